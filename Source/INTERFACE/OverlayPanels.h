#pragma once

#include <JuceHeader.h>
#include "INTERFACE/FramePanel.h"

// The three components that float over the pages: the start-up log replay, the cover of a
// switched-off sound and the undo history.

// Replays the log of this run line by line, marks the first error and notice lines, then
// shows a status line; a click dismisses it.
class SPLASH : public FramePanel
{
public:
    SPLASH();
    ~SPLASH() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    // Starts following the display's vertical blank (the editor calls it when it shows the splash).
    void start();
    void onVBlank();

    // The face the log is written in: "Lucida Console" as this platform has it (fixed-pitch).
    juce::Font textFont() const;

    juce::ToggleButton showAtStartup { "show at startup" };
    juce::String logText { "-" }, shownText;
    juce::StringArray lines;
    bool errorFound = false, noticeFound = false;
    int errorLine = -1, noticeLine = -1;
    int lastShown = -1, frame = 0;
    float backgroundAlpha = 1.0f;
    float scroll = 0.0f;
    bool finished = false;
    int finishedFrame = 0;
    int textLeft = 0, maxLineWidth = 0, top = 0;
    float lineHeight = 13.0f;
    juce::Rectangle<int> cursorRect;
    juce::String statusText() const { return errorFound ? "Please Check errors.." : "Ready to process"; }

private:
    void readLog();
    std::unique_ptr<juce::VBlankAttachment> vblank;
};

// Covers the page area while the current sound is off, over a blurred picture of the page;
// its "enable" button switches the sound on.
class OVERLAY : public FramePanel
{
public:
    OVERLAY() : FramePanel ("OVERLAY") {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    juce::Image backgroundImage;
    juce::Rectangle<int> buttonRect;
    std::function<void()> onSoundEnabled = [] {};
};

// The undo history in 30 rows, the newest at the bottom: a click recalls a row, the wheel
// steps one undo or redo, a right click hides the list.
class UNDO_LIST : public FramePanel
{
public:
    UNDO_LIST() : FramePanel ("UNDO_LIST") {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    struct Slot
    {
        juce::Rectangle<float> rect;
        bool valid = false;
        int ringIndex = -1;
        juce::String text;
    };
    // Fills the rows from the engine's undo ring (paint calls it).
    void updateSlots();
    Slot slots[30];
    // Walks the ring to the snapshot of a row (at most 30 steps).
    void recall (int row);
};
