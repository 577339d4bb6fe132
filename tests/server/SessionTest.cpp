// The session engine and the call start end to end: the server on loopback ports, the device
// simulator calling its device port or dialled by a control client.

#include "server/CallStart.h"
#include "server/ConfiguratorList.h"
#include "server/DeviceTypeList.h"
#include "server/EngineClock.h"
#include "server/IncomingCall.h"
#include "server/LineConnectionTable.h"
#include "server/SessionEngine.h"
#include "tests/server/LoopbackSupport.h"
#include "tests/server/SessionFixture.h"
#include "tests/server/ServerTestSupport.h"
#include "tools/devsim/IdentificationRecord.h"
#include "tools/devsim/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace loopback;
using devsim::DeviceOptions;
using devsim::ReceivedFrame;
using devsim::SimulatedDevice;
using Bytes = std::vector<std::uint8_t>;

// The default device type of the simulator's board: "K0000e600.Kmd" when a test writes one.
const char* const ControlFile = "K0000e600.Kmd";

// Each frame leaves a blank behind it, so the expected strings end in one too: "1A 0% " stands for
// two frames. Comparing the whole string checks the order and that nothing else was sent.
std::string Commands(const std::vector<ReceivedFrame>& frames) {
    std::string text;
    for (const ReceivedFrame& frame : frames) {
        text += std::string{char(frame.Group), char(frame.Command), ' '};
    }
    return text;
}

// A device on a dead line: it neither acknowledges nor answers.
DeviceOptions Dead() {
    DeviceOptions options;
    options.IdentifyRequestsIgnored = -1;
    options.Acknowledges = false;
    return options;
}

TEST_F(Session, IdentificationRequestOnTcpIsSentOnceAndGivenUpAfterFortySeconds) {
    Start("/p");
    Peer watcher = Watcher();
    SimulatedDevice& caller = CallIn(Dead());
    // The request has to be out before the clock moves, or its forty seconds would start from the
    // advanced time.
    ASSERT_TRUE(WaitForFrames(caller, '1', 'A'));
    // The record comes with its use count raised, which keeps it valid while the test looks at it.
    // Each such call needs a LowerUseCount.
    DeviceConnection* record = WaitForCall();
    ASSERT_NE(record, nullptr);
    clock_.Advance(40);
    // A full pass of the session after the clock moved makes sure the timeout was tested at 40 s.
    // Without it, the empty Probe could just mean that the session had not looked yet.
    EXPECT_TRUE(WaitForWholePass(*record));
    EXPECT_EQ(watcher.Probe(), "") << "not given up after exactly 40 s";
    record->LowerUseCount();
    // 41 s is the first whole second beyond the limit. No serial is known yet, so BLOCK_ERROR
    // carries an empty one.
    clock_.Advance(1);
    EXPECT_EQ(watcher.ReadUntil("CALL_FAIL '127.0.0.1'\r\n"), "BLOCK_ERROR ''\r\nCALL_FAIL '127.0.0.1'\r\n");
    EXPECT_EQ(caller.Count('1', 'A'), 1);
    // Empties the watcher, so that the last Probe speaks only of the dialled call.
    watcher.Take();

    std::string dial;
    SimulatedDevice& dialled = AwaitDial(Dead(), dial);
    Peer client = Control();
    client.Send("ATDT" + dial + "\r\n");
    ASSERT_TRUE(WaitForFrames(dialled, '1', 'A'));
    clock_.Advance(41);
    EXPECT_EQ(client.ReadUntil("DISCONNECT ''\r\n"),
              Z("OK\r\n") + Z("CONNECT ''\r\n") + "BLOCK_ERROR ''\r\n" + Z("DISCONNECT ''\r\n"));
    EXPECT_EQ(dialled.Count('1', 'A'), 1);
    EXPECT_EQ(watcher.Probe(), "") << "reports of a dialled call go to its own client";
}

struct IncomingCase {
    const char* Options;
    const char* Number; // as the reports and the number file show it
};

TEST_F(Session, IncomingCallStartsAndEndsWithItsFilesAndReports) {
    // "/i" puts "TCP" before the number in CALL_START and in the number file. CALL_END and the
    // call log keep the bare address in both rows.
    for (const IncomingCase row : {IncomingCase{"/p", "127.0.0.1"}, IncomingCase{"/p /i", "TCP127.0.0.1"}}) {
        SCOPED_TRACE(row.Options);
        Start(row.Options);
        Peer first = Watcher();
        Peer second = Watcher();
        SimulatedDevice& device = CallIn({});
        // The call type is decimal in the report and hexadecimal in the log file: 0053 here and
        // [35] there are the same byte.
        const std::string start = "CALL_START '12345678' '" + std::string(row.Number) + "' '0053' '0000' '0000' '0000'\r\n";
        const std::string end = "CALL_END '12345678' '127.0.0.1'\r\n";
        EXPECT_EQ(first.ReadUntil(end), start + end);
        EXPECT_EQ(second.ReadUntil(end), start + end);
        EXPECT_TRUE(WaitUntil([&] { return device.Ended(); }));
        EXPECT_EQ(Commands(device.Received()), "1A ") << "no jobs: no protocol request";

        const devsim::DeviceIdentity identity;
        const std::vector<std::uint8_t> record = devsim::IdentificationRecord(identity);
        // The identification is stored byte for byte as the device sent it.
        EXPECT_EQ(WorkingDirectory::Read("12345678/User.dat"), std::string(record.begin(), record.end()));
        EXPECT_EQ(WorkingDirectory::Read("12345678/Nummeri.dat"), row.Number);
        EXPECT_EQ(WorkingDirectory::Read("12345678/Logfile.txt"),
                  "04.03.2026 05:06:07 [12345678] [127.0.0.1] RUF_ROUTINE [35] [00] [00] [00]\n");
        // The next row uses the same serial, so its directory has to go, or the files of this row
        // could pass for new ones.
        EndRow();
    }
}

TEST_F(Session, DialledCallReportsItsSerialAndRunsClockAndCommandJ) {
    struct Row {
        int Level;
        const char* Frames;
    };
    // Level 3 differs from level 2 by one more frame, 1F, between the clock frame and command J.
    for (const Row row : {Row{2, "1A 0% 1D 2J "}, Row{3, "1A 0% 1D 1F 2J "}}) {
        SCOPED_TRACE(row.Level);
        // Written before the start, so that the server finds the level when the device identifies
        // itself.
        WorkingDirectory::Write(ControlFile, "Kmd=" + std::to_string(row.Level) + "\n");
        Start("/p");
        Peer watcher = Watcher();
        std::string dial;
        SimulatedDevice& device = AwaitDial({}, dial);
        Peer client = Control();
        client.Send("ATDT" + dial + "&U&J\r\n");
        EXPECT_EQ(client.ReadUntil("DISCONNECT '12345678'\r\n"),
                  Z("OK\r\n") + Z("CONNECT ''\r\n") + "SERIAL '12345678' '$0000e600'\r\n" +
                      Z("DISCONNECT '12345678'\r\n"));
        // The watcher is registered for reports to all clients, but a dialled call reports only to
        // the client that dialled.
        EXPECT_EQ(watcher.Probe(), "");
        const std::vector<ReceivedFrame> frames = device.Received();
        // The payload checks below index into the frames, so a wrong sequence has to end the test
        // here.
        ASSERT_EQ(Commands(frames), row.Frames);
        EXPECT_EQ(frames[1].Payload, Bytes{0x40});
        // The clock frame carries year, month, day, hour, minute and second as one byte each, the
        // year without its century: 2026 is sent as 26.
        EXPECT_EQ(frames[2].Payload, (Bytes{26, 3, 4, 5, 6, 7}));
        if (row.Level == 3) {
            // Both engine clocks stand still in this fixture, so the value read now equals the one
            // that was sent. It goes out low byte first.
            const auto seconds = static_cast<std::uint32_t>(EngineSeconds());
            EXPECT_EQ(frames[3].Payload, (Bytes{std::uint8_t(seconds), std::uint8_t(seconds >> 8),
                                                std::uint8_t(seconds >> 16), std::uint8_t(seconds >> 24)}));
        }
        EXPECT_EQ(WorkingDirectory::Read("12345678/Logfile.txt"),
                  "04.03.2026 05:06:07 [12345678] [" + dial + "] OUT_GOING_CALL\n");
        // A dialled call keeps its number in "Nummero.dat", an incoming one in "Nummeri.dat".
        EXPECT_EQ(WorkingDirectory::Read("12345678/Nummero.dat"), dial);
        EndRow();
    }
}

// A dialled call of the device with the job string; the client's replies and reports up to the
// end of the call.
struct DialledCall {
    std::string Replies;
    SimulatedDevice* Device;
};

struct LoginCase {
    const char* Name;
    const char* Control; // the control file
    DeviceOptions Device;
    // Such as "1B 12": the first two characters are the frame, and the decimal length starts at
    // index 3.
    const char* Login; // the command and the payload length the device gets
};

// The level and byte order set here have to agree with the control file of the row, because the
// device checks the login with its own settings. The login words go out with its identification.
DeviceOptions LoginDevice(int level, bool bigEndian) {
    DeviceOptions options;
    options.Level = level;
    options.Password = "geheim12";
    options.BigEndian = bigEndian;
    options.Identity.LoginWords = {1, 2, 3, 4, 0x10, 0x20, 0x30, 0x40, 0xA1, 0xB2, 0xC3, 0xD4};
    return options;
}

TEST_F(Session, LoginFormFollowsTheLevel) {
    // Level 3 alone uses frame 1E, the others 1B. Level 5 sends 12 bytes instead of 8, and both
    // byte orders have to satisfy the device.
    const LoginCase cases[] = {
        {"level 2", "Kmd=2\n", LoginDevice(2, false), "1B 8"},
        {"level 3", "Kmd=3\n", LoginDevice(3, false), "1E 8"},
        {"level 4", "Kmd=4\n", LoginDevice(4, false), "1B 8"},
        {"level 5", "Kmd=5\n", LoginDevice(5, false), "1B 12"},
        {"level 5 big-endian", "Kmd=5\nEndian=BIG\n", LoginDevice(5, true), "1B 12"},
    };
    for (const LoginCase& row : cases) {
        SCOPED_TRACE(row.Name);
        WorkingDirectory::Write(ControlFile, row.Control);
        Start("/p");
        std::string dial;
        SimulatedDevice& device = AwaitDial(row.Device, dial);
        Peer client = Control();
        client.Send("ATDT" + dial + "&Ngeheim12&J\r\n");
        EXPECT_TRUE(client.ReadUntil("DISCONNECT '12345678'\r\n").ends_with(Z("DISCONNECT '12345678'\r\n")));
        const std::vector<ReceivedFrame> frames = device.Received();
        // The second letter of the expected command picks the sequence. In each row the login
        // comes after the protocol request and before the job.
        ASSERT_EQ(Commands(frames), row.Login[1] == 'B' ? "1A 0% 1B 2J " : "1A 0% 1E 2J ");
        EXPECT_EQ(std::to_string(frames[2].Payload.size()), std::string(row.Login + 3));
        EXPECT_EQ(device.LoginsAccepted(), 1) << "the device's own check of the login data";
        const std::string user = WorkingDirectory::Read("12345678/User.dat");
        if (row.Device.Level == 5) {
            // Bytes 60 to 71 of the stored identification are zeroed. The device sent non-zero
            // words there, so the zeros come from the server.
            EXPECT_EQ(user.substr(60, 12), std::string(12, '\0')) << "the login words are not stored";
        }
        EndRow();
    }
}

// Every way a password comes to the server, at the fullest debug mask: neither the log file
// nor the screen log shows it.
TEST_F(Session, NoPasswordReachesTheLog) {
    // A text that occurs nowhere else in the test, so finding it in a log can only mean that the
    // password was written there.
    const std::string secret = "Qz7vertraulich";
    struct Row {
        const char* Name;
        // The rows cover the dial command, the stored file and a command that is refused. The last
        // one has no dial options and so makes no call.
        std::string Control;    // the control file
        std::string Options;    // of the dial command
        bool Stored;            // the password is in the device's "Passwd.dat"
        std::string OtherLine;  // a command without a call
    };
    const Row rows[] = {
        {"dial option", "Kmd=2\n", "&N" + secret + "&J", false, "ATC12345678&N" + secret},
        {"stored password", "Kmd=2\nPasswort=Lesen\n", "&J", true, "ATK&N" + secret},
        {"beside a wrong forwarding number", "Kmd=2\n", "", false, "ATDT12345&W&N" + secret + "&J"},
    };
    TempDir logs;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        WorkingDirectory::Write(ControlFile, row.Control);
        if (row.Stored) {
            // The server looks for the password under the device's serial, so directory and file
            // have to exist before the call.
            std::filesystem::create_directory("12345678");
            WorkingDirectory::Write("12345678/Passwd.dat", secret);
        }
        Start("/p", [&](ServerOptions& options) {
            // Every mask bit is set, so that as much as possible is logged, and the file lies
            // outside the server's working directory.
            options.DebugMask = 0xFFFF;
            options.LogFileName = (logs / "server.log").string();
        });
        // Drops the lines of the start, leaving only those of the commands under test.
        TakeLogLines();
        std::vector<std::string> screen;
        if (!row.Options.empty()) {
            DeviceOptions options = LoginDevice(2, false);
            options.Password = secret;
            std::string dial;
            SimulatedDevice& device = AwaitDial(options, dial);
            Peer client = Control();
            client.Send("ATDT" + dial + row.Options + "\r\n");
            EXPECT_TRUE(client.ReadUntil("DISCONNECT '12345678'\r\n").ends_with(Z("DISCONNECT '12345678'\r\n")));
            EXPECT_EQ(device.LoginsAccepted(), 1) << "the password reached the device";
            // Taken right after the call, because the screen log holds just 50 lines and the next
            // command could push some of them out.
            const std::vector<std::string> lines = TakeLogLines();
            screen.insert(screen.end(), lines.begin(), lines.end());
        }
        Peer other = Control();
        other.Send(row.OtherLine + "\r\n");
        EXPECT_NE(other.Probe(), "") << "the line was answered";
        const std::vector<std::string> lines = TakeLogLines();
        screen.insert(screen.end(), lines.begin(), lines.end());
        // Turns the debug output off before the file is read.
        gServerOptions.DebugMask = 0;
        const std::string file = TempDir::ReadFile(logs / "server.log");
        // Without this check an empty or unwritten file would pass the search for the password
        // below.
        EXPECT_NE(file.find("K-CMD"), std::string::npos) << "the log file was written";
        EXPECT_EQ(file.find(secret), std::string::npos) << file;
        EXPECT_FALSE(LogHas(screen, secret));
        EndRow();
        // The next row has to find only its own lines in the file.
        std::filesystem::remove(logs / "server.log");
    }
}

TEST_F(Session, RefusedPasswordEndsTheCall) {
    DeviceOptions options = LoginDevice(2, false);
    // The device expects another password than the one the client sends, so the refusal comes from
    // the device itself.
    options.Password = "anderes1";
    Start("/p");
    std::string dial;
    SimulatedDevice& device = AwaitDial(options, dial);
    Peer client = Control();
    client.Send("ATDT" + dial + "&Ngeheim12&J\r\n");
    EXPECT_NE(client.ReadUntil("DISCONNECT").find("FEHLER '12345678' 100: password not accepted\r\n"),
              std::string::npos);
    // The job behind the login must not run once the password was refused.
    EXPECT_EQ(device.Count('2', 'J'), 0);
    EXPECT_EQ(device.LoginsRefused(), 1);
}

TEST_F(Session, HeldLineTakesJobsAddedLater) {
    Start("/p");
    std::string dial;
    SimulatedDevice& device = AwaitDial({}, dial);
    Peer client = Control();
    // "&s" keeps the line open although no job is waiting.
    client.Send("ATDT" + dial + "&s\r\n");
    client.ReadUntil("SERIAL '12345678' '$0000e600'\r\n");
    // With the protocol request out, the call has finished its start, and the job below really
    // comes later.
    ASSERT_TRUE(WaitForFrames(device, '0', '%'));
    client.Send("ATK&J\r\n");
    EXPECT_TRUE(WaitForFrames(device, '2', 'J'));
    EXPECT_EQ(client.ReadAvailable().find("DISCONNECT"), std::string::npos) << "the line is held";
    // The added job runs on the existing protocol: there is no second 0% before 2J.
    EXPECT_EQ(Commands(device.Received()), "1A 0% 2J ");
    client.Send("ATH\r\n");
    EXPECT_TRUE(WaitUntil([&] { return device.Ended(); }));
}

TEST_F(Session, ForwardingIdentifiesTheNextDeviceOrReportsTheRefusal) {
    Start("/p");
    DeviceOptions options;
    // The second device is a copy of the first with another serial, so the two SERIAL reports
    // differ in that alone.
    options.ForwardedTo = options.Identity;
    options.ForwardedTo->Serial = "87654321";
    std::string dial;
    SimulatedDevice& device = AwaitDial(options, dial);
    Peer client = Control();
    client.Send("ATDT" + dial + "&W0301234u0815&J\r\n");
    EXPECT_EQ(client.ReadUntil("DISCONNECT '87654321'\r\n"),
              Z("OK\r\n") + Z("CONNECT ''\r\n") + "SERIAL '12345678' '$0000e600'\r\n" +
                  "SERIAL '87654321' '$0000e600'\r\n" + Z("DISCONNECT '87654321'\r\n"));
    const std::vector<ReceivedFrame> frames = device.Received();
    // After the forwarding frame 1I the server identifies and opens the protocol afresh, since
    // another device now answers. The job goes to that one.
    ASSERT_EQ(Commands(frames), "1A 0% 1I 1A 0% 2J ");
    // Three leading bytes are followed by two zero-filled fields of 20 bytes: the number from
    // offset 3 and the digits after the "u" from offset 23, which makes 43.
    Bytes forwarding(43, 0);
    forwarding[0] = 1;
    forwarding[1] = 0x81;
    forwarding[2] = 0x81;
    std::ranges::copy(std::string("0301234"), forwarding.begin() + 3);
    std::ranges::copy(std::string("0815"), forwarding.begin() + 23);
    EXPECT_EQ(frames[2].Payload, forwarding);
    // From the forwarding on, files belong to the serial of the second device.
    EXPECT_TRUE(std::filesystem::exists("87654321/User.dat"));

    DeviceOptions refusing;
    // The reason is printed in hex, padded with blanks to four places: 0x0012 becomes "  12".
    refusing.ForwardingReason = 0x0012;
    SimulatedDevice& second = AwaitDial(refusing, dial);
    Peer other = Control();
    other.Send("ATDT" + dial + "&W0301234u0815&J\r\n");
    EXPECT_NE(other.ReadUntil("DISCONNECT").find("CONNECT_FAIL <  12><>"), std::string::npos);
    // The refusal ends the call before the job: no 2J and no second identification.
    EXPECT_EQ(Commands(second.Received()), "1A 0% 1I ");
}

TEST_F(Session, ServiceEndReportsTheDeviceAnswerAsOneSafeLine) {
    WorkingDirectory::Write(ControlFile, "Kmd=2\nFwEnde=J\n");
    Start("/p");
    DeviceOptions options;
    // The answer tries to close the quoted text and begin a report line of its own. The explicit
    // length of 19 covers the whole answer, including its control characters.
    options.ServiceEndAnswer = std::string("\x01\x02\x03\x04ok'\r\nFWENDE '1'", 19);
    std::string dial;
    SimulatedDevice& device = AwaitDial(options, dial);
    Peer client = Control();
    client.Send("ATDT" + dial + "&J\r\n");
    const std::string got = client.ReadUntil("DISCONNECT");
    // The first four bytes are printed as numbers. In the rest each apostrophe, CR and LF turns
    // into a dot, so "ok'" with its line end becomes "ok..." and the report stays one line.
    EXPECT_NE(got.find("\r\nFWENDE '12345678' 1 2 3 4 ok...FWENDE .1.\r\n"), std::string::npos) << got;
    EXPECT_EQ(Commands(device.Received()), "1A 0% 2J 1J ");
}

TEST_F(Session, ExpectedSerialNumberThatDiffersEndsTheCall) {
    Start("/p");
    std::string dial;
    SimulatedDevice& device = AwaitDial({}, dial);
    Peer client = Control();
    client.Send("ATDT" + dial + "&S87654321&J\r\n");
    // The final report names the serial the client asked for, not the one that answered. SERIAL
    // ERROR shows both, the expected one first.
    EXPECT_EQ(client.ReadUntil("DISCONNECT '87654321'\r\n"),
              Z("OK\r\n") + Z("CONNECT ''\r\n") + "SERIAL ERROR '87654321' '12345678'\r\n" +
                  Z("DISCONNECT '87654321'\r\n"));
    // The mismatch is found right after the identification, so neither the protocol request nor
    // the job goes out.
    EXPECT_EQ(Commands(device.Received()), "1A ");
}

struct RefusalCase {
    const char* Name;
    const char* Control; // control file, or none
    DeviceOptions Device;
    // Null means that the row has nothing to check in the log. A null Report, in contrast, means
    // that CALL_FAIL must come alone.
    const char* Log;     // a line the refusal logs, or none
    const char* Report;  // a line every client gets before CALL_FAIL, or none
};

// A serial names the directory of the device, so these rows use texts that would form a path,
// break the quoting of a report or leave the name empty.
DeviceOptions WithSerial(const std::string& serial) {
    DeviceOptions options;
    options.Identity.Serial = serial;
    return options;
}

DeviceOptions WithLevelByte(std::uint8_t value) {
    DeviceOptions options;
    options.Identity.LevelCheck = value;
    return options;
}

TEST_F(Session, BadIdentificationsEndTheCallWithoutAName) {
    // Only the unknown type has a usable serial, and it alone gets a report before CALL_FAIL, with
    // the four type bytes. The level row depends on its control file, which asks for level 5 while
    // the device sends 4.
    const RefusalCase cases[] = {
        {"seven digits and a letter", nullptr, WithSerial("1234567A"), "Serial Number invalid!!", nullptr},
        {"a path", nullptr, WithSerial("../x"), "Serial Number invalid!!", nullptr},
        {"dot dot", nullptr, WithSerial(".."), "Serial Number invalid!!", nullptr},
        {"apostrophe", nullptr, WithSerial("ab'c"), "Serial Number invalid!!", nullptr},
        {"empty", nullptr, WithSerial(""), "Serial Number invalid!!", nullptr},
        {"unknown type", nullptr, [] { DeviceOptions o; o.Identity.TypeId = 0x01020304; return o; }(),
         "Board Configuration invalid: $01 $02 $03 $04!!", "TYP_UNKNOWN '12345678' '01' '02' '03' '04'\r\n"},
        {"level 5 byte 72 not 5", "Kmd=5\n", WithLevelByte(4), nullptr, nullptr},
    };
    for (const RefusalCase& row : cases) {
        SCOPED_TRACE(row.Name);
        if (row.Control != nullptr) {
            WorkingDirectory::Write(ControlFile, row.Control);
        }
        Start("/p");
        Peer watcher = Watcher();
        // Lines of the server start are dropped, so a match below belongs to this refusal.
        TakeLogLines();
        SimulatedDevice& device = CallIn(row.Device);
        const std::string got = watcher.ReadUntil("CALL_FAIL '127.0.0.1'\r\n");
        EXPECT_TRUE(got.ends_with("CALL_FAIL '127.0.0.1'\r\n")) << got;
        EXPECT_EQ(got.find("CALL_START"), std::string::npos);
        // Equality also rules out any further report, such as BLOCK_ERROR.
        EXPECT_EQ(got, std::string(row.Report != nullptr ? row.Report : "") + "CALL_FAIL '127.0.0.1'\r\n");
        if (row.Log != nullptr) {
            EXPECT_TRUE(LogHas(TakeLogLines(), row.Log));
        }
        EXPECT_TRUE(WaitUntil([&] { return device.Ended(); }));
        EXPECT_EQ(Commands(device.Received()), "1A ");
        EndRow();
        // A row without a control file must not inherit one from an earlier row. Removing a file
        // that is not there is no error.
        std::filesystem::remove(ControlFile);
    }
    // None of the refused serials may have led to a stored identification in these places.
    EXPECT_FALSE(std::filesystem::exists("x/User.dat"));
    EXPECT_FALSE(std::filesystem::exists("User.dat"));
}

TEST_F(Session, ShortIdentificationIsIgnoredUntilTheStateTimeOut) {
    Start("/p");
    Peer watcher = Watcher();
    DeviceOptions options;
    // Just too short to be evaluated, though the frame around it is correct.
    options.Identity.Length = 59;
    SimulatedDevice& device = CallIn(options);
    ASSERT_TRUE(WaitForFrames(device, '1', 'A'));
    DeviceConnection* record = WaitForCall();
    ASSERT_NE(record, nullptr);
    TakeLogLines();
    // The raw bytes end with ACK (06): the server confirmed the frame on the line and still did
    // nothing with its content.
    ASSERT_TRUE(WaitUntil([&] { return device.Raw().ends_with("\x06"); })) << "the identification was acknowledged";
    EXPECT_TRUE(WaitForWholePass(*record));
    EXPECT_EQ(watcher.Probe(), "");
    // The limit has to be exceeded, as with the request: 60 s keep the call and 61 s end it. The
    // pass in between proves that the session looked at 60.
    clock_.Advance(60);
    EXPECT_TRUE(WaitForWholePass(*record));
    EXPECT_EQ(watcher.Probe(), "");
    record->LowerUseCount();
    clock_.Advance(1);
    // The device did answer the request, so there is no BLOCK_ERROR here, only the failed call.
    EXPECT_EQ(watcher.ReadUntil("CALL_FAIL '127.0.0.1'\r\n"), "CALL_FAIL '127.0.0.1'\r\n");
    EXPECT_TRUE(LogHas(TakeLogLines(), "60 timed out"));
}

TEST_F(Session, AddressPathTypeNamesTheDirectoryAfterTheTcpAddress) {
    WorkingDirectory::Write(ControlFile, "Kmd=2\nPfadTyp=IpAd\nR35 = \"RUF_ROUTINE\"\n");
    Start("/p");
    Peer watcher = Watcher();
    CallIn({});
    watcher.ReadUntil("CALL_END");
    EXPECT_TRUE(std::filesystem::exists("127_000_000_001/User.dat"));
}

struct JobCase {
    const char* Name;
    const char* Control; // control file
    const char* Job;
    // The complete sequence the device gets, so a missing or additional protocol request shows as
    // well.
    const char* Frames;
    Bytes Payload; // of the last frame
};

TEST_F(Session, SessionJobsSendTheirFrames) {
    // The F job turns each digit into one byte, fills up with zeros and needs no protocol request.
    // The hex value 1A2B is sent in four bytes in the order of the control file: 2B 1A 00 00, or
    // 00 00 1A 2B for BIG.
    const JobCase cases[] = {
        {"F job", "Kmd=2\n", "&F 1234", "1A 2F ", Bytes{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"history value", "Kmd=2\n", "&H1A2B", "1A 0% 2H ", Bytes{0x2B, 0x1A, 0, 0}},
        {"history value big-endian", "Kmd=2\nEndian=BIG\n", "&H1A2B", "1A 0% 2H ", Bytes{0, 0, 0x1A, 0x2B}},
        {"help call", "Kmd=2\n", "&h32.1A2B", "1A 0% 2O ", Bytes{0x2B, 0x1A, 0, 0}},
    };
    for (const JobCase& row : cases) {
        SCOPED_TRACE(row.Name);
        WorkingDirectory::Write(ControlFile, row.Control);
        Start("/p");
        std::string dial;
        DeviceOptions options;
        options.HistoryLines = {"abc", "de"};
        SimulatedDevice& device = AwaitDial(options, dial);
        Peer client = Control();
        client.Send("ATDT" + dial + row.Job + "\r\n");
        // The wait is on the frames and not on DISCONNECT, because the help call keeps the line
        // open and would never report one by itself.
        ASSERT_TRUE(WaitUntil([&] { return Commands(device.Received()) == row.Frames; }, 5000ms))
            << Commands(device.Received());
        EXPECT_EQ(device.Received().back().Payload, row.Payload);
        // Case matters in the job letters: "&h" is the help call and "&H" the history job.
        if (std::string(row.Job).starts_with("&h")) {
            DeviceConnection* record = WaitForCall();
            ASSERT_NE(record, nullptr);
            EXPECT_TRUE(WaitUntil([&] {
                // The transmit state is shared with the threads that send and receive, so it is
                // read under the send lock.
                std::lock_guard send(record->Link.SendLock);
                return record->Link.TxState == TX_IDLE;
            })) << "the acknowledgement was taken in";
            // One more full pass gives the session the chance to hang up after its last job. Only
            // then does a line that is still open prove that it is held.
            EXPECT_TRUE(WaitForWholePass(*record));
            record->LowerUseCount();
            client.Send("ATH\r\n");
            const std::string answer = Z("OK\r\n"); // to the dial and to the hang-up
            std::string got;
            EXPECT_TRUE(WaitUntil([&] {
                got = client.ReadAvailable();
                // The first and the last match differ once two answers have arrived, one to the
                // dial and one to ATH.
                return got.find(answer) != got.rfind(answer);
            }));
            // Only the text before the second answer counts, since the hang-up itself may bring a
            // DISCONNECT.
            EXPECT_EQ(got.substr(0, got.rfind(answer)).find("DISCONNECT"), std::string::npos)
                << "help calls hold the line";
        } else {
            EXPECT_NE(client.ReadUntil("DISCONNECT").find(Z("DISCONNECT '12345678'\r\n")), std::string::npos);
        }
        // The server is stopped before the dump is read, and the directory is removed only
        // afterwards, which is why EndRow does not fit here.
        StopServer();
        if (std::string(row.Job).starts_with("&H")) {
            // At level 2 each line keeps its STX and ETX bytes. The literals are split because
            // "a", "b" and "d" are hex digits and would otherwise be read as part of the escape.
            EXPECT_EQ(WorkingDirectory::Read("12345678/HistDump.dat"), "\x02" "abc\x03\x02" "de\x03");
        }
        std::filesystem::remove_all("12345678");
    }
}

TEST_F(Session, HistoryDumpOfANewLevelDeviceIsWrittenInLines) {
    WorkingDirectory::Write(ControlFile, "Kmd=3\n");
    Start("/p");
    std::string dial;
    DeviceOptions options;
    options.HistoryLines = {"abc", "de"};
    AwaitDial(options, dial);
    Peer client = Control();
    client.Send("ATDT" + dial + "&H0\r\n");
    client.ReadUntil("DISCONNECT");
    // The same two lines as in the level 2 dump, but with CR LF behind each and no STX or ETX.
    EXPECT_EQ(WorkingDirectory::Read("12345678/HistDump.dat"), "abc\r\nde\r\n");
}

TEST_F(Session, ShiftModeDeviceGetsShiftedFrames) {
    Start("/p");
    std::string dial;
    DeviceOptions options;
    options.ShiftMode = true;
    SimulatedDevice& device = AwaitDial(options, dial);
    Peer client = Control();
    client.Send("ATDT" + dial + "&U\r\n");
    client.ReadUntil("DISCONNECT");
    const std::vector<ReceivedFrame> frames = device.Received();
    ASSERT_EQ(Commands(frames), "1A 0% 1D ");
    // The simulator undoes the shifting, so the payload equals that of an ordinary clock frame.
    // Only the raw bytes show the difference.
    EXPECT_EQ(frames[2].Payload, (Bytes{26, 3, 4, 5, 6, 7}));
    const std::string raw = device.Raw();
    // The clock frame's control values are shifted in once (SI), not escaped one by one.
    EXPECT_NE(raw.find("1D\x0f\x3a\x23\x24\x25\x26\x27"), std::string::npos);
}

TEST_F(Session, PasswordFileServesWhenTheJobGivesNone) {
    std::filesystem::create_directory("12345678");
    // The password ends at the zero byte and the rest of the file is ignored. The length 13 is
    // given because the literal alone would stop at that zero.
    WorkingDirectory::Write("12345678/Passwd.dat", std::string("geheim12\0rest", 13));
    Start("/p");
    std::string dial;
    SimulatedDevice& device = AwaitDial(LoginDevice(2, false), dial);
    Peer client = Control();
    client.Send("ATDT" + dial + "&J\r\n");
    client.ReadUntil("DISCONNECT");
    EXPECT_EQ(Commands(device.Received()), "1A 0% 1B 2J ");
    EXPECT_EQ(device.LoginsAccepted(), 1);
}

TEST_F(Session, TerminalCallTypeOpensACallTerminalPort) {
    Start("/p");
    Peer watcher = Watcher();
    DeviceOptions options;
    options.Identity.CallType = 'T';
    CallIn(options);
    // The third field of CALL_TERM differs from run to run, so the text is compared only before
    // and after it.
    const std::string got = watcher.ReadUntil("CALL_END '12345678' '127.0.0.1'\r\n");
    EXPECT_TRUE(got.starts_with("CALL_START '12345678' '127.0.0.1' '0084' '0000' '0000' '0000'\r\n"
                                "CALL_TERM '12345678' '127.0.0.1' '"))
        << got;
    EXPECT_TRUE(got.ends_with("CALL_END '12345678' '127.0.0.1'\r\n")) << got;
    // The type letter 'T' is 0084 in the report and [54] here, decimal and hex of the same byte,
    // and it selects the RUF_TERMINAL entry.
    EXPECT_EQ(WorkingDirectory::Read("12345678/Logfile.txt"),
              "04.03.2026 05:06:07 [12345678] [127.0.0.1] RUF_TERMINAL [54] [00] [00] [00]\n");
}


// An incoming ISDN call driven as its line would: states and received blocks by the line's entry
// points; what the session sends goes nowhere.
class IsdnCall : public Session {
protected:
    void Begin(const std::string& number) {
        Start("/p");
        // The watcher registers before the call exists, so it cannot miss the first report.
        watcher_ = std::make_unique<Peer>(Watcher());
        id_ = gLineConnectionTable.AllocateConnectionId(LineIsdn, false);
        ASSERT_NE(id_, -1);
        std::binary_semaphore registered{0};
        IncomingCallParameters parameters;
        parameters.ConnectionId = id_;
        parameters.CallingNumber = number;
        parameters.NumberTypeText = "T11";
        parameters.ConnectionKindText = "C2";
        parameters.Registered = &registered;
        // The thread gets its own copy of the parameters, but the semaphore stays a local of this
        // method. It has to live until the session signals it, which the acquire below waits for.
        thread_ = std::thread([parameters] { IncomingCallSession(parameters); });
        registered.acquire();
        // The line may report its state only after the session has registered the connection, or
        // the change would find no call to go to.
        gLineConnectionTable.ChangeConnectionState(id_, Connected, 0);
    }
    // True once the session waits for the device's identification.
    bool AwaitIdentifyRequest() {
        return WaitUntil([&] {
            // A record that was found comes with a raised use count, so each round of the polling
            // has to lower it again. The state is read before that, while the record is still
            // held.
            DeviceConnection* call = gDeviceConnectionList.FindById(id_);
            const bool asked = call != nullptr && call->SessionState == 23;
            if (call != nullptr) {
                call->LowerUseCount();
            }
            return asked;
        });
    }
    // The device's acknowledgement of the identification request and its answer.
    void Identify(const devsim::DeviceIdentity& identity) {
        // On a real line the ACK for the request comes first and the answer frame follows; here
        // both arrive in one block, and the receiver has to split them.
        const std::string bytes = "\x06" + DeviceFrame('1', 'a', devsim::IdentificationRecord(identity));
        // The bytes go in only when the session is waiting for them.
        ASSERT_TRUE(AwaitIdentifyRequest());
        RouteReceivedData(id_, reinterpret_cast<const std::uint8_t*>(bytes.data()), int(bytes.size()), 0);
    }
    // The line's end, once the session has hung up.
    void LineDrops() {
        // The state change comes first, so that the session learns of the end while the id still
        // belongs to its call.
        gLineConnectionTable.ChangeConnectionState(id_, Disconnected, 0);
        gLineConnectionTable.FreeConnectionId(id_);
    }
    // The session thread has to end before the server is shut down beneath it. A test that has
    // joined it already leaves nothing to join, and one that has not must have dropped the line.
    void TearDown() override {
        if (thread_.joinable()) {
            thread_.join();
        }
        watcher_.reset();
        Session::TearDown();
    }

    std::unique_ptr<Peer> watcher_;
    int id_ = -1;
    std::thread thread_;
};

TEST_F(IsdnCall, EndsWithCallEndAndKeepsTheNameDirectoryForAnAddressPath) {
    WorkingDirectory::Write(ControlFile, "Kmd=2\nPfadTyp=IpAd\nR35 = \"RUF_ROUTINE\"\n");
    Begin("0301234");
    Identify({});
    EXPECT_EQ(watcher_->ReadUntil("CALL_END '12345678' '0301234'\r\n"),
              "CALL_START '12345678' '0301234' '0053' '0000' '0000' '0000'\r\nCALL_END '12345678' '0301234'\r\n");
    LineDrops();
    thread_.join();
    // The control file asks for a directory named after the address, but an ISDN call has none, so
    // the serial is used.
    EXPECT_EQ(WorkingDirectory::Read("12345678/Nummeri.dat"), "0301234") << "path type 1 falls back off TCP";
}

TEST_F(IsdnCall, TimedOutCallEndsWithBlockError) {
    Begin("0301234");
    devsim::DeviceIdentity identity;
    identity.CallType = 0x31; // brings a job: the protocol request waits for its acknowledgement
    Identify(identity);
    EXPECT_TRUE(watcher_->ReadUntil("CALL_START").starts_with("CALL_START '12345678'"));
    // The reports and log lines of the start are removed, leaving only what the timeout brings.
    watcher_->Take();
    TakeLogLines();
    // One second more than the default timeout of 90. The device acknowledges nothing after its
    // identification, so the call is stuck in the protocol request.
    clock_.Advance(91);
    // CALL_START was already reported, so the call ends with CALL_END and both lines carry the
    // serial. A timeout before the identification gives CALL_FAIL instead.
    EXPECT_EQ(watcher_->ReadUntil("CALL_END '12345678' '0301234'\r\n"),
              "BLOCK_ERROR '12345678'\r\nCALL_END '12345678' '0301234'\r\n");
    LineDrops();
    thread_.join();
    const std::vector<std::string> log = TakeLogLines();
    EXPECT_TRUE(LogHas(log, "connection " + std::to_string(id_) + " timed out 90"));
    EXPECT_TRUE(LogHas(log, "BLOCK_ERROR-CALL_END '12345678' '0301234'"));
}

TEST_F(IsdnCall, LineDroppedBeforeTheIdentificationIsACallFail) {
    Begin("0301234");
    ASSERT_TRUE(AwaitIdentifyRequest());
    LineDrops();
    // The device never answered and nothing timed out: no BLOCK_ERROR comes, and the report has
    // only the calling number.
    EXPECT_EQ(watcher_->ReadUntil("CALL_FAIL '0301234'\r\n"), "CALL_FAIL '0301234'\r\n");
}

TEST_F(IsdnCall, TerminalCallIsAnsweredByItsKindAndOffersACallTerminalPort) {
    Start("/p");
    watcher_ = std::make_unique<Peer>(Watcher());
    id_ = gLineConnectionTable.AllocateConnectionId(LineIsdn, false);
    std::binary_semaphore registered{0};
    std::atomic<int> answered{0};
    IncomingCallParameters parameters;
    parameters.ConnectionId = id_;
    parameters.CallingNumber = "0301234";
    parameters.ConnectionKindText = "C4";
    parameters.Registered = &registered;
    // Stands in for the line's answer: it packs the three protocol numbers into one, so 7, 7 and 7
    // give 777, and sets the connection up as the line would after accepting.
    parameters.Answer = [&answered](std::int32_t id, int b1, int b2, int b3) {
        answered = b1 * 100 + b2 * 10 + b3;
        gLineConnectionTable.ChangeConnectionState(id, Connected, 0);
    };
    thread_ = std::thread([parameters] { IncomingTerminalCall(parameters); });
    registered.acquire();
    // The text after the last quote of this head is not fixed, so only the beginning is compared.
    const std::string head = "TRANSP_CONNECT '" + std::to_string(id_) + "' '0301234' 'T' '";
    EXPECT_TRUE(watcher_->ReadUntil("'\r\n").starts_with(head));
    EXPECT_EQ(answered.load(), 777) << "a kind 4 call is answered with the modem protocols";
    // The choice depends on the kind number alone and can be asked without a call. Kinds other
    // than 4 get different protocols.
    EXPECT_EQ(TerminalCallProtocols(11).B1, 2);
    EXPECT_EQ(TerminalCallProtocols(12).B2, 0);
    EXPECT_EQ(TerminalCallProtocols(2).B2, 1);
    LineDrops();
}

} // namespace
