/*
 * Edits one oscillator's sample as three components. SAMPLE_VIEW draws the waveform, the in/out
 * and loop markers and the Bezier approximation held in its SampleConversion, and turns mouse
 * gestures into sound-parameter writes, zoom and pan, and curve-point edits. SAMPLE_TOOLS is a row
 * of buttons whose presses dispatch to the view's range operations and to that same
 * SampleConversion. SAMPLE_EDITOR stacks tools, view and zoom bar and hands them the engine and
 * drag tracker through wire, which must come before open. Positions are fractions 0..1 of the
 * frames, and curve points run anchor, handle, handle, …, anchor. The view resyncs the
 * conversion's range from the parameters on every paint and before every button press.
 */
#include "INTERFACE/SAMPLE/SampleEditor.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "INTERFACE/DialogService.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/MathsHelpers.h"
#include "ENGINE/SoundOperations.h"
#include "INTERFACE/FrameSides.h"
#include "INTERFACE/SAMPLE/WaveformDrawing.h"
#include "INTERFACE/ZoomBarSteps.h"

#include <cmath>

namespace
{
    using samplemaths::roundHalfAway;
    using samplemaths::signOf;
    // Sent to the engine's help-text callback each time the mouse enters the view.
    const juce::String helpLine ("Editor | Drag/wheel: zoom/pan. Rclic: reset zoom. DbleClic: add/rem main point. Orange boxes to edit in/out.");
}

//==============================================================================
SAMPLE_VIEW::SAMPLE_VIEW()
{
    setOpaque (true);
    // Conversion warnings become non-blocking message boxes; until an engine is wired they are
    // dropped.
    conversion.warn = [this] (const juce::String& title, const juce::String& message)
    {
        if (engine != nullptr)
            DialogService::of (*engine).showMessage (title, message, juce::MessageBoxIconType::WarningIcon);
    };
}

SAMPLE_VIEW::~SAMPLE_VIEW() = default;

void SAMPLE_VIEW::bindOscillator (int oscillator)
{
    // Any value other than 1 binds oscillator 0.
    oscillatorIndex = oscillator == 1 ? 1 : 0;
    // Parameter ids of oscillator A start from 100 and those of B from 190.
    const int base = oscillatorIndex == 1 ? 190 : 100;
    // param and writeParam look up ids[role], so this order fixes which parameter each role
    // reaches; for oscillator 1 the entries are 198, 199, 197, 267, 268, 269.
    const int values[6] { base + 8, base + 9, base + 7, base + 77, base + 78, base + 79 };
    std::copy (values, values + 6, ids);
}

int SAMPLE_VIEW::frameCount() const
{
    if (engine == nullptr)
        return 0;
    // A negative stored length counts as no frames.
    return juce::jmax (0, (int) engine->sounds[soundIndex].generators[oscillatorIndex].samplerSlot.lengthFrames);
}

double SAMPLE_VIEW::param (int role) const
{
    // Reads the current sound's stored value; 0 when no engine is wired.
    return engine != nullptr ? (double) engine->soundParamValues[soundIndex][ids[role]] : 0.0;
}

void SAMPLE_VIEW::writeParam (int role, double value, bool refreshPage)
{
    if (engine != nullptr)
        SampleConversion::setSoundParameter (*engine, soundIndex, ids[role], value, refreshPage);
}

// Positions rounded to whole frames; with no frames, the raw fractions.
static double framePosition (double p, int n) { return n > 0 ? roundHalfAway (n * p) / (double) n : p; }
// Start is offset + in and end is offset + out, each rounded to a whole frame: with 1000 frames,
// offset 0.1 and in 0.2347 give 334.7, rounded to 335, so 0.335.
double SAMPLE_VIEW::startPosition() const { return framePosition (param (offsetRole) + param (inRole), frameCount()); }
double SAMPLE_VIEW::endPosition() const { return framePosition (param (offsetRole) + param (outRole), frameCount()); }
double SAMPLE_VIEW::offsetPosition() const { return framePosition (param (offsetRole), frameCount()); }
double SAMPLE_VIEW::loopInPosition() const { return framePosition (param (loopInRole), frameCount()); }
double SAMPLE_VIEW::loopOutPosition() const { return framePosition (param (loopOutRole), frameCount()); }

// Points the conversion at the slot's mono frames and the current offset/in/out; paint and every
// tool press call this first, so conversion results always follow the parameters.
void SAMPLE_VIEW::syncConversion()
{
    if (engine == nullptr)
        return;
    const auto& slot = engine->sounds[soundIndex].generators[oscillatorIndex].samplerSlot;
    conversion.setRange ({ slot.frames (SamplerSlot::mono), frameCount() }, param (offsetRole), param (inRole), param (outRole));
}

// Switches between the two ways of writing the same range. A nonzero offset is folded into
// absolute in/out with offset 0; otherwise the start moves into the offset, in becomes 0 and out
// becomes the length. Example: offset 0, in 0.2, out 0.7 gives offset 0.2, in 0, out 0.5; pressing
// again gives back offset 0, in 0.2, out 0.7.
void SAMPLE_VIEW::convertOffset()
{
    const double start = startPosition(), end = endPosition(), offset = offsetPosition();
    double o, i, u;
    if (offset != 0.0)
    {
        o = 0.0;
        i = juce::jlimit (0.0, 1.0, start);
        u = juce::jlimit (0.0, 1.0, end);
    }
    else
    {
        o = start;
        i = 0.0;
        u = juce::jlimit (0.0, 1.0, end - start);
    }
    writeParam (offsetRole, o, true);
    writeParam (inRole, i, true);
    writeParam (outRole, u, true);
    repaint();
}

void SAMPLE_VIEW::findZeroCrossingTargets()
{
    startTarget = 0.0f;
    endTarget = 1.0f;
    loopInTarget = 0.0f;
    loopOutTarget = 1.0f;
    const int n = frameCount();
    // Fewer than two frames hold no pair to compare.
    if (engine == nullptr || n <= 1)
        return;
    const auto* frames = engine->sounds[soundIndex].generators[oscillatorIndex].samplerSlot.frames (SamplerSlot::mono);
    if (frames == nullptr)
        return;
    // Tries pairs at growing distance d from the seed frame, forward (s+d, s+d+1) before backward
    // (s-d-1, s-d), for up to 4096 steps, so a forward crossing wins at equal distance. It picks
    // the frame of the pair nearer zero: frames 0.3 then -0.1 at s, s+1 give (s+1)/n.
    auto search = [&] (double seedPosition, float& target)
    {
        const int s = (int) (seedPosition * n);
        for (int d = 0; d < 4096; ++d)
        {
            const int a = s + d, b = s + d + 1;
            // signOf returns 0 for an exact 0, so a step from 0.2 to 0.0 counts as a crossing too.
            if (a >= 0 && b < n && signOf (frames[a]) != signOf (frames[b]))
            {
                target = (float) ((std::abs (frames[b]) <= std::abs (frames[a]) ? b : a) / (double) n);
                return;
            }
            // Both frames inside the sample: a seed at or past its end (out at 1, or offset +
            // out above 1) would read past the sample and past the buffer.
            const int c = s - d - 1, e = s - d;
            if (c >= 0 && e < n && signOf (frames[c]) != signOf (frames[e]))
            {
                target = (float) ((std::abs (frames[c]) <= std::abs (frames[e]) ? c : e) / (double) n);
                return;
            }
        }
    };
    // Seeds are the raw parameter sums, not the frame-rounded positions.
    search (param (offsetRole) + param (inRole), startTarget);
    search (param (offsetRole) + param (outRole), endTarget);
    search (param (loopInRole), loopInTarget);
    search (param (loopOutRole), loopOutTarget);
}

void SAMPLE_VIEW::snapToZeroCrossings()
{
    // Must run before the writes below, because it reads offset, in and out as they stand.
    findZeroCrossingTargets();
    // With the offset cleared, in and out hold the absolute snapped start and end.
    writeParam (offsetRole, 0.0);
    writeParam (inRole, startTarget);
    writeParam (outRole, endTarget);
    writeParam (loopInRole, loopInTarget);
    writeParam (loopOutRole, loopOutTarget);
    repaint();
}

// Also resets the zoom to the whole sample and repaints the parent, which draws the zoom bar.
void SAMPLE_VIEW::resetRange()
{
    startTarget = 0.0f;
    endTarget = 1.0f;
    writeParam (offsetRole, 0.0);
    writeParam (inRole, 0.0);
    writeParam (outRole, 1.0);
    if (zoom != nullptr)
        zoom->setVisibleRange (0.0, 1.0);
    if (auto* p = getParentComponent())
        p->repaint();
    repaint();
}

// Maps a fraction to a pixel through the zoom window: zoom 0.25..0.75, width 800 and p = 0.5 give
// 400. A zoom window with no width maps everything to 0.
float SAMPLE_VIEW::xOf (double p) const
{
    const double z0 = zoom != nullptr ? zoom->start : 0.0, z1 = zoom != nullptr ? zoom->end : 1.0;
    return z1 > z0 ? (float) ((p - z0) / (z1 - z0) * width) : 0.0f;
}

juce::Rectangle<int> SAMPLE_VIEW::playCursorStrip (float x) const
{
    // The cursor's two lines at x - 1 and x, with a pixel either side.
    return { (int) std::floor (x) - 2, 0, 4, height };
}

// Returns the rectangles to repaint, the old and the new cursor strip, or nothing when neither
// visibility nor position changed; the caller repaints only those.
juce::RectangleList<int> SAMPLE_VIEW::followPlayPosition (bool cursorOn)
{
    juce::RectangleList<int> dirty;
    if (engine == nullptr || width <= 0 || height <= 0)
        return dirty;
    float x = playPositionX;
    if (cursorOn)
    {
        // q is how far through the played range the slot is, a fraction of end - start.
        const auto& slot = engine->sounds[soundIndex].generators[oscillatorIndex & 1].samplerSlot;
        const double q = (double) slot.playPosition.load (std::memory_order_relaxed);
        const double start = startPosition(), end = endPosition();
        // Mapped through the view's zoom (a plain fraction of the width would put the cursor
        // off the played sample once the view is zoomed); past either edge the cursor waits
        // just outside the view.
        x = juce::jlimit (-4.0f, (float) width + 4.0f, std::round (xOf (start + (end - start) * q)));
    }
    // Nothing moved, so nothing needs repainting.
    if (cursorOn == showPlayCursor && x == playPositionX)
        return dirty;
    // The old strip is added before playPositionX is overwritten, so the stale cursor gets erased.
    if (showPlayCursor)
        dirty.add (playCursorStrip (playPositionX));
    showPlayCursor = cursorOn;
    playPositionX = x;
    if (showPlayCursor)
        dirty.add (playCursorStrip (x));
    dirty.clipTo (getLocalBounds());
    return dirty;
}

// Inverse of xOf: width 800, zoom 0.25..0.75 and x = 200 give 0.375.
double SAMPLE_VIEW::positionOf (float x) const
{
    const double z0 = zoom != nullptr ? zoom->start : 0.0, z1 = zoom != nullptr ? zoom->end : 1.0;
    return width > 0 ? (x / (double) width) * (z1 - z0) + z0 : z0;
}

//==============================================================================
int SAMPLE_VIEW::hitTestPoint (juce::Point<float> p)
{
    // Finds the anchor or handle nearest in squared pixels; it counts as hit only below 0.1 ×
    // height, so a 400-pixel-high view accepts about 6.3 px. The start value of 1000 also ignores
    // anything beyond about 31.6 px. A hit also stores hoveredPosition for the highlight box.
    const auto& pts = conversion.curvePoints;
    if (pts.size() < 2)
        return -1;
    float best = 1000.0f;
    int index = -1;
    for (size_t i = 0; i < pts.size(); ++i)
    {
        const juce::Point<float> q (xOf (pts[i].x), yOf (pts[i].y));
        const float d = q.getDistanceSquaredFrom (p);
        if (d < best)
        {
            best = d;
            index = (int) i;
        }
    }
    if (index >= 0 && 0.1f * (float) height > best)
    {
        hoveredPosition = { xOf (pts[(size_t) index].x), yOf (pts[(size_t) index].y) };
        return index;
    }
    return -1;
}

// Looks at anchors only (every third index) within 5 px. Removing the first anchor erases indices
// 0..2, so anchor 1 becomes the start. Removing the last erases its two incoming handles and
// itself. A middle anchor at k takes k-1..k+1, joining its neighbours' outer handles into one
// segment. Example: 7 points, k = 3, leaves anchor, handle, handle, anchor.
bool SAMPLE_VIEW::removeMainPoint (juce::Point<float> p)
{
    auto& pts = conversion.curvePoints;
    const int N = (int) pts.size();
    for (int k = 0; k < N; k += 3)
    {
        const juce::Point<float> q (xOf (pts[(size_t) k].x), yOf (pts[(size_t) k].y));
        if (q.getDistanceFrom (p) >= 5.0f)
            continue;
        conversion.saveCurveForUndo();
        const int from = k == 0 ? 0 : (k >= N - 1 ? N - 3 : k - 1);
        // Bounds are clamped so the erase never reaches outside the vector.
        pts.erase (pts.begin() + juce::jmax (0, from), pts.begin() + juce::jmin (N, juce::jmax (0, from) + 3));
        conversion.updateCurveStats();
        return true;
    }
    return false;
}

// Adds an anchor at the frame under the mouse with that frame's sample value. Past the last anchor
// it appends a segment and before the first it prepends one, with handles at 1/4 and 3/4 of the
// way. Otherwise it splits the segment holding the new anchor.
void SAMPLE_VIEW::addMainPoint (juce::Point<float> p)
{
    auto& pts = conversion.curvePoints;
    if (pts.size() < 2)
        return;
    // At least 1, so a sample without frames still gives a finite x.
    const int n = juce::jmax (1, frameCount());
    const int f = roundHalfAway (positionOf (p.x) * n);
    const SamplePoint A { (float) f / (float) n, conversion.frames.at (f) };
    auto mix = [] (SamplePoint a, float wa, SamplePoint b, float wb) { return SamplePoint { a.x * wa + b.x * wb, a.y * wa + b.y * wb }; };
    conversion.saveCurveForUndo();
    // Copies, because the insertions below move the elements.
    const auto L = pts.back(), F = pts.front();
    if (A.x > L.x)
    {
        pts.push_back (mix (A, 0.25f, L, 0.75f));
        pts.push_back (mix (A, 0.75f, L, 0.25f));
        pts.push_back (A);
    }
    else if (A.x < F.x)
    {
        pts.insert (pts.begin(), { A, mix (A, 0.75f, F, 0.25f), mix (A, 0.25f, F, 0.75f) });
    }
    else
    {
        // The segment C..B holding A; at B's own x the segment ending at B.
        const int N = (int) pts.size();
        int b = -1;
        // The first anchor to the right of A, or the last anchor when none is, closes the segment
        // to split.
        for (int k = 3; k < N; k += 3)
            if (A.x < pts[(size_t) k].x || k + 3 >= N)
            {
                b = k;
                break;
            }
        // With fewer than four points there is no segment, and nothing is inserted.
        if (b < 0)
            return;
        const auto B = pts[(size_t) b], C = pts[(size_t) (b - 3)];
        // Existing handles lying beyond A are pulled to a quarter of the way from their anchor to
        // A, so neither half crosses A.
        if (pts[(size_t) (b - 2)].x > A.x)
            pts[(size_t) (b - 2)] = mix (C, 0.75f, A, 0.25f);
        if (pts[(size_t) (b - 1)].x < A.x)
            pts[(size_t) (b - 1)] = mix (B, 0.75f, A, 0.25f);
        // Inserted before the incoming handle of B, giving C, handle, new handle, A, new handle,
        // handle, B. Example: C.x 0.2, B.x 0.6, A.x 0.4 put the new handles at 0.35 and 0.45.
        pts.insert (pts.begin() + (b - 1), { mix (A, 0.75f, C, 0.25f), A, mix (A, 0.75f, B, 0.25f) });
    }
    conversion.updateCurveStats();
}

//==============================================================================
void SAMPLE_VIEW::mouseEnter (const juce::MouseEvent&)
{
    mouseInside = true;
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, helpLine, false);
}

void SAMPLE_VIEW::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    repaint();
}

void SAMPLE_VIEW::mouseMove (const juce::MouseEvent& e)
{
    // When the hovered point is unchanged only the mouse line moves. A change switches to the
    // crosshair and repaints, and the next move with no point hovered restores the normal cursor.
    const int hit = hitTestPoint (e.position);
    if (hit == hoveredPoint)
    {
        updateMouseLine (e.position.x);
        if (hit < 0)
            setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }
    hoveredPoint = hit;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    repaint();
}

void SAMPLE_VIEW::updateMouseLine (float mouseX)
{
    // Snaps the line to the nearest whole frame and repaints both the old and the new 12-pixel
    // strip, so no stale line remains.
    const int n = juce::jmax (1, frameCount());
    const int f = roundHalfAway (positionOf (mouseX) * n);
    mouseLineX = xOf ((double) f / n);
    mouseDot = { mouseLineX, yOf (conversion.frames.at (f)) };
    const juce::Rectangle<int> strip { (int) (mouseLineX - 6.0f), 0, 12, height };
    repaint (mouseLineStrip);
    repaint (strip);
    mouseLineStrip = strip;
}

void SAMPLE_VIEW::mouseDown (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    // Follows the engine's current sound, clamped to a valid index.
    soundIndex = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    // One undo snapshot of the sound per press, taken before any edit below.
    soundops::pushUndo (*engine, 2, "sample editor");
    lastMousePos = e.getPosition();
    // Boxes follow the current parameters and zoom; laying them out here keeps the hit test in
    // step with what was painted.
    layoutBoxes();
    const auto p = e.getPosition();
    // A right click on the loop box toggles the loop and does nothing else.
    if (e.mods.isRightButtonDown() && loopBox.contains (p))
    {
        writeParam (loopOnRole, param (loopOnRole) == 0.0 ? 1.0 : 0.0);
        repaint();
        return;
    }
    if (e.mods.isLeftButtonDown() && hoveredPoint < 0)
    {
        // The first box containing the press wins. It sets both its group flag (range or loop) and
        // its own flag, which mouseDrag and drawMarkers read.
        struct { const juce::Rectangle<int>& box; bool& group; bool& flag; } boxes[] {
            { inBox, rangeDrag, inDrag }, { outBox, rangeDrag, outDrag }, { rangeBox, rangeDrag, rangeBoxDrag },
            { loopInBox, loopDrag, loopInDrag }, { loopOutBox, loopDrag, loopOutDrag }, { loopBox, loopDrag, loopBoxDrag } };
        for (auto& b : boxes)
            if (b.box.contains (p))
            {
                b.group = b.flag = true;
                repaint();
                return;
            }
    }
    else if (e.mods.isLeftButtonDown() && hoveredPoint >= 0)
    {
        // The start positions of a point drag; mouseDrag moves an anchor's handles by the offset
        // from this copy.
        conversion.saveCurveForUndo();
        conversion.dragStartPoints = conversion.curvePoints;
        return;
    }
    if (e.mods.isMiddleButtonDown())
    {
        panZoomDrag = true;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }
    else if (e.mods.isRightButtonDown())
    {
        // A right click resets the range inside the range box and the zoom anywhere else.
        if (rangeBox.contains (p))
            resetRange();
        else if (zoom != nullptr)
        {
            zoom->setVisibleRange (0.0, 1.0);
            if (auto* parent = getParentComponent())
                parent->repaint();
        }
    }
    else if (e.mods.isLeftButtonDown())
    {
        panZoomDrag = true;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }
    repaint();
}

void SAMPLE_VIEW::mouseDrag (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    lastMousePos = e.getPosition();
    const double span = zoom != nullptr ? zoom->span : 1.0;
    const double dxn = tracker != nullptr ? tracker->normalisedDx : 0.0;
    // The step is scaled by the visible span, so a drag of the same pixels moves markers less when
    // zoomed in; 1.05 slightly overshoots the pointer.
    step = dxn * span * 1.05;
    if (hoveredPoint < 0)
        updateMouseLine (e.position.x);

    // A point drag runs only while the snapshot still matches the point count, so a curve changed
    // since mouseDown is never mixed with stale start points.
    if (hoveredPoint >= 0 && hoveredPoint < (int) conversion.curvePoints.size()
        && conversion.dragStartPoints.size() == conversion.curvePoints.size())
    {
        auto& P = conversion.curvePoints;
        const auto& D = conversion.dragStartPoints;
        const int i = hoveredPoint, N = (int) P.size();
        // One frame's width, the least gap kept between an anchor and its neighbours: 0.001 for
        // 1000 frames.
        const float ef = 1.0f / (float) juce::jmax (1, frameCount());
        const float x = (float) juce::jlimit (0.0, 1.0, positionOf (e.position.x));
        // The top edge maps to +1 and the bottom to -1.
        const float y = juce::jlimit (-1.0f, 1.0f, 1.0f - 2.0f * e.position.y / (float) juce::jmax (1, height));
        // Clamped index, so neighbour lookups of handles at either end stay inside the vector.
        auto at = [&] (int k) -> SamplePoint& { return P[(size_t) juce::jlimit (0, N - 1, k)]; };
        // An outgoing handle stays strictly between its own anchor (i-1) and the next anchor
        // (i+2); an incoming handle between the previous anchor (i-2) and its own (i+1).
        if (i % 3 == 1)
            P[(size_t) i] = { juce::jmin (juce::jmax (x, at (i - 1).x + ef), at (i + 2).x - ef), y };
        else if (i % 3 == 2)
            P[(size_t) i] = { juce::jmin (juce::jmax (x, at (i - 2).x + ef), at (i + 1).x - ef), y };
        else
        {
            // Anchor drag: the delta from the start point moves both neighbouring handles along.
            // The anchor stays one frame inside its neighbour anchors, and its handles are clamped
            // so none crosses an anchor.
            const float dx = x - D[(size_t) i].x, dy = y - D[(size_t) i].y;
            P[(size_t) i] = { x, y };
            if (i > 0)
                P[(size_t) i].x = juce::jmax (P[(size_t) i].x, P[(size_t) (i - 3)].x + ef);
            if (i + 3 < N)
            {
                P[(size_t) i].x = juce::jmin (P[(size_t) i].x, P[(size_t) (i + 3)].x - ef);
                P[(size_t) (i + 1)] = { juce::jmin (D[(size_t) (i + 1)].x + dx, P[(size_t) (i + 3)].x - ef),
                                        juce::jlimit (-1.0f, 1.0f, D[(size_t) (i + 1)].y + dy) };
                P[(size_t) (i + 2)].x = juce::jmax (D[(size_t) (i + 2)].x, P[(size_t) i].x + ef);
            }
            if (i >= 3)
            {
                P[(size_t) (i - 1)] = { juce::jmax (D[(size_t) (i - 1)].x + dx, P[(size_t) (i - 3)].x + ef),
                                        juce::jlimit (-1.0f, 1.0f, D[(size_t) (i - 1)].y + dy) };
                P[(size_t) (i - 2)].x = juce::jmin (D[(size_t) (i - 2)].x, P[(size_t) i].x - ef);
            }
        }
        hoveredPosition = { xOf (P[(size_t) i].x), yOf (P[(size_t) i].y) };
        repaint();
        return;
    }

    const double offset = param (offsetRole), in = param (inRole), out = param (outRole);
    if (inDrag || outDrag)
    {
        // The end cannot move past the end of the sample.
        if (outDrag && step > 0.0 && offset + out >= 1.0)
            return;
        // Dragging in left when in is already 0 borrows from the offset. offset + out stays put,
        // so the end holds while the start moves left.
        if (inDrag && step < 0.0 && in == 0.0 && offset != 0.0)
        {
            writeParam (offsetRole, offset + step);
            writeParam (outRole, out - step);
        }
        else if (inDrag)
            writeParam (inRole, juce::jmin (juce::jlimit (0.0, 1.0, in + step), out));
        else
            writeParam (outRole, juce::jmax (juce::jlimit (0.0, 1.0, out + step), in));
    }
    else if (rangeBoxDrag)
    {
        // With no offset and a nonzero in, the box shifts in and out together and stops at out =
        // 1. Otherwise it shifts the offset, refused when the end would pass 1.
        if (offset == 0.0 && in > 0.0)
        {
            if (! (step > 0.0 && out >= 1.0))
            {
                writeParam (inRole, in + step);
                writeParam (outRole, out + step);
            }
        }
        else if (! (step > 0.0 && offset + out + step >= 1.0))
            writeParam (offsetRole, offset + step);
    }
    else if (loopInDrag || loopOutDrag)
    {
        const double li = param (loopInRole), lo = param (loopOutRole);
        // Loop markers stop at the sample's edges; in stays at or below out.
        if ((loopOutDrag && step > 0.0 && lo >= 1.0) || (loopInDrag && step < 0.0 && li == 0.0))
            return;
        if (loopInDrag)
            writeParam (loopInRole, juce::jmin (juce::jlimit (0.0, 1.0, li + step), lo));
        else
            writeParam (loopOutRole, juce::jmax (juce::jlimit (0.0, 1.0, lo + step), li));
    }
    else if (loopBoxDrag)
    {
        const double li = param (loopInRole), lo = param (loopOutRole);
        // The whole loop shifts only while both ends stay inside 0..1.
        if ((step > 0.0 && lo >= 1.0) || (step < 0.0 && li == 0.0))
            return;
        writeParam (loopInRole, li + step);
        writeParam (loopOutRole, lo + step);
    }
    else if (panZoomDrag && zoom != nullptr && tracker != nullptr)
    {
        double z0 = zoom->start, z1 = zoom->end;
        // A horizontal drag pans through the zoom bar's step. A vertical drag zooms around the
        // mouse's fraction u of the width: u 0.5, span 1 and dy 0.01 move each end in by 0.02.
        if (tracker->horizontal)
        {
            const int editorWidth = engine->editorLink.editor != nullptr ? engine->editorLink.editor->getWidth() : width;
            zoombar::panStep (z0, z1, span, (double) editorWidth, (double) juce::jmax (1, width), dxn, false, true, 1.0);
        }
        else
        {
            const double u = e.position.x / juce::jmax (1, width);
            const double z = span * tracker->normalisedDy;
            z0 += u * z * 4.0;
            z1 -= (1.0 - u) * z * 4.0;
        }
        zoom->setVisibleRange (z0, z1);
        if (auto* parent = getParentComponent())
            parent->repaint();
    }
    repaint();
}

void SAMPLE_VIEW::mouseUp (const juce::MouseEvent&)
{
    // A point drag ends here, so the match statistics are recomputed once rather than on every
    // move.
    if (hoveredPoint >= 0)
        conversion.updateCurveStats();
    setMouseCursor (juce::MouseCursor::NormalCursor);
    // Every drag mode ends with the button, whichever one was active.
    rangeDrag = inDrag = outDrag = rangeBoxDrag = false;
    loopDrag = loopInDrag = loopOutDrag = loopBoxDrag = false;
    panZoomDrag = false;
    repaint();
}

void SAMPLE_VIEW::mouseDoubleClick (const juce::MouseEvent& e)
{
    layoutBoxes();
    const auto p = e.getPosition();
    // Priority: the loop box toggles the loop. With more than two curve points a double click
    // removes the nearby anchor or adds one. Only without a curve does the range box snap to zero
    // crossings.
    if (loopBox.contains (p))
        writeParam (loopOnRole, param (loopOnRole) == 0.0 ? 1.0 : 0.0);
    else if (conversion.curvePoints.size() > 2)
    {
        if (! removeMainPoint (e.position))
            addMainPoint (e.position);
    }
    else if (rangeBox.contains (p))
        snapToZeroCrossings();
    repaint();
}

void SAMPLE_VIEW::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (zoom == nullptr)
        return;
    const double u = e.position.x / juce::jmax (1, width);
    // A positive deltaY zooms in, and the amount grows with the current span: deltaY 0.5, u 0.5
    // and span 1 move each end in by 0.1125.
    const double c = -wheel.deltaY * 0.2;
    const double span = zoom->span;
    zoom->setVisibleRange (zoom->start - u * c * (2.0 * span + 0.25), zoom->end + (1.0 - u) * c * (2.0 * span + 0.25));
    if (auto* parent = getParentComponent())
        parent->repaint();
    repaint();
}

void SAMPLE_VIEW::resized()
{
    width = getWidth();
    height = getHeight();
    // Marker boxes are squares 2.5% of the width.
    side = (int) (width * 0.025);
    // Font height follows the UI scale but stays within 12..13.
    fontHeight = juce::jlimit (12.0f, 13.0f, 12.0f * (engine != nullptr ? engine->uiScale : 1.0f));
    layoutBoxes();
}

void SAMPLE_VIEW::layoutBoxes()
{
    // In/out boxes sit on the bottom row: the in box right of the start line, the out box left of
    // the end line, the range box filling the gap between them. The loop boxes mirror this on the
    // top row. A gap that closes gives a zero-width box.
    const int bottomY = (int) (height - width * 0.025);
    const float sx = xOf (startPosition()), ex = xOf (endPosition());
    inBox = { (int) sx, bottomY, side, side };
    outBox = { (int) (ex - side), bottomY, side, side };
    rangeBox = { inBox.getRight(), bottomY, juce::jmax (0, outBox.getX() - inBox.getRight()), side };
    const float lx = xOf (loopInPosition()), ox = xOf (loopOutPosition());
    loopInBox = { (int) lx, 0, side, side };
    loopOutBox = { (int) (ox - side), 0, side, side };
    loopBox = { loopInBox.getRight(), 0, juce::jmax (0, loopOutBox.getX() - loopInBox.getRight()), side };
}

//==============================================================================
void SAMPLE_VIEW::paint (juce::Graphics& g)
{
    // Refreshes the sound, the conversion and the boxes on every paint, so the view follows sound
    // changes made elsewhere. Layers go background, lines, waveform, cursor, markers, curve, mouse
    // line, infos, hover box, then the top shadow.
    const auto& c = skin->palette.PE.SAMPLE_EDITOR;
    if (engine != nullptr)
        soundIndex = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    syncConversion();
    layoutBoxes();
    g.fillAll (c.Bg);
    g.setColour (c.ZeroDb_Lines);
    g.fillRect (0, 0, width, 1);
    // One pixel up from the bottom edge: a line at y = height lies outside the view and never shows.
    g.fillRect (0, height - 1, width, 1);
    g.setColour (c.Median_Line);
    g.fillRect (0, height / 2, width, 1);

    drawSample (g);
    if (showPlayCursor)
    {
        g.setColour (c.Play_Pos);
        g.fillRect ((int) playPositionX - 1, 0, 2, height);
    }
    drawMarkers (g);
    drawCurve (g);
    if (! rangeDrag && mouseInside && hoveredPoint < 0)
    {
        g.setColour (c.Mouse_Line);
        g.fillRect ((int) mouseLineX, 0, 1, height);
        g.setColour (c.Point_Move);
        g.drawEllipse (mouseDot.x - 2.5f, mouseDot.y - 2.5f, 5.0f, 5.0f, 2.0f);
    }
    drawInfos (g);
    if (hoveredPoint >= 0)
    {
        g.setColour (c.Point_Over);
        g.drawRect (hoveredPosition.x - 7.5f, hoveredPosition.y - 7.5f, 15.0f, 15.0f, 1.0f);
    }
    g.setColour (c.Shadow);
    g.fillRect (0, 0, width, (int) (height * 0.025));
}

void SAMPLE_VIEW::drawSample (juce::Graphics& g)
{
    if (engine == nullptr)
        return;
    const auto& c = skin->palette.PE.SAMPLE_EDITOR;
    const float hue = oscillatorIndex == 0 ? skin->palette.PE.OSC.A_Hue : skin->palette.PE.OSC.B_Hue;
    WaveformParams w;
    w.samples = engine->sounds[soundIndex].generators[oscillatorIndex].samplerSlot.frames (SamplerSlot::mono);
    // The drawn span covers the slot's full frame index range, while windowSamples carries the
    // loaded frame count; nothing is drawn with no frames.
    w.count = SamplerSlot::lastFrameIndex;
    w.windowSamples = frameCount();
    w.viewSpan = zoom != nullptr ? zoom->span : 1.0;
    w.viewStart = zoom != nullptr ? zoom->start : 0.0;
    w.width = width;
    w.top = 0;
    w.bottom = height;
    w.capacity = SamplerSlot::maxFrames;
    // Stroke and fill take the oscillator's own hue from the skin.
    w.strokeColour = SkinDefaults::hsl (c.Stroke_Alpha, hue, c.Stroke_Sat, c.Stroke_Lum).getARGB();
    w.fillColour = SkinDefaults::hsl (c.Fill_Alpha, hue, c.Fill_Sat, c.Fill_Lum).getARGB();
    w.interpolate = (bool) engine->appFolders.prefs.waveformsInterpolation.getValue();
    w.strokeWidth = c.Stroke_Width;
    if (w.windowSamples > 0)
        drawWaveform (g, w);
}

void SAMPLE_VIEW::drawMarkers (juce::Graphics& g)
{
    const auto& c = skin->palette.PE.SAMPLE_EDITOR;
    g.setFont (juce::Font (fontHeight));
    const float sx = xOf (startPosition()), ex = xOf (endPosition());
    g.setColour (c.Loop_A);
    g.fillRect (sx, 0.0f, 1.0f, (float) height);
    g.fillRect (ex, 0.0f, 1.0f, (float) height);
    g.drawArrow ({ sx, 12.0f, sx + 10.0f, 12.0f }, 10.0f, 10.0f, 10.0f);
    // The boxes show the raw in, out and offset parameters, not the frame-rounded positions.
    g.drawText (juce::String (param (inRole), 2), inBox, juce::Justification::centred, true);
    g.drawText (juce::String (param (outRole), 2), outBox, juce::Justification::centred, true);
    g.drawText (juce::String (param (offsetRole), 2), rangeBox, juce::Justification::centred, true);
    g.drawRect (inBox);
    g.drawRect (outBox);
    g.setColour (c.Loop_B);
    g.drawRect (rangeBox);
    g.setColour (c.Loop_Clic);
    if (inDrag) g.fillRect (inBox);
    if (outDrag) g.fillRect (outBox);
    if (rangeBoxDrag) g.fillRect (rangeBox);
    g.setColour (c.Loop_Darken);
    // Everything outside start..end is darkened, leaving a one-pixel gap beside each marker line.
    if (sx > 0.0f)
        g.fillRect (0.0f, 0.0f, sx - 1.0f, (float) height);
    if (ex < (float) width)
        g.fillRect (ex + 1.0f, 0.0f, (float) width - ex - 1.0f, (float) height);

    // The loop row: the same colours turned a quarter round, dimmed while the loop is off.
    const bool loopOn = param (loopOnRole) > 0.5;
    // Hue turned by 0.25 of the wheel; with the loop off, saturation and lightness are also
    // halved.
    auto turn = [loopOn] (juce::Colour k)
    {
        k = k.withHue (std::fmod (k.getHue() + 0.25f, 1.0f));
        if (! loopOn)
        {
            k = k.withSaturation (juce::jmin (1.0f, k.getSaturation() * 0.5f));
            k = juce::Colour::fromHSL (k.getHue(), k.getSaturationHSL(), juce::jmin (1.0f, k.getLightness() * 0.5f), k.getFloatAlpha());
        }
        return k;
    };
    const auto a = turn (c.Loop_A), b = turn (c.Loop_B), clic = turn (c.Loop_Clic);
    const float lx = xOf (loopInPosition()), ox = xOf (loopOutPosition());
    g.setColour (a);
    g.fillRect (lx, 0.0f, 1.0f, (float) (height - side));
    g.fillRect (ox, 0.0f, 1.0f, (float) (height - side));
    g.drawArrow ({ lx, (float) side, lx + 10.0f, (float) side }, 10.0f, 10.0f, 10.0f);
    g.drawArrow ({ ox, (float) side, ox - 10.0f, (float) side }, 10.0f, 10.0f, 10.0f);
    g.drawText (juce::String (param (loopInRole), 2), loopInBox, juce::Justification::centred, true);
    g.drawText (juce::String (param (loopOutRole), 2), loopOutBox, juce::Justification::centred, true);
    g.drawText (loopOn ? "Loop on" : "Loop off", loopBox, juce::Justification::centred, true);
    g.drawRect (loopInBox);
    g.drawRect (loopOutBox);
    g.setColour (b);
    g.drawRect (loopBox);
    // The loop span gets a fill at 1/8 of the marker's alpha, only while looping and with out
    // right of in.
    if (loopOn && ox > lx)
    {
        g.setColour (a.withAlpha ((juce::uint8) (a.getAlpha() * 0.125f)));
        g.fillRect (lx, 0.0f, ox - lx, (float) (height - side));
    }
    g.setColour (clic);
    if (loopInDrag) g.fillRect (loopInBox);
    if (loopOutDrag) g.fillRect (loopOutBox);
    if (loopBoxDrag) g.fillRect (loopBox);
}

juce::String SAMPLE_VIEW::infoText() const
{
    const double n = frameCount();
    const double S = startPosition(), E = endPosition(), I = loopInPosition(), O = loopOutPosition();
    // Durations assume 44,100 frames per second: 44,100 frames and a range of 0.5 give 500 ms and
    // 2 hz.
    const double ds = n * (E - S) / 44100.0, dl = n * (O - I) / 44100.0;
    const juce::String br ("\r\n");
    auto f2 = [] (double v) { return juce::String (v, 2); };
    auto r = [n] (double p) { return juce::String (roundHalfAway (n * p)); };
    // A range of no length reads "inf" hz, a reversed one (in past out) a negative frequency.
    auto hz = [] (double d) { return 1.0 / d; };
    auto note = [] (double d) { return NoteMaths::frequencyToNoteName (1.0 / d); };
    juce::String t;
    t << "start: " << f2 (100 * S) << "% - " << r (S) << " smp | " << br
      << "end: " << f2 (100 * E) << "% - " << r (E) << " smp | " << br
      << "dur: " << f2 (100 * (E - S)) << "% - " << juce::String (roundHalfAway (n * E) - roundHalfAway (n * S)) << " smp | " << br
      << f2 (1000 * ds) << " ms | " << f2 (hz (ds)) << " hz | " << br
      << note (ds) << " cents" << br << br
      << "loop in: " << f2 (100 * I) << " % -" << r (I) << " smp | " << br
      << "loop out: " << f2 (100 * O) << "% - " << r (O) << " smp | " << br
      << "loop dur: " << f2 (100 * (O - I)) << "% - " << juce::String (roundHalfAway (n * O) - roundHalfAway (n * I)) << " smp | " << br
      << f2 (1000 * dl) << " ms | " << f2 (hz (dl)) << " hz | " << br
      << note (dl) << " cents" << br;
    const int N = (int) conversion.curvePoints.size();
    // The curve lines appear only with at least three points; (N + 2) / 3 counts anchors.
    if (N >= 3)
        t << "-----------------------" << br << "curve main points: " << (N + 2) / 3 << br << "curve total points: " << N << br
          << "achieved reduction: " << juce::String (conversion.achievedReduction, 3) << " %" << br
          << "total deviation: " << f2 (conversion.totalDeviation) << br << "curve match: " << juce::String (conversion.curveMatch) << " %";
    return t;
}

void SAMPLE_VIEW::drawInfos (juce::Graphics& g)
{
    if (! showDatas)
        return;
    const auto& c = skin->palette.PE.SAMPLE_EDITOR;
    const auto t = infoText();
    const bool curvePart = conversion.curvePoints.size() >= 3;
    // The panel covers the right 15% of the width, twice as tall when the curve lines are shown.
    const juce::Rectangle<float> box (0.85f * width, 0.025f * height, 0.15f * width, (curvePart ? 0.8f : 0.4f) * height);
    g.setColour (c.Datas_Bg);
    g.fillRect (box);
    g.setColour (c.Datas_Text);
    g.setFont (juce::Font (fontHeight));
    g.drawMultiLineText (t, (int) (0.85f * width + 10), (int) (0.05f * height), (int) (0.15f * width), juce::Justification::left, 0.0f);
    // The limit matches SampleConversion::maxOscCurvePoints, the count "to osc cv" refuses.
    if (conversion.mainPoints.size() > 1024)
    {
        g.setColour (c.Warnings);
        g.drawText ("! too many points for curve conversion ! ", getLocalBounds(), juce::Justification::centredTop, true);
    }
}

void SAMPLE_VIEW::drawCurve (juce::Graphics& g)
{
    const auto& c = skin->palette.PE.SAMPLE_EDITOR;
    const auto& P = conversion.curvePoints;
    const int N = (int) P.size();
    // Needs at least two anchors, four points.
    if ((N + 2) / 3 < 2)
        return;
    auto at = [&] (int i) { return juce::Point<float> (xOf (P[(size_t) i].x), yOf (P[(size_t) i].y)); };
    juce::Path path;
    path.startNewSubPath (at (0));
    // Segment k runs from anchor 3k through handles 3k+1 and 3k+2 to anchor 3k+3. Handles get
    // boxes and tangent lines; each curve piece joins one path stroked at the end.
    for (int k = 0; 3 * k + 3 < N; ++k)
    {
        const auto A = at (3 * k), H1 = at (3 * k + 1), H2 = at (3 * k + 2), B = at (3 * k + 3);
        g.setColour (c.Bezier_Tans);
        g.drawRect (H1.x - 2.5f, H1.y - 2.5f, 5.0f, 5.0f, 1.0f);
        g.drawRect (H2.x - 2.5f, H2.y - 2.5f, 5.0f, 5.0f, 1.0f);
        g.drawLine ({ A, H1 }, 1.0f);
        g.drawLine ({ H2, B }, 1.0f);
        path.cubicTo (H1, H2, B);
        g.setColour (c.Bezier_Point);
        g.fillRect (A.x - 4.0f, A.y - 4.0f, 8.0f, 8.0f);
        // Grid lines mark every anchor but the last, which the loop never reaches as A.
        if (conversion.wtGridOn)
        {
            g.setColour (c.Wt_Grid);
            g.fillRect (A.x, 0.0f, 1.0f, (float) height);
        }
    }
    // The last anchor has no segment starting at it, so it is drawn here: 7 points give 3 anchors,
    // and the last is index 6.
    const auto last = at (3 * (((N + 2) / 3) - 1));
    g.setColour (c.Bezier_Point);
    g.fillRect (last.x - 4.0f, last.y - 4.0f, 8.0f, 8.0f);
    g.setColour (c.Bezier_Path);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

//==============================================================================
const char* const SAMPLE_TOOLS::labels[buttonCount] {
    "full range", "zoom range", "snap 0 cross", "convert offset", "clear curve", "calc curve", "+", "-", "refine tans",
    "lin/flat tans", "calc bezier", "undo", "wt grid", "wt render", "to osc cv", "datas", "X" };

// Indexed like labels and the cases of press; nullptr means the button sends no help text.
const char* const SAMPLE_TOOLS::helps[buttonCount] {
    "Will reset in and out to full 0-1 length.",
    "Will zoom to make the loop full width.",
    "Will snap in and out to nearest zero crossings.",
    "Will convert transforming the offset to in and out shifts or vice-versa.",
    "Clears all curve approx.",
    "Computes a curve reducion approximation with a general cases algorithm.",
    "Increase number of points on the approx curve. Rclic: finer.",
    "Decrease number of points on the approx curve. Rclic: finer.",
    "Try to recursively find best match for tangents. Rclic: finer.",
    "Make tangents linear between main points. Rclic: flat",
    "Computes a curve reducion approximation with optimized for sin contening shapes algoritm (like kicks).",
    "Undo getting last curve.",
    "Calc cycles zero crossings. Lclic: even. Rclic: odds.",
    nullptr,
    "Convert the curve to OSC cv, bezier with main points and tangents.",
    nullptr,
    "Close editor." };

void SAMPLE_TOOLS::resized()
{
    // Each button's left edge and width as fractions of the bar's width.
    static constexpr float layout[buttonCount][2] {
        { 0.00375f, 0.05f }, { 0.055f, 0.06f }, { 0.11625f, 0.08f }, { 0.1975f, 0.07f }, { 0.27625f, 0.06f },
        { 0.3375f, 0.055f }, { 0.39375f, 0.02f }, { 0.415f, 0.02f }, { 0.43625f, 0.06f }, { 0.4975f, 0.055f },
        { 0.55375f, 0.055f }, { 0.61f, 0.04f }, { 0.65125f, 0.045f }, { 0.6975f, 0.045f }, { 0.75125f, 0.075f },
        { 0.8275f, 0.04f }, { 0.87625f, 0.1225f } };
    const float W = (float) getWidth(), H = (float) getHeight();
    for (int i = 0; i < buttonCount; ++i)
        buttons[i] = { layout[i][0] * W, 1.0f, layout[i][1] * W, juce::jmax (0.0f, H - 2.0f) };
    labelHeight = juce::jlimit (12.0f, 13.0f, 12.0f * (engine != nullptr ? engine->uiScale : 1.0f));
}

void SAMPLE_TOOLS::paint (juce::Graphics& g)
{
    const auto& c = skin->palette.PE.SAMPLE_EDITOR;
    g.fillAll (c.Buttons_Area_Bg);
    g.setFont (juce::Font (labelHeight));
    for (int i = 0; i < buttonCount; ++i)
    {
        g.setColour (c.Buttons_Bg);
        g.fillRect (buttons[i]);
        g.setColour (c.Buttons_Border);
        g.drawRect (buttons[i], 1.0f);
        g.setColour (c.Buttons_Text);
        g.drawText (labels[i], buttons[i], juce::Justification::centred, true);
    }
}

int SAMPLE_TOOLS::buttonAt (juce::Point<float> p) const
{
    // The first button containing the point, or -1.
    for (int i = 0; i < buttonCount; ++i)
        if (buttons[i].contains (p))
            return i;
    return -1;
}

void SAMPLE_TOOLS::mouseMove (const juce::MouseEvent& e)
{
    const int i = buttonAt (e.position);
    if (engine != nullptr && i >= 0 && helps[i] != nullptr)
        engine->fireEditor (engine->onHelpText, juce::String (helps[i]), false);
}

void SAMPLE_TOOLS::mouseDown (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    // An undo snapshot of the sound is pushed on every press, even one missing every button.
    soundops::pushUndo (*engine, 2, "sample editor");
    const int i = buttonAt (e.position);
    if (i >= 0)
        press (i, e.mods.isRightButtonDown());
}

void SAMPLE_TOOLS::press (int i, bool fine)
{
    if (view == nullptr || engine == nullptr)
        return;
    auto& v = *view;
    auto& c = v.conversion;
    // The conversion is resynced first, so every tool works on the current frames and range.
    v.syncConversion();
    auto recompute = [&]
    {
        c.calcCurve();
        c.updateCurveStats();
    };
    switch (i)
    {
        case 0: v.resetRange(); break;
        case 1:
            if (zoom != nullptr)
                zoom->setVisibleRange (v.startPosition(), v.endPosition());
            if (auto* p = getParentComponent())
                p->repaint();
            break;
        case 2: v.snapToZeroCrossings(); break;
        case 3: v.convertOffset(); break;
        case 4: c.saveCurveForUndo(); c.clearCurves(); break;
        case 5: c.saveCurveForUndo(); recompute(); break;
        case 6:
            c.saveCurveForUndo();
            // "+" lowers the tolerance, giving more points, and is refused once the curve reaches
            // 1024 points.
            if (c.curvePoints.size() < 1024)
            {
                c.scaleTolerance (-1.0f, fine);
                recompute();
            }
            else
                DialogService::of (*engine).showMessage ("warning:", "too much points to convert to cv, try reducing",
                                                         juce::MessageBoxIconType::WarningIcon);
            break;
        case 7: c.saveCurveForUndo(); c.scaleTolerance (1.0f, fine); recompute(); break;
        // Refinement finishes asynchronously; the repaint below shows the curve as it was before
        // the run.
        case 8: c.saveCurveForUndo(); refine (fine); break;
        case 9: c.saveCurveForUndo(); c.makeLinearTangents (fine); c.updateCurveStats(); break;
        case 10: c.saveCurveForUndo(); c.calcBezier(); c.updateCurveStats(); break;
        case 11: c.undoCurve(); break;
        case 12: c.wtGrid (fine); break;
        case 13: exportWavetable(); break;
        case 14: c.convertToOscCurve (*engine, v.oscillatorIndex); break;
        case 15: v.showDatas = ! v.showDatas; break;
        // Returns before repainting a view that is now hidden.
        case 16: onClose(); return;
        default: break;
    }
    v.repaint();
}

void SAMPLE_TOOLS::refine (bool fine)
{
    // Shared by the worker and the completion, so the job outlives whichever finishes last; the
    // view is reached through a SafePointer and skipped once deleted.
    auto job = std::make_shared<SampleConversion::RefineJob>();
    if (! view->conversion.prepareRefine (fine, *job))
        return;
    juce::Component::SafePointer<SAMPLE_VIEW> safe (view);
    DialogService::of (*engine).runWithProgress ("Computing best fit...",
        [job] (ProgressJob& progress)
        {
            progress.setStatus ("Fetching datas...\r\nAnalysing..");
            SampleConversion::refine (*job,
                [&progress, &job]
                {
                    // Progress is read atomically and the status under its lock, as the worker
                    // writes both.
                    progress.setProgress (job->progress.load());
                    const juce::ScopedLock sl (job->statusLock);
                    progress.setStatus (job->status);
                },
                [&progress] { return progress.shouldStop(); });
        },
        [job, safe] (bool cancelled)
        {
            // The completion always hands the points back. It repaints only when the run finished,
            // and always calls onRefined.
            if (safe == nullptr)
                return;
            safe->conversion.finishRefine (*job, cancelled);
            if (! cancelled)
                safe->repaint();
            safe->onRefined();
        });
}

void SAMPLE_TOOLS::exportWavetable()
{
    auto& c = view->conversion;
    if (c.curvePoints.size() < 2)
        return;
    DialogRequest ask;
    ask.kind = DialogKind::question;
    ask.title = "Exporte WT slices";
    ask.message = "Export grid slice to wavetable, each segment between  mains points beeing a cycle of 2048 samples. (this operation can't be undone)";
    // Results: 1 exports, 2 exports and reloads as a wavetable, 0 cancels.
    ask.buttons = { { "OK", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                    { "OK and reload as wt", 2, juce::KeyPress (juce::KeyPress::numberPad2) },
                    { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };
    juce::Component::SafePointer<SAMPLE_TOOLS> safe (this);
    auto* engineRef = engine;
    DialogService::of (*engine).open (ask, [safe, engineRef] (const DialogReply& reply)
    {
        // Each asynchronous step checks the SafePointer again, as the tools may close between
        // dialogs.
        if (safe == nullptr || reply.result == 0)
            return;
        const int answer = reply.result;
        DialogRequest choose;
        choose.kind = DialogKind::fileChooser;
        choose.title = " Save wav file: ";
        choose.startFolder = engineRef->appFolders.wavetablesFolder;
        choose.pattern = "*.wav";
        choose.chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting;
        choose.parent = DialogService::of (*engineRef).getOwner();
        DialogService::of (*engineRef).open (choose, [safe, engineRef, answer] (const DialogReply& picked)
            {
                // A cancelled chooser ends the export quietly; a chosen result without a path says so.
                if (safe == nullptr || picked.dismissed())
                    return;
                const auto chosen = picked.file();
                if (chosen.getFullPathName().isEmpty())
                {
                    engineRef->fireEditor (engineRef->onHelpText, juce::String (" canceled by user "), true);
                    return;
                }
                auto& v = *safe->view;
                // Adds the .wav extension when it is missing.
                const auto target = SampleConversion::wavetableTarget (chosen);
                // The cycles go through the engine's freeze buffer, as the scope's freeze does.
                auto& render = engineRef->scopeFreeze;
                const auto written = v.conversion.writeWavetable (target, render.ensure(), render.size());
                // A file that could not be written is said, never taken for a written table.
                if (written.failed())
                {
                    DialogService::of (*engineRef).showMessage ("warning:", written.getErrorMessage(), juce::MessageBoxIconType::WarningIcon);
                    return;
                }
                // Only "OK and reload as wt" swaps the oscillator to the written table and closes
                // the editor.
                if (answer == 2)
                {
                    SampleConversion::reloadAsWavetable (*engineRef, v.soundIndex, v.oscillatorIndex, target);
                    safe->onClose();
                }
            });
    });
}

//==============================================================================
SAMPLE_EDITOR::SAMPLE_EDITOR()
{
    // View and tools share the one zoom bar; closing from the tools goes through close.
    setOpaque (true);
    setPaintingIsUnclipped (true);
    zoom.setOpaque (true);
    view.zoom = &zoom;
    tools.view = &view;
    tools.zoom = &zoom;
    tools.onClose = [this] { close(); };
    addAndMakeVisible (view);
    addAndMakeVisible (tools);
    addAndMakeVisible (zoom);
    // Drags here edit markers and points; they never scroll the page under the editor.
    setViewportIgnoreDragFlag (true);
}

void SAMPLE_EDITOR::visibilityChanged()
{
    // Each time it appears, the surrounding viewport jumps to the top and stops scrolling on drag.
    if (isVisible() && viewport != nullptr)
    {
        viewport->setViewPosition (0, 0);
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
        viewport->pageFlag = false;
    }
}

void SAMPLE_EDITOR::wire (DataManager* e, DragTracker* tracker)
{
    // Unwired components check for a null engine and do nothing.
    engine = e;
    view.engine = e;
    view.tracker = tracker;
    tools.engine = e;
    zoom.engine = e;
    zoom.tracker = tracker;
}

void SAMPLE_EDITOR::open (int oscillator)
{
    // Re-reads the current sound before showing it.
    if (engine != nullptr)
        soundops::refreshCurrentSound (*engine);
    // The curve is kept when the same oscillator is reopened and cleared when switching.
    if (oscillator != view.oscillatorIndex)
        view.conversion.clearCurves();
    view.bindOscillator (oscillator);
    setVisible (true);
    repaint();
}

void SAMPLE_EDITOR::close()
{
    setVisible (false);
    // Refreshes the parameter page (-1) before telling the owner through onClosed.
    if (engine != nullptr)
        engine->refreshParamPage (-1);
    onClosed();
}

void SAMPLE_EDITOR::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Tools take the top 7% of the height, the view 88% and the zoom bar the last 5%.
    tools.setBounds (0, 0, (int) w, (int) (h * 0.07f));
    view.setBounds (0, (int) (h * 0.07f), (int) w, (int) (h * 0.88f));
    zoom.setBounds (0, (int) (h * 0.95f), (int) w, (int) (h * 0.05f));
}

void SAMPLE_EDITOR::paintOverChildren (juce::Graphics& g)
{
    // The border is drawn over the children, so none of them covers it.
    g.setColour (TSKIN::instance().palette.PE.SAMPLE_EDITOR.Border);
    g.drawRect (getLocalBounds());
}
