/*
 * Connects the line page's widgets to their handlers and keeps each row consistent while the user
 * edits it. A new type writes its code and a new code looks up its type, with codeFromType_
 * breaking the circle between the two. Types, codes, line numbers and NSL targets are tested
 * against the WOPAN rules, and a refused choice is put back or emptied. The handlers work on the
 * widgets and read the image for comparison; virtual line combos are rebuilt after the
 * configuration dialog closes.
 */
#include "pages/lines/Framelinie.h"

#include "model/LineChecks.h"
#include "model/LineTables.h"
#include "pages/lines/Formvirtuelleli.h"
#include "pages/lines/LineLists.h"
#include "pages/system/Formsmspara.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {

const QString NoAnnouncement = "-----";
constexpr int HighestLineNumber = 255;
constexpr int HelpContextLines = 9;

void Mark() {
    MainForm->GlobalFkt->MarkConfigurationModified();
}

int NumberOr0(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// The NSL target an item of a target combo stands for, or null for the empty item.
const NslTargetEntry* NslTargetOfItem(int item) {
    // Item 0, an empty selection and unused slots all give null. The map holds 1-based numbers,
    // hence the - 1. The pointer leads into the working image and shows its current content.
    const auto& used = MainForm->GlobalFkt->UsedNslTargets;
    if (item <= 0 || item >= static_cast<int>(used.size()) || used[static_cast<std::size_t>(item)] <= 0) {
        return nullptr;
    }
    return &MainForm->WorkingImage.NslTargetTable[used[static_cast<std::size_t>(item)] - 1];
}

// Accepts null so that the result of NslTargetOfItem can be passed straight in.
bool IsWopan(const NslTargetEntry* target) {
    return target != nullptr && target->TargetKind == NslKindWopan;
}

} // namespace

// Must run after the row widgets exist. Each handler captures its row by value, so one method
// serves the same widget of every row.
void TFrame_Linie::ConnectEntryRules() {
    Events(this).OnClick = [](QWidget*) { MainForm->HelpContext = HelpContextLines; };
    QObject::connect(ButtonSmsPara, &QPushButton::clicked, this, [this] { ButtonSmsParaClick(); });
    for (int row = 0; row < Rows; ++row) {
        LineRow& r = Row[static_cast<std::size_t>(row)];
        // Type and code share one handler; the flag says which of them the user changed.
        r.CBoxTyp->OnChange = [this, row](QWidget*) { CBoxTyp1Change(row, false); };
        r.EditVDSCode->OnChange = [this, row](QWidget*) { CBoxTyp1Change(row, true); };
        Events(r.EditVDSCode).OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyHex(key); };
        for (int column = 0; column < NslColumns; ++column) {
            r.Nsl[static_cast<std::size_t>(column)]->OnChange = [this, row, column](QWidget*) {
                CBoxNSLL1Z1Change(row, column);
            };
        }
        // SMS and voice targets have no rules to check, so a change only marks the configuration.
        for (auto* target : r.Sms) {
            target->OnChange = [](QWidget*) { Mark(); };
        }
        for (auto* target : r.Voice) {
            target->OnChange = [](QWidget*) { Mark(); };
        }
        Events(r.EditSMSText).OnExit = [this, row](QWidget*) { EditSMSText1Exit(row); };
        Events(r.CBoxVoice).OnEnter = [this, row](QWidget*) { CBoxVoice1Enter(row); };
        r.CBoxVoice->OnChange = [this, row](QWidget*) { CBoxVoice1Change(row); };
        Events(r.CBoxVoice).OnExit = [this, row](QWidget*) { CBoxVoice1Exit(row); };
        Events(r.CBoxVritLi).OnEnter = [this, row](QWidget*) { CBoxVritLi1Enter(row); };
        r.CBoxVritLi->OnChange = [](QWidget*) { Mark(); };
        Events(r.CBoxVritLi).OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDigits(key); };
        Events(r.CBoxVritLi).OnExit = [this, row](QWidget*) { CBoxVritLi1Exit(row); };
        Events(r.EditLVerz).OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDigits(key); };
        Events(r.EditLVerz).OnExit = [this, row](QWidget*) { EditLVerz1Exit(row); };
        QObject::connect(r.ButtonVirtCfg, &QPushButton::clicked, this,
                         [this, row] { ButtonVirtCfg1Click(row); });
        Events(r.CBoxLiFkt).OnEnter = [this, row](QWidget*) { CBoxLiFkt1Enter(row); };
        Events(r.CBoxLiFkt).OnExit = [this, row](QWidget*) { CBoxLiFkt1Exit(row); };
        Events(r.CBoxBereich).OnEnter = [this, row](QWidget*) { CBoxBereich1Enter(row); };
        Events(r.CBoxBereich).OnExit = [this, row](QWidget*) { CBoxBereich1Exit(row); };
    }
}

// Brings the other half of the type and code pair up to date, then the line text, and finally
// tests the result against any WOPAN target of the row.
void TFrame_Linie::CBoxTyp1Change(int row, bool fromCode) {
    // Ignores changes made while tracking is paused, and the echo that arrives when this method
    // itself writes the code field.
    if (!MainForm->ChangeTracking || (fromCode && codeFromType_)) {
        return;
    }
    Mark();
    const auto index = static_cast<std::size_t>(row);
    LineRow& r = Row[index];
    if (!fromCode) {
        // A virtual line that real lines refer to must keep its type. References count from 1, so
        // the row at index 4 is searched as 5. Each referring line is reported, and afterwards the
        // earlier type is restored.
        if (LineOptions::VirtualLinesOn() && r.CBoxTyp->ItemIndex() == 0 && SavedTypeIndex[index] != 0) {
            bool reported = false;
            for (int line = 0; line < static_cast<int>(LineCount); ++line) {
                if (MainForm->WorkingImage.LineTable[line].Reference == LineOf(row) + 1) {
                    Dialogs::ShowMessage(MsgVirtLiUsed + " " + QString::number(line + 1));
                    reported = true;
                }
            }
            if (reported) {
                r.CBoxTyp->SetItemIndex(SavedTypeIndex[index]);
            }
        }
        // Read again because the check above may have put the old type back.
        const int item = r.CBoxTyp->ItemIndex();
        if (!LineOptions::GofDevice() && item >= 0) {
            // Writing the code field triggers its change handler; the guard makes that nested call
            // return, and the flag resets itself when the scope ends.
            const QScopedValueRollback guard(codeFromType_, true);
            r.EditVDSCode->setText(TypeCodes[static_cast<std::size_t>(item)]);
            r.EditLiTxt->setText(DefaultRowText(row, 0));
        }
        // Remembered as the type to return to if a later attempt to clear it is refused.
        SavedTypeIndex[index] = item;
    } else {
        SyncTypeFromCode(row);
        r.EditLiTxt->setText(DefaultRowText(row, 0));
    }
    // With line numbering on, the exit handler also tests the row's NSL targets again, this time
    // against the new code.
    if (LineOptions::LineNumberingOn()) {
        CBoxVritLi1Exit(row);
    }
    const bool wopan = std::any_of(r.Nsl.begin(), r.Nsl.end(), [](const ComboBox* target) {
        return IsWopan(NslTargetOfItem(target->ItemIndex()));
    });
    // A refused code goes back to the one stored in the image, not to the text before the last
    // key. The type is then matched to it, since the guard kept the change handler from doing so.
    if (wopan && !LineChecks::WopanCodeWhileTyping(r.EditVDSCode->text().toStdString())) {
        Dialogs::ShowMessage(MsgWopanZielError);
        const QScopedValueRollback guard(codeFromType_, true);
        r.EditVDSCode->setText(Global_Fkt::HexByteToText(
            static_cast<std::uint32_t>(MainForm->WorkingImage.LineNslTable[LineOf(row)].Mode)));
        SyncTypeFromCode(row);
    }
}

// Tests a newly chosen NSL target; targets of other kinds are accepted without further checks.
void TFrame_Linie::CBoxNSLL1Z1Change(int row, int column) {
    Mark();
    const LineRow& r = Row[static_cast<std::size_t>(row)];
    ComboBox* sender = r.Nsl[static_cast<std::size_t>(column)];
    const NslTargetEntry* target = NslTargetOfItem(sender->ItemIndex());
    if (!IsWopan(target)) {
        return;
    }
    // The check wants the number counted from 1: label 3 on a slot starting at 9 gives 3 + 9 - 1 =
    // 11.
    const int number = LineOptions::LineNumberingOn()
                           ? NumberOr0(r.CBoxVritLi->Text())
                           : r.LabelNslNr->text().toInt() + FirstLineNumberOfSlot() - 1;
    // Coverage of the line is tested before the code, so one message at most appears per call.
    // Either failure empties the combo.
    if (!LineChecks::WopanCoversLine(*target, number)) {
        Dialogs::ShowMessage(MsgWopanError);
        sender->SetItemIndex(0);
    } else if (!LineChecks::WopanCodeForTarget(r.EditVDSCode->text().toStdString())) {
        Dialogs::ShowMessage(MsgWopanZielError);
        sender->SetItemIndex(0);
    }
}

void TFrame_Linie::EditSMSText1Exit(int row) {
    LineRow& r = Row[static_cast<std::size_t>(row)];
    // Without a text there is nothing to send, so the trigger, the option and the targets are
    // reset too.
    if (r.EditSMSText->text().isEmpty()) {
        r.CBoxSmsAusl->SetItemIndex(0);
        r.ChBoxSmsNak->SetChecked(false);
        for (ComboBox* target : r.Sms) {
            target->SetItemIndex(0);
        }
    }
    r.EditLiTxt->setText(DefaultRowText(row, 2));
}

void TFrame_Linie::CBoxVoice1Enter(int row) {
    MainForm->GlobalFkt->SetAnnouncementFile(Row[static_cast<std::size_t>(row)].CBoxVoice->Text());
}

// Ends with either a converted announcement or the dashes: an emptied field and a failed
// conversion are both treated as "no announcement".
void TFrame_Linie::CBoxVoice1Change(int row) {
    Mark();
    LineRow& r = Row[static_cast<std::size_t>(row)];
    const QString name = r.CBoxVoice->Text();
    if (name.isEmpty()) {
        r.CBoxVoice->SetText(NoAnnouncement);
    } else if (name != NoAnnouncement) {
        // The announcement file still belongs to the name found on entry, so it is set to the new
        // one before converting.
        CBoxVoice1Enter(row);
        // Mode 2 converts a named file of the announcement folder; it takes no path.
        if (!MainForm->ConvertAnnouncement(name, 0, 0, 2)) {
            r.CBoxVoice->SetText(NoAnnouncement);
        }
    }
    r.EditLiTxt->setText(DefaultRowText(row, 3));
}

// Resets the voice options and targets, but only when no announcement is chosen.
void TFrame_Linie::CBoxVoice1Exit(int row) {
    LineRow& r = Row[static_cast<std::size_t>(row)];
    if (r.CBoxVoice->Text() != NoAnnouncement) {
        return;
    }
    r.CBoxVoAusl->SetItemIndex(0);
    r.ChBoxVoNak->SetChecked(false);
    r.ChBoxOne->SetChecked(false);
    for (ComboBox* target : r.Voice) {
        target->SetItemIndex(0);
    }
}

// Keeps the index the user started from, both on the page and per row in the main form.
void TFrame_Linie::CBoxVritLi1Enter(int row) {
    EnteredLineNumberIndex = Row[static_cast<std::size_t>(row)].CBoxVritLi->ItemIndex();
    MainForm->LineNumberOnEnter[static_cast<std::size_t>(row)] = EnteredLineNumberIndex;
}

void TFrame_Linie::CBoxVritLi1Exit(int row) {
    // A message shown by the checks can move the focus and call this handler again. The flag makes
    // such a nested call return at once, clearing the flag as it goes. Hovering over the back
    // button skips the checks as well.
    if (VirtualLineExitBusy || MainForm->BackButtonHover) {
        VirtualLineExitBusy = false;
        return;
    }
    if (CustomerLocked()) {
        return;
    }
    VirtualLineExitBusy = true;
    if (LineOptions::LineNumberingOn()) {
        ComboBox* number = Row[static_cast<std::size_t>(row)].CBoxVritLi;
        // Items are number minus 1, so 300 is limited to item 254, number 255. Text that is no
        // number counts as 0 and selects the first item.
        const int value = NumberOr0(number->Text());
        if (value == 0) {
            number->SetItemIndex(0);
        } else if (value > HighestLineNumber) {
            number->SetItemIndex(HighestLineNumber - 1);
        }
        {
            // A new line number may fall outside a WOPAN target's range, so every NSL column is
            // tested again; this happens with tracking paused.
            const ChangeTrackingPause pause;
            for (int column = 0; column < NslColumns; ++column) {
                CBoxNSLL1Z1Change(row, column);
            }
        }
        UpdateAddressLabel(row);
    }
    VirtualLineExitBusy = false;
}

void TFrame_Linie::EditLVerz1Exit(int row) {
    MainForm->GlobalFkt->CheckDigitsOnly(Row[static_cast<std::size_t>(row)].EditLVerz);
}

void TFrame_Linie::ButtonVirtCfg1Click(int row) {
    // The item equals the virtual line number because item 0 is "--"; with nothing chosen there is
    // no line to configure.
    const int virtualLine = Row[static_cast<std::size_t>(row)].CBoxVritLi->ItemIndex();
    if (virtualLine <= 0) {
        return;
    }
    {
        TFormVirtuelleLi dialog(this, virtualLine);
        dialog.exec();
    }
    // The dialog may have changed a virtual line's text or use, both of which appear in the combo
    // labels.
    RefillVirtualLineCombos();
    UpdateArmingAreaBoxes();
}

void TFrame_Linie::ButtonSmsParaClick() {
    TFormSms_Para dialog(this);
    dialog.exec();
}

void TFrame_Linie::RefillVirtualLineCombos() {
    QStringList items{"--"};
    for (int v = 1; v <= static_cast<int>(VirtualLineCount); ++v) {
        items << VirtualLineLabel(v);
    }
    for (const LineRow& r : Row) {
        // The selection is saved around the new item list. It stays valid because item v stands
        // for virtual line v before and after, and only the labels differ.
        const int selected = r.CBoxVritLi->ItemIndex();
        r.CBoxVritLi->SetItems(items);
        r.CBoxVritLi->SetItemIndex(selected);
    }
}
