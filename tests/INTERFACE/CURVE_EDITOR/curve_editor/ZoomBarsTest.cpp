// The curve page's two zoom bars through the editor's window.
#include "CurvePageFixture.h"
#include "ImageChecks.h"

namespace zoom_bars_test
{
    struct ZoomBars : CurvePage
    {
        void SetUp() override
        {
            CurvePage::SetUp();
            viewFlags().verticalZoom = true;
            viewFlags().horizontalZoom = true;
            page().resized();
            pumpMessages (5);
            ZoomBar::movePointer = [this] (juce::Point<int> screen) { pointerMoves.push_back (screen); };
        }
        void TearDown() override
        {
            ZoomBar::movePointer = [] (juce::Point<int>) {};   // nothing of this fixture outlives it
            CurvePage::TearDown();
        }
        std::vector<juce::Point<int>> pointerMoves;
        CV_ZOOM_HORIZONTAL& hBar() { return page().zoomHorizontal; }
        CV_ZOOM_VERTICAL& vBar() { return page().zoomVertical; }
        CurveViewRange& range() { return e().curveEditing.viewRange; }
        // A point of a bar at a pixel along its axis, centred across it.
        juce::Point<float> onH (double x) { return editor->getLocalPoint (&hBar(), juce::Point<float> ((float) x, (float) hBar().getHeight() * 0.5f)); }
        juce::Point<float> onV (double y) { return editor->getLocalPoint (&vBar(), juce::Point<float> ((float) vBar().getWidth() * 0.5f, (float) y)); }
    };
}
using namespace zoom_bars_test;

TEST_F (ZoomBars, RangesClampAndTheBodyKeepsItsMinimum)
{
    ASSERT_GT (hBar().getWidth(), 100);
    ASSERT_GT (vBar().getHeight(), 50);
    hBar().setVisibleRange (0.0005, 0.9995);
    EXPECT_EQ (range().xMin, 0.0);
    EXPECT_EQ (range().xMax, 1.0);
    vBar().setVisibleRange (0.0005, 0.9995);
    EXPECT_NEAR (range().yMin, 0.0005, 1.0e-12);
    EXPECT_NEAR (range().yMax, 0.9995, 1.0e-12);

    // Crossed ends meet at their mean, and the body is lengthened to 8 pixels.
    hBar().setVisibleRange (0.7, 0.3);
    EXPECT_NEAR (range().xMin, 0.5, 1.0e-9);
    EXPECT_NEAR (range().xSpan, 8.0 / hBar().track, 1.0e-9);
    EXPECT_TRUE (hBar().atMinimumWidth());

    // The geometry: the body lies between the handles, its length the span of the track.
    hBar().setVisibleRange (0.25, 0.75);
    EXPECT_NEAR (hBar().bodyHi - hBar().bodyLo, 0.5 * hBar().track, 1.0e-9);
    EXPECT_DOUBLE_EQ (hBar().firstHi, hBar().bodyLo);
    EXPECT_DOUBLE_EQ (hBar().secondLo, hBar().bodyHi);

    // A narrower bar applies the range again: a body that falls to 8 pixels or less is
    // lengthened to 8.
    const double span = 12.0 / hBar().track;
    hBar().setVisibleRange (0.5, 0.5 + span);
    ASSERT_NEAR (range().xSpan, span, 1.0e-9);
    hBar().setSize (hBar().getWidth() / 2, hBar().getHeight());
    EXPECT_NEAR (hBar().bodyHi - hBar().bodyLo, 8.0, 1.0e-9);
    EXPECT_NEAR (range().xSpan, 8.0 / hBar().track, 1.0e-9);
}

TEST_F (ZoomBars, WheelOverAHandleMovesTheOtherEnd)
{
    const struct { double along; double start, end; } cases[] = {
        { -1.0, 0.2, 0.7 },   // over the start handle: the end moves
        { -2.0, 0.1, 0.6 },   // over the end handle: the start moves
        { 0.0, 0.1, 0.7 },    // over the body: both
    };
    for (const auto& c : cases)
    {
        hBar().setVisibleRange (0.2, 0.6);
        const double x = c.along == -1.0 ? (hBar().firstLo + hBar().firstHi) * 0.5
                       : c.along == -2.0 ? (hBar().secondLo + hBar().secondHi) * 0.5
                                         : (hBar().bodyLo + hBar().bodyHi) * 0.5;
        wheel (onH (x), -1.0f);
        EXPECT_NEAR (range().xMin, c.start, 1.0e-6) << c.along;
        EXPECT_NEAR (range().xMax, c.end, 1.0e-6) << c.along;
    }
    // The vertical bar: over the body the range widens both ways.
    vBar().setVisibleRange (0.2, 0.6);
    vBar().applyHandles();
    wheel (onV ((vBar().bodyLo + vBar().bodyHi) * 0.5), -1.0f);
    EXPECT_NEAR (range().yMin, 0.1, 1.0e-3);
    EXPECT_NEAR (range().yMax, 0.7, 1.0e-3);
}

// The body is 0.9 of the bar thick: beside it, and on the track past the handles, a wheel
// step applies the range as it stands (the horizontal bar shows its read-out) and a press
// grabs nothing.
TEST_F (ZoomBars, BesideTheBodyAndHandlesTheWheelKeepsTheRangeAndAPressGrabsNothing)
{
    const float H = (float) hBar().getHeight(), V = (float) vBar().getWidth();
    ASSERT_GE (H, 10.0f);
    ASSERT_GE (V, 10.0f);
    hBar().setVisibleRange (0.2, 0.6);
    vBar().setVisibleRange (0.2, 0.6);
    vBar().applyHandles();
    const double hMid = (hBar().bodyLo + hBar().bodyHi) * 0.5, vMid = (vBar().bodyLo + vBar().bodyHi) * 0.5;
    const struct { juce::Point<float> p; bool horizontal; } places[] = {
        { editor->getLocalPoint (&hBar(), juce::Point<float> ((float) hMid, 0.02f * H)), true },
        { editor->getLocalPoint (&hBar(), juce::Point<float> ((float) hMid, 0.97f * H)), true },
        { onH ((hBar().secondHi + hBar().usableWidth) * 0.5), true },
        { editor->getLocalPoint (&vBar(), juce::Point<float> (0.02f * V, (float) vMid)), false },
        { editor->getLocalPoint (&vBar(), juce::Point<float> (0.97f * V, (float) vMid)), false },
    };
    ScopedColours colours;
    colours.set (TSKIN::instance().palette.ZOOM.Text, 0xff12ab34);
    const auto readoutPixels = [this]
    {
        const auto shot = hBar().createComponentSnapshot (hBar().getLocalBounds(), true, 1.0f);
        return pixelsCloseTo (shot, shot.getBounds(), juce::Colour (0xff12ab34), 40);
    };
    for (const auto& place : places)
    {
        ASSERT_EQ (editor->getComponentAt (place.p.roundToInt()), place.horizontal ? (juce::Component*) &hBar() : &vBar())
            << place.p.toString();
        const auto before = range();
        hBar().showReadout = false;
        hBar().repaint();
        ASSERT_EQ (readoutPixels(), 0);
        wheel (place.p, -1.0f);
        EXPECT_NEAR (range().xMin, before.xMin, 1.0e-9) << place.p.toString();
        EXPECT_NEAR (range().xMax, before.xMax, 1.0e-9) << place.p.toString();
        EXPECT_NEAR (range().yMin, before.yMin, 1.0e-9) << place.p.toString();
        EXPECT_NEAR (range().yMax, before.yMax, 1.0e-9) << place.p.toString();
        if (place.horizontal)
        {
            EXPECT_GT (readoutPixels(), 0) << place.p.toString() << ": the read-out shows the zoom";
        }
    }
    // A press beside the body grabs nothing: the drag that follows pans nothing.
    const auto before = range();
    drag (places[0].p, places[0].p + juce::Point<float> (120.0f, 0.0f), 24);
    EXPECT_EQ (range().xMin, before.xMin);
    EXPECT_EQ (range().xMax, before.xMax);
}

TEST_F (ZoomBars, DragsPanAndResizeRightClickAndDoubleClickReset)
{
    hBar().setVisibleRange (0.2, 0.4);
    const double start = range().xMin, end = range().xMax;
    // The body dragged sideways pans; the span stays.
    const double mid = (hBar().bodyLo + hBar().bodyHi) * 0.5;
    drag (onH (mid), onH (mid + 120.0), 24);
    EXPECT_GT (range().xMin, start + 0.01);
    EXPECT_NEAR (range().xMax - range().xMin, end - start, 1.0e-6);
    EXPECT_FALSE (hBar().grabBody);

    // The start handle dragged right: the start follows it, the end stays.
    hBar().setVisibleRange (0.2, 0.6);
    const double handle = (hBar().firstLo + hBar().firstHi) * 0.5;
    drag (onH (handle), onH (handle + 60.0), 24);
    EXPECT_GT (range().xMin, 0.21);
    EXPECT_NEAR (range().xMax, 0.6, 1.0e-6);

    // The body dragged down zooms in about the pointer.
    hBar().setVisibleRange (0.0, 1.0);
    const double c = (hBar().bodyLo + hBar().bodyHi) * 0.5;
    press (onH (c));
    for (int i = 1; i <= 24; ++i)
        mouse (onH (c) + juce::Point<float> (0.0f, (float) i * 2.0f), Mods::leftButtonModifier);
    release (onH (c) + juce::Point<float> (0.0f, 48.0f));
    EXPECT_LT (range().xSpan, 0.95);

    click (onH (c), Mods::rightButtonModifier);
    EXPECT_EQ (range().xMin, 0.0);
    EXPECT_EQ (range().xMax, 1.0);

    vBar().setVisibleRange (0.3, 0.5);
    vBar().applyHandles();
    doubleClick (onV ((vBar().bodyLo + vBar().bodyHi) * 0.5));
    EXPECT_NEAR (range().yMin, 0.0, 1.0e-9);
    EXPECT_NEAR (range().yMax, 1.0, 1.0e-9);
}

// After a zoom across the bar, the first step along it puts the pointer back on the centre
// of the handle held, the end handle as well as the start handle, and moves nothing.
TEST_F (ZoomBars, AfterAZoomEitherHandlePutsThePointerBack)
{
    for (const bool end : { false, true })
    {
        hBar().setVisibleRange (0.3, 0.6);
        hBar().zoomStarted = false;
        const double handle = end ? (hBar().secondLo + hBar().secondHi) * 0.5 : (hBar().firstLo + hBar().firstHi) * 0.5;
        const auto from = onH (handle);
        press (from);
        pointerMoves.clear();
        auto p = from;
        for (int i = 0; i < 20; ++i)   // down: a zoom across the bar
            mouse (p += juce::Point<float> (0.0f, 1.0f), Mods::leftButtonModifier);
        ASSERT_TRUE (hBar().zoomStarted) << end;
        for (int i = 0; i < 40 && hBar().zoomStarted; ++i)   // then along it
            mouse (p += juce::Point<float> (2.0f, 0.0f), Mods::leftButtonModifier);
        EXPECT_FALSE (hBar().zoomStarted) << end;
        ASSERT_FALSE (pointerMoves.empty()) << end;
        const double centre = end ? (hBar().secondLo + hBar().secondHi) * 0.5 : (hBar().firstLo + hBar().firstHi) * 0.5;
        EXPECT_EQ (pointerMoves.back(), hBar().localPointToGlobal (juce::Point<int> ((int) centre, hBar().getHeight() / 2))) << end;
        release (p);
    }
}
