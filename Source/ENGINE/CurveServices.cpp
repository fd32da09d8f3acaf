#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "ENGINE/UserRequests.h"
#include "CURVES/CurveTools.h"
#include "DSP/VoiceFilterUnit.h"

#include <cmath>

// The engine's services around curves: hooks, the edited curve, the analysis results and
// the operations the curve editor calls.

namespace
{
    int clampSound (int s) noexcept { return juce::jlimit (0, DataManager::numSounds - 1, s); }
    int clampCurve (int c) noexcept { return juce::jlimit (0, SoundSlot::numCurves - 1, c); }
}

void DataManager::wireCurveServices()
{
    showAlert = [this] (const juce::String& title, const juce::String& message, const juce::String& button)
    {
        logMessage ("#info: " + title + " " + message.replace ("\n", " "));
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm != nullptr && mm->isThisTheMessageThread())
            UserRequests::of (*this).ask (UserQuestion::notice (title, message, juce::MessageBoxIconType::WarningIcon, button), {});
    };
    // The reference and the guide fit warn with "Ok"; a fit or reduction result that cannot
    // be taken into a curve with "ok".
    auto alert = [this] (const juce::String& title, const juce::String& message) { showAlert (title, message, "Ok"); };
    auto resultAlert = [this] (const juce::String& title, const juce::String& message) { showAlert (title, message, "ok"); };
    auto jobStarted = [this] (CurveJob& job) { fireEditor (onCurveJobStarted, job); };

    for (auto& slot : sounds)
        for (int c = 0; c < SoundSlot::numCurves; ++c)
        {
            slot.curves.slots[c].onMessage = [this] (const juce::String& text, bool warning)
            {
                if (warning)
                    showWarning (text);
                else
                    fireEditor (onHelpText, text, false);
            };
        }

    refFile.sampleRate = &timing.sampleRate;
    refFile.log = [this] (const juce::String& line) { logMessage (line); };
    refFile.alert = alert;
    refFile.waitForAudio = [this] { stateGate.waitForRunningBlock(); };

    onCurveFitDone = [this] (int curve, int lengthSamples, int, short option)
    {
        applyComputedCurve (curveFit, curve, lengthSamples, option);
    };
    curveFit.onFitDone = [this] (int mode, int sampleCount, short level, short ampLevel)
    {
        onCurveFitDone (mode, sampleCount, level, ampLevel);
    };
    curveFit.alert = alert;
    curveFit.onJobStarted = jobStarted;

    curveReduction.alert = resultAlert;
    curveReduction.onJobStarted = jobStarted;
    curveReduction.writeGuard = [this] (Curve& curve, const std::function<void()>& write)
    {
        {
            const StateGate::ReplaceScope replace (stateGate);
            write();
        }
        onCurveChanged (curve.index);
    };
}

void DataManager::showWarning (const juce::String& text)
{
    fireEditor (onHelpText, text, true);
    warningDisplay.call (text);
}

void DataManager::wireCurveHooks()
{
    for (int s = 0; s < numSounds; ++s)
    {
        sounds[s].curves.wire (s, curveEditing, gridSettings, timing);
        for (int c = 0; c < SoundSlot::numCurves; ++c)
        {
            Curve& curve = sounds[s].curves.slots[c];
            curve.onResetZoom = [this] { resetCurveZoom(); };
            curve.onEdit = [this] (const juce::String& label) { soundops::pushUndo (*this, UndoSnapshot::curveKind, "cv op " + label); };
            curve.onRefEnvelope = [this] { refEnvelopeToCurve(); };
            curve.evaluate = [this] (int sound, int id, double x, bool useWorkspace, bool cacheSel)
            {
                return evaluateCurve (sound, id, x, useWorkspace, cacheSel);
            };
        }
    }
    setCurrentCurve (currentCurve);
}

//==============================================================================
void DataManager::setCurrentCurve (int curve, bool keepSelection)
{
    currentCurve = clampCurve (curve);
    auto& slot = sounds[clampSound (currentSound)];
    currentCurvePtr = &slot.curves.slots[currentCurve];
    // The first call (start-up) only brings the sound up to date; every later one loads the
    // curve in the workspace. Edits reload the workspace from the curve first (editedCurve).
    if (editorState == 0)
    {
        editorState = 1;
        soundops::refreshCurrentSound (*this);
        return;
    }
    if (keepSelection)
        currentCurvePtr->reloadAsCurrent ((int) slot.render.pitchEnvMin, (int) slot.render.pitchEnvMax);
    else
        currentCurvePtr->loadAsCurrent ((int) slot.render.pitchEnvMin, (int) slot.render.pitchEnvMax);
    curveChanged = true;
}

Curve& DataManager::editedCurve()
{
    Curve* expected = &sounds[clampSound (currentSound)].curves.slots[clampCurve (currentCurve)];
    if (currentCurvePtr != expected)
        setCurrentCurve (currentCurve);
    else
        currentCurvePtr->loadWorkspaceInView();   // a preset or record may have replaced its points
    return *currentCurvePtr;
}

float DataManager::evaluateCurve (int sound, int curve, double x, bool useWorkspace, bool cacheSel)
{
    // The editor's read: the curve as it is being edited, not the copy the engine plays.
    juce::ignoreUnused (cacheSel);
    const Curve* c = sounds[clampSound (sound)].curves.find (curve);
    return c != nullptr ? evaluateCurveData (*c, x, useWorkspace) : 0.0f;
}

void DataManager::resetCurveZoom()
{
    curveEditing.viewRange = CurveViewRange();
    editedCurve().refreshView (true, true);
    curveChanged = true;
}

void DataManager::reloadShownCurve (bool announce)
{
    const bool here = isEditorThread()
                      && editorCallsHeldOn.load (std::memory_order_relaxed) != juce::Thread::getCurrentThreadId();
    if (! (editorOpen && pageShown[0] && here))
    {
        editorLink.shownCurveReloadRequest = true;
        return;
    }
    // The curve as loaded, with the points the user had selected still marked.
    setCurrentCurve (currentCurve, true);
    if (announce)
        onCurveChanged (currentCurve);
}

DataManager::PitchCurveFrame DataManager::pitchCurveFrame (int s, bool oscB) const
{
    // As the render adds them: the range truncated to whole semitones, then the offset.
    const auto& slot = sounds[clampSound (s)];
    const auto& r = slot.render;
    const auto& v = r.osc[oscB ? 1 : 0];
    return { std::trunc (r.pitchEnvMin), std::trunc (r.pitchEnvMax),
             12.0 * v.octave + v.semitones + v.finePitch + slot.totalPitch };
}

//==============================================================================
void DataManager::applyComputedCurve (const P2CV& fit, int curve, int lengthSamples, short option)
{
    const int n = (int) fit.bezier.size();
    if (n < 2)
    {
        showAlert ("warning:", "No curve currently computed, press calc curve or calc bezier first.", "ok");
        return;
    }
    if (n >= maxCurvePoints)
    {
        showAlert ("warning:", "too many points to convert to cv, try reducing.." + juce::String (n) + " max: " + juce::String (maxCurvePoints), "ok");
        return;
    }

    const juce::MessageManagerLock editorHeldOut;
    setCurrentCurve (curve);
    fireEditor (onCurveComputed);
    soundops::pushUndo (*this, UndoSnapshot::curveKind, "sample to bezier osc curve");

    std::vector<CurvePoint> points (fit.bezier);
    if (currentCurve == 0)
    {
        // The frequencies as oscillator A plays them from this curve: its pitch range and its
        // whole pitch offset (octave, semitones, fine tune and the sound's global pitch). The
        // sound's transpose in whole semitones alone would leave the fitted curve off the
        // reference's pitch by every offset it drops (a stored +5, 4.99999, a semitone flat).
        const auto frame = pitchCurveFrame (currentSound, false);
        const double low = std::max (fit.minFrequency, 1.0e-5), high = fit.maxFrequency;
        const double transpose = frame.offset;
        const double fmin = std::max (tuningA4 * std::pow (2.0, (transpose + frame.low) / 12.0), 1.0e-5);
        const double fmax = tuningA4 * std::pow (2.0, (transpose + frame.high) / 12.0);
        const float range = fastLn ((float) (fmax / fmin));
        for (auto& p : points)
        {
            const double f = low * std::pow (high / low, (double) p.y);
            p.y = range != 0.0f ? 1.0f - fastLn ((float) (f / fmin)) / range : 1.0f;
        }
    }
    else
    {
        for (auto& p : points)
            p.y = 1.0f - (p.y + 1.0f) * 0.5f;
    }

    {
        const StateGate::ReplaceScope replace (stateGate);
        currentCurvePtr->takeFittedPoints (points, lengthSamples);
    }
    setCurrentCurve (curve);
    // As after any other curve change: poly followers take the fitted curve and the spectral
    // rebuilds are marked now, not at the next edit.
    onCurveChanged (currentCurve);

    if (currentCurve == 0)
        curveFit.fitAmplitudeGuide (refFile.ampDots, refFile.length, option);
}

void DataManager::refEnvelopeToCurve()
{
    // Refusals go to the help line only.
    if (! refFile.loaded)
    {
        fireEditor (onHelpText, juce::String ("no ref file currently loaded"), true);
        return;
    }
    if (3 * (int) refFile.ampDots.size() - 2 >= maxCurvePoints)
    {
        fireEditor (onHelpText, juce::String ("would go over max allowed points"), true);
        return;
    }
    std::vector<std::pair<int, float>> dots;
    for (const auto& d : refFile.ampDots)
        dots.emplace_back (d.index, refFile.sampleAt (d.index));

    Curve& curve = editedCurve();
    {
        const StateGate::ReplaceScope replace (stateGate);
        curve.takeEnvelopeDots (dots);
    }
    onCurveChanged (curve.index);   // as after any curve change (poly followers, spectral rebuilds)
}

//==============================================================================
// Each change reaches the engine whole (CurveEdit): the curve as it was plays until the
// change is over.
int DataManager::insertCurvePoint (float x, float y)
{
    Curve& c = editedCurve();
    soundops::pushUndo (*this, UndoSnapshot::curveKind, "cv insert point");
    const CurveEdit edit (curveEdits, &c);
    return c.addPointAt (x, y);
}

int DataManager::splitCurrentCurve (float x)
{
    Curve& c = editedCurve();
    soundops::pushUndo (*this, UndoSnapshot::curveKind, "cv delete/split");
    const CurveEdit edit (curveEdits, &c);
    return c.splitSegmentAt (true, x);
}

void DataManager::deleteCurvePoint (int anchor)
{
    Curve& c = editedCurve();
    soundops::pushUndo (*this, UndoSnapshot::curveKind, "cv delete/split");
    const CurveEdit edit (curveEdits, &c);
    c.deletePoint (anchor);
}

void DataManager::deleteSelectedCurvePoints()
{
    Curve& c = editedCurve();
    const CurveEdit edit (curveEdits, &c);
    c.deleteSelectedPoints();
}

void DataManager::setCurveSegmentType (int segment, int type, bool all)
{
    Curve& c = editedCurve();
    soundops::pushUndo (*this, UndoSnapshot::curveKind, "cv op segment type");
    const CurveEdit edit (curveEdits, &c);
    c.setSegmentType (segment, type, all);
}

void DataManager::insertCurveShape (int segment, int shape)
{
    Curve& c = editedCurve();
    const CurveEdit edit (curveEdits, &c);
    c.insertShape (segment, shape);
}

void DataManager::duplicateCurveSelection()
{
    Curve& c = editedCurve();
    const CurveEdit edit (curveEdits, &c);
    c.duplicateSelection();
}

void DataManager::applyCurveTool (int tool)
{
    Curve& c = editedCurve();
    const CurveEdit edit (curveEdits, &c);
    ::applyCurveTool (c, tool, slotFlags.clipboardCurveEmpty ? nullptr : &curveClipboard);
}

// The grid menu pushes "cv quantize" before it opens.
void DataManager::quantizeCurrentCurve (bool alongX, bool alongY)
{
    Curve& c = editedCurve();
    {
        const CurveEdit edit (curveEdits, &c);
        if (alongX)
            c.snapAllToXGrid();
        if (alongY)
            c.snapAllToYGrid();
    }
    onCurveChanged (c.index);
}

void DataManager::fuseCurrentCurve()
{
    Curve& c = editedCurve();
    soundops::pushUndo (*this, UndoSnapshot::curveKind, "cv fuze");
    {
        const CurveEdit edit (curveEdits, &c);
        c.fuseCloseAnchors();
        c.commitWorkspaceInView ((int) c.settings.pointCount);
        c.refreshWorkspaceTables();
    }
    onCurveChanged (c.index);
}

void DataManager::copyCurrentCurve()
{
    copyCurve (curveClipboard, editedCurve());
    slotFlags.clipboardCurveEmpty = false;
}

void DataManager::pasteCurve()
{
    Curve& c = editedCurve();
    soundops::pushUndo (*this, UndoSnapshot::curveKind, "cv paste");
    // An empty clipboard pastes nothing (it would put a blank curve over this one).
    if (slotFlags.clipboardCurveEmpty)
        return;
    const StateGate::ReplaceScope replace (stateGate);
    c.pasteFrom (curveClipboard);
}

void DataManager::reduceCurrentCurve (float tolerance, bool apply, bool cubicFit)
{
    curveReduction.cubicFit = cubicFit;
    // Every apply is one undo step, taken before the run (whatever the run then writes).
    if (apply)
        soundops::pushUndo (*this, UndoSnapshot::curveKind, "cv raster");
    curveReduction.start (&editedCurve(), currentSound, currentCurve, tolerance, nullptr, apply);
}

bool DataManager::fitReferenceToCurves (short level)
{
    if (curveFit.isBusy())
    {
        logMessage ("#info: a curve fit is still running");
        return false;
    }
    return curveFit.fitPitchGuide (refFile.pitchGuide(), refFile.length, level, level);
}
