/*
 * Edits the hexadecimal bit patterns of one board and fills them from a preset file on request.
 * The constructor builds four columns of edits; LoadData copies the board's record into them, and
 * StoreData copies them back and then checks the record. The preset button takes two paths:
 * patterns go into the edits and reach the record with the next StoreData, while line functions,
 * line texts and port names are written straight into the working image. The board slot picks both
 * the pattern record and the range of lines and ports that belong to the board.
 */
#include "pages/lines/Frame_bitmuster.h"

#include "common/ini/IniFile.h"
#include "model/ConfigImage.h"
#include "pages/lines/Framelinie.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

const char* const Section = "FrameBitmuster";
const std::string DefaultPattern = "0000";
constexpr int PatternLength = 4;
constexpr int BoardTypeCode = 6;
// The last digit of a line's preset pattern picks its function: 0 gives this code, another digit
// gives 0, or ArmingFunction on line ArmingLine.
constexpr int ClosureFunction = 6;
constexpr int ArmingFunction = 2;
constexpr int ArmingLine = 15;
// Lines 1..15 must have a pattern; line 16 may stay empty.
constexpr int RequiredLinePatterns = 15;

constexpr int CaptionTop = 4;
constexpr int FirstRowTop = 24;
constexpr int RowPitch = 22;
constexpr int NumberWidth = 28;
constexpr int EditWidth = 50;

const char* const LineNumbers[] = {"1", "2", "3", "4", "5", "6", "7", "8",
                                   "9", "10", "11", "12", "13", "14", "15", "16"};
const char* const SetModeNumbers[] = {"1/2", "3/4", "5/6", "7/8"};
const char* const StateNumbers[] = {"5", "6", "7"};

// One to four hexadecimal digits.
bool IsPattern(const std::string& text) {
    // Short forms such as "0" pass as well as "0000". isxdigit is defined for unsigned char values
    // and EOF, so the lambda takes its argument as unsigned char.
    return !text.empty() && text.size() <= PatternLength &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string BeforeSeparator(const std::string& value) {
    // Without a ";" find returns npos and substr takes the whole value: "12A0;Door" and "12A0"
    // both give "12A0".
    return value.substr(0, value.find(';'));
}

// The text after the first ";", or nothing when the value has none.
bool AfterSeparator(const std::string& value, QString& text) {
    const std::size_t separator = value.find(';');
    // A value ending in ";" still returns true, with an empty text. Only the first ";" splits:
    // "12A0;Hall;East" gives "Hall;East".
    if (separator == std::string::npos) {
        return false;
    }
    text = QString::fromStdString(value.substr(separator + 1));
    return true;
}

std::string Key(const char* stem, int number) {
    std::string key(stem);
    key += std::to_string(number);
    return key;
}

// The edits get the patterns of keys stem1, stem2, ...: the part before ";" or the whole value.
template <std::size_t N>
void ShowPresets(const IniFile& presets, const char* section, const char* stem, const std::array<Edit*, N>& edits,
                 bool separated) {
    for (std::size_t k = 0; k < N; ++k) {
        // A missing key yields "0000" and so resets the edit, while a malformed value fails the
        // test below and leaves the edit as it was.
        const std::string value = presets.ReadString(section, Key(stem, static_cast<int>(k) + 1), DefaultPattern);
        const std::string pattern = separated ? BeforeSeparator(value) : value;
        if (IsPattern(pattern)) {
            edits[k]->setText(QString::fromStdString(pattern));
        }
    }
}

} // namespace

TFrameBitMuster::TFrameBitMuster(QWidget* owner, int boardSlot) : PageFrame(owner, Section), boardSlot_(boardSlot) {
    setObjectName("TFrameBitMuster");
    // Sixteen rows need 24 + 15 * 22 + 21 = 375 pixels, so they fit the height of 390.
    resize(860, 390);
    BuildColumn(LabelLinie, "LabelLinie", LabelLiNr, EditLiNr, "LabelLiNr", "EditLiNr", LineNumbers, 10);
    BuildColumn(LabelPort, "LabelPort", LabelPoNr, EditPoNr, "LabelPoNr", "EditPoNr", LineNumbers, 150);
    BuildColumn(LabelSetzart, "LabelSetzart", LabelSetzA, EditSetzANr, "LabelSetzA", "EditSetzANr",
                SetModeNumbers, 290);
    BuildColumn(LabelZuStand, "LabelZuStand", LabelZustand, EditZustand, "LabelZustand", "EditZustand",
                StateNumbers, 430);
    // The sixteenth row is hidden but stays in the arrays, so its pattern is still loaded, stored
    // and filled from preset L16.
    LabelLiNr[LinePatterns - 1]->setVisible(false);
    EditLiNr[LinePatterns - 1]->setVisible(false);
    ButtonBitm = NewControl<QPushButton>(this, "ButtonBitm");
    ButtonBitm->setGeometry(600, FirstRowTop, 220, 25);
    connect(ButtonBitm, &QPushButton::clicked, this, &TFrameBitMuster::ButtonBitmClick);
    ReadTexts();
}

// Builds one column: a bold caption, then a number label and an edit per array element. N comes
// from the arrays, while numbers is a bare pointer and must have at least N entries; the port
// column uses the first 8 of the 16 line numbers.
template <std::size_t N>
void TFrameBitMuster::BuildColumn(QLabel*& caption, const char* captionName, std::array<QLabel*, N>& labels,
                                  std::array<Edit*, N>& edits, const char* labelStem, const char* editStem,
                                  const char* const* numbers, int left) {
    caption = NewControl<QLabel>(this, captionName);
    caption->setGeometry(left, CaptionTop, 130, 16);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    for (std::size_t k = 0; k < N; ++k) {
        const int top = FirstRowTop + RowPitch * static_cast<int>(k);
        const QString number = QString::number(k + 1);
        labels[k] = NewControl<QLabel>(this, labelStem + number);
        labels[k]->setGeometry(left, top + 3, NumberWidth, 16);
        labels[k]->setText(numbers[k]);
        edits[k] = NewControl<Edit>(this, editStem + number);
        edits[k]->setGeometry(left + NumberWidth, top, EditWidth, 21);
        edits[k]->setMaxLength(PatternLength);
        edits[k]->OnChange = [](QWidget*) { MarkModified(); };
        Global_Fkt::InstallKeyFilter(edits[k], Global_Fkt::KeyFilter::Hex);
    }
}

void TFrameBitMuster::ReadTexts() {
    const std::pair<QWidget*, const char*> captions[] = {
        {LabelLinie, "LabelLinie"}, {LabelPort, "LabelPort"}, {LabelSetzart, "LabelSetzart"},
        {LabelZuStand, "LabelZuStand"}, {ButtonBitm, "ButtonBitm"}};
    for (const auto& [control, key] : captions) {
        // QWidget has no setText, so the caption is set through the Qt property "text" that labels
        // and buttons both have.
        control->setProperty("text", Text(key));
    }
    MsgBitMusterError = Text("MsgBitMusterError");
}

BitPatternEntry& TFrameBitMuster::Record() const {
    // The clamp keeps the index inside the table: a slot of -1 gives the first entry, one past the
    // end gives the last.
    return MainForm->WorkingImage.BitPatternTable[static_cast<std::size_t>(
        std::clamp(boardSlot_, 0, static_cast<int>(BoardSlotCount) - 1))];
}

// Runs `apply` (edit, field) for the 31 edited fields: lines, ports, set modes, states.
template <typename Apply> void TFrameBitMuster::ForEachField(Apply apply) const {
    // Loading and storing share this pairing of edit and field, so the two directions cannot drift
    // apart.
    BitPatternEntry& record = Record();
    for (int k = 0; k < LinePatterns; ++k) {
        apply(EditLiNr[k], record.LineItem[k]);
    }
    for (int k = 0; k < PortPatterns; ++k) {
        apply(EditPoNr[k], record.PortItem[k]);
    }
    for (int k = 0; k < SetModes; ++k) {
        apply(EditSetzANr[k], record.SetModeItem[k]);
    }
    for (int k = 0; k < StatePatterns; ++k) {
        apply(EditZustand[k], record.StateItem[k]);
    }
}

void TFrameBitMuster::LoadData() {
    ForEachField([](Edit* edit, char (&field)[5]) { edit->setText(FieldText(field)); });
}

void TFrameBitMuster::StoreData() {
    ForEachField([](Edit* edit, char (&field)[5]) { SetFieldText(field, edit->text().left(PatternLength)); });
    // The check reads the record, not the edits, so the copying comes first. A missing pattern
    // does not undo the copy; it raises StoreError.
    if (CheckPatterns()) {
        MainForm->StoreError = true;
    }
}

bool TFrameBitMuster::CheckPatterns() const {
    const BitPatternEntry& record = Record();
    bool missing = false;
    // Only the first character is looked at, so "0000" counts as set. The flag gathers the result
    // of the four groups before one message is shown.
    const auto check = [&missing](const auto& fields, int count) {
        for (int k = 0; k < count; ++k) {
            missing = missing || fields[k][0] == '\0';
        }
    };
    check(record.LineItem, RequiredLinePatterns);
    check(record.PortItem, PortPatterns);
    check(record.SetModeItem, SetModes);
    check(record.StateItem, StatePatterns);
    if (missing) {
        Dialogs::ShowMessage(MsgBitMusterError);
    }
    return missing;
}

void TFrameBitMuster::ButtonBitmClick() {
    // No separator is added between the two parts, so ProgramDirectory must end with one.
    const IniFile presets((MainForm->ProgramDirectory + PresetFileName).toStdString());
    LoadLinePresets(presets);
    // Port values may carry a name after ";", which is cut off here and read by LoadPortPresets.
    // Set modes and states use the whole value, so one with a ";" is no pattern and is skipped.
    ShowPresets(presets, "Port", "P", EditPoNr, true);
    ShowPresets(presets, "Setzart", "S", EditSetzANr, false);
    ShowPresets(presets, "Zustand", "Z", EditZustand, false);
    LoadPortPresets(presets);
    // Line texts and functions were changed in the image behind the lines page, so an open one has
    // to show them anew.
    if (MainForm->LinesPage != nullptr) {
        MainForm->LinesPage->RefreshRowTexts();
    }
}

// Line i of the board is the board's line i, within the board's own lines only.
void TFrameBitMuster::LoadLinePresets(const IniFile& presets) {
    ConfigImage& image = MainForm->WorkingImage;
    const BoardRange& range = MainForm->BoardRangeTable[static_cast<std::size_t>(boardSlot_)];
    for (int i = 1; i <= LinePatterns; ++i) {
        const int number = range.FirstLine + i - 1;
        const bool onBoard = range.FirstLine >= 1 && number <= range.LastLine && number <= static_cast<int>(LineCount);
        LineEntry* line = onBoard ? &image.LineTable[static_cast<std::size_t>(number - 1)] : nullptr;
        const std::string pattern = BeforeSeparator(presets.ReadString("Linie", Key("L", i), DefaultPattern));
        if (IsPattern(pattern)) {
            EditLiNr[static_cast<std::size_t>(i - 1)]->setText(QString::fromStdString(pattern));
            if (line != nullptr && pattern != "0" && pattern != DefaultPattern) {
                if (pattern.back() == '0') {
                    line->Kind = ClosureFunction;
                    line->BoardSlot = boardSlot_;
                    line->IndexInBoard = i - 1;
                    line->BoardType = BoardTypeCode;
                } else {
                    line->Kind = i == ArmingLine ? ArmingFunction : 0;
                }
            }
        }
        QString text;
        // Read again with an empty default, so a missing key keeps the stored text. The text is
        // taken even when the pattern in front of it is malformed.
        if (line != nullptr && AfterSeparator(presets.ReadString("Linie", Key("L", i), ""), text)) {
            SetFieldText(line->Text, text);
        }
    }
}

// Port j of the board is the board's port j, within the board's own ports only.
void TFrameBitMuster::LoadPortPresets(const IniFile& presets) {
    ConfigImage& image = MainForm->WorkingImage;
    const BoardRange& range = MainForm->BoardRangeTable[static_cast<std::size_t>(boardSlot_)];
    for (int j = 1; j <= PortPatterns; ++j) {
        const int number = range.FirstPort + j - 1;
        QString name;
        // The range tests come before the read and keep the table index below valid. A value
        // without ";" leaves the port entry untouched.
        if (range.FirstPort < 1 || number > range.LastPort || number > static_cast<int>(PortCount) ||
            !AfterSeparator(presets.ReadString("Port", Key("P", j), ""), name)) {
            continue;
        }
        PortEntry& port = image.PortTable[static_cast<std::size_t>(number - 1)];
        SetFieldText(port.Text, name);
        port.BoardSlot = boardSlot_;
        port.BoardType = BoardTypeCode;
        port.IndexInBoard = j - 1;
        port.Assigned = 0;
        // PortNumber counts from 0: with FirstPort 9, port 2 of the board is port 10, stored as 9
        // with IndexInBoard 1.
        port.PortNumber = number - 1;
    }
}
