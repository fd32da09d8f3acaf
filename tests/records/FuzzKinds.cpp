/*
 * Builds the list of record kinds the records fuzzer works on: each kind pairs the bytes of a
 * valid starting record with a per-kind number. The curve and sequencer kinds also get an apply
 * function that loads a mutated record into live state. That state is held by a shared pointer so
 * it outlives this function. The midi map, sound and program kinds carry only their initialised
 * bytes.
 */
#include "RecordsFuzz.h"

#include "CURVES/Curve.h"
#include "ENGINE/RecordStore.h"
#include "ENGINE/SequencerRecord.h"

using namespace quorbel::records;

namespace recordsfuzz
{
    namespace
    {
        template <typename Record>
        juce::MemoryBlock bytesOf (const Record& r) { return juce::MemoryBlock (&r, sizeof (r)); }

        template <typename Record>
        const Record& as (const juce::MemoryBlock& m)
        {
            // Only a block of exactly the record's size may be reinterpreted; the check runs in
            // debug builds only.
            jassert (m.getSize() == sizeof (Record));
            return *static_cast<const Record*> (m.getData());
        }
    }

    std::vector<Kind> makeKinds()
    {
        std::vector<Kind> kinds;

        {
            // The curve is shared between the kind and its lambda, so the lambda's target lives as
            // long as the kind.
            auto curve = std::make_shared<Curve>();
            CurveRecord r;
            storeCurve (*curve, "fuzz", r);
            Kind k { "curve", bytesOf (r), 900, {}, curve };
            k.apply = [curve] (const juce::MemoryBlock& m)
            {
                applyCurveRecord (as<CurveRecord> (m), *curve, 2);
                for (int i = 0; i < curve->settings.pointCount; ++i)   // every counted point is readable
                    (void) curve->x[i];
            };
            kinds.push_back (std::move (k));
        }
        {
            // The model reads the current sound through a pointer, so the int sits beside the
            // model in one heap object that the lambda keeps alive.
            struct Seq { int current = 0; SequencerModel model { &current, {}, {}, {}, {} }; };
            auto seqState = std::make_shared<Seq>();
            seqState->model.clearSound (0);
            SqpRecord r;
            storeSequencer (seqState->model.slots[0], r);
            Kind k { "sequencer", bytesOf (r), 900, {}, seqState };
            k.apply = [seqState] (const juce::MemoryBlock& m)
            {
                auto& rec = as<SqpRecord> (m);
                // Applied once with the flag false and once with it true, so both paths run on the
                // same mutated bytes before note events are rebuilt.
                applySequencer (rec, seqState->model, 0, false, {});
                applySequencer (rec, seqState->model, 0, true, {});
                seqState->model.buildNoteEvents (0);
            };
            kinds.push_back (std::move (k));
        }
        {
            MmpRecord r;
            initialise (r);
            kinds.push_back ({ "midi map", bytesOf (r), 300, {}, {} });
        }
        {
            auto r = std::make_unique<SoundRecord>();
            initialise (*r);
            kinds.push_back ({ "sound", bytesOf (*r), 300, {}, {} });
        }
        {
            auto r = std::make_unique<ProgramRecord>();
            initialise (*r);
            kinds.push_back ({ "program", bytesOf (*r), 150, {}, {} });
        }
        return kinds;
    }
}
