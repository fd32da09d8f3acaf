#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "DSP/Ladder/LadderModels.h"
#include "DSP/Vocoder/MixedRadixFft.h"

#include <complex>
#include <vector>

namespace
{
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

// 2,048-point complex transforms: the planned mixed-radix FFT beside JUCE's.
static void MixedRadixComplex2048 (benchmark::State& state)
{
    MixedRadixFft fft (2048);
    auto data = noise (4096);
    for (auto _ : state)
    {
        fft.perform (data.data(), data.data() + 1, -2);
        fft.perform (data.data(), data.data() + 1, 2);
        benchmark::DoNotOptimize (data.data());
    }
    state.SetItemsProcessed (state.iterations() * 2);
}
BENCHMARK (MixedRadixComplex2048);

static void JuceComplex2048 (benchmark::State& state)
{
    juce::dsp::FFT fft (11);
    auto raw = noise (4096);
    std::vector<juce::dsp::Complex<float>> a (2048), b (2048);
    for (size_t i = 0; i < 2048; ++i)
        a[i] = { raw[2 * i], raw[2 * i + 1] };
    for (auto _ : state)
    {
        fft.perform (a.data(), b.data(), false);
        fft.perform (b.data(), a.data(), true);
        benchmark::DoNotOptimize (a.data());
    }
    state.SetItemsProcessed (state.iterations() * 2);
}
BENCHMARK (JuceComplex2048);

// The phase vocoder's real transform of 4,096 samples (2,048 complex points and the split).
static void MixedRadixReal4096 (benchmark::State& state)
{
    MixedRadixFft fft (2048);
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
    auto data = noise (8192);
    for (auto _ : state)
    {
        fft.performRealOnlyForwardTransform (data.data(), true);
        fft.performRealOnlyInverseTransform (data.data());
        benchmark::DoNotOptimize (data.data());
    }
    state.SetItemsProcessed (state.iterations() * 2);
}
BENCHMARK (JuceReal4096);

// A ladder model driven as the filter module drives it: resonance, cutoff, one sample.
template <typename Model>
static void LadderPerSample (benchmark::State& state)
{
    Model model (48000.0f);
    auto input = noise (4096);
    size_t i = 0;
    for (auto _ : state)
    {
        float s = input[i++ & 4095];
        model.setResonance (0.7f);
        model.setCutoff (1000.0f + (float) (i & 1023));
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
