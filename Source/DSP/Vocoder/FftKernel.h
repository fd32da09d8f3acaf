#pragma once

// The fast path of the FFT for power-of-two lengths: a radix-4 Stockham transform (with one
// radix-2 pass for odd powers) on split real and imaginary arrays, written once with vector
// types and compiled twice: for the baseline instruction set and for AVX2 with FMA. The
// processor's abilities pick one at start-up.
//
// Plain data only (no initialisers, so the AVX2 build defines no function of its own that the
// baseline could share): the plan's tables are made by MixedRadixFft::prepare, the kernels
// allocate nothing and keep no state.
namespace FftKernel
{
    constexpr int kMaxStages = 16;

    struct Stage
    {
        int length;              // points of the sub-transforms this pass splits (2 for a radix-2 pass)
        int stride;              // distance between the sub-transforms (1 for the first pass)
        // Rotation factors w^p, w^2p, w^3p of the pass (w = e^-2 pi i / length), expanded to one
        // entry per index j = stride x p + q of the quarter (n / 4 entries each); empty for radix 2.
        const float *w1r, *w1i, *w2r, *w2i, *w3r, *w3i;
    };

    struct Plan
    {
        int n;                       // complex points, a power of two of at least kMinPoints
        int stageCount;
        Stage stages[kMaxStages];
        const float* splitCos;       // cos (k pi / n), k = 0..n/2
        const float* splitSin;       // -sin (k pi / n)
    };

    constexpr int kMinPoints = 64;

    // Work memory of a transform: four arrays of n + 1 floats each.
    struct Work
    {
        float* re[2];
        float* im[2];
    };

    struct Functions
    {
        // Forward transform of the n points in work pair 0 (inverse when `inverse`: unscaled,
        // e^+); returns the index of the work pair that holds the result.
        int (*passes) (const Plan&, const Work&, bool inverse);
        // In place on interleaved (re, im) pairs: forward unscaled, inverse (e^+) times `scale`.
        void (*interleaved) (const Plan&, const Work&, float* data, bool inverse, float scale);
        // The 2n-point real transform of an interleaved frame of 2n + 2 floats and its inverse
        // (which scales by 1/n), as the split step of the mixed-radix FFT defines them.
        void (*forwardReal) (const Plan&, const Work&, float* frame);
        void (*inverseReal) (const Plan&, const Work&, float* frame);
    };

    // The best set for this processor.
    const Functions& functions() noexcept;

    // Each instruction-set build; avx2 is null where it cannot be built.
    const Functions* baselineFunctions() noexcept;
    const Functions* avx2Functions() noexcept;
}
