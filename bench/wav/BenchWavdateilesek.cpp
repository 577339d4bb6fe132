#include "common/wav/Wavdateilesek.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kSeconds = 60;

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// 60 s of 44,100 Hz stereo 16-bit PCM: a sweep over the audio band with some noise, written once.
const fs::path& Source() {
    static const fs::path path = [] {
        const fs::path p = fs::temp_directory_path() / ("bench_wav_" + std::to_string(::getpid()) + ".wav");
        const std::uint32_t frames = kRate * kSeconds;
        const std::uint32_t dataSize = frames * 4;
        std::vector<std::uint8_t> bytes;
        bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
        PutLe(bytes, 36 + dataSize, 4);
        bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        PutLe(bytes, 16, 4);
        PutLe(bytes, 1, 2);
        PutLe(bytes, 2, 2);
        PutLe(bytes, kRate, 4);
        PutLe(bytes, kRate * 4, 4);
        PutLe(bytes, 4, 2);
        PutLe(bytes, 16, 2);
        bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
        PutLe(bytes, dataSize, 4);
        std::mt19937 noise(12);
        std::uniform_int_distribution<int> hiss(-500, 500);
        double phase = 0.0;
        for (std::uint32_t i = 0; i < frames; ++i) {
            const double hz = 50.0 + 15000.0 * (i % (kRate * 5)) / (kRate * 5.0);
            phase += 2.0 * std::numbers::pi * hz / kRate;
            const auto left = static_cast<std::int16_t>(9000.0 * std::sin(phase) + hiss(noise));
            const auto right = static_cast<std::int16_t>(7000.0 * std::sin(phase * 0.5) + hiss(noise));
            PutLe(bytes, static_cast<std::uint16_t>(left), 2);
            PutLe(bytes, static_cast<std::uint16_t>(right), 2);
        }
        std::FILE* file = std::fopen(p.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        std::atexit([] { std::remove(Source().c_str()); });
        return p;
    }();
    return path;
}

const fs::path& Output() {
    static const fs::path path =
        fs::temp_directory_path() / ("bench_wav_" + std::to_string(::getpid()) + ".out.wav");
    return path;
}

struct RunTimes {
    double wall = -1.0; // negative when the program fails
    double cpu = 0.0;   // user and system time of the program
};

RunTimes Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return {};
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return {took.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void BM_ConvertInProcess(benchmark::State& state) {
    const fs::path& source = Source();
    std::vector<std::uint8_t> buffer(65536);
    for (auto _ : state) {
        WavDateiLeseK reader(source, WavDateiLeseK::kModeConvert, 0, 4, 0, 8000, 0);
        reader.Done().acquire();
        std::int64_t total = 0;
        std::int32_t n = 0;
        while ((n = reader.Read(buffer.data(), static_cast<std::int32_t>(buffer.size()))) > 0) {
            total += n;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kRate) * kSeconds * 4);
}
BENCHMARK(BM_ConvertInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both programs convert the same file to 8,000 Hz mono A-law WAVE, ours at quality 4 and sox without
// dither (-D) with its best resampler (rate -v), one after the other; the counters hold the fastest
// processor times (user and system, steadier than the wall time on a busy machine), ours over sox's,
// and the same of the fastest wall times.
void BM_WholeProcessAgainstSox(benchmark::State& state) {
    const std::string in = Source().string();
    const std::string out = Output().string();
    // The fastest of the runs of each: the others were slowed by whatever else ran on the machine.
    RunTimes ours{1e9, 1e9};
    RunTimes sox{1e9, 1e9};
    const auto keepFastest = [](RunTimes& best, const RunTimes& run) {
        best.wall = std::min(best.wall, run.wall);
        best.cpu = std::min(best.cpu, run.cpu);
    };
    for (auto _ : state) {
        const RunTimes a = Run({WAV_CONVERT_PATH, in, out});
        const RunTimes b = Run({"sox", "-D", in, "-r", "8000", "-c", "1", "-e", "a-law", out, "rate", "-v"});
        if (a.wall < 0.0 || b.wall < 0.0) {
            state.SkipWithError("a conversion failed");
            break;
        }
        keepFastest(ours, a);
        keepFastest(sox, b);
    }
    std::remove(out.c_str());
    state.counters["ours_cpu_s"] = ours.cpu;
    state.counters["sox_cpu_s"] = sox.cpu;
    state.counters["ratio"] = ours.cpu / sox.cpu;
    state.counters["wall_ratio"] = ours.wall / sox.wall;
}
BENCHMARK(BM_WholeProcessAgainstSox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

} // namespace
