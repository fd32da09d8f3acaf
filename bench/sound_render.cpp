// The sound engine as a host runs it, at 48 kHz with 512-sample blocks on one core:
//  - BM_FourKicks: all four sounds on, each playing the default sound (the kick every new
//    sound starts as), retriggered every half second on its own MIDI channel;
//  - BM_FourKicksFilterReverbCompressor: the same with, on every sound, the filter module (an
//    order-8 Butterworth low pass whose cutoff glides), the reverb and the compressor;
//  - BM_Idle: a fresh instance with no note (only sound 1 on, its player silent).
// The counter x_realtime is how many times faster than real time the blocks run.
//
//   build/bench/bench_sound_render
#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <utility>

#include "ENGINE/PluginProcessor.h"
#include "BenchMain.h"

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    std::unique_ptr<Quorbel_AudioProcessor> makeProcessor()
    {
        auto p = std::make_unique<Quorbel_AudioProcessor>();
        p->setPlayConfigDetails (0, 2, rate, block);
        p->prepareToPlay (rate, block);
        p->getEngine().appFolders.prefs.fadeAtInit = false;
        return p;
    }

    void realTimeCounter (benchmark::State& state)
    {
        state.SetItemsProcessed (state.iterations() * block);
        state.counters["x_realtime"] = benchmark::Counter ((double) block / rate * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate);
    }
}

namespace
{
    void setUnits (DataManager& e, int s, int id, double units)
    {
        e.soundParamValues[s][id] = (float) e.soundParams[id].toNormalised (units);
        e.applyParameter (s, id, false, 0.0, false, true);
    }

    // The four kicks, optionally each with an order-8 Butterworth low pass in its filter module
    // (its cutoff gliding between 300 Hz and 4 kHz), the reverb and the compressor.
    void fourKicks (benchmark::State& state, bool effects)
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        auto p = makeProcessor();
        auto& e = p->getEngine();
        for (int s = 0; s < 4; ++s)
        {
            if (s > 0)
                setUnits (e, s, 0, 1.0);
            if (! effects)
                continue;
            for (const auto& [id, units] : { std::pair { 61, 1.0 }, { 63, 0.0 }, { 64, 0.0 }, { 65, 1.0 }, { 66, 8.0 },
                                             { 325, 1.0 }, { 281, 1.0 } })
                setUnits (e, s, id, units);
        }

        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer notes, none;
        for (int ch = 1; ch <= 4; ++ch)
            notes.addEvent (juce::MidiMessage::noteOn (ch, 36, (juce::uint8) 120), 0);
        const int retrigger = (int) (rate * 0.5 / block);   // blocks per half second

        int64_t n = 0;
        for (auto _ : state)
        {
            if (effects && n % 4 == 0)
                for (int s = 0; s < 4; ++s)
                    setUnits (e, s, 68, (n / 4) % 2 == 0 ? 300.0 : 4000.0);
            p->processBlock (buffer, (n++ % retrigger) == 0 ? notes : none);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        realTimeCounter (state);
    }
}

static void BM_FourKicks (benchmark::State& state) { fourKicks (state, false); }
BENCHMARK (BM_FourKicks)->Unit (benchmark::kMicrosecond);

static void BM_FourKicksFilterReverbCompressor (benchmark::State& state) { fourKicks (state, true); }
BENCHMARK (BM_FourKicksFilterReverbCompressor)->Unit (benchmark::kMicrosecond);

static void BM_Idle (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto p = makeProcessor();
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer none;
    for (auto _ : state)
    {
        p->processBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    realTimeCounter (state);
}
BENCHMARK (BM_Idle)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return runBenchmarksWithOwnDatabase (argc, argv, "quorbel-bench-sound");
}
