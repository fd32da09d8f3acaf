/*
 * Turns pole/zero plans into second-order sections and evaluates them. A layout collects poles and
 * zeros in pairs, and BiquadStage converts one pair into coefficients divided by a0 and back
 * again. StageCascade loads a whole layout, scales stage 0 so that the magnitude at normalW equals
 * normalGain, and gives frequency responses. Sections are built in a local array and committed
 * only when every coefficient is finite.
 */
#include "DSP/Dsp/Cascade.h"

#include <cmath>

namespace Dsp
{
//==============================================================================
void PoleZeroLayout::addConjugatePair (complex_t pole, complex_t zero) noexcept
{
    // The slot is numPoles / 2, so a single pole must come last: after addSingle numPoles is 1,
    // and the next add would land in slot 0 again. When the layout is full, the pair is dropped
    // without notice.
    const int index = numPoles / 2;
    if (index >= pairCapacity())
        return;
    pairs[index] = { pole, std::conj (pole), zero, std::conj (zero) };
    numPoles += 2;
}

void PoleZeroLayout::addSingle (complex_t pole, complex_t zero) noexcept
{
    const int index = numPoles / 2;
    if (index >= pairCapacity())
        return;
    pairs[index] = { pole, complex_t(), zero, complex_t() };
    numPoles += 1;
}

void PoleZeroLayout::addPair (complex_t p1, complex_t p2, complex_t z1, complex_t z2) noexcept
{
    const int index = numPoles / 2;
    if (index >= pairCapacity())
        return;
    pairs[index] = { p1, p2, z1, z2 };
    numPoles += 2;
}

bool PoleZeroLayout::copyFrom (const PoleZeroLayout& other) noexcept
{
    if (other.pairCount() > pairCapacity())
        return false;
    for (int i = 0; i < other.pairCount(); ++i)
        pairs[i] = other.pairs[i];
    numPoles = other.numPoles;
    normalW = other.normalW;
    normalGain = other.normalGain;
    return true;
}

bool PoleZeroLayout::isUsable() const noexcept
{
    for (int i = 0; i < pairCount(); ++i)
    {
        const auto& p = pairs[i];
        if (isNaN (p.pole1) || isNaN (p.pole2) || isNaN (p.zero1) || isNaN (p.zero2))
            return false;
        // Zeros are only checked for NaN, so a zero at infinity() passes. A pole with either part
        // infinite fails.
        if (isInfinite (p.pole1) || isInfinite (p.pole2) || std::isinf (p.pole1.imag()) || std::isinf (p.pole2.imag()))
            return false;
    }
    return std::isfinite (normalW) && std::isfinite (normalGain);
}

std::vector<PoleZeroSet> PoleZeroLayout::pairList() const
{
    return std::vector<PoleZeroSet> (pairs, pairs + pairCount());
}

//==============================================================================
void BiquadStage::setCoefficients (double na0, double na1, double na2, double nb0, double nb1, double nb2) noexcept
{
    if (std::isnan (na0) || std::isnan (na1) || std::isnan (na2) || std::isnan (nb0) || std::isnan (nb1) || std::isnan (nb2))
        return;

    // A set that only turns bad in the division (a0 zero or infinite, say Q = 0) is refused
    // too: a NaN or infinite coefficient would poison the filter memory for good.
    const double n1 = na1 / na0, n2 = na2 / na0, m0 = nb0 / na0, m1 = nb1 / na0, m2 = nb2 / na0;
    if (! std::isfinite (na0) || ! std::isfinite (n1) || ! std::isfinite (n2)
        || ! std::isfinite (m0) || ! std::isfinite (m1) || ! std::isfinite (m2))
        return;

    // a0 is kept raw while the rest are divided by it, and poleZeroSet multiplies it back in. For
    // example, na0 = 2 and na1 = 1 store a0 = 2 and a1 = 0.5.
    a0 = na0;
    a1 = n1;
    a2 = n2;
    b0 = m0;
    b1 = m1;
    b2 = m2;
}

namespace
{
    // Coefficients c1, c2 of (1 - r1 z^-1)(1 - r2 z^-1) for a conjugate or real pair;
    // any other combination gives 1, 1.
    void quadraticFromRoots (complex_t r1, complex_t r2, double& c1, double& c2) noexcept
    {
        const bool r1Complex = r1.imag() != 0.0; // NaN counts as non-zero
        const bool r2Complex = r2.imag() != 0.0;

        // (1 - r1 z^-1)(1 - r2 z^-1) = 1 - (r1 + r2) z^-1 + r1 r2 z^-2. The pair 0.5 ± 0.5i gives
        // c1 = -1 and c2 = 0.5.
        if (r1Complex)
        {
            if (r2 == std::conj (r1))
            {
                c1 = -2.0 * r1.real();
                c2 = r1.real() * r1.real() + r1.imag() * r1.imag();
            }
            else
            {
                c1 = 1.0;
                c2 = 1.0;
            }
        }
        else if (! r2Complex)
        {
            // infinity() has imaginary part 0 and lands here; its infinite real part makes c1 and
            // c2 infinite, and loadLayout's finiteness check then refuses the whole load.
            c1 = -(r1.real() + r2.real());
            c2 = r1.real() * r2.real();
        }
        else
        {
            c1 = 1.0;
            c2 = 1.0;
        }
    }
}

void BiquadStage::setPoleZeroSet (const PoleZeroSet& pair) noexcept
{
    // First order: a1 = -p and b1 = -z give (1 - z z^-1) / (1 - p z^-1). A NaN leaves the stage as
    // it was, so loadLayout's copy keeps the previous coefficients.
    if (pair.isSinglePole())
    {
        const double na1 = -pair.pole1.real();
        const double nb1 = -pair.zero1.real();
        if (std::isnan (na1) || std::isnan (nb1))
            return;
        a0 = 1.0;
        a1 = na1;
        a2 = 0.0;
        b0 = 1.0;
        b1 = nb1;
        b2 = 0.0;
        return;
    }

    double na1, na2, nb1, nb2;
    quadraticFromRoots (pair.pole1, pair.pole2, na1, na2);
    quadraticFromRoots (pair.zero1, pair.zero2, nb1, nb2);
    if (std::isnan (na1) || std::isnan (na2) || std::isnan (nb1) || std::isnan (nb2))
        return;

    a0 = 1.0;
    a1 = na1;
    a2 = na2;
    b0 = 1.0;
    b1 = nb1;
    b2 = nb2;
}

void BiquadStage::scaleNumerator (double factor) noexcept
{
    b0 *= factor;
    b1 *= factor;
    b2 *= factor;
}

bool BiquadStage::isFinite() const noexcept
{
    return std::isfinite (a0) && std::isfinite (a1) && std::isfinite (a2)
        && std::isfinite (b0) && std::isfinite (b1) && std::isfinite (b2);
}

namespace
{
    void stageTerms (const BiquadStage& s, complex_t z1, complex_t z2, complex_t& num, complex_t& den) noexcept
    {
        // The denominator starts from 1 rather than a0 because a1, a2 and the b terms are already
        // divided by a0.
        num = s.b0 + s.b1 * z1 + s.b2 * z2;
        den = 1.0 + s.a1 * z1 + s.a2 * z2;
    }
}

complex_t BiquadStage::response (double f) const noexcept
{
    const double w = twoPi * f;
    // z^-1 = e^(-jw): f = 0.25 gives w = π/2, z^-1 = -j and z^-2 = -1.
    const complex_t z1 (std::cos (-w), std::sin (-w));
    const complex_t z2 (std::cos (-2.0 * w), std::sin (-2.0 * w));
    complex_t num, den;
    stageTerms (*this, z1, z2, num, den);
    return num / den;
}

PoleZeroSet BiquadStage::poleZeroSet() const noexcept
{
    // Multiplying by a0 recovers the raw coefficients. The numerator is scaled by a0 as well,
    // which moves none of its roots.
    const double A0 = a0, A1 = a0 * a1, A2 = a0 * a2;
    const double B0 = a0 * b0, B1 = a0 * b1, B2 = a0 * b2;
    PoleZeroSet p;

    if (A2 == 0.0 && B2 == 0.0)
    {
        // First-order section: the roots of A0 + A1 z^-1 and B0 + B1 z^-1 themselves (-A1 alone
        // is off by A0, and -B0 / B1 would name the reciprocal of the zero).
        p.pole1 = -A1 / A0;
        p.zero1 = -B1 / B0;
        return p;
    }

    // The square root is taken of a complex value with zero imaginary part, so a negative
    // discriminant yields a conjugate pair. A0 = 1, A1 = -1, A2 = 0.5 gives c = i and poles 0.5 -
    // 0.5i and 0.5 + 0.5i.
    const complex_t c = std::sqrt (complex_t (A1 * A1 - 4.0 * A0 * A2, 0.0));
    p.pole1 = -(A1 + c) / (2.0 * A0);
    p.pole2 = (c - A1) / (2.0 * A0);

    const complex_t d = std::sqrt (complex_t (B1 * B1 - 4.0 * B0 * B2, 0.0));
    p.zero1 = -(B1 + d) / (2.0 * B0);
    p.zero2 = (d - B1) / (2.0 * B0);
    return p;
}

//==============================================================================
namespace
{
    complex_t cascadeResponse (const BiquadStage* stages, int count, double f) noexcept
    {
        const double w = twoPi * f;
        const complex_t z1 (std::cos (-w), std::sin (-w));
        const complex_t z2 (std::cos (-2.0 * w), std::sin (-2.0 * w));
        // Numerators and denominators are multiplied separately and divided once; with no stages
        // the result is 1.
        complex_t num (1.0), den (1.0);
        for (int i = 0; i < count; ++i)
        {
            complex_t n, d;
            stageTerms (stages[i], z1, z2, n, d);
            num *= n;
            den *= d;
        }
        return num / den;
    }

    // This is the size of loadLayout's local section array, so longer layouts are cut to 16
    // sections.
    constexpr int maxCascadeStages = 16;
}

void StageCascade::loadLayout (const PoleZeroLayout& layout) noexcept
{
    int count = layout.pairCount();
    if (count > maxStages)
        count = maxStages;
    if (count > maxCascadeStages)
        count = maxCascadeStages;

    // Designed aside first, so a failed design keeps the running sections: an infinite or NaN
    // gain (a zero of the response at the normal point) would poison the filter memory for good.
    BiquadStage next[maxCascadeStages];
    for (int i = 0; i < count; ++i)
    {
        // Starting from the running section means a pair refused by setPoleZeroSet keeps that
        // section's present coefficients.
        next[i] = stages[i];
        next[i].setPoleZeroSet (layout.pairs[i]);
    }

    // normalW is in radians per sample, so dividing by 2π gives the fraction of the sample rate
    // that the response expects. A normalGain of 1 with |h| = 0.25 gives scale 4.
    const complex_t h = cascadeResponse (next, count, layout.normalW / twoPi);
    const double scale = layout.normalGain / std::hypot (h.real(), h.imag());

    // An empty layout still keeps stage 0, which process always runs. With no sections h is 1, so
    // its numerator is scaled by normalGain alone.
    if (count <= 0)
    {
        count = 1;
        next[0] = stages[0];
    }
    next[0].scaleNumerator (scale);

    for (int i = 0; i < count; ++i)
        if (! next[i].isFinite())
            return;

    for (int i = 0; i < count; ++i)
        stages[i] = next[i];
    numStages = count;
}

complex_t StageCascade::response (double f) const noexcept
{
    return cascadeResponse (stages, numStages, f);
}

std::vector<PoleZeroSet> StageCascade::stagePairs() const
{
    std::vector<PoleZeroSet> result;
    for (int i = 0; i < numStages; ++i)
        result.push_back (stages[i].poleZeroSet());
    return result;
}

} // namespace Dsp
