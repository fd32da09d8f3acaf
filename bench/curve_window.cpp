// One drag step on a curve at the point limit (with its hand-over to the engine) plus painting
// the curve editing window's three layers and the segment bar at 1920 x 1080, as a frame of a
// point drag costs.
#include "BenchMain.h"

#include "ENGINE/PluginProcessor.h"
#include "INTERFACE/PluginEditor.h"

namespace
{
    void buildFullCurve (Curve& c)
    {
        const int anchors = (Curve::insertLimit + 2) / 3;    // 341 anchors: 1,021 points
        const int n = 3 * anchors - 2;
        for (int i = 0; i < n; ++i)
        {
            const float x = (float) i / (float) (n - 1);
            c.x[i] = x;
            c.y[i] = 0.5f + 0.4f * std::sin (x * 40.0f);
        }
        for (int s = 0; s < anchors - 1; ++s)
            c.segmentTypes[s] = (uint8_t) (s % 16);
        c.setPointCount (n);
    }

    // whole = 1: every frame paints the whole window (what a full repaint costs);
    // whole = 0: only the area the drag step repainted, as the editor's window does.
    void BM_DragStepAndPaint (benchmark::State& state)
    {
        const bool whole = state.range (0) != 0;
        juce::ScopedJuceInitialiser_GUI gui;
        auto processor = std::make_unique<Quorbel_AudioProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto& ed = dynamic_cast<Quorbel_AudioProcessorEditor&> (*editor);
        auto& engine = processor->getEngine();
        engine.setCurrentCurve (1);
        buildFullCurve (*engine.currentCurvePtr);
        engine.setCurrentCurve (1);
        auto& page = ed.cvEditor;
        page.mainWindow.setBounds (0, 0, 1920, 1080);
        page.segments.setBounds (0, 0, 1920, 25);
        page.segments.updateSegments();
        juce::Image frame (juce::Image::ARGB, 1920, 1080 + 25, true);
        auto& window = page.mainWindow;
        const int point = 3 * 170;
        window.dragPointTo (point, 960, 540, false);   // warm up
        window.takeDirtyArea();
        int step = 0;
        for (auto _ : state)
        {
            {
                // As the window's drag handler: the step's curve is published whole to the engine.
                const CurveEditStep edit (engine.curveEdits, engine.currentCurvePtr);
                window.dragPointTo (point, 960, 300 + (step++ % 400), false);
            }
            const auto dirty = window.takeDirtyArea();
            juce::Graphics g (frame);
            {
                juce::Graphics::ScopedSaveState s (g);
                if (! whole)
                    g.reduceClipRegion (dirty);
                window.paintEntireComponent (g, true);
            }
            g.setOrigin (0, 1080);
            page.segments.paintEntireComponent (g, true);
        }
        engine.curveEdits.end();
        editor.reset();
        processor.reset();
    }
    BENCHMARK (BM_DragStepAndPaint)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
}

int main (int argc, char** argv) { return runBenchmarksWithOwnDatabase (argc, argv, "bench_curve_window"); }
