#include <gtest/gtest.h>

#include "CurveTestRig.h"

#include <cmath>
#include <random>

namespace
{
    // Three segments: anchors at x 0, 0.3, 0.6, 1 with handles on the straight lines.
    void threeSegments (CurveRig& rig, int type = segBezier)
    {
        rig.setPoints ({ { 0.0f, 0.5f }, { 0.1f, 0.4667f }, { 0.2f, 0.4333f },
                         { 0.3f, 0.4f }, { 0.4f, 0.4667f }, { 0.5f, 0.5333f },
                         { 0.6f, 0.6f }, { 0.7333f, 0.5667f }, { 0.8667f, 0.5333f }, { 1.0f, 0.5f } },
                       { type, type, type });
    }

    // What the editor does when the button goes down on the selection.
    void pressOnSelection (CurveRig& rig, float x, float y, bool move, int edge = 0)
    {
        auto& sel = rig.state.selection;
        std::copy (sel.viewRect, sel.viewRect + 4, sel.startRect);
        sel.dragOrigin[0] = x;
        sel.dragOrigin[1] = y;
        sel.travelLeft = sel.travelRight = 1.0f;
        sel.moveDrag = move ? 1 : 0;
        sel.edgeDrag = move ? 0 : 1;
        sel.dragEdge = (int16_t) edge;
        rig.state.workspace.dragStartPoints = rig.state.workspace.viewPoints;
    }

    void select (CurveRig& rig, float x0, float y0, float x1, float y1)
    {
        const float rect[4] = { x0, y0, x1, y1 };
        rig.curve.setSelectionRect (rect);
    }

    float width (const float* r)  { return r[2] - r[0]; }
    float height (const float* r) { return r[3] - r[1]; }
}

TEST (CurveEditing, SnappingToTheGrid)
{
    CurveRig rig;
    rig.curve.setLengthFromBeats (4.0);
    rig.grid.xValue = 16;
    EXPECT_NEAR (rig.curve.snapX (0.55), 0.5625, 1e-12);
    EXPECT_NEAR (rig.curve.snapX (0.53), 0.5, 1e-12);
    rig.grid.xValue = 1;
    EXPECT_EQ (rig.curve.snapX (0.53), 0.53);

    // Curves 4 and 5 snap along their whole length, halves away from zero.
    CurveRig osc (4);
    osc.grid.xValue = 8;
    EXPECT_NEAR (osc.curve.snapX (0.3), 0.25, 1e-12);
    EXPECT_NEAR (osc.curve.snapX (0.3125), 0.375, 1e-12);

    rig.grid.yValue = 4;
    EXPECT_NEAR (rig.curve.snapY (0.3), 0.25, 1e-12);
    rig.state.viewRange.yMin = 0.5;   // zoomed: snaps in values, returns view positions
    rig.state.viewRange.yMax = 1.0;
    EXPECT_NEAR (rig.curve.snapY (0.45), 0.5, 1e-12);   // value 0.775 -> 0.75
}

TEST (CurveEditing, SelectingWithARectangle)
{
    CurveRig rig;
    threeSegments (rig);
    int selectedCalls = 0, clearedCalls = 0;
    rig.state.selection.onSelected = [&] { ++selectedCalls; };
    rig.state.selection.onCleared = [&] { ++clearedCalls; };

    select (rig, 0.25f, 0.0f, 0.65f, 1.0f);
    const auto& sel = rig.state.selection;
    EXPECT_EQ (sel.pointCount, 4);   // points 3..6
    EXPECT_EQ (sel.firstPoint, 3);
    EXPECT_EQ (sel.lastPoint, 6);
    EXPECT_EQ (sel.firstAnchor, 3);
    EXPECT_EQ (sel.lastAnchor, 6);
    EXPECT_EQ (sel.anchorCount, 2);
    EXPECT_EQ (selectedCalls, 1);

    // 0.02 wide: too narrow to select, and the selection is cleared even over points.
    select (rig, 0.2f, 0.0f, 0.22f, 1.0f);
    EXPECT_EQ (sel.rectActive, 0);
    EXPECT_EQ (sel.hasSelection, 0);
    EXPECT_EQ (sel.pointFlags[2], 0);
    EXPECT_EQ (clearedCalls, 1);
}

TEST (CurveEditing, EdgeDragsKeepTheRectangleAndTheAnchorsInOrder)
{
    CurveRig rig;
    threeSegments (rig);
    select (rig, 0.5f, 0.3f, 0.75f, 0.7f);   // points 5, 6, 7
    const auto& sel = rig.state.selection;
    ASSERT_EQ (sel.firstAnchor, 6);

    // Left edge far to the right: stops 0.02 wide.
    pressOnSelection (rig, 0.5f, 0.5f, false, 0);
    rig.curve.dragSelection (1.5f, 0.5f);
    EXPECT_NEAR (width (sel.viewRect), 0.02f, 1e-6);

    // Left edge far to the left: the offset stops at the gap to the anchor before.
    rig.curve.dragSelection (-1.0f, 0.5f);
    EXPECT_NEAR (sel.viewRect[0], 0.5f - 0.3f, 1e-6);
    for (int k = 3; k < 10; k += 3)
        EXPECT_GT (rig.curve.x[k], rig.curve.x[k - 3]);

    // Top edge far down: stops 0.04 high.
    select (rig, 0.5f, 0.3f, 0.75f, 0.7f);
    pressOnSelection (rig, 0.6f, 0.3f, false, 2);
    rig.curve.dragSelection (0.6f, 2.0f);
    EXPECT_NEAR (height (sel.viewRect), 0.04f, 1e-6);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_GE (rig.curve.y[i], 0.0f);
        EXPECT_LE (rig.curve.y[i], 1.0f);
    }
}

TEST (CurveEditing, MovingTheSelection)
{
    CurveRig rig;
    threeSegments (rig);
    select (rig, 0.5f, 0.3f, 0.75f, 0.7f);
    rig.state.modifierKeys.fineMove = 1;
    pressOnSelection (rig, 0.6f, 0.5f, true);
    rig.curve.dragSelection (0.8f, 0.5f);
    EXPECT_NEAR (rig.curve.x[6], 0.62f, 1e-6);   // a pointer offset of 0.2 moves by 0.02
    EXPECT_NEAR (rig.state.selection.viewRect[0], 0.52f, 1e-6);
    rig.state.modifierKeys.fineMove = 0;

    // A handle that the move brings within 0.02 of its anchor is set 0.02 off it,
    // towards the segment's other anchor.
    threeSegments (rig);
    select (rig, 0.27f, 0.35f, 0.33f, 0.45f);   // anchor 3 alone
    ASSERT_EQ (rig.state.selection.pointCount, 1);
    pressOnSelection (rig, 0.3f, 0.4f, true);
    rig.curve.dragSelection (0.395f, 0.46f);
    EXPECT_NEAR (rig.P (3).x, 0.395f, 1e-6);
    EXPECT_NEAR (rig.P (4).y - rig.P (3).y, 0.02f, 1e-6);
    EXPECT_GE (rig.P (4).x, rig.P (3).x);
}

TEST (CurveEditing, DrawModePicksAndSetsLevels)
{
    CurveRig rig;
    threeSegments (rig);
    rig.curve.pickPoint (0.45f, 1.0f, true);
    EXPECT_EQ (rig.state.workspace.pickedPoint, 3);
    EXPECT_EQ (rig.state.workspace.pickSegment, 1);
    EXPECT_NEAR (rig.curve.y[3], 0.99f, 1e-6);
    EXPECT_EQ (rig.state.selection.rectActive, 0);

    // Both anchors on the bottom edge: nothing is picked.
    rig.curve.y[3] = rig.curve.y[6] = 1.0f;
    rig.curve.loadWorkspaceInView();
    rig.state.workspace.pickedPoint = -1;
    rig.curve.pickPoint (0.45f, 0.2f, true);
    EXPECT_EQ (rig.state.workspace.pickedPoint, -1);
    EXPECT_EQ (rig.curve.y[3], 1.0f);
}

TEST (CurveEditing, AnchorsStopBeforeTheirNeighbours)
{
    CurveRig rig;
    threeSegments (rig);
    rig.curve.updateHandleDeltas (3);
    rig.drag (3, 0.9f, 0.4f);
    EXPECT_NEAR (rig.P (3).x, 0.6f - 0.003125f, 1e-6);
    rig.curve.updateHandleDeltas (3);
    rig.drag (3, -0.5f, 0.4f);
    EXPECT_NEAR (rig.P (3).x, 0.003125f, 1e-6);

    // Before a knot-type segment the anchor stops before that segment's first handle.
    threeSegments (rig);
    rig.curve.segmentTypes[1] = segCubicSp;
    rig.curve.updateHandleDeltas (3);
    rig.drag (3, 0.9f, 0.4f);
    EXPECT_NEAR (rig.P (3).x, 0.4f - 0.003125f, 1e-6);
}

TEST (CurveEditing, HandlesStayInsideTheirSegment)
{
    struct Row { int type; float toX, toY; float expectX; const char* what; };
    // Point 4 is the first handle of segment 1 (anchors at 0.3 and 0.6).
    const Row rows[] = {
        { 0, 0.9f,  0.2f, 0.599f,   "past the next anchor" },
        { 0, 0.3f,  0.4f, 0.30625f, "onto its own anchor" },
        { 5, 0.55f, 0.1f, 0.30625f, "fixed beside its anchor" },
        { 9, 0.55f, 0.1f, 0.4f,     "line: unchanged" },
        { 14, 0.55f, 0.1f, 0.4f,    "step: unchanged" },
        { 6, 0.9f,  0.2f, 0.499f,   "knot: before the next point" },
    };
    for (const auto& row : rows)
    {
        CurveRig rig;
        threeSegments (rig);
        rig.curve.segmentTypes[1] = (uint8_t) row.type;
        rig.curve.loadWorkspaceInView();
        rig.curve.updateHandleDeltas (4);
        rig.drag (4, row.toX, row.toY);
        EXPECT_NEAR (rig.P (4).x, row.expectX, 1e-5) << row.what;
        if (row.type == 9 || row.type == 14)
        {
            EXPECT_NEAR (rig.P (4).y, 0.4667f, 1e-5) << row.what;
        }
    }

    // Half-handle types move both handles as one point, limited in height to the anchors.
    CurveRig rig;
    threeSegments (rig, segBLim);
    rig.curve.updateHandleDeltas (4);
    rig.drag (4, 0.45f, 0.0f);
    EXPECT_EQ (rig.P (4).x, rig.P (5).x);
    EXPECT_EQ (rig.P (4).y, rig.P (5).y);
    EXPECT_NEAR (rig.P (4).y, 0.4f, 1e-6);

    // Dragged onto its own anchor the handle is put beside it; the twin of types 1 to 4 takes
    // that x, the twin of types 11, 13 and 15 the pointer's x as limited to the segment.
    struct TwinRow { int type; float twinX; };
    for (const auto& r : { TwinRow { segB1, 0.30625f }, TwinRow { segQuadL, 0.30625f }, TwinRow { segLinLim, 0.3f },
                           TwinRow { segTwoSteps, 0.3f }, TwinRow { segFx, 0.3f } })
    {
        CurveRig twinRig;
        threeSegments (twinRig, r.type);
        twinRig.curve.updateHandleDeltas (4);
        twinRig.drag (4, 0.29f, 0.4f);
        EXPECT_NEAR (twinRig.P (4).x, 0.30625f, 1e-6) << r.type;
        EXPECT_NEAR (twinRig.P (5).x, r.twinX, 1e-6) << r.type;
        EXPECT_EQ (twinRig.P (5).y, twinRig.P (4).y) << r.type;
    }
}

TEST (CurveEditing, LinkedTangentsKeepTheirLength)
{
    CurveRig rig;
    threeSegments (rig);
    rig.state.workspace.linkTangentsDefault = 1;
    auto length = [] (CurvePoint a, CurvePoint b) { return std::hypot (a.x - b.x, a.y - b.y); };
    const float before = length (rig.P (2), rig.P (3));

    rig.curve.updateHandleDeltas (4);
    rig.drag (4, 0.38f, 0.3f);
    const CurvePoint anchor = rig.P (3), moved = rig.P (4), twin = rig.P (2);
    EXPECT_NEAR (length (twin, anchor), before, 1e-5);
    const float cross = (moved.x - anchor.x) * (twin.y - anchor.y) - (moved.y - anchor.y) * (twin.x - anchor.x);
    EXPECT_NEAR (cross, 0.0f, 1e-5);                                        // in line
    EXPECT_LT ((moved.x - anchor.x) * (twin.x - anchor.x), 0.0f);           // opposite sides

    // The restrict-axis key unlinks them for this move.
    threeSegments (rig);
    rig.state.modifierKeys.restrictAxis = 1;
    rig.curve.updateHandleDeltas (4);
    rig.drag (4, 0.38f, 0.3f);
    EXPECT_NEAR (rig.P (2).x, 0.2f, 1e-6);
    EXPECT_NEAR (rig.P (2).y, 0.4333f, 1e-6);
}

TEST (CurveEditing, HandlesFollowAMovedAnchor)
{
    CurveRig rig;
    threeSegments (rig);
    rig.curve.updateHandleDeltas (3);
    rig.drag (3, 0.4f, 0.4f);
    EXPECT_NEAR (rig.P (2).x, 0.3f, 1e-6);
    EXPECT_NEAR (rig.P (4).x, 0.5f, 1e-6);
    EXPECT_NEAR (rig.P (2).y, 0.4333f, 1e-5);
    EXPECT_NEAR (rig.P (4).y, 0.4667f, 1e-5);

    // Fewer than four points: only clamped.
    CurveRig tiny;
    tiny.setPoints ({ { 0.2f, 0.5f }, { 0.7f, 0.5f } });
    tiny.state.workspace.viewPoints[1] = { 1.4f, -0.3f };
    tiny.curve.constrainPoint (1);
    EXPECT_EQ (tiny.curve.x[1], 1.0f);
    EXPECT_EQ (tiny.curve.y[1], 0.0f);
}

TEST (CurveEditing, FxHandleKeepsItsRelativePlace)
{
    CurveRig rig;
    // Segment 1 is Fx with its common handle at 30 % across and 70 % down its box.
    rig.setPoints ({ { 0.0f, 0.5f }, { 0.1f, 0.5f }, { 0.2f, 0.4f }, { 0.3f, 0.4f },
                     { 0.39f, 0.54f }, { 0.39f, 0.54f }, { 0.6f, 0.6f }, { 0.7f, 0.6f }, { 0.9f, 0.5f }, { 1.0f, 0.5f } },
                   { 0, 15, 0 });
    rig.curve.updateHandleDeltas (3);
    rig.drag (3, 0.2f, 0.2f);
    const float fx = (rig.P (4).x - rig.P (3).x) / (rig.P (6).x - rig.P (3).x);
    const float fy = (rig.P (4).y - rig.P (3).y) / (rig.P (6).y - rig.P (3).y);
    EXPECT_NEAR (fx, 0.3f, 1e-4);
    EXPECT_NEAR (fy, 0.7f, 1e-4);
    EXPECT_EQ (rig.P (4).x, rig.P (5).x);

    // A flat Fx segment has no height to take a fraction of: the handle goes to the
    // middle instead of becoming not-a-number.
    rig.setPoints ({ { 0.0f, 0.5f }, { 0.1f, 0.5f }, { 0.2f, 0.4f }, { 0.3f, 0.4f },
                     { 0.4f, 0.4f }, { 0.4f, 0.4f }, { 0.6f, 0.4f }, { 0.7f, 0.6f }, { 0.9f, 0.5f }, { 1.0f, 0.5f } },
                   { 0, 15, 0 });
    rig.curve.updateHandleDeltas (6);
    rig.drag (6, 0.6f, 0.8f);
    for (int i = 3; i <= 6; ++i)
    {
        EXPECT_TRUE (std::isfinite (rig.curve.x[i]) && std::isfinite (rig.curve.y[i])) << i;
    }
    EXPECT_NEAR (rig.P (4).y, 0.6f, 1e-5);
    EXPECT_TRUE (std::isfinite (evaluateCurveData (rig.curve, 0.45, false)));
}

// Long scripted sequences of drags on random points: whatever the user does, anchors
// stay in order, Bezier handles stay between their anchors and nothing leaves 0..1.
TEST (CurveEditing, ScriptedDragsKeepEveryConstraint)
{
    for (int typeMix = 0; typeMix < 2; ++typeMix)
    {
        CurveRig rig;
        rig.setPoints ({ { 0.0f, 0.5f }, { 0.05f, 0.45f }, { 0.1f, 0.4f }, { 0.15f, 0.35f },
                         { 0.2f, 0.3f }, { 0.25f, 0.35f }, { 0.3f, 0.4f }, { 0.4f, 0.5f },
                         { 0.5f, 0.6f }, { 0.6f, 0.7f }, { 0.7f, 0.6f }, { 0.8f, 0.5f }, { 1.0f, 0.4f } },
                       typeMix == 0 ? std::initializer_list<int> { 0, 0, 0, 0 }
                                    : std::initializer_list<int> { 15, 6, 3, 12 });
        rig.state.workspace.linkTangentsDefault = typeMix == 0 ? 1 : 0;
        std::mt19937 random ((std::mt19937::result_type) (1234 + typeMix));
        std::uniform_real_distribution<float> pos (0.0f, 1.0f);
        std::uniform_int_distribution<int> point (0, 12);

        for (int step = 0; step < 2000; ++step)
        {
            const int i = point (random);
            rig.curve.updateHandleDeltas (i);
            rig.drag (i, pos (random), pos (random));

            const float* x = rig.curve.x;
            const float* y = rig.curve.y;
            for (int k = 0; k < 13; ++k)
            {
                ASSERT_TRUE (x[k] >= 0.0f && x[k] <= 1.0f && y[k] >= 0.0f && y[k] <= 1.0f)
                    << "step " << step << " point " << k << " (" << x[k] << ", " << y[k] << ")";
            }
            for (int a = 3; a < 13; a += 3)
                ASSERT_GT (x[a], x[a - 3]) << "step " << step;
            if (typeMix == 0)
                for (int h = 1; h < 12; ++h)
                    if (h % 3 != 0)
                    {
                        const int a = (h / 3) * 3;
                        ASSERT_GE (x[h], x[a]) << "step " << step << " handle " << h;
                        ASSERT_LE (x[h], x[a + 3]) << "step " << step << " handle " << h;
                    }
            ASSERT_TRUE (std::isfinite (evaluateCurveData (rig.curve, pos (random), false)));
        }
    }
}
