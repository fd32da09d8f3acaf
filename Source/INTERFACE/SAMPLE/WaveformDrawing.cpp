#include "INTERFACE/SAMPLE/WaveformDrawing.h"

#include <cmath>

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

float dotY (const WaveformParams& p, float value)
{
    return (float) (int) ((double) p.bottom + (double) (p.top - p.bottom) * ((double) value * p.verticalScale + 1.0) * 0.5) - 1.0f;
}
}

WaveformTrace traceWaveform (const WaveformParams& p, juce::Path& path, juce::Graphics* g)
{
    WaveformTrace t;
    path.clear();
    if (p.samples == nullptr || p.count <= 0 || p.capacity <= 0 || std::isnan (p.samples[0]))
        return t;

    // Every read below is of index 0..last.
    const int available = juce::jmin (p.count, p.capacity);
    const int last = available - 1;
    const int width = juce::jmax (0, p.width);

    path.startNewSubPath (0.0f, 0.0f);
    const double step = width > 0 ? juce::jmin (p.windowSamples * p.viewSpan / width, maxRun) : maxRun;
    const int run = juce::jmax ((int) std::lround (step), 2);
    const double first = p.windowSamples * p.viewStart;
    t.samplesPerPixel = step;

    // Darker when many samples fall on a pixel: half brightness at 1,024.
    const auto stroke = juce::Colour (p.strokeColour);
    const double darkening = step > 0.0 ? juce::jmin (2.0 / std::pow (step, 0.2), 1.0) : 1.0;
    t.lineColour = juce::Colour::fromHSV (stroke.getHue(), stroke.getSaturation(),
                                          (float) (stroke.getBrightness() * darkening), stroke.getFloatAlpha());
    if (g != nullptr)
        g->setColour (t.lineColour);

    const float* s = p.samples;
    float lastValue = 0.0f;
    if (step > 1.0)
    {
        t.mode = WaveformTrace::minMax;
        float previousExtreme = 0.0f;
        for (int i = 0; i < width; ++i)
        {
            const double position = i * step + first;
            const int start = position >= (double) last ? last : juce::jmax (0, (int) position);
            const int end = juce::jmin (start + run, available);
            float mn = s[start], mx = s[start];
            for (int k = start + 1; k < end; ++k)
            {
                mn = juce::jmin (mn, s[k]);
                mx = juce::jmax (mx, s[k]);
            }
            if (std::isnan (mn) || std::isnan (mx))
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
        for (int i = 0; i < width; ++i)
        {
            const double x = i * step + first;
            float v;
            int index;
            if (p.interpolate)
            {
                const float gx = (float) x;
                if (gx <= 0.0f)
                    v = s[0];
                else if (gx >= (float) last)
                    v = s[last];
                else
                {
                    const int k = (int) gx;
                    const float f = gx - (float) k;
                    v = s[k] + (s[k + 1] - s[k]) * f;
                }
                index = -1;
            }
            else
            {
                // Raw samples: each sample holds until the next one, joined by a vertical step.
                index = x <= 0.0 ? 0 : juce::jmin ((int) x, last);
                v = s[index];
            }
            if (std::isnan (v))
            {
                t.aborted = true;
                path.clear();
                return t;
            }
            // A dot on the first pixel at or after each sample's position.
            if (step < 0.25 && x >= 0.0)
            {
                const double k = std::floor (x);
                if (k <= (double) last && (i == 0 || std::floor (x - step) < k))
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
    path.lineTo ((float) width, lastValue);
    path.lineTo ((float) width, 0.0f);
    return t;
}

WaveformTrace drawWaveform (juce::Graphics& g, const WaveformParams& p)
{
    auto& path = sharedPath();
    const auto t = traceWaveform (p, path, &g);
    if (t.mode == WaveformTrace::nothing || t.aborted)
        return t;

    const float mid = (float) (p.top + p.bottom) * 0.5f;
    const auto toScreen = juce::AffineTransform::scale (1.0f, -(float) (p.bottom - p.top) * p.verticalScale * 0.5f)
                              .translated (0.0f, mid);
    if (p.stroke && p.strokeColour != 0)
        g.strokePath (path, juce::PathStrokeType (p.strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), toScreen);
    if (p.fill)
    {
        path.closeSubPath();
        g.setColour (juce::Colour (p.fillColour));
        if (p.fillColour != 0)
            g.fillPath (path, toScreen);
    }
    return t;
}
