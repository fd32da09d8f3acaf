#pragma once

#include <JuceHeader.h>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "CURVES/Curve.h"
#include "CURVES/CurveJob.h"

// Least-squares fitting of cubic Bezier pieces to digitised points.
namespace cubicfit
{
    struct Point
    {
        double x = 0.0, y = 0.0;
    };
    using Piece = std::array<Point, 4>;

    Point scaleToLength (Point v, double length) noexcept;
    Point evaluateBezierDeCasteljau (const Point* v, int degree, double t) noexcept;
    std::vector<double> chordLengthParameters (const std::vector<Point>& d, int first, int last);
    Piece solveBezierHandles (const std::vector<Point>& d, int first, int last, const std::vector<double>& u, Point t1, Point t2);
    double maxFitError (const std::vector<Point>& d, int first, int last, const Piece& q, const std::vector<double>& u, int& split);
    std::vector<double> refineParameters (const std::vector<Point>& d, int first, int last, const std::vector<double>& u, const Piece& q);

    // Fits d[first..last] with unit end tangents t1, t2 (pointing into the curve), splitting
    // where one cubic stays above `error` (a squared distance). Every accepted cubic is
    // written to `lastPiece`, so afterwards it holds the last one accepted.
    void fitCubicBezier (const std::vector<Point>& d, int first, int last, Point t1, Point t2, double error, Piece& lastPiece);
}

// The vectorizer: rebuilds a curve with fewer points. The curve's values are sampled,
// simplified to a polyline, each line put on a cubic, and a worker improves the handles
// (a least-squares refit per segment, or the guide fit's handle moves). A preview only
// updates the deviation and the report; "apply" writes the result into the curve.
//
// Runs are serialised: a start while a run is working cancels it and starts the newest
// request when it has ended. Results are published on the message thread.
class CV_REDUX
{
public:
    CV_REDUX();

    std::array<cubicfit::Point, 32> segmentSamples {};
    bool cubicFit = true;
    float deviation = 0.0f;
    int sampleCount = 512;
    bool apply = false;
    juce::Component* progressParent = nullptr;
    Curve* source = nullptr;
    int curve = 1;
    int sound = 1;
    float tolerance = 0.02f;
    float stepBase = 0.0625f;
    float step = 0.0625f;
    int cycle = 0;
    int passes = 16;
    std::vector<CurvePoint> samples;
    std::vector<CurvePoint> simplified;
    std::vector<CurvePoint> bezier;

    // Engine services: a warning box, the progress window of a started job, the guard around
    // writing the result into the curve (audio thread held out, change notice),
    // and whether the worker body runs on the calling thread.
    std::function<void (const juce::String&, const juce::String&)> alert;
    std::function<void (CurveJob&)> onJobStarted;
    std::function<void (Curve&, const std::function<void()>&)> writeGuard;
    bool runSynchronously = false;

    void start (Curve* source, int sound, int curve, float tolerance, juce::Component* parent, bool apply);
    void buildThirdsBezier();
    void refitSegment (int segment);
    void moveHandlesX (int segment, float direction);
    void moveHandlesY (int segment, float direction);
    float segmentError (int segment) const;
    void applyResult();

    // What the report shows: point counts before and after, the deviation, the result.
    struct Report
    {
        int sourcePoints = 0;
        std::vector<CurvePoint> bezier;
        float deviation = 0.0f;
        bool hasResult = false;
    };
    Report getReport() const;
    static juce::String reportText (const Report& report);

    bool isBusy() const noexcept { return job.isRunning(); }
    CurveJob& getJob() noexcept { return job; }

private:
    struct Request
    {
        Curve* source;
        int sound, curve;
        float tolerance;
        juce::Component* parent;
        bool apply;
    };
    void begin (const Request& request);
    void finishRun (bool cancelled, const std::vector<CurvePoint>& result, int endCycle);

    std::shared_ptr<const Curve> snapshot;   // the source as it was when the run started
    std::unique_ptr<Request> pending;
    mutable juce::CriticalSection resultLock;
    CurveJob job;
};

// Draws the reduction's report over the curve editor's area.
void drawReductionReport (const CV_REDUX& reduction, juce::Graphics& g, juce::Rectangle<int> area);
