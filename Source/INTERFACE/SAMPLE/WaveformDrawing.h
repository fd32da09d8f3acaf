#pragma once

#include <JuceHeader.h>

// One window of a float sample buffer drawn as a trace: one minimum and maximum per pixel
// when many samples fall on a pixel, linear interpolation between samples when few do, dots
// on single samples when zoomed in far; the outline is stroked and filled against zero.
struct WaveformParams
{
    const float* samples = nullptr;   // null draws nothing
    int count = 0;                    // samples usable by the interpolation
    double windowSamples = 0.0;       // samples the whole window (view span 1) covers
    double viewSpan = 1.0;            // shown fraction of the window
    double viewStart = 0.0;           // fraction of the window at the left edge
    int width = 0;                    // pixels
    int top = 0, bottom = 0;          // the drawing band
    int capacity = 0;                 // floats the buffer holds: no read goes past it
    juce::uint32 strokeColour = 0;    // ARGB; 0 draws an invisible line
    juce::uint32 fillColour = 0;      // ARGB of the area between trace and zero
    bool interpolate = true;          // antialiased interpolated trace; false draws raw samples
    float verticalScale = 1.0f;
    float strokeWidth = 1.0f;
    bool stroke = true;
    bool fill = true;
};

// What one call traced (for the callers' read-outs and the tests).
struct WaveformTrace
{
    enum Mode { nothing, minMax, interpolated, rawSamples };
    Mode mode = nothing;
    bool aborted = false;   // a sample that is not a number stopped the drawing
    int dots = 0;           // single-sample marks drawn
    double samplesPerPixel = 0.0;
    juce::Colour lineColour;
};

// Builds the outline in (pixel, sample value) coordinates into path; draws the dots into g
// when it is given. Every read stays below min (count, capacity). The second form traces only
// the pixels from..to - 1 (to < 0: to the width).
WaveformTrace traceWaveform (const WaveformParams& p, juce::Path& path, juce::Graphics* g);
WaveformTrace traceWaveform (const WaveformParams& p, juce::Path& path, juce::Graphics* g, int fromPixel, int toPixel);

// Strokes a traced outline (mitered joints, flat ends), then closes it along the zero line and
// fills it, mapped from (pixel, sample value) to the window's height and vertical scale.
void paintTracedOutline (juce::Graphics& g, const WaveformParams& p, juce::Path& path);

// Draws the window (only the part inside the context's clip). Message thread only: one
// shared path serves every call.
WaveformTrace drawWaveform (juce::Graphics& g, const WaveformParams& p);
