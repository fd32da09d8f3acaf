#pragma once

#include <JuceHeader.h>
#include <functional>

#include "INTERFACE/FramePanel.h"

// The bottom toolbar acting on the page's preset kind: curves on the curve editor, sounds on
// the parameters and dual pages, the sequencer on its page (programs on the about page for
// browsing). Message thread only.
class CVP_TOOLS : public FramePanel
{
public:
    CVP_TOOLS();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    int cellAt (juce::Point<int> p) const noexcept;
    // The preset kind of a page: 0 curve, 1 sound, 2 sequencer, 3 program (about page).
    static int kindOfPage (int page) noexcept;
    static juce::String labelOfPage (int page);

    std::function<void()> onShowPresetList = [] {};
    int hoverCell = -1, lastHoverCell = -1;
    int contextAtPress = 0;
    bool pressed = false;
    juce::Point<int> lastMouse;
    juce::Rectangle<int> cells[12];
    const juce::StringArray labels { "", "=", "<", ">", "L", "W", "Init", "Copy", "Paste", "Conv", "Undo", "Redo" };
    int pressedCell = -1;

private:
    void initContext (int page);
    void copyContext (int page);
    void pasteContext (int page);
    void flash();
};
