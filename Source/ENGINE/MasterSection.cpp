/*
 * Works out pan gains and capture-ring positions for the master path and the meters' end-of-block
 * averaging, and converts high-resolution ticks to seconds for the load meter.
 */
#include "ENGINE/MasterSection.h"

#include <cmath>

namespace MasterMix
{
    PanGains equalPowerPan (float p) noexcept
    {
        constexpr float halfPi = juce::MathConstants<float>::halfPi;
        // Each angle is clamped to a quarter turn. The third gain follows the louder side: pan 0
        // gives 1, and pan 0.5 gives sin(pi/4) for all three.
        return { std::sin (juce::jlimit (0.0f, 1.0f, 1.0f - p) * halfPi),
                 std::sin (juce::jlimit (0.0f, 1.0f, p) * halfPi),
                 std::sin (juce::jlimit (0.0f, 1.0f, juce::jmax (p, 1.0f - p)) * halfPi) };
    }

    uint32_t capturePosition (int j, double scopePhase, double scopeLoopSamples) noexcept
    {
        constexpr uint32_t last = (uint32_t) captureLength - 1;
        double x = j + (std::isfinite (scopePhase) ? scopePhase : 0.0);
        // A window of no length (or not a number) would make fmod NaN, whose cast is undefined:
        // positions then count from the block start.
        if (std::isfinite (scopeLoopSamples) && scopeLoopSamples > 0.0)
            x = std::fmod (x, scopeLoopSamples);
        x = std::round (x);
        // The negated test also catches NaN; any position outside the ring lands on its last
        // index.
        if (! (x >= 0.0) || x > (double) last)
            return last;
        return (uint32_t) x;
    }
}

void MasterMeters::beginBlock() noexcept
{
    blockPeakLeft = blockPeakRight = 0.0;
    blockSumLeft = blockSumRight = 0.0f;
}

void MasterMeters::endBlock (int blockSize, uint32_t playSampleCounter) noexcept
{
    if (blockSize <= 0)
        return;
    // Averages refresh only when bits 8 to 12 of the counter are all zero, and the accumulated
    // per-block means are then scaled by 1/32.
    const bool refresh = (playSampleCounter & 0x1f00u) == 0;

    peakHoldLeft = juce::jmax (peakHoldLeft, blockPeakLeft);
    averageAccumulatorLeft += blockSumLeft / (float) blockSize;
    peakHoldRight = juce::jmax (peakHoldRight, blockPeakRight);
    averageAccumulatorRight += blockSumRight / (float) blockSize;

    if (refresh)
    {
        averageLeft = averageAccumulatorLeft * 0.03125f;
        averageAccumulatorLeft = 0.0f;
        averageRight = averageAccumulatorRight * 0.03125f;
        averageAccumulatorRight = 0.0f;
    }
}

double LoadMeter::highResolutionSeconds()
{
    // The tick rate is read once, on the first call.
    static const double secondsPerTick = 1.0 / (double) juce::Time::getHighResolutionTicksPerSecond();
    return (double) juce::Time::getHighResolutionTicks() * secondsPerTick;
}

