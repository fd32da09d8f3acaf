/*
 * Draws and edits the current curve's segment strip. Each anchor (every third view point) gets a
 * marker square, each gap between neighbouring anchors gets a bar and a type label, and four
 * handles sit at the span's ends. pressAt decides what a press picks and records it in member
 * state. mouseDrag then sends the move to dragMarker, dragBar or dragSpan, which move points
 * through the Curve and write its workspace back. mouseUp's finishGesture applies a chosen segment
 * type and clears every pick. All boxes are fractions of the component's size: layoutBoxes fixes
 * their heights, and updateSegments derives their x extents from the workspace's view points, so
 * it has to run again after any change to those points.
 */
#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "PARAMS/Vocabulary.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/MathsHelpers.h"
#include "ENGINE/SoundOperations.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/SAMPLE/DragTracker.h"

#include <cmath>

// Its x0 equals x1, so the half-open inside() test fails for every point, and paint reads its
// negative x0 and x1 as a hidden label.
const RelativeBox SEG_Manager::noBox { -1.0f, -1.0f, -1.0f, -1.0f };

namespace
{
    // The test is half-open: a point exactly on x1 or y1 is outside. hitTypeMenu uses a closed
    // test instead.
    bool inside (const RelativeBox& b, float x, float y) noexcept { return b.x0 <= x && x < b.x1 && b.y0 <= y && y < b.y1; }
    uint32_t argb (juce::Colour c) { return c.getARGB(); }
    // The name of a segment type byte; a byte of 16 or more has none.
    juce::String segmentTypeName (uint8_t type)
    {
        // A stored type past the end of the vocabulary yields an empty string, so paint draws a
        // blank label instead of reading out of range.
        return type < Vocabulary::interpolationNames.size() ? juce::String (Vocabulary::interpolationNames[type]) : juce::String();
    }
}

SEG_Manager::SEG_Manager() : FadingBar ("SEG_Manager")
{
    setComponentID ("SegmentBar.cpp");
    // Marking the component opaque is consistent with paint, which always begins with fillAll.
    setOpaque (true);
}

juce::String SEG_Manager::helpLine() const
{
    return "Segments |  in text: mode. Rclic: delete. CTRL: fine, Dblclic sqr: edit values / bar: select seg, ctrlD: duplicate";
}

void SEG_Manager::pushUndo (const char* label)
{
    // Each editing branch of pressAt and mouseDown calls this before it changes anything, so one
    // undo step returns the curve to its state at the press.
    soundops::pushUndo (*engine, UndoSnapshot::curveKind, label);
}

SEG_Manager::HandleDeltas SEG_Manager::saveDeltas (const CurveWorkspace& ws)
{
    // Curve::updateHandleDeltas leaves one anchor's handle offsets in the workspace, and this
    // copies them out. dragBar keeps one copy per end anchor, because both ends move in a single
    // drag while the workspace holds only one anchor's deltas at a time.
    HandleDeltas h;
    // The order of d[0..7] is the order restoreDeltas writes them back in. The two functions must
    // change together.
    const float d[8] = { ws.dxBefore, ws.dxAfter, ws.dyBefore, ws.dyAfter, ws.dxPrevSegment, ws.dyPrevSegment, ws.dxNextSegment, ws.dyNextSegment };
    std::copy (d, d + 8, h.d);
    std::copy (ws.neighbourSnapshot, ws.neighbourSnapshot + 7, h.snapshot);
    h.centre = ws.snapshotCentre;
    return h;
}

void SEG_Manager::restoreDeltas (CurveWorkspace& ws, const HandleDeltas& h)
{
    // This is the exact inverse of saveDeltas: the eight deltas, the seven neighbour slots and the
    // centre.
    ws.dxBefore = h.d[0]; ws.dxAfter = h.d[1]; ws.dyBefore = h.d[2]; ws.dyAfter = h.d[3];
    ws.dxPrevSegment = h.d[4]; ws.dyPrevSegment = h.d[5]; ws.dxNextSegment = h.d[6]; ws.dyNextSegment = h.d[7];
    std::copy (h.snapshot, h.snapshot + 7, ws.neighbourSnapshot);
    ws.snapshotCentre = h.centre;
}

//==============================================================================
void SEG_Manager::layoutBoxes()
{
    // Only heights and sizes are fixed here; updateSegments fills every x extent. A half-width of
    // 0.005 makes a marker 1% of the width, which is 4 px on a 400 px bar.
    markerHalfWidth = 0.005f;
    selectionMargin = 0.00125f;
    wholeBox = { 0, 0, 1, 1 };
    // The span handles take the lower half, below most of each bar. The type box's y range set
    // here is replaced by updateSegments.
    startHandle.y0 = endHandle.y0 = shiftHandleA.y0 = shiftHandleB.y0 = 0.5f;
    startHandle.y1 = endHandle.y1 = shiftHandleA.y1 = shiftHandleB.y1 = 1.0f;
    for (int i = 0; i < maxBoxes; ++i)
    {
        markerBoxes[(size_t) i].y0 = 0.025f; markerBoxes[(size_t) i].y1 = 0.75f;
        barBoxes[(size_t) i].y0 = 0.05f;     barBoxes[(size_t) i].y1 = 0.65f;
        typeBoxes[(size_t) i].y0 = 0.5f;     typeBoxes[(size_t) i].y1 = 1.0f;
    }
}

void SEG_Manager::resized()
{
    // Clamped to at least 1 because the mouse handlers divide pixel positions by width and height.
    width = juce::jmax (1, getWidth());
    height = juce::jmax (1, getHeight());
    layoutBoxes();
    updateSegments();
    setAlpha (0.25f);
}

void SEG_Manager::updateSegments()
{
    // Zeroed first, so paint and the press loops see no segments when there is no curve or no
    // points.
    segmentCount = 0;
    if (engine == nullptr || engine->currentCurvePtr == nullptr)
        return;
    const auto& ws = engine->curveEditing.workspace;
    // Taking the smallest of the three counts keeps every viewPoints index and every box index in
    // range.
    const int n = std::min ({ (int) ws.pointCount, (int) ws.viewPoints.size(), maxCurvePoints });
    if (n < 1)
        return;
    const float h = markerHalfWidth;
    const auto X = [&ws] (int p) { return ws.viewPoints[(size_t) p].x; };
    // Points run as anchor, handle, handle, anchor, so anchors sit at 0, 3, 6, and so on. For
    // example, n = 7 gives (7+2)/3 = 3 anchors and 2 segments, and n = 1 gives one anchor and no
    // segment.
    const int anchors = std::min ((n + 2) / 3, maxBoxes);
    segmentCount = std::max (0, anchors - 1);
    for (int k = 0; k < anchors; ++k)
    {
        markerBoxes[(size_t) k].x0 = X (3 * k) - h;
        markerBoxes[(size_t) k].x1 = X (3 * k) + h;
    }
    for (int k = 0; k < segmentCount; ++k)
    {
        auto& bar = barBoxes[(size_t) k];
        // A bar fills the gap between marker k's right edge and marker k+1's left edge, less 0.001
        // on each side. For anchors at 0.2 and 0.5 with h = 0.005, the bar spans 0.206 to 0.494,
        // the midpoint is 0.35 and the label spans 0.32 to 0.38. The clamp to [-0.5, 1.5] keeps
        // the extents finite when points lie far outside the view.
        bar.x0 = std::max (markerBoxes[(size_t) k].x1 + 0.001f, -0.5f);
        bar.x1 = std::min (markerBoxes[(size_t) k + 1].x0 - 0.001f, 1.5f);
        const float mid = (markerBoxes[(size_t) k].x1 + markerBoxes[(size_t) k + 1].x0) * 0.5f;
        // Clipped to its bar here, so a press never tests a box of an earlier size.
        auto& type = typeBoxes[(size_t) k];
        type = { std::max (mid - 0.03f, bar.x0), 0.6f, std::min (mid + 0.03f, bar.x1), 0.95f };
        // The label is hidden when the engine's pageShown[2] flag is set, or when the bar is 0.02
        // wide or less, which is 8 px on a 400 px bar.
        const bool shown = ! engine->pageShown[2] && bar.x1 - bar.x0 > 0.02f;
        if (! shown)
            type = noBox;
    }
    // While one end is dragged, the handles keep the span dragSpan holds (clamped, perhaps
    // snapped) instead of the points' first and last x.
    if (! draggingStart && ! draggingEnd)
    {
        spanStart = X (0);
        spanEnd = X (n - 1);
    }
    // Each handle is 2h wide (0.01). Start and end sit inside the span's edges, and the shift
    // handles sit just inside them: A beside the end, B beside the start.
    startHandle.x0 = spanStart;         startHandle.x1 = spanStart + 2 * h;
    endHandle.x0 = spanEnd - 2 * h;     endHandle.x1 = spanEnd;
    shiftHandleA.x0 = spanEnd - 4 * h;  shiftHandleA.x1 = spanEnd - 2 * h;
    shiftHandleB.x0 = spanStart + 2 * h; shiftHandleB.x1 = spanStart + 4 * h;
}

//==============================================================================
bool SEG_Manager::pressAt (float x, float y, bool doubleClick, bool shift)
{
    // Takes a press given as fractions of the bar's size. Handles are tested first and return at
    // once. Markers, bars and type labels are then tested in turn, and a later test can add to an
    // earlier pick: a press where a bar and its label overlap in y (0.6 to 0.65) picks both.
    // Returns false outside the bar or when a marker double-click opens the value dialog, and true
    // otherwise.
    if (engine == nullptr || engine->currentCurvePtr == nullptr)
        return false;
    Curve& c = *engine->currentCurvePtr;
    if (! inside (wholeBox, x, y))
    {
        // A press outside leaves the earlier pick fields as they are and only clears hit.
        hit = false;
        onChanged();
        return false;
    }
    hit = pressActive = true;
    // Clears every pick from the previous gesture, so a stale index cannot route this press's
    // drag.
    pickedMarker = typeMenuSegment = pickedBar = -1;
    markerPicked = barPicked = spanSnapshotTaken = false;
    pressX = x;

    const RelativeBox* handles[4] = { &startHandle, &endHandle, &shiftHandleA, &shiftHandleB };
    for (int k = 0; k < 4; ++k)
        if (inside (*handles[k], x, y))
        {
            static const char* const labels[3] = { "cv start edit", "cv end edit", "cv shift" };
            static const char* const texts[3] = { " L scale ", " R scale ", " Offset" };
            // Both shift handles share the third label and status text; only k = 0 and k = 1
            // select an end drag.
            const int kind = std::min (k, 2);
            pushUndo (labels[kind]);
            onStatusText (texts[kind]);
            draggingStart = k == 0;
            draggingEnd = k == 1;
            draggingShift = k >= 2;
            // The pointer goes to the handle's centre, which the span drag then holds.
            ZoomBar::movePointer (localPointToGlobal (relativeToPixelRect (*handles[k], getLocalBounds()).getCentre()));
            // Must follow the flag assignments, because takeSpanSnapshot does nothing unless one
            // of the three drag flags is set.
            takeSpanSnapshot();
            setMouseCursor (k == 0 ? juce::MouseCursor::LeftEdgeResizeCursor
                                   : k == 1 ? juce::MouseCursor::RightEdgeResizeCursor : juce::MouseCursor::DraggingHandCursor);
            onChanged();
            return true;
        }

    const int anchors = segmentCount + 1;
    for (int k = 0; k < anchors; ++k)
        if (inside (markerBoxes[(size_t) k], x, y))
        {
            pushUndo ("cv marker");
            pickedMarker = k;
            markerPicked = true;
            // Anchor k is view point 3k. Its handle deltas are prepared before any movePoint in
            // dragMarker uses them.
            pickedPoint = 3 * k;
            c.updateHandleDeltas (pickedPoint);
            onStatusText (" segment " + juce::String (pickedMarker));
            if (doubleClick)
            {
                // The early return skips the bar and type tests. The dialog's callback ends the
                // gesture with finishGesture.
                editPointValues (pickedPoint);
                return false;
            }
            // Touching markers: the nearer centre wins, an exact tie keeps the lower one. Only
            // an existing anchor: boxes past the last keep a longer curve's extents.
            if (k + 1 < anchors && inside (markerBoxes[(size_t) k + 1], x, y)
                && std::abs (x - centreX (markerBoxes[(size_t) k + 1])) < std::abs (x - centreX (markerBoxes[(size_t) k])))
            {
                pickedMarker = k + 1;
                pickedPoint += 3;
                c.updateHandleDeltas (pickedPoint);
                onStatusText (" segment " + juce::String (pickedMarker));
            }
            break;
        }

    for (int k = 0; k < segmentCount; ++k)
        if (inside (barBoxes[(size_t) k], x, y))
        {
            pushUndo ("cv segment");
            pickedBar = k;
            barPicked = true;
            barPressX = x;
            onStatusText (" bar " + juce::String (k));
            auto& ws = engine->curveEditing.workspace;
            // Both end anchors' deltas are captured at the press, so dragBar can restore each one
            // before moving that anchor.
            c.updateHandleDeltas (3 * k);
            barDeltas[0] = saveDeltas (ws);
            c.updateHandleDeltas (3 * k + 3);
            barDeltas[1] = saveDeltas (ws);
            barFirstPoint = 3 * k;
            barLastPoint = 3 * k + 3;
            const auto& P = ws.viewPoints;
            const int n = std::min ((int) ws.pointCount, (int) P.size());
            barFirstAtPress = P[(size_t) barFirstPoint];
            barLastAtPress = P[(size_t) barLastPoint];
            // The room on each side is the distance to the neighbouring anchor, or to 0 or 1 at
            // the curve's ends. With anchors at 0.2, 0.5 and 0.8 (n = 7), bar 0 gets 0.2 on the
            // left and 0.3 on the right, and dragBar clamps the pointer's offset to that range.
            barRoomLeft = k > 0 ? P[(size_t) barFirstPoint].x - P[(size_t) barFirstPoint - 3].x : P[0].x;
            barRoomRight = barLastPoint + 3 < n ? P[(size_t) barLastPoint + 3].x - P[(size_t) barLastPoint].x
                                                : 1.0f - P[(size_t) barLastPoint].x;
            break;
        }

    // A double-click on a bar selects from its first marker's left edge to its second marker's
    // right edge, inset by the margin. For markers at [0.195, 0.205] and [0.495, 0.505], that is
    // 0.19625 to 0.50375. With shift, a matching right edge pulls the selection back to x0, a
    // further one extends it, and any other moves the left edge.
    if (barPicked && doubleClick)
    {
        const float x0 = markerBoxes[(size_t) pickedBar].x0 + selectionMargin;
        const float x1 = markerBoxes[(size_t) pickedBar + 1].x1 - selectionMargin;
        if (! shift)
            segmentSelection = { x0, 0.0f, x1, 1.0f };
        else if (x1 == segmentSelection.x1)
            segmentSelection.x1 = x0;
        else if (x1 > segmentSelection.x1)
            segmentSelection.x1 = x1;
        else
            segmentSelection.x0 = x0;
        segmentSelection.y0 = 0.0f;
        segmentSelection.y1 = 1.0f;
        // The bar pick is dropped, so the selecting double-click does not also start a bar drag.
        pickedBar = -1;
        barPicked = false;
        const float rect[4] = { segmentSelection.x0, segmentSelection.y0, segmentSelection.x1, segmentSelection.y1 };
        c.setSelectionRect (rect);
        if (auto* parent = getParentComponent())
            parent->repaint();
    }

    for (int k = 0; k < segmentCount; ++k)
        if (inside (typeBoxes[(size_t) k], x, y))
        {
            typeMenuSegment = k;
            onChanged();
            onStatusText (" bar open " + juce::String (k));
            break;
        }
    // Lays out a column of 16 menu entries near the press. Their coordinates are fractions of the
    // curve window, which is what mouseDrag passes to hitTypeMenu. Each entry is 0.08 wide, with
    // x0 capped at 0.92 to keep it inside. Entry i spans y1 = 0.99 − 0.05i down 0.045: entry 0
    // spans 0.945 to 0.99 and entry 15 spans 0.195 to 0.24.
    if (typeMenuSegment >= 0)
    {
        pushUndo ("cv seg type");
        for (int i = 0; i < 16; ++i)
        {
            auto& e = typeMenuBoxes[(size_t) i];
            e.x0 = juce::jlimit (0.0f, 0.92f, x - 0.04f);
            e.x1 = e.x0 + 0.08f;
            e.y1 = 1.0f - 0.05f * (float) i - 0.01f;
            e.y0 = e.y1 - 0.045f;
        }
    }
    onChanged();
    return true;
}

// Matches the pointer, as fractions of the curve window, against the open menu. When entries
// overlap, the last one containing it wins. A choice survives after the pointer leaves the menu.
// The chosen entry also places toAllBox, an equal-width box to its right, and hovering that box
// sets typeMenuToAll, which finishGesture passes to setSegmentType.
void SEG_Manager::hitTypeMenu (float x, float y)
{
    if (typeMenuSegment < 0)
        return;
    for (int i = 0; i < 16; ++i)
    {
        const auto& e = typeMenuBoxes[(size_t) i];
        if (e.x0 <= x && x <= e.x1 && e.y0 <= y && y <= e.y1)
        {
            typeMenuChoice = i;
            toAllBox = { e.x1, e.y0, e.x1 + (e.x1 - e.x0), e.y1 };
        }
    }
    typeMenuToAll = toAllBox.x0 <= x && x <= toAllBox.x1 && toAllBox.y0 <= y && y <= toAllBox.y1;
}

void SEG_Manager::finishGesture()
{
    // Set by a right-button press on an end handle: the release moves that end to 0 or 1. This has
    // to run before spanSnapshotTaken is cleared below, since dragSpan returns early without it.
    // For the start handle unsnapped, x − h becomes −h and is clamped to 0.
    if (resetStartOnRelease)
    {
        dragSpan (0.0f, false, 0.0f);
        resetStartOnRelease = false;
    }
    else if (resetEndOnRelease)
    {
        dragSpan (1.0f, false, 0.0f);
        resetEndOnRelease = false;
    }
    // A type is applied only when an entry was hovered during the drag. Releasing elsewhere in the
    // bar keeps the old type.
    if (typeMenuChoice != -1 && typeMenuSegment >= 0 && engine != nullptr && engine->currentCurvePtr != nullptr)
        engine->currentCurvePtr->setSegmentType (typeMenuSegment, typeMenuChoice, typeMenuToAll);
    markerPicked = barPicked = false;
    pickedBar = pickedMarker = typeMenuSegment = typeMenuChoice = -1;
    typeMenuToAll = false;
    toAllBox = noBox;
    draggingStart = draggingEnd = draggingShift = spanSnapshotTaken = pressActive = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    // With the drag flags now cleared, this re-reads the span from the points themselves.
    updateSegments();
}

void SEG_Manager::takeSpanSnapshot()
{
    if (! (draggingStart || draggingEnd || draggingShift))
        return;
    auto& ws = engine->curveEditing.workspace;
    // The first n points are copied, so every later move of the span is computed from positions at
    // the press instead of adding up rounding from move to move.
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    savedFirstX = spanStart = ws.viewPoints.front().x;
    savedLastX = spanEnd = ws.viewPoints[(size_t) n - 1].x;
    spanSnapshotTaken = true;
    ws.dragStartPoints.assign (ws.viewPoints.begin(), ws.viewPoints.begin() + n);
}

void SEG_Manager::commitSpan()
{
    Curve& c = *engine->currentCurvePtr;
    // Writes the edited view points back into the curve. The tables are then rebuilt and the boxes
    // follow the new positions.
    c.commitWorkspaceInView (engine->curveEditing.workspace.pointCount);
    c.refreshWorkspaceTables();
    onChanged();
    updateSegments();
}

void SEG_Manager::dragSpan (float x, bool ctrl, float pointerTravelX)
{
    if (engine == nullptr || engine->currentCurvePtr == nullptr || ! spanSnapshotTaken)
        return;
    Curve& c = *engine->currentCurvePtr;
    auto& ws = engine->curveEditing.workspace;
    auto& P = ws.viewPoints;
    const auto& S = ws.dragStartPoints;
    // Works from the smaller of the live and press-time point lists, and needs at least two points
    // to have a span.
    const int n = std::min ({ (int) ws.pointCount, (int) P.size(), (int) S.size() });
    if (n < 2)
        return;
    const float h = markerHalfWidth;
    // With ctrl held, mouseDrag sets fineFactor to 0.1, so a fine step is a tenth of the pointer's
    // last movement.
    const float step = ws.fineFactor * (tracker != nullptr ? (float) tracker->normalisedDx : 0.0f);
    const bool snap = engine->gridSettings.snap != 0;
    if (draggingStart)
    {
        // The pointer is held at the handle's centre, spanStart + h, so x − h maps back to the
        // span's edge. The clamp keeps at least 6h (0.03) between the two ends, so the handles
        // never cross.
        x = ctrl ? spanStart + step : snap ? (float) c.snapX (x) : x - h;
        spanStart = std::min (std::max (x, 0.0f), spanEnd - 6 * h);
    }
    else if (draggingEnd)
    {
        x = ctrl ? spanEnd + step : snap ? (float) c.snapX (x) : x + h;
        spanEnd = std::max (std::min (x, 1.0f), spanStart + 6 * h);
    }
    if (draggingStart || draggingEnd)
    {
        // An empty span at the press (first and last point at one x) cannot be stretched: the
        // division by its width would write NaN into the curve.
        const double saved = (double) savedLastX - (double) savedFirstX;
        if (saved > 0.0)
            for (int i = 0; i < n; ++i)
                P[(size_t) i].x = (float) (((double) S[(size_t) i].x - savedFirstX) * ((double) spanEnd - spanStart) / saved + spanStart);
        commitSpan();
    }
    else if (draggingShift)
    {
        float d;
        if (ctrl)
        {
            // A fine shift adds to the current positions, limited so the first point stays at 0 or
            // above and the last at 1 or below.
            d = std::max (std::min (step, 1.0f - spanEnd), -spanStart);
            for (int i = 0; i < n; ++i)
                P[(size_t) i].x += d;
        }
        else
        {
            // The offset is the total pointer travel since the press, rounded to whole pixels. A
            // travel of 0.1234 on a 400 px bar is 49.36 px, which rounds to 49, giving 0.1225. The
            // clamps keep the press-time first point at 0 or above and the last at 1 or below.
            d = std::round (pointerTravelX * (float) width) / (float) width;
            if (snap)
                d = (float) c.snapX (d);
            d = std::max (d, -S[0].x);
            d = std::min (d, 1.0f - S[(size_t) n - 1].x);
            for (int i = 0; i < n; ++i)
                P[(size_t) i].x = S[(size_t) i].x + d;
        }
        commitSpan();
        spanStart = P[0].x;
        spanEnd = P[(size_t) n - 1].x;
    }
    repaint();
}

void SEG_Manager::dragMarker (bool ctrl, float pointerX)
{
    Curve& c = *engine->currentCurvePtr;
    auto& ws = engine->curveEditing.workspace;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    // The picked marker maps back to its anchor point. If the curve has shrunk since the press,
    // the move is dropped.
    const int p = 3 * pickedMarker;
    if (p < 0 || p >= n || tracker == nullptr)
        return;
    const float dy = (float) tracker->normalisedDy;
    float x, y;
    // On the grid, x follows the snapped pointer. For y, the vertical movement gathers in
    // markerYSum until the snapped value changes, and the sum then restarts from the new level.
    // mouseDown sets lastSnappedMarkerY to −1, so the first snapped y always counts as a change.
    if (engine->gridSettings.snap)
    {
        x = (float) c.snapX (pointerX);
        markerYSum += dy;
        y = (float) c.snapY (ws.viewPoints[(size_t) p].y + markerYSum);
        if (y != lastSnappedMarkerY)
        {
            lastSnappedMarkerY = y;
            markerYSum = 0.0f;
        }
    }
    else
    {
        if (ctrl)
        {
            // A fine move steps by the pointer's last movement. Only the curve's first and last
            // anchors are held inside [0, 1] here.
            float step = (float) tracker->normalisedDx;
            if (p == n - 1 && step > 0.0f)
                step = std::min (step, 1.0f - ws.viewPoints[(size_t) p].x);
            if (p == 0 && step < 0.0f)
                step = std::max (step, -ws.viewPoints[0].x);
            x = ws.viewPoints[(size_t) p].x + step;
        }
        else
            x = pointerX;
        y = ws.viewPoints[(size_t) p].y + dy;
    }
    // A drag moves one axis at a time, chosen by the tracker: y when vertical, x otherwise.
    if (tracker->vertical)
        c.movePoint (p, 0.0f, juce::jlimit (0.0f, 1.0f, y), false, true, ctrl);
    else
        c.movePoint (p, juce::jlimit (0.0f, 1.0f, x), 0.0f, true, false, ctrl);
    c.constrainPoint (p);
    c.refreshWorkspaceTables();
    updateSegments();
    repaint();
    onChanged();
}

void SEG_Manager::dragBar (bool ctrl, float pointerX)
{
    // No bar drag happens while a type menu is open, so dragging across the menu changes no
    // points.
    if (typeMenuSegment >= 0 || tracker == nullptr)
        return;
    Curve& c = *engine->currentCurvePtr;
    auto& ws = engine->curveEditing.workspace;
    auto& P = ws.viewPoints;
    const int n = std::min ((int) ws.pointCount, (int) P.size());
    const int a = barFirstPoint, b = barLastPoint, k = pickedBar;
    if (a < 0 || b >= n)
        return;
    // A move needs movement on an axis the tracker reports. A still pointer or a locked axis with
    // no change returns at once.
    const bool horizontal = tracker->horizontal && tracker->dx != 0.0;
    const bool vertical = tracker->vertical && tracker->dy != 0.0;
    if (! horizontal && ! vertical)
        return;
    const bool last = b == n - 1, first = a == 0;
    float g = (float) tracker->normalisedDx;
    const float dy = (float) tracker->normalisedDy;
    float newX[2] = { P[(size_t) a].x, P[(size_t) b].x }, newY[2] = { P[(size_t) a].y, P[(size_t) b].y };
    bool moveA = true, moveB = true;
    if (horizontal)
    {
        if (last && g > 0.0f) g = std::min (g, 1.0f - P[(size_t) b].x);
        if (first && g < 0.0f) g = std::max (g, -P[(size_t) a].x);
        // Gaps between marker boxes limit the last-movement step g, so a bar moved one step cannot
        // pass its neighbouring anchors. The gap used is the one ahead in the direction of travel.
        if (! last && g > 0.0f && k + 2 <= segmentCount) g = std::min (g, markerBoxes[(size_t) k + 2].x0 - markerBoxes[(size_t) k + 1].x1);
        if (! first && g < 0.0f) g = std::max (g, -(markerBoxes[(size_t) k].x0 - markerBoxes[(size_t) k - 1].x1));
        if (ctrl)
        {
            newX[0] += g;
            newX[1] += g;
        }
        else
        {
            // The unsnapped move is absolute: the offset since the press, clamped to the room
            // found at the press, is added to the anchors' press-time x.
            const float o = juce::jlimit (-barRoomLeft, barRoomRight, pointerX - barPressX);
            newX[0] = juce::jlimit (0.0f, 1.0f, barFirstAtPress.x + o);
            newX[1] = juce::jlimit (0.0f, 1.0f, barLastAtPress.x + o);
            if (engine->gridSettings.snap)
            {
                newX[0] = (float) c.snapX (newX[0]);
                newX[1] = (float) c.snapX (newX[1]);
            }
        }
    }
    else
    {
        // An anchor may move vertically to a target inside [0, 1], or back toward that range when
        // it is already outside it.
        const auto allowed = [dy] (float from, float to) { return (to >= 0.0f && to <= 1.0f) || (from > 1.0f && dy < 0.0f) || (from < 0.0f && dy > 0.0f); };
        newY[0] += dy;
        newY[1] += dy;
        moveA = allowed (P[(size_t) a].y, newY[0]);
        moveB = allowed (P[(size_t) b].y, newY[1]);
        // On the Y grid (snap, inverted by the window's shift): each anchor goes one grid
        // line at a time, once the movement gathered since its last step reaches the next.
        // A step is one line of the grid as the window shows it, 1 / (rows x visible span):
        // a step of 1 / rows would leave the anchors between lines in a zoomed view. With a
        // single row there is no line to step to and the anchors follow the pointer, as a
        // snapped point drag does, instead of holding still and then jumping a whole height.
        const auto& v = engine->curveEditing.viewRange;
        const int rows = engine->gridSettings.yValue;
        if ((engine->gridSettings.snap != 0) != (engine->curveEditing.modifierKeys.restrictAxis != 0) && rows > 1 && v.yMax > v.yMin)
        {
            const float s = (float) (1.0 / ((double) rows * (v.yMax - v.yMin)));
            CurvePoint* atPress[2] = { &barFirstAtPress, &barLastAtPress };
            const int anchors[2] = { a, b };
            for (int e = 0; e < 2; ++e)
            {
                barYSums[e] += dy;
                atPress[e]->y += barYSums[e];
                const float current = P[(size_t) anchors[e]].y;
                const float reached = (float) c.snapY (atPress[e]->y);
                newY[e] = (float) c.snapY (current);
                if (dy > 0.0f && reached >= current + s)
                {
                    newY[e] = current + s;
                    barYSums[e] = 0.0f;
                }
                else if (dy < 0.0f && reached <= current - s)
                {
                    newY[e] = current - s;
                    barYSums[e] = 0.0f;
                }
            }
        }
    }
    const int ends[2] = { a, b };
    const bool may[2] = { moveA, moveB };
    for (int e = 0; e < 2; ++e)
    {
        // Each end gets its own press-time deltas back before it moves, because the previous
        // movePoint ran with the other anchor's.
        restoreDeltas (ws, barDeltas[e]);
        if (vertical && ! horizontal)
        {
            if (may[e])
                c.movePoint (ends[e], 0.0f, juce::jlimit (0.0f, 1.0f, newY[e]), false, true, ctrl);
        }
        else
            c.movePoint (ends[e], newX[e], 0.0f, true, false, ctrl);
        c.constrainPoint (ends[e]);
    }
    // For these segment types the two handles between the anchors move with them: by g sideways,
    // or by dy vertically only when both anchors were allowed to move.
    const int type = c.segmentTypeOfPoint (a);
    if (type == segCubicSp || type == segHermite || type == segLinear || type == segThreeSteps)
        for (int hIndex : { a + 1, a + 2 })
        {
            if (vertical && ! horizontal)
            {
                if (moveA && moveB)
                    c.movePoint (hIndex, 0.0f, juce::jlimit (0.0f, 1.0f, P[(size_t) hIndex].y + dy), false, true, ctrl);
            }
            else
                c.movePoint (hIndex, P[(size_t) hIndex].x + g, 0.0f, true, false, ctrl);
        }
    // All n points are written back at once, after both anchors and any handles have moved.
    c.commitWorkspaceInView (n);
    c.refreshWorkspaceTables();
    updateSegments();
    repaint();
    onChanged();
}

//==============================================================================
void SEG_Manager::mouseDown (const juce::MouseEvent& e)
{
    if (engine == nullptr || ! isEnabled() || engine->currentCurvePtr == nullptr)
        return;
    // From the press to the release the engine plays whole published copies of the curve.
    const CurveEditStep step (engine->curveEdits, engine->currentCurvePtr);
    const auto p = e.getEventRelativeTo (this).position;
    // The snapping accumulators restart with each press.
    markerYSum = barYSums[0] = barYSums[1] = 0.0f;
    lastSnappedMarkerY = -1.0f;
    // Press positions become fractions of the bar's size, the units every box uses.
    pressAt (p.x / (float) width, p.y / (float) height, false, false);
    if (e.mods.isRightButtonDown())
    {
        // With the right button, an end handle press only marks that end to be reset at release.
        if (draggingStart) resetStartOnRelease = true;
        if (draggingEnd) resetEndOnRelease = true;
        Curve& c = *engine->currentCurvePtr;
        if (engine->curveEditing.selection.hasSelection)
            engine->curveEditing.selection.clear();
        if (markerPicked && pickedMarker >= 0)
        {
            pushUndo ("cv delete marker");
            // Deleting anchor 3k takes a marker out; a bar delete below calls deletePoint twice at
            // index 3k, unless the curve has exactly 3k + 1 points.
            c.deletePoint (3 * pickedMarker);
            pickedMarker = -1;
            markerPicked = false;
            updateSegments();
        }
        else if (barPicked && pickedBar >= 0)
        {
            pushUndo ("cv delete segment");
            const int k = pickedBar;
            if (c.pointCount() != 3 * k + 1)
            {
                c.deletePoint (3 * k);
                pickedBar = -1;
                barPicked = false;
                c.deletePoint (3 * k);
            }
            updateSegments();
        }
        onChanged();
    }
    repaint();
}

void SEG_Manager::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (engine == nullptr || ! isEnabled())
        return;
    // Delivered after the release: a change of its own, handed back when it is done.
    const CurveEdit edit (engine->curveEdits, engine->currentCurvePtr);
    const auto p = e.getEventRelativeTo (this).position;
    // Shift is read only here. Plain presses from mouseDown never extend the segment selection.
    pressAt (p.x / (float) width, p.y / (float) height, true, e.mods.isShiftDown());
    repaint();
}

void SEG_Manager::mouseDrag (const juce::MouseEvent& e)
{
    if (engine == nullptr || ! isEnabled() || engine->currentCurvePtr == nullptr)
        return;
    const CurveEditStep step (engine->curveEdits, engine->currentCurvePtr);
    const bool ctrl = e.mods.isCtrlDown();
    // Ctrl sets both the fine-move key and a tenth-size factor for this move.
    engine->curveEditing.modifierKeys.fineMove = ctrl ? 1 : 0;
    engine->curveEditing.workspace.fineFactor = ctrl ? 0.1f : 1.0f;
    // A fine move steps by the pointer's last movement, taken from the drag tracker here as
    // the drawing area's point drag takes it.
    auto& lock = engine->curveEditing.axisLock;
    lock.fineDelta[0] = tracker != nullptr ? tracker->normalisedDx : 0.0;
    lock.fineDelta[1] = tracker != nullptr ? tracker->normalisedDy : 0.0;
    const auto p = e.getEventRelativeTo (this).position;
    const float x = p.x / (float) width;
    // Routing follows the press: a marker first, then a bar, then a span handle. The span drag
    // also gets the total pointer travel since the press, as a fraction of the width.
    if (markerPicked && pickedMarker >= 0)
        dragMarker (ctrl, x);
    else if (barPicked && pickedBar >= 0)
        dragBar (ctrl, x);
    else if (spanSnapshotTaken)
        dragSpan (x, ctrl, (p.x - (float) e.getMouseDownX()) / (float) width);
    if (typeMenuSegment >= 0)
    {
        // The menu was laid out in curve-window fractions, so the pointer is converted to that
        // window. A zero-sized window is skipped to avoid dividing by zero.
        if (curveWindow != nullptr && curveWindow->getWidth() > 0 && curveWindow->getHeight() > 0)
        {
            const auto q = e.getEventRelativeTo (curveWindow).position;
            hitTypeMenu (q.x / (float) curveWindow->getWidth(), q.y / (float) curveWindow->getHeight());
        }
        onChanged();
        repaint();
    }
}

void SEG_Manager::mouseUp (const juce::MouseEvent&)
{
    if (engine == nullptr)
        return;
    // Constructed before the enabled check, so a release on a disabled bar still passes through
    // it.
    const CurveEditStep step (engine->curveEdits, engine->currentCurvePtr, true);
    if (! isEnabled())
        return;
    // Applies a chosen type, resets any right-clicked end, and clears all pick and drag state.
    finishGesture();
    repaint();
    onChanged();
}

//==============================================================================
void SEG_Manager::paint (juce::Graphics& g)
{
    // The background is filled even with no curve, which the opaque flag relies on.
    const auto& base = skin->palette.BASE_PALETTE;
    g.fillAll (base.Bg0);
    if (engine == nullptr || engine->currentCurvePtr == nullptr)
        return;
    const auto& s = skin->palette.CVE.SEGM;
    const auto area = getLocalBounds();
    const float t = lineThickness;
    const auto box = [&] (const RelativeBox& b, juce::Colour fill, juce::Colour outline, float thickness)
    {
        fillRelativeBox (g, b, argb (fill), argb (outline), thickness, false, area);
    };
    box (wholeBox, s.Container, s.Container_Border, t);
    g.setColour (s.Bars.withMultipliedAlpha (0.35f));
    g.fillRect (2, 2, juce::jmax (0, width - 4), juce::jmax (0, height / 2 - 2));

    const Curve& c = *engine->currentCurvePtr;
    if (segmentCount > 0)
    {
        g.setFont (juce::Font (skin->fontName, 11.0f * engine->uiScale, juce::Font::plain));
        // Markers are drawn for all segmentCount + 1 anchors, but bars and labels only for
        // segments.
        for (int k = 0; k <= segmentCount; ++k)
        {
            box (markerBoxes[(size_t) k], s.Squares, s.Squares_Border, t);
            if (k >= segmentCount)
                continue;
            box (barBoxes[(size_t) k], s.Bars, s.Bars_Border, 2 * t);
            const auto& type = typeBoxes[(size_t) k];
            // A label hidden with noBox has both x values negative.
            if (type.x0 < 0.0f && type.x1 < 0.0f)
                continue;
            const auto r = relativeToPixelRect (type, area).expanded (2, 3);
            g.setColour (s.Open);
            g.fillRect (r);
            g.setColour (s.Open_Border);
            g.drawRect (r, 1);
            g.setColour (s.Open_Text);
            g.drawText (segmentTypeName (c.segmentTypes[k]), r, juce::Justification::centred, true);
        }
    }
    if (pickedMarker >= 0 && pickedMarker <= segmentCount)
        box (markerBoxes[(size_t) pickedMarker], s.Selected_Square, s.Selected_Square_Border, t);
    // While the type menu is open, the green highlight in paintOpenTypeBox replaces the
    // selected-bar colours.
    if (pickedBar >= 0 && pickedBar < segmentCount && typeMenuSegment < 0)
        for (const auto& b : { barBoxes[(size_t) pickedBar], markerBoxes[(size_t) pickedBar], markerBoxes[(size_t) pickedBar + 1] })
            box (b, s.Selected_Bar, s.Selected_Bar_Border, 2 * t);
    paintOpenTypeBox (g);

    for (const auto* h : { &startHandle, &endHandle, &shiftHandleA, &shiftHandleB })
        box (*h, s.Extr_Bt, s.Extr_Bt_Border, t);
    if (draggingStart || draggingShift)
        box (startHandle, s.Selected_Square, s.Selected_Square_Border, t);
    if (draggingEnd || draggingShift)
        box (endHandle, s.Selected_Square, s.Selected_Square_Border, t);
    if (draggingShift)
        for (const auto* h : { &shiftHandleA, &shiftHandleB })
            box (*h, s.Selected_Square, s.Selected_Square_Border, t);
    // The strip and the two one-pixel lines appear only during a span drag, marking the live
    // spanStart and spanEnd.
    if (spanSnapshotTaken)
    {
        // The span being dragged: a strip along the bottom between its two handles.
        const int x0 = relativeToPixelRect (startHandle, area).getRight(), x1 = relativeToPixelRect (endHandle, area).getX();
        g.setColour (base.Grey5);
        g.fillRect (x0, height - 5, juce::jmax (0, x1 - x0), 5);
    }
    g.setColour (s.Extr_Bt_Text);
    g.drawText ("<", relativeToPixelRect (startHandle, area), juce::Justification::centred, false);
    g.drawText (">", relativeToPixelRect (endHandle, area), juce::Justification::centred, false);

    const auto& drag = engine->curvePage.shapeDrag;
    // A shape being dragged from elsewhere highlights the segment it would land on.
    if (drag.active && drag.targetSegment >= 0 && drag.targetSegment < segmentCount)
        box (barBoxes[(size_t) drag.targetSegment], s.Drag_Fill, s.Drag_Stroke, 2.0f);
    if (spanSnapshotTaken)
    {
        g.setColour (s.Extr_Lines_Clic);
        g.fillRect ((int) ((float) width * spanStart), 0, 1, height);
        g.fillRect ((int) ((float) width * spanEnd), 0, 1, height);
    }
    g.setColour (base.Bg_Border);
    g.drawRect (area, 1);
    // The overlay is drawn last, over everything, when the component is disabled.
    if (! isEnabled())
    {
        g.fillAll (s.Locked_Overlay);
        g.setColour (s.Locked_Text);
        g.setFont (juce::Font (skin->fontName, 14.0f, juce::Font::italic));
        g.drawText (" Locked by selection", area, juce::Justification::centredLeft, true);
    }
}

void SEG_Manager::paintOpenTypeBox (juce::Graphics& g)
{
    if (typeMenuSegment < 0 || typeMenuSegment >= segmentCount)
        return;
    // The page keeps redrawing while the menu is open over the curve.
    if (auto* page = getParentComponent())
        page->repaint();
    const auto& s = skin->palette.CVE.SEGM;
    const auto area = getLocalBounds();
    const int k = typeMenuSegment;
    // Without "to all", only this segment's label, bar and markers turn green.
    if (! typeMenuToAll)
    {
        const auto r = relativeToPixelRect (typeBoxes[(size_t) k], area);
        g.setColour (s.Open_Clicked);
        g.fillRect (r);
        g.setColour (s.Open_Clicked_Border);
        g.drawRect (r, 1);
        g.setColour (s.Open_Text_On);
        g.drawText (segmentTypeName (engine->currentCurvePtr->segmentTypes[k]), r, juce::Justification::centred, true);
        for (const auto& b : { barBoxes[(size_t) k], markerBoxes[(size_t) k], markerBoxes[(size_t) k + 1] })
            fillRelativeBox (g, b, argb (s.Green_Bar), argb (s.Green_Bar_Border), 2 * lineThickness, false, area);
    }
    else
    {
        // With "to all", the whole bar is tinted. The fill's alpha is raised by 0x78 and capped at
        // 255, so 0x40 becomes 0xB8.
        const auto fill = s.Green_Bar.withAlpha ((juce::uint8) juce::jmin (255, (int) s.Green_Bar.getAlpha() + 0x78));
        fillRelativeBox (g, wholeBox, argb (fill), argb (s.Green_Bar_Border), lineThickness, false, area);
        fillRelativeBox (g, { 0.0f, -0.01f, 1.0f, 1.0f }, argb (s.Open_Rect), argb (s.Open_Rect_Border), 2.0f, false, area);
    }
}

//==============================================================================
// The anchor's exact position and value, typed in a dialog: milliseconds or a fraction for
// the position; Hz, semitones or a note name on the pitch curves, dB or a factor on the
// amplitude curve, a fraction elsewhere. Opening and applying use the same conversions, so
// accepting the shown values leaves the point where it is.
void SEG_Manager::editPointValues (int p)
{
    if (engine == nullptr || engine->currentCurvePtr == nullptr)
        return;
    Curve& c = *engine->currentCurvePtr;
    // A point that no longer exists ends the gesture instead of opening the dialog.
    if (! c.isValidPoint (p))
    {
        finishGesture();
        return;
    }
    const int s = juce::jlimit (0, 3, engine->currentSound);
    const int curveIndex = engine->currentCurve;
    const int oscBCurve = (int) std::lround (engine->soundParams[601].fromNormalised (engine->soundParamValues[s][601]));
    const bool pitch = curveIndex == 0 || (oscBCurve > 0 && curveIndex == oscBCurve);
    const bool amplitude = ! pitch && curveIndex == 1;
    const bool timeKind = c.isTimeBased();
    const auto& render = engine->sounds[s].render;
    const double low = render.pitchEnvMin, high = render.pitchEnvMax;
    const bool oscB = curveIndex != 0;
    const double length = c.settings.lengthMs;
    // Curve y runs top-down, so the shown value is 1 − y. An amplitude of 0.5 shows as
    // 20·log10(0.5) ≈ −6.02 dB, and the floor of 1e-9 keeps log10 finite at zero.
    const double v = 1.0 - c.y[p];

    juce::String yText, yLabel;
    std::vector<DialogButton> buttons;
    const auto escape = juce::KeyPress (juce::KeyPress::escapeKey);
    const auto enter = juce::KeyPress (juce::KeyPress::returnKey);
    if (pitch)
    {
        // Frequencies against the tuning reference, as the value read-outs show them.
        yText = juce::String (engine->curveValueToFrequency (s, curveIndex, p), 2);
        yLabel = "Y Hz, semis, or note name ie A#3:";
        buttons = { { "Hz", 1, enter }, { "semitones", 2, {} }, { "note name", 3, {} }, { "cancel", 0, escape } };
    }
    else if (amplitude)
    {
        yText = juce::String (20.0 * std::log10 (std::max (v, 1.0e-9)), 2);
        yLabel = "Y Db value, ie -12, or 0-1 factor";
        buttons = { { "Db", 1, enter }, { "0-1", 2, {} }, { "cancel", 0, escape } };
    }
    else
    {
        yText = juce::String (v, 2);
        yLabel = "Y01 value";
        buttons = { { "ok", 1, enter }, { "cancel", 0, escape } };
    }
    // Time-based curves show x in milliseconds: x = 0.25 on a 2000 ms curve shows 500.00.
    const auto xText = juce::String (timeKind ? c.x[p] * (float) length : c.x[p], 2);

    DialogRequest request;
    request.kind = DialogKind::textEntry;
    request.title = "Enter point values:";
    request.fields = { { "text_editor_Y", yText, yLabel }, { "text_editor_X", xText, timeKind ? "X ms value:" : "X01 value" } };
    request.buttons = buttons;
    request.over = getTopLevelComponent();

    // The dialog answers later, so the callback checks that the bar and its curve still exist
    // before using them.
    juce::Component::SafePointer<SEG_Manager> self (this);
    DialogService::of (*engine).open (std::move (request), [self, p, s, pitch, oscB, amplitude, timeKind, length, low, high,
                                                            yText, xText, v] (const DialogReply& reply)
    {
        if (self == nullptr || self->engine == nullptr || self->engine->currentCurvePtr == nullptr)
            return;
        auto& bar = *self;
        Curve& curve = *bar.engine->currentCurvePtr;
        if (reply.result > 0 && curve.isValidPoint (p))
        {
            bar.engine->resetCurveZoom();
            // A field the reply leaves out keeps what was shown. Typed texts are trimmed: the
            // note name parser reads " C3" with its space as the letter, that is as A3.
            const auto typedY = reply.texts.size() > 0 ? reply.text (0).trim() : yText;
            const auto typedX = reply.texts.size() > 1 ? reply.text (1).trim() : xText;
            // An unchanged field keeps the stored x exactly, since the two-decimal text would
            // otherwise move the point slightly.
            double x = typedX == xText ? curve.x[p] : typedX.getDoubleValue();
            if (typedX != xText && timeKind)
                x = length > 0.0 ? x / length : 0.0;
            x = juce::jlimit (0.0, 1.0, x);

            double u = v;   // an unchanged entry keeps the value exactly
            if (typedY != yText || reply.result != 1)
            {
                const double f = typedY.getDoubleValue();
                const auto& e = *bar.engine;
                if (pitch && reply.result == 1)
                    u = e.frequencyToCurveValue (s, oscB, f);
                else if (pitch && reply.result == 2)
                    u = high > low ? juce::jlimit (0.0, 1.0, (f - low) / (high - low)) : 0.0;
                else if (pitch && reply.result == 3)
                {
                    // A note name counts semitones from "A3", the tuning reference: measured
                    // against 440 Hz like a typed frequency, so "A3" and 440 typed give the
                    // same value and both play the reference whatever the tuning.
                    const double semitonesFromA3 = (double) NoteMaths::noteNameToNumber (typedY) - 69.0;
                    u = e.frequencyToCurveValue (s, oscB, 440.0 * std::pow (2.0, semitonesFromA3 / 12.0));
                }
                else if (amplitude && reply.result == 1)
                    u = std::pow (10.0, f / 20.0);
                else
                    u = f;
            }
            // Converted back to top-down y and clamped, matching the 1 − y used when the dialog
            // opened.
            const float y = (float) juce::jlimit (0.0, 1.0, 1.0 - u);
            const CurveEdit edit (bar.engine->curveEdits, &curve);
            curve.updateHandleDeltas (p);
            const auto keys = bar.engine->curveEditing.modifierKeys;
            // The gesture's modifier keys are cleared around movePoint so held keys do not alter
            // the typed move, then restored.
            bar.engine->curveEditing.modifierKeys = {};
            curve.movePoint (p, (float) x, y, true, true, false);
            bar.engine->curveEditing.modifierKeys = keys;
            curve.constrainPoint (p);
            curve.refreshWorkspaceTables();
            bar.onChanged();
        }
        // Runs on every reply, cancel included, so the pick from the double-click is always
        // cleared.
        bar.finishGesture();
        bar.repaint();
    });
}
