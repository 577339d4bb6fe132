/*
 * Fills image entries with the values that a new or reset configuration starts from, and names the
 * lines and ports of a fitted board. The board functions take a slot, look up its range, whose
 * line and port numbers count from 1, and write to image tables that count from 0. A slot outside
 * the range table changes nothing. Board line texts go only to lines that pass a free-line test.
 * Without virtual lines that test needs the "no message" mark from SetLineDefaults or
 * ResetLinesFrom, so the marks have to be in place first.
 */
#include "model/ImageDefaults.h"

#include "model/FieldText.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace {

// Zero in an NSL Mode counts as a message, so an all-zero NSL entry is not an empty one.
constexpr std::int32_t NoNslMessage = 255;
constexpr int BoardCodeDav = 3;
constexpr int BoardCodeWithExtras = 2;
// The device family whose targets take no link options.

std::int32_t Feature0Bit(const OptionBlock& options) {
    // Only the lowest bit counts, so the result is 0 or 1: FeatureBits 6 gives 0, 7 gives 1.
    return options.FeatureBits & 0x01;
}

// Shared by SetLineDefaults and ResetLineEntry so that a new line and a reset line start with the
// same four words. In special mode lines start inactive.
void SetFreshSecurityWords(LineEntry& line, bool specialMode) {
    line.Kind1Value = 15;
    line.Kind4Flag = 1;
    line.Kind5Flag = 1;
    line.Active = specialMode ? 0 : 1;
}

// While some slot has its area word set, the sixteenth line and the ninth and tenth ports of a board of
// code 2 survive a reset.
bool KeepsBoardExtras(const ConfigImage& image) {
    // One slot with the word set is enough for the whole image; the slot is not matched to the
    // line or port that is kept.
    return std::any_of(std::begin(image.BoardSlotTable), std::end(image.BoardSlotTable),
                       [](const BoardSlotEntry& slot) { return slot.Option8 != 0; });
}

// IndexInBoard counts from 0, so 15 is the sixteenth line. Both fields are cleared by
// ResetLineEntry, so this has to be asked before the reset.
bool IsKeptLine(const LineEntry& line) {
    return line.BoardType == BoardCodeWithExtras && line.IndexInBoard == 15;
}

// Positions 8 and 9 are the ninth and tenth port. As with lines, the answer is lost once the entry
// has been reset.
bool IsKeptPort(const PortEntry& port) {
    return port.BoardType == BoardCodeWithExtras && (port.IndexInBoard == 8 || port.IndexInBoard == 9);
}

// Clears field by field, so a field that is not listed here keeps its value. A new field of
// LineEntry that a reset should clear has to be added by hand.
void ResetLineEntry(LineEntry& line, int index, const ImageDefaultSettings& settings) {
    line.BoardSlot = 0;
    line.IndexInBoard = 0;
    line.BoardType = 0;
    line.FlagC = 0;
    line.Kind = 0;
    line.GroupKey = 0;
    line.FlagA = 0;
    line.FlagB = 0;
    line.Reference = 0;
    line.ZajMode = 0;
    line.ZajFlag3 = 0;
    line.ZajFlag2 = 0;
    line.ZajFlag1 = 0;
    line.MiwInput = 0;
    line.MiwOff = 0;
    line.MiwAlt = 0;
    ClearText(line.Text);
    // A line's own number is its index, counted from 0; with zero here every reset line would
    // carry the number of the first one.
    line.Address = index;
    line.ZajA = settings.ZajThresholdA;
    line.ZajB = settings.ZajThresholdR;
    SetFreshSecurityWords(line, settings.SpecialMode);
}

// Puts the NSL, SMS and voice entries at this index back to "no message". The mark differs by
// channel: 255 for NSL, 0 for SMS and voice.
void ResetMessageEntries(ConfigImage& image, int index, std::int32_t feature0) {
    LineNslEntry& nsl = image.LineNslTable[index];
    nsl.Mode = NoNslMessage;
    nsl.FlagA = 1;
    nsl.NakFlag = 1;
    nsl.Feature0 = feature0;
    std::fill(std::begin(nsl.Target), std::end(nsl.Target), 0);

    LineSmsEntry& sms = image.LineSmsTable[index];
    sms.Mode = 0;
    sms.FlagA = 1;
    std::fill(std::begin(sms.Target), std::end(sms.Target), 0);
    ClearText(sms.Text);

    LineVoiceEntry& voice = image.LineVoiceTable[index];
    voice.Mode = 0;
    voice.FlagA = 1;
    voice.FlagB = 0;
    std::fill(std::begin(voice.Target), std::end(voice.Target), 0);
    ClearText(voice.Announcement);
}

// Everything but the port number goes back to the entry's initial values; the number is saved
// first because the assignment overwrites the whole entry.
void ResetPortEntry(PortEntry& port) {
    const std::int32_t number = port.PortNumber;
    port = PortEntry{};
    port.PortNumber = number;
}

// A line without any use, as the board defaults see it.
bool IsFreeLine(const ConfigImage& image, int index) {
    // With virtual lines on, the message entries at this index do not describe the physical line,
    // so only its reference counts; 0 means that it reports through no virtual line.
    if (VirtualLinesOn(image)) {
        return image.LineTable[index].Reference == 0;
    }
    return image.LineNslTable[index].Mode == NoNslMessage && image.LineSmsTable[index].Mode == 0 &&
           image.LineVoiceTable[index].Mode == 0 && image.LineTable[index].Kind == 0;
}

// Looser than IsFreeLine when virtual lines are off: an SMS text, an announcement or a line
// function does not make the line count as used.
bool IsFreeMiw1Line(const ConfigImage& image, int index) {
    if (VirtualLinesOn(image)) {
        return image.LineTable[index].Reference == 0;
    }
    return image.LineNslTable[index].Mode == NoNslMessage;
}

// Looks at the NSL mode alone, whether virtual lines are on or off.
bool IsFreeMiw3Line(const ConfigImage& image, int index) {
    return image.LineNslTable[index].Mode == NoNslMessage;
}

// Slots count from 0. Callers have to test for null before they use the range.
const BoardRange* SlotRange(const BoardRangeTable& boards, int slot) {
    if (slot < 0 || slot >= static_cast<int>(boards.size())) {
        return nullptr;
    }
    return &boards[static_cast<std::size_t>(slot)];
}

// Absolute index of the k-th line of the slot (k from 1), or -1 when the slot has no lines there.
int BoardLineIndex(const BoardRangeTable& boards, int slot, int k) {
    const BoardRange* range = SlotRange(boards, slot);
    // FirstLine counts from 1, so 0 stands for a slot without lines.
    if (range == nullptr || range->FirstLine <= 0) {
        return -1;
    }
    const int index = range->FirstLine - 1 + k - 1;
    // The limit is the end of the line table, not the slot's last line, so k has to suit the
    // board.
    return index < static_cast<int>(LineCount) ? index : -1;
}

// Drops the first three characters; a text of three or fewer gives an empty name, as substr would
// throw for a start beyond the end. The view points into the given string, which has to outlive
// it.
std::string_view LineTypeName(const std::string& text) {
    return text.size() > 3 ? std::string_view(text).substr(3) : std::string_view();
}

// Gives one port to each text, in order, so the order of the texts is the order of the ports on
// the board. Ports are overwritten without a test for use, unlike the lines.
void SetPortDefaults(ConfigImage& image, const BoardRangeTable& boards, int slot, int boardCode,
                     std::span<const std::string> texts, bool miwFunction) {
    const BoardRange* range = SlotRange(boards, slot);
    if (range == nullptr || range->FirstPort <= 0) {
        return;
    }
    for (std::size_t position = 0; position < texts.size(); ++position) {
        // FirstPort 5 and position 2 give index 6, the seventh port of the image.
        const std::size_t index = static_cast<std::size_t>(range->FirstPort - 1) + position;
        // Indexes only rise, so the first one past the table ends the work; ports already written
        // stay.
        if (index >= PortCount) {
            return;
        }
        PortEntry& port = image.PortTable[index];
        port.PortNumber = static_cast<std::int32_t>(index);
        port.BoardSlot = slot;
        port.BoardType = boardCode;
        port.IndexInBoard = static_cast<std::int32_t>(position);
        port.Assigned = 1;
        SetText(port.Text, texts[position]);
        // For the other boards these four fields keep what they held.
        if (miwFunction) {
            port.Function = 7;
            port.Time = 2;
            port.Fn7Value = 240;
            port.Fn7Mode = 1;
        }
    }
}

using FreeLineTest = bool (*)(const ConfigImage&, int);

// Sets the text of the k-th line of the slot when that line is free; returns the line index or -1.
int SetBoardLineText(ConfigImage& image, const BoardRangeTable& boards, int slot, int k,
                     std::string_view text, FreeLineTest isFree) {
    // The result -1 covers both a missing line and one in use, so a caller that sets more fields
    // on the line can skip them with one test.
    const int index = BoardLineIndex(boards, slot, k);
    if (index < 0 || !isFree(image, index)) {
        return -1;
    }
    SetText(image.LineTable[index].Text, text);
    return index;
}

// Own line numbers of the two lines of the n-th DAV board (n from 1): 3 and 7 for the first board, then
// every odd and every even number from 9 and 10.
int DavFirstLineNumber(int n) {
    // n = 2 gives 9 and n = 3 gives 11. These numbers count from 1, so the caller subtracts 1
    // before storing them in Address.
    return n <= 1 ? 3 : 2 * n + 5;
}

// n = 2 gives 10 and n = 3 gives 12, each one above the board's first number.
int DavSecondLineNumber(int n) {
    return n <= 1 ? 7 : 2 * n + 6;
}

} // namespace

// Writes only the values that differ from zero in an empty entry and leaves all other fields
// alone, so it does not clear a line that has been used; ResetLinesFrom does that.
void SetLineDefaults(ConfigImage& image, bool specialMode) {
    for (std::size_t i = 0; i < LineCount; ++i) {
        image.LineTable[i].Address = static_cast<std::int32_t>(i);
        image.LineNslTable[i].Mode = NoNslMessage;
        image.LineNslTable[i].NakFlag = 1;
        SetFreshSecurityWords(image.LineTable[i], specialMode);
    }
}

void ResetLinesFrom(ConfigImage& image, const OptionBlock& options, const ImageDefaultSettings& settings,
                    int first, int firstPort) {
    const bool keep = KeepsBoardExtras(image);
    // With virtual lines on, the first VirtualLineCount message entries belong to the virtual
    // lines, not to the physical lines at the same index. A partial reset therefore leaves them;
    // only a full one, with both starts at 0, clears them too.
    const bool keepVirtualLines = VirtualLinesOn(image) && !(first == 0 && firstPort == 0);
    for (int i = std::max(first, 0); i < static_cast<int>(LineCount); ++i) {
        LineEntry& line = image.LineTable[i];
        // Has to come before ResetLineEntry, which clears the board type and position this test
        // reads.
        if (keep && IsKeptLine(line)) {
            continue;
        }
        ResetLineEntry(line, i, settings);
        if (!(keepVirtualLines && i < static_cast<int>(VirtualLineCount))) {
            ResetMessageEntries(image, i, Feature0Bit(options));
        }
    }
    for (int i = std::max(firstPort, 0); i < static_cast<int>(PortCount); ++i) {
        PortEntry& port = image.PortTable[i];
        if (!(keep && IsKeptPort(port))) {
            ResetPortEntry(port);
        }
    }
}

// Number of groups of eight lines. The order of the cases matters: virtual lines win over the
// panel variant, that over the panel interface, and the fitted boards count only when none of
// these applies.
int GetLineGroupCount(const ConfigImage& image, const BoardRangeTable& boards) {
    int lines = 0;
    if (VirtualLinesOn(image)) {
        lines = 32;
    } else if (image.SystemTypeWords.PanelVariant == 1) {
        lines = 16;
    } else if (image.SystemFlagsTail.PanelInterface == 3) {
        lines = 73;
    } else if (image.SystemFlagsTail.PanelInterface == 2) {
        lines = 24;
    } else if (image.SystemFlagsTail.PanelInterface == 1) {
        lines = 16;
    } else {
        for (const BoardRange& range : boards) {
            // Empty slots are passed over, so the last slot that has lines decides.
            if (range.LastLine != 0) {
                lines = range.LastLine;
            }
        }
    }
    // Rounds up, so a group that is only partly filled counts: 73 lines give 80 / 8 = 10 groups,
    // 24 give 31 / 8 = 3.
    return (lines + 7) / 8;
}

// Writes one channel or, with AllChannels, all three. A channel value that matches none of the
// constants changes nothing.
void SetSystemMessageDefaults(ConfigImage& image, const OptionBlock& options, int channel) {
    // Delays of the mains, battery and S1 fault events, rows 3 to 5 of EventDelay.
    constexpr std::size_t firstTimedEvent = 3;
    constexpr std::array<std::int32_t, 3> times{60, 15, 5};
    constexpr std::array<std::int32_t, 10> codes{58, 59, 0, 50, 51, 85, 82, 83, 99, 35};
    const bool all = channel == AllChannels;
    for (std::size_t i = 0; i < SysMsgCount; ++i) {
        if (all || channel == NslChannel) {
            SysMsgNsl& nsl = image.SysMsgNslTable[i];
            nsl.Feature0 = Feature0Bit(options);
            std::copy(times.begin(), times.end(), nsl.EventDelay + firstTimedEvent);
            // The codes go to rows 0 to 9 in order, so the position in the list is the row; row 2
            // gets 0.
            std::copy(codes.begin(), codes.end(), nsl.MessageCode);
        }
        if (all || channel == SmsChannel) {
            image.SysMsgSmsTable[i].AllTargets = 0;
            std::copy(times.begin(), times.end(), image.SysMsgSmsTable[i].EventDelay + firstTimedEvent);
        }
        if (all || channel == VoiceChannel) {
            image.SysMsgVoiceTable[i].AllTargets = 0;
            std::copy(times.begin(), times.end(), image.SysMsgVoiceTable[i].EventDelay + firstTimedEvent);
        }
    }
}

// Switches every weekday on for each call. The two-way record is only ever switched on here; with
// the feature bit clear it keeps its value.
void SetRoutineCallDefaults(ConfigImage& image, const OptionBlock& options) {
    for (RoutineNslCall& call : image.RoutineNslTable) {
        call.Feature0 = Feature0Bit(options);
        std::fill(std::begin(call.Weekdays), std::end(call.Weekdays), 1);
    }
    if (Feature0Bit(options) != 0) {
        image.RoutineTwoWayRecord.Feature0 = 1;
    }
}

// Sets Feature0 whatever the option block says, while the other defaults copy the option bit. Run
// after them it overrides their value; run before them it is lost.
void SetEnableFlagDefaults(ConfigImage& image) {
    for (LineNslEntry& entry : image.LineNslTable) {
        entry.Feature0 = 1;
    }
    for (SysMsgNsl& entry : image.SysMsgNslTable) {
        entry.Feature0 = 1;
    }
    for (RoutineNslCall& call : image.RoutineNslTable) {
        call.Feature0 = 1;
        call.Alternating = 0;
    }
    image.RoutineTwoWayRecord.Feature0 = 1;
}

// Overwrites without looking at the old values, so settings already made are lost.
void SetTargetParameterDefaults(ConfigImage& image) {
    SystemSettings& s = image.SystemSettings;
    s.RetryCnt = 1;
    s.DelayStart = 20;
    s.DelayRetry = 20;
    s.DelayEinzel = 10;
    s.DtmfEingabePause = 5;
    s.DtmfWaitOut = 10;
    s.DtmfWaitIn = 10;
    s.ZielWWCnt = 2;
}

// The kind of the first two NSL targets is set only for subtype 3; otherwise TargetKind stays as
// it was. All other values are written to each target.
void SetTargetDefaults(ConfigImage& image, const OptionBlock& options) {
    if (image.SystemTypeWords.ConfigSubType == 3) {
        image.NslTargetTable[0].TargetKind = 3;
        image.NslTargetTable[1].TargetKind = 3;
    }
    for (NslTargetEntry& target : image.NslTargetTable) {
        target.TransferValue1 = 8;
        target.TransferValue2 = 20;
        target.IpTiming1 = 0;
        target.IpTiming2 = 0;
        target.IpTiming3 = 64800;
        target.IpTiming4 = 15;
        target.IpRetryMinutes = 60;
        target.Availability = NslNoAvailability;
        // Depends on the device family alone; DeriveNslTargetFlags later replaces it with a value
        // that also follows the link mode.
        target.LinkOption = options.DeviceFamily == VqxFamily ? 0 : 1;
        for (TrustCentreEntry& entry : target.TrustCentre) {
            entry.TcValue1 = 10;
            entry.TcValue2 = 15;
        }
    }
    for (VoiceTargetEntry& target : image.VoiceTargetTable) {
        target.Byte9 = 0;
        target.Value10 = 0;
        target.Repeat = 30;
        target.NakOption = 1;
    }
}

// Overwrites LinkOption in both directions: it becomes 1 only for link mode 1 on a family other
// than VqxFamily, and 0 in every other case.
void DeriveNslTargetFlags(ConfigImage& image, const OptionBlock& options) {
    const bool linkable = options.DeviceFamily != VqxFamily;
    for (NslTargetEntry& target : image.NslTargetTable) {
        target.LinkOption = linkable && target.LinkMode == 1 ? 1 : 0;
    }
}

// Only the first entry is touched, and types other than 2, 5 and 8 set it back to 0.
void SetVxrDefaultByType(ConfigImage& image, int configType) {
    image.VxrTargetTable[0].Direction = (configType == 2 || configType == 5 || configType == 8) ? 1 : 0;
}

void SetPstnLineDefaults(ConfigImage& image) {
    // The position in the list is the word's index. A list longer than PstnLineParamCount does not
    // compile, a shorter one would end in zeros.
    constexpr std::array<std::int32_t, PstnLineParamCount> words{1350, 2500, 500,  1,   2, 25,  1000, 1, 3,
                                                                 15,   0,    5000, 300, 2, 600, 50,   4};
    std::copy(words.begin(), words.end(), image.PstnLineParams.Word);
}

void AssignLinesToBoard(ConfigImage& image, const BoardRangeTable& boards, int slot) {
    const BoardRange* range = SlotRange(boards, slot);
    if (range == nullptr) {
        return;
    }
    const int last = std::min(range->LastLine, static_cast<int>(LineCount));
    // Line numbers count from 1, so a range of 9 to 16 covers entries 8 to 15. Starting at 1 or
    // above keeps a FirstLine of 0 from giving index -1.
    for (int number = std::max(range->FirstLine, 1); number <= last; ++number) {
        LineEntry& line = image.LineTable[number - 1];
        // Lines that already have a group keep it, so a repeated call does not undo a choice.
        if (line.GroupKey == 0) {
            line.GroupKey = slot;
        }
    }
}

void SetDavPortDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                        int slot) {
    const std::array<std::string, 3> portTexts{texts.PortFault, texts.PortAck, texts.PortRemote};
    SetPortDefaults(image, boards, slot, 3, portTexts, false);
}

void SetMiw1PortDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                         int slot) {
    const std::array<std::string, 1> portTexts{texts.PortAck};
    SetPortDefaults(image, boards, slot, 11, portTexts, true);
}

void SetZajPortDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                        int slot) {
    // Two ports share the remote text, so the endings are what tells them apart.
    const std::array<std::string, 4> portTexts{texts.PortAck + " (R)", texts.PortFault + " (ST)",
                                               texts.PortRemote + " (F)", texts.PortRemote + " (F2)"};
    SetPortDefaults(image, boards, slot, 5, portTexts, false);
}

void SetMiw3PortDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                         int slot) {
    const std::array<std::string, 3> portTexts{texts.PortAck, texts.PortAck, texts.PortAck};
    SetPortDefaults(image, boards, slot, 12, portTexts, true);
}

void SetDavLineDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                        int slot) {
    // Has to come before the count below, which would run past the end of the table for a slot
    // outside it.
    if (SlotRange(boards, slot) == nullptr) {
        return;
    }
    // Counts the DAV boards up to and including this slot. With DAV boards in slots 0 and 2, slot
    // 2 gives n = 2, line numbers 9 and 10 and so Address 8 and 9.
    const auto n =
        static_cast<int>(std::count_if(boards.begin(), boards.begin() + slot + 1,
                                       [](const BoardRange& r) { return r.BoardCode == BoardCodeDav; }));
    const int first = SetBoardLineText(image, boards, slot, 1, LineTypeName(texts.LineType3), IsFreeLine);
    if (first >= 0) {
        image.LineTable[first].Address = DavFirstLineNumber(n) - 1;
    }
    const int second = SetBoardLineText(image, boards, slot, 2, LineTypeName(texts.LineType13), IsFreeLine);
    if (second >= 0) {
        image.LineTable[second].Address = DavSecondLineNumber(n) - 1;
    }
}

void SetZajLineDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                        const ImageDefaultSettings& settings, int slot) {
    const int first = SetBoardLineText(image, boards, slot, 1, LineTypeName(texts.LineType3), IsFreeLine);
    if (first >= 0) { // the page opens here as well: what the user set stays
        LineEntry& line = image.LineTable[first];
        // Zero counts as "not set", so a threshold of 0 is replaced each time the page opens.
        if (line.ZajA == 0) {
            line.ZajA = settings.ZajThresholdA;
        }
        if (line.ZajB == 0) {
            line.ZajB = settings.ZajThresholdR;
        }
    }
    SetBoardLineText(image, boards, slot, 2, LineTypeName(texts.LineType13), IsFreeLine);
}

// Sets texts only; the lines keep their own numbers, unlike on a DAV board.
void SetMiw1LineDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                         int slot) {
    SetBoardLineText(image, boards, slot, 1, LineTypeName(texts.LineType3), IsFreeMiw1Line);
    SetBoardLineText(image, boards, slot, 2, LineTypeName(texts.LineType13), IsFreeMiw1Line);
}

void SetMiw3LineDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                         int slot) {
    // The lines come in groups of three: 1, 4 and 7 get the first text, 2, 5 and 8 the second, and
    // 3, 6 and 9 are left alone.
    for (int group = 0; group < 3; ++group) {
        SetBoardLineText(image, boards, slot, 3 * group + 1, LineTypeName(texts.LineType3), IsFreeMiw3Line);
        SetBoardLineText(image, boards, slot, 3 * group + 2, LineTypeName(texts.LineType13), IsFreeMiw3Line);
    }
}
