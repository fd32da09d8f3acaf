#pragma once

// The main of a benchmark program whose instances need a database folder: a folder of the
// run's own in the temporary folder, so no instance reads or writes the user's.
#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>

#include "FILES/DatabaseInstaller.h"

inline int runBenchmarksWithOwnDatabase (int argc, char** argv, const char* name)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile (juce::String (name) + "-" + juce::String (getpid()));
    setenv ("QUORBEL_DATABASE_PATH", root.getChildFile ("database").getFullPathName().toRawUTF8(), 1);
    setenv ("QUORBEL_SETTINGS_FILE", root.getChildFile ("quorbel.settings").getFullPathName().toRawUTF8(), 1);
    DatabaseInstaller::install (root.getChildFile ("database"));

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    root.deleteRecursively();
    return 0;
}
