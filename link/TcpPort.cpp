/*
 * Carries the session's bytes over TCP and turns socket events into session messages. The
 * constructor settles the role once from the host's mode: it either opens a listener or starts
 * connecting a client socket, and SendData later follows the same choice through listening_.
 * Received blocks go to the owner unchanged, while progress and errors go to the host's connection
 * pane and trace. Messages are delivered synchronously, so the owner can call back into the port
 * from inside a handler. What follows a lost line depends on the host: an announced call-back,
 * service-centre mode and the single reconnect decide whether WM_PORTEND is sent.
 */
#include "link/TcpPort.h"

#include "common/Ipv4Address.h"
#include "common/LanguageTexts.h"
#include "common/SharedLanguageTable.h"
#include "common/ini/IniCache.h"
#include "link/SessionHost.h"
#include "link/SessionMessages.h"
#include "common/TraceLog.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace SessionMessages;

namespace {

constexpr int HangupFromTransport = 99;

// The client errors a user can mend, with the key of their reason.
const std::pair<QAbstractSocket::SocketError, const char*> ClientErrorReasonKeys[] = {
    {QAbstractSocket::HostNotFoundError, "MsgTcpHostNotFound"},
    {QAbstractSocket::ConnectionRefusedError, "MsgTcpRefused"},
    {QAbstractSocket::SocketTimeoutError, "MsgTcpTimeout"},
    {QAbstractSocket::NetworkError, "MsgTcpNetwork"},
};

struct PortTexts {
    QString Connect, Disconnect, ServerSearch, ServerRecog, Error;
    std::map<int, QString> ClientErrorReasons;
};

// Depends on nothing but its argument, so one result serves every port that uses the same language
// file.
PortTexts ReadPortTexts(const LanguageTexts& texts) {
    const auto text = [&](const char* key) { return QString::fromStdString(texts.Text("CfgDatenFkt", key)); };
    PortTexts read{text("MsgTCPConnect"), text("MsgTCPDisconnect"), text("MsgServerSearch"), text("MsgServerRecog"),
                   text("MsgTcpError"), {}};
    for (const auto& [error, key] : ClientErrorReasonKeys) {
        read.ClientErrorReasons[error] = text(key);
    }
    return read;
}

// Text that is empty, not decimal or above 65535 gives the fallback: "4000" gives 4000, "70000"
// and "" give the fallback. "0" is accepted as 0.
quint16 PortNumber(const QString& text, quint16 fallback) {
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    return ok && value <= 0xFFFF ? static_cast<quint16>(value) : fallback;
}

} // namespace

TFormTCPPort::TFormTCPPort(SessionOwner& owner, SessionHost& host, const QString& address, QObject* parent)
    : QObject(parent), owner_(owner), host_(host) {
    setObjectName("FormTCPPort");
    const PortTexts texts = SharedLanguageTable(host.LanguageFile().toStdString(), ReadPortTexts);
    msgTcpConnect_ = texts.Connect;
    msgTcpDisconnect_ = texts.Disconnect;
    msgServerSearch_ = texts.ServerSearch;
    msgServerRecog_ = texts.ServerRecog;
    msgTcpError_ = texts.Error;
    clientErrorReasons_ = texts.ClientErrorReasons;
    const auto settings = IniCache::Get(host.SettingsFile().toStdString());
    // A missing or unusable entry ends up as 0, with which QTcpServer lets the system choose a
    // free port.
    listenPort_ = PortNumber(QString::fromStdString(settings->ReadString("System", "TCPPort", "0")), 0);
    if (host.ServiceCentreMode() && !host.GofDeviceType()) {
        // Grants one reconnect to a client in service-centre mode. ClSocketTCPTermError uses it up
        // and nothing grants it again.
        reconnectAllowed_ = 1;
    }
    if (host.ServiceCentreMode() && host.GofDeviceType()) {
        // In this role ClSocketTCPTerm stays null, which is why the destructor and Disconnect test
        // it first.
        Listen();
        return;
    }
    SplitAddress(address, hostName_, port_);
    numeric_ = LooksLikeIpAddress(address.toStdString());
    ClSocketTCPTerm = new QTcpSocket(this);
    ClSocketTCPTerm->setObjectName("ClSocketTCPTerm");
    // The handlers must be in place before Connect: connectToHost changes the state at once, and
    // the search text would be missed otherwise.
    connect(ClSocketTCPTerm, &QAbstractSocket::stateChanged, this, &TFormTCPPort::ClSocketTCPTermStateChanged);
    connect(ClSocketTCPTerm, &QAbstractSocket::connected, this, &TFormTCPPort::ClSocketTCPTermConnect);
    connect(ClSocketTCPTerm, &QAbstractSocket::disconnected, this, &TFormTCPPort::ClSocketTCPTermDisconnect);
    connect(ClSocketTCPTerm, &QIODevice::readyRead, this, &TFormTCPPort::ClSocketTCPTermRead);
    connect(ClSocketTCPTerm, &QAbstractSocket::errorOccurred, this, &TFormTCPPort::ClSocketTCPTermError);
    Connect();
}

TFormTCPPort::~TFormTCPPort() {
    if (ClSocketTCPTerm) {
        // Detached before the abort, because abort can emit disconnected and the handler would
        // report to the owner from a port being destroyed.
        ClSocketTCPTerm->disconnect(this);
        ClSocketTCPTerm->abort();
    }
    if (ServerSocket) {
        // Sockets returned by nextPendingConnection are children of the server, so this finds the
        // accepted clients, not just firstClient_.
        for (QTcpSocket* client : ServerSocket->findChildren<QTcpSocket*>()) {
            client->disconnect(this);
            client->abort();
        }
        ServerSocket->close();
    }
}

void TFormTCPPort::SplitAddress(const QString& address, QString& host, quint16& port) {
    const qsizetype colon = address.lastIndexOf(':');
    host = colon < 0 ? address : address.left(colon);
    port = PortNumber(colon < 0 ? QString() : address.mid(colon + 1), DefaultPort);
}

void TFormTCPPort::Connect() {
    ClSocketTCPTerm->connectToHost(hostName_, port_);
}

void TFormTCPPort::Listen() {
    // Disconnect calls this again, so the server is built once and its signal is connected once. A
    // second connect would run the accept handler twice for one signal.
    if (!ServerSocket) {
        ServerSocket = new QTcpServer(this);
        ServerSocket->setObjectName("ServerSocket");
        connect(ServerSocket, &QTcpServer::newConnection, this, &TFormTCPPort::ServerSocketAccept);
    }
    // Set before the outcome is known: even when listening fails, SendData looks at firstClient_
    // and not at the null client socket.
    listening_ = true;
    if (ServerSocket->listen(QHostAddress::Any, listenPort_)) {
        LogLine("<-- Server Listen");
    } else {
        LogError(static_cast<int>(ServerSocket->serverError()), ServerSocket->errorString());
    }
}

void TFormTCPPort::SendData(const std::uint8_t* data, std::size_t count) {
    if (data == nullptr || count == 0) {
        return;
    }
    // A listening port sends to its first client alone. Bytes for a line that is not connected are
    // dropped, not queued.
    QTcpSocket* target = listening_ ? firstClient_.data() : ClSocketTCPTerm;
    if (target != nullptr && target->state() == QAbstractSocket::ConnectedState) {
        target->write(reinterpret_cast<const char*>(data), static_cast<qint64>(count));
    }
}

void TFormTCPPort::Disconnect() {
    if (ServerSocket && ServerSocket->isListening()) {
        ServerSocket->close();
        Listen();
    }
    if (ClSocketTCPTerm && ClSocketTCPTerm->state() != QAbstractSocket::UnconnectedState) {
        // Unlike abort, this lets bytes already written go out before the line closes.
        ClSocketTCPTerm->disconnectFromHost();
    }
}

void TFormTCPPort::ClSocketTCPTermStateChanged(QAbstractSocket::SocketState state) {
    // Qt passes through HostLookupState for literal addresses too; numeric_ holds the search text
    // back where there is no name to look up.
    if (state == QAbstractSocket::HostLookupState && !numeric_) {
        Pane(msgServerSearch_);
    } else if (state == QAbstractSocket::ConnectingState) {
        Pane(msgServerRecog_);
    }
}

void TFormTCPPort::ClSocketTCPTermConnect() {
    // One frame in flight at a time: each goes out at once rather than waiting for the last ACK.
    ClSocketTCPTerm->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Pane(msgTcpConnect_);
    // Comes last, since the owner may start sending from inside this call.
    Post(WM_PORTCONNECT, 0);
}

void TFormTCPPort::ClSocketTCPTermRead() {
    // TCP keeps no message borders: one block may hold part of a frame or several frames, and
    // joining them is left to the receiver.
    const QByteArray bytes = ClSocketTCPTerm->readAll();
    if (!bytes.isEmpty()) {
        Post(WM_PORTDATA, static_cast<int>(bytes.size()), bytes);
    }
}

void TFormTCPPort::ClSocketTCPTermDisconnect() {
    // With a call-back announced the device is expected to drop the line, so the session is not
    // told of a hang-up.
    if (!host_.CallBackAnnounced()) {
        Post(WM_PORTHANGUP, HangupFromTransport);
        if (host_.ServiceCentreMode() && !host_.GofDeviceType() && !host_.ServiceCentreReadMode()) {
            Post(WM_PORTEND, HangupFromTransport);
        }
    }
    PaneDisconnectOnce();
}

void TFormTCPPort::ClSocketTCPTermError(QAbstractSocket::SocketError error) {
    // The peer closing the line is a disconnect, not an error.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        return;
    }
    const int code = static_cast<int>(error);
    // The hang-up is reported for each real error, before a reconnect is tried. WM_PORTEND waits
    // until no reconnect is left.
    Post(WM_PORTHANGUP, HangupFromTransport);
    const auto reason = clientErrorReasons_.find(code);
    // The copy keeps "%1" in the stored text, so a later error can fill it in again. Errors
    // without a text of their own show Qt's description.
    LogError(code, reason == clientErrorReasons_.end() ? ClSocketTCPTerm->errorString()
                                                       : QString(reason->second).replace("%1", hostName_));
    PaneDisconnectOnce();
    if (!host_.ServiceCentreMode() || host_.GofDeviceType()) {
        return;
    }
    if (reconnectAllowed_ == 1) {
        // Cleared before Connect, so an error raised by the new attempt already finds the
        // reconnect used and ends the job.
        reconnectAllowed_ = 0;
        ClSocketTCPTerm->abort();
        Connect();
    } else {
        Post(WM_PORTEND, HangupFromTransport);
    }
}

void TFormTCPPort::ServerSocketAccept() {
    // Several connections may be waiting when the signal arrives, so the queue is emptied.
    while (QTcpSocket* client = ServerSocket->nextPendingConnection()) {
        LogLine("<-- Server Accept");
        LogLine("<-- Server Get Socket");
        // Later clients are read and reported as well, but get no data. The QPointer empties
        // itself when the first client is deleted, and the next accepted one then takes its place.
        if (!firstClient_) {
            firstClient_ = client;
        }
        connect(client, &QIODevice::readyRead, this, [this, client] { ServerSocketClientRead(client); });
        connect(client, &QAbstractSocket::disconnected, this, &TFormTCPPort::ServerSocketClientDisconnect);
        connect(client, &QAbstractSocket::errorOccurred, this, &TFormTCPPort::ServerSocketClientError);
        // Deletion waits for the event loop, so handlers still running for this socket find it
        // alive.
        connect(client, &QAbstractSocket::disconnected, client, &QObject::deleteLater);
        LogLine("<-- Server Connect");
        Pane(msgTcpConnect_);
        Post(WM_PORTCONNECT, 0);
    }
}

void TFormTCPPort::ServerSocketClientRead(QTcpSocket* client) {
    const QByteArray bytes = client->readAll();
    if (!bytes.isEmpty()) {
        LogLine("<-- Server Read");
        Post(WM_PORTDATA, static_cast<int>(bytes.size()), bytes);
    }
}

void TFormTCPPort::ServerSocketClientDisconnect() {
    LogLine("<-- Server Disconnect");
    PaneDisconnectOnce();
    Post(WM_PORTEND, HangupFromTransport);
}

void TFormTCPPort::ServerSocketClientError(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) {
        return;
    }
    Post(WM_PORTHANGUP, 0);
    // The handler is shared by the accepted sockets, so sender() tells which one failed; it is
    // valid only while the slot runs from the signal.
    const auto* client = qobject_cast<QTcpSocket*>(sender());
    LogError(static_cast<int>(error), client ? client->errorString() : QString());
    Post(WM_PORTEND, HangupFromTransport);
}

void TFormTCPPort::Post(int code, int wParam, const QByteArray& data) {
    owner_.HandleSessionMessage({code, wParam, data});
}

void TFormTCPPort::Pane(const QString& text) {
    host_.AppendConnectionInfo(text);
}

void TFormTCPPort::PaneDisconnectOnce() {
    // Nothing in this class resets the flag, so an error followed by a disconnect shows the text
    // once, and so does a failed reconnect.
    if (!disconnectReported_) {
        disconnectReported_ = true;
        Pane(msgTcpDisconnect_);
    }
}

void TFormTCPPort::LogLine(const QString& text) {
    host_.Trace().LogLine(text.toStdString());
}

// The code goes to the trace only; the pane says what happened.
void TFormTCPPort::LogError(int code, const QString& reason) {
    LogLine("<-- TCP Error Code:" + QString::number(code));
    Pane(reason.isEmpty() ? msgTcpError_ : msgTcpError_ + " " + reason);
}
