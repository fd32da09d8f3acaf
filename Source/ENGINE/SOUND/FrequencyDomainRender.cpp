// The "SPCTR" module in the sound's walk: the Hilbert frequency shifter and the two-tap grain
// shifter sample by sample, the short-time and phase-vocoder engines on the whole block.

#include "ENGINE/DataManager.h"

namespace
{
    // The spectraliser's place in the effect settings' module order (its on and header flags).
    constexpr int spectraliserModule = 15;
}

void DataManager::renderSpectralizer (int s)
{
    auto& slot = sounds[s];
    auto& fx = slot.effects;
    if (! fx.on[spectraliserModule])
        return;

    auto& block = slot.spectral;
    auto& m = block.module;
    auto& factor = fx.spectralFactor;
    const int n = juce::jlimit (0, maxBlockSize, timing.blockSize);
    const double rate = timing.sampleRate > 0.0 ? timing.sampleRate : 44100.0;
    float* buffer = soundBlocks[s];

    // Lanes and matrix once at the block start; the per-sample modes run them again per sample.
    runModulationStep (s, 0, 3);

    const int mode = fx.spectralMode;
    if (mode <= 0)   // "Hilbert Fshift": -500..+500 Hz
    {
        m.engineKind = 0;
        for (int i = 0; i < n; ++i)
        {
            runModulationStep (s, i, 3);
            const float v = factor.getNextValue();
            m.active = true;
            m.lastShiftHz = 1000.0f * v - 500.0f;
            block.shifter.process (m.lastShiftHz, buffer[i], rate);
        }
        return;
    }

    if (mode == 1)   // "Grain Pitch": 0.5 leaves the pitch alone
    {
        m.engineKind = 1;
        m.active = true;
        for (int i = 0; i < n; ++i)
        {
            runModulationStep (s, i, 3);
            block.pitchShifter.processSample (buffer + i, factor.getNextValue());
        }
        return;
    }

    // The block engines take the factor in strides of 256 samples, whatever the block size.
    const float v = factor.skip (256);
    const float ratio = block.transposeRatio;
    if (mode <= 12)
    {
        m.engineKind = 2;
        Spectralizer::processShortTimeBlock (m.shortTime, mode - 2, v, ratio, n,
                                             SpectralizerShortTime::frameSize, SpectralizerShortTime::overlap,
                                             rate, buffer, buffer);
    }
    else
    {
        m.engineKind = 3;
        if (! block.transposerReady())   // no memory could be had for it: the block stays dry
            return;
        m.vocoder.ratio = ratio;
        Spectralizer::processVocoderBlock (m.vocoder, block.transposer, mode - 13, buffer, n, v);
    }
    m.active = true;
    if (lfoDisplayOn && s == currentSound && m.updateDisplay (block.transposer, n))
        editorLink.spectralDisplayDirty.store (true, std::memory_order_relaxed);
}
