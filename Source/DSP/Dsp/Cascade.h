#pragma once

// Second-order sections, pole/zero plans and the cascades built from them.
// Everything here is fixed-size and allocation-free except PoleZeroLayout::pairList.

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "DSP/Blocks/Pi.h"

namespace Dsp
{
using complex_t = std::complex<double>;

constexpr double pi = kPi;
constexpr double twoPi = 6.283185307179586;

inline complex_t infinity() noexcept { return { std::numeric_limits<double>::infinity(), 0.0 }; }
inline bool isInfinite (complex_t c) noexcept { return std::isinf (c.real()); }
inline bool isNaN (complex_t c) noexcept { return std::isnan (c.real()) || std::isnan (c.imag()); }

//==============================================================================
// Two poles and two zeros; a single-pole pair has pole2 and zero2 exactly 0.
struct PoleZeroSet
{
    complex_t pole1, pole2, zero1, zero2;

    bool isSinglePole() const noexcept { return pole2 == complex_t() && zero2 == complex_t(); }
};

//==============================================================================
// A filter's pole/zero plan in pairs; the storage belongs to the owner.
struct PoleZeroLayout
{
    int numPoles = 0;
    int maxPoles = 0;
    PoleZeroSet* pairs = nullptr;
    double normalW = 0.0;    // radians per sample at which the gain is pinned
    double normalGain = 1.0; // magnitude wanted there

    void reset() noexcept { numPoles = 0; }
    int pairCount() const noexcept { return (numPoles + 1) / 2; }
    int pairCapacity() const noexcept { return (maxPoles + 1) / 2; }

    void addConjugatePair (complex_t pole, complex_t zero) noexcept;
    void addSingle (complex_t pole, complex_t zero) noexcept;
    void addPair (complex_t p1, complex_t p2, complex_t z1, complex_t z2) noexcept;

    // Copies poles, pairs and the normal point; false (and nothing copied) when it does not fit.
    bool copyFrom (const PoleZeroLayout& other) noexcept;

    // True when no pole is NaN or infinite and no zero is NaN.
    bool isUsable() const noexcept;

    std::vector<PoleZeroSet> pairList() const;
};

template <int MaxPoles>
struct PoleZeroLayoutStorage : PoleZeroLayout
{
    PoleZeroLayoutStorage() noexcept
    {
        maxPoles = MaxPoles;
        pairs = storage;
    }
    PoleZeroLayoutStorage (const PoleZeroLayoutStorage&) = delete;
    PoleZeroLayoutStorage& operator= (const PoleZeroLayoutStorage&) = delete;

    PoleZeroSet storage[static_cast<size_t> ((MaxPoles + 1) / 2)] {};
};

//==============================================================================
struct BiquadStage;

// Direct form II memory of one section: the last two internal values, newest first.
struct DirectFormII
{
    double d1 = 0.0, d2 = 0.0;

    void clear() noexcept { d1 = d2 = 0.0; }
    inline double process (double x, const BiquadStage& s, double extra) noexcept;
};

// Transposed direct form II memory; each delay value is held twice, only the "Next" ones are read.
struct TransposedDirectFormII
{
    double s1 = 0.0, s1Next = 0.0, s2 = 0.0, s2Next = 0.0;

    void clear() noexcept { s1 = s1Next = s2 = s2Next = 0.0; }
    inline double process (double x, const BiquadStage& s, double extra) noexcept;
};

// Channel state of a single-section design.
struct BiquadState
{
    DirectFormII stage;
    double denormalOffset = 1.0e-8;

    void init() noexcept { stage.clear(); denormalOffset = 1.0e-8; }
    void clear() noexcept { stage.clear(); }
};

// Channel state of a cascade: the alternating offset and one memory per section.
template <class StageState, int MaxStages>
struct CascadeState
{
    double denormalOffset = 1.0e-8;
    StageState stages[static_cast<size_t> (MaxStages)] {};

    void init() noexcept { denormalOffset = 1.0e-8; clear(); }
    void clear() noexcept
    {
        for (auto& s : stages)
            s.clear();
    }
};

template <int MaxStages> using DirectFormIIState = CascadeState<DirectFormII, MaxStages>;
template <int MaxStages> using TransposedDirectFormIIState = CascadeState<TransposedDirectFormII, MaxStages>;

//==============================================================================
// One second-order section: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct BiquadStage
{
    double a0 = 0.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0, b0 = 0.0;

    // Raw coefficients, stored divided by a0; nothing is stored when any of them is NaN or
    // the divided set is not finite.
    void setCoefficients (double a0, double a1, double a2, double b0, double b1, double b2) noexcept;
    void setPoleZeroSet (const PoleZeroSet& pair) noexcept;
    void scaleNumerator (double factor) noexcept;
    void clear() noexcept { a0 = a1 = a2 = b1 = b2 = b0 = 0.0; }
    bool isFinite() const noexcept;

    // f: frequency as a fraction of the sample rate.
    complex_t response (double f) const noexcept;
    PoleZeroSet poleZeroSet() const noexcept;

    template <class Sample>
    void processDirectFormII (int count, Sample* samples, BiquadState& state) const noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            state.denormalOffset = -state.denormalOffset;
            samples[i] = (Sample) state.stage.process ((double) samples[i], *this, state.denormalOffset);
        }
    }
};

inline double DirectFormII::process (double x, const BiquadStage& s, double extra) noexcept
{
    const double w = x - s.a1 * d1 - s.a2 * d2 + extra;
    const double y = s.b0 * w + s.b1 * d1 + s.b2 * d2;
    d2 = d1;
    d1 = w;
    return y;
}

inline double TransposedDirectFormII::process (double x, const BiquadStage& s, double extra) noexcept
{
    const double y = s1Next + s.b0 * x + extra;
    const double next1 = s2Next + s.b1 * x - s.a1 * y;
    s2 = s2Next = s.b2 * x - s.a2 * y;
    s1 = s1Next = next1;
    return y;
}

//==============================================================================
// Sections in series; the storage belongs to the owner. The whole gain normalisation sits in stage 0.
struct StageCascade
{
    int numStages = 0;
    int maxStages = 0;
    BiquadStage* stages = nullptr;

    // Builds the sections from the layout and pins |H(normalW)| to normalGain. A result that is
    // not finite (a NaN frequency, a zero at the normal point) leaves the previous sections in place.
    void loadLayout (const PoleZeroLayout& layout) noexcept;

    complex_t response (double f) const noexcept;
    std::vector<PoleZeroSet> stagePairs() const;

    // Stage 0 always runs (with zero coefficients before the first design) and takes the offset.
    template <class StageState, int MaxStages, class Sample>
    void process (int count, Sample* samples, CascadeState<StageState, MaxStages>& state) const noexcept
    {
        const int n = numStages < MaxStages ? numStages : MaxStages;
        for (int i = 0; i < count; ++i)
        {
            state.denormalOffset = -state.denormalOffset;
            double v = state.stages[0].process ((double) samples[i], stages[0], state.denormalOffset);
            for (int s = 1; s < n; ++s)
                v = state.stages[s].process (v, stages[s], 0.0);
            samples[i] = (Sample) v;
        }
    }

    template <int MaxStages, class Sample>
    void processDirectFormII (int count, Sample* samples, DirectFormIIState<MaxStages>& state) const noexcept
    {
        process (count, samples, state);
    }

    template <int MaxStages, class Sample>
    void processTransposedDirectFormII (int count, Sample* samples, TransposedDirectFormIIState<MaxStages>& state) const noexcept
    {
        process (count, samples, state);
    }
};

template <int MaxStages>
struct StageCascadeStorage : StageCascade
{
    StageCascadeStorage() noexcept
    {
        maxStages = MaxStages;
        stages = storage;
    }
    StageCascadeStorage (const StageCascadeStorage&) = delete;
    StageCascadeStorage& operator= (const StageCascadeStorage&) = delete;

    BiquadStage storage[static_cast<size_t> (MaxStages)] {};
};

} // namespace Dsp
