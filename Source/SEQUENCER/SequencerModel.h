#pragma once

#include <JuceHeader.h>

#include <array>
#include <functional>

// The step sequencer of the four sounds: the data that the records carry, the page edits
// and the engine's stepping reads. Drawing state of the lanes belongs to the page.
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

    extern const char* const rateLabels[numRates];
    extern const float rateBeatsTable[numRates];       // beats per pattern
    extern const juce::uint8 rateIsTripletTable[numRates];

    inline int clampRate (int r) noexcept     { return juce::jlimit (0, selectableRates - 1, r); }
    inline int clampPattern (int p) noexcept  { return juce::jlimit (0, numPatterns - 1, p); }
}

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

// Two-handle range over a box; the raw start and end are what the records store, the
// quantised values (rounded to the bound step count) are what the stepping reads.
struct RangeFader
{
    float left = 0.0f, right = 1.0f, width = 1.0f;
    float handleWidth = 0.03f, minimumGap = 0.005f;
    float startPosition = 0.0f, endPosition = 1.0f;
    float quantStartPosition = 0.0f, quantEndPosition = 1.0f;
    float quantStart = 0.0f, quantEnd = 1.0f, quantLength = 1.0f;
    const int* stepSource = nullptr;
    juce::uint8 bound = 0;
    int quantStartIndex = 0, quantEndIndex = 0;
    float rawLength = 1.0f, rawStartCopy = 0.0f, rawStart = 0.0f, rawEnd = 1.0f;

    void setBounds (float newLeft, float newRight, const int* steps);
    void layout();
    void setValues();                   // places the handles from rawStart/rawEnd
    void computeValues();               // raw values from the handles, then quantise
    void quantise();
    void snapToSteps();
    void limitStart();
    void limitEnd();
};

struct TrigorLane
{
    juce::uint8 triplet = 0;
    int stepCount = seq::stepsPerPattern;
    int currentPattern = 0;
    float on[seq::numPatterns][seq::stepsPerPattern] {};
    float length[seq::numPatterns][seq::stepsPerPattern] {};
    float velocity[seq::numPatterns][seq::stepsPerPattern] {};

    // Play state written by the stepping.
    double position = 0.0;
    int currentStep = 0, previousStep = 0, stepDifference = 0;
    float onValue = 0.0f, onChange = 0.0f, onAhead = 0.0f;
    int lastOnStep = 0;
    float lastOnLength = 0.0f, lastOnVelocity = 0.0f;
    double blockAdvance = 0.0;

    void clear();
};

struct GatorLane
{
    juce::uint8 triplet = 0;
    int stepCount = seq::stepsPerPattern;
    int currentPattern = 0;
    float volume[seq::numPatterns][seq::stepsPerPattern] {};
    float volumeSum = 0.0f;
    double position = 0.0;
    int currentStep = 0;
    float currentVolume = 1.0f;
    double blockAdvance = 0.0;
    float blockVolumes[2048] {};

    void fillAll (float v);
    void refreshSum();
};

struct PianoRoll
{
    juce::uint8 triplet = 0;
    int columnCount = seq::stepsPerPattern;
    int currentPattern = 0;
    juce::uint8 notes[seq::numPatterns][seq::stepsPerPattern] {};
    int lowestNote = 57, visibleSpan = 24;
    bool hasSelection = false;
    int selectionFirst = 0, selectionEnd = 0;
    double position = 0.0;
    int currentColumn = 0;
    float currentNoteOffset = 0.0f;

    void fitNoteRange();
};

struct ChainorLane
{
    juce::uint8 chainOn = 0;
    int cellCount = seq::numChainCells;
    float cells[seq::numChainCells] {};
    RangeFader range;

    // Chain play state written by the stepping.
    double chainStart = 0.0, chainEnd = 0.0, chainAdvance = 0.0;
    int currentCell = 0;
    float currentValue = 0.0f, previousValue = -1.0f, valueChange = 0.0f;
    int endCell = 0;
    float endValue = 0.0f;
    bool changesInBlock = false;
    int endPattern = 0;

    void resetCells();
};

struct AutomationLane
{
    float values[seq::numPatterns][seq::pointsPerLane] {};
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
    juce::uint8 recording = 0;
    float recordValue = 0.0f;
    double blockAdvance = 0.0, loopLength = 0.0, loopStart = 0.0, loopEnd = 0.0, position = 0.0;
    int currentPoint = 0, previousPoint = 0;
    float blockValues[2048] {};

    // Live touch from the parameters page.
    bool laneTouched = false;
    float laneLiveValue = 0.0f, laneTouchStart = 0.0f;

    void fillValues (float v);
    void clearTarget();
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

    // Fixed storage: a pattern gives at most one note-on and one note-off per step.
    std::array<SeqNoteEvent, seq::maxNoteEvents> events;
    int eventCount = 0;

    SeqSoundSlot();
    void resetSwingSettings();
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
    using HelpCallback = std::function<void (const juce::String&, bool)>;

    SequencerModel (int* currentSound,
                     std::function<void()> laneTargetRefresh,
                     HelpCallback help,
                     std::function<void()> stopAll,
                     std::function<void (int)> soundChanged);

    juce::uint8 skinChanged = 0;
    int displayedStep = 0;
    juce::uint8 stepChanged = 0;
    juce::uint8 redraw = 0;

    std::function<void()> onLaneTargetRefresh;
    std::function<void()> onStopAll;
    std::function<void (int)> onSoundChanged;
    HelpCallback onHelp;

    int* currentSound;
    juce::MidiBuffer midiBuffer;
    int shownPattern = 0;
    int shownRate = seq::defaultRate;
    juce::uint8 playing = 0;
    SeqNoteEvent scratch;
    SeqSoundSlot slots[seq::numSounds];
    juce::Array<int> automationTargets;
    float rateBeats[seq::numRates];
    PatternClipboard clipboard;

    // Rate of the sound's current pattern, always a valid table row.
    int currentRate (int sound) const noexcept;
    bool isTriplet (int rate) const noexcept { return seq::rateIsTripletTable[juce::jlimit (0, seq::numRates - 1, rate)] != 0; }

    void resetPlayState();
    void notifySoundChanged (int sound);
    const juce::Array<int>& collectAutomationTargets (int sound);
    void refreshLaneTargetTexts (int sound);

    void buildNoteEvents (int sound, int pattern = -1);
    void rebuildAllNoteEvents();
    void applyRateMode (int sound);
    void setPatternRate (int sound);
    void selectPattern (int sound, int pattern, bool rebuild);
    void selectSoundView (int sound);
    void clearSound (int sound);

private:
    JUCE_DECLARE_NON_COPYABLE (SequencerModel)
};
