/*
 * Tests for the per-sound MIDI player and the dispatchers that share notes among four players.
 * Events are queued with collectNotes, or with a MidiDispatch mode, and step() then renders one
 * block of per-sample lanes: trigger, note, count, velocity, gate and release. The tests cover
 * channel filtering, event offsets, legato and stepped glides, stop fades, MIDI-learn matching and
 * count saturation. The FourPlayers fixture wires every player to a shared block size and to its
 * own sound-on flag and envelope.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include "ENGINE/Envelope.h"
#include "ENGINE/MidiPlayer.h"

namespace
{
    // Players, and the ptrs array, point into this fixture's own members. A copy would keep
    // pointing at the original, so each test uses the fixture in place.
    struct FourPlayers
    {
        MidiPlayer players[4];
        Envelope envelopes[4];
        bool on[4] { true, true, true, true };
        int blockSize = 256;
        MidiPlayer* ptrs[4] { &players[0], &players[1], &players[2], &players[3] };

        FourPlayers()
        {
            for (int s = 0; s < 4; ++s)
            {
                players[s].soundIndex = s;
                // With channel choice 0, sound s listens to MIDI channel s + 1, as the first test
                // shows.
                players[s].setChannelChoice (0);
                players[s].blockSize = &blockSize;
                players[s].soundOn = &on[s];
                players[s].envelope = &envelopes[s];
            }
        }
        void stepAll() { for (auto& p : players) p.step(); }
        // Returns the sample indices within the block where the player's trigger lane is set.
        std::vector<int> triggers (int s) const
        {
            std::vector<int> at;
            for (int i = 0; i < blockSize; ++i)
                if (players[s].triggerLane[i]) at.push_back (i);
            return at;
        }
    };

    juce::MidiMessage on (int ch, int note, int vel = 100) { return juce::MidiMessage::noteOn (ch, note, (juce::uint8) vel); }
    juce::MidiMessage off (int ch, int note) { return juce::MidiMessage::noteOff (ch, note); }
}

TEST (MidiPlayer, PlayersTakeTheirOwnChannelAtTheEventOffset)
{
    FourPlayers f;
    juce::MidiBuffer buffer;
    buffer.addEvent (on (1, 60), 3);
    buffer.addEvent (on (2, 62), 17);
    buffer.addEvent (on (4, 64), 200);
    buffer.addEvent (on (5, 66), 5);    // no sound listens to channel 5 by default
    // Every player is offered the whole buffer and keeps only the notes on its own channel.
    for (auto& p : f.players)
        p.collectNotes (buffer);
    f.stepAll();

    EXPECT_EQ (f.triggers (0), std::vector<int> { 3 });
    EXPECT_EQ (f.triggers (1), std::vector<int> { 17 });
    EXPECT_TRUE (f.triggers (2).empty());
    EXPECT_EQ (f.triggers (3), std::vector<int> { 200 });
    EXPECT_EQ (f.players[0].noteLane[3], 60.0f);
    // countLane counts samples since the trigger: 0 at the note-on at sample 3, and 7 at sample
    // 10.
    EXPECT_EQ (f.players[0].countLane[3], 0);
    EXPECT_EQ (f.players[0].countLane[10], 7);
    EXPECT_FLOAT_EQ (f.players[0].velocityNormLane[3], 100.0f / 127.0f);
    // The gate opens on the trigger sample itself, not before it.
    EXPECT_EQ (f.players[0].gateLane[2], 0.0f);
    EXPECT_EQ (f.players[0].gateLane[3], 1.0f);

    // Channel choice "3" moves sound 0 to channel 3.
    f.players[0].setChannelChoice (3);
    juce::MidiBuffer b2;
    b2.addEvent (on (3, 50), 9);
    f.players[0].collectNotes (b2);
    // Sound 2 listens to channel 3 by default, so both players trigger at 9.
    f.players[2].collectNotes (b2);
    f.stepAll();
    EXPECT_EQ (f.triggers (0), std::vector<int> { 9 });
    EXPECT_EQ (f.triggers (2), std::vector<int> { 9 });
}

TEST (MidiPlayer, NoteOffReleasesTheSoundingNoteInTheSameBlock)
{
    FourPlayers f;
    juce::MidiBuffer buffer;
    buffer.addEvent (on (1, 60), 10);
    buffer.addEvent (off (1, 60), 100);
    f.players[0].collectNotes (buffer);
    f.players[0].step();
    EXPECT_EQ (f.players[0].releaseLane[100], 1);
    EXPECT_EQ (f.players[0].gateLane[99], 1.0f);
    EXPECT_EQ (f.players[0].gateLane[100], 0.0f);

    // A note-off for a note that was replaced leaves the newer one sounding.
    juce::MidiBuffer b2;
    b2.addEvent (on (1, 60), 0);
    b2.addEvent (on (1, 64), 10);
    b2.addEvent (off (1, 60), 20);
    f.players[0].collectNotes (b2);
    f.players[0].step();
    // In this block 64 replaced 60 before 60's note-off, so that note-off gives no release and the
    // gate stays open.
    EXPECT_EQ (f.players[0].releaseLane[20], 0);
    EXPECT_EQ (f.players[0].gateLane[30], 1.0f);
}

TEST (MidiPlayer, LegatoGlidesAndGlidesBack)
{
    FourPlayers f;
    auto& p = f.players[0];
    p.setPortamentoMode (MidiPlayer::portamentoOn);
    // 100 / 44.1 ms at 44100 Hz is exactly 100 samples.
    p.setGlideTime (100.0f / 44.1f, 44100.0);   // 100 samples
    ASSERT_EQ (p.glideSamples, 100);

    juce::MidiBuffer b;
    b.addEvent (on (1, 60), 0);
    b.addEvent (on (1, 64), 50);
    p.collectNotes (b);
    p.step();
    // With portamento on, the second note glides without a new trigger. The pitch starts moving at
    // its offset 50, is halfway (62) at 99 and reaches 64 at 149.
    EXPECT_EQ (f.triggers (0), std::vector<int> { 0 });   // one trigger only
    EXPECT_FLOAT_EQ (p.noteLane[49], 60.0f);
    EXPECT_NEAR (p.noteLane[99], 62.0f, 1e-4);            // halfway
    EXPECT_FLOAT_EQ (p.noteLane[149], 64.0f);
    EXPECT_FLOAT_EQ (p.noteLane[255], 64.0f);

    juce::MidiBuffer b2;
    b2.addEvent (off (1, 64), 0);    // 60 is still held: glide back
    b2.addEvent (off (1, 60), 200);  // nothing held: release
    p.collectNotes (b2);
    p.step();
    EXPECT_EQ (p.releaseLane[0], 0);
    // Gliding back from 64 toward 60 over 100 samples puts the pitch near halfway, 62, at sample
    // 49.
    EXPECT_NEAR (p.noteLane[49], 62.0f, 0.05f);
    EXPECT_FLOAT_EQ (p.noteLane[150], 60.0f);
    EXPECT_EQ (p.releaseLane[200], 1);
    EXPECT_EQ (p.gateLane[200], 0.0f);
}

TEST (MidiPlayer, GlideModeMovesInWholeSteps)
{
    FourPlayers f;
    auto& p = f.players[0];
    p.setPortamentoMode (MidiPlayer::portamentoGlide);
    p.setGlideTime (200.0f / 44.1f, 44100.0);
    juce::MidiBuffer b;
    b.addEvent (on (1, 60), 0);
    b.addEvent (on (1, 64), 1);
    p.collectNotes (b);
    p.step();
    std::set<float> seen;
    for (int i = 1; i < 256; ++i)
    {
        // Glide mode only ever outputs whole note numbers and passes through every one from 60 to
        // 64.
        EXPECT_EQ (p.noteLane[i], std::floor (p.noteLane[i]));
        seen.insert (p.noteLane[i]);
    }
    EXPECT_EQ (seen, (std::set<float> { 60.0f, 61.0f, 62.0f, 63.0f, 64.0f }));
}

TEST (MidiDispatch, PerNoteNumberSharesNotesByNoteModFour)
{
    FourPlayers f;
    juce::MidiBuffer b;
    for (int k = 0; k < 5; ++k)
        b.addEvent (on (1, 60 + k), k * 10);
    // Note number mod 4 picks the player: 60 → 0, 61 → 1, 62 → 2, 63 → 3, and 64 → 0 again at
    // offset 40.
    MidiDispatch::byNote (f.ptrs, b);
    f.stepAll();
    EXPECT_EQ (f.triggers (0), (std::vector<int> { 0, 40 }));   // 60 and 64
    EXPECT_EQ (f.triggers (1), std::vector<int> { 10 });
    EXPECT_EQ (f.triggers (2), std::vector<int> { 20 });
    EXPECT_EQ (f.triggers (3), std::vector<int> { 30 });
    EXPECT_EQ (f.players[0].noteLane[50], 64.0f);
}

TEST (MidiDispatch, OldestGivesAFifthNoteToTheLongestSoundingSound)
{
    FourPlayers f;
    // The same lists object is passed to every oldestNote call so that trigger order is remembered
    // across blocks.
    OldestNoteLists lists;
    juce::MidiBuffer b;
    for (int k = 0; k < 4; ++k)
        b.addEvent (on (1, 60 + k), 10 + k);   // sound k triggered at 10 + k
    MidiDispatch::oldestNote (f.ptrs, lists, b);
    f.stepAll();
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ (f.triggers (s), std::vector<int> { 10 + s });

    for (auto& e : f.envelopes)   // all four sounding
        std::fill (std::begin (e.output), std::end (e.output), 0.5f);
    f.stepAll();

    juce::MidiBuffer b2;
    b2.addEvent (on (1, 70), 5);
    b2.addEvent (off (1, 70), 80);
    MidiDispatch::oldestNote (f.ptrs, lists, b2);
    f.stepAll();
    EXPECT_EQ (f.triggers (0), std::vector<int> { 5 });   // sound 0 was triggered first
    // The note-off follows its note to the player that took it.
    EXPECT_EQ (f.players[0].releaseLane[80], 1);
    for (int s = 1; s < 4; ++s)
        EXPECT_TRUE (f.triggers (s).empty());

    // A note-off nobody holds is dropped.
    juce::MidiBuffer b3;
    b3.addEvent (off (1, 99), 1);
    MidiDispatch::oldestNote (f.ptrs, lists, b3);
    for (auto& p : f.players)
        EXPECT_EQ (p.noteOffCount(), 0);
}

TEST (MidiDispatch, ByChannelDropsChannelsFiveToSixteen)
{
    FourPlayers f;
    juce::MidiBuffer b;
    for (int ch = 1; ch <= 16; ++ch)
        b.addEvent (on (ch, 40 + ch), ch);
    // Channels 1 to 4 go to players 0 to 3, so each player holds exactly one note, 41 + s.
    MidiDispatch::byChannel (f.ptrs, b);
    for (int s = 0; s < 4; ++s)
    {
        ASSERT_EQ (f.players[s].noteOnCount(), 1);
        EXPECT_EQ (f.players[s].noteOnAt (0).note, 41 + s);
    }
}

TEST (MidiPlayer, StopFadesTheGateAndTheAmplitudeEnvelope)
{
    FourPlayers f;
    auto& p = f.players[0];
    juce::MidiBuffer b;
    b.addEvent (on (1, 60), 0);
    p.collectNotes (b);
    p.step();
    f.envelopes[0].value = 0.8;
    // stop() drops the held notes, ramps the gate down over the 256-sample block (0.5 at sample
    // 128) and starts the envelope fading from its current 0.8.
    p.stop();
    EXPECT_FALSE (p.playing);
    EXPECT_TRUE (p.stopped);
    EXPECT_EQ (p.heldNoteCount(), 0);
    EXPECT_NEAR (p.gateLane[128], 0.5f, 1e-6);
    EXPECT_TRUE (f.envelopes[0].fadingOut);
    EXPECT_EQ (f.envelopes[0].fadeLength, 256);
    EXPECT_FLOAT_EQ (f.envelopes[0].fadeStart, 0.8f);
}

TEST (MidiLearn, ListsMatchChannelAndController)
{
    MidiLearnEntry entries[1024] {};
    // Both entries use controller 74 but differ in the second field. Only entry 100, with 3 there,
    // matches forEachMatch(3, 74). rebuild keeps them in id order and tags each with sound 2.
    entries[100] = { 1, 3, 74, { 0, 0 } };
    entries[7] = { 1, 1, 74, { 0, 0 } };
    SoundMidiLearnList list;
    list.rebuild (2, entries);
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (list.at (0).id, 7);   // id order
    std::vector<int> hits;
    list.forEachMatch (3, 74, [&] (const MidiLearnAssignment& a) { hits.push_back (a.id); EXPECT_EQ (a.sound, 2); });
    EXPECT_EQ (hits, std::vector<int> { 100 });
}

// Twelve hours after a note the sample count stops at its largest value instead of wrapping
// to a negative position, with or without events in the block.
TEST (MidiPlayer, NoteCountStopsInsteadOfWrapping)
{
    // The count starts 10 below INT_MAX. The lane rises as top − 9 + i for the first ten samples,
    // then holds at top.
    constexpr int top = std::numeric_limits<int>::max();
    for (const bool withEvent : { false, true })
    {
        FourPlayers f;
        auto& p = f.players[0];
        p.count = top - 10;
        if (withEvent)
        {
            juce::MidiBuffer buffer;
            buffer.addEvent (off (1, 40), 100);         // a note-off of a note not playing: the count goes on
            p.collectNotes (buffer);
        }
        p.step();
        for (int i = 0; i < f.blockSize; ++i)
            ASSERT_EQ (p.countLane[i], i < 10 ? top - 9 + i : top) << "withEvent " << withEvent << " sample " << i;
    }
}
