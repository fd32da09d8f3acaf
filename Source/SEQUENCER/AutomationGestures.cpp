// What the mouse does to an automation lane on the sequencer page: its buttons, the output
// range fader, the record fader and the drawing of points (free, in steps, as a level,
// shifted and scaled). Message thread; point edits go inside the lane's edit scope, so the
// audio thread takes only whole copies of the points.

#include "SEQUENCER/SequencerModel.h"

#include <cmath>

namespace
{
    // Inclusive test: a point on a box's edge counts as inside.
    bool inBox (const seq::Box& b, float x, float y) noexcept { return b.containsInclusive (x, y); }
}

//==============================================================================
bool LaneFader::mouseDown (float x, float y, bool doubleClick, bool rightButton)
{
    if (doubleClick || rightButton)
        layout();

    if (inBox (startBox(), x, y))
    {
        // The grab offset keeps the handle where it sits relative to the pointer, since moves set
        // startPosition to x plus startGrab and the handle does not jump.
        startGrab = startPosition - x;
        startDrag = 1;
    }
    else if (inBox (endBox(), x, y))
    {
        endGrab = endPosition - x;
        endDrag = 1;
    }
    else if (inBox (barBox(), x, y))
    {
        // A bar drag records the inner edges of both handles and the free room on each side at the
        // press. Later moves shift both edges from these values, so the bar keeps its width.
        barGrabX = x;
        barLeftAtGrab = startPosition + handleWidth;
        barRightAtGrab = endPosition - handleWidth;
        roomLeft = startPosition - left;
        roomRight = right - endPosition;
        barDrag = 1;
    }
    // dragging is set only when one of the three parts was hit; the return tells the caller
    // whether the press was taken.
    dragging = (startDrag || endDrag || barDrag) ? 1 : 0;
    return dragging != 0;
}

void LaneFader::mouseMove (float x, float y, float dy, bool horizontalDominant, bool verticalDominant)
{
    const bool besideHandles = y < top || y > bottom;
    // A vertical move outside the fader's row moves the opposite handle by dy. The start handle
    // changes endPosition by -dy, and the end handle changes startPosition by +dy.
    if (startDrag)
    {
        if (horizontalDominant)
        {
            startPosition = x + startGrab;
            limitStart();
        }
        else if (verticalDominant && besideHandles)
        {
            endPosition -= dy;
            limitEnd();
        }
    }
    else if (endDrag)
    {
        if (horizontalDominant)
        {
            endPosition = x + endGrab;
            limitEnd();
        }
        else if (verticalDominant && besideHandles)
        {
            startPosition += dy;
            limitStart();
        }
    }
    else if (barDrag)
    {
        if (horizontalDominant)
        {
            // The shift is clamped to the room recorded at the grab. With roomLeft 0.1 and
            // roomRight 0.3, a move 0.5 to the right shifts by 0.3, and endPosition lands exactly
            // on right.
            barShift = juce::jlimit (-roomLeft, roomRight, (double) x - barGrabX);
            startPosition = barLeftAtGrab + barShift - handleWidth;
            endPosition = barRightAtGrab + barShift + handleWidth;
        }
        else if (verticalDominant)
        {
            // A vertical bar drag moves both handles by dy in opposite directions, so the range
            // narrows or widens about its middle.
            startPosition += dy;
            limitStart();
            endPosition -= dy;
            limitEnd();
            // A later horizontal shift starts from here.
            barGrabX = x;
            barLeftAtGrab = startPosition + handleWidth;
            barRightAtGrab = endPosition - handleWidth;
            roomLeft = startPosition - left;
            roomRight = right - endPosition;
        }
    }
    // Values are recomputed from the new handle positions only while a drag is on.
    if (dragging)
        computeValues();
}

//==============================================================================
void AutomationLane::layoutBoxes()
{
    const float h = bottom - top;
    // Each of the six buttons is r tall. Together they are 60/53 of the lane's height, so the
    // column reaches below bottom; with h = 0.53, r is 0.1 and the column ends at top + 0.6.
    const float r = h * 10.0f / 53.0f;
    recordFader = { right + 0.002f, top, right + 0.02f, bottom + recordExtension };
    const float bx0 = left - 0.025f, bx1 = left - 0.005f;
    seq::Box* column[] = { &enableButton, &selectButton, &targetBox, &clockButton, &randomButton, &commitButton };
    for (int i = 0; i < 6; ++i)
        *column[i] = { bx0, top + (float) i * r, bx1, top + (float) (i + 1) * r };
    // laneBox spans from the button column to the record fader, so the first test in mouseDown
    // covers every part of the lane.
    laneBox = { left - 0.025f, top, right + 0.02f, bottom + recordExtension };
}

int AutomationLane::pointAt (float x) const noexcept
{
    const int n = juce::jlimit (1, seq::pointsPerLane, pointCount);
    // A pointCount of 0 still counts as one point. Casting to int truncates toward zero, so a
    // pointer slightly left of the lane gives 0, one farther left can go negative, and one at
    // right is capped to n - 1 (16 points give 15).
    return juce::jmin ((int) ((float) n * (x - left) / (right - left)), n - 1);
}

void AutomationLane::updateHelp (float x, float y)
{
    // Help is not updated outside the lane or while a drawing gesture is on.
    if (! laneBox.containsInclusive (x, y) || drawing)
        return;

    static constexpr const char* texts[] = {
        "Automation Lane: drag to draw, use fader or move param to rec, right clic to reset. CTRL = shift/scale. SHIFT = steps.",
        "Fader to Record Automation, Rclic will auto stop at end of loop",
        "Enable/Disable Lane",
        "divide clock by 2",
        "Randomize Lane. Rclic = reset to center.",
        "Clic to define a target parameter, Rclic un-assign",
        LaneFader::helpText,
        "Commit  range scale that was set and reset rangefader",
        "If lane is selected to be processed by tools"
    };
    const seq::Box faderBounds { fader.left, fader.top, fader.right, fader.bottom };
    // Entry i of parts is the box whose help is texts[i]. Index 0 is the points area, tested
    // through pointsArea instead. The first box hit wins, so the order decides where boxes
    // overlap.
    const seq::Box* parts[] = { nullptr, &recordFader, &enableButton, &clockButton, &randomButton, &targetBox, &faderBounds,
                                &commitButton, &selectButton };
    const auto area = pointsArea();
    hoveredPart = -1;
    for (int i = 0; i < 9 && hoveredPart < 0; ++i)
        if (inBox (i == 0 ? area : *parts[i], x, y))
            hoveredPart = i;
    // onHelp fires only on a change of part. Leaving every part leaves announcedPart as it was, so
    // coming back to the same part does not repeat its text.
    if (hoveredPart >= 0 && hoveredPart != announcedPart)
    {
        announcedPart = hoveredPart;
        if (onHelp)
            onHelp (texts[hoveredPart], false);
    }
}

int AutomationLane::drawPoint (float x, float y, bool rightButton, bool shift)
{
    // Outside a drawing gesture -1 is returned, and drawAt treats that as no point.
    if (! (drawing && drawingEnabled))
        return -1;
    const int n = juce::jlimit (1, seq::pointsPerLane, pointCount);
    const int k = pointAt (x);
    // The top edge gives 1 and the bottom edge gives 0, clamped for a pointer beyond them.
    const float v = juce::jlimit (0.0f, 1.0f, 1.0f - (y - top) / (bottom - top));
    drawnPoint = k;
    drawnValue = v;

    auto& points = values[seq::clampPattern (currentPattern)];
    const EditScope edit (*this);
    if (shift)
    {
        // Shift sets a whole block, 4 points or 8 with the right button, aligned down to a
        // multiple of its size. With k = 10 and b = 4, points 8 to 11 are set, capped at n.
        const int b = rightButton ? 8 : 4;
        const int first = k >= 0 ? k - k % b : -1;
        for (int i = juce::jmax (0, first); first >= 0 && i < juce::jmin (first + b, n); ++i)
            points[i] = v;
    }
    else if (k >= 0 && k < n)
    {
        points[k] = v;
    }
    return k;
}

// A fast stroke skips points: those between the last drawn point and this one are set on
// the straight line between the two.
void AutomationLane::drawAt (float x, float y, bool rightButton, bool shift)
{
    const int k = drawPoint (x, y, rightButton, shift);
    // Filling happens only in plain left-button drawing, and only when at least one point was
    // skipped. With point 2 at 0.2 and point 5 at 0.8, points 3 and 4 get 0.4 and 0.6.
    if (! shift && ! rightButton && lastFreePoint >= 0 && k >= 0 && std::abs (k - lastFreePoint) >= 2)
    {
        auto& points = values[seq::clampPattern (currentPattern)];
        const EditScope edit (*this);
        const float from = points[lastFreePoint], to = points[k];
        const int step = k > lastFreePoint ? 1 : -1;
        for (int i = lastFreePoint + step; i != k; i += step)
            points[i] = from + (to - from) * (float) (i - lastFreePoint) / (float) (k - lastFreePoint);
    }
    // Stored even when k is -1, so a stroke that leaves the lane does not fill across the gap on
    // return.
    lastFreePoint = k;
}

//==============================================================================
bool AutomationLane::mouseDown (float x, float y, bool doubleClick, bool rightButton, bool ctrl, bool shift)
{
    if (! laneBox.contains (x, y))
        return false;
    const int n = juce::jlimit (1, seq::pointsPerLane, pointCount);
    auto& points = values[seq::clampPattern (currentPattern)];

    // Buttons are tested before the points area, and the first hit consumes the press. handled is
    // set so that mouseUp resets the gesture.
    if (inBox (randomButton, x, y))
    {
        handled = 1;
        if (rightButton)
            fillValues (0.5f, false);
        else
            randomise();
        return true;
    }
    if (inBox (commitButton, x, y))
    {
        handled = 1;
        commitRange();
        return true;
    }
    if (inBox (recordFader, x, y))
    {
        stopAtLoopEnd = rightButton ? 1 : 0;
        enabled = 1;
        handled = 1;
        recordFaderY = y;     // records from the press on, not from where the last recording left the fader
        recordStartPoint = juce::jlimit (0, n - 1, currentPoint);
        // The stop point is the one just before the start, so recording covers one full loop. With
        // 16 points, a start at 5 stops at 4 and a start at 0 stops at 15.
        stopPoint = (recordStartPoint + n - 1) % n;
        recording = 1;
        return true;
    }
    if (inBox (enableButton, x, y))
    {
        handled = 1;
        enabled = enabled ? 0 : 1;
        return true;
    }
    if (inBox (selectButton, x, y))
    {
        handled = 1;
        selected = selected ? 0 : 1;
        return true;
    }
    if (inBox (clockButton, x, y))
    {
        handled = 1;
        toggleHalfClock();
        return true;
    }
    if (inBox (targetBox, x, y))
    {
        handled = 1;
        // A right click clears the target at once; a left click only raises the assignRequest
        // flag.
        if (rightButton)
            clearTarget();
        else
            assignRequest = 1;
        return true;
    }
    if (fader.contains (x, y))
    {
        handled = 1;
        fader.mouseDown (x, y, doubleClick, rightButton);
        return true;
    }
    // In the points area: a double click resets every point to 0.5, a right click without shift
    // levels them at the pointer's height, ctrl stores the shape into memory for shifting and
    // scaling, and a plain press starts free drawing. Every fill covers all pointsPerLane entries,
    // not only the first pointCount.
    if (inBox (pointsArea(), x, y))
    {
        pressY = y;
        drawing = drawingEnabled = 1;
        handled = 1;
        if (doubleClick)
        {
            {
                const EditScope edit (*this);
                std::fill (std::begin (points), std::end (points), 0.5f);
            }
            // Ends the gesture at once, so the moves that follow do not draw.
            mouseUp();
        }
        else if (rightButton)
        {
            if (! shift)
            {
                const float t = juce::jlimit (0.0f, 1.0f, 1.0f - (y - top) / (bottom - top));
                const EditScope edit (*this);
                std::fill (std::begin (points), std::end (points), t);
            }
        }
        else if (ctrl)
        {
            memoriseValues();
        }
        else
        {
            freeDraw = 1;
            drawAt (x, y, false, shift);
        }
        return true;
    }
    return false;
}

bool AutomationLane::mouseMove (float x, float y, float dx, float dy, bool horizontalDominant, bool verticalDominant,
                                bool rightButton, bool ctrl, bool shift)
{
    updateHelp (x, y);
    auto& points = values[seq::clampPattern (currentPattern)];

    // Branches are tried in order: fader drag, recording, level drawing, shift and scale. Anything
    // else goes to drawAt, which draws only while a drawing gesture is on.
    if (fader.dragging)
    {
        fader.mouseMove (x, y, dy, horizontalDominant, verticalDominant);
    }
    else if (recording)
    {
        // While recording, only recordFaderY follows the pointer.
        recordFaderY = y;
    }
    else if (rightButton && drawing && ! shift)
    {
        const float t = juce::jlimit (0.0f, 1.0f, 1.0f - (y - top) / (bottom - top));
        valueText = juce::String (t, 2);
        const EditScope edit (*this);
        std::fill (std::begin (points), std::end (points), t);
    }
    else if (ctrl && drawing)
    {
        // Vertical movement shifts, horizontal movement scales about the middle; the memory
        // keeps the unlimited shape through the gesture.
        const EditScope edit (*this);
        for (int i = 0; i < seq::pointsPerLane; ++i)
        {
            // With dy 0.01 and dx 0, a stored 0.7 becomes 0.6. With dx 0.01 and dy 0, it scales by
            // 1.1 about 0.5 to 0.72. memory is not clamped, so a shape pushed past 0 or 1 returns
            // when the move reverses.
            memory[i] = (memory[i] - 10.0f * dy - 0.5f) * (1.0f + 10.0f * dx) + 0.5f;
            points[i] = juce::jlimit (0.0f, 1.0f, memory[i]);
        }
    }
    else
    {
        drawAt (x, y, rightButton, shift);
        // handled is returned so that a move without a gesture of its own is not consumed.
        return handled != 0;
    }
    return true;
}

bool AutomationLane::mouseUp()
{
    // Acts only after a press that this lane took; it ends every kind of gesture together and
    // releases the fader.
    if (! handled)
        return false;
    freeDraw = 0;
    lastFreePoint = -1;
    recording = 0;
    fader.release();
    drawing = drawingEnabled = 0;
    drawnPoint = -1;
    handled = 0;
    return true;
}
