#pragma once

#include <JuceHeader.h>

#include "INTERFACE/FramePanels.h"

// The "Sequencer" tab: one component that paints every widget of the current sound's
// sequencer slot from its page-relative box and sends every mouse event to one dispatcher,
// which offers it to the areas in a fixed order. Message thread only; nothing happens until
// the editor has set the engine pointer.
class SEQUENCER : public FramePanel
{
public:
    SEQUENCER();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void updateVisibility();
    // What moves while the sequencer plays, in pixels: the piano roll, the trigger and volume
    // lanes, the chain lane while its chain is on and every automation lane that is on or
    // recording.
    juce::RectangleList<int> movingParts() const;

    // Kind 0 press (also a double click), 1 release, 2 move or drag, 3 wheel; x and y are
    // relative to the page.
    void dispatchSequencerMouse (int kind, float x, float y, bool doubleClick, bool right, float wheel,
                                 bool horizontalDrag, bool middle);

    float relativeTextHeight = 0.012f;
    float pointerX = 0.0f, pointerY = 0.0f;
    bool ctrlHeld = false, shiftHeld = false, mouseHeld = false;

private:
    void paintPage (juce::Graphics&);
    void paintSelectors (juce::Graphics&);
    void paintTrigger (juce::Graphics&);
    void paintVolume (juce::Graphics&);
    void paintChain (juce::Graphics&);
    void paintPianoRoll (juce::Graphics&);
    void paintAutomationLanes (juce::Graphics&);
    void paintLoop (juce::Graphics&);
    void paintButtons (juce::Graphics&);
    void positionFrom (const juce::MouseEvent&);
    void applyCursor();
    void openAssignDialog (int lane);

    juce::Rectangle<int> area { 0, 0, 600, 400 };
    // Swing gesture.
    bool swingPressed = false, swingAmountDrag = false, swingGridDrag = false, swingDragged = false;
    bool volumeHover = false, chainHover = false, scaleHover = false;
};
