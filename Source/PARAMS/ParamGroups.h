#pragma once

#include <JuceHeader.h>
#include <cstdint>

struct SoundParamTable;

// Page groups of the sound parameters: each descriptor's groupKind (0..65) names
// one. A group has an on and a deployed state per sound and may have a parent.
namespace ParamGroups
{
    constexpr int kindCount = 66;
    constexpr int moduleSwitchKind = 34;

    // The descriptor table and one sound's values, as the group services read them.
    // Parent kinds and the last shown member of a group are the table's own services.
    struct SoundView
    {
        const SoundParamTable* table = nullptr;
        const float* values = nullptr;                  // the sound's 1,024 normalised values
    };

    bool isGroupOn (const SoundView& view, int kind) noexcept;
    bool isGroupDeployed (const SoundView& view, int kind) noexcept;
    bool isParamGroupOn (const SoundView& view, int id) noexcept;

    // Generator kind and source code of oscillator 0 (A) or 1 (B) of a sound.
    int oscillatorKind (const SoundView& view, int oscillator) noexcept;
    int oscillatorSource (const SoundView& view, int oscillator) noexcept;
    // The source `code` of generator kind `kind` is driven by a random seed (" sd"): only the
    // noise, hybrid, additive and FFT kinds (1, 3, 4, 5) have seeded sources.
    bool usesSeedSource (int kind, int code) noexcept;
    // Oscillator 0 or 1 is built from spectral bins: either oscillator is the FFT kind with
    // source 10 ("A:pha B:mag bins", which combines both), or this one's hybrid, additive or
    // FFT source names "bins".
    bool isBinsSource (const SoundView& view, int oscillator) noexcept;

    // Per-sound cache of every kind's on and deployed state.
    struct GroupFlags
    {
        std::uint8_t on[kindCount] {};
        std::uint8_t deployed[kindCount] {};
    };
    void computeGroupFlags (const SoundView& view, GroupFlags& out) noexcept;

    // Resets every parameter of the header's group, and of the groups whose parent
    // it is, to its default: values[i] = toNormalised (defaultValue), then apply (i).
    // The header keeps its value. Returns the group kind (0: nothing was reset).
    int resetGroupParams (const SoundParamTable& table, float* values, int headerId,
                          const std::function<void (int id)>& apply);

    // One step of a level meter: level + (input - level) x k, k the share of the way to the
    // input taken: "release" while the input is at or above the level, "attack" below it.
    float vuMeterStep (float level, float input, double attack, double release) noexcept;
}
