// The preset browser on a real editor over a temporary folder tree: each page lists its kind,
// clicks, arrows and the wheel load at once through the engine with the list left open, the
// folder column and the folder chooser move the list.
#include "EditorFixture.h"
#include "FILES/PresetTypeHandler.h"
#include "INTERFACE/HeaderPanels.h"
#include "ImageChecks.h"

namespace preset_browser_test
{
    struct PresetBrowser : EditorFixture
    {
        juce::int64 now = 1000000;
        juce::File folder;

        void SetUp() override
        {
            EditorFixture::SetUp();
            auto& list = editor->listPresets;
            list.clock = [this] { return now; };
            list.setBounds (0, 0, 1200, 700);
            folder = engine().appFolders.snpFolder.getChildFile ("browse");
            ASSERT_TRUE (folder.createDirectory().wasOk());
        }

        // Sound presets named s00.. with parameter 2 and step 3 of the trigger lane set apart.
        void writeSounds (int count, const juce::File& into)
        {
            auto& e = engine();
            const int s = e.currentSound;
            for (int i = 0; i < count; ++i)
            {
                e.soundParamValues[s][2] = (float) (i + 1) / (float) (count + 1);
                e.sequencer.slots[s].trigger.on[0][3] = i % 2 == 0 ? 1.0f : 0.0f;
                ASSERT_TRUE (presets::writePreset (e, into.getChildFile ("s" + juce::String (i).paddedLeft ('0', 3) + ".snp"), presetSound));
            }
            e.soundParamValues[s][2] = 0.0f;
            e.sequencer.slots[s].trigger.on[0][3] = 0.0f;
        }
        float loadedValue() { return engine().soundParamValues[engine().currentSound][2]; }
        float expectedValue (int i, int count) { return (float) (i + 1) / (float) (count + 1); }

        void openOnPage (int page, bool programMode = false)
        {
            frame::applyPage (engine(), page);
            // What the toolbars' preset-list callbacks do.
            if (programMode)
                editor->topBar.onShowPresetList();
            else
                editor->bottomSide.contextTools.onShowPresetList();
            now += 1000;      // fully open
        }
        void show (int page = 2)
        {
            engine().presetHandlerFor (presetSound)->scanFolder (folder);
            openOnPage (page);
        }
        juce::Point<float> cell (int i) { return editor->listPresets.cellBounds (i).getCentre(); }
    };
}
using namespace preset_browser_test;

TEST_F (PresetBrowser, EachPageListsItsKind)
{
    auto& list = editor->listPresets;
    struct Case { int page; bool programs; const char* extension; int kind; };
    const Case cases[] { { 0, false, ".CVP", presetCurve }, { 1, false, ".SNP", presetSound }, { 2, false, ".SNP", presetSound },
                         { 3, false, ".SQP", presetSequencer }, { 0, true, ".PGM", presetProgram }, { 4, false, ".PGM", presetProgram } };
    for (const auto& c : cases)
    {
        openOnPage (c.page, c.programs);
        EXPECT_TRUE (list.shown && list.isVisible() && engine().slotFlags.presetListFlag) << c.page;
        EXPECT_EQ (list.extension, c.extension) << c.page;
        ASSERT_NE (list.handler, nullptr);
        EXPECT_EQ (list.handler->getKind(), c.kind) << c.page;
        // A second request leaves the list open; Escape closes it.
        if (c.programs)
            editor->topBar.onShowPresetList();
        else
            editor->bottomSide.contextTools.onShowPresetList();
        EXPECT_TRUE (list.shown && ! list.closing) << c.page;
        list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_TRUE (list.closing);
        now += 1000;
        ASSERT_TRUE (pumpUntil ([&] { return ! list.shown; })) << c.page;    // the list's timer ends the closing
        EXPECT_FALSE (list.shown || list.isVisible() || engine().slotFlags.presetListFlag) << c.page;
    }
}

// A program request while the page's kind is listed lists the programs, still open; a
// request while the list closes opens it again.
TEST_F (PresetBrowser, ARequestWhileOpenListsTheAskedKindAndKeepsItOpen)
{
    auto& list = editor->listPresets;
    openOnPage (2);
    ASSERT_EQ (list.extension, ".SNP");
    editor->topBar.onShowPresetList();
    EXPECT_TRUE (list.shown && ! list.closing);
    EXPECT_EQ (list.extension, ".PGM");
    ASSERT_NE (list.handler, nullptr);
    EXPECT_EQ (list.handler->getKind(), presetProgram);

    list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (list.closing);
    editor->bottomSide.contextTools.onShowPresetList();
    EXPECT_TRUE (list.shown && ! list.closing);
    EXPECT_EQ (list.extension, ".SNP");
}

TEST_F (PresetBrowser, ClicksArrowsAndWheelLoadAtOnceAndLeaveTheListOpen)
{
    constexpr int count = 30;
    writeSounds (count, folder);
    show();
    auto& e = engine();
    auto& list = editor->listPresets;
    auto& h = *e.presetHandlerFor (presetSound);
    ASSERT_EQ (list.fileCount, count);
    EXPECT_EQ (list.cellLabel (7), " 07   s007");

    // Cell 7: the same state as loading the file directly; the list stays open.
    click (list, cell (7));
    EXPECT_FLOAT_EQ (loadedValue(), expectedValue (7, count));
    EXPECT_EQ (h.currentIndex.load(), 7);
    EXPECT_TRUE (list.shown && ! list.closing);
    const auto viaList = std::vector<float> (e.soundParamValues[e.currentSound], e.soundParamValues[e.currentSound] + 610);
    ASSERT_TRUE (presets::readPreset (e, folder.getChildFile ("s007.snp"), presetSound, true, -1, true));
    EXPECT_EQ (std::vector<float> (e.soundParamValues[e.currentSound], e.soundParamValues[e.currentSound] + 610), viaList);

    // CTRL: the sound without its sequence.
    click (list, cell (4), Mods (Mods::leftButtonModifier | Mods::ctrlModifier));
    EXPECT_FLOAT_EQ (loadedValue(), expectedValue (4, count));
    EXPECT_FLOAT_EQ (e.sequencer.slots[e.currentSound].trigger.on[0][3], 0.0f);
    click (list, cell (4));
    EXPECT_GT (e.sequencer.slots[e.currentSound].trigger.on[0][3], 0.5f);

    // Arrows and wheel wrap: up from 0 and left from below 24 both reach the last file.
    struct Step { int from; int key; int to; };
    const Step steps[] { { 0, juce::KeyPress::upKey, count - 1 }, { 5, juce::KeyPress::leftKey, count - 1 },
                         { count - 1, juce::KeyPress::downKey, 0 }, { 10, juce::KeyPress::rightKey, 4 },
                         { 3, juce::KeyPress::downKey, 4 } };
    for (const auto& st : steps)
    {
        h.currentIndex = st.from;
        EXPECT_FALSE (list.keyPressed (juce::KeyPress (st.key))) << "keys travel on to the editor";
        EXPECT_EQ (h.currentIndex.load(), st.to) << st.from << " " << st.key;
        EXPECT_FLOAT_EQ (loadedValue(), expectedValue (st.to, count));
    }
    h.currentIndex = 9;
    wheel (list, cell (2), 1.0f);
    EXPECT_EQ (h.currentIndex.load(), 8) << "wheel up loads the previous file";
    EXPECT_TRUE (list.shown && ! list.closing);
    // A sideways swipe does not load the preset again over an edit.
    engine().soundParamValues[engine().currentSound][2] = 0.123f;
    list.mouseWheelMove (event (list, cell (2), {}), juce::MouseWheelDetails { 1.0f, 0.0f, false, false, false });
    EXPECT_EQ (h.currentIndex.load(), 8);
    EXPECT_FLOAT_EQ (loadedValue(), 0.123f);
    engine().soundParamValues[engine().currentSound][2] = expectedValue (8, count);

    // A right click on a file closes without loading.
    click (list, cell (20), right);
    EXPECT_FLOAT_EQ (loadedValue(), expectedValue (8, count));
    EXPECT_TRUE (list.closing);
    now += 1000;
    ASSERT_TRUE (pumpUntil ([&] { return ! list.shown; }));
    EXPECT_FALSE (list.shown || e.slotFlags.presetListFlag);
    list.step (1, true);
    EXPECT_FLOAT_EQ (loadedValue(), expectedValue (8, count)) << "no stepping while closed";
}

TEST_F (PresetBrowser, OverNinetyNineFilesTheLabelsTakeThreeDigits)
{
    for (int i = 0; i < 101; ++i)
        ASSERT_TRUE (folder.getChildFile ("s" + juce::String (i).paddedLeft ('0', 3) + ".snp").replaceWithText ("x"));
    show();
    EXPECT_EQ (editor->listPresets.cellLabel (5), " 005   s005");
    EXPECT_EQ (editor->listPresets.cellLabel (100), " 100   s100");
}

TEST_F (PresetBrowser, FolderColumnChooserAndEmptyFolder)
{
    auto& list = editor->listPresets;
    auto& h = *engine().presetHandlerFor (presetSound);
    const auto kindFolder = engine().appFolders.snpFolder;
    writeSounds (3, folder);
    // Enough sub-folders to scroll; one of them holds presets.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE (folder.getChildFile ("sub" + juce::String (i).paddedLeft ('0', 2)).createDirectory().wasOk());
    writeSounds (2, folder.getChildFile ("sub00"));
    show();

    ASSERT_EQ (list.folderEntries.size(), 41);
    EXPECT_EQ (list.folderEntries[0], kindFolder);
    EXPECT_TRUE (list.scrollBarShown);
    // Row 0 spans the column; the others are indented by 10 pixels and 10 narrower.
    EXPECT_EQ (list.folderRowBounds (0).getX(), 0);
    EXPECT_EQ (list.folderRowBounds (0).getWidth(), list.folderColumn.getWidth());
    EXPECT_EQ (list.folderRowBounds (1).getX(), 10);
    EXPECT_EQ (list.folderRowBounds (1).getRight(), list.folderColumn.getRight());

    // Row 1 opens the first sub-folder.
    click (list, list.folderRowBounds (1).getCentre().toFloat());
    EXPECT_EQ (h.getScannedFolder(), folder.getChildFile ("sub00"));
    EXPECT_EQ (list.fileCount, 2);
    EXPECT_TRUE (list.shown);

    // Back in the folder, scrolled: row 0 still opens the parent it shows.
    h.scanFolder (folder);
    list.open();
    wheel (list, list.folderRowBounds (2).getCentre().toFloat(), -1.0f);
    wheel (list, list.folderRowBounds (2).getCentre().toFloat(), -1.0f);
    EXPECT_EQ (list.scrollOffset, 2);
    EXPECT_EQ (list.folderEntries[list.folderEntryOfRow (1)].getFileName(), "sub02");
    click (list, list.folderRowBounds (0).getCentre().toFloat());
    EXPECT_EQ (h.getScannedFolder(), kindFolder);

    // The chooser: a folder of no presets lists nothing, says so, and any click closes; the
    // kind folder does not move.
    now += 1000;
    screenshot (list, "preset_browser_folders");
    ASSERT_FALSE (list.changeFolderButton.isEmpty());
    dialogs().scriptReply (DialogReply::chosen (folder.getChildFile ("sub05")));
    click (list, list.changeFolderButton.getCentre().toFloat());
    pump (60);
    EXPECT_EQ (dialogs().requests().back().title, "Choose new dir ");
    EXPECT_EQ (h.getScannedFolder(), folder.getChildFile ("sub05"));
    EXPECT_EQ (engine().appFolders.snpFolder, kindFolder);
    now += 1000;
    ScopedColours colours;
    colours.set (TSKIN::instance().palette.PRESETS_LIST.Info_Text, 0xffff00ff);
    const auto image = screenshot (list, "preset_browser_empty");
    EXPECT_TRUE (list.empty);

    // The message's first line stands on the baseline 0.1 x height: the stem of its "L" (the
    // first ink right of x = 0.17 x width) ends just above that row.
    const int x0 = (int) (0.17f * (float) list.getWidth()), baseline = (int) (0.1f * (float) list.getHeight());
    auto ink = [&] (int x, int y)
    {
        const auto p = image.getPixelAt (x, y);
        return p.getRed() - p.getGreen() > 100 && p.getBlue() - p.getGreen() > 100;
    };
    int stem = -1;
    for (int x = x0; x < x0 + 40 && stem < 0; ++x)
        for (int y = baseline - 20; y < baseline + 4 && stem < 0; ++y)
            if (ink (x, y))
                stem = x;
    ASSERT_GE (stem, 0) << "no text right of x = " << x0;
    int bottom = -1;
    for (int y = baseline - 20; y < baseline + 4; ++y)
        if (ink (stem, y) || ink (stem + 1, y))
            bottom = y;
    EXPECT_NEAR (bottom, baseline - 1, 1);

    click (list, { 600.0f, 400.0f });
    EXPECT_TRUE (list.closing);
}

// The change-folder button keeps the place of its last fully open paint: a press there while
// the list closes or opens again asks for a folder instead of closing the list.
TEST_F (PresetBrowser, TheChangeFolderButtonWorksWhileTheListAnimates)
{
    auto& list = editor->listPresets;
    writeSounds (3, folder);
    ASSERT_TRUE (folder.getChildFile ("other").createDirectory().wasOk());
    show();
    screenshot (list, "preset_browser_open");
    const auto button = list.changeFolderButton;
    ASSERT_FALSE (button.isEmpty());

    struct Case { const char* name; std::function<void()> animate; };
    const Case cases[] {
        { "closing", [&] { list.close(); now += 50; } },
        { "opening", [&] { list.open(); now += 50; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        engine().presetHandlerFor (presetSound)->scanFolder (folder);
        list.open();
        now += 1000;
        screenshot (list, "preset_browser_open");
        c.animate();
        screenshot (list, juce::String ("preset_browser_") + c.name);
        ASSERT_TRUE (list.openProgress > 0.0 && list.openProgress < 1.0) << "the animation runs";
        dialogs().scriptReply (DialogReply::chosen (folder.getChildFile ("other")));
        click (list, button.getCentre().toFloat());
        pump (60);
        ASSERT_FALSE (dialogs().requests().empty());
        EXPECT_EQ (dialogs().requests().back().title, "Choose new dir ");
        EXPECT_EQ (engine().presetHandlerFor (presetSound)->getScannedFolder(), folder.getChildFile ("other"));
        EXPECT_TRUE (list.shown && ! list.closing) << "the chosen folder is listed";
    }
}

TEST_F (PresetBrowser, PaintsTheCurrentCellAndRepaintsOnlyWhenDirty)
{
    writeSounds (5, folder);
    show();
    auto& list = editor->listPresets;
    click (list, cell (2));
    now += 1000;          // the click's flash has faded
    list.mouse = { 1, 1 };
    const auto current = screenshot (list, "preset_browser_current");
    auto nearRightEdge = [&] (int i) { const auto c = list.cellBounds (i); return juce::Point<int> ((int) c.getRight() - 6, (int) c.getCentreY()); };
    const auto inCurrent = current.getPixelAt (nearRightEdge (2).x, nearRightEdge (2).y);
    const auto inOther = current.getPixelAt (nearRightEdge (3).x, nearRightEdge (3).y);
    EXPECT_GT (inCurrent.getBrightness(), inOther.getBrightness()) << "the current cell is brighter";

    // Idle: the timer stops repainting; a mouse move marks it dirty again.
    list.dirty = false;
    const int before = list.repaints;
    pump (120);
    EXPECT_EQ (list.repaints, before);
    list.mouseMove (event (list, cell (1), {}));
    EXPECT_TRUE (pumpUntil ([&] { return list.repaints > before; })) << "the timer repaints what is dirty";
}
