/*
 * Feeds option texts to the job parsers and checks what they leave in a DeviceConnection.
 * ParseJobString gets whole AT lines and sets task bits in Aufgaben along with the fields of
 * single options; the later tests call the readers for dial strings, hex, forwarding numbers and
 * firmware options directly. The fixture sets the local time and catches clock settings, since
 * activation delays and &U depend on them.
 */
#include "server/JobOptions.h"
#include "server/DeviceTypeRecord.h"

#include "tests/server/ServerTestSupport.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

class JobOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLocalClock(2024, 3, 15, 12, 30, 0);
        // Records the time and reports success with 0. It captures this, so it must not outlive
        // the fixture; TearDown replaces it.
        SetClockSetter([this](const timespec& time) {
            clockSettings_.push_back(time);
            return 0;
        });
        WorkingDirectory::Write("fw.bin", "firmware");
        TakeLogLines();
    }
    void TearDown() override {
        ResetEngineClock();
        // Leaves a setter that refuses with EPERM, so that later code does not call into the
        // destroyed fixture.
        SetClockSetter([](const timespec&) {
            errno = EPERM;
            return -1;
        });
    }

    WorkingDirectory dir_;
    std::vector<timespec> clockSettings_;
};

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (const int value : values) {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

} // namespace

TEST_F(JobOptionsTest, CommandLines) {
    using Check = std::function<void(const DeviceConnection&)>;
    // Letter case matters: &k sets 0x100 and &K sets 0x201. With both in one line the result is
    // 0x201, so &K displaces &k instead of adding to it. The number behind &d is read by its
    // prefix: 0x1f gives 31, 010 is octal and gives 8, no number gives -1.
    const struct {
        const char* Line;
        // Does not follow from Tasks: &F and &p return 1 with no task bit set, and &M5 returns 0
        // although it stores the module group. Refused lines give -1.
        int Result;
        std::uint32_t Tasks;
        Check Extra;
    } cases[] = {
        {"ATC", 0, 0, {}},
        {"ATDT0301234&K&P fw.bin", 1, 0x40,
         [](const DeviceConnection& r) { EXPECT_NE(r.OpenFile, nullptr); }},
        {"ATC&k&K", 1, 0x201, {}},
        {"ATC&k", 1, 0x100, {}},
        {"ATC&H", 1, 0x6, {}},
        {"ATC&H1a2B", 1, 0x10000, [](const DeviceConnection& r) { EXPECT_EQ(r.HistoryValue, 0x1A2Bu); }},
        {"ATC&J", 1, 0x20, {}},
        {"ATC&d", 1, 0x2000, [](const DeviceConnection& r) { EXPECT_EQ(r.RequestedFileType, -1); }},
        {"ATC&d0x1f&K", 1, 0x2201, [](const DeviceConnection& r) { EXPECT_EQ(r.RequestedFileType, 31); }},
        {"ATC&d010", 1, 0x2000, [](const DeviceConnection& r) { EXPECT_EQ(r.RequestedFileType, 8); }},
        {"ATC&M5", 0, 0, [](const DeviceConnection& r) { EXPECT_EQ(r.ModuleGroup, '5'); }},
        {"ATC&D?Daten\\x.wav &K", 1, 0x1201,
         [](const DeviceConnection& r) {
             // The leading ? selects the header option and is not part of the name, the space ends
             // the name, and the backslash becomes a slash.
             EXPECT_EQ(r.SendFileName, "Daten/x.wav");
             EXPECT_EQ(r.FileTransferFlags, FileHeaderOption);
         }},
        {"ATDT&Dx.wav 0301", 1, 0x1000, [](const DeviceConnection& r) { EXPECT_EQ(r.SendFileName, ""); }},
        {"ATDT&T0301234567", 1, 0x8,
         [](const DeviceConnection& r) {
             EXPECT_EQ(r.GetDialString(), "0301234567");
             EXPECT_EQ(r.LineType.load(), LineIsdn);
         }},
        {"ATC&F 1234567", 1, 0,
         [](const DeviceConnection& r) {
             EXPECT_TRUE(r.GetFJobRequest());
             EXPECT_EQ(r.FJobDigits[0], 1);
             EXPECT_EQ(r.FJobDigits[6], 7);
             EXPECT_EQ(r.FJobDigits[7], 0);
         }},
        {"ATC&p3a.0102ff", 1, 0,
         [](const DeviceConnection& r) {
             // ASSERT leaves just this lambda, which is enough to keep the index below from
             // reading an empty list.
             ASSERT_EQ(r.ServiceRequests.size(), 1u);
             EXPECT_EQ(r.ServiceRequests[0].BlockGroup, 0x3A);
             EXPECT_EQ(r.ServiceRequests[0].Bytes, Bytes({0x01, 0x02, 0xFF}));
         }},
        {"ATC&p3a0102ff", -1, 0, [](const DeviceConnection& r) { EXPECT_TRUE(r.ServiceRequests.empty()); }},
        {"ATC&p3a.", -1, 0, {}},
        {"ATC&p3a.0g", -1, 0, {}},
        {"ATC&pzz.0102", -1, 0, {}},
        {"ATC&PM2Z1236 fw.bin", 1, 0x40,
         [](const DeviceConnection& r) {
             EXPECT_EQ(r.FirmwareGroup, 2u);
             EXPECT_EQ(r.FirmwareSubType, 1);
         }},
        {"ATC&P fehlt.bin", -1, 0, {}},
        {"ATC&P ..\\fw.bin", -1, 0, {}},
        {"ATC&P A:fw.bin", -1, 0, {}},
        {"ATC&h3", 1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // A new record for each line, since the bits of an earlier line would stay in Aufgaben.
        DeviceConnection record(-1);
        EXPECT_EQ(ParseJobString(record, c.Line, true), c.Result);
        EXPECT_EQ(record.Aufgaben.load(), c.Tasks);
        if (c.Extra) {
            c.Extra(record);
        }
    }
}

TEST_F(JobOptionsTest, AFirmwareFileThatDoesNotOpenIsReported) {
    ConfiguratorPeer peer;
    DeviceConnection record(peer.ServerSocket());
    EXPECT_EQ(ParseJobString(record, "ATDT0301&P fehlt.bin", true), -1);
    EXPECT_EQ(peer.Receive(), "FILE_ERROR\r\n");
    // The descriptor came from peer. The record is destroyed first, being declared later, and must
    // no longer hold it then.
    record.ConfiguratorSocket = -1;
}

TEST_F(JobOptionsTest, ServiceEndTasksAddTheServiceEndJob) {
    DeviceTypeRecord type;
    type.ServiceEndTasks = TaskConfigToDevice;
    DeviceConnection record(-1);
    record.DeviceType = &type;
    ParseJobString(record, "ATC&k", true);
    EXPECT_EQ(record.Aufgaben.load(), 0x100u);
    ParseJobString(record, "ATC&K", true);
    // The bit of the first line remains, as &K displaces &k within one line but not across two.
    // 0x20000 came with &K and not with &k, so it depends on the tasks asked for.
    EXPECT_EQ(record.Aufgaben.load(), 0x100u | 0x201 | 0x20000);
}

TEST_F(JobOptionsTest, HelpCallsTakeTwoGroups) {
    ConfiguratorPeer peer;
    DeviceConnection record(peer.ServerSocket());
    record.SetDeviceName("12345678");
    EXPECT_EQ(ParseJobString(record, "ATC&h31.5&h32.6", true), 1);
    EXPECT_EQ(record.HelpCallGroup[0], 0x31);
    EXPECT_EQ(record.HelpCallValue[0], 5u);
    EXPECT_EQ(record.HelpCallPending[0], 1);
    EXPECT_EQ(record.HelpCallPending[1], 0) << "one &h a command line";
    EXPECT_EQ(record.Aufgaben.load(), TaskHelpCall);

    // A dot with no value behind it stores 0xFFFFFFFF. The group is new, so it goes to the free
    // second slot.
    ParseJobString(record, "ATC&h32.", true);
    EXPECT_EQ(record.HelpCallGroup[1], 0x32);
    EXPECT_EQ(record.HelpCallValue[1], 0xFFFFFFFFu);
    ParseJobString(record, "ATC&h31.7", true);
    EXPECT_EQ(record.HelpCallValue[0], 7u) << "the slot of the same group";
    EXPECT_EQ(peer.Receive(), "");

    ParseJobString(record, "ATC&h33.1", true);
    // Both slots are taken, so a third group is answered with an error and changes neither. The
    // umlauts go out as single bytes, not as UTF-8.
    EXPECT_EQ(peer.Receive(), "FEHLER '12345678' 263: Hilfstisch z.Z: nur f\xfcr 2 Module zul\xe4ssig\r\n");
    EXPECT_EQ(record.HelpCallGroup[0], 0x31);
    EXPECT_EQ(record.HelpCallGroup[1], 0x32);
    record.ConfiguratorSocket = -1;
}

TEST_F(JobOptionsTest, TheServerClockIsSetOnlyForRemoteConfigurators) {
    DeviceConnection record(-1);
    SetLocalClock(2024, 3, 15, 12, 30, 0, 250);
    // With true as the last argument the clock setter is not called, but the task for the device
    // clock is still set.
    EXPECT_EQ(ParseJobString(record, "ATC&U01022024081500", true), 1);
    EXPECT_TRUE(clockSettings_.empty());
    EXPECT_EQ(record.Aufgaben.load(), TaskDeviceClock);

    ParseJobString(record, "ATC&U01022024081500", false);
    ASSERT_EQ(clockSettings_.size(), 1u);
    // The digits are day, month, year, hour, minute and second, so 01022024081500 is 1 February
    // 2024, 08:15:00 local time.
    EXPECT_EQ(clockSettings_[0].tv_sec,
              std::chrono::system_clock::to_time_t(LocalTimePoint(2024, 2, 1, 8, 15, 0)));
    EXPECT_EQ(clockSettings_[0].tv_nsec, 250'000'000) << "the milliseconds of the moment stay";

    // &u takes seconds since 1970 in hex, so the value reaches tv_sec as it stands and no time
    // zone enters.
    ParseJobString(record, "ATC&u65f4a0b1", false);
    ASSERT_EQ(clockSettings_.size(), 2u);
    EXPECT_EQ(clockSettings_[1].tv_sec, 0x65F4A0B1);

    EXPECT_FALSE(SetServerClock("0102", false));
    EXPECT_EQ(clockSettings_.size(), 2u);
}

TEST_F(JobOptionsTest, ARefusedClockIsLoggedAndChangesNothingElse) {
    SetClockSetter([](const timespec&) {
        errno = EPERM;
        return -1;
    });
    DeviceConnection record(-1);
    // The refused clock does not stop the line: the result is still 1 and the &K behind it is
    // still read.
    EXPECT_EQ(ParseJobString(record, "ATC&U01022024081500&K", false), 1);
    EXPECT_EQ(record.Aufgaben.load(), TaskDeviceClock | 0x201);
    EXPECT_TRUE(LogHas(TakeLogLines(), "Serveruhr nicht gestellt: "));
}

TEST_F(JobOptionsTest, DialStrings) {
    // TCP needs exactly four dotted parts; 10.0.0 and 1.2.3.4.5 end up as ISDN numbers. A COM port
    // gets the Windows device prefix and keeps its letter case. Options in front are skipped by
    // their own length: in &PM1Z12300301234567 the Z takes the four digits 1230, and the number
    // starts at 0301234567.
    const struct {
        const char* Text;
        std::uint32_t LineType;
        std::string Number;
        // Comes from a C or c behind the number, such as 11 or 4. Without one, or with 33, it is
        // 18.
        std::uint8_t Kind;
    } cases[] = {
        {"192.168.1.20:1023", LineTcp, "192.168.1.20:1023", 18},
        {"192.168.1.20&K", LineTcp, "192.168.1.20", 18},
        {"0301234567C11", LineIsdn, "0301234567", 11},
        {"0301234567c4", LineIsdn, "0301234567", 4},
        {"0301234567C33", LineIsdn, "0301234567", 18},
        {"com2", LineComPort, "\\\\.\\com2", 18},
        {"COM12x", LineComPort, "\\\\.\\COM12", 18},
        {"&L12345&S12345678&PM1Z12300301234567 fw.bin", LineIsdn, "0301234567", 18},
        {"&U15032024103000&u65f4a0b1 &d12x10.0.0.1", LineTcp, "10.0.0.1", 18},
        {"10.0.0", LineIsdn, "10.0.0", 18},
        {"1.2.3.4.5", LineIsdn, "1.2.3.4.5", 18},
        {"*31#0301", LineIsdn, "*31#0301", 18},
        {"1.2.3.4\x80", LineTcp, "1.2.3.4", 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        DeviceConnection record(-1);
        ParseDialString(record, c.Text);
        EXPECT_EQ(record.LineType.load(), c.LineType);
        EXPECT_EQ(record.GetDialString(), c.Number);
        EXPECT_EQ(record.ConnectionKind, c.Kind);
    }
    DeviceConnection record(-1);
    record.LineType = LineTcp;
    ParseDialString(record, "0301234");
    EXPECT_EQ(record.GetDialString(), "") << "nothing once the line type is set";
}

TEST_F(JobOptionsTest, HexReaders) {
    const struct {
        const char* Text;
        std::size_t Maximum;
        // The size is the number of whole bytes read and the sign tells how reading ended:
        // positive at a pair boundary, as 1 for 01zz, negative when a pair is cut in half, as -2
        // for 0102F, or when digits remain and the buffer is full, as for 010203 with room for
        // two.
        int Count;
        std::vector<std::uint8_t> Bytes;
    } pairs[] = {
        {"0102ff", 8, 3, Bytes({1, 2, 0xFF})},
        {"0102Ff&K", 8, 3, Bytes({1, 2, 0xFF})},
        {"0102 03", 8, 2, Bytes({1, 2})},
        {"0102F", 8, -2, Bytes({1, 2})},
        {"01zz", 8, 1, Bytes({1})},
        {"010z", 8, -1, Bytes({1})},
        {"zz01", 8, 0, {}},
        {"010203", 2, -2, Bytes({1, 2})},
    };
    for (const auto& c : pairs) {
        SCOPED_TRACE(c.Text);
        std::vector<std::uint8_t> buffer(c.Maximum);
        EXPECT_EQ(ParseHexBytes(c.Text, buffer), c.Count);
        buffer.resize(c.Bytes.size());
        EXPECT_EQ(buffer, c.Bytes);
    }
    const struct {
        const char* Text;
        bool Read;
        std::uint32_t Value;
    } numbers[] = {{"1aB", true, 0x1AB},
                   {"ffffffff", true, 0xFFFFFFFF},
                   {"123456789", true, 0x23456789},
                   {"7.5", true, 7},
                   {"", false, 99},
                   {"g1", false, 99}};
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.Text);
        // 99 shows whether the reader wrote at all: g1 has no leading hex digit and must leave it
        // alone. Of nine digits the last eight remain, and 7.5 stops at the dot.
        std::uint32_t value = 99;
        EXPECT_EQ(ParseHexNumber(c.Text, value), c.Read);
        EXPECT_EQ(value, c.Value);
    }
}

TEST_F(JobOptionsTest, ForwardingNumbers) {
    const std::string digits19(19, '9');
    const struct {
        std::string Text;
        bool Valid;
        // The sign in front of a number picks its type: + and i give 0x91, u 0x81, n 0xA1 and s
        // 0xC1. A first number without a sign gets 0x81.
        std::uint8_t FirstType = 0;
        std::uint8_t SecondType = 0;
        std::string First = {};
        std::string Second = {};
    } cases[] = {
        {"+4930123u0301", true, 0x91, 0x81, "4930123", "0301"},
        {"0301n123", true, 0x81, 0xA1, "0301", "123"},
        {"s1i2&K", true, 0xC1, 0x91, "1", "2"},
        {"u" + digits19 + "+" + digits19, true, 0x81, 0x91, digits19, digits19},
        {"x123u1", false},
        {"+123", false},
        {"+123q1", false},
        {"+" + digits19 + "9u1", false},
        {"+1u" + digits19 + "9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        DeviceConnection record(-1);
        ASSERT_EQ(ParseForwardingNumbers(record, c.Text), c.Valid);
        if (!c.Valid) {
            continue;
        }
        // Byte 0 stays 0, bytes 1 and 2 hold the types, and the numbers start at 3 and 23 with 20
        // bytes each, so the longest accepted number, 19 digits, still leaves a closing zero.
        // Unused places are compared too and must be zero.
        std::array<std::uint8_t, 43> expected{};
        expected[1] = c.FirstType;
        expected[2] = c.SecondType;
        std::ranges::copy(c.First, expected.begin() + 3);
        std::ranges::copy(c.Second, expected.begin() + 23);
        EXPECT_EQ(record.Forwarding, expected);
    }
}

// Both times fall into six-minute slots counted from midnight, 240 a day, and the delay is the
// difference of the slots. 12:35 and 12:30 are both in slot 125; that difference of 0 counts as a
// full day, 240. From 23:59, slot 239, to 00:00, slot 0, the delay is 1.
TEST_F(JobOptionsTest, ActivationDelayCountsSixMinuteSlots) {
    const struct {
        int Hour;
        int Minute;
        const char* Option;
        int Delay;
    } cases[] = {
        {12, 30, "&PZ1230", 240},
        {12, 35, "&PZ1230", 240},
        {12, 30, "&PZ1236", 1},
        {12, 30, "&PZ1224", 239},
        {0, 0, "&PZ2359", 239},
        {23, 59, "&PZ0000", 1},
        {12, 30, "&L12345&U15032024103000&S12345678&PM3Z1300", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Option);
        SetLocalClock(2024, 3, 15, c.Hour, c.Minute, 0);
        DeviceConnection record(-1);
        ParseFirmwareOptions(record, c.Option);
        EXPECT_EQ(record.FirmwareSubType, c.Delay);
    }
    DeviceConnection record(-1);
    ParseFirmwareOptions(record, "&PM3Z1300");
    EXPECT_EQ(record.FirmwareGroup, 3u);
    ParseFirmwareOptions(record, "&PM4");
    EXPECT_EQ(record.FirmwareGroup, 3u) << "module indexes are 0-3";
}

TEST_F(JobOptionsTest, StoredOptionTexts) {
    DeviceConnection record(-1);
    StoreExpectedSerial(record, "1234567890");
    EXPECT_STREQ(record.ExpectedSerialNumber, "12345678");
    StoreDevicePassword(record, "geheim&K");
    EXPECT_STREQ(record.Password.data(), "geheim");
    StoreDevicePassword(record, "a23456789012345678 x");
    // At most 15 characters are kept; an & ends the password earlier.
    EXPECT_STREQ(record.Password.data(), "a23456789012345");
    // Read as decimal despite the leading zeros, unlike the number behind &d; octal would give 34.
    StoreNumberOption(record, "00042x");
    EXPECT_EQ(record.StoredNumber, 42);
    EXPECT_TRUE(record.GetSeenL());
}
