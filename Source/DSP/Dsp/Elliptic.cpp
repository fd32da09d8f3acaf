/*
 * Designs the elliptic analog low-pass prototype. Complete elliptic integrals come from an
 * arithmetic-geometric mean, and a sine series gives the zero positions. expandProduct turns
 * products of linear factors into polynomial coefficients, and extractQuadraticFactors splits the
 * resulting polynomial into quadratics with a Bairstow iteration. designLowPassPrototype converts
 * each quadratic into a conjugate pole pair matched with one imaginary zero, and an odd order adds
 * one real pole. Fixed 64-entry arrays and the iteration limits below keep every loop bounded.
 */
#include "DSP/Dsp/Prototypes.h"

namespace Dsp
{
namespace
{
    constexpr int arraySize = 64;            // orders up to 12 need at most 2 * 12 + 2 entries
    constexpr int maxMeanIterations = 64;    // the AGM settles in well under 10 for valid moduli
    constexpr int maxSeriesTerms = 1000;
    constexpr int maxBairstowIterations = 500;
}

// Starts from the complementary modulus and averages until the half-difference stops shrinking.
// With k = 0, a = c = 1 and e = 0 is not below b = 0, so it returns pi/2. Non-convergence or a NaN
// input yields NaN, which the caller tests.
double Elliptic::AnalogLowPass::completeEllipticIntegral (double k) noexcept
{
    double a = std::sqrt (1.0 - k * k);
    double c = 1.0;
    double b = 1.0 - a;
    for (int i = 0; i < maxMeanIterations; ++i)
    {
        const double mean = (a + c) / 2.0;
        const double e = (c - a) / 2.0;
        a = std::sqrt (a * c);
        if (! (e < b))
            return pi / (2.0 * mean);
        b = e;
        c = mean;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

double Elliptic::AnalogLowPass::jacobiSnSeries (double u) const noexcept
{
    // qn is the nome exp(-pi K'/K). Terms stop once q^(j+1/2) drops below 1e-7, and a tiny
    // sqrt(qn) keeps only the first term. The caller applies the 2 pi / K scale.
    const double qn = std::exp (-pi * Kprime / K);
    const double v = (pi / 2.0) * u / K;
    const double rootQ = std::sqrt (qn);
    double sum = rootQ * std::sin (v) / (1.0 - qn);
    if (rootQ >= 1e-7)
    {
        for (int j = 1; j <= maxSeriesTerms; ++j)
        {
            const double t = std::pow (qn, j + 0.5);
            sum += std::sin ((2 * j + 1) * v) * t / (1.0 - t * t);
            if (! (t >= 1e-7))
                break;
        }
    }
    return sum;
}

// Arrays are 1-based: b gets the coefficients of the product of (x + c[i]) for i = 1..count,
// constant term first, with b[count + 1] = 1. With c = {_, 2, 3} and count 2, b becomes {_, 6, 5,
// 1}, that is x^2 + 5x + 6.
void Elliptic::expandProduct (const double* c, double* b, int count) noexcept
{
    b[1] = c[1];
    b[2] = 1.0;
    for (int i = 2; i <= count; ++i)
    {
        for (int j = i - 1; j >= 1; --j)
            b[j + 1] = c[i] * b[j + 1] + b[j];
        b[1] = c[i] * b[1];
        b[i + 1] = 1.0;
    }
}

// A is made monic and deflated in place. Each pass finds a factor x^2 + pp x + qq by Newton steps
// on two synthetic divisions, stores it 1-based, and lowers the degree by 2. A degree-1 remainder
// x + A[1] becomes leftover = -A[1]. Non-finite or unsettled steps return false.
bool Elliptic::extractQuadraticFactors (double* A, int m, double* p, double* q, double& leftover) noexcept
{
    leftover = 0.0;
    for (int i = 1; i <= m; ++i)
        A[i] /= A[0];
    A[0] = 1.0;

    double b[arraySize] {}, c[arraySize] {};
    int t = m;
    int factor = 1;
    while (t > 2)
    {
        double pp = 0.0, qq = 0.0;
        bool settled = false;
        for (int iteration = 0; iteration < maxBairstowIterations; ++iteration)
        {
            b[0] = 1.0;
            b[1] = A[1] - pp;
            for (int j = 2; j <= t; ++j)
                b[j] = A[j] - pp * b[j - 1] - qq * b[j - 2];
            c[0] = 1.0;
            c[1] = b[1] - pp;
            for (int j = 2; j <= t - 1; ++j)
                c[j] = b[j] - pp * c[j - 1] - qq * c[j - 2];

            double h = (b[t - 1] - c[t - 1]) * c[t - 3] + c[t - 2] * c[t - 2];
            // A zero Jacobian is replaced by a small value so the division below stays defined.
            if (h == 0.0)
                h = 0.001;
            const double dq = (c[t - 2] * b[t] - (c[t - 1] - b[t - 1]) * b[t - 1]) / h;
            const double dp = (b[t - 1] * c[t - 2] - c[t - 3] * b[t]) / h;
            pp += dp;
            qq += dq;
            if (! std::isfinite (pp) || ! std::isfinite (qq))
                return false;
            if (std::fabs (dq + dp) < 1e-6)
            {
                settled = true;
                break;
            }
        }
        if (! settled)
            return false;

        p[factor] = pp;
        q[factor] = qq;
        ++factor;

        A[1] -= pp;
        for (int j = 2; j <= t - 2; ++j)
            A[j] -= qq * A[j - 2] + pp * A[j - 1];
        t -= 2;
    }

    if (t == 2)
    {
        p[factor] = A[1];
        q[factor] = A[2];
    }
    else if (t == 1)
    {
        leftover = -A[1];
    }
    return true;
}

bool Elliptic::AnalogLowPass::designLowPassPrototype (int n, double rippleDb, double transitionWidth) noexcept
{
    if (! orderInRange (n) || sameArguments (n, rippleDb, transitionWidth))
        return valid;

    return designWith ([&] (PoleZeroLayout& layout)
    {
        layout.reset();

        // For example, ripple 1 dB gives e2 of about 0.259, and transition width 0 gives xi = 5/e
        // + 1, about 2.84.
        const double e2 = std::pow (10.0, rippleDb / 10.0) - 1.0;
        const double xi = 5.0 * std::exp (transitionWidth - 1.0) + 1.0;
        K = completeEllipticIntegral (1.0 / xi);
        Kprime = completeEllipticIntegral (std::sqrt (1.0 - 1.0 / (xi * xi)));
        if (! std::isfinite (K) || ! std::isfinite (Kprime) || ! std::isfinite (e2))
            return false;

        double zeros[arraySize] {}, z1[arraySize] {}, c[arraySize] {}, b[arraySize] {}, d[arraySize] {};
        double fz[arraySize] {}, qz[arraySize] {}, A[arraySize] {}, p[arraySize] {}, q[arraySize] {};

        // For n = 5, nin = 1 and nh = 2, so h is 2 and 4 and u is 2K/5 and 4K/5; even orders use
        // odd h.
        const int nin = n % 2;
        const int nh = n / 2;
        for (int i = 0; i < nh; ++i)
        {
            const int h = nin ? 2 * i + 2 : 2 * i + 1;
            const double u = h * K / n;
            zeros[i] = 1.0 / ((twoPi / K) * jacobiSnSeries (u));
        }
        zeros[nh] = std::numeric_limits<double>::infinity();

        for (int i = 1; i <= nh; ++i)
            z1[i] = std::sqrt (1.0 - 1.0 / (zeros[nh - i] * zeros[nh - i]));
        const double eps = std::sqrt (e2);
        // m equals n and em is its even part, so n = 5 gives em = 4 and em/2 = 2 quadratic
        // factors.
        const int m = nin + 2 * nh;
        const int em = 2 * (m / 2);

        // Numerator square.
        if (nin == 1)
            c[1] = 1.0;
        for (int i = 1; i <= nh; ++i)
            c[nin + i] = c[nin + nh + i] = z1[i];
        expandProduct (c, b, m);
        for (int j = 0; j <= em; j += 2)
            d[j] = eps * b[j + 1];
        for (int i = 0; i <= 2 * em; i += 2)
        {
            double s = 0.0;
            for (int j = std::max (0, i - em); j <= std::min (i, em); j += 2)
                s += d[j] * d[i - j];
            // Coefficients are scaled by a power of 10 per degree; the divisions of p by 10 and q
            // by 100 below undo this.
            fz[i] = std::pow (10.0, m - i / 2) * s;
        }

        // Denominator.
        for (int i = 1; i <= nin; ++i)
            c[i] = -10.0;
        for (int i = 1; i <= nh; ++i)
        {
            c[nin + i] = -10.0 * z1[i] * z1[i];
            c[nin + nh + i] = c[nin + i];
        }
        expandProduct (c, b, m);
        const double sign = nin == 1 ? -1.0 : 1.0;
        for (int j = 0; j <= 2 * m; j += 2)
            qz[j] = sign * b[j / 2 + 1];

        if (em < m)
            fz[2 * m] = 0.0;
        for (int i = 0; i <= m; ++i)
            A[m - i] = qz[2 * i] + fz[2 * i];

        double a0 = 0.0;
        if (! extractQuadraticFactors (A, m, p, q, a0))
            return false;

        constexpr double fbb = 0.025330295910584447; // 1 / (4 pi^2)
        constexpr double fb = 0.15915494309189535;   // 1 / (2 pi)
        // Each quadratic factor r becomes one pole pair, matched with zeros[r - 1] on the
        // imaginary axis.
        for (int r = 1; r <= em / 2; ++r)
        {
            p[r] /= 10.0;
            q[r] /= 100.0;
            const double dd = 1.0 + p[r] + q[r];
            const double B = (1.0 + p[r] / 2.0) * fbb / dd;
            const double zf = fb / std::pow (dd, 0.25);
            const double zq = 1.0 / std::sqrt (std::fabs (2.0 * (1.0 - B / (zf * zf))));
            const double zw = twoPi * zf;
            const complex_t pole (-0.5 * zw / zq, 0.5 * std::sqrt (std::fabs (zw * zw / (zq * zq) - 4.0 * zw * zw)));
            layout.addConjugatePair (pole, complex_t (0.0, zeros[r - 1]));
        }

        // Odd orders leave a real root in a0, which gives one real pole with its zero at infinity.
        if (a0 != 0.0)
            layout.addSingle (-twoPi * std::sqrt (fbb / (0.1 * a0 - 1.0)), infinity());

        layout.normalW = 0.0;
        // Odd orders normalise to 1 at DC; even orders sit at the bottom of the ripple there, so 1
        // dB gives about 0.891.
        layout.normalGain = nin ? 1.0 : std::pow (10.0, -rippleDb / 20.0);
        return true;
    });
}

} // namespace Dsp
