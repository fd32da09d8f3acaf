#pragma once

#include <JuceHeader.h>

// Per-sound AHDSR envelope: attack, hold, decay, sustain and release between five levels,
// each stage time glides over a 256-step ramp, each curved stage is bent by a shape control.
// Stepped once per sample on the audio thread; never allocates after construction.
class Envelope
{
public:
    using Smoothed = juce::LinearSmoothedValue<float>;
    static constexpr int maxBlock = 2048;
    static constexpr int rampSteps = 256;

    enum Stage { stageIdle = 0, stageAttack = 1, stageHold = 2, stageDecay = 3, stageSustain = 4, stageRelease = 5, stageEnded = 6 };

    Envelope();

    void updateStageLengths();
    float tick (int pos);
    static double shapeCurve (double shape, double t);

    // shapeCurve with the shape's denominator kept while the shape stays (attack, decay, release).
    struct ShapeCache
    {
        double shape = 0.0, denominator = 1.0;
        double at (double s, double t) noexcept;
    };
    ShapeCache shapes[3];

    // The time controls the stage lengths were last computed from (scale, attack, hold,
    // decay, release, samples per ms): settled controls that still match need no update.
    float lengthInputs[5] {};
    double lengthRate = 0.0, lengthSpeed = 0.0;
    bool lengthsCurrent() const noexcept
    {
        // A gliding control moves the lengths every sample; a control set or skipped straight
        // to its value, or a new rate or speed, moves them once.
        if (timeScale.isSmoothing() || attackMs.isSmoothing() || holdMs.isSmoothing() || decayMs.isSmoothing()
            || releaseMs.isSmoothing())
            return false;
        return lengthRate == sampleRate && lengthSpeed == speed
               && lengthInputs[0] == timeScale.getCurrentValue() && lengthInputs[1] == attackMs.getCurrentValue()
               && lengthInputs[2] == holdMs.getCurrentValue() && lengthInputs[3] == decayMs.getCurrentValue()
               && lengthInputs[4] == releaseMs.getCurrentValue();
    }

    // A block without note events in which the envelope holds one value (sustaining, or ended
    // after its release, with nothing gliding) is written at once, exactly as `n` ticks would
    // write it. Returns false, having done nothing, when the block needs ticking.
    bool holdSteadyBlock (int n) noexcept;

    // Note events, applied after the step of the sample where the note starts or ends.
    void trigger();
    void release();

    // Starts the fade of the last value to 0 over `length` samples (a stopped player).
    void startFadeOut (int length);

    void setSampleRate (double rate);

    int32_t reserved = 0;
    bool active = false;
    bool fadingOut = false;
    float fadeStart = 1.0f;
    int32_t fadeLength = 512;
    int32_t fadeCount = 0;
    int32_t retriggerFadeLength = 48;   // de-click before a restart; 0 disables it
    bool retriggerFading = false;
    bool attackMarks[maxBlock] {};
    int32_t retriggerFadeCount = 0;
    float retriggerFadeStart = 1.0f;
    float output[maxBlock] {};
    bool enabled = true;
    int32_t position = 0;
    int32_t stage = stageIdle;
    Smoothed timeScale;
    double speed = 1.0;
    double value = 0.0;
    double sampleRate = 44100.0;
    double samplesPerMs = 44.1;
    Smoothed attackMs;
    double attackLength = 441.0;
    Smoothed initialLevel;
    double attackStart = 0.0;
    double attackEnd = 0.0;
    Smoothed holdMs;
    double holdLength = 441.0;
    double holdEnd = 882.0;
    Smoothed decayMs;
    double decayLength = 441.0;
    double decayEnd = 1323.0;
    Smoothed peakLevel;
    Smoothed sustainLevel;
    Smoothed releaseMs;
    double releaseLength = 441.0;
    bool released = false;
    bool releasePending = false;       // a release that came too early, applied at position 2
    double releaseStart = 22050.0;
    double releaseEnd = 44100.0;
    double releaseFromValue = 1.0;
    Smoothed releaseLevel;
    Smoothed attackShape;
    Smoothed decayShape;
    Smoothed releaseShape;
    float extraSettings[9] { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f };

    // The twelve settings as the parameter apply last set them, in parameter order (attack,
    // hold, decay, sustain, release, attack shape, peak, decay shape, release shape, initial,
    // global multiplier, release value): times and levels normalised, shapes in units.
    float paramMirror[12] {};

private:
    void restart();
};

// De-click length in samples for a "DECLIC" preference given in samples at 44.1 kHz.
int declickLength (double sampleRate, int declicPreference);

// Applies the de-click length to the four envelopes of one sound (amplitude, filter, pitch,
// extra): amplitude and pitch get the length, filter and extra none.
void applyDeclick (Envelope* const fourEnvelopes[4], double sampleRate, int declicPreference);
