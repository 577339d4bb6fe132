/*
 * Prints the port table as text columns whose set depends on each port's function. ReportPorts
 * loads the texts, walks the ports in index order and starts a new column header whenever the
 * function changes; PortHeader builds that header and ReportPortRows the lines beneath it. Both
 * switch on the same Layouts table, so a column added or resized in one must be changed in the
 * other. Summary-fault ports can take several lines, labelled by SummaryFaultLabel.
 */
#include "report/writer/ReportWriter.h"

#include "common/LanguageTexts.h"
#include "model/FieldText.h"
#include "model/TransmissionPaths.h"

#include <optional>

namespace {

constexpr const char* PortSection = "Ports";
constexpr std::size_t AddressWidth = 7;
constexpr std::size_t FunctionWidth = 24;
constexpr std::size_t DescriptionWidth = 20;
constexpr std::size_t InvertedWidth = 13;
// 7 + 24 + 20 + 13 = 64 columns, the width of the cells in front of the fault source, so
// continuation lines start under the first source.
constexpr std::size_t SummaryFaultLead = AddressWidth + FunctionWidth + DescriptionWidth + InvertedWidth;
constexpr std::size_t SummaryFaultLineWidth = 100;
constexpr std::size_t FunctionCount = 13;
constexpr int DavBoard = 3;
constexpr int Miw1Board = 11;
constexpr int Miw3Board = 12;
constexpr std::int32_t AlarmSimulationBit = 0x08;
const std::string Lead(AddressWidth, ' ');
const std::string NotShown = "--";

// The function names by port function; null for a function without a layout.
constexpr std::array<const char*, FunctionCount> FunctionKeys{"StrPortFktDefault",      "StrPortFktIntern",
                                                              "StrPortFktFreiRem",      "StrPortFktScharf",
                                                              "StrPortFktScharfbereit", "StrPortFktSabo",
                                                              "StrPortFktSum",          "StrPortFktQuitt",
                                                              "StrPortFktGsmPowerD",    nullptr,
                                                              "StrPortFktAlarmBox",     "StrPortFktSirene",
                                                              "StrPortFktIntern"};

// The column layouts after the common cells.
enum class Layout { Default, Inverted, Areas, SummaryFault, Acknowledge, HelpDesk };
// Runs parallel to FunctionKeys, with the function number as index into both. Entry 9 only keeps
// the positions aligned: its key is null, so HasLayout rejects the function before the layout is
// read.
constexpr std::array<Layout, FunctionCount> Layouts{
    Layout::Default,  Layout::Inverted,     Layout::Inverted,    Layout::Areas,    Layout::Areas,
    Layout::Inverted, Layout::SummaryFault, Layout::Acknowledge, Layout::HelpDesk, Layout::Default,
    Layout::HelpDesk, Layout::HelpDesk,     Layout::Inverted};

// Must pass before a function number indexes FunctionNames or Layouts, neither of which is checked
// again. It accepts 0 to 12 except 9; the range test comes first so that the table lookup stays in
// bounds.
bool HasLayout(std::int32_t function) {
    return function >= 0 && function < static_cast<std::int32_t>(FunctionCount) &&
           FunctionKeys[static_cast<std::size_t>(function)] != nullptr;
}

// Summary-fault sources in report order: [FrameSystem] key, source flag, delay (none for -1).
struct SummaryFaultSource {
    const char* Key;
    // Index into the port's Fn6Bits; the source is printed when that entry is not 0.
    std::size_t Flag;
    // Index into Fn6Values, or -1 for a source printed without a delay.
    int Delay;
};
// Flag and delay are numbered separately and neither follows the row order: "ChBoxWeg1u2" uses
// flag 2 but delay 5. No row uses flag 7.
constexpr std::array<SummaryFaultSource, 11> SummaryFaultSources{{
    {"ChBoxWeg1", 0, 0},
    {"ChBoxWeg2", 1, 1},
    {"ChBoxWeg1u2", 2, 5},
    {"ChBoxNetz", 3, 2},
    {"ChBoxBatt", 4, 3},
    {"ChBoxS1", 5, 4},
    {"CBoxZielRNrTest", 8, 6},
    {"ChBoxLan2", 10, 7},
    {"ChBoxKey", 11, 8},
    {"ChBoxTfr", 6, -1},
    {"ChBoxSumLiStör", 9, -1},
}};
// These are row positions in SummaryFaultSources, not flag numbers: LanTwoSource is row 7, whose
// flag is 10. Moving a row means changing the constant too.
constexpr std::size_t PathOneSource = 0;
constexpr std::size_t PathTwoSource = 1;
constexpr std::size_t BothPathsSource = 2;
constexpr std::size_t LanTwoSource = 7;
constexpr int TwoWanSubType = 5;

} // namespace

// The texts of the port block, read once before the ports are walked.
struct ReportWriter::PortTexts {
    std::string Ports, Description, Nsl, HelpDesk, Time, Inverted, Function, Area, Summary, NegativeAck,
        Delay;
    std::string FaultPort, AcknowledgePort, RemoteSwitchingPort;
    // Indexed by port function; a function without a key keeps an empty string.
    std::array<std::string, FunctionCount> FunctionNames;
};

// Consecutive shown ports of one function share a header. Functions 0, 0, 3 give a header, two
// rows, a blank line, a second header and one row. Ports are not sorted, so a function that
// returns later gets its header again.
void ReportWriter::ReportPorts() {
    PortTexts texts;
    const auto text = [this](const char* key) { return Text(PortSection, key); };
    texts.Ports = text("LabelPorts");
    texts.Description = text("LabelBez");
    texts.Nsl = text("LabelNsl");
    texts.HelpDesk = text("LabelHlpdsk");
    texts.Time = text("LabelTime");
    texts.Inverted = text("LabelInvers");
    texts.Function = text("LabelFkt");
    texts.Area = text("LabelBereich");
    texts.Summary = text("GroupBoxPSumm");
    texts.NegativeAck = text("MIWTxtNegQuitt");
    for (std::size_t f = 0; f < FunctionCount; ++f) {
        texts.FunctionNames[f] = FunctionKeys[f] != nullptr ? text(FunctionKeys[f]) : std::string();
    }
    texts.Delay = Text("FrameSystem", "LabelPSumDelay");
    texts.FaultPort = text("DefautTxtStörung");
    texts.AcknowledgePort = text("DefautTxtQuittung");
    texts.RemoteSwitchingPort = text("DefautTxtFernschalten");

    bool headingWritten = false;
    bool headerWritten = false;
    // Starting at 0 means a first port with function 0 gets no blank line before its header, while
    // any other first function does.
    std::int32_t previous = 0;
    // With the section not selected the loop does not run, the heading is not written and EndBlock
    // is not called.
    for (std::size_t index = 0; selected_ && index < PortCount; ++index) {
        const PortEntry& port = image_->PortTable[index];
        // A port counts as used if it has a description, one of the three options or a function
        // other than 0. The time and inverted values alone do not make it appear.
        const bool shown = !TextOf(port.Text).empty() || port.Opt1 != 0 || port.Opt2 != 0 || port.Opt3 != 0 ||
                           port.Function != 0;
        // Functions without a layout write nothing and count for nothing.
        if (!shown || !HasLayout(port.Function)) {
            // Skipping before previous is updated keeps a group together: functions 1, 9, 1 print
            // under one header.
            continue;
        }
        // The block is opened at the first port that is really printed, so a table without such
        // ports leaves no empty heading; the flag also pairs this call with EndBlock.
        if (!headingWritten) {
            BeginBlock(texts.Ports);
            headingWritten = true;
        }
        if (port.Function != previous) {
            ReportAddBlankLines(1);
            headerWritten = false;
        }
        previous = port.Function;
        if (!headerWritten) {
            AddPlainLine(PortHeader(port.Function, texts));
            headerWritten = true;
        }
        ReportPortRows(index, texts);
    }
    if (headingWritten) {
        EndBlock();
    }
}

// The function must have passed HasLayout, since it indexes Layouts unchecked. The leading blanks
// and the first two cells use the same widths as the common cells in ReportPortRows, which keeps
// the columns aligned.
std::string ReportWriter::PortHeader(std::int32_t function, const PortTexts& texts) const {
    std::string header =
        Lead + Cell(texts.Function, FunctionWidth) + Cell(texts.Description, DescriptionWidth);
    switch (Layouts[static_cast<std::size_t>(function)]) {
    case Layout::Default:
        return header + Cell(texts.Inverted, InvertedWidth) + Cell(texts.Nsl, 5) + Cell(texts.HelpDesk, 9) +
               Cell(texts.Time, 18);
    case Layout::Inverted:
        return header + Cell(texts.Inverted, InvertedWidth);
    case Layout::Areas:
        return header + Cell(texts.Inverted, InvertedWidth) + Cell(texts.Area, 10);
    case Layout::SummaryFault:
        return header + Cell(texts.Inverted, InvertedWidth) + Cell(texts.Summary, 23) + Cell(texts.Delay, 5);
    case Layout::Acknowledge:
        return header + Cell(texts.Summary, 13) + Cell(texts.NegativeAck, 15) + Cell(texts.Time, 12);
    case Layout::HelpDesk:
        return header + Cell(texts.Inverted, InvertedWidth) + Cell(texts.HelpDesk, 9) + Cell(texts.Time, 18);
    }
    return header;
}

// The port record's words: FlagA inverted, Opt1 NSL, Opt2 DTMF, Opt3 help desk, Fn7Mode negative
// acknowledgement with its time Fn7Value, FeatureBit alarm simulation, Fn8Value power-down delay.
void ReportWriter::ReportPortRows(std::size_t index, const PortTexts& texts) {
    const PortEntry& port = image_->PortTable[index];
    const std::string_view description = TextOf(port.Text);
    // The special case depends on the description being equal to a default text of the loaded
    // language; a port the user has renamed is treated like any other.
    const bool davDefault = description == texts.FaultPort || description == texts.AcknowledgePort;
    // A DAV board whose relay function option is 0.
    const bool noRelay = port.BoardType == DavBoard && options_.DavRelayFunction == 0;
    const bool miw = port.BoardType == Miw1Board || port.BoardType == Miw3Board;
    // "--" replaces the yes/no value only if the default description and the board condition both
    // hold. The NSL cell does so just for a DAV board without relay, the help desk cell for the
    // MIW boards too.
    const std::string nslCell = Cell(davDefault && noRelay ? NotShown : ReportYesNo(port.Opt1), 5);
    const std::string helpDeskCell =
        Cell(davDefault && (noRelay || miw) ? NotShown : ReportYesNo(port.Opt3), 9);
    // DAV and MIW boards show "--" for the time, whatever the description.
    const std::string timeCell =
        port.BoardType == DavBoard || miw ? Cell(NotShown, 8) : Cell(std::to_string(port.Time), 15);
    const std::string common =
        Cell(ReportLineAddress(static_cast<int>(index), 1) + ":", AddressWidth) +
        Cell(texts.FunctionNames[static_cast<std::size_t>(port.Function)], FunctionWidth) +
        Cell(description, DescriptionWidth);
    const std::string inverted = Cell(ReportYesNo(port.FlagA), InvertedWidth);

    switch (Layouts[static_cast<std::size_t>(port.Function)]) {
    case Layout::Default:
        AddPlainLine(common + inverted + nslCell + helpDeskCell + timeCell);
        // The extra line needs a DAV board, the 0x08 bit in the feature options and the default
        // remote switching description. FeatureBits 12 has the bit set, 4 does not.
        if (port.BoardType == DavBoard && (options_.FeatureBits & AlarmSimulationBit) != 0 &&
            description == texts.RemoteSwitchingPort) {
            AddPlainLine(Lead + texts.Summary + ": " + Cell(ReportYesNo(port.FeatureBit), 10));
        }
        break;
    case Layout::Inverted:
        AddPlainLine(common + inverted);
        break;
    case Layout::Areas:
        AddPlainLine(common + inverted + Cell(AreaList(port.Mask), 40));
        break;
    case Layout::SummaryFault: {
        // The first active source shares a line with the port's own cells; after that lead turns
        // into blanks, so the port data is not repeated. A port with no source flag set adds no
        // line.
        std::string lead = common + inverted;
        for (std::size_t source = 0; source < SummaryFaultSources.size(); ++source) {
            const SummaryFaultSource& entry = SummaryFaultSources[source];
            if (port.Fn6Bits[entry.Flag] == 0) {
                continue;
            }
            std::string line = lead + Cell(SummaryFaultLabel(source), 23);
            if (entry.Delay >= 0) {
                line += " " + std::to_string(port.Fn6Values[entry.Delay]);
            }
            // The line is laid out again as one cell 100 wide, after the optional delay has been
            // appended.
            AddPlainLine(Cell(line, SummaryFaultLineWidth));
            lead.assign(SummaryFaultLead, ' ');
        }
        break;
    }
    case Layout::Acknowledge: {
        std::string row = common + Cell(ReportYesNo(port.Fn7Mode), 13);
        // The acknowledgement time and the port time are printed only for a mode of exactly 1; any
        // other mode shows "--" for both.
        row += port.Fn7Mode == 1
                   ? Cell(std::to_string(port.Fn7Value), 15) + Cell(std::to_string(port.Time), 12)
                   : Cell(NotShown, 8) + Cell(NotShown, 8);
        AddPlainLine(std::move(row));
        break;
    }
    case Layout::HelpDesk:
        AddPlainLine(common + inverted + helpDeskCell + timeCell);
        // Function 8 shares this layout but adds a line with its power-down delay.
        if (port.Function == 8) {
            AddPlainLine(Lead + Text(PortSection, "StrVerzoegerung") + ": " +
                         Cell(std::to_string(port.Fn8Value), 15));
        }
        // 51 blanks are the address, function and description widths together (7 + 24 + 20), which
        // puts the area list under the inverted column.
        if (port.Function == 11 && options_.GroupOption != 0) {
            AddPlainLine(std::string(51, ' ') + Cell(texts.Area, 10) + AreaList(port.Mask));
        }
        break;
    }
}

// Row 0 and, with two WANs, row 7 are both built from the "ChBoxWeg1" text and told apart by the
// number 1 or 2. With one WAN, row 0 has no number and row 7 falls through to its own "ChBoxLan2"
// text. Rows 1 and 2 get path names inserted into their own texts; the remaining rows are printed
// as looked up.
std::string ReportWriter::SummaryFaultLabel(std::size_t source) const {
    const bool twoWans = image_->SystemTypeWords.ConfigSubType == TwoWanSubType;
    switch (source) {
    case PathOneSource:
    case LanTwoSource:
        if (source == PathOneSource || twoWans) {
            const std::string label = InsertPathNames(Text("FrameSystem", "ChBoxWeg1"));
            if (!twoWans) {
                return label;
            }
            return InsertIpPathNumber(label, source == PathOneSource ? 1 : 2, PathNames());
        }
        break;
    case PathTwoSource:
    case BothPathsSource:
        return InsertPathNames(Text("FrameSystem", SummaryFaultSources[source].Key));
    default:
        break;
    }
    return Text("FrameSystem", SummaryFaultSources[source].Key);
}
