// The about page on a real editor: its layout, the preference rows bound to the values the
// engine reads, reset, the maintenance buttons and the update check against a local server.
#include "EditorFixture.h"
#include "FakeHttpServer.h"
#include "ENGINE/SoundOperations.h"
#include "INTERFACE/SKIN/SkinPreferences.h"
#include "INTERFACE/HeaderPanels.h"

namespace
{
    // Walks the tree depth-first and records each PropertyComponent under its name. The first one
    // found for a name is kept, so two rows that share a name become one entry, which is why 42
    // rows give a map of 41.
    void collectRows (juce::Component& c, juce::HashMap<juce::String, juce::PropertyComponent*>& rows)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* row = dynamic_cast<juce::PropertyComponent*> (child))
                if (! rows.contains (row->getName()))
                    rows.set (row->getName(), row);
            collectRows (*child, rows);
        }
    }

    // The about page at 1000 x 600 with every section open, and its rows by name.
    void openAllRows (ABOUT& about, juce::HashMap<juce::String, juce::PropertyComponent*>& rows)
    {
        // The 1000 x 600 size is the same one the layout test checks pixel by pixel.
        about.setBounds (0, 0, 1000, 600);
        // Seven matches the seven sections that the layout test expects in ABOUT::sectionNames.
        for (int i = 0; i < 7; ++i)
            about.preferences->setSectionOpen (i, true);
        // Rows are collected only after every section has been opened.
        collectRows (*about.preferences, rows);
    }

    // Only direct children of the row are searched, and the first Slider wins. It returns nullptr
    // when there is none, and some callers dereference the result without checking.
    juce::Slider* sliderOf (juce::PropertyComponent* row)
    {
        for (auto* child : row->getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                return slider;
        return nullptr;
    }

    // Same search as sliderOf, for the row's first direct ComboBox child.
    juce::ComboBox* comboOf (juce::PropertyComponent* row)
    {
        for (auto* child : row->getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                return box;
        return nullptr;
    }

    // Same search, for the row's first direct Button child. The switch rows are reached through
    // this.
    juce::Button* buttonOf (juce::PropertyComponent* row)
    {
        for (auto* child : row->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                return button;
        return nullptr;
    }
}

using AboutPage = EditorFixture;

// A static conversion, so it needs no editor. In these two cases the "0" after the first dot is
// dropped and the first remaining digit becomes its own field: "1.0.4321" gives "1.4.321".
TEST (AboutPageText, BuildVersion)
{
    // The same mapping shows up later in the update dialog, where the served "1.0.9999" reads
    // "1.9.999".
    EXPECT_EQ (ABOUT::getBuildVersionText ("1.0.4321"), "1.4.321");
    EXPECT_EQ (ABOUT::getBuildVersionText ("1.0.3031"), "1.3.031");
}

TEST_F (AboutPage, LayoutAtThousandBySixHundred)
{
    auto& about = editor->about;
    about.setBounds (0, 0, 1000, 600);
    // Exact rectangles, so any change to the page's layout arithmetic at this size shows up here.
    EXPECT_EQ (about.aboutPanel.getBounds(), juce::Rectangle<int> (25, 36, 375, 354));
    EXPECT_EQ (about.preferencesPanel.getBounds(), juce::Rectangle<int> (500, 36, 496, 558));
    EXPECT_EQ (about.writeButton.getBounds(), juce::Rectangle<int> (942, 6, 55, 24));
    EXPECT_EQ (about.updatesButton.getBounds(), juce::Rectangle<int> (595, 6, 55, 24));
    EXPECT_EQ (about.readButton.getX(), 884);

    // Seven sections, all closed, in this order.
    ASSERT_NE (about.preferences, nullptr);
    // A fresh page shows every section closed.
    EXPECT_EQ (about.preferences->getSectionNames(), ABOUT::sectionNames);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE (about.preferences->isSectionOpen (i)) << i;
    EXPECT_TRUE (about.updatesButton.isVisible()) << "also without an update address";

    const auto shot = screenshot (about, "about_page");
    // x = 10 is left of the about panel, which starts at x = 25, so this pixel must be the bare
    // page background Bg0.
    EXPECT_EQ (shot.getPixelAt (10, 300), TSKIN::instance().palette.BASE_PALETTE.Bg0);
    int drawn = 0;
    const auto button = about.writeButton.getBounds();
    // Scans the write button's 55 x 24 = 1320 pixels and counts those that differ from the
    // background.
    for (int x = button.getX(); x < button.getRight(); ++x)
        for (int y = button.getY(); y < button.getBottom(); ++y)
            drawn += shot.getPixelAt (x, y) != TSKIN::instance().palette.BASE_PALETTE.Bg0 ? 1 : 0;
    // More than 20 differing pixels is taken as proof that the button paints something, not just
    // that it has bounds.
    EXPECT_GT (drawn, 20) << "the write xml button is drawn";
}

TEST_F (AboutPage, RowsKeysAndDefaultsAndTheEngineCopiesFollow)
{
    auto& e = engine();
    auto& about = editor->about;
    juce::HashMap<juce::String, juce::PropertyComponent*> rows;
    openAllRows (about, rows);
    // Two rows share the name "Save changes to skin", and collectRows keeps only the first of
    // them.
    EXPECT_EQ (rows.size(), 41) << "42 rows, two of them named \"Save changes to skin\"";

    auto& v = e.appFolders.prefs;
    // Each entry pairs a row name, spelled exactly as the row is named (trailing spaces included),
    // with the engine value it edits and the default that reset must give.
    struct Row { const char* name; juce::Value* value; juce::var fallback; };
    const Row table[] {
        { "FPS ", &v.fps, 2 }, { "Show FPS", &v.showFps, false }, { "Layout type ", &v.layoutType, 0 },
        { "Wavforms interpolation ", &v.waveformsInterpolation, true }, { "Disable splash screen", &v.disableSplash, false },
        { "Use openGL", &v.useOpenGlUi, false }, { "Lock aspect ratio", &v.lockAspectRatio, false },
        { "Show tooltips bubbles", &v.showBubble, true }, { "Hide infos", &v.scopeHideInfos, false },
        { "Vu meters ", &v.vuMeters, true }, { "Vu attack ", &v.vuAttack, 0.1 }, { "Vu release ", &v.vuRelease, 0.8 },
        { "Parameters drag mode ", &v.paramsDragMode, 0 }, { "A tuning ", &v.tuning, 440.0 }, { "De-clic samples ", &v.declic, 48 },
        { "WT engine quality ", &v.qualityWt, 4 }, { "Sampler engine quality ", &v.qualitySampler, 2 },
        { "Sampler normalize ", &v.samplerNormalize, true }, { "Sampler stereo -6db ", &v.samplerStereoReduceVol, true },
        { "Disable presets midi maps", &v.disableLoadMmpPresets, true }, { "Disable presets master", &v.disableLoadMasterPresets, false },
        { "Disable presets BPM", &v.disableLoadBpm, false }, { "Disable sequencer in vst", &v.disableSequencer, false },
        { "Send Midi out", &v.sendMidiOut, false }, { "Fade in at init", &v.fadeAtInit, true },
        { "Check for updates", &v.checkForUpdates, false },
    };
    // Defaults are restored first and pumped so the table checks the reset values, not whatever
    // the fixture left.
    e.resetPreferences();
    pump();
    for (const auto& r : table)
    {
        ASSERT_TRUE (rows.contains (r.name)) << r.name;
        // The second comparison, made as doubles, lets a numeric default match whether the value
        // holds an int or a double, for example 440 against 440.0.
        EXPECT_TRUE (r.value->getValue() == r.fallback || (double) r.value->getValue() == (double) r.fallback) << r.name;
    }
    for (const char* skinRow : { "Skin ", "Reload skin file", "Stroke width ", "Sum hue ", "Stroke sat ", "Stroke lum ", "Stroke alpha ",
                                 "Fill sat ", "Fill lum ", "Fill alpha ", "Save changes to skin", "Parameters text luminosity ",
                                 "Parameters saturation mult", "Osc A hue", "Osc B hue" })
        EXPECT_TRUE (rows.contains (skinRow)) << skinRow;

    // The rows write the engine's copies: quality, tuning (clamped to its range), drag mode.
    comboOf (rows["WT engine quality "])->setSelectedItemIndex (1, juce::sendNotificationSync);
    comboOf (rows["Sampler engine quality "])->setSelectedItemIndex (0, juce::sendNotificationSync);
    comboOf (rows["Parameters drag mode "])->setSelectedItemIndex (2, juce::sendNotificationSync);
    // FPS index 4 is stored as 5 (see below), while WT quality index 1 is stored as 1. The
    // index-to-value mapping differs from row to row.
    comboOf (rows["FPS "])->setSelectedItemIndex (4, juce::sendNotificationSync);
    auto* tuning = sliderOf (rows["A tuning "]);
    ASSERT_NE (tuning, nullptr);
    // 420 lies below the slider's range. The slider clamps it to 430 and the engine copy takes 430
    // before any pump.
    tuning->setValue (420.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (e.tuningA4, 430.0) << "the slider cannot go below 430, the engine follows at once";
    pump();
    // These copies are checked only after the pump.
    EXPECT_EQ ((int) v.qualityWt.getValue(), 1);
    EXPECT_FLOAT_EQ (e.wavetableQuality, 1.0f);
    EXPECT_EQ (e.samplerQuality, 0);
    EXPECT_EQ (e.paramDragMode, 2);
    EXPECT_EQ ((int) v.fps.getValue(), 5);
    // ... and the generators read with the two qualities.
    const auto generatorModes = [&e] (int wavetableMode, int samplerMode)
    {
        // Checks every generator of every sound, so one generator left behind fails the test.
        for (auto& sound : e.sounds)
            for (auto& generator : sound.generators)
            {
                EXPECT_EQ (generator.wave.tableInterpolation, wavetableMode);
                EXPECT_EQ (generator.wave.samplerInterpolation, samplerMode);
            }
    };
    // Indices 1 and 0 chosen above reach each generator as modes 1 and 0.
    generatorModes (1, 0);

    // Skin rows move their own skin number only.
    auto& scopeSkin = TSKIN::instance().palette.SCOPE;
    // Kept so the next check can show that moving one skin slider leaves the other skin fields
    // alone.
    const float fillLum = scopeSkin.Fill_Lum;
    sliderOf (rows["Stroke sat "])->setValue (0.33, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (scopeSkin.Stroke_Sat, 0.33f);
    EXPECT_FLOAT_EQ (scopeSkin.Fill_Lum, fillLum);

    // "reset": every row back to its default and the engine copies with them; skin rows stay.
    about.resetButton.triggerClick();
    pump();
    EXPECT_EQ (comboOf (rows["FPS "])->getText(), "Fast");
    EXPECT_EQ (comboOf (rows["De-clic samples "])->getText(), "48");
    EXPECT_EQ (comboOf (rows["WT engine quality "])->getText(), "4_VERY HI: Bi-Cubic interpolation");
    EXPECT_EQ (comboOf (rows["Sampler engine quality "])->getText(), "2_HI: Cubic interpolation");
    // After reset the tuning slider is back at 440, inside its range, and the engine copy matches
    // it.
    EXPECT_DOUBLE_EQ (tuning->getValue(), 440.0);
    EXPECT_DOUBLE_EQ (e.tuningA4, 440.0);
    EXPECT_FLOAT_EQ (e.wavetableQuality, 4.0f);
    EXPECT_EQ (e.samplerQuality, 2);
    EXPECT_EQ (e.paramDragMode, 0);
    // Reset's defaults 4 and 2 also reach every generator.
    generatorModes (4, 2);
    // The 0.33 set earlier survives reset, because reset does not touch the skin rows.
    EXPECT_FLOAT_EQ (scopeSkin.Stroke_Sat, 0.33f);
}

// Only reading the preferences file arms the splash: once dismissed, it stays dismissed for
// the instance's next editor whatever row changes, reset included.
TEST_F (AboutPage, ARowChangeOrResetLeavesADismissedSplashDismissed)
{
    auto& e = engine();
    auto& about = editor->about;
    juce::HashMap<juce::String, juce::PropertyComponent*> rows;
    openAllRows (about, rows);
    // A new instance starts with the splash armed (mode 1).
    ASSERT_EQ (e.splashMode, 1);
    // Given a size and made visible so the click at (100, 100) lands inside it and dismisses it.
    editor->splash.setBounds (0, 0, 800, 600);
    editor->splash.setVisible (true);
    click (editor->splash, { 100.0f, 100.0f });
    ASSERT_EQ (e.splashMode, 0);

    sliderOf (rows["A tuning "])->setValue (445.0, juce::sendNotificationSync);
    comboOf (rows["WT engine quality "])->setSelectedItemIndex (1, juce::sendNotificationSync);
    pump();
    EXPECT_DOUBLE_EQ (e.tuningA4, 445.0);
    EXPECT_FLOAT_EQ (e.wavetableQuality, 1.0f);
    // Two row changes, one of them in the same group as the splash switch, leave mode 0 in place.
    EXPECT_EQ (e.splashMode, 0) << "a row change arms the splash again";
    about.resetButton.triggerClick();
    pump();
    EXPECT_DOUBLE_EQ (e.tuningA4, 440.0);
    EXPECT_EQ (e.splashMode, 0) << "reset arms the splash again";
}

TEST_F (AboutPage, XmlLogManualAndDatabaseButtons)
{
    auto& e = engine();
    auto& about = editor->about;
    juce::Array<juce::File> opened;
    // Files are recorded instead of being opened by the system. Returning true reports that each
    // open succeeded.
    about.openWithSystem = [&] (const juce::File& f) { opened.add (f); return true; };

    // write xml then read xml: the file holds the values.
    e.appFolders.prefs.fps = 4;
    // The reply is queued before the click. The dialog the click raises then takes it.
    dialogs().scriptReply (DialogReply::button (1));
    about.writeButton.triggerClick();
    pump();
    EXPECT_EQ (dialogs().requests().back().title, "Config file was saved to:");
    ASSERT_TRUE (e.appFolders.configFile.existsAsFile());
    // Changed after the write, so reading back 4 proves the value came from the file and not from
    // memory.
    e.appFolders.prefs.fps = 1;
    dialogs().scriptReply (DialogReply::button (1));
    about.readButton.triggerClick();
    pump();
    EXPECT_EQ (dialogs().requests().back().title, "Config file Loaded OK from:");
    EXPECT_EQ ((int) e.appFolders.prefs.fps.getValue(), 4);

    // show Log opens the log file; show Help opens the manual only once it exists.
    about.logButton.triggerClick();
    about.helpButton.triggerClick();
    pump();
    // Only the log opened. Help opened nothing because the manual file does not exist yet.
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0].getFileName(), "quorbel_log.txt");
    const auto manual = e.appFolders.databaseFolder.getChildFile ("HELP/Quorbel_manual.pdf");
    // Once the manual exists under HELP in the database folder, the same button opens that file.
    manual.getParentDirectory().createDirectory();
    manual.replaceWithText ("pdf");
    about.helpButton.triggerClick();
    pump();
    ASSERT_EQ (opened.size(), 2);
    EXPECT_EQ (opened[1], manual);

    // database: "Cancel" opens no chooser; "Yup" and a folder records it as the database path.
    const auto before = dialogs().requests().size();
    dialogs().scriptReply (DialogReply::button (0));
    about.databaseButton.triggerClick();
    pump();
    EXPECT_EQ (dialogs().requests().size(), before + 1);
    EXPECT_TRUE (dialogs().requests().back().message.startsWith ("Current path is: \r\n\r\n"));
    const auto other = folders.temp.folder.getChildFile ("db");
    // Two replies are queued in order: the first answers the question with "Yup", the second
    // answers the folder chooser with "db".
    dialogs().scriptReply (DialogReply::button (1));
    dialogs().scriptReply (DialogReply::chosen (other));
    about.databaseButton.triggerClick();
    pump();
    EXPECT_EQ (dialogs().requests().back().kind, DialogKind::fileChooser);
    // Choosing a folder leaves a settings file on disk, which is where the path is recorded.
    EXPECT_EQ (Platform::getSettingsFile().existsAsFile(), true);
}

// Without an address the check fails as an unreachable one does: its error, no verdict, and
// no page to open.
TEST_F (AboutPage, UpdatesWithoutAnAddressReportTheFailedCheck)
{
    auto& e = engine();
    auto& about = editor->about;
    // An empty address has to go down the same path as a server that cannot be reached.
    e.appFolders.prefs.buildCheckUrl = "";
    juce::Array<juce::URL> pages;
    about.openWebPage = [&] (const juce::URL& u) { pages.add (u); return true; };
    ASSERT_TRUE (about.updatesButton.isVisible());
    const auto count = dialogs().requests().size();
    dialogs().scriptReply (DialogReply::button (2));
    about.updatesButton.triggerClick();
    // The check does not answer within the click, so the loop pumps until the result dialog has
    // been posted.
    ASSERT_TRUE (pumpUntil ([&] { return dialogs().requests().size() > count; }));
    const auto& r = dialogs().requests().back();
    EXPECT_EQ (r.title, "Versions:");
    EXPECT_TRUE (r.message.startsWith ("Connection error, check program has internet access.\r\nYour build:    ")) << r.message;
    // The message stops right after the build line's trailing blank line, so no newer or older
    // verdict was added.
    EXPECT_TRUE (r.message.endsWith ("\r\n\r\n")) << "no verdict: " << r.message;
    ASSERT_EQ (r.buttons.size(), 2u);
    EXPECT_EQ (r.buttons[0].text, "show change log");
    EXPECT_EQ (r.buttons[1].text, "close");
    pump();
    // Nothing was opened, even though reply 2 was queued.
    EXPECT_TRUE (pages.isEmpty());
}

TEST_F (AboutPage, UpdatesAgainstALocalServerFailureThenSuccess)
{
    auto& e = engine();
    auto& about = editor->about;
    {
        // Scoped so that the failing server is gone before the second server starts.
        FakeHttpServer failing (500, "");
        e.appFolders.prefs.buildCheckUrl = failing.address();
        pump();
        EXPECT_TRUE (about.updatesButton.isVisible());
        dialogs().scriptReply (DialogReply::button (0));
        about.updatesButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return ! dialogs().requests().empty(); }));
        const auto& r = dialogs().requests().back();
        EXPECT_EQ (r.title, "Versions:");
        EXPECT_TRUE (r.message.startsWith ("Connection error, check program has internet access.")) << r.message;
        // A failed check must not produce the "latest" verdict.
        EXPECT_FALSE (r.message.contains ("latest")) << "no verdict after a failed check";
    }
    FakeHttpServer newer (200, "<VERSION><BUILD>1.0.9999</BUILD></VERSION>");
    e.appFolders.prefs.buildCheckUrl = newer.address();
    pump();
    juce::Array<juce::URL> pages;
    // Pages are recorded instead of opening a browser.
    about.openWebPage = [&] (const juce::URL& u) { pages.add (u); return true; };
    const auto count = dialogs().requests().size();
    dialogs().scriptReply (DialogReply::button (2));
    about.updatesButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return dialogs().requests().size() > count; }));
    const auto& r = dialogs().requests().back();
    EXPECT_TRUE (r.message.contains ("Online build: 1.9.999")) << r.message;
    // The message ends on the download question, which shows that the earlier failure does not
    // carry over into this check.
    EXPECT_TRUE (r.message.endsWith ("Do you want to download ?")) << "a later success clears the failure: " << r.message;
    ASSERT_EQ (r.buttons.size(), 3u);
    EXPECT_EQ (r.buttons[0].text, "go to downloads");
    pump();
    ASSERT_EQ (pages.size(), 1);
    // With reply 2 the one page opened is the change log, not the downloads page that the first
    // button offers.
    EXPECT_TRUE (pages[0].toString (false).endsWith ("changelog.txt"));
}

// A switch acts when it is clicked: "reset" and "read xml" move the rows but lay nothing
// out, switch no renderer and leave the plug-in's sequencer as it is.
TEST_F (AboutPage, SwitchesActOnTheirClickNotOnValuesSetFromOutside)
{
    auto& e = engine();
    auto& about = editor->about;
    auto& v = e.appFolders.prefs;
    auto& m = e.sequencer;
    juce::HashMap<juce::String, juce::PropertyComponent*> rows;
    openAllRows (about, rows);
    // Finds the row's switch button, clicks it and pumps so that whatever the switch does has run
    // before the checks.
    auto click = [&] (const char* row)
    {
        auto* button = buttonOf (rows[row]);
        ASSERT_NE (button, nullptr) << row;
        button->triggerClick();
        pump();
    };
    // A fixed aspect ratio of 0.0 means the constrainer keeps no ratio.
    auto aspect = [this] { return editor->getConstrainer()->getFixedAspectRatio(); };
    // The plug-in follows its host, which plays.
    e.ownTransport = false;
    e.hostWasPlaying = true;
    m.playing = 1;

    // Values from a preferences file: nothing acts.
    v.disableSequencer = true;
    v.lockAspectRatio = true;
    v.useOpenGlUi = true;
    // The three true values are written to the file. Reset then clears them, and read brings them
    // back without any of them acting.
    ASSERT_TRUE (e.writeConfig (false));
    about.resetButton.triggerClick();
    pump();
    EXPECT_FALSE ((bool) v.disableSequencer.getValue());
    dialogs().scriptReply (DialogReply::button (1));
    about.readButton.triggerClick();
    pump();
    EXPECT_TRUE ((bool) v.disableSequencer.getValue()) << "read back from the file";
    // Still playing, unchanged in ratio and without OpenGL, although the file turned all three
    // switches on.
    EXPECT_EQ (m.playing, 1);
    EXPECT_EQ (aspect(), 0.0);
    EXPECT_FALSE (about.isOpenGlAttached());

    // Clicked: each acts at once.
    click ("Lock aspect ratio");
    click ("Lock aspect ratio");
    EXPECT_EQ (aspect(), 1.5) << "on again, and laid out";
    click ("Use openGL");
    click ("Use openGL");
    EXPECT_TRUE (about.isOpenGlAttached());
    // The value read from the file is true, so this click turns it off. The sequencer was running
    // already and keeps playing.
    click ("Disable sequencer in vst");
    EXPECT_FALSE ((bool) v.disableSequencer.getValue());
    EXPECT_EQ (m.playing, 1);
    click ("Disable sequencer in vst");
    EXPECT_EQ (m.playing, 0) << "switched on: the sequencer stops at once";

    // Filled with 0.5 so a reset to -1 can be seen. The redraw flag is cleared for the same
    // reason.
    for (auto& slot : m.slots)
        slot.chain.previousValue = 0.5f;
    m.redraw = 0;
    click ("Disable sequencer in vst");
    EXPECT_EQ (m.playing, 1) << "switched off while the host plays: the sequencer runs again";
    for (auto& slot : m.slots)
        EXPECT_EQ (slot.chain.previousValue, -1.0f) << "the chains pick up their cells at once, as at a host start";
    EXPECT_EQ (m.redraw, 1);

    // Switched off while the host is stopped: it stays stopped.
    click ("Disable sequencer in vst");
    e.hostWasPlaying = false;
    click ("Disable sequencer in vst");
    EXPECT_EQ (m.playing, 0);

    // "reset" puts the values back and leaves the renderer and the layout to the next click.
    e.hostWasPlaying = true;
    // Host playing and the value set from outside: reset must still start nothing.
    v.disableSequencer = true;
    about.resetButton.triggerClick();
    pump();
    EXPECT_FALSE ((bool) v.useOpenGlUi.getValue());
    // Reset turned the OpenGL value off, but the renderer stays attached until a click.
    EXPECT_TRUE (about.isOpenGlAttached());
    EXPECT_EQ (m.playing, 0);
}

// The renderer at the editor's creation: OpenGL only when USE_OPENGL_UI reads as the integer 1.
TEST_F (AboutPage, OpenGlAtCreationOnlyForTheInteger1)
{
    auto& v = engine().appFolders.prefs.useOpenGlUi;
    const struct { juce::var value; bool attached; } cases[] {
        { "1", true }, { 1, true }, { true, true }, { "true", false }, { "2", false }, { 0, false }, { "", false } };
    for (const auto& c : cases)
    {
        // The old editor is destroyed before the value changes and before the next editor is
        // created from the processor.
        editor.reset();
        v = c.value;
        editor.reset (dynamic_cast<Quorbel_AudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->about.isOpenGlAttached(), c.attached) << c.value.toString();
    }
}

TEST_F (AboutPage, ParameterColourRowsRecolourThePageWhileTheAboutPageShows)
{
    auto& e = engine();
    frame::applyPage (e, 2);
    pump();
    frame::applyPage (e, 4);
    pump();
    auto& about = editor->about;
    juce::HashMap<juce::String, juce::PropertyComponent*> rows;
    openAllRows (about, rows);
    auto* slider = sliderOf (rows["Parameters text luminosity "]);
    ASSERT_NE (slider, nullptr);

    // Copies the shade table into a vector so that two states can be compared as a whole.
    auto colours = [&e] { return std::vector<uint32_t> (std::begin (e.paramPage.shadeColours), std::end (e.paramPage.shadeColours)); };
    const double before = slider->getValue();
    const auto coloursBefore = colours();
    // Moves the value to the far side of where it stands, 0.1 if above 0.75 and 1.4 otherwise, so
    // the colours must change.
    slider->setValue (before > 0.75 ? 0.1 : 1.4, juce::sendNotificationSync);
    pump();
    EXPECT_NE (colours(), coloursBefore) << "the hidden parameters page is rebuilt with the new text lightness";
    slider->setValue (before, juce::sendNotificationSync);
    pump();
    // Going back to the old value gives the old table exactly, so the rebuild depends only on the
    // slider's value.
    EXPECT_EQ (colours(), coloursBefore);
}
