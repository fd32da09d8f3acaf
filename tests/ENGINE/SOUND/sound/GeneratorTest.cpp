// The oscillator engine's sample function and its spectral tables, on the generators of a
// started engine (curve hooks, random and shape tables as the product wires them).
#include <gtest/gtest.h>
#include "SoundTestRig.h"
#include "TestEnvironment.h"
#include <complex>

using namespace soundtest;

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    struct GeneratorRig : Rig
    {
        Generator& gen { e.sounds[0].generators[0] };

        double at (double p, int kind, int wave, double shape = 0.0, int seed = 0, double step = 0.001, bool preview = false)
        {
            return gen.sampleAt (p, kind, wave, shape, seed, step, preview, 0);
        }

        // Curve 6 of sound 0 flat at `value` (anchor, two handles, anchor).
        void flatBins (float value)
        {
            auto* c = e.sounds[0].curves.find (6);
            ASSERT_TRUE (c->takeFittedPoints ({ { 0.0f, value }, { 1.0f, value }, { 2.0f, value }, { 3.0f, value } }, 1024.0));
        }
    };
}

TEST (Generator, MathsWaveformsAtTheirEdges)
{
    GeneratorRig r;
    for (double p = 0.0; p < 1.0; p += 0.01)
        EXPECT_NEAR (r.at (p, 0, 0, 0.0), 0.5 * (std::sin (twoPi * p) + 1.0), 1e-9);
    // Sin-Tri at shape 1 is the triangle that starts at 0.5, rising.
    EXPECT_DOUBLE_EQ (r.at (0.0, 0, 0, 1.0), 0.5);
    EXPECT_DOUBLE_EQ (r.at (0.25, 0, 0, 1.0), 1.0);
    EXPECT_DOUBLE_EQ (r.at (0.75, 0, 0, 1.0), 0.0);
    // Saw-Sqr and Saw-Oct at the wrap sample (a negative phase step) are the centre.
    for (int wave : { 3, 17 })
        for (double shape : { 0.0, 0.4, 1.0 })
            EXPECT_DOUBLE_EQ (r.at (0.01, 0, wave, shape, 0, -0.99), 0.5) << wave << " " << shape;
    // Saw-Oct elsewhere blends the saw with the saw half a cycle on.
    EXPECT_DOUBLE_EQ (r.at (0.2, 0, 17, 0.5), 0.5 * 0.2 + 0.5 * 0.7);
    // Sqr-PW at shape 1: high below 0.005, 0.495 elsewhere.
    EXPECT_DOUBLE_EQ (r.at (0.004, 0, 4, 1.0), 1.0);
    EXPECT_DOUBLE_EQ (r.at (0.3, 0, 4, 1.0), 0.495);
    // "All" at shape 1 is Saw-Sqr with shape 1 at the shifted phase.
    for (double p : { 0.1, 0.4, 0.6, 0.9 })
        EXPECT_DOUBLE_EQ (r.at (p, 0, 6, 1.0), r.at (std::fmod (p + 0.5, 1.0), 0, 3, 1.0, 0, 0.0));
    // Out of range kinds and waveforms are silent.
    for (auto [kind, wave] : { std::pair { 0, 20 }, { 1, 11 }, { 3, 6 }, { 5, 13 }, { 6, 7 }, { 9, 3 }, { 11, 0 }, { -1, 0 } })
        EXPECT_EQ (r.at (0.3, kind, wave, 0.5), 0.5) << kind << "/" << wave;
}

TEST (Generator, PatternsSequenceAndEdgeWindow)
{
    GeneratorRig r;
    for (double p = 0.0; p < 1.0; p += 1.0 / 64.0)
    {
        EXPECT_EQ (r.at (p, 1, 9, 0.0, 24), 0.0);                        // pattern 24 is silent
        EXPECT_EQ (r.at (p, 1, 9, 0.3, 49), r.at (p, 1, 9, 0.3, 24));    // seed 49 is pattern 24 too
    }
    EXPECT_EQ (r.at (0.0, 1, 9, 0.0, 0), 1.0);                            // pattern 0: 1110 ...
    EXPECT_EQ (r.at (3.0 / 16.0, 1, 9, 0.0, 0), 0.0);

    // "MLS sd" at shape 1 walks 8 steps of the sequence per cycle.
    int changes = 0;
    std::vector<double> steps;
    for (int k = 0; k < 8; ++k)
        steps.push_back (r.at ((k + 0.5) / 8.0, 1, 10, 1.0, 0));
    EXPECT_EQ (steps, std::vector<double> (8, 1.0));                     // the sequence starts with ten ones
    for (int k = 0; k < 8; ++k)
        changes += r.at ((k + 0.5) / 8.0, 1, 10, 1.0, 5) != r.at ((k + 0.5) / 8.0, 1, 10, 1.0, 6) ? 1 : 0;
    EXPECT_GT (changes, 0);

    // An " OSC window" of 0.1 (stored normalised in single precision) starts at the centre
    // and fades in linearly to p = 0.1.
    r.set (0, oscId (0, 24), 0.1);
    EXPECT_DOUBLE_EQ (r.at (0.0, 0, 2, 0.0), 0.5);
    EXPECT_NEAR (r.at (0.05, 0, 2, 0.0), 0.5 * 0.95 + 0.25, 1e-7);   // Tri-Saw II at shape 0 is 1 - p
    EXPECT_NEAR (r.at (0.5, 0, 2, 0.0), 0.5, 1e-12);
    EXPECT_NEAR (r.at (0.975, 0, 2, 0.0), 0.25 * 0.025 + 0.75 * 0.5, 1e-7);
    // "All" takes "Sin-Tri" as a sample of its own: windowed inside, then once more.
    const double sine = 0.5 * (std::sin (twoPi * 0.05) + 1.0), once = 0.5 * sine + 0.25;
    EXPECT_NEAR (r.at (0.05, 0, 0, 0.0), once, 1e-7);
    EXPECT_NEAR (r.at (0.05, 0, 6, 0.0), 0.5 * once + 0.25, 1e-7);
}

TEST (Generator, EveryKindAndWaveformIsFinite)
{
    GeneratorRig r;
    const int waves[] = { 20, 11, 1, 6, 2, 13, 7, 4, 4, 3, 6 };
    for (int kind = 0; kind <= 10; ++kind)
        for (int w = 0; w < waves[kind]; ++w)
            for (double s : { 0.0, 0.37, 1.0 })
                for (double p = 0.0; p < 1.0; p += 0.013)
                {
                    const double y = r.at (p, kind, w, s, 3, 0.013, p > 0.5);
                    ASSERT_TRUE (std::isfinite (y)) << kind << "/" << w << " s " << s << " p " << p;
                }
}

TEST (Generator, SpectralRecipes)
{
    GeneratorRig r;
    r.flatBins (0.0f);    // stored y 0 reads as value 1: every bin at full level
    ASSERT_NEAR (r.e.sounds[0].curves.evaluate (6, 0.3), 1.0f, 1e-6);
    const auto harmonic = [&] (int j)
    {
        // Amplitude and phase of harmonic j of the single cycle, by a direct DFT.
        const float* t = r.gen.wave.cycle();
        double re = 0.0, im = 0.0;
        for (int n = 0; n < 2048; ++n)
        {
            re += t[n] * std::cos (twoPi * j * n / 2048.0);
            im -= t[n] * std::sin (twoPi * j * n / 2048.0);
        }
        return std::complex<double> (re, im) * (2.0 / 2048.0);
    };

    // Recipe 8 keeps bins 1, 2, 4 ... 128 only.
    r.gen.buildWavetable (8, 0.0);
    for (int j = 1; j < 256; ++j)
    {
        const bool power = (j & (j - 1)) == 0;
        EXPECT_EQ (std::abs (harmonic (j)) > 1e-4, power) << j;
    }
    // Recipe 5 at x = 0 keeps the fundamental alone; normalised to a peak of 1.
    r.gen.buildWavetable (5, 0.0);
    EXPECT_NEAR (std::abs (harmonic (1)), 1.0, 1e-3);
    EXPECT_LT (std::abs (harmonic (2)), 1e-4);
    // Recipe 2 at x = 0 is a saw in sine phase; x = 0.25 turns every harmonic by pi/2.
    r.gen.buildWavetable (2, 0.0);
    const double p0 = std::arg (harmonic (3));
    r.gen.buildWavetable (2, 0.25);
    EXPECT_NEAR (std::remainder (std::arg (harmonic (3)) - p0, twoPi), juce::MathConstants<double>::halfPi, 1e-3);
    EXPECT_NEAR (std::abs (harmonic (3)) / std::abs (harmonic (1)), 1.0 / 3.0, 1e-3);
    // The spectrum shown beside the oscillator: entry i is harmonic i, entry 0 the cycle's DC.
    const auto& shown = r.gen.wave.displaySpectrum;
    EXPECT_LT (shown[0], 1e-3f);
    EXPECT_NEAR (shown[1], 1.0f, 1e-3f);
    EXPECT_NEAR (shown[3], 1.0f / 3.0f, 1e-3f);

    // Recipe 6 is not normalised: its level is pinned to x[n] = (1/N) sum of the spectrum,
    // whatever the FFT engine's own scaling. At x = 0 bins 1..256 carry 555 / j.
    r.gen.buildWavetable (6, 0.0);
    double expected = 0.0;
    for (int j = 1; j <= 256; ++j)
        expected += 2.0 / 2048.0 * 555.0 / j * std::sin (twoPi * j * 100.0 / 2048.0);
    EXPECT_NEAR (r.gen.wave.cycle()[100], expected, std::abs (expected) * 1e-3);

    // An all-zero spectrum is a silent cycle, never 1/0; so is one that is zero but for
    // rounding (a bins curve drawn flat at 0 reads 1e-16 here and there).
    r.flatBins (1.0f);
    ASSERT_LT (r.e.sounds[0].curves.evaluate (6, 0.3), 1.0e-12f);
    r.gen.buildWavetable (0, 0.0);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (r.gen.wave.cycle()[i], 0.0f) << i;
    EXPECT_DOUBLE_EQ (r.at (0.3, 5, 0), 0.5);
}

TEST (Generator, FftKindRebuildsAtTheCycleStartAndNeverInPreview)
{
    GeneratorRig r;
    r.flatBins (0.0f);
    r.gen.buildWavetable (0, 0.0);
    const float before = r.gen.wave.cycle()[512];
    r.gen.wave.rebuildRequested = true;
    r.at (0.5, 5, 7, 0.0);                       // not the cycle start
    r.at (0.0, 5, 7, 0.0, 0, 0.001, true);       // the cycle start, in preview
    EXPECT_TRUE (r.gen.wave.rebuildRequested);
    EXPECT_EQ (r.gen.wave.cycle()[512], before);
    r.at (0.0, 5, 7, 0.0);
    EXPECT_FALSE (r.gen.wave.rebuildRequested);
    EXPECT_NE (r.gen.wave.cycle()[512], before);  // recipe 7: odd bins only
}

TEST (Generator, AdditiveAndHybridTablesAreBuiltByTheWorker)
{
    GeneratorRig r;
    r.flatBins (0.0f);
    auto& w = r.gen.wave;

    // Additive " bins Log": harmonic h + 1 weighted 1 / (h + 1); a preview starts nothing.
    w.additiveSize = 8;
    w.inverseWeighting = true;
    w.rebuildRequested = true;
    r.at (0.0, 4, 0, 0.0, 0, 0.001, true);
    EXPECT_TRUE (w.rebuildRequested);
    EXPECT_EQ (w.pendingBuild.load(), 0);
    r.at (0.0, 4, 0);
    for (int h = 0; h < 8; ++h)
        EXPECT_NEAR (w.harmonicAmplitudes[h], 1.0 / (h + 1), 1e-6) << h;
    EXPECT_TRUE (waitUntil ([&] { return ! w.building.load(); })) << "the table builder never finished";
    float top = 0.0f, bottom = 1.0f;
    for (int i = 0; i < 2048; ++i)
    {
        top = std::max (top, w.cycle()[i]);
        bottom = std::min (bottom, w.cycle()[i]);
    }
    EXPECT_NEAR (top, 1.0f, 1e-6);
    EXPECT_NEAR (bottom, 0.0f, 1e-6);

    // Hybrid: the bank of 256 cycles; frame 0 holds one harmonic spanning 0..1.
    w.rebuildRequested = true;
    r.at (0.0, 3, 0, 0.0);
    ASSERT_TRUE (waitUntil ([&] { return ! w.building.load(); })) << "the table builder never finished";
    ASSERT_TRUE (w.bank.ready.load());
    const float* frame0 = r.gen.generationTable.get();
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 2048; ++i)
    {
        lo = std::min (lo, frame0[i]);
        hi = std::max (hi, frame0[i]);
    }
    EXPECT_NEAR (lo, 0.0f, 1e-5);
    EXPECT_NEAR (hi, 1.0f, 1e-5);
}

TEST (Generator, AProcessorGoneMidBuildLeavesNoWorkBehind)
{
    // The worker belongs to the engine and is stopped before the generators go: a bank
    // build requested just before the processor is destroyed never touches freed memory.
    for (int k = 0; k < 3; ++k)
    {
        GeneratorRig r;
        r.gen.wave.rebuildRequested = true;
        r.at (0.0, 3, 1, 0.0);
        EXPECT_TRUE (r.gen.wave.building.load() || r.gen.wave.bank.ready.load());
    }
}

// Each oscillator's additive table follows its own bins curve, "6 Bins A" for A and "7 Bins B"
// for B: an edit of curve 7 rebuilds B's table, and leaves a rebuild A still owes in place.
TEST (Generator, EachOscillatorRebuildsFromItsOwnBinsCurve)
{
    GeneratorRig r;
    auto& e = r.e;
    auto& a = e.sounds[0].generators[0];
    auto& b = e.sounds[0].generators[1];
    e.currentSound = 0;
    for (auto* g : { &a, &b })
    {
        g->generatorKind = 4;
        g->wave.additiveSize = 8;
        g->wave.rebuildRequested = false;
    }
    auto drawBins = [&] (int curve, float value)
    {
        auto* c = e.sounds[0].curves.find (curve);
        ASSERT_TRUE (c->takeFittedPoints ({ { 0.0f, value }, { 1.0f, value }, { 2.0f, value }, { 3.0f, value } }, 1024.0));
        e.onCurveChanged (curve);
    };
    // B's cycle start takes a requested rebuild; its first harmonic is what it read.
    auto firstHarmonicOfB = [&]
    {
        b.sampleAt (0.0, 4, 0, 0.0, 0, 0.001, false, 0);
        EXPECT_TRUE (waitUntil ([&] { return ! b.wave.building.load(); })) << "the table builder never finished";
        return b.wave.harmonicAmplitudes[0];
    };

    drawBins (7, 0.2f);
    EXPECT_TRUE (b.wave.rebuildRequested);
    EXPECT_FALSE (a.wave.rebuildRequested);
    const double first = firstHarmonicOfB();
    EXPECT_FALSE (b.wave.rebuildRequested);

    a.wave.rebuildRequested = true;                 // A owes a rebuild for an edit of curve 6
    drawBins (7, 0.8f);
    EXPECT_TRUE (a.wave.rebuildRequested);
    EXPECT_TRUE (b.wave.rebuildRequested);
    EXPECT_NE (firstHarmonicOfB(), first);

    // An edit of curve 6 is A's alone.
    a.wave.rebuildRequested = false;
    drawBins (6, 0.5f);
    EXPECT_TRUE (a.wave.rebuildRequested);
    EXPECT_FALSE (b.wave.rebuildRequested);
    a.generatorKind = b.generatorKind = 0;
}
