/*
 * Builds a sixteen-segment curve with one segment of each type, copies it into bank slot 1, then
 * reads it, morphs it and shapes with it at 4097 positions while an AllocationCheck counts
 * allocations. The test passes only if that count stays at zero and the summed results are finite.
 */
#include <gtest/gtest.h>
#include "AllocationCheck.h"

#include "CurveTestRig.h"

// Curve reads run on the audio thread and must never reach the allocator.

TEST (CurveAudioPath, ReadsMorphsAndShapesNeverAllocate)
{
    // The rig and all setup are built before the check exists, so their allocations are not
    // counted.
    auto rig = std::make_unique<CurveRig>();
    Curve& c = rig->curve;
    // Sixteen segments, one of each type, so every branch of the evaluation runs.
    for (int s = 0; s < 16; ++s)
    {
        const float x0 = s / 16.0f, x3 = (s + 1) / 16.0f, w = x3 - x0;
        const float pts[4][2] = { { x0, 0.3f + 0.02f * s }, { x0 + 0.3f * w, 0.2f }, { x0 + 0.6f * w, 0.8f }, { x3, 0.5f } };
        // Only each segment's first three points are written; its end anchor is the next segment's
        // start, so 16 segments take 3 × 16 + 1 = 49 points, the last one at index 48.
        for (int k = 0; k < 3; ++k)
        {
            c.x[3 * s + k] = pts[k][0];
            c.y[3 * s + k] = pts[k][1];
        }
        c.segmentTypes[s] = (uint8_t) s;
    }
    c.x[48] = 1.0f;
    c.y[48] = 0.5f;
    c.settings.pointCount = 49;
    c.recountSegments();
    c.loadWorkspaceInView();
    rig->bank.slots[1] = c;

    // Counting starts here, so only the reads in the loop below are measured.
    AllocationCheck check;
    double sum = 0.0;
    for (int i = 0; i <= 4096; ++i)
    {
        const double x = i / 4096.0;
        sum += evaluateCurveData (c, x, false);
        sum += evaluateCurveData (c, x, true);
        sum += rig->bank.morph (0, 1, x, 0.3, false, false, false, false);
        sum += rig->bank.morph (0, 1, x, 0.0, false, true, true, false);
        // Every shape code from 1 to 57, with the amount alternating 0.7 and -0.4 from one
        // position to the next.
        for (int code = 1; code <= 57; ++code)
            sum += rig->bank.shape (x, i % 2 ? 0.7 : -0.4, code);
    }
    EXPECT_EQ (check.count(), 0);
    EXPECT_TRUE (std::isfinite (sum));
}
