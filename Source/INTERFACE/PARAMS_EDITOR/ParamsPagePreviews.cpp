// The parameters page's further painters: the automation-lane marks, the spectral module's
// preview, the oscillators' bin bars, the group shadows and the routing wires between the
// switched-on modules.

#include "INTERFACE/PARAMS_EDITOR/ParamsPage.h"
#include "ENGINE/PAGE/PageShared.h"
#include "INTERFACE/FrameHelpers.h"
#include "ENGINE/DataManager.h"
#include "PARAMS/ModMatrixEngine.h"

#include <cmath>

namespace
{
    // The group kind of each effect module type 0..19.
    constexpr int moduleGroupKinds[20] = { 18, 39, 24, 17, 40, 42, 25, 30, 10, 32, 33, 9, 19, 8, 7, 28, 26, 31, 29, 58 };
    // Indices into moduleGroupKinds that drawReductionMeter hands to isModuleOn to decide whether
    // the compressor's or the limiter's gain reduction is shown.
    constexpr int compressorModule = 11, limiterModule = 16;

    // Clamps the engine's current sound into 0..numSounds-1 so every per-sound array below is
    // indexed in range; a current sound of -1 reads sound 0.
    int currentSoundOf (const DataManager& e) { return juce::jlimit (0, DataManager::numSounds - 1, e.currentSound); }
    using PageShared::isOn;

    // A ring 2 pixels thick inscribed in the square.
    void drawDot (juce::Graphics& g, juce::Rectangle<float> square, juce::Colour colour)
    {
        g.setColour (colour);
        // The 2-pixel stroke is centred on the ellipse, so shrinking the square by 1 pixel keeps
        // the ring inside the given square; a 4 by 4 square gives a 2 by 2 ellipse whose stroke
        // fills it.
        g.drawEllipse (square.reduced (1.0f), 2.0f);
    }
}

juce::Colour PageColours::containerLightness (juce::Colour container, float factor)
{
    // Scales the lightness by factor and caps it at 1, then puts back the container's own alpha; a
    // lightness of 0.5 with factor 0.8 gives 0.4.
    return container.withLightness (juce::jmin (1.0f, container.getLightness() * factor)).withAlpha (container.getAlpha());
}

juce::Colour PageColours::containerShade (juce::Colour container, float factor)
{
    auto c = containerLightness (container, factor);
    // Same lightness as containerLightness, but made opaque unless the container is fully
    // transparent, in which case the transparent colour is kept.
    return container.getAlpha() != 0 ? c.withAlpha (1.0f) : c;
}

//==============================================================================
void PARAMS_EDITOR::drawAutomationMarks (juce::Graphics& g)
{
    auto& e = *engine;
    const int s = currentSoundOf (e);
    const float* values = e.soundParamValues[s];
    const auto& pe = skin->palette.PE;
    auto& slot = e.sequencer.slots[s];
    for (int k = 0; k < seq::numAutomationLanes; ++k)
    {
        // Both rectangles are emptied first so that a lane skipped below leaves empty rectangles
        // for this paint rather than the ones from the previous paint.
        automationCells[k] = automationBars[k] = {};
        const auto& lane = slot.lanes[k];
        const int target = lane.targetId;
        // Target 0 and ids outside the page's range are skipped before any array is indexed with
        // them.
        if (lane.enabled == 0 || lane.automatable == 0 || target <= 0 || target >= ParamPageState::numIds)
            continue;
        const auto cell = cellPixels (target);
        if (cell.isEmpty())
            continue;
        automationCells[k] = cell;
        // The value is clamped so the bar never leaves its cell.
        const float v = juce::jlimit (0.0f, 1.0f, values[target]);
        const float x0 = (float) cell.getX(), x1 = x0 + (float) cell.getWidth() * v;
        // The bar grows from the cell's left edge by the value's share of the width; a cell at x
        // 100 with width 80 and value 0.25 gives a bar from 100 to 120, rounded to whole pixels.
        automationBars[k] = juce::Rectangle<float>::leftTopRightBottom (std::min (x0, x1), (float) cell.getY(),
                                                                        std::max (x0, x1), (float) cell.getBottom()).toNearestInt();
        g.setColour (pe.AUTOMATED.Fader);
        g.drawRect (cell, 1);
        g.fillRect (automationBars[k]);
    }

    // The parameter held on the page records into its lane: the lane's position since the
    // touch began, as two lines along the cell's top.
    const int recorded = e.paramInteraction.laneTouchParam;
    const int laneIndex = e.paramInteraction.laneTouchIndex;
    // Both the parameter id and the lane index are range-checked before the cell lookup and the
    // lane array read.
    if (recorded < 0 || recorded >= ParamPageState::numIds || laneIndex < 0 || laneIndex >= seq::numAutomationLanes)
        return;
    const auto cell = cellPixels (recorded);
    if (cell.isEmpty())
        return;
    const auto& lane = slot.lanes[laneIndex];
    // Adding 1 keeps q positive when the lane has wrapped past its end since the touch began;
    // position 0.2 with touch start 0.7 gives 0.5.
    double q = lane.position + 1.0 - (double) lane.laneTouchStart;
    // Keeps only the fractional part, so q lies in 0..1.
    q -= std::floor (q);
    const float x = (float) cell.getX(), w = (float) cell.getWidth();
    // Split point at q of the cell's width, truncated to a whole pixel; x 100, width 80 and q 0.5
    // give 140.
    const float xp = (float) (int) (x + w - (1.0f - (float) q) * w);
    const float ya = (float) (int) ((float) cell.getY() + 1.0f);
    for (float y : { ya, ya + 1.0f })
    {
        g.setColour (pe.AUTOMATED.Rec_Line_A);
        // Colour A covers the part already recorded, from the cell's left edge to the split point;
        // colour B covers the rest up to the right edge, on the two pixel rows just below the
        // cell's top.
        g.drawHorizontalLine ((int) y, x, xp);
        g.setColour (pe.AUTOMATED.Rec_Line_B);
        g.drawHorizontalLine ((int) y, xp, x + w);
    }
}

//==============================================================================
void PARAMS_EDITOR::drawSpectralPreview (juce::Graphics& g)
{
    auto& e = *engine;
    const int s = currentSoundOf (e);
    // Cleared on every paint, so the bounds stay empty whenever the module is off or its cells are
    // not shown.
    spectralBounds = {};
    if (! isOn (e.soundParamValues[s], 408))
        return;
    // These layout rectangles are fractions of the page's size, hence the scaling by H below.
    const auto& factorCell = e.layoutRects.paramControls[411];
    const auto& modeCell = e.layoutRects.paramControls[410];
    const float H = (float) getHeight();
    const auto column = cellPixels (411);
    if (column.isEmpty() || cellPixels (410).isEmpty())
        return;
    // The band runs from the mode cell's bottom down to the factor cell's top; when the mode cell
    // reaches past that top, top equals the factor cell's top and the height is 0.
    const float top = std::min (H * factorCell.top, H * modeCell.bottom);
    const float height = H * factorCell.top - top;
    // A 2-pixel margin at top and bottom; a band under 5 pixels high collapses to 0. With H 600,
    // mode bottom 0.5 and factor top 0.6, the band is 60 pixels and the preview is 56 pixels
    // starting at 302.
    const float drawnHeight = height - 4.0f < 1.0f ? 0.0f : height - 4.0f;
    spectralBounds = juce::Rectangle<float> ((float) column.getX(), top + 2.0f, (float) column.getWidth(), drawnHeight).toNearestInt();
    if (spectralBounds.isEmpty())
        spectralBounds = spectralRowBelow();
    const auto& pe = skin->palette.PE;
    g.setColour (pe.SPECTRA.Bg);
    g.fillRect (spectralBounds);
    // Filling an empty rectangle draws nothing, so the early return only spares the text and bars.
    if (spectralBounds.isEmpty())
        return;

    const auto& module = e.sounds[s].spectral.module;
    const auto& fx = e.sounds[s].effects;
    const auto box = spectralBounds;
    g.setFont (juce::Font ("arial", 12.0f, juce::Font::bold | juce::Font::italic));
    g.setColour (pe.SPECTRA.Text);
    const float x = (float) box.getX(), w = (float) box.getWidth();
    const float bottom = (float) box.getBottom(), boxTop = (float) box.getY();
    switch (module.engineKind)
    {
        case 0:
            // The factor's 0..1 maps to -500..+500 Hz, shown with two decimals; 0.75 gives 250.00
            // Hz.
            g.drawText (juce::String (fx.spectralFactor.getCurrentValue() * 1000.0f - 500.0f, 2) + " Hz", box, juce::Justification::centred, true);
            break;
        case 1:
            // The factor's 0..1 maps to -12..+12 semitones; 0.5 gives 0.00 sem.
            g.drawText (juce::String (fx.spectralFactor.getCurrentValue() * 24.0f - 12.0f, 2) + " sem", box, juce::Justification::centred, true);
            break;
        case 2:
            g.setColour (pe.SPECTRA.Bins_A);
            for (int i = 1; i <= SpectralizerModule::shortTimeDisplaySize; ++i)
            {
                // Values are divided by 48 and clamped, so 48 and above fill the full height and
                // 24 fills half.
                const float v = juce::jlimit (0.0f, 1.0f, module.shortTimeDisplay[i - 1] / 48.0f);
                const float barTop = bottom + (boxTop - bottom) * v;
                if (barTop < bottom)
                    g.fillRect (juce::Rectangle<float>::leftTopRightBottom ((float) (int) (x + (float) i / 256.0f * w), barTop,
                                                                            (float) (int) (x + (float) i / 256.0f * w) + 1.0f, bottom));
            }
            break;
        case 3:
        {
            g.setColour (pe.SPECTRA.Bins_B);
            // The count is clamped to the display array's size before indexing, and index 0 is
            // never drawn because the loop starts at 1.
            const int n = juce::jlimit (0, SpectralizerModule::vocoderDisplaySize, module.vocoderDisplayCount);
            for (int j = 1; j < n; ++j)
            {
                // Values are scaled by 32 and clamped, so 1/32 and above reach the top.
                const float v = juce::jlimit (0.0f, 1.0f, module.vocoderDisplay[j] * 32.0f);
                const float barTop = bottom + (boxTop - bottom) * v;
                const float bx = (float) (int) (x + (float) j / (float) n * w);
                if (barTop < bottom)
                    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (bx, barTop, bx + 1.0f, bottom));
            }
            break;
        }
        default:
            break;
    }
}

// The page lays the mode and factor cells side by side, leaving no band between them: the
// preview then takes the row below both, as high as the factor cell, when no shown cell lies
// there.
juce::Rectangle<int> PARAMS_EDITOR::spectralRowBelow() const
{
    const auto& e = *engine;
    const auto& rects = e.layoutRects.paramControls;
    const auto& mode = rects[410];
    const auto& factor = rects[411];
    // The gap and the other layout values here are fractions of the page's size.
    const float gap = 0.004f;
    const EdgeRect area { std::min (mode.left, factor.left), factor.bottom + gap,
                          std::max (mode.right, factor.right), factor.bottom + gap + (factor.bottom - factor.top) };
    // No row when it would be empty or would run past the page's bottom edge at 1.0.
    if (area.right <= area.left || area.bottom > 1.0f)
        return {};
    const int count = juce::jmin (e.soundParams.definedParamCount, ParamPageState::numIds);
    for (int id = 0; id < count; ++id)
    {
        const auto& r = rects[id];
        // Hidden and zero-sized cells do not block the row.
        if (e.paramPage.hidden[id] || r.right <= r.left || r.bottom <= r.top)
            continue;
        // Strict overlap test: cells that only touch the row's edge leave it free, while any real
        // overlap gives up the row.
        if (r.left < area.right && area.left < r.right && r.top < area.bottom && area.top < r.bottom)
            return {};
    }
    return pixels (area.left, area.top, area.right, area.bottom);
}

//==============================================================================
void PARAMS_EDITOR::drawOscillatorBins (juce::Graphics& g)
{
    auto& e = *engine;
    const int s = currentSoundOf (e);
    g.setColour (skin->palette.PE.OSC.Bins);
    for (int o = 0; o < 2; ++o)
    {
        // Only the two oscillators are painted, each in its own outer box.
        const auto& v = e.sounds[s].render.osc[o];
        const auto box = oscOuterBoxes[o];
        // An oscillator is painted only when it is on, its box is shown and the engine names it a
        // bins source for this sound.
        if (! v.on || box.isEmpty() || ! e.isBinsSource (s, o))
            continue;
        const auto& wave = e.sounds[s].generators[o].wave;
        // The harmonic count is clamped to the spectrum array's size, so a larger or negative
        // count cannot read past it.
        const int count = juce::jlimit (0, GeneratorWaveState::numHarmonics, (int) wave.harmonicCount);
        const float bottom = (float) box.getBottom();
        for (int k = 0; k < count; ++k)
        {
            // Each bar rises from the box's bottom by the clamped spectrum value's share of the
            // box height; 0 draws nothing because of the test below.
            const float top = bottom + ((float) box.getY() - bottom) * juce::jlimit (0.0f, 1.0f, wave.displaySpectrum[k]);
            if (bottom > top)
            {
                // One-pixel bars are spaced evenly, so harmonic k sits k/count of the way across
                // the box.
                const float bx = (float) (int) ((float) box.getX() + (float) k / (float) count * (float) box.getWidth());
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (bx, top, bx + 1.0f, bottom));
            }
        }
    }
}

//==============================================================================
void PARAMS_EDITOR::drawGroupShadows (juce::Graphics& g)
{
    auto& e = *engine;
    if (! e.pageSwitches.showShadows)
        return;
    const int s = currentSoundOf (e);
    const float W = (float) getWidth(), H = (float) getHeight();
    // The narrowest box, as a fraction of the page width, grows with the first view's zoom.
    const float minimumWidth = 0.115625f * e.paramPage.views[0].zoom;
    const auto container = skin->palette.PE.BASE.Container;
    const auto shadow = PageColours::containerShade (container, 0.65f);
    // The box keeps the container's alpha: a translucent container gives translucent boxes.
    const auto boxBase = PageColours::containerLightness (container, 0.8f);
    const float corner = skin->palette.PE.GROUPS.Corner_Size;
    const auto& headers = e.soundParams.groupHeaderIds;
    const auto& lasts = e.soundParams.groupLastIds;
    const auto& rects = e.layoutRects.paramControls;

    // Headers and last ids are paired by index, and the shorter list sets the number of groups.
    for (size_t i = 0; i < headers.size() && i < lasts.size(); ++i)
    {
        const int f = headers[i], l = lasts[i];
        if (f < 0 || f >= ParamPageState::numIds || l < 0 || l >= ParamPageState::numIds)
            continue;
        const auto& first = rects[f];
        const auto& last = rects[l];
        // A hidden or zero-sized header hides the whole group's box.
        if (e.paramPage.hidden[f] || first.right <= first.left || first.bottom <= first.top)
            continue;
        const int kind = e.soundParams[f].groupKind;
        // Width spans from the header's left edge to the last cell's right edge, but is never
        // below the minimum.
        const float width = std::max (last.right - first.left, minimumWidth);
        float height = (last.bottom - first.top) * H + 6.0f;
        // Group kind 34 is switched by its own header parameter's value above 0.5; every other
        // kind asks the group engine.
        const bool groupOn = kind == 34 ? e.soundParamValues[s][f] > 0.5f : GroupEngine::isGroupOn (e, kind);
        if (last.left == 0.0f && groupOn)
            height = (first.bottom - first.top) * H + 8.0f;
        if (W * width + 8.0f <= 0.0f || height <= 0.0f)
            continue;

        g.setColour (shadow);
        // The shadow is drawn first, shifted 7.5 pixels left of the box and 20 pixels below its
        // top, so the box covers most of it.
        g.fillRoundedRectangle (W * first.left - 11.5f, H * first.top + 16.0f, W * width + 8.0f, height, corner);

        float hue = boxBase.getHue();
        if (e.paramSkin != nullptr)
            if (const float* ref = groupColourRef (*e.paramSkin, kind); ref != nullptr && *ref > -1.0f)
                hue = *ref / 360.0f;
        // Saturation is fixed at 0.25; brightness and alpha come from the lightened container.
        const auto box = juce::Colour (hue, 0.25f, boxBase.getBrightness(), boxBase.getFloatAlpha());
        // The box extends 4 pixels beyond the cells on every side, which is where the extra 8
        // pixels of width come from.
        const juce::Rectangle<float> area (W * first.left - 4.0f, H * first.top - 4.0f, W * width + 8.0f, height);
        g.setColour (box);
        g.fillRoundedRectangle (area, corner);
        g.setColour (frame::darkened (box));
        g.drawRoundedRectangle (area, corner, 1.0f);
    }
}

//==============================================================================
int PARAMS_EDITOR::findModuleHeaderParam (int moduleType) const
{
    // Types outside 0..19 would index past moduleGroupKinds, so they return -1 before any lookup.
    if (engine == nullptr || moduleType < 0 || moduleType >= 20)
        return -1;
    const int kind = moduleGroupKinds[moduleType];
    const int count = juce::jmin (engine->soundParams.definedParamCount, ParamPageState::numIds);
    for (int id = 0; id < count; ++id)
    {
        const auto& d = engine->soundParams[id];
        // Returns the lowest-numbered defined parameter that heads a group of the module's kind
        // and has no parent group, or -1 when there is none.
        if (d.groupKind == kind && d.groupHeader && GroupEngine::getParentGroupKind (*engine, id, false) == 0)
            return id;
    }
    return -1;
}

bool PARAMS_EDITOR::isModuleOn (int moduleType) const
{
    if (engine == nullptr || moduleType < 0 || moduleType >= 20)
        return false;
    // Type 4 always counts as on, whatever its group reports.
    return moduleType == 4 || GroupEngine::isGroupOn (*engine, moduleGroupKinds[moduleType]);
}

void PARAMS_EDITOR::drawWire (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float sag, bool shadow, float hue)
{
    float x1 = from.x, x2 = to.x;
    // When both ends share an x, they are pulled 5 pixels apart and the sag is halved, so the wire
    // does not run straight down.
    if (x1 == x2)
    {
        x1 += 5.0f;
        x2 -= 5.0f;
        sag *= 0.5f;
    }
    // A negative sag becomes a positive one four times as large; -2 gives k = 8.
    const float k = sag < 0.0f ? -4.0f * sag : sag;
    const float H = (float) getHeight();
    const float distance = from.getDistanceFrom (to);
    // At least 10 points, plus one for every 20 pixels of length; since n is at least 10, the
    // division by n - 1 below is never by zero.
    const int n = juce::jmax (10, (int) (distance / 20.0f));
    juce::Path path;
    for (int i = 0; i < n; ++i)
    {
        const float t = (float) i / (float) (n - 1);
        const float x = x1 * (1.0f - t) + x2 * t;
        // A catenary through both ends, hanging by H k (cosh (1 / k) - 1) in the middle.
        const float hang = k > 0.0f ? H * (k * std::cosh ((2.0f * t - 1.0f) / k) - k * std::cosh (1.0f / k)) : 0.0f;
        const float y = from.y * (1.0f - t) + to.y * t - hang;
        i == 0 ? path.startNewSubPath (x, y) : path.lineTo (x, y);
    }

    const auto lineA = skin->palette.PE.FX_CHAIN.Line_A;
    // The wire takes the given hue with half of Line_A's saturation (capped at 1), plus Line_A's
    // brightness and alpha.
    const auto colour = juce::Colour (hue, juce::jmin (1.0f, lineA.getSaturation() * 0.5f), lineA.getBrightness(), lineA.getFloatAlpha());
    // A shadow keeps the undashed path; the normal style replaces this copy with the dash outlines
    // below.
    auto stroked = path;
    if (shadow)
    {
        g.setColour (juce::Colour (0x10000000));
        g.strokePath (path, juce::PathStrokeType (16.0f));
        // Two wide strokes of a faint black build a soft shadow; they overlap along the middle.
        g.strokePath (path, juce::PathStrokeType (8.0f));
    }
    else
    {
        const float dashes[] = { 2.0f, 2.0f };
        // Dashes are 2 pixels on and 2 off, turned into outline shapes that are then stroked 1
        // pixel wide.
        juce::PathStrokeType (1.0f).createDashedStroke (stroked, path, dashes, 2);
        g.setColour (colour);
        g.strokePath (stroked, juce::PathStrokeType (1.0f));
    }

    // The arrow along the last tenth of the path stroked (its dashes' outlines in the normal style).
    const auto tip = stroked.getCurrentPosition();
    // The arrow's base lies at 90% of the stroked path's length and its tip at the path's last
    // point.
    const auto base = stroked.getPointAlongPath (0.9f * stroked.getLength());
    const juce::Line<float> arrow (base, tip);
    if (! shadow)
    {
        g.setColour (juce::Colour (0x80000000));
        // A dark copy of the arrow is drawn 5 pixels left and 5 pixels down, matching the offset
        // of the start dot's shadow.
        g.drawArrow (juce::Line<float> (base.translated (-5.0f, 5.0f), tip.translated (-5.0f, 5.0f)), 0.5f, 12.0f, 12.0f);
    }
    // The arrow in the colour its wire was stroked in (the shadow's, for a shadow), lightened.
    g.setColour (frame::lightened (shadow ? juce::Colour (0x10000000) : colour).withAlpha ((juce::uint8) 255));
    g.drawArrow (arrow, 0.5f, 12.0f, 12.0f);
}

void PARAMS_EDITOR::drawRoutingWires (juce::Graphics& g)
{
    auto& e = *engine;
    // Stations are rebuilt on every paint, and they stay empty while the wires are switched off.
    wireStations.clear();
    if (! e.pageSwitches.showRoutingWires)
        return;
    const int s = currentSoundOf (e);
    const bool shadows = e.pageSwitches.showShadows;

    const auto mix = cellPixels (49).toFloat();
    // The chain starts at the bottom centre of cell 49.
    const juce::Point<float> start (mix.getCentreX(), mix.getBottom());
    drawDot (g, juce::Rectangle<float> (4.0f, 4.0f).withCentre (start.translated (-5.0f, 5.0f)), juce::Colour (0x80000000));
    drawDot (g, juce::Rectangle<float> (8.0f, 8.0f).withCentre (start), juce::Colour (0xff707070));

    // The switched-on modules in the sound's processing order.
    const auto& order = e.sounds[s].moduleOrder;
    // Walks all 20 entries of the processing order; unknown types, switched-off modules and
    // modules without a header cell are skipped.
    for (int i = 0; i < 20; ++i)
    {
        const int type = order[i];
        if (type < 0 || type > 19 || ! isModuleOn (type))
            continue;
        const int header = findModuleHeaderParam (type);
        if (header < 0)
            continue;
        const auto& rel = e.layoutRects.paramControls[header];
        // The station's cell starts at the header's left edge and spans 0.175 of the page's column
        // width.
        const auto hit = pixels (rel.left, rel.top, rel.left + 0.175f * e.paramPage.columnWidth, rel.bottom).toFloat();
        if (hit.isEmpty())
            continue;
        const float width = hit.getWidth();
        const juce::Point<float> entry (hit.getX(), hit.getCentreY());
        // The first station's exit lies 5.1 cell widths to the right of its entry; every later
        // station's exit lies 5.6 widths to the right.
        const juce::Point<float> exit (entry.x + (wireStations.empty() ? 5.1f : 5.6f) * width, entry.y);
        wireStations.push_back ({ entry, exit });
        drawDot (g, juce::Rectangle<float> (8.0f, 8.0f).withCentre (entry), juce::Colour (0xff707070));
        drawDot (g, juce::Rectangle<float> (8.0f, 8.0f).withCentre (exit), juce::Colour (0xff707070));
    }

    const auto peak = cellPixels (54).toFloat();
    // The chain ends at the bottom-left corner of cell 54.
    const juce::Point<float> end (peak.getX(), peak.getBottom());
    const auto wire = [&] (juce::Point<float> a, juce::Point<float> b, float hue)
    {
        if (shadows)
            drawWire (g, a, b, 6.0f, true, hue);
        drawWire (g, a, b, 12.0f, false, hue);
    };

    float hue = 0.0f;
    auto from = start;
    for (size_t i = 0; i < wireStations.size(); ++i)
    {
        wire (from, wireStations[i].first, hue);
        // The first two wires both use hue 0; each later wire moves 0.3 further, wrapping at 1, so
        // the hues run 0, 0, 0.3, 0.6, 0.9, 0.2.
        if (i >= 1)
        {
            hue += 0.3f;
            hue -= std::floor (hue);
        }
        from = wireStations[i].second;
    }
    // The last wire, into the end cell, always uses hue 0.5.
    wire (from, end, 0.5f);
    // This square's top-left corner is the end point itself, not its centre; both dots share it.
    const juce::Rectangle<float> endSquare (end.x, end.y, 4.0f, 4.0f);
    drawDot (g, endSquare, juce::Colour (0x80000000));
    drawDot (g, endSquare, juce::Colour (0xff909000));
}

//==============================================================================
void PARAMS_EDITOR::drawReductionMeter (juce::Graphics& g, int id, juce::Rectangle<int> cell)
{
    auto& e = *engine;
    const int s = currentSoundOf (e);
    const auto& roles = e.soundParams.roleIds;
    const auto& slot = e.sounds[s];
    // Stays -1 unless the id matches one of the three roles and its source is active, in which
    // case nothing is drawn.
    float amount = -1.0f;
    if (id == roles[ParamRole::compGainReduction] && isModuleOn (compressorModule))
        amount = slot.dynamics[0].gainReduction;
    else if (id == roles[ParamRole::limiterGainReduction] && isModuleOn (limiterModule))
        amount = slot.dynamics[1].gainReduction;
    else if (id == roles[ParamRole::midiVuGainReduction] && slot.render.ducking.on && e.paramPage.deployed[id])
        amount = 1.0f - slot.render.ducking.gain;
    if (amount < 0.0f)
        return;
    g.setColour (skin->palette.PE.VUS.Gr);
    // The bar is inset 2 pixels and takes the clamped amount's share of the inner width; cells
    // under 4 pixels get zero size instead of a negative one.
    g.fillRect (juce::Rectangle<float> ((float) cell.getX() + 2.0f, (float) cell.getY() + 2.0f,
                                        (float) juce::jmax (cell.getWidth() - 4, 0) * juce::jlimit (0.0f, 1.0f, amount),
                                        (float) juce::jmax (cell.getHeight() - 4, 0)));
}
