#pragma once

#include "DSP/Vocoder/PhaseVocoder.h"

#include <cstdint>
#include <memory>
#include <vector>

// Feeds one phase vocoder sample by sample, hands each analysed frame out as an amplitude and a
// frequency array for editing, and resynthesises the arrays through a second vocoder.
// Everything is allocated by init; pushSample and pullSample never allocate.
class spectraltransposer
{
public:
    static constexpr int kBlockSize = 2048;
    static constexpr int kBins = phasevocoder::kBins;

    spectraltransposer() = default;
    virtual ~spectraltransposer() { release(); }

    spectraltransposer (const spectraltransposer&) = delete;
    spectraltransposer& operator= (const spectraltransposer&) = delete;

    // Allocates and initialises for the rate. Called again with the rate it already has, it returns
    // false and changes nothing; with another rate it re-initialises both vocoders for that rate (the
    // bin frequencies depend on it) and clears the stream, without reallocating.
    // Returns false for a rate below 1 or when memory cannot be had (leaving the shell empty).
    bool init (int rate);
    void release() noexcept;

    void pushSample (float x) noexcept;
    float pullSample() noexcept;

    bool isInitialised() const noexcept { return analysis != nullptr; }

    std::unique_ptr<phasevocoder> analysis, synthesis;
    std::vector<float> frame;                       // 2,049 interleaved (amplitude, frequency) pairs
    std::vector<float> inputBlock, outputBlock;     // 2,048 each
    std::vector<float> amplitudes, frequencies;     // 2,049 each, edited between analysis and synthesis
    float nyquist = 0.0f;
    float binWidth = 0.0f;
    int32_t outputPosition = 0, inputPosition = 0, inputCount = 0;
    int32_t blockSize = 0;
    int32_t sampleRate = 0;
    int32_t binCount = 0;

private:
    void resetStream() noexcept;
};
