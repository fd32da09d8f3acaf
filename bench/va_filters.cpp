// The zero-delay-feedback ladders, a block at a time as the voice filter runs them:
//   - BM_DiodeLadder, BM_MoogLadder: 512 samples of noise through the four-section ladder at
//     a high resonance with the soft saturation on.
#include "DSP/VA/VAFilters.h"

#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    template <typename Ladder>
    void ladderBlocks (benchmark::State& state)
    {
        Ladder f;
        f.setSampleRate (48000.0);
        f.cutoffControl = 800.0;
        f.qControl = 8.0;
        f.nonLinearProcessing = 1;
        f.saturation = 1.5;
        f.updateCoefficients();
        std::vector<double> input (512);
        juce::Random random (7);
        for (auto& x : input)
            x = random.nextDouble() * 2.0 - 1.0;
        for (auto _ : state)
        {
            double sum = 0.0;
            for (double x : input)
                sum += f.process (x);
            benchmark::DoNotOptimize (sum);
        }
    }
}

BENCHMARK_TEMPLATE (ladderBlocks, CDiodeLadderFilter)->Name ("BM_DiodeLadder 512 samples");
BENCHMARK_TEMPLATE (ladderBlocks, CMoogLadderFilter)->Name ("BM_MoogLadder 512 samples");
