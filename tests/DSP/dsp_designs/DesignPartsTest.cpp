// Sections, cascades, RBJ formulas, descriptors, root finder, prototypes and the glide.

#include "DSP/Dsp/Designs.h"
#include "DSP/Dsp/SmoothedFilterDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace Dsp;

namespace
{
// NaN, fed in wherever a design must refuse its input.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Builds each distinct design once: modes 0 to 8 across families 0 to 6. A pair is skipped when
// effectiveFamily sends it to another family, and modes 3 and 8 are kept only for family 0.
std::vector<std::unique_ptr<Filter>> allDesigns()
{
    std::vector<std::unique_ptr<Filter>> result;
    for (int mode = 0; mode <= 8; ++mode)
        for (int family = 0; family <= 6; ++family)
            if (effectiveFamily (mode, family) == family && (family == 0 || (mode != 3 && mode != 8)))
                result.push_back (createDesign (mode, family));
    return result;
}

// Fills the leading entries in order; every entry past the list stays zero.
FilterParameters params (std::initializer_list<double> values)
{
    FilterParameters p {};
    size_t i = 0;
    for (double v : values)
        p[i++] = v;
    return p;
}

// The response is read at the normalised frequency hz/fs.
double magnitudeDb (const Filter& f, double hz, double fs)
{
    return 20.0 * std::log10 (std::abs (f.frequencyResponse (hz / fs)));
}
}

//==============================================================================
TEST (Sections, PoleZeroPairsGiveTheirCoefficients)
{
    BiquadStage s;
    // Poles at 0.5 ± 0.2j give a1 = -2·0.5 = -1 and a2 = 0.25 + 0.04 = 0.29.
    s.setPoleZeroSet ({ { 0.5, 0.2 }, { 0.5, -0.2 }, -1.0, -1.0 });
    EXPECT_DOUBLE_EQ (s.a1, -1.0);
    EXPECT_NEAR (s.a2, 0.29, 1e-15);

    s.setPoleZeroSet ({ { 0.5, 0.2 }, { 0.4, -0.2 }, -1.0, -1.0 }); // not a conjugate pair
    // A pair whose poles are not conjugate comes out with a1 and a2 both equal to 1.
    EXPECT_EQ (s.a1, 1.0);
    EXPECT_EQ (s.a2, 1.0);

    s.setPoleZeroSet ({ 0.3, 0.0, -1.0, 0.0 }); // single pole
    // A single pole at 0.3 gives a1 = -0.3 and a2 = 0. A zero at -1 gives b1 = 1.
    EXPECT_DOUBLE_EQ (s.a1, -0.3);
    EXPECT_EQ (s.a2, 0.0);
    EXPECT_EQ (s.b1, 1.0);

    const BiquadStage before = s;
    // A NaN passed to either setter leaves every coefficient as it was.
    s.setPoleZeroSet ({ { notANumber, 0.0 }, 0.0, -1.0, 0.0 });
    s.setCoefficients (1.0, notANumber, 0.0, 1.0, 0.0, 0.0);
    EXPECT_EQ (s.a1, before.a1);
    EXPECT_EQ (s.b1, before.b1);
}

// Poles and zeros read back from coefficients are the roots of the section's polynomials.
TEST (Sections, PolesAndZerosFromCoefficients)
{
    BiquadStage first;
    first.setCoefficients (2.0, 1.0, 0.0, 1.0, 0.5, 0.0); // (0.5 + 0.25 z^-1) / (1 + 0.5 z^-1)
    const auto a = first.poleZeroSet();
    EXPECT_DOUBLE_EQ (a.pole1.real(), -0.5);
    EXPECT_DOUBLE_EQ (a.zero1.real(), -0.5);

    Designs::RbjLowPass lp;
    // The RBJ arguments are rate, frequency and Q. The zero must sit at -1, and the pole must
    // solve p² + a1·p + a2 = 0.
    lp.setParameters (params ({ 48000, 3000, 2 }));
    const auto pairs = lp.poleZeroPairs();
    ASSERT_EQ (pairs.size(), 1u);
    EXPECT_NEAR (std::abs (pairs[0].zero1 - complex_t (-1.0)), 0.0, 1e-6);
    const auto& s = lp.getDesign().stage;
    const complex_t p = pairs[0].pole1;
    EXPECT_NEAR (std::abs (p * p + s.a1 * p + s.a2), 0.0, 1e-12);
}

TEST (Sections, CascadeTakesAtMostItsCapacityAndPinsTheGain)
{
    // 5 poles make two pairs plus a single, which is 3 stages. 13 poles would need 7 stages, but
    // this cascade holds 6.
    PoleZeroLayoutStorage<14> layout;
    StageCascadeStorage<6> cascade;

    for (int poles : { 5, 13 })
    {
        layout.reset();
        for (int i = 0; i < poles / 2; ++i)
            layout.addConjugatePair (std::polar (0.5, 0.3 + 0.2 * i), -1.0);
        if (poles & 1)
            layout.addSingle (0.2, -1.0);
        layout.normalW = 0.3;
        layout.normalGain = 0.7;
        cascade.loadLayout (layout);
        EXPECT_EQ (cascade.numStages, poles == 5 ? 3 : 6);
        // The response at angular frequency normalW = 0.3, written as 0.3/2π cycles per sample, is
        // pinned to normalGain.
        EXPECT_NEAR (std::abs (cascade.response (0.3 / twoPi)), 0.7, 1e-12);
    }
}

TEST (Sections, NormalPointOnAZeroKeepsThePreviousSections)
{
    PoleZeroLayoutStorage<2> layout;
    StageCascadeStorage<1> cascade;
    layout.addConjugatePair (std::polar (0.5, 1.0), -1.0);
    layout.normalW = 0.0;
    cascade.loadLayout (layout);
    const BiquadStage good = cascade.stages[0];

    layout.normalW = pi; // a double zero at z = -1: infinite scale
    cascade.loadLayout (layout);
    EXPECT_EQ (cascade.stages[0].b0, good.b0);
    EXPECT_TRUE (cascade.stages[0].isFinite());
}

TEST (Sections, FreshDesignsRunTheBareOffset)
{
    Designs::ButterworthLowPass df;   // direct form: zero stage outputs 0
    Designs::EllipticLowPass tdf;     // transposed: zero stage outputs the offset
    double a[4] = {}, b[4] = {};
    double* ca[] = { a };
    double* cb[] = { b };
    df.processSamples (4, ca);
    tdf.processSamples (4, cb);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (a[i], 0.0);
        // The offset changes sign on every sample: -1e-8, then +1e-8, and so on.
        EXPECT_EQ (b[i], i % 2 == 0 ? -1e-8 : 1e-8);
    }
}

TEST (Sections, ClearingKeepsTheOffsetSignAndFloatMatchesDouble)
{
    Designs::ButterworthLowPass f;
    // Butterworth arguments are rate, order and frequency.
    f.setParameters (params ({ 44100, 4, 1000 }));
    double x[3] = { 1.0, 0.5, 0.25 };
    double* c[] = { x };
    f.processSamples (3, c); // three flips: the offset is now -1e-8
    // Clearing zeroes the stage memory but keeps the offset at the sign it had reached.
    f.clearState();
    EXPECT_EQ (f.getState().denormalOffset, -1e-8);
    EXPECT_EQ (f.getState().stages[0].d1, 0.0);

    Designs::ButterworthLowPass d, s;
    d.setParameters (params ({ 44100, 6, 3000 }));
    s.setParameters (params ({ 44100, 6, 3000 }));
    std::vector<double> xd (256);
    std::vector<float> xs (256);
    for (size_t i = 0; i < xd.size(); ++i)
        xd[i] = xs[i] = (float) std::sin (0.05 * (double) i);
    double* cd[] = { xd.data() };
    float* cs[] = { xs.data() };
    d.processSamples (256, cd);
    s.processSamples (256, cs);
    for (size_t i = 0; i < xd.size(); ++i)
        EXPECT_NEAR (xs[i], xd[i], 1e-6);
}

//==============================================================================
TEST (RbjDesigns, CookbookCoefficients)
{
    Designs::RbjLowPass lp;
    lp.setParameters (params ({ 44100, 2000, 1 }));
    // With Q = 1, the cookbook alpha is sn/2, so a0 = 1 + sn/2.
    const double cs = std::cos (twoPi * 2000 / 44100), sn = std::sin (twoPi * 2000 / 44100);
    const double a0 = 1 + sn / 2;
    const auto& s = lp.getDesign().stage;
    EXPECT_NEAR (s.b0, (1 - cs) / 2 / a0, 1e-15);
    EXPECT_NEAR (s.b2, s.b0, 1e-15);
    EXPECT_NEAR (s.b1, 2 * s.b0, 1e-15);

    Designs::RbjAllPass ap;
    ap.setParameters (params ({ 44100, 2000, 3 }));
    EXPECT_DOUBLE_EQ (ap.getDesign().stage.b2, 1.0);
    // After normalisation, the all-pass has b2 = 1 and b0 = a2.
    EXPECT_DOUBLE_EQ (ap.getDesign().stage.b0, ap.getDesign().stage.a2);

    Designs::RbjBandShelf flat;
    // The band shelf takes rate, frequency, gain and bandwidth. At 0 dB its numerator equals its
    // denominator.
    flat.setParameters (params ({ 44100, 1000, 0, 1 }));
    const auto& f = flat.getDesign().stage;
    EXPECT_DOUBLE_EQ (f.b0, 1.0);
    EXPECT_DOUBLE_EQ (f.b1, f.a1);
    EXPECT_DOUBLE_EQ (f.b2, f.a2);
}

TEST (RbjDesigns, ImpossibleSettingsKeepThePreviousSection)
{
    Designs::RbjLowPass lp;
    lp.setParameters (params ({ 44100, 500, 1 }));
    const BiquadStage good = lp.getDesign().stage;
    lp.setParameters (params ({ 44100, 500, 0 })); // Q = 0: a0 infinite
    EXPECT_EQ (lp.getDesign().stage.a2, good.a2);
    EXPECT_TRUE (lp.getDesign().stage.isFinite());


    Designs::RbjLowShelf shelf;
    // The shelf takes rate, frequency, gain and slope. 24 dB with a slope of 4 is the failing
    // case.
    shelf.setParameters (params ({ 44100, 500, 6, 1 }));
    const BiquadStage before = shelf.getDesign().stage;
    shelf.setParameters (params ({ 44100, 500, 24, 4 })); // negative root argument
    EXPECT_EQ (shelf.getDesign().stage.b0, before.b0);
    EXPECT_EQ (shelf.getDesign().stage.a1, before.a1);
}

// The high shelf's corner stays at its frequency at every sample rate.
TEST (RbjDesigns, HighShelfCornerFollowsTheSampleRate)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        Designs::RbjHighShelf hs;
        hs.setParameters (params ({ fs, 1000, 6, 1 }));

        // Standard high shelf at 1000 Hz.
        const double w0 = twoPi * 1000 / fs, cs = std::cos (w0), sn = std::sin (w0);
        const double A = std::pow (10.0, 6.0 / 40.0);
        // With slope 1, (1/S - 1) is 0, so the square root is just √2. A = 10^(6/40) ≈ 1.413.
        const double sq = 2 * std::sqrt (A) * sn / 2 * std::sqrt ((A + 1 / A) * (1 / 1.0 - 1) + 2);
        const double a0 = (A + 1) - (A - 1) * cs + sq;
        const auto& s = hs.getDesign().stage;
        EXPECT_NEAR (s.b0, A * ((A + 1) + (A - 1) * cs + sq) / a0, 1e-12) << fs;
        EXPECT_NEAR (s.b1, -2 * A * ((A - 1) + (A + 1) * cs) / a0, 1e-12) << fs;
        EXPECT_NEAR (s.a1, 2 * ((A - 1) - (A + 1) * cs) / a0, 1e-12) << fs;
        // The corner, halfway up the 6 dB shelf, should sit at 3 dB.
        EXPECT_NEAR (magnitudeDb (hs, 1000, fs), 3.0, 0.05) << fs; // half the gain at the corner
    }
}

//==============================================================================
TEST (Descriptors, ConversionsAndTexts)
{
    const auto fc = cutoffFrequencyInfo();
    // Cutoff maps logarithmically from 10 Hz to 22040 Hz onto 0 to 1. 2000 Hz gives ln200/ln2204 ≈
    // 0.688.
    EXPECT_NEAR (fc.toControl (10), 0.0, 1e-12);
    EXPECT_NEAR (fc.toControl (22040), 1.0, 1e-12);
    EXPECT_NEAR (fc.toControl (2000), std::log (200.0) / std::log (2204.0), 1e-12);

    const auto q = standardParamInfo (idQ);
    // The Q control at 0.5 gives 1, and at 0 gives 0.0625.
    EXPECT_NEAR (q.toNative (0.5), 1.0, 1e-12);
    EXPECT_NEAR (q.toNative (0.0), 0.0625, 1e-12);

    // The middle of the order range gives 7 for a maximum of 12 and 3 for a maximum of 5.
    EXPECT_EQ (orderInfo (12).toNative (0.5), 7.0);
    EXPECT_EQ (orderInfo (5).toNative (0.5), 3.0);

    const auto db = standardParamInfo (idRipple);
    // dB text uses fewer decimals as the value grows. Hz and order text truncate: 2000.7 shows as
    // 2000 and 2.7 as 2.
    EXPECT_EQ (db.toText (0.01), "0.010 dB");
    EXPECT_EQ (db.toText (48), "48.0 dB");
    EXPECT_EQ (db.toText (-0.5), "-0.500 dB");
    EXPECT_EQ (db.toText (3), "3.00 dB");
    EXPECT_EQ (fc.toText (2000.7), "2000 Hz");
    EXPECT_EQ (orderInfo (12).toText (2.7), "2");
    EXPECT_EQ (q.toText (1), "1.000");
}

TEST (Descriptors, EveryDesignAnswersItsListAndRefusesOtherIndexes)
{
    const auto designs = allDesigns();
    ASSERT_EQ (designs.size(), 42u);
    for (const auto& d : designs)
    {
        // Index 0 is always the sample rate. The parameter count, 8 and -1 must each throw
        // logic_error with this text.
        EXPECT_EQ (d->parameterInfo (0).id, idSampleRate) << d->displayName();
        for (int i = 1; i < d->parameterCount(); ++i)
            EXPECT_NO_THROW (d->parameterInfo (i)) << d->displayName();
        for (int bad : { d->parameterCount(), 8, -1 })
        {
            try
            {
                d->parameterInfo (bad);
                ADD_FAILURE() << d->displayName() << " index " << bad;
            }
            catch (const std::logic_error& e)
            {
                EXPECT_STREQ (e.what(), "invalid usage of ParamInfo");
            }
        }
    }
}

TEST (Descriptors, KindsNamesAndCounts)
{
    struct Row { int mode, family; FilterKind kind; const char* name; int count; };
    // The counts include the sample-rate entry.
    const Row rows[] = {
        { 2, 1, kindBandPass,  "Butterworth Band Pass",   4 }, // band designs report their own kind
        { 4, 4, kindBandStop,  "Elliptic Band Stop",      6 },
        { 2, 0, kindBandPass,  "RBJ Band Pass 1",         3 },
        { 3, 0, kindBandPass,  "RBJ Band Pass 2",         3 },
        { 4, 0, kindBandStop,  "RBJ Band Stop",           3 },
        { 8, 0, kindAllPass,   "RBJ All Pass",            3 },
        { 0, 0, kindLowPass,   "RBJ Low Pass",            3 },
        { 7, 3, kindBandShelf, "Chebyshev II Band Shelf", 6 },
        { 7, 2, kindBandShelf, "Chebyshev I Band Shelf",  6 },
        { 0, 5, kindLowPass,   "Bessel Low Pass",         3 },
        { 1, 6, kindHighPass,  "Legendre High Pass",      3 },
        { 1, 1, kindHighPass,  "Butterworth High Pass",   3 },
        { 2, 4, kindBandPass,  "Elliptic Band Pass",      6 },
        { 5, 0, kindLowShelf,  "RBJ Low Shelf",           4 },
        { 6, 2, kindHighShelf, "Chebyshev I High Shelf",  5 },
    };
    for (const auto& r : rows)
    {
        auto d = createDesign (r.mode, r.family);
        EXPECT_EQ (d->filterKind(), r.kind) << r.name;
        EXPECT_EQ (d->displayName(), r.name);
        EXPECT_EQ (d->parameterCount(), r.count) << r.name;
    }
}

TEST (Descriptors, OrderIsTruncatedAndKeptWithinTheCapacity)
{
    Designs::ButterworthLowPass a, b;
    a.setParameters (params ({ 44100, 2.9, 1000 }));
    b.setParameters (params ({ 44100, 2.0, 1000 }));
    // The order is truncated, so 2.9 behaves exactly like 2.
    EXPECT_EQ (a.frequencyResponse (0.05), b.frequencyResponse (0.05));

    // The renderer clamps orders to 12; a band design holds at most 5.
    Designs::ChebyshevIBandPass band, five;
    band.setParameters (params ({ 44100, 12, 1000, 300, 1 }));
    five.setParameters (params ({ 44100, 5, 1000, 300, 1 }));
    // An order of 12 on a band design gives 5 pairs, the same filter as order 5.
    EXPECT_EQ (band.poleZeroPairs().size(), 5u);
    EXPECT_EQ (band.frequencyResponse (0.03), five.frequencyResponse (0.03));
}

TEST (Descriptors, BandShelfPinsItsGainOnTheFarSide)
{
    Designs::ChebyshevIBandShelf low, high;
    // Band shelf arguments are rate, order, centre, width, gain and ripple. Unity gain is expected
    // at Nyquist for the low centre and at DC for the high one.
    low.setParameters (params ({ 44100, 2, 2000, 500, 6, 1 }));
    high.setParameters (params ({ 44100, 2, 12000, 500, 6, 1 }));
    EXPECT_NEAR (std::abs (low.frequencyResponse (0.5)), 1.0, 1e-9);
    EXPECT_NEAR (std::abs (high.frequencyResponse (0.0)), 1.0, 1e-9);
}

//==============================================================================
TEST (RootFinder, KnownRoots)
{
    PolynomialRootFinder<4> f;
    // Coefficients run in ascending powers: c[0] is the constant term.
    auto* c = f.coefficients();

    c[0] = 1; c[1] = 0; c[2] = 1; // x^2 + 1
    ASSERT_TRUE (f.solveRoots (2));
    EXPECT_NEAR (f.roots()[0].imag(), 1.0, 1e-12);
    EXPECT_NEAR (f.roots()[1].imag(), -1.0, 1e-12);
    EXPECT_NEAR (f.roots()[0].real(), 0.0, 1e-12);

    c[0] = 2; c[1] = -3; c[2] = 1; // x^2 - 3x + 2
    ASSERT_TRUE (f.solveRoots (2));
    const double r0 = f.roots()[0].real(), r1 = f.roots()[1].real();
    EXPECT_NEAR (std::min (r0, r1), 1.0, 1e-12);
    EXPECT_NEAR (std::max (r0, r1), 2.0, 1e-12);
    // Real roots come back with an imaginary part of exactly zero.
    EXPECT_EQ (f.roots()[0].imag(), 0.0);
    EXPECT_EQ (f.roots()[1].imag(), 0.0);

    c[0] = 3; c[1] = 2; // 3 + 2x
    ASSERT_TRUE (f.solveRoots (1));
    EXPECT_NEAR (f.roots()[0].real(), -1.5, 1e-12);
}

TEST (RootFinder, FailureIsReportedNotThrown)
{
    PolynomialRootFinder<3> f;
    auto* c = f.coefficients();
    c[0] = 1; c[1] = notANumber; c[2] = 1;
    // A NaN coefficient fails, and so does degree 4 on a finder sized for 3.
    EXPECT_FALSE (f.solveRoots (2));
    EXPECT_FALSE (f.solveRoots (4)); // beyond its capacity
}

//==============================================================================
TEST (Prototypes, PolePositions)
{
    Butterworth::AnalogLowPass bw;
    ASSERT_TRUE (bw.designLowPassPrototype (2));
    // The order-2 Butterworth pole is -1/√2 ± j/√2.
    EXPECT_NEAR (bw.layout().pairs[0].pole1.real(), -0.70710678, 1e-8);
    EXPECT_NEAR (std::abs (bw.layout().pairs[0].pole1.imag()), 0.70710678, 1e-8);

    Bessel::AnalogLowPass bessel;
    BesselWorkspace<12> bws;
    ASSERT_TRUE (bessel.designLowPassPrototype (2, bws));
    // The order-2 Bessel pole is -1.5 ± j·√3/2, and the order-1 pole is -1.
    EXPECT_NEAR (bessel.layout().pairs[0].pole1.real(), -1.5, 1e-12);
    EXPECT_NEAR (bessel.layout().pairs[0].pole1.imag(), 0.8660254, 1e-7);
    ASSERT_TRUE (bessel.designLowPassPrototype (1, bws));
    EXPECT_NEAR (bessel.layout().pairs[0].pole1.real(), -1.0, 1e-12);

    Legendre::AnalogLowPass legendre;
    LegendreWorkspace<12> lws;
    ASSERT_TRUE (legendre.designLowPassPrototype (1, lws));
    EXPECT_NEAR (legendre.layout().pairs[0].pole1.real(), -1.0, 1e-12);
    LegendrePolynomialFinder<12> lp;
    ASSERT_TRUE (lp.solve (2));
    // Coefficient 1 of the order-2 polynomial found by solve is 0.
    EXPECT_EQ (lp.coefficients()[1], 0.0);

    ChebyshevI::AnalogLowPass cheby;
    ASSERT_TRUE (cheby.designLowPassPrototype (2, 1.0));
    // With 1 dB ripple, even orders set normalGain to 10^(-1/20) ≈ 0.891251. Odd orders keep 1,
    // and the single pole sits at -1.9652.
    EXPECT_NEAR (cheby.layout().normalGain, 0.891251, 1e-6);
    ASSERT_TRUE (cheby.designLowPassPrototype (1, 1.0));
    EXPECT_NEAR (cheby.layout().pairs[0].pole1.real(), -1.9652, 1e-4);
    EXPECT_EQ (cheby.layout().normalGain, 1.0);

    Elliptic::AnalogLowPass ell;
    ASSERT_TRUE (ell.designLowPassPrototype (1, 1.0, 0.0));
    EXPECT_NEAR (ell.layout().pairs[0].pole1.real(), -1.9652, 1e-4);
    ASSERT_TRUE (ell.designLowPassPrototype (2, 1.0, 0.0));
    EXPECT_NEAR (ell.layout().normalGain, 0.891251, 1e-6);
    // The elliptic zero lies on the imaginary axis, above 1.
    EXPECT_EQ (ell.layout().pairs[0].zero1.real(), 0.0);
    EXPECT_GT (ell.layout().pairs[0].zero1.imag(), 1.0);
}

TEST (Prototypes, DigitalTransforms)
{
    Butterworth::AnalogLowPass bw;
    bw.designLowPassPrototype (1);
    PoleZeroLayoutStorage<12> digital;
    // At a quarter of the rate, the first-order pole maps to the origin and its zero to -1.
    mapToLowPass (0.25, digital, bw.layout());
    EXPECT_NEAR (std::abs (digital.pairs[0].pole1), 0.0, 1e-15);
    EXPECT_EQ (digital.pairs[0].zero1, complex_t (-1.0));

    PoleZeroLayoutStorage<4> band;
    mapToBandStop (0.2, 0.05, band, bw.layout());
    // The normalisation point lands at Nyquist for a centre of 0.2 and at DC for a centre of 0.3.
    EXPECT_EQ (band.normalW, pi);
    mapToBandStop (0.3, 0.05, band, bw.layout());
    EXPECT_EQ (band.normalW, 0.0);
}

TEST (Prototypes, EqualArgumentsLeaveTheLayoutAlone)
{
    Elliptic::AnalogLowPass ell;
    ell.designLowPassPrototype (3, 1.0, 0.0);
    // The tampered pole survives, which shows the repeated call with identical arguments does not
    // redo the design.
    ell.layout().pairs[0].pole1 = -42.0;
    ell.designLowPassPrototype (3, 1.0, 0.0);
    EXPECT_EQ (ell.layout().pairs[0].pole1, complex_t (-42.0));
}

// A Chebyshev shelf at 0 dB is flat rather than infinite.
TEST (Prototypes, ChebyshevShelfAtZeroGainIsFlat)
{
    for (int family : { 2, 3 })
        for (int mode : { 5, 6, 7 })
        {
            auto d = createDesign (mode, family);
            const bool band = mode == 7;
            // Gain 0 for every shelf. The band shelf also takes a width, and the last entry is
            // 0.5.
            FilterParameters p = band ? params ({ 44100, 4, 1000, 300, 0, 0.5 }) : params ({ 44100, 4, 1000, 0, 0.5 });
            d->setParameters (p);
            for (double f : { 0.0, 0.01, 0.1, 0.3, 0.5 })
                EXPECT_NEAR (std::abs (d->frequencyResponse (f)), 1.0, 1e-9) << d->displayName();
        }
}

// Factor extraction and the elliptic integrals are bounded: bad input ends, and the
// design keeps the filter it had.
TEST (Prototypes, EllipticBadInputKeepsThePreviousDesign)
{
    // A NaN coefficient must stop the extraction.
    double A[8] = { 1.0, notANumber, 2.0, 3.0, 4.0 };
    double p[8], q[8], rest;
    EXPECT_FALSE (Elliptic::extractQuadraticFactors (A, 4, p, q, rest));

    // x^5 + 2x^4 - x^3 - x + 2: the factor search from (0, 0) never settles; it gives up.
    double wandering[8] = { 1.0, 2.0, -1.0, 0.0, -1.0, 2.0 };
    EXPECT_FALSE (Elliptic::extractQuadraticFactors (wandering, 5, p, q, rest));
    // A NaN modulus comes back as NaN.
    EXPECT_TRUE (std::isnan (Elliptic::AnalogLowPass::completeEllipticIntegral (notANumber)));

    Designs::EllipticLowPass f;
    f.setParameters (params ({ 44100, 6, 1000, 1, 0 }));
    const auto before = f.frequencyResponse (0.01);
    // The arguments are rate, order, frequency, ripple and rolloff. A NaN in either of the last
    // two keeps the earlier order-6 design of 3 pairs.
    f.setParameters (params ({ 44100, 8, 1000, 1, notANumber }));
    EXPECT_EQ (f.frequencyResponse (0.01), before);
    f.setParameters (params ({ 44100, 8, 1000, notANumber, 0 }));
    EXPECT_EQ (f.frequencyResponse (0.01), before);
    EXPECT_EQ (f.poleZeroPairs().size(), 3u);
}

TEST (Prototypes, NonsenseFrequenciesKeepThePreviousDesign)
{
    for (auto& d : allDesigns())
    {
        FilterParameters good {}, bad {};
        good[0] = bad[0] = 44100;
        for (int i = 1; i < d->parameterCount(); ++i)
        {
            const auto info = d->parameterInfo (i);
            // The order is forced to 4 and everything else takes its default. Only the frequency
            // is made NaN.
            good[(size_t) i] = info.id == idOrder ? 4 : info.defaultValue;
            bad[(size_t) i] = info.id == idFrequency ? notANumber : good[(size_t) i];
        }
        d->setParameters (good);
        const auto before = d->frequencyResponse (0.02);
        d->setParameters (bad);
        EXPECT_EQ (d->frequencyResponse (0.02), before) << d->displayName();
    }
}

//==============================================================================
namespace
{
// Band shelf arguments at 44.1 kHz: frequency, gain and bandwidth.
FilterParameters shelfParams (double f, double g, double bw) { return params ({ 44100, f, g, bw }); }

// Runs blocks of the given sizes and returns their outputs joined. The sine index is out.size()+i,
// so its phase continues across blocks.
std::vector<float> run (SmoothedBandShelf& s, std::vector<int> blocks)
{
    std::vector<float> out;
    for (int n : blocks)
    {
        std::vector<float> x ((size_t) n);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) std::sin (0.3 * (double) (out.size() + i));
        float* c[] = { x.data() };
        s.processSamples (n, c);
        out.insert (out.end(), x.begin(), x.end());
    }
    return out;
}
}

TEST (SmoothedDesign, FirstSettingAtOnceThenGlides)
{
    SmoothedBandShelf s (64);
    s.setParameters (shelfParams (1000, 12, 1));
    EXPECT_EQ (s.getRemainingSamples(), 0);
    s.setParameters (shelfParams (4000, -6, 2));
    // The first setting takes effect at once. A later one starts a 64-sample glide.
    EXPECT_EQ (s.getRemainingSamples(), 64);

    // The response already describes the target.
    Designs::RbjBandShelf target;
    target.setParameters (shelfParams (4000, -6, 2));
    // During the glide, the response already reports the target.
    EXPECT_EQ (s.frequencyResponse (0.05), target.frequencyResponse (0.05));

    run (s, { 20 });
    // Processing 20 samples leaves 44 of the glide.
    EXPECT_EQ (s.getRemainingSamples(), 44);
    s.setParameters (shelfParams (8000, 3, 1)); // restarts from where it is
    EXPECT_EQ (s.getRemainingSamples(), 64);
    // The new glide starts from the current transition values, so its frequency lies between 1000
    // and 4000.
    EXPECT_GT (s.getTransitionParameters()[1], 1000.0);
    EXPECT_LT (s.getTransitionParameters()[1], 4000.0);

    run (s, { 64, 10 });
    // 74 samples are more than the 64 needed, so the glide ends and the transition values equal
    // the target. An empty block keeps it ended.
    EXPECT_EQ (s.getRemainingSamples(), 0);
    EXPECT_EQ (s.getTransitionParameters(), s.getParameters());
    run (s, { 0 });
    EXPECT_EQ (s.getRemainingSamples(), 0);
}

TEST (SmoothedDesign, SplitBlocksFollowTheSameLine)
{
    SmoothedBandShelf whole (64), split (64);
    for (auto* s : { &whole, &split })
    {
        s->setParameters (shelfParams (500, 0, 1));
        s->setParameters (shelfParams (5000, 18, 3));
    }
    // Both runs cover the same 96 samples, cut into blocks differently, and must agree to 1e-5.
    const auto a = run (whole, { 64, 32 });
    const auto b = run (split, { 16, 16, 32, 32 });
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i], b[i], 1e-5) << i;
}

// Processing before any setting touches only the block.
TEST (SmoothedDesign, ProcessingBeforeTheFirstSettingStaysInTheBlock)
{
    SmoothedBandShelf s (64);
    float buffer[6] = { 7.0f, 1.0f, 1.0f, 1.0f, 1.0f, 7.0f };
    float* c[] = { buffer + 1 };
    // Only the four middle floats are processed; the 7s on either side check that nothing outside
    // the block is written. All four come out as 0.
    s.processSamples (4, c);
    EXPECT_EQ (buffer[0], 7.0f);
    EXPECT_EQ (buffer[5], 7.0f);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ (buffer[i], 0.0f);
}
