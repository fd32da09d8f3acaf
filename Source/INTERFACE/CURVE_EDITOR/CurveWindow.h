#pragma once

// The curve editing window and its two drawing layers. Included by CurveEditorPage.h,
// which declares the page's other panels and the bottom layer BACKGROUND_N_GRID.

#include "CURVES/CurveEditState.h"
#include "INTERFACE/SKIN/DrawingHelpers.h"

class SEG_Manager;
class BIRF;
struct CurveSelection;

namespace curvewindow
{
    // The selection's four edge boxes (left, right, top, bottom) and its range bar, from its
    // rectangle and its first and last selected anchors. Computed where they are used (the
    // press and the paint), so a press never reads boxes of an earlier frame.
    struct SelectionBoxes
    {
        RelativeBox rect, edges[4], rangeBar;
        bool hasRangeBar = false;
    };
    SelectionBoxes selectionBoxes (const CurveSelection& selection, const std::vector<CurvePoint>& points, int count);
    bool insideInclusive (const RelativeBox& b, float x, float y) noexcept;
    bool insideHalfOpen (const float box[4], float x, float y) noexcept;
    // The transform the layers draw under: 0.995 x 0.985 about (width / 2, height / 2 - 1).
    juce::AffineTransform layerTransform (int width, int height);
}

//==============================================================================
// The current curve: line and fill from the workspace's display polyline, tangent lines,
// the marks of the special segment types and the point markers. Draws only.
class CURVE_LAYER : public FramePanel
{
public:
    CURVE_LAYER();
    void resized() override;
    void paint (juce::Graphics&) override;
    void paintCurve (juce::Graphics&);
    void paintPoints (juce::Graphics&);
    void lookAndFeelChanged() override { repaint(); }
    static void insetPoint (juce::Point<float>& p) noexcept;

    juce::Rectangle<int> localBounds;
    int width = 1, height = 1;

private:
    juce::Path line;   // storage reserved once, reused by every paint
};

//==============================================================================
// The top layer: everything that follows the pointer or a gesture in progress. It edits
// nothing; the window receives the same mouse events and does the edits.
class CURVE_OVERLAY : public FramePanel
{
public:
    CURVE_OVERLAY();
    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    // The page zooms on the wheel, as a listener of every panel on it: the overlay does not
    // pass the event up to its parents as well.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    // While a shape is dragged: the segment under the drop position becomes the target.
    void updateShapeTarget();

    void paintCrosshair (juce::Graphics&);
    void paintHoverMarks (juce::Graphics&);
    void paintPointMarks (juce::Graphics&);
    void paintInsertPreview (juce::Graphics&);
    void paintPointerReadouts (juce::Graphics&);
    void paintSelection (juce::Graphics&);
    void paintShapeDropTarget (juce::Graphics&);
    void paintDrawMode (juce::Graphics&);
    void paintTypeMenu (juce::Graphics&);
    void paintMarkerReadout (juce::Graphics&);
    void paintBarReadout (juce::Graphics&);
    void paintSpanReadout (juce::Graphics&);
    void paintRangeGuides (juce::Graphics&);
    void paintPointLabels (juce::Graphics&);
    void paintWaveforms (juce::Graphics&);
    void paintGuide (juce::Graphics&, bool pitch);
    void paintBins (juce::Graphics&);
    void paintTransport (juce::Graphics&);
    void paintSumReadout (juce::Graphics&);

    // The time cursor: where the playing note is on the current curve (a fraction of its
    // length, read from what the audio thread last published), or -1 while it is not shown.
    double timeCursorPosition() const;
    // Once per display frame: takes the note's position and repaints only the strips the
    // cursor, its trail and its comet covered and cover now. Returns the area repainted.
    juce::RectangleList<int> refreshTimeCursor();
    // The cursor's strip (overlay pixels) for a position, empty when nothing of it shows.
    juce::Rectangle<int> timeCursorStrip (double t) const;
    // The cursor's last position and the note's reach are kept per editor, not once for the
    // process: two editors open at once would each take the other's as their previous one and
    // repaint the wrong strips.
    double shownCursorT = -1.0;      // the position the overlay paints the cursor at
    // Once per display frame while the note waveform is shown: repaints the strip of the band
    // the note filled since the last frame (the whole width when it started again). Returns
    // the area repainted.
    juce::RectangleList<int> refreshNoteWave();
    int shownWaveX = -1;             // the note's reach (unscaled overlay pixels) at the last frame
    // Once per display frame: the time cursor, the note waveform as it arrives, and the whole
    // overlay when the bins the audio thread rebuilt from curve 6 or 7 changed since they
    // were drawn.
    void refreshFrame();
    double shownBinsSignature = 0.0;

    // The parts of the overlay its pointer, hover and point marks cover now (overlay pixels),
    // or false when something larger is shown (selection, menus, read-outs of the bars).
    bool marksArea (juce::RectangleList<int>& area) const;
    // Repaints what the marks covered at the last call and what they cover now: a hover or a
    // point drag repaints only the overlay there. Returns the area repainted.
    juce::RectangleList<int> repaintMarks();

    SEG_Manager* segmentBar = nullptr;
    BIRF* scaleHandles = nullptr;
    DragTracker* tracker = nullptr;
    juce::Rectangle<int> waveformBand, localBounds;
    bool hovered = false;
    int width = 1, height = 1;
    float readoutFontHeight = 12.0f;
    juce::Point<float> lastPointer;

private:
    juce::Path selectionPath;
    juce::RectangleList<int> lastMarks;
    bool lastMarksWhole = true;
};

//==============================================================================
// The area in which the current curve is drawn and edited: every gesture over its three
// layers becomes an operation on the engine's current curve, with one undo snapshot and a
// status text per gesture; over curves 4 and 5 it also drags the sampler's loop markers.
class CV_MAIN_WINDOW : public FramePanel
{
public:
    CV_MAIN_WINDOW();
    ~CV_MAIN_WINDOW() override;

    void resized() override;
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    // The page zooms on the wheel (see CURVE_OVERLAY): nothing here, nor passed up.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    int findNearestPoint (float x, float y) const;
    int pickAnchor (float x, float y) const;
    void dragPointTo (int index, int pixelX, int pixelY, bool fine);
    void refreshSegmentBar();

    // The sampler loop markers over curves 4 and 5: whether they show, and their boxes placed
    // for the current size and visible range (called by the paint and by the press).
    bool loopMarkersShown() const;
    void placeLoopBoxes();
    void paintSampleWindow (juce::Graphics&);

    std::function<void (const juce::String&)> onStatusText = [] (const juce::String&) {};

    bool dragStart = false, dragEnd = false, dragRange = false;
    juce::Rectangle<int> startBox { 0, 0, 20, 20 }, endBox { 0, 0, 20, 20 }, rangeBar { 0, 0, 20, 20 };
    BACKGROUND_N_GRID background;
    CURVE_LAYER curveLayer;
    CURVE_OVERLAY overlay;
    DragTracker* tracker = nullptr;
    SEG_Manager* segmentBar = nullptr;
    bool hovered = false;
    int width = 1024, height = 640;
    juce::Rectangle<int> localBounds;
    bool leftPressed = false;
    juce::Point<int> lastPointer;
    int hoverPoint = -1, lastPoint = -1, draggedPoint = -1;
    bool panning = false;     // the page's middle-button pan
    // Window pixels repainted by point drags since the last takeDirtyArea (the benchmark
    // paints a frame's worth).
    juce::RectangleList<int> takeDirtyArea() { auto a = dirtyArea; dirtyArea.clear(); return a; }

private:
    Curve* curve() const;
    void status (const juce::String& text);
    void pushUndo (const char* label);
    void computeSelectionRoom();
    void dragLoopMarkers();
    void repaintLayers();
    juce::Point<float> fractions (const juce::MouseEvent&) const;

    bool strokeSaved = false;   // the draw stroke of this press has its undo step
    // A point drag step: the curve layer's band over the changed part of the polyline and
    // the points, and the overlay's marks.
    void snapshotForRepaint();
    void repaintDragStep();
    std::vector<float> pathBefore;
    std::vector<CurvePoint> pointsBefore;
    juce::RectangleList<int> dirtyArea;
};
