/*
 * Runs one background loop that serves the device and call-back sockets of the connection ids.
 * Each pass rebuilds the poll list, waits up to 20 ms and calls the handlers by connection id, so
 * no socket is remembered from one pass to the next. Other threads steer the loop through gPollEnd
 * and the watch flags, which gWatchLock guards. A change to a flag takes effect when the loop next
 * collects that id.
 */
#include "server/PollThread.h"

#include "server/DeviceConnectionList.h"
#include "server/DeviceTcpLine.h"
#include "server/LineConnectionTable.h"

#include <atomic>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

constexpr int PollIntervalMs = 20;

enum class Watched { Device, Terminal };

struct Target {
    int ConnectionId;
    Watched Kind;
};

std::mutex gWatchLock;
bool gTerminalWatched[LineConnectionTable::Capacity] = {};
std::atomic<bool> gPollEnd{false};
std::thread gPollThread;

// The call-back socket of the id when its TxBuffer has room, else -1.
int TerminalSocketWithRoom(int id) {
    DeviceConnection* record = gDeviceConnectionList.FindById(id);
    if (record == nullptr) {
        return -1;
    }
    int socket = record->CallbackSocket;
    {
        std::lock_guard send(record->Link.SendLock);
        if (record->Link.TxLength >= LINK_TX_BUFFER_SIZE) {
            socket = -1;
        }
    }
    // The socket was copied before this, so the record is not touched once its use count is
    // lowered.
    record->LowerUseCount();
    return socket;
}

// Both lists grow in step, so fds[i] and targets[i] describe the same socket. An id can appear
// twice, once for each kind.
void Collect(std::vector<pollfd>& fds, std::vector<Target>& targets) {
    fds.clear();
    targets.clear();
    for (int id = 0; id < LineConnectionTable::Capacity; ++id) {
        bool pendingOut = false;
        const int device = DeviceSocketOf(id, pendingOut);
        if (device >= 0) {
            fds.push_back(pollfd{device, static_cast<short>(POLLIN | (pendingOut ? POLLOUT : 0)), 0});
            targets.push_back(Target{id, Watched::Device});
        }
        bool watched = false;
        {
            // Held just to read the flag, so SendLock is not taken under gWatchLock.
            std::lock_guard guard(gWatchLock);
            watched = gTerminalWatched[id];
        }
        const int terminal = watched ? TerminalSocketWithRoom(id) : -1;
        if (terminal >= 0) {
            fds.push_back(pollfd{terminal, POLLIN, 0});
            targets.push_back(Target{id, Watched::Terminal});
        }
    }
}

void PollLoop() {
    std::vector<pollfd> fds;
    std::vector<Target> targets;
    while (!gPollEnd) {
        Collect(fds, targets);
        if (fds.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(PollIntervalMs));
            continue;
        }
        if (::poll(fds.data(), fds.size(), PollIntervalMs) <= 0) {
            continue;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            const short events = fds[i].revents;
            // POLLNVAL marks a descriptor that is not open, for instance one closed since Collect
            // ran.
            if (events == 0 || (events & POLLNVAL) != 0) {
                continue;
            }
            if (targets[i].Kind == Watched::Terminal) {
                TerminalSocketRead(targets[i].ConnectionId);
                continue;
            }
            if ((events & POLLOUT) != 0) {
                FlushDeviceSocket(targets[i].ConnectionId);
            }
            // Hang-up and error also go to the read handler, even when no data is waiting.
            if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) {
                DeviceSocketRead(targets[i].ConnectionId);
            }
        }
    }
}

} // namespace

void StartPollThread() {
    gPollEnd = false;
    // An earlier thread must have been joined first: assigning to a joinable std::thread
    // terminates the program.
    gPollThread = std::thread(PollLoop);
}

void StopPollThread() {
    gPollEnd = true;
    if (gPollThread.joinable()) {
        gPollThread.join();
    }
    // Taken only after the join: holding it earlier could block the loop in Collect, and the join
    // would then wait forever.
    std::lock_guard guard(gWatchLock);
    for (bool& watched : gTerminalWatched) {
        watched = false;
    }
}

void WatchTerminalSocket(int connectionId) {
    if (connectionId >= 0 && connectionId < LineConnectionTable::Capacity) {
        std::lock_guard guard(gWatchLock);
        gTerminalWatched[connectionId] = true;
    }
}

void UnwatchTerminalSocket(int connectionId) {
    if (connectionId >= 0 && connectionId < LineConnectionTable::Capacity) {
        std::lock_guard guard(gWatchLock);
        gTerminalWatched[connectionId] = false;
    }
}
