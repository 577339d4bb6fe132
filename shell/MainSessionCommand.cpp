// The main window's session dispatcher: the actions the windows of a device session ask for,
// the device control requests, the service access request and the connection info line.

#include "shell/Main.h"

#include "link/Cfgdatenfkt.h"
#include "link/FormUSB.h"
#include "link/HelpdeskView.h"
#include "link/proto/Geraetebefehle.h"
#include "shell/Globalfkt.h"
#include "shell/ServiceCentreWindow.h"
#include "shell/TerminalWindow.h"
#include "shell/TransferWindow.h"

#include <QFileInfo>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>

namespace G = Geraetebefehle;

namespace {

// The two action codes are positions in the Actions table below: 9 must stay SwitchKeepAlive and 6
// must stay EndService. If the table is reordered, these constants have to move with it.
constexpr int ActionKeepAlive = 9;
constexpr int ActionEndService = 6;
// Job kinds are kept in the session and are numbered apart from the action codes: 6 as a job is
// JobService, while 6 as an action is EndService. JobTerminal and JobHistoryOnly are only compared
// here; the other kinds are also set.
constexpr int JobTerminal = 3;
constexpr int JobServiceByKey = 8;
constexpr int JobService = 6;
constexpr int JobHistory = 24;
constexpr int JobHistoryOnly = 25;
constexpr int JobZajUpload = 27;
// A sub code of PasswordFunction, not a job, although JobZajUpload has the same number.
constexpr int ZajUploadFunction = 27;
constexpr int HistoryKindPlain = 1;
constexpr int HistoryKindEvents = 7;
// A firmware counter of this value makes EndService skip the abort request and take down the
// transfer window instead.
constexpr int ServiceEnding = -1;
constexpr std::uint8_t CarriageReturn = 0x0D;

// One call's arguments, passed on to the handler. Texts refers to the caller's list, so a Request
// must not be stored beyond the SessionCommand call that built it.
struct Request {
    int SubCode;
    int Flag;
    const QStringList& Texts;
    // The result has exactly one entry, whatever the caller passed: {"a", "b"} gives {"a"}, and an
    // empty list gives one empty string, because value(0) does not fail on a missing index.
    QStringList FirstText() const { return {Texts.value(0)}; }
};

// A window of another issue is deleted later when it is a Qt object, as it may be the caller.
template <typename Window> void DeleteWindow(Window*& window) {
    // The cast is made at run time because the window type held by the form need not itself derive
    // from QObject. A null pointer fails the cast and ends in the plain delete, which does
    // nothing.
    if (auto* object = dynamic_cast<QObject*>(window)) {
        object->deleteLater();
    } else {
        delete window;
    }
    // The parameter is a reference to the form's own member, so the form counts the window as gone
    // at once, even while a deleteLater is still waiting for the event loop.
    window = nullptr;
}

// Callers pair this with a session test, since an open window may have no session yet.
bool HasOwnerWindow(const TMainForm& form) {
    return form.ConversionCenterWindow != nullptr || form.DatTransferWindow != nullptr;
}

// Returns null both without a session and with one whose link is down. Handlers that start here
// drop the request in either case; those that use ActiveSession also act on a session without a
// live link.
Cfg_Daten_Fkt* LinkedSession(const TMainForm& form) {
    Cfg_Daten_Fkt* session = form.ActiveSession();
    return session && session->LinkAlive() ? session : nullptr;
}

// Goes back through the dispatcher to SwitchKeepAlive, so the timers of both session windows are
// switched, not just that of the window in use.
void KeepAlive(TMainForm& form, bool on) {
    form.SessionCommand(ActionKeepAlive, on ? 1 : 0);
}

// The arguments match the Start, Abbruch and AlertTrace values of the log lines. Callers write
// that line themselves, so a changed request needs its log text changed too.
void StatusRequest(Cfg_Daten_Fkt& session, int start, int abort, const QString& text) {
    session.SendHelpdeskRequest(G::HDREQ_STATUS_INFO, start, abort, {text});
}

// Without a terminal form nothing is shown, but the callers still send their requests.
void ShowTerminal(TMainForm& form, int mode) {
    if (form.TerminalForm) {
        form.TerminalForm->ShowInMode(mode);
    }
}

void UpdateServiceCenterMenu(TMainForm& form) {
    if (form.GlobalFkt) {
        form.GlobalFkt->UpdateServiceCenterMenu(false, false);
    }
}

// The progress bar at 0 and the data panel hidden.
void ClearActionDisplay(TMainForm& form, bool hidePanel = true) {
    form.ProgressBarAktion->setValue(0);
    if (hidePanel) {
        form.PanelDaten->setVisible(false);
    }
}

// The state is set before the frame leaves, so it already holds when the device answers.
void SendLogout(Cfg_Daten_Fkt& session, int state) {
    session.SetStateCode(state);
    session.SendFrame(G::Logout());
}

// What happens depends on the job the session is already doing. A terminal job only needs its
// window shown, a history-only job keeps the window's mode, and any other job is turned into a
// service session started by key, with its own status request.
void OpenTerminal(TMainForm& form, const Request& request) {
    Cfg_Daten_Fkt* session = form.ActiveSession();
    if (!HasOwnerWindow(form) || !session) {
        return;
    }
    if (session->JobKind() == JobTerminal) {
        ShowTerminal(form, TerminalWindow::ModeTerminal);
        // Flag 1 shows the terminal without sending the carriage return; any other flag sends it.
        if (request.Flag != 1) {
            session->SendRawByte(CarriageReturn);
        }
    } else if (session->JobKind() == JobHistoryOnly) {
        if (form.TerminalForm) {
            form.TerminalForm->ShowWindow();
        }
    } else {
        // This job kind is also what later keeps SendRawByte from blocking USB reception on a
        // closing byte.
        session->SetJobKind(JobServiceByKey);
        form.LogLine("--> HDREQ_STATUS_INFO;Start = 0,Abbruch = 0, AlertTrace = 1");
        KeepAlive(form, false);
        StatusRequest(*session, 0, 0, "1");
        ShowTerminal(form, TerminalWindow::ModeTerminal);
        session->SendRawByte(CarriageReturn);
    }
}

// A closing byte (flag 1) blocks what the USB device still sends, except in a service session
// started by a key; a hidden byte (flag RawByteHidden) is sent without showing it in the trace.
void SendRawByte(TMainForm& form, const Request& request) {
    Cfg_Daten_Fkt* session = LinkedSession(form);
    if (!HasOwnerWindow(form) || !session) {
        return;
    }
    // Other transports give no USB form and are never blocked here. With flag 1, a session in job
    // 3 is blocked, while one in job 8 goes on receiving.
    if (TFormUSB* usb = session->UsbTransport(); usb && request.Flag == 1 && session->JobKind() != JobServiceByKey) {
        // The block comes before the byte is sent, so whatever the device sends in answer already
        // falls under it.
        usb->SetReceiveBlocked(true);
    }
    // Only the low 8 bits of the sub code go out: 13 is sent as 0x0D, and so would be 269.
    session->SendRawByte(static_cast<std::uint8_t>(request.SubCode), request.Flag == ServiceViewHost::RawByteHidden
                                                                          ? Cfg_Daten_Fkt::RawByteTrace::Hidden
                                                                          : Cfg_Daten_Fkt::RawByteTrace::Shown);
}

// Prepares a history but sends nothing. The callers send the status request afterwards, so kind
// and sub code are already in the session when the device replies.
void StartHistory(TMainForm& form, Cfg_Daten_Fkt& session, int kind, int subCode) {
    ShowTerminal(form, TerminalWindow::ModeHistory);
    session.SetHistoryRequest({kind, subCode, 0});
    form.LogLine("--> HDREQ_STATUS_INFO;Start = 0,Abbruch = 0, AlertTrace = 0");
}

void History(TMainForm& form, const Request& request) {
    Cfg_Daten_Fkt* session = form.ActiveSession();
    if (!HasOwnerWindow(form) || !session) {
        return;
    }
    // A session opened for history only keeps its kind 25; any other kind, such as 3, becomes 24.
    if (session->JobKind() != JobHistoryOnly) {
        session->SetJobKind(JobHistory);
    }
    StartHistory(form, *session, HistoryKindPlain, request.SubCode);
    KeepAlive(form, false);
    StatusRequest(*session, 0, 0, "0");
}

void HideTransferWindow(TMainForm& form, const Request&) {
    if (form.ServiceCenterMode || !form.DatTransferWindow) {
        return;
    }
    form.DatTransferWindow->HideWindow();
    // With a modal transfer the main window's enabled state is left as it is.
    if (!form.ModalTransfer) {
        form.setEnabled(true);
    }
}

// Prepares the session for an upload and asks for the status; no file content is sent here. The
// file is checked before the session is touched, so a cancelled choice or a missing file leaves
// its job, file name and keep-alive unchanged. Only the missing file gets a message.
void StartZajUpload(TMainForm& form, Cfg_Daten_Fkt& session) {
    if (!form.DatTransferWindow) {
        return;
    }
    const QString path = form.DatTransferWindow->ChooseProgrammeFile();
    if (path.isEmpty()) {
        return;
    }
    if (!QFileInfo::exists(path)) {
        form.ShowMessageBox(form.DatTransferWindow->MissingFileText(), true);
        return;
    }
    session.SetFileName(path);
    // The board address comes from the service view. Without that view the session keeps the
    // version it had.
    if (form.ServiceViewWindow) {
        const std::array<int, 4> board = form.ServiceViewWindow->SelectedZajAddress();
        // The casts wrap negative numbers: a board value of -1 would be passed as 4294967295.
        session.SetZajVersion({static_cast<std::uint32_t>(board[0]), static_cast<std::uint32_t>(board[1]),
                               static_cast<std::uint32_t>(board[2]), static_cast<std::uint32_t>(board[3])});
    }
    KeepAlive(form, false);
    StatusRequest(session, 0, 0, "0");
    session.SetJobKind(JobZajUpload);
}

void PasswordFunction(TMainForm& form, const Request& request) {
    Cfg_Daten_Fkt* session = form.ActiveSession();
    if (!session) {
        return;
    }
    // Sub code 27 is handled on this side, as it first needs a file from the user. All other sub
    // codes go to the device unchanged, with the complete text list.
    if (request.SubCode == ZajUploadFunction) {
        StartZajUpload(form, *session);
    } else {
        session->SendHelpdeskRequest(G::HDREQ_PWD_FCT, request.SubCode, request.Flag, request.Texts);
    }
}

// Ends a service in one of two ways. Over a live link the device is asked to abort and the windows
// stay open; if the link is down or the counter is already -1, there is nobody to ask, so the
// transfer window is reset and deleted.
void EndService(TMainForm& form, const Request&) {
    Cfg_Daten_Fkt* session = form.ActiveSession();
    if (!session) {
        return;
    }
    if (session->LinkAlive() && session->FirmwareCounter() != ServiceEnding) {
        HelpdeskView* view = form.ServiceViewWindow;
        if (view) {
            view->StopTrafficTimer();
            view->ShowMaintenancePanel(false);
        }
        UpdateServiceCenterMenu(form);
        // The panel is hidden unless a view exists and wants to keep it; without a view it is
        // always hidden.
        ClearActionDisplay(form, !(view && view->KeepsDataPanel()));
        form.LogLine("--> HDREQ_STATUS_INFO;Start = 0,Abbruch = 1, AlertTrace = 0");
        KeepAlive(form, false);
        StatusRequest(*session, 0, 1, "0");
    } else if (form.DatTransferWindow) {
        // The reset needs the window, so it must run before DeleteWindow clears the pointer.
        form.DatTransferWindow->ResetAfterLinkEnd(0);
        DeleteWindow(form.DatTransferWindow);
    }
}

// Removes the service centre, terminal and service view windows, but keeps the transfer window and
// at most takes it back to its unconnected state. In service centre mode nothing is closed.
void CloseConnectionWindows(TMainForm& form, const Request&) {
    if (form.ServiceCenterMode) {
        return;
    }
    form.EndServiceViewFirst();
    DeleteWindow(form.ConversionCenterWindow);
    form.DeleteTerminalForm();
    // The view is never the caller here; its end restores the main window's layout at once.
    delete std::exchange(form.ServiceViewWindow, nullptr);
    TransferWindow* transfer = form.DatTransferWindow;
    // OK enabled with Disconnect disabled is the button state CloseTerminalSession and HelpCall
    // leave behind. A connected window whose Disconnect is still enabled is not touched.
    if (transfer && transfer->Connected() && transfer->OkEnabled() && !transfer->DisconnectEnabled()) {
        if (transfer->Session()) {
            transfer->StartDestroyTimer();
        }
        transfer->LeaveConnectedState();
        transfer->ClearConnectionInfo();
        transfer->ShowVxrMode(false);
        transfer->EnableWayGroup(true);
    }
}

// The log line is written even if there is no session to send the request to. DisconnectGprs and
// Debug do the same.
void Simulation(TMainForm& form, const Request& request) {
    form.LogLine("--> HDREQ_SIMULATION");
    if (Cfg_Daten_Fkt* session = form.ActiveSession()) {
        session->SendHelpdeskRequest(G::HDREQ_SIMULATION, request.SubCode, request.Flag, request.FirstText());
    }
}

void SwitchKeepAlive(TMainForm& form, const Request& request) {
    const bool on = request.SubCode != 0;
    // The lambda is generic because the two windows are of different classes. The marker is set
    // only when switching on with a session present; switching off stops the timer and leaves the
    // marker alone.
    const auto apply = [on](auto* window, Cfg_Daten_Fkt* session) {
        window->SetKeepAliveTimer(on);
        if (on && session) {
            session->SetServiceMarker(1);
        }
    };
    if (TransferWindow* transfer = form.DatTransferWindow) {
        // Each window brings its own session. The form's ActiveSession would give the service
        // centre's session for both when both windows are open.
        apply(transfer, transfer->Session());
    }
    if (ServiceCentreWindow* centre = form.ConversionCenterWindow) {
        apply(centre, centre->ActiveSession());
    }
}

void StartServiceStatus(TMainForm& form, const Request&) {
    Cfg_Daten_Fkt* session = form.ActiveSession();
    if (!session) {
        // Without a session no request can be sent, so only a timer still running in the transfer
        // window is stopped.
        if (form.DatTransferWindow) {
            form.DatTransferWindow->SetKeepAliveTimer(false);
        }
        return;
    }
    form.LogLine("--> HDREQ_STATUS_INFO;Start = 1,Abbruch = 0, AlertTrace = 1");
    KeepAlive(form, true);
    StatusRequest(*session, 1, 0, "1");
    session->SetJobKind(JobService);
}

// Ends the link and then puts the transfer window's buttons back for a new connection. A key
// emulation is logged out with a frame, any other device is simply disconnected.
void CloseTerminalSession(TMainForm& form, const Request&) {
    Cfg_Daten_Fkt* session = form.ActiveSession();
    if (session && session->LinkAlive()) {
        if (session->Identity().Kind == DeviceIdentification::KindKeyEmulation) {
            form.LogLine("--> BCTRL_LOGOUT (Schließen Terminal)");
            SendLogout(*session, Cfg_Daten_Fkt::StateMeasurement);
        } else {
            session->Disconnect();
        }
    }
    // This stands outside the live link test, so a session whose link has already dropped is
    // released as well.
    if (session) {
        session->ReleaseLink();
    }
    if (TransferWindow* transfer = form.DatTransferWindow; transfer && transfer->Connected()) {
        const bool relay = transfer->RelayWayChosen();
        // On the relay way only the action group is enabled again; the OK, Cancel and Disconnect
        // buttons and the way group keep their state.
        if (!relay) {
            transfer->EnableOk(true);
            transfer->EnableCancel(true);
            transfer->EnableDisconnect(false);
        }
        transfer->EnableActionGroup(true);
        if (!relay) {
            transfer->EnableWayGroup(true);
            // The link is looked at again after the release above. If it is down by now, or there
            // is no session, the window ends its session too; a link still up is left alone.
            if (!transfer->Session() || !transfer->Session()->LinkAlive()) {
                transfer->EndSession(0);
            }
        }
    }
    form.PanelDaten->setVisible(false);
}

// Unlike History, this ignores the request's values: kind 7 and sub code 1 are fixed, the job
// becomes 24 even for a history-only session, and the keep-alive timers are not changed.
void EventHistory(TMainForm& form, const Request&) {
    Cfg_Daten_Fkt* session = form.ActiveSession();
    if (!HasOwnerWindow(form) || !session) {
        return;
    }
    session->SetJobKind(JobHistory);
    StartHistory(form, *session, HistoryKindEvents, 1);
    StatusRequest(*session, 1, 0, "0");
}

void Logout(TMainForm& form, const Request& request) {
    Cfg_Daten_Fkt* session = LinkedSession(form);
    if (form.ServiceCenterMode || !form.DatTransferWindow || !session) {
        return;
    }
    if (HelpdeskView* view = form.ServiceViewWindow) {
        view->RestoreCaption();
        view->EnableCommands(false);
    }
    // A flag other than 0 drops the connection from this side without a logout frame; flag 0 sends
    // the frame and leaves the link marked alive.
    if (request.Flag != 0) {
        form.LogLine("--> BCTRL_LOGIN Trennen");
        // Only the two server ways are disconnected here. On the others, marking the link as down
        // is all that happens.
        if (session->Way() == Cfg_Daten_Fkt::WayIsdnServer ||
            session->Way() == Cfg_Daten_Fkt::WayModemServer) {
            session->Disconnect();
        }
        // From here on LinkedSession returns null, so raw bytes, device controls and a second
        // logout are ignored.
        session->SetLinkAlive(false);
    } else {
        form.LogLine("--> BCTRL_LOGOUT");
        SendLogout(*session, Cfg_Daten_Fkt::StateClock);
    }
}

// Sets the windows to their help call state first and sends the call last. The display changes
// even if there is no session to send it through.
void HelpCall(TMainForm& form, const Request& request) {
    TransferWindow* transfer = form.DatTransferWindow;
    if (!transfer) {
        return;
    }
    HelpdeskView* view = form.ServiceViewWindow;
    // Stops the transfer window's timer directly, so a service centre window's timer runs on,
    // which KeepAlive would have stopped as well.
    transfer->SetKeepAliveTimer(false);
    ClearActionDisplay(form);
    if (view) {
        view->StopTrafficTimer();
    }
    UpdateServiceCenterMenu(form);
    if (view) {
        view->SetViewEnabled(true);
    }
    form.ButtonChKndHlpDsk->setEnabled(true);
    if (view) {
        view->RestoreCaption();
        view->EnableCommands(false);
    }
    transfer->EnableOk(true);
    transfer->EnableDisconnect(false);
    transfer->EnableWayGroup(false);
    if (Cfg_Daten_Fkt* session = form.ActiveSession()) {
        session->SendHelpCall(request.SubCode, request.Flag, request.Texts.value(0));
    }
}

void EndServiceAfterHelpCall(TMainForm& form, const Request& request) {
    Cfg_Daten_Fkt* session = form.ActiveSession();
    // Only a session in the help call state in service centre mode is ended here; in any other
    // case the request has no effect.
    if (session && form.ServiceCenterMode && session->StateCode() == Cfg_Daten_Fkt::StateHelpCall) {
        form.SessionCommand(ActionEndService, request.SubCode, request.Flag, request.Texts);
    }
}

// Needs a live link, while Simulation and Debug are content with a session.
void Destinations(TMainForm& form, const Request& request) {
    if (Cfg_Daten_Fkt* session = LinkedSession(form)) {
        session->SendHelpdeskRequest(G::HDREQ_ZIELE, request.SubCode, request.Flag, request.FirstText());
    }
}

void HideTerminal(TMainForm& form, const Request&) {
    if (form.TerminalForm) {
        form.TerminalForm->HideWindow();
    }
}

// The counterpart of StartServiceStatus. Timers and display are reset in any case; only the status
// request depends on a session.
void StopServiceStatus(TMainForm& form, const Request&) {
    if (form.ServiceViewWindow) {
        form.ServiceViewWindow->StopTrafficTimer();
    }
    if (form.ConversionCenterWindow) {
        form.ConversionCenterWindow->SetKeepAliveTimer(false);
    }
    UpdateServiceCenterMenu(form);
    ClearActionDisplay(form);
    form.LogLine("--> HDREQ_STATUS_INFO;Start = 0,Abbruch = 0, AlertTrace = 0");
    KeepAlive(form, false);
    if (Cfg_Daten_Fkt* session = form.ActiveSession()) {
        StatusRequest(*session, 0, 0, "0");
    }
}

void AbortServiceCentreTransfer(TMainForm& form, const Request&) {
    // Acts like a click on the view's abort button, but only while the service centre's transfer
    // choice is checked.
    if (form.ConversionCenterWindow && form.ConversionCenterWindow->TransferChoiceChecked() &&
        form.ServiceViewWindow) {
        form.ServiceViewWindow->ButtonAbbruchClick();
    }
}

// Sub code 1 starts the supervision timer. Any other value stops it and asks the device for its
// status again, with the keep-alive on, even if there is no terminal form.
void NoDataSupervision(TMainForm& form, const Request& request) {
    if (request.SubCode == 1) {
        form.LogLine("TIMER_NO_DATA Starten");
        if (form.TerminalForm) {
            form.TerminalForm->StartNoDataTimer();
        }
        return;
    }
    if (form.TerminalForm) {
        form.TerminalForm->StopNoDataTimer();
    }
    form.LogLine("--> HDREQ_STATUS_INFO;Start = 1,Abbruch = 0, AlertTrace = 1");
    if (Cfg_Daten_Fkt* session = form.ActiveSession()) {
        KeepAlive(form, true);
        StatusRequest(*session, 1, 0, "1");
    }
}

void DisconnectGprs(TMainForm& form, const Request&) {
    form.LogLine("--> HDREQ_GPRS_PPP_DISC");
    if (Cfg_Daten_Fkt* session = form.ActiveSession()) {
        session->SendHelpdeskRequest(G::HDREQ_GPRS_PPP_DISC, 0, 0);
    }
}

void Debug(TMainForm& form, const Request& request) {
    form.LogLine("--> HDREQ_DEBUG");
    if (Cfg_Daten_Fkt* session = form.ActiveSession()) {
        // The request's flag is not passed on; 0 is sent in its place.
        session->SendHelpdeskRequest(G::HDREQ_DEBUG, request.SubCode, 0, request.FirstText());
    }
}

void EndTerminal(TMainForm& form, const Request&) {
    if (form.TerminalForm) {
        form.TerminalForm->ButtonAbbClick();
    }
}

void DeleteTransferWindow(TMainForm& form, const Request&) {
    // The window may be deleted later than this call, but ActiveSession stops using it
    // immediately.
    DeleteWindow(form.DatTransferWindow);
}

using Action = void (*)(TMainForm&, const Request&);

// By action code; 0, 11 and codes above 25 do nothing.
constexpr Action Actions[] = {
    nullptr,                    // 0
    OpenTerminal,               // 1
    SendRawByte,                // 2
    History,                    // 3
    HideTransferWindow,         // 4
    PasswordFunction,           // 5
    EndService,                 // 6
    CloseConnectionWindows,     // 7
    Simulation,                 // 8
    SwitchKeepAlive,            // 9
    StartServiceStatus,         // 10
    nullptr,                    // 11
    CloseTerminalSession,       // 12
    EventHistory,               // 13
    Logout,                     // 14
    HelpCall,                   // 15
    EndServiceAfterHelpCall,    // 16
    Destinations,               // 17
    HideTerminal,               // 18
    StopServiceStatus,          // 19
    AbortServiceCentreTransfer, // 20
    NoDataSupervision,          // 21
    DisconnectGprs,             // 22
    Debug,                      // 23
    EndTerminal,                // 24
    DeleteTransferWindow,       // 25
};

} // namespace

// An open service centre window takes precedence even when it has no session. The result is then
// null, although the transfer window may have one.
Cfg_Daten_Fkt* TMainForm::ActiveSession() const {
    if (ConversionCenterWindow) {
        return ConversionCenterWindow->ActiveSession();
    }
    return DatTransferWindow ? DatTransferWindow->Session() : nullptr;
}

void TMainForm::SessionCommand(int action, int subCode, int flag, const QStringList& texts) {
    // The range is tested before the table is read: with 26 entries, -1 and 26 are dropped here,
    // and the empty entries 0 and 11 by the null test. Handlers may call SessionCommand again, as
    // KeepAlive does.
    if (action < 0 || action >= static_cast<int>(std::size(Actions)) || !Actions[action]) {
        return;
    }
    Actions[action](*this, Request{subCode, flag, texts});
}

// Kind 0 uses value and flag, kind 2 only the text; other kinds send nothing. A switch value is
// cut to 16 bits, so 65537 would go out as 1.
void TMainForm::SendDeviceControl(int value, bool flag, int kind, const QString& text) {
    Cfg_Daten_Fkt* session = LinkedSession(*this);
    if (!session) {
        return;
    }
    if (kind == 0) {
        LogLine("--> BKMD_SCHALT_REQ");
        session->SendFrame(G::SwitchRequest(static_cast<std::uint16_t>(value), flag));
    } else if (kind == 2) {
        LogLine("--> BCTRL_UHR");
        session->SendFrame(G::Clock(G::ClockFromText(text.toStdString())));
    }
}

void TMainForm::AskHelpdeskAccess(int first, int second, int kind) {
    if (!LinkedSession(*this)) {
        return;
    }
    LogLine("--> BKMD_HELPDESK");
    // The password check is an optional callback. For the numbers 3 and 5 with kind 0 it gets "8"
    // and the texts "3", "5" and an empty one; any other kind gives "9".
    if (ShowPasswordCheck) {
        ShowPasswordCheck(*this, kind == 0 ? "8" : "9",
                          {QString::number(first), QString::number(second), {}});
    }
}

// The transfer and service centre windows get the text as it came. The terminal and the service
// view get it with a line end, added only if missing: "abc" becomes "abc\n" and an empty text a
// bare line end.
void TMainForm::AppendConnectionInfo(const QString& text) {
    if (DatTransferWindow && DatTransferWindow->IsShown()) {
        DatTransferWindow->AppendConnectionInfo(text);
    }
    if (ConversionCenterWindow) {
        ConversionCenterWindow->AppendConnectionInfo(text);
    }
    const QString line = text.endsWith('\n') ? text : text + '\n';
    if (TerminalForm && TerminalForm->IsShown()) {
        TerminalForm->AppendText(line);
    }
    if (ServiceViewWindow && ServiceViewWindow->IsShown()) {
        ServiceViewWindow->AppendLogText(line);
    }
}
