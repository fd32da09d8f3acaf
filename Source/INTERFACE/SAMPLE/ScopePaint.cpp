/*
 * Paints the oscilloscope panel from the engine's scope settings, captures, level followers,
 * spectrum analyser and phase-realign state. paint sets the vertical frame (top, mid, bottom) from
 * the stored scale, then draws each layer in a fixed order: background, traces, warnings and level
 * text, play cursor, spectrum, buttons, measure box, phase marker, size handle, mouse read-out and
 * lock box, so later layers cover earlier ones. Some draw steps also write state back: the
 * auto-scale value into the engine and the button label, the measure's window fractions, the
 * read-out box, the dot height and the level-label rectangle.
 */
#include "INTERFACE/SAMPLE/Scope.h"

#include "ENGINE/DataManager.h"
#include "INTERFACE/SKIN/DrawingHelpers.h"

namespace
{
juce::Colour lightened (juce::Colour c)
{
    // Shrinks each channel's distance from 255 by a fixed factor, so every channel moves toward
    // white while alpha is kept.
    const auto up = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - v) * 0.71428573f); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

juce::uint32 hslArgb (float alpha, float hueDegrees, float saturation, float lightness)
{
    // Packs the four values into the struct hslToArgb takes, so callers can pass them inline.
    return hslToArgb ({ alpha, hueDegrees, saturation, lightness });
}

juce::Colour grey (juce::uint32 argb)
{
    const auto c = juce::Colour (argb);
    // Sets saturation to zero while keeping brightness and alpha, which makes the hue irrelevant
    // and gives a grey of the same brightness.
    return juce::Colour::fromHSV (c.getHue(), 0.0f, c.getBrightness(), c.getFloatAlpha());
}

// Decibels of the magnitude: 0.5 or -0.5 give about -6.02 dB, 1 gives 0 dB and 0 gives -inf, which
// the level and read-out text show as is.
double levelDb (double value) { return 20.0 * std::log10 (std::abs (value)); }
}

void SCOPE::paint (juce::Graphics& g)
{
    // With the scope hidden, only a flat fill is painted and none of the engine state is read.
    if (! scopeShown())
    {
        g.fillAll (juce::Colour (0xff262929));
        return;
    }
    const auto v = currentView();
    drawingScale = engine->scopeSettings.scale;
    // The zero-dB lines sit symmetrically around mid: with mid 100 and scale 0.5, top is 50 and
    // bottom 150. Auto scale may change the stored scale later in this paint, so these lines pick
    // up that change on the next paint.
    top = mid - mid * drawingScale;
    bottom = mid + mid * drawingScale;

    drawBackground (g, v);
    drawTraces (g, v);
    drawLengthWarning (g, v);
    drawLevelInfo (g);
    if (engine->scopeSettings.cursor)
    {
        g.setColour (skin->palette.SCOPE.Play_Pos);
        // Two one-pixel rectangles at playX and playX - 1 form a two-pixel cursor line.
        g.fillRect ((int) playX, 0, 1, drawingHeight);
        g.fillRect ((int) (playX - 1), 0, 1, drawingHeight);
    }
    if (engine->scopeSettings.spectrumMode.load() > 0)
        drawSpectrum (g);
    drawButtons (g);
    drawMeasure (g, v);
    drawPhaseMarker (g, v);
    drawSizeHandle (g);
    drawCursorReadout (g);
    g.setColour (juce::Colour (0x30202020));
    // Shades the top tenth of the drawing height before the lock box is drawn on it.
    g.fillRect (0, 0, getWidth(), (int) (drawingHeight * 0.1));
    drawLockBox (g);
    g.setColour (juce::Colour (0xff202020));
    g.drawRect (getLocalBounds(), 1);
}

void SCOPE::drawBackground (juce::Graphics& g, const View& v)
{
    const auto& sk = skin->palette.SCOPE;
    const auto bg = sk.Bg;
    // The background is the skin colour at 90 % lightness, fully opaque unless the skin colour's
    // alpha is zero.
    g.fillAll (juce::Colour::fromHSL (bg.getHue(), bg.getSaturationHSL(), juce::jmin (1.0f, bg.getLightness() * 0.9f),
                                      bg.getAlpha() == 0 ? 0.0f : 1.0f));
    const int W = getWidth();
    g.setColour (sk.Zero_Db_Lines);
    g.fillRect (0, (int) top, W, 1);
    g.fillRect (0, (int) bottom, W, 1);
    g.setColour (sk.Median_Line);
    g.fillRect (0, (int) mid, W, 1);
    g.setColour (sk.Grid);
    // With the curve lock, the grid is stretched by the reciprocal of the curve length in beats;
    // the floor avoids dividing by zero.
    const double gScale = curveLocked() ? 1.0 / juce::jmax (1.0e-6, engine->currentCurvePtr->settings.lengthBeats) : 1.0;
    for (int k = 1; k <= 3; ++k)
        g.fillRect ((int) ((k / 4.0 - v.start) / juce::jmax (1.0e-9, v.end - v.start) * gScale * W), 0, 1, drawingHeight);
}

void SCOPE::drawTraces (juce::Graphics& g, const View& v)
{
    const auto& sk = skin->palette.SCOPE;
    const auto& settings = engine->scopeSettings;
    const bool stroke = settings.styleA != 0, fill = settings.styleB != 0;
    const bool reference = engine->refFile.playing.load (std::memory_order_relaxed);
    const auto colours = [&] (float hue, juce::uint32& strokeColour, juce::uint32& fillColour)
    {
        // A style that is off leaves its colour at 0.
        strokeColour = stroke ? hslArgb (sk.Stroke_Alpha, hue, sk.Stroke_Sat, sk.Stroke_Lum) : 0u;
        fillColour = fill ? hslArgb (sk.Fill_Alpha, hue, sk.Fill_Sat, sk.Fill_Lum) : 0u;
        // While the reference file plays, every trace colour is turned grey by the same
        // brightness-keeping conversion.
        if (reference)
        {
            strokeColour = strokeColour != 0 ? grey (strokeColour).getARGB() : 0u;
            fillColour = fillColour != 0 ? grey (fillColour).getARGB() : 0u;
        }
    };
    if (reference)
    {
        g.setColour (juce::Colour (0xffaaaaaa));
        g.setFont (juce::Font ("arial", 14.0f, juce::Font::bold | juce::Font::italic));
        g.drawText ("Reference file", getLocalBounds(), juce::Justification::topLeft, false);
    }

    // Auto scale: the peak followers step once a paint and glide to a new peak over 19.
    if (settings.autoScale)
    {
        // Source modes 2 and up follow the current sound's level, fed with the renderer's held
        // peak; the scale is the reciprocal of the shown level, so a level of 0.5 gives scale 2
        // and a silent level leaves scale 1.
        if (settings.sourceMode >= 2)
        {
            auto& level = engine->sounds[sound()].level;
            level.step (engine->sounds[sound()].render.peakHold);
            drawingScale = 1.0f;
            if (level.shown > 0.0)
                drawingScale = (float) (1.0 / level.shown);
        }
        else
        {
            // Both master channels are stepped; the right channel is checked last, so its value
            // sets the scale whenever its shown level is positive.
            for (auto* level : { &engine->master.left, &engine->master.right })
            {
                level->step();
                if (level->shown > 0.0)
                    drawingScale = (float) (1.0 / level->shown);
            }
        }
        if (settings.scale != drawingScale)
        {
            // The new scale is stored in the engine and button 2's label is rebuilt so it shows
            // the scale in use.
            engine->scopeSettings.scale = drawingScale;
            updateButtonLabel (2);
        }
    }

    WaveformParams p;
    p.count = lastIndex;
    p.capacity = capacity;
    p.windowSamples = v.length;
    p.viewSpan = v.span;
    p.viewStart = v.start;
    p.width = getWidth();
    p.top = 0;
    p.bottom = drawingHeight;
    p.interpolate = (bool) engine->appFolders.prefs.waveformsInterpolation.getValue();
    p.verticalScale = drawingScale;
    p.strokeWidth = sk.Stroke_Width;
    // Stroke and fill are both enabled here; a style that is off is carried only by its colour
    // being 0.
    p.stroke = p.fill = true;

    const int mode = settings.sourceMode;
    // Mode 1 overlays every switched-on sound's live capture, each in its own hue, with engine
    // hues stored as fractions and turned into degrees; a frozen window falls through to the
    // single trace below.
    if (mode == 1 && ! settings.frozen)
    {
        for (int s = 0; s < DataManager::numSounds; ++s)
        {
            if (! engine->sounds[s].soundOn)
                continue;
            p.samples = engine->soundCaptures[s].get();
            colours (engine->soundHues[s] * 360.0f, p.strokeColour, p.fillColour);
            drawWaveform (g, p);
        }
        return;
    }
    // The single trace uses the current sound's hue in modes 2 and up and the skin's sum hue for
    // the master.
    const float hue = mode >= 2 ? engine->soundHues[sound()] * 360.0f : (float) sk.Sum_Hue;
    colours (hue, p.strokeColour, p.fillColour);
    p.samples = traceBuffer();
    drawWaveform (g, p);
}

void SCOPE::drawLengthWarning (juce::Graphics& g, const View& v)
{
    // Only a window longer than the capture capacity of 1764000 samples gets the warning.
    if (v.length <= capacity)
        return;
    g.setColour (skin->palette.SCOPE.Warnings);
    g.setFont (juce::Font (fontHeight));
    g.drawText ("warning, reached max lengh of buffer: " + juce::String (capacity) + " samples", getLocalBounds(),
                juce::Justification::centred, false);
}

SCOPE::LevelInfo SCOPE::levelInfo() const
{
    LevelInfo info;
    if (engine->scopeSettings.sourceMode >= 2)
    {
        // The held peak and the note's running DC the renderer keeps for the current sound.
        const auto& render = engine->sounds[sound()].render;
        info.peak = render.peakHold;
        info.dc = render.dcEstimate.load (std::memory_order_relaxed);
    }
    else
    {
        // For the master, peak and DC are each the larger of the two channels; the DC comparison
        // is on signed averages and only the text takes the absolute value.
        info.peak = juce::jmax (engine->master.left.peak, engine->master.right.peak);
        info.dc = juce::jmax (engine->master.left.average, engine->master.right.average);
    }
    auto dcText = juce::String (std::abs (info.dc), 2);
    // Pads the DC text with trailing zeros to at least four characters so the read-out keeps its
    // width.
    while (dcText.length() < 4)
        dcText << "0";
    // A silent source reads "-inf".
    info.text = juce::String (levelDb (info.peak), 2) + " dB" + " | dc " + dcText + " | "
                + juce::String (engine->timing.blockSize) + " ";
    return info;
}

void SCOPE::drawLevelInfo (juce::Graphics& g)
{
    const auto& sk = skin->palette.SCOPE;
    const auto info = levelInfo();
    const double peak = info.peak, dc = info.dc;
    const auto& text = info.text;
    // The text colour switches when the peak reaches 0.7.
    const auto colour = peak < 0.7 ? sk.Infos_A : sk.Infos_B;
    g.setFont (juce::Font (skin->fontName, fontHeight, juce::Font::bold));
    g.setColour (colour);
    // The preference hides only the level text; the DC warning and the over-zero flag still show.
    if (! (bool) engine->appFolders.prefs.scopeHideInfos.getValue())
        g.drawText (text, infoArea, juce::Justification::topRight, false);
    // A DC offset whose magnitude exceeds 0.15 triggers the filter hint under the trace.
    if (std::abs (dc) > 0.15)
        g.drawText ("! important DC, enable DC filter !", drawingArea, juce::Justification::centredBottom, false);
    if (peak > 1.01)
    {
        g.setColour (sk.Over_0db);
        g.drawText (">0!", infoArea, juce::Justification::centredTop, false);
    }
}

void SCOPE::drawSpectrum (juce::Graphics& g)
{
    const auto& sk = skin->palette.SCOPE;
    auto& analyser = engine->spectrum;
    const int mode = engine->scopeSettings.spectrumMode.load();
    const float hue = sk.Spectro_Hue, saturation = sk.Spectrogram_Sat;
    // The analyser runs on every paint with the spectrum on, even when the info area is empty and
    // nothing is drawn, with a colour function built from the skin's hue and saturation.
    analyser.analyse (mode, [hue, saturation] (float lightness) { return juce::Colour (hslArgb (1.0f, hue, saturation, lightness)); });
    if (infoArea.isEmpty())
        return;
    if (mode == 1)
    {
        g.setColour (sk.Spectro_Freqs_Bg);
        g.fillRect (infoArea);
        g.setOpacity (1.0f);
        g.setColour (juce::Colour::fromHSV (sk.Spectro_Hue / 360.0f, sk.Spectro_Freqs_Sat, 0.5f, 1.0f));
        const int b = infoArea.getBottom(), h = infoArea.getHeight(), w = infoArea.getWidth();
        for (int i = 0; i < SpectrumAnalyser::numBars; ++i)
        {
            // Each bar rises from the info area's bottom by its value times the height; only a bar
            // at least one pixel high is drawn.
            const int y = (int) (b - analyser.values[i] * h);
            if (y < b)
                g.fillRect (infoArea.getX() + (i * w) / 511, y, 1, b - y);
        }
    }
    else if (mode == 2)
    {
        g.setColour (sk.Spectrogram_Bg);
        g.fillRect (infoArea);
        // The spectrogram image is laid over its background at 70 % opacity, and opacity is
        // restored for the later layers.
        g.setOpacity (0.7f);
        g.drawImage (analyser.spectrogram, infoArea.toFloat());
        g.setOpacity (1.0f);
    }
}

void SCOPE::drawButtons (juce::Graphics& g)
{
    if (! buttonsVisible)
        return;
    const auto& sk = skin->palette.SCOPE;
    // Outside the button row the background and labels fade to a quarter of their alpha.
    const float k = overButtonRow ? 1.0f : 0.25f;
    g.setColour (sk.Buttons_Bg.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (sk.Buttons_Bg.getAlpha() * k))));
    g.fillRect (buttonRow);
    g.setFont (juce::Font (fontHeight));
    for (const auto& b : buttons)
    {
        g.setColour (b.textColour.withMultipliedAlpha (k));
        g.drawText (b.label, b.bounds, juce::Justification::centred, false);
    }
    // Button 10 never gets the hover border.
    if (overButton && hoveredButton >= 0 && hoveredButton != 10)
    {
        g.setColour (sk.Buttons_Over_Border);
        g.drawRect (buttons[hoveredButton].bounds, 1);
    }
}

void SCOPE::drawMeasure (juce::Graphics& g, const View& v)
{
    if (! measuring)
        return;
    const auto& sk = skin->palette.SCOPE;
    const double W = juce::jmax (1, getWidth());
    const int x = measure.getX(), y = measure.getY(), w = measure.getWidth();
    // The rectangle's edges become fractions of the window and are kept in the members. Example:
    // width 400, x 100, w 100, span 0.5, start 0 give 0.125 and 0.25; with a window of 48000
    // samples at 48000 Hz that is 6000 to 12000 samples, 125 to 250 ms.
    measureStart = x / W * v.span + v.start;
    measureEnd = (x + w) / W * v.span + v.start;
    const double ss = measureStart * v.length, es = measureEnd * v.length;
    const double rate = engine->timing.sampleRate;
    const double startMs = ss / rate * 1000.0, endMs = es / rate * 1000.0, durationMs = endMs - startMs;
    // The frequency is that of one period lasting the measured time, never below 1 Hz: 125 ms
    // gives 8 Hz; the note number follows from A = 440 Hz being note 69.
    const double frequency = juce::jmax (1.0, 1.0 / (durationMs / 1000.0));
    const double note = 12.0 * std::log2 (frequency / 440.0) + 69.0;
    // The rectangle's top y is mapped linearly onto -1 at bottom and +1 at top, so y at top reads
    // 0 dB and y at mid reads -inf.
    const double db = levelDb (2.0 * (y - bottom) / (top - bottom) - 1.0);
    const juce::String text = "Db value: " + juce::String (db, 2) + "\r\nstart ms: " + juce::String (startMs, 2)
                              + "\r\nstart smp: " + juce::String ((int) ss) + "\r\nend ms: " + juce::String (endMs, 2)
                              + "\r\nend smp: " + juce::String ((int) es) + "\r\nduration ms: " + juce::String (durationMs, 2)
                              + "\r\nduration smp: " + juce::String ((int) (es - ss)) + "\r\nfrequency Hz: " + juce::String (frequency, 2)
                              + "\r\nnote : " + juce::MidiMessage::getMidiNoteName ((int) note, true, true, 3);
    // The 150 by 110 box starts at the rectangle's top, clamped so it stays inside the drawing
    // height.
    const juce::Rectangle<int> box (x, juce::jmin (juce::jmax (y, 0), drawingHeight - 110), 150, 110);
    g.setColour (sk.Measure_Bg);
    g.fillRect (box);
    g.setColour (sk.Measure_Text);
    g.setFont (juce::Font ("arial", 12.0f, juce::Font::plain));
    g.drawMultiLineText (text, x + 12, box.getY() + 12, 150, juce::Justification::left);
    g.fillRect (x, 0, 1, drawingHeight);
    g.fillRect (x + w, 0, 1, drawingHeight);
    g.drawArrow ({ (float) x, (float) y, (float) (x + w), (float) y }, 1.0f, 5.0f, 10.0f);
    g.drawArrow ({ (float) (x + w), (float) y, (float) x, (float) y }, 1.0f, 5.0f, 10.0f);
    // When the measure selects a zoom range, everything outside it is darkened.
    if (zoomPart)
    {
        g.setColour (juce::Colour (0x60000000));
        g.fillRect (0, 0, x, getHeight());
        g.fillRect (x + w, 0, getWidth() - (x + w), getHeight());
    }
}

void SCOPE::drawPhaseMarker (juce::Graphics& g, const View&)
{
    const auto& r = engine->phaseRealigns[sound()];
    const auto box = markerBox();
    const int x = box.getCentreX();
    const bool on = r.realignOn.load();
    juce::Path triangle;
    triangle.addTriangle ((float) box.getX(), (float) box.getBottom(), (float) box.getRight(), (float) box.getBottom(),
                          (float) x, (float) box.getY());
    // The triangle points up from the marker box's bottom edge, with rounded corners.
    triangle = triangle.createPathWithRoundedCorners (5.0f);
    auto c = juce::Colour (0xff00aaaa);
    if (! on)
    {
        // A marker whose realign is off is drawn with no saturation and half lightness.
        const auto greyed = juce::Colour::fromHSL (c.getHue(), 0.0f, c.getLightness() * 0.5f, 1.0f);
        c = greyed;
    }
    const auto shadow = juce::Colour (0x80101010);
    const auto moved = juce::AffineTransform::translation (-2.0f, 2.0f);
    // While dragged, the marker is filled, with its shadow offset 2 px left and down.
    if (draggingMarker)
    {
        g.setColour (shadow);
        g.fillPath (triangle, moved);
        g.setColour (c);
        g.fillPath (triangle);
    }
    if (draggingMarker || overMarker)
        c = lightened (c);
    g.setColour (shadow);
    g.strokePath (triangle, juce::PathStrokeType (1.0f), moved);
    g.setColour (c);
    g.strokePath (triangle, juce::PathStrokeType (1.0f));
    // A line runs from y = 8 down to the marker while the realign is on or the marker is dragged,
    // and only when there is room above the box.
    if ((on || draggingMarker) && box.getY() > 8)
    {
        g.setColour (shadow);
        g.fillRect (x - 4, 8, 1, box.getY() - 8);
        g.setColour (c);
        g.fillRect (x, 8, 1, box.getY() - 8);
    }
    if (on)
    {
        // With the realign on, the corrected phase is written beside the line at the top.
        const auto text = juce::String (correctedPhase(), 2);
        g.setFont (juce::Font (fontHeight));
        g.setColour (shadow);
        g.drawText (text, juce::Rectangle<int> (x + 4, 0, 30, 20).translated (-2, 2), juce::Justification::centredLeft, false);
        g.setColour (c);
        g.drawText (text, juce::Rectangle<int> (x + 4, 0, 30, 20), juce::Justification::centredLeft, false);
    }
    if (draggingMarker)
    {
        // While dragged, a label above the marker shows the cursor read-out's millisecond text.
        const juce::Rectangle<int> label (box.getX(), box.getY() - 20, box.getWidth() + 40, box.getHeight());
        g.setColour (skin->palette.SCOPE.Measure_Bg);
        g.fillRect (label);
        g.setColour (juce::Colour (0xff00aaaa));
        g.setFont (juce::Font ("arial", 12.0f, juce::Font::plain));
        g.drawText (readout.ms, label, juce::Justification::topRight, false);
    }
}

void SCOPE::drawSizeHandle (juce::Graphics& g)
{
    if (sizeHandle.isEmpty())
        return;
    const auto& split = engine->scopeSplit;
    auto fill = skin->palette.BASE_PALETTE.Grey0;
    auto outline = juce::Colour (splitHovered ? 0xff5f5f5f : 0xff202020);
    // While the engine's split is being dragged, fill and outline are lightened.
    if (split.dragging)
    {
        fill = lightened (fill);
        outline = lightened (outline);
    }
    g.setColour (fill);
    g.fillRect (sizeHandle);
    g.setColour (outline);
    g.drawRect (sizeHandle, 1);
    g.fillRect (sizeHandle.getX() + 1, sizeHandle.getCentreY(), juce::jmax (0, sizeHandle.getWidth() - 2), 1);
}

void SCOPE::drawCursorReadout (juce::Graphics& g)
{
    // The read-out is hidden during a marker drag, when the mouse is outside, or when it is
    // switched off.
    if (draggingMarker || ! hovered || ! readoutShown)
        return;
    const auto& sk = skin->palette.SCOPE;
    const int W = getWidth();
    const int bw = (int) (fontHeight * 5.5f), bh = (int) (fontHeight * 4.5f);
    // The box sits 20 px below and right of the mouse, clamped to the panel's right edge and to
    // the bottom of the drawing area.
    readoutBox = { juce::jmin (W - bw, mousePos.x + 20), juce::jmin (juce::jmax (mousePos.y + 20, 0), drawingHeight - bh), bw, bh };
    const int cx = mousePos.x;
    g.setFont (juce::Font ("arial", fontHeight, juce::Font::plain));
    g.setColour (sk.Cursor.withMultipliedAlpha (0.5f));
    g.fillRect (cx, 0, 1, drawingHeight);
    juce::String db;
    if (! measuring)
    {
        g.setColour (sk.Cursor_Bg);
        g.fillRoundedRectangle (readoutBox.toFloat(), 10.0f);
        // No sample value is shown in mode 1, where several traces overlap.
        if (engine->scopeSettings.sourceMode != 1)
            if (const float* buffer = traceBuffer())
            {
                // The read-out index is clamped to the last sample of the capture.
                const float value = buffer[juce::jmin (readout.index, (unsigned) lastIndex)];
                db = " " + juce::String (levelDb (value), 2) + " dB";
                // The dot maps a sample from -1..1 back onto bottom..top, the inverse of the level
                // formula: 0 lands on mid and 1 on top.
                dotY = (float) ((top - bottom) * (value + 1.0) * 0.5 + bottom);
                g.setColour (sk.Cursor);
                g.drawEllipse ((float) cx - 2.0f, dotY - 2.0f, 4.0f, 4.0f, 2.0f);
            }
        readout.db = db;
        g.setColour (sk.Cursor.withHue (0.5f));
        const auto text = db + "\r\n" + readout.ms + "\r\n" + readout.beats + "\r\n" + readout.samples;
        // Without a dB line the text moves up 5 px.
        g.drawMultiLineText (text, readoutBox.getX() - 10, readoutBox.getY() + (int) fontHeight - (db.isEmpty() ? 5 : 0),
                             bw, juce::Justification::right);
    }
    g.setColour (sk.H_Line);
    g.fillRect (0, mousePos.y, W, 1);
    int ly = mousePos.y - 15;
    const int lx = juce::jmax (mousePos.x - 65, 0);
    // The level label sits 15 px above the mouse, but moves up above the read-out box when it
    // would overlap it.
    if (ly + 10 > readoutBox.getY())
        ly = readoutBox.getY() - 12;
    levelLabel = { lx, ly, 60, 10 };
    g.setColour (sk.Cursor_Bg);
    g.fillRoundedRectangle ((float) (lx - 2), (float) (ly - 2), 64.0f, 18.0f, 4.0f);
    g.setColour (lightened (sk.H_Line_Value).withAlpha ((juce::uint8) 255));
    // The label shows the level at the mouse height, with the same mapping the measure box uses.
    g.drawText (juce::String (levelDb (2.0 * (mousePos.y - bottom) / (top - bottom) - 1.0), 2), levelLabel,
                juce::Justification::topRight, false);
}

void SCOPE::drawLockBox (juce::Graphics& g)
{
    const bool locked = engine->curvePage.scopeFollowsCurve != 0;
    g.setColour (skin->palette.SCOPE.Warnings);
    g.setFont (juce::Font (12.0f));
    // The text shows " cv lock" while the curve page makes the scope follow it, otherwise a single
    // UTF-8 symbol.
    g.drawText (locked ? juce::String (" cv lock") : juce::String (juce::CharPointer_UTF8 (" \xe2\x89\xa0")), lockBox,
                juce::Justification::centred, false);
    // The frame is drawn at a quarter of full opacity, which is then restored.
    g.setOpacity (0.25f);
    g.drawRect (lockBox, 1);
    g.setOpacity (1.0f);
}
