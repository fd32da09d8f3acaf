/*
 * Builds the curve editor's grid line tables and keeps its selection rectangle in step with the
 * view. The TimeGrid constructor fills each line's position field, runs one full rebuild for the
 * unit view, then stores per-line weights that later rebuilds turn into tick lengths. rebuild maps
 * the visible time and value ranges onto view coordinates and refreshes only the columns and rows
 * in view. CurveSelection maps its view rectangle to curve coordinates through CurveViewRange and
 * resets its flags, rectangles and counters on clear before calling onCleared.
 */
#include "CURVES/CurveEditState.h"

#include <algorithm>

float curveViewAspect = 1.0f;

//==============================================================================
TimeGrid::TimeGrid (float l, float r, float t, float b)
    : verticalLines ((size_t) maxColumns, Line {}), horizontalLines ((size_t) maxRows, Line {}),
      left (l), right (r), top (t), bottom (b)
{
    // Bounds the default counts by the table sizes, so the loops below and later rebuilds never
    // index past verticalLines or horizontalLines.
    columns = std::min (columns, (int32_t) maxColumns);
    rows = std::min (rows, (int32_t) maxRows);
    for (int i = 0; i < columns; ++i)
        verticalLines[(size_t) i][9] = (float) i / (float) columns;
    for (int j = 0; j < rows; ++j)
        horizontalLines[(size_t) j][9] = 1.0f - (float) j / (float) rows;

    // A full rebuild for the unit range, 0..1 in both time and value, sets every line's
    // coordinates before any weight exists.
    rebuild (0.0, 1.0, 0.0, 1.0, true, true);

    // The weights come last, so the ticks of the first rebuild are empty.
    const auto weight = [] (int i, float w16, float w8, float w4, float w2)
    {
        // Heavier lines fall every 4, 8 and 16 steps. For example, index 24 is a multiple of 8 but
        // not of 16, so it gets w8, and index 6 gets w2.
        return i % 16 == 0 ? w16 : i % 8 == 0 ? w8 : i % 4 == 0 ? w4 : w2;
    };
    for (int i = 0; i < maxColumns; ++i)
        verticalLines[(size_t) i][8] = weight (i, 16.0f, 8.0f, 4.0f, 2.0f);
    for (int j = 0; j < maxRows; ++j)
        horizontalLines[(size_t) j][8] = weight (j, 14.0f, 10.0f, 6.0f, 2.0f);
}

void TimeGrid::rebuild (double a, double b, double c, double d, bool columnsToo, bool rowsToo)
{
    if (columnsToo)
    {
        const double f = columns;
        // g and h are the first and last visible column indices, rounded up. With 32 columns and a
        // view of 0.25..0.5 units, g = 8 and h = 16.
        const int g = (int) std::ceil (f * a), h = (int) std::ceil (f * b);
        visibleColumns = h - g;
        // The refresh step doubles for each 320 visible columns: 320 give exponent 1 and step 2,
        // 640 give step 4, and fewer than 320 refresh every column. The step is clamped to at most
        // 1024.
        const int exponent = (int) ((float) (h - g) / 160.0f * 0.5f);
        columnStep = std::clamp (1 << std::clamp (exponent, 0, 10), 1, 1024);
        // One column of margin on each side means lines at the view's edges are refreshed too. A
        // negative start is clamped in the loop.
        firstColumn = g - 1;
        endColumn = h + 1;
        const double span = b - a;
        for (int i = std::max (firstColumn, 0); i < endColumn && i < maxColumns; ++i)
        {
            // Columns off the step keep whatever coordinates they last had.
            if (i % columnStep != 0)
                continue;
            auto& r = verticalLines[(size_t) i];
            const float u = (float) i / (float) f;
            // Maps the column's time into a view fraction. A zero-width view puts every line at 0
            // instead of dividing by zero.
            const float x = span != 0.0 ? (float) ((u - a) / span) : 0.0f;
            // Tick length grows with the weight and is capped at 0.05. Weight 16 gives 16 x 0.0075
            // = 0.12, cut to 0.05; weight 2 gives 0.015.
            const float t = std::min (0.05f, r[8] * columnTickFactor);
            r[0] = r[2] = r[4] = r[6] = x;
            r[1] = (float) top;
            r[3] = (float) bottom;
            r[5] = (float) top + t;
            r[7] = (float) bottom - t;
            r[9] = u;
        }
    }

    if (rowsToo)
    {
        const double f = rows;
        // Rows count down from the top. With 4 rows and a value range of c = 0.25 to d = 0.75,
        // firstRow = ceil(1) = 1 and endRow = ceil(3) = 3.
        firstRow = (int) std::ceil ((1.0 - d) * f);
        endRow = (int) std::ceil ((1.0 - c) * f);
        // An empty or inverted value range leaves the row tables as they were and skips nothing
        // else, since rows are refreshed last.
        if (firstRow >= endRow)
            return;
        const double span = d - c;
        for (int j = std::max (firstRow, 0); j < endRow && j < maxRows; ++j)
        {
            auto& r = horizontalLines[(size_t) j];
            // level is the row's value. o is its view position from the top: level d gives o = 0
            // and level c gives o = 1.
            const double level = 1.0 - j / f;
            const float o = span != 0.0 ? (float) (1.0 - (level - c) / span) : 0.0f;
            r[1] = r[3] = r[5] = r[7] = o;
            r[9] = 1.0f - o;
            r[0] = r[2] = (float) left;
            r[2] = (float) right;
            // Row ticks are not capped. Weight 14 gives 14 x 0.00125 = 0.0175.
            r[4] = (float) left + r[8] * rowTickFactor;
            r[6] = (float) right - r[8] * rowTickFactor;
        }
    }
}

//==============================================================================
void CurveSelection::clear()
{
    if (rectActive == 0)
        return;
    // Resets the gesture flags. curveRect, startRect and pointsRect keep their values.
    rectActive = hasSelection = rectEmpty = edgeDrag = moveDrag = 0;
    std::fill (std::begin (viewRect), std::end (viewRect), 0.0f);
    std::fill (std::begin (cornerTab), std::end (cornerTab), 0.0f);
    std::fill (std::begin (pointFlags), std::end (pointFlags), (uint8_t) 0);
    pointCount = anchorCount = 0;
    firstPoint = lastPoint = firstAnchor = lastAnchor = -1;
    // onCleared runs after the state is emptied, so a listener already sees the cleared selection.
    if (onCleared)
        onCleared();
}

// The rectangle's y is used in view coordinates to find points; its curve y uses the
// same inverse mapping as the points so that a zoomed view round-trips exactly.
void CurveSelection::curveRectFromView (const CurveViewRange& view)
{
    // Each corner is mapped on its own axis. With the default range 0..1 both maps are the
    // identity, so curveRect equals viewRect.
    curveRect[0] = view.fromViewX (viewRect[0]);
    curveRect[2] = view.fromViewX (viewRect[2]);
    curveRect[1] = view.fromViewY (viewRect[1]);
    curveRect[3] = view.fromViewY (viewRect[3]);
}

void CurveSelection::setFromViewRect (const float rect[4], const CurveViewRange& view)
{
    // The copy must come first because curveRectFromView reads viewRect.
    std::copy (rect, rect + 4, viewRect);
    curveRectFromView (view);
}

void CurveSelection::placeCornerTab()
{
    const float x1 = viewRect[0], y1 = viewRect[1], x2 = viewRect[2], y2 = viewRect[3];
    // The tab is at most 0.025 wide and 0.05 tall, hung from the right edge with its top clamped
    // at 0. For example, rect (0.2, 0.1, 0.6, 0.5) gives tab (0.575, 0.1, 0.6, 0.15).
    float top = std::max (y1, 0.0f);
    float bottom = std::min (y2, top + 0.05f);
    float left = std::max (x2 - 0.025f, x1);
    float right = x2;
    // A tab past the right view edge slides left and one past the left edge slides right, keeping
    // its width. For example, right 1.1 shifts both sides by 0.1.
    if (right > 1.0f)
    {
        const float shift = right - 1.0f;
        left -= shift; right -= shift;
    }
    else if (left < 0.0f)
    {
        const float shift = -left;
        left += shift; right += shift;
    }
    cornerTab[0] = left; cornerTab[1] = top; cornerTab[2] = right; cornerTab[3] = bottom;
}
