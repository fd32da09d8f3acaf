/*
 * Checks the effects against values worked out by hand: the delay lines, the reverb, dynamics, the
 * wave shaper, the feedback delay lines and the formant filter. Each case builds a fresh object,
 * sets its public fields and reads its output or derived fields. Many cases repeat for every rate
 * in kRates. Several push settings past the rings and feed Noise, then require the delays to stay
 * clamped and the output to stay finite.
 */
#include <gtest/gtest.h>

#include "DSP/Effects/DelayLine.h"
#include "DSP/Effects/Dynamics.h"
#include "DSP/Effects/FeedbackDelayLines.h"
#include "DSP/Effects/FormantFilter.h"
#include "DSP/Effects/Reverb.h"
#include "DSP/Effects/WaveShaper.h"
#include "DspTestSignals.h"

#include <vector>

using namespace dsptest;

//==============================================================================
TEST (DelayLines, PlainDelayOfZeroPassesItsInputTimesTheAttenuation)
{
    CDelay d;
    d.init (100);
    d.setAttenuationDb (-6.0f);
    float out = 0.0f;
    // No delay is set, so the input comes straight out, scaled by 10^(-6/20), about 0.501: 0.8
    // gives about 0.401.
    d.process (0.8f, out);
    EXPECT_FLOAT_EQ (out, 0.8f * std::pow (10.0f, -6.0f / 20.0f));
}

TEST (DelayLines, CombWithCoincidentIndicesOutputsItsInputAndFeedsBackNothing)
{
    CCombFilter c;
    c.init (64);
    c.g = 0.9f;
    // After reset with no delay set, the read and write positions coincide, so each output equals
    // its input and g = 0.9 has nothing to feed back.
    c.reset();
    float out = 0.0f;
    for (float x : { 1.0f, 0.5f, -0.25f })
    {
        c.process (x, out);
        EXPECT_EQ (out, x);
    }
}

TEST (DelayLines, AllPassWithoutFeedbackIsAFractionalDelay)
{
    CDelayAPF a;
    a.sampleRate = 1000;
    a.init (64);
    // At 1000 Hz one millisecond is one sample, so a 10.5-sample delay splits the impulse evenly
    // between outputs 10 and 11.
    a.setDelayMs (10.5f);   // 10.5 samples
    std::vector<float> out;
    for (int i = 0; i < 20; ++i)
    {
        float y = 0.0f;
        a.process (i == 0 ? 1.0f : 0.0f, y);
        out.push_back (y);
    }
    EXPECT_FLOAT_EQ (out[10], 0.5f);
    EXPECT_FLOAT_EQ (out[11], 0.5f);
    EXPECT_EQ (out[9], 0.0f);
    EXPECT_EQ (out[12], 0.0f);
}

TEST (DelayLines, DelaysLongerThanTheRingAreHeldInsideIt)
{
    CDelay d;
    d.init (100);
    d.setDelayMs (10000.0f);
    // 10 s is far past the 100-sample ring, so the delay is held at most one sample below the
    // ring.
    EXPECT_LE (d.delayInSamples, 99.0f);
    float out;
    for (int i = 0; i < 500; ++i)
        d.process (1.0f, out);
    EXPECT_TRUE (std::isfinite (out));
}

//==============================================================================
TEST (Reverb, CombGainGivesTheRt60AtEveryRate)
{
    for (double rate : kRates)
    {
        SCOPED_TRACE (rate);
        CReverb r;
        r.sampleRate = (float) rate;
        r.prepare (false);
        EXPECT_NEAR (r.combs[0].delayInSamples, 31.71 * rate / 1000.0, 0.01);
        // The gain is the same at every rate because the delay in ms is fixed; it matches 10^(-3 ·
        // 0.03171 / 1.8), about 0.8854, so a 1.8 s decay.
        EXPECT_NEAR (r.combs[0].g, 0.88542, 1e-4);
    }

    CReverb r;
    // A default reverb already has comb 0 at 31.71 ms of 44.1 kHz: 31.71 · 44.1 = 1398.411
    // samples.
    EXPECT_NEAR (r.combs[0].delayInSamples, 1398.411f, 1e-2f);
}

// The rings are made at 44.1 kHz; a later, higher rate must not read past them.
TEST (Reverb, HigherRatesAndLongSettingsStayInsideTheRings)
{
    for (double rate : kRates)
    {
        SCOPED_TRACE (rate);
        CReverb r;
        r.sampleRate = (float) rate;
        r.preDelayMs = 2500.0f;
        r.combDelayScale = 4.0f;
        r.apf2DelayMs = 150.0f;
        r.outputHighPass.c = 0.7f;
        // These settings are far beyond normal: 2.5 s pre-delay, combs four times longer and a 150
        // ms all-pass. Each line must still end up with a delay below its buffer and a buffer of
        // at least 0.1 s at the rate.
        r.prepare (false);

        for (CDelay* line : { (CDelay*) &r.preDelay, (CDelay*) &r.inputAPF1, (CDelay*) &r.inputAPF2, (CDelay*) &r.combs[0],
                              (CDelay*) &r.combs[1], (CDelay*) &r.combs[2], (CDelay*) &r.combs[3], (CDelay*) &r.outputAPF })
        {
            EXPECT_LT (line->delayInSamples, (float) line->bufferSize);
            EXPECT_GE (line->bufferSize, (int) (0.1 * rate));
        }

        Noise noise;
        bool finite = true;
        for (int i = 0; i < (int) rate * 3; ++i)
        {
            const float x = noise.next();
            // Three seconds of full-scale noise must give finite output at every rate.
            finite = finite && std::isfinite (r.processSample (&x));
        }
        EXPECT_TRUE (finite);
    }
}

TEST (Reverb, NoOutputHighPassMeansNoWetSignal)
{
    CReverb r;
    r.dryGain = 0.7f;
    Noise noise;
    for (int i = 0; i < 10000; ++i)
    {
        const float x = noise.next();
        // The output high-pass coefficient is left at its default, so the output is exactly the
        // dry gain times the input and no wet signal gets through.
        ASSERT_EQ (r.processSample (&x), x * 0.7f);
    }
}

TEST (Reverb, StereoFramesAreAveragedAndTheTailDecays)
{
    CReverb r;
    r.channels = 2;
    r.wetGain = 0.0f;
    const float frame[2] = { 1.0f, 0.0f };
    // With the wet gain at 0 the result is the mean of the two channels, (1 + 0) / 2, passed at
    // the default dry gain.
    EXPECT_FLOAT_EQ (r.processSample (frame), 0.5f);

    // a tail that falls by about 60 dB over the RT60
    CReverb tail;
    tail.outputHighPass.c = 0.9f;
    // A non-zero high-pass coefficient opens the wet path, and a dry gain of 0 leaves only the
    // tail of the impulse.
    tail.dryGain = 0.0f;
    auto energyOver = [&] (int from, int count, std::vector<float>& y)
    {
        double e = 0.0;
        for (int i = from; i < from + count; ++i)
            e += (double) y[(size_t) i] * y[(size_t) i];
        return e / count;
    };
    std::vector<float> y;
    for (int i = 0; i < 44100 * 3; ++i)
    {
        const float x = i == 0 ? 1.0f : 0.0f;
        y.push_back (tail.processSample (&x));
    }
    const double early = energyOver (4410, 4410, y);
    const double late = energyOver (4410 + (int) (1.8 * 44100), 4410, y);
    // Two 100 ms windows that start 1.8 s apart, at 0.1 s and 1.9 s, should differ by about 60 dB,
    // within 8 dB.
    EXPECT_NEAR (10.0 * std::log10 (late / early), -60.0, 8.0);
}

//==============================================================================
TEST (Dynamics, StaticCurveWithAKnee)
{
    CDynamicsProcessor d;
    struct Row { float level, expectedDb; };
    // threshold -10 dB, ratio 4, knee 2 dB: no gain change up to -11, the full 3/4 slope from -9
    const Row rows[] = {
        { -30.0f, 0.0f }, { -11.0f, 0.0f }, { -10.0f, 0.0f },
        { -9.5f, -0.5625f * 0.5f },
        { -9.0f, -0.75f }, { -6.0f, -3.0f }, { 0.0f, -7.5f },
    };
    for (const auto& r : rows)
        EXPECT_NEAR (toDb (d.computeGain (r.level, -10.0f, 4.0f, 2.0f, false)), r.expectedDb, 1e-3) << r.level;

    // the knee's slope rises linearly: each step into it reduces more than the last
    float previous = 1.0f;
    for (float x = -10.9f; x < -9.0f; x += 0.1f)
    {
        const float g = d.computeGain (x, -10.0f, 4.0f, 2.0f, false);
        // Stepping 0.1 dB at a time across the knee, the gain may stay level or fall, but must
        // never rise.
        EXPECT_LE (g, previous);
        previous = g;
    }
}

TEST (Dynamics, LimitRatioAndKneeEdges)
{
    CDynamicsProcessor d;
    // ratio equal to the limit ratio: the level is pinned at the threshold
    EXPECT_NEAR (toDb (d.computeGain (-4.0f, -10.0f, 10.0f, 0.0f, false)), -6.0, 1e-4);
    // a +3 dB threshold with a 10 dB knee: the knee ends at 0 dB
    EXPECT_FLOAT_EQ (d.computeGain (-1.0f, 3.0f, 4.0f, 10.0f, false), 1.0f);
    // a threshold of half the knee squeezes the knee to nothing: a hard knee, not a division by zero
    const float g = d.computeGain (1.5f, 1.0f, 4.0f, 2.0f, false);
    EXPECT_TRUE (std::isfinite (g));
    // With the knee squeezed away, 1.5 is 0.5 dB over the threshold: 0.5 · 3/4 = 0.375 dB of
    // reduction. Just below the threshold, at 0.5, the gain is unity.
    EXPECT_NEAR (toDb (g), -0.375, 1e-3);
    EXPECT_FLOAT_EQ (d.computeGain (0.5f, 1.0f, 4.0f, 2.0f, false), 1.0f);
}

TEST (Dynamics, CompressorHoldsASteadyLevelAtEveryRate)
{
    for (double rate : kRates)
    {
        SCOPED_TRACE (rate);
        CDynamicsProcessor d;
        d.sampleRate = (int) rate;
        d.threshold = -20.0f;
        d.ratio = 4.0f;
        d.kneeWidth = 0.0f;
        // The detector is rebuilt after the rate changes so its timing follows the new rate.
        d.updateDetector();

        float y = 0.0f;
        const float x = 1.0f;
        for (int i = 0; i < (int) (rate * 0.1); ++i)
            y = d.processSample (&x, &x);
        // A constant 1.0 is 0 dB, 20 dB over the threshold, so ratio 4 removes 15 dB. A tenth of a
        // second lets the detector settle at each rate.
        EXPECT_NEAR (toDb (y), -15.0, 0.05);
        // gainReduction is reported as one minus the linear gain applied.
        EXPECT_NEAR (d.gainReduction, 1.0f - y, 1e-6f);
    }
}

TEST (Dynamics, DetectorFloorAndPassThroughType)
{
    CLevelDetector det;
    det.init (48000.0f, 1.0f, 10.0f, false, CLevelDetector::rms);
    // Silence reads as the -96 dB floor, not as minus infinity.
    EXPECT_EQ (det.detect (0.0f), -96.0f);

    CDynamicsProcessor d;
    d.processorType = 2;
    d.mix = 0.25f;
    d.makeupGainDb = 6.0f;
    const float x = 0.5f;
    const float makeup = std::pow (10.0f, 6.0f / 20.0f);
    // Type 2 applies no gain change: the output blends 75% dry with 25% of the input times the 6
    // dB makeup, about 1.995.
    EXPECT_FLOAT_EQ (d.processSample (&x, &x), 0.75f * x + 0.25f * x * makeup);
}

//==============================================================================
TEST (WaveShaper, StagesDrivesAndTheZeroDriveLimit)
{
    CWaveShaper w;
    w.mix = 1.0f;
    w.outputGain = 2.0f;
    const float x = 0.3f;

    w.stages = 0;
    // With no stages only the output gain acts: 0.3 · 2.
    EXPECT_FLOAT_EQ (w.processSample (&x), x * 2.0f);

    w.stages = 1;
    w.positiveDrive = 5.0f;
    w.negativeDrive = 1.0f;
    // One stage is atan(kx) / atan(k), scaled so an input of 1 still maps to 1.
    EXPECT_FLOAT_EQ (w.processSample (&x), std::atan (5.0f * x) / std::atan (5.0f) * 2.0f);
    const float negative = -0.3f;
    EXPECT_FLOAT_EQ (w.processSample (&negative), -std::atan (5.0f * x) / std::atan (5.0f) * 2.0f) << "linked: the positive drive";
    w.linked = false;
    EXPECT_FLOAT_EQ (w.processSample (&negative), std::atan (-0.3f) / std::atan (1.0f) * 2.0f) << "unlinked: the negative drive";

    // drive 0 would be 0/0; it takes the limit, the input itself
    w.positiveDrive = 0.0f;
    w.outputGain = 1.0f;
    // A drive of 0 takes the limit of atan(kx) / atan(k) as k goes to 0, which is x itself.
    EXPECT_FLOAT_EQ (w.processSample (&x), x);

    w.linked = true;
    w.positiveDrive = 3.0f;
    w.stages = 2;
    w.alternateInversion = true;
    const float once = std::atan (3.0f * x) / std::atan (3.0f);
    // With alternate inversion the second stage shapes the negated first-stage result.
    EXPECT_FLOAT_EQ (w.processSample (&x), std::atan (3.0f * -once) / std::atan (3.0f));
}

//==============================================================================
TEST (FeedbackDelays, FlangerSweepsTheSameTimesAtEveryRate)
{
    for (double rate : kRates)
    {
        SCOPED_TRACE (rate);
        for (bool settingChangedAfterwards : { false, true })
        {
            ModulatedDelay m;
            m.prepare (rate);
            if (settingChangedAfterwards)
                m.updateRate();   // a parameter change after the rate change must not scale twice

            double lo = 1e9, hi = 0.0;
            for (int i = 0; i < (int) rate; ++i)
            {
                m.processSample (0.0f, 0.5f);
                lo = std::min (lo, m.currentDelay);
                hi = std::max (hi, m.currentDelay);
            }
            const double scale = rate / 44100.0;
            EXPECT_NEAR (lo, 44.0 * scale, 0.5 * scale);
            // The sweep covers 44 to 882 samples at 44.1 kHz, scaled by the rate, e.g. about 95.8
            // to 1920 at 96 kHz.
            EXPECT_NEAR (hi, 882.0 * scale, 0.5 * scale);
        }
    }
}

TEST (FeedbackDelays, FlangerWithoutRateHoldsItsPhase)
{
    ModulatedDelay m;
    m.rate = 0.01f;
    m.updateRate();
    m.lfoPhase = 0.3;
    m.dualMode = true;
    for (int i = 0; i < 100; ++i)
        m.processSample (0.1f, 0.5f);
    // Over 100 samples at this low rate the LFO phase is expected not to move from 0.3 at all.
    EXPECT_EQ (m.lfoPhase, 0.3);
    EXPECT_LT (m.secondTapRead, m.ringSize());
}

TEST (FeedbackDelays, DelaySettingsAreHeldInsideTheRings)
{
    ShortDelayLine s;
    s.delay = 0.3f;
    s.setDelay();
    EXPECT_EQ (s.delay, 1.0f);
    s.delay = 10000.0f;
    s.setDelay();
    // A delay below one sample is raised to 1, and one of 10000 samples is held at 7679.
    EXPECT_EQ (s.delay, 7679.0f);

    LongDelayLine l;
    l.delayMs = 3000.0f;
    l.setDelay();
    // At the default 44.1 kHz, 3 s is held one sample below two seconds: 88200 - 1.
    EXPECT_EQ (l.delay, 88199.0f);

    // a rate change without a new ring still stays inside it
    l.sampleRate = 192000;
    l.setDelay();
    EXPECT_LT (l.delay, (float) l.ringSize());

    // prepared for the rate, the line keeps its two seconds
    l.prepare (192000.0);
    l.delayMs = 1500.0f;
    l.setDelay();
    // Once prepared at 192 kHz, 1.5 s is exactly 288000 samples.
    EXPECT_EQ (l.delay, 288000.0f);
}

TEST (FeedbackDelays, WithoutFeedbackEachLineOutputsItsInputDelayed)
{
    for (double rate : kRates)
    {
        SCOPED_TRACE (rate);
        LongDelayLine l;
        l.prepare (rate);
        l.inputHighPass.c = 1.0f;   // the low-pass holds 0, so the whole input passes
        l.feedback = 0.0f;
        l.delayMs = 10.0f;
        l.setDelay();
        // The truncated delay in samples is the only index at which the impulse may come out.
        const int expected = (int) l.delay;

        ShortDelayLine s;
        s.prepare (rate);
        s.inputHighPass.c = 1.0f;
        s.feedback = 0.0f;
        s.wetMix = LinearSmoother (1.0f);
        s.delay = 100.0f;

        ModulatedDelay m;
        m.prepare (rate);
        m.inputHighPass.c = 1.0f;
        m.feedback = 0.0f;
        m.rate = 0.0f;
        m.shortDelayMs = m.longDelayMs = 2.0f;
        m.updateRate();
        // The expected index is 88 samples scaled by the rate and truncated, e.g. 95 at 48 kHz.
        const int modulated = (int) (88.0 * rate / 44100.0);

        for (int i = 0; i < expected + 10; ++i)
        {
            const float x = i == 0 ? 1.0f : 0.0f;
            ASSERT_EQ (l.processSample (x, 1.0f), i == expected ? 1.0f : 0.0f) << i;
            // The short line's delay is set again before every sample, as the processing loop in
            // the allocation test does.
            s.setDelay();
            s.processSample (x);
            ASSERT_EQ (s.lastOutput, i == 100 ? 1.0f : 0.0f) << i;
            ASSERT_EQ (m.processSample (x, 1.0f), i == modulated ? 1.0f : 0.0f) << i;
        }
    }
}

TEST (FeedbackDelays, HighPassCoefficientZeroBlocksTheInput)
{
    LongDelayLine l;
    l.inputHighPass.c = 0.0f;
    l.delayMs = 1.0f;
    l.setDelay();
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ (l.processSample (1.0f, 1.0f), 0.0f);
}

//==============================================================================
TEST (FormantFilter, VowelBlends)
{
    FormantFilter f;
    const float in = 0.0f;
    float out;
    struct Row { int type; float x; double weights[5]; };
    const Row rows[] = {
        { 0, 0.0f,   { 1, 0, 0, 0, 0 } },
        { 0, 0.5f,   { 0, 0, 1, 0, 0 } },
        { 0, 1.0f,   { 0, 0, 0, 0, 1 } },
        { 0, 0.125f, { 0.5, 0.5, 0, 0, 0 } },
        { 9, 0.25f,  { 0.75, 0, 0, 0.25, 0 } },
    };
    // For type 0, x moves linearly across the five vowels, so x = 0.125 sits halfway between the
    // first two. Type 9 blends its vowels in a different order. Each of the 11 coefficients must
    // equal the weighted sum of the vowelTable rows.
    for (const auto& r : rows)
    {
        FormantFilter g;
        g.process (&in, r.x, &out, r.type, 1.0f);
        for (int j = 0; j < 11; ++j)
        {
            double expected = 0.0;
            for (int v = 0; v < 5; ++v)
                expected += r.weights[v] * FormantFilter::vowelTable[v][j];
            EXPECT_NEAR (g.coefficients[j], expected, 1e-9) << "type " << r.type << " x " << r.x << " c" << j;
        }
    }
    (void) f;
}

TEST (FormantFilter, DryMixPassesTheInputWhileTheMemoryRuns)
{
    FormantFilter f;
    float x = 0.5f, y = 0.0f;
    // With a mix of 0 the output is the dry input, yet the filter memory still updates.
    f.process (&x, 0.3f, &y, 0, 0.0f);
    EXPECT_EQ (y, 0.5f);
    EXPECT_NE (f.memory[0], 0.0);

    // the recursion keeps ringing after the input stops
    f.clear();
    float impulse = 1.0f;
    f.process (&impulse, 0.3f, &y, 0, 1.0f);
    float silence = 0.0f;
    double energy = 0.0;
    for (int i = 0; i < 2000; ++i)
    {
        f.process (&silence, 0.3f, &y, 0, 1.0f);
        energy += (double) y * y;
        ASSERT_TRUE (std::isfinite (y));
    }
    // A single impulse must keep producing non-zero, finite output over 2000 silent samples.
    EXPECT_GT (energy, 0.0);
}
