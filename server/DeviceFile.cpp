/*
 * Manages the one file a connection may have open in its device directory, and writes that
 * device's call log. Opening first closes a file left open, then stores the new path for later
 * messages, so the handle and path in the record belong together.
 */
#include "server/DeviceFile.h"

#include "server/ControlProtocol.h"
#include "server/EngineClock.h"
#include "server/ServerLog.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr std::size_t DevicePathMax = 259;

} // namespace

void CloseDeviceFile(DeviceConnection& record) {
    if (record.OpenFile != nullptr) {
        std::fclose(record.OpenFile);
        record.OpenFile = nullptr;
    }
}

bool OpenDeviceFile(DeviceConnection& record, const std::string& name, const char* mode) {
    if (record.OpenFile != nullptr) {
        const int result = std::fclose(record.OpenFile);
        record.OpenFile = nullptr;
        ServerLog("******* %d Zust %d Error closing file '%s' missed, ret:%d **********\r\n", record.LastConnectionId,
                  record.SessionState.load(), record.OpenFilePath.c_str(), result);
    }
    // With an error code the call does not throw; if the directory cannot be made, the failed
    // fopen below reports it. Only the last directory level is created.
    std::error_code ec;
    std::filesystem::create_directory(record.DeviceDirectory, ec);
    const std::string path = record.DeviceDirectory + "/" + name;
    // Only the stored copy is cut to 259 characters; fopen gets the full path.
    record.OpenFilePath = path.substr(0, DevicePathMax);
    record.OpenFile = std::fopen(path.c_str(), mode);
    if (record.OpenFile == nullptr) {
        ReportToConfigurator(record, "PATH_ERROR '%s' '%s'\r\n", record.GetDeviceName().c_str(), path.c_str());
        return false;
    }
    return true;
}

std::string CallLogTime() {
    const std::tm now = EngineLocalTime();
    char text[64];
    // tm counts months from 0 and years from 1900, so month 0 and year 100 print as 01 and 2000.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", now.tm_mday, now.tm_mon + 1,
                  now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
    return text;
}

void AppendCallLog(const DeviceConnection& record, const std::string& line) {
    // If the log cannot be opened the line is dropped silently, and the call goes on.
    if (std::FILE* log = std::fopen((record.DeviceDirectory + "/Logfile.txt").c_str(), "a")) {
        std::fputs(line.c_str(), log);
        std::fclose(log);
    }
}
