// The sequencer page on a real processor: mouse events on the page edit the current sound's
// sequence, the edits play, and the page paints what it holds.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <functional>

#include "ENGINE/AudioPathIds.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/DatabaseInstaller.h"
#include "FILES/PresetFiles.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/PluginEditor.h"
#include "INTERFACE/SKIN/DrawingHelpers.h"
#include "PLATFORM/Platform.h"
#include "ImageChecks.h"
#include "MessagePump.h"
#include "TestEnvironment.h"

namespace sequencer_page_test
{
    struct FakePlayHead : juce::AudioPlayHead
    {
        PositionInfo info;
        juce::Optional<PositionInfo> getPosition() const override { return info; }
    };

    struct SequencerPageFixture : ::testing::Test
    {
        ScopedInstanceFolders folders;
        std::unique_ptr<Quorbel_AudioProcessor> processor;
        std::unique_ptr<Quorbel_AudioProcessorEditor> editor;
        FakePlayHead head;
        static constexpr double rate = 44100.0;
        static constexpr int block = 256;

        void SetUp() override
        {
            ASSERT_TRUE (folders.install());     // the default sounds, not the template kick
            open();
            slot().trigger.clear();
            slot().sequencerOn = 1;
        }
        // A new instance with its editor on the sequencer page.
        void open()
        {
            processor = std::make_unique<Quorbel_AudioProcessor>();
            processor->setPlayConfigDetails (0, 6, rate, block);
            processor->prepareToPlay (rate, block);
            e().appFolders.prefs.fadeAtInit = false;
            editor.reset (dynamic_cast<Quorbel_AudioProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
            e().soundParamValues[0][AudioPathIds::patchOnOff] = 1.0f;
            e().applyParameter (0, AudioPathIds::patchOnOff, false, 0.0, false, true);
            soundops::showSection (e(), 0, 0, 3);
            editor->sequencerPage.setVisible (true);
            page().setBounds (0, 0, 1000, 500);
        }
        // Plays whole blocks from `from` until sample `samples` and returns where sound 0
        // triggered; `afterBlock`, when given, is called after each block with its start.
        std::vector<juce::int64> triggerHits (double samples, juce::int64 from = 0,
                                              const std::function<void (juce::int64)>& afterBlock = {})
        {
            std::vector<juce::int64> hits;
            for (juce::int64 sample = from; sample < (juce::int64) samples; sample += block)
            {
                head.info.setTimeInSamples (sample);
                juce::AudioBuffer<float> buffer (6, block);
                juce::MidiBuffer midi;
                processor->processBlock (buffer, midi);
                if (afterBlock)
                    afterBlock (sample);
                const auto& p = e().sounds[0].midiPlayer;
                for (int i = 0; i < block; ++i)
                    if (p.triggerLane[i] != 0)
                        hits.push_back (sample + i);
            }
            return hits;
        }
        void TearDown() override
        {
            processor->setPlayHead (nullptr);
            editor.reset();
            processor.reset();
        }

        DataManager& e() { return processor->getEngine(); }
        SEQUENCER& page() { return editor->sequencerPage; }
        SeqSoundSlot& slot (int s = 0) { return e().sequencer.slots[s]; }

        juce::MouseEvent event (float x, float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            const juce::Point<float> at { x * (float) page().getWidth(), y * (float) page().getHeight() };
            return { source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &page(), &page(), juce::Time::getCurrentTime(), at,
                     juce::Time::getCurrentTime(), clicks, false };
        }
        void click (float x, float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            page().mouseDown (event (x, y, mods));
            page().mouseUp (event (x, y, {}));
        }
        static float stepX (int i) { return 0.035f + (i + 0.5f) * 0.515f / 32.0f; }

        // The editor's drag tracker as a real gesture leaves it: reset at the press, then
        // moved by a fraction of the page per drag event (after four still updates).
        void startTracking()
        {
            auto& t = editor->dragTracker;
            t.reset (100.0f, 100.0f);
            for (int i = 0; i < 4; ++i)
                t.update (100.0f, 100.0f, editor->getWidth(), editor->getHeight());
        }
        void dragTo (float x, float y, float dx, float dy, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            auto& t = editor->dragTracker;
            t.update ((float) t.x + dx * (float) page().getWidth(), (float) t.y + dy * (float) page().getHeight(),
                      editor->getWidth(), editor->getHeight());
            page().mouseDrag (event (x, y, mods));
        }
        void press (float x, float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            page().mouseDown (event (x, y, mods));
            startTracking();
        }
        void release (float x, float y) { page().mouseUp (event (x, y, {})); }
        void move (float x, float y) { page().mouseMove (event (x, y, {})); }

        // The centre of a note's row in the piano roll as it is shown now.
        float noteY (int note)
        {
            const auto& r = slot().pianoRoll;
            return r.bottom - ((float) (note - r.lowestNote) + 0.5f) * r.rowHeight();
        }
        float laneX (const AutomationLane& l, int point) { return l.left + (point + 0.5f) * (l.right - l.left) / 64.0f; }
        float laneY (const AutomationLane& l, float value) { return l.bottom - value * (l.bottom - l.top); }
        static float centreX (const seq::Box& b) { return (b.left + b.right) / 2; }
        static float centreY (const seq::Box& b) { return (b.top + b.bottom) / 2; }
        juce::Image shot() { return page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f); }
        juce::Colour pixel (const juce::Image& image, float x, float y)
        {
            return image.getPixelAt ((int) (x * (float) page().getWidth()), (int) (y * (float) page().getHeight()));
        }
        // Plays whole blocks under the fake host until the given sample.
        juce::int64 played = 0;
        void playUntil (juce::int64 end)
        {
            processor->setPlayHead (&head);
            head.info.setBpm (120.0);
            head.info.setIsPlaying (true);
            for (; played < end; played += block)
            {
                head.info.setTimeInSamples (played);
                juce::AudioBuffer<float> buffer (6, block);
                juce::MidiBuffer midi;
                processor->processBlock (buffer, midi);
            }
        }
        // Whether any pixel inside the relative box differs between two shots.
        bool differs (const juce::Image& a, const juce::Image& b, float x0, float y0, float x1, float y1)
        {
            const float w = (float) page().getWidth(), h = (float) page().getHeight();
            const auto box = juce::Rectangle<int>::leftTopRightBottom ((int) (x0 * w), (int) (y0 * h), (int) (x1 * w), (int) (y1 * h));
            return differingPixels (a, b, box) > 0;
        }
        juce::String undoLabel() { return e().undo.working.label; }
        int undoDepth() { return e().undo.latestSequence; }
    };
}
using namespace sequencer_page_test;

TEST_F (SequencerPageFixture, TriggerRowDragSetsStepsThatPlayAtTheirSamples)
{
    page().mouseDown (event (stepX (4), 0.12f));
    page().mouseDrag (event (stepX (5), 0.12f));
    page().mouseDrag (event (stepX (6), 0.12f));
    page().mouseUp (event (stepX (6), 0.12f, {}));

    const auto& t = slot().trigger;
    EXPECT_NEAR (t.length[0][4], 0.0293083f, 1e-6f);
    EXPECT_NEAR (t.length[0][5], 0.0293083f, 1e-6f);
    EXPECT_NEAR (t.length[0][6], 0.0309375f, 1e-6f);
    for (int s : { 4, 5, 6 })
    {
        EXPECT_EQ (t.on[0][s], 1.0f);
        EXPECT_EQ (t.velocity[0][s], 1.0f);
    }
    EXPECT_EQ (t.on[0][3], 0.0f);
    EXPECT_EQ (t.on[0][7], 0.0f);
    EXPECT_EQ (e().undo.working.label, "seq edit");

    // One bar at 120 bpm: the notes start at steps 4, 5 and 6.
    processor->setPlayHead (&head);
    head.info.setBpm (120.0);
    head.info.setIsPlaying (true);
    const double spp = rate * 2.0;
    const auto hits = triggerHits (spp);
    std::vector<juce::int64> expected;
    for (int s : { 4, 5, 6 })
        expected.push_back ((juce::int64) std::floor ((s / 32.0 + 5.0e-6) * spp));
    EXPECT_EQ (hits, expected);
}

TEST_F (SequencerPageFixture, AStepFirstSwitchedOnInANewInstanceGetsANewStepsGate)
{
    // A new instance's steps are off with no gate; the first press on one gives it 0.9 of a
    // step (1/32 is a whole step).
    editor.reset();
    processor.reset();
    open();
    const auto& t = slot().trigger;
    for (int p = 0; p < seq::numPatterns; ++p)
        for (int s = 0; s < seq::stepsPerPattern; ++s)
        {
            ASSERT_EQ (t.on[p][s], 0.0f) << p << " " << s;
            ASSERT_EQ (t.length[p][s], 0.0f) << p << " " << s;
            ASSERT_EQ (t.velocity[p][s], 1.0f) << p << " " << s;
        }
    click (stepX (4), 0.12f);
    EXPECT_EQ (t.on[0][4], 1.0f);
    EXPECT_FLOAT_EQ (t.length[0][4], 0.9f / 32.0f);
    EXPECT_EQ (t.velocity[0][4], 1.0f);
}

// A new instance's sequences start blank: every note 64, every automation point 0 (each
// lane's path lies on its floor) and every chain cell on pattern 0.
TEST_F (SequencerPageFixture, ANewInstancesSequencesStartBlank)
{
    editor.reset();
    processor.reset();
    open();
    for (int s = 0; s < seq::numSounds; ++s)
    {
        const auto& sl = slot (s);
        for (const auto& pattern : sl.pianoRoll.notes)
            for (auto note : pattern)
                ASSERT_EQ (note, 64) << s;
        for (const auto& lane : sl.lanes)
            for (const auto& pattern : lane.values)
                for (float v : pattern)
                    ASSERT_EQ (v, 0.0f) << s << " lane " << lane.laneIndex;
        for (float cell : sl.chain.cells)
            ASSERT_EQ (cell, 0.0f) << s;
    }
}

// Every press inside the page is one "seq edit" step, taken at the press before it edits,
// also a press that then hits nothing.
TEST_F (SequencerPageFixture, EveryPressInsideThePageIsAnUndoStep)
{
    const int depth = undoDepth();
    click (0.57f, 0.97f);      // empty corners of the page
    click (0.9f, 0.99f);
    EXPECT_EQ (undoDepth(), depth + 2);
    EXPECT_EQ (undoLabel(), "seq edit");

    page().mouseDown (event (stepX (4), 0.12f));
    EXPECT_EQ (undoDepth(), depth + 3) << "pushed at the press";
    page().mouseUp (event (stepX (4), 0.12f, {}));
    EXPECT_EQ (undoDepth(), depth + 3) << "and not again at the release";
    ASSERT_EQ (slot().trigger.on[0][4], 1.0f);
    soundops::undo (e());
    EXPECT_EQ (slot().trigger.on[0][4], 0.0f) << "the step holds the sequence before the press";
}

// The "preset" button lists the sequence presets of the folder as it is now, also in a fresh
// session where nothing has listed them yet.
TEST_F (SequencerPageFixture, PresetButtonListsTheSequenceFolder)
{
    auto* sequences = e().presetHandlerFor (presetSequencer);
    ASSERT_EQ (sequences->size(), 0);
    const auto folder = e().appFolders.sqpFolder;
    for (auto name : { "a.sqp", "b.sqp" })
        ASSERT_TRUE (presets::writePreset (e(), folder.getChildFile (name), presetSequencer));

    auto& list = editor->listPresets;
    click (0.2075f, 0.0225f);
    ASSERT_TRUE (list.shown);
    EXPECT_EQ (list.fileCount, 2);
    EXPECT_FALSE (list.empty);

    // Pressed again it stays open (Escape closes it); a list that holds files is not scanned
    // again by the button.
    click (0.2075f, 0.0225f);
    EXPECT_TRUE (list.shown && ! list.closing);
    list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (list.closing);
    ASSERT_TRUE (pumpUntil ([&] { return ! list.shown; }));     // the closing animation runs out
    ASSERT_TRUE (presets::writePreset (e(), folder.getChildFile ("c.sqp"), presetSequencer));
    click (0.2075f, 0.0225f);
    EXPECT_EQ (list.fileCount, 2);
    EXPECT_EQ (sequences->size(), 2);
}

TEST_F (SequencerPageFixture, PatternSelectorRightClickMovesAllSoundsAndStopsChains)
{
    for (int s = 0; s < 4; ++s)
        slot (s).chain.chainOn = 1;
    const auto& sel = e().sequencer.patternSelector;
    const auto& cell = sel.cells[3].box;
    click ((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2,
           juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (e().sequencer.shownPattern, 3);
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ (slot (s).currentPattern, 3) << s;
        EXPECT_EQ (slot (s).chain.chainOn, 0) << s;
    }
}

// "+" chooses the next pattern as a click on its number does: the selector marks it, the big
// number names it and the lane tools work on it.
TEST_F (SequencerPageFixture, APatternChosenByKeyIsTheOneShown)
{
    auto& m = e().sequencer;
    for (int p : { 0, 1 })
        std::fill (std::begin (slot().lanes[0].values[p]), std::end (slot().lanes[0].values[p]), p == 0 ? 0.1f : 0.9f);
    const auto clickPattern = [&] (int p) { click (centreX (m.patternSelector.cells[(size_t) p].box), centreY (m.patternSelector.cells[(size_t) p].box)); };
    const juce::Rectangle<int> number (900, 0, 100, 60);     // the big pattern number's corner
    clickPattern (1);
    const auto clicked = shot();
    clickPattern (0);
    const auto before = shot();
    ASSERT_GT (differingPixels (clicked, before, number), 0);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('+', {}, '+')));
    EXPECT_EQ (slot().currentPattern, 1);
    EXPECT_EQ (m.shownPattern, 1);
    for (int p = 0; p < seq::numPatterns; ++p)
        EXPECT_EQ (m.patternSelector.cells[(size_t) p].chosen, p == 1 ? 1 : 0) << p;
    EXPECT_EQ (differingPixels (shot(), clicked, number), 0) << "the big number names the pattern before";

    const auto& copy = m.laneToolGrid.cells[8].box;      // "Copy"
    click (centreX (copy), centreY (copy));
    EXPECT_EQ (m.clipboard.laneValues[0][10], 0.9f) << "the copy took the lanes of the pattern before";
}

TEST_F (SequencerPageFixture, SwingClickTogglesAndAnUpwardDragRaisesTheAmount)
{
    auto& sw = slot().swing[slot().currentPattern];
    const auto on = sw.on;
    click (0.48f, 0.075f);
    EXPECT_NE (sw.on, on);

    // Up by 2 % of the editor's height once the tracker's first four samples are past.
    const float amount = sw.amount;
    const auto onAfterClick = sw.on;
    auto& tracker = editor->dragTracker;
    page().mouseDown (event (0.48f, 0.075f));
    tracker.reset (100.0f, 100.0f);
    for (int i = 0; i < 4; ++i)
        tracker.update (100.0f, 100.0f, editor->getWidth(), editor->getHeight());
    tracker.update (100.0f, 100.0f - 0.02f * (float) editor->getHeight(), editor->getWidth(), editor->getHeight());
    page().mouseDrag (event (0.48f, 0.07f));
    page().mouseUp (event (0.48f, 0.07f, {}));
    EXPECT_NEAR (sw.amount, amount + 0.1f, 1e-4f);
    EXPECT_EQ (sw.on, onAfterClick);

    // A press starts its drag at once: the grid label darkens before any movement, the
    // amount beside it does not.
    const auto before = shot();
    page().mouseDown (event (0.48f, 0.045f));
    const auto pressed = shot();
    page().mouseUp (event (0.48f, 0.045f, {}));
    EXPECT_TRUE (differs (before, pressed, 0.465f, 0.03f, 0.5f, 0.06f));
    EXPECT_FALSE (differs (before, pressed, 0.465f, 0.06f, 0.5f, 0.09f));
}

TEST_F (SequencerPageFixture, RateClickWithMidiLearnArmedPicksTheTargetAndKeepsTheRate)
{
    e().midiLearnMode = true;
    const int rateBefore = slot().rates[slot().currentPattern];
    const auto& cell = e().sequencer.rateSelector.cells[2].box;
    click ((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    EXPECT_EQ (slot().rates[slot().currentPattern], rateBefore);
    EXPECT_EQ (e().midiLearnSound, 0);
    EXPECT_EQ (e().midiLearnId, 600);
    EXPECT_TRUE (e().midiLearnArmed);     // a target is chosen
    EXPECT_TRUE (e().midiLearnMode);      // and learn stays on

    // A click on a pattern chooses again; the shown pattern is not played.
    const int patternBefore = slot().currentPattern;
    const auto& p5 = e().sequencer.patternSelector.cells[5].box;
    click ((p5.left + p5.right) / 2, (p5.top + p5.bottom) / 2);
    EXPECT_EQ (e().midiLearnId, 599);
    EXPECT_EQ (slot().currentPattern, patternBefore);

    // The next controller is learnt for the pattern parameter of sound 0.
    juce::AudioBuffer<float> buffer (6, block);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 64), 0);
    processor->processBlock (buffer, midi);
    EXPECT_EQ (e().sounds[0].midiLearn[599].controller, 20);
    EXPECT_FALSE (e().midiLearnMode);
}

TEST_F (SequencerPageFixture, VolumeAndChainGestures)
{
    // A volume press draws its value; a chain cell at 0.99 shows 6.
    page().mouseDown (event (stepX (3), 0.25f + 0.05f * 0.25f));
    page().mouseUp (event (stepX (3), 0.26f, {}));
    EXPECT_NEAR (slot().volume.volume[0][3], 0.75f, 1e-4f);
    EXPECT_EQ (slot().chain.chainOn, 0);

    slot().chain.cells[2] = 0.99f;
    EXPECT_EQ ((int) (slot().chain.cells[2] * 7.0f), 6);

    // At a triplet rate a right press resets the pattern's 24 steps; the slots after them
    // keep their values for a straight rate.
    const auto& rate12 = e().sequencer.rateSelector.cells[7].box;
    click (centreX (rate12), centreY (rate12));
    ASSERT_EQ (slot().volume.stepCount, 24);
    auto& row = slot().volume.volume[0];
    std::fill (std::begin (row), std::end (row), 0.25f);
    click (0.3f, 0.27f, juce::ModifierKeys::rightButtonModifier);
    for (int i = 0; i < seq::stepsPerPattern; ++i)
        EXPECT_EQ (row[i], i < 24 ? (float) slot().volume.resetState : 0.25f) << i;
}

TEST_F (SequencerPageFixture, PianoRollCreatesMovesAndDeletesNotes)
{
    auto& roll = slot().pianoRoll;
    auto& t = slot().trigger;
    ASSERT_EQ (roll.visibleSpan, 12);
    ASSERT_EQ (roll.lowestNote, 58);       // every note 64 at start-up

    // An empty cell: a note of gate 0.9 / 32 at the clicked pitch, one undo step.
    const int depth = undoDepth();
    click (stepX (5), noteY (62));
    EXPECT_EQ (t.on[0][5], 1.0f);
    EXPECT_EQ (t.velocity[0][5], 1.0f);
    EXPECT_EQ ((int) roll.notes[0][5], 62);
    EXPECT_NEAR (t.length[0][5], 0.9f / 32.0f, 1e-6f);
    EXPECT_EQ (undoDepth(), depth + 1);
    ASSERT_EQ (roll.blockCount, 1);
    EXPECT_EQ (roll.blocks[0].text(), "D3");

    // A block from 5 to 7 may move 5 columns left and 24 right.
    t.length[0][5] = 2.5f / 32.0f;
    press (stepX (5), noteY (62));
    EXPECT_EQ (roll.leftmostShift, -5);
    EXPECT_EQ (roll.rightmostShift, 24);
    // Dragged right and up: it lands on column 9, two notes higher.
    dragTo (stepX (9), noteY (64), 0.05f, 0.0f);
    release (stepX (9), noteY (64));
    EXPECT_EQ (t.on[0][5], 0.0f);
    EXPECT_EQ (t.on[0][9], 1.0f);
    EXPECT_EQ ((int) roll.notes[0][9], 64);
    EXPECT_NEAR (t.length[0][9], 2.5f / 32.0f, 1e-6f);
    EXPECT_EQ (undoDepth(), depth + 2);

    // A column that holds a note refuses the move.
    click (stepX (20), noteY (60));
    press (stepX (9), noteY (64));
    dragTo (stepX (20), noteY (64), 0.05f, 0.0f);
    release (stepX (20), noteY (64));
    EXPECT_EQ (t.on[0][9], 1.0f);
    EXPECT_EQ ((int) roll.notes[0][20], 60);

    // A right click deletes.
    click (stepX (20), noteY (60), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (t.on[0][20], 0.0f);
    EXPECT_EQ (roll.blockCount, 1);
}

TEST_F (SequencerPageFixture, PianoRollLengthensRollsAndDrawsPitches)
{
    auto& roll = slot().pianoRoll;
    auto& t = slot().trigger;
    click (stepX (4), noteY (64));

    // CTRL over the right edge: the pointer in column 10 ends the note there.
    const float edge = roll.blocks[0].box.right;
    move (edge - 0.001f, noteY (64));
    ASSERT_EQ (roll.nearRightEdge, 1);
    press (edge - 0.001f, noteY (64));
    dragTo (stepX (10), noteY (64), 0.1f, 0.0f, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    release (stepX (10), noteY (64));
    EXPECT_NEAR (t.length[0][4], 0.18719f, 1e-5f);
    // Column 0 or 1 gives one step.
    move (roll.blocks[0].box.right - 0.001f, noteY (64));
    press (roll.blocks[0].box.right - 0.001f, noteY (64));
    dragTo (stepX (1), noteY (64), -0.1f, 0.0f, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    release (stepX (1), noteY (64));
    EXPECT_NEAR (t.length[0][4], 1.0f / 32.0f, 1e-6f);

    // SHIFT rolls: each column the pointer crosses takes the pitch under it, once.
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    press (stepX (12), noteY (60), shift);
    dragTo (stepX (12), noteY (60), 0.0f, 0.0f, shift);
    t.velocity[0][12] = 0.5f;               // a second pass over the column writes nothing
    dragTo (stepX (12), noteY (61), 0.0f, 0.0f, shift);
    dragTo (stepX (13), noteY (62), 0.01f, 0.0f, shift);
    release (stepX (13), noteY (62));
    EXPECT_EQ (t.velocity[0][12], 0.5f);
    EXPECT_EQ ((int) roll.notes[0][12], 60);
    EXPECT_EQ (t.on[0][13], 1.0f);
    EXPECT_EQ ((int) roll.notes[0][13], 62);

    // The middle button draws the pitch of the notes under the pointer.
    const auto middle = juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier);
    press (stepX (13), noteY (66), middle);
    release (stepX (13), noteY (66));
    EXPECT_EQ ((int) roll.notes[0][13], 66);
    EXPECT_EQ ((int) roll.notes[0][12], 60);
}

TEST_F (SequencerPageFixture, PianoRollViewZoomWheelAndNames)
{
    auto& roll = slot().pianoRoll;
    struct { int note; const char* name; } names[] = { { 69, "A3" }, { 60, "C3" }, { 0, "C-2" }, { 127, "G8" }, { 128, "" } };
    for (auto n : names)
        EXPECT_EQ (PianoRoll::noteName (n.note), n.name) << n.note;

    // Fitting keeps the first row at note 0 or above.
    for (auto& n : roll.notes[0])
        n = 2;
    roll.fitNoteRange();
    EXPECT_EQ (roll.visibleSpan, 12);
    EXPECT_GE (roll.lowestNote, 0);
    roll.notes[0][0] = 0;
    roll.notes[0][1] = 127;
    roll.fitNoteRange();
    EXPECT_EQ (roll.visibleSpan, 128);
    EXPECT_EQ (roll.lowestNote, 0);
    EXPECT_EQ (roll.scrollPosition, 0.0f);

    // The scroller: a horizontal drag zooms, never beyond 12..128 rows.
    for (auto& n : roll.notes[0])
        n = 64;
    roll.fitNoteRange();
    const auto handle = roll.scrollerHandle;
    press (centreX (handle), centreY (handle));
    EXPECT_EQ (roll.scrollerGrabbed, 1);
    for (int i = 0; i < 6; ++i)
        dragTo (centreX (handle), centreY (handle), 0.2f, 0.0f);
    EXPECT_EQ (roll.visibleSpan, 128);
    for (int i = 0; i < 12; ++i)
        dragTo (centreX (handle), centreY (handle), -0.2f, 0.0f);
    EXPECT_EQ (roll.visibleSpan, 12);
    release (centreX (handle), centreY (handle));
    EXPECT_EQ (roll.scrollerGrabbed, 0);

    // A wheel notch moves the position by a quarter of zoom / 128.
    const float before = roll.scrollPosition;
    page().mouseWheelMove (event (0.3f, 0.6f, {}), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    EXPECT_NEAR (roll.scrollPosition, before + 0.25f * 12.0f / 128.0f, 1e-6f);
    EXPECT_EQ (roll.lowestNote, (int) (116.0f * roll.scrollPosition));
    // Over the automation lanes the wheel does nothing.
    page().mouseWheelMove (event (0.7f, 0.4f, {}), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    EXPECT_NEAR (roll.scrollPosition, before + 0.25f * 12.0f / 128.0f, 1e-6f);
    // Pressing the scroller pushes no undo step.
    const int depth = undoDepth();
    click (centreX (roll.scrollerHandle), centreY (roll.scrollerHandle));
    EXPECT_EQ (undoDepth(), depth);
}

TEST_F (SequencerPageFixture, AutomationLaneDrawing)
{
    auto& lane = slot().lanes[1];
    auto& v = lane.values[0];

    // One move from point 10 to point 20 fills 11..19 on the line between them.
    press (laneX (lane, 10), laneY (lane, 0.2f));
    dragTo (laneX (lane, 20), laneY (lane, 0.7f), 0.02f, -0.01f);
    EXPECT_NEAR (v[10], 0.2f, 0.01f);
    EXPECT_NEAR (v[20], 0.7f, 0.01f);
    for (int i = 11; i < 20; ++i)
        EXPECT_NEAR (v[i], v[10] + (v[20] - v[10]) * (float) (i - 10) / 10.0f, 1e-5f) << i;
    // A move to the neighbouring point fills nothing extra.
    v[22] = 0.33f;
    dragTo (laneX (lane, 21), laneY (lane, 0.9f), 0.002f, 0.0f);
    release (laneX (lane, 21), laneY (lane, 0.9f));
    EXPECT_NEAR (v[21], 0.9f, 0.01f);
    EXPECT_EQ (v[22], 0.33f);
    EXPECT_EQ (lane.drawing, 0);

    // SHIFT draws steps: 12..15 from point 13, 8..15 with the right button.
    std::fill (std::begin (v), std::end (v), 0.5f);
    press (laneX (lane, 13), laneY (lane, 1.0f), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    release (laneX (lane, 13), laneY (lane, 1.0f));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (v[i] == 1.0f, i >= 12 && i <= 15) << i;
    const auto rightShift = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier);
    press (laneX (lane, 13), laneY (lane, 0.0f), rightShift);
    dragTo (laneX (lane, 13), laneY (lane, 0.0f), 0.0f, 0.0f, rightShift);
    release (laneX (lane, 13), laneY (lane, 0.0f));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (v[i] == 0.0f, i >= 8 && i <= 15) << i;

    // The right button sets a level; its text, written by the drag, stays with the lane for its
    // next drawing gesture. A double click puts every point back at the centre.
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    press (laneX (lane, 40), laneY (lane, 0.6f), rightButton);
    dragTo (laneX (lane, 40), laneY (lane, 0.25f), 0.0f, 0.01f, rightButton);
    release (laneX (lane, 40), laneY (lane, 0.25f));
    for (float x : v)
        EXPECT_NEAR (x, 0.25f, 0.01f);
    EXPECT_EQ (lane.valueText, "0.25");
    page().mouseDoubleClick (event (laneX (lane, 40), laneY (lane, 0.8f)));
    for (float x : v)
        EXPECT_EQ (x, 0.5f);

    // CTRL: vertical movement shifts the whole curve.
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    press (laneX (lane, 30), laneY (lane, 0.5f), ctrl);
    dragTo (laneX (lane, 30), laneY (lane, 0.6f), 0.0f, -0.01f, ctrl);
    release (laneX (lane, 30), laneY (lane, 0.6f));
    const float up = 10.0f * 0.01f * (float) page().getHeight() / (float) editor->getHeight();
    for (float x : v)
        EXPECT_NEAR (x, 0.5f + up, 1e-4f);
}

TEST_F (SequencerPageFixture, AutomationLaneButtonsFaderAndTarget)
{
    auto& lane = slot().lanes[2];
    const int depth = undoDepth();
    lane.enabled = 0;
    click (centreX (lane.enableButton), centreY (lane.enableButton));
    EXPECT_EQ (lane.enabled, 1);
    click (centreX (lane.selectButton), centreY (lane.selectButton));
    EXPECT_EQ (lane.selected, 0);
    for (int i = 0; i < 64; ++i)
        lane.values[0][i] = (float) i / 64.0f;
    click (centreX (lane.clockButton), centreY (lane.clockButton));
    EXPECT_EQ (lane.halfClock, 1);
    EXPECT_EQ (lane.values[0][33], 2.0f / 64.0f);
    click (centreX (lane.randomButton), centreY (lane.randomButton));
    EXPECT_EQ (lane.values[0][63], lane.values[0][0]);
    click (centreX (lane.randomButton), centreY (lane.randomButton), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (lane.values[0][17], 0.5f);
    // Each press is a step, the select button's too.
    EXPECT_EQ (undoDepth(), depth + 5);

    // Dragging the range fader's start handle to the right raises the minimum; commit
    // scales the points into the range and resets the fader.
    const auto start = lane.fader.startBox();
    press (centreX (start), centreY (start));
    dragTo (lane.fader.left + 0.25f * (lane.fader.right - lane.fader.left), centreY (start), 0.05f, 0.0f);
    release (lane.fader.left + 0.25f * (lane.fader.right - lane.fader.left), centreY (start));
    EXPECT_GT (lane.minimum, 0.15);
    EXPECT_LT (lane.minimum, 0.35);
    const double minimum = lane.minimum;
    click (centreX (lane.commitButton), centreY (lane.commitButton));
    EXPECT_NEAR (lane.values[0][0], minimum + (1.0 - minimum) * 0.5, 1e-4);
    EXPECT_EQ (lane.minimum, 0.0);

    // The target box asks through the editor's dialog service; Apply assigns the last
    // touched parameter.
    auto& dialogs = DialogService::of (e());
    e().paramInteraction.lastTouchedParam = 49;
    DialogReply apply = DialogReply::button (1);
    apply.choices.add (-2);
    dialogs.scriptReply (apply);
    click (centreX (lane.targetBox), centreY (lane.targetBox));
    ASSERT_FALSE (dialogs.requests().empty());
    const auto& asked = dialogs.requests().back();
    EXPECT_EQ (asked.title, "Target ID, last touched: AB mix");
    apply.choices.set (0, asked.combos[0].selected);
    dialogs.scriptReply (apply);
    pumpMessages();
    EXPECT_EQ (lane.assignRequest.load(), 0);
    click (centreX (lane.targetBox), centreY (lane.targetBox));
    pumpMessages();
    EXPECT_EQ (lane.targetId, 49);
    EXPECT_EQ (lane.idText, "49");

    // Right on the target box clears the target.
    lane.targetId = 20;
    lane.idText = "20";
    lane.enabled = 1;
    click (centreX (lane.targetBox), centreY (lane.targetBox), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (lane.idText, "+");
    EXPECT_EQ (lane.targetId, 0);
    // Only the target goes: the lane stays on and at half speed, its points as squeezed.
    EXPECT_EQ (lane.enabled, 1);
    EXPECT_EQ (lane.halfClock, 1);
}

TEST_F (SequencerPageFixture, RecordFaderRecordsWhilePlayingUntilRelease)
{
    auto& lane = slot().lanes[0];
    std::fill (std::begin (lane.values[0]), std::end (lane.values[0]), 0.0f);
    processor->setPlayHead (&head);
    head.info.setBpm (120.0);
    head.info.setIsPlaying (true);
    juce::int64 sample = 0;
    auto play = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b, sample += block)
        {
            head.info.setTimeInSamples (sample);
            juce::AudioBuffer<float> buffer (6, block);
            juce::MidiBuffer midi;
            processor->processBlock (buffer, midi);
        }
    };
    play (2);

    // The top of the record fader records 1.0 into every point the play point passes.
    press (centreX (lane.recordFader), lane.recordFader.top);
    EXPECT_EQ (lane.recording.load(), 1);
    EXPECT_EQ (lane.enabled, 1);
    play (60);
    const int reached = lane.currentPoint;
    ASSERT_GT (reached, 4);
    for (int i = 1; i < reached; ++i)
        EXPECT_EQ (lane.values[0][i], 1.0f) << i;
    release (centreX (lane.recordFader), lane.recordFader.top);
    EXPECT_EQ (lane.recording.load(), 0);
    play (60);
    EXPECT_EQ (lane.values[0][lane.currentPoint], 0.0f);
    EXPECT_EQ (undoLabel(), "seq edit");
}

TEST_F (SequencerPageFixture, ScreenshotShowsTheStepsAndThePatternHue)
{
    for (int s : { 0, 4, 8 })
    {
        slot().trigger.on[0][s] = 1.0f;
        slot().trigger.fitGate (s);
    }
    e().sequencer.shownPattern = 2;
    e().sequencer.patternSelector.refreshAllCells();
    auto image = page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 1000);
    ASSERT_EQ (image.getHeight(), 500);
    EXPECT_FLOAT_EQ (page().relativeTextHeight, 0.01f);      // at interface text scale 1, whatever the editor's size
    auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("sequencer-page.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);

    // The dot of step 4 is drawn over the row's background; an off step's is not.
    const int dotX = (int) ((0.035f + (4 + 0.475f) * 0.515f / 32.0f) * 1000.0f), dotY = (int) (0.1245f * 500.0f);
    const int offX = (int) ((0.035f + (2 + 0.475f) * 0.515f / 32.0f) * 1000.0f);
    EXPECT_NE (image.getPixelAt (dotX, dotY), image.getPixelAt (offX, dotY));

    // The big pattern number sits in the top-right corner at hue 90 degrees.
    bool hueFound = false;
    for (int y = 0; y < 60 && ! hueFound; ++y)
        for (int x = 940; x < 1000 && ! hueFound; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            hueFound = c.getSaturation() > 0.3f && std::abs (c.getHue() * 360.0f - 90.0f) < 15.0f;
        }
    EXPECT_TRUE (hueFound);

    // The loop spans the whole pattern: no loop marks darken the row outside it.
    EXPECT_EQ (slot().loop.quantLength, 1.0f);
}

// The automation lane's output range and the RF loop show the pressed part in their skin's
// "On" colours and the borders a drag concerns in "Border_On"; at rest "Off" and "Border_Off".
TEST_F (SequencerPageFixture, RangeFadersShowTheirRestAndPressedColours)
{
    auto& pal = TSKIN::instance().palette.SEQ;
    ScopedColours colours;
    colours.set (pal.HRF.Off, 0xff203040);
    colours.set (pal.HRF.On, 0xff40a060);
    colours.set (pal.HRF.Border_Off, 0xff705010);
    colours.set (pal.HRF.Border_On, 0xffe0c020);
    colours.set (pal.HRFLOOP.Off, 0xff302040);
    colours.set (pal.HRFLOOP.On, 0xffa04060);
    colours.set (pal.HRFLOOP.Border_Off, 0xff107050);
    colours.set (pal.HRFLOOP.Border_On, 0xff20c0e0);

    const float W = (float) page().getWidth(), H = (float) page().getHeight();
    // Pixels of the colour along a box's top edge.
    auto topEdge = [&] (const juce::Image& image, const seq::Box& b, juce::Colour c)
    {
        int n = 0;
        for (int x = (int) (b.left * W) + 2; x < (int) (b.right * W) - 2; ++x)
            for (int y = juce::roundToInt (b.top * H) - 1; y <= juce::roundToInt (b.top * H) + 1; ++y)
                n += image.getPixelAt (x, y) == c ? 1 : 0;
        return n;
    };

    slot().lanes[2].enabled = 1;     // a disabled lane is drawn darkened
    auto& fader = slot().lanes[2].fader;
    const auto bar = fader.barBox();
    const float barY = (bar.top + bar.bottom) * 0.5f;
    const int barWidth = (int) ((bar.right - bar.left) * W) - 4;
    auto rest = shot();
    EXPECT_EQ (pixel (rest, centreX (bar), barY), pal.HRF.Off);
    press (centreX (bar), barY);
    auto held = shot();
    EXPECT_EQ (pixel (held, centreX (bar), barY), pal.HRF.On);
    EXPECT_LT (topEdge (held, bar, pal.HRF.Border_On), barWidth / 2);     // the bar has no outline
    release (centreX (bar), barY);

    // The RF loop's bar pressed: the bar in "On", both handles' borders in "Border_On".
    auto& loop = slot().loop;
    const float loopY = (loop.bar.top + loop.bar.bottom) * 0.5f;
    rest = shot();
    EXPECT_EQ (pixel (rest, centreX (loop.bar), loopY), pal.HRFLOOP.Off);
    EXPECT_GT (topEdge (rest, loop.startHandle, pal.HRFLOOP.Border_Off), 0);
    press (centreX (loop.bar), loopY);
    ASSERT_EQ (loop.barPressed, 1);
    held = shot();
    EXPECT_EQ (pixel (held, centreX (loop.bar), loopY), pal.HRFLOOP.On);
    EXPECT_GT (topEdge (held, loop.startHandle, pal.HRFLOOP.Border_On), 0);
    EXPECT_GT (topEdge (held, loop.endHandle, pal.HRFLOOP.Border_On), 0);
    release (centreX (loop.bar), loopY);
}

// A note drawn on an empty cell writes only its own step: the note before keeps its length
// and its release.
TEST_F (SequencerPageFixture, ANewNoteLeavesTheNoteBeforeItWhole)
{
    auto& t = slot().trigger;
    click (stepX (4), noteY (64));
    t.length[0][4] = 4.0f / 32.0f;
    click (stepX (6), noteY (62));
    ASSERT_EQ (t.on[0][6], 1.0f);
    EXPECT_EQ (t.length[0][4], 4.0f / 32.0f);

    e().sequencer.serviceEventRequests();
    const auto& events = slot().events;
    ASSERT_EQ (events.count, 4);
    EXPECT_EQ (events[1].kind, 0);
    EXPECT_EQ (events[1].note, 64);
    EXPECT_DOUBLE_EQ (events[1].position, 8.0 / 32.0);
}

// A gate dragged short behind the play cursor releases its sounding note at once rather than
// holding it until the pattern comes round; the notes after it still play.
TEST_F (SequencerPageFixture, ShorteningASoundingGateReleasesItsNote)
{
    auto& t = slot().trigger;
    t.on[0][0] = 1.0f;
    t.length[0][0] = 0.9f;
    t.on[0][20] = 1.0f;
    t.length[0][20] = 0.9f / 32.0f;
    e().sequencer.buildNoteEvents (0);
    playUntil (27648);                        // the last block starts in step 9 of 32 at 120 bpm
    const auto& player = e().sounds[0].midiPlayer;
    ASSERT_EQ (player.heldNoteCount(), 1);
    ASSERT_EQ (t.lastOnStep, 0);
    ASSERT_EQ (t.currentStep, 9);

    press (stepX (0), 0.2f);
    dragTo (stepX (0), 0.2f, -2.0f, 0.0f);
    release (stepX (0), 0.2f);
    EXPECT_FLOAT_EQ (t.length[0][0], 1.0f / 64.0f);
    playUntil (played + block);
    EXPECT_EQ (player.heldNoteCount(), 0);
    const auto step20 = (juce::int64) std::floor ((20.0 / 32.0 + 5.0e-6) * rate * 2.0);
    playUntil (step20 - step20 % block);
    playUntil (played + block);
    EXPECT_NE (player.triggerLane[step20 % block], 0);
}

// The pad's ball sits under the pointer, the cross lines drawn over it; a wheel is no press.
TEST_F (SequencerPageFixture, XyPadBallFollowsThePointerUnderItsCrossLines)
{
    ScopedColours colours;
    auto& pal = TSKIN::instance().palette.SEQ.XYPAD;
    colours.set (pal.Ball_On, 0xff20e020);
    colours.set (pal.Line_On, 0xffe02020);
    const auto& pad = e().sequencer.xyPads[0];
    const float x = pad.box.left + 0.6f * (pad.box.right - pad.box.left), y = pad.box.top + 0.7f * (pad.box.bottom - pad.box.top);
    press (x, y);
    ASSERT_EQ (pad.pressed, 1);
    const auto image = shot();
    const int px = (int) (x * 1000.0f), py = (int) (y * 500.0f);
    EXPECT_EQ (image.getPixelAt (px + 2, py + 2), pal.Ball_On);
    EXPECT_EQ (image.getPixelAt (px + 40, py), pal.Line_On);
    EXPECT_EQ (image.getPixelAt (px, py + 40), pal.Line_On);
    EXPECT_EQ (image.getPixelAt (px, py + 2), pal.Line_On);      // over the ball
    release (x, y);
    EXPECT_EQ (pad.pressed, 0);

    page().mouseWheelMove (event (x, y, {}), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    EXPECT_EQ (pad.pressed, 0);
    EXPECT_EQ (slot().lanes[pad.xLane].xyRecording, 0);
}

// A tool cell under the pointer is outlined in the highlight colour and filled with it only
// while the button is held.
TEST_F (SequencerPageFixture, ToolCellsShowHoverAndPress)
{
    ScopedColours colours;
    auto& mx = TSKIN::instance().palette.SEQ.MX_BUTTONS;
    colours.set (mx.Hi, 0xff3050f0);
    const auto cell = e().sequencer.patternToolGrid.cells[8].box;      // "Copy"
    const auto r = relativeToPixelRect (RelativeBox { cell.left, cell.top, cell.right, cell.bottom }, 1000.0f, 500.0f);
    const float x = centreX (cell), y = centreY (cell);

    move (x, y);
    auto image = shot();
    EXPECT_EQ (image.getPixelAt (r.getX() + 6, r.getY()), mx.Hi);
    EXPECT_NE (image.getPixelAt (r.getX() + 3, r.getY() + 3), mx.Hi);
    page().mouseDown (event (x, y));
    image = shot();
    EXPECT_EQ (image.getPixelAt (r.getX() + 3, r.getY() + 3), mx.Hi);
    release (x, y);
    image = shot();
    EXPECT_NE (image.getPixelAt (r.getX() + 3, r.getY() + 3), mx.Hi);
    EXPECT_EQ (image.getPixelAt (r.getX() + 6, r.getY()), mx.Hi);

    // Leaving the grid takes the outline away.
    move (0.9f, 0.99f);
    EXPECT_NE (shot().getPixelAt (r.getX() + 6, r.getY()), mx.Hi);
}

// Inside a loop, the top of the piano roll carries a lighter band.
TEST_F (SequencerPageFixture, LoopMarksLightenTheTopOfThePianoRoll)
{
    ScopedColours colours;
    colours.set (TSKIN::instance().palette.SEQ.LOOP.Lighten, 0x40ffffff);
    slot().loop.rawStart = 0.25f;
    slot().loop.rawEnd = 0.5f;
    slot().loop.setValues();
    ASSERT_NE (slot().loop.quantLength, 1.0f);
    const auto image = shot();
    const float top = slot().pianoRoll.top;
    const auto band = pixel (image, stepX (12), top + 0.005f), below = pixel (image, stepX (12), top + 0.02f);
    EXPECT_GT (band.getBrightness(), below.getBrightness() + 0.02f);
    EXPECT_EQ (pixel (image, stepX (2), top + 0.005f), pixel (image, stepX (2), top + 0.02f));   // none outside the loop
}

// The gate lane is covered with its skin colour as the skin gives it; the built-in cover,
// which every shipped skin derives from, is translucent, so the lane's curve shows through.
TEST_F (SequencerPageFixture, GateLaneCoverIsTheSkinsColour)
{
    EXPECT_LT (TSKIN().palette.SEQ.LANE.Gate_Lane_Bg.getAlpha(), 0xff);
    ScopedColours colours;
    auto& pal = TSKIN::instance().palette.SEQ.LANE;
    colours.set (pal.Bg, 0xff101010);
    auto& gate = slot().lanes[seq::gateLane];
    gate.enabled = 1;
    const float x = gate.left + 0.5f * (gate.right - gate.left), y = gate.top + 0.8f * (gate.bottom - gate.top);
    for (juce::uint32 cover : { 0xffff0000u, 0x80ff0000u, 0x40ff0000u })
    {
        colours.set (pal.Gate_Lane_Bg, cover);
        const int alpha = (int) (cover >> 24);
        const auto c = pixel (shot(), x, y);
        EXPECT_NEAR ((int) c.getRed(), 0x10 + (0xff - 0x10) * alpha / 255, 2) << std::hex << cover;
        EXPECT_NEAR ((int) c.getGreen(), 0x10 * (255 - alpha) / 255, 2) << std::hex << cover;
    }
}

// A dragged note is filled in the pressed note's border colour over its outline.
TEST_F (SequencerPageFixture, DraggedNoteColours)
{
    ScopedColours colours;
    auto& pal = TSKIN::instance().palette.SEQ.PIANO_ROLL;
    colours.set (pal.Note_Msdwn, 0xffe03030);
    colours.set (pal.Note_Msdwn_Border, 0xff3030e0);
    auto& roll = slot().pianoRoll;
    click (stepX (4), noteY (64));
    slot().trigger.length[0][4] = 3.0f / 32.0f;
    press (stepX (5), noteY (64));
    const auto image = shot();
    ASSERT_GE (roll.hoveredBlock, 0);
    const auto box = roll.blocks[(size_t) roll.hoveredBlock].box;
    EXPECT_EQ (pixel (image, centreX (box), centreY (box)), pal.Note_Msdwn_Border);
    release (stepX (5), noteY (64));
}

// Moving a note while another one sounds names the sounding note's step.
TEST_F (SequencerPageFixture, MovingANoteShowsTheSoundingStep)
{
    auto& roll = slot().pianoRoll;
    click (stepX (0), noteY (64));
    click (stepX (8), noteY (62));
    shot();                                   // painting finds the note under the play column
    ASSERT_GE (roll.soundingBlock, 0);
    ASSERT_EQ (roll.blocks[(size_t) roll.soundingBlock].start, 0);
    press (stepX (8), noteY (62));
    dragTo (stepX (8), noteY (65), 0.0f, -0.05f);
    EXPECT_EQ ((int) roll.notes[0][8], 65);
    EXPECT_EQ (roll.infoText, "0");
    release (stepX (8), noteY (65));
}

// An automation lane names a part once: leaving the lane and coming back says nothing again.
TEST_F (SequencerPageFixture, AutomationLaneHelpIsNotRepeatedAfterLeaving)
{
    const auto& lane = slot().lanes[0];
    const auto& pad = e().sequencer.xyPads[0].box;
    move (laneX (lane, 20), laneY (lane, 0.3f));
    EXPECT_TRUE (editor->bubble.text.startsWith ("Automation Lane:"));
    move (centreX (pad), centreY (pad));
    EXPECT_TRUE (editor->bubble.text.startsWith ("XY pad"));
    move (laneX (lane, 20), laneY (lane, 0.3f));
    EXPECT_TRUE (editor->bubble.text.startsWith ("XY pad"));
}

// After a press on the rate selector, a drag beside its column keeps choosing by height.
TEST_F (SequencerPageFixture, RateDragChoosesByHeight)
{
    const auto& selector = e().sequencer.rateSelector;
    const auto c2 = selector.cells[2].box, c5 = selector.cells[5].box;
    press (centreX (c2), centreY (c2));
    ASSERT_EQ (e().sequencer.shownRate, 2);
    dragTo (selector.right + 0.02f, centreY (c5), 0.0f, 0.1f);
    EXPECT_EQ (e().sequencer.shownRate, 5);
    EXPECT_EQ (slot().rates[slot().currentPattern], 5);
    EXPECT_EQ (slot().trigger.stepCount, 24);
    release (selector.right + 0.02f, centreY (c5));
    EXPECT_EQ (selector.pressed, 0);
}

// The framework reports a double click after its release: the gesture it starts ends with it,
// is one undo step, and leaves nothing drawing under a pointer moved without a button.
TEST_F (SequencerPageFixture, ADoubleClickEndsItsOwnGesture)
{
    auto& volume = slot().volume;
    volume.fillAll (0.5f);
    const int depth = undoDepth();
    page().mouseDoubleClick (event (stepX (3), 0.27f));
    EXPECT_EQ (volume.volume[0][3], 1.0f);        // the first reset sets every step to 1
    EXPECT_EQ (volume.gestureActive, 0);
    EXPECT_EQ (undoDepth(), depth + 1);

    volume.fillAll (0.5f);
    page().mouseDown (event (stepX (5), 0.26f));
    page().mouseUp (event (stepX (5), 0.26f, {}));
    move (stepX (8), 0.29f);
    EXPECT_EQ (volume.volume[0][8], 0.5f);
}

// Deleting the note that sounds stops it, and the pattern's other notes play on: through the
// trigger lane's gate area, its row and the piano roll alike.
TEST_F (SequencerPageFixture, DeletingTheSoundingNoteLeavesTheOtherNotesPlaying)
{
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    struct Case { const char* where; float x, y; bool pianoRoll; };
    const Case cases[] = { { "trigger gate area", stepX (0), 0.2f, false },
                           { "trigger row", stepX (0), 0.12f, false },
                           { "piano roll", stepX (0), 0.0f, true } };
    bool first = true;
    for (const auto& c : cases)
    {
        if (! first)
        {
            editor.reset();
            processor.reset();
            open();
            slot().trigger.clear();
            slot().sequencerOn = 1;
            played = 0;
        }
        first = false;

        auto& t = slot().trigger;
        for (int s : { 0, 8, 16, 24 })
        {
            t.on[0][s] = 1.0f;
            t.length[0][s] = 0.9f / 32.0f;
        }
        e().sequencer.buildNoteEvents (0);
        playUntil (4 * block);                       // step 0 has started its note
        const auto& player = e().sounds[0].midiPlayer;
        ASSERT_EQ (t.lastOnStep, 0) << c.where;
        ASSERT_EQ (player.heldNoteCount(), 1) << c.where;

        if (c.pianoRoll)
        {
            shot();                                  // painting finds the note under the play column
            ASSERT_EQ (slot().pianoRoll.soundingBlock, 0) << c.where;
            click (c.x, noteY (64), right);
        }
        else
        {
            click (c.x, c.y, right);
        }
        ASSERT_EQ (t.on[0][0], 0.0f) << c.where;

        // The rest of the pattern (two seconds at 120 bpm): the deleted note is stopped, the
        // notes of steps 8, 16 and 24 start where they fall.
        const auto hits = triggerHits (rate * 2.0, played, [&] (juce::int64 start)
        {
            if (start == 4 * block)
            {
                EXPECT_EQ (player.heldNoteCount(), 0) << c.where;
            }
        });
        std::vector<juce::int64> expected;
        for (int s : { 8, 16, 24 })
            expected.push_back ((juce::int64) std::floor ((s / 32.0 + 5.0e-6) * rate * 2.0));
        EXPECT_EQ (hits, expected) << c.where;
    }
}

// After a rate change the loop takes its steps from where its handles stand: a start handle
// released on step 9 of 32 starts a triplet loop on step 7 of 24 (0.28125 of the pattern), so
// step 6 never plays there.
TEST_F (SequencerPageFixture, ARateChangeRequantisesTheLoopFromItsHandles)
{
    auto& loop = slot().loop;
    const float loopY = (loop.top + loop.bottom) * 0.5f;
    const float grab = centreX (loop.startHandle) - loop.startPosition;
    press (centreX (loop.startHandle), loopY);
    ASSERT_EQ (loop.startDrag, 1);
    const float target = loop.left + 0.27f * (loop.right - loop.left);     // 8.64 steps of 32
    dragTo (target + grab, loopY, 0.05f, 0.0f);
    release (target + grab, loopY);
    ASSERT_EQ (loop.quantStartIndex, 9);

    const auto& cell = e().sequencer.rateSelector.cells[7].box;         // "12", a triplet rate
    click (centreX (cell), centreY (cell));
    ASSERT_EQ (slot().trigger.stepCount, 24);
    EXPECT_EQ (loop.quantStartIndex, 7);
    EXPECT_FLOAT_EQ (loop.quantStart, 7.0f / 24.0f);

    auto& t = slot().trigger;
    for (int s : { 6, 7 })
    {
        t.on[0][s] = 1.0f;
        t.length[0][s] = 0.5f / 24.0f;
    }
    e().sequencer.buildNoteEvents (0);
    processor->setPlayHead (&head);
    head.info.setBpm (120.0);
    head.info.setIsPlaying (true);
    const double spp = rate * 2.0;              // rate 7: a pattern is four beats
    const auto hits = triggerHits (spp);
    // Step 7 opens the loop at its start and again when it comes round, 17 steps later.
    ASSERT_EQ (hits.size(), 2u);
    EXPECT_LT (hits[0], 4);
    EXPECT_NEAR ((double) hits[1], 17.0 / 24.0 * spp, 4.0);
}

// The tool grids remember the last cell they named for the whole process: another instance's
// page hovering that cell says nothing, and says it again once another cell came between.
TEST_F (SequencerPageFixture, ToolHelpIsRememberedAcrossInstances)
{
    const auto& grid = e().sequencer.patternToolGrid;
    const float y = centreY (grid.cells[3].box);
    move (centreX (grid.cells[2].box), y);
    move (centreX (grid.cells[3].box), y);
    ASSERT_EQ (editor->bubble.text, patternToolHelpText (3));

    editor.reset();
    processor.reset();
    open();
    const auto& other = e().sequencer.patternToolGrid;
    move (centreX (other.cells[3].box), y);
    EXPECT_NE (editor->bubble.text, patternToolHelpText (3));
    move (centreX (other.cells[4].box), y);
    move (centreX (other.cells[3].box), y);
    EXPECT_EQ (editor->bubble.text, patternToolHelpText (3));
}

// The chain lane's playhead grows from the lane's left edge to the chain position: nothing at
// the chain's start, a quarter of the lane at beat 8 of 32.
TEST_F (SequencerPageFixture, ChainPlayheadGrowsFromTheLaneStart)
{
    ScopedColours colours;
    auto& pal = TSKIN::instance().palette.SEQ.CHAINOR;
    colours.set (pal.Progress_Bar, 0xffff0000);
    colours.set (pal.Progress_Bar_Border, 0xffff0000);
    colours.set (pal.Bg, 0xff202020);
    colours.set (pal.Mod4_Bg, 0);
    colours.set (pal.Mod8_Bg, 0);
    auto& chain = slot().chain;
    chain.chainOn = 1;
    auto isBar = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 80; };
    const float y = chain.y0 + 0.005f, width = chain.x1 - chain.x0;

    playUntil (block);
    ASSERT_LT (chain.chainStart, 0.001);
    EXPECT_FALSE (isBar (pixel (shot(), chain.x0 + 0.005f, y)));

    played = (juce::int64) (rate * 4.0);        // beat 8 at 120 bpm
    playUntil (played + block);
    ASSERT_NEAR (chain.chainStart, 0.25, 0.001);
    const auto image = shot();
    EXPECT_TRUE (isBar (pixel (image, chain.x0 + 0.2f * width, y)));
    EXPECT_FALSE (isBar (pixel (image, chain.x0 + 0.3f * width, y)));
}

// The note under the play column is drawn in the trigger lane's flash colour as the lane left
// it; a lane that has flashed nothing (its sound off) leaves the note's own colours.
TEST_F (SequencerPageFixture, ASoundingNoteTakesTheLanesFlashColourOnly)
{
    ScopedColours colours;
    auto& pal = TSKIN::instance().palette.SEQ;
    colours.set (pal.TRIGG.Flash, 0xff00ff00);
    colours.set (pal.PIANO_ROLL.Note_Current, 0xff0000ff);
    auto& t = slot().trigger;
    t.on[0][0] = 1.0f;
    t.length[0][0] = 4.0f / 32.0f;
    e().soundParamValues[0][AudioPathIds::patchOnOff] = 0.0f;
    e().applyParameter (0, AudioPathIds::patchOnOff, false, 0.0, false, true);
    ASSERT_FALSE (e().sounds[0].soundOn);

    const auto image = shot();
    auto& roll = slot().pianoRoll;
    ASSERT_EQ (roll.soundingBlock, 0);
    const auto b = roll.blocks[0].box;
    EXPECT_EQ (pixel (image, b.left + 0.7f * (b.right - b.left), centreY (b)), juce::Colour (0xff0000ff));

    // Switched on, a lane that has played nothing yet flashes nothing either.
    e().soundParamValues[0][AudioPathIds::patchOnOff] = 1.0f;
    e().applyParameter (0, AudioPathIds::patchOnOff, false, 0.0, false, true);
    ASSERT_TRUE (e().sounds[0].soundOn);
    EXPECT_EQ (pixel (shot(), b.left + 0.7f * (b.right - b.left), centreY (b)), juce::Colour (0xff0000ff));
}

// The last played step's gate bar flashes, outlined in its flash colour brightened as the
// framework brightens by 0.4. Measured on a row that the bar's fill and outline both cover
// whole, against the page without the flash (its sound off).
TEST_F (SequencerPageFixture, FlashBarIsOutlinedInItsColourBrightened)
{
    ScopedColours colours;
    colours.set (TSKIN::instance().palette.SEQ.TRIGG.Flash, 0xff00644b);
    page().setBounds (0, 0, 1000, 1000);
    auto& t = slot().trigger;
    t.on[0][4] = 1.0f;
    t.length[0][4] = 0.25f;
    t.velocity[0][4] = 1.0f;
    playUntil ((juce::int64) (4.5 * rate * 2.0 / 32.0));     // the cursor on step 4
    ASSERT_EQ (t.lastOnStep, 4);
    ASSERT_EQ (t.currentStep, 4);

    const auto flashed = shot();
    const auto flash = juce::Colour (t.flashColour);
    ASSERT_GT (flash.getAlpha(), 100);
    e().soundParamValues[0][AudioPathIds::patchOnOff] = 0.0f;
    e().applyParameter (0, AudioPathIds::patchOnOff, false, 0.0, false, true);
    const auto plain = shot();

    // The bar's top edge lies on pixel row 149: that row is under the fill and the outline.
    for (int step : { 7, 9, 11 })
    {
        const int x = (int) (stepX (step) * 1000.0f), y = 149;
        juce::Image expected (juce::Image::ARGB, 1, 1, true);
        expected.setPixelAt (0, 0, plain.getPixelAt (x, y));
        {
            juce::Graphics g (expected);
            g.fillAll (flash);
            g.fillAll (flash.brighter (0.4f));
        }
        EXPECT_EQ (flashed.getPixelAt (x, y), expected.getPixelAt (0, 0)) << step;
    }
}

// The RF loop takes the pointer on its left and top edges, not on its right and bottom ones.
TEST_F (SequencerPageFixture, RfLoopEdges)
{
    const auto& loop = slot().loop;
    const auto& pad = e().sequencer.xyPads[0].box;
    const float midX = (loop.left + loop.right) * 0.5f, midY = (loop.top + loop.bottom) * 0.5f;
    struct { const char* edge; float x, y; bool inside; } edges[] = { { "left", loop.left, midY, true },
                                                                       { "top", midX, loop.top, true },
                                                                       { "right", loop.right, midY, false },
                                                                       { "bottom", midX, loop.bottom, false } };
    for (const auto& edge : edges)
    {
        move (centreX (pad), centreY (pad));     // another help line
        move (0.57f, 0.97f);                       // off the loop, where nothing speaks
        move (edge.x, edge.y);
        EXPECT_EQ (editor->bubble.text.startsWith ("RF Loop"), edge.inside) << edge.edge;
        EXPECT_EQ (loop.hover != 0, edge.inside) << edge.edge;
    }
}

// The scroller's handle moves only when the first visible row changes. A fit leaves the row
// it starts from to the next scroll, which then names it in the info text.
TEST_F (SequencerPageFixture, ScrollerHandleFollowsTheFirstVisibleRow)
{
    auto& roll = slot().pianoRoll;
    roll.fitNoteRange();
    page().mouseWheelMove (event (0.3f, 0.6f, {}), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    ASSERT_NE (roll.lowestNote, 58);
    click (centreX (roll.scrollerHandle), centreY (roll.scrollerHandle), juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (roll.lowestNote, 58);

    const auto handle = roll.scrollerHandle;
    press (centreX (handle), centreY (handle));
    ASSERT_EQ (roll.scrollerGrabbed, 1);
    dragTo (centreX (handle), centreY (handle), 0.0f, -0.001f);
    EXPECT_EQ (roll.lowestNote, 58);
    EXPECT_EQ (roll.infoText, "Scrolling : 58 | Zooming : 12");

    const auto kept = roll.scrollerHandle;
    dragTo (centreX (handle), centreY (handle), 0.0f, -0.001f);
    ASSERT_EQ (roll.lowestNote, 58);
    EXPECT_EQ (roll.scrollerHandle.top, kept.top);
    EXPECT_EQ (roll.scrollerHandle.bottom, kept.bottom);

    dragTo (centreX (handle), centreY (handle), 0.0f, -0.02f);
    EXPECT_GT (roll.lowestNote, 58);
    EXPECT_LT (roll.scrollerHandle.top, kept.top);
    release (centreX (handle), centreY (handle));
}

// A note's name starts at its block's left edge.
TEST_F (SequencerPageFixture, NoteNamesStartAtTheBlocksLeftEdge)
{
    ScopedColours colours;
    auto& pal = TSKIN::instance().palette.SEQ.PIANO_ROLL;
    colours.set (pal.Note_Name, 0xffff00ff);
    colours.set (pal.Note_Current, 0xff000000);
    colours.set (pal.Note_Current_Border, 0xff000000);
    auto& roll = slot().pianoRoll;
    click (stepX (4), noteY (64));
    slot().trigger.length[0][4] = 8.0f / 32.0f;
    shot();                                    // the blocks follow the longer gate
    const auto image = shot();
    ASSERT_EQ (roll.blockCount, 1);
    const auto r = relativeToPixelRect (RelativeBox { roll.blocks[0].box.left, roll.blocks[0].box.top,
                                                      roll.blocks[0].box.right, roll.blocks[0].box.bottom }, page().getLocalBounds());
    int first = -1;
    for (int x = r.getX(); x < r.getRight() && first < 0; ++x)
        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getRed() > 60 && c.getBlue() > 60 && c.getGreen() < 40)
            {
                first = x;
                break;
            }
        }
    ASSERT_GE (first, 0);
    EXPECT_LT (first - r.getX(), 2);
}

// While it records, the record fader's cursor is centred on the height it records.
TEST_F (SequencerPageFixture, RecordFaderCursorCentresOnTheRecordedHeight)
{
    ScopedColours colours;
    auto& pal = TSKIN::instance().palette.SEQ.LANE;
    colours.set (pal.Fader_Cursor_Rec, 0xffff0000);
    colours.set (pal.Fader_Cursor_Border_Rec, 0xffff0000);
    colours.set (pal.Fader_Bg, 0xff000000);
    colours.set (pal.Fader_Border_Rec, 0xff000000);
    page().setBounds (0, 0, 1000, 2000);      // a thousandth of the height is two pixels
    auto& lane = slot().lanes[0];
    const float x = centreX (lane.recordFader), y = lane.top + 0.5f * (lane.bottom - lane.top);
    playUntil (2 * block);
    press (x, y);
    playUntil (played + 4 * block);
    ASSERT_EQ (lane.recording.load(), 1);
    const auto image = shot();
    auto isCursor = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60; };
    EXPECT_TRUE (isCursor (pixel (image, x, y + 0.0008f)));
    EXPECT_FALSE (isCursor (pixel (image, x, y - 0.0018f)));
    release (x, y);
}

// Two instances' editors refreshing in turn each take their sequencer's step mark within two
// refreshes: the every-second-refresh toggle is each editor's own.
TEST_F (SequencerPageFixture, TwoEditorsRefreshingInTurnBothMoveTheirCursors)
{
    auto second = std::make_unique<Quorbel_AudioProcessor>();
    std::unique_ptr<Quorbel_AudioProcessorEditor> secondEditor (dynamic_cast<Quorbel_AudioProcessorEditor*> (second->createEditor()));
    ASSERT_NE (secondEditor, nullptr);
    auto& other = second->getEngine();
    soundops::showSection (other, 0, 0, 3);
    ASSERT_TRUE (other.pageShown[3]);

    e().sequencer.stepChanged = 1;
    other.sequencer.stepChanged = 1;
    for (int round = 0; round < 2; ++round)
    {
        editor->refresh();
        secondEditor->refresh();
    }
    EXPECT_EQ (e().sequencer.stepChanged, 0);
    EXPECT_EQ (other.sequencer.stepChanged, 0);
    secondEditor.reset();
}

// At a triplet rate a lane has 48 points, placed at a 48th of its width, but its play cursor
// and its record start box stay a 64th of the width wide.
TEST_F (SequencerPageFixture, LaneCursorAndRecordStartAreASixtyFourthWideAtTripletRates)
{
    ScopedColours colours;
    auto& pal = TSKIN::instance().palette.SEQ.LANE;
    colours.set (pal.Cursor, 0xffff0000);
    colours.set (pal.Rec_Start, 0xff00ff00);
    page().setBounds (0, 0, 4000, 1000);
    const auto& cell = e().sequencer.rateSelector.cells[7].box;         // "12", a triplet rate
    click (centreX (cell), centreY (cell));
    auto& lane = slot().lanes[0];
    ASSERT_EQ (lane.pointCount, 48);

    playUntil (2 * block);
    press (centreX (lane.recordFader), lane.recordFader.top);     // records 1.0: the path runs along the top
    playUntil (played + 30 * block);
    ASSERT_EQ (lane.recording.load(), 1);
    ASSERT_GT (lane.currentPoint, lane.recordStartPoint + 1);
    const auto image = shot();
    release (centreX (lane.recordFader), lane.recordFader.top);

    const float W = (float) page().getWidth(), width = (lane.right - lane.left) * W;
    const int y = (int) ((lane.top + 0.7f * (lane.bottom - lane.top)) * (float) page().getHeight());
    struct Case { const char* name; juce::Colour colour; int point; };
    for (const auto& c : { Case { "play cursor", juce::Colour (0xffff0000), lane.currentPoint },
                           Case { "record start", juce::Colour (0xff00ff00), lane.recordStartPoint } })
    {
        int first = -1, count = 0;
        for (int x = (int) (lane.left * W); x < (int) (lane.right * W); ++x)
            if (pixelsCloseTo (image, { x, y, 1, 1 }, c.colour, 60) == 1)
            {
                first = first < 0 ? x : first;
                ++count;
            }
        EXPECT_NEAR ((float) first, lane.left * W + width * (float) c.point / 48.0f, 1.5f) << c.name << ": at its point";
        EXPECT_NEAR ((float) count, width / 64.0f, 1.5f) << c.name << ": a 64th of the width";
    }
}
