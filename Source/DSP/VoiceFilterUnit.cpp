#include "DSP/VoiceFilterUnit.h"

#include <cstring>

//==============================================================================
LadderModelSet::LadderModelSet (float rate) noexcept
    : huovilainen (rate), improved (rate), krajeski (rate), microtracker (rate),
      musicDsp (rate), rkSimulation (rate), stilson (rate)
{
}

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
    for (auto* control : { &cutoff, &qNormalised, &qUnits, &bandwidth, &stopband, &rolloff,
                           &ripple, &gain, &slope, &envelopeAmount })
    {
        control->reset (kControlRampSteps);
        control->setCurrentAndTargetValue (0.0f);
    }
    bandwidth.setCurrentAndTargetValue (0.5f);

    for (auto& section : svf)
        section.setType (juce::dsp::StateVariableTPTFilterType::lowpass);

    prepare (kInitialRate);
}

void VoiceFilterUnit::prepare (double newSampleRate)
{
    if (! (newSampleRate > 0.0))
        return;

    sampleRate = newSampleRate;

    const juce::dsp::ProcessSpec spec { newSampleRate, 1, 1 };
    for (auto& section : svf)
    {
        // keep the section's cutoff inside the new band
        section.setCutoffFrequency (juce::jmin (section.getCutoffFrequency(), 0.45 * newSampleRate));
        section.prepare (spec);
        section.reset();
    }

    ladders.setSampleRate ((float) newSampleRate);

    for (CFilter* f : { static_cast<CFilter*> (&sem), static_cast<CFilter*> (&korg35),
                        static_cast<CFilter*> (&diodeLadder), static_cast<CFilter*> (&moogLadder) })
    {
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
}

void VoiceFilterUnit::clearOnSwitchState() noexcept
{
    if (designHolder.design != nullptr)
        designHolder.design->clearState();
    fx.clear();
    ladders.resetAll();
    diodeLadder.reset();
    korg35.reset();
    sem.reset();
}

//==============================================================================
float fastLn (float r) noexcept
{
    uint32_t e = 0;
    std::memcpy (&e, &r, sizeof (e));

    // r's mantissa under the exponent of 0.5: a value in 0.5..1
    const uint32_t mantissaBits = (e & 0x007FFFFFu) | 0x3F000000u;
    float m = 0.0f;
    std::memcpy (&m, &mantissaBits, sizeof (m));

    return 0.6931472f * ((float) e * 1.1920929e-7f - 124.22552f - 1.4980303f * m - 1.72588f / (m + 0.35208872f));
}
