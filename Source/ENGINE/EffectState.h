#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "DSP/Blocks/DualTapShifter.h"
#include "DSP/Vocoder/Transposer.h"
#include "ENGINE/SOUND/FrequencyDomainFx.h"

// Processing state of the effect modules whose code lives in the engine core: the
// single-sideband frequency shifter, the phaser, the equaliser band update, the spectral
// block's buffers and the per-sample ramps of the mod wheel and macros.

// Coefficients of a half-band all-pass pair (polyphase IIR Hilbert pair).
struct HalfBandDesign
{
    int order = 0;
    int count = 0;                   // (order - 1) / 2 coefficients
    std::array<double, 16> coefficients {};

    // attenuation in dB, transition width as a fraction of the sample rate
    static HalfBandDesign design (double attenuationDb, double transition);
};

class FrequencyShifter
{
public:
    FrequencyShifter();

    // Shifts one sample in place by shiftHz.
    void process (double shiftHz, float& sample, double sampleRate) noexcept;
    // Moves the shifting oscillator (and the bank it alternates) on by `samples` samples of
    // silence without processing any.
    void advance (double shiftHz, double sampleRate, int64_t samples) noexcept;

    double designCoefficients[8] {};
    float coefficients[8] {};
    struct StageMemory { float inMem[8]; float outMem[8]; };
    StageMemory memory[2] {};
    float previousInput = 0.0f;
    int32_t bank = 0;
    float shiftPhase = 0.0f;       // fraction of a cycle, keeps its sign
};

class Phaser
{
public:
    Phaser();

    float processSample (float x, float mix) noexcept;
    void setRate (float hz) noexcept;
    // Moves the sweep on by `samples` samples without processing any.
    void advanceSweep (int64_t samples) noexcept;

    juce::LinearSmoothedValue<float> level;
    struct Stage { float coefficient = 0.0f, state = 0.0f; };
    Stage stages[16] {};
    float minNorm = 440.0f / 22050.0f;
    float maxNorm = 1600.0f / 22050.0f;
    float feedback = 0.7f;
    float lfoPhase = 0.0f;                                   // radians
    float lfoIncrement = juce::MathConstants<float>::pi / 44100.0f;
    float depth = 1.0f;
    float lastOutput = 0.0f;
    bool staticMode = false;                                 // holds the sweep at the minimum
    uint8_t reservedFlags[2] {};
    int32_t sampleRate = 44100;
    int32_t stageCount = 6;
    float minHz = 440.0f, maxHz = 1600.0f, rateHz = 0.5f;
};

// The equaliser's band update. The band designs themselves belong to the filter unit; each
// band hands its eight-double parameter block to a design through `setBandParams`.
class EqBandSet
{
public:
    using SetBandParams = void (*) (void* context, int band, const double* params);

    EqBandSet();

    // band 1..3
    void applyBand (int band) noexcept;
    static double bandwidthOctaves (double widthControl) noexcept;

    void* reserved = nullptr;
    void* bandFilters[3] {};          // the three smoothed band-shelf designs
    double params[8] {};              // sample rate, centre Hz, gain dB, bandwidth octaves, 0...
    int32_t sampleRate = 44100;
    double reservedValues[2] {};
    struct Band { double frequency = 5000.0, widthControl = 0.7, gainDb = 12.0; };
    Band bands[3];
    double smoothing = 0.99;

    SetBandParams setBandParams = nullptr;
    void* setBandContext = nullptr;
};

// Per-sample ramp of one smoothed control, rendered once per block.
struct RampBuffer
{
    static constexpr int maxBlock = 2048;

    RampBuffer() { smoother.reset (256); }
    void render (float target, int count) noexcept;
    // Per block: the ramp goes on where the last block left it (a block that render() just
    // wrote is kept), so a source read every block never jumps back to its old value.
    void carryOn (int count) noexcept;

    float block[maxBlock] {};
    juce::LinearSmoothedValue<float> smoother;
    bool fresh = false;     // render() wrote this block
    int flatCount = 0;      // the block holds the settled value over this many samples
};

struct MacroRamps
{
    static constexpr int maxBlock = 2048;

    MacroRamps() { for (auto& s : smoothers) s.reset (256); }
    void render (int index, float target, int count) noexcept;
    void carryOn (int count) noexcept;   // as RampBuffer::carryOn, for the four macros

    float blocks[4][maxBlock] {};
    int32_t reserved = 0;
    juce::LinearSmoothedValue<float> smoothers[4];
    bool fresh[4] {};
    int flatCount[4] {};
};

// State of one sound's spectral module: its work buffers, its own frequency shifter, the
// spectral transposer and the two-tap pitch shifter.
class SpectralBlock
{
public:
    SpectralBlock();

    juce::LinearSmoothedValue<float> level;
    float gain = 1.0f;
    float offset = 0.0f;
    int mode = 0;

    int frameMode = 0;
    std::function<void()> frameIn, frameOut;

    // work buffers: 2,048 x 4, 4,096, 1,025 x 2, 4,096, 2,048, then a 2,048 scratch area
    std::vector<float> inputBlock, outputBlock, analysisBlock, synthesisBlock, frameBlock,
                       magnitudes, phases, overlapBlock, windowBlock, scratch;

    FrequencyShifter shifter;

    int transposerMode = 0;
    int transposerBins = 1024;
    std::vector<float> transposeIn, transposeOut;
    // The phase-vocoder modes' transposer (about 0.8 MB), initialised for 44.1 kHz when the
    // block is built, so the modes play as soon as the module is switched on, from any thread.
    spectraltransposer transposer;

    DualTapShifter pitchShifter;        // the two taps over their ring (start phases 0 and 0.5)

    // Short-time window: int(rate ratio x 2,048) samples and its inverse; the transposition
    // ratio the factor setting gives both vocoder modes (exactly 1 at no shift).
    int windowLength = 2048;
    float windowInverse = 1.0f / 2048.0f;
    float transposeRatio = 1.0f;

    SpectralizerModule module;          // settings and block engines of the module's modes

    // Follows a new sample rate: the transposer re-initialises for it without allocating
    // (made anew only if building it failed). Off the audio thread.
    void setSampleRate (double rate);

    // False only when the memory for the transposer could not be had: the vocoder modes then
    // pass the block through.
    bool transposerReady() const noexcept    { return transposer.isInitialised(); }
};

// One sound's effect state of the modules above.
struct EffectState
{
    FrequencyShifter frequencyShifter;
    Phaser phaser;
    EqBandSet eq;
    SpectralBlock spectral;
    RampBuffer modWheelRamp;
    MacroRamps macroRamps;
};
