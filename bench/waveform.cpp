// One oscilloscope trace: a full 1,764,000-sample window drawn at 1920 x 400 (min/max mode,
// 919 samples per pixel), and the same drawing clipped to the play-cursor strip the scope
// repaints on each display frame.
#include <benchmark/benchmark.h>
#include <JuceHeader.h>
#include <cmath>
#include <vector>

#include "INTERFACE/SAMPLE/WaveformDrawing.h"

namespace
{
    std::vector<float> sine()
    {
        std::vector<float> buffer (1764000);
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = 0.8f * std::sin ((float) i * 0.0142f);
        return buffer;
    }

    void drawInto (benchmark::State& state, juce::Rectangle<int> clip)
    {
        juce::ScopedJuceInitialiser_GUI gui;
        const auto buffer = sine();
        WaveformParams p;
        p.samples = buffer.data();
        p.count = 1763999;
        p.capacity = (int) buffer.size();
        p.windowSamples = 1764000.0;
        p.width = 1920;
        p.top = 20;
        p.bottom = 380;
        p.strokeColour = 0xff40c0e0;
        p.fillColour = 0x6040c0e0;
        p.strokeWidth = 1.25f;
        juce::Image image (juce::Image::ARGB, 1920, 400, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (clip);
            drawWaveform (g, p);
            benchmark::ClobberMemory();
        }
    }

    void BM_WaveformFullWindow (benchmark::State& state) { drawInto (state, { 0, 0, 1920, 400 }); }
    void BM_WaveformCursorStrip (benchmark::State& state) { drawInto (state, { 960, 1, 6, 398 }); }
}

BENCHMARK (BM_WaveformFullWindow)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WaveformCursorStrip)->Unit (benchmark::kMillisecond);
