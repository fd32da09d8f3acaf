#include "ENGINE/RandomTables.h"
#include "DSP/Blocks/ZeroedPages.h"
#include "PLATFORM/Platform.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
    // Zero storage until the first engine builds it, aligned so that every whole 2 MB of it
    // can be one large page.
    alignas (2 << 20) RandomTables processRandomTables;
    std::atomic<bool> tablesCreated { false };
    std::mutex buildMutex;

    constexpr int knotCount = 2048;
    constexpr int blendLength = 512;

    // Natural cubic spline through knots at j / 2048, evaluated at l / 262,144 and
    // clamped to 0..1. Past the last knot it continues along the end tangent.
    void fillSplineTable (const std::vector<double>& y, double* out)
    {
        const int n = (int) y.size();
        const double h = 1.0 / knotCount;

        // Second derivatives M, natural ends (M[0] = M[n-1] = 0), tridiagonal solve.
        std::vector<double> m ((size_t) n, 0.0), cPrime ((size_t) n, 0.0), dPrime ((size_t) n, 0.0);
        for (int j = 1; j < n - 1; ++j)
        {
            const double rhs = 6.0 * (y[(size_t) j + 1] - 2.0 * y[(size_t) j] + y[(size_t) j - 1]) / (h * h);
            const double denom = 4.0 - (j > 1 ? cPrime[(size_t) j - 1] : 0.0);
            cPrime[(size_t) j] = 1.0 / denom;
            dPrime[(size_t) j] = (rhs - (j > 1 ? dPrime[(size_t) j - 1] : 0.0)) / denom;
        }
        for (int j = n - 2; j >= 1; --j)
            m[(size_t) j] = dPrime[(size_t) j] - cPrime[(size_t) j] * m[(size_t) j + 1];

        const int stepsPerKnot = RandomTables::tableLength / knotCount;

        for (int l = 0; l < RandomTables::tableLength; ++l)
        {
            const int j = l / stepsPerKnot;
            const double t = (double) (l - j * stepsPerKnot) / (double) RandomTables::tableLength;
            double v;

            if (j < n - 1)
            {
                const double b = (y[(size_t) j + 1] - y[(size_t) j]) / h - h * (2.0 * m[(size_t) j] + m[(size_t) j + 1]) / 6.0;
                const double c = m[(size_t) j] * 0.5;
                const double d = (m[(size_t) j + 1] - m[(size_t) j]) / (6.0 * h);
                v = ((d * t + c) * t + b) * t + y[(size_t) j];
            }
            else
            {
                const double slope = (y[(size_t) n - 1] - y[(size_t) n - 2]) / h + h * (m[(size_t) n - 2] + 2.0 * m[(size_t) n - 1]) / 6.0;
                v = y[(size_t) n - 1] + slope * t;
            }
            out[l] = std::clamp (v, 0.0, 1.0);
        }
    }

    // Five in-place passes of a 1-2-3-2-1 kernel with wrap-around, then rescaled.
    void fillSmoothedNoiseTable (const double* uniformTable, double* out)
    {
        constexpr int n = RandomTables::tableLength;
        std::memcpy (out, uniformTable, sizeof (double) * (size_t) n);
        auto at = [out] (int i) { return out[(i % n + n) % n]; };
        auto smoothAt = [] (double a, double b, double c, double d, double e)
        {
            return (a + 2.0 * b + 3.0 * c + 2.0 * d + e) / 9.0;
        };

        // Entries before i already hold this pass's values. Only the two entries at each end
        // reach around the table.
        for (int pass = 0; pass < 5; ++pass)
        {
            for (int i = 0; i < 2; ++i)
                out[i] = smoothAt (at (i - 2), at (i - 1), out[i], out[i + 1], out[i + 2]);
            for (int i = 2; i < n - 2; ++i)
                out[i] = smoothAt (out[i - 2], out[i - 1], out[i], out[i + 1], out[i + 2]);
            for (int i = n - 2; i < n; ++i)
                out[i] = smoothAt (out[i - 2], out[i - 1], out[i], at (i + 1), at (i + 2));
        }

        for (int i = 0; i < n; ++i)
            out[i] = std::clamp (2.0 * out[i] - 0.5, 0.0, 1.0);
    }

    // The first 512 entries and the 512 that end one before the last fade toward 0.5.
    void blendEnds (double* table)
    {
        constexpr int tailStart = RandomTables::tableLength - 1 - blendLength;   // 261,631
        for (int k = 0; k < blendLength; ++k)
        {
            const double d = (double) k / (double) blendLength;
            table[k] = d * table[k] + (1.0 - d) * 0.5;
            table[tailStart + k] = (1.0 - d) * table[tailStart + k] + d * 0.5;
        }
    }
}

RandomTables& RandomTables::get()
{
    return processRandomTables;
}

bool RandomTables::isCreated() const noexcept
{
    return tablesCreated.load (std::memory_order_acquire);
}

bool RandomTables::buildOnce()
{
    if (isCreated())
        return false;

    std::lock_guard<std::mutex> lock (buildMutex);
    if (isCreated())
        return false;

    build();
    tablesCreated.store (true, std::memory_order_release);
    return true;
}

void RandomTables::build()
{
    // Every entry is written below: large pages make that a handful of page faults.
    ZeroedPages::preferLargePages (entries, sizeof (entries));

    Platform::CrtRandom random (0);
    auto draw = [&random] { return (double) random.next() / (double) Platform::CrtRandom::maxValue; };

    double* bipolarTable = table (bipolar);
    double* uniformTable = table (uniform);
    double* steppedTable = table (stepped);

    double held = 0.0;
    for (int i = 0; i < tableLength; ++i)
    {
        const double u = draw();
        uniformTable[i] = u;
        if (i % 512 == 0)
            held = u;
        steppedTable[i] = held;
        bipolarTable[i] = 2.0 * u - 1.0;
    }

    std::vector<double> knots ((size_t) knotCount);
    for (auto& k : knots)
        k = draw();
    fillSplineTable (knots, table (smooth));

    fillSmoothedNoiseTable (uniformTable, table (smoothed));

    blendEnds (table (smooth));
    blendEnds (table (smoothed));

    entries[0] = 0.0;
    reinterpret_cast<unsigned char*> (entries)[0] = 1;
}
