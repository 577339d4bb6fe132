/*
 * Opens and closes a connection's single file below its device directory, closing a leftover one
 * before its handle is overwritten and telling the configurator when opening fails.
 */
#include "server/DeviceFiles.h"

#include "server/ControlProtocol.h"
#include "server/ServerLog.h"

#include <cstdio>
#include <sys/stat.h>

std::string DeviceFilePath(const DeviceConnection& record, const std::string& name) {
    return record.DeviceDirectory.empty() ? name : record.DeviceDirectory + "/" + name;
}

bool OpenDeviceFile(DeviceConnection& record, const std::string& name, const char* mode) {
    if (record.OpenFile != nullptr) {
        const int closed = std::fclose(record.OpenFile);
        record.OpenFile = nullptr;
        ServerLog("******* %d Zust %d Error closing file '%s' missed, ret:%d **********\r\n", record.LastConnectionId,
                  record.SessionState.load(), record.OpenFilePath.c_str(), closed);
    }
    // The result of mkdir is not looked at: an existing directory is the normal case, and a
    // missing one shows up when fopen fails.
    if (!record.DeviceDirectory.empty()) {
        ::mkdir(record.DeviceDirectory.c_str(), 0755);
    }
    const std::string path = DeviceFilePath(record, name);
    record.OpenFilePath = path.substr(0, DevicePathMax);
    // A path of 260 characters or more is refused without trying, and so ends in the same
    // PATH_ERROR as a failed fopen.
    record.OpenFile = path.size() <= DevicePathMax ? std::fopen(path.c_str(), mode) : nullptr;
    if (record.OpenFile == nullptr) {
        ReportToConfigurator(record, "PATH_ERROR '%s' '%s'\r\n", record.GetDeviceName().c_str(), path.c_str());
        return false;
    }
    return true;
}

void CloseOpenFile(DeviceConnection& record) {
    if (record.OpenFile != nullptr) {
        std::fclose(record.OpenFile);
        record.OpenFile = nullptr;
    }
}
