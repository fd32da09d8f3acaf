// The small displays beside the parameters: the equaliser's response tables, the shape
// previews and the oscillators' waterfall previews, run by the page refresh.

#include "PageFixture.h"

using PagePreviews = PageFixture;

namespace
{
    constexpr int eqDeploy = 371, eqOn = 372, eqResponse = 373, band1On = 375, band1Freq = 376, band1Gain = 377;
}

TEST_F (PagePreviews, ResponseTablesOfTheEqualiser)
{
    auto& e = engine();
    auto& table = e.filterResponse;
    for (int id : { eqDeploy, eqOn, eqResponse })
        set (0, id, 1.0);
    e.runPageRefresh();
    EXPECT_FALSE (e.sounds[0].effects.eqResponseDirty);

    // The frequency axis: 20 Hz at point 0, about 608 Hz at 64, about 17,536 Hz at 127.
    const auto hz = [&table] (int i) { return 20.0 + 18480.0 * table.frequencies[i]; };
    EXPECT_NEAR (table.frequencies[0], 0.0f, 1e-6f);
    EXPECT_NEAR (hz (64), 608.0, 2.0);
    EXPECT_NEAR (table.frequencies[127], 0.9479f, 0.001f);
    EXPECT_LT (hz (127), 18500.0);
    EXPECT_EQ (table.curves[0][0].x, 0.0f);
    EXPECT_NEAR (table.curves[0][64].x, 1.1f * 64.0f / 128.0f - 0.1f, 1e-6f);

    // Every band off: 0 dB everywhere.
    for (const auto& curve : table.curves)
        for (const auto& point : curve)
            EXPECT_FLOAT_EQ (point.y, 0.5f);

    // Band 1 boosted: its table and the sum rise above 0 dB, the other bands stay flat.
    set (0, band1On, 1.0);
    set (0, band1Freq, 1000.0);
    set (0, band1Gain, 12.0);
    e.computeFilterResponse (0);
    float peak = 0.0f;
    for (int i = 0; i < 128; ++i)
    {
        peak = std::max (peak, table.curves[1][i].y);
        EXPECT_FLOAT_EQ (table.curves[0][i].y, table.curves[1][i].y);
        EXPECT_FLOAT_EQ (table.curves[2][i].y, 0.5f);
    }
    EXPECT_GT (peak, 0.7f);

    // Another sound's request computes nothing for the page.
    e.sounds[1].effects.eqResponseDirty = false;
    e.computeFilterResponse (1);
    EXPECT_TRUE (e.sounds[1].effects.eqResponseDirty);
}

TEST_F (PagePreviews, PreGainInDecibels)
{
    // -35 dB is the range's bottom; normalised 0 itself is silence.
    set (0, 125, -34.99999);
    EXPECT_NEAR (engine().sounds[0].render.osc[0].preGain.getTargetValue(), 0.0178, 0.0001);
    set (0, 125, 0.0);
    EXPECT_NEAR (engine().sounds[0].render.osc[0].preGain.getTargetValue(), 1.0, 1e-6);
}

TEST_F (PagePreviews, ShapePreviewIsTheShapeSegment)
{
    auto& e = engine();
    set (0, 100, 1.0);             // oscillator A on
    set (0, 116, 1.0);             // its warp group unfolded
    set (0, 117, 1.0);
    set (0, 118, 3.0);             // phase shape
    set (0, 121, 0.4);             // phase modulation: the bend
    e.runPageRefresh();

    const auto& preview = e.paramPage.oscShapes[0][0][0];
    ASSERT_EQ (preview.shape.load(), 3);
    EXPECT_FALSE (preview.dirty.load());
    for (int i = 0; i < ShapePreview::numValues; ++i)
        EXPECT_FLOAT_EQ (preview.values[i], (float) e.sounds[0].curves.shape ((double) ((float) i / 127.0f), 0.4, 3)) << i;

    // A folded warp group leaves the preview as it was until it is shown again.
    set (0, 116, 0.0);
    set (0, 121, -0.5);
    e.runPageRefresh();
    EXPECT_TRUE (preview.dirty.load());
    set (0, 116, 1.0);
    e.runPageRefresh();
    EXPECT_FALSE (preview.dirty.load());
    EXPECT_FLOAT_EQ (preview.values[64], (float) e.sounds[0].curves.shape ((double) (64.0f / 127.0f), -0.5, 3));
}

TEST_F (PagePreviews, WaterfallOfAnOscillator)
{
    auto& e = engine();
    auto& preview = e.paramPage.generatorPreviews[0];
    set (0, 0, 1.0);
    set (0, 100, 1.0);
    set (0, 103, 1.0);             // the 2D-3D view
    e.runPageRefresh();

    ASSERT_TRUE (preview.visible);
    EXPECT_EQ (preview.rows, 255);
    EXPECT_EQ (preview.pointsPerRow, 64);
    EXPECT_EQ ((int) preview.highlight.size(), 64);
    EXPECT_EQ (preview.cellColours.size(), preview.cellPositions.size());
    // Each row holds its checkerboard half of the points, the highlighted row all of them
    // (the page paints the rows back to front).
    ASSERT_EQ ((int) preview.rowStarts.size(), preview.rows + 1);
    EXPECT_EQ (preview.rowStarts.back(), (int) preview.cellPositions.size());
    int wholeRows = 0;
    for (int r = 0; r < preview.rows; ++r)
    {
        const int n = preview.rowStarts[(size_t) r + 1] - preview.rowStarts[(size_t) r];
        EXPECT_TRUE (n == 32 || n == 64) << r;
        wholeRows += n == 64 ? 1 : 0;
    }
    EXPECT_EQ (wholeRows, 1);
    for (const auto& p : preview.cellPositions)
    {
        ASSERT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
        ASSERT_GE (p.x, 0.0f);
        ASSERT_LE (p.x, 1.0f);
    }

    // Nothing changed: no new build. The oscillator switched off: the preview hides.
    e.paramPage.previewsChanged = false;
    e.updateGeneratorPreview (0);
    EXPECT_FALSE (e.paramPage.previewsChanged);
    set (0, 100, 0.0);
    e.updateGeneratorPreview (0);
    EXPECT_FALSE (preview.visible);
}
