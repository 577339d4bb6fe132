#pragma once

#include "link/LinkTransport.h"
#include "link/SessionTimer.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class ManualSessionClock;
class QTcpServer;
class QTcpSocket;
class SessionHost;
class SessionOwner;

// The server's ports and our call-back port; tests change them.
struct UrdoPorts {
    quint16 Terminal = 4711;
    quint16 Command = 4712;
    quint16 CallBack = 4717;
};

// The transport of the ways through the communication server: the client of its control
// protocol. The command connection asks for the status and a call with call-back to our
// listener, over which the device's bytes then pass; an old server (3.25 and before) is dialled
// on its terminal connection instead, where device bytes and replies share one line.
class TFormUrdoPort : public QObject, public LinkTransport {
    Q_OBJECT

public:
    static inline UrdoPorts DefaultPorts{};

    static constexpr int WdhlMs = 2000;
    static constexpr int CallBackMs = 10000;
    static constexpr int RetryServerMs = 1000;
    static constexpr int LegacyVersion = 325;

    enum LinkState { LinkTerminal = 0, LinkServiceCentre = 1, LinkCallBack = 2 };

    // `dataTimer` is the owner's supervision timer, restarted by each repetition; the timers run
    // on `clock` when one is given (tests), else on Qt timers.
    TFormUrdoPort(SessionOwner& owner, SessionHost& host, SessionTimer& dataTimer, ManualSessionClock* clock,
                  quint16 terminalPort, const QString& dialString, QObject* parent = nullptr);
    ~TFormUrdoPort() override;

    void SendToUrdo(const std::uint8_t* data, std::size_t count);
    // LinkTransport: SendToUrdo; the hang-up ("ATH" on the command connection once the server has
    // connected back, else "+++ATH").
    void SendData(const std::uint8_t* data, std::size_t count) override { SendToUrdo(data, count); }
    void Disconnect() override;
    // The device announced a call-back: it must come within 10 s.
    void StartCallBackTimer() { TimerCallBack.Restart(); }

    QTcpSocket* ClSocketUrdoTerm = nullptr;
    QTcpSocket* ClSocketUrdoVerb1 = nullptr;
    QTcpServer* UrdoServerSocket = nullptr;
    QTcpSocket* ClSocketUrdoCmd = nullptr;

private:
    // Before the timers, which live in it.
    std::vector<std::unique_ptr<SessionTimer>> ownTimers_;

public:
    SessionTimer& TimerWdhl;
    SessionTimer& TimerCallBack;
    SessionTimer& TimerRetryServer;

    int WdhlCnt = 3;
    int State() const { return linkState_; }
    bool CallBackConnected() const { return callBackConnected_; }
    // The last command line sent.
    QByteArray CommandBuffer() const { return commandBuffer_; }

private:
    SessionTimer& MakeTimer(int interval, void (TFormUrdoPort::*handler)(), ManualSessionClock* clock);
    QTcpSocket* NewSocket(const char* name, quint16 port);
    void Open(QTcpSocket* socket);

    void ClSocketUrdoCmdConnect();
    void ClSocketUrdoCmdRead();
    void ClSocketUrdoCmdDisconnect();
    void ClSocketUrdoCmdError(QAbstractSocket::SocketError error);
    void ClSocketUrdoTermConnect();
    void ClSocketUrdoTermRead();
    void ClSocketUrdoTermDisconnect();
    void ClSocketUrdoTermError(QAbstractSocket::SocketError error);
    void ClSocketUrdoVerb1Connect();
    void ClSocketUrdoVerb1Read();
    void ClSocketUrdoVerb1Disconnect();
    void UrdoServerSocketAccept();
    void UrdoServerSocketClientDisconnect();

    void TimerWdhlTimer();
    void TimerRetryServerTimer();
    void TimerCallBackTimer();

    // One line of the command connection, keywords at its start.
    void CommandLine(const QByteArray& line);
    // One block of the terminal connection, keywords anywhere in it.
    void TerminalText(const QByteArray& text);
    void StatusReply(const QByteArray& line);
    void CallTerm(const QByteArray& text, bool terminal);
    // Ends the job for "DISCONNECT " or for the "CALL_END" of the device we attached to.
    void CallEnded(const char* trace, SessionTimer& timer);
    bool CallEndIsOurs(const QByteArray& text) const;
    void ConnectReply(const char* trace, SessionTimer& timer);
    void ConnectFail(const QByteArray& causes, SessionTimer& timer);
    void Repeat(QTcpSocket* socket);
    void GiveUp();
    void SocketError(QTcpSocket* socket, SessionTimer& timer);
    void OpenListener();
    void SendCommand(QTcpSocket* socket, const QByteArray& line);
    void WriteTo(QTcpSocket* socket, const QByteArray& bytes);
    void HangUpAndEnd(int result);
    void Post(int code, int wParam, const QByteArray& data = {});
    void Pane(const QString& text);
    void PaneDisconnectOnce();
    void LogLine(const QString& text);
    void LogText(const char* prefix, const QByteArray& text, bool levelFive);
    QString Text(const char* key) const;

    SessionOwner& owner_;
    SessionHost& host_;
    SessionTimer& dataTimer_;
    QString dialString_;
    QByteArray commandBuffer_;
    QByteArray commandLines_; // an incomplete line of the command connection
    std::vector<std::pair<QString, QString>> texts_;
    bool connected_ = false;
    bool connectReported_ = false;
    bool disconnectReported_ = false;
    int linkState_ = LinkTerminal;
    bool hangupPending_ = false;
    quint16 callBackPort_ = 4717;
    bool callBackConnected_ = false;
    QPointer<QTcpSocket> callBack_;
    QString serverHost_;
    bool listenOnLoopback_ = true;
    QHostAddress serverAddress_;
    // The device of the "CALL_TERM" acted on; only its "CALL_END" ends the job.
    QByteArray attachedDevice_;
};
