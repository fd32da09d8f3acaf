// Two host calls at once, on two host threads, made on the built VST3's own interfaces as a host
// not built on JUCE makes them (JUCE's hosting would hold its own lock around each and keep them
// apart itself). The first restores a state whose sound names a sample file that moved, so the
// instrument searches a large database folder for it before applying the program; the second
// comes 100 ms into that restore: a state request, a re-prepare at another rate, another restore.
// The second must wait for the first: its log lines come after the restore's, a state it asks for
// is the restored one, two restores end with the one made last. The same cases run in the
// sanitizer builds (host_asan, host_tsan), where any race between the two calls fails them.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/EngineRecords.h"
#include "ENGINE/PluginProcessor.h"
#include "FILES/PresetContainer.h"
#include "HostFixture.h"
#include "RawVst3.h"
#include "TestEnvironment.h"

#include <atomic>
#include <functional>
#include <thread>

namespace host_calls_apart_test
{
    constexpr int block = 256;
    // The folders the search for the missing sample walks: over a second's walk in every build.
    constexpr int searchedFolders = 30000;

    struct HostCallsApart : hosting::BundleSuite<HostCallsApart>
    {
        static constexpr const char* folderPrefix = "quorbel_calls_apart_db_";

        void prepareDatabase (const juce::File& db) override
        {
            markLaunchedBefore (db);
            const auto archive = db.getChildFile ("WAV").getChildFile ("archive");
            if (archive.isDirectory())
                return;
            for (int i = 0; i < searchedFolders; ++i)
                ASSERT_TRUE (archive.getChildFile (juce::String (i).paddedLeft ('0', 5)).createDirectory().wasOk());
        }

        juce::File logFile() const { return databaseFolder().getChildFile ("quorbel_log.txt"); }
    };

    // A saved project's state: sound 0's oscillator A a sampler whose file is no longer where the
    // project had it, made with the instrument's own engine.
    juce::MemoryBlock stateNamingAMovedSample()
    {
        Quorbel_AudioProcessor author;
        auto& e = author.getEngine();
        constexpr int oscAKind = 101;
        e.soundParamValues[0][oscAKind] = (float) e.soundParams[oscAKind].toNormalised (7.0);     // sampler
        e.applyParameter (0, oscAKind, false, 0.0, false, true);
        auto record = std::make_unique<quorbel::records::ProgramRecord>();
        quorbel::records::storeProgram (e, *record);
        std::memset (record->sounds[0].samplePathA, 0, sizeof (record->sounds[0].samplePathA));
        juce::String ("D:\\old kicks\\quorbel_moved_kick.wav").copyToUTF8 (record->sounds[0].samplePathA, sizeof (record->sounds[0].samplePathA));
        return quorbel::presetfiles::encodeZip (record.get(), sizeof (*record), quorbel::presetfiles::entryName, 1);
    }

    juce::StringArray logLinesFrom (const juce::File& log, juce::int64 start)
    {
        juce::FileInputStream in (log);
        if (! in.openedOk() || ! in.setPosition (start))
            return {};
        return juce::StringArray::fromLines (in.readEntireStreamAsString());
    }

    int lineIndex (const juce::StringArray& lines, const juce::String& text, int from = 0)
    {
        for (int i = from; i < lines.size(); ++i)
            if (lines[i].contains (text))
                return i;
        return -1;
    }

    const juce::String restoreBegins = "_Receiving chunk from host..";
    const juce::String restoreApplied = "_Decompressing Chunk success";

    // Runs the restore on one host thread and, once it has begun and 100 ms later, the second
    // call on another. Returns the log lines both wrote.
    juce::StringArray restoreWithCallBeside (rawvst3::Plugin& plugin, const juce::File& log, const juce::MemoryBlock& slow,
                                             const std::function<void()>& second, double& restoreSeconds)
    {
        const auto logStart = log.getSize();
        std::atomic<bool> restored { false };
        std::thread first ([&]
        {
            const auto started = juce::Time::getMillisecondCounterHiRes();
            EXPECT_TRUE (plugin.setState (slow));
            restoreSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
            restored = true;
        });
        for (int waited = 0; lineIndex (logLinesFrom (log, logStart), restoreBegins) < 0 && waited < 20000; waited += 5)
            juce::Thread::sleep (5);
        EXPECT_GE (lineIndex (logLinesFrom (log, logStart), restoreBegins), 0) << "the restore never began";
        juce::Thread::sleep (100);
        EXPECT_FALSE (restored.load()) << "the restore ended within 100 ms: nothing ran beside it";
        std::thread beside (second);
        first.join();
        beside.join();
        return logLinesFrom (log, logStart);
    }

    // The second call's first line comes after the restore's own, applied, line.
    void expectAfterTheRestore (const juce::StringArray& lines, const juce::String& secondLine)
    {
        const int begun = lineIndex (lines, restoreBegins);
        const int applied = lineIndex (lines, restoreApplied);
        const int second = lineIndex (lines, secondLine, begun + 1);
        ASSERT_GE (begun, 0);
        ASSERT_GE (applied, 0);
        ASSERT_GE (second, 0) << secondLine;
        EXPECT_GT (second, applied) << "the second call ran beside the restore:\n" << lines.joinIntoString ("\n");
    }
}
using namespace host_calls_apart_test;

TEST_F (HostCallsApart, ASecondHostCallWaitsForARestoreInProgress)
{
    auto instance = load (48000.0, block);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, block);
    rawvst3::Plugin plugin (*instance);
    ASSERT_TRUE (plugin.isValid());

    const auto slow = stateNamingAMovedSample();
    const auto earlier = plugin.getState();
    ASSERT_GT (earlier.getSize(), 0u);
    double seconds = 0.0;

    // A state request: it waits, and hands over the restored program whole.
    {
        juce::MemoryBlock asked;
        const auto lines = restoreWithCallBeside (plugin, logFile(), slow, [&] { asked = plugin.getState(); }, seconds);
        expectAfterTheRestore (lines, "HOST getState Request: Sending CHUNK");
        const auto restored = plugin.getState();
        EXPECT_TRUE (restored != earlier);
        EXPECT_TRUE (asked == restored) << "the state request returned a state other than the restored one";
        std::printf ("restore with a moved sample: %.2f s\n", seconds);
    }

    // Another restore: it waits, and the instrument ends with the program restored last.
    {
        const auto lines = restoreWithCallBeside (plugin, logFile(), slow, [&] { EXPECT_TRUE (plugin.setState (earlier)); }, seconds);
        expectAfterTheRestore (lines, restoreBegins);
        EXPECT_TRUE (plugin.getState() == earlier) << "the program restored last was not the one kept";
    }

    // A re-prepare at another rate: it waits; the program is not applied at one rate and
    // prepared at the other.
    {
        const auto lines = restoreWithCallBeside (plugin, logFile(), slow, [&] { plugin.reprepare (44100.0, block); }, seconds);
        expectAfterTheRestore (lines, "_Prepare to play");
        const auto prepared = plugin.getState();
        ASSERT_TRUE (plugin.setState (slow));
        EXPECT_TRUE (plugin.getState() == prepared) << "the program was left as applied at one rate and prepared at another";
    }

    instance->releaseResources();
}
