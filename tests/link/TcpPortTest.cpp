// The TCP transport on real loopback sockets: every report to the owner and the panes.

#include "link/TcpPort.h"
#include "tests/link/LinkHarness.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

using namespace linktest;
namespace M = SessionMessages;

// A port on which nothing listens: a server is opened and closed again.
quint16 ClosedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Read before close(), because a server that no longer listens reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A port that refuses connections for as long as it is held: bound, never listening, so no other
// socket of a parallel run can take it meanwhile.
class RefusingPort {
public:
    // Port 0 lets the system pick a free one, which localPort() gives after the bind. Without
    // listen() a connection attempt is refused, and DontShareAddress keeps others from binding the
    // same port.
    RefusingPort() { socket_.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }
    QString Port() const { return QString::number(socket_.localPort()); }

private:
    QTcpSocket socket_;
};

// The transport under test talks to peer_ as its far end, while recorder_ collects the received
// data and host_ the messages and panes in order. dir_, host_ and recorder_ are each built from
// the one before, so their order of declaration must stay.
class TcpPort : public ::testing::Test {
protected:
    // Any rather than LocalHost, since "localhost" may resolve to the IPv6 loopback address as
    // well as to 127.0.0.1.
    void SetUp() override { ASSERT_TRUE(peer_.listen(QHostAddress::Any, 0)); }
    std::unique_ptr<TFormTCPPort> Open(const QString& address) {
        return std::make_unique<TFormTCPPort>(recorder_, host_, address);
    }
    // Null when no client came before the wait ran out, so callers assert on it. The socket has
    // peer_ as its parent; a test may still delete it earlier, which closes the connection.
    QTcpSocket* AcceptPeer() {
        if (!WaitProcessingEvents([&] { return peer_.hasPendingConnections(); })) {
            return nullptr;
        }
        return peer_.nextPendingConnection();
    }
    QString Port() const { return QString::number(peer_.serverPort()); }

    TempDir dir_;
    TestHost host_{dir_};
    Recorder recorder_{host_};
    QTcpServer peer_;
};

TEST_F(TcpPort, ConnectsToNumericAddressesAndHostNames) {
    struct Row {
        QString Host;
        QStringList Panes;
    };
    const Row rows[] = {
        {"127.0.0.1", {Msg("MsgServerRecog"), Msg("MsgTCPConnect")}},
        {"localhost", {Msg("MsgServerSearch"), Msg("MsgServerRecog"), Msg("MsgTCPConnect")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Host.toStdString());
        host_.Events.clear();
        auto port = Open(row.Host + ":" + Port());
        QTcpSocket* peer = AcceptPeer();
        ASSERT_NE(peer, nullptr);
        // The peer can accept before the transport has handled its own connected signal, so the
        // panes are compared after WM_PORTCONNECT.
        ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains(Message(M::WM_PORTCONNECT, 0)); }));
        EXPECT_EQ(host_.Panes(), row.Panes);
        EXPECT_EQ(port->ClSocketTCPTerm->peerPort(), peer_.serverPort());

        peer->write("device");
        ASSERT_TRUE(WaitProcessingEvents([&] { return recorder_.Data == "device"; }));
        // The next row waits for the same word and would otherwise be satisfied at once by this
        // row's data.
        recorder_.Data.clear();
        delete peer;
    }
}

TEST_F(TcpPort, PortThatIsNoNumberIs23) {
    QString host;
    quint16 port = 0;
    TFormTCPPort::SplitAddress("192.168.1.10:abc", host, port);
    EXPECT_EQ(host, "192.168.1.10");
    EXPECT_EQ(port, 23);
    // The last colon divides: everything before it, [::1]:x, is the host, and 4001 is the port.
    TFormTCPPort::SplitAddress("[::1]:x:4001", host, port);
    EXPECT_EQ(host, "[::1]:x");
    EXPECT_EQ(port, 4001);
    auto transport = Open("127.0.0.1:abc");
    EXPECT_EQ(transport->Port(), 23);
    // Something on the machine may answer on port 23, so a connection counts as well as a hang-up;
    // the wait is for the attempt to come to an end.
    ASSERT_TRUE(WaitProcessingEvents([&] {
        return host_.Events.contains(Message(M::WM_PORTHANGUP, 99)) ||
               host_.Events.contains(Message(M::WM_PORTCONNECT, 0));
    }));
}

TEST_F(TcpPort, CountZeroSendsNothing) {
    auto port = Open("127.0.0.1:" + Port());
    QTcpSocket* peer = AcceptPeer();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains(Message(M::WM_PORTCONNECT, 0)); }));
    const std::uint8_t bytes[] = {'a', 'b'};
    port->SendData(bytes, 0);
    port->SendData(nullptr, 2);
    // TCP keeps the order of bytes, so anything the two calls before had sent would arrive ahead
    // of this one. Receiving exactly b shows that they sent nothing.
    port->SendData(bytes + 1, 1);
    QByteArray received;
    ASSERT_TRUE(WaitProcessingEvents([&] {
        received += peer->readAll();
        return !received.isEmpty();
    }));
    EXPECT_EQ(received, "b");
}

// Outside the service centre a refused connection is a hang-up and nothing more; in it the first
// failure tries once more and the second ends the job.
TEST_F(TcpPort, ClientErrorsAndTheOneReconnectOfTheServiceCentre) {
    struct Row {
        bool ServiceCentre;
        QStringList Messages;
        int ErrorLines;
    };
    const Row rows[] = {
        {false, {Message(M::WM_PORTHANGUP, 99)}, 1},
        {true, {Message(M::WM_PORTHANGUP, 99), Message(M::WM_PORTHANGUP, 99), Message(M::WM_PORTEND, 99)}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ServiceCentre);
        host_.Events.clear();
        host_.ServiceCentre = row.ServiceCentre;
        // Declared before the transport and so destroyed after it: the port goes on refusing
        // during the second attempt too.
        const RefusingPort refusing;
        auto port = Open("127.0.0.1:" + refusing.Port());
        ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Panes().filter(Msg("MsgTcpError")).size() == row.ErrorLines; }));
        if (row.ServiceCentre) {
            ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains(Message(M::WM_PORTEND, 99)); }));
        }
        EXPECT_EQ(host_.Events.filter(QRegularExpression("^msg:")), row.Messages);
        EXPECT_EQ(host_.Panes().count(Msg("MsgTCPDisconnect")), 1);
    }
}

// A host that is not found or refuses: the pane names it and says why, in German, after the error
// text, without the socket's error code. (A name with an empty label is looked up nowhere: no query
// leaves the machine.)
TEST_F(TcpPort, ClientErrorsNameTheHostAndTheReason) {
    // The other tests compare with Msg and do not spell out the texts; this one needs the German
    // texts themselves, since it checks the host name and the reason set into them.
    WriteFixtureLanguageFile(dir_ / "KorvelNG.txt", {"CfgDatenFkt"});
    const RefusingPort refusing;
    const std::pair<QString, QString> rows[] = {
        {"geraet..example:4001", "TCP-Fehler. Der Rechner „geraet..example“ wurde nicht gefunden."},
        {"127.0.0.1:" + refusing.Port(), "TCP-Fehler. Der Rechner „127.0.0.1“ hat die Verbindung abgelehnt."},
    };
    for (const auto& [address, pane] : rows) {
        SCOPED_TRACE(address.toStdString());
        host_.Events.clear();
        auto port = Open(address);
        ASSERT_TRUE(WaitProcessingEvents([&] { return !host_.Panes().filter("TCP-Fehler.").isEmpty(); }));
        // filter keeps each pane that contains the text, so equality with a one-element list also
        // shows that the error is reported once.
        EXPECT_EQ(host_.Panes().filter("TCP-Fehler."), QStringList{pane});
        EXPECT_TRUE(host_.Panes().filter("Error:").isEmpty());
    }
}

TEST_F(TcpPort, LostConnectionHangsUpOnceUnlessACallBackIsAnnounced) {
    for (const bool callBack : {false, true}) {
        SCOPED_TRACE(callBack);
        host_.Events.clear();
        host_.CallBack = callBack;
        auto port = Open("127.0.0.1:" + Port());
        QTcpSocket* peer = AcceptPeer();
        ASSERT_NE(peer, nullptr);
        ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains(Message(M::WM_PORTCONNECT, 0)); }));
        delete peer;
        ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Panes().contains(Msg("MsgTCPDisconnect")); }));
        // With a call-back announced the loss still shows on the pane but is not reported as a
        // hang-up, so the messages end at the connect.
        const QStringList expected = callBack ? QStringList{Message(M::WM_PORTCONNECT, 0)}
                                              : QStringList{Message(M::WM_PORTCONNECT, 0), Message(M::WM_PORTHANGUP, 99)};
        EXPECT_EQ(host_.Events.filter(QRegularExpression("^msg:")), expected);
        EXPECT_EQ(host_.Panes().count(Msg("MsgTCPDisconnect")), 1);
    }
}

TEST_F(TcpPort, ListensInTheServiceCentreForGofDevices) {
    // The number has to be known before the transport exists, because it goes into the [System]
    // settings from which this test's own host is built.
    const quint16 listenPort = ClosedPort();
    TempDir dir;
    TestHost host(dir, "[System]\r\nTCPPort=" + std::to_string(listenPort) + "\r\n");
    // Set before the transport is built: it listens as soon as it is constructed, and the log must
    // hold that line too.
    host.Trace().SetLevel(1);
    host.ServiceCentre = true;
    host.Gof = true;
    Recorder recorder(host);
    // In this mode the address is not dialled: the transport listens at TCPPort and has no client
    // socket, as the two checks below show.
    TFormTCPPort port(recorder, host, "127.0.0.1:1");
    ASSERT_TRUE(port.Listening());
    EXPECT_EQ(port.ClSocketTCPTerm, nullptr);
    const std::uint8_t early[] = {'x'};
    port.SendData(early, 1); // no connection yet: dropped

    QTcpSocket device;
    device.connectToHost(QHostAddress::LocalHost, listenPort);
    ASSERT_TRUE(WaitProcessingEvents([&] { return host.Events.contains(Message(M::WM_PORTCONNECT, 0)); }));
    device.write("abc");
    ASSERT_TRUE(WaitProcessingEvents([&] { return recorder.Data == "abc"; }));
    const std::uint8_t reply[] = {'o', 'k'};
    port.SendData(reply, 2);
    QByteArray received;
    // The two bytes may arrive in pieces, so they are gathered. The result must be ok and not xok,
    // which shows that the early x was dropped and not queued.
    ASSERT_TRUE(WaitProcessingEvents([&] {
        received += device.readAll();
        return received.size() >= 2;
    }));
    EXPECT_EQ(received, "ok");

    device.disconnectFromHost();
    ASSERT_TRUE(WaitProcessingEvents([&] { return host.Events.contains(Message(M::WM_PORTEND, 99)); }));
    EXPECT_EQ(host.Panes(), (QStringList{Msg("MsgTCPConnect"), Msg("MsgTCPDisconnect")}));
    host.Trace().Close();
    const std::string log = TempDir::ReadFile(dir / TraceLog::LogFileName);
    for (const char* line : {"<-- Server Listen", "<-- Server Accept", "<-- Server Connect", "<-- Server Read",
                             "<-- Server Disconnect"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

} // namespace
