#pragma once

#include "link/SessionHost.h"
#include "shell/PageHost.h"

#include <QString>

#include <array>
#include <functional>

class HelpdeskView;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TransferWindow;

// What the windows of the device link use of the main window beyond the pages' part: the session
// host, the panels a transfer shows its progress in and the state of the transfer commands.
// TMainForm holds it as a base and implements its calls.
class LinkWindowHost : public PageHost, public SessionHost {
public:
    // The online service view while it is shown.
    HelpdeskView* ServiceViewWindow = nullptr;
    // The data transfer window while it exists; the main window deletes it.
    TransferWindow* DatTransferWindow = nullptr;
    // The data transfer window runs modally: hiding it leaves the main window disabled.
    bool ModalTransfer = false;
    // Terminal output goes to the service view instead of the terminal window.
    bool TerminalRedirected = false;
    bool CallBackAnnouncedFlag = false;
    bool DoNotEnableSaveBack = false; // marking modified leaves Save and Back alone
    // The data transfer window's choice to receive a configuration without its announcements.
    bool ReceiveWithoutAnnouncementsChosen = false;
    // The relay message kind (1 open, 2 registration sent, 3 data, 4 disconnect, 5 connect a device,
    // 6 registered).
    int RelayMessageKind = 0;
    // The caption of the way the last transfer used, for the program's lifetime.
    QString LastWayText;
    // [System] RufNrCfg: the number lists also offer the configuration's own numbers.
    bool NumbersFromConfiguration = false;
    // The four key-command outcomes (store error, refused check, cancelled dialog, unusable key file):
    // set by a key command or the service view's opening that did not go through.
    std::array<bool, 4> KeyCommandStatus{};
    // The key entry of a key job (0 BSI key file, 1 BSI card reader, 2 BSI key, 3 AES key) and the
    // opening of the service view, as the data transfer window asks for them; set where they are built.
    std::function<void(int kind)> RunKeyEntry;
    std::function<void()> OpenServiceView;

    // Panels and controls of the main window that show a transfer.
    QFrame* PanelDaten = nullptr;
    QLabel* LabelAktionText = nullptr;
    QLabel* LabelDataSize = nullptr;
    QProgressBar* ProgressBarAktion = nullptr;
    QFrame* PanelKndgesperrt = nullptr;
    QTreeWidget* TreeViewHlpdsk = nullptr;
    QPushButton* ButtonChKndHlpDsk = nullptr;

    // One trace line; both bases ask for it.
    void LogLine(const QString& text) override = 0;
    // The shown page stores itself; false when it refused its input.
    virtual bool StoreActiveFrame() = 0;
    virtual void ShowActiveFrame(bool show) = 0;
    // The terminal window, one at a time, and the buffered device text into it.
    virtual void CreateTerminalForm() = 0;
    virtual void FlushTerminalBuffer() = 0;
    // The communication server: started when none runs; closed only when this program started it.
    virtual void StartServer() = 0;
    virtual void StopServer() = 0;
    // Reopens the configuration a device sent as the current one; false when it does not open.
    virtual bool ShowReceivedConfiguration(int kind) = 0;
};

// The main window as the link windows reach it.
LinkWindowHost& LinkHost();
