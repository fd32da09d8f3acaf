// Loads the built VST3 bundle through JUCE's own VST3 hosting, as a host would: nothing
// of the instrument's code is linked into the loaded plug-in from here.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>

#include "HostFixture.h"

namespace host_test
{
    // A database folder of this suite alone: other test programs running at the same time
    // write their own logs elsewhere.
    struct Host : hosting::BundleSuite<Host>
    {
        static constexpr const char* folderPrefix = "quorbel_host_db_";

        // Reads the shared log from this suite's database folder, one entry per line; a missing
        // file gives an empty list.
        static juce::StringArray logLines()
        {
            juce::StringArray lines;
            lines.addLines (databaseFolder().getChildFile ("quorbel_log.txt").loadFileAsString());
            return lines;
        }
    };

    // Runs the instance for about a second with a note held, at the given settings;
    // returns how many samples were NaN, infinite or denormal.
    int renderAndCountBadSamples (juce::AudioPluginInstance& p, double rate, int block)
    {
        // The rate and block size are set before prepareToPlay, so the instance can be re-prepared
        // with new settings on each call.
        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);

        const int channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
        // One buffer is used for input and output, sized to the larger channel count.
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        int bad = 0;

        // One block more than a second's worth: at 44100 Hz with 512-sample blocks this is 87
        // blocks, or 44544 samples.
        const int blocks = (int) (rate / block) + 1;
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            midi.clear();
            // Note 36 at velocity 110 starts on MIDI channels 1 to 4 together, at the first
            // sample.
            if (b == 0)
                for (int ch = 1; ch <= 4; ++ch)
                    midi.addEvent (juce::MidiMessage::noteOn (ch, 36, (juce::uint8) 110), 0);
            // Released mid-run and mid-block: with 87 blocks of 512 this is block 43, sample 256.
            if (b == blocks / 2)
                for (int ch = 1; ch <= 4; ++ch)
                    midi.addEvent (juce::MidiMessage::noteOff (ch, 36), block / 2);

            p.processBlock (buffer, midi);

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < block; ++i)
                {
                    const float x = buffer.getSample (ch, i);
                    // A sample counts as bad if it is NaN or infinite, or if it is non-zero but
                    // smaller in magnitude than FLT_MIN, that is, denormal.
                    if (! std::isfinite (x) || (x != 0.0f && std::abs (x) < FLT_MIN))
                        ++bad;
                }
        }
        // Released here, so the next call starts from an unprepared instance.
        p.releaseResources();
        return bad;
    }
}
using namespace host_test;

TEST_F (Host, DescribesItselfAsAnInstrument)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "QUORBEL");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_TRUE (d.category.contains ("Instrument"));
    EXPECT_TRUE (d.category.contains ("Synth"));

    auto p = load();
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getName(), "QUORBEL");
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_TRUE (p->producesMidi());
    EXPECT_EQ (p->getNumPrograms(), 128);
}

TEST_F (Host, SixBusesWithTheirLayouts)
{
    auto p = load();
    ASSERT_NE (p, nullptr);

    // Five output buses: the main stereo pair first, then four mono buses; the single input bus is
    // checked below.
    ASSERT_EQ (p->getBusCount (false), 5);
    const char* names[] = { "Main1-2", "Sound_1", "Sound_2", "Sound_3", "Sound_4" };
    for (int i = 0; i < 5; ++i)
    {
        auto* bus = p->getBus (false, i);
        EXPECT_EQ (bus->getName(), names[i]);
        EXPECT_EQ (bus->getLastEnabledLayout().size(), i == 0 ? 2 : 1) << names[i];
    }

    ASSERT_EQ (p->getBusCount (true), 1);
    EXPECT_EQ (p->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p->getBus (true, 0)->getLastEnabledLayout().size(), 2);
    // The stereo input exists but is disabled by default.
    EXPECT_FALSE (p->getBus (true, 0)->isEnabledByDefault());
}

TEST_F (Host, ProcessesCleanlyAtEveryRateAndBlockSize)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    // One instance is re-prepared through all 15 combinations of rate and block size.
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int block : { 64, 128, 256, 512, 1024 })
            EXPECT_EQ (renderAndCountBadSamples (*p, rate, block), 0) << rate << " Hz, " << block;
}

TEST_F (Host, TwoInstancesAliveAtOnce)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    // The second instance uses a different rate and block size from the first.
    auto second = load (48000.0, 256);
    ASSERT_NE (second, nullptr);

    // The second engine's start-up empties the shared log and counts both instances.
    const auto lines = logLines();
    EXPECT_TRUE (lines.contains ("Instances: 2")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("  Already created by previous instance, skipping..."));

    EXPECT_EQ (renderAndCountBadSamples (*first, 44100.0, 512), 0);
    EXPECT_EQ (renderAndCountBadSamples (*second, 48000.0, 256), 0);

    // The second instance is destroyed before a third is loaded; a count still at 2 shows the
    // destroyed one was subtracted.
    second.reset();
    auto third = load();
    ASSERT_NE (third, nullptr);
    EXPECT_TRUE (logLines().contains ("Instances: 2")) << "the deleted instance was uncounted";
}

TEST_F (Host, StateSavedAndRestored)
{
    auto a = load();
    ASSERT_NE (a, nullptr);
    juce::MemoryBlock state;
    a->getStateInformation (state);

    auto b = load();
    ASSERT_NE (b, nullptr);
    b->setStateInformation (state.getData(), (int) state.getSize());

    juce::MemoryBlock again;
    b->getStateInformation (again);
    // A restored instance must give back exactly the bytes it was given.
    EXPECT_EQ (again, state);
    // The restored instance must also still render cleanly.
    EXPECT_EQ (renderAndCountBadSamples (*b, 44100.0, 512), 0);
}

TEST_F (Host, ANoteOnChannelOnePlaysSoundOneOnTheMainPair)
{
    auto p = load (48000.0, 512);
    ASSERT_NE (p, nullptr);
    p->setRateAndBufferSizeDetails (48000.0, 512);
    p->prepareToPlay (48000.0, 512);

    const int channels = juce::jmax (p->getTotalNumInputChannels(), p->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;
    float mainPeak = 0.0f, busPeak = 0.0f;
    bool finite = true;
    // 40 blocks of 512 samples is 20480 samples, about 0.43 s at 48 kHz.
    for (int b = 0; b < 40; ++b)   // the start-up fade-in takes its time
    {
        buffer.clear();
        midi.clear();
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 120), 3);
        p->processBlock (buffer, midi);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 512; ++i)
                finite = finite && std::isfinite (buffer.getSample (ch, i));
        // The main pair is output channels 0 and 1.
        mainPeak = juce::jmax (mainPeak, buffer.getMagnitude (0, 0, 512), buffer.getMagnitude (1, 0, 512));
        // Channels 2 and above belong to the per-sound buses, which must stay exactly zero.
        for (int ch = 2; ch < p->getTotalNumOutputChannels(); ++ch)
            busPeak = juce::jmax (busPeak, buffer.getMagnitude (ch, 0, 512));
    }
    EXPECT_TRUE (finite);
    EXPECT_GT (mainPeak, 0.01f);
    EXPECT_EQ (busPeak, 0.0f) << "a sound on the main pair leaves its own bus silent";
    p->releaseResources();
}
