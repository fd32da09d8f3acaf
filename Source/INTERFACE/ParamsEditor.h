#pragma once

#include <JuceHeader.h>

#include "INTERFACE/FramePanels.h"

// The parameters page. Its drawing (the grid, previews and choice list) is not built yet: it
// paints its skin background. What is built is its link to the engine: every mouse event is
// handed to the engine's mouse handling with the page's mouse state and the pointer as
// fractions of the page's size, the page rectangles the engine reads are kept up to date,
// and the "Show:" menu writes the engine's display switches. Message thread only.
class PARAMS_EDITOR : public FramePanel
{
public:
    PARAMS_EDITOR() : FramePanel ("PARAMS_EDITOR") {}

    juce::Colour background() const override { return skin->palette.PE.BASE.Container; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // The "Show:" menu at the mouse (through the dialog service); the chosen item goes to
    // applyDisplayMenuItem.
    void showDisplayMenu();
    // Items 1..12 set or toggle the display switches, 14 toggles "allow zoom"; the page is laid
    // out again and repainted.
    void applyDisplayMenuItem (int item);

    // Asked after every forwarded event; the editor points it at its own repaint path.
    std::function<void()> onChanged = [this] { repaint(); };

private:
    enum Kind { press = 0, release = 1, move = 2, wheel = 3 };
    void forward (Kind kind, const juce::MouseEvent& event, bool buttonHeld, float wheelDelta = 0.0f);
    void copyFilterCloseBox();
};
