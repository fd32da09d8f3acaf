/*
 * Tests the processor's host parameters through JUCE's parameter interface, as a host drives them.
 * One processor is built per suite over a newly installed database in a temporary folder and
 * shared by all tests, so engine state a test changes carries into later tests unless it is put
 * back; tests that replace engine callbacks restore them or set empty ones at the end. Host index
 * s * 1024 + n is sound s, id n, and 4096 + m is master m.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/PluginProcessor.h"
#include "FILES/DatabaseInstaller.h"
#include "PLATFORM/Platform.h"

#include <cmath>
#include <cstdlib>
#include <memory>

// The host parameters as the processor creates them, driven the way a host drives them
// (through the framework's parameter interface).

namespace params_host_params_test
{
    struct HostParamsFixture : ::testing::Test
    {
        // The database and settings paths are set in the environment before the processor is
        // created, and the database is installed first, so the processor starts on these files
        // rather than on the user's.
        static void SetUpTestSuite()
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quorbel_params_", "", false);
            ::setenv (Platform::databasePathEnvVar, folder.getChildFile ("db").getFullPathName().toRawUTF8(), 1);
            ::setenv (Platform::settingsFileEnvVar, folder.getChildFile ("s/quorbel.settings").getFullPathName().toRawUTF8(), 1);
            ASSERT_TRUE (DatabaseInstaller::install (folder.getChildFile ("db")).wasOk());
            processor = std::make_unique<Quorbel_AudioProcessor>();
        }

        // The processor is destroyed before its folder is deleted.
        static void TearDownTestSuite()
        {
            processor.reset();
            folder.deleteRecursively();
        }

        // Both helpers reach the shared processor; hostParam does not check the index.
        static juce::AudioProcessorParameter& hostParam (int index) { return *processor->getParameters()[index]; }
        static DataManager& engine() { return processor->engine; }

        static inline juce::File folder;
        static inline std::unique_ptr<Quorbel_AudioProcessor> processor;
    };

    struct CountingListener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
        int changes = 0;
    };

    // The cast throws if a parameter has no ID.
    juce::String idOf (juce::AudioProcessorParameter& p)
    {
        return dynamic_cast<juce::AudioProcessorParameterWithID&> (p).paramID;
    }
}
using namespace params_host_params_test;

using HostParamsTest = HostParamsFixture;

// 4 sounds of 1024 plus 256 master parameters, in that order. IDs are "<sound>_<id>_<name>" with
// blanks turned into underscores, while names keep the blanks; an unnamed slot ends in "_" alone,
// and master entries use the prefix "M".
TEST_F (HostParamsTest, AllParametersInHostOrderWithTheirIdsAndNames)
{
    const auto& params = processor->getParameters();
    ASSERT_EQ (params.size(), 4 * 1024 + 256);

    for (int s = 0; s < 4; ++s)
        for (int id = 0; id < 1024; ++id)
            ASSERT_EQ (params[s * 1024 + id], processor->hostSoundParams[s][id]);
    for (int m = 0; m < 256; ++m)
        ASSERT_EQ (params[4096 + m], processor->hostMasterParams[m]);

    struct Expected { int index; const char* id; const char* name; };
    const Expected cases[] = {
        { 0,                "0_0_Patch_on-off",        "0_0_Patch on-off" },
        { 2 * 1024 + 51,    "2_51__disable_main_out",  "2_51_ disable main out" },
        { 35,               "0_35_",                   "0_35_" },
        { 3 * 1024 + 460,   "3_460_Lfo_0_speed_(bars)", "3_460_Lfo 0 speed (bars)" },
        { 1 * 1024 + 700,   "1_700_",                  "1_700_" },
        { 4096,             "M_0_msr_vol",             "M_0_msr vol" },
        { 4096 + 5,         "M_5_Patch_tempo",         "M_5_Patch tempo" },
        { 4096 + 200,       "M_200_",                  "M_200_" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (idOf (hostParam (c.index)), c.id);
        EXPECT_EQ (hostParam (c.index).getName (1024), c.name);
    }

    // Defaults, labels and ranges come from the descriptors.
    EXPECT_FLOAT_EQ (hostParam (2).getDefaultValue(), (float) (35.0 / 47.0));
    EXPECT_EQ (hostParam (2).getLabel(), " db ");
    EXPECT_EQ (hostParam (4096 + 5).getLabel(), " bpm");
    auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (hostParam (2));
    EXPECT_EQ (ranged.getNormalisableRange().start, 0.0f);
    EXPECT_EQ (ranged.getNormalisableRange().end, 1.0f);
    EXPECT_TRUE (hostParam (2).isAutomatable());
    EXPECT_FALSE (hostParam (0).isAutomatable());
    EXPECT_FALSE (hostParam (4096 + 5).isAutomatable());
}

// Only sound 0 starts with parameter 0 on.
TEST_F (HostParamsTest, EngineStartsAtTheDefaults)
{
    auto& e = engine();
    EXPECT_FLOAT_EQ (e.soundParamValues[0][2], (float) (35.0 / 47.0));
    EXPECT_FLOAT_EQ (e.soundParamValues[1][460], (float) (13.0 / 22.0));
    EXPECT_FLOAT_EQ (e.soundParamValues[0][0], 1.0f);
    EXPECT_FLOAT_EQ (e.soundParamValues[3][0], 0.0f);   // only sound 0 starts on
    // Master 5 (label " bpm") defaults to 150 on a 20..300 span: (150 - 20) / 280.
    EXPECT_FLOAT_EQ (e.masterParamValues[5], (float) ((150.0 - 20.0) / 280.0));
}

// Replaces applySoundParam and onParamChanged with recorders and restores both at the end.
TEST_F (HostParamsTest, HostWriteReachesTheEngineAndReadsBackAsText)
{
    auto& e = engine();
    const auto originalApply = e.applySoundParam;
    int applied = 0, lastSound = -1, lastId = -1;
    // A host write must reach the engine as a non-interface change with no offset.
    e.applySoundParam = [&] (int s, int id, bool fromInterface, double offset)
    {
        ++applied; lastSound = s; lastId = id;
        EXPECT_FALSE (fromInterface);
        EXPECT_EQ (offset, 0.0);
    };

    int editorCalls = 0;
    e.onParamChanged = [&editorCalls] (int, int) { ++editorCalls; };

    auto& volume = hostParam (1024 + 2);   // sound 1 "Patch volume"
    // A host write marks hostNotify with the sound and id and sets the parameter's hostTouched.
    volume.setValueNotifyingHost (1.0f);
    EXPECT_EQ (editorCalls, 0);            // host writes never call into the editor
    EXPECT_FLOAT_EQ (e.soundParamValues[1][2], 1.0f);
    EXPECT_EQ (applied, 1);
    EXPECT_EQ (lastSound, 1);
    EXPECT_EQ (lastId, 2);
    EXPECT_TRUE (e.hostNotify.hostChangedParam);
    EXPECT_EQ (e.hostNotify.lastHostParamId, 2);
    EXPECT_EQ (e.hostNotify.lastHostParamSound, 1);
    EXPECT_TRUE (processor->hostSoundParams[1][2]->hostTouched);
    // Texts come from the engine's descriptor: 1.0 is the top of the range ("12.00") and 0 reads
    // "-inf".
    EXPECT_EQ (volume.getText (volume.getValue(), 128), "12.00");
    EXPECT_EQ (volume.getText (0.0f, 128), "-inf");

    auto& wave = hostParam (2 * 1024 + 452);    // sound 2 "Lfo 0 Wave"
    wave.setValueNotifyingHost (3.5f / 128.0f);
    EXPECT_EQ (wave.getText (wave.getValue(), 128), "Sqr");
    EXPECT_EQ (juce::String (e.soundParams[452].getValueText (e.soundParamValues[2][452])), "Sqr");

    // Value texts are cut to the host's limit.
    EXPECT_EQ (hostParam (1024 + 2).getText (0.25f, 4), "-23");

    e.applySoundParam = originalApply;
    e.onParamChanged = [] (int, int) {};
}

// The flag is set first so the test can see a refused write clear it. Sound parameters the host
// may not automate neither store the value nor show it; master texts are still shown, e.g. tempo
// at 0.5 is 20 + 0.5 * 280 = 160.
TEST_F (HostParamsTest, NonAutomatableWritesAreNotTaken)
{
    auto& e = engine();
    e.hostNotify.hostChangedParam = true;
    const float before = e.soundParamValues[0][58];
    hostParam (58).setValueNotifyingHost (1.0f);       // "Midi channel"
    EXPECT_EQ (e.soundParamValues[0][58], before);
    EXPECT_FALSE (e.hostNotify.hostChangedParam);
    EXPECT_EQ (hostParam (58).getText (0.5f, 128), "non automatable");

    const float tempo = e.masterParamValues[5];
    e.hostNotify.hostChangedMasterParam = true;
    hostParam (4096 + 5).setValueNotifyingHost (1.0f);
    EXPECT_EQ (e.masterParamValues[5], tempo);
    EXPECT_FALSE (e.hostNotify.hostChangedMasterParam);
    EXPECT_EQ (hostParam (4096 + 5).getText (0.5f, 128), "160.00");   // master texts always shown
}

// updateHostParams copies an engine value to its host parameter: listeners see one change, but
// applySoundParam is not called, hostChangedParam stays false and hostTouched is not set.
TEST_F (HostParamsTest, EngineValuesGoBackWithoutEcho)
{
    auto& e = engine();
    const auto originalApply = e.applySoundParam;
    int applied = 0;
    e.applySoundParam = [&] (int, int, bool, double) { ++applied; };

    CountingListener listener;
    auto& pan = hostParam (3 * 1024 + 604);
    pan.addListener (&listener);

    e.hostNotify.hostChangedParam = false;
    e.soundParamValues[3][604] = 0.25f;
    processor->updateHostParams (3, 604);
    EXPECT_FLOAT_EQ (pan.getValue(), 0.25f);
    EXPECT_EQ (listener.changes, 1);
    EXPECT_EQ (applied, 0);
    EXPECT_FALSE (e.hostNotify.hostChangedParam);
    EXPECT_FALSE (processor->hostSoundParams[3][604]->hostTouched);

    // With -1, -1 nothing is pushed again, because nothing differs from the host values any more.
    processor->updateHostParams (-1, -1);           // nothing differs any more
    EXPECT_EQ (listener.changes, 1);
    pan.removeListener (&listener);

    // A parameter the host may not automate is not pushed.
    auto& channel = hostParam (3 * 1024 + 58);       // "Midi channel"
    const float hostChannel = channel.getValue();
    // The engine value is chosen to differ from the host's, so an unchanged host value shows it
    // was not pushed; the original is restored after.
    e.soundParamValues[3][58] = hostChannel > 0.5f ? 0.1f : 0.9f;
    processor->updateHostParams (3, 58);
    EXPECT_EQ (channel.getValue(), hostChannel);
    e.soundParamValues[3][58] = hostChannel;

    // Master: the pushed value comes back as a host write, applied again and marked.
    int masterApplies = 0;
    e.onMasterParamChanged = [&] (int) { ++masterApplies; };
    e.hostNotify.hostChangedMasterParam = false;
    e.masterParamValues[2] = 0.3f;
    // A master value pushed with updateFromEngine comes back as a host write: it is applied again,
    // here as a limiter threshold of 20 * log10 of its units, and hostNotify is marked with index
    // 2.
    processor->hostMasterParams[2]->updateFromEngine();
    EXPECT_FLOAT_EQ (hostParam (4096 + 2).getValue(), 0.3f);
    EXPECT_TRUE (e.hostNotify.hostChangedMasterParam);
    EXPECT_EQ (e.hostNotify.lastHostMasterIndex, 2);
    EXPECT_FLOAT_EQ (e.masterParamValues[2], 0.3f);
    EXPECT_NEAR (e.limiterLeft.threshold, 20.0 * std::log10 (e.masterParams[2].fromNormalised (0.3)), 1e-3);

    // The tempo is shown to the host from the engine, never taken back, and a host change of
    // the limiter still waiting for its redraw keeps its mark.
    e.hostNotify.hostChangedMasterParam = true;
    const float tempo = e.masterParamValues[5];
    e.masterParamValues[5] = 0.75f;
    // For the tempo, the mark and its index stay as the limiter write left them.
    processor->hostMasterParams[5]->updateFromEngine();
    EXPECT_FLOAT_EQ (hostParam (4096 + 5).getValue(), 0.75f);
    EXPECT_TRUE (e.hostNotify.hostChangedMasterParam);
    EXPECT_EQ (e.hostNotify.lastHostMasterIndex, 2);
    EXPECT_FLOAT_EQ (e.masterParamValues[5], 0.75f);
    e.masterParamValues[5] = tempo;
    processor->hostMasterParams[5]->updateFromEngine();

    // A host write of a master value is taken and marked, without an editor callback.
    hostParam (4096 + 0).setValueNotifyingHost (0.0f);
    EXPECT_FLOAT_EQ (e.masterParamValues[0], 0.0f);
    EXPECT_TRUE (e.hostNotify.hostChangedMasterParam);
    EXPECT_EQ (e.hostNotify.lastHostMasterIndex, 0);
    EXPECT_EQ (masterApplies, 0);
    EXPECT_EQ (hostParam (4096 + 0).getText (0.0f, 128), "-inf");
    // Units 0 gives a target gain of exactly 0, as the volume test below also checks.
    EXPECT_DOUBLE_EQ (e.masterParams[0].fromNormalised (0.0), 0.0);   // silence, not 0.001

    e.onMasterParamChanged = [] (int) {};
    e.applySoundParam = originalApply;
}

// Pan and mod wheel take the normalised value as it stands.
TEST_F (HostParamsTest, HostWritesReachTheAudioPath)
{
    auto& e = engine();
    hostParam (2 * 1024 + 604).setValueNotifyingHost (0.2f);     // sound 2 "Pan"
    EXPECT_FLOAT_EQ (e.sounds[2].pan.getTargetValue(), 0.2f);
    hostParam (1 * 1024 + 59).setValueNotifyingHost (0.7f);      // sound 1 "Mod wheel"
    EXPECT_FLOAT_EQ (e.sounds[1].midiPlayer.modWheel, 0.7f);
}

// Master values reach the engine converted to units: volume gives gain 1 at its default, 2 at the
// top (20 * log10(2) = 6.02 dB) and exactly 0 at the bottom, while a threshold of gain 0 is held
// at a finite floor.
TEST_F (HostParamsTest, MasterValuesAreAppliedInUnits)
{
    auto& e = engine();
    auto& volume = hostParam (4096 + 0);
    volume.setValueNotifyingHost ((float) e.masterParams[0].getDefaultNormalised());
    EXPECT_NEAR (e.master.volume.getTargetValue(), 1.0f, 1e-5f);        // 0 dB
    volume.setValueNotifyingHost (1.0f);
    EXPECT_NEAR (e.master.volume.getTargetValue(), 2.0f, 1e-5f);        // +6.02 dB
    volume.setValueNotifyingHost (0.0f);
    EXPECT_EQ (e.master.volume.getTargetValue(), 0.0f);                 // silence

    auto& threshold = hostParam (4096 + 2);
    threshold.setValueNotifyingHost ((float) e.masterParams[2].getDefaultNormalised());
    EXPECT_NEAR (e.limiterLeft.threshold, 20.0f * std::log10 (0.99f), 1e-3f);
    threshold.setValueNotifyingHost (0.0f);                              // gain 0: a floor, never -inf
    EXPECT_TRUE (std::isfinite (e.limiterLeft.threshold));
    EXPECT_TRUE (std::isfinite (e.limiterRight.threshold));

    hostParam (4096 + 3).setValueNotifyingHost ((float) e.masterParams[3].toNormalised (5.0));
    EXPECT_NEAR (e.limiterLeft.attackMs, 5.0f, 0.05f);
}

// The midi channel is written directly into the engine and applied as a non-host change, because
// the host may not write it.
TEST_F (HostParamsTest, ChoicesAndTimesReachTheEngineAsTheirTextsSay)
{
    auto& e = engine();
    auto& player = e.sounds[0].midiPlayer;

    // Midi channel (not automatable from the host): written and applied as a preset does. A
    // value past the named entries ("dft" to "4") gives its index as it stands.
    struct Case { float value; int channel; };
    for (const auto& c : { Case { 0.22f, 3 }, Case { 0.9f, 15 }, Case { 0.0f, 1 } })
    {
        e.soundParamValues[0][58] = c.value;
        e.applySoundParam (0, 58, false, 0.0);
        EXPECT_EQ (player.channel, c.channel) << e.soundParams[58].getValueText (c.value);
    }

    // Portamento mode and time through the host. The text names the last entry, while the
    // engine takes the index past it (3) as it stands: on, not stepped.
    auto& mode = hostParam (31);
    // 0.6 and 0.99 both read "glide", but only 0.6 gives a stepped glide; 0.99 falls on index 3,
    // which the engine treats as on but not stepped.
    mode.setValueNotifyingHost (0.6f);
    EXPECT_EQ (mode.getText (mode.getValue(), 128), "glide");
    EXPECT_TRUE (player.legato);
    EXPECT_TRUE (player.glideStepped);
    mode.setValueNotifyingHost (0.99f);
    EXPECT_EQ (mode.getText (mode.getValue(), 128), "glide");
    EXPECT_TRUE (player.legato);
    EXPECT_FALSE (player.glideStepped);

    // The default time reads "100" and reaches the player as about 100 ms.
    auto& time = hostParam (32);
    time.setValueNotifyingHost ((float) e.soundParams[32].getDefaultNormalised());
    EXPECT_EQ (time.getText (time.getValue(), 128), "100");
    EXPECT_NEAR (player.glideMs, 100.0f, 0.5f);
}
