// The relay cipher beside `openssl speed -evp aes-128-cbc`, both directions, at 16 B, 1 KB and
// 8 KB; the peer is run right before our loop, and "ratio" is our CPU time over the peer's for
// the same bytes. Above the cipher's maximum a size goes as a chain of messages.
#include "link/crypto/Vxraesfkt.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr std::array<std::uint8_t, 16> BenchKey = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                                   0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

std::vector<std::uint8_t> Message(std::size_t size) {
    std::vector<std::uint8_t> message(size);
    for (std::size_t i = 0; i < message.size(); ++i) {
        message[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    return message;
}

// Bytes per second of the openssl tool at one size ("+F:...:value" of its machine-readable
// output, from its CPU time); negative when it cannot be run.
double OpensslBytesPerSecond(long size, bool decrypt) {
    const std::string command = std::string("openssl speed -evp aes-128-cbc") + (decrypt ? " -decrypt" : "") +
                                " -bytes " + std::to_string(size) + " -seconds 1 -mr 2>/dev/null";
    std::FILE* tool = popen(command.c_str(), "r");
    if (tool == nullptr) {
        return -1.0;
    }
    double rate = -1.0;
    char line[256];
    while (std::fgets(line, sizeof line, tool) != nullptr) {
        const std::string text(line);
        if (text.rfind("+F:", 0) == 0) {
            rate = std::stod(text.substr(text.rfind(':') + 1));
        }
    }
    return pclose(tool) == 0 ? rate : -1.0;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One iteration enciphers or deciphers `size` bytes in messages of at most MaxLength bytes.
void BM_VXRAESFkt(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const bool decrypt = state.range(1) != 0;
    const double peer = OpensslBytesPerSecond(state.range(0), decrypt);
    if (peer <= 0.0 || !VXRAESFkt::SetKey(BenchKey)) {
        state.SkipWithError("openssl speed or the key failed");
        return;
    }
    VXRAESFkt cipher(nullptr);
    const auto message = Message(size);
    std::vector<std::uint8_t> output(VXRAESFkt::MaxLength);
    const double start = ThreadCpuSeconds();
    for (auto _ : state) {
        for (std::size_t offset = 0; offset < size; offset += VXRAESFkt::MaxLength) {
            const auto part = std::span(message).subspan(offset, std::min(VXRAESFkt::MaxLength, size - offset));
            std::size_t length = 0;
            const bool done = decrypt ? cipher.DecryptCbc(part, output) : cipher.EncryptCbc(part, output, length);
            if (!done) {
                state.SkipWithError("the cipher refused a message");
            }
        }
        benchmark::DoNotOptimize(output.data());
    }
    const double ours = ThreadCpuSeconds() - start;
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(size);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["openssl_MB/s"] = peer / 1e6;
    state.counters["ratio"] = ours / (bytes / peer);
}

} // namespace

BENCHMARK(BM_VXRAESFkt)
    ->ArgNames({"bytes", "decrypt"})
    ->ArgsProduct({{16, 1024, 8192}, {0, 1}});
