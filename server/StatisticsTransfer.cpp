/*
 * Requests statistics dumps and telephone history module by module and sends queued switching
 * requests. The request functions are polled: while the transmitter is busy or blocks are still
 * counted they mostly return 1 without doing anything, and they return -1 when a file or a send
 * fails. ModuleIndex remembers the module in hand and BlockCount tells a fresh module from a
 * running one, so both must be right before a request state is entered again.
 */
#include "server/StatisticsTransfer.h"

#include "server/ControlProtocol.h"
#include "server/DeviceFiles.h"
#include "server/DeviceTypeRecord.h"
#include "server/EngineClock.h"
#include "server/JobList.h"
#include "server/LinkLayer.h"
#include "server/ServerLog.h"
#include "server/SessionEngine.h"
#include "server/SessionStates.h"
#include "server/SessionTimers.h"
#include "server/TransferModules.h"

#include <mutex>

namespace {

constexpr std::uint8_t StatusGroup = '2';
constexpr std::uint8_t OldLevelStatisticsHead[] = {0x01, 0x00, 0x00, 0x00};

std::string Name(const DeviceConnection& record) {
    return record.GetDeviceName();
}

// Sets the index and the block group together, because the requests address the module through
// CurrentBlockGroup.
void MakeCurrent(DeviceConnection& record, int index) {
    record.ModuleIndex = index;
    record.CurrentBlockGroup = record.DeviceType->Modules[static_cast<std::size_t>(index)].BlockGroup;
}

// Only module 0 of an old-level device is asked block by block; its other modules use the ordinary
// request.
bool IsOldLevelSequence(const DeviceConnection& record) {
    return IsOldLevel(record) && record.ModuleIndex == 0;
}

// The next old-level request: group '2' with the request byte of the counter.
int SendOldLevelRequest(DeviceConnection& record) {
    StartStateTimer(record, 18);
    // The request byte follows from BlockCount, so the count has to advance between requests to
    // ask for something new.
    const std::uint8_t request = StatisticsRequestByte(record.BlockCount);
    return SendAndEnter(record, StateStatDumpAnswer, StatusGroup, 'G', &request, 1) ? 1 : -1;
}

} // namespace

int RequestStatDump(DeviceConnection& record) {
    if (GetTxState(record) != TX_IDLE) {
        return 1;
    }
    // With a dump under way, the old-level sequence needs another request, while other modules
    // need nothing sent.
    if (record.BlockCount != 0) {
        return IsOldLevelSequence(record) ? SendOldLevelRequest(record) : 1;
    }
    const int index = NextModule(record, record.ModuleIndex, TaskStatistics);
    if (index < 0) {
        record.SessionState = StateDispatch;
        return 1;
    }
    // Must come before IsOldLevelSequence below, which looks at ModuleIndex.
    MakeCurrent(record, index);
    if (!OpenDeviceFile(record, StatDumpFileName(record.DeviceType->Modules[static_cast<std::size_t>(index)]),
                        "wb")) {
        return -1;
    }
    if (IsOldLevelSequence(record)) {
        std::fwrite(OldLevelStatisticsHead, 1, sizeof OldLevelStatisticsHead, record.OpenFile);
        return SendOldLevelRequest(record);
    }
    StartStateTimer(record, record.LineType == LineTcp ? 30 : 18);
    return SendAndEnter(record, StateStatDumpAnswer, record.CurrentBlockGroup, 'G') ? 1 : -1;
}

int NextStatDumpModule(DeviceConnection& record) {
    CloseOpenFile(record);
    record.BlockCount = 0;
    // Starts one past the finished module; RequestStatDump searches from ModuleIndex itself and
    // would find the same one again.
    const int next = NextModule(record, record.ModuleIndex + 1, TaskStatistics);
    if (next < 0) {
        record.SessionState = StateDispatch;
        return 1;
    }
    record.ModuleIndex = next;
    record.SessionState = StateStatDump;
    return 1;
}

int RequestHistory(DeviceConnection& record) {
    if (record.BlockCount != 0 || GetTxState(record) != TX_IDLE) {
        return 1;
    }
    // The index is limited to the last possible module for the log, since ModuleIndex may already
    // be past the end.
    ServerLog("RequestHistTel Modul %d von %d Aufgaben:$%x\n", record.ModuleIndex, record.DeviceType->ModuleCount,
              ModuleTasks(record, std::min(record.ModuleIndex, ModuleCountMax - 1)));
    const int index = NextModule(record, record.ModuleIndex, TaskPhoneHistory);
    if (index < 0) {
        MarkJobDone(record, 'T');
        ReportToConfigurator(record, "TRANSFER_FINISHED '%s'\r\n", Name(record).c_str());
        record.SessionState = StateDispatch;
        return 1;
    }
    MakeCurrent(record, index);
    // Appends, so records already stored under the same name are kept, unlike the "wb" of a
    // statistics dump.
    if (!OpenDeviceFile(record, PhoneHistoryFileName(EngineLocalTime()), "ab")) {
        return -1;
    }
    StartStateTimer(record, 40);
    return SendAndEnter(record, StateHistoryAnswer, record.CurrentBlockGroup, 'I') ? 1 : -1;
}

int SendQueuedSwitchRequest(DeviceConnection& record) {
    SwitchRequest request;
    {
        // The lock covers just the copy of the front request and is released before sending.
        std::lock_guard guard(record.bAufgInUse);
        if (record.ServiceRequests.empty()) {
            record.SessionState = StateDispatch;
            return 1;
        }
        request = record.ServiceRequests.front();
    }
    if (!SendAndEnter(record, StateEnd, request.BlockGroup, 'P', request.Bytes.data(),
                      static_cast<int>(request.Bytes.size()))) {
        return -1;
    }
    // The request leaves the queue only once StateEnd was really entered; otherwise it stays at
    // the front.
    if (record.SessionState == StateEnd) {
        std::lock_guard guard(record.bAufgInUse);
        record.ServiceRequests.pop_front();
    }
    return 1;
}
