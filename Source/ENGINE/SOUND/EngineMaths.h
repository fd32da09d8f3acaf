#pragma once

#include <algorithm>
#include <cmath>

#include "DSP/Blocks/Pi.h"

namespace EngineMaths
{
    inline constexpr double pi = kPi;

    // The part of x above the whole number below it (0 <= result < 1).
    inline double frac (double x) noexcept   { return x - std::floor (x); }
    inline double dbGain (double db)         { return std::pow (10.0, db / 20.0); }

    // Four-point cubic through y1 at t = 0 and y2 at t = 1, tangents (y2 - y0) / 2 and
    // (y3 - y1) / 2. Sums in single precision, the halvings in double precision.
    inline float hermiteInterpolate (float t, float y0, float y1, float y2, float y3) noexcept
    {
        const float c1 = (float) (0.5 * (double) (y2 - y0));
        const float c2 = (float) ((double) y0 - 2.5 * (double) y1 + 2.0 * (double) y2 - 0.5 * (double) y3);
        const float c3 = (float) (1.5 * (double) (y1 - y2) + 0.5 * (double) (y3 - y0));
        return ((c3 * t + c2) * t + c1) * t + y1;
    }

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
