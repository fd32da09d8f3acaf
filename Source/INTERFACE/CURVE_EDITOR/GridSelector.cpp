/*
 * Draws and drives a small three-row control over the engine's shared grid settings: a snap toggle
 * on top, the X division in the middle and the Y division at the bottom. The rows are laid out in
 * resized and read back by the mouse handlers, so hit tests rely on it having run. A click on the
 * snap row flips snap at once. Other clicks and double-clicks open a division menu whose choice
 * arrives later in a callback, while the wheel steps a division directly; both of those paths end
 * in onChanged and a repaint.
 */
#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/FrameHelpers.h"
#include "ENGINE/DataManager.h"

void GRID_SELECTOR::resized()
{
    const int W = getWidth(), H = getHeight();
    // Each row is about a third of the height, trimmed so the rows leave gaps. With H = 30, r = 9:
    // snap spans 0 to 9, X starts at 12 with height 5, and Y starts at 19 with height 7. nonNeg
    // keeps tiny heights from going negative.
    const int r = (int) (0.333 * H);
    const auto nonNeg = [] (int v) { return juce::jmax (0, v); };
    bounds = { 0, 0, W, H };
    snapRow = { 2, 0, nonNeg (W - 4), nonNeg (r) };
    xRow = { 2, r + 3, nonNeg (W - 4), nonNeg (r - 4) };
    yRow = { 2, 2 * r + 1, nonNeg (W - 4), nonNeg (r - 2) };
    setAlpha (0.25f);
}

void GRID_SELECTOR::paint (juce::Graphics& g)
{
    const auto& gs = skin->palette.CVE.GRID_SELECTOR;
    g.setColour (skin->palette.BASE_PALETTE.Bg0);
    g.fillRect (bounds);
    if (engine == nullptr)
        return;
    const auto& grid = engine->gridSettings;
    const bool snap = grid.snap != 0;
    // The font is 12 points scaled by the UI scale, but never taller than a third of the
    // component, so it fits a row.
    g.setFont (frame::font (*skin, juce::jmin (12.0f * engine->uiScale, 0.33f * (float) getHeight()), juce::Font::plain));
    g.setColour (snap ? gs.Bg_On : gs.Bg_Off);
    g.fillRect (snapRow);
    g.setColour (snap ? gs.Text_On : gs.Text_Off);
    g.drawText ("snap", snapRow, juce::Justification::centred, false);
    g.setColour (gs.Bg_Off);
    g.fillRect (xRow);
    g.fillRect (yRow);
    g.setColour (gs.Text_Off);
    g.drawText (grid.xLabel, xRow, juce::Justification::centred, true);
    g.drawText (grid.yLabel, yRow, juce::Justification::centred, true);
    if (hovered)
    {
        g.setColour (gs.Over);
        g.drawRect (bounds, 1);
    }
}

void GRID_SELECTOR::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    const auto p = event.getPosition();
    if (snapRow.contains (p))
    {
        // Any nonzero value counts as on, and the toggle always writes back 0 or 1.
        engine->gridSettings.snap = engine->gridSettings.snap != 0 ? 0 : 1;
        repaint();
        return;
    }
    // Any point outside the snap row opens a menu, including the gaps between rows.
    showDivisionMenu (p);
}

void GRID_SELECTOR::mouseUp (const juce::MouseEvent&) { repaint(); }

// A double-click on the snap row also lands here, and because that point is not in yRow it opens
// the X menu.
void GRID_SELECTOR::mouseDoubleClick (const juce::MouseEvent& event) { showDivisionMenu (event.getPosition()); }

void GRID_SELECTOR::buildDivisionMenu (bool vertical)
{
    // The menu is rebuilt on every show. Without an engine it stays empty.
    menu.clear();
    if (engine == nullptr)
        return;
    const auto& grid = engine->gridSettings;
    menu.addSectionHeader (vertical ? "Grid Y:" : "Grid X:");
    menu.addSeparator();
    const int current = vertical ? grid.yIndex : grid.xIndex;
    // Item ids are index + 1 because a JUCE popup reports 0 when it is dismissed. The current
    // division is shown ticked.
    for (int i = 0; i < entryCount; ++i)
        menu.addItem (i + 1, vertical ? grid.yLabels[i] : grid.xLabels[i], true, i == current);
}

void GRID_SELECTOR::showDivisionMenu (juce::Point<int> at)
{
    if (engine == nullptr)
        return;
    const bool vertical = yRow.contains (at);
    buildDivisionMenu (vertical);
    // The menu answers asynchronously, so the component may be gone by then; the SafePointer turns
    // that case into null.
    juce::Component::SafePointer<GRID_SELECTOR> safe (this);
    DialogService::of (*engine).showMenu (menu, [safe, vertical] (int id)
    {
        auto* selector = safe.getComponent();
        // An id of 0 (dismissed) or one out of range changes nothing.
        if (selector == nullptr || selector->engine == nullptr || id < 1 || id > entryCount)
            return;
        auto& grid = selector->engine->gridSettings;
        if (vertical)
            grid.setYDivision (id - 1);
        else
            grid.setXDivision (id - 1, false);
        selector->onChanged();
        selector->repaint();
    });
}

void GRID_SELECTOR::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr)
        return;
    auto& grid = engine->gridSettings;
    // Only the sign of the wheel delta is used, so each event moves at most one step.
    const int d = wheel.deltaY > 0 ? 1 : wheel.deltaY < 0 ? -1 : 0;
    if (yRow.contains (event.getPosition()))
    {
        grid.nudgeYDivision ((float) d);
    }
    else
    {
        // Clamped to the list's ends, so scrolling past the last entry stays on entryCount - 1.
        grid.xIndexF = juce::jlimit (0.0f, (float) (entryCount - 1), grid.xIndexF + (float) d);
        const float kept = grid.xIndexF;
        // The call may rewrite xIndexF, so the clamped float is saved first and restored after it.
        grid.setXDivision ((int) kept, true);
        grid.xIndexF = kept;   // a step refused for its family still counts
    }
    // This runs even for a zero delta.
    onChanged();
    repaint();
}
