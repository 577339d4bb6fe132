#include "server/DeviceTypeRecord.h"

#include "server/ServerLog.h"

DeviceTypeList gDeviceTypeList;

void PrintDeviceTypes() {
    std::lock_guard guard(gDeviceTypeList.Lock);
    ServerLog("Gerätetypen:\n");
    int index = 0;
    for (const DeviceTypeRecord* record = gDeviceTypeList.Head; record != nullptr; record = record->Next) {
        ServerLog("%2d GerTyp: $%08x\n", index++, record->DeviceTypeId);
    }
}
