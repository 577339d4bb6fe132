#pragma once

#include <cstdint>
#include <mutex>

// The description of one device type, read from its control file, shared by every connection
// of that type; kept in the one device-type cache.
struct DeviceTypeRecord {
    std::int32_t Level = 0;
    std::int32_t PathType = 0;
    std::uint32_t DeviceTypeId = 0;
    DeviceTypeRecord* Next = nullptr;
    DeviceTypeRecord* Previous = nullptr;
};

struct DeviceTypeList {
    DeviceTypeRecord* Head = nullptr;
    std::mutex Lock;
};

extern DeviceTypeList gDeviceTypeList;

// Logs "Gerätetypen:" and one line per cached device type.
void PrintDeviceTypes();
