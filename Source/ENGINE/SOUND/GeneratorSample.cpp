// The oscillator engine's sample function: one unipolar sample of a generator at a phase,
// for every generator kind, and the small read and noise helpers it uses.

#include "ENGINE/GeneratorBlock.h"
#include "ENGINE/SOUND/EngineMaths.h"
#include "ENGINE/LookupTables.h"
#include "ENGINE/RandomTables.h"
#include "CURVES/Curve.h"
#include "CURVES/CurveMaths.h"
#include "DSP/VoiceFilterUnit.h"

#include <cmath>
#include <cstring>

namespace
{
    using EngineMaths::pi;
    // Maps a phase in 0..1 and a generator kind to one unipolar sample, with 0.5 as the silent
    // centre. Generator::sampleAt switches on the kind. Closed-form shapes go through maths and
    // its helpers, and noise kinds use the random tables and the stateful filters held in wave.
    // Table kinds read WavetableBank::read or the spectral cycles, and sampler and curve kinds go
    // through readSampler and oneShotPosition. Kinds that break out of the switch all end in
    // edgeWindowed, while invalid waveform numbers return 0.5 early.
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr int randomLength = RandomTables::tableLength;

    // Unlike x - floor(x), a negative x keeps its sign: -0.25 gives -0.25, where floor would give
    // 0.75.
    double fracTowardZero (double x) noexcept { return x - std::trunc (x); }

    // A play position past loop-out goes back by the loop's width, computed whole: the voice
    // sets the position anew from the note's count every sample, so nothing is written back.
    // A loop of no width does not loop.
    double wrapIntoLoop (double x, double in, double out, double width) noexcept
    {
        // Example: in 0.2, out 0.8, width 0.6 and x 1.1 give fmod(0.9, 0.6) = 0.3, so 0.5;
        // positions below out, including those below in, pass unchanged.
        return width > 0.0 && x >= out ? in + std::fmod (x - in, width) : x;
    }

    // sin (2 pi p) within 1e-9 for any p: the phase is brought to a quarter wave around 0
    // and an odd polynomial does the rest (the per-sample sine of the plainest waves).
    double sinCycle (double p) noexcept
    {
        double x = p - std::floor (p);              // 0..1
        // Folds the phase so the polynomial only sees -0.25..0.25: p 0.9 becomes -0.1, and p 0.4
        // becomes 0.1 through the mirror below.
        if (x > 0.75)      x -= 1.0;                // -0.25..0.75
        else if (x > 0.25) x = 0.5 - x;             // sin (2 pi (0.5 - x)) = sin (2 pi x)
        const double t = x * twoPi;                 // -pi/2..pi/2
        const double t2 = t * t;
        // Taylor series of sine up to t^13 in nested form; within ±pi/2 the dropped terms stay
        // below the stated error.
        return t * (1.0 + t2 * (-1.0 / 6.0 + t2 * (1.0 / 120.0 + t2 * (-1.0 / 5040.0 + t2 * (1.0 / 362880.0
                  + t2 * (-1.0 / 39916800.0 + t2 * (1.0 / 6227020800.0)))))));
    }

    // A(x) = x / (|2x| + 3 / (4x^2 + 2)), in float.
    float atanLike (float x) noexcept
    {
        // Odd and bounded by ±0.5 as |x| grows, 0 at x 0; callers divide by its value at the full
        // gain so the ends map back to ±1.
        return x / (std::abs (2.0f * x) + 3.0f / (4.0f * x * x + 2.0f));
    }

    // The powers (a / n)^s of the noise and recipe lengths, times n.
    double scaledPower (double n, double a, double s) noexcept
    {
        // s 0 gives n and s 1 gives a: with n 8192 and a 8, the step count falls from 8192 to 8 as
        // s rises.
        return (double) oscillatorPower ((float) (a / n), (float) s) * n;
    }

    // Crossfades a unipolar sine into a triangle; the +0.25 shift puts the triangle's peak at p
    // 0.25 and trough at 0.75, matching the sine's.
    double sinTri (double p, double s) noexcept
    {
        const double sine = 0.5 * (sinCycle (p) + 1.0);
        if (s == 0.0)
            return sine;
        const double t = fracTowardZero (p + 0.25);
        const double tri = t < 0.5 ? 2.0 * t : 1.0 - 2.0 * (t - 0.5);
        return (1.0 - s) * sine + s * tri;
    }

    // Three ramps: up from 0.5 to 1 over 0..a, down to 0 by b, up to 0.5 at 1. s 0 is a symmetric
    // triangle (a 0.25, b 0.75); s 1 makes a and b both 0.5, a single drop from 1 to 0, and the
    // middle branch is never reached.
    double triSawOne (double p, double s) noexcept
    {
        const double k = 0.25 * s, a = 0.25 + k, b = 0.75 - k;
        if (p <= a)
            return 0.5 + 0.5 * p / a;
        if (p >= b)
            return 0.5 * (p - b) / (1.0 - b);
        return 1.0 - (p - a) / (b - a);
    }

    // Crossfades a rising saw into a square high on the first half or, with octave, the saw
    // shifted half a cycle, whose blend with the saw repeats twice a cycle; a negative step
    // flattens both to 0.5.
    double sawSquare (double p, double s, double step, bool octave) noexcept
    {
        double saw = p;
        double other = octave ? fracTowardZero (p + 0.5) : (p >= 0.5 ? 1.0 : 0.0);
        if (step < 0.0)
            saw = other = 0.5;
        return (1.0 - s) * saw + s * other;
    }

    // At s 0 both reduce to the plain rising saw p; s adds the sine here and subtracts it in
    // fundPlus, which also divides by 1 + 0.55 s.
    double fundMinus (double p, double s) noexcept { return 0.5 * ((2.0 * p - 1.0) + s * std::sin (twoPi * p) + 1.0); }
    double fundPlus (double p, double s) noexcept  { return 0.5 * (((2.0 * p - 1.0) - s * std::sin (twoPi * p)) / (1.0 + 0.55 * s) + 1.0); }

    // The edge window of width w > 0: the cycle's first and last w of phase fade toward the
    // centre 0.5.
    double edgeWindowed (double y, double p, double w) noexcept
    {
        if (w <= 0.0)
            return y;
        double g = 1.0;
        // Example: w 0.1 and p 0.05 give g 0.5, so y 1 becomes 0.75; at p 0 every sample is
        // exactly 0.5.
        if (p < w)
            g = p / w;
        else if (p > 1.0 - w)
            g = (1.0 - p) / w;
        return g * y + 0.5 * (1.0 - g);
    }

    // One closed-form waveform w at phase p with shape s; step is read only by the saw/square
    // cases 3 and 17, window only by the nested blends, and numbers outside 0..19 give 0.5.
    double maths (double p, int w, double s, double step, double window) noexcept
    {
        // "All", "SinTriSaw" and "Fund -+" take another waveform as a whole sample of its own,
        // edge window included (at that sample's phase).
        const auto nested = [window] (double q, int waveform, double shape)
        {
            // Nested calls pass step 0, so a nested saw/square is never flattened.
            return edgeWindowed (maths (q, waveform, shape, 0.0, window), q, window);
        };
        switch (w)
        {
            case 0: return sinTri (p, s);
            case 1: return triSawOne (p, s);
            case 2:
                // A ramp up to 1 at p = s, then down to 0: s 0 skips this branch so p / s never
                // divides by zero, and s 1 is a plain rising saw.
                if (p < s)
                    return p / s;
                return s >= 1.0 ? 0.0 : 1.0 - (p - s) / (1.0 - s);
            case 3: return sawSquare (p, s, step, false);
            case 4:
            {
                // Raising s both narrows the high part and lifts the low level: s 1 gives a width
                // of 0.005 and a low of 0.495.
                const double h = 0.495 * s;
                return p < 0.5 - h ? 1.0 : h;
            }
            case 5:
            {
                // Trapezoid: s widens flat tops at 1 around 0.25 and at 0 around 0.75; s 0 makes a
                // equal d and b equal c, a plain triangle. At s 1, a is 0 and c is 1, so the first
                // and third tests never divide by zero.
                const double k = 0.25 * s, a = 0.25 - k, d = 0.25 + k, b = 0.75 - k, c = 0.75 + k;
                if (p < a) return 0.5 + 0.5 * p / a;
                if (p < d) return 1.0;
                if (p > c) return 0.5 * (p - c) / (1.0 - c);
                if (p >= b) return 0.0;
                return 1.0 - (p - d) / (b - d);
            }
            case 6:
            {
                // 3s picks the stage: below 1 sine to triangle, 1..2 the triSawOne shapes, 2..3
                // saw to square half a cycle on, 3 a square. Example: s 0.5 gives m 1.5, i 1, f
                // 0.5, so triSawOne with shape 0.5.
                const double m = 3.0 * s;
                const int i = (int) m;
                const double f = fracTowardZero (m);
                if (i == 0) return nested (p, 0, f);
                if (i == 1) return nested (p, 1, f);
                if (i == 2) return nested (fracTowardZero (p + 0.5), 3, f);
                return nested (fracTowardZero (p + 0.5), 3, 1.0);
            }
            case 7:
            {
                // Two stages of the same blend, and s 1 holds the last triSawOne shape.
                const double m = 2.0 * s;
                const int i = (int) m;
                if (i == 0) return nested (p, 0, fracTowardZero (m));
                if (i == 1) return nested (p, 1, fracTowardZero (m));
                return nested (p, 1, 1.0);
            }
            case 8:
            {
                // Warps the phase with the triSawOne breakpoints and reads a sine there: q reaches
                // 0.25 (the peak) at a and 0.75 at b, so s moves the peak later and the trough
                // earlier.
                const double k = 0.25 * s, a = 0.25 + k, b = 0.75 - k;
                double q;
                if (p <= a)      q = 0.25 * p / a;
                else if (p >= b) q = 0.75 + 0.25 * (p - b) / (1.0 - b);
                else             q = 0.25 + 0.5 * (p - a) / (b - a);
                return 0.5 * (std::sin (twoPi * q) + 1.0);
            }
            case 9:
            {
                // The breakpoints move the other way (a earlier, b later), and s crossfades the
                // warped sine with the matching triangle; at s 1, a is 0 and b is 1, so only the
                // middle branch runs.
                const double k = 0.25 * s, a = 0.25 - k, b = 0.75 + k;
                double tri, q;
                if (p < a)      { tri = 0.5 + 0.5 * p / a;          q = 0.25 * p / a; }
                else if (p > b) { tri = 0.5 * (p - b) / (1.0 - b);  q = 0.75 + 0.25 * (p - b) / (1.0 - b); }
                else            { tri = 1.0 - (p - a) / (b - a);    q = 0.25 + 0.5 * (p - a) / (b - a); }
                return (1.0 - s) * 0.5 * (std::sin (twoPi * q) + 1.0) + s * tri;
            }
            case 10:
            {
                // Dividing by tan(t) lands p 0 and 1 on 0 and 1, and larger t bends the middle
                // more: s 0 gives t of about 0.99, s 1 about 1.544, still below pi/2.
                const double t = std::pow (0.7 * s + 0.25, 0.3333) * pi * 0.5;
                return 0.5 * (std::tan ((2.0 * p - 1.0) * t) / std::tan (t) + 1.0);
            }
            case 11:
            {
                // Gain g runs from 0.0625 (0.5^4) at s 0 to 256 (4^4) at s 1; dividing by
                // atanLike(g) keeps the ends at 0 and 1.
                const double g = std::pow (3.5 * s + 0.5, 4.0);
                return 0.5 * (atanLike ((float) ((2.0 * p - 1.0) * g)) / atanLike ((float) g) + 1.0);
            }
            case 12: return fundMinus (p, s);
            case 13: return fundPlus (p, s);
            // Below s 0.5 the sine is fading out of fundMinus (full at s 0), and above 0.5 it
            // fades into fundPlus, so s 0.5 gives the plain saw from either side.
            case 14: return s < 0.5 ? nested (p, 12, 1.0 - 2.0 * s) : nested (p, 13, 2.0 * (s - 0.5));
            case 15:
            {
                const double t = (2.0 * p - 1.0) * pi, a = 2.0 * s;
                // The factor before the sine is smallest, 0.125, at s 0.5, and the result is
                // clamped to 0..1.
                const double y = 0.5 * (1.0 + (1.75 * std::abs (0.5 - s) + 0.125) * std::sin (t) / (1.0 + a * a - 2.0 * a * std::cos (t)));
                return juce::jlimit (0.0, 1.0, y);
            }
            // The phase grows as a power of p below 1, so cycles bunch toward the start; at p 1 it
            // reaches (10s + 2) pi, from 2 pi at s 0 to 12 pi at s 1.
            case 16: return 0.5 * (std::sin (pi * (10.0 * s + 2.0) * std::pow (p, 0.3183098861837907)) + 1.0);
            case 17: return sawSquare (p, s, step, true);
            // Crossfades the fundamental sine into its octave.
            case 18: return 0.5 * (s * std::sin (2.0 * twoPi * p) + (1.0 - s) * std::sin (twoPi * p) + 1.0);
            case 19:
            {
                // Soft-clips a sine by a gain from 0.0625 at s 0 to 81 at s 1 (3^4), normalised as
                // in case 11.
                const double g = std::pow (2.5 * s + 0.5, 4.0);
                return 0.5 * (atanLike ((float) (g * std::sin (twoPi * p))) / atanLike ((float) g) + 1.0);
            }
            default: return 0.5;
        }
    }
}

//==============================================================================
namespace
{
    // 25 gate patterns of 16 steps, one bit a step, the first step the highest bit.
    constexpr uint16_t gatePatterns[25] = {
        0b1110111000001010, 0b0000111000001010, 0b1110111111101010, 0b1010111111101110,
        0b1100110111101100, 0b1110110010101111, 0b0000111000001010, 0b1110110011101100,
        0b1010101011101110, 0b1111111111111100, 0b0000000011111100, 0b1111111111111100,
        0b1111111111110000, 0b1111111100000000, 0b1111000011110000, 0b1110000011100000,
        0b1100110011001100, 0b1100110011000000, 0b1010101010101010, 0b1010101000000000,
        0b1010111010101110, 0b1010101010000000, 0b1110111011100000, 0b0000000011101110,
        0b0000000000000000,
    };

    // Ten ones, then e[n] = e[n-7] xor e[n-10]: the period-1,023 maximum-length sequence.
    struct SequenceTable
    {
        float values[1024] {};
        SequenceTable() noexcept
        {
            uint8_t bits[1024] {};
            for (int n = 0; n < 10; ++n)
                bits[n] = 1;
            for (int n = 10; n < 1024; ++n)
                bits[n] = bits[n - 7] ^ bits[n - 10];
            // Each bit is stored as 0.0 or 1.0, a unipolar sample sampleAt returns as it is.
            for (int n = 0; n < 1024; ++n)
                values[n] = bits[n];
        }
    };
    // Built once at static initialisation, so audio-thread calls only read it.
    const SequenceTable sequenceTable;
}

bool gatePatternStep (int pattern, int step) noexcept
{
    // The pattern is clamped to 0..24 and the step masked to 0..15; step 0 reads bit 15.
    return ((gatePatterns[juce::jlimit (0, 24, pattern)] >> (15 - (step & 15))) & 1) != 0;
}

const float* maximumLengthSequence() noexcept { return sequenceTable.values; }

float cubicInterpolate (float t, float y0, float y1, float y2, float y3) noexcept
{
    // The Catmull-Rom cubic through y1 at t 0 and y2 at t 1, with slopes (y2 - y0)/2 and (y3 -
    // y1)/2, evaluated in double.
    const double a = y0, b = y1, c = y2, d = y3, x = t;
    return (float) (b + 0.5 * x * ((c - a) + x * ((2.0 * a - 5.0 * b + 4.0 * c - d) + x * (3.0 * (b - c) + d - a))));
}

float oscillatorPower (float a, float s) noexcept
{
    // a^s as exp(s ln a); a must be positive, as each caller here passes.
    return fastExp (s * fastLn (a));
}

void WavetableBank::setFrameCount (int frames) noexcept
{
    // Frames are clamped to 1..maxFrames, and every frame holds frameLength samples; the derived
    // bounds clamp each read below.
    frameCount = juce::jlimit (1, maxFrames, frames);
    frameSize = frameLength;
    frameMask = frameLength - 1;
    lastFrame = frameCount - 1;
    total = frameCount * frameLength;
    lastIndex = total - 1;
}

float WavetableBank::linearAt (int s, float t, int frame) const noexcept
{
    const float* data = store->get();
    t = juce::jlimit (0.0f, 1.0f, t);
    frame = juce::jlimit (0, lastFrame, frame);
    // s past the frame's end is held at its last sample, and both reads are clamped to the bank's
    // end.
    const int i = frame * frameSize + juce::jmin (s, frameMask);
    return data[juce::jmin (i, lastIndex)] * (1.0f - t) + data[juce::jmin (i + 1, lastIndex)] * t;
}

float WavetableBank::cubicAt (int s, float t, int frame) const noexcept
{
    const float* data = store->get();
    t = juce::jlimit (0.0f, 1.0f, t);
    frame = juce::jlimit (0, lastFrame, frame);
    const int i = juce::jmin (s + frameSize * frame, lastIndex);
    const auto at = [this, data] (int k) { return data[juce::jlimit (0, lastIndex, k)]; };
    float y0, y1 = at (i), y2 = at (i + 1), y3;
    // At the frame's first sample the left neighbour is extrapolated (y1 0.2, y2 0.4 give y0 0.0);
    // near the end the right one is, as 2 y2 - y1.
    if (s == 0)
    {
        y3 = at (i + 2);
        y0 = 2.0f * y1 - y2;
    }
    else if (s >= frameSize - 2)
    {
        y0 = at (i - 1);
        y3 = 2.0f * y2 - y1;
    }
    else
    {
        y0 = at (i - 1);
        y3 = at (i + 2);
    }
    return cubicInterpolate (t, y0, y1, y2, y3);
}

// p picks the position across the frames, x the phase within one. Mode 0 is the nearest sample of
// one frame, 1 nearest samples crossfaded between frames, 2 linear within and between, 3 cubic
// within and linear between, 4 cubic in both.
float WavetableBank::read (float p, float x, int mode) const noexcept
{
    const float* data = store != nullptr ? store->get() : nullptr;
    // 0.5 until the bank is ready: the acquire load pairs with buildHybridBank's release store of
    // ready after every frame is written.
    if (! ready.load (std::memory_order_acquire) || data == nullptr)
        return 0.5f;
    const int n = frameSize;
    // q 2.4 gives frame e 2 and d 0.4 toward frame 3.
    const float q = p * (float) lastFrame;
    const int e = (int) q;
    const float d = q - (float) e;
    const int whole = (int) ((float) n * x);
    // Wraps the whole sample index into 0..n-1, even for negative x; n·x 512.6 gives s 512 and f
    // 0.6.
    const int s = ((whole % n) + n) % n;
    const float f = (float) n * x - (float) s;
    switch (mode)
    {
        case 0: return data[juce::jmin (s + n * e, lastIndex)];
        case 1: return data[juce::jmin (s + n * e, lastIndex)] * (1.0f - d) + data[juce::jmin (s + n * (e + 1), lastIndex)] * d;
        case 2: return linearAt (s, f, e) * (1.0f - d) + linearAt (s, f, e + 1) * d;
        case 3: return cubicAt (s, f, e) * (1.0f - d) + cubicAt (s, f, e + 1) * d;
        // Frames e - 1 and e + 2 are clamped by cubicAt at the bank's first and last frames.
        case 4: return cubicInterpolate (d, cubicAt (s, f, e - 1), cubicAt (s, f, e), cubicAt (s, f, e + 1), cubicAt (s, f, e + 2));
        default: return 0.5f;
    }
}

double NoiseDifferenceFilter::process (double x, double rate) noexcept
{
    // y = x - y[n-3] at 44.1 and 48 kHz, x - y[n-6] from 88.2 kHz; the rates between take the
    // delay of the same length in time (3 x rate / 44,100 rounded, 3 to 6) rather than going
    // silent.
    const int delay = juce::jlimit (3, 6, (int) std::lround (3.0 * rate / 44100.0));
    // history holds the last six outputs, newest first; clamping to ±1 before storing keeps the
    // recursion bounded. Example: 66,150 Hz gives lround(4.5) = 5.
    const double y = juce::jlimit (-1.0, 1.0, x - history[delay - 1]);
    // memmove, since source and destination overlap.
    std::memmove (history + 1, history, sizeof (double) * 5);
    history[0] = y;
    return y;
}

double PinkNoiseFilter::process (double x) noexcept
{
    // Six one-pole low-passes of x at different decays, a direct term and the previous call's x
    // (b[6], written after the sum so it lags one sample), summed and scaled by 1/8.
    b[0] = 0.99886 * b[0] + 0.0555179 * x;
    b[1] = 0.99332 * b[1] + 0.0750759 * x;
    b[2] = 0.969 * b[2] + 0.153852 * x;
    b[3] = 0.8665 * b[3] + 0.3104856 * x;
    b[4] = 0.55 * b[4] + 0.5329522 * x;
    b[5] = -0.7616 * b[5] - 0.016898 * x;
    const double y = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362 * x) * 0.125;
    b[6] = 0.115926 * x;
    return y;
}

double LightPinkNoiseFilter::process (double x) noexcept
{
    // Three of the same one-pole stages and a direct term, with no delayed term.
    b[0] = 0.99765 * b[0] + 0.099046 * x;
    b[1] = 0.963 * b[1] + 0.2965164 * x;
    b[2] = 0.57 * b[2] + 1.0526913 * x;
    return (b[0] + b[1] + b[2] + 0.1848 * x) * 0.125;
}

double morphCurvesAt (const std::function<double (int, int, int, double, double, bool, bool, bool, bool)>& morph,
                      int sound, int, int, double x, double weight) noexcept
{
    // An empty function would throw on the audio thread: read it as a silent curve instead.
    return morph ? morph (sound, 6, 7, x, weight, true, true, true, true) : 0.0;
}

//==============================================================================
double Generator::sampleAt (double p, int kind, int w, double s, int seed, double step,
                            bool preview, int sampleIndex, int, uint8_t) noexcept
{
    // A phase in -1..0 is brought into 0..1 once; lower values stay negative.
    if (p < 0.0)
        p += 1.0;
    // Indexes the preview (1) or playing (0) copy of the brown, hiss and crackle filters, so
    // drawing a preview leaves the voice's filter history alone.
    const int state = preview ? 1 : 0;
    double y = 0.5;

    switch (kind)
    {
        case 0:
            if (w < 0 || w > 19)
                return 0.5;
            y = maths (p, w, s, step, wave.edgeWindow);
            break;

        case 1:
        {
            if (w < 0 || w > 10 || randomTables == nullptr)
                return 0.5;
            const double r = randomUnit();
            // v maps r to -1..1 when r lies in 0..1.
            const double v = 2.0 * r - 1.0;
            const auto pink = [&] (double x)
            {
                return preview ? wave.lightPink[1].process (x) : wave.pink[0].process (x);
            };
            const auto randomRead = [&] (RandomTables::Table table, double length)
            {
                // seed selects a region 2048 entries apart, and the phase times the truncated
                // length gives the offset, so length 8 changes the value 8 times a cycle; the
                // double modulo keeps negative seeds in range.
                const int index = ((seed * 2048 + (int) ((double) (int) length * p)) % randomLength + randomLength) % randomLength;
                return randomTables->table (table)[index];
            };
            switch (w)
            {
                case 0: y = r; break;
                // s 1 is raw white noise, s 0 its pink-filtered form.
                case 1: y = 0.5 * (s * v + (1.0 - s) * pink (v) + 1.0); break;
                case 2:
                {
                    const double f1 = pink (v);
                    const double f2 = wave.brownSecond[state].process (f1);
                    // The pink signal goes through a second filter, mixed at half weight.
                    y = 0.5 * (s * f1 + 0.5 * (1.0 - s) * f2 + 1.0);
                    break;
                }
                case 3:
                {
                    const double rate = engineSampleRate != nullptr ? *engineSampleRate : 44100.0;
                    // Falls back to 44.1 kHz when no engine rate is set, which picks the
                    // three-sample delay.
                    y = 0.5 * (s * v + 0.35 * (1.0 - s) * wave.hiss[state].process (v, rate) + 1.0);
                    break;
                }
                case 4:
                {
                    // Crackle: only values whose magnitude reaches 0.95 (s 0) to 0.99 (s 1) pass,
                    // scaled by 1.5; the sparse clicks are pink-filtered and squared with their
                    // sign.
                    const double c = std::abs ((float) v) < 0.95f + 0.04f * (float) s ? 0.0 : 1.5 * v;
                    const double f = wave.pink[state].process (c);
                    y = 0.5 * (2.0 * f * std::abs (2.0 * f) + 1.0);
                    break;
                }
                // Stepped random reads: s from 0 to 1 lowers the steps per cycle from the first
                // length to the second, e.g. 8192 down to 8 here.
                case 5: y = randomRead (RandomTables::uniform, scaledPower (8192.0, 8.0, s)); break;
                case 6: y = randomRead (RandomTables::smooth, scaledPower (262140.0, 1024.0, s)); break;
                case 7: y = randomRead (RandomTables::smoothed, scaledPower (131070.0, 32.0, s)); break;
                case 8: y = randomRead (RandomTables::uniform, scaledPower (512.0, 8.0, s)); break;
                case 9:
                {
                    // Negative seeds use pattern 0; s shifts the 16-step grid, so s 0.25 with p
                    // 0.1 gives step (int) 5.6 = 5.
                    const int pattern = juce::jmax (0, seed) % 25;
                    const int stepIndex = (((int) (16.0 * (p + s))) % 16 + 16) % 16;
                    y = gatePatternStep (pattern, stepIndex) ? 1.0 : 0.0;
                    break;
                }
                case 10:
                {
                    const double length = scaledPower (1024.0, 8.0, s);
                    // seed offsets the start in the sequence, and the steps per cycle fall from
                    // 1024 at s 0 to 8 at s 1.
                    const int index = ((seed + (int) ((double) (int) length * p)) % 1024 + 1024) % 1024;
                    y = maximumLengthSequence()[index];
                    break;
                }
                default: break;
            }
            break;
        }

        case 2:
            // s chooses the frame position, p the phase within the frame.
            y = wave.bank.read ((float) s, (float) p, wave.tableInterpolation);
            break;

        case 3:
            if (w < 0 || w > 5)
                return 0.5;
            y = readHybridTable (s, p, w, preview);
            break;

        case 4:
            if (w < 0 || w > 1)
                return 0.5;
            y = readAdditiveTable (p, preview);
            break;

        case 5:
        {
            if (w < 0 || w > 12)
                return 0.5;
            // buildWavetable runs inline on this thread, only at index 0 of a playing call while
            // no worker build runs; the exchange clears the request so a single caller builds.
            const int i = ((int) (2048.0 * p)) % 2048;
            if (i == 0 && ! preview && ! wave.building.load (std::memory_order_acquire)
                && wave.rebuildRequested.exchange (false, std::memory_order_acq_rel))
                buildWavetable (w, s);
            // Maps the bipolar cycle value to 0..1.
            y = 0.5 * (wave.cycle()[juce::jlimit (0, 2047, i)] + 1.0);
            break;
        }

        case 6:
        {
            if (w < 0 || w > 6)
                return 0.5;
            const auto curve = [&] (int c, double x) { return (double) evaluateCurveFn (soundIndex, c, x, false, preview ? 1 : 0); };
            switch (w)
            {
                case 0: y = curve (4, p); break;
                case 1: y = curve (5, p); break;
                case 2:
                    // s exactly 0 or 1 evaluates one curve only.
                    if (s == 0.0)      y = curve (4, p);
                    else if (s == 1.0) y = curve (5, p);
                    else               y = s * curve (5, p) + (1.0 - s) * curve (4, p);
                    break;
                case 3:
                case 4:
                    // w 3 and 4 differ only in the flag passed as w == 3.
                    y = morphCurvesFn (soundIndex, 4, 5, p, s, false, preview, w == 3, false);
                    break;
                default:
                {
                    // In preview the curve is drawn across the phase; when playing, the position
                    // comes from the note's sample count, clamped to the curve's 0..1, with 1024
                    // samples when the curve pointer is null.
                    const int c = w == 5 ? 4 : 5;
                    if (preview)
                    {
                        y = curve (c, p);
                        break;
                    }
                    const Curve* source = w == 5 ? curveA : curveB;
                    const double length = source != nullptr ? (double) source->settings.lengthSamples : 1024.0;
                    y = curve (c, juce::jlimit (0.0, 1.0, oneShotPosition (s, length)));
                    break;
                }
            }
            break;
        }

        case 7:
        {
            if (w < 0 || w > 3)
                return 0.5;
            const auto& slot = samplerSlot;
            // At least one frame, so the division never hits zero, and positive for reversed
            // ranges; s slows playback down to half speed at s 1.
            const double span = juce::jmax (1.0, std::abs (slot.endPosition - slot.startPosition));
            double x = samplerPlayFrames / span * (1.0 - 0.5 * s);
            // x runs over the play range, so the loop is taken relative to it.
            const auto& loop = samplerLoop;
            if (loop.mode != 0)
                x = wrapIntoLoop (x, loop.relativeIn, loop.relativeOut, loop.width);
            // Only what plays moves the sample editor's play cursor: a preview draw would make
            // it jump to wherever the page's wave picture reads.
            if (! preview)
                samplerSlot.playPosition.store ((float) x, std::memory_order_relaxed);
            // Negative positions read from the start of the range.
            y = readSampler (juce::jmax (x, 0.0), wave.samplerInterpolation);
            break;
        }

        case 8:
            if (w < 0 || w > 3)
                return 0.5;
            // Reads the sampler directly at the phase, with no play counter or loop.
            y = readSampler (p, wave.samplerInterpolation);
            break;

        case 9:
        {
            const float* input = w == 0 ? monoInput : w == 1 ? leftInput : w == 2 ? rightInput : nullptr;
            // Only sample indexes 0..2047 are read, and w 3 or above has no input.
            if (input == nullptr || sampleIndex < 0 || sampleIndex >= 2048)
                return 0.5;
            y = 0.5 * (input[sampleIndex] + 1.0);
            break;
        }

        case 10:
            switch (w)
            {
                case 0: y = 0.5 * (sinCycle (p) + 1.0); break;
                // Triangle starting at 0.5, peaking at p 0.25 and reaching 0 at 0.75.
                case 1: y = p <= 0.25 ? 0.5 + 2.0 * p : p >= 0.75 ? 2.0 * (p - 0.75) : 1.0 - 2.0 * (p - 0.25); break;
                case 2: y = p; break;
                case 3: y = p < 0.5 ? 1.0 : 0.0; break;
                case 4: return wave.storedValues[0];
                case 5: return wave.storedValues[1];
                default: return 0.5;
            }
            break;

        default:
            return 0.5;
    }

    // Stored values and every early return skip the window.
    return edgeWindowed (y, p, wave.edgeWindow);
}

double Generator::readSampler (double x, int mode) const noexcept
{
    const auto& slot = samplerSlot;
    // The channel is clamped to 0..2 before the buffer is fetched.
    const int channel = juce::jlimit (0, 2, wave.samplerChannel);
    const float* frames = slot.frames (channel);
    // Reads end at the out point: the last frame of the play range.
    const int endBound = juce::jlimit (0, SamplerSlot::lastFrameIndex, (int) slot.lastFrame);
    if (frames == nullptr)
        return 0.5;
    // x 0 is startPosition and x 1 endPosition, so reversed ranges work too; positions are clamped
    // at 0.
    const double b = juce::jmax (slot.startPosition + x * (slot.endPosition - slot.startPosition), 0.0);
    const int i = (int) b;
    // At or past the out point the sampler is silent (0.5).
    if (i >= endBound)
        return 0.5;
    // Neighbours for the cubic read are clamped into the buffer.
    const auto at = [&] (int k) { return frames[juce::jlimit (0, SamplerSlot::lastFrameIndex, k)]; };
    double v;
    switch (mode)
    {
        case 0: v = frames[i]; break;
        case 1:
        {
            const double t = b - i;
            v = frames[i] * (1.0 - t) + frames[juce::jmin (i + 1, SamplerSlot::maxFrames - 1)] * t;
            break;
        }
        case 2: v = cubicInterpolate ((float) (b - i), at (juce::jmax (0, i - 1)), at (i), at (i + 1), at (i + 2)); break;
        default: return 0.75;
    }
    return 0.5 * (v + 1.0);
}

double Generator::oneShotPosition (double s, double lengthSamples) const noexcept
{
    // Fraction of the curve after the note's samples, stretched by the shape; with the loop
    // on it wraps past loop-out.
    // The ratio divides by the curve's length itself, not by a hundredth of it: that would play
    // the curve in a hundredth of its length instead of once over it. The fraction is the
    // curve's x as it is (no mapping in between).
    const double r = (1.0 - 0.5 * s) / juce::jmax (1.0, lengthSamples);
    // Example: s 0, length 1000 and 500 samples since the note give c 0.5; s 1 halves the rate,
    // giving 0.25.
    double c = r * wave.oneShotPosition;
    const auto& loop = samplerLoop;
    if (loop.mode != 0)
        c = wrapIntoLoop (c, loop.loopIn, loop.loopOut, (double) loop.loopOut - (double) loop.loopIn);
    // Clamped at 0 here; the caller clamps the top to 1.
    return juce::jmax (0.0, c);
}
