// Job 1 of a full configuration image through the in-process communication server, which dials
// the device simulator's direct mode on a loopback port and relays over its call-back connection,
// beside the same job over direct TCP. The goal for the relay: a few milliseconds per frame at most.

#include "bench/support/DeviceJob.h"
#include "link/UrdoPort.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "server/ServerSockets.h"
#include "tools/devsim/DirectStore.h"
#include "tools/devsim/SimulatedDevice.h"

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

// The server on free loopback ports in a working directory of its own, and a program folder
// with the shipped language file and the image to send, for the whole run.
class Rig {
public:
    Rig() : serverFolder_(MakeFolder()) {
        WriteFile(program_.Path() / "Konfig.bin", Image());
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
    }
    QString ProgramFolder() const { return program_.Text(); }

private:
    std::filesystem::path serverFolder_;
    Folder program_;
};

// Job 1 on `way` against a simulated device waiting on a loopback port.
JobResult SendImage(const Rig& rig, int way) {
    devsim::DeviceOptions options;
    options.Direct = true;
    options.Capability = 0x60;
    options.Identity.TypeId = 0x0000B001;
    options.Identity.Structure = 6;
    options.Data = std::make_shared<devsim::DirectStore>();
    devsim::SimulatedDevice device(options);
    Cfg_Daten_Fkt::Arguments arguments;
    arguments.Way = way;
    arguments.JobKind = 1;
    JobResult result = RunDeviceJob(device, rig.ProgramFolder(), arguments);
    std::lock_guard guard(options.Data->Lock);
    result.Done = options.Data->Areas.count(1) != 0 && options.Data->Areas.at(1) == Image();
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
