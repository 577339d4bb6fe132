// The alarm targets page's tabs, voice pages, announcements and the acknowledge column.
#include "pages/targets/Frameziele.h"

#include "pages/system/Formsmspara.h"
#include "pages/targets/ZieleContext.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <memory>

using namespace ziele;

namespace {

// These must match the order of the tabs in PageControlZiele, because they are compared with
// currentIndex().
constexpr int NslTab = 0;
constexpr int SmsTab = 1;
constexpr int VoiceTab = 2;
constexpr const char* NoAnnouncement = "-----";

// The marked button becomes bold and underlined; both attributes are taken away from the others.
void SetPlainFont(QPushButton* button, bool marked) {
    QFont font = button->font();
    font.setBold(marked);
    font.setUnderline(marked);
    button->setFont(font);
}

} // namespace

// Goes through the whole group, so the previous mark is removed in the same pass. A button outside
// the group leaves none marked.
void TFrame_Ziele::SelectPagingButton(QPushButton* button, std::span<QPushButton* const> buttons) {
    for (QPushButton* other : buttons) {
        SetPlainFont(other, other == button);
    }
}

// Stores the input before the tab is left. On a store error the false result goes into allow and
// stops the change, so the user can correct the input.
bool TFrame_Ziele::PageControlZieleChanging() {
    TransferData(1);
    return !MainForm->StoreError;
}

void TFrame_Ziele::PageControlZieleChange() {
    const int tab = PageControlZiele->currentIndex();
    // The recorder window may not exist yet, hence the null test. Playback is stopped together
    // with hiding it.
    if (tab != VoiceTab && MainForm->PVoiceRec != nullptr && MainForm->PVoiceRec->isVisible()) {
        MainForm->PVoiceRec->hide();
        MainForm->GlobalFkt->StopAnnouncementPlayback();
    }
    for (QPushButton* button : VoicePageButtons) {
        button->setVisible(tab == VoiceTab);
    }
    if (tab == NslTab) {
        // Type 7 has no second page of NSL targets to switch to, so both paging buttons stay
        // hidden.
        Button1->setVisible(ConfigType() != 7);
        Button2->setVisible(ConfigType() != 7);
        UpdateIpButtons();
        return;
    }
    for (QPushButton* button : {Button1, Button2, ButtonIpPara, ButtonIpTestPara}) {
        button->hide();
    }
    if (tab == SmsTab) {
        for (QPushButton* button : VoicePageButtons) {
            button->hide();
        }
    }
}

// Pages the voice targets in the same order as Button1Click: store, move the first target, load.
// The button must be one of VoicePageButtons, since its position decides the page.
void TFrame_Ziele::Button1_8Click(QPushButton* button) {
    {
        const ChangeTrackingPause pause;
        TransferData(1);
        if (MainForm->StoreError) {
            MainForm->ChangeTracking = true;
            return;
        }
        SelectPagingButton(button, VoicePageButtons);
        const auto at = std::find(VoicePageButtons.begin(), VoicePageButtons.end(), button);
        // The third button has position 2, so the page starts at index 2 * VoiceRowCount and its
        // first label shows that value plus 1.
        FirstVisibleVoiceTarget = static_cast<int>(at - VoicePageButtons.begin()) * VoiceRowCount;
        TransferData(0);
        for (int row = 0; row < VoiceRowCount; ++row) {
            VoiceRows[row].LabelNr->setText(QString::number(FirstVisibleVoiceTarget + row + 1));
        }
        // Has to follow the loading, because it overrides the loaded ticks when NakPort is 0.
        UpdateAckColumn();
    }
    MainForm->ChangeTracking = true;
}

void TFrame_Ziele::CBoxZVoiceEnter(ComboBox* combo) {
    MainForm->GlobalFkt->SetAnnouncementFile(combo->Text());
}

// Only a plain announcement name of the list reaches the player and the test conversion.
void TFrame_Ziele::CBoxZVoiceChange(ComboBox* combo) {
    MarkModified();
    // The placeholder names no file, so neither the player nor the conversion is called for it.
    if (combo->Text() == NoAnnouncement) {
        return;
    }
    CBoxZVoiceEnter(combo);
    // If the conversion fails, the box goes back to its first item instead of keeping an
    // announcement that cannot be used.
    if (!MainForm->ConvertAnnouncement(combo->Text(), 0, 0, 2)) {
        combo->SetItemIndex(0);
    }
}

void TFrame_Ziele::ButtonSmsParaClick() {
    // The dialog is a child of the page, but the unique_ptr deletes it on return, so repeated
    // opening does not pile up dialogs.
    const auto dialog = std::make_unique<TFormSms_Para>(this);
    dialog->exec();
}

// Without a NakPort the column is hidden and every voice target is set to acknowledged. The NSL
// rows are refreshed as well, since their options and address panels also depend on the option
// block.
void TFrame_Ziele::UpdateAckColumn() {
    const bool on = MainForm->WorkingOptionBlock.NakPort != 0;
    for (VoiceRow& r : VoiceRows) {
        if (!on) {
            r.ChBoxQuitt->SetChecked(true);
        }
        r.ChBoxQuitt->setVisible(on);
    }
    if (QLabel* label = TabSheetVoice->findChild<QLabel*>("LabelQuitt")) {
        label->setVisible(on);
    }
    if (!on) {
        // The rows cover just one page, so the table is written directly to reach the targets of
        // the other pages too.
        for (VoiceTargetEntry& target : Image().VoiceTargetTable) {
            target.NakOption = 1;
        }
    }
    if (ConfigType() == 7) {
        UpdateSubstituteRows();
    }
    for (int row = 0; row < NslRowCount; ++row) {
        UpdateRowOptions(row);
        UpdateAddressPanel(row);
    }
    if ((MainForm->WorkingOptionBlock.FeatureBits & 0x80) == 0) {
        SplitAddressNumbers();
    }
}

void TFrame_Ziele::ConnectTabHandlers() {
    PageControlZiele->OnChanging = [this](QWidget*, bool& allow) { allow = PageControlZieleChanging(); };
    PageControlZiele->OnChange = [this](QWidget*) { PageControlZieleChange(); };
    for (QPushButton* button : VoicePageButtons) {
        QObject::connect(button, &QPushButton::clicked, this, [this, button] { Button1_8Click(button); });
    }
    for (ComboBox* combo : {CBoxZVoice, CBoxOpenVoice, CBoxCloseVoice}) {
        Events(combo).OnEnter = [this, combo](QWidget*) { CBoxZVoiceEnter(combo); };
        combo->OnChange = [this, combo](QWidget*) { CBoxZVoiceChange(combo); };
        // Typed characters are dropped, which leaves choosing from the list as the way to change
        // the text.
        Events(combo).OnKeyPress = [](QWidget*, QChar& key) { key = QChar(); };
    }
    QObject::connect(ButtonSmsPara, &QPushButton::clicked, this, [this] { ButtonSmsParaClick(); });
    for (int row = 0; row < SmsRowCount; ++row) {
        Events(SmsRows[row].EditSmsBez).OnExit = [this, row](QWidget*) {
            CheckSmsTarget(SmsRows[row].EditSmsBez->text(), row, row + 1);
        };
    }
    for (int row = 0; row < VoiceRowCount; ++row) {
        Events(VoiceRows[row].EditVoiceBez).OnExit = [this, row](QWidget*) {
            // FirstVisibleVoiceTarget is read when the field is left, so the number fits the page
            // shown at that moment. SMS rows have no paging and use row + 1.
            CheckVoiceTarget(VoiceRows[row].EditVoiceBez->text(), row, FirstVisibleVoiceTarget + row + 1);
        };
    }
    for (int row = 0; row < NslRowCount; ++row) {
        Events(NslRows[row].EditNslBez).OnExit = [this, row](QWidget*) { EditNslBez1Exit(row); };
    }
}

// The name is remembered even when the exit checks are skipped. For types 4, 5 and 6 the type
// rules run again after the name check.
void TFrame_Ziele::EditNslBez1Exit(int row) {
    NslRow& r = NslRows[row];
    if (!r.EditNslBez->text().isEmpty()) {
        r.RememberedName = r.EditNslBez->text();
    }
    if (ExitChecksSkipped()) {
        return;
    }
    CheckNslTarget(r.EditNslBez->text(), row, TargetOfRow(row) + 1);
    if (IsOneOf(ConfigType(), {4, 5, 6})) {
        CBoxTyp1Change(r.CBoxTyp);
    }
}
