#include "server/ConfigTransfer.h"

#include "server/ServerLog.h"
#include "server/SessionStates.h"

int TransferNotAvailable(DeviceConnection& record, const char* operation) {
    ServerLog("Id%d %s: Übertragung nicht verfügbar\r\n", record.LastConnectionId, operation);
    record.SessionState = StateEnd;
    return -1;
}

int SendConfigModule(DeviceConnection& record) {
    return TransferNotAvailable(record, "SendConfigModule");
}

int SendConfigData(DeviceConnection& record) {
    return TransferNotAvailable(record, "SendConfigData");
}

int NextConfigModule(DeviceConnection& record, std::uint8_t, const std::uint8_t*, int) {
    return TransferNotAvailable(record, "NextConfigModule");
}

int RequestConfigRead(DeviceConnection& record) {
    return TransferNotAvailable(record, "RequestConfigRead");
}

bool ReceiveConfigBlock(DeviceConnection& record, std::uint8_t, const std::uint8_t*, int) {
    TransferNotAvailable(record, "ReceiveConfigBlock");
    return false;
}

int RequestStatDump(DeviceConnection& record) {
    return TransferNotAvailable(record, "RequestStatDump");
}

int NextStatDumpModule(DeviceConnection& record) {
    return TransferNotAvailable(record, "NextStatDumpModule");
}

int RequestHistory(DeviceConnection& record) {
    return TransferNotAvailable(record, "RequestHistory");
}

void RelayHelpdeskData(DeviceConnection& record, std::uint8_t, const std::uint8_t*, int) {
    ServerLog("Id%d RelayHelpdeskData: nicht verfügbar\r\n", record.LastConnectionId);
}

void RelayHelpdeskAck(DeviceConnection& record, std::uint8_t, const std::uint8_t*, int) {
    ServerLog("Id%d RelayHelpdeskAck: nicht verfügbar\r\n", record.LastConnectionId);
}

int SendQueuedSwitchRequest(DeviceConnection& record) {
    return TransferNotAvailable(record, "SendQueuedSwitchRequest");
}
