// The service view's side of the maintenance test page and the debug dialog: the maintenance
// panel, the test button, the line LEDs copied onto the page, the maintenance countdown with its
// extension question, and the debug button.
#include "model/ConfigImage.h"
#include "platform/dialogs/ConfirmBox.h"
#include "platform/dialogs/Dialogs.h"
#include "service/Formhlpdskdbg.h"
#include "service/Framehlpdsk.h"
#include "service/Hlpdskwartung.h"
#include "service/ServiceViewHost.h"
#include "link/SessionTimer.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Serves as the timer's interval and as the sign that a full minute has passed since the last
// tick.
constexpr int MinuteMs = 60000;
constexpr int ActionFunction = 5;
constexpr int ActionCloseTerminal = 24;
constexpr int MaintenanceGroup = 3;
constexpr int ExtendMaintenance = 2;
// The lowest firmware version for which opening the test page also shows the fault call state.
constexpr int FaultCallVersion = 552;
constexpr int MsgWartTestAktiv = 6;

// Console components shown only while the maintenance panel is hidden.
constexpr const char* CoveredByPanel[] = {"GroupBoxLine",     "GroupBoxPorts",         "PageControl1",
                                          "LabelDeviceType",  "LabelKunde",            "LabelKonfiguriert",
                                          "LabelTime",        "LabelDeviceTypeWert",   "LabelKundeWert",
                                          "LabelKonfiguriertWert", "LabelTimeWert"};
// Commands enabled only while the maintenance panel is hidden (during a session).
constexpr const char* BlockedByPanel[] = {"ButtonWartTest",   "ButtonAsInBTest", "ButtonWarteschl",
                                          "ButtonWarteSDel",  "ButtonHistorie",  "ButtonErstAuslDel",
                                          "ButtonTerminal",   "ButtonDetailsSystem", "ButtonModemInfos"};

} // namespace

void TFrame_HlpDsk::ConnectMaintenanceButtons() {
    connect(Get<QPushButton>("ButtonWartTest"), &QPushButton::clicked, this, [this] { ButtonWartTestClick(); });
    connect(Get<QPushButton>("ButtonDebug"), &QPushButton::clicked, this, [this] { ButtonDebugClick(); });
}

// Swaps the normal console view for the maintenance panel and back, and ties the life of
// MaintenancePage to it: the page is built on the first show and dropped on hide.
void TFrame_HlpDsk::ShowMaintenancePanel(bool show) {
    QWidget* ground = Component("PanelGround");
    // isHidden reads the panel's own flag, so this also works while the console is off screen.
    // Without the return, a needless hide would show the covered components again and reopen the
    // path details.
    if (ground->isHidden() && !show) {
        return;
    }
    ground->setVisible(show);
    // Fills the space right of the navigation tree, down to the top of RichEditHlpDsk. With a
    // window of 1000, a tree of 200 and that edit at y 400, the panel is 780 wide and 370 high.
    ground->setGeometry(5, 30, window()->width() - host_.NavigationTree()->width() - 20,
                        RichEditHlpDsk->y() - 30);
    for (const char* name : CoveredByPanel) {
        Component(name)->setVisible(!show);
    }
    // PanelDetailWeg is hidden under the panel; on the way back PathDetailsShown, which this
    // method does not change itself, picks the click handler that restores the details.
    if (show) {
        Component("PanelDetailWeg")->hide();
    } else if (PathDetailsShown == 1) {
        ButtonDetails1WegClick();
    } else if (PathDetailsShown == 2) {
        ButtonDetails2WegClick();
    }
    // Without a running traffic timer the commands keep their state; otherwise closing the panel
    // would enable them outside a session.
    if (TimerHlpDskTraffic->Enabled()) {
        for (const char* name : BlockedByPanel) {
            Component(name)->setEnabled(!show);
        }
    }
    if (show) {
        for (const char* name : {"PanelIpIntPara", "PanelIPPara", "PanelHistButton"}) {
            Component(name)->hide();
        }
    }
    if (show && MaintenancePage == nullptr) {
        MaintenancePage = new TFrameHlpDskWart(*this, ground);
    } else if (!show && MaintenancePage) {
        // The page may be closing itself from its own click handler.
        MaintenancePage->hide();
        // Clearing the pointer at once makes the methods that test MaintenancePage ignore the page
        // while it waits for deletion, and lets the next show build a new one.
        std::exchange(MaintenancePage, nullptr)->deleteLater();
    }
    if (MaintenancePage) {
        MaintenancePage->setGeometry(1, 3, ground->width() - 5, ground->height() - 8);
        MaintenancePage->show();
    }
}

void TFrame_HlpDsk::ButtonWartTestClick() {
    if (Dialogs::Message(this, MessageTexts[MsgWartTestAktiv], ConfirmBox::Caption(), MsgButtons::Yes,
                         MsgIcon::Warning) != MsgResult::Yes) {
        return;
    }
    ShowMaintenancePanel(true);
    // ShowMaintenancePanel(true) has ensured that the page exists. For a new page, MessageChannel
    // already holds the first channel switched on in the options.
    MaintenancePage->ShowForNode(SelectedNodeKind, SelectedNodeIndex() - 1, MaintenancePage->MessageChannel);
    // The group box is hidden by the panel now, but hiding does not change its enabled state, so
    // that can still be read.
    MaintenancePage->RefreshStartButton(Component("GroupBoxLine")->isEnabled());
    if (FirmwareVersion() >= FaultCallVersion) {
        ShowFaultCallState();
    }
}

// May be called at any time: without an open page, or with a position outside LineLedImages, it
// does nothing.
void TFrame_HlpDsk::CopyLineLedToMaintenancePage(int position) {
    if (MaintenancePage && position >= 0 && position < static_cast<int>(LineLedImages.size())) {
        MaintenancePage->SetLineRowLed(position, *LineLedImages[static_cast<std::size_t>(position)]);
    }
}

// One tick of the countdown. A minute is taken off only if the interval that ran was a full one:
// started with a shorter interval and 30 minutes left, the first tick shows 30 and the next, a
// minute later, 29.
void TFrame_HlpDsk::TimerWartungTimer() {
    if (MaintenanceMinutesLeft > 0 && TimerWartung->Interval() == MinuteMs) {
        --MaintenanceMinutesLeft;
    }
    TimerWartung->SetInterval(MinuteMs);
    QLabel* label = Get<QLabel>("LabelWartungAktiv");
    // The button's caption serves as the state here: any text other than the one for switching off
    // means maintenance is not active, and the countdown ends.
    if (Get<QPushButton>("ButtonWart")->text() != Texts.ButtonTxtWartAus) {
        TimerWartung->Disable();
        label->hide();
        return;
    }
    label->setText(host_.ReplacePlaceholder(Texts.WartungAktivTxt, "%1", QString::number(MaintenanceMinutesLeft)));
    label->move(PageControl1->x() - 5, label->y());
    label->show();
    const SystemFlagsTail& tail = host_.WorkingConfiguration().SystemFlagsTail;
    // Asks once the remaining minutes fall to the lead time: with a lead of 5, the tick that
    // reaches 5 opens the question. A zero in either setting turns the question off.
    if (tail.MaintLeadMinutes > 0 && tail.MaintExtendMinutes > 0 && tail.MaintLeadMinutes >= MaintenanceMinutesLeft &&
        !MaintenancePromptOpen && Component("ButtonWart")->isEnabled()) {
        // Set before the question opens, so the following ticks do not open a second one.
        MaintenancePromptOpen = true;
        TimerBeep->Enable();
        host_.SessionCommand(ActionCloseTerminal, 0, 0, {});
        ConfirmDialog.Open(this, Texts.WartungVerlTxt, MsgButtons::YesNo,
                           [this](std::optional<MsgResult> answer) { MaintenanceExtensionAnswered(answer); });
        // Leaves without the check for zero, so the timer runs on; a later tick or the answer Yes
        // makes that check.
        return;
    }
    StopCountdownAtZero();
}

// Yes extends the device's maintenance; No is not asked again; a box closed without an answer
// (also by the status display at the end of maintenance) may be asked again.
void TFrame_HlpDsk::MaintenanceExtensionAnswered(std::optional<MsgResult> answer) {
    // The beep ends for any answer. On No the method returns with MaintenancePromptOpen still set,
    // and that flag is what blocks further questions; without an answer it is cleared and the next
    // tick may ask again.
    TimerBeep->Disable();
    if (answer == MsgResult::No) {
        return;
    }
    MaintenancePromptOpen = false;
    if (answer == MsgResult::Yes) {
        host_.SessionCommand(ActionFunction, MaintenanceGroup, ExtendMaintenance, {{}, {}, {}, {}, {}});
        StopCountdownAtZero();
    }
}

void TFrame_HlpDsk::StopCountdownAtZero() {
    if (MaintenanceMinutesLeft <= 0) {
        TimerWartung->Disable();
    }
}

// Puts an open page back to its idle state: password unknown, no test running, button on start. If
// the page has been closed meanwhile, there is nothing to reset.
void TFrame_HlpDsk::RefuseMaintenancePassword() {
    if (MaintenancePage == nullptr) {
        return;
    }
    MaintenancePage->MaintenancePassword = "-1";
    MaintenancePage->ShowTestState(false, 0);
    MaintenancePage->ButtonOKStopp->setText(MaintenancePage->StartCaption);
}

// The dialog is built once and kept. Configuration type and path labels are handed over only at
// that first click; later clicks select the stored entry again and show the same dialog.
void TFrame_HlpDsk::ButtonDebugClick() {
    if (DebugDialog == nullptr) {
        DebugDialog = new TFormHlpdskDbg(*this, QString::number(DeviceConfigType), Get<QLabel>("LabelISDN")->text(),
                                         Get<QLabel>("Label2Weg")->text());
    } else {
        DebugDialog->SelectStoredEntry();
    }
    DebugDialog->show();
}
