#pragma once

#include <JuceHeader.h>

#include "ENGINE/Records.h"

class DataManager;

// The engine's stored records: built from its live data and applied back. Whole-state
// replacements (a sound, a program) close the engine's state gate while they write, so the
// audio thread never renders from a half-applied sound.
namespace quorbel::records
{
    void storeSound (DataManager& engine, SoundRecord& record, int sound);
    // The sample files a sound record names, read before the record is applied.
    struct SoundSamples;
    // notify: announce the effect order; withSequencer: also load the embedded sequencer;
    // silent: no parameter-changed callback. The record's sample files are read first (or were
    // read into `samples`), so the state gate is held only while the record is copied in.
    void applySound (DataManager& engine, const SoundRecord& record, int sound,
                     bool notify, bool withSequencer, bool silent, SoundSamples* samples = nullptr);

    void storeSequencerRecord (DataManager& engine, SqpRecord& record, int sound);
    void applySequencerRecord (DataManager& engine, const SqpRecord& record, int sound, bool patternOnly);

    void storeMidiMapRecord (DataManager& engine, MmpRecord& record);
    void applyMidiMapRecord (DataManager& engine, const MmpRecord& record);

    // Reads the whole program, never while a MIDI program change is being applied.
    void storeProgram (DataManager& engine, ProgramRecord& record);
    // Applied off the message thread (a MIDI program change, a host's own thread), the
    // editor's side of it (pages, undo history) is left for the message thread, which runs
    // it through showPendingProgram.
    void applyProgram (DataManager& engine, const ProgramRecord& record, bool hostRestore);
    void showPendingProgram (DataManager& engine);

    // A stored sample path made absolute: relative paths are taken from the database folder.
    juce::String resolveStoredSamplePath (const juce::File& databaseFolder, const juce::String& stored);
    // The path as stored: relative to the database folder when the file lies inside it.
    juce::String samplePathToStore (const juce::File& databaseFolder, const juce::String& path);
}
