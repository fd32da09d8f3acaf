/*
 * Reads a curve's value at a position along its length. evaluateCurvePoints picks the point arrays
 * (the given ones or the workspace's display copies), finds the segment whose anchors surround X,
 * and computes the value by that segment's type. Bezier segments solve x(u) = X for the parameter
 * with a closed-form cubic solver and then read y; the other types use splines, sines, linear
 * pieces or steps. Each value returned is one minus the stored y, clamped to 0..1 except at the
 * curve's ends. The two wrappers differ only in which stored points they pass.
 */
#include "CURVES/CurveEvaluation.h"
#include "ENGINE/LookupTables.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double k3 = 0.33333333333333;   // deliberately not exactly 1/3
    constexpr double twoPi = 6.283185307179586;

    inline bool inUnit (double u) noexcept { return u >= 0.0 && u <= 1.0; }

    // Roots of u^3 + A2 u^2 + B1 u + C in closed form; the first in 0..1 is taken.
    template <bool fast>
    double solveMonicCubic (double A2, double B1, double C) noexcept
    {
        // Substituting u = v - A2/3 gives the depressed cubic v^3 + p v + q. D is the discriminant
        // that chooses among the three root formulas.
        const double p = (3.0 * B1 - A2 * A2) * k3;
        const double q = (2.0 * A2 * A2 * A2 - 9.0 * A2 * B1 + 27.0 * C) / 27.0;
        const double p3 = p / 3.0, q2 = q / 2.0;
        const double D = p3 * p3 * p3 + q2 * q2;
        const double shift = A2 * k3;

        // Three real roots: the trigonometric form tries each in turn and returns the first inside
        // 0..1, else 1.
        if (D < 0.0)
        {
            const double m3 = -p * k3;
            const double r = std::sqrt (m3 * m3 * m3);
            double c = -q / (2.0 * r);
            // Rounding can push c just past ±1, where acos would return NaN.
            c = std::max (c, -1.0);
            c = std::min (c, 1.0);
            const double phi = std::acos (c);
            // m is 2 sqrt(-p/3), obtained as the cube root of r = (-p/3)^(3/2).
            const double m = 2.0 * (fast ? fastPow (r, 1.0 / 3.0) : std::cbrt (r));
            for (int j = 0; j < 3; ++j)
            {
                const double angle = (phi + twoPi * j) * k3;
                const double cosine = fast ? (double) std::cos ((float) angle) : std::cos (angle);
                const double u = cosine * m - shift;
                if (inUnit (u))
                    return u;
            }
            return 1.0;
        }

        // A repeated root: the roots are 2w and -w, with w the cube root of -q/2, each shifted
        // back by A2/3.
        if (D == 0.0)
        {
            double w;
            if (fast)
                w = q2 >= 0.0 ? -fastPow (q2, 1.0 / 3.0) : fastPow (-q2, 1.0 / 3.0);
            else
                w = std::cbrt (-q2);
            const double u1 = 2.0 * w - shift;
            if (inUnit (u1))
                return u1;
            const double u2 = -w - shift;
            return inUnit (u2) ? u2 : 1.0;
        }

        const double S = std::sqrt (D);
        // The fast roots take S - q/2 and S + q/2 as they are: a negative one gives a root far
        // outside the segment, and the caller's check sends that read to the exact solver.
        if (fast)
            return fastPow (S - q2, 1.0 / 3.0) - fastPow (S + q2, 1.0 / 3.0) - shift;
        // One real root from Cardano's formula, returned without a range check.
        return std::cbrt (S - q2) - std::cbrt (S + q2) - shift;
    }

    inline double bezierY (double u, float y0, float y1, float y2, float y3) noexcept
    {
        const double s = 1.0 - u;
        const float ty1 = 3.0f * y1, ty2 = 3.0f * y2;
        // Bernstein form of y at u, with the factors of 3 applied in float.
        return s * s * s * y0 + s * s * u * ty1 + s * u * u * ty2 + u * u * u * y3;
    }

    inline double catmullRom (float u, float p0, float p1, float p2, float p3) noexcept
    {
        // Catmull-Rom between p1 and p2 for u in 0..1, in Horner form.
        const float c = (p2 - p0) / 2.0f;
        const float b = 2.0f * p2 + p0 - (5.0f * p1 + p3) / 2.0f;
        const float a = (3.0f * (p1 - p2) - p0 + p3) / 2.0f;
        return ((a * u + b) * u + c) * u + p1;
    }

    inline float toFloat01 (double v) noexcept { return (float) clamp01 (v); }

    // Fraction limited to 0..1. A fade of no width is fully open: at its own start it would
    // read 0/0 and put a sample of NaN into the curve.
    inline double fade (double num, double den) noexcept
    {
        if (den == 0.0)
            return 1.0;
        return std::min (std::max (num / den, 0.0), 1.0);
    }
}

double cubicBezierParamExact (double d0, double d1, double d2, double a) noexcept
{
    // d0 is nudged by 0.0001 and a by 0.0002 so that a cubic with a = 0 still divides. A shifted a
    // of exactly zero becomes 1e-12.
    const double d0n = d0 - 0.0001;
    double an = a + 0.0002;
    if (an == 0.0)
        an = 1.0e-12;
    // Divides x(u) - X by its cubic coefficient so the solver receives a monic cubic.
    const double A2 = (3.0 * d0n - 6.0 * d1 + 3.0 * d2) / an;
    const double B1 = (3.0 * d1 - 3.0 * d0n) / an;
    const double C = d0n / an;
    return solveMonicCubic<false> (A2, B1, C);
}

double cubicMonicRootExact (double a, double b, double c) noexcept
{
    return solveMonicCubic<false> (a, b, c);
}

double cubicBezierParamFast (double d0, double d1, double d2, double a) noexcept
{
    // No nudge here, because evaluateCurvePoints calls this only when |a| exceeds 0.0001.
    const double A2 = (3.0 * d0 - 6.0 * d1 + 3.0 * d2) / a;
    const double B1 = (3.0 * d1 - 3.0 * d0) / a;
    const double C = d0 / a;
    return solveMonicCubic<true> (A2, B1, C);
}

//==============================================================================
float evaluateCurveData (const Curve& curve, double X, bool useWorkspace) noexcept
{
    return evaluateCurvePoints (curve, curve.ownPoints(), X, useWorkspace);
}

float evaluatePlayedCurve (const Curve& curve, double X) noexcept
{
    return evaluateCurvePoints (curve, curve.playedPoints(), X, false);
}

float evaluateCurvePoints (const Curve& curve, const CurvePointsView& points, double X, bool useWorkspace) noexcept
{
    const float* xs = points.x;
    const float* ys = points.y;
    // The workspace replaces only x and y. Counts and segment types still come from points.
    if (useWorkspace && curve.workspace != nullptr)
    {
        xs = curve.workspace->displayX;
        ys = curve.workspace->displayY;
    }

    // Counts are read once and bounded, so a commit seen half-way never leads
    // outside the arrays.
    const int n = std::min (std::max ((int) points.pointCount, 1), maxCurvePoints);
    const int anchors = std::min ((int) points.anchorCount, anchorsForPoints (n));

    // Before the first point, or with a single anchor, the first point's value holds. From the
    // last point on, the last point's value holds.
    if (anchors <= 1 || (double) xs[0] >= X)
        return 1.0f - ys[0];
    if (X >= (double) xs[n - 1])
        return 1.0f - ys[n - 1];

    // Anchors are every third point, so segment s runs from point 3s to point 3s+3. With anchor x
    // values 0, 0.4 and 1 and X = 0.5, k = 2 is the first anchor beyond X, so s = 1.
    int s = -1;
    for (int k = 1; k < anchors; ++k)
    {
        if ((double) xs[3 * k] > X)
        {
            s = k - 1;
            break;
        }
    }
    if (s < 0)
        return 1.0f - ys[n - 1];

    const int i0 = 3 * s;
    const float fx0 = xs[i0], fx1 = xs[i0 + 1], fx2 = xs[i0 + 2], fx3 = xs[i0 + 3];
    const float fy0 = ys[i0], fy1 = ys[i0 + 1], fy2 = ys[i0 + 2], fy3 = ys[i0 + 3];
    const double x0 = fx0, x1 = fx1, x2 = fx2, x3 = fx3;
    const double y0 = fy0, y1 = fy1, y2 = fy2, y3 = fy3;

    // In the workspace view, a segment lying wholly outside the visible x range reads 0.
    if (useWorkspace && (x0 > 1.0 || x3 < 0.0))
        return 0.0f;

    // t is X's fraction across the segment by x alone. Types that ignore handle x use it directly.
    const double t = (X - x0) / (x3 - x0);
    const int type = points.segmentTypes[s];

    // Sub-interval of the knot types: 0 up to the first handle, 1 between handles, 2 after.
    auto subInterval = [&]() { return X > x2 ? 2 : (X > x1 ? 1 : 0); };

    switch (type)
    {
        case segBezier: case segB1: case segBLim:
        {
            // At the segment's start the answer is y0, with no solve needed.
            if (t == 0.0)
                return 1.0f - fy0;
            const double d0 = x0 - X, d1 = x1 - X, d2 = x2 - X;
            const double a = -x0 + 3.0 * x1 - 3.0 * x2 + x3;
            // The engine's read tries the single-precision solve first and keeps its y only when
            // strictly inside 0..1; otherwise the exact solver recomputes it.
            if (! useWorkspace && std::abs (a) > 0.0001)
            {
                const double yv = bezierY (cubicBezierParamFast (d0, d1, d2, a), fy0, fy1, fy2, fy3);
                if (yv > 0.0 && yv < 1.0)
                    return toFloat01 (1.0 - yv);
            }
            return toFloat01 (1.0 - bezierY (cubicBezierParamExact (d0, d1, d2, a), fy0, fy1, fy2, fy3));
        }

        case segQuadra: case segQuadL:
        {
            const double xr[4] = { x0, x1, x2, x3 }, yr[4] = { y0, y1, y2, y3 };
            return toFloat01 (1.0 - quadraticSegmentValue (xr, yr, X));
        }

        case segCSin:
        {
            const float tt = (float) t;
            const float m0 = 25.0f * (fy0 - fy1), m1 = 25.0f * (fy3 - fy2);
            // p runs from fy0 at t = 0 to fy3 at t = 1, with end slopes m0 and m1 taken from the
            // handle offsets.
            const float p = 0.5f * (2.0f * fy0 + (fy3 - m0) * tt
                                    + (2.0f * m0 - 5.0f * fy0 + 4.0f * fy3 - m1) * tt * tt
                                    + (3.0f * fy0 - m0 - 3.0f * fy3 + m1) * tt * tt * tt);
            return toFloat01 (1.0 - p);
        }

        case segCubicSp:
        {
            // Knot x sorted, knot y in point order; solved locally every time.
            double kx[4] = { x0, x1, x2, x3 };
            const double ky[4] = { y0, y1, y2, y3 };
            std::sort (kx, kx + 4);
            return toFloat01 (1.0 - naturalSpline4 (kx, ky, X));
        }

        case segHermite:
        {
            // The handles split the segment into three Catmull-Rom spans. The outer neighbours are
            // mirrored, for example 2 fy0 - fy1 before the start.
            const int k = subInterval();
            const int i = i0 + k;
            const float u = (float) ((X - (double) xs[i]) / ((double) xs[i + 1] - (double) xs[i]));
            double h;
            if (k == 0)      h = catmullRom (u, 2.0f * fy0 - fy1, fy0, fy1, fy2);
            else if (k == 1) h = catmullRom (u, fy0, fy1, fy2, fy3);
            else             h = catmullRom (u, fy1, fy2, fy3, 2.0f * fy3 - fy2);
            return toFloat01 (1.0 - h);
        }

        case segSin:
        {
            // The straight line from y0 to y3 carries a sine of depth y0 - y1 and 32 x |y3 - y2|
            // cycles per segment, which becomes a square wave (its sign) when y3 is above y2. g1
            // fades it in over the first handle's width and g2 fades it out over the second's.
            const double depth = y0 - y1;
            double rate = std::abs (y3 - y2);
            if (useWorkspace && curve.viewRange != nullptr)
                rate *= curve.viewRange->ySpan;
            const float h1 = (float) ((x1 - x0) / (x3 - x0));
            const float h2 = (float) ((x3 - x2) / (x3 - x0));
            const double g1 = fade (t, h1), g2 = fade (1.0 - t, h2);
            const double sn = std::sin ((double) (float) (32.0 * rate) * t * twoPi);
            const double wave = y3 > y2 ? (double) ((sn > 0.0) - (sn < 0.0)) : sn;
            return toFloat01 ((1.0 - (y0 * (1.0 - t) + y3 * t)) + depth * wave * g1 * g2);
        }

        case segLine:
            return toFloat01 (1.0 - (y0 + (y3 - y0) * t));

        case segLinear: case segLinLim:
        {
            // Three straight pieces through all four points, chosen by which handle range holds X.
            const int i = i0 + subInterval();
            const float u = (float) ((X - (double) xs[i]) / ((double) xs[i + 1] - (double) xs[i]));
            return toFloat01 (1.0 - ((double) ys[i] * (1.0 - u) + (double) ys[i + 1] * u));
        }

        case segThreeSteps: case segTwoSteps:
            // Each third holds its own point's y: y0 before the first handle, y1 between the
            // handles, y2 after.
            return toFloat01 (1.0 - ys[i0 + subInterval()]);

        case segStep:
            return toFloat01 (1.0 - y0);

        case segFx:
        {
            if (y3 == y0)
                return toFloat01 (1.0 - y0);   // flat: no height to shape
            // The first handle's x bends time through shape 13, and its y sets the exponent. A
            // handle y halfway between y0 and y3 gives b = 0, so the exponent argument is 0.001.
            const double r = shapeSegment (t, 2.0 * (x1 - x0) / (x3 - x0) - 1.0, 13, nullptr);
            const double b = 1.0 - 2.0 * (y1 - y0) / (y3 - y0);
            const double e = clamp01 (expShape (b * b * b + 0.001, r));
            return toFloat01 (1.0 - (y0 + (y3 - y0) * e));
        }

        default:
            return toFloat01 (1.0 - y0);
    }
}
