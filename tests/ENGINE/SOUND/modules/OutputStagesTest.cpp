// The stages after the module walk, through the processor: switching the reference off fades
// back to the sound over one block while the other sounds stay silent for that whole block, and
// for no later block that starts where it did; the note capture restarts at each note and keeps
// the previous note's tail behind the new one.
#include "ModuleRig.h"
#include "../sound/SoundTestRig.h"

namespace
{
    constexpr int block = 256;

    // Plays one block with note-ons (channel, offset) and returns a copy of every sound's block.
    std::vector<std::vector<float>> playBlock (soundtest::Rig& rig, std::initializer_list<std::pair<int, int>> notes)
    {
        juce::AudioBuffer<float> buffer (6, block);
        buffer.clear();
        juce::MidiBuffer midi;
        for (auto [channel, offset] : notes)
            midi.addEvent (juce::MidiMessage::noteOn (channel, 57, (juce::uint8) 127), offset);
        rig.processor->processBlock (buffer, midi);
        std::vector<std::vector<float>> sounds;
        for (int s = 0; s < DataManager::numSounds; ++s)
            sounds.emplace_back (rig.e.soundBlocks[s], rig.e.soundBlocks[s] + block);
        return sounds;
    }

    // Loads a rising 0.2 s reference (0.25 up to 0.75) into the engine.
    ::testing::AssertionResult loadRisingReference (DataManager& e)
    {
        const auto file = juce::File::createTempFile (".wav");
        {
            juce::AudioBuffer<float> level (1, 8820);
            for (int i = 0; i < level.getNumSamples(); ++i)
                level.setSample (0, i, 0.25f + 0.5f * (float) i / 8820.0f);
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 32, {}, 0));
            if (writer == nullptr)
                return ::testing::AssertionFailure() << "no WAV writer";
            writer->writeFromAudioSampleBuffer (level, 0, level.getNumSamples());
        }
        const bool loaded = e.refFile.loadWav (file.getFullPathName(), false);
        file.deleteFile();
        return loaded ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "reference not loaded";
    }
}

TEST (OutputStages, SwitchingTheReferenceOffFadesBackAndSilencesTheOthersForThatBlock)
{
    soundtest::Rig rig (44100.0, block);
    auto& e = rig.e;
    ASSERT_TRUE (loadRisingReference (e));
    const float* samples = e.refFile.getSamples();
    const float volume = e.refFile.volume;

    // Sounds 0 and 1 both play; the reference stands in for sound 0 for two blocks.
    rig.set (1, 0, 1.0);
    e.refFile.playing = true;
    e.reference.playToggled = true;
    playBlock (rig, { { 1, 0 }, { 2, 0 } });
    playBlock (rig, {});

    e.refFile.playing = false;
    e.reference.playToggled = true;
    const auto out = playBlock (rig, {});
    EXPECT_FLOAT_EQ (out[0][0], samples[2 * block] * volume);       // starts on the reference
    EXPECT_NE (out[0][block - 1], samples[3 * block - 1] * volume);  // ends on the sound itself
    EXPECT_EQ (moduletest::peakOf (out[1]), 0.0f);                   // rendered after sound 0, still silent

    const auto after = playBlock (rig, {});
    EXPECT_GT (moduletest::peakOf (after[1]), 0.01f);
    EXPECT_FALSE (e.reference.playToggled.load());
}

// The block of the switch-off is silent for the other sounds, not every later block that starts
// at its transport position: after the transport restarts (the play square), sound 1 plays
// through that position again.
TEST (OutputStages, TheReferencesSwitchOffSilencesTheOthersForOneBlockOnly)
{
    soundtest::Rig rig (44100.0, block);
    auto& e = rig.e;
    ASSERT_TRUE (loadRisingReference (e));
    rig.set (1, 0, 1.0);
    e.refFile.playing = true;
    e.reference.playToggled = true;
    playBlock (rig, { { 1, 0 }, { 2, 0 } });
    e.refFile.playing = false;
    e.reference.playToggled = true;
    const auto position = e.playSampleCounter;
    EXPECT_EQ (moduletest::peakOf (playBlock (rig, {})[1]), 0.0f);   // the switch-off block

    e.sequencer.transportRestartRequest = true;
    for (int b = 0; b < 4; ++b)
    {
        const auto at = e.playSampleCounter;
        const auto out = playBlock (rig, b == 0 ? std::initializer_list<std::pair<int, int>> { { 1, 0 }, { 2, 0 } }
                                                : std::initializer_list<std::pair<int, int>> {});
        EXPECT_GT (moduletest::peakOf (out[1]), 0.01f) << "block at " << at << ", the switch-off was at " << position;
    }
    EXPECT_GE (e.playSampleCounter, position + block);
}

TEST (OutputStages, EachNoteRestartsTheCaptureAndLeavesThePreviousTail)
{
    soundtest::Rig rig (44100.0, block);
    auto& e = rig.e;
    const float* ring = e.soundRenderRings[0].get();
    ASSERT_NE (ring, nullptr) << "made with the engine: the first note is captured";
    constexpr float factor = 0.70710677f;

    const auto first = playBlock (rig, { { 1, 0 } });
    const auto second = playBlock (rig, { { 1, 100 } });
    EXPECT_FLOAT_EQ (ring[0], second[0][100] * factor);
    EXPECT_FLOAT_EQ (ring[block - 101], second[0][block - 1] * factor);
    // From the second note's last index on, the first note's samples remain.
    EXPECT_FLOAT_EQ (ring[200], first[0][200] * factor);
    EXPECT_FLOAT_EQ (ring[block + 50], second[0][50] * factor);
}

// "Max Peak reset" restarts the peak hold; the DC mean runs on from the note start, so the
// note's DC value still covers the whole note.
TEST (OutputStages, TheCurrentSoundsPeakHoldLastsUntilMaxPeakResetAndItsMeanUntilTheNextNote)
{
    soundtest::Rig rig (44100.0, block);
    auto& e = rig.e;
    auto& r = e.sounds[0].render;
    rig.set (1, 0, 1.0);
    playBlock (rig, { { 1, 0 }, { 2, 0 } });
    playBlock (rig, {});
    EXPECT_GT (r.peakHold, 0.1);
    EXPECT_EQ (r.meanCount, 2);
    EXPECT_EQ (e.sounds[1].render.meanCount, 0);     // only the current sound accumulates
    EXPECT_GT (e.sounds[1].render.blockPeak, 0.1);

    const double held = r.peakHold;
    rig.set (0, 54, 1.0);
    EXPECT_EQ (r.peakHold, 0.001);                   // -60 dB on the page's peak cell
    EXPECT_EQ (e.sounds[0].level.heldPeak, held);    // the scope's glide starts from it
    EXPECT_EQ (r.meanCount, 2);
    EXPECT_EQ (e.soundParamValues[0][54], 0.0f);

    const double mean = r.meanSum / r.meanCount;
    playBlock (rig, { { 1, 0 } });
    EXPECT_EQ (r.noteDcValue, mean);
    EXPECT_EQ (r.meanCount, 1);
}
