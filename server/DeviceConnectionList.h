#pragma once

#include "server/DeviceConnection.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

// Every live call of the server. Each operation takes the list's lock itself. Records handed
// out by First, Next, FindById and FindWaitingConnection come with their UseCount raised under
// that lock; the caller lowers it when done. A removed record is freed once its UseCount is 0.
class DeviceConnectionList {
public:
    DeviceConnectionList() = default;
    ~DeviceConnectionList();
    DeviceConnectionList(const DeviceConnectionList&) = delete;
    DeviceConnectionList& operator=(const DeviceConnectionList&) = delete;

    DeviceConnection* First();
    // The successor of `record`, or none when `record` is no longer in the list.
    DeviceConnection* Next(DeviceConnection* record);
    void Add(DeviceConnection* record);
    DeviceConnection* FindById(std::int32_t connectionId);
    // The first record of the device; it is handed out (and takes the socket as its
    // ConfiguratorSocket) only when it has no configurator yet and relays a terminal session.
    DeviceConnection* FindWaitingConnection(const std::string& deviceName, int socket);
    // Unlinks the record at once and writes its error statistics; frees it when unused, else
    // a later Remove or CollectRemoved does.
    void Remove(DeviceConnection* record);
    // Frees removed records that are no longer in use; the number still waiting.
    int CollectRemoved();
    int CountConnections();
    // Waits until the list holds a record (Add wakes it), at most the timeout.
    void WaitForRecords(std::chrono::milliseconds timeout);
    void Print();

private:
    DeviceConnection* Hold(DeviceConnection* record);

    std::mutex lock_;
    std::condition_variable added_;
    DeviceConnection* head_ = nullptr;
    DeviceConnection* tail_ = nullptr;
    DeviceConnection* removed_ = nullptr; // records unlinked but still in use, chained by Next
};

extern DeviceConnectionList gDeviceConnectionList;

// "Id%d Errors:..." with the record's last id, its ten error counters and its UseCount.
void LogErrorStatistics(DeviceConnection& record);
