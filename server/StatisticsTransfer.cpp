#include "server/StatisticsTransfer.h"

#include "server/ControlProtocol.h"
#include "server/DeviceBytes.h"
#include "server/DeviceFile.h"
#include "server/DeviceTypeRecord.h"
#include "server/EngineClock.h"
#include "server/JobList.h"
#include "server/LinkLayer.h"
#include "server/ServerLog.h"
#include "server/SessionTimers.h"
#include "server/TransferModules.h"

#include <mutex>

namespace {

constexpr std::int32_t StateEnd = 13;
constexpr std::int32_t StateNextJob = 15;
constexpr std::int32_t StateStatRequest = 32;
constexpr std::int32_t StateStatReceive = 33;
constexpr std::int32_t StateHistoryDumpReceive = 50;
constexpr std::int32_t StatePhoneHistoryReceive = 52;
constexpr std::uint8_t StatusGroup = '2';
constexpr std::uint8_t OldLevelStatisticsHead[] = {0x01, 0x00, 0x00, 0x00};
constexpr std::uint8_t LineEnd[] = {'\r', '\n'};
constexpr std::uint8_t Stx = 0x02;
constexpr std::uint8_t Etx = 0x03;

std::string Name(const DeviceConnection& record) {
    return record.GetDeviceName();
}

void MakeCurrent(DeviceConnection& record, int index) {
    record.ModuleIndex = index;
    record.CurrentBlockGroup = record.DeviceType->Modules[static_cast<std::size_t>(index)].BlockGroup;
}

bool IsOldLevelSequence(const DeviceConnection& record) {
    return IsOldLevel(record) && record.ModuleIndex == 0;
}

void Write(DeviceConnection& record, const std::uint8_t* bytes, int length) {
    if (record.OpenFile != nullptr && length > 0) {
        std::fwrite(bytes, 1, static_cast<std::size_t>(length), record.OpenFile);
    }
}

int InvalidControl(DeviceConnection& record) {
    ReportToConfigurator(record, "'BLOCKTRANS' invalid control received\r\n");
    record.SessionState = StateEnd;
    return -1;
}

// The next old-level request: group '2' with the request byte of the counter.
int SendOldLevelRequest(DeviceConnection& record) {
    StartStateTimer(record, 18);
    const std::uint8_t request = StatisticsRequestByte(record.BlockCount);
    return SendAndEnter(record, StateStatReceive, StatusGroup, 'G', &request, 1) ? 1 : -1;
}

} // namespace

int RequestStatDump(DeviceConnection& record) {
    if (GetTxState(record) != TX_IDLE) {
        return 1;
    }
    if (record.BlockCount != 0) {
        return IsOldLevelSequence(record) ? SendOldLevelRequest(record) : 1;
    }
    const int index = NextModule(record, record.ModuleIndex, TaskStatistics);
    if (index < 0) {
        record.SessionState = StateNextJob;
        return 1;
    }
    MakeCurrent(record, index);
    if (!OpenDeviceFile(record, StatDumpFileName(record.DeviceType->Modules[static_cast<std::size_t>(index)]),
                        "wb")) {
        return -1;
    }
    if (IsOldLevelSequence(record)) {
        Write(record, OldLevelStatisticsHead, sizeof OldLevelStatisticsHead);
        return SendOldLevelRequest(record);
    }
    StartStateTimer(record, record.LineType == LineTcp ? 30 : 18);
    return SendAndEnter(record, StateStatReceive, record.CurrentBlockGroup, 'G') ? 1 : -1;
}

void NextStatDumpModule(DeviceConnection& record) {
    CloseDeviceFile(record);
    record.BlockCount = 0;
    const int next = NextModule(record, record.ModuleIndex + 1, TaskStatistics);
    if (next < 0) {
        record.SessionState = StateNextJob;
        return;
    }
    record.ModuleIndex = next;
    record.SessionState = StateStatRequest;
}

int HandleStatDumpFrame(DeviceConnection& record, std::uint8_t group, std::uint8_t command,
                        const std::uint8_t* payload, int length) {
    if (group != record.CurrentBlockGroup || command != 'f') {
        return InvalidControl(record);
    }
    StartStateTimer(record, 20);
    Write(record, payload, length);
    if (IsOldLevelSequence(record)) {
        if (++record.BlockCount >= StatisticsRequests) {
            CloseDeviceFile(record);
            record.BlockCount = 0;
            record.SessionState = StateNextJob;
        } else {
            record.SessionState = StateStatRequest;
        }
    } else if (length <= 0) {
        NextStatDumpModule(record);
    }
    return 0;
}

int RequestHistory(DeviceConnection& record) {
    if (record.BlockCount != 0 || GetTxState(record) != TX_IDLE) {
        return 1;
    }
    ServerLog("RequestHistTel Modul %d von %d Aufgaben:$%x\n", record.ModuleIndex, record.DeviceType->ModuleCount,
              ModuleTasks(record, std::min(record.ModuleIndex, ModuleCountMax - 1)));
    const int index = NextModule(record, record.ModuleIndex, TaskPhoneHistory);
    if (index < 0) {
        MarkJobDone(record, 'T');
        ReportToConfigurator(record, "TRANSFER_FINISHED '%s'\r\n", Name(record).c_str());
        record.SessionState = StateNextJob;
        return 1;
    }
    MakeCurrent(record, index);
    if (!OpenDeviceFile(record, PhoneHistoryFileName(EngineLocalTime()), "ab")) {
        return -1;
    }
    StartStateTimer(record, 40);
    return SendAndEnter(record, StatePhoneHistoryReceive, record.CurrentBlockGroup, 'I') ? 1 : -1;
}

int HandlePhoneHistoryFrame(DeviceConnection& record, std::uint8_t group, std::uint8_t command,
                            const std::uint8_t* payload, int length) {
    if (group != record.CurrentBlockGroup || command != 'h') {
        return InvalidControl(record);
    }
    StartStateTimer(record, 40);
    ++record.BlockCount;
    if (length > 0) {
        Write(record, payload, length);
        Write(record, LineEnd, sizeof LineEnd);
        return 0;
    }
    CloseDeviceFile(record);
    record.BlockCount = 0;
    ++record.ModuleIndex;
    return RequestHistory(record) < 0 ? -1 : 0;
}

int RequestHistoryDump(DeviceConnection& record, bool fromStartValue) {
    if (record.BlockCount != 0 || GetTxState(record) != TX_IDLE) {
        return 0;
    }
    if (!OpenDeviceFile(record, HistoryDumpFileName, "wb")) {
        return -1;
    }
    StartStateTimer(record, 18);
    std::uint8_t start[4];
    PutDevice32(start, record.HistoryValue, IsBigEndian(record));
    return SendAndEnter(record, StateHistoryDumpReceive, StatusGroup, 'H', fromStartValue ? start : nullptr,
                        fromStartValue ? 4 : 0)
               ? 0
               : -1;
}

int HandleHistoryDumpFrame(DeviceConnection& record, std::uint8_t group, std::uint8_t command,
                           const std::uint8_t* payload, int length) {
    if (group != StatusGroup || command != 'g') {
        return InvalidControl(record);
    }
    StartStateTimer(record, 20);
    ++record.BlockCount;
    if (length <= 0) {
        CloseDeviceFile(record);
        record.BlockCount = 0;
        MarkJobDone(record, 'H');
        record.SessionState = StateNextJob;
        return 0;
    }
    if (IsOldLevel(record)) {
        Write(record, &Stx, 1);
        Write(record, payload, length);
        Write(record, &Etx, 1);
    } else {
        Write(record, payload, length);
        Write(record, LineEnd, sizeof LineEnd);
    }
    return 0;
}

int SendQueuedSwitchRequest(DeviceConnection& record) {
    SwitchRequest request;
    {
        std::lock_guard guard(record.bAufgInUse);
        if (record.ServiceRequests.empty()) {
            record.SessionState = StateNextJob;
            return 1;
        }
        request = record.ServiceRequests.front();
    }
    if (!SendAndEnter(record, StateEnd, request.BlockGroup, 'P', request.Bytes.data(),
                      static_cast<int>(request.Bytes.size()))) {
        return -1;
    }
    if (record.SessionState == StateEnd) {
        std::lock_guard guard(record.bAufgInUse);
        record.ServiceRequests.pop_front();
    }
    return 1;
}
