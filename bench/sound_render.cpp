// The sound engine as a host runs it, at 48 kHz with 512-sample blocks on one core:
//  - BM_FourKicks: all four sounds on, each playing the default sound (the kick every new
//    sound starts as), retriggered every half second on its own MIDI channel;
//  - BM_Idle: a fresh instance with no note (only sound 1 on, its player silent).
// The counter x_realtime is how many times faster than real time the blocks run.
//
//   build/bench/bench_sound_render
#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "ENGINE/PluginProcessor.h"
#include "FILES/DatabaseInstaller.h"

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

static void BM_FourKicks (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto p = makeProcessor();
    auto& e = p->getEngine();
    for (int s = 1; s < 4; ++s)
    {
        e.soundParamValues[s][0] = 1.0f;
        e.applyParameter (s, 0, false, 0.0, false, true);
    }

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer notes, none;
    for (int ch = 1; ch <= 4; ++ch)
        notes.addEvent (juce::MidiMessage::noteOn (ch, 36, (juce::uint8) 120), 0);
    const int retrigger = (int) (rate * 0.5 / block);   // blocks per half second

    int64_t n = 0;
    for (auto _ : state)
    {
        p->processBlock (buffer, (n++ % retrigger) == 0 ? notes : none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    realTimeCounter (state);
}
BENCHMARK (BM_FourKicks)->Unit (benchmark::kMicrosecond);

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
    // A database folder of the run's own, so no instance reads or writes the user's.
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("quorbel-bench-sound-" + juce::String (getpid()));
    setenv ("QUORBEL_DATABASE_PATH", root.getChildFile ("database").getFullPathName().toRawUTF8(), 1);
    setenv ("QUORBEL_SETTINGS_FILE", root.getChildFile ("quorbel.settings").getFullPathName().toRawUTF8(), 1);
    DatabaseInstaller::install (root.getChildFile ("database"));

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    root.deleteRecursively();
    return 0;
}
