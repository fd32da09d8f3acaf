/*
 * Two bars, one horizontal and one vertical, show and edit the curve editor's view range in
 * engine->curveEditing.viewRange. Each bar keeps pixel positions along its axis: two end handles d
 * long and a body between them. placeFromRange turns the stored range into those positions, and
 * applyHandles turns them back into a clamped range, stores it, refreshes the curve view and calls
 * onChanged. The vertical bar keeps its axis flipped (0 at the top). A press picks a handle or the
 * body, and the engine's shared DragTracker tells a drag along the axis (move or pan) from one
 * across it (zoom). resized must run first, because it sets d, h and track.
 */
#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "INTERFACE/ZoomBarSteps.h"
#include "ENGINE/DataManager.h"
#include "CURVES/Curve.h"

#include <cmath>

// This is a static, replaceable hook whose default moves the real mouse pointer; the bar uses it
// to put the pointer on a grabbed handle's centre.
std::function<void (juce::Point<int>)> ZoomBar::movePointer = [] (juce::Point<int> screen)
{
    juce::Desktop::setMousePosition (screen);
};

ZoomBar::ZoomBar (const juce::String& name, bool isVertical, double ratio)
    : FadingBar (name), vertical (isVertical), handleRatio (ratio)
{
}

//==============================================================================
void ZoomBar::axisRange (double& a0, double& a1) const
{
    // Without an engine, the axis reads as the full range 0..1.
    a0 = 0.0;
    a1 = 1.0;
    if (engine == nullptr)
        return;
    const auto& v = engine->curveEditing.viewRange;
    if (vertical)
    {
        // Flipped so that 0 is the top of the bar: yMin 0.2 and yMax 0.6 give a0 0.4 and a1 0.8.
        a0 = 1.0 - v.yMax;
        a1 = 1.0 - v.yMin;
    }
    else
    {
        a0 = v.xMin;
        a1 = v.xMax;
    }
}

void ZoomBar::storeAxisRange (double a0, double a1)
{
    if (engine == nullptr)
        return;
    auto& v = engine->curveEditing.viewRange;
    if (vertical)
    {
        // This inverts the flip made by axisRange; the start value is also written to its copy
        // field.
        v.yMin = v.yMinCopy = 1.0 - a1;
        v.yMax = 1.0 - a0;
        v.ySpan = v.yMax - v.yMin;
    }
    else
    {
        v.xMin = v.xMinCopy = a0;
        v.xMax = a1;
        v.xSpan = a1 - a0;
    }
}

void ZoomBar::placeFromRange()
{
    double a0, a1;
    axisRange (a0, a1);
    // Each handle is 2h (that is, d) long around its centre. The body runs between them and never
    // gets a negative length.
    const auto [c0, c1] = zoombar::handleCentres (a0, a1, h, track);
    firstLo = c0 - h;
    firstHi = c0 + h;
    secondLo = c1 - h;
    secondHi = c1 + h;
    bodyLo = firstHi;
    bodyHi = juce::jmax (bodyLo, secondLo);
    handleWidth = (float) (bodyHi - bodyLo);
}

void ZoomBar::resized()
{
    const double L = vertical ? getHeight() : getWidth();
    usableWidth = (float) L;
    // The handle length is a fixed share of the bar length, rounded up to even on the horizontal
    // bar so that h is a whole number of pixels. For example, L 600 and ratio 0.025 give d 15,
    // raised to 16, so h is 8 and track is 568.
    d = L * handleRatio;
    if (! vertical && ((int) d) % 2 == 1)
        d += 1.0;
    h = d * 0.5;
    // The range 0..1 maps onto body positions d..d+track, so the track is the length left after
    // both handles.
    track = L - 2.0 * d;
    // The range held is applied again at the new size (a body now at 8 pixels or less is
    // lengthened to 8 by the horizontal bar).
    if (engine == nullptr)
    {
        // With no engine there is no range to apply, so the default 0..1 is placed.
        placeFromRange();
        return;
    }
    double a0, a1;
    axisRange (a0, a1);
    if (vertical)
    {
        setVisibleRange (1.0 - a1, 1.0 - a0);
        // The vertical bar is set back to a quarter opacity on every resize.
        setAlpha (0.25f);
    }
    else
        setVisibleRange (a0, a1);
}

bool ZoomBar::atMinimumWidth() const
{
    return handleWidth <= (float) minimumHandleWidth;
}

void ZoomBar::refreshCurveView()
{
    if (engine != nullptr && engine->currentCurvePtr != nullptr)
        engine->currentCurvePtr->refreshView (! vertical, vertical);
}

void ZoomBar::placeHandles()
{
    const double L = usableWidth;
    // The handles are rebuilt around the body. When a handle would leave the bar, it is pinned at
    // the edge and the body end is pulled in to meet it.
    firstLo = bodyLo - d;
    firstHi = bodyLo;
    if (firstLo < 0.0)
    {
        firstLo = 0.0;
        firstHi = d;
        bodyLo = d;
    }
    secondLo = bodyHi;
    secondHi = bodyHi + d;
    if (secondHi > L)
    {
        secondHi = L;
        secondLo = L - d;
        bodyHi = L - d;
    }
    handleWidth = (float) (bodyHi - bodyLo);
}

void ZoomBar::applyHandles()
{
    // A bar of no track (not laid out yet, or on a page too small) would divide by zero and
    // store NaN as the view range: the range stays. A bar too short for its minimum body
    // keeps the range within 0..1.
    if (track <= 0.0)
        return;
    const double minBody = (double) minimumHandleWidth;
    if (bodyHi - bodyLo <= minBody)
    {
        // The body is lengthened to the minimum first, and placeHandles may then shift it back
        // inside the bar.
        bodyHi = bodyLo + minBody;
        placeHandles();
    }
    // For example, d 16, track 568, bodyLo 158 and bodyHi 300 give a0 0.25 and a1 0.5. a1 is never
    // below a0.
    const double a0 = juce::jlimit (0.0, 1.0, (bodyLo - d) / track);
    const double a1 = juce::jlimit (a0, 1.0, (bodyHi - d) / track);
    storeAxisRange (a0, a1);
    handleWidth = (float) (bodyHi - bodyLo);
    refreshCurveView();
    onChanged();
}

void ZoomBar::panStep (double& lo, double& hi, double span, double normalisedStep, bool invert, bool scaleBySpan, double f) const
{
    const auto* editor = engine->editorLink.editor;
    // Without an editor, the bar's own length stands in for the editor length. The bar length
    // passed on is at least 1.
    const double editorLength = editor != nullptr ? (double) (vertical ? editor->getHeight() : editor->getWidth()) : usableWidth;
    zoombar::panStep (lo, hi, span, editorLength, (double) juce::jmax (1.0f, usableWidth), normalisedStep, invert, scaleBySpan, f);
}

void ZoomBar::resetZoom()
{
    setVisibleRange (0.0, 1.0);
    // The vertical setVisibleRange only stores the range and places the handles, so the reset is
    // published here.
    if (vertical)
        applyHandles();
    repaint();
}

//==============================================================================
void CV_ZOOM_HORIZONTAL::setVisibleRange (double start, double end)
{
    // The horizontal bar limits the range to 0..1, snaps it to the edges, stores it and places the
    // handles. It then publishes the range, through applyHandles when the body has to be
    // lengthened.
    zoombar::limitToUnit (start, end);
    zoombar::snapToEdges (start, end);
    storeAxisRange (start, end);
    placeFromRange();
    // A body shorter than the minimum is lengthened; otherwise the range stays as given.
    showReadout = true;
    if (track > 0.0 && bodyHi - bodyLo <= (double) minimumHandleWidth)
        applyHandles();
    else
    {
        refreshCurveView();
        onChanged();
    }
    showReadout = false;
    repaint();
}

void CV_ZOOM_VERTICAL::setVisibleRange (double low, double high)
{
    zoombar::limitToUnit (low, high);
    // Nothing is refreshed or notified here; callers follow this with applyHandles.
    storeAxisRange (1.0 - high, 1.0 - low);
    placeFromRange();
    repaint();
}

void CV_ZOOM_HORIZONTAL::scrollByPixels (float zoomAnchor, bool invert, bool scaleBySpan, bool fine)
{
    if (engine == nullptr || engine->editorLink.dragTracker == nullptr)
        return;
    const auto& t = *engine->editorLink.dragTracker;
    const auto& v = engine->curveEditing.viewRange;
    // Fine control (ctrl) scales every step to a tenth.
    const double f = fine ? 0.1 : 1.0;
    double start = v.xMin, end = v.xMax;
    // Horizontal tracker movement pans. Vertical movement zooms about zoomAnchor, but a positive
    // normalisedDy is ignored while the body is at its minimum width.
    if (t.horizontal)
        panStep (start, end, v.xSpan, t.normalisedDx, invert, scaleBySpan, f);
    else
    {
        if (atMinimumWidth() && t.normalisedDy > 0.0)
            return;
        zoombar::zoomStep (start, end, v.xSpan, t.normalisedDy, zoomAnchor, f);
    }
    setVisibleRange (start, end);
}

void CV_ZOOM_VERTICAL::scrollByPixels (float zoomAnchor, bool invert, bool scaleBySpan, bool fine)
{
    if (engine == nullptr || engine->editorLink.dragTracker == nullptr)
        return;
    const auto& t = *engine->editorLink.dragTracker;
    const auto& v = engine->curveEditing.viewRange;
    const double f = fine ? 0.1 : 1.0;
    double low = v.yMin, high = v.yMax;
    if (t.vertical)
        panStep (low, high, v.ySpan, t.normalisedDy, invert, scaleBySpan, f);
    else
    {
        // Anchor fractions 0.1..0.9 of the bar map to 0..1 and split the zoom between the two
        // ends. For example, an anchor of 0.5, dx -0.01, span 0.5 and f 1 give z 0.005, which
        // takes 0.02 off high and adds 0.02 to low.
        const double a = juce::jlimit (0.0, 1.0, ((double) zoomAnchor - 0.1) / 0.8);
        const double z = -t.normalisedDx * v.ySpan * f;
        high -= z * a * 8.0;
        low += z * (1.0 - a) * 8.0;
    }
    setVisibleRange (low, high);
    // Needed because the vertical setVisibleRange neither refreshes the curve nor notifies.
    applyHandles();
}

//==============================================================================
juce::Rectangle<float> ZoomBar::along (double lo, double hi, float thickness) const
{
    // The rectangle is centred across the bar at the given thickness, and a reversed lo/hi pair
    // gives zero length.
    const float across = (float) (vertical ? getWidth() : getHeight());
    const float offset = (across - thickness) * 0.5f;
    if (vertical)
        return { offset, (float) lo, thickness, (float) juce::jmax (0.0, hi - lo) };
    return { (float) lo, offset, (float) juce::jmax (0.0, hi - lo), thickness };
}

bool ZoomBar::overBody (juce::Point<float> p) const
{
    // The body can be grabbed over 90% of the bar's thickness, the same as it is drawn.
    return along (bodyLo, bodyHi, 0.9f * (float) (vertical ? getWidth() : getHeight())).contains (p);
}

void ZoomBar::paint (juce::Graphics& g)
{
    const auto& z = skin->palette.ZOOM;
    const int W = getWidth(), H = getHeight();
    const float thickness = (float) (vertical ? W : H);
    const auto first = along (firstLo, firstHi, thickness), second = along (secondLo, secondHi, thickness);
    const auto body = along (bodyLo, bodyHi, 0.9f * thickness);
    int s = 0;
    if (vertical)
        g.fillAll (z.Container_Bg);
    else
        s = zoombar::paintContainer (g, *skin, W, H, ! (engine != nullptr && engine->pageShown[0] && engine->pageShown[1]));
    g.setColour (grabBody ? z.BTM_On : z.BTM_Off);
    g.fillRect (body);
    zoombar::paintHandle (g, *skin, first, grabStart);
    zoombar::paintHandle (g, *skin, second, grabEnd);
    const auto* tracker = engine != nullptr ? engine->editorLink.dragTracker : nullptr;
    if (! vertical)
    {
        zoombar::paintEndShadow (g, *skin, juce::Rectangle<int> ((int) (secondLo + d), s, (int) (0.003 * W), H - s));
        if (showReadout && engine != nullptr)
        {
            const auto& v = engine->curveEditing.viewRange;
            // The zoom is shown as 100/xSpan, so a span of 0.25 reads 400.
            const int zoom = v.xSpan > 0.0 ? juce::roundToInt (100.0 / v.xSpan) : 0;
            g.setColour (z.Text);
            g.drawText (zoombar::readoutText (zoom, v.xMin), getLocalBounds(), juce::Justification::centred, true);
        }
        // While the body is held in a zoom gesture, the line marks the zoom anchor.
        if (grabBody && tracker != nullptr && tracker->vertical)
            zoombar::paintAnchorLine (g, *skin, anchor, W, H);
    }
    else if (grabBody && tracker != nullptr && tracker->horizontal)
    {
        g.setColour (z.Slice);
        // The vertical bar marks its anchor as a one-pixel line at that fraction of its height.
        g.fillRect (0, (int) (H * anchor), W, 1);
    }
}

//==============================================================================
void ZoomBar::mouseDown (const juce::MouseEvent& event)
{
    pressed = true;
    // The press point is kept so that mouseDrag can compare travel along and across the bar since
    // the press.
    pressPoint = pointer = event.position;
    if (event.mods.isRightButtonDown())
    {
        resetZoom();
        return;
    }
    // The test order is first handle, then second handle, then body; a press on none of them only
    // repaints.
    const double a = alongAxis (event.position);
    const auto handleCentre = [this] (double lo, double hi)
    {
        const double c = (lo + hi) * 0.5, m = (vertical ? getWidth() : getHeight()) * 0.5;
        return localPointToGlobal (vertical ? juce::Point<int> ((int) m, (int) c) : juce::Point<int> ((int) c, (int) m));
    };
    if (a >= firstLo && a < firstHi)
    {
        grabStart = true;
        // Centring the pointer on the grabbed handle makes later drags start from its middle.
        movePointer (handleCentre (firstLo, firstHi));
        if (! vertical)
            setMouseCursor (juce::MouseCursor::LeftEdgeResizeCursor);
    }
    else if (a >= secondLo && a < secondHi)
    {
        grabEnd = true;
        movePointer (handleCentre (secondLo, secondHi));
        if (! vertical)
            setMouseCursor (juce::MouseCursor::RightEdgeResizeCursor);
    }
    else if (overBody (event.position))
    {
        // The anchor is the press position as a fraction of the bar and is used as the zoom
        // centre.
        anchor = a / juce::jmax (1.0f, usableWidth);
        pending = false;
        grabBody = true;
        // The vertical bar returns here without a repaint or a cursor change.
        if (vertical)
            return;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }
    repaint();
}

void ZoomBar::dragHandleAcross (double c)
{
    const double L = usableWidth;
    if (grabStart)
    {
        // The far end of the body moves; the start stays.
        bodyHi = juce::jmax (firstHi, bodyHi + c);
        if (bodyHi + d > L)
            bodyHi = L - d;
        secondLo = bodyHi;
        secondHi = bodyHi + d;
    }
    else if (grabEnd)
    {
        // A drag across the end handle moves the start the opposite way, kept between d and
        // secondLo.
        bodyLo = juce::jmin (secondLo, bodyLo - c);
        if (bodyLo - d < 0.0)
            bodyLo = d;
        firstHi = bodyLo;
        firstLo = bodyLo - d;
    }
}

void ZoomBar::dragHandleAlong (double position)
{
    const double L = usableWidth;
    if (grabStart)
    {
        // The helper places the dragged handle's centre no closer than the minimum body width to
        // the other handle.
        const double centre = zoombar::startHandleCentre (position, h, secondLo, (double) minimumHandleWidth);
        firstLo = centre - h;
        firstHi = centre + h;
        bodyLo = firstHi;
    }
    else if (grabEnd)
    {
        const double centre = zoombar::endHandleCentre (position, h, firstHi, (double) minimumHandleWidth, L);
        secondLo = centre - h;
        secondHi = centre + h;
        bodyHi = secondLo;
    }
}

void ZoomBar::mouseDrag (const juce::MouseEvent& event)
{
    if (engine == nullptr || engine->editorLink.dragTracker == nullptr || ! pressed)
        return;
    const auto& t = *engine->editorLink.dragTracker;
    pointer = event.position;
    const bool ctrl = event.mods.isCtrlDown();
    const double L = usableWidth;
    const double a = alongAxis (pointer);
    // A movement counts as a zoom when the tracker reports it across this bar's own axis.
    const bool zoomMove = vertical ? t.horizontal != 0 : t.vertical != 0;
    double v0, v1;
    axisRange (v0, v1);

    if (zoomMove)
    {
        zoomStarted = true;
        if (grabBody)
        {
            const double body = bodyHi - bodyLo;
            // Zooming on the horizontal bar is allowed only when narrowing a body above the
            // minimum width or widening one below the track length.
            const double c = -2.0 * t.dy * (ctrl ? 0.1 : 1.0);
            if (! vertical && ! ((c < 0.0 && body > (double) minimumHandleWidth) || (c > 0.0 && body < track)))
                return;
            const double travelAlong = std::abs (std::round (alongAxis (pointer) - alongAxis (pressPoint)));
            const double travelAcross = std::abs (std::round (acrossAxis (pointer) - acrossAxis (pressPoint)));
            // After a pan, the first zoom step that travelled further along the bar than across it
            // only takes a new anchor at the pointer and moves nothing.
            if (pending && travelAlong > travelAcross)
            {
                pending = false;
                anchor = a / juce::jmax (1.0, L);
                return;
            }
            scrollByPixels ((float) anchor, true, true, ctrl);
            showReadout = true;
            repaint();
            return;
        }
        if (! grabStart && ! grabEnd)
            return;
        double c;
        if (vertical)
            c = t.dx;
        else
        {
            c = -2.0 * t.dy * (ctrl ? 0.1 : 1.0);
            const double body = bodyHi - bodyLo;
            const bool allowed = (c < 0.0 && body > (double) minimumHandleWidth) || (c > 0.0 && body < track);
            // The step is clamped so the body cannot shrink below the minimum. For example, body
            // 40, minimum 8 and c -40 give c -32.
            if (2.0 * c + body <= (double) minimumHandleWidth)
                c = juce::jmax (c, -(body - (double) minimumHandleWidth));
            if (! allowed)
                return;
        }
        dragHandleAcross (c);
    }
    else
    {
        if (grabBody)
        {
            pending = true;
            const bool atLowEnd = a < d, atHighEnd = a > L - d;
            // A pan that pushes against an end of the bar while the range already sits at that
            // limit is ignored.
            if ((atLowEnd && v0 <= 0.0) || (atHighEnd && v1 >= 1.0))
                return;
            // The pointer's fraction along the bar becomes the anchor passed to scrollByPixels.
            const float at = vertical ? (float) (pointer.y / juce::jmax (1, getHeight())) : (float) (pointer.x / juce::jmax (1, getWidth()));
            scrollByPixels (at, ! vertical, false, ctrl);
            showReadout = true;
            repaint();
            return;
        }
        if (! grabStart && ! grabEnd)
            return;
        // After a zoom across the bar, the first step along it puts the pointer back on the
        // held handle's centre (either handle) and moves nothing.
        if (! vertical && zoomStarted)
        {
            const double c = grabStart ? (firstLo + firstHi) * 0.5 : (secondLo + secondHi) * 0.5;
            movePointer (localPointToGlobal (juce::Point<int> ((int) c, getHeight() / 2)));
            zoomStarted = false;
            return;
        }
        dragHandleAlong (a);
    }
    showReadout = true;
    // The moved handles are turned back into a stored range, then the curve view is refreshed and
    // listeners notified.
    applyHandles();
    repaint();
}

void ZoomBar::mouseUp (const juce::MouseEvent&)
{
    // A release ends every gesture, so the next drag needs a new press.
    pressed = grabStart = grabEnd = grabBody = showReadout = false;
    if (! vertical)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void ZoomBar::mouseDoubleClick (const juce::MouseEvent&)
{
    resetZoom();
}

void ZoomBar::applyWheel (double s, juce::Point<float> p)
{
    double a0, a1;
    axisRange (a0, a1);
    // Along the axis: a0 is the start (or the high end), a1 the end (or the low end). A
    // step over a handle moves the other end, so the held end stays; beside the body and the
    // handles the range is applied as it stands.
    const double position = alongAxis (p);
    // For example, a wheel deltaY of 0.5 gives s -0.05. Over the body, that brings each end 0.05
    // inward.
    if (position >= firstLo && position < firstHi)
        a1 += s;
    else if (position >= secondLo && position < secondHi)
        a0 -= s;
    else if (overBody (p))
    {
        a0 -= s;
        a1 += s;
    }
    if (vertical)
    {
        setVisibleRange (1.0 - a1, 1.0 - a0);
        applyHandles();
    }
    else
    {
        setVisibleRange (a0, a1);
        showReadout = true;
        repaint();
    }
}

void ZoomBar::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr)
        return;
    applyWheel (-wheel.deltaY * 0.1, event.position);
}
