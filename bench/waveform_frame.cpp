// A whole frame of the views that draw the longest buffers, in an editor at its default size
// (1280 x 853): the sample view showing an 881,999-frame sample (the longest file a sampler
// slot takes) and the oscilloscope over a 1,764,000-sample window (its rings' length). The
// editor refreshes every second display frame by default (33 ms at 60 Hz).
//   BM_*Frame/content           the view painted whole, as a zoom, a resize or the scope's wrap does
//   BM_*Waveform/content/path   the waveform alone at the view's size: 0 as the views draw it
//                               (min/max columns), 1 as one stroked and filled zigzag path
// content 0 is a decaying kick-like sweep, content 1 dense full-scale material (every pixel's
// run spans nearly the whole height: the most a frame can cost).
#include "BenchMain.h"

#include "ENGINE/DataManager.h"
#include "ENGINE/GeneratorBlock.h"
#include "ENGINE/PluginProcessor.h"
#include "INTERFACE/PluginEditor.h"

#include <cmath>

namespace
{
    float sampleAt (int i, double rate, int content)
    {
        if (content == 1)
            return 0.8f * (2.0f * (float) (((unsigned) i * 2654435761u) % 65536u) / 65535.0f - 1.0f);
        const double t = i / rate;
        const double phase = juce::MathConstants<double>::twoPi * (40.0 * t + 60.0 * (1.0 - std::exp (-t * 20.0)) / 20.0);
        return (float) (0.8 * std::sin (phase) * std::exp (-t * 0.3) + 0.05 * std::sin (i * 1.7));
    }

    juce::File writeLongestSample (const juce::File& folder, int content)
    {
        constexpr int frames = SamplerSlot::lastFrameIndex;
        juce::AudioBuffer<float> buffer (1, frames);
        for (int i = 0; i < frames; ++i)
            buffer.setSample (0, i, sampleAt (i, 44100.0, content));
        const auto file = folder.getChildFile ("longest.wav");
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), 44100.0, 1, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
        return file;
    }

    // An editor at the default size with the sample editor open on the longest sample and
    // the scope over its rings' length, both filled with the content asked for.
    struct DefaultEditor
    {
        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<Quorbel_AudioProcessor> processor = std::make_unique<Quorbel_AudioProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor { processor->createEditor() };
        Quorbel_AudioProcessorEditor& ed = dynamic_cast<Quorbel_AudioProcessorEditor&> (*editor);
        DataManager& e = processor->getEngine();
        bool ready = false;

        explicit DefaultEditor (int content)
        {
            editor->setSize (1280, 853);
            const auto folder = e.appFolders.wavFolder.isDirectory() ? e.appFolders.wavFolder
                                                                     : juce::File::getSpecialLocation (juce::File::tempDirectory);
            const auto file = writeLongestSample (folder, content);
            e.currentSound = 0;
            e.soundParamValues[0][100] = 1.0f;
            e.soundParamValues[0][101] = (float) e.soundParams[101].toNormalised (7.0);   // Sampler
            e.applyParameter (0, 100, false, 0.0, false, true);
            e.applyParameter (0, 101, false, 0.0, false, true);
            ready = e.sounds[0].generators[0].loadSamplerWav (file.getFullPathName());
            file.deleteFile();
            ed.paramsEditor.openSampleEditor (0);

            e.ensureCaptureRings();
            float* ring = e.masterCapture.get();
            for (int i = 0; i < DataManager::captureLength; ++i)
                ring[i] = sampleAt (i, e.timing.sampleRate, content);
            // "8 bars" (32 beats) at the tempo that makes the window exactly the rings' length.
            e.scopeSettings.setSyncChoice (9);
            e.setTempo (60.0 * e.timing.sampleRate * 32.0 / DataManager::captureLength, true);
        }
        ~DefaultEditor()
        {
            editor.reset();
            processor.reset();
        }

        SAMPLE_VIEW& sampleView() { return ed.paramsEditor.sampleEditor.view; }

        WaveformParams sampleWaveform()
        {
            WaveformParams w;
            w.samples = e.sounds[0].generators[0].samplerSlot.frames (SamplerSlot::mono);
            w.count = SamplerSlot::lastFrameIndex;
            w.windowSamples = e.sounds[0].generators[0].samplerSlot.lengthFrames;
            w.width = sampleView().getWidth();
            w.bottom = sampleView().getHeight();
            w.capacity = SamplerSlot::maxFrames;
            const auto& c = TSKIN::instance().palette.PE.SAMPLE_EDITOR;
            const float hue = TSKIN::instance().palette.PE.OSC.A_Hue;
            w.strokeColour = SkinDefaults::hsl (c.Stroke_Alpha, hue, c.Stroke_Sat, c.Stroke_Lum).getARGB();
            w.fillColour = SkinDefaults::hsl (c.Fill_Alpha, hue, c.Fill_Sat, c.Fill_Lum).getARGB();
            w.strokeWidth = c.Stroke_Width;
            return w;
        }

        WaveformParams scopeWaveform()
        {
            WaveformParams w;
            w.samples = e.masterCapture.get();
            w.count = SCOPE::lastIndex;
            w.windowSamples = ed.scope.currentView().length;
            w.width = ed.scope.getWidth();
            w.bottom = ed.scope.drawingHeight;
            w.capacity = SCOPE::capacity;
            const auto& c = TSKIN::instance().palette.SCOPE;
            w.strokeColour = SkinDefaults::hsl (c.Stroke_Alpha, c.Sum_Hue, c.Stroke_Sat, c.Stroke_Lum).getARGB();
            w.fillColour = SkinDefaults::hsl (c.Fill_Alpha, c.Sum_Hue, c.Fill_Sat, c.Fill_Lum).getARGB();
            w.strokeWidth = c.Stroke_Width;
            return w;
        }
    };

    // The outline as one zigzag path, stroked with mitered joints and flat ends, then closed
    // along the zero line and filled.
    void drawAsOnePath (juce::Graphics& g, const WaveformParams& p)
    {
        static juce::Path path;
        const auto t = traceWaveform (p, path, &g);
        if (t.mode == WaveformTrace::nothing || t.aborted)
            return;
        paintTracedOutline (g, p, path);
    }

    template <typename Paint>
    void time (benchmark::State& state, DefaultEditor& d, juce::Component& view, Paint&& paint)
    {
        state.counters["width"] = view.getWidth();
        state.counters["height"] = view.getHeight();
        if (! d.ready || view.getWidth() <= 0 || view.getHeight() <= 0)
        {
            state.SkipWithError ("no sample, or the view has no size at the default layout");
            return;
        }
        juce::Image frame (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        for (auto _ : state)
        {
            juce::Graphics g (frame);
            paint (g);
            benchmark::ClobberMemory();
        }
    }

    void BM_SampleViewFrame (benchmark::State& state)
    {
        DefaultEditor d ((int) state.range (0));
        time (state, d, d.sampleView(), [&] (juce::Graphics& g) { d.sampleView().paintEntireComponent (g, true); });
    }

    void BM_SampleViewWaveform (benchmark::State& state)
    {
        DefaultEditor d ((int) state.range (0));
        const auto p = d.sampleWaveform();
        const bool asPath = state.range (1) != 0;
        time (state, d, d.sampleView(), [&] (juce::Graphics& g) { asPath ? drawAsOnePath (g, p) : (void) drawWaveform (g, p); });
    }

    void BM_ScopeFrame (benchmark::State& state)
    {
        DefaultEditor d ((int) state.range (0));
        state.counters["window"] = d.ed.scope.currentView().length;
        time (state, d, d.ed.scope, [&] (juce::Graphics& g) { d.ed.scope.paintEntireComponent (g, true); });
    }

    void BM_ScopeWaveform (benchmark::State& state)
    {
        DefaultEditor d ((int) state.range (0));
        const auto p = d.scopeWaveform();
        const bool asPath = state.range (1) != 0;
        time (state, d, d.ed.scope, [&] (juce::Graphics& g) { asPath ? drawAsOnePath (g, p) : (void) drawWaveform (g, p); });
    }
}

BENCHMARK (BM_SampleViewFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SampleViewWaveform)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ScopeFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ScopeWaveform)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->Unit (benchmark::kMillisecond);

int main (int argc, char** argv) { return runBenchmarksWithOwnDatabase (argc, argv, "bench_waveform_frame"); }
