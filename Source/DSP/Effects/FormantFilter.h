#pragma once

#include <cstdint>

// A ten-pole all-pole vowel filter whose coefficients are blended from five vowel sets
// (A, E, I, O, U). It is designed for 44.1 kHz; at other rates its owner resamples around it.
class FormantFilter
{
public:
    enum Type { aeiou = 0, ae, ai, ei, eo, io, iu, ou, eu, ao };
    static constexpr int kTypes = 10;

    FormantFilter() noexcept;

    // Blends the coefficients for the type at position x (0..1), filters one sample and writes
    // (1 - mix) dry + mix filtered to out. in and out may be the same address.
    void process (const float* in, float x, float* out, int32_t type, float mix) noexcept;
    void clear() noexcept;

    double memory[10] {};        // the last ten outputs, newest first
    double coefficients[11] {};
    double vowelWeights[5] {};
    double lastOutput = 0.0;
    double vowels[5][11];

    static const double vowelTable[5][11];

private:
    void blend (int32_t type, double x) noexcept;
};
