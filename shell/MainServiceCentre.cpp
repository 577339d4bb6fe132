/*
 * Switches the main window into and out of the service center mode, places the help call, and
 * gives other code access to the window's texts, tree and pictures. Switching on ends a service
 * view, stores the open configuration and offers to save it, and then puts the conversion center
 * window in place of the transfer and service view windows. Switching off destroys that window,
 * enables the normal commands and rebuilds the tree from WorkingImage. ServiceCenterMode ties the
 * two together, and other methods test it, so the point at which it changes within each sequence
 * matters.
 */
#include "link/HelpdeskView.h"
#include "shell/DataCheckDialog.h"
#include "shell/Globalfkt.h"
#include "shell/Main.h"
#include "shell/ServiceCentreWindow.h"
#include "shell/TransferWindow.h"

#include "link/Cfgdatenfkt.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <map>

namespace {

const char* const KeyMenuItems[] = {"MenuExtraBSIDatei", "MenuExtraBSICardReader", "MenuExtraBSI", "MenuExtraAES"};

// Destroys a window through its reference and clears the pointer at once, so that no later step
// uses it. A QObject is deleted from the event loop, because one of its own handlers may still be
// running; other objects go immediately. A null pointer passes through without effect.
template <typename Window> void DestroyLater(Window*& window) {
    if (auto* object = dynamic_cast<QObject*>(window)) {
        object->deleteLater();
    } else {
        delete window;
    }
    window = nullptr;
}

// Keeps the button and the menu items for transfers and keys in the same state. Each name must
// exist as a menu item, since the result of MenuItem is used without a test.
void EnableTransferCommands(TMainForm& form, bool enable) {
    form.BitBtnDatentrans->setEnabled(enable);
    form.MenuItem("MenuBearbeitenDatentransfer")->setEnabled(enable);
    for (const char* name : KeyMenuItems) {
        form.MenuItem(name)->setEnabled(enable);
    }
}

} // namespace

void TMainForm::MenuServiceCenteraktivierenClick() {
    // With the mode already on, the preparation is skipped and the existing window is just shown
    // again.
    if (!ServiceCenterMode) {
        // Has to run while ServiceCenterMode is still false, because EndServiceViewFirst does
        // nothing once it is set.
        EndServiceViewFirst();
        StoreActiveFrame();
        // A refusal leaves here before any window is destroyed and before the mode changes.
        if (!AskSaveChanges(0)) {
            return;
        }
        DeleteTerminalForm();
        DestroyLater(DatTransferWindow);
        DestroyLater(ServiceViewWindow);
    }
    // Set before the window is made, so code called by the factory already sees the mode; it is
    // taken back below if no window results.
    ServiceCenterMode = true;
    if (!ConversionCenterWindow && MakeServiceCentreWindow) {
        ConversionCenterWindow = MakeServiceCentreWindow(*this);
    }
    if (!ConversionCenterWindow) {
        // The site table cannot be used: the window has said so.
        ServiceCenterMode = false;
        return;
    }
    ConversionCenterWindow->ShowWindow();
    if (!TerminalForm) {
        CreateTerminalForm();
    }
    GlobalFkt->UpdateServiceCenterMenu(false, false);
    EnableTransferCommands(*this, false);
    BitBtnHlpDsk->setEnabled(false);
}

void TMainForm::MenuServiceCenterdeaktivierenClick() {
    ServiceCenterMode = false;
    SetStatusPanelText(2, QString());
    SetStatusPanelText(3, QString());
    DestroyLater(ConversionCenterWindow);
    DeleteTerminalForm();
    DestroyLater(ServiceViewWindow);
    GlobalFkt->EnableMainCommands(true);
    EnableTransferCommands(*this, true);
    GlobalFkt->UpdateServiceCenterMenu(false, false);
    // The service center opens configurations past the tree (its scan, a closed row), so the tree is
    // built again for the configuration the window leaves behind.
    if (WorkingImage.SystemName[0] != '\0') {
        // An empty SystemName means that no configuration is open, and then there is no caption or
        // tree to restore.
        UpdateCaption();
        EnableDocumentMenus(true);
        GlobalFkt->BuildNavigationTree();
        TreeView->setVisible(true);
        SelectTreeNode(0);
        SelectTreeNode(1);
    }
}

namespace {

// The call dialog's first and second path flag by the device's configuration type: 'F' the first
// path's flag, 'S' the second's, 'I' the IP path's, '0' none; types without an entry get no dialog.
const std::map<int, std::pair<char, char>> CallFlagSources = {
    {0, {'F', 'S'}}, {1, {'F', 'S'}}, {6, {'F', 'S'}}, {11, {'F', 'S'}}, {2, {'F', 'I'}}, {5, {'F', 'I'}},
    {3, {'I', 'S'}}, {7, {'I', '0'}}, {9, {'F', '0'}}, {10, {'F', '0'}},
};

// Turns a letter of the table into the current state of that path. '0' has no case of its own and
// falls to the default, which reports the path as off.
int CallFlag(char source, const HelpdeskView::CallPaths& paths) {
    switch (source) {
    case 'F':
        return paths.FirstOn;
    case 'S':
        return paths.SecondOn;
    case 'I':
        return paths.IpOn;
    default:
        return 0;
    }
}

constexpr int SerialWay = 2;
constexpr int UsbWay = 4;

} // namespace

void TMainForm::MenuServiceCenterHilfeholenClick() {
    if (!ServiceViewWindow || !ShowHelpCall) {
        return;
    }
    const HelpdeskView::CallPaths paths = ServiceViewWindow->DevicePaths();
    const auto sources = CallFlagSources.find(paths.ConfigType);
    if (sources == CallFlagSources.end()) {
        return;
    }
    // The names keep their places whatever the table says; just the flags are chosen. For type 3
    // the first name goes with IpOn and the second with SecondOn; for type 7 the second flag is 0.
    ShowHelpCall(*this, paths.FirstName, CallFlag(sources->second.first, paths), paths.SecondName,
                 CallFlag(sources->second.second, paths));
}

void TMainForm::MenuServiceCenterClick() {
    const Cfg_Daten_Fkt* session = DatTransferWindow ? DatTransferWindow->Session() : nullptr;
    // Without a session there is no other way to object to, so the result is false. This method
    // can disable the item but does not enable it again.
    const bool otherWay = session && session->Way() != SerialWay && session->Way() != UsbWay;
    if (otherWay || ServiceCenterMode) {
        MenuItem("MenuServiceCenterHilfeholen")->setEnabled(false);
    }
}

void TMainForm::ClearBackAndModified() {
    GlobalFkt->ClearBackFlag();
    GlobalFkt->ClearModifiedFlag();
}

QString TMainForm::TypeText(int type) const {
    // Numbers outside the table give an empty text instead of a read past its end.
    return type >= 0 && type < MainTexts::ConfigTypeCount ? Texts.ConfigTypeTexts[type] : QString();
}

QString TMainForm::IpTypeText(int subType) const {
    return subType >= 0 && subType < 6 ? Texts.IpTypeNames[subType] : QString();
}

void TMainForm::ShowOpenedConfiguration() {
    UpdateCaption();
    EnableDocumentMenus(true);
    if (WorkingOptionBlock.LockState == 1) {
        GlobalFkt->ShowCustomerLock(true);
    }
    GlobalFkt->BuildNavigationTree();
    TreeView->setVisible(true);
    SelectTreeNode(0);
    SelectTreeNode(1);
    LastResult = 0;
    StoreError = false;
}

void TMainForm::CloseConfigurationView() { GlobalFkt->CloseConfigurationView(); }

void TMainForm::MarkConfigurationModified() { GlobalFkt->MarkConfigurationModified(); }

void TMainForm::ShowConfigurationTree() {
    // A visible tree means the frame is already up, so repeated calls change nothing.
    if (!TreeView->isVisible()) {
        TreeView->setVisible(true);
        ShowActiveFrame(true);
    }
}

// The member is null before the destructor runs, so code reached from there does not find a dialog
// that is half destroyed.
void TMainForm::DeleteDataCheckDialog() { delete std::exchange(DataCheckDialog, nullptr); }

QWidget* TMainForm::TransferImage(int number) {
    // Builds the object name from the number, so 1 looks for "ImageTrf1". The result is null when
    // the panel has no such child.
    return PanelDaten->findChild<QWidget*>(QString("ImageTrf%1").arg(number));
}

QPushButton* TMainForm::ToolButton(const QString& name) { return findChild<QPushButton*>(name); }

QWidget* TMainForm::MainPicture() { return ImageMain; }
