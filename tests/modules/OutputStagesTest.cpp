// The stages after the module walk, through the processor: the loaded reference plays in place
// of its sound (the other sounds silent), crossfading in over one block.
#include "ModuleRig.h"
#include "../sound/SoundTestRig.h"

TEST (OutputStages, TheReferencePlaysInPlaceOfItsSound)
{
    soundtest::Rig rig (44100.0, 256);
    auto& e = rig.e;

    // A 0.2 s reference: a rising ramp, written as a WAV file and loaded as the reference area does.
    const auto file = juce::File::createTempFile (".wav");
    {
        juce::AudioBuffer<float> ramp (1, 8820);
        for (int i = 0; i < ramp.getNumSamples(); ++i)
            ramp.setSample (0, i, (float) i / 8820.0f);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (ramp, 0, ramp.getNumSamples());
    }
    ASSERT_TRUE (e.refFile.loadWav (file.getFullPathName(), false));
    file.deleteFile();
    const float* samples = e.refFile.getSamples();

    // Sounds 0 and 1 both play a note; the reference stands in for sound 0 and is switched on.
    rig.set (1, 0, 1.0);
    e.refFile.playing = true;
    e.reference.playToggled = true;
    juce::AudioBuffer<float> buffer (6, 256);
    for (int b = 0; b < 4; ++b)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        if (b == 0)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), 0);
            midi.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 127), 0);
        }
        rig.processor->processBlock (buffer, midi);

        const float* sound0 = e.soundBlocks[0];
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ (e.soundBlocks[1][i], 0.0f) << b << " " << i;
        if (b == 0)
        {
            // Over the first block: from the sound into the reference.
            EXPECT_FLOAT_EQ (sound0[255], samples[255] * e.refFile.volume);
            EXPECT_FALSE (e.reference.playToggled.load());
        }
        else
        {
            for (int i = 0; i < 256; i += 51)
                EXPECT_FLOAT_EQ (sound0[i], samples[b * 256 + i] * e.refFile.volume) << b << " " << i;
        }
    }
}
