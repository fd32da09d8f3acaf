#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/PluginProcessor.h"

// One started processor shared by the tests of a suite (start-up takes a while); each test
// begins from freshly initialised sounds.
class ApplyFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        processor = new Quorbel_AudioProcessor();
        processor->getEngine().editorOpen = false;
    }

    static void TearDownTestSuite()
    {
        delete processor;
        processor = nullptr;
    }

    void SetUp() override
    {
        auto& e = engine();
        e.setPolyType (0);
        e.timing.sampleRate = 44100.0;
        e.setBlockSize (512);
        e.prepare();
        e.setTempo (150.0, true);
        e.initAllSounds (false);
    }

    static DataManager& engine() { return processor->getEngine(); }

    // Stores a value given in the parameter's units and applies it as a preset or the host does.
    static void set (int sound, int id, double units, bool fromInterface = false)
    {
        auto& e = engine();
        e.soundParamValues[sound][id] = (float) juce::jlimit (0.0, 1.0, e.soundParams[id].toNormalised (units));
        e.applyParameter (sound, id, fromInterface, 0.0, false, true);
    }

    static void setNormalised (int sound, int id, float value, bool fromInterface = false)
    {
        auto& e = engine();
        e.soundParamValues[sound][id] = value;
        e.applyParameter (sound, id, fromInterface, 0.0, false, true);
    }

    static inline Quorbel_AudioProcessor* processor = nullptr;
};
