// The online service view from the main window: its start, the switch to the device's configuration,
// the service tree, its end, and what the view needs of the main window.
#include "common/ini/IniFile.h"
#include "link/QtSessionClock.h"
#include "link/HelpdeskView.h"
#include "service/LedImages.h"
#include "shell/FormPwdCheck.h"
#include "widgets/MaskEdit.h"
#include "shell/Globalfkt.h"
#include "shell/Main.h"
#include "shell/PageFrame.h"
#include "shell/PageHosting.h"
#include "shell/TransferWindow.h"
#include "widgets/MaskEdit.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int ActionCloseViews = 7;
constexpr int RelayResumeService = 1; // the service kind of ResumeRelaySession
constexpr int ActionServiceEnd = 19;
constexpr int LeaveWaitMs = 500;
constexpr int FullTreeHeight = 620;
// Ten pixels less than the full height of 620, which leaves room for the switch button below the
// tree.
constexpr int SwitchTreeHeight = 610; // the trees above the switch button
constexpr int IdlePanelLeft = 693;
constexpr int IdlePanelWidth = 300;
constexpr int TreeImageGrey = 1;
constexpr int TreeImageYellow = 5;
constexpr int ModeBsiKey = 17;
constexpr int ModeAesKey = 16;
constexpr int KeyKindBsiFile = 0;
constexpr int KeyKindBsi = 2;
constexpr int KeyKindAes = 3;
constexpr int OutcomeCancelled = 2;

// Every node of a tree, in the order shown.
QList<QTreeWidgetItem*> AllNodes(QTreeWidget* tree) {
    // The iterator walks the tree depth first and includes the children of collapsed nodes, so an
    // index in this list does not depend on what is expanded.
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        nodes << *it;
    }
    return nodes;
}

} // namespace

void TMainForm::ConnectServiceViewCommands() {
    // Passes the button itself as sender. BitBtnHlpDskClick uses this to tell a user's click from
    // a start by the program, which passes null.
    connect(BitBtnHlpDsk, &QPushButton::clicked, this, [this] { BitBtnHlpDskClick(BitBtnHlpDsk); });
    connect(ButtonChKndHlpDsk, &QPushButton::clicked, this, &TMainForm::ButtonChKndHlpDskClick);
    connect(TreeViewHlpdsk, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                // The current item becomes null when the tree is cleared, and the guard is set
                // while a refused selection is being put back; neither is a choice of the user.
                if (current == nullptr || serviceTreeGuard_) {
                    return;
                }
                bool allow = true;
                TreeViewHlpdskChanging(current, allow);
                if (!allow) {
                    // setCurrentItem raises the same signal before it returns. Without the guard,
                    // putting the old node back would be treated as a new selection and asked
                    // about again.
                    serviceTreeGuard_ = true;
                    TreeViewHlpdsk->setCurrentItem(previous);
                    serviceTreeGuard_ = false;
                    return;
                }
                TreeViewHlpdskChange(current);
            });
    OpenServiceView = [this] { BitBtnHlpDskClick(nullptr); };
    RunKeyEntry = [this](int kind) { RunTransmissionKeyEntry(kind); };
}

void TMainForm::RunPasswordCheck(TMainForm& form, const QString& mode, const QStringList& texts) {
    // QStringList::value gives an empty string for a missing entry, so a list with fewer than
    // three texts is accepted.
    TFormPwd_Check dialog(form, &form, mode, texts.value(0), texts.value(1), texts.value(2));
    dialog.exec();
}

ServiceViewHost::PasswordEntry TMainForm::AskServicePassword(QWidget* owner, int group, int code,
                                                            const QString& text1, const QString& text2) {
    TFormPwd_Check dialog(*this, owner, QString::number(group), QString::number(code), text1, text2);
    dialog.exec();
    // The entry takes its cancel state from LastResult, so it has to be built before LastResult is
    // reset.
    PasswordEntry entry{dialog.EditPwd->Text(), LastResult == TFormPwd_Check::CancelledResult};
    LastResult = 0;
    return entry;
}

// The maintenance test's password: mode 5 sends the start of the test mode itself.
std::optional<QString> TMainForm::AskMaintenancePassword(QWidget* owner) {
    // Cleared before the dialog opens, because a cancel left over from an earlier dialog would
    // otherwise be read as a cancel of this one.
    LastResult = 0;
    TFormPwd_Check dialog(*this, owner, "5", "1", "1", QString());
    dialog.exec();
    const QString scrambled = Global_Fkt::ScrambleText(dialog.EditPwd->Text());
    const bool cancelled = LastResult == TFormPwd_Check::CancelledResult;
    LastResult = 0;
    if (cancelled) {
        return std::nullopt;
    }
    // The caller gets the text as changed by ScrambleText, not as typed; an empty optional means a
    // cancel.
    return scrambled;
}

void TMainForm::AskPasswordFunction(int group, int code) {
    if (ShowPasswordCheck) {
        ShowPasswordCheck(*this, QString::number(group), {QString::number(code), {}, {}});
    }
}

void TMainForm::RefreshServiceNode() {
    // Goes through the same path as a selection by the user. With no current node the call has no
    // effect, as TreeViewHlpdskChange returns on null.
    TreeViewHlpdskChange(TreeViewHlpdsk->currentItem());
}

void TMainForm::SendDeviceDateTime(const QString& date, const QString& time) {
    GlobalFkt->SendDeviceDateTime(date, time);
}

// The key entry of a key job: the BSI and AES keys are typed in; a cancel stops the job.
void TMainForm::RunTransmissionKeyEntry(int kind) {
    if (kind == KeyKindBsiFile) {
        // The null sender limits the command to reading and decoding the file; the job that asked
        // for the key is already running and needs no second transfer window.
        MenuExtraBSIDateiClick(nullptr);
        return;
    }
    // Kinds other than 0, 2 and 3 have no key entry and leave both LastResult and KeyCommandStatus
    // untouched.
    if (kind != KeyKindBsi && kind != KeyKindAes) {
        return;
    }
    LastResult = 0;
    TFormPwd_Check dialog(*this, this, QString::number(kind == KeyKindBsi ? ModeBsiKey : ModeAesKey), "0");
    dialog.exec();
    if (!dialog.OkDone()) {
        // Uses the same slot that the key commands of the menu set on a cancel, so both ways
        // report it alike. KeyCommandStatus is not cleared here first.
        KeyCommandStatus[OutcomeCancelled] = true;
    }
    LastResult = 0;
}

void TMainForm::BitBtnHlpDskClick(QObject* sender) {
    // Just a click on the button may continue a relay session; the other callers pass null and go
    // straight on to a new start.
    if (sender == BitBtnHlpDsk && ResumeRelaySession(RelayResumeService)) {
        return;
    }
    SessionCommand(ActionCloseViews);
    GlobalFkt->StopAnnouncementPlayback();
    if (ServiceViewWindow == nullptr) {
        StoreActiveFrame();
        // The question is not asked while the conversion center window exists. A refusal stops a
        // click on the button, but a start by the program goes on regardless.
        if (ConversionCenterWindow == nullptr && !AskSaveChanges(0) && sender == BitBtnHlpDsk) {
            return;
        }
        ShowActiveFrame(false);
    }
    // Parks the open configuration so that RestoreParkedConfiguration can bring it back. The copy
    // has to be made before the view opens, since a session may replace WorkingImage. An empty
    // SystemName in the copy later means that nothing was open.
    HelpdeskSaveImage = WorkingImage;
    HelpdeskSaveOptionBlock = WorkingOptionBlock;
    OpenHelpdeskView();
    GlobalFkt->EnableMainCommands(false);
}

// Brings up the service view and its tree, making the view, the transfer window and the terminal
// form just where they do not exist yet. Without a factory for the view it returns early, and
// ServiceViewWindow stays null for the callers to test.
void TMainForm::OpenHelpdeskView() {
    // Must be read before the next line hides the picture; a new view keeps the value so that the
    // picture can come back later.
    const bool imageShown = MainImageVisible();
    ImageMain->setVisible(false);
    IniFile((ProgramDirectory + "KorvelDebug.ini").toStdString()).WriteString("Debug", "Aktiv", "0");
    if (ServiceViewWindow == nullptr) {
        if (!MakeHelpdeskView) {
            return;
        }
        ServiceViewWindow = MakeHelpdeskView(*this);
        ServiceViewWindow->SetMainImageWasVisible(imageShown);
        ImageMain->setVisible(false);
        PlaceFrame(ServiceViewWindow->ViewWidget());
    } else {
        PlaceFrame(ServiceViewWindow->ViewWidget());
        ServiceViewWindow->ResetView();
    }
    TreeView->setVisible(false);
    TreeViewHlpdsk->clear();
    TreeViewHlpdsk->setVisible(true);
    // In service center mode no transfer window is made or shown from here.
    if (!ServiceCenterMode) {
        if (DatTransferWindow == nullptr && MakeTransferWindow) {
            DatTransferWindow = MakeTransferWindow(*this, "6");
        }
        if (DatTransferWindow) {
            // The argument is true when no session is running, so the window can tell a new start
            // from a call during a session.
            DatTransferWindow->PrepareServiceJob(!SessionRunning);
            if (auto* window = dynamic_cast<QWidget*>(DatTransferWindow)) {
                window->show();
            }
        }
    }
    if (TerminalForm == nullptr) {
        CreateTerminalForm();
    }
}

void TMainForm::ButtonChKndHlpDskClick() {
    HelpdeskView* view = ServiceViewWindow;
    if (view == nullptr) {
        return;
    }
    // The button's own text is the state. While it shows the default name, the service view is up
    // and the click leads to the parked configuration; with another text the click leads back.
    // Code that sets this text therefore also decides what the next click does.
    if (ButtonChKndHlpDsk->text() == Texts.DefaultKndNameHlpDesk) {
        PanelDaten->setVisible(false);
        findChild<QLabel*>("Panelgesperrt")->setText(Texts.LockTexts[1]);
        PanelKndgesperrt->setVisible(true);
        GlobalFkt->StopAnnouncementPlayback();
        WorkingOptionBlock.LockState = 1;
        // The configuration can be looked at during the session, but its page is disabled until
        // the way back enables it again.
        SetActiveFrameEnabled(false);
        // This caption differs from the default name, so the next click takes the other branch.
        ButtonChKndHlpDsk->setText(BitBtnHlpDsk->text());
        view->ViewWidget()->hide();
        ShowActiveFrame(true);
        TreeViewHlpdsk->setVisible(false);
        TreeView->setVisible(true);
        // The picture returns just if it was showing when the view last took its place.
        ImageMain->setVisible(view->MainImageWasShown());
        return;
    }
    // The data panel comes back only for a transfer window that still has its connection.
    PanelDaten->setVisible(DatTransferWindow && DatTransferWindow->Connected());
    PanelKndgesperrt->setVisible(false);
    GlobalFkt->StopAnnouncementPlayback();
    SetActiveFrameEnabled(true);
    ButtonChKndHlpDsk->setText(Texts.DefaultKndNameHlpDesk);
    ShowActiveFrame(false);
    view->ViewWidget()->show();
    TreeViewHlpdsk->setVisible(true);
    TreeView->setVisible(false);
    // Noted before the picture is hidden in the next step; afterwards the answer would always be
    // false.
    view->SetMainImageWasVisible(ImageMain->isVisibleTo(this));
    ImageMain->setVisible(false);
    repaint();
    QTreeWidgetItem* node = TreeViewHlpdsk->currentItem();
    const int index = view->SelectedNodeIndex();
    // The panel is refreshed just for a node with an index above 0 in a tree of at least two
    // nodes, so a tree with nothing but its root shows none.
    if (node && index > 0 && AllNodes(TreeViewHlpdsk).size() >= 2) {
        view->ShowNodePanel(SplitTreeNodeText(node->text(0)).Text, index);
    }
}

// Shows the panel for the selected service node. The node's text is first split by
// SplitTreeNodeText, and the Text part is what the view receives. Nothing happens while the view
// is not shown.
void TMainForm::TreeViewHlpdskChange(QTreeWidgetItem* node) {
    HelpdeskView* view = ServiceViewWindow;
    if (view == nullptr || node == nullptr || !view->IsShown()) {
        return;
    }
    const int index = view->SelectedNodeIndex();
    if (index > 0) {
        // Enabled first and, for a grey or yellow node, disabled again below. The order lets the
        // image have the last word even after the panel has been filled.
        view->SetControlsEnabled(true);
        view->ShowNodePanel(SplitTreeNodeText(node->text(0)).Text, index);
    }
    // A node without image data gives 0, which is neither grey nor yellow, so its controls stay as
    // they are.
    const int image = node->data(0, LedImages::TreeImageRole).toInt();
    if (image == TreeImageGrey || image == TreeImageYellow) {
        view->SetControlsEnabled(false);
    }
}

void TMainForm::TreeViewHlpdskChanging(QTreeWidgetItem*, bool& allowChange) {
    // A running maintenance test holds the selection where it is; the connected handler then puts
    // the previous node back.
    allowChange = !(ServiceViewWindow && ServiceViewWindow->MaintenanceTestRunning());
}

// The remaining steps run after the session's end has had its 500 ms.
void TMainForm::LeaveHelpdeskView(int code) {
    // Code 1 is the one that ends the view; for others nothing is touched.
    if (code != 1) {
        return;
    }
    SessionRunning = false;
    // The view's timers are stopped before the session end is requested, so that they do not go on
    // working for a session that is over.
    if (HelpdeskView* view = ServiceViewWindow) {
        view->SetDisplayTimer(0);
        view->StopTrafficTimer();
        view->StopKeyChangeTimer();
        view->StopMaintenanceTimer();
    }
    ButtonChKndHlpDsk->setVisible(false);
    // Undoes the shorter height that ShowServiceViewAtLogin gives this tree to make room for the
    // switch button.
    TreeViewHlpdsk->resize(TreeViewHlpdsk->width(), FullTreeHeight);
    ProgressBarAktion->setValue(0);
    PanelDaten->setVisible(false);
    PanelDaten->setGeometry(IdlePanelLeft, PanelDaten->y(), IdlePanelWidth, PanelDaten->height());
    PanelDaten->setFrameShape(QFrame::Panel);
    PanelDaten->setFrameShadow(QFrame::Raised);
    TreeViewHlpdsk->setVisible(false);
    TransferImage(1)->setVisible(false);
    TransferImage(2)->setVisible(false);
    LabelAktionText->move(5, 2);
    LabelAktionText->setText(Texts.AllgText("MsgAktionTxt"));
    SessionCommand(ActionServiceEnd);
    // The wait does not block the window, so other events are handled in between. That is why the
    // view's pointer is tested again inside the callback: it may have been cleared in the
    // meantime.
    ViewClock().Defer(LeaveWaitMs, [this] {
        if (ServiceViewWindow) {
            ServiceViewWindow->ViewWidget()->hide();
        }
        ShowActiveFrame(true);
        if (WorkingImage.SystemName[0] == '\0') {
            return;
        }
        TreeView->setVisible(true);
        const auto selected = AllNodes(TreeView).indexOf(TreeView->currentItem());
        // With no selection the index is -1 and nodes 0 and 1 are selected in turn. With the root
        // selected, index 0, just node 1 follows. A deeper node such as index 3 is kept.
        if (selected < 0) {
            SelectTreeNode(0);
        }
        if (selected <= 0) {
            SelectTreeNode(1);
        }
    });
}

// A service job logs in: the view and its tree; with a configuration parked the switch to it, both
// trees above it.
void TMainForm::ShowServiceViewAtLogin() {
    HelpdeskView* view = ServiceViewWindow;
    if (view == nullptr) {
        return;
    }
    ShowActiveFrame(false);
    view->ViewWidget()->show();
    TreeView->setVisible(false);
    TreeViewHlpdsk->setVisible(true);
    // The switch button makes sense just when there is a parked configuration to switch to, which
    // its SystemName tells.
    if (HelpdeskSaveImage.SystemName[0] != '\0') {
        ButtonChKndHlpDsk->setText(Texts.DefaultKndNameHlpDesk);
        ButtonChKndHlpDsk->setVisible(true);
        for (QTreeWidget* tree : {TreeView, TreeViewHlpdsk}) {
            tree->resize(tree->width(), SwitchTreeHeight);
        }
    }
    view->EnableCommands(true);
    view->StartTransferAnimation();
}

// A command that leaves the view while it is up ends the session first, as the view's own end does.
void TMainForm::EndServiceViewFirst() {
    HelpdeskView* view = ServiceViewWindow;
    // The visible switch button counts as well, because the view's widget is hidden while the user
    // looks at the parked configuration, although the session goes on. In service center mode the
    // method does nothing.
    if (!ServiceCenterMode && view && (view->IsShown() || ButtonChKndHlpDsk->isVisible())) {
        view->ButtonAbbruchClick();
    }
}

SessionClock& TMainForm::ViewClock() {
    // The window's own clock is made on first use and then kept. A ServiceClock that has been set
    // takes precedence over it.
    if (!viewClock_) {
        viewClock_ = std::make_unique<QtSessionClock>(this);
    }
    return ServiceClock ? *ServiceClock : *viewClock_;
}

// What the online service view needs of the main window.
QStringList TMainForm::NodeNames() const {
    return QStringList(std::begin(Texts.TreeTexts), std::end(Texts.TreeTexts));
}

bool TMainForm::MainImageVisible() const {
    // isVisibleTo asks whether the picture would show if the main window did, so the answer does
    // not turn false just because the window itself is hidden.
    return ImageMain->isVisibleTo(this);
}

void TMainForm::SetMainImageVisible(bool visible) {
    ImageMain->setVisible(visible);
}

void TMainForm::UpdateServiceCenterMenu(bool callEnabled, bool modeRequired) {
    // Tolerates a call at a time when GlobalFkt does not exist.
    if (GlobalFkt) {
        GlobalFkt->UpdateServiceCenterMenu(callEnabled, modeRequired);
    }
}

QString TMainForm::IdleActionText() const {
    return Texts.AllgText("MsgAktionTxt");
}

bool TMainForm::ServiceCentreMenuVisible() const {
    return MenuServiceCenter && MenuServiceCenter->menuAction()->isVisible();
}

void TMainForm::EnableMainCommands(bool enable) {
    GlobalFkt->EnableMainCommands(enable);
}

// The configuration of the session's start comes back, or the document closes when none was open.
void TMainForm::RestoreParkedConfiguration() {
    if (HelpdeskSaveImage.SystemName[0] != '\0') {
        WorkingImage = HelpdeskSaveImage;
        WorkingOptionBlock = HelpdeskSaveOptionBlock;
        {
            // The pause covers the reload alone. Its block ends before the tree is built, so the
            // steps after it run without the pause.
            const ChangeTrackingPause pause;
            ReloadActiveFrame();
        }
        GlobalFkt->BuildNavigationTree();
        SelectTreeNode(0);
        SelectTreeNode(1);
        // Emptying the parked copy marks it as used: a second call without a new start finds no
        // SystemName and closes the document instead.
        HelpdeskSaveImage = {};
        HelpdeskSaveOptionBlock = {};
        // The reference copies are taken after the restore, so the configuration compares as
        // unchanged against them.
        ReferenceImage = WorkingImage;
        ReferenceOptionBlock = WorkingOptionBlock;
        GlobalFkt->ClearBackFlag();
        GlobalFkt->ShowSerialNumber();
    } else {
        MenuDateiCloseClick(nullptr);
    }
    // The lock state set while the parked configuration was on view is dropped here, unless the
    // menu item for unlocking is visible.
    if (!MenuItem("MenuDateiEntSperren")->isVisible()) {
        WorkingOptionBlock.LockState = 0;
    }
    // More than one node means that there is a configuration below the root, so the status bar and
    // the lock panel have something to describe.
    if (AllNodes(TreeView).size() > 1) {
        const int lock = WorkingOptionBlock.LockState;
        SetStatusPanelText(1, Texts.LockTexts[lock == 1 ? 1 : 0]);
        PanelKndgesperrt->setVisible(lock != 0);
    }
}

void TMainForm::ShowConfigurationView() {
    ShowActiveFrame(true);
    // Without an open configuration the frame is shown, but the tree and the caption stay as they
    // are.
    if (WorkingImage.SystemName[0] != '\0') {
        TreeView->setVisible(true);
        UpdateCaption();
    }
}

// Each pointer is cleared just if it still refers to the object that is going. A view deleted late
// by the event loop thus cannot wipe out the pointer to a newer one.
void TMainForm::ServiceViewDestroyed(TFrame_HlpDsk* frame, HelpdeskView* view) {
    if (HelpdeskFrame == frame) {
        HelpdeskFrame = nullptr;
    }
    if (ServiceViewWindow == view) {
        ServiceViewWindow = nullptr;
    }
}
