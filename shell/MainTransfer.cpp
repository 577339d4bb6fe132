// The main window's side of the data transfer window: creating it and taking a configuration the
// device sent.
#include "shell/Main.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "model/FieldText.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/DataCheckDialog.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/LanguageText.h"
#include "shell/TransferWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QWidget>

namespace {

constexpr const char* ReceivedImageFile = "Konfig.bin";
constexpr int ReceivedKindPlain = 0;
constexpr int ReceivedKindService = 1;
constexpr int ReceivedKindWithoutAnnouncements = 2;

bool SameBytes(const QString& first, const QString& second) {
    QFile a(first);
    QFile b(second);
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
}

} // namespace

void TMainForm::BitBtnDatentransClick(QObject* /*sender*/) {
    if (!StoreActiveFrame()) {
        return;
    }
    const TransferCheck check = CheckBeforeTransfer(*this);
    if (!check.Start) {
        return;
    }
    // A window that holds a live relay session is shown again with it.
    TransferWindow* transfer = DatTransferWindow;
    const bool liveRelay =
        transfer && transfer->RelayWayChosen() && !transfer->OkEnabled() && transfer->DisconnectEnabled();
    if (liveRelay) {
        transfer->ShowRelaySessionAgain();
    } else {
        if (!MakeTransferWindow) {
            return;
        }
        delete std::exchange(DatTransferWindow, nullptr);
        DatTransferWindow = MakeTransferWindow(*this, check.ErrorIgnored ? "0" : "1");
    }
    if (auto* window = dynamic_cast<QWidget*>(DatTransferWindow)) {
        window->show();
        setEnabled(false);
    }
}

bool TMainForm::ShowReceivedConfiguration(int kind) {
    if (LastResult == 0) {
        return true;
    }
    LastResult = 0;
    if (OpenConfigurationFile(ProgramDirectory + ReceivedImageFile) != 0) {
        return false;
    }
    const auto& customer = WorkingOptionBlock.CustomerRecord.CustomerName;
    const QString name =
        QString::fromStdString(Cp1252ToUtf8(TextOf(std::span<const char>(customer, sizeof customer))));
    if (name.isEmpty()) {
        return false;
    }
    const QString stem = ShortenFileStem(name);
    SetFieldText(WorkingImage.SystemName, stem);
    ShowDocument();
    if (kind == ReceivedKindPlain && !ServiceCenterMode) {
        StoreReceivedConfiguration(ConfigurationPath(DataFolder(), PlainFileName(stem)));
    } else if (kind == ReceivedKindService) {
        PanelKndgesperrt->setVisible(false);
    } else if (kind == ReceivedKindWithoutAnnouncements) {
        GlobalFkt->MarkConfigurationModified();
    }
    return true;
}

// Saves at once, as received; a customer file of that name with other bytes is kept first as the
// next numbered copy in the history folder, which the info pane and a message name.
void TMainForm::StoreReceivedConfiguration(const QString& path) {
    QString copy;
    if (QFileInfo::exists(path)) {
        copy = NextHistoryCopyName();
        if (!QFile::copy(path, copy)) {
            Dialogs::ShowMessage(LangText(LanguageTexts(LanguageFilePath()), "Allg", "MsgCfgKopieError") +
                                 " " + copy);
            return;
        }
    }
    GlobalFkt->StoreConfigurationFile(0, path);
    if (copy.isEmpty()) {
        return;
    }
    if (SameBytes(copy, path)) {
        QFile::remove(copy);
        return;
    }
    const QString text = LangText(LanguageTexts(LanguageFilePath()), "Allg", "MsgCfgKopie")
                             .replace("%1", QDir::toNativeSeparators(copy));
    LogLine(text);
    AppendConnectionInfo(text);
    Dialogs::ShowMessage(text); // the transfer window closes after a receive
}
