/*
 * Tests of the Curve model driven through CurveRig, which supplies a 48 kHz, 120 bpm timing, a
 * shared editor state, a grid and a message list. Each test builds a fresh rig, writes points
 * directly or through setPoints, calls one Curve operation, and reads back the arrays, settings,
 * workspace or messages. Cases cover default construction, length clamping and tempo following,
 * reset, doubling under the point limit, point and segment queries, handle realignment, selection
 * tab placement, and taking fitted points, envelope dots or loading as the current curve.
 */
#include <gtest/gtest.h>

#include "CurveTestRig.h"

TEST (CurveModel, NewCurveAndCounting)
{
    Curve c;
    EXPECT_EQ (c.settings.pointCount, 4);
    EXPECT_EQ (c.settings.anchorCount, 2);
    EXPECT_EQ (c.settings.segmentCount, 1);
    EXPECT_EQ (c.settings.lengthMs, 400.0);
    EXPECT_EQ (c.settings.lengthSamples, 1024);
    // A new curve runs from 1 at x = 0 down to 0 at x = 1.
    EXPECT_FLOAT_EQ (evaluateCurveData (c, 0.0, false), 1.0f);
    EXPECT_FLOAT_EQ (evaluateCurveData (c, 1.0, false), 0.0f);

    // The rows fit anchors = (points + 2) / 3 in integer division, for example 1021 gives 341 and
    // 1024 gives 342.
    const int table[][2] = { { 1, 1 }, { 4, 2 }, { 7, 3 }, { 1021, 341 }, { 1024, 342 } };
    for (const auto& row : table)
        EXPECT_EQ (anchorsForPoints (row[0]), row[1]) << row[0];
}

TEST (CurveModel, LengthRules)
{
    CurveRig rig;   // 48 kHz, 120 bpm: 500 ms per beat
    Curve& c = rig.curve;

    // Lengths clamp to 10 ms below and 40,000 ms above; 10 ms at 48 kHz is 480 samples.
    c.setLengthMs (5.0);
    EXPECT_EQ (c.settings.lengthMs, 10.0);
    EXPECT_EQ (c.settings.lengthSamples, 480);
    c.setLengthMs (50000.0);
    EXPECT_EQ (c.settings.lengthMs, 40000.0);
    c.setLengthMs (400.0);
    // 400 ms is 19,200 samples and, at 500 ms per beat, 0.8 beats.
    EXPECT_EQ (c.settings.lengthSamples, 19200);
    EXPECT_DOUBLE_EQ (c.settings.lengthBeats, 0.8);

    // Two beats of 500 ms make 1,000 ms, returned as 48,000 samples.
    EXPECT_EQ (c.setLengthFromBeats (2.0), 48000);
    EXPECT_EQ (c.settings.lengthMs, 1000.0);
    // A thousand beats would be 500 s; samples stop at 40 s × 48,000 while the beat count itself
    // is kept.
    EXPECT_EQ (c.setLengthFromBeats (1000.0), 1920000);   // 40 s ceiling
    EXPECT_EQ (c.settings.lengthBeats, 1000.0);

    // Beats follow the tempo.
    c.setLengthFromBeats (2.0);
    // Halving the tempo doubles two beats to 2,000 ms and 96,000 samples; updateDerived refreshes
    // the rig's timing before updateLength reads it.
    rig.timing.tempo = 60.0;
    rig.timing.updateDerived();
    c.updateLength();
    EXPECT_EQ (c.settings.lengthMs, 2000.0);
    EXPECT_EQ (c.settings.lengthSamples, 96000);

    // Without beats the milliseconds stay and the beats are derived.
    c.settings.lengthBeats = 0.0;
    c.settings.lengthMs = 300.0;
    c.updateLength();
    EXPECT_EQ (c.settings.lengthMs, 300.0);
    EXPECT_DOUBLE_EQ (c.settings.lengthBeats, 0.3);

    // A quarter of the sample length maps to x = 0.25.
    EXPECT_DOUBLE_EQ (c.samplePositionToX (c.settings.lengthSamples / 4.0), 0.25);
    c.settings.lengthSamples = 0;
    EXPECT_EQ (c.samplePositionToX (100.0), 0.0);   // no division by a zero length
}

TEST (CurveModel, ResetGivesTheDefaultCurveAndNotifies)
{
    CurveRig rig;
    // Seven points with non-default segment types give reset something to undo.
    rig.setPoints ({ { 0.0f, 0.3f }, { 0.1f, 0.2f }, { 0.2f, 0.9f }, { 0.5f, 0.5f },
                     { 0.6f, 0.1f }, { 0.7f, 0.3f }, { 1.0f, 0.7f } }, { 6, 8 });
    // Cleared so only the reset's own notification is counted.
    rig.changes = 0;
    rig.curve.reset (true);
    const float expectedXY[4] = { 0.0f, 0.25f, 0.75f, 1.0f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (rig.curve.x[i], expectedXY[i]);
        EXPECT_EQ (rig.curve.y[i], expectedXY[i]);
    }
    EXPECT_EQ (rig.curve.settings.pointCount, 4);
    EXPECT_EQ (rig.curve.segmentTypes[1], 0);
    // Reset sets the length to one beat at the rig's tempo: 500 ms, 24,000 samples.
    EXPECT_EQ (rig.curve.settings.lengthMs, 500.0);   // one beat
    EXPECT_EQ (rig.curve.settings.lengthSamples, 24000);
    EXPECT_EQ (rig.changes, 1);
    EXPECT_EQ (rig.state.workspace.pointCount, 4);
    // The workspace table was rebuilt from the diagonal default, not left holding the seven-point
    // curve.
    EXPECT_NEAR (rig.state.workspace.valueTable[512], 0.5f, 1e-3);
}

TEST (CurveModel, RepeatTwiceRespectsThePointLimit)
{
    // Matching ends double to 2p - 1 points; differing ends add a joining segment, giving 2p + 2
    // (508 to 1018, 4 to 10). Would-be results of 1024 and 1027 are refused.
    struct Row { int points; bool endsDiffer; int expected; bool refused; };
    const Row rows[] = {
        { 508, true,  1018, false },
        { 511, true,  511,  true  },
        { 511, false, 1021, false },
        { 514, false, 514,  true  },
        { 4,   true,  10,   false },
    };
    for (const auto& row : rows)
    {
        CurveRig rig;
        Curve& c = rig.curve;
        for (int i = 0; i < row.points; ++i)
        {
            c.x[i] = (float) i / (float) (row.points - 1);
            c.y[i] = 0.5f;
            // Segment types cycle through all 16 codes, so the copied half can be compared type by
            // type.
            c.segmentTypes[i / 3] = (uint8_t) ((i / 3) % 16);
        }
        if (row.endsDiffer)
            c.y[row.points - 1] = 0.8f;
        c.settings.pointCount = row.points;
        // Counts and workspace are brought in line with the hand-written arrays before repeatTwice
        // reads them.
        c.recountSegments();
        c.loadWorkspace();

        c.repeatTwice();
        EXPECT_EQ (c.settings.pointCount, row.expected) << row.points;
        EXPECT_EQ (rig.messages.size(), row.refused ? 1u : 0u) << row.points;
        if (row.refused)
        {
            EXPECT_EQ (rig.messages.front(), "would go over max allowed points");
            // After a refusal the arrays are unchanged: the last point still sits at x = 1.
            EXPECT_EQ (c.x[row.points - 1], 1.0f);   // untouched
            continue;
        }
        const int n = row.expected;
        EXPECT_EQ (c.x[0], 0.0f);
        EXPECT_EQ (c.x[n - 1], 1.0f);
        EXPECT_EQ (c.settings.segmentCount, (n - 1) / 3);
        for (int i = 1; i < n; ++i)
            EXPECT_GE (c.x[i], c.x[i - 1]) << i;
        // The repeated half carries the same segment types.
        const int segs = (row.points - 1) / 3;
        // The copy's segment types start after the original's segments, one further on when a
        // joining segment was inserted.
        const int offset = row.endsDiffer ? segs + 1 : segs;
        EXPECT_EQ (c.segmentTypes[offset + 2], c.segmentTypes[2]);
        // Each copy fills half of x, so the quarter and three-quarter positions read the same
        // value.
        EXPECT_FLOAT_EQ (evaluateCurveData (c, 0.25, false), evaluateCurveData (c, 0.75, false));
    }
}

TEST (CurveModel, PointQueries)
{
    CurveRig rig;
    // Seven points form two segments of types 0 and 6, with anchors at indices 0, 3 and 6.
    rig.setPoints ({ { 0.0f, 0.3f }, { 0.1f, 0.2f }, { 0.2f, 0.9f }, { 0.5f, 0.5f },
                     { 0.6f, 0.1f }, { 0.7f, 0.3f }, { 1.0f, 0.7f } }, { 0, 6 });
    Curve& c = rig.curve;
    // pointIndexBefore counts handles as well as anchors and gives -1 left of the first point.
    EXPECT_EQ (c.pointIndexBefore (-0.1f), -1);
    EXPECT_EQ (c.pointIndexBefore (0.15f), 1);
    EXPECT_EQ (c.pointIndexBefore (0.55f), 3);
    // Anchor queries return the anchor's point index, skipping handles; at x = 1.0 the last
    // anchor, index 6, is returned.
    EXPECT_EQ (c.anchorIndexBefore (0.55f), 3);
    EXPECT_EQ (c.anchorIndexBefore (0.45f), 0);
    EXPECT_EQ (c.anchorIndexBefore (1.0f), 6);
    EXPECT_EQ (c.segmentOfPoint (6), 1);   // the last point belongs to the last segment
    // A shared anchor belongs to the segment it starts, so point 3 is in segment 1, and index 7
    // lies past the end.
    EXPECT_EQ (c.segmentOfPoint (3), 1);
    EXPECT_EQ (c.segmentOfPoint (7), -1);
    // Point 4 is a handle of segment 1, type 6, which is not a half-handle type.
    EXPECT_EQ (c.segmentTypeOfPoint (4), 6);
    EXPECT_FALSE (c.pointUsesHalfHandles (4));

    rig.setPoints ({ { 0.0f, 0.3f }, { 1.0f, 0.2f } });
    EXPECT_EQ (c.pointIndexBefore (0.5f), 2);

    // The type families, as code sets.
    auto codes = [] (bool (*q) (int))
    {
        int mask = 0;
        for (int t = 0; t < 16; ++t)
            mask |= q (t) ? 1 << t : 0;
        return mask;
    };
    EXPECT_EQ (codes (segmentUsesHalfHandles), (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 11) | (1 << 13) | (1 << 15));
    EXPECT_EQ (codes (segmentTypeShowsHandles), 0xFFFF & ~((1 << 6) | (1 << 7) | (1 << 10) | (1 << 12) | (1 << 13) | (1 << 14)));
    // Free handles are every shown-handle type except 15, itself a half-handle type.
    EXPECT_EQ (codes (segmentTypeHandlesFree), codes (segmentTypeShowsHandles) & ~(1 << 15));
    // The knot-handle types are the hidden-handle types except 14.
    EXPECT_EQ (codes (segmentTypeHandlesAreKnots), (1 << 6) | (1 << 7) | (1 << 10) | (1 << 12) | (1 << 13));
}

TEST (CurveModel, HandleRealignment)
{
    CurveRig rig;
    rig.setPoints ({ { 0.0f, 0.0f }, { 0.5f, 0.9f }, { 0.5f, 0.9f }, { 0.6f, 0.6f },
                     { 0.7f, 0.1f }, { 0.8f, 0.2f }, { 0.9f, 0.3f } }, { 0, 3 });
    // Full handles sit 0.333 of the way along the anchor-to-anchor line from each end, here from
    // (0, 0) toward (0.6, 0.6).
    rig.curve.resetHandles (false);
    EXPECT_FLOAT_EQ (rig.curve.x[1], 0.333f * 0.6f);
    EXPECT_FLOAT_EQ (rig.curve.y[1], 0.333f * 0.6f);
    EXPECT_FLOAT_EQ (rig.curve.x[2], 0.6f - 0.333f * 0.6f);
    // Type 3 is a half-handle type, so both handles go to 0.75, midway between anchors at 0.6 and
    // 0.9.
    EXPECT_FLOAT_EQ (rig.curve.x[4], 0.75f);   // half handles for "Quadra"
    EXPECT_FLOAT_EQ (rig.curve.x[5], 0.75f);
    rig.curve.resetHandles (true);
    EXPECT_EQ (rig.curve.y[4], 0.6f);          // flat: the handle keeps its anchor's height
    EXPECT_EQ (rig.curve.y[5], 0.3f);
}

TEST (CurveModel, SelectionCornerTabStaysOnScreen)
{
    CurveSelection sel;
    // The rect overhangs the right edge of the view, reaching x = 1.2.
    const float rect[4] = { 0.9f, 0.2f, 1.2f, 0.6f };
    sel.setFromViewRect (rect, CurveViewRange());
    sel.placeCornerTab();
    // The tab is pulled back inside: right edge at 1.0, width 0.025, height 0.05 from the rect's y
    // of 0.2.
    EXPECT_FLOAT_EQ (sel.cornerTab[2], 1.0f);
    EXPECT_FLOAT_EQ (sel.cornerTab[0], 0.975f);
    EXPECT_FLOAT_EQ (sel.cornerTab[1], 0.2f);
    EXPECT_FLOAT_EQ (sel.cornerTab[3], 0.25f);
}

TEST (CurveModel, TakingAFittedCurve)
{
    CurveRig rig;
    Curve& c = rig.curve;
    std::vector<CurvePoint> fit;
    // 1023 points with x from 10 to 1032 and alternating y; x is normalised by the span of 1022.
    for (int i = 0; i < 1023; ++i)
        fit.push_back ({ 10.0f + (float) i, (i % 2) ? 0.2f : 0.7f });
    ASSERT_TRUE (c.takeFittedPoints (fit, 4800.0));
    EXPECT_EQ (c.settings.pointCount, 1023);
    EXPECT_EQ (c.x[0], 0.0f);
    EXPECT_EQ (c.x[1022], 1.0f);
    EXPECT_FLOAT_EQ (c.x[511], 511.0f / 1022.0f);
    EXPECT_EQ (c.y[1], 0.2f);
    // The length argument is in samples: 4800 at 48 kHz is 100 ms.
    EXPECT_EQ (c.settings.lengthMs, 100.0);
    EXPECT_EQ (c.segmentTypes[5], 0);

    fit.push_back ({ 2000.0f, 0.5f });   // 1,024 points: refused
    EXPECT_FALSE (c.takeFittedPoints (fit, 4800.0));
    // A refused fit leaves the previous 1023 points in place, and a single point is refused too.
    EXPECT_EQ (c.settings.pointCount, 1023);
    EXPECT_FALSE (c.takeFittedPoints ({ { 0.3f, 0.3f } }, 4800.0));

    // A fit whose points all share one position has no span: spread, never not-a-number.
    ASSERT_TRUE (c.takeFittedPoints ({ { 0.4f, 0.1f }, { 0.4f, 0.2f }, { 0.4f, 0.3f }, { 0.4f, 0.4f } }, 10.0));
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (c.x[i], i / 3.0f);
    EXPECT_EQ (c.settings.lengthMs, 10.0);   // 10 samples: the 10 ms floor
    // A huge sample length clamps to the 40 s ceiling.
    EXPECT_TRUE (c.takeFittedPoints ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } }, 1.0e9));
    EXPECT_EQ (c.settings.lengthMs, 40000.0);
}

TEST (CurveModel, TakingEnvelopeDots)
{
    CurveRig rig;
    Curve& c = rig.curve;
    // Copy of the default curve to compare against after the refused calls.
    const Curve before = c;

    // No dots, one dot, or dots that all sit at index 0 leave the curve as it was.
    EXPECT_FALSE (c.takeEnvelopeDots ({}));
    EXPECT_FALSE (c.takeEnvelopeDots ({ { 100, 0.5f } }));
    EXPECT_FALSE (c.takeEnvelopeDots ({ { 0, 0.5f }, { 0, 0.2f } }));
    EXPECT_EQ (c.settings.pointCount, before.settings.pointCount);
    EXPECT_EQ (c.x[1], before.x[1]);

    std::vector<std::pair<int, float>> dots;
    // 342 dots at 100-sample steps would need 3 × 341 + 1 = 1024 points, which is refused.
    for (int j = 0; j < 342; ++j)
        dots.push_back ({ j * 100, j % 2 ? 0.5f : -0.5f });
    EXPECT_FALSE (c.takeEnvelopeDots (dots));
    ASSERT_EQ (rig.messages.size(), 1u);
    EXPECT_EQ (rig.messages[0], "would go over max allowed points");
    EXPECT_EQ (c.settings.pointCount, 4);

    dots.pop_back();   // 341 dots: 1,021 points
    ASSERT_TRUE (c.takeEnvelopeDots (dots));
    EXPECT_EQ (c.settings.pointCount, 1021);
    // x is the dot's sample index over the last dot's, 340 × 100 = 34,000; each dot after the
    // first adds three points, so dot 1 is point 3.
    EXPECT_EQ (c.x[3], 100.0f / 34000.0f);
    EXPECT_FLOAT_EQ (c.y[3], 0.25f);    // value 0.5 -> (1 - 0.5) / 2
    // Dot 2 has value -0.5, giving (1 + 0.5) / 2 = 0.75.
    EXPECT_FLOAT_EQ (c.y[6], 0.75f);
    EXPECT_GT (c.x[4], c.x[3]);        // handles on the straight line between anchors
    EXPECT_LT (c.x[5], c.x[6]);
    // The length is the last dot's 34,000 samples at 48 kHz, about 708 ms.
    EXPECT_NEAR (c.settings.lengthMs, 34000.0 * 1000.0 / 48000.0, 1e-9);
}

TEST (CurveModel, LoadingAsTheCurrentCurve)
{
    CurveRig rig;
    rig.setPoints ({ { 0.0f, 0.2f }, { 0.2f, 0.3f }, { 0.4f, 0.4f }, { 0.5f, 0.5f },
                     { 0.6f, 0.6f }, { 0.8f, 0.7f }, { 1.0f, 0.8f } }, { 0, 9 });
    const float rect[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    rig.curve.setSelectionRect (rect);
    rig.state.viewRange.xMin = 0.5;
    rig.grid.yIndex = 6;   // "8"

    // The view starting at x = 0.5 maps raw x 0.5 to view x 0; the grid span becomes 96 - (-24) =
    // 120, and the y index gives 8 for both the grid value and the time grid's rows.
    rig.curve.loadAsCurrent (-24, 96);
    EXPECT_EQ (rig.state.selection.hasSelection, 0);
    EXPECT_EQ (rig.state.workspace.pointCount, 7);
    EXPECT_FLOAT_EQ (rig.state.workspace.rawPoints[3].x, 0.5f);
    EXPECT_FLOAT_EQ (rig.state.workspace.viewPoints[3].x, 0.0f);   // view coordinates
    EXPECT_EQ (rig.grid.span, 120);
    EXPECT_EQ (rig.grid.yValue, 8);
    EXPECT_EQ (rig.state.timeGrid.rows, 8);
    EXPECT_EQ (rig.state.dirtyFlags[0], 1);
    EXPECT_EQ (rig.state.dirtyFlags[1], 1);
    // The table is built with evaluateCurveData's last argument true, unlike the false used
    // elsewhere in these tests.
    EXPECT_FLOAT_EQ (rig.state.workspace.valueTable[0], evaluateCurveData (rig.curve, 0.0, true));
}
