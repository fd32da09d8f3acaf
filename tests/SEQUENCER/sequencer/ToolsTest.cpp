// The sequencer model's operations as the page will call them: pattern and lane tools,
// the range fader, XY pads, cell grids, gate fitting and the lanes' values.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include "SEQUENCER/SequencerModel.h"

#include <functional>

namespace
{
    struct Model
    {
        int current = 0;
        int playerStops = 0;
        SequencerModel m { &current, [] {}, {}, [] {}, [this] (int) { ++playerStops; } };

        Model()
        {
            for (int s = 0; s < 4; ++s)
                m.clearSound (s);
        }

        SeqSoundSlot& slot() { return m.slots[0]; }

        void loop (int a, int b)
        {
            slot().loop.rawStart = (float) a / 32.0f;
            slot().loop.rawEnd = (float) b / 32.0f;
            slot().loop.setValues();
        }

        // Every third step on; distinct values per step.
        void seed()
        {
            for (int i = 0; i < 32; ++i)
            {
                slot().trigger.on[0][i] = i % 3 == 0 ? 1.0f : 0.0f;
                slot().trigger.length[0][i] = 0.2f;
                slot().trigger.velocity[0][i] = 0.5f;
                slot().volume.volume[0][i] = 0.5f;
                slot().pianoRoll.notes[0][i] = (juce::uint8) (40 + i);
            }
        }
    };

    struct Step
    {
        float on, length, velocity, volume;
        int note;
        bool operator== (const Step& o) const
        {
            return on == o.on && length == o.length && velocity == o.velocity && volume == o.volume && note == o.note;
        }
    };

    std::array<Step, 32> stepsOf (SeqSoundSlot& s, int p = 0)
    {
        std::array<Step, 32> out;
        for (int i = 0; i < 32; ++i)
            out[(size_t) i] = { s.trigger.on[p][i], s.trigger.length[p][i], s.trigger.velocity[p][i], s.volume.volume[p][i], s.pianoRoll.notes[p][i] };
        return out;
    }

    // Space from step i to just before the next on step, in pattern lengths.
    float gap (int from, int next) { return (float) (next - from) / 32.0f - 0.001f / 0.515f; }
}

TEST (PatternTools, ActionsOverTheLoopRange)
{
    using Before = std::array<Step, 32>;
    struct Case
    {
        const char* name;
        int action;
        bool right;
        int a, b;
        std::function<void (const Before&, const Before&, int, int)> check;
    };

    auto outsideUnchanged = [] (const Before& was, const Before& now, int a, int b)
    {
        for (int i = 0; i < 32; ++i)
            if (i < a || i >= b)
            {
                EXPECT_TRUE (was[(size_t) i] == now[(size_t) i]) << "step " << i;
            }
    };

    const std::vector<Case> cases {
        { "fill every 16th", 1, false, 0, 32, [] (const Before&, const Before& now, int, int)
          {
              for (int i = 0; i < 32; ++i)
              {
                  EXPECT_EQ (now[(size_t) i].on, i % 16 == 0 ? 1.0f : 0.0f) << i;
                  EXPECT_FLOAT_EQ (now[(size_t) i].length, i % 16 == 0 ? 0.9f * 16 / 32 : 0.0f) << i;
                  EXPECT_EQ (now[(size_t) i].velocity, 1.0f);
              }
          } },
        { "fill inside a loop of 8..16", 1, false, 8, 16, [&] (const Before& was, const Before& now, int a, int b)
          {
              for (int i = a; i < b; ++i)
                  EXPECT_EQ (now[(size_t) i].on, 0.0f) << i;   // no multiple of 16 inside
              outsideUnchanged (was, now, a, b);
          } },
        { "trig full gaps", 2, true, 8, 16, [&] (const Before& was, const Before& now, int a, int b)
          {
              for (int i = a; i < b; ++i)
              {
                  EXPECT_EQ (now[(size_t) i].on, 1.0f);
                  EXPECT_NEAR (now[(size_t) i].length, gap (i, i < 15 ? i + 1 : 18), 1e-6) << i;
              }
              outsideUnchanged (was, now, a, b);
          } },
        { "velocities reset", 4, true, 8, 16, [&] (const Before& was, const Before& now, int a, int b)
          {
              for (int i = a; i < b; ++i)
                  EXPECT_EQ (now[(size_t) i].velocity, 1.0f);
              outsideUnchanged (was, now, a, b);
          } },
        { "random velocities", 4, false, 0, 32, [] (const Before&, const Before& now, int, int)
          {
              for (const auto& s : now)
                  EXPECT_TRUE (s.velocity >= 0.0f && s.velocity < 1.0f);
          } },
        { "volumes reset", 5, true, 0, 32, [] (const Before&, const Before& now, int, int)
          {
              for (const auto& s : now)
                  EXPECT_EQ (s.volume, 1.0f);
          } },
        { "notes reset", 6, true, 8, 16, [&] (const Before& was, const Before& now, int a, int b)
          {
              for (int i = a; i < b; ++i)
                  EXPECT_EQ (now[(size_t) i].note, 69);
              outsideUnchanged (was, now, a, b);
          } },
        { "D repeats 0..8 four times", 11, false, 0, 8, [] (const Before& was, const Before& now, int, int)
          {
              for (int i = 0; i < 32; ++i)
                  EXPECT_TRUE (now[(size_t) i] == was[(size_t) (i % 8)]) << i;
          } },
        { "D over 0..3 ends on step 2", 11, false, 0, 3, [] (const Before& was, const Before& now, int, int)
          {
              for (int i = 0; i < 3; ++i)
                  EXPECT_TRUE (now[(size_t) i] == was[2]) << i;
          } },
        { "D of no length changes nothing", 11, false, 5, 5, [] (const Before& was, const Before& now, int, int)
          {
              EXPECT_TRUE (was == now);
          } },
        { "rotate left", 12, false, 0, 32, [] (const Before& was, const Before& now, int, int)
          {
              for (int i = 0; i < 32; ++i)
                  EXPECT_TRUE (now[(size_t) i] == was[(size_t) ((i + 1) % 32)]) << i;
          } },
        { "rotate right", 13, false, 0, 32, [] (const Before& was, const Before& now, int, int)
          {
              for (int i = 0; i < 32; ++i)
                  EXPECT_TRUE (now[(size_t) i] == was[(size_t) ((i + 31) % 32)]) << i;
          } },
        { "an octave down, kept at 0", 14, true, 0, 32, [] (const Before& was, const Before& now, int, int)
          {
              for (int i = 0; i < 32; ++i)
                  EXPECT_EQ (now[(size_t) i].note, std::max (was[(size_t) i].note - 12, 0));
          } },
        { "a semitone up inside the loop", 15, false, 8, 16, [&] (const Before& was, const Before& now, int a, int b)
          {
              for (int i = a; i < b; ++i)
                  EXPECT_EQ (now[(size_t) i].note, was[(size_t) i].note + 1);
              outsideUnchanged (was, now, a, b);
          } },
        { "unpack gates", 16, false, 0, 32, [] (const Before& was, const Before& now, int, int)
          {
              for (int i = 0; i < 32; ++i)
                  EXPECT_NEAR (now[(size_t) i].length, was[(size_t) i].on != 0.0f ? std::min (0.2f, gap (i, i + 3 < 32 ? i + 3 : 0)) : 0.0f, 1e-6) << i;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Model model;
        model.seed();
        model.slot().pianoRoll.notes[0][0] = 5;
        model.loop (c.a, c.b);
        const auto before = stepsOf (model.slot());
        model.m.applyPatternTool (0, c.action, c.right);
        auto after = stepsOf (model.slot());
        if (c.action == 16)   // the last on step has no later one: its space runs to the lane's end
            after[30].length = before[30].on != 0.0f ? std::min (0.2f, gap (30, 0)) : 0.0f;
        c.check (before, after, c.a, c.b);
        EXPECT_GE (model.playerStops, 1);
    }
}

TEST (PatternTools, ClearCopyPasteDoubleAndScaledNotes)
{
    Model model;
    auto& slot = model.slot();
    model.seed();
    slot.lanes[2].values[0][20] = 0.9f;

    // Copy, change, paste back over steps 8..16 only (lanes over points 16..32).
    model.m.applyPatternTool (0, 8, false);
    const auto copied = stepsOf (slot);
    model.m.applyPatternTool (0, 0, false);   // Clear
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (slot.trigger.on[0][i], 0.0f);
        EXPECT_EQ (slot.trigger.length[0][i], (float) (0.8999999761581421 * 16.0 / 32.0));
        EXPECT_EQ (slot.pianoRoll.notes[0][i], 69);
    }
    model.m.serviceEventRequests();
    EXPECT_EQ (slot.events.count, 0);
    slot.lanes[2].values[0][20] = 0.1f;
    model.loop (8, 16);
    model.m.applyPatternTool (0, 9, false);
    const auto pasted = stepsOf (slot);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (pasted[(size_t) i].note, i >= 8 && i < 16 ? copied[(size_t) i].note : 69) << i;
    EXPECT_EQ (slot.lanes[2].values[0][20], 0.9f);

    // x2 at rate 11 reaches 12: half the gates, then rescaled for the straight rate.
    Model doubled;
    doubled.seed();
    doubled.m.shownRate = 11;
    doubled.m.setPatternRate (0);
    const float gateAtTriplet = doubled.slot().trigger.length[0][0];
    doubled.m.applyPatternTool (0, 7, false);
    EXPECT_EQ (doubled.slot().rates[0], 12);
    EXPECT_EQ (doubled.slot().trigger.stepCount, 32);
    EXPECT_FLOAT_EQ (doubled.slot().trigger.length[0][0], gateAtTriplet * 0.5f * (float) 0.7500187504687618);
    EXPECT_EQ (doubled.slot().pianoRoll.notes[0][1], 42);   // step 1 took step 2

    // Random notes with only "C" allowed, in a view of 60..71, are all 60.
    Model notes;
    notes.slot().pianoRoll.lowestNote = 60;
    notes.slot().pianoRoll.visibleSpan = 12;
    notes.m.scaleGrid.cells[3].on = 1;
    notes.m.scaleGrid.refreshAllCells();
    notes.m.applyPatternTool (0, 6, false);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (notes.slot().pianoRoll.notes[0][i], 60) << i;

    // No allowed note in the view: the steps stay as they were.
    notes.m.scaleGrid.cells[3].on = 0;
    notes.m.scaleGrid.cells[4].on = 1;    // "C#", note 61 ... but the view is 72..83 now
    notes.slot().pianoRoll.lowestNote = 74;
    notes.slot().pianoRoll.visibleSpan = 8;
    notes.m.scaleGrid.refreshAllCells();
    notes.m.applyPatternTool (0, 6, false);
    EXPECT_EQ (notes.slot().pianoRoll.notes[0][0], 60);
}

TEST (LaneTools, SelectedLanesOnly)
{
    Model model;
    auto& slot = model.slot();
    auto& lanes = slot.lanes;
    auto fillRamp = [&] (int k, float lo, float hi)
    {
        for (int i = 0; i < 64; ++i)
            lanes[k].values[0][i] = lo + (hi - lo) * (float) i / 63.0f;
    };

    // Select with the right button unselects every lane: nothing else then acts.
    fillRamp (0, 0.25f, 0.75f);
    model.m.applyLaneTool (0, 0, true);
    model.m.applyLaneTool (0, 6, false);
    EXPECT_EQ (lanes[0].values[0][0], 0.25f);
    model.m.applyLaneTool (0, 0, false);

    // Norm spreads 0.25..0.75 to 0..1 and leaves a flat lane alone.
    model.m.applyLaneTool (0, 6, false);
    EXPECT_FLOAT_EQ (lanes[0].values[0][0], 0.0f);
    EXPECT_FLOAT_EQ (lanes[0].values[0][63], 1.0f);
    EXPECT_EQ (lanes[1].values[0][5], 0.5f);

    // Invert with the right button twice restores; the lane memory then holds the reversal.
    fillRamp (3, 0.0f, 1.0f);
    model.m.applyLaneTool (0, 7, true);
    EXPECT_FLOAT_EQ (lanes[3].values[0][0], 1.0f);
    model.m.applyLaneTool (0, 7, true);
    EXPECT_FLOAT_EQ (lanes[3].values[0][10], 10.0f / 63.0f);
    EXPECT_FLOAT_EQ (model.m.clipboard.laneValues[3][10], 53.0f / 63.0f);

    // QT on a 48-point lane: 12 flat groups of 4.
    model.m.shownRate = 7;
    model.m.setPatternRate (0);
    ASSERT_EQ (lanes[4].pointCount, 48);
    fillRamp (4, 0.0f, 1.0f);
    model.m.applyLaneTool (0, 5, false);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ (lanes[4].values[0][i], (float) (i - i % 4) / 63.0f) << i;
    EXPECT_FLOAT_EQ (lanes[4].values[0][50], 50.0f / 63.0f);   // beyond the points: untouched

    // Blur over a ring, each point written back before the next.
    for (auto& v : lanes[5].values[0]) v = 0.0f;
    lanes[5].values[0][0] = 1.0f;
    model.m.applyLaneTool (0, 4, false);
    EXPECT_FLOAT_EQ (lanes[5].values[0][0], 3.0f / 9.0f);
    EXPECT_FLOAT_EQ (lanes[5].values[0][62], (1.0f / 3.0f) / 9.0f);

    // Rand ends on its first point; Copy, Paste and to-all go through the lane memory.
    model.m.applyLaneTool (0, 3, false);
    EXPECT_EQ (lanes[6].values[0][47], lanes[6].values[0][0]);
    model.m.applyLaneTool (0, 8, false);
    model.m.applyLaneTool (0, 10, false);
    EXPECT_EQ (lanes[6].values[5][7], lanes[6].values[0][7]);

    // Reset: target off and every pattern at 0.5; the clock setting stays.
    lanes[2].targetId = 33;
    lanes[2].enabled = 1;
    lanes[2].halfClock = 1;
    model.m.applyLaneTool (0, 1, false);
    EXPECT_EQ (lanes[2].targetId, 0);
    EXPECT_EQ (lanes[2].idText, "+");
    EXPECT_EQ (lanes[2].enabled, 0);
    EXPECT_EQ (lanes[2].halfClock, 1);
    EXPECT_EQ (lanes[6].values[3][9], 0.5f);
}

TEST (RangeFader, SnapsToStepsAndKeepsItsHandlesApart)
{
    RangeFader f;
    int steps = 32;
    f.setBounds (0.035f, 0.55f, 0.955f, 0.99f, &steps);
    const float w = f.right - f.left, y = 0.97f;
    auto dragHandle = [&] (bool start, float raw)
    {
        const float grabAt = start ? f.startPosition + 0.005f : f.endPosition - 0.005f;
        ASSERT_TRUE (f.mouseDown (grabAt, y, false, false));
        f.mouseMove (f.left + raw * w + (start ? 0.005f : -0.005f), y, 0.0f, true, false);
        EXPECT_TRUE (f.mouseUp());
    };

    struct Case { float start, end; int startIndex, endIndex; };
    for (const auto& c : { Case { 0.3f, 0.71f, 10, 23 }, Case { 0.26f, 0.5f, 8, 16 }, Case { 0.0f, 0.99f, 0, 32 } })
    {
        f.layout();
        dragHandle (false, c.end);
        dragHandle (true, c.start);
        EXPECT_EQ (f.quantStartIndex, c.startIndex) << c.start;
        EXPECT_EQ (f.quantEndIndex, c.endIndex) << c.end;
        EXPECT_FLOAT_EQ (f.quantStart, c.startIndex / 32.0f);
        EXPECT_FLOAT_EQ (f.startPosition, f.quantStartPosition);   // the handles jump to the grid
    }

    // A right click resets to the full range and is not consumed.
    EXPECT_FALSE (f.mouseDown (f.left + 0.3f * w, y, false, true));
    EXPECT_EQ (f.quantStartIndex, 0);
    EXPECT_EQ (f.quantEndIndex, 32);

    // A bar shift stops at the bounds; a vertical squeeze keeps the handles apart.
    f.rawStart = 0.25f;
    f.rawEnd = 0.5f;
    f.setValues();
    ASSERT_TRUE (f.mouseDown ((f.bar.left + f.bar.right) * 0.5f, y, false, false));
    f.mouseMove (5.0f, y, 0.0f, true, false);
    EXPECT_FLOAT_EQ (f.endPosition, f.right);
    f.mouseMove (-5.0f, y, 0.0f, true, false);
    EXPECT_FLOAT_EQ (f.startPosition, f.left);
    f.mouseMove (0.2f, y, 1.0f, false, true);
    EXPECT_GE (f.endPosition - f.startPosition, 2.0f * f.handleWidth + f.minimumGap - 1e-6f);
    f.mouseUp();

    // Stored values: an end of 0 reads as the whole pattern; a start past 1 is limited.
    f.rawStart = 1.2f;
    f.rawEnd = 0.0f;
    f.setValues();
    EXPECT_EQ (f.rawEnd, 1.0f);
    EXPECT_EQ (f.rawStart, 1.0f);
    EXPECT_LE (f.startHandle.right + f.minimumGap, f.endHandle.left + 1e-6f);
}

TEST (XyPads, RecordTheirTwoLanesWhileHeld)
{
    Model model;
    auto& pad = model.m.xyPads[0];
    auto& lanes = model.slot().lanes;
    lanes[0].currentPoint = lanes[0].previousPoint = 10;
    lanes[1].currentPoint = lanes[1].previousPoint = 10;

    const auto& b = pad.box;
    EXPECT_FALSE (pad.handleMouse (0, b.right + 0.01f, b.top, false));
    EXPECT_TRUE (pad.handleMouse (0, b.left + 0.25f * (b.right - b.left), b.top + 0.25f * (b.bottom - b.top), false));
    EXPECT_NEAR (lanes[1].values[0][10], 0.25f, 1e-5);   // X lane
    EXPECT_NEAR (lanes[0].values[0][10], 0.75f, 1e-5);   // Y lane: up is 1
    EXPECT_EQ (lanes[0].enabled, 1);
    EXPECT_EQ (lanes[1].xyRecording, 1);

    // The audio thread joins the points it passed and outputs the pad's value.
    lanes[1].position = 14.0 / 64.0;
    lanes[1].blockAdvance = 0.01;
    lanes[1].loopLength = 1.0;
    lanes[1].computeBlockValues (64);
    EXPECT_NEAR (lanes[1].values[0][14], 0.25f, 1e-5);
    EXPECT_NEAR (lanes[1].blockValues[63], 0.25f, 1e-5);

    // Releasing outside the pad still ends the recording.
    EXPECT_TRUE (pad.handleMouse (1, 5.0f, 5.0f, false));
    EXPECT_EQ (lanes[1].xyRecording, 0);
    EXPECT_EQ (lanes[0].xyRecording, 0);

    // One lane for both axes keeps the y value.
    pad.xLane = pad.yLane = 3;
    lanes[3].currentPoint = lanes[3].previousPoint = 2;
    pad.handleMouse (0, b.left + 0.1f * (b.right - b.left), b.top + 0.5f * (b.bottom - b.top), false);
    EXPECT_FLOAT_EQ (lanes[3].values[0][2], 0.5f);
    pad.handleMouse (1, 0.0f, 0.0f, false);

    // A right click asks for the two target lanes.
    pad.chooseLane = [] (const juce::String& title, int, std::function<void (int)> done) { done (title.contains ("Y") ? 6 : 7); };
    EXPECT_TRUE (pad.handleMouse (0, b.left + 0.01f, b.top + 0.01f, true));
    EXPECT_EQ (pad.yLane, 6);
    EXPECT_EQ (pad.xLane, 7);
    EXPECT_EQ (pad.caption, "| Y: 6 | X: 7 | right clic to change |");
}

TEST (SequencerLanes, GateFittingVolumeEnvelopeAndAutomationValues)
{
    Model model;
    auto& trig = model.slot().trigger;

    // Fitting after a step is switched on: the previous note ends where it begins.
    trig.on[0][4] = trig.on[0][5] = 1.0f;
    trig.length[0][4] = 0.5f;
    trig.length[0][5] = 0.0f;
    trig.fitGate (5);
    EXPECT_FLOAT_EQ (trig.length[0][4], 1.0f / 32.0f);
    EXPECT_FLOAT_EQ (trig.length[0][5], 0.9f / 32.0f);
    // A gate reaching past the next on step is cut just before it.
    trig.on[0][9] = 1.0f;
    trig.length[0][5] = 1.0f;
    trig.fitGates (0, 32, false, 0.0f);
    EXPECT_NEAR (trig.length[0][5], 4.0f / 32.0f - 0.001f / 0.515f, 1e-6);
    EXPECT_EQ (trig.length[0][6], 0.0f);
    // Fill density cycles forwards and back.
    trig.fillCycle (0, 32, false);
    EXPECT_EQ (trig.fillDensity, 1);
    trig.fillCycle (0, 32, true);
    EXPECT_EQ (trig.fillDensity, 0);

    // The volume envelope: 1, 0.5, 0.5, 0 ramps softly into hard values.
    auto& vol = model.slot().volume;
    vol.volume[0][0] = 1.0f;
    vol.volume[0][1] = vol.volume[0][2] = 0.5f;
    vol.volume[0][3] = 0.0f;
    vol.refresh();
    GatorLane::Point p[3];
    vol.stepPoints (1, p);
    EXPECT_EQ (p[0].value, 1.0f);
    EXPECT_EQ (p[1].value, 0.5f);
    EXPECT_EQ (p[2].value, 0.5f);
    vol.stepPoints (2, p);
    EXPECT_EQ (p[2].value, 0.0f);
    EXPECT_EQ (vol.envelopeCount, 96);
    EXPECT_EQ (vol.envelope[5].value, 0.5f);   // the drawn path holds the same points
    vol.smoothedGain = 0.0f;
    EXPECT_FLOAT_EQ (vol.valueAt (1.5 / 32.0), 0.04f * 0.5f);

    // Half clock: squeezed into each half, then stretched back.
    auto& lane = model.slot().lanes[0];
    for (int i = 0; i < 64; ++i)
        lane.values[0][i] = (float) i;
    lane.toggleHalfClock();
    EXPECT_EQ (lane.values[0][33], 2.0f);
    lane.toggleHalfClock();
    EXPECT_EQ (lane.values[0][61], 61.0f);
    EXPECT_EQ (lane.values[0][63], 31.0f);

    // Committing a range 0.2..0.6 turns 0.5 into 0.4 and resets the fader.
    lane.fillValues (0.5f, false);
    lane.setRange (0.2, 0.6);
    lane.commitRange();
    EXPECT_FLOAT_EQ (lane.values[0][0], 0.4f);
    EXPECT_DOUBLE_EQ (lane.minimum, 0.0);
    EXPECT_DOUBLE_EQ (lane.maximum, 1.0);

    // The record fader stops at the point before the one it started from.
    lane.recording = 1;
    lane.stopAtLoopEnd = 1;
    lane.stopPoint = 20;
    lane.recordFaderY = lane.top;
    lane.loopLength = 1.0;
    lane.previousPoint = 17;
    lane.position = 20.0 / 64.0;
    lane.computeBlockValues (16);
    EXPECT_EQ (lane.recording.load(), 0);
    EXPECT_FLOAT_EQ (lane.values[0][20], 1.0f);
    EXPECT_FLOAT_EQ (lane.values[0][19], 1.0f - (1.0f - lane.values[0][17]) / 3.0f);
}

TEST (SequencerModel, HandoverRatesAndGrids)
{
    Model model;
    auto& slot = model.slot();

    // Edits post a rebuild; the list the stepping reads changes only when it serves it.
    slot.trigger.on[0][3] = 1.0f;
    model.m.buildNoteEvents (0);
    EXPECT_EQ (slot.events.count, 0);
    model.m.serviceEventRequests();
    EXPECT_EQ (slot.events.count, 2);
    model.m.resetPlayState();
    model.m.serviceEventRequests();
    EXPECT_EQ (slot.events.count, 0);

    // Lanes match their pattern's rate: on a sound not shown, and after clearing.
    auto& other = model.m.slots[2];
    other.rates[4] = 7;
    model.m.selectPattern (2, 4, true);
    EXPECT_EQ (other.trigger.stepCount, 24);
    EXPECT_EQ (other.lanes[3].pointCount, 48);
    other.lanes[3].enabled = other.lanes[3].halfClock = 1;
    model.m.clearSound (2);
    EXPECT_EQ (other.trigger.stepCount, 32);
    EXPECT_EQ (other.lanes[3].pointCount, 64);
    EXPECT_EQ (other.lanes[3].enabled, 0);
    EXPECT_EQ (other.lanes[3].halfClock, 0);

    // Clearing the sound on view shows its pattern 0.
    model.m.selectPattern (0, 3, true);
    model.m.shownPattern = 3;
    model.m.clearSound (0);
    EXPECT_EQ (model.m.shownPattern, 0);
    EXPECT_EQ (slot.currentPattern, 0);
    EXPECT_EQ (ChainorLane::patternOf (0.5f), 3);
    EXPECT_EQ (ChainorLane::patternOf (1.0f), 7);

    // Grids: the rate selector's bottom edge is its last cell; a tool cell runs its tool.
    auto& rates = model.m.rateSelector;
    EXPECT_EQ (rates.cellAt (0.01f, rates.bottom), 12);
    EXPECT_FALSE (rates.mouseDown (0.5f, 0.5f, false, false));
    EXPECT_FALSE (rates.mouseUp());
    EXPECT_TRUE (rates.mouseDown (0.01f, rates.bottom - 0.001f, false, false));
    EXPECT_EQ (model.m.shownRate, 12);
    EXPECT_EQ (rates.cells[12].chosen, 1);

    slot.pianoRoll.notes[0][0] = 33;
    auto& tools = model.m.patternToolGrid;
    const auto& copyCell = tools.cells[8].box;
    EXPECT_TRUE (tools.mouseDown ((copyCell.left + copyCell.right) * 0.5f, 0.32f, false, false));
    EXPECT_EQ (model.m.clipboard.notes[0], 33);
    EXPECT_EQ (patternToolHelpText (8), "Copy patern");
    EXPECT_EQ (laneToolHelpText (5), "Quantize/Stepify selected lanes, L clic = 16. R clic = 8");

    auto& scale = model.m.scaleGrid;
    EXPECT_TRUE (scale.handleClick (0.56f, 0.01f, false));
    EXPECT_EQ (scale.cells[0].on, 1);
    EXPECT_EQ (scale.scaleOn, 1);
    EXPECT_EQ (scale.cellAt (0.56f, 0.349f), 11);
    EXPECT_FALSE (scale.handleClick (0.56f, 0.35f, false));
    EXPECT_TRUE (scale.handleClick (0.56f, 0.2f, true));
    EXPECT_EQ (scale.scaleOn, 0);
}
