#pragma once

#include "ENGINE/Records.h"
#include "SEQUENCER/SequencerModel.h"

#include <functional>

// Store and apply of one sound's sequencer as its stored record.
namespace quorbel::records
{
    // What the parameter table says about an automation lane's target.
    struct LaneTargetInfo
    {
        int id = 0;
        juce::String hostName;
        bool automatable = false;
    };
    using LaneTargetLookup = std::function<LaneTargetInfo (int storedId)>;

    void storeSequencer (const SeqSoundSlot& slot, SqpRecord& record) noexcept;

    // Writes the record into the sound's sequencer. With patternOnly, the record's first
    // pattern goes into the current pattern and the chain, current pattern and switches stay.
    // Automation lanes whose selected flag is off keep their points and settings.
    void applySequencer (const SqpRecord& record, SequencerModel& model, int sound, bool patternOnly,
                         const LaneTargetLookup& lookup);

    // The automation target id a record holds for lane k: the low byte, widened by the
    // high byte this writer keeps in the reserved area.
    int storedLaneTarget (const SqpRecord& record, int lane) noexcept;
}
