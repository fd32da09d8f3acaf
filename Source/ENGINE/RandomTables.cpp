#include "ENGINE/RandomTables.h"
#include "CURVES/CurveMaths.h"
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

    // The natural cubic spline through the knots at j / 2048, read at l / 262,144 and
    // clamped to 0..1. Past the last knot it continues along its end tangent.
    void fillSplineTable (const std::vector<double>& y, double* out)
    {
        std::vector<double> x (y.size());
        for (size_t j = 0; j < x.size(); ++j)
            x[j] = (double) j / knotCount;
        CubicSpline spline;
        spline.setKnots (x, y, true);
        for (int l = 0; l < RandomTables::tableLength; ++l)
            out[l] = std::clamp (spline.evaluate ((double) l / RandomTables::tableLength), 0.0, 1.0);
    }

    // Five in-place passes of a 1-2-3-2-1 kernel with wrap-around, then rescaled. Within a
    // pass each entry reads the two just made before it, so a pass is one long chain of
    // dependent steps; it is cut into pieces that run side by side. A piece other than the
    // first starts 64 steps early from the previous pass's values: the kernel forgets where it
    // started by a factor of about 0.46 a step, so by the piece's first entry it is on the same
    // values, bit for bit, as the one long chain (the tables' checksum test holds it to that).
    void fillSmoothedNoiseTable (const double* uniformTable, double* out)
    {
        constexpr int n = RandomTables::tableLength;
        constexpr int pieces = 8;
        constexpr int warmUp = 64;
        constexpr int pieceLength = (n - 2 + pieces - 1) / pieces;
        constexpr int shortest = (n - 2) - (pieces - 1) * pieceLength;
        static_assert (shortest > 2 && warmUp + 2 < pieceLength);

        std::memcpy (out, uniformTable, sizeof (double) * (size_t) n);
        auto smoothAt = [] (double a, double b, double c, double d, double e)
        {
            return (a + 2.0 * b + 3.0 * c + 2.0 * d + e) / 9.0;
        };

        for (int pass = 0; pass < 5; ++pass)
        {
            // The previous pass's values that a piece's last steps read after the next piece
            // (or the wrap-around) has overwritten them.
            const double lastTwo[2] = { out[n - 2], out[n - 1] };
            int start[pieces], end[pieces];
            double before2[pieces], before1[pieces], after[pieces][2];
            for (int p = 0; p < pieces; ++p)
            {
                start[p] = p * pieceLength;
                end[p] = p == pieces - 1 ? n - 2 : start[p] + pieceLength;
                after[p][0] = out[end[p]];
                after[p][1] = out[end[p] + 1];
            }

            // Entry 0 reads the previous pass's last two; every other piece warms up.
            before2[0] = lastTwo[0];
            before1[0] = lastTwo[1];
            for (int p = 1; p < pieces; ++p)
            {
                int i = start[p] - warmUp;
                double a = out[i - 2], b = out[i - 1];
                for (; i < start[p]; ++i)
                {
                    const double y = smoothAt (a, b, out[i], out[i + 1], out[i + 2]);
                    a = b;
                    b = y;
                }
                before2[p] = a;
                before1[p] = b;
            }

            // All pieces step together while none reads past its end.
            for (int k = 0; k < shortest - 2; ++k)
            {
                for (int p = 0; p < pieces; ++p)
                {
                    const int i = start[p] + k;
                    const double y = smoothAt (before2[p], before1[p], out[i], out[i + 1], out[i + 2]);
                    before2[p] = before1[p];
                    before1[p] = y;
                    out[i] = y;
                }
            }

            // Each piece's remaining steps, its last two reading the saved values.
            for (int p = 0; p < pieces; ++p)
            {
                auto previous = [&] (int i) { return i < end[p] ? out[i] : after[p][i - end[p]]; };
                for (int i = start[p] + shortest - 2; i < end[p]; ++i)
                {
                    const double y = smoothAt (before2[p], before1[p], previous (i), previous (i + 1), previous (i + 2));
                    before2[p] = before1[p];
                    before1[p] = y;
                    out[i] = y;
                }
            }

            // The last two wrap around to this pass's first two.
            out[n - 2] = smoothAt (out[n - 4], out[n - 3], lastTwo[0], lastTwo[1], out[0]);
            out[n - 1] = smoothAt (out[n - 3], out[n - 2], lastTwo[1], out[0], out[1]);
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
