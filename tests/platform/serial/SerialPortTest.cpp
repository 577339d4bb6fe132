/*
 * Drives SerialPort through a pseudo-terminal pair: the port opens the slave path while the test
 * plays the device at the master end. Received blocks arrive on a thread other than the test's
 * own, so BlockLog gathers them under a mutex and the tests poll it with WaitUntil before they
 * compare. Times come from the steady clock, which a change of the system time cannot disturb.
 */
#include "platform/serial/SerialPort.h"

#include "tests/support/PtyPair.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <future>
#include <termios.h>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// Collects the blocks the reader hands over, with the time each arrived.
struct BlockLog {
    std::mutex Mutex;
    std::vector<Bytes> Blocks;
    std::vector<Clock::time_point> Times;

    SerialPort::BlockHandler Handler() {
        return [this](const std::uint8_t* data, std::size_t count) {
            std::lock_guard lock(Mutex);
            Blocks.emplace_back(data, data + count);
            Times.push_back(Clock::now());
        };
    }
    std::size_t Count() {
        std::lock_guard lock(Mutex);
        return Blocks.size();
    }
    // Joins the blocks into one sequence, because where the reader splits the stream depends on
    // timing and only the joined bytes can be compared with what was sent.
    Bytes All() {
        std::lock_guard lock(Mutex);
        Bytes all;
        for (const Bytes& block : Blocks) {
            all.insert(all.end(), block.begin(), block.end());
        }
        return all;
    }
};

class SerialPortTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a pair that
    // could not be created.
    void SetUp() override { ASSERT_TRUE(Pty.Valid()); }
    // Declared before Port, so Port is destroyed first, while the pair still exists.
    PtyPair Pty;
    SerialPort Port;
};

} // namespace

// The number counts on within each kind of device: COM12 gives ttyS11 (12 - 1), COM17 starts
// ttyUSB at 0, and COM48 gives ttyACM15 (48 - 33). The long path shows that a name is not cut.
TEST(SerialPortPath, ComNamesMapToTtyDevicesOtherNamesStay) {
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},       {"COM12", "/dev/ttyS11"},   {"COM17", "/dev/ttyUSB0"},
        {"COM33", "/dev/ttyACM0"},    {"COM48", "/dev/ttyACM15"}, {"/dev/pts/7", "/dev/pts/7"},
        {"/tmp/a-rather-long-device-name-0123456789", "/tmp/a-rather-long-device-name-0123456789"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialPort::DevicePath(c.name), c.path) << c.name;
    }
}

TEST_F(SerialPortTest, OpensRaw19200EightNoneOneWithoutFlowControl) {
    // Echo and canonical mode on beforehand, so the port must change them.
    termios before{};
    // On Linux both ends of a pseudo-terminal share one set of terminal settings, so the master
    // can prepare and later read what the port sets on the slave.
    ASSERT_EQ(::tcgetattr(Pty.Master(), &before), 0);
    before.c_lflag |= ICANON | ECHO;
    before.c_iflag |= IXON;
    before.c_cflag |= PARENB | CSTOPB;
    ASSERT_EQ(::tcsetattr(Pty.Master(), TCSANOW, &before), 0);

    ASSERT_EQ(Port.Open(Pty.SlavePath()), SerialPort::OpenResult::Opened);
    termios line{};
    ASSERT_EQ(::tcgetattr(Pty.Master(), &line), 0);
    EXPECT_EQ(::cfgetospeed(&line), B19200);
    EXPECT_EQ(::cfgetispeed(&line), B19200);
    // CSIZE covers a field of several bits, so the whole field is compared; testing for a set bit
    // would not tell CS8 from the other sizes.
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
}

TEST_F(SerialPortTest, SecondOpenIsRefusedUntilTheFirstCloses) {
    ASSERT_EQ(Port.Open(Pty.SlavePath()), SerialPort::OpenResult::Opened);
    SerialPort other;
    EXPECT_EQ(other.Open(Pty.SlavePath()), SerialPort::OpenResult::NotOpened);
    EXPECT_FALSE(other.IsOpen());
    // A port whose open was refused must not start a reader either.
    EXPECT_FALSE(other.StartReader([](const std::uint8_t*, std::size_t) {}));
    Port.Close();
    EXPECT_EQ(other.Open(Pty.SlavePath()), SerialPort::OpenResult::Opened);
}

// A missing path fails at the open itself; a plain file can be opened but has no terminal
// settings, so it fails one step later with its own result.
TEST(SerialPortOpen, MissingPathAndNonTtyFailApart) {
    TempDir dir;
    TempDir::WriteFile(dir / "plain", "x");
    SerialPort port;
    EXPECT_EQ(port.Open((dir / "missing").string()), SerialPort::OpenResult::NotOpened);
    EXPECT_EQ(port.Open((dir / "plain").string()), SerialPort::OpenResult::SettingsRefused);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialPortTest, ReaderDeliversBytesInOrderAndIdleSendsNothing) {
    ASSERT_EQ(Port.Open(Pty.SlavePath()), SerialPort::OpenResult::Opened);
    BlockLog log;
    ASSERT_TRUE(Port.StartReader(log.Handler()));
    // Several empty reads pass while the line is idle; then one marker byte proves them over.
    const auto idleEnd = Clock::now() + std::chrono::milliseconds(120);
    WaitUntil([&] { return Clock::now() >= idleEnd; });
    ASSERT_TRUE(Pty.Send({0x03}));
    ASSERT_TRUE(WaitUntil([&] { return log.Count() >= 1; }));
    {
        std::lock_guard lock(log.Mutex);
        // If an idle read were handed over as an empty block, that block would stand in front of
        // the marker.
        EXPECT_EQ(log.Blocks.front(), Bytes{0x03});
    }
    Bytes big(20000);
    for (std::size_t i = 0; i < big.size(); ++i) {
        // The cast keeps the value modulo 256, so i = 37 gives 259 - 256 = 3. As 7 is odd, 256
        // neighbouring bytes all differ, and swapped pieces show up.
        big[i] = static_cast<std::uint8_t>(i * 7);
    }
    ASSERT_TRUE(Pty.Send(big));
    Bytes expected{0x03};
    expected.insert(expected.end(), big.begin(), big.end());
    ASSERT_TRUE(WaitUntil([&] { return log.All().size() >= expected.size(); }));
    EXPECT_EQ(log.All(), expected);
    std::lock_guard lock(log.Mutex);
    for (const Bytes& block : log.Blocks) {
        EXPECT_LE(block.size(), SerialPort::ReadBufferSize);
    }
}

TEST_F(SerialPortTest, ReadEndsWithinTotalTimeoutWhileBytesKeepComing) {
    ASSERT_EQ(Port.Open(Pty.SlavePath()), SerialPort::OpenResult::Opened);
    BlockLog log;
    ASSERT_TRUE(Port.StartReader(log.Handler()));
    // One byte every 10 ms never leaves a 20 ms gap: only the 25 ms total ends each read.
    const auto first = Clock::now();
    std::vector<Clock::time_point> sent;
    for (int i = 0; i < 20; ++i) {
        // Counted from the first moment and not from the previous send, so small delays do not add
        // up over the 20 bytes.
        const auto due = first + std::chrono::milliseconds(10 * i);
        WaitUntil([&] { return Clock::now() >= due; });
        sent.push_back(Clock::now());
        ASSERT_TRUE(Pty.Send({static_cast<std::uint8_t>(i)}));
    }
    ASSERT_TRUE(WaitUntil([&] { return log.All().size() >= 20; }));
    std::lock_guard lock(log.Mutex);
    // The bytes span about 190 ms, which makes some seven reads of 25 ms; four leaves room for
    // late ones.
    EXPECT_GE(log.Blocks.size(), 4u);
    // Slack for a loaded machine; a reader that waits for the stream's end takes 200 ms.
    EXPECT_LT(log.Times.front() - sent.front(), std::chrono::milliseconds(60));
}

TEST_F(SerialPortTest, CloseWaitsForTheHandOverInProgress) {
    ASSERT_EQ(Port.Open(Pty.SlavePath()), SerialPort::OpenResult::Opened);
    std::atomic<bool> inside{false};
    std::atomic<bool> closing{false};
    std::atomic<int> calls{0};
    ASSERT_TRUE(Port.StartReader([&](const std::uint8_t*, std::size_t) {
        inside = true;
        ++calls;
        // Holds the hand-over open until the other thread is about to call Close, so that Close
        // meets a handler still at work.
        WaitUntil([&] { return closing.load(); });
        inside = false;
    }));
    ASSERT_TRUE(Pty.Send({1, 2, 3}));
    ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
    auto closed = std::async(std::launch::async, [&] {
        closing = true;
        Port.Close();
        // Read after Close has returned: it is false only if the handler got to its last line
        // first.
        return inside.load();
    });
    EXPECT_FALSE(closed.get());
    EXPECT_FALSE(Port.ReaderRunning());
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(SerialPortTest, WritesReachTheFarEndWholeAndInOrder) {
    ASSERT_EQ(Port.Open(Pty.SlavePath()), SerialPort::OpenResult::Opened);
    const std::uint8_t none = 0;
    EXPECT_EQ(Port.Write(nullptr, 3), 0u);
    EXPECT_EQ(Port.Write(&none, 0), 0u);

    // Two threads write blocks larger than the line buffer; every block must arrive whole.
    constexpr int Blocks = 20;
    constexpr std::size_t BlockSize = 3000;
    // Each thread fills its blocks with its own letter, so a block broken up by the other thread
    // contains both letters.
    auto writer = [&](std::uint8_t tag) {
        const Bytes block(BlockSize, tag);
        for (int i = 0; i < Blocks; ++i) {
            EXPECT_EQ(Port.Write(block.data(), block.size()), BlockSize);
        }
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    // Must run before the joins: the writers fill the line buffer and can finish only while this
    // end takes the 120000 bytes.
    const Bytes received = Pty.Receive(2 * Blocks * BlockSize);
    a.join();
    b.join();
    ASSERT_EQ(received.size(), 2 * Blocks * BlockSize);
    // The order of the two threads is open, so each slice of 3000 bytes is compared with its own
    // first byte.
    for (std::size_t start = 0; start < received.size(); start += BlockSize) {
        EXPECT_EQ(Bytes(received.begin() + start, received.begin() + start + BlockSize),
                  Bytes(BlockSize, received[start]))
            << "block at " << start;
    }
}

TEST_F(SerialPortTest, WriteAfterHangUpOrCloseReportsNothingWritten) {
    ASSERT_EQ(Port.Open(Pty.SlavePath()), SerialPort::OpenResult::Opened);
    const Bytes frame{0x03, 0x6C};
    Pty.CloseMaster();
    // The port still counts as opened here; the write itself meets the hang-up. The second write
    // below meets a closed port.
    EXPECT_EQ(Port.Write(frame.data(), frame.size()), 0u);
    Port.Close();
    EXPECT_EQ(Port.Write(frame.data(), frame.size()), 0u);
}
