#pragma once

#include <JuceHeader.h>
#include <functional>

#include "INTERFACE/FramePanel.h"

// The MIDI side of the frame: the on-screen keyboard, the MIDI monitor with its learn and
// map buttons, and the MIDI-learn map of the current program.

//==============================================================================
// A row of labelled cells; reports the clicked cell (-1 between cells).
class JMATRIX_SELECTOR : public FramePanel
{
public:
    JMATRIX_SELECTOR();

    struct Cell
    {
        juce::Rectangle<float> rect;
        juce::Colour background, border, text;
        juce::String label;
    };

    // mode 0: radio (the clicked cell stays selected), 1: buttons (none selected after release).
    void setup (int count, juce::Rectangle<float> rect, const juce::StringArray& labels, int mode);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void (int cell)> onCellClicked = [] (int) {};
    int selectedCell = 0;
    int mode = 0;
    int columns = 0, rows = 1, cellCount = 0;
    juce::Rectangle<float> setupRect;
    juce::Array<Cell> cells;
};

//==============================================================================
// The MIDI-learn map of one sound (or the master): assign the last controller to a free
// parameter, remove an assignment, clear, load and save the whole map (".mmp").
class MIDI_MENU : public FramePanel
{
public:
    MIDI_MENU();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    void clearMap();
    void loadMap();
    void saveMap();

    // The grid index of the cell at a position, -1 when none (layout as painted).
    int cellAt (juce::Point<int> position) const;
    juce::Rectangle<float> cellRect (int index) const;
    // A target ".mmp" name for a chosen save file (the extension replaced unless it already
    // reads ".mmp" in any case).
    static juce::File mapFileFor (const juce::File& chosen);

    JMATRIX_SELECTOR soundSelector, fileSelector;
    bool listBuilt = false;
    juce::Array<int> paramIds;
    juce::StringArray paramNames;
    bool masterMode = false;
    int selectedSound = 0;
    float gridTop = 0.0f;
    juce::Rectangle<int> area, descriptionRect;
    float fontHeight = 12.0f;

    static constexpr int rowsPerColumn = 45;
    static const char* const description;

private:
    void buildList();
    int columnCount() const noexcept { return masterMode ? 1 : 8; }
    int entryCount() const noexcept { return masterMode ? rowsPerColumn : paramIds.size(); }
    void readSelection();
};

//==============================================================================
// A vertical strip of the 128 MIDI notes, low notes at the bottom: a press plays the key on
// the current sound (through the engine's interface note queue), the right button locks it.
class KEYBOARD : public FramePanel
{
public:
    KEYBOARD();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The key at a position, -1 when none.
    int keyAt (juce::Point<int> position) const;
    // Follows the note the current sound plays (the refresh calls it while KEY_CURRENT is on).
    void updateCurrentKey();

    std::function<void (int note)> onKeyPressed = [] (int) {};
    bool pressed = false;
    bool releaseOnUp = true;
    int currentKey = 0;
    juce::Colour clickColour { 0xff00aa00 };
    float infoFontHeight = 11.0f;
    juce::String samplesText, noteName, frequencyText, periodText, notesText;
    int heldKey = -1;
    int heldSound = 0, heldChannel = 1;    // where the held key's note-on went
    int keyHeight = 8;
    juce::Rectangle<int> keyRects[128];
    juce::Colour keyColours[128];
    static constexpr bool isBlack[12] { false, true, false, true, false, false, true, false, true, false, true, false };

private:
    void setInfoTexts (int key);
    void sendNote (bool on, int key);
};

//==============================================================================
// The last controller change received, the "Lrn" (MIDI learn) and "midi" (map) buttons.
class MIDIMON : public FramePanel
{
public:
    MIDIMON();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The monitor's text for a message: " ch C cc N\r\n   V" for a controller change, else empty.
    static juce::String messageText (const juce::MidiMessage& message);

    std::function<void (bool show)> onShowMidiMap = [] (bool) {};
    juce::Rectangle<int> area, messageRect, learnRect, midiRect;
    bool mapShown = false;
    float fontHeight = 11.0f;
};
