/*
 * Turns the scope's captured sample snapshot into display data: `analyse` consumes a snapshot only
 * when the capture side has flagged one ready, then either fills the smoothed bar values (mode 1)
 * or scrolls the spectrogram image by one column (mode 2). It clears the flag afterwards so the
 * next snapshot can be taken.
 */
#include "ENGINE/EngineViewState.h"

#include <cmath>

bool SpectrumAnalyser::analyse (int mode, const PixelColour& pixelColour)
{
    // Without a fresh snapshot nothing is drawn and the caller gets false.
    if (! scopeSnapshotTaken.load (std::memory_order_acquire))
        return false;
    if (mode == 1)
    {
        window.multiplyWithWindowingTable (scopeSnapshot, (size_t) fftSize);
        fft.performFrequencyOnlyForwardTransform (scopeSnapshot);
        // Subtracting 20·log10(fftSize) scales levels to the transform's size, so a full-scale
        // sine reads near 0 dB instead of growing with the FFT length.
        const float ref = 20.0f * std::log10 ((float) fftSize);
        for (int i = 0; i < numBars; ++i)
        {
            // Bar i reads bin (1 − (1 − i/numBars)^0.2)·fftSize/2: bar 0 reads bin 0, the middle
            // bar reads about 0.13 of the half-spectrum, so low frequencies get most bars.
            const int bin = juce::jlimit (0, fftSize / 2,
                                          (int) ((1.0 - std::pow (1.0 - (double) i / numBars, 0.2)) * fftSize * 0.5));
            const float magnitude = scopeSnapshot[bin];
            const float level = (magnitude > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (magnitude)) : -100.0f) - ref;
            // Levels are clamped to −70..−3.01 dB and mapped linearly to 0..1.
            const float v = (juce::jlimit (-70.0f, -3.01f, level) + 70.0f) / 66.99f;
            // Each bar is averaged half and half with its previous value, so displayed bars decay
            // over blocks rather than jumping.
            values[i] = 0.5f * v + 0.5f * previousValues[i];
        }
        std::copy (std::begin (values), std::end (values), std::begin (previousValues));
    }
    else if (mode == 2)
    {
        drawNextSpectrogramLine (pixelColour);
    }
    // The release store publishes the consumed snapshot so the capture side may overwrite it.
    scopeSnapshotTaken.store (false, std::memory_order_release);
    return true;
}

void SpectrumAnalyser::drawNextSpectrogramLine (const PixelColour& pixelColour)
{
    constexpr int w = spectrogramWidth, h = spectrogramHeight;
    // Scrolls the image one pixel left; the freed right-hand column receives the new line.
    spectrogram.moveImageSection (0, 0, 1, 0, w - 1, h);

    fft.performFrequencyOnlyForwardTransform (scopeSnapshot);
    // The floor keeps a silent snapshot from dividing by zero.
    float maximum = 1.0e-5f;
    for (int k = 0; k < fftSize / 2; ++k)
        maximum = juce::jmax (maximum, scopeSnapshot[k]);
    for (int y = 1; y < h; ++y)
    {
        // Row y reads bin (1 − (y/h)^0.2)·0.75·fftSize/2, so low rows show high frequencies, the
        // bottom row shows bin 0, and only the lower three quarters of the half-spectrum appear;
        // row 0 is never written.
        const int bin = juce::jlimit (0, fftSize / 2,
                                      (int) ((1.0 - std::exp (std::log ((double) y / h) * 0.2)) * 0.75 * fftSize * 0.5));
        // Lightness is relative to this line's loudest bin, with a 0.66 exponent lifting quiet
        // bins.
        const float lightness = std::pow (scopeSnapshot[bin] / maximum, 0.66f);
        spectrogram.setPixelAt (w - 1, y, pixelColour (lightness));
    }
}
