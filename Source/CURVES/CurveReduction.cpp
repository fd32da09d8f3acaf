/*
 * Reduces a curve to fewer cubic Bezier segments. begin samples a snapshot of the source evenly
 * from 0 to 1, simplifies the samples to a polyline and turns each edge into a straight cubic with
 * handles at thirds. A job then either refits each segment's handles by least squares or runs
 * refinement passes scored by sampled error. finishRun stores the result, and applyResult measures
 * its deviation and, when asked, writes it into the source with y flipped; a request arriving
 * mid-run waits in pending until the run stops.
 */
#include "CURVES/CurveReduction.h"
#include "CURVES/CurveEvaluation.h"
#include "CURVES/GuideFit.h"

#include <algorithm>
#include <cmath>

//==============================================================================
namespace cubicfit
{
    namespace
    {
        Point operator+ (Point a, Point b) noexcept { return { a.x + b.x, a.y + b.y }; }
        Point operator- (Point a, Point b) noexcept { return { a.x - b.x, a.y - b.y }; }
        Point operator* (Point a, double k) noexcept { return { a.x * k, a.y * k }; }
        double dot (Point a, Point b) noexcept { return a.x * b.x + a.y * b.y; }
        double length (Point a) noexcept { return std::sqrt (dot (a, a)); }

        Point normalised (Point v) noexcept
        {
            const double l = length (v);
            return l != 0.0 ? v * (1.0 / l) : v;
        }
    }

    Point scaleToLength (Point v, double len) noexcept
    {
        const double l = length (v);
        return l != 0.0 ? v * (len / l) : v;
    }

    // Repeated linear interpolation between neighbours; degree is at most 3, as tmp holds four
    // points. Example: degree 1, points 0 and 2, t 0.25 gives 0.5.
    Point evaluateBezierDeCasteljau (const Point* v, int degree, double t) noexcept
    {
        Point tmp[4];
        for (int i = 0; i <= degree; ++i)
            tmp[i] = v[i];
        for (int r = 1; r <= degree; ++r)
            for (int j = 0; j <= degree - r; ++j)
                tmp[j] = tmp[j] * (1.0 - t) + tmp[j + 1] * t;
        return tmp[0];
    }

    // Each point's parameter is its distance along the polyline from first divided by the total,
    // so first maps to 0 and last to 1; if all points coincide every parameter stays 0.
    std::vector<double> chordLengthParameters (const std::vector<Point>& d, int first, int last)
    {
        std::vector<double> u ((size_t) (last - first + 1), 0.0);
        for (int i = first + 1; i <= last; ++i)
            u[(size_t) (i - first)] = u[(size_t) (i - first - 1)] + length (d[(size_t) i] - d[(size_t) i - 1]);
        const double total = u.back();
        if (total > 0.0)
            for (auto& v : u)
                v /= total;
        return u;
    }

    // Endpoints stay fixed and handle directions are given; only the two handle lengths are
    // solved, from the 2 x 2 least-squares normal equations by Cramer's rule. t2 points from the
    // end back into the piece, so the second handle is p3 plus t2 times its length.
    Piece solveBezierHandles (const std::vector<Point>& d, int first, int last, const std::vector<double>& u, Point t1, Point t2)
    {
        const Point p0 = d[(size_t) first], p3 = d[(size_t) last];
        double c00 = 0.0, c01 = 0.0, c11 = 0.0, x0 = 0.0, x1 = 0.0;
        for (int i = 0; i <= last - first; ++i)
        {
            const double t = u[(size_t) i], s = 1.0 - t;
            const double b0 = s * s * s, b1 = 3.0 * t * s * s, b2 = 3.0 * t * t * s, b3 = t * t * t;
            const Point a = scaleToLength (t1, b1), b = scaleToLength (t2, b2);
            const Point r = d[(size_t) (first + i)] - (p0 * (b0 + b1) + p3 * (b2 + b3));
            c00 += dot (a, a);
            c01 += dot (a, b);
            c11 += dot (b, b);
            x0 += dot (a, r);
            x1 += dot (b, r);
        }
        const double det = c00 * c11 - c01 * c01;
        double alphaL = det != 0.0 ? (x0 * c11 - x1 * c01) / det : 0.0;
        double alphaR = det != 0.0 ? (c00 * x1 - c01 * x0) / det : 0.0;
        // len is the chord; lengths below a millionth of it, including zero or negative ones, fall
        // back to a third of it for both handles.
        const double len = length (p3 - p0);
        // A nearly singular system gives no usable handle lengths either.
        if (alphaL < 1.0e-6 * len || alphaR < 1.0e-6 * len || ! std::isfinite (alphaL) || ! std::isfinite (alphaR))
            alphaL = alphaR = len / 3.0;
        return { p0, p0 + scaleToLength (t1, alphaL), p3 + scaleToLength (t2, alphaR), p3 };
    }

    // Returns the largest squared distance between a point and the piece at its parameter, and
    // sets split to where it occurs, ties going to the later index. Since every squared distance
    // is at least 0, split lands strictly between first and last whenever there is an interior
    // point.
    double maxFitError (const std::vector<Point>& d, int first, int last, const Piece& q, const std::vector<double>& u, int& split)
    {
        split = (last - first + 1) / 2;
        double worst = 0.0;
        for (int i = first + 1; i < last; ++i)
        {
            const Point p = evaluateBezierDeCasteljau (q.data(), 3, u[(size_t) (i - first)]) - d[(size_t) i];
            const double e = dot (p, p);
            if (e >= worst)
            {
                worst = e;
                split = i;
            }
        }
        return worst;
    }

    // One Newton step per point towards the closest parameter: t minus (Q(t) - P)·Q'(t) over
    // |Q'(t)|² + (Q(t) - P)·Q''(t), with Q' and Q'' from the derivative control points q1 and q2;
    // a zero denominator keeps t.
    std::vector<double> refineParameters (const std::vector<Point>& d, int first, int last, const std::vector<double>& u, const Piece& q)
    {
        const Point q1[3] = { (q[1] - q[0]) * 3.0, (q[2] - q[1]) * 3.0, (q[3] - q[2]) * 3.0 };
        const Point q2[2] = { (q1[1] - q1[0]) * 2.0, (q1[2] - q1[1]) * 2.0 };
        std::vector<double> out (u.size());
        for (int i = 0; i <= last - first; ++i)
        {
            const double t = u[(size_t) i];
            const Point P = d[(size_t) (first + i)];
            const Point at = evaluateBezierDeCasteljau (q.data(), 3, t) - P;
            const Point d1 = evaluateBezierDeCasteljau (q1, 2, t);
            const Point d2 = evaluateBezierDeCasteljau (q2, 1, t);
            const double den = dot (d1, d1) + dot (at, d2);
            out[(size_t) i] = den != 0.0 ? t - dot (at, d1) / den : t;
        }
        return out;
    }

    // Fits points first to last recursively, comparing error with squared distances. lastPiece is
    // overwritten by each accepted piece, so it ends holding the one fitted last, the right-most.
    void fitCubicBezier (const std::vector<Point>& d, int first, int last, Point t1, Point t2, double error, Piece& lastPiece)
    {
        if (last - first < 1)
            return;
        // Two points: handles a third of the chord out along the given directions.
        if (last - first == 1)
        {
            const double dist = length (d[(size_t) last] - d[(size_t) first]) / 3.0;
            lastPiece = { d[(size_t) first], d[(size_t) first] + scaleToLength (t1, dist),
                          d[(size_t) last] + scaleToLength (t2, dist), d[(size_t) last] };
            return;
        }

        auto u = chordLengthParameters (d, first, last);
        Piece q = solveBezierHandles (d, first, last, u, t1, t2);
        int split = 0;
        double e = maxFitError (d, first, last, q, u, split);
        if (e < error)
        {
            lastPiece = q;
            return;
        }
        // Reparameterisation is tried only when the worst error is within 320 times the limit, for
        // at most 320 rounds; larger errors split at once.
        if (e < 320.0 * error)
        {
            for (int k = 0; k < 320; ++k)
            {
                auto refined = refineParameters (d, first, last, u, q);
                q = solveBezierHandles (d, first, last, refined, t1, t2);
                e = maxFitError (d, first, last, q, refined, split);
                if (e < error)
                {
                    lastPiece = q;
                    return;
                }
                u = std::move (refined);
            }
        }

        // The split tangent points from the point after the split to the one before; the left
        // piece uses it as its end tangent and the right piece its reverse as its start tangent.
        const Point centre = normalised (((d[(size_t) split - 1] - d[(size_t) split]) + (d[(size_t) split] - d[(size_t) split + 1])) * 0.5);
        fitCubicBezier (d, first, split, t1, centre, error, lastPiece);
        fitCubicBezier (d, split, last, centre * -1.0, t2, error, lastPiece);
    }
}

//==============================================================================
namespace
{
    float sourceValue (const Curve& c, double x) noexcept
    {
        return evaluateCurveData (c, x, false);
    }

    // Sums absolute differences between source and segment at evenly spaced x from the start
    // anchor up to, not including, the end anchor. Example: 200 samples per unit over a segment
    // 0.1 wide gives 20 samples; a zero-width segment scores 0.
    float reductionSegmentError (const Curve& src, int samplesPerUnit, const std::vector<CurvePoint>& bezier, int s)
    {
        const CurvePoint* p = bezier.data() + 3 * s;
        const int count = juce::roundToInt ((float) samplesPerUnit * (p[3].x - p[0].x));
        if (count <= 0)
            return 0.0f;
        float error = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            const float x = p[0].x + ((float) i / (float) count) * (p[3].x - p[0].x);
            error += std::abs (sourceValue (src, x) - bezierfit::segmentY (p, x));
        }
        return error;
    }

    // Least-squares refit of segment s's handles against 32 samples of the source.
    void refit (std::vector<CurvePoint>& bezier, int s, const Curve& src, std::array<cubicfit::Point, 32>& samples)
    {
        const CurvePoint A = bezier[(size_t) (3 * s)], B = bezier[(size_t) (3 * s + 3)];
        for (int i = 0; i < 32; ++i)
        {
            // Samples step by 1/32 of the width from A, so the last falls short of B; only samples
            // 0 to 30 enter the fit.
            const float x = (float) ((double) A.x + i * ((double) B.x - (double) A.x) * 0.03125);
            samples[(size_t) i] = { (double) x, (double) sourceValue (src, x) };
        }
        auto unit = [] (cubicfit::Point v)
        {
            const double l = std::sqrt (v.x * v.x + v.y * v.y);
            return l != 0.0 ? cubicfit::Point { v.x / l, v.y / l } : v;
        };
        // Start tangent from the first two samples, end tangent from sample 30 back towards 29,
        // both unit length.
        const cubicfit::Point t1 = unit ({ samples[1].x - samples[0].x, samples[1].y - samples[0].y });
        const cubicfit::Point t2 = unit ({ samples[29].x - samples[30].x, samples[29].y - samples[30].y });

        const std::vector<cubicfit::Point> d (samples.begin(), samples.end());
        // piece starts as a straight line and is replaced by the last piece fitCubicBezier fits,
        // whose handles are used.
        cubicfit::Piece piece { d[0], d[0], d[30], d[30] };
        cubicfit::fitCubicBezier (d, 0, 30, t1, t2, 0.1, piece);

        CurvePoint h1 { (float) piece[1].x, (float) piece[1].y };
        CurvePoint h2 { (float) piece[2].x, (float) piece[2].y };
        // Handles are held 0.00001 inside the segment's x span; anchors A and B are not written.
        h1.x = std::max (std::min (h1.x, B.x - 0.00001f), A.x + 0.00001f);
        h2.x = std::max (std::min (h2.x, B.x - 0.00001f), A.x + 0.00001f);
        bezier[(size_t) (3 * s + 1)] = h1;
        bezier[(size_t) (3 * s + 2)] = h2;
    }
}

CV_REDUX::CV_REDUX()
    : job ({ {}, false, false, "cancel", 400, 200, true })
{
}

void CV_REDUX::start (Curve* src, int soundIndex, int curveIndex, float tol, juce::Component* parent, bool applyResultToCurve)
{
    if (src == nullptr)
        return;
    const Request request { src, soundIndex, curveIndex, tol, parent, applyResultToCurve };
    if (job.isRunning())
    {
        // One run at a time: the newest request waits for the running one to stop.
        pending = std::make_unique<Request> (request);
        // Only the newest request stays in pending; finishRun starts it once the cancelled run
        // reports back.
        job.cancel();
        return;
    }
    begin (request);
}

void CV_REDUX::begin (const Request& r)
{
    tolerance = r.tolerance;
    progressParent = r.parent;
    source = r.source;
    sound = r.sound;
    curve = r.curve;
    apply = r.apply;
    // The run reads this snapshot, so the source may change meanwhile; refitSegment and
    // segmentError also prefer it.
    snapshot = std::make_shared<const Curve> (*r.source);

    {
        const juce::ScopedLock sl (resultLock);
        samples.clear();
        for (int i = 0; i < sampleCount; ++i)
        {
            // sampleCount points from x 0 to 1 inclusive; with 5 samples, x is 0, 0.25, 0.5, 0.75
            // and 1.
            const float x = (float) ((double) i / (double) (sampleCount - 1));
            samples.push_back ({ x, sourceValue (*snapshot, x) });
        }
        if (samples.size() >= 2)
        {
            simplified.clear();
            simplifyPolyline (samples, tolerance, simplified);
        }
        buildThirdsBezier();
    }
    // A polyline with fewer than two points gives no segments, and no run starts.
    if (bezier.size() < 2)
        return;
    step = stepBase;

    struct Run
    {
        std::shared_ptr<const Curve> src;
        std::vector<CurvePoint> bezier;
        bool cubicFit;
        int cycle, passes, samplesPerUnit;
        float step;
        std::array<cubicfit::Point, 32> work;
    };
    // The run carries copies of every setting it uses, so body touches no member of this object;
    // only completion, which captures this, does.
    auto run = std::make_shared<Run> (Run { snapshot, bezier, cubicFit, cycle, passes, sampleCount, step, {} });

    auto body = [run] (CurveJob& j)
    {
        const int segments = bezierfit::segmentCount (run->bezier);
        // In cubicFit mode each segment is refitted once, stopping early when the job should exit.
        if (run->cubicFit)
        {
            for (int s = 0; s < segments && ! j.shouldExit(); ++s)
                refit (run->bezier, s, *run->src, run->work);
            return;
        }
        const bezierfit::SegmentError error = [run] (const std::vector<CurvePoint>& b, int s)
        {
            return reductionSegmentError (*run->src, run->samplesPerUnit, b, s);
        };
        // Otherwise run passes refinement passes, checking for exit only between passes.
        for (int pass = 0; pass < run->passes; ++pass)
        {
            bezierfit::refinePass (run->bezier, run->cycle, run->step, run->passes, error, nullptr);
            if (j.shouldExit())
                return;
        }
    };
    auto completion = [this, run] (bool cancelled) { finishRun (cancelled, run->bezier, run->cycle); };

    // runSynchronously runs body and completion through runNow; onJobStarted is called only when
    // launch reports the job started.
    if (runSynchronously)
    {
        job.runNow (body, completion);
        return;
    }
    if (job.launch (body, completion) && onJobStarted)
        onJobStarted (job);
}

void CV_REDUX::finishRun (bool cancelled, const std::vector<CurvePoint>& result, int endCycle)
{
    // A pending request takes precedence: this run's result is dropped, cancelled or not, and the
    // request begins.
    cycle = endCycle;
    if (pending != nullptr)
    {
        const Request next = *pending;
        pending.reset();
        begin (next);
        return;
    }
    // A cancelled run leaves the thirds bezier that begin built.
    if (cancelled)
        return;
    {
        const juce::ScopedLock sl (resultLock);
        bezier = result;
    }
    applyResult();
}

void CV_REDUX::buildThirdsBezier()
{
    bezier.clear();
    if (simplified.size() < 2)
        return;
    // Each polyline edge becomes a straight cubic: its start point, then handles one and two
    // thirds along; the final point closes the last segment, giving 3(m - 1) + 1 points for m
    // polyline points. Example: (0, 0) to (0.3, 0.6) gets handles near (0.1, 0.2) and (0.2, 0.4).
    for (size_t k = 0; k + 1 < simplified.size(); ++k)
    {
        const CurvePoint A = simplified[k], B = simplified[k + 1];
        bezier.push_back (A);
        bezier.push_back ({ 0.66667f * A.x + 0.33333f * B.x, 0.66667f * A.y + 0.33333f * B.y });
        bezier.push_back ({ 0.33333f * A.x + 0.66667f * B.x, 0.33333f * A.y + 0.66667f * B.y });
    }
    bezier.push_back (simplified.back());
}

void CV_REDUX::refitSegment (int s)
{
    // Segment s needs its end anchor 3s + 3 inside bezier; the snapshot is used once a run has
    // taken one, else the live source.
    const Curve* src = snapshot != nullptr ? snapshot.get() : source;
    if (src != nullptr && s >= 0 && 3 * s + 3 < (int) bezier.size())
        refit (bezier, s, *src, segmentSamples);
}

float CV_REDUX::segmentError (int s) const
{
    const Curve* src = snapshot != nullptr ? snapshot.get() : source;
    if (src == nullptr || s < 0 || 3 * s + 3 >= (int) bezier.size())
        return 0.0f;
    return reductionSegmentError (*src, sampleCount, bezier, s);
}

void CV_REDUX::moveHandlesX (int s, float dir)
{
    // The scorer ignores the vector it is given and scores the member bezier through segmentError.
    bezierfit::moveHandlesX (bezier, s, dir, step, passes,
                             [this] (const std::vector<CurvePoint>&, int k) { return segmentError (k); });
}

void CV_REDUX::moveHandlesY (int s, float dir)
{
    bezierfit::moveHandlesY (bezier, s, dir, step, passes,
                             [this] (const std::vector<CurvePoint>&, int k) { return segmentError (k); });
}

void CV_REDUX::applyResult()
{
    {
        const juce::ScopedLock sl (resultLock);
        // deviation is the total absolute error over all segments divided by sampleCount, close to
        // the mean error per sample when the segments span 0 to 1.
        double total = 0.0;
        for (int s = 0; s < bezierfit::segmentCount (bezier); ++s)
            total += segmentError (s);
        deviation = (float) (total / sampleCount);
    }
    // Without apply, or without a source, only deviation is updated.
    if (! apply || source == nullptr)
        return;

    const int n = (int) bezier.size();
    if (n < 2)
    {
        if (alert)
            alert ("warning:", "No curve currently computed, press calc curve or calc bezier first.");
        return;
    }
    // The result must stay below maxCurvePoints points.
    if (n >= maxCurvePoints)
    {
        if (alert)
            alert ("warning:", "too many points to convert to cv, try reducing.." + juce::String (n) + " max: " + juce::String (maxCurvePoints));
        return;
    }

    Curve& target = *source;
    const std::vector<CurvePoint> result = bezier;
    // write maps x onto 0 to 1 by the first and last points, spreading points evenly by index if
    // they share an x, and flips y to 1 - y; all segment types are reset to 0. Example: x 0.2,
    // 0.4, 0.6 become 0, 0.5 and 1.
    auto write = [&target, result, n]
    {
        const float x0 = result.front().x, span = result.back().x - x0;
        std::fill (std::begin (target.segmentTypes), std::end (target.segmentTypes), (uint8_t) 0);
        for (int i = 0; i < n; ++i)
        {
            target.x[i] = (float) clamp01 (span != 0.0f ? (result[(size_t) i].x - x0) / span : (float) i / (float) (n - 1));
            target.y[i] = (float) clamp01 (1.0 - result[(size_t) i].y);
        }
        target.setPointCount (n);
        target.copyPointsToWorkspace (n);
        target.refreshWorkspaceTables();
    };
    // When a writeGuard is set it receives the target curve and runs the write itself.
    if (writeGuard)
        writeGuard (target, write);
    else
        write();
}

CV_REDUX::Report CV_REDUX::getReport() const
{
    const juce::ScopedLock sl (resultLock);
    Report r;
    r.sourcePoints = source != nullptr ? (int) source->settings.pointCount : 0;
    r.bezier = bezier;
    r.deviation = deviation;
    // hasResult reflects that sampling has run, not that a bezier exists.
    r.hasResult = ! samples.empty();
    return r;
}

juce::String CV_REDUX::reportText (const Report& r)
{
    // Example: 120 source points reduced to 30 bezier points reads 25 %.
    const int percent = r.sourcePoints > 0 ? (int) (100.0 * (double) r.bezier.size() / (double) r.sourcePoints) : 0;
    return "current: " + juce::String (r.sourcePoints) + " | " + "after: " + juce::String ((int) r.bezier.size())
         + " points." + " | " + juce::String (percent) + " %. " + " | deviation: " + juce::String (r.deviation, 3);
}

//==============================================================================
void drawReductionReport (const CV_REDUX& reduction, juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto report = reduction.getReport();
    if (! report.hasResult)
        return;

    const auto a = area.toFloat();
    // Maps the unit square into area with y flipped, so 1 is at the top.
    auto map = [&a] (CurvePoint p) { return juce::Point<float> (a.getX() + p.x * a.getWidth(), a.getY() + (1.0f - p.y) * a.getHeight()); };

    g.setColour (juce::Colour::fromRGBA (0, 0, 0, 96));
    g.fillRect (area);

    const auto& b = report.bezier;
    // Each full segment is drawn dashed, with lines from each anchor to its adjacent handle.
    for (size_t k = 0; k + 3 < b.size(); k += 3)
    {
        juce::Path piece;
        piece.startNewSubPath (map (b[k]));
        piece.cubicTo (map (b[k + 1]), map (b[k + 2]), map (b[k + 3]));
        juce::Path dashed;
        const float dashes[2] = { 4.0f, 4.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, piece, dashes, 2);
        g.setColour (juce::Colour::fromRGB (0, 170, 170));
        g.fillPath (dashed);
        g.setColour (juce::Colour::fromRGB (144, 144, 0));
        g.drawLine (juce::Line<float> (map (b[k]), map (b[k + 1])));
        g.drawLine (juce::Line<float> (map (b[k + 2]), map (b[k + 3])));
    }
    for (size_t i = 0; i < b.size(); ++i)
    {
        const auto p = map (b[i]);
        // Every third point is an anchor and gets the larger box.
        if (i % 3 == 0)
        {
            const auto box = juce::Rectangle<float> (10.0f, 10.0f).withCentre (p);
            g.setColour (juce::Colour::fromRGBA (0, 255, 255, 170));
            g.fillRect (box);
            g.drawRect (box, 2.0f);
        }
        else
        {
            g.setColour (juce::Colour::fromRGBA (255, 255, 0, 170));
            g.fillRect (juce::Rectangle<float> (5.0f, 5.0f).withCentre (p));
        }
    }

    g.setColour (juce::Colour::fromRGB (255, 255, 0));
    g.setFont (14.0f);
    // The text sits in the bottom 20 pixels of area, or fills it when area is shorter.
    g.drawText (CV_REDUX::reportText (report), area.withTrimmedTop (juce::jmax (0, area.getHeight() - 20)).reduced (4, 0),
                juce::Justification::bottomLeft, false);
}
