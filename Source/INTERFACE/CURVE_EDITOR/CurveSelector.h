#pragma once

#include <JuceHeader.h>
#include <functional>

#include "INTERFACE/FramePanel.h"

// The strip of 16 cells, one per curve of the current sound: a click makes that curve
// current (and shows the curve editor page), a double click renames it, a right click opens
// the curve-preset folder menu, and a drag of 20 pixels or more carries it onto a parameter
// of the parameters page as a modulation source (the editor's release makes the drop).
class CV_SELECTOR : public FramePanel
{
public:
    CV_SELECTOR() : FramePanel ("CV_SELECTOR") {}
    juce::Colour background() const override { return skin->palette.CV_SELECTOR.Container_Bg; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // The cell under an x position (clamped to 0..15).
    int cellAt (float x) const noexcept;
    // Opens the rename dialog for the current curve.
    void renameCurrentCurve();

    static constexpr int numCells = 16;
    static constexpr int dragThreshold = 19;     // pixels a press may move and stay a click
    static constexpr int firstCurveSource = 34;  // matrix source code of curve 0
    static inline const juce::String nameCharacters {
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+*!:?.;,=()& " };

    // The parameters page (set by the editor's wiring): a curve dragged onto it keeps its
    // source box and pointer in the page's coordinates.
    juce::Component* labelHost = nullptr;

    bool hovered = false;
    int hoverCell = 0;
    bool pressed = false;
    juce::Point<float> pressPosition;
    juce::Rectangle<int> bounds;
    int width = 0, height = 0;
    juce::Rectangle<int> cells[numCells];

private:
    void repaintCell (int k);
    void cancelDrag();
};
