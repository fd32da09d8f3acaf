/*
 * Designs a filter from FilterSettings: Butterworth sections for low- and high-pass, RBJ-style
 * first- and second-order sections for band- and all-pass. The sections are copied into a fixed
 * six-section IirCascade. In the linear-phase mode, the cascade's impulse response becomes a
 * symmetric 1,025-tap FIR: an FFT, magnitudes only, an inverse FFT, then the result is mirrored
 * about a centre tap. processSample routes each sample to the cascade, the direct FIR or the block
 * convolver. The impulse or taps live in one shared work array that settings.responseData points
 * into, and design must run again after the settings change.
 */
#include "ENGINE/FilterDesigner.h"

#include <algorithm>
#include <cmath>

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    using CoefficientsPtr = Coefficients::Ptr;

    // Smooth tail window: 1 up to w, then falling to 0 at 1 along u^3 (u (6u - 15) + 10).
    float tailWindow (float x, float w) noexcept
    {
        // w at 1 or above means no taper.
        if (w >= 1.0f || x <= w)
            return 1.0f;
        // u falls from 1 at x = w to 0 at x = 1. The polynomial gives 1 at u = 1, 0 at u = 0 and
        // 0.5 at u = 0.5.
        const float u = 1.0f - (x - w) / (1.0f - w);
        return u * u * u * (u * (6.0f * u - 15.0f) + 10.0f);
    }
}

//==============================================================================
float IirCascade::processSample (float x) noexcept
{
    float v = x * settings->gain;
    // The count is clamped so a stray value never indexes past the six sections.
    const int count = juce::jlimit (0, maxSections, (int) settings->sectionCount);
    for (int k = 0; k < count; ++k)
        if (sections[k].coefficients != nullptr)
            v = sections[k].processSample (v);
    return v;
}

void IirCascade::reset() noexcept
{
    for (auto& s : sections)
        if (s.coefficients != nullptr)
            s.reset();
}

//==============================================================================
void FirBlockConvolver::prepare (double rate)
{
    // Kept so a convolution created later by engine() is prepared the same way.
    preparedRate = rate;
    prepared = true;
    if (convolution != nullptr)
    {
        convolution->prepare ({ rate, (juce::uint32) blockLength, 1 });
        convolution->reset();
    }
    // Until the first block fills, processSample returns these zeros.
    block.clear();
    position = 0;
}

juce::dsp::Convolution& FirBlockConvolver::engine()
{
    if (convolution == nullptr)
    {
        convolution = std::make_unique<juce::dsp::Convolution>();
        if (prepared)
        {
            convolution->prepare ({ preparedRate, (juce::uint32) blockLength, 1 });
            convolution->reset();
        }
    }
    return *convolution;
}

void FirBlockConvolver::setPendingTaps (const float* taps, int count, double rate)
{
    pendingTaps.setSize (1, count);
    pendingTaps.copyFrom (0, 0, taps, count);
    pendingRate = rate;
    tapsPending = true;
}

float FirBlockConvolver::processSample (float x)
{
    if (tapsPending)
    {
        // loadImpulseResponse consumes its buffer, so a copy goes in and pendingTaps stays intact.
        juce::AudioBuffer<float> ir (pendingTaps);
        engine().loadImpulseResponse (std::move (ir), pendingRate, juce::dsp::Convolution::Stereo::no,
                                         juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
        tapsPending = false;
    }

    float* data = block.getWritePointer (0);
    // Each call returns the processed sample of the previous block at this slot and stores the new
    // input there, so output lags one full block.
    const float out = data[position];
    data[position] = x;
    if (++position >= blockLength)
    {
        // Unprepared, the block is not convolved and the input comes back 512 samples late.
        if (prepared)
        {
            juce::dsp::AudioBlock<float> audio (block);
            engine().process (juce::dsp::ProcessContextReplacing<float> (audio));
        }
        position = 0;
    }
    return out;
}

//==============================================================================
FilterDesigner::FilterDesigner()
{
    // Each section starts as a first-order pass-through (b0 = 1, a0 = 1). design later overwrites
    // these objects in place.
    for (auto& s : cascade.sections)
        s.coefficients = new Coefficients (1.0f, 0.0f, 1.0f, 0.0f);
    fir.coefficients = new juce::dsp::FIR::Coefficients<float> ((size_t) 1);
    setSampleRate (44100.0);
}

void FilterDesigner::resetActivePath()
{
    if (settings.isLinearPhase())
        fir.reset();
    else
        cascade.reset();
}

void FilterDesigner::setSampleRate (double fs)
{
    settings.sampleRate = fs;
    // Only the path processSample uses is reset before the redesign.
    resetActivePath();
    design (fs);
}

void FilterDesigner::prepare (double rate, int, int)
{
    cascade.clearState();
    fir.reset();
    blockConvolver.prepare (rate);
}

void FilterDesigner::resetAsLowPass (double rate)
{
    settings.type = FilterSettings::lowPass;
    settings.sampleRate = rate;
    // The type is now low-pass, so the mode alone decides whether the path is linear-phase.
    if (settings.mode >= FilterSettings::linearMode)
        fir.reset();
    else
        cascade.reset();
    design (rate);
}

void FilterDesigner::design (double fs)
{
    // The corner stays between 1 Hz and 0.49 x the rate: at or past Nyquist (a reference read at
    // a low rate) or at 0 Hz the design would be unstable or undefined.
    const float f = juce::jlimit (1.0f, (float) (fs * 0.49), settings.frequency);
    juce::ReferenceCountedArray<Coefficients> made;
    using Design = juce::dsp::FilterDesign<float>;
    const float invSqrt2 = 1.0f / std::sqrt (2.0f);

    // Only the band-pass slopes with a first-order pair raise it: each is 1/√2 at f, so the pair
    // gives 0.5 there, and gain 2 restores unity.
    settings.gain = 1.0f;
    switch (settings.type)
    {
        case FilterSettings::lowPass:
            // Orders 1 to 12 fit the six sections; order 4 gives two second-order sections.
            made = Design::designIIRLowpassHighOrderButterworthMethod (f, fs, juce::jlimit (1, 2 * IirCascade::maxSections, (int) settings.order));
            break;
        case FilterSettings::highPass:
            made = Design::designIIRHighpassHighOrderButterworthMethod (f, fs, juce::jlimit (1, 2 * IirCascade::maxSections, (int) settings.order));
            break;
        case FilterSettings::bandPass:
            switch (settings.slopeIndex)
            {
                case 0:
                    made.add (Coefficients::makeFirstOrderLowPass (fs, f));
                    made.add (Coefficients::makeFirstOrderHighPass (fs, f));
                    settings.gain = 2.0f;
                    break;
                case 1:
                    made.add (Coefficients::makeBandPass (fs, f, invSqrt2));
                    break;
                case 2:
                    made.add (Coefficients::makeFirstOrderLowPass (fs, f));
                    made.add (Coefficients::makeFirstOrderHighPass (fs, f));
                    made.add (Coefficients::makeBandPass (fs, f, invSqrt2));
                    settings.gain = 2.0f;
                    break;
                default:
                    made.add (Coefficients::makeBandPass (fs, f, invSqrt2));
                    made.add (Coefficients::makeBandPass (fs, f, invSqrt2));
                    break;
            }
            break;
        case FilterSettings::allPass:
            switch (settings.slopeIndex)
            {
                case 0: made.add (Coefficients::makeFirstOrderAllPass (fs, f)); break;
                case 1: made.add (Coefficients::makeAllPass (fs, f, invSqrt2)); break;
                case 2:
                    made.add (Coefficients::makeFirstOrderAllPass (fs, f));
                    made.add (Coefficients::makeAllPass (fs, f, invSqrt2));
                    break;
                default:
                    made.add (Coefficients::makeAllPass (fs, f, invSqrt2));
                    made.add (Coefficients::makeAllPass (fs, f, invSqrt2));
                    break;
            }
            break;
        // An unknown type designs nothing: sectionCount becomes 0 and the cascade applies only its
        // gain.
        default:
            break;
    }

    settings.sectionCount = std::min (made.size(), IirCascade::maxSections);
    for (int k = 0; k < settings.sectionCount; ++k)
        *cascade.sections[k].coefficients = *made[k];

    if (settings.isLinearPhase())
    {
        buildTaps();
        return;
    }

    if (settings.mode == FilterSettings::compensatedMode)
    {
        double phase = 0.0;
        for (int k = 0; k < settings.sectionCount; ++k)
            phase += cascade.sections[k].coefficients->getPhaseForFrequency (f, fs);
        // Phase delay in samples is |phase| × fs / (2π f): at 44.1 kHz, 441 Hz and -π that is 100
        // × 0.5 = 50 samples.
        settings.compensationSamples = (int32_t) std::round (std::abs (fs / f * phase / juce::MathConstants<double>::twoPi));
    }

    if (settings.computeImpulse)
    {
        // Resetting before and after keeps the probe impulse out of the running filter's state.
        cascade.reset();
        // This is the region buildTaps fills (work[2048..3072]), so responseData has one layout in
        // both modes.
        float* impulse = work.data() + tapCentre - latency;
        for (int i = 0; i < tapCount; ++i)
            impulse[i] = cascade.processSample (i == 0 ? 1.0f : 0.0f);
        cascade.reset();
        settings.responseData = impulse;
    }
}

void FilterDesigner::buildTaps()
{
    std::fill (work.begin(), work.end(), 0.0f);
    cascade.reset();
    // The first fftSize samples of the cascade's impulse response fill the FFT input.
    for (int i = 0; i < fftSize; ++i)
        work[(size_t) i] = cascade.processSample (i == 0 ? 1.0f : 0.0f);
    cascade.reset();

    const float f = settings.frequency;
    const bool windowed = settings.windowEnabled && settings.type == FilterSettings::lowPass && f < 200.0f;
    // w sets where the taper starts: 20 Hz gives 0.5, and 110 Hz gives 90 × 0.5 / 180 + 0.5 =
    // 0.75, tapering the last quarter.
    const float w = f >= 200.0f ? 1.0f : juce::jlimit (0.0f, 1.0f, (f - 20.0f) * 0.5f / 180.0f + 0.5f);
    if (windowed)
        for (int i = 0; i < fftSize; ++i)
            work[(size_t) i] *= tailWindow ((float) i / (float) fftSize, w);

    // Zero-phase kernel of the magnitude response.
    fft.performRealOnlyForwardTransform (work.data());
    for (int k = 0; k < fftSize / 2; ++k)
    {
        const float re = work[(size_t) (2 * k)], im = work[(size_t) (2 * k + 1)];
        // A real, even spectrum gives a kernel with zero phase, peaked at index 0 and mirrored at
        // fftSize - j.
        work[(size_t) (2 * k)] = std::sqrt (re * re + im * im);
        work[(size_t) (2 * k + 1)] = 0.0f;
    }
    fft.performRealOnlyInverseTransform (work.data());

    // The taps start at work[2048], past the 2,048 floats the FFT used, so writing them never
    // overwrites the work[j] still being read.
    float* taps = work.data() + tapCentre - latency;
    for (int j = 0; j <= latency; ++j)
    {
        const float v = work[(size_t) j] * (windowed ? tailWindow ((float) j / (float) latency, w) : 1.0f);
        // Mirroring about the centre tap makes the FIR symmetric, so its phase is linear and it
        // delays by exactly latency (512) samples.
        taps[latency + j] = v;
        taps[latency - j] = v;
    }

    auto* coefficients = new juce::dsp::FIR::Coefficients<float> ((size_t) tapCount);
    std::copy (taps, taps + tapCount, coefficients->getRawCoefficients());
    fir.coefficients = coefficients;
    // The FIR history is cleared only when the length changes (the first build from one tap), so
    // later redesigns keep it.
    if (firTapCount != tapCount)
    {
        fir.reset();
        firTapCount = tapCount;
    }
    settings.responseData = taps;
    // The convolver loads these taps on its next processSample.
    blockConvolver.setPendingTaps (taps, tapCount, settings.sampleRate);
}

float FilterDesigner::processSample (float x)
{
    if (! settings.isLinearPhase())
        return cascade.processSample (x);
    // This path lags one 512-sample block more than the direct FIR.
    if (settings.useConvolution)
        return blockConvolver.processSample (x);
    return fir.processSample (x);
}
