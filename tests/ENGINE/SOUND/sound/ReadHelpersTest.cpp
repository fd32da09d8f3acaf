// The oscillator engine's read and noise helpers: the wavetable bank reader's edges, the
// cubic interpolation, the noise filters at every rate and the curve-morph read.
#include <gtest/gtest.h>

#include "ENGINE/GeneratorBlock.h"

TEST (ReadHelpers, BankReadsAndCubicEnds)
{
    Generator g;
    auto& bank = g.wave.bank;
    for (int mode = 0; mode <= 4; ++mode)
        EXPECT_EQ (bank.read (0.3f, 0.7f, mode), 0.5f) << "a bank that is not ready, mode " << mode;

    // One frame of a ramp: the frame position changes nothing in any mode.
    float* data = g.generationTable.ensure();
    ASSERT_NE (data, nullptr);
    for (int i = 0; i < WavetableBank::frameLength; ++i)
        data[i] = (float) i / WavetableBank::frameLength;
    bank.setFrameCount (1);
    bank.ready = true;
    for (int mode = 0; mode <= 4; ++mode)
        EXPECT_FLOAT_EQ (bank.read (0.0f, 0.4f, mode), bank.read (1.0f, 0.4f, mode)) << mode;
    EXPECT_EQ (bank.read (0.0f, 1.0f, 0), data[0]);   // x = 1 reads sample 0

    EXPECT_FLOAT_EQ (cubicInterpolate (0.0f, 0.3f, 0.5f, -0.2f, 0.9f), 0.5f);
    EXPECT_FLOAT_EQ (cubicInterpolate (1.0f, 0.3f, 0.5f, -0.2f, 0.9f), -0.2f);
}

TEST (ReadHelpers, NoiseFiltersAtEveryRate)
{
    // An input of 1 into a fresh difference filter: ones for as many samples as its delay,
    // then 0. Between 48 and 88.2 kHz it once gave 0 throughout (the hiss noise fell silent).
    struct Case { double rate; int ones; };
    for (const auto& c : { Case { 44100.0, 3 }, Case { 48000.0, 3 }, Case { 64000.0, 4 }, Case { 72000.0, 5 },
                           Case { 88200.0, 6 }, Case { 96000.0, 6 }, Case { 192000.0, 6 } })
    {
        NoiseDifferenceFilter f;
        for (int i = 0; i < c.ones; ++i)
            ASSERT_EQ (f.process (1.0, c.rate), 1.0) << c.rate << " Hz, sample " << i;
        EXPECT_EQ (f.process (1.0, c.rate), 0.0) << c.rate;
    }

    PinkNoiseFilter pink;
    EXPECT_DOUBLE_EQ (pink.process (1.0), (0.0555179 + 0.0750759 + 0.153852 + 0.3104856 + 0.5329522 - 0.016898 + 0.5362) * 0.125);
}

TEST (ReadHelpers, MorphReadWithoutAFunctionIsSilentNotAThrow)
{
    std::function<double (int, int, int, double, double, bool, bool, bool, bool)> none;
    EXPECT_NO_THROW (EXPECT_EQ (morphCurvesAt (none, 0, 0, 0, 0.5, 0.5), 0.0));

    int curveA = -1, curveB = -1;
    bool allFlags = false;
    auto morph = [&] (int, int a, int b, double x, double w, bool f, bool g, bool h, bool l)
    {
        curveA = a; curveB = b; allFlags = f && g && h && l;
        return x * w;
    };
    EXPECT_DOUBLE_EQ (morphCurvesAt (morph, 2, 0, 0, 0.5, 0.25), 0.125);
    EXPECT_EQ (curveA, 6);
    EXPECT_EQ (curveB, 7);
    EXPECT_TRUE (allFlags);
}
