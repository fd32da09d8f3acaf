// The sequencer page's mouse: every event becomes one dispatcher call, which offers it to
// the page's areas in a fixed order; the first area that takes it consumes it.

#include "INTERFACE/SEQUENCER/SequencerPage.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SequencerStep.h"
#include "ENGINE/SoundOperations.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "INTERFACE/SKIN/DrawingHelpers.h"

namespace
{
    // Half-open hit test: the left and top edges count as inside, the right and bottom edges do
    // not. Two boxes that share an edge therefore never both claim a point. For example, x = 0.55
    // is outside onOff, which spans 0.505 to 0.55.
    bool in (float x, float y, float l, float t, float r, float b) noexcept { return x >= l && x < r && y >= t && y < b; }
    // Closed hit test: a point lying exactly on the right or bottom edge still counts as inside.
    // The chain and volume lanes use this form.
    bool inInclusive (float x, float y, float l, float t, float r, float b) noexcept { return x >= l && x <= r && y >= t && y <= b; }

    // Boxes are given as {left, top, right, bottom} fractions of the page. They must stay equal to
    // the boxes SequencerPage.cpp paints, or clicks and drawings drift apart. swingAmount is the
    // lower part of swing: a press in swing at y 0.07 starts an amount drag, and one at y 0.03
    // starts a grid drag.
    constexpr float onOff[4] { 0.505f, 0.005f, 0.55f, 0.09f }, panic[4] { 0.24f, 0.005f, 0.29f, 0.04f },
                    preset[4] { 0.18f, 0.005f, 0.235f, 0.04f }, chainBt[4] { 0.264f, 0.05f, 0.29f, 0.09f },
                    swing[4] { 0.465f, 0.005f, 0.5f, 0.09f }, swingAmount[4] { 0.465f, 0.06f, 0.5f, 0.09f };
    // Reads a constant box in left, top, right, bottom order and applies the same half-open rule.
    bool in (float x, float y, const float (&r)[4]) noexcept { return in (x, y, r[0], r[1], r[2], r[3]); }

    // Tests against the grid's own box, half-open like the other tests, so a tool grid loses its
    // hover on its right and bottom edges.
    bool gridInside (const CellGridSelector& g, float x, float y) noexcept { return in (x, y, g.left, g.top, g.right, g.bottom); }

    // The last tool cell whose help line was sent, one for each tool grid, shared by every
    // page of the process (message thread only).
    int lastPatternToolHelp = 0, lastLaneToolHelp = 0;
}

//==============================================================================
void SEQUENCER::positionFrom (const juce::MouseEvent& e)
{
    // Every hit test works in 0..1 page fractions, so the pointer is kept in the same space. A
    // zero-sized component gives 0 instead of a division by zero.
    pointerX = getWidth() > 0 ? e.position.x / (float) getWidth() : 0.0f;
    pointerY = getHeight() > 0 ? e.position.y / (float) getHeight() : 0.0f;
}

// Dispatch only records the wanted cursor in sequencer.requestedCursor. Applying it after the
// dispatch lets the last area that asked for one decide.
void SEQUENCER::applyCursor()
{
    if (engine != nullptr)
        setMouseCursor (engine->sequencer.requestedCursor);
}

void SEQUENCER::mouseMove (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    positionFrom (e);
    const auto* t = engine->editorLink.dragTracker;
    // A move is kind 2 with no double click and no wheel. The horizontal flag is true only while a
    // shared drag tracker exists and reports horizontal dominance.
    dispatchSequencerMouse (2, pointerX, pointerY, false, e.mods.isRightButtonDown(), 0.0f, t != nullptr && t->horizontal, false);
    applyCursor();
    // Flags the step display as changed as well as repainting the whole page.
    engine->sequencer.stepChanged = 1;
    // The step refresh repaints only what moves while playing; hover outlines (tool cells,
    // selectors, XY pads) anywhere on the page would wait for the next full redraw.
    repaint();
}

void SEQUENCER::mouseDrag (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    // Modifiers are stored in members before dispatch because the move handlers read ctrlHeld and
    // shiftHeld, not the event.
    ctrlHeld = e.mods.isCtrlDown();
    shiftHeld = e.mods.isShiftDown();
    positionFrom (e);
    const auto* t = engine->editorLink.dragTracker;
    // Drags reuse kind 2, the same as plain moves. The middle-button flag is passed so the piano
    // roll and other areas can tell a middle drag apart.
    dispatchSequencerMouse (2, pointerX, pointerY, false, e.mods.isRightButtonDown(), 0.0f, t != nullptr && t->horizontal,
                            e.mods.isMiddleButtonDown());
    repaint();
    applyCursor();
}

// Press, double click and release take the event's own position: a press without a move
// before it (a touch, or the first click after the page appeared) lands where it was made.
void SEQUENCER::mouseDown (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    ctrlHeld = e.mods.isCtrlDown();
    shiftHeld = e.mods.isShiftDown();
    // mouseHeld gates the drag behaviours in the dispatcher: the rate drag-select, the chain, the
    // volume lane and the swing. It stays true until mouseUp clears it.
    mouseHeld = true;
    positionFrom (e);
    // Kind 0 is a press. A press never carries a horizontal flag or wheel value; right and middle
    // buttons pass through for right-click resets.
    dispatchSequencerMouse (0, pointerX, pointerY, false, e.mods.isRightButtonDown(), 0.0f, false, e.mods.isMiddleButtonDown());
    repaint();
}

void SEQUENCER::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    positionFrom (e);
    // The double click is sent as a second press with the doubleClick flag set and the right
    // button forced off.
    dispatchSequencerMouse (0, pointerX, pointerY, true, false, 0.0f, false, false);
    // The framework reports a double click after its release: end here what the press began,
    // or the next release elsewhere would end it instead (and the volume lane would go on
    // drawing under a moving pointer).
    dispatchSequencerMouse (1, pointerX, pointerY, false, false, 0.0f, false, false);
    repaint();
}

void SEQUENCER::mouseUp (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    // All held state is cleared before the release is dispatched, so release handlers and any
    // later moves see no button or modifier held.
    ctrlHeld = shiftHeld = mouseHeld = false;
    positionFrom (e);
    // Kind 1 is a release. Right and middle are always passed false here.
    dispatchSequencerMouse (1, pointerX, pointerY, false, false, 0.0f, false, false);
    repaint();
}

void SEQUENCER::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr)
        return;
    positionFrom (e);
    // Only the wheel's direction is forwarded. Any positive deltaY becomes 1, any negative one -1,
    // and zero stays 0, so every wheel event scrolls one fixed step whatever its size.
    const float sign = wheel.deltaY > 0.0f ? 1.0f : (wheel.deltaY < 0.0f ? -1.0f : 0.0f);
    // Kind 3 is the wheel.
    dispatchSequencerMouse (3, pointerX, pointerY, false, false, sign, false, e.mods.isMiddleButtonDown());
    // Only the scroller is repainted here; the rows follow with the page's next repaint (a
    // move over the page or the next step asks for one).
    const auto& track = engine->sequencer.slots[engine->sequencer.currentSoundIndex()].pianoRoll.scrollerTrack;
    repaint (relativeToPixelRect (RelativeBox { track.left, track.top, track.right, track.bottom }, getLocalBounds()));
}

//==============================================================================
void SEQUENCER::dispatchSequencerMouse (int kind, float x, float y, bool doubleClick, bool right, float wheel,
                                        bool horizontalDrag, bool middle)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    auto& m = e.sequencer;
    const int s = m.currentSoundIndex();
    // Events are dropped while pageShown[3] is off (the same flag updateVisibility uses for this
    // page) or while the current sound is off.
    if (! e.pageShown[3] || ! e.sounds[s].soundOn)
        return;
    auto& slot = m.slots[s];
    // Help lines are sent only while the editor is open. Calling help never consumes the event.
    auto help = [&e] (const juce::String& text) { if (e.editorOpen) e.fireEditor (e.onHelpText, text, false); };

    const auto* tracker = e.editorLink.dragTracker;
    // Drag deltas come from the shared tracker in normalised units. Without a tracker, every delta
    // and dominance flag is zero or false, so drag-driven edits do nothing.
    const float dx = tracker != nullptr ? (float) tracker->normalisedDx : 0.0f;
    const float dy = tracker != nullptr ? (float) tracker->normalisedDy : 0.0f;
    const bool hDominant = tracker != nullptr && tracker->horizontal;
    const bool vDominant = tracker != nullptr && tracker->vertical;

    // The cursor is reset on every event so an area's cursor does not linger after the pointer
    // leaves it. Areas that want another cursor request it again further down, as the volume lane
    // does.
    m.requestCursor (juce::MouseCursor::NormalCursor);
    // Note blocks are rebuilt before any area sees the event, so piano roll hit tests match the
    // current pattern data.
    slot.pianoRoll.rebuildNoteBlocks();
    // XY pads see every kind of event first. A pad that returns true ends the dispatch for all
    // other areas.
    for (auto& pad : m.xyPads)
        if (pad.handleMouse (kind, x, y, right))
            return;

    if (kind == 3)
    {
        auto& pr = slot.pianoRoll;
        // The wheel scrolls the piano roll only inside its grid or scroller and only without the
        // middle button. Anywhere else, the wheel is dropped.
        if (! (pr.inGrid (x, y) || pr.inScroller (x, y)) || middle)
            return;
        pr.scrollByWheel (wheel);
        return;
    }

    if (kind == 2)
    {
        // The tool grids show the cell under the pointer; they lose it once it leaves them.
        for (auto* grid : { &m.patternToolGrid, &m.laneToolGrid })
            if (! gridInside (*grid, x, y))
            {
                // hover 0 and hoveredCell -1 mean nothing is highlighted. paintSelectors outlines
                // a cell only when hoveredCell lies in 0..size - 1.
                grid->hover = 0;
                grid->hoveredCell = -1;
            }

        if (in (x, y, onOff))
            help ("Turn sequencer on off for this sound");
        else if (in (x, y, panic))
            help ("Panic: kills eventual stucked notes.");

        // The loop fader gets the move before the rate selector and everything after it.
        if (slot.loop.mouseMove (x, y, dy, hDominant, vDominant))
            return;

        // Rate: after a press on it, dragging keeps choosing by height.
        auto& rate = m.rateSelector;
        rate.hoverAt (x, y);
        if (rate.pressed && mouseHeld)
        {
            // The rate shown before the drag is kept so setPatternRate runs only when the drag
            // actually changes the selection. Returning either way keeps the whole drag on the
            // rate selector.
            const int shown = m.shownRate;
            if (rate.dragSelect (x, y, mouseHeld) && m.shownRate != shown)
                m.setPatternRate (s);
            return;
        }

        auto& chain = slot.chain;
        const bool inChain = inInclusive (x, y, chain.x0, chain.y0, chain.x1, chain.y1);
        // chainHover remembers the previous move, so the help line is sent once on entering the
        // chain, not on every move inside it.
        if (inChain && ! chainHover)
            help ("Pattern Chainor | clic n Y drag a cell to set its pattern NB. Rclic = reset. DbleClic = jump.");
        chainHover = inChain;
        if (chain.range.dragging)
            chain.range.mouseMove (x, y, dy, true, false);
        else if (chain.held && chain.cellDrag)
            chain.cells[chain.dragCell] = juce::jlimit (0.0f, 1.0f, chain.cells[chain.dragCell] + dy * -10.0f);
        // Before this, a held chain cell changes by dy * -10, clamped to 0..1: dragging up by 0.01
        // of the page adds 0.1. While the chain is busy and the button is held, no later area sees
        // the move.
        if (chain.busy && mouseHeld)
            return;

        if (m.patternSelector.hoverAt (x, y))
            return;

        // A horizontal-dominant drag gives the trigger lane only dx, and any other drag gives it
        // only dy, so one gesture edits one axis.
        if (slot.trigger.handleMove (x, y, horizontalDrag ? dx : 0.0f, horizontalDrag ? 0.0f : dy, ctrlHeld, right, middle,
                                     slot.trigger.lastOnStep))
            return;

        auto& volume = slot.volume;
        const bool inVolume = inInclusive (x, y, volume.x0, volume.y0, volume.x1, volume.y1);
        if (inVolume && ! volumeHover)
            help ("Gator | Extra volume lane. Rclic toggle reset 0-1");
        volumeHover = inVolume;
        // Re-requested on each move inside the lane, because the dispatcher reset the cursor at
        // its start.
        if (inVolume)
            m.requestCursor (juce::MouseCursor::PointingHandCursor);
        if (volume.drawing)
            volume.setValueAt (x, y);
        if (volume.gestureActive && mouseHeld)
            return;

        // Marks the grid as hovered and sends the cell's help only when the cell differs from the
        // remembered one. remembered is a namespace global shared by every page, so the same
        // cell's help is not resent. A negative cell sets the hover but sends no help.
        auto toolHover = [&] (CellGridSelector& grid, int& remembered, juce::String (*text) (int))
        {
            if (! gridInside (grid, x, y))
                return false;
            const int cell = grid.cellAt (x, y);
            grid.hover = 1;
            grid.hoveredCell = cell;
            if (cell >= 0 && cell != remembered)
            {
                remembered = cell;
                help (text (cell));
            }
            return true;
        };
        if (toolHover (m.patternToolGrid, lastPatternToolHelp, patternToolHelpText))
            return;
        // The lane tool grid also sets redraw, which the pattern tool grid does not.
        if (toolHover (m.laneToolGrid, lastLaneToolHelp, laneToolHelpText))
        {
            m.redraw = 1;
            return;
        }

        if (slot.pianoRoll.mouseMove (x, y, horizontalDrag ? dx : 0.0f, dy, right, ctrlHeld, shiftHeld, horizontalDrag, middle))
            return;

        const auto& sc = m.scaleGrid;
        // The scale grid consumes moves inside it after sending its help line once on entry.
        const bool inScale = in (x, y, sc.x0, sc.y0, sc.x1, sc.y1);
        if (inScale && ! scaleHover)
            help (CellGrid::helpText);
        scaleHover = inScale;
        if (inScale)
            return;

        if (in (x, y, swing))
            help ("Swing. Lclic = toggle on off. Rclic = reset. Drag Y = adjust.");
        if (swingPressed && mouseHeld)
        {
            // Moves with zero deltas are ignored, so swingDragged becomes true only after real
            // movement. The release uses that flag to tell a click, which toggles swing, from a
            // drag.
            if (dx == 0.0f && dy == 0.0f)
                return;
            swingDragged = true;
            auto& sw = slot.swing[seq::clampPattern (slot.currentPattern)];
            // Swing is per pattern, indexed by the clamped current pattern. The grid index moves
            // by dy * 30, and the amount by dy * 5 clamped to 0..1: dragging up by 0.02 raises the
            // amount by 0.1.
            if (swingGridDrag)
                sw.setGridIndex (sw.gridIndex - dy * 30.0f);
            else if (swingAmountDrag)
                sw.setAmount (juce::jlimit (0.0f, 1.0f, sw.amount - dy * 5.0f));
            // Note events are rebuilt so the new swing applies to playback.
            m.buildNoteEvents (s);
            return;
        }

        for (auto& lane : slot.lanes)
            if (lane.mouseMove (x, y, dx, dy, hDominant, vDominant, right, ctrlHeld, shiftHeld))
                return;

        // When nothing took the move, the trigger lane's ctrl range copies the loop's quantised
        // start and end indices.
        slot.trigger.ctrlFirst = slot.loop.quantStartIndex;
        slot.trigger.ctrlEnd = slot.loop.quantEndIndex;
        return;
    }

    if (kind == 1)
    {
        // Release handlers are chained with ||, so the first one returning true stops the rest
        // from being called. For example, if trigger.endDrag returns true, pianoRoll.mouseUp never
        // runs on this release.
        bool consumed = slot.trigger.endDrag() || slot.pianoRoll.mouseUp() || slot.volume.release();
        for (auto* grid : { &m.rateSelector, &m.patternSelector, &m.patternToolGrid, &m.laneToolGrid })
            consumed = consumed || grid->mouseUp();
        consumed = consumed || slot.chain.handleUp() || slot.loop.mouseUp();
        // A press on swing that never moved toggles swing on release. A dragged press leaves it as
        // the drag set it.
        if (! consumed && swingPressed)
        {
            auto& sw = slot.swing[seq::clampPattern (slot.currentPattern)];
            if (! swingDragged)
            {
                sw.on = sw.on ? 0 : 1;
                m.buildNoteEvents (s);
            }
        }
        // Lanes get the release only when nothing else took it and no swing gesture is active. The
        // first lane that takes it stops the loop.
        if (! consumed && ! swingPressed)
            for (auto& lane : slot.lanes)
                if (lane.mouseUp())
                    break;
        // Swing gesture flags are cleared on every release, taken or not.
        swingPressed = swingAmountDrag = swingGridDrag = swingDragged = false;
        return;
    }

    // Press.
    if (in (x, y, panic))
    {
        // The panic press notifies a sound change and rebuilds note events, then ends the press
        // before the undo step below.
        m.notifySoundChanged (s);
        m.buildNoteEvents (s);
        return;
    }
    if (in (x, y, preset))
    {
        // A fresh session has listed no sequence yet: scan their folder first.
        if (auto* sequences = e.presetHandlerFor (presetSequencer); sequences != nullptr && sequences->size() == 0)
            sequences->rescan();
        // After the rescan check, the editor is always asked to refresh its preset list.
        e.fireEditor (e.onPresetListRefresh);
        return;
    }

    // Every press inside the page, also one that then hits nothing, is an undo step.
    if (in (x, y, 0.0f, 0.0f, 1.0f, 1.0f) && ! slot.pianoRoll.inScroller (x, y))
        soundops::pushUndo (e, UndoSnapshot::sequencerKind, "seq edit");

    // Press order matters, because the first area that takes the press ends it: lane tool grid,
    // piano roll, trigger, volume, pattern tool grid, rate, pattern, loop, chain button, on/off,
    // chain cells, scale, swing, then lanes.
    if (m.laneToolGrid.mouseDown (x, y, ctrlHeld, right))
        return;
    // Pressing the piano roll, the trigger lane or the volume lane switches chain mode off.
    if (slot.pianoRoll.mouseDown (x, y, doubleClick, shiftHeld, right, middle))
    {
        slot.chain.chainOn = 0;
        return;
    }
    if (slot.trigger.handleDown (x, y, doubleClick, right, middle, slot.trigger.lastOnStep))
    {
        slot.chain.chainOn = 0;
        return;
    }
    auto& volume = slot.volume;
    if (inInclusive (x, y, volume.x0, volume.y0, volume.x1, volume.y1))
    {
        volume.press (x, y, doubleClick, right);
        slot.chain.chainOn = 0;
        return;
    }
    if (m.patternToolGrid.mouseDown (x, y, ctrlHeld, right))
        return;

    if (m.rateSelector.mouseDown (x, y, false, false))
    {
        if (e.midiLearnMode)
        {
            // Learn stays on: the rate parameter becomes the target the next controller takes.
            e.midiLearnSound = s;
            e.midiLearnId = 600;
            e.midiLearnArmed = true;
        }
        else
        {
            // Outside learn mode, the selected rate is applied and this sound's pattern parameters
            // are synced.
            m.setPatternRate (s);
            SequencerStep::syncSeqPatternParams (e, s, false);
        }
        return;
    }
    if (m.patternSelector.mouseDown (x, y, false, false))
    {
        if (e.midiLearnMode)
        {
            e.midiLearnSound = s;
            e.midiLearnId = 599;
            e.midiLearnArmed = true;
            return;
        }
        // A left press applies the shown pattern to the current sound only, and a right press
        // applies it to every sound. Each affected sound gets its stop bit set with fetch_or,
        // which keeps other pending stop bits, and is then synced.
        for (int k = 0; k < seq::numSounds; ++k)
        {
            if (k != s && ! right)
                continue;
            m.playerStopRequests.fetch_or (1 << k);
            m.choosePattern (k, m.shownPattern);
            SequencerStep::syncSeqPatternParams (e, k, true);
        }
        return;
    }
    if (slot.loop.mouseDown (x, y, doubleClick, right))
        return;
    if (in (x, y, chainBt))
    {
        slot.chain.chainOn = slot.chain.chainOn ? 0 : 1;
        return;
    }
    if (in (x, y, onOff))
    {
        // Switching the sequencer off resets the volume lane to 1 and asks the player to stop this
        // sound.
        slot.sequencerOn = slot.sequencerOn ? 0 : 1;
        if (! slot.sequencerOn)
        {
            slot.volume.currentVolume = 1.0f;
            m.playerStopRequests.fetch_or (1 << s);
        }
        return;
    }
    if (slot.chain.handleDown (x, y, doubleClick, right))
        return;
    if (m.scaleGrid.handleClick (x, y, right))
        return;
    if (in (x, y, swing))
    {
        // A right press resets this pattern's swing at once. A left press only starts a gesture;
        // the drag or the release decides what it does.
        auto& sw = slot.swing[seq::clampPattern (slot.currentPattern)];
        if (right)
        {
            sw.reset();
            m.buildNoteEvents (s);
        }
        else
        {
            swingPressed = true;
            swingDragged = false;
            // The part of swing under the press picks the drag target: swingAmount's rows drive
            // the amount, and the rest of the box drives the grid index.
            swingAmountDrag = in (x, y, swingAmount);
            swingGridDrag = ! swingAmountDrag;
        }
        return;
    }

    for (int k = 0; k < seq::numAutomationLanes; ++k)
    {
        auto& lane = slot.lanes[k];
        if (! lane.mouseDown (x, y, doubleClick, right, ctrlHeld, shiftHeld))
            continue;
        // exchange(0) reads and clears the request in one step, so each request opens the dialog
        // once.
        if (lane.assignRequest.exchange (0) != 0)
            openAssignDialog (k);
        return;
    }
}


//==============================================================================
// The target box of an automation lane asks for the assign dialog; it opens asynchronously
// through the editor's dialog service.
void SEQUENCER::openAssignDialog (int lane)
{
    // The parent editor owns the dialog when there is one. Otherwise the page itself is passed.
    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    engine->showAutomationAssignDialog (lane, editor != nullptr ? static_cast<juce::Component*> (editor) : this);
}
