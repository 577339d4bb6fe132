// The data transfer window while its session runs: the session messages, the timers, the end of
// a job and the buttons that end it.
#include "link/forms/Formdatentransfer.h"

#include "common/Cp1252.h"
#include "link/Cfgdatenfkt.h"
#include "link/HelpdeskView.h"
#include "link/VxrProtocol.h"
#include "link/forms/LinkWindowHost.h"
#include "link/proto/Geraetebefehle.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "widgets/Edit.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace G = Geraetebefehle;
using namespace SessionMessages;

namespace {

// Values of OpeningMode tested in this part of the window. ModeTransfer is the fallback that
// CmAbbruchDat and EndSilentServiceSession set when no service view is shown at the end of a
// session.
constexpr int ModeService = 6;
constexpr int ModeBsiKey = 12;
constexpr int ModeAesKey = 16;
constexpr int ModeChiasmusKey = 17;
constexpr int ModeProviders = 19;
constexpr int ModeZajRest = 28;
constexpr int ModeZajAlarm = 29;
constexpr int ModeTransfer = 1;

// Codes carried in WParam. CmAbbruchDat acts on 97 and 99, OnPortHangup on 98 and 99; other values
// take the general path there.
constexpr int ResultRelayEnded = 97;
constexpr int ResultDisconnected = 99;
constexpr int HangupConfigRead = 98;

// Job kinds of the session, a separate numbering from OpeningMode even though the service value is
// 6 in both.
constexpr int JobService = 6;
constexpr int JobServiceByKey = 8;
constexpr int JobHistory = 25;

constexpr int ActionTerminal = 1;
constexpr int ActionHideTransfer = 4;
constexpr int ActionHideTerminal = 18;

constexpr int ReceivedKindPlain = 0;
constexpr int ReceivedKindService = 1;
constexpr int ReceivedKindWithoutAnnouncements = 2;
constexpr int ServiceTreeHeight = 610;
// The list of recent numbers of a window opened for a call or a measurement.
constexpr int CallListHeight = 70;
// Reason codes 0-4 of the relay have texts.
constexpr int DisconnectReasonTexts = 5;
// Serves both as the value of LockState and as the index into Texts.LockTexts; index 0 is the text
// after unlocking.
constexpr int LockedState = 1;

const char* const LoginImpossible = "Kein Login möglich, Testsoftware?  Bitte Gerät Updaten";

} // namespace

// EndSession also calls this directly with WM_PORTEND and 99, so CmAbbruchDat then runs to its end
// before EndSession continues.
void TFormDatTransfer::HandleSessionMessage(const SessionMessage& message) {
    switch (message.Code) {
    case WM_PORTDATA:
        OnPortData(message.Data);
        break;
    case WM_PORTEND:
        CmAbbruchDat(message.WParam);
        break;
    case WM_PORTCONNECT:
        OnPortConnect();
        break;
    case WM_PORTHANGUP:
        OnPortHangup(message.WParam);
        break;
    case WM_PORTCALLBACK:
        OnPortCallback();
        break;
    default: // WM_PORTSTATUS changes nothing here
        break;
    }
}

// The alive mark is set even while SessionActive is false and the bytes themselves are dropped.
// TimerConnectTimer relies on it to notice that data is still coming in.
void TFormDatTransfer::OnPortData(const QByteArray& bytes) {
    if (session_) {
        session_->SetLinkAlive(true);
        if (SessionActive) {
            session_->Receive(bytes);
        }
    }
}

// Device text of a received block goes to the terminal view while a terminal or service job runs
// and the identification is not awaited.
void TFormDatTransfer::HandleDeviceText(const QByteArray& text) {
    // Without a session the job is -1, which equals neither service job, so only the opening mode
    // or the terminal button can then let text through.
    const int job = session_ ? session_->JobKind() : -1;
    const bool terminalJob = OpeningMode == ModeService || job == JobService || job == JobServiceByKey ||
                             RadioButtonTerminal->isChecked();
    if (!terminalJob || TimerUserRequest.Enabled()) {
        return;
    }
    const int count = static_cast<int>(text.size());
    for (int i = 0; i < count; ++i) {
        // The cast keeps bytes from 0x80 up positive where char is signed. Index and total go
        // along with each byte, so the receiver can tell the first and last byte of a block.
        main_.PassTerminalByte(static_cast<std::uint8_t>(text[i]), i, count);
    }
}

// The link stands. Modem and GSM ways wait for ModemPause before the session goes on, the others
// continue at once; both end in ContinueConnect.
void TFormDatTransfer::OnPortConnect() {
    TimerUserRequest.Disable();
    if (RadioButtonModPSTN->isChecked() || RadioButtonModGSM->isChecked() ||
        RadioButtonISDNGSM->isChecked()) {
        // The window can be destroyed during the pause. The weak pointer expires with alive_, so
        // the callback then leaves without touching this. The session can also go in that time,
        // which ContinueConnect checks itself.
        clock_->Defer(ModemPause, [this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) {
                ContinueConnect();
            }
        });
        return;
    }
    ContinueConnect();
}

void TFormDatTransfer::ContinueConnect() {
    if (!session_) {
        return;
    }
    // USB does not wait for the line to fall quiet, so the polling of TimerConnectTimer ends here.
    if (RadioButtonUSB->isChecked()) {
        TimerConnect.Disable();
        LogAt9("TimerConnect Stopp 1");
    }
    // With a relay message pending, only the connection to the server exists so far. The method
    // returns before OnConnected, which is called for the device later, from OnVxrConnected.
    if (RadioButtonVXR->isChecked() && main_.RelayMessageKind != 0) {
        // The relay server's connection stands: its opening message.
        session_->ClearVxrSequence();
        session_->SendVxrFrame(0);
        return;
    }
    session_->SetLinkAlive(true);
    session_->OnConnected();
}

void TFormDatTransfer::OnPortCallback() {
    LogLine("CallBackMessage");
    LogLine("--> BCTRL_REQUSER");
    if (session_) {
        session_->SendCommand(G::BCTRL_REQUSER.group, G::BCTRL_REQUSER.command, 0);
    }
}

// Every code but 99 is passed on as 0. The OK button is disabled after the reset because
// ShowVxrMode(false), called in there, enables it.
void TFormDatTransfer::OnPortHangup(int code) {
    ResetAfterLinkEnd(code == ResultDisconnected ? ResultDisconnected : 0);
    if (code == HangupConfigRead) {
        ButtonDatTransOK->setEnabled(false);
    }
}

// Brings timers and controls back to the state without a device link; it does not delete the
// session. TimerConnect and DestroyClass are left running, so a deletion already scheduled still
// happens.
void TFormDatTransfer::ResetAfterLinkEnd(int code) {
    for (SessionTimer* timer :
         {&TimerUserRequest, &TimerCfgData, &TimerCtrl, &TimerKeepAlive, &TimerVXRKeepAlive}) {
        timer->Disable();
    }
    // The relay display survives only if the relay itself does. With the relay chosen and not
    // refused, and no disconnect shown yet, code 0 keeps it, while code 99 switches it off.
    if (!(RelayStays() && !DisconnectShown && code != ResultDisconnected)) {
        ShowVxrMode(false);
    }
    // These two modes stop here: their controls stay as they are and StartFailed is not set.
    if (OpeningMode == ModeZajRest || OpeningMode == ModeZajAlarm) {
        return;
    }
    if (TcpOrRelayWay()) {
        GroupBoxAktion->setEnabled(true);
    }
    // Must follow ShowVxrMode, since it reads the OK button that method sets. Relay mode off means
    // OK is enabled and the device fields become disabled; relay mode still on means OK is
    // disabled and the fields become usable.
    SetVxrControls(!ButtonDatTransOK->isEnabled());
    GroupBoxWeg->setEnabled(true);
    main_.LabelDataSize->clear();
    main_.ProgressBarAktion->setValue(0);
    StartFailed = true;
    HelpdeskView* view = main_.ServiceViewWindow;
    if (OpeningMode == ModeService && view && view->IsShown()) {
        StopServiceView(*view);
    }
    if (OpeningMode == ModeService || OpeningMode == ModeProviders) {
        return;
    }
    if (OpeningMode != ModeBsiKey && OpeningMode != ModeAesKey) {
        LAllgAktionTxt->setVisible(false);
    }
    main_.HideDataPanel();
}

// The shown service view at the end of its connection: indicator and beep stopped, the LEDs grey
// (they show nothing of the device any more), the commands off, and a running check step given up.
void TFormDatTransfer::StopServiceView(HelpdeskView& view) {
    view.StopTrafficTimer();
    view.ResetView();
    if (view.BeepTimerRunning()) {
        view.StopBeepTimer();
        view.CloseConfirmDialog();
    }
    // Only when this window is hidden is the service view given back to the user here, with its
    // normal caption but without device commands.
    if (!isVisible()) {
        if (view.MaintenanceRunning()) {
            ShowBox(Text("MsgAbbruchWartung"));
        }
        view.SetViewEnabled(true);
        view.RestoreCaption();
        view.EnableCommands(false);
    }
    // The picture is looked up by its object name, and the step is skipped if the panel has no
    // such child.
    if (auto* picture = main_.PanelDaten->findChild<QLabel*>("ImageTrf1")) {
        view.ShowLedImage(*picture, 1);
    }
    main_.LabelAktionText->setText(Text("MsgAktionTxt"));
    if (view.CommissioningPanelShown()) {
        view.EnableCommissioningControls(false);
        view.ResetKeyLed();
        view.StopKeyChangeTimer();
        view.EnableCommissioningButtons(true);
    }
    if (view.SystemCheckPanelShown()) {
        view.EnableSystemCheckControls(false);
        view.ResetKeyLed();
    }
}

// Handles the end of a job in a fixed order: relay ended (97), configuration read of a service
// session completed, then the general end. The first two return early; the last resets the
// controls and decides whether the session is deleted or stays on the relay.
void TFormDatTransfer::CmAbbruchDat(int result) {
    LogAt9("Fkt: CmAbbruchDat");
    if (result == ResultRelayEnded) {
        AppendInfo(Text("MsgVRX_PWD_ERROR"), Qt::red);
        GroupBoxAktion->setVisible(true);
        LAllgAktionTxt->setVisible(false);
        if (session_) {
            // The session is deleted later, in DestroyClassTimer, so session_ is still there for
            // EndSession. That call can come back into this method, but with 99, so this branch is
            // not entered a second time.
            DestroyClass.Restart();
        }
        EndSession(0);
        return;
    }
    // EndSession raises WM_PORTEND only while LastResult is not 1, so an end started there does
    // not reach this branch.
    if (OpeningMode == ModeService && main_.LastResult == 1 && session_) {
        // The service session's configuration read is over: the session goes on as the service job.
        if (!main_.ShowReceivedConfiguration(ReceivedKindService)) {
            return;
        }
        session_->SetJobKind(JobService);
        session_->SetLinkAlive(false);
        HelpdeskView* view = main_.ServiceViewWindow;
        if (view) {
            view->EnableCommands(true);
            view->StartTransferAnimation();
        }
        main_.SessionCommand(ActionHideTransfer);
        // A first byte of zero means the working image has no system name, and the customer button
        // is then left as it is.
        if (main_.WorkingImage.SystemName[0] != '\0') {
            main_.ButtonChKndHlpDsk->setText(main_.Texts.DefaultKndNameHlpDesk);
            main_.ButtonChKndHlpDsk->setVisible(true);
            for (QTreeWidget* tree : {main_.TreeView, main_.TreeViewHlpdsk}) {
                tree->resize(tree->width(), ServiceTreeHeight);
            }
        }
        if (view) {
            view->FlagLinesByFunction();
            view->CollectNslTargets();
        }
        LogLine("--> HDREQ_SYSTEM_INFO");
        // First request of the service job. It goes out after the job kind has been changed and
        // the view has collected its lines and targets from the configuration just read.
        session_->SendHelpdeskRequest(G::HDREQ_SYSTEM_INFO, 0, 0);
        RichEditVerbInfos->clear();
        main_.ShowActiveFrame(false);
        if (view) {
            view->ViewWidget()->show();
            main_.TreeViewHlpdsk->setVisible(true);
            main_.TreeView->setVisible(false);
        }
        main_.SetStatusPanelText(1, main_.Texts.LockTexts[LockedState]);
        return;
    }
    if (result == ResultDisconnected) {
        if (RadioButtonVXR->isChecked()) {
            AppendInfo(Text("MsgVXRAbbruch"));
        }
        // DisconnectShown keeps the message from appearing twice when the end is reported more
        // than once.
        if (RichEditVerbInfos->isVisible() && !DisconnectShown) {
            AppendInfo(Text("MsgDisconnect"));
        }
        // Must be set before ResetAfterLinkEnd(0) below. That call gets 0 even for result 99, and
        // it is this flag that makes it switch the relay display off.
        DisconnectShown = true;
        if (HelpdeskView* view = main_.ServiceViewWindow) {
            main_.GlobalFkt->EnableMainCommands(!view->IsShown());
        }
        main_.ProgressBarAktion->setValue(0);
        main_.HideDataPanel();
    }
    ResetAfterLinkEnd(0);
    GroupBoxAktion->setEnabled(true);
    const auto& gsm = main_.WorkingImage.GsmPathBlock.ProviderTable[0];
    const auto& umts = main_.WorkingImage.UmtsPathBlock.Path.ProviderTable[0];
    // Offered only in provider mode, and only if the first GSM or the first UMTS entry has a
    // status other than 0.
    ButtonDatUebern->setVisible(OpeningMode == ModeProviders &&
                                (gsm.ProviderStatus != 0 || umts.ProviderStatus != 0));
    if (!AnyOfModes({ModeService, ModeBsiKey, ModeAesKey, ModeProviders})) {
        LAllgAktionTxt->setVisible(false);
        LAllgAktionTxt->clear();
    }
    // With no active session there is no link to end. A finished reception is still shown,
    // provided no disconnect was reported.
    if (!SessionActive) {
        LogAt9("Fkt: CmAbbruchDat CFGClass = false");
        if (ReceiveChecked() && main_.LastResult == 1 && !DisconnectShown) {
            ShowReceivedAndHide();
        }
        return;
    }
    LogAt9("Fkt: CmAbbruchDat CFGClass = true");
    // On dialled ways and USB the link itself is taken down here.
    if (session_ && (DialledWay() || RadioButtonUSB->isChecked())) {
        session_->Disconnect();
        main_.StopServer();
    }
    // A serial line gets a logout only when the end came through EndSession, which sets
    // sessionUserAbort_ before it raises WM_PORTEND.
    if (session_ && RadioButtonSeriell->isChecked() && sessionUserAbort_) {
        session_->SendLogout();
    }
    HelpdeskView* view = main_.ServiceViewWindow;
    if (OpeningMode == ModeService && view) {
        main_.DoNotEnableSaveBack = false;
        if (!isVisible()) {
            view->SetViewEnabled(true);
            view->EnableCommands(false);
        }
        view->ShowMaintenancePanel(false);
    }
    // This applies in every opening mode: if a service view exists but is not shown, the window
    // returns to plain transfer with its action choice visible.
    if (view && !view->IsShown()) {
        OpeningMode = ModeTransfer;
        GroupBoxAktion->setVisible(true);
        LAllgAktionTxt->setVisible(false);
    }
    if (!session_) {
        return;
    }
    // Off the relay, or when the relay itself is to be closed, the session is scheduled for
    // deletion. UserDisconnect is set by the Trennen button and by the relay timer, and EndSession
    // clears it only after this has been evaluated.
    if (!RelayStays() || UserDisconnect) {
        DestroyClass.Restart();
        return;
    }
    // On the relay the device connection ends and the relay connection stays.
    LogLine("Fkt: CmAbbruchDat VXR ohne Abbau");
    ButtonDevDisconnectClick();
    if (main_.LastResult == 1) {
        ShowReceivedAndHide();
    }
}

// A relay connection outlives its device connections, unless the session refused the relay.
bool TFormDatTransfer::RelayStays() const {
    // With no session the relay counts as staying as long as its button is checked.
    return RadioButtonVXR->isChecked() && !(session_ && session_->RelayRefused());
}

void TFormDatTransfer::ShowReceivedAndHide() {
    main_.ShowReceivedConfiguration(RadioButtonEmpfoAns->isChecked() ? ReceivedKindWithoutAnnouncements
                                                                     : ReceivedKindPlain);
    EnableMainWindow();
    hide();
}

// Runs once per start, as it disables its own timer first. The session is deleted here; without a
// successful result the window stays open with its messages, otherwise the received data is shown
// and the window closes through the cancel button's path.
void TFormDatTransfer::DestroyClassTimer() {
    LogAt9("DestroyClassTimer");
    DestroyClass.Disable();
    if (session_) {
        DeleteSession();
        ButtonDatTransAbb->setEnabled(true);
    }
    LogAt9("DestroyClassTimer Return Value: " + QString::number(main_.LastResult));
    if (main_.LastResult != 1) {
        return;
    }
    LogAt9(QString("DestroyClassTimer DisconnectValue: ") + (DisconnectShown ? "true" : "false"));
    if (ReceiveChecked()) {
        ShowReceivedAndHide();
    }
    ButtonDatTransAbbClick();
}

// Common end for the buttons, the close box and the relay timer. Kind 0 reports the user's abort
// and keeps the window open; kind 1 also lifts the lock of a service session and closes the window
// if UserAbort is set.
void TFormDatTransfer::EndSession(int kind) {
    TimerUserRequest.Disable();
    ShowVxrMode(false);
    TimerConnect.Disable();
    LogAt9("TimerConnect Stopp 2");
    EnableMainWindow();
    EditPassw->clear();
    if (kind == 0) {
        AppendInfo(Text("MsgAbortUser"));
    }
    // Has to precede WM_PORTEND below, because CmAbbruchDat reads it to decide on the serial
    // logout.
    if (session_) {
        sessionUserAbort_ = true;
    }
    HelpdeskView* view = main_.ServiceViewWindow;
    if (OpeningMode == ModeService && view && view->IsShown()) {
        // The view gets its connection buttons back if this window is hidden or the end is final.
        // With kind 0 and a visible window they are disabled instead.
        const bool idle = !isVisible() || kind == 1;
        if (idle || !session_) {
            view->RestoreCaption();
        }
        view->EnableConnectionButtons(idle);
    } else if (OpeningMode == ModeService && view) {
        GroupBoxAktion->setVisible(true);
        LAllgAktionTxt->setVisible(false);
    }
    // A job that already ended with result 1 is not reported as disconnected.
    if (main_.LastResult != 1) {
        HandleSessionMessage({WM_PORTEND, ResultDisconnected, {}});
    }
    if (kind == 1) {
        if (OpeningMode == ModeService && main_.WorkingOptionBlock.LockState == LockedState &&
            main_.TreeView->topLevelItemCount() > 1) {
            main_.WorkingOptionBlock.LockState = 0;
            main_.PanelKndgesperrt->setVisible(false);
            main_.SetStatusPanelText(1, main_.Texts.LockTexts[0]);
        }
        if (OpeningMode == ModeService && view && !view->IsShown()) {
            view->ButtonAbbruchClick();
        }
        // closeEvent sees UserAbort still set and therefore does not call EndSession again.
        if (UserAbort) {
            close();
        }
    }
    // Cleared last, since CmAbbruchDat, reached through WM_PORTEND above, still needs it.
    UserDisconnect = false;
}

void TFormDatTransfer::ButtonDatTransAbbClick() {
    // Set before EndSession, which closes the window only when it finds this flag.
    UserAbort = true;
    EndSession(1);
    RichEditVerbInfos->clear();
}

void TFormDatTransfer::closeEvent(QCloseEvent* event) {
    // The window is being closed without the cancel button, for example from ButtonDatUebernClick.
    // EndSession runs here with UserAbort false and so does not call close() a second time.
    if (!UserAbort) {
        EndSession(1);
        RichEditVerbInfos->clear();
    }
    UserAbort = false;
    EnableMainWindow();
    QDialog::closeEvent(event);
}

void TFormDatTransfer::ButtonVerbTrennenClick() {
    UserDisconnect = true;
    LogLine("Button Trennen");
    EndSession(0);
}

void TFormDatTransfer::ButtonDatUebernClick() {
    if (PageHost::ShowProviderList) {
        PageHost::ShowProviderList(main_);
    }
    close();
}

// ---------------------------------------------------------------------------------------------
// Timers

void TFormDatTransfer::TimerCfgDataTimer() {
    if (!session_ || session_->TimersExempt()) {
        return;
    }
    if (session_->CfgDataTick() != Cfg_Daten_Fkt::CfgDataTickResult::GiveUp) {
        return;
    }
    ResetAfterLinkEnd(0);
    AppendInfo(Text("MsgKeineAntwort"));
    HelpdeskView* view = main_.ServiceViewWindow;
    if (OpeningMode == ModeService) {
        if (view) {
            view->SetViewEnabled(true);
        }
        // Set while the session still exists, because EndSilentServiceSession deletes it.
        session_->SetFirmwareCounter(-1);
        EndSilentServiceSession();
    } else if (RadioButtonVXR->isChecked()) {
        TimerCfgData.Disable();
    } else {
        if (SessionActive) {
            DeleteSession();
            GroupBoxAktion->setEnabled(true);
        }
        // In a modal transfer the text appears only in the connection info, where it was already
        // added above.
        if (!main_.ModalTransfer) {
            ShowBox(Text("MsgKeineAntwort"));
        }
    }
}

// The device gave no answer in time. ResetAfterLinkEnd comes first, so this timer is already
// stopped when the message box appears.
void TFormDatTransfer::TimerCtrlTimer() {
    if (!session_ || session_->TimersExempt()) {
        return;
    }
    LogLine("TimerCtrl");
    ResetAfterLinkEnd(0);
    LogLine("Timer: Gerätefehler, keine Antwort!!!");
    session_->SetLinkAlive(false);
    AppendInfo(Text("MsgKeineAntwort"));
    ShowBox(Text("MsgKeineAntwort"));
    if (OpeningMode == ModeService) {
        session_->SetFirmwareCounter(-1);
        HelpdeskView* view = main_.ServiceViewWindow;
        if (view) {
            view->EnableCommands(false);
            view->ButtonTrennenClick();
        }
        main_.GlobalFkt->EnableMainCommands(true);
        // A shown service view ends the session from its disconnect; before it is shown (while the
        // configuration is read) nothing would, and the window waited for ever.
        if (!view || !view->IsShown()) {
            EndSilentServiceSession();
        }
        return;
    }
    if (SessionActive) {
        DeleteSession();
    }
}

// The service job's session ends without a logout the silent device could not acknowledge.
void TFormDatTransfer::EndSilentServiceSession() {
    main_.SessionCommand(ActionHideTerminal);
    DeleteSession();
    HelpdeskView* view = main_.ServiceViewWindow;
    // A shown view stays open and gets the message in its log. Otherwise the window itself falls
    // back to plain transfer and shows the action choice again.
    if (view && view->IsShown()) {
        view->AppendLogText(Text("MsgKeineAntwort") + "\n");
    } else {
        OpeningMode = ModeTransfer;
        GroupBoxAktion->setVisible(true);
        LAllgAktionTxt->setVisible(false);
    }
}

// Fires once when the wait for the identification is over. The outcome is chosen in order: failed
// login, dead link, firmware update, terminal, and finally an abort saying the device did not
// answer.
void TFormDatTransfer::TimerUserRequestTimer() {
    TimerUserRequest.Disable();
    LogLine("TimerUserRequest");
    if (!session_) {
        return;
    }
    const bool firmware = RadioButtonUpdate->isChecked();
    if (session_->StateCode() == Cfg_Daten_Fkt::StateLogin && !firmware) {
        ShowBox(LoginImpossible);
        main_.AppendConnectionInfo(LoginImpossible);
        CmAbbruchDat(0);
        return;
    }
    // Without a live link there is nothing to report here. A firmware update goes on regardless,
    // since its command is sent without an identification.
    if (!session_->LinkAlive() && !firmware) {
        return;
    }
    if (firmware) {
        LogLine("--> CMD_ENTER_BM");
        session_->SendCommand(G::CMD_ENTER_BM.group, G::CMD_ENTER_BM.command, 0);
        return;
    }
    if (RadioButtonTerminal->isChecked()) {
        main_.SessionCommand(ActionTerminal);
        return;
    }
    ResetAfterLinkEnd(0);
    main_.AppendConnectionInfo(Text("MsgKeineAntwort"));
    ShowBox(Text("MsgKeineAntwort") + " " + session_->Text("MsgOnlyBootKernel"));
    CmAbbruchDat(0);
}

void TFormDatTransfer::TimerKeepAliveTimer() {
    LogLine("Timer KeepAlive");
    if (session_) {
        session_->SendKeepAlive();
    }
}

// Waits for the line to fall quiet. OnPortData sets the alive mark and each tick clears it, so
// bytes before tick 1 cost one more round; if none follow before tick 2, the timer stops and a
// serial session starts.
void TFormDatTransfer::TimerConnectTimer() {
    if (!session_) {
        LogAt9("Connect Timer: Klasse nicht geladen");
        LogAt9("TimerConnect Stopp 3");
        TimerConnect.Disable();
        ShowVxrMode(false);
        SetVxrControls(false);
        return;
    }
    if (session_->LinkAlive()) {
        session_->SetLinkAlive(false);
        LogAt9("Connect Timer: Daten vor Connect");
        return;
    }
    LogAt9("Connect Timer: keine Daten mehr");
    LogAt9("TimerConnect Stopp 4");
    TimerConnect.Disable();
    if (RadioButtonSeriell->isChecked()) {
        session_->OnConnected();
    }
}

// Expires only if RestartVxrKeepAliveTimer has not been called for a whole interval, and then ends
// the relay connection.
void TFormDatTransfer::TimerVXRKeepAliveTimer() {
    TimerVXRKeepAlive.Disable();
    LogLine("VXRKeepAlive Timer");
    if (RadioButtonVXR->isChecked()) {
        // As Trennen: the relay connection ends with its session.
        UserDisconnect = true;
        EndSession(0);
    }
}

// Unlike ResetAfterLinkEnd this also stops TimerConnect and cancels a scheduled deletion of the
// session. TimerVXRKeepAlive is left out because the relay connection can go on without a device.
void TFormDatTransfer::StopSessionTimers() {
    for (SessionTimer* timer :
         {&TimerUserRequest, &TimerCfgData, &TimerCtrl, &TimerKeepAlive, &TimerConnect, &DestroyClass}) {
        timer->Disable();
    }
}

void TFormDatTransfer::SetKeepAliveTimer(bool enable) {
    TimerKeepAlive.SetInterval(KeepAliveMs);
    if (enable) {
        TimerKeepAlive.Enable();
    } else {
        TimerKeepAlive.Disable();
    }
}

// ---------------------------------------------------------------------------------------------
// Relay mode and the controls the dispatcher switches

void TFormDatTransfer::ShowVxrMode(bool on) {
    ButtonVerbTrennen->setEnabled(on);
    ButtonBackground->setEnabled(on);
    main_.SetStatusPanelText(3, relayStatus_[on ? 1 : 0]);
    PanelWay->setVisible(!on);
    LabelVXRInfo->setVisible(on);
    LabelVXRInfo->setText(GroupBoxWeg->title() + "\n " + relayStatus_[on ? 1 : 0]);
    ButtonDatTransOK->setEnabled(!on);
}

// Prepares the device fields for a new connect, so the device disconnect button is off for either
// argument; OnVxrConnected enables it. The argument does not affect the action group, which is
// enabled in both cases.
void TFormDatTransfer::SetVxrControls(bool enable) {
    ButtonDevConnect->setEnabled(enable);
    ButtonDevDisconnect->setEnabled(false);
    // Background follows the Trennen button, and the status text follows Background, so this order
    // matters.
    ButtonBackground->setEnabled(ButtonVerbTrennen->isEnabled());
    main_.SetStatusPanelText(3, relayStatus_[ButtonBackground->isEnabled() ? 1 : 0]);
    for (QWidget* control : std::initializer_list<QWidget*>{LabelDev_ID, EditVXR_ID, LabelDevPwd, EditDevPwd}) {
        control->setEnabled(enable);
    }
    GroupBoxAktion->setEnabled(true);
}

bool TFormDatTransfer::OkEnabled() const {
    return ButtonDatTransOK->isEnabled();
}

bool TFormDatTransfer::DisconnectEnabled() const {
    return ButtonVerbTrennen->isEnabled();
}

void TFormDatTransfer::EnableOk(bool enable) {
    ButtonDatTransOK->setEnabled(enable);
}

void TFormDatTransfer::EnableCancel(bool enable) {
    ButtonDatTransAbb->setEnabled(enable);
}

void TFormDatTransfer::EnableDisconnect(bool enable) {
    ButtonVerbTrennen->setEnabled(enable);
}

void TFormDatTransfer::EnableActionGroup(bool enable) {
    GroupBoxAktion->setEnabled(enable);
}

void TFormDatTransfer::EnableWayGroup(bool enable) {
    GroupBoxWeg->setEnabled(enable);
}

void TFormDatTransfer::StartDestroyTimer() {
    // A restart while the timer is running begins the wait anew; the session goes in
    // DestroyClassTimer.
    DestroyClass.Restart();
}

void TFormDatTransfer::ClearConnectionInfo() {
    RichEditVerbInfos->clear();
}

void TFormDatTransfer::AppendConnectionInfo(const QString& text) {
    AppendInfo(text);
}

// ---------------------------------------------------------------------------------------------
// Relay connect mode: the device connection through a registered relay

void TFormDatTransfer::ButtonDevConnectClick() {
    // A disabled field is not checked, so an empty one does not block the connect.
    if (EditVXR_ID->isEnabled() && EditVXR_ID->text().isEmpty()) {
        ShowBox(Text("MsgVXR_IDError"));
        return;
    }
    if (EditDevPwd->isEnabled() && EditDevPwd->text().isEmpty()) {
        ShowBox(Text("MsgRemoteOhnePWD"));
        return;
    }
    // When sending, the configuration is stored first, and a failed store ends the attempt before
    // the session is changed. The service mode skips this.
    if (OpeningMode != ModeService && RadioButtonSenden->isChecked() &&
        !main_.GlobalFkt->StoreConfigurationFile(0, QString())) {
        return;
    }
    if (!session_) {
        return;
    }
    RichEditVerbInfos->clear();
    // Connect and disconnect both call SendVxrFrame(0); what tells them apart is the kind set here
    // beforehand.
    main_.RelayMessageKind = VxrProtocol::KindConnect;
    // The password is reduced to one byte per character before it is scrambled: "ä" is the two
    // bytes C3 A4 in UTF-8 but the single byte E4 in CP1252.
    session_->SetPassword(
        main_.ScrambleText(QByteArray::fromStdString(Utf8ToCp1252(EditDevPwd->text().toStdString()))));
    Start start;
    // The session's present job is the starting value for ChooseJob. If that returns false,
    // nothing is sent.
    start.Job = session_->JobKind();
    if (!ChooseJob(start, true)) {
        return;
    }
    main_.ReceiveWithoutAnnouncementsChosen = (start.Job == 5 && RadioButtonEmpfoAns->isChecked()) ||
                                              OpeningMode == ModeService || RadioButtonHlpDsk->isChecked();
    session_->SetJobKind(start.Job);
    session_->SetFileName(start.FileName);
    if (start.Job == JobHistory) {
        session_->SetHistorySelector(start.HistoryKind);
    }
    session_->SetDeviceId(EditVXR_ID->text());
    session_->ResetConnectionState();
    // An abort noted for an earlier job must not count as the user's abort of this one.
    sessionUserAbort_ = false;
    // The session holds its own scrambled form by now. The next connect needs the password typed
    // again, as an empty enabled field is refused above.
    EditDevPwd->clear();
    session_->SendVxrFrame(0);
}

// Only sends the request. The device buttons and fields change when OnVxrDisconnected runs, and
// the relay connection stays.
void TFormDatTransfer::ButtonDevDisconnectClick() {
    if (!session_) {
        return;
    }
    main_.RelayMessageKind = VxrProtocol::KindDisconnect;
    GroupBoxAktion->setEnabled(true);
    session_->SendVxrFrame(0);
}

void TFormDatTransfer::OnVxrConnected() {
    ButtonDevConnect->setEnabled(false);
    ButtonDevDisconnect->setEnabled(true);
    // Passing the button's own state redraws the relay display without changing the mode.
    ShowVxrMode(ButtonVerbTrennen->isEnabled());
    GroupBoxAktion->setEnabled(false);
    if (session_) {
        session_->SetLinkAlive(true);
        session_->OnConnected();
    }
}

void TFormDatTransfer::OnVxrDisconnected() {
    if (session_) {
        session_->SetLinkAlive(false);
    }
    GroupBoxAktion->setEnabled(true);
    ButtonDevConnect->setEnabled(true);
    ButtonDevDisconnect->setEnabled(false);
    ShowVxrMode(ButtonVerbTrennen->isEnabled());
    for (QWidget* control : std::initializer_list<QWidget*>{LabelDev_ID, EditVXR_ID, LabelDevPwd, EditDevPwd}) {
        control->setEnabled(true);
    }
    // Must come before CmAbbruchDat, which may start DestroyClass; in the reverse order that
    // deletion would be cancelled at once.
    StopSessionTimers();
    if (main_.ServiceViewWindow && main_.ServiceViewWindow->IsShown()) {
        CmAbbruchDat(0);
    }
}

// Sets the window up for a job that continues over the relay. Kinds 1 to 4 fix the action and hide
// the choice; any other value shows the choice and leaves OpeningMode unchanged.
void TFormDatTransfer::PrepareRelayResume(int kind) {
    struct Resume {
        QRadioButton* TFormDatTransfer::*Action;
        int Mode;
        const char* Text;
    };
    // Kinds 1 to 4: the service session and the key jobs.
    static constexpr Resume Resumes[] = {
        {&TFormDatTransfer::RadioButtonHlpDsk, ModeService, "MsgCaptionHlpdesk"},
        {&TFormDatTransfer::RadioButtonBSIKey, ModeBsiKey, "MsgCaptionBsiKey"},
        {&TFormDatTransfer::RadioButtonCHIASMUSKey, ModeChiasmusKey, "MsgCaptionBsiKey"},
        {&TFormDatTransfer::RadioButtonAESKey, ModeAesKey, "MsgCaptionBsiKey"},
    };
    if (kind < 1 || kind > static_cast<int>(std::size(Resumes))) {
        GroupBoxAktion->setVisible(true);
        LAllgAktionTxt->setVisible(false);
        // Sending needs a configuration in the working image, recognised by a system name that is
        // not empty.
        RadioButtonSenden->setEnabled(main_.WorkingImage.SystemName[0] != '\0');
        return;
    }
    // Kinds count from 1 and the table from 0: kind 3 takes Resumes[2], the CHIASMUS key.
    const Resume& resume = Resumes[kind - 1];
    (this->*resume.Action)->setChecked(true);
    OpeningMode = resume.Mode;
    LAllgAktionTxt->setText(Text(resume.Text));
    GroupBoxAktion->setVisible(false);
    LAllgAktionTxt->setVisible(true);
}

void TFormDatTransfer::ChooseTerminalAction() {
    RadioButtonTerminal->setChecked(true);
}

void TFormDatTransfer::PrepareNumberEntry() {
    EditRufNr->clear();
    AuswListe->resize(AuswListe->width(), CallListHeight);
    LoadNumberHistory();
}

// The window hides; the session and its relay connection stay.
void TFormDatTransfer::ButtonBackgroundClick() {
    EnableMainWindow();
    if (HelpdeskView* view = main_.ServiceViewWindow; view && view->IsShown()) {
        view->EnableConnectionButtons(true);
    }
    RichEditVerbInfos->clear();
    // Must be hide() and not close(), because closeEvent would end the session.
    hide();
}

void TFormDatTransfer::RestartVxrKeepAliveTimer() {
    TimerVXRKeepAlive.Restart();
}

QString TFormDatTransfer::RelayRegisteredText() const {
    return Text("MsgVXRRegOk");
}

QString TFormDatTransfer::RelayDeviceConnectedText() const {
    return Text("MsgVXRDevConn");
}

QString TFormDatTransfer::DisconnectReasonText(int slot) const {
    // Slot 3 gives the text of MsgVXRDevTrenn3; a slot below 0 or above 4 gives an empty string,
    // so no missing key is looked up.
    return slot >= 0 && slot < DisconnectReasonTexts ? Text("MsgVXRDevTrenn" + QString::number(slot)) : QString();
}
