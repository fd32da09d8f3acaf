/*
 * Oscilloscope panel over the engine's capture rings, with a button row, a phase-realign marker,
 * measuring and pan and zoom. Its view is the scope's own zoom bar, or, while the curve lock is on
 * and a curve exists, the curve editor's view range over that curve's length in samples.
 * refreshFrame follows a changed curve view, moves the play cursor and repaints only the strips
 * that changed. The buttons change the engine's scopeSettings: freezing copies one window of
 * samples into scopeFreeze, and bouncing writes that copy to a float WAV file. Most paths need
 * `wire` to have set the engine; some of them check for it and some do not.
 */
#include "INTERFACE/SAMPLE/Scope.h"

#include "ENGINE/DataManager.h"
#include "FILES/WavWriter.h"
#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/SAMPLE/DragTracker.h"

// Each index here matches the cases in buttonPressed, buttonWheel and updateButtonLabel. Labels 2,
// 6 and 7 are replaced by live values once the engine is known.
const char* const SCOPE::buttonWords[numButtons] { "freeze", "spectr", "scale", "auto", "clear", "cursor",
                                                   "sum", "beat", "style", "close", "size" };

namespace
{
// Indexed like buttonWords; index 10 (size) has no help line.
const char* const buttonHelp[SCOPE::numButtons] {
    "Freeze content, (ie to bounce to wav via menu or Rightclick)",
    "Show/hide spectrum",
    "Clic and drag to adjust scale. Rclic to reset",
    "Auto Scale/normalise according to peak follower",
    "Clear ocilloscope buffer",
    "Show playing position in the buffer",
    "Toggle from master summing, layers, individual sound, or note buffer. LR clic to inc/decr",
    "Show beat divisions list choices",
    "Choose curve style",
    "Close the oscilloscope",
    ""
};

// Gives -1, 0 or 1, so one wheel event counts as one step however large its delta.
int sign (float v) { return v > 0.0f ? 1 : v < 0.0f ? -1 : 0; }
}

SCOPE::SCOPE() : FramePanel ("SCOPE")
{
    addAndMakeVisible (zoomBar);
    setOpaque (true);
    // Plain words until `wire` gives the engine that live labels need.
    for (int i = 0; i < numButtons; ++i)
        buttons[i].label = buttonWords[i];
}

SCOPE::~SCOPE() = default;

void SCOPE::wire (DataManager* e, DragTracker* t, CV_ZOOM_HORIZONTAL* curveBar)
{
    engine = e;
    tracker = t;
    curveZoom = curveBar;
    zoomBar.engine = e;
    zoomBar.tracker = t;
    // curveZoom is read when the call runs, so a bar set to null later is skipped.
    zoomBar.onLinkedRange = [this] (double s, double en)
    {
        if (curveZoom != nullptr)
            curveZoom->setVisibleRange (s, en);
    };
    updateButtonLabels();
}

int SCOPE::sound() const
{
    // currentSound is clamped to a valid sound index; without an engine this gives sound 0.
    return engine != nullptr ? juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound) : 0;
}

bool SCOPE::scopeShown() const
{
    return engine != nullptr && (bool) engine->appFolders.prefs.oscilloscope.getValue();
}

bool SCOPE::curveLocked() const
{
    // The lock needs both the switch and a current curve, so a set switch with no curve falls back
    // to the scope's own bar.
    return engine != nullptr && engine->curvePage.scopeFollowsCurve != 0 && engine->currentCurvePtr != nullptr;
}

SCOPE::View SCOPE::currentView() const
{
    View v;
    if (engine == nullptr)
        return v;
    if (curveLocked())
    {
        const auto& r = engine->curveEditing.viewRange;
        v.start = r.xMin;
        v.end = r.xMax;
        v.span = r.xMax - r.xMin;
        // length is the view's full extent in samples.
        v.length = (double) engine->currentCurvePtr->settings.lengthSamples;
    }
    else
    {
        v.start = zoomBar.start;
        v.end = zoomBar.end;
        v.span = zoomBar.end - zoomBar.start;
        // Unlocked, the window is one sync length: 22050 samples per beat at sync 4 gives 88200.
        v.length = engine->timing.samplesPerBeat * engine->scopeSettings.syncValue.load (std::memory_order_relaxed);
    }
    // The floor keeps the divisions by span from meeting zero.
    if (v.span <= 0.0)
        v.span = 1.0e-6;
    return v;
}

static_assert (SCOPE::capacity == DataManager::captureLength, "the scope reads whole capture rings");

const float* SCOPE::sourceBuffer() const
{
    if (engine == nullptr)
        return nullptr;
    // Mode 3 is the current sound's render ring and mode 2 its capture ring. Modes 0, 1 and any
    // other value read the master capture.
    switch (engine->scopeSettings.sourceMode)
    {
        case 3: return engine->soundRenderRings[sound()].get();
        case 2: return engine->soundCaptures[sound()].get();
        default: return engine->masterCapture.get();
    }
}

const float* SCOPE::traceBuffer() const
{
    if (engine == nullptr)
        return nullptr;
    if (engine->scopeSettings.frozen)
        return engine->scopeFreeze.get();
    return sourceBuffer();
}

int SCOPE::windowSampleCount() const
{
    // Needs `engine` set. The window is one sync length in samples, capped at lastIndex.
    return (int) juce::jmin ((double) lastIndex, engine->timing.samplesPerBeat * engine->scopeSettings.syncValue.load());
}

void SCOPE::ensureBuffers()
{
    // The engine makes the rings at start-up; asking again only retries a ring the system
    // refused then.
    if (engine == nullptr)
        return;
    engine->ensureCaptureRings();
    engine->ensureRenderRings();
}

//==============================================================================
juce::Rectangle<int> SCOPE::updatePlayCursor()
{
    // Returns an empty rectangle while the scope is hidden, so nothing repaints.
    if (! scopeShown())
        return {};
    const auto v = currentView();
    const double W = getWidth();
    const auto& settings = engine->scopeSettings;
    double x;
    if (settings.sourceMode == 3)
    {
        const double since = (double) engine->sounds[sound()].render.captureCount;
        // The source-3 cursor comes from the render's capture count over the view length.
        x = W * ((since / juce::jmax (1.0, v.length) - v.start) / v.span);
    }
    else
    {
        const double sync = settings.syncValue.load (std::memory_order_relaxed);
        // Other sources use the fractional part of playBeats / sync. For example, playBeats 5.5 at
        // sync 4 gives 0.375, and over view 0..1 and width 400 that puts x at 150.
        const double f = sync > 0.0 ? engine->playBeats / sync - std::floor (engine->playBeats / sync) : 0.0;
        x = (f - v.start) / juce::jmax (1.0e-9, v.end - v.start) * W;
    }
    // A rightward move with the spectrum off repaints only the strip from the old x - 3 to the new
    // x + 2, inside the drawing area's inner rows. A wrap back or a shown spectrum repaints the
    // whole drawing area.
    if (x >= previousPlayX && settings.spectrumMode.load (std::memory_order_relaxed) == 0)
    {
        const int left = (int) (previousPlayX - 3.0), right = (int) (x + 2.0);
        repaintStrip = { left, 1, juce::jmax (0, right - left), juce::jmax (0, drawingHeight - 2) };
    }
    else
    {
        repaintStrip = drawingArea;
    }
    previousPlayX = playX = x;
    return repaintStrip;
}

void SCOPE::refreshFrame()
{
    if (! scopeShown() || ! isVisible())
        return;
    ensureBuffers();

    // With the curve lock the zoom bar shows the curve view; a change of that view repaints all.
    if (curveLocked())
    {
        const auto& r = engine->curveEditing.viewRange;
        // The 0.001 tolerance keeps the bar from re-following a view that has not really moved.
        if (std::abs (zoomBar.start - r.xMin) > 0.001 || std::abs (zoomBar.end - r.xMax) > 0.001)
            zoomBar.followRange (r.xMin, r.xMax);
        // The view last seen is this scope's own: shared by every instance in the process, two
        // editors showing different curve views would take each other's view for a change and
        // repaint whole at every frame, and a change seen first by one would be missed by the other.
        if (r.xSpan != seenCurveSpan || r.xMin != seenCurveStart)
        {
            seenCurveSpan = r.xSpan;
            seenCurveStart = r.xMin;
            repaint();
        }
    }

    const auto strip = updatePlayCursor();
    if (! strip.isEmpty())
        repaint (strip);
}

//==============================================================================
void SCOPE::freezeCurrentBuffer()
{
    if (engine == nullptr)
        return;
    const float* source = sourceBuffer();
    float* frozen = engine->scopeFreeze.ensure();
    // With no freeze buffer, nothing is copied or cleared.
    if (frozen == nullptr)
        return;
    const int n = windowSampleCount();
    // The first n samples of the live source are copied; with no source or an empty window the
    // whole buffer is zeroed.
    if (source != nullptr && n > 0)
        std::copy (source, source + n, frozen);
    else
        std::fill (frozen, frozen + capacity, 0.0f);
}

void SCOPE::clearCurrentSource()
{
    // The ring's pages go back to the system and read as zero: nothing is made resident.
    const auto wipe = [] (LazyFloats& ring) { ring.clear(); };
    // Needs `engine` set. Mode 1 clears every sound's capture ring.
    switch (engine->scopeSettings.sourceMode)
    {
        case 1: for (auto& ring : engine->soundCaptures) wipe (ring); break;
        case 2: wipe (engine->soundCaptures[sound()]); break;
        case 3: wipe (engine->soundRenderRings[sound()]); break;
        default: wipe (engine->masterCapture); break;
    }
}

juce::File SCOPE::bounceFrozenWindow()
{
    if (engine == nullptr)
        return {};
    auto& e = *engine;
    // Bouncing first freezes the current window, so the file holds what was shown, and the freeze
    // button's colour is updated.
    if (! e.scopeSettings.frozen)
    {
        e.scopeSettings.frozen = true;
        freezeCurrentBuffer();
        updateButtonLabel (0);
    }
    const float* frozen = e.scopeFreeze.get();
    const int n = windowSampleCount();
    auto folder = e.appFolders.wavFolder;
    if (folder == juce::File() || ! folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // The time-stamped name, passed through getNonexistentChildFile, keeps an existing file from
    // being overwritten.
    const auto file = folder.getNonexistentChildFile ("scope_" + juce::Time::getCurrentTime().formatted ("%Y%m%d_%H%M%S"), ".wav", false);
    const auto result = frozen != nullptr && n > 0
                            ? writeFloatWavFile (file, frozen, n * (int) sizeof (float), juce::roundToInt (e.timing.sampleRate))
                            : juce::Result::fail ("nothing frozen to bounce");
    // On success the path is recorded as the last generated file and added once to the list. A
    // failure shows the error on the help line with its flag set to true.
    if (result.wasOk())
    {
        lastBounce = file;
        e.editorLink.lastGeneratedFile = file.getFullPathName();
        e.editorLink.generatedFiles.addIfNotAlreadyThere (file.getFullPathName());
        e.fireEditor (e.onHelpText, "Scope | bounced to " + file.getFullPathName(), false);
        return file;
    }
    e.fireEditor (e.onHelpText, "Scope | can't bounce: " + result.getErrorMessage(), true);
    return {};
}

//==============================================================================
void SCOPE::resized()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    fontHeight = juce::jlimit (12.0f, 16.0f, 12.0f * (engine != nullptr ? engine->uiScale : 1.0f));
    // The zoom bar is an eighth of the height, at most 20 pixels: height 120 gives 15, and height
    // 200 gives 20.
    const float z = juce::jmin (H * 0.125f, 20.0f);
    zoomBar.setBounds (0, (int) (H - z), (int) W, (int) z);
    drawingHeight = (int) (H - z);
    drawingArea = { 0, 0, (int) W, drawingHeight };
    repaintStrip = drawingArea;
    // The buttons are 4.5% of the width plus a 2-pixel gap, lined up to end at the right edge.
    // Width 800 gives 36-pixel buttons at a 38 pitch starting at x 382, so button 10 ends at 798.
    const float bw = W * 0.045f, pitch = bw + 2.0f, x0 = W - pitch * numButtons;
    for (int i = 0; i < numButtons; ++i)
        buttons[i].bounds = { (int) (i * pitch + x0), drawingHeight - 20, juce::jmax ((int) bw, 0), 20 };
    const int firstX = buttons[0].bounds.getX();
    buttonRow = { firstX, drawingHeight - 20, (int) W - firstX, 20 };
    updateButtonLabels();
    // The read-out area is the column above the button row.
    infoArea = { firstX, 0, (int) W - firstX, juce::jmax (0, drawingHeight - 20) };
    const auto& b10 = buttons[10].bounds;
    sizeHandle = { b10.getX() + 5, b10.getY() + 1, juce::jmax (0, b10.getWidth() - 2), juce::jmax (0, b10.getHeight() - 2) };
    lockBox = { 0, drawingHeight - 15, 60, 15 };
    mid = drawingHeight * 0.5;
}

void SCOPE::updateButtonLabel (int i)
{
    if (i < 0 || i >= numButtons)
        return;
    auto& b = buttons[i];
    if (engine == nullptr)
    {
        b.label = buttonWords[i];
        return;
    }
    const auto& s = engine->scopeSettings;
    // Button 2 shows the scale to two decimals, 6 the source label, and 7 the sync name with its
    // index clamped to 0..9.
    b.label = i == 2 ? juce::String (s.scale, 2) : i == 6 ? s.sourceLabel : i == 7 ? s.syncNames[juce::jlimit (0, 9, s.syncIndex)]
                                                                                  : juce::String (buttonWords[i]);
    bool on = false;
    switch (i)
    {
        case 0: on = s.frozen; break;
        case 1: on = s.spectrumMode.load() > 0; break;
        // Button 2 is lit only while hovered; 6 and 7 are always lit.
        case 2: on = hoveredButton == 2; break;
        case 3: on = s.autoScale; break;
        case 5: on = s.cursor; break;
        case 6: case 7: on = true; break;
        default: break;
    }
    b.textColour = on ? skin->palette.SCOPE.Text_On : skin->palette.SCOPE.Text_Off;
}

void SCOPE::updateButtonLabels()
{
    for (int i = 0; i < numButtons; ++i)
        updateButtonLabel (i);
}

void SCOPE::updateCursorReadout()
{
    if (engine == nullptr)
        return;
    const auto v = currentView();
    const double W = juce::jmax (1, getWidth());
    // For example, mouse x 200 of 400 over view 0..1 with length 88200 gives index 44100, which at
    // 44100 Hz is 1000 ms; the beat count divides that by msPerBeat.
    readout.index = (unsigned) ((juce::jlimit (0.0, 1.0, mousePos.x / W) * v.span + v.start) * v.length);
    const double ms = readout.index / engine->timing.sampleRate * 1000.0;
    readout.ms = " " + juce::String (ms, 2) + " ms";
    readout.beats = "   " + juce::String (ms / engine->timing.msPerBeat, 2) + " beat";
    readout.samples = "   " + juce::String (readout.index) + " smp";
}

void SCOPE::help (const juce::String& text)
{
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, text, false);
}

int SCOPE::buttonAt (juce::Point<int> p) const
{
    for (int i = 0; i < numButtons; ++i)
        if (buttons[i].bounds.contains (p))
            return i;
    return -1;
}

int SCOPE::hoveredAt (juce::Point<int> p) const
{
    const int b = buttonAt (p);
    // Over a gap between buttons, the last hovered button answers, so a press there still hits it.
    return b >= 0 ? b : hoveredButton;
}

//==============================================================================
void SCOPE::setVisibleRange (double s, double e)
{
    // Locked, the range goes to the curve editor's bar; otherwise it goes to the scope's own bar.
    if (curveLocked() && curveZoom != nullptr)
        curveZoom->setVisibleRange (s, e);
    else
        zoomBar.setVisibleRange (s, e);
}

bool SCOPE::zoomAtMinimum() const
{
    if (curveLocked() && curveZoom != nullptr)
        return curveZoom->atMinimumWidth();
    return zoomBar.atMinimumWidth();
}

void SCOPE::resetZoom()
{
    if (curveLocked() && curveZoom != nullptr)
        curveZoom->setVisibleRange (0.0, 1.0);
    else
        zoomBar.resetZoom();
}

void SCOPE::setCurveLock (bool on)
{
    if (engine == nullptr)
        return;
    // Sets the engine's flags for the page and editor to pick up the change.
    engine->curvePage.scopeFollowsCurve = on ? 1 : 0;
    engine->curvePage.faderDirty = 1;
    engine->editorLink.scopeLockChanged = true;
}

//==============================================================================
void SCOPE::mouseMove (const juce::MouseEvent& e)
{
    // Checks run in a fixed order of precedence: the size handle, leaving it, the marker, the
    // button row, then the read-out over the trace.
    if (! scopeShown() || ! hovered)
        return;
    mousePos = e.getPosition();
    if (sizeHandle.contains (mousePos))
    {
        splitHovered = true;
        readoutShown = false;
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        repaint (sizeHandle.expanded (2));
        return;
    }
    if (splitHovered)
    {
        splitHovered = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint (sizeHandle.expanded (2));
        return;
    }
    if (markerBox().contains (mousePos))
    {
        readoutShown = false;
        overMarker = true;
        help ("phase realign. dble click to enable/disable. drag to set where phase should be 0.");
        repaint();
        return;
    }
    overMarker = false;
    overButtonRow = buttonRow.contains (mousePos);
    if (overButtonRow)
    {
        // The size button answers even while the other buttons are hidden.
        if (buttons[10].bounds.contains (mousePos))
        {
            setMouseCursor (juce::MouseCursor::NormalCursor);
            overButton = true;
            readoutShown = false;
            hoveredButton = 10;
            highlight = buttons[10].bounds;
            return;
        }
        if (buttonsVisible)
        {
            setMouseCursor (juce::MouseCursor::NormalCursor);
            overButton = true;
            readoutShown = false;
            // The 2-pixel gaps between buttons keep the button hovered before.
            if (const int b = buttonAt (mousePos); b >= 0)
                hoveredButton = b;
            if (hoveredButton >= 0 && hoveredButton < numButtons)
            {
                highlight = buttons[hoveredButton].bounds;
                if (hoveredButton != 10)     // the size button has no help line
                    help (buttonHelp[hoveredButton]);
            }
            repaint();
        }
        return;
    }
    overButton = false;
    readoutShown = true;
    updateCursorReadout();
    repaint();
}

void SCOPE::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    help ("Scope | wheel/Y to zoom, X: pan, Rclic resets zoom. CTRL measure. ALT zoom part. Dbleclic show/hide buttons.");
    repaint();
}

void SCOPE::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    hovered = overButton = overButtonRow = false;
    if (engine != nullptr)
        splitHovered = false;
    repaint();
}

void SCOPE::mouseDown (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    mousePos = e.getPosition();
    pressedButton = -1;
    auto& split = engine->scopeSplit;
    // A press on a hovered size handle starts the split drag and does nothing else.
    if (splitHovered)
    {
        split.dragging = true;
        return;
    }
    // The lock box toggles and does not return, so the same press can go on to pan. Turning the
    // lock off resets the scope's own zoom.
    if (lockBox.contains (mousePos))
    {
        setCurveLock (engine->curvePage.scopeFollowsCurve == 0);
        if (engine->curvePage.scopeFollowsCurve == 0)
            zoomBar.resetZoom();
    }
    if (e.mods.isMiddleButtonDown())
    {
        panning = true;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }
    if (e.mods.isLeftButtonDown())
    {
        if (markerBox().contains (mousePos))
        {
            draggingMarker = true;
            repaint();
            return;
        }
        if (e.mods.isCtrlDown() || e.mods.isAltDown())
        {
            measureAnchor = mousePos;
            measure = { mousePos.x, mousePos.y, 2, 2 };
            measuring = true;
            zoomPart = e.mods.isAltDown();
            repaint();
            return;
        }
    }
    // The lock box, middle-button pan, marker and measuring above also work while the scope is
    // hidden; the buttons and zoom below do not.
    if (! scopeShown())
        return;
    if (buttonsVisible && buttonRow.contains (mousePos))
    {
        panning = false;
        const int b = hoveredAt (mousePos);
        if (b < 0)
            return;
        hoveredButton = pressedButton = b;
        buttonPressed (b, e);
        // Button 9 changes the layout through onLayoutChanged, so it is not repainted here.
        if (b != 9)
            repaint();
        return;
    }
    if (e.mods.isRightButtonDown())
    {
        resetZoom();
    }
    else if (e.mods.isLeftButtonDown())
    {
        panning = true;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }
    repaint();
}

void SCOPE::mouseDrag (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    mousePos = e.getPosition();
    if (draggingMarker)
    {
        markerDrag ((float) mousePos.x);
        return;
    }
    if (measuring)
    {
        measure = juce::Rectangle<int> (measureAnchor, mousePos);
        repaint();
        return;
    }
    auto& settings = engine->scopeSettings;
    if (tracker != nullptr && (e.mods.isMiddleButtonDown() || pressedButton == 2))
    {
        // A drag with the middle button or on the scale button changes the scale by ten times
        // normalisedDy (Ctrl gives a tenth), kept within 0.1..8; normalisedDy 0.01 lowers it by
        // 0.1.
        settings.scale = juce::jlimit (0.1f, 8.0f, settings.scale - (float) (tracker->normalisedDy * 10.0 * (e.mods.isCtrlDown() ? 0.1 : 1.0)));
        updateButtonLabel (2);
        repaint();
    }
    if (panning)
    {
        const float fraction = (float) mousePos.x / (float) juce::jmax (1, getWidth());
        // Panning goes to the bar that currently owns the view, anchored at the mouse's fraction
        // of the width.
        if (curveLocked() && curveZoom != nullptr)
            curveZoom->scrollByPixels (fraction, false, true, false);
        else
            zoomBar.scrollByPixels (fraction, false, true, false);
        updateCursorReadout();
        repaint();
    }
}

void SCOPE::mouseUp (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    auto& split = engine->scopeSplit;
    split.dragging = false;
    draggingMarker = false;
    panning = false;
    pressedButton = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    if (splitHovered && ! sizeHandle.contains (e.getPosition()))
    {
        splitHovered = false;
        repaint (sizeHandle.expanded (2));
    }
    // An Alt measure zooms to the measured pixels: x 100..300 of width 400 over view 0..1 gives
    // 0.25..0.75. The range goes to the scope's own bar.
    if (measuring && zoomPart)
    {
        const auto v = currentView();
        const double W = juce::jmax (1, getWidth());
        measureStart = measure.getX() / W * v.span + v.start;
        measureEnd = measure.getRight() / W * v.span + v.start;
        zoomBar.setVisibleRange (measureStart, measureEnd);
    }
    measuring = zoomPart = false;
    repaint();
}

void SCOPE::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    const auto p = e.getPosition();
    if (markerBox().contains (p))
    {
        markerDoubleClick();
        repaint();
        return;
    }
    // Double clicks in the button row are ignored; anywhere else off the marker they show or hide
    // the buttons.
    if (buttonRow.contains (p))
        return;
    buttonsVisible = ! buttonsVisible;
    repaint();
}

void SCOPE::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr)
        return;
    const int d = sign (wheel.deltaY);
    const auto p = e.getPosition();
    if (buttonsVisible && buttonRow.contains (p))
    {
        const int b = hoveredAt (p);
        if (b >= 0)
        {
            hoveredButton = b;
            buttonWheel (b, d);
        }
        return;
    }
    // At minimum width a positive wheel step is dropped.
    if (zoomAtMinimum() && d > 0)
        return;
    const auto v = currentView();
    // The zoom works about the mouse. k grows with the span and ez is the step, so the start moves
    // by ez·f·k and the end by ez·(1-f)·k. For example, view 0..1 (k 2.25), deltaY 0.5 (ez -0.1)
    // and f 0.5 give 0.1125..0.8875.
    const double k = v.span * 2.0 + 0.25;
    const double f = p.x / (double) juce::jmax (1, getWidth());
    const double ez = -wheel.deltaY * 0.2;
    setVisibleRange (v.start - ez * f * k, v.end + (1.0 - f) * ez * k);
    repaint();
}

//==============================================================================
void SCOPE::buttonPressed (int b, const juce::MouseEvent& e)
{
    auto& s = engine->scopeSettings;
    const bool right = e.mods.isRightButtonDown();
    auto& dialogs = DialogService::of (*engine);
    // Menu callbacks run later; the SafePointer makes them do nothing once this scope is gone.
    juce::Component::SafePointer<SCOPE> self (this);
    switch (b)
    {
        case 0:
            if (right)
            {
                bounceFrozenWindow();
            }
            else
            {
                s.frozen = ! s.frozen;
                if (s.frozen)
                    freezeCurrentBuffer();
            }
            break;
        // Each press cycles the spectrum mode through 0, 1 and 2.
        case 1: s.spectrumMode = (s.spectrumMode.load() + 1) % 3; break;
        case 2: if (right) s.scale = 1.0f; break;
        // Switching auto-scale resets the current sound's peak trackers, so it starts from fresh
        // peaks.
        case 3: s.autoScale = ! s.autoScale; engine->resetPeakTrackers (sound()); break;
        case 4: clearCurrentSource(); break;
        case 5: s.cursor = ! s.cursor; break;
        case 6:
        {
            juce::PopupMenu menu;
            menu.setLookAndFeel (&getLookAndFeel());
            menu.addSectionHeader ("Sync");
            for (int i = 0; i < 4; ++i)
                menu.addItem (i + 1, ScopeSettings::sourceLabels[i], true, s.sourceMode == i);
            dialogs.showMenu (menu, [self] (int item)
            {
                if (self == nullptr)
                    return;
                // A dismissed menu (0) selects "sum".
                self->engine->scopeSettings.sourceMode = juce::jlimit (0, 3, item - 1);
                self->engine->scopeSettings.setSourceMode();
                self->ensureBuffers();
                self->updateButtonLabel (6);
                self->repaint();
            });
            break;
        }
        case 7:
        {
            // Picking a sync turns the curve lock off first, so the window follows the sync that
            // was chosen.
            setCurveLock (false);
            juce::PopupMenu menu;
            menu.addSectionHeader ("Sync:");
            menu.addSeparator();
            for (int i = 0; i < ScopeSettings::numSyncChoices; ++i)
                menu.addItem (i + 1, s.syncNames[i], true, s.syncIndex == i);
            dialogs.showMenu (menu, [self] (int item)
            {
                if (self == nullptr)
                    return;
                // A dismissed menu (0) selects "beat": a choice outside the list becomes 4.
                self->engine->scopeSettings.setSyncChoice (item - 1);
                self->updateButtonLabel (7);
                self->repaint();
            });
            break;
        }
        case 8:
        {
            juce::PopupMenu menu;
            menu.addSectionHeader ("Style");
            const char* names[] { "stroke", "fill", "both" };
            for (int i = 0; i < 3; ++i)
                menu.addItem (i + 1, names[i], true, s.style() == i);
            dialogs.showMenu (menu, [self] (int item)
            {
                if (self == nullptr)
                    return;
                // A dismissed menu (0) selects "stroke".
                self->engine->scopeSettings.setStyle (item - 1);
                self->repaint();
            });
            break;
        }
        case 9:
        {
            // Toggles the shown preference and lets the owner lay out again.
            auto& shown = engine->appFolders.prefs.oscilloscope;
            shown = ! (bool) shown.getValue();
            onLayoutChanged();
            break;
        }
        case 10: engine->scopeSplit.dragging = true; break;
        default: break;
    }
    updateButtonLabel (b);
}

void SCOPE::buttonWheel (int b, int d)
{
    auto& s = engine->scopeSettings;
    bool repaintAfter = false;
    switch (b)
    {
        case 0:
            s.frozen = ! s.frozen;
            if (s.frozen)
                freezeCurrentBuffer();
            repaintAfter = true;
            break;
        // A positive wheel step lowers the spectrum mode, kept within 0..2.
        case 1: s.spectrumMode = juce::jlimit (0, 2, s.spectrumMode.load() - d); break;
        case 2: s.scale = juce::jlimit (0.1f, 8.0f, s.scale + 0.1f * (float) d); break;
        case 3: s.autoScale = ! s.autoScale; engine->resetPeakTrackers (sound()); break;
        case 4: clearCurrentSource(); break;
        case 5: s.cursor = ! s.cursor; break;
        case 6:
            // The source wraps both ways: mode 0 with d = 1 gives ((-1) % 4 + 4) % 4 = 3.
            s.sourceMode = ((s.sourceMode - d) % 4 + 4) % 4;
            s.setSourceMode();
            ensureBuffers();
            break;
        case 7:
            setCurveLock (false);
            s.setSyncChoice (juce::jlimit (0, ScopeSettings::numSyncChoices - 1, s.syncIndex - d));
            repaintAfter = true;
            break;
        case 8: s.setStyle (s.style() - d); repaintAfter = true; break;
        case 9:
        {
            auto& shown = engine->appFolders.prefs.oscilloscope;
            shown = ! (bool) shown.getValue();
            onLayoutChanged();
            break;
        }
        default: break;
    }
    updateButtonLabel (b);
    if (repaintAfter)
        repaint();
}

//==============================================================================
double SCOPE::windowBeats() const
{
    // Locked, the window is the curve's length in beats; otherwise it is the sync value.
    if (curveLocked())
        return engine->currentCurvePtr->settings.lengthSamples / juce::jmax (1.0, engine->timing.samplesPerBeat);
    return engine->scopeSettings.syncValue.load();
}

juce::Rectangle<int> SCOPE::markerBox() const
{
    if (engine == nullptr)
        return {};
    const auto v = currentView();
    const auto& r = engine->phaseRealigns[sound()];
    // x is the realign offset's fraction of the view length, placed within the visible part.
    const int x = juce::roundToInt (getWidth() * ((r.offsetSamples.load() / juce::jmax (1.0, v.length) - v.start) / juce::jmax (1.0e-9, v.end - v.start)));
    const int bw = r.markerWidth, bh = r.markerHeight;
    // The box is centred on x and spans from 1.5 to 0.5 box heights above the drawing bottom: with
    // bh 10 and drawingHeight 200 it covers y 185..195.
    return { x - bw / 2, (drawingHeight - bh) - bh / 2, bw, bh };
}

void SCOPE::markerDrag (float x)
{
    const auto v = currentView();
    // The pixel becomes a fraction a of the visible window, clamped to 0..1.
    const double a = juce::jlimit (0.0, 1.0, x / juce::jmax (1, getWidth()) * (v.end - v.start) + v.start);
    auto& r = engine->phaseRealigns[sound()];
    // The position is a times the window's beats, clamped to 0..1. In a 4-beat window a = 0.125
    // gives 0.5, and at 22050 samples per beat that is an offset of 11025, capped at maxOffset.
    const double position = juce::jlimit (0.0, 1.0, windowBeats() * a);
    r.position = position;
    r.offsetSamples = juce::jlimit (0, PhaseRealign::maxOffset, (int) std::lround (position * engine->timing.samplesPerBeat));
    updateCursorReadout();
    repaint();
}

float SCOPE::correctedPhase() const
{
    const int s = sound();
    float v = (float) (engine->sounds[s].render.osc[0].phaseSetting + engine->sounds[s].render.markerPhaseOffset.load());
    // Only one wrap is applied, so 0.7 gives -0.3, and an exact -0.5 is turned into 0.5.
    if (v > 0.5f)
        v -= 1.0f;
    if (v == -0.5f)
        v = 0.5f;
    return v;
}

void SCOPE::markerDoubleClick()
{
    const int s = sound();
    auto& r = engine->phaseRealigns[s];
    const bool wasOn = r.realignOn.load();
    if (wasOn)
    {
        // Off: the alignment moves into oscillator A's phase.
        const float n = correctedPhase() + 0.5f;
        r.realignOn = false;
        engine->soundParamValues[s][114] = n == 0.0f ? 1.0f : n;
        engine->applyParameter (s, 114, true, 0.0, false, true);
        engine->fireEditor (engine->onParamChanged, s, 114);
        if (engine->pageShown[1])
            engine->refreshParamPage (114);
    }
    else
    {
        // Turning on starts from a cleared marker phase offset and last phase.
        engine->sounds[s].render.markerPhaseOffset = 0.0f;
        engine->sounds[s].render.markerLastPhase = 0.0;
        r.realignOn = true;
    }
}
