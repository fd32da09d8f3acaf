// The editor's key commands pressed on a real editor: what each key does to the engine on
// each page, what it leaves alone, and which keys the editor reports as used.
#include "EditorFixture.h"
#include "ENGINE/SoundOperations.h"
#include "ENGINE/EngineRecords.h"
#include "FILES/PresetFiles.h"

namespace
{
    using KP = juce::KeyPress;
    const juce::ModifierKeys ctrl { juce::ModifierKeys::commandModifier };

    std::vector<float> pointsOf (const Curve& c)
    {
        std::vector<float> v;
        for (int i = 0; i < c.pointCount(); ++i)
        {
            v.push_back (c.x[i]);
            v.push_back (c.y[i]);
        }
        return v;
    }
}

using KeyCommands = EditorFixture;

TEST_F (KeyCommands, CopyAndPasteFollowThePage)
{
    auto& e = engine();

    // Dual page: Ctrl+C and Ctrl+V act on the curve, not on the sound. With nothing copied
    // yet the paste records its undo step and pastes nothing, silently.
    soundops::showSection (e, 0, 0, 1);
    ASSERT_TRUE (e.pageShown[0] && e.pageShown[1]);
    e.insertCurvePoint (0.3f, 0.4f);
    const auto copied = pointsOf (e.editedCurve());
    editor->bottomSide.console.setHelpText ({}, false);
    EXPECT_TRUE (key ('V', ctrl));
    EXPECT_EQ (pointsOf (e.editedCurve()), copied);
    EXPECT_EQ (undoEntries ("cv paste"), 1);
    EXPECT_TRUE (editor->bottomSide.console.helpText.isEmpty()) << editor->bottomSide.console.helpText;
    EXPECT_TRUE (key ('C', ctrl));
    EXPECT_FALSE (e.slotFlags.clipboardCurveEmpty) << "a curve copy marks the clipboard full";
    EXPECT_TRUE (e.slotFlags.clipboardSoundEmpty);
    e.insertCurvePoint (0.7f, 0.9f);
    ASSERT_NE (pointsOf (e.editedCurve()), copied);
    EXPECT_TRUE (key ('V', ctrl));
    EXPECT_EQ (pointsOf (e.editedCurve()), copied);
    EXPECT_EQ (undoEntries ("cv paste"), 2);

    // Parameters page: the sound; the question's "Cancel" pastes nothing and records no undo step.
    soundops::showSection (e, 0, 0, 3);
    soundops::showSection (e, 0, 0, 2);
    ASSERT_TRUE (e.pageShown[1] && ! e.pageShown[0]);
    const auto asked = dialogs().requests().size();
    dialogs().scriptReply (DialogReply::button (0));
    key ('V', ctrl);     // nothing copied yet: still asked
    pump();
    EXPECT_EQ (dialogs().requests().size(), asked + 1);
    e.soundParamValues[0][2] = 0.25f;
    key ('C', ctrl);
    EXPECT_FALSE (e.slotFlags.clipboardSoundEmpty);
    e.soundParamValues[0][2] = 0.75f;
    dialogs().scriptReply (DialogReply::button (0));
    key ('V', ctrl);
    pump();
    EXPECT_EQ (dialogs().requests().back().title, "Also paste Sequencer ?");
    EXPECT_EQ (undoEntries ("sound paste"), 0);
    EXPECT_FLOAT_EQ (e.soundParamValues[0][2], 0.75f);
    dialogs().scriptReply (DialogReply::button (2));    // "Nope": the sound without its sequence
    key ('V', ctrl);
    pump();
    EXPECT_EQ (undoEntries ("sound paste"), 1);
    EXPECT_FLOAT_EQ (e.soundParamValues[0][2], 0.25f);

    // Ctrl+Z undoes once per press (the key is reported as used, so a host does not repeat it).
    EXPECT_TRUE (key ('Z', ctrl));
    EXPECT_FLOAT_EQ (e.soundParamValues[0][2], 0.75f);
}

TEST_F (KeyCommands, SequencerPatternsNotesAndArrows)
{
    auto& e = engine();
    auto& slot = e.sequencer.slots[0];
    soundops::showSection (e, 0, 0, 3);
    ASSERT_TRUE (e.pageShown[3]);

    struct Case { int start; KP key; int expected; };
    const Case cases[] {
        { 7, KP ('+', {}, '+'), 0 },
        { 0, KP ('-', {}, '-'), 7 },
        { 2, KP (KP::numberPad5), 5 },
        { 1, KP ('6', {}, '6'), 6 },            // the keypad's 6 as X11 reports it
        { 1, KP ('8', {}, '8'), 1 },
        { 1, KP ('6', Mods (Mods::shiftModifier), '^'), 1 },
        { 3, KP (KP::numberPadAdd, {}, '+'), 3 },          // the keypad's + and - are other keys
        { 3, KP (KP::numberPadSubtract, {}, '-'), 3 },
        { 4, KP ('q', {}, 'q'), 4 },            // not a pattern key
    };
    for (const auto& c : cases)
    {
        e.sequencer.selectPattern (0, c.start, true);
        slot.chain.chainOn = 1;
        editor->keyPressed (c.key);
        EXPECT_EQ (slot.currentPattern, c.expected) << c.key.getTextDescription();
        EXPECT_EQ (slot.chain.chainOn, c.expected == c.start ? 1 : 0) << "a chosen pattern switches the chain off";
    }

    // Ctrl+U: every step note up by 5, never past the top of the MIDI range. The piano
    // roll keeps the rows it shows: the notes move up in it.
    auto& roll = slot.pianoRoll;
    auto& notes = roll.notes;
    notes[0][0] = 60;
    notes[3][5] = 125;
    e.sequencer.slots[2].pianoRoll.notes[7][31] = 10;
    roll.lowestNote = 20;
    roll.visibleSpan = 40;
    EXPECT_TRUE (key ('U', ctrl));
    EXPECT_EQ (notes[0][0], 65);
    EXPECT_EQ (notes[3][5], 127);
    EXPECT_EQ (e.sequencer.slots[2].pianoRoll.notes[7][31], 15);
    EXPECT_EQ (roll.lowestNote, 20);
    EXPECT_EQ (roll.visibleSpan, 40);

    // Off the sequencer page the same keys choose nothing.
    soundops::showSection (e, 0, 0, 0);
    e.sequencer.selectPattern (0, 1, true);
    EXPECT_FALSE (editor->keyPressed (KP ('+', {}, '+')));
    EXPECT_EQ (slot.currentPattern, 1);
}

// Space and Ctrl+F belong to the standalone program: in the plug-in they do nothing, even
// after the own transport has run (an offline render runs it too).
TEST_F (KeyCommands, SpaceAndCtrlFActInTheStandaloneOnly)
{
    auto& e = engine();
    render (block);
    ASSERT_TRUE (e.ownTransport);
    auto& sampler = e.sounds[1].generators[0].samplerSlot;
    sampler.filePath = "kept.wav";
    EXPECT_FALSE (key (KP::spaceKey));
    EXPECT_EQ (e.sequencer.playing, 0);
    EXPECT_FALSE (key ('F', ctrl));
    EXPECT_EQ (sampler.filePath, "kept.wav");

    // The standalone program, before its audio device has run a block.
    {
        const StandaloneProgram standalone;
        e.ownTransport = false;
        EXPECT_TRUE (key (KP::spaceKey) && e.sequencer.playing != 0) << "started";
        key (KP::spaceKey);
        EXPECT_EQ (e.sequencer.playing, 0) << "stopped";
        key ('F', ctrl);
    }
    EXPECT_TRUE (sampler.filePath.isEmpty());
    EXPECT_EQ (editor->bottomSide.console.helpText, "cleared filenames");
    EXPECT_TRUE (editor->bottomSide.console.errorFlag);
}

TEST_F (KeyCommands, CurvePointsMuteDeleteAndAltSnap)
{
    auto& e = engine();
    soundops::showSection (e, 0, 0, 0);
    e.insertCurvePoint (0.5f, 0.5f);
    const int before = e.editedCurve().pointCount();

    // Delete with Shift held does nothing; Ctrl+A selects every point, Delete removes the selection.
    EXPECT_TRUE (key ('A', ctrl));
    EXPECT_NE (e.curveEditing.selection.hasSelection, 0);
    EXPECT_FALSE (key (KP::deleteKey, juce::ModifierKeys (juce::ModifierKeys::shiftModifier)));
    EXPECT_EQ (e.editedCurve().pointCount(), before);
    EXPECT_TRUE (key (KP::deleteKey));
    EXPECT_LT (e.editedCurve().pointCount(), before);

    // M mutes and unmutes the master output: heard through the processor.
    ASSERT_FALSE (e.masterMute);
    EXPECT_TRUE (key ('M', {}, 'm'));
    EXPECT_TRUE (e.masterMute);
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 127), 0);
    EXPECT_EQ (render (4096, note), 0.0f);
    key ('M', {}, 'm');
    EXPECT_FALSE (e.masterMute);

    // Alt held snaps to the grid on the curve page; releasing it restores the snap it found.
    e.gridSettings.snap = 0;
    editor->modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_EQ (e.gridSettings.snap, 1);
    editor->modifierKeysChanged ({});
    EXPECT_EQ (e.gridSettings.snap, 0);
    e.gridSettings.snap = 1;
    editor->modifierKeysChanged ({});
    EXPECT_EQ (e.gridSettings.snap, 1) << "a snap switched on by hand stays when no Alt set it";

    // A key the instrument does not use is left to the host.
    EXPECT_FALSE (key ('q', {}, 'q'));
}

TEST_F (KeyCommands, PageKeysStepProgramsAndResetInitialisesAnOffSound)
{
    auto& e = engine();
    // Two programs in the program folder; Page Down loads the next, Page Up the previous.
    const auto folder = e.appFolders.pgmFolder;
    e.soundNames[0] = "first";
    ASSERT_TRUE (presets::writePreset (e, folder.getChildFile ("a.pgm"), presetProgram));
    e.soundNames[0] = "second";
    ASSERT_TRUE (presets::writePreset (e, folder.getChildFile ("b.pgm"), presetProgram));
    e.programList.scanFolder (folder);
    ASSERT_EQ (e.programList.size(), 2);
    e.programList.currentIndex = 0;
    e.programList.setCurrentFile (folder.getChildFile ("a.pgm"));
    EXPECT_TRUE (key (KP::pageDownKey));
    pump();
    EXPECT_TRUE (e.programList.currentFileName.containsIgnoreCase ("b")) << e.programList.currentFileName;
    EXPECT_EQ (e.soundNames[0], "second");
    key (KP::pageUpKey);
    pump();
    EXPECT_EQ (e.soundNames[0], "first");

    // Ctrl+R on an off sound initialises it at once (its undo history goes with it), asking nothing.
    soundops::pushUndo (e, UndoSnapshot::paramsKind, "kept");
    e.soundParamValues[0][0] = 0.0f;
    e.applyParameter (0, 0, true, 0.0, false, false);
    ASSERT_FALSE (e.sounds[0].soundOn);
    e.soundParamValues[0][10] = 0.123f;
    const auto asked = dialogs().requests().size();
    EXPECT_TRUE (key ('R', ctrl));
    pump();
    EXPECT_EQ (dialogs().requests().size(), asked);
    EXPECT_EQ (undoEntries ("kept"), 0);
    EXPECT_NE (e.soundParamValues[0][10], 0.123f);
}

// A key whose command does nothing on the page shown is reported as unused, so the host
// still gets it.
TEST_F (KeyCommands, KeysThatDoNothingOnThePageAreLeftToTheHost)
{
    auto& e = engine();
    ASSERT_TRUE (e.slotFlags.clipboardSoundEmpty && e.slotFlags.clipboardSequencerEmpty);
    struct Case { int section; KP key; bool used; const char* why; };
    const Case cases[] {
        { 4, KP ('C', ctrl, 0), false, "about page: nothing to copy" },
        { 2, KP ('V', ctrl, 0), true, "parameters page: asked even with no sound copied" },
        { 2, KP (KP::deleteKey), false, "delete off the curve page" },
        { 2, KP ('A', ctrl, 0), false, "select-all off the curve page" },
        { 3, KP ('V', ctrl, 0), true, "sequencer page: an undo step even with no sequence copied" },
        { 3, KP ('D', ctrl, 0), false, "duplicate off the curve page" },
        { 3, KP (KP::upKey), true, "a pattern tool" },
        { 0, KP (KP::upKey), false, "arrows off the sequencer page" },
        { 0, KP (KP::deleteKey), false, "nothing selected to delete" },
        { 0, KP ('D', ctrl, 0), false, "nothing selected to duplicate" },
        { 0, KP ('C', ctrl, 0), true, "the curve is copied" },
    };
    for (const auto& c : cases)
    {
        soundops::showSection (e, 0, 0, c.section);
        ASSERT_EQ (e.currentSection, c.section);
        e.curveEditing.selection.clear();
        if (c.section == 2 && c.key.getKeyCode() == 'V')
            dialogs().scriptReply (DialogReply::button (0));
        EXPECT_EQ (editor->keyPressed (c.key), c.used) << c.why;
        pump (10);
    }
    EXPECT_TRUE (e.slotFlags.clipboardSoundEmpty && e.slotFlags.clipboardSequencerEmpty);
}

// With the preset list open on the sequencer page an arrow steps through the list's files
// (the list lets the key travel on to the editor): the loaded sequence stays as the file holds
// it, no pattern tool runs on it.
TEST_F (KeyCommands, ArrowsStepThePresetListAloneWhileItIsOpen)
{
    auto& e = engine();
    soundops::showSection (e, 0, 0, 3);
    auto& slot = e.sequencer.slots[0];
    const auto folder = e.appFolders.sqpFolder;
    for (int i = 0; i < 3; ++i)
    {
        slot.trigger.clear();
        slot.trigger.on[0][i * 5] = 1.0f;
        slot.trigger.velocity[0][i * 5] = 0.5f;
        slot.pianoRoll.notes[0][i * 5] = (juce::uint8) (60 + i);
        ASSERT_TRUE (presets::writePreset (e, folder.getChildFile ("seq" + juce::String (i) + ".sqp"), presetSequencer));
    }
    auto snapshot = [&e]
    {
        auto record = std::make_unique<quorbel::records::SqpRecord>();
        std::memset (static_cast<void*> (record.get()), 0, sizeof (*record));    // padding too: compared as bytes
        quorbel::records::storeSequencerRecord (e, *record, 0);
        return juce::MemoryBlock (record.get(), sizeof (*record));
    };
    ASSERT_TRUE (presets::readPreset (e, folder.getChildFile ("seq2.sqp"), presetSequencer, true, -1, true));
    const auto asStored = snapshot();
    ASSERT_TRUE (presets::readPreset (e, folder.getChildFile ("seq0.sqp"), presetSequencer, true, -1, true));

    auto& list = editor->listPresets;
    editor->bottomSide.contextTools.onShowPresetList();     // the page's list button
    ASSERT_TRUE (list.shown);
    ASSERT_EQ (list.fileCount, 3);
    const KP back (KP::leftKey);                 // 24 back from the first file: the last one
    list.keyPressed (back);                      // the list has the focus first...
    EXPECT_FALSE (editor->keyPressed (back)) << "...and the editor leaves the arrow to it";
    EXPECT_TRUE (snapshot() == asStored);
}
