/*
 * Keeps the undo history in a ring of 30 snapshot slots. commit copies working into the slot after
 * current, first emptying the redo branch. stepBack and stepForward move current one slot and copy
 * that slot back into working. Sequence numbers, not slot indices, order the entries, since the
 * index wraps.
 */
#include "ENGINE/UndoRing.h"
#include "CURVES/Curve.h"

UndoSnapshot::UndoSnapshot()
{
    quorbel::records::initialise (sequencer);
}

UndoSnapshot::~UndoSnapshot() = default;

Curve& UndoSnapshot::curveStorage()
{
    // Allocated only on first use, so snapshots of other kinds hold no curve.
    if (curveCopy == nullptr)
        curveCopy = std::make_unique<Curve>();
    return *curveCopy;
}

void UndoSnapshot::reset()
{
    kind = emptyKind;
    sound = 0;
    curve = 0;
    hasCurve = hasParams = hasSequencer = hasMaster = false;
    empty = true;
    label = "---empty---";
    sequenceNumber = -1;
    timestamp = 0;
}

//==============================================================================
UndoRing::UndoRing() = default;
UndoRing::~UndoRing() = default;

void UndoRing::clear()
{
    current = top = latestSequence = -1;
    atTop = true;
    working.reset();
    for (auto& s : slots)
        s.reset();
}

void UndoRing::copySnapshot (UndoSnapshot& t, const UndoSnapshot& s)
{
    // Self-copy returns early. The curve is copied only when the source holds one; otherwise the
    // target's old curve stays in storage with hasCurve false.
    if (&t == &s)
        return;
    t.kind = s.kind;
    t.sound = s.sound;
    t.curve = s.curve;
    if (s.hasCurve && s.curveCopy != nullptr)
        copyCurve (t.curveStorage(), *s.curveCopy);
    std::memcpy (t.params, s.params, sizeof (t.params));
    std::memcpy (t.moduleOrder, s.moduleOrder, sizeof (t.moduleOrder));
    t.sequencer = s.sequencer;
    std::memcpy (t.masterValues, s.masterValues, sizeof (t.masterValues));
    t.hasCurve = s.hasCurve;
    t.hasParams = s.hasParams;
    t.hasSequencer = s.hasSequencer;
    t.hasMaster = s.hasMaster;
    t.empty = s.empty;
    t.label = s.label;
    t.sequenceNumber = s.sequenceNumber;
    t.timestamp = s.timestamp;
}

void UndoRing::commit()
{
    // After undos, current sits below top, and every entry newer than current's by sequence number
    // is emptied. Example: entries 0..4, two undos leave current on 2, so 3 and 4 go and the new
    // entry takes sequence 3.
    if (current >= 0 && current != top)
    {
        const int branchPoint = slots[current].sequenceNumber;
        for (auto& s : slots)
            if (s.sequenceNumber > branchPoint)
                s.reset();
    }

    const int base = current >= 0 ? slots[current].sequenceNumber : -1;
    // Wraps after 30 entries, overwriting the oldest.
    current = (current + 1) % size;
    working.timestamp = juce::Time::currentTimeMillis();
    working.empty = false;
    latestSequence = working.sequenceNumber = base + 1;
    copySnapshot (slots[current], working);
    top = current;
    atTop = true;
}

bool UndoRing::canUndo() const noexcept
{
    if (current < 0)
        return false;
    // The first undo from the newest entry saves the present state first and then recalls
    // that entry itself, so a single recorded step can be undone.
    if (mustSaveBeforeUndo())
        return ! slots[current].empty;
    const int p = previousSlot();
    // Once the ring has wrapped, the slot before the oldest entry holds the newest one, so
    // stepping there is refused.
    return ! slots[p].empty && p != top;
}

bool UndoRing::canRedo() const noexcept
{
    return current >= 0 && ! slots[nextSlot()].empty && current != top;
}

bool UndoRing::stepBack()
{
    // Moves without checking; canUndo and canRedo tell whether the step reaches a recorded entry.
    current = previousSlot();
    copySnapshot (working, slots[current]);
    return ! working.empty;
}

bool UndoRing::stepForward()
{
    current = nextSlot();
    copySnapshot (working, slots[current]);
    return ! working.empty;
}
