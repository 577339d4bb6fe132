/*
 * Moves one board's lines between the working configuration image and the widgets of the line
 * page. LoadData fills the target combos first, then the rows and their message fields; StoreData
 * goes the opposite way and reports a refusal through MainForm->StoreError or Refuse. Rows become
 * table indexes through LineOf, and BoardKind decides whether a row belongs to LineTable or
 * VirtualLineTable and which function fields it uses. Target combos hold positions in the list of
 * used targets, so the index maps must be rebuilt before targets are loaded. The other methods
 * keep a row's code, type and text consistent with each other.
 */
#include "pages/lines/Framelinie.h"

#include "common/Cp1252.h"
#include "model/FieldText.h"
#include "model/LineTables.h"
#include "pages/lines/Framelisecfkt.h"
#include "pages/lines/LineLists.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <string>

namespace {

constexpr int DavKind = 27;
constexpr int ZajKind = 39;
constexpr int BydKind = 37;
constexpr int NoMessage = NoNslMessage;
constexpr int LineTextLength = 59;
constexpr int VirtualTextLength = 30;
constexpr int AnnouncementLength = 49;
const QString NoAnnouncement = "-----";

// Both kinds share the row layout in LoadRow; StoreMiwFunction tells them apart where the input
// number is chosen.
bool IsMiw(int kind) {
    return kind == 30 || kind == Miw3BoardKind;
}

// Empty text, text that is no number and text too large for an int all give 0, so a bad entry is
// stored as 0.
int NumberOr0(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

int Flag(const CheckBox* box) {
    return box->Checked() ? 1 : 0;
}

// A combo's item for a stored target number through the used-target map.
template <std::size_t N> int ItemOf(const std::array<std::int32_t, N>& running, int target) {
    // Target 0 and numbers beyond the map give item 0, the "no target" entry.
    return target > 0 && target < static_cast<int>(N) ? running[static_cast<std::size_t>(target)] : 0;
}

// The inverse of ItemOf: item 3 gives the number held in used[3]. Both item 0 and -1, an empty
// selection, give 0.
template <std::size_t N> int TargetOf(const std::array<std::int32_t, N>& used, int item) {
    return item > 0 && item < static_cast<int>(N) ? used[static_cast<std::size_t>(item)] : 0;
}

// Counting starts at element 1 because element 0 corresponds to the "no target" item and holds no
// target.
template <std::size_t N> int UsedCount(const std::array<std::int32_t, N>& used) {
    return static_cast<int>(
        std::count_if(used.begin() + 1, used.end(), [](std::int32_t t) { return t != 0; }));
}

void Mark() {
    MainForm->GlobalFkt->MarkConfigurationModified();
}

} // namespace

// In single virtual line mode at most one row is loaded and stored, whatever RowCount says; a
// RowCount of 0 stays 0.
int TFrame_Linie::RowsTransferred() const {
    return SingleVirtualLine() ? std::min(RowCount, 1) : RowCount;
}

void TFrame_Linie::LoadData() {
    // LoadTargets turns stored target numbers into combo items with these maps, and StoreTargets
    // later turns the items back. Stale maps would select or store the wrong target.
    MainForm->GlobalFkt->BuildUsedTargetIndexes();
    SecurityTabShown = false;
    LoadTargets();
    for (int row = 0; row < RowsTransferred(); ++row) {
        LoadRow(row);
    }
    UpdateArmingAreaBoxes();
    // Message fields are loaded for all widget rows and not just for RowCount, so the loop also
    // stops at LineCount: rows of a board near the end of the table could otherwise index past it.
    // An ordinary board skips this step while virtual lines are on.
    if (!LineOptions::VirtualLinesOn() || BoardKind == VirtualLinesBoardKind) {
        const int rows = SingleVirtualLine() ? 1 : Rows;
        for (int row = 0; row < rows && LineOf(row) < static_cast<int>(LineCount); ++row) {
            LoadRowMessages(row);
        }
    }
    LayoutBitPatternRows();
    TransferBoardSubPages(0);
    if (RememberedFirstLine != FirstLine) {
        RememberLoadedRows();
    }
}

void TFrame_Linie::LoadTargets() {
    const Global_Fkt& global = *MainForm->GlobalFkt;
    const ConfigImage& image = MainForm->WorkingImage;
    const int rows = SingleVirtualLine() ? 1 : Rows;
    // Fills the combos of one channel. The used list is packed from element 1 and its first 0 ends
    // it; its numbers are 1-based. With used = {0, 4, 7, 0, ...} the items are NoTargetText and
    // the names of table entries 3 and 6, and a stored target 7 whose running number is 2 selects
    // item 2.
    const auto fill = [&](auto&& combos, const auto& used, const auto& running, auto&& name, auto&& target) {
        QStringList items{NoTargetText};
        for (int item = 1; item < static_cast<int>(used.size()) && used[static_cast<std::size_t>(item)] != 0;
             ++item) {
            items << name(used[static_cast<std::size_t>(item)] - 1);
        }
        for (int row = 0; row < Rows; ++row) {
            auto& list = combos(Row[static_cast<std::size_t>(row)]);
            for (std::size_t column = 0; column < list.size(); ++column) {
                list[column]->SetItems(items);
                const int line = LineOf(row);
                // The slots the primary/alternative layout hides stay empty.
                const bool stored =
                    row < rows && line < static_cast<int>(LineCount) && !list[column]->isHidden();
                // The stored target is read only when stored is true, which keeps the line index
                // inside the table.
                list[column]->SetItemIndex(stored ? ItemOf(running, target(line, column)) : 0);
            }
        }
    };
    // At most one channel is filled per call; the order of the chain decides if more than one tab
    // were live.
    if (TabLive(TabNsl)) {
        fill(
            [](LineRow & r) -> auto& { return r.Nsl; }, global.UsedNslTargets, global.NslRunningNumbers,
            [&](int t) { return FieldText(image.NslTargetTable[t].Name); },
            [&](int line, std::size_t c) { return image.LineNslTable[line].Target[c]; });
        // Without a single target in use a message has no destination, so the type and code inputs
        // are disabled on every row.
        const bool any = UsedCount(global.UsedNslTargets) > 0;
        for (const LineRow& r : Row) {
            r.CBoxTyp->setEnabled(any);
            r.EditVDSCode->setEnabled(any);
        }
    } else if (TabLive(TabSms)) {
        fill(
            [](LineRow & r) -> auto& { return r.Sms; }, global.UsedSmsTargets, global.SmsRunningNumbers,
            [&](int t) { return FieldText(image.SmsTargetTable[t].Name); },
            [&](int line, std::size_t c) { return image.LineSmsTable[line].Target[c]; });
        const bool any = UsedCount(global.UsedSmsTargets) > 0;
        for (const LineRow& r : Row) {
            r.EditSMSText->setEnabled(any);
            QPalette palette = r.EditSMSText->palette();
            // The background imitates a disabled field when no target exists. Both colours come
            // from the default palette, so the normal one returns on the next load with targets.
            palette.setColor(QPalette::Base,
                             any ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
            r.EditSMSText->setPalette(palette);
        }
    } else if (TabLive(TabVoice)) {
        fill(
            [](LineRow & r) -> auto& { return r.Voice; }, global.UsedVoiceTargets, global.VoiceRunningNumbers,
            [&](int t) { return FieldText(image.VoiceTargetTable[t].Name); },
            [&](int line, std::size_t c) { return image.LineVoiceTable[line].Target[c]; });
        const bool any = UsedCount(global.UsedVoiceTargets) > 0;
        for (const LineRow& r : Row) {
            r.CBoxVoice->setEnabled(any);
        }
    }
}

// Fills one row's line settings, but not its targets or messages. A row of a virtual lines board
// has just a text and a mode here and returns early.
void TFrame_Linie::LoadRow(int row) {
    LineRow& r = Row[static_cast<std::size_t>(row)];
    const ConfigImage& image = MainForm->WorkingImage;
    const int index = LineOf(row);
    const bool gof = LineOptions::GofDevice();
    if (BoardKind == VirtualLinesBoardKind && LineOptions::VirtualLinesOn()) {
        const VirtualLineEntry& virtualLine = image.VirtualLineTable[index];
        const QString text = FieldText(virtualLine.Text);
        // An empty stored text is shown as a generated name, so index 4 gives "Virt. Linie5"; on a
        // GOF device the field stays empty.
        r.EditLiTxt->setText(text.isEmpty() && !gof ? "Virt. Linie" + QString::number(index + 1) : text);
        r.CBoxBereich->SetItemIndex(virtualLine.Mode);
        return;
    }
    const LineEntry& line = image.LineTable[index];
    const QString text = FieldText(line.Text);
    r.EditLiTxt->setText(text.isEmpty() && !gof ? "Linie" + QString::number(index + 1) : text);
    // A position in ResistorCodes equals the combo item. The search covers only as many codes as
    // the combo has items, and a stored mode that is not among them leaves the selection as it
    // was.
    const auto resistor =
        std::find(ResistorCodes.begin(), ResistorCodes.begin() + r.CBoxRTyp->count(), line.Mode);
    if (resistor != ResistorCodes.begin() + r.CBoxRTyp->count()) {
        r.CBoxRTyp->SetItemIndex(static_cast<int>(resistor - ResistorCodes.begin()));
    }
    r.ChBoxAbs->SetChecked(line.FlagA != 0);
    r.ChBoxNeg->SetChecked(line.FlagB != 0);
    r.ChBoxScharf->SetChecked(line.FlagC != 0);
    r.ChBoxSirene->SetChecked(line.FlagD != 0);
    // One combo serves two purposes: on the NSL tab it shows the line's own number from Address,
    // which is zero-based, and on other tabs the virtual line it refers to, from Reference.
    if (ActiveTab() == TabNsl) {
        if (r.CBoxVritLi->isHidden() || LineOptions::LineNumberingOn()) {
            r.CBoxVritLi->SetItemIndex(line.Address);
            if (LineOptions::LineNumberingOn()) {
                UpdateAddressLabel(row);
            }
        }
    } else if (!r.CBoxVritLi->isHidden() && LineOptions::VirtualLinesOn()) {
        r.CBoxVritLi->SetItemIndex(line.Reference);
    }
    r.EditLVerz->setText(QString::number(line.Value16));
    r.CBoxBereich->SetItemIndex(line.GroupKey);
    // Row 0 of these boards holds the board function from LineSelect together with the two check
    // boxes, row 2 holds a line function from Kind, and other rows show item 0.
    if (IsMiw(BoardKind)) {
        if (row == 0) {
            r.CBoxLiFkt->SetItemIndex(line.LineSelect);
            CheckBoxPulse->SetChecked(line.MiwAlt != 0);
            CheckLtgCheck->SetChecked(line.MiwOff != 0);
        } else {
            r.CBoxLiFkt->SetItemIndex(row == 2 ? IndexOfLineFunction(line.Kind) : 0);
        }
        CBoxLiFkt1Change(row);
        // Applied after the stored flags are set: if MiwOff is 0, CheckBoxPulse ends up disabled
        // and unchecked even when MiwAlt is 1.
        CheckLtgCheckClick();
    } else if (BoardKind == ZajKind) {
        r.CBoxLiFkt->SetItemIndex(row == 0 ? line.LineSelect : 0);
    } else {
        r.CBoxLiFkt->SetItemIndex(IndexOfLineFunction(line.Kind));
    }
    UpdateSecurityPage(row, false);
}

// Loads the NSL, SMS and voice fields whichever tab is live, while StoreRowMessages writes back
// live tabs only.
void TFrame_Linie::LoadRowMessages(int row) {
    LineRow& r = Row[static_cast<std::size_t>(row)];
    const ConfigImage& image = MainForm->WorkingImage;
    const int index = LineOf(row);
    const LineNslEntry& nsl = image.LineNslTable[index];
    const LineSmsEntry& sms = image.LineSmsTable[index];
    const LineVoiceEntry& voice = image.LineVoiceTable[index];
    // GOF devices show the code as a decimal number taken from Value; others show the Mode byte as
    // hex text.
    r.EditVDSCode->setText(LineOptions::GofDevice()
                               ? QString::number(nsl.Value)
                               : Global_Fkt::HexByteToText(static_cast<std::uint32_t>(nsl.Mode)));
    {
        // SyncTypeFromCode marks the configuration as modified and may rewrite the code field. The
        // pause covers it because loading is not an edit by the user.
        const ChangeTrackingPause pause;
        SyncTypeFromCode(row);
    }
    r.EditSMSText->setText(FieldText(sms.Text));
    r.CBoxSmsAusl->SetItemIndex(sms.Mode);
    const QString announcement = FieldText(voice.Announcement);
    // The dashes stand for "no announcement", and the handlers compare against them, so an empty
    // field is never shown as empty text.
    r.CBoxVoice->SetText(announcement.isEmpty() ? NoAnnouncement : announcement);
    r.CBoxVoAusl->SetItemIndex(voice.Mode);
    r.ChBoxNslOne->SetChecked(nsl.FlagB != 0);
    r.ChBoxAlertInd->SetChecked(nsl.FlagC != 0);
    r.ChBoxOne->SetChecked(voice.FlagB != 0);
    r.ChBoxNak->SetChecked(nsl.NakFlag != 0);
    r.ChBoxSmsNak->SetChecked(sms.FlagB != 0);
    r.ChBoxVoNak->SetChecked(voice.FlagC != 0);
}

void TFrame_Linie::StoreData() {
    if (BoardKind != VirtualLinesBoardKind) {
        for (int row = 0; row < Rows; ++row) {
            const LineRow& r = Row[static_cast<std::size_t>(row)];
            // A combo that still has the focus has not run its exit handler, so its row is checked
            // here. A refusal returns before anything of the page has been written to the image.
            const int mode = r.CBoxBereich->hasFocus() ? CheckArea : CheckFunction;
            if ((r.CBoxBereich->hasFocus() || r.CBoxLiFkt->hasFocus()) &&
                !CheckRowChange(row, mode, true).isEmpty()) {
                MainForm->StoreError = true;
                return;
            }
        }
    }
    for (int row = 0; row < RowsTransferred(); ++row) {
        if (!StoreRow(row)) {
            return;
        }
    }
    StoreTargets();
    for (TFrame_SecFkt* page : SecurityPages) {
        if (page != nullptr) {
            page->TransferData(1);
        }
    }
    TransferBoardSubPages(1);
    // Runs after StoreRow and the sub-page transfer, so for lines with a set pattern the derived
    // Kind and FlagA replace the values taken from the row's widgets.
    if (BoardKind == BydKind) {
        FunctionsFromBitPatterns();
        SwitchableFromBitPatterns();
    }
    // A sub-page's refusal stands; the page check would clear it.
    if (MainForm->StoreError) {
        return;
    }
    // The page check comes last, once rows, targets and sub-pages have been written, and with
    // change tracking paused.
    const ChangeTrackingPause pause;
    const QString message = CheckPage();
    if (!message.isEmpty()) {
        Refuse(message);
    }
}

// Writes one row into the image: line fields first, then messages, then the board assignment. The
// later steps use what the earlier ones have stored.
bool TFrame_Linie::StoreRow(int row) {
    LineRow& r = Row[static_cast<std::size_t>(row)];
    ConfigImage& image = MainForm->WorkingImage;
    const int index = LineOf(row);
    if (BoardKind == VirtualLinesBoardKind) {
        VirtualLineEntry& virtualLine = image.VirtualLineTable[index];
        SetFieldText(virtualLine.Text, r.EditLiTxt->text().left(VirtualTextLength));
        // A hidden combo stores 0, and an empty selection, -1, is raised to 0 as well.
        virtualLine.Mode = r.CBoxBereich->isHidden() ? 0 : std::max(0, r.CBoxBereich->ItemIndex());
    } else {
        LineEntry& line = image.LineTable[index];
        SetFieldText(line.Text, r.EditLiTxt->text().left(LineTextLength));
        // These board kinds store no resistor mode. For the others an empty selection keeps the
        // mode already in the image, which preserves a code that LoadRow could not display.
        if (BoardKind == DavKind || IsMiw(BoardKind) || BoardKind == ZajKind) {
            line.Mode = 0;
        } else if (const int item = r.CBoxRTyp->ItemIndex(); item >= 0) {
            line.Mode = ResistorCodes[static_cast<std::size_t>(item)];
        }
        line.FlagA = Flag(r.ChBoxAbs);
        line.FlagB = Flag(r.ChBoxNeg);
        line.FlagC = Flag(r.ChBoxScharf);
        line.FlagD = Flag(r.ChBoxSirene);
        const bool numberShown = !r.CBoxVritLi->isHidden();
        if (ActiveTab() == TabNsl) {
            // Address is zero-based. Without a number combo it is derived from the row label:
            // label 3 on a slot whose first line number is 9 gives 3 + 9 - 2 = 10, which is line
            // number 11.
            line.Address = numberShown && LineOptions::LineNumberingOn()
                               ? r.CBoxVritLi->ItemIndex()
                               : r.LabelNr->text().toInt() + FirstLineNumberOfSlot() - 2;
        }
        if (numberShown && LineOptions::VirtualLinesOn()) {
            line.Reference = std::max(0, r.CBoxVritLi->ItemIndex());
        }
        line.GroupKey = r.CBoxBereich->isHidden() ? 0 : std::max(0, r.CBoxBereich->ItemIndex());
        if (IsMiw(BoardKind)) {
            StoreMiwFunction(row, line);
        } else if (BoardKind == ZajKind) {
            // Only the first row carries the board function. Other rows, or a hidden combo, have
            // all function fields cleared so that no settings of an earlier function remain.
            if (row == 0 && !r.CBoxLiFkt->isHidden()) {
                line.LineSelect = std::max(0, r.CBoxLiFkt->ItemIndex());
                line.Kind = 0;
            } else {
                line.LineSelect = 0;
                line.Kind = 0;
                line.ZajA = line.ZajB = line.ZajMode = line.ZajFlag3 = line.ZajFlag2 = line.ZajFlag1 = 0;
            }
        } else if (const int item = r.CBoxLiFkt->ItemIndex();
                   item >= 0 && r.CBoxLiFkt->GetStyle() == ComboBox::Style::List) {
            line.Kind = LineFunctionCodes[static_cast<std::size_t>(item)];
        }
        line.Value16 = NumberOr0(r.EditLVerz->text());
    }
    StoreRowMessages(row);
    if (BoardKind == VirtualLinesBoardKind) {
        // The in-use flag is worked out from the image, so it has to follow the text, mode and
        // messages stored above. The helper takes the 1-based number, hence index + 1.
        image.VirtualLineTable[index].InUse = VirtualLineInUse(image, index + 1) ? 1 : 0;
        StoreVirtualLineBoards(image, MainForm->BoardRangeTable, index + 1);
    } else {
        // The label counts from 1 and the board position from 0, so label "1" is position 0.
        const int position = r.LabelNr->text().toInt() - 1;
        StoreLineBoard(image, index,
                       {BoardSlot, BoardTypeCodeOfKind(BoardKind, LineOptions::PanelInterface()), position});
    }
    return true;
}

// Writes the message fields of the live tabs; the entries of the other tabs keep what the image
// holds.
void TFrame_Linie::StoreRowMessages(int row) {
    LineRow& r = Row[static_cast<std::size_t>(row)];
    ConfigImage& image = MainForm->WorkingImage;
    const int index = LineOf(row);
    if (TabLive(TabNsl)) {
        LineNslEntry& nsl = image.LineNslTable[index];
        QString code = r.EditVDSCode->text();
        if (LineOptions::GofDevice()) {
            // On GOF devices the number goes to Value while Mode only says whether there is a
            // message: "12" stores 12 and 0, whereas "0" stores 0 and NoMessage.
            nsl.Value = NumberOr0(code);
            nsl.Mode = code == "0" ? NoMessage : 0;
        } else {
            // Storing can happen while the code is half typed. A single digit is completed, "3"
            // becoming "30", and then type and line text follow. StoreRow has already written the
            // old text by now, so the new one is written to the image again.
            if (code.size() == 1) {
                code += "0";
                r.EditVDSCode->setText(code);
                SyncTypeFromCode(row);
                r.EditLiTxt->setText(DefaultRowText(row, 0));
                const QString text = r.EditLiTxt->text();
                if (BoardKind == VirtualLinesBoardKind) {
                    SetFieldText(image.VirtualLineTable[index].Text, text.left(VirtualTextLength));
                } else {
                    SetFieldText(image.LineTable[index].Text, text.left(LineTextLength));
                }
            }
            nsl.Mode = code.isEmpty() ? NoMessage : Global_Fkt::HexTextToByte(code);
        }
        nsl.NakFlag = Flag(r.ChBoxNak);
        nsl.FlagB = Flag(r.ChBoxNslOne);
        nsl.FlagC = Flag(r.ChBoxAlertInd);
    }
    if (TabLive(TabSms)) {
        LineSmsEntry& sms = image.LineSmsTable[index];
        SetFieldText(sms.Text, r.EditSMSText->text());
        sms.Mode = std::max(0, r.CBoxSmsAusl->ItemIndex());
        sms.FlagB = Flag(r.ChBoxSmsNak);
    }
    if (TabLive(TabVoice)) {
        LineVoiceEntry& voice = image.LineVoiceTable[index];
        SetFieldText(voice.Announcement, r.CBoxVoice->Text().left(AnnouncementLength));
        voice.FlagB = Flag(r.ChBoxOne);
        voice.FlagC = Flag(r.ChBoxVoNak);
        voice.Mode = std::max(0, r.CBoxVoAusl->ItemIndex());
    }
}

// Channels whose tab is not live keep their stored targets, because the live test in each loop
// condition ends the loop before the first column.
void TFrame_Linie::StoreTargets() {
    const Global_Fkt& global = *MainForm->GlobalFkt;
    ConfigImage& image = MainForm->WorkingImage;
    for (int row = 0; row < RowsTransferred(); ++row) {
        const LineRow& r = Row[static_cast<std::size_t>(row)];
        const auto index = static_cast<std::size_t>(LineOf(row));
        for (std::size_t c = 0; TabLive(TabNsl) && c < r.Nsl.size(); ++c) {
            image.LineNslTable[index].Target[c] = TargetOf(global.UsedNslTargets, r.Nsl[c]->ItemIndex());
        }
        for (std::size_t c = 0; TabLive(TabSms) && c < r.Sms.size(); ++c) {
            image.LineSmsTable[index].Target[c] = TargetOf(global.UsedSmsTargets, r.Sms[c]->ItemIndex());
        }
        for (std::size_t c = 0; TabLive(TabVoice) && c < r.Voice.size(); ++c) {
            image.LineVoiceTable[index].Target[c] =
                TargetOf(global.UsedVoiceTargets, r.Voice[c]->ItemIndex());
        }
    }
}

// Called from StoreRow for the boards IsMiw accepts. Row 0 sets the board function, row 2 a line
// function, and every other or hidden row clears both fields.
void TFrame_Linie::StoreMiwFunction(int row, LineEntry& line) {
    const ComboBox* function = Row[static_cast<std::size_t>(row)].CBoxLiFkt;
    const bool shown = !function->isHidden();
    // The page button, 0 to 2, is the input number on this board. With no such button selected the
    // stored input is kept.
    if (BoardKind == Miw3BoardKind && PageButton >= 0 && PageButton <= 2) {
        line.MiwInput = PageButton;
    }
    // The check boxes exist once per board, yet their state is written to each stored line;
    // LoadRow reads it back from row 0.
    if (BoardKind == 30 && !Row[0].CBoxLiFkt->isHidden()) {
        line.MiwInput = 0;
        line.MiwAlt = Flag(CheckBoxPulse);
        line.MiwOff = Flag(CheckLtgCheck);
    }
    if (row == 0 && shown) {
        const int boardFunction = std::max(0, function->ItemIndex());
        // The port is set up again only when the board function differs from the stored one;
        // otherwise every store would overwrite the port's settings. The comparison must come
        // before LineSelect is assigned.
        const bool changed = boardFunction != line.LineSelect;
        line.LineSelect = boardFunction;
        line.Kind = 0;
        if (changed) {
            LinkMiwPort(line.MiwInput, boardFunction);
        }
    } else if (row == 2 && shown) {
        line.LineSelect = 0;
        if (const int item = function->ItemIndex(); item >= 0) {
            line.Kind = LineFunctionCodes[static_cast<std::size_t>(item)];
        }
    } else {
        line.LineSelect = 0;
        line.Kind = 0;
    }
}

// Presets the port that belongs to a board input. FirstPort counts from 1, so FirstPort 5 and
// channel 2 give table index 6. A board without a first port, or an index outside the table,
// changes nothing.
void TFrame_Linie::LinkMiwPort(int channel, int boardFunction) {
    const int first = MainForm->BoardRangeTable[static_cast<std::size_t>(BoardSlot)].FirstPort;
    const int index = first - 1 + channel;
    if (first < 1 || index < 0 || index >= static_cast<int>(PortCount)) {
        return;
    }
    PortEntry& port = MainForm->WorkingImage.PortTable[index];
    // Functions 2, 4 and 5 get mode 1, time 2 and value 240, and function 2 also sets Opt1. Any
    // other function resets all four fields to 0, including values set for an earlier function.
    const bool acknowledged = boardFunction == 2 || boardFunction == 4 || boardFunction == 5;
    port.Fn7Mode = acknowledged ? 1 : 0;
    port.Time = acknowledged ? 2 : 0;
    port.Fn7Value = acknowledged ? 240 : 0;
    port.Opt1 = boardFunction == 2 ? 1 : 0;
}

// Works out the text a row should carry and returns it; the caller puts it in the widget. The
// change argument tells what was edited: 0 for type, code or line text, 2 for the SMS text, 3 for
// the announcement. A text the user typed is kept while the row has a message, except after an SMS
// edit.
QString TFrame_Linie::DefaultRowText(int row, int change) {
    const LineRow& r = Row[static_cast<std::size_t>(row)];
    QString text = r.EditLiTxt->text();
    if (LineOptions::GofDevice() || LineOptions::VirtualLinesOn()) {
        return text;
    }
    const QString number = QString::number(LineOf(row) + 1);
    const QString announcement = r.CBoxVoice->Text();
    const QString sms = r.EditSMSText->text();
    const int type = r.CBoxTyp->ItemIndex();
    // Recognises a text that this method could have produced and may therefore replace. After an
    // SMS edit it answers true at once, because the old SMS text is gone and a line text built
    // from it could not be matched any more.
    const auto generated = [&] {
        if (change == 2) {
            return true;
        }
        for (int n = 1; n <= static_cast<int>(LineCount); ++n) {
            if (text == "Linie" + QString::number(n)) {
                return true;
            }
        }
        const MainTexts& texts = MainForm->Texts;
        for (const QString* list : {texts.VdsTypes, texts.WopanTypes, texts.VdsWopanTypes}) {
            for (int k = 0; k < TypeCount; ++k) {
                // The first three characters of a list entry are a prefix that line texts do not
                // carry.
                if (text == list[k].mid(3)) {
                    return true;
                }
            }
        }
        for (const std::string& name : MainForm->GlobalFkt->AnnouncementNames()) {
            if (text == QString::fromStdString(Cp1252ToUtf8(name)) + " (Voice)") {
                return true;
            }
        }
        return text == sms + " (SMS)";
    };
    if (!generated()) {
        if (type > 0 || announcement != NoAnnouncement || !sms.isEmpty()) {
            return text;
        }
        text = "Linie" + number;
    }
    // While tracking is paused no new text is derived from the messages.
    if (!MainForm->ChangeTracking) {
        return text;
    }
    const QString smsOrLine = !sms.isEmpty() ? sms + " (SMS)" : "Linie" + number;
    // The sources rank type, announcement, SMS text, then line number. Edits of a lower source
    // leave the text alone while a higher one is set: with a type chosen, a new announcement
    // changes nothing.
    switch (change) {
    case 0:
        if (type > 0) {
            text = r.CBoxTyp->Text();
        } else if (announcement != NoAnnouncement && !announcement.isEmpty()) {
            text = announcement + " (Voice)";
        } else if (announcement == NoAnnouncement) {
            text = smsOrLine;
            // The first two rows of this board kind have preset names from the type list, used
            // when no message supplies a text.
            if (sms.isEmpty() && BoardKind == DavKind && row < 2) {
                text = MainForm->Texts.VdsTypes[row == 0 ? 3 : 13].mid(3);
            }
        }
        break;
    case 3:
        if (type == 0) {
            text = announcement != NoAnnouncement ? announcement + " (Voice)" : smsOrLine;
        }
        break;
    case 2:
        if (type == 0 && announcement == NoAnnouncement) {
            text = smsOrLine;
        }
        break;
    default:
        break;
    }
    return text;
}

// Reads text and line function again from the image and leaves the row's other widgets alone, so
// unsaved edits there survive.
void TFrame_Linie::RefreshRowTexts() {
    const ConfigImage& image = MainForm->WorkingImage;
    for (int row = 0; row < RowCount; ++row) {
        const LineRow& r = Row[static_cast<std::size_t>(row)];
        const int index = LineOf(row);
        if (BoardKind == VirtualLinesBoardKind && LineOptions::VirtualLinesOn()) {
            const QString text = FieldText(image.VirtualLineTable[index].Text);
            r.EditLiTxt->setText(text.isEmpty() ? "Virt. Linie" + QString::number(index + 1) : text);
        } else {
            const QString text = FieldText(image.LineTable[index].Text);
            r.EditLiTxt->setText(text.isEmpty() ? "Linie" + QString::number(index + 1) : text);
        }
        r.CBoxLiFkt->SetItemIndex(IndexOfLineFunction(image.LineTable[index].Kind));
    }
}

// Selects the type that matches the code field. It can also rewrite the field, and it marks the
// configuration as modified even if nothing changes.
void TFrame_Linie::SyncTypeFromCode(int row) {
    const LineRow& r = Row[static_cast<std::size_t>(row)];
    Mark();
    const QString code = r.EditVDSCode->text();
    if (LineOptions::GofDevice()) {
        // GOF types are just "none" and "some": zeros select item 0, other numbers item 1. An
        // empty field compares below "0" and keeps the selection.
        if (code == "0" || code == "00" || code == "000") {
            r.CBoxTyp->SetItemIndex(0);
        } else if (code > "0") {
            r.CBoxTyp->SetItemIndex(1);
        }
        return;
    }
    const auto find = [this](const QString& wanted) {
        for (int k = 0; !wanted.isEmpty() && k < TypeCount; ++k) {
            if (TypeCodes[static_cast<std::size_t>(k)] == wanted) {
                return k;
            }
        }
        return -1;
    };
    // An unknown two-digit code falls back to its group and then to FF: "47" is tried as "47",
    // then "40", and if neither exists the field becomes "FF". A single digit is left alone
    // because the user may still be typing.
    int item = find(code);
    if (item < 0 && code.size() == 2 && code != "FF") {
        item = find(code.left(1) + "0");
        if (item < 0) {
            r.EditVDSCode->setText("FF");
            item = find("FF");
        }
    }
    if (item >= 0) {
        r.CBoxTyp->SetItemIndex(item);
    }
}

// Takes a 1-based number. A line in use is shown with its text, such as "3:Tor", an unused one as
// "3".
QString TFrame_Linie::VirtualLineLabel(int virtualLine) const {
    const ConfigImage& image = MainForm->WorkingImage;
    if (VirtualLineInUse(image, virtualLine)) {
        return QString::number(virtualLine) + ":" + FieldText(image.VirtualLineTable[virtualLine - 1].Text);
    }
    return QString::number(virtualLine);
}

void TFrame_Linie::UpdateAddressLabel(int row) {
    if (LineOptions::ImageLineNumbering()) {
        const LineRow& r = Row[static_cast<std::size_t>(row)];
        // The combo item is zero-based while the label shows the number itself, so item 10 reads
        // as 11.
        r.LabelAdrL->setText(TextAdr + QString::number(r.CBoxVritLi->ItemIndex() + 1));
    }
}

// The pulse option depends on this box: turning the box off also clears the option, so it cannot
// stay set while disabled.
void TFrame_Linie::CheckLtgCheckClick() {
    Mark();
    CheckBoxPulse->setEnabled(CheckLtgCheck->Checked());
    if (!CheckLtgCheck->Checked()) {
        CheckBoxPulse->SetChecked(false);
    }
}

// Without a type, announcement or SMS text the method must not run, since DefaultRowText would
// replace the user's own text by the numbered name.
void TFrame_Linie::EditLiTxt1Exit(int row) {
    const LineRow& r = Row[static_cast<std::size_t>(row)];
    if (r.CBoxTyp->ItemIndex() > 0 || r.CBoxVoice->Text() != NoAnnouncement ||
        !r.EditSMSText->text().isEmpty()) {
        r.EditLiTxt->setText(DefaultRowText(row, 0));
    }
}

// Leaves the field with a complete code: empty becomes "FF" and "5" becomes "50". The type is then
// matched to the completed code.
void TFrame_Linie::EditVDSCode1Exit(int row) {
    Edit* code = Row[static_cast<std::size_t>(row)].EditVDSCode;
    if (code->text().isEmpty()) {
        code->setText("FF");
        SyncTypeFromCode(row);
    } else if (code->text().size() == 1) {
        code->setText(code->text() + "0");
        SyncTypeFromCode(row);
    }
}

// Leaving the type combo at item 0 puts the NSL options back to their initial state and removes
// the targets. In primary/alternative mode ChBoxNslOne is left as it is.
void TFrame_Linie::CBoxTyp1Exit(int row) {
    const LineRow& r = Row[static_cast<std::size_t>(row)];
    if (r.CBoxTyp->ItemIndex() != 0) {
        return;
    }
    r.ChBoxNak->SetChecked(true);
    if (!LineOptions::PrimaryAlternative()) {
        r.ChBoxNslOne->SetChecked(false);
    }
    r.ChBoxAlertInd->SetChecked(false);
    for (ComboBox* target : r.Nsl) {
        target->SetItemIndex(0);
    }
}

// Runs `apply` for every line of the board whose bit pattern is set, with the pattern text.
template <typename Apply> void ForEachSetPattern(int slot, Apply apply) {
    ConfigImage& image = MainForm->WorkingImage;
    const BoardRange& range = MainForm->BoardRangeTable[static_cast<std::size_t>(slot)];
    const BitPatternEntry& patterns = image.BitPatternTable[static_cast<std::size_t>(slot)];
    // The pattern array may be shorter than the board's line range, so the smaller of the two
    // limits the loop.
    const int count =
        std::min(range.LastLine - range.FirstLine + 1, static_cast<int>(std::size(patterns.LineItem)));
    for (int position = 0; range.FirstLine >= 1 && position < count; ++position) {
        const std::string pattern(TextOf(patterns.LineItem[position]));
        // Empty, "0" and "0000" count as not set, and such lines keep the values they have.
        if (!pattern.empty() && pattern != "0" && pattern != "0000") {
            const int line = range.FirstLine + position;
            apply(image.LineTable[line - 1], pattern, line == range.LastLine);
        }
    }
}

void TFrame_Linie::FunctionsFromBitPatterns() {
    ForEachSetPattern(BoardSlot, [](LineEntry& line, const std::string& pattern, bool last) {
        // A pattern ending in '0' gives function 6. Any other set pattern gives 2 on the board's
        // last line and 0 on the rest.
        line.Kind = pattern.back() == '0' ? 6 : last ? 2 : 0;
    });
    // The combos are refreshed from the image because Kind was changed behind them.
    for (int row = 0; row < RowCount; ++row) {
        Row[static_cast<std::size_t>(row)].CBoxLiFkt->SetItemIndex(
            IndexOfLineFunction(MainForm->WorkingImage.LineTable[LineOf(row)].Kind));
    }
}

void TFrame_Linie::SwitchableFromBitPatterns() {
    ForEachSetPattern(BoardSlot, [](LineEntry& line, const std::string& pattern, bool) {
        // The third character decides, through bit 3 of its digit: "0080" gives 8 and FlagA 1,
        // "0070" gives 7 and FlagA 0. A short pattern or a character that is no digit counts as 0.
        const int digit = pattern.size() > 2 && pattern[2] >= '0' && pattern[2] <= '9' ? pattern[2] - '0' : 0;
        line.FlagA = (digit >> 3) & 1;
    });
}
