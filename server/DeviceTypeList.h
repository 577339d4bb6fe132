#pragma once

#include "server/DeviceTypeRecord.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>

// The cache of device-type records. Its lock guards every access; records are read without it
// once published and deleted only while no connection exists.
struct DeviceTypeList {
    DeviceTypeRecord* Head = nullptr;
    std::mutex Lock;
};

extern DeviceTypeList gDeviceTypeList;

// "K%08x.Kmd": the control file of a device-type id, in the working directory.
std::string ControlFileName(std::uint32_t deviceTypeId);

// The record of the device that sent this identification (bytes 32-35 the id, byte 34 the
// board): cached, read from its control file, or the built-in defaults of its board; none when
// the control file is faulty or the device type unknown.
const DeviceTypeRecord* GetDeviceType(std::span<const std::uint8_t> identification);

// Deletes every cached record when no connection is open.
void FlushDeviceTypes();

// Logs "Gerätetypen:" and one line per cached device type.
void PrintDeviceTypes();
