#pragma once

#include <JuceHeader.h>
#include <cstdint>

// Per-sound settings that the parameter apply writes and the render walk and module renderers
// read. Plain values and the framework's linear smoothers only: the apply runs on whichever
// thread writes a parameter (the audio thread for modulation and automation), so nothing here
// allocates after construction.

// A smoothed setting with the 256-step linear ramp every smoothed control of a sound uses.
struct SmoothedSetting : juce::LinearSmoothedValue<float>
{
    explicit SmoothedSetting (float initial = 0.0f)
    {
        reset (256);
        setCurrentAndTargetValue (initial);
    }

    // A target equal to the current target (within float tolerance) changes nothing.
    void setTarget (float newTarget) noexcept
    {
        if (std::abs (newTarget - getTargetValue()) > 1.0e-7f * juce::jmax (1.0f, std::abs (newTarget)))
            setTargetValue (newTarget);
    }
};

// The global rows' values that the render state (SoundRenderState) does not hold itself
// (ids 0..59 and 598..609).
struct SoundSettings
{
    // Pitch fields, all in semitones; their sum is the slot's totalPitch.
    int octave = 0;
    double semitones = 0.0;
    double fineTune = 0.0;
    double transpose = 0.0;
    double bend = 0.0;
    double bendRangeDown = 2.0;
    double bendRangeUp = 2.0;
    bool pitchDirty = true;               // the render walk recomputes pitch

    bool keytrackUsed = false;            // keytrack on and one of the oscillators follows it
    bool pitchEnvUsed = false;            // pitch envelope on and one of the oscillators follows it

    bool portamentoOn = false;
    bool glideStepped = false;
    float portamentoMs = 0.0f;
    int portamentoSamples = 0;

    // Header-open flags of the Pitch, Amp and Global groups.
    bool pitchHeaderOpen = false;
    bool ampHeaderOpen = false;
    bool globalHeaderOpen = false;

    bool filterAhdsrOn = false;           // "FLT CV or AHDSR"
    bool filterUsesCv = false;            // "FLT use CV"

    double volumeDb = 0.0;                // "Patch volume" in dB beside its gain smoother
    int softClipModes[2] {};              // ids 608, 609
};

// The effect modules' own settings beside their DSP objects (ids 280..449).
struct EffectSettings
{
    // Header-open and on flags per module, by the module table's order: compressor, MIDI
    // sidechain, soft clip post, distortion, drive pre, soft clip pre, reverb, limiter, DC filter,
    // phaser, flanger, equaliser, resonator, drive post, smooth filter, spectraliser, ring mod and
    // reducer, delay, auxiliary envelope.
    static constexpr int numModules = 19;
    bool headerOpen[numModules] {};
    bool on[numModules] {};

    double softClipPostThreshold = 1.0;
    double softClipPreThreshold = 1.0;

    struct Drive
    {
        int mode = 0;
        SmoothedSetting amount;
        SmoothedSetting outputGain { 1.0f };
        SmoothedSetting inputGain { 1.0f };
        int shaperCurve = 0;
    };
    Drive drivePre, drivePost;

    // DC filter: pole R = 0.999 - 0.2 force^4 / rate ratio, and its four state doubles.
    double dcForce = 0.0;
    double dcPole = 0.999;
    double dcState[4] {};

    // Equaliser post gain and band switches; the band settings live in the slot's EqBandSet.
    SmoothedSetting eqPostGain { 1.0f };
    bool eqBandOn[3] {};
    bool eqResponseDirty = true;

    // Resonator: feedback low-pass and delay ratio beside the short delay line.
    float resonatorDelayRatio = 1.0f;

    // Spectraliser.
    int spectralMode = 0;
    SmoothedSetting spectralFactor { 0.5f };

    // Ring modulation and reducer.
    bool bitReductionOn = false;
    double bitStep = 1.0;
    bool rateReductionOn = false;
    int holdCount = 0;
    int ringMode = 0;
    SmoothedSetting ringAmount;
    double ringAmountValue = 0.0;
    double ringOffsetHz = 0.0;
    bool ringPhaseRetrigger = false;
    double reclean = 0.0;

    bool macrosHeaderOpen = false;
};
