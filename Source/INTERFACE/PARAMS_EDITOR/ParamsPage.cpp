// The parameters page: layout of its top strip, its mouse (most of it handed to the engine's
// page handling), hover help, the "Show:" menu, the value popup and modulation drags.

#include "INTERFACE/PARAMS_EDITOR/ParamsPage.h"
#include "ENGINE/PAGE/PageShared.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "ENGINE/SourceStatics.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "PARAMS/ModMatrix.h"
#include "PARAMS/ModMatrixEngine.h"

namespace
{
    // Group kind tested by copyFilterCloseBox: the filter's close box is copied for the engine
    // only while this group is both on and deployed.
    constexpr int filterGroupKind = 17;
    // Menu item ids that applyDisplayMenuItem toggles itself; they sit above items 1..12, which go
    // to the switches' own applyMenuItem, and 0 (a dismissed menu) is ignored.
    constexpr int shadowsItem = 13, allowZoomItem = 14, darkenItem = 15, wiresItem = 16;
    // applyPopupText normalises a value typed for ringAmountId by the mode stored in ringModeId,
    // not by its own range.
    constexpr int ringAmountId = 417, ringModeId = 416;
    using PageShared::generatorFirst;

    // The page's draggable modulation sources: parameter, source code, switch on at a drop.
    struct SourceCell { int id, source, switchOn; };
    // Searched linearly by sourceCellOf, and each id appears once, so the first match is the only
    // one. A source code may repeat: 430 and 432 both arm source 7. Example: pressing the handle
    // of 432 arms a drag of source 7 with switchOn true.
    constexpr SourceCell sourceCells[] = {
        { 450, 0, 1 }, { 454, 0, 1 }, { 470, 1, 1 }, { 474, 1, 1 }, { 490, 2, 1 }, { 494, 2, 1 },
        { 510, 3, 1 }, { 514, 3, 1 }, { 15, 4, 1 }, { 35, 5, 1 }, { 76, 6, 1 }, { 430, 7, 1 },
        { 432, 7, 1 }, { 100, 8, 1 }, { 190, 9, 1 }, { 28, 18, 0 }, { 59, 20, 0 }, { 446, 21, 0 },
        { 447, 22, 0 }, { 448, 23, 0 }, { 449, 24, 0 }, { 299, 51, 0 }, { 290, 52, 0 }, { 34, 11, 0 },
        { 56, 25, 0 },
    };

    // Returns a pointer into the static table, so it never dangles; nullptr when the id is no
    // source, and mouseDown then treats the press as an ordinary page press.
    const SourceCell* sourceCellOf (int id)
    {
        for (const auto& c : sourceCells)
            if (c.id == id)
                return &c;
        return nullptr;
    }

    // The descriptor's name is a std::string decoded as UTF-8 with its explicit length. It serves
    // as the popup title, the undo label and the help-line name.
    juce::String hostName (const ParamDescriptor& d) { return juce::String::fromUTF8 (d.name.c_str(), (int) d.name.size()); }
}

PARAMS_EDITOR::PARAMS_EDITOR() : FramePanel ("PARAMS_EDITOR")
{
    // The page paints its whole background, so the framework need not paint what lies behind it.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    fxOrder.setOpaque (true);
    // The strip keeps its painting clipped: a dragged cell and its shadow reach past its
    // bounds and would leave trails on the page.
    addAndMakeVisible (fxOrder);
    fxOrder.onChanged = [this] { repaint(); };
    // Added hidden; openSampleEditor shows it, and its close handler below restores drag
    // scrolling.
    addChildComponent (sampleEditor);
    // Drag scrolling is re-evaluated on close, because updateViewportDragging blocks it while the
    // sample editor is visible.
    sampleEditor.onClosed = [this]
    {
        updateViewportDragging();
        repaint();
    };
}

void PARAMS_EDITOR::updateViewportDragging()
{
    // Without a viewport (not yet installed by the editor) there is nothing to set.
    if (viewport == nullptr)
        return;
    const bool overParam = engine != nullptr && soundOn() && engine->paramInteraction.hoveredParam >= 0;
    // Scrolling by drag is off while a parameter of a switched-on sound is hovered or the sample
    // editor is open, so those drags reach the page instead of moving the view.
    viewport->setScrollOnDragMode (overParam || sampleEditor.isVisible() ? juce::Viewport::ScrollOnDragMode::never
                                                                           : juce::Viewport::ScrollOnDragMode::all);
}

juce::RectangleList<int> PARAMS_EDITOR::refreshSampleCursor()
{
    // An empty list tells the refresh cycle there is nothing to repaint.
    if (engine == nullptr || ! sampleEditor.isVisible())
        return {};
    return sampleEditor.view.followPlayPosition (engine->scopeSettings.cursor);
}

void PARAMS_EDITOR::openSampleEditor (int oscillator)
{
    sampleEditor.open (oscillator);
    if (engine != nullptr)
        shownSound = engine->currentSound;
    // Recomputes the sample editor's bounds, which depend on the current section, before the view
    // is scrolled to the top where the editor sits.
    resized();
    if (viewport != nullptr)
        viewport->setViewPosition (0, 0);
    repaint();
}

PARAMS_EDITOR::TJovEditor::TJovEditor()
{
    setMultiLine (false);
    // The second argument hands ownership of the filter to the text editor, which deletes it.
    setInputFilter (makeSoundNameFilter(), true);
}

juce::Colour PARAMS_EDITOR::soundNameColour() const
{
    // The sound index is clamped so soundHues is never read out of range; without an engine, sound
    // 0 is used only as a placeholder.
    const int s = engine != nullptr ? juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound) : 0;
    const auto base = skin->palette.PE.SOUND.Name_Text;
    // Only the hue is replaced; the skin colour's saturation, brightness and alpha stay. Without
    // an engine the skin colour comes back unchanged.
    return base.withHue (engine != nullptr ? engine->soundHues[s] : base.getHue());
}

void PARAMS_EDITOR::refreshSoundName (bool recolourText)
{
    if (engine == nullptr)
        return;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    const auto colour = soundNameColour();
    // The colours are set before setText, so the inserted name is drawn in the new text colour.
    nameField.setColour (juce::TextEditor::textColourId, colour);
    nameField.setColour (juce::TextEditor::backgroundColourId, skin->palette.PE.SOUND.Name_Bg);
    nameField.setColour (juce::TextEditor::outlineColourId, skin->palette.PE.SOUND.Name_Border);
    // The true flag makes the text editor send its change message.
    nameField.setText (engine->soundNames[s], true);
    if (recolourText)
        recolourSoundName();
}

void PARAMS_EDITOR::recolourSoundName()
{
    const auto colour = soundNameColour();
    nameField.applyColourToAllText (colour, true);
    nameField.setColour (juce::TextEditor::textColourId, colour);
}

PARAMS_EDITOR::~PARAMS_EDITOR()
{
    // Stops the LFO display history, so the engine does not keep recording for a page that is
    // gone.
    if (engine != nullptr)
        engine->lfoDisplayOn = false;
}

bool PARAMS_EDITOR::soundOn() const
{
    if (engine == nullptr)
        return false;
    // Parameter 0 of the current sound, read in its normalised form, is the on switch: 0.49 reads
    // off and 0.5 reads on.
    return engine->soundParamValues[juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound)][0] >= 0.5f;
}

void PARAMS_EDITOR::changed()
{
    // The default handler repaints; an empty function makes the call do nothing.
    if (onChanged)
        onChanged();
}

void PARAMS_EDITOR::visibilityChanged()
{
    // The LFO stage keeps the display history only while someone looks at it.
    if (engine != nullptr)
        engine->lfoDisplayOn = isVisible();
}

void PARAMS_EDITOR::resized()
{
    const int w = getWidth(), h = getHeight();
    const float scale = engine != nullptr ? engine->uiScale : 1.0f;
    // 11 px at scale 1, capped at 12: a scale of 1.2 gives 13.2, which is limited to 12.
    fontHeight = juce::jlimit (11.0f, 12.0f, 11.0f * scale);
    // Worked example for a 1000×800 page: c=20, e=260 and f=40, so each of d1, d2 and d3 is 40.
    // Show sits at x 260, fold at 300 and panic at 340, each 38 wide and 20 high. fxOrder starts
    // at 382 with width 618.
    const int c = (int) ((float) h * 0.025f);
    const int e = (int) ((float) w * 0.26f), f = (int) ((float) w * 0.04f);
    const int d1 = juce::jmax (0, juce::jmin (w - e, f));
    const int d2 = juce::jmax (0, juce::jmin (w - e - d1, f));
    const int d3 = juce::jmax (0, juce::jmin (w - e - d1 - d2, f));
    showButton = { e, 1, juce::jmax (d1 - 2, 0), c };
    foldButton = { e + d1, 1, juce::jmax (d2 - 2, 0), c };
    panicButton = { e + d1 + d2, 1, juce::jmax (d3 - 2, 0), c };
    fxOrder.setBounds (e + d1 + d2 + d3 + 2, 1, juce::jmax (w - e - d1 - d2 - d3 - 2, 0), c);
    textBrightness = 1.5f;
    if (engine != nullptr)
        engine->editorLink.pitchReadoutDirty[juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound)] = true;
    const bool dual = engine != nullptr && engine->currentSection == 1;
    // In section 1 the editor covers the top 40% from 1% down; otherwise it covers 76% from 10%
    // down. For an 800-high page the second case gives y 80 and height 608.
    sampleEditor.setBounds (juce::Rectangle<float> (0.0f, dual ? 0.01f : 0.1f, 1.0f, dual ? 0.4f : 0.76f)
                                .transformedBy (juce::AffineTransform::scale ((float) w, (float) h)).toNearestInt());
}

//==============================================================================
void PARAMS_EDITOR::forward (Kind kind, const juce::MouseEvent& event, bool buttonHeld, float wheelDelta)
{
    // The position is divided by the width and height below, so a zero size returns early.
    if (engine == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    auto& pg = engine->paramPage;
    // The engine's page state takes the button and modifiers before handleParamMouse reads them.
    pg.pageMouseDown = buttonHeld;
    pg.pageRightButton = event.mods.isRightButtonDown() ? 1 : 0;
    pg.pageShiftHeld = event.mods.isShiftDown();
    pg.pageCtrlHeld = event.mods.isCtrlDown();

    // The editor feeds its drag tracker after this handler: a drag moves by the step of the
    // gesture's previous event, relative to the editor's size.
    if (auto* tracker = engine->editorLink.dragTracker; tracker != nullptr && kind == move && buttonHeld)
    {
        // Only a held-button move carries the tracker's step; presses, releases and wheel steps
        // get zero, so no stale step reaches them.
        pg.dragDx = tracker->normalisedDx;
        pg.dragDy = tracker->normalisedDy;
    }
    else
    {
        pg.dragDx = pg.dragDy = 0.0;
    }

    // Done before the engine handles the press, so its hit test sees the current close box.
    if (kind == press)
        copyFilterCloseBox();

    // The position goes in page fractions, e.g. x 250 on a 1000-wide page is 0.25. kind is passed
    // as its int value: 0 press, 1 release, 2 move, 3 wheel.
    engine->handleParamMouse ((int) kind, event.position.x / (float) getWidth(), event.position.y / (float) getHeight(),
                              0, wheelDelta);
}

void PARAMS_EDITOR::copyFilterCloseBox()
{
    auto& e = *engine;
    // Index 3 is the last of the four filter parameter ids.
    const int lastId = e.soundParams.filterParamIds[3];
    const bool shown = GroupEngine::isGroupOn (e, filterGroupKind) && GroupEngine::isGroupDeployed (e, filterGroupKind);
    // Otherwise an empty EdgeRect, which gives the engine no close box; an id of 0 or one past
    // numIds is excluded too.
    e.paramPage.rects.filterCloseBox = shown && lastId > 0 && lastId < ParamPageState::numIds
                                           ? e.layoutRects.paramControls[lastId]
                                           : EdgeRect {};
}

//==============================================================================
void PARAMS_EDITOR::mouseMove (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    const auto p = event.getPosition();
    // The over/sent pair per button sends the help line and repaints the button only when the
    // pointer crosses its edge, not on every move.
    const auto hover = [&] (const juce::Rectangle<int>& r, bool& over, bool& sent, const char* help)
    {
        over = r.contains (p);
        // Entering and leaving the button both send its help line.
        if (over != sent)
        {
            sent = over;
            engine->fireEditor (engine->onHelpText, juce::String (help), false);
            repaint (r);
        }
    };
    hover (showButton, overShow, helpShow, "shows menu to choose what to display.");
    hover (foldButton, overFold, helpFold, "(un)-fold all active groups parameters. ( Can also double clic in empty background )");
    hover (panicButton, overPanic, helpPanic, " Sends a midi all notes off event to clear all stuck notes if any.");

    // A move reaches here only with no button held, so the page's held state is cleared first.
    engine->paramPage.pageMouseDown = false;
    // With the sound off, the engine's page handling gets no move and the hover help is not
    // updated.
    if (soundOn())
    {
        forward (move, event, false);
        updateHoverHelp();
    }

    // The sampler kinds' file strip names the file.
    const int s = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    // Unlike the buttons, the file strip's help is sent on every move over it.
    for (int g = 0; g < 2; ++g)
    {
        const auto& gen = engine->sounds[s].generators[g];
        if (gen.isSamplerKind() && oscInfoStrips[g].contains (p))
            engine->fireEditor (engine->onHelpText, gen.samplerSlot.filePath + " | " + gen.samplerSlot.displayLabel, true);
    }
    // Reads the hovered parameter as it stands after the forwarded move.
    updateViewportDragging();
}

void PARAMS_EDITOR::updateHoverHelp()
{
    if (engine == nullptr)
        return;
    const int hovered = engine->paramInteraction.hoveredParam;
    // Help is sent once per change of hovered parameter.
    if (hovered == lastHelpParam)
        return;
    // -1 is empty background and gets the general usage line. Other ids outside
    // 0..definedParamCount-1 send nothing, but they still move the repaint and are stored.
    if (hovered == -1)
        engine->fireEditor (engine->onHelpText,
                            juce::String ("Rclic empty area: (un)fold groups. param: reset. Ctrl fine adjust Shift quantize Wheel inc/dec Dble: edit "), false);
    else if (hovered >= 0 && hovered < engine->soundParams.definedParamCount)
    {
        const auto& d = engine->soundParams[hovered];
        engine->fireEditor (engine->onHelpText, juce::String (hovered) + " | " + hostName (d) + " | "
                                                    + juce::String::fromUTF8 (d.helpText.c_str(), (int) d.helpText.size()), false);
    }
    // Each cell is repainted 2 px larger, so what is drawn just past a cell's edge is redrawn.
    // Example: moving from 35 to 76 repaints both and sends "76 | name | help".
    if (lastHelpParam >= 0)
        repaint (cellPixels (lastHelpParam).expanded (2));
    if (hovered >= 0)
        repaint (cellPixels (hovered).expanded (2));
    lastHelpParam = hovered;
}

void PARAMS_EDITOR::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const auto p = event.getPosition();
    // Cleared in mouseUp.
    buttonPressed = true;

    // A top-strip button acts, and the press then goes on as a press on the page.
    if (showButton.contains (p))
    {
        repaint (showButton);
        showDisplayMenu();
    }
    else if (foldButton.contains (p))
    {
        repaint (foldButton);
        e.toggleMarkedParams();
    }
    else if (panicButton.contains (p))
    {
        e.sequencer.notifySoundChanged (s);
        // The -1 argument and the engine's handling of it are not shown here.
        e.sequencer.buildNoteEvents (s, -1);
        repaint (panicButton);
    }

    // With the sample editor open the page stays at its top and a drag never scrolls it.
    if (sampleEditor.isVisible() && viewport != nullptr)
    {
        viewport->setViewPosition (0, 0);
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    }

    // A middle press only starts panning: nothing is forwarded, and mouseDrag shows the hand
    // cursor while panDragging is set.
    if (event.mods.isMiddleButtonDown())
    {
        e.paramPage.views[s].panDragging = true;
        return;
    }

    // The sampler kinds' file strip opens their folder menu.
    for (int g = 0; g < 2; ++g)
        if (e.sounds[s].generators[g].isSamplerKind() && oscInfoStrips[g].contains (p))
        {
            // The strip's click opens the menu and goes no further as a page press.
            onOscillatorFileMenu (g);
            return;
        }

    // "e": the sample editor of a sampler or cycler oscillator.
    for (int g = 0; g < 2; ++g)
    {
        const auto& v = e.sounds[s].render.osc[g];
        // Only kinds 7 and 8 of a switched-on oscillator in a switched-on sound get the "e"
        // button.
        if (sampleEditorButtons[g].contains (p) && soundOn() && v.on && (v.kind == 7 || v.kind == 8))
        {
            onOpenSampleEditor (g);
            return;
        }
    }

    // A modulation source's handle (or a source switch pressed with the left button).
    auto& drag = e.paramPage.modDrag;
    const int hovered = e.paramInteraction.hoveredParam;
    // A source's handle is the square of side fontHeight at its cell's top-left. Example:
    // fontHeight 11 and a cell at (100,200) give handle (100,200,11,11) and origin (105,205).
    if (soundOn() && hovered >= 0)
        if (const auto* cell = sourceCellOf (hovered))
        {
            const auto r = cellPixels (hovered);
            const int side = juce::jmax (0, (int) fontHeight);
            const bool onHandle = juce::Rectangle<int> (r.getX(), r.getY(), side, side).contains (p);
            // Source parameters of switch type arm a drag from anywhere in their cell, but only
            // with the left button.
            const bool switchSource = event.mods.isLeftButtonDown() && e.soundParams[hovered].typeCode == (int) ParamType::Switch;
            if (onHandle || switchSource)
            {
                // The drag is cleared first, so no moved or labelVisible flag survives from a
                // previous drag.
                drag = {};
                drag.armed = true;
                drag.sourceParam = hovered;
                drag.sourceIndex = cell->source;
                drag.switchOn = cell->switchOn != 0;
                drag.name = matrixSourceName (cell->source);
                // The label is 80 px wide and as high as the cell, centred on the pointer.
                drag.label = r.withWidth (80).withCentre (p);
                drag.origin = { r.getX() + side / 2, r.getY() + side / 2 };
                drag.pointer = p;
                // mouseDrag measures the 3-pixel threshold from this point.
                pressPoint = event.position;
                repaint();
                // The press is held back: mouseUp either drops the modulation or replays it as a
                // press followed by a release.
                return;
            }
        }

    pressPoint = event.position;
    if (soundOn())
        forward (press, event, true);

    // A right click on empty space swaps between the default view and the last other one.
    if (event.mods.isRightButtonDown() && e.paramInteraction.hoveredParam == -1)
    {
        auto& view = e.paramPage.views[s];
        // At the default view the saved view comes back; otherwise the current one is saved and
        // the default set. Example: zoom 2 and scroll (0.3,0) is saved and reset, and the next
        // right click restores it.
        if (view.zoom == 1.0f && view.scrollX == 0.0f && view.scrollY == 0.0f)
        {
            view.zoom = view.savedZoom;
            view.scrollX = view.savedScrollX;
            view.scrollY = view.savedScrollY;
        }
        else
        {
            view.savedZoom = view.zoom;
            view.savedScrollX = view.scrollX;
            view.savedScrollY = view.scrollY;
            view.zoom = 1.0f;
            view.scrollX = view.scrollY = 0.0f;
        }
        view.scrollBy (0.0f, 0.0f);
        e.refreshParamPage (-1);
    }
    // Every path that reaches the end asks for a repaint, including presses with the sound off.
    changed();
}

void PARAMS_EDITOR::mouseDrag (const juce::MouseEvent& event)
{
    // With the sound off an armed drag is frozen, neither moved nor forwarded.
    if (engine == nullptr || ! soundOn())
        return;
    auto& drag = engine->paramPage.modDrag;
    if (drag.armed)
    {
        // The distance is rounded first: 3.4 px rounds to 3 and stays armed, 3.6 rounds to 4 and
        // starts the drag. Once moved, the label follows every later event.
        if (juce::roundToInt (event.position.getDistanceFrom (pressPoint)) > 3)
        {
            drag.moved = true;
            drag.labelVisible = true;
            drag.pointer = event.getPosition();
            drag.label = drag.label.withWidth (80).withCentre (drag.pointer);
            repaint();
        }
        // No move of an armed drag is forwarded to the engine, before or after the threshold.
        return;
    }
    forward (move, event, true);
    const int s = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    // The hand cursor is shown while the engine's page reports a pan.
    setMouseCursor (engine->paramPage.views[s].panDragging ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    updateHoverHelp();
    changed();
}

void PARAMS_EDITOR::mouseUp (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    auto& e = *engine;
    buttonPressed = false;
    e.paramPage.pageCtrlHeld = e.paramPage.pageShiftHeld = false;
    // Whether or not the sound is on: a press that switched it off must not leave the button
    // held for the page's hover marks and pressed colours.
    e.paramPage.pageMouseDown = false;
    // The strip button under the release is repainted so its pressed look clears.
    for (const auto* r : { &showButton, &foldButton, &panicButton })
        if (r->contains (event.getPosition()))
            repaint (*r);
    setMouseCursor (juce::MouseCursor::NormalCursor);

    auto& drag = e.paramPage.modDrag;
    if (drag.armed)
    {
        const bool moved = drag.moved;
        if (moved)
        {
            // The editor's release handling: a drop on the parameter under the pointer.
            const auto at = event.getEventRelativeTo (this).position;
            // dropModulation clears the drag and asks for a repaint itself, even when nothing was
            // written.
            dropModulation (at);
            return;
        }
        drag = {};
        // Released in place: a plain click on the source. Its release follows the press, or
        // the parameter would stay held after the button is up.
        if (soundOn())
        {
            // The press held back in mouseDown is replayed here, at the release position.
            forward (press, event, true);
            forwardRelease (event);
        }
        changed();
        return;
    }

    if (soundOn())
        forwardRelease (event);
    changed();
}

void PARAMS_EDITOR::forwardRelease (const juce::MouseEvent& event)
{
    // Read before forwarding, as the release may clear it.
    const int released = engine->paramInteraction.pressedParam;
    forward (release, event, false);
    if (released >= 0)
        engine->refreshParamPage (false, released, true, false);
}

bool PARAMS_EDITOR::dropModulation (juce::Point<float> position)
{
    if (engine == nullptr)
        return false;
    auto& e = *engine;
    bool written = false;
    // Nothing is written unless the page is shown and has a size; the drag is cleared either way.
    if (e.pageShown[1] && getWidth() > 0 && getHeight() > 0)
    {
        const int target = soundops::findParamAt (e, position.x / (float) getWidth(), position.y / (float) getHeight());
        // -1 means the drop fell on no parameter.
        if (target >= 0)
            written = e.dropModulationOn (target);
    }
    e.paramPage.modDrag = {};
    changed();
    return written;
}

void PARAMS_EDITOR::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& details)
{
    // Ignored during a middle-button pan.
    if (event.mods.isMiddleButtonDown())
        return;
    // Any held button counts as held, so a wheel step during a drag is treated as one.
    forward (wheel, event, event.mods.isAnyMouseButtonDown(), details.deltaY);
    changed();
}

//==============================================================================
void PARAMS_EDITOR::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (engine == nullptr || ! event.mods.isLeftButtonDown() || getWidth() <= 0 || getHeight() <= 0)
        return;
    const int p = soundops::findParamAt (*engine, event.position.x / (float) getWidth(), event.position.y / (float) getHeight());
    // A double click on empty background folds or unfolds like the fold button.
    if (p == -1)
    {
        engine->toggleMarkedParams();
        changed();
        return;
    }
    // Other negative ids are rejected by openValuePopup.
    openValuePopup (p);
}

void PARAMS_EDITOR::openValuePopup (int p)
{
    if (engine == nullptr || p < 0 || p >= juce::jmin (1024, engine->soundParams.definedParamCount))
        return;
    const auto& d = engine->soundParams[p];
    // Group headers and switches have no value to type.
    if (d.groupHeader || d.typeCode == (int) ParamType::Switch)
        return;

    const int s = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    // The undo entry is recorded before the dialog opens, so a cancelled popup still leaves one.
    soundops::pushUndo (*engine, 2, hostName (d) + " value popup");
    const double v = d.fromNormalised ((double) engine->soundParamValues[s][p]);
    DialogField field;
    field.name = "text";
    field.text = juce::String (v);
    // Example: a range of -24 to 24 shows "value: -24.00 to 24.00".
    field.label = "value: " + juce::String (d.minValue, 2) + " to " + juce::String (d.maxValue, 2);

    DialogRequest r;
    r.kind = DialogKind::textEntry;
    r.title = hostName (d);
    r.fields = { field };
    // Return gives result 1 (apply) and Escape gives 0; only 1 is acted on below.
    r.buttons = { { "Apply", 1, juce::KeyPress (juce::KeyPress::returnKey) }, { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };
    r.over = this;     // centred on the page
    r.customise = [] (juce::AlertWindow& window)
    {
        // The text box and "Apply" sit 5 pixels lower and 10 pixels shorter.
        const auto lower = [] (juce::Component& c)
        {
            const auto b = c.getBounds();
            // Example: a box at y 40 and height 24 becomes y 45 and height 14. jmax keeps short
            // widgets at zero height rather than negative.
            c.setBounds (b.getX(), b.getY() + 5, b.getWidth(), juce::jmax (0, b.getHeight() - 10));
        };
        auto* text = window.getTextEditor ("text");
        if (text != nullptr)
            lower (*text);
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Apply")
                lower (*button);
        // Once the window is up, the box takes the keys with its text selected.
        juce::Component::SafePointer<juce::TextEditor> box (text);
        // Focus is taken after the window has shown; the SafePointer skips this if the box is gone
        // by then.
        juce::MessageManager::callAsync ([box]
        {
            if (box != nullptr && box->isShowing())
            {
                box->grabKeyboardFocus();
                box->selectAll();
            }
        });
    };

    juce::Component::SafePointer<PARAMS_EDITOR> safe (this);
    // The page may be deleted before the reply arrives, so it is reached only through the
    // SafePointer, with p captured by value.
    DialogService::of (*engine).open (std::move (r), [safe, p] (const DialogReply& reply)
    {
        if (safe != nullptr && reply.result == 1)
            safe->applyPopupText (p, reply.text());
    });
}

void PARAMS_EDITOR::applyPopupText (int p, const juce::String& text)
{
    if (engine == nullptr || p < 0 || p >= engine->soundParams.definedParamCount)
        return;
    auto& e = *engine;
    const auto& d = e.soundParams[p];
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    // Text with no number reads as 0, which is then clamped into range.
    const double entered = text.getDoubleValue();
    const double clamped = juce::jlimit (d.minValue, d.maxValue, entered);
    double n = d.toNormalised (clamped);
    double reported = clamped;
    // For the ring amount, modes 1 and 2 map the unclamped entry linearly. Example: mode 1 with
    // 250 gives (250+500)/1000 = 0.75, and mode 2 with -5000 gives 0. Other modes keep the
    // range-based value.
    if (p == ringAmountId)
    {
        // The stored mode is turned back to its range and truncated to an int.
        const int mode = (int) e.soundParams[ringModeId].fromNormalised ((double) e.soundParamValues[s][ringModeId]);
        if (mode == 1)
            n = (entered + 500.0) / 1000.0;
        else if (mode == 2)
            n = (entered + 5000.0) / 10000.0;
        reported = entered;
    }
    // The final clamp saturates out-of-range ring entries: mode 1 with 800 gives 1.3, stored as
    // 1.0.
    e.soundParamValues[s][p] = (float) juce::jlimit (0.0, 1.0, n);
    e.applyParameter (s, p, true, 0.0, false, true);
    e.refreshParamPage (p);
    // The host is told the new value after the engine has applied it.
    e.fireEditor (e.onParamChanged, s, p);
    e.fireEditor (e.onHelpText, hostName (d) + " set to: " + juce::String (reported, 2), false);
    changed();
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
    // Items 1..3 pick a mode and carry no tick; the rest show their switch's current state.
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
    menu.addItem (shadowsItem, "Shadows", true, show.showShadows);
    menu.addSeparator();
    menu.addItem (allowZoomItem, "allow zoom", true, show.allowZoom);
    menu.addSeparator();
    menu.addItem (darkenItem, "darken off groups", true, show.darkenOffGroups);
    menu.addSeparator();
    menu.addItem (wiresItem, "routing wires", true, show.showRoutingWires);

    juce::Component::SafePointer<PARAMS_EDITOR> safe (this);
    // A dismissed menu reports item 0, which applyDisplayMenuItem ignores.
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
    // These four items toggle their switch here; all other items go to applyMenuItem.
    if (item == allowZoomItem)
        show.allowZoom = ! show.allowZoom;
    else if (item == shadowsItem)
        show.showShadows = ! show.showShadows;
    else if (item == darkenItem)
        show.darkenOffGroups = ! show.darkenOffGroups;
    else if (item == wiresItem)
        show.showRoutingWires = ! show.showRoutingWires;
    else
        show.applyMenuItem (item);
    // Runs after any item.
    show.changed();

    // Item 4 or the mode items may change showFxChain, so the strip's visibility is read again.
    fxOrder.setVisible (show.showFxChain);
    // The options decide which cells the page shows: without a new layout the menu would seem
    // to do nothing until some later one.
    engine->refreshParamPage (true, -1, false, false);
    changed();
}
