#pragma once

#include <JuceHeader.h>
#include <functional>
#include <vector>

#include "INTERFACE/FramePanel.h"

// One cell of the effect order strip: a module type (0..19) as shown.
struct FxOrderItem
{
    int type = 0;
    juce::Colour textColour;
    juce::String name;
    juce::Rectangle<int> rect;
    bool on = false;
};

// The current sound's twenty modules in processing order: a click switches a module, a
// sideways drag moves it, a right click restores the default order. The order is written to
// the sound's module order table with the audio thread held out, so a block never walks a
// half-written order. Message thread only.
class FXORDER : public FramePanel
{
public:
    FXORDER();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void refreshItem (int index);
    void reloadFromSound();
    void refreshAll();
    void writeOrder();
    // The on state of a module type in the current sound (the amplifier is always on).
    bool isModuleOn (int type) const;

    juce::Viewport* viewport = nullptr;         // the page's viewport; its drag scrolling pauses during a press
    std::function<void()> onChanged = [] {};
    int margin = 1;
    bool hovered = false;
    int hoveredItem = 0;
    bool pressed = false, click = false;
    float fontHeight = 10.0f;
    juce::Point<int> mousePosition;
    static constexpr int itemCount = 20;
    int cellWidth = 0;
    int pressedItem = -1, pressedType = -1;
    std::vector<FxOrderItem> items, workingItems;

private:
    juce::Viewport::ScrollOnDragMode savedDragMode = juce::Viewport::ScrollOnDragMode::all;
    bool dragModeSaved = false;
    void holdViewport();
    void restoreViewport();
};
