#pragma once

#include <JuceHeader.h>

#include "ENGINE/EngineTiming.h"
#include "ENGINE/LookupTables.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// Editing state shared by all curves of an engine: one of each lives in the engine
// object, and every Curve points at them.

struct CurvePoint
{
    float x = 0.0f, y = 0.0f;
};

inline float pointDistance (const CurvePoint& a, const CurvePoint& b) noexcept
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt (dx * dx + dy * dy);
}

// The two modifier keys the curve edits read: fine move (ctrl) and restrict axis (shift).
struct CurveModifierKeys
{
    uint8_t fineMove = 0;
    uint8_t restrictAxis = 0;
};

// Pointer state of the curve editor, view coordinates.
struct CurveCursor
{
    float position[2] = { 0.0f, 0.0f };
    float pressPosition[2] = { 0.0f, 0.0f };
    uint8_t mouseHeld = 0;
    float positionCopy[2] = { 0.0f, 0.0f };   // the window's second copy of the pointer
};

// Axis restriction while the restrict-axis key is held, and the pointer's last movement.
struct AxisLock
{
    double fineDelta[2] = { 0.0, 0.0 };
    uint8_t allowX = 1;
    uint8_t allowY = 1;
};

// The visible window of the curve editor: x as fractions of the length, y as values.
struct CurveViewRange
{
    double xSpan = 1.0, xMinCopy = 0.0, xMin = 0.0, xMax = 1.0;
    double ySpan = 1.0, yMinCopy = 0.0, yMin = 0.0, yMax = 1.0;

    float toViewX (float x) const noexcept { return (float) ((x - xMin) / (xMax - xMin)); }
    float toViewY (float y) const noexcept { return (float) (1.0 - ((1.0 - y) - yMin) / (yMax - yMin)); }
    float fromViewX (float vx) const noexcept { return (float) (xMin + vx * (xMax - xMin)); }
    float fromViewY (float vy) const noexcept { return (float) (1.0 - (yMin + (1.0 - vy) * (yMax - yMin))); }
};

// The curve editor's grid lines, precomputed for the visible range so that drawing never
// computes a position: vertical lines per column (time), horizontal lines per row (value).
// A line record holds ten floats:
//   vertical (column i):  x, top, x, bottom, x, top + t, x, bottom - t, weight, i / columns
//   horizontal (row j):   left, y, right, y, left + tick, y, right - tick, y, weight, level in view
// with t = min (0.05, weight x column tick factor) and tick = weight x row tick factor.
struct TimeGrid
{
    static constexpr int maxColumns = 16384;
    static constexpr int maxRows = 256;
    using Line = std::array<float, 10>;

    int32_t columns = 32;         // per time unit (a beat; the whole curve for curves 4 and 5)
    int32_t rows = 4;             // over the whole value range
    int32_t firstColumn = 0, endColumn = 31;
    int32_t firstRow = 0, endRow = 15;
    int32_t visibleColumns = 0;
    int32_t columnStep = 1;       // only every columnStep-th column is refreshed and drawn
    std::vector<Line> verticalLines, horizontalLines;
    double left = 0.0, right = 1.0, top = 0.0, bottom = 1.0;
    float columnTickFactor = 0.0075f;
    float rowTickFactor = 0.00125f;

    TimeGrid (float left = 0.0f, float right = 1.0f, float top = 0.0f, float bottom = 1.0f);

    // a, b: the visible start and end in time units; c, d: the low and high ends of the
    // visible value range; the flags choose the tables to refresh.
    void rebuild (double a, double b, double c, double d, bool columnsToo, bool rowsToo);
};

// The curve editor's point selection.
struct CurveSelection
{
    std::function<void()> onCleared;
    std::function<void()> onSelected;
    uint8_t rectActive = 0;
    uint8_t pointFlags[1024] {};
    uint8_t hasSelection = 0;
    uint8_t rectEmpty = 0;
    uint8_t edgeDrag = 0;
    uint8_t moveDrag = 0;
    int16_t dragEdge = 0;   // 0 left, 1 right, 2 top, 3 bottom
    float curveRect[4] {};
    float viewRect[4] {};
    float startRect[4] {};
    float cornerTab[4] {};
    float pointsRect[4] {};
    float dragOrigin[2] {};
    float travelLeft = 0.0f, travelRight = 0.0f;
    int32_t firstAnchor = -1, lastAnchor = -1, anchorCount = 0;
    int32_t firstPoint = -1, lastPoint = -1, pointCount = 0;

    // Empties the selection; does nothing while the rectangle is not in use.
    void clear();
    // Stores a view rectangle and its curve coordinates.
    void setFromViewRect (const float rect[4], const CurveViewRange& view);
    // curveRect from viewRect with the same mapping.
    void curveRectFromView (const CurveViewRange& view);
    // The small tab at the rectangle's top right.
    void placeCornerTab();
};

// The editor's working copy of the current curve, and the transient state of gestures.
struct CurveWorkspace
{
    int32_t pointCount = 4, anchorCount = 2, segmentCount = 1;
    std::vector<CurvePoint> viewPoints;
    std::vector<CurvePoint> rawPoints;
    float displayX[1024] {};
    float displayY[1024] {};
    float pathTable[2048 + 8] {};
    float positionTable[1024] {};
    float valueTable[1024] {};

    // Gesture state.
    std::vector<CurvePoint> dragStartPoints;
    std::vector<CurvePoint> curvePoints;
    int32_t hoveredPoint = -1;
    uint8_t linkTangentsDefault = 0;
    uint8_t linkTangents = 0;
    uint8_t editEnabled = 1;
    float fineFactor = 1.0f;
    uint8_t drawMode = 0;
    uint8_t insertPreviewShown = 0;
    float insertPreview[2] {};         // view position where a click would insert a point
    uint8_t segmentPicked = 0;
    float pickBar[4] {};
    float pickColumn[4] {};
    int32_t pickSegment = -1;
    int32_t pickedPoint = -1;
    uint8_t pickUsesEndAnchor = 0;
    float dxBefore = 0, dxAfter = 0, dyBefore = 0, dyAfter = 0;
    float dxPrevSegment = 0, dyPrevSegment = 0, dxNextSegment = 0, dyNextSegment = 0;
    CurvePoint neighbourSnapshot[7];   // points a-3 .. a+3 at the start of a move
    int32_t snapshotCentre = -1;       // the a of neighbourSnapshot
    uint8_t initSoundRequest = 0;

    CurveWorkspace() : viewPoints (4), rawPoints (4) {}

};

// The editing state of one engine, shared by all its curves.
struct CurveEditingState
{
    CurveWorkspace workspace;
    CurveViewRange viewRange;
    CurveSelection selection;
    CurveCursor cursor;
    CurveModifierKeys modifierKeys;
    AxisLock axisLock;
    TimeGrid timeGrid;
    uint8_t dirtyFlags[2] {};   // curve display dirty; current curve changed
};

// The curve display's width divided by its height, set by the curve layer.
extern float curveViewAspect;
