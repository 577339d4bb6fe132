#include "platform/serial/CommPort.h"

#include "tests/support/PtyPair.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <future>
#include <termios.h>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

class CommPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Pty.Valid());
        RegisterModemLines(Pty.SlavePath(), Lines);
    }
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
        ASSERT_EQ(::tcgetattr(Pty.Master(), &line), 0);
        EXPECT_EQ(::cfgetospeed(&line), row.Speed);
        EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t{CS8});
        EXPECT_EQ((line.c_cflag & CRTSCTS) != 0, row.Cts);
        EXPECT_EQ(line.c_iflag & (IXON | IXOFF), tcflag_t{0});
        EXPECT_TRUE(Lines->Dtr() && Lines->Rts()) << "DTR and RTS raised";
        Port.Close();
    }
    EXPECT_EQ(Port.Open("/nonexistent/tty", {}), CommPort::OpenResult::NotOpened);
}

TEST_F(CommPortTest, ReadsWaitForTheFirstByteAndEndAfterAGap) {
    ASSERT_EQ(Port.Open(Pty.SlavePath(), {}), CommPort::OpenResult::Opened);
    std::uint8_t buffer[64];
    EXPECT_EQ(Port.ReadWithin(buffer, sizeof buffer, 30), 0) << "nothing came";
    ASSERT_TRUE(Pty.Send({'a', 't', '\r'}));
    ASSERT_EQ(Port.ReadWithin(buffer, sizeof buffer, 1000), 3);
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{'a', 't', '\r'}));

    auto reading = std::async(std::launch::async, [&] { return Port.Read(buffer, sizeof buffer); });
    EXPECT_EQ(reading.wait_for(50ms), std::future_status::timeout) << "a read waits without limit";
    Port.Stop();
    ASSERT_EQ(reading.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(reading.get(), CommPort::ReadStopped);
    EXPECT_EQ(Port.ReadWithin(buffer, sizeof buffer, 1000), CommPort::ReadStopped) << "and every later one";
}

TEST_F(CommPortTest, ModemLinesComeFromTheSourceOfAPortWithoutLines) {
    CommSettings settings;
    settings.AbortOnError = true;
    settings.DsrSensitive = true;
    ASSERT_EQ(Port.Open(Pty.SlavePath(), settings), CommPort::OpenResult::Opened);
    Lines->SetInputs(ModemCtsOn | ModemCdOn);
    EXPECT_EQ(Port.ModemStatus(), ModemCtsOn | ModemCdOn);
    Port.SetDtr(false);
    EXPECT_FALSE(Lines->Dtr());

    std::uint8_t buffer[16];
    ASSERT_TRUE(Pty.Send({'x'}));
    EXPECT_EQ(Port.ReadWithin(buffer, sizeof buffer, 100), 0) << "dropped while DSR is off";
    Lines->ChangeInputs(ModemDsrOn, 0);
    ASSERT_TRUE(Pty.Send({'y'}));
    ASSERT_EQ(Port.ReadWithin(buffer, sizeof buffer, 1000), 1);
    EXPECT_EQ(buffer[0], 'y');

    Lines->SignalBreak();
    EXPECT_EQ(Port.ReadWithin(buffer, sizeof buffer, 1000), CommPort::ReadAborted);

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
        data[i] = static_cast<std::uint8_t>(i * 7);
    }
    auto writing = std::async(std::launch::async, [&] { return Port.Write(data.data(), data.size(), 512); });
    EXPECT_EQ(Pty.Receive(data.size()), data);
    EXPECT_EQ(writing.get(), 0);
}

} // namespace
