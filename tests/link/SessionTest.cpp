// The session against the device simulator's direct mode over loopback TCP, on the test clock.

#include "common/LanguageTexts.h"
#include "tests/link/SessionLoopback.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using namespace linktest;
namespace M = SessionMessages;

// The clock goes to one millisecond before the end of the connect wait and then over it, which
// pins the first send to exactly ConnectWaitMs. The rest runs on the device's answers through the
// event loop, with no further clock step.
TEST_F(SessionLoopback, ConnectSequenceWaitsThenAsksProtocolThenIdentityThenLogsIn) {
    host_.Facts.ConfigType = 1;
    // Cleared before Start, so the check after it sees just the keys that were looked up in vain
    // while the session was built and connected.
    LanguageTexts::ClearMissingKeys();
    Start(DirectDevice(), 0);
    EXPECT_EQ(LanguageTexts::MissingKeys(), std::vector<std::string>{});
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs - 1);
    EXPECT_TRUE(owner_->Clock.HasDeferred()); // nothing is sent before the wait is over
    owner_->Advance(1);
    ASSERT_TRUE(WaitProcessingEvents([&] { return device_->Raw().size() >= ProtocolRequestBytes.size(); }));
    EXPECT_EQ(device_->Raw().substr(0, ProtocolRequestBytes.size()), ProtocolRequestBytes);
    // Commands writes group and command as two characters and a space per frame, so 0x30 0x25
    // reads as "0% " and the trailing space belongs to the expected text. The comparison is exact:
    // a longer list does not match.
    ASSERT_TRUE(WaitForCommands("0% 1A 1B 2D "));
    EXPECT_NE(device_->Raw().find(ProtocolRequestBytes + IdentifyRequestBytes), std::string::npos);
    const std::vector<ReceivedFrame> frames = device_->Received();
    EXPECT_EQ(frames[2].Payload, (std::vector<std::uint8_t>{'1', '2', '3', '4'}));
    EXPECT_EQ(frames[3].Payload, (std::vector<std::uint8_t>{1, 2})); // RD_REQ of the configuration
    EXPECT_TRUE(owner_->Session->ProtocolKnown());
    EXPECT_EQ(host_.DeviceSerial, "12345678");
    EXPECT_EQ(host_.MinimumVersion, 120);
}

// A refused login ends the job with its text and tells the owner it was the login.
TEST_F(SessionLoopback, RefusedLoginsEndWithTheirTexts) {
    struct Row {
        std::uint8_t LoginAnswer;
        const char* DevicePassword;
        QString Box;
    };
    // The last row keeps the answer 'b', the byte that acknowledges in StatusAckByJobAndState, so
    // there the refusal comes from the device's password 9999 not matching the 1234 that Start
    // passes.
    const Row rows[] = {
        {'c', "", Msg("MsgDeviceError") + " --> " + Msg("MsgPwd")},
        {'d', "", Msg("MsgPwd")},
        {'b', "9999", Msg("MsgPwd")}, // a wrong password is refused as a password
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Box.toStdString());
        DeviceOptions options = DirectDevice();
        options.LoginAnswer = row.LoginAnswer;
        options.Password = row.DevicePassword;
        host_.Facts.ConfigType = 1;
        Start(options, 0);
        owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
        const QStringList events = EndOfJob();
        EXPECT_EQ(host_.Boxes(), QStringList{row.Box});
        // indexOf gives -1 for a missing event. With the hang-up missing and the end at 0, end >
        // hangup alone would hold, so the hang-up must also be at 0 or later; together the two
        // conditions prove both events and their order.
        const qsizetype hangup = events.indexOf(QString("msg:%1,0").arg(M::WM_PORTHANGUP));
        const qsizetype end =
            events.indexOf(QString("msg:%1,%2").arg(M::WM_PORTEND).arg(Cfg_Daten_Fkt::ResultLoginRefused));
        EXPECT_TRUE(hangup >= 0 && end > hangup) << events.join("|").toStdString();
        EXPECT_EQ(Commands(device_->Received()), "0% 1A 1B ");
        // Ends the row by hand: the owner goes first, then the device is stopped and its thread
        // joined. Start assigns a new std::thread, and assigning over one that is still joinable
        // would terminate the process. The framework's own call later finds no owner and no thread
        // to join.
        TearDown();
    }
}

TEST_F(SessionLoopback, ForwardingAnswersTheDevicesRequestAndForwardsAfterTheLogin) {
    DeviceOptions options = DirectDevice();
    options.AsksIdentification = true;
    host_.Facts.ConfigType = 1;
    Start(options, 15);
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    // The first three commands stay as in job 0 even though the device asks for an identification
    // itself; the fourth is 1I instead of 2D.
    ASSERT_TRUE(WaitForCommands("0% 1A 1B 1I "));
    EXPECT_TRUE(device_->Received()[3].Payload.empty());
}

TEST_F(SessionLoopback, ProviderListRequestHasOneByteOnlyForUmtsGsm) {
    struct Row {
        int ConfigType;
        bool UmtsPageOpen;
        std::vector<std::uint8_t> Payload;
    };
    const Row rows[] = {{1, false, {}}, {11, false, {1}}, {11, true, {0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ConfigType);
        DeviceOptions options = DirectDevice();
        // The low digits carry the configuration type: 11 gives 0x0000B00B, and 1 gives the
        // 0x0000B001 that DirectDevice already sets. The host's ConfigType gets the same number,
        // so device and host agree.
        options.Identity.TypeId = 0x0000B000u | std::uint32_t(row.ConfigType);
        host_.Facts.ConfigType = row.ConfigType;
        host_.UmtsOpen = row.UmtsPageOpen;
        Start(options, 19);
        owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
        ASSERT_TRUE(WaitForCommands("0% 1A 1B 2T "));
        EXPECT_EQ(device_->Received()[3].Payload, row.Payload);
        EXPECT_TRUE(host_.Panes().contains(Msg("MsgLoadProv")));
        TearDown();
    }
}

// Asked for while the protocol request is unacknowledged, the keep-alive or logout is stored and
// sent as soon as its ACK arrives, in place of the identification request.
TEST_F(SessionLoopback, KeepAliveAndLogoutAskedForWhileAFrameIsOutstandingFollowItsAck) {
    Start(DirectDevice(), 0);
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    // Called with no wait after the clock step that sends the protocol request, so the device's
    // ACK has not been handled yet.
    owner_->Session->SendKeepAlive();
    EXPECT_EQ(owner_->Session->Outstanding(), 2);
    ASSERT_TRUE(WaitForCommands("0% 2Z "));
    EXPECT_EQ(owner_->Session->StateCode(), Cfg_Daten_Fkt::StateKeepAlive);
    TearDown();

    Start(DirectDevice(), 0);
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    owner_->Session->SendLogout();
    owner_->Session->SendKeepAlive(); // a second request while one is stored is dropped
    ASSERT_TRUE(WaitForCommands("0% 1H "));
    EXPECT_FALSE(owner_->Session->Closing()); // only a logout sent directly closes
    EndOfJob();
    EXPECT_TRUE(host_.Panes().contains(Msg("MsgAbortUser")));
}

TEST_F(SessionLoopback, DeviceAnnouncingACallBackGetsNoLogin) {
    DeviceOptions options = DirectDevice();
    options.Identity.CallData[0] = 1;
    host_.Facts.ConfigType = 1;
    Start(options, 0);
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Panes().contains(Msg("MsgCallback")); }));
    EXPECT_TRUE(host_.CallBack);
    EXPECT_FALSE(owner_->Session->ProtocolKnown());
    // Destroying the session closes the connection and lets the device run to its end. Its list is
    // then final, so the missing 1B proves that no login was sent, not merely that none had come
    // yet.
    owner_->Session.reset();
    ASSERT_TRUE(WaitProcessingEvents([&] { return device_->Ended(); }));
    EXPECT_EQ(Commands(device_->Received()), "0% 1A ");
}

// Slots a session filled, each with one field set: the next session finds every slot empty.
TEST_F(SessionLoopback, NewSessionClearsEverySlotOfTheTransferArea) {
    // One field per function, so a field left out of the clearing shows up in its own slot when
    // the slots are compared with an empty entry.
    const std::function<void(DeviceDirectoryEntry&)> fills[] = {
        [](DeviceDirectoryEntry& e) { e.Name = "Ansage"; },  [](DeviceDirectoryEntry& e) { e.DataStart = 64; },
        [](DeviceDirectoryEntry& e) { e.HeaderAddress = 1; }, [](DeviceDirectoryEntry& e) { e.DataSize = 200; },
        [](DeviceDirectoryEntry& e) { e.Number = 3; },        [](DeviceDirectoryEntry& e) { e.Format = 2; },
        [](DeviceDirectoryEntry& e) { e.Fetch = true; },
    };
    for (std::size_t i = 0; i < std::size(fills); ++i) {
        // The seven fills land in slots 0, 170, 340 and so on up to 1020. The last slot is filled
        // separately below, to catch a clearing that stops one short.
        fills[i](host_.Area.Slot(i * 170));
    }
    host_.Area.Slot(TransferArea::SlotCount - 1).Fetch = true;
    host_.Area.SecondSize = 99;
    Start(DirectDevice(), 0);
    // The clock has not been advanced since Start, so the area must be empty before the connect
    // wait is over and the first frame goes out.
    EXPECT_EQ(host_.Area.SecondSize, 0u);
    for (std::size_t i = 0; i < TransferArea::SlotCount; ++i) {
        EXPECT_EQ(host_.Area.Slot(i), DeviceDirectoryEntry{}) << "slot " << i;
    }
}

TEST_F(SessionLoopback, MuteDeviceOnTcpGetsNoResendAndTheJobEnds) {
    DeviceOptions options = DirectDevice();
    options.Mute = true;
    Start(options, 0);
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(WaitForCommands("0% "));
    for (int tick = 0; tick < 4 && !owner_->GaveUp; ++tick) {
        owner_->Advance(Cfg_Daten_Fkt::SupervisionMs);
    }
    EXPECT_TRUE(owner_->GaveUp);
    EXPECT_EQ(owner_->Session->Repetitions(), 0);
    owner_->Session.reset();
    ASSERT_TRUE(WaitProcessingEvents([&] { return device_->Ended(); }));
    // Raw bytes are compared, not commands: one protocol request of seven bytes and nothing after
    // it, neither a repetition nor a logout.
    EXPECT_EQ(device_->Raw(), ProtocolRequestBytes);
}

TEST_F(SessionLoopback, NakAllRepeatsTheFrameThenEndsWithTheNakText) {
    DeviceOptions options = DirectDevice();
    options.NakAll = true;
    Start(options, 0);
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    EndOfJob();
    EXPECT_EQ(host_.Panes().last(), Msg("MsgNackError"));
    // The first sending and two repetitions, three in all, before the job ends.
    EXPECT_EQ(Commands(device_->Received()), "0% 0% 0% ");
}

TEST_F(SessionLoopback, DeviceClosingTheLineReachesTheOwnerAsHangup) {
    DeviceOptions options = DirectDevice();
    options.CloseAfterFrames = 1;
    Start(options, 0);
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    // The 99 tells this hang-up from the one reported when the session ends its own job, which
    // carries 0 as in RefusedLoginsEndWithTheirTexts.
    ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains(QString("msg:%1,99").arg(M::WM_PORTHANGUP)); }));
    EXPECT_EQ(Commands(device_->Received()), "0% ");
}

TEST_F(SessionLoopback, PasswordNeverReachesTheTraceOfWrites) {
    host_.Trace().SetLevel(9);
    Start(DirectDevice(), 0, "geheim");
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(WaitForCommands("0% 1A 1B 2D "));
    host_.Trace().Close();
    const std::string log = TempDir::ReadFile(dir_ / TraceLog::LogFileName);
    // 02-31-42 is STX, group 1 and command B. Requiring it keeps the next check from passing just
    // because no login was traced.
    EXPECT_NE(log.find("--> Hex:02-31-42-"), std::string::npos); // the login frame is traced
    EXPECT_EQ(log.find("67-65-68-65-69-6D"), std::string::npos);  // "geheim" is not
}

// Each row: the job and state before the device's BSTAT_ACK, and what the session does with it.
TEST(ControlJobs, StatusAckByJobAndState) {
    struct Row {
        int Job;
        int State;
        QStringList Events;
        int NewState;
    };
    const Row rows[] = {
        {1, Cfg_Daten_Fkt::StateLogin, {"clock"}, Cfg_Daten_Fkt::StateClock},
        // After STOP the configuration result ends the job: no second clock, no restart.
        {1, 3, {}, 3},
        {0, 3, {QString("msg:%1,0").arg(M::WM_PORTHANGUP), QString("msg:%1,0").arg(M::WM_PORTEND)}, 3},
        {12, 2, {"pane:" + Msg("MsgKeyStore"), QString("msg:%1,0").arg(M::WM_PORTHANGUP),
                 QString("msg:%1,1").arg(M::WM_PORTEND)}, 2},
        {24, Cfg_Daten_Fkt::StateLogin, {"command:3,7"}, Cfg_Daten_Fkt::StateLogin},
    };
    // No simulated device takes part: each row builds its own owner, sets the state by hand and
    // passes the ACK straight to HandleControlFrame.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Job);
        TempDir dir;
        TestHost host(dir);
        TestOwner owner(host);
        Cfg_Daten_Fkt::Arguments arguments;
        arguments.Way = Cfg_Daten_Fkt::WaySerial;
        arguments.JobKind = row.Job;
        // Matters for the row of job 24, whose event command:3,7 carries the low byte 7 of 0x107.
        // The other rows expect no event that shows it.
        arguments.HistorySelector = 0x107;
        owner.Start(arguments);
        owner.Session->SetStateCode(row.State);
        // Drops what Start itself reported, so the comparison covers just the reaction to the ACK.
        host.Events.clear();
        const std::uint8_t ack[] = {'b'};
        owner.Session->HandleControlFrame(ack);
        EXPECT_EQ(host.Events, row.Events);
        EXPECT_EQ(owner.Session->StateCode(), row.NewState);
    }
}

} // namespace
