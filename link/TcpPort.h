#pragma once

#include <map>

#include "link/LinkTransport.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;
class SessionHost;
class SessionOwner;

// The transport of the TCP ways: a client socket that connects to "host:port", or, in
// service-centre mode for devices of the GOF type, a listening socket the device connects to.
// Bytes pass unchanged; every event is reported to the owner window by session messages.
class TFormTCPPort : public QObject, public LinkTransport {
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 23;

    TFormTCPPort(SessionOwner& owner, SessionHost& host, const QString& address, QObject* parent = nullptr);
    ~TFormTCPPort() override;

    void SendData(const std::uint8_t* data, std::size_t count) override;
    void Disconnect() override;

    QTcpSocket* ClSocketTCPTerm = nullptr;
    QTcpServer* ServerSocket = nullptr;

    // The address text split at its last ":"; a port that is not a number is DefaultPort.
    static void SplitAddress(const QString& address, QString& host, quint16& port);
    bool Listening() const { return listening_; }
    // The client's port.
    quint16 Port() const { return port_; }

private:
    void ClSocketTCPTermStateChanged(QAbstractSocket::SocketState state);
    void ClSocketTCPTermConnect();
    void ClSocketTCPTermDisconnect();
    void ClSocketTCPTermRead();
    void ClSocketTCPTermError(QAbstractSocket::SocketError error);
    void ServerSocketAccept();
    void ServerSocketClientDisconnect();
    void ServerSocketClientRead(QTcpSocket* client);
    void ServerSocketClientError(QAbstractSocket::SocketError error);
    void Connect();
    void Listen();
    void Post(int code, int wParam, const QByteArray& data = {});
    void Pane(const QString& text);
    void PaneDisconnectOnce();
    void LogLine(const QString& text);
    // `reason` follows the error text in the pane (empty for none).
    void LogError(int code, const QString& reason = QString());

    SessionOwner& owner_;
    SessionHost& host_;
    QString msgTcpConnect_;
    QString msgTcpDisconnect_;
    QString msgServerSearch_;
    QString msgServerRecog_;
    QString msgTcpError_;
    // The German reasons of the client's errors by error code, with the host for "%1".
    std::map<int, QString> clientErrorReasons_;
    QString hostName_;
    quint16 port_ = 0;
    bool numeric_ = false;
    quint16 listenPort_ = 0;
    bool listening_ = false;
    int reconnectAllowed_ = 0;
    bool disconnectReported_ = false;
    QPointer<QTcpSocket> firstClient_;
};
