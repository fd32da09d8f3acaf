/*
 * Runs the per-sample processing of the engine-core effect modules and designs the frequency
 * shifter's filters. HalfBandDesign::design turns an attenuation and a transition width into
 * all-pass coefficients, which FrequencyShifter's constructor copies into its two quadrature
 * paths. process() then shifts one sample at a time, and advance() moves the oscillator phase and
 * bank parity on as if silence had been processed. The phaser and the ramps likewise pair a
 * per-sample or per-block routine with a way to move on without processing. The equaliser hands
 * each band's parameter block to the setBandParams callback when one is set.
 */
#include "ENGINE/EffectState.h"

#include <algorithm>
#include <cmath>

namespace
{
    // x^n for an integer n >= 0 by repeated squaring
    double ipow (double x, long long n)
    {
        double result = 1.0;
        while (n > 0)
        {
            // Each pass multiplies in x's current power when n's low bit is set, then squares x: n
            // = 6 (binary 110) gives x^2 * x^4.
            if (n & 1)
                result *= x;
            x *= x;
            n >>= 1;
        }
        return result;
    }
}

HalfBandDesign HalfBandDesign::design (double attenuationDb, double transition)
{
    const double pi = juce::MathConstants<double>::pi;
    HalfBandDesign d;

    // k follows from the transition width and q from k. A smaller q makes the series below
    // converge faster and lowers the order needed.
    const double k = std::pow (std::tan ((1.0 - 2.0 * transition) * pi / 4.0), 2.0);
    const double r = std::pow (1.0 - k * k, 0.25);
    const double e = 0.5 * (1.0 - r) / (1.0 + r);
    const double e4 = std::pow (e, 4.0);
    const double q = e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));

    // a turns the stop-band attenuation into a power ratio, then into a / (1 - a). The order is
    // raised to an odd number of at least 3, so (order - 1) / 2 yields at least one coefficient;
    // the array size caps that count at 16.
    double a = std::pow (10.0, -attenuationDb / 10.0);
    a = a / (1.0 - a);
    int order = (int) std::ceil (std::log (a * a / 16.0) / std::log (q));
    if (order % 2 == 0)
        ++order;
    if (order == 1)
        order = 3;
    d.order = order;
    d.count = juce::jmin ((order - 1) / 2, (int) d.coefficients.size());

    for (int j = 0; j < d.count; ++j)
    {
        const double c = j + 1;
        const double n = order;

        double num = 0.0;
        // Each series stops once a term falls to 1e-100 or after 1000 terms. The numerator starts
        // at i = 0; the denominator starts at i = 1, and its 0.5 is added below.
        for (long long i = 0; i < 1000; ++i)
        {
            const double term = ((i & 1) ? -1.0 : 1.0) * ipow (q, i * (i + 1)) * std::sin ((2.0 * i + 1.0) * c * pi / n);
            num += term;
            if (std::abs (term) <= 1e-100)
                break;
        }
        double den = 0.0;
        for (long long i = 1; i < 1000; ++i)
        {
            const double term = ((i & 1) ? -1.0 : 1.0) * ipow (q, i * i) * std::cos (2.0 * i * c * pi / n);
            den += term;
            if (std::abs (term) <= 1e-100)
                break;
        }
        const double w = num * std::pow (q, 0.25) / (den + 0.5);
        const double w2 = w * w;
        const double x = std::sqrt ((1.0 - w2 * k) * (1.0 - w2 / k)) / (1.0 + w2);
        // Each coefficient is stored as (1 - x) / (1 + x), the all-pass form the shifter's
        // sections use.
        d.coefficients[(size_t) j] = (1.0 - x) / (1.0 + x);
    }
    return d;
}

//==============================================================================
FrequencyShifter::FrequencyShifter()
{
    const auto design = HalfBandDesign::design (60.0, 0.02);
    for (int i = 0; i < 8; ++i)
    {
        // Only the first eight coefficients are used; when the design yields fewer, the remaining
        // sections get 0.
        designCoefficients[i] = i < design.count ? design.coefficients[(size_t) i] : 0.0;
        coefficients[i] = (float) designCoefficients[i];
    }
}

void FrequencyShifter::process (double shiftHz, float& sample, double sampleRate) noexcept
{
    // The two memory banks alternate every sample, so each section's state is two samples old when
    // read, and the sections act as all-passes in z^-2. Even-index coefficients filter the current
    // input and odd-index ones the previous input, which gives the two paths of the Hilbert pair.
    auto& mem = memory[bank];
    const float x = sample;

    float a = x;
    for (int k = 0; k < 8; k += 2)
    {
        const float y = coefficients[k] * (a + mem.outMem[k]) - mem.inMem[k];
        mem.inMem[k] = a;
        mem.outMem[k] = y;
        a = y;
    }
    float b = previousInput;
    for (int k = 1; k < 8; k += 2)
    {
        const float y = coefficients[k] * (b + mem.outMem[k]) - mem.inMem[k];
        mem.inMem[k] = b;
        mem.outMem[k] = y;
        b = y;
    }

    previousInput = x;
    bank = 1 - bank;

    // A zero or negative sample rate leaves the phase where it is. fmod keeps the sign, so a
    // negative shift runs the phase below zero.
    const double step = sampleRate > 0.0 ? shiftHz / sampleRate : 0.0;
    shiftPhase = (float) std::fmod ((double) shiftPhase + step, 1.0);

    const double angle = juce::MathConstants<double>::twoPi * shiftPhase;
    // Mixing the two paths with the oscillator's sine and cosine keeps one sideband.
    sample = (float) (std::sin (angle) * b - std::cos (angle) * a);
}

void FrequencyShifter::advance (double shiftHz, double sampleRate, int64_t samples) noexcept
{
    if (samples <= 0)
        return;
    // Only the fractional cycles are added, so a long silence does not cost the float phase
    // precision. An odd count flips the bank so that the next process() reads the memory it would
    // have read; the filter memories themselves are left unchanged.
    const double cycles = sampleRate > 0.0 ? std::fmod (shiftHz / sampleRate * (double) samples, 1.0) : 0.0;
    shiftPhase = (float) std::fmod ((double) shiftPhase + cycles, 1.0);
    if ((samples & 1) != 0)
        bank = 1 - bank;
}

//==============================================================================
Phaser::Phaser()
{
    // The level starts at 1 and moves to each new target over 256 steps.
    level.reset (256);
    level.setCurrentAndTargetValue (1.0f);
}

void Phaser::setRate (float hz) noexcept
{
    // Rates of 0.01 Hz or less stop the sweep and reset it to phase 0, leaving rateHz unchanged.
    // The sample rate is taken as at least 1 so the division never divides by zero.
    if (hz <= 0.01f)
    {
        lfoPhase = 0.0f;
        lfoIncrement = 0.0f;
        return;
    }
    rateHz = hz;
    lfoIncrement = hz / (float) juce::jmax (1, sampleRate) * 6.2831855f;
}

void Phaser::advanceSweep (int64_t samples) noexcept
{
    if (staticMode)
    {
        lfoPhase = 0.0f;
        return;
    }
    constexpr double cycle = 6.2831855f;
    // The turn is reduced to one cycle before it is added, so the phase stays within 0..2pi for
    // any non-negative count.
    const double turned = std::fmod ((double) lfoIncrement * (double) samples, cycle);
    lfoPhase = (float) std::fmod ((double) lfoPhase + turned, cycle);
}

float Phaser::processSample (float x, float mix) noexcept
{
    float s;
    if (staticMode)
    {
        lfoPhase = 0.0f;
        s = minNorm;
    }
    else
    {
        // The sine sweeps s between minNorm and maxNorm. The single subtraction below keeps the
        // phase under 2pi as long as the increment stays below 2pi.
        s = minNorm + (std::sin (lfoPhase) + 1.0f) * 0.5f * (maxNorm - minNorm);
        lfoPhase += lfoIncrement;
    }
    if (lfoPhase >= 6.2831855f)
        lfoPhase -= 6.2831855f;

    // a is the first-order all-pass coefficient for s: at minNorm = 440/22050, about 0.0200, it is
    // (1 - 0.0200) / (1 + 0.0200), about 0.961.
    const float a = (1.0f - s) / (1.0f + s);
    float v = x;
    // A stage count outside 1..16 passes x through unfiltered, and that pass-through value still
    // becomes the feedback for the next sample.
    if (stageCount >= 1 && stageCount <= 16)
    {
        float u = lastOutput * feedback + x;
        for (int k = stageCount - 1; k >= 0; --k)
        {
            auto& st = stages[k];
            st.coefficient = a;
            const float y = st.state - a * u;
            st.state = u + a * y;
            u = y;
        }
        v = u;
    }
    lastOutput = v;
    // depth scales the all-pass output that is added to the dry signal; mix then fades from dry
    // alone (0) to that sum (1).
    return (v * depth + x) * mix + (1.0f - mix) * x;
}

//==============================================================================
EqBandSet::EqBandSet() = default;

double EqBandSet::bandwidthOctaves (double widthControl) noexcept
{
    // A width control of 0 gives 10 octaves and 1 gives 0.01 octaves; the default 0.7 gives 10 -
    // 0.837 * 9.99, about 1.64 octaves.
    return (double) (10.0f - std::sqrt ((float) widthControl) * 9.99f);
}

void EqBandSet::applyBand (int band) noexcept
{
    // Band numbers outside 1..3 are ignored. Without a callback the parameter block is still
    // filled but is not passed on.
    if (band < 1 || band > 3)
        return;
    const auto& b = bands[band - 1];
    params[0] = (double) sampleRate;
    params[1] = b.frequency;
    params[2] = b.gainDb;
    params[3] = bandwidthOctaves (b.widthControl);
    for (int i = 4; i < 8; ++i)
        params[i] = 0.0;
    if (setBandParams != nullptr)
        setBandParams (setBandContext, band, params);
}

//==============================================================================
namespace
{
    void carryRampOn (juce::LinearSmoothedValue<float>& smoother, float* block, bool& fresh, int& flatCount, int count) noexcept
    {
        count = juce::jlimit (0, RampBuffer::maxBlock, count);
        // A block that render() wrote this cycle is kept once and the flag is cleared, so the next
        // call carries the ramp on from it.
        if (fresh)
        {
            fresh = false;
            return;
        }
        // While the smoother is moving, the block continues the ramp. Once it has settled, the
        // block is filled with the settled value only until it covers count samples; later calls
        // leave it as it is.
        if (smoother.isSmoothing())
        {
            for (int n = 0; n < count; ++n)
                block[n] = smoother.getNextValue();
            flatCount = 0;
        }
        else if (flatCount < count)
        {
            std::fill (block, block + count, smoother.getCurrentValue());
            flatCount = count;
        }
    }
}

void RampBuffer::render (float target, int count) noexcept
{
    smoother.setTargetValue (target);
    count = juce::jlimit (0, maxBlock, count);
    for (int n = 0; n < count; ++n)
        block[n] = smoother.getNextValue();
    // fresh makes the next carryOn keep this block instead of overwriting it; flatCount is cleared
    // because the block now holds a ramp.
    fresh = true;
    flatCount = 0;
}

void RampBuffer::carryOn (int count) noexcept
{
    carryRampOn (smoother, block, fresh, flatCount, count);
}

void MacroRamps::render (int index, float target, int count) noexcept
{
    // Indexes outside 0..3 are ignored.
    if (index < 0 || index > 3)
        return;
    auto& s = smoothers[index];
    s.setTargetValue (target);
    count = juce::jlimit (0, maxBlock, count);
    for (int n = 0; n < count; ++n)
        blocks[index][n] = s.getNextValue();
    fresh[index] = true;
    flatCount[index] = 0;
}

void MacroRamps::carryOn (int count) noexcept
{
    for (int k = 0; k < 4; ++k)
        carryRampOn (smoothers[k], blocks[k], fresh[k], flatCount[k], count);
}

//==============================================================================
SpectralBlock::SpectralBlock()
    : inputBlock (2048, 0.0f), outputBlock (2048, 0.0f), analysisBlock (2048, 0.0f), synthesisBlock (2048, 0.0f),
      frameBlock (4096, 0.0f), magnitudes (1025, 0.0f), phases (1025, 0.0f), overlapBlock (4096, 0.0f),
      windowBlock (2048, 0.0f), scratch (2048, 0.0f),
      transposeIn (2048, 0.0f), transposeOut (2048, 0.0f)
{
    // The level ramps from 0 over 256 steps. The pitch shifter and transposer start at 44.1 kHz
    // until setSampleRate is called.
    level.reset (256);
    level.setCurrentAndTargetValue (0.0f);
    pitchShifter.setSampleRate (44100.0);
    transposer.init (44100);
}

void SpectralBlock::setSampleRate (double rate)
{
    // Rates below 1 Hz are ignored and leave the current setup in place.
    if (rate < 1.0)
        return;
    transposer.init ((int) rate);
    pitchShifter.setSampleRate (rate);
}
