/*
 * Scroll-and-zoom bars that keep a body rectangle between two handles of length d and map it to
 * and from a 0..1 range, where track (the width minus both handles) stands for the whole range.
 * placeFromRange turns a range into pixels and rangeFromBody turns pixels back into start, end and
 * span, so layoutGeometry must run first to set d, h and track. ZOOM_H takes its range from the
 * engine's curve view when it is laid out. SCOPE_ZOOM_HORIZONTAL sends every range through
 * applyHandles, which can pass it on over onLinkedRange unless `following` is set. Dragging along
 * the bar moves a handle or the body; dragging across it (the tracker's vertical flag) zooms.
 */
#include "INTERFACE/SAMPLE/SampleZoomBars.h"

#include "ENGINE/DataManager.h"
#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "INTERFACE/ZoomBarSteps.h"

SampleZoomBar::SampleZoomBar (const juce::String& name) : juce::Component (name) {}

// Ctrl selects fine steps, which the drag code uses as a tenth of the normal step.
bool SampleZoomBar::fine (const juce::MouseEvent& e) const
{
    return e.mods.isCtrlDown();
}

// A negative length becomes 0. With whole pixels h is the integer half, so d = 9 gives h = 4. The
// body takes 90% of the bar's height.
void SampleZoomBar::layoutGeometry (float handleLen, bool wholePixels)
{
    whole = wholePixels;
    d = juce::jmax (0.0f, handleLen);
    h = whole ? (float) ((int) d / 2) : d * 0.5f;
    track = (float) getWidth() - 2.0f * d;
    bodyThickness = whole ? (float) (int) (0.9f * (float) getHeight()) : 0.9f * (float) getHeight();
}

// The handles are full height. The body fills the gap from the start handle's right edge to the
// end handle's left edge, is never negative in width, and sits centred in height.
void SampleZoomBar::placeFromRange (double s, double e)
{
    const float height = (float) getHeight();
    auto [sc, ec] = zoombar::handleCentres ((float) s, (float) e, h, track);
    if (whole)
    {
        sc = std::round (sc);
        ec = std::round (ec);
    }
    startHandle = { sc - h, 0.0f, d, height };
    endHandle = { ec - h, 0.0f, d, height };
    const float left = startHandle.getRight();
    const float top = whole ? (float) ((getHeight() - (int) bodyThickness) / 2) : (height - bodyThickness) * 0.5f;
    body = { left, top, juce::jmax (0.0f, endHandle.getX() - left), bodyThickness };
}

// The handles are set against the body's edges. A handle pushed past the bar's edge is pulled back
// inside, and the body's edge moves with it, though never past the body's other edge.
void SampleZoomBar::placeHandles()
{
    const float width = (float) getWidth();
    startHandle.setX (body.getX() - d);
    if (startHandle.getX() < 0.0f)
    {
        startHandle.setX (0.0f);
        body.setLeft (juce::jmin (d, body.getRight()));
    }
    endHandle.setX (body.getRight());
    if (endHandle.getRight() > width)
    {
        endHandle.setX (width - d);
        body.setRight (juce::jmax (body.getX(), width - d));
    }
}

// Inverse of placeFromRange. For example, width 216 and d 8 give track 200; a body at x 58 and
// width 50 gives start 0.25, end 0.5 and span 0.25. With no positive track (before layout, or a
// bar narrower than two handles) the range is left as it is, so nothing divides by zero.
void SampleZoomBar::rangeFromBody()
{
    if (track <= 0.0f)
        return;
    span = juce::jlimit (0.0, 1.0, (double) (body.getWidth() / track));
    start = startCopy = juce::jlimit (0.0, 1.0, (double) ((body.getX() - d) / track));
    end = juce::jlimit (0.0, 1.0, (double) ((body.getRight() - d) / track));
}

void SampleZoomBar::movePointerTo (float x)
{
    ZoomBar::movePointer (localPointToGlobal (juce::Point<int> ((int) x, getHeight() / 2)));
}

// Only one grab flag is set, and handles are tested before the body.
void SampleZoomBar::grabAt (juce::Point<float> p, bool bodyToo)
{
    if (startHandle.contains (p))
    {
        grabStart = true;
        movePointerTo (startHandle.getCentreX());
        setMouseCursor (juce::MouseCursor::LeftEdgeResizeCursor);
    }
    else if (endHandle.contains (p))
    {
        grabEnd = true;
        movePointerTo (endHandle.getCentreX());
        setMouseCursor (juce::MouseCursor::RightEdgeResizeCursor);
    }
    else if (body.contains (p))
    {
        grabBody = true;
        if (bodyToo)
            movePointerTo (body.getCentreX());
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }
}

// The helper places the centre using the end handle's x and minBody. The body's left edge follows
// the handle's right edge but never passes the body's right edge.
void SampleZoomBar::moveStartHandleTo (float x)
{
    const float centre = zoombar::startHandleCentre (x, h, endHandle.getX(), minBody);
    startHandle.setX (centre - h);
    body.setLeft (juce::jmin (centre + h, body.getRight()));
}

void SampleZoomBar::moveEndHandleTo (float x)
{
    const float width = (float) getWidth();
    const float centre = zoombar::endHandleCentre (x, h, startHandle.getRight(), minBody, width);
    endHandle.setX (centre - h);
    body.setRight (juce::jmax (centre - h, body.getX()));
}

// For example, c = -4 pulls the right edge 4 pixels in. It stays between the start handle's right
// edge and width - d, and the end handle follows it.
void SampleZoomBar::stretchFromStartHandle (float c)
{
    body.setRight (juce::jlimit (startHandle.getRight(), (float) getWidth() - d, body.getRight() + c));
    endHandle.setX (body.getRight());
}

void SampleZoomBar::stretchFromEndHandle (float c)
{
    body.setLeft (juce::jlimit (d, body.getRight(), body.getX() - c));
    startHandle.setX (body.getX() - d);
}

void SampleZoomBar::paintBar (juce::Graphics& g, bool outline, juce::Colour bodyBorder, bool anchorLine)
{
    const auto& z = skin->palette.ZOOM;
    const int width = getWidth(), height = getHeight();
    const int s = zoombar::paintContainer (g, *skin, width, height, outline);
    g.setColour (grabBody ? z.BTM_On : z.BTM_Off);
    g.fillRect (body);
    g.setColour (bodyBorder);
    g.drawRect (body, 1.0f);
    zoombar::paintHandle (g, *skin, startHandle, grabStart);
    zoombar::paintHandle (g, *skin, endHandle, grabEnd);
    zoombar::paintEndShadow (g, *skin, juce::Rectangle<float> ((float) (int) (endHandle.getX() + d), (float) s,
                                                               (float) (int) (0.003 * width), (float) (height - s)));
    if (showReadout)
    {
        g.setColour (z.Text);
        g.setFont (juce::Font ((float) juce::jlimit (9, 13, height - 4)));
        // The zoom figure is 100 / span, so span 0.25 shows 400. The 1e-6 floor keeps an empty
        // span from dividing by zero.
        const auto text = zoombar::readoutText (juce::roundToInt (100.0 / juce::jmax (span, 1.0e-6)), start);
        g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1, 1.0f);
    }
    if (anchorLine && grabBody && tracker != nullptr && tracker->vertical)
        zoombar::paintAnchorLine (g, *skin, anchor, width, height);
}

//==============================================================================
void ZOOM_H::setVisibleRange (double s, double e)
{
    // A range narrower than 0.001 is widened about its middle, so s = e = 0.5 becomes
    // 0.4995..0.5005 before it is limited to 0..1.
    if (e - s < 0.001)
    {
        const double m = (s + e) * 0.5;
        s = m - 0.0005;
        e = m + 0.0005;
    }
    zoombar::limitToUnit (s, e);
    span = e - s;
    start = startCopy = s;
    end = e;
    placeFromRange (s, e);
    showReadout = false;
}

void ZOOM_H::resized()
{
    // The length comes out at about the bar's height. An odd value such as 15 becomes 16, so its
    // half h is a whole pixel.
    int length = (int) ((double) getHeight() / juce::jmax (1, getWidth()) * getWidth());
    if (length % 2 != 0)
        ++length;
    layoutGeometry ((float) length, true);
    if (engine != nullptr)
        setVisibleRange (engine->curveEditing.viewRange.xMin, engine->curveEditing.viewRange.xMax);
    else
        setVisibleRange (start, end);
}

void ZOOM_H::paint (juce::Graphics& g)
{
    const auto& z = skin->palette.ZOOM;
    paintBar (g, true, grabBody ? z.BTM_Border_On : z.BTM_Border_Off, false);
}

void ZOOM_H::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    pressPoint = e.position;
    // A right press resets to the whole range before anything is grabbed.
    if (e.mods.isRightButtonDown())
    {
        setVisibleRange (0.0, 1.0);
        repaint();
        return;
    }
    grabAt (e.position, true);
    repaint();
}

void ZOOM_H::mouseDrag (const juce::MouseEvent& e)
{
    if (! (grabStart || grabEnd || grabBody))
        return;
    const float width = (float) getWidth();
    const float x = e.position.x;
    if (tracker != nullptr && tracker->vertical)
    {
        zoomStarted = true;
        // c is the change on each side in whole pixels. A negative dy widens the body and a
        // positive one narrows it, and Ctrl gives a tenth. For example, dy = -3 gives c = 6, so
        // the body grows 12 pixels, 6 on each side.
        int c = (int) (-2.0 * tracker->dy * (fine (e) ? 0.1 : 1.0));
        const float b = body.getWidth();
        // Zoom runs only while the body can still grow (narrower than track) or shrink (wider than
        // minBody). A body left below minBody is set back to minBody further down.
        const bool allowed = (c > 0 && b < track) || (c < 0 && b > minBody);
        if (2.0f * c + b <= minBody)
            c = juce::jmax (c, (int) (minBody - b));
        if (allowed)
        {
            if (grabBody)
            {
                body.setX (body.getX() - (float) c);
                body.setWidth (juce::jmax (0.0f, b + 2.0f * (float) c));
                placeHandles();
            }
            else if (grabStart)
                stretchFromStartHandle ((float) c);
            else
                stretchFromEndHandle ((float) c);
        }
    }
    else if (grabStart)
        moveStartHandleTo (x);
    else if (grabEnd)
        moveEndHandleTo (x);
    else if (zoomStarted)
    {
        movePointerTo (body.getCentreX());
        zoomStarted = false;
        return;
    }
    else
    {
        const float b = body.getWidth();
        // When the body is panned, its centre is kept far enough from both ends to leave room for
        // a handle. A body wider than that room is centred on the bar.
        const float lo = b * 0.5f + d, hi = width - b * 0.5f - d;
        body.setCentre (hi >= lo ? juce::jlimit (lo, hi, x) : width * 0.5f, body.getCentreY());
        placeHandles();
    }
    showReadout = true;
    if (body.getWidth() <= minBody)
    {
        body.setWidth (minBody);
        placeHandles();
    }
    // The owner reads start and end when it paints, so it is repainted as well.
    rangeFromBody();
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void ZOOM_H::mouseUp (const juce::MouseEvent&)
{
    grabStart = grabEnd = grabBody = pressed = showReadout = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void ZOOM_H::mouseDoubleClick (const juce::MouseEvent&)
{
    setVisibleRange (0.0, 1.0);
    repaint();
}

void ZOOM_H::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    // The wheel only shows the read-out; it does not change the range.
    showReadout = true;
}

//==============================================================================
void SCOPE_ZOOM_HORIZONTAL::repaintWithParent()
{
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void SCOPE_ZOOM_HORIZONTAL::setVisibleRange (double s, double e)
{
    // After limiting and snapping, applyHandles turns the placed pixels back into the range. The
    // stored range is therefore quantised to pixels, at least minBody wide, and can be sent over
    // the link.
    zoombar::limitToUnit (s, e);
    zoombar::snapToEdges (s, e);
    span = e - s;
    start = startCopy = s;
    end = e;
    placeFromRange (s, e);
    applyHandles();
    repaintWithParent();
}

void SCOPE_ZOOM_HORIZONTAL::followRange (double s, double e)
{
    // The range taken from the curve view is not sent back over the link: echoed, this bar's
    // pixel steps and 8-pixel minimum would rewrite the curve view's own zoom at every frame.
    const juce::ScopedValueSetter<bool> guard (following, true);
    // The guard puts the previous flag back on return, so a nested call leaves `following` as it
    // was.
    setVisibleRange (s, e);
}

void SCOPE_ZOOM_HORIZONTAL::resetZoom()
{
    setVisibleRange (0.0, 1.0);
    repaint();
}

void SCOPE_ZOOM_HORIZONTAL::applyHandles()
{
    if (track > 0.0f)
    {
        if (body.getWidth() <= minBody)
        {
            body.setWidth (minBody);
            placeHandles();
        }
        rangeFromBody();
    }
    // The range goes to the curve bar only when all of these hold: the link is on, the range did
    // not come from outside, the engine's scope-follows-curve switch is set, and a receiver is
    // installed.
    if (linkToCurveZoom && ! following && engine != nullptr && engine->curvePage.scopeFollowsCurve != 0 && onLinkedRange)
        onLinkedRange (start, end);
}

void SCOPE_ZOOM_HORIZONTAL::scrollByPixels (float anchorAt, bool invert, bool scaleBySpan, bool fineStep)
{
    // Without a tracker there is no step to take.
    if (tracker == nullptr)
        return;
    const auto& t = *tracker;
    const double f = fineStep ? 0.1 : 1.0;
    double s = start, e = end;
    if (t.horizontal)
    {
        // The pan step is scaled by the editor's width when the engine knows the editor, and by
        // the bar's own width otherwise.
        const double editorWidth = engine != nullptr && engine->editorLink.editor != nullptr
                                       ? (double) engine->editorLink.editor->getWidth() : (double) getWidth();
        zoombar::panStep (s, e, span, editorWidth, (double) juce::jmax (1, getWidth()), t.normalisedDx, invert, scaleBySpan, f);
    }
    else
    {
        // At minimum width a positive normalisedDy step is dropped; a step the other way still
        // passes.
        if (atMinimumWidth() && t.normalisedDy > 0.0)
            return;
        zoombar::zoomStep (s, e, span, t.normalisedDy, anchorAt, f);
    }
    setVisibleRange (s, e);
}

void SCOPE_ZOOM_HORIZONTAL::resized()
{
    // The handle length is 3% of the width, with an odd whole part rounded up. Width 300 gives 9,
    // which becomes 10.
    float length = 0.03f * (float) getWidth();
    if (((int) length) % 2 != 0)
        length += 1.0f;
    layoutGeometry (length, false);
    // A new layout keeps the range; the curve view is left as it is (see followRange).
    const juce::ScopedValueSetter<bool> guard (following, true);
    setVisibleRange (start, end);
}

void SCOPE_ZOOM_HORIZONTAL::paint (juce::Graphics& g)
{
    const auto& z = skin->palette.ZOOM;
    const auto off = z.BTM_Border_Off;
    // Each colour channel of the idle border is divided by 1.4 and the alpha is kept.
    const auto darker = juce::Colour ((juce::uint8) (off.getRed() / 1.4f), (juce::uint8) (off.getGreen() / 1.4f),
                                      (juce::uint8) (off.getBlue() / 1.4f), off.getAlpha());
    paintBar (g, false, grabBody ? z.BTM_Border_On : darker, true);
}

void SCOPE_ZOOM_HORIZONTAL::mouseEnter (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            juce::String ("Scope scroller | clic + up/down = (un)zoom, LR = scroll, rightclic = reset"), false);
}

void SCOPE_ZOOM_HORIZONTAL::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    pressPoint = e.position;
    if (e.mods.isRightButtonDown())
    {
        resetZoom();
        return;
    }
    grabAt (e.position, false);
    if (grabBody)
    {
        // The anchor is the press point as a fraction of the width; zoom steps across the body
        // scale about it.
        anchor = e.position.x / juce::jmax (1, getWidth());
        pending = false;
    }
    repaint();
}

void SCOPE_ZOOM_HORIZONTAL::mouseDrag (const juce::MouseEvent& e)
{
    if (! (grabStart || grabEnd || grabBody) || tracker == nullptr)
        return;
    const float width = (float) getWidth();
    const float x = e.position.x;
    if (tracker->vertical)
    {
        zoomStarted = true;
        float c = (float) (-2.0 * tracker->dy * (fine (e) ? 0.1 : 1.0));
        const float b = body.getWidth();
        // This check also covers a body grab: a zoom that cannot go further ends the event here.
        const bool allowed = (c < 0 && b > minBody) || (c > 0 && b < track);
        if (2.0f * c + b <= minBody)
            c = juce::jmax (c, -(b - minBody));
        if (! allowed)
            return;
        if (grabBody)
        {
            // After a pan along the bar has set pending, a move that has gone further along than
            // across since the press re-anchors at x and takes no step.
            if (pending && std::abs (std::round (x - pressPoint.x)) > std::abs (std::round (e.position.y - pressPoint.y)))
            {
                pending = false;
                anchor = x / juce::jmax (1.0f, width);
                return;
            }
            scrollByPixels ((float) anchor, true, true, fine (e));
            showReadout = true;
            return;
        }
        if (grabStart)
            stretchFromStartHandle (c);
        else
            stretchFromEndHandle (c);
    }
    else if (grabStart || grabEnd)
    {
        if (zoomStarted)
        {
            // Back to the grabbed handle's centre after a zoom across the bar.
            const auto& handle = grabStart ? startHandle : endHandle;
            movePointerTo (handle.getCentreX());
            zoomStarted = false;
            return;
        }
        if (grabStart)
            moveStartHandleTo (x);
        else
            moveEndHandleTo (x);
    }
    else
    {
        // pending marks a pan, so a later zoom across the bar can re-anchor. The pan stops at an
        // end that is already at 0 or 1 while the mouse is over that end's handle.
        pending = true;
        if ((x < d && start <= 0.0) || (x > width - d && end >= 1.0))
            return;
        scrollByPixels (x / juce::jmax (1.0f, width), true, false, fine (e));
        showReadout = true;
        return;
    }
    showReadout = true;
    // Handle moves change only pixels until applyHandles turns them back into the range.
    applyHandles();
    repaintWithParent();
}

void SCOPE_ZOOM_HORIZONTAL::mouseUp (const juce::MouseEvent&)
{
    pressed = grabStart = grabEnd = grabBody = showReadout = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void SCOPE_ZOOM_HORIZONTAL::mouseDoubleClick (const juce::MouseEvent&)
{
    setVisibleRange (0.0, 1.0);
    repaint();
}
