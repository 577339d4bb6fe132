/*
 * Shows, hides and places the controls of the line page to suit the board kind, the options and
 * the active tab, and moves the page from one group of lines to another. Columns are set from left
 * to right, each from the right edge of its visible neighbour, so visibility has to be settled
 * before positions. A page or tab switch stores the rows with TransferData(1), rearranges the
 * controls and then loads with TransferData(0). ChangeTracking is off meanwhile, so that filling
 * the combos is not taken for user edits.
 */
#include "pages/lines/Framelinie.h"

#include "common/Cp1252.h"
#include "model/ImageDefaults.h"
#include "model/LineTables.h"
#include "pages/lines/Framelisecfkt.h"
#include "pages/lines/LineLists.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/ControlLists.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int DavKind = 27;
constexpr int Miw1Kind = 30;
constexpr int BydKind = 37;
constexpr int ZajKind = 39;
constexpr int SingleVirtualPanelHeight = 85;
constexpr int SingleVirtualTabsTop = 100;
constexpr int SingleVirtualTabsHeight = 120;
// The check boxes of a tab row's lower line stand this far left of the column table's places.
constexpr int LowerLineShift = 105;
constexpr int LowerCaptionTop = 22;
constexpr int CheckPitch = 40;

bool IsMiw(int kind) {
    return kind == Miw1Kind || kind == Miw3BoardKind;
}

// For these kinds LayoutColumns keeps EditLVerz and CBoxBereich hidden whatever the options say.
bool WithoutDelayOrArea(int kind) {
    return kind == DavKind || kind == ZajKind;
}

} // namespace

int TFrame_Linie::ActiveTab() const {
    return PageControlLinie->currentIndex();
}

void TFrame_Linie::ActivateTab(int tab) {
    PageControlLinie->SetActivePage(tab);
}

// With virtual lines on, being the current tab is not enough: only the virtual lines board counts
// then.
bool TFrame_Linie::TabLive(int tab) const {
    return ActiveTab() == tab && (!LineOptions::VirtualLinesOn() || BoardKind == VirtualLinesBoardKind);
}

// The value counts from 1, while FirstLine in the frame is a zero-based table index; ShowPageRows
// subtracts the 1.
int TFrame_Linie::FirstLineNumberOfSlot() const {
    return MainForm->BoardRangeTable[static_cast<std::size_t>(BoardSlot)].FirstLine;
}

// Sets up what depends on the board kind alone. The negation column is switched on before the
// switch statement because the MIW and ZAJ row layouts hide some or all of its boxes again.
void TFrame_Linie::ApplyKindLayout() {
    const LineLists::BoardWords words{LineOptions::PanelInterface(),
                                      MainForm->WorkingImage.SystemTypeWords.PanelVariant,
                                      LineOptions::SpecialFunctionLine(BoardSlot), SingleVirtualLine()};
    const LineLists::KindLayout layout = LineLists::KindLayoutOf(BoardKind, words);
    RowCount = layout.RowCount;
    // A null caption means that the kind keeps the text the button already has.
    if (layout.Button4Caption != nullptr) {
        Button[3]->setText(layout.Button4Caption);
    }
    if (LineLists::HasNegationColumn(BoardKind)) {
        LabelNegiert->setVisible(true);
        for (const LineRow& r : Row) {
            r.ChBoxNeg->setVisible(true);
        }
    }
    switch (BoardKind) {
    case DavKind:
        ShowRowPanels(1);
        ShowControls({LabelLiFkt, LabelScharf, LabelSirene}, false);
        // With the function combo and both check boxes gone, the text and line columns move to
        // fixed places.
        for (const LineRow& r : Row) {
            ShowControls({r.CBoxLiFkt, r.ChBoxScharf, r.ChBoxSirene}, false);
            SetLeft(r.EditLiTxt, 24);
            SetLeft(r.CBoxVritLi, 227);
        }
        SetLeft(LabelBez, 26);
        SetLeft(LabelVirtLi, 228);
        ApplyBoardDefaults(false);
        break;
    case Miw1Kind:
    case Miw3BoardKind:
        LabelSirene->setVisible(false);
        // The captions must be set before ShowRowPanels, which for MIW boards calls LayoutMiwRows
        // and puts a button's text into the heading.
        for (int k = 0; k < 3; ++k) {
            Button[static_cast<std::size_t>(k)]->setText(TxtBMA + " " + QString::number(k + 1));
        }
        ShowRowPanels(1);
        ApplyBoardDefaults(false);
        break;
    case BydKind:
        PageControlLinie->setTabVisible(TabBitm, true);
        AssignLinesToBoard(MainForm->WorkingImage, MainForm->BoardRangeTable, BoardSlot);
        break;
    case ZajKind:
        ShowRowPanels(1);
        LabelSirene->setVisible(false);
        LayoutZajRows();
        // Has to follow LayoutZajRows, which aligns this label with the combo's old place and
        // would undo the fixed position.
        SetLeft(LabelVirtLi, 358);
        for (const LineRow& r : Row) {
            SetLeft(r.CBoxVritLi, 357);
        }
        ApplyBoardDefaults(false);
        break;
    default:
        break;
    }
    // The loop runs only for layouts with fewer than two rows. A RowCount of 1 hides the rows from
    // index 1 on; with 2 or more nothing happens here, because ShowRowPanels decides about the
    // third and fourth row.
    for (int row = RowCount; RowCount < 2 && row < Rows; ++row) {
        const LineRow& r = Row[static_cast<std::size_t>(row)];
        ShowControls({r.Panel, r.NslPanel, r.SmsPanel, r.VoicePanel, r.LabelSecFkt}, false);
    }
    ShowPageButtons(layout.Buttons);
}

void TFrame_Linie::ShowPageRows(int offset) {
    int shown = offset;
    // For a single virtual line the offset argument is ignored, and the first row gets the number
    // of that line.
    if (SingleVirtualLine()) {
        shown = VirtualLine - 1;
        FirstLine = VirtualLineFirstLine(VirtualLine);
    } else if (BoardKind == VirtualLinesBoardKind) {
        FirstLine = offset;
    } else {
        shown = PageOffset(BoardKind, offset / 4);
        FirstLine = shown + FirstLineNumberOfSlot() - 1;
    }
    const SystemTypeWords& words = MainForm->WorkingImage.SystemTypeWords;
    const bool noVariant = words.PanelVariant == 0 && words.GmaVariant == 0;
    const bool running = LineOptions::ImageLineNumbering();
    for (int row = 0; row < Rows; ++row) {
        const LineRow& r = Row[static_cast<std::size_t>(row)];
        const int label = shown + row + 1;
        for (QLabel* number : {r.LabelNr, r.LabelNslNr, r.LabelSmsNr, r.LabelVoiceNr, r.LabelSecFkt}) {
            number->setText(QString::number(label));
        }
        const QString device = running                      ? QString("00")
                               : BoardSlot < 1 || noVariant ? QString::number(BoardSlot)
                                                            : QString("1");
        r.LabelGerL->setText(TxtGer + device);
        // Running numbering counts through the whole image. Otherwise each slot after the first
        // adds 16 if a variant is set: label 5 in slot 3 becomes 5 + 48 - 16 = 37.
        const int address = running                      ? FirstLine + row + 1
                            : BoardSlot < 2 || noVariant ? label
                                                         : label + 16 * BoardSlot - 16;
        r.LabelAdrL->setText(TextAdr + QString::number(address));
    }
}

// Moves to another group of rows and returns false, with the old page still in place, if the
// current rows could not be stored.
bool TFrame_Linie::SwitchPage(int offset, int mode) {
    MainForm->ChangeTracking = false;
    // Must come before ShowPageRows changes FirstLine, or the old rows would be written to the
    // lines of the new page.
    TransferData(1);
    if (!MainForm->StoreError) {
        CheckStored(0);
    }
    // Tested again because CheckStored can raise the error as well. Tracking is switched back on
    // before leaving, since the user goes on editing this page.
    if (MainForm->StoreError) {
        MainForm->ChangeTracking = true;
        return false;
    }
    ReportRowsNotKept();
    ShowRowPanels(mode);
    ShowPageRows(offset);
    MainForm->ChangeTracking = false;
    RowCount = LineLists::RowCountAfterSwitch(BoardKind, mode, LineOptions::SpecialFunctionLine(BoardSlot));
    TransferData(0);
    // These follow the load because they correct what it put into the controls and depend on the
    // functions now selected.
    EnableRowControlsByBoard();
    UpdateSwitchableColumn();
    if (LineOptions::PanelInterface() == 0) {
        SetupSpecialFunctionRow(mode);
    }
    MainForm->ChangeTracking = true;
    return true;
}

// Decides about the third and fourth row only. MIW boards show three rows in every mode. Elsewhere
// mode 1 hides both rows and mode 2 hides the fourth, unless one of the listed conditions keeps
// all four.
void TFrame_Linie::ShowRowPanels(int mode) {
    bool third = true;
    bool fourth = true;
    const int kind = BoardKind;
    if (IsMiw(kind)) {
        fourth = false;
    } else if (mode == 0 || LineOptions::SpecialFunctionLine(BoardSlot) == 1 ||
               LineOptions::PanelInterface() != 0 || kind == 34 || kind == 35 || kind == 38) {
    } else if (mode == 1) {
        third = false;
        fourth = false;
    } else if (mode == 2) {
        fourth = false;
    }
    const LineRow& r3 = Row[2];
    const LineRow& r4 = Row[3];
    // A row has one panel at the top and one on each channel tab; they are switched together so
    // that no tab shows a row the others lack.
    ShowControls({r3.Panel, r3.NslPanel, r3.SmsPanel, r3.VoicePanel}, third);
    ShowControls({r4.Panel, r4.NslPanel, r4.SmsPanel, r4.VoicePanel}, fourth);
    if (IsMiw(kind)) {
        LayoutMiwRows();
    }
}

// Handles the fourth row on the page reached with mode 2 on RUJ and BYD boards. If the special
// function word is 1, the row shows a fixed, locked text instead of a function choice; in other
// cases it is an ordinary row.
void TFrame_Linie::SetupSpecialFunctionRow(int mode) {
    LineRow& r = Row[3];
    TFrame_SecFkt* page = SecurityPages[3];
    const bool lastRujPage = (BoardKind == RujBoardKind || BoardKind == BydKind) && mode == 2;
    const int word = LineOptions::SpecialFunctionLine(BoardSlot);
    if (lastRujPage && word == 1) {
        r.CBoxRTyp->setEnabled(false);
        // The text style is also a signal: RowFunctionCode returns 0 for it, so the fixed text is
        // not looked up as a line function.
        r.CBoxLiFkt->SetStyle(ComboBox::Style::Text);
        r.CBoxLiFkt->SetText(StrSoFktMl);
        r.CBoxLiFkt->setEnabled(false);
        r.ChBoxNeg->setEnabled(false);
        if (page != nullptr) {
            page->LabelFkt1->setText(StrSoFktMl);
            ShowControls({page->PortPara1, page->PortParaFrei1, page->PortParaFolge}, false);
        }
    } else if (lastRujPage) {
        // The sub-page is hidden and not deleted, so the last branch can show it again as it was.
        if (page != nullptr) {
            page->setVisible(false);
        }
    } else {
        if (page != nullptr) {
            page->setVisible(true);
        }
        // The fixed text carries no index, so the selection is taken from the stored Kind.
        // FirstLine must already point to the new page.
        if (r.CBoxLiFkt->GetStyle() == ComboBox::Style::Text) {
            r.CBoxLiFkt->SetStyle(ComboBox::Style::List);
            r.CBoxLiFkt->SetItemIndex(IndexOfLineFunction(MainForm->WorkingImage.LineTable[LineOf(3)].Kind));
        }
        r.CBoxLiFkt->setEnabled(true);
        r.ChBoxNeg->setEnabled(true);
    }
}

// Applies limits of the board to the row controls. In this file it follows each TransferData(0),
// as loading may fill controls the board does not support.
void TFrame_Linie::EnableRowControlsByBoard() {
    switch (BoardKind) {
    case 25:
        if (MainForm->WorkingOptionBlock.DeviceFamily == 3) {
            for (int row = 0; row < Rows; ++row) {
                ComboBox* resistor = Row[static_cast<std::size_t>(row)].CBoxRTyp;
                // Only the line indexes 0 to 4 may choose a resistor: index 4 is still open, index
                // 5 is set to the first entry and locked.
                const bool enabled = LineOf(row) < 5;
                if (!enabled) {
                    resistor->SetItemIndex(0);
                }
                resistor->setEnabled(enabled);
            }
        }
        break;
    case DavKind:
    case Miw1Kind:
    case Miw3BoardKind:
    case ZajKind:
        // The hidden controls are reset too, so that no leftover choice from the load remains in
        // them.
        for (const LineRow& r : Row) {
            r.CBoxRTyp->SetItemIndex(0);
            r.CBoxRTyp->setVisible(false);
            r.ChBoxAbs->SetChecked(false);
            r.ChBoxAbs->setVisible(false);
        }
        LabelAbSchaltb->setVisible(false);
        if (BoardKind == DavKind) {
            Label10K->setVisible(false);
        }
        break;
    case 33:
    case 35:
    case 38:
        for (const LineRow& r : Row) {
            r.CBoxRTyp->SetItemIndex(0);
            r.CBoxRTyp->setEnabled(false);
        }
        break;
    default:
        break;
    }
}

// Works from left to right: line number column, delay, area, then the columns of the active tab.
// The later calls may override earlier ones, so their order matters, with the bit pattern rows
// last.
void TFrame_Linie::LayoutColumns() {
    const bool virtualLines = LineOptions::VirtualLinesOn();
    const bool numbering = LineOptions::LineNumberingOn();
    const bool virtualPage = BoardKind == VirtualLinesBoardKind;
    if (!virtualPage) {
        LabelVirtLi->setVisible(virtualLines || numbering);
        for (const LineRow& r : Row) {
            r.CBoxVritLi->setVisible(virtualLines || numbering);
            r.ButtonVirtCfg->setVisible(virtualLines);
            // Virtual lines need a wide list and a button beside it; plain numbering needs a
            // narrow field that can be typed into.
            if (virtualLines) {
                SetWidth(r.CBoxVritLi, 100);
                r.CBoxVritLi->SetStyle(ComboBox::Style::List);
                SetLeft(r.ButtonVirtCfg, Right(r.CBoxVritLi));
            } else if (numbering) {
                SetWidth(r.CBoxVritLi, 30);
                r.CBoxVritLi->SetStyle(ComboBox::Style::Text);
            }
        }
        // MIW rows have no local-alarm column: their text edits stand where it was.
        if (!IsMiw(BoardKind) && BoardKind != ZajKind) {
            LabelSirene->setVisible(LineOptions::LineFunctionOn());
            for (const LineRow& r : Row) {
                r.ChBoxSirene->setVisible(LineOptions::LineFunctionOn());
            }
        }
    }
    // On MIW boards the delay and area fields appear in row 2 only, so the captions are aligned
    // with that row instead of the first.
    const int captionRow = IsMiw(BoardKind) ? 2 : 0;
    const auto columnShown = [this](int row, bool option) {
        if (WithoutDelayOrArea(BoardKind)) {
            return false;
        }
        return IsMiw(BoardKind) ? row == 2 && option : option;
    };
    // Gives the left edge of the next column: 25 past the button, 40 past the line combo, or 40
    // past the last fixed control of the row. It relies on the visibility set above, and uses
    // isHidden() so that a parent not yet shown does not distort the result.
    const auto leftOf = [this](const LineRow& r) {
        if (!r.CBoxVritLi->isHidden() && !r.ButtonVirtCfg->isHidden()) {
            return Right(r.ButtonVirtCfg) + 25;
        }
        if (!r.CBoxVritLi->isHidden()) {
            return Right(r.CBoxVritLi) + 40;
        }
        return IsMiw(BoardKind) ? Right(Row[2].CBoxLiFkt) + 40 : Right(r.EditLiTxt) + 40;
    };
    if (!(virtualPage && virtualLines)) {
        const bool delay = LineOptions::DelayOn();
        LLiVerz->setVisible(delay && !WithoutDelayOrArea(BoardKind));
        for (int row = 0; row < Rows; ++row) {
            const LineRow& r = Row[static_cast<std::size_t>(row)];
            r.EditLVerz->setVisible(columnShown(row, delay));
            // Hidden fields are placed as well, because the caption takes its position from one of
            // them.
            SetLeft(r.EditLVerz, leftOf(r));
            // A delay left in a hidden field would still be there at the next store, so it is set
            // to 0.
            if (!delay) {
                r.EditLVerz->setText("0");
            }
        }
        SetLeft(LLiVerz, Row[static_cast<std::size_t>(captionRow)].EditLVerz->x() - 4);
    }
    const bool area = LineOptions::AreaOn();
    LabelBereich->setVisible(area && !WithoutDelayOrArea(BoardKind));
    for (int row = 0; row < Rows; ++row) {
        const LineRow& r = Row[static_cast<std::size_t>(row)];
        r.CBoxBereich->setVisible(columnShown(row, area));
        int left = leftOf(r);
        if (!r.EditLVerz->isHidden()) {
            // A visible delay field pushes the area further right, with a gap of 30 if the row has
            // a button and 40 if not.
            left = Right(r.EditLVerz) + (r.ButtonVirtCfg->isHidden() ? 40 : 30);
        }
        SetLeft(r.CBoxBereich, left);
    }
    SetLeft(LabelBereich, Row[static_cast<std::size_t>(captionRow)].CBoxBereich->x() + 4);
    LayoutTargetColumns();
    LayoutMessageColumns();
    // Without the option, the flags of each line in the image get fixed values, not only those on
    // the page. They match the ticks LayoutMessageColumns sets: on for NSL, off for SMS and voice.
    if (!LineOptions::NakOn()) {
        ConfigImage& image = MainForm->WorkingImage;
        for (std::size_t line = 0; line < LineCount; ++line) {
            image.LineNslTable[line].NakFlag = 1;
            image.LineSmsTable[line].FlagB = 0;
            image.LineVoiceTable[line].FlagC = 0;
        }
    }
    ShowLineNumberColumn();
    LayoutBitPatternRows();
}

// Arranges only the tab in front, so it has to run again after a tab change;
// PageControlLinieChange does this through LayoutColumns. Boxes whose option is off are hidden and
// set to a neutral state.
void TFrame_Linie::LayoutMessageColumns() {
    using namespace LineLayout;
    const bool nak = LineOptions::NakOn();
    const bool special = LineOptions::SpecialMode();
    const bool led = LineOptions::ExternalLedOn();
    const ColumnVariant& v = ColumnVariants[static_cast<std::size_t>(ColumnVariantOf(nak, special || led))];
    // Converts a left from the column table to the lower line: a table value of 400 lands at
    // TabLeft + 295.
    const auto lower = [](int left) { return TabLeft + left - LowerLineShift; };
    switch (ActiveTab()) {
    case TabNsl:
        SetLeft(LabelCode, TabLeft + v.LabelCodeLeft);
        LabelNak->setGeometry(lower(v.LabelNakLeft), LowerCaptionTop, CheckPitch, 16);
        LabelNak->setVisible(nak);
        // Boxes of the lower line stand 40 apart, counted from the NAK place. The next places stay
        // at 40 and 80 even if the boxes before them are hidden.
        LabelAlertInd->setGeometry(lower(v.NakLeft) + CheckPitch, LowerCaptionTop, CheckPitch, 16);
        LabelAlertInd->setVisible(special || led);
        LabelNSLAlle->setGeometry(lower(v.NakLeft) + 2 * CheckPitch, LowerCaptionTop, CheckPitch, 16);
        for (const LineRow& r : Row) {
            SetWidth(r.CBoxTyp, v.TypeWidth);
            SetLeft(r.EditVDSCode, TabLeft + v.CodeLeft);
            SetLeft(r.ChBoxNak, lower(v.NakLeft));
            r.ChBoxNak->setVisible(nak);
            // The hidden box is ticked here but cleared on the SMS and voice tabs, in line with
            // the flag values LayoutColumns writes to the image.
            if (!nak) {
                r.ChBoxNak->SetChecked(true);
            }
            SetLeft(r.ChBoxAlertInd, lower(v.NakLeft) + CheckPitch);
            r.ChBoxAlertInd->setVisible(special || led);
            if (!special && !led) {
                r.ChBoxAlertInd->SetChecked(false);
            }
            SetLeft(r.ChBoxNslOne, lower(v.NakLeft) + 2 * CheckPitch);
        }
        break;
    case TabSms:
        SetLeft(LabelSmsAusl, TabLeft + v.LabelSmsAuslLeft);
        LabelSMSNak->setGeometry(lower(v.LabelSmsNakLeft), LowerCaptionTop, CheckPitch, 16);
        LabelSMSNak->setVisible(nak);
        LabelSmsAlle->setGeometry(lower(v.SmsNakLeft) + CheckPitch, LowerCaptionTop, CheckPitch, 16);
        for (const LineRow& r : Row) {
            SetWidth(r.EditSMSText, v.SmsTextWidth);
            SetLeft(r.CBoxSmsAusl, TabLeft + v.SmsTriggerLeft);
            SetLeft(r.ChBoxSmsNak, lower(v.SmsNakLeft));
            r.ChBoxSmsNak->setVisible(nak);
            if (!nak) {
                r.ChBoxSmsNak->SetChecked(false);
            }
            SetLeft(r.ChBoxSmsOne, lower(v.SmsNakLeft) + CheckPitch);
        }
        break;
    case TabVoice:
        SetLeft(LabelVoAusl, TabLeft + v.LabelVoAuslLeft);
        // The voice tab has no NAK places of its own in the table and uses those of the SMS tab.
        LabelVoNak->setGeometry(lower(v.LabelSmsNakLeft), LowerCaptionTop, CheckPitch, 16);
        LabelVoNak->setVisible(nak);
        LabelOnlyOne->setGeometry(lower(v.SmsNakLeft) + CheckPitch, LowerCaptionTop, CheckPitch, 16);
        for (const LineRow& r : Row) {
            SetWidth(r.CBoxVoice, v.VoiceWidth);
            SetLeft(r.CBoxVoAusl, TabLeft + v.VoiceTriggerLeft);
            SetLeft(r.ChBoxVoNak, lower(v.SmsNakLeft));
            r.ChBoxVoNak->setVisible(nak);
            if (!nak) {
                r.ChBoxVoNak->SetChecked(false);
            }
            SetLeft(r.ChBoxOne, lower(v.SmsNakLeft) + CheckPitch);
        }
        break;
    default:
        break;
    }
}

// Places the target combos in pairs, even columns on the upper line and odd ones below. In primary
// mode only the first six are used and a pair shares one number: column 5 is labelled 3 there, but
// 6 otherwise. The mode depends on the active tab, so a tab change needs a new layout.
void TFrame_Linie::LayoutTargetColumns() {
    using namespace LineLayout;
    const bool primary = LineOptions::PrimaryAlternative() && ActiveTab() == TabNsl;
    for (const LineRow& r : Row) {
        for (int column = 0; column < NslColumns; ++column) {
            ComboBox* combo = r.Nsl[static_cast<std::size_t>(column)];
            QLabel* number = r.NslNumbers[static_cast<std::size_t>(column)];
            const int top = column % 2 == 0 ? 2 : LowerLineTop;
            const bool used = !primary || column < 6;
            // The limit of 2 keeps the index inside the three primary places for the unused
            // columns from 6 on, which are still positioned although hidden.
            const int left = primary ? PrimaryTargetLefts[static_cast<std::size_t>(std::min(column / 2, 2))]
                                     : NslTargetLefts[static_cast<std::size_t>(column / 2)];
            combo->move(TabLeft + left, top);
            combo->setVisible(used);
            number->move(TabLeft + left - 10, top + 3);
            number->setVisible(used);
            number->setText(QString::number(primary ? column / 2 + 1 : column + 1));
            // An unused combo is set back to the first entry, so that no invisible target stays
            // selected.
            if (!used) {
                combo->SetItemIndex(0);
            }
        }
        r.LabelPrim->setVisible(primary);
        r.LabelSek->setVisible(primary);
    }
}

// With virtual lines the column shows on each physical board, whatever the tab. With plain
// numbering it shows on the NSL tab, and on the security tab only while no security function is in
// use.
void TFrame_Linie::ShowLineNumberColumn() {
    const bool numbering = LineOptions::LineNumberingOn();
    const int tab = ActiveTab();
    const bool shown = (tab == TabNsl && numbering) ||
                       (LineOptions::VirtualLinesOn() && BoardKind != VirtualLinesBoardKind) ||
                       (tab == TabSecFct && numbering && !SecurityTabShown);
    LabelVirtLi->setVisible(shown);
    for (const LineRow& r : Row) {
        r.CBoxVritLi->setVisible(shown);
    }
}

// Fills the line number combos with virtual lines or with the numbers 1 to 255. The virtual lines
// board with that option on has no such column and is left out.
void TFrame_Linie::UpdateLineNumberColumn() {
    const bool virtualLines = LineOptions::VirtualLinesOn();
    if (virtualLines && BoardKind == VirtualLinesBoardKind) {
        return;
    }
    SetBoardHeader(BoardSlot, BoardKind);
    LabelVirtLi->setText(Text(virtualLines ? "LabelVirtLi" : "LabelLiNr"));
    QStringList items;
    if (virtualLines) {
        // The placeholder takes index 0, so that the index of an entry equals the number of its
        // virtual line.
        items << "--";
        for (int v = 1; v <= static_cast<int>(VirtualLineCount); ++v) {
            items << VirtualLineLabel(v);
        }
    } else {
        for (int number = 1; number <= 255; ++number) {
            items << QString::number(number);
        }
    }
    for (const LineRow& r : Row) {
        // A combo that already has the number list is skipped, because refilling would reset its
        // selection to the first entry. The list of virtual lines is rebuilt each time.
        if (!virtualLines && r.CBoxVritLi->count() >= 254) {
            continue;
        }
        r.CBoxVritLi->SetItems(items);
        r.CBoxVritLi->SetItemIndex(0);
    }
}

// Writes the heading with the board's name and its slot or line range, then decides which tabs can
// be used. In virtual line mode the channel tabs belong to the virtual lines board, so physical
// boards lose them.
void TFrame_Linie::SetBoardHeader(int slot, int kind) {
    const bool virtualLines = LineOptions::VirtualLinesOn();
    const BoardRange& range = MainForm->BoardRangeTable[static_cast<std::size_t>(slot)];
    const QString span = virtualLines && kind == VirtualLinesBoardKind
                             ? QString("1 - 32")
                             : QString("%1 - %2").arg(range.FirstLine).arg(range.LastLine);
    const QString caption = MainForm->Texts.TreeTexts[kind];
    if (SingleVirtualLine()) {
        LabelLiNr->setText(caption);
    } else if (kind == DavKind || LineOptions::LineNumberingOn()) {
        LabelLiNr->setText(caption + "   " + QString::number(slot));
    } else {
        LabelLiNr->setText(caption + "   " + span);
    }
    const auto showChannelTabs = [this] {
        for (int tab : {TabNsl, TabSms, TabVoice}) {
            PageControlLinie->setTabVisible(tab, LineOptions::ChannelOn(tab));
        }
    };
    // Tab visibility is decided anew only if the tab control was hidden, or for a BYD board;
    // otherwise the current tabs stay untouched.
    if (!virtualLines) {
        if (PageControlLinie->isHidden() || kind == BydKind) {
            PageControlLinie->setVisible(true);
            showChannelTabs();
        }
        return;
    }
    if (kind != VirtualLinesBoardKind) {
        if (kind == BydKind) {
            PageControlLinie->setVisible(true);
            // The bit pattern tab is brought to the front before the channel tabs are hidden, so
            // none of those is the current one at that point. Note that PageControlLinieChange
            // ends with ChangeTracking switched on.
            ActivateTab(TabBitm);
            PageControlLinieChange();
        } else {
            PageControlLinie->setVisible(false);
        }
        for (int tab : {TabNsl, TabSms, TabVoice}) {
            PageControlLinie->setTabVisible(tab, false);
        }
        return;
    }
    // A virtual line has no physical input settings. Their columns are hidden, and the text and
    // area fields move into the places this frees.
    ShowControls({Label10K, LabelLiFkt, LabelAbSchaltb, LabelScharf, LabelSirene, LabelVirtLi}, false);
    SetLeft(LabelBez, Label10K->x());
    SetLeft(LabelBereich, LabelAbSchaltb->x() - 20);
    for (const LineRow& r : Row) {
        ShowControls({r.CBoxRTyp, r.CBoxLiFkt, r.ChBoxAbs, r.CBoxVritLi, r.ChBoxScharf, r.ChBoxSirene},
                     false);
        SetLeft(r.EditLiTxt, r.CBoxRTyp->x());
        SetLeft(r.CBoxBereich, r.ChBoxAbs->x() - 35);
    }
    PageControlLinie->setVisible(true);
    showChannelTabs();
    // One line needs only the upper part of the page, so the rows below go and the tabs move up
    // under the shortened panel.
    if (SingleVirtualLine()) {
        ShowControls({Row[2].Panel, Row[3].Panel}, false);
        SetTop(PageControlLinie, SingleVirtualTabsTop);
        SetHeight(PanelSperr1, SingleVirtualPanelHeight);
        SetHeight(PageControlLinie, SingleVirtualTabsHeight);
    }
}

// Shows or hides the security tab; a BYD board never gets it. If the tab in front disappears, the
// first enabled channel tab takes its place.
void TFrame_Linie::ShowSecurityTab(bool show) {
    if (BoardKind == BydKind) {
        PageControlLinie->setTabVisible(TabSecFct, false);
        return;
    }
    // Has to be read before the tab is hidden, because hiding the current tab makes the control
    // switch to another one.
    const bool wasActive = ActiveTab() == TabSecFct;
    PageControlLinie->setTabVisible(TabSecFct, show);
    if (!show && wasActive) {
        for (int tab : {TabNsl, TabSms, TabVoice}) {
            if (LineOptions::ChannelOn(tab)) {
                ActivateTab(tab);
                break;
            }
        }
        // Another tab is in front now, so its fields are loaded and the board limits applied
        // again.
        TransferData(0);
        EnableRowControlsByBoard();
    }
    // A physical board in virtual line mode uses the tab control for the security tab alone, so
    // the whole control comes and goes with it.
    if (LineOptions::VirtualLinesOn() && BoardKind != VirtualLinesBoardKind) {
        PageControlLinie->setVisible(show);
        if (show) {
            ActivateTab(TabSecFct);
        }
    }
}

// Brings existing sub-pages in line after the area option changes; UpdateSecurityPage sets the
// same panel when it creates or refreshes one.
void TFrame_Linie::UpdateRowOptionControl() {
    for (TFrame_SecFkt* page : SecurityPages) {
        if (page != nullptr && (page->LineFunction() == 2 || page->LineFunction() == 4)) {
            page->PanelBereich->setVisible(LineOptions::AreaOn());
        }
    }
}

// Fills the function combos and LineFunctionCodes side by side: entry k of the list has the code
// at index k. Both must change together, or RowFunctionCode would return codes of the wrong
// entries. The selection goes to the first entry, so stored functions have to be loaded
// afterwards.
void TFrame_Linie::FillLineFunctionList() {
    const auto items =
        LineLists::LineFunctionListOf(LineOptions::MaintenanceOn(), LineOptions::LineFunctionOn(), BoardKind);
    // Clears codes beyond the end of a shorter new list; otherwise IndexOfLineFunction could
    // return an index the combo no longer has.
    LineFunctionCodes.fill(0);
    QStringList list;
    for (std::size_t k = 0; k < items.size(); ++k) {
        LineFunctionCodes[k] = items[k].Code;
        list << Text(items[k].Key);
    }
    for (int row = 0; row < Rows; ++row) {
        // These rows do not choose line functions; row 0 has its own list of board functions, set
        // by LayoutMiwRows.
        if (IsMiw(BoardKind) && row != 2) {
            continue;
        }
        ComboBox* combo = Row[static_cast<std::size_t>(row)].CBoxLiFkt;
        combo->SetItems(list);
        combo->SetItemIndex(0);
    }
}

// Finds the first index with the given code. A code the current list does not offer gives 0, the
// first entry: with the codes 0, 2, 4 in the list, 4 gives 2 and 9 gives 0.
int TFrame_Linie::IndexOfLineFunction(int code) const {
    for (std::size_t k = 0; k < LineFunctionCodes.size(); ++k) {
        if (LineFunctionCodes[k] == code) {
            return static_cast<int>(k);
        }
    }
    return 0;
}

// Row 0 carries the board function and row 2 the line function; the other function combos are
// hidden. LayoutColumns measures from the function combo in row 2, so its place must be set here
// first.
void TFrame_Linie::LayoutMiwRows() {
    const bool detectors = Button[0]->hasFocus() || BoardKind == Miw1Kind ||
                           (BoardKind == Miw3BoardKind && !MainForm->ChangeTracking);
    const auto text = [this](const char* key) { return Text(key); };
    QStringList items;
    for (const char* key : LineLists::MiwBoardFunctionKeys(detectors)) {
        items << text(key);
    }
    LineRow& first = Row[0];
    // Read before SetItems replaces the list. The choice is kept if the new list is long enough
    // and falls back to the first entry if not.
    const int index = first.CBoxLiFkt->ItemIndex();
    first.CBoxLiFkt->SetItems(items);
    first.CBoxLiFkt->SetItemIndex(index < items.size() ? index : 0);
    first.CBoxLiFkt->setGeometry(first.CBoxRTyp->x() - 10, first.CBoxLiFkt->y(), 110,
                                 first.CBoxLiFkt->height());
    // The heading names the button that has the focus, that is, the one just pressed. With no
    // focus on the first three, it uses the board's default text.
    QString button = BoardKind == Miw1Kind ? TxtBMA : Button[0]->text();
    for (int k = 0; k < 3; ++k) {
        if (Button[static_cast<std::size_t>(k)]->hasFocus()) {
            button = Button[static_cast<std::size_t>(k)]->text();
        }
    }
    Label10K->setText(Text("LabelLiFkt") + " ( " + button + " )");
    SetLeft(Label10K, first.CBoxRTyp->x() - 10);
    Label10K->setVisible(true);
    LabelNegiert->setVisible(true);
    ShowControls({LabelScharf, LabelSirene}, false);
    for (int row = 0; row < Rows; ++row) {
        LineRow& r = Row[static_cast<std::size_t>(row)];
        r.CBoxLiFkt->setVisible(row == 0 || row == 2);
        r.ChBoxNeg->setVisible(row == 2);
        ShowControls({r.CBoxRTyp, r.ChBoxScharf, r.ChBoxSirene}, false);
        SetLeft(r.EditLiTxt, row < 2 ? 150 : 142);
        SetLeft(r.LabelNr, r.EditLiTxt->x() - 15);
    }
    // Text, negation box and function combo are chained by their right edges, so this order is
    // needed; the captions follow once the controls are placed.
    LineRow& third = Row[2];
    SetLeft(third.ChBoxNeg, Right(third.EditLiTxt) + 10);
    SetLeft(third.CBoxLiFkt, Right(third.ChBoxNeg) + 10);
    SetLeft(LabelLiFkt, third.CBoxLiFkt->x() + 8);
    SetLeft(LabelNegiert, third.ChBoxNeg->x() + 5);
    SetLeft(LabelBez, Row[0].EditLiTxt->x());
    SetLeft(LabelVirtLi, Row[0].CBoxVritLi->x());
}

// Only the first row keeps a function combo, with a list of board functions. Its selection is
// reset, unlike in LayoutMiwRows, so the stored choice must be loaded afterwards.
void TFrame_Linie::LayoutZajRows() {
    QStringList items;
    for (const char* key : LineLists::ZajBoardFunctionKeys()) {
        items << Text(key);
    }
    LineRow& first = Row[0];
    first.CBoxLiFkt->SetItems(items);
    first.CBoxLiFkt->SetItemIndex(0);
    first.CBoxLiFkt->setGeometry(first.CBoxRTyp->x() - 10, first.CBoxLiFkt->y(), 110,
                                 first.CBoxLiFkt->height());
    SetLeft(Label10K, first.CBoxLiFkt->x());
    ShowControls({Label10K, LabelNegiert, LabelScharf, LabelSirene, LabelAbSchaltb}, false);
    for (int row = 0; row < Rows; ++row) {
        LineRow& r = Row[static_cast<std::size_t>(row)];
        r.CBoxLiFkt->setVisible(row == 0);
        ShowControls({r.ChBoxNeg, r.CBoxRTyp, r.ChBoxScharf, r.ChBoxSirene}, false);
        SetLeft(r.EditLiTxt, row < 2 ? 150 : 142);
        SetLeft(r.LabelNr, r.EditLiTxt->x() - 15);
    }
    SetLeft(LabelLiFkt, first.CBoxLiFkt->x());
    SetLeft(LabelBez, first.EditLiTxt->x());
    SetLeft(LabelVirtLi, first.CBoxVritLi->x());
}

// Strips a BYD row down to text, area and, with virtual lines, the line combo. It overrides the
// visibility LayoutColumns and ShowLineNumberColumn have set, so it must run after them.
void TFrame_Linie::LayoutBitPatternRows() {
    if (BoardKind != BydKind) {
        return;
    }
    const bool virtualLines = LineOptions::VirtualLinesOn();
    for (const LineRow& r : Row) {
        ShowControls(
            {r.ChBoxScharf, r.CBoxLiFkt, r.ChBoxAbs, r.ChBoxNeg, r.ChBoxSirene, r.CBoxRTyp, r.EditLVerz},
            false);
        SetLeft(r.EditLiTxt, r.CBoxRTyp->x());
        SetLeft(r.CBoxBereich, Right(r.EditLiTxt) + 5);
        SetLeft(r.CBoxVritLi, Right(r.CBoxBereich) + 5);
        r.CBoxVritLi->setVisible(virtualLines);
        SetLeft(r.ButtonVirtCfg, Right(r.CBoxVritLi) + 2);
    }
    ShowControls({Label10K, LabelNegiert, LabelLiFkt, LabelAbSchaltb, LabelScharf, LabelSirene, LLiVerz},
                 false);
    LabelVirtLi->setVisible(virtualLines);
    SetLeft(LabelVirtLi, Row[0].CBoxVritLi->x());
    SetLeft(LabelBez, Label10K->x());
    SetLeft(LabelBereich, Row[0].CBoxBereich->x() - 4);
}

// Stores the rows before the tab changes and blocks the change if that fails. The argument is only
// ever set to false; otherwise the caller's value stands.
void TFrame_Linie::PageControlLinieChanging(bool& allowChange) {
    const bool tracking = MainForm->ChangeTracking;
    // Runs before tracking is switched off, so the number check still sees the state of a normal
    // edit.
    CheckLineNumbersOnNslTab();
    MainForm->ChangeTracking = false;
    for (int row = 0; row < Rows; ++row) {
        Edit* text = Row[static_cast<std::size_t>(row)].EditLiTxt;
        // An empty text gets its default first, so that the store below does not meet an empty
        // field.
        if (text->text().isEmpty()) {
            text->setText(DefaultRowText(row, 0));
        }
    }
    TransferData(1);
    // Restored to the earlier value even after an error, because the user then stays on this tab.
    MainForm->ChangeTracking = tracking;
    if (MainForm->StoreError) {
        allowChange = false;
    }
}

// Runs the exit check of each number field as if the focus had left it, and stops at the first
// error, so later rows are not checked any more.
void TFrame_Linie::CheckLineNumbersOnNslTab() {
    if (!LineOptions::LineNumberCheckOn() || ActiveTab() != TabNsl) {
        return;
    }
    for (int row = 0; row < Rows && !MainForm->StoreError; ++row) {
        CBoxVritLi1Exit(row);
    }
}

// Lays out and loads the tab that has come to the front. It expects the old tab to be stored
// already by PageControlLinieChanging, since the load overwrites the fields. Tracking is on at the
// end, whatever it was before.
void TFrame_Linie::PageControlLinieChange() {
    MainForm->ChangeTracking = false;
    LayoutTargetColumns();
    LayoutColumns();
    ShowLineNumberColumn();
    if (BoardKind == BydKind) {
        ShowControls({Button[0], Button[1], Button[2], Button[3]}, true);
    }
    const int tab = ActiveTab();
    if (tab == TabVoice) {
        // The announcement list has to be there before the load, so that a stored name can be
        // selected from it.
        ShowAnnouncements();
        TransferData(0);
        EnableRowControlsByBoard();
    } else {
        // The buttons shown above are taken away again on this tab, except on a BYD board with
        // virtual lines, where they still switch between rows.
        if (tab == TabBitm && !(BoardKind == BydKind && LineOptions::VirtualLinesOn())) {
            ShowControls({Button[0], Button[1], Button[2], Button[3]}, false);
        }
        TransferData(0);
        EnableRowControlsByBoard();
        // Leaving the voice tab closes the recorder and stops a running playback.
        if (MainForm->PVoiceRec != nullptr && MainForm->PVoiceRec->isVisible()) {
            MainForm->PVoiceRec->setVisible(false);
            MainForm->GlobalFkt->StopAnnouncementPlayback();
        }
        if (tab == TabSecFct) {
            if (!IsMiw(BoardKind)) {
                for (const LineRow& r : Row) {
                    r.CBoxLiFkt->setVisible(true);
                }
            }
            // Comes after the load and after the combos are shown, so the lock covers the page as
            // it now stands.
            if (CustomerLocked()) {
                SetPageEnabled(false);
            }
            // The underline marks the chosen button; with the fourth one chosen, the last row
            // needs its mode 2 setup again after the load.
            if (Button[3]->font().underline()) {
                SetupSpecialFunctionRow(2);
            }
        }
    }
    if (tab == TabBitm) {
        ShowBitPatternPage();
    }
    MainForm->ChangeTracking = true;
}

// Rebuilds the announcement lists from the files now present, with a placeholder as first entry
// for no announcement.
void TFrame_Linie::ShowAnnouncements() {
    Global_Fkt& global = *MainForm->GlobalFkt;
    global.ListAnnouncementFiles();
    QStringList items{"-----"};
    for (const std::string& name : global.AnnouncementNames()) {
        // An empty name ends the list. The placeholder counts in items.size(), hence the
        // greater-than: with 10 slots the loop stops at 11 entries, the placeholder and 10 names.
        if (name.empty() || items.size() > static_cast<qsizetype>(AnnouncementSlotCount)) {
            break;
        }
        items << QString::fromStdString(Cp1252ToUtf8(name));
    }
    // A new list keeps each row's announcement: a page switch stores the rows after this refresh.
    for (const LineRow& r : Row) {
        // Read before SetItems, which replaces the entries the text belongs to. A row without a
        // text gets the placeholder.
        const QString shown = r.CBoxVoice->Text();
        r.CBoxVoice->SetItems(items);
        r.CBoxVoice->SetText(shown.isEmpty() ? items.front() : shown);
    }
}
