#pragma once

#include "CURVES/CurveEvaluation.h"

// One sound's curves: the sixteen lane curves in slots 0..15, then the three morph
// curves (ids -1, -2, -3) in slots 16..18.
struct CurveBank
{
    static constexpr int numLaneCurves = 16;
    static constexpr int numSlots = 19;

    Curve slots[numSlots];

    // Sets every curve's indices and points the lane curves at the engine's shared
    // editing state, grid and timing (the morph curves get their indices and timing).
    // Hooks are the engine's to install.
    void wire (int sound, CurveEditingState& state, GridSettings& grid, EngineTiming& timing) noexcept;

    // Slot of a curve id: 0..15, or -1..-3 for the morph curves; null for any other id.
    Curve* find (int id) noexcept;
    const Curve* find (int id) const noexcept;

    // Value 0..1 of curve `id` at x. cacheSel is accepted for callers that pass it; the
    // evaluation keeps no cache, so every reader sees the same result.
    float evaluate (int id, double x, bool useWorkspace = false, bool cacheSel = false) const noexcept;

    // shapeSegment with this sound's curves as codes 42..57.
    double shape (double x, double bend, int shapeCode) const noexcept;

    // Blends curves a and b point by point into a morph curve and reads it at x.
    // l picks morph curve -3, else f or g pick -2, else -1; h clears the target's
    // segment types and blends even at weight 0 or 1.
    double morph (int a, int b, double x, double weight, bool f, bool g, bool h, bool l) noexcept;
};
