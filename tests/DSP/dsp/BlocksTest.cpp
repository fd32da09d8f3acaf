/*
 * Checks three building blocks, each driven sample by sample with its public fields read directly.
 * The wave-shape table is checked for its triangle and square contents and for a shape index it
 * does not know. The one-pole filters are checked at edge coefficients. The dual-tap shifter is
 * checked for its centre-control delay, its octave ratios at every rate in kRates, and its
 * clamping of an oversized window.
 */
#include <gtest/gtest.h>

#include "DSP/Blocks/DualTapShifter.h"
#include "DSP/Blocks/OnePole.h"
#include "DSP/WaveShapeTable.h"
#include "DspTestSignals.h"

#include <memory>
#include <vector>

using namespace dsptest;

TEST (WaveShapeTable, ShapesAndUnknownShapes)
{
    auto t = std::make_unique<WaveShapeTable>();

    // the triangle is straight-sided and peaks at +-pi/2 (the arcsine of the sine)
    t->build (WaveShapeTable::triangle);
    const double halfPi = 1.5707963267948966;
    // Of 2048 entries, 512 is a quarter period (the peak), 1536 is three quarters (the trough),
    // and 256 is halfway up the straight side, giving pi/4.
    EXPECT_NEAR (t->bipolar[512], halfPi, 1e-12);
    EXPECT_NEAR (t->bipolar[1536], -halfPi, 1e-12);
    EXPECT_NEAR (t->bipolar[256], halfPi / 2.0, 1e-12);
    EXPECT_NEAR (t->unipolar[512], (1.0 + halfPi) / 2.0, 1e-12);

    t->build (WaveShapeTable::square);
    // The square holds -1 for the first 1024 entries and +1 for the rest, and every entry is
    // checked.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (t->bipolar[i], i < 1024 ? -1.0 : 1.0) << i;

    // Shape 7 keeps the table's size and mask but fills it flat, with 0 bipolar and 0.5 unipolar.
    t->build (7);
    EXPECT_EQ (t->size, 2048);
    EXPECT_EQ (t->mask, 2047);
    for (int i = 0; i < 2048; ++i)
    {
        ASSERT_EQ (t->bipolar[i], 0.0);
        ASSERT_EQ (t->unipolar[i], 0.5);
    }
}

TEST (OnePoles, HighPassWithoutCoefficientRemovesEverything)
{
    OnePoleHighPass hp;
    for (float x : { 1.0f, -0.5f, 0.25f })
        EXPECT_EQ (hp.process (x), 0.0f);

    OnePoleLowPass lp;
    // With c = 0.5, y moves halfway to the input on each call: 0 to 0.5 to 0.75.
    lp.c = 0.5f;
    float y = 0.0f;
    lp.process (1.0f, y);
    EXPECT_EQ (y, 0.5f);
    lp.process (1.0f, y);
    EXPECT_EQ (y, 0.75f);
}

TEST (DualTapShifter, CentreControlDelaysByAboutHalfTheWindow)
{
    auto s = std::make_unique<DualTapShifter>();
    std::vector<float> out;
    for (int i = 0; i < 3000; ++i)
    {
        float x = i == 10 ? 1.0f : 0.0f;
        // A control of 0.5 is the centre: the shift stays 0 and the first tap's phase never moves.
        s->processSample (&x, 0.5f);
        out.push_back (x);
    }
    EXPECT_EQ (s->shift, 0.0f);
    EXPECT_EQ (s->taps[0].phase, 0.0);
    // the second tap, at full window, reads half the window behind the advanced write index
    EXPECT_NEAR (out[10 + 1023], 1.0f, 1e-6f);
    EXPECT_NEAR (out[10 + 1022], 0.0f, 1e-6f);
    EXPECT_NEAR (out[10 + 1024], 0.0f, 1e-6f);

    // Full control stores a shift of -1 and a read rate one sample per 2048-sample window slower
    // than unity.
    s->setShift (1.0f);
    EXPECT_EQ (s->shift, -1.0f);
    EXPECT_FLOAT_EQ (s->rate, 1.0f - 1.0f / 2048.0f);
}

// The control maps 0 to an octave down and 1 to an octave up, at every rate, with the window
// scaled to the rate and held inside the ring (at 192 kHz it no longer fits 8,192 samples).
TEST (DualTapShifter, ShiftsByAnOctaveAtEveryRate)
{
    for (double rate : kRates)
    {
        SCOPED_TRACE (rate);
        for (auto [control, ratio] : { std::pair<float, double> { 1.0f, 2.0 }, { 0.0f, 0.5 } })
        {
            auto s = std::make_unique<DualTapShifter>();
            s->setSampleRate (rate);
            EXPECT_LE (s->size, DualTapShifter::kCapacity);
            // The window is 2048 samples scaled by the rate and truncated, e.g. 2048 · 96000 /
            // 44100 gives 4458.
            EXPECT_EQ (s->size, (int) (2048.0 * rate / 44100.0));

            // count the output's upward zero crossings against the input's
            const double freq = 300.0;
            int crossingsIn = 0, crossingsOut = 0;
            float lastIn = 0.0f, lastOut = 0.0f;
            const int total = (int) (rate * 2.0);
            bool finite = true;
            for (int i = 0; i < total; ++i)
            {
                float x = (float) std::sin (2.0 * kPi * freq * i / rate);
                const float in = x;
                s->processSample (&x, control);
                finite = finite && std::isfinite (x);
                // The first quarter of the two seconds is skipped so the taps have filled before
                // counting.
                if (i > total / 4)
                {
                    crossingsIn += (lastIn < 0.0f && in >= 0.0f);
                    crossingsOut += (lastOut < 0.0f && x >= 0.0f);
                }
                lastIn = in;
                lastOut = x;
            }
            EXPECT_TRUE (finite);
            EXPECT_NEAR ((double) crossingsOut / crossingsIn, ratio, 0.1 * ratio);
        }
    }
}

TEST (DualTapShifter, ASizeWrittenPastTheRingIsHeldInsideIt)
{
    auto s = std::make_unique<DualTapShifter>();
    // At 2048 · 400000 / 44100 this is 18575 samples, written straight into the field; processing
    // must pull it back to kCapacity and keep the output finite.
    s->size = (int) (2048.0 * 400000.0 / 44100.0);
    Noise noise;
    for (int i = 0; i < 40000; ++i)
    {
        float x = noise.next();
        s->processSample (&x, 0.8f);
        ASSERT_TRUE (std::isfinite (x));
    }
    EXPECT_LE (s->size, DualTapShifter::kCapacity);
}
