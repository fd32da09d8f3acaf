#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ENGINE/EngineViewState.h"

// What the engine computes for the parameters page and its small displays: the layout,
// colours and texts of every parameter's control, each sound's view (zoom and scroll), the
// mouse state the page writes before each call of the mouse handling, and the previews.
// The page only draws this data and forwards its mouse events.
//
// Threads: everything here is written and read on the message thread, with three exceptions
// that are atomics: the pending page refreshes asked for from other threads (the audio thread
// applying host automation), and the shape previews' code, bend and dirty flag, which the
// parameter apply may write from the audio thread.

// One sound's view of the page: zoom and scroll in page units.
struct ParamPageView
{
    int64_t lastZoomTime = 0;         // ms of the last wheel zoom step
    int64_t zoomHoldMs = 1000;        // the wheel keeps zooming within this time of a zoom step
    float zoom = 1.0f;                // >= 1
    float maxZoom = 2.0f;
    float scrollX = 0.0f;             // 0 .. (zoom - 1) x 0.925
    float scrollY = 0.0f;             // 0 .. 2
    float contentExtent = 0.0f;       // lowest edge of the page's content, 0..1 of the page height
    bool panDragging = false;         // a press on empty page space is panning the view
    float zoomApplied = 1.0f, scrollXApplied = 0.0f, scrollYApplied = 0.0f;
    // The view in use before the page's right click on empty space returned to the default one.
    float savedZoom = 1.0f, savedScrollX = 0.0f, savedScrollY = 0.0f;

    // Moves the view, kept within its limits (a positive dy only while the content reaches
    // 0.9 of the page height), and takes the applied copies.
    void scrollBy (float dx, float dy) noexcept;
};

// The 128-point preview of one shape (an oscillator's or an LFO's phase or amp shape).
// The parameter apply sets the code and bend and marks it dirty (any thread); the editor's
// refresh rebuilds the values (message thread).
struct ShapePreview
{
    static constexpr int numValues = 128;

    std::atomic<int32_t> shape { 0 };       // CurveShapeType code
    std::atomic<float> bend { 0.0f };
    std::atomic<bool> dirty { false };
    float values[numValues] {};
    int32_t size = 256;

    // Takes a new code or bend; marks the preview dirty when either changed.
    void set (int newShape, float newBend) noexcept;
};

// The waterfall preview of one oscillator of the current sound: up to 255 rows of points,
// each with a colour and a position in the preview box (0..1), and the highlighted row.
struct GeneratorPreview
{
    static constexpr int maxRows = 255;
    static constexpr int maxSamplesPerRow = 8192;     // 256 points

    bool visible = false;
    int rows = 0, samplesPerRow = 0, pointsPerRow = 0;
    uint32_t gridColour = 0, highlightColour = 0;
    // Made when the preview is first shown.
    std::vector<uint32_t> cellColours;
    std::vector<juce::Point<float>> cellPositions;
    std::vector<juce::Point<float>> highlight;
    // Where each row's points begin in the two lists, and their end (rows + 1 entries): the
    // highlighted row holds all its points, every other row only those of its checkerboard.
    std::vector<int> rowStarts;

    // What the last build read; a build with the same inputs is skipped unless the preview
    // is marked dirty (the end of a load flash, an edit of the wave curve it plays, a load of
    // its sound's curves, which may run on the audio thread, a rebuilt table).
    std::array<double, 15> lastInputs {};
    std::atomic<bool> dirty { false };
};

// Rectangles of the page the engine needs from the page (page fractions).
struct PageRects
{
    EdgeRect paramArea { 0.0f, 0.03f, 1.0f, 1.0f };   // the parameter zone
    EdgeRect filterCloseBox;                           // copied from the filter block's last control
    static constexpr int maxChoiceItems = 128;
    EdgeRect choiceItems[maxChoiceItems];              // the open choice list's items
    int choiceItemCount = 0;
};

// A modulation source dragged onto a parameter: from the page's source cells (an LFO, an
// envelope, a macro...) or from the curve selector (source 34 + curve, no source parameter).
// Armed at the press, moved past 3 pixels, dropped by the editor's release.
struct ModulationDrag
{
    bool armed = false;
    bool moved = false;               // also the page's assign mode while dragging
    bool labelVisible = false;
    int sourceParam = -1;             // the source's own parameter, -1 for a curve
    int sourceIndex = 0;              // the matrix source code
    bool switchOn = false;            // the drop also switches the source's parameter on
    juce::String name;
    juce::Rectangle<int> label;       // the floating label, page pixels: centred on the pointer once moved
    juce::Point<int> origin;          // where the drag began (the source's handle or cell), page pixels
    juce::Point<int> pointer;         // where the drag is, page pixels
};

// The page data of every parameter id and the page's working values.
struct ParamPageState
{
    static constexpr int numIds = 1024;
    static constexpr int numSounds = 4;

    int64_t reserved = -1;
    ParamPageView views[numSounds];

    int pageSound = -1;               // the sound the page was last built for (-1 forces a rebuild)
    uint32_t switchesSeen = 0;        // the shared "Show:" switches' change count of the last layout
    bool pageReady = false;
    int definedParamCount = 1024;     // the parameter table's count, taken at start-up
    float pageWidth = 1.0f;
    int columns = 8;
    // Metrics of the last rebuild, page units.
    float cursorHalfWidth = 0.0007f, rowCounter = 0.0f, rowHeight = 0.02f, rowGap = 0.01f;
    float columnMargin = 0.005f, columnWidth = 0.004f, topOrigin = 0.1f, topOffset = 0.1f;
    float horizontalInset = 0.0f, lastPlacedRow = 0.0f;

    // Per parameter id.
    uint8_t hidden[numIds] {};
    uint8_t deployed[numIds] {};
    uint8_t header[numIds] {};
    EdgeRect cursorRects[numIds];     // the control and bar rectangles are the engine's layoutRects
    uint32_t baseColours[numIds] {};
    uint32_t borderColours[numIds] {};
    uint32_t faderColours[numIds] {};
    uint32_t cursorColours[numIds] {};
    uint32_t shadeColours[numIds] {};
    juce::String nameTexts[numIds];
    juce::String valueTexts[numIds];
    juce::String emptyText { " " };

    // The page's rectangles and the preview places copied after a rebuild.
    PageRects rects;
    EdgeRect oscPreviewRects[2];
    EdgeRect lfoPreviewRects[4];
    EdgeRect lfoBarRects[4];
    EdgeRect filterPreviewRect;     // the filter preview's cell (62) as last drawn: its hover test

    ModulationDrag modDrag;

    // Mouse state the page writes before each call of the mouse handling.
    bool pageMouseDown = false;       // set on press and drag, cleared on release and plain moves
    int pageRightButton = 0;          // 1 when the event involves the right button
    bool pageShiftHeld = false;
    bool pageCtrlHeld = false;
    double dragDx = 0.0, dragDy = 0.0;   // the editor's drag tracker: last movement / its size

    // Milliseconds for the wheel's zoom hold; the editor points it at its own clock.
    std::function<int64_t()> clock = [] { return (int64_t) juce::Time::currentTimeMillis(); };

    // Previews.
    ShapePreview oscShapes[numSounds][2][2];      // [sound][oscillator][phase, amp]
    ShapePreview lfoShapes[numSounds][4][2];      // [sound][LFO][phase, amp]
    GeneratorPreview generatorPreviews[2];        // oscillators A and B of the current sound
    bool previewsChanged = false;                 // a preview was rebuilt since the last refresh

    // Page refreshes asked for off the message thread, made by the editor's refresh.
    std::atomic<bool> pendingAll { false };
    std::atomic<bool> pendingAny { false };
    std::atomic<uint32_t> pendingIds[numIds / 32] {};
};
