#pragma once

#include <cstdint>
#include <span>

// Half of a symmetric FIR low-pass with its cut-off just below 4 kHz, centre tap first.
struct LowPassFilter {
    std::uint32_t sourceRate;
    int quality;
    std::span<const double> half;
};

// The filter for converting from `sourceRate` to 8,000 Hz at quality 2-4, or null.
const LowPassFilter* FindLowPassFilter(std::uint32_t sourceRate, int quality);
