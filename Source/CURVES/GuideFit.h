#pragma once

#include <JuceHeader.h>
#include <functional>
#include <vector>

#include "CURVES/CurveEditState.h"
#include "CURVES/CurveJob.h"
#include "CURVES/ReferenceFile.h"

// Ramer-Douglas-Peucker: the points of `in` that stay within `tolerance` of the polyline
// through them. Fewer than 2 points leave `out` unchanged.
void simplifyPolyline (const std::vector<CurvePoint>& in, double tolerance, std::vector<CurvePoint>& out);

namespace bezierfit
{
    // y of the cubic segment p[0], p[1], p[2], p[3] at x, solved as the audio path solves
    // it, raw: not inverted, not clamped.
    float segmentY (const CurvePoint* p, float x) noexcept;

    // Error of one segment of a point list (anchor, handle, handle, ... anchor).
    using SegmentError = std::function<float (const std::vector<CurvePoint>& bezier, int segment)>;

    // Tries each handle of segment s a step either way in x (clamped inside the anchors)
    // or in y, keeping the position with the smallest error (the earlier one on ties).
    void moveHandlesX (std::vector<CurvePoint>& bezier, int s, float dir, float step, int passes, const SegmentError& error);
    void moveHandlesY (std::vector<CurvePoint>& bezier, int s, float dir, float step, int passes, const SegmentError& error);

    // One pass of the four moves per segment, in the order of the next `cycle` (0..3).
    // perSegment (s, segments) is called after each segment.
    void refinePass (std::vector<CurvePoint>& bezier, int& cycle, float step, int passes, const SegmentError& error,
                     const std::function<void (int, int)>& perSegment);

    inline int segmentCount (const std::vector<CurvePoint>& bezier) noexcept
    {
        return (int) (((double) bezier.size() + 2.0) / 3.0) - 1;
    }
}

// Turns one guide of the reference file into a curve of few points: the guide is
// simplified into a polyline, each line becomes a cubic whose handles follow the guide's
// slope, and a worker refines the handles in 16 passes. The result goes to onFitDone on the
// message thread (the engine writes it into curve 0 for pitch, 1 for amplitude).
class P2CV
{
public:
    P2CV();

    std::function<void (int mode, int sampleCount, short level, short ampLevel)> onFitDone;
    juce::Component* progressParent = nullptr;
    double minFrequency = 15.0;
    double maxFrequency = 10000.0;
    short level = 1;
    short ampLevel = 1;
    int sampleCount = 0;
    int mode = 1;                      // 0 pitch, 1 amplitude
    float tolerance = 0.02f;
    float stepBase = 0.0625f;
    float step = 0.0625f;
    int cycle = 0;                     // move order of the next pass, kept across fits
    int passes = 16;
    std::vector<CurvePoint> guide;
    std::vector<CurvePoint> simplified;
    std::vector<CurvePoint> bezier;

    // Engine services: a warning box, the editor's progress window for a started job, and
    // whether the worker body runs on the calling thread.
    std::function<void (const juce::String&, const juce::String&)> alert;
    std::function<void (CurveJob&)> onJobStarted;
    bool runSynchronously = false;

    // Start a fit; false when refused (no guide data, or a fit still running).
    bool fitPitchGuide (const std::vector<T_REFFILE::T_ZERO_CROSS>& crossings, int sampleCount, short level, short ampLevel);
    bool fitAmplitudeGuide (const std::vector<T_REFFILE::T_AMP_ENV_DOT>& dots, int sampleCount, short level);

    void setDetail (short level);
    void prepareFit (int sampleCount);
    void buildInitialBezier (int sampleCount);
    bool launchFitThread();

    float guideValueAt (int sample, int sampleCount) const;
    float segmentError (int segment) const;
    void moveHandlesX (int segment, float direction);
    void moveHandlesY (int segment, float direction);

    // The guide's y for a frequency: 0 at minFrequency, 1 at maxFrequency, outside 0..1 beyond
    // them; 0 Hz (no crossings) and a value that is not a number read as 0.
    float pitchToGuideY (float frequency) const;

    bool isBusy() const noexcept { return job.isRunning(); }
    void cancel() noexcept { job.cancel(); }
    CurveJob& getJob() noexcept { return job; }

private:
    // Takes a guide (x a fraction of n) and starts the fit; refused for no guide data.
    bool startFit (int mode, int n, short level, std::vector<CurvePoint> guidePoints);

    CurveJob job;
};
