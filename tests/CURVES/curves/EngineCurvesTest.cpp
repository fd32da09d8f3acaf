#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/DataManager.h"

// After start-up every generator reads its own sound's curves through the engine.
TEST (EngineCurves, GeneratorsReadTheirSoundsCurves)
{
    Quorbel_AudioProcessor processor;
    auto& engine = processor.getEngine();

    Curve& c = engine.sounds[2].curves.slots[3];
    for (int i = 0; i < 4; ++i)
        c.y[i] = 0.25f;   // a flat curve in sound 2 only (y is stored top-down: it reads .75)

    for (int s = 0; s < DataManager::numSounds; ++s)
    {
        auto& gen = engine.sounds[s].generators[0];
        const float expected = s == 2 ? 0.75f : 1.0f;   // the default curve starts at 1
        EXPECT_NEAR (gen.evaluateCurveFn (s, 3, 0.0, false, 0), expected, 1e-6) << s;
        EXPECT_NEAR (gen.evaluateCurveFn (s, 3, 0.0, false, 0),
                     engine.sounds[s].curves.evaluate (3, 0.0), 1e-9) << s;
        EXPECT_NEAR (gen.shapeSegmentFn (0.3, 0.0, 0, s), 0.3, 1e-9) << s;   // bend 0 is the identity
    }
}
