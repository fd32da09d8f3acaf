// A host call made on a host thread while the instrument's message thread is busy with its own
// work: a program loaded from the editor that searches a large database folder for a sample file
// that moved, and a notice that a starved machine keeps running for a long time. The host call
// waits for that work to end, however long it takes, and never runs beside it.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ENGINE/EngineRecords.h"
#include "FILES/PresetContainer.h"
#include "INTERFACE/TopBarPanels.h"
#include "EditorFixture.h"

namespace editor_host_calls_test
{
    // A program file whose sound 0 plays oscillator A as a sampler from a file that moved.
    void writeProgramNamingAMovedSample (DataManager& e, const juce::File& file)
    {
        auto record = std::make_unique<quorbel::records::ProgramRecord>();
        quorbel::records::storeProgram (e, *record);
        constexpr int oscAKind = 101;
        record->sounds[0].params[oscAKind] = (float) e.soundParams[oscAKind].toNormalised (7.0);     // sampler
        std::memset (record->sounds[0].samplePathA, 0, sizeof (record->sounds[0].samplePathA));
        juce::String ("D:\\old kicks\\quorbel_moved_kick.wav").copyToUTF8 (record->sounds[0].samplePathA, sizeof (record->sounds[0].samplePathA));
        ASSERT_TRUE (quorbel::presetfiles::writePresetFile (file, record.get(), sizeof (*record)));
    }

    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
}
using namespace editor_host_calls_test;

using EditorHostCalls = EditorFixture;

TEST_F (EditorHostCalls, AStateRequestWaitsForAProgramLoadedFromTheEditor)
{
    auto& e = engine();
    // The folders the load searches for the moved sample: over a second's walk.
    const auto archive = e.appFolders.wavFolder.getChildFile ("archive");
    for (int i = 0; i < 30000; ++i)
        ASSERT_TRUE (archive.getChildFile (juce::String (i).paddedLeft ('0', 5)).createDirectory().wasOk());
    writeProgramNamingAMovedSample (e, e.appFolders.pgmFolder.getChildFile ("moved sample.pgm"));
    e.programList.scanFolder (e.appFolders.pgmFolder);
    e.programList.currentIndex = -1;
    juce::MemoryBlock before;
    processor->getStateInformation (before);

    // The host asks for the state 100 ms into the load (the instance's lock taken by it).
    juce::MemoryBlock asked;
    std::atomic<bool> loading { false }, answered { false };
    std::thread host ([&]
    {
        while (! loading.load())
            juce::Thread::yield();
        for (;;)
        {
            const InstanceLock::TryScope free (e.instanceLock);
            if (! free)
                break;
        }
        juce::Thread::sleep (100);
        processor->getStateInformation (asked);
        answered = true;
    });
    auto& tools = editor->topBar.pgmTools;
    loading = true;
    click (tools, centreOf (tools.buttons[3]));     // ">": the next program, the one just written
    ASSERT_EQ (e.programList.currentName, "moved sample");
    pumpUntil ([&] { return answered.load(); });
    host.join();

    juce::MemoryBlock after;
    processor->getStateInformation (after);
    EXPECT_NE (after, before);
    EXPECT_TRUE (asked == after) << "the host was handed the program as it was before the load, or half loaded";
}

// A starved message thread: one of the instrument's notices (the filter page's) takes most of a
// second. The product's own action still runs, after the wait.
TEST_F (EditorHostCalls, AHostCallWaitsForANoticeTheMessageThreadIsRunning)
{
    auto& notice = processor->filterPageNotice;
    const auto action = notice.action;
    std::atomic<bool> inside { false };
    std::atomic<double> noticeEnded { 0.0 }, callEnded { 0.0 };
    notice.action = [&]
    {
        inside = true;
        juce::Thread::sleep (800);
        action();
        noticeEnded = nowMs();
    };
    std::thread host ([&]
    {
        while (! inside.load())
            juce::Thread::yield();
        juce::Thread::sleep (100);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        callEnded = nowMs();
    });
    notice.post();
    pumpUntil ([&] { return callEnded.load() > 0.0; });
    host.join();
    notice.action = action;
    ASSERT_GT (noticeEnded.load(), 0.0);
    EXPECT_GT (callEnded.load(), noticeEnded.load()) << "the host call ran while the notice was still running";
}
