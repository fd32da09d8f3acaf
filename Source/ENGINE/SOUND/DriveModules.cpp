// The modules that bend the waveform sample by sample: the two drive stages ("DRV I", "DRV II")
// with their twelve modes, the two soft clippers ("SC I", "SC II") and the staged arctangent
// distortion ("DIST").

#include "ENGINE/SOUND/ModuleRenderers.h"

#include <cmath>

using namespace ModuleRender;

namespace
{
    double sign (double x) noexcept { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }

    // One drive sample: x is the input after the input gain, a the amount (0..1).
    double driveSample (const SoundSlot& slot, int mode, int shaperCurve, double x, double a) noexcept
    {
        const double w = std::pow (a, 0.333);
        const double a3 = a * a * a;
        switch (mode)
        {
            case 0:   // "gentle"
            {
                const double t = 1.0 - a;
                const double z = std::abs (x) > t ? x / (std::abs (x) - t + 1.0) : x;
                return z * (0.707 * a + 1.0) * a + t * x;
            }
            case 1:   // "soft"
            {
                const double u = (25.0 * a3 + 1.0) * x;
                return u / (std::abs (u) + 1.0) * w + (1.0 - w) * x;
            }
            case 2:   // "atan"
                return std::atan ((100.0 * a3 + 1.0) * x) * 0.6366197723675814 * w + (1.0 - w) * x;
            case 3:   // "exp"
            {
                const double u = (100.0 * a3 + 1.0) * x;
                const double v = u > 0.0 ? 1.0 - std::exp (-u) : std::exp (u) - 1.0;
                return w * v + (1.0 - w) * x;
            }
            case 4:   // "pow": exponent 1 - a
            {
                double p = -a;
                if (p > 0.0)
                    p = 200.0 * p * p * p * p * p;
                return juce::jlimit (-1.0, 1.0, std::pow (std::abs (x), p + 1.0) * sign (x));
            }
            case 5:   // "clip"
                return juce::jlimit (-1.0, 1.0, (100.0 * a3 + 1.0) * x);
            case 6:   // "bitred"
                return sign (x) * a + (1.0 - a) * x;
            case 7:   // "fx"
            {
                const double u = (10.0 * a * a + 1.0) * x;
                const double v = u < -1.0 ? -1.0 : (u > 1.0 ? 1.0 : (1.0 - u * u / 3.0) * 1.5 * u);
                return w * v + (1.0 - w) * x;
            }
            case 8:   // "sinfold"
                return std::sin ((50.0 * a3 + 1.0) * x) * a + (1.0 - a) * x;
            case 9:   // "tcheby": shape code 34 with the amount as its bend
                return 2.0 * slot.curves.shape ((x + 1.0) * 0.5, a, 34) - 1.0;
            case 10:  // "cv_asym"
            {
                const double c = slot.curves.evaluate (shaperCurve, (x + 1.0) * 0.5);
                return (2.0 * c - 1.0) * a + (1.0 - a) * x;
            }
            case 11:  // "cv_sym": the curve read on |x|, the sign kept
            {
                const double c = slot.curves.evaluate (shaperCurve, std::abs (x));
                return sign (x) * c * a + (1.0 - a) * x;
            }
            default:
                return x;
        }
    }

    void renderDrive (DataManager& e, int s, EffectSettings::Drive& d)
    {
        auto& slot = e.sounds[s];
        float* buffer = e.soundBlocks[s];
        const int n = blockLength (e);
        for (int i = 0; i < n; ++i)
        {
            e.runModulationStep (s, i, effectStage);
            // Mode and shaper curve are read at each sample: a matrix row or lane may move them.
            const int curve = juce::jlimit (0, SoundSlot::numCurves - 1, d.shaperCurve);
            const double x = buffer[i] * (double) d.inputGain.getNextValue();
            const double a = juce::jlimit (0.0, 1.0, (double) d.amount.getNextValue());
            const double y = driveSample (slot, d.mode, curve, x, a);
            buffer[i] = (float) (y * d.outputGain.getNextValue());
        }
    }
}

void DataManager::renderDrivePre (int s)
{
    if (isOn (sounds[s], drivePre))
        renderDrive (*this, s, sounds[s].effects.drivePre);
}

void DataManager::renderDrivePost (int s)
{
    if (isOn (sounds[s], drivePost))
        renderDrive (*this, s, sounds[s].effects.drivePost);
}

void DataManager::renderSoftClipPre (int s)
{
    auto& slot = sounds[s];
    if (! isOn (slot, softClipPre))
        return;
    const int mode = slot.settings.softClipModes[0] >= 0 && slot.settings.softClipModes[0] <= 3 ? slot.settings.softClipModes[0] : 0;
    float* buffer = soundBlocks[s];
    const int n = blockLength (*this);
    for (int i = 0; i < n; ++i)
    {
        runModulationStep (s, i, effectStage);
        const double t = slot.effects.softClipPreThreshold;
        const double x = buffer[i];
        const bool over = std::abs (x) > t;
        double y = x;
        switch (mode)
        {
            case 0: if (over) y = x / (std::abs (x) - t + 1.0); break;
            case 1: if (over) y = x > 0.0 ? t : -t; break;
            case 2: y = t > 0.0 ? x / t : x; if (over) y /= std::abs (x) - t + 1.0; break;
            case 3: y = 2.0 * t * x; break;
            default: break;
        }
        buffer[i] = (float) y;
    }
}

void DataManager::renderSoftClipPost (int s)
{
    auto& slot = sounds[s];
    if (! isOn (slot, softClipPost))
        return;
    float* buffer = soundBlocks[s];
    const int n = blockLength (*this);
    for (int i = 0; i < n; ++i)
    {
        runModulationStep (s, i, effectStage);
        const double t = slot.effects.softClipPostThreshold;
        const double x = buffer[i];
        if (std::abs (x) > t)
            buffer[i] = (float) (x / (std::abs (x) - t + 1.0));
    }
}

void DataManager::renderDistortion (int s)
{
    auto& slot = sounds[s];
    if (! isOn (slot, distortion))
        return;
    float* buffer = soundBlocks[s];
    const int n = blockLength (*this);
    for (int i = 0; i < n; ++i)
    {
        runModulationStep (s, i, effectStage);
        // A drive of 0 passes its stage unchanged (the limit of atan(k y) / atan(k)).
        buffer[i] = slot.waveShaper.processSample (buffer + i);
    }
}
