#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/EngineRecords.h"
#include "ENGINE/PluginProcessor.h"
#include "FILES/EmbeddedResources.h"
#include "FILES/PresetContainer.h"
#include "FilesTestSupport.h"

// This program's own table, made by the build from tests/files/data/embedded the way the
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

    // A name with bytes above 127 is found; its hash takes them unsigned.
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
    EXPECT_EQ (embeddedResourceHash (accented), unsignedHash);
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
