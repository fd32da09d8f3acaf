/*
 * Buffers mono samples into blocks of 2,048 for one phase vocoder, splits each analysed frame into
 * amplitude and frequency arrays open to editing, and rebuilds output blocks from those arrays
 * with a second vocoder. init sizes everything and gives both vocoders a hop equal to the block
 * size. pushSample and pullSample each move one sample on separate counters and run their vocoder
 * only when their block fills or empties; frame carries analysis output and synthesis input in
 * turn.
 */
#include "DSP/Vocoder/Transposer.h"

#include <algorithm>
#include <new>

bool spectraltransposer::init (int rate)
{
    if (rate < 1)
        return false;

    if (analysis != nullptr)
    {
        if (rate == sampleRate)
            return false;

        // a new rate: same buffers, new bin spacing
        if (! analysis->init ((float) rate, phasevocoder::kFrameSize, kBlockSize)
            || ! synthesis->init ((float) rate, phasevocoder::kFrameSize, kBlockSize))
        {
            // A failed re-init frees everything, so isInitialised turns false.
            release();
            return false;
        }

        sampleRate = rate;
        nyquist = (float) rate * 0.5f;
        // This equals the vocoder's bin spacing rate / 4,096: at 48,000 Hz, about 11.72 Hz.
        binWidth = nyquist / 2048.0f;
        resetStream();
        return true;
    }

    try
    {
        blockSize = kBlockSize;
        sampleRate = rate;
        nyquist = (float) rate * 0.5f;
        binWidth = nyquist / 2048.0f;
        binCount = kBins;
        outputPosition = inputPosition = inputCount = 0;

        // 2 * 2,049 = 4,098 floats, the kFrameSize + 2 a vocoder frame needs.
        frame.assign ((size_t) (2 * kBins), 0.0f);
        inputBlock.assign ((size_t) kBlockSize, 0.0f);
        outputBlock.assign ((size_t) kBlockSize, 0.0f);
        amplitudes.assign ((size_t) kBins, 0.0f);
        frequencies.assign ((size_t) kBins, 0.0f);
        analysis = std::make_unique<phasevocoder>();
        synthesis = std::make_unique<phasevocoder>();

        if (! analysis->init ((float) rate, phasevocoder::kFrameSize, kBlockSize)
            || ! synthesis->init ((float) rate, phasevocoder::kFrameSize, kBlockSize))
        {
            release();
            return false;
        }
    }
    catch (const std::bad_alloc&)
    {
        release();
        return false;
    }

    return true;
}

void spectraltransposer::release() noexcept
{
    analysis.reset();
    synthesis.reset();
    frame = {};
    inputBlock = {};
    outputBlock = {};
    amplitudes = {};
    frequencies = {};
    outputPosition = inputPosition = inputCount = 0;
}

void spectraltransposer::resetStream() noexcept
{
    std::fill (frame.begin(), frame.end(), 0.0f);
    std::fill (inputBlock.begin(), inputBlock.end(), 0.0f);
    std::fill (outputBlock.begin(), outputBlock.end(), 0.0f);
    std::fill (amplitudes.begin(), amplitudes.end(), 0.0f);
    std::fill (frequencies.begin(), frequencies.end(), 0.0f);
    outputPosition = inputPosition = inputCount = 0;
}

void spectraltransposer::pushSample (float x) noexcept
{
    if (analysis == nullptr)
        return;

    // The count is tested before storing, so the sample that completes it is stored after the
    // analysis, as the first of the next block.
    if (++inputCount == blockSize)
    {
        analysis->analyse (inputBlock.data(), frame.data(), blockSize);
        deinterleaveComplex (frame.data(), amplitudes.data(), frequencies.data(), binCount);
        inputPosition = 0;
        inputCount = 0;
    }

    inputBlock[(size_t) inputPosition++] = x;
}

float spectraltransposer::pullSample() noexcept
{
    if (synthesis == nullptr)
        return 0.0f;

    // When synthesise emits fewer than 2,048 samples, the rest of outputBlock keeps its old
    // contents, zeros after init or a reset.
    const float y = outputBlock[(size_t) outputPosition++];

    if (outputPosition == blockSize)
    {
        // The arrays, possibly edited since the last analysis, overwrite the analysed pairs in
        // frame.
        interleaveComplex (frame.data(), amplitudes.data(), frequencies.data(), binCount);
        outputPosition = 0;
        synthesis->synthesise (frame.data(), outputBlock.data());
    }

    return y;
}
