#pragma once

#include "common/wav/LowPassFilters.h"

#include <cstdint>
#include <vector>

// A low-pass filter F with the linear interpolation between two neighbouring positions folded in:
// (1 - f)·F(i) + f·F(i + 1) is one dot product over 2·half taps. The fraction f of a conversion
// between two rates takes one of target / gcd(source, target) values, and each has its own taps,
// summed in float over several lanes at once.
class PolyphaseFilter {
public:
    using DotProduct = float (*)(const float* taps, const float* x, std::uint32_t count);
    // Floats that Value may read past b[i + half]; the caller's buffer holds them (zeros will do).
    static constexpr std::uint32_t Lanes = 32;

    PolyphaseFilter(const LowPassFilter& filter, std::uint32_t sourceRate, std::uint32_t targetRate);

    const LowPassFilter& Filter() const { return filter_; }
    std::uint32_t SourceRate() const { return sourceRate_; }
    // Reads b[i - half + 1] up to b[i + half] and at most Lanes floats beyond.
    double Value(const float* b, std::uint32_t i, double f) const;

private:
    const LowPassFilter& filter_;
    std::uint32_t sourceRate_;
    std::uint32_t half_;
    std::uint32_t taps_;   // 2·half rounded up to whole lanes
    std::uint32_t phases_; // values the fraction takes
    std::vector<float> table_;
    DotProduct dot_; // AVX2 where the processor has it
};
