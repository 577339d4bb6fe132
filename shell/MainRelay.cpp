// The main window's steps on the events of the relay way: they go to the data transfer window.

#include "shell/Main.h"

#include "shell/TransferWindow.h"

#include <QColor>

namespace {

constexpr int ReasonSlots = 10;
// Codes 0 to 9 may have a text of their own and codes up to 40 are accepted without one. Code 12
// therefore adds no line, while 41 brings up the message box.
constexpr int HighestReason = 40;

} // namespace

QByteArray TMainForm::TransferUserText() const {
    const auto& text = WorkingImage.TransferUserText;
    // The reference keeps the array type, so sizeof gives the length of the whole field and not
    // that of a pointer. The result has this fixed length, zero bytes included.
    return QByteArray(text, static_cast<qsizetype>(sizeof text));
}

void TMainForm::RestartVxrKeepAliveTimer() {
    if (DatTransferWindow) {
        DatTransferWindow->RestartVxrKeepAliveTimer();
    }
}

void TMainForm::ShowRelayRegistered() {
    if (TransferWindow* transfer = DatTransferWindow) {
        transfer->AppendColouredInfo(transfer->RelayRegisteredText(), Qt::blue);
        transfer->SetVxrControls(true);
    }
}

void TMainForm::ShowRelayDeviceConnected() {
    if (TransferWindow* transfer = DatTransferWindow) {
        transfer->AppendConnectionInfo(transfer->RelayDeviceConnectedText());
        transfer->OnVxrConnected();
    }
}

void TMainForm::ShowDisconnectReason(int code) {
    TransferWindow* transfer = DatTransferWindow;
    if (!transfer) {
        return;
    }
    if (code > HighestReason) {
        ShowMessageBox("Trenngrund Unbekannt, außerhalb des zulässigen Bereichs", true);
    } else if (code >= 0 && code < ReasonSlots && !transfer->DisconnectReasonText(code).isEmpty()) {
        transfer->AppendConnectionInfo(transfer->DisconnectReasonText(code));
    }
    // Runs for each code, known or not, so the window's controls leave the connected state even
    // when no reason could be shown.
    transfer->OnVxrDisconnected();
}
