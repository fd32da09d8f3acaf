// Drives the processor's processBlock offline with MIDI and checks what comes out.
#include <JuceHeader.h>
#include <thread>
#include <gtest/gtest.h>
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/AudioPathIds.h"
#include "PARAMS/ModMatrix.h"
#include "FILES/PresetFiles.h"
#include "TestEnvironment.h"

namespace
{
    // A processor whose four sounds are each a plain gate: the block a sound renders is its
    // amplitude envelope (instant attack, sustain 1), or a constant level when one is set.
    struct Harness
    {
        std::unique_ptr<Quorbel_AudioProcessor> processor { std::make_unique<Quorbel_AudioProcessor>() };
        DataManager& e { processor->getEngine() };
        int blockSize;
        float constantLevel[4] { -1.0f, -1.0f, -1.0f, -1.0f };   // < 0: use the envelope

        Harness (double rate, int block, bool fadeIn = false) : blockSize (block)
        {
            processor->setPlayConfigDetails (0, 6, rate, block);
            processor->prepareToPlay (rate, block);
            e.ensureCaptureRings();   // as an open scope does
            e.appFolders.prefs.fadeAtInit = fadeIn;
            e.master.volume.setCurrentAndTargetValue (1.0f);
            e.limiterLeft.enabled = e.limiterRight.enabled = false;

            for (int s = 0; s < 4; ++s)
            {
                setParam (s, AudioPathIds::patchOnOff, 1.0f);
                setParam (s, AudioPathIds::pan, 0.5f);
                e.sounds[s].pan.setCurrentAndTargetValue (0.5f);
                setParam (s, AudioPathIds::midiChannel, 0.0f);
                auto& amp = e.sounds[s].envelopes[0];
                for (auto* v : { &amp.peakLevel, &amp.sustainLevel, &amp.timeScale })
                    v->setCurrentAndTargetValue (1.0f);
                for (auto* v : { &amp.attackMs, &amp.initialLevel })
                    v->setCurrentAndTargetValue (0.0f);
                amp.updateStageLengths();
            }
            e.audioHooks.renderSound = [this] (int s)
            {
                for (int j = 0; j < e.timing.blockSize; ++j)
                    e.soundBlocks[s][j] = constantLevel[s] >= 0.0f ? constantLevel[s] : e.sounds[s].envelopes[0].output[j];
            };
        }

        void setParam (int s, int id, float v)
        {
            e.soundParamValues[s][id] = v;
            e.applyParameter (s, id, false, 0.0, false, true);
        }

        juce::AudioBuffer<float> run (juce::MidiBuffer midi = {}, int samples = -1)
        {
            juce::AudioBuffer<float> buffer (6, samples < 0 ? blockSize : samples);
            buffer.clear();
            processor->processBlock (buffer, midi);
            return buffer;
        }

        static int firstNonZero (const juce::AudioBuffer<float>& b, int channel)
        {
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (b.getSample (channel, i) != 0.0f)
                    return i;
            return -1;
        }
    };

    constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };
}

TEST (ProcessBlock, NotesReachTheirSoundAtTheirSampleOffset)
{
    for (double rate : rates)
    {
        Harness h (rate, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5);
        midi.addEvent (juce::MidiMessage::noteOn (3, 62, (juce::uint8) 100), 300);
        midi.addEvent (juce::MidiMessage::noteOn (9, 64, (juce::uint8) 100), 7);   // no sound listens
        h.run (midi);
        EXPECT_EQ (h.e.sounds[0].midiPlayer.triggerLane[5], 1) << rate;
        EXPECT_EQ (h.e.sounds[2].midiPlayer.triggerLane[300], 1) << rate;
        EXPECT_EQ (h.e.sounds[2].midiPlayer.countLane[511], 211) << rate;
        for (int s : { 1, 3 })
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (h.e.sounds[s].midiPlayer.triggerLane[i], 0) << rate << " sound " << s;

        // Only sound 0 heard: its gate opens on the sample after the trigger, panned centre.
        h.setParam (2, AudioPathIds::patchOnOff, 0.0f);
        juce::MidiBuffer m2;
        m2.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
        auto out = h.run (m2);
        EXPECT_NEAR (out.getSample (0, 50), 0.70710677f, 1e-5) << rate;
        EXPECT_EQ (out.getSample (0, 0), out.getSample (1, 0));
    }
}

// A MIDI program change stops the players as its program loads. The notes that come after it
// in the block (by position, or after it in the buffer at the same position) still play, with
// the new program; those before it go with the old one.
TEST (ProcessBlock, NotesAfterAProgramChangeInTheSameBlockPlay)
{
    Harness h (44100.0, 256);
    const ScopedTempFolder temp;
    const auto& folder = temp.folder;
    ASSERT_TRUE (folder.isDirectory());
    ASSERT_TRUE (presets::writePreset (h.e, folder.getChildFile ("p0.pgm"), presetProgram));
    h.e.programList.scanFolder (folder);
    ASSERT_EQ (h.e.programList.size(), 1);
    auto& player = h.e.sounds[0].midiPlayer;
    const auto noteOn = [] (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); };

    struct Case { const char* name; int programAt, noteAt; };
    for (const auto& c : { Case { "5 samples later", 100, 105 },
                           Case { "same sample, after it", 100, 100 },
                           Case { "in a later piece of a long block", 2100, 2105 } })
    {
        juce::MidiBuffer held;
        held.addEvent (noteOn (60), 0);       // a note already sounding
        h.run (held);

        juce::MidiBuffer block;
        block.addEvent (juce::MidiMessage::programChange (1, 0), c.programAt);
        block.addEvent (noteOn (62), c.noteAt);
        const int length = c.programAt < 256 ? 256 : 2304;
        h.run (block, length);
        EXPECT_EQ (player.triggerLane[c.noteAt % 2048], 1) << c.name;
        EXPECT_EQ (player.heldNoteCount(), 1) << c.name;
        EXPECT_EQ (player.heldNote (0), 62) << c.name;

        // Heard until its note-off, long after the old note's fade-out.
        juce::AudioBuffer<float> out;
        for (int b = 0; b < 30; ++b)
            out = h.run();
        EXPECT_GT (out.getMagnitude (0, 0, 256), 0.05f) << c.name;

        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 62), 0);
        off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        h.run (off);
    }

    // A note before the change, at the same sample, goes with the old program's players.
    juce::MidiBuffer held;
    held.addEvent (noteOn (60), 0);
    h.run (held);
    juce::MidiBuffer block;
    block.addEvent (noteOn (62), 100);
    block.addEvent (juce::MidiMessage::programChange (1, 0), 100);
    h.run (block);
    EXPECT_EQ (player.triggerLane[100], 0);
    EXPECT_EQ (player.heldNoteCount(), 0);
}

TEST (ProcessBlock, ABlockSkippedWhileASoundIsCopiedInKeepsItsMidiAndTime)
{
    // A block that meets a sound being copied in is silent; its notes play from the next
    // block's start and the transport counts its samples.
    Harness h (44100.0, 256);
    const auto skipped = [&h] (juce::MidiBuffer midi)
    {
        const StateGate::ReplaceScope copying (h.e.stateGate);
        return h.run (midi);
    };
    const int counter = h.e.playSampleCounter;
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100);
    on.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 120);
    const auto silent = skipped (on);
    EXPECT_EQ (silent.getMagnitude (0, 0, 256), 0.0f);
    EXPECT_EQ (h.e.playSampleCounter, counter + 256);
    EXPECT_EQ (h.e.sounds[0].midiPlayer.heldNoteCount(), 0);

    h.run();
    EXPECT_EQ (h.e.sounds[0].midiPlayer.triggerLane[0], 1);
    EXPECT_EQ (h.e.sounds[0].midiPlayer.heldNoteCount(), 1);
    EXPECT_FLOAT_EQ (h.e.sounds[0].midiPlayer.modWheel, 1.0f);
    EXPECT_EQ (h.e.playSampleCounter, counter + 512);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 10);
    skipped (off);
    h.run();
    EXPECT_EQ (h.e.sounds[0].midiPlayer.heldNoteCount(), 0);
}

TEST (ProcessBlock, DispatchModesShareNotesOut)
{
    struct Case { int code; std::vector<int> expectedSound; };
    for (const auto& c : { Case { MidiDispatch::perNoteNumber, { 0, 1, 2, 3, 0 } },
                           Case { MidiDispatch::oldest, { 0, 1, 2, 3, 0 } } })
    {
        Harness h (48000.0, 256);
        h.e.polyActive = true;
        h.e.dispatchCode = c.code;
        juce::MidiBuffer midi;
        for (int k = 0; k < 4; ++k)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + k, (juce::uint8) 90), 10 * k);
        h.run (midi);
        h.run();   // every sound has sounded for a while; sound 0 the longest
        juce::MidiBuffer fifth;
        fifth.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 17);
        h.run (fifth);

        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (h.e.sounds[c.expectedSound[(size_t) k]].midiPlayer.noteLane[10 * k], (float) (60 + k)) << c.code;
        EXPECT_EQ (h.e.sounds[0].midiPlayer.triggerLane[17], 1) << c.code;
        EXPECT_EQ (h.e.sounds[0].midiPlayer.noteLane[17], 64.0f) << c.code;
    }
}

// Setting "Dispatch" from the page stops every player at the next block, also when the value
// is unchanged: the held notes fade out within 256 samples and stay silent.
TEST (ProcessBlock, DispatchSetFromThePageStopsEveryPlayerAtTheNextBlock)
{
    Harness h (48000.0, 512);
    const auto normalised = [&h] (int id, double units) { return (float) h.e.soundParams[id].toNormalised (units); };
    h.setParam (0, 603, normalised (603, 1.0));   // "poly 4 ", taken silently from sound 0
    ASSERT_TRUE (h.e.polyActive);

    for (int pass = 0; pass < 2; ++pass)
    {
        juce::MidiBuffer notes;
        for (int k = 0; k < 4; ++k)
            notes.addEvent (juce::MidiMessage::noteOn (1, 60 + k, (juce::uint8) 100), 0);
        h.run (notes);
        const auto held = h.run();
        EXPECT_GT (held.getMagnitude (0, 0, 512), 0.5f) << pass;

        h.e.soundParamValues[0][605] = normalised (605, 1.0);   // "per note nb "
        h.e.applyParameter (0, 605, true, 0.0, false, true);
        EXPECT_EQ (h.e.dispatchCode, 1);
        const auto fading = h.run();
        EXPECT_EQ (fading.getMagnitude (0, 256, 256), 0.0f) << pass;
        EXPECT_EQ (h.run().getMagnitude (0, 0, 512), 0.0f) << pass;
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ (h.e.sounds[s].midiPlayer.heldNoteCount(), 0) << pass;
        // The held notes are let go; the next pass plays them anew.
        juce::MidiBuffer offs;
        for (int k = 0; k < 4; ++k)
            offs.addEvent (juce::MidiMessage::noteOff (1, 60 + k), 0);
        h.run (offs);
    }
}

TEST (ProcessBlock, LongHostBlocksAreSplitNotOverrun)
{
    Harness h (44100.0, 512);
    h.processor->prepareToPlay (44100.0, 2048);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3000);
    const auto before = h.e.playSampleCounter;
    h.setParam (1, AudioPathIds::patchOnOff, 0.0f);
    h.setParam (2, AudioPathIds::patchOnOff, 0.0f);
    h.setParam (3, AudioPathIds::patchOnOff, 0.0f);
    auto out = h.run (midi, 5000);
    EXPECT_EQ (Harness::firstNonZero (out, 0), 3001);
    EXPECT_NEAR (out.getSample (1, 4999), 0.70710677f, 1e-5);
    EXPECT_EQ (h.e.playSampleCounter - before, 5000);
    EXPECT_EQ (h.e.timing.blockSize, 5000 - 2 * 2048);   // the last piece
}

// Silence written over what the master ring held: once every sound is off the blocks skip the
// mix, and the scope still sees the sound go, one window later.
TEST (ProcessBlock, SilentBlocksStillOverwriteTheMasterRing)
{
    Harness h (48000.0, 448);      // no block starts where the window wraps
    for (int s = 1; s < 4; ++s)
        h.setParam (s, AudioPathIds::patchOnOff, 0.0f);
    h.constantLevel[0] = 1.0f;
    h.run();
    const int window = (int) h.e.scopeLoopSamples;
    ASSERT_GT (window, 2048);
    for (int done = 0; done < window; done += 448)
        h.run();
    const float* ring = h.e.masterCapture.get();
    ASSERT_GT (juce::FloatVectorOperations::findMaximum (ring, window), 0.5f);

    h.setParam (0, AudioPathIds::patchOnOff, 0.0f);
    for (int done = 0; done < window + 1024; done += 448)
        h.run();
    // (Index 0 takes a sample only when a position lands on the window's start exactly; the
    // rounded positions of later windows give its neighbours.)
    const auto range = juce::FloatVectorOperations::findMinAndMax (ring + 1, window);
    EXPECT_EQ (range.getStart(), 0.0f);
    EXPECT_EQ (range.getEnd(), 0.0f);
}

TEST (ProcessBlock, EqualPowerPanAndMainOutSwitch)
{
    for (double rate : rates)
    {
        Harness h (rate, 256);
        for (int s = 1; s < 4; ++s)
            h.setParam (s, AudioPathIds::patchOnOff, 0.0f);
        h.constantLevel[0] = 1.0f;

        auto out = h.run();
        EXPECT_NEAR (out.getSample (0, 100), 0.70710677f, 1e-6) << rate;
        EXPECT_NEAR (out.getSample (1, 100), 0.70710677f, 1e-6) << rate;
        EXPECT_NEAR (h.e.soundCaptures[0].get()[100 % DataManager::captureLength], 0.70710677f, 1e-6);

        h.e.sounds[0].pan.setCurrentAndTargetValue (0.0f);
        out = h.run();
        EXPECT_NEAR (out.getSample (0, 10), 1.0f, 1e-6);
        EXPECT_NEAR (out.getSample (1, 10), 0.0f, 1e-6);

        // On the main pair its own bus "Sound_1" stays silent (a host summing every bus
        // would hear it twice); off the main pair it is still captured and heard on its bus.
        auto layout = h.processor->getBusesLayout();
        for (int bus = 1; bus <= 4; ++bus)
            layout.outputBuses.getReference (bus) = juce::AudioChannelSet::mono();
        ASSERT_TRUE (h.processor->setBusesLayout (layout));
        out = h.run();
        EXPECT_GT (out.getMagnitude (0, 0, 256), 0.0f);
        EXPECT_EQ (out.getMagnitude (2, 0, 256), 0.0f);
        h.setParam (0, AudioPathIds::disableMainOut, 1.0f);
        out = h.run();
        EXPECT_EQ (out.getMagnitude (0, 0, 256), 0.0f);
        EXPECT_EQ (out.getMagnitude (1, 0, 256), 0.0f);
        EXPECT_FLOAT_EQ (out.getSample (2, 17), 1.0f);
        const auto pos = MasterMix::capturePosition (5, h.processor->scopePhase, h.e.scopeLoopSamples);
        EXPECT_NEAR (h.e.soundCaptures[0].get()[pos], 1.0f, 1e-6);
        for (int ch = 3; ch < 6; ++ch)   // sounds 2..4 are off
            EXPECT_EQ (out.getMagnitude (ch, 0, 256), 0.0f);
    }
}

// A matrix row of the final mix moves "Pan" at the sample it acts on: the glide it starts is
// heard within the same block, not from the next one.
TEST (ProcessBlock, PanMovedByTheFinalMixIsHeardAtOnce)
{
    Harness h (44100.0, 256);
    for (int s = 1; s < 4; ++s)
        h.setParam (s, AudioPathIds::patchOnOff, 0.0f);
    h.constantLevel[0] = 1.0f;
    h.run();   // settled at the centre

    const auto setUnits = [&h] (int id, double units) { h.setParam (0, id, (float) h.e.soundParams[id].toNormalised (units)); };
    setUnits (MatrixLayout::firstId, 1);                 // deployed
    setUnits (MatrixLayout::onId, 1);
    setUnits (MatrixLayout::rateId, 1);
    setUnits (MatrixLayout::sourceId (0), 17);           // "Constant", 1
    setUnits (MatrixLayout::targetId (0), AudioPathIds::pan);
    setUnits (MatrixLayout::amountId (0), 0.5);
    ASSERT_TRUE (h.e.finalMixStageActive (0));

    // Pan 0.5 + 0.5 glides to the right over 256 samples from the block's first sample.
    const auto out = h.run();
    const float halfPi = juce::MathConstants<float>::halfPi;
    EXPECT_NEAR (out.getSample (1, 0), std::sin ((0.5f + 0.5f / 256.0f) * halfPi), 1e-4);
    EXPECT_NEAR (out.getSample (1, 127), std::sin (0.75f * halfPi), 1e-4);
    EXPECT_NEAR (out.getSample (0, 255), 0.0f, 1e-4);
    EXPECT_NEAR (out.getSample (1, 255), 1.0f, 1e-4);
}

TEST (ProcessBlock, FadeInReachesOneAfterTheStatedBlocks)
{
    Harness h (44100.0, 512, true);
    h.run();
    EXPECT_NEAR (h.processor->fadeGain, 0.00256f, 1e-7);
    for (int b = 1; b < 390; ++b)
        h.run();
    EXPECT_LT (h.processor->fadeGain, 1.0f);
    EXPECT_TRUE (h.processor->fadeInActive);
    h.run();   // block 391
    EXPECT_EQ (h.processor->fadeGain, 1.0f);
    EXPECT_FALSE (h.processor->fadeInActive);

    Harness off (44100.0, 512, false);
    off.run();
    EXPECT_EQ (off.processor->fadeGain, 1.0f);
}

TEST (ProcessBlock, OwnTransportWrapsAt128BeatsKeepingTheFraction)
{
    Harness h (44100.0, 512);
    h.processor->forceOwnTransport = true;
    h.e.setTempo (120.0, false);
    ASSERT_DOUBLE_EQ (h.e.timing.samplesPerBeat, 22050.0);

    h.e.playSampleCounter = 2822400 - 256;    // this block starts just before beat 128
    h.run();
    EXPECT_LT (h.e.playBeats, 128.0);
    EXPECT_EQ (h.e.playSampleCounter, 2822400 + 256);
    h.run();                                  // starts 256 samples past beat 128
    EXPECT_NEAR (h.e.playBeats, 256.0 / 22050.0, 1e-12);
    EXPECT_NEAR (h.e.wrapBeats, 256.0 / 22050.0, 1e-12);
    EXPECT_EQ (h.e.playSampleCounter, 256 + 512);
    EXPECT_TRUE (h.e.ownTransport);
    EXPECT_NEAR (h.e.beatPositionLane[511], (256.0 + 511.0) / 22050.0, 1e-9);
}

TEST (ProcessBlock, BeatLanesFlagBeatHalfBarAndBar)
{
    Harness h (44100.0, 512);
    h.processor->forceOwnTransport = true;
    h.e.setTempo (120.0, false);
    h.e.playSampleCounter = 4 * 22050 - 100;   // bar 2 begins 100 samples into the block
    h.run();
    for (int i = 0; i < 512; ++i)
    {
        const bool at = i == 100;
        EXPECT_EQ (h.e.beatFlagLane[i], at ? 1 : 0) << i;
        EXPECT_EQ (h.e.halfBarFlagLane[i], at ? 1 : 0) << i;
        EXPECT_EQ (h.e.barFlagLane[i], at ? 1 : 0) << i;
    }
}

TEST (ProcessBlock, LimiterHoldsItsThreshold)
{
    Harness h (48000.0, 512);
    for (int s = 1; s < 4; ++s)
        h.setParam (s, AudioPathIds::patchOnOff, 0.0f);
    h.constantLevel[0] = 1.0f;
    h.e.sounds[0].pan.setCurrentAndTargetValue (0.0f);   // full level on the left
    const float threshold = std::pow (10.0f, -12.0f / 20.0f);
    h.e.masterParamValues[1] = 1.0f;
    h.e.masterParamValues[2] = (float) h.e.masterParams[2].toNormalised (threshold);
    h.e.masterParamValues[3] = 0.0f;                                          // attack: shortest
    h.e.masterParamValues[4] = (float) h.e.masterParams[4].toNormalised (1.0); // release 1 ms
    for (int id = 1; id <= 4; ++id)
        h.e.applyMasterParam (id, false);
    ASSERT_TRUE (h.e.limiterLeft.enabled);

    auto out = h.run();
    for (int i = 0; i < 512; ++i)
        ASSERT_LE (std::abs (out.getSample (0, i)), threshold * 1.0001f) << i;
    EXPECT_NEAR (out.getSample (0, 511), threshold, 1e-4);
    EXPECT_NEAR (h.e.master.left.peak, threshold, 1e-4);
}

namespace
{
    // 2^-8 s per call: with 256-sample blocks at 32,768 Hz each block takes half its duration.
    double fakeNow = 0.0;
    double fakeClock() { return fakeNow += 1.0 / 256.0; }
}

TEST (ProcessBlock, LoadMeterAveragesTheLast25Blocks)
{
    Harness h (32768.0, 256);
    fakeNow = 0.0;
    h.processor->loadMeter.setClock (&fakeClock);
    for (int b = 0; b < 24; ++b)
        h.run();
    EXPECT_EQ (h.e.cpuLoad.loadPercent, 48);
    EXPECT_TRUE (h.e.cpuLoad.loadChanged);
    h.run();
    EXPECT_EQ (h.e.cpuLoad.loadPercent, 50);
    h.e.cpuLoad.loadChanged = false;
    h.run();
    EXPECT_EQ (h.e.cpuLoad.loadPercent, 50);
    EXPECT_FALSE (h.e.cpuLoad.loadChanged);
    EXPECT_DOUBLE_EQ (h.processor->blockSeconds, 1.0 / 256.0);
}

TEST (ProcessBlock, PitchBendAndModWheelOnChannelsOneToFourOnly)
{
    Harness h (44100.0, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 16383), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (4, 1, 127), 1);
    midi.addEvent (juce::MidiMessage::controllerEvent (5, 1, 64), 2);   // channel 5: learn only
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 127), 3);
    h.run (midi);
    EXPECT_FLOAT_EQ (h.e.soundParamValues[1][AudioPathIds::globalPitchBend], 1.0f);
    EXPECT_FLOAT_EQ (h.e.soundParamValues[3][AudioPathIds::modWheel], 1.0f);
    EXPECT_FLOAT_EQ (h.e.sounds[3].midiPlayer.modWheel, 1.0f);
    EXPECT_FLOAT_EQ (h.e.sounds[0].midiPlayer.aftertouch, 1.0f);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ (h.e.soundParamValues[s][AudioPathIds::modWheel], 0.0f) << s;
    EXPECT_TRUE (h.e.hostNotify.hostChangedParam);
    EXPECT_TRUE (h.e.lastMidiMessageNew);
}

// The monitor's last message is the last of any kind: a system-exclusive message after a
// controller replaces it (so the map no longer offers the controller), the long one cut.
TEST (ProcessBlock, LastMidiMessageIsTheLastOfAnyKindAndLength)
{
    Harness h (44100.0, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 74, 9), 0);
    h.run (midi);
    EXPECT_TRUE (h.e.lastMidiMessage().isControllerOfType (74));

    const juce::uint8 payload[] { 0x7e, 0x7f, 0x06, 0x01 };
    midi.clear();
    midi.addEvent (juce::MidiMessage::createSysExMessage (payload, 4), 10);
    h.e.lastMidiMessageNew = false;
    h.run (midi);
    const auto sysex = h.e.lastMidiMessage();
    ASSERT_TRUE (sysex.isSysEx());
    EXPECT_EQ (sysex.getSysExDataSize(), 4);
    EXPECT_EQ (std::memcmp (sysex.getSysExData(), payload, 4), 0);
    EXPECT_TRUE (h.e.lastMidiMessageNew);

    std::vector<juce::uint8> big (1000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (juce::uint8) (i & 0x7f);
    midi.clear();
    midi.addEvent (juce::MidiMessage::createSysExMessage (big.data(), (int) big.size()), 0);
    h.run (midi);
    const auto cut = h.e.lastMidiMessage();
    EXPECT_EQ (cut.getRawDataSize(), LastMidiMessage::capacity);
    EXPECT_EQ (cut.getRawData()[0], 0xf0);
    EXPECT_EQ (cut.getRawData()[LastMidiMessage::capacity - 1], big[(size_t) LastMidiMessage::capacity - 2]);
}

// A reader on another thread never gets a message made of two stores.
TEST (ProcessBlock, LastMidiMessageIsReadWholeWhileTheAudioThreadStores)
{
    LastMidiMessage last;
    std::atomic<bool> stop { false };
    std::thread writer ([&]
    {
        juce::uint8 a[40], b[3] { 0xb2, 74, 9 };
        std::fill (std::begin (a), std::end (a), (juce::uint8) 0x55);
        a[0] = 0xf0;
        a[39] = 0xf7;
        for (int i = 0; ! stop; ++i)
            (i & 1) ? last.store (a, 40, 1.0) : last.store (b, 3, 2.0);
    });
    int torn = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const auto m = last.load();
        const auto* d = m.getRawData();
        const int n = m.getRawDataSize();
        const bool sysex = n == 40 && d[0] == 0xf0 && d[1] == 0x55 && d[38] == 0x55 && d[39] == 0xf7 && m.getTimeStamp() == 1.0;
        const bool cc = n == 3 && d[0] == 0xb2 && d[1] == 74 && d[2] == 9 && m.getTimeStamp() == 2.0;
        const bool empty = m.isSysEx() && m.getSysExDataSize() == 0;
        torn += (sysex || cc || empty) ? 0 : 1;
    }
    stop = true;
    writer.join();
    EXPECT_EQ (torn, 0);
}

TEST (ProcessBlock, MidiLearnBindsAControllerToAHostParameter)
{
    Harness h (44100.0, 256);
    const auto& params = h.processor->getParameters();
    ASSERT_GE (params.size(), 4096 + 256);

    int viewCommands = 0;
    h.e.onViewCommand = [&] { ++viewCommands; };
    h.e.midiLearnArmed = true;
    h.e.midiLearnMode = true;
    h.e.midiLearnSound = 0;
    h.e.midiLearnId = 100;
    juce::MidiBuffer learn;
    learn.addEvent (juce::MidiMessage::controllerEvent (1, 74, 10), 0);
    h.run (learn);
    const auto& entry = h.e.sounds[0].midiLearn[100];
    EXPECT_EQ (entry.enabled, 1);
    EXPECT_EQ (entry.channel, 1);
    EXPECT_EQ (entry.controller, 74);
    EXPECT_FALSE (h.e.midiLearnArmed);
    EXPECT_FALSE (h.e.midiLearnMode);
    EXPECT_EQ (viewCommands, 0);                 // not on the audio thread
    EXPECT_TRUE (h.processor->viewCommandNotice.isPending());
    h.processor->viewCommandNotice.deliver();     // what the message thread's timer does
    EXPECT_EQ (viewCommands, 1);

    juce::MidiBuffer move;
    move.addEvent (juce::MidiMessage::controllerEvent (1, 74, 127), 0);
    move.addEvent (juce::MidiMessage::controllerEvent (2, 74, 0), 1);   // another channel: not bound
    h.run (move);
    EXPECT_FLOAT_EQ (params[100]->getValue(), 1.0f);
    // The host is told from the message thread, never from inside the block.
    EXPECT_TRUE (h.processor->hostParamNotice.isPending());
    struct HostSide : juce::AudioProcessorParameter::Listener
    {
        int changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    } host;
    params[100]->addListener (&host);
    h.processor->hostParamNotice.deliver();       // what the message thread's timer does
    params[100]->removeListener (&host);
    EXPECT_EQ (host.changes, 1);
    EXPECT_FALSE (h.processor->hostParamNotice.isPending());

    // A master parameter learnt on channel 16.
    h.e.midiLearnArmed = true;
    h.e.midiLearnSound = -1;
    h.e.midiLearnId = 3;
    juce::MidiBuffer learnMaster;
    learnMaster.addEvent (juce::MidiMessage::controllerEvent (16, 20, 1), 0);
    h.run (learnMaster);
    juce::MidiBuffer moveMaster;
    moveMaster.addEvent (juce::MidiMessage::controllerEvent (16, 20, 0), 0);
    h.run (moveMaster);
    EXPECT_FLOAT_EQ (params[4096 + 3]->getValue(), 0.0f);
}

// A learnt controller at its top reaches a choice list's last slot, past the named entries:
// the row takes that index as it stands ("Portamento mode" glides unstepped, "AB Mode" and
// "Spectralizer Mode" keep the number, which their renderers play as their first mode or dry).
TEST (ProcessBlock, LearntControllersAtTheTopGiveTheChoiceIndexAsItStands)
{
    Harness h (44100.0, 256);
    ASSERT_GE (h.processor->getParameters().size(), 4096 + 256);

    constexpr int s = 1;
    const int ids[] = { 31, 50, 410 };
    for (int k = 0; k < (int) std::size (ids); ++k)
    {
        h.e.midiLearnArmed = h.e.midiLearnMode = true;
        h.e.midiLearnSound = s;
        h.e.midiLearnId = ids[k];
        juce::MidiBuffer learn;
        learn.addEvent (juce::MidiMessage::controllerEvent (1, 20 + k, 0), 0);
        h.run (learn);
    }
    juce::MidiBuffer top;
    for (int k = 0; k < (int) std::size (ids); ++k)
        top.addEvent (juce::MidiMessage::controllerEvent (1, 20 + k, 127), 0);
    h.run (top);

    auto& slot = h.e.sounds[s];
    EXPECT_TRUE (slot.midiPlayer.legato);
    EXPECT_FALSE (slot.midiPlayer.glideStepped);
    EXPECT_EQ (slot.render.abMode, 127);
    EXPECT_EQ (slot.effects.spectralMode, 127);
}

TEST (ProcessBlock, EdgeStatesLeaveTheOutputSound)
{
    Harness h (44100.0, 256);
    h.constantLevel[0] = 0.5f;

    // An offline render in progress: the host hears silence, not what its buffer held.
    h.e.offlineRendering = true;
    juce::AudioBuffer<float> buffer (6, 256);
    buffer.clear();
    buffer.setSample (0, 3, 0.25f);
    buffer.setSample (5, 7, -0.5f);
    juce::MidiBuffer none;
    h.processor->processBlock (buffer, none);
    for (int ch = 0; ch < 6; ++ch)
        EXPECT_EQ (buffer.getMagnitude (ch, 0, 256), 0.0f) << ch;
    h.e.offlineRendering = false;

    // A scope sync window of no length must not produce undefined capture positions.
    h.e.scopeSettings.syncValue = 0.0;
    auto out = h.run();
    EXPECT_EQ (h.processor->scopePhase, 0.0);
    EXPECT_NEAR (h.e.masterCapture.get()[10], 0.5f * 0.70710677f, 1e-6);

    // Mute silences the output after metering.
    h.e.masterMute = true;
    out = h.run();
    EXPECT_EQ (out.getMagnitude (0, 256), 0.0f);
    EXPECT_GT (h.e.masterMeters.blockPeakLeft, 0.0);
}

namespace
{
    struct FakePlayHead : juce::AudioPlayHead
    {
        juce::AudioPlayHead::PositionInfo info;
        bool givesPosition = true;
        juce::Optional<PositionInfo> getPosition() const override
        {
            return givesPosition ? juce::Optional<PositionInfo> (info) : juce::nullopt;
        }
    };
}

TEST (ProcessBlock, HostPlayHeadDrivesTransportTempoAndSequencer)
{
    Harness h (44100.0, 256);
    int starts = 0, resets = 0;
    h.e.audioHooks.startSequencer = [&] { ++starts; };
    h.e.audioHooks.resetSequencer = [&] { ++resets; };
    FakePlayHead head;
    head.info.setBpm (10.0);
    head.info.setIsPlaying (false);
    h.processor->setPlayHead (&head);

    h.run();
    EXPECT_TRUE (h.e.hostTransport);
    EXPECT_DOUBLE_EQ (h.e.timing.tempo, 20.0);   // kept within 20..300 bpm
    EXPECT_EQ (starts + resets, 0);

    head.info.setBpm (120.0);
    head.info.setIsPlaying (true);
    head.info.setTimeInSamples (44100);
    h.run();
    h.run();
    EXPECT_EQ (starts, 1);                           // once per transition
    EXPECT_EQ (h.e.playSampleCounter, 44100 + 256); // follows the host, then one block on
    EXPECT_NEAR (h.e.playBeats, 2.0, 1e-9);

    head.info.setIsPlaying (false);
    h.run();
    EXPECT_EQ (resets, 1);
    const auto counter = h.e.playSampleCounter;
    h.run();
    EXPECT_EQ (h.e.playSampleCounter, counter + 256);  // stopped: the counter runs on

    // Without hooks the engine's own sequencer model runs and is reset.
    h.e.audioHooks.startSequencer = nullptr;
    h.e.audioHooks.resetSequencer = nullptr;
    head.info.setIsPlaying (true);
    h.run();
    EXPECT_EQ (h.e.sequencer.playing, 1);
    head.info.setIsPlaying (false);
    h.run();
    EXPECT_EQ (h.e.sequencer.playing, 0);
    h.processor->setPlayHead (nullptr);
}

// A host that gives no position for a while (or no play head) has not stopped: the sequencer
// keeps running, the tempo stays, and the transport runs on from its last position.
TEST (ProcessBlock, BlocksWithoutAHostPositionKeepTheTransportPlaying)
{
    Harness h (44100.0, 256);
    int starts = 0, resets = 0;
    h.e.audioHooks.startSequencer = [&] { ++starts; };
    h.e.audioHooks.resetSequencer = [&] { ++resets; };
    FakePlayHead head;
    head.info.setBpm (100.0);
    head.info.setIsPlaying (true);
    head.info.setTimeInSamples (44100);
    h.processor->setPlayHead (&head);
    h.run();
    ASSERT_EQ (starts, 1);

    head.givesPosition = false;
    head.info.setBpm (140.0);
    h.run();
    h.run();
    h.processor->setPlayHead (nullptr);
    h.run();
    EXPECT_EQ (resets, 0);
    EXPECT_TRUE (h.e.hostWasPlaying);
    EXPECT_DOUBLE_EQ (h.e.timing.tempo, 100.0);
    EXPECT_EQ (h.e.playSampleCounter, 44100 + 4 * 256);

    // The position comes back: the host's own again.
    h.processor->setPlayHead (&head);
    head.givesPosition = true;
    head.info.setTimeInSamples (88200);
    h.run();
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (resets, 0);
    EXPECT_EQ (h.e.playSampleCounter, 88200 + 256);
    EXPECT_DOUBLE_EQ (h.e.timing.tempo, 140.0);
    h.processor->setPlayHead (nullptr);
}

TEST (ProcessBlock, StereoInputIsCopiedAndClearedWhenItGoes)
{
    Harness h (44100.0, 128);
    auto layout = h.processor->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (h.processor->setBusesLayout (layout));
    juce::AudioBuffer<float> buffer (6, 128);
    buffer.clear();
    for (int i = 0; i < 128; ++i)
    {
        buffer.setSample (0, i, 0.5f);
        buffer.setSample (1, i, -0.25f);
    }
    juce::MidiBuffer none;
    h.processor->processBlock (buffer, none);
    EXPECT_EQ (h.e.leftInput[7], 0.5f);
    EXPECT_EQ (h.e.rightInput[7], -0.25f);
    EXPECT_EQ (h.e.monoInput[7], 0.125f);
    EXPECT_EQ (h.processor->inputChannelsCopied, 2);

    layout.inputBuses.getReference (0) = juce::AudioChannelSet::disabled();
    ASSERT_TRUE (h.processor->setBusesLayout (layout));
    h.run();
    EXPECT_EQ (h.e.leftInput[7], 0.0f);
    EXPECT_EQ (h.e.monoInput[7], 0.0f);
    EXPECT_EQ (h.processor->inputChannelsCopied, 0);
}

TEST (ProcessBlock, FourSoundsSumPannedUnderASmoothedMasterVolume)
{
    Harness h (96000.0, 512);
    const float level[4] { 0.1f, 0.2f, 0.3f, 0.4f };
    const float pan[4] { 0.0f, 1.0f, 0.5f, 0.25f };
    for (int s = 0; s < 4; ++s)
    {
        h.constantLevel[s] = level[s];
        h.e.sounds[s].pan.setCurrentAndTargetValue (pan[s]);
    }
    const float halfPi = juce::MathConstants<float>::halfPi;
    float expectedL = 0.0f, expectedR = 0.0f;
    for (int s = 0; s < 4; ++s)
    {
        expectedL += level[s] * std::sin ((1.0f - pan[s]) * halfPi);
        expectedR += level[s] * std::sin (pan[s] * halfPi);
    }
    auto out = h.run();
    EXPECT_NEAR (out.getSample (0, 200), expectedL, 1e-6);
    EXPECT_NEAR (out.getSample (1, 200), expectedR, 1e-6);

    // Master volume 1 -> 0.5 glides over 256 samples, then holds.
    h.e.master.volume.setTargetValue (0.5f);
    out = h.run();
    EXPECT_NEAR (out.getSample (0, 0), expectedL * (1.0f - 0.5f / 256.0f), 1e-5);
    EXPECT_NEAR (out.getSample (0, 127), expectedL * 0.75f, 1e-5);
    EXPECT_NEAR (out.getSample (0, 255), expectedL * 0.5f, 1e-6);
    EXPECT_NEAR (out.getSample (1, 511), expectedR * 0.5f, 1e-6);
}
