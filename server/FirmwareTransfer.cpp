/*
 * Sends an open firmware file to the device at the pace the device sets. StartFirmwareTransfer
 * opens with the start command and the file length; SendFirmwareChunk then sends one piece per
 * call and counts it off FirmwareBudget. When the budget is used up, the session goes to
 * StateFirmwareRequest until more is asked for. Reading no bytes at all marks the job done and
 * closes the file.
 */
#include "server/FirmwareTransfer.h"

#include "server/ControlProtocol.h"
#include "server/DeviceFiles.h"
#include "server/JobList.h"
#include "server/LinkLayer.h"
#include "server/ServerLog.h"
#include "server/SessionEngine.h"
#include "server/SessionStates.h"
#include "server/SessionTimers.h"
#include "server/TransferModules.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

constexpr std::uint8_t ControlGroup = '1';
constexpr std::uint8_t DataCommand = 0x22;
// Any value above 0 would do: it keeps SendFirmwareChunk out of the wait for a request once the
// file has run short, so its next call reads nothing and finishes.
constexpr std::int32_t BudgetAtEnd = 10;

std::string Name(const DeviceConnection& record) {
    return record.GetDeviceName();
}

std::uint8_t FirmwareGroup(const DeviceConnection& record) {
    return static_cast<std::uint8_t>(record.FirmwareGroup);
}

int EndSession(DeviceConnection& record) {
    record.SessionState = StateEnd;
    return -1;
}

} // namespace

int StartFirmwareTransfer(DeviceConnection& record) {
    StartStateTimer(record, 18);
    const std::uint8_t start[] = {record.FirmwareSubType, 0};
    const int sent = SendCommand(record, ControlGroup, 'C', start, sizeof start);
    if (sent == SEND_FAILED) {
        ServerLog("SendingBLOCKTRANS_SOFTWARE Layer2 error\r\n");
        return EndSession(record);
    }
    // The state stays as it is, so the start command can be tried again on a later call.
    if (sent == SEND_BUSY) {
        return 1;
    }
    if (record.OpenFile == nullptr) {
        ReportSessionLine(record, record.Incoming != 0, FormatText("FILE_ERROR '%s'\r\n", Name(record).c_str()));
        if (record.Incoming == 0) {
            ServerLog("FILE_ERROR '%s'\r\n", Name(record).c_str());
        }
        return EndSession(record);
    }
    std::error_code ec;
    const auto length = static_cast<long>(std::filesystem::file_size(record.OpenFilePath, ec));
    record.ProgressStep = static_cast<std::int32_t>(length / 256);
    record.ProgressCount = 0;
    ReportToConfigurator(record, "BLOCK_START '%s' '%ld'\r\n", Name(record).c_str(), length);
    ServerLog("BLOCK_START '%s' '%d' nach tcps $%x senden\r\n", Name(record).c_str(), static_cast<int>(length),
              static_cast<unsigned>(record.ConfiguratorSocket));
    record.SessionState = StateFirmwareStartAnswer;
    return 1;
}

int SendFirmwareChunk(DeviceConnection& record) {
    StartStateTimer(record, 20);
    if (record.OpenFile == nullptr) {
        return EndSession(record);
    }
    if (GetTxState(record) != TX_IDLE) {
        return 1;
    }
    StartStateTimer(record, 0);
    if (record.FirmwareBudget <= 0) {
        StartStateTimer(record, 120);
        record.SessionState = StateFirmwareRequest;
        return 1;
    }
    // A piece never exceeds the open request or the frame: with a budget of 4096 and MaxPayload
    // 130 it is 128 bytes, so 32 pieces fill the request.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::int32_t>(record.FirmwareBudget, record.MaxPayload - 2)));
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), record.OpenFile);
    record.FirmwareBudget -= static_cast<std::int32_t>(got);
    // With 300 bytes left and pieces of 128, the reads give 128, 128 and 44. The 44 is short, so
    // the budget becomes 10 and the next call reads 0 bytes and ends the transfer. A file that
    // ends exactly with a request is only noticed after the following request.
    if (got < chunk.size()) {
        record.FirmwareBudget = BudgetAtEnd;
    }
    if (got > 0) {
        CountProgress(record, static_cast<std::int32_t>(got));
        return SendAndEnter(record, StateFirmwareChunk, FirmwareGroup(record), DataCommand, chunk.data(),
                            static_cast<int>(got))
                   ? 1
                   : -1;
    }
    MarkJobDone(record, 'P');
    ReportToConfigurator(record, "BLOCK_END '%s'\r\nTRANSFER_FINISHED '%s'\r\n", Name(record).c_str(),
                         Name(record).c_str());
    CloseOpenFile(record);
    return SendAndEnter(record, StateFirmwareEnd, FirmwareGroup(record), '#') ? 1 : -1;
}
