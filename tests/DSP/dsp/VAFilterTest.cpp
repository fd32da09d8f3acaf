/*
 * Checks the virtual-analogue filters that share the CFilter base. A table gives each model a
 * factory, a filter type and the gains it must reach. Every test sets up a filter through one
 * helper, which writes the type, sample rate, cutoff and Q and then recomputes the coefficients.
 * The tests measure the gain at DC and at the cutoff for each rate in kRates. They also drive
 * noise through a swept cutoff at maximum resonance, in linear and non-linear modes, and pin down
 * the cutoff clamp, the handling of unsupported types, the resonance mappings and the effect of a
 * saturation of one.
 */
#include <gtest/gtest.h>

#include "DSP/VA/VAFilters.h"
#include "DspTestSignals.h"

#include <functional>
#include <memory>

using namespace dsptest;

namespace
{
// One model under test: its display name, its factory, the filter type it is run as, and its
// expected gains in dB.
struct VACase
{
    const char* name;
    // Each call builds a new filter, so every rate and mode starts from fresh state.
    std::function<std::shared_ptr<CFilter>()> make;
    uint32_t type;
    double dcDb;                // gain at DC with the lowest Q
    // Accepted range for the gain at the cutoff, measured relative to dcDb. For example, the
    // one-pole's -3 dB corner must land between -3.5 and -2.5.
    double cutoffDbMin, cutoffDbMax;
};

// shared_ptr keeps the concrete type's deleter: CFilter has no virtual destructor by design.
template <typename F>
std::function<std::shared_ptr<CFilter>()> maker()
{
    // The lambda captures nothing, so every call of the returned function default-constructs a new
    // F.
    return [] { return std::shared_ptr<CFilter> (std::make_shared<F>()); };
}

// The windows are wider for models whose corner does not sit at -3 dB. SEM, for example, is
// allowed anywhere in an 8 dB span.
const VACase vaCases[] = {
    { "OnePole LP",   maker<CVAOnePoleFilter>(),   CFilter::lpf1, 0.0,  -3.5,  -2.5 },
    { "SEM LP",       maker<CSEMFilter>(),         CFilter::lpf2, 0.0, -13.0,  -5.0 },
    { "KorgMS20 LP",  maker<CKThreeFiveFilter>(),  CFilter::lpf2, 0.0,  -7.0,  -5.0 },
    { "Diode ladder", maker<CDiodeLadderFilter>(), CFilter::lpf4, 0.0, -33.0, -29.0 },   // the coupled stages put its corner well below the cutoff
    { "Moog ladder",  maker<CMoogLadderFilter>(),  CFilter::lpf4, 0.0, -13.0, -11.0 },
};

// Type, rate and controls are all written before updateCoefficients, so that the single recompute
// sees every new value.
void configure (CFilter& f, double rate, uint32_t type, double cutoff, double q)
{
    f.filterType = type;
    f.setSampleRate (rate);
    f.cutoffControl = cutoff;
    f.qControl = q;
    f.updateCoefficients();
}
} // namespace

TEST (VAFilters, GainAtDcAndAtCutoffAtEveryRate)
{
    for (const auto& c : vaCases)
        for (double rate : kRates)
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string ((int) rate));
            // A fixed 1 kHz cutoff keeps the measured corner comparable across rates.
            const double cutoff = 1000.0;
            auto f = c.make();
            configure (*f, rate, c.type, cutoff, 1.0);
            // The lambda captures the filter by reference, so its state carries from one sample to
            // the next while dcGain runs it.
            const double dc = toDb (dcGain (rate, [&] (double x) { return f->process (x); }));
            EXPECT_NEAR (dc, c.dcDb, 0.5);

            // The state built up by the DC run is cleared, so the sine measurement starts from
            // rest.
            f->reset();
            // The result is relative to DC. A model that measures -3 dB with dcDb 0 gives atCutoff
            // = -3.
            const double atCutoff = toDb (sineGain (rate, cutoff, [&] (double x) { return f->process (x); })) - c.dcDb;
            EXPECT_GE (atCutoff, c.cutoffDbMin);
            EXPECT_LE (atCutoff, c.cutoffDbMax);
        }
}

TEST (VAFilters, NoiseAtMaximumResonanceStaysBoundedAtEveryRate)
{
    for (const auto& c : vaCases)
        for (uint32_t nonLinear : { 0u, 1u })
            for (double rate : kRates)
            {
                SCOPED_TRACE (std::string (c.name) + " at " + std::to_string ((int) rate) + (nonLinear ? " non-linear" : ""));
                auto f = c.make();
                f->nonLinearProcessing = nonLinear;
                // A saturation of 2 drives the non-linear path harder. In linear mode it is left
                // at 1.
                f->saturation = nonLinear ? 2.0 : 1.0;
                Noise noise;
                // Ten seconds of noise per model, mode and rate.
                const int total = (int) (rate * 10.0);
                double peak = 0.0;
                bool finite = true;

                for (int i = 0; i < total; ++i)
                {
                    // (i & 31) == 0 picks every 32nd sample, so the coefficients are refreshed in
                    // blocks of 32.
                    if ((i & 31) == 0)
                    {
                        // sweep moves between 0 and 1 at 0.3 Hz, so the cutoff 20·1000^sweep spans
                        // 20 Hz to 20 kHz. At sweep 0.5 it is about 632 Hz. Q 10 is the maximum
                        // resonance.
                        const double sweep = 0.5 + 0.5 * std::sin (2.0 * kPi * 0.3 * (double) i / rate);
                        configure (*f, rate, c.type, 20.0 * std::pow (1000.0, sweep), 10.0);
                    }
                    const double y = f->process (noise.next());
                    // Once any NaN or infinity appears, finite stays false for the rest of the
                    // run.
                    finite = finite && std::isfinite (y);
                    peak = std::fmax (peak, std::fabs (y));
                }

                EXPECT_TRUE (finite);
                EXPECT_LT (peak, 1000.0);
            }
}

TEST (VAFilters, CutoffIsHeldInsideItsRangeAndBelowNyquist)
{
    CMoogLadderFilter f;
    configure (f, 44100.0, CFilter::lpf4, 25000.0, 1.0);
    // A 25 kHz request at 44.1 kHz is held at 18.5 kHz, and 5 Hz is raised to 20 Hz. At 32 kHz the
    // cutoff must stay under the 16 kHz Nyquist.
    EXPECT_EQ (f.cutoff, 18500.0);
    configure (f, 44100.0, CFilter::lpf4, 5.0, 1.0);
    EXPECT_EQ (f.cutoff, 20.0);
    configure (f, 32000.0, CFilter::lpf4, 25000.0, 1.0);
    EXPECT_LT (f.cutoff, 16000.0);
}

TEST (VAFilters, OnePoleOfAnotherTypePassesItsInputAndKeepsItsState)
{
    CVAOnePoleFilter f;
    configure (f, 48000.0, CFilter::lpf1, 1000.0, 1.0);
    f.process (1.0);
    // The one-pole's state after one low-pass sample, kept for comparison after the type changes.
    const double z = f.z1;
    f.filterType = CFilter::lpf2;
    // Under a type the one-pole does not handle, the input comes straight back and z1 is left
    // untouched.
    EXPECT_EQ (f.process (0.25), 0.25);
    EXPECT_EQ (f.z1, z);
}

TEST (VAFilters, SemOfAnotherTypePassesItsInputButItsIntegratorsAdvance)
{
    CSEMFilter f;
    configure (f, 48000.0, CFilter::lpf4, 1000.0, 1.0);
    // SEM returns the input unchanged for lpf4, but its integrator z12 still moves away from zero.
    EXPECT_EQ (f.process (0.5), 0.5);
    EXPECT_NE (f.z12, 0.0);
}

TEST (VAFilters, MoogLadderOfAnUnlistedTypeIsTheFourPoleLowPass)
{
    CMoogLadderFilter a, b;
    // A Moog ladder set to bsf2 must match an lpf4 one sample for sample on the same noise.
    configure (a, 48000.0, CFilter::bsf2, 1000.0, 5.0);
    configure (b, 48000.0, CFilter::lpf4, 1000.0, 5.0);
    Noise noise;
    for (int i = 0; i < 1000; ++i)
    {
        const double x = noise.next();
        ASSERT_EQ (a.process (x), b.process (x));
    }
}

TEST (VAFilters, ResonanceMappings)
{
    CKThreeFiveFilter korg;
    configure (korg, 44100.0, CFilter::lpf2, 1000.0, 1.0);
    // At Q 1, the Korg K is 0.01 and the diode and Moog K are 0. At Q 10, the Moog K reaches 4 and
    // the SEM Q reaches 25.
    EXPECT_DOUBLE_EQ (korg.K, 0.01);
    CDiodeLadderFilter diode;
    configure (diode, 44100.0, CFilter::lpf4, 1000.0, 1.0);
    EXPECT_EQ (diode.K, 0.0);
    CMoogLadderFilter moog;
    configure (moog, 44100.0, CFilter::lpf4, 1000.0, 1.0);
    EXPECT_EQ (moog.K, 0.0);
    configure (moog, 44100.0, CFilter::lpf4, 1000.0, 10.0);
    EXPECT_DOUBLE_EQ (moog.K, 4.0);
    CSEMFilter sem;
    configure (sem, 44100.0, CFilter::lpf2, 1000.0, 10.0);
    EXPECT_DOUBLE_EQ (sem.Q, 25.0);
}

TEST (VAFilters, SaturationOfOneLeavesTheSignalAlone)
{
    CDiodeLadderFilter a, b;
    configure (a, 96000.0, CFilter::lpf4, 2000.0, 7.0);
    configure (b, 96000.0, CFilter::lpf4, 2000.0, 7.0);
    // Only a is switched to non-linear, with its saturation left as constructed. Its output must
    // still equal the linear filter's exactly.
    a.nonLinearProcessing = 1;
    Noise noise;
    for (int i = 0; i < 1000; ++i)
    {
        const double x = noise.next();
        ASSERT_EQ (a.process (x), b.process (x));
    }
}
