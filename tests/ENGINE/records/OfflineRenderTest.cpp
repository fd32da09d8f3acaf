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

// Poly mode: rendering the master into a wavetable leaves its linked sounds' pitch as it was.
TEST (OfflineRender, AWavetableRenderOfAPolyMasterLeavesItsFollowersPitch)
{
    auto p = std::make_unique<Quorbel_AudioProcessor>();
    auto& e = p->getEngine();
    e.editorOpen = false;
    // "Global Octave", "Global Semis", "Global Fine tune" and oscillator A's octave, semitone
    // and fine pitch (ids 100 + 10, 11, 12).
    const int ids[] = { 3, 4, 5, 110, 111, 112 };
    const auto setValue = [&] (int sound, int id, float value)
    {
        e.soundParamValues[sound][id] = value;
        e.applyParameter (sound, id, false, 0.0, false, true);
    };
    for (int id : ids)
    {
        setValue (0, id, 0.7f);
        setValue (1, id, 0.3f);
    }
    e.setPolyType (1);
    const double followerPitch = e.sounds[1].totalPitch, masterPitch = e.sounds[0].totalPitch;
    const double followerOctave = e.sounds[1].render.osc[0].octave;
    ASSERT_NE (followerPitch, masterPitch);

    e.offlineRendering = true;
    e.renderWavetableCallback (0, 0);
    for (int id : ids)
    {
        EXPECT_EQ (e.soundParamValues[1][id], 0.3f) << id;
        EXPECT_EQ (e.soundParamValues[0][id], 0.7f) << id;
    }
    EXPECT_EQ (e.sounds[1].totalPitch, followerPitch);
    EXPECT_EQ (e.sounds[1].render.osc[0].octave, followerOctave);
    EXPECT_EQ (e.sounds[0].totalPitch, masterPitch);
    e.setPolyType (0);
}
