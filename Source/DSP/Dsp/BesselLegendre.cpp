/*
 * Builds analog low-pass prototypes of the Bessel and Legendre kinds as pole lists. Each design
 * loads a polynomial into a root finder, solves it, and turns the roots into conjugate pole pairs,
 * plus one real pole for odd orders, all with zeros at infinity. Bessel uses the reverse Bessel
 * polynomial directly. Legendre first builds a polynomial w with
 * LegendrePolynomialFinderBase::solve, forms 1 + w(-s²) and keeps the left-half-plane roots.
 */
#include "DSP/Dsp/Prototypes.h"

namespace Dsp
{
namespace
{
    double factorial (int n) noexcept
    {
        double r = 1.0;
        for (int i = 2; i <= n; ++i)
            r *= i;
        return r;
    }

    // Pairs from roots sorted by imaginary part, largest first: conjugate pairs from the
    // upper half, then the real root for odd n.
    void addPolesFromRoots (PoleZeroLayout& layout, const complex_t* roots, int n) noexcept
    {
        // Takes roots[0 .. n/2 - 1] as the upper members of conjugate pairs and, for odd n,
        // roots[n/2] as the real pole. For n = 5 that is pairs from roots[0] and roots[1] and a
        // single pole from roots[2].
        for (int k = 0; k < n / 2; ++k)
            layout.addConjugatePair (roots[k], infinity());
        if (n & 1)
            layout.addSingle (roots[n / 2].real(), infinity());
    }
}

double reverseBesselCoefficient (int k, int n) noexcept
{
    // Coefficient of s^k in the degree-n reverse Bessel polynomial. For n = 2, k = 0, 1, 2 gives
    // 3, 3, 1, that is 3 + 3s + s².
    return factorial (2 * n - k) / (std::pow (2.0, n - k) * factorial (k) * factorial (n - k));
}

bool Bessel::AnalogLowPass::design (int n, PolynomialRootFinderBase& finder) noexcept
{
    // Returns the current valid flag untouched when the order is out of range, needs more roots
    // than the finder holds, or repeats the last design.
    if (! orderInRange (n) || n > finder.capacity() || sameArguments (n))
        return valid;

    return designWith ([n, &finder] (PoleZeroLayout& layout)
    {
        layout.reset();
        // There are n + 1 real coefficients, lowest power first; a failed root solve reports false
        // with the layout left empty.
        for (int k = 0; k <= n; ++k)
            finder.coefficients()[k] = complex_t (reverseBesselCoefficient (k, n), 0.0);
        if (! finder.solveRoots (n))
            return false;
        addPolesFromRoots (layout, finder.roots(), n);
        return true;
    });
}

//==============================================================================
void legendrePolynomial (int degree, double* p) noexcept
{
    // Fills p[0 .. degree] with the coefficients of P_degree, lowest power first, so p must hold
    // degree + 1 values; above degree 64 p stays all zero.
    for (int i = 0; i <= degree; ++i)
        p[i] = 0.0;

    if (degree == 0)
    {
        p[0] = 1.0;
        return;
    }
    if (degree == 1)
    {
        p[1] = 1.0;
        return;
    }

    // Bonnet: j P_j = (2j - 1) x P_(j-1) - (j - 1) P_(j-2), from P_1 = x and P_2 = (3x^2 - 1) / 2.
    constexpr int maxDegree = 64;
    if (degree > maxDegree)
        return;
    double older[maxDegree + 2] {}, old[maxDegree + 2] {};
    older[1] = 1.0;
    old[0] = -0.5;
    old[2] = 1.5;
    if (degree == 2)
    {
        for (int i = 0; i <= 2; ++i)
            p[i] = old[i];
        return;
    }

    // Multiplying by x is a shift up by one index. For j = 3: next[1] = (5·(-0.5) - 2·1) / 3 =
    // -1.5 and next[3] = 5·1.5 / 3 = 2.5, giving P_3 = -1.5x + 2.5x³.
    for (int j = 3; j <= degree; ++j)
    {
        double next[maxDegree + 2] {};
        for (int i = 0; i <= j; ++i)
        {
            const double shifted = i > 0 ? old[i - 1] : 0.0;
            next[i] = ((2.0 * j - 1.0) * shifted - (j - 1.0) * older[i]) / j;
        }
        for (int i = 0; i <= j; ++i)
        {
            older[i] = old[i];
            old[i] = next[i];
        }
    }
    for (int i = 0; i <= degree; ++i)
        p[i] = old[i];
}

bool LegendrePolynomialFinderBase::solve (int n) noexcept
{
    // Every member buffer is cleared over 2n + 4 entries, so each must hold that many doubles; the
    // result is w[0 .. n] with w[0] = 0.
    if (n < 1 || n > capacity)
        return false;

    const int size = 2 * n + 4;
    for (int i = 0; i < size; ++i)
        w[i] = a[i] = legendre[i] = sum[i] = square[i] = previous1[i] = previous2[i] = 0.0;

    const int k = (n - 1) / 2;

    // Weights of the Legendre series.
    if (n & 1)
    {
        // For odd n every a[i] up to k is set: n = 3 gives a[0] = 1/(2√2) and a[1] = 3/(2√2). For
        // even n only indices with k's parity are set: n = 4 gives a[1] = 3/√6, and a[0] stays 0.
        for (int i = 0; i <= k; ++i)
            a[i] = (2 * i + 1) / ((k + 1) * std::sqrt (2.0));
    }
    else
    {
        const double c = std::sqrt ((k + 1.0) * (k + 2.0));
        for (int i = (k & 1); i <= k; i += 2)
            a[i] = (2 * i + 1) / c;
    }

    // s(x) = sum a[i] P_i(x)
    sum[0] = a[0];
    if (k >= 1)
        sum[1] += a[1];
    for (int i = 2; i <= k; ++i)
    {
        legendrePolynomial (i, legendre);
        for (int j = 0; j <= i; ++j)
            sum[j] += a[i] * legendre[j];
    }

    // q(x) = s(x)^2, times (1 + x) for even n.
    for (int i = 0; i <= k; ++i)
        for (int j = 0; j <= k; ++j)
            previous1[i + j] += sum[i] * sum[j];
    int qDegree = 2 * k;
    // Multiplying by 1 + x raises the degree by one, so Q always has degree n. For n = 4, q has
    // degree 3 and Q has degree 4.
    if ((n & 1) == 0)
    {
        for (int i = 0; i <= qDegree + 1; ++i)
            previous2[i] = previous1[i] + (i > 0 ? previous1[i - 1] : 0.0);
        ++qDegree;
        for (int i = 0; i <= qDegree; ++i)
            previous1[i] = previous2[i];
    }

    // Q(x) = integral of q from 0, in square[0 .. qDegree + 1].
    square[0] = 0.0;
    for (int j = 0; j <= qDegree; ++j)
        square[j + 1] = previous1[j] / (j + 1);

    // w(x) = Q(2x - 1) - Q(-1); previous2 holds (2x - 1)^i.
    for (int i = 0; i <= n; ++i)
        previous2[i] = 0.0;
    previous2[0] = 1.0;
    // Each pass multiplies previous2 by (2x - 1) in place, from the top index down so that each
    // entry still reads the old value below it. j starts at 1 because the constant of Q(2x - 1) is
    // Q(-1), which cancels.
    for (int i = 1; i <= n; ++i)
    {
        for (int j = i; j >= 0; --j)
            previous2[j] = 2.0 * (j > 0 ? previous2[j - 1] : 0.0) - previous2[j];
        for (int j = 1; j <= i; ++j)
            w[j] += square[i] * previous2[j];
    }
    w[0] = 0.0;

    if ((n & 1) == 0)
        w[1] = 0.0;
    return true;
}

bool Legendre::AnalogLowPass::design (int n, LegendrePolynomialFinderBase& poly, PolynomialRootFinderBase& finder) noexcept
{
    if (! orderInRange (n) || 2 * n > finder.capacity() || sameArguments (n))
        return valid;

    return designWith ([n, &poly, &finder] (PoleZeroLayout& layout)
    {
        layout.reset();
        if (! poly.solve (n))
            return false;

        const double* w = poly.coefficients();
        complex_t* c = finder.coefficients();
        for (int i = 0; i <= 2 * n; ++i)
            c[i] = 0.0;
        // c holds 1 + w(-s²): the x^m term of w becomes (-1)^m s^(2m), so only even powers are
        // set.
        c[0] = 1.0 + w[0];
        for (int m = 1; m <= n; ++m)
            c[2 * m] = ((m & 1) ? -1.0 : 1.0) * w[m];

        if (! finder.solveRoots (2 * n))
            return false;

        // Left-half-plane roots to the front, in their order.
        complex_t* roots = finder.roots();
        int left = 0;
        // This is a stable move of every root with real part ≤ 0 to the front. Fewer than n such
        // roots fails the design.
        for (int i = 0; i < 2 * n; ++i)
        {
            if (roots[i].real() <= 0.0)
            {
                const complex_t r = roots[i];
                for (int j = i; j > left; --j)
                    roots[j] = roots[j - 1];
                roots[left++] = r;
            }
        }
        if (left < n)
            return false;

        // Only the first n roots, the left-half ones, are ordered for addPolesFromRoots.
        finder.sortRootsByImaginary (n);
        addPolesFromRoots (layout, roots, n);
        return true;
    });
}

} // namespace Dsp
