/*
 * Writes the report blocks for routine calls on the NSL, SMS and voice channels, and for fault
 * calls. Each routine entry point copies the calls that have a target from the configuration image
 * into one shared form, and RoutineCallBlock prints them the same way for all three channels.
 * ReportRoutineNsl also writes the two fault-call blocks, whose rows come from FaultCall. Column
 * headers are indented by extraLabelWidth_, so it has to be set before a header is built and put
 * back to 0 afterwards.
 */
#include "report/writer/ReportWriter.h"

#include "model/FieldText.h"

#include <algorithm>

namespace {

// Widens the label field for the NSL and fault-call blocks only; the SMS and voice entry points
// leave the width as it is.
constexpr int RoutineExtraLabelWidth = 10;
constexpr std::int32_t KwodFeature = 0x20;
constexpr std::size_t ValueColumnOffset = 3; // " : " after the label field
constexpr std::size_t TimeCellWidth = 10;
// Twice the normal cell, because fault-call rows have no value under the interval caption. The
// captions start at 0, 10, 20, 30 and 40; a minute cell of 20 moves the next value to 30, under
// the minimum caption.
constexpr std::size_t MinuteCellWidth = 20;

// Indices of the fault-call texts.
enum FaultCallText : std::size_t {
    DelayText,
    RowText,
    HourText,
    MinuteText,
    IntervalText,
    LineText,
    MinimumText,
    MaximumText
};

// Listed in the order of FaultCallText, since ReadFaultCallTexts fills the texts by position:
// IntervalText is 4 and entry 4 is LabelInterv. A key added or moved here needs the same change in
// the enumeration.
constexpr std::array<const char*, 8> FaultCallKeys{"LabelVerz",    "LabelDauer",  "Label2WayStd",
                                                   "Label2WayMin", "LabelInterv", "LabelRNSLNb",
                                                   "LabelMinimum", "LabelMaximum"};

// Copies the targets into 32-bit slots, the element type the target-list helpers take. Those
// helpers receive only a view, so the returned array must outlive the call that uses it.
std::array<std::int32_t, TargetSlotCount> SlotsOf(const FaultCallRecord& call) {
    std::array<std::int32_t, TargetSlotCount> slots{};
    std::copy(std::begin(call.Targets), std::end(call.Targets), slots.begin());
    return slots;
}

// The hour or minute of a time index: 0 = not set, k = k - 1.
std::int32_t TimeOf(std::int32_t index) {
    // An unset time therefore prints as 0, just like index 1; index 9 prints as 8.
    return index == 0 ? 0 : index - 1;
}

std::string Number(std::int32_t value) {
    return std::to_string(value);
}

} // namespace

// Collects the calls with at least one target; `channel` supplies the label key and value of the
// channel's own line. The weekday and target spans point into the table passed in, so the result
// may be used only while that table exists unchanged.
template <class Call, class Channel>
std::vector<ReportWriter::RoutineFields> ReportWriter::RoutineCallsInUse(std::span<const Call> calls,
                                                                         Channel channel) {
    std::vector<RoutineFields> inUse;
    for (std::size_t index = 0; index < calls.size(); ++index) {
        const Call& call = calls[index];
        if (!AnyTarget(call.Targets)) {
            continue;
        }
        auto [key, value] = channel(call);
        // The initialisers are matched by position, and most are plain integers, so a changed
        // order in RoutineFields would still compile but print wrong values. The number is the
        // table position plus one: if entries 0 and 2 are in use, they print as 1 and 3.
        inUse.push_back({index + 1, call.SwitchOff, call.AllTargets, call.Alternating, call.PanelTrigger,
                         call.CallBack, call.IntervalDays, call.StartHour, call.IntervalHours,
                         call.StartMinute, call.IntervalMinutes, call.LeadTime, call.Weekdays, call.Targets,
                         key, std::move(value)});
    }
    return inUse;
}

ReportWriter::RoutineTexts ReportWriter::ReadRoutineTexts() const {
    RoutineTexts texts;
    texts.Heading = Text("Routine", "LabelRoutine");
    texts.Days = Text("Routine", "LabelTage");
    texts.Hours = Text("Routine", "LabelStd");
    texts.Minutes = Text("Routine", "LabelMin");
    texts.Time = Text("Routine", "LabelAuslZeit1");
    texts.Interval = Text("Routine", "LabelInterv1");
    texts.OneTarget = Text("Routine", "LabelAnEine");
    texts.Targets = Text("Routine", "LabelZieleRoutine");
    // Entry 0 reads CheckBox1 and entry 6 reads CheckBox7, the same order in which RoutineCall
    // walks the weekday flags.
    for (std::size_t day = 0; day < texts.Weekdays.size(); ++day) {
        texts.Weekdays[day] = Text("Routine", "CheckBox" + std::to_string(day + 1));
    }
    return texts;
}

// The captions in cells of ten over the value column.
std::string ReportWriter::RoutineColumnHeader(std::span<const std::string> captions) const {
    // The indent is 25 + 10 + 3 = 38 blanks with the wider label field and 28 without it. The
    // lower bound of 0 keeps a negative width from turning into a huge unsigned length.
    std::string header(
        static_cast<std::size_t>(std::max(0, LabelWidth + extraLabelWidth_)) + ValueColumnOffset, ' ');
    for (const std::string& caption : captions) {
        header += Cell(caption, TimeCellWidth);
    }
    return header;
}

void ReportWriter::ReportRoutineNsl() {
    extraLabelWidth_ = RoutineExtraLabelWidth;
    const RoutineTexts texts = ReadRoutineTexts();
    const bool lineNumbers = options_.SysMsgLineNumbers != 0;
    const auto calls = RoutineCallsInUse(std::span<const RoutineNslCall>(image_->RoutineNslTable),
                                         [lineNumbers](const auto& call) {
                                             // A null key makes RoutineCall leave out the line
                                             // number row.
                                             return std::pair<const char*, std::string>(
                                                 lineNumbers ? "LiNr" : nullptr, Number(call.LineNumber));
                                         });
    // The three blocks below have separate conditions, so a fault-call block can appear although
    // the NSL channel is off or no routine call has a target.
    const bool shown = selected_ && !main_.AlarmBoxMode;
    if (shown && options_.NslChannelOn != 0 && !calls.empty()) {
        RoutineCallBlock(texts, "NslCfg", calls, true);
    }
    if (shown && options_.TwoWayRoutineOn != 0 && AnyTarget(SlotsOf(image_->RoutineTwoWayRecord))) {
        PathFaultCallBlock(texts);
    }
    if (shown && (options_.FeatureBits & KwodFeature) != 0) {
        KwodFaultCallBlock(texts);
    }
    // Reached on every path, as nothing above returns early; an early return would leave the wider
    // label field set for the blocks that follow.
    extraLabelWidth_ = 0;
}

void ReportWriter::ReportRoutineSms() {
    const auto calls =
        RoutineCallsInUse(std::span<const RoutineSmsCall>(image_->RoutineSmsTable), [](const auto& call) {
            return std::pair<const char*, std::string>("SmsTxt", TextOf(call.SmsText));
        });
    if (options_.SmsChannelOn != 0 && !calls.empty() && selected_ && !main_.AlarmBoxMode) {
        RoutineCallBlock(ReadRoutineTexts(), "SmsCfg", calls, false);
    }
}

void ReportWriter::ReportRoutineVoice() {
    const auto calls =
        RoutineCallsInUse(std::span<const RoutineVoiceCall>(image_->RoutineVoiceTable), [](const auto& call) {
            return std::pair<const char*, std::string>("VoTxt", TextOf(call.AnnouncementName));
        });
    if (options_.VoiceChannelOn != 0 && !calls.empty() && selected_ && !main_.AlarmBoxMode) {
        RoutineCallBlock(ReadRoutineTexts(), "VoiceCfg", calls, false);
    }
}

// Callers pass a non-empty list, so a heading never stands without calls below it.
void ReportWriter::RoutineCallBlock(const RoutineTexts& texts, const char* channelKey,
                                    std::span<const RoutineFields> calls, bool nsl) {
    BeginBlock(texts.Heading + " " + Text("Report", channelKey));
    AddPlainLine(RoutineColumnHeader(std::array<std::string, 3>{texts.Days, texts.Hours, texts.Minutes}));
    ReportAddBlankLines(1);
    for (const RoutineFields& call : calls) {
        RoutineCall(texts, call, nsl);
    }
    EndBlock();
}

void ReportWriter::RoutineCall(const RoutineTexts& texts, const RoutineFields& call, bool nsl) {
    AddPlainLine(std::to_string(call.Number));
    // The ten leading blanks skip the days column, which only the interval row fills. Start
    // indices 9 and 31 print as 8 under hours and 30 under minutes, and the weekday names follow
    // after 30 characters.
    std::string time = std::string(TimeCellWidth, ' ') + Cell(Number(TimeOf(call.StartHour)), TimeCellWidth) +
                       Cell(Number(TimeOf(call.StartMinute)), TimeCellWidth);
    for (std::size_t day = 0; day < texts.Weekdays.size() && day < call.Weekdays.size(); ++day) {
        // Only a flag of exactly 1 lists the day.
        if (call.Weekdays[day] == 1) {
            time += texts.Weekdays[day] + " ; ";
        }
    }
    ReportAddLine(texts.Time, time, 2);
    if (nsl) {
        ReportAddBlankLines(1);
    }
    // Unlike the start time, the interval values are printed as stored, without the shift by one.
    ReportAddLine(texts.Interval,
                  Cell(Number(call.IntervalDays), TimeCellWidth) +
                      Cell(Number(call.IntervalHours), TimeCellWidth) +
                      Cell(Number(call.IntervalMinutes), TimeCellWidth),
                  2);
    ReportAddBlankLines(1);
    ReportAddLine(Text("Routine", "LabelVorl"), Number(call.LeadTime), 1);
    RoutinePanelLine(call.Panel);
    ReportAddLine(Text("Routine", "ChBoxAbs"), ReportYesNo(call.SwitchOff), 1);
    ReportAddLine(Text("Report", "RRuf"), ReportYesNo(call.CallBack), 1);
    ReportAddLine(Text("Routine", "ChBoxAltern"), ReportYesNo(call.Alternating), 1);
    if (call.ChannelKey != nullptr) {
        ReportAddLine(Text("Report", call.ChannelKey), call.ChannelValue, 1);
    }
    ReportAddLine(texts.OneTarget, ReportYesNo(call.OneTarget), 2);
    ReportAddBlankLines(1);
    // Only NSL calls follow the target-list form flag; SMS and voice calls use the list form
    // whatever the flag says.
    ReportAddLine(texts.Targets, nsl ? TargetList(call.Targets) : ListForm(call.Targets), 2);
    if (nsl) {
        ReportAddBlankLines(1);
    }
}

// Only devices with a panel interface or a panel variant have the panel line.
void ReportWriter::RoutinePanelLine(std::int32_t panel) {
    const SystemTypeWords& types = image_->SystemTypeWords;
    // The first match wins: a panel interface hides both variants, and panel variants 1 and 2 come
    // before the GMA variant. With panel variant 3 and no GMA variant the key stays null and no
    // line is written.
    const char* key = nullptr;
    if (image_->SystemFlagsTail.PanelInterface != 0) {
        key = "ChBoxAbi";
    } else if (types.PanelVariant == 1) {
        key = "ChBoxGMAHager";
    } else if (types.PanelVariant == 2) {
        key = "ChBoxGMADaitem";
    } else if (types.GmaVariant != 0) {
        key = "ChBoxGMA";
    }
    if (key != nullptr) {
        ReportAddLine(Text("Routine", key), ReportYesNo(panel), 1);
    }
}

ReportWriter::FaultCallTexts ReportWriter::ReadFaultCallTexts() const {
    FaultCallTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = Text("Routine", FaultCallKeys[i]);
    }
    return texts;
}

std::string ReportWriter::FaultCallColumnHeader(const FaultCallTexts& texts) const {
    return RoutineColumnHeader(std::array<std::string, 5>{
        texts[HourText], texts[MinuteText], texts[IntervalText], texts[MinimumText], texts[MaximumText]});
}

void ReportWriter::PathFaultCallBlock(const RoutineTexts& routine) {
    const std::int32_t type = image_->SystemTypeWords.ConfigType;
    // Configuration types 3, 7 and 11 take the one-path heading, all others the two-path one.
    // InsertPathNames then replaces the placeholders in that text with the path names.
    const bool onePathFault = type == 3 || type == 7 || type == 11;
    BeginBlock(InsertPathNames(Text("Routine", onePathFault ? "LabelStoe1Weg" : "LabelStoe2Weg")));
    const FaultCallTexts texts = ReadFaultCallTexts();
    AddPlainLine(FaultCallColumnHeader(texts));
    ReportAddBlankLines(1);
    FaultCall(routine, texts, image_->RoutineTwoWayRecord, true);
    EndBlock();
}

// A fault call whose first row reads 00:00 with no shortest interval is not set up.
void ReportWriter::KwodFaultCallBlock(const RoutineTexts& routine) {
    BeginBlock(Text("FrameStoerRufKWOD", "LabelStoerRufKWOD"));
    const FaultCallTexts texts = ReadFaultCallTexts();
    AddPlainLine(FaultCallColumnHeader(texts));
    for (std::size_t index = 0; index < FaultCallCount; ++index) {
        const FaultCallRecord& call = image_->FaultCallTable[index];
        const CallWindow& first = call.Window[0];
        // Only the first window decides, and its longest interval is not looked at; a call with
        // values just in later windows is skipped too. If every call is skipped, the heading and
        // column header still appear.
        if (first.DurationHours == 0 && first.DurationMinutes == 0 && first.IntervalMin == 0) {
            continue;
        }
        ReportAddBlankLines(1);
        // Skipped calls keep their number, so the call at index 2 is headed 3 even when it is the
        // first one printed.
        ReportAddLine(std::to_string(index + 1) + ": " + Text("FrameStoerRufKWOD", "LabelKWOD"),
                      Number(call.KwodTarget), 2);
        FaultCall(routine, texts, call, false);
    }
    EndBlock();
}

void ReportWriter::FaultCall(const RoutineTexts& routine, const FaultCallTexts& texts,
                             const FaultCallRecord& call, bool targetListForm) {
    // Every window gets a row, including windows that hold only zeros.
    for (std::size_t row = 0; row < CallWindowCount; ++row) {
        const CallWindow& window = call.Window[row];
        ReportAddLine(texts[RowText] + std::to_string(row + 1),
                      Cell(Number(window.DurationHours), TimeCellWidth) +
                          Cell(Number(window.DurationMinutes), MinuteCellWidth) +
                          Cell(Number(window.IntervalMin), TimeCellWidth) +
                          Cell(Number(window.IntervalMax), TimeCellWidth),
                      2);
    }
    ReportAddBlankLines(1);
    // Any non-zero unit selects the minutes text, zero the Label2WaySek text. Limits of 5 and 10
    // print as "5 - 10" followed by the unit in brackets.
    const std::string unit = Text("Routine", call.DelayUnit != 0 ? "Label2WayMin" : "Label2WaySek");
    ReportAddLine(texts[DelayText] + " " + texts[MinimumText] + " - " + texts[MaximumText],
                  Number(call.DelayMin) + " - " + Number(call.DelayMax) + " (" + unit + ")", 2);
    ReportAddLine(routine.OneTarget, ReportYesNo(call.AllTargets), 2);
    ReportAddLine(texts[LineText], Number(call.LineNumber), 2);
    ReportAddBlankLines(1);
    const auto slots = SlotsOf(call);
    ReportAddLine(routine.Targets, targetListForm ? TargetList(slots) : ListForm(slots), 2);
}
