/*
 * Unit tests for the curve maths helpers: root choice, fast power and exponential approximations,
 * exponential bend shapes, triangular numbers, and cubic splines. The class spline is checked
 * against a Gaussian-elimination reference defined here. The four-knot stack spline is then
 * checked against the class, so both routes must agree.
 */
#include <gtest/gtest.h>

#include "CURVES/CurveMaths.h"
#include "ENGINE/LookupTables.h"

#include <cmath>

TEST (CurveMaths, QuadraticRootPicksTheDocumentedRoot)
{
    // x^2 - 3x + 2 has roots 1 and 2, and the larger one is expected.
    EXPECT_DOUBLE_EQ (quadraticRoot (1.0, -3.0, 2.0), 2.0);
    EXPECT_DOUBLE_EQ (quadraticRoot (1.0, 2.0, 5.0), -1.0);   // no real root: the vertex
}

TEST (CurveMaths, FastPowMatchesItsBitPatternValues)
{
    // Exact equality is intended: these values fix the approximation's output bit for bit, so any
    // change to its formula fails here even if accuracy holds.
    EXPECT_EQ (fastPow (2.0, 0.0), 1.0);
    EXPECT_EQ (fastPow (1.0, 1.0), 1.0000152587890625);
    EXPECT_EQ (fastPow (2.0, 3.0), 8.0001220703125);
    EXPECT_EQ (fastPow (10.0, 2.0), 99.990234375);
    EXPECT_EQ (fastPow (2.0, -200.0), 1.1755177525066417e-38);
}

TEST (CurveMaths, FastPowStaysCloseToPowOverTheCurveRange)
{
    // Sweeps bases from 0.01 to just under 4 against exponents from a cube root up to 7.5;
    // comparing the ratio to 1 makes the tolerance relative, 0.1%.
    for (double a = 0.01; a < 4.0; a += 0.037)
        for (double b : { 1.0 / 3.0, 0.5, 1.0, 2.0, 7.5 })
            EXPECT_NEAR (fastPow (a, b) / std::pow (a, b), 1.0, 1e-3) << a << "^" << b;
}

TEST (CurveMaths, FastExpSaturatesAndApproximates)
{
    // Inputs below -126 clamp to the -126 result instead of underflowing further.
    EXPECT_EQ (fastExp2 (-200.0f), fastExp2 (-126.0f));
    EXPECT_NEAR (fastExp2 (-126.0f), 1.2e-38, 0.1e-38);
    for (float v = -10.0f; v < 10.0f; v += 0.173f)
        EXPECT_NEAR (fastExp (v) / std::exp (v), 1.0, 1e-4) << v;
}

TEST (CurveMaths, ExponentialShapes)
{
    // With a zero first argument, the second comes back exactly.
    EXPECT_EQ (expShape (0.0, 0.37), 0.37);
    // The closed form for first argument 1 and bend 0.5 uses exponents 10 and 20; the next line
    // pins its value near 4.54e-5.
    EXPECT_NEAR (expShape (1.0, 0.5), (1.0 - std::exp (10.0)) / (1.0 - std::exp (20.0)), 1e-15);
    EXPECT_NEAR (expShape (1.0, 0.5), 0.0000454, 1e-7);
    for (double bend : { -1.0, -0.3, 0.2, 0.9 })
    {
        // For every bend tried, the bipolar shape keeps 0, 0.5 and 1 fixed, so only the curvature
        // between them changes.
        EXPECT_DOUBLE_EQ (expShapeBipolar (bend, 0.5), 0.5) << bend;
        EXPECT_NEAR (expShapeBipolar (bend, 0.0), 0.0, 1e-6) << bend;
        EXPECT_NEAR (expShapeBipolar (bend, 1.0), 1.0, 1e-6) << bend;
    }
}

TEST (CurveMaths, TriangularNumbers)
{
    EXPECT_EQ (triangularNumber (4), 10);
    EXPECT_EQ (triangularNumber (0), 0);
    EXPECT_EQ (triangularNumber (-1), 0);
    // 100000 × 100001 / 2 exceeds 32-bit range, so the count must be computed in 64 bits.
    EXPECT_EQ (triangularNumber (100000), 5000050000LL);
}

// Natural cubic spline reference: second derivatives M from the textbook system
// h_{i-1} M_{i-1} + 2 (h_{i-1} + h_i) M_i + h_i M_{i+1} = 6 (slope_i - slope_{i-1}), M_0 = M_{n-1} = 0,
// solved by plain Gaussian elimination.
static double referenceNaturalSpline (const std::vector<double>& xv, const std::vector<double>& yv, double X)
{
    // Fixed arrays cap the reference at 8 knots, and it needs at least 2.
    constexpr int maxN = 8;
    const int n = (int) xv.size();
    const double* x = xv.data();
    const double* y = yv.data();
    // Augmented matrix: column n holds the right-hand side.
    double m[maxN][maxN + 1] = {};
    m[0][0] = 1.0;
    m[n - 1][n - 1] = 1.0;
    for (int i = 1; i < n - 1; ++i)
    {
        const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
        m[i][i - 1] = h0;
        m[i][i] = 2.0 * (h0 + h1);
        m[i][i + 1] = h1;
        m[i][n] = 6.0 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
    }
    // Forward elimination without pivoting works because each inner row is diagonally dominant for
    // increasing x, so no pivot is zero.
    for (int c = 0; c < n; ++c)
        for (int r = c + 1; r < n; ++r)
        {
            const double f = m[r][c] / m[c][c];
            for (int k = c; k <= n; ++k)
                m[r][k] -= f * m[c][k];
        }
    double M[maxN] = {};
    for (int r = n - 1; r >= 0; --r)
    {
        double s = m[r][n];
        for (int k = r + 1; k < n; ++k)
            s -= m[r][k] * M[k];
        M[r] = s / m[r][r];
    }
    int i = 0;
    // X outside the knots falls into the first or last interval and extrapolates that interval's
    // cubic.
    while (i < n - 2 && X > x[i + 1])
        ++i;
    const double h = x[i + 1] - x[i], a = (x[i + 1] - X) / h, b = (X - x[i]) / h;
    return a * y[i] + b * y[i + 1] + ((a * a * a - a) * M[i] + (b * b * b - b) * M[i + 1]) * h * h / 6.0;
}

TEST (CurveMaths, CubicSplineMatchesATextbookNaturalSpline)
{
    // Uneven spacing makes the h terms matter.
    const std::vector<double> x { 0.0, 0.13, 0.5, 0.61, 1.0 }, y { 0.2, 0.9, 0.4, 0.45, 0.1 };
    CubicSpline s;
    s.setKnots (x, y, true);
    for (double X = 0.0; X <= 1.0; X += 0.01)
        EXPECT_NEAR (s.evaluate (X), referenceNaturalSpline (x, y, X), 1e-12) << X;
}

TEST (CurveMaths, CubicSplineThroughThreeKnotsAndItsLeftExtrapolation)
{
    CubicSpline s;
    s.setKnots ({ 0.0, 1.0, 2.0 }, { 0.0, 1.0, 0.0 }, true);
    EXPECT_NEAR (s.evaluate (1.0), 1.0, 1e-15);
    // Natural ends: to the left it continues along its quadratic b0, c0 (b0 = 0 here).
    EXPECT_NEAR (s.evaluate (-0.5), s.c0 * -0.5, 1e-15);
    // From 4·M1 = 6(-1 - 1), M1 = -3, so the left slope is 1 - (2·0 + (-3))/6 = 1.5.
    EXPECT_NEAR (s.c0, 1.5, 1e-12);
}

TEST (CurveMaths, FourKnotStackSplineEqualsTheSplineClass)
{
    const double kx[4] = { 0.1, 0.3, 0.35, 0.9 }, ky[4] = { 0.7, 0.1, 0.95, 0.3 };
    CubicSpline s;
    s.setKnots ({ kx, kx + 4 }, { ky, ky + 4 }, true);
    for (double X = 0.0; X <= 1.0; X += 0.0125)
        EXPECT_NEAR (naturalSpline4 (kx, ky, X), s.evaluate (X), 1e-13) << X;
}

TEST (CurveMaths, QuadraticSegmentWithCoincidingHandlesLeavesItsInputAlone)
{
    const double x[4] = { 0.0, 0.5, 0.5, 1.0 }, y[4] = { 0.0, 0.0, 0.3, 1.0 };
    // The two inner x values coincide, a degenerate case; the result must stay finite and the
    // input array must stay unchanged.
    const double v = quadraticSegmentValue (x, y, 0.25);
    EXPECT_TRUE (std::isfinite (v));
    EXPECT_EQ (x[1], 0.5);
}
