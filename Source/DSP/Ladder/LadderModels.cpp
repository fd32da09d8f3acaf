/*
 * Implements seven transistor-ladder low-pass models behind LadderFilterBase. Each constructor
 * sets a 1 kHz cutoff and a starting resonance through its own setters, which turn Hz into model
 * coefficients using the sampleRate current at that call. process filters the buffer in place and
 * carries state from one call to the next. Where the resonance term depends on cutoff terms,
 * setCutoff ends by re-running setResonance on the stored field. reset zeroes the state, and some
 * models also restore drive, saturation or step settings.
 */
#include "DSP/Ladder/LadderModels.h"
#include "DSP/Blocks/Pi.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

// Rational tanh approximation used by the microtracker model.
inline double fastTanh (double v) noexcept
{
    // At v = 1 this gives 28/36, about 0.778, against tanh's 0.762; v = 3 gives exactly 1, and
    // above 3 the result exceeds 1.
    const double v2 = v * v;
    return v * (27.0 + v2) / (27.0 + 9.0 * v2);
}

// Symmetric hard limit at +-0.95, computed in single precision.
inline float ladderSaturate (float v) noexcept
{
    // Passes values inside the bound unchanged and holds the rest at the bound: 0.5 stays 0.5, and
    // 2 becomes 0.95.
    return 0.5f * (std::fabs (v + 0.95f) - std::fabs (v - 0.95f));
}
} // namespace

//==============================================================================
HuovilainenMoog::HuovilainenMoog (float rate) noexcept : LadderFilterBase (rate)
{
    setCutoff (1000.0f);
    setResonance (0.1f);
}

void HuovilainenMoog::setCutoff (float c) noexcept
{
    cutoff = c;
    const double fc = (double) c / (double) sampleRate;
    // f is half the normalised cutoff because process runs two passes per input sample.
    const double f = fc * 0.5;
    const double fcr = 1.8730 * fc * fc * fc + 0.4955 * fc * fc - 0.6490 * fc + 0.9988;
    // At 1 kHz and 44.1 kHz, fc is about 0.0227, which gives acr of about 1.037.
    acr = -3.9364 * fc * fc + 1.8409 * fc + 0.9968;
    // Dividing by thermal cancels the thermal factor inside each tanh for small signals, leaving a
    // one-pole step of 1 - exp(-2 pi f fcr).
    tune = (1.0 - std::exp (-2.0 * kPi * f * fcr)) / thermal;
    // resQuad depends on acr, which has just changed.
    setResonance (resonance);
}

void HuovilainenMoog::setResonance (float r) noexcept
{
    resonance = r;
    // With r = 1 at 1 kHz, resQuad is about 4.15.
    resQuad = 4.0 * (double) r * acr;
}

void HuovilainenMoog::process (float* samples, uint32_t count) noexcept
{
    for (uint32_t s = 0; s < count; ++s)
    {
        const double x = samples[s];

        for (int pass = 0; pass < 2; ++pass)
        {
            const double input = x - resQuad * delay[5];
            stage[0] = delay[0] + tune * (std::tanh ((double) (float) input * thermal) - stageTanh[0]);
            delay[0] = stage[0];

            for (int k = 1; k < 4; ++k)
            {
                // stageTanh[k - 1] is refreshed from the newest stage, while stageTanh[k] still
                // holds the previous pass's value. The last stage uses delay[3] directly because
                // stageTanh has only three slots.
                stageTanh[k - 1] = std::tanh ((double) (float) stage[k - 1] * thermal);
                const double t = k != 3 ? stageTanh[k] : std::tanh (delay[3] * thermal);
                stage[k] = delay[k] + tune * (stageTanh[k - 1] - t);
                delay[k] = stage[k];
            }

            // delay[5], the mean of this and the previous stage[3], serves as both the feedback
            // and the output.
            delay[5] = (stage[3] + delay[4]) * 0.5;
            delay[4] = stage[3];
        }

        samples[s] = (float) delay[5];
    }
}

void HuovilainenMoog::reset() noexcept
{
    std::fill (std::begin (stage), std::end (stage), 0.0);
    std::fill (std::begin (stageTanh), std::end (stageTanh), 0.0);
    std::fill (std::begin (delay), std::end (delay), 0.0);
}

//==============================================================================
ImprovedMoog::ImprovedMoog (float rate) noexcept : LadderFilterBase (rate)
{
    setCutoff (1000.0f);
    setResonance (0.1f);
}

void ImprovedMoog::setCutoff (float c) noexcept
{
    cutoff = c;
    // At 1 kHz and 44.1 kHz, x is about 0.0712 and g about 3400 per second; process scales g by
    // half a sample period.
    x = kPi * (double) c / (double) sampleRate;
    g = 4.0 * kPi * VT * (double) c * (1.0 - x) / (1.0 + x);
}

void ImprovedMoog::setResonance (float r) noexcept
{
    resonance = r;
}

void ImprovedMoog::process (float* samples, uint32_t count) noexcept
{
    const double twoVT = 2.0 * VT;
    const double halfStep = 1.0 / (2.0 * (double) sampleRate);

    for (uint32_t s = 0; s < count; ++s)
    {
        const double in = samples[s];
        // The first stage's slope comes from tanh of the driven input plus resonance times the
        // last stage, together with that stage's own stored tanh.
        double dV0 = -g * (std::tanh ((drive * in + (double) resonance * V[3]) / twoVT) + tV[0]);
        // Trapezoidal step: the new and previous slopes are averaged over one sample period.
        V[0] += (dV0 + dV[0]) * halfStep;
        dV[0] = dV0;
        tV[0] = std::tanh (V[0] / twoVT);

        for (int i = 1; i < 4; ++i)
        {
            const double dVi = g * (tV[i - 1] - tV[i]);
            V[i] += (dVi + dV[i]) * halfStep;
            dV[i] = dVi;
            tV[i] = std::tanh (V[i] / twoVT);
        }

        samples[s] = (float) V[3];
    }
}

void ImprovedMoog::reset() noexcept
{
    std::fill (std::begin (V), std::end (V), 0.0);
    std::fill (std::begin (dV), std::end (dV), 0.0);
    std::fill (std::begin (tV), std::end (tV), 0.0);
    drive = 1.0;
}

//==============================================================================
KrajeskiMoog::KrajeskiMoog (float rate) noexcept : LadderFilterBase (rate)
{
    setCutoff (1000.0f);
    setResonance (0.1f);
}

void KrajeskiMoog::setCutoff (float c) noexcept
{
    cutoff = c;
    wc = 2.0 * kPi * (double) c / (double) sampleRate;
    // At 1 kHz and 44.1 kHz, wc is about 0.1425 and g about 0.1325.
    g = 0.9892 * wc - 0.4342 * wc * wc + 0.1381 * wc * wc * wc - 0.0202 * wc * wc * wc * wc;
}

void KrajeskiMoog::setResonance (float r) noexcept
{
    resonance = r;
    // With r = 1 at that wc, gRes is about 0.992.
    gRes = (double) r * (1.0029 + 0.0526 * wc - 0.926 * wc * wc + 0.0218 * wc * wc * wc);
}

void KrajeskiMoog::process (float* samples, uint32_t count) noexcept
{
    // A and B weight each stage's current and previous input 0.3 to 1, and they sum to 1.
    constexpr double A = 0.3 / 1.3;
    constexpr double B = 1.0 / 1.3;

    for (uint32_t s = 0; s < count; ++s)
    {
        const double in = samples[s];
        // The feedback is the last stage minus gComp times the input, scaled by 4 gRes, and it is
        // applied before the drive and tanh.
        state[0] = std::tanh (drive * (in - 4.0 * gRes * (state[4] - gComp * in)));

        for (int i = 1; i < 5; ++i)
        {
            state[i] = g * (A * state[i - 1] + B * delay[i - 1] - state[i]) + state[i];
            // delay[i - 1] is overwritten only after use, so it holds the previous sample's input
            // to stage i.
            delay[i - 1] = state[i - 1];
        }

        samples[s] = (float) state[4];
    }
}

void KrajeskiMoog::reset() noexcept
{
    std::fill (std::begin (state), std::end (state), 0.0);
    std::fill (std::begin (delay), std::end (delay), 0.0);
    gComp = 1.0;
    drive = 1.0;
}

//==============================================================================
MicrotrackerMoog::MicrotrackerMoog (float rate) noexcept : LadderFilterBase (rate)
{
    setCutoff (1000.0f);
    setResonance (0.1f);
}

void MicrotrackerMoog::setCutoff (float c) noexcept
{
    const float w = 2.0f * (float) kPi * c / sampleRate;
    // This keeps min(w, 1): 1 kHz at 44.1 kHz gives about 0.1425, and any cutoff above rate / (2
    // pi), about 7 kHz at 44.1 kHz, gives 1. The Hz value is not kept.
    cutoff = 1.0f - std::max (1.0f - w, 0.0f);
}

void MicrotrackerMoog::setResonance (float r) noexcept
{
    resonance = r;
}

void MicrotrackerMoog::process (float* samples, uint32_t count) noexcept
{
    const double k = 4.0 * (double) resonance;
    const double coefficient = cutoff;

    for (uint32_t s = 0; s < count; ++s)
    {
        // The output is a weighted sum of p3 and its three previous values, with weights summing
        // to about 1. It is taken before this sample's update, so the output and the feedback lag
        // by one sample.
        const double out = 0.360891 * p3 + 0.41729 * p32 + 0.177896 * p33 + 0.0439725 * p34;
        p34 = p33;
        p33 = p32;
        p32 = p3;

        // Each stage moves by the coefficient times the difference between the rational tanh of
        // its input and of itself.
        p0 += (fastTanh (samples[s] - k * out) - fastTanh (p0)) * coefficient;
        p1 += (fastTanh (p0) - fastTanh (p1)) * coefficient;
        p2 += (fastTanh (p1) - fastTanh (p2)) * coefficient;
        p3 += (fastTanh (p2) - fastTanh (p3)) * coefficient;

        samples[s] = (float) out;
    }
}

void MicrotrackerMoog::reset() noexcept
{
    p0 = p1 = p2 = p3 = p32 = p33 = p34 = 0.0;
}

//==============================================================================
MusicDSPMoog::MusicDSPMoog (float rate) noexcept : LadderFilterBase (rate)
{
    setCutoff (1000.0f);
    setResonance (0.1f);
}

void MusicDSPMoog::setCutoff (float c) noexcept
{
    const double cn = 2.0 * (double) c / (double) sampleRate;
    cutoff = (float) cn;
    // At 1 kHz and 44.1 kHz, cn is about 0.0454, p about 0.080, k about -0.858, t1 about 1.275 and
    // t2 about 13.63.
    p = cn * (1.8 - 0.8 * cn);
    k = 2.0 * std::sin (cn * kPi * 0.5) - 1.0;
    t1 = (1.0 - p) * 1.386249;
    t2 = 12.0 + t1 * t1;
    setResonance (resonance);
}

void MusicDSPMoog::setResonance (float r) noexcept
{
    // The stored resonance is r times (t2 + 6 t1) / (t2 - 6 t1); with the values above, that
    // factor is about 3.56.
    resonance = (float) ((double) r * (t2 + 6.0 * t1) / (t2 - 6.0 * t1));
}

void MusicDSPMoog::process (float* samples, uint32_t count) noexcept
{
    const double r = resonance;

    for (uint32_t s = 0; s < count; ++s)
    {
        const double x = samples[s] - r * stage[3];

        stage[0] = x * p + delay[0] * p - k * stage[0];
        stage[1] = stage[0] * p + delay[1] * p - k * stage[1];
        stage[2] = stage[1] * p + delay[2] * p - k * stage[2];
        stage[3] = stage[2] * p + delay[3] * p - k * stage[3];
        stage[3] -= (stage[3] * stage[3] * stage[3]) / 6.0;

        // Each delay keeps the input its stage saw on this sample, which serves as the previous
        // input on the next one.
        delay[0] = x;
        delay[1] = stage[0];
        delay[2] = stage[1];
        delay[3] = stage[2];

        samples[s] = (float) stage[3];
    }
}

void MusicDSPMoog::reset() noexcept
{
    std::fill (std::begin (stage), std::end (stage), 0.0);
    std::fill (std::begin (delay), std::end (delay), 0.0);
}

//==============================================================================
RKSimulationMoog::RKSimulationMoog (float rate) noexcept
    : LadderFilterBase (rate), stepSize (1.0 / (double) rate)
{
    setCutoff (1000.0f);
    setResonance (1.0f);
}

void RKSimulationMoog::setCutoff (float c) noexcept
{
    // Stored as angular frequency: 1 kHz gives about 6283 rad/s.
    cutoff = (float) (2.0 * kPi * (double) c);
}

void RKSimulationMoog::setResonance (float r) noexcept
{
    resonance = r;
}

double RKSimulationMoog::clip (double v) const noexcept
{
    // With saturation 3, inputs at or beyond plus or minus 3 map to plus or minus 2, and 1.5 maps
    // to 1.375.
    const double u = std::clamp (v * saturationInv, -1.0, 1.0);
    return saturation * (u - u * u * u / 3.0);
}

void RKSimulationMoog::derivatives (double s, const double* y, double* d) const noexcept
{
    const double wc = cutoff;
    const double c0 = clip (y[0]), c1 = clip (y[1]), c2 = clip (y[2]), c3 = clip (y[3]);
    // Each stage's slope is wc times the clipped value of its input minus its own clipped state.
    // The first stage's input is the signal less resonance times the last stage.
    d[0] = wc * (clip (s - (double) resonance * y[3]) - c0);
    d[1] = wc * (c0 - c1);
    d[2] = wc * (c1 - c2);
    d[3] = wc * (c2 - c3);
}

void RKSimulationMoog::process (float* samples, uint32_t count) noexcept
{
    const double h = stepSize;
    double k1[4], k2[4], k3[4], k4[4], y[4];

    for (uint32_t s = 0; s < count; ++s)
    {
        const double in = samples[s];

        for (int pass = 0; pass < oversampleFactor; ++pass)
        {
            // Classic fourth-order Runge-Kutta with the input held for the whole step: slopes are
            // taken at the start, twice at the midpoint and at the end, then combined 1:2:2:1 over
            // 6.
            derivatives (in, state, k1);
            for (int i = 0; i < 4; ++i) y[i] = state[i] + 0.5 * h * k1[i];
            derivatives (in, y, k2);
            for (int i = 0; i < 4; ++i) y[i] = state[i] + 0.5 * h * k2[i];
            derivatives (in, y, k3);
            for (int i = 0; i < 4; ++i) y[i] = state[i] + h * k3[i];
            derivatives (in, y, k4);
            for (int i = 0; i < 4; ++i)
                state[i] += h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
        }

        samples[s] = (float) state[3];
    }
}

void RKSimulationMoog::reset() noexcept
{
    std::fill (std::begin (state), std::end (state), 0.0);
    saturation = 3.0;
    saturationInv = 1.0 / 3.0;
    oversampleFactor = 1;
    // stepSize is recomputed from the current sampleRate only here and in the constructor.
    stepSize = 1.0 / (double) sampleRate;
}

//==============================================================================
StilsonMoog::StilsonMoog (float rate) noexcept : LadderFilterBase (rate)
{
    setCutoff (1000.0f);
    setResonance (0.1f);
}

void StilsonMoog::setCutoff (float c) noexcept
{
    cutoff = c;
    const double x = (double) c / (double) sampleRate;
    // At 1 kHz and 44.1 kHz, p is about -0.933; below roughly 96 Hz at that rate, p drops under
    // -1.
    p = -0.69346 * x * x * x - 0.59515 * x * x + 3.2937 * x - 1.0072;
    setResonance (resonance);
}

void StilsonMoog::setResonance (float r) noexcept
{
    // limited to at most 1, no lower limit
    resonance = 1.0f - (std::fabs (1.0f - r) + (1.0f - r)) * 0.5f;

    // The table spans p = -1..1; low cutoffs at high rates push p below -1, so the lookup holds
    // to the table's ends rather than reading outside it.
    const double ix = p * 99.0;
    double gain;

    // The negated comparison sends a NaN ix to the first entry as well.
    if (! (ix > -99.0))
        gain = gainTable[0];
    else if (ix >= 99.0)
        gain = gainTable[198];
    else
    {
        const double i = std::floor (ix);
        const double t = ix - i;
        const int index = (int) i + 99;
        // Linear interpolation: p = -0.9326 gives ix of -92.33, index 6 and t of 0.67, so the gain
        // is about 0.937.
        gain = (1.0 - t) * gainTable[index] + t * gainTable[index + 1];
    }

    Q = (double) resonance * gain;
}

void StilsonMoog::process (float* samples, uint32_t count) noexcept
{
    for (uint32_t s = 0; s < count; ++s)
    {
        // The input is scaled by 0.65, the previous output times Q is subtracted as feedback, and
        // the sum is quartered.
        double out = 0.25 * ((double) samples[s] * 0.65 - output);

        for (int j = 0; j < 4; ++j)
        {
            const double v = state[j];
            // Each stage adds p times its step from the stored state and saturates in single
            // precision after each of its two additions.
            out = ladderSaturate ((float) (out + p * (out - v)));
            state[j] = out;
            out = ladderSaturate ((float) (out + v));
        }

        // Values at or below 1e-8 in magnitude are set to zero before they reach the feedback.
        if (std::fabs (out) <= 1e-8)
            out = 0.0;

        samples[s] = (float) out;
        output = out * Q;
    }
}

void StilsonMoog::reset() noexcept
{
    std::fill (std::begin (state), std::end (state), 0.0);
}

// Entry i stands for p = (i - 99) / 99, so entry 0 is p = -1 and entry 198 is p = 1.
const float StilsonMoog::gainTable[199] = {
    0.999969f, 0.990082f, 0.980347f, 0.970764f, 0.961304f, 0.951996f, 0.94281f, 0.933777f, 0.924866f, 0.916077f,
    0.90741f, 0.898865f, 0.890442f, 0.882141f, 0.873962f, 0.865906f, 0.857941f, 0.850067f, 0.842346f, 0.834686f,
    0.827148f, 0.819733f, 0.812378f, 0.805145f, 0.798004f, 0.790955f, 0.783997f, 0.77713f, 0.770355f, 0.763672f,
    0.75708f, 0.75058f, 0.744141f, 0.737793f, 0.731537f, 0.725342f, 0.719238f, 0.713196f, 0.707245f, 0.701355f,
    0.695557f, 0.689819f, 0.684174f, 0.678558f, 0.673035f, 0.667572f, 0.66217f, 0.65686f, 0.651581f, 0.646393f,
    0.641235f, 0.636169f, 0.631134f, 0.62619f, 0.621277f, 0.616425f, 0.611633f, 0.606903f, 0.602234f, 0.597626f,
    0.593048f, 0.588531f, 0.584045f, 0.579651f, 0.575287f, 0.570953f, 0.566681f, 0.562469f, 0.558289f, 0.554169f,
    0.550079f, 0.546051f, 0.542053f, 0.538116f, 0.53421f, 0.530334f, 0.52652f, 0.522736f, 0.518982f, 0.515289f,
    0.511627f, 0.507996f, 0.504425f, 0.500885f, 0.497375f, 0.493896f, 0.490448f, 0.487061f, 0.483704f, 0.480377f,
    0.477081f, 0.473816f, 0.470581f, 0.467377f, 0.464203f, 0.46109f, 0.457977f, 0.454926f, 0.451874f, 0.448883f,
    0.445892f, 0.442932f, 0.440033f, 0.437134f, 0.434265f, 0.431427f, 0.428619f, 0.425842f, 0.423096f, 0.42038f,
    0.417664f, 0.415009f, 0.412354f, 0.409729f, 0.407135f, 0.404572f, 0.402008f, 0.399506f, 0.397003f, 0.394501f,
    0.392059f, 0.389618f, 0.387207f, 0.384827f, 0.382477f, 0.380127f, 0.377808f, 0.375488f, 0.37323f, 0.370972f,
    0.368713f, 0.366516f, 0.364319f, 0.362122f, 0.359985f, 0.357849f, 0.355713f, 0.353607f, 0.351532f, 0.349457f,
    0.347412f, 0.345398f, 0.343384f, 0.34137f, 0.339417f, 0.337463f, 0.33551f, 0.333588f, 0.331665f, 0.329773f,
    0.327911f, 0.32605f, 0.324188f, 0.322357f, 0.320557f, 0.318756f, 0.316986f, 0.315216f, 0.313446f, 0.311707f,
    0.309998f, 0.308289f, 0.30658f, 0.304901f, 0.303223f, 0.301575f, 0.299927f, 0.298309f, 0.296692f, 0.295074f,
    0.293488f, 0.291931f, 0.290375f, 0.288818f, 0.287262f, 0.285736f, 0.284241f, 0.282715f, 0.28125f, 0.279755f,
    0.27829f, 0.276825f, 0.275391f, 0.273956f, 0.272552f, 0.271118f, 0.269745f, 0.268341f, 0.266968f, 0.265594f,
    0.264252f, 0.262909f, 0.261566f, 0.260223f, 0.258911f, 0.257599f, 0.256317f, 0.255035f, 0.25375f,
};
