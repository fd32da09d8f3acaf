/*
 * Turns a range of sample frames into a piecewise cubic Bezier curve and exports it. setRange
 * fixes the range and sampleRange copies it. Then calcCurve (Ramer-Douglas-Peucker), calcBezier
 * (cycle peaks) or wtGrid (alternate zero crossings) picks the anchors in mainPoints.
 * buildCurveFromMainPoints then swaps the in-range part of curvePoints for anchors at 3k, each
 * followed by two handles. Refinement runs in three steps: prepareRefine copies state into a
 * RefineJob, refine changes only that job, and finishRefine copies it back. The result can be
 * written as a wavetable WAV, stored as an oscillator curve in the engine, or reloaded into a
 * sampler.
 */
#include "INTERFACE/SAMPLE/SampleConversion.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "ENGINE/UndoRing.h"
#include "FILES/WavWriter.h"

#include <algorithm>
#include <cmath>

namespace
{
    using samplemaths::roundHalfAway;
    using samplemaths::signOf;

    // This is the Bernstein form: t = 0 gives p0 and t = 1 gives p3.
    double bezier (double t, double p0, double p1, double p2, double p3) noexcept
    {
        const double u = 1.0 - t;
        return u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
    }

    // The t in 0..1 where the segment's x reaches f: the closed-form cubic root, else (a root
    // outside 0..1 or no usable root) a bisection on x(t). Solved exactly for every sample: a
    // fast approximate try accepted only for values strictly between 0 and 1 (samples run
    // -1..1), with a fallback that solves for f + 0.0001 instead of f, would measure the curve
    // a fraction of a sample off and steer the refinement by that error.
    double solveX (double x0, double x1, double x2, double x3, double f) noexcept
    {
        // These are the coefficients of x(t) − f as a t³ + b t² + c t + d. The f terms cancel in b
        // and c and remain only in d.
        const double a = -x0 + 3.0 * x1 - 3.0 * x2 + x3;
        const double b = 3.0 * (x0 - f) - 6.0 * (x1 - f) + 3.0 * (x2 - f);
        const double c = 3.0 * (x1 - f) - 3.0 * (x0 - f);
        const double d = x0 - f;
        auto inside = [] (double t) { return std::isfinite (t) && t >= 0.0 && t <= 1.0; };
        // When a is near zero the cubic degenerates, and the code falls through to the quadratic,
        // then the linear solution.
        if (std::abs (a) > 1.0e-4)
        {
            // Dividing by a makes the cubic monic; then t = y − B/3 gives the depressed form y³ +
            // p y + q.
            const double B = b / a, C = c / a, D = d / a;
            const double p = (3.0 * C - B * B) / 3.0;
            const double q = (2.0 * B * B * B - 9.0 * B * C + 27.0 * D) / 27.0;
            // The discriminant chooses the case: positive means one real root (Cardano), negative
            // means three real roots (trigonometric form), and zero means repeated roots.
            const double disc = std::pow (p / 3.0, 3.0) + (q / 2.0) * (q / 2.0);
            if (disc > 0.0)
            {
                const double s = std::sqrt (disc);
                const double t = std::cbrt (s - q / 2.0) - std::cbrt (s + q / 2.0) - B / 3.0;
                if (inside (t))
                    return t;
            }
            else if (disc < 0.0)
            {
                const double r = std::sqrt (std::pow (-p / 3.0, 3.0));
                // Clamping keeps acos defined when rounding pushes its argument just past ±1.
                const double phi = std::acos (juce::jlimit (-1.0, 1.0, -q / (2.0 * r)));
                const double s = 2.0 * std::cbrt (r);
                for (int j = 0; j < 3; ++j)
                {
                    const double t = s * std::cos ((phi + juce::MathConstants<double>::twoPi * j) / 3.0) - B / 3.0;
                    if (inside (t))
                        return t;
                }
            }
            else
            {
                const double u = std::cbrt (-q / 2.0);
                if (inside (2.0 * u - B / 3.0))
                    return 2.0 * u - B / 3.0;
                if (inside (-u - B / 3.0))
                    return -u - B / 3.0;
            }
        }
        else if (std::abs (b) > 1.0e-12)
        {
            const double disc = c * c - 4.0 * b * d;
            if (disc >= 0.0)
            {
                const double s = std::sqrt (disc);
                for (double t : { (-c + s) / (2.0 * b), (-c - s) / (2.0 * b) })
                    if (inside (t))
                        return t;
            }
        }
        else if (std::abs (c) > 1.0e-12 && inside (-d / c))
        {
            return -d / c;
        }

        // Forty halvings narrow the bracket to 2⁻⁴⁰, about 9e-13, of t.
        double lo = 0.0, hi = 1.0;
        const bool rising = x3 >= x0;
        for (int i = 0; i < 40; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            // The test flips with the segment's direction: when x rises, x(mid) < f means the root
            // lies above mid.
            if ((bezier (mid, x0, x1, x2, x3) < f) == rising)
                lo = mid;
            else
                hi = mid;
        }
        return 0.5 * (lo + hi);
    }

    // Sets the handle coordinate to current, current − step and current + step, measures the
    // segment's deviation for each, and keeps the lowest. A tie keeps the earlier candidate, so
    // the handle moves only on a strict improvement.
    void tryHandle (std::vector<SamplePoint>& pts, int k, int handle, bool onX, float step, const SampleFrames& frames)
    {
        auto& h = pts[(size_t) handle];
        float& v = onX ? h.x : h.y;
        const float current = v;
        float best = current, bestDeviation = 100000.0f;
        for (float candidate : { current, current - step, current + step })
        {
            v = candidate;
            const float dev = SampleConversion::segmentDeviation (pts, k, frames);
            if (dev < bestDeviation)
            {
                bestDeviation = dev;
                best = candidate;
            }
        }
        if (onX)
        {
            // The x value stays 1e-5 inside the segment's anchors, so the handles cannot pass the
            // anchors.
            const float lo = pts[(size_t) (3 * k)].x + 0.00001f, hi = pts[(size_t) (3 * k + 3)].x - 0.00001f;
            v = juce::jmax (lo, juce::jmin (hi, best));
        }
        else
        {
            // The y value stays within the sample range of −1..1.
            v = juce::jlimit (-1.0f, 1.0f, best);
        }
    }

    void refineHandle (std::vector<SamplePoint>& pts, int k, bool onX, int direction, float refineStep, int passes,
                       const SampleFrames& frames)
    {
        const auto& a = pts[(size_t) (3 * k)];
        const auto& b = pts[(size_t) (3 * k + 3)];
        // The step scales with the segment width on x, or with the anchors' height difference on
        // y. For example, width 0.1, refineStep 0.1 and 4 passes give a step of 0.0025. Anchors at
        // equal height give a y step of 0, so those handles never move on y.
        const float step = onX ? (b.x - a.x) * refineStep * (float) direction / (float) passes
                               : refineStep * std::abs (b.y - a.y) * (float) direction / (float) passes;
        // The second handle is tried first, so the first handle's trial already sees the second's
        // new value.
        tryHandle (pts, k, 3 * k + 2, onX, step, frames);
        tryHandle (pts, k, 3 * k + 1, onX, step, frames);
    }
}

//==============================================================================
void SampleConversion::setRange (const SampleFrames& f, double offset, double in, double out)
{
    // The range the view shows, past the sample's end when offset + out passes 1: the reads
    // there take the last frame (SampleFrames::at).
    frames = f;
    // Using at least 1 avoids dividing by zero when there are no frames.
    const double n = juce::jmax (1, f.count);
    // Both positions snap to whole frames. For example, n = 1000, offset 0.1 and in 0.2345 give
    // 334.5, rounded to 335, so the start is 0.335.
    startPosition = roundHalfAway (n * (offset + in)) / n;
    endPosition = roundHalfAway (n * (offset + out)) / n;
}

bool SampleConversion::sampleRange()
{
    const int n = frames.count;
    const int m = roundHalfAway ((double) n * (endPosition - startPosition));
    // A range that is too long warns and leaves rangeSamples as it was.
    if (m > maxConvertSamples)
    {
        warn ("warning:", "too much samples to convert (" + juce::String (m) + ") max is " + juce::String (maxConvertSamples)
                              + " , try reducing loop range");
        return false;
    }
    rangeSamples.clear();
    const int i0 = startIndex();
    for (int j = 0; j < m; ++j)
        rangeSamples.push_back ({ (float) ((double) j / m * (endPosition - startPosition) + startPosition), frames.at (i0 + j) });
    return true;
}

juce::Result SampleConversion::simplifyPoints (const std::vector<SamplePoint>& input, float tol, std::vector<SamplePoint>& output)
{
    if (input.size() < 2)
        return juce::Result::fail ("Not enough points to simplify");
    // Ramer-Douglas-Peucker with an explicit stack of spans; kept marks the survivors.
    std::vector<char> kept (input.size(), 0);
    // The two endpoints are always kept, so a successful result has at least 2 points.
    kept.front() = kept.back() = 1;
    std::vector<std::pair<size_t, size_t>> spans { { 0, input.size() - 1 } };
    while (! spans.empty())
    {
        const auto [first, last] = spans.back();
        spans.pop_back();
        const auto& p0 = input[first];
        const auto& pl = input[last];
        double ux = (double) pl.x - p0.x, uy = (double) pl.y - p0.y;
        const double len = std::sqrt (ux * ux + uy * uy);
        // With coincident endpoints the direction stays (0,0), and dist becomes the plain distance
        // to p0.
        if (len > 0.0)
        {
            ux /= len;
            uy /= len;
        }
        double largest = 0.0;
        size_t index = first;
        for (size_t i = first + 1; i < last; ++i)
        {
            const double vx = (double) input[i].x - p0.x, vy = (double) input[i].y - p0.y;
            const double dot = vx * ux + vy * uy;
            // Subtracting the projection onto the chord leaves the perpendicular offset.
            const double dx = vx - dot * ux, dy = vy - dot * uy;
            const double dist = std::sqrt (dx * dx + dy * dy);
            if (dist > largest)
            {
                largest = dist;
                index = i;
            }
        }
        // A span is split only when its farthest point lies beyond tol. The index > first test
        // catches spans with no interior point.
        if ((double) tol < largest && index > first)
        {
            kept[index] = 1;
            spans.push_back ({ index, last });
            spans.push_back ({ first, index });
        }
    }
    output.clear();
    for (size_t i = 0; i < input.size(); ++i)
        if (kept[i])
            output.push_back (input[i]);
    if (output.size() < 2)
        return juce::Result::fail ("Problem assembling output");
    return juce::Result::ok();
}

bool SampleConversion::calcCurve()
{
    // flatTangents off selects the handles shaped from the samples in buildCurveFromMainPoints.
    wtGridOn = false;
    flatTangents = false;
    if (! sampleRange())
        return false;
    std::vector<SamplePoint> simplified;
    const auto result = simplifyPoints (rangeSamples, tolerance, simplified);
    if (result.failed())
    {
        warn ("warning:", result.getErrorMessage());
        return false;
    }
    mainPoints = std::move (simplified);
    buildCurveFromMainPoints (false);
    return true;
}

bool SampleConversion::calcBezier()
{
    wtGridOn = false;
    // flatTangents on gives horizontal handles at the peaks, with the first and last segments
    // eased.
    flatTangents = true;
    if (! sampleRange())
        return false;
    findCyclePeaks();
    buildCurveFromMainPoints (false);
    return true;
}

std::vector<int> SampleConversion::zeroCrossingIndices() const
{
    std::vector<int> positions;
    const int s = startIndex(), e = endIndex();
    // j + 1 < frames.count keeps both reads inside the frames even when the range runs past the
    // end.
    for (int j = s + 1; j <= e - 1 && j + 1 < frames.count; ++j)
    {
        const float a = frames.at (j), b = frames.at (j + 1);
        if (signOf (a) != signOf (b))
            positions.push_back (std::abs (b) > std::abs (a) ? j : j + 1);
    }
    return positions;
}

void SampleConversion::findCyclePeaks()
{
    const double n = juce::jmax (1, frames.count);
    std::vector<SamplePoint> list;
    // The temporary list holds the range's start, each crossing at height 0, and the range's end.
    // Only the start, the end and the peaks between them become anchors.
    list.push_back ({ (float) startPosition, frames.at (startIndex()) });
    for (int p : zeroCrossingIndices())
        list.push_back ({ (float) (p / n), 0.0f });
    list.push_back ({ (float) endPosition, frames.at (endIndex()) });

    mainPoints.clear();
    mainPoints.push_back (list.front());
    for (size_t i = 0; i + 1 < list.size(); ++i)
    {
        // Each span runs from one entry to the next, end excluded, and its largest |frame| becomes
        // an anchor.
        const int from = (int) std::floor (n * list[i].x), to = (int) std::floor (n * list[i + 1].x);
        int peakIndex = 0;
        float peak = 0.0f;
        for (int j = from; j < to; ++j)
            if (std::abs (frames.at (j)) > peak)
            {
                peak = std::abs (frames.at (j));
                peakIndex = j;
            }
        // A span whose frames are all zero leaves peakIndex at 0 and adds no anchor.
        if (peakIndex != 0)
            mainPoints.push_back ({ (float) (peakIndex / n), frames.at (peakIndex) });
    }
    mainPoints.push_back (list.back());
}

void SampleConversion::buildCurveFromMainPoints (bool linear)
{
    const int n = frames.count;
    // The range is widened by 1e-4 so that points lying exactly on its edges count as inside.
    const double lo = startPosition - 0.0001, hi = endPosition + 0.0001;
    int f = -1, e = -1, g = -1;
    for (int i = 0; i < (int) curvePoints.size(); ++i)
    {
        const double x = curvePoints[(size_t) i].x;
        if (x >= lo && x <= hi)
        {
            if (f < 0)
                f = i;
            e = i;
        }
        else if (x > hi && g < 0)
            g = i;
    }
    if (f < 0)
        f = 0;
    if (e < 0)
        e = 0;
    // The in-range points are replaced only when at least two were found.
    if (e - f > 0)
    {
        const SamplePoint gPoint = g >= 0 ? curvePoints[(size_t) g] : SamplePoint {};
        curvePoints.erase (curvePoints.begin() + f, curvePoints.begin() + e + 1);
        const float so = frames.at (roundHalfAway (n * lo));
        // Copies of the point at lo complete the triple cut through by the erase. For example, f =
        // 4 keeps the anchor at 3 and adds two handle copies (f % 3 = 1).
        for (int i = 0; i < (f % 3 == 1 ? 2 : (f % 3 == 2 ? 1 : 0)); ++i)
            curvePoints.push_back ({ (float) lo, so });
        // When the first point past the range is a second handle (g % 3 = 2), one handle is added
        // halfway between hi and it. When it is an anchor (g % 3 = 0), two handles are added at
        // thirds between hi and it.
        if (g >= 0)
        {
            const float sh = frames.at (roundHalfAway (n * hi));
            if (g % 3 == 2)
                curvePoints.push_back ({ (float) ((gPoint.x + hi) / 2.0), (sh + gPoint.y) / 2.0f });
            else if (g % 3 == 0)
            {
                curvePoints.push_back ({ (float) (0.67 * hi + 0.33 * gPoint.x), 0.67f * sh + 0.33f * gPoint.y });
                curvePoints.push_back ({ (float) (0.66 * gPoint.x + 0.34 * hi), 0.66f * gPoint.y + 0.34f * sh });
            }
        }
    }
    if (mainPoints.size() < 2)
        return;

    for (size_t i = 0; i + 1 < mainPoints.size(); ++i)
    {
        const auto A = mainPoints[i], B = mainPoints[i + 1];
        SamplePoint h1, h2;
        if (linear)
        {
            // Handles at thirds of the chord make each segment a straight line.
            h1 = { 0.66667f * A.x + 0.33333f * B.x, 0.66667f * A.y + 0.33333f * B.y };
            h2 = { 0.33333f * A.x + 0.66667f * B.x, 0.33333f * A.y + 0.66667f * B.y };
        }
        else if (flatTangents)
        {
            const float w = 0.333f * (B.x - A.x);
            h1 = { A.x + w, A.y };
            h2 = { B.x - w, B.y };
            if (i == 0)
                h1.y = (A.y + B.y) / 2.0f;
            if (i + 2 == mainPoints.size())
                h2.y = (B.y + h1.y) / 2.0f;
        }
        else
        {
            const int L = (int) ((B.x - A.x) * n);
            // A segment under 3 frames long gets handles at 1/8 along the chord.
            if (L < 3)
            {
                h1 = { 0.875f * A.x + 0.125f * B.x, 0.875f * A.y + 0.125f * B.y };
                h2 = { 0.125f * A.x + 0.875f * B.x, 0.125f * A.y + 0.875f * B.y };
            }
            else
            {
                // Each handle sits M = L/8 frames inside its anchor, and its y is extrapolated
                // from that frame. For example, L = 40 gives M = 5 and Q = 2: h1 lies at 0.375 of
                // the width with y = 3P − 2A.y, clamped to ±1.
                const int M = juce::jmax (1, (int) (0.125 * L));
                const float Q = L < 5 ? 1.0f : 2.0f;
                const float P = frames.at ((int) std::floor (n * (double) A.x) + M);
                const float R = frames.at ((int) std::floor (n * (double) B.x) - M);
                h1 = { A.x + 0.125f * (1.0f + Q) * (B.x - A.x), juce::jlimit (-1.0f, 1.0f, P + Q * (P - A.y)) };
                h2 = { B.x - 0.125f * (1.0f + Q) * (B.x - A.x), juce::jlimit (-1.0f, 1.0f, R + Q * (R - B.y)) };
            }
        }
        curvePoints.push_back (A);
        curvePoints.push_back (h1);
        curvePoints.push_back (h2);
    }
    curvePoints.push_back (mainPoints.back());
    // Sorting by x merges the new triples with the kept points. Being stable, it keeps points of
    // equal x, such as the lo copies, in the order they were added.
    std::stable_sort (curvePoints.begin(), curvePoints.end(), [] (const SamplePoint& a, const SamplePoint& b) { return a.x < b.x; });
}

void SampleConversion::makeLinearTangents (bool flat)
{
    const int N = (int) curvePoints.size();
    if (N < 2)
        return;
    auto inRange = [this] (float x) { return x >= (float) startPosition && x <= (float) endPosition; };
    if (flat)
    {
        // In flat mode, each in-range anchor sets the y of the handle before it and of the handle
        // after it; jmin keeps the final index valid.
        for (int k = 0; 3 * k < N; ++k)
        {
            const auto& anchor = curvePoints[(size_t) (3 * k)];
            if (! inRange (anchor.x))
                continue;
            const float y = anchor.y;
            if (k > 0)
                curvePoints[(size_t) (3 * k - 1)].y = y;
            curvePoints[(size_t) juce::jmin (3 * k + 1, N - 1)].y = y;
        }
        return;
    }
    // Otherwise, each segment that starts in the range gets straight handles at its thirds.
    for (int k = 0; 3 * k + 3 < N; ++k)
    {
        const auto a = curvePoints[(size_t) (3 * k)], b = curvePoints[(size_t) (3 * k + 3)];
        if (! inRange (a.x))
            continue;
        curvePoints[(size_t) (3 * k + 1)] = { 0.66667f * a.x + 0.33333f * b.x, 0.66667f * a.y + 0.33333f * b.y };
        curvePoints[(size_t) (3 * k + 2)] = { 0.33333f * a.x + 0.66667f * b.x, 0.33333f * a.y + 0.66667f * b.y };
    }
}

void SampleConversion::scaleTolerance (float direction, bool fine)
{
    const float k = fine ? 1.25f : 2.0f;
    // The tolerance is multiplied or divided by 1.25 in fine mode, or by 2 otherwise, and then
    // kept within minTolerance..1. For example, 0.01 raised coarsely becomes 0.02.
    tolerance = direction > 0.0f ? tolerance * k : tolerance / k;
    tolerance = juce::jmin (juce::jmax (tolerance, minTolerance), 1.0f);
}

float SampleConversion::segmentDeviation (const std::vector<SamplePoint>& pts, int k, const SampleFrames& frames)
{
    // A segment index with no closing anchor, or empty frames, yields 0.
    if (3 * k + 3 >= (int) pts.size() || frames.count <= 0)
        return 0.0f;
    const auto& p0 = pts[(size_t) (3 * k)];
    const auto& p1 = pts[(size_t) (3 * k + 1)];
    const auto& p2 = pts[(size_t) (3 * k + 2)];
    const auto& p3 = pts[(size_t) (3 * k + 3)];
    const int n = frames.count;
    const int X = roundHalfAway ((double) p0.x * n);
    // For example, p0.x = 0.1, p3.x = 0.102 and n = 1000 give X = 100 and m = 2 frames to compare.
    const int m = roundHalfAway ((double) (p3.x - p0.x) * n);
    if (m <= 0)
        return 0.0f;
    double sum = 0.0;
    // The errors are summed rather than averaged, so longer segments weigh more.
    for (int i = 0; i < m; ++i)
    {
        const double f = p0.x + (double) (p3.x - p0.x) * i / m;
        const double t = solveX (p0.x, p1.x, p2.x, p3.x, f);
        const double y = bezier (t, p0.y, p1.y, p2.y, p3.y);
        sum += std::abs ((double) frames.at (juce::jmin (n - 1, X + i)) - y);
    }
    return (float) sum;
}

void SampleConversion::updateCurveStats()
{
    double total = 0.0;
    // The anchors number (N + 2) / 3, and the segments are one fewer. For example, N = 7 gives 2
    // segments.
    const int segments = ((int) curvePoints.size() + 2) / 3 - 1;
    for (int k = 0; k < segments; ++k)
        total += segmentDeviation (curvePoints, k, frames);
    totalDeviation = (float) total;
    const double F = (endPosition - startPosition) * frames.count;
    // For example, a 1000-frame range with a total deviation of 50 gives a match of 95. A curve of
    // 25 points over those 1000 frames gives a reduction figure of 2.5.
    curveMatch = F > 0.0 ? (float) ((1.0 - total / F) * 100.0) : 0.0f;
    achievedReduction = F > 0.0 ? (float) (curvePoints.size() / F * 100.0) : 0.0f;
}

//==============================================================================
bool SampleConversion::prepareRefine (bool fine, RefineJob& job)
{
    if (curvePoints.size() < 2)
    {
        warn ("warning", "No curve currently computed, press calc curve or calc bezier first.");
        return false;
    }
    // Each fine call halves the previous step, while a coarse call resets it to refineStartStep.
    refineStep = fine ? refineStep * 0.5f : refineStartStep;
    job.points = curvePoints;
    // The job gets its own copies of the points and frames, so refine reads nothing of the
    // converter. Null frame data gives an empty copy.
    job.samples.assign (frames.data, frames.data + (frames.data != nullptr ? frames.count : 0));
    job.startPosition = startPosition;
    job.endPosition = endPosition;
    job.step = refineStep;
    job.passes = refinePasses;
    job.order = refineOrder;
    return true;
}

void SampleConversion::refine (RefineJob& job, const std::function<void()>& report, const std::function<bool()>& shouldExit)
{
    // A progress of −1 marks the preparing stage before the first segment.
    job.progress = -1.0;
    {
        const juce::ScopedLock sl (job.statusLock);
        job.status = "Preparing...";
    }
    if (report)
        report();
    const SampleFrames f { job.samples.data(), (int) job.samples.size() };
    auto& pts = job.points;
    const int A = ((int) pts.size() + 2) / 3;
    int first = -1, last = 0;
    for (int k = 0; k < A; ++k)
    {
        const float x = pts[(size_t) (3 * k)].x;
        // first is the first anchor at or after the start and last is the last anchor at or before
        // the end. When no anchor follows the start, first falls back to 0.
        if (first < 0 && x >= (float) job.startPosition)
            first = k;
        if (x <= (float) job.endPosition)
            last = k;
    }
    first = juce::jmax (0, first);
    const int S = juce::jmin (last - first, A - 1);
    // With no segment in range, the job's points are left untouched.
    if (S <= 0)
        return;
    for (int j = 0; j < job.passes; ++j)
    {
        // The order advances before each pass, so successive passes cycle through the four trial
        // orders. finishRefine stores it, so the next refine carries on the cycle.
        job.order = (job.order + 1) % 4;
        for (int k = first; k < last; ++k)
        {
            static constexpr int trials[4][4][2] = { { { 1, 1 }, { 1, -1 }, { 0, 1 }, { 0, -1 } },
                                                     { { 0, 1 }, { 0, -1 }, { 1, 1 }, { 1, -1 } },
                                                     { { 1, -1 }, { 1, 1 }, { 0, -1 }, { 0, 1 } },
                                                     { { 0, -1 }, { 0, 1 }, { 1, -1 }, { 1, 1 } } };
            // Each trial is {on x, direction}, and each row covers both coordinates in both
            // directions.
            for (const auto& trial : trials[job.order])
                refineHandle (pts, k, trial[0] == 1, trial[1], job.step, job.passes, f);
            // Counted from the first segment in range (not from segment 0), so the bar is full
            // at the last segment of the last pass when the range starts inside the curve.
            job.progress = (double) ((k - first) + S * j) / (double) (S * job.passes);
            {
                // The status String is written under statusLock, so a reader holding the lock
                // never sees a half-written value.
                const juce::ScopedLock sl (job.statusLock);
                job.status = "pass: " + juce::String (j) + " / " + juce::String (job.passes) + "\r\nsegment: " + juce::String (k)
                             + " / " + juce::String (S);
            }
            if (report)
                report();
        }
        // The exit request is checked only after a whole pass.
        if (shouldExit && shouldExit())
            break;
    }
}

void SampleConversion::finishRefine (RefineJob& job, bool cancelled)
{
    refineOrder = job.order;
    curvePoints = job.points;   // trials made before a cancel stay
    // A cancelled job still returns its points but leaves the statistics as they were.
    if (! cancelled)
        updateCurveStats();
}

//==============================================================================
void SampleConversion::findZeroCrossings (bool odd)
{
    const double n = juce::jmax (1, frames.count);
    mainPoints.clear();
    mainPoints.push_back ({ (float) startPosition, frames.at (startIndex()) });
    const auto crossings = zeroCrossingIndices();
    // Taking every other crossing makes each segment span two crossings. odd starts from the first
    // crossing, and otherwise from the second.
    for (size_t i = odd ? 0 : 1; i < crossings.size(); i += 2)
        mainPoints.push_back ({ (float) (crossings[i] / n), 0.0f });
    mainPoints.push_back ({ (float) endPosition, frames.at (endIndex()) });
}

bool SampleConversion::wtGrid (bool odd)
{
    saveCurveForUndo();
    if (! sampleRange())
        return false;
    findZeroCrossings (odd);
    // The handles are linear, so each cycle becomes a straight-line segment between its anchors.
    buildCurveFromMainPoints (true);
    wtGridOn = true;
    return true;
}

std::vector<float> SampleConversion::renderWavetableSlices() const
{
    const int N = (int) curvePoints.size();
    const int A = (N + 2) / 3;
    // The result is empty for fewer than 2 anchors or more than maxWavetableAnchors.
    if (N < 2 || A > maxWavetableAnchors || A < 2)
        return {};
    std::vector<float> out ((size_t) (A - 1) * cycleLength);
    const double n = frames.count;
    for (int k = 0; k < A - 1; ++k)
    {
        const double b = curvePoints[(size_t) (3 * k)].x, c = curvePoints[(size_t) (3 * k + 3)].x;
        for (int j = 0; j < cycleLength; ++j)
        {
            // Each segment between consecutive anchors is resampled to cycleLength points. p walks
            // from frame n·b toward n·c in equal steps.
            const double p = j * (n * c - n * b) / cycleLength + n * b;
            const int i = (int) std::floor (p);
            const double u = p - i;
            // This is four-point Catmull-Rom interpolation. Index i − 1 is clamped at 0, and reads
            // past the end take the last frame.
            const double s0 = frames.at (juce::jmax (i - 1, 0)), s1 = frames.at (i), s2 = frames.at (i + 1), s3 = frames.at (i + 2);
            out[(size_t) (k * cycleLength + j)] = (float) (s1 + 0.5 * u * ((s2 - s0) + u * ((2.0 * s0 - 5.0 * s1 + 4.0 * s2 - s3) + u * (3.0 * (s1 - s2) + s3 - s0))));
        }
    }
    return out;
}

juce::File SampleConversion::wavetableTarget (const juce::File& chosen)
{
    // The extension check ignores case: "table" becomes "table.wav", while "T.WAV" stays as it is.
    return chosen.getFileName().endsWithIgnoreCase (".wav") ? chosen : chosen.withFileExtension (".wav");
}

juce::Result SampleConversion::writeWavetable (juce::File target, float* renderBuffer, size_t renderCapacity) const
{
    const int A = mainPointCount();
    // More anchors than the slicing renders: refused rather than written from stale data.
    if (A > maxWavetableAnchors)
        return juce::Result::fail ("too many cycles to export (" + juce::String (A - 1) + "), max is "
                                   + juce::String (maxWavetableAnchors - 1));
    const auto cycles = renderWavetableSlices();
    const float* data = cycles.data();
    // The caller's buffer is used only when it can hold every sample; otherwise the local vector
    // is written.
    if (renderBuffer != nullptr && cycles.size() <= renderCapacity)
    {
        std::copy (cycles.begin(), cycles.end(), renderBuffer);
        data = renderBuffer;
    }
    // The size is given in bytes, 4 per float sample, and the rate is fixed at 44100.
    return writeFloatWavFile (wavetableTarget (target), data, (int) cycles.size() * 4, 44100);
}

//==============================================================================
bool SampleConversion::convertToOscCurve (DataManager& engine, int oscillator)
{
    const int N = (int) curvePoints.size();
    // A curve needs at least two points and fewer than maxOscCurvePoints.
    if (N <= 1)
    {
        warn ("warning:", "No curve currently computed, press calc curve or calc bezier first.");
        return false;
    }
    if (N >= maxOscCurvePoints)
    {
        warn ("warning:", "too many points to convert to cv, try reducing..\r\n" + juce::String (N) + " max: "
                              + juce::String (maxOscCurvePoints));
        return false;
    }
    // Oscillator 1 writes curve slot 5, and any other value writes slot 4.
    const int c = oscillator == 1 ? 5 : 4;
    engine.setCurrentCurve (c);
    engine.fireEditor (engine.onCurveComputed);   // repaints the curve selector
    // The undo snapshot is taken before the curve is replaced.
    soundops::pushUndo (engine, UndoSnapshot::curveKind, "sample to bezier osc curve");

    std::vector<CurvePoint> points ((size_t) N);
    for (int i = 0; i < N; ++i)
        points[(size_t) i] = { curvePoints[(size_t) i].x, 1.0f - (curvePoints[(size_t) i].y + 1.0f) * 0.5f };
    // The range's duration at 44.1 kHz, scaled by the engine rate over 44.1 kHz.
    const int L = roundHalfAway (frames.count * (endPosition - startPosition));
    // For example, 22050 frames give 500 ms. At a 48 kHz engine rate this becomes 544.2 ms, and
    // the result is kept within 10..40000 ms.
    const double ms = juce::jlimit (10.0, 40000.0, L / 44100.0 * 1000.0 * (engine.timing.sampleRate / 44100.0));
    auto& curve = engine.sounds[juce::jlimit (0, DataManager::numSounds - 1, engine.currentSound)].curves.slots[c];
    {
        // Both the points and the length are set while the ReplaceScope is held.
        const StateGate::ReplaceScope replace (engine.stateGate);
        curve.takeFittedPoints (points, 1.0);
        curve.setLengthMs (ms);
    }
    engine.setCurrentCurve (c);
    engine.onCurveChanged (c);
    return true;
}

void SampleConversion::setSoundParameter (DataManager& engine, int sound, int id, double normalised, bool refreshPage)
{
    // The value is clamped to 0..1 and stored before applyParameter reads it.
    engine.soundParamValues[sound][id] = (float) juce::jlimit (0.0, 1.0, normalised);
    engine.applyParameter (sound, id, true, 0.0, false, true);
    if (refreshPage)
        engine.refreshParamPage (id);
    engine.fireEditor (engine.onParamChanged, sound, id);
}

bool SampleConversion::reloadAsWavetable (DataManager& engine, int sound, int oscillator, const juce::File& file)
{
    sound = juce::jlimit (0, DataManager::numSounds - 1, sound);
    // The oscillator's parameter (191 for oscillator 1, 101 otherwise) is set to the normalised
    // value of 2.0 before the WAV is loaded into generator 1 or 0.
    const int engineId = oscillator == 1 ? 191 : 101;
    setSoundParameter (engine, sound, engineId, engine.soundParams[engineId].toNormalised (2.0));
    const bool loaded = engine.sounds[sound].generators[oscillator == 1 ? 1 : 0].loadSamplerWav (file.getFullPathName());
    // The page is refreshed whether or not the load succeeded; the load's result is returned.
    engine.refreshParamPage (-1);
    return loaded;
}
