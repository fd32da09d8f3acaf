#pragma once

#include "CURVES/Curve.h"

#include <utility>
#include <vector>

// Item ids of the curve tools menus ("Process cv:" and "Shape:"). Each id is one
// whole-curve operation of applyCurveTool.
enum CurveTool
{
    toolTwoPoints = 1, toolFlat = 2, toolDoubleSize = 3, toolHalfSize = 4, toolRoll50 = 5,
    toolSin3 = 6, toolTri3 = 7, toolSaw3 = 8, toolSqr3 = 9, toolMirrorX = 10, toolRandomX = 11,
    toolSin4 = 12, toolTri4 = 13, toolSaw4 = 14, toolSqr4 = 15, toolMirrorY = 16, toolRandomY = 17,
    toolSin5 = 18, toolTri5 = 19, toolSaw5 = 20, toolSqr5 = 21, toolXFibonacci = 22, toolYAlt01 = 23,
    toolSteps12 = 24, toolSteps16 = 25, toolSteps24 = 26, toolSteps32 = 27, toolRoll25 = 29,
    toolRamp = 30, toolSteps8 = 31, toolSubdivide = 32, toolEqualX = 33, toolLinTans = 34,
    toolFlatTans = 35, toolGridSlice = 36, toolNormalize = 37, toolTraceRef = 38, toolSteps48 = 39,
    toolSteps64 = 40, toolXHarmonic = 41, toolXCompressLeft = 42, toolXCompressRight = 43,
    toolPasteAfter = 44, toolImportSeqLane = 97, toolVectorize = 98, toolCancel = 99
};

// The two menus in menu order: (label, id). Ids 97 and 98 are the editor's own commands.
const std::vector<std::pair<const char*, int>>& processMenuEntries();
const std::vector<std::pair<const char*, int>>& shapeMenuEntries();

// Applies one menu entry to the curve through its workspace: records the undo step
// " from menu", shows the whole curve, clears the selection, applies the tool (ids 97, 98,
// 99 and unknown ids apply nothing) and notifies the change. `other` is the curve clipboard
// ("Paste after"), or null.
void applyCurveTool (Curve& curve, int tool, const Curve* other);
