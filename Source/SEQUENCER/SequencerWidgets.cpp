/*
 * Implements the layout and mouse logic of the sequencer page's small widgets, all in
 * page-relative coordinates. RangeFader and LaneFader turn two handle positions into a normalised
 * start and end. RangeFader can round these to a step count read through a pointer, while
 * LaneFader writes them through pointers to a lane's stored minimum and maximum. CellGridSelector
 * and CellGrid split a box into equal cells, map a point to a cell index and keep per-cell chosen
 * or on flags. XyPad maps a drag inside its box to two 0..1 values for a recording callback. Each
 * widget expects a press, then moves, then a release, and tracks the drag between them in its own
 * flags.
 */
#include "SEQUENCER/SequencerWidgets.h"

#include <cmath>

//==============================================================================
void RangeFader::setBounds (float newLeft, float newRight, float newTop, float newBottom, const int* steps)
{
    left = newLeft;
    right = newRight;
    top = newTop;
    bottom = newBottom;
    width = right - left;
    // A null steps pointer leaves any earlier step source and bound flag as they were; nothing
    // shown here clears bound once it is set.
    if (steps != nullptr)
    {
        stepSource = steps;
        bound = 1;
    }
    // Only the pressed flags are cleared here; layout then puts the handles at the full range.
    startPressed = endPressed = barPressed = 0;
    layout();
}

void RangeFader::layout()
{
    // Handles go to the box edges, so computeValues yields rawStart 0 and rawEnd 1 before
    // quantising.
    startPosition = left;
    endPosition = right;
    updateBoxes();
    computeValues();
}

void RangeFader::updateBoxes()
{
    // The start handle extends right from startPosition and the end handle extends left from
    // endPosition. The bar fills the gap between them, shrunk vertically by barMargin.
    startHandle = { startPosition, top, startPosition + handleWidth, bottom };
    endHandle = { endPosition - handleWidth, top, endPosition, bottom };
    bar = { startHandle.right, top + barMargin, endHandle.left, bottom - barMargin };
}

void RangeFader::limitStart()
{
    // Clamped on the left to the box and on the right to a handle width plus minimumGap short of
    // the end handle's left edge, so the handles never overlap. The end handle's box must already
    // be current.
    startPosition = juce::jmin (juce::jmax (startPosition, left), endHandle.left - handleWidth - minimumGap);
    startHandle.left = startPosition;
    startHandle.right = startPosition + handleWidth;
}

void RangeFader::limitEnd()
{
    endPosition = juce::jmax (juce::jmin (endPosition, right), startHandle.right + handleWidth + minimumGap);
    endHandle.left = endPosition - handleWidth;
    endHandle.right = endPosition;
}

void RangeFader::setValues()
{
    // NaN or infinite values read as 0 and others clamp to 0..1; a stored end of exactly 0 is
    // taken as the full end, 1.
    auto tidy = [] (float v) { return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f; };
    rawStart = rawStartCopy = tidy (rawStart);
    rawEnd = tidy (rawEnd);
    if (rawEnd == 0.0f)
        rawEnd = 1.0f;
    rawLength = rawEnd - rawStart;

    // The handles show the stored values; the raw values themselves stay as read.
    startPosition = rawStart * width + left;
    endPosition = rawEnd * width + left;
    updateBoxes();
    // quantise fills the quant fields from the raw values; only a bound fader then moves its
    // handles onto those step positions.
    quantise();
    if (bound)
        snapToSteps();
}

void RangeFader::computeValues()
{
    // The division uses doubles, and a zero or negative span returns early with every raw value
    // unchanged. Example: left 0.1, right 0.5, startPosition 0.2 gives rawStart 0.25.
    const double span = (double) right - (double) left;
    if (span <= 0.0)
        return;

    rawStart = (float) (((double) startPosition - left) / span);
    rawEnd = (float) (((double) endPosition - left) / span);
    rawStartCopy = rawStart;
    rawLength = rawEnd - rawStart;
    quantise();
}

void RangeFader::quantise()
{
    if (bound && stepSource != nullptr)
    {
        // A step count below 1 is treated as 1. Example with 16 steps: rawStart 0.27 rounds 4.32
        // to 4, so quantStartIndex is 4 and quantStart 0.25; rawEnd 0.97 rounds 15.52 to 16,
        // giving quantEnd 1.0.
        const int n = juce::jmax (1, *stepSource);
        const float s = std::round ((float) n * rawStart);
        const float e = std::round ((float) n * rawEnd);
        quantStartIndex = (int) s;
        quantEndIndex = (int) e;
        quantStart = s / (float) n;
        quantEnd = e / (float) n;
    }
    else
    {
        // When unbound, or bound with no step source yet, the quantised values equal the raw ones.
        quantStart = rawStart;
        quantEnd = rawEnd;
    }
    quantLength = quantEnd - quantStart;
    quantStartPosition = quantStart * width + left;
    quantEndPosition = quantEnd * width + left;
}

void RangeFader::snapToSteps()
{
    // The start is clamped against the current end handle, then the end against the new start
    // handle, and the bar is rebuilt between them. Only positions and boxes move; the raw and
    // quant values are not recomputed.
    startPosition = quantStartPosition;
    limitStart();
    endPosition = quantEndPosition;
    limitEnd();
    bar.left = startHandle.right;
    bar.right = endHandle.left;
}

bool RangeFader::mouseDown (float x, float y, bool doubleClick, bool rightButton)
{
    // The test is half-open, so a press exactly on the right or bottom edge is ignored.
    if (! (x >= left && x < right && y >= top && y < bottom))
        return false;

    if (doubleClick || rightButton)
    {
        // A double click or right button resets to the full range without starting a drag; the
        // return only reports a drag already under way.
        layout();
        return dragging != 0;
    }

    // Handles are tested before the bar, so a point on a shared edge picks the handle. Each grab
    // offset keeps the handle where it was caught relative to the pointer.
    if (startHandle.containsInclusive (x, y))
    {
        startPressed = 1;
        startGrab = startPosition - x;
        startDrag = 1;
    }
    else if (endHandle.containsInclusive (x, y))
    {
        endPressed = 1;
        endGrab = endPosition - x;
        endDrag = 1;
    }
    else if (bar.containsInclusive (x, y))
    {
        barPressed = 1;
        barGrabX = x;
        barLeftAtGrab = bar.left;
        barRightAtGrab = bar.right;
        // The room on each side is measured at the grab and bounds how far the bar may shift each
        // way.
        roomLeft = startPosition - left;
        roomRight = right - endPosition;
        barDrag = 1;
    }

    if (startDrag || endDrag || barDrag)
        dragging = 1;
    return dragging != 0;
}

bool RangeFader::mouseMove (float x, float y, float dy, bool horizontalDominant, bool verticalDominant)
{
    const bool inside = x >= left && x < right && y >= top && y < bottom;
    // The help callback fires only when the pointer enters the box, not on every move inside it.
    if (inside && ! hover && onHelp)
        onHelp (helpText, false);
    hover = inside ? 1 : 0;

    if (startDrag)
    {
        if (horizontalDominant)
        {
            startPosition = x + startGrab;
            limitStart();
        }
        else if (verticalDominant)
        {
            // A vertical drag on the start handle moves the end handle instead, opposite to dy, so
            // the range scales from its right side.
            endPosition -= dy;
            limitEnd();
        }
        bar.left = startHandle.right;
        bar.right = endHandle.left;
    }
    else if (endDrag)
    {
        if (horizontalDominant)
        {
            endPosition = x + endGrab;
            limitEnd();
        }
        else if (verticalDominant)
        {
            // Mirrors the start-handle case: a vertical drag on the end handle moves the start.
            startPosition += dy;
            limitStart();
        }
        bar.left = startHandle.right;
        bar.right = endHandle.left;
    }
    else if (barDrag)
    {
        if (horizontalDominant)
        {
            // The shift is the pointer's travel since the grab, clamped by the recorded room.
            // Example: roomLeft 0.1, roomRight 0.05, travel 0.08 gives a shift of 0.05.
            barShift = juce::jlimit (-roomLeft, roomRight, x - barGrabX);
            bar.left = barLeftAtGrab + barShift;
            bar.right = barRightAtGrab + barShift;
            startPosition = bar.left - handleWidth;
            endPosition = bar.right + handleWidth;
            startHandle = { startPosition, top, startPosition + handleWidth, bottom };
            endHandle = { endPosition - handleWidth, top, endPosition, bottom };
        }
        else if (verticalDominant)
        {
            // Positive dy pulls both ends inward and negative dy pushes them out. The grab point
            // and room are then re-recorded, so a later horizontal shift starts from the scaled
            // range.
            startPosition += dy;
            limitStart();
            endPosition -= dy;
            limitEnd();
            bar.left = startHandle.right;
            bar.right = endHandle.left;
            barGrabX = x;
            barLeftAtGrab = bar.left;
            barRightAtGrab = bar.right;
            roomLeft = startPosition - left;
            roomRight = right - endPosition;
        }
    }

    // Raw and quantised values follow the handles on every move during a drag, but handles snap to
    // steps only on release.
    if (dragging)
        computeValues();
    return inside;
}

bool RangeFader::mouseUp()
{
    if (! dragging)
        return false;
    startPressed = endPressed = barPressed = 0;
    startDrag = endDrag = barDrag = 0;
    dragging = 0;
    // On release, a bound fader's handles jump to the step positions computed during the last
    // move.
    if (bound)
        snapToSteps();
    return true;
}

//==============================================================================
void LaneFader::setBounds (float newLeft, float newRight, float newTop, float newBottom)
{
    left = newLeft;
    right = newRight;
    top = newTop;
    bottom = newBottom;
    width = right - left;
    layout();
}

void LaneFader::layout()
{
    // The full range from the box edges; computeValues then writes the resulting minimum and
    // maximum through the pointers.
    startPosition = left;
    endPosition = right;
    computeValues();
}

void LaneFader::limitStart()
{
    // The start stays at least two handle widths plus minimumGap left of endPosition, which is the
    // outer edge of the end handle.
    startPosition = juce::jmin (juce::jmax (startPosition, (double) left), endPosition - handleWidth - handleWidth - minimumGap);
}

void LaneFader::limitEnd()
{
    endPosition = juce::jmax (juce::jmin (endPosition, (double) right), startPosition + handleWidth + handleWidth + minimumGap);
}

void LaneFader::computeValues()
{
    // Both ends map onto a span shortened by inset: the start is measured from left, the end from
    // left + inset. Example with left 0, right 1, inset 0.06: endPosition 1 gives hi = 0.94 / 0.94
    // = 1, and startPosition 0.47 gives lo 0.5. A non-positive span falls back to 0 and 1.
    const double lo = ((double) right - inset - left) > 0.0 ? (startPosition - left) / ((double) right - inset - left) : 0.0;
    const double hi = ((double) right - (left + inset)) > 0.0 ? (endPosition - (left + inset)) / ((double) right - (left + inset)) : 1.0;
    minimumCopy = lo;
    // The minimum stays below 1 and the maximum above 0 by 0.00001. rangeLength uses these clamped
    // values, while minimumCopy keeps the unclamped lo.
    const double mn = juce::jmin (lo, 1.0 - 0.00001);
    const double mx = juce::jmax (hi, 0.00001);
    if (minimum != nullptr) *minimum = mn;
    if (maximum != nullptr) *maximum = mx;
    rangeLength = mx - mn;
}

void LaneFader::resetLayout()
{
    const double mn = minimum != nullptr ? *minimum : 0.0;
    const double mx = maximum != nullptr ? *maximum : 1.0;
    // The inverse of computeValues: mn 0.5 with left 0, right 1, inset 0.06 puts the start at
    // 0.47. Missing pointers read as the range 0..1, and the positions are then clamped to keep
    // the handles apart.
    startPosition = left + mn * ((double) right - inset - left);
    endPosition = left + inset + mx * ((double) right - left - inset);
    limitStart();
    limitEnd();
    minimumCopy = mn;
    rangeLength = mx - mn;
}

//==============================================================================
void CellGridSelector::build (int* value, float l, float r, float t, float b, int cols, int rowCount,
                              const juce::StringArray& labels, const juce::String& help,
                              std::function<void (int, bool)> click)
{
    boundValue = value;
    left = l; right = r; top = t; bottom = b;
    // Counts below 1 become 1, so there is always at least one cell. Labels past the end of the
    // array come back from StringArray as empty strings.
    columns = juce::jmax (1, cols);
    rows = juce::jmax (1, rowCount);
    cellCount = columns * rows;
    // A selector's own cells start darker than a lone cell record.
    Cell blank;
    blank.borderColour = 0xff000000;
    blank.textColour = 0xff666666;
    cells.assign ((size_t) cellCount, blank);
    for (int i = 0; i < cellCount; ++i)
    {
        cells[(size_t) i].label = labels[i];
        cells[(size_t) i].grid = this;
    }
    helpText = help;
    onClick = std::move (click);
    // A bound selector shows its chosen cell at rest; a free one has no bound cell to show.
    chosenVisibleRest = chosenVisible = value != nullptr ? 1 : 0;
    layoutCells();
    refreshAllCells();
}

void CellGridSelector::layoutCells()
{
    const float w = right - left, h = bottom - top;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
        {
            auto& c = cells[(size_t) (i + j * columns)];
            // Each cell takes an equal share of the box and is then inset on every side. Example:
            // left 0.1, width 0.4, four columns: column 2 spans 0.3 to 0.4 before insets.
            const float cl = left + (float) i / (float) columns * w;
            const float ct = top + (float) j / (float) rows * h;
            c.box = { cl + insetX, ct + insetY, cl + w / (float) columns - insetX, ct + h / (float) rows - insetY };
        }
}

void CellGridSelector::refreshCell (int i)
{
    if (i < 0 || i >= cellCount)
        return;
    auto& c = cells[(size_t) i];
    // A cell is chosen when it is the bound cell while showBound and chosenVisible are set, or
    // when its own flag is non-zero.
    const bool boundChosen = showBound && boundValue != nullptr && *boundValue == i && chosenVisible;
    c.chosen = (boundChosen || (c.ownFlag != nullptr && *c.ownFlag != 0)) ? 1 : 0;
}

void CellGridSelector::refreshAllCells()
{
    for (int i = 0; i < cellCount; ++i)
        refreshCell (i);
}

int CellGridSelector::cellAt (float x, float y) const noexcept
{
    const float w = right - left, h = bottom - top;
    // Points left of or above the box give zero or negative indices, which are clamped to 0.
    // Points past the far edges clamp to the last column or row, and an empty width or height maps
    // everything to 0.
    const int column = w > 0.0f ? juce::jmin ((int) ((float) columns * (x - left) / w), columns - 1) : 0;
    const int row = h > 0.0f ? juce::jmin ((int) ((float) rows * (y - top) / h), rows - 1) : 0;
    return juce::jmin ((row > 0 ? row : 0) * columns + (column > 0 ? column : 0), cellCount);
}

void CellGridSelector::selectCell (int i)
{
    refreshAllCells();
    // Indices at or past cellCount leave the bound value unchanged.
    if (i < cellCount)
    {
        if (boundValue != nullptr)
            *boundValue = i;
        refreshCell (i);
    }
}

bool CellGridSelector::hoverAt (float x, float y)
{
    // hoveredCell is -1 whenever the point is outside the box.
    hoveredCell = -1;
    const bool inside = x >= left && x < right && y >= top && y < bottom;
    if (inside && ! hover && onHelp)
        onHelp (helpText, false);
    hover = inside ? 1 : 0;
    if (inside)
        hoveredCell = cellAt (x, y);
    return inside;
}

bool CellGridSelector::mouseDown (float x, float y, bool ctrl, bool rightButton)
{
    if (! (x >= left && x < right && y >= top && y < bottom))
    {
        // A press outside clears the press state, so later drags and the release are ignored; the
        // right-button flag is still recorded.
        pressedInside = pressed = pressedFill = 0;
        rightFlag = rightButton ? 1 : 0;
        return false;
    }

    pressedInside = pressed = pressedFill = 1;
    rightFlag = rightButton ? 1 : 0;
    ctrlFlag = ctrl ? 1 : 0;
    chosenVisible = 1;
    const int k = cellAt (x, y);

    // onClick sees the cell before the bound value changes, so it can compare it with the old
    // selection.
    if (onClick)
        onClick (k, rightButton);

    // Clicking the bound cell, or any cell when toggleAny is set, flips that cell's own flag if it
    // has one and marks the click as a toggle.
    if ((boundValue != nullptr && k == *boundValue) || toggleAny)
    {
        selectionChanged = 0;
        if (k < cellCount && cells[(size_t) k].ownFlag != nullptr)
        {
            auto& flag = *cells[(size_t) k].ownFlag;
            flag = flag != 0 ? 0 : 1;
            toggled = 1;
        }
    }
    // With toggleAny set and a different cell, both blocks run: the flag flips, then the selection
    // moves and toggled is cleared again.
    if (boundValue != nullptr && k != *boundValue)
    {
        selectionChanged = 1;
        toggled = 0;
        refreshAllCells();
        if (k < cellCount)
        {
            *boundValue = k;
            refreshCell (k);
        }
    }
    refreshAllCells();
    return true;
}

bool CellGridSelector::dragSelect (float x, float y, bool mouseIsDown)
{
    // After a press inside, x is held just within the side edges, so dragging past them keeps
    // selecting the edge column. y is not held, so leaving above or below stops drag selection.
    if (pressedInside)
        x = juce::jlimit (left + 0.001f, right - 0.001f, x);
    if (! mouseIsDown || ! pressed || ! (x >= left && x < right && y >= top && y < bottom))
        return false;
    ctrlFlag = 0;
    chosenVisible = 1;
    const int k = cellAt (x, y);
    // Only a move onto a different cell changes the bound value.
    if (boundValue != nullptr && k != *boundValue)
    {
        selectionChanged = 1;
        toggled = 0;
        selectCell (k);
    }
    refreshAllCells();
    return true;
}

bool CellGridSelector::mouseUp()
{
    if (! pressed)
        return false;
    pressedFill = ctrlFlag = pressedInside = 0;
    // Release restores the resting visibility of the bound cell and redraws it.
    chosenVisible = chosenVisibleRest;
    pressed = 0;
    if (boundValue != nullptr && *boundValue >= 0)
        refreshCell (*boundValue);
    return true;
}

//==============================================================================
CellGrid::CellGrid()
{
    // Cells run from A at the top. With cellOfNote, MIDI note 60 maps to (0 + 12 + 3) mod 12 = 3,
    // the "C" cell.
    static const char* const labels[12] = { "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#" };
    for (int i = 0; i < 12; ++i)
        cells[i].label = labels[i];
    // width and height set each cell's size in layoutCells, so they must be set before the cells
    // are laid out.
    width = x1 - x0;
    height = y1 - y0;
    layoutCells();
    refreshAllCells();
}

void CellGrid::layoutCells()
{
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
        {
            // Cell positions come from the box edges, and their extent from width and height. With
            // one column and twelve rows, each cell is the full width and one twelfth of the
            // height, less the margins.
            const float sl = x0 + ((float) i / (float) columns) * (x1 - x0);
            const float sr = sl + width / (float) columns;
            const float st = y0 + ((float) j / (float) rows) * (y1 - y0);
            cells[i + j * columns].box = { sl + marginX, st + marginY, sr - marginX, st + height / (float) rows - marginY };
        }
}

int CellGrid::cellAt (float x, float y) const noexcept
{
    // A point left of or above the box truncates toward zero, and the final clamp keeps the index
    // in 0..cellCount-1.
    const int column = juce::jmin ((int) ((x - x0) / (x1 - x0) * (float) columns), columns - 1);
    const int row = juce::jmin ((int) ((y - y0) / (y1 - y0) * (float) rows), rows - 1);
    return juce::jlimit (0, cellCount - 1, column + row * columns);
}

void CellGrid::refreshAllCells()
{
    // scaleOn is set when at least one note is enabled.
    scaleOn = 0;
    for (const auto& c : cells)
        if (c.on)
            scaleOn = 1;
}

bool CellGrid::handleClick (float x, float y, bool right)
{
    hit = (x >= x0 && x < x1 && y >= y0 && y < y1) ? 1 : 0;
    if (! hit)
        return false;
    // A right click clears every note; a left click toggles the one under the pointer.
    if (right)
        for (auto& c : cells)
            c.on = 0;
    else
    {
        auto& c = cells[cellAt (x, y)];
        c.on = c.on != 0 ? 0 : 1;
    }
    refreshAllCells();
    return true;
}

bool CellGrid::updateHover (float x, float y)
{
    const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
    if (inside && ! hover && onHelp)
        onHelp (helpText, false);
    hover = inside ? 1 : 0;
    return inside;
}

//==============================================================================
void XyPad::build (int index, seq::Box rectangle, Callback callback)
{
    padIndex = index;
    box = rectangle;
    centreX = (box.left + box.right) * 0.5f;
    centreY = (box.top + box.bottom) * 0.5f;
    padX = centreX;
    padY = centreY;
    // Pad 0 records Y into lane 0 and X into lane 1; any other pad uses lanes 4 and 5.
    yLane = index == 0 ? 0 : 4;
    xLane = index == 0 ? 1 : 5;
    onRecord = std::move (callback);
    updateHelpText();
}

void XyPad::updateHelpText()
{
    caption = "| Y: " + juce::String (yLane) + " | X: " + juce::String (xLane) + " | right clic to change |";
}

bool XyPad::handleMouse (int kind, float x, float y, bool right)
{
    // Clamps the pointer to the box and converts it to 0..1 values, with y flipped so the top
    // reads 1. Example: box top 0.2, bottom 0.6, pointer y 0.3 gives vy = 1 - 0.25 = 0.75.
    auto values = [this, x, y] (float& vx, float& vy)
    {
        padX = juce::jlimit (box.left, box.right, x);
        padY = juce::jlimit (box.top, box.bottom, y);
        vx = (padX - box.left) / (box.right - box.left);
        vy = 1.0f - (padY - box.top) / (box.bottom - box.top);
    };

    if (kind == 2)
    {
        const bool inside = box.containsInclusive (x, y);
        if (inside && ! hover && onHelp)
            onHelp (helpText, false);
        hover = inside ? 1 : 0;
        if (hover && onCursor)
            onCursor (juce::MouseCursor::CrosshairCursor);
        // While pressed, each move records the clamped values, even after the pointer leaves the
        // box.
        if (pressed)
        {
            float vx, vy;
            values (vx, vy);
            if (onRecord)
                onRecord (padIndex, true, xLane, yLane, vx, vy);
        }
        return hover && pressed;
    }

    if (kind == 1)
    {
        if (! pressed)
            return false;
        pressed = 0;
        // Release always reports the centre values 0.5, 0.5 with pressed false.
        if (onRecord)
            onRecord (padIndex, false, xLane, yLane, 0.5f, 0.5f);
        return true;
    }

    // A wheel is no press: it would start a recording that nothing ends.
    if (kind != 0 || ! box.containsInclusive (x, y))
        return false;

    if (right)
    {
        if (chooseLane)
        {
            // The weak token makes the deferred answers do nothing once the alive pointer is gone.
            // The X question opens only after the Y answer arrives, and both answers are clamped
            // to 0..7.
            std::weak_ptr<int> token = alive;
            chooseLane ("target Lane for Y:", yLane, [this, token] (int lane)
            {
                if (token.expired())
                    return;
                yLane = juce::jlimit (0, 7, lane);
                if (chooseLane)
                    chooseLane ("target Lane for X:", xLane, [this, token] (int laneX)
                    {
                        if (token.expired())
                            return;
                        xLane = juce::jlimit (0, 7, laneX);
                        updateHelpText();
                    });
            });
        }
        return true;
    }

    // A left press starts recording at once from the pressed point.
    pressed = 1;
    float vx, vy;
    values (vx, vy);
    if (onRecord)
        onRecord (padIndex, true, xLane, yLane, vx, vy);
    return true;
}

juce::PopupMenu XyPad::laneMenu (const juce::String& title, int current)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title);
    for (int k = 0; k < 8; ++k)
        menu.addItem (k + 1, "lane " + juce::String (k), true, k == current);
    return menu;
}
