// The render walk of one sound: the A/B mix, the module order, ducking, the switch-off fade,
// and every generator kind and sync type played through the processor.
#include <gtest/gtest.h>
#include "SoundTestRig.h"
#include "AllocationCheck.h"

using namespace soundtest;

double abMixSample (int mode, double x, double a, double b) noexcept;

TEST (RenderWalk, ABMixModes)
{
    const double s = std::sin (juce::MathConstants<double>::pi / 4.0);
    struct Case { int mode; double x, a, b, expected; };
    const Case cases[] = {
        { 0, 0.5, 0.3, 0.6, s * 0.9 },  { 2, 0.5, 0.3, 0.6, 0.9 },   { 1, 0.25, 1.0, 0.0, 0.75 },
        { 8, 0.5, 0.5, -0.3, 0.2 },     { 8, 0.5, 0.5, 0.7, 0.7 },   { 9, 0.5, 0.5, -0.7, -0.7 },
        { 4, 0.5, 0.5, 0.4, 0.2 },      { 6, 0.5, 0.5, 0.0, 0.25 },  { 99, 0.5, 0.3, 0.6, s * 0.9 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (abMixSample (c.mode, c.x, c.a, c.b), c.expected, 1e-12) << "mode " << c.mode;
    // Modes 4..9 give pure A at x = 0 and pure B at x = 1.
    for (int mode = 4; mode <= 9; ++mode)
    {
        EXPECT_NEAR (abMixSample (mode, 0.0, 0.3, -0.8), 0.3, 1e-12) << mode;
        EXPECT_NEAR (abMixSample (mode, 1.0, 0.3, -0.8), -0.8, 1e-12) << mode;
    }
}

namespace
{
    // Sound 0 renders oscillator A alone, no amplitude envelope and note ends ignored: its
    // block is the oscillator's decimated output times the module chain and patch volume.
    Rig& plainRig (Rig& rig)
    {
        rig.set (0, oscId (1, 0), 0.0);
        rig.set (0, 35, 0.0);
        rig.set (0, 52, 1.0);
        rig.set (0, 50, 1.0);     // "lin": x 0.5 gives a / 2
        return rig;
    }

    std::vector<float> blockOf (Rig& rig)
    {
        return std::vector<float> (rig.e.soundBlocks[0], rig.e.soundBlocks[0] + rig.block);
    }
}

TEST (RenderWalk, ModuleOrderOfEmptySlotsLeavesTheOscillatorMix)
{
    Rig full (48000.0, 256), empty (48000.0, 256);
    plainRig (full);
    plainRig (empty);
    for (int k = 0; k < 20; ++k)
        empty.e.sounds[0].moduleOrder[k] = 20 + k;
    // With velocity weight 0 the amp stage multiplies by 1: both walks give the same block.
    full.set (0, 34, 0.0);
    full.play (256);
    empty.play (256);
    const auto a = blockOf (full), b = blockOf (empty);
    EXPECT_GT (peakOf (b, 0, b.size()), 0.3f);
    EXPECT_EQ (a, b);
}

TEST (RenderWalk, TheSameModuleTwiceRunsTwice)
{
    Rig once (48000.0, 256), twice (48000.0, 256);
    for (auto* rig : { &once, &twice })
    {
        plainRig (*rig);
        rig->set (0, 34, 1.0);    // full velocity weight: note 127 is 1, so use a softer note
        for (int k = 0; k < 20; ++k)
            rig->e.sounds[0].moduleOrder[k] = 20;
        rig->e.sounds[0].moduleOrder[3] = 4;
    }
    twice.e.sounds[0].moduleOrder[9] = 4;
    for (auto* rig : { &once, &twice })
    {
        juce::AudioBuffer<float> buffer (6, 256);
        buffer.clear();
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 64), 0);
        rig->processor->processBlock (buffer, m);
    }
    const float g = 64.0f / 127.0f;
    for (int i = 10; i < 256; i += 17)
        EXPECT_NEAR (twice.e.soundBlocks[0][i], once.e.soundBlocks[0][i] * g, 1e-5) << i;
}

TEST (RenderWalk, AFilterSlotWithTheFilterOffDoesNothing)
{
    Rig with (48000.0, 256), without (48000.0, 256);
    for (auto* rig : { &with, &without })
    {
        plainRig (*rig);
        for (int k = 0; k < 20; ++k)
            rig->e.sounds[0].moduleOrder[k] = 20;
    }
    with.e.sounds[0].moduleOrder[0] = 3;
    with.e.sounds[0].filterUnit.on = false;
    with.e.sounds[0].filterUnit.engineSwitches[0] = true;
    with.play (256);
    without.play (256);
    EXPECT_EQ (blockOf (with), blockOf (without));
}

TEST (RenderWalk, DuckingFollowsTheSourceSoundsNotes)
{
    Rig rig (48000.0, 256);
    plainRig (rig);
    auto& duck = rig.e.sounds[0].render.ducking;
    // Sound 1 (silent itself) is the source; curve 3 of sound 0 is the shaper, flat at 0.25.
    rig.set (1, 0, 1.0);
    auto* curve = rig.e.sounds[0].curves.find (3);
    ASSERT_TRUE (curve->takeFittedPoints ({ { 0.0f, 0.75f }, { 1.0f, 0.75f }, { 2.0f, 0.75f }, { 3.0f, 0.75f } }, 4800.0));
    rig.set (0, 295, 1.0);
    rig.set (0, 296, 2.0);   // sound 2 of 1..4: index 1
    rig.set (0, 297, 3.0);

    struct Case { double depth; float gain; };
    for (const auto& c : { Case { 0.0, 1.0f }, Case { 1.0, 0.25f }, Case { 0.5, 0.625f } })
    {
        rig.set (0, 298, c.depth);
        // Source silent (its player not playing): gain 1, trace 0.
        rig.e.sounds[1].midiPlayer.stop();
        rig.play (256, 69);
        EXPECT_FLOAT_EQ (duck.gain, 1.0f);
        EXPECT_EQ (duck.trace[100], 0.0f);
        // Source playing a note on channel 2.
        juce::AudioBuffer<float> buffer (6, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
        rig.processor->processBlock (buffer, midi);
        EXPECT_NEAR (duck.gain, c.gain, 1e-6) << c.depth;
        EXPECT_NEAR (duck.trace[100], 0.75f, 1e-6);
    }

    // A shaper curve of no length reads its first point instead of dividing by zero.
    curve->settings.lengthSamples = 0;
    juce::AudioBuffer<float> buffer (6, 256);
    juce::MidiBuffer none;
    rig.processor->processBlock (buffer, none);
    EXPECT_TRUE (std::isfinite (duck.gain));
    EXPECT_TRUE (allFinite (blockOf (rig)));
}

TEST (RenderWalk, SwitchOffFadeEndsMidBlockAndSwitchesTheSoundOff)
{
    Rig rig (48000.0, 1000);
    plainRig (rig);
    rig.play (1000);
    auto& slot = rig.e.sounds[0];
    slot.render.fade.length = 1500;
    slot.pendingOff = true;            // the parameter apply's switch-off of a playing sound
    rig.play (1000, -1);
    EXPECT_TRUE (slot.soundOn);
    EXPECT_TRUE (slot.render.fade.active);
    rig.play (1000, -1);
    EXPECT_FALSE (slot.soundOn);
    EXPECT_FALSE (slot.render.fade.active);
    EXPECT_EQ (rig.e.soundParamValues[0][0], 0.0f);
    const auto block = blockOf (rig);
    EXPECT_GT (peakOf (block, 0, 400), 0.0f);
    EXPECT_EQ (peakOf (block, 500, 1000), 0.0f);   // after the fade's end the block is silent
}

TEST (RenderWalk, EveryGeneratorKindAndSyncTypeRendersFinite)
{
    const int waves[] = { 20, 11, 1, 6, 2, 13, 7, 4, 4, 3 };
    Rig rig (44100.0, 512);
    rig.set (0, 57, 1);                      // 2x oversampling
    for (int kind = 0; kind < 10; ++kind)
        for (int w = 0; w < waves[kind]; ++w)
        {
            rig.set (0, oscId (0, 1), kind);
            rig.set (0, oscId (0, 2), w);
            rig.set (0, oscId (0, 6), 0.6);
            ASSERT_TRUE (allFinite (rig.play (1024, 60))) << kind << "/" << w;
        }

    // Sync types with the modulator, unison and warps on; types 2..4 with zero periods
    // must not divide by zero.
    rig.set (0, oscId (0, 1), 0);
    for (int o : { 17, 27, 32, 51 })
        rig.set (0, oscId (0, o), 1.0);
    rig.set (0, oscId (0, 18), 5.0);
    rig.set (0, oscId (0, 42), 0.5);
    for (int fm = 0; fm <= 5; ++fm)
        for (int type = 0; type <= 4; ++type)
        {
            rig.set (0, oscId (0, 43), fm);
            rig.set (0, oscId (0, 28), type);
            ASSERT_TRUE (allFinite (rig.play (1024, 48))) << "sync " << type << " fm " << fm;
        }
    auto& v = rig.e.sounds[0].render.osc[0];
    for (int type = 2; type <= 4; ++type)
    {
        rig.set (0, oscId (0, 28), type);
        v.syncValue = 0;
        v.userSamples = 0;
        v.syncPeriod = 0;
        ASSERT_TRUE (allFinite (rig.play (1024, 48))) << type;
    }
}

// "Osc Oversampling" past "16X" runs at factor 1 with oversampling on: the oscillators still
// pass the decimator's 18.5 kHz low-pass, which takes the top off a white noise.
TEST (RenderWalk, OversamplingPastSixteenTimesStillFiltersAt18500Hz)
{
    const auto topEnergy = [] (int choice)
    {
        Rig rig (44100.0, 512);
        plainRig (rig);
        rig.set (0, oscId (0, 1), 1.0);         // "Noises", the first: white
        rig.set (0, oscId (0, 2), 0.0);
        rig.set (0, 57, choice);
        const auto out = rig.play (8820);
        double sum = 0.0;                       // the squared first differences weigh the top octave
        for (size_t i = 4410; i < out.size(); ++i)
            sum += (double) (out[i] - out[i - 1]) * (out[i] - out[i - 1]);
        return sum;
    };
    const double off = topEnergy (0);
    ASSERT_GT (off, 1.0);
    EXPECT_LT (topEnergy (5) / off, 0.8);
}

TEST (RenderWalk, RenderingAllocatesNothing)
{
    Rig rig (48000.0, 512);
    rig.set (0, 57, 3);
    for (int o : { 17, 27, 32, 51, 73 })
        rig.set (0, oscId (0, o), 1.0);
    rig.set (0, oscId (0, 81), 6.0);            // the oscillator filter, designed on first use
    rig.set (0, oscId (0, 1), 5.0);             // the FFT kind rebuilds on the audio thread
    rig.set (0, oscId (1, 0), 1.0);
    rig.set (0, oscId (1, 1), 3.0);             // the hybrid kind hands its bank to the worker
    rig.play (1024);
    juce::AudioBuffer<float> buffer (6, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    rig.e.sounds[0].generators[0].wave.rebuildRequested = true;
    rig.e.sounds[0].generators[1].wave.rebuildRequested = true;
    juce::MidiBuffer none;
    AllocationCheck check;
    for (int k = 0; k < 8; ++k)
        rig.processor->processBlock (buffer, k == 0 ? midi : none);
    EXPECT_EQ (check.count(), 0);
}

TEST (RenderWalk, TheReferenceStandsInForItsSound)
{
    Rig rig (44100.0, 256);
    plainRig (rig);
    rig.set (1, 0, 1.0);
    // A 0.1 s WAV: a slow ramp, normalised by the load.
    const auto file = juce::File::createTempFile (".wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 44100.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> ramp (1, 4410);
        for (int i = 0; i < 4410; ++i)
            ramp.setSample (0, i, 0.5f * (float) i / 4410.0f + 0.1f);
        writer->writeFromAudioSampleBuffer (ramp, 0, 4410);
    }
    auto& ref = rig.e.refFile;
    ASSERT_TRUE (ref.loadWav (file.getFullPathName(), false));
    file.deleteFile();
    ref.volume = 0.5f;
    ref.playing = true;
    rig.e.reference.playToggled = true;
    rig.e.reference.playSound = 0;

    // The block the reference starts in crossfades from the sound into it; sound 1 is silent.
    juce::AudioBuffer<float> buffer (6, 256);
    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    notes.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100), 0);
    rig.processor->processBlock (buffer, notes);
    const float* samples = ref.getSamples();
    EXPECT_NEAR (rig.e.soundBlocks[0][255], samples[255] * 0.5f, 1e-6);
    EXPECT_FALSE (rig.e.reference.playToggled.load());
    EXPECT_EQ (peakOf (std::vector<float> (rig.e.soundBlocks[1], rig.e.soundBlocks[1] + 256), 0, 256), 0.0f);

    // Then it follows the note position; past the file's end it is silent.
    juce::MidiBuffer none;
    rig.processor->processBlock (buffer, none);
    for (int i = 0; i < 256; i += 37)
        EXPECT_NEAR (rig.e.soundBlocks[0][i], samples[256 + i] * 0.5f, 1e-6) << i;
    for (int b = 0; b < 20; ++b)
        rig.processor->processBlock (buffer, none);
    EXPECT_EQ (peakOf (std::vector<float> (rig.e.soundBlocks[0], rig.e.soundBlocks[0] + 256), 0, 256), 0.0f);
}

TEST (RenderWalk, AReleasedSoundSleepsOnceSilentAndWakesAtItsNextNote)
{
    soundtest::Rig rig;
    auto& r = rig.e.sounds[0].render;
    const auto first = rig.play (3 * 48000, 69, 1, 4800);
    ASSERT_GT (soundtest::peakOf (first, 0, 4800), 0.01f);
    EXPECT_LT (soundtest::peakOf (first, 3 * 48000 - 4800, first.size()), 1.0e-6f);
    EXPECT_TRUE (r.asleep) << "two seconds of silence after the note ended";

    // The next note sounds from its first block as the first one did.
    const auto second = rig.play (4800, 69, 1, 2400);
    EXPECT_FALSE (r.asleep);
    EXPECT_NEAR (soundtest::peakOf (second, 0, 2400), soundtest::peakOf (first, 0, 2400), 0.05f);

    // A held note never lets its sound sleep, whatever it plays.
    soundtest::Rig held;
    held.e.soundParamValues[0][2] = 0.0f;    // patch volume at its floor: the held note is silent
    held.e.applyParameter (0, 2, false, 0.0, false, true);
    held.play (3 * 48000);
    EXPECT_FALSE (held.e.sounds[0].render.asleep);
}

// A slept sound wakes as if it had rendered silence all along: a "Patch volume" and "AB mix"
// change made during its sleep is heard at once at the next note (no glide from the old
// values), and a free-running oscillator phase has moved on by the time slept.
TEST (RenderWalk, ASleptSoundWakesAsIfItHadRenderedSilenceAllAlong)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    const auto render = [] (bool mayFallAsleep)
    {
        Rig rig (rate, block);
        rig.set (0, oscId (0, 14), -0.5);      // oscillator A's phase runs free across notes
        auto& r = rig.e.sounds[0].render;
        // A note at the start (note < 0: none) and its note-off at noteOffAt (< 0: held).
        const auto playOn = [&] (int samples, int note, int noteOffAt)
        {
            std::vector<float> out;
            juce::AudioBuffer<float> buffer (6, block);
            for (int start = 0; start < samples; start += block)
            {
                buffer.clear();
                juce::MidiBuffer midi;
                if (start == 0 && note >= 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
                if (noteOffAt >= start && noteOffAt < start + block)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), noteOffAt - start);
                rig.processor->processBlock (buffer, midi);
                out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
                if (! mayFallAsleep)
                    r.silentSamples = 0;         // never quiet long enough to sleep
            }
            return out;
        };
        playOn ((int) (3.0 * rate), 69, 4800);
        EXPECT_EQ (r.asleep, mayFallAsleep);
        rig.set (0, 2, -12.0);                  // "Patch volume", dB
        rig.set (0, 49, 0.2);                   // "AB mix"
        playOn ((int) (1.3 * rate), -1, -1);
        EXPECT_EQ (r.asleep, mayFallAsleep);

        // The note's first block, where the sound wakes: nothing allocated on the way.
        juce::AudioBuffer<float> first (6, block);
        first.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), 0);
        int allocations;
        {
            AllocationCheck check;
            rig.processor->processBlock (first, midi);
            allocations = check.count();
        }
        EXPECT_EQ (allocations, 0);
        EXPECT_FALSE (r.asleep);
        std::vector<float> out (first.getReadPointer (0), first.getReadPointer (0) + block);
        const auto rest = playOn (4800 - block, -1, -1);
        out.insert (out.end(), rest.begin(), rest.end());
        return out;
    };
    const auto slept = render (true);
    const auto awake = render (false);
    ASSERT_GT (peakOf (awake, 0, 480), 0.01f);
    float worst = 0.0f;
    for (size_t i = 0; i < 480; ++i)
        worst = std::max (worst, std::abs (slept[i] - awake[i]));
    EXPECT_LT (worst, 1.0e-5f) << "the first 10 ms";
}

// A released drone held at zero for longer than a sleep waits comes back when what held it lets
// go: an LFO through a matrix row, or (asleep, past its end) an amp curve switched off.
TEST (RenderWalk, ADroneHeldAtZeroComesBackWhenWhatHeldItLetsGo)
{
    constexpr double rate = 48000.0;
    {
        Rig rig (rate, 512);
        plainRig (rig);                                  // oscillator A alone, note ends ignored
        rig.set (0, 49, 1.0);                            // "AB mix" at B, which is off: silence
        rig.set (0, 451, 1.0);                           // "Lfo 0 OnOff"
        rig.set (0, 452, 3.0);                           // "Sqr": 1 for the first half of a cycle, 0 after
        rig.set (0, 460, 0.0);                           // free rate
        rig.set (0, 461, 0.2);                           // 2.5 s up, 2.5 s down
        rig.set (0, MatrixLayout::onId, 1.0);
        rig.set (0, MatrixLayout::sourceId (0), 0.0);    // "Lfo 0"
        rig.set (0, MatrixLayout::targetId (0), 49.0);
        rig.set (0, MatrixLayout::amountId (0), -1.0);   // the LFO up pulls the mix over to A

        const auto out = rig.play ((int) (7.5 * rate), 69, 1, 4800);
        const auto peakBetween = [&] (double from, double to) { return peakOf (out, (size_t) (from * rate), (size_t) (to * rate)); };
        ASSERT_GT (peakBetween (1.0, 2.4), 0.1f);
        ASSERT_LT (peakBetween (2.6, 4.9), 1.0e-6f) << "held at zero for more than two seconds";
        EXPECT_GT (peakBetween (5.1, 7.4), 0.1f) << "the drone comes back with the LFO";
        EXPECT_FALSE (rig.e.sounds[0].render.asleep);
    }
    {
        Rig rig (rate, 512);
        plainRig (rig);
        rig.set (0, 36, 1.0);                            // "Amp use Cv": curve 1 falls to 0 in 0.5 s
        ASSERT_TRUE (rig.e.sounds[0].curves.find (1)->takeFittedPoints (
            { { 0.0f, 0.0f }, { 1.0f, 0.3333f }, { 2.0f, 0.6667f }, { 3.0f, 1.0f } }, 0.5 * rate));
        rig.play ((int) (3.0 * rate), 69, 1, 4800);
        ASSERT_TRUE (rig.e.sounds[0].render.asleep) << "silent past its amp curve's end";
        rig.set (0, 36, 0.0);
        const auto out = rig.play (9600, -1);
        EXPECT_GT (peakOf (out, 0, out.size()), 0.1f) << "the drone without its curve";
    }
}

TEST (RenderWalk, ASleepingSoundsNoteCaptureGoesOnWithSilence)
{
    // A note held for 3 s, then a short one: after the short one's tail the sound sleeps, and
    // its capture still grows with silence instead of showing the long note behind it.
    constexpr int second = 48000;
    soundtest::Rig rig;
    rig.e.ensureRenderRings();
    const float* ring = rig.e.soundRenderRings[0].get();
    ASSERT_NE (ring, nullptr);
    auto& r = rig.e.sounds[0].render;
    rig.play (4 * second, 69, 1, 3 * second);
    ASSERT_NE (ring[2 * second + 100], 0.0f);
    rig.play (5 * second, 69, 1, 4800);
    ASSERT_TRUE (r.asleep);
    EXPECT_GE (r.captureCount, 5 * second - rig.block);
    for (int i = (int) (2.5 * second); i < 3 * second; ++i)
        ASSERT_LT (std::abs (ring[i]), 1.0e-6f) << i;
}

// Sounds that can come back by themselves after a silence never sleep: one playing the audio
// input past its note's end, and one whose amplitude curve rises again after a long silence.
TEST (RenderWalk, SoundsThatCanComeBackAfterASilenceNeverSleep)
{
    constexpr double rate = 48000.0;
    constexpr int quiet = 3 * 48000;              // longer than the two seconds a sleep waits
    constexpr int envelopeSwitch = 35, useAmpCurve = 36, ignoresNoteEnd = 52;
    const auto tone = [] (int i) { return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 300.0 * i / rate); };

    // "Audio IN" past its note: silence on the input, then a tone it must still play.
    {
        soundtest::Rig rig (rate);
        rig.set (0, envelopeSwitch, 0.0);
        rig.set (0, ignoresNoteEnd, 1.0);
        rig.set (0, soundtest::oscId (0, 1), 9.0);    // "Audio IN"
        rig.set (0, soundtest::oscId (0, 2), 0.0);    // its mono input
        rig.enableStereoInput ([] (int) { return 0.0f; });
        rig.play (quiet, 69, 1, 4800);
        rig.input = tone;
        const auto out = rig.play (9600, -1);
        EXPECT_GT (soundtest::peakOf (out, 0, out.size()), 0.01f) << "the input after a silence";
        EXPECT_NEAR (soundtest::measureFrequency (out, rate, 0, out.size()), 300.0, 1.0);
    }

    // An amplitude curve: full for 0.2 s, silent from 0.4 s to 3.2 s, full again from 3.4 s.
    {
        soundtest::Rig rig (rate);
        rig.set (0, envelopeSwitch, 0.0);
        rig.set (0, ignoresNoteEnd, 1.0);
        rig.set (0, useAmpCurve, 1.0);
        const float anchors[][2] = { { 0.0f, 1.0f }, { 0.05f, 1.0f }, { 0.1f, 0.0f }, { 0.8f, 0.0f }, { 0.85f, 1.0f }, { 1.0f, 1.0f } };
        std::vector<CurvePoint> points;
        for (size_t k = 0; k < std::size (anchors); ++k)
            for (int third = 0; third < (k + 1 < std::size (anchors) ? 3 : 1); ++third)
            {
                const auto* a = anchors[k];
                const auto* b = anchors[juce::jmin (k + 1, std::size (anchors) - 1)];
                const float t = (float) third / 3.0f;     // handles on the straight line
                points.push_back ({ a[0] + (b[0] - a[0]) * t, 1.0f - (a[1] + (b[1] - a[1]) * t) });   // y stored inverted
            }
        auto& curve = *rig.e.sounds[0].curves.find (1);
        ASSERT_TRUE (curve.takeFittedPoints (points, 4.0 * rate));
        ASSERT_EQ (curve.settings.lengthSamples, (int) (4.0 * rate));

        const auto out = rig.play ((int) (3.9 * rate), 69, 1, 4800);
        const float full = soundtest::peakOf (out, 0, (size_t) (0.2 * rate));
        ASSERT_GT (full, 0.01f);
        EXPECT_LT (soundtest::peakOf (out, (size_t) (0.5 * rate), (size_t) (3.1 * rate)), 1.0e-6f);
        EXPECT_NEAR (soundtest::peakOf (out, (size_t) (3.5 * rate), out.size()), full, 0.2f * full) << "the curve's second rise";
        EXPECT_FALSE (rig.e.sounds[0].render.asleep);
    }
}

// A bass (sound 1) that listens to a kick (sound 0), or feeds it, after a 3 s rest: keyed from
// the kick by its compressor, ducked by the kick's notes, or played by an LFO of the kick
// ("OscA"). The kick starts 0.1 s before the bass's next note. The bass's first 50 ms, its
// reduction meters and the kick's LFO are those of a bass that was never let fall asleep.
TEST (RenderWalk, ASoundLinkedToAnotherSoundsTheSameAfterARest)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    constexpr int kickBlock = (int) (2.9 * rate) / block, bassBlock = (int) (3.0 * rate) / block;
    constexpr int compared = 2400 / block + 1;     // blocks covering the first 50 ms

    struct Heard
    {
        std::vector<float> bass;                   // the bass's own output from its second note
        float compressorReduction = 0.0f, duckGain = 0.0f;
        std::vector<float> kickLfo;                // in the kick's first block
    };

    const auto render = [] (const std::function<void (Rig&)>& link, bool mayFallAsleep)
    {
        Rig rig (rate, block);
        rig.set (1, 0, 1.0);
        link (rig);
        auto& bass = rig.e.sounds[1];
        Heard heard;
        juce::AudioBuffer<float> buffer (6, block);
        for (int b = 0; b < bassBlock + compared; ++b)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            if (b == 0 || b == bassBlock)
                midi.addEvent (juce::MidiMessage::noteOn (2, 40, (juce::uint8) 127), 0);
            if (b == 10)
                midi.addEvent (juce::MidiMessage::noteOff (2, 40), 0);
            if (b == kickBlock)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
            rig.processor->processBlock (buffer, midi);
            if (! mayFallAsleep)
                bass.render.silentSamples = 0;
            if (b == kickBlock)
            {
                heard.compressorReduction = bass.dynamics[0].gainReduction;
                heard.duckGain = bass.render.ducking.gain;
                const auto& trace = rig.e.sounds[0].render.lfos[0].unipolar;
                heard.kickLfo.assign (trace, trace + block);
            }
            if (b >= bassBlock)
                heard.bass.insert (heard.bass.end(), rig.e.soundBlocks[1], rig.e.soundBlocks[1] + block);
        }
        EXPECT_FALSE (bass.render.asleep);
        return heard;
    };

    struct Case { const char* name; std::function<void (Rig&)> link; };
    const Case cases[] = {
        { "compressor keyed from the kick", [] (Rig& rig)
          {
              rig.set (1, 281, 1.0);      // "Compressor OnOff"
              rig.set (1, 285, 1.0);      // side chain: sound "0"
              rig.set (1, 289, -36.0);    // threshold
              rig.set (1, 291, 10.0);     // ratio
              rig.set (1, 283, 200.0);    // a slow release
          } },
        { "ducked by the kick", [] (Rig& rig)
          {
              rig.set (1, 295, 1.0);      // "Midi Sidechain OnOff"
              rig.set (1, 296, 1.0);      // sound "0"
              rig.set (1, 298, 1.0);
          } },
        { "played by the kick's LFO", [] (Rig& rig)
          {
              rig.set (0, 451, 1.0);      // LFO 0 on,
              rig.set (0, 452, 32.0);     // "OscA",
              rig.set (0, 453, 2.0);      // of sound 1
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto slept = render (c.link, true);
        const auto awake = render (c.link, false);
        ASSERT_GT (peakOf (awake.bass, 0, 2400), 0.01f);
        float worst = 0.0f;
        for (size_t i = 0; i < 2400; ++i)
            worst = std::max (worst, std::abs (slept.bass[i] - awake.bass[i]));
        EXPECT_LT (worst, 1.0e-5f) << "the bass's first 50 ms";
        EXPECT_EQ (slept.compressorReduction, awake.compressorReduction);
        EXPECT_EQ (slept.duckGain, awake.duckGain);
        EXPECT_EQ (slept.kickLfo, awake.kickLfo);
    }
}
