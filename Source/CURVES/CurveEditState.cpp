#include "CURVES/CurveEditState.h"

#include <algorithm>

float curveViewAspect = 1.0f;

//==============================================================================
void TimeGrid::rebuild (double startPos, double endPos, double yLow, double yHigh, bool columns, bool rowsToo)
{
    start = startPos; end = endPos; yMin = yLow; yMax = yHigh;
    ++rebuildCount;

    // Lines are kept in view fractions 0..1; the count is bounded so a zoomed-out
    // view of a long curve cannot produce an unbounded list.
    constexpr int maxLines = 4096;
    if (columns)
    {
        columnLines.clear();
        const double width = endPos - startPos;
        if (columnsPerBeat > 0 && width > 0.0)
        {
            const double step = 1.0 / columnsPerBeat;
            const double first = std::ceil (startPos / step) * step;
            for (double p = first; p <= endPos && (int) columnLines.size() < maxLines; p += step)
                columnLines.push_back ((p - startPos) / width);
        }
    }
    if (rowsToo)
    {
        rowLines.clear();
        const double height = yHigh - yLow;
        if (rows > 0 && height > 0.0)
        {
            const double step = 1.0 / rows;
            const double first = std::ceil (yLow / step) * step;
            for (double v = first; v <= yHigh && (int) rowLines.size() < maxLines; v += step)
                rowLines.push_back (1.0 - (v - yLow) / height);
        }
    }
}

//==============================================================================
void CurveSelection::clear()
{
    if (rectActive == 0)
        return;
    rectActive = hasSelection = rectEmpty = edgeDrag = moveDrag = 0;
    std::fill (std::begin (viewRect), std::end (viewRect), 0.0f);
    std::fill (std::begin (cornerTab), std::end (cornerTab), 0.0f);
    std::fill (std::begin (pointFlags), std::end (pointFlags), (uint8_t) 0);
    pointCount = anchorCount = 0;
    firstPoint = lastPoint = firstAnchor = lastAnchor = -1;
    if (onCleared)
        onCleared();
}

// The rectangle's y is used in view coordinates to find points; its curve y uses the
// same inverse mapping as the points so that a zoomed view round-trips exactly.
void CurveSelection::curveRectFromView (const CurveViewRange& view)
{
    curveRect[0] = view.fromViewX (viewRect[0]);
    curveRect[2] = view.fromViewX (viewRect[2]);
    curveRect[1] = view.fromViewY (viewRect[1]);
    curveRect[3] = view.fromViewY (viewRect[3]);
}

void CurveSelection::setFromViewRect (const float rect[4], const CurveViewRange& view)
{
    std::copy (rect, rect + 4, viewRect);
    curveRectFromView (view);
}

void CurveSelection::placeCornerTab()
{
    const float x1 = viewRect[0], y1 = viewRect[1], x2 = viewRect[2], y2 = viewRect[3];
    float top = std::max (y1, 0.0f);
    float bottom = std::min (y2, top + 0.05f);
    float left = std::max (x2 - 0.025f, x1);
    float right = x2;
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
