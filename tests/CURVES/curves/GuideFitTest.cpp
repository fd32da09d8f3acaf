#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "CURVES/CurveEvaluation.h"
#include "CURVES/CurveReduction.h"
#include "CURVES/GuideFit.h"
#include "CurveTestRig.h"
#include "MessagePump.h"

#include <cmath>
#include <limits>
#include <thread>

namespace
{
    std::vector<T_REFFILE::T_AMP_ENV_DOT> dotsOf (const std::vector<std::pair<int, float>>& list)
    {
        std::vector<T_REFFILE::T_AMP_ENV_DOT> dots;
        for (auto& [index, peak] : list)
            dots.push_back ({ index, peak, 0.0f });
        return dots;
    }

    // An exponentially decaying amplitude guide of `count` dots over n samples.
    std::vector<T_REFFILE::T_AMP_ENV_DOT> decayDots (int n, int count)
    {
        std::vector<T_REFFILE::T_AMP_ENV_DOT> dots;
        for (int k = 0; k < count; ++k)
        {
            const int index = (int) ((double) k * n / (count - 1));
            dots.push_back ({ index, (float) std::exp (-4.0 * index / n), 0.0f });
        }
        return dots;
    }
}

// A straight guide simplifies to its two ends at every level; detail levels set the
// tolerance; the handle rule follows the guide's slope.
TEST (GuideFit, SimplificationLevelsAndInitialHandles)
{
    for (short level = 0; level <= 4; ++level)
    {
        P2CV fit;
        fit.passes = 0;
        fit.runSynchronously = true;
        ASSERT_TRUE (fit.fitAmplitudeGuide (dotsOf ({ { 0, 1.0f }, { 250, 0.75f }, { 500, 0.5f }, { 1000, 0.0f } }), 1000, level));
        EXPECT_EQ (fit.bezier.size(), 4u) << level;
        const float tolerances[] = { 0.1f, 0.02f, 0.002f, 0.001f, 0.02f };
        EXPECT_EQ (fit.tolerance, tolerances[level]);
    }

    std::vector<CurvePoint> out;
    simplifyPolyline ({ { 0, 0 }, { 0.5f, 0.05f }, { 1, 0 } }, 0.1, out);
    EXPECT_EQ (out.size(), 2u);
    out.clear();
    simplifyPolyline ({ { 0, 0 }, { 0.5f, 0.15f }, { 1, 0 } }, 0.1, out);
    EXPECT_EQ (out.size(), 3u);

    // Segments of 80 samples: J = 2, D = 10; handles through the guide one eighth inside.
    P2CV fit;
    fit.guide = { { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 0.0f } };
    fit.simplified = fit.guide;
    fit.buildInitialBezier (160);
    ASSERT_EQ (fit.bezier.size(), 7u);
    const float gA = fit.guideValueAt (10, 160);
    EXPECT_NEAR (fit.bezier[1].x, 0.0625f + 0.0625f * 2.0f, 1e-6f);
    EXPECT_NEAR (fit.bezier[1].y, gA + gA * 2.0f, 1e-6f);
    // Segments of 2 samples keep their eighth handles.
    fit.buildInitialBezier (4);
    EXPECT_NEAR (fit.bezier[1].x, 0.0625f, 1e-6f);
}

// A guide without zero crossings (every frequency 0 Hz) and neighbouring guide points at
// the same position give finite guides and a finite fit.
TEST (GuideFit, DegenerateGuidesStayFinite)
{
    P2CV fit;
    fit.runSynchronously = true;
    int done = 0;
    fit.onFitDone = [&] (int mode, int n, short, short) { EXPECT_EQ (mode, 0); EXPECT_EQ (n, 3000); ++done; };
    const std::vector<T_REFFILE::T_ZERO_CROSS> silentPitch { { 0.0, 0.0f, false }, { 3000.0, 0.0f, false } };
    ASSERT_TRUE (fit.fitPitchGuide (silentPitch, 3000, 1, 1));
    EXPECT_EQ (done, 1);
    for (auto& p : fit.guide)
        EXPECT_TRUE (std::isfinite (p.y));
    for (auto& p : fit.bezier)
        EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));

    // The pitch scale: 15 Hz is 0 and 10 kHz is 1; frequencies beyond the band fall
    // outside 0..1 rather than on its edges; 0 Hz and NaN read as the bottom.
    const double decades = std::log (10000.0 / 15.0);
    struct Case { float hz; double y; };
    const Case scale[] = { { 15.0f, 0.0 }, { 10000.0f, 1.0 }, { 7.5f, std::log (0.5) / decades },
                           { 20000.0f, std::log (20000.0 / 15.0) / decades }, { 0.0f, 0.0 }, { -3.0f, 0.0 },
                           { std::numeric_limits<float>::quiet_NaN(), 0.0 } };
    for (const auto& c : scale)
        EXPECT_NEAR (fit.pitchToGuideY (c.hz), c.y, 1e-6) << c.hz;

    fit.guide = { { 0.0f, 0.2f }, { 0.5f, 0.4f }, { 0.5f, 0.9f }, { 0.5f, 0.3f } };
    for (int s : { 0, 100, 200, 250, 300, 399 })
        EXPECT_TRUE (std::isfinite (fit.guideValueAt (s, 400))) << s;
    EXPECT_EQ (fit.guideValueAt (300, 400), 0.3f);

    // No guide data: the warning and nothing else.
    juce::StringArray alerts;
    fit.alert = [&] (const juce::String& t, const juce::String& m) { alerts.add (t + "|" + m); };
    EXPECT_FALSE (fit.fitAmplitudeGuide ({}, 100, 1));
    EXPECT_FALSE (fit.fitPitchGuide (silentPitch, 0, 1, 1));
    EXPECT_EQ (alerts.joinIntoString (","), "Mmmm..|Guide data not loaded,Mmmm..|Guide data not loaded");
}

// The refinement lowers the error, keeps handles inside their segment in x, and turns the
// move order once per pass; a cancel stops after the pass and reports nothing.
TEST (GuideFit, RefinementPassesAndCancel)
{
    P2CV fit;
    fit.runSynchronously = true;
    const int n = 4000;
    int reported = 0;
    fit.onFitDone = [&] (int, int, short, short) { ++reported; };

    fit.setDetail (0);
    fit.mode = 1;
    fit.sampleCount = n;
    for (auto& d : decayDots (n, 200))
        fit.guide.push_back ({ (float) d.index / n, 2.0f * d.peak - 1.0f });
    fit.prepareFit (n);
    const int segments = bezierfit::segmentCount (fit.bezier);
    ASSERT_GT (segments, 0);
    float before = 0.0f;
    for (int s = 0; s < segments; ++s)
        before += fit.segmentError (s);

    ASSERT_TRUE (fit.launchFitThread());
    EXPECT_EQ (reported, 1);
    EXPECT_EQ (fit.cycle, 0);   // 16 passes bring the order back where it started
    float after = 0.0f;
    for (int s = 0; s < segments; ++s)
    {
        after += fit.segmentError (s);
        const float ax = fit.bezier[(size_t) (3 * s)].x, bx = fit.bezier[(size_t) (3 * s + 3)].x;
        for (int h : { 3 * s + 1, 3 * s + 2 })
        {
            EXPECT_GE (fit.bezier[(size_t) h].x, ax + 0.00001f - 1e-7f);
            EXPECT_LE (fit.bezier[(size_t) h].x, bx - 0.00001f + 1e-7f);
        }
    }
    EXPECT_LT (after, before);

    // A cancel while the worker runs: the pass in progress ends, nothing is reported, and
    // the move order has turned once per pass made.
    fit.runSynchronously = false;
    fit.prepareFit (n);
    ASSERT_TRUE (fit.launchFitThread());
    fit.cancel();
    ASSERT_TRUE (pumpUntil ([&] { return ! fit.isBusy(); }));
    EXPECT_EQ (reported, 1);
    EXPECT_GE (fit.cycle, 1);
    EXPECT_LT (fit.cycle, 4);
}

// The least-squares cubic: two points get handles a third of the chord along the
// tangents; each fit keeps its own last piece, so fits on two threads agree with one.
TEST (CubicFit, TwoPointsAndIndependentFits)
{
    using cubicfit::Point;
    cubicfit::Piece piece;
    const std::vector<Point> two { { 0.0, 0.0 }, { 3.0, 4.0 } };
    cubicfit::fitCubicBezier (two, 0, 1, { 1.0, 0.0 }, { 0.0, -1.0 }, 0.1, piece);
    EXPECT_NEAR (piece[1].x, 5.0 / 3.0, 1e-12);
    EXPECT_NEAR (piece[1].y, 0.0, 1e-12);
    EXPECT_NEAR (piece[2].x, 3.0, 1e-12);
    EXPECT_NEAR (piece[2].y, 4.0 - 5.0 / 3.0, 1e-12);

    auto fitWave = [] (double phase)
    {
        std::vector<Point> d;
        for (int i = 0; i <= 30; ++i)
            d.push_back ({ i / 30.0, 0.5 + 0.4 * std::sin (6.0 * i / 30.0 + phase) });
        cubicfit::Piece last;
        cubicfit::fitCubicBezier (d, 0, 30, { 1.0, 0.0 }, { -1.0, 0.0 }, 1.0e-6, last);
        return last;
    };
    const auto referenceA = fitWave (0.0), referenceB = fitWave (1.3);
    for (int round = 0; round < 20; ++round)
    {
        cubicfit::Piece a, b;
        std::thread ta ([&] { a = fitWave (0.0); });
        std::thread tb ([&] { b = fitWave (1.3); });
        ta.join();
        tb.join();
        for (int k = 0; k < 4; ++k)
        {
            ASSERT_EQ (a[(size_t) k].x, referenceA[(size_t) k].x);
            ASSERT_EQ (b[(size_t) k].y, referenceB[(size_t) k].y);
        }
    }
}

// The reduction on the worker thread: results arrive on the message thread, and a new
// request while a run is working replaces it rather than running beside it.
TEST (CurveReduction, WorkerRunsOneRequestAtATime)
{
    CurveRig rig;
    rig.setPoints (CurveRig::evenCurve (34, [] (float x) { return 0.5f + 0.4f * std::sin (6.0f * x); }));
    CV_REDUX redux;
    redux.cubicFit = false;
    int started = 0;
    redux.onJobStarted = [&] (CurveJob&) { ++started; };

    int writes = 0;
    redux.writeGuard = [&] (Curve&, const std::function<void()>& write) { ++writes; write(); };

    redux.start (&rig.curve, 0, 0, 0.001f, nullptr, true);
    ASSERT_TRUE (redux.isBusy());
    redux.start (&rig.curve, 0, 0, 0.1f, nullptr, true);   // supersedes the first while it works
    ASSERT_TRUE (pumpUntil ([&] { return ! redux.isBusy() && writes > 0; }));
    EXPECT_EQ (started, 2);
    EXPECT_EQ (writes, 1);
    EXPECT_EQ (redux.tolerance, 0.1f);
    const auto report = redux.getReport();
    EXPECT_EQ (report.sourcePoints, (int) report.bezier.size());   // the curve now holds the result
    EXPECT_LT (report.bezier.size(), 40u);
    EXPECT_GT (report.deviation, 0.0f);
    EXPECT_EQ (CV_REDUX::reportText (report).upToFirstOccurrenceOf (" | deviation", false, false),
               "current: " + juce::String (report.sourcePoints) + " | after: " + juce::String ((int) report.bezier.size())
                   + " points. | 100 %. ");

    // The report draws over an area without touching the curve.
    juce::Image image (juce::Image::ARGB, 200, 120, true);
    juce::Graphics g (image);
    drawReductionReport (redux, g, image.getBounds());
    EXPECT_EQ (image.getPixelAt (100, 1).getAlpha(), 96);
}
