// The sequencer as the processor plays it: note-ons reach the sounds' players at exact
// sample offsets under a host's play head and under the standalone's own transport.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include "AllocationCheck.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/AudioPathIds.h"
#include "ENGINE/EngineRecords.h"
#include "ENGINE/SequencerStep.h"

#include <cmath>

namespace
{
    struct FakePlayHead : juce::AudioPlayHead
    {
        PositionInfo info;
        bool readable = true;
        juce::Optional<PositionInfo> getPosition() const override
        {
            return readable ? juce::Optional<PositionInfo> (info) : juce::Optional<PositionInfo>();
        }
    };

    struct Hit
    {
        juce::int64 sample;
        int sound, note, velocity;
        bool operator== (const Hit& o) const { return sample == o.sample && sound == o.sound && note == o.note && velocity == o.velocity; }
    };

    std::ostream& operator<< (std::ostream& os, const Hit& h)
    {
        return os << "{" << h.sample << " s" << h.sound << " n" << h.note << " v" << h.velocity << "}";
    }

    // A processor at 120 bpm whose sound 0 plays its sequence; hits are the triggers its
    // players write, as absolute sample positions.
    struct Rig
    {
        std::unique_ptr<Quorbel_AudioProcessor> processor { std::make_unique<Quorbel_AudioProcessor>() };
        DataManager& e { processor->getEngine() };
        FakePlayHead head;
        int block;
        juce::int64 sample = 0;

        Rig (double rate, int blockSize, bool ownTransport = false) : block (blockSize)
        {
            processor->setPlayConfigDetails (0, 6, rate, blockSize);
            processor->prepareToPlay (rate, blockSize);
            e.appFolders.prefs.fadeAtInit = false;
            head.info.setBpm (120.0);
            head.info.setIsPlaying (true);
            if (ownTransport)
            {
                processor->forceOwnTransport = true;
                e.setTempo (120.0, false);
                SequencerStep::startOwnTransport (e);
            }
            else
            {
                processor->setPlayHead (&head);
            }
            slot().sequencerOn = 1;
        }

        ~Rig() { processor->setPlayHead (nullptr); }

        SeqSoundSlot& slot (int s = 0) { return e.sequencer.slots[s]; }

        void setSound (int s, bool on)
        {
            e.soundParamValues[s][AudioPathIds::patchOnOff] = on ? 1.0f : 0.0f;
            e.applyParameter (s, AudioPathIds::patchOnOff, false, 0.0, false, true);
        }

        void steps (int pattern, std::initializer_list<int> on, float length = 0.1f, float velocity = 1.0f)
        {
            for (int i : on)
            {
                slot().trigger.on[pattern][i] = 1.0f;
                slot().trigger.length[pattern][i] = length;
                slot().trigger.velocity[pattern][i] = velocity;
            }
            e.sequencer.buildNoteEvents (0);
        }

        // Plays until the given absolute sample and returns every trigger of every sound.
        std::vector<Hit> playUntil (juce::int64 end)
        {
            std::vector<Hit> hits;
            while (sample < end)
            {
                head.info.setTimeInSamples (sample);
                juce::AudioBuffer<float> buffer (6, block);
                juce::MidiBuffer midi;
                processor->processBlock (buffer, midi);
                for (int s = 0; s < 4; ++s)
                {
                    const auto& p = e.sounds[s].midiPlayer;
                    for (int i = 0; i < block && sample + i < end; ++i)
                        if (p.triggerLane[i] != 0)
                            hits.push_back ({ sample + i, s, (int) p.noteLane[i], p.velocityLane[i] });
                }
                sample += block;
            }
            return hits;
        }
    };

    // Where a pattern time T lands: its event time is T + 5e-6 of the pattern, truncated.
    juce::int64 at (double patternTime, double samplesPerPattern, int pattern = 0)
    {
        return (juce::int64) std::floor ((patternTime + 5.0e-6) * samplesPerPattern) + (juce::int64) (pattern * samplesPerPattern);
    }

    std::vector<juce::int64> samplesOf (const std::vector<Hit>& hits, int sound = 0)
    {
        std::vector<juce::int64> out;
        for (const auto& h : hits)
            if (h.sound == sound)
                out.push_back (h.sample);
        return out;
    }
}

TEST (SequencerPlayback, QuarterNotesLandOnTheirSamplesAcrossTheLoopWrap)
{
    // 120 bpm, four quarter notes of 32 steps: a step lasts 2,756.25 samples at 44.1 kHz.
    for (double rate : { 44100.0, 96000.0 })
        for (int block : { 256, 441 })
        {
            Rig r (rate, block);
            r.steps (0, { 0, 8, 16, 24 }, 0.1f, 0.5f);
            const double spp = rate * 2.0;   // 4 beats at 0.5 s
            const auto hits = r.playUntil ((juce::int64) (2.5 * spp));

            std::vector<juce::int64> expected;
            for (int p = 0; p < 3; ++p)
                for (double t : { 0.0, 0.25, 0.5, 0.75 })
                    if (at (t, spp, p) < (juce::int64) (2.5 * spp))
                        expected.push_back (at (t, spp, p));
            EXPECT_EQ (samplesOf (hits), expected) << rate << " / " << block;
            ASSERT_FALSE (hits.empty());
            EXPECT_EQ (hits[0].note, 64);         // start-up notes
            EXPECT_EQ (hits[0].velocity, 63);     // trunc(0.5 x 127)
        }
}

TEST (SequencerPlayback, ChainSwitchesPatternsAtTheBar)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        Rig r (rate, 256);
        r.steps (0, { 0, 8, 16, 24 });
        r.steps (1, { 4, 20 });
        auto& chain = r.slot().chain;
        std::fill (std::begin (chain.cells), std::end (chain.cells), 0.0f);
        chain.cells[1] = 1.0f / 7.0f + 1.0e-4f;   // pattern 1 for the second bar
        chain.chainOn = 1;

        const double spp = rate * 2.0;
        const auto hits = samplesOf (r.playUntil ((juce::int64) (3 * spp)));
        const std::vector<juce::int64> expected { at (0, spp), at (0.25, spp), at (0.5, spp), at (0.75, spp),
                                                  at (0.125, spp, 1), at (0.625, spp, 1),
                                                  at (0, spp, 2), at (0.25, spp, 2), at (0.5, spp, 2), at (0.75, spp, 2) };
        EXPECT_EQ (hits, expected) << rate;
        EXPECT_EQ (r.slot().currentPattern, 0);
    }
}

// A new instance's chain names pattern 0 in every cell: switched on, it stays on pattern 0.
TEST (SequencerPlayback, ANewInstancesChainStaysOnPatternZero)
{
    Rig r (44100.0, 256);
    for (int p = 0; p < seq::numPatterns; ++p)
    {
        r.slot().pianoRoll.notes[p][0] = (juce::uint8) (60 + p);
        r.steps (p, { 0 });
    }
    r.slot().chain.chainOn = 1;
    const auto hits = r.playUntil ((juce::int64) (3 * 88200.0));
    ASSERT_EQ (hits.size(), 3u);
    for (const auto& h : hits)
        EXPECT_EQ (h.note, 60) << h;
}

TEST (SequencerPlayback, SwingDelaysTheOddEighths)
{
    Rig r (44100.0, 512);
    r.slot().swing[0].reset();
    r.slot().swing[0].on = 1;        // grid /8, amount 0.6667
    r.steps (0, { 0, 4, 8, 12 });
    const double spp = 88200.0;
    const double late = 0.6667 / 16.0;
    const std::vector<juce::int64> expected { at (0, spp), at (0.125 + late, spp), at (0.25, spp), at (0.375 + late, spp) };
    EXPECT_EQ (samplesOf (r.playUntil (44100)), expected);
}

TEST (SequencerPlayback, OwnTransportPlaysTheSamePatternAsTheHost)
{
    std::vector<juce::int64> results[2];
    for (int own = 0; own < 2; ++own)
    {
        Rig r (44100.0, 256, own == 1);
        r.steps (0, { 0, 8, 16, 24 });
        results[own] = samplesOf (r.playUntil (200000));
        if (own == 1)
        {
            EXPECT_TRUE (r.e.ownTransport);
            EXPECT_EQ (r.e.sequencer.playing, 1);
        }
    }
    EXPECT_EQ (results[0].size(), 10u);
    EXPECT_EQ (results[0], results[1]);

    // Stopping the own transport silences the sequence.
    Rig r (44100.0, 256, true);
    r.steps (0, { 0, 8, 16, 24 });
    r.playUntil (1000);
    SequencerStep::stopOwnTransport (r.e);
    EXPECT_TRUE (r.playUntil (100000).empty());
}

// A host that gives no position for a while (or no play head at all) has not stopped: the
// sequence plays on from the last position it gave, each step once, as if it had been read.
TEST (SequencerPlayback, AnUnreadablePlayStateKeepsTheSequencePlaying)
{
    Rig reference (44100.0, 256);
    reference.steps (0, { 0, 8, 16, 24 });
    const auto expected = reference.playUntil (3 * 88200);

    for (bool noHead : { false, true })
    {
        Rig r (44100.0, 256);
        r.steps (0, { 0, 8, 16, 24 });
        // The last block holds the second pattern's step 8.
        auto hits = r.playUntil (110300);
        ASSERT_EQ (samplesOf (hits).size(), 6u);
        if (noHead)
            r.processor->setPlayHead (nullptr);
        else
            r.head.readable = false;
        const auto later = r.playUntil (3 * 88200);
        hits.insert (hits.end(), later.begin(), later.end());
        EXPECT_EQ (hits, expected) << noHead;
        EXPECT_EQ (r.e.sequencer.playing, 1) << noHead;
    }
}

TEST (SequencerPlayback, SoundsOnOneChannelShareTheSequenceAndLaneSevenScalesGates)
{
    Rig r (44100.0, 256);
    r.setSound (1, true);
    r.e.soundParamValues[1][AudioPathIds::midiChannel] = r.e.soundParams[AudioPathIds::midiChannel].toNormalised (1.0);
    r.e.applyParameter (1, AudioPathIds::midiChannel, false, 0.0, false, true);
    ASSERT_EQ (r.e.sounds[1].midiPlayer.channel, 1);
    r.steps (0, { 0 }, 0.25f);
    const auto hits = r.playUntil (256);
    EXPECT_EQ (samplesOf (hits, 1), samplesOf (hits, 0));
    EXPECT_EQ (r.e.sounds[0].midiPlayer.seqValueLane[0], 0.25f);   // the note's length at its sample

    // Lane 7 at value 0 with minimum 0 shortens every note to 5 %: the release comes at
    // 0.25 x 0.05 of the pattern.
    Rig g (44100.0, 2048);
    auto& lane = g.slot().lanes[seq::gateLane];
    lane.enabled = 1;
    lane.setRange (0.0, 0.5);
    lane.fillValues (0.0f, true);
    lane.setRange (0.0, 0.5);
    g.steps (0, { 0 }, 0.25f);
    g.playUntil (2048);
    const int release = (int) std::floor (0.25 * 2.0 * 0.025 * 88200.0);
    EXPECT_EQ (g.e.sounds[0].midiPlayer.releaseLane[release], 1);
}

TEST (SequencerPlayback, AutomationLaneValuesFollowThePositionAndTheLoop)
{
    Rig r (44100.0, 512);
    auto& lane = r.slot().lanes[2];
    lane.enabled = 1;
    for (int i = 0; i < 64; ++i)
        lane.values[0][i] = (float) i / 63.0f;
    r.playUntil (44032);                       // ends with the block that starts at 43,520

    const double v = 43520.0 / 88200.0, g = 512.0 / 88200.0;
    for (int i : { 0, 100, 511 })
        EXPECT_NEAR (lane.blockValues[i], 64.0 * (v + i * g / 512) / 63.0, 1e-5) << i;
    EXPECT_EQ (lane.currentPoint, (int) (64 * v));
    EXPECT_TRUE (r.slot().lanesCurrent);       // the values belong to this block

    // A loop over the second half repeats the lane's second half.
    Rig l (44100.0, 512);
    auto& looped = l.slot().lanes[0];
    looped.enabled = 1;
    for (int i = 0; i < 64; ++i)
        looped.values[0][i] = (float) i / 63.0f;
    l.slot().loop.rawStart = 0.5f;
    l.slot().loop.rawEnd = 1.0f;
    l.slot().loop.setValues();
    l.playUntil (8704 + 512);                  // the last block starts a tenth into the pattern
    const double pos = 0.5 + 8704.0 / 88200.0;
    EXPECT_NEAR (looped.blockValues[0], 64.0 * pos / 63.0, 1e-5);
}

TEST (SequencerPlayback, ARecordLoadSyncsPatternAndRateParameters)
{
    Rig r (44100.0, 256);
    r.slot().currentPattern = 3;
    r.slot().rates[3] = 8;
    quorbel::records::SqpRecord rec;
    quorbel::records::storeSequencerRecord (r.e, rec, 0);

    Rig other (44100.0, 256);
    quorbel::records::applySequencerRecord (other.e, rec, 0, false);
    const int patternId = other.e.soundParams.roleIds[ParamRole::seqPattern];
    const int rateId = other.e.soundParams.roleIds[ParamRole::seqRate];
    EXPECT_FLOAT_EQ (other.e.soundParamValues[0][patternId], (float) other.e.soundParams[patternId].toNormalised (3.0));
    EXPECT_FLOAT_EQ (other.e.soundParamValues[0][rateId], (float) other.e.soundParams[rateId].toNormalised (8.0));
    EXPECT_EQ (other.slot().trigger.currentPattern, 3);
}

TEST (SequencerPlayback, ASavedProgramPlaysTheSameNotes)
{
    std::vector<Hit> played[2];
    auto record = std::make_unique<quorbel::records::ProgramRecord>();
    {
        Rig a (44100.0, 256);
        a.steps (0, { 0, 3, 8, 13, 24 }, 0.05f, 0.7f);
        for (int i : { 0, 3, 8, 13, 24 })
            a.slot().pianoRoll.notes[0][i] = (juce::uint8) (40 + i);
        a.slot().swing[0].on = 1;
        quorbel::records::storeProgram (a.e, *record);
        played[0] = a.playUntil (200000);
    }
    {
        Rig b (44100.0, 256);
        quorbel::records::applyProgram (b.e, *record, true);
        played[1] = b.playUntil (200000);
    }
    EXPECT_GE (played[0].size(), 10u);
    EXPECT_EQ (played[0], played[1]);
}

TEST (SequencerPlayback, EventsAtTheBlockEndAndEmptyRangesStayInTheBlock)
{
    // 32,768 Hz at 120 bpm: a pattern of 65,536 samples, so the wrap lands exactly on the
    // block's end. A note-off scaled by lane 7 (factor 1) to 1/64 of the pattern, in the block
    // that crosses the pattern's end, falls on sample 2,048 of a 2,048-sample block: it is
    // played on the block's last sample rather than lost.
    Rig r (32768.0, 2048);
    auto& lane = r.slot().lanes[seq::gateLane];
    lane.enabled = 1;
    lane.fillValues (1.0f, true);
    lane.setRange (0.3, 0.5);                 // 2 x (0.325 + (0.5 - 0.325) x 1) is exactly 1
    r.steps (0, { 0 }, 1.0f / 64.0f);
    r.playUntil (2048);
    r.sample = 64512;
    r.playUntil (64512 + 2048);
    const auto& player = r.e.sounds[0].midiPlayer;
    EXPECT_EQ (player.triggerLane[1024], 1);
    EXPECT_EQ (player.releaseLane[2047], 1);
    EXPECT_EQ (player.gateLane[2047], 0.0f);

    // A loop or a chain range of no length (as a record may hold) plays one step or one cell.
    Rig z (44100.0, 512);
    z.steps (0, { 16 });
    z.slot().loop.rawStart = z.slot().loop.rawEnd = 0.5f;
    z.slot().loop.setValues();
    z.slot().chain.range.rawStart = z.slot().chain.range.rawEnd = 0.25f;
    z.slot().chain.range.setValues();
    z.slot().chain.chainOn = 1;
    ASSERT_EQ (z.slot().loop.quantLength, 0.0f);
    const auto hits = samplesOf (z.playUntil (20000));
    ASSERT_GE (hits.size(), 6u);
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_NEAR ((double) (hits[i] - hits[i - 1]), 2756.25, 1.0);
}

TEST (SequencerPlayback, PlayingNeverAllocates)
{
    Rig r (44100.0, 256);
    r.steps (0, { 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30 }, 0.03f);
    r.slot().chain.chainOn = 1;
    r.slot().chain.resetCells();
    for (auto& lane : r.slot().lanes)
        lane.enabled = 1;
    r.playUntil (2048);
    juce::AudioBuffer<float> buffer (6, 256);
    juce::MidiBuffer midi;
    const AllocationCheck check;
    for (juce::int64 sample = 2048; sample < 200000; sample += 256)
    {
        r.head.info.setTimeInSamples (sample);
        r.processor->processBlock (buffer, midi);
    }
    EXPECT_EQ (check.count(), 0);
    EXPECT_GT (r.e.sounds[0].midiPlayer.count, 0);
}
