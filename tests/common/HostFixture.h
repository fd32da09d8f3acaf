#pragma once

// The built VST3 bundle through JUCE's own VST3 hosting, as a host meets it: nothing of the
// instrument's code is linked into the loaded plug-in from here.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cstdlib>

#include "FILES/DatabaseInstaller.h"

namespace hosting
{
    // The bundle folder holds Contents/<arch>/QUORBEL.so.
    inline juce::String bundlePath()
    {
        return juce::File (QUORBEL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
    }

    inline juce::MemoryBlock stateOf (juce::AudioPluginInstance& p)
    {
        juce::MemoryBlock m;
        p.getStateInformation (m);
        return m;
    }

    // A suite whose instances read a database folder of the suite's own (its settings file
    // beside it), installed before each case and removed after the suite. Suite names the
    // folder through `static constexpr const char* folderPrefix`.
    template <typename Suite>
    struct BundleSuite : ::testing::Test
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;

        static const juce::File& databaseFolder()
        {
            static const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                 .getNonexistentChildFile (Suite::folderPrefix, "", false);
            return folder;
        }

        static juce::File settingsFile() { return databaseFolder().getSiblingFile (databaseFolder().getFileName() + ".settings"); }

        void SetUp() override
        {
            const auto& db = databaseFolder();
            ::setenv ("QUORBEL_DATABASE_PATH", db.getFullPathName().toRawUTF8(), 1);
            ::setenv ("QUORBEL_SETTINGS_FILE", settingsFile().getFullPathName().toRawUTF8(), 1);
            ASSERT_TRUE (DatabaseInstaller::install (db).wasOk());
            prepareDatabase (db);
            if (::testing::Test::HasFatalFailure())
                return;
            format.findAllTypesForFile (types, bundlePath());
            ASSERT_EQ (types.size(), 1) << "bundle: " << bundlePath();
        }

        // A suite's own additions to the installed folder, before the bundle is scanned.
        virtual void prepareDatabase (const juce::File&) {}

        static void TearDownTestSuite()
        {
            databaseFolder().deleteRecursively();
            settingsFile().deleteFile();
        }

        std::unique_ptr<juce::AudioPluginInstance> load (double rate = 44100.0, int block = 512)
        {
            juce::String error;
            auto instance = format.createInstanceFromDescription (*types[0], rate, block, error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        static juce::MemoryBlock stateOf (juce::AudioPluginInstance& p) { return hosting::stateOf (p); }
    };
}
