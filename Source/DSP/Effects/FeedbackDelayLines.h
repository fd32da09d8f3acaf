#pragma once

#include "DSP/Blocks/OnePole.h"
#include "DSP/Blocks/ZeroedPages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// A linear ramp toward a target in a fixed number of steps (256 by default).
struct LinearSmoother
{
    float current = 0.0f;
    float target = 0.0f;
    int32_t countdown = 0;
    float step = 0.0f;
    int32_t stepsToTarget = 256;

    LinearSmoother() = default;
    explicit LinearSmoother (float value) noexcept : current (value), target (value) {}

    // A target equal to the current one (within float tolerance) changes nothing: a glide
    // under way goes on as it was.
    void setTarget (float value) noexcept
    {
        if (std::abs (value - target) <= 1.0e-7f * std::max (1.0f, std::abs (value)))
            return;
        target = value;
        if (stepsToTarget <= 0)
        {
            current = value;
            countdown = 0;
            return;
        }
        countdown = stepsToTarget;
        step = (target - current) / (float) stepsToTarget;
    }

    float next() noexcept
    {
        if (countdown <= 0)
            return target;
        --countdown;
        current = countdown == 0 ? target : current + step;
        return current;
    }

    // Takes n steps at once.
    void skip (int64_t n) noexcept
    {
        if (countdown <= 0 || n <= 0)
            return;
        if (n >= countdown)
        {
            current = target;
            countdown = 0;
            return;
        }
        current += step * (float) n;
        countdown -= (int32_t) n;
    }
};

// The flanger's sine-swept short delay with feedback. Its two delay bounds are kept as sample
// counts at 44.1 kHz and scaled to the running rate by the delay scale.
struct ModulatedDelay
{
    static constexpr int kBaseRingSize = 9600;   // at 44.1 kHz
    static constexpr double kReferenceRate = 44100.0;

    ModulatedDelay();

    // Sizes the ring for the rate (about 218 ms) and sets the rate, the delay scale and the LFO step.
    // Allocates: call it from the sample-rate set-up, not from the audio callback.
    void prepare (double rate);
    float processSample (float x, float mix) noexcept;
    // Moves the sweep on by `samples` samples without processing any.
    void advanceSweep (int64_t samples) noexcept;
    void updateRate() noexcept;
    void clear() noexcept;

    int32_t ringSize() const noexcept { return (int32_t) ring.size(); }

    uint8_t on = 0;
    bool dualMode = false;
    OnePoleHighPass inputHighPass;
    int32_t sampleRate = 44100;
    float delayScale = 1.0f;          // sample rate / 44,100
    double currentDelay = 0.0;        // samples
    float feedback = 0.8f;
    LinearSmoother wetMix { 0.5f };
    float rate = 50.0f;               // tenths of a hertz
    double lfoPhase = 0.0, phaseIncrement = 0.0;
    int32_t longDelay = 0, shortDelay = 0;   // samples at 44.1 kHz
    float returnSign = 1.0f;
    float shortDelayMs = 1.0f, longDelayMs = 20.0f;
    double secondTapDelay = 0.0;
    PagedFloats ring;            // its pages cost memory once the line runs
    int32_t firstTapRead = 0;
    float firstTapValue = 0.0f, combinedTap = 0.0f, highPassedInput = 0.0f, lastOutput = 0.0f;
    int32_t secondTapRead = 0;
    float secondTapValue = 0.0f;
    int32_t writeIndex = 0;

private:
    int32_t tapIndex (double delay) const noexcept;
};

// The resonator's delay, tuned by its owner to the played note before every sample.
struct ShortDelayLine
{
    static constexpr int kBaseRingSize = 7680;   // at 44.1 kHz

    ShortDelayLine();

    // Sizes the ring for the rate and stores it. Allocates: not from the audio callback.
    void prepare (double rate);
    void setDelay() noexcept;
    void processSample (float x) noexcept;
    void clear() noexcept;

    int32_t ringSize() const noexcept { return (int32_t) ring.size(); }

    uint8_t on = 0;
    OnePoleLowPass feedbackLowPass;
    OnePoleHighPass inputHighPass;
    int32_t sampleRate = 44100;
    float delay = 512.0f;             // samples
    float feedback = 0.2f;
    LinearSmoother wetMix { 0.0f };
    float lastFilteredDelayed = 0.0f, lastHighPassed = 0.0f;
    float tuningRatio = 1.0f;
    PagedFloats ring;            // its pages cost memory once the line runs
    int32_t readIndex = 0, writeIndex = 0;
    float lastDelayed = 0.0f, lastOutput = 0.0f;
};

// The delay module's line: up to two seconds, with feedback.
struct LongDelayLine
{
    static constexpr int kBaseRingSize = 88200;  // two seconds at 44.1 kHz

    LongDelayLine();

    // Sizes the ring for two seconds at the rate, stores the rate and sets the delay again.
    // Allocates: not from the audio callback.
    void prepare (double rate);
    void setDelay() noexcept;
    float processSample (float x, float mix) noexcept;
    void clear() noexcept;

    int32_t ringSize() const noexcept { return (int32_t) ring.size(); }

    uint8_t on = 0;
    OnePoleHighPass inputHighPass;
    int32_t sampleRate = 44100;
    float delayMs = 30.0f;
    float delay = 0.0f;               // samples
    float feedback = 0.2f;
    LinearSmoother wetMix { 0.5f };
    PagedFloats ring;            // its pages cost memory once the line runs
    int32_t readIndex = 0, writeIndex = 0;
};
