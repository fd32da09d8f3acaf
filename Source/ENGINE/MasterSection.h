#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <cmath>
#include <cstdint>

// The master path after the four sounds are rendered: equal-power pan, start-up fade and
// smoothed master volume, the sum into the main pair, the limiter, the meters, the capture
// rings, the scope ring and the processor-load meter. Audio thread; no allocation.
namespace MasterMix
{
    constexpr int maxBlock = 2048;
    constexpr int captureLength = 1764000;        // 40 s at 44.1 kHz
    constexpr int scopeRingLength = 1024;

    struct PanGains { float left, right, capture; };

    // Pan 0 is hard left, 1 hard right; 0.5 gives sin(pi/4) on both sides.
    PanGains equalPowerPan (float pan) noexcept;

    // Write position of sample j in the capture rings: the block's place inside the scope's
    // sync window, limited to the ring. A window of no length (or an undefined phase) counts
    // from the block start instead of yielding an undefined position.
    uint32_t capturePosition (int j, double scopePhase, double scopeLoopSamples) noexcept;

    // Calls fn (j, capturePosition (j, ...)) for j = 0 .. n - 1. Inside the window the positions
    // step by one; near its end and past the ring's last index each is worked out afresh.
    template <typename Fn>
    void forEachCapturePosition (int n, double scopePhase, double scopeLoopSamples, Fn&& fn)
    {
        constexpr uint32_t last = (uint32_t) captureLength - 1;
        const bool window = std::isfinite (scopeLoopSamples) && scopeLoopSamples > 0.0;
        uint32_t pos = 0;
        for (int j = 0; j < n; ++j)
        {
            const bool exact = j == 0 || pos >= last - 1 || (window && (double) pos + 2.0 >= scopeLoopSamples);
            pos = exact ? capturePosition (j, scopePhase, scopeLoopSamples) : pos + 1;
            fn (j, pos);
        }
    }

    // Writes v into a capture ring (none: nothing) only where it changes what the ring holds:
    // a page that only ever held silence stays untouched and costs no memory.
    inline void writeCapture (float* ring, uint32_t pos, float v) noexcept
    {
        if (ring != nullptr && ring[pos] != v)
            ring[pos] = v;
    }

    // A silent block into a capture ring: where the block's stretch already reads zero (the
    // usual case) nothing is written; otherwise the silence replaces what was there.
    inline void writeSilence (float* ring, int n, double scopePhase, double scopeLoopSamples) noexcept
    {
        if (ring == nullptr || n <= 0)
            return;
        const uint32_t first = capturePosition (0, scopePhase, scopeLoopSamples);
        const bool window = std::isfinite (scopeLoopSamples) && scopeLoopSamples > 0.0;
        const bool straight = (uint64_t) first + (uint64_t) n + 1 < (uint64_t) captureLength - 1
                              && (! window || (double) first + n + 2.0 < scopeLoopSamples);
        if (straight)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (ring + first, n);
            if (range.getStart() == 0.0f && range.getEnd() == 0.0f)
                return;
        }
        forEachCapturePosition (n, scopePhase, scopeLoopSamples, [ring] (int, uint32_t pos) { writeCapture (ring, pos, 0.0f); });
    }
}

// Peak and average meters of the main pair.
struct MasterMeters
{
    double blockPeakLeft = 0.0, blockPeakRight = 0.0;
    float blockSumLeft = 0.0f, blockSumRight = 0.0f;
    double peakHoldLeft = 0.001, peakHoldRight = 0.001;
    float averageAccumulatorLeft = 0.0f, averageAccumulatorRight = 0.0f;
    float averageLeft = 0.001f, averageRight = 0.001f;

    void beginBlock() noexcept;
    void addSample (float left, float right) noexcept
    {
        blockPeakLeft = juce::jmax (blockPeakLeft, (double) std::abs (left));
        blockPeakRight = juce::jmax (blockPeakRight, (double) std::abs (right));
        blockSumLeft += left;
        blockSumRight += right;
    }
    // playSampleCounter is the counter before the end-of-block advance.
    void endBlock (int blockSize, uint32_t playSampleCounter) noexcept;
    void resetPeaks() noexcept { peakHoldLeft = peakHoldRight = 0.001; }
};

// Feeds the oscilloscope's ring of the last 1,024 master samples (scopeRing, scopeRingIndex)
// and, when the ring wraps while the scope has used the previous snapshot (it clears
// scopeSnapshotTaken), copies the ring into scopeSnapshot.
template <typename Analyser>
void pushScopeSample (Analyser& a, float mono) noexcept
{
    constexpr int ringLength = MasterMix::scopeRingLength;
    if (a.scopeRingIndex >= ringLength || a.scopeRingIndex < 0)
    {
        if (! a.scopeSnapshotTaken)
        {
            std::fill (std::begin (a.scopeSnapshot), std::end (a.scopeSnapshot), 0.0f);
            std::copy (a.scopeRing, a.scopeRing + ringLength, a.scopeSnapshot);
            a.scopeSnapshotTaken = true;
        }
        a.scopeRingIndex = 0;
    }
    a.scopeRing[a.scopeRingIndex++] = mono;
}

// Times a block and feeds CpuLoad. The clock is injectable so the averaging can be checked
// without depending on real time; it returns seconds.
class LoadMeter
{
public:
    using Clock = double (*)();
    static double highResolutionSeconds();

    explicit LoadMeter (Clock c = &highResolutionSeconds) : clock (c) {}
    void setClock (Clock c) noexcept { clock = c != nullptr ? c : &highResolutionSeconds; }

    void begin() noexcept { startSeconds = clock(); }
    // Seconds since begin(); and the load they make for a block of that size.
    double elapsed() const noexcept { return clock() - startSeconds; }
    static double loadOf (double elapsedSeconds, int blockSize, double sampleRate) noexcept
    {
        const double blockDuration = sampleRate > 0.0 ? blockSize / sampleRate : 0.0;
        return blockDuration > 0.0 ? elapsedSeconds / blockDuration : 0.0;
    }

    // Stores a block's load in a 25-entry history (loadPercent, previousLoadPercent,
    // loadChanged, loadHistoryIndex, loadHistory) and refreshes its mean in percent.
    template <typename LoadRecord>
    static void addToHistory (LoadRecord& cpu, double load) noexcept
    {
        cpu.loadHistoryIndex = juce::jlimit (0, 24, cpu.loadHistoryIndex);
        cpu.loadHistory[cpu.loadHistoryIndex] = load;
        cpu.loadHistoryIndex = (cpu.loadHistoryIndex + 1) % 25;
        double sum = 0.0;
        for (double v : cpu.loadHistory)
            sum += v;
        cpu.loadPercent = (int) (sum / 25.0 * 100.0);
        if (cpu.loadPercent != cpu.previousLoadPercent)
            cpu.loadChanged = true;
        cpu.previousLoadPercent = cpu.loadPercent;
    }

private:
    Clock clock;
    double startSeconds = 0.0;
};
