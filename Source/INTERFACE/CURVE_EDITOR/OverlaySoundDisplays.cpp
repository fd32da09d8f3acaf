#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "INTERFACE/SAMPLE/WaveformDrawing.h"
#include "ENGINE/DataManager.h"
#include "CURVES/Curve.h"
#include "CURVES/ReferenceFile.h"
#include "PARAMS/ParamGroups.h"

#include <cmath>

// The sound the current curve shapes, behind the overlay's marks: the current sound's output
// since its last note, and the reference file with its extracted pitch or amplitude guide.
void CURVE_OVERLAY::paintWaveforms (juce::Graphics& g)
{
    if (engine == nullptr || engine->currentCurvePtr == nullptr || ! engine->displaySwitches[27])
        return;
    auto& e = *engine;
    const Curve& c = *e.currentCurvePtr;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const auto& v = e.curveEditing.viewRange;
    const auto& wave = skin->palette.CVE.WAVE;

    WaveformParams p;
    p.windowSamples = (double) juce::jmax (1, c.settings.lengthSamples);
    p.viewSpan = v.xSpan;
    p.viewStart = v.xMin;
    p.width = width;
    p.fillColour = 0;
    p.interpolate = (bool) e.appFolders.prefs.waveformsInterpolation.getValue();
    p.verticalScale = 1.0f;
    p.strokeWidth = 1.25f;

    const int curve = e.currentCurve;
    const auto& ref = e.refFile;
    if (ref.loaded.load() && ref.ownerSound == s && ref.getSamples() != nullptr)
    {
        const auto base = wave.Wave_Ref;
        const auto colour = juce::Colour (base.getHue(), juce::jmin (1.0f, base.getSaturation() * 0.5f), base.getBrightness(), base.getAlpha());
        float top = 0.375f, bottom = 0.625f;
        if (curve == 4 || curve == 5)
        {
            top = 0.0f;
            bottom = 1.0f;
        }
        if (v.ySpan != 1.0 && v.yMax > v.yMin)
        {
            const auto map = [&v] (float f) { return (float) (1.0 - ((1.0 - f) - v.yMin) / (v.yMax - v.yMin)); };
            top = map (top);
            bottom = map (bottom);
        }
        // The whole store is drawn, not only the file: past its end the store holds zeros, so
        // the trace falls to silence there. No read goes past the store's capacity.
        p.samples = ref.getSamples();
        p.capacity = T_REFFILE::capacity;
        p.count = 1763999;
        p.top = ref.alignToMain ? waveformBand.getY() : (int) (top * (float) height);
        p.bottom = ref.alignToMain ? waveformBand.getBottom() : (int) (bottom * (float) height);
        p.strokeColour = colour.getARGB();
        drawWaveform (g, p);
        if (ref.showGuides && (curve == 0 || curve == 1))
            paintGuide (g, curve == 0);
    }

    if (const float* notes = e.soundRenderRings[s].get())
    {
        p.samples = notes;
        p.capacity = DataManager::captureLength;
        p.count = DataManager::captureLength;
        p.top = waveformBand.getY();
        p.bottom = waveformBand.getBottom();
        p.strokeColour = wave.Wave.getARGB();
        drawWaveform (g, p);
    }
}

void CURVE_OVERLAY::paintGuide (juce::Graphics& g, bool pitch)
{
    auto& e = *engine;
    const Curve& c = *e.currentCurvePtr;
    const auto& ref = e.refFile;
    const auto& v = e.curveEditing.viewRange;
    const double L = (double) juce::jmax (1, c.settings.lengthSamples);
    const double xSpan = juce::jmax (1.0e-9, v.xMax - v.xMin), ySpan = juce::jmax (1.0e-9, v.yMax - v.yMin);
    const auto toX = [&] (double position) { return (float) ((position - L * v.xMin) / (L * xSpan) * width); };
    const auto toY = [&] (double value) { return (float) (height * (1.0 - (value - v.yMin) / ySpan)); };

    juce::Path path;
    if (pitch)
    {
        const auto list = ref.pitchGuide();
        const int n = (int) list.size();
        if (n < 1)
            return;
        // The frequencies of the pitch curve's values 0 and 1, with curve 0's transpose.
        const int slot = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
        const double fLow = e.pitchValueToFrequency (slot, false, 0.0);
        const double fHigh = e.pitchValueToFrequency (slot, false, 1.0);
        const double r = juce::jmax (fLow, 0.00001);
        const double span = std::log (fHigh / r);
        if (! (span > 0.0))
            return;   // an empty pitch range maps nothing
        const auto frequencyOf = [&] (int i) { return i >= 0 && i < n ? (double) list[(size_t) i].frequency : 0.0; };
        for (int i = 0; i < n; ++i)
        {
            double f = frequencyOf (i);
            float x = toX (list[(size_t) i].position);
            if (i == 0)
            {
                f = frequencyOf (1);
                x = 0.0f;
            }
            else if (i == n - 1)
                f = frequencyOf (n - 2);
            // An entry at 0 Hz (a reference without crossings) goes on the range's lowest line:
            // ln 0 would put the path at minus infinity.
            const double value = f > 0.0 ? std::log (f / r) / span : 0.0;
            const auto y = toY (value);
            if (i == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }
        g.setColour (skin->palette.CVE.WAVE.Extracted_Pitch);
    }
    else
    {
        const auto& list = ref.ampDots;
        const int n = (int) list.size();
        if (n < 1)
            return;
        for (int i = 0; i < n; ++i)
        {
            const double peak = i == 0 ? (n > 1 ? list[1].peak : 0.0) : list[(size_t) i].peak;
            const float x = toX ((double) list[(size_t) i].index), y = toY (peak);
            if (i == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }
        g.setColour (skin->palette.CVE.WAVE.Extracted_Amp);
    }
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Curves 4 and 5 (the oscillators' waveforms): the point count and the waveform's DC sum.
void CURVE_OVERLAY::paintSumReadout (juce::Graphics& g)
{
    if (engine == nullptr || engine->currentCurvePtr == nullptr)
        return;
    const int curve = engine->currentCurve;
    if (curve != 4 && curve != 5)
        return;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, engine->currentSound);
    double sum = 0.0;
    for (int i = 0; i < 1024; ++i)
        sum += 2.0 * (double) engine->evaluateCurve (s, curve, (double) i / 1023.0, false, false) - 1.0;
    const auto text = juce::String (engine->currentCurvePtr->pointCount()) + " pts | " + juce::String (sum, 1) + " sum/dc ";
    const juce::Font font ("arial", 14.0f, juce::Font::plain);
    g.setFont (font);
    const float tw = (float) font.getStringWidthFloat (text) * 1.1f;
    const juce::Rectangle<int> box (localBounds.getX() + (int) ((float) width - tw), localBounds.getY() + 14, juce::jmax ((int) tw, 0), 15);
    g.setColour (skin->palette.SCOPE.Cursor_Bg);
    g.fillRect (box);
    g.setColour (skin->palette.CVE.BASE.DC_Infos);
    g.drawText (text, box, juce::Justification::topRight, true);
}

//==============================================================================
// Curves 6 and 7 shape the spectral bins of oscillator A and B: one bar per bin.
void CURVE_OVERLAY::paintBins (juce::Graphics& g)
{
    auto& e = *engine;
    const int curve = e.currentCurve;
    if (curve != 6 && curve != 7)
        return;
    const int o = curve - 6;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    if (! e.isBinsSource (s, o))
        return;
    const int kind = ParamGroups::oscillatorKind ({ &e.soundParams, e.soundParamValues[s] }, o);
    const auto& wave = e.sounds[s].generators[o].wave;
    const double count = kind == 3 ? 256.0 : wave.harmonicCount;
    const int n = juce::jlimit (0, GeneratorWaveState::numHarmonics, (int) count);
    if (n <= 0)
        return;
    const auto& v = e.curveEditing.viewRange;
    const double xSpan = v.xMax - v.xMin, ySpan = v.yMax - v.yMin;
    if (! (xSpan > 0.0) || ! (v.xSpan > 0.0))
        return;
    const float W = (float) width, H = (float) height;
    const float barWidth = (float) ((1.0 / v.xSpan) * (1.0 / n) * W);
    const auto& cv = skin->palette.CVE.CV;
    for (int i = 0; i < n; ++i)
    {
        const float x = (float) (((double) i / n - v.xMin) / xSpan * W);
        if (x + barWidth < 0.0f || x > W)
            continue;
        double a;
        if (kind == 4)
            a = 1.0 - (ySpan > 0.0 ? (wave.harmonicAmplitudes[i] - v.yMin) / ySpan : 0.0) * (wave.inverseWeighting ? i + 1 : 1);
        else
            a = 1.0 - (double) e.evaluateCurve (s, curve, (double) i / n, false, false);
        const float top = (float) juce::jlimit (-1.0, 2.0, a) * H;
        const juce::Rectangle<float> bar (x, top, barWidth, juce::jmax (0.0f, H - top));
        g.setColour (cv.Bins_Fill);
        g.fillRect (bar);
        g.setColour (cv.Bins_Border);
        g.drawRect (bar, 1.0f);
        // Every bar is numbered at its bottom, inside the bar, in the current font.
        g.drawText (juce::String (i + 1), bar, juce::Justification::centredBottom, false);
    }
}

void CURVE_OVERLAY::refreshFrame()
{
    // The note display reads the sounds' render rings, made with the engine; asking again only
    // retries a ring the system refused then.
    if (engine != nullptr && engine->displaySwitches[27])
        engine->ensureRenderRings();
    refreshTimeCursor();
    refreshNoteWave();
    if (engine == nullptr || (engine->currentCurve != 6 && engine->currentCurve != 7))
        return;
    // The additive bins are rebuilt by the audio thread after an edit of their curve.
    auto& e = *engine;
    const int o = e.currentCurve - 6, s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    double signature = 0.0;
    if (e.isBinsSource (s, o) && ParamGroups::oscillatorKind ({ &e.soundParams, e.soundParamValues[s] }, o) == 4)
    {
        const auto& wave = e.sounds[s].generators[o].wave;
        signature = wave.harmonicCount;
        for (int i = 0; i < GeneratorWaveState::numHarmonics; ++i)
            signature += wave.harmonicAmplitudes[i] * (i + 1);
    }
    if (signature != shownBinsSignature)
    {
        shownBinsSignature = signature;
        repaint();
    }
}

//==============================================================================
// The time cursor follows the playing note over the current curve; while the sound's MIDI
// sidechain is on, the curve it targets follows the source sound's note.
double CURVE_OVERLAY::timeCursorPosition() const
{
    if (engine == nullptr || engine->currentCurvePtr == nullptr || ! engine->displaySwitches[26])
        return -1.0;
    const auto& e = *engine;
    const auto& settings = e.currentCurvePtr->settings;
    if (settings.beatLoop != 0)
    {
        if (! (settings.lengthBeats > 0.0))
            return -1.0;
        const double beats = e.beatPositionLane[0] / settings.lengthBeats;
        return std::isfinite (beats) ? beats - std::floor (beats) : -1.0;
    }
    int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const auto& duck = e.sounds[s].render.ducking;
    if (duck.on && duck.curve == e.currentCurve && duck.sourceSound >= 0 && duck.sourceSound < DataManager::numSounds)
        s = duck.sourceSound;
    // Written by the audio thread at every sample; a stale value only moves the cursor late.
    const int count = e.sounds[s].midiPlayer.count;
    return count < 0 ? -1.0 : (double) count / (double) juce::jmax (1, settings.lengthSamples);
}

namespace
{
    // Cursor, trail and comet in unscaled pixels for a cursor at view fraction l: the
    // trail is 200 / span pixels long, the comet reaches a quarter of a span back.
    struct CursorGeometry
    {
        double a = 0.0, left = 0.0;
        bool visible = false;
    };
    CursorGeometry cursorGeometry (double l, double xSpan, int width)
    {
        CursorGeometry c;
        if (! std::isfinite (l) || ! (xSpan > 0.0))
            return c;
        const double W = width;
        c.a = W * l;
        const double trail = 200.0 / xSpan, comet = W * 0.25 / xSpan;
        c.left = c.a - juce::jmax (trail, comet);
        c.visible = c.a > -8.0 && c.left < W + 8.0;
        return c;
    }
}

juce::Rectangle<int> CURVE_OVERLAY::timeCursorStrip (double t) const
{
    if (engine == nullptr || t < 0.0)
        return {};
    const auto& v = engine->curveEditing.viewRange;
    const double span = v.xMax - v.xMin;
    if (! (span > 0.0))
        return {};
    const auto c = cursorGeometry ((t - v.xMin) / span, v.xSpan, width);
    if (! c.visible)
        return {};
    // Dots of 10 pixels, a 3-pixel line and comet strokes up to 6 pixels wide.
    const double left = juce::jmax (-16.0, c.left - 8.0), right = juce::jmin ((double) width + 16.0, c.a + 8.0);
    const auto t2 = curvewindow::layerTransform (width, height);
    const auto p0 = juce::Point<float> ((float) left, 0.0f).transformedBy (t2);
    const auto p1 = juce::Point<float> ((float) right, (float) height).transformedBy (t2);
    return juce::Rectangle<float> (p0, p1).getSmallestIntegerContainer().expanded (2).withY (0).withHeight (height)
        .getIntersection (getLocalBounds());
}

juce::RectangleList<int> CURVE_OVERLAY::refreshTimeCursor()
{
    juce::RectangleList<int> area;
    const double t = timeCursorPosition();
    if (t == shownCursorT)
        return area;
    area.add (timeCursorStrip (shownCursorT));
    area.add (timeCursorStrip (t));
    shownCursorT = t;
    for (const auto& r : area)
        repaint (r);
    return area;
}

juce::RectangleList<int> CURVE_OVERLAY::refreshNoteWave()
{
    juce::RectangleList<int> area;
    if (engine == nullptr || engine->currentCurvePtr == nullptr || ! engine->displaySwitches[27])
    {
        shownWaveX = -1;
        return area;
    }
    // Where the current sound's note has reached in the band: the wave is drawn over the
    // curve's length in samples, as paintWaveforms lays it out.
    const auto& e = *engine;
    const auto& v = e.curveEditing.viewRange;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const int count = e.sounds[s].midiPlayer.count;
    const double length = (double) juce::jmax (1, e.currentCurvePtr->settings.lengthSamples);
    if (count < 0 || ! (v.xSpan > 0.0))
        return area;
    const double l = ((double) count / length - v.xMin) / v.xSpan;
    const int x = (int) juce::jlimit (-1.0e6, 1.0e6, l * (double) width);
    if (x == shownWaveX)
        return area;
    // From the last strip on, or the whole width when the note started again.
    const int from = x >= shownWaveX && shownWaveX >= 0 ? shownWaveX - 3 : 0;
    const int to = x >= shownWaveX && shownWaveX >= 0 ? x + 2 : width;
    shownWaveX = x;
    const auto t = curvewindow::layerTransform (width, height);
    const auto p0 = juce::Point<float> ((float) from, 0.0f).transformedBy (t);
    const auto p1 = juce::Point<float> ((float) juce::jmax (from, to), (float) height).transformedBy (t);
    const auto strip = juce::Rectangle<float> (p0, p1).getSmallestIntegerContainer().expanded (1, 0)
                           .withY (0).withHeight (getHeight()).getIntersection (getLocalBounds());
    if (! strip.isEmpty())
    {
        area.add (strip);
        repaint (strip);
    }
    return area;
}

void CURVE_OVERLAY::paintTransport (juce::Graphics& g)
{
    auto& e = *engine;
    if (! e.displaySwitches[26])
        return;
    const Curve& c = *e.currentCurvePtr;
    const auto& tr = skin->palette.CVE.TRANSPORT;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    if (c.settings.beatLoop == 0 && e.sounds[s].render.ducking.on)
    {
        g.setColour (skin->palette.CVE.BASE.Sidechain_Text);
        g.setFont (g.getCurrentFont().withHeight (12.0f));
        g.drawText ("sidechain timing display", localBounds, juce::Justification::centred, true);
    }
    const double t = shownCursorT;
    if (t < 0.0)
        return;
    const auto& v = e.curveEditing.viewRange;
    const double span = v.xMax - v.xMin;
    if (! (span > 0.0))
        return;
    const double l = (t - v.xMin) / span;
    const float lf = (float) l;
    if (l > 0.0 && l < 1.0)
    {
        drawRelativeLine (g, lf, 0.0f, lf, 1.0f, tr.Line.getARGB(), 3, false, localBounds);
        const float u = 1.0f - e.evaluateCurve (s, e.currentCurve, t, false, false);
        fillRelativeSquare (g, lf, u, tr.Big_Dot.getARGB(), 10.0f, localBounds);
        fillRelativeSquare (g, lf, u, tr.Small_Dot.getARGB(), 4.0f, localBounds);
    }

    // The fading trail behind the cursor.
    const auto geometry = cursorGeometry (l, v.xSpan, width);
    if (! geometry.visible)
        return;
    const double a = (double) (int) juce::jlimit (-1.0e6, 1.0e6, geometry.a);
    const double b = (double) (int) (a - 200.0 / v.xSpan);
    if (b < (double) width && a > 0.0)
    {
        const float bx = (float) juce::jmax (-1.0e5, b), ax = (float) a;
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, bx, 0.0f, tr.Gradient_end, ax, 0.0f, false));
        g.fillRect (juce::Rectangle<float> (bx, (float) localBounds.getY(), juce::jmax (0.0f, ax - bx), (float) localBounds.getHeight()));
    }

    // The comet: every eighth polyline pair before the cursor, thicker and more opaque near it.
    const auto& ws = e.curveEditing.workspace;
    const int pairs = (ws.pointCount + 2) / 3 - 1 == 0 ? 5 : 1027;
    const float* p = ws.pathTable;
    const float W = (float) width, H = (float) height;
    for (int i = 8; i <= 1016 && i < pairs && p[2 * i] < lf; i += 8)
    {
        const double B = juce::jmax (0.0, 6.0 * (1.0 - 4.0 * v.xSpan * (l - (double) p[2 * i])));
        if (B <= 0.0)
            continue;
        const int j = juce::jmax (i - 8, 0);
        const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (B / 6.0 * 255.0));
        g.setColour (tr.Trail_Base.withAlpha (alpha));
        g.drawLine (p[2 * j] * W, p[2 * j + 1] * H, p[2 * i] * W, p[2 * i + 1] * H, (float) juce::jmax ((int) B, 1));
    }
}
