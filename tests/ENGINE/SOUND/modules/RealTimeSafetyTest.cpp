// The filter module and the effect modules on the audio thread: no allocation in any renderer
// (order changes and the formant filter's resampling included), a design rebuilt from another
// thread while the audio thread renders, and the note capture's counter on a note held for hours.
#include "ModuleRig.h"
#include "AllocationCheck.h"
#include "DSP/FilterTypeRegistry.h"

#include <atomic>
#include <thread>

using namespace moduletest;

namespace
{
    constexpr int filterModule = 3;
}

TEST (RealTimeSafety, NoRendererAllocatesAndDesignOrdersChangeEveryBlock)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        Rig rig (rate, 256);
        const FilterTypeRegistry registry;
        const auto input = noise (256 * 26);
        std::vector<float> output (input.size());

        // Every filter type, its order stepping through 1..12 block by block (the design
        // renderer takes it at each block start).
        for (int t = 0; t < registry.size(); ++t)
        {
            const auto& entry = registry.entry (t);
            rig.set (0, 61, 1.0);
            rig.set (0, 63, entry.engine);
            rig.set (0, 64, entry.mode);
            rig.set (0, 65, entry.design);
            rig.run (0, filterModule, noise (256));    // the new design is built in place here

            const int allocations = rig.allocationsIn (0, filterModule, input, output, [&] (int b)
            {
                rig.e.sounds[0].filterUnit.order = 1 + b % 12;
            });
            EXPECT_EQ (allocations, 0) << "filter type " << entry.id << " at " << rate;
            ASSERT_TRUE (allFinite (output)) << "filter type " << entry.id;
        }

        // Every other module, switched on.
        for (int type = 0; type < 20; ++type)
        {
            if (type == filterModule)
                continue;
            rig.switchOn (0, type);
            EXPECT_EQ (rig.allocationsIn (0, type, input, output, [] (int) {}), 0) << "module " << type << " at " << rate;
        }
    }
}

TEST (RealTimeSafety, ADesignRebuiltFromAnotherThreadWhileTheAudioThreadRenders)
{
    Rig rig (48000.0, 256);
    auto& e = rig.e;
    rig.set (0, 0, 1.0);
    rig.set (0, 61, 1.0);
    rig.set (0, 63, 0.0);
    rig.set (0, 66, 12.0);
    const auto input = noise (256);

    std::atomic<bool> stop { false };
    std::atomic<int> allocations { 0 }, blocks { 0 };
    std::atomic<bool> finite { true };
    std::thread audio ([&]
    {
        AllocationCheck check;
        while (! stop.load())
        {
            std::copy (input.begin(), input.end(), e.soundBlocks[0]);
            e.runModule (0, filterModule);
            for (int i = 0; i < 256; ++i)
                if (! std::isfinite (e.soundBlocks[0][i]))
                    finite = false;
            ++blocks;
        }
        allocations = check.count();
    });

    // The message thread picks design after design (mode, family, order) as the type menu does.
    for (int k = 0; k < 3000 || blocks.load() < 200; ++k)
    {
        e.soundParamValues[0][64] = (float) e.soundParams[64].toNormalised (k % 9);
        e.applyParameter (0, 64, true, 0.0, false, true);
        e.soundParamValues[0][65] = (float) e.soundParams[65].toNormalised ((k / 9) % 7);
        e.applyParameter (0, 65, true, 0.0, false, true);
        if (k % 5 == 0)
        {
            e.soundParamValues[0][61] = 1.0f;
            e.applyParameter (0, 61, true, 0.0, false, true);
        }
    }
    stop = true;
    audio.join();

    EXPECT_TRUE (finite.load());
    EXPECT_EQ (allocations.load(), 0);
    EXPECT_GE (blocks.load(), 200);

    // The last design asked for is the one the renderer runs, with its parameter positions.
    rig.run (0, filterModule, input);
    const auto& holder = e.sounds[0].filterUnit.designHolder;
    ASSERT_NE (holder.get(), nullptr);
    EXPECT_EQ (holder.mode, holder.requestedMode());
    EXPECT_EQ (holder.family, holder.requestedFamily());
    int32_t positions[numDesignParamSlots];
    designParamPositionsFor (holder.mode, holder.family, positions);
    EXPECT_TRUE (std::equal (positions, positions + numDesignParamSlots, holder.positions));
}

TEST (RealTimeSafety, DesignBuildRulesAndTheResponseCurve)
{
    Rig rig;
    auto& e = rig.e;
    auto& unit = e.sounds[0].filterUnit;
    rig.set (0, 61, 1.0);
    rig.set (0, 63, 0.0);

    // A Butterworth band pass takes at most order 5.
    rig.set (0, 64, 2.0);
    rig.set (0, 65, 1.0);
    rig.set (0, 66, 8.0);
    EXPECT_EQ (unit.order, 5);
    // ... also when the type turns into one: the page's order follows.
    rig.set (0, 64, 0.0);
    rig.set (0, 66, 8.0);
    EXPECT_EQ (unit.order, 8);
    rig.set (0, 64, 4.0);
    EXPECT_EQ (unit.order, 5);
    EXPECT_FLOAT_EQ (e.soundParamValues[0][66], (float) e.soundParams[66].toNormalised (5.0));

    // An elliptic low pass turned into a low shelf is the RBJ low shelf: the family returns to
    // " Bi-quad ", and the list ends after " Chebishev II ".
    rig.set (0, 64, 0.0);
    rig.set (0, 65, 4.0);
    EXPECT_EQ (unit.designHolder.requestedFamily(), 4);
    rig.set (0, 64, 5.0);
    EXPECT_EQ (unit.designFamily, 0);
    EXPECT_EQ (e.soundParamValues[0][65], 0.0f);
    EXPECT_EQ (unit.designHolder.requestedFamily(), 0);
    EXPECT_EQ (e.soundParams[65].getChoiceText (3), " Chebishev II ");
    EXPECT_EQ (e.soundParams[65].getChoiceText (4), "---");

    // A Chebyshev II high shelf hides the stop and ripple parameters.
    rig.set (0, 64, 6.0);
    rig.set (0, 65, 3.0);
    EXPECT_FALSE (e.soundParams[70].displayFlag (2));
    EXPECT_FALSE (e.soundParams[72].displayFlag (2));
    EXPECT_TRUE (e.soundParams[73].displayFlag (2));

    // An RBJ low shelf at 24 dB gets the slope 1 / 2.12.
    rig.set (0, 64, 5.0);
    rig.set (0, 65, 0.0);
    rig.set (0, 73, 24.0);
    rig.set (0, 74, 1.0);
    unit.gain.setCurrentAndTargetValue (24.0f);
    unit.slope.setCurrentAndTargetValue (1.0f);
    rig.run (0, filterModule, noise (64));
    EXPECT_NEAR (unit.designHolder.parameters[(size_t) unit.designHolder.positions[slotSlope]], 1.0 / 2.12, 1.0e-6);

    // With the filter off only type and design remain.
    rig.set (0, 61, 0.0);
    for (int id : { 64, 65 })
        EXPECT_TRUE (e.soundParams[id].displayFlag (2)) << id;
    for (int id : { 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 91 })
        EXPECT_FALSE (e.soundParams[id].displayFlag (2)) << id;

    // The response of a 1 kHz RBJ low pass reads 60 / 87 (0 dB) in its pass band.
    rig.set (0, 61, 1.0);
    rig.set (0, 64, 0.0);
    rig.set (0, 65, 0.0);
    rig.set (0, 67, 0.707);
    rig.set (0, 68, 1000.0);
    unit.cutoff.setCurrentAndTargetValue (unit.cutoff.getTargetValue());
    unit.qUnits.setCurrentAndTargetValue (unit.qUnits.getTargetValue());
    rig.run (0, filterModule, noise (512));
    e.fillFilterResponseTable (0);
    EXPECT_NEAR (e.filterView.magnitude[10].y, 60.0f / 87.0f, 0.01f);     // about 200 Hz
    EXPECT_LT (e.filterView.magnitude[120].y, 0.25f);                       // about 14 kHz
}

TEST (RealTimeSafety, TheNoteCaptureCounterNeverWraps)
{
    // A note held past the capture's end keeps its count at the end, however long it plays.
    Rig rig;
    auto& e = rig.e;
    e.ensureRenderRings();
    auto& r = e.sounds[0].render;
    rig.set (0, 0, 1.0);
    std::fill (std::begin (e.soundBlocks[0]), std::end (e.soundBlocks[0]), 0.5f);
    float* ring = e.soundRenderRings[0].get();
    ring[0] = -1.0f;

    for (int start : { DataManager::captureLength - 300, std::numeric_limits<int>::max() - 100 })
    {
        r.captureCount = start;
        for (int b = 0; b < 4; ++b)
        {
            e.measureSoundOutput (0);
            EXPECT_GE (r.captureCount, 0);
        }
    }
    EXPECT_EQ (ring[0], -1.0f);
    EXPECT_EQ (ring[DataManager::captureLength - 2], 0.5f * 0.70710677f);
}
