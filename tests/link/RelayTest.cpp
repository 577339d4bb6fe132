// The relay way: the byte layouts against a plain loopback peer; registration, device connections,
// the enciphered mode and the refusals against the relay simulator (tools/relaysim) in front of the
// device simulator's direct mode.

#include "tests/link/RelaySim.h"
#include "tests/link/SessionLoopback.h"
#include "tools/devsim/DirectStore.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace linktest;
namespace M = SessionMessages;
namespace V = VxrProtocol;
using Bytes = std::vector<std::uint8_t>;

const QString WrongLength = "Abbruch wegen falscher Länge";
const QString WrongSetting = "Verschlüsselungs Einstellung fehlerhaft";
constexpr const char* RelayKey = "00112233445566778899AABBCCDDEEFF";

Bytes U32(std::uint32_t value) {
    return {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
            std::uint8_t(value)};
}

std::uint32_t U32At(const Bytes& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// A plain relay frame as the table lays it out.
Bytes PlainFrame(std::uint32_t sequence, std::uint8_t command, const Bytes& payload) {
    const std::size_t body = payload.size() + 8;
    return Concat({{std::uint8_t(body >> 8), std::uint8_t(body), 0, 0},
                   U32(sequence),
                   {0x5A, command, std::uint8_t(payload.size() >> 8), std::uint8_t(payload.size())},
                   payload});
}

// An image whose bytes 0-1 hold the 16-bit sum of the rest, little-endian.
Bytes ImageOf(std::size_t size, unsigned step) {
    Bytes image(size);
    unsigned sum = 0;
    for (std::size_t i = 2; i < size; ++i) {
        image[i] = std::uint8_t(i * step);
        sum += image[i];
    }
    image[0] = std::uint8_t(sum);
    image[1] = std::uint8_t(sum >> 8);
    return image;
}

QByteArray AsQt(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The window's side of the relay way: the relay kind 1 at the start, MODI when the relay server's
// connection stands, and the session's connect sequence when the relay reports the device.
class RelayOwner : public TestOwner {
public:
    explicit RelayOwner(TestHost& host) : TestOwner(host), host_(host) {
        host.OnRelayEvent = [this](const QString& event) {
            if (event == "relay:connected" && Session) {
                Session->SetLinkAlive(true);
                Session->OnConnected();
            }
        };
    }
    ~RelayOwner() override { host_.OnRelayEvent = nullptr; }

    void Start(const QString& address, int job, const QString& relayKey = {}) {
        Cfg_Daten_Fkt::Arguments arguments = TcpJob(address, job, RelayPassword);
        arguments.Way = Cfg_Daten_Fkt::WayRelay;
        arguments.RelayKey = relayKey;
        host_.RelayKind = V::KindOpen;
        TestOwner::Start(arguments);
    }
    void HandleSessionMessage(const SessionMessage& message) override {
        if (message.Code == M::WM_PORTCONNECT && Session) {
            host_.Events << Message(message.Code, message.WParam);
            Session->ClearVxrSequence();
            Session->SendVxrFrame(0);
            return;
        }
        TestOwner::HandleSessionMessage(message);
    }
    // What the device connect button does with the session.
    void ConnectDevice(const QString& id, int job) {
        Ended = false;
        host_.RelayKind = V::KindConnect;
        Session->SetPassword("1234");
        Session->SetJobKind(job);
        Session->SetDeviceId(id);
        Session->ResetConnectionState();
        Session->SendVxrFrame(0);
    }
    void DisconnectDevice() {
        host_.RelayKind = V::KindDisconnect;
        Session->SendVxrFrame(0);
    }

private:
    TestHost& host_;
};

// The relay connects to a device later than a session would: its devices wait longer on their ports.
constexpr int RelayAcceptMs = 30000;

class Relay : public ::testing::Test {
protected:
    void TearDown() override {
        owner_.reset();
        for (LoopbackDevice& device : devices_) {
            device.Stop();
        }
    }
    bool HasEvent(const QString& event) const { return host_.Events.contains(event); }
    bool WaitForEvent(const QString& event) {
        return PumpEventsUntil([&] { return HasEvent(event); });
    }
    QString TraceText() const {
        std::ifstream file(dir_ / "QX2Konf.log", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return QString::fromLatin1(text.str());
    }

    TempDir dir_;
    TestHost host_{dir_};
    std::unique_ptr<RelayOwner> owner_ = std::make_unique<RelayOwner>(host_);
    std::array<LoopbackDevice, 2> devices_;
};

// ---------------------------------------------------------------------------------------------
// The layouts, read from a plain peer

TEST_F(Relay, MessagesHaveTheTableLayoutAndEveryOneAddsTheOddIncrement) {
    host_.Trace().SetLevel(9);
    host_.UserText = QByteArray("Techniker Mueller", 17);
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
    owner_->Start("127.0.0.1:" + QString::number(peer.serverPort()), 1);
    ASSERT_TRUE(WaitProcessingEvents([&] { return peer.hasPendingConnections(); }));
    QTcpSocket* relay = peer.nextPendingConnection();
    QByteArray received;
    const auto next = [&](std::size_t size) {
        EXPECT_TRUE(WaitProcessingEvents([&] {
            received += relay->readAll();
            return received.size() >= qsizetype(size);
        }));
        Bytes frame(received.begin(),
                    received.begin() + qsizetype(std::min<std::size_t>(size, received.size())));
        received.remove(0, qsizetype(frame.size()));
        return frame;
    };

    // MODI: 24 bytes of payload, the odd increment first, no key constant without a relay key.
    const Bytes modi = next(36);
    ASSERT_EQ(modi.size(), 36u);
    const std::uint32_t start = U32At(modi, 4);
    const std::uint32_t increment = U32At(modi, 12);
    EXPECT_EQ(increment % 2, 1u);
    EXPECT_EQ(modi, PlainFrame(start, 0x80, Concat({U32(increment), Bytes(20, 0)})));
    std::uint32_t sequence = start;
    const auto follows = [&](const Bytes& frame) {
        sequence += increment;
        return U32At(frame, 4) == sequence;
    };

    // MPASS from the server: the registration follows with the login words and 12 bytes of user text.
    const Bytes challenges = Concat({U32(0x01020304), U32(5), U32(7), U32(9), U32(11), U32(13)});
    relay->write(AsQt(PlainFrame(0x1000, 1, Concat({U32(77), challenges, {0}}))));
    const Bytes regist = next(48);
    EXPECT_TRUE(follows(regist));
    EXPECT_EQ(Bytes(regist.begin(), regist.begin() + 12),
              Concat({{0, 44, 0, 0}, U32(sequence), {0x5A, 0x81, 0, 36}}));
    EXPECT_EQ(Bytes(regist.begin() + 36, regist.end()),
              Bytes({'T', 'e', 'c', 'h', 'n', 'i', 'k', 'e', 'r', ' ', 'M', 'u'}));
    EXPECT_EQ(host_.RelayKind, V::KindRegister);

    // IDLE after it: registered.
    relay->write(AsQt(PlainFrame(0x1001, 0, {})));
    ASSERT_TRUE(WaitForEvent("relay:registered"));
    EXPECT_EQ(host_.RelayKind, V::KindRegistered);

    // CONN: 13 bytes, the device id NUL-padded.
    owner_->ConnectDevice("123456789012", 1);
    const Bytes conn = next(25);
    EXPECT_TRUE(follows(conn));
    EXPECT_EQ(conn, PlainFrame(sequence, 0x82,
                               Concat({{'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', 0}})));

    // A device frame of 5 bytes: STX '1' 'A' check ETX in a data message of 17 bytes.
    owner_->Session->SendCommand('1', 'A', 0);
    const Bytes data = next(17);
    EXPECT_TRUE(follows(data));
    EXPECT_EQ(data, Concat({{0x00, 0x0D, 0x00, 0x00},
                            U32(sequence),
                            {0x5A, 0xC0, 0x00, 0x05},
                            {0x02, 0x31, 0x41, 0x31 + 0x41, 0x03}}));
    EXPECT_EQ(host_.RelayKind, V::KindData);
    EXPECT_EQ(owner_->Session->Repetitions(), 3);

    // TRENN: body length 8.
    owner_->DisconnectDevice();
    const Bytes trenn = next(12);
    EXPECT_TRUE(follows(trenn));
    EXPECT_EQ(trenn, Concat({{0x00, 0x08, 0x00, 0x00}, U32(sequence), {0x5A, 0x83, 0x00, 0x00}}));

    // The trace names the login steps but holds no response word.
    const QString trace = TraceText();
    EXPECT_TRUE(trace.contains("VXR Login Schritt 6"));
    const auto hexOf = [](const Bytes& bytes, char separator) {
        QString text;
        for (const std::uint8_t b : bytes) {
            text += QString("%1").arg(b, 2, 16, QChar('0')) + separator;
        }
        return text;
    };
    const Bytes response(regist.begin() + 12, regist.begin() + 16);
    for (const char separator : {'-', ' '}) {
        EXPECT_FALSE(trace.contains(hexOf(response, separator))) << trace.toStdString();
    }
}

TEST_F(Relay, AcknowledgementsAndRawBytesTravelAsOneByteDataMessages) {
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
    owner_->Start("127.0.0.1:" + QString::number(peer.serverPort()), 1);
    ASSERT_TRUE(WaitProcessingEvents([&] { return peer.hasPendingConnections(); }));
    QTcpSocket* relay = peer.nextPendingConnection();
    QByteArray received;
    ASSERT_TRUE(WaitProcessingEvents([&] {
        received += relay->readAll();
        return received.size() >= 36;
    }));
    const Bytes modi(received.begin(), received.begin() + 36);
    const std::uint32_t increment = U32At(modi, 12);
    received.clear();
    host_.RelayKind = V::KindRegistered;

    // A device frame inside a data message is acknowledged by ACK in a data message of its own.
    const Bytes frame = {0x02, '2', 'Z', '2' + 'Z', 0x03};
    relay->write(AsQt(PlainFrame(1, 0x40, frame)));
    ASSERT_TRUE(WaitProcessingEvents([&] {
        received += relay->readAll();
        return received.size() >= 13;
    }));
    EXPECT_EQ(Bytes(received.begin(), received.end()),
              PlainFrame(U32At(modi, 4) + increment, 0xC0, {FrameCodes::ACK}));
    EXPECT_EQ(owner_->Session->Outstanding(), 0); // an acknowledgement leaves nothing outstanding
    received.clear();
    owner_->Session->SendRawByte(0x6C);
    ASSERT_TRUE(WaitProcessingEvents([&] {
        received += relay->readAll();
        return received.size() >= 13;
    }));
    EXPECT_EQ(Bytes(received.begin(), received.end()),
              PlainFrame(U32At(modi, 4) + 2 * increment, 0xC0, {0x6C}));
    EXPECT_EQ(owner_->Session->Outstanding(), 1);

    // Every ACK of a frame stops the supervision: a working device is not dropped 6 s after the
    // first one.
    owner_->Session->SetLinkAlive(true);
    for (std::uint32_t round = 0; round < 2; ++round) {
        owner_->Session->SendCommand('1', 'A', 0);
        EXPECT_EQ(owner_->Session->Repetitions(), 3);
        relay->write(AsQt(PlainFrame(2 + round, 0x40, {FrameCodes::ACK})));
        ASSERT_TRUE(WaitProcessingEvents([&] { return owner_->Session->Outstanding() == 0; }));
    }
    owner_->Advance(3 * Cfg_Daten_Fkt::SupervisionMs);
    EXPECT_FALSE(owner_->GaveUp);
}

// Device text in data messages goes to the terminal view for the terminal and service jobs only;
// a frame byte behind text in the same message runs the end-of-block check.
TEST_F(Relay, DeviceTextOfTerminalJobsGoesToTheTerminalView) {
    for (const int job : {3, 1}) {
        SCOPED_TRACE(job);
        host_.Events.clear();
        host_.TerminalBytes.clear();
        QTcpServer peer;
        ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
        owner_ = std::make_unique<RelayOwner>(host_);
        owner_->Start("127.0.0.1:" + QString::number(peer.serverPort()), job);
        ASSERT_TRUE(WaitProcessingEvents([&] { return peer.hasPendingConnections(); }));
        QTcpSocket* relay = peer.nextPendingConnection();
        ASSERT_TRUE(WaitProcessingEvents([&] { return owner_->Connected(); })); // MODI is out
        host_.RelayKind = V::KindRegistered;
        // A received relay message restarts the relay keep-alive: then it has been handled.
        const int restarts = host_.KeepAliveRestarts;
        relay->write(AsQt(PlainFrame(1, 0x40, {'O', 'K', 0x06})));
        ASSERT_TRUE(WaitProcessingEvents([&] { return host_.KeepAliveRestarts > restarts; }));
        EXPECT_EQ(host_.TerminalBytes, job == 3 ? QByteArray("OK") : QByteArray());
        EXPECT_EQ(host_.Events.contains("terminal-flush:2,3"), job == 3);
        owner_.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Against the relay simulator

class RelayJob : public Relay {
protected:
    DeviceOptions Device() {
        DeviceOptions options = DirectDevice();
        options.Data = store_;
        return options;
    }
    // The relay simulator in front of `devices` devices ("4711", "4712"), and the session on it.
    void StartRelay(bool enciphered, const QStringList& more = {}, std::size_t devices = 0) {
        QStringList arguments = more;
        for (std::size_t i = 0; i < devices; ++i) {
            arguments << "--device" << QString("471%1=%2").arg(i + 1).arg(devices_[i].Start(Device(), RelayAcceptMs));
        }
        if (enciphered) {
            arguments << "--key" << RelayKey;
        }
        ASSERT_TRUE(relay_->Start(arguments));
        host_.Facts.ConfigType = 1;
        host_.Facts.StoredSerialNumber = "----";
        host_.OnClock = [this] { owner_->Session->SendFrame(Geraetebefehle::Clock({26, 12, 17, 11, 0, 0})); };
        host_.UserText = "Service";
        owner_->Start(relay_->Address(), 1, enciphered ? RelayKey : "");
    }
    // A configuration send to device `id` through the relay, to its end.
    void SendConfiguration(const QString& id, const Bytes& image) {
        TempDir::WriteFile(dir_ / "Konfig.bin", std::string(image.begin(), image.end()));
        host_.Events.clear();
        owner_->ConnectDevice(id, 1);
        EXPECT_EQ(owner_->Session->Repetitions(), 3);
        EXPECT_EQ(owner_->Session->StateCode(), 0);
        ASSERT_TRUE(WaitForEvent("relay:connected"));
        owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
        ASSERT_TRUE(WaitForEvent(Message(M::WM_PORTHANGUP, 98)));
        owner_->Advance(2 * Cfg_Daten_Fkt::ConfigResultWaitMs + 1);
        EXPECT_TRUE(owner_->Ended);
        EXPECT_TRUE(host_.Panes().contains(Msg("MsgKonfigOK")));
        EXPECT_FALSE(owner_->GaveUp);
    }
    Bytes DeviceImage() {
        std::lock_guard guard(store_->Lock);
        return store_->Areas[1];
    }

    std::unique_ptr<RelaySim> relay_ = std::make_unique<RelaySim>();
    std::shared_ptr<devsim::DirectStore> store_ = std::make_shared<devsim::DirectStore>();
};

// Registration, a configuration send, the device connection's end with its reason, and a second
// device on the same registration; plain and enciphered, relaysim checking every body.
TEST_F(RelayJob, RegistersSendsAConfigurationAndConnectsTheNextDeviceInBothModes) {
    for (const bool enciphered : {false, true}) {
        SCOPED_TRACE(enciphered ? "enciphered" : "plain");
        host_.Trace().SetLevel(9);
        StartRelay(enciphered, {"--reason", "3"}, 2);
        ASSERT_TRUE(WaitForEvent("relay:registered"));
        const QString regist = relay_->Line("REGIST ok");
        ASSERT_TRUE(regist.startsWith("REGIST ok user=Service words=")) << regist.toStdString();
        // No dump of the trace shows the login response, in either separator.
        const QString words = regist.section("words=", 1);
        QString dashed;
        QString spaced;
        for (qsizetype i = 0; i < 8; i += 2) {
            dashed += words.mid(i, 2) + "-";
            spaced += words.mid(i, 2) + " ";
        }
        EXPECT_FALSE(TraceText().contains(dashed));
        EXPECT_FALSE(TraceText().contains(spaced));
        EXPECT_EQ(TraceText().contains("VXR_UnVers"), enciphered);

        Bytes image = ImageOf(700, 7);
        SendConfiguration("4711", image);
        EXPECT_EQ(DeviceImage(), image);

        // The job ends only the device connection; the relay stays registered.
        owner_->DisconnectDevice();
        ASSERT_TRUE(WaitForEvent("relay:reason:3"));
        EXPECT_EQ(host_.RelayKind, V::KindDisconnect);

        image = ImageOf(900, 3);
        SendConfiguration("4712", image);
        EXPECT_EQ(DeviceImage(), image);

        const QStringList lines = relay_->Lines();
        EXPECT_TRUE(lines.filter("BAD").isEmpty()) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains("CONN 4711") && lines.contains("CONN 4712") && lines.contains("TRENN"));
        for (const char* command : {"80", "81", "82", "83", "C0"}) {
            EXPECT_TRUE(lines.contains(QString("BODY cmd=") + command)) << command;
        }
        EXPECT_EQ(host_.Boxes(), QStringList{});
        TearDown();
        owner_ = std::make_unique<RelayOwner>(host_);
        relay_ = std::make_unique<RelaySim>();
        host_.Events.clear();
    }
}

TEST_F(RelayJob, AWrongPasswordEndsTheRelayWith97) {
    StartRelay(false, {"--password", "anders"});
    ASSERT_TRUE(WaitForEvent(Message(M::WM_PORTEND, Cfg_Daten_Fkt::RelayEndedResult)));
    EXPECT_TRUE(relay_->Lines().contains("REGIST bad"));
    EXPECT_FALSE(HasEvent("relay:registered"));
    EXPECT_EQ(host_.Events.indexOf(Message(M::WM_PORTHANGUP, 0)) + 1,
              host_.Events.indexOf(Message(M::WM_PORTEND, Cfg_Daten_Fkt::RelayEndedResult)));
}

TEST_F(RelayJob, AnUnknownDeviceIdIsEndedByTheRelayWithItsReason) {
    StartRelay(false);
    ASSERT_TRUE(WaitForEvent("relay:registered"));
    owner_->ConnectDevice("999", 1);
    ASSERT_TRUE(WaitForEvent("relay:reason:2"));
    EXPECT_TRUE(relay_->Lines().contains("CONN unknown 999"));
}

// Every refusal of the receive assembler: 1428, the text in a box, 1425 with 0.
TEST_F(RelayJob, RefusesBrokenFramesFromTheRelay) {
    struct Row {
        const char* Fault;
        bool Enciphered;
        QString Text;
    };
    const Row rows[] = {
        {"no-marker", false, Msg("MsgVXRKennError")}, {"version", false, Msg("MsgVXRVersionError")},
        {"short-body", false, WrongLength},           {"lying-length", false, WrongLength},
        {"short-mpass", false, WrongLength},          {"short-trenn", false, WrongLength},
        {"wrong-flag", false, WrongSetting},          {"wrong-flag", true, WrongSetting},
        {"no-marker", true, Msg("MsgVXRKennError")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.Fault) + (row.Enciphered ? " enciphered" : ""));
        StartRelay(row.Enciphered, {"--fault", row.Fault});
        ASSERT_TRUE(PumpEventsUntil([&] { return owner_->Ended; }));
        const qsizetype hangUp = host_.Events.indexOf(Message(M::WM_PORTHANGUP, 0));
        ASSERT_GE(hangUp, 0);
        EXPECT_EQ(host_.Events.mid(hangUp, 3),
                  (QStringList{Message(M::WM_PORTHANGUP, 0), "box:" + row.Text, Message(M::WM_PORTEND, 0)}));
        TearDown();
        owner_ = std::make_unique<RelayOwner>(host_);
        relay_ = std::make_unique<RelaySim>();
        host_.Events.clear();
    }
}

TEST_F(RelayJob, TheByteAfterAFullBufferOverflowsOnceAndLaterBytesAreIgnored) {
    StartRelay(false, {"--fault", "overflow"});
    // The relay then sends a good MPASS and closes: its disconnect shows that every byte has come.
    ASSERT_TRUE(WaitForEvent(Message(M::WM_PORTHANGUP, 99)));
    EXPECT_EQ(host_.Boxes(), QStringList{"Buffer Überlauf"});
    EXPECT_EQ(host_.Events.filter(Message(M::WM_PORTEND, 0)).size(), 1);
    EXPECT_TRUE(relay_->Line("BODY cmd=81").isNull()); // the MPASS behind it got no registration
    EXPECT_FALSE(owner_->Session->ReceiveVxrByte(0));
}

TEST_F(RelayJob, AnUnknownCommandIsShownWithoutEndingTheRelay) {
    StartRelay(false, {"--fault", "unknown"});
    ASSERT_TRUE(WaitForEvent("relay:registered")); // the MPASS behind it still registers
    EXPECT_EQ(host_.Boxes(), QStringList{"Unbekanntes CMD"});
    EXPECT_FALSE(owner_->Ended);
}

} // namespace
