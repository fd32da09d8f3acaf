// The curve tools: fourteen buttons at the right end of the curve editor's option strip.

#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "CURVES/CurveTools.h"
#include "FILES/Preferences.h"
#include "INTERFACE/DialogService.h"

namespace
{
    // Process-menu codes that this panel handles itself instead of passing them to applyCurveTool.
    constexpr int vectorizeCode = 98, laneImportCode = 97;

    void toggle (juce::Value& v) { v = ! (bool) v.getValue(); }

    // A view switch of every editor of the process (the preferences file is written from the
    // switch itself).
    void toggleViewFlag (std::atomic<bool>& flag) { flag = ! flag.load(); }
}

// Labels are UTF-8 and are converted when resized() builds the cells; their order matches the cell
// indices used by runButton.
const char* const CV_TOOLS::labels[14] = { "Init", "\xe2\x96\xba", "wave", "datas", "link", "<<", "grid",
                                           "fuse", "shape", "draw", "proc", "show", "scope", "/" };
// A null entry sends no help text for that cell (the shape button, index 8).
const char* const CV_TOOLS::helpLines[14] = {
    " re-init the curve", " show time cursor", " show sound wave in background. Rclic = clear the buffer",
    " show nodes informations like time/db/freq", " if bezier will link/unlink tangents handles", " Shapes templates",
    " quantize/snap dots to grid", " fuze points that are close", nullptr, " drawmode (better for steps)",
    " Processing menu", " Show options", " Show scope", " Show-hide extended (segs - vscroll)" };

CV_TOOLS::CV_TOOLS() : FramePanel ("CV_TOOLS") {}

// x is truncated to an int before scaling to 14 cells: width 280, x 150.9 gives 150 / 280 * 14 =
// 7.5, so cell 7; results are clamped to 0..13.
int CV_TOOLS::cellAt (float x, int width)
{
    if (width <= 0)
        return 0;
    return juce::jlimit (0, 13, (int) ((float) (int) x / (float) width * 14.0f));
}

// Links cells to engine flags so a press toggles them and their colour shows them; the three page
// flags are first loaded from display switches 26, 27 and 24.
void CV_TOOLS::bindEngineFlags()
{
    if (engine == nullptr)
        return;
    auto& p = engine->curvePage;
    // The display switches start as the preferences say.
    p.showTimeCursor = engine->displaySwitches[26];
    p.showSoundWave = engine->displaySwitches[27];
    p.showNodeInfo = engine->displaySwitches[24];
    cells[1].flag = &p.showTimeCursor;
    cells[2].flag = &p.showSoundWave;
    cells[3].flag = &p.showNodeInfo;
    // The stored switch: a point move links the handles by it (inverted while SHIFT is held).
    cells[4].flag = &engine->curveEditing.workspace.linkTangentsDefault;
    cells[6].flag = &p.gridMenuRequest;
    cells[7].flag = &p.fuseRequest;
    cells[9].flag = &p.drawMode;
    refreshCellColours();
}

void CV_TOOLS::refreshCellColour (int i)
{
    auto& c = cells[(size_t) i];
    // A cell is on when its flag is nonzero, or, with pressHighlight set, when it is the last
    // pressed tool and the mouse is down.
    const bool on = (c.flag != nullptr && *c.flag != 0)
                 || (pressHighlight && engine != nullptr && engine->curvePage.lastPressedTool == i && mouseIsDown);
    const auto& o = skin->palette.CVE.OPTIONS;
    c.fill = on ? o.Bt_On : o.Bt_Off;
    c.border = on ? o.Bt_Border_On : o.Bt_Border_Off;
    c.text = on ? o.Bt_Text_On : o.Bt_Text_Off;
}

void CV_TOOLS::refreshCellColours()
{
    for (int i = 0; i < 14; ++i)
        refreshCellColour (i);
}

//==============================================================================
void CV_TOOLS::resized()
{
    const int W = getWidth(), H = getHeight();
    for (int i = 0; i < 14; ++i)
    {
        auto& c = cells[(size_t) i];
        c.label = juce::String (juce::CharPointer_UTF8 (labels[i]));
        // Each cell spans one fourteenth of the width, less 0.2 % of the width on each side and
        // 0.5 % of the height at top and bottom: width 280 gives cell 1 from 20.56 to 39.44.
        const float l = ((float) i / 14.0f + 0.002f) * (float) W, r = ((float) (i + 1) / 14.0f - 0.002f) * (float) W;
        const float t = 0.005f * (float) H, b = (1.0f - 0.005f) * (float) H;
        c.area = juce::Rectangle<float> (juce::jmin (l, r), t, r - l, b - t).toNearestInt();
    }
    // Every layout resets the press mode: with toggleOnAnyPress set, the first left press on a
    // flagged cell toggles it, not only a repeat press.
    pressHighlight = false;
    toggleOnAnyPress = true;
    refreshCellColours();
    // The panel stays at a quarter opacity until the mouse enters.
    setAlpha (0.25f);
}

void CV_TOOLS::paint (juce::Graphics& g)
{
    g.fillAll (skin->palette.BASE_PALETTE.Bg0);
    // A strip 5 px high or less shows only its background.
    if (getHeight() <= 5)
        return;
    // Colours are recomputed on every paint so flag changes made elsewhere appear.
    refreshCellColours();
    const float scale = engine != nullptr ? engine->uiScale : 1.0f;
    g.setFont (curvepage::boldFont (*skin, juce::jlimit (11.0f, 15.0f, scale * 11.0f)));
    for (const auto& c : cells)
    {
        g.setColour (c.fill);
        g.fillRect (c.area);
        auto text = curvepage::withBrightness (c.text, 1.1f);
        // Any visible text is drawn fully opaque; text whose alpha is zero stays hidden.
        if (text.getAlpha() > 0)
            text = text.withAlpha (1.0f);
        g.setColour (text);
        g.drawText (c.label, c.area, juce::Justification::centred, false);
    }
    if (hovered)
    {
        g.setColour (skin->palette.CVE.OPTIONS.Over);
        g.drawRect (cells[(size_t) hoveredCell].area, 1);
    }
}

void CV_TOOLS::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint (cells[(size_t) hoveredCell].area);
    setAlpha (1.0f);
}

void CV_TOOLS::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint (cells[(size_t) hoveredCell].area);
    setAlpha (0.25f);
}

void CV_TOOLS::mouseMove (const juce::MouseEvent& e)
{
    hoveredCell = cellAt (e.position.x, getWidth());
    // Help text is sent only when the pointer enters a different cell; helpCell records the last
    // one announced.
    if (hoveredCell != helpCell)
    {
        repaint (cells[(size_t) helpCell].area);
        if (engine != nullptr && helpLines[hoveredCell] != nullptr)
            engine->fireEditor (engine->onHelpText, juce::String (helpLines[hoveredCell]), false);
        helpCell = hoveredCell;
        repaint (cells[(size_t) helpCell].area);
    }
}

//==============================================================================
void CV_TOOLS::mouseDown (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    auto& page = engine->curvePage;
    if (hovered)
    {
        const int index = cellAt (e.position.x, getWidth());
        mouseIsDown = true;
        auto& cell = cells[(size_t) index];
        // Only a left press toggles a flag, so a right press on the wave button clears the buffer
        // without switching the wave display.
        if (e.mods.isLeftButtonDown() && (index == page.lastPressedTool || toggleOnAnyPress) && cell.flag != nullptr)
            *cell.flag = *cell.flag != 0 ? 0 : 1;
        if (index != page.lastPressedTool)
        {
            page.lastPressedTool = index;
            refreshCellColour (index);
        }
        // runButton runs after the toggle, so the buttons that save a flag to the preferences save
        // its new value.
        runButton (index, e.mods.isRightButtonDown());
        // The shapes and scope buttons end the press here, with no recolouring and no closing
        // steps.
        if (index == 5 || index == 12)
            return;
        // The shape and process menus go on when their answer comes (applyMenuTool).
        if (index == 8 || index == 10)
            return;
        refreshCellColours();
    }
    closingSteps();
}

void CV_TOOLS::mouseUp (const juce::MouseEvent&)
{
    mouseIsDown = false;
    if (engine != nullptr && engine->curvePage.lastPressedTool >= 0)
        refreshCellColour (juce::jlimit (0, 13, engine->curvePage.lastPressedTool));
    repaint();
}

void CV_TOOLS::runButton (int index, bool rightButton)
{
    // Requires a non-null engine; mouseDown checks it before calling.
    auto& e = *engine;
    auto& prefs = e.appFolders.prefs;
    auto& page = e.curvePage;
    juce::Component::SafePointer<CV_TOOLS> self (this);
    switch (index)
    {
        case 0:
            // The undo step is pushed before the reset, and onCurveChanged runs only after the
            // replace scope has closed.
            soundops::pushUndo (e, UndoSnapshot::curveKind, "cv init menu");
            {
                const StateGate::ReplaceScope replace (e.stateGate);
                e.editedCurve().reset (true);
            }
            e.onCurveChanged (e.currentCurve);
            break;
        case 1:
            prefs.cvTransport = page.showTimeCursor != 0;
            e.displaySwitches[26] = page.showTimeCursor != 0 ? 1 : 0;
            break;
        case 2:
            if (rightButton)
            {
                // The captured wave of the current sound; its pages go back to the system.
                e.soundRenderRings[juce::jlimit (0, 3, e.currentSound)].clear();
            }
            else
            {
                prefs.waveformInCvEditor = page.showSoundWave != 0;
                e.displaySwitches[27] = page.showSoundWave != 0 ? 1 : 0;
            }
            break;
        case 4:
        {
            // The setting, and the link the drawing area shows until the next point move.
            auto& ws = e.curveEditing.workspace;
            prefs.dftLinkTan = ws.linkTangentsDefault != 0;
            // The live link is set from the default at once, not only at the next point move.
            ws.linkTangents = ws.linkTangentsDefault;
            break;
        }
        case 3:
            prefs.dotsData = page.showNodeInfo != 0;
            e.displaySwitches[24] = page.showNodeInfo != 0 ? 1 : 0;
            break;
        case 5:
            toggle (prefs.showCvShapes);
            // The page two levels up is laid out again so the shapes setting takes effect.
            if (auto* page0 = getParentComponent() != nullptr ? getParentComponent()->getParentComponent() : nullptr)
                page0->resized();
            break;
        case 8:
            // Menus answer asynchronously; the SafePointer drops an answer that arrives after this
            // panel is gone.
            DialogService::of (e).showMenu (buildShapeMenu(), [self] (int code) { if (self != nullptr) self->applyMenuTool (code, false); });
            break;
        case 10:
            DialogService::of (e).showMenu (buildProcessMenu(), [self] (int code) { if (self != nullptr) self->applyMenuTool (code, true); });
            break;
        case 11:
            DialogService::of (e).showMenu (buildViewMenu(), [self] (int r) { if (self != nullptr) self->applyViewChoice (r); });
            break;
        case 12: toggle (prefs.oscilloscope); onLayout(); break;
        case 13: toggleViewFlag (CurveEditorViewFlags::get().extended); onLayout(); break;
        default: break;
    }
}

// Order matters: draw mode clears the selection, a pending area action then turns draw mode off,
// the grid menu pushes its undo before opening, and the fuse clears selection and draw mode before
// fusing and then clears its request.
void CV_TOOLS::closingSteps()
{
    auto& e = *engine;
    auto& page = e.curvePage;
    if (page.drawMode != 0)
        e.curveEditing.selection.clear();
    if (page.pendingAreaAction != 0)
        page.drawMode = 0;
    if (page.gridMenuRequest != 0)
    {
        // Pushed before the menu opens: a dismissed menu leaves it too.
        soundops::pushUndo (e, UndoSnapshot::curveKind, "cv quantize");
        runGridMenu();
    }
    if (page.fuseRequest != 0)
    {
        e.curveEditing.selection.clear();
        page.drawMode = 0;
        e.fuseCurrentCurve();   // pushes "cv fuze"
        page.fuseRequest = 0;
    }
    repaint();
    onChanged();
}

//==============================================================================
void CV_TOOLS::applyMenuTool (int code, bool fromProcessMenu)
{
    if (engine == nullptr)
        return;
    // The vectorizer and the lane import end the press: no closing steps after them.
    if (fromProcessMenu && code == vectorizeCode)
    {
        engine->fireEditor (engine->onCurveToolsCommand);
        return;
    }
    if (fromProcessMenu && code == laneImportCode)
    {
        importSeqLaneToCurve (*engine);
        return;
    }
    // Only a dismissed menu runs no tool: " --- Cancel --- " (99) reaches the curve tool,
    // which pushes its undo step and clears the selection but moves no point.
    if (code != 0)
        engine->applyCurveTool (code);
    refreshCellColours();
    closingSteps();
}

juce::PopupMenu CV_TOOLS::buildShapeMenu() const
{
    juce::PopupMenu m;
    m.addSectionHeader ("Shape:");
    m.addSeparator();
    int n = 0;
    for (const auto& [name, code] : shapeMenuEntries())
    {
        // A column break goes before the 11th entry.
        if (n++ == 10)
            m.addColumnBreak();
        m.addItem (code, name);
    }
    return m;
}

juce::PopupMenu CV_TOOLS::buildProcessMenu() const
{
    juce::PopupMenu m;
    m.addSectionHeader ("Process cv:");
    m.addSeparator();
    int n = 0;
    for (const auto& [name, code] : processMenuEntries())
    {
        // Breaks go before entries 10, 19 and so on, with separators after each of the first three
        // entries.
        if (n > 0 && n % 9 == 0)
            m.addColumnBreak();
        m.addItem (code, name);
        if (++n <= 3)
            m.addSeparator();
    }
    return m;
}

juce::PopupMenu CV_TOOLS::buildViewMenu() const
{
    const auto& viewFlags = CurveEditorViewFlags::get();
    juce::PopupMenu m;
    m.addSectionHeader ("Show:");
    m.addSeparator();
    // -1 and a dismissed menu fall outside 1..4, so applyViewChoice ignores both.
    m.addItem (-1, " --- Cancel --- ");
    m.addSeparator();
    m.addItem (1, "extended", true, viewFlags.extended.load());
    m.addSeparator();
    m.addItem (2, "zoom horizontal", true, viewFlags.horizontalZoom.load());
    m.addItem (3, "zoom vertical", true, viewFlags.verticalZoom.load());
    m.addItem (4, "segments", true, viewFlags.segmentManager.load());
    return m;
}

void CV_TOOLS::applyViewChoice (int result)
{
    if (engine == nullptr || result < 1 || result > 4)
        return;
    auto& viewFlags = CurveEditorViewFlags::get();
    // Codes 1..4 pick the switches in menu order, so 3 toggles vertical zoom.
    std::atomic<bool>* switches[] = { &viewFlags.extended, &viewFlags.horizontalZoom, &viewFlags.verticalZoom, &viewFlags.segmentManager };
    toggleViewFlag (*switches[result - 1]);
    onLayout();
}

juce::PopupMenu CV_TOOLS::buildGridMenu() const
{
    const auto& grid = engine->gridSettings;
    juce::PopupMenu m;
    m.addSectionHeader ("Grid");
    m.addSeparator();
    // Codes: 99 cancel, 1 snap, 2..4 quantize, 5 + i for X divisions and 22 + i for Y;
    // applyGridChoice takes 5..21 and 22..38.
    m.addItem (99, " --- Cancel --- ");
    m.addSeparator();
    m.addItem (1, "Snap", true, grid.snap != 0);
    m.addSeparator();
    m.addItem (2, "Quantize Y");
    m.addSeparator();
    m.addItem (3, "Quantize X");
    m.addSeparator();
    m.addItem (4, "Quantize XY");
    m.addSeparator();
    juce::PopupMenu xs, ys;
    for (int i = 0; i < GridSettings::numDivisions; ++i)
    {
        xs.addItem (5 + i, grid.xLabels[i], true, grid.xIndex == i);
        ys.addItem (22 + i, grid.yLabels[i], true, grid.yIndex == i);
    }
    m.addSubMenu ("Grid X", xs);
    m.addSeparator();
    m.addSubMenu ("Grid Y", ys);
    m.addSeparator();
    return m;
}

void CV_TOOLS::runGridMenu()
{
    juce::Component::SafePointer<CV_TOOLS> self (this);
    DialogService::of (*engine).showMenu (buildGridMenu(), [self] (int result)
    {
        if (self != nullptr)
            self->applyGridChoice (result);
    });
    // The request is answered: the button goes off whatever is chosen.
    engine->curvePage.gridMenuRequest = 0;
    refreshCellColours();
}

void CV_TOOLS::applyGridChoice (int result)
{
    if (engine == nullptr)
        return;
    auto& grid = engine->gridSettings;
    // 99 and a dismissed menu match no branch and only refresh, leaving the undo step already
    // pushed.
    if (result == 1)
        grid.snap = grid.snap != 0 ? 0 : 1;
    else if (result >= 2 && result <= 4)
        engine->quantizeCurrentCurve (result != 2, result != 3);   // "cv quantize" was pushed before the menu
    else if (result >= 5 && result <= 21)
        grid.setXDivision (result - 5, false);
    else if (result >= 22 && result <= 38)
        grid.setYDivision (result - 22);
    refreshCellColours();
    repaint();
    onChanged();
}

//==============================================================================
void importSeqLaneToCurve (DataManager& engine)
{
    juce::PopupMenu m;
    m.addSectionHeader ("Pick seq lane:");
    // Items 1..8 stand for lanes 0..7, since 0 is the dismissed result.
    for (int i = 0; i < 8; ++i)
        m.addItem (i + 1, juce::String (i));
    DataManager* e = &engine;
    // The reply holds a plain engine pointer and runs whenever the menu answers.
    DialogService::of (engine).showMenu (m, [e] (int result)
    {
        if (result >= 1 && result <= 8)
            writeLaneToCurve (*e, result - 1);
    });
}

void writeLaneToCurve (DataManager& e, int laneIndex)
{
    // Sound, lane and the lane's current pattern are each clamped before use.
    const int s = juce::jlimit (0, 3, e.currentSound);
    const auto& lane = e.sequencer.slots[s].lanes[juce::jlimit (0, 7, laneIndex)];
    const auto& values = lane.values[juce::jlimit (0, seq::numPatterns - 1, lane.currentPattern)];

    // Kept against the rule that the import pushes nothing: without this step the import
    // replaces the whole curve with no way back.
    soundops::pushUndo (e, UndoSnapshot::curveKind, "cv import seq lane");
    e.resetCurveZoom();
    Curve& c = e.editedCurve();
    {
        const StateGate::ReplaceScope replace (e.stateGate);
        // Randomizing with 64 leaves the point layout that the loop then overwrites, three points
        // per step.
        c.randomize (64);
        // Step m holds the lane's value m from its anchor to the next. The last anchor and
        // every handle take their step's value too instead of keeping the random ones: a
        // random last value is held after the curve's end, and random handles come back as
        // noise when the segments are given another type.
        for (int i = 0; i < c.pointCount(); ++i)
        {
            // Points go in threes per step: i 7 takes step 2, and any point past the 64th step
            // takes step 63.
            const int step = juce::jmin (i / 3, 63);
            // Lane values are clamped to 0..1 and flipped, so 0.25 becomes y 0.75.
            c.y[i] = 1.0f - juce::jlimit (0.0f, 1.0f, (float) values[step]);
        }
        c.syncCountsToWorkspace();
        c.copyPointsToWorkspace (c.pointCount());
        // Every segment is set to the step type so each value is held until the next anchor.
        c.setSegmentType (0, segStep, true);
        c.refreshWorkspaceTables();
    }
    // The change is reported after the replace scope has closed, as in the init button.
    e.onCurveChanged (c.index);
    e.curveChanged = true;
}
