// A 64 KB configuration module to the device and back, over loopback TCP between the server
// and the device simulator, against the round trip of one acknowledged block frame: the rate a
// transfer of one frame in flight could reach at best. Rates are in KB/s of module data.

#include "bench/support/FrameAcknowledger.h"
#include "server/DeviceConnectionList.h"
#include "server/DeviceTypeList.h"
#include "server/Layer2.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "server/ServerSockets.h"
#include "tools/devsim/SimulatedDevice.h"
#include "tools/devsim/TransferStore.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr std::size_t ModuleSize = 65536;
constexpr std::size_t BlockData = 244; // new level, 250-byte payloads

// A repeating byte pattern with a fixed start. Its first four bytes, 00 00 E6 00, are the same
// digits that stand in the name of the Kmd file the server's folder gets.
std::vector<std::uint8_t> Module() {
    std::vector<std::uint8_t> data(ModuleSize);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i * 13 + 1);
    }
    data[0] = 0x00;
    data[1] = 0x00;
    data[2] = 0xE6;
    data[3] = 0x00;
    return data;
}

// The server on free loopback ports in a working directory of its own, for the whole run.
class Server {
public:
    // The order matters: the working directory is changed first because the files below are named
    // relative to it, and files and options are complete before the server thread starts.
    Server() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvel-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(folder_);
        std::ofstream("K0000e600.Kmd") << "Kmd=3\n";
        std::filesystem::create_directory("12345678");
        const auto data = Module();
        std::ofstream("12345678/Konfig.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // The reset comes first, as it would undo the settings that follow. Port 0 lets the system
        // choose, so a run does not collide with a port in use.
        ResetServerOptions(gServerOptions);
        gServerOptions.ConfiguratorPort = 0;
        gServerOptions.TerminalPort = 0;
        gServerOptions.DevicePort = 0;
        gServerOptions.DeviceListener = true; // the device TCP line dials the simulator
        gServerOptions.ShutdownPause = 10ms;
        gServerOptions.HangUpPause = 10ms;
        StartServerMainThread();
        // The server binds its ports on its own thread. RunCall dials the configurator port, so
        // the constructor holds back until the number is there.
        while (gBoundPorts.Configurator == 0) {
            std::this_thread::sleep_for(5ms);
        }
    }
    // The server is shut down before its files go, and the process leaves the folder before
    // deleting it, so the working directory does not vanish beneath it.
    ~Server() {
        ShutdownServer();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path folder_;
};

// Started at the first call and shared by all benchmarks after it; its destructor runs at program
// exit.
Server& TheServer() {
    static Server server;
    return server;
}

int ConnectTo(std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    ::connect(socket, reinterpret_cast<sockaddr*>(&target), sizeof target);
    return socket;
}

// One dialled call with the jobs; true when the client saw `done` before the call ended.
bool RunCall(const std::string& jobs, const std::shared_ptr<devsim::TransferStore>& store, const std::string& done) {
    // The simulator's listener must be open before the command is sent, because the server dials
    // this port as soon as it acts on the command.
    std::uint16_t port = 0;
    int error = 0;
    const char* step = "";
    const int listener = OpenListener(0x7F000001, 0, 1, port, error, step);
    devsim::DeviceOptions options;
    options.Level = 3;
    options.Transfers = store;
    devsim::SimulatedDevice device(options);
    std::thread peer([&] {
        // The wait is bounded: if the server never dials, the thread ends after 5 seconds and the
        // join below returns.
        if (WaitReadable(listener, 5000)) {
            device.Run(::accept(listener, nullptr, nullptr));
        }
    });
    const int client = ConnectTo(gBoundPorts.Configurator);
    // The dial command carries the device's address and port, directly followed by the job
    // letters, such as &K, and a line end.
    const std::string command = "ATDT127.0.0.1:" + std::to_string(port) + jobs + "\r\n";
    ::send(client, command.data(), command.size(), MSG_NOSIGNAL);
    std::string received;
    char buffer[4096];
    // The search runs over all text received so far, because a read may end in the middle of the
    // word.
    while (received.find("DISCONNECT") == std::string::npos) {
        pollfd ready{client, POLLIN, 0};
        // After 20 seconds without a byte, or on a failed poll, the call is given up. What has
        // arrived by then still decides the result.
        if (::poll(&ready, 1, 20000) <= 0) {
            break;
        }
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
    // Stop comes before the join, so a device still in its run is told to end instead of being
    // waited for.
    device.Stop();
    peer.join();
    ::close(client);
    ::close(listener);
    // The server drops its connection on its own thread. Waiting for that keeps one call from
    // running into the next, and the wait counts as part of the measured call.
    while (gDeviceConnectionList.CountConnections() > 0) {
        std::this_thread::sleep_for(1ms);
    }
    return received.find(done) != std::string::npos;
}

// Seconds of one acknowledged 250-byte block frame over a loopback socket pair.
double BlockRoundTrip() {
    int ends[2];
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
    // The thread takes over this end of the pair, and AcknowledgeFrames closes it; only the other
    // end is closed here.
    std::thread device([socket = ends[1]] {
        AcknowledgeFrames(socket);
    });
    auto server = std::make_unique<LinkState>();
    std::vector<std::uint8_t> payload(BlockData + 4, 0x41);
    std::uint8_t frame[EncodedFrameMax(BlockData + 4)];
    constexpr int Rounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Rounds; ++i) {
        int length = 0;
        {
            // The link's send lock is held while the frame is coded and released before the send.
            // Coding happens in each round, so it is part of the round trip.
            std::lock_guard send(server->SendLock);
            EncodeFrame(server.get(), '2', 'B', payload.data(), static_cast<int>(payload.size()), frame, sizeof frame,
                        &length);
        }
        ::send(ends[0], frame, static_cast<std::size_t>(length), MSG_NOSIGNAL);
        // Blocks until the far end has answered, which keeps a single frame in flight.
        std::uint8_t ack = 0;
        ::recv(ends[0], &ack, 1, 0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / Rounds;
    ::close(ends[0]);
    // Closing the near end first is what ends the far end's receive loop; the join would hang
    // without it.
    device.join();
    return seconds;
}

void Report(benchmark::State& state, double seconds) {
    // Measured once, at the first report, and used for both directions.
    static const double roundTrip = BlockRoundTrip();
    state.counters["KB/s"] = benchmark::Counter(ModuleSize / 1024.0 / seconds);
    // One block's data per round trip: at 20 microseconds, 244 / 1,024 / 0.00002 is about 11,900
    // KB/s. The measured rate beside it spans the whole call, dialling and hanging up included.
    state.counters["floor_KB/s"] = benchmark::Counter(BlockData / 1024.0 / roundTrip);
    state.counters["round_trip_us"] = benchmark::Counter(roundTrip * 1e6);
}

// Times one call per iteration.
void MeasureCalls(benchmark::State& state, const std::string& jobs, const std::vector<std::uint8_t>& deviceModule,
                  const std::string& done) {
    // Called ahead of the loop so that starting the server is not charged to the first iteration.
    TheServer();
    for (auto _ : state) {
        // A new store for each call, so a module left by the one before cannot be taken for a
        // result of this one.
        auto store = std::make_shared<devsim::TransferStore>();
        if (!deviceModule.empty()) {
            store->Modules['2'] = deviceModule;
        }
        const auto start = std::chrono::steady_clock::now();
        const bool arrived = RunCall(jobs, store, done);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        // A call without the expected text has no meaningful rate, so the benchmark is marked as
        // failed and ends.
        if (!arrived) {
            state.SkipWithError("the module did not arrive");
            return;
        }
        Report(state, seconds);
    }
}

void ConfigToDevice(benchmark::State& state) {
    // The empty vector leaves the device without a module at the start of each call.
    MeasureCalls(state, "&K", {}, "BLOCK_ACK");
}

void ConfigFromDevice(benchmark::State& state) {
    // The device begins with the module in its store, under the key '2', and the call has to fetch
    // it.
    MeasureCalls(state, "&k", Module(), "TRANSFER_FINISHED");
}

} // namespace

// Manual time is needed because MeasureCalls sets the seconds of each call itself; work between
// the calls stays out.
BENCHMARK(ConfigToDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ConfigFromDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
