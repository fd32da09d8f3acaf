// The parameters page's painters: the grid of cells the engine laid out, the top strip, the
// choice list and the poly overlay; the previews of the oscillators,
// LFOs, shapes, matrix depths, filter and EQ.

#include "INTERFACE/PARAMS_EDITOR/ParamsPage.h"
#include "ENGINE/PAGE/PageShared.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/MathsHelpers.h"
#include "ENGINE/SOUND/GeneratorWave.h"
#include "INTERFACE/SKIN/DrawingHelpers.h"
#include "PARAMS/ModMatrix.h"
#include "PARAMS/ModMatrixEngine.h"

#include <cmath>
#include <limits>

namespace
{
    using PageShared::generatorFirst;
    // Upper bound on the frame index the oscillator preview reads from a sampler slot; a frame at
    // or past it, or past the loaded length, is not read, and that pixel column keeps d at its
    // default of 0.5, the vertical centre.
    constexpr int maxPreviewFrame = 1763999;

    // Keeps the colour's saturation, brightness and alpha and swaps only its hue, which is a
    // fraction from 0 to 1; callers holding skin hues in degrees divide them by 360 before passing
    // them.
    juce::Colour rehue (juce::Colour c, float hue)
    {
        return juce::Colour (hue, c.getSaturation(), c.getBrightness(), c.getFloatAlpha());
    }

    // Scales the brightness and clamps it at 1. For example, brightness 0.8 with factor 1.35 gives
    // 1.0, not 1.08, so text on an already bright colour stops at full brightness.
    juce::Colour brighter (juce::Colour c, float factor)
    {
        return c.withBrightness (juce::jmin (1.0f, c.getBrightness() * factor));
    }

    // Adds the two packed ARGB words as plain integers. Adding Colour (0u) returns the first
    // colour unchanged, and drawShapePreview relies on that when no shape cell is pressed.
    juce::Colour added (juce::Colour a, juce::Colour b) { return juce::Colour ((uint32_t) (a.getARGB() + b.getARGB())); }

    using PageShared::isOn;
    // The switch tested to decide whether the played note shifts the pitch read-out, and the grid
    // cell the read-out is painted into.
    constexpr int keytrackId = 9, pitchReadoutCell = 8;

    // 20 log10 of a level as text; silence reads "-inf".
    juce::String decibelText (double linear, int decimals)
    {
        // For example, 1.0 gives "0.0" with one decimal and 0.5 gives "-6.0". Zero and negative
        // levels both read "-inf" rather than reaching log10.
        return linear > 0.0 ? juce::String (20.0 * std::log10 (linear), decimals) : juce::String ("-inf");
    }
}

// Every page font uses the skin's font name. Callers that want text to follow zoom pass a height
// derived from fontHeight; the fixed sizes elsewhere do not follow zoom.
juce::Font PARAMS_EDITOR::pageFont (float height, int style) const
{
    return juce::Font (skin->fontName, height, style);
}

// Converts a rectangle given in fractions of this component's width and height into pixels. min
// and abs accept the corners in either order. On an 800 by 600 page, (0.1, 0.2, 0.3, 0.25) gives x
// 80, y 120, width 160 and height 30.
juce::Rectangle<int> PARAMS_EDITOR::pixels (float x0, float y0, float x1, float y1) const
{
    // The corner and the size are each rounded to the nearest pixel.
    const float w = (float) getWidth(), h = (float) getHeight();
    return { juce::roundToInt (std::min (w * x0, w * x1)), juce::roundToInt (std::min (h * y0, h * y1)),
             juce::roundToInt (std::abs (w * x1 - w * x0)), juce::roundToInt (std::abs (h * y1 - h * y0)) };
}

// Returns an empty rectangle when there is no engine or the id is out of range, so callers can
// test isEmpty instead of checking ids themselves.
juce::Rectangle<int> PARAMS_EDITOR::cellPixels (int id) const
{
    if (engine == nullptr || id < 0 || id >= ParamPageState::numIds)
        return {};
    // The engine's layout rects are in page fractions, so the result follows the component's
    // current size.
    const auto& r = engine->layoutRects.paramControls[id];
    return pixels (r.left, r.top, r.right, r.bottom);
}

//==============================================================================
void PARAMS_EDITOR::paint (juce::Graphics& g)
{
    // Without an engine only the background is filled, because every draw helper below
    // dereferences engine.
    if (engine == nullptr)
    {
        g.fillAll (background());
        return;
    }
    // currentSound is clamped into the sound range before any per-sound array is indexed.
    // shownSound records the sound this pass actually drew.
    const int s = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    shownSound = s;
    // fontHeight is shared by every helper in this pass: 11 times the UI scale times the sound's
    // zoom. For example, uiScale 1.5 and zoom 1.2 give 19.8.
    fontHeight = engine->uiScale * 11.0f * engine->paramPage.views[s].zoom;
    // The "Show:" switches are shared with every other instance's page.
    if (fxOrder.isVisible() != engine->pageSwitches.showFxChain.load())
        fxOrder.setVisible (engine->pageSwitches.showFxChain);

    // While the sample editor child is visible, the grid and all previews are skipped. Only the
    // background, the title band above the editor and the fade below it are painted, and then the
    // method returns.
    if (sampleEditor.isVisible())
    {
        // Only the sample editor's header: its title above it and a gradient below it.
        const auto& c = skin->palette.PE.SAMPLE_EDITOR;
        const auto b = sampleEditor.getBounds();
        g.fillAll (c.Bg_Pre);
        const int osc = sampleEditor.view.oscillatorIndex;
        const auto& slot = engine->sounds[s].generators[osc].samplerSlot;
        g.setColour (c.File_Text);
        // The title sits in the band above the sample editor: inside the editor's own bounds,
        // 5 % of the page below its top, the opaque editor would cover it.
        g.setFont (juce::Font (fontHeight));
        // Oscillator index 0 is labelled OSC_A and any other index OSC_B. The text box starts 1.5
        // % of the width right of the editor's left edge and is clipped to the band above the
        // editor.
        g.drawText (engine->soundNames[s] + " | " + (osc == 0 ? "OSC_A" : "OSC_B") + " | " + slot.displayLabel,
                    juce::Rectangle<int> (b.getX() + (int) (getWidth() * 0.015f), (int) (getHeight() * 0.05f), b.getWidth(), b.getY()),
                    juce::Justification::topLeft, true);
        // The gradient runs from full Bg_Grad at the editor's bottom edge to fully transparent at
        // the component's bottom, and only the strip below the editor is filled.
        g.setGradientFill (juce::ColourGradient (c.Bg_Grad, 0.0f, (float) b.getBottom(), c.Bg_Grad.withAlpha (0.0f), 0.0f, (float) getHeight(), false));
        g.fillRect (0, b.getBottom(), getWidth(), getHeight() - b.getBottom());
        return;
    }

    // Order matters. The grid fills the whole background first and each later helper paints over
    // it, so the choice list, top buttons, edge shadows and wires, which come last, sit above
    // every preview.
    drawParameterGrid (g);
    drawFilterPreview (g);
    drawEqPreview (g);
    // Envelope 1 is attempted only while switch 61 is on; that switch also gates the filter
    // preview. The other three envelopes are always attempted, and drawEnvelopePreview then checks
    // their own cells.
    for (int envelope : { 0, 1, 2, 3 })
        if (envelope != 1 || isOn (engine->soundParamValues[s], 61))
            drawEnvelopePreview (g, envelope);
    drawOscillator3dView (g);
    drawOscillatorInfo (g);
    drawAutomationMarks (g);
    drawMatrixDepthBars (g);
    drawOscillatorBins (g);
    drawSpectralPreview (g);
    drawPitchReadout (g);
    drawSampleEditorButtons (g);
    drawChoiceList (g);
    drawTopButtons (g);
    drawEdgeShadows (g);
    drawRoutingWires (g);
}

// Runs after the children have painted, so the sound tint and the poly overlay also cover child
// components such as fxOrder.
void PARAMS_EDITOR::paintOverChildren (juce::Graphics& g)
{
    if (engine == nullptr)
        return;
    // The tint is painted only while pageShown[2] is false.
    if (! engine->pageShown[2])
    {
        // The current sound's tint over the whole page.
        const auto& sound = skin->palette.PE.SOUND;
        const int s = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
        // The hue comes from the engine's per-sound hues and the saturation, brightness and alpha
        // come from the skin; the alpha is clamped to 0..1 because it comes straight from the
        // palette.
        g.setColour (juce::Colour (engine->soundHues[s], sound.Overlay_Sat, sound.Overlay_Lum, juce::jlimit (0.0f, 1.0f, sound.Overlay_Alpha)));
        g.fillAll();
    }
    drawPolyModeOverlay (g);
}

//==============================================================================
void PARAMS_EDITOR::drawParameterGrid (juce::Graphics& g)
{
    auto& e = *engine;
    auto& pg = e.paramPage;
    const auto& pe = skin->palette.PE;
    const auto& show = e.pageSwitches;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const float* values = e.soundParamValues[s];
    const float W = (float) getWidth();

    // textBrightness is a member reset on every grid pass; the name, value and header texts all
    // pass it to brighter().
    textBrightness = pe.BASE.Global_Lum_Mult_Text * 1.35f;
    // This shade is kept for the whole loop because the off-group veil reuses it at three quarters
    // of its alpha.
    const auto bg = PageColours::containerShade (pe.BASE.Container, 0.7f);
    g.fillAll (bg);

    // A page that is not ready is refreshed before its rects, visibility flags and colour tables
    // are read below.
    if (! pg.pageReady)
        e.refreshParamPage (true, -1, false, true);
    drawGroupShadows (g);

    const float F = fontHeight;
    const float columnWidth = pg.columnWidth;
    const int hovered = e.paramInteraction.hoveredParam;
    const int pressed = e.paramInteraction.pressedParam;
    // While a matrix pick is active or a modulation drag has moved, every drawn cell gets the
    // learn overlay, marking which parameters can be assigned.
    const bool assigning = e.matrixPick.pickActive != 0 || pg.modDrag.moved;
    // The row's own target cell (its name or "+") and the parameter picked as its target.
    const int pickTarget = e.matrixPick.pickActive != 0 && e.matrixPick.pickTargetParam > 0 ? e.matrixPick.pickTargetParam : -1;
    // Like pickTarget, picked stays -1 unless a matrix pick is active, so the amount line further
    // down appears only during a pick.
    const int picked = e.matrixPick.pickActive != 0 ? e.paramInteraction.pickedParam : -1;

    // The count is bounded by both the defined parameters and the page arrays, so indexing
    // paramControls, hidden and the colour tables stays in range.
    const int count = juce::jmin (e.soundParams.definedParamCount, ParamPageState::numIds);
    // Cells are painted in displayOrder, so a cell that comes later in that order paints over any
    // earlier cell it overlaps.
    for (int position = 0; position < count; ++position)
    {
        const int p = e.soundParams.displayOrder[position];
        // Ids outside the count are skipped. So are the two generators' first ids, whose cells are
        // painted by drawOscillatorPreview after this loop.
        if (p < 0 || p >= count || p == generatorFirst[0] || p == generatorFirst[1])
            continue;
        const auto& d = e.soundParams[p];
        const auto& rel = e.layoutRects.paramControls[p];
        // Hidden cells and rects with no width or height are skipped before any paint.
        if (pg.hidden[p] || rel.right <= rel.left || rel.bottom <= rel.top)
            continue;

        const int kind = d.groupKind;
        bool lit = true;
        // A cell stays lit if its group is on, its kind is in the exempt list, or it sits in page
        // column 7 and is not one of the listed kinds and ids. Unlit cells get the dark veil at
        // the end of this iteration.
        if (show.darkenOffGroups)
            lit = GroupEngine::isGroupOn (e, kind) || kind == 1 || kind == 2 || kind == 17 || kind == 20 || kind == 21
                  || kind == 27 || kind == 40 || kind == 41
                  || (d.pageColumn == 7 && kind != 22 && kind != 47 && kind != 51 && kind != 59 && p != 51 && p != 57 && p != 431 && p != 531);

        // Only a group's own header draws the band with its name; the module switches (kind
        // 34) and the header-style buttons are cells of their own that end within their column.
        const bool headerBand = d.headerStyle && d.groupHeader && kind != 34;
        auto fill = juce::Colour (pg.baseColours[p]);
        if (headerBand)
        {
            // The band spans the column width minus 17.5 % of it. For example, a columnWidth of
            // 0.2 gives a = 0.035 and a band 0.165 wide from the cell's left edge.
            const float a = 0.175f * columnWidth, b = columnWidth - a;
            const auto band = pixels (rel.left, rel.top, rel.left + b, rel.bottom);
            g.setColour (pe.BASE.Shadow);
            // The shadow is the same band shifted 5 px left and 5 px down, painted before the bar
            // so the bar covers most of it.
            g.fillRect (band.translated (-5, 5));
            g.setColour (pe.BASE.Deploy_Bar);
            g.fillRect (band);
            g.setColour (brighter (pe.BASE.Deploy_Text, textBrightness));
            g.setFont (pageFont (F, juce::Font::bold | juce::Font::italic));
            // The trailing space keeps the right-justified name off the band's edge.
            g.drawText (juce::String::fromUTF8 (d.name.c_str(), (int) d.name.size()) + " ", band, juce::Justification::centredRight, true);
            // A header whose group is off is dimmed with the container colour at alpha 64 of 255.
            // The name stays drawn beneath it.
            if (! GroupEngine::isGroupOn (e, kind))
            {
                g.setColour (pe.BASE.Container.withAlpha ((juce::uint8) 64));
                g.fillRect (band);
            }
            // The cell of a header band is filled with the deploy button colour instead of its
            // table colour.
            fill = pe.BASE.Deploy_Bt;
        }

        auto cell = cellPixels (p);
        // Module switch cells are inset 2 px on each side, so their fill and border sit inside the
        // laid-out rect.
        if (kind == 34)
            cell = cell.reduced (2);

        if (d.displayFlag (3))
        {
            // displayFlag 3 gives a rounded fill and flag 5 a one-pixel border drawn in the
            // table's border colour.
            g.setColour (fill.withAlpha (0.75f));     // an opacity of its own, whatever the fill's alpha
            g.fillRoundedRectangle (cell.toFloat(), 4.0f);
        }
        if (d.displayFlag (5))
        {
            g.setColour (juce::Colour (pg.borderColours[p]));
            g.drawRect (cell, 1);
        }

        const auto textColour = juce::Colour (pg.shadeColours[p]);
        // The fader bar, cursor, scroller strip, name, value and modulation bar are drawn only for
        // deployed cells; the cross, meters and overlays below do not depend on this.
        if (pg.deployed[p])
        {
            if (d.displayFlag (1))
            {
                const auto& br = e.layoutRects.paramBars[p];
                // Switch bars are inset 1 px and every other bar 2 px, inside the bar rect the
                // engine laid out separately from the cell.
                auto bar = pixels (br.left, br.top, br.right, br.bottom).reduced (d.typeCode == (int) ParamType::Switch ? 1 : 2);
                g.setColour (juce::Colour (pg.faderColours[p]));
                if (kind == 34)
                {
                    // A module switch shows its state as a bar glyph.
                    g.setFont (pageFont (F));
                    g.drawText (juce::String::fromUTF8 ("\xe2\x96\xac"), bar.reduced (1), juce::Justification::centred, false);
                }
                else
                {
                    g.fillRect (bar);
                }
            }
            if (d.displayFlag (4))
            {
                const auto& cr = pg.cursorRects[p];
                g.setColour (juce::Colour (pg.cursorColours[p]));
                g.fillRect (pixels (cr.left, cr.top, cr.right, cr.bottom));
            }
            if (d.displayFlag (6))
            {
                // h is the cell's height as a fraction of the page height, and it is used as a
                // width fraction: the strip is a quarter of that wide at the cell's right edge,
                // inset 0.005 at the top and bottom.
                const float h = rel.bottom - rel.top;
                g.setColour (added (fill, pe.BASE.Scroller_add));
                g.fillRect (pixels (rel.right - 0.25f * h, rel.top + 0.005f, rel.right, rel.bottom - 0.005f));
            }
            // Kinds 49 and 50 draw their name at 90 % size in plain style instead of the
            // descriptor's label style.
            const bool smallName = kind == 49 || kind == 50;
            g.setFont (pageFont (smallName ? 0.9f * F : F, smallName ? juce::Font::plain : d.labelFontStyle));
            g.setColour (brighter (textColour, textBrightness));
            // Header bands have already drawn their name inside the band, so it is not drawn again
            // here.
            if (! headerBand)
                g.drawText (pg.nameTexts[p], cell, juce::Justification (d.textJustification), false);
            if (d.displayFlag (7))
            {
                // The value uses a brightness factor 0.2 below the name's and a 90 % font,
                // right-justified in the same cell.
                g.setColour (brighter (textColour, textBrightness - 0.2f));
                g.setFont (pageFont (0.9f * F));
                g.drawText (pg.valueTexts[p], cell, juce::Justification::centredRight, true);
            }
            // The engine's modulated flag and the offset it last applied.
            if (e.matrixTargetFlags[s][p] != 0)
            {
                const float v = values[p], m = e.soundParamMods[s][p];
                // Both ends are clamped to the cell. For example, a cell at x 100 and 200 wide
                // with v 0.5 and m -0.2 gives x0 200 and x1 160, so the bar spans 160 to 200, 3 px
                // tall at the cell's top.
                const float x0 = juce::jlimit ((float) cell.getX(), (float) cell.getRight(), (float) cell.getX() + (float) cell.getWidth() * v);
                const float x1 = juce::jlimit ((float) cell.getX(), (float) cell.getRight(), (float) cell.getX() + (float) cell.getWidth() * (v + m));
                g.setColour (pe.MODULATION.Fader);
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (std::min (x0, x1), (float) cell.getY(), std::max (x0, x1), (float) cell.getY() + 3.0f));
            }
        }

        if (d.displayFlag (9))
        {
            // The cross is a square whose side is the font height truncated to whole pixels, at
            // the cell's top-left corner.
            const int side = juce::jmax (0, (int) F);
            const juce::Rectangle<int> cross (cell.getX(), cell.getY(), side, side);
            g.setColour (pe.MODULATION.Cross_Bg);
            g.fillRect (cross);
            g.setColour (pe.MODULATION.Cross_Text);
            g.setFont (pageFont (1.5f * F));
            g.drawText ("+", cross, juce::Justification::centred, false);
        }

        // Meters.
        const auto& roles = e.soundParams.roleIds;
        if (p == roles[ParamRole::maxPeakReset])
        {
            const double peak = e.sounds[s].render.peakHold;      // the largest block peak since the reset
            // Silence gives minus infinity. In the hue line below, 0.6 minus infinity clamps to
            // 0.6, so a silent peak takes the same hue as -12 dB.
            const double db = peak > 0.0 ? 20.0 * std::log10 (peak) : -std::numeric_limits<double>::infinity();
            g.setColour (pe.VUS.Vol_Db_Bg);
            g.fillRect (cell);
            // The hue falls linearly from 0.6 at -12 dB to 0 at 0 dB and is clamped to that range.
            // For example, -6 dB gives 0.3.
            float hue = (float) juce::jlimit (0.0, 0.6, 0.6 - (db + 12.0) * 0.6 / 12.0);
            // Below 0 dB the saturation and lightness multipliers are scaled to 70 %. At or above
            // 0 dB they are used in full.
            float factor = db < 0.0 ? 0.7f : 1.0f;
            // With the global hue option the hue comes from the base palette in degrees, and the
            // factor is 0.65 whatever the level.
            if (pe.VUS.Peak_Use_Global_Hue != 0)
                hue = skin->palette.BASE_PALETTE.Base_Hue / 360.0f, factor = 0.65f;
            g.setColour (juce::Colour::fromHSL (hue, factor * pe.VUS.Vol_Db_Sat_Mult, factor * pe.VUS.Vol_Db_Lum_Mult, 1.0f));
            g.setFont (pageFont (1.15f * F, juce::Font::bold | juce::Font::italic));
            g.drawText (peakCellText(), cell, juce::Justification::topRight, true);
            // The level along the cell's bottom.
            const double level = e.sounds[s].level.peak;
            const float L = (float) cell.getX(), Wc = (float) cell.getWidth();
            for (int y : { cell.getBottom() - 3, cell.getBottom() - 2 })
            {
                g.setColour (pe.VUS.Vol_Bg);
                g.drawHorizontalLine (y, L, L + Wc);
                g.setColour (level > 1.0 ? pe.VUS.Vol_Vu_Clip : pe.VUS.Vol_Vu);
                g.drawHorizontalLine (y, L, juce::jmin (L + Wc * (float) level, L + Wc));
            }
        }
        else if (p == roles[ParamRole::compGainReduction] || p == roles[ParamRole::limiterGainReduction]
                 || p == roles[ParamRole::midiVuGainReduction])
        {
            // The gain reduction cells of the compressor, limiter and MIDI VU roles share one
            // meter painter.
            drawReductionMeter (g, p, cell);
        }

        if (assigning)
        {
            // Automatable cells get a fill and border. All others are covered with the unavailable
            // colour, so during a pick only assignable cells look open.
            if (d.automatable)
            {
                g.setColour (pe.LEARN.Mx_Fill);
                g.fillRect (cell);
                g.setColour (pe.LEARN.Mx_Border);
                g.drawRect (cell, 1);
            }
            else
            {
                g.setColour (pe.LEARN.Mx_Unavailable);
                g.fillRect (cell);
            }
            if (p == pickTarget)
            {
                g.setColour (pe.LEARN.Mx_Tgt_Border);
                g.drawRect (cell, 1);
            }
            if (p == picked)
            {
                // The amount the following drag gives the row.
                if (const float delta = e.matrixPick.pickDelta; delta != 0.0f)
                {
                    const float v = values[p], L = (float) cell.getX(), Wc = (float) cell.getWidth();
                    // For example, with v 0.4 and delta 0.3 on a 100 px cell at x 0, the line
                    // spans 40 to 70 px on the cell's second and third rows.
                    const float a = L + Wc * v, b = L + Wc * (v + delta);
                    g.setColour (pe.LEARN.Mx_Amt_Fader);
                    for (int y : { cell.getY() + 1, cell.getY() + 2 })
                        g.drawHorizontalLine (y, std::min (a, b), std::max (a, b));
                }
            }
        }
        if (e.midiLearnMode)
        {
            // In MIDI learn mode every drawn cell is covered, and only automatable ones get the
            // Midi_B border.
            g.setColour (d.automatable ? pe.LEARN.Midi_A : pe.LEARN.Midi_Unavailable);
            g.fillRect (cell);
            if (d.automatable)
            {
                g.setColour (pe.LEARN.Midi_B);
                g.drawRect (cell, 1);
            }
        }
        if (show.darkenOffGroups && ! lit)
        {
            g.setColour (bg.withMultipliedAlpha (0.75f));
            // The veil spans the whole column width plus 1 px margins, not only the cell, so the
            // gap up to the next column is darkened too.
            g.fillRect (juce::Rectangle<int> (cell.getX() - 1, cell.getY() - 1, juce::jmax (0, (int) (W * columnWidth) + 2), cell.getHeight() + 2));
        }
        juce::ignoreUnused (pressed);
    }

    // Previews inside the grid.
    for (int o = 0; o < 2; ++o)
        drawOscillatorPreview (g, o);
    for (int l = 0; l < 4; ++l)
        drawLfoPreview (g, l);
    for (int o = 0; o < 2; ++o)
    {
        const auto& v = e.sounds[s].render.osc[o];
        // The shape previews of an oscillator are enabled only while its deploy switch at offset
        // 16 is on, the oscillator is on and the matching shape is engaged.
        const bool deployed = isOn (values, generatorFirst[o] + 16);
        // The phase shape shows from phaseShape 1 upward and the amplitude shape for any ampShape
        // above 0; otherwise drawShapePreview paints only the Off fill.
        drawShapePreview (g, generatorFirst[o] + 21, pg.oscShapes[s][o][0].values, v.on && deployed && v.phaseShape >= 1);
        drawShapePreview (g, generatorFirst[o] + 22, pg.oscShapes[s][o][1].values, v.on && deployed && v.ampShape > 0);
    }
    for (int l = 0; l < 4; ++l)
    {
        const auto& lfo = e.sounds[s].render.lfos[l];
        // Each LFO's parameters sit in a block of 20 ids from 450. Offsets 8 and 9 are its shape
        // cells, and drawLfoPreview uses offset 19 for the amount cell.
        const int base = 450 + 20 * l;
        drawShapePreview (g, base + 8, pg.lfoShapes[s][l][0].values, lfo.unfolded && lfo.phaseShape >= 1);
        drawShapePreview (g, base + 9, pg.lfoShapes[s][l][1].values, lfo.unfolded && lfo.ampShape > 0);
    }

    // The hover highlight is drawn last, over everything in the grid, and is suppressed while the
    // mouse is held down on the page.
    if (! pg.pageMouseDown && hovered >= 0)
    {
        const auto cell = cellPixels (hovered);
        g.setColour (pe.BASE.Over_Fill);
        g.fillRect (cell);
        g.setColour (pe.BASE.Over_Border);
        g.drawRect (cell, 1);
    }
}

//==============================================================================
void PARAMS_EDITOR::drawTopButtons (juce::Graphics& g)
{
    const auto& pe = skin->palette.PE;
    // The button rectangles are members set elsewhere; each pairs with its label and with the
    // matching hover flag in over below.
    const std::pair<juce::Rectangle<int>, const char*> buttons[] = { { showButton, "show" }, { foldButton, "\xe2\x89\xa1" }, { panicButton, "panic" } };
    const bool over[] = { overShow, overFold, overPanic };
    // The buttons use a fixed 12-point font that does not follow zoom or the skin font.
    g.setFont (juce::Font ("arial", 12.0f, juce::Font::plain));
    for (int i = 0; i < 3; ++i)
    {
        const auto& r = buttons[i].first;
        g.setColour (pe.BASE.Container);
        g.fillRoundedRectangle (r.toFloat(), 6.0f);
        g.setColour (skin->palette.BASE_PALETTE.Grey5);
        g.drawText (juce::String::fromUTF8 (buttons[i].second), r, juce::Justification::centred, false);
        if (over[i])
        {
            g.setColour (skin->palette.BASE_PALETTE.Grey5.withAlpha (0.5f));
            // A hovered button gets a half-alpha outline, and the same colour fills it while a
            // button is pressed.
            if (buttonPressed)
                g.fillRect (r);
            g.drawRect (r, 1);
        }
    }
}

void PARAMS_EDITOR::drawChoiceList (juce::Graphics& g)
{
    auto& e = *engine;
    auto& rects = e.paramPage.rects;
    const int p = e.paramInteraction.pressedParam;
    // With no popup, or an invalid pressed id, the item count and list bounds are cleared so hit
    // tests on the list find nothing.
    if (! e.paramInteraction.choicePopupOpen || p < 0 || p >= ParamPageState::numIds)
    {
        rects.choiceItemCount = 0;
        choiceListBounds = {};
        return;
    }
    const auto& d = e.soundParams[p];
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const auto& pe = skin->palette.PE;
    g.setFont (pageFont (juce::jlimit (11.0f, 13.0f, 11.0f * e.uiScale), juce::Font::bold));

    // The oscillators' wave lists are the sound's own kind's, not the shared descriptor's.
    const int last = e.lastChoiceIndex (s, p);
    // The item count is last + 1, clamped to at least 1 and at most the descriptor limit.
    const int n = juce::jlimit (1, ParamDescriptor::maxChoices, last + 1);
    // The items form a near-square grid: rows is the ceiling of the square root of n and columns
    // is n divided by rows, rounded up. For example, n 10 gives 4 rows and 3 columns, and n 2
    // gives 2 rows and one column.
    int rows = (int) std::ceil (std::sqrt ((double) n));
    int columns = 1;
    if (rows >= n)
        rows = n;
    else
        columns = (n + rows - 1) / rows;
    // Each column is 0.15 divided by the column count wide, but never under 0.07 of the page. For
    // example, one column is 0.15 wide, two are 0.075 and three are 0.07.
    const float u = juce::jmax (0.15f / (float) columns, 0.07f);
    constexpr float rowHeight = 0.028f;

    const auto& cell = e.layoutRects.paramControls[p];
    const float x0 = cell.left, y0 = cell.bottom;
    // A list that would pass the right edge is shifted left by the overflow. For example, x0 0.9
    // with two columns of 0.075 ends at 1.05, so f is -0.05 and the list ends at 1.0.
    const float f = x0 + u * (float) columns > 1.0f ? 1.0f - (x0 + u * (float) columns) : 0.0f;
    float threshold = 0.7f;
    if (e.pageShown[2] && getParentComponent() != nullptr && getHeight() > 0)
        threshold = (float) (getParentComponent()->getHeight() * 0.5 - getY()) / (float) getHeight();
    // A cell whose bottom lies below the threshold opens the list upward: dy lifts it by the
    // cell's height plus the list's height, so the list ends at the cell's top.
    const float dy = threshold < cell.bottom ? -((cell.bottom - cell.top) + (float) rows * rowHeight) : 0.0f;

    g.setColour (pe.LB.Shadow);
    // The shadow is the whole list's extent shifted 0.0125 right and 0.015 down, with 0.015 extra
    // at the bottom.
    g.fillRect (pixels (x0 + 0.0125f + f, y0 + 0.015f + dy, x0 + u * (float) columns + 0.0125f + f, y0 + 0.015f + (float) rows * rowHeight + 0.015f + dy));

    const auto mouse = getMouseXYRelative();
    // The current item is the value times the choice count, floored and capped at last. For
    // example, a value of 1.0 with 4 choices gives 4, which is then capped.
    const int current = juce::jmin ((int) std::floor ((double) d.choiceCount * (double) e.soundParamValues[s][p]), last);
    choiceListBounds = {};
    rects.choiceItemCount = n;
    for (int m = 0; m < n; ++m)
    {
        auto& item = rects.choiceItems[m];
        // Items past choiceCount and items whose text is "---" get a zeroed rect, so hit tests
        // skip them, but they keep their grid slot because m still counts them.
        const auto text = m < d.choiceCount ? e.choiceText (s, p, m) : juce::String ("---");
        if (text == "---")
        {
            item = {};
            continue;
        }
        // Items fill the grid column by column: with 4 rows, item 5 lands in column 1, row 1.
        const int column = m / rows, row = m % rows;
        item = { x0 + (float) column * u + f, y0 + (float) row * rowHeight + dy, 0.0f, 0.0f };
        item.right = item.left + u;
        item.bottom = item.top + rowHeight;
        const auto r = pixels (item.left, item.top, item.right, item.bottom);
        // The list bounds are the union of the drawn items only, so skipped items and the shadow
        // do not enlarge them.
        choiceListBounds = choiceListBounds.isEmpty() ? r : choiceListBounds.getUnion (r);
        g.setColour (pe.LB.Cell);
        g.fillRect (r);
        g.setColour (pe.LB.Border);
        g.drawRect (r.toFloat(), 0.5f);
        g.setColour (pe.LB.Text);
        g.drawText (text, r, juce::Justification::centred, false);
        if (r.contains (mouse))
        {
            g.setColour (pe.LB.Over_Fill);
            g.fillRect (r);
            g.setColour (pe.LB.Over_Border);
            g.drawRect (r, 1);
        }
        if (m == current)
        {
            g.setColour (pe.LB.Current_Border);
            g.drawRect (r, 1);
        }
    }
}

juce::String PARAMS_EDITOR::pitchReadoutText() const
{
    // The sound's pitch in semitones from the tuning reference, with the played note's
    // distance from 69 while key tracking is on; named as the instrument names notes
    // (the reference is "A3").
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const auto& slot = e.sounds[s];
    // totalPitch is in semitones relative to the tuning reference, so a pitch of 0 reads exactly
    // tuningA4.
    double p = slot.totalPitch;
    const int note = slot.midiPlayer.currentNote;
    // The player's note is 0 until a note plays: until then the read-out names the sound's own
    // pitch, not one 69 semitones down that no note has played.
    if (PageShared::isOn (e.soundParamValues[s], keytrackId) && note > 0)
        p += note - 69;
    // The frequency is the tuning reference times the constant raised to the semitone offset, so p
    // equal to 0 gives tuningA4 itself.
    const double f = e.tuningA4 * std::pow (1.0594630943592953, p);
    // Above 1000 Hz the text shows kHz with one decimal (1500 reads "1.5 kHz"); above 100 Hz whole
    // hertz (440 reads "440 Hz"); below that one decimal (55 reads "55.0 Hz").
    const juce::String hz = f > 1000.0 ? juce::String (f / 1000.0, 1) + " kHz"
                          : f > 100.0  ? juce::String (juce::roundToInt (f)) + " Hz"
                                       : juce::String (f, 1) + " Hz";
    // The note name is looked up for p + 45, and underscores in the returned name are removed.
    return NoteMaths::noteNumberToName (p + 45.0).removeCharacters ("_") + " " + hz;
}

juce::Rectangle<int> PARAMS_EDITOR::pitchReadoutArea() const
{
    return cellPixels (pitchReadoutCell);
}

void PARAMS_EDITOR::drawPitchReadout (juce::Graphics& g)
{
    const auto cell = pitchReadoutArea();
    if (cell.isEmpty())
        return;
    const auto& pe = skin->palette.PE;
    const auto bgc = pe.BASE.Pitch_Info_Bg;
    // The background's saturation is scaled by the skin's global multiplier and capped at 1.
    g.setColour (bgc.withSaturation (juce::jmin (1.0f, bgc.getSaturation() * pe.BASE.Global_Sat_Mult)));
    g.fillRect (cell);
    g.setColour (pe.BASE.Pitch_Info_Text);
    g.setFont (pageFont (fontHeight));
    g.drawText (pitchReadoutText(), cell, juce::Justification::centred, true);
}

void PARAMS_EDITOR::drawEdgeShadows (juce::Graphics& g)
{
    auto& e = *engine;
    if (! e.pageSwitches.showShadows)
        return;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const auto occ = skin->palette.PE.BASE.Occlusion;
    {
        // A band rising from the bottom of the visible area.
        auto visible = getLocalBounds();
        // Inside a Viewport the band follows the visible area rather than the whole component.
        if (auto* scroller = findParentComponentOfClass<juce::Viewport>())
            visible = scroller->getViewArea();
        // b is 10 % of the height, truncated. For example, with a height of 1000 and a visible
        // bottom of 600, b is 100 and c is 550: the band runs from 550 to 650, fading in toward
        // its bottom, with its lower 50 px below the view.
        const float b = (float) (int) ((float) getHeight() * 0.1f);
        const float c = (float) visible.getBottom() - b + 50.0f;
        g.setGradientFill (juce::ColourGradient (occ.withAlpha ((juce::uint8) 0), 0.0f, c, occ, 0.0f, c + b, false));
        g.fillRect (0.0f, c, (float) getWidth(), b);
    }
    const float z = e.paramPage.views[s].zoom;
    // At zoom 1 there are no side shadows, and only the bottom band is drawn.
    if (z == 1.0f)
        return;
    // The side shadows' alpha is the occlusion alpha times zoom minus 1, capped at 255. For
    // example, alpha 200 at zoom 1.5 gives 100.
    const auto c = occ.withAlpha ((juce::uint8) juce::jmin (255, (int) ((float) occ.getAlpha() * (z - 1.0f))));
    // Each side band is 5 % of the width, truncated, and opaque at the outer edge fading to
    // transparent inward.
    const float band = (float) (int) ((float) getWidth() * 0.05f), W = (float) getWidth(), H = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (c, 0.0f, 0.0f, c.withAlpha (0.0f), band, 0.0f, false));
    g.fillRect (0.0f, 0.0f, band, H);
    g.setGradientFill (juce::ColourGradient (c.withAlpha (0.0f), W - band, 0.0f, c, W, 0.0f, false));
    g.fillRect (W - band, 0.0f, band, H);
}

void PARAMS_EDITOR::drawPolyModeOverlay (juce::Graphics& g)
{
    auto& e = *engine;
    // Unlike the other painters, this one does not clamp the sound: sound 0, and any index outside
    // the range, never gets the overlay.
    const int s = e.currentSound;
    if (! e.polyActive || s <= 0 || s >= DataManager::numSounds)
        return;
    // With poly type 2 sound 2 is exempt. With poly type 3 only sound 1 gets the overlay.
    if ((e.polyType == 2 && s == 2) || (e.polyType == 3 && s != 1))
        return;

    juce::RectangleList<int> unlinked;
    const int count = juce::jmin (e.soundParams.definedParamCount, ParamPageState::numIds);
    // The state is saved so the reduced clip region below does not limit the banner drawn after
    // the restore.
    g.saveState();
    for (int p = 0; p < count; ++p)
    {
        const auto cell = cellPixels (p);
        // Cells that are empty or linked in this sound's poly links are left out. Every other cell
        // is outlined and collected, so it stays clear of the dimming.
        if (cell.isEmpty() || e.polyLinks[s].isLinked (p))
            continue;
        g.setColour (juce::Colour (0xff009090));
        g.drawRect (cell, 1);
        unlinked.add (cell);
    }
    // The clip is the whole page minus the unlinked cells, so the fill dims everything else,
    // linked cells included.
    juce::RectangleList<int> clip (getLocalBounds());
    clip.subtract (unlinked);
    g.reduceClipRegion (clip);
    g.setColour (juce::Colour (0x60151515));
    g.fillAll();
    g.restoreState();

    // With poly type 2 on sound 3 the banner names sound 2 as master; every other case names sound
    // 0.
    const auto banner = juce::String (e.polyType == 2 && s == 3 ? " Poly Mode - sound 2 is master -" : " Poly Mode - sound 0 is master -");
    auto area = getLocalBounds();
    // The banner sits at the bottom centre of the visible area when the page is in a Viewport.
    if (auto* scroller = findParentComponentOfClass<juce::Viewport>())
        area = scroller->getViewArea();
    g.setFont (juce::Font ("arial", 24.0f, juce::Font::bold | juce::Font::italic));
    g.setColour (juce::Colour (0xaa000000));
    // Two dark copies offset one pixel diagonally each way are drawn before the coloured text, as
    // its outline.
    g.drawText (banner, area.translated (-1, 1), juce::Justification::centredBottom, false);
    g.drawText (banner, area.translated (1, -1), juce::Justification::centredBottom, false);
    g.setColour (juce::Colour (0xff009090));
    g.drawText (banner, area, juce::Justification::centredBottom, false);
}

//==============================================================================
void PARAMS_EDITOR::drawOscillatorPreview (juce::Graphics& g, int o)
{
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const auto& pe = skin->palette.PE;
    const auto& rel = e.layoutRects.paramControls[generatorFirst[o]];
    const auto box = pixels (rel.left, rel.top, rel.right, rel.bottom);
    // The outer box, 2 px larger, and the info strip, the top fifth of the outer box, are stored
    // for drawOscillatorInfo and for the drawing below. They are set before the empty check so an
    // empty cell clears both.
    oscOuterBoxes[o] = box.expanded (2);
    oscInfoStrips[o] = { box.getX(), box.getY(), box.getWidth(), (int) (0.2f * (float) oscOuterBoxes[o].getHeight()) };
    if (box.isEmpty())
    {
        oscOuterBoxes[o] = oscInfoStrips[o] = {};
        return;
    }

    const float hue = (o == 0 ? pe.OSC.A_Hue : pe.OSC.B_Hue) / 360.0f;
    const auto& v = e.sounds[s].render.osc[o];
    auto& gen = e.sounds[s].generators[o];
    const float* values = e.soundParamValues[s];

    // The scoped save restores the clip reduced further down on every return path.
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (rehue (pe.OSC.Bg, hue));
    g.fillRoundedRectangle (box.toFloat(), 10.0f);
    g.setColour (pe.OSC.Unkeyed_Colour);
    g.drawRoundedRectangle (box.toFloat(), 10.0f, 1.0f);

    // An oscillator that is off gets the off overlay and text and no trace. The morph warning is
    // still checked so it shows even then.
    if (! v.on)
    {
        g.setColour (pe.OSC.Off);
        g.fillRoundedRectangle (box.toFloat(), 10.0f);
        g.setColour (pe.OSC.Off_Border);
        g.drawRoundedRectangle (box.toFloat(), 10.0f, 1.0f);
        g.setColour (pe.OSC.Off_Text);
        g.setFont (pageFont (fontHeight));
        g.drawText ("osc is off", box, juce::Justification::centred, true);
        drawMorphWarning (g, o, box);
        return;
    }
    const bool view3d = isOn (values, generatorFirst[o] + 3);
    // With switch 0 off or the 3D view on, no trace is drawn. The 3D view itself is painted
    // separately by drawOscillator3dView.
    if (! isOn (values, 0) || view3d)
    {
        drawMorphWarning (g, o, box);
        return;
    }

    // One cycle as the oscillator makes it, a point per pixel column of the cell (its width
    // truncated), placed in the cell's own page coordinates rather than its rounded box.
    const auto& curves = e.sounds[s].curves;
    const float W = (float) getWidth(), H = (float) getHeight();
    // n is the cell's pixel width truncated, and t runs from 0 to (n - 1) / n, so the trace never
    // quite reaches the right edge before the final closing point.
    const int n = (int) (W * (rel.right - rel.left));
    const float x0 = W * rel.left, w = W * (rel.right - rel.left);
    const float top = H * (rel.top + 0.01f);
    const float height = H * (rel.bottom - rel.top - 0.02f);
    const float yc = top + 0.5f * height;
    const double phaseBend = (double) v.phaseMod.getCurrentValue(), ampBend = (double) v.ampMod.getCurrentValue();
    const double preGain = (double) v.preGain.getCurrentValue();
    // The start phase as the oscillator takes it; a negative one starts that far before the end.
    const double p0 = v.phaseSetting < 0.0 ? v.phaseSetting + 1.0 : v.phaseSetting;
    const float* frames = gen.samplerSlot.frames (0);
    const int loaded = gen.samplerSlot.lengthFrames;

    juce::Path trace;
    trace.startNewSubPath (x0, yc);
    double previous = 0.0, variation = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double t = (double) i / (double) n;
        double u = t + p0;
        // Adding the start phase and keeping the fraction wraps the phase into 0..1. For example,
        // t 0.8 with p0 0.5 gives 0.3.
        u -= std::floor (u);
        if (v.phaseWarpOn)
            u = curves.shape (u, phaseBend, v.phaseShape);
        double d = 0.5;
        if (v.kind == 7)
        {
            // The sampler's span, read only inside the loaded frames. The read position bends
            // only while the phase warp is on, as the sampler plays it.
            const double q = v.phaseWarpOn ? curves.shape (t, phaseBend, v.phaseShape) : t;
            // The read position runs from startPosition to endPosition as q goes from 0 to 1 and
            // is floored at 0. For example, start 1000, end 5000 and q 0.5 read frame 3000.
            const double f = juce::jmax (0.0, gen.samplerSlot.startPosition + (gen.samplerSlot.endPosition - gen.samplerSlot.startPosition) * q);
            const int k = (int) f;
            // Without frames, or when k is beyond the loaded or allowed length, the column keeps d
            // at 0.5 and the trace sits at the centre.
            if (frames != nullptr && k < juce::jmin (loaded, maxPreviewFrame))
            {
                // Read as the sampler's interpolation reads it; neighbours past either end of
                // the loaded frames repeat the end frame.
                const auto at = [frames, loaded] (int index) { return frames[juce::jlimit (0, loaded - 1, index)]; };
                const float x = (float) (f - (double) k);
                double sample = 0.0;
                // Quality 0 takes the nearest frame below, 1 interpolates linearly between k and k
                // + 1, and 2 interpolates cubically over k - 1 to k + 2, all through the clamped
                // accessor.
                switch (e.samplerQuality)
                {
                    case 0:  sample = at (k); break;
                    case 1:  sample = at (k) + (at (k + 1) - at (k)) * x; break;
                    case 2:  sample = cubicInterpolate (x, at (k - 1), at (k), at (k + 1), at (k + 2)); break;
                    default: sample = 0.5; break;     // d = 0.75
                }
                // A sample from -1 to 1 maps to d from 0 to 1, so 0 lands on the centre line.
                d = (sample + 1.0) * 0.5;
            }
        }
        else if (v.kind == 9)
        {
            // Kind 9 draws no waveform: d 0 puts the trace on the bottom edge, and the "Audio
            // input" text is painted over it further down.
            d = 0.0;
        }
        else
        {
            // With cycles on, the wrapped phase is multiplied by the cycle count and wrapped
            // again, so 3 cycles repeat the shape three times across the cell.
            double phase = (v.cyclesOn ? v.cycles : 1.0) * u;
            phase -= std::floor (phase);
            d = gen.sampleAt (phase, v.kind, v.waveform, (double) v.shape.getCurrentValue(), v.seed, 1.0 / (double) n, true, i);
        }
        // variation sums the absolute changes between successive points; busier waves get a
        // thinner stroke and a fainter fill further down.
        variation += std::abs (d - previous);
        previous = d;
        double a = 2.0 * d - 1.0;
        if (v.ampWarpOn && preGain != 1.0)
            a *= preGain;
        // a = 1 maps to y 0, the cell's top, and a = -1 to y 1, the bottom. The pre-gain applies
        // only while the amplitude warp is on, and the result is clamped before the shape is
        // applied.
        double y = 1.0 - juce::jlimit (0.0, 1.0, (a + 1.0) * 0.5);
        if (v.ampWarpOn)
            y = curves.shape (y, ampBend, v.ampShape);
        // A negative polarity mirrors the trace vertically about the centre.
        if (v.polarity < 0.0)
            y = 1.0 - y;
        trace.lineTo (x0 + (float) t * w, top + (float) y * height);
    }
    trace.lineTo (x0 + w, yc);

    const auto outer = oscOuterBoxes[o];
    // The trace is clipped 4 px in from each side of the outer box, keeping the round corners
    // clear.
    g.reduceClipRegion (juce::Rectangle<int> (outer.getX() + 4, outer.getY(), juce::jmax (0, outer.getWidth() - 8), outer.getHeight()));
    g.setColour (rehue (pe.OSC.Stroke, hue));
    // The stroke width falls from 1.5 at variation 1 to 0.75 at variation 15 and bottoms out at
    // 0.5 from about 19.7 upward.
    g.strokePath (trace, juce::PathStrokeType (juce::jmax (0.5f, 1.5f - 0.75f * (float) (variation - 1.0) / 14.0f)));
    trace.closeSubPath();
    // The fill alpha falls from 0.5 at variation 1 to 0 at 15, times the skin's gradient alpha,
    // and stays at 0 beyond.
    const float alpha = juce::jmax (0.0f, 0.5f - 0.5f * (float) (variation - 1.0) / 14.0f) * pe.OSC.Grad_Alpha;
    const auto c = juce::Colour (hslToArgb ({ alpha, hue * 360.0f, pe.OSC.Grad_Sat, pe.OSC.Grad_Lum }));
    // The closed trace is filled twice: transparent at the cell's top to full colour at the
    // centre, then full colour at the centre to transparent at the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, H * rel.top, c, 0.0f, yc, false));
    g.fillPath (trace);
    g.setGradientFill (juce::ColourGradient (c, 0.0f, yc, juce::Colours::transparentBlack, 0.0f, H * rel.bottom, false));
    g.fillPath (trace);

    const float left = (float) outer.getX() + 2.0f, right = (float) outer.getRight() - 2.0f;
    const float boxTop = (float) outer.getY() + 2.0f, bottom = (float) outer.getBottom() - 2.0f, centre = (float) outer.getCentreY();
    if (v.kind == 9)
    {
        g.setColour (rehue (pe.OSC.Stroke, hue));
        g.setFont (pageFont (fontHeight));
        g.drawText ("Audio input", outer, juce::Justification::centred, true);
    }
    if (v.kind == 7 || v.kind == 8)
    {
        // The sample's level strip (made off this thread), mirrored about the centre.
        const int count = gen.levelsSampleCount.load (std::memory_order_relaxed);
        g.setColour (juce::Colour (hslToArgb ({ juce::jmin (0.8f, (float) count / 2048.0f) * pe.OSC.Picto_Alpha, hue * 360.0f,
                                                juce::jlimit (0.0f, 1.0f, pe.BASE.Global_Sat_Mult * pe.OSC.Picto_Sat), pe.OSC.Pito_Lum })));
        for (int i = 0; i < Generator::numLevels; ++i)
        {
            const float vv = gen.levels[i].load (std::memory_order_relaxed) * 0.85f;
            const float x = (float) (int) (left + (float) i * (right - left) / (float) Generator::numLevels);
            // Each level spans 85 % of the distance from the centre toward both edges, one pixel
            // wide at its column. Only positive levels give y1 above y0 and draw.
            const float y0 = centre + (boxTop - centre) * vv, y1 = centre + (bottom - centre) * vv;
            if (y1 > y0)
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x, y0, x + 1.0f, y1));
        }
    }

    // The sampler's loop band, between loop out and loop in within the play span.
    const auto& loop = gen.samplerLoop;
    const bool samplerLoop = v.kind == 7 && loop.mode == 1;
    // Bezier waveforms above 4 also show the loop band; their loop points are used directly as
    // fractions of the box, not mapped through a play span.
    const bool bezierLoop = v.kind == 6 && v.waveform > 4 && loop.mode == 1;
    if (samplerLoop || bezierLoop)
    {
        const double start = gen.samplerSlot.startFraction, span = gen.samplerSlot.endFraction - start;
        const auto place = [&] (double at)
        {
            // A span of zero width puts the band at its start rather than dividing by zero.
            const double f = bezierLoop ? at : (span != 0.0 ? (at - start) / span : 0.0);
            return left + (right - left) * (float) juce::jlimit (0.0, 1.0, f);
        };
        const float xa = place (loop.loopOut), xb = place (loop.loopIn);
        const auto stroke = rehue (pe.OSC.Stroke, hue);
        // The band between the two loop points uses an eighth of the stroke's alpha and the two
        // edge lines half of it.
        g.setColour (stroke.withAlpha ((juce::uint8) juce::jmin (255, (int) ((float) stroke.getAlpha() * 0.125f))));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (std::min (xa, xb), (float) outer.getY(), std::max (xa, xb), (float) outer.getBottom()));
        g.setColour (stroke.withAlpha ((juce::uint8) juce::jmin (255, (int) ((float) stroke.getAlpha() * 0.5f))));
        g.drawVerticalLine ((int) xb, boxTop, bottom);
        g.drawVerticalLine ((int) xa, boxTop, bottom);
    }
    drawMorphWarning (g, o, box);
}

void PARAMS_EDITOR::drawMorphWarning (juce::Graphics& g, int o, juce::Rectangle<int> box)
{
    // The two morph waveforms of the Bezier kind blend curve 4 into curve 5 point by point.
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const auto& v = e.sounds[s].render.osc[o];
    // Only Bezier waveforms 3 and 4 are checked.
    if (v.kind != 6 || (v.waveform != 3 && v.waveform != 4))
        return;
    const auto* a = e.sounds[s].curves.find (4);
    const auto* b = e.sounds[s].curves.find (5);
    // Missing curves, or curves with equal point counts, draw nothing. The warning covers the
    // whole box and everything painted in it before.
    if (a == nullptr || b == nullptr || a->pointCount() == b->pointCount())
        return;
    const auto& pe = skin->palette.PE;
    g.setColour (pe.OSC.Morph_Warning_Bg);
    g.fillRect (box);
    g.setColour (pe.OSC.Morph_Warning_Text);
    g.setFont (pageFont (12.0f));
    const char* lines[] = { " !! Need same ", "numbers of points ", "on A and B !!" };
    const float lineHeight = g.getCurrentFont().getHeight();
    for (int i = 0; i < 3; ++i)
        g.drawText (lines[i], juce::Rectangle<float> ((float) box.getX(), (float) box.getY() + 30.0f - g.getCurrentFont().getAscent() + (float) i * lineHeight,
                                                      (float) box.getWidth(), lineHeight), juce::Justification::centred, false);
}

void PARAMS_EDITOR::drawOscillator3dView (juce::Graphics& g)
{
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const auto& pe = skin->palette.PE;
    for (int o = 0; o < 2; ++o)
    {
        const auto& v = e.sounds[s].render.osc[o];
        // Only oscillators that are on and have their 3D switch at offset 3 turned on are drawn
        // here.
        if (! v.on || ! isOn (e.soundParamValues[s], generatorFirst[o] + 3))
            continue;
        const auto& rel = e.layoutRects.paramControls[generatorFirst[o]];
        const auto box = pixels (rel.left, rel.top, rel.right, rel.bottom);
        // Kind 7 has no 3D view; it shows only a notice in the cell.
        if (v.kind == 7)
        {
            g.setColour (pe.OSC.Info_Text);
            g.setFont (pageFont (11.0f));
            g.drawText ("no 3D with this engine", box, juce::Justification::centred, true);
            continue;
        }
        const auto& preview = e.paramPage.generatorPreviews[o];
        // A preview that is not visible or has no points leaves the cell as the 2D painter left
        // it.
        if (! preview.visible || preview.cellPositions.empty())
            continue;
        g.setColour (pe.OSC.Bg);
        g.fillRect (box);
        g.setColour (pe.OSC.Unkeyed_Colour);
        g.drawRect (box, 1);
        // Rows from the last (the back) to the first, the checkerboard of each.
        const float side = 0.75f * e.uiScale;
        const auto& starts = preview.rowStarts;
        // rowStarts holds one more entry than there are rows, so starts[r + 1] ends each row. The
        // end is also capped at the point count, and rows run from the last to the first so front
        // rows paint over back rows.
        for (int r = (int) starts.size() - 2; r >= 0; --r)
        {
            const int first = starts[(size_t) r], end = juce::jmin (starts[(size_t) r + 1], (int) preview.cellPositions.size());
            const bool wholeRow = end - first == preview.pointsPerRow;
            for (int k = first; k < end; ++k)
            {
                // A complete row draws only every other point, and the parity alternates from row
                // to row, giving a checkerboard. Shorter rows draw every point.
                if (wholeRow && (r % 2) != ((k - first) % 2))
                    continue;
                const auto at = preview.cellPositions[(size_t) k];
                g.setColour (juce::Colour (preview.cellColours[(size_t) k]));
                g.fillRect ((float) box.getX() + at.x * (float) box.getWidth(), (float) box.getY() + at.y * (float) box.getHeight(), side, side);
            }
        }
        juce::Path row;
        bool started = false;
        for (const auto& at : preview.highlight)
        {
            // Points with y above 1 are skipped, and the path joins the points on either side of
            // them directly.
            if (at.y > 1.0f)
                continue;
            const juce::Point<float> q ((float) box.getX() + at.x * (float) box.getWidth(), (float) box.getY() + at.y * (float) box.getHeight());
            started ? row.lineTo (q) : row.startNewSubPath (q);
            started = true;
        }
        g.setColour (juce::Colour (preview.highlightColour));
        g.strokePath (row, juce::PathStrokeType (1.0f));
    }
}

void PARAMS_EDITOR::drawOscillatorInfo (juce::Graphics& g)
{
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const auto& pe = skin->palette.PE;
    for (int o = 0; o < 2; ++o)
    {
        const auto& v = e.sounds[s].render.osc[o];
        const auto& gen = e.sounds[s].generators[o];
        if (! v.on || oscInfoStrips[o].isEmpty())
            continue;
        juce::String text;
        // Kinds 2, 7 and 8 show the sampler slot's label, and kind 4 the harmonic count, rounded.
        // Every other kind shows no label.
        if (v.kind == 2 || v.kind == 7 || v.kind == 8)
            text = " " + gen.samplerSlot.displayLabel + " | + ";
        else if (v.kind == 4)
            text = " harmonics: " + juce::String (juce::roundToInt (gen.wave.harmonicCount));
        if (text.isEmpty())
            continue;
        const auto font = juce::Font ("arial", 0.9f * fontHeight, juce::Font::italic);
        g.setFont (font);
        const auto strip = oscInfoStrips[o];
        // The label is the text's width plus 4 px, capped at the strip's width, and sits
        // right-aligned 2 px inside the strip's top-right corner.
        const int f = juce::jmin ((int) font.getStringWidthFloat (text) + 4, strip.getWidth());
        const juce::Rectangle<int> label (strip.getRight() - 2 - f, strip.getY() + 2, f, (int) font.getHeight());
        const auto bgc = pe.OSC.Infos_Bg;
        // Each colour channel is scaled to 5/7 with integer division and the alpha is kept. For
        // example, a channel of 210 becomes 150.
        g.setColour (juce::Colour::fromRGBA ((juce::uint8) (bgc.getRed() * 5 / 7), (juce::uint8) (bgc.getGreen() * 5 / 7), (juce::uint8) (bgc.getBlue() * 5 / 7), bgc.getAlpha()));
        g.fillRect (label);
        g.setColour (juce::Colour (0x80000000));
        // A dark copy offset one pixel left and down is drawn under the text as a shadow.
        g.drawText (text, label.translated (-1, 1), juce::Justification::topRight, true);
        g.setColour (pe.OSC.Info_Text);
        g.drawText (text, label, juce::Justification::topRight, true);
    }
}

void PARAMS_EDITOR::drawSampleEditorButtons (juce::Graphics& g)
{
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    for (int o = 0; o < 2; ++o)
    {
        // Each button rect is reset every paint, so an oscillator that no longer qualifies leaves
        // an empty rect instead of a stale one.
        sampleEditorButtons[o] = {};
        const auto& v = e.sounds[s].render.osc[o];
        if (! isOn (e.soundParamValues[s], 0) || ! v.on || (v.kind != 7 && v.kind != 8))
            continue;
        const auto cell = cellPixels (generatorFirst[o] + 24);
        if (cell.isEmpty())
            continue;
        // The button is 2b wide and b tall at the top-left corner of the cell at offset 24. For
        // example, width 1000 at zoom 1 gives a 30 by 15 px button.
        const float b = e.paramPage.views[s].zoom * (float) getWidth() * 0.015f;
        sampleEditorButtons[o] = { cell.getX(), cell.getY(), (int) (2.0f * b), (int) b };
        g.setColour (skin->palette.PE.OSC.Open_Editor_Bg);
        g.drawRect (sampleEditorButtons[o], 1);
        g.setColour (skin->palette.PE.OSC.Open_Editor_Text);
        g.setFont (pageFont (fontHeight));
        g.drawText ("e", sampleEditorButtons[o], juce::Justification::centred, false);
    }
}

//==============================================================================
void PARAMS_EDITOR::drawLfoPreview (juce::Graphics& g, int l)
{
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const auto& pe = skin->palette.PE;
    // The preview rect comes from the page state, not from the grid's layout rects.
    const auto& rel = e.paramPage.lfoPreviewRects[l];
    const auto box = pixels (rel.left, rel.top, rel.right, rel.bottom);
    if (box.isEmpty())
        return;
    const float hues[] = { pe.GROUPS_HUE.Lfo_A, pe.GROUPS_HUE.Lfo_B, pe.GROUPS_HUE.Lfo_C, pe.GROUPS_HUE.Lfo_D };
    const float h = hues[l] / 360.0f;
    const auto& lfo = e.sounds[s].render.lfos[l];
    g.setColour (rehue (pe.LFO.Bg, h));
    g.fillRect (box);
    g.setColour (rehue (pe.LFO.Border, h));
    g.drawRect (box, 1);
    // A folded LFO paints only its frame and the hover highlight, with no trace or amount bar.
    if (lfo.unfolded)
    {
        // The newest 64 outputs, oldest at the left.
        const float W = (float) getWidth(), H = (float) getHeight();
        juce::Path path;
        const float mid = (rel.top + rel.bottom) * 0.5f;
        path.startNewSubPath (W * rel.left, H * mid);
        juce::Point<float> last;
        for (int i = 0; i < 64; ++i)
        {
            const float x = rel.left + (rel.right - rel.left) * (float) i / 64.0f;
            // The history is a ring of 64 outputs. Reading displayIndex + i + 1 modulo 64 makes i
            // = 63 read displayIndex itself; values are clamped so the trace stays inside the box.
            const float v = juce::jlimit (0.0f, 1.0f, lfo.run.displayHistory[(lfo.run.displayIndex + i + 1) % 64]);
            last = { W * x, H * (rel.bottom + (rel.top - rel.bottom) * v) };
            path.lineTo (last);
        }
        // The path starts and ends at the box's mid-height, so closing it fills between the trace
        // and the middle line.
        path.lineTo (W * rel.right, H * mid);
        g.setColour (rehue (pe.LFO.Stroke, h));
        g.strokePath (path, juce::PathStrokeType (1.0f));
        path.closeSubPath();
        g.setColour (rehue (pe.LFO.Fill, h));
        g.fillPath (path);
        g.setColour (pe.LFO.Head_Dot);
        // A 2 by 2 px dot marks the last point drawn, at the right end of the trace.
        g.fillRect (last.x - 1.0f, last.y - 1.0f, 2.0f, 2.0f);
        // An LFO that is unfolded but off is covered by the off box and text; the trace stays
        // drawn beneath.
        if (! lfo.on)
        {
            const RelativeBox over { rel.left, rel.top, rel.right, rel.bottom };
            fillRelativeRoundedBox (g, over, pe.LFO.Off.getARGB(), 3.0f, pe.LFO.Off.getARGB(), 1.0f, true, getLocalBounds());
            drawRelativeText (g, over, "Lfo is off", pe.LFO.Off_Text.getARGB(), 0.02f, false, false, 0, 0, getLocalBounds());
        }
        // The output about the middle of the amount cell.
        auto& bar = e.paramPage.lfoBarRects[l];
        const auto& area = e.layoutRects.paramControls[450 + 20 * l + 19];
        const float m = (area.left + area.right) * 0.5f, span = area.right - area.left;
        const float u = (float) juce::jlimit (0.0, 1.0, lfo.run.unipolar) - 0.5f;
        // The bar grows from the middle of the amount cell: unipolar 0.75 gives u 0.25 and a bar
        // from the middle to a quarter span to the right, while 0.2 gives u -0.3 and a bar
        // reaching 0.3 span to the left. The rect is kept in lfoBarRects.
        bar = { u >= 0.0f ? m : m + u * span, area.top, u >= 0.0f ? m + u * span : m, area.top + 0.01f };
        const auto r = pixels (bar.left, bar.top, bar.right, bar.bottom);
        g.setColour (rehue (pe.LFO.Fader, h));
        g.fillRect (r);
        g.drawRect (r, 1);
    }
    const auto mouse = getMouseXYRelative();
    // Like the grid's hover, this highlight is suppressed while the mouse is held down on the
    // page.
    if (box.contains (mouse) && ! e.paramPage.pageMouseDown)
    {
        g.setColour (pe.LFO.Over_Fill);
        g.fillRect (box);
        g.setColour (pe.LFO.Over_Border);
        g.drawRect (box, 1);
    }
}

void PARAMS_EDITOR::drawShapePreview (juce::Graphics& g, int id, const float* table, bool enabled)
{
    auto& e = *engine;
    const auto& pe = skin->palette.PE;
    const auto& rel = e.layoutRects.paramControls[id];
    const auto cell = pixels (rel.left, rel.top, rel.right, rel.bottom);
    // Hidden or empty cells draw nothing; a disabled shape only gets the Off fill.
    if (cell.isEmpty() || e.paramPage.hidden[id])
        return;
    if (! enabled)
    {
        g.setColour (pe.MAPPER.Off);
        g.fillRect (cell);
        return;
    }
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const bool pressed = e.paramInteraction.pressedParam == id && e.paramPage.pageMouseDown;
    // k is the highlight while the cell is pressed and the mouse is down, and zero otherwise,
    // which leaves the colours it is added to unchanged.
    const auto k = pressed ? pe.MAPPER.Hi : juce::Colour (0u);
    g.setColour (added (pe.MAPPER.Bg, k));
    g.fillRect (cell);

    // A one-point curve is a flat line at the table's first value.
    const float W = (float) getWidth(), H = (float) getHeight();
    const int n = (int) (W * (rel.right - rel.left));     // the cell's width, truncated
    juce::Path path;
    path.startNewSubPath (W * rel.left, H * rel.bottom);
    for (int i = 0; i < n; ++i)
    {
        const float t = n > 1 ? (float) i / (float) (n - 1) : 0.0f;
        // The table is read at 128 entries: index t times 127, truncated and clamped. A cell n px
        // wide stretches those entries over n points, and values are clamped to 0..1.
        const float v = juce::jlimit (0.0f, 1.0f, table[juce::jlimit (0, 127, (int) (t * 127.0f))]);
        path.lineTo (W * (rel.left + (rel.right - rel.left) * t), H * (rel.top + (rel.bottom - rel.top) * (1.0f - v)));
    }
    g.setColour (added (pe.MAPPER.Dots, k));
    g.strokePath (path, juce::PathStrokeType (1.0f));

    // The value font is 80 % of the page font, 2 points larger while the cell is pressed.
    g.setFont (pageFont (0.8f * fontHeight + (pressed ? 2.0f : 0.0f)));
    g.setColour (added (pe.MAPPER.Value_Text, k));
    // The normalised value is shown bipolar with two decimals: 0.75 reads "0.50" and 0 reads
    // "-1.00".
    g.drawText (juce::String (2.0 * e.soundParamValues[s][id] - 1.0, 2), cell, juce::Justification::bottomRight, true);
    if (pressed)
    {
        g.setColour (pe.MAPPER.Over);
        g.fillRect (cell);
        g.setColour (pe.MAPPER.Over_Border);
        g.drawRect (cell, 1);
    }
}

void PARAMS_EDITOR::drawMatrixDepthBars (juce::Graphics& g)
{
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    auto& m = e.soundMatrices[s];
    // Nothing is drawn unless the sound's matrix is both on and deployed.
    if (! m.matrixOn || ! m.matrixDeployed)
        return;
    const auto& pe = skin->palette.PE;
    for (auto& row : m.rows)
    {
        // Inactive rows and targets at or below 0, or outside the page ids, are skipped; several
        // rows on one target overdraw the same 2 px strip.
        if (! row.active || row.target <= 0 || row.target >= ParamPageState::numIds)
            continue;
        const auto cell = cellPixels (row.target);
        if (cell.isEmpty())
            continue;
        const float t = juce::jlimit (-1.0f, 1.0f, row.amount);
        const float x = (float) cell.getX(), w = (float) cell.getWidth();
        float a, b;
        // On a 100 px cell at x 0 with amount 0.4, a bidirectional row spans 50 to 70 px, a
        // positive one-way row 0 to 40 px, and an amount of -0.4 spans 60 to 100 px from the
        // right.
        if (row.bidirectional)
            a = x + w * 0.5f, b = a + 0.5f * w * t;
        else if (t > 0.0f)
            a = x, b = x + w * t;
        else
            a = x + w + w * t, b = x + w;
        // Sources without a listed hue keep 0.55. Curve sources take the engine's hue for their
        // curve index, the source code minus 34.
        float hue = 0.55f;
        const int code = row.source;
        if (code == 1) hue = 0.1f;
        else if (code == 2 || code == 7) hue = 0.3f;
        else if (code == 3) hue = 0.9f;
        else if (code == 4) hue = 0.0f;
        else if (code == 5) hue = 0.2f;
        else if (MatrixLayout::isCurveSource (code)) hue = e.getCurveHue (code - 34);
        g.setColour (juce::Colour (hue, pe.MODULATION.Mx_Line_Sat, pe.MODULATION.Mx_Line_Lum,
                                   juce::jlimit (0.0f, 1.0f, pe.MODULATION.Mx_Line_Alpha)));
        // The bar is 2 px tall at the top of the target's cell, with the skin's matrix line
        // saturation, lightness and clamped alpha.
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (std::min (a, b), (float) cell.getY(), std::max (a, b), (float) cell.getY() + 2.0f));
    }
}

//==============================================================================
void PARAMS_EDITOR::drawFilterPreview (juce::Graphics& g)
{
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const float* values = e.soundParamValues[s];
    const auto& pe = skin->palette.PE;
    // Whatever the preview shows, it has caught up with the filter.
    struct ClearMark
    {
        std::atomic<bool>& mark;
        ~ClearMark() { mark.store (false, std::memory_order_relaxed); }
    } clearMark { e.sounds[s].filterUnit.responseChanged };
    filterPreviewBounds = {};
    // The preview is drawn only while both switches 60 and 61 are on; otherwise the bounds stay
    // empty.
    if (! isOn (values, 60) || ! isOn (values, 61))
        return;
    // The preview's rect is stored in page fractions for the hover test at the end.
    e.paramPage.filterPreviewRect = e.layoutRects.paramControls[62];
    const auto box = cellPixels (62);
    if (box.isEmpty())
        return;
    filterPreviewBounds = box;
    g.setColour (pe.FILTER.Bg);
    g.fillRect (box);
    g.setColour (pe.FILTER.Border);
    g.drawRect (box, 1);

    const int family = (int) e.sounds[s].filterUnit.engine;
    static const char* const familyTexts[] = { "", " no preview fx ", "moog ladder emu", " Hardware emu", "Formant filter", "Fast SVF filter" };
    // Families 1 to 5 show a caption and no curves; only family 0 draws the response.
    if (family >= 1 && family <= 5)
    {
        g.setColour (pe.FILTER.Info_Text);
        g.setFont (pageFont (fontHeight, juce::Font::italic));
        g.drawText (familyTexts[family], box, juce::Justification::centred, true);
    }
    if (family == 0 && isOn (values, 0))
    {
        // The response table is filled right before filterView is read, and only while switch 0 is
        // on.
        e.fillFilterResponseTable (s);
        const auto& view = e.filterView;
        const float x = (float) box.getX(), w = (float) box.getWidth(), h = (float) box.getHeight();
        const float b = (float) box.getBottom(), yc = (float) box.getCentreY();
        juce::Path phase;
        phase.startNewSubPath (x + w * view.phase[0].x, b - h * view.phase[0].y);
        for (const auto& pt : view.phase)
            phase.lineTo (x + w * pt.x, b - h * pt.y);
        g.setColour (pe.FILTER.Phase_Stroke);
        g.strokePath (phase, juce::PathStrokeType (1.0f));

        juce::Path magnitude;
        // The magnitude path starts at the left edge no higher than the box's centre, as max picks
        // the lower of the two pixel heights.
        magnitude.startNewSubPath (x, std::max (yc, b - h * view.magnitude[0].y));
        float variation = 0.0f;
        for (int i = 0; i < 128; ++i)
        {
            magnitude.lineTo (x + w * view.magnitude[i].x, b - h * view.magnitude[i].y);
            if (i > 0)
                variation += std::abs (view.magnitude[i].y - view.magnitude[i - 1].y);
        }
        // A response whose 128 points vary by 3 or more in total is treated as jumpy and replaced
        // by the last accepted path; a smoother one becomes the new stored path.
        if (variation >= 3.0f)
            magnitude = lastFilterPath;
        else
            lastFilterPath = magnitude;
        if (! magnitude.isEmpty())     // a jumpy first response has nothing to stand in for it
        {
            auto filled = magnitude;
            // The fill closes down to the box's bottom, at the path's last x capped at the box's
            // right edge.
            filled.lineTo (std::min (x + w, filled.getCurrentPosition().x), b);
            filled.lineTo (x, b);
            filled.closeSubPath();
            g.setGradientFill (juce::ColourGradient (pe.FILTER.Freq_Fill, 0.0f, (float) box.getY(), juce::Colours::transparentBlack, 0.0f, b, false));
            g.fillPath (filled);
            g.setColour (pe.FILTER.Freq_Stroke);
            g.strokePath (magnitude, juce::PathStrokeType (1.25f));
        }
    }
    g.setColour (pe.FILTER.Border2);
    g.drawRect (box.expanded (1), 1);
    g.drawRect (box, 1);
    // Hover: the mouse's position in units of the page, inside the preview's cell.
    const auto mouse = getMouseXYRelative().toFloat();
    const auto& cell = e.paramPage.filterPreviewRect;
    // The mouse is divided by the page size, floored at 1 px so a zero-sized page cannot divide by
    // zero, then tested half-open against the stored fractions.
    const float mx = mouse.x / (float) juce::jmax (1, getWidth()), my = mouse.y / (float) juce::jmax (1, getHeight());
    if (cell.left <= mx && mx < cell.right && cell.top <= my && my < cell.bottom && ! e.paramPage.pageMouseDown)
    {
        g.setColour (pe.FILTER.Over_Border);
        g.drawRect (box, 1);
    }
}

void PARAMS_EDITOR::drawEqPreview (juce::Graphics& g)
{
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const float* values = e.soundParamValues[s];
    const auto& pe = skin->palette.PE;
    eqPreviewBounds = {};
    // Switch 371 gates the whole preview; the cell drawn is 373's, and while 371 is off the bounds
    // stay empty.
    if (! isOn (values, 371))
        return;
    const auto box = cellPixels (373);
    if (box.isEmpty())
        return;
    eqPreviewBounds = box;
    g.setColour (pe.EQ.Bg);
    g.fillRect (box);
    // With switch 0 off only the background and the borders are drawn.
    if (isOn (values, 0))
    {
        if (isOn (values, 372))
        {
            const auto& table = e.filterResponse;
            const float x = (float) box.getX(), w = (float) box.getWidth(), h = (float) box.getHeight();
            const float b = (float) box.getBottom(), yc = (float) box.getCentreY();
            const auto pathOf = [&] (int curve)
            {
                juce::Path path;
                // Every path starts at the left edge at the height of curves[1]'s first point,
                // clamped to no higher than the centre, and then follows its own curve.
                path.startNewSubPath (x, std::max (yc, b - h * table.curves[1][0].y));
                for (const auto& pt : table.curves[curve])
                    path.lineTo (x + w * pt.x, b - h * pt.y);
                return path;
            };
            // Switches 375, 379 and 383 gate curves 1, 2 and 3. Curve 0 is always stroked on top,
            // in the Sum colour.
            const int bandOn[] = { 375, 379, 383 };
            const float hues[] = { pe.EQ.B1_Hue, pe.EQ.B2_Hue, pe.EQ.B3_Hue };
            for (int band = 0; band < 3; ++band)
            {
                if (! isOn (values, bandOn[band]))
                    continue;
                auto path = pathOf (band + 1);
                path.lineTo (x + w, b);
                path.lineTo (x, b);
                path.closeSubPath();
                // The band colour takes the skin's hue in degrees; its saturation is scaled by the
                // global multiplier, and it fades to transparent at the box's bottom.
                const auto c = juce::Colour (hslToArgb ({ pe.EQ.Alpha, hues[band], pe.EQ.Sat * pe.BASE.Global_Sat_Mult, pe.EQ.Lum }));
                g.setGradientFill (juce::ColourGradient (c, 0.0f, (float) box.getY(), juce::Colours::transparentBlack, 0.0f, b, false));
                g.fillPath (path);
            }
            g.setColour (pe.EQ.Sum);
            g.strokePath (pathOf (0), juce::PathStrokeType (1.0f));
        }
        else
        {
            g.setColour (pe.EQ.Text);
            g.setFont (pageFont (12.0f));
            g.drawText ("eq is off", box, juce::Justification::centred, true);
        }
    }
    g.setColour (pe.EQ.Border);
    g.drawRect (box.expanded (1), 1);
    g.drawRect (box, 1);
}


//==============================================================================
void PARAMS_EDITOR::drawEnvelopePreview (juce::Graphics& g, int envelope)
{
    auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const float* values = e.soundParamValues[s];
    const auto& pe = skin->palette.PE;
    // Per envelope: its preview cell, first knob (attack; then hold, decay, sustain, release,
    // attack shape, peak, decay shape, release shape, initial, multiplier, release value),
    // group kind and hue.
    const auto& cells = EnvelopePreviews::cells;
    const auto& kinds = EnvelopePreviews::groupKinds;
    const int firsts[] = { 37, 77, 16, 433 };
    const float hues[] = { pe.ADSR.Hue_Amp, pe.ADSR.Hue_Filter, pe.ADSR.Hue_Pitch, pe.ADSR.Hue_Aux };
    const auto& rel = e.layoutRects.paramControls[cells[envelope]];
    const auto box = pixels (rel.left, rel.top, rel.right, rel.bottom);
    // The bounds are recorded before the hidden check, so a hidden envelope keeps its rect here
    // even though nothing is painted.
    envelopeBounds[envelope] = box;
    if (box.isEmpty() || e.paramPage.hidden[cells[envelope]])
        return;
    g.setColour (pe.ADSR.Bg);
    g.fillRect (box);
    // When the envelope's own switch is off, only the "ADSR off" text is drawn.
    if (! isOn (values, cells[envelope]))
    {
        g.setColour (pe.ADSR.Text);
        g.setFont (pageFont (fontHeight));
        g.drawText ("ADSR off", box, juce::Justification::centredRight, true);
        return;
    }

    const int a0 = firsts[envelope];
    // Levels and shapes are converted to the descriptor's units, while the four times below stay
    // normalised from 0 to 1.
    const auto units = [&] (int k) { return e.soundParams[a0 + k].fromNormalised ((double) values[a0 + k]); };
    const double attack = values[a0], hold = values[a0 + 1], decay = values[a0 + 2], releaseTime = values[a0 + 4];
    const double sustain = units (3), peak = units (6), initial = units (9), releaseEnd = units (11);
    const double attackShape = units (5), decayShape = units (7), releaseShape = units (8);
    // With q 0 the curve is the straight line r. Otherwise it is an exponential that is still 0 at
    // r 0 and 1 at r 1, and the sign of q picks the direction. For example, q 0.1 at r 0.5 gives
    // about 0.27.
    const auto bend = [] (double q, double r) { return q == 0.0 ? r : (1.0 - std::exp (20.0 * q * r)) / (1.0 - std::exp (20.0 * q)); };

    // A shorter hold stretches the first three stages, up to 1.5 times at hold 0. For example,
    // attack 0.5, hold 0 and decay 0.4 put ea and eb at 0.1875 and ec at 0.3375 of the width.
    const double scale = 1.0 + 0.5 * (1.0 - hold);
    const double ea = 0.25 * attack * scale, eb = 0.25 * (attack + hold) * scale, ec = eb + 0.25 * decay * scale;
    const float x = (float) box.getX(), w = (float) box.getWidth(), top = (float) box.getY(), h = (float) box.getHeight();
    const auto at = [&] (double fraction, double level) { return juce::Point<float> (x + w * (float) fraction, top + h * (float) (1.0 - juce::jlimit (0.0, 1.0, level))); };

    g.setColour (pe.ADSR.Lines);
    // Guide lines mark the ends of attack, hold and decay and the release start, fixed at three
    // quarters of the width.
    for (double f : { ea, eb, ec, 0.75 })
        g.fillRect (juce::Rectangle<float> (x + w * (float) f, top + 1.0f, 1.0f, juce::jmax (0.0f, h - 2.0f)));

    juce::Path path;
    // The path starts at the bottom-left and rises from the initial level, so a nonzero initial
    // level adds a vertical jump at the left edge.
    path.startNewSubPath (x, top + h);
    for (int i = 0; i < 32; ++i)
    {
        const double r = i / 31.0;
        path.lineTo (at (ea * r, initial + (peak - initial) * bend (attackShape, r)));
    }
    path.lineTo (at (eb, peak));
    for (int i = 0; i < 32; ++i)
    {
        const double r = i / 31.0;
        path.lineTo (at (eb + (ec - eb) * r, peak + (sustain - peak) * bend (decayShape, r)));
    }
    path.lineTo (at (0.75, sustain));
    for (int i = 0; i < 32; ++i)
    {
        const double r = i / 31.0;
        // The release starts at 0.75 and takes up to the last quarter of the width, running from
        // sustain to the release value.
        path.lineTo (at (0.75 + 0.25 * releaseTime * r, sustain + (releaseEnd - sustain) * bend (releaseShape, r)));
    }
    // The path runs flat to the right edge and then drops to the bottom, so closing it fills the
    // area under the whole curve.
    path.lineTo (x + w, path.getCurrentPosition().y);
    path.lineTo (x + w, top + h);

    const float hue = hues[envelope];
    const float sat = pe.BASE.Global_Sat_Mult * pe.ADSR.Sat_Base;
    const auto stroke = juce::Colour (hslToArgb ({ pe.ADSR.Alpha_Stroke, hue, sat, pe.ADSR.Lum_Stroke }));
    const auto fillColour = juce::Colour (hslToArgb ({ pe.ADSR.Alpha_Fill, hue, sat, pe.ADSR.Lum_Fill }));
    g.setColour (stroke);
    g.strokePath (path, juce::PathStrokeType (1.0f));
    path.closeSubPath();
    g.setGradientFill (juce::ColourGradient (fillColour, 0.0f, top, juce::Colours::transparentBlack, 0.0f, top + h, false));
    g.fillPath (path);

    // The pressed knob of this envelope: its name and value.
    const int p = e.paramInteraction.pressedParam;
    // Only a pressed parameter from this envelope's group kind shows its name and value over the
    // preview.
    if (p >= 0 && p < e.soundParams.definedParamCount && e.soundParams[p].groupKind == kinds[envelope])
    {
        const auto& d = e.soundParams[p];
        const auto name = juce::String::fromUTF8 (d.name.c_str(), (int) d.name.size());
        g.setColour (stroke);
        g.setFont (pageFont (fontHeight));
        // Only the part of the name after the first "R " is shown; a name without it yields an
        // empty string in JUCE, so nothing is drawn.
        g.drawText (name.fromFirstOccurrenceOf ("R ", false, false), box, juce::Justification::centredLeft, true);
        g.drawText (envelopeValueText (envelope, p), box, juce::Justification::topRight, true);
    }
}

juce::String PARAMS_EDITOR::envelopeValueText (int envelope, int id) const
{
    const auto& e = *engine;
    const auto& t = e.soundParams;
    if (envelope < 0 || envelope > 3 || id < 0 || id >= t.definedParamCount)
        return {};
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const float* values = e.soundParamValues[s];
    const auto& d = t[id];
    const int firsts[] = { 37, 77, 16, 433 };
    // Each envelope's multiplier sits 10 ids after its first knob.
    const int multiplierId = firsts[envelope] + 10;

    // Stage times as the envelope runs them: scaled by its global multiplier (not the
    // multiplier itself, which would read as its square).
    double value = d.fromNormalised ((double) values[id]);
    // Fast exponential times are multiplied by the multiplier's value; the multiplier itself is
    // left alone. For example, a stage of 0.5 with a multiplier of 2 reads "1.00" plus the unit.
    if (d.typeCode == (int32_t) ParamType::FastExponential && id != multiplierId)
        value *= t[multiplierId].fromNormalised ((double) values[multiplierId]);
    auto text = juce::String (value, 2) + " " + juce::String::fromUTF8 (d.unitLabel.c_str(), (int) d.unitLabel.size());

    // Checks the id against a four-entry id table.
    const auto isOneOf = [id] (const int (&ids)[4]) { return std::find (std::begin (ids), std::end (ids), id) != std::end (ids); };
    const double v = (double) values[id];
    if (d.groupKind == 27 && isOneOf (t.pitchEnvelopeLevelIds))
    {
        // A pitch level in semitones across the sound's pitch-envelope range.
        const double lo = t[6].fromNormalised ((double) values[6]), hi = t[7].fromNormalised ((double) values[7]);
        // The level maps linearly from the normalised value onto the range from parameters 6 and
        // 7. For example, a range of -12 to 12 with v 0.75 appends "|6.0 sm".
        text << "|" << juce::String (lo + (hi - lo) * v, 1) << " sm";
    }
    else if (d.groupKind == 20 && isOneOf (t.ampEnvelopeLevelIds))
    {
        // Amplitude levels read the normalised value as a linear gain, so 0.5 appends "|-6.0 dB"
        // and 0 appends "|-inf dB".
        text << "|" << decibelText (v, 1) << " dB";
    }
    return text;
}

juce::String PARAMS_EDITOR::peakCellText() const
{
    if (engine == nullptr)
        return {};
    const auto& e = *engine;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const double peak = e.sounds[s].render.peakHold;
    // The peak after the pan law of the louder side, then the peak itself.
    const double pan = juce::jlimit (0.0, 1.0, (double) e.soundParamValues[s][604]);
    // Parameter 604 is clamped to 0..1. The peak is scaled by the sine of the louder side's share
    // times half pi: a centred 0.5 scales it by about 0.707, roughly -3 dB, while 0 or 1 leaves it
    // unchanged.
    const double panned = peak * std::sin (juce::jmax (pan, 1.0 - pan) * juce::MathConstants<double>::halfPi);
    auto text = decibelText (panned, 2) + "  | " + decibelText (peak, 2) + " dB ";
    // The DC of the note (the mean of its blocks so far), once it is worth a look.
    const double dc = std::abs ((double) e.sounds[s].render.dcEstimate.load (std::memory_order_relaxed));
    // The DC value is appended only when its magnitude reaches 0.1, with two decimals.
    if (dc >= 0.1)
        text << " | DC: " << juce::String (dc, 2) << " ";
    return text;
}
