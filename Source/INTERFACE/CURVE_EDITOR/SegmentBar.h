#pragma once

// The segment bar: the current curve as a row of anchors (markers) and segments (bars)
// under the curve editing window, in the same visible range. Markers and bars are dragged,
// deleted with a right press, a marker's exact values are typed in a dialog, bars are
// selected with a double click, a segment's type is chosen from a menu drawn over the curve,
// and four handles stretch or shift the whole curve. Included by CurveEditorPage.h.
class SEG_Manager : public FadingBar
{
public:
    SEG_Manager();

    // onChanged (of the fading bar) repaints the curve layer and the overlay.
    std::function<void (const juce::String&)> onStatusText = [] (const juce::String&) {};
    DragTracker* tracker = nullptr;
    juce::Component* curveWindow = nullptr;   // the editing window, over which the type menu opens

    void updateSegments();
    bool pressAt (float x, float y, bool doubleClick, bool shift);
    void finishGesture();
    void dragSpan (float x, bool ctrl, float pointerTravelX);
    void dragBar (bool ctrl, float pointerX);
    void dragMarker (bool ctrl, float pointerX);
    void takeSpanSnapshot();
    void layoutBoxes();
    // The value dialog of an anchor (point index p), asynchronous.
    void editPointValues (int p);
    // The type-menu entry under a position of the editing window (fractions): written into
    // typeMenuChoice, typeMenuToAll and toAllBox by the drag handler, never by a paint.
    void hitTypeMenu (float x, float y);

    void resized() override;
    void paint (juce::Graphics&) override;
    void enablementChanged() override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    static constexpr int maxBoxes = 1024;
    static const RelativeBox noBox;
    std::array<RelativeBox, maxBoxes> markerBoxes {}, barBoxes {}, typeBoxes {};
    std::array<RelativeBox, 16> typeMenuBoxes {};
    RelativeBox toAllBox = noBox;
    bool pressActive = false;
    int typeMenuSegment = -1;
    bool typeMenuToAll = false;
    float selectionMargin = 0.0075f;
    float lineThickness = 1.0f;
    int pickedBar = -1, pickedMarker = -1, typeMenuChoice = -1;
    bool spanSnapshotTaken = false, draggingStart = false, draggingEnd = false, draggingShift = false;
    int pickedPoint = -1;
    float spanStart = 0.0f, savedFirstX = 0.0f, spanEnd = 1.0f, savedLastX = 1.0f;
    int width = 1, height = 1;
    float barPressX = 0.0f, barRoomLeft = 0.0f, barRoomRight = 0.0f;
    bool resetStartOnRelease = false, resetEndOnRelease = false;
    int barFirstPoint = -1, barLastPoint = -1;
    CurvePoint barFirstAtPress, barLastAtPress;
    float markerYSum = 0.0f, lastSnappedMarkerY = -1.0f, barYSums[2] {};
    bool hit = false, markerPicked = false, barPicked = false;
    RelativeBox startHandle {}, endHandle {}, shiftHandleA {}, shiftHandleB {}, wholeBox { 0, 0, 1, 1 }, segmentSelection {};
    float markerHalfWidth = 0.03f;
    int segmentCount = 0;
    float pressX = 0.0f;

protected:
    juce::String helpLine() const override;

private:
    struct HandleDeltas
    {
        float d[8] {};
        CurvePoint snapshot[7];
        int centre = -1;
    };
    static HandleDeltas saveDeltas (const CurveWorkspace& ws);
    static void restoreDeltas (CurveWorkspace& ws, const HandleDeltas& h);
    void commitSpan();
    void pushUndo (const char* label);
    void paintOpenTypeBox (juce::Graphics&);

    HandleDeltas barDeltas[2];
};
