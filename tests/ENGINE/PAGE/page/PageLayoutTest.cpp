// The parameters page's data: the three ranges of a rebuild, the shown rules, the special
// texts and colours, the visibility filter, and refreshes asked for off the message thread.

#include "PageFixture.h"
#include "PARAMS/ParamVisibility.h"
#include "INTERFACE/DialogService.h"

#include <thread>

using PageLayout = PageFixture;

namespace
{
    bool sameRect (const EdgeRect& a, const EdgeRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    bool isEmpty (const EdgeRect& r) { return r.left == 0.0f && r.top == 0.0f && r.right == 0.0f && r.bottom == 0.0f; }
}

TEST_F (PageLayout, EachRangeRebuildsWhatItCovers)
{
    auto& e = engine();
    auto& pg = e.paramPage;
    constexpr int mix = 49;                       // "AB mix", column 1, linear
    const auto mixRect = control (mix);
    ASSERT_FALSE (isEmpty (mixRect));
    EXPECT_NEAR (mixRect.right - mixRect.left, pg.columnWidth * e.soundParams[mix].layoutWidth, 1e-6);
    EXPECT_EQ (pg.nameTexts[mix], juce::String (e.soundParams[mix].shortLabel));
    EXPECT_TRUE (pg.pageReady);
    EXPECT_EQ (pg.pageSound, 0);

    // One entry: its texts and bar follow the value, its place stays, nothing else moves.
    const auto otherBar = e.layoutRects.paramBars[2];
    value (0, mix) = 0.25f;
    e.refreshParamPage (false, mix, false, false);
    EXPECT_TRUE (sameRect (control (mix), mixRect));
    const float width = mixRect.right - mixRect.left;      // a bipolar bar from the middle
    EXPECT_NEAR (e.layoutRects.paramBars[mix].left, mixRect.left + 0.25f * width, 1e-6);
    EXPECT_NEAR (e.layoutRects.paramBars[mix].right, mixRect.left + 0.5f * width, 1e-6);
    EXPECT_EQ (pg.valueTexts[mix], juce::String (e.soundParams[mix].getValueText (0.25)) + juce::String (e.soundParams[mix].unitLabel).substring (0, 6));
    EXPECT_TRUE (sameRect (e.layoutRects.paramBars[2], otherBar));

    // A group-header line relays its own column out: folding the filter (column 3) hides its
    // members and leaves every other column where it was.
    set (0, 60, 1.0);
    set (0, 61, 1.0);
    e.refreshParamPage (true, -1, false, false);
    ASSERT_FALSE (isEmpty (control (68)));
    const auto columnOne = control (mix);
    value (0, 60) = 0.0f;
    e.refreshParamPage (false, 60, false, false);
    EXPECT_TRUE (isEmpty (control (68)));
    EXPECT_EQ (pg.hidden[68], 1);
    EXPECT_TRUE (sameRect (control (mix), columnOne));

    // With the column flag the header line is one entry: its place stays.
    value (0, 60) = 1.0f;
    e.refreshParamPage (false, 60, true, false);
    EXPECT_TRUE (isEmpty (control (68)));

    // An id outside the table only measures the page.
    pg.pageReady = false;
    pg.views[0].contentExtent = -1.0f;
    e.refreshParamPage (false, -1, false, false);
    EXPECT_TRUE (pg.pageReady);
    EXPECT_GT (pg.views[0].contentExtent, 0.0f);
    EXPECT_TRUE (isEmpty (control (68)));

    // With the page hidden nothing is rebuilt unless forced.
    soundops::showSection (e, 0, 0, 0);
    value (0, mix) = 0.75f;
    e.refreshParamPage (false, mix, false, false);
    EXPECT_NEAR (e.layoutRects.paramBars[mix].right, mixRect.left + 0.5f * width, 1e-6);
    e.refreshParamPage (false, mix, false, true);
    EXPECT_NEAR (e.layoutRects.paramBars[mix].right, mixRect.left + 0.75f * width, 1e-6);
}

TEST_F (PageLayout, MatrixShowsRowsUpToTheFirstUnused)
{
    auto& e = engine();
    e.pageSwitches.showMatrix = true;
    set (0, 530, 1.0);
    e.refreshParamPage (true, -1, false, false);
    for (int id = 530; id <= 597; ++id)
        EXPECT_EQ (isEmpty (control (id)), id > 537) << id;

    // Row 0 takes a target: row 1 appears, row 2 stays hidden.
    set (0, 535, 49.0);
    e.refreshParamPage (true, -1, false, false);
    for (int id = 538; id <= 542; ++id)
        EXPECT_EQ (isEmpty (control (id)), id > 541) << id;
}

// "Init patch" answered "All" lays the page out for the defaults: a matrix deployed before
// folds away with them, and the sequencer's lane targets are read again.
TEST_F (PageLayout, InitPatchLaysThePageOutAgain)
{
    auto& e = engine();
    e.pageSwitches.showMatrix = true;
    set (0, 530, 1.0);
    e.refreshParamPage (true, -1, false, false);
    ASSERT_FALSE (isEmpty (control (534)));

    int targetReads = 0;
    const auto readTargets = e.automationTargetsHook;
    e.automationTargetsHook = [&] { ++targetReads; readTargets(); };
    DialogService::of (e).scriptReply (DialogReply::button (1));
    set (0, 55, 0.0, true);
    pumpMessages();
    EXPECT_EQ (e.soundParamValues[0][530], 0.0f);
    EXPECT_TRUE (isEmpty (control (534)));

    // The program's init runs the same reads for every sound.
    targetReads = 0;
    e.initAllSounds (false);
    EXPECT_GT (targetReads, 0);
    e.automationTargetsHook = readTargets;
}

TEST_F (PageLayout, MatrixRowTextsAndInactiveRowColours)
{
    auto& e = engine();
    auto& pg = e.paramPage;
    e.pageSwitches.showMatrix = true;
    set (0, 530, 1.0);
    e.refreshParamPage (true, -1, false, false);

    // Row 0 without a target: its amount shows no value, its colours are dimmed.
    EXPECT_EQ (pg.baseColours[537] >> 24, 0x7fu);
    EXPECT_TRUE (pg.valueTexts[537].isEmpty());
    EXPECT_EQ (pg.nameTexts[535], "+");
    EXPECT_TRUE (pg.valueTexts[535].isEmpty());

    set (0, 535, 49.0);
    e.refreshParamPage (true, -1, false, false);
    EXPECT_EQ (pg.baseColours[537] >> 24, 0xffu);
    EXPECT_EQ (pg.nameTexts[535], e.soundMatrices[0].rows[0].targetName);
    EXPECT_EQ (pg.nameTexts[535], juce::String (e.soundParams[49].name));
}

TEST_F (PageLayout, RingModulationAmountText)
{
    auto& e = engine();
    auto& pg = e.paramPage;
    set (0, 412, 1.0);
    set (0, 413, 1.0);

    struct Case { int mode; float amount; const char* text; };
    const Case cases[] = {
        { 0, 0.75f, "" },              // off: no value, no unit
        { 1, 0.75f, "250.0 hz" },      // frequency shift: x 1000 - 500
        { 2, 0.25f, "-2500.0 hz" },    // x 10000 - 5000
    };
    for (const auto& c : cases)
    {
        set (0, 416, (double) c.mode);
        value (0, 417) = c.amount;
        e.refreshParamPage (true, -1, false, false);
        EXPECT_EQ (pg.valueTexts[417], juce::String (c.text)) << "mode " << c.mode;
    }

    // Another mode keeps the usual text.
    set (0, 416, 3.0);
    e.refreshParamPage (true, -1, false, false);
    EXPECT_EQ (pg.valueTexts[417], juce::String (e.soundParams[417].getValueText (0.25)) + " hz");
}

TEST_F (PageLayout, SwitchChoiceAndSeqRateTexts)
{
    auto& e = engine();
    auto& pg = e.paramPage;
    const auto& sw = e.soundParams[9];               // "Keytrack OnOff"
    EXPECT_EQ (pg.nameTexts[9], juce::String (sw.getValueText (value (0, 9))));
    EXPECT_TRUE (pg.valueTexts[101].endsWith ("   "));

    set (0, 598, 1.0);                               // the sequencer group
    e.pageSwitches.maximalMode();
    set (0, 600, 3.0);
    e.refreshParamPage (true, -1, false, false);
    EXPECT_EQ (pg.valueTexts[600], "48");
}

TEST_F (PageLayout, RowStepsNeverGoDown)
{
    auto& e = engine();
    auto& d = e.soundParams[450];                    // LFO 0's header
    const auto before = control (450);
    d.layoutRowStep = 1;
    e.refreshParamPage (true, -1, false, false);
    EXPECT_EQ (d.layoutRowStep, 0);
    EXPECT_TRUE (sameRect (control (450), before));
}

TEST_F (PageLayout, ChangesFromOtherThreadsWaitForTheRefresh)
{
    auto& e = engine();
    auto& pg = e.paramPage;
    constexpr int mix = 49;
    std::thread audio ([&e]
    {
        e.soundParamValues[0][mix] = 0.3f;
        e.refreshParamPage (mix);
    });
    audio.join();
    EXPECT_TRUE (pg.pendingAny.load());
    EXPECT_NE (pg.valueTexts[mix].getDoubleValue(), 0.3);

    EXPECT_TRUE (e.runPageRefresh());
    EXPECT_FALSE (pg.pendingAny.load());
    EXPECT_EQ (pg.valueTexts[mix], juce::String (e.soundParams[mix].getValueText ((double) 0.3f)) + juce::String (e.soundParams[mix].unitLabel).substring (0, 6));

    // A sound change lays the page out for the new sound.
    soundops::selectSound (e, 2);
    e.runPageRefresh();
    EXPECT_EQ (pg.pageSound, 2);
}

//==============================================================================
TEST_F (PageLayout, ShowSwitchesHideTheirFamilies)
{
    auto& e = engine();
    const auto& t = e.soundParams;
    auto& show = e.pageSwitches;
    const auto shown = [&] (int id) { return t[id].isShownOnPage (show); };

    show.applyMenuItem (1);      // minimal mode
    EXPECT_FALSE (show.showFxChain);
    for (int id = 0; id < t.definedParamCount; ++id)
        EXPECT_TRUE (t[id].groupKind < 3 || t[id].groupKind > 6 || ! shown (id)) << id;
    EXPECT_FALSE (shown (61));
    EXPECT_TRUE (shown (49));                      // group kind 0, no effect
    EXPECT_FALSE (shown (531));                    // hidden by "Matrix" whatever its kind
    EXPECT_FALSE (shown (422));                    // an effect switch
    for (int id = 0; id < t.definedParamCount; ++id)
        EXPECT_TRUE (t[id].groupKind != 37 || ! shown (id)) << id;

    show.applyMenuItem (3);      // maximal mode
    for (int id = 0; id < t.definedParamCount; ++id)
        EXPECT_TRUE (shown (id)) << id;

    show.applyMenuItem (2);      // minimal + chain
    EXPECT_TRUE (show.showFxChain);
    EXPECT_FALSE (show.showMatrix);
    show.applyMenuItem (9);
    EXPECT_TRUE (shown (531));
}

TEST_F (PageLayout, SwitchingAFamilyOffTakesItsSwitchedOffGroupsOffThePage)
{
    auto& e = engine();
    // Per family: its menu item, the header and the on switch of one of its groups (off in
    // a fresh sound), and the value that switches that group on.
    struct Family { int item; const char* label; int header; int onSwitch; };
    const Family families[] = {
        { 5, "fx all", 305, 306 },          // "Distortion"
        { 6, "lfos", 470, 471 },            // "Lfo 1"
        { 7, "filter", 60, 61 },
        { 8, "osc advanced", 116, 117 },    // oscillator A's "Warp"
        { 9, "Matrix", 530, 531 },
        { 10, "Seq", 598, 598 },            // the sequencer's header is its switch
        { 11, "Aux adsr", 430, 431 },
        { 12, "Macros", 445, 445 },
    };
    const auto onPage = [&] (int id) { return ! isEmpty (control (id)) && e.paramPage.hidden[id] == 0; };

    for (const auto& f : families)
    {
        SCOPED_TRACE (f.label);
        e.initAllSounds (false);
        ASSERT_LT (value (0, f.onSwitch), 0.5f);
        e.pageSwitches.maximalMode();
        e.refreshParamPage (true, -1, false, false);
        ASSERT_TRUE (onPage (f.header));

        e.pageSwitches.applyMenuItem (f.item);
        e.refreshParamPage (true, -1, false, false);
        EXPECT_FALSE (onPage (f.header));
        EXPECT_FALSE (onPage (f.onSwitch));
        for (const auto& other : families)
            if (other.item != f.item)
            {
                EXPECT_TRUE (onPage (other.header)) << other.label << " stays";
            }

        // The family's group switched on shows again, whatever the menu says.
        set (0, f.onSwitch, 1.0);
        e.refreshParamPage (true, -1, false, false);
        EXPECT_TRUE (onPage (f.header));
    }

    // The rows close up: without the matrix, "Macros" takes the matrix header's row.
    e.initAllSounds (false);
    e.pageSwitches.maximalMode();
    e.refreshParamPage (true, -1, false, false);
    const float matrixTop = control (530).top;
    ASSERT_GT (control (445).top, matrixTop);
    e.pageSwitches.applyMenuItem (9);
    e.refreshParamPage (true, -1, false, false);
    EXPECT_NEAR (control (445).top, matrixTop, 1e-6);

    // "minimal mode" leaves the groups that are on.
    e.pageSwitches.applyMenuItem (1);
    e.refreshParamPage (true, -1, false, false);
    for (const auto& f : families)
        EXPECT_FALSE (onPage (f.header)) << f.label;
    EXPECT_TRUE (onPage (33));          // "Amp"
    EXPECT_TRUE (onPage (606));         // "Global "
}

TEST_F (PageLayout, ShowSwitchesAreSharedByEveryInstanceAndReturnToMinimalPlusChainWithANewOne)
{
    auto& e = engine();
    constexpr int lfoSwitch = 451;             // shown while "lfos" is on or the LFO is
    value (0, lfoSwitch) = 0.0f;
    e.applyParameter (0, lfoSwitch, false, 0.0, false, true);
    e.pageSwitches.maximalMode();
    e.pageSwitches.showRoutingWires = true;
    e.refreshParamPage (true, -1, false, false);
    ASSERT_FALSE (isEmpty (control (lfoSwitch)));
    e.runPageRefresh();
    {
        Quorbel_AudioProcessor second;
        auto& other = second.getEngine().pageSwitches;
        EXPECT_EQ (&other, &e.pageSwitches);
        // A new engine: "minimal + chain"; the drawing options stay.
        EXPECT_FALSE (other.showLfos || other.showMacros || other.showFxAll);
        EXPECT_TRUE (other.showFxChain && other.showRoutingWires && other.showShadows);
        other.applyMenuItem (8);                  // its page's "osc advanced"
    }
    EXPECT_FALSE (e.pageSwitches.showLfos);
    EXPECT_TRUE (e.pageSwitches.showOscAdvanced);

    // This page lays itself out again at its next refresh.
    EXPECT_TRUE (e.runPageRefresh());
    EXPECT_TRUE (isEmpty (control (lfoSwitch)));
    e.pageSwitches.restoreStartValues();
}
