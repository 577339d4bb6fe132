/*
 * Handles edits of the function and area combos in the rows of a line page and keeps what depends
 * on them in step: each row's security sub-page, its area boxes and the check boxes a function
 * permits. Entering a combo remembers its index, a change compares against that index, and leaving
 * the combo checks that an area has no second arming line. Edits of the shown rows are read from
 * the controls, lines off the page from MainForm->WorkingImage. While MainForm->ChangeTracking is
 * false, a change counts as loading and asks no questions.
 */
#include "pages/lines/Framelinie.h"

#include "model/LineChecks.h"
#include "model/LineTables.h"
#include "pages/lines/Formbereichauswahl.h"
#include "pages/lines/Framelisecfkt.h"
#include "pages/lines/LineLists.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"

#include <QFrame>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int ZajKind = 39;
// Goes into Kind1Value when the user confirms giving up a configured security function.
constexpr int ReleaseMinutesDefault = 15;

bool IsMiw(int kind) {
    return kind == 30 || kind == Miw3BoardKind;
}

void Mark() {
    MainForm->GlobalFkt->MarkConfigurationModified();
}

// One line with such a code, on or off the page, is enough to open ChBoxAbs for ordinary rows.
// CheckRowChange skips other codes, except on the virtual lines board.
bool Switching(int code) {
    return code == 2 || code == 4 || code == 9;
}

bool OneOf(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The index is zero-based and not checked. The result refers into the working image, so an
// assignment through it changes the configuration at once, without waiting for the page to be
// stored.
LineEntry& LineAt(int index) {
    return MainForm->WorkingImage.LineTable[index];
}

// Unchecks a disabled box before it is enabled.
void EnableUnchecked(CheckBox* box) {
    if (!box->isEnabled() && box->Checked()) {
        box->SetChecked(false);
    }
    box->setEnabled(true);
}

} // namespace

// Maps the combo's index to a code through LineFunctionCodes, the reverse of IndexOfLineFunction.
// It yields 0 where the combo does not list line functions: fixed text, a ZAJ board, or MIW rows
// other than row 2. No selection (-1) gives 0 as well.
int TFrame_Linie::RowFunctionCode(int row) const {
    const ComboBox* combo = Row[static_cast<std::size_t>(row)].CBoxLiFkt;
    if ((IsMiw(BoardKind) && row != 2) || BoardKind == ZajKind ||
        combo->GetStyle() == ComboBox::Style::Text) {
        return 0;
    }
    const int item = combo->ItemIndex();
    return item >= 0 && item < static_cast<int>(LineFunctionCodes.size())
               ? LineFunctionCodes[static_cast<std::size_t>(item)]
               : 0;
}

bool TFrame_Linie::RowHasSecurityFunction(int row) const {
    return LineChecks::HasSecurityFunction(RowFunctionCode(row));
}

// A combo without a selection reports -1; the stored GroupKey then stands in, so the row still
// counts for its area.
int TFrame_Linie::RowArea(int row) const {
    const int item = Row[static_cast<std::size_t>(row)].CBoxBereich->ItemIndex();
    return item >= 0 ? item : LineAt(LineOf(row)).GroupKey;
}

// Creates, refreshes or deletes the row's sub-page to match its current function code. Row 0 of
// MIW and ZAJ boards lists board functions and has no such page.
void TFrame_Linie::UpdateSecurityPage(int row, bool updatePorts) {
    if (row == 0 && (IsMiw(BoardKind) || BoardKind == ZajKind)) {
        return;
    }
    Mark();
    const auto r = static_cast<std::size_t>(row);
    // A reference to the array slot, so that deleting or creating the page below also updates
    // SecurityPages.
    TFrame_SecFkt*& page = SecurityPages[r];
    const int code = RowFunctionCode(row);
    // These two codes leave an existing sub-page as it is, and none is created for them.
    if (OneOf(code, {6, 11})) {
        return;
    }
    if (!LineChecks::HasSecurityFunction(code)) {
        delete page;
        page = nullptr;
        return;
    }
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // a parent is not on screen yet, as during loading.
    const bool visible = row < 2 || !Row[r].Panel->isHidden();
    // This can only turn the flag on. CBoxLiFkt1Change recomputes it from the rows first, so that
    // it can also go back to false.
    SecurityTabShown = SecurityTabShown || visible;
    const ComboBox* combo = Row[r].CBoxLiFkt;
    if (page == nullptr) {
        const QLabel* label = Row[r].LabelSecFkt;
        page =
            new TFrame_SecFkt(TabSheetSecFct, Row[r].LabelNslNr->text(), code, row, FirstLine, combo->Text());
        page->setObjectName(QString("FrameZ%1").arg(row + 1));
        page->move(label->x() + 15, label->y());
        page->show();
    } else {
        page->ApplyLineFunction(code, combo->Text(), updatePorts);
        page->SetFirstLine(FirstLine);
    }
    page->TransferData(0);
    if (LineChecks::IsArmingFunction(code)) {
        page->PanelBereich->setVisible(LineOptions::AreaOn());
    }
}

void TFrame_Linie::MiwBoardFunctionChange() {
    Mark();
    const ComboBox* function = Row[0].CBoxLiFkt;
    const int item = function->ItemIndex();
    const bool shown = item >= 1 && item <= 3;
    CheckLtgCheck->setVisible(shown);
    CheckBoxPulse->setVisible(shown);
    // The boxes are cleared as well as hidden, so no tick survives for a board function that does
    // not offer them.
    if (!shown) {
        CheckLtgCheck->SetChecked(false);
        CheckBoxPulse->SetChecked(false);
        return;
    }
    // The combos sit in row panels, so their positions are converted to PanelSperr1 coordinates
    // before the boxes are placed by them.
    const QPoint at = function->mapTo(PanelSperr1, QPoint(0, 0));
    const int top = Row[1].CBoxLiFkt->mapTo(PanelSperr1, QPoint(0, 0)).y();
    CheckLtgCheck->setGeometry(at.x(), top, function->width() + 10, CheckLtgCheck->height());
    // QRect::bottom() is the last pixel inside the box, hence the extra 1 before the gap of 5.
    // With a top of 40 and a height of 17, bottom is 56 and the second box starts at 62.
    CheckBoxPulse->setGeometry(at.x() + 10, CheckLtgCheck->geometry().bottom() + 1 + 5,
                               function->width() - 10, CheckBoxPulse->height());
}

// Row 0 of MIW and ZAJ boards is handled first, then loading. A real edit is compared with the
// index remembered on entry, confirmed if a configured sub-page is affected, and only then carried
// over to the sub-page, the area boxes and the tab.
void TFrame_Linie::CBoxLiFkt1Change(int sender) {
    if (sender == 0 && IsMiw(BoardKind)) {
        MiwBoardFunctionChange();
        return;
    }
    if (sender == 0 && BoardKind == ZajKind) {
        Mark();
        return;
    }
    if (!MainForm->ChangeTracking) {
        // Load and Back: the sub-page follows the loaded function without asking.
        UpdateSecurityPage(sender, false);
        return;
    }
    SecurityTabShown = false;
    for (int row = 0; row < Rows; ++row) {
        SecurityTabShown = SecurityTabShown || RowHasSecurityFunction(row);
    }
    const auto r = static_cast<std::size_t>(sender);
    ComboBox* combo = Row[r].CBoxLiFkt;
    const int item = combo->ItemIndex();
    const int code = RowFunctionCode(sender);
    TFrame_SecFkt* page = SecurityPages[r];
    if (item == PreviousFunctionIndex) {
        return;
    }
    LineEntry& line = LineAt(LineOf(sender));
    const QString label = Row[r].LabelNslNr->text();
    // The new code has no security function. For a configured page the user must agree first; a
    // refusal puts the combo back to the stored Kind. Otherwise the page gets function 0 before
    // UpdateSecurityPage deletes it further down.
    if (page != nullptr && !LineChecks::HasSecurityFunction(code)) {
        if (page->IsConfigured()) {
            const MsgResult answer =
                Dialogs::Message(this, MsgFktDelete + label, QString(), MsgButtons::YesNo, MsgIcon::Error);
            if (answer != MsgResult::Yes) {
                combo->SetItemIndex(IndexOfLineFunction(line.Kind));
                UpdateSecurityPage(sender, false);
                return;
            }
            page->ApplyLineFunction(0, combo->Text(), true);
            line.Kind = 0;
            line.Kind1Value = ReleaseMinutesDefault;
        } else {
            page->ApplyLineFunction(0, combo->Text(), true);
            line.Kind = code;
        }
    }
    if (page != nullptr && LineChecks::HasSecurityFunction(code) && page->IsConfigured()) {
        // The check runs without dialogs here and only supplies the clash text, which is appended
        // to the question so that the user answers one message instead of two.
        const QString clash = CheckRowChange(sender, CheckFunction, false);
        const MsgResult answer = Dialogs::Message(this, MsgChangeFktCfg + label + clash, QString(),
                                                  MsgButtons::YesNo, MsgIcon::Question);
        if (answer != MsgResult::Yes) {
            combo->SetItemIndex(PreviousFunctionIndex);
            return;
        }
    }
    UpdateSwitchableColumn();
    // The accepted index becomes the new reference, so a second change without leaving the combo
    // is compared with this choice and not with the one at entry.
    PreviousFunctionIndex = item;
    UpdateSecurityPage(sender, true);
    // CBoxBereich1Change below refreshes the arming rows too, but skips that for a single virtual
    // line; this call covers that case.
    if (LineChecks::IsArmingFunction(code)) {
        UpdateSecurityAreaBoxes(sender);
    }
    CBoxBereich1Change(-1);
    ShowSecurityTab(SecurityTabShown);
}

void TFrame_Linie::CBoxLiFkt1Enter(int row) {
    PreviousFunctionIndex = Row[static_cast<std::size_t>(row)].CBoxLiFkt->ItemIndex();
}

void TFrame_Linie::CBoxLiFkt1Exit(int row) {
    CheckRowChange(row, CheckFunction, true);
}

void TFrame_Linie::CBoxBereich1Change(int) {
    Mark();
    if (!SingleVirtualLine()) {
        UpdateArmingAreaBoxes();
    }
}

// A change in one row can alter which areas the others may offer, so each arming row with a
// sub-page is recomputed, not just the edited one.
void TFrame_Linie::UpdateArmingAreaBoxes() {
    for (int row = 0; row < Rows; ++row) {
        if (SecurityPages[static_cast<std::size_t>(row)] != nullptr &&
            LineChecks::IsArmingFunction(RowFunctionCode(row))) {
            UpdateSecurityAreaBoxes(row);
        }
    }
}

void TFrame_Linie::CBoxBereich1Enter(int row) {
    PreviousAreaIndex = Row[static_cast<std::size_t>(row)].CBoxBereich->ItemIndex();
}

void TFrame_Linie::CBoxBereich1Exit(int row) {
    if (SingleVirtualLine()) {
        return;
    }
    // The new area becomes the fallback only after the check accepts it. On a clash the previous
    // index stays, since CheckRowChange reverts to it.
    if (CheckRowChange(row, CheckArea, true).isEmpty()) {
        PreviousAreaIndex = Row[static_cast<std::size_t>(row)].CBoxBereich->ItemIndex();
    }
}

// Looks for a second arming line in the row's area and returns the message text if a clash
// remains, or an empty string. With interactive set it also shows the clash and lets the user pick
// another area or reverts the edit; without it, it only reports. A negative sender means row 0.
QString TFrame_Linie::CheckRowChange(int sender, int mode, bool interactive) {
    // A dialog opened below moves the focus, which can trigger an exit handler and bring a second
    // call here while the first still waits.
    if (RowCheckBusy) {
        return {};
    }
    RowCheckBusy = true;
    const int row = sender < 0 ? 0 : sender;
    const auto r = static_cast<std::size_t>(row);
    const int index = LineOf(row);
    LineEntry& line = LineAt(index);
    // Each return after this point has to clear RowCheckBusy; if one did not, later checks would
    // stop at the first test and report no clash.
    const auto done = [this](const QString& result) {
        RowCheckBusy = false;
        return result;
    };
    const bool unchanged = mode == CheckFunction
                               ? Row[r].CBoxLiFkt->ItemIndex() == IndexOfLineFunction(line.Kind)
                               : Row[r].CBoxBereich->ItemIndex() == line.GroupKey;
    const int code = RowFunctionCode(row);
    if (unchanged || (!Switching(code) && BoardKind != VirtualLinesBoardKind)) {
        return done({});
    }
    int clashes = 0;
    int clashingLine = -1;
    if (LineChecks::IsArmingFunction(code)) {
        const int area = Row[r].CBoxBereich->ItemIndex();
        // The last hit is the one named in the message, so function 2 overrides function 4, and a
        // row on the page overrides both. With function 4 at index 7 and function 2 at index 1,
        // index 1 is kept.
        for (const int function : {4, 2}) {
            for (int i = 0; i < static_cast<int>(LineCount); ++i) {
                if (i != index && LineAt(i).GroupKey == area && LineAt(i).Kind == function) {
                    ++clashes;
                    clashingLine = i;
                }
            }
        }
        // The table may not hold the edits of the shown rows yet, so these are checked through
        // their combos. A line found in both loops counts twice, which does no harm as only zero
        // or non-zero matters.
        for (int j = 0; j < Rows; ++j) {
            if (j != row && Row[static_cast<std::size_t>(j)].CBoxBereich->ItemIndex() == area &&
                LineChecks::IsArmingFunction(RowFunctionCode(j))) {
                ++clashes;
                clashingLine = LineOf(j);
            }
        }
    }
    if (clashes == 0 || !interactive) {
        UpdateSwitchableColumn();
        return done(clashes > 0 ? MsgNurEineBlSuJeBereich : QString());
    }
    // Kept because `line` refers into the image: a GroupKey that differs after the dialog is how
    // the code below learns that another area was picked.
    const int storedArea = line.GroupKey;
    if (LineOptions::AreaOn()) {
        const QString name = LineOptions::ImageLineNumbering()
                                 ? QString::number(clashingLine + 1)
                                 : MainForm->GlobalFkt->FormatLineAddress(clashingLine + 1);
        std::array<TFormBereichAuswahl::RowChoice, Rows> rows{};
        for (int k = 0; k < Rows; ++k) {
            rows[static_cast<std::size_t>(k)] = {RowFunctionCode(k),
                                                 Row[static_cast<std::size_t>(k)].CBoxBereich->ItemIndex()};
        }
        TFormBereichAuswahl picker(this, index,
                                   MsgNurEineBlSuJeBereich + "  " + LabelLinien->text() + ":" + name, rows);
        picker.exec();
    } else {
        Dialogs::ShowMessage(MsgNurEineBlSuJeBereich);
    }
    if (line.GroupKey != storedArea) {
        Row[r].CBoxBereich->SetItemIndex(line.GroupKey);
        CBoxBereich1Change(row);
        return done({});
    }
    // The clash was not resolved, so the edit is undone: a function goes back to the stored Kind,
    // an area to the index remembered in PreviousAreaIndex.
    if (mode == CheckFunction) {
        Row[r].CBoxLiFkt->SetItemIndex(IndexOfLineFunction(line.Kind));
        UpdateSecurityPage(row, true);
    } else {
        Row[r].CBoxBereich->SetItemIndex(PreviousAreaIndex);
        CBoxBereich1Change(row);
    }
    RowCheckBusy = false;
    UpdateSwitchableColumn();
    return MsgNurEineBlSuJeBereich;
}

// Offers the areas that have an arming line other than the row's own. Lines off the page count by
// their stored values, shown rows by their controls. With own area 2, used areas 1, 2 and 3 and
// arming lines in 1 and 2, only area 1 is offered.
void TFrame_Linie::UpdateSecurityAreaBoxes(int row) {
    TFrame_SecFkt* page = SecurityPages[static_cast<std::size_t>(row)];
    if (page == nullptr) {
        return;
    }
    const ConfigImage& image = MainForm->WorkingImage;
    LineChecks::AreaSet arm{};
    LineChecks::AreaSet pattern{};
    LineChecks::AreaSet used{};
    const auto mark = [](LineChecks::AreaSet& set, int area) {
        // Drops values outside the area range, such as the -1 of a combo without a selection.
        if (area >= 0 && area < static_cast<int>(AreaCount)) {
            set[static_cast<std::size_t>(area)] = true;
        }
    };
    const bool virtualLines = LineOptions::VirtualLinesOn();
    for (int i = 0; i < static_cast<int>(LineCount); ++i) {
        const LineEntry& line = image.LineTable[i];
        const bool arming = LineChecks::IsArmingFunction(line.Kind);
        const bool onPage = i >= FirstLine && i < FirstLine + Rows;
        if (!onPage) {
            mark(used, line.GroupKey);
            if (arming) {
                mark(arm, line.GroupKey);
            }
        }
        // Stands outside the off-page test, so stored lines of this page count too. With virtual
        // lines, Reference counts from 1 and 0 means no entry to read: Reference 5 takes the area
        // from VirtualLineTable[4].
        if (arming && line.BoardType == 6) {
            if (!virtualLines) {
                mark(pattern, line.GroupKey);
            } else if (line.Reference >= 1 && line.Reference <= static_cast<int>(VirtualLineCount)) {
                mark(pattern, image.VirtualLineTable[line.Reference - 1].Mode);
            }
        }
    }
    for (int k = 0; k < Rows; ++k) {
        mark(used, RowArea(k));
        if (LineChecks::IsArmingFunction(RowFunctionCode(k))) {
            mark(arm, Row[static_cast<std::size_t>(k)].CBoxBereich->ItemIndex());
        }
    }
    const int own = RowArea(row);
    const LineEntry& line = image.LineTable[LineOf(row)];
    for (std::size_t area = 0; area < AreaCount; ++area) {
        CheckBox* box = page->ChBoxP1[area];
        const bool offered = static_cast<int>(area) != own && used[area] && arm[area] && !pattern[area];
        // An area that is not offered loses its tick, even if KindMask has it set.
        box->SetChecked(offered && line.KindMask[area] != 0);
        box->setEnabled(offered);
    }
}

// First finds out whether any line uses a switching function, then sets the boxes of each row by
// its own code. It reads both the combos and the stored Kind, so it must run after the rows are
// loaded.
void TFrame_Linie::UpdateSwitchableColumn() {
    bool switchable = false;
    for (int i = 0; i < static_cast<int>(LineCount); ++i) {
        const bool onPage = i >= FirstLine && i < FirstLine + Rows;
        switchable = switchable || (!onPage && Switching(LineAt(i).Kind));
    }
    for (int row = 0; row < Rows; ++row) {
        switchable = switchable || Switching(RowFunctionCode(row));
    }
    // Opens the controls again before the row rules below lock some of them; without this, a row
    // that leaves code 8 would keep its area combo locked.
    for (const LineRow& r : Row) {
        r.ChBoxScharf->setEnabled(true);
        if (!switchable) {
            r.ChBoxAbs->SetChecked(false);
        }
        r.ChBoxAbs->setEnabled(switchable);
        if (LineOptions::AreaOn()) {
            r.CBoxBereich->setEnabled(true);
        }
    }
    // With no switching function left, the flag is cleared for the whole image, not just for the
    // shown rows.
    if (!switchable) {
        for (LineEntry& line : MainForm->WorkingImage.LineTable) {
            line.FlagA = 0;
        }
    }
    if (OneOf(BoardKind, {32, 34, 36})) {
        return;
    }
    for (int row = 0; row < Rows; ++row) {
        const LineRow& r = Row[static_cast<std::size_t>(row)];
        const int code = RowFunctionCode(row);
        // Ticks are reset only when the function differs from the stored one, so a repeated call
        // leaves the ticks of an unchanged row alone.
        const bool changed = code != LineAt(LineOf(row)).Kind;
        if (!OneOf(code, {2, 4, 5, 6, 7, 8, 9, 10, 11})) {
            if (switchable) {
                r.ChBoxAbs->setEnabled(true);
            }
            if (changed) {
                r.ChBoxScharf->SetChecked(false);
                r.ChBoxAbs->SetChecked(false);
            }
            EnableUnchecked(r.ChBoxScharf);
            continue;
        }
        r.ChBoxAbs->SetChecked(false);
        r.ChBoxAbs->setEnabled(false);
        if (OneOf(code, {5, 6})) {
            if (changed) {
                r.ChBoxScharf->SetChecked(false);
            }
            EnableUnchecked(r.ChBoxScharf);
        } else if (LineChecks::IsArmingFunction(code)) {
            if (changed) {
                r.ChBoxScharf->SetChecked(false);
            }
            r.ChBoxScharf->setEnabled(false);
        } else if (OneOf(code, {7, 9})) {
            r.ChBoxScharf->SetChecked(true);
            r.ChBoxScharf->setEnabled(false);
        } else {
            r.CBoxBereich->SetItemIndex(0);
            r.CBoxBereich->setEnabled(false);
            if (code == 8) {
                r.ChBoxScharf->SetChecked(false);
                r.ChBoxScharf->setEnabled(false);
            }
        }
    }
}

// Sets only which boxes are enabled and leaves their ticks alone, in contrast to
// UpdateSwitchableColumn.
void TFrame_Linie::UpdateRowByType(int row) {
    const LineRow& r = Row[static_cast<std::size_t>(row)];
    const int code = RowFunctionCode(row);
    if (!OneOf(code, {2, 4, 5, 6, 7, 8, 9, 10})) {
        r.ChBoxAbs->setEnabled(true);
        r.ChBoxScharf->setEnabled(true);
        return;
    }
    r.ChBoxAbs->setEnabled(false);
    if (LineChecks::IsArmingFunction(code)) {
        r.ChBoxScharf->setEnabled(false);
    }
}
