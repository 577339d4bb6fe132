// Option panels and reporting channels of the system settings page.
#include "pages/system/Framesystem.h"

#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/MaskEdit.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <cstring>

namespace {

constexpr int DeviceFamilyQxl = 2;
constexpr int DeviceFamilyVqx = 3;
// Event numbers index EventEnabled and source numbers index Fn6Bits. The values are equal, but
// they belong to different tables.
constexpr int MainsEvent = 3;
constexpr int BatteryEvent = 4;
constexpr int MainsSource = 3;
constexpr int BatterySource = 4;
constexpr int SummaryOutputCount = 2;

ConfigImage& Image() {
    return MainForm->WorkingImage;
}

OptionBlock& Options() {
    return MainForm->WorkingOptionBlock;
}

bool AlarmBoxMode() {
    return MainForm->Settings.AlarmBoxMode != 0;
}

bool Vqx() {
    return Options().DeviceFamily == DeviceFamilyVqx;
}

// Only the value 1 counts as enabled; one of the two events is enough.
template <typename Record> bool ReportsPowerFault(const Record& record) {
    return record.EventEnabled[MainsEvent] == 1 || record.EventEnabled[BatteryEvent] == 1;
}

// Takes target tables of different record types and lengths, with the length deduced from the
// array. A target counts as in use as soon as its name is not empty.
template <std::size_t N> bool AnyNamed(const auto (&targets)[N]) {
    for (const auto& target : targets) {
        if (target.Name[0] != '\0') {
            return true;
        }
    }
    return false;
}

// Uses the present position and height of the upper control, so a stack has to be placed from top
// to bottom, after any resizing.
void SetBelow(QWidget* control, const QWidget* above, int gap) {
    control->move(control->x(), above->y() + above->height() + gap);
}

} // namespace

// Each panel button closes the other two panels and opens or closes its own.
void TFrame_System::TogglePanel(QFrame* panel) {
    for (QFrame* other : {PanelSysOptionen, PanelVoiceOptionen, PanelSoFkt}) {
        if (other != panel) {
            other->setVisible(false);
        }
    }
    // Uses isHidden, the panel's own flag, which does not depend on whether its parents are on
    // screen.
    panel->setVisible(panel->isHidden());
    // If this click has closed the panel, an open voice recorder is closed too, and its playback
    // is stopped.
    if (panel->isHidden() && MainForm->PVoiceRec->isVisible()) {
        MainForm->PVoiceRec->setVisible(false);
        MainForm->GlobalFkt->StopAnnouncementPlayback();
    }
}

void TFrame_System::ButtonOptionenClick(QWidget*) {
    TogglePanel(PanelSysOptionen);
    // Item 0 means no power-fault reporting, so the handler is run by hand to uncheck and disable
    // the dependent controls. Tracking is paused because its refusal branch applies while
    // ChangeTracking is set.
    if (ComboBoxSpgStoer->ItemIndex() == 0) {
        const ChangeTrackingPause pause;
        ComboBoxSpgStoerChange(nullptr);
    }
    // The first box with an item above 0 decides the caption, in this order; if none has one, the
    // caption stays as it is.
    if (CBoxVds2465->ItemIndex() > 0) {
        ChBoxS1->setText(S1Captions[2]);
    } else if (CBoxDaitem->ItemIndex() > 0) {
        ChBoxS1->setText(S1Captions[4]);
    } else if (CBoxHager->ItemIndex() > 0) {
        ChBoxS1->setText(S1Captions[3]);
    }
    const ConfigImage& image = Image();
    const int type = image.SystemTypeWords.ConfigType;
    // Family 2 has the second LAN unless the type is 10 or 11, while subtype 4 has it in any
    // family. Family 2 with type 10 and subtype 4 therefore still shows it.
    const bool lan2 = (Options().DeviceFamily == DeviceFamilyQxl && type != 10 && type != 11) ||
                      image.SystemTypeWords.ConfigSubType == 4;
    ChBoxLan2->setVisible(lan2);
    EditLan2->setVisible(lan2);
    UpdateOptionControls();
}

void TFrame_System::ButtonOptionenVoClick(QWidget*) {
    TogglePanel(PanelVoiceOptionen);
    const int type = Image().SystemTypeWords.ConfigType;
    if (PanelVoiceOptionen->isVisible() && type != 1 && type != 4) {
        ChBoxUseGsm->setVisible(false);
    }
    // The delay between retries can be edited only if the retry selection is not item 0.
    MaskEditDelayRetry->setEnabled(CBoxRetryCnt->ItemIndex() != 0);
}

void TFrame_System::ButtonSoClick(QWidget*) {
    TogglePanel(PanelSoFkt);
}

void TFrame_System::CBoxRetryCntChange(QWidget*) {
    MarkModified();
    MaskEditDelayRetry->setEnabled(CBoxRetryCnt->ItemIndex() != 0);
}

// Brings the controls in line with the option block. It can also write to that block and transfer
// page data, so it is more than a repaint.
void TFrame_System::UpdateOptionControls() {
    OptionBlock& options = Options();
    const bool nak = options.NakPort != 0;
    for (QWidget* control : std::initializer_list<QWidget*>{EditPQuittSchaltz, LabelSchaltzeit, EditZeitBisStoe,
                                                            LabelZeitBisStoe}) {
        control->setVisible(nak);
    }
    // The height has to be set before the groups below are placed. With the group at y 10, a
    // height of 60 puts the next one at 80, and a height of 105 puts it at 125.
    GroupBoxPQuitt->resize(GroupBoxPQuitt->width(), nak ? 105 : 60);
    if (!AlarmBoxMode()) {
        SetBelow(GroupBoxPSumm, GroupBoxPQuitt, 10);
        SetBelow(GroupBoxAutoFkt, GroupBoxPSumm, 10);
    }
    // In alarm box mode the summary group is the last one that counts, so the panel ends 5 pixels
    // below it.
    const QWidget* last = AlarmBoxMode() ? static_cast<QWidget*>(GroupBoxPSumm) : GroupBoxAutoFkt;
    PanelSysOptionen->resize(PanelSysOptionen->width(), last->y() + last->height() + 5);

    // Without maintenance functions the boxes are also unchecked, so no disabled box keeps a check
    // mark.
    const bool maintenance = options.MaintenanceFunctions != 0;
    for (CheckBox* box : {ChBoxWLokal, ChBoxWRemote}) {
        box->setEnabled(maintenance);
        if (!maintenance) {
            box->SetChecked(false);
        }
    }
    // Line numbering locks this choice, so the box first goes back to the stored value and is then
    // disabled.
    if (options.LineNumbering != 0) {
        ComboBoxUbertragung->SetItemIndex(Image().SystemSettings.Ubertragung);
    }
    ComboBoxUbertragung->setEnabled(options.LineNumbering == 0);

    // Special mode forces the option on in the working option block, and must do so before the
    // test below reads it.
    if (MainForm->Settings.SpecialMode != 0) {
        options.ExternalLed = 1;
    }
    if (options.ExternalLed != 0) {
        if (!AlarmBoxMode() && !Vqx()) {
            ButtonSo->setVisible(true);
        }
    } else {
        // Without the external LED its settings return to item 0 and 20. The panel is hidden too,
        // except for family 3, which keeps it.
        ComboBoxExtLed->SetItemIndex(0);
        EditAlertIndTime->setText("20");
        if (!Vqx()) {
            PanelSoFkt->setVisible(false);
            if (!AlarmBoxMode()) {
                ButtonSo->setVisible(false);
            }
        }
    }
    PlaceVoiceButton();

    const bool codeEditable = Image().SystemSettings.MeldgartLock == 0;
    ComboBoxMeldgart->setEnabled(codeEditable);
    EditVdsCode->setEnabled(codeEditable);
    if (!Vqx()) {
        ChBoxPQuittRuhe->setVisible(true);
    }

    // A different number of offered names means that the type boxes are out of date. The refill is
    // enclosed by the two transfers, as new items would otherwise disturb the current selections.
    if (TypeBoxes[1]->count() != OfferedTypeNames().size()) {
        TransferData(1);
        FillTypeBoxes();
        TransferData(0);
    }

    // Bit 6 of the feature bits decides whether the event dialling controls are shown.
    const bool eventDials = (options.FeatureBits & 0x40) != 0;
    for (QWidget* control : std::initializer_list<QWidget*>{LabelFctNslEvtTransmission, CoBoxFctNslEvtAnwahlen,
                                                            LabelFctNslEvtAnz, ChBoxEvtZielPrioOff}) {
        control->setVisible(eventDials);
    }
    UpdateMultilockColumn();
}

// A channel box unchecked while a target of the channel has a name is checked again.
bool TFrame_System::RefuseChannelOff(CheckBox* box, bool named, const QString& message) {
    // Returns true only if the box was unchecked and has been checked again; the caller must then
    // stop.
    if (box->Checked() || !named) {
        return false;
    }
    {
        // Keeps the box from signalling its own correction, which could call the click handler
        // again. The block ends before the message is shown.
        const QSignalBlocker blocker(box);
        box->SetChecked(true);
    }
    Dialogs::ShowMessage(message);
    return true;
}

void TFrame_System::CBoxMeldungNSLClick(QWidget*) {
    if (!CBoxMeldungVoice->Checked()) {
        ButtonOptionenVo->setVisible(false);
        PanelVoiceOptionen->setVisible(false);
    }
    PlaceVoiceButton();
    MarkModified();
    // Taken before the transfer below, so that it tells whether the channel was off before this
    // click.
    const bool nslWasOff = Options().NslChannelOn == 0;
    const bool tracking = MainForm->ChangeTracking;
    if (tracking) {
        ConfigImage& image = Image();
        const MainTexts& texts = MainForm->Texts;
        // The chain stops at the first refusal, so at most one message appears and nothing is
        // transferred.
        if (RefuseChannelOff(CBoxMeldungNSL, AnyNamed(image.NslTargetTable), texts.AllgText("MsgSystemNslUsed")) ||
            RefuseChannelOff(CBoxMeldungSMS, AnyNamed(image.SmsTargetTable), texts.AllgText("MsgSystemSmsUsed")) ||
            RefuseChannelOff(CBoxMeldungVoice, AnyNamed(image.VoiceTargetTable),
                             texts.AllgText("MsgSystemVoiceUsed"))) {
            return;
        }
        TransferData(1);
        RebuildTree();
    }
    // The disconnect boxes are preset just when the channel goes from off to on; a later click on
    // another channel leaves the user's choice alone.
    if (CBoxMeldungNSL->Checked() && nslWasOff) {
        for (CheckBox* box : {CBoxTrennenL_NSL, CBoxTrennenS_NSL, CBoxTrennenR_NSL}) {
            box->SetChecked(true);
        }
    }
    if (CBoxMeldungVoice->Checked()) {
        ButtonOptionenVo->setVisible(true);
    }
    struct Channel {
        CheckBox* On;
        std::array<CheckBox*, 3> Disconnect;
        int DefaultsChannel;
    };
    const Channel channels[] = {
        {CBoxMeldungNSL, {CBoxTrennenL_NSL, CBoxTrennenS_NSL, CBoxTrennenR_NSL}, NslChannel},
        {CBoxMeldungSMS, {CBoxTrennenL_SMS, CBoxTrennenS_SMS, CBoxTrennenR_SMS}, SmsChannel},
        {CBoxMeldungVoice, {CBoxTrennenL_Voice, CBoxTrennenS_Voice, CBoxTrennenR_Voice}, VoiceChannel},
    };
    ConfigImage& image = Image();
    for (const Channel& channel : channels) {
        const bool on = channel.On->Checked();
        // An inactive channel has its disconnect boxes disabled, but they lose their check marks
        // only while changes are tracked.
        for (CheckBox* box : channel.Disconnect) {
            box->setEnabled(on);
            if (!on && tracking) {
                box->SetChecked(false);
            }
        }
        // What follows is for channels that are off during tracked changes. It runs for each such
        // channel on every accepted click, not just for the one switched off.
        if (on || !tracking) {
            continue;
        }
        switch (channel.DefaultsChannel) {
        case NslChannel:
            std::memset(image.SysMsgNslTable, 0, sizeof image.SysMsgNslTable);
            break;
        case SmsChannel:
            std::memset(image.SysMsgSmsTable, 0, sizeof image.SysMsgSmsTable);
            break;
        default:
            std::memset(image.SysMsgVoiceTable, 0, sizeof image.SysMsgVoiceTable);
            break;
        }
        // The channel's table has just been zeroed in full, so the defaults start from a blank
        // table and no old message settings remain.
        SetSystemMessageDefaults(image, Options(), channel.DefaultsChannel);
    }
}

// Power-fault reporting off is refused while a system message or a summary fault output still reports
// mains or battery faults.
void TFrame_System::ComboBoxSpgStoerChange(QWidget*) {
    // Ignores changes made while values are being reverted.
    if (MainForm->Reverting) {
        return;
    }
    const int item = ComboBoxSpgStoer->ItemIndex();
    if (item == 0 && MainForm->ChangeTracking) {
        const ConfigImage& image = Image();
        bool outputs = false;
        // Looks at the first two entries of the port table; a mains or battery source on either is
        // enough.
        for (int port = 0; port < SummaryOutputCount; ++port) {
            const PortEntry& entry = image.PortTable[port];
            outputs = outputs || entry.Fn6Bits[MainsSource] != 0 || entry.Fn6Bits[BatterySource] != 0;
        }
        for (std::size_t set = 0; set < SysMsgCount; ++set) {
            // A message set counts only if its channel is checked, so entries of inactive channels
            // do not stop the change.
            const bool messages = (CBoxMeldungNSL->Checked() && ReportsPowerFault(image.SysMsgNslTable[set])) ||
                                  (CBoxMeldungSMS->Checked() && ReportsPowerFault(image.SysMsgSmsTable[set])) ||
                                  (CBoxMeldungVoice->Checked() && ReportsPowerFault(image.SysMsgVoiceTable[set]));
            // An output alone already refuses at set 0. The message text follows the set being
            // examined: with an active output and a reporting message only in set 2, the port text
            // is shown.
            if (messages || outputs) {
                Dialogs::ShowMessage(messages ? MsgBeiSysMldgAktiv : MsgBeiPortsAktiv);
                // Returns to the stored value, and the return skips both the dependent controls
                // and the modified mark.
                ComboBoxSpgStoer->SetItemIndex(image.SystemSettings.SpgStoer);
                return;
            }
        }
    }
    // Each accepted change to a reporting item checks both boxes again, even if one had been
    // unchecked before. The delays are cleared when reporting is off, but not restored when it is
    // on.
    const bool reported = item != 0;
    for (CheckBox* box : {ChBoxNetz, ChBoxBatt}) {
        box->setEnabled(reported);
        box->SetChecked(reported);
    }
    for (Edit* edit : {EditSumDelayNetz, EditSumDelayBatt}) {
        edit->setEnabled(reported);
        if (!reported) {
            edit->setText("0");
        }
    }
    MarkModified();
}

void TFrame_System::ComboBoxMeldgartChange(QWidget*) {
    MarkModified();
    ShowSelectedMessageCode();
}

// The voice standard values; the configuration is modified when one of them changes.
void TFrame_System::ButtonVoStandardClick() {
    // Collects the current values as text, so that the states before and after can be compared as
    // two lists.
    const auto values = [this] {
        return QStringList{QString::number(CBoxZielWWCnt->ItemIndex()), QString::number(CBoxRetryCnt->ItemIndex()),
                           EditDtmfEingabePause->text(),    EditDtmfWaitOut->text(),
                           EditDtmfWaitIn->text(),          MaskEditDelayStart->Text(),
                           MaskEditDelayRetry->Text(),      MaskEditDelayEinzel->Text()};
    };
    const QStringList before = values();
    {
        // Keeps the single assignments from being tracked as user changes; the comparison below
        // decides once for all of them.
        const ChangeTrackingPause pause;
        CBoxZielWWCnt->SetItemIndex(2);
        CBoxRetryCnt->SetItemIndex(1);
        EditDtmfEingabePause->setText("5");
        EditDtmfWaitOut->setText("10");
        EditDtmfWaitIn->setText("10");
        MaskEditDelayStart->SetText("020");
        MaskEditDelayRetry->SetText("020");
        MaskEditDelayEinzel->SetText("010");
    }
    // If just the retry item was 0, the second entry goes from 0 to 1 and the configuration is
    // marked. With all standard values already set, it is not.
    if (values() != before) {
        MarkModified();
    }
    // The retry item is now 1, so the delay becomes editable even if retries were off before.
    MaskEditDelayRetry->setEnabled(CBoxRetryCnt->ItemIndex() != 0);
}
