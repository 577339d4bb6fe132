/*
 * Prints the NSL, SMS and voice target tables of a report from the target tables in the image.
 * Each Report method runs only with its channel option set and selected_ true, and the captions
 * wait for the first named entry. For an NSL target, NslTargetWay first works out the way text and
 * whether it is an IP path; the main row prints the text, and the option rows use the flag to
 * choose which timing rows appear. extraLabelWidth_ is shared state: ReportNslTargets raises it,
 * AddTargetValueRow reads it, and it goes back to 0 at the end.
 */
#include "report/writer/ReportWriter.h"

#include "common/LanguageTexts.h"
#include "model/FieldText.h"
#include "model/TransmissionPaths.h"

#include <algorithm>

namespace {

constexpr int NslExtraLabelWidth = 10;
constexpr std::int32_t WopanType = 1;
constexpr std::int32_t DualIpSubType = 5;
constexpr std::int32_t CdmSubType = 3;
constexpr std::int32_t SubstituteConfigType = 7;
constexpr std::int32_t EventNumberFeature = 0x40;
// WayDisplayFlag and VoltageDisplayFlag are positions in KindOneFlags, not bit values.
constexpr std::size_t WayDisplayFlag = 0;
constexpr std::size_t VoltageDisplayFlag = 1;
// Equals the sum of the first six NSL column widths (23 + 8 + 5 + 12 + 5 + 5 = 58), so further
// numbers stand under the ID and number columns. Change it together with NslColumnWidths.
constexpr std::size_t NumberRowIndent = 58;
constexpr std::size_t EventCellWidth = 35;
constexpr std::size_t EventCellGap = 12;
constexpr std::size_t FlagCellWidth = 5;
constexpr std::size_t MinutesPerHour = 60;
constexpr std::size_t MinutesPerDay = 1440;

// Indexed by TargetKind, so the order is fixed; position 1 has to stay the entry that WopanType
// stands for.
constexpr std::array<const char*, 5> TargetTypeKeys{"Typ_VDS_STD", "Typ_WOPAN", "Typ_ZUM", "Typ_QJW",
                                                    "Typ_AES"};
constexpr std::array<const char*, 3> EventNumberFormatKeys{"Send_Evt_Nb_NONE", "Send_Evt_Nb_8Bit",
                                                           "Send_Evt_Nb_16Bit"};
constexpr std::array<std::size_t, 8> NslColumnWidths{23, 8, 5, 12, 5, 5, 15, 21};

// Which of a configuration type's two ways reach an NSL target over IP.
struct IpWays {
    bool First;
    bool Second;
};

// Indexed by configuration type 0 to 11. Type 3, for example, reaches the target over IP by its
// first way only, type 7 by both. NslTargetWay indexes it with any type that has paths, so a new
// type with paths needs a row here.
constexpr std::array<IpWays, 12> NslIpWays{{
    {false, true},
    {false, false},
    {false, true},
    {true, false},
    {false, false},
    {false, true},
    {false, false},
    {true, true},
    {false, true},
    {false, false},
    {false, false},
    {false, false},
}};

// The voice way texts ([MainForm]) by configuration type: way choice 0, any other choice.
struct VoiceWayKeys {
    const char* First;
    const char* Other;
};

// Only types 1 and 8 have two different texts; the others repeat one, so the choice makes no
// difference there.
constexpr std::array<VoiceWayKeys, 12> VoiceWays{{
    {"QXTYP_ISDN", "QXTYP_ISDN"},
    {"QXTYP_ISDN", "QXTYP_GSM"},
    {"QXTYP_ISDN", "QXTYP_ISDN"},
    {"QXTYP_GSM", "QXTYP_GSM"},
    {"QXTYP_PSTN", "QXTYP_PSTN"},
    {"QXTYP_PSTN", "QXTYP_PSTN"},
    {"QXTYP_PSTN", "QXTYP_PSTN"},
    {"QXTYP_IPGPRS", "QXTYP_IPGPRS"},
    {"QXTYP_ISDN", "QXTYP_ISDNGPRS"},
    {"QXTYP_IP", "QXTYP_IP"},
    {"QXTYP_GSM", "QXTYP_GSM"},
    {"QXTYP_GSM", "QXTYP_GSM"},
}};

// Voice table columns: [Ziele] caption, the length the caption is cut to, width.
struct VoiceColumn {
    const char* Key;
    std::size_t CaptionLength;
    std::size_t Width;
};

// Position of LabelQuitt in VoiceColumns; it must move with that entry, because ReportVoiceTargets
// drops the column by this index.
constexpr std::size_t AcknowledgeColumn = 4;
// The last three captions are cut shorter than their columns (4 of 5, 5 of 6, 4 of 7), which keeps
// neighbouring headings apart.
constexpr std::array<VoiceColumn, 8> VoiceColumns{{
    {"LabelBez", 25, 25},
    {"LabelWeg", 15, 15},
    {"LabelSMSRufNr", 20, 20},
    {"LabelDtmf", 10, 10},
    {"LabelQuitt", 6, 6},
    {"LabelVersuch", 4, 5},
    {"LabelPause", 5, 6},
    {"LabelRufzeit", 4, 7},
}};

constexpr std::array<const char*, AnnouncementNameCount> AnnouncementKeys{"LabelVoice", "LabelVoiceOpen",
                                                                          "LabelVoiceClose"};

// Turns the table index into the number shown to the reader, counted from 1: index 0 with the name
// "Abc" gives "1:Abc".
std::string Numbered(std::size_t index, std::string_view name) {
    return std::to_string(index + 1) + ":" + std::string(name);
}

} // namespace

// Pairs texts and widths by position and stops at the shorter list, so a text without a width is
// dropped. Callers that leave out a column must leave it out of both lists.
void ReportWriter::AddCellRow(std::span<const std::string> texts, std::span<const std::size_t> widths) {
    std::string row;
    for (std::size_t i = 0; i < texts.size() && i < widths.size(); ++i) {
        row += Cell(texts[i], widths[i]);
    }
    AddPlainLine(std::move(row));
}

void ReportWriter::AddTargetValueRow(std::string_view label, std::string_view value) {
    // The sum is held at 0 or above, since a negative value cast to size_t would become a huge
    // width.
    AddPlainLine(Cell(label, static_cast<std::size_t>(std::max(0, LabelWidth + extraLabelWidth_))) + ":" +
                 std::string(value));
}

// headingWritten is passed through all NslTarget calls, so the block is opened by the first named
// target and closed here only if it was opened.
void ReportWriter::ReportNslTargets() {
    extraLabelWidth_ = NslExtraLabelWidth;
    if (options_.NslChannelOn != 0 && selected_) {
        bool headingWritten = false;
        for (std::size_t index = 0; index < NslTargetCount; ++index) {
            NslTarget(index, headingWritten);
        }
        if (headingWritten) {
            EndBlock();
        }
    }
    // Reset on both paths; otherwise value rows written later through AddTargetValueRow would keep
    // the ten extra columns.
    extraLabelWidth_ = 0;
}

// Turns a target's way choice (0 to 2) into its text and IP flag. A way without a second path
// falls back to the first. With subtype 5 and type 3, choice 1 still means the first way and gives
// its text followed by "2", with the IP flag true.
ReportWriter::NslWay ReportWriter::NslTargetWay(std::int32_t choice) const {
    const std::int32_t type = image_->SystemTypeWords.ConfigType;
    const bool dualIp = image_->SystemTypeWords.ConfigSubType == DualIpSubType;
    const std::optional<ConfigTypePaths> paths = PathsOfConfigType(type);
    // This test must come before NslIpWays is indexed with the type. The false flag returned here
    // also suppresses the IP rows of the target.
    if (!paths || choice < 0 || choice > 2) {
        return {LanguageTexts::Missing, false};
    }
    const IpWays& ip = NslIpWays[static_cast<std::size_t>(type)];
    // With the dual IP subtype, choices 0 and 1 are both variants of the first way and 2 is the
    // second; otherwise 1 is the second.
    const bool second = dualIp ? choice == 2 : choice == 1;
    if (second && paths->Second) {
        return {Text("MainForm", PathKey(*paths->Second)), ip.Second};
    }
    std::string text = Text("MainForm", PathKey(paths->First));
    // Only these two types number the variants of the first way: choice 0 appends "1", choice 1
    // appends "2".
    if (dualIp && (type == 3 || type == 7)) {
        text += std::to_string(choice + 1);
    }
    return {std::move(text), ip.First};
}

void ReportWriter::NslTarget(std::size_t index, bool& headingWritten) {
    const NslTargetEntry& target = image_->NslTargetTable[index];
    const bool named = !TextOf(target.Name).empty();
    // Heading and captions are written late, by the first named target, so a table without names
    // gets neither.
    if (named && !headingWritten) {
        BeginBlock(Text("Report", "ZieleCfg") + " " + Text("Report", "NslCfg"));
        // The type only decides the last caption: types 2 and 5 use LabelRufNr, the others
        // LabelSMSRufNr.
        const std::int32_t type = image_->SystemTypeWords.ConfigType;
        const std::array<std::string, 8> captions{
            Text("Ziele", "LabelBez"),
            Text("Ziele", "LabelWeg"),
            Text("Ziele", "LabelKwod"),
            Text("Ziele", "LabelTyp"),
            Text("Ziele", "LShowVolt"),
            Text("Ziele", "LShowWeg"),
            Text("Ziele", "LabelID"),
            Text("Ziele", type == 2 || type == 5 ? "LabelRufNr" : "LabelSMSRufNr"),
        };
        AddCellRow(captions, NslColumnWidths);
        headingWritten = true;
    }
    const NslWay way = NslTargetWay(target.PathSelect);
    if (named) {
        NslTargetMainRow(index, way);
    }
    // Starts at 1 because pair 0 is already in the main row. One filled half is enough for a row;
    // the other cell is then blank.
    for (std::size_t k = 1; k < CallNumberCount; ++k) {
        const std::string_view id = TextOf(target.Identifier[k]);
        const std::string_view number = TextOf(target.CallNumber[k]);
        if (!id.empty() || !number.empty()) {
            AddPlainLine(std::string(NumberRowIndent, ' ') + Cell(id, 15) + Cell(number, 21));
        }
    }
    NslTargetOptionRows(index, way);
    ReportAddBlankLines(1);
}

// The cells must follow the caption order in NslTarget. The two display flags apply to kind 1
// only; other kinds get empty strings rather than fewer cells, so that the ID and number stay in
// their columns.
void ReportWriter::NslTargetMainRow(std::size_t index, const NslWay& way) {
    const NslTargetEntry& target = image_->NslTargetTable[index];
    const bool wopan = target.TargetKind == WopanType;
    const std::array<std::string, 8> cells{
        Numbered(index, TextOf(target.Name)),
        way.Text,
        ReportYesNo(target.LinkOption),
        KeyText("Report", TargetTypeKeys, target.TargetKind),
        wopan ? ReportYesNo(target.KindOneFlags[VoltageDisplayFlag]) : std::string(),
        wopan ? ReportYesNo(target.KindOneFlags[WayDisplayFlag]) : std::string(),
        std::string(TextOf(target.Identifier[0])),
        std::string(TextOf(target.CallNumber[0])),
    };
    AddCellRow(cells, NslColumnWidths);
}

// Writes the optional rows below a target in a fixed order. Kind, feature bits, configuration type
// and IP way each switch their own group on, and several groups can appear for one target.
void ReportWriter::NslTargetOptionRows(std::size_t index, const NslWay& way) {
    const NslTargetEntry& target = image_->NslTargetTable[index];
    const bool named = !TextOf(target.Name).empty();
    const std::int32_t type = image_->SystemTypeWords.ConfigType;
    const std::int32_t subType = image_->SystemTypeWords.ConfigSubType;
    const std::int32_t kind = target.TargetKind;
    if (named && kind == WopanType) {
        AddPlainLine(Cell(Text("Ziele", "ChBoxWopan16Li"), LabelWidth) + ":" +
                     Cell(ReportYesNo(target.KindOneFlags[KindOneWopan16Lines]), FlagCellWidth));
    }
    // Kind 1 is excluded here, so a target prints either the row above or the event number rows,
    // never both.
    if (named && (options_.FeatureBits & EventNumberFeature) != 0 && kind != WopanType) {
        NslEventNumberRows(target);
    }
    // With subtype 3 the second target gets these rows whatever its substitute field holds; with
    // type 7 a target gets them once the field is non-zero.
    if ((index == 1 && subType == CdmSubType) ||
        (type == SubstituteConfigType && target.SubstituteTarget != 0)) {
        NslSubstituteRows(index);
    }
    // Kept in a variable because the same condition governs two groups, with the route and trust
    // centre rows printed between them.
    const bool ipRows = way.IpPath && named && (kind == 3 || main_.GofDeviceType);
    if (ipRows) {
        AddTargetValueRow(Text("Ziele", "LabelPollfre"), std::to_string(target.TransferValue1));
        AddTargetValueRow(Text("Ziele", "LabelToleranz"), std::to_string(target.TransferValue2));
    }
    // A target that stands in for another by this test prints no route rows.
    const bool substitute =
        (type == SubstituteConfigType || subType == CdmSubType) && target.SubstituteTarget > 0;
    if (way.IpPath && named && !substitute) {
        // Integer division drops the remainder: 150 prints as 2.
        AddTargetValueRow(Text("Ziele", "LabelRouteTime"), std::to_string(target.IpTiming1 / 60));
        AddTargetValueRow(Text("Ziele", "LabelRouteInt"), std::to_string(target.IpTiming2));
    }
    // Independent of the IP way. An entry with an empty TcId is skipped together with both its
    // values.
    if (kind == 3 || kind == 4) {
        for (const TrustCentreEntry& entry : target.TrustCentre) {
            if (!TextOf(entry.TcId).empty()) {
                AddTargetValueRow(Text("Ziele", "LAutoSRufNr"), TextOf(entry.TcId));
                AddTargetValueRow(Text("Ziele", "LAutoSTryTime"), std::to_string(entry.TcValue1));
                AddTargetValueRow(Text("Ziele", "LAutoSTryDelay"), std::to_string(entry.TcValue2));
            }
        }
    }
    if (ipRows) {
        AddTargetValueRow(Text("Ziele", "LabelIntervall"), std::to_string(target.TimingMinutes));
        AddTargetValueRow(Text("Ziele", "LabelCntStoer"), std::to_string(target.TimingByte1));
        AddTargetValueRow(Text("Ziele", "LabelDelay"), std::to_string(target.TimingByte2));
        AddTargetValueRow(Text("Ziele", "LabelIntBeiStoe"), std::to_string(target.TimingValue));
    }
}

// Prints four settings as two rows of two. The left cell takes 35 columns and the gap 12, so both
// right-hand settings begin at column offset 47.
void ReportWriter::NslEventNumberRows(const NslTargetEntry& target) {
    const auto flag = [this](const char* key, std::int32_t value) {
        return Cell(Text("Ziele", key), LabelWidth) + ":" + ReportYesNo(value);
    };
    const std::string gap(EventCellGap, ' ');
    AddPlainLine(Cell(KeyText("Ziele", EventNumberFormatKeys, target.TwoBitCode), EventCellWidth) + gap +
                 flag("ChBoxPortInv", target.FlagC));
    AddPlainLine(Cell(flag("ChBoxBlockSts", target.FlagB), EventCellWidth) + gap +
                 Cell(flag("ChBoxWayChange", target.FlagD), EventCellWidth));
}

// The timer is held in minutes and shown as "days,hours"; leftover minutes are dropped. 1620 gives
// 1 day with 180 minutes left, so "1,3".
void ReportWriter::NslSubstituteRows(std::size_t index) {
    const NslTargetEntry& target = image_->NslTargetTable[index];
    // Signed 64-bit arithmetic, with the size_t constants cast too, keeps a negative timer from
    // turning into a huge unsigned number.
    const std::int64_t timer = target.IpTiming3;
    const std::int64_t days = timer / static_cast<std::int64_t>(MinutesPerDay);
    const std::int64_t hours =
        (timer - days * static_cast<std::int64_t>(MinutesPerDay)) / static_cast<std::int64_t>(MinutesPerHour);
    AddTargetValueRow(Text("Report", "LabelRedundanz"), NslSubstituteNumber(index));
    AddTargetValueRow(Text("Ziele", "CDM_Verzögerung"), std::to_string(target.IpTiming4));
    AddTargetValueRow(Text("Ziele", "CDM_VbTimer"), std::to_string(days) + "," + std::to_string(hours));
}

// The substitute field k counts the other named targets; empty when none is the k-th.
std::string ReportWriter::NslSubstituteNumber(std::size_t index) const {
    // With targets 1, 2 and 4 named, the value 2 in target 2 gives "4": target 1 counts as first,
    // target 2 itself is passed over, target 4 is second. The value 0 never matches, since
    // counting starts at 1.
    const std::int32_t wanted = image_->NslTargetTable[index].SubstituteTarget;
    std::int32_t count = 0;
    for (std::size_t other = 0; other < NslTargetCount; ++other) {
        if (other == index || TextOf(image_->NslTargetTable[other].Name).empty()) {
            continue;
        }
        if (++count == wanted) {
            return std::to_string(other + 1);
        }
    }
    return {};
}

void ReportWriter::ReportSmsTargets() {
    if (options_.SmsChannelOn == 0 || !selected_) {
        return;
    }
    // Unlike the NSL block, this one is opened before any name is seen, so the heading appears
    // even when no target is named.
    BeginBlock(Text("Report", "ZieleCfg") + " " + Text("Report", "SmsCfg"));
    const std::array<std::size_t, 3> widths{25, 15, 20};
    bool headerWritten = false;
    for (std::size_t index = 0; index < SmsTargetCount; ++index) {
        const SmsTargetEntry& target = image_->SmsTargetTable[index];
        if (TextOf(target.Name).empty()) {
            continue;
        }
        if (!headerWritten) {
            const std::array<std::string, 3> captions{Text("Ziele", "LabelBez"), Text("Ziele", "LabelServer"),
                                                      Text("Ziele", "LabelSMSRufNr")};
            AddCellRow(captions, widths);
            headerWritten = true;
        }
        const std::array<std::string, 3> cells{Numbered(index, TextOf(target.Name)),
                                               Lookup(reportServerNames_, target.Option),
                                               std::string(TextOf(target.Number))};
        AddCellRow(cells, widths);
    }
    // Belongs to the device rather than to a target, so it is printed even when the table is
    // empty.
    const std::string_view deviceText = TextOf(image_->SystemWordsB.SmsDeviceText);
    if (!deviceText.empty()) {
        ReportAddLine(Text("Ziele", "LabelDeviceText"), deviceText, 1);
    }
    EndBlock();
}

std::string ReportWriter::VoiceWayText(std::int32_t choice) const {
    const std::int32_t type = image_->SystemTypeWords.ConfigType;
    // The sign is tested before the cast, as a negative type would otherwise become a large index.
    if (type < 0 || static_cast<std::size_t>(type) >= VoiceWays.size()) {
        return LanguageTexts::Missing;
    }
    const VoiceWayKeys& keys = VoiceWays[static_cast<std::size_t>(type)];
    return Text("MainForm", choice == 0 ? keys.First : keys.Other);
}

// Builds the column list once, then fits each row to it. As with SMS, the heading is printed even
// if no target is named.
void ReportWriter::ReportVoiceTargets() {
    if (options_.VoiceChannelOn == 0 || !selected_) {
        return;
    }
    BeginBlock(Text("Report", "ZieleCfg") + " " + Text("Report", "VoiceCfg"));
    const bool acknowledge = options_.NakPort != 0;
    std::vector<std::size_t> widths;
    std::vector<std::string> captions;
    for (std::size_t column = 0; column < VoiceColumns.size(); ++column) {
        // Width and caption are skipped together when NakPort is 0; the rows below leave out the
        // matching cell under the same condition.
        if (column != AcknowledgeColumn || acknowledge) {
            widths.push_back(VoiceColumns[column].Width);
            captions.push_back(
                Text("Ziele", VoiceColumns[column].Key).substr(0, VoiceColumns[column].CaptionLength));
        }
    }
    bool headerWritten = false;
    for (std::size_t index = 0; index < VoiceTargetCount; ++index) {
        const VoiceTargetEntry& target = image_->VoiceTargetTable[index];
        if (TextOf(target.Name).empty()) {
            continue;
        }
        if (!headerWritten) {
            AddCellRow(captions, widths);
            headerWritten = true;
        }
        // The cells have to be added in VoiceColumns order, because AddCellRow matches them to
        // widths by position only.
        std::vector<std::string> cells{Numbered(index, TextOf(target.Name)), VoiceWayText(target.ViaGsm),
                                       std::string(TextOf(target.Number1)),
                                       std::string(TextOf(target.Number2))};
        if (acknowledge) {
            cells.push_back(ReportYesNo(target.NakOption));
        }
        cells.push_back(std::to_string(target.Byte9));
        cells.push_back(std::to_string(target.Value10));
        cells.push_back(std::to_string(target.Repeat));
        AddCellRow(cells, widths);
    }
    // The table appears for any non-zero option value, the announcement names only for exactly 1.
    if (options_.VoiceChannelOn == 1) {
        for (std::size_t k = 0; k < AnnouncementNameCount; ++k) {
            const std::string_view name = TextOf(image_->AnnouncementNames[k]);
            if (!name.empty()) {
                ReportAddLine(Text("Ziele", AnnouncementKeys[k]), name, 1);
            }
        }
    }
    EndBlock();
}
