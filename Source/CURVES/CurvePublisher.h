#pragma once

#include "CURVES/Curve.h"
#include "ENGINE/StateGate.h"

#include <memory>

// Hands a curve the editor changes in place to the audio thread one whole state at a time.
//
// While an edit is open on a curve, the engine reads a published copy of it (a CurveFrame,
// Curve::playedPoints) and the editor is free to write the curve's own arrays. Each step of
// the edit copies the curve into the spare frame and swaps it in with one atomic exchange;
// the retired frame is written again only once the block that may have read it has ended.
// Closing the edit hands the curve's own arrays back to the engine. Message thread only.
//
// Two frames (about 18 kB) are made at the first edit and kept; no block is ever skipped.
class CurvePublisher
{
public:
    explicit CurvePublisher (StateGate& g) noexcept : gate (g) {}
    ~CurvePublisher();

    // Opens an edit of `curve` (closing an edit of another curve first). Waits, at most, for
    // the block running now: it may still be reading the curve's own arrays.
    void begin (Curve& curve);
    // Publishes the edited curve as it stands now.
    void publish();
    // Hands the curve's own arrays back to the engine.
    void end();

    bool isEditing (const Curve& curve) const noexcept { return edited == &curve; }
    bool isEditing() const noexcept { return edited != nullptr; }

private:
    struct Slot
    {
        std::unique_ptr<CurveFrame> frame;
        StateGate::BlockMark retired;      // the block that may still read it
    };

    CurveFrame& takeSpare();
    void retire (const CurveFrame* frame);

    StateGate& gate;
    Curve* edited = nullptr;
    Slot slots[2];
    int live = -1;                          // the slot published now, or -1
};

// One mouse handler's worth of edits: opens an edit of the curve when none is open on it,
// and on leaving publishes the curve as it stands (or, with `last`, ends the edit).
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
