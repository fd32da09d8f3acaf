// What a host renders and keeps: the built VST3 bundle through JUCE's own VST3 hosting. Notes
// go in as MIDI, the main pair comes out, states go in and out as a host hands them over. The
// programs the instances are given are made here with the instrument's own engine, as a
// project saved earlier would hold them.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>

#include "ENGINE/PluginProcessor.h"
#include "FILES/EmbeddedResources.h"
#include "HostFixture.h"
#include "TestEnvironment.h"

namespace host_render_test
{
    constexpr double middleC = 261.6255653;     // note 60 at A4 = 440 Hz

    struct HostRender : hosting::BundleSuite<HostRender>
    {
        static constexpr const char* folderPrefix = "quorbel_render_db_";

        // Not a first launch: a new instance keeps the INIT program.
        void prepareDatabase (const juce::File& db) override
        {
            markLaunchedBefore (db);
            ASSERT_TRUE (db.getChildFile ("quorbel_config.xml").existsAsFile());
        }

        // A program chunk as the instrument hands it out, wrapped the way JUCE's VST3 host
        // keeps a plug-in's component state.
        static juce::MemoryBlock hostedState (const juce::MemoryBlock& chunk)
        {
            juce::XmlElement state ("VST3PluginState");
            state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
            juce::MemoryBlock out;
            juce::AudioProcessor::copyXmlToBinary (state, out);
            return out;
        }
    };

    struct Render
    {
        std::vector<float> left, right;
    };

    // Note 60 at velocity 100 on channel 1 from the first sample, for `samples` samples, in
    // blocks whose sizes cycle through `sizes`.
    Render playNote (juce::AudioPluginInstance& p, int samples, const std::vector<int>& sizes)
    {
        const int maxBlock = *std::max_element (sizes.begin(), sizes.end());
        const int channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, maxBlock);
        juce::MidiBuffer midi;
        Render r;
        size_t next = 0;
        for (int done = 0; done < samples;)
        {
            const int n = juce::jmin (sizes[next++ % sizes.size()], samples - done);
            buffer.setSize (channels, n, false, false, true);
            buffer.clear();
            midi.clear();
            if (done == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            p.processBlock (buffer, midi);
            r.left.insert (r.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
            r.right.insert (r.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
            done += n;
        }
        return r;
    }

    float peakOf (const std::vector<float>& x)
    {
        float m = 0.0f;
        for (float v : x)
            m = std::max (m, std::abs (v));
        return m;
    }

    // The frequency from the rising zero crossings of x[from..], placed between samples.
    double measuredFrequency (const std::vector<float>& x, size_t from, double rate)
    {
        double first = -1.0, last = -1.0;
        int crossings = 0;
        for (size_t i = from + 1; i < x.size(); ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const double t = (double) (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
                if (first < 0.0)
                    first = t;
                last = t;
                ++crossings;
            }
        return crossings > 10 ? (crossings - 1) * rate / (last - first) : 0.0;
    }

    // The largest step between neighbouring samples.
    float largestStep (const std::vector<float>& x)
    {
        float m = 0.0f;
        for (size_t i = 1; i < x.size(); ++i)
            m = std::max (m, std::abs (x[i] - x[i - 1]));
        return m;
    }

    double dBFS (float x) { return 20.0 * std::log10 (x); }
}
using namespace host_render_test;

// The host's maximum block and its rate: each instance is re-prepared at a new rate per case,
// so a rate that was not taken shows as a wrong pitch. Blocks of 1, odd sizes and the maximum
// follow each other; note 60 of the INIT program is a steady middle C wherever the pieces fall.
TEST_F (HostRender, NoteSixtyKeepsItsPitchAtEveryRateAndMaximumBlock)
{
    for (int maxBlock : { 32, 512, 4096, 16384 })
    {
        auto p = load (44100.0, maxBlock);
        ASSERT_NE (p, nullptr);
        const std::vector<int> sizes { 1, 7, maxBlock, 33, juce::jmax (1, maxBlock / 3), 3, juce::jmax (1, maxBlock - 1), 64 };
        std::vector<int> clipped;
        for (int s : sizes)
            clipped.push_back (juce::jmin (s, maxBlock));

        for (double rate : { 96000.0, 44100.0, 192000.0, 48000.0 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, maximum block " + juce::String (maxBlock));
            p->releaseResources();
            p->setRateAndBufferSizeDetails (rate, maxBlock);
            p->prepareToPlay (rate, maxBlock);

            const auto r = playNote (*p, (int) (0.4 * rate), clipped);
            const float peak = peakOf (r.left);
            ASSERT_GT (peak, 0.01f);
            EXPECT_NEAR (measuredFrequency (r.left, (size_t) (0.05 * rate), rate) / middleC, 1.0, 0.005);
            // A steady sine moves by about 2 pi f / rate of its peak per sample: a piece left
            // unwritten or written twice would jump.
            EXPECT_LT (largestStep (r.left), peak * (float) (4.0 * juce::MathConstants<double>::pi * middleC / rate) + 1.0e-4f);
            EXPECT_EQ (r.left, r.right);
        }
        p->releaseResources();
    }
}

// A project holding a template kick plays it through the main pair at velocity 100 and the
// default master volume between -6 and -1 dBFS from a fresh instance's first block; the INIT
// program (one sine at the A/B mix's centre, panned centre) sits near -8 dBFS.
TEST_F (HostRender, TemplateKicksPeakBetweenMinusSixAndMinusOneDecibels)
{
    struct Case { const char* templateName; double lowDb, highDb; };
    const Case cases[] = {
        { nullptr, -12.0, -5.0 },
        { "init_kick.snp", -6.0, -1.0 },
        { "init_kick_mid.snp", -6.0, -1.0 },
        { "init_kick_mid_iir.snp", -6.0, -1.0 },
        { "init_kick_sub.snp", -6.0, -1.0 },
        { "init_kick_sub_only.snp", -6.0, -1.0 },
        { "init_kick_dual_osc.snp", -6.0, -1.0 },
    };

    Quorbel_AudioProcessor author;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.templateName != nullptr ? c.templateName : "INIT");
        constexpr double rate = 48000.0;
        auto p = load (rate, 512);
        ASSERT_NE (p, nullptr);
        if (c.templateName != nullptr)
        {
            author.getEngine().currentSound = 0;
            ASSERT_TRUE (loadSnpTemplate (author.getEngine(), c.templateName));
            juce::MemoryBlock chunk;
            author.getStateInformation (chunk);
            const auto state = hostedState (chunk);
            p->setStateInformation (state.getData(), (int) state.getSize());
        }
        p->prepareToPlay (rate, 512);
        const auto r = playNote (*p, (int) (0.6 * rate), { 512 });
        const double left = dBFS (peakOf (r.left)), right = dBFS (peakOf (r.right));
        EXPECT_GE (left, c.lowDb);
        EXPECT_LE (left, c.highDb);
        EXPECT_NEAR (right, left, 0.1);
        p->releaseResources();
    }
}

// Every automatable sound value and every master value of a restored project reaches the
// host (the others keep what the host saw at creation), and a save and reopen gives the host
// the same values again, sound by sound: also for a new instance saved as it came up, whose
// values the host has only seen at creation.
TEST_F (HostRender, RestoredStateGivesTheHostEveryValueOfEverySound)
{
    const auto sameValues = [] (juce::AudioPluginInstance& a, juce::AudioPluginInstance& b)
    {
        int differing = 0;
        for (int i = 0; i < a.getParameters().size(); ++i)
            differing += a.getParameters()[i]->getValue() != b.getParameters()[i]->getValue();
        return differing;
    };
    {
        auto first = load (44100.0, 512);
        ASSERT_NE (first, nullptr);
        const auto saved = stateOf (*first);
        auto reopened = load (44100.0, 512);
        ASSERT_NE (reopened, nullptr);
        reopened->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_TRUE (stateOf (*reopened) == saved);
        EXPECT_EQ (sameValues (*first, *reopened), 0);
    }

    Quorbel_AudioProcessor author;
    auto& e = author.getEngine();
    const char* layers[] = { "init_kick.snp", "init_kick_mid.snp", "init_kick_sub.snp", "init_kick_dual_osc.snp" };
    for (int s = 0; s < DataManager::numSounds; ++s)
    {
        e.currentSound = s;
        ASSERT_TRUE (loadSnpTemplate (e, layers[s]));
        e.soundParamValues[s][0] = 1.0f;    // "Patch on-off"
        e.applyParameter (s, 0, false, 0.0, false, true);
        e.soundParamValues[s][604] = 0.2f + 0.2f * (float) s;   // "Pan"
        e.applyParameter (s, 604, false, 0.0, false, true);
    }
    e.currentSound = 0;
    for (auto [index, value] : { std::pair { 0, 0.8f }, { 2, 0.7f }, { 3, 0.25f } })
    {
        e.masterParamValues[index] = value;
        e.applyMasterParam (index, false);
    }
    juce::MemoryBlock chunk;
    author.getStateInformation (chunk);

    auto fresh = load (44100.0, 512);
    auto saved = load (44100.0, 512);
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (saved, nullptr);
    const auto state = hostedState (chunk);
    saved->setStateInformation (state.getData(), (int) state.getSize());

    const auto& params = saved->getParameters();
    const auto& freshParams = fresh->getParameters();
    ASSERT_GE (params.size(), 4096 + 256);
    const int defined = e.soundParams.definedParamCount;
    for (int s = 0; s < DataManager::numSounds; ++s)
    {
        int changed = 0;
        for (int id = 0; id < defined; ++id)
        {
            const int index = s * 1024 + id;
            const float expected = params[index]->isAutomatable() ? e.soundParamValues[s][id] : freshParams[index]->getValue();
            EXPECT_FLOAT_EQ (params[index]->getValue(), expected) << "sound " << s << ", id " << id;
            changed += params[index]->getValue() != freshParams[index]->getValue();
        }
        EXPECT_GT (changed, 5) << "sound " << s;
    }
    for (int m = 0; m < 6; ++m)
        EXPECT_FLOAT_EQ (params[4096 + m]->getValue(), e.masterParamValues[m]) << "master " << m;

    // Saved by the host and reopened in another instance: the same chunk, the same values.
    const auto again = stateOf (*saved);
    auto reopened = load (44100.0, 512);
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (again.getData(), (int) again.getSize());
    EXPECT_TRUE (stateOf (*reopened) == again);
    EXPECT_EQ (sameValues (*saved, *reopened), 0);
}
