#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/resource.h>

#include "PLATFORM/HeapReserve.h"
#include "PLATFORM/Platform.h"
#include "TestEnvironment.h"

TEST (Platform, PathsReadStoredWindowsForm)
{
    EXPECT_EQ (Platform::toNativePath ("PRESETS\\SNP\\kick.snp"), "PRESETS/SNP/kick.snp");
    EXPECT_EQ (Platform::toStoredPath ("PRESETS/SNP/kick.snp"), "PRESETS\\SNP\\kick.snp");
    EXPECT_EQ (Platform::joinPath ("/data/", "\\PRESETS"), "/data/PRESETS");
    EXPECT_EQ (Platform::joinPath ("/data", "WAV"), "/data/WAV");
    EXPECT_EQ (Platform::joinPath ("", "WAV"), "WAV");
    EXPECT_EQ (Platform::splitPath ("C:\\Quorbel\\WAV/kicks//a.wav"),
               juce::StringArray ({ "C:", "Quorbel", "WAV", "kicks", "a.wav" }));
}

TEST (Platform, DatabasePathSettingRoundTripAndOverride)
{
    ScopedTempFolder temp;
    ScopedEnv settings (Platform::settingsFileEnvVar, temp.folder.getChildFile ("cfg/quorbel.settings").getFullPathName());
    ScopedEnv noOverride (Platform::databasePathEnvVar, "");

    EXPECT_EQ (Platform::readDatabasePathSetting(), "error");
    ASSERT_TRUE (Platform::writeDatabasePathSetting ("/somewhere/Quorbel"));
    EXPECT_EQ (Platform::readDatabasePathSetting(), "/somewhere/Quorbel");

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
    EXPECT_DOUBLE_EQ (Platform::ticksToSeconds (Platform::monotonicTicksPerSecond()), 1.0);
}

namespace
{
    // Bytes of this process's memory backed by large pages.
    long long largePageBytes()
    {
        juce::StringArray lines;
        lines.addLines (juce::File ("/proc/self/smaps_rollup").loadFileAsString());
        for (auto& line : lines)
            if (line.startsWith ("AnonHugePages:"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() * 1024;
        return 0;
    }

    long minorPageFaults()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }

    bool largePagesAvailable()
    {
        const auto setting = juce::File ("/sys/kernel/mm/transparent_hugepage/enabled").loadFileAsString();
        return setting.isNotEmpty() && ! setting.contains ("[never]");
    }
}

// A room is heap memory on large pages that stays with the heap while the room lives: the
// small allocations made after it (an instance's parameter records) take a few page faults
// instead of one per 4 kB page. Every instance makes its own.
TEST (HeapReserve, RoomIsOnLargePagesAndKeptByTheHeap)
{
    if (! largePagesAvailable())
        GTEST_SKIP() << "the system has large pages switched off";

    const auto before = largePageBytes();
    HeapReserve::Room room ((size_t) 20 << 20);
    ASSERT_TRUE (room.isMade());
    EXPECT_GE (largePageBytes() - before, 16ll << 20);

    // The first instance's records: 18 MB of small blocks, about 4,600 faults a page at a time.
    constexpr int count = 60000;
    std::vector<void*> blocks;
    blocks.reserve (count);
    const long faultsBefore = minorPageFaults();
    for (int i = 0; i < count; ++i)
    {
        blocks.push_back (std::malloc (300));
        std::memset (blocks.back(), 1, 300);
    }
    EXPECT_LT (minorPageFaults() - faultsBefore, 1000);

    // A second instance's room while the first one's records live.
    const auto withFirst = largePageBytes();
    HeapReserve::Room second ((size_t) 20 << 20);
    EXPECT_TRUE (second.isMade());
    EXPECT_GE (largePageBytes() - withFirst, 16ll << 20);

    // Freeing the records gives nothing back to the system while the rooms live.
    for (auto* b : blocks)
        std::free (b);
    EXPECT_GE (largePageBytes() - before, 32ll << 20);
}

// Memory the heap already holds (an instance closed before) is used as it is: no room is
// made over it and nothing of it changes.
TEST (HeapReserve, FreeMemoryTheHeapHasIsLeftAlone)
{
    if (! largePagesAvailable())
        GTEST_SKIP() << "the system has large pages switched off";

    std::vector<void*> blocks;
    blocks.reserve (70000);
    for (int i = 0; i < 70000; ++i)
    {
        blocks.push_back (std::malloc (300));
        std::memset (blocks.back(), 1, 300);
    }
    // The last block, at the heap's top, keeps the others from going back to the system.
    for (size_t i = 0; i + 1 < blocks.size(); ++i)
        std::free (blocks[i]);

    const auto before = largePageBytes();
    {
        HeapReserve::Room room ((size_t) 16 << 20);
        EXPECT_FALSE (room.isMade());
        EXPECT_EQ (largePageBytes(), before);
    }
    std::free (blocks.back());
}
