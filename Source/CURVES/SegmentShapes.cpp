/*
 * Bends a position x in 0..1 through one of 57 segment shapes, with a bend amount in -1..1 setting
 * how far each shape departs from the straight line. shapeSegment clamps the bend and passes x
 * through for zero bend or a shape outside 1..57. Otherwise it switches on the shape number:
 * power, exponential, arc, tangent and Bezier curves, saw, zigzag and staircase patterns, and
 * triangle folds, with the longer ones kept as helpers in the anonymous namespace. Shapes 42 to 57
 * evaluate one of the sound's own curves and blend it with x.
 */
#include "CURVES/CurveEvaluation.h"
#include "ENGINE/LookupTables.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoOverPi = 0.6366197723675814;
    constexpr double smallX = 0.000030518509447574615;
    constexpr double unitLow = 5.960464477539063e-8, unitHigh = 0.9999999403953552;

    // Clamps v into lo..hi, e.g. limit (1.5, -1, 1) gives 1; a value equal to lo also takes the
    // first branch.
    inline double limit (double v, double lo, double hi) noexcept
    {
        if (! (v > lo)) return lo;   // NaN becomes the lower bound
        return v < hi ? v : hi;
    }

    // Keeps the sign of v: fracPart (-1.25) is -0.25, not 0.75, so in case 25 a negative bend
    // lowers x instead of raising it.
    inline double fracPart (double v) noexcept { return v - std::trunc (v); }
    // fmod keeps the sign, so -3 gives -1 and still counts as odd; only whole numbers are passed
    // in.
    inline bool isOdd (double wholeNumber) noexcept { return std::fmod (wholeNumber, 2.0) != 0.0; }
    // Gives -1, 0 or 1; zero and NaN both give 0.
    inline double signOf (double v) noexcept { return (double) ((v > 0.0) - (v < 0.0)); }

    // The unit Bezier from (0, 0) to (1, 1) with control points (X1, Y1), (X2, Y2).
    double unitBezier (double s, double X1d, double X2d, double Y1d, double Y2d) noexcept
    {
        // The control points are rounded to float before use. d0, d1 and d2 are the x control
        // values 0, X1 and X2 less the target s, and a is the leading coefficient of the x cubic;
        // the cubicBezierParam calls take the parameter t from these.
        const float X1 = (float) X1d, X2 = (float) X2d, Y1 = (float) Y1d, Y2 = (float) Y2d;
        const double d0 = -s, d1 = X1 - s, d2 = X2 - s;
        const double a = 3.0 * X1 - 3.0 * X2 + 1.0;
        // y of the curve at parameter t, with its end points fixed at 0 and 1.
        auto yAt = [&] (double t)
        {
            const double g = 1.0 - t;
            return 3.0 * g * g * t * Y1 + 3.0 * g * t * t * Y2 + t * t * t;
        };
        // When a is near zero the cubic is close to a quadratic, and only the exact solver is
        // used; the fast answer is also discarded when its y lands at or outside 0..1.
        if (std::abs (a) > 0.0001)
        {
            const double Y = yAt (cubicBezierParamFast (d0, d1, d2, a));
            if (Y > 0.0 && Y < 1.0)
                return Y;
        }
        return yAt (cubicBezierParamExact (d0, d1, d2, a));
    }

    // Piecewise-linear remap through the quarter points p and r (sine-saw and tri-saw).
    double quarterRemap (double m, double p, double r) noexcept
    {
        // Piecewise-linear: 0..p goes to 0..0.25, p..r to 0.25..0.75 and r..1 to 0.75..1. With
        // bend -1 the callers pass p = r = 0.5, so m = 0.4 gives 0.2, m = 0.6 gives 0.8, and
        // exactly 0.5 takes the early return.
        if (m < p) return clamp01 (m * 0.25 / p);
        if (m > r) return clamp01 ((m - r) * 0.25 / (1.0 - r) + 0.75);
        if (r == p) return 0.5;   // both quarter points meet: the middle of the ramp
        return clamp01 ((m - p) * 0.5 / (r - p) + 0.25);
    }

    double sineSaw (double x, double u, double b, double B, bool folded) noexcept
    {
        double s;
        if (folded)
        {
            // Folded, each half has its own arcsine: e runs from -1 at x = 0 up to 0 at x = 0.5
            // from both sides, then on to 1 at x = 1, and is steepest beside the middle. Unfolded,
            // s is steepest at both ends.
            const double e = x > 0.5 ? std::asin (2.0 * x - 2.0) * twoOverPi + 1.0
                                     : std::asin (std::min (1.0, 2.0 * x)) * twoOverPi - 1.0;
            s = clamp01 ((e + 1.0) * 0.5);
        }
        else
        {
            s = (std::asin (u) * twoOverPi + 1.0) * 0.5;
        }
        const double m = (1.0 - B) * x + B * s;
        return quarterRemap (m, 0.25 - b / 4.0, 0.75 + b / 4.0);
    }

    double chebyshev (double u, double B) noexcept
    {
        // Builds T0..T9 by the recurrence, then crossfades neighbouring orders by 8B: B = 0.3
        // gives 2.4, so 0.6 T3 + 0.4 T4. k stays at 7 or below until B reaches 1, so k + 2 never
        // passes 9, and B = 1 reads T9 alone.
        double T[10];
        T[0] = 1.0; T[1] = u;
        for (int k = 2; k <= 9; ++k)
            T[k] = 2.0 * u * T[k - 1] - T[k - 2];
        const double scaled = 8.0 * B;
        const int k = (int) std::trunc (scaled);
        const double f = scaled - k;
        const double v = k >= 8 ? T[9] : (1.0 - f) * T[k + 1] + f * T[k + 2];
        return clamp01 ((v + 1.0) * 0.5);
    }

    // Maps a -1..1 value to 0..1, rounding to float before the clamp.
    inline double bipolarResult (float e) noexcept { return clamp01 ((double) (float) ((e + 1.0f) * 0.5f)); }

    double fold36 (float d) noexcept
    {
        // Reflects |d| inside bounds that start at -1..1. Each reflection sets the opposite bound
        // to -0.75 times the one just hit, so the range narrows, and on the 16th pass the middle,
        // 0.5, is returned. d = 1.5 reflects once to 0.5 and gives 0.75; the sign of d is put back
        // at the end.
        if (d == 0.0f) return bipolarResult (0.0f);
        float v = std::abs (d), upper = 1.0f, lower = -1.0f;
        int count = 1;
        do
        {
            if (v > upper)      { v = 2.0f * upper - v; lower = -0.75f * upper; }
            else if (v < lower) { v = 2.0f * lower - v; upper = -0.75f * lower; }
            ++count;
            if (count >= 17)
                return 0.5;
        } while (v > upper || v < lower);
        return bipolarResult (d > 0.0f ? v : -v);
    }

    // Folds 37 and 38: reflections move the opposite bound by a step that shrinks with the count.
    template <typename UpperAfterLower, typename LowerAfterUpper>
    double foldShrinking (float d, UpperAfterLower upperAfter, LowerAfterUpper lowerAfter,
                          float limitValue) noexcept
    {
        // Bounds start at 0..1 over |d|. A reflection at the upper bound sets the lower one from
        // lowerAfter (count), and one at the lower bound sets the upper from upperAfter, so both
        // close in on limitValue. For shape 37, d = 1.2 reflects to 0.8 and lower becomes 0.45, so
        // 0.8 stands and gives 0.9. A 17th reflection returns limitValue with the sign of d.
        if (d == 0.0f) return bipolarResult (0.0f);
        float v = std::abs (d), lower = 0.0f, upper = 1.0f;
        int count = 0;
        while (v > upper || v < lower)
        {
            if (v > upper)
            {
                v = 2.0f * upper - v;
                if (++count >= 17) return bipolarResult (d > 0.0f ? limitValue : -limitValue);
                lower = lowerAfter (count);
            }
            if (v < lower)
            {
                v = 2.0f * lower - v;
                if (++count >= 17) return bipolarResult (d > 0.0f ? limitValue : -limitValue);
                upper = upperAfter (count);
            }
        }
        return bipolarResult (d > 0.0f ? v : -v);
    }

    double fold39 (float d) noexcept
    {
        // Fixed bounds of 0..1 make this a plain triangle fold of |d|: d = 2.5 goes to -0.5, then
        // to 0.5, and gives 0.75, while d = -2.5 gives 0.25. Seventeen reflections return those
        // same two values by the sign of d.
        if (d == 0.0f) return bipolarResult (0.0f);
        float v = std::abs (d);
        int count = 0;
        while (v > 1.0f || v < 0.0f)
        {
            if (v > 1.0f) { v = 2.0f - v; if (++count >= 17) return d > 0.0f ? 0.75 : 0.25; }
            if (v < 0.0f) { v = -v;       if (++count >= 17) return d > 0.0f ? 0.75 : 0.25; }
        }
        return bipolarResult (d > 0.0f ? v : -v);
    }
}

// When soundCurves is given, it must hold entries up to index shape - 42 for shapes 42..57.
double shapeSegment (double x, double bend, int shape, const Curve* soundCurves) noexcept
{
    const double b = limit (bend, -1.0, 1.0);
    // A NaN bend is clamped to -1 and so acts as a full negative bend.
    if (b == 0.0 || shape <= 0 || shape > 57)
        return x;

    // Precomputed views of x: u spans -1..1, h maps the bend to 0..1 (b = -0.5 gives 0.25), g
    // mirrors x, uc and xc are clamped, and s and xl keep x just off 0 and 1.
    const double B = std::abs (b);
    const double h = (b + 1.0) / 2.0;
    const double u = 2.0 * x - 1.0;
    const double uc = limit (u, -1.0, 1.0);
    const double xc = limit (x, 0.0, 1.0);
    const double g = 1.0 - x;
    const double s = limit (x, unitLow, unitHigh);
    const double xl = limit (x, smallX, 0.999969482421875);

    switch (shape)
    {
        // Blends the line with circular arcs. At x = 0.75, bend -1 gives uc = 0.5, q = 0.866 and a
        // result of 0.567, while bend 1 gives 0.933.
        case 1:
        {
            if (uc == 0.0) return 0.5;
            if (b < 0.0)
            {
                const double q = std::sqrt (1.0 - uc * uc);
                return ((1.0 - B) * uc + B * (uc > 0.0 ? 1.0 - q : q - 1.0) + 1.0) * 0.5;
            }
            const double r = uc > 0.0 ? std::sqrt (1.0 - (1.0 - uc) * (1.0 - uc))
                                      : -std::sqrt (1.0 - (uc + 1.0) * (uc + 1.0));
            return ((1.0 - b) * uc + b * r + 1.0) * 0.5;
        }
        case 2:
        {
            // The exponent runs from 0.1 at bend -1 to 11 at bend 1. The lower half is a power of
            // 2x and the upper half its mirror, so bend 0.1 (k = 2) at x = 0.25 gives 0.125; the
            // result stops at 0.9999.
            const double k = b * (b < 0.0 ? 0.9 : 10.0) + 1.0;
            const double sc = 2.0 * xc;
            const double r = sc < 1.0 ? fastPow (sc, k) : 2.0 - fastPow (2.0 - sc, k);
            return limit (r * 0.5, 0.0, 0.9999);
        }
        case 3:
        {
            // The exponent on |u| is 1 + 200 (0.7 B)^5 for negative bends (about 34.6 at -1) and 1
            // - 0.9 b for positive ones (0.1 at 1); the sign of u is put back around the middle.
            const double k = b < 0.0 ? 200.0 * std::pow (0.7 * B, 5.0) : -0.9 * b;
            const double r = fastPow (std::abs (u), k + 1.0);
            return clamp01 (signOf (u) * r * 0.5 + 0.5);
        }
        case 4:  return limit (expShapeBipolar (-b, x), 0.0, 0.9999);
        case 5:
            // Two half-size Bezier curves, the upper one mirrored, so the shape is point-symmetric
            // about (0.5, 0.5).
            return x < 0.5 ? 0.5 * unitBezier (2.0 * x, h, h, 1.0 - h, 1.0 - h)
                           : 1.0 - 0.5 * unitBezier (2.0 - 2.0 * x, h, h, 1.0 - h, 1.0 - h);
        case 6:  return clamp01 (unitBezier (s, 1.0 - h, h, h, 1.0 - h));
        case 7:
        {
            // The tan branch uses c up to 1.55, below pi/2, so tan (c) stays finite; the atan
            // branch uses k = (20 b^2)^2, which is 25 at bend 0.5. Both divide by their value at u
            // = 1, so the ends land on 0 and 1.
            if (b < 0.0)
            {
                const double c = 1.55 * B;
                return (std::tan (c * uc) / std::tan (c) + 1.0) * 0.5;
            }
            const double k = (20.0 * b * b) * (20.0 * b * b);
            return (std::atan (k * u) / std::atan (k) + 1.0) * 0.5;
        }
        case 8:  return clamp01 (unitBezier (s, h, h, 1.0 - h, 1.0 - h));
        case 9:  return clamp01 (unitBezier (s, h * h, 1.0 - (1.0 - h) * (1.0 - h), (1.0 - h) * (1.0 - h), 1.0 - h * h));
        case 10:
        {
            // x = 0 is replaced by smallX, so the start gives a small positive value instead of 0.
            const double xp = x == 0.0 ? smallX : x;
            return clamp01 (std::pow (xp, b * (b >= 0.0 ? 10.0 : 0.9) + 1.0));
        }
        // Normalised exponential: 0 at x = 0 and 1 at x = 1 for either sign of b, capped at
        // 0.9999.
        case 11: return limit ((1.0 - std::exp (20.0 * b * x)) / (1.0 - std::exp (20.0 * b)), 0.0, 0.9999);
        case 12:
        {
            const double xp = x == 0.0 ? 1.1754943508222875e-38 : x;
            // The exponent 1 + 0.99 b falls to 0.01 at bend -1, and 1 + 200 b^5 reaches 201 at
            // bend 1.
            const double k = b < 0.0 ? 0.99 * b : 200.0 * std::pow (b, 5.0);
            return clamp01 (std::pow (xp, k + 1.0));
        }
        case 13:
            if (b < 0.0)
                return std::sqrt (1.0 - (1.0 - xc) * (1.0 - xc)) * B + (1.0 - B) * xc;
            return (1.0 - std::sqrt (1.0 - xc * xc)) * b + (1.0 - b) * xc;
        // Negative bends reach 1 at x = 1 - B, and positive ones start rising at x = b: bend 0.5
        // maps 0.75 to 0.5.
        case 14: return clamp01 (b < 0.0 ? xc / (1.0 - B) : (xc - b) / (1.0 - b));
        case 15:
        {
            // Straight pieces through (p, 0.5), with p = 0.5 + 0.5 b: bend -0.5 puts p at 0.25, so
            // x = 0.25 gives 0.5.
            const float xf = (float) x, p = 0.5f + 0.5f * (float) b;
            const float v = xf < p ? 0.5f * xf / p : 0.5f + 0.5f * (xf - p) / (1.0f - p);
            return clamp01 (v);
        }
        case 16: return clamp01 (unitBezier (s, h, h, 0.5, 0.5));
        case 17:
        {
            // A sawtooth with 1 / (1 - c) teeth: bend -1 gives c = 0.95 and 20 teeth rising from
            // the start, while positive bends count them from the end and fall.
            const double c = -0.95 * b;
            if (c > 0.0) return fracPart (xl / (1.0 - c));
            return 1.0 - fracPart ((1.0 - xl) / (1.0 - std::abs (c)));
        }
        case 18:
            // Only the part below 1 - B is steepened, so fracPart never wraps: bend -0.5 maps 0.4
            // to 0.8 and leaves 0.6 at 0.6, a drop at 0.5.
            if (b < 0.0) return x < 1.0 - B ? fracPart (x / (1.0 - B)) : x;
            return g < 1.0 - B ? 1.0 - fracPart (g / (1.0 - B)) : x;
        case 19:
        {
            const double c = -0.95 * b;
            if (c > 0.0)
            {
                // Odd teeth run back down, so the saw becomes a zigzag: bend -1 at x = 0.07 gives
                // 1.4 teeth, n = 1, and a result of 0.6.
                const double yv = x / (1.0 - c), n = std::trunc (yv), f = yv - n;
                return isOdd (n) ? 1.0 - f : f;
            }
            const double yv = g / (1.0 - std::abs (c)), n = std::trunc (yv), f = yv - n;
            return isOdd (n) ? f : 1.0 - f;
        }
        case 20:
        {
            // Negative bends lift x toward 1 by B (g B + x), and positive ones scale it down by 1
            // - b; the float min keeps it at most 1.
            const double v = b < 0.0 ? g * B + x : (1.0 - b) * x;
            return clamp01 (std::min (1.0f, (float) v));
        }
        case 21:
        {
            // Two rising ramps meet at p, the first reaching 1 there and the second restarting at
            // 0; exactly at p the value is 1 - p.
            const double p = b > 0.0 ? b : 1.0 - B;
            double w;
            if (xl < p)      w = xl / p;
            else if (xl > p) w = 1.0 - (1.0 - xl) / (1.0 - p);
            else             w = 1.0 - p;
            return clamp01 (w);
        }
        case 22:
        {
            // Positive bends fall from 1 to 0 at x = b, then rise again. Negative ones rise to 1
            // at p = 1 - B, then fall back to 0. Exactly on the corner the value is xl.
            if (b > 0.0)
            {
                if (xl < b) return clamp01 (1.0 - xl / b);
                if (xl > b) return clamp01 (1.0 - (1.0 - xl) / (1.0 - b));
                return clamp01 (xl);
            }
            const double p = 1.0 - B;
            if (xl < p) return clamp01 (xl / p);
            if (xl > p) return clamp01 ((1.0 - xl) / (1.0 - p));
            return clamp01 (xl);
        }
        case 23:
        {
            const double k = 20.0 * b, w = u * k;
            double e;
            if (b > 0.0) e = std::atan (w) / std::atan (k);
            else         e = limit (std::tan (w / 3.14159265358) / std::tan (k / 3.14159265358), -1.0, 1.0);
            return clamp01 ((e + 1.0) * 0.5);
        }
        case 24:
        {
            // Subtracts a third of the fractional part of 8 b x: bend 0.5 at x = 0.3 gives a = 1.2
            // and 0.3 - 0.067 = 0.233.
            const float xf = (float) x, a = (float) (8.0 * b * x);
            return clamp01 (xf - (a - std::trunc (a)) / 3.0f);
        }
        case 25:
        {
            const double a = 8.0 * b * x;
            return clamp01 (x + fracPart (a) / 3.0);
        }
        case 26:
        {
            const double a = 8.0 * b * x, n = std::trunc (a), f = a - n;
            // A triangle ripple instead: odd steps count down, and half of the ripple is taken off
            // x.
            return clamp01 (x - (isOdd (n) ? 1.0 - f : f) * 0.5);
        }
        case 27:
        {
            // n runs from 3 steps at full bend to 31 near zero bend, and the rounded value is
            // weighted by B: bend 1 maps 0.4 to 1/3.
            const double e = 1.0 - B;
            const int n = (int) (e * 29.0 + 3.0);
            const float q = std::round ((float) x * (float) n) / (float) n;
            return clamp01 (q * (1.0 - e) + e * x);
        }
        case 28: case 29:
        {
            // 12, 24 or 48 steps, chosen by shape and bend sign, mixed with x by B and not
            // clamped.
            const int n = shape == 28 ? (b < 0.0 ? 12 : 24) : (b < 0.0 ? 24 : 48);
            const double q = std::round ((float) x * (float) n) / (float) n;
            return q * B + (1.0 - B) * x;
        }
        case 30: return sineSaw (x, u, b, B, b < 0.0);
        case 31: return sineSaw (x, u, b, B, b > 0.0);
        case 32: return quarterRemap (x, 0.25 - b / 4.0, 0.75 + b / 4.0);
        case 33:
        {
            // Straight pieces through (p, 0.25 + c) and (r, 0.75 - c), with c = 0.23 b: bend 1
            // puts p at 0.02, where the value is already 0.48.
            const double c = 0.23 * b, p = 0.25 - c, r = 0.75 + c;
            double v;
            if (x <= p)      v = (0.25 + c) * x / p;
            else if (x >= r) v = (1.0 - (0.75 - c)) * (x - r) / (1.0 - r) + (0.75 - c);
            else             v = 0.25 + c + (x - p) * (0.5 - 2.0 * c) / (r - p);
            return clamp01 (v);
        }
        case 34: return chebyshev (u, B);
        case 35:
        {
            // Maps 0..1 onto -16 B..16 B + 1 before folding: B = 0.5 turns x = 0.5 into -3.5,
            // whose fold is 0.5.
            double w = (2.0 * 16.0 * B + 1.0) * x - 16.0 * B;
            if (! std::isfinite (w)) return 0.0;
            // Repeated reflection at 1 and 0 is a triangle fold of period 2.
            w = std::fmod (std::abs (w), 2.0);
            if (w > 1.0) w = 2.0 - w;
            return clamp01 (w);
        }
        case 36: case 37: case 38:
        {
            const float Bf = (float) B;
            // d runs linearly from -(8 B + 1) at x = 0 to 8 B + 1 at x = 1, so bend 1 spans -9..9.
            const float d = ((float) u + 1.0f) * (8.0f * Bf + 1.0f) - 1.0f - 8.0f * Bf;
            if (! std::isfinite (d)) return 0.0;
            if (shape == 36)
                return fold36 (d);
            if (shape == 37)
                return foldShrinking (d, [] (int i) { return 0.7f + 0.25f / (float) i; },
                                         [] (int i) { return 0.7f - 0.25f / (float) i; }, 0.7f);
            return foldShrinking (d, [] (int j) { return 0.5f + 0.5f / (float) j; },
                                     [] (int j) { return 0.5f - 0.5f / (float) j; }, 0.5f);
        }
        case 39:
        {
            const float Bf = (float) B;
            // The same span with 16 B, so bend 1 covers -17..17.
            const float d = ((float) u + 1.0f) * (16.0f * Bf + 1.0f) - 1.0f - 16.0f * Bf;
            if (! std::isfinite (d)) return 0.0;
            return fold39 (d);
        }
        // Blends x toward 1 - x by B; full bend of either sign gives 1 - x.
        case 40: return g * B + (1.0 - B) * x;
        case 41:
            // Flips to 1 - x over the last B of the range for negative bends and over the first b
            // for positive ones.
            if (b < 0.0) return x > 1.0 + b ? 1.0 - x : x;
            return x < b ? 1.0 - x : x;
        default:
        {
            // Shapes 42..57 read soundCurves[shape - 42]. With no curves, x passes through
            // unchanged; a negative bend blends in the inverted curve.
            if (soundCurves == nullptr)
                return x;
            const double c = evaluatePlayedCurve (soundCurves[shape - 42], x);
            if (b < 0.0) return clamp01 ((1.0 - c) * B + (1.0 - B) * x);
            return clamp01 (c * b + (1.0 - b) * x);
        }
    }
}
