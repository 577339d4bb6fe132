/*
 * Keeps calls in a doubly linked list and retires them in two steps: Remove moves a record from
 * the live chain to a second chain, and CollectRemoved deletes it from there once its use count
 * has dropped to zero. One mutex guards both chains, and lookups raise the count under it, so a
 * record cannot be deleted between being found and being used. A walk with First and Next gives up
 * the lock between steps, which is why each step hands out a held record that the caller must
 * lower again.
 */
#include "server/DeviceConnectionList.h"

#include "server/DeviceTypeRecord.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"

#include <cstring>
#include <vector>

DeviceConnectionList gDeviceConnectionList;

DeviceConnectionList::~DeviceConnectionList() {
    // Deletes both chains whatever their use counts and without the lock, so no thread may still
    // hold a record at this point.
    for (DeviceConnection* list : {head_, removed_}) {
        while (list != nullptr) {
            DeviceConnection* next = list->Next;
            delete list;
            list = next;
        }
    }
}

// Expects the caller to hold lock_; raising the count outside it would leave a gap in which
// CollectRemoved could delete the record. Null passes through, so an empty list or the end of the
// chain needs no special case.
DeviceConnection* DeviceConnectionList::Hold(DeviceConnection* record) {
    if (record != nullptr) {
        record->RaiseUseCount();
    }
    return record;
}

DeviceConnection* DeviceConnectionList::First() {
    std::lock_guard guard(lock_);
    return Hold(head_);
}

DeviceConnection* DeviceConnectionList::Next(DeviceConnection* record) {
    std::lock_guard guard(lock_);
    // After Remove, the Next pointer belongs to the removed chain, so without this test a walk
    // would wander into retired records.
    return record->linked_ ? Hold(record->Next) : nullptr;
}

void DeviceConnectionList::Add(DeviceConnection* record) {
    std::lock_guard guard(lock_);
    // In an empty list there is no tail, and the record becomes the head; otherwise it is hung
    // behind the old tail. The use count is left as it was.
    record->Next = nullptr;
    record->Previous = tail_;
    (tail_ != nullptr ? tail_->Next : head_) = record;
    tail_ = record;
    record->linked_ = true;
    added_.notify_all();
}

DeviceConnection* DeviceConnectionList::FindById(std::int32_t connectionId) {
    std::lock_guard guard(lock_);
    for (DeviceConnection* record = head_; record != nullptr; record = record->Next) {
        if (record->GetConnectionId() == connectionId) {
            return Hold(record);
        }
    }
    return nullptr;
}

DeviceConnection* DeviceConnectionList::FindWaitingConnection(const std::string& deviceName, int socket) {
    DeviceConnection* found = nullptr;
    {
        std::lock_guard guard(lock_);
        for (DeviceConnection* record = head_; record != nullptr && found == nullptr; record = record->Next) {
            // Compares at most DeviceNameLength characters, so names that differ only beyond that
            // length count as equal.
            if (std::strncmp(record->GetDeviceName().c_str(), deviceName.c_str(), DeviceNameLength) == 0) {
                found = Hold(record);
            }
        }
    }
    if (found == nullptr) {
        return nullptr;
    }
    // lock_ is already released here; the raised count keeps the record alive. Testing and setting
    // ConfiguratorSocket under one lock keeps two callers from both claiming the same call.
    std::lock_guard task(found->bAufgInUse);
    if (found->ConfiguratorSocket == -1 && found->SessionState == SessionTerminalRelay) {
        found->ConfiguratorSocket = socket;
        return found;
    }
    found->LowerUseCount();
    return nullptr;
}

void DeviceConnectionList::Remove(DeviceConnection* record) {
    {
        std::lock_guard guard(lock_);
        // A second Remove of the same record ends here, before it could damage either chain.
        if (!record->linked_) {
            return;
        }
        (record->Previous != nullptr ? record->Previous->Next : head_) = record->Next;
        (record->Next != nullptr ? record->Next->Previous : tail_) = record->Previous;
        record->linked_ = false;
        record->Previous = nullptr;
        record->Next = removed_;
        removed_ = record;
    }
    if ((gServerOptions.DebugMask & 0x0A) != 0) {
        LogErrorStatistics(*record);
    }
    CollectRemoved();
}

int DeviceConnectionList::CollectRemoved() {
    std::vector<DeviceConnection*> unused;
    int waiting = 0;
    {
        std::lock_guard guard(lock_);
        // The link points at the pointer to be changed, so the first record needs no special case.
        // With A (count 1), B (0) and C (0), the link moves on to A's Next, B and C are cut out
        // there, and the result is 1.
        DeviceConnection** link = &removed_;
        while (*link != nullptr) {
            DeviceConnection* record = *link;
            if (record->UseCount.load(std::memory_order_acquire) <= 0) {
                *link = record->Next;
                unused.push_back(record);
            } else {
                link = &record->Next;
                ++waiting;
            }
        }
    }
    // Deleting after the lock is released keeps the destructors from running under it.
    for (DeviceConnection* record : unused) {
        delete record;
    }
    return waiting;
}

int DeviceConnectionList::CountConnections() {
    std::lock_guard guard(lock_);
    int count = 0;
    for (const DeviceConnection* record = head_; record != nullptr; record = record->Next) {
        ++count;
    }
    return count;
}

void DeviceConnectionList::WaitForRecords(std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    // The lock is given up while waiting. The condition returns at once if a record is already
    // there and absorbs spurious wake-ups; a timeout is not reported to the caller.
    added_.wait_for(guard, timeout, [this] { return head_ != nullptr; });
}

void DeviceConnectionList::Print() {
    std::lock_guard guard(lock_);
    ServerLog("Geräteverbindungen:\n");
    int index = 0;
    for (const DeviceConnection* record = head_; record != nullptr; record = record->Next) {
        ServerLog("%2d GerVb:%8s Typ:$%8x Aufg:$%8x VbTyp:%d Vb-Stat:%d Übtr.Stat:%d\n", index++,
                  record->GetDeviceName().c_str(),
                  record->DeviceType != nullptr ? record->DeviceType->DeviceTypeId : 0,
                  record->Aufgaben.load(), static_cast<int>(record->LineType.load()),
                  record->GetConnectionState(), record->SessionState.load());
    }
}

void LogErrorStatistics(DeviceConnection& record) {
    LinkCounters c;
    {
        // Locks both mutexes without risk of deadlock, whatever order other threads use, and
        // copies the counters so that logging happens outside the locks.
        std::scoped_lock guard(record.Link.ReceiveLock, record.Link.SendLock);
        c = record.Link.Counters;
    }
    ServerLog("Id%d Errors:Rx.dup.stx:%u Etx solo:%u len.:%u struct.:%u Crc:%u MsgNr:%u Nak:%u \r\nRxWeit:%u "
              "Tx.rep.:%u abort:%u Lock:%d\r\n",
              record.LastConnectionId, c.RxDupStx, c.EtxSolo, c.Length, c.Struct, c.Crc, c.MsgNr, c.Nak,
              c.RxWeit, c.TxRep, c.Abort, record.UseCount.load());
}
