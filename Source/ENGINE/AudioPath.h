#pragma once

#include <JuceHeader.h>
#include <functional>

// Steps of a block that other parts of the engine fill in: the sequencer step, the LFO
// stage and the sound rendering. Each is called on the audio thread; an empty hook is skipped.
struct AudioEngineHooks
{
    std::function<void()> advanceSequencers;
    std::function<void()> startSequencer;                      // the host started playing (default: run the sequencer model)
    std::function<void()> resetSequencer;                      // any other transport change (default: reset its play state)
    std::function<void()> processLfos;
    std::function<void (int sound)> renderSound;               // writes soundBlocks[sound]
};

// A float that glides to its target over 256 steps, starting settled at `initial`.
struct Ramp256 : juce::LinearSmoothedValue<float>
{
    explicit Ramp256 (float initial = 0.0f)
    {
        reset (256);
        setCurrentAndTargetValue (initial);
    }
};
