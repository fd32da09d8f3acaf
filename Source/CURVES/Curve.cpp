/*
 * Keeps one curve's points, segment types and length, and moves its points between the curve's own
 * arrays and a shared editing workspace. Every length passes through storeLength, which clamps the
 * milliseconds and derives the samples from the sample rate; the unit field decides whether a
 * tempo change rescales that length. The load functions copy x/y into the workspace's view points,
 * either raw or mapped through the view range, and the commit functions copy them back.
 * refreshWorkspaceTables then samples the curve into the workspace's drawing tables. Whole-curve
 * edits rewrite the arrays, fix the counts through setPointCount, then push the points to the
 * workspace and refresh its tables.
 */
#include "CURVES/Curve.h"
#include "CURVES/CurveEvaluation.h"

#include <algorithm>
#include <cmath>

// Each predicate tests a segment type code against a fixed set of codes. segmentTypeHandlesFree is
// segmentTypeShowsHandles with code 15 taken out.
bool segmentUsesHalfHandles (int t) noexcept      { return t == 1 || t == 2 || t == 3 || t == 4 || t == 11 || t == 13 || t == 15; }
bool segmentTypeShowsHandles (int t) noexcept     { return ! (t == 6 || t == 7 || t == 10 || t == 12 || t == 13 || t == 14); }
bool segmentTypeHandlesFree (int t) noexcept      { return segmentTypeShowsHandles (t) && t != 15; }
bool segmentTypeUsesHandles (int t) noexcept      { return t != 9 && t != 14; }
bool segmentTypeIsSmoothable (int t) noexcept     { return (t >= 0 && t <= 5) || t == 11 || t == 15; }
bool segmentTypeIsBezier (int t) noexcept         { return t >= 0 && t <= 4; }
bool segmentTypeHandlesAreKnots (int t) noexcept  { return t == 6 || t == 7 || t == 10 || t == 12 || t == 13; }
bool segmentTypeIsLimited (int t) noexcept        { return t == 2 || t == 4 || t == 11 || t == 15; }
bool segmentTypeIsSecondVariant (int t) noexcept  { return t == 1 || t == 3 || t == 13; }

namespace
{
    // The range view() returns when no shared view range is attached.
    const CurveViewRange fullView;

    void setDefaultPoints (float* x, float* y)
    {
        // The default curve is one segment: anchors at 0 and 1 with handles at a quarter and three
        // quarters, all on the diagonal.
        const float pts[4] = { 0.0f, 0.25f, 0.75f, 1.0f };
        for (int i = 0; i < 4; ++i)
            x[i] = y[i] = pts[i];
    }
}

Curve::Curve()
{
    setDefaultPoints (x, y);
}

Curve& copyCurve (Curve& dst, const Curve& src)
{
    // Plain member-wise assignment, so hooks and pointers are copied too, but the published frame
    // is not, because its assignment operator is empty.
    if (&dst != &src)
        dst = src;
    return dst;
}

double Curve::msPerBeat() const noexcept
{
    // Falls back to 500 ms per beat (120 beats per minute) when no timing is attached or it holds
    // a non-positive value.
    return (timing != nullptr && timing->msPerBeat > 0.0) ? timing->msPerBeat : 500.0;
}

double Curve::sampleRate() const noexcept
{
    // Falls back to 44,100 Hz on the same conditions.
    return (timing != nullptr && timing->sampleRate > 0.0) ? timing->sampleRate : 44100.0;
}

const CurveViewRange& Curve::view() const
{
    return viewRange != nullptr ? *viewRange : fullView;
}

void Curve::notifyChanged()
{
    if (onChanged)
        onChanged (index);
}

//==============================================================================
void Curve::storeLength (double ms)
{
    // The milliseconds are clamped to 10..40,000 and the samples truncated, e.g. 400 ms at 44,100
    // Hz stores 17,640 samples.
    settings.lengthMs = juce::jlimit (minCurveLengthMs, maxCurveLengthMs, ms);
    settings.lengthSamples = (int32_t) (settings.lengthMs / 1000.0 * sampleRate());
}

void Curve::reset (bool notify)
{
    // Zeroes the whole arrays, so points past the four defaults hold 0 rather than stale values.
    std::fill (std::begin (x), std::end (x), 0.0f);
    std::fill (std::begin (y), std::end (y), 0.0f);
    setDefaultPoints (x, y);
    settings.pointCount = 4;
    settings.anchorCount = 2;
    settings.segmentCount = 1;
    // Sets a 1-beat length and switches the unit to beats, so the reset curve follows the tempo.
    setLengthFromBeats (1.0);
    clearSegmentTypes();

    if (notify)
    {
        loadWorkspace();
        refreshWorkspaceTables();
        notifyChanged();
    }
}

void Curve::updateLength()
{
    // A length set in beats follows the tempo; one set in milliseconds keeps its duration,
    // its samples follow the rate and its beats the tempo.
    if (lengthFollowsTempo())
    {
        // For example, 2 beats at 500 ms per beat stores 1,000 ms. A beat unit with 0 beats fails
        // lengthFollowsTempo and takes the millisecond branch.
        storeLength (settings.lengthBeats * msPerBeat());
    }
    else
    {
        storeLength (settings.lengthMs);
        settings.lengthBeats = settings.lengthMs / msPerBeat();
    }
}

int Curve::setLengthFromBeats (double beats)
{
    settings.lengthUnit = lengthInBeats;
    settings.lengthBeats = beats;
    // The beats are stored unclamped, so after a clamp, beats times ms per beat can differ from
    // lengthMs.
    storeLength (beats * msPerBeat());
    return settings.lengthSamples;
}

int Curve::lengthFromBeats()
{
    // Re-derives milliseconds and samples from the stored beats at the current tempo, and forces
    // the unit to beats.
    return setLengthFromBeats (settings.lengthBeats);
}

void Curve::setLengthMs (double ms)
{
    settings.lengthUnit = lengthInMs;
    storeLength (ms);
    // The beats are derived from the clamped milliseconds, so they always match the stored
    // duration.
    settings.lengthBeats = settings.lengthMs / msPerBeat();
}

double Curve::beatsFromMs (double mspb)
{
    // A non-positive argument leaves the beats unchanged. The unit is never touched, and the
    // argument is used in place of msPerBeat().
    if (mspb > 0.0)
        settings.lengthBeats = settings.lengthMs / mspb;
    return settings.lengthBeats;
}

double Curve::samplePositionToX (double samples) const
{
    // A zero length gives 0 rather than dividing. For example, 8,820 of 17,640 samples gives 0.5.
    return settings.lengthSamples > 0 ? samples / settings.lengthSamples : 0.0;
}

void Curve::recountSegments()
{
    // The audio thread loops over these counts: a recount that finds them right (a curve loaded
    // again into the editor's workspace) leaves them unwritten. Every change of the point count
    // recounts at once, inside the state gate or behind a published copy.
    const int anchors = anchorsForPoints (settings.pointCount);
    // For example, 7 points give (7 + 2) / 3 = 3 anchors and 2 segments, and 4 points give 2
    // anchors and 1 segment.
    if (settings.anchorCount != anchors)
        settings.anchorCount = anchors;
    if (settings.segmentCount != anchors - 1)
        settings.segmentCount = anchors - 1;
}

void Curve::setPointCount (int n)
{
    // Clamped to 1..maxCurvePoints. The workspace list is resized to match, unlike
    // syncCountsToWorkspace, which copies counts only.
    n = juce::jlimit (1, maxCurvePoints, n);
    settings.pointCount = n;
    recountSegments();
    if (workspace != nullptr)
    {
        workspace->pointCount = n;
        workspace->viewPoints.resize ((size_t) n);
        workspace->anchorCount = settings.anchorCount;
        workspace->segmentCount = settings.segmentCount;
    }
}

void Curve::syncCountsToWorkspace()
{
    recountSegments();
    if (workspace != nullptr)
    {
        workspace->pointCount = settings.pointCount;
        workspace->anchorCount = settings.anchorCount;
        workspace->segmentCount = settings.segmentCount;
    }
}

void Curve::clearSegmentTypes()
{
    std::fill (std::begin (segmentTypes), std::end (segmentTypes), (uint8_t) 0);
}

void Curve::fillFlat()
{
    // Sets every y, including those past the point count, and leaves x as it is.
    std::fill (std::begin (y), std::end (y), 0.5f);
}

//==============================================================================
void Curve::loadWorkspace()
{
    // The time grid is rebuilt even when no workspace is attached. After that, raw x/y are copied
    // without view mapping, and the first dirty byte is set.
    rebuildTimeGrid (true, true);
    if (workspace == nullptr)
        return;
    const int n = juce::jlimit (1, maxCurvePoints, (int) settings.pointCount);
    syncCountsToWorkspace();
    workspace->viewPoints.resize ((size_t) n);
    for (int i = 0; i < n; ++i)
        workspace->viewPoints[(size_t) i] = { x[i], y[i] };
    if (dirtyFlag != nullptr)
        dirtyFlag[0] = 1;
}

void Curve::loadWorkspaceInView()
{
    if (workspace == nullptr)
        return;
    const int n = juce::jlimit (1, maxCurvePoints, (int) settings.pointCount);
    syncCountsToWorkspace();
    auto& ws = *workspace;
    ws.viewPoints.resize ((size_t) n);
    // Keeps both a raw copy and a view-mapped copy. The tables refreshed afterwards are built from
    // the view-mapped points.
    ws.rawPoints.resize ((size_t) n);
    const auto& v = view();
    for (int i = 0; i < n; ++i)
    {
        ws.rawPoints[(size_t) i] = { x[i], y[i] };
        ws.viewPoints[(size_t) i] = { v.toViewX (x[i]), v.toViewY (y[i]) };
    }
    refreshWorkspaceTables();
}

void Curve::commitWorkspace (int n)
{
    if (workspace == nullptr)
        return;
    // n is bounded by the workspace list and the array size. Counts are not changed here.
    n = std::min ({ n, (int) workspace->viewPoints.size(), maxCurvePoints });
    for (int i = 0; i < n; ++i)
    {
        x[i] = workspace->viewPoints[(size_t) i].x;
        y[i] = workspace->viewPoints[(size_t) i].y;
    }
}

void Curve::commitWorkspaceInView (int n)
{
    if (workspace == nullptr)
        return;
    n = std::min ({ n, (int) workspace->viewPoints.size(), maxCurvePoints });
    const auto& v = view();
    for (int i = 0; i < n; ++i)
    {
        // The inverse of the view mapping done by loadWorkspaceInView.
        x[i] = v.fromViewX (workspace->viewPoints[(size_t) i].x);
        y[i] = v.fromViewY (workspace->viewPoints[(size_t) i].y);
    }
}

void Curve::copyPointsToWorkspace (int n)
{
    if (workspace == nullptr)
        return;
    // A negative n copies nothing. The list only grows here and is never shrunk.
    n = juce::jlimit (0, maxCurvePoints, n);
    if ((int) workspace->viewPoints.size() < n)
        workspace->viewPoints.resize ((size_t) n);
    for (int i = 0; i < n; ++i)
        workspace->viewPoints[(size_t) i] = { x[i], y[i] };
}

void Curve::refreshWorkspaceTables()
{
    // Without a segment there is nothing to sample, and the tables keep their old contents.
    if (workspace == nullptr || settings.segmentCount < 1)
        return;
    auto& ws = *workspace;
    const int n = std::min ((int) ws.viewPoints.size(), maxCurvePoints);
    for (int i = 0; i < n; ++i)
    {
        ws.displayX[i] = ws.viewPoints[(size_t) i].x;
        ws.displayY[i] = ws.viewPoints[(size_t) i].y;
    }

    for (int i = 0; i < 1024; ++i)
    {
        // Samples 1,024 even positions from 0 to 1023/1024, so position 1.0 itself is never
        // sampled. The value comes from the evaluate hook when one is set.
        const double pos = i / 1024.0;
        ws.valueTable[i] = evaluate ? evaluate (sound, index, pos, true, false)
                                    : evaluateCurveData (*this, pos, true);
        ws.positionTable[i] = (float) pos;
        ws.pathTable[2 * i] = (float) pos;
        // The path's y is flipped for drawing: a value of 0.2 is drawn at 0.8. These pairs fill
        // the first 2,048 floats, and four closing pairs follow.
        ws.pathTable[2 * i + 1] = 1.0f - ws.valueTable[i];
    }

    const float firstY = n > 0 ? ws.viewPoints.front().y : 0.0f;
    const float lastY = n > 0 ? ws.viewPoints[(size_t) n - 1].y : 0.0f;
    float* close = ws.pathTable + 2048;
    if (isTimeBased())
    {
        // Time-based curves close the fill outside the unit frame, at 1.1 and −0.1, running along
        // y 1.1 from the last point's y to the first's.
        const float pairs[8] = { 1.1f, lastY, 1.1f, 1.1f, -0.1f, 1.1f, -0.1f, firstY };
        std::copy (pairs, pairs + 8, close);
    }
    else
    {
        const auto& v = view();
        // Where 0.5 falls in the view's y range, flipped. With yMin 0 and yMax 1 this is 0.5; with
        // yMin 0 and yMax 0.5 it is 0.
        const float centre = (float) (1.0 - (0.5 - v.yMin) / (v.yMax - v.yMin));
        const float pairs[8] = { 1.0f, lastY, 1.0f, centre, 0.0f, centre, 0.0f, 0.0f };
        std::copy (pairs, pairs + 8, close);
    }
}

void Curve::refreshView (bool a, bool b)
{
    // The points are reloaded before the selection's view state is restored, and the grid is
    // rebuilt last with the caller's flags.
    loadWorkspaceInView();
    if (selection != nullptr && selection->hasSelection)
        restoreSelectionView();
    rebuildTimeGrid (a, b);
}

void Curve::rebuildTimeGrid (bool a, bool b)
{
    if (timeGrid == nullptr)
        return;
    const auto& v = view();
    if (isTimeBased())
    {
        // Time-based curves give the grid's x range in beats. For example, 1,000 ms at 500 ms per
        // beat is 2 beats, so a view of 0.25..0.75 spans 0.5..1.5 beats.
        const double beats = settings.lengthMs / msPerBeat();
        timeGrid->rebuild (beats * v.xMin, beats * v.xMax, v.yMin, v.yMax, a, b);
    }
    else
    {
        timeGrid->rebuild (v.xMin, v.xMax, v.yMin, v.yMax, a, b);
    }
}

void Curve::applyGridChoice (int low, int high)
{
    if (grid == nullptr)
        return;
    // Only curve index 0 stores the pitch span.
    if (index == 0)
        grid->span = high - low;
    // The stored index is clamped to a valid division. A non-positive grid value leaves the rows
    // and the grid unchanged.
    grid->yValue = grid->yValues[juce::jlimit (0, GridSettings::numDivisions - 1, (int) grid->yIndex)];
    if (grid->yValue > 0 && timeGrid != nullptr)
    {
        timeGrid->rows = grid->yValue;
        rebuildTimeGrid (false, true);
    }
}

void Curve::setGridColumns()
{
    if (grid == nullptr)
        return;
    grid->xValue = grid->xValues[juce::jlimit (0, GridSettings::numDivisions - 1, (int) grid->xIndex)];
    if (grid->xValue > 0 && timeGrid != nullptr)
    {
        // Columns are a quarter of the chosen value, truncated, e.g. 16 gives 4.
        timeGrid->columns = (int32_t) (grid->xValue * 0.25);
        rebuildTimeGrid (true, false);
    }
}

void Curve::loadAsCurrent (int pitchLow, int pitchHigh)
{
    if (selection != nullptr)
        selection->clear();
    reloadAsCurrent (pitchLow, pitchHigh);
}

void Curve::reloadAsCurrent (int pitchLow, int pitchHigh)
{
    // Loads raw first, which also rebuilds the grid and sets dirty byte 0, then loads again mapped
    // through the view. The view points therefore end up in view coordinates.
    loadWorkspace();
    loadWorkspaceInView();
    applyGridChoice (pitchLow, pitchHigh);
    if (dirtyFlag != nullptr)
        dirtyFlag[1] = 1;
}

//==============================================================================
int Curve::pointIndexBefore (float px) const
{
    // Returns −2 with no workspace and 2 when fewer than 4 points are loaded. Otherwise it returns
    // −1 left of the first point, n − 1 right of the last, or the index just before the first
    // point whose x exceeds px, e.g. xs 0, 0.1, 0.3, 0.5 and px 0.2 give 1.
    if (workspace == nullptr)
        return -2;
    const auto& P = workspace->viewPoints;
    const int n = std::min ((int) workspace->pointCount, (int) P.size());
    if (n < 4)
        return 2;
    if (px < P[0].x)
        return -1;
    if (px > P[(size_t) n - 1].x)
        return n - 1;
    for (int j = 0; j < n; ++j)
        if (P[(size_t) j].x > px)
            return j - 1;
    return -2;
}

int Curve::anchorIndexBefore (float px) const
{
    if (workspace == nullptr)
        return -2;
    const auto& P = workspace->viewPoints;
    const int n = std::min ((int) workspace->pointCount, (int) P.size());
    if (n < 4)
        return 2;
    if (px < P[0].x)
        return -1;
    // Unlike pointIndexBefore, a px equal to the last point's x already counts as past the end.
    if (px >= P[(size_t) n - 1].x)
        return n - 1;
    // Tests anchors only and returns the previous anchor, e.g. anchors 0 and 3 at x 0 and 1 with
    // px 0.4 give 0.
    for (int k = 0; k < n; k += 3)
        if (P[(size_t) k].x > px)
            return k - 3;
    return -2;
}

int Curve::segmentOfPoint (int i) const
{
    if (i < 0 || i >= settings.pointCount)
        return -1;
    // The last point belongs to the segment before it, e.g. with 7 points, index 6 gives 6/3 − 1 =
    // 1, the same segment as points 3..5.
    if (i == settings.pointCount - 1)
        return std::max ((int) (i / 3.0f) - 1, 0);
    return (int) (i / 3.0f);
}

int Curve::segmentTypeOfPoint (int i) const
{
    const int s = segmentOfPoint (i);
    // Returns −1 for an index outside the points.
    return (s < 0 || s >= maxCurvePoints) ? -1 : (int) segmentTypes[s];
}

bool Curve::pointUsesHalfHandles (int i) const
{
    const int t = segmentTypeOfPoint (i);
    return t >= 0 && segmentUsesHalfHandles (t);
}

//==============================================================================
void Curve::resetHandles (bool flatHandles)
{
    // The zoom is reset first, through the hook if one is set. Otherwise the view range returns to
    // its default and the workspace is reloaded in view.
    if (onResetZoom)
    {
        onResetZoom();
    }
    else
    {
        if (viewRange != nullptr)
            *viewRange = CurveViewRange();
        loadWorkspaceInView();
    }
    if (workspace == nullptr)
        return;

    auto& P = workspace->viewPoints;
    const int n = (int) P.size();
    for (int i = 0; i < n; ++i)
    {
        if (isAnchor (i))
            continue;
        // k is the handle's segment. Handles of a trailing segment with no right anchor are left
        // as they are.
        const int k = i / 3;
        const int a = 3 * k, b = 3 * k + 3;
        if (b >= n)
            continue;
        // Each handle is placed a fraction f of the segment from its own anchor. With A (0,0), B
        // (1,1) and f 0.333, the first handle goes to (0.333, 0.333) and the second to (0.667,
        // 0.667); flat handles keep y 0 and 1.
        const float f = segmentUsesHalfHandles (segmentTypes[k]) ? 0.5f : 0.333f;
        const CurvePoint A = P[(size_t) a], B = P[(size_t) b];
        const float dyStep = flatHandles ? 0.0f : f * (B.y - A.y);
        if (isFirstHandle (i))
            P[(size_t) i] = { A.x + f * (B.x - A.x), A.y + dyStep };
        else
            P[(size_t) i] = { B.x - f * (B.x - A.x), B.y - dyStep };
    }
    commitWorkspaceInView (n);
    refreshWorkspaceTables();
    notifyChanged();
}

void Curve::repeatTwice()
{
    // Compresses the curve into the first half and appends a copy shifted by 0.5. Refused with a
    // message when the new count would reach the maximum.
    const int n = workspace != nullptr ? (int) workspace->pointCount : (int) settings.pointCount;
    if (n < 1 || n > maxCurvePoints)
        return;
    const bool endsDiffer = y[0] != y[n - 1];
    // When the ends differ, two handles and a full copy are added, so 4 points become 10. When the
    // ends match, the copy shares the junction anchor, so 4 points become 7.
    const int newCount = endsDiffer ? 2 * n + 2 : 2 * n - 1;
    if (newCount >= maxCurvePoints)
    {
        if (onMessage)
            onMessage ("would go over max allowed points", true);
        return;
    }

    const int segs = (n - 1) / 3;
    for (int i = 0; i < n; ++i)
        x[i] *= 0.5f;

    int out = n;
    if (endsDiffer)
    {
        const float firstY = y[0], lastY = y[n - 1], junction = x[n - 1];
        // The two new handles sit at the junction x, a third of the way between the ends' y
        // values. They form a joining segment of type 0 up to the copy's first anchor.
        x[out] = junction; y[out] = lastY - (lastY - firstY) * 0.3333f; ++out;
        x[out] = junction; y[out] = firstY + (lastY - firstY) * 0.3333f; ++out;
        for (int i = 0; i < n; ++i, ++out)
        {
            x[out] = x[i] + 0.5f; y[out] = y[i];
        }
        segmentTypes[segs] = 0;
        for (int k = 0; k < segs; ++k)
            segmentTypes[segs + 1 + k] = segmentTypes[k];
    }
    else
    {
        for (int i = 1; i < n; ++i, ++out)
        {
            x[out] = x[i] + 0.5f; y[out] = y[i];
        }
        // segs is (n − 1) / 3, e.g. 1 for 4 points, and the copied types follow the originals'
        // segments.
        for (int k = 0; k < segs; ++k)
            segmentTypes[segs + k] = segmentTypes[k];
    }

    setPointCount (newCount);
    copyPointsToWorkspace (newCount);
    refreshWorkspaceTables();
}

void Curve::spreadPointsEvenly()
{
    if (workspace == nullptr)
        return;
    const int n = juce::jlimit (1, maxCurvePoints, (int) settings.pointCount);
    auto& P = workspace->viewPoints;
    P.resize ((size_t) n);
    // Points are placed on the diagonal at i/(n − 1), with first handles moved back and second
    // handles moved forward by 0.5/n. For n = 4 this gives 0, 0.208, 0.792 and 1. The positions
    // are written as view coordinates and mapped back on commit.
    const float step = n > 1 ? 1.0f / (float) (n - 1) : 0.0f;
    const float shift = 0.5f / (float) n;
    for (int i = 0; i < n; ++i)
    {
        float pos = (float) i * step;
        if (isFirstHandle (i))       pos -= shift;
        else if (isSecondHandle (i)) pos += shift;
        P[(size_t) i] = { pos, pos };
    }
    clearSegmentTypes();
    commitWorkspaceInView (n);
    refreshWorkspaceTables();
}

void Curve::selectAll()
{
    // Covers the whole unit square.
    const float rect[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    setSelectionRect (rect);
}

//==============================================================================
bool Curve::takeFittedPoints (const std::vector<CurvePoint>& fit, double lengthSamples)
{
    const int n = (int) fit.size();
    // n must be at least 2 and below maxCurvePoints. The points are taken in order, without
    // regrouping into anchors and handles.
    if (n < 2 || n >= maxCurvePoints)
        return false;

    clearSegmentTypes();
    setPointCount (n);
    const float x0 = fit.front().x;
    const float span = fit.back().x - x0;
    // A fit whose points share one position has no span to divide by: spread them evenly.
    const bool spread = ! (std::abs (span) > 0.0f) || ! std::isfinite (span);
    for (int i = 0; i < n; ++i)
    {
        // x is rescaled so that the first fit x maps to 0 and the last to 1, e.g. a fit from 100
        // to 300 puts 200 at 0.5.
        x[i] = spread ? (float) i / (float) (n - 1) : (float) clamp01 ((fit[(size_t) i].x - x0) / span);
        // A curve holds values in 0..1: a sample past full scale would put its point outside.
        y[i] = (float) clamp01 (fit[(size_t) i].y);
    }
    copyPointsToWorkspace (n);
    // Sample count to milliseconds, e.g. 22,050 samples at 44,100 Hz gives 500 ms, then clamped by
    // storeLength.
    setLengthMs (lengthSamples / sampleRate() * 1000.0);
    return true;
}

bool Curve::takeEnvelopeDots (const std::vector<std::pair<int, float>>& dots)
{
    // A single dot would make a curve of one point and no segment.
    const int d = (int) dots.size();
    if (d < 2)
        return false;
    // Each dot becomes an anchor with two handles between anchors, e.g. 3 dots give 7 points.
    const int p = 3 * d - 2;
    if (p >= maxCurvePoints)
    {
        if (onMessage)
            onMessage ("would go over max allowed points", true);
        return false;
    }
    // A last dot at index 0 leaves no length to divide the dots' places by.
    const int lastIndex = dots.back().first;
    if (lastIndex <= 0)
        return false;

    clearSegmentTypes();
    // The length is the last dot's index exactly; its milliseconds follow from it.
    settings.lengthUnit = lengthInMs;
    settings.lengthSamples = lastIndex;
    // Set directly rather than through storeLength, so the 10..40,000 ms clamp is not applied.
    settings.lengthMs = (double) lastIndex * 1000.0 / sampleRate();
    settings.lengthBeats = settings.lengthMs / msPerBeat();
    setPointCount (p);
    for (int j = 0; j < d; ++j)
    {
        x[3 * j] = (float) clamp01 ((double) dots[(size_t) j].first / lastIndex);
        // The curve value is half of one minus the sample value, stored inverted: a value of 1
        // gives y 0, 0 gives 0.5 and −1 gives 1.
        y[3 * j] = (float) ((1.0 - dots[(size_t) j].second) * 0.5);
    }
    for (int j = 0; j + 1 < d; ++j)
        for (int h = 1; h <= 2; ++h)
        {
            // Handles start on their segment's left anchor. resetHandles then spaces them along
            // the straight line, after a zoom reset.
            x[3 * j + h] = x[3 * j];
            y[3 * j + h] = y[3 * j];
        }
    copyPointsToWorkspace (p);
    resetHandles (false);
    refreshWorkspaceTables();
    rebuildTimeGrid (true, true);
    return true;
}
