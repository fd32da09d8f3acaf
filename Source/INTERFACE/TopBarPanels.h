#pragma once

#include <JuceHeader.h>
#include <functional>

#include "INTERFACE/FramePanel.h"

// The title strip and its program toolbar. Message thread only.

namespace frame
{
    // The preset browsing used by the toolbars: the program handler's previous or next file
    // (on into the neighbouring folders), and loading or saving a preset of a kind through
    // the dialog service.
    void loadNeighbourProgram (DataManager& engine, int step);
    // The previous (step < 0) or next preset file of a kind, through the kind's handler.
    void stepPresets (DataManager& engine, int kind, int step, bool whole);
    // The load chooser opens inside parent (null: a window of its own).
    void askLoadPreset (DataManager& engine, int kind, juce::Component* parent);
    void askSavePreset (DataManager& engine, int kind);
    // The folder a kind's presets live in (0 curve, 1 sound, 2 sequencer, 3 program).
    juce::File presetFolder (DataManager& engine, int kind);

    // The title text: "  QUORBEL " + the version text ("1.3.031").
    juce::String titleText();
}

// Fourteen buttons acting on the whole program.
class PGM_TOOLS : public FramePanel
{
public:
    PGM_TOOLS();

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void showMoreMenu();
    // Copies oscillator `from` (0 A, 1 B) of the current sound onto `to`.
    void copyOscillator (int from, int to);
    // Runs export item 2..6 of the more menu.
    void runExport (int item);
    int buttonAt (juce::Point<int> p) const noexcept;

    std::function<void (const juce::String&)> onHelpLine = [] (const juce::String&) {};
    std::function<void()> onShowPresetList = [] {};
    std::function<void()> onLayoutChanged = [] {};

    int width = 0, height = 0;
    float labelHeight = 12.0f;
    int hovered = -1, lastHovered = -1;
    bool pressed = false;
    juce::Point<int> lastPosition;
    int pressedButton = 0;
    juce::Rectangle<int> buttons[14];
    const juce::StringArray labels { "Pgm", " = ", "<", ">", "L", "W", "Init", "A", "B", "R", "Osc", "Key", "Msr", "+" };
};

// Title, drag-out zone for exported files, program name and the program toolbar.
class TOP_BAR : public FramePanel
{
public:
    TOP_BAR();

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    std::function<void()> onShowPresetList = [] {};
    PGM_TOOLS pgmTools;

    int width = 1024;
    float textHeight = 12.0f;
    juce::Rectangle<int> titleZone, dragZone, nameZone;
    juce::Point<int> lastPosition;
    bool nameHover = false;
};
