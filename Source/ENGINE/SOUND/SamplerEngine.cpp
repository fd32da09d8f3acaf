// The engine's side of the sampler slots: their links and loader, the poly-mode copy of
// sample paths, stepping through files and WAV presets.

#include "ENGINE/DataManager.h"
#include "ENGINE/EngineRecords.h"

// Points each generator's sampler slot at the one shared services object, then gives the loader
// numSounds * 2 generators and starts its thread.
void DataManager::wireSamplerSlots()
{
    auto& services = samplerServices;
    services.folders = &appFolders;
    services.formats = &audioFormats;
    services.gate = &stateGate;
    services.log = [this] (const juce::String& text) { logMessage (text); };
    for (auto& slot : sounds)
        for (auto& generator : slot.generators)
            generator.samplerSlot.services = &services;
    services.loader.setGenerators (generatorList, numSounds * 2);
    services.loader.start();
}

// Copies sound's sampler paths to the sounds that follow it. For example, poly type 1 copies sound
// 0 to sounds 1, 2 and 3, and poly type 2 copies sound 0 to 1 and sound 2 to 3. Poly type 3 copies
// sound 0 to 1, and any other case copies nothing.
void DataManager::syncSamplerSlots (int sound)
{
    // Which sounds follow which, by the poly type.
    int targets[3] {};
    int count = 0;
    if (polyType == 1 && sound == 0)
        targets[count++] = 1, targets[count++] = 2, targets[count++] = 3;
    else if (polyType == 2 && (sound == 0 || sound == 2))
        targets[count++] = sound + 1;
    else if (polyType == 3 && sound == 0)
        targets[count++] = 1;

    const auto database = appFolders.databaseFolder;
    for (int t = 0; t < count; ++t)
        for (int g = 0; g < 2; ++g)
        {
            const auto& source = sounds[sound].generators[g].samplerSlot;
            auto& target = sounds[targets[t]].generators[g];
            // Each target keeps the source's path as stored and takes the resolved one as its file
            // path; only sampler-kind generators load it.
            const auto path = quorbel::records::resolveStoredSamplePath (database, source.filePath);
            target.samplerSlot.storedPath = source.filePath;
            target.samplerSlot.filePath = path;
            if (target.isSamplerKind())
                target.loadSamplerPath (path);
        }
}

void DataManager::stepSamplerFile (int sound, int generator, int direction)
{
    // Out-of-range indices and generators of other kinds are ignored.
    if (sound < 0 || sound >= numSounds || generator < 0 || generator > 1)
        return;
    auto& g = sounds[sound].generators[generator];
    if (! g.isSamplerKind())
        return;
    if (direction > 0)
        g.nextSamplerWav();
    else
        g.previousSamplerWav();
    // In poly mode the new file is then copied to the following sounds.
    if (polyActive)
        syncSamplerSlots (sound);
}

bool DataManager::loadWavIntoGenerator (const juce::File& file, int generator)
{
    // The current sound is clamped into range, and any generator other than 1 means generator 0.
    // The flag is set even when the load fails.
    const int s = juce::jlimit (0, numSounds - 1, currentSound);
    auto& g = sounds[s].generators[generator == 1 ? 1 : 0];
    const bool loaded = g.loadSamplerWav (file.getFullPathName());
    g.flag = true;
    return loaded;
}
