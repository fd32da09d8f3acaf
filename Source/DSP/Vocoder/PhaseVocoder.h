#pragma once

#include "DSP/Vocoder/MixedRadixFft.h"

#include <cstdint>
#include <memory>
#include <vector>

// A streaming phase vocoder: frames of 4,096 samples become 2,049 (amplitude, true frequency in Hz)
// pairs, and such frames are resynthesised by overlap-add. Windows of 8,193 taps, decimation and
// interpolation both set by init. All memory is taken by init; analyse and synthesise never allocate.
class phasevocoder
{
public:
    static constexpr int kFrameSize = 4096;                 // N
    static constexpr int kBins = kFrameSize / 2 + 1;        // 2,049
    static constexpr int kHalfWindow = 4096;                // window taps -4,096..4,096
    static constexpr int kWindowTaps = 2 * kHalfWindow + 1;
    static constexpr int kRingSize = 32768;

    enum WindowKind { hamming = 0, hann = 1 };

    phasevocoder() = default;
    virtual ~phasevocoder() = default;

    // Builds the windows and clears every buffer and phase. May be called again (for a new rate):
    // the buffers are allocated only the first time. frameSize is accepted for the caller's sake;
    // the frame size is always 4,096. Returns false for a negative decimation or on allocation failure.
    bool init (float sampleRate, int frameSize, int decimation);

    // Consumes count new samples and writes one frame of kFrameSize + 2 floats. Returns the decimation.
    int analyse (const float* source, float* destination, int count) noexcept;

    // Consumes one frame and writes the samples that have become ready; returns how many.
    int synthesise (const float* source, float* destination) noexcept;

    bool isInitialised() const noexcept { return ! inputRing.empty(); }
    float getSampleRate() const noexcept { return R; }

    int windowKind = hamming;

private:
    void updateReadyCount() noexcept;

    float R = 44100.0f;
    int D = 0, I = 0;
    int nI = 0, nO = 0;
    int ready = 0;
    int inputWrite = 0, outputRead = 0;
    float binSpacing = 0.0f, phaseToFrequency = 0.0f, frequencyToPhase = 0.0f;

    // The analysis and synthesis windows (8,193 taps each, index + kHalfWindow). They depend
    // only on the window kind and the interpolation, so every vocoder of the process with the
    // same two shares one read-only pair.
    struct Windows
    {
        std::vector<float> analysis, synthesis;
    };
    static std::shared_ptr<const Windows> windowsFor (int kind, int interpolation);

    std::vector<float> inputRing, outputRing;
    std::shared_ptr<const Windows> windows;
    std::vector<float> analysisBuffer, synthesisBuffer;   // kFrameSize + 2
    std::vector<float> previousPhase, accumulatedPhase;   // kBins
    MixedRadixFft fft;
};

// Helpers shared by the spectral shells.
void interleaveComplex (float* destination, const float* first, const float* second, int n) noexcept;
void deinterleaveComplex (const float* source, float* first, float* second, int n) noexcept;
void makeHammingHalf (float* values, int h, bool even) noexcept;
void makeHannHalf (float* values, int h, bool even) noexcept;
