#pragma once

#include <JuceHeader.h>

#include "INTERFACE/SAMPLE/SampleConversion.h"
#include "INTERFACE/SAMPLE/SampleZoomBars.h"
#include "INTERFACE/SKIN/Skin.h"

class DataManager;
class JovView;
struct DragTracker;

// The sampler oscillator's sample with its in, out and offset markers (bottom row) and its
// loop markers (top row), dragged on the waveform and written into the sound's parameters;
// zoom and pan; the read-out; the computed Bezier approximation drawn and edited point by
// point. Message thread only.
class SAMPLE_VIEW : public juce::Component
{
public:
    SAMPLE_VIEW();
    ~SAMPLE_VIEW() override;

    // Shows oscillator 0 (A) or 1 (B): its six parameter ids.
    void bindOscillator (int oscillator);

    // Frame-rounded positions of the shown oscillator.
    double startPosition() const;
    double endPosition() const;
    double offsetPosition() const;
    double loopInPosition() const;
    double loopOutPosition() const;
    int frameCount() const;

    void convertOffset();
    void snapToZeroCrossings();
    void findZeroCrossingTargets();
    void resetRange();
    // Refreshes the conversion's view of the slot and the in-out range.
    void syncConversion();

    int hitTestPoint (juce::Point<float> p);
    // The frame under the mouse: the mouse line and dot, with a repaint of the strips it left
    // and entered.
    void updateMouseLine (float mouseX);
    bool removeMainPoint (juce::Point<float> p);
    void addMainPoint (juce::Point<float> p);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Writes, clamps, applies one of the six parameters and sends it to the host.
    void writeParam (int role, double value, bool refreshPage = false);
    double param (int role) const;
    enum Role { inRole = 0, outRole, offsetRole, loopInRole, loopOnRole, loopOutRole };

    DataManager* engine = nullptr;
    DragTracker* tracker = nullptr;
    ZOOM_H* zoom = nullptr;
    TSKIN* skin = &TSKIN::instance();
    SampleConversion conversion;

    int soundIndex = 0, oscillatorIndex = 0;
    int ids[6] { 108, 109, 107, 177, 178, 179 };
    bool showDatas = true;
    bool mouseInside = false;
    int hoveredPoint = -1;
    juce::Point<float> hoveredPosition, mouseDot;
    float mouseLineX = 0.0f;
    juce::Rectangle<int> mouseLineStrip;     // the strip last repainted around the mouse line
    juce::Point<int> lastMousePos;
    bool panZoomDrag = false;
    bool rangeDrag = false, inDrag = false, outDrag = false, rangeBoxDrag = false;
    bool loopDrag = false, loopInDrag = false, loopOutDrag = false, loopBoxDrag = false;
    juce::Rectangle<int> inBox, outBox, rangeBox, loopInBox, loopOutBox, loopBox;
    float startTarget = 0.0f, endTarget = 1.0f, loopInTarget = 0.0f, loopOutTarget = 1.0f;
    float playPositionX = 0.0f;      // written by followPlayPosition
    bool showPlayCursor = false;     // the oscilloscope's cursor switch, as the page passes it
    // The play cursor at the sampler's last read position (shown while `cursorOn`); returns
    // the strips that need a repaint, nothing when the cursor did not move.
    juce::RectangleList<int> followPlayPosition (bool cursorOn);
    // The pixels the play cursor at x covers.
    juce::Rectangle<int> playCursorStrip (float x) const;
    float fontHeight = 12.0f;
    int width = 0, height = 0, side = 0;
    // The read-out's text: positions, durations, frequencies and note names of the range and
    // the loop, then the curve's statistics when there is a curve.
    juce::String infoText() const;
    // Called when a finished refinement run changed the curve (tests wait on it).
    std::function<void()> onRefined = [] {};

private:
    float xOf (double p) const;
    double positionOf (float x) const;
    float yOf (double v) const { return (float) ((1.0 - (v + 1.0) * 0.5) * height); }
    void layoutBoxes();
    void drawMarkers (juce::Graphics&);
    void drawInfos (juce::Graphics&);
    void drawCurve (juce::Graphics&);
    void drawSample (juce::Graphics&);
    double step = 0.0;
};

// The sample editor's button strip.
class SAMPLE_TOOLS : public juce::Component
{
public:
    static constexpr int buttonCount = 17;
    static const char* const labels[buttonCount];
    static const char* const helps[buttonCount];

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    // Runs button i (fine: right button).
    void press (int i, bool fine);
    int buttonAt (juce::Point<float> p) const;

    DataManager* engine = nullptr;
    SAMPLE_VIEW* view = nullptr;
    ZOOM_H* zoom = nullptr;
    TSKIN* skin = &TSKIN::instance();
    juce::Rectangle<float> buttons[buttonCount];
    float labelHeight = 12.0f;
    // Hides the editor and refreshes the page (set by the sample editor).
    std::function<void()> onClose = [] {};

private:
    void refine (bool fine);
    void exportWavetable();
};

// The sample editor panel inside the parameters page: toolbar, view and zoom bar.
class SAMPLE_EDITOR : public juce::Component
{
public:
    SAMPLE_EDITOR();

    void wire (DataManager* engine, DragTracker* tracker);
    // Opens on oscillator 0 (A) or 1 (B); clears the computed curve when it showed the other.
    void open (int oscillator);
    void close();

    void resized() override;
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override;
    // Shown: the page's view goes back to its top, stops scrolling on drags and clears its
    // scrolling flag.
    void visibilityChanged() override;

    DataManager* engine = nullptr;
    // The editor's view that scrolls the parameters page (set by the page's owner).
    JovView* viewport = nullptr;
    ZOOM_H zoom;
    SAMPLE_VIEW view;
    SAMPLE_TOOLS tools;
    // Called after the editor closed (the page refreshes and repaints).
    std::function<void()> onClosed = [] {};
};
