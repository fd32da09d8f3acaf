#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/SequencerRecord.h"

using namespace quorbel::records;

namespace
{
    struct Fixture
    {
        int current = 0;
        int stopped = 0;
        SequencerModel model { &current, [] {}, {}, [] {}, [this] (int) { ++stopped; } };

        Fixture()
        {
            for (int s = 0; s < 4; ++s)
                model.clearSound (s);
        }
    };

    // Every target is automatable and keeps its id.
    LaneTargetInfo anyTarget (int id) { return { id, "P" + juce::String (id), true }; }

    // A sequence that exercises every stored field, with values that survive x255.
    void fillSequence (SeqSoundSlot& slot, int seed)
    {
        juce::Random rng (seed);
        auto unit = [&] { return (float) rng.nextInt (256) / 255.0f; };
        for (int p = 0; p < 8; ++p)
            for (int s = 0; s < 32; ++s)
            {
                slot.trigger.on[p][s] = rng.nextBool() ? 1.0f : 0.0f;
                slot.trigger.length[p][s] = unit();
                slot.trigger.velocity[p][s] = unit();
                slot.volume.volume[p][s] = unit();
                slot.pianoRoll.notes[p][s] = (juce::uint8) rng.nextInt (128);
            }
        for (auto& lane : slot.lanes)
        {
            for (auto& pattern : lane.values)
                for (auto& v : pattern)
                    v = unit();
            lane.enabled = 1;
            lane.targetId = rng.nextInt (1024);
            lane.minimum = unit();
            lane.maximum = unit();
            lane.halfClock = (juce::uint8) rng.nextInt (2);
        }
        for (auto& c : slot.chain.cells)
            c = unit();
        slot.chain.chainOn = 1;
        slot.sequencerOn = 1;
        slot.currentPattern = 5;
        for (int p = 0; p < 8; ++p)
        {
            slot.rates[p] = rng.nextInt (13);
            slot.swing[p].on = (juce::uint8) rng.nextInt (2);
            slot.swing[p].setAmount (unit());
            slot.swing[p].setGridIndex ((float) rng.nextInt (9));
        }
        slot.loop.rawStart = 8.0f / 32.0f;
        slot.loop.rawEnd = 24.0f / 32.0f;
        slot.chain.range.rawStart = 0.0f;
        slot.chain.range.rawEnd = 1.0f;
    }
}

TEST (SequencerRecord, StoreApplyStoreIsByteIdenticalAndKeepsWideTargets)
{
    Fixture a, b;
    fillSequence (a.model.slots[1], 42);
    a.model.slots[1].lanes[3].targetId = 600;        // above 255: needs the high byte

    SqpRecord first, second;
    initialise (first);
    storeSequencer (a.model.slots[1], first);
    EXPECT_EQ (first.version, currentVersion);
    EXPECT_EQ (first.laneTargetLow[3], 600 & 0xff);

    applySequencer (first, b.model, 2, false, anyTarget);
    std::memset (static_cast<void*> (&second), 0xcd, sizeof (second));
    storeSequencer (b.model.slots[2], second);
    EXPECT_EQ (std::memcmp (&first, &second, sizeof (first)), 0);

    EXPECT_EQ (b.model.slots[2].lanes[3].targetId, 600);
    EXPECT_EQ (b.model.slots[2].currentPattern, 5);
    EXPECT_EQ (b.model.slots[2].lanes[3].idText, "600");
}

TEST (SequencerRecord, OffsetsHoldWhatTheLayoutSays)
{
    Fixture f;
    auto& slot = f.model.slots[0];
    slot.trigger.velocity[2][3] = 0.5f;                   // 127, reads back 0.498
    slot.trigger.velocity[7][31] = 1.0f;
    slot.lanes[5].values[6][63] = 1.0f;
    slot.swing[3].on = 1;
    slot.swing[3].setGridIndex (7.0f);
    slot.rates[4] = 11;

    SqpRecord r;
    storeSequencer (slot, r);
    const auto* bytes = reinterpret_cast<const juce::uint8*> (&r);
    EXPECT_EQ (bytes[1024 + 32 * 2 + 3], 127);
    EXPECT_EQ (bytes[1024 + 32 * 7 + 31], 255);
    EXPECT_EQ (bytes[1280 + 512 * 5 + 64 * 6 + 63], 255);
    EXPECT_EQ (bytes[5436 + 4 * 3 + 0], 1);
    EXPECT_EQ (bytes[5436 + 4 * 3 + 1], 7);
    EXPECT_EQ (bytes[5468 + 4], 11);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 5432), currentVersion);

    Fixture g;
    applySequencer (r, g.model, 0, false, anyTarget);
    EXPECT_NEAR (g.model.slots[0].trigger.velocity[2][3], 127.0f / 255.0f, 1e-7);
}

TEST (SequencerRecord, OlderVersionsAndBadBytesGetDefaults)
{
    SqpRecord r;
    initialise (r);
    r.oldRate = 9;
    r.rates[0] = 2;
    r.swing[0] = { 1, 200, 255, 0 };          // grid index out of range
    r.currentPattern = 200;                   // out of range

    struct Case { uint32_t version; int rate0; bool swingLoaded; };
    for (const auto& c : { Case { 102610, 9, false }, Case { 102611, 9, true },
                           Case { 102625, 9, true }, Case { 102626, 2, true } })
    {
        Fixture f;
        r.version = c.version;
        applySequencer (r, f.model, 0, false, anyTarget);
        const auto& slot = f.model.slots[0];
        EXPECT_EQ (slot.rates[0], c.rate0) << c.version;
        EXPECT_EQ (slot.rates[7], c.version >= 102626 ? 0 : 9) << c.version;
        EXPECT_EQ (slot.currentPattern, 7);
        if (c.swingLoaded)
        {
            EXPECT_EQ (slot.swing[0].on, 1);
            EXPECT_EQ (slot.swing[0].gridIndex, 8.0f);
            EXPECT_EQ (slot.swing[0].gridLabel, "/32");
        }
        else
        {
            EXPECT_EQ (slot.swing[0].on, 0);
            EXPECT_EQ (slot.swing[0].amountText, "0.67");
        }
    }

    // Rates beyond the selector are kept within it.
    Fixture f;
    r.version = currentVersion;
    std::fill (std::begin (r.rates), std::end (r.rates), (uint8_t) 250);
    applySequencer (r, f.model, 0, false, anyTarget);
    EXPECT_EQ (f.model.slots[0].rates[3], 12);
}

TEST (SequencerRecord, PatternOnlyAndUnselectedLanes)
{
    Fixture src, dst;
    fillSequence (src.model.slots[0], 7);
    SqpRecord r;
    storeSequencer (src.model.slots[0], r);

    auto& slot = dst.model.slots[0];
    dst.model.selectPattern (0, 3, true);
    slot.lanes[2].selected = 0;
    slot.lanes[2].values[3][0] = 0.25f;
    slot.lanes[2].targetId = 77;
    const float cell0 = slot.chain.cells[0];

    applySequencer (r, dst.model, 0, true, anyTarget);

    EXPECT_EQ (slot.currentPattern, 3);              // current pattern, chain and switches stay
    EXPECT_EQ (slot.sequencerOn, 0);
    EXPECT_EQ (slot.chain.cells[0], cell0);
    EXPECT_EQ (slot.trigger.on[3][5], src.model.slots[0].trigger.on[0][5]);
    EXPECT_EQ (slot.pianoRoll.notes[3][9], src.model.slots[0].pianoRoll.notes[0][9]);
    EXPECT_EQ (slot.pianoRoll.notes[0][9], 69);       // other patterns untouched
    EXPECT_EQ (slot.lanes[2].values[3][0], 0.25f);    // unselected lane keeps points and target
    EXPECT_EQ (slot.lanes[2].targetId, 77);
    EXPECT_EQ (slot.rates[0], src.model.slots[0].rates[0]);   // rates still come from the record
}

TEST (SequencerModel, NoteEventsRatesAndSwing)
{
    Fixture f;
    auto& slot = f.model.slots[0];
    slot.trigger.on[0][0] = 1.0f;
    slot.trigger.on[0][4] = 1.0f;
    slot.trigger.on[0][5] = 0.999f;                  // only exactly 1 is on
    slot.trigger.on[0][31] = 1.0f;
    slot.trigger.length[0][31] = 0.5f;               // reaches past the end
    slot.trigger.velocity[0][0] = 0.0f;
    slot.trigger.velocity[0][4] = 0.5f;
    f.model.buildNoteEvents (0);
    f.model.serviceEventRequests();   // rebuilt where the stepping reads it

    ASSERT_EQ (slot.events.count, 6);
    EXPECT_EQ (slot.events[0].velocity, 1);
    EXPECT_EQ (slot.events[2].velocity, 63);
    EXPECT_DOUBLE_EQ (slot.events[5].position, 0.999);

    // Swing /8 at 0.6667: step 4 (second eighth) starts later by 0.6667 / 16.
    slot.swing[0].reset();
    slot.swing[0].on = 1;
    f.model.buildNoteEvents (0);
    f.model.serviceEventRequests();
    EXPECT_NEAR (slot.events[2].position, 4.0 / 32 + 0.6667 / 16, 1e-6);
    EXPECT_NEAR (slot.events[0].position, 0.0, 1e-12);

    // A triplet rate gives 24 steps; back to straight restores 32, gates scaled 4/3 then 0.75.
    slot.trigger.length[0][0] = 0.03125f;
    f.model.shownRate = 7;
    f.model.setPatternRate (0);
    EXPECT_EQ (slot.trigger.stepCount, 24);
    EXPECT_EQ (slot.lanes[0].pointCount, 48);
    EXPECT_NEAR (slot.trigger.length[0][0], 0.03125f * 1.333333f, 1e-7);
    f.model.shownRate = 6;
    f.model.setPatternRate (0);
    EXPECT_EQ (slot.trigger.stepCount, 32);

    // Swing grid labels and a loop end of 0 reading as the whole pattern.
    SwingSetting s;
    for (auto [index, label] : { std::pair { 0.0f, "/2" }, { 6.0f, "/16" }, { 7.5f, "/24" }, { 42.0f, "/32" } })
    {
        s.setGridIndex (index);
        EXPECT_EQ (s.gridLabel, label);
    }
    slot.loop.rawStart = 0.3f;
    slot.loop.rawEnd = 0.0f;
    slot.loop.setValues();
    EXPECT_EQ (slot.loop.rawEnd, 1.0f);
    EXPECT_EQ (slot.loop.quantStartIndex, 10);
    EXPECT_FLOAT_EQ (slot.loop.quantStart, 0.3125f);
}
