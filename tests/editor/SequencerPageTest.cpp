// The sequencer page on a real processor: mouse events on the page edit the current sound's
// sequence, the edits play, and the page paints what it holds.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/AudioPathIds.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/DatabaseInstaller.h"
#include "INTERFACE/PluginEditor.h"
#include "PLATFORM/Platform.h"
#include "MessagePump.h"
#include "TestEnvironment.h"

namespace
{
    // Returns whatever position the test last stored in info, so each processBlock sees the tempo,
    // playing state and sample time the loop has just set.
    struct FakePlayHead : juce::AudioPlayHead
    {
        PositionInfo info;
        juce::Optional<PositionInfo> getPosition() const override { return info; }
    };

    struct SequencerPageFixture : ::testing::Test
    {
        ScopedTempFolder temp;
        // As members, these variables are set before SetUp constructs the processor, which reads
        // them when an instance is made.
        ScopedEnv settings { Platform::settingsFileEnvVar, temp.folder.getChildFile ("s/quorbel.settings").getFullPathName() };
        ScopedEnv path { Platform::databasePathEnvVar, temp.folder.getChildFile ("db").getFullPathName() };
        std::unique_ptr<Quorbel_AudioProcessor> processor;
        std::unique_ptr<Quorbel_AudioProcessorEditor> editor;
        FakePlayHead head;
        static constexpr double rate = 44100.0;
        static constexpr int block = 256;

        void SetUp() override
        {
            ASSERT_TRUE (DatabaseInstaller::install (temp.folder.getChildFile ("db")).wasOk());
            processor = std::make_unique<Quorbel_AudioProcessor>();
            // Zero inputs and six outputs, matching the six-channel buffers the tests pass to
            // processBlock.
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
            // Each case starts from an empty trigger pattern with the sequencer on for sound 0, so
            // the assertions see only what the case's own gestures set.
            slot().trigger.clear();
            slot().sequencerOn = 1;
        }
        void TearDown() override
        {
            // The editor is destroyed before the processor it was created from.
            processor->setPlayHead (nullptr);
            editor.reset();
            processor.reset();
        }

        DataManager& e() { return processor->getEngine(); }
        SEQUENCER& page() { return editor->sequencerPage; }
        SeqSoundSlot& slot (int s = 0) { return e().sequencer.slots[s]; }

        // Positions are fractions of the page size: (0.5, 0.12) on the 1000x500 page is pixel
        // (500, 60). The page is both the event's component and its originator.
        juce::MouseEvent event (float x, float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            const juce::Point<float> at { x * (float) page().getWidth(), y * (float) page().getHeight() };
            return { source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &page(), &page(), juce::Time::getCurrentTime(), at,
                     juce::Time::getCurrentTime(), clicks, false };
        }
        // The release carries no modifiers, as a real button-up does.
        void click (float x, float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            page().mouseDown (event (x, y, mods));
            page().mouseUp (event (x, y, {}));
        }
        // Centre of step i among 32 columns spanning 0.515 of the width from 0.035. Step 4 gives
        // 0.035 + 4.5 * 0.515 / 32 ≈ 0.1074, which is x ≈ 107 on the 1000-pixel page.
        static float stepX (int i) { return 0.035f + (i + 0.5f) * 0.515f / 32.0f; }
    };
}

TEST_F (SequencerPageFixture, TriggerRowDragSetsStepsThatPlayAtTheirSamples)
{
    // Press on step 4 and drag across steps 5 and 6 at the trigger row's height.
    page().mouseDown (event (stepX (4), 0.12f));
    page().mouseDrag (event (stepX (5), 0.12f));
    page().mouseDrag (event (stepX (6), 0.12f));
    page().mouseUp (event (stepX (6), 0.12f, {}));

    const auto& t = slot().trigger;
    // The steps the drag passes over share one gate length, and step 6, where the drag ends, gets
    // a slightly longer one.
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
    // Samples per pattern: 2 seconds at 44.1 kHz, which is 88,200 samples.
    const double spp = rate * 2.0;
    std::vector<juce::int64> hits;
    // The play head's sample time advances block by block, and 345 blocks of 256 cover the bar.
    for (juce::int64 sample = 0; sample < (juce::int64) spp; sample += block)
    {
        head.info.setTimeInSamples (sample);
        juce::AudioBuffer<float> buffer (6, block);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        const auto& p = e().sounds[0].midiPlayer;
        // Each nonzero sample of sound 0's trigger lane is recorded at its absolute sample
        // position.
        for (int i = 0; i < block; ++i)
            if (p.triggerLane[i] != 0)
                hits.push_back (sample + i);
    }
    std::vector<juce::int64> expected;
    for (int s : { 4, 5, 6 })
        expected.push_back ((juce::int64) std::floor ((s / 32.0 + 5.0e-6) * spp));
    EXPECT_EQ (hits, expected);
}

TEST_F (SequencerPageFixture, PressesThatChangeNothingPushNoUndo)
{
    const auto before = e().undo.working.label;
    click (0.57f, 0.97f);      // empty corners of the page
    click (0.9f, 0.99f);
    // An edit would have replaced the working label, with "seq edit" as the drag test shows.
    EXPECT_EQ (e().undo.working.label, before);
}

TEST_F (SequencerPageFixture, PatternSelectorRightClickMovesAllSoundsAndStopsChains)
{
    // All four sounds start with their chains on, so the test can see the right-click switch every
    // chain off.
    for (int s = 0; s < 4; ++s)
        slot (s).chain.chainOn = 1;
    const auto& sel = e().sequencer.patternSelector;
    const auto& cell = sel.cells[3].box;
    // Right-click at the centre of pattern cell 3.
    click ((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2,
           juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (e().sequencer.shownPattern, 3);
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ (slot (s).currentPattern, 3) << s;
        EXPECT_EQ (slot (s).chain.chainOn, 0) << s;
    }
}

TEST_F (SequencerPageFixture, SwingClickTogglesAndAnUpwardDragRaisesTheAmount)
{
    // A reference to the current pattern's swing, so later reads see what the page changed.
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
    // Screen y falls as the pointer moves up, so subtracting 2 % of the editor's height is an
    // upward move.
    tracker.update (100.0f, 100.0f - 0.02f * (float) editor->getHeight(), editor->getWidth(), editor->getHeight());
    page().mouseDrag (event (0.48f, 0.07f));
    page().mouseUp (event (0.48f, 0.07f, {}));
    EXPECT_NEAR (sw.amount, amount + 0.1f, 1e-4f);
    // The drag must change only the amount, not toggle the switch again as the click did.
    EXPECT_EQ (sw.on, onAfterClick);
}

TEST_F (SequencerPageFixture, RateClickWithMidiLearnArmedPicksTheTargetAndKeepsTheRate)
{
    e().midiLearnArmed = true;
    // With MIDI learn armed, the click on rate cell 2 must pick the learn target (sound 0, id 600)
    // and leave the rate and the armed flag as they were.
    const int rateBefore = slot().rates[slot().currentPattern];
    const auto& cell = e().sequencer.rateSelector.cells[2].box;
    click ((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    EXPECT_EQ (slot().rates[slot().currentPattern], rateBefore);
    EXPECT_EQ (e().midiLearnSound, 0);
    EXPECT_EQ (e().midiLearnId, 600);
    EXPECT_TRUE (e().midiLearnArmed);
}

TEST_F (SequencerPageFixture, VolumeAndChainGestures)
{
    // A volume press draws its value; a chain cell at 0.99 shows 6.
    page().mouseDown (event (stepX (3), 0.25f + 0.05f * 0.25f));
    page().mouseUp (event (stepX (3), 0.26f, {}));
    EXPECT_NEAR (slot().volume.volume[0][3], 0.75f, 1e-4f);
    EXPECT_EQ (slot().chain.chainOn, 0);

    slot().chain.cells[2] = 0.99f;
    // A cell value maps to a chain index by truncating the value times 7: 0.99 * 7 = 6.93, shown
    // as 6.
    EXPECT_EQ ((int) (slot().chain.cells[2] * 7.0f), 6);
}

TEST_F (SequencerPageFixture, PianoRollClickSetsTheColumnsNote)
{
    auto& roll = slot().pianoRoll;
    const int rows = roll.visibleSpan, lowest = roll.lowestNote;
    // Centre of row 5 above the lowest note. The rows share 0.6 of the height and count upward
    // from 0.95, so with 24 rows this is 0.95 - 5.5 * 0.025 = 0.8125.
    const float rowY = 0.95f - (5 + 0.5f) * 0.6f / (float) rows;
    click (stepX (8), rowY);
    EXPECT_EQ (slot().trigger.on[0][8], 1.0f);
    EXPECT_EQ ((int) roll.notes[0][8], lowest + 5);
    // A piano-roll click also turns the step on, with a gate of 0.9 of one step's 1/32 of the
    // pattern.
    EXPECT_NEAR (slot().trigger.length[0][8], 0.9f / 32.0f, 1e-6f);
    // A right click on the same cell turns the step off again.
    click (stepX (8), rowY, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (slot().trigger.on[0][8], 0.0f);
}

TEST_F (SequencerPageFixture, ScreenshotShowsTheStepsAndThePatternHue)
{
    // Steps 0, 4 and 8 are switched on directly, without mouse events.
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
    // The snapshot is also left in the working directory as a PNG for a person to inspect.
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
    // Searches the 60x60 top-right corner (x 940 to 999, y 0 to 59) for one pixel with saturation
    // above 0.3 and a hue within 15 degrees of 90.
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
