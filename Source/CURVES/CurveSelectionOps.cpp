/*
 * Handles rectangle selection and the dragging of selected points, in view coordinates (0..1
 * across the visible range). A rectangle grows through beginSelectionRect while nothing is
 * selected, and selectPointsInRect flags the points inside it and records the first and last
 * points and anchors. Later drags either move the flagged points (moveSelection) or stretch them
 * by one edge (dragSelection), both measured from the drag-start copy dragStartPoints, and both
 * end in adjustAroundSelection, which keeps the neighbouring points in x order and commits. snapX
 * and snapY round to the grid, and pickPoint sets the height of a clicked segment's point.
 */
#include "CURVES/Curve.h"
#include "CURVES/CurveMaths.h"

#include <algorithm>
#include <cmath>

namespace
{
    inline float dist (const CurvePoint& a, const CurvePoint& b) noexcept
    {
        const float dx = a.x - b.x, dy = a.y - b.y;
        return std::sqrt (dx * dx + dy * dy);
    }

}

// Maps a view fraction into the view's x range, rounds it to a multiple of 1/steps and maps it
// back: with view 0..1, 4 divisions and no time base, 0.3 becomes 0.25.
double Curve::snapX (double vx) const
{
    const int d = grid != nullptr ? grid->xValue : 1;
    if (d <= 1)
        return vx;
    const auto& v = view();
    // A time-based curve multiplies the divisions by a quarter of the beats in its length.
    const double unit = isTimeBased() ? settings.lengthMs / msPerBeat() * 0.25 : 1.0;
    const double steps = d * unit;
    // Zero, negative and NaN step counts leave the value unsnapped.
    if (! (steps > 0.0))
        return vx;
    const double X = v.xMin + (v.xMax - v.xMin) * vx;
    const double snapped = std::round (steps * X) / steps;
    return (snapped - v.xMin) / (v.xMax - v.xMin);
}

double Curve::snapY (double vy) const
{
    const int d = grid != nullptr ? grid->yValue : 1;
    if (d <= 1)
        return vy;
    const auto& v = view();
    // View y is flipped against the y range before rounding; with range 0..1, Y equals vy, so 0.6
    // with 4 divisions snaps to 0.5.
    const double Y = 1.0 - (v.yMin + (v.yMax - v.yMin) * (1.0 - vy));
    const double snapped = std::round (d * Y) / d;
    return 1.0 - (1.0 - snapped - v.yMin) / (v.yMax - v.yMin);
}

// Sets a rectangle directly: startRect keeps the given corners for later drags, the flags mark it
// active and empty until points are found, and selectPointsInRect clears everything again if no
// point falls inside.
void Curve::setSelectionRect (const float rect[4])
{
    if (selection == nullptr)
        return;
    auto& sel = *selection;
    std::copy (rect, rect + 4, sel.startRect);
    sel.setFromViewRect (rect, view());
    sel.placeCornerTab();
    sel.rectActive = 1;
    sel.rectEmpty = 1;
    sel.hasSelection = 1;
    selectPointsInRect();
}

void Curve::selectPointsInRect()
{
    if (selection == nullptr || workspace == nullptr)
        return;
    auto& sel = *selection;
    const auto& P = workspace->viewPoints;
    const int n = std::min ((int) workspace->pointCount, (int) P.size());
    const float* r = sel.viewRect;

    int inside = 0;
    sel.pointCount = 0;
    // Rectangles no wider than 0.025 catch nothing, so they clear the selection below.
    if ((double) r[2] - (double) r[0] > 0.025)
    {
        for (int j = 0; j < n; ++j)
        {
            const auto& p = P[(size_t) j];
            // Inclusive on all four sides.
            if (r[0] <= p.x && p.x <= r[2] && r[1] <= p.y && p.y <= r[3])
            {
                sel.pointFlags[j] = 1;
                sel.hasSelection = 1;
                sel.rectEmpty = 0;
                sel.lastPoint = j;
                ++inside;
            }
            else
            {
                sel.pointFlags[j] = 0;
            }
        }
        sel.pointCount = inside;
        // A second pass finds the first flagged point and the first, last and count of the flagged
        // anchors; lastPoint was already set by the first pass.
        sel.firstPoint = sel.firstAnchor = sel.lastAnchor = -1;
        sel.anchorCount = 0;
        if (sel.hasSelection)
        {
            for (int j = 0; j < n; ++j)
            {
                if (! sel.pointFlags[j])
                    continue;
                if (sel.firstPoint < 0)
                    sel.firstPoint = j;
                if (isAnchor (j))
                {
                    if (sel.firstAnchor < 0)
                        sel.firstAnchor = j;
                    sel.lastAnchor = j;
                    ++sel.anchorCount;
                }
            }
        }
    }

    // Only points caught in this call count, so a selection left over from before is cleared when
    // nothing is caught; otherwise the onSelected callback runs.
    if (inside == 0)
        sel.clear();
    else if (sel.onSelected)
        sel.onSelected();
}

void Curve::beginSelectionRect (float px, float py)
{
    if (selection == nullptr)
        return;
    auto& sel = *selection;
    // A rectangle grows only while nothing is selected; once points are caught, drags move or
    // stretch them instead.
    if (sel.hasSelection)
        return;

    if (cursor != nullptr)
    {
        sel.dragOrigin[0] = cursor->pressPosition[0];
        sel.dragOrigin[1] = cursor->pressPosition[1];
    }
    float ox = sel.dragOrigin[0], oy = sel.dragOrigin[1];
    if (grid != nullptr && grid->snap)
    {
        // Both corners snap to the grid before the pointer is clamped to 0..1.
        ox = (float) snapX (ox); oy = (float) snapY (oy);
        px = (float) snapX (px); py = (float) snapY (py);
    }
    px = clampUnit (px);
    py = clampUnit (py);
    const float x0 = std::min (ox, px), x1 = std::max (ox, px);
    float y0 = std::min (oy, py), y1 = std::max (oy, py);
    // fineMove stretches the rectangle over the full height.
    if (modifierKeys != nullptr && modifierKeys->fineMove)
    {
        y0 = 0.0f;
        y1 = 1.0f;
    }

    const float rect[4] = { x0, y0 - 0.01f, x1, y1 + 0.01f };
    std::copy (rect, rect + 4, sel.viewRect);
    // viewRect and startRect both get the rectangle, and curveRectFromView keeps it in curve units
    // for restoreSelectionView.
    std::copy (rect, rect + 4, sel.startRect);
    sel.placeCornerTab();
    sel.curveRectFromView (view());
}

void Curve::dragSelection (float px, float py)
{
    if (selection == nullptr || workspace == nullptr)
        return;
    auto& sel = *selection;
    if (! sel.rectActive)
        return;
    // Without a selection the drag keeps growing the rectangle; pickPoint clears rectActive, which
    // stops this method.
    if (! sel.hasSelection)
    {
        beginSelectionRect (px, py);
        return;
    }

    if (sel.moveDrag)
    {
        moveSelection (px, py);
        sel.curveRectFromView (view());
        sel.placeCornerTab();
        return;
    }
    if (! sel.edgeDrag)
        return;

    auto& P = workspace->viewPoints;
    const int n = std::min ((int) workspace->pointCount, (int) P.size());
    auto& P0 = workspace->dragStartPoints;
    // P0 is replaced by the current points only when it holds fewer than n; otherwise its
    // positions are the reference that every offset is measured from.
    if ((int) P0.size() < n)
        P0 = P;

    const float* s = sel.startRect;
    float dx = px - sel.dragOrigin[0], dy = py - sel.dragOrigin[1];
    const float w0 = s[2] - s[0], h0 = s[3] - s[1];
    if (grid != nullptr && grid->snap)
    {
        dx = (float) snapX (dx);
        dy = (float) snapY (dy);
    }

    switch (sel.dragEdge)
    {
        // The left edge stays at least 0.02 left of the right edge and may move left only to the
        // previous anchor's start x (the point before, when no anchor is selected), or to 0: a
        // first anchor at 0.3 after one at 0.1 limits dx to -0.2.
        case 0:
        {
            dx = std::min (dx, w0 - 0.02f);
            int a = sel.firstAnchor, b = a - 3;
            if (a < 0) { a = sel.firstPoint; b = a - 1; }
            if (a >= 0 && a < n)
                dx = b >= 0 ? std::max (dx, -(P0[(size_t) a].x - P0[(size_t) b].x)) : std::max (dx, -P0[(size_t) a].x);
            break;
        }
        // The right edge mirrors this, bounded by the next anchor or point, or by 1.
        case 1:
        {
            dx = std::max (dx, 0.02f - w0);
            int a = sel.lastAnchor, b = a + 3;
            if (a < 0) { a = sel.lastPoint; b = a + 1; }
            if (a >= 0 && a < n)
                dx = b <= n - 1 ? std::min (dx, P0[(size_t) b].x - P0[(size_t) a].x) : std::min (dx, 1.0f - P0[(size_t) a].x);
            break;
        }
        // Edges 2 and 3 move rect[1] and rect[3], keeping the height at least 0.04.
        case 2: dy = std::min (dy, h0 - 0.04f); break;
        case 3: dy = std::max (dy, 0.04f - h0); break;
        default: break;
    }

    float rect[4] = { s[0], s[1], s[2], s[3] };
    switch (sel.dragEdge)
    {
        case 0: rect[0] = s[0] + dx; break;
        case 1: rect[2] = s[2] + dx; break;
        case 2: rect[1] = s[1] + dy; break;
        case 3: rect[3] = s[3] + dy; break;
        default: break;
    }
    sel.setFromViewRect (rect, view());
    sel.placeCornerTab();

    const float* r = sel.viewRect;
    const double sw = (double) s[2] - s[0], sh = (double) s[3] - s[1];
    // Flagged points are rescaled from the start rectangle onto the new one: with start x 0.2..0.6
    // and the left edge moved to 0.3, a point at 0.4 goes to 0.3 + 0.2 * 0.3 / 0.4 = 0.45; a start
    // with zero width or height skips that axis.
    for (int i = 0; i < n; ++i)
    {
        if (! sel.pointFlags[i])
            continue;
        const auto& p0 = P0[(size_t) i];
        if (sw != 0.0)
            P[(size_t) i].x = (float) clamp01 ((p0.x - (double) s[0]) * ((double) r[2] - r[0]) / sw + r[0]);
        if (sh != 0.0)
            P[(size_t) i].y = (float) clamp01 ((p0.y - (double) s[1]) * ((double) r[3] - r[1]) / sh + r[1]);
    }

    // A wobble keeps the height of its second handle above the end anchor.
    for (int j = 2; j + 1 < n; j += 3)
        if (segmentTypes[j / 3] == segSin)
            P[(size_t) j].y = P[(size_t) j + 1].y - (P0[(size_t) j + 1].y - P0[(size_t) j].y);

    // The curve-unit points and the x and y arrays are written from the view points here, before
    // adjustAroundSelection commits.
    const auto& v = view();
    workspace->curvePoints.resize ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const CurvePoint c { v.fromViewX (P[(size_t) i].x), v.fromViewY (P[(size_t) i].y) };
        workspace->curvePoints[(size_t) i] = c;
        x[i] = c.x;
        y[i] = c.y;
    }

    // No y adjustment, since the stretch has set the heights itself.
    adjustAroundSelection (0.0f, 0.0f, false);
}

void Curve::moveSelection (float px, float py)
{
    if (selection == nullptr || workspace == nullptr)
        return;
    auto& sel = *selection;
    float dx = px - sel.dragOrigin[0], dy = py - sel.dragOrigin[1];
    if (modifierKeys != nullptr && modifierKeys->fineMove)
    {
        dx *= 0.1f;
        dy *= 0.1f;
    }
    if (grid != nullptr && grid->snap)
    {
        dx = (float) snapX (dx);
        dy = (float) snapY (dy);
    }
    // Only dx is held to the travel limits; dy is bounded by clamping each point to 0..1, and
    // restrictAxis multiplies each delta by the lock's allowX or allowY.
    dx = std::min (std::max (dx, -sel.travelLeft), sel.travelRight);
    if (modifierKeys != nullptr && modifierKeys->restrictAxis && axisLock != nullptr)
    {
        dx *= (float) axisLock->allowX;
        dy *= (float) axisLock->allowY;
    }

    // Even rectangle indices are x, odd ones y.
    for (int k = 0; k < 4; ++k)
        sel.viewRect[k] = sel.startRect[k] + (k % 2 == 0 ? dx : dy);

    auto& P = workspace->viewPoints;
    const int n = std::min ((int) workspace->pointCount, (int) P.size());
    auto& P0 = workspace->dragStartPoints;
    if ((int) P0.size() < n)
        P0 = P;
    // Points are offset from their drag-start positions, not the current ones, so repeated calls
    // do not add up.
    if (sel.firstPoint >= 0)
        for (int i = sel.firstPoint; i <= sel.lastPoint && i < n; ++i)
            if (sel.pointFlags[i])
                P[(size_t) i] = { clampUnit (P0[(size_t) i].x + dx), clampUnit (P0[(size_t) i].y + dy) };

    adjustAroundSelection (dx, dy, true);
}

void Curve::adjustAroundSelection (float, float dy, bool adjustY)
{
    if (selection == nullptr || workspace == nullptr)
        return;
    auto& sel = *selection;
    auto& P = workspace->viewPoints;
    // The smallest of the three point counts, so every index below n is valid in each.
    const int n = std::min ({ (int) settings.pointCount, (int) workspace->pointCount, (int) P.size() });
    auto& P0 = workspace->dragStartPoints;
    if ((int) P0.size() < n)
        P0 = P;

    auto inRange = [n] (int i) { return i >= 0 && i < n; };
    auto selected = [&] (int i) { return inRange (i) && sel.pointFlags[i] != 0; };
    // A selected point takes its start height plus dy, clamped to 0..1; others keep their start
    // height.
    auto heightFromStart = [&] (int i) { return selected (i) ? clampUnit (P0[(size_t) i].y + dy) : P0[(size_t) i].y; };
    auto p = [&] (int i) -> CurvePoint& { return P[(size_t) i]; };

    // 1. Unselected points between selected ones.
    if (sel.firstPoint >= 0 && sel.pointCount != sel.lastPoint - sel.firstPoint + 1)
    {
        // Moving right walks forward so each unselected point is pushed to at least its left
        // neighbour's new x; moving left walks backward against the right neighbour. A handle left
        // within 0.02 of that neighbour is set 0.02 off its start height.
        if (sel.viewRect[0] > sel.startRect[0])
        {
            for (int j = sel.firstPoint; j <= sel.lastPoint; ++j)
            {
                if (selected (j) || j <= 0 || j >= n - 1)
                    continue;
                p (j).x = std::max (P0[(size_t) j].x, p (j - 1).x);
                if (isHandle (j) && dist (p (j), p (j + 1)) < 0.02f)
                    p (j).y = P0[(size_t) j + 1].y - 0.02f * signf (p (j + 1).y - p (j - 1).y);
            }
        }
        else
        {
            for (int j = sel.lastPoint; j >= sel.firstPoint; --j)
            {
                if (selected (j) || j <= 0 || j >= n - 1)
                    continue;
                p (j).x = std::min (P0[(size_t) j].x, p (j + 1).x);
                if (isHandle (j) && dist (p (j), p (j - 1)) < 0.02f)
                    p (j).y = P0[(size_t) j - 1].y + 0.02f * signf (p (j + 1).y - p (j - 1).y);
            }
        }
    }

    // 2. Handles next to the selection's end anchors.
    const int fa = sel.firstAnchor, la = sel.lastAnchor;
    if (fa >= 0 && la >= 0 && fa < n && la < n)
    {
        // The first anchor's incoming handles fa-1 and fa-2 are kept in order between fa-3 and fa:
        // an unselected one may not pass its right neighbour, and a selected one is held right of
        // fa-3.
        if (inRange (fa - 1) && ! selected (fa - 1))
            p (fa - 1).x = std::min (P0[(size_t) fa - 1].x, p (fa).x);
        if (inRange (fa - 3) && selected (fa - 1))
            p (fa - 1).x = std::max (p (fa - 1).x, p (fa - 3).x);
        // With adjustY, a handle within 0.02 of its anchor is set 0.02 above or below that anchor,
        // toward the other end of its segment (above when there is none); otherwise it takes
        // heightFromStart.
        if (adjustY && inRange (fa - 1))
        {
            if (dist (p (fa - 1), p (fa)) < 0.02f)
                p (fa - 1).y = p (fa).y + 0.02f * (inRange (fa - 3) ? signf (p (fa - 3).y - p (fa).y) : 1.0f);
            else
                p (fa - 1).y = heightFromStart (fa - 1);
        }
        if (inRange (fa - 2) && ! selected (fa - 2))
            p (fa - 2).x = std::min (P0[(size_t) fa - 2].x, p (fa - 1).x);
        if (inRange (fa - 3) && selected (fa - 2))
            p (fa - 2).x = std::max (p (fa - 2).x, p (fa - 3).x);
        if (adjustY && inRange (fa - 3))
        {
            if (dist (p (fa - 2), p (fa - 3)) < 0.02f)
                p (fa - 2).y = p (fa - 3).y + 0.02f * signf (p (fa).y - p (fa - 3).y);
            else
                p (fa - 2).y = heightFromStart (fa - 2);
        }

        // The last anchor's outgoing handles mirror this, held between la and la+3.
        if (inRange (la + 1) && ! selected (la + 1))
            p (la + 1).x = std::max (P0[(size_t) la + 1].x, p (la).x);
        if (inRange (la + 3) && selected (la + 1))
            p (la + 1).x = std::min (p (la + 1).x, p (la + 3).x);
        if (inRange (la + 2) && ! selected (la + 2))
            p (la + 2).x = std::max (P0[(size_t) la + 2].x, p (la + 1).x);
        if (inRange (la + 3) && selected (la + 2))
            p (la + 2).x = std::min (p (la + 2).x, p (la + 3).x);
        if (adjustY && inRange (la + 1))
        {
            if (dist (p (la + 1), p (la)) < 0.02f)
                p (la + 1).y = p (la).y + 0.02f * (inRange (la + 3) ? signf (p (la + 3).y - p (la).y) : 1.0f);
            else
                p (la + 1).y = heightFromStart (la + 1);
        }
        if (adjustY && inRange (la + 3))
        {
            if (dist (p (la + 2), p (la + 3)) < 0.02f)
                p (la + 2).y = p (la + 3).y + 0.02f * signf (p (la).y - p (la + 3).y);
            else
                p (la + 2).y = heightFromStart (la + 2);
        }
    }

    // 3. Only handles selected: keep them in order with their neighbours.
    if (fa == -1 && sel.pointCount > 0 && sel.firstPoint >= 0)
    {
        // The rectangle moved left: walking forward, each selected handle stays at or right of its
        // left neighbour; otherwise, walking backward, at or left of its right neighbour.
        if (sel.startRect[0] > sel.viewRect[0])
        {
            for (int k = sel.firstPoint; k <= sel.lastPoint && k < n; ++k)
                if (selected (k) && k > 0)
                    p (k).x = std::max (p (k - 1).x, p (k).x);
        }
        else
        {
            for (int k = std::min (sel.lastPoint, n - 1); k >= sel.firstPoint; --k)
                if (selected (k) && k + 1 < n)
                    p (k).x = std::min (p (k + 1).x, p (k).x);
        }
    }

    commitWorkspaceInView (n);
    notifyChanged();
    refreshWorkspaceTables();
}

// Rebuilds the view rectangle from the stored curve-unit rectangle after the visible range has
// changed.
void Curve::restoreSelectionView()
{
    if (selection == nullptr || ! selection->hasSelection)
        return;
    auto& sel = *selection;
    const auto& v = view();
    sel.viewRect[0] = v.toViewX (sel.curveRect[0]);
    sel.viewRect[2] = v.toViewX (sel.curveRect[2]);
    sel.viewRect[1] = v.toViewY (sel.curveRect[1]);
    sel.viewRect[3] = v.toViewY (sel.curveRect[3]);
    sel.placeCornerTab();
}

void Curve::pickPoint (float px, float py, bool apply)
{
    if (workspace == nullptr)
        return;
    auto& ws = *workspace;
    // A pick ends any rectangle, since dragSelection does nothing while rectActive is 0.
    if (selection != nullptr)
        selection->rectActive = 0;
    if (grid != nullptr && grid->snap)
        py = (float) snapY (py);

    auto& P = ws.viewPoints;
    const int n = std::min ((int) ws.pointCount, (int) P.size());
    const int e = pointIndexBefore (px);
    if (e < 0 || e >= n)
        return;
    const int segment = segmentOfPoint (e);
    int t = 3 * segment;
    if (segment < 0 || t + 3 >= n)
        return;

    // The pick is recorded before the height checks, so it stays set even when both anchors are at
    // 1 and nothing moves.
    ws.segmentPicked = 1;
    ws.pickSegment = segment;
    const float bar[4] = { P[(size_t) t].x, 0.0f, P[(size_t) t + 3].x, 1.0f };
    std::copy (bar, bar + 4, ws.pickBar);

    // A start anchor at 1 or above hands the pick to the end anchor.
    if (P[(size_t) t].y >= 1.0f)
    {
        if (P[(size_t) t + 3].y >= 1.0f)
            return;
        t += 3;
        ws.pickUsesEndAnchor = 1;
    }
    else
    {
        ws.pickUsesEndAnchor = 0;
    }

    const int type = segmentTypes[segment];
    // These types move the point found before px instead, which can be a handle.
    if (type == segCubicSp || type == segLinear || type == segThreeSteps || type == segTwoSteps)
        t = e;

    // pickBar spans the segment from the picked point's height to 1, pickColumn the same span from
    // 0.
    ws.pickBar[1] = P[(size_t) t].y;
    std::copy (ws.pickBar, ws.pickBar + 4, ws.pickColumn);
    ws.pickColumn[1] = 0.0f;
    ws.pickedPoint = t;

    if (apply)
    {
        updateHandleDeltas (t);
        // The height is capped at 0.99, below the 1 that makes a later pick pass over this anchor.
        movePoint (t, 0.0f, std::min (0.99f, py), false, true, false);
        constrainPoint (t);
        commitWorkspaceInView (n);
        notifyChanged();
        refreshWorkspaceTables();
    }
}
