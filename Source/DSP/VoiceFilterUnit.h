#pragma once

#include <JuceHeader.h>

#include "DSP/Dsp/Designs.h"
#include "DSP/Dsp/Filter.h"
#include "DSP/Dsp/SmoothedFilterDesign.h"
#include "DSP/Effects/FormantFilter.h"
#include "DSP/FilterTypeRegistry.h"
#include "DSP/Ladder/LadderModels.h"
#include "DSP/VA/VAFilters.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// A continuous filter setting: the parameter handler sets the target, the renderer takes one step per update.
using FilterControl = juce::LinearSmoothedValue<float>;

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

// Which design parameter a slot of the design's parameter array holds.
enum DesignParamSlot
{
    slotFrequency = 0, slotOrder, slotQ, slotBandwidth, slotRipple, slotStopband, slotRolloff, slotGain, slotSlope,
    numDesignParamSlots
};

// Where each DesignParamSlot sits in the parameter array of the design for (mode, family)
// (0: the design has no such parameter). The mode and family are taken as the design engine
// uses them: clamped, with the RBJ family for the second band pass, the all pass and the
// shelves of the families that have none.
void designParamPositionsFor (int mode, int family, int32_t positions[numDesignParamSlots]) noexcept;

class VoiceFilterUnit;

// The first parameter values of a new design (the design renderer overwrites them as it runs):
// frequency 100 Hz, order 1, Q 1, the bandwidth from the bandwidth control (octaves for the
// RBJ family, Hz for the others), ripple and rolloff from their controls, stopband 0.01,
// gain -6 dB, slope 1; element 0 is the sample rate.
void writeDesignDefaults (const VoiceFilterUnit& unit, int family, double rate, const int32_t* positions,
                          Dsp::FilterParameters& p) noexcept;

// The sound's design and the one-sample channel buffer it processes in place.
//
// The design object is built in place (Dsp::DesignSlot) by the design renderer on the audio
// thread, the only thread that touches it. Other threads (the parameter apply, start-up, the
// sample-rate set-up) ask for a design or for a cleared state through atomic requests, which
// the renderer takes at the start of its next block: a design is never freed or rewritten while
// the renderer uses it, a new design comes into use together with its parameter array and slot
// positions, and building one never allocates or throws.
class DesignHolder
{
public:
    DesignHolder() noexcept = default;
    DesignHolder (const DesignHolder&) = delete;
    DesignHolder& operator= (const DesignHolder&) = delete;

    float channelSample = 0.0f;
    float* channel = &channelSample;      // the one-sample buffer (start-up points it here)

    // Any thread.
    void request (int mode, int family, double sampleRate) noexcept;
    void requestClear() noexcept;
    bool isRequested() const noexcept { return requestWord.load (std::memory_order_acquire) != 0; }
    int requestedMode() const noexcept { return (int) ((requestWord.load (std::memory_order_acquire) >> 8) & 0xff); }
    int requestedFamily() const noexcept { return (int) (requestWord.load (std::memory_order_acquire) & 0xff); }
    // The parameters the renderer last handed the requested design; false until it has run
    // with that design (the caller then uses its own defaults).
    bool latestParameters (Dsp::FilterParameters& out) const noexcept;

    // Audio thread (the design renderer). Builds a pending design in place, or clears the
    // state of the current one on a pending clear; true when a new design was built.
    bool take() noexcept;
    Dsp::Filter* get() const noexcept { return slot.get(); }
    void publish() noexcept;

    // The built design's mode, family and sample rate, its parameter array (element 0 is the
    // sample rate) and where each DesignParamSlot sits in it. Audio thread.
    int mode = 0;
    int family = 0;
    double sampleRate = 44100.0;
    Dsp::FilterParameters parameters {};
    int32_t positions[numDesignParamSlots] {};

private:
    Dsp::DesignSlot slot;
    std::atomic<uint64_t> requestWord { 0 };      // serial << 16 | mode << 8 | family; 0: none
    std::atomic<uint32_t> requestSerial { 0 };
    std::atomic<double> requestRate { 44100.0 };
    std::atomic<uint32_t> clearSerial { 0 };
    uint64_t builtWord = 0;
    uint32_t takenClear = 0;
    std::atomic<double> publishedValues[8] {};
    std::atomic<uint64_t> publishedWord { 0 };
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
    // The sample-rate set-up calls it too: sections kept at 44.1 kHz would put the fast
    // state-variable cutoff off by the rate ratio (more than an octave up at 96 kHz).
    void prepare (double newSampleRate);

    // What applying the on switch clears: the design, the Fx stages, the ladder models and the
    // SEM, Korg-35 and diode filters. The Moog-ladder model, the formant filter and the
    // state-variable sections keep their state.
    void clearOnSwitchState() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    // The response shown on the parameters page changed: set by the parameter apply and the
    // audio thread's filter envelope, cleared by the page's preview.
    std::atomic<bool> responseChanged { false };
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

    // The design (its object, parameters and positions belong to the design renderer), and the
    // slot positions and presence flags of the design last asked for, which the page reads.
    DesignHolder designHolder;
    int32_t designParamPositions[numDesignParamSlots] {};
    bool designParamPresent[numDesignParamSlots] {};

    // The "EQ" module's three band designs (Dsp::SmoothedBandShelf), made by the engine's filter
    // initialisation; only the equaliser renderer processes or sets them. The band update of the
    // parameter apply (EqBandSet::applyBand, any thread) leaves each band's parameters here, and
    // the renderer hands them to the band at its next chunk.
    struct EqBandHandOver
    {
        std::atomic<double> values[8] {};
        std::atomic<bool> pending { false };
    };
    std::unique_ptr<Dsp::SmoothedBandShelf> eqBands[3];
    EqBandHandOver eqPending[3];
    void handOverEqBand (int band, const double* params) noexcept;
    void takeEqBand (int band) noexcept;
    // Switching the equaliser on or off asks for the three bands' states to be cleared; the
    // renderer clears them before it next processes them.
    std::atomic<bool> eqClearRequest { false };
    void requestEqClear() noexcept { eqClearRequest.store (true, std::memory_order_release); }
    void takeEqClear() noexcept;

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

    // The formant engine's block at 44.1 kHz when the engine runs at another rate, and the
    // reader that resamples into it; sized by prepare for the largest block at the rate.
    std::vector<float> formantBlock;
    juce::LagrangeInterpolator formantReader;

private:
    double sampleRate = kInitialRate;
};

// Approximate natural logarithm for the exponential cutoff mappings, single precision.
float fastLn (float r) noexcept;
