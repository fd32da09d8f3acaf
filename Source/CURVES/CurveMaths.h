#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Numeric building blocks of curve evaluation and shaping. Everything here is a
// free function or a small value class; nothing links to the rest of the engine.

// 2^v from the float bit pattern (single precision throughout).
float fastExp2 (float v) noexcept;
// e^v through fastExp2.
float fastExp (float v) noexcept;
// a^b for a > 0 (fastPow) is the engine's, declared in ENGINE/LookupTables.h.

// The root (sqrt(D) - b) / 2a of a x^2 + b x + c, or -b / 2a when D <= 0. a must not be 0.
double quadraticRoot (double a, double b, double c) noexcept;
// Quadratic Bezier with control value y2 between y0 and y3 (y1 is not read).
double quadraticBezierValue (double t, const double y[4]) noexcept;
// Value of a quadratic segment at X: x from the first handle, y from the second.
// Coinciding handles are nudged apart in a local copy; the inputs are never written.
double quadraticSegmentValue (const double x[4], const double y[4], double X) noexcept;

// (1 - e^(20 bend x)) / (1 - e^(20 bend)); x itself for bend 0.
double expShape (double bend, double x) noexcept;
// Symmetric S around the centre built from two fastExp halves; x itself for bend 0.
double expShapeBipolar (double bend, double x) noexcept;

// The line through (xa, ya) and (xb, yb) read at x, in single precision. Two points at the
// same x have no slope: the first one holds before them, the second from them on.
inline float lerpThrough (float x, float xa, float ya, float xb, float yb) noexcept
{
    const float span = xb - xa;
    if (span == 0.0f)
        return x < xa ? ya : yb;
    const float t = (x - xa) / span;
    return (1.0f - t) * ya + t * yb;
}

// A guide (entries with a position and a value, in order) read at s: the line through the
// entry before the first one past s and that one (past the end, the last two entries).
template <typename Entry, typename Position, typename Value>
float readGuide (const std::vector<Entry>& guide, double s, Position Entry::* position, Value Entry::* value) noexcept
{
    if (guide.empty())
        return 0.0f;
    size_t b = 0;
    while (b < guide.size() && (double) (guide[b].*position) <= s)
        ++b;
    if (b == guide.size())
        b = guide.size() - 1;
    const size_t a = b > 0 ? b - 1 : 0;
    return lerpThrough ((float) s, (float) (guide[a].*position), (float) (guide[a].*value),
                        (float) (guide[b].*position), (float) (guide[b].*value));
}

// 0 + 1 + ... + n, 0 for negative n.
int64_t triangularNumber (int n) noexcept;

// Value limited to 0..1; not-a-number becomes 0.
inline double clamp01 (double v) noexcept
{
    if (! (v > 0.0)) return 0.0;   // also catches NaN
    return v < 1.0 ? v : 1.0;
}

inline float clampUnit (float v) noexcept { return (float) clamp01 (v); }

// v limited to the range between two heights, whichever order they come in.
inline float limitBetween (float v, float a, float b) noexcept
{
    return std::min (std::max (v, std::min (a, b)), std::max (a, b));
}

inline float signf (float v) noexcept { return (float) ((v > 0.0f) - (v < 0.0f)); }

// Square matrix stored by diagonals with one upper and one lower band.
class BandMatrix
{
public:
    BandMatrix() = default;
    BandMatrix (int dim, int upper, int lower) { resize (dim, upper, lower); }

    void resize (int dim, int upper, int lower);
    int dim() const noexcept { return n; }

    double& operator() (int i, int j);
    double operator() (int i, int j) const;
    double& saved (int i) { return savedDiagonal[(std::size_t) i]; }

    void decompose();
    std::vector<double> forwardSubstitute (const std::vector<double>& r) const;
    std::vector<double> backSubstitute (const std::vector<double>& yv) const;
    std::vector<double> solve (const std::vector<double>& r);

private:
    int n = 0, up = 0, low = 0;
    std::vector<std::vector<double>> upperBands, lowerBands;
    std::vector<double> savedDiagonal;
};

// Piecewise cubic through knots with strictly increasing x; natural by default.
class CubicSpline
{
public:
    enum Boundary { firstDerivative = 1, secondDerivative = 2 };

    std::vector<double> knotX, knotY;
    std::vector<double> a, b, c;        // cubic, quadratic and linear coefficients per piece
    double b0 = 0.0, c0 = 0.0;          // left extrapolation
    int32_t leftKind = secondDerivative, rightKind = secondDerivative;
    double leftValue = 0.0, rightValue = 0.0;
    bool forceLinearExtrapolation = false;

    // Copies the knots and computes the coefficients (at least three knots).
    void setKnots (const std::vector<double>& xs, const std::vector<double>& ys, bool cubic = true);
    double evaluate (double x) const;
};

// The natural cubic spline through four knots, solved on the stack: the same coefficients
// and evaluation as CubicSpline with natural ends, for segment type 6, which the audio thread
// reads and where nothing may allocate. A curve keeps no spline caches: its readers run on
// the audio thread, the editor and the reduction worker at once, and one shared cache would
// be rebuilt under another reader.
double naturalSpline4 (const double kx[4], const double ky[4], double x) noexcept;
