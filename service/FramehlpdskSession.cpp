// Session start and end on the service view: the traffic indicator in the main window's status panel,
// the connection button, the terminal and history buttons, and the end of the session.
#include "service/Framehlpdsk.h"

#include "link/SessionTimer.h"
#include "service/Hlpdskwartung.h"
#include "service/LedImages.h"
#include "service/ServiceViewHost.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Each tick swaps the phase, so a full bright and grey cycle takes one second.
constexpr int TrafficBlinkMs = 500;
constexpr int MaintenanceTickMs = 1000;
// The main window's full tree height, without the customer switch button below.
constexpr int FullTreeHeight = 620;
// Position and width of the data panel while a session runs; the Idle pair below is what
// RestoreMainLayout puts back.
constexpr int ActivePanelLeft = 739;
constexpr int ActivePanelWidth = 170;
constexpr int IdlePanelLeft = 693;
constexpr int IdlePanelWidth = 300;
constexpr int LedGrey = 1;
constexpr int LedYellow = 5;
// The traffic light's green is picture 8, not the picture 2 used for green by the status LEDs.
constexpr int LedGreen = 8;

// Dispatcher actions.
constexpr int ActionTerminal = 1;
// Action codes are the first argument of SessionCommand; the handlers here pass zeros and an empty
// value for the rest.
constexpr int ActionDisconnect = 6;
constexpr int ActionLogout = 14;
constexpr int ActionForwardingDisconnect = 16;

} // namespace

// To be called once per view: a second call would connect every button twice, and the history
// panel would then open and close again on one click.
void TFrame_HlpDsk::ConnectSessionButtons() {
    const std::pair<const char*, void (TFrame_HlpDsk::*)()> handlers[] = {
        {"ButtonTrennen", &TFrame_HlpDsk::ButtonTrennenClick},
        {"ButtonTerminal", &TFrame_HlpDsk::ButtonTerminalClick},
        {"ButtonHistorie", &TFrame_HlpDsk::ButtonHistorieClick},
        {"ButtonClose", &TFrame_HlpDsk::ButtonCloseClick},
        {"ButtonAbbruch", &TFrame_HlpDsk::ButtonAbbruchClick},
    };
    for (const auto& entry : handlers) {
        // Copied out of the table because the lambda outlives this local array; a reference would
        // dangle on the first click.
        const auto handler = entry.second;
        connect(Get<QPushButton>(entry.first), &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
}

// Puts the main window's status panel into its session look; RestoreMainLayout is the counterpart.
// Writing the ButtonTrennen caption here is what makes the next click on that button end the
// session instead of opening the view.
void TFrame_HlpDsk::StartTransferAnimation() {
    TimerHlpDskTraffic->SetInterval(TrafficBlinkMs);
    TimerHlpDskTraffic->Enable();
    // The first tick then shows the bright picture and not the grey one.
    TrafficBlinkOn = true;
    QWidget* picture = host_.TransferImage(1);
    host_.ActionProgressBar()->hide();
    picture->show();
    host_.TransferImage(2)->hide();
    // The label is placed relative to the picture, 23 pixels to the right and 1 down, so it
    // follows if the picture is moved.
    host_.ActionLabel()->move(picture->x() + 23, picture->y() + 1);
    QFrame* panel = host_.DataPanel();
    panel->setGeometry(ActivePanelLeft, panel->y(), ActivePanelWidth, panel->height());
    panel->setFrameShape(QFrame::NoFrame);
    panel->show();
    EnableConnectionButtons(true);
    ButtonTrennen->setText(Texts.ButtonTrennen);
    host_.UpdateServiceCenterMenu(true, true);
}

// Resumes blinking with the interval and phase left from before; only StartTransferAnimation sets
// them.
void TFrame_HlpDsk::StartTrafficTimer() {
    TimerHlpDskTraffic->Enable();
}

void TFrame_HlpDsk::StopTrafficTimer() {
    TimerHlpDskTraffic->Disable();
}

// The bright phase is yellow while the device's maintenance runs.
void TFrame_HlpDsk::TimerHlpDskTrafficTimer() {
    auto* picture = qobject_cast<QLabel*>(host_.TransferImage(1));
    if (TrafficBlinkOn) {
        SetLed(picture, MaintenanceRunning() ? LedYellow : LedGreen);
    } else {
        SetLed(picture, LedGrey);
    }
    // Flipped after painting, so the flag names the phase of the next tick.
    TrafficBlinkOn = !TrafficBlinkOn;
}

// One button with two jobs, told apart by its caption. With ButtonVerb it sends the forwarding
// disconnect and opens the view afresh; otherwise it switches the caption, blocks the commands and
// sends the disconnect. Both ways drop the service password first.
void TFrame_HlpDsk::ButtonTrennenClick() {
    ServicePassword.clear();
    ServicePasswordEntered = false;
    MaintenancePromptOpen = false;
    // ShowMaintenanceTime may have left the short prompt interval of 100 ms on this timer.
    TimerWartung->SetInterval(MaintenanceTickMs);
    if (ButtonTrennen->text() == Texts.ButtonVerb) {
        host_.SessionCommand(ActionForwardingDisconnect, 0, 0, {});
        host_.OpenHelpdeskView();
        // UpdateTreeImages does nothing while this is false, so a status reply cannot colour the
        // old tree.
        IoTreeReady = false;
        ResetSystemCheckImages();
        ResetCommissioningImages();
        Component("PanelDetailWeg")->hide();
        return;
    }
    ButtonTrennen->setText(Texts.ButtonVerb);
    EnableCommands(false);
    host_.SessionCommand(ActionDisconnect, 0, 0, {});
}

void TFrame_HlpDsk::ButtonTerminalClick() {
    host_.SessionCommand(ActionTerminal, 0, 0, {});
}

void TFrame_HlpDsk::ButtonHistorieClick() {
    Get<QLabel>("LabelHistAktion")->setText(Get<QPushButton>("ButtonHistorie")->text());
    QWidget* panel = Component("PanelHistButton");
    // Toggles the panel. isVisibleTo asks for the panel's own state within the frame, whatever
    // hides the frame itself.
    panel->setVisible(!panel->isVisibleTo(this));
}

void TFrame_HlpDsk::ButtonCloseClick() {
    Component("PanelHistButton")->hide();
}

// Two exits. In service centre mode with its menu visible and no Gof flag, the main window leaves
// the view itself. In the other cases this method restores the main window's state, logs out,
// resets the layout and shows the configuration again.
void TFrame_HlpDsk::ButtonAbbruchClick() {
    if (host_.ServiceCentreMode() && host_.ServiceCentreMenuVisible() && !host_.GofDeviceFlag()) {
        host_.LeaveHelpdeskView(1);
        return;
    }
    host_.SetHelpContext(1);
    host_.SetKeepSaveBackDisabled(false);
    // Puts the main image back as remembered in MainImageWasVisible instead of simply showing it.
    host_.SetMainImageVisible(MainImageWasVisible);
    host_.RestoreParkedConfiguration();
    TimerHlpDskTerm->SetInterval(0);
    host_.EnableMainCommands(true);
    host_.SessionCommand(ActionLogout, 0, 0, {});
    RestoreMainLayout();
    hide();
    host_.ShowConfigurationView();
    host_.UpdateServiceCenterMenu(false, false);
}

// Undoes what StartTransferAnimation and the service view did to the main window. The three timers
// are stopped here because their ticks work on a session that is over; the traffic tick would go
// on repainting the transfer picture.
void TFrame_HlpDsk::RestoreMainLayout() {
    host_.CustomerSwitchButton()->hide();
    for (QTreeWidget* tree : {host_.ServiceTree(), host_.NavigationTree()}) {
        tree->resize(tree->width(), FullTreeHeight);
    }
    TimerHlpDskTraffic->Disable();
    TimerWartung->Disable();
    TimerKeyChange->Disable();
    host_.UpdateServiceCenterMenu(false, false);
    QFrame* panel = host_.DataPanel();
    panel->hide();
    host_.ServiceTree()->hide();
    host_.TransferImage(1)->hide();
    host_.TransferImage(2)->hide();
    // Only left edge and width change; the vertical placement stays as the main window set it.
    panel->setGeometry(IdlePanelLeft, panel->y(), IdlePanelWidth, panel->height());
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    host_.ActionLabel()->move(5, 2);
    host_.ActionLabel()->setText(host_.IdleActionText());
}

// What the main window does with the view around a session.
void TFrame_HlpDsk::ResetView() {
    ResetLeds(0);
    LoadLedImages();
    GreyTreeLeds();
}

// The tree's coloured LEDs go grey: they show nothing of the device any more.
void TFrame_HlpDsk::GreyTreeLeds() {
    QTreeWidget* tree = host_.ServiceTree();
    // topLevelItem(0) is null for an empty tree, so the loop then does not start.
    for (QTreeWidgetItem* item = tree->topLevelItem(0); item; item = tree->itemBelow(item)) {
        // Images up to TreeGrey are kept as they are. An item without image data reads as 0.
        if (item->data(0, LedImages::TreeImageRole).toInt() > LedImages::TreeGrey) {
            LedImages::SetTreeImage(*item, LedImages::TreeGrey);
        }
    }
}

// The maintenance page has no flag for this: its button shows StopCaption during a test. Page and
// button are checked first because either may not exist yet.
bool TFrame_HlpDsk::MaintenanceTestRunning() const {
    return MaintenancePage && MaintenancePage->ButtonOKStopp &&
           MaintenancePage->ButtonOKStopp->text() == MaintenancePage->StopCaption;
}

void TFrame_HlpDsk::StopMaintenanceTimer() {
    TimerWartung->Disable();
}
