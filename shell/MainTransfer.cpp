// The main window's side of the data transfer window: opening it for a job, bringing back a live
// relay session, and taking a configuration the device sent.
#include "shell/Main.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "link/Cfgdatenfkt.h"
#include "link/proto/Geraetebefehle.h"
#include "model/FieldText.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/DataCheckDialog.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/LanguageText.h"
#include "shell/ServiceCentreWindow.h"
#include "shell/TransferWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char* ReceivedImageFile = "Konfig.bin";
constexpr int ReceivedKindPlain = 0;
constexpr int ReceivedKindService = 1; // 2: read without announcements
constexpr int RelayResumeTransfer = 0;
constexpr int RelayResumeService = 1;
constexpr int ActionCloseConnectionViews = 7;
constexpr int JobProviders = 19;
constexpr int JobZajRest = 28;
constexpr int JobZajAlarm = 29;
// The jobs whose window comes back from a relay session as it is; any other job comes back with
// the terminal action.
constexpr int FixedJobs[] = {6, 12, 16, 17, 18, 19, 28, 29};

bool IsZajJob(int job) {
    return job == JobZajRest || job == JobZajAlarm;
}

bool SameBytes(const QString& first, const QString& second) {
    QFile a(first);
    QFile b(second);
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
}

} // namespace

void TMainForm::ShowTransferWindow() {
    auto* window = dynamic_cast<QWidget*>(DatTransferWindow);
    if (!window) {
        return;
    }
    // Opened from a modal window (the ZAJ measurement), it must take input above it.
    if (!window->isVisible()) {
        window->setWindowModality(QApplication::activeModalWidget() ? Qt::ApplicationModal : Qt::NonModal);
    }
    window->show();
    window->raise();
    setEnabled(false);
}

bool TMainForm::OpenTransferWindow(int job) {
    if (!MakeTransferWindow) {
        return false;
    }
    delete std::exchange(DatTransferWindow, nullptr);
    DatTransferWindow = MakeTransferWindow(*this, QString::number(job));
    return DatTransferWindow != nullptr;
}

void TMainForm::BitBtnDatentransClick(QObject* sender) {
    if (sender != nullptr && ResumeRelaySession(RelayResumeTransfer)) {
        return;
    }
    EndServiceViewFirst();
    delete std::exchange(DatTransferWindow, nullptr);
    SessionCommand(ActionCloseConnectionViews);
    if (!StoreActiveFrame()) {
        return;
    }
    const TransferCheck check = CheckBeforeTransfer(*this);
    if (!check.Start) {
        return;
    }
    // After an ignored blocking problem the job is a read, and nothing is asked.
    if (!check.ErrorIgnored && !AskSaveChanges(0)) {
        return;
    }
    CreateTerminalForm();
    if (OpenTransferWindow(check.ErrorIgnored ? 0 : 1)) {
        ShowTransferWindow();
    }
}

bool TMainForm::ResumeRelaySession(int kind) {
    TransferWindow* transfer = DatTransferWindow;
    if (!transfer || !transfer->RelayWayChosen() || transfer->OkEnabled() || !transfer->DisconnectEnabled()) {
        return false;
    }
    if (kind == RelayResumeService && !ServiceViewWindow && OpenServiceView) {
        OpenServiceView();
    }
    transfer->PrepareRelayResume(kind);
    if (std::ranges::find(FixedJobs, transfer->Job()) == std::end(FixedJobs)) {
        transfer->ChooseTerminalAction();
    }
    ShowTransferWindow();
    return true;
}

void TMainForm::OpenTransferFormForCall() {
    if (OpenTransferWindow(JobProviders)) {
        DatTransferWindow->PrepareNumberEntry();
        ShowTransferWindow();
    }
}

void TMainForm::StartZajMeasurement(int job) {
    if (!IsZajJob(job)) {
        return;
    }
    TransferWindow* transfer = DatTransferWindow;
    if (transfer && IsZajJob(transfer->Job())) {
        transfer->SetJob(job);
        LogLine(job == JobZajRest ? "--> ZAJ Ruhe Messung Starten" : "--> ZAJ Alarm Messung Starten");
        if (Cfg_Daten_Fkt* session = transfer->Session()) {
            session->SetJobKind(job);
            session->SendHelpdeskRequest(Geraetebefehle::HDREQ_ZAJ_MESS, ZajMeasurementBoard(),
                                         job == JobZajRest ? 0 : 1);
            return;
        }
    } else if (!OpenTransferWindow(job)) {
        return;
    }
    DatTransferWindow->PrepareNumberEntry();
    ShowTransferWindow();
}

int TMainForm::ZajMeasurementBoard() const {
    return LinesPage && LinesPageBoardSlot ? LinesPageBoardSlot(*LinesPage) : 0;
}

void TMainForm::SetZajMeasureState(int state) {
    if (LinesPage && SetLinesPageMeasureState) {
        SetLinesPageMeasureState(*LinesPage, state);
    }
}

bool TMainForm::ShowReceivedConfiguration(int kind) {
    if (TraceLevel() == 9) {
        LogLine("Show Konfig ReturnValue" + QString::number(LastResult));
    }
    if (LastResult == 0) {
        return true;
    }
    DestroyAllFrames();
    if (OpenConfigurationFile(ProgramDirectory + ReceivedImageFile) != 0) {
        LastResult = 0;
        if (TraceLevel() == 9) {
            LogLine("Fehler Datei Öffnen:2");
        }
        return false;
    }
    SetCustomerSerialNumber(DeviceSerialText);
    UpdateCaption();
    EnableDocumentMenus(true);
    if (kind == ReceivedKindService) {
        PanelKndgesperrt->setVisible(false);
    } else {
        GlobalFkt->ShowCustomerLock(false);
    }
    GlobalFkt->BuildNavigationTree();
    SelectTreeNode(0);
    SelectTreeNode(1);
    if (kind != ReceivedKindService) {
        GlobalFkt->MarkConfigurationModified();
        if (Modified) {
            BitBtnSpeichern->setEnabled(true);
        }
    }
    if (kind == ReceivedKindPlain) {
        // Saved while LastResult is still 1: the save dialog proposes the configuration's system name.
        if (!(ServiceCenterMode && Settings.AutoStore != 0)) {
            MenuDateiSaveClick(nullptr);
        }
        GlobalFkt->DeleteAnnouncementPcmFiles();
    }
    LastResult = 0;
    return true;
}

// Writes a received configuration; a file of that name with other bytes is kept first as the next
// numbered copy in the history folder, which the info pane and a message name.
bool TMainForm::StoreReceivedConfiguration(const QString& path) {
    QString copy;
    if (QFileInfo::exists(path)) {
        copy = NextHistoryCopyName();
        if (!QFile::copy(path, copy)) {
            Dialogs::ShowMessage(LangText(LanguageTexts(LanguageFilePath()), "Allg", "MsgCfgKopieError") +
                                 " " + copy);
            return false;
        }
    }
    if (!GlobalFkt->StoreConfigurationFile(0, path)) {
        return false;
    }
    if (copy.isEmpty()) {
        return true;
    }
    if (SameBytes(copy, path)) {
        QFile::remove(copy);
        return true;
    }
    const QString text = LangText(LanguageTexts(LanguageFilePath()), "Allg", "MsgCfgKopie")
                             .replace("%1", QDir::toNativeSeparators(copy));
    LogLine(text);
    AppendConnectionInfo(text);
    // The transfer window closes after a receive; a read batch of the service center runs unattended.
    if (!(ServiceCenterMode && ConversionCenterWindow && ConversionCenterWindow->ReadMode())) {
        Dialogs::ShowMessage(text);
    }
    return true;
}
