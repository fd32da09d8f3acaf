#pragma once

#include <algorithm>
#include <cmath>

#include "DSP/Blocks/Pi.h"

namespace EngineMaths
{
    inline constexpr double pi = kPi;

    // The part of x above the whole number below it (0 <= result < 1).
    inline double frac (double x) noexcept   { return x - std::floor (x); }
    // A beat-looped curve's position: the part after the point of beats / lengthBeats (toward
    // zero, as every beat-looped reading takes it); 0 for a curve of no beat length.
    inline double beatLoopPosition (double beats, double lengthBeats) noexcept
    {
        if (! (lengthBeats > 0.0))
            return 0.0;
        const double q = beats / lengthBeats;
        return q - std::trunc (q);
    }
    inline double dbGain (double db)         { return std::pow (10.0, db / 20.0); }

    // Fader law: 0 gives 0; g = 10^(2x - 2); up to x = 0.2 a straight fade g * 5x, above it g
    // kept to 0..1. So 1 gives 1, 0.5 gives 0.1 and 0.2 about 0.0251.
    inline float faderToGain (float x) noexcept
    {
        if (x == 0.0f)
            return 0.0f;
        const float g = (float) std::pow (10.0, 2.0 * (double) x - 2.0);
        if (x <= 0.2f)
            return g * 5.0f * x;
        return std::clamp (g, 0.0f, 1.0f);
    }
}
