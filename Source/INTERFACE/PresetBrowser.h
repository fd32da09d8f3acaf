#pragma once

#include <JuceHeader.h>

#include "INTERFACE/FramePanel.h"

class PresetTypeHandler;

//==============================================================================
// The preset browser: over the working area, the files of one preset kind in the handler's
// scanned folder as a grid of cells, with a folder column on the left (the parent, then the
// sub-folders). A click, the arrows or the wheel load a file at once through the kind's
// handler and leave the list open; Return, Escape, a right click, a double click or a click
// beside the files close it. The kind follows the page shown (curves, sounds, sequences)
// unless it was opened in program mode. Opening and closing are animated over 200 ms; the
// timer repaints only while something changed.
class LIST_PRESETS : public FramePanel, private juce::Timer
{
public:
    LIST_PRESETS();
    ~LIST_PRESETS() override;

    void open();
    void close();
    void requestRefresh();
    // The parent of the scanned folder, then its sub-folders; the scroll bar when they overflow.
    void refreshFolderColumn();
    // The folder chooser (through the dialog service): the chosen folder is scanned and listed.
    void chooseFolder();
    // Loads the file delta places from the current one (wrapping); flag: the load's flag.
    void step (int delta, bool flag);
    void stampClick();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // The cell of file i at the current reveal, in pixels; the file under a point (-1: none).
    juce::Rectangle<float> cellBounds (int index) const;
    int fileAt (juce::Point<int> p) const;
    // The folder entry a row of the folder column shows (row 0 is always the parent).
    int folderEntryOfRow (int row) const;
    // A cell's label: " 07   name" (three digits past 99 files).
    juce::String cellLabel (int index) const;
    juce::Rectangle<int> folderRowBounds (int row) const;

    // State (read by the editor and tests).
    bool dirty = true;
    int hoveredFile = -1;
    bool shown = false, programMode = false, empty = false;
    PresetTypeHandler* handler = nullptr;
    int fileCount = 0;
    juce::String extension { ".PGM" };
    juce::Point<int> mouse;
    bool mouseIsDown = false;
    static constexpr int rowsPerColumn = 24, columnCap = 5;
    juce::Array<juce::File> folderEntries;
    juce::Rectangle<int> changeFolderButton;
    bool closing = false;
    juce::Rectangle<int> area;
    float headerFraction = 0.05f;
    int hoveredFolderRow = -1;
    int folderWidth = 0;
    juce::int64 openTime = 0, clickTime = 0;
    double openProgress = 0.0;
    bool refreshRequested = false;
    juce::Rectangle<int> folderColumn, fileArea;
    int baseRowHeight = 20, rowHeight = 20;
    bool scrollBarShown = false, scrollBarDragged = false;
    int scrollOffset = 0, largestScrollOffset = 0, visibleFolderRows = 0;
    juce::Rectangle<int> scrollBar, scrollThumb;
    int repaints = 0;     // paints done by the timer

    // Wall-clock milliseconds; tests may move it.
    std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };

private:
    void timerCallback() override;
    // The reveal of the cells (0..1) at the current time, and whether the list is fully open.
    double progressNow() const;
    float reveal() const;
    int headerHeight() const;
    void load (int index, bool flag);
    bool ctrlUpFlag (bool ctrlDown) const;
    int pageHueKind() const;
    void paintFiles (juce::Graphics&, float k, double p, float g);
    void paintFolders (juce::Graphics&, double p);
    void placeThumb();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LIST_PRESETS)
};
