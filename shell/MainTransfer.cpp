// The main window's side of the data transfer window: creating it and taking a configuration the
// device sent.
#include "shell/Main.h"

#include "common/Cp1252.h"
#include "model/FieldText.h"
#include "shell/DataCheckDialog.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/TransferWindow.h"

#include <QFrame>
#include <QWidget>

namespace {

constexpr const char* ReceivedImageFile = "Konfig.bin";
constexpr int ReceivedKindPlain = 0;
constexpr int ReceivedKindService = 1;
constexpr int ReceivedKindWithoutAnnouncements = 2;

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
    SetFieldText(WorkingImage.SystemName, ShortenFileStem(name));
    ShowDocument();
    if (kind == ReceivedKindPlain && !ServiceCenterMode) {
        GlobalFkt->StoreConfigurationFile(0, ConfigurationPath(DataFolder(), ShortenFileStem(name)));
    } else if (kind == ReceivedKindService) {
        PanelKndgesperrt->setVisible(false);
    } else if (kind == ReceivedKindWithoutAnnouncements) {
        GlobalFkt->MarkConfigurationModified();
    }
    return true;
}
