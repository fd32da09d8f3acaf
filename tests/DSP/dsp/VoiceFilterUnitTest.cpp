/*
 * Tests VoiceFilterUnit, which holds many filter models side by side. The checks cover its
 * defaults before prepare and the rate that prepare passes to the state-variable sections, SEM,
 * the Moog ladder and the ladder set. Every model is driven with noise at its largest resonance to
 * make sure it stays finite. clearOnSwitchState must reset some models and leave others, and
 * fastLn must track the natural logarithm.
 */
#include <gtest/gtest.h>

#include "DSP/VoiceFilterUnit.h"
#include "DspTestSignals.h"

using namespace dsptest;

TEST (VoiceFilterUnit, StartsWithNoEngineAndItsControlDefaults)
{
    VoiceFilterUnit unit;
    // Before prepare, the unit has no engine, is switched off, uses order 4 and a bandwidth of
    // 0.5, holds no design and runs at 44.1 kHz.
    EXPECT_EQ (unit.engine, (int32_t) FilterEngine::None);
    EXPECT_FALSE (unit.on);
    EXPECT_EQ (unit.order, 4);
    EXPECT_EQ (unit.bandwidth.getCurrentValue(), 0.5f);
    EXPECT_EQ (unit.bandwidth.getTargetValue(), 0.5f);
    for (auto* c : { &unit.cutoff, &unit.qNormalised, &unit.qUnits, &unit.stopband, &unit.rolloff,
                     &unit.ripple, &unit.gain, &unit.slope, &unit.envelopeAmount })
        EXPECT_EQ (c->getCurrentValue(), 0.0f);
    EXPECT_EQ (unit.designHolder.get(), nullptr);
    EXPECT_FALSE (unit.designHolder.isRequested());
    EXPECT_EQ (unit.fx.coefficient, 0.99);
    EXPECT_EQ (unit.getSampleRate(), 44100.0);
    EXPECT_EQ (unit.ladders[0].sampleRate, 44100.0f);
    // Ladder index 6 and the stilson member are the same object, so indexed and named access reach
    // the same state.
    EXPECT_EQ (&unit.ladders[6], static_cast<LadderFilterBase*> (&unit.ladders.stilson));
}

// The state-variable sections follow the rate they are prepared with: a low-pass at a fixed
// cutoff keeps its corner at every rate.
TEST (VoiceFilterUnit, StateVariableSectionsFollowThePreparedRate)
{
    for (double rate : kRates)
    {
        SCOPED_TRACE (rate);
        VoiceFilterUnit unit;
        unit.prepare (rate);
        auto& section = unit.svf[0];
        section.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        section.setCutoffFrequency (1000.0);
        // A resonance of 1/√2 gives the Butterworth response, which is 3 dB down at the cutoff.
        section.setResonance (1.0 / std::sqrt (2.0));
        const double atCutoff = toDb (sineGain (rate, 1000.0, [&] (double x) { return section.processSample (0, x); }));
        EXPECT_NEAR (atCutoff, -3.0, 0.3);

        EXPECT_EQ (unit.sem.sampleRate, rate);
        EXPECT_EQ (unit.moogLadder.stage4.sampleRate, rate);
        // The step is the reciprocal of the rate after rounding to float, which is why the
        // expected value casts through float.
        EXPECT_EQ (unit.ladders.rkSimulation.stepSize, 1.0 / (double) (float) rate);
    }
}

// Every model the unit holds, driven at full resonance with noise at every rate: finite output.
TEST (VoiceFilterUnit, EveryModelRunsFiniteAtEveryRate)
{
    for (double rate : kRates)
    {
        SCOPED_TRACE (rate);
        VoiceFilterUnit unit;
        unit.prepare (rate);
        Noise noise;

        for (CFilter* f : { static_cast<CFilter*> (&unit.sem), static_cast<CFilter*> (&unit.korg35),
                            static_cast<CFilter*> (&unit.diodeLadder), static_cast<CFilter*> (&unit.moogLadder) })
        {
            f->qControl = 10.0;
            // 25 kHz is above every accepted cutoff, so it exercises the top of the clamp together
            // with full resonance and saturation.
            f->cutoffControl = 25000.0;
            f->nonLinearProcessing = 1;
            f->saturation = 2.0;
            f->updateCoefficients();
            bool finite = true;
            // A quarter of a second of noise per model.
            for (int i = 0; i < (int) rate / 4; ++i)
                finite = finite && std::isfinite (f->process (noise.next()));
            EXPECT_TRUE (finite);
        }

        // the ladder renderer's largest resonance per model
        const float maxResonance[LadderModelSet::kCount] = { 0.5f, 3.0f, 1.0f, 1.0f, 0.25f, 4.0f, 1.0f };
        for (int mode = 0; mode < LadderModelSet::kCount; ++mode)
        {
            auto& model = unit.ladders[mode];
            bool finite = true;
            for (int i = 0; i < (int) rate / 4; ++i)
            {
                // Resonance and cutoff are set again before every sample, so the setters run on
                // each step.
                model.setResonance (maxResonance[mode]);
                model.setCutoff (8000.0f);
                float s = noise.next();
                // Processes one sample in place.
                model.process (&s, 1);
                finite = finite && std::isfinite (s);
            }
            EXPECT_TRUE (finite) << "ladder mode " << mode;
        }
    }
}

TEST (VoiceFilterUnit, OnSwitchClearsAllButTheMoogModelAndFormant)
{
    VoiceFilterUnit unit;
    unit.sem.z11 = 1.0;
    unit.korg35.lowPass1.z1 = 1.0;
    unit.diodeLadder.stage1.z1 = 1.0;
    unit.moogLadder.stage1.z1 = 1.0;
    unit.ladders.krajeski.state[2] = 1.0;
    unit.fx.stages[3] = 1.0;
    unit.formant.memory[0] = 1.0;

    // The switch resets SEM, Korg35, diode ladder, ladder set and fx. It leaves the Moog ladder
    // and formant memory untouched.
    unit.clearOnSwitchState();
    EXPECT_EQ (unit.sem.z11, 0.0);
    EXPECT_EQ (unit.korg35.lowPass1.z1, 0.0);
    EXPECT_EQ (unit.diodeLadder.stage1.z1, 0.0);
    EXPECT_EQ (unit.ladders.krajeski.state[2], 0.0);
    EXPECT_EQ (unit.fx.stages[3], 0.0);
    EXPECT_EQ (unit.moogLadder.stage1.z1, 1.0);
    EXPECT_EQ (unit.formant.memory[0], 1.0);
}

TEST (VoiceFilterUnit, FastLnTracksTheNaturalLogarithm)
{
    for (float r : { 0.001f, 0.5f, 1.0f, 2.0f, 30.0f, 200.0f, 925.0f, 6000.0f })
        EXPECT_NEAR (fastLn (r), std::log (r), 1e-3 * std::fmax (1.0, std::fabs (std::log (r)))) << r;
}
