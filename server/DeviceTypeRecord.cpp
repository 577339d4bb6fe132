/*
 * Supplies the built-in settings for known boards and turns the call type and status byte of a
 * call into task bits. SetDefaultDeviceType fills the same tables that LookupCallType searches, so
 * a default record is looked up like one from a control file.
 */
#include "server/DeviceTypeRecord.h"

#include "server/DeviceConnection.h"

#include <algorithm>

namespace {

constexpr std::uint8_t DefaultBoardCodes[] = {0xE6, 0xE5, 0xE4, 0xE3, 0x76, 0x75, 0x74};

const CallTypeEntry DefaultCallTypes[] = {
    {0x31, 1, 1, 0, TaskConfigToDevice, "RUF_ABRUF"},
    {0x38, 1, 1, 0, TaskStatistics | TaskHistory, "RUF_HIST"},
    {0x32, 1, 1, 0, 0, "RUF_RUECK"},
    {0x33, 1, 1, 0, 0, "RUF_ROUTINE_I"},
    {0x35, 1, 1, 0, 0, "RUF_ROUTINE"},
    {0x34, 1, 1, 0, TaskConfigToDevice, "RUF_KONFCRC"},
    {0x36, 1, 1, 0, 0, "RUF_CRC"},
    {0x37, 1, 1, 0, 0, "RUF_RESET"},
    {0xA0, 1, 1, 0, TaskConfigToDevice, "RUF_KONF"},
};

const StatusEntry DefaultStatusTable[] = {
    {0x01, 0x01, 0, TaskStatistics | TaskHistory},
    {0x02, 0x02, 0, TaskPhoneHistory},
};

void ApplyStatusTable(const DeviceTypeRecord& record, std::uint8_t status, CallTypeResult& result) {
    for (const StatusEntry& entry : record.StatusTable) {
        // A mask of 0 is skipped, because with value 0 it would match any status. Matching rows
        // add up: with the default table status $03 gives $6 | $8 = $E.
        if (entry.Mask != 0 && (entry.Mask & status) == entry.Value) {
            result.Tasks |= entry.Tasks;
            result.ReadJobList = result.ReadJobList || entry.ReadJobList != 0;
        }
    }
}

} // namespace

bool HasDefaultDeviceType(std::uint8_t boardCode) {
    return std::ranges::find(DefaultBoardCodes, boardCode) != std::end(DefaultBoardCodes);
}

// Fields not set here, such as the id and the file lists, stay as they are.
void SetDefaultDeviceType(DeviceTypeRecord& record) {
    record.Level = 2;
    record.Modules[0] = ModuleEntry{};
    record.ModuleCount = 1;
    record.CallTypes.assign(std::begin(DefaultCallTypes), std::end(DefaultCallTypes));
    record.StatusTable.assign(std::begin(DefaultStatusTable), std::end(DefaultStatusTable));
}

std::string LookupCallType(const DeviceTypeRecord& record, std::uint8_t callType, std::uint8_t status,
                           std::uint32_t lineType, CallTypeResult& result) {
    result = CallTypeResult{};
    const auto match = std::ranges::find(record.CallTypes, callType, &CallTypeEntry::Code);
    if (match == record.CallTypes.end()) {
        // An unknown call type still gets the tasks of its status and has the job list read; Found
        // stays false.
        result.ReadJobList = true;
        ApplyStatusTable(record, status, result);
        return "RUF_FEHLER";
    }
    result.Found = true;
    result.Tasks = match->Tasks;
    result.ReadJobList = match->ReadJobList != 0;
    // Default call type $31 with status $01 gives $1 | $6 = $7.
    if (match->UseStatusTable != 0) {
        ApplyStatusTable(record, status, result);
    }
    if (lineType == LineTcp && match->AddTcpTasks != 0) {
        result.Tasks |= record.TcpTasks;
    }
    return match->Name;
}
