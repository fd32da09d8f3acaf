#pragma once

#include <JuceHeader.h>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "FILES/DatabaseInstaller.h"
#include "PLATFORM/Platform.h"

// JUCE's own step of the message loop (not in its public headers): tests run the loop with it.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

// How long a wait for something that must happen may go on before the test calls it a hang.
// Waits end as soon as their condition holds: the guard never judges how fast the machine is.
constexpr int hangGuardMs = 120000;

// Waits on this thread (the message loop does not run) until the condition holds; false only
// when it still does not after the guard.
template <typename Condition>
bool waitUntil (Condition done, int guardMs = hangGuardMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) guardMs;
    for (int tries = 0; ! done(); ++tries)
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return done();
        if (tries < 100)
            std::this_thread::yield();
        else
            juce::Thread::sleep (1);
    }
    return true;
}

// The editor believes it runs in the standalone program for the life of the object, then
// goes back to the wrapper it had.
struct StandaloneProgram
{
    const juce::AudioProcessor::WrapperType kept = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    StandaloneProgram() { juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone; }
    ~StandaloneProgram() { juce::PluginHostType::jucePlugInClientCurrentWrapperType = kept; }
    StandaloneProgram (const StandaloneProgram&) = delete;
    StandaloneProgram& operator= (const StandaloneProgram&) = delete;
};

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv
{
public:
    ScopedEnv (const char* name, const juce::String& value) : key (name)
    {
        if (auto* old = std::getenv (name))
        {
            hadValue = true;
            previous = old;
        }
        ::setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedEnv()
    {
        if (hadValue)
            ::setenv (key, previous.toRawUTF8(), 1);
        else
            ::unsetenv (key);
    }

private:
    const char* key;
    bool hadValue = false;
    juce::String previous;
};

// A fresh folder under the system temp folder, deleted afterwards. Its name holds the
// process id and a random number: test programs running side by side never share one.
struct ScopedTempFolder
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("quorbel_test_" + juce::String ((int) ::getpid()) + "_"
                                                          + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                                                      "", false);

    ScopedTempFolder()  { folder.createDirectory(); }
    ~ScopedTempFolder() { folder.setReadOnly (false, true); folder.deleteRecursively(); }
};

// Makes a database folder one the instrument has been started from before: the preferences
// file this build writes with its defaults and FIRST_LAUNCH 0, so that new instances keep the
// default sounds instead of starting from the first launch's template kick. An existing
// preferences file is left as it is.
inline void markLaunchedBefore (const juce::File& databaseFolder)
{
    const auto config = databaseFolder.getChildFile ("quorbel_config.xml");
    if (! config.existsAsFile())
        juce::File (QUORBEL_TEST_COMMON).getChildFile ("launched_before_config.xml").copyFileTo (config);
}

// A database folder ("db", with the installer's tree) and a settings file of the test's own,
// named in the environment the instrument reads when an instance is made. Launched before, new
// instances keep the default sounds; otherwise they start as a first launch, with the template kick.
struct ScopedInstanceFolders
{
    ScopedTempFolder temp;
    ScopedEnv settings { Platform::settingsFileEnvVar, temp.folder.getChildFile ("s/quorbel.settings").getFullPathName() };
    ScopedEnv path { Platform::databasePathEnvVar, temp.folder.getChildFile ("db").getFullPathName() };

    juce::File database() const { return temp.folder.getChildFile ("db"); }

    bool install (bool launchedBefore = true) const
    {
        if (! DatabaseInstaller::install (database()).wasOk())
            return false;
        if (launchedBefore)
            markLaunchedBefore (database());
        return true;
    }
};
