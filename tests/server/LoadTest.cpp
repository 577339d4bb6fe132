// Many devices at once on the device port: every call the server takes ends with CALL_END, the
// calls beyond the connection table are closed at once and tried again, and the server is idle
// again afterwards.

#include "server/DeviceConnectionList.h"
#include "tests/server/LoopbackSupport.h"
#include "tools/devsim/DeviceLoad.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <malloc.h>
#include <set>
#include <string>
#include <thread>

namespace {

using namespace loopback;

int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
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
        while (sampling) {
            mostCalls = std::max(mostCalls.load(), LiveCalls());
            std::this_thread::sleep_for(2ms);
        }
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

} // namespace
