// Many devices at once on the device port: every call the server takes ends with CALL_END, the
// calls beyond the connection table are closed at once and tried again, and the server is idle
// again afterwards.

#include "server/DeviceConnectionList.h"
#include "server/LineConnectionTable.h"
#include "tests/server/LoopbackSupport.h"
#include "tools/devsim/DeviceLoad.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <malloc.h>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace loopback;

int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

int DescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Heap bytes in use (0 where a sanitizer's allocator stands in for malloc's bookkeeping).
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// Calls that hold a line now (records still waiting for their removal do not count).
int LiveCalls() {
    int count = 0;
    for (DeviceConnection* record = gDeviceConnectionList.First(); record != nullptr;) {
        count += record->GetConnectionId() != -1 ? 1 : 0;
        DeviceConnection* next = gDeviceConnectionList.Next(record);
        record->LowerUseCount();
        record = next;
    }
    return count;
}

// The serial numbers of the CALL_END lines in the text.
std::multiset<std::string> EndedSerials(const std::string& text) {
    std::multiset<std::string> serials;
    const std::string key = "CALL_END '";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        serials.insert(text.substr(at + key.size(), 8));
    }
    return serials;
}

TEST_F(ServerLoopback, ManyDevicesAtOnceAllEndWithCallEnd) {
    Start("/p");
    Peer watcher = Control();
    watcher.Send("AT&A\r\n");
    ASSERT_EQ(watcher.ReadUntil("AKTIV\r\n"), "AKTIV\r\n");
    watcher.Take();
    const int idleThreads = ThreadCount();
    const std::size_t idleHeap = HeapInUse();

    std::atomic<bool> sampling{true};
    std::atomic<int> mostCalls{0};
    std::thread sampler([&] {
        do {
            mostCalls = std::max(mostCalls.load(), LiveCalls());
        } while (!WaitUntil([&] { return !sampling.load(); }, 2ms));
    });
    devsim::LoadOptions options;
    options.Port = gBoundPorts.Device;
    options.Devices = 45;
    options.Calls = 90;
    options.Deadline = 60s;
    const devsim::LoadResult result = devsim::RunLoad(options);
    sampling = false;
    sampler.join();

    EXPECT_FALSE(result.DeadlineMissed);
    EXPECT_EQ(result.Completed, options.Calls);
    EXPECT_GT(result.Refused, 0) << "more devices than the connection table: some are closed at once";
    EXPECT_LE(mostCalls.load(), 30);
    std::multiset<std::string> expected;
    for (int i = 0; i < options.Calls; ++i) {
        expected.insert(devsim::LoadSerial(i));
    }
    EXPECT_TRUE(WaitUntil([&] { return EndedSerials(watcher.ReadFor(50ms)) == expected; }, 10s))
        << "every accepted call ends with CALL_END, once";

    EXPECT_TRUE(WaitUntil([] { return gDeviceConnectionList.CountConnections() == 0; }, 10s));
    watcher.Take();
    watcher.Send("AT&S\r\n");
    EXPECT_NE(watcher.ReadUntil("g=0\r\n").find("g=0\r\n"), std::string::npos);
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= idleThreads; }, 10s)) << ThreadCount() << " > " << idleThreads;
    // The calls' records (more than 40 KB each) would add megabytes if they stayed.
    EXPECT_LT(HeapInUse(), idleHeap + 1024 * 1024) << "heap back near idle: " << HeapInUse() << " vs " << idleHeap;
}

// The faults of the misbehaving devices come from their first request on (a call the server
// takes asks for the identification only).
using devsim::DeviceFault;
constexpr int FaultFrom = 1;

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The end lines for one serial in the text: "CALL_END", "BLOCK_ERROR CALL_END" or "" (none).
std::vector<std::string> EndsOf(const std::string& text, const std::string& serial) {
    std::vector<std::string> ends;
    const std::string end = "CALL_END '" + serial + "'";
    const std::string error = "BLOCK_ERROR '" + serial + "'\r\n" + end;
    for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, at + 1)) {
        const bool blockError = at >= error.size() - end.size() &&
                                text.compare(at - (error.size() - end.size()), error.size(), error) == 0;
        ends.push_back(blockError ? "BLOCK_ERROR CALL_END" : "CALL_END");
    }
    return ends;
}

// A tenth of 100 devices misbehave, two of each fault: every call still ends with its report,
// the well-behaved ones complete, and the server is idle again with nothing left behind.
TEST_F(ServerLoopback, ATenthOfTheDevicesMisbehaveAndEveryCallStillEnds) {
    Start("/p");
    Peer watcher = Control();
    watcher.Send("AT&A\r\n");
    ASSERT_EQ(watcher.ReadUntil("AKTIV\r\n"), "AKTIV\r\n");
    watcher.Take();
    const int idleThreads = ThreadCount();
    const int idleDescriptors = DescriptorCount();

    TestMonotonicClock clock(true);
    devsim::LoadOptions options;
    options.Port = gBoundPorts.Device;
    options.Devices = 100;
    options.Calls = 100;
    options.Deadline = 90s;
    const auto faultOf = [](int index) { return devsim::FaultOfCall(index, 10); };
    options.Adjust = [&](int index, devsim::DeviceOptions& device) {
        if (const std::optional<DeviceFault> fault = faultOf(index)) {
            devsim::ApplyFault(*fault, FaultFrom, device);
        }
    };
    std::atomic<bool> loading{true};
    devsim::LoadResult result;
    std::thread load([&] {
        result = devsim::RunLoad(options);
        loading = false;
    });
    std::string reports;
    const auto wellBehavedEnded = [&] {
        reports = watcher.ReadFor(20ms);
        for (int i = 0; i < options.Calls; ++i) {
            if (!faultOf(i) && EndsOf(reports, devsim::LoadSerial(i)).empty()) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(WaitUntil(wellBehavedEnded, 60s)) << "the well-behaved calls complete";
    // Then the misbehaving calls' time-outs (up to a minute) pass in seconds: their clock runs on.
    const auto loadDeadline = std::chrono::steady_clock::now() + 120s;
    while (!WaitUntil([&] { return !loading.load(); }, 20ms) && std::chrono::steady_clock::now() < loadDeadline) {
        clock.Advance(1);
    }
    load.join();
    EXPECT_FALSE(result.DeadlineMissed);
    EXPECT_EQ(result.Completed, options.Calls);
    reports = watcher.ReadFor(200ms);

    // A call that never told its serial ends with CALL_FAIL; one whose requests went unanswered
    // five times reports BLOCK_ERROR first; a refused answer that never comes again times out.
    int unnamed = 0;
    int exhausted = 0;
    for (int i = 0; i < options.Calls; ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string> ends = EndsOf(reports, devsim::LoadSerial(i));
        const std::optional<DeviceFault> fault = faultOf(i);
        if (!fault || *fault == DeviceFault::Duplicate) {
            EXPECT_EQ(ends, std::vector<std::string>{"CALL_END"}) << "the call completes";
        } else if (*fault == DeviceFault::Close) {
            EXPECT_LE(ends.size(), 1u) << "named when the identification came before the close";
            unnamed += ends.empty() ? 1 : 0;
        } else {
            EXPECT_TRUE(ends.empty()) << "the device never told its serial";
            ++unnamed;
            exhausted += *fault == DeviceFault::Silent ? 1 : 0;
        }
    }
    EXPECT_EQ(Occurrences(reports, "CALL_FAIL '127.0.0.1'\r\n"), unnamed) << reports;
    EXPECT_EQ(Occurrences(reports, "BLOCK_ERROR ''\r\nCALL_FAIL"), exhausted) << reports;
    EXPECT_TRUE(WaitUntil([] { return gDeviceConnectionList.CountConnections() == 0; }, 10s))
        << "no connection record left";
    EXPECT_TRUE(WaitUntil([] { return LineIdsInUse() == 0; }, 10s)) << "no line id left";
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= idleThreads; }, 10s)) << ThreadCount() << " > " << idleThreads;
    EXPECT_TRUE(WaitUntil([&] { return DescriptorCount() <= idleDescriptors; }, 10s))
        << DescriptorCount() << " > " << idleDescriptors;
}

// A device port that takes every call and never answers, until the object goes.
class MuteDevices {
public:
    MuteDevices()
        : thread_([this] {
              while (running_) {
                  const int socket = listener_.Accept(20);
                  if (socket >= 0) {
                      sockets_.push_back(socket);
                  }
              }
              for (const int socket : sockets_) {
                  ::close(socket);
              }
          }) {}
    ~MuteDevices() {
        running_ = false;
        thread_.join();
    }
    MuteDevices(const MuteDevices&) = delete;
    MuteDevices& operator=(const MuteDevices&) = delete;
    std::string Dial() const { return "127.0.0.1:" + std::to_string(listener_.Port()); }

private:
    PeerListener listener_;
    std::atomic<bool> running_{true};
    std::vector<int> sockets_;
    std::thread thread_;
};

// Clients that dial again while their dial runs, hang up or just go in the middle of a dial, and
// dial a port where nothing listens again and again: at no time more calls than the connection
// table holds, one record per client at most, and none left at the end.
TEST_F(ServerLoopback, ClientsThatDialAgainAndGoMidDialLeaveNoRecordAndNeverPassTheTable) {
    Start("/p");
    MuteDevices devices;
    const RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    std::atomic<bool> sampling{true};
    std::atomic<int> mostIds{0};
    std::atomic<int> mostRecords{0};
    std::thread sampler([&] {
        do {
            mostIds = std::max(mostIds.load(), LineIdsInUse());
            mostRecords = std::max(mostRecords.load(), gDeviceConnectionList.CountConnections());
        } while (!WaitUntil([&] { return !sampling.load(); }, 1ms));
    });
    // Two rounds within the table, where every dial is taken; a last one beyond it.
    constexpr int Clients = 40;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const bool beyond = round == 2;
        std::vector<Peer> clients;
        for (int i = 0; i < (beyond ? Clients : 24); ++i) {
            clients.push_back(Control());
            clients.back().Send("ATDT" + devices.Dial() + "\r\n");
        }
        for (std::size_t i = 0; i < clients.size() && !beyond; ++i) {
            if (i % 2 == 0) {
                clients[i].Send("ATDT" + devices.Dial() + "\r\nATDT" + devices.Dial() + "\r\n");
                EXPECT_NE(clients[i].ReadUntil("ERROR\r\n").find("ERROR\r\n"), std::string::npos)
                    << "no second dial while one runs";
                clients[i].Send("ATH\r\n");
            }
        }
        clients.clear();
        Peer again = Control();
        for (int dial = 0; dial < 4; ++dial) {
            again.Send("ATDT127.0.0.1:" + std::to_string(refusing.Port()) + "\r\n");
            EXPECT_NE(again.ReadUntil("CONNECT_FAIL").find("CONNECT_FAIL"), std::string::npos) << dial;
            again.Take();
        }
    }
    EXPECT_TRUE(WaitUntil([] { return gDeviceConnectionList.CountConnections() == 0; }, 20s))
        << gDeviceConnectionList.CountConnections() << " records left";
    EXPECT_TRUE(WaitUntil([] { return LineIdsInUse() == 0; }, 20s)) << LineIdsInUse() << " ids left";
    sampling = false;
    sampler.join();
    EXPECT_LE(mostIds.load(), LineConnectionTable::Capacity);
    EXPECT_LE(mostRecords.load(), Clients + 1);
}

} // namespace
