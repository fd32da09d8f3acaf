#pragma once

// Analog low-pass and low-shelf prototypes (s-plane poles and zeros of a normalised filter)
// and the transforms that map them to digital low, high, band-pass and band-stop layouts.
//
// Every prototype designs into a scratch layout and keeps its previous layout when the new
// one cannot be made (a root that does not converge, a factor loop that does not settle,
// a NaN argument); design calls return whether the prototype holds a usable layout.
// A call whose arguments equal the last ones does nothing.

#include "DSP/Dsp/RootFinder.h"

namespace Dsp
{
constexpr int maxAnalogOrder = 12;

class AnalogPrototype
{
public:
    AnalogPrototype (double normalW, double normalGain) noexcept
    {
        analog.normalW = normalW;
        analog.normalGain = normalGain;
    }
    AnalogPrototype (const AnalogPrototype&) = delete;
    AnalogPrototype& operator= (const AnalogPrototype&) = delete;

    PoleZeroLayout& layout() noexcept { return analog; }
    const PoleZeroLayout& layout() const noexcept { return analog; }
    bool isValid() const noexcept { return valid; }

    // True when a design with these arguments would do nothing.
    bool isCached (int n, double x = 0.0, double y = 0.0, double z = 0.0) const noexcept
    {
        return n == cachedOrder && x == cached[0] && y == cached[1] && z == cached[2];
    }

protected:
    // True when (n, x, y, z) equal the cached arguments; otherwise caches them.
    bool sameArguments (int n, double x = 0.0, double y = 0.0, double z = 0.0) noexcept
    {
        if (n == cachedOrder && x == cached[0] && y == cached[1] && z == cached[2])
            return true;
        cachedOrder = n;
        cached[0] = x;
        cached[1] = y;
        cached[2] = z;
        return false;
    }

    // Runs fill on a scratch layout that starts from this prototype's normal point and
    // takes the result when fill succeeds and the layout is usable.
    template <class Fill>
    bool designWith (Fill&& fill) noexcept
    {
        PoleZeroLayoutStorage<maxAnalogOrder> scratch;
        scratch.normalW = analog.normalW;
        scratch.normalGain = analog.normalGain;
        if (fill (static_cast<PoleZeroLayout&> (scratch)) && scratch.numPoles > 0 && scratch.isUsable())
        {
            analog.copyFrom (scratch);
            valid = true;
        }
        return valid;
    }

    static bool orderInRange (int n) noexcept { return n >= 1 && n <= maxAnalogOrder; }

    PoleZeroLayoutStorage<maxAnalogOrder> analog;
    bool valid = false;
    int cachedOrder = -1;
    double cached[3] {};
};

//==============================================================================
namespace Butterworth
{
    class AnalogLowPass : public AnalogPrototype
    {
    public:
        AnalogLowPass() noexcept : AnalogPrototype (0.0, 1.0) {}
        bool designLowPassPrototype (int n) noexcept;
    };

    class AnalogLowShelf : public AnalogPrototype
    {
    public:
        AnalogLowShelf() noexcept : AnalogPrototype (pi, 1.0) {}
        bool designLowShelfPrototype (int n, double gainDb) noexcept;
    };
}

namespace ChebyshevI
{
    class AnalogLowPass : public AnalogPrototype
    {
    public:
        AnalogLowPass() noexcept : AnalogPrototype (0.0, 1.0) {}
        bool designLowPassPrototype (int n, double rippleDb) noexcept;
    };

    class AnalogLowShelf : public AnalogPrototype
    {
    public:
        AnalogLowShelf() noexcept : AnalogPrototype (pi, 1.0) {}
        bool designLowShelfPrototype (int n, double gainDb, double rippleDb) noexcept;
    };
}

namespace ChebyshevII
{
    class AnalogLowPass : public AnalogPrototype
    {
    public:
        AnalogLowPass() noexcept : AnalogPrototype (0.0, 1.0) {}
        bool designLowPassPrototype (int n, double stopBandDb) noexcept;
    };

    class AnalogLowShelf : public AnalogPrototype
    {
    public:
        AnalogLowShelf() noexcept : AnalogPrototype (pi, 1.0) {}
        bool designLowShelfPrototype (int n, double gainDb, double stopBandDb) noexcept;
    };
}

// The Chebyshev low shelf shared by both Chebyshev families.
bool designChebyshevLowShelf (PoleZeroLayout& layout, int n, double gainDb, double bandDb) noexcept;

//==============================================================================
// Bessel: poles are the roots of the reverse Bessel polynomial.
double reverseBesselCoefficient (int k, int n) noexcept;

template <int MaxOrder>
struct BesselWorkspace
{
    PolynomialRootFinder<MaxOrder> roots;
};

namespace Bessel
{
    class AnalogLowPass : public AnalogPrototype
    {
    public:
        AnalogLowPass() noexcept : AnalogPrototype (0.0, 1.0) {}

        template <int MaxOrder>
        bool designLowPassPrototype (int n, BesselWorkspace<MaxOrder>& w) noexcept
        {
            return design (n, w.roots);
        }

    private:
        bool design (int n, PolynomialRootFinderBase& finder) noexcept;
    };
}

//==============================================================================
// Legendre (optimum-L): the polynomial w(x) with |H(j omega)|^2 = 1 / (1 + w(omega^2)).
void legendrePolynomial (int degree, double* coefficients) noexcept;

class LegendrePolynomialFinderBase
{
public:
    // Fills w[0 .. n]; n within 1 .. capacity.
    bool solve (int n) noexcept;
    const double* coefficients() const noexcept { return w; }

protected:
    LegendrePolynomialFinderBase (double* w_, double* a_, double* p_, double* s_, double* q_, double* m1_, double* m2_, int n) noexcept
        : w (w_), a (a_), legendre (p_), sum (s_), square (q_), previous1 (m1_), previous2 (m2_), capacity (n) {}
    LegendrePolynomialFinderBase (const LegendrePolynomialFinderBase&) = delete;
    LegendrePolynomialFinderBase& operator= (const LegendrePolynomialFinderBase&) = delete;

private:
    double* w;
    double* a;
    double* legendre;
    double* sum;
    double* square;
    double* previous1;
    double* previous2;
    int capacity;
};

template <int MaxOrder>
class LegendrePolynomialFinder : public LegendrePolynomialFinderBase
{
public:
    LegendrePolynomialFinder() noexcept
        : LegendrePolynomialFinderBase (wS, aS, pS, sS, qS, m1S, m2S, MaxOrder) {}

private:
    static constexpr size_t size = static_cast<size_t> (2 * MaxOrder + 4);
    double wS[size] {}, aS[size] {}, pS[size] {}, sS[size] {}, qS[size] {}, m1S[size] {}, m2S[size] {};
};

template <int MaxOrder>
struct LegendreWorkspace
{
    LegendrePolynomialFinder<MaxOrder> polynomial;
    PolynomialRootFinder<2 * MaxOrder> roots;
};

namespace Legendre
{
    class AnalogLowPass : public AnalogPrototype
    {
    public:
        AnalogLowPass() noexcept : AnalogPrototype (0.0, 1.0) {}

        template <int MaxOrder>
        bool designLowPassPrototype (int n, LegendreWorkspace<MaxOrder>& w) noexcept
        {
            return design (n, w.polynomial, w.roots);
        }

    private:
        bool design (int n, LegendrePolynomialFinderBase& poly, PolynomialRootFinderBase& finder) noexcept;
    };
}

//==============================================================================
// Elliptic (Cauer): zeros from the Jacobi sn series, poles from quadratic factors of the
// squared-magnitude denominator (Bairstow's method, bounded).
namespace Elliptic
{
    class AnalogLowPass : public AnalogPrototype
    {
    public:
        AnalogLowPass() noexcept : AnalogPrototype (0.0, 1.0) {}
        bool designLowPassPrototype (int n, double rippleDb, double transitionWidth) noexcept;

        static double completeEllipticIntegral (double k) noexcept;
        double jacobiSnSeries (double u) const noexcept;

        double K = 0.0, Kprime = 0.0;
    };

    // b[1 .. count+1] = coefficients of (x + c[1]) ... (x + c[count]), b[i + 1] belonging to x^i.
    void expandProduct (const double* c, double* b, int count) noexcept;

    // Bairstow's method on A[0 .. m] (descending powers). Fills p[1..], q[1..] with the factors
    // x^2 + p x + q and sets leftover to the real root left for odd m (else 0). False when a
    // factor does not settle within the iteration bound or turns non-finite.
    bool extractQuadraticFactors (double* A, int m, double* p, double* q, double& leftover) noexcept;
}

//==============================================================================
// Digital transforms; frequencies are fractions of the sample rate.
void mapToLowPass (double fc, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept;
void mapToHighPass (double fc, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept;
void mapToBandPass (double fc, double fw, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept;
void mapToBandStop (double fc, double fw, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept;

} // namespace Dsp
