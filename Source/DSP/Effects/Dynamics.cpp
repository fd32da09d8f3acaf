/*
 * A feed-forward compressor and limiter. CLevelDetector follows the sidechain with a one-pole
 * envelope, using the attack or the release coefficient at each sample, and reports the level in
 * dB. computeGain maps that level to a linear gain through threshold, ratio and knee.
 * processSample applies the gain and the makeup to the input and blends the result with the dry
 * signal. Settings reach the detector only through init, which updateDetector and reinitDetector
 * both call.
 */
#include "DSP/Effects/Dynamics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

float CLevelDetector::coefficientFor (float ms) const noexcept
{
    // With the digital constant, 1 ms at 44100 Hz gives exp(-4.605 / 44.1), about 0.90.
    return std::exp (timeConstant() / (ms * sampleRate * 0.001f));
}

void CLevelDetector::init (float rate, float attack, float release, bool isAnalog, int mode) noexcept
{
    envelope = 0.0f;
    sampleRate = rate;
    attackMs = attack;
    releaseMs = release;
    analog = isAnalog;
    detectMode = mode;
    outputInDb = true;
    attackCoefficient = coefficientFor (attackMs);
    releaseCoefficient = coefficientFor (releaseMs);
}

void CLevelDetector::setAttackMs (float ms) noexcept
{
    attackMs = ms;
    attackCoefficient = coefficientFor (ms);
}

void CLevelDetector::setReleaseMs (float ms) noexcept
{
    releaseMs = ms;
    releaseCoefficient = coefficientFor (ms);
}

void CLevelDetector::setAnalog (bool flag) noexcept
{
    analog = flag;
    attackCoefficient = coefficientFor (attackMs);
    releaseCoefficient = coefficientFor (releaseMs);
}

float CLevelDetector::detect (float x) noexcept
{
    float v = std::fabs (x);
    if (detectMode == meanSquare || detectMode == rms)
        v *= v;

    // Moves the envelope toward v, using the attack coefficient while the level rises; values
    // under FLT_MIN are flushed to zero.
    float e = v + (envelope - v) * (v > envelope ? attackCoefficient : releaseCoefficient);
    if (std::fabs (e) < FLT_MIN)
        e = 0.0f;
    envelope = std::max (e, 0.0f);

    float out = detectMode == rms ? std::sqrt (envelope) : envelope;
    // A zero envelope maps to the -96 dB floor instead of log10(0).
    if (outputInDb)
        out = out <= 0.0f ? -96.0f : 20.0f * std::log10 (out);
    return out;
}

//==============================================================================
CDynamicsProcessor::CDynamicsProcessor() noexcept
{
    detector.init (44100.0f, 1.0f, 2.0f, false, 0);
    updateDetector();
}

void CDynamicsProcessor::updateDetector() noexcept
{
    detector.init ((float) sampleRate, attackMs, releaseMs, analog != 0, detectMode);
}

void CDynamicsProcessor::reinitDetector() noexcept
{
    detector.init ((float) sampleRate, attackMs, releaseMs, analog != 0, detectMode);
}

float CDynamicsProcessor::computeGain (float x, float T, float R, float W, bool isLimiter) const noexcept
{
    float slope = 1.0f - 1.0f / R;
    // A slope of 1 holds the output level at the threshold once the input is above it.
    if (isLimiter || R == limitRatio)
        slope = 1.0f;

    if (W > 0.0f && x > T - W / 2.0f && x < T + W / 2.0f)
    {
        const float x0 = T - W / 2.0f;
        const float x1 = std::min (0.0f, T + W / 2.0f);
        // A knee squeezed to nothing under 0 dB (threshold at or above half its width) is a
        // hard knee: the ramp over x1 - x0 would divide by 0 at half the width and, above it,
        // turn the slope round (reducing below the threshold instead of above it).
        if (x1 > x0)
            slope *= (x - x0) / (x1 - x0);
    }

    // With T -20, W 4 and R 4 (slope 0.75), a level of -19 dB lies in the knee from -22 to -18.
    // The slope becomes 0.75 × 3/4 = 0.5625, giving -0.5625 dB.
    const float gainDb = std::min (0.0f, slope * (T - x));
    return std::pow (10.0f, gainDb / 20.0f);
}

float CDynamicsProcessor::processSample (const float* input, const float* sidechain) noexcept
{
    // The pow runs only when makeupGainDb has changed since the last sample.
    if (makeupGainDb != makeupFromDb)
    {
        makeupFromDb = makeupGainDb;
        makeupGain = std::pow (10.0f, makeupGainDb / 20.0f);
    }
    const float makeup = makeupGain;
    const float d = detector.detect (*sidechain);
    detectorOutput = d;

    // Any other processor type leaves the gain at 1.
    const float gain = (processorType == compressor || processorType == limiter)
                           ? computeGain (d, threshold, ratio, kneeWidth, processorType == limiter)
                           : 1.0f;
    gainReduction = 1.0f - gain;

    const float x = *input;
    const float out = (1.0f - mix) * x + mix * (gain * x * makeup);
    lastOutput = out;
    return out;
}
