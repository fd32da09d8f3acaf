// What each module family does to a known signal, through the engine's renderers with their
// settings applied as parameters: drive modes, clippers, distortion, compressor sidechain,
// resonator tuning, equaliser band gain, smooth and DC filters, ring modulator and reducer.
#include "ModuleRig.h"
#include "../sound/SoundTestRig.h"

using namespace moduletest;

namespace
{
    constexpr int drivePre = 2, filterModule = 3, equaliser = 5, softClipPre = 7, distortion = 8,
                  compressor = 11, smoothFilter = 12, dcFilter = 15, softClipPost = 17, ring = 0, resonator = 1;

    // Gain of a sine through a run, in dB, over the last half.
    double gainDb (const std::vector<float>& in, const std::vector<float>& out)
    {
        const size_t half = in.size() / 2;
        return 20.0 * std::log10 (rmsOf (out, half, out.size()) / rmsOf (in, half, in.size()));
    }
}

TEST (ModuleTransfer, DriveModesAtNoneHalfAndFullAmount)
{
    // x = 0.5 through each mode at a = 0, 0.5, 1 (0 dB in and out).
    struct Case { int mode; double y[3]; };
    const Case cases[] = {
        { 0, { 0.5, 0.588375, 0.569 } },        // gentle: 1.707 x / (|x| + 1) at a = 1
        { 1, { 0.5, 0.637715, 0.928571 } },     // soft
        { 2, { 0.5, 0.822608, 0.987395 } },     // atan
        { 3, { 0.5, 0.896012, 1.0 } },          // exp
        { 4, { 0.5, 0.707107, 1.0 } },          // pow: |x|^(1 - a)
        { 5, { 0.5, 1.0, 1.0 } },               // clip
        { 6, { 0.5, 0.75, 1.0 } },              // bitred
        { 7, { 0.5, 0.896942, 1.0 } },          // fx
        { 8, { 0.5, 0.017601, 0.359058 } },     // sinfold
    };
    const double amounts[3] = { 0.0, 0.5, 1.0 };

    Rig rig;
    rig.switchOn (0, drivePre);
    for (const auto& c : cases)
        for (int k = 0; k < 3; ++k)
        {
            rig.set (0, 316, c.mode);
            rig.set (0, 317, amounts[k]);
            const auto out = rig.run (0, drivePre, constant (1024, 0.5f));   // past the amount's glide
            EXPECT_NEAR (out.back(), c.y[k], 2.0e-5) << "mode " << c.mode << " a " << amounts[k];
        }

    // "cv_sym" reads the curve on |x| and keeps the sign: an odd shaper.
    rig.set (0, 316, 11);
    const auto up = rig.run (0, drivePre, constant (1024, 0.4f));
    const auto down = rig.run (0, drivePre, constant (1024, -0.4f));
    EXPECT_FLOAT_EQ (up.back(), -down.back());
}

// A matrix row that moves the drive's shaper curve inside a block acts on the sample it is made:
// "cv_sym" at full amount turns a sample of 0.5 into the curve's value.
TEST (ModuleTransfer, TheDrivesShaperCurveFollowsAMatrixRowInsideABlock)
{
    Rig rig;
    for (const auto& [curve, value] : { std::pair { 5, 0.2f }, std::pair { 6, 0.9f } })
        ASSERT_TRUE (rig.e.sounds[0].curves.find (curve)->takeFittedPoints (
            { { 0.0f, 1.0f - value }, { 1.0f, 1.0f - value }, { 2.0f, 1.0f - value }, { 3.0f, 1.0f - value } }, 4800.0));
    rig.switchOn (0, drivePre);
    rig.set (0, 316, 11);                               // "cv_sym"
    rig.set (0, 317, 1.0);
    rig.set (0, 319, 6);                                // curve 5
    rig.set (0, MatrixLayout::onId, 1.0);
    rig.set (0, MatrixLayout::sourceId (0), 0.0);       // "Lfo 0", written below
    rig.set (0, MatrixLayout::targetId (0), 319.0);
    rig.set (0, MatrixLayout::amountId (0), 1.5 / 17.0);   // one curve further at full scale
    auto& lfo = rig.e.sounds[0].render.lfos[0].unipolar;
    std::fill (std::begin (lfo), std::end (lfo), 0.0f);
    rig.run (0, drivePre, constant (1024, 0.5f));      // past the amount's glide

    std::fill (lfo + 256, std::end (lfo), 1.0f);
    const auto out = rig.run (0, drivePre, constant (512, 0.5f));
    EXPECT_NEAR (out[100], 0.2f, 1.0e-4);
    EXPECT_NEAR (out[400], 0.9f, 1.0e-4) << "the curve the row chose at sample 256";
}

TEST (ModuleTransfer, ClippersAndDistortion)
{
    Rig rig;
    // "SC I" at T = 0.5 on a sample of 1 by mode; "SC II" has the soft curve only.
    rig.switchOn (0, softClipPre);
    rig.set (0, 323, 0.5);
    const double preByMode[4] = { 1.0 / 1.5, 0.5, 2.0 / 1.5, 1.0 };
    for (int mode = 0; mode < 4; ++mode)
    {
        rig.set (0, 608, mode);
        EXPECT_NEAR (rig.run (0, softClipPre, constant (64, 1.0f)).back(), preByMode[mode], 1.0e-6) << mode;
    }
    rig.switchOn (0, softClipPost);
    rig.set (0, 303, 0.5);
    EXPECT_NEAR (rig.run (0, softClipPost, constant (64, 1.0f)).back(), 1.0 / 1.5, 1.0e-6);

    // "DIST": two stages of atan(5 y) / atan(5), the first inverted, fully wet.
    rig.switchOn (0, distortion);
    rig.set (0, 308, 5.0);
    rig.set (0, 309, 5.0);
    rig.set (0, 310, 2.0);
    rig.set (0, 311, 1.0);
    rig.set (0, 312, 1.0);
    const double stage = [] (double y) { return std::atan (5.0 * y) / std::atan (5.0); } (0.3);
    const double twice = std::atan (5.0 * -stage) / std::atan (5.0);
    EXPECT_NEAR (rig.run (0, distortion, constant (16, 0.3f)).back(), twice, 1.0e-5);

    // A drive of 0 (the negative half of an unlinked distortion) passes its stages unchanged
    // instead of dividing 0 by 0.
    rig.set (0, 307, 0.0);
    rig.setNormalised (0, 309, 0.0f);
    rig.set (0, 310, 1.0);
    rig.set (0, 311, 0.0);
    const auto out = rig.run (0, distortion, constant (16, -0.3f));
    ASSERT_TRUE (allFinite (out));
    EXPECT_NEAR (out.back(), -0.3, 1.0e-3);
}

TEST (ModuleTransfer, CompressorListensToItsSidechainSound)
{
    Rig rig;
    for (int s = 0; s < 4; ++s)
        rig.set (s, 0, 1.0);
    rig.switchOn (1, compressor);
    rig.set (1, 289, -24.0);     // threshold
    rig.set (1, 291, 10.0);      // ratio
    const auto quiet = constant (2048, 0.05f);

    // Sidechain "none": a quiet sound stays below the threshold.
    rig.set (1, 285, 0.0);
    EXPECT_NEAR (rig.run (1, compressor, quiet).back(), 0.05, 1.0e-4);

    // Sidechain sound 1 (index 0): sound 0's block as it stands now drives the gain down.
    std::fill (std::begin (rig.e.soundBlocks[0]), std::end (rig.e.soundBlocks[0]), 0.9f);
    rig.set (1, 285, 1.0);
    EXPECT_LT (rig.run (1, compressor, quiet).back(), 0.02f);
    EXPECT_GT (rig.e.modSources[1].compressorGainReduction[100], 0.5f);   // the "Comp sc" line

    // A sidechain sound that is off gives silence to the detector.
    rig.set (0, 0, 0.0);
    EXPECT_NEAR (rig.run (1, compressor, quiet).back(), 0.05, 1.0e-3);
}

TEST (ModuleTransfer, ResonatorRingsOnePeriodOfOscillatorA)
{
    // 441 Hz at 44.1 kHz is 100 samples; an octave shift of -1 (ratio 2) doubles it; a
    // frequency of 0 rings at the longest delay instead of converting infinity to an int.
    struct Case { double hz; int octaveShift; int delay; };
    Rig rig;
    const int longest = rig.e.sounds[0].shortDelay.ringSize() - 1;
    const Case cases[] = { { 441.0, 0, 100 }, { 441.0, -1, 200 }, { 0.0, 0, longest } };
    rig.switchOn (0, resonator);
    rig.set (0, 390, 0.0);      // no feedback: one echo
    rig.set (0, 392, 1.0);      // all wet
    rig.set (0, 394, 0.0);      // no input high-pass
    for (const auto& c : cases)
    {
        rig.e.sounds[0].render.osc[0].preparedFrequency = c.hz;
        rig.set (0, 393, c.octaveShift);
        rig.set (0, 389, 1.0);   // switching on clears the line
        std::vector<float> impulse ((size_t) longest + 600, 0.0f);
        impulse[300] = 1.0f;
        const auto out = rig.run (0, resonator, impulse);
        ASSERT_TRUE (allFinite (out));
        EXPECT_EQ ((int) rig.e.sounds[0].shortDelay.delay, c.delay) << c.hz;
        EXPECT_NEAR (out[300 + (size_t) c.delay], 1.0f, 0.01f) << c.hz;    // less the input high-pass
    }
}

TEST (ModuleTransfer, ResonatorFollowsThePitchEnvelope)
{
    // A note 69 whose pitch envelope (curve 0 flat at 2/3 over -12..+24 semitones) lifts it an
    // octave: the resonator rings at 880 Hz, one period 50 samples at 44.1 kHz, 100 an octave
    // down, at any oversampling.
    struct Case { int oversampling; int octaveShift; int delay; };
    const Case cases[] = { { 0, 0, 50 }, { 0, -1, 100 }, { 2, 0, 50 } };
    for (const auto& c : cases)
    {
        soundtest::Rig rig (44100.0, 512);
        auto& curve = *rig.e.sounds[0].curves.find (0);
        const float stored = 1.0f / 3.0f;   // y is kept inverted: the value is 2/3
        ASSERT_TRUE (curve.takeFittedPoints ({ { 0.0f, stored }, { 1.0f, stored }, { 2.0f, stored }, { 3.0f, stored } }, 44100.0));
        rig.set (0, 6, -12.0);
        rig.set (0, 7, 24.0);
        rig.set (0, 12, 1.0);
        rig.set (0, 13, 1.0);
        rig.set (0, 57, c.oversampling);
        rig.set (0, 393, c.octaveShift);
        rig.set (0, 389, 1.0);
        rig.play (2048);
        EXPECT_EQ ((int) rig.e.sounds[0].shortDelay.delay, c.delay) << c.oversampling << " " << c.octaveShift;
    }
}

TEST (ModuleTransfer, EqualiserBandGainAtItsCentre)
{
    // The bands reach their designs through the engine's own band update.
    Rig rig (48000.0);
    rig.switchOn (0, equaliser);
    rig.set (0, 375, 1.0);
    rig.set (0, 376, 1000.0);
    rig.set (0, 377, 12.0);
    const auto in = sine (48000, 1000.0, 48000.0, 0.1f);
    EXPECT_NEAR (gainDb (in, rig.run (0, equaliser, in)), 12.0, 0.1);

    rig.set (0, 377, -9.0);
    EXPECT_NEAR (gainDb (in, rig.run (0, equaliser, in)), -9.0, 0.1);

    // With its band off the equaliser only clips to +-4 and applies its output volume.
    rig.set (0, 375, 0.0);
    rig.set (0, 374, -6.0);
    EXPECT_NEAR (gainDb (in, rig.run (0, equaliser, in)), -6.0, 0.05);
    EXPECT_NEAR (rig.run (0, equaliser, constant (1024, 10.0f)).back(), 4.0 * std::pow (10.0, -6.0 / 20.0), 1.0e-4);
}

TEST (ModuleTransfer, EqualiserSwitchedOffAndOnForgetsItsRinging)
{
    // A narrow band at +24 dB rings long after its tone stops; switching the equaliser off and
    // on again clears the bands, so what follows starts from silence.
    Rig rig (48000.0);
    rig.switchOn (0, equaliser);
    rig.set (0, 375, 1.0);
    rig.set (0, 376, 100.0);
    rig.set (0, 377, 24.0);
    rig.set (0, 378, 1.0);                               // 0.01 octave
    rig.run (0, equaliser, sine (9600, 100.0, 48000.0, 0.1f));
    const auto ringing = rig.run (0, equaliser, constant (512, 0.0f));
    ASSERT_GT (std::abs (ringing.back()) + std::abs (ringing[ringing.size() - 20]), 1.0e-3f);

    rig.run (0, equaliser, sine (9600, 100.0, 48000.0, 0.1f));
    rig.set (0, 372, 0.0);
    rig.set (0, 372, 1.0);
    for (float v : rig.run (0, equaliser, constant (512, 0.0f)))
        ASSERT_LT (std::abs (v), 1.0e-5f);
}

TEST (ModuleTransfer, PhaserAtRestStaysAtRestWhenTheHostPreparesAgain)
{
    // "Phaser rate" at its floor holds the all-pass stack still: a steady tone keeps one level.
    // A new preparation (another sample rate) must not start the sweep again.
    constexpr int phaser = 10;
    Rig rig (44100.0);
    rig.switchOn (0, phaser);
    rig.set (0, 352, 200.0);
    rig.set (0, 353, 4000.0);
    rig.set (0, 356, 0.0);                               // no feedback
    rig.set (0, 351, 1.0);
    rig.set (0, 357, 1.0);
    rig.set (0, 354, 5.0);
    rig.set (0, 354, 0.01);
    rig.at (48000.0, 512);
    const auto out = rig.run (0, phaser, sine (2 * 48000, 700.0, 48000.0, 0.25f));
    double low = 1.0e9, high = 0.0;
    for (size_t from = 9600; from + 4800 <= out.size(); from += 4800)
    {
        const double level = rmsOf (out, from, from + 4800);
        low = std::min (low, level);
        high = std::max (high, level);
    }
    EXPECT_GT (low, 0.01);
    EXPECT_LT (high / low, 1.01);
}

TEST (ModuleTransfer, SmoothFilterCornerAndDcBlocker)
{
    // "Notch" at c = 0.5: fc = 30 x 200^0.5 = 424 Hz, and the notch lies at 2 fc, 849 Hz.
    Rig rig;
    rig.switchOn (0, smoothFilter);
    rig.set (0, 405, 5.0);
    rig.set (0, 406, 0.5);
    rig.set (0, 407, 0.7);
    const auto atFc = sine (44100, 424.26, 44100.0);
    const auto atTwice = sine (44100, 848.5, 44100.0);
    EXPECT_LT (gainDb (atTwice, rig.run (0, smoothFilter, atTwice)), -30.0);
    EXPECT_GT (gainDb (atFc, rig.run (0, smoothFilter, atFc)), -6.0);
    // Noise through it: the deepest dip of its spectrum is at 849 Hz.
    {
        constexpr int order = 14, size = 1 << order;
        const auto out = rig.run (0, smoothFilter, noise (4 * size));
        juce::dsp::FFT fft (order);
        std::vector<float> power ((size_t) size / 2, 0.0f);
        for (int frame = 1; frame < 4; ++frame)
        {
            std::vector<float> work (2 * (size_t) size, 0.0f);
            std::copy (out.begin() + frame * size, out.begin() + (frame + 1) * size, work.begin());
            fft.performFrequencyOnlyForwardTransform (work.data());
            for (int k = 0; k < size / 2; ++k)
                power[(size_t) k] += work[(size_t) k];
        }
        const double binHz = 44100.0 / size;
        const auto from = (size_t) (200.0 / binHz), to = (size_t) (3000.0 / binHz);
        const auto deepest = std::min_element (power.begin() + (long) from, power.begin() + (long) to) - power.begin();
        EXPECT_NEAR ((double) deepest * binHz, 848.5, 20.0);
    }

    // "LP" at the top of its range passes the signal untouched.
    rig.set (0, 405, 0.0);
    rig.set (0, 406, 1.0);
    const auto n = noise (2048);
    const auto passed = rig.run (0, smoothFilter, n);
    EXPECT_EQ (std::vector<float> (passed.end() - 512, passed.end()), std::vector<float> (n.end() - 512, n.end()));

    // At a low rate the top cutoff stays stable.
    rig.at (16000.0, 512);
    rig.set (0, 405, 2.0);
    EXPECT_LT (peakOf (rig.run (0, smoothFilter, noise (16000))), 20.0f);

    // "DC": a constant decays by R per sample, R = 0.999 at force 0.
    rig.at (44100.0, 512);
    rig.switchOn (0, dcFilter);
    rig.set (0, 347, 0.0);
    const auto dc = rig.run (0, dcFilter, constant (512, 1.0f));
    EXPECT_NEAR (dc[0], 1.0f, 1.0e-6);
    EXPECT_NEAR (dc[10] / dc[9], 0.999f, 1.0e-5);
}

TEST (ModuleTransfer, RingModulatorAndReducer)
{
    Rig rig;
    rig.switchOn (0, ring);
    rig.set (0, 416, 0.0);
    const auto n = noise (1024);
    EXPECT_EQ (rig.run (0, ring, n), n);                 // "off", no reduction: untouched

    // "RM sin" at the lowest amount is a 1 Hz ring: a quarter second in, the gain is sin(pi/2).
    rig.set (0, 416, 8.0);
    rig.setNormalised (0, 417, 0.0f);
    rig.run (0, ring, constant (512, 1.0f));            // past the amount's glide
    rig.e.sounds[0].render.ringMod.phase = 0.0;
    const auto rm = rig.run (0, ring, constant (11026, 1.0f));
    EXPECT_NEAR (rm[11024], 1.0f, 1.0e-3);

    // Bits at their maximum leave one level: every sample is -1, 0 or 1.
    rig.set (0, 416, 0.0);
    rig.set (0, 414, 1.0);
    for (float v : rig.run (0, ring, n))
        EXPECT_TRUE (v == -1.0f || v == 0.0f || v == 1.0f) << v;
    rig.set (0, 414, 0.0);

    // The rate reduction holds each value for the hold length counted at 44.1 kHz, at least one
    // sample below it (where the count came to 0 and divided by zero).
    struct Case { double rate; int hold; int run; };
    for (const Case c : { Case { 44100.0, 10, 10 }, Case { 88200.0, 10, 20 }, Case { 32000.0, 1, 1 }, Case { 22050.0, 1, 1 } })
    {
        rig.at (c.rate, 512);
        rig.set (0, 415, c.hold);
        rig.e.sounds[0].render.ringMod.holdCounter = 0;
        std::vector<float> ramp (400);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = (float) i / 400.0f;
        const auto held = rig.run (0, ring, ramp);
        int longest = 1, current = 1;
        for (size_t i = 1; i < held.size(); ++i)
        {
            current = held[i] == held[i - 1] ? current + 1 : 1;
            longest = std::max (longest, current);
        }
        EXPECT_EQ (longest, c.run) << c.rate << " Hz, hold " << c.hold;
    }

    // A new hold length takes values at the multiples of the running count: 10 for the first
    // block, then 7 (the first value of the second block at count 518, not 7 after count 510).
    rig.at (44100.0, 512);
    rig.set (0, 415, 10.0);
    rig.e.sounds[0].render.ringMod.holdCounter = 0;
    std::vector<float> ramp (1024);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) (i + 1) / 1024.0f;
    const auto held = rig.run (0, ring, ramp, [&rig] (int block) { if (block == 1) rig.set (0, 415, 7.0); });
    for (size_t i = 1; i < held.size(); ++i)
    {
        const size_t count = i + 1, length = i < 512 ? 10 : 7;
        EXPECT_EQ (held[i] != held[i - 1], count % length == 0) << "sample " << i;
    }
}

TEST (ModuleTransfer, FormantFilterAtAnotherRateHasNoBlockEdges)
{
    // At 48 kHz the formant filter runs on each block read at 44.1 kHz (470 of 512 samples) and
    // stretched back. With its mix at 0 the block comes back as it went in, to within the
    // resampling, with no step at the block starts.
    Rig rig (48000.0, 512);
    rig.set (0, 61, 1.0);
    rig.set (0, 63, 4.0);
    rig.set (0, 64, 0.0);
    rig.setNormalised (0, 67, 0.0f);
    rig.e.sounds[0].filterUnit.qNormalised.setCurrentAndTargetValue (0.0f);
    const auto in = sine (4800, 200.0, 48000.0);
    const auto out = rig.run (0, filterModule, in);
    for (size_t i = 512; i < in.size(); ++i)
        ASSERT_NEAR (out[i], in[i - 1], 0.02) << i;
}
