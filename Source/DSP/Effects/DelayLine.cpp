/*
 * A fractional delay line on a ring buffer, with a feedback comb and a Schroeder all-pass built on
 * it. init sizes the ring, and updateDelay turns delayMs and attenuationDb into a sample count and
 * a linear gain and places readIndex behind writeIndex. Each process reads before it writes, then
 * advance moves both indices together, so their distance stays fixed.
 */
#include "DSP/Effects/DelayLine.h"

#include <algorithm>
#include <cmath>

void CDelay::init (int n)
{
    bufferSize = std::max (n, 1);
    buffer.resize ((size_t) bufferSize);
    readIndex = writeIndex = 0;
    updateDelay();
}

void CDelay::reset() noexcept
{
    buffer.clear();
    readIndex = writeIndex = 0;
    updateDelay();
}

void CDelay::updateDelay() noexcept
{
    attenuation = std::pow (10.0f, attenuationDb / 20.0f);
    // 10 ms at 44100 Hz gives 441 samples; a NaN or negative result falls to 0 below.
    delayInSamples = (float) sampleRate * delayMs / 1000.0f;

    // the ring bounds the delay: the read one sample behind it must stay inside too
    const float longest = hasBuffer() ? (float) (bufferSize - 1) : 0.0f;
    if (! (delayInSamples > 0.0f))
        delayInSamples = 0.0f;
    if (hasBuffer() && delayInSamples > longest)
        delayInSamples = longest;

    // Only the whole part sets the read index. With writeIndex 5, a delay of 441.5 and a
    // 1000-sample ring, 5 - 441 wraps to 564, and readDelay uses the .5.
    readIndex = writeIndex - (int32_t) delayInSamples;
    if (readIndex < 0)
        readIndex += std::max (bufferSize, 1);
    if (hasBuffer())
        readIndex = std::clamp (readIndex, 0, bufferSize - 1);
}

float CDelay::readDelay() const noexcept
{
    // Blends the slot at the whole delay with the one a sample older, giving the older one the
    // fractional weight.
    const float f = delayInSamples - (float) (int32_t) delayInSamples;
    const int32_t previous = readIndex > 0 ? readIndex - 1 : bufferSize - 1;
    return f * buffer[(size_t) previous] + (1.0f - f) * buffer[(size_t) readIndex];
}

void CDelay::advance() noexcept
{
    if (++writeIndex >= bufferSize)
        writeIndex = 0;
    if (++readIndex >= bufferSize)
        readIndex = 0;
}

void CDelay::writeDelayAndAdvance (float x) noexcept
{
    buffer[(size_t) writeIndex] = x;
    advance();
}

bool CDelay::process (float in, float& out) noexcept
{
    if (! hasBuffer())
    {
        out = in * attenuation;
        return true;
    }

    // At zero delay the read slot is the one about to be written, so the input passes straight
    // through.
    const float y = delayInSamples == 0.0f ? in : readDelay();
    buffer[(size_t) writeIndex] = in;
    advance();
    out = y * attenuation;
    return true;
}

bool CCombFilter::process (float in, float& out) noexcept
{
    if (! hasBuffer())
    {
        out = in;
        return true;
    }

    // Equal indices mean a whole delay of zero: no feedback is stored and the input passes
    // through.
    const float y = readIndex == writeIndex ? 0.0f : readDelay();
    buffer[(size_t) writeIndex] = in + g * y;
    advance();
    out = readIndex == writeIndex ? in : y;
    return true;
}

bool CDelayAPF::process (float in, float& out) noexcept
{
    if (! hasBuffer())
    {
        out = in;
        return true;
    }

    const float d = readDelay();
    const float w = in + g * d;
    buffer[(size_t) writeIndex] = w;
    advance();
    out = d - g * w;
    return true;
}
