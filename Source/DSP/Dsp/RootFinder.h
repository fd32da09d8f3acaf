#pragma once

// All complex roots of a polynomial by Laguerre's method with deflation and polishing.
// Failure to converge is reported by the return value, never by an exception, so a design
// running on the audio thread can keep what it had.

#include "DSP/Dsp/Cascade.h"

namespace Dsp
{
// Moves x onto a root of a[0] + a[1] x + ... + a[m] x^m; false when 80 iterations do not settle it.
bool refineRootLaguerre (int m, const complex_t* a, complex_t& x) noexcept;

// Sorts by imaginary part, largest first; equal imaginary parts keep their order.
void sortRootsByImaginary (complex_t* roots, int n) noexcept;

class PolynomialRootFinderBase
{
public:
    complex_t* coefficients() noexcept { return coef; }
    const complex_t* roots() const noexcept { return found; }
    complex_t* roots() noexcept { return found; }
    int capacity() const noexcept { return degreeCapacity; }

    // Fills roots[0 .. n-1] from coefficients[0 .. n]; false when a root does not converge
    // or n is outside 1 .. capacity.
    bool solveRoots (int n) noexcept;
    void sortRootsByImaginary (int n) noexcept { Dsp::sortRootsByImaginary (found, n); }

protected:
    PolynomialRootFinderBase (complex_t* c, complex_t* w, complex_t* r, int n) noexcept
        : coef (c), work (w), found (r), degreeCapacity (n) {}
    PolynomialRootFinderBase (const PolynomialRootFinderBase&) = delete;
    PolynomialRootFinderBase& operator= (const PolynomialRootFinderBase&) = delete;

private:
    complex_t* coef;
    complex_t* work;
    complex_t* found;
    int degreeCapacity;
};

template <int MaxDegree>
class PolynomialRootFinder : public PolynomialRootFinderBase
{
public:
    PolynomialRootFinder() noexcept : PolynomialRootFinderBase (coefStorage, workStorage, rootStorage, MaxDegree) {}

private:
    complex_t coefStorage[static_cast<size_t> (MaxDegree + 1)] {};
    complex_t workStorage[static_cast<size_t> (MaxDegree + 1)] {};
    complex_t rootStorage[static_cast<size_t> (MaxDegree)] {};
};

} // namespace Dsp
