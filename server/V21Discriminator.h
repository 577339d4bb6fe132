#pragma once

#include <cstdint>

// Receive centre of the originating mode (1,750 Hz): the peer's mark 1,650 Hz, space 1,850 Hz.
inline constexpr int V21ReceiveCentre = 175;

// The frequency discriminator: a phase-locked local oscillator in integer arithmetic, with an
// automatic gain from the signal level. Works a quad (4 samples) at a time.
class V21Discriminator {
public:
    // The quad's received frequency minus the centre, in steps of 10 Hz.
    int ProcessQuad(const std::uint8_t* samples);
    // The running signal level (mean magnitude); never below 2.
    int Level() const { return level_; }

private:
    // The phase detector's value r of one sample.
    int ProcessSample(std::uint8_t sample);
    void Advance(int step);

    int level_ = 4;
    int gain_ = 0;
    int gainCountdown_ = 16;
    // Products of loud samples after quiet ones exceed 32 bits.
    std::int64_t sumA_ = 0;
    std::int64_t sumB_ = 0;
    std::int64_t delayA_[4] = {};
    std::int64_t delayB_[4] = {};
    int delayIndex_ = 0;
    int phase_ = 0;
    int integrator_ = 0;
    int output_ = 0;
};
