#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <cstdint>

#include "ENGINE/SOUND/ModuleState.h"

// Per-sound state of the sound engine's render: the two oscillator records, the A/B mix,
// the oversampling unit, the patch volume and switch-off fade, the ducking, the amplitude
// stage, the LFO records' waveform state and the traces the modulation sources read.
// Settings are written by the parameter apply; working values by the render (audio thread).

using SmoothedFloat = juce::LinearSmoothedValue<float>;

// A linear smoothed value that starts settled at `initial` and glides over `steps` steps.
inline void settleSmoothed (SmoothedFloat& s, float initial, int steps = 256)
{
    s.reset (steps);
    s.setCurrentAndTargetValue (initial);
}

// One extra (unison) voice of an oscillator.
struct UnisonVoice
{
    bool active = false;
    double polarity = 1.0;            // -1: phase inverted
    double phaseOffset = 0.0;         // -0.5: no restart
    double phase = 0.0;
    double modulatedPhase = 0.0;
    double warpedPhase = 0.0;
    double frequency = 0.0;
    double pitch = 0.0;               // semitones
    double volume = 1.0;              // gain
    double ratio = 1.0;
    double output = 0.0;
};

// Oscillator A or B of a sound: its settings and the values its per-step work keeps.
struct OscillatorState
{
    OscillatorState()
    {
        for (auto* s : { &phaseMod, &ampMod })
            settleSmoothed (*s, 0.0f);
        for (auto* s : { &preGain, &volume })
            settleSmoothed (*s, 1.0f);
        settleSmoothed (shape, 0.0f);
    }

    // Switches and engine.
    bool on = false;
    bool phaseRetrigger = true;       // Phase is not -0.5
    int kind = 0;
    int waveform = 0;
    int seed = 0;

    // Pitch settings (semitones) and working values.
    double octave = 0.0, semitones = 0.0, finePitch = 0.0;
    bool keytrackAffects = true, pitchEnvAffects = true;
    int wholeOctave = 0;
    double octaveSemitones = 0.0, pitchBase = 0.0, pitch = 0.0, totalSemitones = 0.0, pitchWithEnvelope = 0.0;
    double frequency = 440.0;         // prepared per base-rate sample
    double frequencyTuning = 440.0;   // the tuning `frequency` was computed with
    double currentFrequency = 0.0;    // taken per step
    double frequencyInUse = 0.0;
    double preparedFrequency = 0.0;   // the frequency section "every base-rate sample" prepared
    bool syncHold = false;            // synced: no frequency until the next base-rate sample

    // Phase.
    double phaseSetting = 0.0;        // "Phase", -0.5 = no restart
    double phaseRandom = 0.0;
    double randomOffset = 0.0;
    double startPhase = 0.0;
    double phase = 0.0, increment = 0.0, previousPhase = 0.0, phaseDelta = 0.0;
    double modulatedPhase = 0.0, warpedPhase = 0.0, accumulatedPhase = 0.0;
    double polarity = 1.0;            // "Phase invert"
    bool wrapped = false;             // the phase wrapped on the last step

    // Cycles (the latched multiplier is the generator's warp factor).
    bool cyclesOn = false;
    double cycles = 1.0;

    // Warp.
    bool phaseWarpOn = false, ampWarpOn = false;
    int phaseShape = 0, ampShape = 0;
    SmoothedFloat phaseMod, ampMod;
    double window = 0.0;              // "OSC window"
    SmoothedFloat preGain;
    SmoothedFloat shape;

    // Modulator settings.
    bool modOn = false;
    int modKind = 10;                 // sampled through kind 10's plain waves
    int modWave = 0;
    double modOctave = 0.0, modSemitones = 0.0;
    bool modSync = false;
    double modPhaseWarp = 0.0;
    int modWarpMode = 0;
    double modPhaseSetting = 0.0;     // "Mod Phase", -0.5 = no restart
    double modAmount = 1.0, rmAm = 0.0, fm = 0.0, fmShaped = 0.0;
    int fmType = 0;
    double pwm = 0.0, modWp = 0.0, modWa = 0.0, modWpBi = 0.0, modWaBi = 0.0;

    // Modulator working values.
    double modPhase = 0.0, modFrequency = 0.0, modRatio = 1.0, amountCopy = 1.0;
    double m = 0.0, mu = 0.0, oneMinusMu = 1.0, frequencyFactor = 1.0, warpedModPhase = 0.0;
    double fmDepth = 0.0, rmDepth = 0.0, rmDry = 1.0;
    double wpDepth = 0.0, waDepth = 0.0, wpBiDepth = 0.0, waBiDepth = 0.0;
    double syncPhase = 0.0, syncPrevious = 0.0, syncDelta = 0.0;
    bool syncPhaseWrapped = false;

    // Unison.
    bool unisonOn = false;
    double crossfade = 0.5;
    bool unisonWarp = false, unisonRetrigger = true;
    double detune = 0.0;
    int extraWave = 0;
    UnisonVoice voices[3];

    // Sync.
    bool syncOn = false;
    int syncType = 0;                 // 1 other oscillator, 2 note samples, 3 user cycle, 4 pitch period
    int syncValue = 802;
    int syncShift = 0;
    int userCycleFactor = 1;
    int userSamples = 802;
    int syncPeriod = 802;
    bool syncNow = false;

    SmoothedFloat volume;

    // Individual amplitude curve.
    bool ampCurveOn = false;
    int ampCurve = 12;
    double ampCurveLengthMs = 10000.0;
    float ampCurveLengthNorm = 1.0f;  // 1: the curve's own length

    int filterStepCount = 0;
    bool noteHeld[2] {};
    bool displayRefresh = false;

    double output = 0.0;
    double crossModulation = 0.5;     // this oscillator's last output as 0..1
};

// Oversampling of the oscillators: factor 1, 2, 4, 8 or 16.
struct OversamplingUnit
{
    bool on = false;
    int factor = 1;
    int log2Factor = 0;
    int rateInt = 0;
    double rate = 0.0;
    float cutoff = 18500.0f;
};

// MIDI side-chain ducking ("DUCK").
struct DuckingState
{
    bool on = false;
    int sourceSound = -1;             // -1: none
    int curve = 0;
    double depth = 0.0;
    float gain = 1.0f;
    float trace[2048] {};             // 1 - curve value, 0 while the source is silent
};

// The fade of a sound switched off while it plays.
struct SwitchOffFade
{
    bool active = false;
    uint32_t length = 4096;
    uint32_t count = 0;
};

// How the loaded reference file is heard in place of one sound: the reference area sets
// playToggled with the reference's playing flag and picks the sound it stands in for.
struct ReferencePlayback
{
    std::atomic<bool> playToggled { false };   // the playing flag has just changed: crossfade one block
    int playSound = 0;
    // Audio thread: the block (the engine's block serial) in which the reference faded back out,
    // so that the sounds rendered after playSound stay silent for that whole block too, and
    // only for that block.
    bool fadedOut = false;
    uint32_t fadedOutBlock = 0;
};

// What the LFO waveform function keeps per LFO (the LFO stage keeps the rest), and the
// LFO's two output traces of the block, read as modulation sources.
struct LfoState
{
    LfoState()
    {
        for (auto* w : { &phaseWarp, &ampWarp })
            settleSmoothed (*w, 0.0f);
    }

    // Settings as the LFO's parameters set them (ids 450 + 20k ..).
    bool unfolded = false;
    bool on = false;
    int wave = 0;
    bool retrigger = false;
    bool oneShot = false;
    int phaseShape = 0, ampShape = 0;
    bool phaseShapeChanged = false, ampShapeChanged = false;
    SmoothedFloat phaseWarp, ampWarp;
    bool phaseWarpChanged = false, ampWarpChanged = false;
    double speedBars = 0.0;           // cycles per quarter note, 0 = free rate
    double period = 1.0;              // samples per cycle when synced
    double syncedRate = 1.0;          // Hz when synced
    double rateHz = 1.0;
    bool moreOptions = false;
    double shift = 0.0, phase = 0.0, attack = 0.0, amount = 1.0;
    double smoothing = 0.0;
    double smoothingCoefficient = 1.0; // (1 - 0.75 smoothing)^10
    int seed = 0;
    int lengthModulo = 8;
    int sourceIndex = 0;              // start-up gives LFO 0 12 and LFO 1 13

    int sourceSound = -1;             // -1: the LFO's own sound
    int patternMode = 0;              // 0: a random pattern at each trigger
    double lastPhase = 0.0;
    double phaseStep = 0.0;
    uint32_t accumulator = 0;

    float unipolar[2048] {};          // 0..1
    float bipolar[2048] {};

    LfoRunState run;                  // the LFO stage's working values
};

// Everything the render of one sound keeps beside the sound's generators and players.
struct SoundRenderState
{
    SoundRenderState()
    {
        settleSmoothed (patchVolume, 1.0f);
        settleSmoothed (abMix, 0.5f);
    }

    OscillatorState osc[2];
    OversamplingUnit oversampling;

    SmoothedFloat patchVolume;        // gain of "Patch volume"
    int abMode = 0;
    SmoothedFloat abMix;

    // The pitch envelope and keytracking of the sound (its global pitch is the slot's totalPitch).
    bool keytrackOn = false;
    bool pitchEnvelopeOn = false;
    bool pitchFromEnvelope = false;   // "Pitch Cv-AHDSR": the AHDSR instead of curve 0
    double pitchEnvMin = -24.0, pitchEnvMax = 96.0;
    double lastAltPitchValue = 0.0;

    // Phase marker of oscillator A (the scope reads them and clears them when it enables the realign).
    std::atomic<double> markerLastPhase { 0.0 };
    std::atomic<float> markerPhaseOffset { 0.0f };

    // Amplitude stage ("AMP").
    double velocityWeight = 1.0;
    bool ampEnvelopeOn = true;
    bool ampUseCurve = false;
    bool ampIgnoresNoteEnd = false;
    bool ampUseSeqVolume = false;
    int ampCurveCounter = 0;

    DuckingState ducking;
    RingModState ringMod;
    SwitchOffFade fade;

    // Meters and the note's DC measure.
    double blockPeak = 0.0;
    double peakHold = 0.0;
    float blockMean = 0.0f;
    double meanSum = 0.0;
    int meanCount = 0;
    double noteDcValue = 0.0;
    std::atomic<float> dcEstimate { 0.0f };   // the running mean since the note start, for the editor
    int captureCount = 0;
    int captureHighWater = 0;         // the render ring holds only zeros from here on

    bool blockSilent = false;         // this block was cleared, not rendered
    bool blockCleared = false;        // the block holds zeros since it was last cleared
    // A sound silent for a while after its notes ended sleeps until its next note start.
    bool asleep = false;
    int64_t silentSamples = 0;
    int64_t sleptSamples = 0, sleptBlocks = 0;   // since it fell asleep
    int64_t stepCounter = -1;         // oversampled steps since the note start
    LfoState lfos[4];

    // Oscillator A's and B's output per base-rate sample, as 0..1.
    float oscTraces[2][2048] {};
};
