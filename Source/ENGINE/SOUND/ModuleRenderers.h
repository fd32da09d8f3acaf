#pragma once

// What the module renderers share: the block length and the module indexes of the effect
// modules' on flags (EffectSettings::on, in the order the parameter apply keeps them).

#include "ENGINE/DataManager.h"

namespace ModuleRender
{
    enum EffectModule
    {
        compressor = 0, midiSidechain, softClipPost, distortion, drivePre, softClipPre, reverb, limiter,
        dcFilter, phaser, flanger, equaliser, resonator, drivePost, smoothFilter, spectraliser, ringRedux,
        delay, auxEnvelope
    };

    constexpr int effectStage = 3;     // the modulation stage of the effect modules

    inline int blockLength (const DataManager& e) noexcept
    {
        return juce::jlimit (0, DataManager::maxBlockSize, e.timing.blockSize);
    }

    inline bool isOn (const SoundSlot& slot, EffectModule m) noexcept { return slot.effects.on[m]; }

    // The effect modules' input limit: earlier modules cannot drive a feedback path beyond it.
    inline float clampInput (float x) noexcept { return juce::jlimit (-4.0f, 4.0f, x); }

    // The per-sample frame of the modules with a feedback path (delay, flanger, phaser): each
    // input clamped, then the modulation step, then `process` (the clamped sample) gives the output.
    template <typename Process>
    void renderClamped (DataManager& e, int s, Process&& process)
    {
        float* buffer = e.soundBlocks[s];
        const int n = blockLength (e);
        for (int i = 0; i < n; ++i)
        {
            const float x = clampInput (buffer[i]);
            e.runModulationStep (s, i, effectStage);
            buffer[i] = process (x);
        }
    }
}
