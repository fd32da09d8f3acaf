#pragma once

#include <JuceHeader.h>
#include "INTERFACE/FramePanels.h"

// The one-line console that shows the help line (and a second, centred text).
class CONSOLE : public FramePanel
{
public:
    CONSOLE() : FramePanel ("CONSOLE") {}
    void paint (juce::Graphics&) override;
    void resized() override { area = getLocalBounds(); }

    // The help line: shown on one line, in the error colour while error is set.
    void setHelpText (const juce::String& text, bool error);
    void setSecondText (const juce::String& text);

    juce::String helpText, secondText;
    bool errorFlag = false;
    juce::Colour textColour { juce::Colour (0.555f, 0.2f, 0.45f, 1.0f) };

private:
    juce::Rectangle<int> area;
};

// The strip along the left edge: the keyboard above the MIDI monitor.
class LEFT_SIDE : public FramePanel
{
public:
    LEFT_SIDE();
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override {}

    KEYBOARD keyboard;
    MIDIMON midiMonitor;
};

// The strip with the console on its left and the context toolbar on its right.
class BOTTOM_SIDE : public FramePanel
{
public:
    BOTTOM_SIDE();
    void paint (juce::Graphics&) override;
    void resized() override;

    CONSOLE console;
    CVP_TOOLS contextTools;
};

// The scrolling view that shows the parameters page (which it never owns). Any drag
// scrolls it vertically; it shows no scroll bars.
class JovView : public juce::Viewport
{
public:
    JovView() : juce::Viewport (juce::String()) {}
    void paint (juce::Graphics&) override;
    void resized() override;

    TSKIN* skin = nullptr;
    bool pageFlag = true;              // set by the parameters page during its gestures
    juce::Rectangle<int> localArea;
    int lastWidth = 0, lastHeight = 0;
};
