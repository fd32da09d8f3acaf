#include "CURVES/CurveBank.h"

#include <algorithm>

void CurveBank::wire (int sound, CurveEditingState& state, GridSettings& grid, EngineTiming& timing) noexcept
{
    for (int i = 0; i < numSlots; ++i)
    {
        Curve& c = slots[i];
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
    return c != nullptr ? evaluateCurveData (*c, x, useWorkspace) : 0.0f;
}

double CurveBank::shape (double x, double bend, int shapeCode) const noexcept
{
    return shapeSegment (x, bend, shapeCode, slots);
}

double CurveBank::morph (int a, int b, double x, double weight, bool f, bool g, bool h, bool l) noexcept
{
    Curve* A = find (a);
    Curve* Bc = find (b);
    if (A == nullptr || Bc == nullptr || a < 0 || b < 0)
        return 0.0;

    Curve& T = *find (l ? morphCurveC : ((f || g) ? morphCurveB : morphCurveA));
    const int n = std::min (std::max ((int) A->settings.pointCount, 1), maxCurvePoints);

    if (h)
    {
        std::fill (T.segmentTypes, T.segmentTypes + n, (uint8_t) 0);
    }
    else
    {
        std::copy (A->segmentTypes, A->segmentTypes + n, T.segmentTypes);
        T.markSplinesUnbuilt();
    }

    const Curve* chosen = &T;
    if ((weight == 0.0 || weight == 1.0) && ! h)
    {
        chosen = weight == 0.0 ? A : Bc;
    }
    else
    {
        const float keep = (float) (1.0 - weight);
        // Points first, counts last, so the target is never read with more points than written.
        for (int i = 0; i < n; ++i)
        {
            T.x[i] = (float) ((double) keep * A->x[i] + weight * Bc->x[i]);
            T.y[i] = (float) ((double) keep * A->y[i] + weight * Bc->y[i]);
        }
        T.settings.pointCount = n;
        T.settings.anchorCount = (int32_t) (((float) n + 2.0f) / 3.0f);
        T.settings.segmentCount = T.settings.anchorCount - 1;
    }

    return (double) evaluateCurveData (*chosen, x, false);
}
