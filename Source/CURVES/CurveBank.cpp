/*
 * Holds a sound's curves in slots: lane curves addressed by ids 0 and up, then morph targets
 * addressed by ids −1 to −3. wire gives every slot its index, sound and timing, but attaches the
 * shared editing state to lane curves only. find maps an id to its slot, and evaluate and morph
 * read curves through it. morph blends two lane curves' played points into a target slot chosen by
 * flags, then evaluates that target.
 */
#include "CURVES/CurveBank.h"

#include <algorithm>

void CurveBank::wire (int sound, CurveEditingState& state, GridSettings& grid, EngineTiming& timing) noexcept
{
    for (int i = 0; i < numSlots; ++i)
    {
        Curve& c = slots[i];
        // Slots past the lane curves get numLaneCurves − 1 − i, so the first one is −1 and the
        // next −2. They keep null editing pointers.
        c.index = i < numLaneCurves ? i : numLaneCurves - 1 - i;
        c.sound = sound;
        c.timing = &timing;
        if (i >= numLaneCurves)
            continue;
        c.workspace = &state.workspace;
        c.viewRange = &state.viewRange;
        c.dirtyFlag = state.dirtyFlags;
        c.grid = &grid;
        c.selection = &state.selection;
        c.cursor = &state.cursor;
        c.modifierKeys = &state.modifierKeys;
        c.axisLock = &state.axisLock;
        c.timeGrid = &state.timeGrid;
    }
}

Curve* CurveBank::find (int id) noexcept
{
    if (id >= 0 && id < numLaneCurves)
        return &slots[id];
    if (id <= -1 && id >= -3)
        return &slots[numLaneCurves - 1 - id];
    return nullptr;
}

const Curve* CurveBank::find (int id) const noexcept
{
    return const_cast<CurveBank*> (this)->find (id);
}

float CurveBank::evaluate (int id, double x, bool useWorkspace, bool) const noexcept
{
    const Curve* c = find (id);
    if (c == nullptr)
        return 0.0f;
    // With useWorkspace set the curve goes to evaluateCurveData; otherwise it goes to
    // evaluatePlayedCurve. The last flag is ignored.
    return useWorkspace ? evaluateCurveData (*c, x, true) : evaluatePlayedCurve (*c, x);
}

double CurveBank::shape (double x, double bend, int shapeCode) const noexcept
{
    return shapeSegment (x, bend, shapeCode, slots);
}

double CurveBank::morph (int a, int b, double x, double weight, bool f, bool g, bool h, bool l) noexcept
{
    Curve* A = find (a);
    Curve* Bc = find (b);
    // Morph targets, with negative ids, are refused as sources.
    if (A == nullptr || Bc == nullptr || a < 0 || b < 0)
        return 0.0;

    // The flag l picks target C; otherwise f or g picks B, and anything else picks A.
    Curve& T = *find (l ? morphCurveC : ((f || g) ? morphCurveB : morphCurveA));
    // Both sources as the engine plays them (an edit in progress publishes whole copies).
    const CurvePointsView pa = A->playedPoints(), pb = Bc->playedPoints();
    // The count comes from the first source, clamped to 1..maxCurvePoints, and the second source
    // is read over the same range.
    const int n = std::min (std::max ((int) pa.pointCount, 1), maxCurvePoints);

    if (h)
    {
        std::fill (T.segmentTypes, T.segmentTypes + n, (uint8_t) 0);
    }
    else
    {
        std::copy (pa.segmentTypes, pa.segmentTypes + n, T.segmentTypes);
    }

    // At weight 0 or 1 the chosen source is evaluated directly and the target's points are left
    // untouched, though its types were already written above.
    if ((weight == 0.0 || weight == 1.0) && ! h)
        return (double) evaluateCurvePoints (weight == 0.0 ? *A : *Bc, weight == 0.0 ? pa : pb, x, false);

    {
        const float keep = (float) (1.0 - weight);
        // Points first, counts last, so the target is never read with more points than written.
        for (int i = 0; i < n; ++i)
        {
            // For example, weight 0.25 gives 0.75 of the first source plus 0.25 of the second.
            T.x[i] = (float) ((double) keep * pa.x[i] + weight * pb.x[i]);
            T.y[i] = (float) ((double) keep * pa.y[i] + weight * pb.y[i]);
        }
        T.settings.pointCount = n;
        T.settings.anchorCount = (int32_t) (((float) n + 2.0f) / 3.0f);
        T.settings.segmentCount = T.settings.anchorCount - 1;
    }

    return (double) evaluateCurveData (T, x, false);
}
