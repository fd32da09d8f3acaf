#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

class DataManager;

namespace samplemaths
{
    // Rounds halves away from zero.
    inline int roundHalfAway (double v) noexcept { return (int) (v < 0.0 ? std::ceil (v - 0.5) : std::floor (v + 0.5)); }
    // -1, 0 or +1: a step onto or off an exact 0 counts as a zero crossing.
    inline int signOf (float v) noexcept { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }
}

// One point of the conversion lists: x a fraction 0..1 of the sample's frames, y a sample
// value (-1..1) or a handle's value.
struct SamplePoint
{
    float x = 0.0f, y = 0.0f;
};

// A sample's frames as the conversion reads them (index clamped to 0 .. count - 1).
struct SampleFrames
{
    const float* data = nullptr;
    int count = 0;
    float at (int i) const noexcept { return data != nullptr && count > 0 ? data[juce::jlimit (0, count - 1, i)] : 0.0f; }
};

// The sample-to-curve machinery of the sample editor: the in-out range of an oscillator's
// sample is approximated by a chain of cubic Bezier segments (anchor, handle, handle, ...,
// anchor in `curvePoints`), made coarser or finer, its tangents rebuilt or refined, its match
// measured, written into the oscillator's curve (4 for A, 5 for B) or cut into wavetable
// cycles. Message thread, except `refine`, which a worker runs on copies.
class SampleConversion
{
public:
    static constexpr int cycleLength = 2048;      // samples of one wavetable cycle
    static constexpr int maxWavetableAnchors = 256;
    static constexpr int maxOscCurvePoints = 1024; // "to osc cv" refuses this many points and more

    SampleFrames frames;
    double startPosition = 0.0, endPosition = 1.0;   // fractions of the frames, whole samples (up to 2)

    std::vector<SamplePoint> rangeSamples, mainPoints, curvePoints, lastCurvePoints, dragStartPoints;

    float tolerance = 0.006f;
    float minTolerance = 0.0005f / 64.0f;
    float refineStartStep = 0.0625f;
    float refineStep = 0.0625f;
    int refinePasses = 16;
    int refineOrder = 0;
    bool flatTangents = true;
    bool wtGridOn = false;
    int maxConvertSamples = 65536;

    float totalDeviation = 0.0f, curveMatch = 0.0f, achievedReduction = 0.0f;

    // Warnings (title, message); the editor shows them without blocking.
    std::function<void (const juce::String&, const juce::String&)> warn = [] (const juce::String&, const juce::String&) {};

    // Sets the frames and the in-out range from offset, in and out (0..1 each).
    void setRange (const SampleFrames& f, double offset, double in, double out);

    bool sampleRange();
    // Ramer-Douglas-Peucker on the input; an error for fewer than 2 points. Iterative.
    static juce::Result simplifyPoints (const std::vector<SamplePoint>& input, float tolerance, std::vector<SamplePoint>& output);
    // Calc curve and calc bezier; false when the range was refused or could not be simplified.
    bool calcCurve();
    bool calcBezier();
    void findCyclePeaks();
    void buildCurveFromMainPoints (bool linear);
    void makeLinearTangents (bool flat);
    void scaleTolerance (float direction, bool fine);
    void updateCurveStats();
    void saveCurveForUndo() { lastCurvePoints = curvePoints; }
    void undoCurve() { curvePoints = lastCurvePoints; updateCurveStats(); }
    void clearCurves() { mainPoints.clear(); curvePoints.clear(); }

    int mainPointCount() const noexcept { return ((int) curvePoints.size() + 2) / 3; }

    // Deviation of segment k of `points` from the frames (sum of absolute differences).
    static float segmentDeviation (const std::vector<SamplePoint>& points, int k, const SampleFrames& frames);

    // What one refinement run works on: its own copies, so the view may paint and close
    // while it runs. `report` follows the progress and status after the start and after every
    // segment; `shouldExit` is polled after each pass.
    struct RefineJob
    {
        std::vector<SamplePoint> points;
        std::vector<float> samples;
        double startPosition = 0.0, endPosition = 1.0;
        float step = 0.0625f;
        int passes = 16;
        int order = 0;
        std::atomic<double> progress { -1.0 };
        juce::String status;
        juce::CriticalSection statusLock;
    };
    // Prepares a run (false with the warning when there is no curve).
    bool prepareRefine (bool fine, RefineJob& job);
    static void refine (RefineJob& job, const std::function<void()>& report, const std::function<bool()>& shouldExit);
    // Takes a finished run's points back (statistics updated unless cancelled).
    void finishRefine (RefineJob& job, bool cancelled);

    // Wavetable grid: main points at every second zero crossing (odd: crossings 0, 2, 4 ...).
    bool wtGrid (bool odd);
    void findZeroCrossings (bool odd);
    // Resamples every segment between anchors into 2,048 samples; empty when fewer than 2
    // or more than 256 anchors.
    std::vector<float> renderWavetableSlices() const;
    // Writes the cycles as a mono 32-bit float WAV at 44.1 kHz (".wav" added unless the
    // name ends in it in any letter case); a curve of one anchor writes a file without frames.
    // With a render buffer (the scope's freeze buffer) the cycles are written there first and
    // saved from it. An error when there are too many cycles or the file cannot be written.
    juce::Result writeWavetable (juce::File target, float* renderBuffer = nullptr, size_t renderCapacity = 0) const;
    static juce::File wavetableTarget (const juce::File& chosen);

    // "to osc cv": the curve into curve 4 (oscillator 0) or 5 of the current sound, with an
    // undo snapshot; false with the warning when refused.
    bool convertToOscCurve (DataManager& engine, int oscillator);

    // Writes one parameter of a sound the way the interface does: stored (clamped to 0..1),
    // applied, shown on the page (refreshPage) and sent to the host.
    static void setSoundParameter (DataManager& engine, int sound, int id, double normalised, bool refreshPage = true);
    // "OK and reload as wt": the oscillator's engine becomes the wavetable engine and the file
    // its sample. False when the file did not load.
    static bool reloadAsWavetable (DataManager& engine, int sound, int oscillator, const juce::File& file);

private:
    std::vector<int> zeroCrossingIndices() const;
    int startIndex() const noexcept { return (int) (frames.count * startPosition); }
    int endIndex() const noexcept { return (int) (frames.count * endPosition); }
};
