// Start-up of the sound engine: the generators' links and first tables, the modulation
// sources, the render hooks of the block processing, and the table worker.

#include "ENGINE/DataManager.h"

void wireModulationSources (DataManager& e);

TableBuildWorker::TableBuildWorker (Generator* const* list, int n)
    : generators (list), count (n)
{
}

TableBuildWorker::~TableBuildWorker()
{
    stop();
}

void TableBuildWorker::start()
{
    thread.start();
}

void TableBuildWorker::stop()
{
    // A build in progress finishes first (a bank takes a few milliseconds).
    thread.stop();
}

void TableBuildWorker::runPending() noexcept
{
    for (int i = 0; i < count; ++i)
    {
        // Acquire loads, so whatever the audio thread wrote before it set a request is seen here
        // before the build or level pass reads it.
        if (generators[i]->wave.pendingBuild.load (std::memory_order_acquire) != 0)
            generators[i]->runPendingBuild();
        if (generators[i]->levelsPending.load (std::memory_order_acquire))
            computeSamplerLevels (*generators[i]);
    }
    // Runs once per pass, after every generator, even when no build was pending.
    if (alsoRun)
        alsoRun();
}

void DataManager::initSoundEngine()
{
    // Tables given in sharedTables are used first; otherwise each generator links to the
    // process-wide tables.
    const auto* random = sharedTables.randomTables != nullptr ? sharedTables.randomTables : &RandomTables::get();
    const auto* shapes = sharedTables.lookupTables != nullptr ? sharedTables.lookupTables : &LookupTables::get();

    for (int s = 0; s < numSounds; ++s)
    {
        auto& slot = sounds[s];
        for (int g = 0; g < 2; ++g)
        {
            auto& gen = slot.generators[g];
            gen.soundIndex = s;
            gen.generatorIndex = g;
            gen.randomTables = random;
            gen.shapeTables = shapes;
            gen.engineSampleRate = &timing.sampleRate;
            gen.curveA = slot.curves.find (4);
            gen.curveB = slot.curves.find (5);
            for (int j = 0; j < GeneratorWaveState::numHarmonics; ++j)
                gen.wave.harmonicMultipliers[j] = 2048.0 * (j + 1);
            gen.buildWavetable (0, 0.0);
            // Sound-major order: sound 2, generator 1 lands at index 5, the list the table worker
            // walks.
            generatorList[s * 2 + g] = &gen;
        }
    }

    voiceBuffers.ensure();
    wireModulationSources (*this);

    audioHooks.processLfos = [this] { processLfos(); };
    audioHooks.renderSound = [this] (int s) { renderSound (s); };

    // Made only on the first call; a later call keeps the same worker and its alsoRun and just
    // starts its thread again.
    if (tableWorker == nullptr)
    {
        tableWorker = std::make_unique<TableBuildWorker> (generatorList, numSounds * 2);
        tableWorker->alsoRun = [this] { serviceModuleRings(); };
    }
    tableWorker->start();
    wireSamplerSlots();
}
