/*
 * Finds every complex root of a polynomial. refineRootLaguerre moves one starting point onto a
 * root. solveRoots finds the roots one at a time on a copy of the coefficients, dividing each root
 * out before it seeks the next one. It then polishes every root against the undivided coefficients
 * and orders them with sortRootsByImaginary. The work array is overwritten on each call, while
 * coef is only read.
 */
#include "DSP/Dsp/RootFinder.h"

namespace Dsp
{
namespace
{
    constexpr int maxIterations = 80;
    constexpr double epsilon = 2.220446049250313e-16; // 2^-52
    // Fractional steps taken at iterations 10, 20, ..., 80 to break limit cycles.
    constexpr double fractions[] = { 0.5, 0.25, 0.75, 0.13, 0.38, 0.62, 0.88, 1.0 };
}

bool refineRootLaguerre (int m, const complex_t* a, complex_t& x) noexcept
{
    if (m < 1)
        return false;

    for (int iteration = 1; iteration <= maxIterations; ++iteration)
    {
        complex_t b = a[m], d (0.0), f (0.0);
        double err = std::abs (b);
        const double r = std::abs (x);
        // Horner's scheme in one pass: b ends as p(x), d as p'(x) and f as p''(x)/2, while err
        // builds a bound on the rounding carried in b.
        for (int j = m - 1; j >= 0; --j)
        {
            f = x * f + d;
            d = x * d + b;
            b = x * b + a[j];
            err = std::abs (b) + r * err;
        }

        // The root is reached once |p(x)| is no larger than the rounding error it could hold.
        if (std::abs (b) <= epsilon * err)
            return true;

        const complex_t g = d / b;
        const complex_t g2 = g * g;
        const complex_t h = g2 - 2.0 * f / b;
        const complex_t s = std::sqrt (double (m - 1) * (double (m) * h - g2));
        const complex_t gp = g + s;
        const complex_t gm = g - s;
        const double absP = std::abs (gp);
        const double absM = std::abs (gm);
        const complex_t chosen = absP >= absM ? gp : gm;

        // When both denominators are zero, the step is 1 + |x| long, in a direction that turns
        // with the iteration count.
        const complex_t dx = std::max (absP, absM) > 0.0
                               ? double (m) / chosen
                               : (1.0 + r) * complex_t (std::cos ((double) iteration), std::sin ((double) iteration));

        const complex_t x1 = x - dx;
        if (x1 == x)
            return true;

        if (isNaN (x1))
            return false;

        // Iterations 10, 20, ... 80 step only part of the way (iteration 30 takes 0.75 of dx).
        if (iteration % 10 != 0)
            x = x1;
        else
            x -= fractions[iteration / 10 - 1] * dx;
    }
    return false;
}

void sortRootsByImaginary (complex_t* roots, int n) noexcept
{
    for (int i = 1; i < n; ++i)
    {
        const complex_t value = roots[i];
        int j = i - 1;
        while (j >= 0 && roots[j].imag() < value.imag())
        {
            roots[j + 1] = roots[j];
            --j;
        }
        roots[j + 1] = value;
    }
}

bool PolynomialRootFinderBase::solveRoots (int n) noexcept
{
    if (n < 1 || n > degreeCapacity)
        return false;

    for (int i = 0; i <= n; ++i)
        work[i] = coef[i];

    for (int j = n - 1; j >= 0; --j)
    {
        complex_t x (0.0);
        if (! refineRootLaguerre (j + 1, work, x))
            return false;
        // An imaginary part below 2e-30 of the real part is set to zero, so real roots come out
        // exactly real.
        if (std::abs (x.imag()) <= 2.0e-30 * std::abs (x.real()))
            x = complex_t (x.real(), 0.0);
        found[j] = x;

        // Synthetic division by (x - root) leaves the quotient in work[0..j] and drops the
        // remainder in b. For x^2 - 3x + 2 (work 2, -3, 1) and root 1 it leaves -2, 1, that is x -
        // 2.
        complex_t b = work[j + 1];
        for (int k = j; k >= 0; --k)
        {
            const complex_t c = work[k];
            work[k] = b;
            b = x * b + c;
        }
    }

    // Each divided-out root carries the rounding of every division before it, so it is refined
    // again against the full polynomial.
    for (int j = 0; j < n; ++j)
        if (! refineRootLaguerre (n, coef, found[j]))
            return false;

    Dsp::sortRootsByImaginary (found, n);
    return true;
}

} // namespace Dsp
