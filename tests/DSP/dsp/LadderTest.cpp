/*
 * Runs seven ladder low-pass models through shared checks, building each one through the
 * LadderFilterBase interface. Each model is checked against its row in ladderCases for DC gain,
 * gain at the cutoff and gain three octaves up, at every rate in kRates. Each is also driven with
 * swept full-scale noise at its largest resonance, and fed a block of silence. Model-specific
 * tests then check coefficient clamps, the resonance limit, the gain-table lookup, when the
 * feedback is recomputed, and what reset restores.
 */
#include <gtest/gtest.h>

#include "DSP/Ladder/LadderModels.h"
#include "DspTestSignals.h"

#include <memory>

using namespace dsptest;

namespace
{
enum class Model { huovilainen, improved, krajeski, microtracker, musicdsp, rk, stilson };

std::unique_ptr<LadderFilterBase> makeModel (Model m, float rate)
{
    switch (m)
    {
        case Model::huovilainen:  return std::make_unique<HuovilainenMoog> (rate);
        case Model::improved:     return std::make_unique<ImprovedMoog> (rate);
        case Model::krajeski:     return std::make_unique<KrajeskiMoog> (rate);
        case Model::microtracker: return std::make_unique<MicrotrackerMoog> (rate);
        case Model::musicdsp:     return std::make_unique<MusicDSPMoog> (rate);
        case Model::rk:           return std::make_unique<RKSimulationMoog> (rate);
        case Model::stilson:      return std::make_unique<StilsonMoog> (rate);
    }
    // This is reached only for a value outside the enum, and it returns a null pointer.
    return {};
}

struct LadderCase
{
    const char* name;
    Model model;
    double dcDb;          // expected gain at DC with no resonance
    double cutoffDbMin;   // expected gain range at the cutoff frequency, relative to DC
    double cutoffDbMax;
    float maxResonance;   // the filter module's largest resonance for this model
    // These are the lower and upper cutoffs of the exponential sweep in the noise test.
    float lowCut, highCut;
};

// The filter module's resonance scales and cutoff ranges per model.
const LadderCase ladderCases[] = {
    { "Huovilainen",  Model::huovilainen,  0.0, -14.0, -10.0, 0.5f,  50.0f, 15000.0f },
    { "Improved",     Model::improved,     0.0, -14.0, -10.0, 3.0f, 100.0f, 10000.0f },
    { "Krajeski",     Model::krajeski,     0.0, -14.0, -10.0, 1.0f,  50.0f,  8000.0f },
    { "Microtracker", Model::microtracker, 0.0, -14.0, -10.0, 1.0f,  50.0f, 15000.0f },
    { "MusicDSP",     Model::musicdsp,     4.3, -14.0, -10.0, 0.25f, 50.0f, 15000.0f },
    { "RKSimulation", Model::rk,           0.0, -14.0, -10.0, 4.0f, 100.0f, 10000.0f },
    // Stilson's pole fit puts its corner well below the nominal cutoff, more so at high rates
    { "Stilson",      Model::stilson,      8.3, -45.0, -25.0, 1.0f, 200.0f, 18500.0f },
};

// Wraps a one-sample process call so that dcGain and sineGain can drive the filter one double at a
// time.
float processOne (LadderFilterBase& f, double x)
{
    float s = (float) x;
    f.process (&s, 1);
    return s;
}
} // namespace

TEST (LadderModels, GainAtDcAndAtCutoffAtEveryRate)
{
    for (const auto& c : ladderCases)
        for (double rate : kRates)
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string ((int) rate));
            const float cutoff = 1000.0f;

            // A fresh filter for each measurement keeps state from one signal out of the next.
            auto f = makeModel (c.model, (float) rate);
            f->setResonance (0.0f);
            f->setCutoff (cutoff);
            // the improved model inverts the signal, so the level is taken without its sign
            const double dc = toDb (std::fabs (dcGain (rate, [&] (double x) { return processOne (*f, x); }, 0.01)));
            EXPECT_NEAR (dc, c.dcDb, 0.5);

            f = makeModel (c.model, (float) rate);
            f->setResonance (0.0f);
            f->setCutoff (cutoff);
            const double atCutoff = toDb (sineGain (rate, cutoff, [&] (double x) { return processOne (*f, x); }, 0.01)) - dc;
            EXPECT_GE (atCutoff, c.cutoffDbMin);
            EXPECT_LE (atCutoff, c.cutoffDbMax);

            f = makeModel (c.model, (float) rate);
            f->setResonance (0.0f);
            f->setCutoff (cutoff);
            // 8 kHz is three octaves above the cutoff: about 24 dB per octave gives about -72 dB,
            // so -40 leaves a wide margin.
            const double octavesUp = toDb (sineGain (rate, cutoff * 8.0, [&] (double x) { return processOne (*f, x); }, 0.01)) - dc;
            EXPECT_LT (octavesUp, -40.0) << "a four-pole low-pass falls about 24 dB per octave";
        }
}

// Ten seconds of full-scale noise at the largest resonance, driven as the filter module drives it
// (setResonance, setCutoff, process one sample), with the cutoff swept over the model's range.
TEST (LadderModels, NoiseAtMaximumResonanceStaysBoundedAtEveryRate)
{
    for (const auto& c : ladderCases)
        for (double rate : kRates)
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string ((int) rate));
            auto f = makeModel (c.model, (float) rate);
            Noise noise;
            const int total = (int) (rate * 10.0);
            double peak = 0.0;
            bool finite = true;

            for (int i = 0; i < total; ++i)
            {
                const double sweep = 0.5 + 0.5 * std::sin (2.0 * kPi * 0.3 * (double) i / rate);
                // The sweep runs between 0 and 1 at 0.3 Hz, and the cutoff follows lowCut ·
                // (highCut / lowCut)^sweep. For a 50 to 15000 Hz range the midpoint is 50 ·
                // 300^0.5, about 866 Hz.
                const float cutoff = c.lowCut * std::pow (c.highCut / c.lowCut, (float) sweep);
                f->setResonance (c.maxResonance);
                f->setCutoff (cutoff);
                float s = noise.next();
                f->process (&s, 1);
                finite = finite && std::isfinite (s);
                peak = std::fmax (peak, std::fabs ((double) s));
            }

            EXPECT_TRUE (finite);
            // The noise lies in -1..1, so a peak of 20 allows for resonant gain but not for a
            // runaway.
            EXPECT_LT (peak, 20.0);
        }
}

TEST (LadderModels, SilenceInGivesExactSilenceOut)
{
    for (const auto& c : ladderCases)
    {
        auto f = makeModel (c.model, 44100.0f);
        float block[64] = {};
        f->process (block, 64);
        for (float s : block)
            EXPECT_EQ (s, 0.0f) << c.name;
    }
}

TEST (LadderModels, MicrotrackerCoefficientIsOneAtOrAboveRateOverTwoPi)
{
    MicrotrackerMoog f (44100.0f);
    f.setCutoff (44100.0f / 6.2831853f + 1.0f);
    EXPECT_EQ (f.cutoff, 1.0f);
    f.setCutoff (1000.0f);
    // Below the limit the coefficient is 2π · cutoff / rate: 6283.19 / 44100 is about 0.142476.
    EXPECT_NEAR (f.cutoff, 0.14247584f, 1e-6f);
}

TEST (LadderModels, StilsonResonanceLimitsAndSmallOutputs)
{
    StilsonMoog f (44100.0f);
    f.setResonance (1.7f);
    // Resonance above 1 is clamped to 1, while a negative value is kept and gives a negative Q.
    EXPECT_EQ (f.resonance, 1.0f);
    f.setResonance (-0.5f);
    EXPECT_EQ (f.resonance, -0.5f);
    EXPECT_LT (f.Q, 0.0);

    f.setResonance (0.0f);
    float tiny = 1e-9f;
    f.process (&tiny, 1);
    // A tiny input comes out as exact zero rather than a denormal-sized value.
    EXPECT_EQ (tiny, 0.0f);
}

// At 192 kHz a 200 Hz cutoff puts the pole coefficient below the table's first entry.
TEST (LadderModels, StilsonLowCutoffAtHighRateHoldsToTheTable)
{
    StilsonMoog f (192000.0f);
    f.setResonance (1.0f);
    f.setCutoff (50.0f);
    // At 192 kHz a 50 Hz cutoff drives p below -1, and Q is held at the table's first entry
    // instead of reading before it.
    EXPECT_LT (f.p, -1.0);
    EXPECT_FLOAT_EQ ((float) f.Q, StilsonMoog::gainTable[0]);
    f.setCutoff (190000.0f);
    EXPECT_TRUE (std::isfinite (f.Q));
}

TEST (LadderModels, KrajeskiFeedbackFollowsTheCutoffOnlyThroughSetResonance)
{
    KrajeskiMoog f (44100.0f);
    f.setCutoff (500.0f);
    f.setResonance (0.8f);
    const double before = f.gRes;
    f.setCutoff (8000.0f);
    // Changing only the cutoff leaves gRes unchanged; it follows the new cutoff only after
    // setResonance is called again.
    EXPECT_EQ (f.gRes, before);
    f.setResonance (0.8f);
    EXPECT_NE (f.gRes, before);
}

TEST (LadderModels, ResetRestoresDriveAndStepSettings)
{
    ImprovedMoog improved (48000.0f);
    improved.drive = 3.0;
    improved.reset();
    EXPECT_EQ (improved.drive, 1.0);

    KrajeskiMoog krajeski (48000.0f);
    krajeski.drive = 2.0;
    krajeski.gComp = 0.5;
    krajeski.reset();
    EXPECT_EQ (krajeski.drive, 1.0);
    EXPECT_EQ (krajeski.gComp, 1.0);

    RKSimulationMoog rk (48000.0f);
    rk.saturation = 1.0;
    rk.oversampleFactor = 4;
    rk.sampleRate = 96000.0f;
    rk.reset();
    // reset puts back saturation 3 and oversampling 1, and recomputes the step from the sample
    // rate that is set at that moment.
    EXPECT_EQ (rk.saturation, 3.0);
    EXPECT_EQ (rk.oversampleFactor, 1);
    EXPECT_DOUBLE_EQ (rk.stepSize, 1.0 / 96000.0);
}
