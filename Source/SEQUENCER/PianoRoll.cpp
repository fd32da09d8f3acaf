// The piano roll of a sound's current pattern: note blocks on a grid of pitch rows and step
// columns, its view range and scroller, and what the mouse does to it. Message thread; it
// writes the slot's note bytes and the trigger lane's arrays, one word at a time, and asks
// for the note events to be rebuilt (never in place).

#include "SEQUENCER/SequencerModel.h"

#include <cmath>

namespace
{
    constexpr const char* noteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
}

//==============================================================================
void PianoRoll::setBounds (float l, float r, float t, float b)
{
    // Besides placing the grid and the scroller beside its right edge, this resets every pattern's
    // notes to 64 and refits the view.
    left = l;
    right = r;
    top = t;
    bottom = b;
    scrollerTrack = { r + 0.005f, t, r + 0.005f + scrollerWidth, b };
    scrollerHandle = scrollerTrack;
    highlight = { l, t, r, b };
    for (auto& pattern : notes)
        std::fill (std::begin (pattern), std::end (pattern), (juce::uint8) 64);
    fitNoteRange();
}

juce::String PianoRoll::noteName (int note)
{
    if (note < 0 || note > 127)
        return {};
    // Octaves count from -2: note 60 is "C3" and note 69 is "A3". A note outside 0..127 gives an
    // empty string.
    return juce::String (noteNames[note % 12]) + juce::String (note / 12 - 2);
}

void PianoRoll::updateInfoText()
{
    infoText = "Scrolling : " + juce::String (lowestNote) + " | " + "Zooming : " + juce::String (visibleSpan);
}

// Shows every note of the current pattern, centred, at least 12 rows. The first row is
// kept inside 0..127 so that the row colours and the note lookup never go below note 0.
void PianoRoll::fitNoteRange()
{
    const int p = seq::clampPattern (currentPattern);
    int highest = 0, lowest = 128;
    for (int i = 0; i < columns(); ++i)
    {
        // Notes are masked to 7 bits, so a stored byte above 127 is read as a pitch in 0..127.
        const int note = notes[p][i] & 0x7f;
        highest = juce::jmax (highest, note);
        lowest = juce::jmin (lowest, note);
    }
    patternLowest = lowest;
    patternHighest = highest;

    zoom = juce::jlimit ((float) minimumRows, (float) maximumRows, (float) (highest - lowest + 1));
    visibleSpan = previousVisible = (int) zoom;
    // The span is centred on the notes. Example: notes 60..64 give 5 rows; if minimumRows is 12,
    // the span becomes 12 and first = 60 - (12 - 4) / 2 = 56.
    const int first = lowest - juce::jmax (0, visibleSpan - (highest - lowest)) / 2;
    lowestNote = juce::jlimit (0, maximumRows - visibleSpan, first);
    scrollRange = (int) ((float) maximumRows - zoom);
    // scrollPosition is the fraction of the scroll range that lowestNote covers; 0 when the whole
    // range is visible.
    scrollPosition = scrollRange > 0 ? (float) lowestNote / (float) scrollRange : 0.0f;
    layoutScroller();
}

void PianoRoll::layoutScroller()
{
    // The handle's half-height grows with the visible span. Position 0 puts the handle at the
    // bottom of the track and position 1 at the top, matching higher notes being higher.
    const float h = (float) visibleSpan / 128.0f * (bottom - top) * 0.5f;
    const float centre = (1.0f - scrollPosition) * (bottom - h - (top + h)) + top + h;
    scrollerHandle = { scrollerTrack.left, centre - h, scrollerTrack.right, centre + h };
}

void PianoRoll::setView (int first)
{
    // The view is clamped so that its last row stays within range. Redrawing happens only when the
    // first row changes, or always when it is 0.
    lowestNote = juce::jlimit (0, maximumRows - juce::jlimit (minimumRows, maximumRows, visibleSpan), first);
    if (lowestNote != previousLowest || lowestNote == 0)
    {
        updateInfoText();
        layoutScroller();
        rebuildNoteBlocks();
        previousLowest = lowestNote;
    }
}

//==============================================================================
int PianoRoll::noteAtY (float y) const noexcept
{
    const int visible = juce::jlimit (minimumRows, maximumRows, visibleSpan);
    const double r = ((double) y - top) / ((double) bottom - top);
    // The bottom edge maps to lowestNote and the top edge to lowestNote + visible. With 12 rows
    // visible, the vertical middle gives lowestNote + 6.
    const int k = juce::jlimit (0, visible, (int) ((1.0 - r) * visible));
    return juce::jlimit (0, 127, lowestNote + k);
}

int PianoRoll::columnAtX (float x) const noexcept
{
    // Any x left of or past the grid clamps to the first or last column.
    return juce::jlimit (0, columns() - 1, (int) ((float) columns() * (x - left) / (right - left)));
}

seq::Box PianoRoll::columnBox (int i) const noexcept
{
    const float w = (right - left) / (float) columns();
    const float x = left + (float) i / (float) columns() * (right - left);
    return { x, top, x + w, bottom };
}

seq::Box PianoRoll::rowOf (int note) const noexcept
{
    const float visible = (float) juce::jlimit (minimumRows, maximumRows, visibleSpan);
    const float half = rowHeight() * 0.5f;
    // Row centres are spaced by the grid height over the visible rows, with lowestNote's row
    // ending at the bottom edge. Rows outside the view collapse onto the top or bottom edge.
    const float centre = top + (1.0f - (float) (note - lowestNote) / visible) * (bottom - top) - half;
    return { left, juce::jlimit (top, bottom, centre - half), right, juce::jlimit (top, bottom, centre + half) };
}

seq::Box PianoRoll::noteBox (int i) const noexcept
{
    const int p = seq::clampPattern (currentPattern);
    const auto row = rowOf (notes[p][i] & 0x7f);
    const auto column = columnBox (i);
    const float w = column.right - column.left;
    // Blocks leave a margin, spanning 5% to 90% of their column's width.
    return { column.left + 0.05f * w, row.top, column.left + 0.9f * w, row.bottom };
}

// One block is made per step whose trigger is on; a null lane leaves no blocks. end is the last
// column reached by the gate, which is a fraction of the whole pattern. Example: n = 16, step 3
// with gate 0.2 gives floor(3.2 + 3) = 6. The box's right edge follows the trigger lane's own dot
// geometry, capped at its x1.
void PianoRoll::rebuildNoteBlocks()
{
    blockCount = 0;
    if (lane == nullptr)
        return;
    const int p = seq::clampPattern (currentPattern);
    const int n = columns();
    for (int i = 0; i < n; ++i)
    {
        const float on = lane->on[p][i];
        if (on == 0.0f)
            continue;
        auto& b = blocks[(size_t) blockCount++];
        const float gate = lane->length[p][i];
        b.note = notes[p][i] & 0x7f;
        b.start = i;
        b.end = (int) std::floor ((float) n * gate + (float) i);
        b.velocity = lane->velocity[p][i];
        b.gate = gate;
        b.box = noteBox (i);
        b.box.right = juce::jmin (lane->dotLeft[i] + gate * lane->width * on, lane->x1);
        b.name = noteNames[b.note % 12];
        b.octave = b.note / 12 - 2;
    }
}

int PianoRoll::blockAt (float x, float y) const noexcept
{
    // Blocks are in column order, so the leftmost block under the point wins; -1 means none.
    for (int b = 0; b < blockCount; ++b)
        if (blocks[(size_t) b].box.contains (x, y))
            return b;
    return -1;
}

void PianoRoll::changed()
{
    rebuildNoteBlocks();
    if (onRebuildEvents)
        onRebuildEvents();
}

//==============================================================================
void PianoRoll::computeMoveLimits()
{
    const int n = columns();
    // The limits keep the moved block inside the pattern. A block spanning columns 3..5 of 16 can
    // move between 3 left and 10 right.
    leftmostShift = -(grabbedBlock.start % n);
    rightmostShift = n - (grabbedBlock.end % n) - 1;
}

void PianoRoll::deleteBlock (int index)
{
    if (index < 0 || index >= blockCount || lane == nullptr)
        return;
    const int p = seq::clampPattern (currentPattern);
    // Only the trigger is cleared; the note, velocity and length stay stored at that step.
    lane->on[p][blocks[(size_t) index].start] = 0.0f;
    grabbed = 0;
    // Whether this was the sounding block is read before changed() renumbers the blocks.
    const bool sounding = index == soundingBlock;
    changed();
    if (sounding && onMarkStale)
        onMarkStale();
}

void PianoRoll::moveGrabbedNote (float x, float y, bool allowShift)
{
    if (! (dragging && grabActive) || lane == nullptr)
        return;
    const int p = seq::clampPattern (currentPattern);
    const int newNote = noteAtY (y);
    // The column shift is measured from where the block was grabbed, and applies only when
    // horizontal movement is allowed.
    const int shift = allowShift ? juce::jlimit (leftmostShift, rightmostShift, columnAtX (x) - grabColumn) : 0;
    const int newStart = juce::jlimit (0, columns() - 1, grabbedBlock.start + shift);
    infoText = juce::String (newNote);
    hoveredNoteName = noteName (newNote);

    // Nothing is written when the block has neither moved nor changed pitch.
    if (! grabbed || (newStart == currentStart && newNote == (notes[p][currentStart] & 0x7f)))
        return;
    const bool startChanged = newStart != currentStart;
    if (startChanged && lane->on[p][newStart] == 1.0f)
        return;     // another note holds that column
    const bool noteChanged = newNote != (notes[p][currentStart] & 0x7f);

    notes[p][newStart] = (juce::uint8) newNote;
    lane->on[p][currentStart] = 0.0f;
    lane->on[p][newStart] = 1.0f;
    // The block's velocity and gate travel with it to the new column.
    lane->velocity[p][newStart] = grabbedBlock.velocity;
    lane->length[p][newStart] = grabbedBlock.gate;
    currentStart = newStart;

    if (noteChanged && soundingBlock >= 0 && soundingBlock < blockCount)
    {
        infoText = juce::String (blocks[(size_t) soundingBlock].start);
        // A new pitch on the block now playing marks its sound stale.
        if (blocks[(size_t) soundingBlock].start == grabbedBlock.start && onMarkStale)
            onMarkStale();
    }
    rebuildNoteBlocks();
    if (onRebuildEvents)
        onRebuildEvents();
    // The hovered block is looked up again, because the rebuild reorders blocks when a start
    // changes.
    if (startChanged)
        hoveredBlock = blockAt (x, y);
}

void PianoRoll::drawPitch (float x, float y)
{
    if (onCursor)
        onCursor (juce::MouseCursor::UpDownResizeCursor);
    const int p = seq::clampPattern (currentPattern);
    const int c = columnAtX (x), m = noteAtY (y);
    int last = -1;
    for (int b = 0; b < blockCount; ++b)
    {
        const auto& block = blocks[(size_t) b];
        // Every block whose span covers the column takes the pitch, so overlapping gates change
        // together.
        if (block.start <= c && c <= block.end)
        {
            notes[p][block.start] = (juce::uint8) m;
            hoveredBlock = b;
            last = block.start;
        }
    }
    // Only the last matched block is compared with the sounding one.
    if (last >= 0 && soundingBlock >= 0 && soundingBlock < blockCount && blocks[(size_t) soundingBlock].start == last && onMarkStale)
        onMarkStale();
    rebuildNoteBlocks();
    if (onRebuildEvents)
        onRebuildEvents();
}

// CTRL while lengthening: the note ends at the start of the column under the pointer.
void PianoRoll::snapGate (int start, float x)
{
    if (lane == nullptr)
        return;
    const int n = columns();
    int w = columnAtX (x);
    // Pointer columns 0 and 1 both give w = 1.
    if (w < 2)
        w = 1;
    const float step = 1.0f / (float) n;
    // Example: n = 16, start 2, pointer in column 6 gives 6/16 * 0.999 - 2/16 = 0.2496.
    // rebuildNoteBlocks then computes end as floor(3.99 + 2) = 5, so the 0.999 keeps the note
    // ending before column 6. The gate is never shorter than one column.
    lane->length[seq::clampPattern (currentPattern)][start] = juce::jmax (step, (float) w * step * 0.999f - (float) start / (float) n);
    if (onRebuildEvents)
        onRebuildEvents();
}

//==============================================================================
bool PianoRoll::mouseDown (float x, float y, bool doubleClick, bool shift, bool rightButton, bool middle)
{
    lastX = x;
    lastY = y;
    const int p = seq::clampPattern (currentPattern);

    // The middle button draws pitch and takes precedence over every other press.
    if (middle && inGrid (x, y))
    {
        mouseIsDown = dragging = 1;
        drawPitch (x, y);
        return true;
    }
    // A right press clears the edge flag so it cannot start a gate drag.
    if (rightButton)
        nearRightEdge = 0;

    if (scrollerHandle.contains (x, y))
    {
        // A plain press grabs the scroller handle; a double or right click refits the view
        // instead.
        if (! doubleClick && ! rightButton)
        {
            mouseIsDown = scrollerGrabbed = 1;
        }
        else
        {
            fitNoteRange();
            scrollerGrabbed = 0;
        }
        return true;
    }

    if (nearRightEdge && nearBlock >= 0 && nearBlock < blockCount)
    {
        mouseIsDown = dragging = 1;      // a gate-length drag
        return true;
    }

    if (! inGrid (x, y) || lane == nullptr)
        return false;

    mouseIsDown = dragging = grabActive = 1;
    // Shift starts a roll; mouseMove writes a note into each column it crosses.
    if (shift)
        return true;                     // a roll

    if (doubleClick)
    {
        // A double click sets every column of the pattern to the clicked pitch and ends the
        // press's drag.
        const int m = noteAtY (y);
        for (int i = 0; i < columns(); ++i)
            notes[p][i] = (juce::uint8) m;
        rebuildNoteBlocks();
        dragging = grabActive = 0;
        if (onRebuildEvents)
            onRebuildEvents();
        return false;
    }

    if (const int b = blockAt (x, y); b >= 0)
    {
        hoveredBlock = b;
        grabbed = 1;
        grabbedBlock = blocks[(size_t) b];
        computeMoveLimits();
        grabColumn = columnAtX (x);
        currentStart = grabbedBlock.start;
        // A right click on a block deletes it; a left click starts a move.
        if (rightButton)
        {
            deleteBlock (b);
            dragging = 0;
        }
        else
        {
            moveGrabbedNote (x, y, false);
        }
        return true;
    }

    if (! rightButton)
    {
        const int c = columnAtX (x);
        const int n = columns();
        notes[p][c] = (juce::uint8) noteAtY (y);
        lane->on[p][c] = 1.0f;
        lane->velocity[p][c] = 1.0f;
        // A new note has full velocity and a gate of 0.9/n, so it ends inside its own column.
        // creating lets the drag stretch it.
        lane->length[p][c] = 0.9f / (float) n;
        rebuildNoteBlocks();
        creating = 1;
        createdColumn = c;
        lane->editedStep = lane->gateDragStep = c;
        lane->gateSpace (true);
        if (onRebuildEvents)
            onRebuildEvents();
        hoveredBlock = blockAt (x, y);
    }
    return true;
}

bool PianoRoll::mouseMove (float x, float y, float dxH, float dy, bool rightButton, bool ctrl, bool shift, bool horizontalDominant,
                           bool middle)
{
    lastX = x;
    lastY = y;
    const int p = seq::clampPattern (currentPattern);
    const bool over = x >= left && x <= right && y >= top && y <= bottom;
    overGrid = over ? 1 : 0;
    // The help text is sent only when the pointer enters the grid, not on every move.
    if (over && ! overGridBefore && onHelp)
        onHelp (helpText, false);
    overGridBefore = overGrid;
    hoveredNoteName = over ? noteName (noteAtY (y)) : juce::String();

    if (over && middle)
    {
        mouseIsDown = 1;
        drawPitch (x, y);
        return true;
    }

    if (over || mouseIsDown)
    {
        if (onCursor)
            onCursor (juce::MouseCursor::NormalCursor);

        if (rightButton)
        {
            // Dragging with the right button deletes each block it passes over.
            if (const int b = blockAt (x, y); b >= 0)
            {
                deleteBlock (b);
                nearRightEdge = 0;
                return over;
            }
        }

        if (shift && dragging && lane != nullptr)
        {
            const int c = columnAtX (x);
            // Each column is written once per pass; mouseUp resets lastRolledColumn.
            if (c != lastRolledColumn)
            {
                notes[p][c] = (juce::uint8) noteAtY (y);
                lane->on[p][c] = 1.0f;
                lane->velocity[p][c] = 1.0f;
                lane->length[p][c] = 0.9f / (float) columns();
                lane->clampGates (0, columns());
                changed();
                hoveredBlock = blockAt (x, y);
                lastRolledColumn = c;
            }
            return over;
        }

        if (! dragging)
        {
            nearRightEdge = 0;
            // Edge detection runs only while not dragging. The first block whose right edge lies
            // within nearEdge of the pointer on its row is chosen for a later gate drag.
            for (int b = 0; b < blockCount; ++b)
            {
                const auto& box = blocks[(size_t) b].box;
                if (box.contains (x, y) && onCursor)
                    onCursor (juce::MouseCursor::CrosshairCursor);
                if (y >= box.top && y < box.bottom && std::abs (box.right - x) < nearEdge)
                {
                    if (onCursor)
                        onCursor (juce::MouseCursor::RightEdgeResizeCursor);
                    nearRightEdge = 1;
                    nearBlock = b;
                    break;
                }
            }
        }
        else if (nearRightEdge && nearBlock >= 0 && nearBlock < blockCount && lane != nullptr)
        {
            if (onCursor)
                onCursor (juce::MouseCursor::RightEdgeResizeCursor);
            const int start = blocks[(size_t) nearBlock].start % columns();
            lane->editedStep = lane->gateDragStep = start;
            lane->gateSpace (true);
            if (ctrl)
                snapGate (start, x);
            else
                lane->adjustGateAndVelocity (2.0f * dxH, 0.0f, false);
            const bool sounding = nearBlock == soundingBlock;
            const float blockRight = blocks[(size_t) nearBlock].box.right;
            // The sound is marked stale when the playing block's previous right edge now lies
            // before the current column.
            if (sounding && columnBox (currentColumn).left > blockRight && onMarkStale)
                onMarkStale();
            rebuildNoteBlocks();
            hoveredBlock = nearBlock;
            return over;
        }
    }

    if (scrollerGrabbed)
    {
        if (dxH != 0.0f)
        {
            // A horizontal drag zooms, scaled by the current span so wide views zoom faster. A
            // purely vertical drag scrolls instead.
            zoom = juce::jlimit ((float) minimumRows, (float) maximumRows, zoom + dxH * 40.0f * (float) visibleSpan);
            visibleSpan = (int) zoom;
            scrollRange = maximumRows - visibleSpan;
            if (visibleSpan != previousVisible)
            {
                previousVisible = visibleSpan;
                updateInfoText();
                rebuildNoteBlocks();
            }
        }
        else
        {
            scrollPosition -= dy / (bottom - top) * (float) visibleSpan * 0.04f;
        }
        scrollPosition = juce::jlimit (0.0f, 1.0f, scrollPosition);
        setView ((int) ((float) scrollRange * scrollPosition));
    }
    else if (creating && lane != nullptr)
    {
        if (onCursor)
            onCursor (juce::MouseCursor::RightEdgeResizeCursor);
        if (ctrl)
        {
            // CTRL snaps the new note's end to a column; otherwise the doubled horizontal and
            // negated vertical movement go to the trigger lane's gate and velocity adjustment.
            snapGate (createdColumn, x);
        }
        else
        {
            lane->adjustGateAndVelocity (2.0f * dxH, -dy, false);
        }
        rebuildNoteBlocks();
        if (onRebuildEvents)
            onRebuildEvents();
    }
    else
    {
        // With no other drag in progress, the grabbed note follows the pointer. It shifts columns
        // only while horizontal movement dominates.
        moveGrabbedNote (x, y, horizontalDominant);
    }
    return over;
}

bool PianoRoll::mouseUp()
{
    // Every release ends a roll (the next one writes its first column again) and leaves the
    // lane no edited step, so a later gate drag there never edits a stale step.
    lastRolledColumn = -1;
    // Without a press in progress, only the roll column is reset.
    if (! mouseIsDown)
        return false;
    if (onCursor)
        onCursor (juce::MouseCursor::NormalCursor);
    dragging = grabActive = grabbed = 0;
    hoveredBlock = -1;
    scrollerGrabbed = 0;
    creating = 0;
    infoText = {};
    hoveredNoteName = {};
    rebuildNoteBlocks();
    if (lane != nullptr)
    {
        lane->infoShown = 0;
        lane->editedStep = lane->gateDragStep = -1;
    }
    mouseIsDown = 0;
    return true;
}

void PianoRoll::scrollByWheel (float sign)
{
    // Each wheel notch moves the position by 32/128 of zoom/128: a zoom of 64 moves it by 0.125.
    scrollPosition = juce::jlimit (0.0f, 1.0f, scrollPosition + sign * 32.0f / 128.0f * zoom / 128.0f);
    setView ((int) ((float) scrollRange * scrollPosition));
    highlight = { left, top, right, bottom };
}
