#pragma once

#include <JuceHeader.h>
#include <cstdint>

class TSKIN;

// The help line as a bubble beside the mouse: shown once the mouse has rested for a
// second inside the editor, hidden as soon as it moves. It is a window of its own on the
// desktop, owned by the editor.
class HoverBubble
{
public:
    explicit HoverBubble (TSKIN& skin);
    ~HoverBubble();

    // On every mouse move and drag of the editor: remembers when the mouse last moved.
    void trackMouse (juce::Point<int> screenPosition, int64_t nowMs);
    // From the refresh: shows the text when the mouse has rested more than 1000 ms.
    void showIfIdle (int64_t nowMs);
    void hide();
    bool isShowing() const;

    bool enabled = false;             // the mouse is inside the editor
    juce::String text;
    juce::Point<int> lastPosition;
    int64_t lastMoveMs = 0;

private:
    juce::BubbleMessageComponent bubble { 200 };
};
