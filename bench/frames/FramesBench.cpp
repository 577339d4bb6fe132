// Coding and decoding throughput of both sides of the device frame protocol on 240-byte
// payloads (the configuration program's data blocks), plain and control-heavy. The rate
// (bytes_per_second) counts payload bytes.

#include "link/proto/CfgFrameLayer.h"
#include "server/Layer2.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::size_t PayloadSize = 240;

// The values travel as plain integers through the benchmark arguments and come back from
// state.range(0).
enum Mix { Plain = 0, ControlHeavy = 1 };

// Fixed-seed payloads without runs of equal bytes, so every byte is coded singly.
std::vector<std::uint8_t> Payload(int mix) {
    std::mt19937 rng(240);
    std::vector<std::uint8_t> p(PayloadSize);
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Plain bytes lie in 0x20 to 0xFF. In the control-heavy mix about one byte in four comes
        // from that range and the others from 0x00 to 0x1F.
        std::uint8_t v = mix == Plain
                             ? static_cast<std::uint8_t>(0x20 + rng() % 0xE0)
                             : static_cast<std::uint8_t>(rng() % 4 == 0 ? 0x20 + rng() % 0xE0 : rng() % 0x20);
        // Flipping the lowest bit makes the byte differ from its predecessor without leaving its
        // range, since both ranges start even and end odd: 0x20 becomes 0x21 and 0x1F becomes
        // 0x1E.
        if (i > 0 && v == p[i - 1]) {
            v = static_cast<std::uint8_t>(v ^ 0x01);
        }
        p[i] = v;
    }
    return p;
}

const char* MixName(int mix) {
    return mix == Plain ? "plain" : "control-heavy";
}

// Call this after the timed loop, when the iteration count is complete. Coded bytes are not
// counted, so 1,000 passes report 240,000 bytes however long the frames are.
void Rate(benchmark::State& state) {
    const double bytes = static_cast<double>(state.iterations()) * PayloadSize;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// Ignores every event except data frames. Despite its name, frames adds up payload bytes, so one
// decoded frame raises it by 240.
struct NullOwner : CfgFrameLayer::Owner {
    std::size_t frames = 0;
    void HandleBootFrame(std::uint8_t, std::span<const std::uint8_t>) override {}
    void HandleControlFrame(std::span<const std::uint8_t>) override {}
    void HandleDataFrame(std::uint8_t, std::span<const std::uint8_t> payload) override {
        frames += payload.size();
    }
    void HandleAckNak(std::uint8_t) override {}
    void RestartControlTimer() override {}
    void WriteControlByte(std::uint8_t) override {}
};

// The buffer is first sized for the longest possible coding, then cut to the length BuildFrame
// returns.
std::vector<std::uint8_t> ProgramCoded(const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out(CfgFrameLayer::MaxCodedLength(payload.size()));
    out.resize(CfgFrameLayer::BuildFrame('2', 'D', payload, out));
    return out;
}

// Codes with a link of its own, so the shift setting does not reach the link that later decodes.
// length starts at 0, so an encoder that sets no length yields an empty vector.
std::vector<std::uint8_t> ServerCoded(const std::vector<std::uint8_t>& payload, bool shift) {
    auto link = std::make_unique<LinkState>();
    link->ShiftFlag = shift ? 1 : 0;
    std::vector<std::uint8_t> out(
        static_cast<std::size_t>(EncodedFrameMax(static_cast<int>(payload.size()))));
    int length = 0;
    EncodeFrame(link.get(), '2', 'D', payload.data(), static_cast<int>(payload.size()), out.data(),
                static_cast<int>(out.size()), &length);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

void ProgramEncode(benchmark::State& state) {
    const auto payload = Payload(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> out(CfgFrameLayer::SendBufferSize);
    state.SetLabel(MixName(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CfgFrameLayer::BuildFrame('2', 'D', payload, out));
        // Makes the compiler treat the bytes written to out as used, so the coding work cannot be
        // removed.
        benchmark::ClobberMemory();
    }
    Rate(state);
}

// One layer lives through all passes and gets the same frame again and again, byte by byte, so it
// must be ready for a new frame after each one.
void ProgramDecode(benchmark::State& state) {
    const auto coded = ProgramCoded(Payload(static_cast<int>(state.range(0))));
    NullOwner owner;
    CfgFrameLayer layer(owner, nullptr);
    state.SetLabel(MixName(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        for (auto b : coded) {
            layer.ReceiveByte(b);
        }
    }
    // Every pass must deliver the whole payload exactly once; a dropped, shortened or repeated
    // frame changes the total and marks the run as failed.
    if (owner.frames != PayloadSize * state.iterations()) {
        state.SkipWithError("frames lost");
    }
    Rate(state);
}

void ServerEncode(benchmark::State& state) {
    const auto payload = Payload(static_cast<int>(state.range(0)));
    auto link = std::make_unique<LinkState>();
    link->ShiftFlag = state.range(1) ? 1 : 0;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(EncodedFrameMax(static_cast<int>(PayloadSize))));
    state.SetLabel(std::string(MixName(static_cast<int>(state.range(0)))) +
                   (state.range(1) ? ", shift" : ""));
    for (auto _ : state) {
        int length = 0;
        benchmark::DoNotOptimize(EncodeFrame(link.get(), '2', 'D', payload.data(),
                                             static_cast<int>(payload.size()), out.data(),
                                             static_cast<int>(out.size()), &length));
        benchmark::ClobberMemory();
    }
    Rate(state);
}

// The shift argument affects only how the input was coded; ShiftFlag is not set on the receiving
// link.
void ServerDecode(benchmark::State& state) {
    const auto coded = ServerCoded(Payload(static_cast<int>(state.range(0))), state.range(1) != 0);
    auto link = std::make_unique<LinkState>();
    std::uint8_t out[LINK_DECODE_OUT_MAX];
    state.SetLabel(std::string(MixName(static_cast<int>(state.range(0)))) +
                   (state.range(1) ? ", shift" : ""));
    for (auto _ : state) {
        // Zeroed before each pass, so every pass starts with the same transmit length however many
        // have run.
        link->TxLength = 0;
        ReceiveBytes(link.get(), coded.data(), static_cast<int>(coded.size()));
        int length = 0;
        // Each pass feeds exactly one coded frame, so this one call must return it. On any other
        // result the loop is left, as the timing would mean nothing.
        if (DecodeFrame(link.get(), out, sizeof out, &length) != DECODE_FRAME) {
            state.SkipWithError("frame not decoded");
            break;
        }
        benchmark::DoNotOptimize(length);
    }
    Rate(state);
}

} // namespace

BENCHMARK(ProgramEncode)->Arg(Plain)->Arg(ControlHeavy);
BENCHMARK(ProgramDecode)->Arg(Plain)->Arg(ControlHeavy);
// The second argument is the shift flag; it is switched on for control-heavy payloads only.
BENCHMARK(ServerEncode)->Args({Plain, 0})->Args({ControlHeavy, 0})->Args({ControlHeavy, 1});
BENCHMARK(ServerDecode)->Args({Plain, 0})->Args({ControlHeavy, 0})->Args({ControlHeavy, 1});
