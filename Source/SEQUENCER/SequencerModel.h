#pragma once

#include <JuceHeader.h>

#include <array>
#include <atomic>
#include <functional>

#include "SEQUENCER/SequencerWidgets.h"

// The step sequencer of the four sounds: the data that the records carry, the page edits
// and the engine's stepping reads. Widgets keep their boxes in page-relative units; what
// they paint and how they take the mouse belongs to the page.
//
// Threads: the page, the tools and record loading write the step and lane arrays on the
// message thread while the audio thread steps them, without a lock (every value is a plain
// word written whole). Two lists are handed over instead of being rewritten under the
// audio thread: a sound's note events are rebuilt only on the audio thread (other threads
// post a rebuild request, served at the start of the next block), and an automation lane's
// points (atomic) are copied once per block under the lane's edit counter.
namespace seq
{
    constexpr int numSounds          = 4;
    constexpr int numPatterns        = 8;
    constexpr int stepsPerPattern    = 32;
    constexpr int tripletSteps       = 24;
    constexpr int pointsPerLane      = 64;
    constexpr int tripletPoints      = 48;
    constexpr int numAutomationLanes = 8;
    constexpr int numChainCells      = 8;
    constexpr int numRates           = 15;
    constexpr int selectableRates    = 13;   // the selector and " Seq rate" reach 0..12
    constexpr int defaultRate        = 6;
    constexpr int maxNoteEvents      = 2 * stepsPerPattern;
    constexpr int maxBlock           = 2048;
    constexpr int numPatternTools    = 17;
    constexpr int numLaneTools       = 11;
    constexpr int gateLane           = 7;    // automation lane 7 scales the gate lengths

    extern const char* const rateLabels[numRates];
    extern const float rateBeatsTable[numRates];       // beats per pattern
    extern const juce::uint8 rateIsTripletTable[numRates];
    extern const char* const patternToolLabels[numPatternTools];
    extern const char* const laneToolLabels[numLaneTools];
    extern const char* const scaleNoteLabels[12];

    inline int clampRate (int r) noexcept     { return juce::jlimit (0, selectableRates - 1, r); }
    inline int clampPattern (int p) noexcept  { return juce::jlimit (0, numPatterns - 1, p); }
    inline int clampSound (int s) noexcept    { return juce::jlimit (0, numSounds - 1, s); }
    inline double frac (double x) noexcept    { return x - (double) (juce::int64) x; }

    // The program's 48-bit linear congruential generator (one process-wide state):
    // uniform in [0, 1) from the upper 32 of the 48 bits.
    double nextLcg48() noexcept;
    // The framework's shared random generator, uniform in [0, 1).
    float nextShared() noexcept;
}

juce::String patternToolHelpText (int cell);
juce::String laneToolHelpText (int cell);

struct SwingSetting
{
    juce::uint8 on = 0;
    float amount = 0.0f;
    float gridIndex = 4.0f;
    double divisor = 8.0;
    juce::String amountText { "0.0" };
    juce::String gridLabel { "/2" };

    void setGridIndex (float index);
    void reset();
    void assign (const SwingSetting& other);
    void setAmount (float newAmount);     // keeps the text in step
};

struct TrigorLane
{
    juce::uint8 triplet = 0;
    int stepCount = seq::stepsPerPattern;
    int currentPattern = 0;
    float on[seq::numPatterns][seq::stepsPerPattern] {};
    float length[seq::numPatterns][seq::stepsPerPattern] {};
    float velocity[seq::numPatterns][seq::stepsPerPattern] {};

    // Geometry on the page: the row from x0 to x1; each step's dot starts 5 % into its slot.
    float x0 = 0.035f, x1 = 0.55f, width = 0.515f;
    float stepWidth = 0.515f / 32.0f;
    float dotLeft[seq::stepsPerPattern] {};
    int fillDensity = 0;
    static constexpr float minimumGate = 0.015625f;
    static constexpr float gap = 0.001f;

    // Play state written by the stepping.
    double position = 0.0;
    int currentStep = 0, previousStep = 0, stepDifference = 0;
    float onValue = 0.0f, onChange = 0.0f, onAhead = 0.0f;
    int lastOnStep = -1;                // -1 until a step has played: nothing flashes
    float lastOnLength = 0.0f, lastOnVelocity = 0.0f;
    double blockAdvance = 0.0;

    // Installed by the model: rebuild the sound's note events; stop the sounding note.
    // (Nothing here rebuilds the piano roll's blocks or the bars: lane changes also run on the
    // audio thread, so the page derives them from the arrays on the message thread as it paints.)
    std::function<void()> onRebuildEvents;
    std::function<void()> onDropAndStop;
    seq::CursorCallback onCursor;
    seq::HelpCallback onHelp;

    void clear();
    void layoutSteps();
    void setTriplet (bool t);
    void setPattern (int p);
    int stepAt (float x) const noexcept;
    // Distance in pattern lengths from step i's dot to the next on step's dot less the gap,
    // or to the lane's end when no later step is on.
    float spaceAfter (int step) const noexcept;
    void fitGate (int step);
    void clampGates (int first, int end);
    void fitGates (int first, int end, bool randomise, float factor);
    void fillCycle (int first, int end, bool backwards);
    void clearWithGates();

    // Page gestures (message thread; LaneGestures.cpp).
    static constexpr float rowTop = 0.1f, rowBottom = 0.149f, gateBottom = 0.247f;
    juce::uint8 dragging = 0, hover = 0, paintStarted = 0, painting = 0, gateMode = 0, infoShown = 0;
    float paintValue = 1.0f, maximumGate = 1.0f;
    int editedStep = -1, gateDragStep = -1;
    int ctrlFirst = 0, ctrlEnd = seq::stepsPerPattern;
    juce::String infoText;
    juce::uint32 flashColour = 0;       // written by the page's paint, read by the piano roll's
    int onStepAt (float x, float y) const noexcept;
    // The largest gate the gate-drag step may take: to just before the next on step, or
    // to the lane's end. Stored as the drag's maximum gate.
    float gateSpace (bool toNext);
    int lastOnAtOrBefore (int step) const noexcept;
    void drawVelocity (float x, float y);
    void adjustGateAndVelocity (float gateDelta, float velocityDelta, bool all);
    bool handleDown (float x, float y, bool doubleClick, bool right, bool middle, int lastTriggered);
    bool handleMove (float x, float y, float gateDelta, float velocityDelta, bool ctrl, bool right, bool middle, int lastTriggered);
    bool endDrag();
};

struct GatorLane
{
    struct Point { float x = 0.0f, value = 0.0f; };
    static constexpr int maxPoints = 3 * seq::stepsPerPattern;

    juce::uint8 triplet = 0;
    int stepCount = seq::stepsPerPattern;
    int currentPattern = 0;
    float volume[seq::numPatterns][seq::stepsPerPattern] {};
    float volumeSum = 0.0f;
    double position = 0.0;
    int currentStep = 0;
    float currentVolume = 1.0f;
    double blockAdvance = 0.0;
    float smoothedGain = 0.0f;
    float blockVolumes[seq::maxBlock] {};

    // The envelope as the page draws it (message thread): rebuilt by the page before it paints
    // and by the page's tools. The audio thread never reads or writes it: valueAt derives the
    // same three points of a step from the volumes themselves.
    std::array<Point, maxPoints> envelope {};
    int envelopeCount = 0;

    void fillAll (float v);
    void refresh();            // total and envelope (message thread)
    void refreshSum();
    void setTriplet (bool t);
    void setPattern (int p);
    // The three envelope points of step i of the current pattern.
    void stepPoints (int step, Point out[3]) const noexcept;
    void rebuildEnvelope();
    float valueAt (double position) noexcept;   // audio thread: smoothed gain at a position

    // Page gestures (message thread).
    float x0 = 0.035f, x1 = 0.55f, y0 = 0.25f, y1 = 0.3f;
    juce::uint8 gestureActive = 0, hover = 0, drawing = 0;
    int editedStep = -1, resetState = 0;
    void setValueAt (float x, float y);
    void press (float x, float y, bool doubleClick, bool right);
    bool release();
};

struct PianoRoll
{
    // One drawn note: the step's note from its start column to its gate end.
    struct NoteBlock
    {
        int note = 0, start = 0, end = 0;
        float velocity = 0.0f, gate = 0.0f;
        seq::Box box;
        const char* name = "";
        int octave = 0;
        juce::String text() const { return juce::String (name) + juce::String (octave); }
    };

    juce::uint8 triplet = 0;
    int columnCount = seq::stepsPerPattern;
    int currentPattern = 0;
    juce::uint8 notes[seq::numPatterns][seq::stepsPerPattern] {};
    // The view: lowestNote is the note of the bottom row, visibleSpan the number of rows.
    int lowestNote = 58, visibleSpan = 12;
    bool hasSelection = false;
    int selectionFirst = 0, selectionEnd = 0;
    double position = 0.0;
    int currentColumn = 0;
    float currentNoteOffset = 0.0f;

    // The rest is the page's (message thread; PianoRoll.cpp). The note blocks are derived
    // from the arrays on the message thread only: the page rebuilds them before it paints
    // and before it hands the piano roll a mouse event (the audio thread may switch the
    // pattern under them).
    TrigorLane* lane = nullptr;
    const CellGrid* scale = nullptr;
    std::function<void()> onMarkStale, onRebuildEvents;
    seq::CursorCallback onCursor;
    seq::HelpCallback onHelp;

    static constexpr const char* helpText = "PianoRoll | create new n drag X: len. CTRL:snap SHIFT:rolls Rclic:del. MidBt: draw. scroller: X zoom, Rclic reset";
    static constexpr int minimumRows = 12, maximumRows = 128;
    static constexpr float nearEdge = 0.003f;

    float left = 0.035f, right = 0.55f, top = 0.35f, bottom = 0.95f;
    float scrollerWidth = 0.025f;
    seq::Box scrollerTrack, scrollerHandle, highlight;
    int previousVisible = 12, previousLowest = 58, scrollRange = 116;
    float zoom = 12.0f, scrollPosition = 0.5f;
    int patternLowest = 128, patternHighest = 0;

    juce::uint8 overGrid = 0, overGridBefore = 0, nearRightEdge = 0, mouseIsDown = 0;
    juce::uint8 dragging = 0, grabActive = 0, grabbed = 0, creating = 0, scrollerGrabbed = 0;
    int nearBlock = -1, soundingBlock = -1, hoveredBlock = -1;
    int currentStart = 0, grabColumn = 0, lastRolledColumn = -1, createdColumn = 0;
    int leftmostShift = 0, rightmostShift = 0;
    NoteBlock grabbedBlock;
    float lastX = 0.0f, lastY = 0.0f;
    std::array<NoteBlock, seq::stepsPerPattern> blocks;
    int blockCount = 0;
    juce::String infoText, hoveredNoteName;

    void setBounds (float l, float r, float t, float b);
    void fitNoteRange();
    void layoutScroller();
    void rebuildNoteBlocks();
    void updateInfoText();
    int columns() const noexcept { return juce::jlimit (1, seq::stepsPerPattern, columnCount); }
    float rowHeight() const noexcept { return (bottom - top) / (float) juce::jlimit (minimumRows, maximumRows, visibleSpan); }
    int noteAtY (float y) const noexcept;
    int columnAtX (float x) const noexcept;
    int blockAt (float x, float y) const noexcept;
    // The row of a note across the grid; a note out of view lies flat on the top or bottom edge.
    seq::Box rowOf (int note) const noexcept;
    seq::Box a4Band() const noexcept { return rowOf (69); }
    seq::Box noteBox (int column) const noexcept;
    seq::Box columnBox (int column) const noexcept;
    static juce::String noteName (int note);
    void computeMoveLimits();
    void moveGrabbedNote (float x, float y, bool allowShift);
    void drawPitch (float x, float y);
    void deleteBlock (int index);

    bool mouseDown (float x, float y, bool doubleClick, bool shift, bool rightButton, bool middle);
    bool mouseMove (float x, float y, float dxH, float dy, bool rightButton, bool ctrl, bool shift, bool horizontalDominant, bool middle);
    bool mouseUp();
    void scrollByWheel (float sign);
    bool inGrid (float x, float y) const noexcept { return x >= left && x < right && y >= top && y < bottom; }
    bool inScroller (float x, float y) const noexcept { return scrollerTrack.contains (x, y); }

private:
    void changed();           // blocks rebuilt, events rebuilt
    void snapGate (int start, float x);
    void setView (int first);
};

struct ChainorLane
{
    juce::uint8 chainOn = 0;
    int cellCount = seq::numChainCells;
    float cells[seq::numChainCells] {};
    RangeFader range;
    int resetState = 0;

    // Chain play state written by the stepping.
    double chainStart = 0.0, chainEnd = 0.0, chainAdvance = 0.0;
    int currentCell = 0;
    float currentValue = 0.0f, previousValue = -1.0f, valueChange = 0.0f;
    int endCell = 0;
    float endValue = 0.0f;
    bool changesInBlock = false;
    int endPattern = 0;

    void resetCells();
    // Places the cells and the chain range above them; every cell becomes 0 (pattern 0).
    void setBounds (float left, float right, float top, float bottomEdge);

    // Page gestures (message thread).
    float x0 = 0.293f, x1 = 0.46f, y0 = 0.05f, y1 = 0.09f;
    juce::uint8 busy = 0, held = 0, cellDrag = 0, hover = 0;
    int dragCell = 0, pressedCell = -1;
    int cellAt (float x) noexcept;
    bool handleDown (float x, float y, bool doubleClick, bool right);
    bool handleUp();
    // A double click asks to jump to a cell; the engine's stepping serves it (-1: none).
    std::atomic<int> jumpRequest { -1 };
    static int patternOf (float cellValue) noexcept { return seq::clampPattern ((int) (cellValue * 7.0f)); }
};

// One point of an automation lane. The page edits points while the audio thread copies
// them, so each is an atomic float: a store releases (whoever sees it also sees the edit
// scope raised before it), a plain read is relaxed.
class LanePoint
{
public:
    LanePoint() noexcept = default;
    LanePoint (float v) noexcept : value (v) {}
    LanePoint (const LanePoint& other) noexcept : value (other.get()) {}
    LanePoint& operator= (const LanePoint& other) noexcept { return *this = other.get(); }
    LanePoint& operator= (float v) noexcept { value.store (v, std::memory_order_release); return *this; }
    operator float() const noexcept { return get(); }
    float get (std::memory_order order = std::memory_order_relaxed) const noexcept { return value.load (order); }

private:
    std::atomic<float> value { 0.0f };
    static_assert (std::atomic<float>::is_always_lock_free, "the audio thread reads lane points");
};

struct AutomationLane
{
    LanePoint values[seq::numPatterns][seq::pointsPerLane] {};
    juce::uint8 triplet = 0;
    int pointCount = seq::pointsPerLane;
    int currentPattern = 0;
    juce::uint8 enabled = 0;
    juce::uint8 selected = 1;
    int targetId = 0;
    juce::String idText { "+" };
    juce::String targetName;
    juce::uint8 automatable = 0;
    double minimum = 0.0, maximum = 1.0;
    juce::uint8 halfClock = 0;
    juce::uint8 force = 0;
    std::atomic<juce::uint8> changed { 0 };   // set when the lane wrote its target (the audio thread sets it, the page takes it)
    std::atomic<juce::uint8> recording { 0 };   // the record fader writes into the lane (the audio thread may end it)
    float recordValue = 0.0f;
    juce::uint8 xyRecording = 0;        // an XY pad writes into the lane
    float xyRecordValue = 0.5f;
    juce::uint8 stopAtLoopEnd = 0;
    int stopPoint = 0;
    std::atomic<float> recordFaderY { 0.0f };   // the fader's pointer, moved by the page, read by the audio thread
    std::atomic<float> recordCursorY { -1.0f }; // the fader cursor's centre as last recorded; -1 at rest
    double blockAdvance = 0.0, loopLength = 0.0, loopStart = 0.0, loopEnd = 0.0, position = 0.0;
    int currentPoint = 0, previousPoint = 0;
    float currentValue = 0.0f, previousValue = 0.0f, valueChange = 0.0f;
    float blockValues[seq::maxBlock] {};
    float memory[seq::pointsPerLane] {};
    int laneIndex = 0;

    // Geometry: the points area and the record fader's extension below it.
    float left = 0.61f, right = 0.77f, top = 0.35f, bottom = 0.48f;
    static constexpr float recordExtension = 0.02f;
    LaneFader fader;

    // Live touch from the parameters page.
    bool laneTouched = false;
    float laneLiveValue = 0.0f, laneTouchStart = 0.0f;

    void layout (int index, float l, float r, float t, float b);

    // Page gestures (message thread; AutomationGestures.cpp).
    seq::HelpCallback onHelp;
    seq::Box laneBox, enableButton, selectButton, targetBox, clockButton, randomButton, commitButton, recordFader;
    juce::uint8 freeDraw = 0, handled = 0, drawing = 0, drawingEnabled = 0;
    std::atomic<juce::uint8> assignRequest { 0 };   // the page opens the target dialog when it finds it set
    int lastFreePoint = -1, hoveredPart = -1, announcedPart = -1, drawnPoint = -1, recordStartPoint = 0;
    float drawnValue = 0.0f, pressY = 0.0f;
    juce::String valueText;
    seq::Box pointsArea() const noexcept { return { left, top, right, bottom }; }
    int pointAt (float x) const noexcept;
    void layoutBoxes();
    void updateHelp (float x, float y);
    int drawPoint (float x, float y, bool right, bool shift);
    void drawAt (float x, float y, bool right, bool shift);
    bool mouseDown (float x, float y, bool doubleClick, bool right, bool ctrl, bool shift);
    bool mouseMove (float x, float y, float dx, float dy, bool horizontalDominant, bool verticalDominant, bool right, bool ctrl, bool shift);
    bool mouseUp();

    void setTriplet (bool t);
    void setPattern (int p);
    void fillValues (float v, bool allPatterns = true);
    void clearTarget();
    void updateIdText();
    void randomise();
    void memoriseValues();
    void quantise (int k);
    float valueAt (double position) const noexcept;
    void toggleHalfClock();
    void commitRange();
    void setRange (double newMinimum, double newMaximum);   // stored range, fader follows

    // Audio thread, once per block: the lane's value for each of the block's samples.
    void computeBlockValues (int samples) noexcept;
    // Writes a record value at the current point, joining from the previous point.
    void writeRecordValue (float value) noexcept;
    void recordFaderValue (float y) noexcept;
    void drawValueAt() noexcept;

    // Message-thread edits of the points go inside an edit scope; the audio thread takes
    // the current pattern's points only when no edit was under way while it copied them.
    struct EditScope
    {
        explicit EditScope (AutomationLane& l) noexcept : lane (l) { lane.editCounter.fetch_add (1); }
        ~EditScope() { lane.editCounter.fetch_add (1); }
        AutomationLane& lane;
    };
    std::atomic<juce::uint32> editCounter { 0 };

    AutomationLane() = default;
    AutomationLane (const AutomationLane&) = delete;

private:
    void takePointSnapshot() noexcept;
    float snapshot[seq::pointsPerLane] {};
    int snapshotPattern = -1;
};

struct SeqNoteEvent
{
    juce::uint8 kind = 0;      // 1 note-on, 0 note-off
    int note = 0;
    juce::uint8 velocity = 0;
    double position = 0.0;
    double start = 0.0;
    double length = 0.0;
};

// A pattern gives at most one note-on and one note-off per step, so the list never grows.
struct NoteEventList
{
    std::array<SeqNoteEvent, seq::maxNoteEvents> events;
    int count = 0;

    const SeqNoteEvent& operator[] (int i) const noexcept { return events[(size_t) i]; }
};

struct SeqSoundSlot
{
    juce::uint8 sequencerOn = 0;
    int currentPattern = 0;
    juce::uint8 settingsDeployed = 0;
    int rates[seq::numPatterns];
    SwingSetting swing[seq::numPatterns];
    juce::uint8 swingControl[4] {};
    TrigorLane trigger;
    GatorLane volume;
    PianoRoll pianoRoll;
    ChainorLane chain;
    RangeFader loop;
    AutomationLane lanes[seq::numAutomationLanes];

    // The note events the stepping reads; written on the audio thread only.
    NoteEventList events;
    // A pending rebuild: noRequest, emptyRequest, -1 (the trigger lane's pattern) or 0..7.
    static constexpr int noRequest = -100, emptyRequest = -2;
    std::atomic<int> eventRequest { noRequest };
    bool patternChangeAhead = false;
    // Set by the stepping for the block when this sound's lanes were stepped: only then do
    // the enabled automation lanes' blockValues belong to the block being rendered.
    bool lanesCurrent = false;
    // Set when the page's default layout has been given to this sound's widgets.
    bool layoutDone = false;

    SeqSoundSlot();
    void resetSwingSettings();
    // The eight automation lanes in two columns of four; every point becomes 0.
    void layoutLanes();
};

struct PatternClipboard
{
    float volumes[seq::stepsPerPattern] {};
    juce::uint8 notes[seq::stepsPerPattern] {};
    int on[seq::stepsPerPattern] {};
    float lengths[seq::stepsPerPattern] {};
    float velocities[seq::stepsPerPattern] {};
    float laneValues[seq::numAutomationLanes][seq::pointsPerLane] {};
    SwingSetting swing;
};

class SequencerModel
{
public:
    using HelpCallback = seq::HelpCallback;

    SequencerModel (int* currentSound,
                     std::function<void()> laneTargetRefresh,
                     HelpCallback help,
                     std::function<void()> stopAll,
                     std::function<void (int)> soundChanged);

    juce::uint8 skinChanged = 0;
    int displayedStep = 0;
    juce::uint8 stepChanged = 0;
    std::atomic<juce::uint8> redraw { 0 };
    juce::MouseCursor::StandardCursorType requestedCursor = juce::MouseCursor::NormalCursor;

    std::function<void()> onLaneTargetRefresh;
    std::function<void()> onStopAll;
    std::function<void (int)> onSoundChanged;
    HelpCallback onHelp;

    int* currentSound;

    // Bound to the model: pattern tool and lane tool of the current sound, XY-pad recording,
    // and the cursor the widgets ask for.
    std::function<void (int action, bool right)> onPatternTool;
    std::function<void (int action, bool right)> onLaneTool;
    XyPad::Callback onXyPad;
    seq::CursorCallback onCursor;

    // One sound's messages of the block; written only by the stepping, which clears it before
    // each sound. Resets and sound changes leave it alone: cleared from the message thread it
    // would race the block that fills it.
    juce::MidiBuffer midiBuffer;
    // Player stops and an own-transport restart asked for from any thread; the engine's
    // stepping carries them out at the start of its next block (bit s: sound s).
    std::atomic<int> playerStopRequests { 0 };
    std::atomic<bool> transportRestartRequest { false };
    // The pattern and rate selectors' cells are the page's: refreshSelectors refreshes them on
    // the message thread and only marks them elsewhere (the audio thread's pattern chain,
    // automation, a MIDI program change); the page refreshes marked cells before it paints.
    void refreshSelectors();
    std::atomic<bool> selectorsStale { false };
    int shownPattern = 0;
    int shownRate = seq::defaultRate;
    juce::uint8 playing = 0;
    SeqNoteEvent scratch;
    SeqSoundSlot slots[seq::numSounds];
    XyPad xyPads[2];
    CellGridSelector patternToolGrid, laneToolGrid, rateSelector;
    CellGrid scaleGrid;
    CellGridSelector patternSelector;
    juce::Array<int> automationTargets;
    float rateBeats[seq::numRates];
    PatternClipboard clipboard;

    int currentSoundIndex() const noexcept { return currentSound != nullptr ? seq::clampSound (*currentSound) : 0; }
    // Rate of the sound's current pattern, always a valid table row.
    int currentRate (int sound) const noexcept;
    bool isTriplet (int rate) const noexcept { return seq::rateIsTripletTable[juce::jlimit (0, seq::numRates - 1, rate)] != 0; }

    void resetPlayState();
    void notifySoundChanged (int sound);
    // An edit removed or cut short the note that sounds: the sound's player stops it and the
    // sound's note events are rebuilt (page edits of the trigger lane and the piano roll).
    void dropSoundingNote (int sound);
    const juce::Array<int>& collectAutomationTargets (int sound);
    void refreshLaneTargetTexts (int sound);

    // Builds the events of a pattern (-1: the trigger lane's current one) into a list.
    void buildNoteEvents (int sound, NoteEventList& list, int pattern) const noexcept;
    // Rebuilds the sound's own list. Any thread: the rebuild is posted and made by the audio
    // thread at its next block (serviceEventRequests).
    void buildNoteEvents (int sound, int pattern = -1);
    void rebuildAllNoteEvents();
    // Audio thread (or whoever steps the model): makes the posted rebuilds.
    void serviceEventRequests() noexcept;
    void serviceEventRequest (int sound) noexcept;

    void applyRateMode (int sound);
    // The shown rate becomes the rate of the sound's current pattern.
    void setPatternRate (int sound);
    // `rate` becomes the rate of the sound's current pattern; the shown rate follows when the
    // sound is the current one, and only then.
    void setPatternRate (int sound, int rate);
    void selectPattern (int sound, int pattern, bool rebuild);
    // A pattern chosen on the page (a click on the pattern selector, a pattern key): the sound
    // plays it, its chain is switched off, and for the current sound the shown pattern follows
    // (the selector, the big pattern number and the lane tools name it).
    void choosePattern (int sound, int pattern);
    void selectSoundView (int sound);
    void clearSound (int sound);

    // Moves the sound's lanes to the pattern position v (u for half-clock lanes).
    void advanceSound (int sound, double v, double u, int blockLength) noexcept;

    void applyPatternTool (int sound, int action, bool right);
    void applyLaneTool (int sound, int action, bool right);
    void recordXyPad (int pad, bool pressed, int xLane, int yLane, float x, float y);

    void requestCursor (juce::MouseCursor::StandardCursorType type) noexcept { requestedCursor = type; }

    // The page's default layout: every widget of the four sounds and the model's grids placed
    // in page units and laid out (start-up). Data is left as it is.
    void initLayout();

private:
    void bindCallbacks();
    void post (int sound, int request) noexcept;
    void copyPatternToClipboard (int sound, int p);
    void tileLoopSection (SeqSoundSlot& slot, int p, int n, int a, int b, bool lanesToo);

    JUCE_DECLARE_NON_COPYABLE (SequencerModel)
};
