/*
 * Keeps one record per device-type id in a linked list and fills it on the first request.
 * GetDeviceType takes the id from the identification, searches the list and, on a miss, has
 * LoadDeviceType read the control file or use the defaults of the board code. FlushDeviceTypes
 * empties the list, so that later requests read the control files again. The functions that touch
 * the list hold its lock for their whole run.
 */
#include "server/DeviceTypeList.h"

#include "server/ControlFile.h"
#include "server/DeviceConnectionList.h"
#include "server/EngineClock.h"
#include "server/LinkLog.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"

#include <cstdio>

DeviceTypeList gDeviceTypeList;

namespace {

constexpr std::size_t DeviceTypeIdOffset = 32;
// Byte 34 is also the third byte of the id: for id $0102E603 the board code is $E6.
constexpr std::size_t BoardCodeOffset = 34;

bool DebugOn() {
    return (gServerOptions.DebugMask & DEBUG_L4) != 0;
}

void LogParsedType(const DeviceTypeRecord& record) {
    if (!DebugOn()) {
        return;
    }
    const std::tm now = EngineLocalTime();
    ServerLog("Gerät %08x Typ:%d PfadTyp:%u Datum:%02d.%02d.%04d %02d:%02d:%02d\r\n", record.DeviceTypeId,
              record.Level, static_cast<unsigned>(record.PathType), now.tm_mday, now.tm_mon + 1,
              now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
}

// Fills a new record from its control file or the board's defaults; false when neither serves.
bool LoadDeviceType(DeviceTypeRecord& record, std::uint8_t boardCode) {
    const std::string name = ControlFileName(record.DeviceTypeId);
    if (std::FILE* file = std::fopen(name.c_str(), "r")) {
        const int error = ParseControlFile(record, file);
        std::fclose(file);
        // A faulty control file ends the load here; the defaults serve just a device type whose
        // file cannot be opened.
        if (error != 0) {
            ServerLog("Steuerdatei '%s' nicht in Ordnung, Fehler: %d in Zeile %d\r\n", name.c_str(), error,
                      record.LineNumber);
            return false;
        }
        LogParsedType(record);
        return true;
    }
    if (!HasDefaultDeviceType(boardCode)) {
        return false;
    }
    SetDefaultDeviceType(record);
    if (DebugOn()) {
        ServerLog("Voreinstellung für Board $%x verwendet\r\n", boardCode);
    }
    return true;
}

} // namespace

std::string ControlFileName(std::uint32_t deviceTypeId) {
    char name[32];
    std::snprintf(name, sizeof name, "K%08x.Kmd", deviceTypeId);
    return name;
}

const DeviceTypeRecord* GetDeviceType(std::span<const std::uint8_t> identification) {
    // 36 bytes also cover the board code at byte 34, so the later access needs no check of its
    // own.
    if (identification.size() < DeviceTypeIdOffset + 4) {
        return nullptr;
    }
    const std::uint8_t* id = identification.data() + DeviceTypeIdOffset;
    // The id is read high byte first; the casts keep the shift by 24 out of signed int.
    const std::uint32_t deviceTypeId = std::uint32_t(id[0]) << 24 | std::uint32_t(id[1]) << 16 |
                                       std::uint32_t(id[2]) << 8 | std::uint32_t(id[3]);
    // The lock stays held while a control file is read, so two connections with the same new id
    // cannot both insert a record.
    std::lock_guard guard(gDeviceTypeList.Lock);
    for (DeviceTypeRecord* record = gDeviceTypeList.Head; record != nullptr; record = record->Next) {
        if (record->DeviceTypeId == deviceTypeId) {
            return record;
        }
    }
    auto* record = new DeviceTypeRecord;
    record->DeviceTypeId = deviceTypeId;
    if (!LoadDeviceType(*record, identification[BoardCodeOffset])) {
        delete record;
        return nullptr;
    }
    // The record is linked in once it is complete; a failed load leaves nothing behind, and the
    // next request tries again.
    record->Next = gDeviceTypeList.Head;
    if (gDeviceTypeList.Head != nullptr) {
        gDeviceTypeList.Head->Previous = record;
    }
    gDeviceTypeList.Head = record;
    return record;
}

void FlushDeviceTypes() {
    std::lock_guard guard(gDeviceTypeList.Lock);
    if (gDeviceConnectionList.CountConnections() != 0) {
        return;
    }
    while (DeviceTypeRecord* record = gDeviceTypeList.Head) {
        gDeviceTypeList.Head = record->Next;
        delete record;
    }
}

void PrintDeviceTypes() {
    std::lock_guard guard(gDeviceTypeList.Lock);
    ServerLog("Gerätetypen:\n");
    int index = 0;
    for (const DeviceTypeRecord* record = gDeviceTypeList.Head; record != nullptr; record = record->Next) {
        ServerLog("%2d GerTyp: $%08x\n", index++, record->DeviceTypeId);
    }
}
