// What one instance costs a host, measured the way a host meets it: the built VST3 bundle
// loaded through JUCE's own VST3 hosting, beside an empty JUCE instrument built as a VST3 of
// its own (target BenchEmptyInstrument_VST3, built on request):
//
//   cmake --build build --target bench_instance_cost BenchEmptyInstrument_VST3
//   build/bench/bench_instance_cost
//
// - BM_FirstInstance: what the first instance of a process costs, the plug-in's module loaded
//   and scanned, created, prepared and run for a second of idle blocks: milliseconds, resident
//   memory added above the host's baseline (the process after the empty instrument was loaded
//   and played), the peak resident memory on the way, the page faults of the creation, and
//   what a second instance adds while the first is open (memory, milliseconds, faults).
// - BM_FirstKnownInstance: the first instance in a host that already knows the plug-ins from a
//   scan made in another process: module load and creation. Run it alone
//   (--benchmark_filter=BM_FirstKnownInstance); with other benchmarks the module is loaded.
// - BM_CreateInstance: creating and destroying one more instance once the modules are loaded,
//   the empty instrument timed beside it; x_empty is the ratio.
// - BM_StateRestore: a host's setStateInformation of the hosted instance with its own chunk.
// - BM_ValueTexts: every parameter's value text (4,096 sound ids and 256 master ids) asked for on the
//   host's thread of the hosted instance with no editor open, so the instrument's own message
//   thread runs beside it; BM_ValueTextsOnMessageThread: the same texts of the processor itself
//   read on its message thread. us_per_text is one text's time.
// - BM_IdleBlock / BM_IdleBlockAfterNote: one block of an idle instance at 48 kHz / 512;
//   x_realtime is how many times faster than real time it runs.
//
// Each program run starts from a fresh process. The instances use a database folder of their
// own in the temporary folder, so a run touches no user file. Without the empty instrument's
// bundle the Quorbel figures are still measured and the ratios are left out.
#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "ENGINE/PluginProcessor.h"
#include "BenchMain.h"

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    constexpr double MB = 1048576.0;

    // Resident set size of this process, and its peak so far, in bytes.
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

    double peakResidentBytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_maxrss * 1024.0;
    }

    double secondsOf (const std::function<void()>& fn)
    {
        const auto start = std::chrono::steady_clock::now();
        fn();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    // The bundle folder (*.vst3) around a built plug-in binary.
    juce::File bundleOf (const char* binary)
    {
        auto f = juce::File (binary);
        while (f != f.getParentDirectory() && ! f.hasFileExtension ("vst3"))
            f = f.getParentDirectory();
        return f;
    }

    // One VST3 bundle as a host loads it: scanned once (which loads its module), then instances.
    struct HostedPlugin
    {
        explicit HostedPlugin (juce::File b) : bundle (std::move (b)) {}

        bool available() const { return bundle.isDirectory(); }
        bool scanned() const { return ! types.isEmpty(); }

        std::unique_ptr<juce::AudioPluginInstance> create()
        {
            if (types.isEmpty())
                format.findAllTypesForFile (types, bundle.getFullPathName());
            if (types.isEmpty())
                return {};
            juce::String error;
            return format.createInstanceFromDescription (*types[0], rate, block, error);
        }

        // The bundle's description from a scan in a process of its own, the way hosts keep a
        // list of known plug-ins: this process has not loaded the module afterwards.
        bool describeInChildProcess (const char* self)
        {
            juce::ChildProcess child;
            if (! child.start (juce::StringArray { self, "--describe", bundle.getFullPathName() }))
                return false;
            const auto xml = juce::parseXML (child.readAllProcessOutput());
            juce::PluginDescription d;
            if (xml == nullptr || ! d.loadFromXml (*xml))
                return false;
            types.add (new juce::PluginDescription (d));
            return true;
        }

        juce::File bundle;
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
    };

    // Both plug-ins, made in main after JUCE has started and released before it stops.
    std::unique_ptr<HostedPlugin> quorbelPlugin, emptyPlugin;
    HostedPlugin& quorbelBundle()     { return *quorbelPlugin; }
    HostedPlugin& emptyInstrument()   { return *emptyPlugin; }

    // Prepares an instance and runs a second of idle blocks, as a host does while nothing plays.
    void prepareAndPlayIdleSecond (juce::AudioProcessor& p)
    {
        p.prepareToPlay (rate, block);
        juce::AudioBuffer<float> buffer (juce::jmax (2, p.getTotalNumOutputChannels()), block);
        juce::MidiBuffer midi;
        for (int i = 0; i < (int) (rate / block); ++i)
            p.processBlock (buffer, midi);
    }
}

// The first instance of each plug-in in this process: module load and scan, creation,
// preparation and a second of idle blocks.
static void BM_FirstInstance (benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioPluginInstance> empty, first, second;
        const double bare = residentBytes();
        if (emptyInstrument().available())
        {
            const double seconds = secondsOf ([&] { empty = emptyInstrument().create(); });
            if (empty == nullptr)
            {
                state.SkipWithError ("the empty instrument's bundle does not load");
                return;
            }
            prepareAndPlayIdleSecond (*empty);
            state.counters["empty_first_ms"] = seconds * 1000.0;
            state.counters["empty_MB"] = (residentBytes() - bare) / MB;
        }
        malloc_trim (0);
        const double baseline = residentBytes();

        rusage before {}, after {};
        getrusage (RUSAGE_SELF, &before);
        const double seconds = secondsOf ([&] { first = quorbelBundle().create(); });
        getrusage (RUSAGE_SELF, &after);
        state.counters["faults"] = (double) (after.ru_minflt - before.ru_minflt);
        if (first == nullptr)
        {
            state.SkipWithError ("the Quorbel bundle does not load");
            return;
        }
        prepareAndPlayIdleSecond (*first);
        const double afterFirst = residentBytes();
        const double peak = peakResidentBytes();

        rusage b2 {}, a2 {};
        getrusage (RUSAGE_SELF, &b2);
        const double secondSeconds = secondsOf ([&] { second = quorbelBundle().create(); });
        getrusage (RUSAGE_SELF, &a2);
        state.counters["second_ms"] = secondSeconds * 1000.0;
        state.counters["second_faults"] = (double) (a2.ru_minflt - b2.ru_minflt);
        prepareAndPlayIdleSecond (*second);
        const double afterSecond = residentBytes();

        state.counters["first_ms"] = seconds * 1000.0;
        if (empty != nullptr)
            state.counters["x_empty"] = seconds * 1000.0 / juce::jmax (1.0e-6, (double) state.counters["empty_first_ms"]);
        state.counters["first_MB"] = (afterFirst - baseline) / MB;
        state.counters["peak_MB"] = (peak - baseline) / MB;
        state.counters["second_MB"] = (afterSecond - afterFirst) / MB;
    }
}
BENCHMARK (BM_FirstInstance)->Iterations (1)->Unit (benchmark::kMillisecond);

namespace { const char* programPath = nullptr; }

// The first instance of each plug-in in a host that already knows it (its list of plug-ins was
// made by a scan in another process, as hosts do): module load and creation only. It needs a
// process of its own: run it alone with --benchmark_filter=BM_FirstKnownInstance.
static void BM_FirstKnownInstance (benchmark::State& state)
{
    if (quorbelBundle().scanned() || emptyInstrument().scanned())
    {
        state.SkipWithError ("a module is already loaded: run this benchmark alone");
        return;
    }
    const bool withEmpty = emptyInstrument().available() && emptyInstrument().describeInChildProcess (programPath);
    if (! quorbelBundle().describeInChildProcess (programPath))
    {
        state.SkipWithError ("the Quorbel bundle could not be described");
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioPluginInstance> empty, first;
        double emptySeconds = 0.0;
        if (withEmpty)
            emptySeconds = secondsOf ([&] { empty = emptyInstrument().create(); });
        rusage before {}, after {};
        getrusage (RUSAGE_SELF, &before);
        const double seconds = secondsOf ([&] { first = quorbelBundle().create(); });
        getrusage (RUSAGE_SELF, &after);
        state.counters["faults"] = (double) (after.ru_minflt - before.ru_minflt);
        state.counters["majfaults"] = (double) (after.ru_majflt - before.ru_majflt);
        if (first == nullptr || (withEmpty && empty == nullptr))
        {
            state.SkipWithError ("an instance could not be made");
            return;
        }
        state.counters["first_ms"] = seconds * 1000.0;
        if (withEmpty)
        {
            state.counters["empty_first_ms"] = emptySeconds * 1000.0;
            state.counters["x_empty"] = seconds / juce::jmax (1.0e-9, emptySeconds);
        }
    }
}
BENCHMARK (BM_FirstKnownInstance)->Iterations (1)->Unit (benchmark::kMillisecond);

// One more instance created and destroyed once the modules are loaded, the empty instrument
// timed beside it in the same loop.
static void BM_CreateInstance (benchmark::State& state)
{
    const bool withEmpty = emptyInstrument().available();
    quorbelBundle().create().reset();
    if (withEmpty)
        emptyInstrument().create().reset();

    double emptySeconds = 0.0, instanceSeconds = 0.0;
    int64_t n = 0;
    for (auto _ : state)
    {
        if (withEmpty)
            emptySeconds += secondsOf ([] { emptyInstrument().create().reset(); });
        instanceSeconds += secondsOf ([] { quorbelBundle().create().reset(); });
        ++n;
    }
    state.counters["instance_ms"] = instanceSeconds / (double) n * 1000.0;
    if (withEmpty)
    {
        state.counters["empty_ms"] = emptySeconds / (double) n * 1000.0;
        state.counters["x_empty"] = instanceSeconds / juce::jmax (1.0e-9, emptySeconds);
    }
}
BENCHMARK (BM_CreateInstance)->Unit (benchmark::kMillisecond)->MinTime (2.0);

namespace
{
    // An instance of the processor itself (no hosting layer), prepared, with its fade-in off.
    std::unique_ptr<Quorbel_AudioProcessor> idleProcessor()
    {
        auto p = std::make_unique<Quorbel_AudioProcessor>();
        p->setPlayConfigDetails (0, 2, rate, block);
        p->getEngine().appFolders.prefs.fadeAtInit = false;
        prepareAndPlayIdleSecond (*p);
        return p;
    }

    void runBlocks (benchmark::State& state, juce::AudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (auto _ : state)
        {
            p.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        state.counters["x_realtime"] = benchmark::Counter ((double) block / rate * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate);
    }
}

namespace
{
    // A hosted instance, prepared and run for a second of idle blocks; none (the benchmark
    // skipped) when the bundle does not load.
    std::unique_ptr<juce::AudioPluginInstance> idleHostedInstance (benchmark::State& state)
    {
        auto instance = quorbelBundle().create();
        if (instance == nullptr)
            state.SkipWithError ("the Quorbel bundle does not load");
        else
            prepareAndPlayIdleSecond (*instance);
        return instance;
    }
}

// A host's state restore: setStateInformation on the hosted instance, prepared and idle, with
// the chunk it handed out. No editor is open, so the instrument's own message thread runs beside
// the host's calls, as in a host that loads a project.
static void BM_StateRestore (benchmark::State& state)
{
    auto instance = idleHostedInstance (state);
    if (instance == nullptr)
        return;
    juce::MemoryBlock chunk;
    instance->getStateInformation (chunk);
    for (auto _ : state)
        instance->setStateInformation (chunk.getData(), (int) chunk.getSize());
    instance->releaseResources();
}
BENCHMARK (BM_StateRestore)->Unit (benchmark::kMillisecond);

namespace
{
    // The text of every parameter of the instrument's own (sound ids "s_id_name", master ids
    // "M_i_name"; not the ones a hosting layer adds), at a value of its own, once per iteration.
    void readEveryValueText (benchmark::State& state, juce::AudioProcessor& p)
    {
        juce::Array<juce::AudioProcessorParameter*> params;
        for (auto* param : p.getParameters())
            if (const auto name = param->getName (64); juce::CharacterFunctions::isDigit (name[0]) || name.startsWith ("M_"))
                params.add (param);
        double seconds = 0.0;
        for (auto _ : state)
            seconds += secondsOf ([&]
            {
                for (int i = 0; i < params.size(); ++i)
                    benchmark::DoNotOptimize (params[i]->getText ((float) (i % 101) / 100.0f, 64));
            });
        state.counters["texts"] = (double) params.size();
        state.counters["us_per_text"] = seconds * 1.0e6 / ((double) params.size() * (double) state.iterations());
    }
}

// Value texts a host reads on its own thread, as a generic parameter view or an automation lane
// lists them, with no editor open.
static void BM_ValueTexts (benchmark::State& state)
{
    auto instance = idleHostedInstance (state);
    if (instance == nullptr)
        return;
    readEveryValueText (state, *instance);
    instance->releaseResources();
}
BENCHMARK (BM_ValueTexts)->Unit (benchmark::kMillisecond);

// One block of an idle instance: no note, the default program (only sound 1 on, silent).
static void BM_IdleBlock (benchmark::State& state)
{
    auto processor = idleProcessor();
    runBlocks (state, *processor);
}
BENCHMARK (BM_IdleBlock)->Unit (benchmark::kMicrosecond);

// The same after a note has been played and released and its sound has died away.
static void BM_IdleBlockAfterNote (benchmark::State& state)
{
    auto processor = idleProcessor();
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), 0);
    processor->processBlock (buffer, midi);
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 36), 0);
    processor->processBlock (buffer, midi);
    for (int i = 0; i < 10; ++i)
        prepareAndPlayIdleSecond (*processor);
    runBlocks (state, *processor);
}
BENCHMARK (BM_IdleBlockAfterNote)->Unit (benchmark::kMicrosecond);

// The same texts read on the instrument's own message thread: the processor itself, in this
// process, whose message thread is this one.
static void BM_ValueTextsOnMessageThread (benchmark::State& state)
{
    auto processor = idleProcessor();
    readEveryValueText (state, *processor);
}
BENCHMARK (BM_ValueTextsOnMessageThread)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // One JUCE start for the whole run: the loaded modules stay loaded between benchmarks.
    juce::ScopedJuceInitialiser_GUI juceInit;
    programPath = argv[0];

    // --describe <bundle>: scans the bundle and prints its description, for a parent process.
    if (argc == 3 && juce::String (argv[1]) == "--describe")
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, argv[2]);
        if (types.isEmpty())
            return 1;
        std::fputs (types[0]->createXml()->toString().toRawUTF8(), stdout);
        return 0;
    }
    quorbelPlugin = std::make_unique<HostedPlugin> (bundleOf (QUORBEL_VST3_BINARY));
    emptyPlugin = std::make_unique<HostedPlugin> (bundleOf (BENCH_EMPTY_VST3_BINARY));

    if (! emptyInstrument().available())
        std::fprintf (stderr, "No empty instrument at %s: build target BenchEmptyInstrument_VST3 for the ratios.\n",
                      emptyInstrument().bundle.getFullPathName().toRawUTF8());

    const int result = runBenchmarksWithOwnDatabase (argc, argv, "quorbel-bench");
    quorbelPlugin.reset();
    emptyPlugin.reset();
    return result;
}
