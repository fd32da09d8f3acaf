/*
 * Implements zero-delay-feedback virtual-analog filters: a one-pole section, a two-pole
 * state-variable filter, a two-pole filter built from four one-pole sections around a resonance
 * loop, and two four-pole ladders. Each derived updateCoefficients first runs the shared base
 * step, which maps qControl through the virtual setResonanceControl and clamps the cutoff, and
 * then turns tan(pi × cutoff / rate) into its own gains. process runs once per sample. The
 * section-based filters read each section's feedbackOutput from its stored state before that
 * section advances, which solves their loops without a unit delay. The switchable soft saturation
 * sits inside each resonance loop.
 */
#include "DSP/VA/VAFilters.h"
#include "DSP/Blocks/Pi.h"

#include <algorithm>
#include <cmath>

namespace
{

// Bounded odd curve with slope 2/3 at zero that tends to ±0.5 for large input; e.g. c = 1 gives 1
// / (2 + 0.5) = 0.4.
inline float softSaturate (float c) noexcept
{
    return c / (std::fabs (2.0f * c) + 3.0f / (4.0f * c * c + 2.0f));
}
} // namespace

//==============================================================================
void CFilter::updateCoefficients() noexcept
{
    // Runs first, so every subclass's coefficient step sees the resonance value derived from the
    // current qControl.
    setResonanceControl (qControl);

    // The ceiling stays below Nyquist at low rates (18.5 kHz only fits from about 41 kHz up).
    const double ceiling = std::min (kMaxCutoff, 0.45 * sampleRate);
    // The lower bound is taken with min against the ceiling so clamp's lo <= hi precondition holds
    // even when 0.45 × rate falls under 20 Hz. At 22050 Hz the ceiling is 9922.5, so a 12 kHz
    // control becomes 9922.5.
    cutoff = std::clamp (cutoffControl, std::min (kMinCutoff, ceiling), ceiling);
}

// The bilinear prewarp (2/T) tan(wd T / 2) is scaled back by T/2, so g grows without bound as the
// cutoff nears half the rate; the 0.45 ceiling keeps it near 6.3 at most.
double CFilter::prewarpedGain() const noexcept
{
    const double T = 1.0 / sampleRate;
    const double wa = (2.0 / T) * std::tan (2.0 * kPi * cutoff * T / 2.0);
    return wa * T / 2.0;
}

double CFilter::saturate (double u, double scale) const noexcept
{
    // Any switch value other than exactly 1 leaves the signal untouched.
    if (nonLinearProcessing != 1)
        return u;
    // m crossfades dry and shaped signals: saturation 1 gives m = 0 (dry), 1.5 an even mix, and 2
    // or more the fully shaped curve, which is evaluated in float and driven by saturation × u.
    const double m = std::min (saturation - 1.0, 1.0);
    return m * scale * (double) softSaturate ((float) (saturation * u)) + (1.0 - m) * u;
}

//==============================================================================
CVAOnePoleFilter::CVAOnePoleFilter() noexcept
{
    filterType = lpf1;
    reset();
}

void CVAOnePoleFilter::updateCoefficients() noexcept
{
    CFilter::updateCoefficients();
    const double g = prewarpedGain();
    // One-pole trapezoidal gain G = g / (1 + g); at g = 1, alpha = 0.5.
    alpha = g / (1.0 + g);
}

double CVAOnePoleFilter::process (double x) noexcept
{
    // Only the one-pole types filter; any other filterType returns the input as is.
    if (filterType != lpf1 && filterType != hpf1)
        return x;

    // With the default gamma, feedback, epsilon and a0 this reduces to xn = x; the ladders set
    // them so that neighbouring sections feed each other.
    const double xn = x * gamma + feedback + epsilon * feedbackOutput();
    const double vn = (a0 * xn - z1) * alpha;
    const double lp = vn + z1;
    // Trapezoidal integrator update: z1 becomes next sample's stored term, which feedbackOutput
    // reads before the next call.
    z1 = vn + lp;
    // The high-pass output is the section input minus its low-pass.
    return filterType == lpf1 ? lp : xn - lp;
}

void CVAOnePoleFilter::reset() noexcept
{
    // Only signal state is cleared; coefficients and coupling factors remain.
    z1 = 0.0;
    feedback = 0.0;
}

//==============================================================================
CSEMFilter::CSEMFilter() noexcept
{
    filterType = lpf2;
    auxControl = 0.5;
}

void CSEMFilter::setResonanceControl (double q) noexcept
{
    // Linear map of q 1..10 onto Q 0.5..25; q = 1 gives R = 1 below, the critically damped case.
    Q = (q - 1.0) * 24.5 / 9.0 + 0.5;
}

void CSEMFilter::updateCoefficients() noexcept
{
    CFilter::updateCoefficients();
    const double g = prewarpedGain();
    const double R = 1.0 / (2.0 * Q);
    alpha = g;
    rho = 2.0 * R + g;
    // alpha0 solves the zero-delay loop for the high-pass node in one step.
    alpha0 = 1.0 / (1.0 + 2.0 * R * g + g * g);
}

double CSEMFilter::process (double x) noexcept
{
    const double hp = alpha0 * (x - rho * z11 - z12);
    double bp = alpha * hp + z11;
    // Saturation acts on the band-pass node inside the loop, and the saturated value also feeds
    // both states; the scale drops from 1.5 at saturation 1 to 1.0 at saturation 2.
    bp = saturate (bp, 1.5 - 0.5 * (saturation - 1.0));
    const double lp = alpha * bp + z12;
    z11 = alpha * hp + bp;
    z12 = alpha * bp + lp;

    switch (filterType)
    {
        case lpf2: return lp;
        case hpf2: return hp;
        case bpf2: return bp;
        // Notch made by mixing high-pass and low-pass outputs; the constructor's auxControl of 0.5
        // weights them equally.
        case bsf2: return auxControl * hp + (1.0 - auxControl) * lp;
        // One-pole and four-pole types are not offered here, so they pass the input through.
        default:   return x;
    }
}

void CSEMFilter::reset() noexcept
{
    z11 = z12 = 0.0;
}

//==============================================================================
CKThreeFiveFilter::CKThreeFiveFilter() noexcept
{
    filterType = CFilter::lpf2;
    lowPass1.filterType = CFilter::lpf1;
    lowPass2.filterType = CFilter::lpf1;
    highPass1.filterType = CFilter::hpf1;
    highPass2.filterType = CFilter::hpf1;
    reset();
}

void CKThreeFiveFilter::setResonanceControl (double q) noexcept
{
    // q = 1 gives K = 0.01 and q = 10 gives 2.0.
    K = (q - 1.0) * 1.99 / 9.0 + 0.01;
}

void CKThreeFiveFilter::updateCoefficients() noexcept
{
    CFilter::updateCoefficients();
    const double g = prewarpedGain();
    // All four sections share one gain G, so they must be set together.
    const double G = g / (1.0 + g);

    for (auto* f : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
        f->alpha = G;

    // Denominator 1 - K G (1 - G) closes the resonance loop; with G = 0.5 and K = 2 it is 0.5, so
    // alpha0 = 2.
    alpha0 = 1.0 / (1.0 - K * G + K * G * G);

    // Only the two sections in the chosen topology's loop get feedback coefficients: lpf2 loops
    // through lowPass2 and highPass1, and every other type uses the high-pass topology through
    // highPass2 and lowPass1.
    if (filterType == CFilter::lpf2)
    {
        highPass1.beta = -1.0 / (1.0 + g);
        lowPass2.beta = (K - K * G) / (1.0 + g);
    }
    else
    {
        lowPass1.beta = 1.0 / (1.0 + g);
        highPass2.beta = -G / (1.0 + g);
    }
}

double CKThreeFiveFilter::process (double x) noexcept
{
    double y;

    if (filterType == CFilter::lpf2)
    {
        const double y1 = lowPass1.process (x);
        // The feedback terms come from stored state, read before either loop section advances.
        double u = alpha0 * (y1 + lowPass2.feedbackOutput() + highPass1.feedbackOutput());
        u = saturate (u, saturation);
        y = K * lowPass2.process (u);
        // This section runs only to advance its state for the next sample's feedback; its output
        // is discarded.
        highPass1.process (y);
    }
    else
    {
        const double y1 = highPass1.process (x);
        double u = K * (alpha0 * y1 + lowPass1.feedbackOutput() + highPass2.feedbackOutput());
        u = saturate (u, saturation);
        // Both loop sections advance on u, and the output is the loop node itself.
        lowPass1.process (highPass2.process (u));
        y = u;
    }

    // Divides out the K applied in either branch, so lpf2 yields lowPass2's output directly; the
    // guard avoids dividing by zero when K is not positive.
    if (K > 0.0)
        y /= K;
    return y;
}

void CKThreeFiveFilter::reset() noexcept
{
    lowPass1.reset();
    lowPass2.reset();
    highPass1.reset();
    highPass2.reset();
}

//==============================================================================
CFourPoleLadder::CFourPoleLadder (double maxLoopGain) noexcept : maxK (maxLoopGain)
{
    filterType = CFilter::lpf4;
    reset();
}

void CFourPoleLadder::setResonanceControl (double q) noexcept
{
    // E.g. the Moog ladder's maxK of 4 at q = 5.5 gives K = 4.5 × 4 / 9 = 2.
    K = (q - 1.0) * maxK / 9.0;
}

void CFourPoleLadder::setSectionAlpha (double alpha) noexcept
{
    for (auto* f : { &stage1, &stage2, &stage3, &stage4 })
        f->alpha = alpha;
}

void CFourPoleLadder::reset() noexcept
{
    stage1.reset();
    stage2.reset();
    stage3.reset();
    stage4.reset();
}

//==============================================================================
void CDiodeLadderFilter::updateCoefficients() noexcept
{
    CFilter::updateCoefficients();
    const double g = prewarpedGain();
    const double halfG = 0.5 * g;

    // Coupling gains are solved from the last stage back, because each stage's G depends on the
    // one after it; stages 2 to 4 use half the integrator gain.
    const double G4 = halfG / (1.0 + g);
    const double G3 = halfG / (1.0 + g - halfG * G4);
    const double G2 = halfG / (1.0 + g - halfG * G3);
    const double G1 = g / (1.0 + g - g * G2);

    // gamma is the loop's instantaneous gain to the output, and SG1..SG4 weight each stage's
    // stored-state term in sigma.
    gamma = G1 * G2 * G3 * G4;
    SG1 = G2 * G3 * G4;
    SG2 = G3 * G4;
    SG3 = G4;
    SG4 = 1.0;

    setSectionAlpha (g / (1.0 + g));

    // beta scales a stage's stored state into its feedbackOutput, and delta adds the coupling held
    // in its feedback field.
    stage1.beta = 1.0 / (1.0 + g - g * G2);
    stage2.beta = 1.0 / (1.0 + g - halfG * G3);
    stage3.beta = 1.0 / (1.0 + g - halfG * G4);
    stage4.beta = 1.0 / (1.0 + g);

    stage1.gamma = 1.0 + G1 * G2;
    stage2.gamma = 1.0 + G2 * G3;
    stage3.gamma = 1.0 + G3 * G4;
    stage4.gamma = 1.0;

    stage1.delta = g;
    stage2.delta = halfG;
    stage3.delta = halfG;
    stage4.delta = 0.0;

    stage1.epsilon = G2;
    stage2.epsilon = G3;
    stage3.epsilon = G4;
    stage4.epsilon = 0.0;

    // a0 scales each stage's input before integration: full for the first stage, half for the
    // rest.
    stage1.a0 = 1.0;
    stage2.a0 = 0.5;
    stage3.a0 = 0.5;
    stage4.a0 = 0.5;
}

double CDiodeLadderFilter::process (double x) noexcept
{
    // The feedback fields are filled from the last stage backwards, since each feedbackOutput
    // includes delta × feedback, which must already hold the following stage's value from this
    // sample rather than the last.
    stage4.feedback = 0.0;
    const double f4 = stage4.feedbackOutput();
    stage3.feedback = f4;
    const double f3 = stage3.feedbackOutput();
    stage2.feedback = f3;
    const double f2 = stage2.feedbackOutput();
    stage1.feedback = f2;
    const double f1 = stage1.feedbackOutput();

    const double sigma = SG1 * f1 + SG2 * f2 + SG3 * f3 + SG4 * f4;
    // (1 + K auxControl) lifts the input to offset the passband loss at high resonance, and
    // dividing by 1 + K gamma removes the loop's instantaneous part.
    double u = ((1.0 + K * auxControl) * x - K * sigma) / (1.0 + K * gamma);
    u = saturate (u, saturation);

    // The output is always the fourth stage; filterType is not read here.
    return stage4.process (stage3.process (stage2.process (stage1.process (u))));
}

//==============================================================================

void CMoogLadderFilter::updateCoefficients() noexcept
{
    CFilter::updateCoefficients();
    const double g = prewarpedGain();
    const double G = g / (1.0 + g);
    setSectionAlpha (G);

    // Each beta carries the gain of the stages after it, so the summed feedbackOutputs give the
    // loop's stored-state term at the fourth stage.
    stage1.beta = G * G * G / (1.0 + g);
    stage2.beta = G * G / (1.0 + g);
    stage3.beta = G / (1.0 + g);
    stage4.beta = 1.0 / (1.0 + g);

    gamma = G * G * G * G;
    // With K = 4 and G = 0.5: gamma = 1/16 and alpha0 = 1 / 1.25 = 0.8.
    alpha0 = 1.0 / (1.0 + K * gamma);

    switch (filterType)
    {
        // These are the weights of u and the four stage outputs. hpf4 uses the binomial 1, -4, 6,
        // -4, 1, which is (1 - H)^4 of the one-pole low-pass H, while lpf2 simply taps stage 2.
        case CFilter::lpf2: A = 0; B = 0;  C = 1;  D = 0;  E = 0; break;
        case CFilter::hpf2: A = 1; B = -2; C = 1;  D = 0;  E = 0; break;
        case CFilter::bpf2: A = 0; B = 2;  C = -2; D = 0;  E = 0; break;
        case CFilter::hpf4: A = 1; B = -4; C = 6;  D = -4; E = 1; break;
        case CFilter::bpf4: A = 0; B = 0;  C = 4;  D = -8; E = 4; break;
        // lpf4 and any unlisted type take stage 4 alone.
        default:   A = 0; B = 0;  C = 0;  D = 0;  E = 1; break;
    }
}

double CMoogLadderFilter::process (double x) noexcept
{
    // Read before any stage advances, so sigma comes from the previous sample's states.
    const double sigma = stage1.feedbackOutput() + stage2.feedbackOutput() + stage3.feedbackOutput() + stage4.feedbackOutput();
    double u = alpha0 * ((1.0 + K * auxControl) * x - K * sigma);
    u = saturate (u, saturation);

    const double y1 = stage1.process (u);
    const double y2 = stage2.process (y1);
    const double y3 = stage3.process (y2);
    const double y4 = stage4.process (y3);
    return A * u + B * y1 + C * y2 + D * y3 + E * y4;
}
