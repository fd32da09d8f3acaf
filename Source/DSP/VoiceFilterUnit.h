#pragma once

#include <JuceHeader.h>

#include "DSP/Dsp/Filter.h"
#include "DSP/Effects/FormantFilter.h"
#include "DSP/FilterTypeRegistry.h"
#include "DSP/Ladder/LadderModels.h"
#include "DSP/VA/VAFilters.h"

#include <cstdint>
#include <memory>

// A continuous filter setting: the parameter handler sets the target, the renderer takes one step per update.
using FilterControl = juce::LinearSmoothedValue<float>;

// The filter's parameter ids, the same for every sound; written by the parameter builder.
struct FilterParamIdTable
{
    int32_t firstId = 60;
    int32_t firstIdAgain = 60;
    int32_t onOff = 61;           // "FLT OnOff "
    int32_t lastId = 99;
    int32_t response = 62;        // "Filter response"
    int32_t cvOrAhdsr = 76;       // "FLT CV or AHDSR"
    int32_t useCv = 89;           // "FLT use CV"
    int32_t filterType = 64;      // "FLT Filter Type"
    int32_t design = 65;          // "FLT Filter Design"
    int32_t cutoff = 68;          // "FLT cutoff"
    int32_t q = 67;               // "FLT Q"
    int32_t bandwidth = 69;       // "FLT bandwidth"
    int32_t envelopeAmount = 75;  // "FLT env amt"
    int32_t ripple = 72;          // "FLT ripples"
    int32_t category = 63;        // "Filter category"
    int32_t stop = 70;            // "FLT stop"
    int32_t rolloff = 71;         // "FLT rolloff"
    int32_t order = 66;           // "FLT poles-order"
    int32_t gain = 73;            // "FLT gain"
    int32_t slope = 74;           // "FLT slope"
    int32_t saturation = 91;      // "FLT Sat"
};

// The seven ladder models, in the order of the ladder engine's modes 0..6.
struct LadderModelSet
{
    static constexpr int kCount = 7;

    explicit LadderModelSet (float rate) noexcept;

    LadderFilterBase& operator[] (int mode) noexcept;
    void setSampleRate (float rate) noexcept;
    void resetAll() noexcept;

    HuovilainenMoog huovilainen;
    ImprovedMoog improved;
    KrajeskiMoog krajeski;
    MicrotrackerMoog microtracker;
    MusicDSPMoog musicDsp;
    RKSimulationMoog rkSimulation;
    StilsonMoog stilson;
};

// The sound's current design and the one-sample channel buffer it processes in place.
struct DesignHolder
{
    float* channel = nullptr;
    std::unique_ptr<Dsp::Filter> design;
};

// Which design parameter a slot of the design's parameter array holds.
enum DesignParamSlot
{
    slotFrequency = 0, slotOrder, slotQ, slotBandwidth, slotRipple, slotStopband, slotRolloff, slotGain, slotSlope,
    numDesignParamSlots
};

// The four-stage resonant one-pole cascade of the Fx engine.
struct FxState
{
    double coefficient = 0.99;
    double resonance = 0.0;
    int32_t outputTap = 0;
    double feedback = 0.0;
    double stages[4] {};

    void clear() noexcept { stages[0] = stages[1] = stages[2] = stages[3] = 0.0; }
};

// The "SMTH FLT" module's settings and integrators.
struct SmoothFilterState
{
    SmoothFilterState() noexcept { cutoff.reset (256); }

    bool on = false;
    int32_t mode = 2;
    FilterControl cutoff;         // 0..1
    double q = 0.7;
    double sampleRate = 44100.0;
    double fc = 400.0;            // Hz, kept for display
    double g = 1.0;
    double ic1 = 0.0, ic2 = 0.0;
    bool bypassed = false;

    void clear() noexcept { ic1 = ic2 = 0.0; }
};

// The filter state of one sound: one instance of every filter model, so switching the filter
// type never allocates on the audio thread, the smoothed controls the filter parameters drive,
// and the current design. Nothing here allocates after construction except a design rebuild
// and prepare (a sample-rate change).
class VoiceFilterUnit
{
public:
    static constexpr double kInitialRate = 44100.0;
    static constexpr int kControlRampSteps = 256;

    VoiceFilterUnit();
    ~VoiceFilterUnit() = default;

    VoiceFilterUnit (const VoiceFilterUnit&) = delete;
    VoiceFilterUnit& operator= (const VoiceFilterUnit&) = delete;

    // Brings every rate-dependent member to the rate: the two state-variable sections, the
    // ladder models (the Runge-Kutta model takes the rate into its step), the four virtual-analog
    // filters and the smooth filter. The formant filter always runs at 44.1 kHz. Allocates (the
    // sections' per-channel state); call it from the sample-rate set-up, not the audio callback.
    void prepare (double newSampleRate);

    // What applying the on switch clears: the design, the Fx stages, the ladder models and the
    // SEM, Korg-35 and diode filters. The Moog-ladder model, the formant filter and the
    // state-variable sections keep their state.
    void clearOnSwitchState() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    FilterParamIdTable paramIds;
    bool responseChanged = false;
    int32_t engine = (int32_t) FilterEngine::None;
    bool on = false;
    bool shown = false;
    int32_t mode = 0;
    int32_t designFamily = 0;
    bool resetOnRetrigger = false;
    float saturation = 0.0f;

    FilterControl cutoff;             // normalised 0..1
    FilterControl qNormalised;
    FilterControl qUnits;
    FilterControl bandwidth;          // starts at 0.5
    FilterControl stopband;           // dB
    FilterControl rolloff;
    FilterControl ripple;             // dB
    FilterControl gain;               // dB
    FilterControl slope;
    FilterControl envelopeAmount;

    int32_t order = 4;

    // One per renderer, in the order design, Fx, ladder, formant, hardware emulation,
    // state-variable; at most one is set.
    bool engineSwitches[6] {};

    DesignHolder designHolder;
    Dsp::FilterParameters designParameters {};
    int32_t designParamPositions[numDesignParamSlots] {};
    bool designParamPresent[numDesignParamSlots] {};

    FxState fx;
    FormantFilter formant;
    LadderModelSet ladders { (float) kInitialRate };
    CSEMFilter sem;
    CKThreeFiveFilter korg35;
    CDiodeLadderFilter diodeLadder;
    CMoogLadderFilter moogLadder;
    SmoothFilterState smoothFilter;

    // The fast state-variable engine: the first section always, the second in the 24 dB modes.
    juce::dsp::StateVariableTPTFilter<double> svf[2];

private:
    double sampleRate = kInitialRate;
};

// Approximate natural logarithm for the exponential cutoff mappings, single precision.
float fastLn (float r) noexcept;
