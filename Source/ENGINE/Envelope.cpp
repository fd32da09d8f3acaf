/*
 * Computes a per-sample envelope level. Each step compares a sample position against cumulative
 * stage ends built from smoothed time controls and writes a level clamped to 0..1 into
 * output[pos]. trigger restarts the position at 0, first running a linear retrigger fade to 0 when
 * one is set. release fixes a release span starting at the current position. startFadeOut makes
 * the envelope inactive and ramps its last value to 0. holdSteadyBlock fills a whole block at once
 * when every tick would give the same value, and applyDeclick sets the retrigger fade lengths of
 * four envelopes.
 */
#include "ENGINE/Envelope.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Largest int32 value: the position never passes it, so `n > releaseStart` stays false until
    // release() sets a real start.
    constexpr double notReleased = 2147483647.0;

    float clampedLevel (double v) { return (float) juce::jlimit (0.0, 1.0, v); }
}

Envelope::Envelope()
{
    // Each control glides over rampSteps samples once given a new target, and starts at 0 with
    // nothing gliding, so every stage length starts at 0.
    for (auto* s : { &timeScale, &attackMs, &initialLevel, &holdMs, &decayMs, &peakLevel, &sustainLevel,
                     &releaseMs, &releaseLevel, &attackShape, &decayShape, &releaseShape })
    {
        s->reset (rampSteps);
        s->setCurrentAndTargetValue (0.0f);
    }
    updateStageLengths();
}

void Envelope::setSampleRate (double rate)
{
    if (rate > 0.0)
        sampleRate = rate;
    updateStageLengths();
}

void Envelope::updateStageLengths()
{
    samplesPerMs = sampleRate / 1000.0 * speed;
    // At 48 kHz and speed 1, samplesPerMs is 48; with time scale 1, a 10 ms attack gives
    // attackLength 480 and attackEnd 480. getNextValue moves a gliding control one step, so tick's
    // call on every sample while lengthsCurrent is false walks the lengths along the ramp.
    const double k = timeScale.getNextValue() * samplesPerMs;
    attackStart = 0.0;
    attackLength = attackMs.getNextValue() * k;
    attackEnd = attackStart + attackLength;
    holdLength = holdMs.getNextValue() * k;
    // Stage ends accumulate; releaseLength is only the span that release() adds to its position.
    holdEnd = attackEnd + holdLength;
    decayLength = decayMs.getNextValue() * k;
    decayEnd = holdEnd + decayLength;
    releaseLength = releaseMs.getNextValue() * k;
    // lengthsCurrent compares against these, so settled controls skip the recompute.
    lengthInputs[0] = timeScale.getCurrentValue();
    lengthInputs[1] = attackMs.getCurrentValue();
    lengthInputs[2] = holdMs.getCurrentValue();
    lengthInputs[3] = decayMs.getCurrentValue();
    lengthInputs[4] = releaseMs.getCurrentValue();
    lengthRate = sampleRate;
    lengthSpeed = speed;
}

bool Envelope::holdSteadyBlock (int n) noexcept
{
    n = juce::jlimit (0, maxBlock, n);
    // Fades, a waiting release or stale lengths change from sample to sample, so those blocks must
    // be ticked.
    if (! active || retriggerFading || releasePending || ! lengthsCurrent())
        return false;
    const double last = (double) position + n - 1;   // the position of the block's last tick
    double v;
    if (released)
    {
        // Ended from the first tick on: n > releaseEnd holds for every tick.
        if (! ((double) position > releaseStart && (double) position > releaseEnd))
            return false;
        stage = stageEnded;
        v = releaseLevel.getCurrentValue();
    }
    else
    {
        // Every tick of the block must land in sustain with a fixed level, and position + n must
        // stay inside int32.
        if ((double) position < decayEnd || sustainLevel.isSmoothing() || last >= 2147483647.0)
            return false;
        stage = stageSustain;
        v = sustainLevel.getCurrentValue();
        // Same as tick's sustain branch, so a later release starts from this level.
        releaseFromValue = v;
    }
    value = v;
    std::fill (attackMarks, attackMarks + n, false);
    std::fill (output, output + n, clampedLevel (v));
    position += n;
    return true;
}

double Envelope::ShapeCache::at (double s, double t) noexcept
{
    if (s == 0.0)
        return t;
    if (s != shape)
    {
        shape = s;
        // The curve maps t 0 to 0 and 1 to 1. With s = 0.05 and t = 0.5 it gives (1 - e^0.5) / (1
        // - e) ≈ 0.378, below linear; s = -0.05 gives ≈ 0.622.
        denominator = 1.0 - std::exp (20.0 * s);
    }
    return (1.0 - std::exp (20.0 * s * t)) / denominator;
}

double Envelope::shapeCurve (double s, double t)
{
    if (s == 0.0)
        return t;
    const double a = 20.0 * s;
    return (1.0 - std::exp (a * t)) / (1.0 - std::exp (a));
}

void Envelope::restart()
{
    stage = stageEnded;   // the next step recomputes the stage from the position
    active = true;
    releaseStart = releaseEnd = notReleased;
    released = false;
    // Position 0 makes the next tick the attack's first sample, which sets its attackMarks entry.
    position = 0;
}

float Envelope::tick (int pos)
{
    // pos indexes output and attackMarks, both maxBlock long.
    pos = juce::jlimit (0, maxBlock - 1, pos);

    if (! active)
    {
        float v = 0.0f;
        if (fadingOut)
        {
            // The count rises before the value is computed: length 4 from 0.8 gives 0.6, 0.4, 0.2,
            // 0, then the fade ends and zeros follow.
            ++fadeCount;
            // A zero fade length ends the fade at once instead of dividing by zero.
            if (fadeLength <= 0 || fadeCount >= fadeLength)
                fadingOut = false;
            v = fadeLength > 0 ? fadeStart * (1.0f - (float) fadeCount / (float) fadeLength) : 0.0f;
            v = juce::jmax (0.0f, v);
        }
        output[pos] = v;
        return v;
    }

    if (retriggerFading)
    {
        ++retriggerFadeCount;
        // Length 48 from 0.5 drops 0.5/48 per tick and reaches 0 at tick 48; tick 49 goes below 0,
        // is clamped to 0, and restarts the envelope.
        const bool done = retriggerFadeLength <= 0 || retriggerFadeCount > retriggerFadeLength;
        if (done)
            retriggerFading = false;
        ++position;
        const double v = retriggerFadeLength > 0
                             ? retriggerFadeStart - retriggerFadeCount * (double) retriggerFadeStart / retriggerFadeLength
                             : 0.0;
        output[pos] = clampedLevel (v);
        if (done)
            restart();
        return output[pos];
    }

    attackMarks[pos] = false;
    if (! lengthsCurrent())
        updateStageLengths();
    const double n = position;

    // A zero-length stage is skipped: with attackEnd 0, position 0 is already in hold.
    stage = n < attackEnd ? stageAttack : n < holdEnd ? stageHold : n < decayEnd ? stageDecay : stageSustain;

    // The tick at releaseStart itself still runs the stages and sets releaseFromValue. With
    // releaseLength 0, releaseEnd equals releaseStart, so the ended branch is taken and t never
    // divides by zero.
    if (released && n > releaseStart)
    {
        if (n > releaseEnd)
        {
            stage = stageEnded;
            value = releaseLevel.getCurrentValue();
        }
        else
        {
            stage = stageRelease;
            const double t = (n - releaseStart) / (releaseEnd - releaseStart);
            const double s = releaseShape.getNextValue();
            const double e = releaseLevel.getNextValue();
            value = shapes[2].at (s, t) * (e - releaseFromValue) + releaseFromValue;
        }
    }
    else
    {
        switch (stage)
        {
            case stageAttack:
            {
                if (n == attackStart)
                    attackMarks[pos] = true;
                // Attack is chosen only for 0 <= n < attackEnd, so the divisor is positive;
                // decay's is too.
                const double t = (n - attackStart) / (attackEnd - attackStart);
                const double s = attackShape.getNextValue();
                const double c = shapes[0].at (s, t);
                const double p = peakLevel.getNextValue();
                // A level control advances its glide only on samples where a stage reads it.
                const double i = initialLevel.getNextValue();
                value = c * (p - i) + i;
                break;
            }
            case stageHold:
                value = peakLevel.getNextValue();
                break;
            case stageDecay:
            {
                const double t = (n - holdEnd) / (decayEnd - holdEnd);
                const double s = decayShape.getNextValue();
                const double u = sustainLevel.getNextValue();
                const double p = peakLevel.getNextValue();
                value = shapes[1].at (s, t) * (u - p) + p;
                break;
            }
            default:
                value = sustainLevel.getNextValue();
                break;
        }
        releaseFromValue = value;
    }

    ++position;
    output[pos] = clampedLevel (value);
    // A trigger leaves position 0, and the first tick makes it 1. A release there waits, then
    // applies after the next tick with releaseStart 2.
    if (releasePending && position > 1)
    {
        releasePending = false;
        release();
    }
    return output[pos];
}

void Envelope::trigger()
{
    releasePending = false;
    // Otherwise (fade disabled, idle or ended) the envelope restarts at once.
    if (retriggerFadeLength > 0 && active && stage != stageEnded)
    {
        retriggerFading = true;
        retriggerFadeCount = 0;
        retriggerFadeStart = (float) value;
    }
    else
    {
        restart();
    }
}

void Envelope::release()
{
    // A release at the trigger's own sample is the previous note's note-off: ignored. A later
    // one that comes before position 2, or while the retrigger fade runs (its restart would
    // clear it), waits and is applied at position 2: dropped, as the bare rule has it, the note
    // would sustain until the next trigger (a quick click on the on-screen keyboard, a note
    // shorter than the de-click).
    if (retriggerFading)
    {
        releasePending = retriggerFadeCount > 0;
        return;
    }
    if (active && position == 1)
    {
        releasePending = true;
        return;
    }
    // A release at position 0 does nothing.
    if (position > 1)
    {
        released = true;
        releaseStart = position;
        // Uses the releaseLength of the last length update.
        releaseEnd = position + releaseLength;
    }
}

void Envelope::startFadeOut (int length)
{
    fadeStart = (float) juce::jlimit (0.0, 1.0, value);
    // Inactive, tick takes the fade branch and holdSteadyBlock declines.
    active = false;
    fadingOut = true;
    fadeLength = length;
    fadeCount = 0;
}

int declickLength (double sampleRate, int d)
{
    d = juce::jlimit (0, 256, d);
    // A preference of 48 at 96 kHz gives 96000 / 44100 × 48 ≈ 104.5, truncated to 104.
    const int length = (int) ((float) (sampleRate / 44100.0) * (float) d);
    return juce::jlimit (0, 256, length);
}

void applyDeclick (Envelope* const env[4], double sampleRate, int declicPreference)
{
    const int length = declickLength (sampleRate, declicPreference);
    // Envelopes 1 and 3 get 0, so trigger restarts them with no fade.
    env[0]->retriggerFadeLength = length;
    env[1]->retriggerFadeLength = 0;
    env[2]->retriggerFadeLength = length;
    env[3]->retriggerFadeLength = 0;
}
