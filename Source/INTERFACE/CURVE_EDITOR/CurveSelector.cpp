/*
 * Paints the curve strip from cell rectangles that resized() computes and that hit testing and
 * partial repaints also use. hoverCell is shared by the mouse handlers: moves update it, a press
 * re-reads it, and the release uses it as the clicked cell. A press arms the engine's shared
 * modulation drag (paramPage.modDrag), a drag past the threshold moves its label, and the release
 * either treats it as a click or, inside the strip, cancels it. Renaming goes through an
 * asynchronous dialog whose reply is applied only if the component still exists.
 */
#include "INTERFACE/CURVE_EDITOR/CurveSelector.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/FrameHelpers.h"
#include "INTERFACE/HeaderPanels.h"
#include "INTERFACE/TopBarPanels.h"
#include "ENGINE/DataManager.h"
#include "FILES/FolderMenus.h"
#include "FILES/PresetFiles.h"

namespace
{
    // Scales HSL lightness, capped at 1, keeping hue, saturation and alpha; 0.8 darkens and 1.25
    // brightens.
    juce::Colour lightnessTimes (juce::Colour c, float factor)
    {
        return juce::Colour::fromHSL (c.getHue(), c.getSaturationHSL(), juce::jmin (1.0f, c.getLightness() * factor), c.getFloatAlpha());
    }

    // Converts a 0..1 alpha to a byte, clamping out-of-range values; 0.25 gives roundToInt (63.75)
    // = 64.
    juce::uint8 alphaByte (float a)
    {
        return a <= 0.0f ? (juce::uint8) 0 : a >= 1.0f ? (juce::uint8) 255 : (juce::uint8) juce::roundToInt (a * 255.0f);
    }
}

// Maps x linearly over 16 equal cells: width 320, x 100 gives 100 / 320 * 16 = 5; negative x or x
// past the right edge clamps to 0 or 15.
int CV_SELECTOR::cellAt (float x) const noexcept
{
    // A strip that has not been laid out yet reports cell 0 rather than dividing by zero.
    if (width <= 0)
        return 0;
    return juce::jlimit (0, numCells - 1, (int) (x / (float) width * (float) numCells));
}

void CV_SELECTOR::resized()
{
    width = getWidth();
    height = getHeight();
    bounds = { 0, 0, width, height };
    // Strips at least 20 px high inset every cell by one pixel top and bottom; thinner strips use
    // the full height.
    const int y0 = height >= 20 ? 1 : 0;
    const int h0 = height >= 20 ? height - 2 : height;
    for (int k = 0; k < numCells; ++k)
        cells[k] = { (int) ((float) k * 0.0625f * (float) width), y0, (int) (0.0625f * (float) width), h0 };
}

void CV_SELECTOR::paint (juce::Graphics& g)
{
    const auto& p = skin->palette.CV_SELECTOR;
    g.setColour (lightnessTimes (p.Container_Bg, 0.8f));
    g.fillRect (bounds);
    if (engine == nullptr)
        return;
    auto& e = *engine;
    // The sound index is clamped before it indexes curveNames.
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    // Font size follows uiScale, 11 px at scale 1 and at most 16 px.
    g.setFont (frame::font (*skin, juce::jlimit (11.0f, 16.0f, 11.0f * e.uiScale), juce::Font::plain));

    const auto cellBg = lightnessTimes (p.Buttons_Bg, 0.8f);
    const auto cellBorder = lightnessTimes (p.Buttons_Border, 1.25f);
    const auto clip = g.getClipBounds();
    for (int k = 0; k < numCells; ++k)
    {
        const auto& c = cells[k];
        // Cells outside the clip area are skipped; the one-pixel expansion keeps border lines that
        // fall just outside a cell.
        if (! clip.intersects (c.expanded (1)))
            continue;
        g.setColour (cellBg);
        g.fillRect (c);
        g.setColour (cellBorder);
        g.drawRect (c, 1);

        const bool current = k == e.currentCurve;
        const float hue = e.getCurveHue (k);
        const auto text = current ? juce::Colour (hue, p.Selected_Sat, p.Selected_Lum, alphaByte (p.Selected_Alpha))
                                  : juce::Colour (hue, p.Text_Sat, p.Text_Lum, alphaByte (p.Text_Alpha));
        g.setColour (text);
        g.drawText (e.curveNames[s][k], juce::Rectangle<int> (c.getX() + 4, c.getY(), c.getWidth(), c.getHeight()),
                    juce::Justification::centredLeft, true);
        const int x0 = c.getX() + 4;
        const int x1 = (int) ((float) c.getX() + (float) c.getWidth() - 4.0f);
        // The underline is drawn only for the current curve and only when the cell is wider than
        // its 4 px margins on both sides.
        if (current && x0 < x1)
        {
            const int y = c.getBottom() - 2;
            g.drawHorizontalLine (y, (float) x0, (float) x1);
            g.setColour (text.withMultipliedAlpha (0.5f));
            g.drawHorizontalLine (y + 1, (float) x0, (float) x1);
        }
    }
    if (hovered)
    {
        g.setColour (p.Buttons_Over_Border);
        // The hover outline uses hoverCell as the last move or press left it.
        g.drawRect (cells[hoverCell], 1);
    }
}

void CV_SELECTOR::repaintCell (int k)
{
    // The index is clamped and the rectangle grown by one pixel so the border is repainted too.
    repaint (cells[juce::jlimit (0, numCells - 1, k)].expanded (1));
}

void CV_SELECTOR::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    // On entry, hoverCell still holds the cell from before, so that cell is repainted until the
    // first move updates it.
    repaintCell (hoverCell);
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            juce::String ("Cv selector | Clic a cell to display corresponding curve. Drag to param to modulate. Dble clic: name."), false);
}

void CV_SELECTOR::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaintCell (hoverCell);
}

void CV_SELECTOR::mouseMove (const juce::MouseEvent& event)
{
    if (! hovered)
        return;
    const int k = cellAt (event.position.x);
    if (k != hoverCell)
    {
        // The old and new cells are both repainted so the outline leaves one and appears on the
        // other.
        repaintCell (hoverCell);
        hoverCell = k;
        repaintCell (hoverCell);
    }
}

void CV_SELECTOR::mouseDown (const juce::MouseEvent& event)
{
    pressPosition = event.position;
    if (engine == nullptr)
        return;
    if (event.mods.isRightButtonDown())
    {
        // The curve presets' folder menu: a chosen file loads into the current curve.
        foldermenu::show (*engine, frame::presetFolder (*engine, presetCurve), 0, "*.cvp");
        return;
    }
    if (! (event.mods.isLeftButtonDown() || event.mods.isMiddleButtonDown()))
        return;
    auto& e = *engine;
    // The cell under the press, even when no move came before it.
    hoverCell = cellAt (event.position.x);
    pressed = true;
    auto& drag = e.paramPage.modDrag;
    // The shared drag is reset in full before arming, so nothing from an earlier drag remains; the
    // source code is 34 plus the cell, so cell 2 gives 36.
    drag = {};
    drag.armed = true;
    drag.sourceParam = -1;
    drag.sourceIndex = firstCurveSource + hoverCell;
    drag.name = "cv " + e.curveNames[juce::jlimit (0, DataManager::numSounds - 1, e.currentSound)][hoverCell];
    // Without a label host, the source box stays in this strip's own coordinates.
    drag.label = labelHost != nullptr ? labelHost->getLocalArea (this, cells[hoverCell]) : cells[hoverCell];
    drag.origin = drag.label.getCentre();
}

void CV_SELECTOR::mouseDrag (const juce::MouseEvent& event)
{
    // Drags move the label only while page 1 is shown and after a left or middle press armed the
    // drag.
    if (engine == nullptr || ! pressed || ! engine->pageShown[1])
        return;
    auto& drag = engine->paramPage.modDrag;
    // Once moved, the drag stays moved; until then the rounded distance must exceed 19, so 20 px
    // starts it.
    if (! drag.moved && juce::roundToInt (event.position.getDistanceFrom (pressPosition)) <= dragThreshold)
        return;
    drag.moved = true;
    drag.pointer = labelHost != nullptr ? labelHost->getLocalPoint (this, event.getPosition()) : event.getPosition();
    drag.label.setCentre (drag.pointer);
    drag.labelVisible = true;
    engine->curveEditing.dirtyFlags[0] = 1;
}

void CV_SELECTOR::cancelDrag()
{
    engine->paramPage.modDrag = {};
    engine->curveEditing.dirtyFlags[0] = 1;
    repaint();
}

void CV_SELECTOR::mouseUp (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    auto& drag = e.paramPage.modDrag;
    // A press that never passed the threshold is a click, and its drag record is cleared either
    // way.
    if (pressed && ! drag.moved)
    {
        // A click.
        if (hoverCell != e.currentCurve || ! e.pageShown[0])
        {
            repaintCell (e.currentCurve);
            repaintCell (hoverCell);
            // Page 0 is shown before the curve is made current.
            if (! e.pageShown[0])
                frame::applyPage (e, 0);
            e.setCurrentCurve (hoverCell);
        }
        drag = {};
    }
    pressed = false;
    const auto p = event.position;
    // A label released back inside the strip drops nothing and is cancelled.
    if (drag.labelVisible && p.x >= 0.0f && p.x < (float) width && p.y >= 0.0f && p.y < (float) height)
        cancelDrag();
    // A release elsewhere is the drop: the editor's own release hands it to the parameters page.
}

void CV_SELECTOR::mouseDoubleClick (const juce::MouseEvent&)
{
    if (engine == nullptr)
        return;
    renameCurrentCurve();
}

void CV_SELECTOR::renameCurrentCurve()
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    // The sound and curve are clamped and captured when the dialog opens, so the reply renames
    // that curve even if the current one changes meanwhile.
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const int c = juce::jlimit (0, numCells - 1, e.currentCurve);
    DialogField field;
    field.name = "text";
    field.text = e.curveNames[s][c];
    field.maxLength = 8;
    field.allowedCharacters = nameCharacters;
    juce::Component::SafePointer<CV_SELECTOR> safe (this);
    DialogService::of (e).askText ("Edit curve name", "enter curve name (8 chars max)", { field },
                                   [safe, s, c] (const DialogReply& reply)
    {
        auto* selector = safe.getComponent();
        // Only result 1 applies the name; a destroyed selector or a missing engine drops the
        // reply.
        if (selector == nullptr || selector->engine == nullptr || reply.result != 1)
            return;
        // Typed text is already restricted; a scripted or pasted one is cut to the same rule.
        selector->engine->curveNames[s][c] = reply.text().retainCharacters (nameCharacters).substring (0, 8);
        selector->repaint();
    });
}
