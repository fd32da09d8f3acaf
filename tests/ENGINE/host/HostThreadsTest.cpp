// A host restoring a project while the instrument plays, as a validator drives it: the built
// VST3 loaded through JUCE's own VST3 hosting, no editor open, so the instrument's timers run on
// its own message thread. The host's thread sets parameters, restores a saved state and asks for
// the state again; an audio thread meanwhile processes blocks whose parameter changes move the
// sequencer's pattern and the filter and LFO rows. The same test runs built with
// AddressSanitizer and with ThreadSanitizer against a bundle built with the same sanitizer
// (host_asan, host_tsan): any wild write or race between the host's calls and the instrument's
// own threads fails it there. QUORBEL_HOST_THREAD_ROUNDS sets the number of restores (40).
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "HostFixture.h"

#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>

namespace host_threads_test
{
    struct HostThreads : hosting::BundleSuite<HostThreads>
    {
        static constexpr const char* folderPrefix = "quorbel_threads_db_";
    };

    int rounds()
    {
        if (const char* text = std::getenv ("QUORBEL_HOST_THREAD_ROUNDS"))
            return juce::jmax (1, std::atoi (text));
        return 40;
    }

    // The rows the audio thread automates on sounds 0 and 1: " Seq pattern", the filter
    // rows and the LFO rows.
    std::vector<int> automatedRows()
    {
        std::vector<int> rows;
        for (int sound = 0; sound < 2; ++sound)
        {
            rows.push_back (sound * 1024 + 599);
            for (int id = 60; id <= 99; ++id)
                rows.push_back (sound * 1024 + id);
            for (int id = 450; id <= 529; ++id)
                rows.push_back (sound * 1024 + id);
        }
        return rows;
    }
}
using namespace host_threads_test;
TEST_F (HostThreads, StateRestoresWhileTheAudioThreadAutomates)
{
    constexpr double rate = 44100.0;
    constexpr int block = 256;
    auto p = load (rate, block);
    ASSERT_NE (p, nullptr);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);

    const auto params = p->getParameters();
    ASSERT_GT (params.size(), 4096);
    const auto saved = stateOf (*p);
    std::vector<float> savedValues;
    for (auto* param : params)
        savedValues.push_back (param->getValue());

    const auto automated = automatedRows();
    // Rows that follow others: " Seq rate" takes the rate of the pattern selected, and an
    // LFO's rate is rewritten from its tempo speed at the host's tempo when the speed is applied.
    std::set<int> followers (automated.begin(), automated.end());
    for (int sound = 0; sound < 4; ++sound)
    {
        followers.insert (sound * 1024 + 600);
        for (int lfo = 0; lfo < 4; ++lfo)
            followers.insert (sound * 1024 + 450 + 20 * lfo + 11);
    }
    std::vector<int> hostRows;
    for (int i = 0; i < params.size(); ++i)
        if (params[i]->isAutomatable() && followers.count (i) == 0)
            hostRows.push_back (i);
    ASSERT_GT (hostRows.size(), 1000u);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::Random random (1);
        const int channels = juce::jmax (p->getTotalNumInputChannels(), p->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        for (int b = 0; ! stop.load(); ++b)
        {
            for (int k = 0; k < 6; ++k)
                params[automated[(size_t) random.nextInt ((int) automated.size())]]->setValue (random.nextFloat());
            midi.clear();
            if (b % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1 + (b / 16) % 2, 36 + b % 24, (juce::uint8) 100), 0);
            if (b % 16 == 8)
                midi.addEvent (juce::MidiMessage::allNotesOff (1 + (b / 16) % 2), 0);
            buffer.clear();
            p->processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    juce::Random random (2);
    const int restores = rounds();
    int wrong = 0;
    for (int round = 0; round < restores; ++round)
    {
        std::vector<int> touched;
        for (int k = 0; k < 4; ++k)
        {
            const int index = hostRows[(size_t) random.nextInt ((int) hostRows.size())];
            params[index]->setValue (random.nextFloat());
            touched.push_back (index);
        }
        // The host hands its own copies of these values to the next block too: let one start
        // after them, or the block could bring them in after the restore.
        for (const int seen = blocks.load(); blocks.load() < seen + 2;)
            std::this_thread::yield();
        p->setStateInformation (saved.getData(), (int) saved.getSize());
        for (int index : touched)
            if (params[index]->getValue() != savedValues[(size_t) index])
            {
                ADD_FAILURE() << "round " << round << ": " << params[index]->getName (64)
                              << " is " << params[index]->getValue() << " after the restore, saved "
                              << savedValues[(size_t) index];
                if (++wrong > 10)
                    break;
            }
        const auto again = stateOf (*p);
        EXPECT_GT (again.getSize(), 0u);
        // The host shows values as texts, without the message-manager lock, while the instrument's
        // message thread rewrites the filter page's type and design lists (ids 64 and 65, whose
        // host text is fixed) as the automated filter changes.
        for (int index : { 64, 65, 1024 + 64, hostRows[(size_t) random.nextInt ((int) hostRows.size())] })
            juce::ignoreUnused (params[index]->getText (random.nextFloat(), 64));
        if (wrong > 10)
            break;
    }

    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), restores) << "the audio thread ran beside the restores";
    p->releaseResources();
}
