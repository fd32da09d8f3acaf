#include "INTERFACE/FramePanels.h"
#include "ENGINE/DataManager.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "PARAMS/ModMatrixEngine.h"

PARAMS_EDITOR::PARAMS_EDITOR() : FramePanel ("PARAMS_EDITOR")
{
    addAndMakeVisible (fxOrder);
    fxOrder.onChanged = [this] { repaint(); };
}

void PARAMS_EDITOR::resized()
{
    fxOrder.setBounds (0, 0, getWidth(), juce::jmax (18, (int) ((float) getHeight() * 0.03f)));
}

// The parameters page's link to the engine: its mouse events, its rectangles and its "Show:" menu.
namespace
{
    constexpr int filterGroupKind = 17;
    constexpr int allowZoomItem = 14;
}

void PARAMS_EDITOR::mouseDown (const juce::MouseEvent& e)   { forward (press, e, true); }
void PARAMS_EDITOR::mouseDrag (const juce::MouseEvent& e)   { forward (move, e, true); }
void PARAMS_EDITOR::mouseUp (const juce::MouseEvent& e)     { forward (release, e, false); }
void PARAMS_EDITOR::mouseMove (const juce::MouseEvent& e)   { forward (move, e, false); }

void PARAMS_EDITOR::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    if (e.mods.isMiddleButtonDown())
        return;
    forward (wheel, e, e.mods.isAnyMouseButtonDown(), details.deltaY);
}

void PARAMS_EDITOR::forward (Kind kind, const juce::MouseEvent& event, bool buttonHeld, float wheelDelta)
{
    if (engine == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    auto& pg = engine->paramPage;
    pg.pageMouseDown = buttonHeld;
    pg.pageRightButton = event.mods.isRightButtonDown() ? 1 : 0;
    pg.pageShiftHeld = event.mods.isShiftDown();
    pg.pageCtrlHeld = event.mods.isCtrlDown();

    // The editor feeds its drag tracker after this handler: a drag moves by the step of the
    // gesture's previous event, relative to the editor's size.
    if (auto* tracker = engine->editorLink.dragTracker; tracker != nullptr && kind == move && buttonHeld)
    {
        pg.dragDx = tracker->normalisedDx;
        pg.dragDy = tracker->normalisedDy;
    }
    else
    {
        pg.dragDx = pg.dragDy = 0.0;
    }

    if (kind == press)
        copyFilterCloseBox();

    engine->handleParamMouse ((int) kind, event.position.x / (float) getWidth(), event.position.y / (float) getHeight(),
                              0, wheelDelta);
    if (onChanged)
        onChanged();
}

void PARAMS_EDITOR::copyFilterCloseBox()
{
    auto& e = *engine;
    const int lastId = e.soundParams.filterParamIds[3];
    const bool shown = GroupEngine::isGroupOn (e, filterGroupKind) && GroupEngine::isGroupDeployed (e, filterGroupKind);
    e.paramPage.rects.filterCloseBox = shown && lastId > 0 && lastId < ParamPageState::numIds
                                           ? e.layoutRects.paramControls[lastId]
                                           : EdgeRect {};
}

//==============================================================================
void PARAMS_EDITOR::showDisplayMenu()
{
    if (engine == nullptr)
        return;

    const auto& show = engine->pageSwitches;
    juce::PopupMenu menu;
    menu.addSectionHeader ("Show:");
    menu.addSeparator();
    menu.addItem (1, "minimal mode");
    menu.addItem (2, "minimal + chain");
    menu.addItem (3, "maximal mode");
    menu.addSeparator();
    menu.addItem (4, "fx chain", true, show.showFxChain);
    menu.addSeparator();
    menu.addItem (5, "fx all", true, show.showFxAll);
    menu.addItem (6, "lfos", true, show.showLfos);
    menu.addItem (7, "filter", true, show.showFilter);
    menu.addItem (8, "osc advanced", true, show.showOscAdvanced);
    menu.addItem (9, "Matrix", true, show.showMatrix);
    menu.addItem (10, "Seq", true, show.showSeq);
    menu.addItem (11, "Aux adsr", true, show.showAuxAdsr);
    menu.addItem (12, "Macros", true, show.showMacros);
    menu.addSeparator();
    menu.addItem (allowZoomItem, "allow zoom", true, show.allowZoom);

    juce::Component::SafePointer<PARAMS_EDITOR> safe (this);
    DialogService::of (*engine).showMenu (std::move (menu), [safe] (int item)
    {
        if (safe != nullptr)
            safe->applyDisplayMenuItem (item);
    });
}

void PARAMS_EDITOR::applyDisplayMenuItem (int item)
{
    if (engine == nullptr || item <= 0)
        return;

    auto& show = engine->pageSwitches;
    if (item == allowZoomItem)
        show.allowZoom = ! show.allowZoom;
    else
        show.applyMenuItem (item);

    engine->refreshParamPage (true, -1, false, false);
    repaint();
}

//==============================================================================
void OVERLAY::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat());
    g.fillAll (skin->palette.OVERLAY.Sound_Off_Bg);
}

void CV_SELECTOR::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint (hoveredCell);
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            juce::String ("Cv selector | Clic a cell to display corresponding curve. Drag to param to modulate. Dble clic: name."), false);
}

void CV_SELECTOR::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint (hoveredCell);
}
