// The curve duration fader and the duration buttons.

#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/SAMPLE/DragTracker.h"

#include <cmath>

namespace
{
    const char* const lockedDragWarning = " duration is locked. this would affect timing. unlock duration first";
    const juce::String crlf ("\r\n");
}

FaderPTR::FaderPTR() : FramePanel ("FaderPTR") {}

Curve* FaderPTR::curve() const
{
    return engine != nullptr ? engine->currentCurvePtr : nullptr;
}

//==============================================================================
void FaderPTR::updatePosition()
{
    // Without a bound duration field there is nothing to map, and the knob keeps its last
    // position.
    if (durationTarget == nullptr)
        return;
    // The duration is mapped to a fader position in 0..1, and then to a fraction of the panel
    // width between the track's edges. For example, with the track from 0.15 to 0.8 of the width,
    // position 0.5 puts the knob at 0.15 + 0.65 × 0.5 = 0.475.
    position = durationToPosition (*durationTarget);
    knobPosition = relTrackLeft + (relTrackRight - relTrackLeft) * (float) position;
    const float W = (float) getWidth(), H = (float) getHeight();
    // The knob is 1% of the width wide and centred on its position. At 400 px wide and position
    // 0.475, it starts at round(0.465 × 400) = 186 and is 4 px wide.
    knobArea = { juce::roundToInt ((knobPosition - 0.005f) * W), 0, juce::roundToInt (0.01f * W), juce::roundToInt (H) };
}

void FaderPTR::updateDurationText()
{
    Curve* c = curve();
    if (c == nullptr)
        return;
    const double ms = c->settings.lengthMs;
    // Milliseconds over the beat length give beats, and times 4 give sixteenths. For example, 500
    // ms at 500 ms per beat is 4 sixteenths, which reads " beat ".
    const float s = (float) (ms / c->msPerBeat() * 4.0);
    juce::String musical;
    struct Named { float sixteenths; const char* text; };
    static const Named named[] = { { 1.0f, " 1/16 " }, { 1.5f, " 1.5 16th " }, { 2.0f, " 1/8 " }, { 4.0f, " beat " },
                                   { 8.0f, " 1/2 " }, { 16.0f, " bar " }, { 32.0f, " 2bars " }, { 64.0f, " 4bars " },
                                   { 128.0f, " 8bars " }, { 256.0f, " 16bars " } };
    // Exact float equality: only lengths that land exactly on a listed value get a musical name.
    for (const auto& n : named)
        if (s == n.sixteenths)
            musical = n.text;
    // Lengths off the table read in sixteenths below one beat and in beats from one beat up. For
    // example, 6 sixteenths reads as 1.5 beats.
    if (musical.isEmpty())
        musical = s < 4.0f ? juce::String (s, 2) + " 16th " : juce::String (s / 4.0f, 2) + " beats ";

    juce::String time;
    // Lengths under a second read in ms, with two decimals below 100 ms and one from 100 ms up.
    // From a second up they read in seconds.
    if (ms < 1000.0)
        time = juce::String (ms, ms >= 100.0 ? 1 : 2) + " ms  ";
    else
        time = juce::String (ms / 1000.0, 2) + " s | ";
    readOut = time + musical;
}

void FaderPTR::rebind()
{
    Curve* c = curve();
    // The fader writes straight into the current curve's length field. With no curve the target is
    // null, and the drag, wheel and set methods return early.
    durationTarget = c != nullptr ? &c->settings.lengthMs : nullptr;
    updatePosition();
    updateDurationText();
    repaint();
}

//==============================================================================
void FaderPTR::bringLengthInLine (bool inBeats)
{
    // ms clamped, samples and beats follow; the unit given is the one the curve keeps.
    Curve* c = curve();
    if (c == nullptr || durationTarget == nullptr)
        return;
    // Beats are derived from the length clamped to 10..40000 ms, and the curve keeps its length
    // from that beat count. The ms path passes the length through unclamped.
    if (inBeats)
        c->setLengthFromBeats (juce::jlimit (10.0, 40000.0, *durationTarget) / c->msPerBeat());
    else
        c->setLengthMs (*durationTarget);
}

void FaderPTR::rebuildGrid()
{
    if (Curve* c = curve())
        c->rebuildTimeGrid (true, false);
}

void FaderPTR::takeLockSnapshot()
{
    Curve* c = curve();
    if (c == nullptr || durationTarget == nullptr)
        return;
    // The snapshot buffer is allocated on the first lock use and reused by every later snapshot.
    if (snapshot == nullptr)
        snapshot = std::make_unique<Snapshot>();
    snapshotDuration = (float) *durationTarget;
    // Whole arrays are copied, not just the first pointCount entries.
    std::copy (std::begin (c->x), std::end (c->x), snapshot->x);
    std::copy (std::begin (c->y), std::end (c->y), snapshot->y);
    std::copy (std::begin (c->segmentTypes), std::end (c->segmentTypes), snapshot->types);
    snapshot->pointCount = c->pointCount();
    snapshotValid = true;
    // The floor is the last point's time in ms: its x fraction times the snapshot's duration. For
    // example, x = 0.5 at 2000 ms gives 1000 ms. The index is clamped, so a count of 0 reads the
    // first entry.
    lockFloorMs = snapshot->x[juce::jlimit (0, 1023, snapshot->pointCount - 1)] * snapshotDuration;
}

void FaderPTR::applyLockedScaling()
{
    Curve* c = curve();
    if (! snapshotValid || c == nullptr || durationTarget == nullptr || snapshot == nullptr)
        return;
    // Runs on every drag step: the points move in place while the note plays the curve as
    // it was until the step is over.
    {
        const CurveEdit edit (engine->curveEdits, c);
        // Dividing by the ratio keeps each point at the same absolute time. Going from 1000 to
        // 2000 ms moves x = 0.5 to 0.25, which is still 500 ms. When shortening, points past the
        // new end clamp to 1, and mouseUp later trims those.
        const float ratio = (float) *durationTarget / snapshotDuration;
        for (int i = 0; i < snapshot->pointCount; ++i)
            c->x[i] = juce::jlimit (0.0f, 1.0f, snapshot->x[i] / ratio);
        c->copyPointsToWorkspace (c->pointCount());
    }
    // Re-selecting the current curve after the edit scope closes lets the engine pick up the moved
    // points.
    engine->setCurrentCurve (engine->currentCurve);
    // pendingCut tells mouseUp to drop the points that were piled up at x = 1.
    pendingCut = true;
}

void FaderPTR::afterChange (bool inBeats)
{
    updatePosition();
    updateDurationText();
    // The length fields before the grid (not after it): the grid's columns are counted in
    // the new length's beats, so a grid built first would lag one change behind.
    bringLengthInLine (inBeats);
    rebuildGrid();
    repaint();
    onChanged();
}

//==============================================================================
bool FaderPTR::armAt (float fx, float fy)
{
    // The fader arms only when the press lies inside the track, given as width and height
    // fractions. Outside it, dragBy ignores every drag.
    armed = fx >= relTrackLeft && fx < relTrackRight && fy >= 0.0f && fy < 1.0f;
    repaint();
    return armed;
}

void FaderPTR::disarm()
{
    armed = false;
    repaint();
}

void FaderPTR::dragBy (double dx, double dy, bool fine)
{
    if (! armed || durationTarget == nullptr)
        return;
    // A drag the width of the track moves the position by dragGain, and Ctrl scales that to 1/40.
    // Moving right or up lengthens, because dy is subtracted.
    const double k = dragGain / relTrackWidth;
    const double step = dx * k * (fine ? 0.025 : 1.0) - dy * k * (fine ? 0.025 : 1.0);
    position = juce::jlimit (0.0, 1.0, position + step);
    double target = positionToDuration (position);
    // When locked, shortening cannot go below the last point's time. The warning fires once the
    // unclamped target reaches that floor.
    if (engine->curvePage.durationLocked != 0 && step < 0.0)
    {
        if (target <= lockFloorMs)
            engine->fireEditor (engine->onHelpText, juce::String (lockedDragWarning), true);
        target = juce::jmax (target, (double) lockFloorMs);
    }
    *durationTarget = target;
    afterChange();
}

void FaderPTR::resetToBeat()
{
    // Exactly one beat, also below the lock's floor; the points are rescaled only when the
    // beat is no shorter than the last point's time.
    const bool locked = engine->curvePage.durationLocked != 0;
    // The snapshot is taken first, so the floor is the last point's time at the current length
    // before it is overwritten.
    if (locked)
        takeLockSnapshot();
    *durationTarget = engine->timing.msPerBeat;
    // When the beat is shorter than the last point's time, the points keep their fractions and the
    // curve is compressed.
    if (locked && *durationTarget >= lockFloorMs)
        applyLockedScaling();
    afterChange (true);
}

void FaderPTR::setDuration (double ms, bool inBeats)
{
    if (durationTarget == nullptr)
        return;
    *durationTarget = (float) juce::jlimit (minDuration, maxDuration, ms);
    afterChange (inBeats);
}

void FaderPTR::applyDuration (double d, bool rescale, bool inBeats)
{
    *durationTarget = d;
    // Rescaling relies on a snapshot already taken by the caller.
    if (rescale)
        applyLockedScaling();
    afterChange (inBeats);
}

void FaderPTR::setDurationChecked (double ms, bool inBeats)
{
    if (durationTarget == nullptr || engine == nullptr)
        return;
    const bool locked = engine->curvePage.durationLocked != 0;
    // The snapshot must come before the comparison below, which reads the floor it sets.
    if (locked)
        takeLockSnapshot();
    // The request is clamped to 10..40000 ms before being compared with the floor.
    const double d = (float) juce::jlimit (10.0, 40000.0, ms);
    // Unlocked, or locked with the new length reaching the last point: applied at once, with
    // rescaling when locked. Otherwise the user is asked first.
    if (! locked || d >= lockFloorMs)
    {
        applyDuration (d, locked, inBeats);
        return;
    }

    DialogRequest question;
    question.kind = DialogKind::question;
    question.title = "Warning:";
    question.icon = juce::MessageBoxIconType::InfoIcon;
    question.message = juce::String ("Last point on curve is at greater time position than new requested duration") + crlf
                     + "If proceeding the curve will be scaled, meaning it won't preserve current relative timing." + crlf
                     + "If wanna preserve current relative timing, reduce last point time position." + crlf
                     + "Do you want to proceed anyway ?";
    question.buttons = { { "yes", 1, juce::KeyPress (juce::KeyPress::returnKey) }, { "no", 2, juce::KeyPress (juce::KeyPress::escapeKey) } };
    // The dialog is asynchronous; SafePointer lets the reply do nothing if the fader has been
    // deleted meanwhile.
    juce::Component::SafePointer<FaderPTR> self (this);
    DialogService::of (*engine).open (question, [self, d, inBeats] (const DialogReply& reply)
    {
        if (self == nullptr || reply.result != 1 || self->durationTarget == nullptr)
            return;
        // On "yes" the length is applied without rescaling. Points keep their x fractions, so
        // their times shrink with the curve, as the message warns.
        self->applyDuration (d, false, inBeats);
    });
}

//==============================================================================
void FaderPTR::resized()
{
    const int W = getWidth(), H = getHeight();
    // Loop cell 15% of the width on the left; lock and scope cells at most 10% each on the right;
    // the track takes the rest. For example, at 400 px: loop 0..60, track 60..320, lock 320..360,
    // scope 360..400.
    const int a = juce::jmin ((int) (0.15 * W), W);
    const int e = (int) (0.1 * W);
    const int b = juce::jmin (W - a, e);
    const int c = juce::jmin (W - a - b, e);
    loopCell = { 0, 0, a, H };
    trackArea = { a, 0, juce::jmax (0, W - a - b - c), H };
    lockCell = { W - b - c, 0, c, H };
    scopeCell = { W - b, 0, b, H };
    // The guard avoids dividing by zero width. relTrackWidth is floored at 0.001 because dragBy
    // divides by it.
    if (W > 0)
    {
        relTrackLeft = (float) a / (float) W;
        relTrackRight = (float) (a + trackArea.getWidth()) / (float) W;
        relTrackWidth = juce::jmax (1.0e-3f, (float) trackArea.getWidth() / (float) W);
    }
    updatePosition();
}

void FaderPTR::paint (juce::Graphics& g)
{
    g.fillAll (skin->palette.BASE_PALETTE.Bg0);
    if (engine == nullptr)
        return;
    const auto& d = skin->palette.CVE.DURATION;
    g.setFont (curvepage::boldFont (*skin, juce::jlimit (12.0f, 14.0f, engine->uiScale * 13.0f)));

    const auto curveColour = juce::Colour::fromHSL (curvepage::curveHue (*engine, -1), d.Sat, d.Lum, 1.0f);
    const auto bright = curvepage::withBrightness (curveColour, 1.1f);

    // Painting rebinds when the current curve changed since the last bind, so the knob and text
    // follow a curve switch.
    if (Curve* c = curve(); c != nullptr && durationTarget != &c->settings.lengthMs)
        rebind();

    g.setColour (d.Container_Off);
    g.fillRect (trackArea);

    const auto dark = curvepage::darkened (bright);
    const auto knob = hovered ? curvepage::withBrightness (dark, 1.25f) : dark;
    g.setColour (knob.withMultipliedAlpha (0.5f));
    g.fillRect (knobArea);

    g.setColour (knob);
    g.drawText (readOut, trackArea, juce::Justification::centredRight, true);
    g.setFont (curvepage::boldFont (*skin, g.getCurrentFont().getHeight(), true));
    // The sound and curve indices are clamped to the name table's bounds.
    const int s = juce::jlimit (0, 3, engine->currentSound), n = juce::jlimit (0, 15, engine->currentCurve);
    g.drawText ("  " + engine->curveNames[s][n], trackArea, juce::Justification::centredLeft, true);

    g.setColour (dark);
    g.setFont (curvepage::boldFont (*skin, g.getCurrentFont().getHeight()));
    const bool loop = curve() != nullptr && curve()->settings.beatLoop != 0;
    g.drawText (loop ? "Loop" : "Env", loopCell, juce::Justification::centred, false);
    g.drawText (engine->curvePage.durationLocked != 0 ? "lock" : "-", lockCell, juce::Justification::centred, false);
    g.setColour (curvepage::lightened (dark));
    // One of two glyphs, chosen by whether the scope follows the curve's duration.
    g.drawText (engine->curvePage.scopeFollowsCurve != 0 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x95"))
                                                       : juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa0")),
                scopeCell, juce::Justification::centred, false);

    if (hovered)
    {
        const auto mouse = getMouseXYRelative();
        g.setColour (d.Hi);
        // Only the cell under the pointer gets an outline.
        for (const auto& cell : { loopCell, lockCell, scopeCell })
            if (cell.contains (mouse))
                g.drawRect (cell, 1);
    }
}

//==============================================================================
void FaderPTR::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    // The text depends only on whether the entry point lies in the loop cell.
    onHelpText (loopCell.contains (e.getPosition())
                    ? "Toggles betwen acting as retrigged enveloppe or free loop, (mainly for matrix)"
                    : "adjust curve duration. dblclic = edit, rightclic = reset, CTRL = fine ");
    repaint();
}

void FaderPTR::mouseMove (const juce::MouseEvent& e)
{
    if (! hovered || engine == nullptr)
        return;
    const auto p = e.getPosition();
    const char* text = loopCell.contains (p) ? "Toggles between acting as retrigged enveloppe or free loop, (mainly for matrix)"
                     : lockCell.contains (p) ? "if locked will extend furation preseving timing"
                     : scopeCell.contains (p) ? "makes scope show same duration as the curve or not"
                     : "adjust curve duration. dblclic = edit, rightclic = reset, CTRL = fine SHIFT = extend preserving timing";
    engine->fireEditor (engine->onHelpText, juce::String (text), false);
    repaint();
}

void FaderPTR::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void FaderPTR::mouseDown (const juce::MouseEvent& e)
{
    if (engine == nullptr || curve() == nullptr)
        return;
    rebind();   // the length may have changed since the last refresh
    const auto p = e.getPosition();
    auto& page = engine->curvePage;
    // The lock and scope toggles return before the undo push and the snapshot, so they add no undo
    // step.
    if (lockCell.contains (p))
    {
        page.durationLocked = page.durationLocked != 0 ? 0 : 1;
        repaint();
        return;
    }
    if (scopeCell.contains (p))
    {
        page.scopeFollowsCurve = page.scopeFollowsCurve != 0 ? 0 : 1;
        engine->editorLink.scopeLockChanged = true;
        repaint();
        return;
    }

    // Cleared on each press, so only this gesture's rescaling can cause a trim on release.
    pendingCut = false;
    if (page.durationLocked != 0)
        takeLockSnapshot();
    // One undo step per press on the loop cell or the track, taken before the loop toggle, the
    // reset or the drag changes anything.
    soundops::pushUndo (*engine, UndoSnapshot::curveKind, "cv duration fader");

    if (loopCell.contains (p))
    {
        auto& loop = curve()->settings.beatLoop;
        loop = loop != 0 ? 0 : 1;
        repaint();
        return;
    }
    // Right click sets exactly one beat. Any other button arms a drag if the press lies on the
    // track.
    if (e.mods.isRightButtonDown())
        resetToBeat();
    else
        armAt ((float) p.x / (float) juce::jmax (1, getWidth()), (float) p.y / (float) juce::jmax (1, getHeight()));
    onHelpText ("Curve duration");
}

void FaderPTR::mouseDrag (const juce::MouseEvent& e)
{
    if (engine == nullptr || dragTracker == nullptr)
        return;
    // dragBy already floors the length at the lock. Rescaling follows from the press's snapshot,
    // so each step scales from the original points, not from the previous step.
    dragBy (dragTracker->normalisedDx, dragTracker->normalisedDy, e.mods.isCtrlDown());
    if (engine->curvePage.durationLocked != 0)
        applyLockedScaling();
}

void FaderPTR::mouseUp (const juce::MouseEvent&)
{
    Curve* c = curve();
    if (pendingCut && c != nullptr)
    {
        int cut = -1;
        // Steps by 3 and checks only every third point for one placed exactly at the end.
        for (int i = 0; i < c->pointCount(); i += 3)
            if (c->x[i] == 1.0f)
            {
                cut = i;
                break;
            }
        // Drops every point after the first end-placed one. For example, with 10 points and x[6]
        // == 1 after shortening, the count becomes 7.
        if (cut >= 0 && cut + 1 < c->pointCount())
        {
            {
                const CurveEdit edit (engine->curveEdits, c);
                c->setPointCount (cut + 1);
            }
            engine->setCurrentCurve (engine->currentCurve);
        }
    }
    pendingCut = false;
    armed = false;
    // Invalidating the snapshot makes applyLockedScaling a no-op until the next press or wheel
    // takes a new one.
    snapshotValid = false;
    repaint();
}

void FaderPTR::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (engine == nullptr || ! trackArea.contains (e.getPosition()))
        return;
    std::vector<DialogField> fields { { "text", "1", "in ms, 16th, beats or bars (" + juce::String (10) + "-" + juce::String (40000) + " ms max)" + crlf } };
    std::vector<DialogButton> buttons { { "ms", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                                        { "16th", 2, juce::KeyPress (juce::KeyPress::F2Key) },
                                        { "beats", 3, juce::KeyPress (juce::KeyPress::F3Key) },
                                        { "bars", 4, juce::KeyPress (juce::KeyPress::F4Key) },
                                        { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };
    juce::Component::SafePointer<FaderPTR> self (this);
    DialogService::of (*engine).askText ("Enter curve duration: ", {}, fields, [self] (const DialogReply& reply)
    {
        if (self == nullptr || reply.result == 0 || self->engine == nullptr)
            return;
        const auto text = reply.text (0);
        // Text that does not parse reads as 0.
        const double v = (float) text.getDoubleValue();
        const double beat = self->engine->timing.msPerBeat;
        const auto clamped = [] (double ms) { return juce::jlimit (10.0, 40000.0, ms); };
        switch (reply.result)
        {
            // A sixteenth is a quarter beat. For example, 3 at 500 ms per beat gives 375 ms. The
            // musical units are clamped into range silently.
            case 2: self->setDuration (clamped (v * beat * 0.25), true); self->onHelpText ("entered " + text + " 16th"); break;
            case 3: self->setDuration (clamped (v * beat), true); self->onHelpText ("entered " + text + " beats"); break;
            case 4: self->setDuration (clamped (v * beat * 4.0), true); self->onHelpText ("entered " + text + " bars"); break;
            default:
                // Plain ms must already lie in 10..40000 and contain a digit; anything else is
                // reported as invalid rather than clamped.
                if (v >= 10.0 && v <= 40000.0 && text.trim().containsAnyOf ("0123456789"))
                {
                    self->setDuration (v);
                    self->onHelpText ("entered " + text + " ms");
                }
                else
                    self->onHelpText ("invalid value");
                break;
        }
    }, buttons, getTopLevelComponent());
}

void FaderPTR::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr)
        return;
    rebind();   // the length may have changed since the last refresh
    if (durationTarget == nullptr)
        return;
    // Each unit of wheel delta moves the position by a tenth of the fader, with no drag gain or
    // fine mode.
    const double step = 0.1 * wheel.deltaY;
    pendingCut = false;
    const bool locked = engine->curvePage.durationLocked != 0;
    if (locked)
        takeLockSnapshot();
    position = juce::jlimit (0.0, 1.0, position + step);
    double target = positionToDuration (position);
    // Same lock floor as the drag path, but without the warning text.
    if (locked && step < 0.0)
        target = juce::jmax (target, (double) lockFloorMs);
    *durationTarget = target;
    if (locked)
        applyLockedScaling();
    afterChange();
}

//==============================================================================
CV_DURATION_BUTTONS::CV_DURATION_BUTTONS() : FramePanel ("CV_DURATION_BUTTONS") {}

void CV_DURATION_BUTTONS::applySixteenths (double sixteenths)
{
    if (fader != nullptr && engine != nullptr)
        fader->setDurationChecked ((float) (engine->timing.msPerBeat * 0.25 * sixteenths), true);
}

void CV_DURATION_BUTTONS::applyButton (int index)
{
    if (engine == nullptr)
        return;
    // One undo step for every button, before the menu and the lock's question: a dismissed
    // menu or a "no" leaves it pushed.
    soundops::pushUndo (*engine, UndoSnapshot::curveKind, "cv duration buttons");
    // The first four buttons apply fixed templates; the fifth opens a 23-entry menu.
    if (index >= 0 && index < 4)
    {
        applySixteenths (curvepage::durationButtons[index].sixteenths);
        return;
    }
    juce::PopupMenu menu;
    menu.addSectionHeader ("Duration:");
    for (int i = 0; i < 23; ++i)
        menu.addItem (i + 1, curvepage::durationMenu[i].name);
    juce::Component::SafePointer<CV_DURATION_BUTTONS> self (this);
    DialogService::of (*engine).showMenu (menu, [self] (int result)
    {
        // Item ids start at 1, so a dismissed menu returns a result outside 1..23 and is ignored.
        if (self != nullptr && result >= 1 && result <= 23)
            self->applySixteenths (curvepage::durationMenu[result - 1].sixteenths);
    });
}

void CV_DURATION_BUTTONS::resized()
{
    const int W = getWidth(), H = juce::jmax (0, getHeight());
    // Each button takes a fifth of the width, starts 1 px in and is 2 px narrower than its cell.
    // The width is 0 when the cell is under 3 px.
    const int c = (int) (0.2 * W);
    const int w = c >= 3 ? c - 2 : 0;
    for (int i = 0; i < 5; ++i)
        buttons[(size_t) i] = { (int) (0.2 * W * i) + 1, 0, w, H };
}

void CV_DURATION_BUTTONS::paint (juce::Graphics& g)
{
    g.fillAll (skin->palette.BASE_PALETTE.Bg0);
    if (engine == nullptr)
        return;
    const auto& d = skin->palette.CVE.DURATION;
    g.setFont (curvepage::boldFont (*skin, juce::jlimit (12.0f, 14.0f, engine->uiScale * 12.0f)));
    auto text = curvepage::withBrightness (d.Buttons_Text, 1.1f);
    // The text colour is made fully opaque unless it is fully transparent.
    if (text.getAlpha() > 0)
        text = text.withAlpha (1.0f);
    for (int i = 0; i < 5; ++i)
    {
        const auto& r = buttons[(size_t) i];
        const bool down = mouseIsDown && pressedButton == i;
        if (down)
        {
            g.setColour (curvepage::lightened (d.Buttons_Border));
            g.drawRect (r, 1);
        }
        g.setColour (down ? curvepage::lightened (d.Buttons) : d.Buttons);
        g.fillRect (r);
        g.setColour (text);
        const juce::String label = i < 4 ? juce::String (curvepage::durationButtons[i].name)
                                         : juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa1"));
        g.drawText (label, r, juce::Justification::centred, true);
    }
    if (hovered)
    {
        g.setColour (juce::Colour (0x80808080));
        // The hovered index is clamped into range before it picks a button.
        g.drawRect (buttons[(size_t) juce::jlimit (0, 4, hoveredButton)], 1);
    }
}

void CV_DURATION_BUTTONS::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint (buttons[(size_t) juce::jlimit (0, 4, hoveredButton)]);
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            juce::String ("Cv Duration buttons | quick templates to affect 1/16 or other beats duration to the curve "), false);
}

void CV_DURATION_BUTTONS::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint (buttons[(size_t) juce::jlimit (0, 4, hoveredButton)]);
}

void CV_DURATION_BUTTONS::mouseMove (const juce::MouseEvent& e)
{
    if (! hovered || getWidth() <= 0)
        return;
    // The button index is the pointer's width fraction times 5, clamped to 0..4. For example, x =
    // 260 on 500 px gives 2.6, which is button 2.
    const int index = juce::jlimit (0, 4, (int) ((float) (int) e.position.x / (float) getWidth() * 5.0f));
    if (index != hoveredButton)
    {
        // Only the buttons losing and gaining the hover are repainted.
        repaint (buttons[(size_t) hoveredButton]);
        repaint (buttons[(size_t) index]);
        hoveredButton = index;
    }
}

void CV_DURATION_BUTTONS::mouseDown (const juce::MouseEvent&)
{
    mouseIsDown = true;
    // A press uses the button tracked by the last mouseMove, not the press position itself.
    pressedButton = hoveredButton;
    applyButton (pressedButton);
    repaint();
    onHelpText ("Curve duration in 16th");
}

void CV_DURATION_BUTTONS::mouseUp (const juce::MouseEvent&)
{
    mouseIsDown = false;
    repaint();
}
