#pragma once

#include <cstdint>

// A shape template being dragged from the template column onto a curve segment.
struct ShapeDragState
{
    bool active = false;
    bool overWindow = false;   // the pointer is over the drawing area
    int shape = -1;            // template 0..15
    int targetSegment = -1;    // segment under the drop position while over the drawing area
    float dropX = -1.0f;       // fraction of the drawing area's width
    float dropY = -1.0f;       // 0.5 while a drag lasts

    void resetToIdle() noexcept { *this = ShapeDragState(); }
};

// What the curve editor page keeps in the engine: the switches of the curve tools, the
// duration fader's lock and scope link, the shape drag and the pan gesture. The engine
// outlives its editors, so these survive closing and reopening the editor.
struct CurvePageState
{
    int lastPressedTool = -1;
    uint8_t showTimeCursor = 0;
    uint8_t showSoundWave = 0;
    uint8_t showNodeInfo = 0;
    uint8_t drawMode = 0;
    uint8_t gridMenuRequest = 0;
    uint8_t fuseRequest = 0;
    uint8_t pendingAreaAction = 0;     // consumed by the drawing area's next press
    uint8_t durationLocked = 0;
    uint8_t scopeFollowsCurve = 0;
    uint8_t faderDirty = 0;            // the scope's curve link changed: repaint the fader
    bool panning = false;              // the middle button drags the curve view
    ShapeDragState shapeDrag;

    // The curve editing window's gesture state, read by its layers and the segment bar.
    uint8_t pointerInside = 0;         // the pointer is over the editing window
    int pickedPoint = -1;              // point picked by the last left press, -1 for none
    int draggedPoint = -1;             // point being dragged, -1 for none
    float pickRadius = 0.025f;         // in fractions of the window
    float previewHalfLine = 0.025f;    // the insertion preview's half line length
    float previewDot = 4.0f;           // and its dot, in pixels
};
