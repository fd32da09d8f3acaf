#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

#include "ENGINE/EngineRecords.h"
#include "ENGINE/PluginProcessor.h"
#include "FILES/EmbeddedResources.h"
#include "FILES/PresetContainer.h"
#include "FilesTestSupport.h"
#include "MessagePump.h"

// This program's own table, made by the build from tests/FILES/files/data/embedded the way the
// program's table is made from Resources/.
extern const EmbeddedResource testEmbeddedResources[];

using namespace quorbel;

TEST (Templates, BuildTimeTableFindsFilesByName)
{
    const auto* tiny = findEmbeddedResource ("tiny_bin", testEmbeddedResources);
    ASSERT_NE (tiny, nullptr);
    ASSERT_EQ (tiny->size, 6);
    const unsigned char bytes[] = { 0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff };
    EXPECT_EQ (std::memcmp (tiny->data, bytes, 6), 0);

    const auto* empty = findEmbeddedResource ("empty_dat", testEmbeddedResources);
    ASSERT_NE (empty, nullptr);
    EXPECT_EQ (empty->size, 0);

    // A name with bytes above 127 is found; its hash takes them as signed 8-bit values.
    const auto accented = juce::String::fromUTF8 ("h\xc3\xa9llo_txt");
    const auto* text = findEmbeddedResource (accented, testEmbeddedResources);
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) text->data, text->size), juce::String::fromUTF8 ("gr\xc3\xbc\xc3\x9f" "e"));
    uint32_t unsignedHash = 0, signedHash = 0;
    for (char ch : std::string ("h\xc3\xa9llo_txt"))
    {
        unsignedHash = unsignedHash * 31u + (uint32_t) (unsigned char) ch;
        signedHash = signedHash * 31u + (uint32_t) (int32_t) (signed char) ch;
    }
    EXPECT_EQ (embeddedResourceHash (accented), signedHash);
    EXPECT_NE (unsignedHash, signedHash);

    // Another case, or the file name itself, is not a resource name.
    EXPECT_EQ (findEmbeddedResource ("TINY_BIN", testEmbeddedResources), nullptr);
    EXPECT_EQ (findEmbeddedResource ("tiny.bin", testEmbeddedResources), nullptr);
}

// A template is a sound preset in a one-entry ZIP; loading it applies the sound (with its
// sequencer) to the current sound through the sound clipboard.
TEST (Templates, LoadSnpTemplateAppliesTheSound)
{
    TempDatabase db;
    Quorbel_AudioProcessor source, target;
    auto& from = source.engine;
    from.soundParamValues[0][222] = 0.625f;
    from.sequencer.slots[0].trigger.on[0][3] = 1.0f;
    auto record = std::make_unique<records::SoundRecord>();
    records::storeSound (from, *record, 0);
    const auto zip = presetfiles::encodeZip (record.get(), sizeof (*record));
    const auto shortZip = presetfiles::encodeZip (record.get(), 1000);
    const EmbeddedResource table[] = {
        { "my_kick_snp", static_cast<const unsigned char*> (zip.getData()), (int) zip.getSize() },
        { "short_snp", static_cast<const unsigned char*> (shortZip.getData()), (int) shortZip.getSize() },
        { nullptr, nullptr, 0 },
    };

    auto& e = target.engine;
    e.editorOpen = true;
    juce::StringArray help;
    e.onHelpText = [&] (const juce::String& text, bool) { help.add (text); };
    e.currentSound = 2;

    ASSERT_TRUE (loadSnpTemplate (e, "my_kick.snp", table));
    EXPECT_EQ (help.strings.getLast(), "_Reading as compressed data");
    EXPECT_EQ (e.soundParamValues[2][222], 0.625f);
    EXPECT_EQ (e.sequencer.slots[2].trigger.on[0][3], 1.0f);
    EXPECT_EQ (std::memcmp (&e.clipboardSound, record.get(), sizeof (*record)), 0);

    // A wrong-sized record, an unknown name or another case change nothing.
    e.soundParamValues[2][222] = 0.25f;
    EXPECT_FALSE (loadSnpTemplate (e, "short.snp", table));
    EXPECT_EQ (help.strings.getLast(), "error reading template snp");
    help.clear();
    EXPECT_FALSE (loadSnpTemplate (e, "MY_KICK.SNP", table));
    EXPECT_FALSE (loadSnpTemplate (e, "none.snp", table));
    EXPECT_TRUE (help.isEmpty());
    EXPECT_EQ (e.soundParamValues[2][222], 0.25f);
}

// Whatever template presets the program carries are whole sound presets.
TEST (Templates, EveryEmbeddedTemplateIsASoundPreset)
{
    for (auto* r = quorbelEmbeddedResources; r->name != nullptr; ++r)
    {
        if (! juce::String (r->name).endsWith ("_snp"))
            continue;
        juce::MemoryBlock record;
        EXPECT_TRUE (presetfiles::decodeZipBytes (r->data, (size_t) r->size, sizeof (records::SoundRecord), record).ok) << r->name;
    }
}

TEST (Templates, PicturesAreBuiltIn)
{
    struct Picture { const char* name; int width, height; };
    for (const auto& p : { Picture { "ICON_LARGE2_png", 300, 300 }, Picture { "ICON_SMALL2_png", 48, 48 },
                           Picture { "VST_LOGO_small_jpg", 200, 64 } })
    {
        const auto* r = findEmbeddedResource (p.name);
        ASSERT_NE (r, nullptr) << p.name;
        const auto image = juce::ImageFileFormat::loadFrom (r->data, (size_t) r->size);
        EXPECT_EQ (image.getWidth(), p.width) << p.name;
        EXPECT_EQ (image.getHeight(), p.height) << p.name;
    }
}

namespace
{
    // Plays one note on sound `sound` alone through the processor as a host would; returns the
    // main left side.
    std::vector<float> playAlone (Quorbel_AudioProcessor& p, int sound, int samples, int block)
    {
        auto& e = p.getEngine();
        for (int s = 0; s < DataManager::numSounds; ++s)
            if (s != sound)
            {
                e.soundParamValues[s][0] = 0.0f;
                e.applyParameter (s, 0, false, 0.0, false, true);
            }

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (6, block);
        for (int start = 0; start < samples; start += block)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (sound + 1, 36, (juce::uint8) 127), 0);
            if (start == block * 4)
                midi.addEvent (juce::MidiMessage::noteOff (sound + 1, 36), 0);
            p.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }
        return out;
    }

    float peak (const std::vector<float>& x, size_t from, size_t to)
    {
        float m = 0.0f;
        for (size_t i = from; i < std::min (to, x.size()); ++i)
            m = std::max (m, std::abs (x[i]));
        return m;
    }

    // Rising zero crossings per second over x[from, to): the periods between the first and
    // the last crossing (a count over the window would step by 40 Hz in 25 ms).
    double crossingRate (const std::vector<float>& x, double rate, size_t from, size_t to)
    {
        int n = 0;
        size_t first = 0, last = 0;
        for (size_t i = from + 1; i < std::min (to, x.size()); ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                first = n++ == 0 ? i : first;
                last = i;
            }
        return n > 1 ? (n - 1) * rate / (double) (last - first) : 0.0;
    }
}

// The six templates the program carries are kicks: each loads by name into the current sound
// and, played from any key, sounds at once, falls in pitch and dies away within a second.
TEST (Templates, EveryTemplateLoadsAndPlaysAKick)
{
    TempDatabase db;
    struct Case { const char* file; const char* soundName; int tailFromMs, tailToMs; double lowHz, highHz; };
    const Case cases[] = {
        { "init_kick.snp",          "kick",          150, 300, 40.0, 70.0 },
        { "init_kick_mid.snp",      "kick mid",      60, 140, 90.0, 180.0 },
        { "init_kick_mid_iir.snp",  "mid iir",  60, 140, 90.0, 180.0 },
        { "init_kick_sub.snp",      "kick sub",      150, 300, 38.0, 70.0 },
        { "init_kick_sub_only.snp", "sub only", 150, 300, 40.0, 75.0 },
        { "init_kick_dual_osc.snp", "dual osc", 150, 300, 40.0, 75.0 },
    };
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    std::map<juce::String, double> energy;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        Quorbel_AudioProcessor p;
        p.setPlayConfigDetails (0, 6, rate, block);
        p.prepareToPlay (rate, block);
        p.forceOwnTransport = true;
        auto& e = p.getEngine();
        e.appFolders.prefs.fadeAtInit = false;
        e.limiterLeft.enabled = e.limiterRight.enabled = false;
        e.currentSound = 1;

        ASSERT_TRUE (loadSnpTemplate (e, c.file));
        EXPECT_EQ (e.soundNames[1], c.soundName);

        const auto out = playAlone (p, 1, (int) rate, block);
        ASSERT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return std::isfinite (v); }));
        const size_t ms = (size_t) (rate / 1000.0);
        const float attack = peak (out, 0, 20 * ms);
        EXPECT_GT (attack, 0.05f);
        EXPECT_LT (peak (out, 0, out.size()), 4.0f);
        // Silent in its last quarter second.
        EXPECT_LT (peak (out, 750 * ms, out.size()), attack * 0.01f);
        // The pitch falls: the start rings higher than the tail, which sits in the layer's range.
        const double early = crossingRate (out, rate, 0, 25 * ms);
        const double late = crossingRate (out, rate, (size_t) c.tailFromMs * ms, (size_t) c.tailToMs * ms);
        EXPECT_GT (early, late * 1.5);
        EXPECT_GE (late, c.lowHz);
        EXPECT_LE (late, c.highHz);
        energy[c.file] = std::inner_product (out.begin(), out.end(), out.begin(), 0.0);
    }
    // The IIR mid layer is the mid layer under the sound's high-pass filter: it is heard.
    EXPECT_LT (energy["init_kick_mid_iir.snp"], energy["init_kick_mid.snp"] * 0.9);
}

namespace
{
    bool soundEquals (DataManager& a, DataManager& b, int sound)
    {
        return std::memcmp (a.soundParamValues[sound], b.soundParamValues[sound], sizeof (a.soundParamValues[sound])) == 0;
    }
}

// A true first launch (no preferences file) starts sound 0 from the template kick, loaded while
// the instance is made, before a host can read or hand back anything: values and a state the host
// only echoes leave it, a state or value the host restores afterwards replaces it. A later launch
// keeps the default sounds.
TEST (Templates, FirstLaunchStartsFromTheTemplateKickBeforeTheHostActs)
{
    // What the template gives sound 0, and what the defaults give it.
    TempDatabase referenceDb;
    markLaunchedBefore (referenceDb.root);
    auto kick = std::make_unique<Quorbel_AudioProcessor>();
    auto plain = std::make_unique<Quorbel_AudioProcessor>();
    ASSERT_TRUE (loadSnpTemplate (kick->engine, "init_kick.snp"));
    ASSERT_FALSE (soundEquals (kick->engine, plain->engine, 0));

    {
        TempDatabase db;
        ASSERT_FALSE (db.config().exists());
        Quorbel_AudioProcessor first;
        EXPECT_TRUE (soundEquals (first.engine, kick->engine, 0));
        EXPECT_EQ (first.engine.curveEditing.workspace.initSoundRequest, 0);

        // A host that sets every parameter to the value it reads, and hands back the state it
        // was given, changes nothing.
        for (auto* p : first.getParameters())
            p->setValueNotifyingHost (p->getValue());
        juce::MemoryBlock state;
        first.getStateInformation (state);
        first.setStateInformation (state.getData(), (int) state.getSize());
        pumpMessages (100);
        EXPECT_TRUE (soundEquals (first.engine, kick->engine, 0));
    }

    {
        TempDatabase db;
        markLaunchedBefore (db.root);
        Quorbel_AudioProcessor later;
        pumpMessages (100);
        EXPECT_TRUE (soundEquals (later.engine, plain->engine, 0));
    }

    {
        // A project's state, and a value the host sets, replace the template.
        TempDatabase db;
        Quorbel_AudioProcessor restored;
        plain->engine.soundParamValues[0][222] = 0.625f;
        juce::MemoryBlock project;
        plain->getStateInformation (project);

        restored.setStateInformation (project.getData(), (int) project.getSize());
        pumpMessages (100);
        EXPECT_TRUE (soundEquals (restored.engine, plain->engine, 0));

        restored.getParameters()[3]->setValueNotifyingHost (0.3125f);    // sound 0, parameter 3
        pumpMessages (100);
        EXPECT_EQ (restored.engine.soundParamValues[0][3], 0.3125f);
    }
}
