#pragma once

#include <JuceHeader.h>

class DataManager;

// The five preset kinds that hold a stored record, and the WAV sample.
enum T_Presettype : int
{
    presetCurve = 0, presetSound = 1, presetSequencer = 2, presetProgram = 3, presetMidiMap = 4,
    presetWav = 5, presetOther = 6
};

// Writing the current state of a kind into a preset file, and reading one back into the
// engine. The file holds the kind's record raw, as a zlib stream or in a ZIP archive; the
// writer always makes a one-entry ZIP.
namespace presets
{
    // Record size of a kind; 0 for kinds without a record.
    size_t recordSize (int kind) noexcept;

    // keepWhenEqual: a target that already holds this record is not rewritten.
    bool writePreset (DataManager& engine, const juce::File& target, int kind, bool keepWhenEqual = false);

    // whole: a sound also loads its sequencer, a sequencer preset all its patterns (else only
    // the first, into the current pattern). quiet: a program loads without the success message.
    // Returns whether a record was applied.
    bool readPreset (DataManager& engine, const juce::File& file, int kind, bool whole, int oscillator, bool quiet);
}
