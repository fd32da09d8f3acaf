/*
 * Builds the master column: a volume fader with stereo VU meters, a limiter-threshold fader with a
 * gain-reduction bar, a limiter settings panel and a tools panel, all placed by RIGHT_SIDE. Both
 * faders derive from MasterValueFader. A value is written normalised into
 * engine->masterParamValues, applied with applyMasterParam, then read back from the engine for the
 * text, after which the cursor is moved and the panel repainted. Presses, wheel moves and value
 * dialogs push an undo step of kind 4 before changing anything, and a press in MIDI-learn mode
 * also picks the touched master parameter. The meter and reduction refresh methods keep the
 * previous bar positions so each call can record the band that moved.
 */
#include "INTERFACE/MasterPanels.h"
#include "INTERFACE/FrameHelpers.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "PARAMS/ModMatrixEngine.h"

namespace
{
    // Fader, drag and wheel writes pass through this so the normalised master values stay within
    // 0..1.
    float clamp01 (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }

    // The vertical step of the editor's drag tracker (movement / editor height).
    float dragStep (const DataManager& e)
    {
        // Without a tracker the step is 0: a Ctrl drag on a fader then changes nothing, and a
        // threshold drag is skipped.
        return e.editorLink.dragTracker != nullptr ? (float) e.editorLink.dragTracker->normalisedDy : 0.0f;
    }

    bool ctrl (const juce::ModifierKeys& m) { return m.isCtrlDown(); }

    // The MIDI-learn pick of a master control.
    void pickMasterForLearn (DataManager& e, int index, bool checkAutomatable = true)
    {
        if (! e.midiLearnMode || index < 0)
            return;
        // A parameter marked not automatable cannot be learned unless the caller passes false.
        if (checkAutomatable && e.masterParams[index].automatable == 0)
            return;
        // Sound -1 stands in the sound slot because the picked index is a master parameter.
        e.midiLearnSound = -1;
        e.midiLearnId = index;
        e.midiLearnArmed = true;
        // With the matrix pick's right-page flag set, learn mode ends after this single pick;
        // otherwise it stays on for further picks.
        if (e.matrixPick.pageRightButton)
            e.midiLearnMode = false;
    }

    // Puts the system pointer on a point of the component (only when it is on screen).
    void movePointerTo (juce::Component& c, juce::Point<int> local)
    {
        // Used on press so the pointer jumps to the cursor's centre and the drag that follows
        // starts from the handle.
        if (c.isShowing())
            juce::Desktop::setMousePosition (c.localPointToGlobal (local));
    }

    // Fills the whole panel with the learn colour and a 1-pixel outline; each paint draws it at or
    // near its end so it lies over the controls.
    void drawLearnOverlay (juce::Graphics& g, const TSKIN& skin, int w, int h)
    {
        g.setColour (skin.palette.PE.LEARN.Midi_A);
        g.fillRect (0, 0, w, h);
        g.setColour (skin.palette.PE.LEARN.Midi_B);
        g.drawRect (0, 0, w, h, 1);
    }

    // Two decimals; a value that rounds to zero reads "0.00", never "-0.00": the 0 dB position
    // (the fast logarithm's 0.9088067) reads back a hair under unity gain, and a right click,
    // which sets exactly 0 dB, would show "-0.00".
    juce::String dbText (float dB) { return std::abs (dB) < 0.005f ? juce::String ("0.00") : juce::String (dB, 2); }
}

//==============================================================================
MasterValueFader::MasterValueFader (const juce::String& name, int masterParamIndex)
    : FramePanel (name), paramIndex (masterParamIndex)
{
    // A size to start from; RIGHT_SIDE::resized sets the real bounds.
    setSize (600, 400);
}

// notify is passed through to applyMasterParam; readBack then takes the displayed value from what
// the engine ended up with.
void MasterValueFader::applyValue (bool notify)
{
    if (engine == nullptr)
        return;
    engine->applyMasterParam (paramIndex, notify);
    readBack();
}

// Re-applies the stored value without notification and redraws, for bringing the panel in line
// with masterParamValues.
void MasterValueFader::refreshFromEngine()
{
    applyValue (false);
    updateCursor();
    repaint();
}

// Assumes engine is set: every caller in this file checks it first. The cursor follows the stored
// normalised value, not the read-back text.
void MasterValueFader::setValue (float v)
{
    engine->masterParamValues[paramIndex] = clamp01 (v);
    applyValue (true);
    updateCursor();
    repaint();
}

void MasterValueFader::mouseDrag (const juce::MouseEvent& event)
{
    if (engine == nullptr || ! event.mods.isLeftButtonDown())
        return;
    // Ctrl drags relative to the current value, 0.1 of the tracker step; otherwise the value is
    // the pointer's height, e.g. height 200 and y 50 give 1 - 0.25 = 0.75, and points above the
    // top clamp to 1.
    if (ctrl (event.mods))
        setValue (engine->masterParamValues[paramIndex] - 0.1f * dragStep (*engine));
    else
        setValue (1.0f - (float) event.position.y / (float) juce::jmax (1, height));
}

void MasterValueFader::wheelStep (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A deltaY of 1.0 moves the value by 0.01, or 0.001 with Ctrl held.
    setValue (engine->masterParamValues[paramIndex] + wheel.deltaY * 0.01f * (ctrl (event.mods) ? 0.1f : 1.0f));
}

void MasterValueFader::askDb (const juce::String& undoText, const juce::String& title, double current, double minimum,
                              double maximum)
{
    if (engine == nullptr)
        return;
    // The undo step is pushed when the dialog opens, before anything is typed.
    soundops::pushUndo (*engine, 4, undoText);
    juce::Component::SafePointer<MasterValueFader> safe (this);
    // The dialog may answer after the panel is gone, so the callback reaches it only through the
    // SafePointer; the typed dB becomes a fader position through faderPositionOfDb.
    frame::askValue (*engine, *this, title, current, minimum, maximum, [safe, title] (double value)
    {
        if (auto* f = safe.getComponent(); f != nullptr && f->engine != nullptr)
        {
            f->setValue (frame::faderPositionOfDb ((float) value));
            f->engine->fireEditor (f->engine->onHelpText, title + " set to: " + juce::String (value, 2), false);
        }
    });
}

//==============================================================================
MASTER_FADER::MASTER_FADER() : MasterValueFader ("MASTER_FADER", 0) {}

float MASTER_FADER::positionOfLevel (double level) const noexcept
{
    // Maps a linear gain to a y pixel, 0 at the top and height at the bottom, using the same curve
    // as the fader so meters line up with the scale.
    return (float) height - (float) height * frame::faderPositionOfGain ((float) level);
}

void MASTER_FADER::resized()
{
    const auto& p = skin->palette.MSR.VOLUME;
    width = getWidth();
    height = getHeight();
    const float W = (float) width, H = (float) height;

    // Vertical gradients over the full height: A at the top, B at one eighth, C at half, D at the
    // bottom; the clip gradient has no stop at half.
    normalGradient = juce::ColourGradient (p.Vu_Grad_A, 0.0f, 0.0f, p.Vu_Grad_D, 0.0f, H, false);
    normalGradient.addColour (0.5, p.Vu_Grad_C);
    normalGradient.addColour (0.125, p.Vu_Grad_B);
    clipGradient = juce::ColourGradient (p.Vu_Clip_Grad_A, 0.0f, 0.0f, p.Vu_Clip_Grad_D, 0.0f, H, false);
    clipGradient.addColour (0.125, p.Vu_Clip_Grad_B);

    centreX = (int) (W * 0.5f);
    // These bounds are the limits of the double-click value dialog.
    minDb = 20.0f * std::log10 (frame::minGain);
    maxDb = 20.0f * std::log10 (frame::maxGain);
    // The cursor keeps its previous y here; updateCursor sets the real one just below.
    cursor = { centreX - width / 2, cursor.getY(), width, 3 };
    valueBox = { 0, 4, width, 10 };
    // The y of unity gain, where the 0 dB line is drawn.
    zeroLineY = H - H * frame::faderPositionOfGain (1.0f);

    // Layout shows the engine's value and writes none: applying it here would tell the host of
    // an unchanged value at every resize (an automation write in touch or write mode) and
    // restart the peak hold.
    readBack();
    updateCursor();

    // Bars sit 6 pixels above the bottom and start 2 pixels high; paint raises each top to barTop.
    // The left bar is 45% wide from x 4, the right one starts where it ends.
    leftBar = { 4, height - 6, (int) (W * 0.45f), 2 };
    rightBar = { 4 + (int) (W * 0.45f), height - 6, width / 2, 2 };
    leftStrip = rightStrip = { 0, 0, width, height };
    // After every layout both meters restart empty, with their tops at the bottom.
    barTop[0] = barTop[1] = previousBarTop[0] = previousBarTop[1] = H;

    for (int i = 0; i < numMarks; ++i)
    {
        // Marks below the fader's lowest dB get no line or label.
        gridLaidOut[i] = gridDb[i] >= minDb;
        if (! gridLaidOut[i])
            continue;
        gridY[i] = H - H * frame::faderPositionOfDb (gridDb[i]);
        // Each label is 6 pixels tall and centred on its mark, raised so it stays at least 5
        // pixels above the bottom.
        gridLabels[i] = { (float) centreX - W * 0.5f, juce::jmin (gridY[i], H - 5.0f) - 3.0f, W, 6.0f };
    }
}

void MASTER_FADER::readBack()
{
    if (engine == nullptr)
        return;
    // The smoothed gain ramps; the text shows where it is going.
    gain = engine->master.volume.getTargetValue();
    // For example a gain of 0.5 reads -6.02 dB.
    dB = 20.0f * std::log10 (gain);
    dBText = dbText (dB);
}

void MASTER_FADER::updateCursor()
{
    if (engine == nullptr)
        return;
    const float v = engine->masterParamValues[paramIndex];
    cursor.setX (centreX - cursor.getWidth() / 2);
    // A value of 1 centres the 3-pixel cursor on the top edge and 0 on the bottom, e.g. height 300
    // and value 0.5 give y 150 - 1 = 149.
    cursor.setY ((int) ((1.0f - v) * (float) height) - cursor.getHeight() / 2);
}

void MASTER_FADER::refreshMeters()
{
    // Once metersOn is false this returns at once; paint reads the preference again on each
    // repaint and can turn it back on.
    if (engine == nullptr || ! metersOn)
        return;
    auto& e = *engine;
    metersOn = (bool) e.appFolders.prefs.vuMeters.getValue();
    // Clip means either channel's peak is above 1.0, i.e. above 0 dBFS; it picks the clip gradient
    // and peak-text colour.
    clip = e.master.left.peak > 1.0 || e.master.right.peak > 1.0;

    const double levels[2] { e.masterMeters.blockPeakLeft, e.masterMeters.blockPeakRight };
    const double peaks[2] { e.master.left.peak, e.master.right.peak };
    juce::Rectangle<int>* strips[2] { &leftStrip, &rightStrip };
    for (int c = 0; c < 2; ++c)
    {
        // The shown level comes from vuMeterStep given the block peak and the last shown level,
        // and is kept for the next call.
        const float shown = GroupEngine::vuMeterStep (e, (float) levels[c], meterLevels[c]);
        meterLevels[c] = shown;

        // Levels are floored at 1e-7 (-140 dB) before mapping to a position.
        barTop[c] = positionOfLevel (juce::jmax (1.0e-7f, shown));
        peakY[c] = positionOfLevel (juce::jmax (1.0e-7, peaks[c]));
        // Only a moved peak line asks for a repaint here; bar motion is recorded in the strips.
        if (peakY[c] != previousPeakY[c])
            repaint();
        previousPeakY[c] = peakY[c];

        // Each strip spans the band between the old and new bar tops, e.g. old 120 and new 100
        // give y 100 and height 20.
        const int y = (int) juce::jmin (previousBarTop[c], barTop[c]);
        strips[c]->setY (y);
        strips[c]->setHeight ((int) juce::jmax (previousBarTop[c], barTop[c]) - y);
        previousBarTop[c] = barTop[c];
    }
}

void MASTER_FADER::paint (juce::Graphics& g)
{
    if (engine == nullptr)
        return;
    const auto& p = skin->palette.MSR.VOLUME;
    const int W = width, H = height;

    g.setColour (p.Bg);
    g.fillRect (0, 0, W, H);
    g.setColour (p.Border);
    g.drawRect (0, 0, W, H, 1);

    // Read on each paint, so switching the preference on shows the meters again without a layout.
    metersOn = (int) engine->appFolders.prefs.vuMeters.getValue() == 1;
    const float valueFont = juce::jlimit (11.5f, 15.0f, 12.0f * engine->uiScale);

    juce::Rectangle<int>* bars[2] { &leftBar, &rightBar };
    if (metersOn)
        for (int c = 0; c < 2; ++c)
        {
            auto& bar = *bars[c];
            const int bottom = bar.getBottom();
            // The bar's top follows barTop but is never set below its own bottom.
            bar.setTop (juce::jmin ((int) barTop[c], bottom));
            g.setGradientFill (clip ? clipGradient : normalGradient);
            g.fillRect (bar);
            // Scan lines over the bar: rows of the two checker colours, in phase with its bottom.
            auto lines = bar.toFloat();
            // An odd-height bar widens the checker area by a row at either end so its rows line up
            // with the bottom.
            if (bar.getHeight() % 2 != 0)
                lines = lines.withY (lines.getY() - 1.0f).withHeight (lines.getHeight() + 2.0f);
            if (W > 0)
                g.fillCheckerBoard (lines, (float) W, 1.0f, p.Checker_A, p.Checker_B);
            g.setGradientFill (clip ? clipGradient : normalGradient);
            // Channel 0's peak line spans the left half, channel 1's the right half, one pixel
            // tall.
            const int py = (int) peakY[c];
            if (c == 0)
                g.fillRect (0, py, centreX, 1);
            else
                g.fillRect (centreX, py, W - centreX, 1);
        }

    // Under the handle, over the meters.
    const auto fader = p.Fader;
    // The fill from the cursor down to the bottom uses the fader colour at half saturation, inset
    // 2 pixels.
    g.setColour (juce::Colour::fromHSV (fader.getHue(), fader.getSaturation() * 0.5f, fader.getBrightness(), fader.getFloatAlpha()));
    const int top = juce::jmin (cursor.getY(), H);
    g.fillRect (cursor.getX() + 2, top, juce::jmax (W - 4, 0), H - top);

    g.setColour (p.Cursor_Shadow);
    g.fillRect (cursor.getX(), cursor.getY() + 3, W, 3);
    g.setColour (p.Cursor);
    g.fillRect (cursor);

    // Scale.
    const auto gridColour = juce::Colour::fromHSL (p.Grid.getHue(), p.Grid.getSaturationHSL(),
                                                   juce::jmin (1.0f, p.Grid.getLightness() * 1.2f), p.Grid.getFloatAlpha());
    g.setColour (gridColour);
    g.fillRect (0, (int) zeroLineY, W, 1);
    for (int i = 0; i < numMarks; ++i)
        if (gridLaidOut[i])
        {
            g.fillRect (0, (int) gridY[i], 5, 1);
            g.fillRect (W - 5, (int) gridY[i], 5, 1);
        }
    for (int i = 0; i < numMarks; ++i)
        if (gridLaidOut[i])
        {
            // Once a mark lies under the left bar's top the colour switches to Grid_Values and is
            // not set back, so the following labels keep it.
            if (metersOn && gridY[i] > (float) leftBar.getY())
                g.setColour (p.Grid_Values);
            g.drawText (juce::String ((int) std::abs (gridDb[i])), gridLabels[i], juce::Justification::centred, true);
        }

    g.setColour (p.Value_Db);
    g.setFont (frame::font (*skin, valueFont, juce::Font::plain));
    g.drawText (dBText, valueBox, juce::Justification::centredTop, true);

    if (dragging)
    {
        // While a button is held the dB text also rides 15 pixels above the cursor.
        const juce::Rectangle<int> tag { cursor.getX(), cursor.getY() - 15, valueBox.getWidth(), valueBox.getHeight() };
        g.setColour (p.Value_Cursor_Bg);
        g.fillRect (tag);
        g.setColour (p.Value_Cursor);
        g.drawText (dBText, tag, juce::Justification::topLeft, true);
    }

    const double peak = juce::jmax (engine->master.left.peak, engine->master.right.peak);
    const double peakDb = 20.0 * std::log10 (peak);
    g.setColour (clip ? p.Value_Max_Peak_Clip : p.Value_Max_Peak);
    // A peak under -80 dB reads "-inf", which includes a zero peak whose logarithm is minus
    // infinity.
    g.drawText (peakDb < -80.0 ? juce::String ("-inf") : juce::String (peakDb, 2), juce::Rectangle<int> (0, 18, W, 10),
                juce::Justification::centredTop, true);

    if (engine->midiLearnMode && engine->masterParams[paramIndex].automatable != 0)
        drawLearnOverlay (g, *skin, W, H);
}

void MASTER_FADER::mouseEnter (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            " Master Volume | dblclic = edit value, right clic = reset, wheel = inc/dec, CTRL = fine adjust", false);
}

void MASTER_FADER::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    dragging = true;
    // Every press pushes an undo step, whether or not the value then changes.
    soundops::pushUndo (*engine, 4, "master volume");
    movePointerTo (*this, cursor.getCentre());
    if (event.mods.isRightButtonDown())
        setValue (frame::faderPositionOfGain (1.0f));
    pickMasterForLearn (*engine, paramIndex);
    repaint();
}

void MASTER_FADER::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    repaint();
}

void MASTER_FADER::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr)
        return;
    soundops::pushUndo (*engine, 4, "master volume");
    wheelStep (event, wheel);
}

void MASTER_FADER::mouseDoubleClick (const juce::MouseEvent&)
{
    askDb ("master volume reset", "Master volume", dB, minDb, maxDb);
}

//==============================================================================
LIMITER_FADER::LIMITER_FADER() : MasterValueFader ("LIMITER_FADER", 2) {}

void LIMITER_FADER::resized()
{
    width = getWidth();
    height = getHeight();
    const float H = (float) height;
    centreX = (int) ((float) width * 0.5f);
    // This position is replaced by updateCursor below once an engine is attached.
    cursor = { centreX - width / 2, (int) (frame::faderPositionOfGain (1.0f) * H) - 1, width, 3 };
    zeroLineY = H - H * frame::faderPositionOfGain (1.0f);
    // The reduction strip starts at the 0 dB line and reaches the bottom.
    reductionStrip = { 0, (int) zeroLineY, width, height - (int) zeroLineY };
    // Layout shows the engine's threshold and writes none (see MASTER_FADER::resized).
    readBack();
    updateCursor();
    // The bar starts with no height; paint sizes it from reductionY.
    reductionBar = { 4, (int) zeroLineY + 2, juce::jmax (width - 8, 0), 0 };
    reductionY = previousReductionY = zeroLineY;
}

void LIMITER_FADER::readBack()
{
    // The value is the engine's threshold itself; the double-click dialog treats it as dB.
    if (engine != nullptr)
        thresholdDb = engine->limiterLeft.threshold;
}

void LIMITER_FADER::updateCursor()
{
    if (engine == nullptr)
        return;
    const float v = engine->masterParamValues[paramIndex];
    cursor.setX (centreX - width / 2);
    // The y is clamped into the panel before the 3-pixel cursor is centred on it.
    cursor.setY ((int) juce::jlimit (0.0f, (float) height, (1.0f - v) * (float) height) - 1);
}

void LIMITER_FADER::refreshReduction()
{
    if (engine == nullptr || ! engine->limiterLeft.enabled)
        return;
    const float H = (float) height;
    // Reduction is drawn as the gain left over, e.g. a reduction of 0.25 places the bar at the
    // fader position of gain 0.75.
    const float g = juce::jmax (1.0e-7f, 1.0f - engine->limiterLeft.gainReduction);
    reductionY = H - H * frame::faderPositionOfGain (g);
    // The strip's top only moves up between layouts, where resized resets it; its bottom is the
    // lower of the new and previous reduction positions.
    const int m = (int) juce::jmax (reductionY, previousReductionY);
    const int y = juce::jmin (reductionStrip.getY(), m);
    reductionStrip.setY (y);
    reductionStrip.setHeight (m - y);
    previousReductionY = reductionY;
}

void LIMITER_FADER::paint (juce::Graphics& g)
{
    const auto& p = skin->palette.MSR.LIMITER;
    const int W = width, H = height;
    g.setColour (p.Bg);
    g.fillRect (0, 0, W, H);
    g.setColour (p.Border);
    g.drawRect (0, 0, W, H, 1);
    // The background and border are drawn before the engine check, so a panel without engine shows
    // blank.
    if (engine == nullptr)
        return;

    const bool on = engine->limiterLeft.enabled;
    if (on)
    {
        // The bar runs between the 0 dB line and reductionY, whichever is higher.
        const int y = juce::jmin ((int) reductionY, (int) zeroLineY);
        reductionBar.setY (y);
        reductionBar.setHeight ((int) reductionY - y);
        g.setColour (p.Gr);
        g.fillRect (reductionBar);
    }

    const int t = cursor.getY();
    g.setColour (on ? p.Line : p.Line_Off);
    // Two right-edge lines run from the top down to the cursor when it is below the top.
    if (t > 0)
    {
        g.fillRect (W - 1, 0, 1, t);
        g.fillRect (W - 2, 0, 1, t);
    }
    juce::Path wedge;
    // A thin wedge along the cursor line, rising 4 pixels at the right edge.
    wedge.addTriangle ((float) W, (float) t, 0.0f, (float) t, (float) W, (float) (t - 4));
    g.fillPath (wedge);

    g.setColour (p.Line_H);
    g.fillRect (0, t, W, 1);
    g.setColour (p.Line_0Db);
    g.fillRect (0, (int) zeroLineY, W, 1);

    if (engine->midiLearnMode && engine->masterParams[paramIndex].automatable != 0)
        drawLearnOverlay (g, *skin, W, H);
}

void LIMITER_FADER::mouseEnter (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            "Master Limiter threshold | dblclic = edit value, right clic = reset, wheel = inc / dec, CTRL = fine adjust", false);
}

void LIMITER_FADER::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    dragging = true;
    soundops::pushUndo (*engine, 4, "master limiter edit");
    movePointerTo (*this, cursor.getCentre());
    // Unlike the master fader, right click here restores the parameter's default position.
    if (event.mods.isRightButtonDown())
        setValue ((float) engine->masterParams[paramIndex].getDefaultNormalised());
    pickMasterForLearn (*engine, paramIndex);
}

void LIMITER_FADER::mouseUp (const juce::MouseEvent&) { dragging = false; }

void LIMITER_FADER::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr)
        return;
    wheelStep (event, wheel);
}

void LIMITER_FADER::mouseDoubleClick (const juce::MouseEvent&)
{
    // The dialog accepts the fader's gain range in dB.
    askDb ("master limiter reset", "Limiter Threshold ", thresholdDb, 20.0 * std::log10 (frame::minGain),
           20.0 * std::log10 (frame::maxGain));
}

//==============================================================================
LIMITER_PARAMS::LIMITER_PARAMS() : FramePanel ("LIMITER_PARAMS")
{
    setSize (600, 400);
}

void LIMITER_PARAMS::resized()
{
    width = getWidth();
    height = getHeight();
    // Four quarter-height zones: zone 0 fills its row, the rest are inset 2 pixels, e.g. height
    // 100 gives q 25 and zone 1 at y 27, 21 tall.
    const int q = (int) ((float) height * 0.25f);
    zones[0] = { 0, 0, width, q };
    for (int k = 1; k < 4; ++k)
        zones[k] = { 2, k * q + 2, juce::jmax (width - 4, 0), juce::jmax (q - 4, 0) };
}

int LIMITER_PARAMS::hitZone (juce::Point<int> position)
{
    // hitZone also records the hover state; when nothing is hit hoverRect keeps its last rectangle
    // but hoverZone is negative so it is not drawn.
    hoverZone = frame::cellIndexAt (zones, position);
    if (hoverZone >= 0)
        hoverRect = zones[hoverZone];
    return hoverZone;
}

void LIMITER_PARAMS::applyParam (int index)
{
    // Assumes engine is set; the mouse handlers that call it check first.
    engine->applyMasterParam (index, true);
}

void LIMITER_PARAMS::learnPick (int index) { pickMasterForLearn (*engine, index); }

void LIMITER_PARAMS::paint (juce::Graphics& g)
{
    const auto& p = skin->palette.MSR.LIMITER;
    const int W = width, H = height;
    g.setColour (p.Bg);
    g.fillRect (0, 0, W, H);
    if (engine == nullptr)
        return;
    g.setColour (p.Params_Bt);
    for (auto& z : zones)
        g.fillRect (z);

    auto& e = *engine;
    g.setFont (frame::font (*skin, juce::jmin (11.0f * e.uiScale, 15.0f), juce::Font::plain));
    // Texts light up only for the zone that is both pressed and under the pointer.
    auto pressedOn = [this] (int z) { return pressed && hoverZone == z; };

    g.setColour (pressedOn (1) ? p.Params_Text_On : p.Params_Text_Off);
    g.drawText ("/ " + juce::String (e.limiterLeft.attackMs, 2), zones[1], juce::Justification::centredRight, true);
    g.setColour (pressedOn (2) ? p.Params_Text_On : p.Params_Text_Off);
    g.drawText ("\\ " + juce::String (e.limiterLeft.releaseMs, 2), zones[2], juce::Justification::centredRight, true);
    g.setColour (pressedOn (3) ? p.Params_Text_On : p.Params_Text_Off);
    g.drawText ("peak", zones[3], juce::Justification::centred, true);

    if (e.limiterLeft.enabled)
    {
        g.setColour (pressedOn (0) ? frame::lightened (p.Params_Value_On) : p.Params_Value_On);
        g.drawText ("Limit ", zones[0], juce::Justification::centredTop, true);
        g.drawText (juce::String (e.limiterLeft.threshold, 2), zones[0], juce::Justification::centredBottom, true);
    }
    else
        g.drawText ("Limit", zones[0], juce::Justification::centred, true);

    g.setColour (pressed ? p.Params_Lines_On : p.Params_Lines_Off);
    for (int k = 1; k <= 2; ++k)
    {
        // Under attack and release a line shows parameter k + 2's normalised value, e.g. 0.5 on a
        // width of 120 draws 60 pixels.
        const float length = (float) W * e.masterParamValues[k + 2];
        if (length > 0.0f)
            g.fillRect (0.0f, (float) zones[k].getBottom(), length, 1.0f);
    }

    if (e.midiLearnMode)
        drawLearnOverlay (g, *skin, W, H);
    if (hoverZone >= 0)
    {
        g.setColour (pressed ? p.Params_Over_Clic : p.Unkeyed_Hover_Outline);
        g.drawRect (hoverRect, 1);
    }
}

void LIMITER_PARAMS::mouseEnter (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, "Limiter tools | onoff, attack, release, reset peak meter", false);
}

void LIMITER_PARAMS::mouseMove (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    hitZone (event.getPosition());
    // Help text and repaint happen only when the pointer moves into another zone; the help entries
    // follow zone order 0 to 3.
    if (hoverZone != previousHoverZone)
    {
        static const char* help[] {
            "Limiter onoff. click to toggle. Drag to adjust thr (ctrl fine adjust). Rclick resets thr. DoubleClick edit",
            "Limiter attack ms. drag Y to set (ctrl fine adjust). Rclick to reset. DoubleClick edit",
            "Limiter release ms. drag Y to set (ctrl fine adjust).Rclick to reset. DoubleClick edit",
            "Reset Peak. clic to reset master peak." };
        if (hoverZone >= 0)
            engine->fireEditor (engine->onHelpText, juce::String (help[hoverZone]), false);
        repaint();
    }
    previousHoverZone = hoverZone;
}

void LIMITER_PARAMS::mouseExit (const juce::MouseEvent&)
{
    hoverZone = -1;
    repaint();
}

void LIMITER_PARAMS::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    pressed = true;
    soundops::pushUndo (e, 4, "master limiter settings");
    const bool right = event.mods.isRightButtonDown();
    const bool left = event.mods.isLeftButtonDown();
    auto resetToDefault = [&e, this] (int index)
    {
        e.masterParamValues[index] = (float) e.masterParams[index].getDefaultNormalised();
        applyParam (index);
    };
    // Zone 0 holds the on/off switch (parameter 1) and threshold (2), zone 1 attack (3), zone 2
    // release (4), zone 3 the peak reset.
    switch (hitZone (event.getPosition()))
    {
        case 0:
            // Right click resets the threshold and disarms the toggle; left click arms the toggle,
            // which acts on release, and starts a threshold drag.
            if (right) { toggleArmed = false; resetToDefault (2); }
            else if (left) { toggleArmed = true; thresholdDrag = true; learnPick (2); }
            break;
        case 1:
            if (right) resetToDefault (3);
            else if (left) { attackDrag = true; learnPick (3); }
            break;
        case 2:
            if (right) resetToDefault (4);
            else if (left) { releaseDrag = true; learnPick (4); }
            break;
        case 3:
            // Both the group engine's master meters and the masterMeters peaks are cleared.
            GroupEngine::resetMasterMeters (e);
            e.masterMeters.resetPeaks();
            break;
        default: break;
    }
    repaint();
}

void LIMITER_PARAMS::mouseDrag (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    const float f = ctrl (event.mods) ? 0.1f : 1.0f;
    const float s = dragStep (e);
    auto step = [&] (int index)
    {
        // Each drag event moves the value by dragFactor times the tracker step, a tenth of that
        // with Ctrl.
        e.masterParamValues[index] = clamp01 (e.masterParamValues[index] - dragFactor * s * f);
        applyParam (index);
    };
    // A threshold drag that moves disarms the toggle, so dragging on "Limit" never also switches
    // the limiter.
    if (thresholdDrag && s != 0.0f)
    {
        step (2);
        toggleArmed = false;
    }
    if (attackDrag)
        step (3);
    else if (releaseDrag)
        step (4);
    repaint();
}

void LIMITER_PARAMS::mouseUp (const juce::MouseEvent& event)
{
    thresholdDrag = attackDrag = releaseDrag = pressed = false;
    if (engine != nullptr && toggleArmed && zones[0].contains (event.getPosition()))
    {
        auto& e = *engine;
        // The switch flips parameter 1 between 0 and 1; any other stored value becomes 0.
        e.masterParamValues[1] = e.masterParamValues[1] == 0.0f ? 1.0f : 0.0f;
        applyParam (1);
        // The parent is repainted so the sibling panels, such as the limiter fader drawn on or
        // off, show the new state.
        if (auto* parent = getParentComponent())
            parent->repaint();
        learnPick (1);
    }
    // Every release disarms the toggle: an armed flag left from an earlier click on "Limit"
    // would switch the limiter when a press on attack, release or "peak" is released over it.
    toggleArmed = false;
    repaint();
}

void LIMITER_PARAMS::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    // The step is a tenth of deltaY, added to the value, e.g. deltaY 0.5 raises it by 0.05 (0.005
    // with Ctrl).
    const float c = wheel.deltaY * -0.1f * (ctrl (event.mods) ? 0.1f : 1.0f);
    const int zone = hitZone (event.getPosition());
    // Only threshold, attack and release respond to the wheel; "peak" and misses return before any
    // repaint.
    if (zone < 0 || zone > 2)
        return;
    // A step of 0 (a sideways wheel) leaves the threshold alone; attack and release apply it.
    if (zone > 0 || c != 0.0f)
    {
        const int index = zone + 2;
        e.masterParamValues[index] = clamp01 (e.masterParamValues[index] - c);
        applyParam (index);
        if (zone == 0)
            toggleArmed = false;
    }
    repaint();
}

void LIMITER_PARAMS::mouseDoubleClick (const juce::MouseEvent& event)
{
    const int zone = hitZone (event.getPosition());
    if (zone >= 0 && zone <= 2)
        showValueDialog (zone);
}

void LIMITER_PARAMS::showValueDialog (int zone)
{
    if (engine == nullptr || zone < 0 || zone > 2)
        return;
    auto& e = *engine;
    soundops::pushUndo (e, 4, "master limiter reset");
    const int index = zone + 2;
    const auto& d = e.masterParams[index];
    const double value = d.fromNormalised (e.masterParamValues[index]);
    static const char* titles[] { "Limiter Threshold ", "Limiter Attack ", "Limiter Release " };
    const juce::String title (titles[zone]);
    // The threshold is shown in dB of its plain value, floored at 1e-9, e.g. 0.5 reads -6.02;
    // attack and release show plain values.
    const double current = zone == 0 ? 20.0 * std::log10 (juce::jmax (1.0e-9, value)) : value;
    const double minimum = zone == 0 ? 20.0 * std::log10 (d.minValue) : d.minValue;
    const double maximum = zone == 0 ? 20.0 * std::log10 (d.maxValue) : d.maxValue;

    juce::Component::SafePointer<LIMITER_PARAMS> safe (this);
    frame::askValue (e, *this, title, current, minimum, maximum, [safe, zone, index, title] (double typed)
    {
        auto* panel = safe.getComponent();
        if (panel == nullptr || panel->engine == nullptr)
            return;
        auto& en = *panel->engine;
        // A typed threshold goes through the fader's dB curve; attack and release through the
        // parameter's own mapping.
        en.masterParamValues[index] = zone == 0 ? clamp01 (frame::faderPositionOfDb ((float) typed))
                                                : (float) en.masterParams[index].toNormalised (typed);
        en.applyMasterParam (index, true);
        en.fireEditor (en.onHelpText, title + " set to: " + juce::String (typed, 2), false);
        juce::Timer::callAfterDelay (1000, [safe]
        {
            if (auto* p = safe.getComponent(); p != nullptr && p->getParentComponent() != nullptr)
                p->getParentComponent()->repaint();
        });
    });
}

//==============================================================================
MASTER_TOOLS::MASTER_TOOLS() : FramePanel ("MASTER_TOOLS")
{
    setSize (600, 400);
}

juce::String MASTER_TOOLS::loadText (int percent)
{
    // Two characters padded with '_', e.g. 5 gives "cpu _5 %"; 100 stays three digits.
    return "cpu " + juce::String (percent).paddedLeft ('_', 2) + " %";
}

void MASTER_TOOLS::resized()
{
    width = getWidth();
    height = getHeight();
    // Rows are 23% of the height and spaced 23% plus 2 pixels, e.g. height 100 puts rows of 23 at
    // 0, 25, 50 and 75.
    const int rh = (int) ((float) height * 0.23f);
    const int pitch = (int) ((float) height * 0.23f + 2.0f);
    for (int k = 0; k < 4; ++k)
        rows[k] = { 0, k * pitch, width, rh };
}

void MASTER_TOOLS::paint (juce::Graphics& g)
{
    const auto& p = skin->palette.MSR.TOOLS;
    g.setColour (p.Bg);
    g.fillRect (0, 0, width, height);
    if (engine == nullptr)
        return;
    auto& e = *engine;
    g.setColour (p.Buttons_Bg);
    // Fullscreen, size and mute get a button background; the cpu row does not.
    for (int k : { 2, 0, 1 })
        g.fillRect (rows[k]);

    g.setFont (frame::font (*skin, juce::jmin (12.0f * e.uiScale, 16.0f), juce::Font::plain));
    g.setColour (p.Text_Off);
    // The "-+" label is drawn only in standalone; the row still takes clicks.
    if (frame::isStandalone())
        g.drawText ("-+", rows[0], juce::Justification::centred, true);
    g.drawText ("Size", rows[1], juce::Justification::centred, true);

    const auto muteColour = e.masterMute ? p.Mute_On : p.Text_Off;
    g.setColour (muteColour);
    if (e.masterMute)
        g.drawRect (rows[2], 1);
    g.drawText ("Mute", rows[2], juce::Justification::centred, true);

    const int load = e.cpuLoad.loadPercent;
    // The hue falls from 0.55 at 10% load by 0.55 per 80 points, e.g. 50% gives 0.275; past 90% it
    // goes negative and the floor below wraps it into 0..1.
    const float hue = p.Cpu_Use_Global_Hue != 0 ? skin->palette.BASE_PALETTE.Base_Hue / 360.0f
                                                : 0.55f - (float) (load - 10) * 0.55f / 80.0f;
    // Saturation runs from 0.7 at 10% load to 1 at 90%, clamped.
    const auto loadColour = juce::Colour::fromHSV (hue - std::floor (hue), juce::jlimit (0.0f, 1.0f, 0.7f + (float) (load - 10) * 0.3f / 80.0f),
                                                   0.8f, 1.0f);
    g.setColour (loadColour);
    g.drawText (loadText (load), rows[3], juce::Justification::centred, false);
    // A line under the cpu row shows the load as a share of the row's width.
    const float length = (float) load * 0.01f * (float) rows[3].getWidth();
    if (length > 0.0f)
        g.fillRect ((float) rows[3].getX(), (float) (rows[3].getBottom() - 1), length, 1.0f);

    if (hoverRow >= 0)
    {
        g.setColour (p.Over);
        g.drawRect (hoverRect, 1);
    }
}

void MASTER_TOOLS::mouseEnter (const juce::MouseEvent&)
{
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, "Master tools | fullscreen (only in standalone), Size, Mute (m key), Cpu & Ram meter", false);
}

void MASTER_TOOLS::mouseMove (const juce::MouseEvent& event)
{
    hoverRow = -1;
    for (int k = 0; k < 4; ++k)
        if (rows[k].contains (event.getPosition()))
        {
            hoverRow = k;
            hoverRect = rows[k];
            break;
        }
    if (hoverRow != previousHoverRow)
    {
        previousHoverRow = hoverRow;
        repaint();
    }
}

void MASTER_TOOLS::mouseExit (const juce::MouseEvent&)
{
    hoverRow = previousHoverRow = -1;
    repaint();
}

void MASTER_TOOLS::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    const auto pos = event.getPosition();
    // Mute toggles with any button; the size menu opens from the Size row with any button or from
    // the fullscreen row on right click; left click there asks for fullscreen.
    if (rows[2].contains (pos))
    {
        engine->masterMute = ! engine->masterMute;
        repaint();
    }
    else if (rows[1].contains (pos) || (rows[0].contains (pos) && event.mods.isRightButtonDown()))
        frame::showSizeMenu (*engine, *this, true);
    else if (rows[0].contains (pos) && event.mods.isLeftButtonDown())
        onFullscreen (event);
}

//==============================================================================
RIGHT_SIDE::RIGHT_SIDE() : FramePanel ("RIGHT_SIDE")
{
    for (auto* c : std::initializer_list<juce::Component*> { &masterFader, &limiterFader, &limiterParams, &masterTools })
        addAndMakeVisible (c);
}

void RIGHT_SIDE::paint (juce::Graphics& g)
{
    g.fillAll (skin->palette.BASE_PALETTE.Bg0);
    g.setColour (skin->palette.BASE_PALETTE.Bg_Border);
    g.drawRect (getLocalBounds(), 1);
}

void RIGHT_SIDE::resized()
{
    const int W = getWidth(), H = getHeight();
    const int t = (int) ((float) H * 0.3f);
    // The top 30% holds tools and limiter settings; below it the master fader takes three quarters
    // of the width and the limiter fader the rest, e.g. W 200 and H 600 give t 180, fader height
    // 418, master at x 2 width 148, limiter at x 150 width 50.
    const int fh = juce::jmax (juce::jmax (H - 4, 0) - t + 2, 0);
    const int c = (int) ((float) W * 0.75f);
    masterFader.setBounds (juce::jmin (c, 2), t, c - juce::jmin (c, 2), fh);
    limiterFader.setBounds (c, t, juce::jmax (W - c, 0), fh);
    const int r = (int) ((float) H * 0.128f);
    // The limiter settings start at 12.8% of the height and end 4 pixels above the faders; the
    // tools fill the space above them.
    limiterParams.setBounds (4, r, juce::jmax (W - 8, 0), juce::jmax ((int) ((float) t - 4.0f) - r, 0));
    masterTools.setBounds (2, juce::jmin (r, 0), juce::jmax (W - 4, 0), r - juce::jmin (r, 0));
}
