/*
 * Drives a vertical range control beside the curve editor. It has a top handle, a bottom handle
 * and a middle bar, all kept as fractions of the component's size, and dragging them stretches or
 * moves the current curve's points. A press records the range and the workspace points as they
 * were at the press. Each drag step changes the range through dragRange and, once a left-half
 * press has set scale or shift mode, applyToCurve lays the points out again from that record.
 * Presses in the right half only move the range and report it through onChanged. Release ends the
 * engine's curve edit and clears the gesture flags, and CURVE_OVERLAY::paintRangeGuides reads the
 * same fields to draw guides over the curve.
 */
#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "CURVES/Curve.h"
#include "INTERFACE/SKIN/DrawingHelpers.h"

#include <cmath>

BIRF::BIRF() : FadingBar ("BIRF")
{
    setComponentID ("ScaleHandles.cpp");
    // Opaque and painted unclipped: everything it draws lies inside its own area.
    setOpaque (true);
    setPaintingIsUnclipped (true);
}

void BIRF::resized()
{
    width = getWidth();
    height = getHeight();
    // Every resize resets the range to the full height and clears any widening. The boxes are
    // fractions of the width and height, turned into pixels only in paint.
    valueScale = 1.0f;
    wholeBox = { 0, 0, 1, 1 };
    leftBox = { 0, 0, 0.5f, 1 };
    rightBox = { 0.5f, 0, 1, 1 };
    // Each handle is 4 % of the height; drags never make the range narrower than two of them.
    handleHeight = 0.04f;
    rangeTop = topAtPress = 1.0f;
    rangeBottom = bottomAtPress = 0.0f;
    widenStep = 0.0f;
    updateGeometry();
    setAlpha (0.25f);
}

void BIRF::updateGeometry()
{
    // Range values count upward from the bottom while boxes count downward from the top, hence 1 -
    // value. Example: rangeTop 0.8 puts the top handle at 0.2..0.24.
    const float t = 1.0f - valueScale * rangeTop;
    const float b = 1.0f - valueScale * rangeBottom;
    topHandle = { 0, t, 1, t + handleHeight };
    bottomHandle = { 0, b - handleHeight, 1, b };
    // The middle bar fills the space between the handles with small insets. With the range at its
    // minimum of two handle heights its height is negative, and paint skips it.
    middleBar = { wholeBox.x0 + 0.003f, t + handleHeight + 0.005f, wholeBox.x1 - 0.003f, b - handleHeight - 0.005f };
    topShift = rangeTop - topAtPress;
    middleY = (middleBar.y0 + middleBar.y1) * 0.5f;
    // No width at the press (only before the first layout): 100 %, not a division by zero.
    const float pressWidth = topAtPress - bottomAtPress;
    // Example: a press range of 0..1 dragged to 0.25..0.75 reads 50 %.
    rangePercent = pressWidth > 0.0f ? (rangeTop - rangeBottom) / pressWidth * 100.0f : 100.0f;

    const auto& p = skin->palette.CVE.BIRF;
    leftColour = leftPress ? p.Container_L_On : p.Container_LR_Off;
    rightColour = rightPress ? p.Container_R_On : p.Container_LR_Off;
    // Holding the middle bar lights both handles, since dragging it moves both ends.
    topColour = topHeld || middleHeld ? p.Bt_On : p.Bt_Off;
    bottomColour = bottomHeld || middleHeld ? p.Bt_On : p.Bt_Off;
    middleColour = middleHeld ? p.BtM_On : p.BtM_Off;
}

void BIRF::paint (juce::Graphics& g)
{
    const auto& p = skin->palette.CVE.BIRF;
    const float W = (float) width, H = (float) height;
    // Converts a fractional box to pixels of the last laid-out size.
    const auto rect = [W, H] (const Box& b) { return juce::Rectangle<float> (b.x0 * W, b.y0 * H, (b.x1 - b.x0) * W, (b.y1 - b.y0) * H); };
    const auto box = [&] (const Box& b, juce::Colour fill, juce::Colour outline)
    {
        const auto r = rect (b);
        // Empty or inverted boxes are not drawn.
        if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
            return;
        g.setColour (fill);
        g.fillRect (r);
        g.setColour (outline);
        g.drawRect (r, 2.0f);
    };
    g.setColour (p.Container_Bg);
    g.fillRect (getLocalBounds());
    box (wholeBox, p.Container, p.Container_Border);
    box (leftBox, leftColour, p.Container_LR_Border);
    box (rightBox, rightColour, p.Container_LR_Border);
    box (middleBar, middleColour, p.BtM_Border);
    box (topHandle, topColour, p.Bt_Border);
    box (bottomHandle, bottomColour, p.Bt_Border);
    g.setColour (p.Line_Separation);
    const float x = W * separatorX;
    // A one-pixel separation line crosses each handle at separatorX; a handle with no height gets
    // none.
    for (const auto* h : { &topHandle, &bottomHandle })
        if (h->y1 > h->y0)
            g.fillRect (juce::Rectangle<float> (x, h->y0 * H, 1.0f, (h->y1 - h->y0) * H));
}

void BIRF::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    // From the press to the release the engine plays whole published copies of the curve.
    const CurveEditStep step (engine->curveEdits, engine->currentCurvePtr);
    // The undo snapshot is taken before pressAt can change any point.
    soundops::pushUndo (*engine, UndoSnapshot::curveKind, "cv scale");
    leftButtonDown = event.mods.isLeftButtonDown();
    rightButtonDown = event.mods.isRightButtonDown();
    // Positions become fractions of the size; jmax keeps a zero size from dividing by zero.
    pressAt (event.position.x / (float) juce::jmax (1, width), event.position.y / (float) juce::jmax (1, height), false);
    repaint();
}

void BIRF::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    // Delivered after the release: a change of its own, handed back when it is done.
    const CurveEdit edit (engine->curveEdits, engine->currentCurvePtr);
    pressAt (event.position.x / (float) juce::jmax (1, width), event.position.y / (float) juce::jmax (1, height), true);
    repaint();
}

bool BIRF::pressAt (float x, float y, bool doubleClick)
{
    // A press outside the box arms nothing, so the following drag steps leave both the range and
    // the curve alone.
    if (! wholeBox.contains (x, y))
    {
        pressInside = false;
        updateGeometry();
        return false;
    }
    pressInside = true;
    middleHeld = middleBar.contains (x, y);
    // Right button: the range and the press record go back to the full height, as after a fresh
    // layout; the curve is not touched.
    if (rightButtonDown)
    {
        handleHeight = 0.04f;
        rangeTop = topAtPress = 1.0f;
        rangeBottom = bottomAtPress = 0.0f;
        widenStep = 0.0f;
        updateGeometry();
        return pressInside;
    }
    Curve* c = engine != nullptr ? engine->currentCurvePtr : nullptr;
    // Double-clicking the middle bar selects the points between the top of the top handle and the
    // bottom of the bottom handle, and ends the gesture at once.
    if (middleHeld && doubleClick)
    {
        if (c != nullptr)
        {
            const float rect[4] { 0.0f, topHandle.y0, 1.0f, bottomHandle.y1 };
            c->setSelectionRect (rect);
        }
        endGesture();
        onChanged();
        return false;
    }
    if (engine != nullptr)
    {
        auto& ws = engine->curveEditing.workspace;
        const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
        // This is the press record of the points. Scaling is always computed from it, so repeated
        // drag steps do not compound. Only as many points as both the count and the view array
        // hold are copied.
        ws.dragStartPoints.assign (ws.viewPoints.begin(), ws.viewPoints.begin() + juce::jmax (0, n));
    }
    armed = true;
    widenStep = 0.0f;
    leftPress = leftBox.contains (x, y);
    rightPress = ! leftPress;
    // Where the handles overlap, the top one wins; these flags are cleared only by endGesture.
    if (topHandle.contains (x, y))
        topHeld = true;
    else if (bottomHandle.contains (x, y))
        bottomHeld = true;
    topAtPress = rangeTop;
    bottomAtPress = rangeBottom;
    // Width at the press, which a vertical middle drag keeps when it meets an edge.
    rangeWidth = rangeTop - rangeBottom;
    updateGeometry();
    return pressInside;
}

void BIRF::mouseDrag (const juce::MouseEvent&)
{
    if (tracker == nullptr || engine == nullptr)
        return;
    const CurveEditStep step (engine->curveEdits, engine->currentCurvePtr);
    dragRange ((float) tracker->normalisedDx, (float) tracker->normalisedDy, tracker->horizontal != 0, tracker->vertical != 0);
    repaint();
}

void BIRF::dragRange (float dx, float dy, bool horizontal, bool vertical)
{
    if (! armed)
        return;
    const float h = handleHeight;
    // The top moves by -dy, clamped between two handle heights above the bottom and 1, and the
    // bottom mirrors it between 0 and two handle heights under the top. Example: top 0.9, bottom
    // 0.2 and dy -0.2 give a top of 1.
    if (topHeld || (middleHeld && vertical))
        rangeTop = juce::jmin (1.0f, juce::jmax (rangeBottom + 2.0f * h, rangeTop - dy));
    if (bottomHeld || (middleHeld && vertical))
        rangeBottom = juce::jmax (0.0f, juce::jmin (rangeTop - 2.0f * h, rangeBottom - dy));
    // Only a left-half press switches on scale mode; a right-half press on a handle only reports
    // the new range.
    if (topHeld || bottomHeld || (middleHeld && horizontal))
    {
        if (leftPress)
        {
            scaleMode = true;
            shiftMode = false;
        }
        if ((topHeld || bottomHeld) && rightPress)
            onChanged();
    }
    if (middleHeld)
    {
        // Horizontal middle drags widen or narrow the range by dx at each end. Once either end is
        // at its limit, only narrowing (negative dx) is accepted.
        if (horizontal && (rangeTop < 1.0f || dx < 0.0f) && (rangeBottom > 0.0f || dx < 0.0f))
        {
            widenStep = dx;
            rangeTop = juce::jmin (1.0f, juce::jmax (rangeBottom + 2.0f * h, rangeTop + dx));
            rangeBottom = juce::jmax (0.0f, juce::jmin (rangeTop - 2.0f * h, rangeBottom - dx));
            rangeWidth = rangeTop - rangeBottom;
            onChanged();
        }
        else if (vertical)
        {
            // When a vertical move has pushed one end against 0 or 1, the other end is set back so
            // the recorded width is kept. Example: with width 0.4 and the bottom stopped at 0, the
            // top becomes at least 0.4.
            rangeTop = juce::jmax (rangeTop, rangeWidth);
            rangeBottom = juce::jmin (rangeBottom, 1.0f - rangeWidth);
            // Shifting needs a left-half press and an end that can still move in the drag
            // direction; against an edge the mode is dropped and only the range is reported.
            if (leftPress && (rangeTop < 1.0f || dy > 0.0f) && (rangeBottom > 0.0f || dy < 0.0f))
            {
                shiftMode = true;
                scaleMode = false;
            }
            else
            {
                shiftMode = false;
                onChanged();
            }
        }
    }
    updateGeometry();
    // While a mode is on, each step lays the curve out again; the mode stays on until endGesture.
    if (scaleMode)
        applyToCurve (true, dy);
    else if (shiftMode)
        applyToCurve (false, dy);
}

void BIRF::applyToCurve (bool scale, float dy)
{
    if (engine == nullptr || engine->currentCurvePtr == nullptr)
        return;
    Curve& c = *engine->currentCurvePtr;
    auto& ws = engine->curveEditing.workspace;
    auto& sel = engine->curveEditing.selection;
    const auto& view = engine->curveEditing.viewRange;
    // Works over the points that all three arrays hold, so a shorter press record limits the
    // count.
    const int n = std::min ({ (int) ws.pointCount, (int) ws.viewPoints.size(), (int) ws.dragStartPoints.size() });
    const bool onlySelected = sel.hasSelection && sel.pointCount > 0;
    // With a selection only flagged points move; without one, all of them do.
    const auto chosen = [&] (int i) { return ! onlySelected || sel.pointFlags[i] != 0; };
    // The values are rescaled and moved without clamping: a range placed inside 0..1 keeps
    // every point's height in proportion, and one gesture can take values out and back.
    const double pressWidth = (double) topAtPress - (double) bottomAtPress;

    if (scale)
    {
        if (pressWidth <= 0.0)
            return;
        for (int i = 0; i < n; ++i)
            if (chosen (i))
            {
                const double v = 1.0 - (double) ws.dragStartPoints[(size_t) i].y;
                // A linear map of each point's press value from the press range to the current
                // one. Example: a press range of 0..1 scaled to 0.25..0.75 takes a value of 1 to
                // 0.75, while 0.5 stays 0.5.
                const double scaled = (v - bottomAtPress) * ((double) rangeTop - (double) rangeBottom) / pressWidth + rangeBottom;
                ws.viewPoints[(size_t) i].y = (float) (1.0 - scaled);
            }
        // A "Sin" segment's second handle keeps its offset from the following anchor.
        for (int i = 2; i + 1 < n; i += 3)
            if (c.segmentTypeOfPoint (i) == segSin)
                ws.viewPoints[(size_t) i].y = ws.viewPoints[(size_t) i + 1].y
                                              - (ws.dragStartPoints[(size_t) i + 1].y - ws.dragStartPoints[(size_t) i].y);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            if (chosen (i))
                ws.viewPoints[(size_t) i].y += dy;
        if (onlySelected)
        {
            // The selection rectangle moves with the points, and its curve-space rectangle and
            // corner tab are recomputed from the view.
            sel.viewRect[1] += dy;
            sel.viewRect[3] += dy;
            sel.curveRectFromView (view);
            sel.placeCornerTab();
        }
    }
    // The scaled or shifted view points are committed to the curve, the engine is told which curve
    // changed, and the tables are rebuilt.
    c.commitWorkspaceInView (n);
    engine->onCurveChanged (engine->currentCurve);
    c.refreshWorkspaceTables();
    onChanged();
}

void BIRF::endGesture()
{
    // Clears every gesture flag but keeps the range, so the handles stay where the drag left them.
    pressInside = scaleMode = shiftMode = false;
    topHeld = bottomHeld = middleHeld = armed = false;
    leftPress = rightPress = false;
    widenStep = 0.0f;
    leftButtonDown = rightButtonDown = false;
    updateGeometry();
}

void BIRF::mouseUp (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->curveEdits.end();
    endGesture();
    repaint();
    onChanged();
}

//==============================================================================
// Over the curve while the scale handles are used: guide lines at the handles, the parts
// outside the range shaded, the range tinted and, for the left half, the read-out.
void CURVE_OVERLAY::paintRangeGuides (juce::Graphics& g)
{
    if (scaleHandles == nullptr)
        return;
    const auto& b = *scaleHandles;
    const auto& p = skin->palette;
    const uint32_t lines = p.CVE.RVF.Lines.getARGB();
    // Guide lines follow the top edge of each held handle, shifted by guideOffset; a middle drag
    // draws both, plus a thicker line through the bar's centre.
    if (b.topHeld || b.middleHeld)
        drawRelativeLine (g, 1.0f, b.topHandle.y0 + b.guideOffset, 0.0f, b.topHandle.y0 + b.guideOffset, lines, 1, true, localBounds);
    if (b.bottomHeld || b.middleHeld)
        drawRelativeLine (g, 1.0f, b.bottomHandle.y0 + b.guideOffset, 0.0f, b.bottomHandle.y0 + b.guideOffset, lines, 1, true, localBounds);
    if (b.middleHeld)
        drawRelativeLine (g, 1.0f, b.middleY, 0.0f, b.middleY, lines, 2, true, localBounds);
    // The shading and the tint appear only while a press inside the box is armed.
    if (! b.armed)
        return;
    const uint32_t darkFill = p.CVE.RVF.Darken_Fill.getARGB(), darkBorder = p.CVE.RVF.Darken_Border.getARGB();
    fillRelativeRoundedBox (g, { 0.0f, 0.0f, 1.0f, 1.0f - b.rangeTop }, darkFill, 2.0f, darkBorder, 2.0f, true, localBounds);
    fillRelativeRoundedBox (g, { 0.0f, 1.0f - b.rangeBottom, 1.0f, 1.0f }, darkFill, 2.0f, darkBorder, 2.0f, true, localBounds);
    // The range tint gets a saturation of 0.3 for a left-half press and none for a right-half one.
    const float saturation = b.leftPress ? 0.3f : 0.0f;
    fillRelativeBox (g, { 0.0f, 1.0f - b.rangeTop, 1.0f, 1.0f - b.rangeBottom }, hslToArgb ({ 0.15f, 200.0f, saturation, 0.3f }),
                     hslToArgb ({ 0.3f, 200.0f, saturation, 0.5f }), 2.0f, true, localBounds);
    if (! b.leftPress)
        return;
    const uint32_t grey = p.BASE_PALETTE.Grey4.getARGB();
    // The read-out shows the percentage while scaling and the top's offset from the press while
    // shifting.
    if (b.scaleMode)
        drawRelativeText (g, { 0.0f, 0.05f, 1.0f, 1.0f }, juce::String::formatted ("Scale: %.1f%%", (double) b.rangePercent), grey, 0.02f,
                          false, false, 0, 1, localBounds);
    else if (b.shiftMode)
        drawRelativeText (g, { 0.0f, 0.05f, 1.0f, 1.0f }, juce::String::formatted ("Offset: %.3f", (double) b.topShift), grey, 0.02f,
                          false, true, 0, 1, localBounds);
    const float s = b.rangeTop - b.rangeBottom - b.handleHeight;
    // For a left-half press, lines fill the range, their count growing with the span and the
    // component height: height 400 and span 0.5 give 100 * 0.5 = 50 lines, spread evenly.
    const float n = (float) (int) (0.25f * (float) height) * s;
    for (int i = 0; (float) i < n; ++i)
    {
        const float e = (float) i / n;
        const float y = 1.0f - (b.rangeBottom + b.guideOffset + e * s);
        // Each line's colour varies with its distance from the middle of the span.
        drawRelativeLine (g, 0.0f, y, 1.0f, y, hslToArgb ({ std::abs ((e - 0.5f) * 2.0f) * 0.25f + 0.01f, 200.0f, 0.2f, 0.4f }), 1, true,
                          localBounds);
    }
}
