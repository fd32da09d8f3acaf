// What the mouse does to the trigger, volume and chain lanes on the sequencer page.
// Message thread; every write is a single word the stepping reads whole, and note events
// are rebuilt through the posted request (never in place).

#include "SEQUENCER/SequencerModel.h"

namespace
{
    // Presses use the half-open test, and moves use the inclusive one, so a pointer on the far
    // edge still counts as hovering.
    bool inside (float x, float y, float l, float t, float r, float b) noexcept { return x >= l && x < r && y >= t && y < b; }
    bool insideInclusive (float x, float y, float l, float t, float r, float b) noexcept { return x >= l && x <= r && y >= t && y <= b; }
    constexpr const char* trigorHelp = "Trigor | Y vel, X gate , Rclic delete, CTRL = affect all. MiddleBt = draw vels.";
}

//==============================================================================
int TrigorLane::onStepAt (float x, float y) const noexcept
{
    const int p = seq::clampPattern (currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    for (int i = 0; i < n; ++i)
    {
        // Only steps exactly on are tested. The bar runs from the step's dot for length times
        // width, capped at x1, and rises above gateBottom by twice the row height scaled by
        // velocity. The first step whose bar contains the point is returned.
        if (on[p][i] != 1.0f)
            continue;
        const float left = dotLeft[i];
        const float right = juce::jmin (left + length[p][i] * width * on[p][i], x1);
        const float top = gateBottom - velocity[p][i] * 2.0f * (rowBottom - rowTop);
        if (inside (x, y, left, top, right, gateBottom))
            return i;
    }
    return -1;
}

float TrigorLane::gateSpace (bool toNext)
{
    // With no dragged step, the last maximumGate is returned unchanged.
    if (gateDragStep < 0 || gateDragStep >= seq::stepsPerPattern)
        return maximumGate;
    const int p = seq::clampPattern (currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    float end = x1;
    if (toNext)
        for (int j = gateDragStep + 1; j < n; ++j)
            if (on[p][j] == 1.0f)
            {
                end = dotLeft[j];
                break;
            }
    // The result is in units of width. Dots at 0.1 and 0.3, width 0.8 and gap 0.01 give 0.2 / 0.8
    // - 0.01 = 0.24.
    maximumGate = (end - dotLeft[gateDragStep]) / width - (toNext ? gap : 0.0f);
    return maximumGate;
}

int TrigorLane::lastOnAtOrBefore (int step) const noexcept
{
    const int p = seq::clampPattern (currentPattern);
    // Searches backward from step, capped at the last index, and returns -1 when no step is on.
    for (int i = juce::jmin (step, seq::stepsPerPattern - 1); i >= 0; --i)
        if (on[p][i] == 1.0f)
            return i;
    return -1;
}

void TrigorLane::drawVelocity (float x, float y)
{
    if (onCursor)
        onCursor (juce::MouseCursor::PointingHandCursor);
    editedStep = stepAt (x);
    // Velocity goes to the note whose gate covers the pointer, which is the last step on at or
    // before it. When there is none, the step under the pointer is used.
    if (const int s = lastOnAtOrBefore (editedStep); s >= 0)
        editedStep = s;
    const int p = seq::clampPattern (currentPattern);
    // The row's bottom gives 1 and gateBottom gives 0, clamped.
    velocity[p][editedStep] = juce::jlimit (0.0f, 1.0f, (gateBottom - y) / (gateBottom - rowBottom));
    if (onRebuildEvents)
        onRebuildEvents();
}

void TrigorLane::adjustGateAndVelocity (float gateDelta, float velocityDelta, bool all)
{
    const int p = seq::clampPattern (currentPattern);
    auto adjust = [&] (int s)
    {
        // The gate stays between minimumGate and maximumGate, and the upper bound is never below
        // the lower.
        length[p][s] = juce::jlimit (minimumGate, juce::jmax (minimumGate, maximumGate), length[p][s] + gateDelta);
        velocity[p][s] = juce::jlimit (0.0f, 1.0f, velocity[p][s] + velocityDelta);
    };

    if (all)
    {
        // With ctrl, steps ctrlFirst to ctrlEnd - 1 change, clamped to the pattern, and clampGates
        // then runs over every active step.
        for (int s = juce::jmax (0, ctrlFirst); s < juce::jmin (ctrlEnd, seq::stepsPerPattern); ++s)
            adjust (s);
        clampGates (0, juce::jlimit (1, seq::stepsPerPattern, stepCount));
    }
    else if (gateDragStep >= 0)
    {
        adjust (gateDragStep);
        // Velocity is shown on a 0 to 127 scale and truncated, so 0.5 shows as 63.
        infoText = "vel " + juce::String ((int) (velocity[p][gateDragStep] * 127.0f)) + "- "
                 + "gate " + juce::String (length[p][gateDragStep], 2);
        infoShown = 1;
    }
    if (onRebuildEvents)
        onRebuildEvents();
}

bool TrigorLane::handleDown (float x, float y, bool doubleClick, bool right, bool middle, int lastTriggered)
{
    const int p = seq::clampPattern (currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);

    if (inside (x, y, x0, rowBottom, x1, gateBottom))
    {
        // In the gate area: the middle button draws velocities, a double click gives the step full
        // velocity and gate and refits all gates, a right click deletes the note under the
        // pointer, and a left press starts a gate drag.
        if (middle)
        {
            dragging = paintStarted = gateMode = 1;
            drawVelocity (x, y);
            return true;
        }
        if (doubleClick)
        {
            const int s = stepAt (x);
            velocity[p][s] = 1.0f;
            length[p][s] = 1.0f;
            fitGates (0, n, false, 0.0f);
            if (onRebuildEvents)
                onRebuildEvents();
            return false;
        }
        if (right)
        {
            paintStarted = dragging = 1;
            const int s = onStepAt (x, y);
            if (s >= 0)
                on[p][s] = 0.0f;
            if (onRebuildEvents)
                onRebuildEvents();
            // Removing the note that last triggered also calls onDropAndStop.
            if (s >= 0 && s == lastTriggered && onDropAndStop)
                onDropAndStop();
            return false;
        }
        paintStarted = dragging = 1;
        if (const int s = lastOnAtOrBefore (stepAt (x)); s >= 0)
            gateDragStep = s;
        gateMode = 1;
        // The gate first gets room up to the lane's end. When no step is on at or before the
        // pointer, gateDragStep keeps its value, -1 after endDrag, and a single-step gate drag
        // then changes nothing.
        if (gateDragStep >= 0)
            maximumGate = (x1 - dotLeft[gateDragStep]) / width;
        return true;
    }

    if (inside (x, y, x0, rowTop, x1, rowBottom))
    {
        dragging = 1;
        gateMode = 0;
        paintStarted = painting = 1;
        // A press on the row switches the step under the pointer on with the left button or off
        // with the right. A step newly switched on gets its gate fitted.
        editedStep = stepAt (x);
        paintValue = right ? 0.0f : 1.0f;
        on[p][editedStep] = paintValue;
        if (onRebuildEvents)
            onRebuildEvents();
        if (paintValue == 0.0f && editedStep == lastTriggered && onDropAndStop)
            onDropAndStop();
        if (on[p][editedStep] == 1.0f)
            fitGate (editedStep);
        return true;
    }
    return false;
}

bool TrigorLane::handleMove (float x, float y, float gateDelta, float velocityDelta, bool ctrl, bool right, bool middle,
                             int lastTriggered)
{
    const int p = seq::clampPattern (currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    const bool inRow = insideInclusive (x, y, x0, rowTop, x1, rowBottom);
    const bool inGate = insideInclusive (x, y, x0, rowBottom, x1, gateBottom);

    const bool nowHover = inRow || inGate;
    // Help is sent only when the pointer enters the lane.
    if (nowHover && ! hover && onHelp)
        onHelp (trigorHelp, false);
    hover = nowHover ? 1 : 0;

    // A middle-button drag keeps drawing velocity before any other branch is tried.
    if (dragging && middle)
    {
        drawVelocity (x, y);
        return true;
    }

    auto switchOff = [&] (int s)
    {
        on[p][s] = 0.0f;
        if (onRebuildEvents)
            onRebuildEvents();
        if (s == lastTriggered && onDropAndStop)
            onDropAndStop();
    };

    // A right drag erases: in the row, each step that is on as the pointer passes over it; in the
    // gate area, the note bar under the pointer.
    if (right)
    {
        if (inRow)
        {
            const int s = stepAt (x);
            if (on[p][s] == 1.0f)
                switchOff (s);
            return true;
        }
        if (inGate)
        {
            if (const int s = onStepAt (x, y); s >= 0)
                switchOff (s);
            return true;
        }
    }
    else if (dragging && paintStarted && ! gateMode && inRow)
    {
        // A left drag along the row switches steps on. A new step gets a gate of 0.99 / n and full
        // velocity, and clampGates then runs from the step before it.
        const int s = stepAt (x);
        if (on[p][s] != 1.0f)
        {
            on[p][s] = 1.0f;
            length[p][s] = 0.99f / (float) n;
            clampGates (juce::jmax (0, s - 1), s + 1);
            velocity[p][s] = 1.0f;
            if (onRebuildEvents)
                onRebuildEvents();
        }
        return true;
    }

    if (dragging && gateMode)
    {
        // The velocity delta is scaled by -10, so a delta of -0.01 adds 0.1 to the velocity.
        adjustGateAndVelocity (gateDelta, -10.0f * velocityDelta, ctrl);
        // A sounding note whose gate now ends before the play cursor would be held to the
        // next loop: drop it.
        if (gateDragStep >= 0 && gateDragStep == lastTriggered && gateDelta != 0.0f)
        {
            // x position of the play cursor, worked out from currentStep the same way as the dots.
            const float cursorLeft = x0 + ((float) currentStep / (float) n) * width;
            const float barRight = juce::jmin (dotLeft[gateDragStep] + length[p][gateDragStep] * width * on[p][gateDragStep], x1);
            if (cursorLeft > barRight && onDropAndStop)
                onDropAndStop();
        }
        if (inGate && onCursor)
            onCursor (juce::MouseCursor::TopRightCornerResizeCursor);
    }
    return dragging != 0;
}

bool TrigorLane::endDrag()
{
    if (! dragging)
        return false;
    gateMode = paintStarted = painting = 0;
    editedStep = gateDragStep = -1;
    infoShown = 0;
    dragging = 0;
    return true;
}

//==============================================================================
void GatorLane::setValueAt (float x, float y)
{
    if (! drawing)
        return;
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    // The step is clamped to 0 through n - 1. y0 gives a volume of 1 and y1 gives 0.
    editedStep = juce::jlimit (0, n - 1, (int) ((float) n * (x - x0) / (x1 - x0)));
    volume[seq::clampPattern (currentPattern)][editedStep] = juce::jlimit (0.0f, 1.0f, 1.0f - (y - y0) / (y1 - y0));
    refresh();
}

void GatorLane::press (float x, float y, bool doubleClick, bool right)
{
    gestureActive = 1;
    if (! doubleClick && ! right)
    {
        drawing = 1;
        setValueAt (x, y);
    }
    else
    {
        // Double and right clicks alternate between filling the first stepCount volumes with 1 and
        // with 0, starting with 1.
        resetState = resetState == 0 ? 1 : 0;
        auto& row = volume[seq::clampPattern (currentPattern)];
        std::fill (row, row + juce::jlimit (1, seq::stepsPerPattern, stepCount), (float) resetState);
    }
    refresh();
}

bool GatorLane::release()
{
    if (! gestureActive)
        return false;
    drawing = 0;
    editedStep = -1;
    refresh();
    gestureActive = 0;
    return true;
}

//==============================================================================
int ChainorLane::cellAt (float x) noexcept
{
    // The lane's width is split into eight slots and clamped to the last cell, so a press in the
    // middle picks cell 4.
    pressedCell = juce::jlimit (0, seq::numChainCells - 1, (int) (8.0f * (x - x0) / (x1 - x0)));
    return pressedCell;
}

bool ChainorLane::handleDown (float x, float y, bool doubleClick, bool right)
{
    // The range fader is tested first, so its presses never reach the cells.
    if (insideInclusive (x, y, range.left, range.top, range.right, range.bottom))
    {
        held = busy = 1;
        range.mouseDown (x, y, doubleClick, right);
        return true;
    }
    if (! insideInclusive (x, y, x0, y0, x1, y1))
        return false;

    held = busy = 1;
    if (doubleClick)
    {
        // A double click stores the cell in the atomic jumpRequest and ends the gesture at once.
        jumpRequest.store (cellAt (x));
        handleUp();
        return true;
    }
    if (right)
    {
        // Right clicks alternate between resetCells and setting every cell to 0.
        resetState = resetState == 0 ? 1 : 0;
        if (resetState == 1)
            resetCells();
        else
            for (auto& c : cells)
                c = 0.0f;
    }
    else
    {
        cellDrag = 1;
        dragCell = cellAt (x);
    }
    return true;
}

bool ChainorLane::handleUp()
{
    if (! busy)
        return false;
    held = cellDrag = 0;
    pressedCell = -1;
    // Releasing also ends any drag of the range fader.
    range.mouseUp();
    busy = 0;
    return true;
}
