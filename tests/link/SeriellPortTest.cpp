// The serial cable transport on a real pseudo-terminal: reports to the owner, data both ways,
// the received-block trace and the close.

#include "link/SeriellPort.h"
#include "tests/link/LinkHarness.h"
#include "tests/support/PtyDevice.h"
#include "tests/support/PtyPair.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

namespace {

using namespace linktest;
namespace M = SessionMessages;

class SerielPort : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty_.Valid()); }
    // The object is returned even when the port could not be opened; Running() tells the
    // difference. Failures are reported while it is being constructed, so the tests can compare
    // the events right after this call without waiting.
    std::unique_ptr<SeriellPort> Open(const std::string& name) {
        return std::make_unique<SeriellPort>(recorder_, host_, QString::fromStdString(name));
    }
    QString TraceText() { return QString::fromStdString(TempDir::ReadFile(host_.Trace().LogPath())); }

    TempDir dir_;
    TestHost host_{dir_};
    Recorder recorder_{host_};
    PtyPair pty_;
};

} // namespace

TEST_F(SerielPort, PortHeldElsewhereIsReportedWithHangUpTextAndEnd) {
    // The holder stays open for the whole test, so the port under test meets an occupied line.
    SerialPort holder;
    ASSERT_EQ(holder.Open(pty_.SlavePath()), SerialPort::OpenResult::Opened);
    auto port = Open(pty_.SlavePath());
    EXPECT_FALSE(port->Running());
    EXPECT_EQ(host_.Events, QStringList({Message(M::WM_PORTHANGUP, 0), "box:" + Msg("MsgKeineCom"),
                                         Message(M::WM_PORTEND, 0)}));
}

TEST_F(SerielPort, PathThatIsNoTtyIsReportedWithSetupTextAndEndOnly) {
    // An ordinary file can be opened but has no terminal settings, so the failure comes from the
    // setup and no hang-up is reported before the end.
    TempDir::WriteFile(dir_ / "plain", "x");
    auto port = Open((dir_ / "plain").string());
    EXPECT_FALSE(port->Running());
    EXPECT_EQ(host_.Events, QStringList({"box:" + Msg("MsgInitComError"), Message(M::WM_PORTEND, 0)}));
}

TEST_F(SerielPort, BytesPassUnchangedBothWays) {
    auto port = Open(pty_.SlavePath());
    ASSERT_TRUE(port->Running());
    EXPECT_TRUE(host_.Events.isEmpty());

    const std::vector<std::uint8_t> frame{0x03, 0x6C};
    EXPECT_EQ(port->WriteBlock(frame.data(), frame.size()), 2);
    // A null buffer counts as nothing written, whatever length is given with it.
    EXPECT_EQ(port->WriteBlock(nullptr, 2), 0);
    EXPECT_EQ(pty_.Receive(2), frame);

    // Zero, carriage return, line feed and 0xFF are bytes that terminal input processing can drop,
    // translate or mark. They come through unchanged only if the port is set to raw mode.
    const std::vector<std::uint8_t> reply{0x02, 0x00, 0x0D, 0x0A, 0xFF, 0x10};
    ASSERT_TRUE(pty_.Send(reply));
    ASSERT_TRUE(WaitProcessingEvents([&] { return recorder_.Data.size() >= 6; }));
    // The length is given because the second byte is zero and would otherwise end the text.
    EXPECT_EQ(recorder_.Data, QByteArray("\x02\x00\x0D\x0A\xFF\x10", 6));
    for (const QString& event : host_.Events) {
        // The six bytes may come in several blocks, such as 2 and 4. Cutting the final 0 off the
        // message text leaves the part that is the same for every block size.
        EXPECT_TRUE(event.startsWith(Message(M::WM_PORTDATA, 0).chopped(1))) << event.toStdString();
    }
}

TEST_F(SerielPort, ReceivedBlocksAreTracedOnlyAtLevelsFiveSixAndNine) {
    host_.Trace().SetWriteDirect(true);
    const struct {
        int Level;
        bool Traced;
    } rows[] = {{5, true}, {6, true}, {9, true}, {1, false}, {2, false}, {7, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Level);
        // Without this, lines traced in an earlier row would still be found in a row that expects
        // none.
        std::filesystem::remove(host_.Trace().LogPath());
        recorder_.Data.clear();
        host_.Trace().SetLevel(row.Level);
        // Each row has its own line, declared before the port so that the port is closed first
        // when the row ends.
        PtyPair pty;
        auto port = Open(pty.SlavePath());
        ASSERT_TRUE(pty.Send({'O', 'K', '\r', '\n', 'x'}));
        // The block is traced before it is queued for the owner, so once the data is here its
        // trace lines, if there are any, have been written too.
        ASSERT_TRUE(WaitProcessingEvents([&] { return recorder_.Data.size() >= 5; }));
        EXPECT_EQ(recorder_.Data, QByteArray("OK\r\nx"));
        // A marker line written after the hand-over shows where the block's lines would stand.
        host_.Trace().LogLine("marker");
        const QString trace = TraceText();
        const auto hasLine = [&](const QString& end) {
            // The line end must follow directly, which shows that the block was split at its own
            // line break: "OK\r\nx" gives one line ending in OK and one ending in x.
            return trace.contains(QRegularExpression(QRegularExpression::escape(end) + "\\r?\\n"));
        };
        if (row.Traced) {
            EXPECT_TRUE(hasLine("SerielVERB:OK")) << trace.toStdString();
            EXPECT_TRUE(hasLine("SerielVERB:x")) << trace.toStdString();
        } else {
            EXPECT_FALSE(trace.contains("SerielVERB:")) << trace.toStdString();
            // The marker shows that the log was being written, so the missing block lines are not
            // just the result of an empty file.
            EXPECT_TRUE(trace.contains("marker"));
        }
    }
}

TEST_F(SerielPort, BlocksQueuedAtCloseAreDropped) {
    host_.Trace().SetWriteDirect(true);
    host_.Trace().SetLevel(5);
    auto port = Open(pty_.SlavePath());
    ASSERT_TRUE(pty_.Send({'a', 'b'}));
    // The trace line is written just before the block is queued for the GUI thread.
    ASSERT_TRUE(WaitUntil([&] { return TraceText().contains("SerielVERB:ab"); }));
    port->ClosePort();
    EXPECT_FALSE(port->Running());
    // Closing a port that is already closed must be harmless.
    port->ClosePort();
    // A later posted event proves the queue has been handled.
    bool later = false;
    // Qt handles the posted events of a thread in the order of posting, so a block queued before
    // the close would have been delivered before this call.
    QMetaObject::invokeMethod(port.get(), [&] { later = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitProcessingEvents([&] { return later; }));
    EXPECT_TRUE(recorder_.Data.isEmpty());
    EXPECT_FALSE(host_.Events.contains(Message(M::WM_PORTDATA, 2)));
}

// The cable pulled (the far end hangs up): the blocks before it are handed over, then the port is
// closed and the owner told that the job ends.
TEST_F(SerielPort, LineThatHangsUpIsClosedAndEndsTheJob) {
    auto port = Open(pty_.SlavePath());
    ASSERT_TRUE(port->Running());
    ASSERT_TRUE(pty_.Send({'a', 'b'}));
    // The data is awaited before the hang-up, so that the events after it belong to the hang-up
    // alone.
    ASSERT_TRUE(WaitProcessingEvents([&] { return recorder_.Data.size() >= 2; }));
    pty_.CloseMaster();
    ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains(Message(M::WM_PORTEND, 0)); }));
    EXPECT_FALSE(port->Running()) << "the reader has ended and the port is closed";
    EXPECT_EQ(recorder_.Data, QByteArray("ab"));
    // Only the last two events are compared, since the number of data messages before them depends
    // on how the bytes were split into blocks.
    EXPECT_EQ(host_.Events.mid(host_.Events.size() - 2),
              QStringList({Message(M::WM_PORTHANGUP, 0), Message(M::WM_PORTEND, 0)}));
    // A close by the owner after the hang-up must not report the end a second time.
    port->ClosePort();
    EXPECT_EQ(host_.Events.count(Message(M::WM_PORTEND, 0)), 1) << "reported once";
}

TEST_F(SerielPort, DeviceOnTheFarEndTakesWakeUpAsTextAnswersAndOutlastsAClose) {
    devsim::DeviceOptions options;
    options.Direct = true;
    PtyDevice device(options);
    ASSERT_TRUE(device.Valid());
    const std::vector<std::uint8_t> wakeUp{0x03, 0x6C};
    // '0' '%' with the payload byte 0 escaped; check byte '0' + '%' + 0.
    const std::vector<std::uint8_t> protocol{0x02, 0x30, 0x25, 0x1B, 0x20, 0x55, 0x03};
    // The port goes out of scope at the end of each round while the device stays. The second round
    // shows that a new port finds the same device still answering, and its request count goes from
    // 1 to 2.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        recorder_.Data.clear();
        auto port = Open(device.PortPath());
        ASSERT_TRUE(port->Running());
        EXPECT_EQ(port->WriteBlock(wakeUp.data(), wakeUp.size()), 2);
        EXPECT_EQ(port->WriteBlock(protocol.data(), protocol.size()), 7);
        // The acknowledgement, then the answer '0' '%' with the capability byte.
        ASSERT_TRUE(WaitProcessingEvents([&] { return recorder_.Data.endsWith('\x03'); }));
        EXPECT_TRUE(recorder_.Data.startsWith("\x06\x02")) << recorder_.Data.toHex().toStdString();
        EXPECT_TRUE(recorder_.Data.contains("0%\x40")) << recorder_.Data.toHex().toStdString();
        EXPECT_EQ(device.Device().Count('0', '%'), round);
    }
    // Two rounds leave two frames: the wake-ups are not counted as frames and show up only in the
    // raw stream.
    EXPECT_EQ(device.Device().Received().size(), 2u);
    const std::string raw = device.Device().Raw();
    EXPECT_EQ(raw.substr(0, 2), "\x03\x6C");
    // Closing the port twice has not ended the device; only Stop() does.
    EXPECT_FALSE(device.Device().Ended());
    device.Stop();
    EXPECT_TRUE(device.Device().Ended());
}
