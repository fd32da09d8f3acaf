// The log file that every instance shares: a starting instance keeps the lines already there
// (its last 128 KB), and writers in one process and in another never mix or lose lines.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "ENGINE/LogFile.h"
#include "ENGINE/PluginProcessor.h"
#include "FILES/DatabaseInstaller.h"
#include "PLATFORM/Platform.h"
#include "TestEnvironment.h"

namespace
{
    constexpr const char* writerEnvVar = "QUORBEL_TEST_LOG_WRITER";
    constexpr int linesPerWriter = 3000;
    const juce::String padding ("................................");

    juce::String lineOf (const juce::String& writer, int n) { return writer + " " + juce::String (n) + " " + padding; }

    juce::StringArray linesOf (const juce::File& file)
    {
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        lines.removeEmptyStrings (false);
        return lines;
    }

    bool isHeaderLine (const juce::String& line)
    {
        return line.containsOnly ("*") || line.startsWith ("Log started: ");
    }
}

// Started as a second process by the test below, with the log's path in its environment.
TEST (SharedLog, WriterInAnotherProcess)
{
    const char* path = std::getenv (writerEnvVar);
    if (path == nullptr)
        GTEST_SKIP() << "runs as the second process of SharedLog.WritersInTwoProcessesAndOneProcessKeepEveryLine";
    SharedFileLogger log (juce::File (juce::String::fromUTF8 (path)), 128 * 1024);
    for (int n = 0; n < linesPerWriter; ++n)
        log.logMessage (lineOf ("child", n));
}

TEST (SharedLog, WritersInTwoProcessesAndOneProcessKeepEveryLine)
{
    ScopedTempFolder temp;
    const auto file = temp.folder.getChildFile ("quorbel_log.txt");
    SharedFileLogger first (file, 128 * 1024), second (file, 128 * 1024);

    ScopedEnv env (writerEnvVar, file.getFullPathName());
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    ASSERT_TRUE (child.start (juce::StringArray { self, "--gtest_filter=SharedLog.WriterInAnotherProcess" }, 0));

    // Write while the other process writes: wait for its first line.
    const auto until = juce::Time::getMillisecondCounter() + 30000;
    while (! file.loadFileAsString().contains (lineOf ("child", 0)) && juce::Time::getMillisecondCounter() < until)
        juce::Thread::sleep (1);
    std::thread other ([&] { for (int n = 0; n < linesPerWriter; ++n) second.logMessage (lineOf ("second", n)); });
    for (int n = 0; n < linesPerWriter; ++n)
        first.logMessage (lineOf ("first", n));
    other.join();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    EXPECT_EQ (child.getExitCode(), 0u);

    std::map<juce::String, int> next { { "child", 0 }, { "first", 0 }, { "second", 0 } };
    for (const auto& line : linesOf (file))
    {
        if (isHeaderLine (line))
            continue;
        const auto writer = line.upToFirstOccurrenceOf (" ", false, false);
        ASSERT_TRUE (next.count (writer) == 1) << "a mixed line: " << line;
        ASSERT_EQ (line, lineOf (writer, next[writer])) << "lines of one writer in order, none lost or torn";
        ++next[writer];
    }
    for (const auto& [writer, count] : next)
        EXPECT_EQ (count, linesPerWriter) << writer;
}

TEST (SharedLog, TrimsToItsLast128KBFromAWholeLineWhileOthersWrite)
{
    ScopedTempFolder temp;
    const auto file = temp.folder.getChildFile ("quorbel_log.txt");
    juce::String old;
    for (int n = 0; n < 8000; ++n)
        old << lineOf ("old", n) << "\r\n";
    ASSERT_GT (old.length(), 256 * 1024);
    file.replaceWithText (old);

    // Opening keeps the last 128 KB, from the first line that starts inside them.
    {
        SharedFileLogger log (file, 128 * 1024);
        const auto lines = linesOf (file);
        EXPECT_LE (file.getSize(), 128 * 1024 + 200);
        EXPECT_GT (file.getSize(), 120 * 1024);
        ASSERT_TRUE (lines[0].startsWith ("old "));
        EXPECT_EQ (lines[0], lineOf ("old", lines[0].fromFirstOccurrenceOf (" ", false, false).getIntValue()));
        EXPECT_TRUE (lines.contains (lineOf ("old", 7999)));
        EXPECT_FALSE (lines.contains (lineOf ("old", 0)));
    }

    // Instances opening with a small limit while another writes: every line stays whole. The
    // writer waits mid-way until openings overlap its lines, and at the end until one has begun
    // after its last line (on loaded cores the opener may otherwise not run at all).
    SharedFileLogger writer (file, 128 * 1024);
    std::atomic<bool> done { false };
    std::atomic<int> opens { 0 };
    std::thread opener ([&] { while (! done) { SharedFileLogger (file, 4096); ++opens; } });
    const auto laterOpenEnded = [&]
    {
        const int seen = opens;
        return waitUntil ([&] { return opens > seen + 1; });
    };
    bool overlapped = true;
    for (int n = 0; n < linesPerWriter; ++n)
    {
        writer.logMessage (lineOf ("w", n));
        if (n == linesPerWriter / 2)
            overlapped = laterOpenEnded();
    }
    const bool trimmedAfter = laterOpenEnded();
    done = true;
    opener.join();
    ASSERT_TRUE (overlapped && trimmedAfter) << "the opener never ran (a hang)";
    int last = -1;
    for (const auto& line : linesOf (file))
        if (! isHeaderLine (line))
        {
            ASSERT_TRUE (line.startsWith ("w ")) << line;
            const int n = line.fromFirstOccurrenceOf (" ", false, false).getIntValue();
            ASSERT_EQ (line, lineOf ("w", n));
            ASSERT_GT (n, last);
            last = n;
        }
    EXPECT_EQ (last, linesPerWriter - 1);
}

// A second processor starting beside a first keeps the first's log lines.
TEST (SharedLog, ASecondProcessorKeepsTheFirstsLines)
{
    ScopedTempFolder temp;
    const auto root = temp.folder.getChildFile ("Quorbel");
    ScopedEnv settings (Platform::settingsFileEnvVar, temp.folder.getChildFile ("settings/quorbel.settings").getFullPathName());
    ScopedEnv path (Platform::databasePathEnvVar, root.getFullPathName());
    ASSERT_TRUE (DatabaseInstaller::install (root).wasOk());

    Quorbel_AudioProcessor first;
    const int count = Quorbel_AudioProcessor::getInstanceCounter();
    Quorbel_AudioProcessor second;
    const auto lines = linesOf (root.getChildFile ("quorbel_log.txt"));
    EXPECT_TRUE (lines.contains ("Instances: " + juce::String (count)));
    EXPECT_TRUE (lines.contains ("Instances: " + juce::String (count + 1)));
    int welcomes = 0;
    for (const auto& line : lines)
        welcomes += line == "Welcome to QUORBEL VSTi" ? 1 : 0;
    EXPECT_EQ (welcomes, 2);
}

// The splash's view of the shared log: from this logger's own opening header, also after an
// instance that opened later has trimmed the file.
TEST (SharedLog, ThisRunsPartStartsAtItsOwnHeader)
{
    ScopedTempFolder temp;
    const auto file = temp.folder.getChildFile ("quorbel_log.txt");
    juce::String old;
    for (int n = 0; n < 400; ++n)
        old << lineOf ("old", n) << "\r\n";
    file.replaceWithText (old);

    SharedFileLogger run (file, 128 * 1024);
    run.logMessage ("mine 1");
    SharedFileLogger other (file, 128 * 1024);
    other.logMessage ("theirs");
    run.logMessage ("mine 2");

    const auto linesOfRun = [&run]
    {
        juce::StringArray lines;
        lines.addLines (run.readThisRun());
        lines.removeEmptyStrings (false);
        return lines;
    };
    auto lines = linesOfRun();
    ASSERT_GE (lines.size(), 4);
    EXPECT_TRUE (isHeaderLine (lines[0]));
    EXPECT_EQ (lines.indexOf ("mine 1"), 2);
    EXPECT_GT (lines.indexOf ("theirs"), 2);
    EXPECT_EQ (lines[lines.size() - 1], "mine 2");
    EXPECT_FALSE (lines.joinIntoString ("\n").contains ("old "));

    // A later instance trims the old lines away: the run's part is found again by its header.
    { SharedFileLogger trimming (file, 2048); }
    lines = linesOfRun();
    EXPECT_TRUE (isHeaderLine (lines[0]));
    EXPECT_EQ (lines.indexOf ("mine 1"), 2);

    // One that trims the header away leaves only lines written since: all of them are shown.
    for (int n = 0; n < 100; ++n)
        other.logMessage (lineOf ("theirs", n));
    { SharedFileLogger trimming (file, 1024); }
    lines = linesOfRun();
    EXPECT_FALSE (lines.contains ("mine 1"));
    EXPECT_TRUE (lines.contains (lineOf ("theirs", 99)));
    EXPECT_EQ (juce::String (run.readThisRun()), file.loadFileAsString());
}
