// The modulation stages as a note plays: matrix rows from their sources (LFO traces, curves,
// bipolar mapping, refresh rate), the automation lanes of each stage, the final-mix stage,
// and the LFO waveforms.
#include <gtest/gtest.h>
#include "SoundTestRig.h"

using namespace soundtest;

namespace
{
    constexpr int semitonesA = oscId (0, 11);   // -12..12: a normalised step of 1/24 per semitone

    // Switches the matrix of sound 0 on, refreshing every `rate` samples, with row 0 feeding `target`.
    void matrixRow (Rig& rig, int source, int target, double amount, bool bipolar = false, int rate = 1)
    {
        rig.set (0, MatrixLayout::onId, 1.0);
        rig.set (0, MatrixLayout::rateId, rate);
        rig.set (0, MatrixLayout::sourceId (0), source);
        rig.set (0, MatrixLayout::targetId (0), target);
        rig.set (0, MatrixLayout::bipolarId (0), bipolar ? 1.0 : 0.0);
        rig.set (0, MatrixLayout::amountId (0), amount);
    }

    void plainSine (Rig& rig)
    {
        rig.set (0, oscId (1, 0), 0.0);
    }
}

TEST (Modulation, AnLfoRowMovesItsTargetByTheRowsAmount)
{
    Rig rig (48000.0, 512);
    plainSine (rig);
    matrixRow (rig, 0, semitonesA, 0.5);
    ASSERT_EQ (rig.e.soundParams[semitonesA].automationStage, 0);
    // The LFO stage writes LFO 0's unipolar trace; here it stands at full scale.
    std::fill (std::begin (rig.e.sounds[0].render.lfos[0].unipolar), std::end (rig.e.sounds[0].render.lfos[0].unipolar), 1.0f);

    auto out = rig.play (24000);
    // 0.5 of the normalised range is +12 semitones: A5.
    EXPECT_NEAR (measureFrequency (out, 48000.0, 2400, 24000), 880.0, 0.5);
    EXPECT_FLOAT_EQ (rig.e.soundMatrices[0].rows[0].lastContribution, 0.5f);
    EXPECT_EQ (rig.e.soundParamValues[0][semitonesA], 0.5f);    // the stored value is untouched
}

// The "Audio" source reads the input as it comes: silence adds nothing to the target, a
// level of 0.5 adds half the row's amount.
TEST (Modulation, AnAudioRowAddsTheInputItself)
{
    struct Case { bool inputBus; float level; double hz; };
    for (const auto& c : { Case { false, 0.0f, 440.0 }, Case { true, 0.0f, 440.0 }, Case { true, 0.5f, 622.254 } })
    {
        Rig rig (48000.0, 512);
        plainSine (rig);
        matrixRow (rig, 10, semitonesA, 0.5);            // "Audio": full scale is +12 semitones
        if (c.inputBus)
            rig.enableStereoInput ([&c] (int) { return c.level; });
        auto out = rig.play (24000);
        EXPECT_NEAR (measureFrequency (out, 48000.0, 2400, 24000), c.hz, 0.5) << c.inputBus << " " << c.level;
        EXPECT_FLOAT_EQ (rig.e.soundMatrices[0].rows[0].lastContribution, 0.5f * c.level);
    }
}

TEST (Modulation, ACurveSourceRowFollowsItsCurve)
{
    Rig rig (48000.0, 512);
    plainSine (rig);
    // Curve 3 falls from 1 to 0 over 4,800 samples; cv-3 feeds the semitones at full amount.
    auto* curve = rig.e.sounds[0].curves.find (3);
    ASSERT_TRUE (curve->takeFittedPoints ({ { 0.0f, 0.0f }, { 1.0f, 0.3333f }, { 2.0f, 0.6667f }, { 3.0f, 1.0f } }, 4800.0));
    matrixRow (rig, 34 + 3, semitonesA, 0.25);

    rig.play (512);
    auto& v = rig.e.sounds[0].render.osc[0];
    // A rate of 1 applies every sample: the last sample's note position is 511 samples in.
    const double expected = rig.e.soundParams[semitonesA].fromNormalised (0.5 + 0.25 * rig.e.curveSourceValue (0, 3, 511));
    EXPECT_NEAR (v.semitones, expected, 1e-4);
    EXPECT_GE (v.semitones, 4.0);
    rig.play (9600, -1);
    EXPECT_NEAR (v.semitones, 0.0, 1e-4);   // past the curve's end it reads its last point, 0

    // A beat-looped curve reads the transport's beat position instead.
    curve->settings.beatLoop = 1;
    rig.play (512, -1);
    const double q = rig.e.beatPositionLane[511] / curve->settings.lengthBeats;
    EXPECT_NEAR (rig.e.curveSourceValue (0, 3, 511), rig.e.sounds[0].curves.evaluate (3, q - std::trunc (q)), 1e-6);
}

TEST (Modulation, AModWheelMovedOnceHoldsItsNewValueInLaterBlocks)
{
    Rig rig (48000.0, 512);
    plainSine (rig);
    matrixRow (rig, 20, semitonesA, 0.5);   // "Mod_wheel" at full scale is +12 semitones
    rig.set (0, 59, 1.0);                   // the wheel moves once, ramping over the next block

    auto out = rig.play (24000);
    // Every later block holds the wheel where it went: a steady A5, not a glide per block.
    EXPECT_NEAR (measureFrequency (out, 48000.0, 2400, 24000), 880.0, 0.5);
    EXPECT_EQ (rig.e.sounds[0].modWheelRamp.block[0], 1.0f);
}

TEST (Modulation, BipolarRowsAndRefreshRate)
{
    Rig rig (48000.0, 512);
    plainSine (rig);
    auto& trace = rig.e.sounds[0].render.lfos[1].unipolar;
    // A bipolar row with its source at 0.5 contributes nothing.
    std::fill (std::begin (trace), std::end (trace), 0.5f);
    matrixRow (rig, 1, semitonesA, 1.0, true);
    rig.play (512);
    EXPECT_EQ (rig.e.soundMatrices[0].rows[0].lastContribution, 0.0f);
    EXPECT_NEAR (rig.e.sounds[0].render.osc[0].semitones, 0.0, 1e-9);
    // Depth 0.5 and a source at 0.25: -0.25.
    std::fill (std::begin (trace), std::end (trace), 0.25f);
    rig.set (0, MatrixLayout::amountId (0), 0.5);
    rig.play (512, -1);
    EXPECT_FLOAT_EQ (rig.e.soundMatrices[0].rows[0].lastContribution, -0.25f);
    EXPECT_NEAR (rig.e.sounds[0].render.osc[0].semitones, -6.0, 1e-4);

    // Refresh rate 64: the target moves only at samples 0, 64, 128 ... of a block.
    rig.set (0, MatrixLayout::rateId, 64);
    EXPECT_EQ (rig.e.soundMatrices[0].matrixRefreshRate, 64);
    for (int j = 0; j < 512; ++j)
        trace[j] = (float) j / 512.0f;
    rig.set (0, MatrixLayout::bipolarId (0), 0.0);
    rig.set (0, MatrixLayout::amountId (0), 1.0);
    rig.play (512, -1);
    EXPECT_FLOAT_EQ (rig.e.soundMatrices[0].rows[0].lastContribution, 448.0f / 512.0f);
}

TEST (Modulation, AutomationLanesActInTheirStage)
{
    Rig rig (48000.0, 512);
    plainSine (rig);
    auto& seq = rig.e.sequencer;
    seq.playing = 1;
    seq.slots[0].sequencerOn = 1;
    seq.slots[0].lanesCurrent = true;    // the stepping says so for each block it steps
    auto& lane = seq.slots[0].lanes[0];
    lane.enabled = 1;
    lane.targetId = semitonesA;
    lane.fillValues (0.5f);
    lane.minimum = 0.2;      // after the fill, whose fader layout sets the range
    lane.maximum = 0.6;
    std::fill (std::begin (lane.blockValues), std::end (lane.blockValues), 0.5f);

    rig.e.currentSound = 0;
    rig.e.editorOpen = false;     // no editor: the lane writes and marks nothing
    rig.e.applyAutomationLanes (0, 10, 0);
    EXPECT_FLOAT_EQ (rig.e.soundParamValues[0][semitonesA], 0.4f);           // min + v (max - min)
    EXPECT_EQ (rig.e.sounds[0].render.osc[0].semitones, rig.e.soundParams[semitonesA].fromNormalised (0.4));
    EXPECT_EQ (lane.changed, 0);
    rig.e.editorOpen = true;
    rig.e.soundParamValues[0][semitonesA] = 0.5f;
    rig.e.applyAutomationLanes (0, 10, 0);
    EXPECT_EQ (lane.changed, 1) << "the current sound's lane marks what it wrote for the open editor";

    // Another sound's lanes write without marking.
    lane.changed = 0;
    rig.e.currentSound = 1;
    rig.e.soundParamValues[0][semitonesA] = 0.5f;
    rig.e.applyAutomationLanes (0, 10, 0);
    EXPECT_FLOAT_EQ (rig.e.soundParamValues[0][semitonesA], 0.4f);
    EXPECT_EQ (lane.changed, 0);
    rig.e.currentSound = 0;

    // Another stage's call leaves it alone; an unautomatable target is never written.
    rig.e.soundParamValues[0][semitonesA] = 0.5f;
    rig.e.applyAutomationLanes (0, 10, 3);
    EXPECT_EQ (rig.e.soundParamValues[0][semitonesA], 0.5f);
    lane.targetId = oscId (0, 1);
    ASSERT_EQ (rig.e.soundParams[oscId (0, 1)].automatable, 0);
    rig.e.applyAutomationLanes (0, 10, 0);
    EXPECT_NE (rig.e.soundParamValues[0][oscId (0, 1)], 0.4f);

    // The final mix applies lanes of stage 5 (pan) at every sample while the matrix is folded.
    lane.targetId = 604;
    ASSERT_EQ (rig.e.soundParams[604].automationStage, 5);
    rig.play (512);
    EXPECT_FLOAT_EQ (rig.e.soundParamValues[0][604], 0.4f);
    EXPECT_FLOAT_EQ (rig.e.sounds[0].pan.getTargetValue(), 0.4f);
}

TEST (Modulation, LfoWaveforms)
{
    Rig rig;
    auto& e = rig.e;
    const auto wave = [&] (double x, int type, int step = 0) { return e.lfoWaveform (0, x, type, step, 0, 0); };
    EXPECT_DOUBLE_EQ (wave (0.0, 1), 0.5);
    EXPECT_DOUBLE_EQ (wave (0.25, 1), 1.0);
    EXPECT_DOUBLE_EQ (wave (0.5, 3), 0.0);
    EXPECT_DOUBLE_EQ (wave (0.49, 3), 1.0);
    EXPECT_DOUBLE_EQ (wave (0.3, 2), 0.3);
    // Static random changes value exactly at the half cycle.
    EXPECT_EQ (wave (0.0, 5, 7), wave (0.499, 5, 7));
    EXPECT_EQ (wave (0.5, 5, 7), wave (0.99, 5, 7));
    EXPECT_NE (wave (0.499, 5, 7), wave (0.5, 5, 7));
    // Pattern 24 (pattern mode not 0: the step picks it) is always 0.
    e.sounds[0].render.lfos[0].patternMode = 1;
    for (double x = 0.0; x < 1.0; x += 1.0 / 32.0)
        EXPECT_EQ (wave (x, 9, 24), 0.0);
    // Curve waveforms read the source sound's curves; -1 is the LFO's own sound.
    auto* c = e.sounds[2].curves.find (5);
    ASSERT_TRUE (c->takeFittedPoints ({ { 0.0f, 0.8f }, { 1.0f, 0.8f }, { 2.0f, 0.8f }, { 3.0f, 0.8f } }, 1000.0));
    e.sounds[0].render.lfos[0].sourceSound = 2;
    EXPECT_NEAR (wave (0.4, 12 + 5), 0.2, 1e-6);
    e.sounds[0].render.lfos[0].sourceSound = -1;
    EXPECT_NEAR (wave (0.4, 12 + 5), e.sounds[0].curves.evaluate (5, 0.4), 1e-9);
    // The sequence table: 513 ones, starting as stated; a type above 34 reads 0.
    const float* mls = maximumLengthSequence();
    EXPECT_EQ (std::count (mls, mls + 1024, 1.0f), 513);
    const float start[] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1 };
    EXPECT_TRUE (std::equal (std::begin (start), std::end (start), mls));
    EXPECT_EQ (wave (0.3, 35), 0.0);
    // Smooth II follows its own accumulator: a quarter cycle moves one table entry.
    for (double x = 0.0; x <= 0.25; x += 0.05)
        EXPECT_TRUE (std::isfinite (wave (x, 7)));
    EXPECT_NEAR ((double) e.sounds[0].render.lfos[0].accumulator, 524288.0, 8.0);
    // ... and wraps modulo 2^32: 2^32 - 4,096 plus a hundredth of a cycle (20,971.52).
    e.sounds[0].render.lfos[0].accumulator = 4294963200u;
    e.sounds[0].render.lfos[0].lastPhase = 0.0;
    wave (0.01, 7);
    EXPECT_EQ (e.sounds[0].render.lfos[0].accumulator, 16875u);
}
