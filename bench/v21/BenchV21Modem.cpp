#include "server/V21LineCode.h"
#include "server/V21Receiver.h"
#include "server/V21Transmitter.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// Microseconds per 320-sample block ("time_per_block") beside the 40 ms of line it stands for
// ("x_realtime": how many blocks fit in those 40 ms).
namespace {

constexpr double BlockSeconds = 0.040;

// The peer's characters at 300 bit/s: start, 8 data bits, even parity, two stop bits.
std::vector<std::uint8_t> PeerSignal(int blocks) {
    std::vector<std::uint8_t> samples;
    int phase = 0;
    auto tone = [&](int step, int count) {
        for (int i = 0; i < count; ++i) {
            samples.push_back(V21SineCode[static_cast<std::size_t>(phase)]);
            phase = WrapV21Phase(phase + step);
        }
    };
    tone(165, 2000); // 250 ms of the peer's mark
    for (int character = 0; static_cast<int>(samples.size()) < blocks * V21BlockSamples; ++character) {
        const auto byte = static_cast<std::uint8_t>('A' + character % 26);
        int bits[12] = {0};
        for (int i = 0; i < 8; ++i) {
            bits[1 + i] = (byte >> i) & 1;
        }
        bits[9] = std::popcount(byte) & 1;
        bits[10] = bits[11] = 1;
        for (int bit = 0; bit < 12; ++bit) {
            tone(bits[bit] != 0 ? 165 : 185, V21TxBitSamples[static_cast<std::size_t>(bit)]);
        }
    }
    samples.resize(static_cast<std::size_t>(blocks) * V21BlockSamples);
    return samples;
}

// The time one block takes, and how many times faster than the line that is: a block stands for
// 40 ms.
void Report(benchmark::State& state, std::int64_t blocks) {
    const auto blockCount = static_cast<double>(blocks);
    state.counters["time_per_block"] =
        benchmark::Counter(blockCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter(blockCount * BlockSeconds, benchmark::Counter::kIsRate);
}

void BM_V21ReceiveBlock(benchmark::State& state) {
    constexpr int Blocks = 250; // 10 s of line
    const std::vector<std::uint8_t> samples = PeerSignal(Blocks);
    V21Receiver receiver;
    int txState = V21TxWaiting;
    std::size_t block = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(receiver.ProcessBlock(samples.data() + block * V21BlockSamples, txState));
        block = (block + 1) % Blocks;
    }
    Report(state, state.iterations());
}
BENCHMARK(BM_V21ReceiveBlock);

void BM_V21TransmitBlock(benchmark::State& state) {
    V21Transmitter transmitter;
    std::size_t sent = 0;
    const V21Transmitter::RawSink sink = [&](const std::uint8_t*, int length, int) {
        sent += static_cast<std::size_t>(length);
    };
    transmitter.Start(sink);
    transmitter.SetState(V21TxData);
    const std::vector<std::uint8_t> text(V21Transmitter::BufferSize, 'U');
    for (auto _ : state) {
        // A quarter is four blocks: one confirmation sends 160 ms, a character in each block.
        transmitter.OfferBlock(text.data(), V21Transmitter::QuarterBlocks, 0);
        transmitter.QuarterConfirmed(sink);
    }
    benchmark::DoNotOptimize(sent);
    Report(state, state.iterations() * V21Transmitter::QuarterBlocks);
}
BENCHMARK(BM_V21TransmitBlock);

} // namespace
