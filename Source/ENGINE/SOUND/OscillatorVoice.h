#pragma once

class DataManager;
struct SoundSlot;
struct SoundRenderState;
struct OscillatorState;
class Generator;

// The per-oscillator work of a sound's render: block preparation, note start, the pitch
// update of every base-rate sample and the two halves of every oversampled step.
struct OscillatorContext
{
    DataManager& engine;
    int sound;
    SoundSlot& slot;
    SoundRenderState& render;
    double sampleRate;                // base rate: phase steps use it, the octave carries the factor
    int factor;                       // oversampling factor 1..16
    double tuning;                    // Hz of A4
    int currentSample = 0;            // the base-rate sample of the step
};

namespace OscillatorVoice
{
    void prepareBlock (OscillatorContext& c, int osc);
    void startNote (OscillatorContext& c, int osc);
    // Modulator settings, keytrack and pitch envelope of both oscillators at base sample n.
    void updatePitch (OscillatorContext& c, int n);
    void stepPhase (OscillatorContext& c, int osc, bool noteStartStep);
    double stepOutput (OscillatorContext& c, int osc, int n);
}
