/*
 * Drives the link side of one device session: it opens a transport for the chosen way, runs the
 * connect requests, writes commands and reacts to ACK, NAK or silence. Received bytes enter at
 * Receive, may be held during the connect wait, and then pass one by one to the frame layer, which
 * calls back into steps such as HandleAckNak. Commands go from SendCommand to the transport, and
 * lastFrame_ and repetitions_ stay behind for a resend. outstanding_ couples both directions: 0 is
 * free, 1 waits for an ACK, 2 waits with a further command stored. Ends are posted to the owner,
 * which deletes the session after WM_PORTEND.
 */
#include "link/Cfgdatenfkt.h"

#include "common/LanguageTexts.h"
#include "common/TraceLog.h"
#include "common/SharedLanguageTable.h"
#include "link/FormUSB.h"
#include "link/HelpdeskView.h"
#include "link/LinkTransport.h"
#include "link/ManualSessionClock.h"
#include "link/SeriellPort.h"
#include "link/SessionHost.h"
#include "link/SessionMessages.h"
#include "link/SessionTimer.h"
#include "link/TcpPort.h"
#include "link/TransferArea.h"
#include "link/UrdoPort.h"
#include "link/proto/FrameCodes.h"
#include "link/proto/Geraetebefehle.h"

#include <QFile>

using namespace SessionMessages;
namespace G = Geraetebefehle;

namespace {

// The texts the session reads once, by section.
constexpr const char* SessionKeys[] = {
    "MsgKeineKonfig", "MsgNackError", "MsgKonfBinError", "MsgKonfigOK", "MsgKonfKomplett", "MsgKonfGesendet",
    "MsgPrgUpGesendet", "MsgPruefeVoiceSp", "MsgPrgUpStart", "MsgKonfStart", "MsgKonfError", "MsgVoiceUpStart",
    "MsgVoiceGesendet", "MsgDeviceError", "MsgBgTypError", "MsgVoiceDownStart", "MsgAnsSpError",
    "MsgHelpDskError", "MsgVersion", "MsgKeyTest", "MsgKeyOk", "MsgKeyLoad", "MsgKeyStore", "MsgKeyNotStore",
    "MsgKeyNotPossible", "MsgKeyNotPossibleLoad", "MsgKeyUnknown", "MsgKeyWrong", "MsgCallback",
    "MsgCallBackIdentError", "MsgBSI_Eml_Error", "MsgLWMinVers", "MsgVoOverGSMError", "MsgErwBgError",
    "MsgABIError", "MsgOnlyOneContr", "MsgLwCfgError", "MsgLoadProv", "MsgProvLoaded", "MsgKndTypError",
    "MsgNoCfg", "MsgProvNotLoaded", "MsgStructError", "MsgPrjktTypError", "MsgOnlyBootKernel", "MsgAbortUser",
    "VersSysMin", "MsgKey_Eml_Error", "MsgHlpDskRemote", "MsgNoXEQ", "MsgNoVormedo", "MsgNoKeySend",
    "MsgNoGSMDevice", "MsgSerienNo", "MsgKeineCfg", "MsgQXLVoOverGSMError", "MsgNotAllFunction",
    "MsgQXL_Lan1_Error", "MsgQXL_Lan2_Error", "MsgQXLNoABI", "MsgVQXVoOverGSMError", "MsgGSMModulError",
    "MsgEMS1Error", "MsgEMS2Error", "MsgVXRKennError", "MsgVXRVersionError", "MsgZAJVersionChange",
    "MsgZAJ_LW_Error", "MsgBgFRAMError",
    // The texts of the service requests.
    "MsgUnb", "MsgPwd", "MsgHlpDskCheck", "MsgHlpDskSInfo", "MsgHlpDskPwd", "MsgKey", "MsgAbbruch",
    "MsgDelWarteSchl", "MsgWartungPwd", "MsgRenServPwd", "MsgResetPwd", "MsgHlpDskWart", "MsgInbetriebPwd",
    "MsgDelWarteSchlOk", "MsgKeineAntwort",
};
constexpr const char* GeneralKeys[] = {"MsgCsCfgError"};
constexpr const char* BoardKeys[] = {"NoBg", "QXI", "QXA", "ZUQ", "QXL", "YRQ", "VQX"};
constexpr const char* KernelKeys[] = {"KE_LW_TXT1", "KE_LW_TXT2"};
constexpr const char* ServiceStateKeys[] = {"Stat0", "Stat1", "Stat2", "Stat3", "Stat4", "Stat5"};

// The texts the session shows, by key.
QHash<QString, QString> ReadSessionTexts(const LanguageTexts& texts) {
    QHash<QString, QString> table;
    // The keys arrive as a reference to the array, so lists of different length share this lambda.
    // All sections share one table: a key that appears in two of them keeps the text read last.
    const auto read = [&](const char* section, const auto& keys) {
        for (const char* key : keys) {
            table[key] = QString::fromStdString(texts.Text(section, key));
        }
    };
    read("CfgDatenFkt", SessionKeys);
    read("Allg", GeneralKeys);
    read("Baugruppe", BoardKeys);
    read("MsgKernel", KernelKeys);
    for (int code = 0; code < G::AbortCodeCount; ++code) {
        const std::string key(G::AbortCodeKey(code));
        table[QString::fromStdString(key)] = QString::fromStdString(texts.Text("MsgKernel", key));
    }
    read("HlpDsk", ServiceStateKeys);
    return table;
}

// The supervision time used from opening a way until OnConnected replaces it with SupervisionMs. A
// way needs a row here, or OpenTransport refuses it.
struct WayRow {
    int Way;
    int SupervisionMs;
};
constexpr WayRow WayRows[] = {
    {Cfg_Daten_Fkt::WayIsdnServer, 18000}, {Cfg_Daten_Fkt::WayModemServer, 120000},
    {Cfg_Daten_Fkt::WaySerial, 6000},      {Cfg_Daten_Fkt::WayTcp, 6000},
    {Cfg_Daten_Fkt::WayUsb, 6000},         {Cfg_Daten_Fkt::WayRelay, 6000},
};
constexpr int ModemUserRequestMs = 120000;
// Applies to the identification request on the modem way only; SendCommand gives other frames
// FrameRepetitions.
constexpr int ModemIdentifyRepetitions = 10;
// One budget for NAKs and timeouts. Starting at 3, the first two NAKs resend and the third ends
// the job, while silence allows three ticks that use one up before the fourth gives up.
constexpr int FrameRepetitions = 3;
constexpr std::uint8_t SerialWakeUp[] = {0x03, 0x6C};
constexpr std::uint8_t BannerProbe = 0x6C;

// Jobs whose connect sequence asks the device who it is.
bool IdentifiesOnConnect(int job, int way) {
    // Consulted only when the protocol is already known; otherwise the protocol request goes first
    // and IdentifiesAfterProtocol decides after its ACK.
    switch (job) {
    case 0: case 1: case 2: case 4: case 5: case 6: case 8: case 12: case 16: case 19: case 24: case 25:
    case 28: case 29:
        return true;
    case 3:
        // On the serial way this job sends no request after the connect wait.
        return way != Cfg_Daten_Fkt::WaySerial;
    default:
        return false;
    }
}

// Jobs whose protocol request, once acknowledged, is followed by the identification request.
bool IdentifiesAfterProtocol(int job) {
    // The range 0 to 6 includes job 3 on every way, unlike IdentifiesOnConnect, which excludes it
    // on the serial way.
    return (job >= 0 && job <= 6) || job == 8 || job == 12 || job == 16 || job == 19 || job == 24 || job == 25 ||
           job == 28 || job == 29;
}

} // namespace

Cfg_Daten_Fkt::Cfg_Daten_Fkt(SessionOwner& owner, SessionHost& host, SessionClock& clock, Timers timers,
                             const Arguments& arguments)
    : owner_(owner), host_(host), clock_(clock), timers_(timers), way_(arguments.Way),
      address_(arguments.Address), fileName_(arguments.FileName), jobKind_(arguments.JobKind),
      password_(arguments.Password), historySelector_(arguments.HistorySelector), relayKey_(arguments.RelayKey),
      unattended_(arguments.Unattended),
      texts_(SharedLanguageTable(host.LanguageFile().toStdString(), ReadSessionTexts)), frameLayer_(*this, &host.Trace()) {
    // Needs texts_, which the initialiser list has already filled.
    currentText_ = Text("MsgUnb");
    if (HelpdeskView* view = host_.ServiceView()) {
        view->SetLocalLink(way_ == WaySerial || way_ == WayUsb);
    }
    host_.Transfers().Clear();

    const QByteArray status = "Verbindungsaufbau......";
    // wParam carries the length of the status text in bytes.
    Post(WM_PORTSTATUS, static_cast<int>(status.size()), status);
    OpenTransport();
    // On the relay way the supervision starts later, in OnConnected or with the first command
    // sent.
    if (way_ != WayRelay) {
        timers_.CfgData.Enable();
    }
}

Cfg_Daten_Fkt::~Cfg_Daten_Fkt() {
    *alive_ = false;
    LogLine("Cfg_Daten_Fkt schließen");
    // State and timers are reset before the transport goes, so that no supervision is left running
    // for a link being taken down.
    state_ = StateNone;
    serviceMarker_ = 0;
    timers_.CfgData.Disable();
    timers_.Ctrl.Disable();
    if (way_ == WayTcp || way_ == WayRelay) {
        transport_.reset();
        LogLine("TCP Port (Klasse) löschen");
    } else if (transport_) {
        // Disconnect needs the living transport, so it comes before the reset. urdoPort_ only
        // points into the object transport_ owns and is cleared before that object dies.
        Disconnect();
        urdoPort_ = nullptr;
        transport_.reset();
    }
    CloseTransferFile();
}

QString Cfg_Daten_Fkt::Text(const QString& key) const {
    // An unknown key yields the Missing text, so callers need no check of their own.
    return texts_.value(key, LanguageTexts::Missing);
}

void Cfg_Daten_Fkt::OpenTransport() {
    const auto row = std::find_if(std::begin(WayRows), std::end(WayRows), [&](const WayRow& r) { return r.Way == way_; });
    // transport_ stays null for an unknown way; WriteTraced then logs each write and drops it.
    if (row == std::end(WayRows)) {
        host_.ShowMessageBox("Weg nicht definiert.", true);
        return;
    }
    if (way_ == WayTcp || way_ == WayRelay) {
        transport_ = std::make_unique<TFormTCPPort>(owner_, host_, address_);
    } else if (way_ == WaySerial) {
        transport_ = std::make_unique<SeriellPort>(owner_, host_, address_);
    } else if (way_ == WayUsb) {
        transport_ = std::make_unique<TFormUSB>(owner_, host_);
    }
    if (way_ == WayIsdnServer || way_ == WayModemServer) {
        // Its timers run on the session's clock when that is a test clock.
        auto port = std::make_unique<TFormUrdoPort>(owner_, host_, timers_.CfgData,
                                                    dynamic_cast<ManualSessionClock*>(&clock_),
                                                    TFormUrdoPort::DefaultPorts.Terminal, address_);
        // Keeps the concrete type for Disconnect. Ownership moves to transport_ in the next step,
        // so this pointer is valid only as long as transport_ holds the port.
        urdoPort_ = port.get();
        transport_ = std::move(port);
    }
    timers_.CfgData.SetInterval(row->SupervisionMs);
    // Only the interval is set here; SendIdentificationRequest starts the timer.
    if (way_ == WayModemServer) {
        timers_.UserRequest.SetInterval(ModemUserRequestMs);
    }
}

void Cfg_Daten_Fkt::LogLine(const QString& text) {
    // Only this overload checks the trace level; the one for literals passes its line on at every
    // level.
    if (host_.TraceLevel() == 0) {
        return;
    }
    host_.Trace().LogLine(text.toStdString());
}

void Cfg_Daten_Fkt::LogLine(const char* text) { host_.Trace().LogLine(text); }

void Cfg_Daten_Fkt::Post(int code, int wParam, const QByteArray& data) {
    // A direct call, not a queue: the owner's handler has run before Post returns. After an end
    // message the caller must reckon with a deleted session.
    owner_.HandleSessionMessage({code, wParam, data});
}

// ---------------------------------------------------------------------------------------------
// Connect sequence

void Cfg_Daten_Fkt::OnConnected() {
    LogLine("Connect Schnittstelle");
    linkAlive_ = true;
    closing_ = false;
    // Jobs 6 and 8 leave the progress display and the data panel as they are.
    if (jobKind_ != 6 && jobKind_ != 8) {
        host_.ResetProgress(jobKind_ != 3 && jobKind_ != 25);
        if (!host_.MeasurementDialogOpen()) {
            host_.ShowDataPanel();
        }
    }
    host_.HideAnnouncementPanel();
    // The connection stands, so the way's own connect time, such as 120000 ms for the modem, gives
    // way to the common 6000 ms.
    timers_.CfgData.SetInterval(SupervisionMs);
    timers_.CfgData.Enable();
    if (way_ == WaySerial || way_ == WayUsb) {
        for (const std::uint8_t byte : SerialWakeUp) {
            SendRawByte(byte);
        }
    }
    // Set before the wait starts, so that device bytes arriving within the 200 ms are collected
    // and not handled before the first request is out.
    holding_ = true;
    // The step captures a weak pointer, which does not prolong the life of alive_. If the session
    // is deleted during the wait, the pointer has expired and the step returns without touching a
    // member.
    clock_.Defer(ConnectWaitMs, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) {
            return;
        }
        if (!protocolKnown_) {
            SendProtocolRequest();
        } else if (IdentifiesOnConnect(jobKind_, way_)) {
            SendIdentificationRequest();
        }
        // Comes after the request, so the held bytes are handled with state_ already naming that
        // request.
        ReleaseHeldBytes();
    });
}

void Cfg_Daten_Fkt::SendProtocolRequest() {
    // Set before sending, because HandleAckNak chooses the next step by state_.
    state_ = StateProtocol;
    LogLine("--> CMD_PROTOKOLL");
    // The command carries one payload byte, zero; the length 1 passed below covers exactly this
    // byte.
    payload_[0] = 0;
    SendCommand(G::CMD_PROTOKOLL.group, G::CMD_PROTOKOLL.command, 1);
}

void Cfg_Daten_Fkt::SendIdentificationRequest() {
    timers_.UserRequest.Enable();
    LogLine("--> BCTRL_REQUSER");
    state_ = StateIdentify;
    SendPlain(G::BCTRL_REQUSER.group, G::BCTRL_REQUSER.command);
}

void Cfg_Daten_Fkt::SendPlain(std::uint8_t group, std::uint8_t command) {
    SendCommand(group, command, 0);
}

// ---------------------------------------------------------------------------------------------
// Receiving

void Cfg_Daten_Fkt::Receive(const QByteArray& bytes) {
    // Any received byte revives the link, even after CfgDataTick has given up and cleared the
    // flag.
    linkAlive_ = true;
    // While a relay message kind is set, the bytes go straight to the relay assembler, even during
    // a hold. The check after each byte is needed because handling one may end the session, and
    // this loop would then run on a deleted object.
    if (way_ == WayRelay && host_.VxrMessageKind() != VxrProtocol::KindNone) {
        const std::weak_ptr<bool> alive = alive_;
        for (const char c : bytes) {
            ReceiveVxrByte(static_cast<std::uint8_t>(c));
            if (alive.expired()) {
                return;
            }
        }
        return;
    }
    if (holding_) {
        held_.append(bytes);
        return;
    }
    DeliverBytes(bytes);
}

void Cfg_Daten_Fkt::ReleaseHeldBytes() {
    // The flag is cleared and the buffer emptied before delivery, so bytes arriving from within a
    // handler are neither held again nor mixed with those being delivered.
    holding_ = false;
    const QByteArray bytes = std::exchange(held_, {});
    if (bytes.isEmpty()) {
        return;
    }
    if (way_ == WayRelay) {
        DeliverVxrData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size())));
    } else {
        DeliverBytes(bytes);
    }
}

void Cfg_Daten_Fkt::DeliverBytes(const QByteArray& bytes) {
    const std::weak_ptr<bool> alive = alive_;
    // Collects the bytes the frame layer does not take and hands them over in one piece at the
    // end. With text A, a frame, then text B in one delivery, the frame is handled first and the
    // owner then gets AB.
    QByteArray text;
    for (const char c : bytes) {
        if (!ReceiveByte(static_cast<std::uint8_t>(c))) {
            text.append(c);
        }
        // A handler may have ended the job and the owner deleted the session.
        if (alive.expired()) {
            return;
        }
    }
    if (!text.isEmpty()) {
        owner_.HandleDeviceText(text);
    }
}

// ---------------------------------------------------------------------------------------------
// Sending

void Cfg_Daten_Fkt::SendCommand(std::uint8_t group, std::uint8_t command, std::size_t length, int) {
    // After a logout was sent, nothing new starts once its ACK has set outstanding_ to 0.
    if (closing_ && outstanding_ == 0) {
        LogLine("Im Abbau, kein senden");
        return;
    }
    // The length must not exceed PayloadBufferSize, as taking the first bytes of the span is
    // unchecked. A result of 0 means no frame was built, and timers, lastFrame_ and repetitions_
    // keep their values.
    const std::size_t coded = CfgFrameLayer::BuildFrame(group, command, std::span(payload_).first(length), sendBuffer_);
    if (coded == 0) {
        return;
    }
    // CfgData now supervises the ACK. Ctrl, which supervises the answer, stays off until
    // HandleAckNak enables it.
    timers_.CfgData.Enable();
    timers_.Ctrl.Disable();
    const std::span<const std::uint8_t> frame(sendBuffer_.data(), coded);
    if (way_ == WayRelay) {
        SendVxrData(frame); // repetitions count, but frames on the relay are not resent
    } else {
        WritePort(frame);
    }
    // The finished frame is copied because sendBuffer_ is overwritten by the next command, while a
    // resend must repeat these exact bytes.
    lastFrame_ = QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(coded));
    const bool identify = group == G::BCTRL_REQUSER.group && command == G::BCTRL_REQUSER.command;
    // Only a new command refills the count. Resends go through WritePort and bypass this line, so
    // the budget runs down.
    repetitions_ = identify && way_ == WayModemServer ? ModemIdentifyRepetitions : FrameRepetitions;
}

void Cfg_Daten_Fkt::WritePort(std::span<const std::uint8_t> bytes) {
    WriteTraced(bytes, CfgFrameLayer::SecretPart(bytes));
}

void Cfg_Daten_Fkt::WriteTraced(std::span<const std::uint8_t> bytes, std::optional<CfgFrameLayer::Range> secret) {
    const int level = host_.TraceLevel();
    // Levels 2, 7 and 9 trace the whole write; at other levels the host's count limits the traced
    // bytes.
    const std::size_t limit = level == 2 || level == 7 || level == 9 ? bytes.size()
                                                                      : static_cast<std::size_t>(host_.TraceSendCount());
    for (const std::string& line : CfgFrameLayer::FormatSentHex(bytes, limit, secret)) {
        host_.Trace().LogLine(line);
    }
    // On the relay only a device frame or raw byte waits for the device's acknowledgement.
    const bool deviceWrite = way_ == WayRelay
                                 ? !ackByteWrite_ && host_.VxrMessageKind() == VxrProtocol::KindData
                                 : !bytes.empty() && bytes[0] != FrameCodes::ACK;
    // Only a free link moves to 1. A resend while a command is stored must leave the 2 standing,
    // or the stored command would be lost.
    if (outstanding_ == 0 && deviceWrite) {
        outstanding_ = 1;
    }
    // The mark holds for one write only; left set, it would keep the next device frame on the
    // relay from counting as outstanding.
    ackByteWrite_ = false;
    if (!transport_) {
        LogLine("No way define");
        return;
    }
    transport_->SendData(bytes.data(), bytes.size());
}

void Cfg_Daten_Fkt::SendRawByte(std::uint8_t byte, RawByteTrace trace) {
    const bool hidden = trace == RawByteTrace::Hidden;
    if (way_ == WayRelay) {
        SendVxrData(std::span(&byte, 1), hidden);
    } else if (hidden) {
        // The range covers the single byte, so the trace blanks it completely.
        WriteTraced(std::span(&byte, 1), CfgFrameLayer::Range{0, 1});
    } else {
        WritePort(std::span(&byte, 1));
    }
}

void Cfg_Daten_Fkt::RestartControlTimer() {
    timers_.Ctrl.Restart();
}

void Cfg_Daten_Fkt::WriteControlByte(std::uint8_t byte) {
    if (way_ == WayRelay) {
        // Tells WriteTraced that this relay write is an acknowledgement, which the device does not
        // acknowledge in turn.
        ackByteWrite_ = true;
        SendVxrData(std::span(&byte, 1));
    } else if (transport_) {
        // Goes directly to the transport, so it is not traced and does not change outstanding_.
        transport_->SendData(&byte, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Acknowledgement, repetition and supervision

void Cfg_Daten_Fkt::HandleAckNak(std::uint8_t byte) {
    // Only a frame still under supervision stops the timer; a stray ACK or NAK with no repetitions
    // left lets it run.
    if (repetitions_ > 0) {
        timers_.CfgData.Disable();
    }
    if (byte == FrameCodes::NAK) {
        LogLine("<-- NAK");
        if (repetitions_ <= 0) {
            return;
        }
        // With 3 repetitions, the first NAK leaves 2 and resends, the second leaves 1 and resends,
        // and the third reaches 0 and ends the job.
        if (--repetitions_ == 0) {
            Post(WM_PORTHANGUP, 0);
            Show(Text("MsgNackError"));
            Post(WM_PORTEND, 0);
            return;
        }
        const std::span copy(reinterpret_cast<const std::uint8_t*>(lastFrame_.constData()),
                             static_cast<std::size_t>(lastFrame_.size()));
        // A NAK resends the frame on the relay as well, unlike a timeout in CfgDataTick.
        if (way_ == WayRelay) {
            SendVxrData(copy);
        } else {
            WritePort(copy);
        }
        return;
    }
    // The device has taken the frame; from here Ctrl watches for its answer.
    timers_.Ctrl.Enable();
    LogLine("<-- ACK ");
    repetitions_ = 0;
    // The stored command takes the place of the acknowledged request's continuation. outstanding_
    // goes from 2 to 0 here and back to 1 when the stored command is written; it must be 0 first,
    // as WriteTraced only counts up from there.
    if (outstanding_ == 2) {
        LogLine("Sende Gespeichertes Cmd");
        state_ = storedState_;
        outstanding_ = 0;
        SendPlain(storedGroup_, storedCommand_);
        return;
    }
    outstanding_ = 0;
    // A protocol ACK leads to the identification request or, for other jobs, to no further step
    // here.
    if (state_ == StateProtocol && IdentifiesAfterProtocol(jobKind_)) {
        SendIdentificationRequest();
    } else if (state_ == StateLogout) {
        // The ACK of the logout is the regular end of a session the user aborted.
        host_.AppendConnectionInfo(Text("MsgAbortUser"));
        LogLine("--> Abbruch nach ACK");
        Finish();
    } else if (state_ != StateProtocol) {
        ContinueAfterAck();
    }
}

TFormUSB* Cfg_Daten_Fkt::UsbTransport() const {
    // The cast holds because OpenTransport creates a TFormUSB for this way. The result is null
    // once ReleaseLink or the destructor has dropped the transport.
    return way_ == WayUsb ? static_cast<TFormUSB*>(transport_.get()) : nullptr;
}

Cfg_Daten_Fkt::CfgDataTickResult Cfg_Daten_Fkt::CfgDataTick() {
    LogLine("CfgDataTimer");
    if (repetitions_ > 0 && linkAlive_) {
        LogLine("Timer: Gerät antwortet nicht Cnt:" + QString::number(repetitions_));
        // On TCP and relay the tick also uses up a repetition though nothing is written, so these
        // ways reach GiveUp after the same number of ticks.
        --repetitions_;
        if (way_ == WayTcp || way_ == WayRelay) {
            LogLine("IP Verbindung das CMD wird nicht wiederholt");
            return CfgDataTickResult::NotResent;
        }
        WritePort(std::span(reinterpret_cast<const std::uint8_t*>(lastFrame_.constData()),
                            static_cast<std::size_t>(lastFrame_.size())));
        return CfgDataTickResult::Resent;
    }
    LogLine("Versuche abgelaufen: Gerät antwortet nicht");
    // From now on SendOrHold sends nothing at once, until a received byte or a new connection sets
    // the flag again.
    linkAlive_ = false;
    return CfgDataTickResult::GiveUp;
}

bool Cfg_Daten_Fkt::ResendLastFrame() {
    // Draws on the same count as CfgDataTick, so using both for one timeout would halve the tries.
    if (repetitions_ <= 0 || !linkAlive_) {
        return false;
    }
    LogLine("Timer: Gerät antwortet nicht Cnt:" + QString::number(repetitions_));
    --repetitions_;
    WritePort(std::span(reinterpret_cast<const std::uint8_t*>(lastFrame_.constData()),
                        static_cast<std::size_t>(lastFrame_.size())));
    return true;
}

bool Cfg_Daten_Fkt::TimersExempt() const {
    // Jobs 3 and 8 are exempt only while the link lives. Job 6 is exempt only at marker 1, so
    // SendKeepAlive, which sets 2, ends its exemption.
    return ((jobKind_ == 8 || jobKind_ == 3) && linkAlive_) || (jobKind_ == 6 && serviceMarker_ == 1);
}

// A second request while one is stored is dropped.
void Cfg_Daten_Fkt::SendKeepAlive() {
    // Set even when the request is only stored or dropped.
    serviceMarker_ = 2;
    SendOrHold(G::BKMD_REM_KEEPALIVE, StateKeepAlive, "BKMD_REM_KEEPALIVE");
}

void Cfg_Daten_Fkt::SendLogout() {
    // closing_ is set only when the logout went out at once. With a stored logout it must stay
    // false: HandleAckNak sets outstanding_ to 0 before sending it, and SendCommand would then
    // drop it as a command during closing.
    if (SendOrHold(G::BCTRL_LOGOUT, StateLogout, "BCTRL_LOGOUT (Abort)")) {
        closing_ = true;
    }
}

bool Cfg_Daten_Fkt::SendOrHold(const Geraetebefehle::Command& command, int state, const char* name) {
    if (linkAlive_ && outstanding_ == 0) {
        LogLine(QString("--> ") + name);
        state_ = state;
        SendPlain(command.group, command.command);
        return true;
    }
    // There is room for one command. At 2 the new one is dropped and the stored one kept; at 0
    // with a dead link nothing is sent or stored. Both return false, as storing does.
    if (outstanding_ == 1) {
        LogLine(QString("Store ") + name);
        storedGroup_ = command.group;
        storedCommand_ = command.command;
        storedState_ = state;
        outstanding_ = 2;
    }
    return false;
}

void Cfg_Daten_Fkt::Disconnect() {
    // The flag makes a repeated call harmless: it is cleared before the transport is touched, so
    // only the first call on a live link disconnects.
    if (!linkAlive_) {
        return;
    }
    linkAlive_ = false;
    if (urdoPort_) {
        LogLine("-->Urdo Verbindung trennen");
        urdoPort_->Disconnect();
    }
    if ((way_ == WayTcp || way_ == WayRelay) && transport_) {
        LogLine("-->TCP ServerSocket trennen");
        transport_->Disconnect();
    } else if (TFormUSB* usb = UsbTransport()) {
        // The library writes each report before it returns: nothing is left to wait for.
        LogLine("-->Device Trennen");
        usb->ReleaseDevice();
        LogLine("-->USB abgemeldet");
    }
}

void Cfg_Daten_Fkt::ReleaseLink() {
    timers_.CfgData.Disable();
    // Only the serial and USB ways give up their transport here; the others keep theirs until the
    // destructor.
    if (way_ == WaySerial || way_ == WayUsb) {
        Disconnect();
        transport_.reset();
    }
}

bool Cfg_Daten_Fkt::CheckPendingError() {
    // A local copy, so the text can still be shown after the hang-up message has been handled.
    const QString pending = host_.PendingError();
    if (pending.isEmpty()) {
        return false;
    }
    Post(WM_PORTHANGUP, 0);
    host_.AppendConnectionInfo(Text("MsgKonfBinError"));
    host_.ShowMessageBox(pending, true);
    Post(WM_PORTEND, 0);
    host_.ClearPendingError();
    return true;
}

void Cfg_Daten_Fkt::HandleBannerText(std::uint8_t byte, int blockSize) {
    // A full buffer ignores further bytes. As one call stores at most one byte, this check also
    // keeps the index below within the 256 entries.
    if (bannerPosition_ >= static_cast<int>(banner_.size())) {
        return;
    }
    ++bannerCount_;
    if (byte == '\r') {
        bannerOpen_ = true;
    }
    // Bytes before the first carriage return are counted but not stored. With a block size of 10
    // and the return as the fourth byte, the text examined at the tenth byte holds 7 bytes.
    if (bannerOpen_) {
        banner_[static_cast<std::size_t>(bannerPosition_++)] = byte;
    }
    if (bannerCount_ < blockSize) {
        return;
    }
    const QByteArray text(reinterpret_cast<const char*>(banner_.data()), bannerPosition_);
    const auto holds = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.contains(w); });
    };
    // A case-sensitive search for parts of words; when words of both groups occur, this group wins
    // and boot mode is entered.
    if (holds({"BKern", "Ap"})) {
        bannerCount_ = 0;
        LogLine("--> CMD_ENTER_BM");
        EnterBootMode();
    } else if (holds({"QX", "Komb", "QJW", "YFJ", "Zyf"})) {
        SendIdentificationRequest();
    } else {
        // Nothing recognised: the text is discarded and the probe sent for a new block.
        // bannerOpen_ stays set, so the next block is stored from its first byte.
        banner_.fill(0);
        bannerPosition_ = 0;
        bannerCount_ = 0;
        SendRawByte(BannerProbe);
    }
}

// ---------------------------------------------------------------------------------------------
// Ends of a job

void Cfg_Daten_Fkt::Show(const QString& text) {
    host_.AppendConnectionInfo(text);
}

void Cfg_Daten_Fkt::EndWith(const QString& text, int result) {
    // The hang-up comes before the box, which may wait for a click, so the line is not kept
    // meanwhile. WM_PORTEND comes last because the owner deletes the session after it.
    Post(WM_PORTHANGUP, 0);
    Show(text);
    if (!unattended_) {
        host_.ShowMessageBox(text, true);
    }
    Post(WM_PORTEND, result);
}

void Cfg_Daten_Fkt::Box(const QString& text) {
    // Unlike EndWith, this posts no message and the job goes on; attended, the text appears in the
    // box only.
    if (unattended_) {
        Show(text);
    } else {
        host_.ShowMessageBox(text, true);
    }
}

void Cfg_Daten_Fkt::Finish(int result) {
    // The same two messages as EndWith in the same order, for ends that show no text of their own.
    Post(WM_PORTHANGUP, 0);
    Post(WM_PORTEND, result);
}
