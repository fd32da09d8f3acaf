// What a hover and a point drag repaint: the overlay's marks and the changed band of the
// curve, never the whole window, and the picture stays that of a whole repaint.
#include "CurvePageFixture.h"
#include "ImageChecks.h"

namespace repaint_areas_test
{
    struct RepaintAreas : CurvePage
    {
        CV_MAIN_WINDOW& window() { return page().mainWindow; }
        static long areaOf (const juce::RectangleList<int>& list)
        {
            long a = 0;
            for (const auto& r : list)
                a += (long) r.getWidth() * r.getHeight();
            return a;
        }
        // Twenty anchors of a flat line at 0.5.
        void flatLine()
        {
            auto& c = curve();
            const int n = 3 * 20 - 2;
            for (int i = 0; i < n; ++i)
            {
                c.x[i] = (float) i / (float) (n - 1);
                c.y[i] = 0.5f;
            }
            c.setPointCount (n);
            std::fill (std::begin (c.segmentTypes), std::end (c.segmentTypes), (uint8_t) segLine);
            e().setCurrentCurve (e().currentCurve);
            refresh();
            pumpMessages (5);
        }
    };
}
using namespace repaint_areas_test;

TEST_F (RepaintAreas, HoverAndDragRepaintOnlyWhatChanged)
{
    flatLine();
    e().displaySwitches[27] = 0;     // no sound display band
    const long whole = (long) window().getWidth() * window().getHeight();
    ASSERT_GT (whole, 0);
    move (at (window(), 0.31f, 0.3f));
    move (at (window(), 0.33f, 0.32f));
    auto hover = window().overlay.repaintMarks();
    EXPECT_LT (areaOf (hover), whole / 4) << "a hover repaints the overlay's marks";

    // A drag of anchor 9 (x = 27/57): the band between its neighbours, and the marks.
    window().takeDirtyArea();
    const int a = 27;
    window().dragPointTo (a, (int) (curve().x[a] * (float) window().getWidth()), (int) (0.2f * (float) window().getHeight()), false);
    const auto dirty = window().takeDirtyArea();
    EXPECT_GT (areaOf (dirty), 0);
    EXPECT_LT (areaOf (dirty), whole / 3);
    const int xa = (int) (curve().x[a] * (float) window().getWidth());
    EXPECT_TRUE (dirty.containsPoint ({ xa, window().getHeight() / 2 }));
    EXPECT_FALSE (dirty.containsPoint ({ 2, window().getHeight() / 2 })) << "far from the point nothing is repainted";

    // The window as painted now equals a fresh whole paint.
    const auto shot = window().createComponentSnapshot (window().getLocalBounds());
    window().background.repaint();
    window().curveLayer.repaint();
    const auto fresh = window().createComponentSnapshot (window().getLocalBounds());
    int differing = 0;
    for (int y = 0; y < shot.getHeight(); y += 3)
        for (int x = 0; x < shot.getWidth(); x += 3)
            differing += shot.getPixelAt (x, y) != fresh.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

// On a tall window the layers' scale puts the pointer's read-outs some twenty pixels from
// where they would stand unscaled: a hover still repaints every pixel it changes.
TEST_F (RepaintAreas, AHoverRepaintsEveryChangedPixelOfATallWindow)
{
    flatLine();
    e().displaySwitches[27] = 0;
    window().setBounds (window().getBounds().withHeight (2600));
    pumpMessages (5);
    auto& overlay = window().overlay;
    const auto shoot = [&] { return overlay.createComponentSnapshot (overlay.getLocalBounds(), false); };
    juce::RectangleList<int> repainted, now;
    move (at (window(), 0.31f, 0.02f));
    ASSERT_TRUE (overlay.marksArea (repainted));
    const auto before = shoot();
    move (at (window(), 0.52f, 0.04f));
    ASSERT_TRUE (overlay.marksArea (now));
    const auto after = shoot();
    repainted.add (now);
    // The list keeps its rectangles apart: what changed inside them adds up to all that changed.
    const int changed = differingPixels (before, after, before.getBounds());
    int inside = 0;
    for (const auto& r : repainted)
        inside += differingPixels (before, after, r);
    EXPECT_GT (changed, 0);
    EXPECT_EQ (changed - inside, 0) << "pixels changed outside the marked areas";
}

// The sound displays: the rendered note in the waveform band, and the DC read-out of the
// oscillator waveform curves.
TEST_F (RepaintAreas, SoundDisplaysShowTheNoteAndTheWaveformSum)
{
    e().displaySwitches[27] = 1;
    float* ring = e().soundRenderRings[e().currentSound].ensure();
    ASSERT_NE (ring, nullptr);
    const int L = curve().settings.lengthSamples;
    for (int i = 0; i < L; ++i)
        ring[i] = 0.9f * std::sin ((float) i * 0.05f);
    window().overlay.repaint();
    auto band = window().overlay.waveformBand;
    ASSERT_GT (band.getHeight(), 4);
    auto shot = window().overlay.createComponentSnapshot (window().overlay.getLocalBounds(), false);
    const int traced = tracedColumns (shot, band);
    EXPECT_GT (traced, (shot.getWidth() - 8) / 4) << "the note is traced across the band";
    e().displaySwitches[27] = 0;
    shot = window().overlay.createComponentSnapshot (window().overlay.getLocalBounds(), false);
    EXPECT_EQ (shot.getPixelAt (shot.getWidth() / 2, band.getCentreY()).getAlpha(), 0) << "switched off";

    // Curve 4 flat at 1: the sum of 1,024 values is 1024.0.
    e().setCurrentCurve (4);
    auto& c = curve();
    for (int i = 0; i < c.pointCount(); ++i)
        c.y[i] = 0.0f;
    e().setCurrentCurve (4);
    refresh();
    juce::Image image (juce::Image::ARGB, window().overlay.getWidth(), window().overlay.getHeight(), true);
    juce::Graphics g (image);
    window().overlay.paintSumReadout (g);
    EXPECT_NE (image.getPixelAt (window().overlay.getWidth() - 4, 20), juce::Colour());
    EXPECT_NEAR (e().evaluateCurve (e().currentSound, 4, 0.5, false, false), 1.0f, 1.0e-5f);
}
