/*
 * Reaches a device through a dial-up server that is steered by AT command lines and answers with
 * keyword reports. The command connection opens first and asks for the server's status; the
 * version in the reply picks the path. Older servers get a terminal connection that carries both
 * commands and device bytes; newer ones are told to connect back to a listener here, and device
 * bytes then travel apart from the commands. linkState_ names the socket that outgoing bytes take,
 * and WdhlCnt counts the tries left for the repetition timers. Results reach the owner as
 * synchronous session messages.
 */
#include "link/UrdoPort.h"

#include "common/LanguageTexts.h"
#include "common/TraceLog.h"
#include "common/ini/IniFile.h"
#include "link/ManualSessionClock.h"
#include "link/QtSessionClock.h"
#include "link/SessionHost.h"
#include "link/SessionMessages.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <array>

using namespace SessionMessages;

namespace {

constexpr int EndedByServer = 99;

// The constructor loads exactly these keys. Text answers LanguageTexts::Missing for any other,
// even if the language file has it, so a new text needs an entry here.
constexpr const char* TextKeys[] = {
    "MsgUrdoConnect", "MsgUrdoDisconnect", "MsgIsdnConnect", "MsgNoUrdoConnect", "MsgUrdoIpConnet",
    "MsgUrdoTryCnt", "MsgNoCallBack", "MsgUrdoConnect1", "MsgCapi33", "MsgCapi10", "MsgCapi40", "MsgCapi30",
    "MsgCapi34",
};

// The CAPI causes of a failed call and their texts, in the order they are shown.
struct Cause {
    const char* Code;
    const char* Key;
};
constexpr Cause Causes[] = {
    {"33", "MsgCapi33"}, {"10", "MsgCapi10"}, {"40", "MsgCapi40"}, {"30", "MsgCapi30"}, {"34", "MsgCapi34"},
};

// Longest part of a token that is kept, in bytes.
constexpr qsizetype TokenLimit = 31;

// The four tokens of a "CALL_TERM" text: the keyword, then three fields each opened by an
// apostrophe; a token ends at a blank, so the fields keep their closing apostrophe.
std::array<QByteArray, 4> CallTermTokens(const QByteArray& text) {
    // "CALL_TERM 'dev1' 'x' '4000'" gives CALL_TERM, dev1', x' and 4000'. Without the keyword all
    // four stay empty, and from the first field lacking its apostrophe the rest stay empty.
    std::array<QByteArray, 4> tokens;
    qsizetype at = text.indexOf("CALL_TERM");
    for (std::size_t index = 0; index < tokens.size() && at >= 0; ++index) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
        if (index > 0) {
            if (at >= text.size() || text[at] != '\'') {
                break;
            }
            ++at;
        }
        const qsizetype start = at;
        while (at < text.size() && !QByteArrayView(" \t\r\n").contains(text[at])) {
            ++at;
        }
        // A longer token is still read to its end and only the stored copy is cut, so the next
        // field is found in the right place.
        tokens[index] = text.mid(start, std::min(at - start, TokenLimit));
    }
    return tokens;
}

// A decimal number up to its first non-digit; 0 when there is none.
int LeadingNumber(const QByteArray& text) {
    int value = 0;
    for (const char c : text) {
        // The limit stops long digit runs before the int can overflow: the largest possible result
        // is 1000009. "4000'" gives 4000, since the apostrophe ends the number.
        if (c < '0' || c > '9' || value > 100000) {
            break;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The first quoted field of a report line.
QByteArray FirstField(const QByteArray& line) {
    const qsizetype open = line.indexOf('\'');
    // Both apostrophes are required: "CALL_END 'dev1'" gives dev1, while a field left open gives
    // an empty result.
    const qsizetype close = open < 0 ? -1 : line.indexOf('\'', open + 1);
    return close < 0 ? QByteArray() : line.mid(open + 1, close - open - 1);
}

bool IsLoopbackHost(const QString& host) {
    const QHostAddress address(host);
    // An empty host counts as loopback because the constructor replaces it with 127.0.0.1. Names
    // other than localhost are not looked up, so only a literal address is recognised beyond that.
    return host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0 ||
           (!address.isNull() && address.isLoopback());
}

} // namespace

// MakeTimer runs in the initialiser list and stores into ownTimers_ when no clock is given, so the
// class must declare ownTimers_ ahead of the three timer references.
TFormUrdoPort::TFormUrdoPort(SessionOwner& owner, SessionHost& host, SessionTimer& dataTimer,
                             ManualSessionClock* clock, quint16 terminalPort, const QString& dialString,
                             QObject* parent)
    : QObject(parent),
      TimerWdhl(MakeTimer(WdhlMs, &TFormUrdoPort::TimerWdhlTimer, clock)),
      TimerCallBack(MakeTimer(CallBackMs, &TFormUrdoPort::TimerCallBackTimer, clock)),
      TimerRetryServer(MakeTimer(RetryServerMs, &TFormUrdoPort::TimerRetryServerTimer, clock)), owner_(owner),
      host_(host), dataTimer_(dataTimer), dialString_(dialString) {
    setObjectName("FormUrdoPort");
    const LanguageTexts texts(host.LanguageFile().toStdString());
    for (const char* key : TextKeys) {
        texts_.emplace_back(key, QString::fromStdString(texts.Text("CfgDatenFkt", key)));
    }
    const IniFile settings(host.SettingsFile().toStdString());
    const QString urdoHost = QString::fromStdString(settings.ReadString("Urdo", "UrdoHost", "")).trimmed();
    listenOnLoopback_ = IsLoopbackHost(urdoHost);
    serverHost_ = urdoHost.isEmpty() ? QString("127.0.0.1") : urdoHost;

    // NewSocket connects nothing. Both data sockets start with the same terminal port until a
    // CALL_TERM report names another one.
    ClSocketUrdoTerm = NewSocket("ClSocketUrdoTerm", terminalPort);
    ClSocketUrdoVerb1 = NewSocket("ClSocketUrdoVerb1", terminalPort);
    ClSocketUrdoCmd = NewSocket("ClSocketUrdoCmd", DefaultPorts.Command);
    callBackPort_ = DefaultPorts.CallBack;
    connect(ClSocketUrdoCmd, &QAbstractSocket::connected, this, &TFormUrdoPort::ClSocketUrdoCmdConnect);
    connect(ClSocketUrdoCmd, &QIODevice::readyRead, this, &TFormUrdoPort::ClSocketUrdoCmdRead);
    connect(ClSocketUrdoCmd, &QAbstractSocket::disconnected, this, &TFormUrdoPort::ClSocketUrdoCmdDisconnect);
    connect(ClSocketUrdoCmd, &QAbstractSocket::errorOccurred, this, &TFormUrdoPort::ClSocketUrdoCmdError);
    connect(ClSocketUrdoTerm, &QAbstractSocket::connected, this, &TFormUrdoPort::ClSocketUrdoTermConnect);
    connect(ClSocketUrdoTerm, &QIODevice::readyRead, this, &TFormUrdoPort::ClSocketUrdoTermRead);
    connect(ClSocketUrdoTerm, &QAbstractSocket::disconnected, this, &TFormUrdoPort::ClSocketUrdoTermDisconnect);
    connect(ClSocketUrdoTerm, &QAbstractSocket::errorOccurred, this, &TFormUrdoPort::ClSocketUrdoTermError);
    connect(ClSocketUrdoVerb1, &QAbstractSocket::connected, this, &TFormUrdoPort::ClSocketUrdoVerb1Connect);
    connect(ClSocketUrdoVerb1, &QIODevice::readyRead, this, &TFormUrdoPort::ClSocketUrdoVerb1Read);
    connect(ClSocketUrdoVerb1, &QAbstractSocket::disconnected, this, &TFormUrdoPort::ClSocketUrdoVerb1Disconnect);
    // Made here but not yet listening; OpenListener starts it once the command connection is up.
    UrdoServerSocket = new QTcpServer(this);
    UrdoServerSocket->setObjectName("UrdoServerSocket");
    connect(UrdoServerSocket, &QTcpServer::newConnection, this, &TFormUrdoPort::UrdoServerSocketAccept);

    LogLine("UrdoSocket geladen: " + QString::number(terminalPort));
    // Only the command connection is opened here, after its handlers are attached. The others
    // follow from the server's replies.
    Open(ClSocketUrdoCmd);
    host_.SetProgressPosition(0);
    if (!host_.ServiceCentreMode()) {
        if (!host_.MeasurementDialogOpen()) {
            host_.ShowDataPanel();
        }
        host_.HideAnnouncementPanel();
    }
    Pane(Text("MsgUrdoIpConnet"));
}

TFormUrdoPort::~TFormUrdoPort() {
    PaneDisconnectOnce();
    for (SessionTimer* timer : {&TimerWdhl, &TimerCallBack, &TimerRetryServer}) {
        // A timer from a manual clock holds a callback bound to this object, so it must be stopped
        // before the object goes.
        timer->Disable();
    }
    for (QTcpSocket* socket : {ClSocketUrdoTerm, ClSocketUrdoVerb1, ClSocketUrdoCmd, callBack_.data()}) {
        if (socket != nullptr) {
            // Detached first, so that closing does not run the disconnect handlers and post to the
            // owner during destruction. flush then tries to hand over a hang-up line that is still
            // buffered.
            socket->disconnect(this);
            socket->flush();
            socket->close();
        }
    }
    UrdoServerSocket->close();
}

// Gives a stopped timer from one of two sources: the manual clock when the caller passes one,
// otherwise a QTimer owned by this object. The rest of the class sees a SessionTimer either way.
SessionTimer& TFormUrdoPort::MakeTimer(int interval, void (TFormUrdoPort::*handler)(), ManualSessionClock* clock) {
    if (clock) {
        ManualSessionClock::Timer& timer = clock->AddTimer(interval);
        timer.OnTimeout = [this, handler] { (this->*handler)(); };
        return timer;
    }
    auto* timer = new QTimer(this);
    timer->setInterval(interval);
    connect(timer, &QTimer::timeout, this, handler);
    // The wrapper is held by pointer, so the reference returned stays valid when ownTimers_ grows.
    ownTimers_.push_back(std::make_unique<QtSessionTimer>(*timer));
    return *ownTimers_.back();
}

QTcpSocket* TFormUrdoPort::NewSocket(const char* name, quint16 port) {
    auto* socket = new QTcpSocket(this);
    socket->setObjectName(name);
    // The port travels with the socket, so Open needs no further argument and a changed port also
    // holds for later retries.
    socket->setProperty("port", port);
    return socket;
}

void TFormUrdoPort::Open(QTcpSocket* socket) {
    // A socket must be unconnected before connectToHost, so an open line or a running attempt is
    // dropped first.
    socket->abort();
    socket->connectToHost(serverHost_, static_cast<quint16>(socket->property("port").toUInt()));
}

QString TFormUrdoPort::Text(const char* key) const {
    for (const auto& [name, text] : texts_) {
        if (name == key) {
            return text;
        }
    }
    return LanguageTexts::Missing;
}

// ---------------------------------------------------------------------------------------------
// Sending

void TFormUrdoPort::SendToUrdo(const std::uint8_t* data, std::size_t count) {
    if (data == nullptr || count == 0) {
        return;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    // The link state picks the socket, and WriteTo drops the bytes if that socket is not
    // connected. In any other state nothing is sent.
    switch (linkState_) {
    case LinkTerminal:
        WriteTo(ClSocketUrdoTerm, bytes);
        break;
    case LinkServiceCentre:
        WriteTo(ClSocketUrdoVerb1, bytes);
        break;
    case LinkCallBack:
        // With a call-back the device bytes have their own connection, so the hang-up has to go to
        // the command connection instead. The flag diverts a single send and is then cleared.
        if (hangupPending_) {
            hangupPending_ = false;
            WriteTo(ClSocketUrdoCmd, bytes);
        } else if (callBackConnected_) {
            WriteTo(callBack_, bytes);
        }
        break;
    default:
        break;
    }
}

void TFormUrdoPort::Disconnect() {
    if (TimerWdhl.Enabled()) {
        // Stops further attempts: the next tick counts down to -1 and, without a connection, gives
        // up instead of opening the socket again.
        WdhlCnt = 0;
    }
    hangupPending_ = true;
    // In the usual modem command set "+++" leaves data mode, which is needed where commands share
    // the line with device bytes. A connected call-back leaves the command line free, so plain ATH
    // is enough.
    const QByteArray hangUp = callBackConnected_ ? "ATH\n" : "+++ATH\n";
    SendToUrdo(reinterpret_cast<const std::uint8_t*>(hangUp.constData()), static_cast<std::size_t>(hangUp.size()));
}

void TFormUrdoPort::WriteTo(QTcpSocket* socket, const QByteArray& bytes) {
    if (socket != nullptr && socket->state() == QAbstractSocket::ConnectedState) {
        socket->write(bytes);
    }
}

// Every command line is kept, so that a repetition sends it unchanged.
void TFormUrdoPort::SendCommand(QTcpSocket* socket, const QByteArray& line) {
    // Stored before the write, so a line that found no connection can still be sent by Repeat.
    commandBuffer_ = line;
    WriteTo(socket, commandBuffer_);
}

void TFormUrdoPort::Repeat(QTcpSocket* socket) {
    // The timer handler has already counted down, so the number shown is the tries left.
    Pane(Text("MsgUrdoTryCnt") + QString::number(WdhlCnt) + " ");
    LogLine(Text("MsgUrdoTryCnt") + QString::number(WdhlCnt));
    WriteTo(socket, commandBuffer_);
}

// ---------------------------------------------------------------------------------------------
// Command connection

void TFormUrdoPort::ClSocketUrdoCmdConnect() {
    connected_ = true;
    // Kept for the listener, which accepts a call-back only from this address.
    serverAddress_ = ClSocketUrdoCmd->peerAddress();
    TimerRetryServer.Disable();
    LogLine("Urdo CMD ServerSocket Connect");
    // The reply carries the version, and StatusReply chooses the way to dial from it.
    SendCommand(ClSocketUrdoCmd, "AT&S\n");
}

void TFormUrdoPort::ClSocketUrdoCmdRead() {
    QByteArray bytes = ClSocketUrdoCmd->readAll();
    bytes.removeIf([](char c) { return c == '\0'; });
    LogText("URDOVERB (4712):", bytes, true);
    // A report may be split over several reads: "CALL_ST" waits here until "ART\n" completes it.
    // The part after the last line end stays for the next read.
    commandLines_ += bytes;
    for (qsizetype end = commandLines_.indexOf('\n'); end >= 0; end = commandLines_.indexOf('\n')) {
        QByteArray line = commandLines_.left(end);
        // The line is taken out before it is handled, so the loop moves on whatever the handler
        // does with the connection.
        commandLines_.remove(0, end + 1);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        CommandLine(line);
    }
}

// Keywords count only at the start of a line: the reports of other calls ("TRANSP_CONNECT",
// "BLOCK_ERROR") reach every client and must not read as our own.
void TFormUrdoPort::CommandLine(const QByteArray& line) {
    if (line.startsWith("OK")) {
        LogLine("<--UrdoCmd(4712): STR_OK");
    }
    if (line.startsWith("ERROR")) {
        LogLine("<--UrdoCmd(4712): STR_ERROR");
        // ERROR alone does not end the job. With tries left, the timer's next tick sends the last
        // command again.
        if (WdhlCnt > 0) {
            TimerRetryServer.Enable();
        }
    }
    if (line.startsWith("DISCONNECT ") || line.startsWith("CALL_END")) {
        // The end of another device's call is ignored here, whereas DISCONNECT carries no name
        // check and ends the call directly.
        if (line.startsWith("DISCONNECT ") || CallEndIsOurs(line)) {
            CallEnded("<--UrdoCmd(4712): STR_DISCONNECT", TimerRetryServer);
        }
    } else if (line.startsWith("CONNECT_FAIL")) {
        LogLine("<--UrdoCmd(4712): STR_CONNECT_FAIL");
        const qsizetype apostrophe = line.indexOf('\'');
        // Takes the two characters after the apostrophe: "CONNECT_FAIL '33'" gives 33, which shows
        // the text MsgCapi33.
        ConnectFail(apostrophe < 0 ? QByteArray() : line.mid(apostrophe + 1, 2), TimerRetryServer);
    } else if (line.startsWith("CONNECT ") && !connectReported_) {
        ConnectReply("<--UrdoCmd(4712): STR_CONNECT", TimerRetryServer);
    } else if (line.startsWith("CALL_TERM")) {
        CallTerm(line, false);
    } else if (line.startsWith("CALL_START")) {
        // The server has taken the call up, so the command must not be repeated.
        TimerRetryServer.Disable();
        LogLine("<--UrdoCmd(4712): STR_CALL_START");
    } else if ((line.startsWith("m=") || line.startsWith("v=")) && line.contains("v=")) {
        StatusReply(line);
    }
}

// The version is the digit after "v=" and the two after the next character: 3.26 gives 326.
void TFormUrdoPort::StatusReply(const QByteArray& line) {
    const qsizetype at = line.indexOf("v=") + 2;
    const QByteArray version = line.mid(at, 1) + line.mid(at + 2, 2);
    TimerRetryServer.Disable();
    LogLine("<--Urdo Version(4712): " + QString::fromLatin1(version));
    bool number = false;
    const int value = version.toInt(&number, 10);
    // A version that is not a number, such as 32x from "v=3.2x", counts as 0 and so as the lowest
    // version.
    if ((number ? value : 0) <= LegacyVersion) {
        Open(ClSocketUrdoTerm);
        // Detached before closing, because this close is intended: the disconnect handler would
        // otherwise report a hang-up while the terminal connection is being set up.
        ClSocketUrdoCmd->disconnect(this);
        ClSocketUrdoCmd->close();
        return;
    }
    callBackConnected_ = false;
    // The listener has to be opened before the dial command goes out, as that command gives the
    // server the port to connect back to.
    OpenListener();
    Pane(dialString_ + "\n");
    linkState_ = LinkCallBack;
    // Dial string 123 and call-back port 4000 give "ATDT&R123&tt4000".
    SendCommand(ClSocketUrdoCmd,
                "ATDT&R" + dialString_.toLatin1() + "&tt" + QByteArray::number(callBackPort_) + "\n");
}

void TFormUrdoPort::ClSocketUrdoCmdDisconnect() {
    LogLine("Urdo CMD Socket Disconnect");
    // While a call-back is announced the loss of this line does not end the session's job, so no
    // hang-up is posted.
    if (!host_.CallBackAnnounced()) {
        Post(WM_PORTHANGUP, 0);
    }
    // A connection that never came up has nothing to report as ended.
    if (connected_) {
        PaneDisconnectOnce();
    }
    connected_ = false;
    connectReported_ = false;
}

void TFormUrdoPort::ClSocketUrdoCmdError(QAbstractSocket::SocketError error) {
    // The disconnected signal covers this case, and no retry is wanted for it.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        return;
    }
    LogLine("Urdo CMD Socket");
    SocketError(ClSocketUrdoCmd, TimerRetryServer);
}

void TFormUrdoPort::SocketError(QTcpSocket* socket, SessionTimer& timer) {
    LogLine("Ip Socket Error  WdhlCnt:" + QString::number(WdhlCnt));
    PaneDisconnectOnce();
    socket->abort();
    // The retry is left to the timer: its tick counts down and opens the socket again, or gives up
    // when no try is left.
    timer.Enable();
    connectReported_ = false;
}

// ---------------------------------------------------------------------------------------------
// Replies shared by both connections

void TFormUrdoPort::CallEnded(const char* trace, SessionTimer& timer) {
    timer.Disable();
    LogLine(trace);
    PaneDisconnectOnce();
    // Outside service-centre mode the first call is expected to end once the device has announced
    // its call-back, so the job goes on. Otherwise the end of the call ends the job.
    if (host_.ServiceCentreMode() || !host_.CallBackAnnounced()) {
        HangUpAndEnd(EndedByServer);
    }
}

// A call end names its device: only the end of the call we attached to ends the job.
bool TFormUrdoPort::CallEndIsOurs(const QByteArray& text) const {
    const qsizetype at = text.indexOf("CALL_END");
    // Before a CALL_TERM has named a device no call counts as ours. After 'dev1' was attached,
    // "CALL_END 'dev2'" is ignored. The search starts at the keyword, as a terminal block may hold
    // quoted text before it.
    return !attachedDevice_.isEmpty() && FirstField(text.mid(at)) == attachedDevice_;
}

void TFormUrdoPort::ConnectFail(const QByteArray& causes, SessionTimer& timer) {
    // No early exit: if the text holds several codes, each gets its message. A code not in the
    // table shows none.
    for (const Cause& cause : Causes) {
        if (causes.contains(cause.Code)) {
            Pane(Text(cause.Key));
        }
    }
    timer.Enable();
    // Without tries left the timer just started is stopped again and the job ends; otherwise the
    // failed command is repeated at the next tick.
    if (WdhlCnt < 1) {
        timer.Disable();
        HangUpAndEnd(EndedByServer);
    }
}

void TFormUrdoPort::ConnectReply(const char* trace, SessionTimer& timer) {
    connectReported_ = true;
    timer.Disable();
    // With no tries left, an ERROR that arrives during the call cannot start a repetition of the
    // dial command.
    WdhlCnt = 0;
    // Allows the disconnect text once more, for the end of this new connection.
    disconnectReported_ = false;
    LogLine(trace);
    Pane(Text("MsgIsdnConnect"));
    Post(WM_PORTCONNECT, 1);
}

void TFormUrdoPort::CallTerm(const QByteArray& text, bool terminal) {
    const std::array<QByteArray, 4> tokens = CallTermTokens(text);
    // The token still has its closing apostrophe (dev1'). It is removed here because FirstField
    // returns the bare name that CallEndIsOurs compares.
    attachedDevice_ = tokens[1].endsWith('\'') ? tokens[1].chopped(1) : tokens[1];
    if (!terminal) {
        TimerRetryServer.Disable();
        LogLine("<--UrdoCmd(4712): STR_CALL_TERM");
        UrdoServerSocket->close();
        // The call-back of the new call replaces the old one.
        if (callBack_) {
            // Detached first, so that the end of the old connection does not run our disconnect
            // handler in the middle of the switch.
            callBack_->disconnect(this);
            callBack_->abort();
            callBack_->deleteLater();
            // UrdoServerSocketAccept turns connections away while this is set, so it must be empty
            // before the new call-back arrives.
            callBack_ = nullptr;
        }
        TimerCallBack.Disable();
        OpenListener();
        linkState_ = LinkCallBack;
        // tokens[1] is sent with its closing apostrophe: dev1' and port 4000 give
        // "ATCdev1'&tt4000".
        SendCommand(ClSocketUrdoCmd, "ATC" + tokens[1] + "&tt" + QByteArray::number(callBackPort_) + "\n");
        return;
    }
    TimerWdhl.Disable();
    LogLine("<--UrdoCmd STR_CALL_TERM");
    // The third field names the port on which the new call can be reached: 4000' gives 4000.
    const int port = LeadingNumber(tokens[3]);
    QTcpSocket* socket = host_.ServiceCentreMode() ? ClSocketUrdoVerb1 : ClSocketUrdoTerm;
    socket->abort();
    // Stored on the socket, so Open below and any later retry use the new port.
    socket->setProperty("port", port);
    if (host_.ServiceCentreMode()) {
        LogLine("<--in STR_CALL_TERM verbinden mit Port" + QString::number(port));
        Pane(Text("MsgUrdoIpConnet"));
    } else {
        connected_ = false;
    }
    // When this connects with a call-back announced, the connect handler posts WM_PORTCALLBACK
    // instead of the usual connect steps.
    Open(socket);
}

void TFormUrdoPort::HangUpAndEnd(int result) {
    // The hang-up goes first, so the owner learns that the line is gone before it gets the result.
    Post(WM_PORTHANGUP, 0);
    Post(WM_PORTEND, result);
}

// ---------------------------------------------------------------------------------------------
// Terminal connection (legacy mode): device bytes and replies share it, so keywords are looked
// for anywhere in a block.

void TFormUrdoPort::ClSocketUrdoTermConnect() {
    connected_ = true;
    linkState_ = LinkTerminal;
    // Sets the tries afresh at each connect: 2 for a service centre whose device is not of the GOF
    // type, 5 otherwise.
    WdhlCnt = host_.ServiceCentreMode() && !host_.GofDeviceType() ? 2 : 5;
    TimerWdhl.Disable();
    // This connection leads to a device that has already called back, so nothing is dialled.
    if (host_.CallBackAnnounced()) {
        LogLine("Callback:Connect nach Portänderung, Überwachungstimer angehalten");
        TimerCallBack.Disable();
        Post(WM_PORTCALLBACK, 0);
        return;
    }
    Pane(Text("MsgUrdoConnect"));
    Pane(Text("MsgUrdoConnect1"));
    LogLine("Urdo Anwahl Nr:" + dialString_);
    Pane(dialString_ + "\n");
    SendCommand(ClSocketUrdoTerm, "ATDT" + dialString_.toLatin1() + "\n");
}

void TFormUrdoPort::ClSocketUrdoTermRead() {
    const QByteArray text = ClSocketUrdoTerm->readAll();
    if (text.isEmpty()) {
        return;
    }
    TerminalText(text);
}

void TFormUrdoPort::TerminalText(const QByteArray& text) {
    LogText("URDOVERB:", text, true);
    if (text.contains("OK")) {
        LogLine("<--UrdoCmd: STR_OK");
    }
    // This check and the one for OK stand outside the chain below: a block containing these
    // letters may be device data and still has to reach the session.
    if (text.contains("ERROR")) {
        LogLine("<--UrdoCmd: STR_ERROR");
        if (WdhlCnt > 0) {
            TimerWdhl.Enable();
        }
    }
    // Must be tested before CONNECT, because "DISCONNECT " contains "CONNECT " and would be taken
    // for a new connection.
    if (text.contains("DISCONNECT ") || text.contains("CALL_END")) {
        if (text.contains("DISCONNECT ") || CallEndIsOurs(text)) {
            CallEnded("<--UrdoCmd: STR_DISCONNECT", TimerWdhl);
        }
    } else if (text.contains("CONNECT_FAIL")) {
        LogLine("<--UrdoCmd: STR_CONNECT_FAIL");
        // The block without its last two bytes. ConnectFail searches all of it for the codes,
        // unlike on the command connection, where two characters are cut out.
        const QByteArray causes = text.chopped(std::min<qsizetype>(2, text.size()));
        Pane(QString::fromLatin1(causes));
        ConnectFail(causes, TimerWdhl);
    } else if (text.contains("CONNECT ") && !connectReported_) {
        ConnectReply("<--UrdoCmd STR_CONNECT", TimerWdhl);
    } else if (text.contains("CALL_TERM")) {
        CallTerm(text, true);
    } else if (text.contains("CALL_START")) {
        TimerWdhl.Disable();
        LogLine("<--UrdoCmd STR_CALL_START");
    } else {
        // What matches no branch of the chain is device data and is passed on unchanged.
        Post(WM_PORTDATA, static_cast<int>(text.size()), text);
    }
}

void TFormUrdoPort::ClSocketUrdoTermDisconnect() {
    LogLine("Urdo Term Disconnect");
    if (!host_.CallBackAnnounced()) {
        Post(WM_PORTHANGUP, 0);
    }
    if (connected_) {
        PaneDisconnectOnce();
    }
    connected_ = false;
    connectReported_ = false;
}

void TFormUrdoPort::ClSocketUrdoTermError(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) {
        return;
    }
    SocketError(ClSocketUrdoTerm, TimerWdhl);
}

// ---------------------------------------------------------------------------------------------
// Service-centre connection

void TFormUrdoPort::ClSocketUrdoVerb1Connect() {
    // Set before any message is posted, so an owner that sends at once reaches this socket.
    linkState_ = LinkServiceCentre;
    if (host_.CallBackAnnounced()) {
        LogLine("Callback:Connect nach Portänderung, Überwachungstimer angehalten");
        TimerCallBack.Disable();
        Pane(Text("MsgIsdnConnect"));
        Post(WM_PORTCALLBACK, 1);
        return;
    }
    Pane(Text("MsgUrdoConnect"));
    Pane(Text("MsgUrdoConnect1"));
}

void TFormUrdoPort::ClSocketUrdoVerb1Read() {
    const QByteArray text = ClSocketUrdoVerb1->readAll();
    if (text.isEmpty()) {
        return;
    }
    LogText("URDOVERB1:", text, false);
    // Replies are not looked for here: each block goes to the session as it came.
    Post(WM_PORTDATA, static_cast<int>(text.size()), text);
}

void TFormUrdoPort::ClSocketUrdoVerb1Disconnect() {
    ClSocketUrdoVerb1->close();
    // Sends go to the terminal connection again. The owner gets no message from this handler.
    linkState_ = LinkTerminal;
}

// ---------------------------------------------------------------------------------------------
// Call-back listener: on loopback for a server on this host, else on the address the command
// connection goes out from; it takes one connection at a time, and only from the server.

void TFormUrdoPort::OpenListener() {
    // A QTcpServer that is already listening refuses to listen again. The local address used below
    // exists because both callers run from replies on the command connection.
    UrdoServerSocket->close();
    const QHostAddress address = listenOnLoopback_ ? QHostAddress(QHostAddress::LocalHost)
                                                   : ClSocketUrdoCmd->localAddress();
    if (!UrdoServerSocket->listen(address, callBackPort_)) {
        LogLine("UrdoServerSocket Client Error");
        return;
    }
    LogLine("UrdoServerSocket Listen");
    linkState_ = LinkCallBack;
}

void TFormUrdoPort::UrdoServerSocketAccept() {
    while (QTcpSocket* client = UrdoServerSocket->nextPendingConnection()) {
        const bool fromServer = client->peerAddress().isEqual(serverAddress_, QHostAddress::ConvertV4MappedToIPv4);
        if (callBack_ || !fromServer) {
            LogLine("UrdoServerSocket abgewiesen: " + client->peerAddress().toString());
            client->abort();
            client->deleteLater();
            // Goes on to the next waiting connection, so a rejected one does not keep the server's
            // own from being taken.
            continue;
        }
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        LogLine("UrdoServerSocket Get Socket");
        LogLine("UrdoServerSocket Accept");
        callBack_ = client;
        LogLine("UrdoServerSocket Client Connect");
        // From here on SendToUrdo can write to the call-back, and Disconnect uses the plain
        // hang-up command.
        callBackConnected_ = true;
        connect(client, &QIODevice::readyRead, this, [this, client] {
            // Passed on without a keyword search, as the server's reports arrive on the command
            // connection.
            const QByteArray bytes = client->readAll();
            if (!bytes.isEmpty()) {
                Post(WM_PORTDATA, static_cast<int>(bytes.size()), bytes);
            }
        });
        connect(client, &QAbstractSocket::disconnected, this, &TFormUrdoPort::UrdoServerSocketClientDisconnect);
        connect(client, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::RemoteHostClosedError) {
                LogLine("UrdoServerSocket Client Error");
            }
        });
        connect(client, &QAbstractSocket::disconnected, client, &QObject::deleteLater);
    }
}

void TFormUrdoPort::UrdoServerSocketClientDisconnect() {
    LogLine("UrdoServerSocket Client DisConnect");
    // Lets the next CONNECT report through. No hang-up is posted here; the reports on the command
    // connection end the job.
    connectReported_ = false;
}

// ---------------------------------------------------------------------------------------------
// Timers

void TFormUrdoPort::TimerWdhlTimer() {
    LogLine("Fkt: TimerWdhlTimer");
    --WdhlCnt;
    if (connected_) {
        // The repeated command needs its full waiting time, so the session's data timer starts
        // anew with it.
        dataTimer_.Restart();
        Repeat(ClSocketUrdoTerm);
    } else if (WdhlCnt < 1) {
        GiveUp();
        return;
    } else {
        Open(ClSocketUrdoTerm);
        LogLine("Ip Socket Aktiviert  WdhlCnt:" + QString::number(WdhlCnt));
        Pane(QString::number(WdhlCnt));
    }
    // One tick makes one attempt. A failed connection or an ERROR reply enables the timer again.
    TimerWdhl.Disable();
}

void TFormUrdoPort::TimerRetryServerTimer() {
    LogLine("Fkt: TimerWdhlTimer Server");
    --WdhlCnt;
    if (connected_) {
        dataTimer_.Restart();
        Repeat(ClSocketUrdoCmd);
        TimerRetryServer.Disable();
    } else if (WdhlCnt >= 1) {
        // Here the timer keeps running, so the attempts go on at each interval until a connection
        // or a reply stops it, or the tries are used up.
        Open(ClSocketUrdoCmd);
        LogLine("Ip Server Socket Aktiviert  WdhlCnt:" + QString::number(WdhlCnt));
        Pane(QString::number(WdhlCnt));
    } else {
        GiveUp();
    }
}

// No server connection after the retries.
void TFormUrdoPort::GiveUp() {
    Post(WM_PORTHANGUP, 0);
    // Both timers are stopped before WM_PORTEND, so no further attempt follows the end of the job.
    TimerWdhl.Disable();
    TimerRetryServer.Disable();
    Pane(Text("MsgNoUrdoConnect"));
    Post(WM_PORTEND, 0);
}

void TFormUrdoPort::TimerCallBackTimer() {
    LogLine("Timer abgelaufen kein Rückruf");
    Post(WM_PORTHANGUP, 0);
    TimerCallBack.Disable();
    Pane(Text("MsgNoCallBack"));
    // The failed wait leaves no connection behind, so a later CONNECT must be reported again.
    connectReported_ = false;
    Post(WM_PORTEND, 0);
}

// ---------------------------------------------------------------------------------------------

void TFormUrdoPort::Post(int code, int wParam, const QByteArray& data) {
    owner_.HandleSessionMessage({code, wParam, data});
}

void TFormUrdoPort::Pane(const QString& text) {
    host_.AppendConnectionInfo(text);
}

void TFormUrdoPort::PaneDisconnectOnce() {
    // ConnectReply clears the flag, so the text appears at most once between two reported
    // connections, though several handlers ask for it.
    if (!disconnectReported_) {
        disconnectReported_ = true;
        Pane(Text("MsgUrdoDisconnect"));
    }
}

void TFormUrdoPort::LogLine(const QString& text) {
    host_.Trace().LogLine(text.toStdString());
}

// The server's text at trace levels 3 and 9 (and 5 where asked), line by line.
void TFormUrdoPort::LogText(const char* prefix, const QByteArray& text, bool levelFive) {
    const int level = host_.TraceLevel();
    if (level != 3 && level != 9 && !(levelFive && level == 5)) {
        return;
    }
    for (const QByteArray& line : text.split('\n')) {
        if (!line.isEmpty()) {
            LogLine(prefix + QString::fromLatin1(line.trimmed()));
        }
    }
}
