/*
 * Shows and edits the processing order of the current sound's modules as a strip of cells, one per
 * order type. resized lays out the cells and reloadFromSound fills them from the sound's
 * moduleOrder, and refreshItem colours each one by its group hue and on state. items holds the
 * committed order, and workingItems holds the copy that paint draws, which is re-sorted while a
 * cell is dragged. On release the order goes back to the engine through writeOrder under the state
 * gate. A press that never changes slot toggles that module's switch instead, and a right press
 * restores the default order.
 */
#include "INTERFACE/EffectOrderStrip.h"
#include "INTERFACE/FrameHelpers.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/SoundOperations.h"
#include "ENGINE/SOUND/ModuleRenderers.h"
#include "PARAMS/Vocabulary.h"

#include <algorithm>

namespace
{
    // Looks up the palette hue for an order type by index; types outside 0..19 clamp to the
    // nearest end, so 25 reads the Spectralyser hue.
    float hueOfType (const TSKIN& skin, int type)
    {
        const auto& h = skin.palette.PE.GROUPS_HUE;
        const float hues[20] { h.Bgrm, h.Resonator, h.Drive_Pre, h.Filter, h.Amp, h.Eq_Band_1, h.Drive_Post, h.Soft_Clip_Pre,
                               h.Distorsion, h.Flanger, h.Phaser, h.Compressor, h.Filter_Smooth, h.Delay, h.Reverb, h.Dc,
                               h.Limiter, h.Soft_Clip_Post, h.Midi_Sc, h.Spectralyser };
        return hues[juce::jlimit (0, 19, type)];
    }

    // Maps a 0..1 alpha to a byte and clamps values outside that range, so 0.2 becomes 51.
    juce::uint8 alphaByte (float a) { return a <= 0.0f ? 0 : a >= 1.0f ? 255 : (juce::uint8) juce::roundToInt (a * 255.0f); }
}

FXORDER::FXORDER() : FramePanel ("FXORDER") {}

// Whether the module runs in the current sound: its engine state, which a matrix row driving
// the switch sets while the stored switch value stays as it is.
bool FXORDER::isModuleOn (int type) const
{
    using namespace ModuleRender;
    // Type 4 counts as on even when there is no engine.
    if (type == 4)
        return true;
    if (engine == nullptr || type < 0 || type > 19)
        return false;
    const auto& slot = engine->sounds[juce::jlimit (0, 3, engine->currentSound)];
    // The filter unit keeps its own switch, outside the effects table.
    if (type == 3)
        return slot.filterUnit.on;
    // The engine's module of each order type (the AMP and the filter unit apart).
    constexpr EffectModule modules[20] { ringRedux, resonator, drivePre, compressor, compressor, equaliser, drivePost,
                                         softClipPre, distortion, flanger, phaser, compressor, smoothFilter, delay, reverb,
                                         dcFilter, limiter, softClipPost, midiSidechain, spectraliser };
    return slot.effects.on[modules[type]];
}

void FXORDER::resized()
{
    const int W = getWidth(), H = getHeight();
    // The division truncates: a width of 405 over 20 cells gives 20-pixel cells, each drawn 19
    // wide for a 1-pixel gap, and the last 5 pixels stay empty.
    cellWidth = (int) ((float) W / (float) itemCount);
    // Starts from the default order, which reloadFromSound then replaces with the sound's stored
    // order.
    items.assign (itemCount, {});
    for (int i = 0; i < itemCount; ++i)
    {
        items[(size_t) i].type = i;
        items[(size_t) i].rect = { i * cellWidth, margin, cellWidth - 1, H - 2 * margin };
    }
    workingItems = items;
    reloadFromSound();
    if (engine != nullptr)
        fontHeight = engine->uiScale * 10.0f;
}

void FXORDER::refreshItem (int index)
{
    if (index < 0 || index >= (int) items.size())
        return;
    auto& item = items[(size_t) index];
    const auto& fx = skin->palette.PE.FX_CHAIN;
    item.name = Vocabulary::fxOrderNames[(size_t) juce::jlimit (0, 19, item.type)];
    const float h = hueOfType (*skin, item.type) / 360.0f;
    item.on = isModuleOn (item.type);
    float brightness = item.on ? fx.Text_Lum_On : fx.Text_Lum_Off;
    // Hues between 216 and 288 degrees get 0.2 more brightness when on; the clamp below caps the
    // result at 1.
    if (item.on && h > 0.6f && h < 0.8f)
        brightness += 0.2f;
    // Subtracting the floor wraps hues past 360 degrees, so a hue of 380 becomes 0.056.
    item.textColour = juce::Colour::fromHSV (h - std::floor (h), juce::jlimit (0.0f, 1.0f, item.on ? fx.Text_Sat_On : fx.Text_Sat_Off),
                                             juce::jlimit (0.0f, 1.0f, brightness), alphaByte (fx.Text_Alpha));
}

void FXORDER::reloadFromSound()
{
    // Does nothing until resized has built every cell.
    if (engine == nullptr || items.size() != (size_t) itemCount)
        return;
    const auto& order = engine->sounds[juce::jlimit (0, 3, engine->currentSound)].moduleOrder;
    for (int i = 0; i < itemCount; ++i)
    {
        const int t = order[i];
        if (t > 19 || t < 0)
            return;     // an empty place ends the shown order
        items[(size_t) i].type = t;
        refreshItem (i);
    }
    workingItems = items;
    repaint();
}

void FXORDER::refreshAll()
{
    for (int i = 0; i < (int) items.size(); ++i)
        refreshItem (i);
    workingItems = items;
    repaint();
}

void FXORDER::writeOrder()
{
    if (engine == nullptr || items.size() != (size_t) itemCount)
        return;
    auto& e = *engine;
    // The order is gathered before the gate is taken, so the gate is held only for the copy.
    int order[itemCount];
    for (int i = 0; i < itemCount; ++i)
        order[i] = items[(size_t) i].type;
    // The audio thread walks this table: it never sees it half written.
    const StateGate::ReplaceScope replace (e.stateGate);
    std::copy (order, order + itemCount, e.sounds[juce::jlimit (0, 3, e.currentSound)].moduleOrder);
}

void FXORDER::paint (juce::Graphics& g)
{
    const auto& fx = skin->palette.PE.FX_CHAIN;
    g.setColour (frame::withBrightnessFactor (fx.Bg, 0.8f, true));
    g.fillRect (getLocalBounds());
    if (engine == nullptr)
        return;

    // The font stays between 11 and 13 points, and it is drawn 10% smaller while page 2 is shown.
    fontHeight = juce::jlimit (11.0f, 13.0f, fontHeight);
    g.setFont (frame::font (*skin, fontHeight * (engine->pageShown[2] ? 0.9f : 1.0f), juce::Font::bold));
    const FxOrderItem* pressedShown = nullptr;
    for (const auto& item : workingItems)
    {
        const auto r = item.rect;
        g.setColour (frame::withBrightnessFactor (fx.Cell, 0.9f, true));
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
        g.setColour (frame::darkened (fx.Cell_Border));
        g.drawRoundedRectangle (r.toFloat(), 3.0f, 1.0f);
        // Two offset copies in half-opacity black give the label a shadow under the coloured text.
        g.setColour (juce::Colour (0x80000000));
        g.drawText (item.name, r.translated (-2, 4), juce::Justification::centredTop, false);
        g.drawText (item.name, r.translated (1, 1), juce::Justification::centredTop, false);
        g.setColour (item.textColour);
        g.drawText (item.name, r.translated (0, 2), juce::Justification::centredTop, false);
        // The pressed cell is found by type, not index, because workingItems is re-sorted during a
        // drag. It is drawn last so it stays above the others.
        if (item.type == pressedType)
            pressedShown = &item;
    }
    if (pressedShown != nullptr)
    {
        const auto r = pressedShown->rect;
        g.setColour (juce::Colour (0x80000000));
        g.fillRoundedRectangle (r.translated (-8, 4).toFloat(), 3.0f);
        g.setColour (frame::withBrightnessFactor (fx.Cell, 1.1f, true));
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
        g.setColour (fx.Cell_Selected_Border);
        g.drawRoundedRectangle (r.toFloat(), 3.0f, 1.0f);
        g.setColour (frame::withBrightnessFactor (pressedShown->textColour, 1.1f, true));
        g.drawText (pressedShown->name, r, juce::Justification::centredTop, false);
    }
    // The hover outline uses the rectangles in items, not the re-sorted working copy.
    if (hovered && hoveredItem >= 0 && hoveredItem < (int) items.size())
    {
        g.setColour (fx.Over);
        g.drawRoundedRectangle (items[(size_t) hoveredItem].rect.toFloat(), 3.0f, 1.0f);
    }
}

void FXORDER::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            "Processing Order | Clic : toggle On-Off, Drag : change order, RightClic : default order.", false);
    repaint();
}

void FXORDER::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void FXORDER::mouseMove (const juce::MouseEvent& event)
{
    if (! hovered)
        return;
    // A pointer over a gap between cells keeps the last hovered cell.
    for (int i = 0; i < (int) items.size(); ++i)
        if (items[(size_t) i].rect.contains (event.getPosition()))
        {
            if (i != hoveredItem)
            {
                hoveredItem = i;
                repaint();
            }
            return;
        }
}

void FXORDER::holdViewport()
{
    if (viewport == nullptr)
        return;
    // The mode is saved once per press, because this runs on every drag event after the mode has
    // already been set to never.
    if (! dragModeSaved)
    {
        savedDragMode = viewport->getScrollOnDragMode();
        dragModeSaved = true;
    }
    viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
}

void FXORDER::restoreViewport()
{
    if (viewport != nullptr && dragModeSaved)
        viewport->setScrollOnDragMode (savedDragMode);
    dragModeSaved = false;
}

void FXORDER::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr || items.size() != (size_t) itemCount)
        return;
    holdViewport();
    // An undo step is pushed on every press, even one that changes nothing.
    soundops::pushUndo (*engine, 2, "fx order change");
    pressed = true;
    mousePosition = event.getPosition();
    pressedItem = pressedType = -1;
    // A right press writes the default order at once. pressedItem stays -1, so the drag does
    // nothing and the release toggles no switch.
    if (event.mods.isRightButtonDown())
    {
        for (int i = 0; i < itemCount; ++i)
            items[(size_t) i].type = i;
        refreshAll();
        writeOrder();
    }
    else
        for (int i = 0; i < itemCount; ++i)
            if (items[(size_t) i].rect.contains (mousePosition))
            {
                pressedItem = i;
                pressedType = items[(size_t) i].type;
                // A press counts as a click until the drag moves the cell to another slot.
                click = true;
                break;
            }
    repaint();
}

void FXORDER::mouseDrag (const juce::MouseEvent& event)
{
    if (engine == nullptr || ! pressed)
        return;
    holdViewport();
    mousePosition = event.getPosition();
    // A drag that began outside every cell moves nothing.
    if (pressedItem < 0 || pressedItem >= (int) items.size())
        return;
    auto& moved = items[(size_t) pressedItem].rect;
    // The dragged cell's rectangle in items follows the pointer's x and stays centred vertically.
    moved.setPosition (mousePosition.x - moved.getWidth() / 2, (int) ((float) getHeight() * 0.5f) - moved.getHeight() / 2);
    workingItems = items;
    // Cells are ordered by centre. With 20-pixel cells, dragging cell 0 to a centre of 45 puts it
    // between cell 1 (centre 29) and cell 2 (centre 49), so it sorts to slot 1.
    std::sort (workingItems.begin(), workingItems.end(), [] (const FxOrderItem& a, const FxOrderItem& b)
               { return a.rect.getX() + a.rect.getWidth() / 2 < b.rect.getX() + b.rect.getWidth() / 2; });
    for (int i = 0; i < (int) workingItems.size(); ++i)
    {
        auto& item = workingItems[(size_t) i];
        // Every other cell snaps to the slot of its sorted index; the dragged cell keeps following
        // the pointer.
        if (item.type != pressedType)
            item.rect.setPosition (i * cellWidth, margin);
        else if (i != pressedItem)
            click = false;
    }
    repaint();
}

void FXORDER::mouseUp (const juce::MouseEvent&)
{
    // The viewport is restored before any check, so a release without a press still undoes
    // holdViewport.
    restoreViewport();
    if (engine == nullptr || ! pressed)
        return;
    auto& e = *engine;
    pressed = false;
    // Every cell, the dragged one included, snaps to its slot before the order is committed and
    // written.
    for (int i = 0; i < (int) workingItems.size(); ++i)
        workingItems[(size_t) i].rect.setPosition (i * cellWidth, margin);
    items = workingItems;
    writeOrder();

    // A click toggles the module's switch parameter; type 4 has no switch to toggle.
    if (click && pressedType >= 0 && pressedType != 4)
    {
        const int id = e.soundParams.moduleSwitchIds[pressedType];
        const int s = juce::jlimit (0, 3, e.currentSound);
        if (id >= 0)
        {
            // Any nonzero stored value counts as on, so the click writes 0; a stored 0 becomes 1.
            const float value = e.soundParamValues[s][id] == 0.0f ? 1.0f : 0.0f;
            e.setParamAndApply (s, id, value, true);
            // Turning a switch on also sets the parameter one id below it to 1.
            if (value == 1.0f && id > 0)
                e.setParamAndApply (s, id - 1, 1.0f, true);
            if (auto* parent = getParentComponent())
                parent->repaint();
            // Re-reads the order and recolours the cells from the engine state that the new value
            // produced.
            reloadFromSound();
        }
    }
    click = false;
    pressedItem = pressedType = -1;
    repaint();
    // onChanged runs on every release that followed a press, whether or not anything moved.
    onChanged();
}
