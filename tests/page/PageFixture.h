#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

// Runs the test thread's message loop for a while, so asynchronous replies arrive.
inline void pumpMessages (int milliseconds = 30)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// One started processor shared by a suite; each test starts from fresh sounds with the
// parameters page shown and laid out, sound 0 current.
class PageFixture : public ::testing::Test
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
        e.pageSwitches = {};
        e.paramInteraction = {};
        e.matrixPick.pickActive = 0;
        e.midiLearnMode = e.midiLearnArmed = false;
        for (auto& view : e.paramPage.views)
            view = {};
        soundops::showSection (e, 0, 0, 0);
        soundops::showSection (e, 0, 0, 2);
        e.refreshParamPage (true, -1, false, false);
    }

    static DataManager& engine() { return processor->getEngine(); }
    static float& value (int sound, int id) { return engine().soundParamValues[sound][id]; }

    // Stores a value in the parameter's units and applies it as a preset does.
    static void set (int sound, int id, double units)
    {
        auto& e = engine();
        e.soundParamValues[sound][id] = (float) juce::jlimit (0.0, 1.0, e.soundParams[id].toNormalised (units));
        e.applyParameter (sound, id, false, 0.0, false, true);
    }

    static void setNormalised (int sound, int id, float v)
    {
        engine().soundParamValues[sound][id] = v;
        engine().applyParameter (sound, id, false, 0.0, false, true);
    }

    static EdgeRect control (int id) { return engine().layoutRects.paramControls[id]; }
    static juce::Point<float> centreOf (int id)
    {
        const auto r = control (id);
        return { (r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f };
    }

    static inline Quorbel_AudioProcessor* processor = nullptr;
};
