/*
 * Implements a generator's band filter, the oversampling decimation filter, the sync label texts
 * and the generator's construction. The band filter follows one order: setMode turns a choice into
 * a type and stage count, design builds one biquad at the oversampled rate and copies it into
 * every active stage, and processBlock runs those stages in series in place. The decimation filter
 * cascades Butterworth sections and then keeps every factor-th sample. Both filters write new
 * coefficients into the existing five-value arrays that reset installs, so redesign never replaces
 * the coefficient objects.
 */
#include "ENGINE/GeneratorBlock.h"

#include <cmath>

using Coeffs = juce::dsp::IIR::Coefficients<float>;

GeneratorBandFilter::GeneratorBandFilter()
{
    sampleRate = oversampling * 44100.0;
    // Installs second-order coefficient objects first, because design asserts and writes exactly
    // five values per stage.
    reset();
}

void GeneratorBandFilter::setMode (int n)
{
    // Example: choice 6 gives type (5)/4 = 1 (high-pass) and (5)%4+1 = 2 stages; choice 32 gives
    // all-pass with 4 stages; choice 0 disables the filter.
    n = juce::jlimit (0, 32, n);
    // An unchanged choice returns early, so no redesign is requested.
    if (n == modeChoice)
        return;
    modeChoice = n;
    enabled = n > 0;
    type = n >= 1 ? (n - 1) / 4 : lowPass;
    stageCount = n >= 1 ? (n - 1) % 4 + 1 : 1;
    needsDesign = true;
}

namespace
{
    // One biquad section (b0, b1, b2, a0, a1, a2) with the framework's cookbook formulas,
    // computed without allocating so the lazy design can run on the audio thread.
    struct Biquad { double b0, b1, b2, a0, a1, a2; };

    Biquad designSection (int type, double rate, double f, double q, double gain)
    {
        const double pi = juce::MathConstants<double>::pi;
        // Types 0..3 and all-pass use the bilinear form built on n = cot(pi f / rate); shelves and
        // peak use the omega form below.
        if (type <= GeneratorBandFilter::notch || type == GeneratorBandFilter::allPass)
        {
            const double n = 1.0 / std::tan (pi * f / rate);
            const double nSq = n * n;
            const double invQ = 1.0 / q;
            const double c1 = 1.0 / (1.0 + invQ * n + nSq);
            const double a1 = c1 * 2.0 * (1.0 - nSq);
            const double a2 = c1 * (1.0 - invQ * n + nSq);
            switch (type)
            {
                case GeneratorBandFilter::lowPass:  return { c1, c1 * 2.0, c1, 1.0, a1, a2 };
                case GeneratorBandFilter::highPass: return { c1 * nSq, -2.0 * c1 * nSq, c1 * nSq, 1.0, a1, a2 };
                case GeneratorBandFilter::bandPass: return { c1 * n * invQ, 0.0, -c1 * n * invQ, 1.0, a1, a2 };
                case GeneratorBandFilter::notch:    return { c1 * (1.0 + nSq), 2.0 * c1 * (1.0 - nSq), c1 * (1.0 + nSq), 1.0, a1, a2 };
                default:                            return { c1 * (1.0 - n * invQ + nSq), c1 * 2.0 * (1.0 - nSq), 1.0, 1.0, a1, a2 };
            }
        }

        const double omega = 2.0 * pi * f / rate;
        const double coso = std::cos (omega);
        if (type == GeneratorBandFilter::peak)
        {
            // Not clamped here; design passes a gain of at least 0.0001.
            const double A = std::sqrt (gain);
            const double alpha = std::sin (omega) / (q * 2.0);
            const double c2 = -2.0 * coso;
            return { 1.0 + alpha * A, c2, 1.0 - alpha * A, 1.0 + alpha / A, c2, 1.0 - alpha / A };
        }

        const double A = std::sqrt (juce::jmax (0.0, gain));
        const double am1 = A - 1.0, ap1 = A + 1.0;
        const double beta = std::sin (omega) * std::sqrt (A) / q;
        const double am1Coso = am1 * coso;
        if (type == GeneratorBandFilter::lowShelf)
            return { A * (ap1 - am1Coso + beta), A * 2.0 * (am1 - ap1 * coso), A * (ap1 - am1Coso - beta),
                     ap1 + am1Coso + beta, -2.0 * (am1 + ap1 * coso), ap1 + am1Coso - beta };
        return { A * (ap1 + am1Coso + beta), A * -2.0 * (am1 + ap1 * coso), A * (ap1 + am1Coso - beta),
                 ap1 - am1Coso + beta, 2.0 * (am1 - ap1 * coso), ap1 - am1Coso - beta };
    }
}

void GeneratorBandFilter::design()
{
    // The rate is truncated to whole hertz: 44100 x oversampling 2 gives 88200.
    const double rate = (double) (int) (sampleRate * oversampling);
    // A zero rate or an unknown type leaves the current coefficients as they are.
    if (rate <= 0.0 || type < lowPass || type > allPass)
        return;
    // Keep the section below Nyquist and above 0, where every design is defined: " flt freq"
    // reaches 18.5 kHz, past Nyquist at rates below 37 kHz, where the section could be unstable.
    const double f = juce::jlimit (1.0, rate * 0.499, (double) frequency);
    const double qq = juce::jmax (0.001, (double) q);
    const bool shelfOrPeak = type == lowShelf || type == highShelf || type == peak;
    // Shelves and peak use a fixed Q of 0.707 and take their gain from the Q control instead, e.g.
    // q 0.707 gives about 0.834; their frequency is held at 2 Hz or above.
    const auto c = shelfOrPeak ? designSection (type, rate, juce::jmax (f, 2.0), 0.707, juce::jmax (0.0001, (double) shelfGain (q)))
                               : designSection (type, rate, f, qq, 1.0);
    // Dividing by a0 gives the five-value layout b0, b1, b2, a1, a2 that the filter's coefficient
    // array holds.
    const float normalised[5] = { (float) (c.b0 / c.a0), (float) (c.b1 / c.a0), (float) (c.b2 / c.a0),
                                  (float) (c.a1 / c.a0), (float) (c.a2 / c.a0) };
    // Every active stage gets the same section; stages past stageCount keep their old
    // coefficients.
    for (int i = 0; i < juce::jlimit (0, 4, stageCount); ++i)
    {
        auto& raw = filters[i].coefficients->coefficients;
        jassert (raw.size() == 5);
        std::copy (normalised, normalised + 5, raw.getRawDataPointer());
    }
}

void GeneratorBandFilter::reset()
{
    for (auto& f : filters)
    {
        // Second-order sections throughout (a new filter starts first-order).
        if (f.coefficients == nullptr || f.coefficients->coefficients.size() != 5)
            f.coefficients = new Coeffs (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        // Clears each stage's state so no old samples feed the next block.
        f.reset();
    }
}

void GeneratorBandFilter::processBlock (float* samples, int n) noexcept
{
    // Mode 0 leaves the block untouched.
    if (! enabled)
        return;
    const int stages = juce::jlimit (0, 4, stageCount);
    // Each stage makes a whole pass over the block before the next stage runs.
    for (int s = 0; s < stages; ++s)
        for (int i = 0; i < n; ++i)
            samples[i] = filters[s].processSample (samples[i]);
}

//==============================================================================
DecimationFilter::DecimationFilter()
{
    // reset runs first so the sections hold five-value coefficient arrays for setSampleRate to
    // write into.
    reset();
    setSampleRate (44100.0);
}

void DecimationFilter::setSampleRate (double newRate)
{
    // A non-positive rate keeps the previous rate and design.
    if (newRate <= 0.0)
        return;
    rate = newRate;
    // The cutoff is capped at 0.45 of the rate: at 44100 the cap is 19845, so the default 18500
    // stays.
    const double fc = juce::jmin ((double) cutoff, rate * 0.45);

    // Butterworth low-pass as second-order sections (Q_k = 1 / (2 cos ((2k + 1) pi / 2N))),
    // written into the sections' existing coefficients: the parameter apply may change the
    // oversampling factor on the audio thread, so nothing is allocated here.
    const int n = juce::jlimit (2, 8, order + (order & 1));
    sectionCount = n / 2;
    for (int k = 0; k < sectionCount; ++k)
    {
        const double sectionQ = 1.0 / (2.0 * std::cos ((2.0 * k + 1.0) * juce::MathConstants<double>::pi / (2.0 * n)));
        const auto c = designSection (GeneratorBandFilter::lowPass, rate, fc, sectionQ, 1.0);
        const float normalised[5] = { (float) (c.b0 / c.a0), (float) (c.b1 / c.a0), (float) (c.b2 / c.a0),
                                      (float) (c.a1 / c.a0), (float) (c.a2 / c.a0) };
        auto& raw = filters[k].coefficients->coefficients;
        jassert (raw.size() == 5);
        std::copy (normalised, normalised + 5, raw.getRawDataPointer());
    }
}

void DecimationFilter::reset()
{
    for (auto& f : filters)
    {
        // Second-order sections throughout (a new filter starts first-order).
        if (f.coefficients == nullptr || f.coefficients->coefficients.size() != 5)
            f.coefficients = new Coeffs (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        f.reset();
    }
}

void DecimationFilter::processBlock (float* src, float* dst, int n) noexcept
{
    for (int s = 0; s < sectionCount; ++s)
    {
        for (int i = 0; i < n; ++i)
        {
            float y = filters[s].processSample (src[i]);
            // Values at or below 1e-8 become exactly zero, so a decaying tail ends at zero.
            if (std::abs (y) <= 1e-8f)
                y = 0.0f;
            src[i] = y;
        }
    }
    // A factor below 1 counts as 1; with n = 64 and factor 4, dst gets 16 samples taken from src
    // 0, 4, 8 and so on, and any remainder of n / step is dropped.
    const int step = juce::jmax (1, (int) factor);
    for (int j = 0; j < n / step; ++j)
        dst[j] = src[j * step];
}

//==============================================================================
void GeneratorSyncText::update()
{
    // Both texts are cleared first, so off and unknown modes show nothing.
    label.clear();
    valueText.clear();
    switch (syncMode)
    {
        case osc:
            label = "other osc";
            break;
        case smp:
        {
            // Falls back to 44.1 kHz when no rate was attached.
            const double sr = sampleRate != nullptr ? *sampleRate : 44100.0;
            // A zero length shows 0 Hz rather than dividing; e.g. 802 samples at 44100 gives "802
            // - 55.0 hz".
            const double hz = syncLength != 0.0f ? sr / syncLength : 0.0;
            label = juce::String (syncLength) + " - " + juce::String (hz, 1) + " hz";
            break;
        }
        case beat:
        {
            static const char* const texts[] = { " 1/256 ", " 1/128 ", " 1/96 ", " 1/64 ",
                                                 " 5/256 ", " 6/256 ", " 7/256 ", " 1/32 " };
            label = "mult";
            // A syncBeat outside 1..8 leaves the value text empty.
            if (syncBeat >= 1 && syncBeat <= 8)
                valueText = texts[syncBeat - 1];
            break;
        }
        case note:
            label = "offset";
            valueText = juce::String (syncBeat);
            break;
        default:
            break;
    }
}

//==============================================================================
SamplerSlot::SamplerSlot (SamplerLoop* loop, const int* kind)
    : samplerLoop (loop), generatorKind (kind),
      defaultFile (juce::String ("ZOVI") + juce::File::getSeparatorString() + "zovi_glide.wav")
{
}

Generator::Generator()
    : samplerSlot (&samplerLoop, &generatorKind)
{
    // Each level smoother ramps over 256 steps.
    firstLevel.reset (256);
    secondLevel.reset (256);
    for (auto& s : smoothers)
        s.reset (256);
    bandFilter.reset();
    // Forces the first block to design the band filter.
    bandFilter.needsDesign = true;
    wave.bank.store = &generationTable;
    // Harmonic j gets the multiplier 2048 x (j + 1): 2048, 4096, 6144 and so on.
    for (int j = 0; j < GeneratorWaveState::numHarmonics; ++j)
        wave.harmonicMultipliers[j] = 2048.0 * (j + 1);
    wave.inverseFftScale = measureInverseScale();
}

void Generator::updateWarpFlags (bool warpOn, int phase, int amp)
{
    phaseShape = phase;
    ampShape = amp;
    // A warp flag needs both the warp switch and a shape choice above 0.
    phaseWarpActive = warpOn && phase > 0;
    ampWarpActive = warpOn && amp > 0;
    // With warp off, the factor returns to 1.0.
    if (! warpOn)
        warpFactor = 1.0;
}
