// The server transport against the scripted control server tools/urdofake over loopback TCP, its
// timers on the test clock.

#include "link/UrdoPort.h"
#include "common/LanguageTexts.h"
#include "tests/link/LinkHarness.h"
#include "tests/link/UrdoFake.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace {

using namespace linktest;
namespace M = SessionMessages;

// One transport, its host, owner and test clock, and the fake server it talks to.
class Rig {
public:
    // The flag goes into the host before Open builds the transport, so the transport meets it from
    // its first step on.
    Rig(bool callBackAnnounced, UrdoFake& fake) : Fake(fake) { host.CallBack = callBackAnnounced; }
    ~Rig() {
        // The transport goes first, while the host, owner, clock and timer it holds references to
        // still exist and before the ports it was set up with are cleared.
        Port.reset();
        // DefaultPorts is static and outlives the rig; clearing it keeps one row's ports from
        // reaching the next test.
        TFormUrdoPort::DefaultPorts = {};
    }

    // Starts the fake with `arguments` and the transport against it; false when the fake did not
    // come up.
    bool Open(const QStringList& arguments, const QString& dial = "5678") {
        // The fake has to be up first, because its two port numbers are read just below.
        if (!Fake.Start(arguments)) {
            return false;
        }
        CallBackPort = FreePort();
        // The constructor receives the terminal port alone. The command and call-back ports reach
        // the transport through these static defaults, so they are set before it is built.
        TFormUrdoPort::DefaultPorts = {Fake.TerminalPort, Fake.CommandPort, CallBackPort};
        Port = std::make_unique<TFormUrdoPort>(owner, host, data, &clock, Fake.TerminalPort, dial);
        return true;
    }
    void Advance(int milliseconds) {
        // The clock is handed an event pump, so socket work and queued calls can run while test
        // time moves on.
        clock.Advance(milliseconds, [] { QCoreApplication::processEvents(); });
    }
    QStringList Messages() const {
        // Keeps the recorded messages except the data ones, whose number depends on how TCP splits
        // the stream. The comma in the pattern ends the number, so that excluding 10, say, would
        // not exclude 100 as well.
        return host.Events.filter(QRegularExpression(QString("^msg:(?!%1,)").arg(M::WM_PORTDATA)));
    }
    int CountOf(const QString& event) const { return static_cast<int>(host.Events.count(event)); }
    // Counts from the start of the rig, not from the call: an event already recorded satisfies it
    // at once, and waiting for a repetition needs `count` 2.
    bool WaitForEvent(const QString& event, int count = 1) {
        return WaitProcessingEvents([&] { return CountOf(event) >= count; });
    }
    // The panes that name one of the five causes.
    QStringList CausePanes() const { return host.Panes().filter(QRegularExpression("MsgCapi")); }
    void Send(const QByteArray& bytes) {
        Port->SendToUrdo(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    }
    // The dial command with call-back, for Open's default number: with call-back port 40000 it is
    // "ATDT&R5678&tt40000". It holds only after Open, which picks the port.
    QString Dial() const { return "ATDT&R5678&tt" + QString::number(CallBackPort); }
    // Trace lines are written at once, so the test can read what the transport has taken in.
    void TraceOn() {
        host.Trace().SetLevel(1);
        host.Trace().SetWriteDirect(true);
    }
    // Reads the whole log again on each call and counts occurrences of the text, not lines.
    int TraceCount(const QString& text) const {
        return static_cast<int>(QString::fromStdString(TempDir::ReadFile(dir / "QX2Konf.log")).count(text));
    }

    // The order of these members matters: the host is built on the directory, the owner on the
    // host, and `data` is a timer inside `clock`. The transport refers to most of them and so
    // stands last, to be destroyed first.
    TempDir dir;
    TestHost host{dir};
    Recorder owner{host};
    ManualSessionClock clock;
    // The owner's supervision timer. The transport gets it by reference and restarts it when it
    // repeats a call.
    ManualSessionClock::Timer& data = clock.AddTimer(18000);
    UrdoFake& Fake;
    quint16 CallBackPort = 0;
    std::unique_ptr<TFormUrdoPort> Port;
};

const QString Connected = Message(M::WM_PORTCONNECT, 1);
const QString Hangup = Message(M::WM_PORTHANGUP, 0);
// The rows expect 99 when the server ends the call or its repetitions are used up, and 0 when no
// call-back arrives or no server can be reached.
const QString EndedByServer = Message(M::WM_PORTEND, 99);
const QString Ended = Message(M::WM_PORTEND, 0);

// One scenario, run on a rig of its own. A failed ASSERT returns from the row's lambda only, so
// the rows after it still run.
struct Row {
    const char* Name;
    bool CallBackAnnounced;
    std::function<void(Rig&)> Run;
};

const Row Rows[] = {
    {"status first; 3.26 opens the listener before it dials with call-back", false,
     [](Rig& rig) {
         ASSERT_TRUE(rig.Open({"--version", "3.26"}));
         // The fake can connect back only to an open listener, so this event shows that the
         // transport is listening.
         ASSERT_TRUE(rig.Fake.WaitFor("callback-connected"));
         ASSERT_TRUE(rig.Fake.WaitFor("cmd ATDT"));
         EXPECT_EQ(rig.Fake.Lines("cmd"), (QStringList{"AT&S", rig.Dial()}));
         // Index 1 is the fake's second event: a single event precedes the status request, and the
         // dial command comes later.
         EXPECT_EQ(rig.Fake.Events.value(1), "cmd AT&S");
         EXPECT_EQ(rig.Port->UrdoServerSocket->serverAddress(), QHostAddress(QHostAddress::LocalHost));
         // In the raw string the escapes stay as typed characters for the fake to turn into bytes.
         // A real zero byte in the literal would end the C string early.
         rig.Fake.Send(R"(cmd CONNECT ''\r\n\0)");
         ASSERT_TRUE(rig.WaitForEvent(Connected));
         rig.Fake.Send("callback abc");
         EXPECT_TRUE(WaitProcessingEvents([&] { return rig.owner.Data == "abc"; }));
         rig.Send("xyz");
         // The fake reports call-back data in hex: 78 79 7a are the bytes of "xyz".
         EXPECT_TRUE(rig.Fake.WaitFor("callback 78797a"));
         EXPECT_EQ(rig.Messages(), QStringList{Connected});
     }},
    {"3.25 dials on the terminal connection; a second CONNECT and ERROR in data", false,
     [](Rig& rig) {
         ASSERT_TRUE(rig.Open({"--version", "3.25"}));
         // This version gets the plain number, without the call-back port, and the command
         // connection is closed after the status request.
         ASSERT_TRUE(rig.Fake.WaitFor("term ATDT5678"));
         EXPECT_TRUE(rig.Fake.WaitFor("closed cmd"));
         EXPECT_EQ(rig.Fake.Lines("cmd"), QStringList{"AT&S"});
         EXPECT_EQ(rig.Fake.Count("callback-connected"), 0);
         // The letters on both sides show that ERROR is found anywhere in the data, not just as a
         // line of its own. The text still reaches the owner.
         rig.Fake.Send("term xERRORx");
         ASSERT_TRUE(WaitProcessingEvents([&] { return rig.owner.Data.endsWith("xERRORx"); }));
         EXPECT_TRUE(rig.Port->TimerWdhl.Enabled()) << "device data holding ERROR repeats like a reply";
         rig.Fake.Send(R"(term CONNECT ''\r\n\0)");
         ASSERT_TRUE(rig.WaitForEvent(Connected));
         // The owner still holds what came before the connection, and the next wait compares its
         // whole data.
         rig.owner.Data.clear();
         // Once connected, the word CONNECT is plain data: it goes to the owner, and the message
         // list below still holds one connect.
         rig.Fake.Send("term CONNECT again");
         ASSERT_TRUE(WaitProcessingEvents([&] { return rig.owner.Data == "CONNECT again"; }));
         rig.Send("ping\n");
         EXPECT_TRUE(rig.Fake.WaitFor("term ping"));
         EXPECT_EQ(rig.Messages(), QStringList{Connected});
     }},
    {"CONNECT_FAIL on the command connection: the cause after the first apostrophe", false,
     [](Rig& rig) {
         // With this reply the dialled call stops at OK, so the row itself decides what the server
         // says next.
         ASSERT_TRUE(rig.Open({"--reply", R"(ATDT=OK\r\n\0)"}));
         ASSERT_TRUE(rig.Fake.WaitFor("cmd ATDT"));
         rig.Fake.Send(R"(cmd CONNECT_FAIL '3390' '30 34'\r\n\0)");
         ASSERT_TRUE(WaitProcessingEvents([&] { return rig.Port->TimerRetryServer.Enabled(); }));
         // The two digits after the first apostrophe decide: '3390' gives cause 33. The 30 and 34
         // in the second pair of quotes are ignored, unlike on the terminal connection in the next
         // row.
         EXPECT_EQ(rig.CausePanes(), QStringList{Msg("MsgCapi33")});
         // A repetition is pending, so the owner has not been told anything yet.
         EXPECT_EQ(rig.Messages(), QStringList{});
     }},
    {"CONNECT_FAIL on the terminal connection: every code in the line", false,
     [](Rig& rig) {
         ASSERT_TRUE(rig.Open({"--version", "3.25"}));
         ASSERT_TRUE(rig.Fake.WaitFor("term ATDT"));
         rig.Fake.Send(R"(term CONNECT_FAIL '3034' '' 40 10\r\n\0)");
         ASSERT_TRUE(WaitProcessingEvents([&] { return rig.Port->TimerWdhl.Enabled(); }));
         // Here the digits are searched for in the whole line: '3034' alone yields both 30 and 34.
         // The panes follow the transport's order of checking, 10, 40, 30, 34, and not the order
         // in the line.
         EXPECT_EQ(rig.CausePanes(),
                   (QStringList{Msg("MsgCapi10"), Msg("MsgCapi40"), Msg("MsgCapi30"), Msg("MsgCapi34")}));
     }},
    {"a failing call is tried four times, then the job ends with 99", false,
     [](Rig& rig) {
         // One reply with two messages: each dial is accepted with OK and then fails.
         ASSERT_TRUE(rig.Open({"--reply", R"(ATDT=OK\r\n\0CONNECT_FAIL '3490' ''\r\n\0)"}));
         for (int attempt = 1; attempt <= 3; ++attempt) {
             SCOPED_TRACE(attempt);
             ASSERT_TRUE(rig.Fake.WaitFor("cmd ATDT", attempt));
             // The clock may move only once the repeat timer runs; time advanced earlier would not
             // count towards it and the next dial would not come.
             ASSERT_TRUE(WaitProcessingEvents([&] { return rig.Port->TimerRetryServer.Enabled(); }));
             EXPECT_EQ(rig.Messages(), QStringList{});
             rig.Advance(TFormUrdoPort::RetryServerMs);
         }
         ASSERT_TRUE(rig.WaitForEvent(EndedByServer));
         // A repetition dials again on the same command connection; the status request is not
         // repeated.
         EXPECT_EQ(rig.Fake.Lines("cmd"), (QStringList{"AT&S", rig.Dial(), rig.Dial(), rig.Dial(), rig.Dial()}));
         EXPECT_EQ(rig.Messages(), (QStringList{Hangup, EndedByServer}));
         EXPECT_EQ(rig.CausePanes().size(), 4);
         EXPECT_TRUE(rig.host.Panes().contains(Msg("MsgUrdoTryCnt") + "0 "));
         EXPECT_TRUE(rig.data.Enabled()) << "each repetition restarts the owner's supervision";
     }},
    {"CALL_TERM reopens the listener and attaches; only that device's CALL_END ends the job", true,
     [](Rig& rig) {
         // With a call-back announced, the transport opens its listener and waits for the server
         // to offer a call.
         ASSERT_TRUE(rig.Open({}));
         ASSERT_TRUE(rig.Fake.WaitFor("callback-connected"));
         rig.Port->StartCallBackTimer();
         rig.Fake.Send(R"(cmd CALL_TERM '12345678' '0301234' '4720' '1a05'\r\n)");
         ASSERT_TRUE(rig.Fake.WaitFor("cmd ATC"));
         // The answer carries the number from the first field of CALL_TERM and the port on which
         // the listener waits.
         EXPECT_EQ(rig.Fake.Lines("cmd").last(), "ATC12345678'&tt" + QString::number(rig.CallBackPort));
         EXPECT_FALSE(rig.Port->TimerCallBack.Enabled());
         ASSERT_TRUE(rig.Fake.WaitFor("callback-connected", 2)) << "the listener was opened again";
         ASSERT_TRUE(rig.WaitForEvent(Connected));
         rig.host.CallBack = false;
         // Both endings arrive in one send. The first names another device and must be passed over
         // without losing the second.
         rig.Fake.Send(R"(cmd CALL_END '87654321' '0301'\r\nCALL_END '12345678' '0301234'\r\n)");
         ASSERT_TRUE(rig.WaitForEvent(EndedByServer));
         EXPECT_EQ(rig.Messages(), (QStringList{Connected, Hangup, EndedByServer}));
     }},
    {"DISCONNECT needs its blank", false,
     [](Rig& rig) {
         ASSERT_TRUE(rig.Open({}));
         ASSERT_TRUE(rig.Fake.WaitFor("callback-connected"));
         // A match on the bare word would take the first line too. The blank after DISCONNECT
         // tells them apart, and the single pane below shows that one line counted.
         rig.Fake.Send(R"(cmd DISCONNECTED\r\nDISCONNECT ''\r\n\0)");
         ASSERT_TRUE(rig.WaitForEvent(EndedByServer));
         EXPECT_EQ(rig.Messages(), (QStringList{Hangup, EndedByServer}));
         EXPECT_EQ(rig.host.Panes().count(Msg("MsgUrdoDisconnect")), 1);
     }},
    {"other calls' broadcasts change nothing", false,
     [](Rig& rig) {
         // Tracing starts before Open, so the OK received during set-up is in the log as well.
         rig.TraceOn();
         ASSERT_TRUE(rig.Open({}));
         ASSERT_TRUE(rig.Fake.WaitFor("callback-connected"));
         // Ignored lines leave nothing to wait for, so the trace serves as the marker: one OK is
         // logged now, and the OK that closes the batch below makes two. By then the lines before
         // it have been taken in.
         ASSERT_TRUE(WaitProcessingEvents([&] { return rig.TraceCount("STR_OK") == 1; }));
         rig.Fake.Send(R"(cmd TRANSP_CONNECT '7' '0301' 'T' '4720'\r\nBLOCK_ERROR '87654321'\r\n)"
                       R"(CALL_END '87654321' '0301'\r\nOK\r\n\0)");
         ASSERT_TRUE(WaitProcessingEvents([&] { return rig.TraceCount("STR_OK") == 2; }));
         EXPECT_EQ(rig.Messages(), QStringList{});
         EXPECT_FALSE(rig.Port->TimerRetryServer.Enabled());
         // Had a broadcast started a repetition, it would dial within this time and show up in the
         // command list below.
         rig.Advance(TFormUrdoPort::RetryServerMs);
         rig.Port->Disconnect();
         ASSERT_TRUE(rig.Fake.WaitFor("cmd ATH"));
         // The call is still the transport's own after the broadcasts, so it hangs up with a plain
         // ATH.
         EXPECT_EQ(rig.Fake.Lines("cmd"), (QStringList{"AT&S", rig.Dial(), "ATH"}));
     }},
    {"before the call-back only a pending hang-up is sent, once", false,
     [](Rig& rig) {
         // OK without a call-back keeps the transport in the state between dialling and being
         // connected.
         ASSERT_TRUE(rig.Open({"--reply", R"(ATDT=OK\r\n\0)"}));
         ASSERT_TRUE(rig.Fake.WaitFor("cmd ATDT"));
         rig.Send("data\n");
         rig.Port->Disconnect();
         rig.Send("more\n");
         rig.Port->Disconnect();
         ASSERT_TRUE(rig.Fake.WaitFor("cmd +++ATH", 2));
         // Four calls leave exactly two hang-ups on the command connection, and neither of the two
         // data texts.
         EXPECT_EQ(rig.Fake.Lines("cmd"), (QStringList{"AT&S", rig.Dial(), "+++ATH", "+++ATH"}));
     }},
    {"the listener takes one connection at a time, and only from the server", false,
     [](Rig& rig) {
         ASSERT_TRUE(rig.Open({"--reply", R"(ATDT=OK\r\n\0)"}));
         ASSERT_TRUE(rig.Fake.WaitFor("cmd ATDT"));
         // A refused connect would also end unconnected and look like a rejection, so the listener
         // must be open before anyone knocks.
         ASSERT_TRUE(WaitProcessingEvents([&] { return rig.Port->UrdoServerSocket->isListening(); }));
         const auto knock = [&](const char* from) {
             auto socket = std::make_unique<QTcpSocket>();
             // Binding before connecting fixes the source address that the listener sees.
             // Otherwise the system would choose it, and the stranger could look like the server.
             socket->bind(QHostAddress(QString(from)));
             socket->connectToHost(QHostAddress::LocalHost, rig.CallBackPort);
             return socket;
         };
         const auto closed = [](QTcpSocket& socket) {
             return WaitProcessingEvents([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
         };
         auto stranger = knock("127.0.0.2");
         EXPECT_TRUE(closed(*stranger));
         EXPECT_FALSE(rig.Port->CallBackConnected());
         auto server = knock("127.0.0.1");
         // The first connection must be accepted before the second knocks, or it would be open
         // which of them is the surplus one.
         ASSERT_TRUE(WaitProcessingEvents([&] { return rig.Port->CallBackConnected(); }));
         auto second = knock("127.0.0.1");
         EXPECT_TRUE(closed(*second));
         EXPECT_EQ(server->state(), QAbstractSocket::ConnectedState);
         server->write("to owner");
         EXPECT_TRUE(WaitProcessingEvents([&] { return rig.owner.Data == "to owner"; }));
     }},
    {"legacy CALL_TERM re-points the terminal connection to the offered port", true,
     [](Rig& rig) {
         QTcpServer callPort;
         // Port 0 lets the system choose a free port, whose number goes into the third field of
         // CALL_TERM below.
         ASSERT_TRUE(callPort.listen(QHostAddress::LocalHost, 0));
         ASSERT_TRUE(rig.Open({"--version", "3.25"}));
         // With a call-back announced the terminal connection dials nothing.
         ASSERT_TRUE(rig.WaitForEvent(Message(M::WM_PORTCALLBACK, 0)));
         EXPECT_TRUE(rig.Fake.Lines("term").isEmpty());
         rig.Port->StartCallBackTimer();
         rig.Fake.Send(QString(R"(term CALL_TERM '12345678' '0301234' '%1' '1a05'\r\n)").arg(callPort.serverPort()));
         ASSERT_TRUE(WaitProcessingEvents([&] { return callPort.hasPendingConnections(); }));
         // The second call-back message comes from the new connection; the first came when the
         // terminal connection to the fake was made.
         ASSERT_TRUE(rig.WaitForEvent(Message(M::WM_PORTCALLBACK, 0), 2));
         EXPECT_FALSE(rig.Port->TimerCallBack.Enabled());
         QTcpSocket* device = callPort.nextPendingConnection();
         rig.Send("to device");
         // "to device" has 9 bytes. TCP may deliver them in parts, so the row waits for all of
         // them before reading.
         EXPECT_TRUE(WaitProcessingEvents([&] { return device->bytesAvailable() >= 9; }));
         EXPECT_EQ(device->readAll(), "to device");
     }},
    {"service-centre mode takes the offered port on its own connection", false,
     [](Rig& rig) {
         // Set before Open, so the transport is in this mode when CALL_TERM arrives.
         rig.host.ServiceCentre = true;
         QTcpServer callPort;
         ASSERT_TRUE(callPort.listen(QHostAddress::LocalHost, 0));
         ASSERT_TRUE(rig.Open({"--version", "3.25"}));
         ASSERT_TRUE(rig.Fake.WaitFor("term ATDT5678"));
         rig.Fake.Send(QString(R"(term CALL_TERM '12345678' '0301234' '%1' '1a05'\r\n)").arg(callPort.serverPort()));
         ASSERT_TRUE(WaitProcessingEvents([&] { return callPort.hasPendingConnections(); }));
         QTcpSocket* device = callPort.nextPendingConnection();
         ASSERT_TRUE(WaitProcessingEvents([&] { return rig.Port->State() == TFormUrdoPort::LinkServiceCentre; }));
         EXPECT_EQ(rig.host.Panes().mid(rig.host.Panes().size() - 2),
                   (QStringList{Msg("MsgUrdoConnect"), Msg("MsgUrdoConnect1")}));
         device->write("from device");
         // The owner may hold earlier text from the terminal connection, so only the end is
         // compared.
         EXPECT_TRUE(WaitProcessingEvents([&] { return rig.owner.Data.endsWith("from device"); }));
         rig.Send("to device");
         EXPECT_TRUE(WaitProcessingEvents([&] { return device->bytesAvailable() >= 9; }));
         EXPECT_EQ(device->readAll(), "to device");
         // The terminal connection to the fake remains beside the new one, and device data must
         // not go out on it.
         EXPECT_TRUE(rig.Fake.Lines("term").filter("to device").isEmpty());
     }},
    {"a silent server leaves the transport waiting", false,
     [](Rig& rig) {
         ASSERT_TRUE(rig.Open({"--silent"}));
         ASSERT_TRUE(rig.Fake.WaitFor("cmd AT&S"));
         // A connection that was accepted but gets no answer starts no repetition: a minute later
         // the status request is still the only command.
         rig.Advance(60000);
         EXPECT_EQ(rig.Messages(), QStringList{});
         EXPECT_EQ(rig.Fake.Lines("cmd"), QStringList{"AT&S"});
     }},
    {"no call-back within 10 s ends the job", true,
     [](Rig& rig) {
         ASSERT_TRUE(rig.Open({}));
         ASSERT_TRUE(rig.Fake.WaitFor("callback-connected"));
         rig.Port->StartCallBackTimer();
         // Stops one millisecond short of the limit, so that the next step proves the exact moment
         // at which the timer fires.
         rig.Advance(TFormUrdoPort::CallBackMs - 1);
         EXPECT_EQ(rig.Messages(), QStringList{});
         rig.Advance(1);
         EXPECT_EQ(rig.Messages(), (QStringList{Hangup, Ended}));
         EXPECT_EQ(rig.host.Panes().last(), Msg("MsgNoCallBack"));
     }},
};

TEST(UrdoPort, AgainstTheScriptedServer) {
    // The list of missing texts is static; clearing it limits the check at the end to the rows run
    // here.
    LanguageTexts::ClearMissingKeys();
    UrdoFake fake; // one process, started again for each row
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.Name);
        // The rig is destroyed at the end of each pass, so the transport is gone before the fake
        // starts again for the next row.
        Rig rig(row.CallBackAnnounced, fake);
        row.Run(rig);
    }
    EXPECT_TRUE(LanguageTexts::MissingKeys().empty());
}

TEST(UrdoPort, ThreeServerAttemptsAtOneSecondThenNoServer) {
    UrdoFake unused;
    Rig rig(false, unused);
    // Nobody listens on this free port, so connecting is refused at once and no fake has to run.
    TFormUrdoPort::DefaultPorts.Command = FreePort();
    rig.Port = std::make_unique<TFormUrdoPort>(rig.owner, rig.host, rig.data, &rig.clock, 4711, "5678");
    // The counter is checked along with the timer because the timer is enabled after each of the
    // three refusals. The counter reads 3 after the first, 2 after the second and 1 after the
    // third.
    const auto refused = [&](int attempt) {
        return WaitProcessingEvents([&] { return rig.Port->TimerRetryServer.Enabled() && rig.Port->WdhlCnt == attempt; });
    };
    ASSERT_TRUE(refused(3));
    rig.Advance(TFormUrdoPort::RetryServerMs);
    ASSERT_TRUE(refused(2));
    rig.Advance(TFormUrdoPort::RetryServerMs - 1);
    EXPECT_EQ(rig.Messages(), QStringList{});
    rig.Advance(1);
    ASSERT_TRUE(refused(1));
    // With the counter at 1 this timer run ends the job; no further refusal is waited for.
    rig.Advance(TFormUrdoPort::RetryServerMs);
    EXPECT_EQ(rig.Messages(), (QStringList{Hangup, Ended}));
    EXPECT_EQ(rig.host.Panes(), (QStringList{Msg("MsgUrdoIpConnet"), Msg("MsgUrdoDisconnect"), "2", "1",
                                             Msg("MsgNoUrdoConnect")}));
    EXPECT_TRUE(LanguageTexts::MissingKeys().empty());
}

} // namespace
