#pragma once

#include "CURVES/Curve.h"
#include "ENGINE/StateGate.h"

#include <memory>
#include <vector>

// Hands a curve the editor changes in place to the audio thread one whole state at a time.
//
// While an edit is open on a curve, the engine reads a published copy of it (a CurveFrame,
// Curve::playedPoints) and the editor is free to write the curve's own arrays. Each step of
// the edit copies the curve into a spare frame and swaps it in with one atomic exchange;
// the retired frame is written again only once the block that may have read it has ended.
// Closing the edit hands the curve's own arrays back to the engine. Message thread only.
//
// Two kinds of edit, which may meet on one curve:
// - a gesture (begin, publish, end): one curve at a time, from a press to its release;
// - a held change (hold, release, or the scoped CurveEdit): one whole change of any curve,
//   published before it runs and after it ends, then handed back unless a gesture or an
//   outer change still holds the curve.
//
// Two frames (about 18 kB) per curve edited at once are made when first needed and kept;
// no block is ever skipped.
class CurvePublisher
{
public:
    explicit CurvePublisher (StateGate& g) noexcept : gate (g) {}
    ~CurvePublisher();

    // Opens the gesture's edit of `curve` (ending a gesture on another curve first). Waits,
    // at most, for the block running now: it may still be reading the curve's own arrays.
    void begin (Curve& curve);
    // Publishes the gesture's curve as it stands now.
    void publish();
    // Ends the gesture.
    void end();

    // One whole change of `curve`: hold publishes the curve as it stands (waiting, at most,
    // for the block running now); release publishes the changed curve and hands it back.
    // Holds nest.
    void hold (Curve& curve);
    void release (Curve& curve);

    bool isEditing (const Curve& curve) const noexcept { return find (curve) != nullptr; }
    // A gesture is open.
    bool isEditing() const noexcept { return gestureCurve != nullptr; }

    StateGate& stateGate() noexcept { return gate; }

private:
    struct Slot
    {
        std::unique_ptr<CurveFrame> frame;
        StateGate::BlockMark retired;      // the block that may still read it
    };
    struct Edit
    {
        Curve* curve = nullptr;
        int holds = 0;
        bool gesture = false;
        int live = -1;                      // the slot published now
    };

    Edit* find (const Curve& curve) noexcept;
    const Edit* find (const Curve& curve) const noexcept;
    Edit& open (Curve& curve);
    void close (const Curve& curve);
    void publish (Edit& edit);
    int takeSpare();
    bool isLive (int slot) const noexcept;
    void retire (const CurveFrame* frame);

    StateGate& gate;
    std::vector<Edit> edits;
    std::vector<Slot> slots;
    Curve* gestureCurve = nullptr;
};

// One mouse handler's worth of a gesture's edits: opens the gesture on the curve when none
// is open on it, and on leaving publishes the curve as it stands (or, with `last`, ends the
// gesture). Only for handlers between a press and its release.
class CurveEditStep
{
public:
    CurveEditStep (CurvePublisher& publisher, Curve* curve, bool last = false);
    ~CurveEditStep();

    CurveEditStep (const CurveEditStep&) = delete;
    CurveEditStep& operator= (const CurveEditStep&) = delete;

private:
    CurvePublisher& publisher;
    const bool last;
};

// One whole change of a curve made in place, from any path: the engine plays the curve as it
// was until the change is over, then the changed curve. Inside a gesture on the same curve
// it publishes the change and leaves the gesture open. Off the message thread (a program
// change on the audio thread) the change is made behind the state gate instead.
class CurveEdit
{
public:
    CurveEdit (CurvePublisher& publisher, Curve* curve);
    ~CurveEdit();

    CurveEdit (const CurveEdit&) = delete;
    CurveEdit& operator= (const CurveEdit&) = delete;

private:
    CurvePublisher& publisher;
    Curve* const curve;
    const bool gated;
};
