/*
 * Runs the two-tap pitch shifter one sample at a time. linkTaps gives each Tap pointers to the
 * shifter's own ring, size, write index and rate, so both taps follow any change to those fields.
 * processSample writes the input, recomputes the rate from the control and sums the two windowed
 * reads.
 */
#include "DSP/Blocks/DualTapShifter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

DualTapShifter::DualTapShifter() noexcept
{
    linkTaps();
}

void DualTapShifter::linkTaps() noexcept
{
    for (int i = 0; i < 2; ++i)
    {
        taps[i].buffer = buffer;
        taps[i].size = &size;
        taps[i].writeIndex = &writeIndex;
        taps[i].rate = &rate;
        taps[i].phaseOffset = i == 0 ? 0.0f : 0.5f;
    }
}

void DualTapShifter::setSampleRate (double sampleRate) noexcept
{
    // 2,048 samples scaled by the rate: 48 kHz gives 2,229, held to 2..kCapacity.
    size = std::clamp ((int32_t) ((double) kBaseSize * sampleRate / 44100.0), 2, (int32_t) kCapacity);
    reciprocal = 1.0f / (float) size;
    if (writeIndex >= size)
        writeIndex = 0;
}

void DualTapShifter::setShift (float x) noexcept
{
    // Control 0 gives a shift of 0.5, 0.5 gives 0 and 1 gives -1. The per-sample rate is shift /
    // size, wrapped into 0..1 as the phase is.
    shift = x < 0.5f ? 0.5f - x : -2.0f * (x - 0.5f);
    rate = shift * (1.0f / (float) size);
    if (rate < 0.0f)
        rate += 1.0f;
}

float DualTapShifter::Tap::read() noexcept
{
    const int32_t n = *size;
    phase += (double) *rate;
    phase -= std::floor (phase);

    double q = phase + (double) phaseOffset;
    q -= std::floor (q);
    position = (float) q;
    // The window is zero where q wraps, at delay 0 and at the full ring, so the jump of the read
    // point is silent.
    window = (float) std::sin (q * 3.14159265358);
    delay = (float) n * (float) q;

    float r = (float) *writeIndex - delay;
    if (r < 0.0f)
        r += (float) n;
    else if (r >= (float) n)
        r -= (float) n;
    readPosition = r;

    int32_t i0 = std::clamp ((int32_t) r, 0, n - 1);
    const float f = r - (float) i0;
    const int32_t i1 = i0 + 1 >= n ? 0 : i0 + 1;
    return buffer[i0] * (1.0f - f) + buffer[i1] * f;
}

void DualTapShifter::processSample (float* io, float x) noexcept
{
    // the engine may write the size directly: keep it inside the ring
    if (size < 2 || size > kCapacity)
    {
        size = std::clamp (size, 2, (int32_t) kCapacity);
        reciprocal = 1.0f / (float) size;
    }
    if (writeIndex < 0 || writeIndex >= size)
        writeIndex = 0;

    buffer[writeIndex] = *io;
    if (++writeIndex >= size)
        writeIndex = 0;

    setShift (x);

    const float y1 = taps[0].read();
    const float y2 = taps[1].read();
    *io = y1 * taps[0].window + y2 * taps[1].window;
}

void DualTapShifter::reset() noexcept
{
    std::fill (std::begin (buffer), std::end (buffer), 0.0f);
    linkTaps();
}
