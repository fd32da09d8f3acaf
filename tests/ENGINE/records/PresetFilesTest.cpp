#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/EngineRecords.h"
#include "ENGINE/PluginProcessor.h"
#include "FILES/PresetContainer.h"
#include "FILES/PresetFiles.h"

using namespace quorbel;

namespace
{
    struct Files
    {
        juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("quorbel_presets_" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        Files() { dir.createDirectory(); }
        ~Files() { dir.deleteRecursively(); }
    };

    // The record a preset file carries: its ZIP entry, inflated.
    juce::MemoryBlock presetEntryOf (const juce::File& file)
    {
        juce::MemoryBlock record;
        juce::ZipFile zip (file);
        if (std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (0)); in != nullptr)
            in->readIntoMemoryBlock (record);
        return record;
    }

    // A preset file's bytes with its entry's DOS time and date zeroed in the local header and
    // in the central directory: two saves of one record differ in nothing else.
    juce::MemoryBlock presetBytesWithoutEntryTime (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        auto* p = static_cast<juce::uint8*> (bytes.getData());
        const size_t size = bytes.getSize();
        constexpr size_t endRecordSize = 22;   // end of central directory, no comment
        if (size < 30 + 46 + endRecordSize || juce::ByteOrder::littleEndianInt (p) != 0x04034b50u
            || juce::ByteOrder::littleEndianInt (p + size - endRecordSize) != 0x06054b50u)
        {
            ADD_FAILURE() << file.getFileName() << " is not a one-entry ZIP archive";
            return bytes;
        }
        const auto central = (size_t) juce::ByteOrder::littleEndianInt (p + size - endRecordSize + 16);
        if (central + 46 > size || juce::ByteOrder::littleEndianInt (p + central) != 0x02014b50u)
        {
            ADD_FAILURE() << file.getFileName() << " has no central directory record where it says";
            return bytes;
        }
        std::fill (p + 10, p + 14, (juce::uint8) 0);
        std::fill (p + central + 12, p + central + 16, (juce::uint8) 0);
        return bytes;
    }
}

// Every kind saved to a file and loaded into a second engine gives back the same record;
// saving over an existing file and under a new name read back alike. The two files differ at
// most in their entry's time, which follows the moment each was written.
TEST (PresetFiles, EveryKindSavesAndLoadsByteForByte)
{
    Files files;
    auto a = std::make_unique<Quorbel_AudioProcessor>();
    auto b = std::make_unique<Quorbel_AudioProcessor>();
    auto& ea = a->getEngine();
    auto& eb = b->getEngine();
    for (auto* e : { &ea, &eb })
    {
        e->editorOpen = true;
        e->appFolders.prefs.disableLoadMmpPresets = false;
    }
    juce::StringArray messages;
    eb.onHelpText = [&] (const juce::String& text, bool) { messages.add (text); };

    ea.currentSound = 1;
    ea.currentCurve = 4;
    ea.soundParamValues[1][222] = 0.625f;
    ea.sounds[1].curves.slots[4].y[5] = 0.75f;
    ea.sequencer.slots[1].trigger.on[0][3] = 1.0f;
    ea.sounds[2].midiLearn[9] = { 1, 5, 64, { 0, 0 } };
    eb.currentSound = 1;
    eb.currentCurve = 4;

    struct Kind { int kind; const char* ext; const char* message; };
    for (const auto& k : { Kind { presetCurve, "cvp", "CVP Preset: | " }, Kind { presetSound, "snp", "SNP Preset:  " },
                           Kind { presetSequencer, "sqp", "SQP Preset: | " }, Kind { presetProgram, "pgm", "PGM: | " },
                           Kind { presetMidiMap, "mmp", "MMP Preset: | " } })
    {
        const auto file = files.dir.getChildFile (juce::String ("x.") + k.ext);
        ASSERT_TRUE (presets::writePreset (ea, file, k.kind)) << k.ext;
        ASSERT_TRUE (presets::writePreset (ea, file, k.kind)) << k.ext;       // over the existing file
        ASSERT_TRUE (presets::readPreset (eb, file, k.kind, true, -1, false)) << k.ext;
        EXPECT_TRUE (messages.strings.getLast().startsWith (k.message)) << messages.strings.getLast();

        const auto again = files.dir.getChildFile (juce::String ("y.") + k.ext);
        ASSERT_TRUE (presets::writePreset (eb, again, k.kind));
        const auto record = presetEntryOf (file);
        EXPECT_GT (record.getSize(), 0u) << k.ext;
        EXPECT_TRUE (presetEntryOf (again) == record) << k.ext;
        EXPECT_TRUE (presetBytesWithoutEntryTime (again) == presetBytesWithoutEntryTime (file)) << k.ext;
    }
    EXPECT_EQ (eb.soundParamValues[1][222], 0.625f);
    EXPECT_EQ (eb.sounds[2].midiLearn[9].controller, 64);

    // Refusals: a kind without a record, and a file that holds no record of the kind.
    EXPECT_FALSE (presets::writePreset (eb, files.dir.getChildFile ("z.bin"), presetOther));
    EXPECT_EQ (messages.strings.getLast(), " invalid preset type ");
    const auto curveFile = files.dir.getChildFile ("x.cvp");
    const float before = eb.soundParamValues[1][222];
    EXPECT_FALSE (presets::readPreset (eb, curveFile, presetSound, true, -1, false));
    EXPECT_EQ (messages.strings.getLast(), " ERROR: ----- x.cvp is NOT a valid preset file ! ----- #0");
    EXPECT_EQ (eb.soundParamValues[1][222], before);
}
