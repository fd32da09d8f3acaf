#pragma once

#include "DSP/Vocoder/FftKernel.h"

#include <complex>
#include <memory>
#include <vector>

// In-place mixed-radix FFT on separate real and imaginary sequences with a stride, plus the split
// step that turns an n-point complex transform into the transform of 2n real samples and back.
//
// A plan is made once for one length (prepare allocates); perform, realSplit and the real-transform
// helpers then run without allocating, so they are safe on the audio thread. Misuse is reported
// through the result, never by printing.
//
// Power-of-two lengths from 64 points run on the vectorised kernels of FftKernel.h; the other
// lengths on the recursive mixed-radix passes below. Both give the same transform.
//
// Conventions: point k of a sequence is (a[k*s], b[k*s]) with s = |isn|; isn < 0 is the forward
// transform (unscaled, e^-), isn > 0 the inverse (e^+, scaled by 1/n).
class MixedRadixFft
{
public:
    static constexpr int kMaxFactors = 15;

    enum class Result
    {
        ok,
        zeroParameter,    // a zero length or direction
        tooManyFactors,   // the length's factor sequence has more than 15 entries
        notPrepared       // no valid plan for this length
    };

    MixedRadixFft() = default;
    explicit MixedRadixFft (int n) { prepare (n); }

    // Plans the transform of length n. Allocates; call it off the audio thread.
    Result prepare (int n);

    // The vectorised kernels this plan runs (the processor's best unless chosen here).
    void setKernels (const FftKernel::Functions& k) noexcept { kernels = &k; }
    bool usesKernels() const noexcept  { return fastTables != nullptr; }

    int getSize() const noexcept       { return size; }
    bool isPrepared() const noexcept   { return size > 0; }

    // The complex transform of the planned length, in place.
    Result perform (float* a, float* b, int isn) noexcept;

    // For isn < 0: turns the forward transform of the interleaved real samples (even samples in a,
    // odd in b) into bins 0..n of the 2n-point real transform, bin n at point n. For isn > 0: prepares
    // bins 0..n so that the following inverse perform gives back the 2n real samples exactly.
    Result realSplit (float* a, float* b, int isn) const noexcept;

    // The 2n-point real transform of an interleaved buffer of 2n + 2 floats, in place:
    // samples in, bins 0..n as (re, im) pairs out; inverseReal reverses it exactly.
    Result forwardReal (float* frame) noexcept;
    Result inverseReal (float* frame) noexcept;

    // The factor sequence of n: square factors, then the others, then the squares mirrored.
    // Returns the number of factors, or -1 when there would be more than kMaxFactors.
    static int factorise (int n, int* factors, int capacity);

private:
    using Complex = std::complex<float>;

    void work (Complex* out, const Complex* in, size_t stride, int stage, bool inverse) noexcept;
    void radix2 (Complex* out, size_t stride, int m, bool inverse) noexcept;
    void radix3 (Complex* out, size_t stride, int m, bool inverse) noexcept;
    void radix4 (Complex* out, size_t stride, int m, bool inverse) noexcept;
    void radixGeneric (Complex* out, size_t stride, int m, int p, bool inverse) noexcept;

    struct FastTables;
    static std::shared_ptr<const FastTables> fastTablesFor (int n);

    std::shared_ptr<const FastTables> fastTables;   // shared by every plan of the same length
    FftKernel::Plan fastPlan {};
    std::vector<float> fastWorkStore;
    FftKernel::Work fastWork {};
    const FftKernel::Functions* kernels = &FftKernel::functions();

    int size = 0;
    int factorCount = 0;
    int factors[kMaxFactors + 1] {};
    int remaining[kMaxFactors + 1] {};          // n divided by the factors up to and including each stage
    std::vector<Complex> twiddles;              // e^(-2 pi i k / n)
    std::vector<Complex> splitTwiddles;         // (cos, -sin)(k pi / n), k = 0..n/2
    std::vector<Complex> input, output, scratch;
};

// One-off transforms that plan on every call: for tests and offline use, never the audio thread.
// Besides the result, they write what was wrong to the standard error stream.
MixedRadixFft::Result mixedRadixFft (float* a, float* b, int n, int isn);
MixedRadixFft::Result realFftSplit (float* a, float* b, int n, int isn);
