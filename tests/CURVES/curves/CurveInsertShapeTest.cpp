#include <gtest/gtest.h>

#include "CurveTestRig.h"
#include "CURVES/CurveEvaluation.h"

#include <cmath>

namespace
{
    const juce::String insertWarning = "!! Too close from existing point, try a little further !! \n \n OR: Max number of points is reached !! \n Can't INSERT.";
    const juce::String deleteWarning = "!! Line must be of at least 2 points !! \n Can't DELETE.";
    const juce::String duplicateWarning = "!! can't duplicate, \n would make to many points.. !!";

    // Value (1 - y) of the curve's cubic segments at X, with x(u) = X solved by bisection:
    // independent of the evaluation's own solver.
    double cubicValue (const Curve& c, double X)
    {
        const int n = c.settings.pointCount;
        for (int a = 0; a + 3 < n; a += 3)
        {
            if (X < c.x[a] || X > c.x[a + 3])
                continue;
            auto at = [&] (const float* v, double u)
            {
                const double s = 1.0 - u;
                return s * s * s * v[a] + 3.0 * s * s * u * v[a + 1] + 3.0 * s * u * u * v[a + 2] + u * u * u * v[a + 3];
            };
            double lo = 0.0, hi = 1.0;
            for (int k = 0; k < 60; ++k)
            {
                const double mid = 0.5 * (lo + hi);
                (at (c.x, mid) < X ? lo : hi) = mid;
            }
            return 1.0 - at (c.y, 0.5 * (lo + hi));
        }
        return -1.0;
    }

    bool tripletsValid (CurveRig& rig)
    {
        const int n = rig.count();
        if (n < 4 || (n - 1) % 3 != 0 || n != rig.curve.settings.pointCount)
            return false;
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (rig.curve.x[i]) || ! std::isfinite (rig.curve.y[i]))
                return false;
        for (int a = 3; a < n; a += 3)
            if (rig.curve.x[a] < rig.curve.x[a - 3])
                return false;
        return true;
    }
}

// Splitting keeps the shape: the cubic types by de Casteljau (both halves trace the old
// segment), the quadratic types (handles together, as their type places them), the line,
// polyline, step and three-step types exactly.
TEST (CurveInsert, SplitsKeepTheShape)
{
    struct Case { int type; float at; bool cubic; };
    const Case cases[] = {
        { segBezier, 0.37f, true }, { segB1, 0.61f, true }, { segBLim, 0.2f, true },
        { segQuadra, 0.4f, false }, { segQuadL, 0.7f, false },
        { segLine, 0.31f, false }, { segLinear, 0.12f, false }, { segLinear, 0.5f, false }, { segLinear, 0.85f, false },
        { segThreeSteps, 0.2f, false }, { segThreeSteps, 0.5f, false }, { segThreeSteps, 0.8f, false }, { segStep, 0.44f, false },
    };
    for (const auto& c : cases)
    {
        CurveRig rig;
        rig.setPoints ({ { 0.0f, 0.9f }, { 0.3f, 0.1f }, { 0.65f, 0.2f }, { 1.0f, 0.6f } }, { c.type });
        rig.curve.setSegmentType (0, c.type, false);   // handles where the type keeps them
        rig.changes = 0;
        Curve before;
        copyCurve (before, rig.curve);

        const int anchor = rig.curve.splitSegmentAt (true, c.at);
        ASSERT_EQ (anchor, 3) << c.type;
        ASSERT_EQ (rig.count(), 7);
        EXPECT_EQ (rig.curve.segmentTypes[1], c.type);
        EXPECT_GT (rig.changes, 0);
        for (double X = 0.0; X <= 1.0; X += 0.01)
        {
            const double was = c.cubic ? cubicValue (before, X) : evaluateCurveData (before, X, false);
            const double now = c.cubic ? cubicValue (rig.curve, X) : evaluateCurveData (rig.curve, X, false);
            ASSERT_NEAR (now, was, 1e-5) << "type " << c.type << " at " << X;
        }
    }

    // A straight cubic (leading x coefficient 0) split at 0.25 puts its anchor on the line.
    CurveRig rig;
    rig.setPoints ({ { 0.0f, 0.0f }, { 1.0f / 3.0f, 1.0f / 3.0f }, { 2.0f / 3.0f, 2.0f / 3.0f }, { 1.0f, 1.0f } });
    ASSERT_EQ (rig.curve.splitSegmentAt (true, 0.25f), 3);
    EXPECT_NEAR (rig.P (3).x, 0.25f, 1e-4f);
    EXPECT_NEAR (rig.P (3).y, 0.25f, 1e-4f);

    // On an anchor, or with a point under the pointer: nothing. Without commit: the preview only.
    EXPECT_EQ (rig.curve.splitSegmentAt (true, rig.P (3).x), -1);
    rig.state.workspace.hoveredPoint = 2;
    EXPECT_EQ (rig.curve.splitSegmentAt (true, 0.6f), -1);
    rig.state.workspace.hoveredPoint = -1;
    EXPECT_EQ (rig.curve.splitSegmentAt (false, 0.6f), -1);
    EXPECT_EQ (rig.count(), 7);
    EXPECT_EQ (rig.state.workspace.insertPreviewShown, 1);
    EXPECT_NEAR (rig.state.workspace.insertPreview[0], 0.6f, 1e-4f);
}

// Types 9, 10, 12 and 14 insert nothing at exactly a handle's x, but the preview still
// moves there, onto the curve: the editor shows it under the pointer.
TEST (CurveInsert, PreviewOnAHandlesX)
{
    for (int type : { segLine, segLinear, segThreeSteps, segStep })
        for (float at : { 0.3f, 0.6f })
        {
            CurveRig rig;
            rig.setPoints ({ { 0.0f, 0.8f }, { 0.3f, 0.5f }, { 0.6f, 0.4f }, { 1.0f, 0.2f } }, { type });
            ASSERT_EQ (rig.curve.splitSegmentAt (false, 0.9f), -1);   // a preview elsewhere first
            EXPECT_EQ (rig.curve.splitSegmentAt (true, at), -1) << type;
            EXPECT_EQ (rig.count(), 4);
            EXPECT_EQ (rig.state.workspace.insertPreviewShown, 1);
            EXPECT_FLOAT_EQ (rig.state.workspace.insertPreview[0], at) << type;
            EXPECT_NEAR (rig.state.workspace.insertPreview[1], 1.0f - evaluateCurveData (rig.curve, at, false), 1e-6f) << type;
        }
}

// Every other segment type splits into two valid halves whose new anchor lies on the
// curve as it was drawn.
TEST (CurveInsert, EveryTypeSplitsOnTheCurve)
{
    for (int type = 0; type < numCurveSegmentTypes; ++type)
    {
        if (type == segSin)
            continue;   // the wobble's anchor follows the pointer's height, not the curve
        for (float at : { 0.15f, 0.45f, 0.8f })
        {
            CurveRig rig;
            rig.setPoints ({ { 0.0f, 0.8f }, { 0.3f, 0.5f }, { 0.6f, 0.4f }, { 1.0f, 0.2f } }, { type });
            rig.curve.setSegmentType (0, type, false);
            const float expected = evaluateCurveData (rig.curve, at, false);
            const int anchor = rig.curve.splitSegmentAt (true, at);
            if (anchor < 0)
                continue;   // a range the type does not split in
            EXPECT_TRUE (tripletsValid (rig)) << type;
            EXPECT_NEAR (1.0f - rig.P (anchor).y, expected, 2e-3f) << "type " << type << " at " << at;
        }
    }
}

// Types 5 to 8 test their third range last, against the x of the point the first or second
// range placed: when that x lies between the second handle and the end anchor, a second
// insertion is made for the third range (its anchor at the third range's last point, its
// points set as that range gives them) and its anchor is returned. A split in the third range
// alone is one insertion.
TEST (CurveInsert, TheThirdRangeOfTypesFiveToEight)
{
    struct Case { int type; float h1, h2, at; bool third; int insertions; float fourthX; };
    const Case cases[] = {
        { segCSin, 0.3f, 0.6f, 0.595f, true, 2, 0.0f },      // second range, then x + 0.01 = 0.605
        { segCSin, 0.3f, 0.6f, 0.45f, false, 1, 0.46f },     // second range only
        { segCSin, 0.3f, 0.6f, 0.8f, true, 1, 0.0f },        // third range only
        { segSin, 0.3f, 0.6f, 0.599f, true, 2, 0.0f },       // second range, then x + 0.002
        { segCubicSp, 0.7f, 0.3f, 0.6f, true, 2, 0.0f },     // first range (crossed handles), then 0.66 x
        { segHermite, 0.7f, 0.3f, 0.2f, false, 1, 0.7f },    // first range only: 0.66 x = 0.132
    };
    for (const auto& k : cases)
    {
        CurveRig rig;
        const CurvePoint P0 { 0.0f, 0.8f }, P1 { k.h1, 0.5f }, P2 { k.h2, 0.4f }, P3 { 1.0f, 0.2f };
        rig.setPoints ({ P0, P1, P2, P3 }, { k.type });
        const int anchor = rig.curve.splitSegmentAt (true, k.at);
        const int n = 4 + 3 * k.insertions;
        ASSERT_EQ (anchor, 3 * k.insertions) << k.type << " at " << k.at << ": the last insertion's anchor";
        ASSERT_EQ (rig.count(), n) << k.type << " at " << k.at;
        EXPECT_FLOAT_EQ (rig.P (3).x, k.at);
        EXPECT_FLOAT_EQ (rig.P (n - 1).x, P3.x);
        for (int s = 0; s < k.insertions + 1; ++s)
            EXPECT_EQ (rig.curve.segmentTypes[s], k.type) << k.type << " segment " << s;
        EXPECT_TRUE (tripletsValid (rig)) << k.type;
        if (k.third)
        {
            const float last = 0.34f * k.at + 0.66f * P3.x;
            EXPECT_FLOAT_EQ (rig.P (1).x, P1.x) << k.type;
            EXPECT_FLOAT_EQ (rig.P (5).x, last) << k.type;
            if (k.insertions == 2)
            {
                EXPECT_FLOAT_EQ (rig.P (6).x, last) << k.type << ": the second anchor";
                EXPECT_NEAR (rig.P (6).y, rig.P (5).y, 1e-6f) << k.type;
            }
            if (k.type == segSin)
            {
                const float J = (k.at - P0.x) / (P3.x - P0.x) * (P3.y - P2.y);
                EXPECT_FLOAT_EQ (rig.P (2).x, k.at - 0.002f);
                EXPECT_FLOAT_EQ (rig.P (2).y, P3.y - J);
                EXPECT_FLOAT_EQ (rig.P (4).x, k.at + 0.002f);
                EXPECT_FLOAT_EQ (rig.P (5).y, P3.y);
            }
            else
            {
                EXPECT_FLOAT_EQ (rig.P (2).x, P2.x) << k.type;
                EXPECT_FLOAT_EQ (rig.P (2).y, P2.y) << k.type;
                EXPECT_FLOAT_EQ (rig.P (4).x, 0.67f * k.at + 0.33f * P3.x) << k.type;
            }
        }
        else
        {
            EXPECT_FLOAT_EQ (rig.P (4).x, k.fourthX) << k.type;
            EXPECT_FLOAT_EQ (rig.P (5).x, P2.x) << k.type << ": the old second handle stays";
        }
    }
}

// The point limit and its messages; segment types move with inserted and deleted anchors.
TEST (CurveInsert, LimitsMessagesAndSegmentTypes)
{
    CurveRig rig;
    rig.setPoints (CurveRig::evenCurve (340, [] (float x) { return x; }));   // 1,018 points
    ASSERT_EQ (rig.count(), 1018);
    EXPECT_GE (rig.curve.addPointAt (0.5005f, 0.3f), 0);
    EXPECT_EQ (rig.count(), 1021);
    EXPECT_EQ (rig.curve.addPointAt (0.7005f, 0.3f), -1);
    ASSERT_EQ (rig.messages.size(), 1u);
    EXPECT_EQ (rig.messages[0], insertWarning);
    EXPECT_EQ (rig.curve.splitSegmentAt (true, 0.9005f), -1);
    EXPECT_EQ (rig.messages.size(), 1u);   // refused silently
    EXPECT_EQ (rig.count(), 1021);

    // Types over 250 segments: insert before the first point, delete the first anchor.
    CurveRig types;
    auto pts = CurveRig::evenCurve (300, [] (float x) { return 0.5f * x; });
    for (auto& p : pts)
        p.x = 0.1f + 0.9f * p.x;
    std::vector<int> t;
    for (int k = 0; k < 299; ++k)
        t.push_back (k % 16);
    types.setPoints (pts, t);
    EXPECT_EQ (types.curve.addPointAt (0.05f, 0.2f), 0);
    EXPECT_EQ (types.curve.segmentTypes[0], segBezier);
    for (int k = 0; k < 299; ++k)
        ASSERT_EQ (types.curve.segmentTypes[k + 1], k % 16) << k;
    types.curve.deletePoint (0);
    types.curve.deletePoint (0);
    for (int k = 0; k < 298; ++k)
        ASSERT_EQ (types.curve.segmentTypes[k], (k + 1) % 16) << k;

    // Four points cannot lose one; seven can. Between two half-handle segments the merged
    // segment's handles meet.
    CurveRig small;
    small.setPoints ({ { 0, 0 }, { 0.3f, 0.3f }, { 0.6f, 0.6f }, { 1, 1 } });
    small.curve.deletePoint (3);
    EXPECT_EQ (small.count(), 4);
    ASSERT_EQ (small.messages.size(), 1u);
    EXPECT_EQ (small.messages[0], deleteWarning);
    small.setPoints ({ { 0, 0 }, { 0.1f, 0.1f }, { 0.3f, 0.2f }, { 0.4f, 0.4f }, { 0.5f, 0.5f }, { 0.7f, 0.6f }, { 1, 1 } },
                     { segB1, segQuadra });
    small.curve.deletePoint (3);
    EXPECT_EQ (small.count(), 4);
    EXPECT_EQ (small.P (2).x, small.P (1).x);
    EXPECT_EQ (small.P (2).y, small.P (1).y);

    // Anchors 0.02 apart fuse, 0.03 apart do not.
    for (float gap : { 0.02f, 0.03f })
    {
        CurveRig fuse;
        fuse.setPoints ({ { 0, 0.5f }, { 0.1f, 0.5f }, { 0.2f, 0.5f }, { 0.4f, 0.5f }, { 0.4f + gap / 3, 0.5f },
                          { 0.4f + 2 * gap / 3, 0.5f }, { 0.4f + gap, 0.5f }, { 0.7f, 0.5f }, { 0.8f, 0.5f }, { 1, 0.5f } });
        fuse.curve.fuseAnchorPair (3, 6);
        EXPECT_EQ (fuse.count(), gap < 0.025f ? 7 : 10) << gap;
    }
}

// Changing a segment's type places its handles for the new type.
TEST (CurveInsert, SegmentTypesPlaceTheirHandles)
{
    CurveRig rig;
    rig.setPoints ({ { 0.0f, 0.2f }, { 1.0f / 3.0f, 0.4f }, { 2.0f / 3.0f, 0.6f }, { 1.0f, 0.8f },
                     { 1.0f, 0.8f }, { 1.0f, 0.8f }, { 1.0f, 0.8f } });
    rig.curve.setSegmentType (0, segQuadra, false);
    EXPECT_NEAR (rig.P (1).x, 0.5f, 1e-6f);
    EXPECT_NEAR (rig.P (2).y, 0.5f, 1e-6f);

    rig.curve.setSegmentType (0, segSin, false);
    EXPECT_NEAR (rig.P (1).y, 0.53f, 1e-6f);          // 0.2 - 0.33 is below 0
    EXPECT_NEAR (rig.P (2).y, 0.8f + 0.03125f, 1e-6f);

    CurveRig all;
    all.setPoints (CurveRig::evenCurve (5, [] (float x) { return 1.0f - x * x; }));
    all.curve.setSegmentType (0, segStep, true);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (all.curve.segmentTypes[k], segStep);
        EXPECT_NEAR (all.P (3 * k + 1).x, all.P (3 * k).x + 0.01f, 1e-6f);
        EXPECT_EQ (all.P (3 * k + 1).y, all.P (3 * k).y);
        EXPECT_NEAR (all.P (3 * k + 2).x, all.P (3 * k + 3).x - 0.01f, 1e-6f);
        EXPECT_EQ (all.P (3 * k + 2).y, all.P (3 * k + 3).y);
    }
    // The type byte after the last segment places nothing past the last point.
    all.curve.setSegmentType (4, segLine, false);
    EXPECT_EQ (all.count(), 13);
    EXPECT_EQ (all.P (12).x, 1.0f);
}

// Shape templates dropped on a segment.
TEST (CurveInsert, ShapesDroppedOnASegment)
{
    auto segmentFrom02To06 = [] (CurveRig& rig)
    {
        rig.setPoints ({ { 0.0f, 0.5f }, { 0.1f, 0.5f }, { 0.15f, 0.5f }, { 0.2f, 0.5f }, { 0.3f, 0.5f }, { 0.5f, 0.5f },
                         { 0.6f, 0.5f }, { 0.7f, 0.5f }, { 0.9f, 0.5f }, { 1.0f, 0.5f } });
    };

    CurveRig steps;
    segmentFrom02To06 (steps);
    steps.curve.insertShape (1, 7);
    EXPECT_NEAR (steps.P (6).x, 0.3999f, 1e-6f);
    EXPECT_EQ (steps.P (6).y, 0.5f);
    EXPECT_EQ (steps.curve.segmentTypes[1], segStep);
    EXPECT_EQ (steps.curve.segmentTypes[2], segStep);

    CurveRig ramp;
    segmentFrom02To06 (ramp);
    ramp.curve.insertShape (1, 1);
    ASSERT_EQ (ramp.count(), 16);
    const CurvePoint anchors[4] = { { 0.2f, 0.5f }, { 0.2001f, 1.0f }, { 0.5999f, 0.0f }, { 0.6f, 0.5f } };
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (ramp.P (3 + 3 * k).x, anchors[k].x, 1e-6f) << k;
        EXPECT_NEAR (ramp.P (3 + 3 * k).y, anchors[k].y, 1e-6f) << k;
    }
    for (int s = 1; s <= 3; ++s)
    {
        EXPECT_EQ (ramp.curve.segmentTypes[s], segBezier);
        const CurvePoint A = ramp.P (3 * s), B = ramp.P (3 * s + 3);
        EXPECT_NEAR (ramp.P (3 * s + 1).x, A.x + 0.05f * (B.x - A.x), 1e-6f);
        EXPECT_NEAR (ramp.P (3 * s + 2).y, B.y + 0.05f * (A.y - B.y), 1e-6f);
    }

    // Every template leaves a valid curve and records its undo step.
    for (int shape = 0; shape < 16; ++shape)
    {
        CurveRig rig;
        juce::StringArray edits;
        rig.curve.onEdit = [&] (const juce::String& label) { edits.add (label); };
        segmentFrom02To06 (rig);
        rig.curve.insertShape (1, shape);
        EXPECT_TRUE (tripletsValid (rig)) << shape;
        EXPECT_EQ (edits.joinIntoString (","), "insert shape") << shape;
    }
}

// Duplicating a selection copies it to its right; a single anchor or a copy past the point
// limit is refused with the message and changes nothing.
TEST (CurveInsert, DuplicatingASelection)
{
    auto setUp = [] (CurveRig& rig, const std::vector<CurvePoint>& pts)
    {
        rig.setPoints (pts);
        const float rect[4] = { 0.15f, 0.0f, 0.35f, 1.0f };
        rig.curve.setSelectionRect (rect);
        auto& sel = rig.state.selection;
        sel.pointsRect[0] = 0.2f; sel.pointsRect[1] = 0.4f; sel.pointsRect[2] = 0.3f; sel.pointsRect[3] = 0.6f;
    };

    CurveRig rig;
    juce::StringArray edits;
    rig.curve.onEdit = [&] (const juce::String& label) { edits.add (label); };
    setUp (rig, { { 0.0f, 0.5f }, { 0.05f, 0.5f }, { 0.15f, 0.5f }, { 0.2f, 0.5f }, { 0.23f, 0.45f }, { 0.27f, 0.55f },
                  { 0.3f, 0.5f }, { 0.5f, 0.5f }, { 0.8f, 0.5f }, { 1.0f, 0.5f } });
    ASSERT_EQ (rig.state.selection.anchorCount, 2);
    rig.curve.duplicateSelection();
    EXPECT_EQ (edits.joinIntoString (","), "duplicate sel");
    std::vector<float> xs;
    for (int a = 0; a < rig.count(); a += 3)
        xs.push_back (rig.P (a).x);
    ASSERT_EQ (xs.size(), 6u);
    EXPECT_NEAR (xs[1], 0.2f, 1e-6f);
    EXPECT_NEAR (xs[2], 0.3f, 1e-6f);
    EXPECT_NEAR (xs[3], 0.4f, 1e-5f);
    EXPECT_NEAR (xs[4], 0.401f, 1e-5f);
    EXPECT_NEAR (rig.state.selection.pointsRect[0], 0.3f, 1e-6f);
    EXPECT_TRUE (tripletsValid (rig));

    CurveRig single;
    single.setPoints ({ { 0.0f, 0.5f }, { 0.1f, 0.5f }, { 0.2f, 0.5f }, { 0.25f, 0.5f }, { 0.5f, 0.5f }, { 0.8f, 0.5f }, { 1.0f, 0.5f } });
    const float rect[4] = { 0.22f, 0.0f, 0.28f, 1.0f };
    single.curve.setSelectionRect (rect);
    single.curve.duplicateSelection();
    ASSERT_EQ (single.messages.size(), 1u);
    EXPECT_EQ (single.messages[0], duplicateWarning);

    // Near the point limit: refused before anything changes (no anchor added, no undo step).
    CurveRig full;
    juce::StringArray fullEdits;
    full.curve.onEdit = [&] (const juce::String& label) { fullEdits.add (label); };
    // 300 anchors close together up to x 0.3, then two: copying half of them cannot fit.
    auto pts = CurveRig::evenCurve (300, [] (float) { return 0.5f; });
    for (auto& p : pts)
        p.x *= 0.3f;
    pts.insert (pts.end(), { { 0.35f, 0.5f }, { 0.45f, 0.5f }, { 0.5f, 0.5f }, { 0.7f, 0.5f }, { 0.8f, 0.5f }, { 1.0f, 0.5f } });
    setUp (full, pts);
    ASSERT_GT (full.state.selection.anchorCount, 1);
    const int before = full.count();
    full.curve.duplicateSelection();
    EXPECT_EQ (full.count(), before);
    EXPECT_TRUE (fullEdits.isEmpty());
    ASSERT_EQ (full.messages.size(), 1u);
    EXPECT_EQ (full.messages[0], duplicateWarning);
}
