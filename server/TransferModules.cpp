/*
 * Picks the modules of a transfer job, names their files, cuts their data into blocks and reports
 * progress. NextModule searches with ModuleTakesPart, which tests the task word that ModuleTasks
 * chooses by the call's direction. ConfigBlockSize gives the length that BuildConfigBlock then
 * packs behind an offset, so both must get the same position and level. Nothing is kept here
 * between calls: the running state is in the connection record, and CountProgress alone changes
 * it.
 */
#include "server/TransferModules.h"

#include "server/ByteOrder.h"
#include "server/ControlProtocol.h"
#include "server/DeviceFiles.h"
#include "server/EngineClock.h"
#include "server/ReportText.h"
#include "server/ServerLog.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint8_t StatisticsFirstBytes[] = {0x21, 0x23, 0x25};
constexpr int StatisticsByteOffset = 45;

std::string ModuleFileName(const DeviceTypeRecord& type, int index, const char* marker) {
    const ModuleEntry& module = type.Modules[static_cast<std::size_t>(index)];
    return type.FilePrefix + marker + module.Suffix + "." + ModuleExtension(module);
}

} // namespace

bool IsOldLevel(const DeviceConnection& record) {
    return record.DeviceType->Level <= OldLevelMax;
}

std::uint32_t ModuleTasks(const DeviceConnection& record, int index) {
    const ModuleEntry& module = record.DeviceType->Modules[static_cast<std::size_t>(index)];
    return record.Incoming != 0 ? module.DeviceTasks : module.ServerTasks;
}

bool ModuleTakesPart(const DeviceConnection& record, int index, std::uint32_t bits) {
    const ModuleEntry& module = record.DeviceType->Modules[static_cast<std::size_t>(index)];
    if ((ModuleTasks(record, index) & bits) == 0) {
        return false;
    }
    // With a group set, the module's Optional field is not consulted, so an optional module takes
    // part when its group is chosen.
    return record.ModuleGroup != 0 ? module.BlockGroup == record.ModuleGroup : module.Optional == 0;
}

// A negative start counts as 0. To walk all modules, pass the last result plus 1; a start past the
// end gives -1.
int NextModule(const DeviceConnection& record, int from, std::uint32_t bits) {
    for (int index = std::max(from, 0); index < record.DeviceType->ModuleCount; ++index) {
        if (ModuleTakesPart(record, index, bits)) {
            return index;
        }
    }
    return -1;
}

std::string ModuleExtension(const ModuleEntry& module) {
    return ((module.ServerTasks | module.DeviceTasks) & TaskConfigXml) != 0 ? "xml" : "bin";
}

std::string ModuleFileToDevice(const DeviceTypeRecord& type, int index) {
    return ModuleFileName(type, index, "");
}

std::string ModuleFileFromDevice(const DeviceTypeRecord& type, int index) {
    return ModuleFileName(type, index, "L");
}

std::string StatDumpFileName(const ModuleEntry& module) {
    return "StatDump" + module.Suffix + ".dat";
}

std::string PhoneHistoryFileName(const std::tm& local) {
    char name[64];
    std::snprintf(name, sizeof name, "Tel_%04u%02u%02u_%02u%02u.txt", static_cast<unsigned>(local.tm_year + 1900),
                  static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday),
                  static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min));
    return name;
}

// XOR leaves the differing bits and the mask drops those that do not matter: 0x12 against 0x13
// agrees under mask 0xFE but not under 0xFF. A span shorter than 4 bytes never matches.
bool VersionMatches(std::span<const std::uint8_t> head, std::span<const std::uint8_t> deviceType,
                    const std::array<std::uint8_t, 4>& mask) {
    if (head.size() < ModuleHeadSize || deviceType.size() < ModuleHeadSize) {
        return false;
    }
    for (std::size_t i = 0; i < ModuleHeadSize; ++i) {
        if (((head[i] ^ deviceType[i]) & mask[i]) != 0) {
            return false;
        }
    }
    return true;
}

// Gives 0 once the position reaches or passes the end. An old-level module of 500 bytes goes out
// as 246, 246 and 8. On the new level maxPayload must be at least the reserve, because the
// subtraction is unsigned.
std::size_t ConfigBlockSize(std::size_t moduleLength, std::size_t position, int maxPayload, bool oldLevel) {
    const std::size_t room = oldLevel ? OldLevelBlockSize : static_cast<std::size_t>(maxPayload) - NewLevelBlockReserve;
    return std::min(moduleLength - std::min(position, moduleLength), room);
}

// The caller must keep position + size within the data, since the copy does not check it. On the
// old level the position must also be below 65536, or the cast drops its upper bits.
std::vector<std::uint8_t> BuildConfigBlock(std::span<const std::uint8_t> data, std::size_t position, std::size_t size,
                                           bool oldLevel, bool bigEndian) {
    const std::size_t offsetSize = oldLevel ? 2 : 4;
    std::vector<std::uint8_t> block(offsetSize + size);
    if (oldLevel) {
        PutOrdered16(block.data(), static_cast<std::uint16_t>(position), bigEndian);
    } else {
        PutOrdered32(block.data(), static_cast<std::uint32_t>(position), bigEndian);
    }
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(position), size, block.begin() + static_cast<std::ptrdiff_t>(offsetSize));
    return block;
}

// Requests count from 0: n = 3 gives 48 and the last, n = 39, gives 84. A negative n would index
// before the table.
std::uint8_t StatisticsRequestByte(int n) {
    return n < 3 ? StatisticsFirstBytes[n] : static_cast<std::uint8_t>(n + StatisticsByteOffset);
}

// The length is passed explicitly, so the payload needs no terminating NUL.
std::string KeptDeviceText(std::span<const std::uint8_t> payload) {
    const auto* text = reinterpret_cast<const char*>(payload.data());
    return ReportSafeText(std::string_view(text, std::min(payload.size(), KeptTextMax)));
}

std::string CallLogTime() {
    const std::tm now = EngineLocalTime();
    return FormatText("%02d.%02d.%04d %02d:%02d:%02d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900, now.tm_hour,
                      now.tm_min, now.tm_sec);
}

// The line must bring its own line end, as fputs adds none. When the file cannot be opened, the
// line is dropped silently.
void AppendCallLog(const DeviceConnection& record, const std::string& line) {
    if (std::FILE* log = std::fopen(DeviceFilePath(record, "Logfile.txt").c_str(), "a")) {
        std::fputs(line.c_str(), log);
        std::fclose(log);
    }
}

void CountProgress(DeviceConnection& record, std::int32_t bytes) {
    record.ProgressCount += bytes;
    if (record.ProgressCount >= record.ProgressStep) {
        ReportToConfigurator(record, "BLOCK_DATA '%s' '%d'\r\n", record.GetDeviceName().c_str(), record.ProgressCount);
        // The count restarts at 0 and the excess is not carried over, because the report already
        // contained it. With a step of 1000 and blocks of 246 bytes, the fifth block reports 1230.
        record.ProgressCount = 0;
    }
}
