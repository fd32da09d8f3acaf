// The response of every design class, as one table: at three sample rates and every order
// each row's probes must hold, and a sweep over orders and frequencies keeps every pole inside
// the unit circle.

#include "DSP/Dsp/Designs.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Dsp::FilterParameters;

// These numbers are passed straight to Dsp::createDesign. In the table, BP2 and AP appear only
// with the RBJ family.
enum Mode { LP = 0, HP = 1, BP = 2, BP2 = 3, BS = 4, LS = 5, HS = 6, BSH = 7, AP = 8 };
enum Family { RBJ = 0, BUTTER = 1, CHEB1 = 2, CHEB2 = 3, ELLIP = 4, BESSEL = 5, LEGENDRE = 6 };

// Design settings used by every row.
constexpr double fc = 1000.0;      // cutoff or centre, Hz
// The band edges sit at fc ± widthHz / 2, 800 and 1200 Hz.
constexpr double widthHz = 400.0;  // band width of the pole/zero band designs
constexpr double ripple = 1.0;     // dB
constexpr double stopBand = 40.0;  // dB
constexpr double gainDb = 6.0;     // shelves
constexpr double transition = 0.0; // elliptic
// parametersFor gives this value to any shelf design that has a stop-band parameter. The Chebyshev
// II shelf rows therefore accept gainDb minus 0.1 dB at the shelf gain.
constexpr double shelfStopBand = 0.1; // what the filter module hands the Chebyshev II shelves

// Special probe frequencies.
constexpr double nyquist = -1.0;
// These negative sentinels are replaced by resolve() at each sample rate; a real probe frequency
// is never negative.
constexpr double centre = -2.0; // the band centre the band transforms pin their gain at
constexpr double stopEdge = -3.0; // elliptic stop band edge: cutoff times the selectivity factor

struct Probe
{
    // An f2 of 0 means a single point at f1; otherwise the span from f1 to f2 is sampled at 201
    // evenly spaced points.
    double f1, f2;  // Hz; a span when f2 > f1
    // Both bounds are inclusive.
    double lo, hi;  // dB bounds over the span
};

struct Row
{
    const char* label;
    int mode, family;
    std::vector<Probe> probes;
};


// The table is built once as a function-local static, so every test walks the same rows in the
// same order. LevelsAtFiveFrequencies relies on that order matching levelTable.
const std::vector<Row>& rows()
{
    const double eps = 0.01;   // dB
    const double deep = -40.0; // dB, a notch or a stop band
    // A lower bound of -inf leaves only the upper bound; a true zero response gives log10 (0) =
    // -inf, which still passes db >= -inf.
    const double inf = std::numeric_limits<double>::infinity();
    static const std::vector<Row> table = {
        // label                  mode fam   probes {f1, f2, lo dB, hi dB}
        { "RBJ low pass",          LP,  RBJ,     { { 0, 0, -eps, eps }, { nyquist, 0, -inf, deep } } },
        { "RBJ high pass",         HP,  RBJ,     { { nyquist, 0, -eps, eps }, { 0, 0, -inf, deep } } },
        { "RBJ band pass 1",       BP,  RBJ,     { { fc, 0, 6.0206 - eps, 6.0206 + eps }, { 0, 0, -inf, deep } } },
        { "RBJ band pass 2",       BP2, RBJ,     { { fc, 0, -eps, eps }, { 0, 0, -inf, deep } } },
        { "RBJ band stop",         BS,  RBJ,     { { fc, 0, -inf, deep }, { 0, 0, -eps, eps }, { nyquist, 0, -eps, eps } } },
        { "RBJ low shelf",         LS,  RBJ,     { { 0, 0, gainDb - eps, gainDb + eps }, { nyquist, 0, -eps, eps } } },
        { "RBJ high shelf",        HS,  RBJ,     { { nyquist, 0, gainDb - eps, gainDb + eps }, { 0, 0, -eps, eps } } },
        { "RBJ band shelf",        BSH, RBJ,     { { fc, 0, gainDb - eps, gainDb + eps }, { 0, 0, -eps, eps }, { nyquist, 0, -eps, eps } } },
        { "RBJ all pass",          AP,  RBJ,     { { 0, nyquist, -eps, eps } } },

        { "Butterworth low pass",  LP,  BUTTER,  { { 0, 0, -eps, eps }, { fc, 0, -3.0103 - eps, -3.0103 + eps } } },
        { "Butterworth high pass", HP,  BUTTER,  { { nyquist, 0, -eps, eps }, { fc, 0, -3.0103 - eps, -3.0103 + eps } } },
        { "Butterworth band pass", BP,  BUTTER,  { { centre, 0, -eps, eps }, { 0, 0, -inf, deep } } },
        { "Butterworth band stop", BS,  BUTTER,  { { centre, 0, -inf, deep }, { 0, 0, -eps, eps }, { nyquist, 0, -eps, eps } } },
        { "Butterworth low shelf", LS,  BUTTER,  { { 0, 0, gainDb - eps, gainDb + eps }, { nyquist, 0, -eps, eps } } },
        { "Butterworth high shelf",HS,  BUTTER,  { { nyquist, 0, gainDb - eps, gainDb + eps }, { 0, 0, -eps, eps } } },
        { "Butterworth band shelf",BSH, BUTTER,  { { centre, 0, gainDb - eps, gainDb + eps }, { 0, 0, -eps, eps }, { nyquist, 0, -eps, eps } } },

        { "Chebyshev I low pass",  LP,  CHEB1,   { { 0, fc, -ripple - eps, eps } } },
        { "Chebyshev I high pass", HP,  CHEB1,   { { fc, nyquist, -ripple - eps, eps } } },
        { "Chebyshev I band pass", BP,  CHEB1,   { { centre, 0, -ripple - eps, eps }, { 0, 0, -inf, deep } } },
        { "Chebyshev I band stop", BS,  CHEB1,   { { centre, 0, -inf, deep }, { 0, 0, -ripple - eps, eps }, { nyquist, 0, -ripple - eps, eps } } },
        { "Chebyshev I low shelf", LS,  CHEB1,   { { 0, 0, gainDb - ripple - eps, gainDb + eps }, { nyquist, 0, -eps, eps } } },
        { "Chebyshev I high shelf",HS,  CHEB1,   { { nyquist, 0, gainDb - ripple - eps, gainDb + eps }, { 0, 0, -eps, eps } } },
        { "Chebyshev I band shelf",BSH, CHEB1,   { { centre, 0, gainDb - ripple - eps, gainDb + eps }, { 0, 0, -eps, eps } } },

        { "Chebyshev II low pass", LP,  CHEB2,   { { 0, 0, -eps, eps }, { fc, nyquist, -inf, -stopBand + eps } } },
        { "Chebyshev II high pass",HP,  CHEB2,   { { nyquist, 0, -eps, eps }, { 0, fc, -inf, -stopBand + eps } } },
        { "Chebyshev II band pass",BP,  CHEB2,   { { centre, 0, -eps, eps }, { 0, 0, -inf, -stopBand + eps } } },
        { "Chebyshev II band stop",BS,  CHEB2,   { { centre, 0, -inf, -stopBand + eps }, { 0, 0, -eps, eps }, { nyquist, 0, -eps, eps } } },
        { "Chebyshev II low shelf",LS,  CHEB2,   { { 0, 0, gainDb - shelfStopBand - eps, gainDb + eps }, { nyquist, 0, -eps, eps } } },
        { "Chebyshev II high shelf",HS, CHEB2,   { { nyquist, 0, gainDb - shelfStopBand - eps, gainDb + eps }, { 0, 0, -eps, eps } } },
        { "Chebyshev II band shelf",BSH,CHEB2,   { { centre, 0, gainDb - shelfStopBand - eps, gainDb + eps }, { 0, 0, -eps, eps } } },

        { "Elliptic low pass",     LP,  ELLIP,   { { 0, fc, -ripple - eps, eps }, { 8 * fc, nyquist, -inf, -10.0 } } },
        { "Elliptic high pass",    HP,  ELLIP,   { { fc, nyquist, -ripple - eps, eps } } },
        { "Elliptic band pass",    BP,  ELLIP,   { { centre, 0, -ripple - eps, eps } } },
        { "Elliptic band stop",    BS,  ELLIP,   { { 0, 0, -ripple - eps, eps }, { nyquist, 0, -ripple - eps, eps } } },

        { "Bessel low pass",       LP,  BESSEL,  { { 0, 0, -eps, eps }, { fc, 0, -12, -0.1 } } },
        { "Bessel high pass",      HP,  BESSEL,  { { nyquist, 0, -eps, eps }, { fc, 0, -12, -0.1 } } },
        { "Bessel band pass",      BP,  BESSEL,  { { centre, 0, -eps, eps }, { 0, 0, -inf, deep } } },
        { "Bessel band stop",      BS,  BESSEL,  { { centre, 0, -inf, deep }, { 0, 0, -eps, eps }, { nyquist, 0, -eps, eps } } },

        { "Legendre low pass",     LP,  LEGENDRE,{ { 0, 0, -eps, eps }, { fc, 0, -3.0103 - eps, -3.0103 + eps } } },
        { "Legendre high pass",    HP,  LEGENDRE,{ { nyquist, 0, -eps, eps }, { fc, 0, -3.0103 - eps, -3.0103 + eps } } },
        { "Legendre band pass",    BP,  LEGENDRE,{ { centre, 0, -eps, eps }, { 0, 0, -inf, deep } } },
        { "Legendre band stop",    BS,  LEGENDRE,{ { centre, 0, -inf, deep }, { 0, 0, -eps, eps }, { nyquist, 0, -eps, eps } } },
    };
    return table;
}

// This decides whether a design's stop-band parameter gets shelfStopBand or stopBand.
bool isShelf (const Dsp::Filter& f)
{
    const auto k = f.filterKind();
    return k == Dsp::kindLowShelf || k == Dsp::kindHighShelf || k == Dsp::kindBandShelf;
}

// Parameters in the order of the design's parameter list.
FilterParameters parametersFor (const Dsp::Filter& f, int order, double fs, double freq, double width)
{
    // p starts zeroed, so any parameter id not handled below stays 0. Index 0 is always the sample
    // rate, and index i follows the design's own parameter list.
    FilterParameters p {};
    p[0] = fs;
    for (int i = 1; i < f.parameterCount(); ++i)
    {
        switch (f.parameterInfo (i).id)
        {
            case Dsp::idOrder:            p[(size_t) i] = order; break;
            case Dsp::idFrequency:        p[(size_t) i] = freq; break;
            case Dsp::idBandwidthHz:      p[(size_t) i] = width; break;
            // Only the design with band-pass kind and the display name "RBJ Band Pass 1" gets 2
            // octaves; every other octave-width parameter gets 1.
            case Dsp::idBandwidthOctaves: p[(size_t) i] = f.filterKind() == Dsp::kindBandPass && f.displayName() == "RBJ Band Pass 1" ? 2.0 : 1.0; break;
            case Dsp::idQ:                p[(size_t) i] = 0.7071; break;
            case Dsp::idGain:             p[(size_t) i] = gainDb; break;
            case Dsp::idSlope:            p[(size_t) i] = 1.0; break;
            case Dsp::idRipple:           p[(size_t) i] = ripple; break;
            // Shelves get the small stop band and every other design gets the full 40 dB.
            case Dsp::idStopBand:         p[(size_t) i] = isShelf (f) ? shelfStopBand : stopBand; break;
            case Dsp::idTransitionWidth:  p[(size_t) i] = transition; break;
            default: break;
        }
    }
    return p;
}

// The order range comes from the idOrder descriptor's maximum. A design without an order parameter
// counts as order 1, so the order loops run once for it.
int maxOrderOf (const Dsp::Filter& f)
{
    for (int i = 1; i < f.parameterCount(); ++i)
        if (f.parameterInfo (i).id == Dsp::idOrder)
            return (int) f.parameterInfo (i).maximum;
    return 1;
}

double magnitudeDb (const Dsp::Filter& f, double hz, double fs)
{
    // frequencyResponse takes the frequency as a fraction of the sample rate: 1000 Hz at 44100 Hz
    // is about 0.02268. A zero magnitude gives -inf dB.
    return 20.0 * std::log10 (std::abs (f.frequencyResponse (hz / fs)));
}

// The frequency at which the band transforms pin their gain: the bilinear mean of the edges.
double bandCentreHz (double fs)
{
    // At 48 kHz, wl = 2π·800/48000 ≈ 0.10472 and wu ≈ 0.15708, and their half-angle tangents are ≈
    // 0.05241 and 0.07870. The square root of the product is ≈ 0.06422, and 2·atan of that is ≈
    // 0.12827 rad, about 979.9 Hz, a little below the arithmetic centre of 1000 Hz.
    double wl = Dsp::twoPi * (fc - widthHz / 2.0) / fs;
    double wu = Dsp::twoPi * (fc + widthHz / 2.0) / fs;
    const double w = 2.0 * std::atan (std::sqrt (std::tan (wl / 2.0) * std::tan (wu / 2.0)));
    return w / Dsp::twoPi * fs;
}

// Only the nyquist and centre sentinels are mapped; any other value is returned unchanged as
// hertz.
double resolve (double f, double fs)
{
    if (f == nyquist)
        return 0.5 * fs;
    if (f == centre)
        return bandCentreHz (fs);
    return f;
}

} // namespace

TEST (DesignResponse, EveryDesignAtEveryOrderAndRate)
{
    for (const auto& row : rows())
    {
        auto filter = Dsp::createDesign (row.mode, row.family);
        ASSERT_NE (filter, nullptr) << row.label;

        // Only the first failing probe of a row is reported. Once it fails, the order loop exits
        // at every remaining sample rate.
        bool rowFailed = false;
        for (double fs : { 44100.0, 48000.0, 96000.0 })
        {
            for (int order = 1; order <= maxOrderOf (*filter) && ! rowFailed; ++order)
            {
                filter->setParameters (parametersFor (*filter, order, fs, fc, widthHz));

                // The design really is of this order (no silent fallback to an earlier one).
                if (row.family != RBJ && row.mode != BP2 && row.mode != AP)
                {
                    const bool band = row.mode == BP || row.mode == BS || row.mode == BSH;
                    // Band transforms double the order, so order n gives n pairs; low, high and
                    // shelf designs give (n+1)/2 pairs, so order 5 gives 3.
                    const size_t pairs = band ? (size_t) order : (size_t) (order + 1) / 2;
                    EXPECT_EQ (filter->poleZeroPairs().size(), pairs) << row.label << " order " << order;
                }

                for (const auto& probe : row.probes)
                {
                    const double f1 = resolve (probe.f1, fs);
                    // An f2 of 0 makes the probe a single point; an f2 below f1 also gives steps
                    // of 0, so only f1 is checked.
                    const double f2 = probe.f2 == 0 ? f1 : resolve (probe.f2, fs);
                    const int steps = f2 > f1 ? 200 : 0;
                    for (int s = 0; s <= steps; ++s)
                    {
                        const double hz = steps == 0 ? f1 : f1 + (f2 - f1) * s / steps;
                        const double db = magnitudeDb (*filter, hz, fs);
                        // The negated form also fails a NaN level, which would slip past plain
                        // comparisons.
                        if (! (db >= probe.lo && db <= probe.hi) && ! rowFailed)
                        {
                            rowFailed = true;
                            ADD_FAILURE() << row.label << " order " << order << " at " << fs << " Hz: " << db
                                          << " dB at " << hz << " Hz, wanted " << probe.lo << " .. " << probe.hi;
                        }
                    }
                }
            }
        }
    }
}

TEST (DesignResponse, PolesStayInsideTheUnitCircle)
{
    const double frequencies[] = { 20.0, 100.0, 1000.0, 5000.0, 10000.0, 15000.0, 18500.0 };
    int checked = 0;
    for (const auto& row : rows())
    {
        auto filter = Dsp::createDesign (row.mode, row.family);
        for (double fs : { 44100.0, 48000.0, 96000.0 })
            for (int order = 1; order <= maxOrderOf (*filter); ++order)
                for (double f : frequencies)
                {
                    // The band width is a third of the frequency but at least 10 Hz: 10 Hz at 20
                    // Hz, about 6166.7 Hz at 18500 Hz.
                    filter->setParameters (parametersFor (*filter, order, fs, f, std::max (10.0, f / 3.0)));
                    for (const auto& pair : filter->poleZeroPairs())
                    {
                        // ASSERT ends the whole test at the first pole on or outside the unit
                        // circle, so the streamed context names that case.
                        ASSERT_LT (std::abs (pair.pole1), 1.0) << row.label << " order " << order << " fs " << fs << " f " << f;
                        ASSERT_LT (std::abs (pair.pole2), 1.0) << row.label << " order " << order << " fs " << fs << " f " << f;
                    }
                    // 0.1 is a normalised frequency, a tenth of the sample rate.
                    ASSERT_TRUE (std::isfinite (std::abs (filter->frequencyResponse (0.1))));
                    ++checked;
                }
    }
    // Each order of each row is checked at 21 rate-frequency pairs. Across 42 rows, more than 5000
    // checks needs an average of about 5.7 orders per row, so the test fails if most order maxima
    // collapse to 1.
    EXPECT_GT (checked, 5000);
}

TEST (DesignResponse, NoiseThroughEveryDesignStaysFinite)
{
    // A fixed seed gives the same noise on every run.
    juce::Random random (7);
    for (const auto& row : rows())
    {
        auto filter = Dsp::createDesign (row.mode, row.family);
        for (double fs : { 44100.0, 96000.0 })
        {
            // Clearing before each rate keeps the previous run's history out of this one.
            filter->clearState();
            // Each design runs at its highest order, at 2000 Hz with a 500 Hz width.
            filter->setParameters (parametersFor (*filter, maxOrderOf (*filter), fs, 2000.0, 500.0));
            std::vector<float> block (4096);
            for (auto& s : block)
                s = random.nextFloat() * 2.0f - 1.0f;
            // processSamples takes an array of channel pointers; here there is one channel.
            float* channels[] = { block.data() };
            filter->processSamples ((int) block.size(), channels);
            for (float s : block)
                ASSERT_TRUE (std::isfinite (s) && std::fabs (s) < 100.0f) << row.label;
        }
    }
}

// Random settings anywhere in the descriptors' ranges, changed before every sample as the
// filter module does: every design stays stable, finite and silent about it (no throw).
TEST (DesignResponse, RandomSettingsAcrossTheDescriptorRanges)
{
    juce::Random random (11);
    for (const auto& row : rows())
    {
        auto filter = Dsp::createDesign (row.mode, row.family);
        for (int trial = 0; trial < 300; ++trial)
        {
            FilterParameters p {};
            p[0] = trial % 3 == 0 ? 44100.0 : trial % 3 == 1 ? 48000.0 : 96000.0;
            // Each parameter is drawn uniformly from 0 to 1 and mapped into its native range by
            // its descriptor's toNative.
            for (int i = 1; i < filter->parameterCount(); ++i)
                p[(size_t) i] = filter->parameterInfo (i).toNative (random.nextDouble());

            double block[32];
            for (int s = 0; s < 32; ++s)
            {
                block[s] = random.nextDouble() * 2.0 - 1.0;
                // p[1] grows at samples 0, 8, 16 and 24, so it can end up to 4 above its drawn
                // value, possibly outside the descriptor's range. p is drawn afresh on every
                // trial.
                if (s % 8 == 0)
                    p[1] += 1.0; // a new order (or frequency) mid-block
                ASSERT_NO_THROW (filter->setParameters (p));
                // Each sample is filtered in place, one at a time, at block + s.
                double* channels[] = { block + s };
                filter->processSamples (1, channels);
            }

            for (double x : block)
                ASSERT_TRUE (std::isfinite (x)) << row.label;
            for (const auto& pair : filter->poleZeroPairs())
                ASSERT_TRUE (! (std::abs (pair.pole1) >= 1.0) && ! (std::abs (pair.pole2) >= 1.0)) << row.label;
            ASSERT_TRUE (std::isfinite (std::abs (filter->frequencyResponse (0.1)))) << row.label;
        }
        filter->clearState();
    }
}

// Levels in dB at 80, 200, 440, 1000 and 10000 Hz of every design at order 4 (band designs
// order 2), 44.1 kHz, kept to catch unintended changes. Run with QUORBEL_REGENERATE_DSP_LEVELS=1
// to print a fresh table after an intended change.
namespace
{
// Each row holds a mode, a family and the levels at the five frequencies. levelTable rows must
// follow rows() one to one.
struct LevelRow
{
    int mode, family;
    double db[5];
};

// The included rows use the format printed by the regenerate branch of the test below.
const LevelRow levelTable[] = {
#include "data/design_levels.inc"
};
}

TEST (DesignResponse, LevelsAtFiveFrequencies)
{
    const double freqs[] = { 80.0, 200.0, 440.0, 1000.0, 10000.0 };
    // Only whether the variable is set matters, not its value.
    const bool regenerate = std::getenv ("QUORBEL_REGENERATE_DSP_LEVELS") != nullptr;
    size_t index = 0;
    for (const auto& row : rows())
    {
        auto filter = Dsp::createDesign (row.mode, row.family);
        const bool band = row.mode == BP || row.mode == BS || row.mode == BSH;
        // Band designs use order 2 and all others order 4, as the level table expects.
        filter->setParameters (parametersFor (*filter, band ? 2 : 4, 44100.0, fc, widthHz));

        double db[5];
        for (size_t i = 0; i < 5; ++i)
            db[i] = std::max (-300.0, magnitudeDb (*filter, freqs[i], 44100.0));

        if (regenerate)
        {
            // In regenerate mode each row is printed in the data file's format and the comparison
            // is skipped.
            std::printf ("    { %d, %d, { %.4f, %.4f, %.4f, %.4f, %.4f } }, // %s\n",
                         row.mode, row.family, db[0], db[1], db[2], db[3], db[4], row.label);
            continue;
        }

        // This guard stops the read past the end of levelTable when rows() has more rows than the
        // table.
        ASSERT_LT (index, std::size (levelTable)) << "level table shorter than the design table";
        const auto& expected = levelTable[index++];
        // The mode and family checks catch a level table that has fallen out of step with rows().
        EXPECT_EQ (expected.mode, row.mode);
        EXPECT_EQ (expected.family, row.family);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_NEAR (db[i], expected.db[i], 0.01) << row.label << " at " << freqs[i] << " Hz";
    }
}
