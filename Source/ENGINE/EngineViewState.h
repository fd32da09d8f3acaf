#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <functional>
#include <cstdint>
#include <vector>

// Plain records of editor and view state that the engine object keeps for its panels.
// Only their defaults are fixed here; the panels give the fields their meaning.

// Settings of the editor's views.
struct ViewSettings
{
    bool showA = true;
    short modeA = 1;
    double zoom = 1.0;
    bool showB = true;
    int valueA = 0;
    int valueB = 0;
    double scale = 1.0;
    int valueC = 0;
    int divisions[4] { 8, 8, 8, 8 };
    int64_t span = 16;
    int valueD = 0;
    int valueE = 0;
    bool flag = false;
    int valueF = 0;
    int valueG = 0;
    int64_t bufferBytes = 0x800000;
    int valueH = 1;
    int valueI = 1;
};

// The oscilloscope's view of the main output: block processing fills scopeRing and
// takes snapshots, the oscilloscope transforms and draws them.
struct SpectrumAnalyser
{
    static constexpr int fftOrder = 10;
    static constexpr int fftSize = 1 << fftOrder;     // 1,024 points

    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, true };
    float scopeRing[fftSize] {};
    float scopeSnapshot[2 * fftSize] {};
    int scopeRingIndex = 0;
    // The ready flag: set by the audio side after it filled scopeSnapshot, cleared by the
    // scope once it analysed it. The audio side writes the snapshot only while it is clear.
    std::atomic<bool> scopeSnapshotTaken { false };

    // The scope's side (message thread): bar heights and the spectrogram, black until its
    // first column is drawn.
    static constexpr int numBars = 512;
    float values[numBars] {};
    float previousValues[numBars] {};
    static constexpr int spectrogramWidth = 128, spectrogramHeight = 75;
    juce::Image spectrogram { juce::Image::RGB, spectrogramWidth, spectrogramHeight, true, juce::SoftwareImageType() };

    // The colour of a spectrogram pixel from its lightness 0..1 (the scope's skin colours).
    using PixelColour = std::function<juce::Colour (float lightness)>;

    // Analyses the waiting block, if any, for the spectrum mode (1 bars, 2 spectrogram, whose
    // newest column takes its colours from pixelColour); clears the ready flag. Returns
    // whether a block was analysed.
    bool analyse (int mode, const PixelColour& pixelColour);
    void drawNextSpectrogramLine (const PixelColour& pixelColour);
};

// Curve editor view state; start-up gives each point list 1,024 zeroed entries.
struct CurveEditorState
{
    bool flags[2] { false, false };
    int values[4] { 4, 2, 1, -1 };
    short mode = 0;
    bool enabled = true;
    float scale = 1.0f;
    std::vector<juce::Point<float>> pointLists[4];
};

// Curve tool settings bound to the curve tools panel and the curve layers.
struct CurveToolsState
{
    short tool = 0;
    int64_t values[5] {};
    bool flagA = false;
    bool flagB = true;
    int64_t extra = 0;
    float strength = 4.0f;
    float step = 0.025f;
};

// Preset browser state.
struct PresetStatus
{
    short kind = 0;
    uint8_t flagA = 0;
    int64_t timeA = 0;
    int index = 0;
    uint8_t flagB = 0;
    juce::String text;
    int64_t values[3] {};
};

// Oscilloscope options: sync choice (beats) and source mode.
struct ScopeSettings
{
    static constexpr int numSyncChoices = 10;

    int syncIndex = 4;
    std::atomic<double> syncValue { 1.0 };   // read by the audio side
    double syncTimes[numSyncChoices] { 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0 };
    juce::String syncNames[numSyncChoices] { "1/64", "1/32", "1/16", "1/8", "beat", "2 beats", "bar", "2 bars", "4 bars", "8 bars" };
    int sourceMode = 0;
    juce::String sourceLabel { "sum" };
    int styleA = 1;     // stroke
    int styleB = 1;     // fill
    float gain = 1.0f;
    short drawFlags = 0x0102;
    uint8_t enabled = 1;

    // The oscilloscope's own switches (not stored in the preferences).
    bool cursor = false;
    bool autoScale = false;
    float scale = 1.0f;                     // 0.1..8
    std::atomic<int> spectrumMode { 0 };    // 0 off, 1 bars, 2 spectrogram; the audio side feeds the analyser while > 0
    bool frozen = false;

    static constexpr const char* sourceLabels[4] { "sum", "layers", "sound", "note" };
    // Label for the stored source mode; a mode outside 0..3 leaves it.
    void setSourceMode() noexcept
    {
        if (sourceMode >= 0 && sourceMode < 4)
            sourceLabel = sourceLabels[sourceMode];
    }
    int style() const noexcept { return styleA != 0 && styleB != 0 ? 2 : styleB != 0 ? 1 : 0; }
    void setStyle (int s) noexcept
    {
        s = juce::jlimit (0, 2, s);
        styleA = (s == 0 || s == 2) ? 1 : 0;
        styleB = (s == 1 || s == 2) ? 1 : 0;
    }
    void setSyncChoice (int choice) noexcept
    {
        syncIndex = choice >= 0 && choice < numSyncChoices ? choice : 4;
        syncValue.store (syncTimes[syncIndex], std::memory_order_relaxed);
    }
};

// Level meter ballistics.
struct MeterState
{
    float level = 0.0f;
    float attack = 0.1f;
    float release = 0.8f;
};

// A float rectangle given by its edges.
struct EdgeRect
{
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// Where the parameters page and the main window put their parts, in units of the window.
struct LayoutRects
{
    EdgeRect gridCells[128];
    EdgeRect paramControls[1024];
    EdgeRect paramCells[1024];
    EdgeRect paramBars[1024];
    EdgeRect backgroundTiles[30];       // 5 columns by 6 rows
};

// Drag state of the parameters page's mouse handling.
struct ParamDragState
{
    int64_t startTime = 0;
    float speed = 1.0f;
    float scale = 1.0f;
};

// Current point and handle of the curve editor.
struct PointEditState
{
    short handle = -1;
    uint8_t flags[2] {};
    int64_t point = -1;
    int64_t pressedPoint = -1;
    int mode = 0;
    int segment = -1;
    float x = -1.0f;
    float y = -1.0f;
    float handleFractions[4] { 0.5275f, 0.32f, 0.707f, 0.45f };
    uint8_t state[4] {};
};

// Magnitude and phase of the current sound's filter for the parameters page.
struct FilterView
{
    juce::Point<float> magnitude[128];
    juce::Point<float> phase[128];
    float frequencies[128] {};
    bool filterViewDirty = true;
    bool responseDisplayActive = true;  // the filter response is drawn
    bool rebuildAxis = true;            // the frequency axis is rebuilt at the next fill
};

// Response of the three filters of a sound and of their sum (first).
struct FilterResponse
{
    juce::Point<float> curves[4][128];
    float frequencies[128] {};
    bool filterResponseDirty = true;
};

// The parameters page's mouse handling: the pressed and hovered controls, the last touched
// one (read by the automation assign dialog), lane recording and the open choice list.
struct ParamInteraction
{
    int pressedParam = -1;            // -1 while no press is in progress
    int hoveredParam = -1;
    int lastTouchedParam = 106;
    int lastReleasedParam = 106;
    int lastTouchedOscillator = 0;    // 0 A, 1 B: the oscillator whose parameter was pressed last
    int laneTouchParam = -1;          // recorded into an automation lane, -1 none
    int laneTouchIndex = 0;
    bool choicePopupOpen = false;
    int choiceUnderMouse = 0;

    // The matrix target pick of the gesture: the parameter chosen as target, its value when
    // chosen and the running drag position.
    int pickedParam = -1;
    float pickStart = 0.0f, pickCurrent = 0.0f;
};
