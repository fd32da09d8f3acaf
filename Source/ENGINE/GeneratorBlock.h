#pragma once

#include <JuceHeader.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ENGINE/LazyFloats.h"
#include "ENGINE/SOUND/GeneratorWave.h"

struct RandomTables;
struct LookupTables;
class Curve;

// A generator's own band filter: up to four identical second-order sections in series,
// designed lazily when its mode, frequency, Q or rate changes.
class GeneratorBandFilter
{
public:
    enum Type { lowPass = 0, highPass, bandPass, notch, lowShelf, highShelf, peak, allPass };

    GeneratorBandFilter();

    // " flt mode" choice 0..32: 0 off, then LP, HP, BP, NT, LS, HS, PE, AP with 1..4 stages each.
    void setMode (int choice);
    void design();
    void reset();
    void processBlock (float* samples, int n) noexcept;

    // Shelf and peak gain read from the Q control: 0.25 at Q 0.1, 4.0 at Q 4.0.
    static float shelfGain (float q) noexcept { return (q - 0.1f) * 3.75f / 3.9f + 0.25f; }

    bool enabled = false;
    double sampleRate = 44100.0;
    double oversampling = 1.0;
    int32_t modeChoice = 0;
    int32_t modeChoiceShown = 0;
    int32_t type = lowPass;
    float frequency = 440.0f;
    int32_t stageCount = 4;
    float q = 0.707f;
    float reservedLevel = 0.5f;
    GeneratorBandFilter* filterSet = this;
    int32_t reserved = 0;
    juce::dsp::IIR::Filter<float> filters[4];
    bool needsDesign = true;
};

// Brings an oversampled block back to the output rate: a Butterworth low-pass in up to four
// sections, then every factor-th sample.
class DecimationFilter
{
public:
    DecimationFilter();

    void setSampleRate (double rate);
    void reset();
    // src holds n samples at the oversampled rate and is filtered in place; dst gets n / factor.
    void processBlock (float* src, float* dst, int n) noexcept;

    bool enabled = false;
    int32_t factor = 1;
    int32_t baseRate = 44100;
    double rate = 44100.0;
    float cutoff = 18500.0f;
    int32_t sectionCount = 4;
    int32_t order = 4;
    float q = 0.707f;
    double* ratePointer = &rate;
    int64_t reserved = 0;
    juce::dsp::IIR::Filter<float> filters[4];
};

// Label and value texts of a generator's sync setting.
struct GeneratorSyncText
{
    enum Mode { off = 0, osc = 1, smp = 2, beat = 3, note = 4 };

    void update();

    const double* sampleRate = nullptr;
    int32_t syncMode = off;
    float syncLength = 802.0f;        // samples
    int32_t syncBeat = 0;
    juce::String label, valueText;
};

struct SamplerLoop
{
    int mode = 0;
    float loopIn = 0.33f, loopOut = 0.66f;
    float settingA = 0.33f, settingB = 0.33f;
    double loopStartFrames = 0.0;
    double scaleA = 1.0, scaleB = 1.0, offset = 0.0;
    float settingC = 0.33f, settingD = 0.66f, settingE = 0.33f;
};

// The sampler part of a generator: the chosen file, its range and up to 881,999 frames.
struct SamplerSlot
{
    static constexpr int maxFrames = 882000;   // 20 s at 44.1 kHz

    explicit SamplerSlot (SamplerLoop* loop, const int* kind);

    SamplerLoop* samplerLoop;
    const int* generatorKind;
    juce::String folderPath;
    juce::String missingText { "-not found-" };
    juce::String invalidText { "invalid" };
    juce::String defaultFile;            // relative to the database folder
    juce::Array<juce::File> folderFiles;
    int32_t fileIndex = -1;
    uint8_t flags[2] {};
    int32_t lengthFrames = 0;
    int32_t segmentFrames = 0;
    double speed = 1.0;
    float startFraction = 0.0f, endFraction = 1.0f, offsetFraction = 0.0f, segmentFraction = 1.0f;
    double startOffset = 0.0, startPosition = 0.0, endPosition = 1.0, lastPosition = 1.0;

    // The frames: mono (the mix of the file's channels), left and right, maxFrames each.
    // They take memory when a sample first loads: ensureFrames() (off the audio thread,
    // before anything is written) makes all three; frames() gives nullptr until then, and
    // the oscillator treats a slot without frames as silent.
    enum Channel { mono = 0, left = 1, right = 2 };
    float* frames (int channel) const noexcept
    {
        auto* all = frameStore.get();
        return all != nullptr ? all + (size_t) juce::jlimit (0, 2, channel) * (size_t) maxFrames : nullptr;
    }
    bool ensureFrames() noexcept { return frameStore.ensure() != nullptr; }
    bool hasFrames() const noexcept { return frameStore.isMade(); }
    // All three buffers back to zeros; the memory they held is handed back until written again.
    void clearFrames() noexcept { frameStore.clear(); }

    juce::String filePath, displayLabel, extraText;

private:
    LazyFloats frameStore { (size_t) maxFrames * 3 };
};

// One oscillator block of a sound (A or B): construction values, its sampler slot, band
// filter, sync texts and FFT. The sound engine fills in the generation.
class Generator
{
public:
    using EvaluateCurveFn = std::function<float (int sound, int curve, double x, bool useWorkspace, int cacheSelection)>;
    using ShapeSegmentFn = std::function<double (double x, double bend, int shapeMode, int sound)>;
    using MorphCurvesFn = std::function<double (int, int, int, double, double, bool, bool, bool, bool)>;

    static constexpr int tableEntries = 524288;

    Generator();

    // Warp switch S, phase shape choice P, amp shape choice A.
    void updateWarpFlags (bool warpOn, int phaseShape, int ampShape);

    EvaluateCurveFn evaluateCurveFn = [] (int, int, double, bool, int) { return 0.0f; };
    ShapeSegmentFn shapeSegmentFn = [] (double x, double, int, int) { return x; };
    MorphCurvesFn morphCurvesFn = [] (int, int, int, double, double, bool, bool, bool, bool) { return 0.0; };

    const float* monoInput = nullptr;
    const float* leftInput = nullptr;
    const float* rightInput = nullptr;

    std::string statusText;
    int32_t tableSize = tableEntries, tableMask = tableEntries - 1, tableBytes = tableEntries * 4;
    int32_t blockTableSize = 2048, blockTableMask = 2047;
    int32_t smallTableSize = 256, smallTableMask = 255;
    // The wavetable bank (256 frames of 2,048 values): made by whatever first fills it, off
    // the audio thread (generationTable.ensure()); get() is nullptr until then, and a bank
    // that is not there reads as a bank that is not ready.
    LazyFloats generationTable { (size_t) tableEntries };

    double warpFactor = 1.0;
    double phaseScale = 1.0;
    double phaseValues[3] {};
    double phaseGain = 1.0;
    double phaseOffset = 0.0;
    int32_t phaseShape = 0;
    bool phaseWarpActive = false;
    bool ampWarpActive = false;

    juce::LinearSmoothedValue<float> firstLevel;
    int32_t ampShape = 0;
    juce::LinearSmoothedValue<float> secondLevel;

    int generatorKind = 0;
    SamplerLoop samplerLoop;
    SamplerSlot samplerSlot;
    GeneratorBandFilter bandFilter;

    int32_t syncType = 2;
    int32_t syncValue = 802;        // default sync length in samples
    GeneratorSyncText syncText;
    juce::LinearSmoothedValue<float> smoothers[3];
    juce::dsp::FFT fft { 11 };
    bool flag = false;

    //==========================================================================
    // The oscillator engine (Source/ENGINE/SOUND): one sample of the generator at a phase,
    // and the spectral, additive and hybrid tables it reads.

    // Unipolar sample 0..1 (0.5 silence) at `phase` for generator kind 0..10 and its waveform.
    double sampleAt (double phase, int kind, int waveform, double shape, int seed, double phaseStep,
                     bool preview, int sampleIndex, int unusedInt = 0, uint8_t unusedByte = 0) noexcept;

    void buildWavetable (int recipe, double x) noexcept;
    void sumHarmonicCycle (int basis, bool updateDisplay, float* out) noexcept;
    void fillHarmonics() noexcept;
    void buildHybridBank (int waveform) noexcept;
    float readAdditiveTable (double phase, bool preview) noexcept;
    float readHybridTable (double tablePosition, double phase, int waveform) noexcept;
    void updateDisplaySpectrum() noexcept;
    double readSampler (double x, int mode) const noexcept;
    double oneShotPosition (double shape, double lengthSamples) const noexcept;
    // Work handed to the engine's table worker (worker thread only).
    void runPendingBuild() noexcept;
    // Hands a build (1 additive cycle, 2 hybrid bank) to the worker unless one runs.
    bool postBuild (int kindOfBuild) noexcept;
    // The factor that pins the FFT's inverse to x[n] = (1/N) sum of the spectrum.
    float measureInverseScale() noexcept;

    int soundIndex = 0;
    int generatorIndex = 0;            // 0 A, 1 B
    const RandomTables* randomTables = nullptr;
    const LookupTables* shapeTables = nullptr;
    const double* engineSampleRate = nullptr;
    const Curve* curveA = nullptr;     // the sound's curves 4 and 5, for their lengths
    const Curve* curveB = nullptr;
    double samplerPlayFrames = 0.0;    // frames played since the note start
    GeneratorWaveState wave;

    // Set by the parameter apply when the oversampling factor changed and the generator's
    // filters were reset.
    bool filterChanged = false;
};
