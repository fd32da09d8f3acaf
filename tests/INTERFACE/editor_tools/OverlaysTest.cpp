// The undo list, the sound-off overlay, the splash and the reference area on a real editor.
#include "EditorFixture.h"
#include "TestWavFiles.h"
#include "ENGINE/SoundOperations.h"

#include <sys/fsuid.h>
#include <sys/stat.h>

namespace
{
    constexpr int compared = 610;
}

using Overlays = EditorFixture;

TEST_F (Overlays, UndoListClickWalksTheRingBackByteForByte)
{
    auto& e = engine();
    auto& list = editor->undoList;
    list.setBounds (0, 0, 300, 600);
    e.undo.clear();
    soundops::showSection (e, 0, 0, 2);

    // One snapshot: it sits in the bottom row with the number 0.
    soundops::pushUndo (e, UndoSnapshot::paramsKind, "a");
    std::vector<float> states[4];
    states[0].assign (e.soundParamValues[0], e.soundParamValues[0] + compared);
    list.updateSlots();
    EXPECT_TRUE (list.slots[29].valid);
    EXPECT_TRUE (list.slots[29].text.startsWith ("0 ")) << list.slots[29].text;
    EXPECT_TRUE (list.slots[29].text.endsWith ("| a"));

    for (int step = 1; step <= 3; ++step)
    {
        e.soundParamValues[0][2] = 0.1f * (float) step;
        e.soundParamValues[0][300] = 0.05f * (float) step;
        states[step].assign (e.soundParamValues[0], e.soundParamValues[0] + compared);
        if (step < 3)
            soundops::pushUndo (e, UndoSnapshot::paramsKind, juce::String::charToString ((juce::juce_wchar) ('a' + step)));
    }
    list.updateSlots();
    EXPECT_TRUE (list.slots[27].text.endsWith ("| a"));

    // Only a left click recalls: a middle click leaves the values as they are.
    click (list, list.slots[27].rect.getCentre(), Mods (Mods::middleButtonModifier));
    EXPECT_EQ (std::memcmp (e.soundParamValues[0], states[3].data(), compared * sizeof (float)), 0);

    // A left click on the oldest row recalls it: the values are those it stored, byte for byte.
    click (list, list.slots[27].rect.getCentre());
    EXPECT_EQ (std::memcmp (e.soundParamValues[0], states[0].data(), compared * sizeof (float)), 0);

    // The wheel: down redoes one step, up undoes one step.
    wheel (list, { 10.0f, 10.0f }, -1.0f);
    EXPECT_EQ (std::memcmp (e.soundParamValues[0], states[1].data(), compared * sizeof (float)), 0);
    wheel (list, { 10.0f, 10.0f }, 1.0f);
    EXPECT_EQ (std::memcmp (e.soundParamValues[0], states[0].data(), compared * sizeof (float)), 0);

    const auto shot = screenshot (list, "undo_list");
    int currentRow = -1;
    for (int k = 0; k < 30; ++k)
        if (list.slots[k].valid && list.slots[k].ringIndex == e.undo.current)
            currentRow = k;
    ASSERT_GE (currentRow, 0);
    EXPECT_TRUE (list.slots[currentRow].text.endsWith ("| a"));
    EXPECT_EQ (shot.getPixelAt (2, (int) list.slots[currentRow].rect.getBottom() - 1).getGreen(), 0xff) << "the current entry's green line";

    // A right click closes the list.
    list.setVisible (true);
    click (list, { 10.0f, 10.0f }, right);
    EXPECT_FALSE (list.isVisible());
}

// A click on the oldest row of a full ring walks back until the ring refuses (the first undo
// saved the present state over that row): the refusal reaches the help line.
TEST_F (Overlays, UndoListWalkTellsWhenTheRingRefuses)
{
    auto& e = engine();
    auto& list = editor->undoList;
    list.setBounds (0, 0, 300, 600);
    e.undo.clear();
    soundops::showSection (e, 0, 0, 2);
    for (int k = 0; k < UndoRing::size; ++k)
    {
        e.soundParamValues[0][2] = 0.01f * (float) k;
        soundops::pushUndo (e, UndoSnapshot::paramsKind, juce::String (k));
    }
    editor->bottomSide.console.setHelpText ({}, false);
    list.updateSlots();
    ASSERT_TRUE (list.slots[0].text.endsWith ("| 0"));
    click (list, list.slots[0].rect.getCentre());
    EXPECT_EQ (editor->bottomSide.console.helpText, "cannot undo");
    EXPECT_TRUE (editor->bottomSide.console.errorFlag);
    EXPECT_FLOAT_EQ (e.soundParamValues[0][2], 0.01f) << "the walk got as far back as the ring holds";
}

TEST_F (Overlays, OverlayEnablesAnOffSoundOnlyFromItsButton)
{
    auto& e = engine();
    soundops::showSection (e, 0, 0, 0);
    e.setParamAndApply (0, 0, 0.0f, false);
    ASSERT_FALSE (e.sounds[0].soundOn);
    editor->refresh();
    auto& overlay = editor->overlay;
    ASSERT_TRUE (overlay.isVisible());
    screenshot (overlay, "overlay");     // places the button
    // A larger window, a larger button (a tenth of the overlay each way), still at the top right.
    const int firstWidth = overlay.buttonRect.getWidth();
    editor->setSize (1600, 1000);
    screenshot (overlay, "overlay");
    EXPECT_GT (overlay.buttonRect.getWidth(), firstWidth);
    EXPECT_EQ (overlay.buttonRect.getWidth(), (int) ((float) overlay.getWidth() * 0.1f));
    EXPECT_EQ (overlay.buttonRect.getHeight(), (int) ((float) overlay.getHeight() * 0.1f));
    EXPECT_EQ (overlay.buttonRect.getRight(), overlay.getWidth() - 4);

    click (overlay, { 5.0f, (float) overlay.getHeight() - 5.0f });
    EXPECT_FALSE (e.sounds[0].soundOn) << "outside the button";
    click (overlay, centreOf (overlay.buttonRect));
    EXPECT_TRUE (e.sounds[0].soundOn);
    editor->refresh();
    EXPECT_FALSE (overlay.isVisible());
    click (overlay, centreOf (overlay.buttonRect));
    EXPECT_TRUE (e.sounds[0].soundOn) << "a click while the sound is on does nothing";
}

TEST_F (Overlays, SplashReplaysTheLogAndAClickDismissesIt)
{
    auto& e = engine();
    auto& splash = editor->splash;
    splash.setBounds (0, 0, 800, 600);
    const int lines = [&] { juce::StringArray a; a.addLines (e.logger->readThisRun()); return a.size() + 1; }();
    ASSERT_GT (lines, 5);
    bool finishedEarly = false;
    for (int i = 1; i < lines; ++i)
    {
        screenshot (splash, "splash");
        finishedEarly |= splash.finished;
    }
    EXPECT_FALSE (finishedEarly);
    screenshot (splash, "splash");
    EXPECT_TRUE (splash.finished) << "a log of N lines (with \"Loading OK!\") finishes at the N-th paint";
    EXPECT_EQ (splash.lines.size(), lines);
    EXPECT_EQ (splash.statusText(), splash.logText.containsIgnoreCase ("error") ? "Please Check errors.." : "Ready to process");

    e.splashMode = 1;
    splash.setVisible (true);
    click (splash, { 100.0f, 100.0f });
    EXPECT_EQ (e.splashMode, 0);
    EXPECT_FALSE (splash.isVisible());
    // The "show at startup" switch writes the opposite into DISABLE_SPLASH.
    splash.showAtStartup.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE ((bool) e.appFolders.prefs.disableSplash.getValue());
}

// The splash writes in a fixed-pitch face; a log that is there but cannot be read gives the
// error text with its path, which the splash replays and finishes on.
TEST_F (Overlays, SplashFaceAndAnUnreadableLog)
{
    auto& e = engine();
    const auto log = e.logger->getLogFile();
    const auto path = log.getFullPathName();
    struct stat st {};
    ASSERT_EQ (::stat (path.toRawUTF8(), &st), 0);
    SPLASH splash;
    splash.engine = &e;
    splash.setBounds (0, 0, 800, 600);
    const auto font = splash.textFont();
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("iiiiii"), font.getStringWidthFloat ("WWWWWW")) << font.getTypefaceName();
    {
        // No read permission; root reads anyway, so this thread reads as nobody meanwhile.
        struct Unreadable
        {
            const char* file;
            mode_t mode;
            uid_t fsuid = 0;
            Unreadable (const char* f, mode_t m) : file (f), mode (m)
            {
                ::chmod (file, 0);
                fsuid = (uid_t) ::setfsuid ((uid_t) 65534);
            }
            ~Unreadable()
            {
                ::setfsuid (fsuid);
                ::chmod (file, mode);
            }
        } unreadable (path.toRawUTF8(), st.st_mode & 07777);
        splash.createComponentSnapshot (splash.getLocalBounds());
    }
    EXPECT_TRUE (splash.logText.startsWith ("_ERROR: log file doesn't exist or is locked..\r\ncheck permissions: \r\n")) << splash.logText;
    EXPECT_TRUE (splash.logText.endsWith (path.substring (0, 150)));
    for (int i = 0; i < 10 && ! splash.finished; ++i)
        splash.createComponentSnapshot (splash.getLocalBounds());
    EXPECT_TRUE (splash.finished);
    EXPECT_TRUE (splash.shownText.contains ("check permissions: \r\n" + path.substring (0, 150))) << splash.shownText;
}

// The log is shared by every instance and never emptied: the splash replays this run's part
// of it, so an error an earlier run logged does not end this one's with "Please Check errors..".
TEST_F (Overlays, SplashReplaysOnlyThisRunsPartOfTheLog)
{
    auto& e = engine();
    ScopedTempFolder temp;
    const auto file = temp.folder.getChildFile ("quorbel_log.txt");
    file.replaceWithText ("_Error from an earlier run\r\nits last line\r\n");
    auto thisRunsLogger = std::move (e.logger);
    e.logger = std::make_unique<SharedFileLogger> (file, 128 * 1024);
    e.logMessage ("_Initializing Vectors");
    SharedFileLogger other (file, 128 * 1024);          // another instance starting meanwhile
    other.logMessage ("Instances: 2");
    e.logMessage ("* END OF DATA MANAGER INIT SUCESS *");

    auto& splash = editor->splash;
    splash.setBounds (0, 0, 800, 600);
    for (int frame = 0; frame < 40 && ! splash.finished; ++frame)
        screenshot (splash, "splash_this_run");
    e.logger = std::move (thisRunsLogger);

    ASSERT_TRUE (splash.finished);
    EXPECT_FALSE (splash.lines.contains ("_Error from an earlier run"));
    EXPECT_FALSE (splash.lines.contains ("its last line"));
    const int first = splash.lines.indexOf ("_Initializing Vectors");
    EXPECT_GE (first, 0);
    EXPECT_GT (splash.lines.indexOf ("Instances: 2"), first);
    EXPECT_GT (splash.lines.indexOf ("* END OF DATA MANAGER INIT SUCESS *"), splash.lines.indexOf ("Instances: 2"));
    EXPECT_EQ (splash.statusText(), "Ready to process");
}

TEST_F (Overlays, ReferenceDragTestDropAndChooser)
{
    auto& e = engine();
    auto& area = editor->refArea;
    TestWavFiles wavs;
    const auto kick = wavs.write ("kick.wav", { TestWavFiles::kick (44100.0, 0.3) }, 44100.0);
    const auto upper = wavs.write ("KICK2.WAV", { TestWavFiles::kick (44100.0, 0.2) }, 44100.0);
    const auto folderNamedWav = wavs.folder.getChildFile ("folder.wav");
    folderNamedWav.createDirectory();

    struct Case { juce::StringArray files; bool accepted; };
    const Case cases[] {
        { { kick.getFullPathName() }, true },
        { { upper.getFullPathName() }, false },                              // ".wav" exactly, letter case included
        { { "C:\\samples\\kick.wav" }, true },                               // a Windows path
        { { "C:\\samples.wav\\kick" }, false },                              // no extension in the name
        { { folderNamedWav.getFullPathName() }, true },                      // the name alone counts
        { { "/x/notes.txt", kick.getFullPathName() }, false },               // only the first file counts
        { {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (area.isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (",");

    // A WAV dropped on the area loads nothing (the area takes the drag, so the editor's import
    // overlay does not open either).
    e.currentSound = 1;
    area.filesDropped ({ kick.getFullPathName() }, 5, 5);
    pump();
    EXPECT_FALSE (e.refFile.loaded.load());
    EXPECT_FALSE (editor->fileDragActive);

    // The chooser starts in the WAV folder, then in the folder of the reference chosen last.
    e.appFolders.lastReferenceFolder = juce::File();
    dialogs().scriptReply (DialogReply::chosen (upper));
    chooseReferenceWav (e.refFile, 2, e.appFolders, dialogs());
    pump();
    EXPECT_EQ (dialogs().requests().back().startFolder, e.appFolders.wavFolder);
    EXPECT_EQ (dialogs().requests().back().title, "Choose wav ref file: ");
    EXPECT_EQ (e.refFile.loadedPath, upper.getFullPathName());
    dialogs().scriptReply (DialogReply::dismissal());
    chooseReferenceWav (e.refFile, 2, e.appFolders, dialogs());
    pump();
    EXPECT_EQ (dialogs().requests().back().startFolder, wavs.folder);
    EXPECT_EQ (e.refFile.loadedPath, upper.getFullPathName()) << "a cancelled chooser changes nothing";

    // Leaving the area keeps its help line.
    area.mouseEnter (event (area, { 1.0f, 1.0f }, {}));
    area.mouseExit (event (area, { 1.0f, 1.0f }, {}));
    EXPECT_TRUE (editor->bottomSide.console.helpText.startsWith ("Ref Sound |"));
    EXPECT_FALSE (area.hovered);
}
