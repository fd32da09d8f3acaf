#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "DSP/Blocks/Pi.h"

namespace dsptest
{
constexpr double kRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };

// Deterministic white noise in -1..1 (a small LCG, so every run hears the same noise).
struct Noise
{
    uint32_t state = 0x12345678u;
    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return (float) ((double) (state >> 8) / 8388608.0 - 1.0);
    }
};

// Runs a per-sample processor over a sine and returns the steady-state peak gain
// (the last half of the run, after the filter has settled).
template <typename Fn>
double sineGain (double rate, double freq, Fn&& processSample, double amplitude = 0.1, double seconds = 0.5)
{
    const int total = (int) (rate * seconds);
    double peak = 0.0;
    for (int i = 0; i < total; ++i)
    {
        const double x = amplitude * std::sin (2.0 * kPi * freq * (double) i / rate);
        const double y = processSample (x);
        if (i > total / 2)
            peak = std::fmax (peak, std::fabs (y));
    }
    return peak / amplitude;
}

// Gain for a constant input, read after the filter has settled.
template <typename Fn>
double dcGain (double rate, Fn&& processSample, double amplitude = 0.1, double seconds = 0.5)
{
    const int total = (int) (rate * seconds);
    double y = 0.0;
    for (int i = 0; i < total; ++i)
        y = processSample (amplitude);
    return y / amplitude;
}

inline double toDb (double gain) { return 20.0 * std::log10 (std::fmax (gain, 1e-12)); }
} // namespace dsptest
