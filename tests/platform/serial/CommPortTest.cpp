/*
 * Runs CommPort on a pseudo terminal: the port opens the slave by its path and the test plays the
 * far end on the master. Such a terminal has no modem lines, so a ModemLineSource registered under
 * the slave's path supplies the inputs and shows DTR and RTS. Blocking reads run in async tasks
 * while the test sends, stops the port or closes the master. A positive read result is a byte
 * count, 0 means the time ran out, and ReadStopped or ReadAborted tell why a read ended early.
 */
#include "platform/serial/CommPort.h"

#include "tests/support/PtyPair.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <tuple>
#include <termios.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Bytes that keep coming to the port, one about every millisecond (well inside the read's gap),
// until Halt(); then the master end is closed or kept.
class Drip {
public:
    explicit Drip(PtyPair& pty) : pty_(pty), thread_([this] { Run(); }) {}
    // The thread has to be joined before its object goes, since destroying a joinable std::thread
    // ends the program.
    ~Drip() { Halt(false); }
    Drip(const Drip&) = delete;
    Drip& operator=(const Drip&) = delete;
    bool Sent(int count) const { return sent_ >= count; }
    // The choice is stored before running_ is cleared, because the thread reads it right after it
    // sees the stop. A second call, as from the destructor, finds the thread joined and has no
    // further effect.
    void Halt(bool closeMaster) {
        closeMaster_ = closeMaster;
        running_ = false;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    void Run() {
        // At least one byte is sent. WaitUntil is also the pause: it gives false after about 1 ms,
        // and true as soon as Halt has been called.
        do {
            pty_.Send({'d'});
            ++sent_;
        } while (!WaitUntil([this] { return !running_.load(); }, 1ms));
        // The sending thread closes the master itself, so no Send can come after the close.
        if (closeMaster_) {
            pty_.CloseMaster();
        }
    }
    PtyPair& pty_;
    std::atomic<bool> running_{true};
    std::atomic<bool> closeMaster_{false};
    std::atomic<int> sent_{0};
    // Declared last, because members are initialised in this order: the flags and the counter must
    // exist before the thread starts to use them.
    std::thread thread_;
};

// Reads with ReadWithin until a read ends with something other than a count; that result.
int ReadUntilEnd(CommPort& port, int milliseconds) {
    std::uint8_t buffer[4096];
    for (;;) {
        const int got = port.ReadWithin(buffer, sizeof buffer, milliseconds);
        if (got <= 0) {
            return got;
        }
    }
}

class CommPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Pty.Valid());
        // Registered before the test opens the port, under the same path the port is given.
        RegisterModemLines(Pty.SlavePath(), Lines);
    }
    // The registration is kept by path outside this fixture, so it is taken back before the
    // terminal goes away.
    void TearDown() override { UnregisterModemLines(Pty.SlavePath()); }
    PtyPair Pty;
    std::shared_ptr<ModemLineSource> Lines = std::make_shared<ModemLineSource>();
    CommPort Port;
};

TEST_F(CommPortTest, SettingsGiveTheBaudRateEightNoneOneAndTheFlowControl) {
    struct Row {
        int Baud;
        bool Cts;
        speed_t Speed;
    };
    for (const Row row : {Row{19200, false, B19200}, Row{57600, true, B57600}}) {
        CommSettings settings;
        settings.BaudRate = row.Baud;
        settings.CtsFlow = row.Cts;
        ASSERT_EQ(Port.Open(Pty.SlavePath(), settings), CommPort::OpenResult::Opened);
        termios line{};
        // On Linux a pseudo terminal's master reports the slave's settings, so what the port has
        // set can be read here.
        ASSERT_EQ(::tcgetattr(Pty.Master(), &line), 0);
        EXPECT_EQ(::cfgetospeed(&line), row.Speed);
        // The three fields are compared together: CS8 alone means eight data bits, no parity bit
        // and one stop bit.
        EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t{CS8});
        EXPECT_EQ((line.c_cflag & CRTSCTS) != 0, row.Cts);
        EXPECT_EQ(line.c_iflag & (IXON | IXOFF), tcflag_t{0});
        EXPECT_TRUE(Lines->Dtr() && Lines->Rts()) << "DTR and RTS raised";
        // Closed so that the next row opens the port afresh with its own settings.
        Port.Close();
    }
    EXPECT_EQ(Port.Open("/nonexistent/tty", {}), CommPort::OpenResult::NotOpened);
}

TEST_F(CommPortTest, ReadsWaitForTheFirstByteAndEndAfterAGap) {
    ASSERT_EQ(Port.Open(Pty.SlavePath(), {}), CommPort::OpenResult::Opened);
    std::uint8_t buffer[64];
    EXPECT_EQ(Port.ReadWithin(buffer, sizeof buffer, 30), 0) << "nothing came";
    ASSERT_TRUE(Pty.Send({'a', 't', '\r'}));
    // The 1000 ms apply to the wait for the first byte. The read then ends at the gap after the
    // third byte and does not try to fill the buffer.
    ASSERT_EQ(Port.ReadWithin(buffer, sizeof buffer, 1000), 3);
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{'a', 't', '\r'}));

    auto reading = std::async(std::launch::async, [&] { return Port.Read(buffer, sizeof buffer); });
    EXPECT_EQ(reading.wait_for(50ms), std::future_status::timeout) << "a read waits without limit";
    Port.Stop();
    ASSERT_EQ(reading.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(reading.get(), CommPort::ReadStopped);
    EXPECT_EQ(Port.ReadWithin(buffer, sizeof buffer, 1000), CommPort::ReadStopped) << "and every later one";
}

// A far end that hangs up (the master closes) ends the read in progress and every later one
// with ReadStopped well within the read's own time, whatever the reader was doing.
TEST(CommPortHangUp, ClosedMasterEndsTheReadWhileWaitingWhileBytesArriveAndBetweenReads) {
    // The hang-up is tried in each state of the reader: blocked without data, in the middle of a
    // stream of bytes, and with no read in progress.
    enum class When { Waiting, BytesArriving, BetweenReads };
    for (const When when : {When::Waiting, When::BytesArriving, When::BetweenReads}) {
        SCOPED_TRACE(static_cast<int>(when));
        PtyPair pty;
        ASSERT_TRUE(pty.Valid());
        CommPort port;
        ASSERT_EQ(port.Open(pty.SlavePath(), {}), CommPort::OpenResult::Opened);
        std::uint8_t buffer[64];
        // Twenty seconds, while the test accepts at most ten, so a read that merely ran out of
        // time cannot pass as ended by the hang-up.
        constexpr int Limit = 20000;
        const auto started = Clock::now();
        int result = 0;
        switch (when) {
        case When::Waiting: {
            auto reading = std::async(std::launch::async, [&] { return port.ReadWithin(buffer, sizeof buffer, Limit); });
            // Still not ready after 50 ms, so the read is under way when the master closes.
            EXPECT_EQ(reading.wait_for(50ms), std::future_status::timeout);
            pty.CloseMaster();
            result = reading.get();
            break;
        }
        case When::BytesArriving: {
            Drip drip(pty);
            auto reading = std::async(std::launch::async, [&] { return ReadUntilEnd(port, Limit); });
            ASSERT_TRUE(WaitUntil([&] { return drip.Sent(50); }));
            // Stops the sender and closes the master from the sender's thread, directly behind the
            // last byte.
            drip.Halt(true);
            result = reading.get();
            break;
        }
        case When::BetweenReads:
            ASSERT_TRUE(pty.Send({'o', 'k'}));
            ASSERT_EQ(port.ReadWithin(buffer, sizeof buffer, Limit), 2);
            pty.CloseMaster();
            // The master closed while nobody was reading, so this read has to notice it by itself
            // at its start.
            result = port.ReadWithin(buffer, sizeof buffer, Limit);
            break;
        }
        EXPECT_EQ(result, CommPort::ReadStopped);
        EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(Limit / 2)) << "ended by the hang-up";
        EXPECT_TRUE(port.HungUp());
        EXPECT_EQ(port.ReadWithin(buffer, sizeof buffer, Limit), CommPort::ReadStopped) << "and every later read";
    }
}

// Stop() ends a read within 100 ms: waiting without limit, waiting with a limit, and while
// bytes keep arriving (the bytes that came are delivered, the next read is stopped).
TEST(CommPortStop, StopEndsEveryKindOfReadWithin100Ms) {
    enum class Read { Unlimited, Limited, BytesArriving };
    for (const Read kind : {Read::Unlimited, Read::Limited, Read::BytesArriving}) {
        SCOPED_TRACE(static_cast<int>(kind));
        PtyPair pty;
        ASSERT_TRUE(pty.Valid());
        CommPort port;
        ASSERT_EQ(port.Open(pty.SlavePath(), {}), CommPort::OpenResult::Opened);
        std::uint8_t buffer[4096];
        // Filled in one of the three cases only. Declared after the terminal, so its thread is
        // joined before the terminal is destroyed.
        std::optional<Drip> drip;
        if (kind == Read::BytesArriving) {
            drip.emplace(pty);
        }
        // Reads until one ends without bytes: that result, the bytes before it and when it ended.
        auto reading = std::async(std::launch::async, [&] {
            int total = 0;
            for (;;) {
                const int got = kind == Read::Unlimited ? port.Read(buffer, sizeof buffer)
                                                        : port.ReadWithin(buffer, sizeof buffer, 20000);
                if (got <= 0) {
                    return std::tuple{got, total, Clock::now()};
                }
                total += got;
            }
        });
        if (drip) {
            ASSERT_TRUE(WaitUntil([&] { return drip->Sent(30); }));
        }
        // Holds with arriving bytes too: a read may return a count there, but the loop goes on to
        // the next one.
        EXPECT_EQ(reading.wait_for(50ms), std::future_status::timeout) << "still reading";
        // Taken just before Stop, while the end is taken inside the reading task, so the time this
        // thread needs to wake up is not counted.
        const auto stopped = Clock::now();
        port.Stop();
        ASSERT_EQ(reading.wait_for(10s), std::future_status::ready);
        const auto [got, total, ended] = reading.get();
        EXPECT_LE(ended - stopped, 100ms);
        EXPECT_EQ(got, CommPort::ReadStopped);
        EXPECT_EQ(total > 0, kind == Read::BytesArriving) << "what came is delivered";
        EXPECT_EQ(port.ReadWithin(buffer, sizeof buffer, 1000), CommPort::ReadStopped);
        // Stop and a hang-up give the same read result; HungUp tells them apart.
        EXPECT_FALSE(port.HungUp());
    }
}

TEST_F(CommPortTest, ModemLinesComeFromTheSourceOfAPortWithoutLines) {
    CommSettings settings;
    settings.AbortOnError = true;
    settings.DsrSensitive = true;
    ASSERT_EQ(Port.Open(Pty.SlavePath(), settings), CommPort::OpenResult::Opened);
    // DSR is left out, so it is off when the first byte arrives on this DSR-sensitive port.
    Lines->SetInputs(ModemCtsOn | ModemCdOn);
    EXPECT_EQ(Port.ModemStatus(), ModemCtsOn | ModemCdOn);
    Port.SetDtr(false);
    EXPECT_FALSE(Lines->Dtr());

    std::uint8_t buffer[16];
    ASSERT_TRUE(Pty.Send({'x'}));
    EXPECT_EQ(Port.ReadWithin(buffer, sizeof buffer, 100), 0) << "dropped while DSR is off";
    // The first argument names the lines to raise, the second those to drop; CTS and CD stay as
    // they were.
    Lines->ChangeInputs(ModemDsrOn, 0);
    ASSERT_TRUE(Pty.Send({'y'}));
    // One byte only: the dropped 'x' was not kept for the time after DSR came on.
    ASSERT_EQ(Port.ReadWithin(buffer, sizeof buffer, 1000), 1);
    EXPECT_EQ(buffer[0], 'y');

    // With AbortOnError set, a break signalled before the read makes that read end at once with
    // ReadAborted.
    Lines->SignalBreak();
    EXPECT_EQ(Port.ReadWithin(buffer, sizeof buffer, 1000), CommPort::ReadAborted);

    // Only DSR is in the mask, so dropping CD leaves the wait running and dropping DSR ends it.
    auto change = std::async(std::launch::async, [&] { return Port.WaitForStatusChange(ModemDsrOn); });
    Lines->ChangeInputs(0, ModemCdOn);
    EXPECT_EQ(change.wait_for(50ms), std::future_status::timeout) << "CD is not watched";
    Lines->ChangeInputs(0, ModemDsrOn);
    ASSERT_EQ(change.wait_for(2s), std::future_status::ready);
    EXPECT_TRUE(change.get());
}

TEST_F(CommPortTest, WriteGoesInPiecesAndWhole) {
    ASSERT_EQ(Port.Open(Pty.SlavePath(), {}), CommPort::OpenResult::Opened);
    Bytes data(3000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The products are cut to a byte and run through all 256 values (37 gives 259, stored as
        // 3), so a control character changed on the way would show.
        data[i] = static_cast<std::uint8_t>(i * 7);
    }
    // 3000 bytes in pieces of 512 make five full pieces and one of 440. The write runs in a task
    // while the test empties the master, since the terminal may buffer less than the whole. Its
    // result is 0 on success, not a count.
    auto writing = std::async(std::launch::async, [&] { return Port.Write(data.data(), data.size(), 512); });
    EXPECT_EQ(Pty.Receive(data.size()), data);
    EXPECT_EQ(writing.get(), 0);
}

} // namespace
