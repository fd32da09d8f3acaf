/*
 * Provides the numeric helpers for curves: a bit-pattern approximation of 2^v and e^v, a quadratic
 * Bezier segment read at an x, exponential shaping curves, and cubic splines.
 * CubicSpline::setKnots fills a tridiagonal system for the per-knot quadratic terms and solves it
 * with BandMatrix (row scaling, LU without pivoting, then forward and back substitution).
 * finishCoefficients then derives the cubic and linear terms, and evaluatePieces reads the pieces.
 * naturalSpline4 repeats those steps on stack arrays for four knots.
 */
#include "CURVES/CurveMaths.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    inline float floatFromBits (uint32_t bits) noexcept
    {
        float f;
        // memcpy reinterprets the integer bits as a float without breaking aliasing rules.
        std::memcpy (&f, &bits, sizeof f);
        return f;
    }
}

float fastExp2 (float v) noexcept
{
    // Inputs below -126 are read as -126.
    const float p = std::max (v, -126.0f);
    const float w = std::trunc (p);
    // z is the fractional part in 0..1; trunc rounds toward zero, so negatives get 1 added, e.g. v
    // = -2.5 gives w = -2 and z = -0.5 + 1 = 0.5.
    const float z = p - w + (v < 0.0f ? 1.0f : 0.0f);
    const float scaled = (p + 121.274055f + 27.728024f / (4.8425255f - z) - 1.4901291f * z) * 8388608.0f;
    // The scaled sum is used directly as the bit pattern of the result.
    return floatFromBits ((uint32_t) (int64_t) scaled);
}

float fastExp (float v) noexcept
{
    return fastExp2 (v * 1.442695f);
}

double quadraticRoot (double a, double b, double c) noexcept
{
    const double d = b * b - 4.0 * a * c;
    if (d > 0.0)
        return (std::sqrt (d) - b) / (2.0 * a);
    return -b / (2.0 * a);
}

double quadraticBezierValue (double t, const double y[4]) noexcept
{
    const double s = 1.0 - t;
    return s * s * y[0] + 2.0 * s * t * y[2] + t * t * y[3];
}

double quadraticSegmentValue (const double x[4], const double y[4], double X) noexcept
{
    // Coinciding handles would make the x polynomial degenerate: nudge a local copy.
    float x1 = (float) x[1];
    if (x[1] == x[2])
        x1 += 0.000001f;

    const float x0 = (float) x[0], x3 = (float) x[3];
    // The x polynomial of the Bezier x0, x1, x3 is a u^2 + b u + x0; solving a u^2 + b u + (x0 -
    // X) = 0 gives the parameter u. For example, x = {0, 0.5, _, 1} gives a = 0 and b = 1, so u =
    // X.
    const float a = x3 - 2.0f * x1 + x0;
    const float b = 2.0f * (x1 - x0);
    const double c = (double) x0 - X;

    double u;
    if (a == 0.0f)
        u = b != 0.0f ? -c / (double) b : 0.0;   // linear: the root formula would divide by 0 (NaN)
    else
        u = quadraticRoot (a, b, c);
    return quadraticBezierValue (u, y);
}

double expShape (double bend, double x) noexcept
{
    if (bend == 0.0)
        return x;
    // Both ends are fixed: x = 0 gives 0 and x = 1 gives 1 for any nonzero bend; bend 0 is handled
    // separately to avoid 0/0.
    return (1.0 - std::exp (20.0 * bend * x)) / (1.0 - std::exp (20.0 * bend));
}

double expShapeBipolar (double bend, double x) noexcept
{
    if (bend == 0.0)
        return x;
    // s maps x to -1..1; the upper half uses k s, and the lower half mirrors it. For example, x =
    // 0.5 takes the lower branch with exponent -k, which gives c = 0 and a result of 0.5; x = 0
    // gives c = -1 and a result of 0.
    const double s = 2.0 * x - 1.0;
    const double k = 25.0 * bend;
    double c;
    if (s > 0.0)
        c = (1.0 - fastExp ((float) (k * s))) / (1.0 - fastExp ((float) k));
    else
        c = (1.0 - fastExp ((float) (-(s + 1.0) * k))) / (1.0 - fastExp ((float) -k)) - 1.0;
    return (c + 1.0) * 0.5;
}

int64_t triangularNumber (int n) noexcept
{
    if (n < 0)
        return 0;
    // Widening before the multiply keeps large n from overflowing int; n = 4 gives 10.
    return (int64_t) n * (int64_t) (n + 1) / 2;
}

//==============================================================================
void BandMatrix::resize (int dim, int upper, int lower)
{
    n = dim; up = upper; low = lower;
    // Band k holds A(i, i+k) at index i (upper) or A(i, i-k) at index i (lower), so every band has
    // n slots; lower band 0 is never read because k = 0 goes to the upper side.
    upperBands.assign ((size_t) up + 1, std::vector<double> ((size_t) n, 0.0));
    lowerBands.assign ((size_t) low + 1, std::vector<double> ((size_t) n, 0.0));
    savedDiagonal.assign ((size_t) n, 0.0);
}

double& BandMatrix::operator() (int i, int j)
{
    // |j - i| must not exceed up for entries above the diagonal or low for entries below it.
    const int k = j - i;
    if (k >= 0)
        return upperBands[(size_t) k][(size_t) i];
    return lowerBands[(size_t) -k][(size_t) i];
}

double BandMatrix::operator() (int i, int j) const
{
    const int k = j - i;
    if (k >= 0)
        return upperBands[(size_t) k][(size_t) i];
    return lowerBands[(size_t) -k][(size_t) i];
}

void BandMatrix::decompose()
{
    auto& A = *this;
    for (int i = 0; i < n; ++i)
    {
        // Each row is scaled so that its diagonal becomes 1; the reciprocal is kept so
        // forwardSubstitute can scale the right-hand side the same way.
        savedDiagonal[(size_t) i] = 1.0 / A (i, i);
        const int j0 = std::max (0, i - low), j1 = std::min (n - 1, i + up);
        for (int j = j0; j <= j1; ++j)
            A (i, j) *= savedDiagonal[(size_t) i];
        A (i, i) = 1.0;
    }

    // Gaussian elimination within the band, without pivoting: the multipliers f overwrite the
    // lower part (L with unit diagonal) and the eliminated rows form U. The matrix is overwritten
    // in place.
    for (int i = 0; i < n; ++i)
    {
        const int jEnd = std::min (n - 1, i + low);
        for (int j = i + 1; j <= jEnd; ++j)
        {
            const double f = A (j, i) / A (i, i);
            A (j, i) = f;
            const int kEnd = std::min (n - 1, i + up);
            for (int k = i + 1; k <= kEnd; ++k)
                A (j, k) -= f * A (i, k);
        }
    }
}

std::vector<double> BandMatrix::forwardSubstitute (const std::vector<double>& r) const
{
    const auto& A = *this;
    std::vector<double> yv ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        double sum = 0.0;
        for (int j = std::max (0, i - low); j < i; ++j)
            sum += A (i, j) * yv[(size_t) j];
        // The right-hand side gets the same row scaling as decompose applied, followed by the
        // unit-diagonal L.
        yv[(size_t) i] = r[(size_t) i] * savedDiagonal[(size_t) i] - sum;
    }
    return yv;
}

std::vector<double> BandMatrix::backSubstitute (const std::vector<double>& yv) const
{
    const auto& A = *this;
    std::vector<double> xv ((size_t) n);
    for (int i = n - 1; i >= 0; --i)
    {
        double sum = 0.0;
        const int jEnd = std::min (n - 1, i + up);
        for (int j = i + 1; j <= jEnd; ++j)
            sum += A (i, j) * xv[(size_t) j];
        // U's diagonal is no longer 1 after elimination, so each row divides by it.
        xv[(size_t) i] = (yv[(size_t) i] - sum) / A (i, i);
    }
    return xv;
}

std::vector<double> BandMatrix::solve (const std::vector<double>& r)
{
    decompose();
    return backSubstitute (forwardSubstitute (r));
}

//==============================================================================
namespace
{
    constexpr double third = 1.0 / 3.0;
    constexpr double twoThirds = 2.0 / 3.0;

    // Coefficients of the spline pieces from the solved quadratic terms b.
    void finishCoefficients (const double* x, const double* y, int n, const double* b,
                             double* a, double* c) noexcept
    {
        for (int i = 0; i < n - 1; ++i)
        {
            const double h = x[i + 1] - x[i];
            // b holds half the second derivative at each knot; a gives the change of b across a
            // piece and c the slope at the piece start.
            a[i] = (b[i + 1] - b[i]) * third / h;
            c[i] = (y[i + 1] - y[i]) / h - (2.0 * b[i] + b[i + 1]) * third * h;
        }
        const double h = x[n - 1] - x[n - 2];
        a[n - 1] = 0.0;
        // The last slot has no cubic term; its slope is the derivative of the previous piece at
        // its end, which the right extrapolation uses.
        c[n - 1] = 3.0 * a[n - 2] * h * h + 2.0 * b[n - 2] * h + c[n - 2];
    }

    double evaluatePieces (const double* x, const double* y, int n, const double* a, const double* b,
                           const double* c, double b0, double c0, double X) noexcept
    {
        // lower_bound finds the first knot that is not below X, and the piece before it is used.
        // For example, knots {0, 1, 2} with X = 1.5 give idx 1; X = 1 gives idx 0 with h = 1,
        // which is y[1] by continuity.
        const double* it = std::lower_bound (x, x + n, X);
        const int idx = std::max ((int) (it - x) - 1, 0);
        if (X < x[0])
        {
            // Outside the knots only the quadratic and linear terms are used.
            const double h = X - x[0];
            return (b0 * h + c0) * h + y[0];
        }
        if (X > x[n - 1])
        {
            const double h = X - x[n - 1];
            return (b[n - 1] * h + c[n - 1]) * h + y[n - 1];
        }
        const double h = X - x[idx];
        return ((a[idx] * h + b[idx]) * h + c[idx]) * h + y[idx];
    }
}

void CubicSpline::setKnots (const std::vector<double>& xs, const std::vector<double>& ys, bool)
{
    knotX = xs;
    knotY = ys;
    const int n = (int) knotX.size();
    a.assign ((size_t) n, 0.0);
    b.assign ((size_t) n, 0.0);
    c.assign ((size_t) n, 0.0);
    // With fewer than three knots, the coefficients stay zero.
    if (n < 3 || (int) knotY.size() != n)
        return;

    const double* x = knotX.data();
    const double* y = knotY.data();
    BandMatrix A (n, 1, 1);
    std::vector<double> r ((size_t) n, 0.0);

    // Interior rows make the first derivative continuous across each knot.
    for (int i = 1; i < n - 1; ++i)
    {
        A (i, i - 1) = (x[i] - x[i - 1]) * third;
        A (i, i) = (x[i + 1] - x[i - 1]) * twoThirds;
        A (i, i + 1) = (x[i + 1] - x[i]) * third;
        r[(size_t) i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    }

    if (leftKind == secondDerivative)
    {
        // The diagonal of 2 makes b[0] = leftValue / 2, i.e. a second derivative of leftValue; 0
        // gives a natural end.
        A (0, 0) = 2.0; A (0, 1) = 0.0; r[0] = leftValue;
    }
    else
    {
        A (0, 0) = 2.0 * (x[1] - x[0]); A (0, 1) = x[1] - x[0];
        r[0] = 3.0 * ((y[1] - y[0]) / (x[1] - x[0]) - leftValue);
    }

    if (rightKind == secondDerivative)
    {
        A (n - 1, n - 1) = 2.0; A (n - 1, n - 2) = 0.0; r[(size_t) n - 1] = rightValue;
    }
    else
    {
        A (n - 1, n - 1) = 2.0 * (x[n - 1] - x[n - 2]); A (n - 1, n - 2) = x[n - 1] - x[n - 2];
        r[(size_t) n - 1] = 3.0 * (rightValue - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
    }

    b = A.solve (r);
    finishCoefficients (x, y, n, b.data(), a.data(), c.data());
    // Both end quadratic terms are zeroed, so the extrapolations become lines. b[n-1] is zeroed
    // only after finishCoefficients, because the last piece's coefficients are derived from it.
    b0 = forceLinearExtrapolation ? 0.0 : b[0];
    c0 = c[0];
    if (forceLinearExtrapolation)
        b[(size_t) n - 1] = 0.0;
}

double CubicSpline::evaluate (double X) const
{
    const int n = (int) knotX.size();
    // Returns 0 when there are no knots or the coefficients do not match the knots.
    if (n == 0 || (int) a.size() != n)
        return 0.0;
    return evaluatePieces (knotX.data(), knotY.data(), n, a.data(), b.data(), c.data(), b0, c0, X);
}

double naturalSpline4 (const double x[4], const double y[4], double X) noexcept
{
    constexpr int n = 4;
    // Tridiagonal rows: lower l, diagonal d, upper u, right-hand side r.
    double l[n] = {}, d[n] = {}, u[n] = {}, r[n] = {}, s[n] = {};
    d[0] = 2.0; u[0] = 0.0; r[0] = 0.0;
    for (int i = 1; i < n - 1; ++i)
    {
        l[i] = (x[i] - x[i - 1]) * third;
        d[i] = (x[i + 1] - x[i - 1]) * twoThirds;
        u[i] = (x[i + 1] - x[i]) * third;
        r[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    }
    d[n - 1] = 2.0; l[n - 1] = 0.0; r[n - 1] = 0.0;

    // Same band LU steps as BandMatrix::solve: scale rows, eliminate, substitute.
    for (int i = 0; i < n; ++i)
    {
        s[i] = 1.0 / d[i];
        l[i] *= s[i];
        u[i] *= s[i];
        d[i] = 1.0;
    }
    for (int i = 0; i < n - 1; ++i)
    {
        // Only one sub-diagonal exists, so each step updates only the next diagonal entry.
        const double f = l[i + 1] / d[i];
        l[i + 1] = f;
        d[i + 1] -= f * u[i];
    }
    double yv[n], b[n];
    for (int i = 0; i < n; ++i)
        yv[i] = r[i] * s[i] - (i > 0 ? l[i] * yv[i - 1] : 0.0);
    for (int i = n - 1; i >= 0; --i)
        b[i] = (yv[i] - (i < n - 1 ? u[i] * b[i + 1] : 0.0)) / d[i];

    double a[n], c[n];
    finishCoefficients (x, y, n, b, a, c);
    return evaluatePieces (x, y, n, a, b, c, b[0], c[0], X);
}
