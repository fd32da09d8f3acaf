// The processor's exchange of whole programs with the host: the state chunk and the
// host's program list.

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/EngineRecords.h"
#include "FILES/PresetContainer.h"
#include "FILES/PresetFiles.h"

using namespace quorbel;

namespace
{
    constexpr const char* defaultMidiMapName = "default.mmp";

    bool prefReadsOne (const juce::Value& v) { return (int) v.getValue() == 1; }
}

juce::File Quorbel_AudioProcessor::defaultMidiMapFile() const
{
    const auto folder = engine.appFolders.mmpFolder;
    return folder == juce::File() ? juce::File() : folder.getChildFile (defaultMidiMapName);
}

Quorbel_AudioProcessor::HostCall::HostCall (Quorbel_AudioProcessor& processor)
{
    // The instance lock first, then the message lock: a message thread waiting for the instance
    // lock (an editor load) never grants the message lock, and the bounded wait then goes on
    // knowing that thread runs none of the instance's code.
    if (! processor.engine.stateGate.isInBlockOnThisThread())
        own.emplace (processor.engine.instanceLock);
    if (processor.engine.hostCallNeedsMessageLock())
        lock.emplace (hostCallLockWait);
    // Kept apart from the audio thread as a whole-state apply is: a block starting meanwhile is
    // silent. While blocks run they take the writes themselves, so there is seldom any left.
    if (processor.engine.hostValueInbox.hasAny())
    {
        const StateGate::ReplaceScope replace (processor.engine.stateGate);
        processor.applyPendingHostValues();
    }
}

void Quorbel_AudioProcessor::applyPendingHostValues()
{
    constexpr int soundValues = HostParams::sounds * HostParams::soundParams;
    engine.hostValueInbox.drain ([this] (int index, float value)
    {
        if (index < soundValues)
        {
            if (auto* p = hostSoundParams[index / HostParams::soundParams][index % HostParams::soundParams])
                p->applyToEngine (value);
        }
        else if (index - soundValues < HostParams::masterParams)
        {
            if (auto* p = hostMasterParams[index - soundValues])
                p->applyToEngine (value);
        }
    });
}

void Quorbel_AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const HostCall call (*this);
    // The current skin file is created when it is missing, never replaced here: edits made to
    // it by hand survive until "Reload skin file", and "Save changes to skin" is what replaces it.
    engine.saveSkin (false);

    // The preferences, and the user's MIDI map as "default.mmp", are saved beside the state.
    // Hosts ask for the state often (every save, autosaves, each new instance): files that
    // already hold the same bytes are left alone rather than rewritten and synced each time.
    // The preset writer makes the map's folder again when it went while the instance ran, and
    // says " write access error " when it may not.
    engine.writeConfig (false);
    if (const auto mmp = defaultMidiMapFile(); mmp != juce::File())
        presets::writePreset (engine, mmp, presetMidiMap, true);

    engine.logMessage ("HOST getState Request: Sending CHUNK");

    // The program goes into a record of this call's own, not the work record that a MIDI
    // program change fills on the audio thread meanwhile (and "Recall original" reads): the
    // chunk never mixes the two, and the work record keeps the last program loaded.
    auto record = std::make_unique<records::ProgramRecord>();
    records::storeProgram (engine, *record);
    // Hosts ask for the state at every save and when an instance is made: the fastest deflate
    // level takes about a third of level 9's time; a new instance's chunk is 7.6 kB, not 4.2.
    destData = presetfiles::encodeZip (record.get(), sizeof (*record), presetfiles::entryName, 1);
}

bool Quorbel_AudioProcessor::restoreProgramChunk (const void* data, int sizeInBytes)
{
    const HostCall call (*this);
    engine.logMessage ("_Receiving chunk from host..");
    const HostValuesPostHold noLaterPush (*this);
    constexpr size_t recordSize = sizeof (records::ProgramRecord);

    // Decoded into a scratch block first: the work record and the engine are only touched
    // once a whole record of the right size is in hand.
    juce::MemoryBlock record;
    presetfiles::DecodeResult result;
    if (data != nullptr && sizeInBytes > 0)
        result = presetfiles::decodeHostChunk (data, (size_t) sizeInBytes, recordSize, record);

    // An entry of the record's size is read even when it is then refused (cut short, or its
    // CRC does not match): a half-read record would mix the new program with the old one.
    if (result.zipEntryOfSize)
        engine.logMessage ("_Reading as compressed data");
    switch (result.packing)
    {
        case presetfiles::Packing::raw:
            engine.logMessage ("size mattes...");
            engine.logMessage ("_Reading uncompressed chunk");
            break;
        case presetfiles::Packing::zlib: engine.logMessage ("_Reading zlib compressed chunk"); break;
        case presetfiles::Packing::zip:
        case presetfiles::Packing::none: break;
    }

    const bool loaded = result.ok && record.getSize() == recordSize;
    // The restore, up to the host's values brought level with it, runs with the audio thread
    // kept out (its blocks are silent meanwhile): a MIDI program change fills the same work
    // record from inside a block, and no block renders from sounds half restored.
    const StateGate::ReplaceScope replace (engine.stateGate);
    if (loaded)
    {
        auto& work = engine.programRecords[0];
        std::memcpy (static_cast<void*> (&work), record.getData(), recordSize);
        records::applyProgram (engine, work, true);
        engine.logMessage ("_Decompressing Chunk success");
        engine.programList.currentName = "reloaded";
        engine.programList.displayText = "reloaded";
        engine.presetLoaded = true;
    }
    else
    {
        engine.logMessage ("_Parsing Chunk error or invalid file");
    }
    engine.logMessage (DataManager::logSeparator);

    // The user's own map replaces the restored one, through the preset reader as any map load.
    if (prefReadsOne (engine.appFolders.prefs.disableLoadMmpPresets))
        presets::readPreset (engine, defaultMidiMapFile(), presetMidiMap, true, -1, false);

    if (loaded)
    {
        const std::lock_guard<std::mutex> lock (hostPushLock);
        updateAllHostParams();
    }
    return loaded;
}

void Quorbel_AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreProgramChunk (data, sizeInBytes);
}

void Quorbel_AudioProcessor::updateAllHostParams()
{
    updateHostParams (-1, -1);
    for (int i = 0; i < records::storedMasterValues; ++i)
        if (hostMasterParams[i] != nullptr)
            hostMasterParams[i]->updateFromEngine();
}

//==============================================================================
int Quorbel_AudioProcessor::getCurrentProgram()
{
    // The host is told of 128 programs: a file further down a longer list reads as the last.
    return juce::jlimit (0, getNumPrograms() - 1, engine.programList.currentIndex.load());
}

void Quorbel_AudioProcessor::setCurrentProgram (int index)
{
    const HostCall call (*this);
    const HostValuesPostHold noLaterPush (*this);
    const auto file = engine.programList.fileForSlot (index);
    if (file != juce::File())
        loadProgramFile (file, true);
    updateAllHostParams();
}

bool Quorbel_AudioProcessor::loadProgramFile (const juce::File& file, bool quiet)
{
    return presets::readPreset (engine, file, presetProgram, true, 0, quiet);
}

const juce::String Quorbel_AudioProcessor::getProgramName (int index)
{
    // No host call lock: the list is an immutable snapshot any thread reads (hosts ask for all
    // 128 names as an instance is made).
    return engine.programList.getProgramName (index);
}

void Quorbel_AudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    const HostCall call (*this);
    auto& list = engine.programList;
    if (index < 0 || index >= list.size())
        return;

    const bool renamingCurrent = list.currentIndex.load() == index;
    const auto moved = list.renameProgram (index, newName);
    list.scanFolder (list.getScannedFolder());
    updateHostDisplay();
    if (moved != juce::File())
    {
        // The rescan keeps the current file's place; a current file renamed stays current.
        if (renamingCurrent)
            list.currentIndex = list.indexOf (moved);
        list.setCurrentFile (moved.getFullPathName());
    }
}
