#pragma once

#include <JuceHeader.h>
#include <cstdint>

#include "CURVES/CurveBank.h"
#include "ENGINE/AudioPath.h"
#include "ENGINE/EffectState.h"
#include "ENGINE/Envelope.h"
#include "ENGINE/GeneratorBlock.h"
#include "ENGINE/MidiPlayer.h"
#include "ENGINE/SOUND/SoundRenderState.h"
#include "ENGINE/SOUND/SoundSettings.h"
#include "DSP/Effects/Dynamics.h"
#include "DSP/Effects/FeedbackDelayLines.h"
#include "DSP/Effects/Reverb.h"
#include "DSP/Effects/WaveShaper.h"
#include "DSP/VoiceFilterUnit.h"

// Peak and average level of one signal, for the meters.
struct LevelTracker
{
    double peak = 0.001;
    double average = 0.001;
    double heldPeak = 0.0;
    double heldAverage = 0.0;
    // The scope's glide from the held peak to the new one over 19 paints (message thread).
    int steps = 0;
    double shown = 0.0;
    void step() noexcept { step (peak); }
    // The same glide towards a peak held elsewhere (a sound's, kept by its renderer).
    void step (double target) noexcept
    {
        ++steps;
        if (steps > 1)
        {
            const double x = (double) juce::jlimit (0.0f, 1.0f, (float) (steps - 1) / 19.0f);
            shown = (1.0 - x) * heldPeak + x * target;
        }
    }
};

// Everything that belongs to one of the four sounds, addressed by sound index 0..3.
// Members follow the sound's module state in order; each subsystem adds its own.
struct SoundSlot
{
    static constexpr int numCurves = 16;
    static constexpr int numMorphCurves = 3;
    static constexpr int moduleOrderLength = 32;
    static constexpr int numModuleSwitches = 14;
    static constexpr int firstEmptyModule = 20;     // module-order values >= 20 mark an empty slot

    int soundIndex = 0;

    // Player settings.
    short playerMode = 0;
    uint8_t playerFlag = 0;
    float playerLevel = 100.0f;
    int64_t playerLength = 150;
    int playerCounter = 0;
    bool* voiceFlags = nullptr;                     // set at start-up
    int64_t playerPosition = 0;

    LevelTracker level;

    // Walk order of the sound's modules; start-up fills it with 0..31.
    int moduleOrder[moduleOrderLength] {};

    // Module group switches, set by the parameter apply.
    uint8_t moduleSwitches[numModuleSwitches] { 1, 1, 0, 1,  1, 0, 1, 0,  0, 0, 1, 0,  1, 1 };
    int switchCounters[4] {};

    double pitchOffsetA = 0.0;                      // the two offsets the parameter apply keeps
    double pitchOffsetB = 0.0;                      // beside octave, transpose and fine tune
    double pitchAux[2] { 0.5, 0.7 };

    // Total pitch offset in semitones (octave * 12 + transpose + fine + the two offsets).
    double totalPitch = 0.0;

    // The sixteen lane curves (0..15) and the three morph curves (ids -1, -2, -3).
    CurveBank curves;

    // Audio path: the note player, the four envelopes (amplitude, filter, pitch, extra),
    // the oscillator blocks, the engine-core effect state, MIDI learn and the mix switches.
    MidiPlayer midiPlayer;
    Envelope envelopes[4];
    Envelope* const envelopeList[4] { &envelopes[0], &envelopes[1], &envelopes[2], &envelopes[3] };
    Generator generators[2];
    FrequencyShifter frequencyShifter;
    Phaser phaser;
    SpectralBlock spectral;
    RampBuffer modWheelRamp;
    MacroRamps macroRamps;
    EqBandSet eq;
    MidiLearnEntry midiLearn[1024] {};
    SoundMidiLearnList midiLearnList;
    DecimationFilter decimation;

    bool soundOn = false;           // "Patch on-off"
    bool pendingOff = false;        // a switch-off waiting for the sound to fade
    bool mainOutEnabled = true;     // " disable main out" below 0.5
    Ramp256 pan { 0.5f };           // "Pan": 0 left, 1 right

    // Sound engine: the render state of the oscillators, mix and output stages, and the
    // filter module's unit (its on switch and engine flags pick the filter renderer).
    SoundRenderState render;
    VoiceFilterUnit filterUnit;

    // Effect modules the parameter apply writes and their renderers read: the resonator's
    // short delay, the delay module's long delay, the flanger's modulated delay, the compressor
    // and limiter (dynamics 0 and 1), the distortion's wave shaper and the reverb; then the
    // settings of the global rows and of the effect modules that no DSP object holds.
    ShortDelayLine shortDelay;
    LongDelayLine longDelay;
    ModulatedDelay modDelay;
    CDynamicsProcessor dynamics[2];
    CWaveShaper waveShaper;
    CReverb reverb;
    SoundSettings settings;
    EffectSettings effects;
};
