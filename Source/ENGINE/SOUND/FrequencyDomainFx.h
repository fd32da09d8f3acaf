#pragma once

#include <JuceHeader.h>
#include <cstdint>
#include <functional>
#include <random>

#include "DSP/Vocoder/MixedRadixFft.h"
#include "DSP/Vocoder/Transposer.h"

// The "SPCTR" module's block engines: eleven short-time effects on a 1,024-sample phase
// vocoder of its own (hop 256) and twenty-six effects on the frames of the sound's spectral
// transposer (4,096-sample frames, hop 2,048). Audio thread only; everything is made when
// the sound slot is built.

namespace Spectralizer
{
    using EvaluateCurveFn = std::function<float (int sound, int curve, double x, bool useWorkspace, int cacheSelection)>;
    using MorphCurvesFn = std::function<double (int, int, int, double, double, bool, bool, bool, bool)>;

    // The curve readers of one sound: curves 6 ("6 Bins A") and 7 ("7 Bins B") and their morph.
    struct CurveHooks
    {
        int soundIndex = 0;
        EvaluateCurveFn evaluate;
        MorphCurvesFn morph;

        float curve (int c, double x) const noexcept;
        double morphed (double x, double weight) const noexcept;
    };
}

// State of the short-time modes: 1,024-sample frames, four-fold overlap, 513 bins.
struct SpectralizerShortTime
{
    static constexpr int frameSize = 1024;
    static constexpr int overlap = 4;
    static constexpr int hop = frameSize / overlap;           // 256
    static constexpr int fifoStart = frameSize - hop;         // 768
    static constexpr int delay = frameSize;                   // input to output, samples
    static constexpr int bins = frameSize / 2 + 1;            // 513

    SpectralizerShortTime();

    float inFifo[frameSize] {};
    float outFifo[frameSize] {};
    int position = fifoStart;
    float work[2 * frameSize] {};                             // interleaved complex values
    float lastPhase[bins] {};
    float sumPhase[bins] {};
    float anaMag[frameSize] {}, anaFreq[frameSize] {};
    float synMag[frameSize] {}, synFreq[frameSize] {};
    float accumulator[2 * frameSize] {};
    float window[frameSize] {};                               // Hann, 0.5 - 0.5 cos (2 pi k / 1,024)
    Spectralizer::CurveHooks hooks;
    MixedRadixFft fft { frameSize };

    // The 1,024-point transform in place: sign -1 forward, +1 inverse, neither scaled.
    void fftInPlace1024 (float* buffer, int sign) noexcept;
};

// State of the phase-vocoder modes beside the sound's transposer: the stored frame, the pitch
// ratio, the display range and the sound's own freeze counter and shuffle generator.
struct SpectralizerVocoder
{
    static constexpr int bins = 2048;                         // bins 0..2,047 are edited

    SpectralizerVocoder();

    float storedMag[spectraltransposer::kBins] {};            // D
    float storedFreq[spectraltransposer::kBins] {};           // Q
    float ratio = 1.0f;
    int displayRange = 1024;
    uint32_t freezeCounter = 0;
    std::mt19937 shuffleEngine;                               // seeded once, at construction
    Spectralizer::CurveHooks hooks;
};

namespace Spectralizer
{
    // One block of the short-time mode m (0..10) in place (input may be output). frameSize
    // and overlap are always 1,024 and 4.
    void processShortTimeBlock (SpectralizerShortTime& state, int m, float a, float ratio, int count,
                                int frameSize, int overlap, double sampleRate, const float* input, float* output) noexcept;

    // One block of the phase-vocoder mode k (0..25; others resynthesise unchanged) in place.
    // The mode edits each analysed frame once, before it is resynthesised.
    void processVocoderBlock (SpectralizerVocoder& state, spectraltransposer& transposer, int k,
                              float* samples, int count, float a) noexcept;
}

// The module's working state and both block engines (its settings are the parameter apply's:
// the on flag, mode and factor smoother of the sound's effect settings, and the ratio).
struct SpectralizerModule
{
    // Start-up: the sound whose curves 6 and 7 the curve modes read, and its readers.
    void setCurveHooks (int sound, const Spectralizer::EvaluateCurveFn& evaluate, const Spectralizer::MorphCurvesFn& morph);

    int engineKind = 0;                                       // 0 shifter, 1 grain, 2 short-time, 3 vocoder
    bool active = false;
    float lastShiftHz = 0.0f;

    // What the parameters page draws of the block engines (written by the audio thread for the
    // current sound while the page shows, read by the page as found): the short-time frame's
    // bins in 255 pairs, each the level above -48 dBFS (0..48); the vocoder frame's first
    // vocoderDisplayCount bins, each that level / 48 / 32 (so 32 times it is 0..1).
    static constexpr int shortTimeDisplaySize = 255;
    static constexpr int vocoderDisplaySize = 1024;
    float shortTimeDisplay[shortTimeDisplaySize] {};
    float vocoderDisplay[vocoderDisplaySize] {};
    int vocoderDisplayCount = 0;
    int displayCountdown = 0;
    // Fills the display table of the engine that ran (every 1,024 samples at most).
    // True when a table was written.
    bool updateDisplay (const spectraltransposer& transposer, int samples) noexcept;
    SpectralizerShortTime shortTime;
    SpectralizerVocoder vocoder;
};
