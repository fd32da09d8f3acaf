// The host parameters as a VST3 host sees them: the built bundle loaded through JUCE's own
// VST3 hosting. Expected names and texts come from a table built here from the same rows.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "INTERFACE/SKIN/Skin.h"
#include "FILES/DatabaseInstaller.h"
#include "HostFixture.h"
#include "PARAMS/SoundParamTable.h"

#include <memory>
#include <set>

namespace host_params_test
{
    // Fixture shared by every test of the suite: one hosted instance, one temporary database
    // folder and the two expected-value tables all live in static members, made once in
    // SetUpTestSuite and dropped in TearDownTestSuite.
    struct HostParamsFixture : ::testing::Test
    {
        // The environment variables are set and the database installed before the bundle is
        // loaded, so they are already in place when the loaded plug-in starts up.
        static void SetUpTestSuite()
        {
            // A new, not yet existing folder under the temp directory, so each run starts from an
            // empty database.
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quorbel_hostparams_", "", false);
            const auto db = folder.getChildFile ("db");
            ::setenv ("QUORBEL_DATABASE_PATH", db.getFullPathName().toRawUTF8(), 1);
            ::setenv ("QUORBEL_SETTINGS_FILE", folder.getChildFile ("s/quorbel.settings").getFullPathName().toRawUTF8(), 1);
            // A failed ASSERT only leaves this static function early, so `instance` stays null;
            // each test therefore asserts `instance` itself before using it.
            ASSERT_TRUE (DatabaseInstaller::install (db).wasOk());

            juce::VST3PluginFormat format;
            juce::OwnedArray<juce::PluginDescription> types;
            format.findAllTypesForFile (types, hosting::bundlePath());
            // Exactly one description is required, because `types[0]` is the one instantiated
            // below.
            ASSERT_EQ (types.size(), 1) << "bundle: " << hosting::bundlePath();

            juce::String error;
            // Created at 44100 Hz with a 256-sample maximum block, matching the prepareToPlay call
            // and the buffer size in runBlock.
            instance = format.createInstanceFromDescription (*types[0], 44100.0, 256, error);
            ASSERT_NE (instance, nullptr) << error;
            instance->prepareToPlay (44100.0, 256);

            // The expected side is built in this process from the same rows, so names, defaults
            // and value texts are compared against the tables and not against literals.
            buildParamTable (sound, TSKIN::instance());
            buildMasterParamTable (master);
        }

        // Resources are released before the instance is destroyed, and the folder is deleted only
        // after that.
        static void TearDownTestSuite()
        {
            if (instance != nullptr)
                instance->releaseResources();
            instance.reset();
            folder.deleteRecursively();
        }

        // One block, so that the plug-in's processor takes the host's parameter changes.
        static void runBlock()
        {
            // One buffer carries both input and output, so it needs the larger of the two channel
            // counts.
            juce::AudioBuffer<float> buffer (juce::jmax (instance->getTotalNumInputChannels(),
                                                         instance->getTotalNumOutputChannels()), 256);
            buffer.clear();
            juce::MidiBuffer midi;
            instance->processBlock (buffer, midi);
        }

        // Converts with the explicit byte length rather than relying on a terminator.
        static juce::String utf8 (const std::string& s) { return juce::String::fromUTF8 (s.c_str(), (int) s.size()); }

        // Host indices 0 to 4095 are four sounds of 1024 slots that all share one table row per
        // slot, and 4096 upward are master rows: 2500 gives sound[452], 4099 gives master[3].
        static const ParamDescriptor& descriptorOf (int hostIndex)
        {
            return hostIndex < 4096 ? sound[hostIndex % 1024] : master[hostIndex - 4096];
        }

        // For example, 1026 gives "1_2_" plus the row name, and 4099 gives "M_3_" plus the row
        // name.
        static juce::String expectedName (int hostIndex)
        {
            const auto name = utf8 (descriptorOf (hostIndex).name);
            if (hostIndex < 4096)
                return juce::String (hostIndex / 1024) + "_" + juce::String (hostIndex % 1024) + "_" + name;
            return "M_" + juce::String (hostIndex - 4096) + "_" + name;
        }

        // The VST3 wrapper publishes the hash of the parameter's string ID, top bit cleared.
        static juce::String expectedVst3Id (int hostIndex)
        {
            // The ID form replaces spaces with underscores, while the display name in expectedName
            // keeps them.
            const auto name = utf8 (descriptorOf (hostIndex).name).replaceCharacter (' ', '_');
            const auto id = hostIndex < 4096
                ? juce::String (hostIndex / 1024) + "_" + juce::String (hostIndex % 1024) + "_" + name
                : "M_" + juce::String (hostIndex - 4096) + "_" + name;
            // The 32-bit hash with its top bit masked off, written in decimal, which is how the
            // hosted parameter reports its ID.
            const auto hash = (juce::uint32) id.hashCode() & 0x7fffffffu;
            return juce::String (hash);
        }

        static inline juce::File folder;
        static inline std::unique_ptr<juce::AudioPluginInstance> instance;

        static inline SoundParamTable sound;
        static inline MasterParamTable master;
    };
}
using namespace host_params_test;

using Vst3HostParams = HostParamsFixture;

TEST_F (Vst3HostParams, AllParametersWithTheirIdsAndNames)
{
    ASSERT_NE (instance, nullptr);
    const auto& params = instance->getParameters();
    // At least 4352 parameters, which is 4 × 1024 sound slots plus 256 master slots; any extra
    // parameters are not checked.
    ASSERT_GE (params.size(), 4352);

    std::set<juce::String> ids;
    int mismatches = 0;
    for (int i = 0; i < 4352; ++i)
    {
        // The cast is needed for getParameterID, which the base parameter class does not offer.
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        ids.insert (p->getParameterID());
        if (p->getName (1024) != expectedName (i) || p->getParameterID() != expectedVst3Id (i))
        {
            // Every mismatch is counted, but only the first 20 are printed, so one systematic
            // error does not flood the output.
            if (++mismatches <= 20)
                ADD_FAILURE() << "host index " << i << ": " << p->getName (1024) << " [" << p->getParameterID()
                              << "], expected " << expectedName (i) << " [" << expectedVst3Id (i) << "]";
        }
        // The default is checked separately from names and IDs, against the row's normalised
        // default.
        const float expectedDefault = (float) descriptorOf (i).defaultNormalised;
        EXPECT_NEAR (p->getDefaultValue(), expectedDefault, 1e-6f) << "host index " << i;
    }
    EXPECT_EQ (mismatches, 0);
    // The set removes duplicates, so a size of 4352 shows that every one of the 4352 IDs is
    // distinct.
    EXPECT_EQ (ids.size(), 4352u) << "parameter IDs must be unique";
}

TEST_F (Vst3HostParams, HostValuesComeBackWithTheDescriptorsText)
{
    ASSERT_NE (instance, nullptr);
    auto& params = instance->getParameters();

    struct Case { int hostIndex; float value; };
    const Case cases[] = {
        { 1024 + 2,         1.0f },           // sound 1 "Patch volume": 12 dB
        { 2,                0.0f },           // "Patch volume" at the bottom: silence
        { 2 * 1024 + 452,   3.5f / 128.0f },  // sound 2 "Lfo 0 Wave": "Sqr"
        { 3 * 1024 + 9,     0.0f },           // "Keytrack OnOff": " fixed"
        { 460,              13.5f / 23.0f },  // "Lfo 0 speed (bars)"
        { 604,              0.25f },          // "Pan"
        { 4096 + 0,         1.0f },           // "msr vol": 6.02 dB
        { 4096 + 3,         0.5f },           // "Mlimiter attack"
    };

    // All values are set first and then a single block is run, so the processor has taken every
    // change before any value or text is read back.
    for (const auto& c : cases)
    {
        auto* p = params[c.hostIndex];
        p->beginChangeGesture();
        p->setValueNotifyingHost (c.value);
        p->endChangeGesture();
    }
    runBlock();

    for (const auto& c : cases)
    {
        auto* p = params[c.hostIndex];
        SCOPED_TRACE (p->getName (1024));
        // The value must come back within 1e-6, so the plug-in has not moved it to another step or
        // range.
        EXPECT_NEAR (p->getValue(), c.value, 1e-6f);
        // The expected text comes from the descriptor for the same normalised value.
        const auto expected = utf8 (descriptorOf (c.hostIndex).getValueText ((double) c.value, false));
        // Both the text for a given value and the current-value text must match.
        EXPECT_EQ (p->getText (p->getValue(), 128), expected);
        EXPECT_EQ (p->getCurrentValueAsText(), expected);
    }

    // Parameters the host may not automate show so.
    EXPECT_EQ (params[58]->getText (0.5f, 128), "non automatable");
    // Sound slot 58 and master slot 5 are reported as not automatable, while slot 2 is
    // automatable.
    EXPECT_FALSE (params[58]->isAutomatable());
    EXPECT_FALSE (params[4096 + 5]->isAutomatable());
    EXPECT_TRUE (params[2]->isAutomatable());
}
