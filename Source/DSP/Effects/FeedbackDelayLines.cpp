/*
 * Three delay lines on rings that grow with the sample rate. ModulatedDelay sweeps one or two taps
 * between a short and a long bound with a sine LFO. ShortDelayLine reads at a delay its owner sets
 * through setDelay and low-passes its feedback. LongDelayLine keeps a fixed delay in milliseconds.
 * Each one high-passes its input and reads its delayed sample before writing input plus feedback
 * into the write slot, wrapping the indices at the ring size. prepare allocates and rewinds the
 * indices.
 */
#include "DSP/Effects/FeedbackDelayLines.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586476925286766559;

inline int32_t wrap (int64_t value, int32_t size) noexcept
{
    // C++ % keeps the sign of the dividend, so negative values are moved into range: wrap(-3, 10)
    // is 7.
    const int64_t r = value % size;
    return (int32_t) (r < 0 ? r + size : r);
}

// The rings grow with the rate (never below their 44.1 kHz size), so each line keeps its longest
// delay in ms at any rate: fixed sizes would cut a 2 s delay to 0.92 s at 96 kHz.
inline int32_t scaledRingSize (int base, double rate) noexcept
{
    // 9600 samples at 96 kHz become ceil(20897.96) = 20898.
    return std::max (base, (int32_t) std::ceil ((double) base * rate / 44100.0));
}
} // namespace

//==============================================================================
ModulatedDelay::ModulatedDelay()
{
    prepare (kReferenceRate);
}

void ModulatedDelay::prepare (double newRate)
{
    ring.resize ((size_t) scaledRingSize (kBaseRingSize, newRate));
    writeIndex = firstTapRead = secondTapRead = 0;
    sampleRate = (int32_t) newRate;
    delayScale = (float) (newRate / kReferenceRate);
    updateRate();   // the sweep keeps its speed in Hz at the new rate
}

void ModulatedDelay::updateRate() noexcept
{
    // Rates at or below 0.01 stop the LFO and set the rate to zero.
    if (rate <= 0.01f)
    {
        rate = 0.0f;
        phaseIncrement = 0.0;
    }
    else
    {
        // rate is in tenths of a hertz: 50 gives 5 Hz, and 5 / 44100 is about 0.000113 cycles per
        // sample.
        phaseIncrement = (double) rate * 0.1 / (double) sampleRate;
    }

    // Kept at the 44.1 kHz reference: the delay scale brings them to the running rate, so a
    // rate change reaches the sweep once whether or not this runs again (counts taken at the
    // running rate and then scaled would count the rate twice after any delay change).
    shortDelay = (int32_t) (shortDelayMs * (float) kReferenceRate / 1000.0f);
    longDelay = (int32_t) (longDelayMs * (float) kReferenceRate / 1000.0f);
}

int32_t ModulatedDelay::tapIndex (double delay) const noexcept
{
    // The delay is cut to whole samples before it is wrapped behind the write index.
    return wrap ((int64_t) writeIndex - (int64_t) delay, ringSize());
}

void ModulatedDelay::advanceSweep (int64_t samples) noexcept
{
    const double cycles = phaseIncrement * (double) samples;
    // Only the fractional part of the cycles is added, so a long skip keeps the phase precise:
    // 3.25 cycles add 0.25.
    lfoPhase += cycles - std::floor (cycles);
    lfoPhase -= std::floor (lfoPhase);
}

float ModulatedDelay::processSample (float x, float mix) noexcept
{
    lfoPhase += phaseIncrement;
    lfoPhase -= std::floor (lfoPhase);

    const double w = (std::sin (kTwoPi * lfoPhase) + 1.0) * 0.5;
    const double span = (double) (longDelay - shortDelay);
    // w runs from 0 to 1 with the sine. The default 20 ms bound is 882 samples, and at 96 kHz the
    // scale of about 2.18 makes it about 1920, still inside the 20898-sample ring.
    currentDelay = (span * w + (double) shortDelay) * (double) delayScale;

    if (dualMode)
    {
        // the second tap sweeps the same bounds the other way
        secondTapDelay = (span * (1.0 - w) + (double) shortDelay) * (double) delayScale;
        secondTapRead = tapIndex (secondTapDelay);
        secondTapValue = ring[(size_t) secondTapRead];
    }

    firstTapRead = tapIndex (currentDelay);
    firstTapValue = ring[(size_t) firstTapRead];

    highPassedInput = inputHighPass.process (x);
    combinedTap = dualMode ? (firstTapValue + secondTapValue) * 0.5f : firstTapValue;

    // The taps were read before this write, so they hold samples from earlier calls; their sum
    // times feedback goes into the new slot.
    ring[(size_t) writeIndex] = highPassedInput + combinedTap * feedback;
    lastOutput = mix * combinedTap * returnSign + (1.0f - mix) * x;

    if (++writeIndex >= ringSize())
        writeIndex = 0;
    return lastOutput;
}

void ModulatedDelay::clear() noexcept
{
    // lfoPhase is left as it is, so the sweep goes on from where it was.
    ring.clear();
    firstTapRead = 0;
    writeIndex = 0;
    inputHighPass.reset();
}

//==============================================================================
ShortDelayLine::ShortDelayLine()
{
    prepare (44100.0);
}

void ShortDelayLine::prepare (double newRate)
{
    ring.resize ((size_t) scaledRingSize (kBaseRingSize, newRate));
    readIndex = writeIndex = 0;
    sampleRate = (int32_t) newRate;
    setDelay();
}

void ShortDelayLine::setDelay() noexcept
{
    const int32_t n = ringSize();
    // Written as a negation so that a NaN delay also falls back to 1.
    if (! (delay >= 1.0f))
        delay = 1.0f;
    if (delay > (float) (n - 1))
        delay = (float) (n - 1);
    if (writeIndex >= n)
        writeIndex = 0;
    // readIndex is writeIndex minus the whole delay.
    readIndex = wrap ((int64_t) writeIndex - (int64_t) delay, n);
}

void ShortDelayLine::processSample (float x) noexcept
{
    // readIndex moves only in setDelay, so the owner calls setDelay before each sample; otherwise
    // the read stays on one slot while the writes move on.
    const float b = ring[(size_t) readIndex];
    lastDelayed = b;

    float e = 0.0f;
    // Only the feedback is low-passed; the output mixes the unfiltered delayed sample b.
    feedbackLowPass.process (b, e);
    lastFilteredDelayed = e;

    const float hx = inputHighPass.process (x);
    lastHighPassed = hx;

    ring[(size_t) writeIndex] = hx + e * feedback;
    // The wet mix is drawn from the smoother every sample, which moves its glide on.
    const float mix = wetMix.next();

    if (++writeIndex >= ringSize())
        writeIndex = 0;
    lastOutput = (1.0f - mix) * x + mix * b;
}

void ShortDelayLine::clear() noexcept
{
    ring.clear();
    readIndex = writeIndex = 0;
    feedbackLowPass.reset();
    inputHighPass.reset();
}

//==============================================================================
LongDelayLine::LongDelayLine()
{
    prepare (44100.0);
}

void LongDelayLine::prepare (double newRate)
{
    ring.resize ((size_t) scaledRingSize (kBaseRingSize, newRate));
    readIndex = writeIndex = 0;
    sampleRate = (int32_t) newRate;
    setDelay();
}

void LongDelayLine::setDelay() noexcept
{
    const int32_t n = ringSize();
    // 30 ms at 44100 Hz gives 1323 samples, held between 1 and the ring size minus one.
    delay = std::clamp (delayMs / 1000.0f * (float) sampleRate, 1.0f, (float) (n - 1));
    // std::clamp passes a NaN through unchanged, and this check turns it into 1.
    if (! (delay >= 1.0f))
        delay = 1.0f;
    if (writeIndex >= n)
        writeIndex = 0;
    readIndex = wrap ((int64_t) writeIndex - (int64_t) delay, n);
}

float LongDelayLine::processSample (float x, float mix) noexcept
{
    const float c = ring[(size_t) readIndex];
    const float hx = inputHighPass.process (x);
    ring[(size_t) writeIndex] = hx + c * feedback;

    const int32_t n = ringSize();
    // Both indices advance together, so the distance set by setDelay stays fixed between calls.
    if (++readIndex >= n)
        readIndex = 0;
    if (++writeIndex >= n)
        writeIndex = 0;
    return (1.0f - mix) * x + mix * c;
}

void LongDelayLine::clear() noexcept
{
    ring.clear();
    readIndex = writeIndex = 0;
    inputHighPass.reset();
    // Places readIndex behind the rewound writeIndex again.
    setDelay();
}
