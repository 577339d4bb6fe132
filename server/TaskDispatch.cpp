// State 15 of a session: the next transfer, picked from the task bits in a fixed order.

#include "server/DeviceTypeRecord.h"
#include "server/Forwarding.h"
#include "server/LinkLog.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/SessionEngine.h"
#include "server/SessionStates.h"
#include "server/SessionSteps.h"
#include "server/SessionTimers.h"

#include <mutex>

namespace {

// Timer value for a session that only the hold bit keeps open.
constexpr int HoldTimeout = 60;

// One bit picks a state; `Cleared` may hold further bits that this transfer settles, or none.
struct TaskRule {
    std::uint32_t Bit;
    std::uint32_t Cleared; // the bits the rule clears
    std::int32_t State;
};

// In this order; the F-job flag and the switching queue come between as the code shows.
constexpr TaskRule RulesBeforeFJob[] = {
    {TaskStatistics, TaskStatistics, StateStatDump},
    {TaskHistory, TaskHistory, StateHistDump},
    {TaskHistoryValue, TaskHistoryValue, StateHistDumpValue},
    {TaskPhoneHistory, TaskPhoneHistory, StateHistory},
    {TaskConfigFromDevice, TaskConfigFromDevice, StateConfigRead},
    {TaskFirmware, TaskFirmware | TaskHold, StateFirmwareStart},
};

// TaskFilesOfType clears nothing, so its bit is still set after StateRequestFiles was chosen.
// Sending the configuration also ends a hold, as the firmware rule does.
constexpr TaskRule RulesAfterFJob[] = {
    {TaskDeviceClock, TaskDeviceClock, StateClock},
    {TaskCommandJ, TaskCommandJ, StateCommandJ},
    {TaskFilesOfType, 0, StateRequestFiles},
    {TaskConfigToDevice | TaskConfigXml, TaskConfigToDevice | TaskConfigXml | TaskHold, StateConfigModule},
    {TaskFilesToDevice, TaskFilesToDevice, StateSendFiles},
    {TaskServiceEnd, TaskServiceEnd, StateServiceEnd},
    {TaskHelpCall, TaskHelpCall, StateHelpCall},
};

// Under bAufgInUse; true when a rule took the next transfer.
template <std::size_t N> bool ApplyRules(DeviceConnection& record, const TaskRule (&rules)[N]) {
    // The first matching rule wins and the other bits wait. With TaskStatistics and TaskHistory
    // set, the first pass takes StateStatDump and leaves TaskHistory for the next.
    const std::uint32_t tasks = record.Aufgaben;
    for (const TaskRule& rule : rules) {
        if ((tasks & rule.Bit) != 0) {
            record.Aufgaben = tasks & ~rule.Cleared;
            record.SessionState = rule.State;
            return true;
        }
    }
    return false;
}

// Under bAufgInUse; false when only the hold bit (or nothing) is left.
bool PickTransfer(DeviceConnection& record) {
    // Forwarding goes before every task bit.
    if (ForwardingPending(record)) {
        record.SessionState = StateForward;
        return true;
    }
    if (ApplyRules(record, RulesBeforeFJob)) {
        return true;
    }
    if (record.GetFJobRequest()) {
        // Cleared together with the choice, so one request starts one F-job.
        record.SetFJobRequest(false);
        record.SessionState = StateFJob;
        return true;
    }
    if (ApplyRules(record, RulesAfterFJob)) {
        return true;
    }
    // The queue is only looked at; its entries are left in place.
    if (!record.ServiceRequests.empty()) {
        record.SessionState = StateSwitchRequest;
        return true;
    }
    return false;
}

} // namespace

StepResult DispatchTasks(DeviceConnection& record) {
    if ((gServerOptions.DebugMask & DEBUG_L4) != 0 && record.Idle == 0) {
        ServerLog("Id %d Rest Aufgaben: $%x\n", record.GetConnectionId(), record.Aufgaben.load());
    }
    record.ModuleIndex = 0;
    if (record.DeviceType != nullptr) {
        record.CurrentBlockGroup = record.DeviceType->Modules[0].BlockGroup;
    }
    std::unique_lock task(record.bAufgInUse);
    if (!PickTransfer(record)) {
        if ((record.Aufgaben & TaskHold) != 0) {
            task.unlock();
            // Only the first idle pass starts the timer. Restarting it on each pass would keep
            // pushing the timeout away and the hold would not end.
            if (record.Idle == 0) {
                StartStateTimer(record, HoldTimeout);
            }
            record.Idle = 1;
            return SessionGoOn;
        }
        // With no task left the session ends, unless a help call value is still set; then the
        // state stays as it is.
        if (record.HelpCallValue[0] == 0 && record.HelpCallValue[1] == 0) {
            record.SessionState = StateEnd;
        }
    }
    // Lets the next hold start a fresh timer and the next pass log its tasks again.
    record.Idle = 0;
    return StepGoesOn;
}
