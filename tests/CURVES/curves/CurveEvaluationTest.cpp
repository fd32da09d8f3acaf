#include <gtest/gtest.h>

#include "CurveTestRig.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace
{
    struct Segment
    {
        float x[4], y[4];   // stored coordinates (y inverted)
    };

    // u in 0..1 with f(u) = X for an increasing f, by bisection.
    double bisect (const std::function<double (double)>& f, double X)
    {
        double lo = 0.0, hi = 1.0;
        for (int i = 0; i < 200; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            (f (mid) < X ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }

    double cubic (double u, double p0, double p1, double p2, double p3)
    {
        const double s = 1.0 - u;
        return s * s * s * p0 + 3.0 * s * s * u * p1 + 3.0 * s * u * u * p2 + u * u * u * p3;
    }

    double quadratic (double u, double p0, double p1, double p3)
    {
        const double s = 1.0 - u;
        return s * s * p0 + 2.0 * s * u * p1 + u * u * p3;
    }

    double catmullRomReference (double u, double p0, double p1, double p2, double p3)
    {
        return 0.5 * (2.0 * p1 + (-p0 + p2) * u + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * u * u
                      + (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * u * u * u);
    }

    // Natural spline through four knots by the second-derivative form.
    double naturalSplineReference (const double x[4], const double y[4], double X)
    {
        const double h0 = x[1] - x[0], h1 = x[2] - x[1], h2 = x[3] - x[2];
        const double r1 = 6.0 * ((y[2] - y[1]) / h1 - (y[1] - y[0]) / h0);
        const double r2 = 6.0 * ((y[3] - y[2]) / h2 - (y[2] - y[1]) / h1);
        const double a11 = 2.0 * (h0 + h1), a12 = h1, a21 = h1, a22 = 2.0 * (h1 + h2);
        const double det = a11 * a22 - a12 * a21;
        const double M[4] = { 0.0, (r1 * a22 - a12 * r2) / det, (a11 * r2 - a21 * r1) / det, 0.0 };
        int i = X <= x[1] ? 0 : (X <= x[2] ? 1 : 2);
        const double h = x[i + 1] - x[i], a = (x[i + 1] - X) / h, b = (X - x[i]) / h;
        return a * y[i] + b * y[i + 1] + ((a * a * a - a) * M[i] + (b * b * b - b) * M[i + 1]) * h * h / 6.0;
    }

    // Value of a segment type at X worked out independently of the evaluator.
    double referenceValue (int type, const Segment& s, double X, double viewHeight = 1.0)
    {
        const double x0 = s.x[0], x1 = s.x[1], x2 = s.x[2], x3 = s.x[3];
        const double y0 = s.y[0], y1 = s.y[1], y2 = s.y[2], y3 = s.y[3];
        const double t = (X - x0) / (x3 - x0);
        const int k = X > x2 ? 2 : (X > x1 ? 1 : 0);
        const double kx0 = s.x[k], kx1 = s.x[k + 1];
        const double u = (X - kx0) / (kx1 - kx0);
        switch (type)
        {
            case 0: case 1: case 2:
            {
                const double v = bisect ([&] (double p) { return cubic (p, x0, x1, x2, x3); }, X);
                return 1.0 - cubic (v, y0, y1, y2, y3);
            }
            case 3: case 4:
            {
                const double v = bisect ([&] (double p) { return quadratic (p, x0, x1, x3); }, X);
                return 1.0 - quadratic (v, y0, y2, y3);
            }
            case 5:
            {
                const double m0 = 25.0 * (y0 - y1), m1 = 25.0 * (y3 - y2);
                return 1.0 - 0.5 * (2.0 * y0 + (y3 - m0) * t + (2.0 * m0 - 5.0 * y0 + 4.0 * y3 - m1) * t * t
                                    + (3.0 * y0 - m0 - 3.0 * y3 + m1) * t * t * t);
            }
            case 6:
            {
                double kx[4] = { x0, x1, x2, x3 };
                std::sort (kx, kx + 4);
                const double ky[4] = { y0, y1, y2, y3 };
                return 1.0 - naturalSplineReference (kx, ky, X);
            }
            case 7:
            {
                const double q[6] = { 2.0 * y0 - y1, y0, y1, y2, y3, 2.0 * y3 - y2 };
                return 1.0 - catmullRomReference (u, q[k], q[k + 1], q[k + 2], q[k + 3]);
            }
            case 8:
            {
                const double rate = std::abs (y3 - y2) * viewHeight;
                const double g1 = std::min (1.0, t / ((x1 - x0) / (x3 - x0)));
                const double g2 = std::min (1.0, (1.0 - t) / ((x3 - x2) / (x3 - x0)));
                double w = std::sin (32.0 * rate * t * 2.0 * M_PI);
                if (y3 > y2)
                    w = w > 0.0 ? 1.0 : (w < 0.0 ? -1.0 : 0.0);
                return 1.0 - (y0 * (1.0 - t) + y3 * t) + (y0 - y1) * w * g1 * g2;
            }
            case 9:  return 1.0 - (y0 + (y3 - y0) * t);
            case 10: case 11: return 1.0 - (s.y[k] + (s.y[k + 1] - s.y[k]) * u);
            case 12: case 13: return 1.0 - s.y[k];
            case 14: return 1.0 - y0;
            case 15:
            {
                // Circle warp of the position (bend from the handle's x), then an
                // exponential of the height (bend from the handle's y).
                const double bx = 2.0 * (x1 - x0) / (x3 - x0) - 1.0;
                const double r = bx > 0.0 ? (1.0 - std::sqrt (1.0 - t * t)) * bx + (1.0 - bx) * t
                                          : std::sqrt (1.0 - (1.0 - t) * (1.0 - t)) * -bx + (1.0 + bx) * t;
                const double by = 1.0 - 2.0 * (y1 - y0) / (y3 - y0);
                const double k2 = by * by * by + 0.001;
                const double e = (1.0 - std::exp (20.0 * k2 * r)) / (1.0 - std::exp (20.0 * k2));
                return 1.0 - (y0 + (y3 - y0) * std::min (1.0, std::max (0.0, e)));
            }
            default: return 0.0;
        }
    }

    double clampUnit (double v) { return std::min (1.0, std::max (0.0, v)); }

    // A handful of segment shapes: handle spreads, steep and shallow, rising and falling.
    const Segment segments[] = {
        { { 0.1f, 0.2f, 0.6f, 0.9f },   { 0.9f, 0.1f, 0.95f, 0.05f } },
        { { 0.0f, 0.333f, 0.667f, 1.0f }, { 0.0f, 0.333f, 0.667f, 1.0f } },   // near-straight: |a| tiny
        { { 0.2f, 0.25f, 0.3f, 0.8f },  { 0.2f, 0.6f, 0.65f, 0.7f } },
        { { 0.05f, 0.5f, 0.52f, 0.95f }, { 1.0f, 0.8f, 0.3f, 0.0f } },
        { { 0.3f, 0.45f, 0.45f, 0.7f }, { 0.4f, 0.2f, 0.9f, 0.5f } },        // coinciding handle x
    };

    // Tolerances per type: the audio path's fast cube roots and the solver's nudge
    // cost a little accuracy on the Bezier types; the others are closed forms.
    double tolerance (int type, bool)
    {
        if (type <= 2) return 1e-3;   // the exact solver's nudge alone moves a value by up to ~8e-4
        if (type <= 4) return 1e-4;
        return 2e-5;
    }

    void loadSegment (CurveRig& rig, const Segment& s, int type)
    {
        rig.setPoints ({ { s.x[0], s.y[0] }, { s.x[1], s.y[1] }, { s.x[2], s.y[2] }, { s.x[3], s.y[3] } }, { type });
    }
}

TEST (CurveEvaluation, EverySegmentTypeMatchesAnIndependentReference)
{
    for (int type = 0; type < 16; ++type)
    {
        for (const auto& s : segments)
        {
            if (type == 6 && (s.x[1] == s.x[2]))
                continue;   // coinciding spline knots are not a spline
            CurveRig rig;
            loadSegment (rig, s, type);
            for (int i = 1; i < 400; ++i)
            {
                const double X = s.x[0] + (s.x[3] - s.x[0]) * i / 400.0;
                const double expected = clampUnit (referenceValue (type, s, X));
                EXPECT_NEAR (evaluateCurveData (rig.curve, X, false), expected, tolerance (type, false))
                    << "type " << type << " at " << X << " segment " << (&s - segments);
                // Through the workspace (full view: view points equal curve points).
                EXPECT_NEAR (evaluateCurveData (rig.curve, X, true), expected, tolerance (type, true))
                    << "workspace, type " << type << " at " << X;
            }
        }
    }
}

TEST (CurveEvaluation, ReadsOutsideTheSegmentsAndDegenerateCurves)
{
    CurveRig rig;
    rig.setPoints ({ { 0.2f, -0.5f }, { 0.3f, 0.2f }, { 0.5f, 0.3f }, { 0.7f, 1.25f } }, { 9 });
    EXPECT_FLOAT_EQ (evaluateCurveData (rig.curve, 0.0, false), 1.5f);    // first value, not clamped
    EXPECT_FLOAT_EQ (evaluateCurveData (rig.curve, 0.2, false), 1.5f);
    EXPECT_FLOAT_EQ (evaluateCurveData (rig.curve, 0.9, false), -0.25f);  // last value, not clamped
    EXPECT_FLOAT_EQ (evaluateCurveData (rig.curve, 0.45, false), 0.0f + (float) clampUnit (1.0 - (-0.5 + 1.75 * 0.5)));

    rig.curve.settings.anchorCount = 1;
    for (double X : { 0.0, 0.5, 1.0 })
        EXPECT_FLOAT_EQ (evaluateCurveData (rig.curve, X, false), 1.5f);

    // Counts that run past the arrays (a torn or corrupt record) stay inside them.
    rig.curve.settings.pointCount = 5000;
    rig.curve.settings.anchorCount = 5000;
    EXPECT_TRUE (std::isfinite (evaluateCurveData (rig.curve, 0.5, false)));

    // Unknown segment type bytes stay within 0..1.
    rig.setPoints ({ { 0.0f, 0.3f }, { 0.3f, 0.3f }, { 0.6f, 0.6f }, { 1.0f, 0.6f } }, { 200 });
    const float v = evaluateCurveData (rig.curve, 0.5, false);
    EXPECT_GE (v, 0.0f);
    EXPECT_LE (v, 1.0f);
}

TEST (CurveEvaluation, DefaultCurveAndSegmentStarts)
{
    CurveRig rig;
    EXPECT_FLOAT_EQ (evaluateCurveData (rig.curve, 0.0, false), 1.0f);
    EXPECT_FLOAT_EQ (evaluateCurveData (rig.curve, 1.0, false), 0.0f);
    EXPECT_NEAR (evaluateCurveData (rig.curve, 0.5, false), 0.5f, 1e-3);

    // The start of an inner segment returns its anchor exactly.
    rig.setPoints ({ { 0.0f, 0.0f }, { 0.1f, 0.1f }, { 0.2f, 0.2f }, { 0.4f, 0.37f },
                     { 0.5f, 0.6f }, { 0.6f, 0.7f }, { 1.0f, 1.0f } }, { 0, 0 });
    EXPECT_EQ (evaluateCurveData (rig.curve, (double) 0.4f, false), 1.0f - 0.37f);
}

TEST (CurveEvaluation, SpecialSegmentCases)
{
    CurveRig rig;
    // Wobble whose second handle sits at B's height: the straight line.
    rig.setPoints ({ { 0.0f, 0.2f }, { 0.2f, 0.1f }, { 0.8f, 0.6f }, { 1.0f, 0.6f } }, { 8 });
    for (double X = 0.05; X < 1.0; X += 0.05)
        EXPECT_NEAR (evaluateCurveData (rig.curve, X, false), 1.0 - (0.2 + 0.4 * X), 1e-6) << X;
    // A first handle left of its anchor (a stored curve) is a fade-in that never opens: the line.
    rig.setPoints ({ { 0.2f, 0.5f }, { 0.1f, 0.2f }, { 0.8f, 0.6f }, { 1.0f, 0.5f } }, { 8 });
    for (double X = 0.25; X < 1.0; X += 0.05)
        EXPECT_NEAR (evaluateCurveData (rig.curve, X, false), 0.5, 1e-6) << X;

    // Fx segment with equal anchor heights returns the anchors' value whatever its handles.
    rig.setPoints ({ { 0.0f, 0.4f }, { 0.7f, 0.1f }, { 0.7f, 0.1f }, { 1.0f, 0.4f } }, { 15 });
    for (double X = 0.05; X < 1.0; X += 0.1)
        EXPECT_FLOAT_EQ (evaluateCurveData (rig.curve, X, false), 0.6f);

    // A workspace read of a segment entirely left of the window returns 0.
    rig.setPoints ({ { 0.0f, 0.4f }, { 0.1f, 0.4f }, { 0.2f, 0.4f }, { 0.3f, 0.4f },
                     { 0.4f, 0.4f }, { 0.5f, 0.4f }, { 1.0f, 0.4f } }, { 9, 9 });
    rig.state.viewRange.xMin = 0.5;
    rig.state.viewRange.xMax = 1.0;
    rig.curve.loadWorkspaceInView();
    // In view coordinates the first segment spans -1..-0.4; a read at -0.5 lies in it.
    EXPECT_EQ (evaluateCurveData (rig.curve, -0.5, true), 0.0f);
}

// Reading a curve must leave every byte of it as it was: no handle nudges written back,
// nothing kept from one read for the next.
TEST (CurveEvaluation, ReadingNeverWritesTheCurve)
{
    CurveRig rig;
    rig.setPoints ({ { 0.0f, 0.1f }, { 0.3f, 0.4f }, { 0.3f, 0.9f }, { 0.5f, 0.5f },
                     { 0.55f, 0.2f }, { 0.7f, 0.8f }, { 1.0f, 0.3f } }, { 3, 6 });
    const Curve before = rig.curve;

    for (int i = 0; i <= 1000; ++i)
        for (bool ws : { false, true })
            (void) evaluateCurveData (rig.curve, i / 1000.0, ws);

    EXPECT_EQ (std::memcmp (before.x, rig.curve.x, sizeof before.x), 0);
    EXPECT_EQ (std::memcmp (before.y, rig.curve.y, sizeof before.y), 0);
    EXPECT_EQ (std::memcmp (rig.state.workspace.displayX, rig.curve.x, 7 * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (before.segmentTypes, rig.curve.segmentTypes, sizeof before.segmentTypes), 0);
}

// Two threads reading the same curve, as the audio thread and the editor do, see the
// same values as a single reader, whatever order the segments are visited in.
TEST (CurveEvaluation, ConcurrentReadersAgreeWithASingleReader)
{
    CurveRig rig;
    rig.setPoints ({ { 0.0f, 0.1f }, { 0.1f, 0.4f }, { 0.2f, 0.9f }, { 0.3f, 0.5f },
                     { 0.35f, 0.2f }, { 0.5f, 0.8f }, { 0.6f, 0.3f },
                     { 0.7f, 0.3f }, { 0.7f, 0.6f }, { 1.0f, 0.9f } }, { 6, 6, 4 });
    std::vector<float> expected (2001);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = evaluateCurveData (rig.curve, (double) i / 2000.0, false);

    std::atomic<int> mismatches { 0 };
    auto reader = [&] (bool backwards)
    {
        for (int pass = 0; pass < 20; ++pass)
            for (size_t n = 0; n < expected.size(); ++n)
            {
                const size_t i = backwards ? expected.size() - 1 - n : n;
                if (evaluateCurveData (rig.curve, (double) i / 2000.0, false) != expected[i])
                    ++mismatches;
            }
    };
    std::thread a (reader, false), b (reader, true);
    a.join();
    b.join();
    EXPECT_EQ (mismatches.load(), 0);
}

TEST (CurveEvaluation, BankAddressesLaneAndMorphCurves)
{
    CurveRig rig;
    for (int id : { 0, 15, -1, -2, -3 })
        EXPECT_NE (rig.bank.find (id), nullptr) << id;
    EXPECT_EQ (rig.bank.find (-1), &rig.bank.slots[16]);
    EXPECT_EQ (rig.bank.find (-3), &rig.bank.slots[18]);
    EXPECT_EQ (rig.bank.find (16), nullptr);
    EXPECT_EQ (rig.bank.find (-4), nullptr);
    EXPECT_EQ (rig.bank.evaluate (99, 0.5), 0.0f);
}
