#pragma once

#include <JuceHeader.h>
#include <functional>

#include "INTERFACE/FramePanel.h"
#include "INTERFACE/SAMPLE/SampleZoomBars.h"
#include "INTERFACE/SAMPLE/WaveformDrawing.h"

struct DragTracker;
class CV_ZOOM_HORIZONTAL;

struct ScopeButton
{
    juce::Rectangle<int> bounds;
    juce::String label;
    juce::Colour textColour { 0xff505050 };
};

struct ScopeReadout
{
    unsigned index = 0;
    juce::String ms, db, beats, samples;
};

// The oscilloscope: one window of audio the engine records in step with the transport (the
// master, the four sounds over each other, the current sound, or its note since the last
// note start), with a level and DC line, the spectrum, a play cursor, a mouse read-out, a
// measuring rectangle and the phase-realign marker of the current sound's oscillator A.
// Eleven buttons along the bottom set its options; a zoom bar lies under the trace.
// Everything that outlives the panel lives in the engine. Message thread only.
class SCOPE : public FramePanel
{
public:
    SCOPE();
    ~SCOPE() override;

    juce::Colour background() const override { return skin->palette.SCOPE.Bg; }
    std::function<void()> onLayoutChanged = [] {};

    // The editor's wiring: the engine, the editor's drag tracker and the curve editor's
    // horizontal bar (the curve lock drives it).
    void wire (DataManager* engine, DragTracker* tracker, CV_ZOOM_HORIZONTAL* curveBar);

    // Display frame: the play-cursor x and the strip to repaint (the whole drawing area when
    // the cursor wrapped or a spectrum is shown).
    juce::Rectangle<int> updatePlayCursor();
    // The refresh cycle's step on each display frame: makes the buffers the scope reads,
    // brings the zoom bar into line with the curve view (curve lock) and repaints the strip
    // around the play cursor. (Auto scale steps its peak followers in paint.)
    void refreshFrame();
    // Sets the curve lock and tells the views that show it; the zoom stays as it is.
    void setCurveLock (bool on);
    bool curveLocked() const;
    void resetZoom();

    void freezeCurrentBuffer();
    void clearCurrentSource();
    // Writes the frozen window as a float WAV into the export folder; returns the file.
    juce::File bounceFrozenWindow();
    void updateButtonLabel (int index);
    void updateButtonLabels();
    void updateCursorReadout();

    // The window the trace shows: view span and start (fractions of the window) and its
    // length in samples, from the zoom bar or (with the curve lock) the curve view.
    struct View { double span = 1.0, start = 0.0, end = 1.0, length = 400.0; };
    View currentView() const;
    // The buffer the trace shows (frozen, note, sound or master), or nullptr.
    const float* traceBuffer() const;
    // The live buffer of the source mode (note, sound or master), or nullptr.
    const float* sourceBuffer() const;
    // Samples of one sync window, at most lastIndex.
    int windowSampleCount() const;
    bool scopeShown() const;
    // The current sound's phase-realign marker, in the panel's coordinates.
    juce::Rectangle<int> markerBox() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    static constexpr int numButtons = 11;
    static constexpr int capacity = 1764000;
    static constexpr int lastIndex = capacity - 1;
    static const char* const buttonWords[numButtons];

    SCOPE_ZOOM_HORIZONTAL zoomBar;
    DragTracker* tracker = nullptr;
    ScopeButton buttons[numButtons];
    juce::Rectangle<int> buttonRow, infoArea, sizeHandle, lockBox { 0, 0, 60, 15 }, drawingArea, repaintStrip;
    ScopeReadout readout;

    bool hovered = false, overButtonRow = false, overButton = false, overMarker = false, readoutShown = true;
    bool buttonsVisible = true, panning = false, draggingMarker = false, zoomPart = false, splitHovered = false;
    int hoveredButton = -1, pressedButton = -1;
    juce::Rectangle<int> highlight;
    double playX = 0.0, previousPlayX = 0.0;
    int drawingHeight = 0;
    double top = 0.0, bottom = 0.0, mid = 0.0;
    float drawingScale = 1.0f;
    float fontHeight = 12.0f;
    juce::Rectangle<int> measure, readoutBox, levelLabel;
    juce::Point<int> measureAnchor, mousePos;
    double measureStart = 0.0, measureEnd = 0.0;
    bool measuring = false;
    float dotY = 0.0f;
    juce::File lastBounce;
    CV_ZOOM_HORIZONTAL* curveZoom = nullptr;
    double seenCurveSpan = -1.0, seenCurveStart = -1.0;

    // The level line's peak and DC for the source shown, and its text.
    struct LevelInfo { double peak = 0.0, dc = 0.0; juce::String text; };
    LevelInfo levelInfo() const;

private:
    void drawBackground (juce::Graphics&, const View&);
    void drawTraces (juce::Graphics&, const View&);
    void drawLengthWarning (juce::Graphics&, const View&);
    void drawLevelInfo (juce::Graphics&);
    void drawSpectrum (juce::Graphics&);
    void drawButtons (juce::Graphics&);
    void drawMeasure (juce::Graphics&, const View&);
    void drawPhaseMarker (juce::Graphics&, const View&);
    void drawSizeHandle (juce::Graphics&);
    void drawCursorReadout (juce::Graphics&);
    void drawLockBox (juce::Graphics&);

    void ensureBuffers();
    int buttonAt (juce::Point<int>) const;
    // The button under p, or in a gap of the row the one hovered before.
    int hoveredAt (juce::Point<int>) const;
    void buttonPressed (int index, const juce::MouseEvent&);
    void buttonWheel (int index, int direction);
    void help (const juce::String&);
    void setVisibleRange (double start, double end);
    bool zoomAtMinimum() const;
    void markerDrag (float x);
    void markerDoubleClick();
    float correctedPhase() const;
    double windowBeats() const;
    int sound() const;
};
