#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/PluginProcessor.h"

// The offline renderers through the engine's callbacks, as the editor reaches them.
TEST (OfflineRender, BounceLengthsWavetableRestoreAndMidiFile)
{
    auto p = std::make_unique<Quorbel_AudioProcessor>();
    auto& e = p->getEngine();
    e.editorOpen = false;

    struct Case { unsigned length; int blocks; };
    for (const auto& c : { Case { 0, 1 }, Case { 2048, 2 }, Case { 4000000, 861 } })
    {
        e.offlineRendering = true;
        e.bounceCallback (1, c.length);
        EXPECT_FALSE (e.offlineRendering);
        EXPECT_EQ (e.timing.blockSize, 2048);
        EXPECT_EQ (e.playSampleCounter, c.blocks * 2048) << c.length;
    }

    // The wavetable render leaves the tempo and the pitch values as they were.
    e.setTempo (123.0, false);
    const double tempo = e.timing.tempo;
    e.soundParamValues[2][3] = 0.7f;
    e.soundParamValues[2][5] = 0.2f;
    const auto pitchIds = e.soundParams.generatorParamIds[1];
    e.soundParamValues[2][pitchIds[10]] = 0.9f;
    e.offlineRendering = true;
    e.renderWavetableCallback (2, 1);
    EXPECT_FALSE (e.offlineRendering);
    EXPECT_DOUBLE_EQ (e.timing.tempo, tempo);
    EXPECT_EQ (e.soundParamValues[2][3], 0.7f);
    EXPECT_EQ (e.soundParamValues[2][5], 0.2f);
    EXPECT_EQ (e.soundParamValues[2][pitchIds[10]], 0.9f);

    // The MIDI export writes a standard MIDI file at 960 ticks per quarter note.
    const auto file = juce::File::createTempFile (".mid");
    file.replaceWithText ("old content that must go");
    e.offlineRendering = true;
    e.exportMidiCallback (0, 44100, file);
    EXPECT_FALSE (e.offlineRendering);
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    ASSERT_GE (bytes.getSize(), 14u);
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (b), 4), "MThd");
    EXPECT_EQ ((b[12] << 8) | b[13], 960);
    file.deleteFile();
}
