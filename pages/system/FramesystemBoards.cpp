// Extension board rows and the Multilock column of the system settings page.
#include "pages/system/Framesystem.h"

#include "model/FieldText.h"
#include "model/LineTables.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"

#include <QLabel>

namespace {

constexpr int RujCode = 2;
constexpr int Pyv4EmCode = 8;
constexpr int Miw1Code = 11;
constexpr int Pyv4EmLastRow = 6;
constexpr int BoardLastRow = 8;
constexpr int SmallBusRows = 3;

ConfigImage& Image() {
    return MainForm->WorkingImage;
}

// Reads the working image, not the type box, so during a change it still gives the old code until
// the page has been transferred. Row 0 is also a valid index, which LayoutBoardRows uses.
int StoredCode(int row) {
    return Image().BoardSlotTable[row].BoardType;
}

bool LineFunctions() {
    return MainForm->WorkingOptionBlock.LineFunctionOption != 0;
}

} // namespace

// An item other than 1, including -1 for no selection, counts as the small bus.
int TFrame_System::BusKind() const {
    const int item = CBoxS1->ItemIndex();
    return item == 1 ? S1Kinds[1] : S1Kinds[0];
}

int TFrame_System::RowOf(const QWidget* sender) const {
    for (int row = 1; row <= BoardRowCount; ++row) {
        if (sender == TypeBoxes[row] || sender == MultilockBoxes[row]) {
            return row;
        }
    }
    return 0;
}

// The item a stored board code shows.
void TFrame_System::RestoreRow(int row) {
    // A code outside 0 to 13 has no entry in the map and is shown as item 0, the empty position.
    const int code = StoredCode(row);
    const bool known = code >= 0 && code < static_cast<int>(BoardTypeItems.size());
    TypeBoxes[row]->SetItemIndex(known ? BoardTypeItems[static_cast<std::size_t>(code)] : 0);
}

void TFrame_System::ShowRow(int row, bool shown) {
    RowLabels[row]->setVisible(shown);
    TypeBoxes[row]->setVisible(shown);
    DeactivatedBoxes[row]->setVisible(shown);
    // A hidden row is also emptied, so no invisible board or deactivation mark stays behind in its
    // controls.
    if (!shown) {
        TypeBoxes[row]->SetItemIndex(0);
        DeactivatedBoxes[row]->SetChecked(false);
    }
}

// The non-empty names among the first eight board type names, the first seven without the BYD option.
QStringList TFrame_System::OfferedTypeNames() const {
    const std::size_t count = (MainForm->WorkingOptionBlock.FeatureBits & 0x10) != 0 ? 8 : 7;
    QStringList names;
    // Skipping an empty name moves the later ones up by one item, and BoardTypeCodes is indexed by
    // that item number.
    for (std::size_t i = 0; i < count; ++i) {
        if (!BoardTypeNames[i].isEmpty()) {
            names << BoardTypeNames[i];
        }
    }
    return names;
}

void TFrame_System::FillTypeBoxes() {
    const QStringList names = OfferedTypeNames();
    for (int row = 1; row <= BoardRowCount; ++row) {
        TypeBoxes[row]->SetItems(names);
        TypeBoxes[row]->SetItemIndex(0);
    }
}

void TFrame_System::LayoutBoardRows() {
    FillTypeBoxes();
    // Without the extension bus no row is of use: rows and Multilock boxes are emptied and hidden,
    // and CBoxS1 falls back to item 0 and is locked. On a GOF device CBoxS1 and its label
    // disappear too.
    if (UseOf(ComPorts()[0]) != ComUse::IoBus) {
        for (int row = 1; row <= BoardRowCount; ++row) {
            ShowRow(row, false);
            MultilockBoxes[row]->setVisible(false);
            MultilockBoxes[row]->SetChecked(false);
        }
        for (QLabel* label : {LabelS1Erw, LabelBgAktiv, LabelSU_ML}) {
            label->setVisible(false);
        }
        CBoxS1->SetItemIndex(0);
        CBoxS1->setEnabled(false);
        if (MainForm->GofDevice) {
            CBoxS1->setVisible(false);
            LabelS1->setVisible(false);
        }
        return;
    }
    // The small bus shows its boards up to the first empty position, never beyond row 3.
    const bool smallBus = BusKind() == S1Kinds[0];
    bool stop = false;
    for (int row = 1; row <= BoardRowCount; ++row) {
        const bool board = StoredCode(row) != 0;
        // On the large bus each row is shown. On the small bus row 1 is always shown, and rows 2
        // and 3 need a board and no gap before them. With codes 2, 4, 0 this shows rows 1 and 2
        // and hides row 3.
        const bool shown = !smallBus || (!stop && (row == 1 || (board && row <= SmallBusRows)));
        ShowRow(row, shown);
        if (shown) {
            RestoreRow(row);
        }
        stop = stop || !shown || !board;
    }
    // Adds the empty row after a board, so that the next one can be chosen. For codes 2, 4, 0 row
    // 3 has no board but row 2 has, so row 3 appears again.
    for (int row = 1; row <= SmallBusRows; ++row) {
        if (StoredCode(row) == 0 && StoredCode(row - 1) != 0) {
            ShowRow(row, true);
        }
    }
    LabelS1Erw->setVisible(true);
    LabelBgAktiv->setVisible(true);
    CBoxABIGMAIdx->SetItemIndex(0);
}

void TFrame_System::UpdateFirstRows() {
    if (CBoxS1->ItemIndex() != 0) {
        return;
    }
    for (int row = 2; row <= SmallBusRows; ++row) {
        // Item 0 means no board, so a row appears as soon as the one before it has a type. Unlike
        // ShowRow, hiding here leaves the item and the check mark as they are.
        const bool shown = TypeBoxes[row - 1]->ItemIndex() > 0;
        RowLabels[row]->setVisible(shown);
        TypeBoxes[row]->setVisible(shown);
        DeactivatedBoxes[row]->setVisible(shown);
    }
}

// The extension module fits up to position 6, every offered board up to position 8.
bool TFrame_System::ExceedsBoardLimits() const {
    for (int row = 1; row <= BoardRowCount; ++row) {
        const int item = TypeBoxes[row]->ItemIndex();
        const int code = item >= 0 && item < static_cast<int>(BoardTypeCodes.size())
                             ? BoardTypeCodes[static_cast<std::size_t>(item)]
                             : 0;
        // The limits cover these four codes; others, such as 2, pass in any row. Code 8 fits in
        // row 6 but not in row 7, and code 11 fits in row 8 but not in row 9.
        const bool board = code == 4 || code == Pyv4EmCode || code == Miw1Code || code == 12;
        if ((code == Pyv4EmCode && row > Pyv4EmLastRow) || (board && row > BoardLastRow)) {
            return true;
        }
    }
    return false;
}

void TFrame_System::ApplyBoardTypeChange(int row) {
    MarkModified();
    UpdateFirstRows();
    // A refused type is replaced by the stored one before TransferData runs, and the following
    // rows are adapted again. The append path of CBoxType1Change relies on this check, as it makes
    // none itself.
    if (ExceedsBoardLimits()) {
        RestoreRow(row);
        UpdateFirstRows();
        Dialogs::ShowMessage(MainForm->Texts.AllgText("MsgBgNotAllowS1"));
    }
    TransferData(1);
    RebuildTree();
}

void TFrame_System::UpdateRowDeactivation(int first, bool one) {
    // Both bounds depend on one: first 3 with one set visits row 3 alone, without it the loop runs
    // over rows 1 to 15.
    for (int row = one ? first : 1; row <= (one ? first : BoardRowCount); ++row) {
        const bool board = TypeBoxes[row]->ItemIndex() > 0;
        if (!board) {
            DeactivatedBoxes[row]->SetChecked(false);
        }
        DeactivatedBoxes[row]->setEnabled(board);
    }
}

// Only a RUJ board carries a Multilock line, and only with the line functions.
void TFrame_System::UpdateMultilockColumn() {
    bool anyShown = false;
    for (int row = 1; row <= BoardRowCount; ++row) {
        // Uses the stored code, so after a type change this has to run once the page has been
        // transferred.
        const bool shown = StoredCode(row) == RujCode && LineFunctions();
        MultilockBoxes[row]->setVisible(shown);
        // Clears the stored option together with hiding the box, so a board that is no longer a
        // RUJ board does not keep it.
        if (!shown) {
            Image().BoardSlotTable[row].Option8 = 0;
        }
        anyShown = anyShown || shown;
    }
    LabelSU_ML->setVisible(anyShown);
}

bool TFrame_System::LinesInUseFrom(int first) const {
    const ConfigImage& image = Image();
    for (int i = std::max(first, 0); i < static_cast<int>(LineCount); ++i) {
        // A line counts as used if it has either a message mode or a kind, even when the other is
        // unset.
        if (image.LineNslTable[i].Mode != NoNslMessage || image.LineTable[i].Kind != 0) {
            return true;
        }
    }
    return false;
}

bool TFrame_System::PortsInUseFrom(int first) const {
    const ConfigImage& image = Image();
    for (int i = std::max(first, 0); i < static_cast<int>(PortCount); ++i) {
        const PortEntry& port = image.PortTable[i];
        if (!TextOf(port.Text).empty() || port.Function != 0 || port.Opt1 != 0 || port.Opt2 != 0 ||
            port.Opt3 != 0) {
            return true;
        }
    }
    return false;
}

// A line in front of the board's slot switches an output on this board or a later one.
bool TFrame_System::BoardOutputsUsedFrom(int row) const {
    const ConfigImage& image = Image();
    const int lastLine = MainForm->BoardRangeTable[static_cast<std::size_t>(row - 1)].LastLine;
    for (int i = 0; i < lastLine && i < static_cast<int>(LineCount); ++i) {
        const LineEntry& line = image.LineTable[i];
        // Lines of kind 0 or 6 are passed over, so outputs entered there do not block the change.
        if (line.Kind == 0 || line.Kind == 6) {
            continue;
        }
        for (const OutputGroup* out : {&line.Out1, &line.Out2, &line.Out3}) {
            if (out->On != 0 && out->Slot >= row) {
                return true;
            }
        }
    }
    return false;
}

void TFrame_System::CBoxType1Change(QWidget* sender) {
    const int row = RowOf(sender);
    const int item = row != 0 ? TypeBoxes[row]->ItemIndex() : -1;
    if (item < 0 || item >= static_cast<int>(BoardTypeCodes.size())) {
        return;
    }
    // The box already shows the new type while the image still has the old one; comparing the two
    // decides which path is taken.
    const int oldCode = StoredCode(row);
    const int newCode = BoardTypeCodes[static_cast<std::size_t>(item)];
    bool later = false;
    for (int slot = row + 1; slot <= BoardRowCount; ++slot) {
        later = later || StoredCode(slot) != 0;
    }
    if (item == 0 && oldCode == 0) {
        return;
    }
    // A board added behind the last one moves no other board, so nothing is asked or reset. Code
    // 11 takes the long path even then, because its line and port defaults are written there.
    if (item != 0 && newCode != Miw1Code && oldCode == 0 && !later) {
        ApplyBoardTypeChange(row);
        if (LineFunctions()) {
            UpdateMultilockColumn();
        }
        UpdateRowDeactivation(row, true);
        return;
    }
    // The small bus allows no gap: row 1 or 2 cannot be emptied while the next row has a board.
    // The limit of row 2 also keeps row + 1 within the three rows.
    if (BusKind() == S1Kinds[0] && row <= 2 && item == 0 && TypeBoxes[row + 1]->ItemIndex() > 0) {
        Dialogs::ShowMessage(MsgS1Error);
        RestoreRow(row);
        return;
    }
    if (newCode != oldCode) {
        // A board the position does not take is refused before anything is asked or reset.
        if (ExceedsBoardLimits()) {
            RestoreRow(row);
            Dialogs::ShowMessage(MainForm->Texts.AllgText("MsgBgNotAllowS1"));
            return;
        }
        const auto& ranges = MainForm->BoardRangeTable;
        int firstLine = ranges[static_cast<std::size_t>(row)].FirstLine;
        int firstPort = ranges[static_cast<std::size_t>(row)].FirstPort;
        if (oldCode == 0) {
            firstLine = firstPort = 1;
            for (int slot = row - 1; slot >= 0; --slot) {
                const BoardRange& range = ranges[static_cast<std::size_t>(slot)];
                if (range.LastLine != 0) {
                    firstLine = range.LastLine + 1;
                    firstPort = range.LastPort + 1;
                    break;
                }
            }
        }
        // Checked before the question, since no answer could allow a change while outputs from
        // this slot on are in use.
        if (BoardOutputsUsedFrom(row)) {
            Dialogs::ShowMessage(MsgBgDelNotPosibel);
            RestoreRow(row);
            return;
        }
        if (LinesInUseFrom(firstLine - 1) || PortsInUseFrom(firstPort - 1)) {
            const QString question = MainForm->Texts.AllgText("MsgLineDel") + " Linien: " +
                                     QString::number(firstLine) + " --> 256 / Ports: " +
                                     QString::number(firstPort) + " --> 152";
            if (!AskLineDel(question)) {
                RestoreRow(row);
                return;
            }
        }
        // Must come before ApplyBoardTypeChange, because the click handler finds the lines and
        // ports to clear through the stored codes and ranges of the old boards.
        if (LineFunctions()) {
            for (int r = row; r <= BoardRowCount; ++r) {
                CheckBox* box = MultilockBoxes[r];
                if (box->Checked()) {
                    box->SetChecked(false); // its OnClick clears the line
                } else {
                    // An unchecked box would not fire its OnClick when unchecked again, so the
                    // handler is called directly.
                    ChBoxSuML1Click(box);
                }
            }
        }
        ApplyBoardTypeChange(row);
        // The start values were copied before the transfer, so the reset begins where the old
        // layout placed this board, whatever has happened to the ranges since.
        ResetLines(firstLine - 1, firstPort - 1);
        const BoardDefaultTexts texts = MainForm->GlobalFkt->BoardDefaults();
        // Runs after the reset so that the defaults are what remains, and covers later rows too,
        // since their lines were reset as well.
        for (int r = row; r <= BoardRowCount; ++r) {
            if (StoredCode(r) == Miw1Code) {
                SetMiw1LineDefaults(Image(), MainForm->BoardRangeTable, texts, r);
                SetMiw1PortDefaults(Image(), MainForm->BoardRangeTable, texts, r);
            }
        }
    }
    UpdateRowDeactivation(row, true);
    if (LineFunctions()) {
        UpdateMultilockColumn();
    }
}

void TFrame_System::CBoxS1Enter(QWidget*) {
    s1Entered_ = CBoxS1->ItemIndex();
}

void TFrame_System::CBoxS1Change(QWidget*) {
    // Just the step from the large to the small bus needs these checks, and not while the main
    // window is reverting. Refusals return before MarkModified, so the page stays unmodified.
    if (CBoxS1->ItemIndex() == 0 && s1Entered_ == 1 && !MainForm->Reverting) {
        const int first = TypeBoxes[1]->ItemIndex();
        const int second = TypeBoxes[2]->ItemIndex();
        const int third = TypeBoxes[3]->ItemIndex();
        // These are box items, not board codes. Items 0, 2, 0 and 1, 0, 1 are refused, while 1, 1,
        // 0 passes.
        if ((first == 0 && (second != 0 || third != 0)) || (first == 1 && third == 1 && second == 0)) {
            Dialogs::ShowMessage(MsgS1Error);
            CBoxS1->SetItemIndex(s1Entered_);
            return;
        }
        if ((LinesInUseFrom(8) || PortsInUseFrom(2)) && !AskLineDel(MainForm->Texts.AllgText("MsgLineDel"))) {
            CBoxS1->SetItemIndex(s1Entered_);
            return;
        }
    }
    MarkModified();
    // The layout comes before the transfer, so rows the small bus hides are already emptied when
    // TransferData runs.
    LayoutBoardRows();
    TransferData(1);
    RebuildTree();
    UpdateRowDeactivation(0, false);
}

// An unchecked box of a row with a board clears the board's Multilock line and its two ports.
void TFrame_System::ChBoxSuML1Click(QWidget* sender) {
    MarkModified();
    const int row = RowOf(sender);
    // Nothing is cleared while the main window is not tracking changes, so setting a box from code
    // at such a time leaves lines and ports alone.
    if (row == 0 || MultilockBoxes[row]->Checked() || StoredCode(row) == 0 || !MainForm->ChangeTracking) {
        return;
    }
    ConfigImage& image = Image();
    const BoardRange& range = MainForm->BoardRangeTable[static_cast<std::size_t>(row)];
    if (range.LastLine > 0) {
        // The Multilock line is the last one of the board's range: LastLine 17 means index 16.
        LineEntry& line = image.LineTable[range.LastLine - 1];
        ClearText(line.Text);
        line.BoardSlot = line.BoardType = line.IndexInBoard = line.Kind = 0;
        line.Out1 = {};
        line.Out2 = {};
        // Reference counts from 1, so 0 means there is no virtual line to release; the upper bound
        // keeps the index inside the table.
        if (VirtualLinesOn(image) && line.Reference >= 1 && line.Reference <= static_cast<int>(VirtualLineCount)) {
            VirtualLineEntry& virtualLine = image.VirtualLineTable[line.Reference - 1];
            ClearText(virtualLine.Text);
            virtualLine.InUse = 0;
        }
    }
    // Covers the last two ports of the range: LastPort 10 gives indexes 8 and 9. The lower clamp
    // keeps the index from going negative, and a LastPort of 0 clears nothing.
    for (int port = std::max(range.LastPort - 2, 0); port < range.LastPort; ++port) {
        PortEntry& entry = image.PortTable[port];
        ClearText(entry.Text);
        entry.PortNumber = entry.BoardSlot = entry.IndexInBoard = entry.BoardType = 0;
        entry.Nibble = entry.FlagA = entry.Function = 0;
    }
}

// Empties the controls without writing the board codes itself. Unchecking a checked Multilock box
// still fires its click handler, though, which can clear that board's line and ports in the image.
void TFrame_System::ClearBoardRows() {
    for (int row = 1; row <= BoardRowCount; ++row) {
        TypeBoxes[row]->SetItemIndex(0);
        MultilockBoxes[row]->SetChecked(false);
    }
}
