// The control group: identification, login, the job rows of BSTAT_ACK, BSTAT_NAK and
// BSTAT_NAK_PWD, and each job's continuation after a link ACK.

#include "link/Cfgdatenfkt.h"

#include "codec/AnnouncementTable.h"
#include "link/HelpdeskView.h"
#include "link/SessionHost.h"
#include "link/SessionMessages.h"
#include "link/SessionTimer.h"
#include "link/UrdoPort.h"
#include "link/proto/Geraetebefehle.h"

#include <QFile>

#include <utility>

using namespace SessionMessages;
namespace G = Geraetebefehle;

namespace {

// Compared as a plain number: high byte is the major version, low byte the minor, both read as hex
// digits. 0x0610 is still accepted, 0x0611 is refused.
constexpr int MaxFormatVersion = 0x0610;
// A stored serial number with this value matches every device, so CheckFormatAndSerial asks no
// question.
constexpr const char* NoStoredSerial = "----";
// Limits display only. The serial number comparison and expectedName_ use the full name.
constexpr int DeviceNameShown = 8;
// Device configuration types that have a GSM path.
constexpr int GsmTypes[] = {1, 3, 4, 7, 8, 10, 11};
// Also listed in GsmTypes; this type alone gets a payload byte in the provider request of job 19.
constexpr int UmtsGsmType = 11;

// Dispatcher actions.
constexpr int ActionOpenTerminal = 1;
constexpr int ActionHistory = 3;
constexpr int ActionServiceView = 4;
constexpr int ActionUploadControl = 9;
constexpr int ActionLogout = 14;
constexpr int ActionHistoryDisplay = 21;

// These jobs must pass CheckFormatAndSerial before login; the other jobs go on without it.
bool IsWritingJob(int job) {
    return job == 1 || job == 4;
}

} // namespace

// Splits the command byte from its payload and picks the handler. Only 'a' carries data that is
// used; the status answers get their meaning from jobKind_ and state_. An empty frame is dropped
// before byte 0 is read.
void Cfg_Daten_Fkt::HandleControlFrame(std::span<const std::uint8_t> commandAndPayload) {
    if (commandAndPayload.empty()) {
        return;
    }
    const std::uint8_t command = commandAndPayload[0];
    const std::span<const std::uint8_t> payload = commandAndPayload.subspan(1);
    switch (command) {
    case 'a':
        HandleIdentification(payload);
        break;
    case 'i':
        LogLine("--> BCTRL_REQUSER");
        SendPlain(G::BCTRL_REQUSER.group, G::BCTRL_REQUSER.command);
        break;
    case 'b':
        HandleStatusAck();
        break;
    case 'c':
        HandleStatusNak();
        break;
    case 'd':
        HandleStatusNakPassword();
        break;
    default:
        LogLine("default: Zweig kein gültiges Kommando " + QString::number(command));
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Identification

void Cfg_Daten_Fkt::HandleIdentification(std::span<const std::uint8_t> record) {
    LogLine("<-- BSTAT_USERSTR");
    // Must come before identifyOnly is read: outside service centre mode a leftover
    // StateIdentifyOnly is wiped here, so the identification goes on to login.
    if (!host_.ServiceCentreMode()) {
        state_ = StateNone;
    }
    const bool identifyOnly = state_ == StateIdentifyOnly;
    timers_.UserRequest.Disable();
    // Fills identity_, on which all checks below and the login depend.
    StoreIdentification(record);
    const QString name = QString::fromLatin1(identity_.Name);
    host_.SetDeviceSerialText(name.left(DeviceNameShown));

    // Job 19 needs a device with a GSM path and a configuration. Both are checked before login, so
    // an unsuitable device ends the job without a password being sent. Type 7 goes on, type 5 ends
    // with MsgNoGSMDevice.
    if (jobKind_ == 19) {
        Show(host_.FormatSerialNumber(name));
        if (std::find(std::begin(GsmTypes), std::end(GsmTypes), identity_.ConfigType) == std::end(GsmTypes)) {
            EndWith(Text("MsgNoGSMDevice"));
            return;
        }
        if (identity_.NoConfigFlag != 0) {
            EndWith(Text("MsgKeineCfg"));
            return;
        }
    }
    // A device in its boot kernel gets no login. Job 2 goes straight to boot mode, job 3 opens the
    // terminal, and any other job ends. The identity and format checks below are not reached.
    if (identity_.Kind == DeviceIdentification::KindBootKernel) {
        if (jobKind_ == 2) {
            LogLine("--> CMD_ENTER_BM");
            EnterBootMode();
        } else if (jobKind_ == 3) {
            host_.SessionCommand(ActionOpenTerminal, 0);
        } else {
            EndWith(Text("MsgOnlyBootKernel"));
        }
        return;
    }
    // Zero means stop: neither login nor callback follows.
    if (CheckDeviceIdentity() == 0) {
        return;
    }
    if (IsWritingJob(jobKind_) && !CheckFormatAndSerial()) {
        return;
    }
    // Identification alone was wanted, so the version and short name are shown and no login is
    // sent.
    if (identifyOnly) {
        Show(QString::fromLatin1(identity_.VersionText));
        Show(name.left(DeviceNameShown));
        return;
    }
    // With the flag set no login goes out on this connection; the device is expected to call back.
    if (identity_.CallBackFlag == 0) {
        StartLogin();
    } else {
        AwaitCallBack();
    }
}

void Cfg_Daten_Fkt::StoreIdentification(std::span<const std::uint8_t> record) {
    identity_ = DeviceIdentification::Parse(record);
}

// False when the job ended: a format above 6.10, or the user refused another device's serial number.
bool Cfg_Daten_Fkt::CheckFormatAndSerial() {
    if (identity_.FormatVersion > MaxFormatVersion) {
        // Turns the two bytes back into readable form: 0x0612 gives "6" and "12", shown as "6.12".
        // The minor part is padded to two digits, so 0x0701 reads "7.01".
        const QString version = QString::number(identity_.FormatVersion >> 8, 16).toUpper() + "." +
                                QString("%1").arg(identity_.FormatVersion & 0xFF, 2, 16, QChar('0')).toUpper();
        EndWith(Text("VersSysMin") + " " + version);
        return false;
    }
    const QString stored = host_.Configuration().StoredSerialNumber;
    const QString name = QString::fromLatin1(identity_.Name);
    if (stored == NoStoredSerial || stored == name) {
        return true;
    }
    // Both timers stand still while the question is open, so a slow answer does not count as a
    // silent device. They start again only if the user accepts the other serial number.
    timers_.CfgData.Disable();
    timers_.Ctrl.Disable();
    QString question = Text("MsgSerienNo");
    question = host_.ReplacePlaceholder(host_.ReplacePlaceholder(question, "%1", stored), "%2", name);
    if (!host_.AskYesNo(question)) {
        Finish();
        return false;
    }
    timers_.CfgData.Enable();
    timers_.Ctrl.Enable();
    return true;
}

void Cfg_Daten_Fkt::StartLogin() {
    const QString shortName = QString::fromLatin1(identity_.Name).left(DeviceNameShown);
    if (host_.ServiceCentreMode()) {
        const QString panel = host_.StatusPanelText(3);
        const qsizetype colon = panel.indexOf(':');
        if (colon >= 0) {
            // Keeps the text up to the colon, inserts the short name and drops the 11 characters
            // that followed the colon. With the colon at index 5, indexes 6 to 16 are replaced and
            // the rest from 17 is kept.
            host_.SetStatusPanelText(3, panel.left(colon) + ":" + shortName + panel.mid(colon + 12));
        }
    }
    // The service view is brought up before the login is sent. SendLogin sets state_ last, so the
    // answer finds StateLogin whatever the view did before.
    if (jobKind_ == 6 || jobKind_ == 8) {
        host_.ShowServiceViewAtLogin();
        host_.SessionCommand(ActionServiceView, 0);
    }
    SendLogin();
}

void Cfg_Daten_Fkt::SendLogin() {
    LogLine("--> BCTRL_LOGIN");
    // The copy is limited to the size of payload_: a longer password is cut, an empty one gives a
    // login with length 0.
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(password_.size()), payload_.size());
    std::copy_n(password_.constData(), length, payload_.begin());
    // HandleRefusal recognises a refused login by this state, and currentText_ is the text it
    // shows for BSTAT_NAK_PWD. Both must be set before the command goes out.
    state_ = StateLogin;
    currentText_ = Text("MsgPwd");
    SendCommand(G::BCTRL_LOGIN.group, G::BCTRL_LOGIN.command, length);
}

// Replaces the login when the device calls back. The full name is kept as the expected caller,
// supervision starts if there is an URDO port, and the link flags are cleared because the callback
// arrives on a new link.
void Cfg_Daten_Fkt::AwaitCallBack() {
    host_.SetCallBackAnnounced(true);
    expectedName_ = identity_.Name;
    Show(Text("MsgCallback"));
    LogLine("Callback:Überwachungstimer aufziehen");
    if (urdoPort_) {
        urdoPort_->StartCallBackTimer();
    }
    protocolKnown_ = false;
    linkAlive_ = false;
}

// ---------------------------------------------------------------------------------------------
// BSTAT_ACK and the continuations after a link ACK

void Cfg_Daten_Fkt::HandleStatusAck() {
    AnswerArrived();
    timers_.UserRequest.Disable();
    LogLine("<-- BSTAT_ACK");
    // The state of the request being acknowledged. The rows below send the next request, which
    // overwrites state_.
    const int state = state_;
    // For data transfers the state is the sub-code stored by SendDataFunction. As the log texts
    // show, 1 is WR_REQ, 2 is RD_REQ, 3 is STOP and 5 is DELETE. Other states, such as the one
    // after login, fall to the last branch and start the job.
    switch (jobKind_) {
    case 0:
        // Reading a configuration: the ACK after login leads to RD_REQ, its ACK to GETSIZE, and
        // the ACK after STOP hangs up and then ends the job.
        if (state == 2) {
            LogLine("<-- CFG_EMPF State DKMD_DAFCT_RD_REQ");
            SendDataFunction(G::D_DATYP_CONFIG, G::DKMD_DAFCT_GETSIZE);
        } else if (state == 3) {
            Post(WM_PORTHANGUP, 0);
            LogLine("<-- CFG_EMPF State DKMD_DAFCT_STOP");
            Post(WM_PORTEND, 0);
        } else {
            SendDataFunction(G::D_DATYP_CONFIG, G::DKMD_DAFCT_RD_REQ);
        }
        break;
    case 1:
        // Writing a configuration: login, clock, WR_REQ, GETSIZE, DELETE, WRITE blocks, STOP. This
        // row takes the steps that wait for BSTAT_ACK; the steps after the clock and after each
        // block are in ContinueAfterAck.
        if (state == 1) {
            LogLine("<-- CFG_SENDEN State DKMD_DAFCT_WR_REQ");
            SendDataFunction(G::D_DATYP_CONFIG, G::DKMD_DAFCT_GETSIZE);
        } else if (state == 5) {
            // SendDataFunction set a special interval for DELETE. The deletion is done now, so the
            // normal supervision time returns.
            timers_.CfgData.SetInterval(SupervisionMs);
            LogLine("<-- CFG_SENDEN State DKMD_DAFCT_DELETE");
            // A file that is already open is used as it stands; otherwise Konfig.bin is opened. On
            // failure TransferFile has noted the error, CheckPendingError deals with it and
            // nothing is written.
            if (!transferFile_ && !TransferFile(host_.ProgramFolder() + "Konfig.bin", "MsgKonfBinError", Text("MsgKonfStart"))) {
                CheckPendingError();
                return;
            }
            // WRITE takes its position from offset_ and moves it on, so a new transfer has to
            // start at zero.
            offset_ = 0;
            SendDataFunction(G::D_DATYP_CONFIG, G::DKMD_DAFCT_WRITE);
        } else if (state != 3) {
            // After STOP the configuration result ends the job; the clock again would restart it.
            LogLine("Uhrzeit senden");
            // Marks the wait for the link ACK of the clock; ContinueAfterAck then sends WR_REQ.
            state_ = StateClock;
            host_.SendDeviceClock();
        }
        break;
    case 2:
        // Two ACKs are needed. The first sends the software request and sets the flag, the second
        // enters boot mode and clears it, so that a later job starts with the request again.
        if (bootFlag_) {
            LogLine("--> CMD_ENTER_BM");
            EnterBootMode();
            bootFlag_ = false;
        } else {
            bootFlag_ = true;
            SendSoftwareRequest();
        }
        break;
    case 3:
        host_.SessionCommand(ActionOpenTerminal, 0);
        break;
    case 4:
        if (CheckPendingError()) {
            return;
        }
        if (state == 1) {
            LogLine("<-- VOICE_SENDEN State DKMD_DAFCT_WR_REQ");
            SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_GETSIZE);
        } else if (state == 3) {
            LogLine("<-- VOICE_SENDEN State DKMD_DAFCT_STOP");
            // Once the announcements are stopped, the job turns into a configuration write. It
            // starts directly at WR_REQ, so the clock is not sent a second time, and the next ACK
            // is handled by the row of job 1.
            jobKind_ = 1;
            SendDataFunction(G::D_DATYP_CONFIG, G::DKMD_DAFCT_WR_REQ);
        } else if (state == 5) {
            LogLine("<-- VOICE_SENDEN State DKMD_DAFCT_DELETE");
            timers_.CfgData.SetInterval(SupervisionMs);
            // Without local announcements there is nothing to write after the deletion, so STOP
            // follows at once. Otherwise the header with index 0 opens the series.
            if (host_.LocalAnnouncements().Count == 0) {
                SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_STOP);
            } else {
                WriteAnnouncementHeader(0);
            }
        } else {
            LogLine("Uhrzeit senden");
            state_ = StateClock;
            host_.SendDeviceClock();
        }
        break;
    case 5:
        if (CheckPendingError()) {
            return;
        }
        if (state == 2) {
            LogLine("<-- VOICE_EMPF State DKMD_DAFCT_RD_REQ");
            SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_GETSIZE);
        } else if (state == 3) {
            LogLine("<-- VOICE_EMPF State DKMD_DAFCT_STOP");
            // The job turns into a configuration read before RD_REQ is sent, so the following ACK
            // lands in the row of job 0.
            jobKind_ = 0;
            SendDataFunction(G::D_DATYP_CONFIG, G::DKMD_DAFCT_RD_REQ);
        } else {
            SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_RD_REQ);
        }
        break;
    case 6:
        // The exchange empties acceptedText_ while handing it over, so the text appears once and
        // not again at the next ACK.
        if (state == G::HDREQ_PWD_FCT && !acceptedText_.isEmpty()) {
            ShowServiceViewText(std::exchange(acceptedText_, QString()));
        }
        // HDREQ_SYSTEM_INFO is sent only while the marker is clear. Once it is set, further ACKs
        // in the service session send nothing from here.
        if (serviceMarker_ != 0 || state == 6) {
            serviceMarker_ = 1;
        } else {
            LogLine("--> HDREQ_SYSTEM_INFO");
            SendHelpdeskRequest(G::HDREQ_SYSTEM_INFO, 0, 0);
        }
        break;
    case 12:
    case 16:
        // For key jobs the state is the function last sent by SendKeyRequest. State 2 ends the job
        // with success; any other state, such as the one after login, sends the first key request:
        // a check for job 12, a save for job 16.
        if (state == 2) {
            Show(Text("MsgKeyStore"));
            Finish(1);
        } else if (jobKind_ == 12) {
            LogLine("--> FCT_CHECK_KEY");
            SendKeyRequest(G::FCT_CHECK_KEY, G::KEY_FORM_TRANSMISSION);
        } else {
            LogLine("--> FCT_SAVE_KEY");
            SendKeyRequest(G::FCT_SAVE_KEY, G::KEY_FORM_SHORT);
        }
        break;
    case 15:
        LogLine("--> BCTRL_WEITERLEITEN");
        SendPlain(G::BCTRL_WEITERLEITEN.group, G::BCTRL_WEITERLEITEN.command);
        break;
    case 19: {
        LogLine("--> BKMD_GSM_PROVIDER_REQ");
        std::size_t length = 0;
        // Only this configuration type gets a payload byte: 0 when the UMTS page is open, 1 when
        // not. For other types the length stays 0 and the old content of payload_ is not sent.
        if (host_.Configuration().ConfigType == UmtsGsmType) {
            payload_[0] = host_.UmtsPageOpen() ? 0 : 1;
            length = 1;
        }
        SendCommand(G::BKMD_GSM_PROVIDER_REQ.group, G::BKMD_GSM_PROVIDER_REQ.command, length);
        Show(Text("MsgLoadProv"));
        break;
    }
    case 23:
        if (state == 2) {
            LogLine("<-- HLPCFG_EMPF State DKMD_DAFCT_RD_REQ");
            SendDataFunction(G::D_DATYP_KORVEL_PARA, G::DKMD_DAFCT_GETSIZE);
        } else if (state == 3) {
            LogLine("<-- CFG_EMPF State DKMD_DAFCT_STOP");
            LogLine("--> HD_SYSTEM_INFO;HDREQ_TEXT");
            // After the parameters are read the connection stays up and becomes a service session,
            // with its texts requested from the start.
            jobKind_ = 6;
            textCounter_ = 0;
            SendHelpdeskRequest(G::HDREQ_TEXT, 0, 1);
        }
        break;
    case 24:
    case 25:
        LogLine("--> History Ausgeben");
        // Only the low byte selects the history: 0x0203 is passed on as 3.
        host_.SessionCommand(ActionHistory, historySelector_ & 0xFF);
        break;
    case 27:
        if (state == 1) {
            LogLine("<-- ZAJ_PRG_UPLOAD State DKMD_DAFCT_WR_REQ");
            SendDataFunction(G::D_DATYP_ZAJ_PROG, G::DKMD_DAFCT_GETSIZE);
        } else if (state == 3) {
            // The file is closed and the job set back to 6 before ReturnFromUpload sends its
            // request, so the answer is treated as part of the service session.
            CloseTransferFile();
            jobKind_ = 6;
            LogLine("<-- ZAJ_PRG_UPLOAD DKMD_DAFCT_STOP");
            ReturnFromUpload();
        }
        break;
    case 28:
    case 29: {
        const bool rest = jobKind_ == 28;
        // The first ACK sends the measurement request; the ACK in StateMeasurement reports that it
        // has started. The codes differ: the request uses 0 for rest and 1 for alarm, the host
        // state 1 and 2.
        if (state == StateMeasurement) {
            LogLine(rest ? "--> BStatAck nach Ruhe Messung Starten" : "--> BStatAck nach Alarm Messung Starten");
            host_.SetZajMeasureState(rest ? 1 : 2);
            host_.SessionCommand(ActionServiceView, 0);
        } else {
            LogLine(rest ? "--> ZAJ Ruhe Messung Starten" : "--> ZAJ Alarm Messung Starten");
            SendHelpdeskRequest(G::HDREQ_ZAJ_MESS, host_.ZajMeasurementBoard(), rest ? 0 : 1);
        }
        break;
    }
    case 99:
        Post(WM_PORTHANGUP, 0);
        break;
    default:
        break;
    }
}

// Takes the steps that follow as soon as the link has confirmed a frame, without waiting for
// BSTAT_ACK. Jobs and states not listed do nothing here.
void Cfg_Daten_Fkt::ContinueAfterAck() {
    const int state = state_;
    switch (jobKind_) {
    case 1:
    case 4: {
        const std::uint8_t type = jobKind_ == 1 ? G::D_DATYP_CONFIG : G::D_DATYP_ANNOUNCE;
        if (state == StateClock) {
            LogLine("<-- State SEND_CLOCK");
            Show(Text("MsgPruefeVoiceSp"));
            SendDataFunction(type, G::DKMD_DAFCT_WR_REQ);
        } else if (jobKind_ == 1 && state == G::DKMD_DAFCT_WRITE) {
            LogLine("<-- State DKMD_DAFCT_WRITE");
            // SendDataFunction lowers bytesToSend_ when it reads a block, so zero here means that
            // the last block has been confirmed and STOP may follow.
            if (bytesToSend_ > 0) {
                SendDataFunction(type, G::DKMD_DAFCT_WRITE);
            } else {
                Show(Text("MsgKonfGesendet"));
                SendDataFunction(type, G::DKMD_DAFCT_STOP);
            }
        } else if (jobKind_ == 4 && (state == G::DKMD_DAFCT_WRITE || state == StateAnnouncementHeader)) {
            ContinueAnnouncementWrite();
        }
        break;
    }
    case 2:
        ContinueBootAfterAck();
        break;
    case 3:
    case 8:
        if (state == StateMeasurement) {
            // A relay connection must be told to disconnect first; on the other ways the job can
            // finish at once.
            if (way_ == WayRelay) {
                SendRelayDisconnect();
            } else {
                Finish();
            }
        }
        break;
    case 6:
        // The value -1 stands for a logout that waits for this ACK. It is cleared before the
        // logout command, so a further ACK does not trigger it again.
        if (firmwareCounter_ == -1) {
            LogLine("HELPDESK Trennen, Ack nach HDREQ_STATUS_INFO");
            firmwareCounter_ = 0;
            host_.SessionCommand(ActionLogout, 0);
        }
        // Reads state_ itself and not the copy, so a state set by the logout command just above
        // counts too.
        if (state_ == StateClock) {
            LogLine("Helpdesk Ack nach BCTRL_LOGOUT");
            Finish();
        }
        break;
    case 24:
    case 25:
        if (state == G::DKMD_DAFCT_DELETE) {
            // Has to be read before jobKind_ is overwritten. Job 24 also opens the history
            // display, job 25 only sends the noted request.
            const bool display = jobKind_ == 24;
            jobKind_ = 8;
            if (display) {
                host_.SessionCommand(ActionHistoryDisplay, 1);
            }
            LogLine("--> HDREQ_HISTORY:");
            SendPendingHistoryRequest();
        }
        break;
    case 27:
        // Nothing is sent here: GETSIZE waits for BSTAT_ACK and is sent by HandleStatusAck.
        if (state == G::DKMD_DAFCT_WR_REQ) {
            LogLine("<-- State DKMD_DAFCT_WR_REQ");
        } else if (state == G::DKMD_DAFCT_DELETE) {
            LogLine("<-- State HDREQ_STATUS_INFO");
            SendDataFunction(G::D_DATYP_ZAJ_PROG, G::DKMD_DAFCT_WR_REQ);
        } else if (state == G::DKMD_DAFCT_WRITE) {
            LogLine("<-- State DKMD_DAFCT_WRITE");
            if (bytesToSend_ > 0) {
                SendDataFunction(G::D_DATYP_ZAJ_PROG, G::DKMD_DAFCT_WRITE);
            } else {
                Show(Text("MsgPrgUpGesendet"));
                SendDataFunction(G::D_DATYP_ZAJ_PROG, G::DKMD_DAFCT_STOP);
            }
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// BSTAT_NAK and BSTAT_NAK_PWD

void Cfg_Daten_Fkt::HandleStatusNak() {
    AnswerArrived();
    timers_.UserRequest.Disable();
    LogLine("<-- BSTAT_NAK");
    HandleRefusal(false);
}

void Cfg_Daten_Fkt::HandleStatusNakPassword() {
    AnswerArrived();
    LogLine("<-- BSTAT_NAK_PWD");
    HandleRefusal(true);
}

// The rows both refusals share; `password` tells BSTAT_NAK_PWD.
void Cfg_Daten_Fkt::HandleRefusal(bool password) {
    const int state = state_;
    const QString deviceError = Text("MsgDeviceError");
    if (jobKind_ == 6 || jobKind_ == 8 || jobKind_ == 23) {
        // Refusals in jobs 8 and 23 are treated as refusals of the service session, which is job
        // 6.
        jobKind_ = 6;
        if (state == StateLogin) {
            host_.SessionCommand(ActionLogout, 0, 1);
            LogLine("<-- HELPDESK State BCTRL_LOGIN Abbruch");
            currentText_ = Text("MsgPwd");
            EndWith(password ? currentText_ : deviceError);
        } else if (state == StateKeepAlive) {
            LogLine("<-- HELPDESK State SEND_KEEPALIVE Abbruch");
            currentText_ = Text("MsgHlpDskCheck");
            EndWith(password ? currentText_ : deviceError);
        } else if (state == G::HDREQ_SYSTEM_INFO) {
            // Both kinds of refusal show the same password text here. The line is hung up before
            // the box appears, and the logout follows it.
            LogLine("<-- HELPDESK State HDREQ_SYSTEM_INFO Abbruch");
            Post(WM_PORTHANGUP, 0);
            currentText_ = Text("MsgHlpDskPwd");
            host_.ShowMessageBox(currentText_, true);
            host_.SessionCommand(ActionLogout, 0);
        } else {
            // A refusal in any other state does not end the session; the service view shows the
            // text. For a password function the standard text fills in only if no text was set
            // before.
            if (state == G::HDREQ_PWD_FCT) {
                LogLine("<-- HELPDESK State HDREQ_PWD_FCT");
                if (currentText_.isEmpty()) {
                    currentText_ = Text("MsgHlpDskPwd");
                }
            }
            ServiceViewRefused(state, password ? currentText_ : deviceError, password);
        }
        return;
    }
    if (jobKind_ == 12 || jobKind_ == 16) {
        Post(WM_PORTHANGUP, 0);
        QString text = Text("MsgKeyNotStore");
        // A refused save reports that the key was not stored, whichever refusal came. For the
        // other states the text depends on the kind of refusal.
        if (state != G::FCT_SAVE_KEY) {
            currentText_ = Text("MsgKey");
            text = password ? currentText_ : deviceError;
        }
        if (!password) {
            Show(text);
        }
        host_.ShowMessageBox(text, true);
        Post(WM_PORTEND, 0);
        return;
    }
    // The service and key jobs have returned by now. For the rest the text is the one set with the
    // last request, and the result names a refused login only if the login was really pending.
    if (password) {
        LogLine("default (HELPDESK): Zweig kein gültiges Kommando" + QString::number('d'));
        EndWith(currentText_, state == StateLogin ? ResultLoginRefused : 0);
        return;
    }
    switch (jobKind_) {
    case 27:
        host_.ShowMessageBox(deviceError, true);
        CloseTransferFile();
        // A refused upload ends only the upload: the file is closed and the service session goes
        // on as job 6.
        jobKind_ = 6;
        LogLine("<-- ZAJ_PRG_UPLOAD NAK");
        ReturnFromUpload();
        return;
    case 28:
    case 29:
        // In these two states the line is hung up, but WM_PORTEND follows only for a refused
        // login. In other states the common ending below applies.
        if (state == StateLogin || state == StateMeasurement) {
            Post(WM_PORTHANGUP, 0);
            Show(deviceError);
            if (state == StateLogin) {
                Post(WM_PORTEND, 0);
            }
            return;
        }
        break;
    default:
        break;
    }
    const bool usb = way_ == WayUsb;
    const int result = state == StateLogin ? ResultLoginRefused : 0;
    Post(WM_PORTHANGUP, 0);
    // On other ways the end is posted before the message box; USB posts it later, after the box.
    if (!usb) {
        Post(WM_PORTEND, result);
    }
    if (state == StateLogin) {
        LogLine("<-- HELPDESK State BCTRL_LOGIN Abbruch");
        currentText_ = Text("MsgPwd");
        Box(deviceError + " --> " + currentText_);
    } else {
        LogLine("default (HELPDESK): Zweig kein gültiges Kommando " + QString::number('c'));
        Show(deviceError);
        Box(deviceError);
    }
    if (usb) {
        // The USB link ends a moment after the box, as its transport needs.
        clock_.Defer(UsbEndWaitMs, [this, result, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) {
                Post(WM_PORTEND, result);
            }
        });
    }
}

// Back to the service session after the ZAJ programme upload.
void Cfg_Daten_Fkt::ReturnFromUpload() {
    // Used after both a finished and a refused upload. Callers set jobKind_ to 6 first. The view
    // may not exist, so its control is enabled only if there is one.
    LogLine("--> HD_TEXT;HDREQ_STATUS_INFO;Start = 1,Abbruch = 0, AlertTrace = 1");
    host_.ResetProgress(false);
    SendHelpdeskRequest(G::HDREQ_STATUS_INFO, 1, 0, {"1"});
    host_.SessionCommand(ActionUploadControl, 1);
    if (HelpdeskView* view = host_.ServiceView()) {
        view->EnableUploadControl(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Request builders

void Cfg_Daten_Fkt::SendDataFunction(std::uint8_t dataType, std::uint8_t subCode, std::uint32_t value,
                                     std::uint32_t length) {
    // The sub-code doubles as the state, which is how HandleStatusAck and ContinueAfterAck know
    // which request was answered.
    state_ = subCode;
    if (subCode != G::DKMD_DAFCT_READ && subCode != G::DKMD_DAFCT_WRITE) {
        LogLine("--> " + QString::fromLatin1(G::DataFunctionName(subCode).data()) + "  Typ:" +
                QString::number(dataType));
    }
    if (subCode == G::DKMD_DAFCT_DELETE) {
        // A deletion gets its own supervision time; jobs 1 and 4 set the normal one again when its
        // ACK arrives.
        timers_.CfgData.SetInterval(DeleteSupervisionMs);
    }
    std::optional<G::Frame> frame;
    if (subCode == G::DKMD_DAFCT_WRITE) {
        // For WRITE the value is a distance to skip from the current position, not an absolute
        // address.
        offset_ += value;
        // If DataWriteMax were 100, a file of 250 bytes would go out as 100, 100 and 50, leaving
        // bytesToSend_ at 150, 50 and 0.
        const std::int64_t count = std::min<std::int64_t>(bytesToSend_, G::DataWriteMax);
        QByteArray data = transferFile_ ? transferFile_->read(count) : QByteArray();
        // The frame needs the start of the block, while offset_ moves on to the next one. With
        // offset_ 200 and 100 bytes read, the frame carries 200 and offset_ becomes 300.
        const std::uint32_t at = offset_;
        bytesToSend_ -= data.size();
        offset_ += static_cast<std::uint32_t>(data.size());
        LogLine("Offset:" + QString::number(offset_));
        LogLine("--> DKMD_DAFCT_WRITE  DataSize:" + QString::number(bytesToSend_));
        host_.AdvanceProgress(static_cast<int>(data.size()));
        frame = G::DataWrite(dataType, at,
                             std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                       static_cast<std::size_t>(data.size())));
    } else if (subCode == G::DKMD_DAFCT_DELETE || subCode == G::DKMD_DAFCT_READ) {
        // Only DELETE and READ pass value and length on as a range; the remaining sub-codes have
        // no parameters.
        frame = G::DataFunctionRange(dataType, subCode, value, length);
    } else {
        frame = G::DataFunction(dataType, subCode);
    }
    if (!frame) {
        return;
    }
    std::ranges::copy(frame->payload, payload_.begin());
    SendCommand(G::DKMD_DAFCT.group, G::DKMD_DAFCT.command, frame->payload.size());
}

void Cfg_Daten_Fkt::SendKeyRequest(std::uint8_t function, std::uint8_t keyForm) {
    // Kept as the state so that an ACK or a refusal can tell which key function it answers.
    state_ = function;
    // Any form other than KEY_FORM_TRANSMISSION takes the short key.
    const auto key = keyForm == G::KEY_FORM_TRANSMISSION ? host_.TransmissionKey() : host_.ShortKey();
    const std::optional<G::Frame> frame = G::KeyRequest(function, keyForm, key);
    if (!frame) {
        return;
    }
    LogLine("--> BKMD_KEY_REQ");
    std::ranges::copy(frame->payload, payload_.begin());
    SendCommand(G::BKMD_KEY_REQ.group, G::BKMD_KEY_REQ.command, frame->payload.size());
}

// ---------------------------------------------------------------------------------------------
// Steps the transfers, boot mode, service requests and relay fill in.

// Opens a file to send, only for reading; on failure the pending error names it.
bool Cfg_Daten_Fkt::TransferFile(const QString& path, const QString& errorKey, const QString& infoText) {
    // The previous file is closed first, so after a failed open no file is left and WRITE cannot
    // read from an old one.
    CloseTransferFile();
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly)) {
        // The error is only noted here; CheckPendingError picks it up later. Callers must stop
        // when the result is false.
        host_.SetPendingError(Text(errorKey) + " :" + path);
        return false;
    }
    // Starts the countdown that ContinueAfterAck uses to find the end of the file.
    bytesToSend_ = file->size();
    host_.SetProgress(static_cast<int>(bytesToSend_), 0);
    if (!infoText.isEmpty()) {
        Show(infoText);
    }
    // The member takes ownership only after a successful open, so a set transferFile_ means a
    // readable file.
    transferFile_ = std::move(file);
    return true;
}

void Cfg_Daten_Fkt::CloseTransferFile() {
    // Destroying the QFile also closes it; with no file open nothing happens.
    transferFile_.reset();
}


// The request the dispatcher noted: its type (HDREQ_HISTORY or HDREQ_CONSOLE) and sub-code.
void Cfg_Daten_Fkt::SendPendingHistoryRequest() {
    SendHelpdeskRequest(history_.Kind, history_.SubCode, 0);
}

void Cfg_Daten_Fkt::SendRelayDisconnect() {
    host_.SetVxrMessageKind(VxrProtocol::KindDisconnect);
    SendVxrFrame(0);
}

// A text for the service view's message window (the panes when there is no view).
void Cfg_Daten_Fkt::ShowServiceViewText(const QString& text) {
    if (HelpdeskView* view = host_.ServiceView()) {
        view->ShowMessageWindow(text);
    } else {
        Show(text);
    }
}

// A refused service request: a refused password function gives the check panels back and forgets
// the service password (or the maintenance page's); the view shows the text in a message window.

void Cfg_Daten_Fkt::ServiceViewRefused(int state, const QString& text, bool passwordRefused) {
    HelpdeskView* view = host_.ServiceView();
    // Without a view there are no controls to restore, so the text goes to the panes and the rest
    // is skipped.
    if (view == nullptr) {
        Show(text);
        return;
    }
    if (state == G::HDREQ_PWD_FCT) {
        // A wrong password on the open maintenance page concerns that page alone; the check panels
        // and the service password stay as they are.
        if (passwordRefused && view->MaintenancePageOpen()) {
            view->RefuseMaintenancePassword();
        } else {
            // A plain NAK also disables the check and commissioning controls. The buttons are
            // enabled after either refusal, so the user can try again, while the key LED is reset
            // only for a wrong password.
            if (!passwordRefused) {
                view->EnableSystemCheckControls(false);
                view->EnableCommissioningControls(false);
            }
            view->EnableSystemCheckButtons(true);
            view->EnableCommissioningButtons(true);
            if (passwordRefused) {
                view->ResetKeyLed();
            }
            view->ForgetServicePassword();
        }
    }
    // Reached for every state, so refusals of other requests show their text too, with no change
    // to the controls.
    view->ShowMessageWindow(text);
}
