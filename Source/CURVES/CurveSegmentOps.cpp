/*
 * Edits the curve's segments in the workspace's view points, where segment k runs from anchor 3k
 * through handles 3k+1 and 3k+2 to anchor 3k+3. setSegmentType stores a type byte and re-places
 * the handles to suit it. insertShape rebuilds one segment as a preset shape by adding anchors and
 * typing the new segments. duplicateSelection copies the span of the selected anchors to the right
 * of it. insertShape and duplicateSelection call recordEdit before the first point changes, and
 * all three edits end by committing the view points and rebuilding the workspace tables.
 */
#include "CURVES/Curve.h"
#include "CURVES/CurveMaths.h"
#include "PARAMS/Vocabulary.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Horizontal gap inside the anchor pairs that shapes add, giving near-vertical jumps without
    // two anchors sharing an x.
    constexpr float eps = 0.0001f;
}

//==============================================================================
void Curve::setSegmentType (int segment, int type, bool all)
{
    // Without a workspace nothing happens, and the type byte is not stored either.
    if (workspace == nullptr)
        return;
    auto& P = workspace->viewPoints;
    const int n = workspaceCount();
    // Whole segments only: 7 points give (7 - 1) / 3 = 2, and fewer than 4 points give 0, so then
    // only the type byte changes.
    const int segments = std::max (0, (n - 1) / 3);

    // The byte is stored for any index below maxCurvePoints, including one past the last real
    // segment.
    if (segment >= 0 && segment < maxCurvePoints)
        segmentTypes[segment] = (uint8_t) type;
    if (all)
        std::fill (std::begin (segmentTypes), std::end (segmentTypes), (uint8_t) type);

    const float s = handleSpacing;
    auto place = [&] (int k)
    {
        CurvePoint& A = P[(size_t) (3 * k)];
        CurvePoint& H1 = P[(size_t) (3 * k + 1)];
        CurvePoint& H2 = P[(size_t) (3 * k + 2)];
        CurvePoint& B = P[(size_t) (3 * k + 3)];
        // Handles are placed from the type just stored, so with `all` every segment is reshaped
        // the same way.
        switch (segmentTypes[k])
        {
            // Limited types: H1's height goes through limitBetween with both anchor heights, H2
            // copies it, and the fall-through then merges the handles at their midpoint.
            case segBLim: case segQuadL: case segLinLim: case segFx:
                H1.y = limitBetween (H1.y, A.y, B.y);
                H2.y = H1.y;
                [[fallthrough]];
            case segB1: case segQuadra: case segTwoSteps:
            {
                // Both handles collapse onto their midpoint: H1 (0.2, 0.4) and H2 (0.4, 0.8) both
                // become (0.3, 0.6).
                const CurvePoint m { 0.5f * (H1.x + H2.x), 0.5f * (H1.y + H2.y) };
                H1 = H2 = m;
                break;
            }
            case segBezier:
                // Handles that share an x are spread a quarter of handleSpacing each way.
                if (H1.x == H2.x)
                {
                    H1.x -= s / 4.0f;
                    H2.x += s / 4.0f;
                }
                break;
            case segCSin:
                // Handles sit half a spacing inside the anchors, and a handle within half a
                // spacing of its anchor's height is lifted by that amount.
                H1.x = A.x + s / 2.0f;
                H2.x = B.x - s / 2.0f;
                if (std::abs (H1.y - A.y) <= s / 2.0f) H1.y += s / 2.0f;
                if (std::abs (H2.y - B.y) <= s / 2.0f) H2.y += s / 2.0f;
                break;
            case segCubicSp: case segHermite: case segThreeSteps:
                // Handles go to the thirds of the span: anchors at x 0.2 and 0.5 put them at about
                // 0.2999 and 0.4001.
                H1.x = A.x + 0.333f * (B.x - A.x);
                H2.x = A.x + 0.667f * (B.x - A.x);
                break;
            case segSin:
                // H1 keeps A's x and sits 0.33 below A, or 0.33 above when below would be under 0;
                // H2 keeps B's x, 1/32 above B.
                H1 = { A.x, A.y - 0.33f < 0.0f ? A.y + 0.33f : A.y - 0.33f };
                H2 = { B.x, B.y + 0.03125f };
                break;
            case segLine: case segStep:
                // Each handle sits 0.01 inside its anchor at that anchor's height.
                H1 = { A.x + 0.01f, A.y };
                H2 = { B.x - 0.01f, B.y };
                break;
            default:
                break;
        }
    };

    // Only real segments get handles placed: the type byte after the last one has none.
    if (all)
    {
        for (int k = 0; k < segments; ++k)
            place (k);
    }
    else if (segment >= 0 && segment < segments)
    {
        place (segment);
    }

    // Commit, then notify, then rebuild the tables, the same order insertShape uses.
    commitWorkspaceInView (n);
    notifyChanged();
    refreshWorkspaceTables();
}

//==============================================================================
void Curve::insertShape (int segment, int shape)
{
    if (workspace == nullptr || segment < 0)
        return;
    auto& P = workspace->viewPoints;
    // The segment's end anchor must exist: segment 1 needs at least 7 points.
    if (3 * segment + 3 >= workspaceCount())
        return;

    recordEdit ("insert shape");

    const int a = 3 * segment;
    const float s = handleSpacing;
    // K and L are the anchors' x and D the span between them; M and N are the anchors' heights,
    // and lo and hi hold them inside 0.25..0.75 for the wave shapes.
    const float K = P[(size_t) a].x, L = P[(size_t) a + 3].x, D = L - K;
    const float M = P[(size_t) a].y, N = P[(size_t) a + 3].y;
    const float lo = juce::jlimit (0.25f, 0.75f, M), hi = juce::jlimit (0.25f, 0.75f, N);
    const float q1 = K + D / 4.0f, mid = K + D / 2.0f, q3 = K + 3.0f * D / 4.0f;

    // Handles move onto their anchors' x, one spacing below the anchor, or above it when below
    // would be under 0; the shapes that add points start from this layout.
    P[(size_t) a + 1] = { K, M - s < 0.0f ? M + s : M - s };
    P[(size_t) a + 2] = { L, N - s < 0.0f ? N + s : N - s };

    // Only shapes 10 to 13 keep the result of addPointAt, as an index that they check is at least
    // 0.
    auto add = [this] (float ax, float ay) { return addPointAt (ax, ay); };
    // Types `count` segments from `segment` on; each count is one more than the points the shape
    // adds (shape 0 adds 2 and types 3).
    auto setTypes = [this, segment] (int count, int type)
    {
        for (int k = 0; k < count; ++k)
            segmentTypes[segment + k] = (uint8_t) type;
    };

    switch (shape)
    {
        // One jump between 0 and 1 just inside each end; `top` flips shape 1 against shape 0.
        case 0: case 1:
        {
            const float top = shape == 0 ? 0.0f : 1.0f;
            add (K + eps, top);
            add (L - eps, 1.0f - top);
            setTypes (3, segBezier);
            shortenHandles (a, a + 9);
            fuseCloseAnchors();
            break;
        }
        // Two cycles: the middle gets a pair of points eps apart at opposite heights.
        case 2: case 3:
        {
            const float top = shape == 2 ? 0.0f : 1.0f;
            add (K + eps, top);
            add (mid - eps, 1.0f - top);
            add (mid, top);
            add (L - eps, 1.0f - top);
            setTypes (5, segBezier);
            shortenHandles (a, a + 15);
            fuseCloseAnchors();
            break;
        }
        // Four cycles: each quarter point gets such a pair, so eight points are added and nine
        // segments typed.
        case 4: case 5:
        {
            const float top = shape == 4 ? 0.0f : 1.0f;
            add (K + eps, top);
            for (float q : { q1, mid, q3 })
            {
                add (q - eps, 1.0f - top);
                add (q, top);
            }
            add (L - eps, 1.0f - top);
            setTypes (9, segBezier);
            shortenHandles (a, a + 27);
            fuseCloseAnchors();
            break;
        }
        // Wave shapes: the anchors take their clamped heights, the first handle goes a quarter
        // below, the second above its anchor by a quarter (6) or an eighth (9).
        case 6: case 9:
            P[(size_t) a].y = lo;
            P[(size_t) a + 3].y = hi;
            P[(size_t) a + 1].y = lo - 0.25f;
            P[(size_t) a + 2].y = hi + (shape == 6 ? 0.25f : 0.125f);
            segmentTypes[segment] = (uint8_t) (shape == 6 ? segCSin : segSin);
            break;
        // One step to 0.5 at the middle.
        case 7:
            add (mid - eps, 0.5f);
            setTypes (2, segStep);
            shortenHandles (a, a + 3);
            break;
        // Three steps down, 0.75, 0.5 and 0.25, at the quarter points.
        case 8:
            add (q1 - eps, 0.75f);
            add (mid - eps, 0.5f);
            add (q3 - eps, 0.25f);
            setTypes (4, segStep);
            shortenHandles (a, a + 9);
            break;
        // One ramp between 0 and 1; the segment starting at the returned index b gets both handles
        // on one point h and type segFx, where h takes its x from that segment's own handles
        // except in shape 10.
        case 10: case 11: case 12: case 13:
        {
            const float start = (shape == 10 || shape == 12) ? 0.0f : 1.0f;
            const int b = add (K + eps, start);
            add (L - eps, 1.0f - start);
            // The handles b+1 and b+2 are written only when the segment's end anchor b+3 exists.
            if (b >= 0 && b + 3 < workspaceCount())
            {
                CurvePoint h;
                if (shape == 10)      h = { K + 0.4f * D, 0.8f };
                else if (shape == 11) h = { P[(size_t) b + 2].x, 0.7f };
                else if (shape == 12) h = { P[(size_t) b + 2].x, 0.2f };
                else                  h = { P[(size_t) b + 1].x, 0.2f };
                P[(size_t) b + 1] = P[(size_t) b + 2] = h;
                segmentTypes[b / 3] = segFx;
            }
            fuseCloseAnchors();
            break;
        }
        case 14:
            // Handles go to the thirds at heights 0 and 1, with type segLinear.
            P[(size_t) a + 1] = { K + 0.3333f * D, 0.0f };
            P[(size_t) a + 2] = { K + 0.6666f * D, 1.0f };
            segmentTypes[segment] = segLinear;
            break;
        case 15:
            // Flattens the segment: both anchors and both handles are evenly spaced across it at
            // height 0.5.
            for (int i = 0; i < 4; ++i)
                P[(size_t) (a + i)] = { K + (float) i * 0.3333333333333333f * D, 0.5f };
            break;
        default:
            break;
    }

    // Runs for every shape, including those that add nothing; shapes 0 to 5 and 10 to 13 have
    // already fused once.
    fuseCloseAnchors();
    removeCrowdedAnchors();
    commitWorkspaceInView (workspaceCount());
    // Also for the shapes that add no point: the engine hears of every change (curves 6
    // and 7 rebuild the oscillators' spectra, linked sounds take the curve).
    notifyChanged();
    refreshWorkspaceTables();
}

//==============================================================================
void Curve::duplicateSelection()
{
    if (selection == nullptr || workspace == nullptr || ! selection->hasSelection)
        return;
    auto& sel = *selection;
    auto& P = workspace->viewPoints;

    // At least two anchors must be selected, since the copy's length is the distance from the
    // first to the last of them.
    if (! (sel.firstAnchor >= 0 && sel.lastAnchor >= 0 && sel.anchorCount > 1))
    {
        message (Vocabulary::curveDuplicateWarning);
        return;
    }

    const int fa = sel.firstAnchor, la = sel.lastAnchor, m = sel.anchorCount;
    if (la >= workspaceCount())
        return;
    // r is the last selected anchor's x and w the selection's width.
    const float r = P[(size_t) la].x, w = r - P[(size_t) fa].x;
    // The view rectangle's horizontal extent is reset to the points' extent before the shift by w
    // at the end.
    sel.viewRect[0] = sel.pointsRect[0];
    sel.viewRect[2] = sel.pointsRect[2];
    // Nothing fits to the right of an anchor at 1.
    if (r >= 1.0f)
        return;
    // The copy ends 0.001 after r + w: a selection from 0.2 to 0.4 gives w 0.2 and e 0.601.
    const float e = r + w + 0.001f;

    // The copy replaces the anchors strictly between r and e and adds m anchors (and an
    // anchor where it ends): refused before anything changes when that would go over.
    int between = 0;
    for (int k = 0; k < workspaceCount(); k += 3)
        if (P[(size_t) k].x > r && P[(size_t) k].x < e)
            ++between;
    if (workspaceCount() + 3 + 3 * (m - between) >= maxCurvePoints)
    {
        message (Vocabulary::curveDuplicateWarning);
        return;
    }

    // The anchors between r and e are counted again after splitSegmentAt, with c the index of the
    // first one, and checked against the limit once more.
    splitSegmentAt (true, e);
    recordEdit ("duplicate sel");

    int i = 0, c = -1;
    for (int k = 0; k < workspaceCount(); k += 3)
        if (P[(size_t) k].x > r && P[(size_t) k].x < e)
        {
            if (c < 0)
                c = k;
            ++i;
        }
    if (3 * (m - i) + workspaceCount() >= maxCurvePoints)
        return;
    // deletePoint is called i times at index c, stopping if c is the last point.
    for (int k = 0; k < i && c >= 0 && c != workspaceCount() - 1; ++k)
        deletePoint (c);
    // m anchors at height 0.5, w/m apart from just right of r: r 0.4, w 0.2 and m 3 put them at
    // 0.401, about 0.468 and about 0.534.
    for (int j = 0; j < m; ++j)
        addPointAt (r + 0.001f + (float) j * w / (float) m, 0.5f);

    // Each point from la+3 on takes the height, the x shifted by w and the segment type of the
    // point 3m before it.
    for (int k = la + 3; k <= la + 3 * m + 2 && k < workspaceCount(); ++k)
    {
        const int from = k - 3 * m;
        P[(size_t) k].y = P[(size_t) from].y;
        P[(size_t) k].x = P[(size_t) from].x + w;
        const int segTo = segmentOfPoint (k), segFrom = segmentOfPoint (from);
        if (segTo >= 0 && segFrom >= 0)
            segmentTypes[segTo] = segmentTypes[segFrom];
        // A copied anchor reaching 1 ends the copy: the cursor moves to 1, the curve is split
        // there, and the two points after that anchor are deleted.
        if (isAnchor (k) && P[(size_t) k].x >= 1.0f)
        {
            if (cursor != nullptr)
                cursor->position[0] = 1.0f;
            splitSegmentAt (true, 1.0f);
            for (int d = 0; d < 2 && k + 3 < workspaceCount(); ++d)
                deletePoint (k + 3);
            break;
        }
    }

    // With consecutive selected anchors, the point at la+3 copies fa shifted by w, which is la's
    // x, so the two anchors are fused.
    fuseAnchorPair (la, la + 3);
    separateHandles();
    commitWorkspaceInView (workspaceCount());
    refreshWorkspaceTables();

    // The selection rectangles move by w, so the copy is what selectPointsInRect catches below.
    for (float* rect : { sel.viewRect, sel.cornerTab, sel.pointsRect })
    {
        rect[0] += w;
        rect[2] += w;
    }
    sel.viewRect[0] = juce::jlimit (0.0f, 1.0f, sel.viewRect[0]);
    sel.viewRect[2] = juce::jlimit (0.0f, 1.0f, sel.viewRect[2]);
    sel.placeCornerTab();
    selectPointsInRect();
}
