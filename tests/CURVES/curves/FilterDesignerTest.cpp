#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/FilterDesigner.h"

#include <cmath>

// The default designer ("LP", order 4, 120 Hz, "Linear") is a symmetric 1,025-tap kernel
// with unit gain at DC that delays a signal by 512 samples and passes 40 Hz while it
// stops 2 kHz.
TEST (FilterDesigner, DefaultIsLinearPhaseLowPass)
{
    FilterDesigner d;
    d.resetAsLowPass (44100.0);
    const float* taps = d.getTaps();
    ASSERT_EQ (d.settings.responseData, taps);
    double sum = 0.0;
    for (int j = 0; j <= 512; ++j)
        ASSERT_EQ (taps[512 - j], taps[512 + j]) << j;
    for (int i = 0; i < FilterDesigner::tapCount; ++i)
        sum += taps[i];
    EXPECT_NEAR (sum, 1.0, 0.02);

    // An impulse comes out centred 512 samples later.
    int peakAt = -1;
    float peak = 0.0f;
    for (int i = 0; i < 1100; ++i)
    {
        const float y = d.processSample (i == 0 ? 1.0f : 0.0f);
        if (std::abs (y) > peak) { peak = std::abs (y); peakAt = i; }
    }
    EXPECT_EQ (peakAt, FilterDesigner::latency);

    auto gainAt = [] (FilterDesigner& f, double hz)
    {
        f.prepare (44100.0, 1, 1);
        double in = 0.0, out = 0.0;
        for (int i = 0; i < 20000; ++i)
        {
            const float x = (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / 44100.0);
            const float y = f.processSample (x);
            if (i >= 4000) { in += x * x; out += y * y; }
        }
        return std::sqrt (out / in);
    };
    EXPECT_NEAR (gainAt (d, 40.0), 1.0, 0.05);
    EXPECT_LT (gainAt (d, 2000.0), 0.01);
}

// The designs by type: all-pass always runs as IIR, band-pass slopes 0 and 2 double the
// input gain, the window applies below 200 Hz only, "Comp" finds a phase delay.
TEST (FilterDesigner, TypesModesAndWindow)
{
    FilterDesigner d;
    struct Case { int type, slope, sections; float gain; bool linear; };
    const Case cases[] = {
        { FilterSettings::allPass, 0, 1, 1.0f, false }, { FilterSettings::allPass, 3, 2, 1.0f, false },
        { FilterSettings::bandPass, 0, 2, 2.0f, true },  { FilterSettings::bandPass, 1, 1, 1.0f, true },
        { FilterSettings::bandPass, 2, 3, 2.0f, true },  { FilterSettings::bandPass, 3, 2, 1.0f, true },
        { FilterSettings::highPass, 0, 2, 1.0f, true },  { FilterSettings::lowPass, 0, 2, 1.0f, true },
    };
    for (const auto& c : cases)
    {
        d.settings.type = c.type;
        d.settings.slopeIndex = c.slope;
        d.settings.frequency = 1000.0f;
        d.setSampleRate (44100.0);
        EXPECT_EQ (d.settings.sectionCount, c.sections) << c.type << "/" << c.slope;
        EXPECT_EQ (d.settings.gain, c.gain) << c.type << "/" << c.slope;
        EXPECT_EQ (d.settings.isLinearPhase(), c.linear) << c.type;
    }

    // An all-pass keeps the level of a sine (it runs as IIR, not as a magnitude FIR).
    d.settings.type = FilterSettings::allPass;
    d.settings.slopeIndex = 1;
    d.setSampleRate (44100.0);
    double energyIn = 0.0, energyOut = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        const float x = (float) std::sin (0.05 * i);
        const float y = d.processSample (x);
        if (i > 2000) { energyIn += x * x; energyOut += y * y; }
    }
    EXPECT_NEAR (energyOut / energyIn, 1.0, 0.01);

    // "Comp" mode reports the phase delay of a low-pass at its cut-off.
    d.settings.type = FilterSettings::lowPass;
    d.settings.mode = FilterSettings::compensatedMode;
    d.setSampleRate (44100.0);
    EXPECT_GT (d.settings.compensationSamples, 0);
    EXPECT_NE (d.settings.responseData, nullptr);   // the impulse response

    // A 20 Hz low-pass is windowed in its tail: the outer taps fall to zero; at 200 Hz not.
    d.settings.mode = FilterSettings::linearMode;
    d.settings.frequency = 20.0f;
    d.setSampleRate (44100.0);
    EXPECT_EQ (d.getTaps()[0], 0.0f);
    EXPECT_EQ (d.getTaps()[1024], 0.0f);
    d.settings.frequency = 200.0f;
    d.setSampleRate (44100.0);
    EXPECT_NE (d.getTaps()[0], 0.0f);
}
