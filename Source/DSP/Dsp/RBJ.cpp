#include "DSP/Dsp/RBJ.h"

#include <cmath>

namespace Dsp
{
namespace RBJ
{
namespace
{
    struct Angle
    {
        double cs, sn;
    };

    Angle angleOf (double fs, double f) noexcept
    {
        const double w0 = twoPi * f / fs;
        return { std::cos (w0), std::sin (w0) };
    }

    // Q-based designs: p[2] is Q, or the width value for the band designs.
    void resonant (BiquadStage& stage, const double* p, int design) noexcept
    {
        const auto [cs, sn] = angleOf (p[0], p[1]);
        const double alpha = sn / (2.0 * p[2]);
        const double a0 = 1.0 + alpha, a1 = -2.0 * cs, a2 = 1.0 - alpha;
        double b0 = 0.0, b1 = 0.0, b2 = 0.0;
        switch (design)
        {
            case 0: b0 = (1.0 - cs) / 2.0; b1 = 1.0 - cs;    b2 = (1.0 - cs) / 2.0; break; // low pass
            case 1: b0 = (1.0 + cs) / 2.0; b1 = -(1.0 + cs); b2 = (1.0 + cs) / 2.0; break; // high pass
            case 2: b0 = p[2] * alpha;     b1 = 0.0;         b2 = -p[2] * alpha;    break; // band pass, peak p[2]
            case 3: b0 = alpha;            b1 = 0.0;         b2 = -alpha;           break; // band pass, peak 1
            case 4: b0 = 1.0;              b1 = -2.0 * cs;   b2 = 1.0;              break; // band stop
            default: b0 = 1.0 - alpha;     b1 = -2.0 * cs;   b2 = 1.0 + alpha;      break; // all pass
        }
        stage.setCoefficients (a0, a1, a2, b0, b1, b2);
    }

    // Shelf at angle (cs, sn); p[2] gain in dB, p[3] slope. A negative root argument gives NaN
    // and the stage keeps its coefficients.
    void shelf (BiquadStage& stage, const double* p, Angle angle, bool high) noexcept
    {
        const double A = std::pow (10.0, p[2] / 40.0);
        const double root = std::sqrt ((1.0 / p[3] - 1.0) * (A + 1.0 / A) + 2.0);
        const double sq = 2.0 * std::sqrt (A) * (angle.sn / 2.0) * root;
        const double cs = angle.cs;
        const double sign = high ? -1.0 : 1.0;
        const double b0 = A * ((A + 1.0) - (A - 1.0) * cs + sq);
        const double b1 = sign * 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
        const double b2 = A * ((A + 1.0) - (A - 1.0) * cs - sq);
        const double a0 = (A + 1.0) + (A - 1.0) * cs + sq;
        const double a1 = -sign * 2.0 * ((A - 1.0) + (A + 1.0) * cs);
        const double a2 = (A + 1.0) + (A - 1.0) * cs - sq;
        stage.setCoefficients (a0, a1, a2, b0, b1, b2);
    }

    ParamInfo cutoffThen (int index, int second, int third = -1)
    {
        if (index == 1)
            return cutoffFrequencyInfo();
        if (index == 2)
            return standardParamInfo (second);
        if (index == 3 && third >= 0)
            return standardParamInfo (third);
        throwInvalidParamInfo();
    }

    ParamInfo centreThen (int index, int second, int third = -1)
    {
        if (index == 1)
            return centreFrequencyInfo();
        if (index == 2)
            return standardParamInfo (second);
        if (index == 3 && third >= 0)
            return standardParamInfo (third);
        throwInvalidParamInfo();
    }
}

void bandShelfCoefficients (BiquadStage& stage, double fs, double f, double gainDb, double bandwidthOctaves) noexcept
{
    const double w0 = twoPi * f / fs;
    const double cs = std::cos (w0), sn = std::sin (w0);
    const double A = std::pow (10.0, gainDb / 40.0);
    const double alpha = sn * std::sinh (0.34657359027997264 * bandwidthOctaves * w0 / sn);
    stage.setCoefficients (1.0 + alpha / A, -2.0 * cs, 1.0 - alpha / A, 1.0 + alpha * A, -2.0 * cs, 1.0 - alpha * A);
}

namespace Design
{
    void LowPass::compute (BiquadStage& s, const double* p) noexcept   { resonant (s, p, 0); }
    void HighPass::compute (BiquadStage& s, const double* p) noexcept  { resonant (s, p, 1); }
    void BandPass1::compute (BiquadStage& s, const double* p) noexcept { resonant (s, p, 2); }
    void BandPass2::compute (BiquadStage& s, const double* p) noexcept { resonant (s, p, 3); }
    void BandStop::compute (BiquadStage& s, const double* p) noexcept  { resonant (s, p, 4); }
    void AllPass::compute (BiquadStage& s, const double* p) noexcept   { resonant (s, p, 5); }

    void LowShelf::compute (BiquadStage& s, const double* p) noexcept
    {
        shelf (s, p, angleOf (p[0], p[1]), false);
    }

    // The mirror of the low shelf about a quarter of the sample rate: the angle pi - w0, taken
    // from half the running rate so the corner stays at f at any rate (from a fixed 22,050 Hz
    // it would move by fs/2 - 22,050: 1,950 Hz up at 48 kHz, out of hearing at 96 kHz).
    void HighShelf::compute (BiquadStage& s, const double* p) noexcept
    {
        shelf (s, p, angleOf (p[0], 0.5 * p[0] - p[1]), true);
    }

    void BandShelf::compute (BiquadStage& s, const double* p) noexcept
    {
        bandShelfCoefficients (s, p[0], p[1], p[2], p[3]);
    }

    ParamInfo LowPass::parameterInfoAt (int i)   { return cutoffThen (i, idQ); }
    ParamInfo HighPass::parameterInfoAt (int i)  { return cutoffThen (i, idQ); }
    ParamInfo AllPass::parameterInfoAt (int i)   { return cutoffThen (i, idQ); }
    ParamInfo BandPass1::parameterInfoAt (int i) { return centreThen (i, idBandwidthOctaves); }
    ParamInfo BandPass2::parameterInfoAt (int i) { return centreThen (i, idBandwidthOctaves); }
    ParamInfo BandStop::parameterInfoAt (int i)  { return centreThen (i, idBandwidthOctaves); }
    ParamInfo LowShelf::parameterInfoAt (int i)  { return cutoffThen (i, idGain, idSlope); }
    ParamInfo HighShelf::parameterInfoAt (int i) { return cutoffThen (i, idGain, idSlope); }
    ParamInfo BandShelf::parameterInfoAt (int i) { return centreThen (i, idGain, idBandwidthOctaves); }
}

} // namespace RBJ
} // namespace Dsp
