// This program is built with AddressSanitizer: every buffer below is allocated at its exact
// size, so a read past its end fails the test.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "INTERFACE/SAMPLE/WaveformDrawing.h"

namespace
{
WaveformParams paramsFor (const std::vector<float>& buffer, double window, int width, int count)
{
    WaveformParams p;
    p.samples = buffer.data();
    p.count = count;
    p.capacity = (int) buffer.size();
    p.windowSamples = window;
    p.width = width;
    p.top = 0;
    p.bottom = 100;
    p.strokeColour = 0xff00aaaa;
    p.fillColour = 0x2000aaaa;
    return p;
}

WaveformTrace trace (const WaveformParams& p)
{
    juce::Path path;
    return traceWaveform (p, path, nullptr);
}
}

TEST (Waveform, ModeFollowsSamplesPerPixel)
{
    std::vector<float> buffer (4096, 0.25f);
    struct Case { double window; int width; bool interpolate; WaveformTrace::Mode mode; };
    const Case cases[] = {
        { 1000.0, 1000, true, WaveformTrace::interpolated },   // exactly one sample per pixel
        { 1001.0, 1000, true, WaveformTrace::minMax },
        { 100.0, 1000, true, WaveformTrace::interpolated },
        { 100.0, 1000, false, WaveformTrace::rawSamples },
        { 4000.0, 100, false, WaveformTrace::minMax },
    };
    for (const auto& c : cases)
    {
        auto p = paramsFor (buffer, c.window, c.width, (int) buffer.size());
        p.interpolate = c.interpolate;
        EXPECT_EQ (trace (p).mode, c.mode) << c.window << " samples over " << c.width;
    }
}

// Windows running past the end of the buffer passed: the min/max runs of up to 1,024
// samples, the interpolated positions and the dots all stay inside it.
TEST (Waveform, ReadsStayInsideTheBufferPassed)
{
    std::vector<float> sampler (882000, 0.5f);
    sampler.back() = -0.75f;
    struct Case { double window, span, start; int width; int count; };
    const Case cases[] = {
        { 1764000.0, 1.0, 0.0, 1920, 1763999 },      // the sample view's count over a half-size buffer
        { 1764000.0, 0.6, 0.45, 1000, 1763999 },
        { 882000.0, 1.0e-4, 0.9999, 1920, 1763999 },  // interpolation at the very end
        { 882000.0, 1.0e-5, 0.99999, 1920, 882000 },  // dots at k = count
        { 1.0e9, 1.0, 0.5, 50, 1763999 },              // window far beyond every buffer
    };
    for (const auto& c : cases)
    {
        auto p = paramsFor (sampler, c.window, c.width, c.count);
        p.viewSpan = c.span;
        p.viewStart = c.start;
        for (bool interpolate : { true, false })
        {
            p.interpolate = interpolate;
            const auto t = trace (p);
            EXPECT_NE (t.mode, WaveformTrace::nothing);
            EXPECT_FALSE (t.aborted);
        }
    }

    // Past the end, the last usable sample is read.
    auto p = paramsFor (sampler, 882000.0, 100, 1763999);
    p.viewSpan = 1.0e-4;
    p.viewStart = 0.9999;
    juce::Path path;
    traceWaveform (p, path, nullptr);
    EXPECT_FLOAT_EQ (path.getBounds().getY(), -0.75f);
}

TEST (Waveform, DotsMarkEverySampleWhenZoomedIn)
{
    std::vector<float> ten (10, 0.0f);
    auto p = paramsFor (ten, 10.0, 100, 10);   // 0.1 sample per pixel
    EXPECT_EQ (trace (p).dots, 10);
    p.width = 77;                              // 0.13 per pixel
    EXPECT_EQ (trace (p).dots, 10);
    p.width = 30;                              // 0.33 per pixel: no dots
    EXPECT_EQ (trace (p).dots, 0);

    // A view that starts between samples: sample 0 lies left of pixel 0 and gets no dot there.
    p.width = 100;
    p.viewStart = 0.055;                       // pixel 0 at 0.55 samples
    EXPECT_EQ (trace (p).dots, 9);
}

TEST (Waveform, NotANumberAbortsAndWidthZeroDrawsOnlyTheClosingPoints)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> buffer (2000, 0.1f);
    auto p = paramsFor (buffer, 2000.0, 100, 2000);

    buffer[0] = nan;
    EXPECT_EQ (trace (p).mode, WaveformTrace::nothing);
    buffer[0] = 0.1f;
    buffer[1500] = nan;
    EXPECT_TRUE (trace (p).aborted);           // inside a min/max run
    {
        // Drawn, the min/max columns stop before anything reaches the image.
        juce::Image image (juce::Image::RGB, 100, 100, true);
        juce::Graphics g (image);
        const auto drawn = drawWaveform (g, p);
        EXPECT_EQ (drawn.mode, WaveformTrace::minMax);
        EXPECT_TRUE (drawn.aborted);
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0xff000000u) << x << ", " << y;
    }
    p.viewSpan = 0.01;
    p.viewStart = 0.745;
    EXPECT_TRUE (trace (p).aborted);           // an interpolated position
    p.samples = nullptr;
    EXPECT_EQ (trace (p).mode, WaveformTrace::nothing);

    buffer[1500] = 0.1f;
    p = paramsFor (buffer, 2000.0, 0, 2000);
    juce::Path path;
    traceWaveform (p, path, nullptr);
    EXPECT_EQ (path.getBounds().getWidth(), 0.0f);
    EXPECT_EQ (path.getBounds().getHeight(), 0.0f);
}

TEST (Waveform, DarkensWithSamplesPerPixel)
{
    std::vector<float> buffer (200000, 0.0f);
    auto p = paramsFor (buffer, 102400.0, 100, 200000);   // 1,024 per pixel
    const float full = juce::Colour (p.strokeColour).getBrightness();
    EXPECT_NEAR (trace (p).lineColour.getBrightness(), full * 0.5f, 0.01f);
    p.windowSamples = 3200.0;                               // 32 per pixel: unchanged
    EXPECT_NEAR (trace (p).lineColour.getBrightness(), full, 0.01f);
}

// Drawn into an image: the fill lies between the trace and the zero line, +1 on top.
TEST (Waveform, FillsBetweenTraceAndZero)
{
    std::vector<float> buffer (100, 0.5f);
    std::fill (buffer.begin() + 50, buffer.end(), -1.0f);
    auto p = paramsFor (buffer, 100.0, 100, 100);
    p.stroke = false;
    p.fillColour = 0xffff0000;
    juce::Image image (juce::Image::RGB, 100, 100, true);
    {
        juce::Graphics g (image);
        drawWaveform (g, p);
    }
    const auto red = [&] (int x, int y) { return image.getPixelAt (x, y).getRed() > 200; };
    EXPECT_TRUE (red (25, 35));     // between +0.5 (y 25) and zero (y 50)
    EXPECT_FALSE (red (25, 15));
    EXPECT_FALSE (red (25, 60));
    EXPECT_TRUE (red (75, 90));     // between zero and -1 (y 100)
    EXPECT_FALSE (red (75, 40));

    // The raw-sample drawing shows the same levels as steps.
    p.interpolate = false;
    p.viewSpan = 0.02;
    p.viewStart = 0.49;             // samples 49 to 51 across the width
    juce::Image raw (juce::Image::RGB, 100, 100, true);
    {
        juce::Graphics g (raw);
        drawWaveform (g, p);
    }
    EXPECT_TRUE (raw.getPixelAt (20, 35).getRed() > 200);
    EXPECT_TRUE (raw.getPixelAt (80, 90).getRed() > 200);
}
