/*
 * Times transforms and filters as the spectral and filter modules use them: the mixed-radix FFT on
 * its chosen and its baseline kernels, JUCE's FFT at the same lengths, FFTW when
 * QUORBEL_BENCH_FFTW is set, and seven ladder models run one sample per call. Each transform
 * benchmark fills its buffer once from a fixed pseudo-random sequence, then runs a forward and an
 * inverse pass per iteration on that buffer and counts two items. The ladder benchmark counts one
 * sample per iteration.
 */
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "DSP/Ladder/LadderModels.h"
#include "DSP/Vocoder/MixedRadixFft.h"

#include <complex>
#include <vector>

#if QUORBEL_BENCH_FFTW
 #include <fftw3.h>
#endif

namespace
{
// Linear congruential step from seed 1, so each run sees the same sequence; s >> 8 keeps the top
// 24 bits, and dividing by 2^23 and subtracting 1 maps them to [-1, 1). First value: s =
// 1,015,568,748, s >> 8 = 3,967,065, giving about -0.527.
std::vector<float> noise (size_t n)
{
    std::vector<float> v (n);
    uint32_t s = 1;
    for (auto& x : v)
    {
        s = s * 1664525u + 1013904223u;
        x = (float) ((double) (s >> 8) / 8388608.0 - 1.0);
    }
    return v;
}
} // namespace

// Forward and inverse complex transforms of the lengths the spectral module uses (2,048 points
// behind the phase vocoder's 4,096-sample frames, 1,024 for the short-time modes): the
// mixed-radix FFT beside JUCE's and, as the reference, FFTW's single-precision transform.
static void MixedRadixComplex (benchmark::State& state)
{
    const int n = (int) state.range (0);
    MixedRadixFft fft (n);
    // 2n floats hold n complex points interleaved as real, imaginary.
    auto data = noise ((size_t) (2 * n));
    for (auto _ : state)
    {
        // The real and imaginary pointers sit one float apart in the interleaved buffer; the two
        // calls differ only in the sign of the last argument, one forward and one inverse pass.
        fft.perform (data.data(), data.data() + 1, -2);
        fft.perform (data.data(), data.data() + 1, 2);
        benchmark::DoNotOptimize (data.data());
    }
    state.SetItemsProcessed (state.iterations() * 2);
}
BENCHMARK (MixedRadixComplex)->Arg (1024)->Arg (2048);

// The same on the baseline kernels (4 floats a vector), what a processor without AVX2 runs.
static void MixedRadixComplexBaseline (benchmark::State& state)
{
    const int n = (int) state.range (0);
    MixedRadixFft fft (n);
    // Replaces the kernels the constructor picked with the baseline set, so this benchmark
    // measures those kernels whatever the processor supports.
    fft.setKernels (*FftKernel::baselineFunctions());
    auto data = noise ((size_t) (2 * n));
    for (auto _ : state)
    {
        fft.perform (data.data(), data.data() + 1, -2);
        fft.perform (data.data(), data.data() + 1, 2);
        benchmark::DoNotOptimize (data.data());
    }
    state.SetItemsProcessed (state.iterations() * 2);
}
BENCHMARK (MixedRadixComplexBaseline)->Arg (1024)->Arg (2048);

static void JuceComplex (benchmark::State& state)
{
    const int n = (int) state.range (0);
    // JUCE takes the order, not the length: 1,024 gives 10, 2,048 gives 11.
    juce::dsp::FFT fft (juce::roundToInt (std::log2 (n)));
    auto raw = noise ((size_t) (2 * n));
    std::vector<juce::dsp::Complex<float>> a ((size_t) n), b ((size_t) n);
    for (size_t i = 0; i < (size_t) n; ++i)
        a[i] = { raw[2 * i], raw[2 * i + 1] };
    for (auto _ : state)
    {
        fft.perform (a.data(), b.data(), false);
        // JUCE's complex transform here runs out of place, a into b and back into a, so a is the
        // next iteration's input.
        fft.perform (b.data(), a.data(), true);
        benchmark::DoNotOptimize (a.data());
    }
    state.SetItemsProcessed (state.iterations() * 2);
}
BENCHMARK (JuceComplex)->Arg (1024)->Arg (2048);

// The phase vocoder's real transform of 4,096 samples (2,048 complex points and the split).
static void MixedRadixReal4096 (benchmark::State& state)
{
    // 2,048 complex points carry the 4,096 real samples.
    MixedRadixFft fft (2048);
    // Two floats beyond the 4,096 samples, the same room the FFTW version allocates as n + 2.
    auto data = noise (4098);
    for (auto _ : state)
    {
        fft.forwardReal (data.data());
        fft.inverseReal (data.data());
        benchmark::DoNotOptimize (data.data());
    }
    state.SetItemsProcessed (state.iterations() * 2);
}
BENCHMARK (MixedRadixReal4096);

static void JuceReal4096 (benchmark::State& state)
{
    juce::dsp::FFT fft (12);
    // Order 12 is 4,096 points; JUCE's real-only transforms need a buffer of twice the length,
    // hence 8,192 floats.
    auto data = noise (8192);
    for (auto _ : state)
    {
        // True asks JUCE to compute only the non-negative frequencies.
        fft.performRealOnlyForwardTransform (data.data(), true);
        fft.performRealOnlyInverseTransform (data.data());
        benchmark::DoNotOptimize (data.data());
    }
    state.SetItemsProcessed (state.iterations() * 2);
}
BENCHMARK (JuceReal4096);

#if QUORBEL_BENCH_FFTW
// FFTW's in-place single-precision transforms, planned with FFTW_MEASURE.
static void FftwComplex (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto* data = fftwf_alloc_complex ((size_t) n);
    // FFTW_MEASURE may overwrite the array while planning, so both plans are made before the noise
    // is copied in.
    auto forward = fftwf_plan_dft_1d (n, data, data, FFTW_FORWARD, FFTW_MEASURE);
    auto backward = fftwf_plan_dft_1d (n, data, data, FFTW_BACKWARD, FFTW_MEASURE);
    const auto raw = noise ((size_t) (2 * n));
    // The 2n noise floats fill the n complex values as interleaved real and imaginary parts.
    std::copy (raw.begin(), raw.end(), &data[0][0]);
    for (auto _ : state)
    {
        fftwf_execute (forward);
        fftwf_execute (backward);
        benchmark::DoNotOptimize (data);
    }
    state.SetItemsProcessed (state.iterations() * 2);
    fftwf_destroy_plan (forward);
    fftwf_destroy_plan (backward);
    // Memory from fftwf_alloc_complex is released with fftwf_free, after both plans that use it.
    fftwf_free (data);
}
BENCHMARK (FftwComplex)->Arg (1024)->Arg (2048);

static void FftwReal4096 (benchmark::State& state)
{
    constexpr int n = 4096;
    auto* data = fftwf_alloc_real (n + 2);
    // In place: the n/2 + 1 complex bins (4,098 floats) of the real transform share the real
    // buffer.
    auto* bins = reinterpret_cast<fftwf_complex*> (data);
    auto forward = fftwf_plan_dft_r2c_1d (n, data, bins, FFTW_MEASURE);
    auto backward = fftwf_plan_dft_c2r_1d (n, bins, data, FFTW_MEASURE);
    const auto raw = noise (n);
    std::copy (raw.begin(), raw.end(), data);
    for (auto _ : state)
    {
        fftwf_execute (forward);
        fftwf_execute (backward);
        benchmark::DoNotOptimize (data);
    }
    state.SetItemsProcessed (state.iterations() * 2);
    fftwf_destroy_plan (forward);
    fftwf_destroy_plan (backward);
    fftwf_free (data);
}
BENCHMARK (FftwReal4096);
#endif

// A ladder model driven as the filter module drives it: resonance, cutoff, one sample.
template <typename Model>
static void LadderPerSample (benchmark::State& state)
{
    Model model (48000.0f);
    auto input = noise (4096);
    size_t i = 0;
    for (auto _ : state)
    {
        // The mask wraps the index over the 4,096-sample input; i is advanced before the cutoff
        // reads it.
        float s = input[i++ & 4095];
        model.setResonance (0.7f);
        // The cutoff moves 1 Hz per sample between 1,000 and 2,023 Hz (1,001 Hz on the first
        // call), so every call sets a new value.
        model.setCutoff (1000.0f + (float) (i & 1023));
        // One sample, filtered in place in s.
        model.process (&s, 1);
        benchmark::DoNotOptimize (s);
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK_TEMPLATE (LadderPerSample, HuovilainenMoog);
BENCHMARK_TEMPLATE (LadderPerSample, ImprovedMoog);
BENCHMARK_TEMPLATE (LadderPerSample, KrajeskiMoog);
BENCHMARK_TEMPLATE (LadderPerSample, MicrotrackerMoog);
BENCHMARK_TEMPLATE (LadderPerSample, MusicDSPMoog);
BENCHMARK_TEMPLATE (LadderPerSample, RKSimulationMoog);
BENCHMARK_TEMPLATE (LadderPerSample, StilsonMoog);
