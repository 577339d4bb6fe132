/*
 * Exercises the list of device connections: lookup and walking, claiming a waiting session,
 * freeing, the screen printout and the waking of threads. The cases turn on the use count. First,
 * Next and the find methods return a record with one use more, which the caller gives back with
 * LowerUseCount. Remove unlinks a record at once but leaves one that is still in use to a later
 * CollectRemoved pass.
 */
#include "server/DeviceConnectionList.h"
#include "server/DeviceTypeRecord.h"
#include "server/ScreenLog.h"
#include "server/ServerOptions.h"
#include "tests/server/LoopbackSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Tells when the record that owns it is freed.
class FreedProbe : public LineDriverObject {
public:
    explicit FreedProbe(bool& freed) : freed_(freed) {}
    ~FreedProbe() override { freed_ = true; }

private:
    // Held by reference, so the flag must outlive the record that owns the probe.
    bool& freed_;
};

class DeviceConnectionListTest : public ::testing::Test {
protected:
    // The options are global, so a debug mask set by one test would otherwise carry over into the
    // next.
    void SetUp() override { ResetServerOptions(gServerOptions); }

    // A record as its owner leaves it in the list: added, the owner's use given up.
    DeviceConnection* AddRecord(const std::string& name, int connectionId) {
        auto* record = new DeviceConnection(-1);
        record->SetDeviceName(name);
        record->SetConnectionId(connectionId);
        list_.Add(record);
        record->LowerUseCount();
        // The returned pointer carries no use: once Remove is called with no other holder, the
        // record is freed and the pointer dangles.
        return record;
    }

    std::vector<std::string> TopScreenLines(int count) {
        std::vector<std::string> lines = gScreenLog.TakeLines();
        // Cuts the log to its first `count` lines, or pads a shorter one with empty strings, so
        // that a missing line shows as a mismatch instead of a read past the end. The result is
        // then turned round.
        lines.resize(static_cast<std::size_t>(count));
        return {lines.rbegin(), lines.rend()};
    }

    DeviceConnectionList list_;
};

} // namespace

TEST_F(DeviceConnectionListTest, CountFindAndIterate) {
    EXPECT_EQ(list_.CountConnections(), 0);
    EXPECT_EQ(list_.First(), nullptr);
    DeviceConnection* a = AddRecord("AAAA0001", 3);
    DeviceConnection* b = AddRecord("BBBB0002", 7);
    DeviceConnection* c = AddRecord("CCCC0003", -1);
    EXPECT_EQ(list_.CountConnections(), 3);

    DeviceConnection* found = list_.FindById(7);
    EXPECT_EQ(found, b);
    EXPECT_EQ(b->UseCount, 1) << "handed out held";
    found->LowerUseCount();
    EXPECT_EQ(list_.FindById(99), nullptr);

    DeviceConnection* first = list_.First();
    EXPECT_EQ(first, a);
    // The step to the successor comes before the current record is given back, because a record
    // without a use may be freed.
    DeviceConnection* second = list_.Next(first);
    first->LowerUseCount();
    EXPECT_EQ(second, b);
    // `second` still holds b, so b stays readable for the call to Next although it is out of the
    // list.
    list_.Remove(b);
    EXPECT_EQ(list_.Next(second), nullptr) << "the successor of a removed record ends the walk";
    second->LowerUseCount();
    // The result is the number of removed records still in use; b has just been given back, so
    // this pass leaves none.
    EXPECT_EQ(list_.CollectRemoved(), 0);
    EXPECT_EQ(list_.CountConnections(), 2);

    DeviceConnection* last = list_.Next(a);
    EXPECT_EQ(last, c);
    last->LowerUseCount();
}

// A record is taken when its state, its name and its free socket (-1) all fit; the last three rows
// break one condition each. A hit stores the caller's socket 42 in the record and adds a use, a
// miss changes neither.
TEST_F(DeviceConnectionListTest, FindWaitingConnectionTakesOnlyAFreeTerminalSession) {
    struct {
        std::int32_t SessionState;
        int ConfiguratorSocket;
        const char* Name;
        bool Found;
    } const cases[] = {
        {SessionTerminalRelay, -1, "DEV00001", true},
        {5, -1, "DEV00001", false},
        {SessionTerminalRelay, 9, "DEV00001", false},
        {SessionTerminalRelay, -1, "DEV00002", false},
    };
    for (const auto& c : cases) {
        // A fresh list per row keeps a record claimed in one row from affecting the next.
        DeviceConnectionList list;
        auto* record = new DeviceConnection(c.ConfiguratorSocket);
        record->SetDeviceName("DEV00001");
        record->SessionState = c.SessionState;
        list.Add(record);
        record->LowerUseCount();

        DeviceConnection* found = list.FindWaitingConnection(c.Name, 42);
        EXPECT_EQ(found != nullptr, c.Found);
        EXPECT_EQ(record->ConfiguratorSocket, c.Found ? 42 : c.ConfiguratorSocket);
        EXPECT_EQ(record->UseCount, c.Found ? 1 : 0);
        if (found != nullptr) {
            found->LowerUseCount();
        }
    }
}

TEST_F(DeviceConnectionListTest, RemoveFreesOnlyUnusedRecords) {
    bool unusedFreed = false;
    DeviceConnection* unused = AddRecord("AAAA0001", 1);
    unused->LineObject = std::make_unique<FreedProbe>(unusedFreed);
    list_.Remove(unused);
    EXPECT_TRUE(unusedFreed);

    bool usedFreed = false;
    DeviceConnection* used = AddRecord("BBBB0002", 2);
    used->LineObject = std::make_unique<FreedProbe>(usedFreed);
    DeviceConnection* held = list_.FindById(2);
    list_.Remove(used);
    EXPECT_FALSE(usedFreed);
    EXPECT_EQ(list_.CountConnections(), 0) << "unlinked at once";
    EXPECT_EQ(list_.FindById(2), nullptr);
    // The held record is counted as left over. After the use is given back, the next pass returns
    // 0 and the probe fires.
    EXPECT_EQ(list_.CollectRemoved(), 1);
    held->LowerUseCount();
    EXPECT_FALSE(usedFreed) << "freed by a later pass";
    EXPECT_EQ(list_.CollectRemoved(), 0);
    EXPECT_TRUE(usedFreed);
}

TEST_F(DeviceConnectionListTest, PrintAndErrorStatistics) {
    DeviceTypeRecord type;
    type.DeviceTypeId = 0x1234abcd;
    DeviceConnection* a = AddRecord("QXA00017", 4);
    a->DeviceType = &type;
    a->Aufgaben = 0x1101;
    a->LineType = LineIsdn;
    a->SetConnectionState(Connected);
    a->SessionState = 14;
    // A record without name and device type: the name column stays blank and the type prints as 0.
    AddRecord("", -1);
    list_.Print();
    const std::vector<std::string> printed = {
        "Geräteverbindungen: ",
        " 0 GerVb:QXA00017 Typ:$1234abcd Aufg:$    1101 VbTyp:1 Vb-Stat:4 Übtr.Stat:14 ",
        " 1 GerVb:         Typ:$       0 Aufg:$       0 VbTyp:0 Vb-Stat:1 Übtr.Stat:1 ",
    };
    EXPECT_EQ(TopScreenLines(3), printed);

    a->Link.Counters = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The id is released before the removal, yet the line starts with Id4, so the statistics must
    // use the id the connection had before.
    a->SetConnectionId(-1);
    gServerOptions.DebugMask = 0x08;
    list_.Remove(a);
    EXPECT_EQ(TopScreenLines(1)[0],
              "Id4 Errors:Rx.dup.stx:1 Etx solo:2 len.:3 struct.:4 Crc:5 MsgNr:6 Nak:7   "
              "RxWeit:8 Tx.rep.:9 abort:10 Lock:0  ");
}

// With a period of an hour only the wake-up ends these waits within the test's deadline: a new
// record wakes the idle main loop, the release of an id the thread that waits for it.
TEST_F(DeviceConnectionListTest, WaitersAreWokenByANewRecordAndByAReleasedId) {
    using namespace std::chrono_literals;
    std::atomic<bool> waiting{false};
    std::atomic<bool> woken{false};
    std::thread idle([&] {
        waiting = true;
        list_.WaitForRecords(1h);
        woken = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    DeviceConnection* record = AddRecord("AAAA0001", 5);
    EXPECT_TRUE(WaitUntil([&] { return woken.load(); }));
    // The first thread must be over before the flags are reset, or its late write to `woken` could
    // pass for the second waiter.
    idle.join();

    waiting = false;
    woken = false;
    std::thread hangUp([&] {
        waiting = true;
        record->WaitForIdRelease(1h);
        woken = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    record->SetConnectionId(-1);
    EXPECT_TRUE(WaitUntil([&] { return woken.load(); }));
    hangUp.join();
}
