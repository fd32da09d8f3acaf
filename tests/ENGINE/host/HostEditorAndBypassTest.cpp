// The built VST3 through JUCE's own VST3 hosting, as a host that breaks the threading rules
// meets it, and as a host that bypasses it.
//
// With the editor open in a host window the instrument's message thread is the host's UI thread.
// JUCE's hosting holds its own message-manager lock around state, preparation and text calls, so
// a host worker making one of them keeps the UI thread waiting on it: the instrument must not
// wait for that thread without bound. While the host bypasses the instrument, the automation it
// hands over before each block must still reach the instrument.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "HostFixture.h"
#include "MessagePump.h"
#include "WindowManagerAtoms.h"
#include "../../INTERFACE/standalone/X11Windows.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace host_editor_test
{
    constexpr double rate = 44100.0;
    constexpr int block = 256;

    struct HostEditor : hosting::BundleSuite<HostEditor>
    {
        static constexpr const char* folderPrefix = "quorbel_host_editor_db_";

        // Launched before, with the start-up log switched off: the editor opens on its pages.
        void prepareDatabase (const juce::File& db) override
        {
            markLaunchedBefore (db);
            const auto config = db.getChildFile ("quorbel_config.xml");
            const auto text = config.loadFileAsString();
            ASSERT_TRUE (text.contains ("\"DISABLE_SPLASH\" val="));
            config.replaceWithText (text.replace ("\"DISABLE_SPLASH\" val=\"0\"", "\"DISABLE_SPLASH\" val=\"1\""));
        }
    };

    // The editor the hosting layer makes, in a window of the host's on the display.
    struct HostWindow
    {
        explicit HostWindow (juce::AudioProcessor& p) : editor (p.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;
            window.setSize (editor->getWidth(), editor->getHeight());
            window.addAndMakeVisible (*editor);
            window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            window.setVisible (true);
        }
        ~HostWindow()
        {
            editor.reset();
            window.removeFromDesktop();
        }
        juce::Component window;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    // Runs the call on a worker while this (the host's message) thread runs its loop. A call that
    // has not returned after two seconds hangs the host: the program says so and ends, since the
    // loop itself may be the one held.
    void callFromWorker (const char* name, const std::function<void()>& call)
    {
        std::atomic<bool> done { false };
        std::thread watchdog ([&done, name]
        {
            const auto end = juce::Time::getMillisecondCounter() + 2000;
            while (! done.load() && juce::Time::getMillisecondCounter() < end)
                juce::Thread::sleep (5);
            if (! done.load())
            {
                std::fprintf (stderr, "FAILED: %s made on a host worker did not return within 2 s\n", name);
                std::fflush (stderr);
                std::_Exit (1);
            }
        });
        std::thread worker ([&] { call(); done = true; });
        pumpUntil ([&] { return done.load(); });
        worker.join();
        watchdog.join();
    }

    struct PlayingTransport : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setBpm (120.0);
            return info;
        }
    };

    bool silent (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            if (buffer.getMagnitude (ch, 0, buffer.getNumSamples()) != 0.0f)
                return false;
        return true;
    }
}
using namespace host_editor_test;

TEST_F (HostEditor, CallsFromAHostWorkerReturnWhileTheEditorIsOpen)
{
    makeWindowManagerAtoms();
    auto p = load (rate, block);
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (rate, block);
    const auto params = p->getParameters();
    const auto saved = stateOf (*p);

    HostWindow host (*p);
    ASSERT_NE (host.editor, nullptr);
    pumpMessages (300);

    juce::MemoryBlock state;
    callFromWorker ("getStateInformation", [&] { p->getStateInformation (state); });
    EXPECT_GT (state.getSize(), 0u);

    const float volume = params[2]->getValue();
    params[2]->setValue (volume > 0.5f ? 0.1f : 0.9f);
    pumpMessages (100);
    callFromWorker ("setStateInformation", [&] { p->setStateInformation (saved.getData(), (int) saved.getSize()); });
    pumpUntil ([&] { return params[2]->getValue() == volume; }, 5000);
    EXPECT_EQ (params[2]->getValue(), volume) << "the restored state's volume reached the host";

    callFromWorker ("prepareToPlay", [&] { p->prepareToPlay (rate, block); });
    juce::String texts[3];
    callFromWorker ("a parameter's text", [&]
    {
        texts[0] = params[64]->getText (0.0f, 64);
        texts[1] = params[2]->getText (0.5f, 64);
        texts[2] = params[4096]->getText (1.0f, 64);
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (texts[i].isNotEmpty()) << i;
    EXPECT_EQ (texts[0], params[64]->getText (0.0f, 64));

    // The editor still answers on the host's thread afterwards.
    pumpMessages (100);
    p->releaseResources();
}

TEST_F (HostEditor, ABypassedInstrumentIsSilentAndItsEditorFollowsTheHostsAutomation)
{
    makeWindowManagerAtoms();
    auto p = load (rate, block);
    ASSERT_NE (p, nullptr);
    ASSERT_NE (p->getBypassParameter(), nullptr);
    // A playing transport: the host's automation then reaches the instrument only with the
    // blocks, as a host's automation lanes play it.
    PlayingTransport transport;
    p->setPlayHead (&transport);
    p->prepareToPlay (rate, block);
    auto& volume = *p->getParameters()[4096];     // the master volume, the editor's master fader

    HostWindow host (*p);
    ASSERT_NE (host.editor, nullptr);

    // The host's audio thread plays bypassed blocks from here on; each must be silent.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, loud { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (juce::jmax (p->getTotalNumInputChannels(), p->getTotalNumOutputChannels()), block);
        juce::MidiBuffer midi;
        for (int b = 0; ! stop.load(); ++b)
        {
            midi.clear();
            if (b % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), 0);
            buffer.clear();
            p->processBlockBypassed (buffer, midi);
            if (! silent (buffer))
                ++loud;
            ++blocks;
            juce::Thread::sleep (2);
        }
    });
    const auto afterBlocks = [&] (int count)
    {
        const int seen = blocks.load();
        return pumpUntil ([&] { return blocks.load() >= seen + count; });
    };

    // The editor settles (its meters fall, its first refreshes are drawn).
    X11Windows x11;
    ASSERT_TRUE (x11.isOpen());
    const auto windowId = (unsigned long) host.window.getWindowHandle();
    int width = 0, height = 0;
    std::vector<unsigned int> before, again;
    for (int tries = 0; tries < 40 && (before.empty() || before != again); ++tries)
    {
        before = again;
        afterBlocks (8);
        pumpMessages (150);
        again = x11.grab (windowId, width, height);
    }
    ASSERT_FALSE (again.empty());
    ASSERT_EQ (before, again) << "the editor never stood still";

    volume.setValue (volume.getValue() > 0.5f ? 0.2f : 0.8f);
    afterBlocks (8);
    pumpMessages (300);
    const auto after = x11.grab (windowId, width, height);

    stop = true;
    audio.join();
    EXPECT_EQ (loud.load(), 0) << "bypassed blocks were not silent";
    ASSERT_EQ (after.size(), before.size());
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i)
        changed += after[i] != before[i] ? 1 : 0;
    EXPECT_GT (changed, 0) << "the editor did not follow the host's automation while bypassed";
    host.editor.reset();
    p->releaseResources();
}

// Bypassed as any plug-in: with its stereo input enabled the input comes out of the main pair
// untouched; with the input off (the default) the bypassed instrument is silent. The other
// outputs are silent either way, and the MIDI of bypassed blocks plays no note.
TEST_F (HostEditor, ABypassedInstrumentPassesItsInputToTheMainPair)
{
    const auto stereo = juce::AudioChannelSet::stereo(), mono = juce::AudioChannelSet::mono();
    for (const bool inputOn : { true, false })
    {
        SCOPED_TRACE (inputOn ? "input on" : "input off");
        auto p = load (rate, block);
        ASSERT_NE (p, nullptr);
        ASSERT_NE (p->getBypassParameter(), nullptr);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (inputOn ? stereo : juce::AudioChannelSet::disabled());
        layout.outputBuses.add (stereo);
        for (int s = 0; s < 4; ++s)
            layout.outputBuses.add (mono);
        ASSERT_TRUE (p->setBusesLayout (layout));
        p->prepareToPlay (rate, block);

        juce::AudioBuffer<float> buffer (juce::jmax (p->getTotalNumInputChannels(), p->getTotalNumOutputChannels()), block);
        juce::MidiBuffer midi;
        float mainDifference = 0.0f, mainPeak = 0.0f, othersPeak = 0.0f;
        for (int b = 0; b < 40; ++b)
        {
            // A 440 Hz sine of peak 0.5 on the input pair; the other channels hold what a host
            // may leave there.
            for (int i = 0; i < block; ++i)
            {
                const float x = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (b * block + i) / rate);
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    buffer.setSample (ch, i, ch < 2 ? x : 0.25f);
            }
            midi.clear();
            if (b % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), 0);
            p->processBlockBypassed (buffer, midi);
            for (int i = 0; i < block; ++i)
            {
                const float x = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (b * block + i) / rate);
                for (int ch = 0; ch < 2; ++ch)
                {
                    mainPeak = juce::jmax (mainPeak, std::abs (buffer.getSample (ch, i)));
                    mainDifference = juce::jmax (mainDifference, std::abs (buffer.getSample (ch, i) - x));
                }
            }
            for (int ch = 2; ch < buffer.getNumChannels(); ++ch)
                othersPeak = juce::jmax (othersPeak, buffer.getMagnitude (ch, 0, block));
        }
        if (inputOn)
            EXPECT_EQ (mainDifference, 0.0f) << "the input did not come out of the main pair";
        else
            EXPECT_EQ (mainPeak, 0.0f) << "a bypassed instrument without input is not silent";
        EXPECT_EQ (othersPeak, 0.0f);
        p->releaseResources();
    }
}
