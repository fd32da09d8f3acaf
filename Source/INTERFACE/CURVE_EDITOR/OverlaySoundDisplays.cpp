#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "INTERFACE/SAMPLE/WaveformDrawing.h"
#include "ENGINE/DataManager.h"
#include "CURVES/Curve.h"
#include "CURVES/ReferenceFile.h"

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
        p.samples = ref.getSamples();
        // The reference holds fewer samples than a note: nothing past its end is read.
        p.capacity = T_REFFILE::capacity;
        p.count = juce::jlimit (0, T_REFFILE::capacity, (int) ref.length);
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
        const auto& list = ref.zeroCrossings;
        const int n = (int) list.size();
        if (n < 1)
            return;
        const int slot = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
        const auto& render = e.sounds[slot].render;
        const double fLow = e.tuningA4 * std::pow (2.0, render.pitchEnvMin / 12.0);
        const double fHigh = e.tuningA4 * std::pow (2.0, render.pitchEnvMax / 12.0);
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
