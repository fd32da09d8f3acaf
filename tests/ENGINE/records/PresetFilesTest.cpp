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
}

// Every kind saved to a file and loaded into a second engine gives back the same record;
// saving over an existing file and under a new name read back alike.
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
        juce::MemoryBlock fa, fb;
        file.loadFileAsData (fa);
        again.loadFileAsData (fb);
        EXPECT_TRUE (fa == fb) << k.ext;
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
