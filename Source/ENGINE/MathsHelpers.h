#pragma once

#include <JuceHeader.h>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Note numbering: MIDI numbers put 440 Hz at 69; note names are formatted from name
// numbers that put 440 Hz at 45 (name number = MIDI number - 24, A_3 = 440 Hz).
namespace NoteMaths
{
    // "A_3", "A_3 30" (cents), "nan" below octave -5.
    juce::String noteNumberToName (double nameNumber);

    // Parses "A_3", "c#4", "A_-1" ... into a MIDI note number (A_3 -> 69, C_3 -> 60).
    // Texts longer than four characters give 0.
    int noteNameToNumber (const juce::String& text);

    juce::String frequencyToNoteName (double hz);
    juce::String hzToNoteName (double hz);
    juce::String midiToNoteName (double midiNote);
    juce::String msToNoteName (double ms);
    juce::String periodToNoteName (double a, double b);
    juce::String samplesToNoteName (double samples, double rate);

    double noteToHz (double note, double ref);
    double noteToPeriodMs (double note, double ref);
    double noteToPeriodMsDiv (double note, double ref, double c);
    double noteToSamples (double note, double ref, double rate);
    double transposeHz (double semitones, double hz);
    double noteNameToHz (const juce::String& text, double ref);
    double noteNameToPeriodMs (const juce::String& text, double ref);
    double noteNameToPeriodMsDiv (const juce::String& text, double ref, double c);
    double noteNameToPeriodSec (const juce::String& text, double ref);
    double noteNameToSamples (const juce::String& text, double rate, double ref);
    double msToNote (double ms);
    double hzToNote (double hz);
    double hzToNote57 (double hz);
    double periodToNote (double a, double b);
    double samplesToNote (double samples, double rate);
    double msToSamples (double ms, double rate);
    double msToSamples3 (double a, double b, double rate);
    double hzFromPeriodMs (double ms);
    double hzFromPeriodMs2 (double a, double b);
    double ratioMs (double a, double b);
    double samplesToMs (double a, double b, double c);
}

// Small geometry on normalised points (y grows upward) and float rectangles (x0, y0, x1, y1).
namespace GeometryMaths
{
    struct Point { float x = 0.0f, y = 0.0f; };
    struct Rect { float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f; };
    struct IntRect { int x = 0, y = 0, width = 0, height = 0; };

    Point mapToRect (Point p, IntRect r);
    Point clampPoint (Point p);
    float rectTranslate (Rect& r, float dx, float dy);
    float rectCentreX (const Rect& r);
    bool rectContains (const Rect& r, float x, float y);     // right and bottom edges are outside
    float distanceSquared (Point p, Point q);
    float scaledDistance (Point p, Point q, float xScale);
}

namespace SequenceMaths
{
    int64_t fibonacci (int n);
    float arrayMean (const float* values, int count);        // count >= 1
    float arrayMaxAbs (const float* values, int count);      // 0 when count <= 0
}

// Samplers of a curve through the engine's curve-evaluation callback.
struct CurveSampleSource
{
    int sound = 0;
    int curve = 0;
    std::function<float (int sound, int curve, double x, bool useWorkspace, bool cacheSelection)> evaluate;
    std::vector<std::pair<int, int>> pairs;
    std::vector<int> firsts, seconds;
};

double curveBipolarSum (const CurveSampleSource& source);    // sum of 2v - 1 over 1024 points
void curveTable (CurveSampleSource& source, float* out);      // out[0..1023] = v(i / 1024)
