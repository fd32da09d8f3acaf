// The mouse handling's cases that need no window: choice lists (a list of one entry stores 0,
// never 0 / 0), springs-back, the filter close box, panning and the hover filter.

#include "PageFixture.h"

using ParamMouseEngine = PageFixture;

namespace
{
    void event (DataManager& e, int kind, juce::Point<float> at, bool down, bool right = false, float wheel = 0.0f)
    {
        e.paramPage.pageMouseDown = down;
        e.paramPage.pageRightButton = right ? 1 : 0;
        e.handleParamMouse (kind, at.x, at.y, 0, wheel);
    }
}

TEST_F (ParamMouseEngine, ChoiceListReleaseTakesTheItemUnderThePointer)
{
    auto& e = engine();
    auto& pg = e.paramPage;
    constexpr int choice = 101;            // "Osc A Engine", 128 slots
    const auto at = centreOf (choice);
    event (e, 2, at, false);
    ASSERT_EQ (e.paramInteraction.hoveredParam, choice);

    event (e, 0, at, true);
    EXPECT_TRUE (e.paramInteraction.choicePopupOpen);
    pg.rects.choiceItemCount = 3;
    for (int i = 0; i < 3; ++i)
        pg.rects.choiceItems[i] = { 0.5f, 0.1f * (float) i, 0.6f, 0.1f * (float) i + 0.09f };
    event (e, 2, { 0.55f, 0.25f }, true);
    EXPECT_EQ (e.paramInteraction.choiceUnderMouse, 2);
    event (e, 1, { 0.55f, 0.25f }, false);
    EXPECT_FALSE (e.paramInteraction.choicePopupOpen);
    EXPECT_EQ (e.paramInteraction.pressedParam, -1);
    EXPECT_EQ (e.sounds[0].render.osc[0].kind, 2);

    // A list of one entry: the release stores 0, not 0 / 0.
    auto& d = e.soundParams[choice];
    const auto count = d.choiceCount;
    d.choiceCount = 1;
    event (e, 2, at, false);
    event (e, 0, at, true);
    event (e, 1, at, false);
    d.choiceCount = count;
    EXPECT_EQ (value (0, choice), 0.0f);
}

// The oscillator's ">" and "<" buttons step its source on every press (each press toggles
// the button's own value).
TEST_F (ParamMouseEngine, SourceButtonsStepOnEveryPress)
{
    auto& e = engine();
    constexpr int wave = 102, previous = 104, next = 105;
    setNormalised (0, wave, 0.0f);
    const auto index = [&] { return (int) e.soundParams[wave].fromNormalised (value (0, wave), true); };
    const auto click = [&] (int button)
    {
        event (e, 2, centreOf (button), false);
        event (e, 0, centreOf (button), true);
        event (e, 1, centreOf (button), false);
    };
    ASSERT_GT (control (next).right, control (next).left);
    for (int press = 1; press <= 3; ++press)
    {
        click (next);
        EXPECT_EQ (index(), press);
    }
    click (previous);
    click (previous);
    EXPECT_EQ (index(), 1);
}

TEST_F (ParamMouseEngine, PanOnEmptySpaceAndShift)
{
    auto& e = engine();
    auto& view = e.paramPage.views[0];
    view.zoom = 2.0f;
    event (e, 2, { 0.999f, 0.999f }, false);
    ASSERT_EQ (e.paramInteraction.hoveredParam, -1);
    event (e, 0, { 0.999f, 0.999f }, true);
    EXPECT_TRUE (view.panDragging);
    e.paramPage.dragDx = -0.1;
    event (e, 2, { 0.9f, 0.999f }, true);
    EXPECT_NEAR (view.scrollX, 0.1f, 1e-6f);
    event (e, 1, { 0.9f, 0.999f }, false);
    EXPECT_FALSE (view.panDragging);
    e.paramPage.dragDx = 0.0;

    // Shift pans even over a parameter, which stays as it was.
    const float before = value (0, 49);
    e.paramPage.pageShiftHeld = true;
    event (e, 0, centreOf (49), true);
    e.paramPage.pageShiftHeld = false;
    EXPECT_TRUE (view.panDragging);
    EXPECT_EQ (e.paramInteraction.pressedParam, -1);
    event (e, 1, centreOf (49), false);
    EXPECT_EQ (value (0, 49), before);
}

TEST_F (ParamMouseEngine, SpringsBackAndTheFilterCloseBox)
{
    auto& e = engine();
    auto& d = e.soundParams[49];
    d.springsBack = 1;
    value (0, 49) = 0.9f;
    event (e, 2, centreOf (49), false);
    event (e, 0, centreOf (49), true);
    event (e, 1, centreOf (49), false);
    d.springsBack = 0;
    EXPECT_FLOAT_EQ (value (0, 49), (float) d.getDefaultNormalised());

    // The close box switches the filter off and folds it.
    set (0, 60, 1.0);
    set (0, 61, 1.0);
    e.refreshParamPage (true, -1, false, false);
    e.paramPage.rects.filterCloseBox = control (62);
    const auto box = centreOf (62);
    event (e, 2, box, false);
    event (e, 0, box, true);
    event (e, 1, box, false);
    EXPECT_EQ (value (0, 60), 0.0f);
    EXPECT_EQ (value (0, 61), 0.0f);
    EXPECT_FALSE (e.sounds[0].filterUnit.on);
}

TEST_F (ParamMouseEngine, HiddenSwitchesOfOffGroupsTakeNoHover)
{
    auto& e = engine();
    // The equaliser is off; with "fx all" off its switch is hidden from the hover.
    set (0, 371, 1.0);
    e.pageSwitches.maximalMode();
    e.refreshParamPage (true, -1, false, false);
    const auto at = centreOf (372);
    e.pageSwitches.minimalMode();      // before the page is laid out again: the hover filter alone
    event (e, 2, at, false);
    EXPECT_EQ (e.paramInteraction.hoveredParam, -1);
    e.pageSwitches.maximalMode();
    event (e, 2, at, false);
    EXPECT_EQ (e.paramInteraction.hoveredParam, 372);
}

TEST_F (ParamMouseEngine, UndoOfAFaderDragPutsThePageBack)
{
    auto& e = engine();
    auto& pg = e.paramPage;
    constexpr int mix = 49;                 // "AB mix", a linear fader
    const auto at = centreOf (mix);
    const float before = value (0, mix);
    const auto textBefore = pg.valueTexts[mix];
    const auto barBefore = e.layoutRects.paramBars[mix];

    event (e, 2, at, false);
    event (e, 0, at, true);
    pg.dragDx = 0.02;
    event (e, 2, at, true);
    pg.dragDx = 0.0;
    event (e, 1, at, false);
    ASSERT_NE (value (0, mix), before);
    ASSERT_NE (pg.valueTexts[mix], textBefore);

    soundops::undo (e);
    EXPECT_EQ (value (0, mix), before);
    EXPECT_EQ (pg.valueTexts[mix], textBefore);
    EXPECT_EQ (e.layoutRects.paramBars[mix].left, barBefore.left);
    EXPECT_EQ (e.layoutRects.paramBars[mix].right, barBefore.right);
}
