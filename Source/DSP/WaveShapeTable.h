#pragma once

#include <cmath>
#include <cstdint>

// One cycle of a basic wave, 2,048 points, in a bipolar (-1..1, the triangle +-pi/2) and a
// unipolar ((bipolar + 1) / 2) copy.
// The engine keeps one process-wide set of four: sine, triangle, saw, square (shapes 0..3).
struct WaveShapeTable
{
    static constexpr int kSize = 2048;

    int32_t size = kSize;
    int32_t mask = kSize - 1;   // for wrapping an index with a bit mask
    double bipolar[kSize] = {};
    double unipolar[kSize] = {};

    enum Shape { sine = 0, triangle = 1, saw = 2, square = 3 };

    // Fills both tables with the given shape; an unknown shape gives silence (bipolar 0, unipolar 0.5).
    void build (int shape) noexcept
    {
        constexpr double twoPi = 6.283185307179586476925286766559;
        size = kSize;
        mask = kSize - 1;

        for (int i = 0; i < kSize; ++i)
        {
            const double t = (double) i / (double) kSize;
            double a = 0.0;

            switch (shape)
            {
                case sine:     a = std::sin (twoPi * t); break;
                // asin(sin): a straight-sided triangle peaking at +-pi/2, not rescaled, so its
                // unipolar copy runs from about -0.285 to 1.285
                case triangle: a = std::asin (std::sin (twoPi * t)); break;
                case saw:      a = 2.0 * t - 1.0; break;
                case square:   a = t >= 0.5 ? 1.0 : -1.0; break;
                default:       a = 0.0; break;
            }

            bipolar[i] = a;
            unipolar[i] = (a + 1.0) * 0.5;
        }
    }
};

static_assert (sizeof (WaveShapeTable) == 8 + 2 * 2048 * sizeof (double), "WaveShapeTable is a size/mask header and two tables");
