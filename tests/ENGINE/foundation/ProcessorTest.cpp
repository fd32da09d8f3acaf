/*
 * Checks the plugin processor as a host sees it: its output and input buses, the bus layouts it
 * accepts, how preparing sets the engine's sample rate and block size, and the engine's state
 * right after construction. Each test builds a processor against a freshly installed database in a
 * temp folder. The engine finds that database through the settings-file and database-path
 * environment variables that the fixture sets.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/PluginProcessor.h"
#include "FILES/DatabaseInstaller.h"
#include "PLATFORM/Platform.h"
#include "TestEnvironment.h"

namespace processor_test
{
    // Members are built in declaration order, so temp has to come before the two environment
    // overrides that name paths inside its folder.
    struct ProcessorFixture : ::testing::Test
    {
        ScopedTempFolder temp;
        ScopedEnv settings { Platform::settingsFileEnvVar, temp.folder.getChildFile ("s/quorbel.settings").getFullPathName() };
        ScopedEnv path { Platform::databasePathEnvVar, temp.folder.getChildFile ("db").getFullPathName() };

        void SetUp() override
        {
            ASSERT_TRUE (DatabaseInstaller::install (temp.folder.getChildFile ("db")).wasOk());
            markLaunchedBefore (temp.folder.getChildFile ("db"));     // start-up's own sounds, not the template kick
        }

        // Reads the log in the database folder afresh on each call, so a test sees every line
        // written up to that moment.
        juce::StringArray logLines() const
        {
            juce::StringArray lines;
            lines.addLines (temp.folder.getChildFile ("db/quorbel_log.txt").loadFileAsString());
            return lines;
        }
    };

    using Set = juce::AudioChannelSet;
}
using namespace processor_test;

using ProcessorTest = ProcessorFixture;

TEST_F (ProcessorTest, DeclaresItsBusesInOrder)
{
    Quorbel_AudioProcessor p;
    EXPECT_EQ (p.getName(), "QUORBEL");
    ASSERT_EQ (p.getBusCount (false), 5);
    const char* names[] = { "Main1-2", "Sound_1", "Sound_2", "Sound_3", "Sound_4" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (p.getBus (false, i)->getName(), names[i]);
        // Bus 0 is the stereo main output and the four per-sound outputs are mono, all five on by
        // default; the single input bus is off by default.
        EXPECT_EQ (p.getBus (false, i)->getDefaultLayout(), i == 0 ? Set::stereo() : Set::mono());
        EXPECT_TRUE (p.getBus (false, i)->isEnabledByDefault());
    }
    ASSERT_EQ (p.getBusCount (true), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_FALSE (p.getBus (true, 0)->isEnabledByDefault());

    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getNumPrograms(), 128);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
}

TEST_F (ProcessorTest, LayoutCheck)
{
    Quorbel_AudioProcessor p;
    // Builds a layout of one main bus, four sound buses that all share one set, and one input bus,
    // the same counts the processor declares.
    auto layout = [] (Set main, Set sound, Set input) {
        juce::AudioProcessor::BusesLayout l;
        l.outputBuses.add (main);
        for (int i = 0; i < 4; ++i)
            l.outputBuses.add (sound);
        l.inputBuses.add (input);
        return l;
    };

    struct Case { juce::AudioProcessor::BusesLayout layout; bool supported; };
    auto stereoSound2 = layout (Set::stereo(), Set::mono(), Set::disabled());
    stereoSound2.outputBuses.set (2, Set::stereo());
    // Accepted are a stereo main with mono or disabled sound buses and a disabled, stereo or mono
    // input; rejected are a mono main, a single stereo sound bus and an empty layout.
    const Case cases[] = {
        { layout (Set::stereo(), Set::mono(), Set::disabled()), true },
        { layout (Set::stereo(), Set::disabled(), Set::stereo()), true },
        { layout (Set::stereo(), Set::mono(), Set::mono()), true },
        { layout (Set::mono(), Set::mono(), Set::disabled()), false },
        { stereoSound2, false },
        { {}, false },
    };
    for (auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (c.layout), c.supported);
}

// Host blocks above the engine's 2,048 are processed in pieces: any maximum is prepared for,
// and the rate is taken with it.
TEST_F (ProcessorTest, PrepareTakesTheRateWithAnyMaximumBlock)
{
    Quorbel_AudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.engine.timing.sampleRate, 48000.0);
    EXPECT_EQ (p.engine.timing.blockSize, 512);
    EXPECT_TRUE (logLines().contains ("_Samplerate: 48000 | BlocSize: 512"));

    // A host maximum of 16384 is stored as the engine's 2048 while the log keeps the host's
    // figure; samples per beat follows the new rate, so at the default tempo of 150 it is 96000 *
    // 60 / 150 = 38400.
    p.prepareToPlay (96000.0, 16384);
    EXPECT_EQ (p.engine.timing.sampleRate, 96000.0);
    EXPECT_EQ (p.engine.timing.blockSize, 2048);
    EXPECT_DOUBLE_EQ (p.engine.timing.samplesPerBeat, 96000.0 * 60.0 / p.engine.timing.tempo);
    EXPECT_TRUE (logLines().contains ("_Samplerate: 96000 | BlocSize: 16384"));
    EXPECT_FALSE (logLines().joinIntoString ("\n").contains ("max supported buffer size"));
}

TEST_F (ProcessorTest, EngineDefaults)
{
    Quorbel_AudioProcessor p;
    auto& e = p.engine;
    // Each sound holds its own index and starts with its modules in identity order, slot i holding
    // module i.
    for (int s = 0; s < DataManager::numSounds; ++s)
    {
        EXPECT_EQ (e.sounds[s].soundIndex, s);
        for (int i = 0; i < SoundSlot::moduleOrderLength; ++i)
            EXPECT_EQ (e.sounds[s].moduleOrder[i], i);
        // Start-up initialises every sound, which puts the realign marker at a quarter beat.
        EXPECT_EQ (e.phaseRealigns[s].offsetSamples, (int) std::lround (0.25 * e.timing.samplesPerBeat));
    }
    EXPECT_EQ (e.soundNameCurrent, "0");
    EXPECT_EQ (e.curveNames[3][0], "0 Pitch");
    EXPECT_EQ (e.curveNames[1][15], "15");
    EXPECT_TRUE (e.slotFlags.memoryAEmpty && e.slotFlags.clipboardCurveEmpty);
    EXPECT_EQ ((int) e.appFolders.prefs.gridXChoice.getValue(), 12);
    EXPECT_FALSE ((bool) e.appFolders.prefs.checkForUpdates.getValue());
    EXPECT_EQ (e.timing.tempo, 150.0);

    // Every curve editor list already holds 1024 points after construction.
    for (auto& points : e.curveEditorState.pointLists)
        EXPECT_EQ (points.size(), 1024u);
    EXPECT_EQ (e.scopeSettings.syncNames[e.scopeSettings.syncIndex], "beat");
    EXPECT_EQ (e.displaySwitches[5], 0);
    EXPECT_EQ (e.displaySwitches[27], 1);
    EXPECT_TRUE (e.filterView.filterViewDirty);
    EXPECT_EQ (e.previewImage.getWidth(), 128);
}
