#pragma once

#include <JuceHeader.h>
#include <functional>

#include "INTERFACE/FramePanel.h"
#include "INTERFACE/SKIN/SkinLookAndFeels.h"

// The top header: the sound selector with its four volume faders, and the page tabs.
// Message thread only; meters and MIDI lights come from the audio thread unlocked.

namespace frame
{
    // Makes page 0..4 current: the page flags, then the engine's refresh of the current
    // sound, which lays the editor out for the page.
    void applyPage (DataManager& engine, int page);
}

// The five page tabs.
class TAB_SELECTOR : public FramePanel
{
public:
    TAB_SELECTOR();

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // The tab under an x position (clamped to 0..4).
    int tabAt (int x) const noexcept;

    bool pressed = false, mouseInside = false;
    int hovered = 0;
    int width = 0, height = 0;
    juce::Rectangle<int> tabs[5];
    const juce::StringArray labels { "Curve Editor", "Dual", "Parameters", "Sequencer", "About" };
};

// The four sounds' volume faders above the selector's cells (parameter 2 of each sound).
class LCD_FADERS_AREA : public FramePanel
{
public:
    LCD_FADERS_AREA();
    ~LCD_FADERS_AREA() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // Shows sound S's volume (after a change made elsewhere).
    void refreshFader (int sound);
    // Shows every sound's volume.
    void refreshFaders();

    std::function<void()> onFaderChanged = [] {};
    OtherLookAndFeel look;
    const int paramId = 2;
    OtherSlider faders[4];
    bool faderHeld = false;

private:
    void valueStep (int sound);
};

// The four sound cells: select, mute, rename, drag-swap, MIDI lights, meters, poly marks.
class SOUND_SELECTOR : public FramePanel
{
public:
    SOUND_SELECTOR();

    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // The rename dialog of sound S (asynchronous).
    void renameSound (int sound);
    // The cell under a point, -1 for none.
    int cellAt (juce::Point<int> p) const noexcept;

    std::function<void()> onShowPresetList = [] {};
    LCD_FADERS_AREA fadersArea;

    int width = 0, height = 0;
    bool pressed = false, mouseInside = false;
    juce::Point<int> lastPress;
    int hovered = 0;
    juce::Rectangle<int> currentCell;
    juce::Rectangle<int> cells[4], midiLights[4], muteStrips[4], grips[4], faderStrips[4];
    bool dragging = false;
    int dragSource = 0, dragTarget = 0;
    juce::Point<int> dragStart;
    juce::Rectangle<int> dragCopy;
    float meterLevels[4] {};

private:
    void openSoundPresets (bool switchToDual);
};

// The strip with the sound selector and the page tabs.
class TOP_HEADER : public FramePanel
{
public:
    TOP_HEADER();
    void resized() override;
    void paint (juce::Graphics&) override;

    TAB_SELECTOR tabSelector;
    SOUND_SELECTOR soundSelector;
};
