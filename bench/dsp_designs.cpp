// An order-8 design filtering 512-sample blocks, beside JUCE's own IIR sections of the same
// order (four second-order filters in series), both in double precision.

#include "DSP/Dsp/Designs.h"

#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;
constexpr double cutoff = 2000.0;

// Fixed seed 42, so every benchmark in this file filters the same 512 values; nextDouble lies in
// [0, 1), so times 2 minus 1 puts each sample in [-1, 1).
std::vector<double> noiseBlock()
{
    std::vector<double> block (blockSize);
    juce::Random random (42);
    for (auto& s : block)
        s = random.nextDouble() * 2.0 - 1.0;
    return block;
}

// Instantiated once per design class below; each class only needs setParameters taking these four
// slots and an in-place processSamples over an array of channel pointers.
template <class Design>
void designBlocks (benchmark::State& state)
{
    Design filter;
    Dsp::FilterParameters p {};
    p[0] = sampleRate;
    p[1] = 8;      // order
    p[2] = cutoff;
    p[3] = 1.0;    // ripple or stop band where the design has one
    filter.setParameters (p);

    const auto source = noiseBlock();
    // A working copy of the noise, filtered in place, and one channel pointer into it.
    std::vector<double> block (source);
    double* channels[] = { block.data() };
    for (auto _ : state)
    {
        // Restoring the noise before each pass makes every iteration filter the same input instead
        // of its own previous output; the copy is timed here and in the JUCE chain alike, so the
        // comparison stays even.
        std::copy (source.begin(), source.end(), block.begin());
        filter.processSamples (blockSize, channels);
        benchmark::DoNotOptimize (block.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void juceIirBlocks (benchmark::State& state)
{
    // Order 8 as four Butterworth sections, the usual JUCE way.
    auto coefficients = juce::dsp::FilterDesign<double>::designIIRLowpassHighOrderButterworthMethod (cutoff, sampleRate, 8);
    // The four second-order sections run in series; each filter's coefficients are overwritten
    // with one section of the high-order design, in the order the design returned them.
    juce::dsp::ProcessorChain<juce::dsp::IIR::Filter<double>, juce::dsp::IIR::Filter<double>,
                              juce::dsp::IIR::Filter<double>, juce::dsp::IIR::Filter<double>> chain;
    *chain.get<0>().coefficients = *coefficients[0];
    *chain.get<1>().coefficients = *coefficients[1];
    *chain.get<2>().coefficients = *coefficients[2];
    *chain.get<3>().coefficients = *coefficients[3];
    // The spec is the sample rate, the largest block (512) and one channel; preparing also clears
    // the sections' state.
    chain.prepare ({ sampleRate, (juce::uint32) blockSize, 1 });

    const auto source = noiseBlock();
    std::vector<double> data (source);
    double* channels[] = { data.data() };
    // The block wraps data itself, so the copy at the top of each iteration refreshes what the
    // context processes.
    juce::dsp::AudioBlock<double> block (channels, 1, (size_t) blockSize);
    juce::dsp::ProcessContextReplacing<double> context (block);
    for (auto _ : state)
    {
        std::copy (source.begin(), source.end(), data.begin());
        chain.process (context);
        benchmark::DoNotOptimize (data.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Redesigning before every sample, as the filter module does.
void butterworthRedesignPerSample (benchmark::State& state)
{
    Dsp::Designs::ButterworthLowPass filter;
    Dsp::FilterParameters p {};
    p[0] = sampleRate;
    p[1] = 8;
    auto block = noiseBlock();
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The cutoff rises by 1 Hz per sample, 2,000 Hz at i = 0 to 2,511 Hz at i = 511, so no
            // setParameters call repeats the previous value.
            p[2] = cutoff + (double) i;
            filter.setParameters (p);
            // The channel pointer moves with i, so each one-sample call filters sample i in place;
            // the block is not refreshed, so later iterations filter the earlier output.
            double* channels[] = { block.data() + i };
            filter.processSamples (1, channels);
        }
        benchmark::DoNotOptimize (block.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
}

// The first three run the same template on three designs at order 8, so their times compare the
// designs alone.
BENCHMARK_TEMPLATE (designBlocks, Dsp::Designs::ButterworthLowPass)->Name ("Dsp Butterworth order 8, 512 samples");
BENCHMARK_TEMPLATE (designBlocks, Dsp::Designs::ChebyshevILowPass)->Name ("Dsp Chebyshev I order 8, 512 samples");
BENCHMARK_TEMPLATE (designBlocks, Dsp::Designs::EllipticLowPass)->Name ("Dsp Elliptic (TDF) order 8, 512 samples");
BENCHMARK (juceIirBlocks)->Name ("juce::dsp::IIR 4 sections (order 8), 512 samples");
BENCHMARK (butterworthRedesignPerSample)->Name ("Dsp Butterworth order 8, redesigned every sample, 512 samples");
