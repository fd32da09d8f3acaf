// The small displays of the parameters page: the equaliser's response tables, the oscillators'
// waterfall previews and the 128-point shape previews. The editor's refresh runs them while
// the page is shown; each rebuilds only when what it shows changed.

#include "ENGINE/DataManager.h"
#include "ENGINE/PAGE/PageShared.h"
#include "CURVES/CurveMaths.h"
#include "DSP/Dsp/RBJ.h"
#include "INTERFACE/SKIN/Skin.h"
#include "PARAMS/ModMatrixEngine.h"

#include <cmath>

namespace
{
    using PageShared::holdsMessageLock;

    constexpr int eqDeployId = 371, eqOnId = 372, eqResponseId = 373;
    constexpr int eqBandOnIds[3] = { 375, 379, 383 };
    constexpr int eqLastId = 387;
    using PageShared::generatorFirst;
    constexpr int previewSwitchOffset = 3, warpHeaderOffset = 16;
    constexpr int lfoFirst = 450, lfoSpan = 20, lfoShapesHeader = 12;

    bool aboveHalf (const float* values, int id) { return values[id] > 0.5f; }

    double wrap01 (double x) { return x - std::floor (x); }
}

//==============================================================================
void ShapePreview::set (int newShape, float newBend) noexcept
{
    if (shape.exchange (newShape) != newShape)
        dirty.store (true);
    if (bend.exchange (newBend) != newBend)
        dirty.store (true);
}

//==============================================================================
// Response of the equaliser's three bands and of their sum, in dB mapped -24..24 to 0..1, at
// 128 frequencies from 20 Hz up a logarithmic axis. Each band is designed here from the band
// parameters the equaliser hands its own design, so the audio thread's design is never read.
void DataManager::computeFilterResponse (int s)
{
    if (s < 0 || s >= numSounds)
        return;
    auto& slot = sounds[s];
    slot.filterUnit.responseChanged = true;
    slot.effects.eqResponseDirty = true;
    if (! holdsMessageLock())
        return;

    const float* values = soundParamValues[s];
    if (! (aboveHalf (values, eqDeployId) && aboveHalf (values, eqOnId)) || ! aboveHalf (values, eqResponseId) || s != currentSound)
        return;
    slot.effects.eqResponseDirty = false;

    auto& table = filterResponse;
    if (table.filterResponseDirty)
    {
        const float ln925 = ParamText::fastLog (925.0f);
        for (int i = 0; i < 128; ++i)
        {
            const float f = 20.0f * fastExp (ln925 * (float) i / 128.0f);
            table.frequencies[i] = (f - 20.0f) / 18480.0f;
            const float x = juce::jlimit (0.0f, 1.0f, 1.1f * (float) i / 128.0f - 0.1f);
            for (auto& curve : table.curves)
                curve[i].x = x;
        }
        table.filterResponseDirty = false;
    }

    Dsp::RBJ::Design::BandShelf designs[3];
    bool inUse[3] {};
    for (int b = 0; b < 3; ++b)
    {
        inUse[b] = aboveHalf (values, eqBandOnIds[b]);
        const auto& band = slot.eq.bands[b];
        Dsp::FilterParameters p {};
        p[0] = slot.eq.sampleRate > 0 ? (double) slot.eq.sampleRate : timing.sampleRate;
        p[1] = band.frequency;
        p[2] = band.gainDb;
        p[3] = EqBandSet::bandwidthOctaves (band.widthControl);
        designs[b].apply (p);
    }

    for (int i = 0; i < 128; ++i)
    {
        const double w = (double) table.frequencies[i] * 0.5;
        double sum = 0.0;
        for (int b = 0; b < 3; ++b)
        {
            double db = 0.0;
            if (inUse[b])
            {
                const double magnitude = std::abs (designs[b].response (w));
                db = magnitude > 0.0 ? 20.0 * std::log10 (magnitude) : -200.0;
            }
            sum += db;
            table.curves[b + 1][i].y = (float) juce::jlimit (0.0, 1.0, (db + 24.0) / 48.0);
        }
        table.curves[0][i].y = (float) juce::jlimit (0.0, 1.0, (sum + 24.0) / 48.0);
    }
    paramPage.previewsChanged = true;
}

//==============================================================================
void computeSamplerLevels (Generator& gen) noexcept
{
    auto& slot = gen.samplerSlot;
    // A load holds the slot while it writes the frames and the range.
    std::unique_lock<std::mutex> hold (slot.loadLock, std::try_to_lock);
    if (! hold.owns_lock() || ! gen.levelsPending.exchange (false, std::memory_order_acq_rel))
        return;

    const float* frames = slot.frames (SamplerSlot::mono);
    const int count = juce::jmax (0, (int) slot.lengthFrames);
    const int64_t start = juce::jmax ((int64_t) 0, (int64_t) slot.startOffset);
    const int64_t bin = count / Generator::numLevels;
    int signChanges = 0, previousSign = 0;
    for (int i = 0; i < Generator::numLevels; ++i)
    {
        float peak = 0.0f;
        if (bin >= 1 && frames != nullptr)
            for (int64_t k = start + i * bin; k < start + (i + 1) * bin; ++k)
            {
                // Reads stay in the sampler's frames, whose last place holds the last frame
                // (capped at a render buffer's last place, a start offset reads past them).
                const float x = frames[std::min (k, (int64_t) SamplerSlot::lastFrameIndex)];
                peak = std::max (peak, std::abs (x));
                const int sign = (x > 0.0f) - (x < 0.0f);
                signChanges += sign != previousSign ? 1 : 0;
                previousSign = sign;
            }
        gen.levels[i].store (std::min (peak, 1.0f), std::memory_order_relaxed);
    }
    gen.levelsSignChanges = signChanges;
    gen.levelsSampleCount.store (count, std::memory_order_relaxed);
    gen.levelsReady.store (true, std::memory_order_release);
}

//==============================================================================
void DataManager::updateGeneratorPreview (int g)
{
    if (g < 0 || g > 1 || ! pageShown[1])
        return;
    const int s = juce::jlimit (0, numSounds - 1, currentSound);
    auto& preview = paramPage.generatorPreviews[g];
    auto& gen = sounds[s].generators[g];
    // A table built since the last look (on the table worker, on the audio thread for the FFT
    // kind, by a wavetable load) is drawn again, now or when the preview next shows. The flag
    // is taken here: one redraw per build.
    if (gen.wave.tableChanged.exchange (false, std::memory_order_acq_rel))
        preview.dirty = true;
    const float* values = soundParamValues[s];
    if (! aboveHalf (values, generatorFirst[g] + previewSwitchOffset))
        return;

    const auto& v = sounds[s].render.osc[g];
    const bool visible = sounds[s].soundOn && v.on;
    if (visible != preview.visible)
    {
        preview.visible = visible;
        paramPage.previewsChanged = true;
    }
    if (! visible)
        return;

    const int samples = juce::jlimit (32, GeneratorPreview::maxSamplesPerRow, v.kind == 2 ? gen.wave.bank.frameSize : 2048);
    const int points = samples / 32;
    const double position = (double) v.shape.getCurrentValue();
    const double phaseBend = (double) v.phaseMod.getCurrentValue();
    const double ampBend = (double) v.ampMod.getCurrentValue();
    const double preGain = (double) v.preGain.getCurrentValue();

    // A build with the inputs of the last one would draw the same picture.
    const std::array<double, 15> inputs { (double) s, (double) v.kind, (double) v.waveform, (double) v.seed, position,
                                          v.phaseWarpOn ? 1.0 : 0.0, v.ampWarpOn ? 1.0 : 0.0, v.cyclesOn ? v.cycles : 1.0,
                                          (double) v.phaseShape, (double) v.ampShape, phaseBend, ampBend, preGain,
                                          (double) samples, (double) gen.wave.bank.ready.load() };
    if (inputs == preview.lastInputs && ! preview.cellPositions.empty() && ! preview.dirty)
        return;
    preview.lastInputs = inputs;
    preview.dirty = false;

    const int rows = GeneratorPreview::maxRows;
    preview.rows = rows;
    preview.samplesPerRow = samples;
    preview.pointsPerRow = points;
    const int u = juce::roundToInt (254.0 * position);

    const float hue = skin != nullptr ? (g == 0 ? skin->palette.PE.OSC.A_Hue : skin->palette.PE.OSC.B_Hue) : 0.0f;
    preview.gridColour = hslToArgb ({ 0.5f, hue, 0.6f, 0.6f });
    preview.highlightColour = hslToArgb ({ 1.0f, hue, 0.7f, 0.65f });

    preview.cellColours.clear();
    preview.cellPositions.clear();
    preview.highlight.clear();
    preview.rowStarts.clear();
    preview.rowStarts.reserve ((size_t) rows + 1);
    preview.cellColours.reserve ((size_t) rows * (size_t) points / 2 + (size_t) points);
    preview.cellPositions.reserve (preview.cellColours.capacity());
    preview.highlight.reserve ((size_t) points);

    for (int j = 0; j < rows; ++j)
    {
        preview.rowStarts.push_back ((int) preview.cellPositions.size());
        const double a = (double) j / 255.0;
        double previous = 0.5;
        for (int k = 0; k < points; ++k)
        {
            const double b = (double) k / (double) points;
            double c = b;
            if (v.phaseWarpOn)
                c = sounds[s].curves.shape (b, phaseBend, v.phaseShape);
            const double phase = v.cyclesOn ? wrap01 (v.cycles * c) : c;
            double n = 1.0 - gen.sampleAt (phase, v.kind, v.waveform, a, v.seed, 1.0 / (double) points, true, k);
            if (v.ampWarpOn && preGain != 1.0)
                n = (preGain * (2.0 * n - 1.0) + 1.0) / 2.0;
            if (v.ampWarpOn)
                n = sounds[s].curves.shape (n, ampBend, v.ampShape);

            const double q = (-(n - previous) * 5.0 + (0.5 - n)) * 0.35;
            previous = n;
            if ((j % 2) != (k % 2) && j != u)
                continue;

            const float alpha = (float) ((1.0 - a) * b * (1.0 - n) * 0.45 + 0.3);
            const float saturation = (float) juce::jlimit (0.0, 1.0, (q + 0.5) * 1.5);
            const float lightness = (float) juce::jlimit (0.0, 1.0, (q * 0.8 + 0.4) * 1.25);
            const juce::Point<float> at { (float) ((a + b) / 2.0), (float) (((b - a) * 0.5 + n * 0.3 + 0.5) * 0.85) };
            preview.cellColours.push_back (hslToArgb ({ alpha, hue, saturation, lightness }));
            preview.cellPositions.push_back (at);
            if (j == u)
                preview.highlight.push_back (at);
        }
    }
    preview.rowStarts.push_back ((int) preview.cellPositions.size());
    paramPage.previewsChanged = true;
}

//==============================================================================
void DataManager::buildShapePreview (int s, ShapePreview& preview)
{
    const int sound = juce::jlimit (0, numSounds - 1, s);
    const double bend = (double) preview.bend.load();
    const int shape = preview.shape.load();
    for (int i = 0; i < ShapePreview::numValues; ++i)
    {
        const double x = (double) ((float) i / 127.0f);
        preview.values[i] = (float) sounds[sound].curves.shape (x, bend, shape);
    }
    preview.dirty.store (false);
    paramPage.previewsChanged = true;
}

void DataManager::refreshShapePreviews (int s)
{
    if (s < 0 || s >= numSounds)
        return;
    const float* values = soundParamValues[s];
    const ParamGroups::SoundView view { &soundParams, values };
    // The previews are marked by the bend's current value, not its target: built once when the
    // target changes, a preview would keep the bend from before the glide. They are built
    // here, by the editor's refresh, never by the audio thread's apply, which would rewrite
    // the values the page is painting.
    const auto rebuild = [this, s] (ShapePreview& preview, bool enabled)
    {
        if (enabled && preview.shape.load() != 0 && preview.dirty.load())
            buildShapePreview (s, preview);
    };

    for (int g = 0; g < 2; ++g)
    {
        const auto& v = sounds[s].render.osc[g];
        auto& shapes = paramPage.oscShapes[s][g];
        shapes[0].set (v.phaseShape, v.phaseMod.getCurrentValue());
        shapes[1].set (v.ampShape, v.ampMod.getCurrentValue());
        const bool enabled = v.on && aboveHalf (values, generatorFirst[g]) && aboveHalf (values, generatorFirst[g] + warpHeaderOffset);
        rebuild (shapes[0], enabled);
        rebuild (shapes[1], enabled);
    }

    for (int k = 0; k < 4; ++k)
    {
        const auto& lfo = sounds[s].render.lfos[k];
        auto& shapes = paramPage.lfoShapes[s][k];
        shapes[0].set (lfo.phaseShape, lfo.phaseWarp.getCurrentValue());
        shapes[1].set (lfo.ampShape, lfo.ampWarp.getCurrentValue());
        const int first = lfoFirst + lfoSpan * k;
        const bool enabled = lfo.on && aboveHalf (values, first) && aboveHalf (values, first + lfoShapesHeader)
                             && ParamGroups::isGroupDeployed (view, 52 + k);
        rebuild (shapes[0], enabled);
        rebuild (shapes[1], enabled);
    }
}
