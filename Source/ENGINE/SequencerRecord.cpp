/*
 * Converts a sound's sequencer slot to and from its stored record. `storeSequencer` packs every
 * pattern's step values, automation points, chain cells, lane settings, loop, swing and rates into
 * 8-bit fields. `applySequencer` restores them into a `SequencerModel`, either completely or only
 * into the current pattern, gating newer fields by the record's version, and finally reselects the
 * pattern and refreshes the model's shown state. Lane target ids wider than one byte are split
 * between a low-byte array and a tagged high-byte block, which `storedLaneTarget` reassembles.
 */
#include "ENGINE/SequencerRecord.h"

namespace quorbel::records
{
    void storeSequencer (const SeqSoundSlot& slot, SqpRecord& r) noexcept
    {
        r.version = currentVersion;

        for (int p = 0; p < numPatterns; ++p)
            for (int s = 0; s < stepsPerPattern; ++s)
            {
                r.volume[p][s] = toUnit8 (slot.volume.volume[p][s]);
                r.triggerOn[p][s] = toUnit8 (slot.trigger.on[p][s]);
                r.triggerLength[p][s] = toUnit8 (slot.trigger.length[p][s]);
                r.triggerVelocity[p][s] = toUnit8 (slot.trigger.velocity[p][s]);
                r.notes[p][s] = slot.pianoRoll.notes[p][s];
            }

        for (int k = 0; k < numAutomationLanes; ++k)
            for (int p = 0; p < numPatterns; ++p)
                for (int m = 0; m < pointsPerLane; ++m)
                    r.automation[k][p][m] = toUnit8 (slot.lanes[k].values[p][m]);

        // One memset clears both the high-byte block and the reserved bytes, so unused fields are
        // stored as zeros before the tag is written.
        std::memset (static_cast<void*> (&r.targetHigh), 0, sizeof (r.targetHigh) + sizeof (r.reserved));
        std::memcpy (r.targetHigh.tag, targetHighTag, sizeof (targetHighTag));
        r.oldRate = 0;
        for (int i = 0; i < numChainCells; ++i)
            r.chainCells[i] = toUnit8 (slot.chain.cells[i]);

        for (int k = 0; k < numAutomationLanes; ++k)
        {
            const auto& lane = slot.lanes[k];
            r.laneEnabled[k] = lane.enabled;
            // A target id of 300 is stored as low byte 44 and high byte 1.
            r.laneTargetLow[k] = (uint8_t) (lane.targetId & 0xff);
            r.targetHigh.high[k] = (uint8_t) ((lane.targetId >> 8) & 0xff);
            r.laneRangeLow[k] = toUnit8 (lane.minimum);
            r.laneRangeHigh[k] = toUnit8 (lane.maximum);
            r.laneHalfClock[k] = lane.halfClock;
        }

        r.currentPattern = (uint8_t) slot.currentPattern;
        r.sequencerOn = slot.sequencerOn;
        r.chainOn = slot.chain.chainOn;
        r.chainRangeStart = toUnit8 (slot.chain.range.rawStart);
        r.chainRangeEnd = toUnit8 (slot.chain.range.rawEnd);
        r.loopStart = toUnit8 (slot.loop.rawStart);
        r.loopEnd = toUnit8 (slot.loop.rawEnd);

        for (int i = 0; i < numPatterns; ++i)
        {
            r.swing[i].on = slot.swing[i].on;
            r.swing[i].gridIndex = (uint8_t) (int) slot.swing[i].gridIndex;
            r.swing[i].amount = toUnit8 (slot.swing[i].amount);
            r.swing[i].reserved = 0;
            r.rates[i] = (uint8_t) slot.rates[i];
        }
    }

    int storedLaneTarget (const SqpRecord& r, int lane) noexcept
    {
        int id = r.laneTargetLow[lane];
        // The high byte counts only when the tag is present; records without it yield the low byte
        // alone, and a reassembled id outside the parameter range also falls back to the low byte.
        if (std::memcmp (r.targetHigh.tag, targetHighTag, sizeof (targetHighTag)) == 0)
        {
            const int wide = id | (r.targetHigh.high[lane] << 8);
            if (wide < numSoundParams)
                id = wide;
        }
        return id;
    }

    void applySequencer (const SqpRecord& r, SequencerModel& model, int sound, bool patternOnly,
                         const LaneTargetLookup& lookup)
    {
        sound = juce::jlimit (0, numSounds - 1, sound);
        auto& slot = model.slots[sound];
        const auto version = r.version;

        // In pattern-only mode the record's pattern 0 is written into the slot's current pattern;
        // otherwise pattern i goes to pattern i.
        const int firstTarget = patternOnly ? seq::clampPattern (slot.currentPattern) : 0;
        const int count = patternOnly ? 1 : numPatterns;

        for (int i = 0; i < count; ++i)
        {
            const int src = patternOnly ? 0 : i;
            const int dst = firstTarget + i;

            for (int s = 0; s < stepsPerPattern; ++s)
            {
                slot.volume.volume[dst][s] = fromUnit8 (r.volume[src][s]);
                slot.trigger.on[dst][s] = fromUnit8 (r.triggerOn[src][s]);
                slot.trigger.length[dst][s] = fromUnit8 (r.triggerLength[src][s]);
                slot.trigger.velocity[dst][s] = fromUnit8 (r.triggerVelocity[src][s]);
                slot.pianoRoll.notes[dst][s] = r.notes[src][s];
            }

            // Automation points are written only for selected lanes, each inside an edit scope on
            // that lane.
            for (int k = 0; k < numAutomationLanes; ++k)
                if (slot.lanes[k].selected != 0)
                {
                    const AutomationLane::EditScope edit (slot.lanes[k]);
                    for (int m = 0; m < pointsPerLane; ++m)
                        slot.lanes[k].values[dst][m] = fromUnit8 (r.automation[k][src][m]);
                }
        }

        // Chain cells are per slot rather than per pattern, so a pattern-only load leaves them
        // alone.
        if (! patternOnly)
            for (int i = 0; i < numChainCells; ++i)
                slot.chain.cells[i] = fromUnit8 (r.chainCells[i]);

        for (int k = 0; k < numAutomationLanes; ++k)
        {
            auto& lane = slot.lanes[k];
            if (lane.selected == 0)
                continue;

            lane.enabled = r.laneEnabled[k] != 0 ? 1 : 0;
            // Without a lookup the stored id is taken as is and marked not automatable, so its id
            // text becomes "+" and its name stays empty.
            const auto info = lookup ? lookup (storedLaneTarget (r, k)) : LaneTargetInfo { storedLaneTarget (r, k), {}, false };
            lane.targetId = juce::jlimit (0, numSoundParams - 1, info.id);
            lane.setRange (fromUnit8 (r.laneRangeLow[k]), fromUnit8 (r.laneRangeHigh[k]));
            lane.halfClock = r.laneHalfClock[k] != 0 ? 1 : 0;
            lane.automatable = info.automatable ? 1 : 0;
            lane.idText = info.automatable ? juce::String (lane.targetId) : juce::String ("+");
            lane.targetName = info.automatable ? info.hostName : juce::String();
        }

        if (! patternOnly)
        {
            slot.currentPattern = seq::clampPattern (r.currentPattern);
            slot.sequencerOn = r.sequencerOn != 0 ? 1 : 0;
            slot.chain.chainOn = r.chainOn != 0 ? 1 : 0;
            slot.chain.range.rawStart = fromUnit8 (r.chainRangeStart);
            slot.chain.range.rawEnd = fromUnit8 (r.chainRangeEnd);
            slot.chain.range.setValues();
        }

        // Records older than `versionPatternRates` hold one rate, which every pattern receives.
        for (int p = 0; p < numPatterns; ++p)
            slot.rates[p] = seq::clampRate (version >= versionPatternRates ? r.rates[p] : r.oldRate);

        slot.loop.rawStart = fromUnit8 (r.loopStart);
        slot.loop.rawEnd = fromUnit8 (r.loopEnd);
        slot.loop.setValues();

        // Older records carry no swing fields, so their swing settings are reset instead of read.
        if (version >= versionSwingSettings)
        {
            for (int i = 0; i < numPatterns; ++i)
            {
                auto& sw = slot.swing[i];
                sw.on = r.swing[i].on != 0 ? 1 : 0;
                sw.setAmount (fromUnit8 (r.swing[i].amount));
                sw.setGridIndex ((float) r.swing[i].gridIndex);
            }
        }
        else
        {
            slot.resetSwingSettings();
        }

        // Reselecting the pattern and reapplying the rate mode make the restored values take
        // effect; the shown rate and pattern are refreshed only when this sound is the one on
        // display.
        model.selectPattern (sound, slot.currentPattern, true);
        model.applyRateMode (sound);

        if (model.currentSound != nullptr && *model.currentSound == sound)
        {
            model.shownRate = model.currentRate (sound);
            model.shownPattern = slot.currentPattern;
            model.refreshSelectors();
        }
        model.redraw = 1;
    }
}
