#include "EditorFixture.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "INTERFACE/SAMPLE/WaveCrop.h"

TEST (DragTracker, FirstFourUpdatesMoveNothingAndTiesGoHorizontal)
{
    DragTracker t;
    t.reset (10.0f, 10.0f);
    for (int i = 1; i <= 4; ++i)
    {
        t.update (10.0f + 3.0f * (float) i, 10.0f + 3.0f * (float) i, 100, 50);
        EXPECT_EQ (t.dx, 0.0) << i;
        EXPECT_EQ (t.normalisedDy, 0.0) << i;
    }
    t.update (25.0f, 25.0f, 100, 50);
    EXPECT_DOUBLE_EQ (t.dx, 3.0);
    EXPECT_DOUBLE_EQ (t.normalisedDx, 0.03);
    EXPECT_DOUBLE_EQ (t.normalisedDy, 0.06);
    EXPECT_EQ (t.horizontal, 1);
    EXPECT_EQ (t.vertical, 0);

    // A zero size gives no step rather than an infinite one.
    t.update (30.0f, 40.0f, 0, 0);
    EXPECT_EQ (t.normalisedDx, 0.0);
    EXPECT_EQ (t.normalisedDy, 0.0);
    EXPECT_EQ (t.vertical, 1);
}

struct CropView : EditorFixture
{
    std::unique_ptr<WAV_CROP> crop;
    void SetUp() override
    {
        EditorFixture::SetUp();
        crop = std::make_unique<WAV_CROP> (&engine());
        crop->setSize (819, 336);
        crop->showFile ("/tmp/some kick.WAV");
    }
    void TearDown() override
    {
        crop.reset();
        EditorFixture::TearDown();
    }
    WAV_CROP::TWAVIEW& view() { return crop->view; }
    // A press and drag the way JUCE delivers them: the view first, then the panel listening.
    void press (juce::Point<float> p, Mods m = left) { down (view(), p, m); crop->mouseDown (event (view(), p, m)); }
    void move (juce::Point<float> p, Mods m = left) { drag (view(), p, m); crop->mouseDrag (event (view(), p, m)); }
};

TEST_F (CropView, BoxesWriteThePlayRangeAndNeverCross)
{
    auto& ref = engine().refFile;
    const auto w = (float) view().getWidth();
    EXPECT_EQ (view().getHeight(), 336 - 30);

    // L dragged to a quarter, R to three quarters.
    press (centreOf (view().startBox));
    move ({ w * 0.25f, 300.0f });
    up (view(), { w * 0.25f, 300.0f });
    EXPECT_NEAR (ref.cropStart, 0.25f, 0.002f);
    press (centreOf (view().endBox));
    move ({ w * 0.75f - 25.0f, 300.0f });
    up (view(), {});
    EXPECT_NEAR (ref.cropEnd, 0.75f, 0.002f);

    // L past R stops at R; R left of L stops at L.
    press (centreOf (view().startBox));
    move ({ w * 0.9f, 300.0f });
    up (view(), {});
    EXPECT_FLOAT_EQ (view().start, view().end);
    EXPECT_FLOAT_EQ (ref.cropStart, ref.cropEnd);
    view().start = 0.2f;
    view().end = 0.6f;
    view().updateMarkers();
    press (centreOf (view().endBox));
    move ({ 2.0f, 300.0f });
    up (view(), {});
    EXPECT_FLOAT_EQ (view().end, 0.2f);
}

TEST_F (CropView, RangeDragMovesBothUntilAnEdge)
{
    auto& ref = engine().refFile;
    view().start = 0.4f;
    view().end = 0.6f;
    view().updateMarkers();
    const auto w = (float) crop->getWidth();
    auto p = centreOf (view().rangeBox);
    press (p);
    // Four dead updates, then steps of 1 % of the panel's width.
    for (int i = 0; i < 12; ++i)
    {
        p.x += w * 0.01f;
        move (p);
    }
    up (view(), p);
    EXPECT_GT (view().start, 0.45f);
    EXPECT_NEAR (view().end - view().start, 0.2f, 1.0e-4f);
    EXPECT_FLOAT_EQ (ref.cropStart, view().start);

    // A step that would push the end to 1 does nothing.
    view().start = 0.795f;
    view().end = 0.995f;
    view().updateMarkers();
    p = centreOf (view().rangeBox);
    press (p);
    for (int i = 0; i < 8; ++i)
    {
        p.x += w * 0.01f;
        move (p);
    }
    EXPECT_FLOAT_EQ (view().end, 0.995f);
    EXPECT_FLOAT_EQ (view().start, 0.795f);
}

TEST_F (CropView, RightClicksResetSelectionZoomAndPlayRange)
{
    auto& ref = engine().refFile;
    view().start = 0.3f;
    view().end = 0.7f;
    crop->zoomBar.setVisibleRange (0.2, 0.8);
    ref.cropStart = 0.3f;
    ref.cropEnd = 0.7f;

    // Right click outside the boxes: zoom and play range back to whole, selection kept.
    down (view(), { 100.0f, 50.0f }, right);
    EXPECT_DOUBLE_EQ (view().zoomStart(), 0.0);
    EXPECT_DOUBLE_EQ (view().zoomEnd(), 1.0);
    EXPECT_FLOAT_EQ (ref.cropStart, 0.0f);
    EXPECT_FLOAT_EQ (view().start, 0.3f);
    up (view(), {}, right);

    // Right click in the range box: the selection becomes the whole file.
    view().updateMarkers();
    down (view(), centreOf (view().rangeBox), right);
    EXPECT_FLOAT_EQ (view().start, 0.0f);
    EXPECT_FLOAT_EQ (view().end, 1.0f);
    EXPECT_FLOAT_EQ (ref.cropEnd, 1.0f);
}

TEST_F (CropView, ListenTogglesTheReferenceAndTheWheelZooms)
{
    auto& ref = engine().refFile;
    ASSERT_FALSE (ref.playing.load());
    click (view(), centreOf (view().listenBox));
    EXPECT_TRUE (ref.playing.load());
    EXPECT_TRUE (engine().reference.playToggled.load());
    EXPECT_EQ (view().playing, 1);
    auto shot = screenshot (*crop, "crop_view_playing");
    EXPECT_EQ (shot.getPixelAt (view().listenBox.getCentreX(), view().listenBox.getY() + 3).getGreen() > 60, true);
    // The middle button toggles anywhere.
    click (view(), { 300.0f, 100.0f }, Mods (Mods::middleButtonModifier));
    EXPECT_FALSE (ref.playing.load());

    wheel (view(), { 409.0f, 100.0f }, 0.5f);
    EXPECT_GT (view().zoomStart(), 0.0);
    EXPECT_LT (view().zoomEnd(), 1.0);
    wheel (view(), { 409.0f, 100.0f }, -5.0f);
    EXPECT_DOUBLE_EQ (view().zoomSpan(), 1.0);
}
