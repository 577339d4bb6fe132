/*
 * Builds the report as a list of Windows-1252 text lines from a configuration image, its options,
 * the main window's state and the language texts. WriteReport runs a writer once: Write walks
 * BlockOrder, lets SelectBlock read the choice for the block, then calls the block's method, which
 * appends to lines_. The choice is only recorded in selected_; a deselected block's method is
 * still called, and ReportExtensions relies on this to set state that later target lists read. A
 * selection value that is no number ends the run and hands back its key and value instead of
 * lines.
 */
#include "report/writer/ReportWriter.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "model/FieldText.h"

#include <algorithm>

namespace {

constexpr std::size_t HeadingPrefixLength = 40;
constexpr std::size_t HeadingSuffixLength = 55;
constexpr std::size_t AnnouncementListLimit = 1024;
constexpr std::size_t PositionalSlotCount = 6;
constexpr const char* SelectionSection = "ReportForm";

// Names of the first and second transmission path by configuration type (keys of [MainForm]).
struct WayTypeKeys {
    int ConfigType;
    const char* First;
    const char* Second;
};

// A type without a row, such as 0, leaves both path names empty.
constexpr std::array<WayTypeKeys, 5> WayTypeTable{{
    {3, "QXTYP_IP", "QXTYP_GSM"},
    {7, "QXTYP_IP", "QXTYP_GPRS"},
    {9, "QXTYP_IP", nullptr},
    {10, "QXTYP_GSM", nullptr},
    {11, "QXTYP_UMTS", "QXTYP_GSM"},
}};

// Customer rows after the heading: [Kunde] key and the customer text (index into CustomerTexts).
struct CustomerRow {
    const char* Key;
    std::size_t Text;
};

// The rows stand in print order, which is not the order of the text indexes: text 12 follows text
// 5 under the same caption key, and text 11 comes before text 6.
constexpr std::array<CustomerRow, 13> CustomerRows{{
    {"LabelKndName", 0},
    {"LabelFirma", 1},
    {"LabelStrasse", 2},
    {"LabelPlz", 3},
    {"LabelOrt", 4},
    {"LabelFernzu", 5},
    {"LabelFernzu", 12},
    {"LabelAnlNr", 11},
    {"LabelTelNr", 6},
    {"LabelFax", 7},
    {"LabelHandy", 8},
    {"LabelEMail", 9},
    {"LabelMemo", 10},
}};

// Reduces a masked bit to 1 or 0, because ReportYesNo takes only 1 as yes: 0x40 & 0x40 is 64 and
// would print as no.
std::int32_t Bit(std::int32_t word, std::int32_t bit) { return (word & bit) != 0 ? 1 : 0; }

// The extended options in report order: [FormErwCfg] key, label suffix, value.
struct ExtensionRow {
    const char* Key;
    const char* Suffix;
    std::int32_t (*Value)(const ConfigImage&, const OptionBlock&);
};

// The lambdas capture nothing, so they convert to the plain function pointer in Value. Rows that
// return an option directly pass on its raw number, so a 2 there prints as no. ChBoxLiNr serves
// two rows, told apart by their suffix.
constexpr std::array<ExtensionRow, 17> ExtensionRows{{
    {"ChBoxPrimAlter", "", [](const ConfigImage&, const OptionBlock& o) { return Bit(o.FeatureBits, 0x01); }},
    {"ChBoxStoerR", "", [](const ConfigImage&, const OptionBlock& o) { return o.TwoWayRoutineOn; }},
    {"ChBoxLiNr", " (Routine/System)", [](const ConfigImage&, const OptionBlock& o) { return o.SysMsgLineNumbers; }},
    {"ChBoxRoVorl", "", [](const ConfigImage&, const OptionBlock& o) { return Bit(o.FeatureBits, 0x02); }},
    {"ChWartHlpdsk", "", [](const ConfigImage&, const OptionBlock& o) { return o.MaintenanceFunctions; }},
    {"ChBoxVirtLi", "", [](const ConfigImage& i, const OptionBlock&) { return i.SystemSettings.MeldgartLock; }},
    {"ChBoxLiNr", " (Linie)", [](const ConfigImage&, const OptionBlock& o) { return o.LineNumbering; }},
    {"ChBoxLiVerz", "", [](const ConfigImage&, const OptionBlock& o) { return o.LineDelays; }},
    {"ChBoxNakPort", "", [](const ConfigImage&, const OptionBlock& o) { return o.NakPort; }},
    {"ChBoxBereich", "", [](const ConfigImage&, const OptionBlock& o) { return o.GroupOption; }},
    {"ChBoxLiFkt", "", [](const ConfigImage&, const OptionBlock& o) { return o.LineFunctionOption; }},
    {"ChBoxLiBlocken", "", [](const ConfigImage&, const OptionBlock& o) { return Bit(o.LineBlocking, 0x01); }},
    {"ChBoxLiBlockenAll", "", [](const ConfigImage&, const OptionBlock& o) { return Bit(o.LineBlocking, 0x04); }},
    {"ChBoxBYD", "", [](const ConfigImage&, const OptionBlock& o) { return Bit(o.FeatureBits, 0x10); }},
    {"ChBoxStoerR_KWOD", "", [](const ConfigImage&, const OptionBlock& o) { return Bit(o.FeatureBits, 0x20); }},
    {"ChBoxBlockSts", "", [](const ConfigImage&, const OptionBlock& o) { return Bit(o.FeatureBits, 0x40); }},
    {"ChBoxDNSName", "", [](const ConfigImage&, const OptionBlock& o) { return Bit(o.FeatureBits, 0x80); }},
}};

// Password table columns: [Report] caption, width, right number (0 = the mask).
struct PasswordColumn {
    const char* Caption;
    std::size_t Width;
    int Right;
};

// Caption and right numbers do not run in step: LSp11 shows right 12. Right 11 is absent because
// it belongs to the optional panel column, which follows these 85 characters.
constexpr std::array<PasswordColumn, 12> PasswordColumns{{
    {"PassText", 7, 0},
    {"LSp1", 5, 1},
    {"LSp2", 5, 2},
    {"LSp3", 6, 3},
    {"LSp5", 5, 5},
    {"LSp6", 6, 6},
    {"LSp7", 7, 7},
    {"LSp8", 7, 8},
    {"LSp9", 7, 9},
    {"LSp10", 11, 10},
    {"LSp11", 11, 12},
    {"LSp13", 8, 13},
}};
constexpr std::size_t PanelColumnWidth = 8;
constexpr int PanelRight = 11;
constexpr const char* PasswordMask = "*****";

// Right numbers count from 1, the array from 0. A right of 0 would index before the array, so the
// mask column has to be sorted out before the call.
std::int32_t RightOf(const PasswordEntry& entry, int right) { return entry.Right[right - 1]; }

} // namespace

// The order of the report and of the calls. ReportExtensions has to run before
// ReportSingleDetectorsSecond, whose target list takes the form set there. A null key marks a
// block that no selection switches off. Rep_FrameEinzelMelder stands twice, so one value governs
// both detector blocks.
const std::array<ReportWriter::Block, 30> ReportWriter::BlockOrder{{
    {nullptr, &ReportWriter::ReportGeneral},
    {nullptr, &ReportWriter::ReportAnnouncements},
    {"Rep_FrameKunde", &ReportWriter::ReportCustomer},
    {"Rep_FrameEinzelMelder", &ReportWriter::ReportSingleDetectorsFirst},
    {"Rep_FrameSystem", &ReportWriter::ReportSystem},
    {"Rep_FormErweiterungen", &ReportWriter::ReportExtensions},
    {"Rep_FramePPP", &ReportWriter::ReportPpp},
    {"Rep_FrameWeg", &ReportWriter::ReportPaths},
    {"Rep_FrameAlBox", &ReportWriter::ReportAlarmBox},
    {"Rep_FrameIP2Ext", &ReportWriter::ReportIpWan2},
    {"Rep_FrameIPInt", &ReportWriter::ReportIpLan},
    {"Rep_FramePortForWarding", &ReportWriter::ReportPortForwarding},
    {"Rep_FrameDHCPServ", &ReportWriter::ReportDhcpServer},
    {"Rep_FrameZieleNsl", &ReportWriter::ReportNslTargets},
    {"Rep_FrameZieleSms", &ReportWriter::ReportSmsTargets},
    {"Rep_FrameZieleVoice", &ReportWriter::ReportVoiceTargets},
    {"Rep_FrameEinzelMelder", &ReportWriter::ReportSingleDetectorsSecond},
    {"Rep_FrameSysMeldNsl", &ReportWriter::ReportSysMsgNsl},
    {"Rep_FrameSysMeldSms", &ReportWriter::ReportSysMsgSms},
    {"Rep_FrameSysMeldVoice", &ReportWriter::ReportSysMsgVoice},
    {"Rep_FrameRoutineNsl", &ReportWriter::ReportRoutineNsl},
    {"Rep_FrameRoutineSms", &ReportWriter::ReportRoutineSms},
    {"Rep_FrameRoutineVoice", &ReportWriter::ReportRoutineVoice},
    {"Rep_FramePasswort", &ReportWriter::ReportPasswords},
    {"Rep_FrameFernzugang", &ReportWriter::ReportRemoteAccess},
    {"Rep_FrameLinieNsl", &ReportWriter::ReportLineNsl},
    {"Rep_FrameLinieFkt", &ReportWriter::ReportLineFunctions},
    {"Rep_FrameLinieSms", &ReportWriter::ReportLineSms},
    {"Rep_FrameLinieVoice", &ReportWriter::ReportLineVoice},
    {"Rep_FramePorts", &ReportWriter::ReportPorts},
}};

ReportResult WriteReport(const ReportInput& input) { return ReportWriter(input).Write(); }

// Image, Options and Main are dereferenced here and must not be null. The image is copied to the
// heap, so the writer reads its own copy throughout.
ReportWriter::ReportWriter(const ReportInput& input)
    : image_(std::make_unique<ConfigImage>(*input.Image)), options_(*input.Options), input_(input),
      main_(*input.Main) {}

// Meant for one run per writer, since the result and the lines are moved out on return.
ReportResult ReportWriter::Write() {
    ReportWayTypeNames();
    // ReportYesNo reads these two members, so they are loaded before the first block runs.
    yesText_ = Text("Report", "StrJa");
    noText_ = Text("Report", "StrNein");
    for (const Block& block : BlockOrder) {
        if (!SelectBlock(block.Key)) {
            // Lines written so far stay behind in lines_, so the caller gets the invalid key and
            // value but no partial report.
            return std::move(result_);
        }
        // Blocks leave the width at 0; the operations of their own rely on it.
        extraLabelWidth_ = 0;
        (this->*block.Write)();
    }
    result_.Complete = true;
    result_.Lines = std::move(lines_);
    return std::move(result_);
}

// Converting to Windows-1252 gives one byte per character, which lets Cell cut and pad by byte
// count without splitting a character.
std::string ReportWriter::Text(const std::string& section, const std::string& key, const std::string& def) const {
    return Utf8ToCp1252(input_.Texts->Text(section, key, def));
}

// Returns false only for a value that is not a number; a deselected block still returns true and
// is marked by selected_. Without a key, a GofDeviceType or a selection file, the block counts as
// selected.
bool ReportWriter::SelectBlock(const char* key) {
    selected_ = true;
    if (key == nullptr || !main_.GofDeviceType || input_.BlockSelection == nullptr) {
        return true;
    }
    const IniFile::Number number = input_.BlockSelection->ReadNumber(SelectionSection, key);
    if (number.status == IniFile::NumberStatus::Invalid) {
        result_.InvalidKey = key;
        result_.InvalidValue = input_.BlockSelection->ReadString(SelectionSection, key, "");
        return false;
    }
    // A missing entry means selected, so only an explicit 0 leaves the block out.
    selected_ = number.status == IniFile::NumberStatus::Missing || number.value != 0;
    return true;
}

// Kind 0 writes a heading with the caption between dashes; any other kind writes a label column, "
// : " and the value. The other kinds are not told apart here.
void ReportWriter::ReportAddLine(std::string_view label, std::string_view value, int kind) {
    std::string line;
    if (kind == 0) {
        line.assign(HeadingPrefixLength, '-');
        line.append(label);
        line.append(value);
        line.append(HeadingSuffixLength, '-');
        // Gives headings one common length, whatever the length of the caption.
        line.resize(HeadingWidth);
    } else {
        // The sum is held at 0 or above, since a negative width would turn into a huge size in the
        // cast and make Cell pad without end.
        const int width = std::max(0, LabelWidth + extraLabelWidth_);
        line = Cell(label, static_cast<std::size_t>(width));
        line.append(" : ");
        line.append(value);
    }
    lines_.push_back(std::move(line));
}

void ReportWriter::ReportAddBlankLines(int count) {
    for (int i = 0; i < count; ++i) {
        lines_.emplace_back();
    }
}

void ReportWriter::AddPlainLine(std::string line) { lines_.push_back(std::move(line)); }

std::string ReportWriter::ReportYesNo(std::int32_t value) const { return value == 1 ? yesText_ : noText_; }

// Turns a zero-based index into a number from 1 with a leading zero: 0 gives "01", 8 gives "09", 9
// gives "10". The sum is 64 bits wide so that the largest int does not overflow.
std::string ReportWriter::ReportTwoDigits(int index) {
    const std::string number = std::to_string(static_cast<std::int64_t>(index) + 1);
    return index < 9 ? "0" + number : number;
}

// Gives the board and position of a zero-based line (kind 0) or port (kind 1), or "-" when no
// board range holds it. With Ubertragung set, the ranges and the kind are ignored and board 00 is
// written: index 8 gives "00-09".
std::string ReportWriter::ReportLineAddress(int index, int kind) const {
    const std::int64_t n = static_cast<std::int64_t>(index) + 1;
    if (image_->SystemSettings.Ubertragung != 0) {
        return (index < 9 ? "00-0" : "00-") + std::to_string(n);
    }
    if (kind != 0 && kind != 1) {
        return "-";
    }
    for (std::size_t slot = 0; slot < main_.BoardRanges.size(); ++slot) {
        const BoardRange& range = main_.BoardRanges[slot];
        const std::int64_t first = kind == 0 ? range.FirstLine : range.FirstPort;
        const std::int64_t last = kind == 0 ? range.LastLine : range.LastPort;
        // A range starting below 1 is passed over. The first match wins: with slot 1 covering 9 to
        // 16, index 9 is number 10, position 2, and gives "01-02".
        if (first >= 1 && first <= n && n <= last) {
            const std::int64_t position = n - first + 1;
            std::string address = slot < 10 ? "0" : "";
            address += std::to_string(slot);
            address += position < 10 ? "-0" : "-";
            address += std::to_string(position);
            return address;
        }
    }
    return "-";
}

// Drops the zero slots and ends each number with a slash, so 3, 0, 5 becomes "3/5/" and the place
// of a number is lost. All zeros give an empty text.
std::string ReportWriter::ListForm(std::span<const std::int32_t> slots) {
    std::string text;
    for (const std::int32_t slot : slots) {
        if (slot != 0) {
            text += std::to_string(slot);
            text += '/';
        }
    }
    return text;
}

// Keeps each number in its place by writing a dash for a zero or absent slot: 3, 0, 5 becomes
// "3/-/5/-/-/-/". Slots after the sixth are not shown.
std::string ReportWriter::PositionalForm(std::span<const std::int32_t> slots) {
    std::string text;
    for (std::size_t i = 0; i < PositionalSlotCount; ++i) {
        const std::int32_t slot = i < slots.size() ? slots[i] : 0;
        text += slot != 0 ? std::to_string(slot) : std::string("-");
        text += '/';
    }
    return text;
}

// The answer depends on when it is asked, because ReportExtensions sets the flag partway through
// the report.
std::string ReportWriter::TargetList(std::span<const std::int32_t> slots) const {
    return positionalTargetLists_ ? PositionalForm(slots) : ListForm(slots);
}

// Returns exactly `width` characters: longer text is cut, shorter text is filled with spaces. The
// cut comes first, so the subtraction cannot go below zero.
std::string ReportWriter::Cell(std::string_view text, std::size_t width) {
    std::string cell(text.substr(0, width));
    cell.append(width - cell.size(), ' ');
    return cell;
}

// An index outside the list yields the placeholder for a missing text, so an unexpected type
// number in the image still gives a printable line.
std::string ReportWriter::Lookup(std::span<const std::string> list, std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return LanguageTexts::Missing;
    }
    return list[static_cast<std::size_t>(index)];
}

void ReportWriter::ReportWayTypeNames() {
    wayTypeNames_ = {};
    for (const WayTypeKeys& row : WayTypeTable) {
        if (row.ConfigType == image_->SystemTypeWords.ConfigType) {
            wayTypeNames_[0] = Text("MainForm", row.First);
            // The null test is needed because Text takes a std::string, which must not be built
            // from a null pointer. Type 9 thus gets an empty second name.
            wayTypeNames_[1] = row.Second ? Text("MainForm", row.Second) : std::string();
        }
    }
}

void ReportWriter::BeginBlock(std::string_view title) { ReportAddLine(title, "", 0); }

void ReportWriter::EndBlock() {
    ReportAddLine(Text("Report", "TxtBlockEnde"), "", 0);
    ReportAddBlankLines(1);
}

// The clock is read once, so date and time belong to the same moment. Without a clock, the default
// ReportTime stands in: 1 January of year 0, midnight.
std::string ReportWriter::TitleLine() const {
    const ReportTime now = input_.Clock ? input_.Clock() : ReportTime{};
    const DateNames& names = input_.LocaleNames;
    return Text("Report", "CfgAnsicht") + " : " + FormatDateTime(input_.ShortDateFormat, now, names) + " / " +
           FormatDateTime(input_.LongTimeFormat, now, names);
}

// The title line goes in ahead of the heading and therefore stands outside the block. The type
// line joins the type and subtype texts with two spaces.
void ReportWriter::ReportGeneral() {
    AddPlainLine(TitleLine());
    BeginBlock(Text("Report", "Allgemeines"));
    ReportAddLine(Text("Report", "KndName"), TextOf(image_->SystemName), 1);
    ReportAddLine(Text("Report", "UserName"), TextOf(image_->TransferUserText), 1);
    const std::string type = Lookup(main_.ConfigTypeTexts, image_->SystemTypeWords.ConfigType) + "  " +
                             Lookup(main_.ConfigSubTypeTexts, image_->SystemTypeWords.ConfigSubType);
    ReportAddLine(Text("Report", "QxTyp"), type, 1);
    EndBlock();
}

// This block has no selection key and depends only on the voice channel being exactly 1.
void ReportWriter::ReportAnnouncements() {
    if (options_.VoiceChannelOn != 1) {
        return;
    }
    BeginBlock(Text("Report", "CfgAnsagen"));
    const std::size_t count = std::min(input_.AnnouncementNames.size(), AnnouncementListLimit);
    // The list ends at the first empty name, so names behind a gap are not reported; at most 1024
    // are. Numbers shown start at 1.
    for (std::size_t slot = 0; slot < count && !input_.AnnouncementNames[slot].empty(); ++slot) {
        ReportAddLine(std::to_string(slot + 1), input_.AnnouncementNames[slot], 1);
    }
    EndBlock();
}

// The rows are searched for content first, so that a customer record without text leaves no empty
// block behind.
void ReportWriter::ReportCustomer() {
    const CustomerRecord& record = options_.CustomerRecord;
    const bool hasContent = std::any_of(CustomerRows.begin(), CustomerRows.end(), [&record](const CustomerRow& row) {
        return !TextOf(CustomerText(record, row.Text)).empty();
    });
    if (!hasContent || !selected_) {
        return;
    }
    ReportAddLine(Text("Kunde", "LabelKunde"), "", 0);
    for (std::size_t m = 0; m < CustomerRows.size(); ++m) {
        const std::string_view value = TextOf(CustomerText(record, CustomerRows[m].Text));
        if (!value.empty()) {
            // The row number is passed from 1 up, because a kind of 0 would print the row as a
            // heading.
            ReportAddLine(Text("Kunde", CustomerRows[m].Key), value, static_cast<int>(m + 1));
        }
    }
    if (main_.LabelGofTypVisible) {
        AddPlainLine(Cell(main_.LabelGofTypCaption, 30));
    }
    EndBlock();
}

void ReportWriter::ReportSingleDetectorsFirst() { ReportSingleDetectors(false); }

// Repeats the detector block after the extensions, now with the target form chosen there. In alarm
// box mode only the first one appears.
void ReportWriter::ReportSingleDetectorsSecond() {
    if (!main_.AlarmBoxMode) {
        ReportSingleDetectors(true);
    }
}

// Writes a small table of one header line and one value line. Nothing is written without the NSL
// channel, without selection, or when all destinations are zero. `targetListForm` lets the target
// column follow the option; otherwise it lists just the numbers in use.
void ReportWriter::ReportSingleDetectors(bool targetListForm) {
    const ::SingleDetectorBlock& block = image_->SingleDetectorBlock;
    const std::span<const std::int32_t> destinations(block.Destination);
    const bool hasDestination =
        std::any_of(destinations.begin(), destinations.end(), [](std::int32_t word) { return word != 0; });
    if (options_.NslChannelOn == 0 || !selected_ || !hasDestination) {
        return;
    }
    constexpr std::size_t width = 6;
    // Built by hand because this heading starts with 30 dashes instead of the 40 that
    // ReportAddLine writes.
    std::string title(30, '-');
    title += Text("EinzelMelder", "LabelEinzelMelder");
    title.append(55, '-');
    AddPlainLine(Cell(title, HeadingWidth));
    std::string header;
    std::string values;
    // Each optional column has to be added to both lines with the same width, or the later values
    // slide out from under their captions.
    if (options_.NakPort != 0) {
        header += Cell(Text("EinzelMelder", "ChBoxNak"), width);
        values += Cell(ReportYesNo(block.Option1), width);
    }
    if (options_.ExternalLed != 0) {
        header += Cell(Text("EinzelMelder", "ChBoxTrfErr"), width);
        values += Cell(ReportYesNo(block.Option3), width);
    }
    header += Cell(Text("EinzelMelder", "ChBoxNslOne"), width);
    header += Cell(Text("EinzelMelder", "LabelZiele"), width);
    values += Cell(ReportYesNo(block.Option2), width);
    // The targets come last and are not put in a cell, so a list longer than six characters is
    // neither cut nor pushes other columns aside.
    values += targetListForm ? TargetList(destinations) : ListForm(destinations);
    AddPlainLine(std::move(header));
    AddPlainLine(std::move(values));
    EndBlock();
}

// The option is read before the selection test, so later target lists take the right form even
// when this block is switched off or alarm box mode hides it.
void ReportWriter::ReportExtensions() {
    // The form of the target lists from here on follows the primary/alternative option.
    positionalTargetLists_ = (options_.FeatureBits & 0x01) != 0;
    extraLabelWidth_ = 20;
    if (selected_ && !main_.AlarmBoxMode) {
        ReportAddLine(Text("FormErwCfg", "FormName"), "", 0);
        for (const ExtensionRow& row : ExtensionRows) {
            // Passes a blank as the default label for a key without a text, so the row is still
            // written with its value.
            ReportAddLine(Text("FormErwCfg", row.Key, " ") + row.Suffix, ReportYesNo(row.Value(*image_, options_)),
                          1);
        }
        EndBlock();
    }
    extraLabelWidth_ = 0;
}


// Writes the retry and lock settings, then a table with one row per password in use. The passwords
// themselves are replaced by a fixed mask.
void ReportWriter::ReportPasswords() {
    if (!selected_) {
        return;
    }
    const SystemTypeWords& types = image_->SystemTypeWords;
    const SystemFlagsTail& tail = image_->SystemFlagsTail;
    BeginBlock(Text("Report", "Passwoerter"));
    extraLabelWidth_ = 10;
    // With 0 retries the lock time is shown as "---" too, whatever number is stored for it.
    const bool noRetryLimit = types.PasswordRetries == 0;
    ReportAddLine(Text("Passwort", "LabelRetry"), noRetryLimit ? "---" : std::to_string(types.PasswordRetries), 1);
    ReportAddLine(Text("Passwort", "LabelLockTime"), noRetryLimit ? "---" : std::to_string(types.PasswordLockTime),
                  1);
    // A maximum of 0 minutes leaves out all three maintenance rows, even if the other two hold
    // values.
    if (tail.MaintMaxMinutes != 0) {
        ReportAddLine(Text("WartungsPara", "LabelTimeMax"), std::to_string(tail.MaintMaxMinutes), 1);
        ReportAddLine(Text("WartungsPara", "LabelTimeLead"), std::to_string(tail.MaintLeadMinutes), 1);
        ReportAddLine(Text("WartungsPara", "LabelTimeEnlarge"), std::to_string(tail.MaintExtendMinutes), 1);
    }
    extraLabelWidth_ = 0;

    // Any one of the three settings adds the panel column, and header and rows test the same flag
    // to stay aligned.
    const bool panelColumn = tail.PanelInterface != 0 || types.GmaVariant != 0 || types.PanelVariant != 0;
    std::string panelCaption = Text("Report", "LSp12");
    // GmaVariant takes precedence over PanelVariant: with both set to 1, the caption is LSp12a. A
    // PanelVariant other than 1 or 2 keeps the general caption.
    if (types.GmaVariant != 0) {
        panelCaption = Text("Report", "LSp12a");
    } else if (types.PanelVariant == 1) {
        panelCaption = Text("Report", "LSp12b");
    } else if (types.PanelVariant == 2) {
        panelCaption = Text("Report", "LSp12c");
    }
    std::string header;
    for (const PasswordColumn& column : PasswordColumns) {
        header += Cell(Text("Report", column.Caption), column.Width);
    }
    if (panelColumn) {
        header += Cell(panelCaption, PanelColumnWidth);
    }
    AddPlainLine(std::move(header));
    // Entries with an empty password count as unused and get no row, so the table can consist of
    // its header alone.
    for (const PasswordEntry& entry : image_->PasswordTable) {
        if (TextOf(entry.Password).empty()) {
            continue;
        }
        std::string row;
        for (const PasswordColumn& column : PasswordColumns) {
            // The mask has the same length for each entry, so the row does not reveal how long the
            // password is.
            row += Cell(column.Right == 0 ? PasswordMask : std::to_string(RightOf(entry, column.Right)), column.Width);
        }
        if (panelColumn) {
            row += Cell(std::to_string(RightOf(entry, PanelRight)), PanelColumnWidth);
        }
        AddPlainLine(std::move(row));
    }
    EndBlock();
}

