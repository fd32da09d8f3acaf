// The sequencer page's drawing: every widget of the current sound's slot from its relative box.

#include "INTERFACE/SEQUENCER/SequencerPage.h"
#include "ENGINE/DataManager.h"
#include "INTERFACE/SKIN/DrawingHelpers.h"

namespace
{
    // Colours are handed to the relative drawing helpers as raw 32-bit ARGB values.
    uint32_t argb (juce::Colour c) noexcept { return c.getARGB(); }
    // Skin accents are offsets added to a base colour as plain 32-bit values.
    uint32_t add (juce::Colour a, juce::Colour b, uint32_t c = 0) noexcept { return a.getARGB() + b.getARGB() + c; }
    // Both overloads darken by 0.4.
    uint32_t darker (uint32_t c) noexcept { return juce::Colour (c).darker (0.4f).getARGB(); }
    uint32_t darker (juce::Colour c) noexcept { return c.darker (0.4f).getARGB(); }
    RelativeBox box (float x0, float y0, float x1, float y1) noexcept { return { x0, y0, x1, y1 }; }
    // Copies a seq::Box's edges into the helpers' box type.
    RelativeBox box (const seq::Box& b) noexcept { return { b.left, b.top, b.right, b.bottom }; }

    // Relative {left, top, right, bottom} boxes of the fixed controls. They must match the hit
    // boxes in SequencerEvents.cpp, or presses and drawings fall apart.
    constexpr RelativeBox presetButton { 0.18f, 0.005f, 0.235f, 0.04f }, panicButton { 0.24f, 0.005f, 0.29f, 0.04f },
                          chainButton { 0.264f, 0.05f, 0.29f, 0.09f }, swingBox { 0.465f, 0.005f, 0.5f, 0.09f },
                          swingGridBox { 0.465f, 0.03f, 0.5f, 0.06f }, swingAmountBox { 0.465f, 0.06f, 0.5f, 0.09f },
                          onOffButton { 0.505f, 0.005f, 0.55f, 0.09f }, pianoRollBox { 0.035f, 0.35f, 0.55f, 0.95f },
                          loopBox { 0.035f, 0.955f, 0.55f, 0.99f };
}

SEQUENCER::SEQUENCER() : FramePanel ("SEQUENCER")
{
    // This is only an initial size; every drawn position is derived from area, which resized sets.
    setSize (600, 400);
}

void SEQUENCER::updateVisibility()
{
    // Visibility follows the same pageShown[3] flag that the dispatcher checks before handling
    // events.
    if (engine != nullptr)
        setVisible (engine->pageShown[3]);
}

juce::RectangleList<int> SEQUENCER::movingParts() const
{
    // Collects pixel rectangles of the piano roll with its scroller, the trigger rows down to the
    // volume lane's bottom, the chain while it is on, and each lane that is enabled or recording.
    // Without an engine the list is empty.
    juce::RectangleList<int> parts;
    if (engine == nullptr)
        return parts;
    const auto& m = engine->sequencer;
    const auto& slot = m.slots[m.currentSoundIndex()];
    // Outlines reach a pixel or two past their boxes.
    auto addBox = [&] (float x0, float y0, float x1, float y1) { parts.add (relativeToPixelRect (box (x0, y0, x1, y1), area).expanded (2)); };

    const auto& roll = slot.pianoRoll;
    // The right edge takes the larger of the grid's and scroller's right, so the scroller is
    // included when it extends past the grid.
    addBox (roll.left, roll.top, juce::jmax (roll.right, roll.scrollerTrack.right), roll.bottom);
    // One rectangle spans from the trigger's top row to the volume lane's bottom edge.
    addBox (slot.trigger.x0, TrigorLane::rowTop, slot.trigger.x1, slot.volume.y1);
    if (slot.chain.chainOn)
        addBox (slot.chain.x0, slot.chain.y0, slot.chain.x1, slot.chain.y1);
    for (const auto& lane : slot.lanes)
        if (lane.enabled || lane.recording.load() || lane.xyRecording)
            addBox (lane.laneBox.left, lane.laneBox.top, lane.laneBox.right, lane.laneBox.bottom);
    return parts;
}

void SEQUENCER::resized()
{
    // Without an engine, text height stays at the base 0.01 of the page height.
    relativeTextHeight = 0.01f;
    area = getLocalBounds();
    if (engine == nullptr)
        return;
    // The base height is scaled by the interface text setting: a scale of 1.5 gives 0.015.
    relativeTextHeight = 0.01f * engine->interfaceTextScale;
    // The widgets' colours are read from the skin as the page paints, not stored here: a skin
    // change does not resize the page, so colours stored at resize would stay the old skin's.
    auto& m = engine->sequencer;
    // The skin-change flag is only cleared here; nothing is rebuilt for it.
    if (m.skinChanged)
        m.skinChanged = 0;
}

//==============================================================================
void SEQUENCER::paint (juce::Graphics& g)
{
    // The background is filled even without an engine or while the page is hidden, so the
    // component never shows undrawn pixels.
    g.fillAll (skin->palette.BASE_PALETTE.Bg0);
    if (engine == nullptr || ! engine->pageShown[3])
        return;
    paintPage (g);

    // In learn mode, both learnable selectors are covered with a fill and an outline after the
    // page, so the cover sits on top.
    if (engine->midiLearnMode)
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
    auto& sk = skin->palette.SEQ;
    auto& m = engine->sequencer;
    // What the audio thread only marked: the selectors' cells.
    if (m.selectorsStale.exchange (false, std::memory_order_acq_rel))
    {
        // The exchange above reads and clears the flag in one step, so a mark the audio thread
        // sets during this refresh stays for the next paint. acq_rel makes the audio thread's
        // writes made before its mark visible here.
        m.rateSelector.refreshAllCells();
        m.patternSelector.refreshAllCells();
    }
    const int s = m.currentSoundIndex();
    auto& slot = m.slots[s];
    const float w = (float) area.getWidth(), h = (float) area.getHeight();
    const float fontScale = skin->look.fontScale;

    // Covers the whole page with the container colour before any widget is drawn.
    fillRelativeBox (g, box (0, 0, 1, 1), argb (sk.BASE.Container), 0, 0.0f, true, area);

    g.setColour (sk.BASE.Sound_Name);
    g.setFont (juce::Font (skin->fontName, 18.0f * fontScale, juce::Font::bold | juce::Font::italic));
    // The sound name is drawn from 10% of the width to the right edge, top-left aligned.
    g.drawText (engine->soundNames[s], juce::Rectangle<int> ((int) (0.1f * w), 0, area.getWidth() - (int) (0.1f * w), area.getHeight()),
                juce::Justification::topLeft, false);

    g.setFont (juce::Font (12.0f * fontScale));
    // Panic and preset are drawn as outlines only, with their text in the border colour.
    for (auto [b, text] : { std::pair<RelativeBox, const char*> { panicButton, "panic" }, { presetButton, "preset" } })
    {
        const auto r = relativeToPixelRect (b, area);
        g.setColour (sk.PANIC.BT_Border);
        g.drawRect (r, 1);
        g.drawText (text, r, juce::Justification::centred, false);
    }

    // Painting order is stacking order: later widgets cover earlier ones. paintTrigger must run
    // before paintPianoRoll, because it stores the flash colour that the sounding note block uses.
    paintSelectors (g);
    paintChain (g);

    // XY pads: box, ball, caption, the cross lines through the ball, the hover outline.
    for (auto& pad : m.xyPads)
    {
        const auto r = relativeToPixelRect (box (pad.box), area);
        fillRelativeBox (g, box (pad.box), argb (pad.pressed ? sk.XYPAD.Bg_On : sk.XYPAD.Bg_Off),
                         argb (pad.pressed ? sk.XYPAD.Bg_Border_On : sk.XYPAD.Bg_Border_Off), 1.0f, false, area);
        // The ball sits at the pad's relative padX and padY, and the two lines cross through it.
        drawRelativeMarker (g, { pad.padX, pad.padY }, argb (pad.pressed ? sk.XYPAD.Ball_On : sk.XYPAD.Ball_Off), 10.0f, true, area);
        drawRelativeText (g, box (pad.box), pad.caption, argb (sk.XYPAD.Text), 1.25f * relativeTextHeight, false, false, 1, 1, area);
        const uint32_t line = argb (pad.pressed ? sk.XYPAD.Line_On : sk.XYPAD.Line_Off);
        drawRelativeLine (g, pad.box.left, pad.padY, pad.box.right, pad.padY, line, 1, true, area);
        drawRelativeLine (g, pad.padX, pad.box.top, pad.padX, pad.box.bottom, line, 1, true, area);
        if (pad.hover)
        {
            g.setColour (sk.XYPAD.Over_Border);
            g.drawRect (r, 1);
        }
    }

    paintAutomationLanes (g);
    paintTrigger (g);
    paintVolume (g);
    paintPianoRoll (g);
    paintLoop (g);
    paintButtons (g);

    // Section labels, the play hint, the chain frame and the big pattern number.
    g.setColour (sk.BASE.Sections_Text);
    // The font height is relativeTextHeight * 1300: at the base 0.01 that is 13 points before
    // fontScale.
    g.setFont (juce::Font (skin->fontName, relativeTextHeight * 1300.0f * fontScale, juce::Font::bold | juce::Font::italic));
    const int labelY = (int) (0.01f * h);
    g.drawText ("Rate", 1, labelY, 80, 20, juce::Justification::topLeft, false);
    g.drawText ("Pattern", (int) (0.038f * w), labelY, 80, 20, juce::Justification::topLeft, false);
    g.drawText ("Chainor", (int) (0.292f * w), labelY, 80, 20, juce::Justification::topLeft, false);
    // Pixel x just past the "Chainor" label plus 8 px, measured with the label font that is still
    // current.
    const int chainorEnd = (int) (0.292f * w) + g.getCurrentFont().getStringWidth ("Chainor") + 8;

    // The hint shows when this sound's sequencer is off or playback is stopped.
    if (slot.sequencerOn == 0 || m.playing == 0)
    {
        // The hint points at the on/off button across the swing control: it sits between the
        // "Chainor" label and the swing box, shrunk to fit, so it writes over neither.
        const auto on = relativeToPixelRect (onOffButton, area);
        const int right = relativeToPixelRect (swingBox, area).getX() - 2;
        // The hint box starts at most 300 px left of the swing box and never left of chainorEnd.
        // When the two cross, the width clamps to 0, and drawFittedText may squeeze the text to
        // 0.6 of its width.
        const int left = juce::jmax (chainorEnd, right - 300);
        g.setColour (sk.BASE.Info_Text);
        g.setFont (juce::Font (12.0f * fontScale));
        g.drawFittedText ("  enable global play and seq --->", left, on.getY(), juce::jmax (0, right - left),
                          juce::roundToInt (14.0f * fontScale), juce::Justification::topRight, 1, 0.6f);
    }

    // Unless the global hue is chosen, each pattern number moves the hue by 45 degrees: pattern 3
    // gives 135.
    const float hue = sk.BASE.Pat_Number_Use_Global_Hue != 0 ? skin->palette.BASE_PALETTE.Base_Hue
                                                             : (float) m.shownPattern * 0.125f * 360.0f;
    // Two colours share the hue: colourA draws the number and the chain frame's border, and
    // colourB fills the frame.
    const uint32_t colourA = hslToArgb ({ 0.7f, hue, 0.6f, 0.4f });
    const uint32_t colourB = hslToArgb ({ 0.05f, hue, 0.6f, 0.3f });
    if (slot.chain.chainOn)
        fillRelativeBox (g, box (0, 0, 1, 1), colourB, colourA, 2.0f, false, area);
    // The big pattern number gets a trailing space to keep it off the right edge.
    drawRelativeText (g, box (0, 0, 1, 1), juce::String (m.shownPattern) + " ", colourA, 5.0f * relativeTextHeight, true, true, 2, 1, area);
}

void SEQUENCER::paintSelectors (juce::Graphics& g)
{
    auto& sk = skin->palette.SEQ;
    auto& m = engine->sequencer;
    // Rounded cells without outline, labels bold and italic; the hovered cell outlined in
    // the highlight colour, and filled with it while pressed.
    auto paintGrid = [&] (const CellGridSelector& grid, float textHeight)
    {
        for (int i = 0; i < (int) grid.cells.size(); ++i)
        {
            const auto& cell = grid.cells[(size_t) i];
            const bool chosen = cell.chosen != 0;
            // Cells are filled only, with no outline; the chosen flag selects both the fill colour
            // and the text colour.
            fillRelativeRoundedBox (g, box (cell.box), argb (chosen ? sk.MX_BUTTONS.Cell_On : sk.MX_BUTTONS.Cell_Off), 6.0f, 0, 0.0f,
                                    true, area);
            drawRelativeText (g, box (cell.box), cell.label, argb (chosen ? sk.MX_BUTTONS.Cell_Text_On : sk.MX_BUTTONS.Cell_Text_Off),
                              textHeight, true, true, 0, 0, area);
        }
        // hoveredCell -1, set when the pointer leaves a tool grid, draws no outline. The range
        // check also guards against a grid with fewer cells.
        if (grid.hoveredCell >= 0 && grid.hoveredCell < (int) grid.cells.size())
        {
            const auto r = relativeToPixelRect (box (grid.cells[(size_t) grid.hoveredCell].box), area);
            g.setColour (sk.MX_BUTTONS.Hi);
            g.drawRect (r, 1);
            // While pressed, the highlight colour fills the same rectangle it outlines.
            if (grid.pressedFill)
                g.fillRect (r);
        }
    };
    paintGrid (m.rateSelector, relativeTextHeight);
    paintGrid (m.patternSelector, relativeTextHeight);
    // Pattern tool labels use 0.95 of the normal text height; the other grids use the full height.
    paintGrid (m.patternToolGrid, 0.95f * relativeTextHeight);
    paintGrid (m.laneToolGrid, relativeTextHeight);

    for (const auto& cell : m.scaleGrid.cells)
    {
        const bool on = cell.on != 0;
        // Scale cells have outlines at 0.7 of the grid's own outline thickness, coloured by their
        // on state.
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
    // The pattern is clamped, and n is kept in 1..stepsPerPattern so the divisions by n never see
    // zero and indices stay inside the per-step arrays. A stepCount of 0 draws one step.
    const int p = seq::clampPattern (lane.currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, lane.stepCount);
    const float rowH = TrigorLane::rowBottom - TrigorLane::rowTop;
    const float w = (float) area.getWidth(), h = (float) area.getHeight();

    // Two background rows: the dot row and the gate row beneath it.
    for (auto b : { box (lane.x0, TrigorLane::rowTop, lane.x1, TrigorLane::rowBottom), box (lane.x0, TrigorLane::rowBottom, lane.x1, TrigorLane::gateBottom) })
        fillRelativeRoundedBox (g, b, darker (sk.Bg), 4.0f, darker (sk.Bg_Border), 0.0f, true, area);

    // Zero-initialised per-step colours feed the gate-bar pass below. A zero pair marks a step
    // with nothing to draw.
    uint32_t fills[seq::stepsPerPattern] {}, borders[seq::stepsPerPattern] {};
    for (int i = 0; i < n; ++i)
    {
        const bool highlight = (lane.paintStarted || lane.gateMode) && (i == lane.editedStep || i == lane.gateDragStep);
        // Accents: without triplets, every 8th step gets Mod8 and every other 4th gets Mod4. With
        // triplets, the strong accent is every 12th step, so step 8 gets Mod4 and step 12 gets
        // Mod8.
        const bool mod8 = lane.triplet ? i % 12 == 0 : i % 8 == 0;
        const juce::Colour accentFill = mod8 ? sk.Mod8 : (i % 4 == 0 ? sk.Mod4 : juce::Colour());
        const juce::Colour accentBg = mod8 ? sk.Mod8_Bg : (i % 4 == 0 ? sk.Mod4_Bg : juce::Colour());
        // Colours are summed as raw ARGB values; a default juce::Colour is zero and adds nothing
        // when there is no accent or highlight.
        const uint32_t background = add (accentBg, sk.Bg, highlight ? argb (sk.Hi_Bg) : 0u);
        fills[i] = add (sk.Step_Base, accentFill, highlight ? argb (sk.Hi) : 0u);
        borders[i] = argb (sk.Step_Border_Base) + (highlight ? argb (sk.Hi_Border) : 0u);
        // A step whose on value is exactly 0 gets no dot colour and no gate bar.
        if (lane.on[p][i] == 0.0f)
            fills[i] = borders[i] = 0;

        // Steps are spaced at width / n; each cell is stepWidth wide.
        const float xi = lane.x0 + ((float) i / (float) n) * lane.width;
        fillRelativeRoundedBox (g, box (xi, TrigorLane::rowTop, xi + lane.stepWidth, TrigorLane::gateBottom), darker (background), 4.0f,
                                darker (sk.Grid_Border), 1.0f, true, area);
        // Only an on value of exactly 1 shows a dot. The diameter is relativeTextHeight * 1000, so
        // 10 px at the base text height.
        if (lane.on[p][i] == 1.0f)
        {
            const float cx = (lane.dotLeft[i] + 0.425f * lane.stepWidth) * w;
            const float cy = (TrigorLane::rowTop + 0.5f * rowH) * h;
            const float d = juce::jmax (0.0f, relativeTextHeight * 1000.0f);
            g.setColour (juce::Colour (fills[i]));
            g.fillEllipse (cx - d / 2, cy - d / 2, d, d);
            // The 15 px square marks the playing step only while its on value is 1.
            if (i == lane.currentStep && lane.onValue == 1.0f)
            {
                g.setColour (sk.Dot_Current);
                g.fillRect (cx - 7.5f, cy - 7.5f, 15.0f, 15.0f);
            }
        }
    }
    // Gate bars are a second pass, so neighbouring step cells drawn in the first loop cannot cover
    // them.
    for (int i = 0; i < n; ++i)
    {
        if (fills[i] == 0 && borders[i] == 0)
            continue;
        const float left = lane.dotLeft[i];
        // Bar width is length * lane width * on, cut at x1: length 0.125 on a 0.4-wide lane gives
        // 0.05 of the page.
        const float right = juce::jmin (left + lane.length[p][i] * lane.width * lane.on[p][i], lane.x1);
        // Bar height is velocity * 2 row heights above gateBottom: velocity 0.5 rises one row.
        const float top = TrigorLane::gateBottom - lane.velocity[p][i] * 2.0f * rowH;
        fillRelativeRoundedBox (g, box (left, top, right, TrigorLane::gateBottom), fills[i], 4.0f, borders[i], 1.0f, true, area);
    }

    if (engine->sounds[s].soundOn)
    {
        const float cx0 = lane.x0 + ((float) lane.currentStep / (float) n) * lane.width;
        const auto cursorBox = box (cx0, TrigorLane::rowTop, cx0 + lane.stepWidth, TrigorLane::gateBottom);

        // The last triggered step's gate bar flashes and fades as the cursor moves on; before
        // any step has played there is nothing to flash.
        const bool played = lane.lastOnStep >= 0;
        // The step is clamped so array reads stay valid while lastOnStep is -1; played keeps that
        // case from drawing.
        const int f = juce::jlimit (0, n - 1, lane.lastOnStep);
        const float flashLeft = lane.dotLeft[f];
        const float flashRight = juce::jmin (flashLeft + lane.length[p][f] * lane.width * lane.on[p][f], lane.x1);
        // Fade starts at 0.6 at the flashed bar's left and drops 0.6 for every 0.3 of page width
        // the cursor has moved. A cursor 0.075 to the right gives 0.45, or alpha 115.
        const float fade = played ? juce::jlimit (0.0f, 1.0f, 0.6f - (cx0 - flashLeft) * 0.6f / 0.3f) : 0.0f;
        const auto flash = juce::Colour (sk.Flash).withAlpha ((juce::uint8) juce::roundToInt (fade * 255.0f));
        // The flash colour is stored on the lane, and paintPianoRoll fills the sounding block with
        // it later in this same paint.
        lane.flashColour = flash.getARGB();
        // The flash is drawn only while the cursor has not passed the bar's right edge.
        if (played && lane.on[p][f] == 1.0f && cx0 <= flashRight)
        {
            fillRelativeRoundedBox (g, box (flashLeft, TrigorLane::gateBottom - lane.velocity[p][f] * 2.0f * rowH, flashRight, TrigorLane::gateBottom),
                                    lane.flashColour, 4.0f, flash.brighter (0.4f).getARGB(), 2.0f, true, area);
        }
        g.setColour (juce::Colour (0x7788EE88u));
        // A thin line marks the cursor box's right edge.
        g.drawLine (cursorBox.x1 * w, cursorBox.y0 * h, cursorBox.x1 * w, cursorBox.y1 * h, 1.0f);
        fillRelativeRoundedBox (g, cursorBox, argb (sk.Cursor), 4.0f, 0, 0.0f, true, area);
    }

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
    lane.rebuildEnvelope();     // the pattern or rate may have changed on the audio thread
    const int n = juce::jlimit (1, seq::stepsPerPattern, lane.stepCount);
    const float w = (float) area.getWidth(), h = (float) area.getHeight();
    // sw is one step's width; the volume lane divides its own box, not the trigger's.
    const float sw = (lane.x1 - lane.x0) / (float) n;

    fillRelativeBox (g, box (lane.x0, lane.y0, lane.x1, lane.y1), argb (sk.Bg), argb (sk.Bg_Border), 1.0f, true, area);
    for (int i = 0; i < n; ++i)
    {
        const bool mod8 = lane.triplet ? i % 12 == 0 : i % 8 == 0;
        const juce::Colour accent = mod8 ? sk.Mod8_Bg : (i % 4 == 0 ? sk.Mod4_Bg : juce::Colour());
        // The edited step adds Hi_Bg on top of its accent and base colour.
        const uint32_t background = add (accent, sk.Bg, i == lane.editedStep ? argb (sk.Hi_Bg) : 0u);
        const float xi = lane.x0 + (float) i * sw;
        fillRelativeBox (g, box (xi, lane.y0, xi + sw, lane.y1), background, argb (sk.Grid_Border), 1.0f, true, area);
    }

    if (lane.envelopeCount > 0)
    {
        juce::Path path;
        // The path starts and ends on the lane's bottom edge, so the fill closes along the bottom.
        // Point x and value are fractions of the lane: value 1 reaches y0, and value 0 stays on
        // y1.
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

    // The volume cursor covers one full step at currentStep.
    const float cx = lane.x0 + (float) lane.currentStep * sw;
    fillRelativeBox (g, box (cx, lane.y0, cx + sw, lane.y1), argb (sk.Cursor), 0, 0.0f, true, area);
}

void SEQUENCER::paintChain (juce::Graphics& g)
{
    auto& sk = skin->palette.SEQ.CHAINOR;
    auto& m = engine->sequencer;
    auto& chain = m.slots[m.currentSoundIndex()].chain;
    // The chain box splits into numChainCells equal cells.
    const float cw = (chain.x1 - chain.x0) / (float) seq::numChainCells;

    fillRelativeBox (g, box (chain.x0, chain.y0, chain.x1, chain.y1), argb (sk.Bg), argb (sk.Bg_Border), 1.0f, true, area);
    for (int i = 0; i < seq::numChainCells; ++i)
    {
        const juce::Colour accent = i % 8 == 0 ? sk.Mod8_Bg : (i % 4 == 0 ? sk.Mod4_Bg : juce::Colour());
        const uint32_t background = add (accent, sk.Bg, i == chain.pressedCell ? argb (sk.Hi_Bg) : 0u);
        const auto cell = box (chain.x0 + (float) i * cw, chain.y0, chain.x0 + (float) (i + 1) * cw, chain.y1);
        fillRelativeBox (g, cell, background, argb (sk.Grid_Steps_Border), 1.0f, true, area);
        // The current cell adds Text_Boost_Current as a raw ARGB sum, only while chain mode is on.
        uint32_t text = argb (chain.held ? sk.Text_On : sk.Text_Off);
        if (chain.chainOn && i == chain.currentCell)
            text += argb (sk.Text_Boost_Current);
        // A cell's value shows as cells * 7 truncated: 0.5 shows 3, and 1.0 shows 7.
        drawRelativeText (g, cell, juce::String ((int) (chain.cells[i] * 7.0f)), text, relativeTextHeight, chain.held != 0, false, 0, 0, area);
    }
    if (chain.chainOn)
    {
        const float cx = chain.x0 + (float) chain.currentCell * cw;
        fillRelativeBox (g, box (cx, chain.y0, cx + cw, chain.y1), 0, argb (sk.Step_Current_Border), 1.0f, false, area);
        // The progress bar grows from the chain's left to seq::frac (chainStart) of its width.
        const float head = chain.x0 + (float) seq::frac (chain.chainStart) * (chain.x1 - chain.x0);
        fillRelativeBox (g, box (chain.x0, chain.y0, head, chain.y1), argb (sk.Progress_Bar), argb (sk.Progress_Bar_Border), 1.0f,
                         false, area);
    }

    auto& hr = skin->palette.SEQ.HRFLOOP;
    const auto& f = chain.range;
    // The chain's range fader is drawn after the cells so it sits over them.
    fillRelativeBox (g, box (f.left, f.top, f.right, f.bottom), argb (hr.Container), argb (hr.Container_Border), 1.0f, false, area);
    fillRelativeBox (g, box (f.bar), argb (f.barPressed ? hr.On : hr.Off), 0, 0.0f, false, area);
    fillRelativeBox (g, box (f.startHandle), argb (f.startPressed ? hr.On : hr.Off), argb (f.startPressed || f.barPressed ? hr.Border_On : hr.Border_Off), 1.0f, false, area);
    fillRelativeBox (g, box (f.endHandle), argb (f.endPressed ? hr.On : hr.Off), argb (f.endPressed || f.barPressed ? hr.Border_On : hr.Border_Off), 1.0f, false, area);
    // Vertical lines run from the start handle's left and the end handle's right down to the
    // chain's bottom.
    drawRelativeLine (g, f.startHandle.left, f.top, f.startHandle.left, chain.y1, 0xFF446644u, 1, true, area);
    drawRelativeLine (g, f.endHandle.right, f.top, f.endHandle.right, chain.y1, 0xFF446644u, 1, true, area);
}

// Rows of pitches (white and black keys, scale notes lit), step columns, the A4 band, the note
// blocks with their names, the play column, the sounding note and the scroller.
void SEQUENCER::paintPianoRoll (juce::Graphics& g)
{
    auto& sk = skin->palette.SEQ.PIANO_ROLL;
    auto& m = engine->sequencer;
    const int s = m.currentSoundIndex();
    auto& slot = m.slots[s];
    auto& roll = slot.pianoRoll;
    // Blocks are rebuilt here too, so drawing matches data the audio thread may have changed.
    roll.rebuildNoteBlocks();
    const int n = roll.columns();
    // Rows are clamped to the roll's limits, and first keeps the top row at note 127 or below.
    // With 24 rows and lowestNote 120, first becomes 104.
    const int rows = juce::jlimit (PianoRoll::minimumRows, PianoRoll::maximumRows, roll.visibleSpan);
    const int first = juce::jlimit (0, 128 - rows, roll.lowestNote);
    const float rowH = roll.rowHeight();
    const auto grid = box (roll.left, roll.top, roll.right, roll.bottom);
    static constexpr juce::uint8 whiteKeys[12] = { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1 };
    // Same darkening as darker(), used for the key rows and step columns.
    auto fiveSevenths = [] (uint32_t c) { return juce::Colour (c).darker (0.4f).getARGB(); };

    fillRelativeRoundedBox (g, grid, argb (sk.Bg), 4.0f, argb (sk.Border), 1.0f, true, area);
    for (int r = 0; r < rows; ++r)
    {
        const int note = first + r;
        // whiteKeys is indexed by note % 12 to choose the key colour.
        uint32_t colour = argb (whiteKeys[note % 12] ? sk.Keys_White : sk.Keys_Black);
        if (m.scaleGrid.scaleOn)
            colour += m.scaleGrid.allows (note) ? argb (sk.Keys_Scalor_Add) : 0u;
        // Row 0 sits on the roll's bottom edge, and each later row stacks one rowHeight higher.
        const float y1 = roll.bottom - (float) r * rowH;
        fillRelativeRoundedBox (g, box (roll.left, y1 - rowH, roll.right, y1), fiveSevenths (colour), 4.0f, 0, 0.0f, true, area);
    }
    for (int i = 0; i < n; ++i)
    {
        // Column accents fall every 16, 8 and 4 columns, or every 12, 6 and 3 at triplet rates.
        const int a = roll.triplet ? 12 : 16, b = roll.triplet ? 6 : 8, c = roll.triplet ? 3 : 4;
        const uint32_t accent = i % a == 0 ? argb (sk.Mod16) : i % b == 0 ? argb (sk.Mod8) : i % c == 0 ? argb (sk.Mod4) : 0u;
        fillRelativeRoundedBox (g, box (roll.columnBox (i)), fiveSevenths (argb (sk.Bg) + accent), 4.0f, argb (sk.Grid_Border), 0.5f,
                                true, area);
    }
    fillRelativeRoundedBox (g, box (roll.a4Band()), 0, 4.0f, argb (sk.Median_Border), 1.0f, true, area);

    // The play column is clamped to 0..n - 1, so a stale currentColumn still names a real column.
    const auto playColumn = roll.columnBox (juce::jlimit (0, n - 1, roll.currentColumn));
    if (m.playing)
    {
        // While playing, highlight holds the play column, unless a sounding block replaces it
        // below.
        roll.highlight = playColumn;
        fillRelativeRoundedBox (g, box (playColumn), argb (sk.Cursor), 4.0f, 0, 0.0f, true, area);
        drawRelativeLine (g, playColumn.right, playColumn.top, playColumn.right, playColumn.bottom, argb (sk.Cursor_Line), 1, false, area);
    }

    g.setFont (juce::Font (11.0f));
    // soundingBlock is reset each paint. It then holds the last block whose span contains the play
    // column's left, with 0.01 of slack at the block's left.
    roll.soundingBlock = -1;
    for (int b = 0; b < roll.blockCount; ++b)
    {
        const auto& block = roll.blocks[(size_t) b];
        const auto r = relativeToPixelRect (box (block.box), area);
        fillRelativeRoundedBox (g, box (block.box), argb (sk.Note_Current), 4.0f, 0, 0.0f, true, area);
        g.setColour (sk.Note_Current_Border);
        g.drawRect (r, 1);
        fillRelativeRoundedBox (g, box (block.box), 0, 4.0f, argb (sk.Note_Current_Border), 1.0f, true, area);
        if (playColumn.left >= block.box.left - 0.01f && playColumn.left <= block.box.right)
        {
            roll.soundingBlock = b;
            const uint32_t flash = slot.trigger.flashColour;
            fillRelativeRoundedBox (g, box (block.box), flash, 4.0f, flash, 2.0f, true, area);
            roll.highlight = block.box;
        }
        g.setColour (sk.Note_Name);
        g.drawText (block.text(), r, juce::Justification::centredLeft, true);
    }
    // While dragging, the hovered block is outlined and then filled; the index is range-checked
    // against blockCount.
    if (roll.dragging && roll.hoveredBlock >= 0 && roll.hoveredBlock < roll.blockCount)
    {
        const auto r = relativeToPixelRect (box (roll.blocks[(size_t) roll.hoveredBlock].box), area);
        g.setColour (sk.Note_Msdwn);
        g.drawRect (r, 1);
        g.setColour (sk.Note_Msdwn_Border);
        g.fillRect (r);
    }

    fillRelativeRoundedBox (g, box (roll.scrollerTrack), argb (sk.Scroller_Bg), 4.0f, 0, 0.0f, false, area);
    // The scroller handle's colour shows whether it is grabbed.
    fillRelativeRoundedBox (g, box (roll.scrollerHandle), argb (roll.scrollerGrabbed ? sk.Scroller_Cursor_On : sk.Scroller_Cursor_Off),
                            4.0f, 0, 0.0f, false, area);

    const float textHeight = relativeTextHeight * 1.5f;
    drawRelativeText (g, grid, roll.infoText, argb (sk.Info_Text), textHeight, false, false, 1, 1, area);
    // The hovered note name is drawn into the same grid box as the info text, with different
    // alignment arguments.
    drawRelativeText (g, grid, roll.hoveredNoteName, argb (sk.Info_Text), textHeight, true, false, 2, 1, area);
}

// Each lane: its points as a path with a fading trail up to the play point, the record fader,
// the output range fader, the button column and the target box.
void SEQUENCER::paintAutomationLanes (juce::Graphics& g)
{
    auto& sk = skin->palette.SEQ.LANE;
    auto& hrf = skin->palette.SEQ.HRF;
    auto& m = engine->sequencer;
    auto& slot = m.slots[m.currentSoundIndex()];
    const float textScale = relativeTextHeight;

    for (auto& lane : slot.lanes)
    {
        // Points are clamped to 1..pointsPerLane, so the divisions never see zero and reads stay
        // within the values rows.
        const int count = juce::jlimit (1, seq::pointsPerLane, lane.pointCount);
        const int p = seq::clampPattern (lane.currentPattern);
        // Points sit at width / count; the play cursor and record start boxes are width / 64
        // wide at every rate (narrower than a point's step at triplet rates).
        const float h = lane.bottom - lane.top, step = (lane.right - lane.left) / (float) count;
        const float spacing = (lane.right - lane.left) / (float) seq::pointsPerLane;
        const auto points = box (lane.pointsArea());
        const bool recordingFader = lane.recording != 0;
        const bool recording = recordingFader || lane.xyRecording != 0;
        // The play point is clamped so a stale currentPoint still lands on a drawn point.
        const int current = juce::jlimit (0, count - 1, lane.currentPoint);
        // Values are clamped to 0..1 and measured up from the lane's bottom: 0.25 sits a quarter
        // of the height up.
        auto pointXY = [&] (int i) { return RelativeXY { lane.left + (lane.right - lane.left) * (float) i / (float) count,
                                                         lane.bottom - juce::jlimit (0.0f, 1.0f, (float) lane.values[p][i]) * h }; };

        fillRelativeBox (g, points, argb (sk.Bg), 0, 0.0f, true, area);
        drawRelativeText (g, points, juce::String (lane.laneIndex) + " ", argb (sk.Id_Text), textScale * 1.2f, true, true, 2, 1, area);
        drawRelativeSegment (g, { lane.left, (lane.top + lane.bottom) * 0.5f }, { lane.right, (lane.top + lane.bottom) * 0.5f },
                             argb (sk.Mid_Line), 1, true, area);

        const float cursorLeft = lane.left + step * (float) current;
        if (recording)
        {
            fillRelativeBox (g, points, argb (sk.Rec_Over), argb (sk.Rec_Over_Border), 2.0f, true, area);
            if (recordingFader)
            {
                const float startLeft = lane.left + step * (float) lane.recordStartPoint;
                fillRelativeBox (g, box (startLeft, lane.top, startLeft + spacing, lane.bottom), argb (sk.Rec_Start), 0, 0.0f, true, area);
                // When the cursor is left of the record start, recording has wrapped. The bar then
                // runs from the start to the right edge and again from the left edge to the
                // cursor.
                const bool wrapped = cursorLeft < startLeft;
                fillRelativeBox (g, box (startLeft + spacing, lane.top, wrapped ? lane.right : cursorLeft + spacing, lane.top + 0.02f),
                                 argb (sk.Rec_Bar), 0, 0.0f, true, area);
                if (wrapped)
                    fillRelativeBox (g, box (lane.left, lane.top, cursorLeft, lane.top + 0.02f), argb (sk.Rec_Bar), 0, 0.0f, true, area);
            }
        }

        // The full path is drawn thin first; the trail below thickens the part just behind the
        // play point.
        for (int i = 1; i < count; ++i)
            drawRelativeSegment (g, pointXY (i - 1), pointXY (i), argb (recording ? sk.Path_Rec : sk.Path), 1, false, area);
        if (lane.enabled)
            for (int i = 1; i < current; ++i)
            {
                // Thickness falls with distance behind the play point: one point behind gives
                // about 4.4, or 4 px, and eight behind gives 2.5, or 2 px. It never drops below 1
                // px.
                const float c = 5.0f / ((float) (current - i) * 0.125f + 1.0f);
                const uint32_t colour = hslToArgb ({ 1.0f, recording ? sk.Dot_Hue_Rec : sk.Dot_Hue, sk.Dot_Sat, juce::jmax (0.2f, c / 5.0f * 0.6f) });
                drawRelativeSegment (g, pointXY (i - 1), pointXY (i), colour, juce::jmax ((int) c, 1), false, area);
            }

        // Record fader and its cursor.
        fillRelativeRoundedBox (g, box (lane.recordFader), argb (sk.Fader_Bg), 4.0f, argb (recordingFader ? sk.Fader_Border_Rec : sk.Fader_Border),
                                recordingFader ? 1.0f : 0.0f, true, area);
        // At rest the cursor sits on the lane's bottom; a recording centres it on the height it records.
        const float cursorY = lane.recordCursorY.load();
        // A negative recordCursorY means no recording; the cursor then rests as a thin bar on the
        // lane's bottom.
        const float cursorTop = cursorY < 0.0f ? lane.bottom - 0.002f : cursorY - 0.001f;
        const float cursorBottom = cursorY < 0.0f ? lane.bottom : cursorY + 0.001f;
        fillRelativeRoundedBox (g, box (lane.recordFader.left, cursorTop, lane.recordFader.right, cursorBottom),
                                argb (recordingFader ? sk.Fader_Cursor_Rec : sk.Fader_Cursor), 0.0f,
                                argb (recordingFader ? sk.Fader_Cursor_Border_Rec : sk.Fader_Cursor_Border), 2.0f, true, area);

        // Output range.
        const auto& f = lane.fader;
        const float t = f.outlineThickness;
        fillRelativeBox (g, box (f.left, f.top, f.right, f.bottom), argb (hrf.Container), argb (hrf.Container_Border), t, false, area);
        // Rest colours, or the pressed part's fill.
        fillRelativeBox (g, box (f.barBox()), argb (f.barDrag ? hrf.On : hrf.Off), 0, t, false, area);
        // Start and end boxes take the On colour only while their own part is dragged.
        fillRelativeBox (g, box (f.startBox()), argb (f.startDrag ? hrf.On : hrf.Off), argb (hrf.Bt_Border), t, false, area);
        fillRelativeBox (g, box (f.endBox()), argb (f.endDrag ? hrf.On : hrf.Off), argb (hrf.Bt_Border), t, false, area);

        // Buttons.
        fillRelativeRoundedBox (g, box (lane.enableButton), argb (lane.enabled ? sk.ONOFF_On : sk.ONOFF_Off), 4.0f, 0, 0.0f, true, area);
        fillRelativeRoundedBox (g, box (lane.selectButton), argb (lane.selected ? sk.Selected_On : sk.Selected_Off), 4.0f, 0, 0.0f, true, area);
        for (auto [b, label] : { std::pair<seq::Box, const char*> { lane.randomButton, "r" }, { lane.commitButton, "c" } })
        {
            fillRelativeRoundedBox (g, box (b), argb (sk.Bt), 4.0f, 0, 0.0f, true, area);
            drawRelativeText (g, box (b), label, argb (sk.Text), textScale, false, false, 0, 0, area);
        }
        fillRelativeRoundedBox (g, box (lane.clockButton), argb (lane.halfClock ? sk.Speed_Slow : sk.Speed_Normal), 4.0f, 0, 0.0f, true, area);
        drawRelativeText (g, box (lane.clockButton), "/2", argb (sk.Text), textScale, false, false, 0, 0, area);

        if (! lane.enabled)
        {
            const auto darken = juce::Colour (sk.Off_Darken);
            // A disabled lane is covered with Off_Darken at a third of its alpha: alpha 255 gives
            // 84.
            const uint32_t cover = darken.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (darken.getAlpha() * 0.33f))).getARGB();
            for (auto b : { points, box (f.left, f.top, f.right, f.bottom), box (lane.recordFader) })
                fillRelativeRoundedBox (g, b, cover, 4.0f, argb (sk.Off_Darken_Border), 1.0f, true, area);
        }

        fillRelativeRoundedBox (g, box (lane.targetBox), argb (sk.Tgt_Id), 4.0f, argb (sk.Tgt_Id_Border), 1.0f, true, area);
        drawRelativeText (g, box (lane.targetBox), lane.idText, argb (sk.Tgt_Id_Text), textScale, false, false, 0, 0, area);

        // The gate lane gets a fixed label and a tinted box over its points; other lanes show
        // their target name.
        if (lane.laneIndex == seq::gateLane)
        {
            drawRelativeText (g, points, "Gate Multiplier   .", argb (sk.Gate_Lane_Text), textScale * 1.2f, false, false, 2, 1, area);
            fillRelativeRoundedBox (g, points, argb (sk.Gate_Lane_Bg), 4.0f, argb (sk.Gate_Lane_Border), 1.0f, true, area);
        }
        else
        {
            drawRelativeText (g, points, lane.targetName, argb (sk.Text), textScale * 1.2f, true, true, 1, 1, area);
        }

        if (lane.enabled)
        {
            const float value = juce::jlimit (0.0f, 1.0f, lane.currentValue);
            // The progress bar runs from the fader's start position to minimum + (maximum -
            // minimum) * value of the lane width. With minimum 0.2, maximum 0.6 and value 0.5, it
            // ends at 0.4.
            fillRelativeBox (g, box ((float) f.startPosition, f.top, lane.left + (lane.right - lane.left) * (float) (lane.minimum + (lane.maximum - lane.minimum) * value), f.bottom),
                             argb (sk.Progress_Bar), 0, 0.0f, true, area);
            fillRelativeRoundedBox (g, box (cursorLeft, lane.top, cursorLeft + spacing, lane.bottom), argb (sk.Cursor), 4.0f, 0, 0.0f, true, area);
        }
        // The value text appears only during a draw gesture and only when it is non-empty.
        if (lane.drawing && lane.valueText.isNotEmpty())
            drawRelativeText (g, points, lane.valueText, argb (sk.Mouse_Reset_Text), textScale, false, false, 2, 2, area);
    }
}

void SEQUENCER::paintLoop (juce::Graphics& g)
{
    auto& hr = skin->palette.SEQ.HRFLOOP;
    auto& m = engine->sequencer;
    auto& slot = m.slots[m.currentSoundIndex()];
    const auto& f = slot.loop;
    fillRelativeBox (g, loopBox, argb (hr.Container), 0, 0.0f, true, area);
    fillRelativeBox (g, box (f.bar), argb (f.barPressed ? hr.On : hr.Off), 0, 0.0f, false, area);
    fillRelativeBox (g, box (f.startHandle), argb (f.startPressed ? hr.On : hr.Off), argb (f.startPressed || f.barPressed ? hr.Border_On : hr.Border_Off), 1.0f, false, area);
    fillRelativeBox (g, box (f.endHandle), argb (f.endPressed ? hr.On : hr.Off), argb (f.endPressed || f.barPressed ? hr.Border_On : hr.Border_Off), 1.0f, false, area);

    // A quantLength of exactly 1 draws only the fader. Any other length marks the loop over the
    // trigger rows.
    if (f.quantLength == 1.0f)
        return;
    auto& lp = skin->palette.SEQ.LOOP;
    const float left = slot.trigger.x0, right = slot.trigger.x1, top = TrigorLane::rowTop, bottom = f.top;
    // Loop edges are fractions of the trigger lane's width. The area outside is darkened, the
    // inside lightened, and a thin strip at the piano roll's top is lightened too.
    const float start = left + f.quantStart * (right - left), end = left + f.quantEnd * (right - left);
    drawRelativeLine (g, start, top, start, bottom, argb (lp.Lines), 3, true, area);
    drawRelativeLine (g, end, top, end, bottom, argb (lp.Lines), 3, true, area);
    fillRelativeBox (g, box (end, top, right, bottom), argb (lp.Darken), 0, 0.0f, true, area);
    fillRelativeBox (g, box (left, top, start, bottom), argb (lp.Darken), 0, 0.0f, true, area);
    fillRelativeBox (g, box (start, top, end, bottom), argb (lp.Lighten), 0, 0.0f, true, area);
    const float rollTop = slot.pianoRoll.top;
    fillRelativeBox (g, box (start, rollTop, end, rollTop + 0.01f), argb (lp.Lighten), 0, 0.0f, false, area);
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

    const auto& swing = slot.swing[seq::clampPattern (slot.currentPattern)];
    const bool swingOn = swing.on != 0;
    // One border colour, picked by the swing state, outlines the swing box and both of its parts.
    const uint32_t border = argb (swingOn ? sk.SWING.BT_Border_On_BT_On : sk.SWING.BT_Border_Off);
    const uint32_t text = argb (swingOn ? sk.SWING.Value_On : sk.SWING.Value_Off);
    fillRelativeBox (g, swingBox, argb (sk.SWING.BT_Off), border, 1.0f, true, area);
    fillRelativeRoundedBox (g, swingGridBox, 0, 4.0f, border, 1.0f, true, area);
    fillRelativeRoundedBox (g, swingAmountBox, 0, 4.0f, border, 1.0f, true, area);
    drawRelativeText (g, swingBox, "swing", text, relativeTextHeight, false, false, 0, 1, area);
    // While a part is being dragged, its label colour is lowered by a fixed raw subtraction from
    // the text colour.
    drawRelativeText (g, swingGridBox, swing.gridLabel, swingGridDrag ? text - 0xDFDFE0u : text, relativeTextHeight, false, false, 0, 0, area);
    drawRelativeText (g, swingAmountBox, swing.amountText, swingAmountDrag ? text - 0xDFDFE0u : text, relativeTextHeight, false, false, 0, 0, area);

    const bool seqOn = slot.sequencerOn != 0;
    fillRelativeRoundedBox (g, onOffButton, argb (seqOn ? sk.ONOFF.BG_On : sk.ONOFF.BG_Off), 8.0f,
                            argb (seqOn ? sk.ONOFF.Border_On : sk.ONOFF.Border_Off), 1.0f, true, area);
    // The on/off glyph is drawn at 1.5 times the normal text height.
    drawRelativeText (g, onOffButton, juce::String::charToString ((juce::juce_wchar) 0x25BA), argb (sk.ONOFF.Text),
                      1.5f * relativeTextHeight, false, false, 0, 0, area);
}
