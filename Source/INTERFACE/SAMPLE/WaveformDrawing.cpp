#include "INTERFACE/SAMPLE/WaveformDrawing.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double maxRun = 1024.0;

juce::Path& sharedPath()
{
    static juce::Path path;
    static bool reserved = false;
    if (! reserved)
    {
        path.preallocateSpace (11544);
        reserved = true;
    }
    return path;
}

// Per-pixel minimum and maximum of the min/max mode, shared by every call (message thread).
std::vector<float>& sharedColumns()
{
    static std::vector<float> columns;
    return columns;
}

float dotY (const WaveformParams& p, float value)
{
    return (float) (int) ((double) p.bottom + (double) (p.top - p.bottom) * ((double) value * p.verticalScale + 1.0) * 0.5) - 1.0f;
}

struct Walk
{
    int available = 0, last = 0, width = 0, run = 2;
    double step = 0.0, first = 0.0;
};

// Samples per pixel and the readable range of p; reads stay at index 0..last.
Walk walkFor (const WaveformParams& p)
{
    Walk w;
    w.available = juce::jmin (p.count, p.capacity);
    w.last = w.available - 1;
    w.width = juce::jmax (0, p.width);
    w.step = w.width > 0 ? juce::jmin (p.windowSamples * p.viewSpan / w.width, maxRun) : maxRun;
    w.run = juce::jmax ((int) std::lround (w.step), 2);
    w.first = p.windowSamples * p.viewStart;
    return w;
}

bool nothingToDraw (const WaveformParams& p)
{
    return p.samples == nullptr || p.count <= 0 || p.capacity <= 0 || std::isnan (p.samples[0]);
}

// Darker when many samples fall on a pixel: half brightness at 1,024.
juce::Colour lineColourFor (const WaveformParams& p, double samplesPerPixel)
{
    const auto stroke = juce::Colour (p.strokeColour);
    const double darkening = samplesPerPixel > 0.0 ? juce::jmin (2.0 / std::pow (samplesPerPixel, 0.2), 1.0) : 1.0;
    return juce::Colour::fromHSV (stroke.getHue(), stroke.getSaturation(),
                                  (float) (stroke.getBrightness() * darkening), stroke.getFloatAlpha());
}

// The smallest and largest of the run of pixel i; false when either is not a number.
bool columnRange (const float* s, const Walk& w, int i, float& mn, float& mx)
{
    const double position = i * w.step + w.first;
    const int start = position >= (double) w.last ? w.last : juce::jmax (0, (int) position);
    const int end = juce::jmin (start + w.run, w.available);
    mn = mx = s[start];
    for (int k = start + 1; k < end; ++k)
    {
        mn = juce::jmin (mn, s[k]);
        mx = juce::jmax (mx, s[k]);
    }
    return ! (std::isnan (mn) || std::isnan (mx));
}
}

WaveformTrace traceWaveform (const WaveformParams& p, juce::Path& path, juce::Graphics* g, int fromPixel, int toPixel)
{
    WaveformTrace t;
    path.clear();
    if (nothingToDraw (p))
        return t;

    const Walk w = walkFor (p);
    t.samplesPerPixel = w.step;
    const int from = juce::jlimit (0, w.width, fromPixel);
    const int to = toPixel < 0 ? w.width : juce::jlimit (from, w.width, toPixel);
    t.lineColour = lineColourFor (p, w.step);
    if (g != nullptr)
        g->setColour (t.lineColour);

    path.startNewSubPath ((float) from, 0.0f);
    const float* s = p.samples;
    float lastValue = 0.0f;
    if (w.step > 1.0)
    {
        t.mode = WaveformTrace::minMax;
        float previousExtreme = 0.0f;
        for (int i = from; i < to; ++i)
        {
            float mn, mx;
            if (! columnRange (s, w, i, mn, mx))
            {
                t.aborted = true;
                path.clear();
                return t;
            }
            const float extreme = -mn > mx ? mn : mx;
            if (extreme > previousExtreme)
            {
                path.lineTo ((float) i - 0.5f, mn);
                path.lineTo ((float) i + 0.5f, mx);
            }
            else
            {
                path.lineTo ((float) i - 0.5f, mx);
                path.lineTo ((float) i + 0.5f, mn);
            }
            previousExtreme = lastValue = extreme;
        }
    }
    else
    {
        t.mode = p.interpolate ? WaveformTrace::interpolated : WaveformTrace::rawSamples;
        int previousIndex = -1;
        for (int i = from; i < to; ++i)
        {
            const double x = i * w.step + w.first;
            float v;
            int index = -1;
            if (p.interpolate)
            {
                const float gx = (float) x;
                if (gx <= 0.0f)
                    v = s[0];
                else if (gx >= (float) w.last)
                    v = s[w.last];
                else
                {
                    const int k = (int) gx;
                    const float f = gx - (float) k;
                    v = s[k] + (s[k + 1] - s[k]) * f;
                }
            }
            else
            {
                // Raw samples: each sample holds until the next one, joined by a vertical step.
                index = x <= 0.0 ? 0 : juce::jmin ((int) x, w.last);
                v = s[index];
            }
            if (std::isnan (v))
            {
                t.aborted = true;
                path.clear();
                return t;
            }
            // A dot on the first pixel at or after each sample's position: the pixel whose
            // previous pixel lies before the sample. (Bounding x - k by the step alone put a
            // second dot on the next pixel when rounding left x - k a hair under the step, as
            // if another sample were there.)
            if (w.step < 0.25 && x >= 0.0)
            {
                const double k = std::floor (x);
                if (k <= (double) w.last && std::floor ((i - 1) * w.step + w.first) < k)
                {
                    ++t.dots;
                    if (g != nullptr)
                        g->fillRect ((float) i - 1.0f, dotY (p, s[(int) k]), 2.0f, 3.0f);
                }
            }
            if (! p.interpolate && previousIndex >= 0 && index != previousIndex)
                path.lineTo ((float) i, lastValue);
            path.lineTo ((float) i, v);
            lastValue = v;
            previousIndex = index;
        }
    }
    path.lineTo ((float) to, lastValue);
    path.lineTo ((float) to, 0.0f);
    return t;
}

WaveformTrace traceWaveform (const WaveformParams& p, juce::Path& path, juce::Graphics* g)
{
    return traceWaveform (p, path, g, 0, -1);
}

WaveformTrace drawWaveform (juce::Graphics& g, const WaveformParams& p)
{
    // Only the pixels inside the clip (and one beside it) are traced: a repainted strip
    // costs the strip, not the whole width.
    const auto clip = g.getClipBounds();
    const int from = juce::jmax (0, clip.getX() - 2);
    const int to = juce::jmin (juce::jmax (0, p.width), clip.getRight() + 2);

    const float mid = (float) (p.top + p.bottom) * 0.5f;
    const float yScale = -(float) (p.bottom - p.top) * p.verticalScale * 0.5f;
    const auto y = [&] (float value) { return mid + value * yScale; };

    const Walk w = nothingToDraw (p) ? Walk {} : walkFor (p);
    if (w.step > 1.0)
    {
        // Many samples per pixel: the trace is a column per pixel from its minimum to its
        // maximum, joined to the column before, and the area a column from zero to both.
        // Not the stroked zigzag path of the same outline: its crossings per scanline make a
        // frame of the longest full-scale sample at the default size take over 80 ms, past the
        // editor's 33 ms refresh, where the columns take under 9 ms (bench_waveform_frame).
        // The columns are read once, before anything is drawn.
        WaveformTrace t;
        t.mode = WaveformTrace::minMax;
        t.samplesPerPixel = w.step;
        t.lineColour = lineColourFor (p, w.step);
        auto& columns = sharedColumns();
        columns.resize ((size_t) juce::jmax (0, 2 * (to - from)));
        for (int i = from; i < to; ++i)
            if (! columnRange (p.samples, w, i, columns[(size_t) (2 * (i - from))], columns[(size_t) (2 * (i - from) + 1)]))
            {
                t.aborted = true;
                return t;
            }

        if (p.stroke && p.strokeColour != 0)
        {
            g.setColour (t.lineColour);
            const float half = p.strokeWidth * 0.5f;
            for (int i = from; i < to; ++i)
            {
                float mn = columns[(size_t) (2 * (i - from))], mx = columns[(size_t) (2 * (i - from) + 1)];
                if (i > from)
                {
                    mn = juce::jmin (mn, columns[(size_t) (2 * (i - from) + 1) - 2]);
                    mx = juce::jmax (mx, columns[(size_t) (2 * (i - from)) - 2]);
                }
                const float y0 = juce::jmin (y (mn), y (mx)), y1 = juce::jmax (y (mn), y (mx));
                g.fillRect ((float) i - half, y0 - half, p.strokeWidth, y1 - y0 + p.strokeWidth);
            }
        }
        if (p.fill)
        {
            g.setColour (juce::Colour (p.fillColour));
            if (p.fillColour != 0)
                for (int i = from; i < to; ++i)
                {
                    const float mn = juce::jmin (0.0f, columns[(size_t) (2 * (i - from))]);
                    const float mx = juce::jmax (0.0f, columns[(size_t) (2 * (i - from) + 1)]);
                    const float y0 = juce::jmin (y (mn), y (mx)), y1 = juce::jmax (y (mn), y (mx));
                    g.fillRect ((float) i - 0.5f, y0, 1.0f, y1 - y0);
                }
        }
        return t;
    }

    auto& path = sharedPath();
    const auto t = traceWaveform (p, path, &g, from, to);
    if (t.mode == WaveformTrace::nothing || t.aborted)
        return t;
    paintTracedOutline (g, p, path);
    return t;
}

void paintTracedOutline (juce::Graphics& g, const WaveformParams& p, juce::Path& path)
{
    const float mid = (float) (p.top + p.bottom) * 0.5f;
    const float yScale = -(float) (p.bottom - p.top) * p.verticalScale * 0.5f;
    const auto toScreen = juce::AffineTransform::scale (1.0f, yScale).translated (0.0f, mid);
    if (p.stroke && p.strokeColour != 0)
        g.strokePath (path, juce::PathStrokeType (p.strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), toScreen);
    if (p.fill)
    {
        path.closeSubPath();
        g.setColour (juce::Colour (p.fillColour));
        if (p.fillColour != 0)
            g.fillPath (path, toScreen);
    }
}
