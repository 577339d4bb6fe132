// What the service center's batch run asks of the main window.
#include "common/LanguageTexts.h"
#include "link/HelpdeskView.h"
#include "shell/DataCheckDialog.h"
#include "shell/Globalfkt.h"
#include "shell/Main.h"

#include <QObject>
#include <QTreeWidget>
#include <QWidget>

bool TMainForm::CheckBeforeSend() { return CheckBeforeServiceCentreSend(*this); }

bool TMainForm::StoreSendFile() { return GlobalFkt->StoreConfigurationFile(0, QString()); }

bool TMainForm::SaveCustomerFile(bool skipChecks) {
    if (skipChecks) {
        // Set just when asked for; a false argument does not clear a skip that was requested
        // earlier.
        SkipSaveChecksOnce = true;
    }
    // The save command returns nothing, so its success is read from this flag. Clearing it first
    // keeps an earlier save from counting as this one.
    CustomerFileSaved = false;
    MenuDateiSaveClick(nullptr);
    return CustomerFileSaved;
}

// The null sender marks a start by the program: no relay session is resumed, and a refused save
// question does not stop the start.
void TMainForm::StartServiceSession() { BitBtnHlpDskClick(nullptr); }

void TMainForm::ShowServiceViewOnLink() {
    if (ServiceViewWindow == nullptr) {
        OpenHelpdeskView();
    }
    // Read again after OpenHelpdeskView, which leaves the member null when there is no factory for
    // the view.
    HelpdeskView* view = ServiceViewWindow;
    if (view == nullptr) {
        return;
    }
    view->ViewWidget()->setVisible(true);
    ShowActiveFrame(false);
    TreeViewHlpdsk->setVisible(true);
    view->EnableCommands(true);
    view->StartTransferAnimation();
    view->SetViewEnabled(true);
}

bool TMainForm::ServiceViewInSession() const { return ServiceViewWindow != nullptr && ServiceViewWindow->IsShown(); }

void TMainForm::DeleteServiceView() {
    // The member is cleared before the view goes, so ServiceViewDestroyed later finds no match and
    // leaves a newer view alone.
    if (HelpdeskView* view = std::exchange(ServiceViewWindow, nullptr)) {
        if (auto* object = dynamic_cast<QObject*>(view)) {
            object->deleteLater();
        } else {
            delete view;
        }
    }
    if (TreeView->isVisible()) {
        ShowActiveFrame(true);
    }
}

QString TMainForm::MainText(const QString& section, const QString& key) const {
    return QString::fromStdString(LanguageTexts(LanguageFilePath()).Text(section.toStdString(), key.toStdString()));
}
