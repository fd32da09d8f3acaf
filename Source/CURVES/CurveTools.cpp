/*
 * Implements the whole-curve tools of the "Process cv:" and "Shape:" menus, and the Curve methods
 * those tools share. applyCurveTool dispatches each tool in a fixed order: it records an undo
 * step, resets the view, clears the selection, applies the tool, then reports the change. Some
 * tools write the raw arrays c.x and c.y and then copy them into the workspace. Others edit the
 * workspace view points P and then commit them back into the curve. The preset shape tables and
 * the steps tools fully replace the curve's points, while the remaining tools reshape the points
 * already present.
 */
#include "CURVES/CurveTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
    // Shown by Subdivide and GridSlice when they refuse to run because the result would have too
    // many points.
    const char* const overLimitWarning = "would go over max points allowed..";

    // A preset point list whose id equals the CurveTool id that selects it. The x and y lists are
    // parallel and have the same length, which becomes the curve's point count.
    struct ShapeTable
    {
        int id;
        std::vector<float> x, y;
    };

    const std::vector<ShapeTable>& shapeTables()
    {
        // A function-local static, built once on the first call and shared by every later call.
        static const std::vector<ShapeTable> tables {
            { 6, { 0, 0.18210621f, 0.3178938f, 0.5f, 0.6821062f, 0.8178938f, 1 }, { 0, 0, 1, 1, 1, 0, 0 } },
            { 7, { 0, 0.16666667f, 0.33333334f, 0.5f, 0.6666667f, 0.8333333f, 1 },
                 { 0, 0.33333334f, 0.6666667f, 1, 0.6666667f, 0.33333334f, 0 } },
            { 8, { 0, 0, 0, 0, 0.33333334f, 0.6666667f, 1 }, { 0, 0.33333334f, 0.6666667f, 1, 0.6666667f, 0.33333334f, 0 } },
            { 9, { 0.5f, 0.5f, 0.5f, 0.5f, 0.6666667f, 0.8333333f, 1 }, { 0, 0.33333334f, 0.6666667f, 1, 1, 1, 1 } },
            { 12, { 0, 0.08153295f, 0.1595232f, 0.25f, 0.4321f, 0.5679f, 0.75f, 0.8404768f, 0.918467f, 1 },
                  { 0.5f, 0.2438567f, 0, 0, 0, 1, 1, 1, 0.7561433f, 0.5f } },
            { 13, { 0, 0.0625f, 0.125f, 0.25f, 0.375f, 0.625f, 0.75f, 0.875f, 0.9375f, 1 },
                  { 0.5f, 0.375f, 0.25f, 0, 0.25f, 0.75f, 1, 0.75f, 0.625f, 0.5f } },
            { 14, { 0, 0, 0, 0, 0.166667f, 0.83333333f, 1, 1, 1, 1 },
                  { 0.5f, 0.3333333f, 0.16666667f, 0, 0.16666667f, 0.83333333f, 1, 0.83333f, 0.6666667f, 0.5f } },
            { 15, { 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f, 0.75f, 1 }, { 0, 0, 0, 0, 0.5f, 0.5f, 1, 1, 1, 1 } },
            { 18, { 0, 0.0815329f, 0.1595232f, 0.25f, 0.3404768f, 0.418467f, 0.5f, 0.581533f, 0.6595232f, 0.75f, 0.8404768f, 0.918467f, 1 },
                  { 0.5f, 0.2438567f, 0, 0, 0, 0.2438567f, 0.5f, 0.7561433f, 1, 1, 1, 0.7561433f, 0.5f } },
            { 19, { 0, 0.0625f, 0.125f, 0.25f, 0.375f, 0.4375f, 0.5f, 0.5625f, 0.625f, 0.75f, 0.875f, 0.9375f, 1 },
                  { 0.5f, 0.375f, 0.25f, 0, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 1, 0.75f, 0.625f, 0.5f } },
            { 20, { 0, 0, 0, 0, 0.166667f, 0.3333334f, 0.5f, 0.6666667f, 0.8333333f, 1, 1, 1, 1 },
                  { 0.5f, 0.3333333f, 0.16666667f, 0, 0.16666667f, 0.3333333f, 0.5f, 0.6666667f, 0.8333333f, 1, 0.833333f, 0.6666667f, 0.5f } },
            { 21, { 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f, 0.75f, 1 },
                  { 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 1, 1 } },
        };
        return tables;
    }

    // A result of 0 means the tool is not a steps tool, which makes the else-if test in
    // applyCurveTool fall through to the switch.
    int stepsOfTool (int tool) noexcept
    {
        switch (tool)
        {
            case toolSteps12: return 12;
            case toolSteps16: return 16;
            case toolSteps24: return 24;
            case toolSteps32: return 32;
            case toolSteps8:  return 8;
            case toolSteps48: return 48;
            case toolSteps64: return 64;
            default:          return 0;
        }
    }

    // A uniform value 0..1 of the C library's generator.
    float libraryRandom() noexcept { return (float) std::rand() / (float) RAND_MAX; }

    // F(k) with F(1) = F(2) = 1, in floating point: a curve of 341 anchors needs F(343),
    // far past what an integer holds, and the tool only divides two of them.
    double fibonacci (int k) noexcept
    {
        // For k = 5 the loop runs three times, giving (a, b) = (1, 2), (2, 3), (3, 5), so it
        // returns 5. For k of 1 or 2 it returns 1, and for k of 0 or less it returns 0.
        double a = 1.0, b = 1.0;
        for (int i = 2; i < k; ++i)
        {
            const double c = a + b;
            a = b;
            b = c;
        }
        return k <= 0 ? 0.0 : b;
    }

    // Places anchor j at position (j) and its handles at 0.8 and 1.2 times it.
    template <typename Position>
    void spreadAnchors (Curve& c, Position position)
    {
        // Anchors sit at every third point index, so anchor j is point 3j. The first anchor has no
        // handle before it, and the last anchor has none after it when n - 1 is a multiple of 3.
        const int n = c.settings.pointCount;
        for (int i = 0; i < n; i += 3)
        {
            const float x = (float) position (i / 3);
            c.x[i] = x;
            if (i - 1 >= 0)
                c.x[i - 1] = 0.8f * x;
            if (i + 1 < n)
                c.x[i + 1] = 1.2f * x;
        }
    }
}

// The list order is the menu order, and each label is paired with the tool id that applyCurveTool
// receives.
const std::vector<std::pair<const char*, int>>& processMenuEntries()
{
    static const std::vector<std::pair<const char*, int>> entries {
        { " --- Cancel --- ", toolCancel }, { "Vectorize", toolVectorize }, { "Import seq lane", toolImportSeqLane },
        { "Ramp", toolRamp }, { "2points", toolTwoPoints }, { "Flat", toolFlat }, { "Double size", toolDoubleSize },
        { "Half Size", toolHalfSize }, { "MirrorX", toolMirrorX }, { "MirrorY", toolMirrorY }, { "RandomX", toolRandomX },
        { "RandomY", toolRandomY }, { "X Fibonacci", toolXFibonacci }, { "X harmonic", toolXHarmonic },
        { "Y Alt01", toolYAlt01 }, { "Roll50", toolRoll50 }, { "Roll25", toolRoll25 }, { "Subdivide", toolSubdivide },
        { "EqualX", toolEqualX }, { "LinTans", toolLinTans }, { "FlatTans", toolFlatTans }, { "GridSlice", toolGridSlice },
        { "Normalize", toolNormalize }, { "TraceRef", toolTraceRef }, { "X compress Left", toolXCompressLeft },
        { " X compress right", toolXCompressRight }, { "Paste after", toolPasteAfter },
    };
    return entries;
}

const std::vector<std::pair<const char*, int>>& shapeMenuEntries()
{
    static const std::vector<std::pair<const char*, int>> entries {
        { " --- Cancel --- ", toolCancel }, { "sin 3", toolSin3 }, { "sin 4", toolSin4 }, { "sin 5", toolSin5 },
        { "tri 3", toolTri3 }, { "tri 4", toolTri4 }, { "tri 5", toolTri5 }, { "saw 3", toolSaw3 }, { "saw 4", toolSaw4 },
        { "saw 5", toolSaw5 }, { "sqr 3", toolSqr3 }, { "sqr 4", toolSqr4 }, { "sqr 5", toolSqr5 },
        { "8 steps", toolSteps8 }, { "12 steps", toolSteps12 }, { "16 steps", toolSteps16 }, { "24 steps", toolSteps24 },
        { "32 steps", toolSteps32 }, { "48 steps", toolSteps48 }, { "64 steps", toolSteps64 },
    };
    return entries;
}

//==============================================================================
void Curve::snapAllToYGrid() { snapAllAnchors (false); }
void Curve::snapAllToXGrid() { snapAllAnchors (true); }

// The zoom is reset before the view points are read. Only anchors are visited (step 3), and each
// is snapped on one axis while the other axis is left alone.
void Curve::snapAllAnchors (bool alongX)
{
    resetZoom();
    if (workspace == nullptr)
        return;
    // While a selection exists, only the anchors it flags are snapped. The flags are indexed by
    // point number, so handle flags are never consulted here.
    const bool onlySelected = selection != nullptr && selection->hasSelection;
    for (int i = 0; i < workspaceCount(); i += 3)
    {
        if (onlySelected && ! selection->pointFlags[i])
            continue;
        updateHandleDeltas (i);
        const CurvePoint p = workspace->viewPoints[(size_t) i];
        if (alongX)
            movePoint (i, (float) snapX (p.x), 0.0f, true, false, false);
        else
            movePoint (i, 0.0f, (float) snapY (p.y), false, true, false);
        constrainPoint (i);
    }
    commitWorkspaceInView (workspaceCount());
    refreshWorkspaceTables();
}

void Curve::randomize (int segments)
{
    // For example, 8 segments give 3·8+1 = 25 points, spaced at x = i/24. A count of 0 segments is
    // raised to 4 points, which is one segment. Each y is kept within [0.01, 0.99].
    const int count = juce::jlimit (4, maxCurvePoints - 3, 3 * segments + 1);
    for (int i = 0; i < count; ++i)
    {
        x[i] = (float) i / (float) (count - 1);
        y[i] = (float) juce::jlimit (0.01, 0.99, juce::Random::getSystemRandom().nextDouble());
    }
    settings.pointCount = count;
    recountSegments();
}

void Curve::reverseInTime()
{
    if (workspace == nullptr)
        return;
    // Point i takes point n-1-i with its x mirrored as 1 - x. For example, with n = 7, P[0]
    // becomes (1 - old[6].x, old[6].y).
    auto& P = workspace->viewPoints;
    const int n = workspaceCount();
    const int segs = std::max (0, (n - 1) / 3);
    // The old points are copied first because writing in place would overwrite points that are
    // still needed for the mirror.
    std::vector<CurvePoint> old (P.begin(), P.begin() + n);
    for (int i = 0; i < n; ++i)
        P[(size_t) i] = { 1.0f - old[(size_t) (n - 1 - i)].x, old[(size_t) (n - 1 - i)].y };
    // The segment types are reversed as well, so each type stays with the segment that has moved.
    std::reverse (segmentTypes, segmentTypes + segs);
    commitWorkspaceInView (n);
}

void Curve::flipVertically()
{
    if (workspace == nullptr)
        return;
    for (int i = 0; i < workspaceCount(); ++i)
        workspace->viewPoints[(size_t) i].y = 1.0f - workspace->viewPoints[(size_t) i].y;
    commitWorkspaceInView (workspaceCount());
}

void Curve::copyTo (Curve& other) const
{
    copyCurve (other, *this);
}

// The selection is cleared first because the point indices it flags no longer match the pasted
// curve.
void Curve::pasteFrom (const Curve& other)
{
    if (selection != nullptr)
        selection->clear();
    // The curve's own index and sound are restored after copyCurve, so only the point data is
    // taken from the other curve.
    const int keepIndex = index, keepSound = sound;
    copyCurve (*this, other);
    index = keepIndex;
    sound = keepSound;
    loadWorkspace();
    refreshWorkspaceTables();
    notifyChanged();
}

//==============================================================================
void applyCurveTool (Curve& c, int tool, const Curve* other)
{
    // The undo step is recorded before anything changes, so undo restores the curve as it was
    // before the tool ran.
    if (c.onEdit)
        c.onEdit (" from menu");
    if (c.onResetZoom)
        c.onResetZoom();
    else
    {
        if (c.viewRange != nullptr)
            *c.viewRange = CurveViewRange();
        c.loadWorkspaceInView();
    }
    if (c.selection != nullptr)
        c.selection->clear();
    // Without a workspace, the tool returns before it applies anything and before it calls
    // onChanged.
    if (c.workspace == nullptr)
        return;

    auto& ws = *c.workspace;
    auto& P = ws.viewPoints;
    // The count is capped by the size of viewPoints, so reading P never goes past its end even if
    // pointCount is larger.
    auto count = [&ws] { return std::min ((int) ws.pointCount, (int) ws.viewPoints.size()); };
    // Tools that write c.x and c.y call this afterwards to copy the result into the workspace and
    // rebuild its tables.
    auto load = [&c] { c.copyPointsToWorkspace (c.settings.pointCount); c.refreshWorkspaceTables(); };
    auto warn = [&c] (const char* text) { if (c.onMessage) c.onMessage (text, true); };
    // Returns the index of the first anchor whose x is at least from. For example, with anchors at
    // x = 0, 0.4 and 0.7, a from of 0.5 gives 6. If no anchor qualifies, it returns the last
    // point.
    auto firstAnchorFrom = [&] (float from)
    {
        for (int i = 0; i < count(); i += 3)
            if (P[(size_t) i].x >= from)
                return i;
        return count() - 1;
    };
    // Maps x from [first x, last x] onto [0, 1] over the curve's points.
    auto stretchToUnit = [&c]
    {
        const int n = c.settings.pointCount;
        // For example, with x0 = 0.25 and a last x of 1.25, the span is 1 and x = 0.75 becomes
        // 0.5. A span of zero or less leaves x unchanged.
        const float x0 = c.x[0], span = c.x[n - 1] - x0;
        if (span > 0.0f)
            for (int i = 0; i < n; ++i)
                c.x[i] = (c.x[i] - x0) / span;
    };
    auto sortedTable = [] (int id) -> const ShapeTable*
    {
        for (auto& t : shapeTables())
            if (t.id == id)
                return &t;
        return nullptr;
    };

    // n and anchors are taken once, before the tool runs. Tools that change the point count rely
    // on count() wherever they need the current value.
    const int n = count();
    const int anchors = anchorsForPoints (n);

    // A shape table replaces the curve's points and clears its segment types.
    if (const auto* table = sortedTable (tool))
    {
        const int points = (int) table->x.size();
        for (int i = 0; i < points; ++i)
        {
            c.x[i] = table->x[(size_t) i];
            c.y[i] = table->y[(size_t) i];
        }
        c.setPointCount (points);
        c.clearSegmentTypes();
        load();
    }
    else if (const int steps = stepsOfTool (tool))
    {
        // randomize gives 3·steps+1 points, so 16 steps makes 49 points with evenly spaced x and
        // random y. Segment 0 is then set to the step type with the true flag.
        c.randomize (steps);
        c.setPointCount (c.settings.pointCount);
        c.copyPointsToWorkspace (c.settings.pointCount);
        c.setSegmentType (0, segStep, true);
        c.refreshWorkspaceTables();
    }
    else switch (tool)
    {
        case toolTwoPoints:
            // Four points are one segment: two anchors and their two handles.
            c.setPointCount (4);
            c.spreadPointsEvenly();
            c.refreshWorkspaceTables();
            break;

        case toolFlat:
            c.fillFlat();
            c.loadWorkspace();
            c.refreshWorkspaceTables();
            break;

        case toolDoubleSize:
            c.repeatTwice();
            break;

        case toolHalfSize:
        {
            // splitSegmentAt returns the index of the point it inserts at x = 0.5. The points up
            // to that index are kept and their x is divided by the cut point's x, so a cut at 0.5
            // doubles every x and the kept half spans [0, 1].
            int cut = c.splitSegmentAt (true, 0.5f);
            // A refused split cuts at the first anchor from the middle on, so the curve
            // still ends on an anchor.
            if (cut < 0)
                cut = firstAnchorFrom (0.5f);
            c.setPointCount (cut + 1);
            const float last = c.x[cut];
            if (last > 0.0f)
                for (int i = 0; i <= cut; ++i)
                    c.x[i] /= last;
            load();
            break;
        }

        case toolRoll50:
        {
            // p is the point count after the split. Half of the anchors that repeatTwice adds are
            // deleted from the front, and the count is then truncated back to p. For example, 3
            // anchors that grow to 5 give (5-3)·0.5 = 1 deletion.
            c.splitSegmentAt (true, 0.5f);
            const int p = count(), a = anchorsForPoints (p);
            c.repeatTwice();
            const int deletions = (int) ((anchorsForPoints (count()) - a) * 0.5);
            for (int k = 0; k < deletions; ++k)
                c.deletePoint (0);
            c.setPointCount (p);
            stretchToUnit();
            load();
            break;
        }

        case toolRoll25:
        {
            int r = c.splitSegmentAt (true, 0.25f);
            if (r < 0)
                r = firstAnchorFrom (0.25f);
            const int a = anchorsForPoints (count());
            c.repeatTwice();
            // m is the anchor number of the cut point, so deleting m points from the front drops
            // the part before the 25% cut.
            const int m = r / 3;
            const int extra = (int) (anchorsForPoints (count()) - a - m);
            for (int k = 0; k < m; ++k)
                c.deletePoint (0);
            // Points are trimmed from the end, at most extra times, and only while the last
            // point's y differs from the first point's y.
            for (int k = 0; k < extra; ++k)
                if (P[(size_t) count() - 1].y != P[0].y)
                    c.deletePoint (count() - 1);
            stretchToUnit();
            load();
            break;
        }

        case toolMirrorX:
            c.reverseInTime();
            c.refreshWorkspaceTables();
            c.refreshWorkspaceTables();
            break;

        case toolRandomX:
            if (n > 2)
            {
                // The first and last x stay fixed. Every interior point, handles included, gets a
                // new random x, and sorting keeps x in ascending order.
                for (int i = 1; i <= n - 2; ++i)
                    c.x[i] = libraryRandom();
                std::sort (c.x, c.x + n);
            }
            load();
            break;

        case toolMirrorY:
            for (int i = 0; i < n; ++i)
                P[(size_t) i].y = 1.0f - P[(size_t) i].y;
            c.commitWorkspaceInView (n);
            c.refreshWorkspaceTables();
            break;

        case toolRandomY:
            for (int i = 0; i < n; ++i)
                c.y[i] = libraryRandom();
            load();
            break;

        case toolXFibonacci:
        {
            // Anchor j is placed at (F(j+3)-2)/(F(anchors+2)-2). With 4 anchors, top = 8-2 = 6,
            // which puts the anchors at 0, 1/6, 3/6 and 6/6.
            const double top = fibonacci (anchors + 2) - 2.0;
            spreadAnchors (c, [top] (int j) { return top > 0.0 ? (fibonacci (j + 3) - 2.0) / top : 0.0; });
            load();
            break;
        }

        case toolXHarmonic:
        {
            // Anchor j is placed at triangularNumber(j)/triangularNumber(anchors-1), so the last
            // anchor, j = anchors-1, lands at 1. A top of zero puts every anchor at 0.
            const double top = (double) triangularNumber (anchors - 1);
            spreadAnchors (c, [top] (int j) { return top > 0.0 ? (double) triangularNumber (j) / top : 0.0; });
            load();
            break;
        }

        case toolYAlt01:
        {
            // v toggles at each point that isSecondHandle accepts, so the points between two
            // toggles all share one level, either 0 or 1.
            float v = 0.0f;
            for (int i = 0; i < n; ++i)
            {
                if (isSecondHandle (i))
                    v = 1.0f - v;
                c.y[i] = v;
            }
            load();
            break;
        }

        case toolRamp:
            c.spreadPointsEvenly();
            c.refreshWorkspaceTables();
            break;

        case toolSubdivide:
            // Subdivision roughly doubles the point count, so the tool warns and does nothing when
            // twice the current count would exceed 1022.
            if (2 * n > 1022)
            {
                warn (overLimitWarning);
                break;
            }
            // Splitting a segment inserts 3 points. After segments 0 to i-1 have each been split
            // in two, original segment i starts at point 6i and ends at 6i+3, and it is split at
            // the midpoint of its x range.
            for (int i = 0; i <= anchors - 2; ++i)
                if (6 * i + 3 < count())
                    c.splitSegmentAt (true, (P[(size_t) (6 * i)].x + P[(size_t) (6 * i + 3)].x) / 2.0f);
            load();
            break;

        case toolEqualX:
            for (int i = 0; i < n; ++i)
                c.x[i] = n > 1 ? (float) i / (float) (n - 1) : 0.0f;
            load();
            break;

        case toolLinTans:
            c.resetHandles (false);
            break;

        case toolFlatTans:
            c.resetHandles (true);
            break;

        case toolGridSlice:
        {
            // Slices are grid columns times the length in beats. With no time grid this is 0, and
            // the curve is left as it is.
            const double columns = (c.timeGrid != nullptr ? c.timeGrid->columns : 0) * c.settings.lengthBeats;
            // Each slice adds 3 points, so the tool refuses to slice when the added points would
            // reach maxCurvePoints.
            if ((double) n + 3.0 * columns >= maxCurvePoints)
            {
                warn (overLimitWarning);
                break;
            }
            // For example, 4 columns split the curve at x = 0, 0.25, 0.5 and 0.75.
            for (int i = 0; (double) i < columns; ++i)
                c.splitSegmentAt (true, (float) (i / columns));
            load();
            break;
        }

        case toolNormalize:
        {
            // For example, y values ranging from 0.2 to 0.6 map 0.4 to (0.4-0.2)/0.4 = 0.5, so the
            // lowest point becomes 0 and the highest becomes 1.
            float hi = 0.0f, lo = 1.0f;
            for (int i = 0; i < n; ++i)
            {
                hi = std::max (hi, P[(size_t) i].y);
                lo = std::min (lo, P[(size_t) i].y);
            }
            // A flat curve has no height to stretch: it stays as it is.
            if (hi > lo)
                for (int i = 0; i < n; ++i)
                    P[(size_t) i].y = (P[(size_t) i].y - lo) / (hi - lo);
            c.commitWorkspace (n);
            c.refreshWorkspaceTables();
            break;
        }

        case toolTraceRef:
            if (c.onRefEnvelope)
                c.onRefEnvelope();
            break;

        case toolXCompressLeft:
        case toolXCompressRight:
            for (int i = 0; i < n; ++i)
            {
                const float x = P[(size_t) i].x;
                // Compress left cubes x, so 0.5 becomes 0.125. Compress right takes the square
                // root, so 0.25 becomes 0.5. Both leave 0 and 1 where they are, and negative x is
                // treated as 0 before the root.
                P[(size_t) i].x = tool == toolXCompressLeft ? x * x * x : std::sqrt (std::max (0.0f, x));
            }
            c.commitWorkspace (n);
            c.refreshWorkspaceTables();
            break;

        case toolPasteAfter:
        {
            // The paste is skipped when there is no clipboard, or when the two curves together
            // plus two points would reach maxCurvePoints.
            if (other == nullptr || other->settings.pointCount + n + 2 >= maxCurvePoints)
                break;
            // This curve is squeezed into [0, 0.5]. A point is then added at 0.5 with the
            // clipboard's first y, and d is the index where the clipboard's points are written.
            for (int i = 0; i < n; ++i)
                P[(size_t) i].x *= 0.5f;
            const int d = c.addPointAt (0.5f, other->y[0]);
            c.commitWorkspace (n);
            if (d >= 0)
            {
                const int m = other->settings.pointCount;
                for (int i = 0; i < m; ++i)
                {
                    // The clipboard's x is mapped into [0.5, 1], so its first point lands on the
                    // added point at 0.5.
                    c.x[d + i] = 0.5f + 0.5f * other->x[i];
                    c.y[d + i] = other->y[i];
                }
                c.setPointCount (d + m);
                // Segment types are copied point by point from the clipboard's segments to the
                // matching segments of this curve. Points that either side maps to no segment are
                // skipped.
                for (int i = 0; i < m; ++i)
                {
                    const int to = c.segmentOfPoint (d + i), from = other->segmentOfPoint (i);
                    if (to >= 0 && from >= 0)
                        c.segmentTypes[to] = other->segmentTypes[from];
                }
            }
            load();
            break;
        }

        default:
            break;
    }

    // Reached by every tool id once a workspace exists, including Cancel and unknown ids.
    if (c.onChanged)
        c.onChanged (c.index);
}
