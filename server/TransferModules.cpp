#include "server/TransferModules.h"

#include "server/ConfiguratorList.h"
#include "server/ControlProtocol.h"
#include "server/DeviceBytes.h"
#include "server/ServerLog.h"

#include <algorithm>
#include <cstdarg>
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

bool IsBigEndian(const DeviceConnection& record) {
    return record.DeviceType != nullptr && record.DeviceType->BigEndian != 0;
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
    return record.ModuleGroup != 0 ? module.BlockGroup == record.ModuleGroup : module.Optional == 0;
}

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

std::size_t ConfigBlockSize(std::size_t moduleLength, std::size_t position, int maxPayload, bool oldLevel) {
    const std::size_t room = oldLevel ? OldLevelBlockSize : static_cast<std::size_t>(maxPayload) - NewLevelBlockReserve;
    return std::min(moduleLength - std::min(position, moduleLength), room);
}

std::vector<std::uint8_t> BuildConfigBlock(std::span<const std::uint8_t> data, std::size_t position, std::size_t size,
                                           bool oldLevel, bool bigEndian) {
    const std::size_t offsetSize = oldLevel ? 2 : 4;
    std::vector<std::uint8_t> block(offsetSize + size);
    if (oldLevel) {
        PutDevice16(block.data(), static_cast<std::uint16_t>(position), bigEndian);
    } else {
        PutDevice32(block.data(), static_cast<std::uint32_t>(position), bigEndian);
    }
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(position), size, block.begin() + static_cast<std::ptrdiff_t>(offsetSize));
    return block;
}

std::uint8_t StatisticsRequestByte(int n) {
    return n < 3 ? StatisticsFirstBytes[n] : static_cast<std::uint8_t>(n + StatisticsByteOffset);
}

std::string KeptDeviceText(std::span<const std::uint8_t> payload) {
    std::string text(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(std::min(payload.size(), KeptTextMax)));
    std::ranges::replace_if(text, [](char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\''; }, '.');
    return text;
}

std::string FormatLine(const char* format, ...) {
    char text[LogLineMax];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

void BroadcastAndLog(const std::string& line) {
    gConfiguratorList.BroadcastToConfigurators(line);
    ServerLog("%s", line.c_str());
}

void ReportByDirection(const DeviceConnection& record, const std::string& line) {
    if (record.Incoming != 0) {
        BroadcastAndLog(line);
    } else {
        ReportToConfigurator(record, "%s", line.c_str());
    }
}

void CountProgress(DeviceConnection& record, std::int32_t bytes) {
    record.ProgressCount += bytes;
    if (record.ProgressCount >= record.ProgressStep) {
        ReportToConfigurator(record, "BLOCK_DATA '%s' '%d'\r\n", record.GetDeviceName().c_str(), record.ProgressCount);
        record.ProgressCount = 0;
    }
}
