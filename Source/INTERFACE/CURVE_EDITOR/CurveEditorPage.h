#pragma once

#include <JuceHeader.h>
#include <array>
#include <functional>

#include "INTERFACE/FramePanels.h"
#include "ENGINE/LookupTables.h"

class Curve;
struct DragTracker;

// The curve editor page: the option strip along its top (duration fader and buttons, pitch
// range, curve tools), the shape template column at its left, the curve drawing area with
// its grid layer, and the bars around it. Message thread only. Every panel reaches the
// engine through the pointer the editor's wiring hands out (CV_EDITOR::wire); until then
// it paints its background and sends nothing.

//==============================================================================
// Helpers shared by the page's panels.
namespace curvepage
{
    // The hue (fraction of a turn) of curve n's colour, -1 for the current curve.
    float curveHue (const DataManager& engine, int curve);
    // The colour with its brightness multiplied (at most 1).
    juce::Colour withBrightness (juce::Colour c, float factor);
    // Red, green and blue times 5/7 (alpha kept), and the same distance towards white.
    juce::Colour darkened (juce::Colour c);
    juce::Colour lightened (juce::Colour c);
    juce::Font boldFont (const TSKIN& skin, float height, bool italic = false);

    // The duration menu's lengths in sixteenths and their names (dotted lengths named
    // dotted), and the quick buttons'.
    struct NamedLength { const char* name; double sixteenths; };
    extern const NamedLength durationMenu[23];
    extern const NamedLength durationButtons[4];
}

//==============================================================================
// The curve's duration on a logarithmic scale of 10 to 40,000 ms, with the loop switch,
// the duration lock and the scope link beside it.
class FaderPTR : public FramePanel
{
public:
    FaderPTR();

    std::function<void()> onChanged = [] {};
    std::function<void (const juce::String&)> onHelpText = [] (const juce::String&) {};
    DragTracker* dragTracker = nullptr;

    double positionToDuration (double x) const { return minDuration * std::pow (maxDuration / minDuration, x); }
    double durationToPosition (double ms) const { return std::log (ms / minDuration) / std::log (maxDuration / minDuration); }

    void updatePosition();
    void updateDurationText();
    void rebind();
    // Sets the duration with no lock handling (the entry dialog). A length given in beats
    // (a musical length) follows the tempo, one in milliseconds keeps its duration.
    void setDuration (double ms, bool inBeats = false);
    // Sets the duration under the lock rules (the duration buttons); asks before a locked
    // curve would have to be squeezed.
    void setDurationChecked (double ms, bool inBeats = false);
    // The track press and the drag step, as fractions.
    bool armAt (float fx, float fy);
    void disarm();
    void dragBy (double dx, double dy, bool fine);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // State read by the tests and the refresh.
    double position = 0.0;
    const double minDuration = 10.0, maxDuration = 40000.0;
    double* durationTarget = nullptr;
    juce::String readOut;
    bool armed = false, hovered = false, pendingCut = false;
    float lockFloorMs = 0.0f;
    juce::Rectangle<int> trackArea, knobArea, loopCell, lockCell, scopeCell;

private:
    struct Snapshot
    {
        float x[1024] {}, y[1024] {};
        uint8_t types[1024] {};
        int pointCount = 0;
    };

    Curve* curve() const;
    void takeLockSnapshot();
    void applyLockedScaling();
    void bringLengthInLine (bool inBeats);
    void rebuildGrid();
    void resetToBeat();
    void afterChange (bool inBeats = false);
    void applyDuration (double ms, bool rescale, bool inBeats);

    float relTrackLeft = 0.0f, relTrackRight = 1.0f, relTrackWidth = 1.0f;
    float knobPosition = 0.5f;
    float snapshotDuration = 1.0f;
    bool snapshotValid = false;
    std::unique_ptr<Snapshot> snapshot;
    const float dragGain = 3.0f;
};

//==============================================================================
// Five buttons of quick musical lengths and the "Duration:" menu; lengths go through the
// fader's lock rules.
class CV_DURATION_BUTTONS : public FramePanel
{
public:
    CV_DURATION_BUTTONS();

    std::function<void (const juce::String&)> onHelpText = [] (const juce::String&) {};
    FaderPTR* fader = nullptr;

    void applyButton (int index);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool hovered = false, mouseIsDown = false;
    int hoveredButton = 0, pressedButton = 0;
    std::array<juce::Rectangle<int>, 5> buttons;

private:
    void applySixteenths (double sixteenths);
};

//==============================================================================
// The range of the pitch curve: parameters 6 (bottom) and 7 (top) of the current sound.
class CV_MIN_MAX : public FramePanel
{
public:
    CV_MIN_MAX();

    void updatePitchRange();
    void checkRangeChanged();
    // Re-maps the pitch curve's points from the shown range to a new one so that they keep
    // their pitches (only with force or after a SHIFT gesture). An empty range is refused.
    void rescaleCurve (int newMin, int newMax, bool force);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    bool extendWithCompensation = false, compensateByDefault = true;
    bool mouseIsDown = false, hovered = false;
    int shownMin = -48, shownMax = 48;
    bool rangeChanged = false;
    double lowFrequency = 20.0, highFrequency = 20000.0;
    bool pressingMax = false, pressingMin = false;
    juce::Rectangle<int> minBox, maxBox, hoverBox;
    float fontHeight = 11.0f;

    // The sound's applied range (semitones) and the playing note's offset.
    double appliedMin() const;
    double appliedMax() const;
    double notePitchOffset() const;

private:
    void takeShownRange();
    void storeParam (int id, float normalised, bool notifyHost);
    double semitones (int id) const;
};

//==============================================================================
// Fourteen buttons: display and editing switches, curve operations and their menus.
class CV_TOOLS : public FramePanel
{
public:
    CV_TOOLS();

    std::function<void()> onChanged = [] {};
    std::function<void()> onLayout = [] {};

    struct Cell
    {
        juce::Rectangle<int> area;
        juce::String label;
        juce::Colour fill { 0xff252525 }, border { 0xff555555 }, text { 0xff666666 };
        uint8_t* flag = nullptr;
    };

    void bindEngineFlags();
    void refreshCellColours();
    void refreshCellColour (int i);
    juce::PopupMenu buildShapeMenu() const;
    juce::PopupMenu buildProcessMenu() const;
    juce::PopupMenu buildViewMenu() const;
    juce::PopupMenu buildGridMenu() const;
    void runGridMenu();
    void applyGridChoice (int result);
    void applyViewChoice (int result);
    void applyMenuTool (int code, bool fromProcessMenu);
    void runButton (int index, bool rightButton);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static int cellAt (float x, int width);
    static const char* const labels[14];
    static const char* const helpLines[14];

    std::array<Cell, 14> cells;
    bool hovered = false, pressHighlight = true, toggleOnAnyPress = false, mouseIsDown = true;
    int hoveredCell = 0, helpCell = 0;

private:
    void closingSteps();
};

// The sequencer's automation lane picked from a menu becomes the current curve: 64 steps.
void importSeqLaneToCurve (DataManager& engine);
// The lane's 64 values of its current pattern written into the current curve as steps.
void writeLaneToCurve (DataManager& engine, int lane);

//==============================================================================
// The strip along the page's top holding the four panels above.
class CV_OPTIONS : public FramePanel
{
public:
    CV_OPTIONS();
    void resized() override;

    FaderPTR fader;
    CV_DURATION_BUTTONS durationButtons;
    CV_TOOLS tools;
    CV_MIN_MAX minMax;
};

//==============================================================================
// The sixteen shape templates, dragged onto a curve segment.
class CV_SHAPES_SELECTOR : public FramePanel
{
public:
    CV_SHAPES_SELECTOR();

    void buildThumbnails();
    static juce::Path makeThumbnailPath (const std::vector<juce::Point<float>>& points, float width, float height);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::Rectangle<int> strip { 0, 0, 50, 50 };
    int pressedTemplate = -1, hoveredTemplate = -1;
    juce::Image dragPicture, shadowPicture;
    juce::Array<juce::Path> thumbnails;
    bool mouseInside = false;
    std::array<std::array<float, 4>, 16> cells {};   // x1, y1, x2, y2 relative
};

//==============================================================================
// The drawing area's bottom layer: background, shaded frame, grid from TimeGrid, bar
// shading, labels and the curve's name.
class BACKGROUND_N_GRID : public FramePanel
{
public:
    BACKGROUND_N_GRID() : FramePanel ("BACKGROUND_N_GRID") {}
    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override { repaint(); }
    void paintGrid (juce::Graphics&);
    // The note value written over a column at p beats, empty when it has none.
    static juce::String noteValueLabel (double beats);

    float labelFontHeight = 12.0f;
};

#include "INTERFACE/CURVE_EDITOR/CurveWindow.h"

// Fades to a quarter while the mouse is elsewhere (after it first left).
class FadingBar : public FramePanel
{
public:
    using FramePanel::FramePanel;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    std::function<void()> onChanged = [] {};
    std::function<void (const juce::String&)> onHelpText = [] (const juce::String&) {};
    bool hovered = false;

protected:
    virtual juce::String helpLine() const = 0;
    virtual bool sendsThroughCallback() const { return false; }
    virtual bool keepsHoverFlag() const { return false; }
};

#include "INTERFACE/CURVE_EDITOR/SegmentBar.h"

// The scale handles beside the editing window: a range of values (1 at the top, 0 at the
// bottom) whose handles and middle bar rescale or shift the current curve's values (left
// half) or only place the range (right half).
class BIRF : public FadingBar
{
public:
    BIRF();
    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // A press at (x, y) in fractions of the control; true when it lies inside.
    bool pressAt (float x, float y, bool doubleClick);
    // One drag step: the tracker's steps as fractions of the editor's size and its flags.
    void dragRange (float dx, float dy, bool horizontal, bool vertical);
    void updateGeometry();
    // The release: every gesture flag cleared.
    void endGesture();

    struct Box
    {
        float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
        bool contains (float x, float y) const noexcept { return x0 <= x && x < x1 && y0 <= y && y < y1; }
    };

    DragTracker* tracker = nullptr;
    int width = 0, height = 0;
    bool leftButtonDown = false, rightButtonDown = false;
    juce::Colour leftColour, rightColour, topColour, bottomColour, middleColour;
    float handleHeight = 0.04f;
    float guideOffset = 0.02f;
    float rangePercent = 100.0f;
    float topShift = 0.0f;
    float rangeWidth = 1.0f;
    float valueScale = 1.0f;
    float separatorX = 0.5f;
    float middleY = 0.5f;
    bool pressInside = false;
    bool scaleMode = false, shiftMode = false;
    bool topHeld = false, bottomHeld = false, middleHeld = false;
    bool armed = false;
    bool leftPress = false, rightPress = false;
    float widenStep = 0.0f;
    float rangeTop = 0.0f, rangeBottom = 0.0f;
    float topAtPress = 0.0f, bottomAtPress = 0.0f;
    Box wholeBox, leftBox { 0, 0, 0.5f, 1 }, rightBox { 0.5f, 0, 1, 1 };
    Box topHandle, bottomHandle, middleBar;

protected:
    juce::String helpLine() const override;

private:
    void applyToCurve (bool scale, float dy);
};

class GRID_SELECTOR : public FadingBar
{
public:
    GRID_SELECTOR() : FadingBar ("GRID_SELECTOR") {}
    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    // The X or Y division menu (Y when `at` lies in the Y row), answered through the dialog service.
    void showDivisionMenu (juce::Point<int> at);
    void buildDivisionMenu (bool vertical);

    juce::PopupMenu menu;
    static constexpr int entryCount = GridSettings::numDivisions;
    juce::Rectangle<int> bounds, snapRow, xRow, yRow;
protected:
    juce::String helpLine() const override;
    bool keepsHoverFlag() const override { return true; }
};

// The family of scroll-and-zoom bars: the visible range as a body between two handles
// along the bar's axis (x from the left; the vertical bar y from the top, where the top is
// the high end). Geometry in pixels along the axis.
class ZoomBar : public FadingBar
{
public:
    ZoomBar (const juce::String& name, bool isVertical, double ratio);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // The visible range in the curve's values along the bar's axis (x start and end; y low
    // and high).
    virtual void setVisibleRange (double lo, double hi) = 0;
    // One pan (movement along the bar) or zoom (across it, about the anchor) step from the
    // editor's drag tracker.
    virtual void scrollByPixels (float anchor, bool invert, bool scaleBySpan, bool fine) = 0;

    // The full range.
    void resetZoom();
    // Handles and body placed again from the range held in the engine (after a change of the
    // curve shown), without applying it.
    void followRange() { placeFromRange(); repaint(); }
    // Body to range, view refresh and onChanged.
    void applyHandles();
    // Handles beside the body, kept inside the bar.
    void placeHandles();
    // The body is as short as it may get: zooming in further is refused.
    bool atMinimumWidth() const;

    // Moves the pointer to a handle's centre (screen pixels); tests replace it.
    static std::function<void (juce::Point<int>)> movePointer;

    const bool vertical;
    const double handleRatio;
    bool showReadout = false;
    double anchor = 0.5;
    bool zoomStarted = false, pending = false, pressed = false;
    bool grabStart = false, grabEnd = false, grabBody = false;
    int minimumHandleWidth = 8;       // the shortest body, pixels
    float handleWidth = 95.0f;        // the body's length, pixels
    float usableWidth = 100.0f;       // the bar's length along its axis
    double d = 0.0, h = 0.0, track = 0.0;
    double firstLo = 0.0, firstHi = 0.0, bodyLo = 0.0, bodyHi = 0.0, secondLo = 0.0, secondHi = 0.0;
    juce::Point<float> pointer, pressPoint;

protected:
    bool sendsThroughCallback() const override { return true; }
    // The range along the axis: 0 at the bar's start, as fractions.
    void axisRange (double& a0, double& a1) const;
    void storeAxisRange (double a0, double a1);
    // Handles and body from the range held in the engine.
    void placeFromRange();
    void refreshCurveView();
    juce::Rectangle<float> along (double lo, double hi, float thickness) const;
    double alongAxis (juce::Point<float> p) const { return vertical ? p.y : p.x; }
    double acrossAxis (juce::Point<float> p) const { return vertical ? p.x : p.y; }
    void dragHandleAcross (double c);
    void dragHandleAlong (double position);
    void applyWheel (double s, juce::Point<float> p);
    // The body, 0.9 of the bar thick and centred across it (left and top edges inside).
    bool overBody (juce::Point<float> p) const;
    // One pan step of lo..hi (span wide) for the tracker's normalised step along the axis,
    // scaled by the editor's length over the bar's and kept inside 0..1.
    void panStep (double& lo, double& hi, double span, double normalisedStep, bool invert, bool scaleBySpan, double f) const;
};

class CV_ZOOM_HORIZONTAL : public ZoomBar
{
public:
    CV_ZOOM_HORIZONTAL() : ZoomBar ("CV_ZOOM_HORIZONTAL", false, 0.04) {}
    void setVisibleRange (double start, double end) override;
    void scrollByPixels (float anchor, bool invert, bool scaleBySpan, bool fine) override;
protected:
    juce::String helpLine() const override;
    bool keepsHoverFlag() const override { return true; }
};

class CV_ZOOM_VERTICAL : public ZoomBar
{
public:
    CV_ZOOM_VERTICAL() : ZoomBar ("CV_ZOOM_VERTICAL", true, 0.05) {}
    void setVisibleRange (double low, double high) override;
    void scrollByPixels (float anchor, bool invert, bool scaleBySpan, bool fine) override;
protected:
    juce::String helpLine() const override;
};

//==============================================================================
class CV_EDITOR : public FramePanel, public juce::DragAndDropContainer
{
public:
    CV_EDITOR();
    ~CV_EDITOR() override;

    // The editor's wiring: engine and drag tracker for the page and every panel on it.
    void wire (DataManager* engine, DragTracker* tracker);
    // The refresh's step for a changed current curve: the pitch range only for curve 0,
    // the fader on the current curve's length, the segment bar.
    void curveViewChanged();

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void panView();
    float toMainWindowFraction (float x) const;

    DragTracker* dragTracker = nullptr;
    CV_MAIN_WINDOW mainWindow;
    CV_ZOOM_HORIZONTAL zoomHorizontal;
    CV_ZOOM_VERTICAL zoomVertical;
    BIRF rangeHandles;
    CV_OPTIONS options;
    GRID_SELECTOR gridSelector;
    CV_SHAPES_SELECTOR shapes;
    SEG_Manager segments;

    int lastWidth = 0, lastHeight = 0;
    juce::Rectangle<int> dragBox { 0, 0, 20, 20 };
    float dropPosition = 0.0f;
};
