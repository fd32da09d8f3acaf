#pragma once

#include <JuceHeader.h>
#include <functional>

#include "INTERFACE/SKIN/Skin.h"

class DataManager;
struct DragTracker;

// The horizontal scroll-and-zoom bars of the sample and scope views. Each keeps its own
// visible range (fractions 0..1 of what its owner shows); the owner reads span, start and end
// when it paints. The body lies between two handles; the handles and the body are dragged,
// dragging across the bar zooms, a right press or a double click resets.
class SampleZoomBar : public juce::Component
{
public:
    explicit SampleZoomBar (const juce::String& name);

    TSKIN* skin = &TSKIN::instance();
    DragTracker* tracker = nullptr;
    DataManager* engine = nullptr;

    double span = 1.0, startCopy = 0.0, start = 0.0, end = 1.0;
    bool showReadout = false;
    bool pressed = false;
    bool zoomStarted = false;
    bool pending = false;
    bool grabStart = false, grabEnd = false, grabBody = false;
    double anchor = 0.5;
    juce::Rectangle<float> startHandle, endHandle, body;

    // Handles beside the body, kept inside the bar.
    void placeHandles();
    float handleLength() const noexcept { return d; }
    float trackLength() const noexcept { return track; }
    static constexpr float minBody = 8.0f;

protected:
    void layoutGeometry (float handleLen, bool wholePixels);
    void placeFromRange (double s, double e);
    void rangeFromBody();
    bool fine (const juce::MouseEvent&) const;
    // A press: grabs the handle or the body under p (its flag and cursor) and moves the mouse
    // pointer to the grabbed handle's centre (and, with bodyToo, to the body's centre).
    void grabAt (juce::Point<float> p, bool bodyToo);
    // Moves the mouse pointer to x on the bar's middle line (the curve editor's pointer move).
    void movePointerTo (float x);
    // Drags along the bar: the grabbed handle's centre follows x, the body stays at least minBody.
    void moveStartHandleTo (float x);
    void moveEndHandleTo (float x);
    // Drags across the bar on a handle: the body's far edge (right for the start handle,
    // left for the end handle) moves out by c pixels, inside the bar.
    void stretchFromStartHandle (float c);
    void stretchFromEndHandle (float c);
    void paintBar (juce::Graphics&, bool outline, juce::Colour bodyBorder, bool anchorLine);

    float d = 8.0f, h = 4.0f, track = 0.0f, bodyThickness = 0.0f;
    bool whole = false;
    juce::Point<float> pressPoint;
};

// The sample editor's bar: whole pixels, handles as long as the bar is high.
class ZOOM_H : public SampleZoomBar
{
public:
    ZOOM_H() : SampleZoomBar ("ZOOM_H") {}

    // Sets and places the range (at least 0.001 wide); does not repaint.
    void setVisibleRange (double start, double end);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
};

// The bar under the oscilloscope and the wave crop view. With linkToCurveZoom and the
// scope's curve lock on, every applied range also goes to the curve editor's horizontal bar
// through onLinkedRange (installed by the editor).
class SCOPE_ZOOM_HORIZONTAL : public SampleZoomBar
{
public:
    SCOPE_ZOOM_HORIZONTAL() : SampleZoomBar ("SCOPE_ZOOM_HORIZONTAL") {}

    void setVisibleRange (double start, double end);
    void resetZoom();
    // One pan (along the bar) or zoom (across it, about the anchor) step of the drag tracker.
    void scrollByPixels (float anchor, bool invert, bool scaleBySpan, bool fine);
    void applyHandles();
    bool atMinimumWidth() const noexcept { return body.getWidth() <= minBody; }
    // Takes a range from outside without sending it back over the link.
    void followRange (double start, double end);

    bool linkToCurveZoom = true;
    std::function<void (double, double)> onLinkedRange;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

private:
    void repaintWithParent();
    bool following = false;
};
