#include "ENGINE/EngineRecords.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/RecordStore.h"
#include "ENGINE/SequencerRecord.h"
#include "ENGINE/SequencerStep.h"
#include "CURVES/Curve.h"

#include <cmath>

namespace quorbel::records
{
    namespace
    {
        // Parameters that records older than a version lack, and take their defaults.
        constexpr int idsBefore103013[] = { 602, 177, 178, 179, 267, 268, 269, 453, 473, 493, 513, 603, 604, 605, 606 };
        constexpr int idsBefore103018[] = { 181, 182, 183, 271, 272, 273 };
        constexpr int idsBefore103022[] = { 608, 609 };
        constexpr int portamentoModeId = 31;
        constexpr int maxRealignOffset = 88199;

        Curve& laneCurve (DataManager& e, int sound, int c) { return e.sounds[sound].curves.slots[c]; }

        bool prefIsOn (const juce::Value& v) { return (bool) v.getValue(); }

        float soundDefault (DataManager& e, int id)
        {
            return (float) juce::jlimit (0.0, 1.0, e.soundParams[id].getDefaultNormalised());
        }

        float tidyValue (float v, float fallback) noexcept
        {
            return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : fallback;
        }

        void setRealignPosition (DataManager& e, int sound, double position)
        {
            auto& r = e.phaseRealigns[sound];
            r.position = position;
            r.offsetSamples = juce::jlimit (0, maxRealignOffset, (int) std::lround (position * e.timing.samplesPerBeat));
        }

        LaneTargetLookup laneTargets (DataManager& e)
        {
            return [&e] (int stored) -> LaneTargetInfo
            {
                const auto& d = e.soundParams[juce::jlimit (0, numSoundParams - 1, stored)];
                const int id = juce::jlimit (0, numSoundParams - 1, (int) d.id);
                return { id, juce::String (d.name), d.automatable != 0 };
            };
        }

        void writePath (char* field, const juce::String& path)
        {
            std::memset (field, 0, 256);
            const auto utf8 = path.toUTF8();
            std::memcpy (field, utf8.getAddress(), juce::jmin ((size_t) 255, std::strlen (utf8.getAddress())));
        }
    }

    juce::String samplePathToStore (const juce::File& databaseFolder, const juce::String& path)
    {
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            return path;
        const juce::File file (path);
        if (databaseFolder != juce::File() && file.isAChildOf (databaseFolder))
            return file.getRelativePathFrom (databaseFolder);
        return path;
    }

    juce::String resolveStoredSamplePath (const juce::File& databaseFolder, const juce::String& stored)
    {
        // Absolute paths of this system, and drive paths written on another one, are kept;
        // anything else is relative to the database folder.
        if (stored.isEmpty())
            return {};
        if (juce::File::isAbsolutePath (stored) || stored.containsChar (':'))
            return stored;
        if (databaseFolder == juce::File())
            return {};
        return databaseFolder.getChildFile (stored.replaceCharacter ('\\', '/')).getFullPathName();
    }

    struct SoundSamples
    {
        StoredSamplePath generators[2];
        bool prepared = false;
    };

    namespace
    {
        // The generator kind a sound record gives generator g, as applying it will.
        int storedGeneratorKind (DataManager& e, const SoundRecord& r, int g)
        {
            const int id = g == 0 ? 101 : 191;     // each oscillator's " Engine"
            int n = r.paramCount;
            if (n == 0 || n > numSoundParams)
                n = numSoundParams;
            const float def = soundDefault (e, id);
            const float value = id < n ? tidyValue (r.params[id], def) : def;
            return (int) e.soundParams[id].fromNormalised (value);
        }

        // Each generator's stored path with its file work done: found again, read into the
        // generator's spare store. On the audio thread nothing is read (the loader takes it).
        void prepareSoundSamples (DataManager& e, const SoundRecord& r, int sound, SoundSamples& samples)
        {
            if (e.samplerServices.onAudioThread())
                return;
            const auto database = e.appFolders.databaseFolder;
            const char* paths[2] = { r.samplePathA, r.samplePathB };
            for (int g = 0; g < 2; ++g)
                samples.generators[g] = e.sounds[sound].generators[g].prepareStoredSamplePath (
                    resolveStoredSamplePath (database, readFixedText (paths[g], 256)), storedGeneratorKind (e, r, g));
            samples.prepared = true;
        }
    }

    //==============================================================================
    // Never called on the audio thread: the read scope would wait on its own program change.
    void storeSound (DataManager& e, SoundRecord& r, int sound)
    {
        const DataManager::OwnWork own (e);
        // A sound saved, copied or dragged is not read half way through a MIDI program change.
        const ProgramHandshake::ReadScope whole (e.programHandshake);
        sound = juce::jlimit (0, numSounds - 1, sound);
        r.paramCount = e.soundParams.definedParamCount;
        r.version = currentVersion;

        for (int c = 0; c < numCurves; ++c)
            storeCurve (laneCurve (e, sound, c), e.curveNames[sound][c], r.curves[c]);

        std::memcpy (r.params, e.soundParamValues[sound], sizeof (r.params));
        for (int i = 0; i < moduleOrderEntries; ++i)
            r.moduleOrder[i] = (int8_t) (e.sounds[sound].moduleOrder[i] & 0xff);

        storeSequencer (e.sequencer.slots[sound], r.sequencer);
        std::memcpy (r.midiLearn, e.sounds[sound].midiLearn, sizeof (r.midiLearn));
        writeFixedText (r.name, sizeof (r.name), e.soundNames[sound]);

        const auto database = e.appFolders.databaseFolder;
        writePath (r.samplePathA, samplePathToStore (database, e.sounds[sound].generators[0].samplerSlot.filePath));
        writePath (r.samplePathB, samplePathToStore (database, e.sounds[sound].generators[1].samplerSlot.filePath));

        const auto& realign = e.phaseRealigns[sound];
        r.realignOn = realign.realignOn ? 1 : 0;
        r.realignSecond = realign.secondFlag ? 1 : 0;
        r.realignPosition = (float) realign.position;
        e.polyLinks[sound].toBlock (r.linkSet);

        std::memset (r.unused0, 0, sizeof (r.unused0));
        std::memset (r.reserved0, 0, sizeof (r.reserved0));
        std::memset (r.reserved1, 0, sizeof (r.reserved1));
        std::memset (r.unused1, 0, sizeof (r.unused1));
    }

    // partOfProgram: one of a whole program's sounds, whose shown curve is not announced as a
    // curve change (poly followers load curves of their own).
    static void applySoundRecord (DataManager& e, const SoundRecord& r, int sound, bool notify, bool withSequencer, bool silent,
                                  SoundSamples* samples, bool partOfProgram)
    {
        sound = juce::jlimit (0, numSounds - 1, sound);
        SoundSamples own;
        if (samples == nullptr)
        {
            prepareSoundSamples (e, r, sound, own);
            samples = &own;
        }
        StateGate::ReplaceScope replace (e.stateGate);
        const auto version = r.version;
        auto& slot = e.sounds[sound];

        for (int c = 0; c < numCurves; ++c)
            e.curveNames[sound][c] = applyCurveRecord (r.curves[c], laneCurve (e, sound, c), c);

        // Parameter values: a count of 0 or above 1024 reads all 1024; a negative count none.
        int n = r.paramCount;
        if (n == 0 || n > numSoundParams)
            n = numSoundParams;
        auto* values = e.soundParamValues[sound];
        for (int id = 0; id < numSoundParams; ++id)
        {
            const float def = soundDefault (e, id);
            values[id] = id < n ? tidyValue (r.params[id], def) : def;
        }

        auto takeDefaults = [&] (const auto& ids) { for (int id : ids) values[id] = soundDefault (e, id); };
        if (version < versionParams103013) takeDefaults (idsBefore103013);
        if (version < versionParams103018) takeDefaults (idsBefore103018);
        if (version < versionParams103022) takeDefaults (idsBefore103022);

        if (version < versionLinkSet)
            e.polyLinks[sound].resetToDefault();
        else
            e.polyLinks[sound].fromBlock (r.linkSet);

        for (int id = 0; id < numSoundParams; ++id)
            e.applySoundParam (sound, id, false, 0.0);

        int order[moduleOrderRead];
        repairModuleOrder (r.moduleOrder, order);
        for (int i = 0; i < moduleOrderRead; ++i)
            slot.moduleOrder[i] = order[i];

        if (version < versionPortamentoMode)
        {
            values[portamentoModeId] = 0.0f;
            e.applySoundParam (sound, portamentoModeId, false, 0.0);
        }

        if (notify)
            e.fireEditor (e.onEffectOrderChanged);

        if (withSequencer)
            applySequencerRecord (e, r.sequencer, sound, false);

        if (! prefIsOn (e.appFolders.prefs.disableLoadMmpPresets))
        {
            std::memcpy (slot.midiLearn, r.midiLearn, sizeof (slot.midiLearn));
            slot.midiLearnList.rebuild (sound, slot.midiLearn);
        }

        e.soundNames[sound] = readFixedText (r.name, sizeof (r.name)).trim();
        if (sound == e.currentSound)
            e.soundNameCurrent = e.soundNames[sound];

        // Each generator keeps its stored path as the record holds it; the sampler kinds load
        // the file (found again by name under the database folder when it moved). A MIDI
        // program change recalls sounds on the audio thread, which reads no file: the sampler
        // loader takes the paths there.
        const auto database = e.appFolders.databaseFolder;
        const char* paths[2] = { r.samplePathA, r.samplePathB };
        for (int g = 0; g < 2; ++g)
        {
            auto& generator = slot.generators[g];
            if (e.samplerServices.onAudioThread())
            {
                char stored[257] {};
                std::memcpy (stored, paths[g], 256);
                e.samplerServices.loader.post (generator.samplerSlotIndex(), stored, SamplerLoader::Request::storedPath);
                continue;
            }
            const auto stored = readFixedText (paths[g], 256);
            generator.samplerSlot.storedPath = stored;
            generator.applyStoredSamplePath (resolveStoredSamplePath (database, stored),
                                             samples->prepared ? &samples->generators[g] : nullptr);
        }

        auto& realign = e.phaseRealigns[sound];
        if (version < versionPhaseRealign)
        {
            realign.reset (e.timing.samplesPerBeat);
        }
        else
        {
            realign.realignOn = r.realignOn != 0;
            realign.secondFlag = r.realignSecond != 0;
            setRealignPosition (e, sound, tidyValue (r.realignPosition, 0.25f));
        }

        // The record holds the samples of the rate it was stored at: the curves take their
        // lengths at this rate and tempo, each in the unit it was set in.
        e.recomputeTimeLengths (sound);

        // Every table built from this sound's curves is made again, whether the curve page
        // shows one of them or not, and for each sound of a program: announcing the shown
        // curve alone would leave a bins bank built from the previous sound's curve. Asked
        // with the new curves and values in place (the gate keeps blocks out until then).
        e.rebuildCurveTables (sound);

        // The pages show the sound just loaded.
        if (e.editorOpen && sound == e.currentSound)
        {
            e.reloadShownCurve (! partOfProgram);
            if (e.pageShown[1])
            {
                e.reapplyEnvelopeSwitches();
                e.reapplyOscEngineParams();
                e.refreshParamPage (-1);
            }
        }

        if (! silent)
            e.fireEditor (e.onParamChanged, 0, -2);

        slot.midiPlayer.stop();
        e.editorLink.flashCounter = 0;
        e.soundApplied = true;
        e.paramsChanged = true;
        e.curveChanged = true;
        // The host hears of the sound's values with or without an editor, silent or not:
        // otherwise its parameters would go on showing the previous sound's.
        if (e.postHostValuesRefresh)
            e.postHostValuesRefresh();
    }

    void applySound (DataManager& e, const SoundRecord& r, int sound, bool notify, bool withSequencer, bool silent, SoundSamples* samples)
    {
        const DataManager::OwnWork own (e);
        applySoundRecord (e, r, sound, notify, withSequencer, silent, samples, false);
    }

    //==============================================================================
    void storeSequencerRecord (DataManager& e, SqpRecord& r, int sound)
    {
        const DataManager::OwnWork own (e);
        storeSequencer (e.sequencer.slots[juce::jlimit (0, numSounds - 1, sound)], r);
    }

    void applySequencerRecord (DataManager& e, const SqpRecord& r, int sound, bool patternOnly)
    {
        const DataManager::OwnWork own (e);
        sound = juce::jlimit (0, numSounds - 1, sound);
        applySequencer (r, e.sequencer, sound, patternOnly, laneTargets (e));
        if (sound == e.currentSound && e.editorOpen)
        {
            e.sequencer.slots[sound].pianoRoll.fitNoteRange();
            e.sounds[sound].midiPlayer.stop();
        }
        SequencerStep::syncSeqPatternParams (e, sound, true);
        e.editorLink.flashCounter = 0;
    }

    //==============================================================================
    void storeMidiMapRecord (DataManager& e, MmpRecord& r)
    {
        const DataManager::OwnWork own (e);
        const ProgramHandshake::ReadScope whole (e.programHandshake);
        for (int s = 0; s < numSounds; ++s)
            std::memcpy (r.sounds[s], e.sounds[s].midiLearn, sizeof (r.sounds[s]));
        std::memcpy (r.master, e.masterMidiLearn, sizeof (r.master));
    }

    void applyMidiMapRecord (DataManager& e, const MmpRecord& r)
    {
        const DataManager::OwnWork own (e);
        for (int s = 0; s < numSounds; ++s)
        {
            std::memcpy (e.sounds[s].midiLearn, r.sounds[s], sizeof (r.sounds[s]));
            e.sounds[s].midiLearnList.rebuild (s, e.sounds[s].midiLearn);
        }
        std::memcpy (e.masterMidiLearn, r.master, sizeof (r.master));
        e.masterMidiLearnList.rebuild (-1, e.masterMidiLearn);
        e.paramsChanged = true;
    }

    //==============================================================================
    void storeProgram (DataManager& e, ProgramRecord& r)
    {
        const DataManager::OwnWork own (e);
        const ProgramHandshake::ReadScope whole (e.programHandshake);
        std::memset (r.head, 0, sizeof (r.head));
        for (int s = 0; s < numSounds; ++s)
            storeSound (e, r.sounds[s], s);

        r.masterCount = storedMasterValues;
        for (int i = 0; i < storedMasterValues; ++i)
            r.masterValues[i] = juce::jlimit (0.0f, 1.0f, e.masterParamValues[i]);
        std::memcpy (r.masterMidiLearn, e.masterMidiLearn, sizeof (r.masterMidiLearn));
        std::memset (r.reserved0, 0, sizeof (r.reserved0));
        std::memset (r.reserved1, 0, sizeof (r.reserved1));
    }

    namespace
    {
        // The pages show the program just applied (a program chosen in the editor also shows
        // its current curve whole) and the undo history starts again.
        void showAppliedProgram (DataManager& e, bool hostRestore)
        {
            const int current = juce::jlimit (0, numSounds - 1, e.currentSound);
            if (e.editorOpen)
            {
                if (e.pageShown[1])
                {
                    e.reapplyEnvelopeSwitches();
                    e.reapplyOscEngineParams();
                    e.updateFilterMode (current);
                    e.refreshParamPage (-1);
                }
                if (e.pageShown[0])
                {
                    if (! hostRestore)
                        e.resetCurveZoom();
                    // Shown and marked, not passed on: every poly follower has just taken its
                    // own curves from the program.
                    e.reloadShownCurve (false);
                    e.curveChanged = true;
                }
            }
            if (! hostRestore)
            {
                e.fireEditor (e.onParamChanged, 0, -3);
                e.fireEditor (e.onMasterParamChanged, -1);
                e.fireEditor (e.onProgramApplied);
            }

            e.soundNameCurrent = e.soundNames[current];
            e.paramsChanged = true;
            // The page's next refresh rebuilds it whole (a refresh of all waits for it off the
            // message thread).
            if (DataManager::isEditorThread())
                e.paramPage.pageSound = -1;
            else
                e.refreshParamPage (-1);
            e.undo.clear();
        }
    }

    void applyProgram (DataManager& e, const ProgramRecord& r, bool hostRestore)
    {
        const DataManager::OwnWork own (e);
        SoundSamples samples[numSounds];
        for (int s = 0; s < numSounds; ++s)
            prepareSoundSamples (e, r.sounds[s], s, samples[s]);
        StateGate::ReplaceScope replace (e.stateGate);

        for (int s = 0; s < numSounds; ++s)
            applySoundRecord (e, r.sounds[s], s, ! hostRestore, true, hostRestore, &samples[s], true);

        // A count of 0 or above 6 reads all six; a negative count none.
        int n = r.masterCount;
        if (n == 0 || n > storedMasterValues)
            n = storedMasterValues;

        constexpr int tempoId = 5;
        const bool loadMaster = ! prefIsOn (e.appFolders.prefs.disableLoadMasterPresets);
        const bool loadBpm = ! prefIsOn (e.appFolders.prefs.disableLoadBpm);
        for (int id = 0; id < n; ++id)
        {
            if (! loadMaster && ! (id == tempoId && loadBpm))
                continue;
            e.masterParamValues[id] = tidyValue (r.masterValues[id], e.masterParamValues[id]);
            e.applyMasterParam (id, false);
        }

        if (! prefIsOn (e.appFolders.prefs.disableLoadMmpPresets))
        {
            std::memcpy (e.masterMidiLearn, r.masterMidiLearn, sizeof (e.masterMidiLearn));
            e.masterMidiLearnList.rebuild (-1, e.masterMidiLearn);
        }

        // A record that stores fewer than six master values holds no tempo: the tempo stays.
        if (juce::JUCEApplicationBase::isStandaloneApp() && loadBpm && n > tempoId)
        {
            auto bpm = e.masterParams[tempoId].fromNormalised (e.masterParamValues[tempoId]);
            if (! (bpm > 20.0 && bpm <= 300.0))
                bpm = 150.0;
            e.setTempo (bpm, false);
        }

        e.presetLoaded = true;
        e.paramsChanged = true;
        e.editorLink.flashCounter = 0;

        // The editor's side touches the pages and the undo history, which the message thread
        // owns: an apply on the audio thread (a MIDI program change, where nothing may be
        // allocated) or on a host's own thread leaves it for the message thread.
        const bool messageThread = juce::MessageManager::getInstanceWithoutCreating() == nullptr
                                   || (DataManager::isEditorThread()
                                       && e.editorCallsHeldOn.load (std::memory_order_relaxed) != juce::Thread::getCurrentThreadId());
        if (messageThread)
        {
            showAppliedProgram (e, hostRestore);
        }
        else
        {
            e.programShowPending.store (hostRestore ? 1 : 2, std::memory_order_release);
            if (e.postProgramShow)
                e.postProgramShow();
        }
        if (e.postHostValuesRefresh)
            e.postHostValuesRefresh();
    }

    void showPendingProgram (DataManager& e)
    {
        if (const int pending = e.programShowPending.exchange (0, std::memory_order_acq_rel); pending != 0)
            showAppliedProgram (e, pending == 1);
    }
}
