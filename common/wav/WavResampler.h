#pragma once

#include "common/wav/LowPassFilters.h"
#include "common/wav/PolyphaseFilter.h"

#include <cstdint>
#include <optional>
#include <vector>

// Supplies the frames of one data chunk, one value per frame.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Fills `count` values; false on a short read or when the work is to stop.
    virtual bool Fetch(double* values, std::uint32_t count) = 0;
};

// Converts PCM frames to A-law or µ-law bytes at the target rate, appended to a fixed buffer.
class WavResampler {
public:
    struct Setup {
        int quality; // 0..4
        std::uint32_t sourceRate;
        std::uint32_t targetRate;
        const LowPassFilter* filter; // quality 2-4; without one the quality-1 methods are used
        double gain;                 // 28 / 2^(bits - 8)
        bool ulaw;
    };

    WavResampler(std::uint8_t* output, std::uint32_t size) : output_(output), size_(size) {}

    // Converts `frames` frames of one chunk; returns 0, kWavReadError when the source fails or kWavTooLarge
    // when the output is full.
    int ConvertChunk(const Setup& setup, std::uint32_t frames, FrameSource& source);

    std::uint32_t Used() const { return used_; }

private:
    enum class Kernel { Nearest, Linear, Smoothed, LowPass };

    // How one method walks its buffer of kept frames followed by a block: the frames it keeps from the
    // previous block (the chunk's first frames when primeKept, else zeros), how far its kernel reaches
    // past the read position, where that position starts, the zero frames after the last block, and
    // the fewest frames it converts (fewer give silence).
    struct Method {
        Kernel kernel;
        std::uint32_t kept;
        std::uint32_t reach;
        double start;
        bool primeKept;
        std::uint32_t tail;
        std::uint32_t minFrames;
        double gain;
    };

    Method Choose(const Setup& setup) const;
    double Value(const Method& method, std::uint32_t i, double f) const;
    int RunBlock(const Method& method, std::uint32_t count);
    bool Emit(double y);
    int Silence(const Setup& setup, std::uint32_t frames);

    std::uint8_t* output_;
    std::uint32_t size_;
    std::uint32_t used_ = 0;
    std::vector<double> buffer_;
    // The low-pass kernel works on a float copy of the buffer.
    std::optional<PolyphaseFilter> lowPass_;
    std::vector<float> floats_;
    double t_ = 0.0;
    double ratio_ = 1.0;
    double gain_ = 1.0;
    bool ulaw_ = false;
};
