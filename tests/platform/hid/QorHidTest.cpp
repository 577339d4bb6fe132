// The USB HID layer: the report layout of the hidapi back end, hidapi without a device, and the
// fake back end behind the five functions, with a line device over a socket pair.

#include "platform/hid/FakeQorHid.h"
#include "platform/hid/HidapiQorHid.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// What the callback saw: "attach 1", "remove 2", "data 1 hex".
struct EventLog {
    // Guards both fields below, because the callback may run on another thread than the test
    // reading them.
    std::mutex Lock;
    std::vector<std::string> Lines;
    Bytes Data;
};
// The callback gets no pointer of the test's own, so it finds the current log here. The fixture
// sets it for the length of one test, and events may arrive only within that time.
EventLog* eventLog = nullptr;

void Record(const HidEventRecord* event) {
    static const char* const kinds[] = {"attach", "remove", "data"};
    // The event number is the index into the names, so their order must match the numbering; 3 and
    // above gives "other".
    std::string line = std::string(event->Event < 3 ? kinds[event->Event] : "other") + " " +
                       std::to_string(event->DeviceId);
    std::lock_guard guard(eventLog->Lock);
    // Data events add their byte count to the line and their bytes to one common buffer. Bytes 4
    // and 5 from device 1 give the line "data 1 2".
    if (event->Event == HidEventData) {
        eventLog->Data.insert(eventLog->Data.end(), event->Data, event->Data + event->Length);
        line += " " + std::to_string(event->Length);
    }
    eventLog->Lines.push_back(line);
}

class QorHid : public ::testing::Test {
protected:
    void SetUp() override { eventLog = &events_; }
    void TearDown() override { eventLog = nullptr; }
    // Returns a copy made under the lock, so a test can compare it while further events arrive.
    std::vector<std::string> Lines() {
        std::lock_guard guard(events_.Lock);
        return events_.Lines;
    }
    Bytes Data() {
        std::lock_guard guard(events_.Lock);
        return events_.Data;
    }
    // The record only points into the vector, which therefore has to live through the call. The
    // result is the number of bytes written, or -1.
    int Write(std::uint32_t id, const Bytes& bytes) {
        const HidWriteRecord record{static_cast<std::uint32_t>(bytes.size()), bytes.data()};
        return WriteQORHID(id, &record);
    }

    EventLog events_;
};

} // namespace

TEST(HidReports, EachReportIsIdZeroCountDataAndPadding) {
    // A report is one byte longer than Size: the id 0, then Size bytes of which the first is the
    // count. Size 4 leaves three data bytes, so {1, 2, 3, 4, 5} becomes a report of three and one
    // of two, filled up with a zero.
    struct Row {
        Bytes Data;
        int Size;
        std::vector<Bytes> Reports;
    } rows[] = {
        {{}, 64, {}},
        {{1, 2, 3}, 4, {{0, 3, 1, 2, 3}}},
        {{1, 2, 3, 4, 5}, 4, {{0, 3, 1, 2, 3}, {0, 2, 4, 5, 0}}},
        {{9}, 1, {{0, 1, 9}}},       // below the smallest size: two bytes
        {Bytes(300, 7), 1000, {}},   // above the largest: 256, 255 data bytes per report
    };
    // 300 bytes at the largest size need two reports of 1 + 256 bytes, carrying 255 and 45. The
    // first starts out all sevens and gets its two leading bytes overwritten; the second starts
    // out all zeros and gets 45 sevens after them.
    rows[4].Reports = {Bytes(257, 7), Bytes(257, 0)};
    rows[4].Reports[0][0] = 0;
    rows[4].Reports[0][1] = 255;
    rows[4].Reports[1][1] = 45;
    std::fill_n(rows[4].Reports[1].begin() + 2, 45, 7);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Size);
        EXPECT_EQ(HidapiQorHid::FrameReports(row.Data, row.Size), row.Reports);
    }
}

TEST(HidReports, ReadReportGivesItsCountedBytes) {
    // A report that was read has no id in front, so its first byte is the count: {2, 0xA, 0xB,
    // 0xC} gives 0xA, 0xB and leaves out the rest.
    struct Row {
        Bytes Report;
        Bytes Data;
    } rows[] = {
        {{}, {}},
        {{0, 1, 2}, {}},
        {{2, 0xA, 0xB, 0xC}, {0xA, 0xB}},
        {{9, 0xA, 0xB}, {0xA, 0xB}}, // a count beyond the report is cut to it
    };
    for (const Row& row : rows) {
        const auto data = HidapiQorHid::ReportData(row.Report);
        EXPECT_EQ(Bytes(data.begin(), data.end()), row.Data);
    }
}

TEST_F(QorHid, HidapiWithoutADeviceReportsNothingAndRefusesDevices) {
    HidapiQorHid hidapi;
    EXPECT_TRUE(hidapi.Enumerate().empty()); // vendor id 0 serves no device
    // With a vendor id other than 0 the list is empty because no device matches, no longer because
    // of the id 0.
    hidapi.Configure({0xFFFE, 0xFFFE, 64});
    EXPECT_TRUE(hidapi.Enumerate().empty());
    hidapi.Init(Record);
    EXPECT_FALSE(hidapi.Register(1));
    const Bytes bytes{1};
    EXPECT_EQ(hidapi.Write(1, {1, bytes.data()}), -1);
    EXPECT_FALSE(hidapi.Unregister(1));
    hidapi.Stop();
    EXPECT_TRUE(Lines().empty());
}

TEST_F(QorHid, FakeReportsInOrderAndDataOnlyOfRegisteredDevices) {
    FakeQorHid fake;
    fake.Attach(1); // before the service starts: reported when it starts
    InitQORHID(Record, 0);
    // Flush lets the pending events reach the callback, so the log can be compared without waiting
    // for a time.
    ASSERT_TRUE(fake.Flush());
    fake.Attach(2);
    fake.Feed(1, {1, 2, 3}); // not registered: not read
    ASSERT_TRUE(fake.Flush());
    EXPECT_TRUE(RegisterQORHID(1));
    EXPECT_FALSE(RegisterQORHID(1));
    EXPECT_FALSE(RegisterQORHID(7)); // never attached
    fake.Feed(1, {4, 5});
    // Device 2 is attached but not registered, so this byte must not show up in the log.
    fake.Feed(2, {6});
    fake.Remove(2);
    ASSERT_TRUE(fake.Flush());
    // Attach and remove are reported without registration, data only with it: the three bytes fed
    // first and device 2's byte are absent.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"attach 1", "attach 2", "data 1 2", "remove 2"}));
    EXPECT_EQ(Data(), (Bytes{4, 5}));

    EXPECT_EQ(Write(1, {9, 8}), 2);
    EXPECT_EQ(Write(2, {9}), -1);
    EXPECT_EQ(WriteQORHID(1, nullptr), -1);
    EXPECT_EQ(fake.Written(1), (Bytes{9, 8}));
    EXPECT_TRUE(UnregisterQORHID(1));
    EXPECT_FALSE(UnregisterQORHID(1));
    EXPECT_EQ(Write(1, {7}), -1);

    // A refused device is still reported as attached; only its registration fails.
    fake.RefuseRegistration(3);
    fake.Attach(3);
    ASSERT_TRUE(fake.Flush());
    EXPECT_FALSE(RegisterQORHID(3));
    StopQORHID();
    fake.Feed(1, {1});
    fake.Attach(4);
    EXPECT_TRUE(fake.Flush());
    EXPECT_EQ(Lines().back(), "attach 3"); // nothing after the stop
}

TEST_F(QorHid, LineDeviceCarriesBytesBothWaysInReports) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    {
        // The inner scope destroys the fake before the last checks, which look at the closed line
        // and at the back end that takes over again.
        FakeQorHid fake;
        ConfigureQORHID({1, 1, 8}); // seven data bytes per report
        InitQORHID(Record, 0);
        // From here the fake owns this end; the test closes only the other one.
        fake.AttachLine(5, ends[0]);
        ASSERT_TRUE(fake.Flush());
        ASSERT_TRUE(RegisterQORHID(5));
        EXPECT_EQ(Write(5, {'a', 'b', 'c'}), 3);
        // The far end of the line sees the plain bytes, without id, count or padding.
        char got[3] = {};
        EXPECT_EQ(::read(ends[1], got, 3), 3);
        EXPECT_EQ(std::string(got, 3), "abc");

        const Bytes reply(10, 'x');
        ASSERT_EQ(::write(ends[1], reply.data(), reply.size()), 10);
        // Ten bytes at seven per report need two data events or more, so the wait is for the total
        // and not for a single event.
        ASSERT_TRUE(WaitUntil([&] { return Data().size() >= 10; }));
        EXPECT_EQ(Data(), reply);
        const std::vector<std::string> lines = Lines();
        EXPECT_EQ(lines.front(), "attach 5");
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_LE(std::stoi(lines[i].substr(lines[i].rfind(' ') + 1)), 7) << lines[i];
        }
    }
    // The fake closed its end with it.
    char byte = 0;
    // A read result of 0 is end of file, which a stream socket gives only after the peer has
    // closed or shut down its side.
    EXPECT_EQ(::read(ends[1], &byte, 1), 0);
    ::close(ends[1]);
    // Back on hidapi, which knows no such device.
    EXPECT_FALSE(RegisterQORHID(5));
}
