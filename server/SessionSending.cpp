// The sending phase of a session step: the action of each state.

#include "link/proto/Geraetebefehle.h"
#include "server/ByteOrder.h"
#include "server/ConfigTransfer.h"
#include "server/DeviceFiles.h"
#include "server/DeviceTypeRecord.h"
#include "server/EngineClock.h"
#include "server/FileTransfer.h"
#include "server/FirmwareTransfer.h"
#include "server/Forwarding.h"
#include "server/JobList.h"
#include "server/LinkLayer.h"
#include "server/ServerLog.h"
#include "server/SessionEngine.h"
#include "server/SessionStates.h"
#include "server/SessionSteps.h"
#include "server/SessionTimers.h"
#include "server/StatisticsTransfer.h"

#include <chrono>
#include <thread>

namespace Cmd = Geraetebefehle;

namespace {

// These time-outs are in seconds because they are handed to StartStateTimer, whereas EndPause goes
// to a sleep in milliseconds.
constexpr int IdentifyTimeout = 60;
constexpr int IdentifyTimeoutCom = 20;
constexpr int LoginTimeout = 18;
constexpr int CommandTimeout = 18;
constexpr int FJobTimeout = 10;
constexpr int LongTimeout = 60;
constexpr int EndPause = 1000; // ms

// Turns the outcome of a send into a step result: a failed send ends the step with SessionOver, a
// successful one lets it go on.
StepResult Sent(bool ok) {
    return ok ? StepGoesOn : StepResult(SessionOver);
}

// A result of 0 or more is dropped and the step goes on; a negative one is handed out unchanged.
// RequestStatDump, for example, returns 1 while it waits and -1 when a send fails.
StepResult EndWhenNegative(int result) {
    return result < 0 ? StepResult(result) : StepGoesOn;
}

// Differs from EndWhenNegative in the value 0, which ends the step here and is returned to the
// caller. The two configuration sends, ConfigModule and ConfigData, rely on this.
StepResult ReturnBelowOne(int result) {
    return result < 1 ? StepResult(result) : StepGoesOn;
}

bool SendFrameAndEnter(DeviceConnection& record, std::int32_t next, const Cmd::Frame& frame) {
    return SendAndEnter(record, next, frame.cmd.group, frame.cmd.command, frame.payload.data(),
                        static_cast<int>(frame.payload.size()));
}

// Without a device type the level counts as 0, so Login takes its default branch and ClockAnswer
// skips the seconds.
int Level(const DeviceConnection& record) {
    return record.DeviceType != nullptr ? record.DeviceType->Level : 0;
}

// Changes the state without running its action: SendingPhase has already picked its row, so the
// new state gets its turn at the next call.
StepResult Enter(DeviceConnection& record, std::int32_t state) {
    record.SessionState = state;
    return StepGoesOn;
}

// The job is marked done before the state returns to StateDispatch, so DispatchTasks runs with the
// mark already set.
StepResult FinishJob(DeviceConnection& record, char letter) {
    MarkJobDone(record, letter);
    return Enter(record, StateDispatch);
}

// --- the states ---

StepResult End(SessionStep& step) {
    // A help call value in either slot keeps the session alive: it moves to the hold state and
    // skips both the pause and SessionOver. HelpCall clears the pending flags but not these
    // values, so a call already sent still counts here.
    if (step.Record.HelpCallValue[0] != 0 || step.Record.HelpCallValue[1] != 0) {
        step.Record.SessionState = StateHelpCallHold;
        return SessionGoOn;
    }
    // Blocks the calling thread for the whole second before the session is reported as over.
    std::this_thread::sleep_for(std::chrono::milliseconds(EndPause));
    return SessionOver;
}

StepResult Dispatch(SessionStep& step) {
    return DispatchTasks(step.Record);
}

StepResult Forward(SessionStep& step) {
    return Sent(SendForwarding(step.Record));
}

StepResult AfterProtocol(SessionStep& step) {
    // An empty password skips the login exchange altogether and goes straight to the dispatcher.
    return Enter(step.Record, step.Record.Password[0] != '\0' ? StateLogin : StateDispatch);
}

StepResult Login(SessionStep& step) {
    DeviceConnection& record = step.Record;
    StartStateTimer(record, LoginTimeout);
    const auto* password = reinterpret_cast<const std::uint8_t*>(record.Password.data());
    // The level decides what is sent. Level 2 sends 8 bytes of the password itself, the others
    // send LoginData: 8 bytes under command 'E' for level 3, PasswordLength bytes for level 4 and
    // 12 bytes for the rest, including level 0 for an unknown device type.
    switch (Level(record)) {
    case 2:
        return Sent(SendAndEnter(record, StateLoginAnswer, '1', 'B', password, 8));
    case 3:
        return Sent(SendAndEnter(record, StateLoginAnswer, '1', 'E', record.LoginData.data(), 8));
    case 4:
        return Sent(SendAndEnter(record, StateLoginAnswer, '1', 'B', record.LoginData.data(), record.PasswordLength));
    default:
        return Sent(SendAndEnter(record, StateLoginAnswer, '1', 'B', record.LoginData.data(), 12));
    }
}

StepResult Identify(SessionStep& step) {
    DeviceConnection& record = step.Record;
    // A COM port line gets 20 seconds for the identification answer, every other line type 60.
    StartStateTimer(record, record.LineType == LineComPort ? IdentifyTimeoutCom : IdentifyTimeout);
    return Sent(SendFrameAndEnter(record, StateIdentifyAnswer, Cmd::IdentificationRequest()));
}

StepResult FirmwareStart(SessionStep& step) {
    return EndWhenNegative(StartFirmwareTransfer(step.Record));
}

StepResult FirmwareChunk(SessionStep& step) {
    return EndWhenNegative(SendFirmwareChunk(step.Record));
}

StepResult BootMode(SessionStep& step) {
    DeviceConnection& record = step.Record;
    StartStateTimer(record, LongTimeout);
    return Sent(SendAndEnter(record, StateFirmwareRequest, static_cast<std::uint8_t>(record.FirmwareGroup), ' '));
}

StepResult BootModeWait(SessionStep& step) {
    // A length of 0 stops the state time-out, so no old one keeps running until BootMode starts
    // its own.
    StartStateTimer(step.Record, 0);
    return Enter(step.Record, StateBootMode);
}

StepResult FirmwareEnd(SessionStep& step) {
    return Enter(step.Record, StateEnd);
}

StepResult StatDump(SessionStep& step) {
    return EndWhenNegative(RequestStatDump(step.Record));
}

StepResult StatDumpWait(SessionStep& step) {
    DeviceConnection& record = step.Record;
    // Unlike the waits built on EndOnTimeout, an expired statistics dump does not end the session;
    // it drops the transfer and goes back to the dispatcher.
    if (!StateTimerExpired(record)) {
        return StepGoesOn;
    }
    CloseOpenFile(record);
    // RequestStatDump takes a nonzero BlockCount for a dump in progress and would not open a new
    // file, so the count must be cleared here.
    record.BlockCount = 0;
    StartStateTimer(record, 0);
    return Enter(record, StateDispatch);
}

StepResult ConfigRead(SessionStep& step) {
    return EndWhenNegative(RequestConfigRead(step.Record));
}

// A wait for a transfer's answers that ends the session when its state time-out runs out.
StepResult EndOnTimeout(DeviceConnection& record, const char* line) {
    if (!StateTimerExpired(record)) {
        return StepGoesOn;
    }
    // The text is passed as an argument and not as the format, so a percent sign in it would be
    // printed as it stands.
    ServerLog("%s", line);
    return EndSession(record);
}

StepResult ConfigReadWait(SessionStep& step) {
    return EndOnTimeout(step.Record, "WaitingBLOCKTRANS_FKMD_LESEKONF timed out\r\n");
}

StepResult ConfigModule(SessionStep& step) {
    return ReturnBelowOne(SendConfigModule(step.Record));
}

StepResult ConfigData(SessionStep& step) {
    return ReturnBelowOne(SendConfigData(step.Record));
}

StepResult FJob(SessionStep& step) {
    DeviceConnection& record = step.Record;
    StartStateTimer(record, FJobTimeout);
    // The span has a fixed extent, so the record's digits must hold at least Cmd::FJobDigits
    // bytes.
    const std::span<const std::uint8_t, Cmd::FJobDigits> digits(record.FJobDigits.data(), Cmd::FJobDigits);
    return Sent(SendFrameAndEnter(record, StateFJobAnswer, Cmd::FJob(digits)));
}

StepResult Clock(SessionStep& step) {
    DeviceConnection& record = step.Record;
    StartStateTimer(record, CommandTimeout);
    const std::tm now = EngineLocalTime();
    // std::tm counts years from 1900 and months from 0. June 2031 arrives as tm_year 131 and
    // tm_mon 5 and is sent as year 31 and month 6.
    const Cmd::ClockValue clock{static_cast<std::uint8_t>(now.tm_year % 100), static_cast<std::uint8_t>(now.tm_mon + 1),
                                static_cast<std::uint8_t>(now.tm_mday), static_cast<std::uint8_t>(now.tm_hour),
                                static_cast<std::uint8_t>(now.tm_min), static_cast<std::uint8_t>(now.tm_sec)};
    return Sent(SendFrameAndEnter(record, StateClockAnswer, Cmd::Clock(clock)));
}

StepResult ClockAnswer(SessionStep& step) {
    // From level 3 on the clock job has a second part, the time in seconds, so job 'U' is marked
    // done only after that; lower levels finish here.
    if (Level(step.Record) >= 3) {
        return Enter(step.Record, StateClockSeconds);
    }
    return FinishJob(step.Record, 'U');
}

StepResult ClockSeconds(SessionStep& step) {
    DeviceConnection& record = step.Record;
    // The seconds are cut to 32 bits and sent in the device's byte order. No state timer is
    // started in this step.
    const auto seconds = static_cast<std::uint32_t>(EngineSeconds());
    return Sent(SendFrameAndEnter(record, StateClockSecondsAnswer, Cmd::ServerClock(seconds, DeviceIsBigEndian(record))));
}

StepResult CommandJ(SessionStep& step) {
    StartStateTimer(step.Record, CommandTimeout);
    return Sent(SendAndEnter(step.Record, StateCommandJAnswer, Cmd::SRV_J_COMMAND.group, Cmd::SRV_J_COMMAND.command));
}

StepResult HistDump(SessionStep& step) {
    DeviceConnection& record = step.Record;
    // A nonzero BlockCount means blocks are already counted for this transfer. Opening the file
    // again in "wb" mode would empty it.
    if (record.BlockCount != 0) {
        return StepGoesOn;
    }
    if (!OpenDeviceFile(record, "HistDump.dat", "wb")) {
        return SessionOver;
    }
    StartStateTimer(record, CommandTimeout);
    // Both dump states share this action, and the value is sent just for StateHistDumpValue. The
    // state has to be read before SendFrameAndEnter replaces it.
    const Cmd::Frame frame = record.SessionState == StateHistDumpValue
                                 ? Cmd::HistoryRequest(record.HistoryValue, DeviceIsBigEndian(record))
                                 : Cmd::HistoryRequest();
    return Sent(SendFrameAndEnter(record, StateHistDumpAnswer, frame));
}

StepResult HistoryWait(SessionStep& step) {
    // Serves the answers of both the history dump and the telephone history, so the logged line
    // does not tell which of them timed out.
    return EndOnTimeout(step.Record, "WaitingForBLOCKTRANS_FKMD_HISTORY timed out\r\n");
}

StepResult History(SessionStep& step) {
    return EndWhenNegative(RequestHistory(step.Record));
}

StepResult SendFiles(SessionStep& step) {
    // Started before the transfer call, so a state time-out set inside that call replaces this
    // one.
    StartStateTimer(step.Record, 30);
    return EndWhenNegative(StartSendFiles(step.Record));
}

StepResult SendEntry(SessionStep& step) {
    StartStateTimer(step.Record, 25);
    return EndWhenNegative(NextSendEntry(step.Record));
}

StepResult SendNext(SessionStep& step) {
    StartStateTimer(step.Record, 25);
    return EndWhenNegative(SendNextFile(step.Record, 'L'));
}

StepResult FileData(SessionStep& step) {
    StartStateTimer(step.Record, 20);
    return EndWhenNegative(SendFileData(step.Record));
}

StepResult ReceiveFiles(SessionStep& step) {
    return EndWhenNegative(RequestFiles(step.Record, true));
}

StepResult ServiceEnd(SessionStep& step) {
    // The frame has an empty payload. The 60 seconds for the answer count from after the send
    // call, not from before it.
    const bool sent = SendFrameAndEnter(step.Record, StateServiceEndAnswer, {Cmd::SRV_SERVICE_END, {}});
    StartStateTimer(step.Record, LongTimeout);
    return Sent(sent);
}

StepResult HelpCall(SessionStep& step) {
    DeviceConnection& record = step.Record;
    StartStateTimer(record, LongTimeout);
    // Sends at most one slot per call and asks to stay in StateHelpCall. With both slots pending,
    // the first call sends slot 0, the next slot 1, and the third finds nothing and enters the
    // hold state. The row's idle condition keeps the second value back until the first frame is
    // acknowledged.
    for (int slot = 0; slot < 2; ++slot) {
        if (record.HelpCallPending[slot] != 0) {
            // Cleared before the send, so a slot is tried once even if its send fails.
            record.HelpCallPending[slot] = 0;
            std::uint8_t value[4];
            PutOrdered32(value, record.HelpCallValue[slot], DeviceIsBigEndian(record));
            return Sent(SendAndEnter(record, StateHelpCall, record.HelpCallGroup[slot], 'O', value, 4));
        }
    }
    return Enter(record, StateHelpCallHold);
}

StepResult SwitchRequest(SessionStep& step) {
    return EndWhenNegative(SendQueuedSwitchRequest(step.Record));
}

// Ties a state to its action and to the condition under which the action may run.
struct SendingRow {
    std::int32_t State;
    bool WhenIdle; // only once the last frame was acknowledged
    StepResult (*Action)(SessionStep& step);
};

// The answer rows that finish a job wait for an idle transmitter: the acknowledged frame is what
// moves them on. The rows that watch a time-out must have WhenIdle false, or a frame that is never
// acknowledged would keep the timer from being checked. RequestStatDump and RequestHistory test
// the transmitter themselves, so their rows do not.
constexpr SendingRow SendingRows[] = {
    {StateEnd, false, End},
    {StateDispatch, false, Dispatch},
    {StateForward, true, Forward},
    {StateAfterProtocol, true, AfterProtocol},
    {StateLogin, false, Login},
    {StateIdentify, false, Identify},
    {StateFirmwareStart, false, FirmwareStart},
    {StateFirmwareChunk, false, FirmwareChunk},
    {StateBootMode, false, BootMode},
    {StateBootModeWait, true, BootModeWait},
    {StateFirmwareEnd, true, FirmwareEnd},
    {StateStatDump, false, StatDump},
    {StateStatDumpAnswer, false, StatDumpWait},
    {StateConfigRead, false, ConfigRead},
    {StateConfigReadAnswer, false, ConfigReadWait},
    {StateConfigModule, false, ConfigModule},
    {StateConfigData, false, ConfigData},
    {StateFJob, false, FJob},
    {StateFJobAnswer, true, [](SessionStep& step) { return FinishJob(step.Record, 'F'); }},
    {StateClock, false, Clock},
    {StateClockAnswer, true, ClockAnswer},
    {StateClockSeconds, false, ClockSeconds},
    {StateClockSecondsAnswer, true, [](SessionStep& step) { return FinishJob(step.Record, 'U'); }},
    {StateCommandJ, false, CommandJ},
    {StateCommandJAnswer, true, [](SessionStep& step) { return FinishJob(step.Record, 'J'); }},
    {StateHistDump, false, HistDump},
    {StateHistDumpValue, false, HistDump},
    {StateHistDumpAnswer, false, HistoryWait},
    {StateHistory, false, History},
    {StateHistoryAnswer, false, HistoryWait},
    {StateSendFiles, true, SendFiles},
    {StateSendEntry, true, SendEntry},
    {StateSendNextFile, true, SendNext},
    {StateFileData, true, FileData},
    {StateRequestFiles, true, ReceiveFiles},
    {StateServiceEnd, true, ServiceEnd},
    {StateHelpCall, true, HelpCall},
    {StateSwitchRequest, true, SwitchRequest},
};

} // namespace

StepResult SendingPhase(SessionStep& step) {
    // The state is read once, so one call runs at most one action even if that action enters
    // another state.
    const std::int32_t state = step.Record.SessionState;
    for (const SendingRow& row : SendingRows) {
        if (row.State == state) {
            // While a frame is still unacknowledged the state stays as it is, and the same row is
            // tried again at the next call.
            if (row.WhenIdle && GetTxState(step.Record) != TX_IDLE) {
                return StepGoesOn;
            }
            return row.Action(step);
        }
    }
    // A state without a row has nothing to send; the step simply goes on.
    return StepGoesOn;
}
