// Jobs 1 and 0 of a full configuration image and a 1 MiB firmware load through the session,
// over loopback TCP against the device simulator's direct mode, with the session's prescribed
// waits skipped. Beside each rate stands its floor: the frames of the job times the measured
// round trip of one acknowledged frame; a session with one frame in flight cannot be faster.
// Also a session's start on its own, beside the language texts it reads.

#include "bench/support/DeviceJob.h"
#include "bench/support/FrameAcknowledger.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniCache.h"
#include "link/proto/CfgFrameLayer.h"
#include "server/Layer2.h"
#include "server/ServerSockets.h"
#include "tools/devsim/DirectStore.h"
#include "tools/devsim/SimulatedDevice.h"
#include "tools/devsim/TransferStore.h"

#include <QCoreApplication>
#include <QHash>

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Serves as the size of the file written, the size the device must hold at the end, and the byte
// count behind the rate, so the three cannot drift apart.
constexpr std::size_t FirmwareSize = 1 << 20;
constexpr std::uint8_t Capability = 0x60; // numbered frames, 750-byte chunks

// Every call makes new stores, so nothing a former job left in the device can make a later one
// look complete. The stores are held by shared pointer: a copy of the options still points to the
// same ones, which lets a caller fill them before the device is built.
devsim::DeviceOptions Device() {
    devsim::DeviceOptions options;
    options.Direct = true;
    options.Capability = Capability;
    options.Identity.TypeId = 0x0000B001;
    options.Identity.Structure = 6;
    options.Data = std::make_shared<devsim::DirectStore>();
    options.Transfers = std::make_shared<devsim::TransferStore>();
    return options;
}

// One job against a simulated device waiting on a loopback port.
JobResult RunJob(const Folder& folder, devsim::DeviceOptions options, int job, const QString& file,
                 const std::function<bool(const devsim::SimulatedDevice&)>& done) {
    // The device outlives the job because `done` looks into it afterwards. RunDeviceJob has by
    // then stopped the device and joined its thread, so the check sees the final state.
    devsim::SimulatedDevice device(options);
    Cfg_Daten_Fkt::Arguments arguments;
    arguments.Way = Cfg_Daten_Fkt::WayTcp;
    arguments.JobKind = job;
    arguments.FileName = file;
    JobResult result = RunDeviceJob(device, folder.Text(), arguments);
    result.Done = done(device);
    return result;
}

// Seconds of one acknowledged 247-byte data frame over loopback TCP.
double FrameRoundTrip() {
    // Port 0 asks the system for a free port; OpenListener hands the chosen number back in `port`,
    // which the client then dials.
    std::uint16_t port = 0;
    int error = 0;
    const char* step = "";
    const int listener = OpenListener(0x7F000001, 0, 1, port, error, step);
    // Accepts the one connection made below. AcknowledgeFrames closes the accepted socket itself,
    // so only the client and the listener are closed here.
    std::thread device([listener] {
        const int socket = ::accept(listener, nullptr, nullptr);
        SetNoDelay(socket);
        AcknowledgeFrames(socket);
    });
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    ::connect(client, reinterpret_cast<sockaddr*>(&target), sizeof target);
    // Set on both ends, since small writes could otherwise be held back by the TCP stack and the
    // wait would be counted as round trip.
    SetNoDelay(client);
    const std::vector<std::uint8_t> payload(247, 0x41);
    std::array<std::uint8_t, CfgFrameLayer::SendBufferSize> frame{};
    // Coded once, ahead of the clock: the same bytes go out in each round, so the time holds no
    // coding on this side.
    const std::size_t coded = CfgFrameLayer::BuildFrame('2', 'D', payload, frame);
    constexpr int Rounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Rounds; ++i) {
        ::send(client, frame.data(), coded, MSG_NOSIGNAL);
        // The blocking read of the acknowledgement keeps the next frame back, so there is one
        // frame in flight at a time.
        std::uint8_t ack = 0;
        ::recv(client, &ack, 1, 0);
    }
    // The mean over all rounds; 40 ms for 2,000 rounds would give 20 microseconds a frame.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / Rounds;
    ::close(client);
    // The client must be closed first: that ends the receive loop in AcknowledgeFrames. Joining
    // before the close would wait forever.
    device.join();
    ::close(listener);
    return seconds;
}

// The counters are overwritten on each call, so the printed ones belong to the last iteration,
// while the benchmark's own time covers all of them.
void Report(benchmark::State& state, const JobResult& result, std::size_t bytes) {
    // Measured at the first report and kept for the run, so all jobs are compared with the same
    // round trip. It falls outside the job times, which RunDeviceJob takes itself.
    static const double roundTrip = FrameRoundTrip();
    // A time in seconds, so the rate made from it is an upper limit. With 1,000 frames at 20
    // microseconds it is 0.02 s, and 1 MiB gives 1,024 / 0.02 = 51,200 KB/s.
    const double floor = static_cast<double>(result.Frames) * roundTrip;
    state.counters["KB/s"] = benchmark::Counter(bytes / 1024.0 / result.Seconds);
    state.counters["floor_KB/s"] = benchmark::Counter(bytes / 1024.0 / floor);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(result.Frames));
    state.counters["round_trip_us"] = benchmark::Counter(roundTrip * 1e6);
}

// Runs one job per iteration: `prepare` sets up the folder and the device, `done` judges the
// outcome. Only the seconds RunDeviceJob measured are reported, so preparing and checking cost
// nothing in the result.
void Measure(benchmark::State& state, int job, std::size_t bytes,
             const std::function<devsim::DeviceOptions(const Folder&, QString&)>& prepare,
             const std::function<bool(const devsim::SimulatedDevice&)>& done) {
    const Folder folder;
    for (auto _ : state) {
        QString file;
        // Must come before RunJob, as it may also set `file`, the name handed to the job. The
        // configuration jobs leave it empty.
        const devsim::DeviceOptions options = prepare(folder, file);
        const JobResult result = RunJob(folder, options, job, file, done);
        state.SetIterationTime(result.Seconds);
        // A job that failed early would show a splendid rate, so the benchmark is marked as failed
        // and left before anything is reported.
        if (!result.Done) {
            state.SkipWithError("the job did not complete");
            return;
        }
        Report(state, result, bytes);
    }
}

void ConfigToDevice(benchmark::State& state) {
    Measure(
        state, 1, ImageSize,
        [](const Folder& folder, QString&) {
            // The device starts with an empty store here, so area 1 can only come from the job.
            WriteFile(folder.Path() / "Konfig.bin", Image());
            return Device();
        },
        [](const devsim::SimulatedDevice& device) {
            // The check gets the device as const, and the cast is there to reach its options; the
            // store is only read.
            const auto& store = *const_cast<devsim::SimulatedDevice&>(device).Options().Data;
            // The count is asked first because `at` throws when the area was never written.
            return store.Areas.count(1) != 0 && store.Areas.at(1) == Image();
        });
}

void ConfigFromDevice(benchmark::State& state) {
    Measure(
        state, 0, ImageSize,
        [](const Folder& folder, QString&) {
            // The folder lasts through all iterations, so a file of a former one is removed first.
            // Removing a file that does not exist is no error.
            std::filesystem::remove(folder.Path() / "Konfig.bin");
            devsim::DeviceOptions options = Device();
            // Reaches the device through the shared pointer, although the options are copied on
            // their way there.
            options.Data->Areas[1] = Image();
            return options;
        },
        [](const devsim::SimulatedDevice&) { return true; });
}

void FirmwareLoad(benchmark::State& state) {
    Measure(
        state, 2, FirmwareSize,
        [](const Folder& folder, QString& file) {
            // A uniform fill, with the bytes at offsets 34 and 36 set apart from it below.
            std::vector<std::uint8_t> firmware(FirmwareSize, 0x5A);
            firmware[34] = 0xB0;
            firmware[36] = 1;
            WriteFile(folder.Path() / "fw.bin", firmware);
            file = QString::fromStdString((folder.Path() / "fw.bin").string());
            return Device();
        },
        [](const devsim::SimulatedDevice& device) {
            auto& store = *const_cast<devsim::SimulatedDevice&>(device).Options().Transfers;
            // The store's own lock guards both fields, so they are read as one state. A load that
            // stopped short fails on the end mark or on the size.
            std::lock_guard guard(store.Lock);
            return store.FirmwareEnded && store.Firmware.size() == FirmwareSize;
        });
}

// A session that starts and ends at once: its device refuses the connection. What a session costs
// before its first byte, the reading of its language texts included.
void SessionStart(benchmark::State& state) {
    const Folder folder;
    // The listener is opened only to learn a free port and closed at once, so nothing listens
    // there when the session dials it.
    std::uint16_t port = 0;
    int error = 0;
    const char* step = "";
    ::close(OpenListener(0x7F000001, 0, 1, port, error, step));
    LinkToolHost host(folder.Text());
    host.Echo = false;
    Cfg_Daten_Fkt::Arguments arguments;
    arguments.Way = Cfg_Daten_Fkt::WayTcp;
    arguments.JobKind = 6;
    arguments.Address = "127.0.0.1:" + QString::number(port);
    for (auto _ : state) {
        // A new owner per iteration makes its setup and teardown part of the time; the host is
        // built once and reused.
        LinkToolOwner owner(host, true);
        owner.Run(arguments);
    }
}

// As many texts as a session reads at its start (83), from the shipped language file.
void SessionTexts(benchmark::State& state) {
    const Folder folder;
    const LanguageTexts texts(folder.Path() / "KorvelNG.txt");
    const auto keys = IniCache::Get(folder.Path() / "KorvelNG.txt")->ReadSectionValues("CfgDatenFkt");
    for (auto _ : state) {
        QHash<QString, QString> read;
        // The index wraps around when the section has fewer keys: with 50, rounds 50 to 82 read
        // the first 33 again. The section must hold at least one key, or the remainder would
        // divide by zero.
        for (std::size_t i = 0; i < 83; ++i) {
            const std::string& key = keys[i % keys.size()].first;
            read[QString::fromStdString(key)] = QString::fromStdString(texts.Text("CfgDatenFkt", key));
        }
        benchmark::DoNotOptimize(read);
    }
}

} // namespace

BENCHMARK(SessionStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(SessionTexts)->Unit(benchmark::kMicrosecond);
// Manual time is required for the jobs, since Measure reports through SetIterationTime. The fixed
// count keeps the library from repeating long transfers until its minimum time is reached.
BENCHMARK(ConfigToDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ConfigFromDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FirmwareLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    // Made before any benchmark runs and alive until all have ended, which is why there is a main
    // of its own here. Initialize then takes the library's own flags out of the arguments.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
