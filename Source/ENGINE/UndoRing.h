#pragma once

#include <JuceHeader.h>
#include <memory>

#include "ENGINE/Records.h"

class Curve;

// One undoable state: the current curve (kind 0), the current sound's parameters and module
// order (kind 2), its sequencer (kind 3) or the master values (kind 4); kind 8 is empty.
struct UndoSnapshot
{
    enum Kind { curveKind = 0, paramsKind = 2, sequencerKind = 3, masterKind = 4, emptyKind = 8 };
    static constexpr int storedParams = quorbel::records::definedSoundParams;

    UndoSnapshot();
    ~UndoSnapshot();

    int kind = emptyKind;
    int sound = 0;
    int curve = 0;
    std::unique_ptr<Curve> curveCopy;       // made by the first curve snapshot: curveStorage()
    float params[storedParams] {};
    int moduleOrder[quorbel::records::moduleOrderEntries] {};
    quorbel::records::SqpRecord sequencer;
    float masterValues[quorbel::records::storedMasterValues] {};
    bool hasCurve = false, hasParams = false, hasSequencer = false, hasMaster = false;
    bool empty = true;
    juce::String label { "---empty---" };
    int sequenceNumber = -1;
    juce::int64 timestamp = 0;

    // Empties the snapshot; the curve and sequencer storage stay allocated.
    void reset();

    // The curve copy, made on first use (message thread).
    Curve& curveStorage();

    JUCE_DECLARE_NON_COPYABLE (UndoSnapshot)
};

// The last 30 undoable states. The engine fills `working` and commits it; undo and redo move
// `current` through the ring and copy the slot found there back into `working`.
class UndoRing
{
public:
    static constexpr int size = 30;

    UndoRing();
    ~UndoRing();

    void clear();
    // Stores `working` as the newest entry, dropping the redo branch first.
    void commit();
    static void copySnapshot (UndoSnapshot& target, const UndoSnapshot& source);

    int previousSlot() const noexcept { return (current + size - 1) % size; }
    int nextSlot() const noexcept     { return (current + 1) % size; }
    // Undo is refused when the slot before current is empty or is the newest entry.
    bool canUndo() const noexcept;
    bool canRedo() const noexcept;
    // The first undo from the newest entry saves the present state first.
    bool mustSaveBeforeUndo() const noexcept { return current == top && atTop; }

    // Moves one step and copies the slot into working; returns false when that slot is empty.
    bool stepBack();
    bool stepForward();

    UndoSnapshot slots[size];
    UndoSnapshot working;
    int current = -1;
    int top = -1;
    int latestSequence = -1;
    bool atTop = true;

private:
    JUCE_DECLARE_NON_COPYABLE (UndoRing)
};
