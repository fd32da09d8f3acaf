/*
 * Checks the platform layer through its public calls: conversion between the stored backslash path
 * form and the native form, the database path setting read from a settings file with an
 * environment override, and machine names and a monotonic clock. The settings test points the
 * settings file into a temporary folder through an environment variable, so it reads and writes a
 * file of its own.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "PLATFORM/Platform.h"
#include "TestEnvironment.h"

TEST (Platform, PathsReadStoredWindowsForm)
{
    EXPECT_EQ (Platform::toNativePath ("PRESETS\\SNP\\kick.snp"), "PRESETS/SNP/kick.snp");
    EXPECT_EQ (Platform::toStoredPath ("PRESETS/SNP/kick.snp"), "PRESETS\\SNP\\kick.snp");
    // The separators at the join are merged: a trailing slash on the folder and a leading
    // backslash on the part leave one slash.
    EXPECT_EQ (Platform::joinPath ("/data/", "\\PRESETS"), "/data/PRESETS");
    EXPECT_EQ (Platform::joinPath ("/data", "WAV"), "/data/WAV");
    EXPECT_EQ (Platform::joinPath ("", "WAV"), "WAV");
    // Both separator kinds split, and the empty piece between the two slashes is dropped.
    EXPECT_EQ (Platform::splitPath ("C:\\Quorbel\\WAV/kicks//a.wav"),
               juce::StringArray ({ "C:", "Quorbel", "WAV", "kicks", "a.wav" }));
}

TEST (Platform, DatabasePathSettingRoundTripAndOverride)
{
    ScopedTempFolder temp;
    ScopedEnv settings (Platform::settingsFileEnvVar, temp.folder.getChildFile ("cfg/quorbel.settings").getFullPathName());
    // An empty override value does not count as an override, as the next reads show.
    ScopedEnv noOverride (Platform::databasePathEnvVar, "");

    // With no settings file yet in the fresh folder, the read gives the literal "error".
    EXPECT_EQ (Platform::readDatabasePathSetting(), "error");
    ASSERT_TRUE (Platform::writeDatabasePathSetting ("/somewhere/Quorbel"));
    EXPECT_EQ (Platform::readDatabasePathSetting(), "/somewhere/Quorbel");

    // A non-empty override wins over the stored path.
    ScopedEnv override (Platform::databasePathEnvVar, "/elsewhere");
    EXPECT_EQ (Platform::readDatabasePathSetting(), "/elsewhere");
}

TEST (Platform, MachineIdentityAndClock)
{
    EXPECT_TRUE (Platform::getComputerName().isNotEmpty());
    EXPECT_TRUE (Platform::getOperatingSystemName().isNotEmpty());
    EXPECT_TRUE (Platform::getArchitectureName().isNotEmpty());
    EXPECT_TRUE (Platform::getTempFolder().isDirectory());

    auto a = Platform::monotonicTicks();
    auto b = Platform::monotonicTicks();
    EXPECT_GE (b, a);
    // One second's worth of ticks must convert to exactly 1.0 s.
    EXPECT_DOUBLE_EQ (Platform::ticksToSeconds (Platform::monotonicTicksPerSecond()), 1.0);
}
