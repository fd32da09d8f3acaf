// Every module type and every one of the 87 filter types on one second of noise at three rates:
// the output stays finite and bounded, whatever the settings glide through.
#include "ModuleRig.h"
#include "DSP/FilterTypeRegistry.h"

using namespace moduletest;

namespace
{
    constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };
    constexpr float bound = 64.0f;

    // The filter type of a registry entry, chosen as the type menu does, at a high resonance,
    // the highest order and the filter envelope (AHDSR) at half depth.
    void chooseFilter (Rig& rig, const FilterTypeEntry& t)
    {
        rig.set (0, 61, 1.0);
        rig.set (0, 63, t.engine);
        rig.set (0, 64, t.mode);
        rig.set (0, 65, t.design);
        rig.set (0, 66, 12.0);
        rig.set (0, 67, 8.0);
        rig.set (0, 73, 18.0);
        rig.set (0, 75, 0.5);
        rig.set (0, 76, 1.0);
    }
}

TEST (ModuleSmoke, EveryModuleAndFilterTypeStaysFiniteAndBounded)
{
    Rig rig;
    const FilterTypeRegistry registry;
    for (double rate : rates)
    {
        rig.at (rate, 512);
        const auto input = noise ((int) rate);
        // The cutoff sweeps from bottom to top over the second, block by block.
        const auto sweepCutoff = [&] (int blockIndex)
        {
            rig.setNormalised (0, 68, juce::jlimit (0.0f, 1.0f, (float) blockIndex * 512.0f / (float) rate));
        };

        for (int type = 0; type < 20; ++type)
        {
            const int variants = type == 3 ? registry.size() : 1;
            for (int v = 0; v < variants; ++v)
            {
                rig.e.initAllSounds (false);
                rig.set (0, 0, 1.0);
                rig.switchOn (0, type);
                if (type == 3)
                    chooseFilter (rig, registry.entry (v));
                if (type == 18)
                    rig.set (0, 296, 2.0);      // duck under sound 1

                const auto out = rig.run (0, type, input, sweepCutoff);
                const auto label = "module " + std::to_string (type)
                                   + (type == 3 ? " filter type " + std::to_string (registry.entry (v).id) : std::string())
                                   + " at " + std::to_string ((int) rate) + " Hz";
                ASSERT_TRUE (allFinite (out)) << label;
                EXPECT_LT (peakOf (out), bound) << label;
                if (type == 3)
                {
                    EXPECT_NE (out, input) << label;     // the type really runs
                }
            }
        }
    }
}

// A mode value past its list's named entries (a learnt controller at its top, the matrix) is
// taken as it stands: every such module still plays finite and bounded.
TEST (ModuleSmoke, ModesPastTheirListsStayFiniteAndBounded)
{
    Rig rig;
    rig.at (44100.0, 512);
    const auto input = noise (44100);
    const struct { int type, modeId; } modes[] = { { 0, 416 }, { 2, 316 }, { 6, 398 }, { 12, 405 }, { 19, 410 } };
    for (const auto& m : modes)
    {
        rig.e.initAllSounds (false);
        rig.set (0, 0, 1.0);
        rig.switchOn (0, m.type);
        rig.setNormalised (0, m.modeId, 1.0f);
        const auto out = rig.run (0, m.type, input);
        ASSERT_TRUE (allFinite (out)) << m.modeId;
        EXPECT_LT (peakOf (out), bound) << m.modeId;
    }
}
