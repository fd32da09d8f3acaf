/*
 * Draws and drives the curve editor's main window: a buffered curve layer strokes and fills the
 * display polyline and its points, an overlay paints the pointer, hover, selection, segment menu
 * and drop-target marks, and the window turns mouse gestures into curve edits. All three read the
 * engine's shared curve editing state: the workspace's view points and path table, the selection,
 * the cursor and the page flags. The window writes that state from mouse events, and both layers
 * paint from it under the same slight shrink about the centre. A press opens a curve edit step, a
 * drag changes points, the selection, the loop markers or the view, and the release clears the
 * per-gesture state and reselects points from the selection rectangle. Repaints are kept partial:
 * a point drag snapshots the tables before the change and repaints only the band that moved, and
 * the overlay repaints the union of its previous and current mark areas.
 */
#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "PARAMS/Vocabulary.h"

#include <cmath>

//==============================================================================
namespace curvewindow
{
    // Closed test on a relative box: a point lying on any edge counts as inside, so a press on the
    // selection's border or on a handle box's edge hits it.
    bool insideInclusive (const RelativeBox& b, float x, float y) noexcept
    {
        return b.x0 <= x && x <= b.x1 && b.y0 <= y && y <= b.y1;
    }

    // Half-open test on an {x0, y0, x1, y1} array: the left and top edges are inside, the right
    // and bottom ones are not, so an x equal to box[2] misses.
    bool insideHalfOpen (const float box[4], float x, float y) noexcept
    {
        return box[0] <= x && x < box[2] && box[1] <= y && y < box[3];
    }

    // Builds the selection's hit boxes and drawing boxes in view fractions. These are the
    // rectangle clamped to 0..1 and one small handle box per edge. When both selected anchors
    // index existing points, they also include a thin bar along the bottom between those anchors.
    // paintSelection and mouseDown both call this, so the boxes drawn are the boxes tested.
    SelectionBoxes selectionBoxes (const CurveSelection& sel, const std::vector<CurvePoint>& points, int count)
    {
        SelectionBoxes b;
        const auto c = [] (float v) { return juce::jlimit (0.0f, 1.0f, v); };
        b.rect = { c (sel.viewRect[0]), c (sel.viewRect[1]), c (sel.viewRect[2]), c (sel.viewRect[3]) };
        // Edge handles sit at the midpoints: for a rectangle {0.2, 0.3, 0.6, 0.7}, xm is 0.4 and
        // ym is 0.5, so the left handle is {0.19, 0.48, 0.21, 0.52}, 0.02 wide and 0.04 tall.
        const float xm = (b.rect.x0 + b.rect.x1) * 0.5f, ym = (b.rect.y0 + b.rect.y1) * 0.5f;
        // Edges are indexed 0 left, 1 right, 2 top, 3 bottom; mouseDown stores this index as
        // dragEdge and the overlay's cursor choice reads it.
        b.edges[0] = { b.rect.x0 - 0.01f, ym - 0.02f, b.rect.x0 + 0.01f, ym + 0.02f };
        b.edges[1] = { b.rect.x1 - 0.01f, ym - 0.02f, b.rect.x1 + 0.01f, ym + 0.02f };
        b.edges[2] = { xm - 0.01f, b.rect.y0 - 0.02f, xm + 0.01f, b.rect.y0 + 0.02f };
        b.edges[3] = { xm - 0.01f, b.rect.y1 - 0.02f, xm + 0.01f, b.rect.y1 + 0.02f };
        // Only indices present both in the stored count and in the vector are read.
        const int n = std::min (count, (int) points.size());
        if (sel.firstAnchor >= 0 && sel.lastAnchor >= 0 && sel.firstAnchor < n && sel.lastAnchor < n)
        {
            // The bar runs from the first to the last selected anchor's x, in the bottom hundredth
            // of the view.
            b.rangeBar = { points[(size_t) sel.firstAnchor].x, 0.99f, points[(size_t) sel.lastAnchor].x, 1.0f };
            b.hasRangeBar = true;
        }
        return b;
    }

    // The transform both layers draw under: 0.995 x 0.985 about (width / 2, height / 2 - 1).
    juce::AffineTransform layerTransform (int width, int height)
    {
        // Each translation is the centre times the unused part of the scale: for a width of 400
        // the x offset is about 200 * 0.005 = 1, so x = 200 maps to 200 * 0.995 + 1 = 200 and the
        // centre stays put.
        return juce::AffineTransform (0.995f, 0.0f, (float) width * 0.5f * 0.004999995f,
                                      0.0f, 0.985f, ((float) height * 0.5f - 1.0f) * 0.014999986f);
    }

    // Packs a colour as the 32-bit ARGB value the relative drawing helpers take.
    static uint32_t argb (juce::Colour c) { return c.getARGB(); }

    // Multiplies the alpha by k and caps it at 255: an alpha of 200 with k = 0.75 becomes 150.
    static juce::Colour scaledAlpha (juce::Colour c, float k)
    {
        return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * k)));
    }

    // Lowers the alpha by a fixed amount, floored at 0: taking 0x44 off an alpha of 0x30 gives 0.
    static juce::Colour alphaMinus (juce::Colour c, int amount)
    {
        return c.withAlpha ((juce::uint8) juce::jmax (0, (int) c.getAlpha() - amount));
    }

    // The last segment index of a curve of n points is 0 below four points: only the first
    // five polyline pairs are drawn then.
    static int polylinePairs (int n) { return (n + 2) / 3 - 1 == 0 ? 5 : 1027; }
}

using namespace curvewindow;

//==============================================================================
CURVE_LAYER::CURVE_LAYER() : FramePanel ("CURVE_LAYER")
{
    // The layer is transparent over the background and takes no mouse clicks, neither for itself
    // nor for children.
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    // The same path is cleared and rebuilt on every paint, with its room reserved once here.
    line.preallocateSpace (4632);
}

void CURVE_LAYER::resized()
{
    // Height is kept at least 1, so the divisions by height while painting never divide by zero.
    width = getWidth();
    height = juce::jmax (1, getHeight());
    localBounds = { 0, 0, width, height };
    curveViewAspect = (float) (width / height);
    // Below 20 pixels of height the layer hides itself.
    setVisible (getHeight() >= 20);
}

// Shrinks a relative point by 0.125% in x and 0.375% in y about the centre 0.5: x = 0.5 stays 0.5,
// x = 0 moves to 0.000625 and x = 1 to 0.999375, so tangent lines and markers sit just inside the
// edges.
void CURVE_LAYER::insetPoint (juce::Point<float>& p) noexcept
{
    p.x = p.x * 0.9987500000279397f + 0.0006249999860301614f;
    p.y = p.y * 0.996250000083819f + 0.0018749999580904841f;
}

void CURVE_LAYER::paint (juce::Graphics& g)
{
    // Nothing is drawn until the engine and a current curve exist; paintCurve and paintPoints
    // dereference both without checking.
    if (engine == nullptr || engine->currentCurvePtr == nullptr)
        return;
    // The curve is drawn first and the points after it, so the markers sit on top of the line and
    // the fill.
    g.addTransform (layerTransform (width, height));
    paintCurve (g);
    paintPoints (g);
}

// Strokes and fills the curve from the workspace's precomputed path table. It then draws the
// per-point decorations (tangent lines, vertical marks, rings) for the points that can reach the
// clipped area.
void CURVE_LAYER::paintCurve (juce::Graphics& g)
{
    const Curve& c = *engine->currentCurvePtr;
    const auto& ws = engine->curveEditing.workspace;
    const auto& cv = skin->palette.CVE.CV;
    // The point count is bounded by both the stored count and the vector size, so indexing
    // viewPoints stays in range.
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    const float hue = curvepage::curveHue (*engine, engine->currentCurve);
    const bool dual = engine->pageShown[2];
    const bool oscillator = ! c.isTimeBased();

    // The path table holds interleaved x, y fractions; each pair is scaled to pixels as it is
    // added.
    const int pairs = polylinePairs (n);
    const float* t = ws.pathTable;
    line.clear();
    line.startNewSubPath (t[0] * (float) width, t[1] * (float) height);
    for (int j = 1; j < pairs; ++j)
        line.lineTo (t[2 * j] * (float) width, t[2 * j + 1] * (float) height);

    juce::Colour lineColour = cv.Bezier_Line;
    // With the hue flag set only the hue comes from the curve; saturation, brightness and alpha
    // stay those of the skin colour.
    if (cv.Bezier_Line_Use_Cv_Hue)
        lineColour = juce::Colour (hue, lineColour.getSaturation(), lineColour.getBrightness(), lineColour.getAlpha());
    g.setColour (scaledAlpha (lineColour, 0.75f));
    // A set pageShown[2] thins the stroke from 1.25 to 1.0 pixels.
    g.strokePath (line, juce::PathStrokeType (dual ? 1.0f : 1.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (oscillator)
        drawRelativeLine (g, t[2 * 1026], t[2 * 1026 + 1], t[2 * 1025], t[2 * 1025 + 1], 0xAA202020, 2, false, localBounds);

    // Closing only after the stroke keeps the closing edge, from the last pair back to the first,
    // out of the outline while the fill still uses it.
    line.closeSubPath();
    const float fillHue = cv.Bezier_Fill_Use_Cv_Hue ? hue : cv.Bezier_Fill_Hue;
    // The fill alpha is the 0..1 skin value clamped and scaled to a byte: 0.4 gives 102, anything
    // at or below 0 gives 0, and anything at or above 1 gives 255.
    const int alpha = cv.Bezier_Fill_Alpha <= 0.0f ? 0 : cv.Bezier_Fill_Alpha >= 1.0f ? 255 : juce::roundToInt (cv.Bezier_Fill_Alpha * 255.0f);
    // The fill hue is a 0..1 value and is scaled by 360 before it goes into hslaToColour.
    g.setColour (hslaToColour (fillHue * 360.0f, cv.Bezier_Fill_Sat, cv.Bezier_Fill_Lum, 1.0f).withAlpha ((juce::uint8) alpha));
    g.fillPath (line);

    const auto tanColour = argb (scaledAlpha (cv.Tan_Line, 0.75f));
    // Half the skin's tangent width, truncated but never below 1: a width of 3 draws 1 px tangent
    // lines.
    const int tanWidth = juce::jmax ((int) (cv.Tan_Width * 0.5f), 1);
    // Vertical marks use the A tangent colour with 0x44 taken off its alpha.
    const auto markColour = argb (alphaMinus (cv.Tan_Line_A, 0x44));
    const auto vp = [&ws] (int i) { return juce::Point<float> (ws.viewPoints[(size_t) i].x, ws.viewPoints[(size_t) i].y); };
    const auto verticalMark = [&] (int i)
    {
        const auto p = vp (i);
        // A vertical mark runs from the point straight down to the bottom of the view, at the full
        // tangent width.
        drawRelativeSegment (g, { p.x, p.y }, { p.x, 1.0f }, markColour, (int) cv.Tan_Width, true, localBounds);
    };

    // Only the points whose marks or tangent lines can reach the area being painted.
    const auto clip = g.getClipBounds();
    // The clip is widened by 40 px on each side and turned into view fractions: on a 400 px layer
    // with a clip from 100 to 200 px, points between 0.15 and 0.6 are kept.
    const float clipLeft = (float) (clip.getX() - 40) / (float) width, clipRight = (float) (clip.getRight() + 40) / (float) width;
    const auto outside = [&] (int i)
    {
        // A point is skipped only when it and its successor lie on the same side outside the band,
        // so a line crossing the band is still drawn; the last point's successor is itself.
        const float a = ws.viewPoints[(size_t) i].x, b = ws.viewPoints[(size_t) std::min (i + 1, n - 1)].x;
        return (a < clipLeft && b < clipLeft) || (a > clipRight && b > clipRight);
    };
    for (int i = 0; i < n; ++i)
    {
        if (outside (i))
            continue;
        const int type = c.segmentTypeOfPoint (i);
        // Half-handle segment types are handled first. Two-step segments get only vertical marks,
        // on every point but the first handle, and skip the rest. For the other half-handle types,
        // the second handle also gets a ring before the switch below.
        if (segmentUsesHalfHandles (type))
        {
            if (type == segTwoSteps)
            {
                if (! isFirstHandle (i))
                    verticalMark (i);
                continue;
            }
            if (isSecondHandle (i))
            {
                const auto p = vp (i);
                // The ring's diameter is 1.5% of the width, 6 px on a 400 px layer.
                const float d = 0.015f * (float) width;
                g.setColour (cv.Monotan_Circle);
                g.drawEllipse (p.x * (float) width - d * 0.5f, p.y * (float) height - d * 0.5f, d, d, 2.0f);
            }
        }
        switch (type)
        {
            // These segment types draw no tangent lines.
            case segCubicSp: case segHermite: case segSin: case segLine: case segLinear: case segStep:
                break;
            case segThreeSteps:
                verticalMark (i);
                break;
            default:
                // Other types draw a tangent line from each anchor and each second handle to the
                // next point, with both ends inset like the markers; the last point has no next
                // one and is skipped.
                if ((isAnchor (i) || isSecondHandle (i)) && i < n - 1)
                {
                    auto a = vp (i), b = vp (i + 1);
                    insetPoint (a);
                    insetPoint (b);
                    drawRelativeSegment (g, { a.x, a.y }, { b.x, b.y }, tanColour, tanWidth, false, localBounds);
                }
                break;
        }
    }
}

// Draws each visible point as a shadow, an outer ring and an inner dot; anchors are larger and are
// tied to the bottom edge by a line.
void CURVE_LAYER::paintPoints (juce::Graphics& g)
{
    const Curve& c = *engine->currentCurvePtr;
    const auto& ws = engine->curveEditing.workspace;
    const auto& cv = skin->palette.CVE.CV;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    // A set pageShown[2] shrinks every marker to 75%.
    const float d = engine->pageShown[2] ? 0.75f : 1.0f;
    const float r = cv.Ctrl_Points_Radius;

    const auto clip = g.getClipBounds();
    const float clipLeft = (float) (clip.getX() - 40) / (float) width, clipRight = (float) (clip.getRight() + 40) / (float) width;
    for (int i = 0; i < n; ++i)
    {
        const auto p = ws.viewPoints[(size_t) i];
        // Points just outside the view (left of -0.01 or right of 1.01), or outside the widened
        // clip band, are skipped.
        if (p.x < -0.01f || p.x > 1.01f || p.x < clipLeft || p.x > clipRight)
            continue;
        const bool anchor = isAnchor (i);
        const int type = c.segmentTypeOfPoint (i);
        // Handles of line and step segments are not drawn; pickAnchor sends presses near them to a
        // neighbouring point.
        if (! anchor && (type == segLine || type == segStep))
            continue;
        const float k = anchor ? 1.33f : 1.0f;
        if (anchor)
            drawRelativeLine (g, p.x, p.y, p.x, 1.0f, argb (cv.Line_Main_Dots), 1, true, localBounds);
        // The outer radius is a third larger than the inner one: with a radius of 4 and d = 1, an
        // anchor (k = 1.33) gets about 7.09 outside and 5.32 inside, and a handle gets 5.33 and 4.
        const float outer = (k / 3.0f + k) * r * d;
        // The shadow is offset by 0.002 of the view and not inset, so it shows down and to the
        // right of the marker.
        drawRelativeMarker (g, { p.x + 0.002f, p.y + 0.002f }, argb (cv.Points_Shadow), outer, anchor, localBounds);
        auto q = juce::Point<float> (p.x, p.y);
        insetPoint (q);
        // The ring is drawn before the dot, so the A colour ends up on top.
        drawRelativeMarker (g, { q.x, q.y }, argb (anchor ? cv.Points_B : cv.Tan_B), outer, anchor, localBounds);
        drawRelativeMarker (g, { q.x, q.y }, argb (anchor ? cv.Points_A : cv.Tan_A), k * r * d, anchor, localBounds);
    }
}

//==============================================================================
CURVE_OVERLAY::CURVE_OVERLAY() : FramePanel ("CURVE_OVERLAY")
{
    // Transparent like the curve layer, but this layer takes mouse events, and the window also
    // receives them through its listener.
    setOpaque (false);
    selectionPath.preallocateSpace (4632);
}

void CURVE_OVERLAY::resized()
{
    // Both sizes are held at least 1, because the overlay divides the pointer position by them.
    width = juce::jmax (1, getWidth());
    height = juce::jmax (1, getHeight());
    localBounds = { 0, 0, width, height };
    const float k = engine != nullptr && engine->pageShown[2] ? 1.8f : 1.0f;
    // The waveform band is the top quarter of the height, or 1.8 times that with pageShown[2] set:
    // 100 or 180 px on a 400 px overlay.
    waveformBand = { 0, 0, width, (int) (k * 0.25f * (float) height) };
    setVisible (getHeight() >= 20);
}

// Recomputes the shape drag's target segment from its drop x. paint calls this just before
// paintShapeDropTarget, so the drop box is drawn from a target worked out in the same paint.
void CURVE_OVERLAY::updateShapeTarget()
{
    if (engine == nullptr)
        return;
    auto& drag = engine->curvePage.shapeDrag;
    if (! drag.active)
        return;
    // The target is reset first, so each early return below leaves no target.
    drag.targetSegment = -1;
    // Over another panel the template targets nothing, also after it lit a segment on its
    // way: taken out of the drawing area it is dropped nowhere rather than into the segment
    // it last passed, which the user no longer points at (and the drop x may still find a
    // point of a zoomed curve there).
    if (! drag.overWindow || engine->currentCurvePtr == nullptr)
        return;
    // The segment that starts at the point before the drop; past the last point, the last one.
    const Curve& c = *engine->currentCurvePtr;
    const int n = c.pointCount();
    const int i = c.pointIndexBefore (drag.dropX);
    if (i >= 0 && i < n)
        drag.targetSegment = i == n - 1 ? juce::jmax (0, i / 3 - 1) : i / 3;
}

void CURVE_OVERLAY::mouseMove (const juce::MouseEvent& e)
{
    lastPointer = e.position;
    // The hovered point is written by the window's mouseMove; the overlay only reads it to choose
    // the cursor.
    const bool overPoint = engine != nullptr && engine->curveEditing.workspace.hoveredPoint != -1;
    setMouseCursor (overPoint ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
}

void CURVE_OVERLAY::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            juce::String ("Cv Editor | Rclic: slice or on a point to delete, CTRL: fine, SHIFT: (un)tie bezier tangents / Zoom, ALT: snap"), false);
}

void CURVE_OVERLAY::mouseExit (const juce::MouseEvent&)
{
    // Clearing hovered stops paintPointerReadouts from drawing the read-outs.
    hovered = false;
}

void CURVE_OVERLAY::mouseDown (const juce::MouseEvent& e)
{
    lastPointer = e.position;
}

void CURVE_OVERLAY::mouseDrag (const juce::MouseEvent& e)
{
    lastPointer = e.position;
    if (engine == nullptr)
        return;
    const auto& sel = engine->curveEditing.selection;
    // The cursor follows the gesture in priority order: a shape drag, then a point drag, then a
    // selection move, then an edge scale. For an edge scale, edges 2 and 3 (top and bottom in
    // selectionBoxes) resize vertically and edges 0 and 1 horizontally.
    auto pointerCursor = juce::MouseCursor::NormalCursor;
    if (engine->curvePage.shapeDrag.active)
        pointerCursor = juce::MouseCursor::DraggingHandCursor;
    else if (engine->curvePage.draggedPoint != -1)
        pointerCursor = juce::MouseCursor::CrosshairCursor;
    else if (sel.moveDrag)
        pointerCursor = juce::MouseCursor::DraggingHandCursor;
    else if (! sel.edgeDrag)
        pointerCursor = juce::MouseCursor::NormalCursor;
    else if (sel.dragEdge == 2 || sel.dragEdge == 3)
        pointerCursor = juce::MouseCursor::TopEdgeResizeCursor;
    else
        pointerCursor = juce::MouseCursor::LeftRightResizeCursor;
    setMouseCursor (pointerCursor);
    // While the segment type menu is open, the overlay repaints whole on each drag step so the
    // highlighted choice is redrawn.
    if (segmentBar != nullptr && segmentBar->typeMenuSegment >= 0)
        repaint();
}

void CURVE_OVERLAY::mouseUp (const juce::MouseEvent& e)
{
    lastPointer = e.position;
    // A release repaints the whole overlay, which clears the marks of the finished gesture.
    repaint();
}

// Paints every overlay element back to front under the layer transform: each call draws over the
// earlier ones, and the frame line comes last.
void CURVE_OVERLAY::paint (juce::Graphics& g)
{
    if (engine == nullptr || engine->currentCurvePtr == nullptr)
        return;
    // The target must be current before paintShapeDropTarget reads it further down.
    updateShapeTarget();
    g.addTransform (layerTransform (width, height));
    paintWaveforms (g);
    const auto& sel = engine->curveEditing.selection;
    const auto& page = engine->curvePage;
    // The crosshair shows only while the pointer is inside and neither a selection nor draw mode
    // is active.
    if (! sel.hasSelection && ! page.drawMode && page.pointerInside)
        paintCrosshair (g);
    paintHoverMarks (g);
    paintPointMarks (g);
    paintInsertPreview (g);
    paintPointerReadouts (g);
    paintPointLabels (g);
    // The type menu and the marker, bar and span read-outs show only while the segment bar is
    // pressed.
    if (segmentBar != nullptr && segmentBar->pressActive)
    {
        paintTypeMenu (g);
        paintMarkerReadout (g);
        paintBarReadout (g);
        paintSpanReadout (g);
    }
    paintSelection (g);
    paintRangeGuides (g);
    paintShapeDropTarget (g);
    paintDrawMode (g);
    paintBins (g);
    paintTransport (g);
    paintSumReadout (g);
    g.setColour (juce::Colour (0xFF202020));
    g.drawRect (localBounds, 1);
}

// Draws a full-width line and a full-height line through the pointer, moved to the grid when
// snapping is on.
void CURVE_OVERLAY::paintCrosshair (juce::Graphics& g)
{
    const Curve& c = *engine->currentCurvePtr;
    float px = lastPointer.x / (float) width, py = lastPointer.y / (float) height;
    if (engine->gridSettings.snap)
    {
        px = (float) c.snapX (px);
        py = (float) c.snapY (py);
    }
    const auto colour = argb (skin->palette.CVE.CV.Mouse_Cross);
    drawRelativeLine (g, px, 0.0f, px, 1.0f, colour, 1, true, localBounds);
    drawRelativeLine (g, 0.0f, py, 1.0f, py, colour, 1, true, localBounds);
}

void CURVE_OVERLAY::paintHoverMarks (juce::Graphics& g)
{
    const Curve& c = *engine->currentCurvePtr;
    const auto& ws = engine->curveEditing.workspace;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    const int h = ws.hoveredPoint;
    // No hover marks are drawn while the button is held, when no point is hovered, or on the last
    // point.
    if (engine->curveEditing.cursor.mouseHeld || h < 0 || h >= n - 1)
        return;
    const uint32_t colour = 0x55448888;
    const auto vp = [&ws] (int i) { return RelativeXY { ws.viewPoints[(size_t) i].x, ws.viewPoints[(size_t) i].y }; };
    const auto square = [&] (int i, float side) { fillRelativeSquare (g, vp (i).x, vp (i).y, colour, side, localBounds); };
    const auto link = [&] (int a, int b, uint32_t col) { drawRelativeSegment (g, vp (a), vp (b), col, 1, false, localBounds); };
    // Types 0 to 4 are the ones whose handles are linked when linkTangents is set.
    const auto bezierish = [] (int t) { return t >= 0 && t <= 4; };

    // An anchor gets a large marker and the handles on both sides, each only if its segment type
    // shows handles; the first anchor has no incoming side.
    if (isAnchor (h))
    {
        drawRelativeMarker (g, vp (h), colour, 15.0f, true, localBounds);
        if (segmentTypeShowsHandles (c.segmentTypeOfPoint (h)))
        {
            square (h + 1, 8.0f);
            link (h, h + 1, colour);
        }
        if (h != 0 && segmentTypeShowsHandles (c.segmentTypeOfPoint (h - 1)))
        {
            square (h - 1, 8.0f);
            link (h, h - 1, colour);
        }
        return;
    }
    // A hovered handle gets a square; with tied tangents, its partner on the other side is also
    // squared and linked to it in a stronger colour.
    square (h, 10.0f);
    if (! ws.linkTangents || ! bezierish (c.segmentTypeOfPoint (h)))
        return;
    if (isFirstHandle (h))
    {
        // A first handle's partner is two points back, in the previous segment.
        if (h >= 2 && bezierish (c.segmentTypeOfPoint (h - 2)))
        {
            square (h - 2, 8.0f);
            link (h - 2, h, 0x77008888);
        }
        // With half handles, the partner is three points ahead instead, unless the point two ahead
        // is the curve's last point.
        if (c.pointUsesHalfHandles (h) && h + 2 != n - 1 && h + 3 < n && bezierish (c.segmentTypeOfPoint (h + 2)))
        {
            square (h + 3, 8.0f);
            link (h, h + 3, 0x77008888);
        }
    }
    else if (h + 2 < n && bezierish (c.segmentTypeOfPoint (h + 1)))
    {
        square (h + 2, 8.0f);
        link (h, h + 2, 0x77008888);
    }
}

// Marks the point nearest the pointer while the button is up, or the picked point while it is
// held.
void CURVE_OVERLAY::paintPointMarks (juce::Graphics& g)
{
    const auto& ws = engine->curveEditing.workspace;
    const auto& cv = skin->palette.CVE.CV;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    const auto vp = [&ws] (int i) { return RelativeXY { ws.viewPoints[(size_t) i].x, ws.viewPoints[(size_t) i].y }; };
    if (! engine->curveEditing.cursor.mouseHeld)
    {
        const int h = ws.hoveredPoint;
        if (h >= 0 && h < n)
            drawRelativeMarker (g, vp (h), argb (cv.Point_Nearest), 5.0f, isAnchor (h), localBounds);
        return;
    }
    const int p = engine->curvePage.pickedPoint;
    if (p >= 0 && p < n)
    {
        fillRelativeSquare (g, vp (p).x, vp (p).y, argb (cv.Point_Edited_A), 20.0f, localBounds);
        drawRelativeMarker (g, vp (p), argb (cv.Point_Edited_B), 7.0f, isAnchor (p), localBounds);
    }
}

void CURVE_OVERLAY::paintInsertPreview (juce::Graphics& g)
{
    const auto& ws = engine->curveEditing.workspace;
    const auto& page = engine->curvePage;
    // The insert preview stays hidden during a shape drag, a press, a point drag, draw mode or an
    // active selection rectangle, and whenever the pointer is outside.
    if (page.shapeDrag.active || ! page.pointerInside || engine->curveEditing.cursor.mouseHeld || page.draggedPoint != -1
        || ! ws.insertPreviewShown || page.drawMode || engine->curveEditing.selection.rectActive)
        return;
    // The vertical line is 2 * previewHalfLine long, centred on the preview point.
    const float x = ws.insertPreview[0], y = ws.insertPreview[1], h = page.previewHalfLine;
    const auto& cv = skin->palette.CVE.CV;
    drawRelativeLine (g, x, y - h, x, y + h, argb (cv.Split_Point), 1, true, localBounds);
    // A negative dot size draws nothing.
    const float d = juce::jmax (0.0f, page.previewDot);
    g.setColour (cv.Split_Line);
    g.fillEllipse (x * (float) width - d * 0.5f, y * (float) height - d * 0.5f, d, d);
}

// Writes the pointer fractions into the shared cursor, then draws the x and y read-outs; while a
// point is held it also draws a box with that point's value and time.
void CURVE_OVERLAY::paintPointerReadouts (juce::Graphics& g)
{
    auto& curveCursor = engine->curveEditing.cursor;
    const float px = lastPointer.x / (float) width, py = lastPointer.y / (float) height;
    // The cursor position is written on every paint, whether the pointer is over the overlay or
    // not.
    curveCursor.position[0] = px;
    curveCursor.position[1] = py;
    if (! hovered)
        return;

    const Curve& c = *engine->currentCurvePtr;
    const auto& v = engine->curveEditing.viewRange;
    const bool snap = engine->gridSettings.snap != 0;
    const float sx = snap ? (float) c.snapX (px) : px, sy = snap ? (float) c.snapY (py) : py;
    // The read-out is in curve units over the visible range: with xMin 0.25, xMax 0.75 and the
    // pointer at 0.5, x reads 0.5.
    double x = v.xMin + (v.xMax - v.xMin) * sx;
    double y = v.yMin + (v.yMax - v.yMin) * sy;
    const int p = engine->curvePage.pickedPoint;
    const bool held = curveCursor.mouseHeld && c.isValidPoint (p);
    // While a point is held, its stored coordinates replace the pointer's.
    if (held)
    {
        x = c.x[p];
        y = c.y[p];
    }
    // Time-based curves show x times the curve length in ms, with two decimals; other curves show
    // x with three decimals.
    const auto xText = c.isTimeBased() ? juce::String (x * c.settings.lengthMs, 2) + " ms" : juce::String (x, 3);
    // y grows downward in the view, so the value shown is 1 - y: a y of 0.25 reads 0.750.
    const auto yText = juce::String (1.0 - y, 3);
    const auto& cv = skin->palette.CVE.CV;
    g.setFont (readoutFontHeight);
    g.setColour (cv.Mouse_Datas);
    // The x read-out follows the pointer but never starts right of 95% of the width; the y
    // read-out sits at the right edge, at the pointer's height. marksArea repaints these same
    // rectangles, so the two must change together.
    g.drawText (xText, juce::Rectangle<int> ((int) std::min ((float) width * px, 0.95f * (float) width), height - 20, 55, 20),
                juce::Justification::centred, false);
    g.drawText (yText, juce::Rectangle<int> (width - 55, (int) ((float) height * py), 55, 20),
                juce::Justification::centredRight, false);

    // The value box is left out when displaySwitches[24] is set.
    if (held && ! engine->displaySwitches[24])
    {
        // The box is kept inside the view, with its top between 20 and height - 80 and its left
        // between 0 and width - 80: a pointer at (500, 50) in a 600 px wide view puts it at (520,
        // 20).
        const int by = (int) std::min ((float) height - 80.0f, std::max (lastPointer.y - 80.0f, 20.0f));
        const int bx = (int) std::max (0.0f, std::min (lastPointer.x + 30.0f, (float) width - 80.0f));
        // The point's value in its own units (dB, note and Hz, ...) and its time.
        const int sound = engine->currentSound, curveIndex = engine->currentCurve;
        const auto text = engine->formatCurvePointValue (sound, curveIndex, p) + engine->formatCurvePointTime (sound, curveIndex, p);
        g.setColour (cv.Mouse_Datas_BG);
        g.fillRect (bx, by - 15, 85, 80);
        g.setFont (curvepage::boldFont (*skin, readoutFontHeight * 1.2f));
        g.setColour (cv.Mouse_Datas_Text_Shadow);
        // The shadow copy is drawn 2 px down and to the right first, and the text goes over it.
        g.drawMultiLineText (text, bx + 2, by + 2, 100);
        g.setColour (cv.Mouse_Datas);
        g.drawMultiLineText (text, bx, by, 100);
    }
}

// Draws the selection rectangle, its close tab and the selected points, then the part of the curve
// inside the rectangle as a closed filled shape, then the edge handles and the anchor bar.
// Everything is fainter when no points are selected.
void CURVE_OVERLAY::paintSelection (juce::Graphics& g)
{
    const auto& sel = engine->curveEditing.selection;
    if (! sel.rectActive)
        return;
    const auto& ws = engine->curveEditing.workspace;
    const auto& s = skin->palette.CVE.SEL;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    const bool points = sel.hasSelection != 0;
    const auto boxes = selectionBoxes (sel, ws.viewPoints, n);
    const auto& R = boxes.rect;
    // With points selected, the borders are brightened by 20%.
    const float k = points ? 0.2f : 0.0f;
    fillRelativeRoundedBox (g, R, argb (s.Clone), 0.0f, argb (curvepage::withBrightness (s.Clone_Border, 1.0f + k)), 1.0f, false, localBounds);
    if (points)
    {
        const RelativeBox close { sel.cornerTab[0], sel.cornerTab[1], sel.cornerTab[2], sel.cornerTab[3] };
        drawRelativeText (g, close, "X", argb (curvepage::withBrightness (s.Close_Text, 1.0f + k)), 0.02f, true, false, 0, 0, localBounds);
        fillRelativeRoundedBox (g, close, argb (s.Close), 0.0f, argb (curvepage::withBrightness (s.Close_Border, 1.0f + k)), 1.0f, false, localBounds);
        // Selected points get a square; selected anchors also get a marker 10% larger than the
        // control point radius.
        for (int i = 0; i < n; ++i)
            if (sel.pointFlags[i])
            {
                const auto p = ws.viewPoints[(size_t) i];
                fillRelativeSquare (g, p.x, p.y, argb (s.Points_A), 20.0f, localBounds);
                if (isAnchor (i))
                    drawRelativeMarker (g, { p.x, p.y }, argb (s.Points_B), skin->palette.CVE.CV.Ctrl_Points_Radius * 1.1f, true, localBounds);
            }
    }

    // The selected part of the curve, from the display polyline.
    const float* t = ws.pathTable;
    const int pairs = polylinePairs (n);
    selectionPath.clear();
    bool started = false;
    float firstY = 0.0f, lastY = 0.0f;
    const auto c01 = [] (float v) { return juce::jlimit (0.0f, 1.0f, v); };
    // Walks the polyline pairs from left to right, collects those inside the rectangle and stops
    // after the first pair right of it.
    for (int j = 0; j < pairs; ++j)
    {
        const float x = t[2 * j], y = t[2 * j + 1];
        if (insideInclusive (R, x, y))
        {
            float yy = y;
            // The first pair inside takes the previous pair's y, clamped to the rectangle: with y0
            // = 0.3, a previous y of 0.1 and this y of 0.5, the shape starts at 0.3, where the
            // curve came in from above.
            if (! started && j > 0)
            {
                const float prev = t[2 * j - 1];
                yy = prev < y ? std::max (R.y0, prev) : prev > y ? std::min (R.y1, prev) : y;
            }
            yy = c01 (yy);
            if (! started)
            {
                selectionPath.startNewSubPath (c01 (x), yy);
                firstY = yy;
                started = true;
            }
            else
                selectionPath.lineTo (c01 (x), yy);
            lastY = yy;
        }
        else if (started && x > R.x0 && x < R.x1)
        {
            lastY = juce::jlimit (R.y0, R.y1, y);
            selectionPath.lineTo (x, lastY);
        }
        if (x > R.x1)
            break;
    }
    // The shape is closed down the right edge, along the bottom and up the left edge to the first
    // y, then scaled from fractions to pixels.
    if (started)
    {
        selectionPath.lineTo (R.x1, lastY);
        selectionPath.lineTo (R.x1, R.y1);
        selectionPath.lineTo (R.x0, R.y1);
        selectionPath.lineTo (R.x0, firstY);
        selectionPath.closeSubPath();
        selectionPath.applyTransform (juce::AffineTransform::scale ((float) width, (float) height));
        g.setColour (points ? s.Fill : alphaMinus (s.Fill, 0x22));
        g.fillPath (selectionPath);
        g.setColour (points ? s.Border : alphaMinus (s.Border, 0x33));
        g.strokePath (selectionPath, juce::PathStrokeType (points ? 2.0f : 1.0f));
    }

    if (points)
    {
        // Handles are drawn left, right, bottom, top; the one being dragged is drawn again in the
        // highlight colours.
        for (int i : { 0, 1, 3, 2 })
            fillRelativeRoundedBox (g, boxes.edges[i], argb (s.Fill), 0.0f, argb (s.Border), 1.0f, false, localBounds);
        if (engine->curveEditing.cursor.mouseHeld && sel.edgeDrag && sel.dragEdge >= 0 && sel.dragEdge < 4)
            fillRelativeRoundedBox (g, boxes.edges[sel.dragEdge], argb (s.Fill_Hi), 0.0f, argb (s.Border_Hi), 1.0f, false, localBounds);
        if (boxes.hasRangeBar)
            fillRelativeBox (g, boxes.rangeBar, 0x88008888, 0x8800AAAA, 1.0f, false, localBounds);
    }
}

// Lights the segment bar's box for the target segment over the whole height; the index is checked
// against the bar's box count before it is read.
void CURVE_OVERLAY::paintShapeDropTarget (juce::Graphics& g)
{
    const auto& drag = engine->curvePage.shapeDrag;
    if (! drag.active || ! drag.overWindow || drag.shape < 0 || drag.targetSegment < 0 || segmentBar == nullptr
        || drag.targetSegment >= SEG_Manager::maxBoxes)
        return;
    // The segment bar's box of the target segment over the whole height.
    const auto& bar = segmentBar->barBoxes[(size_t) drag.targetSegment];
    const RelativeBox box { bar.x0, 0.0f, bar.x1, 1.0f };
    const auto& d = skin->palette.CVE.DRAG;
    fillRelativeRoundedBox (g, box, argb (d.Shape_Over), 0.0f, argb (d.Shape_Over_Border), 1.0f, false, localBounds);
}

// In draw mode with a picked segment, draws the picked column and segment boxes down to the bottom
// edge, the picked point, and the anchors lying on the bottom edge. While the button is held, it
// also draws the curve being drawn, filled over the column.
void CURVE_OVERLAY::paintDrawMode (juce::Graphics& g)
{
    const auto& ws = engine->curveEditing.workspace;
    if (! engine->curvePage.drawMode || ! ws.segmentPicked)
        return;
    const auto& dm = skin->palette.CVE.DRAW_MODE;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    const RelativeBox region { ws.pickColumn[0], ws.pickColumn[1], ws.pickColumn[2], 1.0f };
    const RelativeBox segment { ws.pickBar[0], ws.pickBar[1], ws.pickBar[2], 1.0f };
    fillRelativeRoundedBox (g, region, argb (dm.Rect), 0.0f, argb (dm.Rect_On), 1.0f, false, localBounds);
    fillRelativeRoundedBox (g, segment, argb (dm.Rect_Border), 0.0f, argb (dm.Rect_Border_On), 1.0f, false, localBounds);
    const int t = ws.pickedPoint;
    const auto dot = [&] (int i, juce::Colour col)
    {
        g.setColour (col);
        g.fillEllipse (ws.viewPoints[(size_t) i].x * (float) width - 2.5f, ws.viewPoints[(size_t) i].y * (float) height - 2.5f, 5.0f, 5.0f);
    };
    if (t >= 0 && t < n)
        dot (t, juce::Colour (0xAA00FFFF));
    // Every third point from index 0 whose y is exactly 1, on the bottom edge, gets the highlight
    // colour.
    for (int i = 0; i < n; i += 3)
        if (ws.viewPoints[(size_t) i].y == 1.0f)
            dot (i, dm.Points_Hi);

    // While the stroke goes on: the drawn curve over the column, down to the bottom edge.
    if (! engine->curveEditing.cursor.mouseHeld)
        return;
    const float* table = ws.pathTable;
    constexpr int samples = 1024;
    int first = 0;
    // With x rising through the table, the loop stops at the first sample past region.x0, so first
    // is the last sample at or left of the column and the shape starts on the curve just before
    // it.
    for (int j = 0; j < samples && table[2 * j] <= region.x0; ++j)
        first = j;
    juce::Path drawn;
    drawn.startNewSubPath (table[2 * first], table[2 * first + 1]);
    for (int j = 0; j < samples; ++j)
        if (table[2 * j] > region.x0 && table[2 * j] < region.x1)
            drawn.lineTo (table[2 * j], table[2 * j + 1]);
    // The shape drops to the bottom at the segment's right edge and runs back along the bottom to
    // its left edge.
    drawn.lineTo (segment.x1, 1.0f);
    drawn.lineTo (segment.x0, 1.0f);
    // When the pick uses the end anchor, the shape also passes through the point three before the
    // picked one, or through the column's left edge if that lies further right.
    if (ws.pickUsesEndAnchor && t > 3 && t - 3 < n)
    {
        const auto& before = ws.viewPoints[(size_t) t - 3];
        const float d = std::max (before.x, region.x0);
        drawn.lineTo (d, 1.0f);
        drawn.lineTo (d, before.y);
    }
    drawn.closeSubPath();
    drawn.applyTransform (juce::AffineTransform::scale ((float) width, (float) height));
    g.setColour (dm.Path_Fill);
    g.fillPath (drawn);
    g.setColour (dm.Path_Stroke);
    g.strokePath (drawn, juce::PathStrokeType (1.0f));
}


// Draws the segment type menu. It fills a column over the segment, or over the whole width for "to
// All", and lays a dark backdrop behind the 16 type entries. The chosen entry and the current type
// are marked, and the "to All" box is drawn when shown.
void CURVE_OVERLAY::paintTypeMenu (juce::Graphics& g)
{
    if (segmentBar == nullptr || segmentBar->typeMenuSegment < 0)
        return;
    const auto& bar = *segmentBar;
    const int s = bar.typeMenuSegment;
    const auto& sk = skin->palette.CVE;
    const auto& base = skin->palette.BASE_PALETTE;
    const float t = bar.lineThickness;
    // The column runs from marker s's left edge to marker s + 1's right edge, each inset by
    // selectionMargin, so it spans the segment between those two markers.
    const RelativeBox column = bar.typeMenuToAll ? RelativeBox { 0.0f, -0.01f, 1.0f, 1.0f }
                                                 : RelativeBox { bar.markerBoxes[(size_t) s].x0 + bar.selectionMargin, -0.01f,
                                                                 bar.markerBoxes[(size_t) s + 1].x1 - bar.selectionMargin, 1.0f };
    fillRelativeRoundedBox (g, column, argb (sk.Seg.Open_Green_Rect), 0.0f, argb (sk.Seg.Open_Green_Rect_Border), 2.0f, false, localBounds);
    const auto& first = bar.typeMenuBoxes[0];
    const auto& last = bar.typeMenuBoxes[15];
    fillRelativeBox (g, { first.x0, last.y0 + 0.01f, last.x1 + 0.01f, first.y1 }, argb (sk.Seg.Open_Darken), 0, 1.0f, false, localBounds);
    // A negative toAllBox.x0 means the "to All" box is not shown.
    if (bar.toAllBox.x0 >= 0.0f)
        fillRelativeBox (g, { bar.toAllBox.x0 + 0.01f, bar.toAllBox.y0 + 0.01f, bar.toAllBox.x1 + 0.01f, bar.toAllBox.y1 + 0.01f },
                         argb (sk.Seg.Open_Darken), 0, 1.0f, false, localBounds);
    // The segment index is clamped before it indexes segmentTypes.
    const int current = engine->currentCurvePtr->segmentTypes[juce::jlimit (0, maxCurvePoints - 1, s)];
    for (int i = 0; i < 16; ++i)
    {
        const auto& e = bar.typeMenuBoxes[(size_t) i];
        // The chosen entry (and "to All" below) is drawn once, in the chosen colours: the plain
        // box drawn over the highlight, as for the other entries, would hide what the release sets.
        if (i == bar.typeMenuChoice)
            fillRelativeBox (g, e, argb (sk.Seg.Type_On), argb (sk.Seg.Type_Border_On), 2 * t, false, localBounds);
        else
            fillRelativeBox (g, e, argb (sk.Seg.Type), argb (sk.Seg.Type_Border), t, false, localBounds);
        drawRelativeText (g, e, Vocabulary::interpolationNames[(size_t) i], argb (sk.Seg.Type_Text), 0.0125f, false, false, 0, 0, localBounds);
        // The curve's present type gets an extra border with no fill, so it shows over either
        // colouring.
        if (i == current)
            fillRelativeBox (g, e, 0, argb (sk.Seg.Type_Border_Current), t, false, localBounds);
    }
    if (bar.toAllBox.x0 >= 0.0f)
    {
        if (bar.typeMenuToAll)
            fillRelativeBox (g, bar.toAllBox, argb (sk.Seg.Type_On), argb (sk.Seg.Type_Border_On), 2 * t, false, localBounds);
        else
            fillRelativeBox (g, bar.toAllBox, argb (sk.Seg.Type), argb (sk.Seg.Type_Border), t, false, localBounds);
        drawRelativeText (g, bar.toAllBox, "to All", argb (base.Grey5), 0.0125f, false, false, 0, 0, localBounds);
    }
}

// While a segment bar marker is picked, shows its anchor's value: a fader line at the marker's
// centre, lines to the neighbouring anchors, and an X or Y read-out depending on the drag
// direction.
void CURVE_OVERLAY::paintMarkerReadout (juce::Graphics& g)
{
    if (segmentBar == nullptr || segmentBar->pickedMarker < 0)
        return;
    const auto& bar = *segmentBar;
    const Curve& c = *engine->currentCurvePtr;
    const auto& ws = engine->curveEditing.workspace;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    // Marker f stands for point 3 * f; the guards keep that point and the marker box f + 1, both
    // read below, in range.
    const int f = bar.pickedMarker, a = 3 * f;
    if (a >= n || f + 1 >= SEG_Manager::maxBoxes)
        return;
    const auto& sk = skin->palette.CVE.Seg;
    const auto vp = ws.viewPoints[(size_t) a];
    const auto centre = [&bar] (int k) { return (bar.markerBoxes[(size_t) k].x0 + bar.markerBoxes[(size_t) k].x1) * 0.5f; };
    // Lines reach the neighbouring anchors that exist: none left of the first, right of the last.
    const bool hasNext = a + 3 < n, hasPrevious = f >= 1;
    // t, e and d are the centres of this marker's box and its neighbours' boxes; a missing
    // neighbour falls back to the view edge, 1 on the right or 0 on the left.
    const float t = centre (f), e = hasNext ? centre (f + 1) : 1.0f, d = hasPrevious ? centre (f - 1) : 0.0f;
    const int p = bar.pickedPoint;
    if (p >= 0 && p < n)
    {
        const float px = ws.viewPoints[(size_t) p].x * (float) width, py = ws.viewPoints[(size_t) p].y * (float) height;
        g.setColour (sk.Hilight_Point_A);
        g.fillEllipse (px - 5.0f, py - 5.0f, 10.0f, 10.0f);
        g.setColour (sk.Hilight_Point_B);
        g.fillEllipse (px - 2.5f, py - 2.5f, 5.0f, 5.0f);
    }
    const auto neighbourLines = [&]
    {
        if (hasNext)
            drawRelativeLine (g, t, vp.y, e, ws.viewPoints[(size_t) a + 3].y, argb (sk.Point_Lines), 1, false, localBounds);
        if (hasPrevious)
            drawRelativeLine (g, t, vp.y, d, ws.viewPoints[(size_t) a - 3].y, argb (sk.Point_Lines), 1, false, localBounds);
    };
    const bool verticalDrag = tracker != nullptr && tracker->vertical;
    // A vertical drag shows Y: a fader from the bottom to just below the anchor, a value box, the
    // value in its own units, and a line from the anchor to the right edge.
    if (verticalDrag)
    {
        drawRelativeLine (g, t, 1.0f, t, vp.y + 0.03f, argb (sk.Point_Fader_Y), 5, false, localBounds);
        neighbourLines();
        // The box starts just left of the marker, kept within 0.005..0.96, and 0.15 above the
        // anchor; near the right edge it moves 0.04 further left.
        RelativeBox box { std::max (std::min (t - 0.01f, 0.96f), 0.005f), std::max (vp.y - 0.15f, 0.0f), std::min (e - 0.01f, 1.0f), 1.0f };
        if (box.x1 > 0.95f)
            box.x0 -= 0.04f;
        drawRelativeText (g, box, "Y: " + juce::String (1.0f - c.y[a], 3), argb (sk.Point_XY_values), 0.02f, true, false, 1, 1, localBounds);
        g.setFont (juce::Font (skin->fontName, readoutFontHeight, juce::Font::plain));
        g.setColour (sk.Point_XY_values);
        // The value text starts 0.06 below the box top for curve 0 and 0.04 below it for the other
        // curves.
        const float below = engine->currentCurve == 0 ? 0.06f : 0.04f;
        g.drawMultiLineText (engine->formatCurvePointValue (engine->currentSound, engine->currentCurve, a),
                             (int) ((float) width * box.x0), (int) ((float) height * (box.y0 + below)), 1000);
        drawRelativeLine (g, t, vp.y, 1.0f, vp.y, argb (sk.Point_Lines), 1, true, localBounds);
    }
    else
    {
        // A horizontal drag shows X and, for time-based curves, the time in ms; the text starts
        // just right of the marker but no further right than 0.95.
        const float x0 = std::min (t + 0.01f, 0.95f);
        drawRelativeText (g, { x0, 0.0f, 1.0f, 1.0f }, "X: " + juce::String (c.x[a], 3), argb (sk.Point_XY_values), 0.02f, true, false, 1, 1, localBounds);
        if (c.isTimeBased())
            drawRelativeText (g, { x0, 0.035f, 1.0f, 1.035f }, juce::String (c.x[a] * c.settings.lengthMs, 3) + " ms",
                              argb (sk.Point_XY_values), 0.017f, false, false, 1, 1, localBounds);
        // The 2 px full-height line is drawn only when the marker's centre lies inside the view.
        if (t >= 0.0f && t <= 1.0f)
        {
            g.setColour (sk.Point_Fader_Y);
            g.fillRect ((float) width * t - 1.0f, 0.0f, 2.0f, (float) height);
        }
        drawRelativeLine (g, t, 1.0f, t, vp.y - 0.02f, argb (scaledAlpha (sk.Point_Fader_Y, 0.5f)), 3, false, localBounds);
    }
    neighbourLines();
}

// While the bar's span is dragged, shows the scale or the offset against the saved span, a box
// over the whole point range, and a line at every third point.
void CURVE_OVERLAY::paintSpanReadout (juce::Graphics& g)
{
    if (segmentBar == nullptr || ! segmentBar->spanSnapshotTaken)
        return;
    const auto& bar = *segmentBar;
    const auto& sk = skin->palette.CVE.Seg;
    const auto& ws = engine->curveEditing.workspace;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    if (n < 1)
        return;
    const RelativeBox textBox { bar.spanStart, 0.1f, bar.spanEnd, 1.0f };
    juce::String text;
    if (bar.draggingStart || bar.draggingEnd)
    {
        const float saved = bar.savedLastX - bar.savedFirstX;
        // The scale is the new span over the saved one: a saved 0.2..0.6 stretched to 0.5 wide
        // reads 125.0%; a zero saved span reads 100%.
        text = "Scale: " + juce::String (saved > 0.0f ? (bar.spanEnd - bar.spanStart) / saved * 100.0f : 100.0f, 1) + "%";
    }
    else if (bar.draggingShift)
        text = " Offset: " + juce::String (bar.spanStart - bar.savedFirstX, 3) + "  ";
    // With neither kind of drag under way, the text is empty.
    drawRelativeText (g, textBox, text, argb (sk.Extr_Text), 0.023f, false, false, 0, 1, localBounds);
    fillRelativeBox (g, { ws.viewPoints[0].x, 0.0f, ws.viewPoints[(size_t) n - 1].x, 1.0f }, argb (sk.Extr_Rect), argb (sk.Extr_Rect_Border), 1.0f, false, localBounds);
    for (int i = 0; i < n; i += 3)
        drawRelativeLine (g, ws.viewPoints[(size_t) i].x, 1.0f, ws.viewPoints[(size_t) i].x, 0.0f, argb (sk.Extr_Line), 1, true, localBounds);
}

//==============================================================================
CV_MAIN_WINDOW::CV_MAIN_WINDOW() : FramePanel ("CV_MAIN_WINDOW")
{
    // Children are added as background, curve layer, overlay, in that z-order, so the overlay lies
    // on top and receives the mouse.
    background.setOpaque (true);
    curveLayer.setOpaque (false);
    overlay.setOpaque (false);
    setOpaque (true);
    for (auto* c : std::initializer_list<juce::Component*> { &background, &curveLayer, &overlay })
        addAndMakeVisible (c);
    // The grid and the curve are kept as images: a hover or a drag step repaints the overlay
    // and the changed band of the curve, the rest is copied. Whatever changes either layer
    // repaints it (the page's refresh, zooms, edits, a skin change).
    background.setBufferedToImage (true);
    curveLayer.setBufferedToImage (true);
    // Every mouse event over a layer reaches the window too (the overlay is on top).
    overlay.addMouseListener (this, true);
    background.addMouseListener (this, true);
}

CV_MAIN_WINDOW::~CV_MAIN_WINDOW()
{
    if (engine != nullptr)
        engine->curveEdits.end();   // a gesture cut short by closing the editor
    // Removes the listeners the constructor added to the overlay and the background.
    overlay.removeMouseListener (this);
    background.removeMouseListener (this);
}

void CV_MAIN_WINDOW::resized()
{
    width = getWidth();
    height = getHeight();
    localBounds = { 0, 0, width, height };
    // The window applies to itself the same 0.995 x 0.985 scale about its centre that the layers
    // draw under.
    setTransform (juce::AffineTransform (0.995f, 0.0f, (float) width * 0.5f * 0.005f,
                                         0.0f, 0.985f, ((float) height * 0.5f - 1.0f) * 0.015f));
    for (auto* c : std::initializer_list<juce::Component*> { &background, &curveLayer, &overlay })
        c->setBounds (localBounds);
    // Below 20 pixels of height the window hides itself.
    setVisible (height >= 20);
}

Curve* CV_MAIN_WINDOW::curve() const
{
    // Null when there is no engine or no current curve; the mouse handlers return early on null.
    return engine != nullptr ? engine->currentCurvePtr : nullptr;
}

void CV_MAIN_WINDOW::status (const juce::String& text)
{
    onStatusText (text);
}

// Converts an event from any layer into window fractions: (200, 100) in a 400 x 200 window gives
// (0.5, 0.5); a zero size counts as 1.
juce::Point<float> CV_MAIN_WINDOW::fractions (const juce::MouseEvent& e) const
{
    const auto p = e.getEventRelativeTo (const_cast<CV_MAIN_WINDOW*> (this)).position;
    return { p.x / (float) juce::jmax (1, width), p.y / (float) juce::jmax (1, height) };
}

void CV_MAIN_WINDOW::repaintLayers()
{
    // The background is not repainted here.
    curveLayer.repaint();
    overlay.repaint();
}

void CV_MAIN_WINDOW::refreshSegmentBar()
{
    if (segmentBar == nullptr)
        return;
    // The segment bar recomputes its segments from the curve before repainting, so callers use
    // this after changing the curve.
    segmentBar->updateSegments();
    segmentBar->repaint();
}

void CV_MAIN_WINDOW::pushUndo (const char* label)
{
    // Stores a curve undo snapshot under the label; the callers push it before changing the curve.
    soundops::pushUndo (*engine, UndoSnapshot::curveKind, label);
}

//==============================================================================
int CV_MAIN_WINDOW::findNearestPoint (float x, float y) const
{
    if (engine == nullptr)
        return -1;
    const auto& ws = engine->curveEditing.workspace;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    // Squared distances start from 1, so points a full view away are never chosen; the strict
    // comparison keeps the lower index on a tie.
    float best = 1.0f;
    int index = -1;
    for (int i = 0; i < n; ++i)
    {
        const float dx = ws.viewPoints[(size_t) i].x - x, dy = ws.viewPoints[(size_t) i].y - y;
        const float d = dx * dx + dy * dy;
        if (d < best)
        {
            best = d;
            index = i;
        }
    }
    // The nearest point counts only within pickRadius: a point 0.01 off in both x and y lies about
    // 0.014 away and is picked with a radius of 0.02.
    return index >= 0 && std::sqrt (best) < engine->curvePage.pickRadius ? index : -1;
}

int CV_MAIN_WINDOW::pickAnchor (float x, float y) const
{
    const int i = findNearestPoint (x, y);
    // Misses and anchors are returned as found.
    if (i < 0 || isAnchor (i) || curve() == nullptr)
        return i;
    const int type = curve()->segmentTypeOfPoint (i);
    // Line and step handles are not drawn, so a press near one takes a neighbour: the point before
    // a first handle, the point after any other handle.
    if (type == segLine || type == segStep)
        return isFirstHandle (i) ? i - 1 : i + 1;
    // A two-step segment's second handle takes the point after it.
    if (type == segTwoSteps && isSecondHandle (i))
        return i + 1;
    return i;
}

//==============================================================================
void CV_MAIN_WINDOW::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    // pointerInside is what the overlay's crosshair, insert preview and marks area test.
    if (engine != nullptr)
        engine->curvePage.pointerInside = 1;
}

void CV_MAIN_WINDOW::mouseExit (const juce::MouseEvent& e)
{
    // Moving between the layers is no exit from the window; moving onto a panel that lies
    // over it (the undo list, the preset list) is, inside its rectangle or not. The event's
    // source names the component the pointer moved onto.
    if (const auto* under = e.source.getComponentUnderMouse(); under != nullptr && (under == this || isParentOf (under)))
        return;
    hovered = false;
    if (engine == nullptr)
        return;
    engine->curvePage.pointerInside = 0;
    engine->curveEditing.workspace.hoveredPoint = -1;
    overlay.repaint();
}

void CV_MAIN_WINDOW::mouseMove (const juce::MouseEvent& e)
{
    Curve* c = curve();
    if (c == nullptr)
        return;
    lastPointer = e.getEventRelativeTo (this).getPosition();
    const auto f = fractions (e);
    auto& curveCursor = engine->curveEditing.cursor;
    // The cursor position and its copy both get the pointer.
    curveCursor.position[0] = curveCursor.positionCopy[0] = f.x;
    curveCursor.position[1] = curveCursor.positionCopy[1] = f.y;
    engine->curvePage.pointerInside = 1;
    hovered = true;

    // In draw mode the pointer picks a point; the call here passes false, while mouseDrag passes
    // true.
    if (engine->curvePage.drawMode)
        c->pickPoint (f.x, f.y, false);

    auto& ws = engine->curveEditing.workspace;
    // With a selection the hovered point is not recomputed, and hoverPoint keeps its last value.
    if (! engine->curveEditing.selection.hasSelection)
    {
        hoverPoint = findNearestPoint (f.x, f.y);
        ws.hoveredPoint = hoverPoint;
    }
    // Away from any point, the insert preview is switched on and splitSegmentAt is called with
    // false and x = -1; a right click makes the same call with true and its own x.
    if (hoverPoint == -1)
    {
        ws.insertPreviewShown = 1;
        c->splitSegmentAt (false, -1.0f);
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }
    else
    {
        status (" Over point " + juce::String (hoverPoint));
        ws.insertPreviewShown = 0;
        setMouseCursor (juce::MouseCursor::CrosshairCursor);
    }
    // Only the overlay's changed mark areas are repainted, not the curve layer.
    overlay.repaintMarks();
}

// Records how far the selection can move. travelLeft reaches to the anchor before the first
// selected anchor, or to 0. travelRight reaches to the anchor after the last one, or to 1. Without
// selected anchors, the neighbouring points are used instead.
void CV_MAIN_WINDOW::computeSelectionRoom()
{
    auto& sel = engine->curveEditing.selection;
    const auto& P = engine->curveEditing.workspace.viewPoints;
    const int n = std::min ((int) engine->curveEditing.workspace.pointCount, (int) P.size());
    const auto X = [&P, n] (int i) { return i >= 0 && i < n ? P[(size_t) i].x : 0.0f; };
    const int fa = sel.firstAnchor, la = sel.lastAnchor;
    if (fa >= 0)
        sel.travelLeft = fa >= 3 ? X (fa) - X (fa - 3) : X (fa);
    else if (sel.firstPoint >= 0)
        sel.travelLeft = sel.firstPoint >= 1 ? X (sel.firstPoint) - X (sel.firstPoint - 1) : X (sel.firstPoint);
    if (la >= 0)
        sel.travelRight = la + 3 <= n - 1 ? X (la + 3) - X (la) : 1.0f - X (la);
    else if (sel.lastPoint >= 0)
        sel.travelRight = sel.lastPoint < n - 1 ? X (sel.lastPoint + 1) - X (sel.lastPoint) : 1.0f - X (sel.lastPoint);
}

void CV_MAIN_WINDOW::mouseDown (const juce::MouseEvent& e)
{
    Curve* c = curve();
    if (c == nullptr)
        return;
    // From the press to the release the engine plays whole published copies of the curve.
    const CurveEditStep step (engine->curveEdits, c);
    lastPointer = e.getEventRelativeTo (this).getPosition();
    // The loop boxes are placed from the current loop before the hit test, so the press is tested
    // against up-to-date rectangles.
    placeLoopBoxes();
    dragStart = dragEnd = dragRange = false;
    // Only where the markers show: boxes left from an earlier paint would drag a loop that is
    // off or belongs to another oscillator.
    if (loopMarkersShown())
    {
        // The start box is tested first, then the end box, then the bar: where they overlap, the
        // earlier one wins.
        if (startBox.contains (lastPointer))      dragStart = true;
        else if (endBox.contains (lastPointer))   dragEnd = true;
        else if (rangeBar.contains (lastPointer)) dragRange = true;
    }
    const auto f = fractions (e);
    auto& keys = engine->curveEditing.modifierKeys;
    auto& curveCursor = engine->curveEditing.cursor;
    auto& sel = engine->curveEditing.selection;
    auto& ws = engine->curveEditing.workspace;
    // Ctrl sets fine moves at the press; mouseDrag updates the flag on each step.
    keys.fineMove = e.mods.isCtrlDown() ? 1 : 0;
    curveCursor.pressPosition[0] = f.x;
    curveCursor.pressPosition[1] = f.y;
    // strokeSaved tells mouseDrag whether this gesture's undo snapshot has already been pushed.
    strokeSaved = false;

    // The middle button straightens the handles of the point under the pointer, only when there is
    // no selection, and then ends the press.
    if (e.mods.isMiddleButtonDown())
    {
        if (! sel.hasSelection)
        {
            lastPoint = pickAnchor (f.x, f.y);
            if (lastPoint >= 0)
            {
                c->straightenHandles (lastPoint);
                refreshSegmentBar();
                repaintLayers();
            }
        }
        return;
    }

    if (e.mods.isLeftButtonDown())
    {
        leftPressed = true;
        // mouseHeld stays 1 until mouseUp; the overlay's marks and read-outs read it.
        curveCursor.mouseHeld = 1;
        int picked = -1;
        const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
        // A press on the close tab clears the selection before the pick below tests hasSelection.
        if (sel.hasSelection && insideHalfOpen (sel.cornerTab, f.x, f.y))
        {
            sel.clear();
            status (" Close selection");
        }
        // Points are picked only when there is no selection; with one, picked stays -1 and the
        // press goes to the selection.
        if (! sel.hasSelection)
        {
            picked = pickAnchor (f.x, f.y);
            engine->curvePage.pickedPoint = picked;
            status (" Point " + juce::String (picked));
        }
        if (picked == -1)
        {
            // Starting to move or scale an existing selection: the press position, the rectangle
            // and the points are saved for the drag to work from, and the room for moving is
            // computed.
            if (sel.rectActive && sel.hasSelection)
            {
                status (" Selection Lock");
                sel.dragOrigin[0] = f.x;
                sel.dragOrigin[1] = f.y;
                std::copy (sel.viewRect, sel.viewRect + 4, sel.startRect);
                ws.dragStartPoints.assign (ws.viewPoints.begin(), ws.viewPoints.begin() + n);
                computeSelectionRoom();
                const auto boxes = selectionBoxes (sel, ws.viewPoints, n);
                int edge = -1;
                // The first edge handle that contains the press wins, in the order left, right,
                // top, bottom.
                for (int k = 0; k < 4 && edge < 0; ++k)
                    if (insideInclusive (boxes.edges[k], f.x, f.y))
                        edge = k;
                // Outside the rectangle and every handle, or on the close tab, the selection is
                // dropped. On a handle it is scaled, and anywhere else inside it is moved, each
                // after an undo snapshot.
                if (! insideInclusive (boxes.rect, f.x, f.y) && edge < 0)
                {
                    status (" Close selection");
                    sel.clear();
                }
                else if (insideHalfOpen (sel.cornerTab, f.x, f.y))
                {
                    status (" Close selection");
                    sel.clear();
                }
                else if (edge >= 0)
                {
                    sel.dragEdge = (int16_t) edge;
                    status (" Selection scale");
                    sel.edgeDrag = 1;
                    sel.moveDrag = 0;
                    pushUndo ("cv sel scale");
                }
                else
                {
                    sel.dragEdge = -1;
                    status (" Selection shift");
                    sel.moveDrag = 1;
                    sel.edgeDrag = 0;
                    pushUndo ("cv sel shift");
                }
            }
            // With no rectangle active, a new one starts with all four coordinates at zero.
            if (! sel.rectActive)
            {
                sel.rectActive = 1;
                sel.edgeDrag = sel.moveDrag = 0;
                std::fill (std::begin (sel.viewRect), std::end (sel.viewRect), 0.0f);
                status (" Selection. ctrl: fine moves. shift: restrict axis. Rclic inside to duplicate. Rclic on a point or del to delete all.");
            }
        }
        else if (picked < n)
        {
            // The undo snapshot is taken once here, before any move, and strokeSaved records that
            // it was.
            pushUndo ("cv move point");
            strokeSaved = true;
            draggedPoint = picked;
            engine->curvePage.draggedPoint = picked;
            // The handle deltas are updated for the picked point before the first drag step moves
            // it.
            c->updateHandleDeltas (picked);
            overlay.repaint();
        }
        return;
    }

    if (e.mods.isRightButtonDown())
    {
        // The snapshot and the status go out before the operation: a refused edit (the last
        // two anchors, the point limit) keeps both, and its own warning stays on the help line.
        pushUndo ("cv delete/split");
        leftPressed = false;
        // pickAnchor may return a handle, which counts as no anchor here.
        const int g = pickAnchor (f.x, f.y);
        const bool anchor = g >= 0 && isAnchor (g);
        // An anchor hit with a selection deletes all selected points, and an anchor alone deletes
        // that point. A selection without an anchor hit is duplicated. Otherwise the curve is
        // split at the press x.
        if (anchor && sel.hasSelection)
        {
            status (" Delete all points");
            c->deleteSelectedPoints();
        }
        else if (anchor)
        {
            status (" Delete  point");
            c->deletePoint (g);
        }
        else if (sel.hasSelection)
        {
            status (" Duplicate selection");
            c->duplicateSelection();
        }
        else
        {
            status (" Split curve");
            c->splitSegmentAt (true, f.x);
        }
        refreshSegmentBar();
        repaintLayers();
    }
}

// Moves the sampler loop markers by the pointer's last step, then writes both loop values into the
// sound's parameters, applies them and tells the host.
void CV_MAIN_WINDOW::dragLoopMarkers()
{
    const int curveIndex = engine->currentCurve;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    // Curve 4 edits generator 0 and curve 5 generator 1.
    auto& gen = engine->sounds[s].generators[curveIndex == 4 ? 0 : 1];
    const auto& v = engine->curveEditing.viewRange;
    // The step is the pointer's movement as a fraction of the view times the visible span: moving
    // 0.1 of the view over a span of 0.5 moves the loop by 0.05.
    const double step = tracker != nullptr ? tracker->normalisedDx * v.xSpan : 0.0;
    auto& loop = gen.samplerLoop;
    // A start drag moves loopIn, an end drag loopOut, and a range drag both; each value stays
    // within 0..1.
    if (dragStart || dragRange)
        loop.loopIn = (float) juce::jlimit (0.0, 1.0, (double) loop.loopIn + step);
    if (dragEnd || dragRange)
        loop.loopOut = (float) juce::jlimit (0.0, 1.0, (double) loop.loopOut + step);
    gen.updateSampleRange();
    // Each of the two curves has its own pair of parameter ids, for loop in and loop out.
    const int ids[2] = { curveIndex == 4 ? 177 : 267, curveIndex == 4 ? 179 : 269 };
    const float values[2] = { loop.loopIn, loop.loopOut };
    for (int k = 0; k < 2; ++k)
    {
        engine->soundParamValues[s][ids[k]] = juce::jlimit (0.0f, 1.0f, values[k]);
        engine->applyParameter (s, ids[k], true, 0.0, false, true);
        engine->refreshParamPage (ids[k]);
        // The host hears of the new loop too: left with the old values it would put them back
        // at its next write.
        engine->fireEditor (engine->onParamChanged, s, ids[k]);
    }
    engine->curveEditing.dirtyFlags[0] = 1;
    repaint();
}

void CV_MAIN_WINDOW::mouseDrag (const juce::MouseEvent& e)
{
    Curve* c = curve();
    if (c == nullptr)
        return;
    // Each drag step runs inside its own CurveEditStep.
    const CurveEditStep step (engine->curveEdits, c);
    // Loop marker drags take over only on curves 4 and 5, and they skip everything below.
    if ((dragStart || dragEnd || dragRange) && (engine->currentCurve == 4 || engine->currentCurve == 5))
    {
        dragLoopMarkers();
        return;
    }
    lastPointer = e.getEventRelativeTo (this).getPosition();
    auto& keys = engine->curveEditing.modifierKeys;
    keys.fineMove = e.mods.isCtrlDown() ? 1 : 0;
    keys.restrictAxis = e.mods.isShiftDown() ? 1 : 0;
    // Only left-button drags edit; the modifier flags above are updated first either way.
    if (! e.mods.isLeftButtonDown())
        return;
    const auto f = fractions (e);
    auto& sel = engine->curveEditing.selection;
    auto& ws = engine->curveEditing.workspace;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());

    // In draw mode the drag draws into the curve at the pointer, clamped to the view, with one
    // undo snapshot per stroke.
    if (engine->curvePage.drawMode)
    {
        // One undo step for the stroke, before its first change.
        if (! strokeSaved)
        {
            pushUndo ("cv draw");
            strokeSaved = true;
        }
        c->pickPoint (juce::jlimit (0.0f, 1.0f, f.x), juce::jlimit (0.0f, 1.0f, f.y), true);
        refreshSegmentBar();
        repaintLayers();
        return;
    }
    // Shift without a selection scrolls the parent editor's horizontal zoom by the pointer x
    // instead of editing.
    if (e.mods.isShiftDown() && ! sel.hasSelection)
    {
        if (engine->editorLink.editor != nullptr)
            if (auto* page = findParentComponentOfClass<CV_EDITOR>())
                page->zoomHorizontal.scrollByPixels (f.x, false, true, false);
        repaint();
        return;
    }
    // Without a selection rectangle, the drag moves the point picked at the press, passing pixel
    // coordinates; a press that picked nothing moves nothing.
    if (! sel.rectActive)
    {
        if (draggedPoint >= 0 && draggedPoint < n)
        {
            dragPointTo (draggedPoint, lastPointer.x, lastPointer.y, e.mods.isCtrlDown());
            status ("Setting point " + juce::String (draggedPoint));
        }
        return;
    }
    // Ctrl makes selection drags ten times finer.
    ws.fineFactor = e.mods.isCtrlDown() ? 0.1f : 1.0f;
    // Shift keeps a moved selection on the axis the pointer has mostly followed.
    auto& lock = engine->curveEditing.axisLock;
    // Without a tracker, the movement counts as horizontal.
    const bool alongX = tracker == nullptr || tracker->horizontal != 0;
    // With shift only one axis is allowed, x when the tracker reports horizontal movement and y
    // otherwise; without shift both axes are allowed.
    lock.allowX = (uint8_t) (! e.mods.isShiftDown() || alongX ? 1 : 0);
    lock.allowY = (uint8_t) (! e.mods.isShiftDown() || ! alongX ? 1 : 0);
    c->dragSelection (f.x, f.y);
    overlay.repaint();
    // Moving or scaling changes the curve, so the segment bar and the curve layer are refreshed;
    // otherwise only the overlay is repainted.
    if (sel.edgeDrag || sel.moveDrag)
    {
        refreshSegmentBar();
        curveLayer.repaint();
    }
}

// Moves one point to a pixel position. The position is clamped to the view and snapped when the
// grid snaps. The point is then moved and constrained, and only what changed is repainted.
void CV_MAIN_WINDOW::dragPointTo (int index, int pixelX, int pixelY, bool fine)
{
    Curve* c = curve();
    if (c == nullptr)
        return;
    // Pixels become fractions of the window, clamped to 0..1; a zero width or height counts as 1.
    float x = juce::jlimit (0.0f, 1.0f, (float) pixelX / (float) juce::jmax (1, width));
    float y = juce::jlimit (0.0f, 1.0f, (float) pixelY / (float) juce::jmax (1, height));
    if (engine->gridSettings.snap)
    {
        x = (float) c->snapX (x);
        y = (float) c->snapY (y);
    }
    auto& ws = engine->curveEditing.workspace;
    // An out-of-range index returns after the conversion but before anything changes.
    if (index < 0 || index >= std::min ((int) ws.pointCount, (int) ws.viewPoints.size()))
        return;
    ws.fineFactor = fine ? 0.1f : 1.0f;
    // The relative step a fine move takes: the pointer's last movement in editor fractions.
    auto& lock = engine->curveEditing.axisLock;
    // The fine delta is the tracker's last normalised movement, or 0 without a tracker.
    lock.fineDelta[0] = tracker != nullptr ? tracker->normalisedDx : 0.0;
    lock.fineDelta[1] = tracker != nullptr ? tracker->normalisedDy : 0.0;
    // The snapshot must come before movePoint, so that repaintDragStep can compare the old and new
    // tables.
    snapshotForRepaint();
    c->movePoint (index, x, y, true, true, fine);
    c->constrainPoint (index);
    // The workspace tables are refreshed before repaintDragStep reads them.
    c->refreshWorkspaceTables();
    // lastPoint keeps the moved index until mouseUp resets it.
    lastPoint = index;
    refreshSegmentBar();
    repaintDragStep();
}

void CV_MAIN_WINDOW::mouseUp (const juce::MouseEvent&)
{
    if (engine == nullptr)
        return;
    const CurveEditStep step (engine->curveEdits, curve(), true);
    // The per-gesture flags, the picked and dragged points, the modifier keys and the axis lock
    // are all reset, so the next press starts clean.
    dragStart = dragEnd = dragRange = false;
    leftPressed = false;
    engine->curveEditing.cursor.mouseHeld = 0;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    lastPoint = draggedPoint = -1;
    engine->curvePage.pickedPoint = engine->curvePage.draggedPoint = -1;
    engine->curveEditing.modifierKeys = {};
    engine->curveEditing.axisLock.allowX = engine->curveEditing.axisLock.allowY = 1;
    auto& sel = engine->curveEditing.selection;
    // After a selection gesture, the selected points are taken again from the rectangle; a move or
    // a scale also ends here.
    if (sel.rectActive && curve() != nullptr)
    {
        if (sel.hasSelection)
        {
            sel.edgeDrag = sel.moveDrag = 0;
            curve()->selectPointsInRect();
        }
        else
            curve()->selectPointsInRect();
    }
    refreshSegmentBar();
    repaintLayers();
}

void CV_MAIN_WINDOW::mouseDoubleClick (const juce::MouseEvent& e)
{
    Curve* c = curve();
    if (c == nullptr)
        return;
    // Delivered after the release: a change of its own, handed back when it is done.
    const CurveEdit edit (engine->curveEdits, c);
    lastPointer = e.getEventRelativeTo (this).getPosition();
    // The position is taken from the pixel pointer as window fractions, with zero sizes counting
    // as 1.
    const float x = (float) lastPointer.x / (float) juce::jmax (1, width), y = (float) lastPointer.y / (float) juce::jmax (1, height);
    // A refused insert keeps its snapshot and its text; the curve sends its own warning.
    pushUndo ("cv insert point");
    c->addPointAt (x, y);
    status (" Insert  point");
    // The insertion moves the points after it up by three: marks left where they were would
    // sit on other points than the ones selected, and the next delete or drag of the
    // selection would act on those. They are taken again from the selection's rectangle,
    // so they stay on the points they marked.
    if (engine->curveEditing.selection.hasSelection)
        c->selectPointsInRect();
    refreshSegmentBar();
    repaintLayers();
}

//==============================================================================
bool CV_MAIN_WINDOW::loopMarkersShown() const
{
    // Only curves 4 and 5 carry loop markers.
    if (engine == nullptr || (engine->currentCurve != 4 && engine->currentCurve != 5))
        return false;
    // The sound index is clamped before it indexes sounds.
    const int s = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    const int o = engine->currentCurve == 4 ? 0 : 1;
    // The loop window of a one-shot curve: oscillator "Bezier" (6) on its "A oneshot" or
    // "B oneshot" source, with its loop on.
    const auto& osc = engine->sounds[s].render.osc[o];
    return osc.kind == 6 && osc.waveform > 4 && engine->sounds[s].generators[o].samplerLoop.mode == 1;
}

void CV_MAIN_WINDOW::placeLoopBoxes()
{
    if (! loopMarkersShown())
        return;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    const auto& loop = engine->sounds[s].generators[engine->currentCurve == 4 ? 0 : 1].samplerLoop;
    const auto& v = engine->curveEditing.viewRange;
    const double span = v.xMax - v.xMin;
    // Loop positions are mapped through the view range to pixels and clamped to the window: with a
    // view of 0..0.5 on 400 px, a loopIn of 0.25 lands at 200; a zero span puts everything at 0.
    const auto toPixels = [&] (double x) { return span > 0.0 ? (int) (juce::jlimit (0.0, 1.0, (x - v.xMin) / span) * width) : 0; };
    const int start = toPixels (loop.loopIn), end = toPixels (loop.loopOut);
    // The L box is 20 px square at the left of the two positions, the R box ends at the end
    // position, and the bar between them is 20 px high and never of negative width.
    startBox = { std::min (start, end), 0, 20, 20 };
    endBox = { end - 20, 0, 20, 20 };
    rangeBar = { start, 0, std::max (end - start, 0), 20 };
}

void CV_MAIN_WINDOW::paintOverChildren (juce::Graphics& g)
{
    if (engine == nullptr)
        return;
    // Drawn after the children, so the loop window and the panning text lie over the overlay.
    paintSampleWindow (g);
    if (panning)
    {
        g.setColour (skin->palette.CVE.BASE.Panning_Info);
        g.setFont (juce::Font (skin->fontName, 20.0f, juce::Font::plain));
        // Centred at the top of the window's bounds within the page, its x and y included.
        g.drawText ("< panning >", getBounds(), juce::Justification::centredTop, true);
    }
}

// The sampler's loop over curves 4 and 5: the two markers with their "L" and "R" boxes
// and the bar between them, which the window's press arms for dragging.
void CV_MAIN_WINDOW::paintSampleWindow (juce::Graphics& g)
{
    if (! loopMarkersShown())
        return;
    placeLoopBoxes();
    // The oscillator's stroke colour in the curve's own hue: a faint band over the whole
    // height, its edges and handles stronger, the letters in the full colour.
    const auto stroke = skin->palette.PE.OSC.Stroke;
    const auto c = juce::Colour (engine->getCurveHue (engine->currentCurve), stroke.getSaturation(), stroke.getBrightness(),
                                 stroke.getFloatAlpha());
    // The band fills between the bar's edges at 5% of the colour's alpha, while the edges and
    // boxes take 50%.
    const int xs = rangeBar.getX(), xe = rangeBar.getRight();
    if (xe >= xs)
    {
        g.setColour (c.withMultipliedAlpha (0.05f));
        g.fillRect (xs, 0, xe - xs, height);
    }
    g.setColour (c.withMultipliedAlpha (0.5f));
    g.drawVerticalLine (xs, 0.0f, (float) height);
    g.drawVerticalLine (xe, 0.0f, (float) height);
    g.fillRect (startBox);
    g.fillRect (endBox);
    g.drawRect (rangeBar, 1);
    g.setColour (c);
    g.setFont (juce::Font (skin->fontName, 13.0f, juce::Font::bold));
    g.drawText ("L", startBox, juce::Justification::centred, false);
    g.drawText ("R", endBox, juce::Justification::centred, false);
}

//==============================================================================
// Partial repaints. A point drag changes the polyline between a few anchors and moves a few
// points; a hover moves only the overlay's marks. Everything under a repainted area is
// painted again, so the areas are kept to what changed.
namespace curvewindow
{
    // A rectangle of overlay pixels around relative points, mapped as the layers draw them.
    static juce::Rectangle<int> markBox (float x0, float y0, float x1, float y1, int width, int height, int margin)
    {
        // Both corners go through the transform the layers draw under, so the rectangle covers the
        // marks where they actually appear; the margin adds room for line widths and marker sizes.
        const auto t = layerTransform (width, height);
        auto a = juce::Point<float> (x0 * (float) width, y0 * (float) height).transformedBy (t);
        auto b = juce::Point<float> (x1 * (float) width, y1 * (float) height).transformedBy (t);
        return juce::Rectangle<float> (a, b).getSmallestIntegerContainer().expanded (margin);
    }

    // A pixel rectangle the overlay draws under the layers' transform, as it lands on screen.
    static juce::Rectangle<int> drawnBox (juce::Rectangle<int> r, int width, int height, int margin)
    {
        // The same as markBox, for rectangles the overlay lays out in pixels rather than
        // fractions.
        return r.toFloat().transformedBy (layerTransform (width, height)).getSmallestIntegerContainer().expanded (margin);
    }
}

// Collects the overlay areas a hover step can change and returns true. It returns false, meaning
// repaint everything, while a selection, draw mode, a shape drag, the scale handles or a segment
// bar press is active, because those paint marks this list does not track. Each rectangle here
// must cover what the matching paint routine draws.
bool CURVE_OVERLAY::marksArea (juce::RectangleList<int>& area) const
{
    area.clear();
    if (engine == nullptr || engine->currentCurvePtr == nullptr)
        return false;
    const auto& sel = engine->curveEditing.selection;
    const auto& page = engine->curvePage;
    const bool scaleShown = scaleHandles != nullptr && (scaleHandles->armed || scaleHandles->topHeld || scaleHandles->bottomHeld
                                                        || scaleHandles->middleHeld);
    if (sel.rectActive || sel.hasSelection || page.drawMode || page.shapeDrag.active || scaleShown
        || (segmentBar != nullptr && segmentBar->pressActive))
        return false;

    const Curve& c = *engine->currentCurvePtr;
    const auto& ws = engine->curveEditing.workspace;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    const float W = (float) width, H = (float) height;
    const float px = lastPointer.x / W, py = lastPointer.y / H;

    // Crosshair (where snapping puts it) and the pointer's read-outs.
    if (page.pointerInside)
    {
        float sx = px, sy = py;
        if (engine->gridSettings.snap)
        {
            sx = (float) c.snapX (px);
            sy = (float) c.snapY (py);
        }
        // The crosshair's two lines and the pointer spot, each with a 3 px margin.
        area.add (markBox (sx, 0.0f, sx, 1.0f, width, height, 3));
        area.add (markBox (0.0f, sy, 1.0f, sy, width, height, 3));
        area.add (markBox (px, py, px, py, width, height, 3));
    }
    // The same rectangles paintPointerReadouts draws its x and y read-outs in.
    area.add (drawnBox ({ (int) std::min (W * px, 0.95f * W), height - 20, 55, 20 }, width, height, 6));
    area.add (drawnBox ({ width - 55, (int) (H * py), 55, 20 }, width, height, 6));
    {
        const int by = (int) std::min (H - 80.0f, std::max (lastPointer.y - 80.0f, 20.0f));
        const int bx = (int) std::max (0.0f, std::min (lastPointer.x + 30.0f, W - 80.0f));
        // paintPointerReadouts' value box, widened to 102 x 82 to cover the 2 px shadow and the
        // 100 px text width.
        area.add (drawnBox ({ bx, by - 15, 102, 82 }, width, height, 8));
    }
    // The hovered point with the neighbours its handle links reach, the edited point.
    const auto around = [&] (int i, int reach, int margin)
    {
        // The bounding box of the points from i - reach to i + reach, limited to existing points;
        // a reach of 3 covers paintHoverMarks' links, which go up to three points away.
        if (i < 0 || i >= n)
            return;
        const int a = juce::jmax (0, i - reach), b = juce::jmin (n - 1, i + reach);
        float x0 = 2.0f, x1 = -2.0f, y0 = 2.0f, y1 = -2.0f;
        for (int k = a; k <= b; ++k)
        {
            const auto p = ws.viewPoints[(size_t) k];
            x0 = std::min (x0, p.x);
            x1 = std::max (x1, p.x);
            y0 = std::min (y0, p.y);
            y1 = std::max (y1, p.y);
        }
        area.add (markBox (x0, y0, x1, y1, width, height, margin));
    };
    around (ws.hoveredPoint, 3, 12);
    around (page.pickedPoint, 0, 16);
    // The insert preview's line and dot, with a margin grown by the dot size.
    if (ws.insertPreviewShown)
        area.add (markBox (ws.insertPreview[0], ws.insertPreview[1] - page.previewHalfLine, ws.insertPreview[0],
                           ws.insertPreview[1] + page.previewHalfLine, width, height, (int) page.previewDot + 4));
    // The sound displays change with the note and the curve: their bands are repainted whole
    // (drawn under the layers' transform like the rest).
    if (engine->displaySwitches[27])
    {
        // The waveform band is added only when the current sound has a render ring, and a loaded
        // reference file adds the whole overlay.
        if (engine->soundRenderRings[juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound)].get() != nullptr)
            area.add (markBox (0.0f, (float) waveformBand.getY() / H, 1.0f, (float) waveformBand.getBottom() / H, width, height, 3));
        if (engine->refFile.loaded.load())
            area.add (getLocalBounds());
    }
    // Curves 4 and 5 also get the strip from 14 to 29 px repainted.
    if (engine->currentCurve == 4 || engine->currentCurve == 5)
        area.add (markBox (0.0f, 14.0f / H, 1.0f, 29.0f / H, width, height, 3));
    area.clipTo (getLocalBounds());
    return true;
}

// Repaints the union of the previous and the current mark areas, so the marks of the last step are
// erased and the new ones drawn. When either call needed a whole repaint, the whole overlay is
// repainted. Returns what it repainted.
juce::RectangleList<int> CURVE_OVERLAY::repaintMarks()
{
    juce::RectangleList<int> now;
    const bool partial = marksArea (now);
    juce::RectangleList<int> repainted;
    if (! partial || lastMarksWhole)
        repainted.add (getLocalBounds());
    else
    {
        repainted = lastMarks;
        repainted.add (now);
    }
    for (const auto& r : repainted)
        repaint (r);
    // The current area becomes the one the next call erases.
    lastMarks = now;
    lastMarksWhole = ! partial;
    return repainted;
}

void CV_MAIN_WINDOW::snapshotForRepaint()
{
    const auto& ws = engine->curveEditing.workspace;
    // Copies the path table and the view points before a drag step changes them; repaintDragStep
    // compares against these copies.
    pathBefore.assign (std::begin (ws.pathTable), std::end (ws.pathTable));
    pointsBefore.assign (ws.viewPoints.begin(), ws.viewPoints.begin() + std::min ((int) ws.pointCount, (int) ws.viewPoints.size()));
}

// Repaints only the vertical band of the curve layer that the last drag step changed, plus the
// overlay's marks, and adds both areas, in window coordinates, to dirtyArea.
void CV_MAIN_WINDOW::repaintDragStep()
{
    const auto& ws = engine->curveEditing.workspace;
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    const int pairs = polylinePairs (n);
    const int W = curveLayer.getWidth(), H = curveLayer.getHeight();
    // A changed point count, or a snapshot shorter than the polyline, forces a whole repaint.
    bool whole = (int) pointsBefore.size() != n || (int) pathBefore.size() < 2 * pairs;
    float x0 = 2.0f, x1 = -2.0f;
    const auto take = [&] (float x) { x0 = std::min (x0, x); x1 = std::max (x1, x); };

    if (! whole)
    {
        // The polyline: every changed pair and the pairs beside it, before and after.
        int first = -1, last = -1;
        // Finds the first and the last polyline pairs that differ from the snapshot.
        for (int j = 0; j < pairs; ++j)
            if (pathBefore[(size_t) (2 * j)] != ws.pathTable[2 * j] || pathBefore[(size_t) (2 * j + 1)] != ws.pathTable[2 * j + 1])
            {
                if (first < 0)
                    first = j;
                last = j;
            }
        // The fill closes from the last pair to the first: moving either changes it all.
        if (first == 0 || last == pairs - 1)
            whole = true;
        else if (first > 0)
            for (int j = first - 1; j <= last + 1; ++j)
            {
                take (pathBefore[(size_t) (2 * j)]);
                take (ws.pathTable[2 * j]);
            }
        // The points, their tangent lines and marks: each changed point and its neighbours.
        for (int i = 0; i < n && ! whole; ++i)
            if (pointsBefore[(size_t) i].x != ws.viewPoints[(size_t) i].x || pointsBefore[(size_t) i].y != ws.viewPoints[(size_t) i].y)
                for (int k = juce::jmax (0, i - 1); k <= juce::jmin (n - 1, i + 1); ++k)
                {
                    take (pointsBefore[(size_t) k].x);
                    take (ws.viewPoints[(size_t) k].x);
                }
    }

    juce::Rectangle<int> band;
    // When nothing changed, x1 stays below x0, which gives an empty band and no curve repaint.
    if (whole || x1 < x0)
        band = whole ? curveLayer.getLocalBounds() : juce::Rectangle<int>();
    else
    {
        // Margin: the widest point mark (0.015 of the width) and a few pixels of line.
        const int margin = 8 + (int) (0.015f * (float) W);
        band = markBox (x0, 0.0f, x1, 1.0f, W, H, margin).withY (0).withHeight (H).getIntersection (curveLayer.getLocalBounds());
    }
    if (! band.isEmpty())
        curveLayer.repaint (band);
    // The overlay's marks are repainted with their own partial areas, and both areas go into
    // dirtyArea mapped into window coordinates.
    auto marks = overlay.repaintMarks();
    dirtyArea.add (getLocalArea (&curveLayer, band));
    for (const auto& r : marks)
        dirtyArea.add (getLocalArea (&overlay, r));
}
