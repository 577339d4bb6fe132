/*
 * Validates stored routine calls and timed fault calls, returning the message key of the first
 * rule that fails. CheckRoutineCall picks the record by channel; the channel's function applies
 * its target rules and then hands over to the shared schedule rules. The order of tests therefore
 * decides which message appears when several rules are broken.
 */
#include "model/RoutineCalls.h"

#include "model/FieldText.h"

#include <string_view>

namespace {

template <typename Slot> bool AllEmpty(const Slot (&targets)[TargetSlotCount]) {
    return std::all_of(std::begin(targets), std::end(targets), [](Slot t) { return t == 0; });
}

// A panel trigger counts only while a panel is configured, so a leftover trigger without one does
// not demand a target.
template <typename Call> bool InUse(const Call& call, bool panelPresent) {
    return call.CallBack != 0 || call.IntervalDays != 0 || call.StartHour != 0 || call.IntervalHours != 0 ||
           call.StartMinute != 0 || call.IntervalMinutes != 0 || (call.PanelTrigger != 0 && panelPresent);
}

// The rules every channel shares: lead time below the interval, two targets for alternating calls.
template <typename Call> RoutineCheckResult CheckCommon(const Call& call) {
    // Without the interval test a length of 0 would refuse any positive lead time. An interval of
    // 1 hour 30 minutes gives 90: a lead time of 89 passes, 90 is refused.
    if (HasInterval(call) && call.LeadTime != 0 && call.LeadTime >= IntervalLengthMinutes(call)) {
        return {"MsgRoutineVorl"};
    }
    // The first two slots must both be filled; a target in a later slot does not make up for an
    // empty one.
    if (call.Alternating != 0 && (call.Targets[0] == 0 || call.Targets[1] == 0)) {
        return {"MsgAnzDestAltRoutine"};
    }
    return {};
}

RoutineCheckResult CheckNsl(const RoutineNslCall& call, bool panel, int subType) {
    if (InUse(call, panel) && AllEmpty(call.Targets)) {
        return {"MsgDestError"};
    }
    if (subType == 3 && SubstituteWithoutPrimary(call.Targets)) {
        return {"MsgCDMZielError"};
    }
    return CheckCommon(call);
}

RoutineCheckResult CheckSms(const RoutineSmsCall& call, bool panel) {
    if (InUse(call, panel) && AllEmpty(call.Targets)) {
        // The one result here that switches the routine prefix off.
        return {"MsgDestError", false};
    }
    return CheckCommon(call);
}

RoutineCheckResult CheckVoice(const RoutineVoiceCall& call, bool panel) {
    if (InUse(call, panel)) {
        // A name that is no longer listed is stored empty: no announcement, like "-----".
        const std::string_view name = TextOf(call.AnnouncementName);
        // Tested only with a target present; with none, the missing target is reported instead.
        if (!AllEmpty(call.Targets) && (name.empty() || name == "-----")) {
            return {"MsgNoVoiceSelect"};
        }
        if (AllEmpty(call.Targets)) {
            return {"MsgDestError"};
        }
    }
    return CheckCommon(call);
}

} // namespace

bool RoutinePanelPresent(const ConfigImage& image) {
    const std::int32_t panelInterface = image.SystemFlagsTail.PanelInterface;
    return image.SystemTypeWords.PanelVariant != 0 || image.SystemTypeWords.GmaVariant != 0 ||
           (panelInterface >= 1 && panelInterface <= 3);
}

RoutineCheckResult CheckRoutineCall(const ConfigImage& image, RoutineChannel channel, int index) {
    const bool panel = RoutinePanelPresent(image);
    // The index is not range-checked, so the caller must keep it within the table.
    const auto i = static_cast<std::size_t>(index);
    switch (channel) {
    case RoutineChannel::Nsl:
        return CheckNsl(image.RoutineNslTable[i], panel, image.SystemTypeWords.ConfigSubType);
    case RoutineChannel::Sms:
        return CheckSms(image.RoutineSmsTable[i], panel);
    default:
        return CheckVoice(image.RoutineVoiceTable[i], panel);
    }
}

const char* CheckFaultCallWindows(const FaultCallRecord& record, int configSubType) {
    for (const CallWindow& window : record.Window) {
        if (!WindowMinutesValid(window.DurationMinutes)) {
            return "MsgRoutMin";
        }
        // A window counts as set from a single non-zero word, which is looser than WindowComplete:
        // an interval maximum alone already demands a target.
        const bool set = window.DurationHours != 0 || window.DurationMinutes != 0 || window.IntervalMin != 0 ||
                         window.IntervalMax != 0;
        if (set && AllEmpty(record.Targets)) {
            return "MsgDestError";
        }
    }
    if (configSubType == 3 && SubstituteWithoutPrimary(record.Targets)) {
        return "MsgCDMZielError";
    }
    return nullptr;
}
