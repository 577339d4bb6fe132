// Job 1 of a full configuration image through the in-process communication server, which dials
// the device simulator's direct mode on a loopback port and relays over its call-back connection,
// beside the same job over direct TCP. The goal for the relay: a few milliseconds per frame at most.

#include "link/UrdoPort.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "server/ServerSockets.h"
#include "tools/devsim/DirectStore.h"
#include "tools/devsim/SimulatedDevice.h"
#include "tools/korvel-link/LinkToolHost.h"
#include "tools/korvel-link/LinkToolOwner.h"

#include <QCoreApplication>
#include <QTcpServer>

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr std::size_t ImageSize = 34612;

std::vector<std::uint8_t> Image() {
    std::vector<std::uint8_t> image(ImageSize);
    unsigned sum = 0;
    for (std::size_t i = 2; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
        sum += image[i];
    }
    image[0] = static_cast<std::uint8_t>(sum);
    image[1] = static_cast<std::uint8_t>(sum >> 8);
    return image;
}

std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// The server on free loopback ports in a working directory of its own, and a program folder
// with the shipped language file and the image to send, for the whole run.
class Rig {
public:
    Rig() : serverFolder_(MakeFolder()), programFolder_(MakeFolder()) {
        std::filesystem::copy_file(std::filesystem::path(KORVEL_BENCH_RESOURCES) / "KorvelNG.txt",
                                   programFolder_ / "KorvelNG.txt");
        const auto image = Image();
        std::ofstream(programFolder_ / "Konfig.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        std::filesystem::current_path(serverFolder_);
        ResetServerOptions(gServerOptions);
        gServerOptions.ConfiguratorPort = 0;
        gServerOptions.TerminalPort = 0;
        gServerOptions.DevicePort = 0;
        gServerOptions.DeviceListener = true;
        gServerOptions.ShutdownPause = 10ms;
        gServerOptions.HangUpPause = 10ms;
        StartServerMainThread();
        while (gBoundPorts.Configurator == 0 || gBoundPorts.Terminal == 0) {
            std::this_thread::sleep_for(5ms);
        }
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        TFormUrdoPort::DefaultPorts = {gBoundPorts.Terminal, gBoundPorts.Configurator, probe.serverPort()};
    }
    ~Rig() {
        ShutdownServer();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(serverFolder_);
        std::filesystem::remove_all(programFolder_);
    }
    QString ProgramFolder() const { return QString::fromStdString((programFolder_ / "").string()); }

private:
    std::filesystem::path serverFolder_;
    std::filesystem::path programFolder_;
};

struct JobResult {
    double Seconds = 0;
    std::size_t Frames = 0;
    bool Done = false;
};

// Job 1 on `way` against a simulated device waiting on a loopback port.
JobResult SendImage(const Rig& rig, int way) {
    std::uint16_t port = 0;
    int error = 0;
    const char* step = "";
    const int listener = OpenListener(0x7F000001, 0, 1, port, error, step);
    devsim::DeviceOptions options;
    options.Direct = true;
    options.Capability = 0x60;
    options.Identity.TypeId = 0x0000B001;
    options.Identity.Structure = 6;
    options.Data = std::make_shared<devsim::DirectStore>();
    devsim::SimulatedDevice device(options);
    std::thread peer([&] {
        if (WaitReadable(listener, 5000)) {
            device.Run(::accept(listener, nullptr, nullptr));
        }
    });
    LinkToolHost host(rig.ProgramFolder());
    host.Echo = false;
    host.Answer = true;
    host.Facts.ConfigType = 1;
    host.Facts.StoredSerialNumber = "----";
    Cfg_Daten_Fkt::Arguments arguments;
    arguments.Way = way;
    arguments.Address = "127.0.0.1:" + QString::number(port);
    arguments.JobKind = 1;
    JobResult result;
    const auto start = std::chrono::steady_clock::now();
    {
        LinkToolOwner owner(host, true);
        host.OnClock = [&owner] { owner.Session()->SendFrame(Geraetebefehle::Clock({26, 12, 17, 11, 0, 0})); };
        owner.Run(arguments);
    }
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    device.Stop();
    peer.join();
    ::close(listener);
    {
        std::lock_guard guard(options.Data->Lock);
        result.Done = options.Data->Areas.count(1) != 0 && options.Data->Areas.at(1) == Image();
    }
    result.Frames = device.Received().size() + static_cast<std::size_t>(device.SentFrames());
    return result;
}

void Measure(benchmark::State& state, int way) {
    static const Rig rig;
    for (auto _ : state) {
        const JobResult result = SendImage(rig, way);
        state.SetIterationTime(result.Seconds);
        if (!result.Done) {
            state.SkipWithError("the image did not arrive");
            return;
        }
        state.counters["KB/s"] = benchmark::Counter(ImageSize / 1024.0 / result.Seconds);
        state.counters["frames"] = benchmark::Counter(static_cast<double>(result.Frames));
        state.counters["ms_per_frame"] = benchmark::Counter(result.Seconds * 1000.0 / static_cast<double>(result.Frames));
    }
}

void ConfigThroughServer(benchmark::State& state) {
    Measure(state, Cfg_Daten_Fkt::WayIsdnServer);
}

void ConfigDirectTcp(benchmark::State& state) {
    Measure(state, Cfg_Daten_Fkt::WayTcp);
}

} // namespace

BENCHMARK(ConfigThroughServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ConfigDirectTcp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
