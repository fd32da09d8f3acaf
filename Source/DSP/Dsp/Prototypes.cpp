/*
 * Designs analog low-pass and low-shelf prototypes as s-plane pole/zero layouts and maps them to
 * digital low, high, band-pass and band-stop layouts through bilinear-style transforms. Each
 * prototype design first returns the current validity when the order is outside 1..maxAnalogOrder
 * or the arguments repeat. Otherwise it hands a lambda to designWith, which fills a scratch layout
 * and keeps it only when the result is usable. The map functions read an analog layout's stored
 * pairs, one pole and one zero per pair plus a trailing single for odd order. They rebuild a fresh
 * digital layout and carry the normal frequency and gain across or recompute them.
 */
#include "DSP/Dsp/Prototypes.h"

namespace Dsp
{
//==============================================================================
bool Butterworth::AnalogLowPass::designLowPassPrototype (int n) noexcept
{
    // Because sameArguments stores the arguments before the design runs, any later call with the
    // same arguments returns at once with the current validity, whatever the earlier design
    // produced.
    if (! orderInRange (n) || sameArguments (n))
        return valid;

    return designWith ([n] (PoleZeroLayout& layout)
    {
        layout.reset();
        for (int k = 0; k < n / 2; ++k)
        {
            // Poles sit on the unit circle in the left half plane at angle (2k+1)π/(2n) + π/2; for
            // n = 2, k = 0 this is 3π/4, the pole -0.707 + 0.707j. Zeros stay at infinity, so the
            // bilinear maps send them to Nyquist or DC.
            const double a = (2 * k + 1) * pi / (2.0 * n) + pi / 2.0;
            layout.addConjugatePair (std::polar (1.0, a), infinity());
        }
        // Odd orders add the middle pole, the real point -1.
        if (n & 1)
            layout.addSingle (-1.0, infinity());
        return true;
    });
}

bool Butterworth::AnalogLowShelf::designLowShelfPrototype (int n, double gainDb) noexcept
{
    if (! orderInRange (n) || sameArguments (n, gainDb))
        return valid;

    return designWith ([n, gainDb] (PoleZeroLayout& layout)
    {
        layout.reset();
        // g is the 2n-th root of the linear gain, so zeros lie at radius g and poles at radius
        // 1/g; gainDb 12 with n = 2 gives 10^0.6 ≈ 3.98 and g ≈ 1.41.
        const double g = std::pow (std::pow (10.0, gainDb / 20.0), 1.0 / (2.0 * n));
        for (int k = 0; k < n / 2; ++k)
        {
            // Angles start just under π/2 and fall; the negations below put both poles and zeros
            // in the left half plane. For n = 2, k = 0 the angle is π/4.
            const double a = (0.5 - (2 * k + 1) / (2.0 * n)) * pi;
            const complex_t unit = std::polar (1.0, a);
            layout.addConjugatePair ((-1.0 / g) * unit, -g * unit);
        }
        if (n & 1)
            layout.addSingle (-1.0 / g, -g);
        return true;
    });
}

//==============================================================================
bool ChebyshevI::AnalogLowPass::designLowPassPrototype (int n, double rippleDb) noexcept
{
    if (! orderInRange (n) || sameArguments (n, rippleDb))
        return valid;

    return designWith ([n, rippleDb] (PoleZeroLayout& layout)
    {
        layout.reset();
        // eps is the ripple factor; rippleDb 1 gives sqrt(10^0.1 - 1) ≈ 0.509. The logarithm
        // equals asinh(1/eps), and its sinh and cosh after dividing by n are the semi-axes of the
        // pole ellipse.
        const double eps = std::sqrt (std::pow (10.0, rippleDb / 10.0) - 1.0);
        const double v = std::log (1.0 / eps + std::sqrt (1.0 / (eps * eps) + 1.0)) / n;
        const double sinhV = std::sinh (v);
        const double coshV = std::cosh (v);
        for (int k = 0; k < n / 2; ++k)
        {
            // Angles (1 - n + 2k)π/(2n) start at -(n-1)π/(2n), for example -π/4 when n = 2. The
            // negated sinh term keeps every real part below zero.
            const double a = (1 - n + 2 * k) * pi / (2.0 * n);
            layout.addConjugatePair ({ -sinhV * std::cos (a), coshV * std::sin (a) }, infinity());
        }
        // The normal point is DC. An odd order passes it at gain 1, while an even order sits at
        // the ripple's bottom there, so its expected gain is 10^(-rippleDb/20).
        layout.normalW = 0.0;
        if (n & 1)
        {
            layout.addSingle (-sinhV, infinity());
            layout.normalGain = 1.0;
        }
        else
        {
            layout.normalGain = std::pow (10.0, -rippleDb / 20.0);
        }
        return true;
    });
}

bool ChebyshevII::AnalogLowPass::designLowPassPrototype (int n, double stopBandDb) noexcept
{
    if (! orderInRange (n) || sameArguments (n, stopBandDb))
        return valid;

    return designWith ([n, stopBandDb] (PoleZeroLayout& layout)
    {
        layout.reset();
        // Here eps is the reciprocal of sqrt(10^(stopBandDb/10) - 1), so the 1/eps given to asinh
        // is that root itself.
        const double eps = 1.0 / std::sqrt (std::pow (10.0, stopBandDb / 10.0) - 1.0);
        const double v = std::asinh (1.0 / eps) / n;
        const double sinhV = std::sinh (v);
        const double coshV = std::cosh (v);
        for (int k = 0; k < n / 2; ++k)
        {
            const int j = 2 * k + 1;
            const double a = (j - n) * pi / (2.0 * n);
            const double x = -sinhV * std::cos (a);
            const double y = coshV * std::sin (a);
            // Dividing x + jy by its squared magnitude gives 1/(x - jy), which inverts the
            // Chebyshev I-style point. Zeros lie on the imaginary axis at 1/cos(jπ/(2n)), for
            // example √2 when n = 2 and j = 1.
            const double d = x * x + y * y;
            layout.addConjugatePair ({ x / d, y / d }, { 0.0, 1.0 / std::cos (j * pi / (2.0 * n)) });
        }
        // The odd-order real pole is inverted the same way to -1/sinh(v), and its zero stays at
        // infinity.
        if (n & 1)
            layout.addSingle (-1.0 / sinhV, infinity());
        return true;
    });
}

//==============================================================================
bool designChebyshevLowShelf (PoleZeroLayout& layout, int n, double gainDb, double bandDb) noexcept
{
    // Both Chebyshev shelf classes call this, passing their ripple or stop-band value as bandDb.
    // The order is not checked here because the callers check it first, and the function always
    // returns true.
    layout.reset();

    if (gainDb == 0.0)
    {
        // No boost or cut: poles on the zeros give a flat response of 1.
        for (int k = 0; k < n / 2; ++k)
        {
            const double a = (2 * k + 1) * pi / (2.0 * n);
            const complex_t c (-std::sin (a), std::cos (a));
            layout.addConjugatePair (c, c);
        }
        if (n & 1)
            layout.addSingle (-1.0, -1.0);
        return true;
    }

    // The gain is negated, and the band is capped at the gain's size and given the sign of g. For
    // gainDb 6 and bandDb 1 this gives g = -6 and band = -1, so gA ≈ 0.501 and gB = 10^(-5/20) ≈
    // 0.562.
    const double g = -gainDb;
    double band = std::min (bandDb, std::fabs (gainDb));
    if (g < 0.0)
        band = -band;

    const double gA = std::pow (10.0, g / 20.0);
    const double gB = std::pow (10.0, (g - band) / 20.0);
    const double g0 = 1.0;
    // gB is exactly 1 whenever bandDb is at least |gainDb|, because band then equals g. The
    // general formula would divide by zero in that case, so gA - 1 is used instead.
    const double eps = gB != 1.0 ? std::sqrt ((gA * gA - gB * gB) / (gB * gB - 1.0)) : gA - 1.0;

    const double root = std::sqrt (1.0 + 1.0 / (eps * eps));
    // u and v set the two ellipses, the poles from sinh and cosh of u and the zeros from sinh and
    // cosh of v, at the shared angles (2k+1)π/(2n). Since g0 is 1, u is simply log b.
    const double b = std::pow (gA / eps + gB * root, 1.0 / n);
    const double u = std::log (b / g0);
    const double v = std::log (std::pow (1.0 / eps + root, 1.0 / n));

    const double sinhU = std::sinh (u), coshU = std::cosh (u);
    const double sinhV = std::sinh (v), coshV = std::cosh (v);
    for (int k = 0; k < n / 2; ++k)
    {
        const double a = (2 * k + 1) * pi / (2.0 * n);
        const double sa = std::sin (a), ca = std::cos (a);
        layout.addConjugatePair ({ -sa * sinhU, ca * coshU }, { -sa * sinhV, ca * coshV });
    }
    if (n & 1)
        layout.addSingle (-sinhU, -sinhV);
    return true;
}

bool ChebyshevI::AnalogLowShelf::designLowShelfPrototype (int n, double gainDb, double rippleDb) noexcept
{
    if (! orderInRange (n) || sameArguments (n, gainDb, rippleDb))
        return valid;
    return designWith ([=] (PoleZeroLayout& layout) { return designChebyshevLowShelf (layout, n, gainDb, rippleDb); });
}

bool ChebyshevII::AnalogLowShelf::designLowShelfPrototype (int n, double gainDb, double stopBandDb) noexcept
{
    if (! orderInRange (n) || sameArguments (n, gainDb, stopBandDb))
        return valid;
    return designWith ([=] (PoleZeroLayout& layout) { return designChebyshevLowShelf (layout, n, gainDb, stopBandDb); });
}

//==============================================================================
namespace
{
    // This is the bilinear map with prewarp k = tan(π fc), and a point at infinity lands at -1,
    // the Nyquist point. With fc 0.25, k is 1, so s = -1 maps to 0.
    complex_t bilinearLow (complex_t c, double k) noexcept
    {
        if (isInfinite (c))
            return -1.0;
        return (1.0 + k * c) / (1.0 - k * c);
    }

    // The negated map turns the low-pass prototype into a high pass, and infinity lands at +1,
    // which is DC.
    complex_t bilinearHigh (complex_t c, double k) noexcept
    {
        if (isInfinite (c))
            return 1.0;
        return -(1.0 + k * c) / (1.0 - k * c);
    }

    template <class Transform>
    void mapOneToOne (PoleZeroLayout& digital, const PoleZeroLayout& analog, Transform&& t) noexcept
    {
        digital.reset();
        // Each digital pair is rebuilt from the first pole and first zero of the analog pair. For
        // odd order the single sits in pairs[full].
        const int full = analog.numPoles / 2;
        for (int i = 0; i < full; ++i)
            digital.addConjugatePair (t (analog.pairs[i].pole1), t (analog.pairs[i].zero1));
        if (analog.numPoles & 1)
            digital.addSingle (t (analog.pairs[full].pole1), t (analog.pairs[full].zero1));
    }

    struct BandEdges
    {
        double wl, wu;
    };

    BandEdges bandEdges (double fc, double fw) noexcept
    {
        // The edges are in radians: the centre minus half the width, and that value plus the
        // width, each then clamped just inside 0 and π. For fc 0.1 and fw 0.05 they come out as wl
        // ≈ 0.471 and wu ≈ 0.785.
        const double ww = twoPi * fw;
        const double wc = twoPi * fc;
        double wl = wc - ww / 2.0;
        double wu = wl + ww;
        if (wl < 1e-8)
            wl = 1e-8;
        if (wu > pi - 1e-8)
            wu = pi - 1e-8;
        return { wl, wu };
    }
}

void mapToLowPass (double fc, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept
{
    const double k = std::tan (pi * fc);
    mapOneToOne (digital, analog, [k] (complex_t c) { return bilinearLow (c, k); });
    digital.normalW = analog.normalW;
    digital.normalGain = analog.normalGain;
}

void mapToHighPass (double fc, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept
{
    const double k = 1.0 / std::tan (pi * fc);
    mapOneToOne (digital, analog, [k] (complex_t c) { return bilinearHigh (c, k); });
    // The normal frequency is mirrored, so the low-pass DC point 0 becomes π.
    digital.normalW = pi - analog.normalW;
    digital.normalGain = analog.normalGain;
}

void mapToBandPass (double fc, double fw, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept
{
    digital.reset();
    const auto edges = bandEdges (fc, fw);
    const double wl = edges.wl, wu = edges.wu;
    // a and b are the band transform's constants from the edge angles, and q = b²(a² - 1) feeds
    // the radicand below.
    const double a = std::cos ((wu + wl) / 2.0) / std::cos ((wu - wl) / 2.0);
    const double b = 1.0 / std::tan ((wu - wl) / 2.0);
    const double a2 = a * a, b2 = b * b, ab2 = 2.0 * a * b;
    const double q = b2 * (a2 - 1.0);

    auto transform = [=] (complex_t c, complex_t& first, complex_t& second)
    {
        // Zeros at infinity split into one at -1 and one at +1, putting nulls at both Nyquist and
        // DC.
        if (isInfinite (c))
        {
            first = -1.0;
            second = 1.0;
            return;
        }
        // The point first goes through (1 + c)/(1 - c), and then a quadratic is solved. Its two
        // roots, taken with opposite signs of the square root, are the two digital points made
        // from each analog one.
        const complex_t cp = (1.0 + c) / (1.0 - c);
        const complex_t v = 4.0 * (q + 1.0) * cp * cp + 8.0 * (q - 1.0) * cp + 4.0 * (q + 1.0);
        const complex_t s = std::sqrt (v);
        const complex_t den = 2.0 * (b - 1.0) * cp + 2.0 * (b + 1.0);
        first = (ab2 * (cp + 1.0) - s) / den;
        second = (ab2 * (cp + 1.0) + s) / den;
    };

    const int full = analog.numPoles / 2;
    // Every analog conjugate pair becomes two conjugate pairs, so the order doubles.
    for (int i = 0; i < full; ++i)
    {
        complex_t p1, p2, z1, z2;
        transform (analog.pairs[i].pole1, p1, p2);
        transform (analog.pairs[i].zero1, z1, z2);
        digital.addConjugatePair (p1, z1);
        digital.addConjugatePair (p2, z2);
    }
    if (analog.numPoles & 1)
    {
        complex_t p1, p2, z1, z2;
        transform (analog.pairs[full].pole1, p1, p2);
        transform (analog.pairs[full].zero1, z1, z2);
        // The two images of the real single pole need not be conjugates of each other, so they are
        // added as one general pair.
        digital.addPair (p1, p2, z1, z2);
    }

    const double w0 = analog.normalW;
    // For analog normalW 0 this is 2·atan(sqrt(tan(wl/2)·tan(wu/2))), the edges' geometric mean in
    // the tangent domain, which moves the normal point into the passband.
    digital.normalW = 2.0 * std::atan (std::sqrt (std::tan ((w0 + wl) / 2.0) * std::tan ((w0 + wu) / 2.0)));
    digital.normalGain = analog.normalGain;
}

void mapToBandStop (double fc, double fw, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept
{
    digital.reset();
    const auto edges = bandEdges (fc, fw);
    const double wl = edges.wl, wu = edges.wu;
    const double a = std::cos ((wu + wl) / 2.0) / std::cos ((wu - wl) / 2.0);
    const double b = std::tan ((wu - wl) / 2.0);
    const double a2 = a * a, b2 = b * b;

    auto transform = [=] (complex_t c, complex_t& first, complex_t& second)
    {
        // Unlike in the band pass, an infinite point gets cp = -1 and goes through the same
        // quadratic.
        const complex_t cp = isInfinite (c) ? complex_t (-1.0) : (1.0 + c) / (1.0 - c);
        const double f = 4.0 * (a2 + b2 - 1.0);
        const complex_t v = f * cp * cp + 8.0 * (b2 - a2 + 1.0) * cp + f;
        const complex_t s = std::sqrt (v);
        const complex_t den = (b - 1.0) * cp + (b + 1.0);
        first = (a * (1.0 - cp) + s / 2.0) / den;
        second = (a * (1.0 - cp) - s / 2.0) / den;
    };

    const int full = analog.numPoles / 2;
    for (int i = 0; i < full; ++i)
    {
        complex_t p1, p2, z1, z2;
        transform (analog.pairs[i].pole1, p1, p2);
        transform (analog.pairs[i].zero1, z1, z2);
        if (z2 == z1)
            z2 = std::conj (z1);
        digital.addConjugatePair (p1, z1);
        digital.addConjugatePair (p2, z2);
    }
    if (analog.numPoles & 1)
    {
        complex_t p1, p2, z1, z2;
        transform (analog.pairs[full].pole1, p1, p2);
        transform (analog.pairs[full].zero1, z1, z2);
        digital.addPair (p1, p2, z1, z2);
    }

    // Gain is referenced at the end farther from the stop band: Nyquist when the centre lies below
    // a quarter of the rate, otherwise DC.
    digital.normalW = fc < 0.25 ? pi : 0.0;
    digital.normalGain = analog.normalGain;
}

} // namespace Dsp
