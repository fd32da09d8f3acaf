/*
 * Builds the list of record kinds the fuzz test mutates: for each, a valid record's bytes, an
 * iteration count, an apply function and a shared owner that keeps the apply target alive. The
 * curve and sequencer kinds apply to standalone objects, while the MIDI map, sound and program
 * kinds share one processor's engine, so their applies build on one another's state. After a sound
 * or program is applied, expectSoundInRange checks the invariants any bytes must leave behind, and
 * ASSERT_* failures there stop only that helper.
 */
#include "RecordsFuzz.h"

#include <gtest/gtest.h>

#include "CURVES/Curve.h"
#include "ENGINE/EngineRecords.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/RecordStore.h"
#include "ENGINE/SequencerRecord.h"

using namespace quorbel::records;

namespace recordsfuzz
{
    namespace
    {
        // Copies the record's object bytes, which become the valid input the fuzzer starts from.
        template <typename Record>
        juce::MemoryBlock bytesOf (const Record& r) { return juce::MemoryBlock (&r, sizeof (r)); }

        // Reads a decoded block as a record; the size check is a debug assertion only, so callers
        // must pass blocks of exactly the record's size.
        template <typename Record>
        const Record& as (const juce::MemoryBlock& m)
        {
            jassert (m.getSize() == sizeof (Record));
            return *static_cast<const Record*> (m.getData());
        }
    }

    // What any applied sound must satisfy, whatever bytes it came from.
    void expectSoundInRange (DataManager& e, int s)
    {
        // Marks each module type seen, so the order must be a permutation of 0..19 with no repeats
        // or values out of range.
        bool seen[20] = {};
        for (int i = 0; i < 20; ++i)
        {
            const int m = e.sounds[s].moduleOrder[i];
            ASSERT_TRUE (m >= 0 && m < 20 && ! seen[m]) << "module order slot " << i;
            seen[m] = true;
        }
        for (float v : e.soundParamValues[s])
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
        const auto& slot = e.sequencer.slots[s];
        ASSERT_TRUE (slot.currentPattern >= 0 && slot.currentPattern < 8);
        for (int r : slot.rates)
            ASSERT_TRUE (r >= 0 && r <= 12);
        for (int c = 0; c < 16; ++c)
        {
            const auto& curve = e.sounds[s].curves.slots[c];
            // Allowed point counts are 4, 7, 10 and so on up to 1024, since 1023 is 3 × 341.
            ASSERT_TRUE (curve.settings.pointCount >= 4 && curve.settings.pointCount <= 1024);
            ASSERT_EQ ((curve.settings.pointCount - 1) % 3, 0);
        }
        ASSERT_TRUE (e.phaseRealigns[s].offsetSamples >= 0 && e.phaseRealigns[s].offsetSamples <= 88199);
    }

    std::vector<Kind> makeKinds()
    {
        std::vector<Kind> kinds;

        {
            auto curve = std::make_shared<Curve>();
            CurveRecord r;
            storeCurve (*curve, "fuzz", r);
            // The empty braces are the apply function, set just below; the shared curve is the
            // owner that keeps it alive for the lambda.
            Kind k { "curve", bytesOf (r), 900, {}, curve };
            k.apply = [curve] (const juce::MemoryBlock& m)
            {
                applyCurveRecord (as<CurveRecord> (m), *curve, 2);
                // Touching each counted point lets AddressSanitizer flag a count that reaches past
                // the point arrays.
                for (int i = 0; i < curve->settings.pointCount; ++i)   // every counted point is readable
                    (void) curve->x[i];
            };
            kinds.push_back (std::move (k));
        }
        {
            // The model keeps a pointer to current, so both live in one shared object whose
            // address does not change.
            struct Seq { int current = 0; SequencerModel model { &current, {}, {}, {}, {} }; };
            auto seqState = std::make_shared<Seq>();
            seqState->model.clearSound (0);
            SqpRecord r;
            storeSequencer (seqState->model.slots[0], r);
            Kind k { "sequencer", bytesOf (r), 900, {}, seqState };
            k.apply = [seqState] (const juce::MemoryBlock& m)
            {
                auto& rec = as<SqpRecord> (m);
                // Applies the same record with the flag off and on, then builds note events, so
                // every path that reads the sequencer meets the mutated values.
                applySequencer (rec, seqState->model, 0, false, {});
                applySequencer (rec, seqState->model, 0, true, {});
                seqState->model.buildNoteEvents (0);
            };
            kinds.push_back (std::move (k));
        }
        // The engine-level kinds go through a real engine, MIDI-learn tables included.
        std::shared_ptr<Quorbel_AudioProcessor> processor (new Quorbel_AudioProcessor());
        auto& engine = processor->getEngine();
        engine.editorOpen = false;
        engine.appFolders.prefs.disableLoadMmpPresets = false;
        {
            auto r = std::make_unique<MmpRecord>();
            storeMidiMapRecord (engine, *r);
            // Fewer iterations for the engine kinds, and fewer still for the program, because each
            // apply goes through a whole engine.
            Kind k { "midi map", bytesOf (*r), 300, {}, processor };
            k.apply = [&engine] (const juce::MemoryBlock& m) { applyMidiMapRecord (engine, as<MmpRecord> (m)); };
            kinds.push_back (std::move (k));
        }
        {
            auto r = std::make_unique<SoundRecord>();
            storeSound (engine, *r, 0);
            Kind k { "sound", bytesOf (*r), 300, {}, processor };
            k.apply = [&engine] (const juce::MemoryBlock& m)
            {
                applySound (engine, as<SoundRecord> (m), 1, true, true, false);
                expectSoundInRange (engine, 1);
            };
            kinds.push_back (std::move (k));
        }
        {
            auto r = std::make_unique<ProgramRecord>();
            storeProgram (engine, *r);
            Kind k { "program", bytesOf (*r), 150, {}, processor };
            k.apply = [&engine] (const juce::MemoryBlock& m)
            {
                applyProgram (engine, as<ProgramRecord> (m), true);
                for (int s = 0; s < 4; ++s)
                    expectSoundInRange (engine, s);
            };
            kinds.push_back (std::move (k));
        }
        return kinds;
    }
}
