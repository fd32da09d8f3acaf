/*
 * Edits the structure of a curve's workspace points: adding an anchor with its handles, splitting
 * a segment so the curve keeps its shape, deleting anchors, and tidying handles and crowded or
 * coincident anchors. Points come in threes, anchor then two handles, so anchor k sits at index 3k
 * and segment k's type is segmentTypes[k]; insertions and deletions shift that array in step.
 * addPointAt and deletePoint end in finishStructuralEdit, which commits the view points, sets the
 * count, notifies and refreshes. splitSegmentAt works out the new handles for each segment type,
 * inserts through addPointAt, then overwrites the new points and commits again.
 */
#include "CURVES/Curve.h"
#include "CURVES/CurveMaths.h"
#include "CURVES/CurveEvaluation.h"
#include "PARAMS/Vocabulary.h"

#include <algorithm>
#include <cmath>

namespace
{
    inline CurvePoint mix (CurvePoint a, float wa, CurvePoint b, float wb) noexcept
    {
        return { wa * a.x + wb * b.x, wa * a.y + wb * b.y };
    }

    inline CurvePoint midpoint (CurvePoint a, CurvePoint b) noexcept { return mix (a, 0.5f, b, 0.5f); }
}

//==============================================================================
void Curve::message (const juce::String& text) const
{
    if (onMessage)
        onMessage (text, true);
}

void Curve::recordEdit (const juce::String& label) const
{
    if (onEdit)
        onEdit (label);
}

void Curve::resetZoom()
{
    // An installed zoom hook takes over entirely. Only without one is the view reset here and the
    // workspace reloaded.
    if (onResetZoom)
    {
        onResetZoom();
        return;
    }
    if (viewRange != nullptr)
        *viewRange = CurveViewRange();
    loadWorkspaceInView();
}

int Curve::workspaceCount() const noexcept
{
    if (workspace == nullptr)
        return 0;
    // Bounding by viewPoints' size keeps indexing below this count in range even when pointCount
    // runs ahead.
    return std::min ((int) workspace->pointCount, (int) workspace->viewPoints.size());
}

float Curve::valueAtViewX (float vx) const
{
    const double pos = view().fromViewX (vx);
    // Uses the evaluate hook when one is installed, else the curve's own arrays. The workspace
    // display arrays are never read here.
    return evaluate ? evaluate (sound, index, pos, false, false) : evaluateCurveData (*this, pos, false);
}

// Segment types follow their segments through an insertion or deletion by moving in place,
// with the same result as carrying them through slots of (segment, type) pairs.
void Curve::insertSegmentTypeAt (int segment, uint8_t type)
{
    // Shifts the types at and after segment one slot right and drops the last. Types A B C with X
    // inserted at 1 become A X B C.
    segment = juce::jlimit (0, maxCurvePoints - 1, segment);
    std::copy_backward (segmentTypes + segment, segmentTypes + maxCurvePoints - 1, segmentTypes + maxCurvePoints);
    segmentTypes[segment] = type;
}

void Curve::removeSegmentTypeAt (int segment)
{
    if (segment < 0 || segment >= maxCurvePoints)
        return;
    // The left shift frees the last slot, which is set to 0.
    std::copy (segmentTypes + segment + 1, segmentTypes + maxCurvePoints, segmentTypes + segment);
    segmentTypes[maxCurvePoints - 1] = 0;
}

void Curve::finishStructuralEdit (int n)
{
    // Points first, counts last: a reader never takes more points than were written.
    workspace->viewPoints.resize ((size_t) n);
    commitWorkspaceInView (n);
    setPointCount (n);
    notifyChanged();
    refreshWorkspaceTables();
}

//==============================================================================
int Curve::addPointAt (float px, float py)
{
    if (workspace == nullptr)
        return -1;
    auto& P = workspace->viewPoints;
    const int n = workspaceCount();
    // Refuses at insertLimit with a message. A curve under four points has no segment to place
    // against.
    if (n >= insertLimit)
    {
        message (Vocabulary::curveInsertWarning);
        return -1;
    }
    if (n < 4)
        return -1;

    const float s = handleSpacing;
    int anchor;
    if (px < P[0].x)
    {
        // Before the first anchor: the new anchor and its handle are prepended, the old first
        // anchor gets an incoming handle handleSpacing to its left, and the new first segment is
        // Bezier.
        const CurvePoint first = P[0];
        P.insert (P.begin(), { { px, py }, { px + s, py }, { first.x - s, first.y } });
        insertSegmentTypeAt (0, segBezier);
        anchor = 0;
    }
    else if (px >= P[(size_t) n - 1].x)
    {
        // Past the last anchor: resize drops any entries beyond n, then three points are appended,
        // the new anchor landing at n + 2. The new segment, index (n - 1) / 3, becomes Bezier; for
        // example, n = 4 puts the anchor at 6 in segment 1.
        const CurvePoint last = P[(size_t) n - 1];
        P.resize ((size_t) n);
        P.insert (P.end(), { { last.x + s, last.y }, { px - s, py }, { px, py } });
        segmentTypes[juce::jlimit (0, maxCurvePoints - 1, (n - 1) / 3)] = segBezier;
        anchor = n + 2;
    }
    else
    {
        int c = -1;
        // Finds the first anchor past px; c is the start anchor of that segment. With anchor x
        // values 0, 0.5 and 1 at indices 0, 3 and 6, px = 0.7 gives c = 3.
        for (int k = 3; k < n; k += 3)
            if (P[(size_t) k].x > px)
            {
                c = k - 3;
                break;
            }
        if (c < 0)
            return -1;
        // Inserting after the first handle gives, in order: c, c+1, new handle c+2, new anchor
        // c+3, new handle c+4, the old second handle at c+5 and the old end anchor at c+6. The new
        // right segment copies the split segment's type.
        P.insert (P.begin() + c + 2, { { px - s, py }, { px, py }, { px + s, py } });
        insertSegmentTypeAt (c / 3 + 1, segmentTypes[c / 3]);
        anchor = c + 3;
    }

    finishStructuralEdit (n + 3);
    return anchor;
}

int Curve::splitSegmentAt (bool commit, float px)
{
    if (workspace == nullptr)
        return -1;
    auto& ws = *workspace;
    // Cleared first, so a refused split hides the preview.
    ws.insertPreviewShown = 0;
    const int n = workspaceCount();
    if (n >= insertLimit || n < 4)
        return -1;
    ws.insertPreviewShown = 1;

    // -1 means the pointer's x is used.
    if (px == -1.0f)
        px = cursor != nullptr ? cursor->position[0] : 0.0f;
    if (grid != nullptr && grid->snap)
        px = (float) snapX (px);

    auto& P = ws.viewPoints;
    auto preview = [&ws] (float px0, float py0) { ws.insertPreview[0] = px0; ws.insertPreview[1] = py0; };
    if (px < P[0].x || px > P[(size_t) n - 1].x)
    {
        // Outside the anchors the split becomes an end insertion at the height of the nearer end.
        const float endY = px < P[0].x ? P[0].y : P[(size_t) n - 1].y;
        preview (px, endY);
        return commit ? addPointAt (px, endY) : -1;
    }

    int i = -1;
    // i is the first anchor at or past px and c the segment's start. A split is refused on the
    // first anchor, exactly on an anchor, or while a point is hovered.
    for (int k = 0; k < n; k += 3)
        if (px <= P[(size_t) k].x)
        {
            i = k;
            break;
        }
    const int c = i - 3;
    if (c < 0 || ws.hoveredPoint != -1 || px == P[(size_t) i].x)
        return -1;

    const CurvePoint P0 = P[(size_t) c], P1 = P[(size_t) c + 1], P2 = P[(size_t) c + 2], P3 = P[(size_t) c + 3];
    const int type = segmentTypes[c / 3];
    const float sx = px;

    // Points to write at c+1 .. c+5 after the insertion (unset: what the insertion left), and
    // those of a second insertion that the third range of types 5 to 8 may add.
    bool set[5] {}, setThird[5] {};
    CurvePoint at[5] {}, atThird[5] {};
    bool third = false;   // the third range applies after the first or second
    auto put = [&] (int offset, CurvePoint p) { set[offset - 1] = true; at[offset - 1] = p; };
    auto putThird = [&] (int offset, CurvePoint p) { setThird[offset - 1] = true; atThird[offset - 1] = p; };
    CurvePoint split { sx, 0.0f };

    if (type <= segBLim)
    {
        // Bezier types: t solves x(t) = sx, and de Casteljau subdivision at t gives the halves'
        // handles Q0, R0 and R1, Q2 plus the point on the curve, so the shape is unchanged.
        double v = (double) P0.x - sx;
        double G = -(double) P0.x + 3.0 * P1.x - 3.0 * P2.x + (double) P3.x;
        // A near-zero cubic coefficient is nudged so the divisions below stay finite.
        if (std::abs (G) < 0.0001)
        {
            G -= 0.0001;
            v += 0.0001;
        }
        const double a = (3.0 * v - 6.0 * ((double) P1.x - sx) + 3.0 * ((double) P2.x - sx)) / G;
        const double b = (3.0 * ((double) P1.x - sx) - 3.0 * v) / G;
        // cubicMonicRootExact returns the first root in 0..1, or 1 when none lies there.
        const float t = (float) cubicMonicRootExact (a, b, v / G);
        auto lerp = [t] (CurvePoint p, CurvePoint q) { return CurvePoint { p.x + t * (q.x - p.x), p.y + t * (q.y - p.y) }; };
        const CurvePoint Q0 = lerp (P0, P1), Q1 = lerp (P1, P2), Q2 = lerp (P2, P3);
        const CurvePoint R0 = lerp (Q0, Q1), R1 = lerp (Q1, Q2);
        split = lerp (R0, R1);
        put (1, Q0); put (2, R0); put (3, split); put (4, R1); put (5, Q2);
    }
    else if (type <= segQuadL)
    {
        // Quadratic types: equal handle x values are separated by 1e-6 before solving for t. Each
        // half uses one lerped point, L or E, for both of its handles.
        const float p1x = P1.x == P2.x ? P1.x + 0.000001f : P1.x;
        const float t = (float) quadraticRoot ((double) P3.x - 2.0 * p1x + (double) P0.x, 2.0 * ((double) p1x - P0.x), (double) P0.x - sx);
        const CurvePoint L { P0.x + t * (P1.x - P0.x), P0.y + t * (P1.y - P0.y) };
        const CurvePoint E { P2.x + t * (P3.x - P2.x), P2.y + t * (P3.y - P2.y) };
        split = { L.x + t * (E.x - L.x), L.y + t * (E.y - L.y) };
        put (1, L); put (2, L); put (3, split); put (4, E); put (5, E);
    }
    else if (type <= segFx)
    {
        // Y is the curve's current value at sx put back into view y, so the split point lies on
        // the drawn curve.
        const float Y = view().toViewY (1.0f - valueAtViewX (sx));
        const CurvePoint XY { sx, Y };
        auto E = [this] (float u) { return 1.0f - valueAtViewX (u); };
        auto withE = [&E] (float u) { return CurvePoint { u, E (u) }; };
        // r1, r2 and r3 tell which of the three x ranges between P0..P3 holds sx. An sx exactly on
        // a boundary is in none.
        const bool r1 = P0.x < sx && sx < P1.x, r2 = P1.x < sx && sx < P2.x, r3 = P2.x < sx && sx < P3.x;
        split = XY;
        bool matched = true;

        switch (type)
        {
            // Types 5 to 8: the third range is tested last, against the x of the point the
            // first or second range placed (or the split x when neither applied). When that x
            // lies inside it after the first or second range, a second insertion is made for
            // it; alone, it is the split's only insertion.
            case segCSin: case segCubicSp: case segHermite:
            {
                float tested = sx;
                if (r1)
                {
                    // The handles go at one and two thirds of the way from P0 to sx, each placed
                    // on the curve.
                    put (1, withE (0.67f * P0.x + 0.33f * sx)); put (2, withE (0.34f * P0.x + 0.66f * sx));
                    put (3, XY); put (4, P1);
                    tested = 0.34f * P0.x + 0.66f * sx;
                }
                else if (r2 && type == segCSin)
                {
                    put (2, { sx - 0.01f, Y - 0.01f }); put (3, XY); put (4, { sx + 0.01f, Y - 0.01f });
                    tested = sx + 0.01f;
                }
                else if (r2)
                {
                    put (2, withE (0.5f * (P1.x + sx))); put (3, XY); put (4, withE (0.5f * (sx + P2.x)));
                    tested = 0.5f * (sx + P2.x);
                }
                if (P2.x < tested && tested < P3.x)
                {
                    third = r1 || r2;
                    const auto place = [&] (int offset, CurvePoint q) { if (third) putThird (offset, q); else put (offset, q); };
                    place (1, P1); place (2, P2); place (3, XY);
                    place (4, withE (0.67f * sx + 0.33f * P3.x)); place (5, withE (0.34f * sx + 0.66f * P3.x));
                }
                else if (! r1 && ! r2)
                    matched = false;
                break;
            }

            case segSin:
            {
                // The sine split takes its height from the pointer. J scales the y3 - y2 offset by
                // how far sx lies across the segment.
                const float Yp = cursor != nullptr ? cursor->position[1] : Y;
                const float J = (sx - P0.x) / (P3.x - P0.x) * (P3.y - P2.y);
                split = { sx, Yp };
                float tested = sx;
                if (r1)
                {
                    put (1, { 0.67f * P0.x + 0.33f * sx, P1.y }); put (2, { sx - 0.01f, Yp - J }); put (3, split);
                    put (4, { sx + 0.002f, P1.y }); put (5, { P2.x, P2.y + J });
                    tested = sx - 0.01f;
                }
                else if (r2)
                {
                    put (2, { sx - 0.002f, Yp - J }); put (3, split); put (4, { sx + 0.002f, P1.y }); put (5, { P2.x, P3.y - J });
                    tested = sx + 0.002f;
                }
                if (P2.x < tested && tested < P3.x)
                {
                    third = r1 || r2;
                    const auto place = [&] (int offset, CurvePoint q) { if (third) putThird (offset, q); else put (offset, q); };
                    place (1, P1); place (2, { sx - 0.002f, P3.y - J }); place (3, split); place (4, { sx + 0.002f, P1.y });
                    place (5, { 0.34f * sx + 0.66f * P3.x, P3.y });
                }
                else if (! r1 && ! r2)
                    matched = false;
                break;
            }

            case segLine: case segStep:
                // Line and step segments: in the outer ranges the new half's handles sit at thirds
                // toward the split point; in the middle the split gets close handles 0.01 to
                // either side at its own height.
                if (r1)
                {
                    put (1, mix (P0, 0.67f, XY, 0.33f)); put (2, mix (P0, 0.34f, XY, 0.66f)); put (3, XY); put (4, P1);
                }
                else if (r2)
                {
                    put (2, { sx - 0.01f, Y }); put (3, XY); put (4, { sx + 0.01f, Y });
                }
                else if (r3)
                {
                    put (2, { P2.x, Y }); put (3, XY);
                    put (4, { 0.67f * sx + 0.33f * P3.x, Y }); put (5, { 0.34f * sx + 0.66f * P3.x, Y });
                }
                else
                    matched = false;
                break;

            case segLinear:
                // Linear segments: in the middle range the handles go to the midpoints toward the
                // neighbouring handles, so each piece stays straight.
                if (r1)
                {
                    put (1, mix (P0, 0.67f, XY, 0.33f)); put (2, mix (P0, 0.34f, XY, 0.66f)); put (3, XY); put (4, P1);
                }
                else if (r2)
                {
                    put (2, midpoint (P1, XY)); put (3, XY); put (4, midpoint (XY, P2));
                }
                else if (r3)
                {
                    put (2, P2); put (3, XY); put (4, mix (XY, 0.67f, P3, 0.33f)); put (5, mix (XY, 0.34f, P3, 0.66f));
                }
                else
                    matched = false;
                break;

            case segLinLim: case segTwoSteps:
                // These types compare sx only with P1.x, so every sx is matched. The half away
                // from P1 gets both handles at its midpoint.
                if (sx < P1.x)
                {
                    const CurvePoint M = midpoint (P0, XY);
                    put (1, M); put (2, M); put (3, XY); put (4, P1); put (5, P1);
                }
                else
                {
                    const CurvePoint M = midpoint (XY, P3);
                    put (2, P1); put (3, XY); put (4, M); put (5, M);
                }
                break;

            case segThreeSteps:
                if (sx < P1.x)
                {
                    put (1, mix (P0, 0.67f, XY, 0.33f)); put (2, mix (P0, 0.34f, XY, 0.66f)); put (3, XY); put (4, P1); put (5, P2);
                }
                else if (r2)
                {
                    put (2, { 0.5f * (P1.x + sx), 0.5f * (P1.y + Y) }); put (3, XY); put (4, { 0.5f * (sx + P2.x), Y });
                }
                else if (sx > P2.x)
                {
                    put (2, P2); put (3, XY); put (4, { 0.67f * sx + 0.33f * P3.x, Y }); put (5, { 0.34f * sx + 0.66f * P3.x, Y });
                }
                else
                    matched = false;
                break;

            default: // segFx: the old common handle keeps its place relative to each half
            {
                // A segment flat along an axis has no ratio there (0 / 0): the middle is taken.
                auto ratio = [] (float h, float a, float b) { return b != a ? (h - a) / (b - a) : 0.5f; };
                // For example, P0 (0,0), P3 (1,1), P1 (0.25, 0.5) and a split at (0.5, 0.4) give
                // rx 0.25 and ry 0.5, so the left handles land at (0.125, 0.2) and the right at
                // (0.625, 0.7).
                const float rx = ratio (P1.x, P0.x, P3.x), ry = ratio (P1.y, P0.y, P3.y);
                const CurvePoint left { P0.x + rx * (sx - P0.x), P0.y + ry * (Y - P0.y) };
                const CurvePoint right { sx + rx * (P3.x - sx), Y + ry * (P3.y - Y) };
                put (1, left); put (2, left); put (3, XY); put (4, right); put (5, right);
                break;
            }
        }
        if (! matched)
        {
            preview (split.x, split.y);   // shown where the pointer is, though nothing is inserted
            return -1;
        }
    }
    else
    {
        // Type codes beyond segFx have no split rule.
        return -1;
    }

    preview (split.x, split.y);
    if (! commit)
        return -1;

    // A middle insertion returns c + 3. Any other result, whether refused or landed at an end, is
    // returned as is without the computed handles.
    int anchor = addPointAt (split.x, split.y);
    if (anchor != c + 3)
        return anchor;
    // Only offsets the type's rule set are written; the rest keep what addPointAt placed.
    for (int k = 0; k < 5; ++k)
        if (set[k])
            P[(size_t) (c + 1 + k)] = at[k];
    segmentTypes[c / 3 + 1] = (uint8_t) type;
    if (third)
    {
        // The third range's insertion, its anchor at that range's last point (inside the
        // right half, so the anchors stay in order), then its points over c+1 .. c+5. Refused
        // at the point limit, the first insertion stands and its anchor is returned.
        const int second = addPointAt (atThird[4].x, atThird[4].y);
        // c + 6 is where the second anchor lands when it falls inside the right half made by the
        // first insertion.
        if (second == c + 6)
        {
            for (int k = 0; k < 5; ++k)
                if (setThird[k])
                    P[(size_t) (c + 1 + k)] = atThird[k];
        }
        if (second >= 0)
            anchor = second;
    }
    // A second commit is needed because the handles were overwritten after addPointAt's own
    // commit.
    commitWorkspaceInView (workspaceCount());
    notifyChanged();
    refreshWorkspaceTables();
    return anchor;
}

void Curve::deletePoint (int a)
{
    if (workspace == nullptr)
        return;
    auto& P = workspace->viewPoints;
    const int n = workspaceCount();
    // Four points, one segment, is the minimum; deleting further only shows the warning.
    if (n <= 4)
    {
        message (Vocabulary::curveDeleteWarning);
        return;
    }
    if (a < 0 || a >= n || ! isAnchor (a))
        return;

    const bool last = a == n - 1, first = a == 0;
    // A first or inner anchor takes away the type of the segment it starts. The last anchor leaves
    // the types, since no segment starts there.
    if (! last)
        removeSegmentTypeAt (a / 3);
    // Read after the shift, so it names the type of the segment that will span the gap.
    const bool halfBefore = ! first && ! last && segmentUsesHalfHandles (segmentTypes[a / 3 - 1]);

    P.resize ((size_t) n);
    // For an inner anchor, points a-1, a and a+1 go, so the merged segment keeps the earlier first
    // handle a-2 and the later second handle, now at a-1.
    if (last)
        P.erase (P.end() - 3, P.end());
    else if (first)
        P.erase (P.begin(), P.begin() + 3);
    else
        P.erase (P.begin() + a - 1, P.begin() + a + 2);

    // For half-handle types, the second handle is put on top of the first.
    if (halfBefore)
        P[(size_t) a - 1] = P[(size_t) a - 2];
    finishStructuralEdit (n - 3);
}

void Curve::deleteSelectedPoints()
{
    if (selection == nullptr)
        return;
    auto& sel = *selection;
    const int n = workspaceCount();
    int count = 0, first = -1;
    // Counts the selected anchors and finds the lowest one.
    for (int i = 0; i < n; i += 3)
        if (sel.pointFlags[i])
        {
            if (first < 0)
                first = i;
            ++count;
        }
    if (count > 0)
    {
        recordEdit ("delete points in sel");
        for (int k = 0; k < count; ++k)
            deletePoint (first);
    }
    // clear is called even when nothing was deleted.
    sel.clear();
}

//==============================================================================
void Curve::separateHandles()
{
    if (workspace == nullptr)
        return;
    auto& P = workspace->viewPoints;
    const int n = workspaceCount();
    const float s = handleSpacing;
    // Keeps each handle within its segment in x. A handle closer than handleSpacing to its anchor
    // moves that far vertically, toward the segment's other anchor. Only view points change:
    // nothing is committed or notified.
    for (int k = 1; k < n; ++k)
    {
        if (isSecondHandle (k) && k + 1 < n)
        {
            P[(size_t) k].x = std::max (P[(size_t) k].x, P[(size_t) k - 2].x);
            if (pointDistance (P[(size_t) k], P[(size_t) k + 1]) < s)
                P[(size_t) k].y = P[(size_t) k + 1].y - s * signf (P[(size_t) k + 1].y - P[(size_t) k - 2].y);
        }
        else if (isFirstHandle (k) && k + 2 < n)
        {
            P[(size_t) k].x = std::min (P[(size_t) k].x, P[(size_t) k + 2].x);
            if (pointDistance (P[(size_t) k], P[(size_t) k - 1]) < s)
                P[(size_t) k].y = P[(size_t) k - 1].y - s * signf (P[(size_t) k - 1].y - P[(size_t) k + 2].y);
        }
    }
}

void Curve::shortenHandles (int from, int to)
{
    if (workspace == nullptr)
        return;
    auto& P = workspace->viewPoints;
    const int n = workspaceCount();
    // Moves each handle in from..to to 5% of the way from its anchor toward the other anchor, so
    // anchors at x 0 and 1 put the first handle at x 0.05. Nothing is committed.
    for (int a = std::max (from, 0); a < std::min (to, n); ++a)
    {
        if (isFirstHandle (a) && a + 2 < n)
            P[(size_t) a] = mix (P[(size_t) a - 1], 0.95f, P[(size_t) a + 2], 0.05f);
        else if (isSecondHandle (a) && a + 1 < n)
            P[(size_t) a] = mix (P[(size_t) a + 1], 0.95f, P[(size_t) a - 2], 0.05f);
    }
}

void Curve::fuseAnchorPair (int i, int j)
{
    if (workspace == nullptr)
        return;
    auto& P = workspace->viewPoints;
    const int n = workspaceCount();
    // Acts only when the two points lie within twice handleSpacing of each other.
    if (i < 0 || j < 0 || i >= n || j >= n || ! (pointDistance (P[(size_t) i], P[(size_t) j]) < 2.0f * handleSpacing))
        return;

    const bool jLast = j == n - 1;
    // j's outgoing type and first handle are saved before j is deleted, then given to i unless i
    // ends up the last anchor.
    const uint8_t keptType = jLast ? (uint8_t) 0 : segmentTypes[j / 3];
    const CurvePoint keptHandle = jLast ? CurvePoint { 1.0f, 0.0f } : P[(size_t) j + 1];
    deletePoint (j);
    if (i != workspaceCount() - 1)
    {
        P[(size_t) i + 1] = keptHandle;
        segmentTypes[i / 3] = keptType;
    }
}

void Curve::fuseCloseAnchors()
{
    // The count is reread on each pass because every fuse removes three points. A fused anchor is
    // not compared again with its new neighbour.
    for (int i = 0; i + 3 < workspaceCount(); i += 3)
        fuseAnchorPair (i, i + 3);
}

void Curve::removeCrowdedAnchors()
{
    if (workspace == nullptr)
        return;
    // Deletes an inner anchor whose neighbours lie less than 0.025 apart in x, such as neighbours
    // at 0.40 and 0.42. The loop advances only when nothing was deleted, so the anchor that moves
    // into slot i is tested next, and a refused deletion still advances.
    for (int i = 3; i + 3 < workspaceCount();)
    {
        const auto& P = workspace->viewPoints;
        const int before = workspaceCount();
        if (P[(size_t) i + 3].x - P[(size_t) i - 3].x < 0.025f)
            deletePoint (i);
        if (workspaceCount() == before)
            i += 3;
    }
}
