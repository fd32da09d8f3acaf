/*
 * Fits a cubic Bézier curve to a guide polyline, built either from a reference file's zero
 * crossings (mode 0, pitch) or from its amplitude envelope dots (mode 1). startFit first sets the
 * tolerance from the detail level, then simplifies the guide with a recursive farthest-point
 * split. buildInitialBezier places one anchor at each kept point and sets the handles from the
 * chord and the guide. A job then refines the handles on a copy, trying small x and y moves and
 * keeping whichever lowers the segment's summed distance to the guide. The completion handler
 * copies the refined curve and cycle back and reports through onFitDone.
 */
#include "CURVES/GuideFit.h"
#include "CURVES/CurveEvaluation.h"
#include "CURVES/CurveMaths.h"

#include <algorithm>
#include <cmath>
#include <memory>

//==============================================================================
namespace
{
    // Ramer–Douglas–Peucker on points first to last. The interior point farthest from the chord is
    // found, and if it is farther than tolerance, the range is split there and each half is
    // handled recursively.
    void simplifyRange (const std::vector<CurvePoint>& P, int first, int last, double tolerance, std::vector<CurvePoint>& out)
    {
        const double x0 = P[(size_t) first].x, y0 = P[(size_t) first].y;
        double dx = (double) P[(size_t) last].x - x0, dy = (double) P[(size_t) last].y - y0;
        const double len = std::sqrt (dx * dx + dy * dy);
        // When first and last coincide, the direction stays zero, so each distance becomes the
        // distance from the first point.
        if (len > 0.0)
        {
            dx /= len;
            dy /= len;
        }

        double worst = -1.0;
        int at = -1;
        for (int i = first + 1; i < last; ++i)
        {
            const double vx = (double) P[(size_t) i].x - x0, vy = (double) P[(size_t) i].y - y0;
            const double along = vx * dx + vy * dy;
            const double ex = vx - along * dx, ey = vy - along * dy;
            const double d = std::sqrt (ex * ex + ey * ey);
            if (d > worst)
            {
                worst = d;
                at = i;
            }
        }

        if (at >= 0 && worst > tolerance)
        {
            simplifyRange (P, first, at, tolerance, out);
            // The first half ends on the same point that the second half starts with, so one copy
            // is removed to avoid a duplicate. The result is appended to out, which is never
            // cleared here.
            out.pop_back();
            simplifyRange (P, at, last, tolerance, out);
            return;
        }
        out.push_back (P[(size_t) first]);
        out.push_back (P[(size_t) last]);
    }

    float bezierY (double u, float y0, float y1, float y2, float y3) noexcept
    {
        const double s = 1.0 - u;
        const float ty1 = 3.0f * y1, ty2 = 3.0f * y2;
        // This is the cubic Bernstein form: (1-u)³y0 + 3(1-u)²u·y1 + 3(1-u)u²·y2 + u³y3.
        return (float) (s * s * s * y0 + s * s * u * ty1 + s * u * u * ty2 + u * u * u * y3);
    }

    // Picks the best of {current, current - delta, current + delta} for one coordinate.
    void tryThree (std::vector<CurvePoint>& bezier, int index, bool alongX, float delta, int s,
                   const bezierfit::SegmentError& error)
    {
        // v refers into the curve itself, so each candidate is evaluated in place, and the winning
        // value is written back at the end.
        float& v = alongX ? bezier[(size_t) index].x : bezier[(size_t) index].y;
        const float candidates[3] = { v, v - delta, v + delta };
        float best = candidates[0], bestError = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            v = candidates[k];
            const float e = error (bezier, s);
            // The error is measured for segment s only. On a tie the earlier candidate wins, so
            // the current value is kept unless a move strictly lowers the error. For example, v =
            // 0.3 with delta 0.01 tries 0.3, 0.29 and 0.31.
            if (k == 0 || e < bestError)
            {
                bestError = e;
                best = candidates[k];
            }
        }
        v = best;
    }
}

void simplifyPolyline (const std::vector<CurvePoint>& in, double tolerance, std::vector<CurvePoint>& out)
{
    // With fewer than two points there is no chord, and out is left untouched.
    if (in.size() < 2)
        return;
    simplifyRange (in, 0, (int) in.size() - 1, tolerance, out);
}

//==============================================================================
float bezierfit::segmentY (const CurvePoint* p, float x) noexcept
{
    const double X = x;
    const double d0 = (double) p[0].x - X, d1 = (double) p[1].x - X, d2 = (double) p[2].x - X;
    const double a = -(double) p[0].x + 3.0 * p[1].x - 3.0 * p[2].x + (double) p[3].x;
    // The fast parameter solve is used only while the cubic coefficient a is clearly nonzero. Its
    // result is kept only if y falls strictly inside (0, 1); otherwise the exact solve is used.
    if (std::abs (a) > 0.0001)
    {
        const float y = bezierY (cubicBezierParamFast (d0, d1, d2, a), p[0].y, p[1].y, p[2].y, p[3].y);
        if (y > 0.0f && y < 1.0f)
            return y;
    }
    return bezierY (cubicBezierParamExact (d0, d1, d2, a), p[0].y, p[1].y, p[2].y, p[3].y);
}

void bezierfit::moveHandlesX (std::vector<CurvePoint>& bezier, int s, float dir, float step, int passes, const SegmentError& error)
{
    const int a = 3 * s;
    if (a + 3 >= (int) bezier.size())
        return;
    const float ax = bezier[(size_t) a].x, bx = bezier[(size_t) a + 3].x;
    // The step is the segment's width × step × dir / passes. For example, anchors at 0.2 and 0.6
    // with a step of 0.1 and 4 passes give a step of 0.01.
    const float delta = (bx - ax) * step * dir / (float) passes;
    for (int h : { a + 2, a + 1 })
    {
        tryThree (bezier, h, true, delta, s, error);
        float& x = bezier[(size_t) h].x;
        // The handle x is kept strictly between the two anchors' x values, so a trial move cannot
        // carry it past either anchor.
        x = std::max (std::min (x, bx - 0.00001f), ax + 0.00001f);
    }
}

void bezierfit::moveHandlesY (std::vector<CurvePoint>& bezier, int s, float dir, float step, int passes, const SegmentError& error)
{
    const int a = 3 * s;
    if (a + 3 >= (int) bezier.size())
        return;
    // The step scales with the rise between the two anchors, so on a segment whose anchors share a
    // y, the y trials change nothing.
    const float delta = step * std::abs (bezier[(size_t) a + 3].y - bezier[(size_t) a].y) * dir / (float) passes;
    for (int h : { a + 2, a + 1 })
        tryThree (bezier, h, false, delta, s, error);
}

void bezierfit::refinePass (std::vector<CurvePoint>& bezier, int& cycle, float step, int passes, const SegmentError& error,
                            const std::function<void (int, int)>& perSegment)
{
    // The cycle advances on every pass, rotating through four orders of the x and y trials, so no
    // single direction is always tried first.
    cycle = (cycle + 1) % 4;
    const int segments = segmentCount (bezier);
    for (int s = 0; s < segments; ++s)
    {
        auto X = [&] (float d) { moveHandlesX (bezier, s, d, step, passes, error); };
        auto Y = [&] (float d) { moveHandlesY (bezier, s, d, step, passes, error); };
        switch (cycle)
        {
            case 0:  X (1.0f);  X (-1.0f); Y (1.0f);  Y (-1.0f); break;
            case 1:  Y (1.0f);  Y (-1.0f); X (1.0f);  X (-1.0f); break;
            case 2:  X (-1.0f); X (1.0f);  Y (-1.0f); Y (1.0f);  break;
            default: Y (-1.0f); Y (1.0f);  X (-1.0f); X (1.0f);  break;
        }
        // Called after each segment is refined, with the segment's index and the segment count,
        // which the job uses to report progress.
        if (perSegment)
            perSegment (s, segments);
    }
}

//==============================================================================
namespace
{
    float guideValue (const std::vector<CurvePoint>& guide, int s, int n)
    {
        // A sample count of zero reads as 0 rather than dividing by zero.
        if (n == 0)
            return 0.0f;
        return readGuide (guide, (double) ((float) s / (float) n), &CurvePoint::x, &CurvePoint::y);
    }

    float guideSegmentError (const std::vector<CurvePoint>& guide, int n, const std::vector<CurvePoint>& bezier, int s)
    {
        const CurvePoint* p = bezier.data() + 3 * s;
        const float N = (float) n;
        // The segment is sampled at about one point per guide sample. For example, with n = 400, a
        // segment 0.1 wide gets 40 samples, and their absolute differences from the guide are
        // summed.
        const int count = juce::roundToInt (N * (p[3].x - p[0].x));
        const int start = juce::roundToInt (N * p[0].x);
        if (count <= 0)
            return 0.0f;
        float error = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            const float x = p[0].x + ((float) i / (float) count) * (p[3].x - p[0].x);
            const float y = bezierfit::segmentY (p, x);
            // The guide index is capped at n - 1, so a segment that ends at x = 1 still reads
            // inside the guide.
            const float g = guideValue (guide, std::min (n - 1, start + i), n);
            error += std::abs (g - y);
        }
        return error;
    }
}

P2CV::P2CV()
    : job ({ "Computing best fit...", true, true, {}, 400, 200, false })
{
}

void P2CV::setDetail (short newLevel)
{
    // Lower tolerance keeps more guide points and so gives more segments. Levels 0 to 3 go from
    // coarse to fine, and any other level uses the level-1 value.
    level = newLevel;
    switch (newLevel)
    {
        case 0:  tolerance = 0.1f; break;
        case 1:  tolerance = 0.02f; break;
        case 2:  tolerance = 0.002f; break;
        case 3:  tolerance = 0.001f; break;
        default: tolerance = 0.02f; break;
    }
}

float P2CV::pitchToGuideY (float frequency) const
{
    const double f0 = std::max (minFrequency, 1.0e-5);
    // A frequency outside the scale's band falls outside 0..1; only a guide without
    // crossings (0 Hz) or a value that is not a number reads as the bottom: ln 0 would put
    // a point at minus infinity into the guide, and the distances and handles measured
    // from it would not be numbers.
    const double f = (frequency > 0.0f && std::isfinite (frequency)) ? (double) frequency : f0;
    // This is a log scale from minFrequency to maxFrequency: minFrequency maps to 0 and
    // maxFrequency maps to 1. For example, with maxFrequency = 4·f0, 2·f0 maps to 0.5.
    return (float) (std::log (f / f0) / std::log (maxFrequency / f0));
}

bool P2CV::startFit (int newMode, int n, short newLevel, std::vector<CurvePoint> points)
{
    // Missing data raises an alert, while a busy job refuses without one.
    if (n == 0 || points.size() < 2)
    {
        if (alert)
            alert ("Mmmm..", "Guide data not loaded");
        return false;
    }
    if (isBusy())
        return false;
    // The tolerance must be set before prepareFit, because the simplification reads it.
    setDetail (newLevel);
    mode = newMode;
    sampleCount = n;
    guide = std::move (points);
    prepareFit (n);
    return launchFitThread();
}

bool P2CV::fitPitchGuide (const std::vector<T_REFFILE::T_ZERO_CROSS>& crossings, int n, short newLevel, short newAmpLevel)
{
    std::vector<CurvePoint> points;
    for (const auto& z : crossings)
        points.push_back ({ (float) z.position / (float) n, pitchToGuideY (z.frequency) });
    // ampLevel is stored only under the same conditions that let startFit proceed, so a refused
    // fit leaves it unchanged.
    if (n != 0 && points.size() >= 2 && ! isBusy())
        ampLevel = newAmpLevel;
    return startFit (0, n, newLevel, std::move (points));
}

bool P2CV::fitAmplitudeGuide (const std::vector<T_REFFILE::T_AMP_ENV_DOT>& dots, int n, short newLevel)
{
    std::vector<CurvePoint> points;
    // Maps a peak of 0 to -1, 0.5 to 0 and 1 to 1. The x is the dot's index divided by n.
    for (const auto& d : dots)
        points.push_back ({ (float) d.index / (float) n, 2.0f * d.peak - 1.0f });
    return startFit (1, n, newLevel, std::move (points));
}

void P2CV::prepareFit (int n)
{
    // Without at least two guide points, the previous simplified list and curve are kept.
    if (guide.size() < 2)
        return;
    simplified.clear();
    simplifyPolyline (guide, tolerance, simplified);
    buildInitialBezier (n);
}

void P2CV::buildInitialBezier (int n)
{
    bezier.clear();
    if (simplified.size() < 2)
        return;
    const float N = (float) n;
    for (size_t k = 0; k + 1 < simplified.size(); ++k)
    {
        const CurvePoint A = simplified[k], B = simplified[k + 1];
        // The handles start at 1/8 and 7/8 of the chord from A to B.
        CurvePoint H1 { 0.875f * A.x + 0.125f * B.x, 0.875f * A.y + 0.125f * B.y };
        CurvePoint H2 { 0.125f * A.x + 0.875f * B.x, 0.125f * A.y + 0.875f * B.y };
        const int length = (int) ((B.x - A.x) * N);
        // Only segments longer than 2 samples get guide-based handles. With a length of 16, J = 2
        // and D = 2: H1.x moves from 0.125 to 0.375 of the width, and H1.y aims from A through the
        // guide value D samples in, overshooting by J times.
        if (length > 2)
        {
            const float J = length <= 4 ? 1.0f : 2.0f;
            const int D = (int) std::max (1.0f, (float) length * 0.125f);
            const float gA = guideValueAt ((int) (A.x * N) + D, n);
            H1 = { H1.x + (H1.x - A.x) * J, gA + (gA - A.y) * J };
            const float gB = guideValueAt ((int) (B.x * N) - D, n);
            H2 = { H2.x - (B.x - H2.x) * J, gB - (B.y - gB) * J };
        }
        bezier.push_back (A);
        bezier.push_back (H1);
        bezier.push_back (H2);
    }
    // Every segment pushes its start anchor and two handles, so the final anchor is added once at
    // the end, giving 3k+1 points.
    bezier.push_back (simplified.back());
}

float P2CV::guideValueAt (int s, int n) const
{
    return guideValue (guide, s, n);
}

float P2CV::segmentError (int s) const
{
    // Segment s needs points 3s to 3s+3. A segment index outside that range counts as zero error.
    if (s < 0 || 3 * s + 3 >= (int) bezier.size())
        return 0.0f;
    return guideSegmentError (guide, sampleCount, bezier, s);
}

void P2CV::moveHandlesX (int s, float dir)
{
    bezierfit::moveHandlesX (bezier, s, dir, step, passes,
                             [this] (const std::vector<CurvePoint>& b, int k) { return guideSegmentError (guide, sampleCount, b, k); });
}

void P2CV::moveHandlesY (int s, float dir)
{
    bezierfit::moveHandlesY (bezier, s, dir, step, passes,
                             [this] (const std::vector<CurvePoint>& b, int k) { return guideSegmentError (guide, sampleCount, b, k); });
}

bool P2CV::launchFitThread()
{
    if (bezier.size() < 2 || isBusy())
        return false;
    // The step restarts at stepBase on each launch, so the trial moves do not carry over from an
    // earlier fit.
    step = stepBase;

    // The worker refines a copy; the fit's own lists change only on the message thread.
    struct Run
    {
        std::vector<CurvePoint> guide, bezier;
        int sampleCount, cycle, passes;
        float step;
    };
    auto run = std::make_shared<Run> (Run { guide, bezier, sampleCount, cycle, passes, step });

    auto body = [run] (CurveJob& j)
    {
        j.setProgress (-1.0);
        j.setStatus ("Preparing...");
        const int segments = bezierfit::segmentCount (run->bezier);
        const int total = segments * run->passes;
        // With no passes there is nothing to refine. The completion still runs and copies back the
        // unchanged curve.
        if (run->passes < 1)
            return;
        const bezierfit::SegmentError error = [run] (const std::vector<CurvePoint>& b, int s)
        {
            return guideSegmentError (run->guide, run->sampleCount, b, s);
        };
        for (int pass = 0; pass < run->passes; ++pass)
        {
            bezierfit::refinePass (run->bezier, run->cycle, run->step, run->passes, error, [&] (int s, int segs)
            {
                // Progress is the count of segments done over segments × passes. The max with 1
                // keeps an empty curve from dividing by zero.
                j.setProgress ((double) (s + pass * segs) / (double) std::max (1, total));
                j.setStatus ("pass: " + juce::String (pass) + " / " + juce::String (run->passes) + "\r\n"
                             + "segment: " + juce::String (s) + " / " + juce::String (segs));
            });
            // Cancellation is checked only between passes, so a pass always finishes all of its
            // segments.
            if (j.shouldExit())
                return;
        }
    };

    auto completion = [this, run] (bool cancelled)
    {
        // The refined curve and cycle are copied back even when the job is cancelled, but
        // onFitDone is called only for a fit that finished.
        bezier = run->bezier;
        cycle = run->cycle;
        if (! cancelled && onFitDone)
            onFitDone (mode, sampleCount, level, ampLevel);
    };

    job.setStatus ("Fetching datas...Analysing..");
    job.centreOn = progressParent;
    // In synchronous mode the body and the completion run through runNow and onJobStarted is not
    // called. Otherwise a failed launch returns false.
    if (runSynchronously)
    {
        job.runNow (body, completion);
        return true;
    }
    if (! job.launch (body, completion))
        return false;
    if (onJobStarted)
        onJobStarted (job);
    return true;
}
