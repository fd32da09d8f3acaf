// The MIDI monitor, the MIDI map and the on-screen keyboard on a real editor: controllers
// and notes go through the processor, clicks through the panels.
#include "EditorFixture.h"
#include "FILES/PresetFiles.h"

namespace
{
    juce::MidiBuffer cc (int channel, int controller, int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), 0);
        return midi;
    }
}

struct MidiPanels : EditorFixture
{
    // The on-screen keyboard switched on, 40 x 600 pixels (eight pixels a key).
    KEYBOARD& shownKeyboard()
    {
        engine().appFolders.prefs.keyboard = true;
        auto& keyboard = editor->leftSide.keyboard;
        keyboard.setBounds (0, 0, 40, 75 * 8);
        keyboard.resized();
        return keyboard;
    }
};

TEST_F (MidiPanels, MonitorShowsTheLastControllerAndItsButtonsDriveLearnAndMap)
{
    auto& e = engine();
    auto& monitor = editor->leftSide.midiMonitor;
    EXPECT_EQ (MIDIMON::messageText (e.lastMidiMessage()), "") << "nothing received yet";

    render (block, cc (10, 7, 100));
    EXPECT_EQ (MIDIMON::messageText (e.lastMidiMessage()), " ch 10 cc 7\r\n   100");
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
    render (block, note);
    EXPECT_EQ (MIDIMON::messageText (e.lastMidiMessage()), "") << "only controller changes are shown";

    monitor.setBounds (0, 0, 100, 60);
    // "midi" shows the map, "Lrn" switches learning on and hides it, "Lrn" again leaves it hidden.
    click (monitor, centreOf (monitor.midiRect));
    EXPECT_TRUE (editor->midiMenu.isVisible());
    click (monitor, centreOf (monitor.learnRect));
    EXPECT_TRUE (e.midiLearnMode);
    EXPECT_FALSE (editor->midiMenu.isVisible());
    // A target armed in another panel stays armed when "Lrn" is switched off: the next
    // controller is still learnt for it.
    e.midiLearnSound = 1;
    e.midiLearnId = 2;
    e.midiLearnArmed = true;
    click (monitor, centreOf (monitor.learnRect));
    EXPECT_FALSE (e.midiLearnMode);
    EXPECT_FALSE (editor->midiMenu.isVisible());
    EXPECT_TRUE (e.midiLearnArmed);
    render (block, cc (3, 74, 10));
    EXPECT_FALSE (e.midiLearnArmed);
    EXPECT_EQ (e.sounds[1].midiLearn[2].controller, 74);
    // Between the buttons: nothing changes, the sound view is still marked for the refresh.
    e.paramsChanged = false;
    click (monitor, { 50.0f, 39.0f });
    EXPECT_FALSE (editor->midiMenu.isVisible());
    EXPECT_TRUE (e.paramsChanged);
}

TEST_F (MidiPanels, MapAssignsTheLastControllerClearsSavesAndLoads)
{
    auto& e = engine();
    auto& map = editor->midiMenu;
    map.setVisible (true);
    map.setBounds (0, 0, 1200, 700);
    screenshot (map, "midi_map_empty");     // builds the list at the first paint
    ASSERT_TRUE (map.listBuilt);
    ASSERT_GT (map.paramIds.size(), 45);

    // The second automatable parameter of sound 0.
    const int index = 1;
    const int id = map.paramIds[index];
    const auto cell = map.cellRect (index).getCentre();

    // No controller yet: a click assigns nothing.
    click (map, cell);
    EXPECT_EQ (e.sounds[0].midiLearn[id].enabled, 0);

    // A controller through the processor, then the click assigns it; the next value moves the parameter.
    render (block, cc (3, 21, 5));
    click (map, cell);
    ASSERT_EQ (e.sounds[0].midiLearn[id].enabled, 1);
    EXPECT_EQ (e.sounds[0].midiLearn[id].channel, 3);
    EXPECT_EQ (e.sounds[0].midiLearn[id].controller, 21);
    render (block, cc (3, 21, 127));
    EXPECT_NEAR (e.soundParamValues[0][id], 1.0f, 1.0e-6f);
    render (block, cc (3, 21, 0));
    EXPECT_NEAR (e.soundParamValues[0][id], 0.0f, 1.0e-6f);

    // The map shows it: the assigned colour is drawn in that cell.
    const auto shot = screenshot (map, "midi_map_assigned");
    bool assignedColourSeen = false;
    const auto r = map.cellRect (index).toNearestInt();
    for (int x = r.getX(); x < r.getRight() && ! assignedColourSeen; ++x)
        for (int y = r.getY(); y < r.getBottom() && ! assignedColourSeen; ++y)
        {
            const auto p = shot.getPixelAt (x, y);
            const auto want = TSKIN::instance().palette.MIDI_MENU.Text_Assignated;
            assignedColourSeen = std::abs (p.getGreen() - want.getGreen()) < 40 && p.getGreen() > p.getRed() + 30;
        }
    EXPECT_TRUE (assignedColourSeen);

    // Save: the name becomes ".mmp" whatever extension was typed; MAP.MMP keeps its name.
    EXPECT_EQ (MIDI_MENU::mapFileFor (juce::File ("/x/map")).getFileName(), "map.mmp");
    EXPECT_EQ (MIDI_MENU::mapFileFor (juce::File ("/x/map.txt")).getFileName(), "map.mmp");
    EXPECT_EQ (MIDI_MENU::mapFileFor (juce::File ("/x/MAP.MMP")).getFileName(), "MAP.MMP");
    const auto saved = folders.temp.folder.getChildFile ("maps/map.txt");
    saved.getParentDirectory().createDirectory();
    dialogs().scriptReply (DialogReply::chosen (saved));
    map.saveMap();
    pump();
    EXPECT_TRUE (saved.withFileExtension (".mmp").existsAsFile());
    EXPECT_EQ (e.appFolders.mmpFolder, saved.getParentDirectory());

    // A second click on the assigned cell removes it; "clear" empties the sound's map.
    e.lastMidi.clear();
    click (map, cell);
    EXPECT_EQ (e.sounds[0].midiLearn[id].enabled, 0);
    render (block, cc (3, 21, 127));
    EXPECT_NEAR (e.soundParamValues[0][id], 0.0f, 1.0e-6f) << "a removed assignment moves nothing";

    // Load brings the saved assignment back.
    dialogs().scriptReply (DialogReply::chosen (saved.withFileExtension (".mmp")));
    map.loadMap();
    pump();
    EXPECT_EQ (e.sounds[0].midiLearn[id].enabled, 1);
    map.clearMap();
    EXPECT_EQ (e.sounds[0].midiLearn[id].enabled, 0);
    EXPECT_EQ (e.sounds[0].midiLearnList.size(), 0);
}

TEST_F (MidiPanels, MasterModeListsFortyFiveAndRefusesNonAutomatable)
{
    auto& e = engine();
    auto& map = editor->midiMenu;
    map.setVisible (true);
    map.setBounds (0, 0, 1200, 700);
    screenshot (map, "midi_map_sound");
    // "Master" in the sound row.
    const auto& masterCell = map.soundSelector.cells.getReference (4).rect;
    click (map.soundSelector, masterCell.getCentre());
    EXPECT_EQ (map.soundSelector.selectedCell, 4);
    render (block, cc (1, 30, 64));
    screenshot (map, "midi_map_master");
    EXPECT_TRUE (map.masterMode);
    EXPECT_EQ (map.cellAt (map.cellRect (44).getCentre().toInt()), 44);
    EXPECT_EQ (map.cellAt (map.cellRect (45).getCentre().toInt()), -1) << "one column of 45 in master mode";
    click (map, map.cellRect (0).getCentre());
    EXPECT_EQ (e.masterMidiLearn[0].enabled, e.masterParams[0].automatable);

    // A click between the selector cells selects none: the grid shows sound 0.
    click (map.soundSelector, { masterCell.getRight() + 0.5f, 1.0f });
    EXPECT_EQ (map.soundSelector.selectedCell, -1);
}

TEST (Keyboard, GeometryAtKeyHeightEightAndChannels)
{
    KEYBOARD keyboard;
    keyboard.setBounds (0, 0, 40, 700);
    ASSERT_EQ (keyboard.keyHeight, 8);
    EXPECT_EQ (keyboard.keyRects[0], juce::Rectangle<int> (0, 592, 40, 8));
    EXPECT_EQ (keyboard.keyRects[1], juce::Rectangle<int> (0, 589, 24, 6));
    EXPECT_EQ (keyboard.keyRects[127], juce::Rectangle<int> (0, 0, 40, 8));
    EXPECT_EQ (keyboard.keyAt ({ 30, 595 }), 0);
    EXPECT_EQ (keyboard.keyAt ({ 10, 590 }), 1) << "black keys are hit first";
    EXPECT_EQ (keyboard.keyAt ({ 10, 650 }), -1) << "below the keys";

    struct Case { bool on; int channel; int status; };
    for (const auto& c : { Case { true, 0, 0x90 }, Case { true, 17, 0x9f }, Case { false, 4, 0x83 }, Case { true, 1, 0x90 } })
        EXPECT_EQ (UiNoteQueue::noteStatus (c.on, c.channel), c.status) << c.channel;
}

TEST_F (MidiPanels, KeyboardPlaysTheCurrentSoundAndADragLeavesNoNoteOn)
{
    auto& e = engine();
    auto& keyboard = shownKeyboard();
    const int k = keyboard.keyHeight;
    ASSERT_GE (k, 6);

    // A press plays the key on the current sound: heard through the processor.
    down (keyboard, centreOf (keyboard.keyRects[48]));
    EXPECT_EQ (keyboard.heldKey, 48);
    EXPECT_EQ (editor->squareTopRight.note, 48) << "the play-note square follows the key";
    EXPECT_GT (render (8192), 0.01f);
    EXPECT_EQ (e.sounds[0].midiPlayer.currentNote, 48);
    EXPECT_EQ (keyboard.frequencyText, juce::String (std::pow (2.0, (48 - 69) / 12.0) * e.tuningA4, 1) + " Hz");
    const auto shot = screenshot (keyboard, "keyboard_held_key");
    const auto held = keyboard.keyRects[48].getCentre();
    EXPECT_EQ (shot.getPixelAt (held.x + 10, held.y), keyboard.clickColour);

    // A drag over three keys and the release: every note it started has stopped.
    drag (keyboard, centreOf (keyboard.keyRects[50]));
    render (block);
    drag (keyboard, centreOf (keyboard.keyRects[52]));
    render (block);
    EXPECT_EQ (e.sounds[0].midiPlayer.currentNote, 52);
    up (keyboard, centreOf (keyboard.keyRects[52]));
    render (2048);
    EXPECT_EQ (e.sounds[0].midiPlayer.heldNoteCount(), 0);
    EXPECT_EQ (keyboard.heldKey, -1);

    // The right button locks a key: it keeps sounding after the release until the next press.
    down (keyboard, centreOf (keyboard.keyRects[60]), right);
    up (keyboard, centreOf (keyboard.keyRects[60]), right);
    render (2048);
    EXPECT_EQ (e.sounds[0].midiPlayer.heldNoteCount(), 1);
    EXPECT_EQ (keyboard.heldKey, 60);
    down (keyboard, centreOf (keyboard.keyRects[62]), right);   // unlocks, plays 62
    render (block);
    up (keyboard, centreOf (keyboard.keyRects[62]), right);
    render (2048);
    EXPECT_EQ (e.sounds[0].midiPlayer.heldNoteCount(), 0);

    // A key locked on one sound stops on that sound when the next press comes after the
    // current sound changed.
    down (keyboard, centreOf (keyboard.keyRects[64]), right);
    render (block);
    EXPECT_EQ (e.sounds[0].midiPlayer.heldNoteCount(), 1);
    e.currentSound = 1;
    down (keyboard, centreOf (keyboard.keyRects[65]));
    render (block);
    EXPECT_EQ (e.sounds[0].midiPlayer.heldNoteCount(), 0) << "no note left hanging on the sound it was locked on";
    up (keyboard, centreOf (keyboard.keyRects[65]));
    render (block);
    EXPECT_EQ (e.sounds[1].midiPlayer.heldNoteCount(), 0);

    // A press below the keys plays nothing and leaves no name for the current key's label.
    keyboard.setBounds (0, 0, 40, 75 * k + 40);
    ASSERT_TRUE (keyboard.noteName.isNotEmpty());
    down (keyboard, { 20.0f, (float) (75 * k + 30) });
    EXPECT_EQ (keyboard.heldKey, -1);
    EXPECT_TRUE (keyboard.noteName.isEmpty()) << keyboard.noteName;
    up (keyboard, { 20.0f, (float) (75 * k + 30) });
}

// A press and its release that reach the audio thread in one block (a touchpad tap, a click
// while the interface stalls) end the note: from the on-screen keyboard and the play-note square.
TEST_F (MidiPanels, AQuickClickOnAKeyOrThePlayNoteSquareEndsItsNote)
{
    auto& e = engine();
    auto& keyboard = shownKeyboard();
    auto& square = editor->squareTopRight;
    square.setBounds (0, 0, 40, 40);
    auto& player = e.sounds[0].midiPlayer;

    struct Case { const char* name; juce::Component* panel; juce::Point<float> at; };
    for (const auto& c : { Case { "keyboard", &keyboard, centreOf (keyboard.keyRects[48]) },
                           Case { "play-note square", &square, { 20.0f, 20.0f } } })
    {
        click (*c.panel, c.at);
        ASSERT_EQ (e.uiNotes.pending(), 2) << c.name;
        render (block);
        EXPECT_EQ (player.triggerLane[0], 1) << c.name << ": the note starts";
        EXPECT_EQ (player.heldNoteCount(), 0) << c.name;
        EXPECT_EQ (player.gate, 0.0f) << c.name;
        render (2 * (int) rate);
        EXPECT_LT (render (block), 1.0e-4f) << c.name << ": released, not left sounding";
    }
}

// A note-off queued before a note-on reaches the player before it: a locked key clicked again,
// or a drag back onto the key just left, within one block, sounds until its button is released.
TEST_F (MidiPanels, AKeyPlayedAgainInOneBlockSoundsUntilItsButtonIsReleased)
{
    auto& e = engine();
    auto& keyboard = shownKeyboard();
    auto& player = e.sounds[0].midiPlayer;
    const auto at = [&keyboard] (int key) { return centreOf (keyboard.keyRects[key]); };

    struct Case { const char* name; std::function<void()> press; };
    const Case cases[] = {
        { "a locked key clicked again", [&]
          {
              click (keyboard, at (60), right);
              render (block);
              down (keyboard, at (60));
          } },
        { "a drag back onto the key just left", [&]
          {
              down (keyboard, at (60));
              render (block);
              drag (keyboard, at (62));
              drag (keyboard, at (60));
          } },
    };
    for (const auto& c : cases)
    {
        c.press();
        render (block);
        EXPECT_EQ (player.currentNote, 60) << c.name;
        EXPECT_EQ (player.heldNoteCount(), 1) << c.name;
        EXPECT_EQ (player.gate, 1.0f) << c.name << ": held, not released as it starts";
        render ((int) rate / 2);
        EXPECT_GT (render (block), 0.05f) << c.name << ": still sounding while the button is held";
        up (keyboard, at (60));
        render ((int) rate);
        EXPECT_LT (render (block), 1.0e-4f) << c.name << ": the release ends it";
    }
}
