/*
 * Tracks the frequency of the received tone with a local oscillator that follows it. ProcessSample
 * multiplies each sample by the oscillator, smooths the product and steers the phase; ProcessQuad
 * averages four such results into the integrator, which feeds back into the next samples. Samples
 * must arrive in order and without gaps, since all state carries over.
 */
#include "server/V21Discriminator.h"

#include "server/V21LineCode.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int GainScale = 10'432;
constexpr int GainInterval = 16;

} // namespace

void V21Discriminator::Advance(int step) {
    phase_ = WrapV21Phase(phase_ + step);
}

int V21Discriminator::ProcessSample(std::uint8_t sample) {
    const int x = V21Decode[sample];
    // The shift rounds down, so the level falls by at least 1 whenever a sample is smaller.
    // Decoded magnitudes start at 2, which keeps the divisor below from reaching 0.
    level_ += (std::abs(x) - level_) >> 5;
    if (--gainCountdown_ == 0) {
        gain_ = GainScale / level_;
        gainCountdown_ = GainInterval;
    }
    const std::int64_t product = std::int64_t{x} * V21Oscillator[static_cast<std::size_t>(phase_)] * gain_;
    // Running sum of the last four products: the new one enters, the one from four samples ago
    // leaves. Both delay lines share the index.
    sumA_ += product - delayA_[delayIndex_];
    delayA_[delayIndex_] = product;
    const std::int64_t shifted = sumA_ >> 16;
    sumB_ += shifted - delayB_[delayIndex_];
    delayB_[delayIndex_] = shifted;
    delayIndex_ = (delayIndex_ + 1) & 3;
    const int r = static_cast<int>(sumB_ >> 7);
    Advance(std::clamp(V21ReceiveCentre + r, 0, 2 * V21ReceiveCentre) + integrator_);
    return r;
}

int V21Discriminator::ProcessQuad(const std::uint8_t* samples) {
    int sum = 0;
    for (int i = 0; i < V21QuadSamples; ++i) {
        sum += ProcessSample(samples[i]);
    }
    const int q = sum / V21QuadSamples;
    // Rounds away from zero, so even q = 1 or q = -1 moves the integrator by one.
    integrator_ += q > 0 ? (q + 3) >> 2 : q >> 2;
    if (integrator_ >= V21ReceiveCentre / 2) {
        integrator_ -= V21ReceiveCentre;
        Advance(V21ReceiveCentre);
    } else if (integrator_ <= -(V21ReceiveCentre / 2)) {
        integrator_ += V21ReceiveCentre;
        Advance(-V21ReceiveCentre);
    }
    output_ += (integrator_ - output_) >> 1;
    return output_;
}
