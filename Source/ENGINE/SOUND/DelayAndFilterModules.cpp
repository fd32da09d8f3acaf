// The modules that add delayed copies of the sound ("DELAY", "RVRB", and "RESO", the resonator
// tuned to oscillator A's note) and the filters beside the filter module ("EQ", "SMTH FLT",
// "DC").

#include "ENGINE/SOUND/ModuleRenderers.h"
#include "CURVES/CurveMaths.h"

#include <cmath>

using namespace ModuleRender;

void DataManager::renderDelay (int s)
{
    auto& slot = sounds[s];
    // The delay, reverb, resonator and flanger rings take memory only once their module is on;
    // switched on inside a block (automation, the matrix, MIDI learn, a program change) the
    // module stays out of the chain until the table worker has them in memory, a few ms.
    if (! isOn (slot, delay) || ! moduleRingsReady (s, delay))
        return;
    auto& line = slot.longDelay;
    renderClamped (*this, s, [&line] (float x) { return line.processSample (x, line.wetMix.next()); });
}

void DataManager::renderReverb (int s)
{
    auto& slot = sounds[s];
    if (! isOn (slot, reverb) || ! moduleRingsReady (s, reverb))
        return;
    float* buffer = soundBlocks[s];
    const int n = blockLength (*this);
    for (int i = 0; i < n; ++i)
    {
        runModulationStep (s, i, effectStage);
        const float x = clampInput (buffer[i]);
        buffer[i] = slot.reverb.processSample (&x);
    }
}

void DataManager::renderResonator (int s)
{
    auto& slot = sounds[s];
    if (! isOn (slot, resonator) || ! moduleRingsReady (s, resonator))
        return;
    auto& line = slot.shortDelay;

    // One period of oscillator A's note, shifted by whole octaves. The note is the frequency
    // the oscillator was last stepped at, pitch envelope included, which the voice keeps
    // divided by the oversampling factor (its octave carries the factor): multiplied back, so
    // that under oversampling the resonator still rings at the note heard, not octaves below
    // it. A frequency of 0 (or none) rings at the longest delay the line holds.
    const double rate = timing.sampleRate > 0.0 ? timing.sampleRate : 44100.0;
    const int factor = 1 << juce::jlimit (0, 4, slot.render.oversampling.log2Factor);
    const double hz = slot.render.osc[0].preparedFrequency * factor;
    const double longest = (double) (line.ringSize() - 1);
    const double period = hz > 0.0 ? rate / hz * (double) line.tuningRatio : longest;
    const float length = (float) (int) juce::jlimit (1.0, longest, std::isfinite (period) ? period : longest);

    float* buffer = soundBlocks[s];
    const int n = blockLength (*this);
    for (int i = 0; i < n; ++i)
    {
        runModulationStep (s, i, effectStage);
        line.delay = length;
        line.setDelay();
        line.processSample (buffer[i]);
        buffer[i] = line.lastOutput;
    }
}

//==============================================================================
void DataManager::renderEq (int s)
{
    auto& slot = sounds[s];
    if (! isOn (slot, equaliser))
        return;
    auto& unit = slot.filterUnit;
    auto& fx = slot.effects;
    float* buffer = soundBlocks[s];
    const int n = blockLength (*this);
    unit.takeEqClear();

    for (int i = 0; i < n; ++i)
        buffer[i] = clampInput (buffer[i]);

    // Modulation reaches the bands at the start of every chunk of 32 samples; each band takes
    // the parameters its band update left for it and glides there by itself.
    constexpr int chunk = 32;
    for (int start = 0; start < n; start += chunk)
    {
        const int count = juce::jmin (chunk, n - start);
        runModulationStep (s, start, effectStage);
        float* channel[1] = { buffer + start };
        for (int b = 0; b < 3; ++b)
        {
            unit.takeEqBand (b + 1);
            if (fx.eqBandOn[b] && unit.eqBands[b] != nullptr)
                unit.eqBands[b]->processSamples (count, channel);
        }
    }

    for (int i = 0; i < n; ++i)
        buffer[i] = (float) (buffer[i] * (double) fx.eqPostGain.getNextValue());
}

void DataManager::renderSmoothFilter (int s)
{
    auto& slot = sounds[s];
    auto& f = slot.filterUnit.smoothFilter;
    if (! isOn (slot, smoothFilter))
        return;
    f.sampleRate = timing.sampleRate > 0.0 ? timing.sampleRate : 44100.0;
    const float lnRange = fastLn (6000.0f / 30.0f);
    // g = tan (2 pi fc / rate) puts the corner at 2 fc; fc stays below a quarter of the rate
    // so the tangent's argument stays below pi / 2 at any rate.
    const double top = 0.225 * f.sampleRate;
    float* buffer = soundBlocks[s];
    const int n = blockLength (*this);

    for (int i = 0; i < n; ++i)
    {
        runModulationStep (s, i, effectStage);
        const double x = buffer[i];
        const float c = f.cutoff.getNextValue();
        const int mode = f.mode;
        f.bypassed = (mode == 0 && c == 1.0f) || (mode == 1 && c == 0.0f);
        if (f.bypassed)
            continue;

        f.fc = juce::jmin (top, (double) (30.0f * fastExp (c * lnRange)));
        f.g = std::tan (juce::MathConstants<double>::twoPi * f.fc / f.sampleRate);
        const double g = f.g, q = f.q > 0.0 ? f.q : 0.7;
        const double hp = (x - (1.0 / q + g) * f.ic1 - f.ic2) / (g / q + 1.0 + g * g);
        const double bp = g * hp + f.ic1;
        f.ic1 = bp + g * hp;
        const double lp = g * bp + f.ic2;
        f.ic2 = lp + g * bp;

        double y;
        switch (mode)
        {
            case 0:
            {
                y = lp;
                if (c > 0.9f)
                {
                    const double p = juce::jmax (0.0, (1.0 - c) / 0.1);
                    y = x * (1.0 - p) + p * lp;
                }
                break;
            }
            case 1:
            {
                y = hp;
                if (c < 0.1f)
                {
                    const double p = juce::jmin (1.0, c / 0.1);
                    y = x * (1.0 - p) + p * hp;
                }
                break;
            }
            case 2: y = bp; break;
            case 3: y = x + bp; break;
            case 4: y = x - bp; break;
            case 5: y = lp + hp; break;
            case 6: y = lp + hp - bp; break;
            case 7: y = x - (lp + hp); break;
            default: y = x; break;
        }
        buffer[i] = (float) y;
    }
}

void DataManager::renderDcFilter (int s)
{
    auto& slot = sounds[s];
    if (! isOn (slot, dcFilter))
        return;
    auto& fx = slot.effects;
    double& x1 = fx.dcState[0];
    double& y1 = fx.dcState[1];
    float* buffer = soundBlocks[s];
    const int n = blockLength (*this);
    for (int i = 0; i < n; ++i)
    {
        runModulationStep (s, i, effectStage);
        const double x = buffer[i];
        const double y = x - x1 + fx.dcPole * y1;
        x1 = x;
        y1 = y;
        buffer[i] = (float) y;
    }
}
