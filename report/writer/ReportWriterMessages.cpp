/*
 * Writes the system message sections of the report for the NSL, SMS and voice channels. Each
 * section reads its texts and hands SysMsgBlock a column header, the targets of its two sets and a
 * callback. SysMsgBlock decides whether the section appears and runs the callback for each set
 * that has a target. The callbacks go through the events in the order of SysEvents, leave out
 * those SysEventShown rejects, and finish with SysMsgSetEnd.
 */
#include "report/writer/ReportWriter.h"

#include "common/Conversions.h"
#include "model/FieldText.h"

#include <algorithm>

namespace {

constexpr int SysMsgExtraLabelWidth = 3;
// Events 0 to 6 have a delay; Reset and Revision, at 7 and 8, have none. The set writers test
// against this before they index EventDelay.
constexpr std::size_t DelayedEventCount = 7;
// These are row numbers of SysEvents and must follow if its rows are moved.
constexpr std::size_t SecondPathEvent = 1;
constexpr std::size_t Lan2Event = 2;
constexpr std::size_t PanelFaultEvent = 5;
constexpr std::int32_t NoWanSubType = 4;

// An event's [SysMeld] key, the slot of its message type in the NSL sets and of its text in the SMS sets.
struct SysEvent {
    const char* Key;
    std::size_t MessageTypeSlot;
    std::size_t SmsTextSlot;
};

// The row number is the print order and the index for the enabled flags, delays and line numbers.
// Message types and SMS texts are stored in another order, hence the two slots: Sabotage is event
// 6, but its message type is in slot 9 and its SMS text in slot 5.
constexpr std::array<SysEvent, SysEventCount> SysEvents{{
    {"Weg1", 0, 0},
    {"Weg2", 1, 1},
    {"Lan2", 2, 8},
    {"NetzStoeAL", 3, 2},
    {"AkkuStoeAL", 4, 3},
    {"S1Stoer", 5, 4},
    {"Sabotage", 9, 5},
    {"Reset", 6, 6},
    {"Revision", 8, 7},
}};

// A message type of an event that has a name of its own ([SysMeld] key).
struct MessageTypeName {
    std::size_t Event;
    std::int32_t Code;
    const char* Key;
};

constexpr std::array<MessageTypeName, 6> MessageTypeNames{{
    {0, 0x3A, "Wegespez"},
    {0, 0x34, "Allgemein"},
    {1, 0x3B, "Wegespez"},
    {1, 0x34, "Allgemein"},
    {5, 0x30, "MldgArt_System_Allg"},
    {5, 0x55, "MldgArt_System_Def"},
}};

} // namespace

// Slot 0 means no target, so a set with only zeros counts as unused.
bool ReportWriter::AnyTarget(std::span<const std::int32_t> slots) {
    return std::any_of(slots.begin(), slots.end(), [](std::int32_t slot) { return slot != 0; });
}

ReportWriter::SysMsgTexts ReportWriter::ReadSysMsgTexts() const {
    const SystemTypeWords& types = image_->SystemTypeWords;
    // The first matching case wins: PanelVariant 1 or 2 comes before GmaVariant, and that before
    // PanelInterface. If none applies, the plain key stays.
    std::string panelFaultKey = "S1Stoer";
    if (types.PanelVariant == 1) {
        panelFaultKey = "Hager/S1Stoer";
    } else if (types.PanelVariant == 2) {
        panelFaultKey = "Daitem/S1Stoer";
    } else if (types.GmaVariant != 0) {
        panelFaultKey = "GMA/S1Stoer";
    } else if (image_->SystemFlagsTail.PanelInterface != 0) {
        panelFaultKey = "Abi/S1Stoer";
    }
    SysMsgTexts texts;
    for (std::size_t event = 0; event < SysEventCount; ++event) {
        texts.Events[event] =
            Text("SysMeld", event == PanelFaultEvent ? panelFaultKey : SysEvents[event].Key);
    }
    texts.Events[0] = InsertPathNames(texts.Events[0]);
    texts.Events[1] = InsertPathNames(texts.Events[1]);
    // Events has one place more than there are events. This last one holds the label of the reset
    // row that SysMsgNslSet adds after its list.
    texts.Events[SysEventCount] = Text("SysMeld", "RReset");
    texts.Heading = Text("SysMeld", "LabelSystemMeld");
    texts.Trigger = Text("SysMeld", "LabelAuslNsl");
    texts.Delay = Text("SysMeld", "LabelZeitNsl");
    texts.Line = Text("SysMeld", "LabelLineNsl");
    texts.Targets = Text("SysMeld", "LabelZieleNsl");
    texts.SmsText = Text("SysMeld", "LabelSmsTxt");
    texts.Voice = Text("SysMeld", "LabelVoice");
    texts.MessageType = Text("SysMeld", "LabelMeldart");
    return texts;
}

// Rows 2 and 3 follow the paths the device has; the SMS sets have rules of their own.
bool ReportWriter::SysEventShown(std::size_t event, bool sms) const {
    // Type 10 hides both path events on all channels, while type 6 hides the second path only for
    // SMS. In the SMS sets at most one of the two appears, since one needs the NoWanSubType
    // sub-type and the other excludes it.
    const std::int32_t type = image_->SystemTypeWords.ConfigType;
    const std::int32_t subType = image_->SystemTypeWords.ConfigSubType;
    if (event == SecondPathEvent) {
        return sms ? type != 6 && type != 9 && type != 10 && subType != NoWanSubType
                   : type != 9 && type != 10;
    }
    if (event == Lan2Event) {
        return type != 10 && type != 11 && (!sms || subType == NoWanSubType);
    }
    return true;
}

// Prints nothing if the channel is off, neither set has a target, the section is not selected or
// AlarmBoxMode is on. The sets keep their own numbers, so if only the second is in use it appears
// under "2". The callback runs before this method returns, so callers may capture their locals by
// reference.
void ReportWriter::SysMsgBlock(std::int32_t channel, const SysMsgTexts& texts, const char* channelKey,
                               const std::string& columnHeader, std::span<const std::int32_t> targets1,
                               std::span<const std::int32_t> targets2,
                               const std::function<void(std::size_t)>& writeSet) {
    const std::array<bool, 2> inUse{AnyTarget(targets1), AnyTarget(targets2)};
    if (channel == 0 || !(inUse[0] || inUse[1]) || !selected_ || main_.AlarmBoxMode) {
        return;
    }
    BeginBlock(texts.Heading + " " + Text("Report", channelKey));
    AddPlainLine(columnHeader);
    for (std::size_t set = 0; set < inUse.size(); ++set) {
        if (inUse[set]) {
            ReportAddBlankLines(1);
            AddPlainLine(std::to_string(set + 1));
            writeSet(set);
        }
    }
    EndBlock();
}

// The target text arrives ready made because the channels format it differently: NSL uses
// TargetList, SMS and voice use ListForm.
void ReportWriter::SysMsgSetEnd(std::int32_t oneTarget, const std::string& label,
                                const std::string& targets) {
    ReportAddBlankLines(1);
    ReportAddLine(Text("SysMeld", "LabelAnEineNsl"), ReportYesNo(oneTarget), 2);
    ReportAddBlankLines(1);
    ReportAddLine(label, targets, 1);
}

void ReportWriter::ReportSysMsgNsl() {
    extraLabelWidth_ = SysMsgExtraLabelWidth;
    const SysMsgTexts texts = ReadSysMsgTexts();
    const auto& sets = image_->SysMsgNslTable;
    const std::string header =
        Cell(texts.Trigger, 37) + Cell(texts.Delay, 18) + Cell(texts.MessageType, 14) + Cell(texts.Line, 17);
    SysMsgBlock(options_.NslChannelOn, texts, "NslCfg", header, sets[0].TargetNo, sets[1].TargetNo,
                [&](std::size_t set) { SysMsgNslSet(texts, sets[set]); });
}

void ReportWriter::SysMsgNslSet(const SysMsgTexts& texts, const SysMsgNsl& set) {
    for (std::size_t event = 0; event < SysEventCount; ++event) {
        if (!SysEventShown(event, false)) {
            continue;
        }
        // Events without a delay get an empty text, which is still padded so that the message type
        // stays in its column.
        const std::string delay =
            event < DelayedEventCount ? std::to_string(set.EventDelay[event]) : std::string();
        const auto type = static_cast<std::uint32_t>(set.MessageCode[SysEvents[event].MessageTypeSlot]);
        ReportAddLine(texts.Events[event],
                      Cell(ReportYesNo(set.EventEnabled[event]), 10) + Cell(delay, 15) +
                          Cell(HexByteToText(type), 15) + std::to_string(set.LineNo[event]),
                      1);
    }
    ReportAddLine(texts.Events[SysEventCount], ReportYesNo(set.ResetKind), 1);
    // Adds a row for each enabled event whose message type has a name of its own. Event 5 with
    // code 0x55, for example, prints the text of "MldgArt_System_Def"; codes not in the table add
    // nothing.
    for (const MessageTypeName& name : MessageTypeNames) {
        if (set.EventEnabled[name.Event] == 1 &&
            set.MessageCode[SysEvents[name.Event].MessageTypeSlot] == name.Code) {
            ReportAddLine(Text("SysMeld", "LabelMeld") + " " + texts.Events[name.Event],
                          Text("SysMeld", name.Key), 1);
        }
    }
    SysMsgSetEnd(set.AllTargets, texts.Targets, TargetList(set.TargetNo));
}

void ReportWriter::ReportSysMsgSms() {
    extraLabelWidth_ = SysMsgExtraLabelWidth;
    const SysMsgTexts texts = ReadSysMsgTexts();
    const auto& sets = image_->SysMsgSmsTable;
    SysMsgBlock(options_.SmsChannelOn, texts, "SmsCfg", Cell(texts.Trigger, 37) + Cell(texts.Delay, 17),
                sets[0].TargetNo, sets[1].TargetNo, [&](std::size_t set) { SysMsgSmsSet(texts, sets[set]); });
}

// Goes through the events twice, first for flags and delays, then for the message texts. Both
// passes use the same filter, so each event in the first list has its text in the second.
void ReportWriter::SysMsgSmsSet(const SysMsgTexts& texts, const SysMsgSms& set) {
    for (std::size_t event = 0; event < SysEventCount; ++event) {
        if (SysEventShown(event, true)) {
            const std::string enabled = Cell(ReportYesNo(set.EventEnabled[event]), 10);
            ReportAddLine(
                texts.Events[event],
                event < DelayedEventCount ? enabled + std::to_string(set.EventDelay[event]) : enabled, 1);
        }
    }
    ReportAddBlankLines(1);
    for (std::size_t event = 0; event < SysEventCount; ++event) {
        if (SysEventShown(event, true)) {
            // The text is fetched through its slot, not the event number: Lan2 is event 2 but its
            // text is in slot 8.
            ReportAddLine(texts.SmsText + "(" + texts.Events[event] + ")",
                          TextOf(set.EventText[SysEvents[event].SmsTextSlot]), 1);
        }
    }
    SysMsgSetEnd(set.AllTargets, texts.Targets, ListForm(set.TargetNo));
}

void ReportWriter::ReportSysMsgVoice() {
    extraLabelWidth_ = SysMsgExtraLabelWidth;
    const SysMsgTexts texts = ReadSysMsgTexts();
    const auto& sets = image_->SysMsgVoiceTable;
    SysMsgBlock(options_.VoiceChannelOn, texts, "VoiceCfg",
                Cell(texts.Trigger, 37) + Cell(texts.Delay, 17) + Cell(texts.Voice, 17), sets[0].TargetNo,
                sets[1].TargetNo, [&](std::size_t set) { SysMsgVoiceSet(texts, sets[set]); });
}

// Announcements are stored in event order and need no slot, unlike the SMS texts. The filter is
// called with false, so voice shows the same events as NSL.
void ReportWriter::SysMsgVoiceSet(const SysMsgTexts& texts, const SysMsgVoice& set) {
    for (std::size_t event = 0; event < SysEventCount; ++event) {
        if (SysEventShown(event, false)) {
            const std::string delay =
                event < DelayedEventCount ? std::to_string(set.EventDelay[event]) : std::string();
            ReportAddLine(texts.Events[event],
                          Cell(ReportYesNo(set.EventEnabled[event]), 12) + Cell(delay, 12) +
                              Cell(TextOf(set.Announcement[event]), 17),
                          1);
        }
    }
    SysMsgSetEnd(set.AllTargets, texts.Targets, ListForm(set.TargetNo));
}
