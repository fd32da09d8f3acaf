// The scale handles and the grid selector beside the curve editing window, driven through
// the editor's window.
#include "CurvePageFixture.h"

namespace scale_handles_test
{
    struct SidePanels : CurvePage
    {
        void SetUp() override
        {
            CurvePage::SetUp();
            viewFlags().verticalZoom = true;     // the handles and the selector get their width
            page().resized();
            pumpMessages (5);
        }
        BIRF& handles() { return page().rangeHandles; }
        GRID_SELECTOR& grid() { return page().gridSelector; }
        juce::String undoLabel() { return e().undo.current >= 0 ? e().undo.slots[e().undo.current].label : juce::String(); }

        // Seven points rising from 0.2 to 0.8 (values), straight segments.
        void ramp()
        {
            auto& c = curve();
            for (int i = 0; i < 7; ++i)
            {
                c.x[i] = (float) i / 6.0f;
                c.y[i] = 1.0f - (0.2f + 0.1f * (float) i);
            }
            c.setPointCount (7);
            std::fill (std::begin (c.segmentTypes), std::end (c.segmentTypes), (uint8_t) segLine);
            e().setCurrentCurve (e().currentCurve);
            refresh();
            pumpMessages (5);
        }
        float value (int i) { return 1.0f - curve().y[i]; }
        // A point of the handles' control at fractions of its size.
        juce::Point<float> on (float fx, float fy) { return at (handles(), fx, fy); }
    };
}
using namespace scale_handles_test;

TEST_F (SidePanels, LeftHalfScalesRightHalfOnlyPlaces)
{
    ramp();
    ASSERT_GT (handles().getHeight(), 40);
    EXPECT_FLOAT_EQ (handles().rangeTop, 1.0f);
    EXPECT_FLOAT_EQ (handles().rangeBottom, 0.0f);

    // Left half: the top handle dragged down to 0.5 halves every value.
    drag (on (0.25f, 0.02f), on (0.25f, 0.52f), 30);
    EXPECT_LT (handles().rangeTop, 0.9f);
    const float k = handles().rangeTop;
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR (value (i), (0.2f + 0.1f * (float) i) * k, 1.0e-4f) << i;
    EXPECT_EQ (undoLabel(), "cv scale");
    EXPECT_FALSE (handles().armed);

    // Right half: the range goes back up, the curve stays.
    std::vector<float> before (curve().y, curve().y + 7);
    drag (on (0.75f, 1.0f - k + 0.02f), on (0.75f, -2.0f), 30);
    EXPECT_EQ (std::vector<float> (curve().y, curve().y + 7), before);
    EXPECT_FLOAT_EQ (handles().rangeTop, 1.0f);

    // A right press resets the range and leaves the curve, with its undo step.
    handles().rangeTop = 0.6f;
    handles().updateGeometry();
    click (on (0.25f, 0.5f), Mods::rightButtonModifier);
    EXPECT_FLOAT_EQ (handles().rangeTop, 1.0f);
    EXPECT_EQ (std::vector<float> (curve().y, curve().y + 7), before);
    EXPECT_EQ (undoLabel(), "cv scale");
}

TEST_F (SidePanels, ScaledValuesAreNotClampedAndOnlySelectedPointsMove)
{
    ramp();
    auto& b = handles();
    // Pressed in the left half with the range at 0.4..0.6, then widened to 0..1: every value
    // keeps its place in the range, outside 0..1 too.
    b.rangeTop = 0.6f;
    b.rangeBottom = 0.4f;
    b.updateGeometry();
    ASSERT_TRUE (b.pressAt (0.25f, b.topHandle.y0 + 0.01f, false));
    b.dragRange (0.0f, -0.5f, false, true);
    b.bottomHeld = true;
    b.topHeld = false;
    b.dragRange (0.0f, 0.5f, false, true);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR (value (i), (0.2f + 0.1f * (float) i - 0.4f) / 0.2f, 1.0e-4f) << i;
    // Narrowed back to 0.4..0.6 within the same gesture: the values come back whole.
    b.dragRange (0.0f, -0.4f, false, true);
    b.bottomHeld = false;
    b.topHeld = true;
    b.dragRange (0.0f, 0.4f, false, true);
    b.endGesture();
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR (value (i), 0.2f + 0.1f * (float) i, 1.0e-4f) << i;

    // With the middle bar double-clicked, only the points between the handles are selected
    // and then shifted.
    ramp();
    b.rangeTop = 0.65f;
    b.rangeBottom = 0.35f;
    b.topAtPress = 1.0f;
    b.bottomAtPress = 0.0f;
    b.updateGeometry();
    b.pressAt (0.25f, b.middleY, true);
    auto& sel = e().curveEditing.selection;
    ASSERT_TRUE (sel.hasSelection);
    ASSERT_GT (sel.pointCount, 0);
    std::vector<float> before (curve().y, curve().y + 7);
    ASSERT_TRUE (b.pressAt (0.25f, b.middleY, false));
    b.dragRange (0.0f, -0.05f, false, true);
    for (int i = 0; i < 7; ++i)
    {
        if (sel.pointFlags[i])
            EXPECT_NEAR (curve().y[i], before[(size_t) i] - 0.05f, 1.0e-4f) << i;
        else
            EXPECT_FLOAT_EQ (curve().y[i], before[(size_t) i]) << i;
    }
}

TEST_F (SidePanels, GridSelectorSnapMenusAndWheel)
{
    auto& g = e().gridSettings;
    ASSERT_GT (grid().getHeight(), 12);
    const auto centreOf = [this] (juce::Rectangle<int> r) { return editor->getLocalPoint (&grid(), r.getCentre().toFloat()); };
    const auto snapAt = centreOf (grid().snapRow), xAt = centreOf (grid().xRow), yAt = centreOf (grid().yRow);
    const auto gap = editor->getLocalPoint (&grid(), juce::Point<float> (3.0f, (float) grid().yRow.getY() - 1.0f));   // between the rows
    click (snapAt);
    EXPECT_EQ (g.snap, 1);
    click (snapAt);
    EXPECT_EQ (g.snap, 0);

    // The X menu: "1/16" (index 6); the Y menu: "12" (index 7); dismissed: nothing.
    answerNext (DialogReply::button (7));
    click (xAt);
    pumpMessages (5);
    EXPECT_EQ (g.xIndex, 6);
    ASSERT_FALSE (dialogs().requests().empty());
    answerNext (DialogReply::button (8));
    click (yAt);
    pumpMessages (5);
    EXPECT_EQ (g.yIndex, 7);
    answerNext (DialogReply::dismissal());
    click (gap);
    pumpMessages (5);
    EXPECT_EQ (g.xIndex, 6);
    EXPECT_EQ (g.yIndex, 7);

    // The wheel: over the Y row whole steps, held at 16; over the X row the straight family
    // is kept (1/16 -> 1/32 takes two notches past the triplet).
    wheel (yAt, 1.0f, 20);
    EXPECT_EQ (g.yIndex, 16);
    wheel (yAt, -1.0f, 1);
    EXPECT_EQ (g.yIndex, 15);
    wheel (xAt, 1.0f, 1);
    EXPECT_EQ (g.xIndex, 6);
    wheel (xAt, 1.0f, 1);
    EXPECT_EQ (g.xIndex, 8);
    EXPECT_EQ (g.xLabel, "32");
}
