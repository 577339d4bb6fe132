#include "link/HelpdeskView.h"
#include "shell/DataCheckDialog.h"
#include "shell/Globalfkt.h"
#include "shell/Main.h"
#include "shell/ServiceCentreWindow.h"
#include "shell/TransferWindow.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const char* const KeyMenuItems[] = {"MenuExtraBSIDatei", "MenuExtraBSICardReader", "MenuExtraBSI", "MenuExtraAES"};

template <typename Window> void DestroyLater(Window*& window) {
    if (auto* object = dynamic_cast<QObject*>(window)) {
        object->deleteLater();
    } else {
        delete window;
    }
    window = nullptr;
}

void EnableTransferCommands(TMainForm& form, bool enable) {
    form.BitBtnDatentrans->setEnabled(enable);
    form.MenuItem("MenuBearbeitenDatentransfer")->setEnabled(enable);
    for (const char* name : KeyMenuItems) {
        form.MenuItem(name)->setEnabled(enable);
    }
}

} // namespace

void TMainForm::MenuServiceCenteraktivierenClick() {
    if (!ServiceCenterMode) {
        StoreActiveFrame();
        if (!AskSaveChanges(0)) {
            return;
        }
        DeleteTerminalForm();
        DestroyLater(DatTransferWindow);
        DestroyLater(ServiceViewWindow);
    }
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
    if (WorkingImage.SystemName[0] != '\0') {
        TreeView->setVisible(true);
        SelectTreeNode(1);
    }
}

void TMainForm::ClearBackAndModified() {
    GlobalFkt->ClearBackFlag();
    GlobalFkt->ClearModifiedFlag();
}

QString TMainForm::TypeText(int type) const {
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
    if (!TreeView->isVisible()) {
        TreeView->setVisible(true);
        ShowActiveFrame(true);
    }
}

void TMainForm::DeleteDataCheckDialog() { delete std::exchange(DataCheckDialog, nullptr); }

QWidget* TMainForm::TransferImage(int number) {
    return PanelDaten->findChild<QWidget*>(QString("ImageTrf%1").arg(number));
}

QPushButton* TMainForm::ToolButton(const QString& name) { return findChild<QPushButton*>(name); }

QWidget* TMainForm::MainPicture() { return ImageMain; }
