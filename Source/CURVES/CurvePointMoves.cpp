/*
 * Moves single points of a curve in the workspace's view copy and then repairs the curve's layout
 * around them. Anchors sit at multiples of three with two handles between each pair, and each
 * segment's type sets how its handles may move. A drag starts with updateHandleDeltas, which
 * records each neighbouring handle's offset from an anchor and a seven-point snapshot. movePoint
 * then limits the dragged point by its segment's rules, and constrainPoint uses those recorded
 * values to carry handles with a moved anchor, mirror linked tangents and restore anchor order.
 * movePoint, constrainPoint and nudgeSelection end by committing the view points and notifying
 * listeners.
 */
#include "CURVES/Curve.h"
#include "CURVES/CurveMaths.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // Segment-type tests shared by both movers: types 0 to 4 take part in tangent linking, types
    // 2, 4 and 11 keep handle y between the anchors' y, and types 1 and 3 keep both handles of a
    // segment on one point.
    inline bool isKnotType (int t) noexcept    { return segmentTypeHandlesAreKnots (t); }
    inline bool isBezierType (int t) noexcept  { return t >= 0 && t <= 4; }
    inline bool isBoundedType (int t) noexcept { return t == 2 || t == 4 || t == 11; }
    inline bool isTwinType (int t) noexcept    { return t == 1 || t == 3; }




    // Tangent length as it looks on screen.
    inline float screenLength (const CurvePoint& a, const CurvePoint& b) noexcept
    {
        // Only x is scaled by curveViewAspect, so lengths compare handles as drawn rather than in
        // raw units.
        const float dx = (a.x - b.x) * curveViewAspect, dy = a.y - b.y;
        return std::sqrt (dx * dx + dy * dy);
    }

    // The handle margins above can contradict each other in a squeezed segment; the
    // anchors' own order has the last word, a quarter spacing from each neighbour.
    inline float keepAnchorOrder (const std::vector<CurvePoint>& P, int n, int i, float x, float o) noexcept
    {
        // i >= 3 means a previous anchor exists; otherwise the bound is pushed out of reach. If
        // the neighbours are closer than 2·o, lo exceeds hi (anchors at 0.40 and 0.43 with o =
        // 0.02 give lo 0.42, hi 0.41) and x is returned unclamped rather than squeezed into an
        // empty range.
        const float lo = i >= 3 ? P[(size_t) (i - 3)].x + o : -1.0e30f;
        const float hi = i + 3 < n ? P[(size_t) (i + 3)].x - o : 1.0e30f;
        if (lo <= hi)
            x = std::min (std::max (x, lo), hi);
        return x;
    }

    // Where a point sits between two others, per axis; the middle when they coincide.
    inline float relativePlace (float v, float from, float to) noexcept
    {
        // Example: v 0.3 between 0.2 and 0.6 gives 0.25; a zero span gives 0.5 instead of dividing
        // by zero.
        const float span = to - from;
        return span != 0.0f ? (v - from) / span : 0.5f;
    }
}

void Curve::updateHandleDeltas (int a)
{
    if (workspace == nullptr)
        return;
    auto& ws = *workspace;
    const auto& P = ws.viewPoints;
    // n is the smaller of the stored count and the vector's size, so every index below is inside
    // both.
    const int n = std::min ((int) ws.pointCount, (int) P.size());
    // With fewer than four points there is no segment; nothing is recorded, and the previous
    // snapshot stays.
    if (n < 4 || a < 0 || a >= n)
        return;

    // d(i, j) is point i minus point j; constrainPoint subtracts these from the moved anchor to
    // put each handle back at its recorded offset.
    auto d = [&] (int i, int j) { return CurvePoint { P[(size_t) i].x - P[(size_t) j].x, P[(size_t) i].y - P[(size_t) j].y }; };
    if (a == 0)
    {
        // For the first anchor, after is its outgoing handle's offset and next is the segment's
        // second handle measured from anchor 3, the segment's far end.
        const auto after = d (0, 1), next = d (3, 2);
        ws.dxAfter = after.x; ws.dyAfter = after.y;
        ws.dxNextSegment = next.x; ws.dyNextSegment = next.y;
    }
    else if (a == n - 1)
    {
        // For the last anchor, before is its incoming handle's offset and prev is the last
        // segment's first handle measured from the anchor before it.
        const auto before = d (n - 1, n - 2), prev = d (a - 2, a - 3);
        ws.dxBefore = before.x; ws.dyBefore = before.y;
        ws.dxPrevSegment = prev.x; ws.dyPrevSegment = prev.y;
    }
    else if (isAnchor (a) && a + 3 < n)
    {
        // An interior anchor records all four offsets; a handle index, or an anchor without a
        // following segment, records none but still takes the snapshot below.
        const auto after = d (a, a + 1), before = d (a, a - 1), prev = d (a - 2, a - 3), next = d (a + 3, a + 2);
        ws.dxAfter = after.x; ws.dyAfter = after.y;
        ws.dxBefore = before.x; ws.dyBefore = before.y;
        ws.dxPrevSegment = prev.x; ws.dyPrevSegment = prev.y;
        ws.dxNextSegment = next.x; ws.dyNextSegment = next.y;
    }

    // Up to seven points, a - 3 to a + 3, are kept at index j - a + 3 so point a lands at 3;
    // entries past either end keep their old contents. constrainPoint reads these as the positions
    // at the start of the move.
    ws.snapshotCentre = a;
    for (int j = a - 3; j <= a + 3; ++j)
        if (j >= 0 && j < n)
            ws.neighbourSnapshot[j - a + 3] = P[(size_t) j];
}

void Curve::movePoint (int i, float px, float py, bool moveX, bool moveY, bool useFineFactor)
{
    if (workspace == nullptr)
        return;
    auto& ws = *workspace;
    auto& P = ws.viewPoints;
    const int n = std::min ((int) ws.pointCount, (int) P.size());
    const float s = handleSpacing;
    const float o = s * 0.25f;
    const float f = useFineFactor ? ws.fineFactor : 1.0f;
    if (! ws.editEnabled || i < 0 || i >= n)
        return;

    // An axis the caller does not move keeps the point's current value, still subject to the
    // limits below.
    if (! moveX) px = P[(size_t) i].x;
    if (! moveY) py = P[(size_t) i].y;

    const bool fineHeld = modifierKeys != nullptr && modifierKeys->fineMove;
    const bool restrictHeld = modifierKeys != nullptr && modifierKeys->restrictAxis;
    // With the fine-move key held, the pointer position is ignored: the point steps from where it
    // is by the axis lock's fine delta times f, kept in the unit range.
    if (fineHeld && axisLock != nullptr)
    {
        px = moveX ? clampUnit (P[(size_t) i].x + f * (float) axisLock->fineDelta[0]) : P[(size_t) i].x;
        py = moveY ? clampUnit (P[(size_t) i].y + f * (float) axisLock->fineDelta[1]) : P[(size_t) i].y;
    }
    // The restrict-axis key inverts the default tangent linking for this move; constrainPoint
    // reads linkTangents afterwards.
    ws.linkTangents = restrictHeld ? (uint8_t) ! ws.linkTangentsDefault : ws.linkTangentsDefault;

    // Segments out of range read as type 0 here, while constrainPoint uses -1.
    auto typeOf = [&] (int segment) { return segment >= 0 && segment < maxCurvePoints ? (int) segmentTypes[segment] : 0; };

    // Without a full segment there are no rules to keep, so the point goes where asked.
    if (n < 4)
    {
        P[(size_t) i] = { px, py };
    }
    else if (isAnchor (i))
    {
        // own comes from segmentTypeOfPoint, before is segment k - 1's type and next2 segment k +
        // 1's; each reads 0 when that neighbour does not exist.
        const int own = segmentTypeOfPoint (i);
        const int k = i / 3;
        const int before = i != 0 ? typeOf (k - 1) : 0;
        const int next2 = i < n - 4 ? typeOf (k + 1) : 0;
        // Each bound keeps the anchor o (a quarter of the handle spacing) from a neighbour: the
        // following handle when own is a knot type, else the next anchor; then the previous
        // anchor, and the previous handle after a knot-type segment. Example: spacing 0.04 and
        // next anchor at 0.50 hold px at 0.49 or less.
        if (i != n - 1)
            px = std::min (px, P[(size_t) i + (isKnotType (own) ? 1 : 3)].x - o);
        if (i != 0)
            px = std::max (px, P[(size_t) i - 3].x + o);
        if (i != 0 && isKnotType (before))
            px = std::max (px, P[(size_t) i - 1].x + o);
        // When segment k + 1 is a knot type, the following handle itself is the bound, with no
        // margin.
        if (i != n - 1 && isKnotType (next2))
            px = std::min (px, P[(size_t) i + 1].x);
        // Anchor order is applied last, so the anchors' spacing wins where the handle limits above
        // disagree.
        px = keepAnchorOrder (P, n, i, px, o);
        P[(size_t) i] = { px, py };
    }
    else
    {
        // k is the segment holding this handle, A and B its two anchors, and twin the segment's
        // other handle.
        const int k = i / 3;
        const int type = typeOf (k);
        const bool first = isFirstHandle (i);
        const int twin = first ? i + 1 : i - 1;
        const CurvePoint A = P[(size_t) (3 * k)], B = P[(size_t) (3 * k + 3)];
        bool moveTwin = false;

        auto limitX = [&] (float lo, float hi) { px = std::max (std::min (px, hi), lo); };
        // Limits by segment type: 0 stays 0.001 inside the anchors' x; 1, 3 and 13 stay within it
        // and drag the twin; 2, 4, 11 and 15 also hold y between the anchors' y; 5 pins x half a
        // spacing in from its own anchor; 6 to 8, 10 and 12 stay between the neighbouring points'
        // x.
        switch (type)
        {
            case 0:
                limitX (A.x + 0.001f, B.x - 0.001f);
                break;
            case 1: case 3: case 13:
                limitX (A.x, B.x);
                moveTwin = true;
                break;
            case 2: case 4: case 11: case 15:
                py = std::min (std::max (py, std::min (A.y, B.y)), std::max (A.y, B.y));
                limitX (A.x, B.x);
                moveTwin = true;
                break;
            case 5:
                px = first ? A.x + s / 2 : B.x - s / 2;
                break;
            case 6: case 7: case 8:
                limitX (P[(size_t) i - 1].x + 0.001f, P[(size_t) i + 1].x - 0.001f);
                break;
            case 10: case 12:
                limitX (P[(size_t) i - 1].x, P[(size_t) i + 1].x);
                break;
            default:   // 9, 14 and unknown types keep the handle where it is
                px = P[(size_t) i].x;
                py = P[(size_t) i].y;
                break;
        }

        // Half-handle types move the twin with the handle as limited so far: types 11, 13
        // and 15 keep that x for the twin; 1 to 4 take the handle's final x below.
        if (moveTwin)
            P[(size_t) twin] = { px, py };

        // Keep a handle off the anchors.
        const CurvePoint moved { px, py };
        // A handle closer than one spacing to its own anchor is set half a spacing in from it,
        // then checked the same way against the far anchor. Example: s = 0.04, A at x 0.20, handle
        // dragged to (0.21, A.y), 0.01 away, so px becomes 0.22.
        if (first)
        {
            if (pointDistance (moved, A) < s)                     px = A.x + s / 2;
            if (pointDistance ({ px, py }, B) < s)                px = B.x - s / 2;
        }
        else
        {
            if (pointDistance (moved, B) < s)                     px = B.x - s / 2;
            if (pointDistance ({ px, py }, A) < s)                px = A.x + s / 2;
        }
        // In a segment narrower than half the spacing the rule above would push the
        // handle past the far anchor; it stays inside its segment.
        px = std::min (std::max (px, A.x), B.x);

        P[(size_t) i] = { px, py };
        if (type >= 1 && type <= 4)
            P[(size_t) twin].x = px;
    }

    commitWorkspaceInView (n);
    notifyChanged();
}

void Curve::constrainPoint (int a)
{
    if (workspace == nullptr)
        return;
    auto& ws = *workspace;
    auto& P = ws.viewPoints;
    const int n = std::min ((int) ws.pointCount, (int) P.size());
    if (a < 0 || a >= n)
        return;

    auto valid = [n] (int i) { return i >= 0 && i < n; };
    auto p = [&] (int i) -> CurvePoint& { return P[(size_t) i]; };
    // Positions at the start of the move; the current point where nothing was recorded.
    auto S = [&] (int j) -> CurvePoint
    {
        const int c = ws.snapshotCentre;
        // The window is centred on the index updateHandleDeltas last recorded; a negative centre
        // turns it off.
        if (c >= 0 && j >= c - 3 && j <= c + 3)
            return ws.neighbourSnapshot[j - c + 3];
        return P[(size_t) j];
    };
    // Out-of-range segments read as -1 rather than movePoint's 0, so the curve's ends are not
    // taken for a type-0 segment.
    auto typeOf = [&] (int segment) { return segment >= 0 && segment < maxCurvePoints ? (int) segmentTypes[segment] : -1; };

    // With fewer than four points only the unit-range clamp applies.
    if (n < 4)
    {
        p (a) = { clampUnit (p (a).x), clampUnit (p (a).y) };
        commitWorkspaceInView (n);
        notifyChanged();
        return;
    }

    // With linked tangents, moving a handle turns the handle on the other side of the same anchor
    // to point the opposite way, keeping that handle's length from the start of the move.
    if (ws.linkTangents && isHandle (a))
    {
        const int k = a / 3;
        const int h = typeOf (k);
        // A first handle (a = 3k + 1) pivots on anchor a - 1, and its partner a - 2 is the
        // previous segment's last handle; both segments must have types 0 to 4.
        if (isFirstHandle (a))
        {
            const int prevType = typeOf (k - 1);
            if (isBezierType (h) && valid (a - 2) && valid (a - 4) && isBezierType (prevType))
            {
                // D is the dragged handle's screen length now and E the partner's at the start of
                // the move; scaling the mirrored offset by E / D gives the partner screen length
                // E. Example: D = 0.1, E = 0.05 puts the partner at half the dragged offset,
                // reversed.
                const float D = screenLength (p (a - 1), p (a));
                const float E = screenLength (S (a - 1), S (a - 2));
                // A dragged handle lying on its anchor gives no direction, so nothing is mirrored.
                if (D > 0.0f)
                {
                    const CurvePoint A = p (a - 1);
                    p (a - 2) = { A.x - (p (a).x - A.x) * E / D, A.y - (p (a).y - A.y) * E / D };
                    // The partner stays 0.001 right of anchor a - 4, where the previous segment
                    // starts, and in the unit range vertically; a half-handle segment copies it
                    // onto its other handle.
                    p (a - 2).x = std::max (p (a - 2).x, p (a - 4).x + 0.001f);
                    p (a - 2).y = clampUnit (p (a - 2).y);
                    if (segmentUsesHalfHandles (prevType))
                        p (a - 3) = p (a - 2);
                }
            }
            const int nextType = typeOf (k + 1);
            // Types 1 to 4 give both handles the same x in movePoint, so the dragged handle also
            // stands for the handle into anchor a + 2 and is mirrored through it onto the next
            // segment's first handle. Here F and G are plain distances, not screen lengths.
            if (h >= 1 && h <= 4 && isBezierType (nextType) && valid (a + 3) && a + 5 < n)
            {
                const CurvePoint Bp = p (a + 2);
                const float F = pointDistance (Bp, p (a));
                const float G = pointDistance (S (a + 2), S (a + 3));
                if (F > 0.0f)
                {
                    p (a + 3) = { Bp.x + (Bp.x - p (a).x) * G / F, Bp.y + (Bp.y - p (a).y) * G / F };
                    // The mirrored handle is held strictly between anchor a + 2 and the next
                    // segment's end anchor a + 5.
                    p (a + 3).x = std::max (p (a + 3).x, Bp.x + 0.001f);
                    p (a + 3).x = std::min (p (a + 3).x, p (a + 5).x - 0.001f);
                    p (a + 3).y = clampUnit (p (a + 3).y);
                    if (segmentUsesHalfHandles (nextType))
                        p (a + 4) = p (a + 3);
                }
            }
        }
        else
        {
            // A second handle (a = 3k + 2) pivots on anchor a + 1 and turns the next segment's
            // first handle a + 2; this is skipped when its own segment uses half handles.
            const int nextType = typeOf (k + 1);
            if (isBezierType (h) && isBezierType (nextType) && ! segmentUsesHalfHandles (h) && valid (a + 2))
            {
                const float D = screenLength (p (a), p (a + 1));
                const float E = screenLength (S (a + 1), S (a + 2));
                if (D > 0.0f)
                {
                    const CurvePoint Bp = p (a + 1);
                    p (a + 2) = { Bp.x + (Bp.x - p (a).x) * E / D, Bp.y + (Bp.y - p (a).y) * E / D };
                    if (valid (a + 4))
                        p (a + 2).x = std::min (p (a + 2).x, p (a + 4).x - 0.001f);
                    p (a + 2).y = clampUnit (p (a + 2).y);
                    if (segmentUsesHalfHandles (nextType) && valid (a + 3))
                        p (a + 3) = p (a + 2);
                }
            }
        }
    }

    // A moved anchor takes its handles along: each handle returns to the offset updateHandleDeltas
    // recorded, then is held by its segment type's rules.
    if (isAnchor (a))
    {
        const int own = segmentTypeOfPoint (a);
        const int seg = segmentOfPoint (a);
        const int before = typeOf (seg - 1);
        const bool ownFree = segmentTypeHandlesFree (own);

        if (a == 0)
        {
            if (ownFree)
            {
                // p(0).x - dxAfter is handle 1's start x shifted by the anchor's move, capped at
                // anchor 3; handle 2 keeps its offset from anchor 3 but stays right of anchor 0.
                // Example: anchor 0 moved from 0.10 to 0.15 with handle 1 at 0.20 (dxAfter =
                // -0.10) puts handle 1 at 0.25.
                p (1).x = std::min (p (0).x - ws.dxAfter, p (3).x);
                p (2).x = std::max (p (3).x - ws.dxNextSegment, p (0).x);
            }
            // Bounded types hold the shared handle's y between the two anchors' y; the later
            // ownFree step sets y again from the recorded offset and reapplies that limit.
            if (isBoundedType (own))
            {
                p (1).y = limitBetween (p (0).y - ws.dyAfter, p (0).y, p (3).y);
                p (2) = p (1);
            }
            if (isTwinType (own))
            {
                p (1).y = p (0).y - ws.dyAfter;
                p (2).y = p (1).y;
                p (2).x = p (1).x;
            }
            if (ownFree)
            {
                p (1).y = clampUnit (p (0).y - ws.dyAfter);
                if (isBoundedType (own))
                    p (1).y = limitBetween (p (1).y, p (0).y, p (3).y);
                if (segmentUsesHalfHandles (own))
                    p (2) = p (1);
            }
            // Types 9 and 14 pin their handles 0.01 inside each anchor at that anchor's height,
            // overriding the steps above.
            if (own == 9 || own == 14)
            {
                p (1) = { p (0).x + 0.01f, p (0).y };
                p (2) = { p (3).x - 0.01f, p (3).y };
            }
        }
        else if (a == n - 1)
        {
            if (ownFree)
            {
                p (a - 1).x = std::max (p (a).x - ws.dxBefore, p (a - 3).x);
                p (a - 2).x = std::min (p (a).x, p (a - 3).x + ws.dxPrevSegment);
            }
            if (isBoundedType (own))
                p (a - 1).y = limitBetween (p (a).y - ws.dyBefore, p (a).y, p (a - 3).y);
            if (isTwinType (own))
                p (a - 1).y = p (a).y - ws.dyBefore;
            if (ownFree)
            {
                p (a - 1).y = clampUnit (p (a).y - ws.dyBefore);
                if (isBoundedType (own))
                    p (a - 1).y = limitBetween (p (a - 1).y, p (a).y, p (a - 3).y);
                if (segmentUsesHalfHandles (own))
                    p (a - 2) = p (a - 1);
            }
            if (own == 9 || own == 14)
            {
                p (a - 1) = { p (a).x - 0.01f, p (a).y };
                p (a - 2) = { p (a - 3).x + 0.01f, p (a - 3).y };
            }
            // Type 12 keeps the last anchor no further left than its incoming handle.
            if (own == 12)
                p (a).x = std::max (p (a).x, p (a - 1).x);
        }
        else if (valid (a + 3))
        {
            // before is -1 at the start of the curve, which counts as not free.
            const bool beforeFree = before >= 0 && segmentTypeHandlesFree (before);
            if (ownFree)
            {
                p (a + 1).x = std::min (p (a).x - ws.dxAfter, p (a + 3).x);
                p (a + 2).x = std::max (p (a + 3).x - ws.dxNextSegment, p (a).x);
            }
            if (beforeFree)
            {
                p (a - 1).x = std::max (p (a).x - ws.dxBefore, p (a - 3).x);
                p (a - 2).x = std::min (p (a - 3).x + ws.dxPrevSegment, p (a).x);
            }
            if (isBoundedType (own))
            {
                const float v = limitBetween (p (a).y - ws.dyAfter, p (a).y, p (a + 3).y);
                p (a + 1).y = p (a + 2).y = v;
                p (a + 2).x = p (a + 1).x;
            }
            if (isBoundedType (before))
            {
                const float v = limitBetween (p (a).y - ws.dyBefore, p (a).y, p (a - 3).y);
                p (a - 1).y = p (a - 2).y = v;
                p (a - 2).x = p (a - 1).x;
            }
            if (isTwinType (own))
            {
                p (a + 1).y = clampUnit (p (a).y - ws.dyAfter);
                p (a + 2).y = p (a + 1).y;
                p (a + 2).x = p (a + 1).x;
            }
            if (isTwinType (before))
            {
                p (a - 1).y = clampUnit (p (a).y - ws.dyBefore);
                p (a - 2) = p (a - 1);
            }
            // For types 0, 5 and 8 only the handle's y is taken from the recorded offset.
            if (own == 0 || own == 5 || own == 8)
                p (a + 1).y = clampUnit (p (a).y - ws.dyAfter);
            if (before == 0 || before == 5 || before == 8)
                p (a - 1).y = clampUnit (p (a).y - ws.dyBefore);
            if (own == 12)
            {
                p (a).x = std::max (p (a).x, p (a - 1).x);
                p (a).x = std::min (p (a).x, p (a + 1).x);
            }
            // After a type-12 segment the anchor stays right of its incoming handle, and the
            // outgoing handle's x is reset from its recorded offset unless own is 6, 8, 10 or 12.
            if (before == 12)
            {
                p (a).x = std::max (p (a).x, p (a - 1).x);
                if (! (own == 6 || own == 8 || own == 10 || own == 12))
                    p (a + 1).x = std::min (p (a).x - ws.dxAfter, p (a + 3).x);
                if (segmentUsesHalfHandles (own))
                    p (a + 2).x = std::max (p (a).x - ws.dxAfter, p (a).x);
            }
            if (own == 9 || own == 14)
            {
                p (a + 1) = { p (a).x + 0.01f, p (a).y };
                p (a + 2) = { p (a + 3).x - 0.01f, p (a + 3).y };
            }
            if (before == 9 || before == 14)
                p (a - 1) = { p (a).x - 0.01f, p (a).y };
        }

        // Anchor order is restored after all handle rules, with the same quarter-spacing margin
        // movePoint uses.
        p (a).x = keepAnchorOrder (P, n, a, p (a).x, handleSpacing * 0.25f);

        // Fx segments keep their common handle at the same relative place in the anchors' box.
        // A segment flat along an axis at the start of the move puts it in the middle of that axis.
        if (a != n - 1 && valid (a + 3) && typeOf (a / 3) == segFx)
        {
            const CurvePoint s0 = S (a), s1 = S (a + 1), s3 = S (a + 3);
            // Example: at the start, anchors at x 0.2 and 0.6 with the handle at 0.3 give 0.25;
            // with the right anchor now at 1.0 the handle goes to 0.4.
            const CurvePoint h { p (a).x + (p (a + 3).x - p (a).x) * relativePlace (s1.x, s0.x, s3.x),
                                 p (a).y + (p (a + 3).y - p (a).y) * relativePlace (s1.y, s0.y, s3.y) };
            p (a + 1) = p (a + 2) = h;
        }
        // For the last anchor seg itself is tested, otherwise the segment before seg.
        if (a != 0 && valid (a - 3) && typeOf (seg - (a == n - 1 ? 0 : 1)) == segFx)
        {
            const CurvePoint s0 = S (a - 3), s1 = S (a - 2), s3 = S (a);
            const CurvePoint h { p (a - 3).x + (p (a).x - p (a - 3).x) * relativePlace (s1.x, s0.x, s3.x),
                                 p (a - 3).y + (p (a).y - p (a - 3).y) * relativePlace (s1.y, s0.y, s3.y) };
            p (a - 2) = p (a - 1) = h;
        }
    }

    commitWorkspaceInView (n);
    notifyChanged();
}

// Points move in index order, so a selected point's x is limited by its left neighbour's new
// position and its right neighbour's old one. The first point uses its own x as the lower bound
// and cannot move left; the last, as upper bound, cannot move right.
void Curve::nudgeSelection (float dx, float dy)
{
    if (workspace == nullptr || selection == nullptr)
        return;
    auto& P = workspace->viewPoints;
    const int n = std::min ((int) workspace->pointCount, (int) P.size());
    for (int i = 0; i < n; ++i)
    {
        if (! selection->pointFlags[i])
            continue;
        float nx = P[(size_t) i].x + dx;
        const float lo = i > 0 ? P[(size_t) i - 1].x : P[(size_t) i].x;
        const float hi = i < n - 1 ? P[(size_t) i + 1].x : P[(size_t) i].x;
        nx = std::min (std::max (nx, lo), hi);
        P[(size_t) i] = { clampUnit (nx), clampUnit (P[(size_t) i].y + dy) };
    }
    commitWorkspaceInView (n);
    notifyChanged();
    // Unlike movePoint and constrainPoint, a nudge also rebuilds the workspace tables.
    refreshWorkspaceTables();
}
