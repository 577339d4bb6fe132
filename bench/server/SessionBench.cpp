// Calls through the whole server: simulated devices call the device port at once; reported are
// the calls per second and the 50th and 99th percentile from connect to the CALL_END report,
// each beside its floor (30 lines, each held by the 1 s pause at the end of a call), and the
// growth of the kernel's listen-overflow counter over the run (system-wide).

#include "server/ConfiguratorList.h"
#include "server/DeviceConnectionList.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "tools/devsim/DeviceLoad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A control client that notes when each device's CALL_END came.
class EndWatcher {
public:
    // Connects to the control port on this machine, sends its request and returns only when the
    // reader has seen AKTIV in the answer, so calls started afterwards are watched from the first
    // one.
    explicit EndWatcher(std::uint16_t port) {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
        ::connect(socket_, reinterpret_cast<sockaddr*>(&target), sizeof target);
        const char ask[] = "AT&A\r\n";
        ::send(socket_, ask, sizeof ask - 1, MSG_NOSIGNAL);
        // Started in the body and not as an initialiser, because Read needs the connected socket
        // and the flags, lock and map declared after the thread.
        reader_ = std::thread([this] { Read(); });
        while (!registered_) {
            std::this_thread::sleep_for(1ms);
        }
    }
    // The order matters: the reader must have ended before its socket is closed. It notices stop_
    // within about 10 ms, the time limit of its poll.
    ~EndWatcher() {
        stop_ = true;
        reader_.join();
        ::close(socket_);
    }
    // Returns a copy made under the lock, so the caller can search it while the reader goes on
    // adding entries.
    std::map<std::string, Clock::time_point> Ends() {
        std::lock_guard guard(lock_);
        return ends_;
    }

private:
    void Read() {
        std::string text;
        while (!stop_) {
            pollfd ready{socket_, POLLIN, 0};
            if (::poll(&ready, 1, 10) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return;
            }
            text.append(buffer, static_cast<std::size_t>(got));
            // Searched before complete lines are cut off, so the word is found even without a line
            // end or when it arrives in two pieces. Once true, the flag stays true.
            registered_ = registered_ || text.find("AKTIV") != std::string::npos;
            // Takes out every complete line; an unfinished rest stays in text until more bytes
            // arrive.
            for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n')) {
                const std::string line = text.substr(0, end);
                text.erase(0, end + 1);
                if (line.starts_with("CALL_END '")) {
                    std::lock_guard guard(lock_);
                    // The prefix is ten characters long, so the serial is the eight characters
                    // after the quote: CALL_END '12345678' gives 12345678. A second report for the
                    // same serial replaces the first time.
                    ends_[line.substr(10, 8)] = Clock::now();
                }
            }
        }
    }

    int socket_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> registered_{false};
    std::mutex lock_;
    std::map<std::string, Clock::time_point> ends_;
};

// Sets all options before the server starts. Port 0 lets the system pick free ports, so a run does
// not collide with a server already using the usual ones. A bound port still at 0 means its
// listener is not up yet, hence the wait for the two ports used here.
void StartServer() {
    ResetServerOptions(gServerOptions);
    ParseOptions("/p", gServerOptions);
    gServerOptions.ConfiguratorPort = 0;
    gServerOptions.TerminalPort = 0;
    gServerOptions.DevicePort = 0;
    gServerOptions.ShutdownPause = 10ms;
    gServerOptions.HangUpPause = 1ms;
    StartServerMainThread();
    while (gBoundPorts.Configurator == 0 || gBoundPorts.Device == 0) {
        std::this_thread::sleep_for(5ms);
    }
}

constexpr double FloorCallsPerSecond = 30.0;
constexpr double FloorLatencyMs = 1000.0;

// TcpExt ListenOverflows of /proc/net/netstat: handshakes the kernel dropped on a full listen
// queue; -1 when it cannot be read.
long ListenOverflows() {
    std::ifstream netstat("/proc/net/netstat");
    std::string names;
    std::string values;
    // The file holds pairs of lines, names first and values second, both starting with the same
    // prefix. Reading the two word by word therefore keeps each name beside its value.
    while (std::getline(netstat, names) && std::getline(netstat, values)) {
        if (!names.starts_with("TcpExt:")) {
            continue;
        }
        std::istringstream nameWords(names);
        std::istringstream valueWords(values);
        std::string name;
        std::string value;
        while (nameWords >> name && valueWords >> value) {
            if (name == "ListenOverflows") {
                return std::stol(value);
            }
        }
    }
    return -1;
}

// Takes a copy because it sorts. The index is the share of the count, cut to a whole number and
// held below the end: of 300 values a share of 0.50 picks index 150, and 1.0 would pick 299. No
// values give 0.
double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

void BM_DeviceCalls(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("bench_server_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is changed before the server's
    // threads start. The process number in the folder name keeps parallel runs apart.
    std::filesystem::current_path(folder);
    StartServer();
    devsim::LoadOptions options;
    options.Port = gBoundPorts.Device;
    options.Devices = static_cast<int>(state.range(0));
    options.Calls = static_cast<int>(state.range(1));
    // Every n-th call misbehaves with a fault that ends its call at once (the silent and the
    // wrong check byte ones wait for the server's time-outs); only the others are measured.
    const int faultEvery = static_cast<int>(state.range(2));
    constexpr devsim::DeviceFault quickFaults[] = {devsim::DeviceFault::BreakOff, devsim::DeviceFault::Duplicate,
                                                   devsim::DeviceFault::Close};
    const auto faulty = [&](int index) { return devsim::FaultOfCall(index, faultEvery, quickFaults); };
    options.Adjust = [&](int index, devsim::DeviceOptions& device) {
        if (const auto fault = faulty(index)) {
            devsim::ApplyFault(*fault, 1, device);
        }
    };
    int wellBehaved = 0;
    std::set<std::string> faultySerials;
    // Asks the same function as Adjust, so the calls expected to end well are exactly those that
    // were given no fault. With every tenth of 300 calls faulty, 270 are waited for.
    for (int index = 0; index < options.Calls; ++index) {
        wellBehaved += faulty(index) ? 0 : 1;
        if (faulty(index).has_value()) {
            faultySerials.insert(devsim::LoadSerial(index));
        }
    }
    const auto faultySerial = [&](const std::string& serial) { return faultySerials.contains(serial); };
    std::vector<double> latencies;
    double seconds = 0;
    const long overflowsBefore = ListenOverflows();
    for (auto _ : state) {
        // Created before the clock is read, so connecting and registering the watcher is not
        // timed.
        EndWatcher watcher(gBoundPorts.Configurator);
        const auto start = Clock::now();
        const devsim::LoadResult result = devsim::RunLoad(options);
        const auto wellBehavedEnded = [&] {
            const auto ends = watcher.Ends();
            int count = 0;
            for (int index = 0; index < options.Calls; ++index) {
                // Ends are stored by serial, so the count relies on each call having a serial of
                // its own.
                const std::string serial = devsim::LoadSerial(index);
                count += !faultySerial(serial) && ends.contains(serial) ? 1 : 0;
            }
            return count >= wellBehaved;
        };
        // The limit of 120 s from the start keeps a missing CALL_END from blocking the run; such a
        // call then has no latency and lowers the rate.
        while (!wellBehavedEnded() && Clock::now() - start < 120s) {
            std::this_thread::sleep_for(5ms);
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const auto ends = watcher.Ends();
        for (const devsim::CallRecord& call : result.Calls) {
            if (const auto end = ends.find(call.Serial); end != ends.end() && !faultySerial(call.Serial)) {
                latencies.push_back(std::chrono::duration<double, std::milli>(end->second - call.Connected).count());
            }
        }
        state.counters["refused"] = result.Refused;
    }
    // latencies collects over all passes while seconds holds only the last one, so the rate is
    // right only for a single pass, which the registration sets with Iterations(1).
    const double callsPerSecond = static_cast<double>(latencies.size()) / seconds;
    const double p99 = Percentile(latencies, 0.99);
    state.counters["calls_per_s"] = callsPerSecond;
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_ms"] = p99;
    // Our time per call over the floor's, and our p99 over the floor's latency.
    state.counters["rate_ratio"] = callsPerSecond > 0 ? FloorCallsPerSecond / callsPerSecond : 0;
    // A p99 of 1,500 ms gives 1.5; the nearer to 1, the closer to the floor.
    state.counters["p99_ratio"] = p99 / FloorLatencyMs;
    // Only the growth is reported; if the counter cannot be read, both readings are -1 and the
    // result is 0.
    state.counters["listen_overflows"] = static_cast<double>(ListenOverflows() - overflowsBefore);
    // The server stops first, then the old working directory is restored, and only then is the
    // folder deleted, so nothing is still working in it.
    ShutdownServer();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

// Devices, calls, every n-th call misbehaving (0: none).
BENCHMARK(BM_DeviceCalls)->Args({100, 300, 0})->Args({100, 300, 10})->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
