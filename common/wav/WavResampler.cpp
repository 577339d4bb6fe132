/*
 * Resamples the frames of a data chunk and appends them as A-law or µ-law bytes to the output.
 * Choose turns quality and rates into a Method, and ConvertChunk feeds the source through a buffer
 * of kept frames followed by a block of new ones. RunBlock moves the read position t_ across that
 * buffer in steps of ratio_, and Value and Emit compute and store one result per step. Position
 * and buffer start afresh with each chunk, while the write position and the low-pass table carry
 * over.
 */
#include "common/wav/WavResampler.h"

#include "common/wav/G711.h"
#include "common/wav/WavBytes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kBlockFrames = 1024;
constexpr std::uint32_t kFewestFrames = 4;

} // namespace

WavResampler::Method WavResampler::Choose(const Setup& setup) const {
    // The low-pass kernel spans 2·half frames, from i - half + 1 to i + half. Keeping one frame
    // fewer lets the next block complete the first kernel that did not fit.
    if (setup.quality >= 2 && setup.filter) {
        const auto half = static_cast<std::uint32_t>(setup.filter->half.size());
        const std::uint32_t length = 2 * half - 1;
        return {Kernel::LowPass, length, half, double(half), true, half + 1, length + 1, setup.gain};
    }
    if (setup.quality == 0) {
        return {Kernel::Nearest, 0, 0, 0.0, false, 0, kFewestFrames, setup.gain};
    }
    if (setup.targetRate < setup.sourceRate) {
        // The kernel weighs four frames; its gain is divided by that weight.
        return {Kernel::Smoothed, 3, 2, 1.0, true, 2, kFewestFrames, setup.gain / 4.0};
    }
    return {Kernel::Linear, 1, 1, 1.0, false, 0, kFewestFrames, setup.gain};
}

int WavResampler::ConvertChunk(const Setup& setup, std::uint32_t frames, FrameSource& source) {
    const Method method = Choose(setup);
    // Each primed method needs more frames than it keeps, so the subtraction of method.kept from
    // rest below cannot wrap.
    if (frames < method.minFrames) {
        return Silence(setup, frames);
    }
    // Building the taps is costly, so they are reused between chunks with the same filter and
    // source rate. The target rate is not compared: one resampler serves one target rate.
    if (method.kernel == Kernel::LowPass &&
        (!lowPass_ || &lowPass_->Filter() != setup.filter || lowPass_->SourceRate() != setup.sourceRate)) {
        lowPass_.emplace(*setup.filter, setup.sourceRate, setup.targetRate);
    }
    ratio_ = double(setup.sourceRate) / double(setup.targetRate);
    gain_ = method.gain;
    ulaw_ = setup.ulaw;
    buffer_.assign(method.kept + kBlockFrames, 0.0);
    // The extra zeros are the floats PolyphaseFilter::Value may read beyond its last tap.
    floats_.assign(method.kernel == Kernel::LowPass ? buffer_.size() + PolyphaseFilter::Lanes : 0, 0.0f);
    std::uint32_t rest = frames;
    if (method.primeKept) {
        if (!source.Fetch(buffer_.data(), method.kept)) {
            return kWavReadError;
        }
        rest -= method.kept;
    }
    t_ = method.start;
    while (rest > 0) {
        const std::uint32_t count = std::min(rest, kBlockFrames);
        if (!source.Fetch(buffer_.data() + method.kept, count)) {
            return kWavReadError;
        }
        if (const int rc = RunBlock(method, count); rc != 0) {
            return rc;
        }
        rest -= count;
    }
    if (method.tail == 0) {
        return 0;
    }
    // Zero frames after the last block push the final real frames through the kernel.
    std::fill_n(buffer_.begin() + method.kept, method.tail, 0.0);
    return RunBlock(method, method.tail);
}

// Emits every value whose kernel lies inside the buffer, then keeps the last frames for the next block.
int WavResampler::RunBlock(const Method& method, std::uint32_t count) {
    // For positions below end, i + reach is still inside the buffer. With 3 kept frames, a block
    // of 1,024 and a reach of 2, end is 1,025, so the highest index read is 1,026, the last one
    // filled.
    const double end = double(method.kept + count - method.reach);
    if (method.kernel == Kernel::LowPass) {
        std::copy_n(buffer_.begin(), method.kept + count, floats_.begin());
    }
    while (t_ < end) {
        const auto i = static_cast<std::uint32_t>(t_);
        if (!Emit(Value(method, i, t_ - i))) {
            return kWavTooLarge;
        }
        t_ += ratio_;
    }
    // The position moves back with the frames and so stays relative to the buffer start. It ends
    // at kept - reach or later, which leaves room for the frames the kernel needs before it.
    t_ -= count;
    std::copy_n(buffer_.begin() + count, method.kept, buffer_.begin());
    return 0;
}

double WavResampler::Value(const Method& method, std::uint32_t i, double f) const {
    const double* b = buffer_.data();
    switch (method.kernel) {
    case Kernel::Nearest:
        return b[i];
    case Kernel::Linear:
        return (1.0 - f) * b[i] + f * b[i + 1];
    case Kernel::Smoothed:
        return (1.0 - f) * (b[i - 1] + 2.0 * b[i] + b[i + 1]) + f * (b[i] + 2.0 * b[i + 1] + b[i + 2]);
    case Kernel::LowPass:
        return lowPass_->Value(floats_.data(), i, f);
    }
    return 0.0;
}

bool WavResampler::Emit(double y) {
    if (used_ == size_) {
        return false;
    }
    // Converting a double outside the int32 range is undefined, so the value is limited first;
    // AlawEncode then clips to its own range.
    const double scaled = std::clamp(y * gain_, -1e9, 1e9);
    const std::uint8_t alaw = AlawEncode(static_cast<std::int32_t>(scaled));
    output_[used_++] = ulaw_ ? AlawToUlaw(alaw) : alaw;
    return true;
}

int WavResampler::Silence(const Setup& setup, std::uint32_t frames) {
    // Keeps the duration of the chunk: 3 frames at 11,025 Hz become 2 bytes at 8,000 Hz, rounded
    // down. The product is formed in 64 bits so that it cannot overflow.
    const std::uint64_t count = std::uint64_t(frames) * setup.targetRate / setup.sourceRate;
    const std::uint8_t silence = setup.ulaw ? kUlawSilence : kAlawSilence;
    for (std::uint64_t n = 0; n < count; ++n) {
        if (used_ == size_) {
            return kWavTooLarge;
        }
        output_[used_++] = silence;
    }
    return 0;
}
