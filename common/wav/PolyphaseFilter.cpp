/*
 * Evaluates a low-pass filter at fractional positions of a float buffer. The constructor works out
 * one row of taps for each fraction the rate pair can produce, so Value only has to pick a row and
 * form one dot product. The dot product routine is chosen once per object by what the processor
 * supports. Rows are padded with zero taps to a multiple of Lanes, which lets the vector loops do
 * without a remainder loop but makes them read past the filter's real extent.
 */
#include "common/wav/PolyphaseFilter.h"

#include <cmath>
#include <numeric>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define KORVEL_WAV_AVX2 1
#endif
#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define KORVEL_WAV_SSE 1
#endif

namespace {

// Each dot product keeps several sums side by side, so that no addition waits for the one before it;
// the count is a multiple of Lanes.
#if KORVEL_WAV_AVX2
[[gnu::target("avx2,fma")]] float DotAvx2(const float* taps, const float* x, std::uint32_t count) {
    // Four registers of eight floats take 32 values per round, which is why Lanes is 32; a count
    // that is not a multiple of it would read too far.
    __m256 sums[4] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
    for (std::uint32_t j = 0; j < count; j += 32) {
        for (std::uint32_t k = 0; k < 4; ++k) {
            sums[k] = _mm256_fmadd_ps(_mm256_loadu_ps(taps + j + 8 * k), _mm256_loadu_ps(x + j + 8 * k), sums[k]);
        }
    }
    const __m256 all = _mm256_add_ps(_mm256_add_ps(sums[0], sums[1]), _mm256_add_ps(sums[2], sums[3]));
    float lanes[4];
    _mm_storeu_ps(lanes, _mm_add_ps(_mm256_castps256_ps128(all), _mm256_extractf128_ps(all, 1)));
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}
#endif

float DotPortable(const float* taps, const float* x, std::uint32_t count) {
#if KORVEL_WAV_SSE
    __m128 sums[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    for (std::uint32_t j = 0; j < count; j += 16) {
        for (std::uint32_t k = 0; k < 4; ++k) {
            sums[k] = _mm_add_ps(sums[k], _mm_mul_ps(_mm_loadu_ps(taps + j + 4 * k), _mm_loadu_ps(x + j + 4 * k)));
        }
    }
    float lanes[4];
    _mm_storeu_ps(lanes, _mm_add_ps(_mm_add_ps(sums[0], sums[1]), _mm_add_ps(sums[2], sums[3])));
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
#else
    float sums[8] = {};
    for (std::uint32_t j = 0; j < count; j += 8) {
        for (std::uint32_t k = 0; k < 8; ++k) {
            sums[k] += taps[j + k] * x[j + k];
        }
    }
    float total = 0.0f;
    for (const float sum : sums) {
        total += sum;
    }
    return total;
#endif
}

PolyphaseFilter::DotProduct ChooseDot() {
#if KORVEL_WAV_AVX2
    // Only this function is compiled for AVX2 and FMA, so it may be called only after both have
    // been confirmed at run time.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        return DotAvx2;
    }
#endif
    return DotPortable;
}

} // namespace

// The members are initialised in declaration order, and taps_, phases_ and table_ build on those
// before them. For 44,100 to 8,000 Hz the divisor is 100, giving 80 phases; a half of 40 taps
// gives rows of 96. The filter is held by reference and must outlive this object.
PolyphaseFilter::PolyphaseFilter(const LowPassFilter& filter, std::uint32_t sourceRate, std::uint32_t targetRate)
    : filter_(filter),
      sourceRate_(sourceRate),
      half_(static_cast<std::uint32_t>(filter.half.size())),
      taps_((2 * half_ + Lanes - 1) / Lanes * Lanes),
      phases_(targetRate / std::gcd(sourceRate, targetRate)),
      table_(std::size_t{phases_} * taps_, 0.0f),
      dot_(ChooseDot()) {
    // Coefficient of b[i + d] in F(i); zero outside the filter.
    const auto c = [&](int d) {
        const auto at = static_cast<std::uint32_t>(std::abs(d));
        return at < half_ ? filter.half[at] : 0.0;
    };
    const int first = 1 - static_cast<int>(half_); // tap 0 weighs b[i - half + 1]
    for (std::uint32_t p = 0; p < phases_; ++p) {
        const double f = double(p) / double(phases_);
        float* taps = &table_[std::size_t{p} * taps_];
        for (std::uint32_t m = 0; m < 2 * half_; ++m) {
            const int d = first + static_cast<int>(m);
            // d is the distance of the sample from position i; seen from i + 1 it is d - 1.
            // Blending both coefficients here replaces two filter runs per value.
            taps[m] = static_cast<float>((1.0 - f) * c(d) + f * c(d - 1));
        }
    }
}

double PolyphaseFilter::Value(const float* b, std::uint32_t i, double f) const {
    // Rounding to the nearest phase absorbs the error that builds up in the caller's running
    // position.
    auto p = static_cast<std::uint32_t>(std::lround(f * double(phases_)));
    if (p == phases_) {
        // A fraction just below 1 is the next position's 0.
        p = 0;
        ++i;
    }
    const float* taps = &table_[std::size_t{p} * taps_];
    // i must be at least half_ - 1, or x would point before the buffer. Padding adds at most 31
    // floats and the step to the next position one more, hence the bound of Lanes.
    const float* x = b + i + 1 - half_;
    return dot_(taps, x, taps_);
}

