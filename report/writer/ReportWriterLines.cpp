/*
 * Writes the line sections of the report: the general line table, the NSL table, the line
 * functions, and the SMS and voice messages. Each section walks the line records in image_, turns
 * them into fixed-width rows and adds them to lines_. The labels and code texts are looked up once
 * by ReadLineLabels and kept in members. ReportLineNsl is the one method here that calls it, so it
 * has to run before the function, SMS and voice sections, which read lineLabels_ and
 * triggerTexts_. The general and NSL tables share lineInsertAt_, which each sets right after its
 * own header so that PlaceLineRows can put some rows ahead of others.
 */
#include "report/writer/ReportWriter.h"

#include "common/Conversions.h"
#include "common/LanguageTexts.h"
#include "model/FieldText.h"

#include <algorithm>

namespace {

constexpr const char* LineSection = "Linie";
// A record with this Mode has no NSL message. It does not make a line count as used, and the NSL
// table skips it unless a GofDeviceType record has a Value other than 0.
constexpr std::int32_t NoNslMessage = 255;
// Five dashes stored as an announcement count the same as an empty one, both when testing whether
// a line is used and when listing voice messages.
constexpr std::string_view NoAnnouncement = "-----";
constexpr std::size_t AddressWidth = 7;
constexpr std::size_t MessageTypeNameWidth = 30;
constexpr std::size_t OptionWidth = 10;
// Blanks as wide as the address column. Headers and the extra rows under a line start with it, so
// their text begins where the cells after the address begin.
const std::string Lead(AddressWidth, ' ');
const std::string NoBoardFunction = "---------";

// Line labels by index; the blocks name the ones they use.
constexpr std::array<const char*, 23> LineLabelKeys{
    "LabelLinien",  "RepLabelSoFkt",  "RepLabelAbSchaltb", "LabelBez",        "LabelTyp",
    "LabelCode",    "LabelEinZiel",   "LabelZiele",        "LabelSMSText",    "LabelAnsage",
    "LabelDTMF",    "RepLabelVirtLi", "LabelAusl",         "LabelOnlyOne",    "RepLLiVerz",
    "LabelNak",     "LabelAlertInd",  "RepLabelSoFkt",     "RepLabelBereich", "RepLabelScharf",
    "LabelNegiert", "LabelLiNr",      "RepLabelSirene"};
// Each value is an index into LineLabelKeys and so into lineLabels_, which is filled in the same
// order. A key inserted in the middle shifts all labels behind it, so the values here must move
// with it. Indexes 6, 10 and 17 have no name because no block uses them.
enum LineLabel : std::size_t {
    Heading = 0,
    Function = 1,
    Switchable = 2,
    Name = 3,
    Type = 4,
    Code = 5,
    Targets = 7,
    SmsText = 8,
    Announcement = 9,
    VirtualLine = 11,
    Trigger = 12,
    OnlyOne = 13,
    Delay = 14,
    Nak = 15,
    AlertIndication = 16,
    Area = 18,
    Armed = 19,
    Negated = 20,
    LineNumber = 21,
    Siren = 22,
};

// Indexed by the Mode of an SMS or voice record: 0 gives "TxtKeine", 3 gives "TxtBeide".
constexpr std::array<const char*, 4> TriggerKeys{"TxtKeine", "TxtAusl", "TxtRuhe", "TxtBeide"};
// Indexed by the Mode of a line record. This set and ResistorKeys must have the same length,
// because ReadLineLabels picks one of them in a conditional expression and fills the same
// resistorTexts_ from it.
constexpr std::array<const char*, 6> PravoResistorKeys{
    "TxtKurzschluß", "Txt40%Arbeit/RuheStrom", "Txt100%ArbeitsStrom", "Txt100%RuheStrom", " ", " "};
constexpr std::array<const char*, 6> ResistorKeys{"TxtKurzschluß", "Label10K", " ", " ", " ", "TextSabo"};
constexpr std::array<const char*, 7> MiwBoardFunctionKeys{
    "MIW_Fkt_NONE", "MIW_Fkt1", "MIW_Fkt2", "MIW_Fkt3", "MIW_BMA", "MIW_DiodenMelder", "MIW_FrequenzMelder"};
constexpr std::array<const char*, 4> ZajBoardFunctionKeys{"MIW_Fkt_NONE", "TxtBMA", "MIW_DiodenMelder",
                                                          "MIW_FrequenzMelder"};
// Indexed by the Kind of a line record. Index 0 stands for a line without a special function;
// ReportLineFunctions lists 1 to 10, and 10 is the last index here.
constexpr std::array<const char*, 11> LineFunctionKeys{
    "TxtStandard",   "TxtFreiFern", "TxtScharf",   "TxtSchaltP", "TxtBlockS", "TxtUeberf",
    "TxtVerschluss", "TxtSabo",     "TxtSaboRück", "TxtGV",      "TxtWartung"};

constexpr int ZajBoard = 5;
constexpr int Miw1Board = 11;
constexpr int Miw3Board = 12;

// Terminating resistor texts of ZAJ lines by kind.
struct ResistorKind {
    std::int32_t Kind;
    const char* Key;
};
// The stored kinds are not consecutive, so GeneralLineRows searches by value instead of indexing:
// 16 gives "WiderStandWert3", while 1 is not found and prints LanguageTexts::Missing.
constexpr std::array<ResistorKind, 3> TerminatingResistorKeys{
    {{16, "WiderStandWert3"}, {0, "WiderStandWert1"}, {3, "WiderStandWert2"}}};

// Board type of a port reference's slot to the number of its navigation-tree node.
constexpr std::array<std::size_t, 14> BoardNodes{24, 25, 26, 27, 28, 39, 37, 24, 29, 24, 24, 30, 31, 24};

// Message types of the line NSL table: code and name of one list entry.
struct MessageType {
    std::string Code;
    std::string Name;
};

// Both arrays share N, so a key list whose length differs from its target member does not compile.
template <std::size_t N>
void ReadList(std::array<std::string, N>& to, const std::array<const char*, N>& keys,
              const std::function<std::string(const char*)>& text) {
    for (std::size_t i = 0; i < N; ++i) {
        to[i] = text(keys[i]);
    }
}

// Counts the lines, from index 0, that the panel interface covers. Other interface values give
// LineCount, so no line then lies beyond the range.
std::size_t PanelLineCount(std::int32_t panelInterface) {
    switch (panelInterface) {
    case 1:
        return 8;
    case 2:
        return 16;
    case 3:
        return 64;
    default:
        return LineCount;
    }
}

} // namespace

// Column widths of one line-function group, worked out from the lengths of its labels.
struct ReportWriter::LineFunctionColumns {
    std::size_t Function = 0;
    std::size_t Port = 0;
    std::size_t Time = 0;
    std::size_t Release = 0;
    std::size_t Areas = 0;
    std::size_t SummaryPort = 0;
    std::size_t Camera = 0;
    std::size_t Sabotage = 0;
};

// Lists the numbers of the areas whose flag is exactly 1, each followed by a slash: flags 0 and 3
// give "0/3/". With no flag set the result is empty.
std::string ReportWriter::AreaList(const std::int32_t (&flags)[AreaCount]) {
    std::string text;
    for (std::size_t k = 0; k < AreaCount; ++k) {
        if (flags[k] == 1) {
            text += std::to_string(k) + "/";
        }
    }
    return text;
}

// The resistor texts depend on main_.PravoMode at the time of the call, so a change of mode takes
// effect only after the texts are read again. The line-function names are not read here but in
// ReportLineFunctions.
void ReportWriter::ReadLineLabels() {
    const auto text = [this](const char* key) { return Text(LineSection, key); };
    ReadList(lineLabels_, LineLabelKeys, text);
    ReadList(triggerTexts_, TriggerKeys, text);
    ReadList(resistorTexts_, main_.PravoMode ? PravoResistorKeys : ResistorKeys, text);
    ReadList(miwBoardFunctions_, MiwBoardFunctionKeys, text);
    ReadList(zajBoardFunctions_, ZajBoardFunctionKeys, text);
}

// A line counts as used if it has an NSL message, an SMS text, a special function or a real
// announcement. One of these is enough. A name alone is not, so a line that has only been named
// stays out of the general table.
bool ReportWriter::LineInUse(std::size_t line) const {
    const std::string_view announcement = TextOf(image_->LineVoiceTable[line].Announcement);
    return image_->LineNslTable[line].Mode != NoNslMessage ||
           !TextOf(image_->LineSmsTable[line].Text).empty() || image_->LineTable[line].Kind != 0 ||
           (!announcement.empty() && announcement != NoAnnouncement);
}

bool ReportWriter::BeyondPanelRange(std::size_t line) const {
    return image_->SystemSettings.Ubertragung == 0 &&
           line >= PanelLineCount(image_->SystemFlagsTail.PanelInterface);
}

std::string ReportWriter::LineAddressColumn(std::size_t line) const {
    return Cell(ReportLineAddress(static_cast<int>(line), 0) + ":", AddressWidth);
}

void ReportWriter::PlaceLineRows(std::size_t line, std::vector<std::string> rows) {
    if (BeyondPanelRange(line)) {
        const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(lineInsertAt_);
        lines_.insert(at, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        // The strings have been moved out, but the vector still holds its elements, so its size is
        // still the number of rows inserted. The position is kept as an index because inserting
        // can invalidate iterators into lines_.
        lineInsertAt_ += rows.size();
    } else {
        lines_.insert(lines_.end(), std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
    }
}

void ReportWriter::ReportLineNsl() {
    ReadLineLabels();
    // The table call must stay the first operand: it writes the table also in AlarmBoxMode, where
    // only the block around it is left out. EndBlock runs exactly when the table opened a block.
    if (ReportGeneralLineTable() && !main_.AlarmBoxMode) {
        EndBlock();
    }
    if (options_.NslChannelOn != 0 && selected_ && !main_.AlarmBoxMode) {
        ReportLineNslTable();
    }
}

// Returns whether a header was written and leaves the block open for the caller to close. The
// header waits for the first used line, so a device without used lines gets no empty heading. If
// selected_ is false the loop never starts and the result is false.
bool ReportWriter::ReportGeneralLineTable() {
    bool headerWritten = false;
    for (std::size_t line = 0; selected_ && line < LineCount; ++line) {
        if (!LineInUse(line)) {
            continue;
        }
        if (!headerWritten) {
            if (!main_.AlarmBoxMode) {
                BeginBlock(lineLabels_[Heading] + " " + Text("Report", "Allgemeines"));
            }
            std::string header = Lead + Cell(lineLabels_[Function], 14) + Cell(lineLabels_[Negated], 5) +
                                 Cell(lineLabels_[Switchable], 5) + Cell(lineLabels_[Armed], 5) +
                                 Cell(lineLabels_[Siren], 5) + Cell(lineLabels_[Name], 30);
            if (image_->SystemSettings.MeldgartLock != 0) {
                header += Cell(lineLabels_[VirtualLine], 12);
            }
            if (options_.LineNumbering != 0) {
                header += Cell(lineLabels_[LineNumber], 7);
            }
            if (options_.LineDelays != 0) {
                header += Cell(lineLabels_[Delay], 6);
            }
            if (options_.GroupOption != 0) {
                header += Cell(lineLabels_[Area], 5);
            }
            AddPlainLine(std::move(header));
            // Taken after the header has been added. An earlier position would put the rows of
            // lines beyond the panel range above the column labels.
            lineInsertAt_ = lines_.size();
            headerWritten = true;
        }
        PlaceLineRows(line, GeneralLineRows(line));
    }
    return headerWritten;
}

// The line record's words: FlagA switchable, FlagB negated, FlagC armed, FlagD siren, Mode resistor type,
// GroupKey area, Address line number, Reference virtual line, Value16 delay, LineSelect board function;
// ZAJ: ZajA alarm threshold, ZajMode terminating resistor, ZajFlag3 option 1 off, ZajFlag2 pulse, ZajFlag1
// polarity; MIW: MiwOff line check, MiwAlt pulse.
std::vector<std::string> ReportWriter::GeneralLineRows(std::size_t index) const {
    // The first row returned is the line itself; any further rows hold settings of its board.
    // PlaceLineRows takes them as one group, so the board rows stay directly below their line.
    const LineEntry& line = image_->LineTable[index];
    std::string row = LineAddressColumn(index) + LineFunctionColumn(line) + Cell(ReportYesNo(line.FlagB), 5) +
                      Cell(ReportYesNo(line.FlagA), 5) + Cell(ReportYesNo(line.FlagC), 5) +
                      Cell(ReportYesNo(line.FlagD), 5) + Cell(TextOf(line.Text), 30);
    // The optional cells repeat the conditions and the order of the header in
    // ReportGeneralLineTable. A column added or moved in one place must be changed in the other
    // too.
    if (image_->SystemSettings.MeldgartLock != 0) {
        row += Cell(std::to_string(line.Reference), 12);
    }
    if (options_.LineNumbering != 0) {
        // Printed one higher than stored, so 0 appears as 1. Widening to 64 bits first keeps the
        // addition from overflowing at the largest 32-bit value.
        row += Cell(std::to_string(static_cast<std::int64_t>(line.Address) + 1), 7);
    }
    if (options_.LineDelays != 0) {
        row += Cell(std::to_string(line.Value16), 6);
    }
    if (options_.GroupOption != 0) {
        row += Cell(std::to_string(line.GroupKey), 12);
    }
    std::vector<std::string> rows{std::move(row)};
    // Board settings are printed once per board, below the line at position 0. Lines at other
    // positions return just their own row.
    if (line.IndexInBoard != 0) {
        return rows;
    }
    if (line.BoardType == Miw1Board || line.BoardType == Miw3Board) {
        rows.push_back(Lead + Cell(Text(LineSection, "ChLtgCheck") + ": " + ReportYesNo(line.MiwOff), 24) +
                       "   " + Cell(Text(LineSection, "ChBoxPulse") + ": " + ReportYesNo(line.MiwAlt), 24));
    } else if (line.BoardType == ZajBoard) {
        const auto kind =
            std::find_if(TerminatingResistorKeys.begin(), TerminatingResistorKeys.end(),
                         [&line](const ResistorKind& entry) { return entry.Kind == line.ZajMode; });
        const std::string resistor =
            kind != TerminatingResistorKeys.end() ? Text("LinieBMAPara", kind->Key) : LanguageTexts::Missing;
        rows.push_back(Lead + Text("LinieBMAPara", "LabelAbWiderstand") + ": " + resistor);
        rows.push_back(Lead + Text("LinieZAJMessPara", "LabelAlarmSpg") + ": " + std::to_string(line.ZajA) +
                       "   ");
        rows.push_back(Lead + Text("LinieBMAPara", "ChBoxPuls") + ": " + ReportYesNo(line.ZajFlag2) + "   " +
                       Text("LinieBMAPara", "ChBoxPol") + ": " + ReportYesNo(line.ZajFlag1));
        // The stored flag is inverted for printing: 0 is passed on as 1, and any other value as 0.
        rows.push_back(Lead + Text("LinieBMAPara", "ChBoxOption1") + ": " +
                       ReportYesNo(line.ZajFlag3 == 0 ? 1 : 0) + "   ");
    }
    return rows;
}

// Which field supplies the text depends on the device and the board: MIW and ZAJ boards use
// LineSelect with their own lists, the others use Mode with the resistor texts. PravoMode is
// tested first and ignores the board lists altogether.
std::string ReportWriter::LineFunctionColumn(const LineEntry& line) const {
    const std::int32_t type = line.BoardType;
    const std::int32_t position = line.IndexInBoard;
    if (main_.PravoMode) {
        // On these board types Mode is an index into the resistor texts. On the others it is a
        // yes/no value, printed behind the fixed 10K label.
        if (type == 1 || type == 4 || type == 8) {
            return Cell(Lookup(resistorTexts_, line.Mode), 14);
        }
        return Cell(Text(LineSection, "Label10K") + " / " + ReportYesNo(line.Mode), 18);
    }
    switch (type) {
    case Miw1Board:
        return Cell(position == 0 ? Lookup(miwBoardFunctions_, line.LineSelect) : NoBoardFunction, 14);
    case Miw3Board:
        // This board carries a function at positions 0, 3 and 6, whereas Miw1Board has one at
        // position 0 only. Position 4, for example, prints dashes.
        if (position == 0 || position == 3 || position == 6) {
            return Cell(Lookup(miwBoardFunctions_, line.LineSelect), 12);
        }
        return Cell(NoBoardFunction, 14);
    case ZajBoard:
        return Cell(position == 0 ? Lookup(zajBoardFunctions_, line.LineSelect) : NoBoardFunction, 14);
    default:
        return Cell(Lookup(resistorTexts_, line.Mode), 14);
    }
}

// The NSL record's words: Mode VdS code, Value GOF number, FlagB one target, FlagC alert indication.
void ReportWriter::ReportLineNslTable() {
    // The kinds of target in use decide which list names the message types. Named targets of kind
    // 1 alone select WopanTypeList, a mix selects VdsWopanTypeList, and other kinds alone or no
    // named target at all select VdsTypeList. Targets without a name do not count.
    bool wopan = false;
    bool other = false;
    for (const NslTargetEntry& target : image_->NslTargetTable) {
        if (!TextOf(target.Name).empty()) {
            (target.TargetKind == 1 ? wopan : other) = true;
        }
    }
    const auto& list = wopan ? (other ? main_.VdsWopanTypeList : main_.WopanTypeList) : main_.VdsTypeList;
    // Keeps the size and order of the list, leaving missing entries empty instead of dropping
    // them, because the row loop below also picks an entry by its position.
    std::vector<MessageType> types(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (list[k] != LanguageTexts::Missing) {
            // Splits an entry at fixed places: "34 Allgemein" gives code "34" and name
            // "Allgemein". The length check gives short entries an empty name; without it,
            // substr(3) would throw on an entry of fewer than three characters.
            types[k] = {list[k].substr(0, 2), list[k].size() > 3 ? list[k].substr(3) : std::string()};
        }
    }

    bool headerWritten = false;
    for (std::size_t index = 0; index < LineCount; ++index) {
        const LineNslEntry& nsl = image_->LineNslTable[index];
        // On a GofDeviceType the Value alone is enough to list the line, even if Mode says that
        // there is no message.
        if (nsl.Mode == NoNslMessage && !(main_.GofDeviceType && nsl.Value != 0)) {
            continue;
        }
        if (!headerWritten) {
            BeginBlock(lineLabels_[Heading] + " " + Text("Report", "NslCfg"));
            std::string header =
                Lead + Cell(lineLabels_[Type], MessageTypeNameWidth) + Cell(lineLabels_[Code], 10);
            if (options_.NakPort != 0) {
                header += Cell(lineLabels_[Nak], OptionWidth);
            }
            if (main_.PravoMode) {
                header += Cell(lineLabels_[AlertIndication], OptionWidth);
            }
            if (options_.ExternalLed != 0) {
                header += Cell(lineLabels_[AlertIndication], OptionWidth);
            }
            header += Cell(lineLabels_[OnlyOne], OptionWidth) + lineLabels_[Targets];
            AddPlainLine(std::move(header));
            // Replaces the position left by the general table. With the old value, the rows of
            // lines beyond the panel range would land in that earlier table.
            lineInsertAt_ = lines_.size();
            headerWritten = true;
        }
        // A GofDeviceType is shown by its decimal Value, other devices by Mode as hexadecimal
        // text, which is the form compared with the codes cut from the list.
        const std::string code = main_.GofDeviceType ? std::to_string(nsl.Value)
                                                     : HexByteToText(static_cast<std::uint32_t>(nsl.Mode));
        std::string row = LineAddressColumn(index);
        for (std::size_t k = 0; k < types.size(); ++k) {
            // On a GofDeviceType, list entry 1 supplies the name for any code other than "0",
            // whether or not its own code is equal.
            if (types[k].Code == code || (main_.GofDeviceType && code != "0" && k == 1)) {
                row += Cell(types[k].Name, MessageTypeNameWidth) + Cell(code, 10);
            }
        }
        if (options_.NakPort != 0) {
            row += Cell(ReportYesNo(nsl.NakFlag), OptionWidth);
        }
        // FlagC feeds two separate columns with the same label: yes/no in PravoMode and the plain
        // number with ExternalLed. If both are on, both cells are printed, as in the header.
        if (main_.PravoMode) {
            row += Cell(ReportYesNo(nsl.FlagC), OptionWidth);
        }
        if (options_.ExternalLed != 0) {
            row += Cell(std::to_string(nsl.FlagC), OptionWidth);
        }
        row += Cell(ReportYesNo(nsl.FlagB), OptionWidth) + TargetList(nsl.Target);
        PlaceLineRows(index, {std::move(row)});
    }
    if (headerWritten) {
        EndBlock();
    }
}

// Walks the lines in index order and starts a new header whenever the function differs from that
// of the line before. The lines are not sorted by function: functions 2, 2, 0, 2 give two groups
// for function 2, since the 0 between them ends the first. Without any special function no block
// is opened.
void ReportWriter::ReportLineFunctions() {
    const auto text = [this](const char* key) { return Text(LineSection, key); };
    ReadList(lineFunctionNames_, LineFunctionKeys, text);
    const std::span<const LineEntry> lines(image_->LineTable);
    const bool anyFunction =
        std::any_of(lines.begin(), lines.end(), [](const LineEntry& line) { return line.Kind != 0; });
    if (options_.NslChannelOn == 0 || !selected_ || main_.AlarmBoxMode || !anyFunction) {
        return;
    }
    BeginBlock(lineLabels_[Heading] + " " + Text("Report", "LiFktCfg"));
    std::int32_t previous = 0;
    bool headerWritten = false;
    LineFunctionColumns columns;
    for (std::size_t index = 0; index < LineCount; ++index) {
        const std::int32_t function = lines[index].Kind;
        if (function != previous) {
            ReportAddBlankLines(1);
            headerWritten = false;
        }
        previous = function;
        // Also protects ReportLineFunctionRows, which uses the function as an index into the names
        // without checking it.
        if (function < 1 || function > 10) {
            continue;
        }
        if (!headerWritten) {
            columns = LineFunctionWidths(function);
            AddPlainLine(LineFunctionHeader(function, columns));
            headerWritten = true;
        }
        ReportLineFunctionRows(index, columns);
    }
    EndBlock();
}

// Widths follow the length of the labels in the current language plus room for the values: a port
// label of 4 characters gives a port column of 19.
ReportWriter::LineFunctionColumns ReportWriter::LineFunctionWidths(std::int32_t function) const {
    const auto length = [this](const char* key) { return Text(LineSection, key).size(); };
    // Functions 6 and 8 to 10 get a wider name column; their rows hold nothing but the address and
    // the name.
    const bool wideFunction = function == 6 || function >= 8;
    LineFunctionColumns widths;
    widths.Function = length("LabelLiFkt") + (wideFunction ? 15 : 12);
    widths.Port = length("LabelPort") + 15;
    // Functions 1 to 3 use the label for seconds, the others the one for minutes.
    // LineFunctionHeader makes the same choice and has to change along with this.
    widths.Time = (function <= 3 ? length("LabelTimeSek") : length("LabelTimeMin")) + 1;
    widths.Release = length("LabelFreigZeit") + 1;
    widths.Areas = length("LabelUBereich") + 25;
    widths.SummaryPort = Text("Report", "TxtSumPortFrei").size() + 2;
    widths.Camera = length("ChBoxDisKamera") + 1;
    widths.Sabotage = length("LabelSaboRueck");
    return widths;
}

// The labels after the function name differ per function and must stay in the order in which
// ReportLineFunctionRows adds its cells. Functions 6 and 8 to 10 get the name column alone, and 7
// has no port or time.
std::string ReportWriter::LineFunctionHeader(std::int32_t function, const LineFunctionColumns& widths) const {
    const auto label = [this](const char* key, std::size_t width) {
        return Cell(Text(LineSection, key), width);
    };
    std::string header = Lead + label("LabelLiFkt", widths.Function);
    if (function >= 1 && function <= 5) {
        header += label("LabelPort", widths.Port) +
                  label(function <= 3 ? "LabelTimeSek" : "LabelTimeMin", widths.Time);
    }
    switch (function) {
    case 1:
        header += label("LabelFreigZeit", widths.Release);
        break;
    case 2:
        header += label("LabelUBereich", widths.Areas);
        break;
    case 4:
        header +=
            Cell(Text("Report", "TxtSumPortFrei"), widths.SummaryPort) + label("LabelUBereich", widths.Areas);
        break;
    case 5:
        header += label("ChBoxDisKamera", widths.Camera);
        break;
    case 7:
        header += label("LabelSaboRueck", widths.Sabotage);
        break;
    default:
        break;
    }
    return header;
}

// Builds the text for one output. The prefix brings the opening bracket and the closing one is
// added here: prefix "Q: (", slot 2 and port 0 give "Q: (2) ", the node name and "/Port1". An
// output that is off, or whose slot is outside the board table, gives "---" before the table is
// read.
std::string ReportWriter::PortReference(const OutputGroup& group, std::string_view prefix) const {
    if (group.On == 0 || group.Slot < 0 || group.Slot >= static_cast<std::int32_t>(BoardSlotCount)) {
        return "---";
    }
    // The board type selects a tree node through BoardNodes, so type 5 takes the name of node 39.
    // Types outside 0 to 13 print LanguageTexts::Missing.
    const std::int32_t type = image_->BoardSlotTable[group.Slot].BoardType;
    const std::string node = type >= 0 && type < static_cast<std::int32_t>(BoardNodes.size())
                                 ? main_.TreeNodeNames[BoardNodes[static_cast<std::size_t>(type)]]
                                 : std::string(LanguageTexts::Missing);
    return std::string(prefix) + std::to_string(group.Slot) + ") " + node + "/Port" +
           std::to_string(static_cast<std::int64_t>(group.Port) + 1);
}

// Expects a line whose function is 1 to 10. The first output goes into the main row; further
// outputs are collected and written below it, so one line can take up to three rows.
void ReportWriter::ReportLineFunctionRows(std::size_t index, const LineFunctionColumns& widths) {
    const LineEntry& line = image_->LineTable[index];
    const std::int32_t function = line.Kind;
    // Function 4 has a different name for the line at position 15 of a board of type 2.
    const bool specialName = function == 4 && line.BoardType == 2 && line.IndexInBoard == 15;
    std::string row =
        LineAddressColumn(index) +
        Cell(specialName ? Text(LineSection, "StrSoFktMl") : lineFunctionNames_[function], widths.Function);
    const auto firstPort = [&](std::string_view prefix) {
        return Cell(PortReference(line.Out1, prefix), widths.Port) +
               Cell(std::to_string(line.Out1.Time), widths.Time);
    };
    // Points into the line record in image_, so no output group is copied; the list lives only
    // until its rows are written.
    struct Continuation {
        const OutputGroup* Group;
        const char* Prefix;
    };
    std::vector<Continuation> continuations;
    switch (function) {
    case 1:
        row += firstPort("Q: (") + Cell(std::to_string(line.Kind1Value), widths.Release);
        break;
    case 2:
        row += line.Out1.On != 0 ? firstPort("Q: (") : Cell("---", widths.Port);
        row += Cell(AreaList(line.KindMask), widths.Areas);
        continuations = {{&line.Out3, "S: ("}};
        break;
    case 3:
        row += firstPort("1: (");
        continuations = {{&line.Out2, "2: ("}, {&line.Out3, "3: ("}};
        break;
    case 4:
        row += firstPort("Q: (") + Cell(ReportYesNo(line.Kind4Flag), widths.SummaryPort) +
               Cell(AreaList(line.KindMask), widths.Areas);
        continuations = {{&line.Out2, "F: ("}, {&line.Out3, "S: ("}};
        break;
    case 5:
        row += firstPort("K1: (") + Cell(ReportYesNo(line.Kind5Flag), widths.Camera);
        continuations = {{&line.Out2, "K2: ("}, {&line.Out3, "K3: ("}};
        break;
    case 7:
        row += std::to_string(line.Kind7Value);
        break;
    default:
        break;
    }
    AddPlainLine(std::move(row));
    for (const Continuation& next : continuations) {
        // Outputs that are off get no row of their own. The indent covers the address and function
        // columns, which puts each further port below the first one.
        if (next.Group->On != 0) {
            AddPlainLine(std::string(AddressWidth + widths.Function, ' ') +
                         Cell(PortReference(*next.Group, next.Prefix), widths.Port) +
                         Cell(std::to_string(next.Group->Time), widths.Time));
        }
    }
}

void ReportWriter::ReportLineSms() {
    if (options_.SmsChannelOn != 0 && selected_ && !main_.AlarmBoxMode) {
        ReportLineMessages(false);
    }
}

void ReportWriter::ReportLineVoice() {
    if (options_.VoiceChannelOn != 0 && selected_ && !main_.AlarmBoxMode) {
        ReportLineMessages(true);
    }
}

// SMS records: Mode trigger, FlagB Nak; voice records: Mode trigger, FlagB only one, FlagC Nak.
void ReportWriter::ReportLineMessages(bool voice) {
    // One loop serves both channels, with voice choosing the record and the extra column. The
    // block is opened in either case, while the column header waits for the first message, so a
    // channel without messages shows only its heading.
    BeginBlock(lineLabels_[Heading] + " " + Text("Report", voice ? "VoiceCfg" : "SmsCfg"));
    const bool nak = options_.NakPort != 0;
    bool headerWritten = false;
    for (std::size_t index = 0; index < LineCount; ++index) {
        const LineSmsEntry& sms = image_->LineSmsTable[index];
        const LineVoiceEntry& call = image_->LineVoiceTable[index];
        const std::string_view message = voice ? TextOf(call.Announcement) : TextOf(sms.Text);
        // The dashes count as empty for voice only; an SMS text made of five dashes would be
        // printed.
        if (message.empty() || (voice && message == NoAnnouncement)) {
            continue;
        }
        if (!headerWritten) {
            std::string header = Lead + Cell(lineLabels_[voice ? Announcement : SmsText], 40) +
                                 Cell(lineLabels_[Trigger], OptionWidth);
            if (nak) {
                header += Cell(lineLabels_[Nak], OptionWidth);
            }
            if (voice) {
                header += Cell(lineLabels_[OnlyOne], OptionWidth);
            }
            AddPlainLine(header + lineLabels_[Targets]);
            headerWritten = true;
        }
        // Uses the plain two-digit index instead of the line address, and the rows are simply
        // appended, so these tables stay in index order whatever the panel range is.
        std::string row = Cell(ReportTwoDigits(static_cast<int>(index)) + ":", AddressWidth) +
                          Cell(message, 40) +
                          Cell(Lookup(triggerTexts_, voice ? call.Mode : sms.Mode), OptionWidth);
        if (nak) {
            // The Nak flag sits in a different field in each record. In a voice record FlagB is
            // the only-one flag, which has its own column below.
            row += Cell(ReportYesNo(voice ? call.FlagC : sms.FlagB), OptionWidth);
        }
        if (voice) {
            row += Cell(ReportYesNo(call.FlagB), OptionWidth);
        }
        // Both branches are turned into spans so that the conditional expression has one type for
        // the two target arrays.
        AddPlainLine(row + ListForm(voice ? std::span<const std::int32_t>(call.Target)
                                          : std::span<const std::int32_t>(sms.Target)));
    }
    EndBlock();
}
