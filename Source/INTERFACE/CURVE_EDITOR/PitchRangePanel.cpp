// The pitch range panel: parameters 6 "Pitch env MIN" and 7 "Pitch env MAX" of the current
// sound, the range the pitch curve (curve 0) spans.

#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/MathsHelpers.h"
#include "ENGINE/SoundOperations.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/SAMPLE/DragTracker.h"

#include <cmath>

namespace
{
    // Parameter indices of the two ends; each stores a normalised value that the parameter's own
    // range turns back into semitones.
    constexpr int minId = 6, maxId = 7;
    // Frequency ratio of one semitone: raised to the power n it gives the factor for n semitones,
    // so 12 gives 2, one octave.
    constexpr double semitoneRatio = 1.0594630943592953;
}

CV_MIN_MAX::CV_MIN_MAX() : FramePanel ("CV_MIN_MAX") {}

// Reads the ends the render state applies, not the stored normalised values; the sound index is
// clamped to the four slots 0..3, as in every lookup here.
double CV_MIN_MAX::appliedMin() const { return engine->sounds[juce::jlimit (0, 3, engine->currentSound)].render.pitchEnvMin; }
double CV_MIN_MAX::appliedMax() const { return engine->sounds[juce::jlimit (0, 3, engine->currentSound)].render.pitchEnvMax; }

// The playing note's distance in semitones from the tuning reference (A, note 69),
// with the sound's own transposition.
double CV_MIN_MAX::notePitchOffset() const
{
    const auto& slot = engine->sounds[juce::jlimit (0, 3, engine->currentSound)];
    const int note = slot.midiPlayer.currentNote;
    // A note number of 0 or less counts as no note and adds nothing. Example: totalPitch 2 and
    // note 72 give 2 + 3 = 5 semitones.
    return slot.totalPitch + (note > 0 ? note - 69 : 0);
}

double CV_MIN_MAX::semitones (int id) const
{
    const int s = juce::jlimit (0, 3, engine->currentSound);
    // The stored normalised value converted back through the parameter's range; callers truncate
    // it to whole semitones.
    return engine->soundParams[id].fromNormalised (engine->soundParamValues[s][id]);
}

void CV_MIN_MAX::updatePitchRange()
{
    if (engine == nullptr)
        return;
    // Called from paint, so the frequencies follow the note and tuning at each redraw. Example:
    // tuning 440, min -12 and offset 0 give 440 * ratio^-12 = 220 Hz for the low end.
    const double tuning = engine->tuningA4, offset = notePitchOffset();
    lowFrequency = tuning * std::pow (semitoneRatio, appliedMin() + offset);
    highFrequency = tuning * std::pow (semitoneRatio, appliedMax() + offset);
}

void CV_MIN_MAX::takeShownRange()
{
    // Snapshots the applied ends, truncated to ints, as the range the curve is laid out in now;
    // rescaleCurve maps from it and checkRangeChanged compares against it, so each gesture calls
    // this before storing a new value.
    rangeChanged = false;
    shownMin = (int) appliedMin();
    shownMax = (int) appliedMax();
}

void CV_MIN_MAX::rescaleCurve (int newMin, int newMax, bool force)
{
    // Only remaps when the caller forces it (the dialog's compensate choice) or the last drag or
    // wheel event held shift.
    if (! force && ! extendWithCompensation)
        return;
    if (newMin == shownMin && newMax == shownMin)
        return;
    // A new empty range has no place for any pitch: the curve stays as it is. From an old
    // empty range every point sounds its one pitch, and takes that place in the new range.
    if (newMin == newMax)
        return;
    Curve* c = engine->currentCurvePtr;
    if (c == nullptr)
        return;
    // Runs on drag steps: the points move in place, the note keeps playing the curve as it
    // was until the step is over.
    {
        const CurveEdit edit (engine->curveEdits, c);
        for (int i = 0; i < c->pointCount(); ++i)
        {
            // A y of 0 stands for shownMax and 1 for shownMin: the point's semitone is found in
            // the old range, then placed in the new one. Example: old -12..12 and y 0.5 give 0; in
            // a new range -24..12 it becomes 1 - 24/36 = 0.333. Pitches outside the new range are
            // clamped to its edges.
            const double semitone = (1.0 - c->y[i]) * (shownMax - shownMin) + shownMin;
            c->y[i] = (float) juce::jlimit (0.0, 1.0, 1.0 - (semitone - newMin) / (double) (newMax - newMin));
        }
        // The moved points are copied into the workspace and its tables rebuilt, and the edit
        // scope closes before the curve is flagged as changed.
        c->copyPointsToWorkspace (c->pointCount());
        c->refreshWorkspaceTables();
    }
    engine->curveChanged = true;
}

void CV_MIN_MAX::checkRangeChanged()
{
    // Compares the snapshot with the ends the engine applies now, so it has to run after
    // storeParam.
    rangeChanged = shownMin != (int) appliedMin() || shownMax != (int) appliedMax();
    if (! rangeChanged)
        return;
    // With a reference file loaded or the y grid at index 1, the current curve is handed the new
    // whole-semitone range through applyGridChoice.
    if (engine->refFile.loaded || engine->gridSettings.yIndex == 1)
        if (Curve* c = engine->currentCurvePtr)
            c->applyGridChoice ((int) appliedMin(), (int) appliedMax());
    engine->curveChanged = true;
}

void CV_MIN_MAX::storeParam (int id, float normalised, bool notifyHost)
{
    const int s = juce::jlimit (0, 3, engine->currentSound);
    // The normalised value is clamped to 0..1 before it is stored and applied; host notification
    // is optional, and paramsChanged is raised every time.
    engine->setParamAndApply (s, id, juce::jlimit (0.0f, 1.0f, normalised), true);
    if (notifyHost)
        engine->fireEditor (engine->onParamChanged, s, id);
    engine->paramsChanged = true;
}

//==============================================================================
void CV_MIN_MAX::resized()
{
    const int W = getWidth(), H = getHeight();
    // The left half shows the low end and the right half the high end; every hit test below picks
    // one of these two boxes.
    minBox = { 0, 0, (int) (0.5 * W), H };
    maxBox = { (int) (0.5 * W), 0, (int) (0.5 * W), H };
    if (engine != nullptr)
        fontHeight = engine->uiScale * 12.5f;
}

void CV_MIN_MAX::paint (juce::Graphics& g)
{
    const auto& m = skin->palette.CVE.MINMAX;
    g.fillAll (m.Bg);
    if (engine == nullptr)
        return;
    // Recomputed at every paint so the Hz labels track the playing note.
    updatePitchRange();
    fontHeight = juce::jlimit (12.0f, 15.0f, fontHeight);
    g.setFont (curvepage::boldFont (*skin, fontHeight));
    g.setColour (curvepage::withBrightness (mouseIsDown ? m.Text_On : m.Text_Off, 1.1f));
    // On hover the whole-semitone ends are shown as well, top-left in each half.
    if (hovered)
    {
        g.drawText (juce::String (shownMax), maxBox.withTrimmedLeft (2), juce::Justification::topLeft, false);
        g.drawText (juce::String (shownMin), minBox.withTrimmedLeft (2), juce::Justification::topLeft, false);
    }
    const auto hzText = [] (double f)
    {
        // Above 1000 Hz one decimal in k, e.g. 1500 gives 1.5 k; above 100 Hz whole hertz, e.g.
        // 250.7 gives 250 hz; otherwise one decimal, e.g. 55 gives 55.0 hz.
        if (f > 1000.0) return juce::String (f / 1000.0, 1) + " k";
        if (f > 100.0)  return juce::String ((int) f) + " hz";
        return juce::String (f, 1) + " hz";
    };
    g.drawText (hzText (highFrequency) + juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x91")), maxBox.reduced (2, 0),
                juce::Justification::centredRight, false);
    g.drawText (hzText (lowFrequency) + juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x93")), minBox.reduced (2, 0),
                juce::Justification::centredRight, false);
    if (hovered)
    {
        g.setColour (m.Over);
        g.drawRect (hoverBox, 1);
    }
    // While an end is pressed, the other half is blanked and shows the note name of the pressed
    // end's frequency, at its edge nearest the pressed half.
    if (pressingMax || pressingMin)
    {
        const auto other = pressingMax ? minBox : maxBox;
        g.setColour (m.Bg);
        g.fillRect (other);
        g.setColour (m.Text_On);
        g.drawText (NoteMaths::frequencyToNoteName (pressingMax ? highFrequency : lowFrequency), other,
                    pressingMax ? juce::Justification::centredBottom : juce::Justification::centredTop, false);
    }
}

//==============================================================================
void CV_MIN_MAX::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            juce::String ("pich cv range | dragY or wheel = set min/max semitones. press shift to extend preserving relative pitch, dbleclic = edit "),
                            false);
}

void CV_MIN_MAX::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void CV_MIN_MAX::mouseMove (const juce::MouseEvent& e)
{
    // Any position outside the max half counts as the min half.
    hoverBox = maxBox.contains (e.getPosition()) ? maxBox : minBox;
    repaint();
}

void CV_MIN_MAX::mouseDown (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    const auto p = e.getPosition();
    mouseIsDown = true;
    pressingMax = maxBox.contains (p);
    pressingMin = minBox.contains (p);
    // Undo snapshots come before any change. The curve one is taken only when the shift state of
    // the last drag or wheel event asked for compensation; the parameter one is always taken, even
    // for a right click.
    if (extendWithCompensation)
        soundops::pushUndo (*engine, UndoSnapshot::curveKind, "cv min_max");
    soundops::pushUndo (*engine, UndoSnapshot::paramsKind, "cv min_max");

    // A right click resets the end under the pointer to the parameter's default; the curve is not
    // remapped.
    if (e.mods.isRightButtonDown())
    {
        takeShownRange();
        const int id = minBox.contains (p) ? minId : maxId;
        const auto& d = engine->soundParams[id];
        storeParam (id, (float) d.toNormalised (d.defaultValue), true);
        repaint();
        checkRangeChanged();
    }
}

void CV_MIN_MAX::mouseDrag (const juce::MouseEvent& e)
{
    // A drag that did not start in either half does nothing.
    if (engine == nullptr || (! pressingMax && ! pressingMin))
        return;
    takeShownRange();
    extendWithCompensation = e.mods.isShiftDown();
    auto* tracker = engine->editorLink.dragTracker;
    // The tracker's normalised vertical step is subtracted from the stored value; with no tracker
    // the value stays put.
    const double dy = tracker != nullptr ? tracker->normalisedDy : 0.0;
    const int id = pressingMax ? maxId : minId;
    const int s = juce::jlimit (0, 3, engine->currentSound);
    const float v = juce::jlimit (0.0f, 1.0f, (float) (engine->soundParamValues[s][id] - dy));
    const int m = (int) engine->soundParams[id].fromNormalised (v);
    // The curve is remapped only when the end crosses a whole semitone, while the unrounded
    // normalised value is stored at each step so that small moves add up. Example: a value giving
    // 3.6 semitones keeps the shown end at 3 until it passes 4.
    if (m != (pressingMax ? shownMax : shownMin))
    {
        if (pressingMax)
            rescaleCurve (shownMin, m, false);
        else
            rescaleCurve (m, shownMax, false);
    }
    storeParam (id, v, true);
    repaint();
    checkRangeChanged();
}

void CV_MIN_MAX::mouseUp (const juce::MouseEvent&)
{
    pressingMax = pressingMin = false;
    mouseIsDown = false;
    // Not left to the next move: the press colour and the note name would go on showing.
    repaint();
}

void CV_MIN_MAX::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr)
        return;
    takeShownRange();
    extendWithCompensation = e.mods.isShiftDown();
    if (extendWithCompensation)
        soundops::pushUndo (*engine, UndoSnapshot::curveKind, "cv min_max");
    soundops::pushUndo (*engine, UndoSnapshot::paramsKind, "cv min_max");
    const int id = maxBox.contains (e.getPosition()) ? maxId : minId;
    // One semitone per wheel event, up for a positive deltaY and down for a negative one, whatever
    // the delta's size, counted from the stored value's whole semitones.
    const int v = (int) semitones (id) + (wheel.deltaY > 0 ? 1 : wheel.deltaY < 0 ? -1 : 0);
    if (id == maxId)
        rescaleCurve (shownMin, v, false);
    else
        rescaleCurve (v, shownMax, false);
    storeParam (id, (float) engine->soundParams[id].toNormalised (v), true);
    repaint();
    checkRangeChanged();
}

void CV_MIN_MAX::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    takeShownRange();
    const bool isMin = minBox.contains (event.getPosition());
    const int id = isMin ? minId : maxId;
    const juce::String title = isMin ? "Pitch min " : "Pitch max ";
    // Each end stays on its own side of zero: the min end -96..0, the max end 0..96 semitones.
    const double lo = isMin ? -96.0 : 0.0, hi = isMin ? 0.0 : 96.0;

    DialogRequest r;
    r.kind = DialogKind::textEntry;
    r.title = title;
    r.message = "value: " + juce::String ((int) lo) + "-" + juce::String ((int) hi) + "\n semitones \n or any Hz value will be converted \n"
                " to closest semitone. \n or type note name ie A#3.";
    r.fields = { { "text", juce::String ((int) semitones (id)), "value:" } };
    r.combos = { { "preserve", { "no", "compensate cv scale" }, compensateByDefault ? 1 : 0,
                   "Extend range mode / keep cv sounding as previous:" } };
    // The button ids come back as reply.result: 1 reads the text as semitones, 2 as hertz, 3 as a
    // note name, and 0 cancels.
    r.buttons = { { "Semitones", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                  { "Hz", 2, juce::KeyPress (juce::KeyPress::numberPad2) },
                  { "NoteName", 3, juce::KeyPress (juce::KeyPress::numberPad3) },
                  { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };
    r.over = getTopLevelComponent();

    // Pushed before the dialog: a cancelled one leaves it too.
    soundops::pushUndo (*engine, UndoSnapshot::paramsKind, "cv_min_max");
    // The SafePointer becomes null if the panel is deleted before the reply, and the callback then
    // returns without touching it.
    juce::Component::SafePointer<CV_MIN_MAX> self (this);
    DialogService::of (*engine).open (r, [self, id, title, lo, hi, isMin] (const DialogReply& reply)
    {
        if (self == nullptr || reply.result == 0 || self->engine == nullptr)
            return;
        auto& e = *self->engine;
        const bool compensate = reply.choice (0) > 0;
        // The chosen mode becomes the dialog's next default.
        self->compensateByDefault = compensate;
        const auto t = reply.text (0).trim();
        double g = 0.0;
        if (reply.result == 2)
        {
            // Measured against 440 Hz, not the tuning preference. A text that is no positive
            // number is refused instead of being clamped: its logarithm is no value (a
            // negative one would store NaN as the parameter).
            const double hz = t.getDoubleValue();
            if (! t.containsAnyOf ("0123456789") || ! (hz > 0.0))
            {
                e.fireEditor (e.onHelpText, juce::String ("invalid value"), true);
                return;
            }
            // Example: 880 Hz with no note offset gives 12 semitones.
            g = 12.0 * std::log2 (hz / 440.0) - self->notePitchOffset();
        }
        else if (reply.result == 3)
            g = NoteMaths::noteNameToNumber (t) - 69 - self->notePitchOffset();
        else
            g = t.getDoubleValue();
        // Clamped to the end's allowed side, whichever way the value was entered.
        g = (float) juce::jlimit (lo, hi, g);

        // The re-mapped curve gets an undo step of its own, which the dialog alone would not
        // push: without it the curve could not be brought back.
        if (compensate)
            soundops::pushUndo (e, UndoSnapshot::curveKind, "cv_min_max");
        // Re-mapped to the end the parameter applies, g to its nearest semitone (the
        // parameter holds whole ones): re-mapped to g itself (or g truncated) the compensated
        // curve would play up to a semitone off the pitches it kept.
        const float stored = (float) e.soundParams[id].toNormalised (g);
        const int applied = (int) e.soundParams[id].fromNormalised (stored);
        // The other end is read from its stored parameter, so only the edited end moves in the
        // remap.
        if (isMin)
            self->rescaleCurve (applied, (int) self->semitones (maxId), compensate);
        else
            self->rescaleCurve ((int) self->semitones (minId), applied, compensate);
        self->storeParam (id, stored, true);
        self->repaint();
        // The help text shows the clamped value with two decimals, not the whole semitone that is
        // applied.
        e.fireEditor (e.onHelpText, title + " set to: " + juce::String (g, 2), false);
    });
}
