#pragma once

#include "CURVES/Curve.h"

// Reading a curve at a position. Safe on the audio thread: nothing here allocates,
// locks, or writes to the curve being read (segment nudges and spline knots are
// worked out in locals).

// Value 0..1 of a curve at X, a fraction 0..1 of its length. With useWorkspace the
// points come from the workspace's display arrays (view coordinates of the edited
// curve) and the exact solver is used throughout.
// Reads the curve's own arrays: the editor's view of the curve it is changing.
float evaluateCurveData (const Curve& curve, double X, bool useWorkspace) noexcept;

// The engine's read: the copy the editor published while it edits the curve, else the
// curve's own arrays (Curve::playedPoints).
float evaluatePlayedCurve (const Curve& curve, double X) noexcept;

// Either of the above with the points given; the curve supplies the workspace and view.
float evaluateCurvePoints (const Curve& curve, const CurvePointsView& points, double X, bool useWorkspace) noexcept;

// Bends x through shape function `shape` (1..57) with bend -1..1. Codes 42..57 read
// curve (shape - 42) of soundCurves, an array of the sound's sixteen curves; when
// soundCurves is null those codes return x.
double shapeSegment (double x, double bend, int shape, const Curve* soundCurves) noexcept;

// The Bezier parameter u solving x(u) = X on a cubic with x0 = X + d0 etc.
// (a = -x0 + 3 x1 - 3 x2 + x3). Exact closed form with its small nudge.
double cubicBezierParamExact (double d0, double d1, double d2, double a) noexcept;
// Single-precision cube roots and cosines; the caller checks the result.
double cubicBezierParamFast (double d0, double d1, double d2, double a) noexcept;
// The first root in 0..1 of u^3 + a u^2 + b u + c (closed form, exact cube roots), or 1.
double cubicMonicRootExact (double a, double b, double c) noexcept;
