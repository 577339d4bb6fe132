// Both registries under load from many threads, as the server uses them: owners add their calls
// and give them up, finders look them up, the server thread removes, clients of the control port
// come and go while others broadcast. Meant to run under ThreadSanitizer and AddressSanitizer.
#include "server/ConfiguratorList.h"
#include "server/DeviceConnectionList.h"
#include "server/ServerOptions.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Owners = 4;
// Must not exceed 1000, because the ids are owner * 1000 + call: owner 1 uses 1000 to 1149, and a
// larger count would run into the ids of owner 2.
constexpr int CallsPerOwner = 150;

// Counts its own destruction. Each record owns one through LineObject, so the total tells how many
// records were really freed.
class CountedFree : public LineDriverObject {
public:
    explicit CountedFree(std::atomic<int>& freed) : freed_(freed) {}
    ~CountedFree() override { ++freed_; }

private:
    std::atomic<int>& freed_;
};

void Owner(DeviceConnectionList& list, int owner, std::atomic<int>& freed) {
    for (int call = 0; call < CallsPerOwner; ++call) {
        // LineObject and SessionState are written directly, so they are set before Add makes the
        // record visible to other threads; the id and the connection state change afterwards
        // through setters while finders read them.
        auto* record = new DeviceConnection(-1);
        record->LineObject = std::make_unique<CountedFree>(freed);
        record->SetDeviceName("DEV" + std::to_string(owner) + std::to_string(call % 10));
        record->SessionState = SessionTerminalRelay;
        list.Add(record);
        record->SetConnectionId(owner * 1000 + call);
        record->SetConnectionState(Connected);
        std::this_thread::yield();
        record->SetConnectionState(Disconnected);
        // The mark comes before the owner lets go: after LowerUseCount the server thread may free
        // the record at any time, so the owner must not touch it again.
        MarkForDeletion(record);
        record->LowerUseCount();
    }
}

void Finder(DeviceConnectionList& list, const std::atomic<bool>& stop) {
    int round = 0;
    while (!stop) {
        // Goes through the owners first, then their calls: round 5 asks for id 1001, and round 600
        // starts again at 0. A miss is normal, since the call may not exist yet or be gone.
        const int id = (round % Owners) * 1000 + (round / Owners) % CallsPerOwner;
        if (DeviceConnection* record = list.FindById(id)) {
            EXPECT_EQ(record->GetConnectionId(), id);
            EXPECT_EQ(record->GetDeviceName().substr(0, 3), "DEV");
            record->LowerUseCount();
        }
        // Ten names serve an owner's 150 calls, so a hit may be call 0, 10, 20 and so on; it comes
        // held and has to be released like the one above.
        if (DeviceConnection* record =
                list.FindWaitingConnection("DEV" + std::to_string(round % Owners) + "0", -1)) {
            record->LowerUseCount();
        }
        ++round;
    }
}

// The server thread's walk: a record marked for deletion is removed and ends the walk.
void ServerLoop(DeviceConnectionList& list, const std::atomic<bool>& ownersDone) {
    // The flag is read first: once it is set no owner adds a record, so a count of 0 seen after it
    // is final.
    while (!ownersDone || list.CountConnections() > 0) {
        for (DeviceConnection* record = list.First(); record != nullptr;) {
            if (record->GetDeleteFlag()) {
                list.Remove(record);
                record->LowerUseCount();
                break;
            }
            // The successor is fetched while the current record is still held, since the walk goes
            // on from it.
            DeviceConnection* next = list.Next(record);
            record->LowerUseCount();
            record = next;
        }
        list.CollectRemoved();
    }
}

void Client(ConfiguratorList& list, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        auto* link = new ConfiguratorLink(0x7F000001, static_cast<std::uint16_t>(50000 + i), ends[0],
                                          i % 2 == 0 ? KindConfigurator : KindTerminal);
        list.Add(link);
        char buffer[64];
        [[maybe_unused]] const ssize_t got = ::recv(ends[1], buffer, sizeof buffer, MSG_DONTWAIT);
        ::close(ends[1]); // the client goes away
        // Removed only after the client's end is closed, so a broadcast can meet a link whose peer
        // has gone.
        list.Remove(link);
    }
}

} // namespace

TEST(Registries, ThreadsAddFindBroadcastAndRemove) {
    ResetServerOptions(gServerOptions);
    // Declared outside the block because the line objects refer to it, and because the count is
    // final only when both lists are gone.
    std::atomic<int> freed{0};
    {
        DeviceConnectionList devices;
        ConfiguratorList configurators;
        std::atomic<bool> ownersDone{false};
        std::atomic<bool> stop{false};

        std::vector<std::thread> threads;
        threads.emplace_back(ServerLoop, std::ref(devices), std::cref(ownersDone));
        for (int f = 0; f < 2; ++f) {
            threads.emplace_back(Finder, std::ref(devices), std::cref(stop));
            threads.emplace_back([&configurators, &stop] {
                while (!stop) {
                    configurators.BroadcastToConfigurators("DISCONNECT 'QXA00001'\r\n");
                }
            });
        }
        for (int c = 0; c < 3; ++c) {
            threads.emplace_back(Client, std::ref(configurators), 100);
        }
        std::vector<std::thread> owners;
        for (int o = 0; o < Owners; ++o) {
            owners.emplace_back(Owner, std::ref(devices), o, std::ref(freed));
        }
        for (std::thread& owner : owners) {
            owner.join();
        }
        ownersDone = true;
        // The server loop is joined while finders and broadcasters still run, so the last removals
        // also happen under load; only then are those told to stop.
        threads.front().join();
        stop = true;
        for (std::size_t i = 1; i < threads.size(); ++i) {
            threads[i].join();
        }
        EXPECT_EQ(devices.CountConnections(), 0);
        EXPECT_EQ(devices.CollectRemoved(), 0);
        EXPECT_EQ(configurators.First(), nullptr);
    }
    EXPECT_EQ(freed, Owners * CallsPerOwner);
}
