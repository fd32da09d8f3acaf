// What one instance costs a host: the resident memory a fresh instance adds to the process,
// the time to create one beside an empty JUCE instrument built into this same program, and the
// real-time factor of an idle instance (no note, silent sounds) at 48 kHz with 512-sample blocks.
//
//   build/bench/bench_instance_cost
//
// Each program run starts from a fresh process, so the first-instance figure includes the
// process-wide tables the first instance builds. The instances use a database folder of their
// own in the temporary folder, so a run touches no user file.
#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

#include "ENGINE/PluginProcessor.h"
#include "BenchMain.h"

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    // Resident set size of this process in bytes.
    double residentBytes()
    {
        long pages = 0, resident = 0;
        if (auto* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose (f);
        }
        return (double) resident * (double) sysconf (_SC_PAGESIZE);
    }

    // The smallest instrument JUCE makes: a stereo output, MIDI in, no state, silence.
    class EmptyInstrument : public juce::AudioProcessor
    {
    public:
        EmptyInstrument() : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}
        const juce::String getName() const override { return "Empty"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    template <typename Processor>
    std::unique_ptr<Processor> createPrepared()
    {
        auto p = std::make_unique<Processor>();
        p->setPlayConfigDetails (0, 2, rate, block);
        p->prepareToPlay (rate, block);
        return p;
    }

    // Runs a second of idle blocks, as a host does while nothing plays.
    void playIdleSecond (juce::AudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), block);
        juce::MidiBuffer midi;
        for (int i = 0; i < (int) (rate / block); ++i)
            p.processBlock (buffer, midi);
    }

    double secondsOf (const std::function<void()>& fn)
    {
        const auto start = std::chrono::steady_clock::now();
        fn();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
}

// Resident memory added by the first instance of the process (with the process-wide tables it
// builds) and by a second one, each created, prepared and run for a second of idle blocks; the
// host's baseline is the process after an empty instrument has been created and played.
static void BM_FreshInstanceMemory (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    for (auto _ : state)
    {
        {
            auto empty = createPrepared<EmptyInstrument>();
            playIdleSecond (*empty);
        }
        malloc_trim (0);
        const double baseline = residentBytes();

        auto first = createPrepared<Quorbel_AudioProcessor>();
        playIdleSecond (*first);
        const double afterFirst = residentBytes();

        auto second = createPrepared<Quorbel_AudioProcessor>();
        playIdleSecond (*second);
        const double afterSecond = residentBytes();

        state.counters["first_MB"] = (afterFirst - baseline) / 1048576.0;
        state.counters["second_MB"] = (afterSecond - afterFirst) / 1048576.0;
    }
}
BENCHMARK (BM_FreshInstanceMemory)->Iterations (1)->Unit (benchmark::kMillisecond);

// Creating and destroying an instance, with an empty JUCE instrument timed beside it; the
// counter x_empty is the ratio of the two.
static void BM_CreateInstance (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::make_unique<Quorbel_AudioProcessor>().reset();   // the process-wide tables exist from here on

    double emptySeconds = 0.0, instanceSeconds = 0.0;
    int64_t n = 0;
    for (auto _ : state)
    {
        emptySeconds += secondsOf ([] { std::make_unique<EmptyInstrument>().reset(); });
        instanceSeconds += secondsOf ([] { std::make_unique<Quorbel_AudioProcessor>().reset(); });
        ++n;
    }
    state.counters["instance_ms"] = instanceSeconds / (double) n * 1000.0;
    state.counters["empty_ms"] = emptySeconds / (double) n * 1000.0;
    state.counters["x_empty"] = instanceSeconds / juce::jmax (1.0e-9, emptySeconds);
}
BENCHMARK (BM_CreateInstance)->Unit (benchmark::kMillisecond)->MinTime (2.0);

// One block of an idle instance: no note, the default program (only sound 1 on, silent).
// The counter x_realtime is how many times faster than real time the block runs.
static void BM_IdleBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto processor = createPrepared<Quorbel_AudioProcessor>();
    processor->getEngine().appFolders.prefs.fadeAtInit = false;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    playIdleSecond (*processor);

    for (auto _ : state)
    {
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["x_realtime"] = benchmark::Counter ((double) block / rate * (double) state.iterations(),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK (BM_IdleBlock)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return runBenchmarksWithOwnDatabase (argc, argv, "quorbel-bench");
}
