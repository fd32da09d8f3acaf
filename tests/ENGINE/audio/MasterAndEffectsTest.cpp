/*
 * Unit tests for the master-section and effect helpers: pan gains, capture-ring positions, meters,
 * scope snapshots, the half-band frequency shifter, the phaser, EQ band forwarding, ramp buffers,
 * the generator band filter, decimation, sync labels and the spectral block's rate handling. Each
 * test builds its own object, sets public fields, calls one or two methods and compares public
 * state against worked numbers. No state is shared between tests.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include "ENGINE/EffectState.h"
#include "ENGINE/GeneratorBlock.h"
#include "ENGINE/MasterSection.h"

TEST (MasterMix, EqualPowerPan)
{
    // Each case gives a pan and the expected left, right and capture gains. At 0.5 both sides are
    // 1/√2, so left² + right² = 1. A pan of -3 is expected to behave like 0.
    struct Case { float pan, left, right, capture; };
    for (auto c : { Case { 0.5f, 0.70710677f, 0.70710677f, 0.70710677f }, Case { 0.0f, 1.0f, 0.0f, 1.0f },
                    Case { 1.0f, 0.0f, 1.0f, 1.0f }, Case { -3.0f, 1.0f, 0.0f, 1.0f } })
    {
        const auto g = MasterMix::equalPowerPan (c.pan);
        EXPECT_NEAR (g.left, c.left, 1e-6) << c.pan;
        EXPECT_NEAR (g.right, c.right, 1e-6) << c.pan;
        EXPECT_NEAR (g.capture, c.capture, 1e-6) << c.pan;
    }
}

TEST (MasterMix, CapturePositionStaysInsideTheRing)
{
    // The result is the first argument plus the second, kept inside the window given by the third:
    // 10 + 100 = 110, and 10 + 995 = 1005 wraps to 5 in a window of 1000.
    EXPECT_EQ (MasterMix::capturePosition (10, 100.0, 1000.0), 110u);
    EXPECT_EQ (MasterMix::capturePosition (10, 995.0, 1000.0), 5u);
    // An offset past the capture ring, or a negative one, is expected to land on captureLength -
    // 1.
    EXPECT_EQ (MasterMix::capturePosition (0, 2.0e6, 3.0e6), (uint32_t) MasterMix::captureLength - 1);
    EXPECT_EQ (MasterMix::capturePosition (0, -5.0, 1000.0), (uint32_t) MasterMix::captureLength - 1);
    // A sync window of no length must not turn into an undefined position.
    EXPECT_EQ (MasterMix::capturePosition (7, 0.0, 0.0), 7u);
    // A NaN offset with a zero window also returns the first argument unchanged.
    EXPECT_EQ (MasterMix::capturePosition (7, std::nan (""), 0.0), 7u);
}

TEST (MasterMeters, PeaksAndMeans)
{
    MasterMeters m;
    m.beginBlock();
    // Left is a steady 0.5. Right alternates ±0.5, so its peak is 0.5 but its sum cancels to 0.
    for (int i = 0; i < 256; ++i)
        m.addSample (0.5f, (i & 1) ? -0.5f : 0.5f);
    EXPECT_DOUBLE_EQ (m.blockPeakLeft, 0.5);
    EXPECT_DOUBLE_EQ (m.blockPeakRight, 0.5);
    EXPECT_FLOAT_EQ (m.blockSumLeft / 256.0f, 0.5f);
    EXPECT_FLOAT_EQ (m.blockSumRight, 0.0f);
    m.endBlock (256, 0);   // counter bits 8..12 clear: average refreshed
    EXPECT_DOUBLE_EQ (m.peakHoldLeft, 0.5);
    // The refreshed average is the block mean 0.5 scaled by 0.03125, and the accumulator is
    // cleared for the next period.
    EXPECT_FLOAT_EQ (m.averageLeft, 0.5f * 0.03125f);
    EXPECT_FLOAT_EQ (m.averageAccumulatorLeft, 0.0f);
    m.beginBlock();
    m.endBlock (256, 256);  // bit 8 set: only accumulates
    // An accumulate-only block leaves the published average as it was.
    EXPECT_FLOAT_EQ (m.averageLeft, 0.5f * 0.03125f);
}

TEST (ScopeRing, SnapshotOnlyWhenTheLastOneWasUsed)
{
    // pushScopeSample is called on this local struct, so these four members are all it needs. The
    // snapshot is twice the ring's length.
    struct Ring
    {
        float scopeRing[1024] {};
        float scopeSnapshot[2048] {};
        int scopeRingIndex = 0;
        bool scopeSnapshotTaken = false;
    } s;
    // Pushing exactly one ring's worth of samples takes no snapshot. The next push takes it and
    // wraps the index to 1.
    for (int i = 0; i < 1024; ++i)
        pushScopeSample (s, (float) i);
    EXPECT_FALSE (s.scopeSnapshotTaken);
    pushScopeSample (s, -1.0f);
    EXPECT_TRUE (s.scopeSnapshotTaken);
    EXPECT_EQ (s.scopeSnapshot[1023], 1023.0f);
    EXPECT_EQ (s.scopeSnapshot[1024], 0.0f);
    EXPECT_EQ (s.scopeRingIndex, 1);
    // The flag stays set because nothing consumes the snapshot, so another full wrap leaves the
    // old snapshot in place.
    for (int i = 0; i < 1100; ++i)
        pushScopeSample (s, 7.0f);
    EXPECT_EQ (s.scopeSnapshot[5], 5.0f);   // kept while the scope has not used it
}

TEST (FrequencyShifter, HalfBandDesignAndShift)
{
    // Arguments 60 and 0.02 are expected to give order 13 with these six coefficients, each
    // checked to 1e-6.
    const auto d = HalfBandDesign::design (60.0, 0.02);
    EXPECT_EQ (d.order, 13);
    ASSERT_EQ (d.count, 6);
    const double expected[] = { 0.095733, 0.319532, 0.55672, 0.742053, 0.869488, 0.959975 };
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (d.coefficients[(size_t) i], expected[i], 1e-6) << i;

    // A 1 kHz sine shifted by +500 Hz comes out mostly at 1.5 kHz.
    FrequencyShifter fs;
    const double rate = 44100.0;
    const int n = 8192;
    std::vector<float> y ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        float x = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate);
        fs.process (500.0, x, rate);
        y[(size_t) i] = x;
    }
    // Correlates the output with a cosine and a sine at hz, starting at sample 1024 so the
    // filter's start-up is skipped, and returns the squared magnitude. The shifted tone at 1500 Hz
    // must hold over 100 times the power of the 500 Hz mirror.
    auto power = [&] (double hz)
    {
        double re = 0, im = 0;
        for (int i = 1024; i < n; ++i)
        {
            re += y[(size_t) i] * std::cos (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
            im += y[(size_t) i] * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
        }
        return re * re + im * im;
    };
    EXPECT_GT (power (1500.0), 100.0 * power (500.0));

    // One call with a negative shift must leave shiftPhase strictly between -1 and 0.
    FrequencyShifter neg;
    float x = 0.1f;
    neg.process (-1000.0, x, rate);
    EXPECT_LT (neg.shiftPhase, 0.0f);
    EXPECT_GT (neg.shiftPhase, -1.0f);
}

TEST (Phaser, RateStagesAndStaticMode)
{
    Phaser p;
    // At a rate of 0.005 both the LFO increment and its phase stay zero.
    p.setRate (0.005f);
    EXPECT_EQ (p.lfoIncrement, 0.0f);
    EXPECT_EQ (p.lfoPhase, 0.0f);
    p.stageCount = 0;   // out of range: the chain passes the input
    // With no stages the chain returns the input, so lastOutput is 0.5 and the result is 0.5 · (1
    // + depth).
    EXPECT_FLOAT_EQ (p.processSample (0.5f, 1.0f), 0.5f * (1.0f + p.depth));
    EXPECT_FLOAT_EQ (p.lastOutput, 0.5f);

    p.stageCount = 6;
    p.setRate (2.0f);
    // The increment is rate / 44100 · 2π, so the phaser's default sample rate is 44100.
    EXPECT_NEAR (p.lfoIncrement, 2.0f / 44100.0f * 6.2831855f, 1e-9);
    p.staticMode = true;
    // Static mode sets stage 0's coefficient from minNorm as (1 − s)/(1 + s) and leaves the LFO
    // phase at 0.
    p.processSample (0.1f, 1.0f);
    const float s = p.minNorm;
    EXPECT_FLOAT_EQ (p.stages[0].coefficient, (1.0f - s) / (1.0f + s));
    EXPECT_EQ (p.lfoPhase, 0.0f);
}

TEST (EqBandSet, WidthControlToOctaves)
{
    EqBandSet eq;
    double got[8] {};
    // This lambda captures nothing and copies the eight forwarded parameters into the array passed
    // as its context.
    eq.setBandParams = [] (void* ctx, int band, const double* params) { std::copy (params, params + 8, (double*) ctx); (void) band; };
    eq.setBandContext = got;
    eq.bands[1] = { 1000.0, 0.5, -6.0 };
    // applyBand(2) is expected to forward bands[1]. Slots 0–3 then hold 44100, 1000 Hz, −6 dB and
    // a width of about 2.936 octaves for control 0.5.
    eq.applyBand (2);
    EXPECT_EQ (got[0], 44100.0);
    EXPECT_EQ (got[1], 1000.0);
    EXPECT_EQ (got[2], -6.0);
    EXPECT_NEAR (got[3], 2.936, 1e-3);
    EXPECT_NEAR (EqBandSet::bandwidthOctaves (0.0), 10.0, 1e-6);
    EXPECT_NEAR (EqBandSet::bandwidthOctaves (1.0), 0.01, 1e-5);
}

TEST (RampBuffer, RendersASmoothedBlock)
{
    RampBuffer r;
    // The block rises in steps of 1/256 (1/256 at index 0, 0.5 at 127, 1 at 255) and then holds 1
    // up to 511.
    r.render (1.0f, 512);
    EXPECT_NEAR (r.block[0], 1.0f / 256.0f, 1e-6);
    EXPECT_NEAR (r.block[127], 0.5f, 1e-5);
    EXPECT_FLOAT_EQ (r.block[255], 1.0f);
    EXPECT_FLOAT_EQ (r.block[511], 1.0f);
    MacroRamps m;
    // Only macro block 3 receives the ramp; block 0 stays zero.
    m.render (3, 0.5f, 4);
    EXPECT_GT (m.blocks[3][3], 0.0f);
    EXPECT_EQ (m.blocks[0][3], 0.0f);
}

TEST (GeneratorBandFilter, ModeChoices)
{
    // Each case maps a mode choice to type, stage count and enabled. Choice 0 is disabled, and 32
    // and 99 give the same type 7 with 4 stages. modeChoice is reset to -1 before every setMode
    // call.
    struct Case { int choice, type, stages; bool enabled; };
    for (auto c : { Case { 0, 0, 1, false }, Case { 4, 0, 4, true }, Case { 5, 1, 1, true },
                    Case { 32, 7, 4, true }, Case { 99, 7, 4, true }, Case { 25, 6, 1, true }, Case { 26, 6, 2, true } })
    {
        GeneratorBandFilter f;
        f.modeChoice = -1;
        f.setMode (c.choice);
        EXPECT_EQ (f.type, c.type) << c.choice;
        EXPECT_EQ (f.stageCount, c.stages) << c.choice;
        EXPECT_EQ (f.enabled, c.enabled) << c.choice;
        EXPECT_TRUE (f.needsDesign);
    }
    // shelfGain(0.707) is expected to be 0.8337, the level the shelf test below checks.
    EXPECT_NEAR (GeneratorBandFilter::shelfGain (0.707f), 0.8337f, 1e-4);
}

TEST (GeneratorBandFilter, DesignsMatchTheirResponse)
{
    // Four low-pass stages at 1 kHz: the pass band stays, 8 kHz is deeply cut.
    auto levelThrough = [] (GeneratorBandFilter& f, double hz)
    {
        // Resetting and redesigning before each tone keeps one tone's state from leaking into the
        // next. The peak is taken over the second half, after the transient.
        f.reset();
        f.design();
        std::vector<float> x (8192);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / 44100.0);
        f.processBlock (x.data(), (int) x.size());
        float peak = 0;
        for (size_t i = 4096; i < x.size(); ++i)
            peak = std::max (peak, std::abs (x[i]));
        return peak;
    };
    GeneratorBandFilter lp;
    lp.modeChoice = -1;
    lp.setMode (4);
    lp.frequency = 1000.0f;
    EXPECT_NEAR (levelThrough (lp, 100.0), 1.0f, 0.02f);
    EXPECT_LT (levelThrough (lp, 8000.0), 1e-4f);

    GeneratorBandFilter shelf;   // low shelf, one stage, gain 0.8337 below the corner
    shelf.setMode (17);
    shelf.frequency = 2000.0f;
    EXPECT_NEAR (levelThrough (shelf, 50.0), 0.8337f, 0.01f);
}

TEST (DecimationFilter, KeepsEverySecondSample)
{
    DecimationFilter d;
    d.factor = 2;
    d.setSampleRate (88200.0);
    // An impulse at sample 0 in 512 inputs is decimated by 2 into 256 outputs. Each output must
    // equal the input at twice its index after processing.
    std::vector<float> src (512, 0.0f), dst (256, -1.0f);
    src[0] = 1.0f;
    std::vector<float> copy = src;
    d.processBlock (src.data(), dst.data(), 512);
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ (dst[(size_t) j], src[(size_t) j * 2]);
    EXPECT_EQ (d.sectionCount, 2);   // order 4 = two second-order sections
}

TEST (GeneratorSyncText, Texts)
{
    double rate = 44100.0;
    GeneratorSyncText t;
    // The sample rate is held through a pointer, so update() reads whatever rate is current.
    t.sampleRate = &rate;
    t.syncMode = GeneratorSyncText::beat;
    // Beat 9 gives the label "mult" with no value; beat 3 gives " 1/96 ". In smp mode, 441 samples
    // at 44100 Hz reads as 100.0 hz.
    t.syncBeat = 9;
    t.update();
    EXPECT_EQ (t.label, "mult");
    EXPECT_TRUE (t.valueText.isEmpty());
    t.syncBeat = 3;
    t.update();
    EXPECT_EQ (t.valueText, " 1/96 ");
    t.syncMode = GeneratorSyncText::smp;
    t.syncLength = 441.0f;
    t.update();
    EXPECT_TRUE (t.label.endsWith (" - 100.0 hz")) << t.label;
    t.syncMode = GeneratorSyncText::note;
    t.syncBeat = -2;
    t.update();
    EXPECT_EQ (t.label, "offset");
    EXPECT_EQ (t.valueText, "-2");
}

TEST (SpectralBlock, TransposerBuiltWithTheBlockAndFollowsANewRate)
{
    SpectralBlock b;
    // The transposer exists once the block is built, at 44100. Each setSampleRate call passes the
    // new rate on as an integer. A zero input through the shifter stays zero.
    EXPECT_TRUE (b.transposerReady());
    EXPECT_EQ (b.transposer.sampleRate, 44100);
    b.setSampleRate (48000.0);
    EXPECT_EQ (b.transposer.sampleRate, 48000);
    b.setSampleRate (96000.0);
    EXPECT_EQ (b.transposer.sampleRate, 96000);
    float x = 0.0f;
    b.shifter.process (100.0, x, 96000.0);
    EXPECT_EQ (x, 0.0f);
}
