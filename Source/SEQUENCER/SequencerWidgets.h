#pragma once

#include <JuceHeader.h>

#include <functional>
#include <memory>
#include <vector>

// The small widgets of the sequencer page as model records: range faders, cell grids and
// XY pads. Each keeps its boxes in page-relative units (0..1 over the page) and its state;
// the page paints them and routes the mouse to them.
namespace seq
{
    using HelpCallback = std::function<void (const juce::String&, bool)>;
    using CursorCallback = std::function<void (juce::MouseCursor::StandardCursorType)>;

    struct Box
    {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        bool contains (float x, float y) const noexcept { return x >= left && x < right && y >= top && y < bottom; }
        bool containsInclusive (float x, float y) const noexcept { return x >= left && x <= right && y >= top && y <= bottom; }
    };
}

// Two-handle range over a box; the raw start and end are what the records store, the
// quantised values (rounded to the bound step count) are what the stepping reads.
struct RangeFader
{
    static constexpr const char* helpText = "RF Loop | YDrag = scale, X = shift, Rclic/dbleClic = reset";

    seq::HelpCallback onHelp;
    juce::uint8 hover = 0;
    float quantStartPosition = 0.0f, quantEndPosition = 1.0f;
    float quantStart = 0.0f, quantEnd = 1.0f, quantLength = 1.0f;
    const int* stepSource = nullptr;
    juce::uint8 bound = 0;
    int quantStartIndex = 0, quantEndIndex = 0;
    float rawLength = 1.0f, rawStartCopy = 0.0f, rawStart = 0.0f, rawEnd = 1.0f;
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    seq::Box startHandle, endHandle, bar;
    juce::uint8 startPressed = 0, endPressed = 0, barPressed = 0;   // which part shows pressed
    juce::uint8 dragging = 0;
    float barMargin = 0.0f;
    float handleWidth = 0.03f;
    juce::uint8 startDrag = 0, endDrag = 0, barDrag = 0;
    float minimumGap = 0.005f;
    float roomRight = 0.0f, roomLeft = 0.0f;
    float width = 1.0f;
    float startGrab = 0.0f, endGrab = 0.0f;
    float barGrabX = 0.0f, barLeftAtGrab = 0.0f, barRightAtGrab = 0.0f, barShift = 0.0f;
    float startPosition = 0.0f, endPosition = 1.0f;

    void setBounds (float newLeft, float newRight, float newTop, float newBottom, const int* steps);
    void layout();
    void setValues();                   // places the handles from rawStart/rawEnd
    void computeValues();               // raw values from the handles, then quantise
    void quantise();
    void snapToSteps();
    void limitStart();
    void limitEnd();
    void updateBoxes();

    bool mouseDown (float x, float y, bool doubleClick, bool right);
    bool mouseMove (float x, float y, float dy, bool horizontalDominant, bool verticalDominant);
    bool mouseUp();
};

// The output range of an automation lane: lane value 0 maps to the minimum, 1 to the maximum.
struct LaneFader
{
    double* minimum = nullptr;          // the lane's stored minimum and maximum
    double* maximum = nullptr;
    double rangeLength = 1.0, minimumCopy = 0.0;
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    double handleWidth = 0.03, inset = 0.06, minimumGap = 0.00001;
    double startPosition = 0.0, endPosition = 1.0;
    float width = 1.0f;

    void setBounds (float newLeft, float newRight, float newTop, float newBottom);
    void layout();
    void resetLayout();                 // handles placed from the stored minimum and maximum
    void computeValues();
    void limitStart();
    void limitEnd();

    // The mouse (message thread): a drag on a handle moves that end, on the bar shifts the
    // range; vertical movement scales it.
    static constexpr const char* helpText = "Ranges the output";
    float outlineThickness = 1.0f;
    juce::uint8 dragging = 0, startDrag = 0, endDrag = 0, barDrag = 0;
    double startGrab = 0.0, endGrab = 0.0, barGrabX = 0.0, barLeftAtGrab = 0.0, barRightAtGrab = 0.0, barShift = 0.0;
    double roomLeft = 0.0, roomRight = 0.0;
    seq::Box startBox() const noexcept { return { (float) startPosition, top, (float) (startPosition + handleWidth), bottom }; }
    seq::Box endBox() const noexcept { return { (float) (endPosition - handleWidth), top, (float) endPosition, bottom }; }
    seq::Box barBox() const noexcept { return { (float) (startPosition + handleWidth), top, (float) (endPosition - handleWidth), bottom }; }
    bool contains (float x, float y) const noexcept { return x >= left && x <= right && y >= top && y <= bottom; }
    bool mouseDown (float x, float y, bool doubleClick, bool right);
    void mouseMove (float x, float y, float dy, bool horizontalDominant, bool verticalDominant);
    void release() noexcept { dragging = startDrag = endDrag = barDrag = 0; }
};

// A grid of labelled cells. A bound selector shows the cell of an int it is bound to; a
// free grid reports each click to its owner.
struct CellGridSelector
{
    // One cell of a selector grid (SelectorCell): its box and label, the flag it shows, and
    // the colours it is drawn in (fill, border, text).
    struct Cell
    {
        seq::Box box;
        juce::String label;
        juce::uint8* ownFlag = nullptr;
        const CellGridSelector* grid = nullptr;
        juce::uint32 fillColour = 0xff252525, borderColour = 0xff555555, textColour = 0xff707070;
        juce::uint8 chosen = 0;          // drawn in the "on" colours
    };

    seq::HelpCallback onHelp;
    std::function<void (int cell, bool right)> onClick;
    juce::uint8 hover = 0;
    juce::String helpText;
    int hoveredCell = -1;
    juce::uint8 pressed = 0, pressedFill = 0, ctrlFlag = 0, rightFlag = 0;
    int cellCount = 0, columns = 1, rows = 1;
    juce::uint8 pressedInside = 0, selectionChanged = 0;
    int* boundValue = nullptr;
    juce::uint8 toggled = 0;
    juce::uint8 showBound = 1;
    juce::uint8 toggleAny = 0;
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    std::vector<Cell> cells;
    float insetX = 0.00125f, insetY = 0.005f;
    juce::uint8 chosenVisible = 0, chosenVisibleRest = 0;

    // Bound (value != nullptr) or free grid over a box.
    void build (int* value, float l, float r, float t, float b, int cols, int rowCount,
                const juce::StringArray& labels, const juce::String& help,
                std::function<void (int, bool)> click);
    void layoutCells();
    void refreshCell (int i);
    void refreshAllCells();
    int cellAt (float x, float y) const noexcept;
    void selectCell (int i);
    bool hoverAt (float x, float y);
    bool mouseDown (float x, float y, bool ctrl, bool right);
    bool dragSelect (float x, float y, bool mouseIsDown);
    bool mouseUp();
};

using SelectorCell = CellGridSelector::Cell;

// The scale grid: twelve note cells, each on or off; MIDI note n belongs to cell (n + 3) mod 12.
struct CellGrid
{
    struct Cell
    {
        seq::Box box;
        juce::String label;
        juce::uint8 on = 0;
    };

    static constexpr const char* helpText = "Scalor | Let enable/disable some notes to be generated by random";

    seq::HelpCallback onHelp;
    juce::uint8 hover = 0;
    juce::uint8 scaleOn = 0;
    int cellCount = 12, columns = 1, rows = 12;
    juce::uint8 hit = 0;
    float outlineThickness = 2.0f;
    float x0 = 0.55f, y0 = 0.005f, x1 = 0.58f, y1 = 0.35f;
    Cell cells[12];
    float marginX = 0.00125f, marginY = 0.005f;
    float width = 0.03f, height = 0.345f;

    CellGrid();
    void layoutCells();
    int cellAt (float x, float y) const noexcept;
    void refreshAllCells();
    bool handleClick (float x, float y, bool right);
    bool updateHover (float x, float y);
    static int cellOfNote (int note) noexcept { return ((note % 12) + 12 + 3) % 12; }
    bool allows (int note) const noexcept { return cells[cellOfNote (note)].on != 0; }
};

// A pad on the page that, while dragged, records its x into one automation lane and its y
// into another.
struct XyPad
{
    using Callback = std::function<void (int pad, bool pressed, int xLane, int yLane, float x, float y)>;
    // Shows the lane menu and hands the chosen lane (0 when dismissed) to the last argument.
    // The engine installs one that asks through the editor's dialogs; empty, nothing is asked.
    using LaneChooser = std::function<void (const juce::String& title, int current, std::function<void (int)> done)>;

    static constexpr const char* helpText = "XY pad | drag to record target lanes. right clic to change targets.";

    int padIndex = 0;
    seq::Box box;
    float centreX = 0.0f, centreY = 0.0f;
    float padX = 0.0f, padY = 0.0f;
    juce::uint8 hover = 0;
    int yLane = 0, xLane = 1;
    juce::uint8 pressed = 0;
    juce::String caption;
    Callback onRecord;
    seq::CursorCallback onCursor;
    seq::HelpCallback onHelp;
    LaneChooser chooseLane;
    std::shared_ptr<int> alive = std::make_shared<int> (0);   // menus answer only while the pad lives

    void build (int index, seq::Box rectangle, Callback callback);
    void updateHelpText();
    bool handleMouse (int kind, float x, float y, bool right);   // 0 down, 1 up, 2 move or drag

    // The lane menu: the title as its header, "lane 0" .. "lane 7" with the current one ticked;
    // and the lane of a chosen menu item (0 when dismissed).
    static juce::PopupMenu laneMenu (const juce::String& title, int current);
    static int laneOfMenuItem (int item) noexcept { return item > 0 ? juce::jlimit (0, 7, item - 1) : 0; }
};
