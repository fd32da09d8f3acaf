#include "CurvePageFixture.h"
#include "INTERFACE/HeaderPanels.h"
#include "PARAMS/ModMatrixEngine.h"
#include "FILES/PresetFiles.h"
#include "FILES/PresetTypeHandler.h"

#include <algorithm>

namespace curve_selector_test
{
    struct CurveSelector : CurvePage
    {
        CV_SELECTOR& strip() { return editor->cvSelector; }
        juce::Point<float> cell (int k, float fy = 0.5f) { return at (strip(), ((float) k + 0.5f) / 16.0f, fy); }
        void showPage (int page)
        {
            frame::applyPage (e(), page);
            refresh();
            pumpMessages (5);
        }
    };
}
using namespace curve_selector_test;

TEST_F (CurveSelector, ClicksSelectTheCurveAndBringUpTheCurvePage)
{
    auto& strip = editor->cvSelector;
    ASSERT_GT (strip.getWidth(), 16);
    click (cell (5));
    EXPECT_EQ (e().currentCurve, 5);
    EXPECT_EQ (e().currentCurvePtr, &e().sounds[e().currentSound].curves.slots[5]);
    EXPECT_TRUE (saidHelp ("Cv selector | Clic a cell to display corresponding curve. Drag to param to modulate. Dble clic: name."));

    // A press that moves less than 20 pixels is still a click.
    press (cell (2));
    mouse (cell (2) + juce::Point<float> (12.0f, 0.0f), Mods::leftButtonModifier);
    release (cell (2) + juce::Point<float> (12.0f, 0.0f));
    EXPECT_EQ (e().currentCurve, 2);

    // The current curve's cell with the parameters page alone shown: the curve page comes up.
    showPage (2);
    ASSERT_FALSE (e().pageShown[0]);
    ASSERT_TRUE (strip.isShowing());
    click (cell (2));
    EXPECT_TRUE (e().pageShown[0]);
    EXPECT_EQ (e().currentCurve, 2);
}

// The hovered cell follows the pointer's moves only: an enter with no move after it (a strip
// shown under a still pointer) outlines the cell hovered last.
TEST_F (CurveSelector, AnEnterKeepsTheCellHoveredLast)
{
    auto& strip = editor->cvSelector;
    move (cell (3));
    ASSERT_EQ (strip.hoverCell, 3);
    move (at (*editor, 0.5f, 0.5f));
    ASSERT_FALSE (strip.hovered);
    const auto p = strip.getLocalPoint (editor.get(), cell (9));
    const auto now = juce::Time::getCurrentTime();
    strip.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                         0.0f, &strip, &strip, now, p, now, 0, false));
    EXPECT_TRUE (strip.hovered);
    EXPECT_EQ (strip.hoverCell, 3);
}

TEST_F (CurveSelector, RenameThroughTheDialog)
{
    click (cell (3));
    const int s = e().currentSound;
    const struct { DialogReply reply; juce::String expected; } cases[] = {
        { DialogReply::entry (1, { "kick" }), "kick" },
        { DialogReply::entry (0, { "other" }), "kick" },                // Cancel changes nothing
        { DialogReply::dismissal(), "kick" },
        { DialogReply::entry (1, { "a<b>c/defghijk" }), "abcdefgh" },   // the rule a typed name follows
        { DialogReply::entry (1, { "" }), "" },                         // an empty name is a name
    };
    for (const auto& c : cases)
    {
        answerNext (c.reply);
        doubleClick (cell (3));
        pumpMessages (5);
        EXPECT_EQ (e().curveNames[s][3], c.expected);
    }
    // A double click of the middle button renames as well.
    answerNext (DialogReply::entry (1, { "mid" }));
    doubleClick (cell (3), Mods::middleButtonModifier);
    pumpMessages (5);
    EXPECT_EQ (e().curveNames[s][3], "mid");
    ASSERT_FALSE (dialogs().requests().empty());
    const auto& asked = dialogs().requests().back();
    EXPECT_EQ (asked.title, "Edit curve name");
    EXPECT_EQ (asked.message, "enter curve name (8 chars max)");
    ASSERT_EQ (asked.fields.size(), 1u);
    EXPECT_EQ (asked.fields[0].name, "text");
    EXPECT_EQ (asked.fields[0].maxLength, 8);
}

TEST_F (CurveSelector, ADragOntoAParameterWritesTheFirstFreeMatrixRow)
{
    constexpr int abMix = 49;
    showPage (1);       // Dual: the curve page over the parameters page
    ASSERT_TRUE (e().pageShown[1]);
    auto& params = editor->paramsEditor;
    e().refreshParamPage (true, -1, false, false);
    const auto r = e().layoutRects.paramControls[abMix];
    const juce::Point<float> local { (r.left + r.right) * 0.5f * (float) params.getWidth(), (r.top + r.bottom) * 0.5f * (float) params.getHeight() };
    const auto target = editor->getLocalPoint (&params, local);
    ASSERT_EQ (editor->getComponentAt (target.roundToInt()), &params);
    const int s = e().currentSound;
    const auto& rows = e().soundMatrices[s].rows;
    ASSERT_LE (rows[0].target, 0);

    // Released back over the strip: cancelled, nothing written, the curve unchanged.
    const int curveBefore = e().currentCurve;
    drag (cell (7), cell (12), 8);
    EXPECT_FALSE (e().paramPage.modDrag.labelVisible);
    EXPECT_FALSE (e().paramPage.modDrag.moved);
    EXPECT_LE (rows[0].target, 0);
    EXPECT_EQ (e().currentCurve, curveBefore);

    // Dropped on the parameter: curve 7 modulates it from the first free row.
    press (cell (7));
    for (int i = 1; i <= 10; ++i)
        mouse (cell (7) + (target - cell (7)) * ((float) i / 10.0f), Mods::leftButtonModifier);
    EXPECT_TRUE (e().paramPage.modDrag.labelVisible);
    EXPECT_EQ (e().paramPage.modDrag.name, "cv " + e().curveNames[s][7]);
    // The label, the cell's size, is centred on the pointer over the parameter.
    const auto label = editor->getLocalArea (&params, e().paramPage.modDrag.label);
    EXPECT_EQ (label.getWidth(), strip().cells[7].getWidth());
    EXPECT_EQ (label.getHeight(), strip().cells[7].getHeight());
    EXPECT_LE (e().paramPage.modDrag.pointer.getDistanceFrom (local.roundToInt()), 1);
    EXPECT_LE (e().paramPage.modDrag.label.getCentre().getDistanceFrom (e().paramPage.modDrag.pointer), 1);
    release (target);
    EXPECT_EQ (rows[0].source, 34 + 7);
    EXPECT_EQ (rows[0].target, abMix);
    EXPECT_FALSE (e().paramPage.modDrag.armed);
    EXPECT_EQ (e().currentCurve, curveBefore);   // a drag selects nothing

    // Without the parameters page a drag does nothing but the click it was.
    showPage (0);
    drag (cell (9), cell (9) + juce::Point<float> (0.0f, 200.0f), 8);
    EXPECT_FALSE (e().paramPage.modDrag.labelVisible);
    EXPECT_LE (rows[1].target, 0);
    EXPECT_EQ (e().currentCurve, 9);
}

TEST (CurveSelectorLayout, CellsAndLowStrips)
{
    CV_SELECTOR strip;
    strip.setSize (320, 24);
    EXPECT_EQ (strip.cells[3], juce::Rectangle<int> (60, 1, 20, 22));
    strip.setSize (320, 16);
    EXPECT_EQ (strip.cells[15], juce::Rectangle<int> (300, 0, 20, 16));
    EXPECT_EQ (strip.cellAt (-5.0f), 0);
    EXPECT_EQ (strip.cellAt (319.0f), 15);
    EXPECT_EQ (strip.cellAt (400.0f), 15);
}

TEST_F (CurveSelector, RightClickLoadsACurvePresetFromTheFolderMenu)
{
    // A curve preset of a ramp saved from curve 2, then curve 2 flattened.
    click (cell (2));
    auto& c = curve();
    for (int i = 0; i < 4; ++i)
    {
        c.x[i] = (float) i / 3.0f;
        c.y[i] = 1.0f - (float) i / 3.0f;
    }
    c.setPointCount (4);
    const auto file = e().appFolders.cvpFolder.getChildFile ("ramp.cvp");
    ASSERT_TRUE (presets::writePreset (e(), file, presetCurve));
    for (int i = 0; i < 4; ++i)
        c.y[i] = 0.5f;

    // The menu lists it after the three fixed items; choosing it loads it into curve 2.
    answerNext (DialogReply::button (e().folderMenu.firstFileId));
    click (cell (2), Mods::rightButtonModifier);
    pumpMessages (10);
    ASSERT_FALSE (e().folderMenu.files.isEmpty());
    EXPECT_TRUE (e().folderMenu.files[0].endsWith ("ramp.cvp"));
    EXPECT_EQ (e().currentCurve, 2);
    EXPECT_NEAR (curve().y[0], 1.0f, 1.0e-6f);
    EXPECT_NEAR (curve().y[3], 0.0f, 1.0e-6f);
}

// A curve preset loaded from the folder menu keeps the point selection: it marks the same
// points of the loaded curve.
TEST_F (CurveSelector, ALoadedCurvePresetKeepsThePointSelection)
{
    click (cell (2));
    auto& c = curve();
    for (int i = 0; i < 10; ++i)
    {
        c.x[i] = (float) i / 9.0f;
        c.y[i] = (float) i / 9.0f;
    }
    c.setPointCount (10);
    e().setCurrentCurve (2);
    refresh();
    const auto file = e().appFolders.cvpFolder.getChildFile ("rise.cvp");
    ASSERT_TRUE (presets::writePreset (e(), file, presetCurve));
    for (int i = 0; i < 10; ++i)
        c.y[i] = 0.5f;
    e().setCurrentCurve (2);
    refresh();

    auto& window = page().mainWindow;
    drag (at (window, 0.3f, 0.01f), at (window, 0.7f, 0.99f), 12);
    const auto& sel = e().curveEditing.selection;
    ASSERT_TRUE (sel.hasSelection);
    const std::vector<uint8_t> marked (sel.pointFlags, sel.pointFlags + 10);
    ASSERT_EQ (std::count (marked.begin(), marked.end(), (uint8_t) 1), 4);

    answerNext (DialogReply::button (e().folderMenu.firstFileId));
    click (cell (2), Mods::rightButtonModifier);
    pumpMessages (10);
    EXPECT_TRUE (saidHelp ("CVP Preset: | rise.cvp | successfully loaded "));
    EXPECT_TRUE (sel.hasSelection);
    EXPECT_EQ (std::vector<uint8_t> (sel.pointFlags, sel.pointFlags + 10), marked);
    EXPECT_FLOAT_EQ (e().curveEditing.workspace.viewPoints[9].y, 1.0f) << "the workspace shows the loaded curve";
}
