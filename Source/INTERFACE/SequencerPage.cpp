// The sequencer page's drawing: every widget of the current sound's slot from its relative box.

#include "INTERFACE/SequencerPage.h"
#include "ENGINE/DataManager.h"
#include "INTERFACE/SKIN/DrawingHelpers.h"

namespace
{
    // Gives the packed 0xAARRGGBB value that the relative-box drawing helpers take.
    uint32_t argb (juce::Colour c) noexcept { return c.getARGB(); }
    // Skin accents are offsets added to a base colour as plain 32-bit values.
    uint32_t add (juce::Colour a, juce::Colour b, uint32_t c = 0) noexcept { return a.getARGB() + b.getARGB() + c; }
    // Both overloads darken by the framework's 0.4 step and return a packed ARGB value.
    uint32_t darker (uint32_t c) noexcept { return juce::Colour (c).darker (0.4f).getARGB(); }
    uint32_t darker (juce::Colour c) noexcept { return c.darker (0.4f).getARGB(); }
    // A RelativeBox holds fractions of the page area, left, top, right and bottom, which the
    // helpers turn into pixels using area.
    RelativeBox box (float x0, float y0, float x1, float y1) noexcept { return { x0, y0, x1, y1 }; }
    // Reorders seq::Box's left, top, right and bottom into the same layout.
    RelativeBox box (const seq::Box& b) noexcept { return { b.left, b.top, b.right, b.bottom }; }

    // Fixed widget boxes in page fractions. For example, onOffButton on a 600-wide page spans x
    // 303 to 330.
    constexpr RelativeBox presetButton { 0.18f, 0.005f, 0.235f, 0.04f }, panicButton { 0.24f, 0.005f, 0.29f, 0.04f },
                          chainButton { 0.264f, 0.05f, 0.29f, 0.09f }, swingBox { 0.465f, 0.005f, 0.5f, 0.09f },
                          swingGridBox { 0.465f, 0.03f, 0.5f, 0.06f }, swingAmountBox { 0.465f, 0.06f, 0.5f, 0.09f },
                          onOffButton { 0.505f, 0.005f, 0.55f, 0.09f }, pianoRollBox { 0.035f, 0.35f, 0.55f, 0.95f },
                          loopBox { 0.035f, 0.955f, 0.55f, 0.99f };
}

SEQUENCER::SEQUENCER() : FramePanel ("SEQUENCER")
{
    // Initial size only. resized and paint work from whatever bounds the parent gives the page.
    setSize (600, 400);
}

void SEQUENCER::updateVisibility()
{
    // pageShown[3] is this page's visibility flag. Without an engine, visibility is left
    // unchanged.
    if (engine != nullptr)
        setVisible (engine->pageShown[3]);
}

void SEQUENCER::resized()
{
    // Set before the engine check, so a page with no engine still has a usable text height.
    relativeTextHeight = 0.01f;
    area = getLocalBounds();
    if (engine == nullptr)
        return;
    // Text height scales with the UI: a uiScale of 1.5 gives 0.015.
    relativeTextHeight = 0.01f * engine->uiScale;
    auto& m = engine->sequencer;
    if (m.skinChanged)
        m.skinChanged = 0;   // colours are read from the skin at paint time
}

//==============================================================================
void SEQUENCER::paint (juce::Graphics& g)
{
    // The background is filled before the engine and visibility check, so skin must already be set
    // by the first paint.
    g.fillAll (skin->palette.BASE_PALETTE.Bg0);
    if (engine == nullptr || ! engine->pageShown[3])
        return;
    paintPage (g);

    // While MIDI learn is armed, the pattern and rate selectors are covered in the LEARN colours,
    // on top of everything painted before.
    if (engine->midiLearnArmed)
    {
        for (auto* grid : { &engine->sequencer.patternSelector, &engine->sequencer.rateSelector })
        {
            const auto r = relativeToPixelRect (box (grid->left, grid->top, grid->right, grid->bottom), area);
            g.setColour (skin->palette.PE.LEARN.Midi_A);
            g.fillRect (r);
            g.setColour (skin->palette.PE.LEARN.Midi_B);
            g.drawRect (r, 1);
        }
    }
}

void SEQUENCER::paintPage (juce::Graphics& g)
{
    // Called from paint after the engine check; the helpers below dereference engine and skin
    // freely.
    auto& sk = skin->palette.SEQ;
    auto& m = engine->sequencer;
    // Everything on the page follows the current sound. The same index s selects slots, soundNames
    // and sounds.
    const int s = m.currentSoundIndex();
    auto& slot = m.slots[s];
    const float w = (float) area.getWidth(), h = (float) area.getHeight();
    const float fontScale = skin->look.fontScale;

    // Container fill over the whole page, drawn first so that every other widget lies on top of
    // it.
    fillRelativeBox (g, box (0, 0, 1, 1), argb (sk.BASE.Container), 0, 0.0f, true, area);

    g.setColour (sk.BASE.Sound_Name);
    g.setFont (juce::Font (skin->fontName, 18.0f * fontScale, juce::Font::bold | juce::Font::italic));
    // The name starts at 10% of the width: on a 600-pixel page that is x 60 with a width of 540.
    g.drawText (engine->soundNames[s], juce::Rectangle<int> ((int) (0.1f * w), 0, area.getWidth() - (int) (0.1f * w), area.getHeight()),
                juce::Justification::topLeft, false);

    g.setFont (juce::Font (12.0f * fontScale));
    // Panic and preset share the PANIC border colour for both their frame and their text.
    for (auto [b, text] : { std::pair<RelativeBox, const char*> { panicButton, "panic" }, { presetButton, "preset" } })
    {
        const auto r = relativeToPixelRect (b, area);
        g.setColour (sk.PANIC.BT_Border);
        g.drawRect (r, 1);
        g.drawText (text, r, juce::Justification::centred, false);
    }

    paintSelectors (g);
    paintChain (g);

    for (auto& pad : m.xyPads)
    {
        const auto r = relativeToPixelRect (box (pad.box), area);
        g.setColour (pad.pressed ? sk.XYPAD.Bg_On : sk.XYPAD.Bg_Off);
        g.fillRect (r);
        g.setColour (pad.pressed ? sk.XYPAD.Bg_Border_On : sk.XYPAD.Bg_Border_Off);
        g.drawRect (r, 1);
        drawRelativeText (g, box (pad.box), pad.caption, argb (sk.XYPAD.Text), 1.25f * relativeTextHeight, false, false, 1, 1, area);
        // padX and padY place the crosshair within the pad: a pad from 0.6 to 0.8 with padX 0.5
        // puts it at 0.7 of the width, 420 pixels on a 600-wide page.
        const float bx = (pad.box.left + pad.padX * (pad.box.right - pad.box.left)) * w;
        const float by = (pad.box.top + pad.padY * (pad.box.bottom - pad.box.top)) * h;
        g.setColour (pad.pressed ? sk.XYPAD.Line_On : sk.XYPAD.Line_Off);
        g.drawHorizontalLine ((int) by, (float) r.getX(), (float) r.getRight());
        g.drawVerticalLine ((int) bx, (float) r.getY(), (float) r.getBottom());
        g.setColour (pad.pressed ? sk.XYPAD.Ball_On : sk.XYPAD.Ball_Off);
        // A 10-pixel ball centred on the crosshair.
        g.fillEllipse (bx - 5.0f, by - 5.0f, 10.0f, 10.0f);
        // Hover adds a second frame over the pressed or unpressed frame.
        if (pad.hover)
        {
            g.setColour (sk.XYPAD.Over_Border);
            g.drawRect (r, 1);
        }
    }

    // The call order sets the stacking: the piano roll and the loop shading draw after the trigger
    // lane, and the buttons draw last.
    paintAutomationLanes (g);
    paintTrigger (g);
    paintVolume (g);
    paintPianoRoll (g);
    paintLoop (g);
    paintButtons (g);

    // Section labels, the play hint, the chain frame and the big pattern number.
    g.setColour (sk.BASE.Sections_Text);
    g.setFont (juce::Font (skin->fontName, relativeTextHeight * 1300.0f * fontScale, juce::Font::bold | juce::Font::italic));
    // Section labels sit at fixed page fractions, 80 by 20 pixels each.
    const int labelY = (int) (0.01f * h);
    g.drawText ("Rate", 1, labelY, 80, 20, juce::Justification::topLeft, false);
    g.drawText ("Pattern", (int) (0.038f * w), labelY, 80, 20, juce::Justification::topLeft, false);
    g.drawText ("Chainor", (int) (0.292f * w), labelY, 80, 20, juce::Justification::topLeft, false);

    // The hint shows whenever either the slot's sequencer or global play is off. It is
    // right-aligned in the 300 pixels to the left of the on/off button.
    if (slot.sequencerOn == 0 || m.playing == 0)
    {
        const auto on = relativeToPixelRect (onOffButton, area);
        g.setColour (sk.BASE.Info_Text);
        g.setFont (juce::Font (12.0f * fontScale));
        g.drawText ("  enable global play and seq --->", on.getX() - 300, on.getY(), 300, on.getHeight(),
                    juce::Justification::topRight, false);
    }

    // Without the global-hue switch, the hue steps 45 degrees per pattern, so pattern 3 gives 135.
    const float hue = sk.BASE.Pat_Number_Use_Global_Hue != 0 ? skin->palette.BASE_PALETTE.Base_Hue
                                                             : (float) m.shownPattern * 0.125f * 360.0f;
    // Colour A is the strong colour for the number and the frame, at alpha 0.7. Colour B is a
    // faint fill at alpha 0.05. Both use saturation 0.6.
    const uint32_t colourA = hslToArgb ({ 0.7f, hue, 0.6f, 0.4f });
    const uint32_t colourB = hslToArgb ({ 0.05f, hue, 0.6f, 0.3f });
    // While the chain runs, the whole page gets a faint tint framed in colour A.
    if (slot.chain.chainOn)
        fillRelativeBox (g, box (0, 0, 1, 1), colourB, colourA, 2.0f, false, area);
    // The shown pattern's number, in colour A at five times the text height.
    drawRelativeText (g, box (0, 0, 1, 1), juce::String (m.shownPattern) + " ", colourA, 5.0f * relativeTextHeight, true, true, 2, 1, area);
}

void SEQUENCER::paintSelectors (juce::Graphics& g)
{
    auto& sk = skin->palette.SEQ;
    auto& m = engine->sequencer;
    // One painter serves every cell grid. Only the text height differs between them.
    auto paintGrid = [&] (const CellGridSelector& grid, float textHeight)
    {
        for (int i = 0; i < (int) grid.cells.size(); ++i)
        {
            const auto& cell = grid.cells[(size_t) i];
            const bool chosen = cell.chosen != 0;
            uint32_t fill = argb (chosen ? sk.MX_BUTTONS.Cell_On : sk.MX_BUTTONS.Cell_Off);
            // The hovered cell gets the Hi colour composited over its on or off fill.
            if (grid.hover && grid.hoveredCell == i)
                fill = juce::Colour (fill).overlaidWith (sk.MX_BUTTONS.Hi).getARGB();
            fillRelativeBox (g, box (cell.box), fill, argb (chosen ? sk.MX_BUTTONS.Cell_Border_On : sk.MX_BUTTONS.Cell_Border_Off),
                             1.0f, true, area);
            drawRelativeText (g, box (cell.box), cell.label, argb (chosen ? sk.MX_BUTTONS.Cell_Text_On : sk.MX_BUTTONS.Cell_Text_Off),
                              textHeight, false, false, 0, 0, area);
        }
    };
    paintGrid (m.rateSelector, relativeTextHeight);
    paintGrid (m.patternSelector, relativeTextHeight);
    // The pattern tool grid's labels are drawn 5% smaller than the others.
    paintGrid (m.patternToolGrid, 0.95f * relativeTextHeight);
    paintGrid (m.laneToolGrid, relativeTextHeight);

    // Scale cells differ from the grids above: they test on instead of chosen, have no hover, and
    // use 0.7 of the grid's own outline thickness for their border.
    for (const auto& cell : m.scaleGrid.cells)
    {
        const bool on = cell.on != 0;
        fillRelativeBox (g, box (cell.box), argb (on ? sk.MX_BUTTONS.Cell_On : sk.MX_BUTTONS.Cell_Off),
                         argb (on ? sk.MX_BUTTONS.Cell_Border_On : sk.MX_BUTTONS.Cell_Border_Off),
                         0.7f * m.scaleGrid.outlineThickness, true, area);
        drawRelativeText (g, box (cell.box), cell.label, argb (on ? sk.MX_BUTTONS.Cell_Text_On : sk.MX_BUTTONS.Cell_Text_Off),
                          relativeTextHeight, true, false, 0, 0, area);
    }
}

void SEQUENCER::paintTrigger (juce::Graphics& g)
{
    auto& sk = skin->palette.SEQ.TRIGG;
    auto& m = engine->sequencer;
    const int s = m.currentSoundIndex();
    auto& lane = m.slots[s].trigger;
    // The pattern is clamped before it indexes on, length and velocity. The step count is clamped
    // to 1..stepsPerPattern, so the divisions by n below never see 0.
    const int p = seq::clampPattern (lane.currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, lane.stepCount);
    const float rowH = TrigorLane::rowBottom - TrigorLane::rowTop;
    const float w = (float) area.getWidth(), h = (float) area.getHeight();

    // Two background boxes: the dot row, and the gate area below it.
    for (auto b : { box (lane.x0, TrigorLane::rowTop, lane.x1, TrigorLane::rowBottom), box (lane.x0, TrigorLane::rowBottom, lane.x1, TrigorLane::gateBottom) })
        fillRelativeRoundedBox (g, b, darker (sk.Bg), 4.0f, darker (sk.Bg_Border), 0.0f, true, area);

    // Colours are kept per step so the gate pass below can reuse them. A step left with both fill
    // and border at 0 is skipped there.
    uint32_t fills[seq::stepsPerPattern] {}, borders[seq::stepsPerPattern] {};
    for (int i = 0; i < n; ++i)
    {
        // The edited step or the gate-drag step is highlighted, but only while painting or in gate
        // mode.
        const bool highlight = (lane.paintStarted || lane.gateMode) && (i == lane.editedStep || i == lane.gateDragStep);
        // The strong accent falls every 8 steps, or every 12 in triplet mode, with a weaker accent
        // every 4 steps. In triplet mode, step 8 gets the weaker accent and step 12 the strong
        // one.
        const bool mod8 = lane.triplet ? i % 12 == 0 : i % 8 == 0;
        const juce::Colour accentFill = mod8 ? sk.Mod8 : (i % 4 == 0 ? sk.Mod4 : juce::Colour());
        const juce::Colour accentBg = mod8 ? sk.Mod8_Bg : (i % 4 == 0 ? sk.Mod4_Bg : juce::Colour());
        // A step with no accent adds juce::Colour(), which packs to 0, so its background is Bg
        // alone, plus Hi_Bg when highlighted.
        const uint32_t background = add (accentBg, sk.Bg, highlight ? argb (sk.Hi_Bg) : 0u);
        fills[i] = add (sk.Step_Base, accentFill, highlight ? argb (sk.Hi) : 0u);
        borders[i] = argb (sk.Step_Border_Base) + (highlight ? argb (sk.Hi_Border) : 0u);
        // A step whose on value is exactly 0 gets neither a dot nor a gate bar.
        if (lane.on[p][i] == 0.0f)
            fills[i] = borders[i] = 0;

        // Step i starts i/n of the way across the lane: with 16 steps, step 4 starts a quarter of
        // the way.
        const float xi = lane.x0 + ((float) i / (float) n) * lane.width;
        fillRelativeRoundedBox (g, box (xi, TrigorLane::rowTop, xi + lane.stepWidth, TrigorLane::gateBottom), darker (background), 4.0f,
                                darker (sk.Grid_Border), 1.0f, true, area);
        // The dot is drawn only when on is exactly 1. The gate pass scales length by on, so a
        // fractional on value still draws a shorter bar.
        if (lane.on[p][i] == 1.0f)
        {
            const float cx = (lane.dotLeft[i] + 0.425f * lane.stepWidth) * w;
            const float cy = (TrigorLane::rowTop + 0.5f * rowH) * h;
            // The dot diameter follows the text height: a text height of 0.01 gives 10 pixels.
            const float d = juce::jmax (0.0f, relativeTextHeight * 1000.0f);
            g.setColour (juce::Colour (fills[i]));
            g.fillEllipse (cx - d / 2, cy - d / 2, d, d);
            // While playing, the current step gets a 15-pixel Dot_Current square when the lane's
            // onValue is 1.
            if (m.playing && i == lane.currentStep && lane.onValue == 1.0f)
            {
                g.setColour (sk.Dot_Current);
                g.fillRect (cx - 7.5f, cy - 7.5f, 15.0f, 15.0f);
            }
        }
    }
    for (int i = 0; i < n; ++i)
    {
        if (fills[i] == 0 && borders[i] == 0)
            continue;
        const float left = lane.dotLeft[i];
        // Gate length is a fraction of the lane width, scaled by on and cut at x1: a length of
        // 0.25 on a lane 0.4 wide extends the bar by 0.1.
        const float right = juce::jmin (left + lane.length[p][i] * lane.width * lane.on[p][i], lane.x1);
        // A velocity of 1 raises the bar's top two dot-row heights above gateBottom.
        const float top = TrigorLane::gateBottom - lane.velocity[p][i] * 2.0f * rowH;
        fillRelativeRoundedBox (g, box (left, top, right, TrigorLane::gateBottom), fills[i], 4.0f, borders[i], 1.0f, true, area);
    }

    // The playhead shows only while this sound is on and transport is playing: a line at its right
    // edge, then a Cursor fill.
    if (engine->sounds[s].soundOn && m.playing)
    {
        const float cx0 = lane.x0 + ((float) lane.currentStep / (float) n) * lane.width;
        const auto cursor = box (cx0, TrigorLane::rowTop, cx0 + lane.stepWidth, TrigorLane::gateBottom);
        g.setColour (juce::Colour (0x7788EE88u));
        g.drawLine (cursor.x1 * w, cursor.y0 * h, cursor.x1 * w, cursor.y1 * h, 1.0f);
        fillRelativeRoundedBox (g, cursor, argb (sk.Cursor), 4.0f, 0, 0.0f, true, area);
    }

    // The info text is right-aligned in the gate area.
    if (lane.infoShown)
    {
        g.setColour (sk.Text);
        g.setFont (juce::Font (12.0f * skin->look.fontScale));
        g.drawText (lane.infoText, relativeToPixelRect (box (lane.x0, TrigorLane::rowBottom, lane.x1, TrigorLane::gateBottom), area),
                    juce::Justification::topRight, false);
    }
}

void SEQUENCER::paintVolume (juce::Graphics& g)
{
    auto& sk = skin->palette.SEQ.STEPS;
    auto& m = engine->sequencer;
    auto& lane = m.slots[m.currentSoundIndex()].volume;
    // Clamped like the trigger lane, so the step width below never divides by 0.
    const int n = juce::jlimit (1, seq::stepsPerPattern, lane.stepCount);
    const float w = (float) area.getWidth(), h = (float) area.getHeight();
    // Each step's width: 16 steps over a 0.48-wide lane gives 0.03.
    const float sw = (lane.x1 - lane.x0) / (float) n;

    fillRelativeBox (g, box (lane.x0, lane.y0, lane.x1, lane.y1), argb (sk.Bg), argb (sk.Bg_Border), 1.0f, true, area);
    for (int i = 0; i < n; ++i)
    {
        const bool mod8 = lane.triplet ? i % 12 == 0 : i % 8 == 0;
        const juce::Colour accent = mod8 ? sk.Mod8_Bg : (i % 4 == 0 ? sk.Mod4_Bg : juce::Colour());
        const uint32_t background = add (accent, sk.Bg, i == lane.editedStep ? argb (sk.Hi_Bg) : 0u);
        const float xi = lane.x0 + (float) i * sw;
        fillRelativeBox (g, box (xi, lane.y0, xi + sw, lane.y1), background, argb (sk.Grid_Border), 1.0f, true, area);
    }

    // The path starts and ends on the lane's bottom edge, so it fills as an area. Each point's x
    // is a fraction of the lane width, and its value runs from the bottom (0) to the top (1).
    if (lane.envelopeCount > 0)
    {
        juce::Path path;
        path.startNewSubPath (lane.x0 * w, lane.y1 * h);
        for (int i = 0; i < lane.envelopeCount; ++i)
        {
            const auto& pt = lane.envelope[(size_t) i];
            path.lineTo ((lane.x0 + pt.x * (lane.x1 - lane.x0)) * w, (lane.y1 + pt.value * (lane.y0 - lane.y1)) * h);
        }
        path.lineTo (lane.x1 * w, lane.y1 * h);
        g.setColour (sk.Path_Fill);
        g.fillPath (path);
        g.setColour (sk.Path_Stroke);
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }

    // The cursor covers the current step's full column.
    if (m.playing)
    {
        const float cx = lane.x0 + (float) lane.currentStep * sw;
        fillRelativeBox (g, box (cx, lane.y0, cx + sw, lane.y1), argb (sk.Cursor), 0, 0.0f, true, area);
    }
}

void SEQUENCER::paintChain (juce::Graphics& g)
{
    auto& sk = skin->palette.SEQ.CHAINOR;
    auto& m = engine->sequencer;
    auto& chain = m.slots[m.currentSoundIndex()].chain;
    // The chain box is split into numChainCells cells of equal width.
    const float cw = (chain.x1 - chain.x0) / (float) seq::numChainCells;

    fillRelativeBox (g, box (chain.x0, chain.y0, chain.x1, chain.y1), argb (sk.Bg), argb (sk.Bg_Border), 1.0f, true, area);
    for (int i = 0; i < seq::numChainCells; ++i)
    {
        // Accents fall every 8 and every 4 cells. Unlike the steps, the chain has no triplet
        // spacing.
        const juce::Colour accent = i % 8 == 0 ? sk.Mod8_Bg : (i % 4 == 0 ? sk.Mod4_Bg : juce::Colour());
        const uint32_t background = add (accent, sk.Bg, i == chain.pressedCell ? argb (sk.Hi_Bg) : 0u);
        const auto cell = box (chain.x0 + (float) i * cw, chain.y0, chain.x0 + (float) (i + 1) * cw, chain.y1);
        fillRelativeBox (g, cell, background, argb (sk.Grid_Steps_Border), 1.0f, true, area);
        // The text colour depends on held. While the chain runs, the current cell's text adds
        // Text_Boost_Current to the packed value.
        uint32_t text = argb (chain.held ? sk.Text_On : sk.Text_Off);
        if (chain.chainOn && i == chain.currentCell)
            text += argb (sk.Text_Boost_Current);
        // Each cell value is shown multiplied by 7 and truncated: 0.5 shows 3 and 1.0 shows 7.
        drawRelativeText (g, cell, juce::String ((int) (chain.cells[i] * 7.0f)), text, relativeTextHeight, chain.held != 0, false, 0, 0, area);
    }
    if (chain.chainOn)
    {
        const float cx = chain.x0 + (float) chain.currentCell * cw;
        // A fill of 0 leaves only the current cell's border.
        fillRelativeBox (g, box (cx, chain.y0, cx + cw, chain.y1), 0, argb (sk.Step_Current_Border), 1.0f, false, area);
        // The bar's right edge is seq::frac of chainStart as a fraction of the chain width. The
        // jmax below keeps the bar at least 0.01 wide.
        const float head = chain.x0 + (float) seq::frac (chain.chainStart) * (chain.x1 - chain.x0);
        fillRelativeBox (g, box (chain.x0, chain.y0, juce::jmax (chain.x0 + 0.01f, head), chain.y1), argb (sk.Progress_Bar),
                         argb (sk.Progress_Bar_Border), 1.0f, false, area);
    }

    // The chain's range control uses the HRFLOOP colours, the same as the loop control.
    auto& hr = skin->palette.SEQ.HRFLOOP;
    const auto& f = chain.range;
    fillRelativeBox (g, box (f.left, f.top, f.right, f.bottom), argb (hr.Container), argb (hr.Container_Border), 1.0f, false, area);
    fillRelativeBox (g, box (f.bar), argb (hr.Off), 0, 0.0f, false, area);
    fillRelativeBox (g, box (f.startHandle), argb (f.startPressed ? hr.On : hr.Off), argb (f.startPressed ? hr.Border_On : hr.Border_Off), 1.0f, false, area);
    fillRelativeBox (g, box (f.endHandle), argb (f.endPressed ? hr.On : hr.Off), argb (f.endPressed ? hr.Border_On : hr.Border_Off), 1.0f, false, area);
    // Guide lines run from each handle's outer edge down to the chain's bottom.
    drawRelativeLine (g, f.startHandle.left, f.top, f.startHandle.left, chain.y1, 0xFF446644u, 1, true, area);
    drawRelativeLine (g, f.endHandle.right, f.top, f.endHandle.right, chain.y1, 0xFF446644u, 1, true, area);
}

void SEQUENCER::paintPianoRoll (juce::Graphics& g)
{
    auto& sk = skin->palette.SEQ.PIANO_ROLL;
    auto& m = engine->sequencer;
    const int s = m.currentSoundIndex();
    auto& slot = m.slots[s];
    auto& roll = slot.pianoRoll;
    auto& trigger = slot.trigger;
    const int p = seq::clampPattern (trigger.currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, trigger.stepCount);
    // Between 12 and 128 rows are shown. The lowest note is clamped so the top row never passes
    // note 127: a span of 24 allows a lowest note of up to 104.
    const int rows = juce::jlimit (12, 128, roll.visibleSpan);
    const int lowest = juce::jlimit (0, 128 - rows, roll.lowestNote);
    const auto& pr = pianoRollBox;
    const float rowH = (pr.y1 - pr.y0) / (float) rows;
    const float colW = (pr.x1 - pr.x0) / (float) n;

    fillRelativeBox (g, pr, argb (sk.Bg), argb (sk.Border), 1.0f, true, area);
    for (int r = 0; r < rows; ++r)
    {
        const int note = lowest + r;
        // Row 0 sits at the bottom, and each later row's bottom edge moves up by rowH.
        const float y1 = pr.y1 - (float) r * rowH;
        const int pc = note % 12;
        // Pitch classes 1, 3, 6, 8 and 10 are the black keys.
        const bool black = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
        uint32_t fill = argb (black ? sk.Keys_Black : sk.Bg);
        if (m.scaleGrid.scaleOn && m.scaleGrid.allows (note))
            fill += argb (sk.Keys_Scalor_Add);
        fillRelativeBox (g, box (pr.x0, y1 - rowH, pr.x1, y1), fill, argb (sk.Grid_Border), 1.0f, true, area);
        // Each C row is labelled with its octave, so note 60 reads C4.
        if (pc == 0)
            drawRelativeText (g, box (pr.x0, y1 - rowH, pr.x0 + colW, y1), "C" + juce::String (note / 12 - 1),
                              argb (sk.Info_Text), juce::jmin (relativeTextHeight, rowH * 0.9f), false, false, 1, 0, area);
    }
    // Vertical lines every 4 steps, coloured by their 16-, 8- or 4-step accent.
    for (int i = 0; i < n; i += 4)
    {
        const float x = pr.x0 + (float) i * colW;
        drawRelativeLine (g, x, pr.y0, x, pr.y1, argb (i % 16 == 0 ? sk.Mod16 : (i % 8 == 0 ? sk.Mod8 : sk.Mod4)), 1, true, area);
    }
    const auto noteColour = hslToArgb ({ 0.9f, skin->palette.BASE_PALETTE.Base_Hue, 0.6f, 0.55f });
    for (int i = 0; i < n; ++i)
    {
        if (trigger.on[p][i] != 1.0f)
            continue;
        // Only the low 7 bits choose the note. Notes outside the visible rows are skipped.
        const int note = roll.notes[p][i] & 0x7f;
        if (note < lowest || note >= lowest + rows)
            continue;
        const float x0 = pr.x0 + (float) i * colW;
        // Note length is a fraction of the roll's width, cut at its right edge.
        const float x1 = juce::jmin (pr.x1, x0 + trigger.length[p][i] * (pr.x1 - pr.x0));
        const float y1 = pr.y1 - (float) (note - lowest) * rowH;
        // While playing, the step that last sounded flashes in TRIGG.Flash.
        const bool sounding = m.playing && i == trigger.lastOnStep;
        fillRelativeRoundedBox (g, box (x0, y1 - rowH, x1, y1), sounding ? argb (skin->palette.SEQ.TRIGG.Flash) : noteColour, 2.0f,
                                argb (sk.Border), 1.0f, true, area);
    }
    if (m.playing)
    {
        const float x = pr.x0 + (float) trigger.currentStep * colW;
        fillRelativeBox (g, box (x, pr.y0, x + colW, pr.y1), argb (sk.Cursor_Line), 0, 0.0f, true, area);
    }
}

void SEQUENCER::paintAutomationLanes (juce::Graphics& g)
{
    auto& sk = skin->palette.SEQ.LANE;
    auto& m = engine->sequencer;
    auto& slot = m.slots[m.currentSoundIndex()];
    for (auto& lane : slot.lanes)
    {
        const auto b = box (lane.left, lane.top, lane.right, lane.bottom);
        fillRelativeBox (g, b, argb (sk.Bg), argb (sk.Bt), 1.0f, true, area);
        // The point count is clamped to 1..pointsPerLane, so pw never divides by 0.
        const int count = juce::jlimit (1, seq::pointsPerLane, lane.pointCount);
        const int p = seq::clampPattern (lane.currentPattern);
        const float pw = (lane.right - lane.left) / (float) count;
        // Dot colour: alpha 1 when enabled and 0.4 otherwise, Dot_Hue_Rec while recording,
        // saturation Dot_Sat and lightness 0.5.
        const uint32_t dot = hslToArgb ({ lane.enabled ? 1.0f : 0.4f, lane.recording ? sk.Dot_Hue_Rec : sk.Dot_Hue, sk.Dot_Sat, 0.5f });
        for (int i = 0; i < count; ++i)
        {
            // Each value is clamped to 0..1 and drawn as a bar rising from the lane's bottom.
            const float v = juce::jlimit (0.0f, 1.0f, lane.values[p][i]);
            const float x = lane.left + (float) i * pw;
            const float y = lane.bottom - v * (lane.bottom - lane.top);
            fillRelativeBox (g, box (x, y, x + pw, lane.bottom), dot, 0, 0.0f, true, area);
        }
        drawRelativeText (g, b, lane.idText + " " + lane.targetName, argb (skin->palette.SEQ.BASE.Info_Text), relativeTextHeight,
                          false, false, 1, 1, area);
    }
}

void SEQUENCER::paintLoop (juce::Graphics& g)
{
    auto& hr = skin->palette.SEQ.HRFLOOP;
    auto& m = engine->sequencer;
    auto& slot = m.slots[m.currentSoundIndex()];
    const auto& f = slot.loop;
    fillRelativeBox (g, loopBox, argb (hr.Container), 0, 0.0f, true, area);
    fillRelativeBox (g, box (f.bar), argb (hr.Off), 0, 0.0f, false, area);
    fillRelativeBox (g, box (f.startHandle), argb (f.startPressed ? hr.On : hr.Off), argb (f.startPressed ? hr.Border_On : hr.Border_Off), 1.0f, false, area);
    fillRelativeBox (g, box (f.endHandle), argb (f.endPressed ? hr.On : hr.Off), argb (f.endPressed ? hr.Border_On : hr.Border_Off), 1.0f, false, area);

    // With quantLength exactly 1, only the handles are drawn. Any other value marks the loop
    // region over the trigger rows.
    if (f.quantLength == 1.0f)
        return;
    auto& lp = skin->palette.SEQ.LOOP;
    const float left = slot.trigger.x0, right = slot.trigger.x1, top = TrigorLane::rowTop, bottom = f.top;
    // quantStart and quantEnd are fractions of the trigger lane: 0.25 and 0.75 on a lane from 0.1
    // to 0.5 put the lines at 0.2 and 0.4.
    const float start = left + f.quantStart * (right - left), end = left + f.quantEnd * (right - left);
    drawRelativeLine (g, start, top, start, bottom, argb (lp.Lines), 3, true, area);
    drawRelativeLine (g, end, top, end, bottom, argb (lp.Lines), 3, true, area);
    // Everything outside the loop is darkened and everything inside it is lightened.
    fillRelativeBox (g, box (end, top, right, bottom), argb (lp.Darken), 0, 0.0f, true, area);
    fillRelativeBox (g, box (left, top, start, bottom), argb (lp.Darken), 0, 0.0f, true, area);
    fillRelativeBox (g, box (start, top, end, bottom), argb (lp.Lighten), 0, 0.0f, true, area);
}

void SEQUENCER::paintButtons (juce::Graphics& g)
{
    auto& sk = skin->palette.SEQ;
    auto& m = engine->sequencer;
    auto& slot = m.slots[m.currentSoundIndex()];

    const bool chainOn = slot.chain.chainOn != 0;
    // The chain button's border uses its text colour.
    fillRelativeRoundedBox (g, chainButton, argb (chainOn ? sk.CHAINOR.BT_On : sk.CHAINOR.BT_Off), 4.0f,
                            argb (chainOn ? sk.CHAINOR.BT_Text_On : sk.CHAINOR.BT_Text_Off), 1.0f, true, area);
    drawRelativeText (g, chainButton, ">", argb (chainOn ? sk.CHAINOR.BT_Text_On : sk.CHAINOR.BT_Text_Off), relativeTextHeight,
                      false, false, 0, 0, area);

    // Swing settings are stored per pattern, indexed by the clamped current pattern.
    const auto& swing = slot.swing[seq::clampPattern (slot.currentPattern)];
    const bool swingOn = swing.on != 0;
    const uint32_t border = argb (swingOn ? sk.SWING.BT_Border_On_BT_On : sk.SWING.BT_Border_Off);
    const uint32_t text = argb (swingOn ? sk.SWING.Value_On : sk.SWING.Value_Off);
    fillRelativeBox (g, swingBox, argb (sk.SWING.BT_Off), border, 1.0f, true, area);
    fillRelativeRoundedBox (g, swingGridBox, 0, 4.0f, border, 1.0f, true, area);
    fillRelativeRoundedBox (g, swingAmountBox, 0, 4.0f, border, 1.0f, true, area);
    drawRelativeText (g, swingBox, "swing", text, relativeTextHeight, false, false, 0, 1, area);
    // While a swing field is being dragged, 0xDFDFE0 is subtracted from its packed text colour.
    drawRelativeText (g, swingGridBox, swing.gridLabel, swingGridDrag && swingDragged ? text - 0xDFDFE0u : text, relativeTextHeight, false, false, 0, 0, area);
    drawRelativeText (g, swingAmountBox, swing.amountText, swingAmountDrag && swingDragged ? text - 0xDFDFE0u : text, relativeTextHeight, false, false, 0, 0, area);

    const bool seqOn = slot.sequencerOn != 0;
    fillRelativeRoundedBox (g, onOffButton, argb (seqOn ? sk.ONOFF.BG_On : sk.ONOFF.BG_Off), 8.0f,
                            argb (seqOn ? sk.ONOFF.Border_On : sk.ONOFF.Border_Off), 1.0f, true, area);
    // Character 0x25BA, a right-pointing triangle, drawn at 1.5 times the text height.
    drawRelativeText (g, onOffButton, juce::String::charToString ((juce::juce_wchar) 0x25BA), argb (sk.ONOFF.Text),
                      1.5f * relativeTextHeight, false, false, 0, 0, area);
}
