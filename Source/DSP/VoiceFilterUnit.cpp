/*
 * Holds the filter models of one voice, keeps them at one sample rate, and carries filter-design
 * and EQ parameters between threads through atomics. prepare pushes a new rate into the
 * state-variable sections, the ladder model set, the other analogue models and their inner
 * one-poles, and resizes the formant block. DesignHolder packs each requested mode and family with
 * a serial into one word; take builds a design when the word changes or else applies a pending
 * clear, publish exposes its parameters, and latestParameters returns them only while they match
 * the newest request. EQ bands use one pending flag each, and the free functions lay out and
 * default the design parameter slots.
 */
#include "DSP/VoiceFilterUnit.h"

#include <cmath>
#include <cstring>

//==============================================================================
LadderModelSet::LadderModelSet (float rate) noexcept
    : huovilainen (rate), improved (rate), krajeski (rate), microtracker (rate),
      musicDsp (rate), rkSimulation (rate), stilson (rate)
{
}

// Modes 0 to 5 pick their model; any other value, negatives included, gives stilson.
LadderFilterBase& LadderModelSet::operator[] (int mode) noexcept
{
    switch (mode)
    {
        case 0:  return huovilainen;
        case 1:  return improved;
        case 2:  return krajeski;
        case 3:  return microtracker;
        case 4:  return musicDsp;
        case 5:  return rkSimulation;
        default: return stilson;
    }
}

void LadderModelSet::setSampleRate (float rate) noexcept
{
    // the renderer sets each model's cutoff on every sample; until then they sit at their default
    for (int i = 0; i < kCount; ++i)
    {
        auto& model = (*this)[i];
        model.sampleRate = rate;
        model.setCutoff (1000.0f);
    }
    // the Runge-Kutta model takes the rate into its step size only at reset
    rkSimulation.reset();
}

void LadderModelSet::resetAll() noexcept
{
    for (int i = 0; i < kCount; ++i)
        (*this)[i].reset();
}

//==============================================================================
VoiceFilterUnit::VoiceFilterUnit()
{
    // Every ramp gets the same length and rests at 0, so nothing glides at startup; bandwidth
    // alone rests at 0.5, which writeDesignDefaults maps to about 8.03 for family 0.
    for (auto* control : { &cutoff, &qNormalised, &qUnits, &bandwidth, &stopband, &rolloff,
                           &ripple, &gain, &slope, &envelopeAmount })
    {
        control->reset (kControlRampSteps);
        control->setCurrentAndTargetValue (0.0f);
    }
    bandwidth.setCurrentAndTargetValue (0.5f);

    for (auto& section : svf)
        section.setType (juce::dsp::StateVariableTPTFilterType::lowpass);

    // Gives every model a rate before prepare is first called with a real one.
    prepare (kInitialRate);
}

void VoiceFilterUnit::prepare (double newSampleRate)
{
    // The negated comparison also turns away NaN, which fails every comparison.
    if (! (newSampleRate > 0.0))
        return;

    sampleRate = newSampleRate;

    const juce::dsp::ProcessSpec spec { newSampleRate, 1, 1 };
    for (auto& section : svf)
    {
        // keep the section's cutoff inside the new band
        section.setCutoffFrequency (juce::jmin (section.getCutoffFrequency(), 0.45 * newSampleRate));
        // One channel, one sample per block; reset then clears the section's state, so nothing
        // computed at the old rate carries over.
        section.prepare (spec);
        section.reset();
    }

    ladders.setSampleRate ((float) newSampleRate);

    for (CFilter* f : { static_cast<CFilter*> (&sem), static_cast<CFilter*> (&korg35),
                        static_cast<CFilter*> (&diodeLadder), static_cast<CFilter*> (&moogLadder) })
    {
        // Coefficients are recomputed right after the rate, so the four models are consistent
        // before any sample.
        f->setSampleRate (newSampleRate);
        f->updateCoefficients();
    }

    // the one-poles inside the ladders keep the rate of their filter
    for (CFilter* f : { static_cast<CFilter*> (&korg35.lowPass1), static_cast<CFilter*> (&korg35.lowPass2),
                        static_cast<CFilter*> (&korg35.highPass1), static_cast<CFilter*> (&korg35.highPass2),
                        static_cast<CFilter*> (&diodeLadder.stage1), static_cast<CFilter*> (&diodeLadder.stage2),
                        static_cast<CFilter*> (&diodeLadder.stage3), static_cast<CFilter*> (&diodeLadder.stage4),
                        static_cast<CFilter*> (&moogLadder.stage1), static_cast<CFilter*> (&moogLadder.stage2),
                        static_cast<CFilter*> (&moogLadder.stage3), static_cast<CFilter*> (&moogLadder.stage4) })
        f->setSampleRate (newSampleRate);

    smoothFilter.sampleRate = newSampleRate;

    // A block of 2,048 samples at this rate, read at 44.1 kHz, plus the reader's margin.
    formantBlock.assign ((size_t) std::ceil (2048.0 * kInitialRate / newSampleRate) + 8, 0.0f);
}

void VoiceFilterUnit::clearOnSwitchState() noexcept
{
    // The design's state is cleared later, by the next take that builds nothing new.
    designHolder.requestClear();
    fx.clear();
    ladders.resetAll();
    diodeLadder.reset();
    korg35.reset();
    sem.reset();
}

//==============================================================================
float fastLn (float r) noexcept
{
    // Approximates the natural log of a positive finite float from its bits: the bit pattern read
    // as an integer and scaled by 2^-23 is a coarse base-2 log offset by the exponent bias, the
    // mantissa terms refine it, and the factor ln 2 changes base. memcpy reads the bits without
    // breaking aliasing rules.
    uint32_t e = 0;
    std::memcpy (&e, &r, sizeof (e));

    // r's mantissa under the exponent of 0.5: a value in 0.5..1
    const uint32_t mantissaBits = (e & 0x007FFFFFu) | 0x3F000000u;
    float m = 0.0f;
    std::memcpy (&m, &mantissaBits, sizeof (m));

    return 0.6931472f * ((float) e * 1.1920929e-7f - 124.22552f - 1.4980303f * m - 1.72588f / (m + 0.35208872f));
}

//==============================================================================
void designParamPositionsFor (int mode, int family, int32_t positions[numDesignParamSlots]) noexcept
{
    // A position of 0 means the design does not use that slot; used slots get 1-based indices,
    // since index 0 of the parameter array holds the sample rate.
    for (int k = 0; k < numDesignParamSlots; ++k)
        positions[k] = 0;

    mode = juce::jlimit (0, 8, mode);
    family = Dsp::effectiveFamily (mode, family);

    const auto set = [positions] (std::initializer_list<int> slots)
    {
        int32_t index = 1;
        for (int k : slots)
            positions[k] = index++;
    };

    // For RBJ mode 7, for instance, frequency gets 1, gain 2 and bandwidth 3, while order, ripple
    // and the rest stay 0.
    if (family == Dsp::familyRBJ)
    {
        switch (mode)
        {
            case 0: case 1: case 8: set ({ slotFrequency, slotQ }); break;
            case 5: case 6:         set ({ slotFrequency, slotGain, slotSlope }); break;
            case 7:                 set ({ slotFrequency, slotGain, slotBandwidth }); break;
            default:                set ({ slotFrequency, slotBandwidth }); break;   // band pass, band stop
        }
        return;
    }

    // Order, frequency, then the band width of the band kinds, the gain of the shelves and the
    // family's own parameters.
    const bool band = mode == 2 || mode == 4 || mode == 7;
    const bool shelf = mode >= 5 && mode <= 7;
    int32_t index = 1;
    positions[slotOrder] = index++;
    positions[slotFrequency] = index++;
    if (band)
        positions[slotBandwidth] = index++;
    if (shelf)
        positions[slotGain] = index++;
    switch (family)
    {
        case Dsp::familyChebyshevI:  positions[slotRipple] = index++; break;
        case Dsp::familyChebyshevII: positions[slotStopband] = index++; break;
        case Dsp::familyElliptic:    positions[slotRipple] = index++; positions[slotRolloff] = index++; break;
        default: break;
    }
}

//==============================================================================
void DesignHolder::request (int newMode, int newFamily, double rate) noexcept
{
    // Clamped and resolved before packing, so take decodes only valid pairs; the family must fit
    // in 8 bits.
    newMode = juce::jlimit (0, 8, newMode);
    newFamily = Dsp::effectiveFamily (newMode, newFamily);
    // A rate that is not positive and finite keeps the stored one.
    if (rate > 0.0 && std::isfinite (rate))
        requestRate.store (rate, std::memory_order_relaxed);
    // The serial makes every request a new word, even for an unchanged mode and family, so each
    // request triggers a rebuild. The word goes out with release after the rate, so a take that
    // sees it also sees that rate.
    const uint64_t serial = (uint64_t) (requestSerial.fetch_add (1, std::memory_order_relaxed) + 1);
    requestWord.store ((serial << 16) | ((uint64_t) newMode << 8) | (uint64_t) newFamily, std::memory_order_release);
}

void DesignHolder::requestClear() noexcept
{
    clearSerial.fetch_add (1, std::memory_order_release);
}

bool DesignHolder::take() noexcept
{
    const uint64_t word = requestWord.load (std::memory_order_acquire);
    const uint32_t clear = clearSerial.load (std::memory_order_acquire);
    // A word of 0 means nothing has been requested yet.
    const bool build = word != 0 && word != builtWord;
    if (build)
    {
        builtWord = word;
        mode = (int) ((word >> 8) & 0xff);
        family = (int) (word & 0xff);
        sampleRate = requestRate.load (std::memory_order_relaxed);
        // Builds the design in place, then resets the parameters to zeros with the rate at index
        // 0, the layout writeDesignDefaults also uses.
        slot.emplace (mode, family);
        designParamPositionsFor (mode, family, positions);
        parameters = {};
        parameters[0] = sampleRate;
    }
    else if (clear != takenClear && slot.get() != nullptr)
    {
        slot.get()->clearState();
    }
    takenClear = clear;
    return build;
}

void DesignHolder::publish() noexcept
{
    // Values go out relaxed and the word last with release, so a reader that acquires the matching
    // word sees these values.
    for (size_t i = 0; i < parameters.size(); ++i)
        publishedValues[i].store (parameters[i], std::memory_order_relaxed);
    publishedWord.store (builtWord, std::memory_order_release);
}

bool DesignHolder::latestParameters (Dsp::FilterParameters& out) const noexcept
{
    const uint64_t word = requestWord.load (std::memory_order_acquire);
    // False until the newest request is built and published, so callers never get an older
    // design's parameters.
    if (word == 0 || publishedWord.load (std::memory_order_acquire) != word)
        return false;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = publishedValues[i].load (std::memory_order_relaxed);
    return true;
}

//==============================================================================
void VoiceFilterUnit::handOverEqBand (int band, const double* params) noexcept
{
    // Only bands 1 to 3 exist, and params must hold 8 values. A second hand-over before the take
    // overwrites the first, so only the last is applied.
    if (band < 1 || band > 3 || params == nullptr)
        return;
    auto& h = eqPending[band - 1];
    for (int i = 0; i < 8; ++i)
        h.values[i].store (params[i], std::memory_order_relaxed);
    h.pending.store (true, std::memory_order_release);
}

void VoiceFilterUnit::takeEqBand (int band) noexcept
{
    // A band not yet created returns before the flag is touched, so its values stay pending.
    if (band < 1 || band > 3 || eqBands[band - 1] == nullptr)
        return;
    auto& h = eqPending[band - 1];
    // exchange tests and clears in one step, so each hand-over is applied once; the acquire pairs
    // with the release in handOverEqBand.
    if (! h.pending.exchange (false, std::memory_order_acquire))
        return;
    Dsp::FilterParameters p {};
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = h.values[i].load (std::memory_order_relaxed);
    eqBands[band - 1]->setParameters (p);
}

void VoiceFilterUnit::takeEqClear() noexcept
{
    // Each request clears every existing band once.
    if (! eqClearRequest.exchange (false, std::memory_order_acquire))
        return;
    for (auto& band : eqBands)
        if (band != nullptr)
            band->clearState();
}

//==============================================================================
void writeDesignDefaults (const VoiceFilterUnit& unit, int family, double rate, const int32_t* positions,
                          Dsp::FilterParameters& p) noexcept
{
    // put skips unused slots (position 0) and positions beyond the array.
    p = {};
    p[0] = rate;
    const auto put = [&p, positions] (int slot, double value)
    {
        if (positions[slot] > 0 && positions[slot] < (int) p.size())
            p[(size_t) positions[slot]] = value;
    };
    // Family 0 maps b linearly, 0.063 at 0 to 16 at 1; the others about 20 * 925^b, from 20 at 0
    // through about 608 at 0.5 to about 18,500 at 1, approximate because fastLn is.
    const double b = unit.bandwidth.getCurrentValue();
    put (slotFrequency, 100.0);
    put (slotOrder, 1.0);
    put (slotQ, 1.0);
    put (slotBandwidth, family == 0 ? 0.063 + 15.937 * b : 20.0 * std::exp ((double) fastLn (925.0f) * b));
    put (slotRipple, unit.ripple.getCurrentValue());
    put (slotStopband, 0.01);
    put (slotRolloff, unit.rolloff.getCurrentValue());
    put (slotGain, -6.0);
    put (slotSlope, 1.0);
}
