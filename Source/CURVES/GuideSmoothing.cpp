/*
 * Smooths the reference file's pitch and amplitude guides. Savitzky-Golay weights are built from
 * Gram polynomials, and smoothForward applies them as a 25-entry forward window after a guide is
 * resampled to 512 evenly spaced entries. Averaging first thins an already resampled guide to 128
 * entries, then runs repeated three-point means. The ampResampled and pitchResampled flags mark a
 * guide as evenly spaced, which stops pitchGuide from shifting those positions a second time.
 */
#include "CURVES/ReferenceFile.h"
#include "CURVES/CurveMaths.h"

#include <algorithm>
#include <cmath>

//==============================================================================
double generalizedFactorial (int a, int b)
{
    // Falling product a (a-1) ... (a-b+1), and 1 for b = 0; for example (24, 2) gives 24 * 23 =
    // 552.
    double f = 1.0;
    for (int j = 0; j < b; ++j)
        f *= (double) (a - j);
    return f;
}

double gramPolynomial (int i, int m, int k, int s)
{
    if (k < 0)
        return 0.0;
    if (k == 0)
        return s == 0 ? 1.0 : 0.0;
    // Three-term recurrence in k. For k = 1 and s = 0 it reduces to i / m, so i = 6 and m = 12
    // give 0.5.
    const double den = (double) k * (double) (2 * m - k + 1);
    return (4.0 * k - 2.0) / den * ((double) i * gramPolynomial (i, m, k - 1, s) + (double) s * gramPolynomial (i, m, k - 1, s - 1))
         - ((double) (k - 1) * (double) (2 * m + k)) / den * gramPolynomial (i, m, k - 2, s);
}

double savitzkyGolayWeight (int i, int t, int m, int n, int s)
{
    double sum = 0.0;
    // Sums the orthogonal terms of orders 0..n, each scaled by its normalising factor.
    for (int k = 0; k <= n; ++k)
        sum += (2.0 * k + 1.0) * generalizedFactorial (2 * m, k) / generalizedFactorial (2 * m + k + 1, k + 1)
               * gramPolynomial (i, m, k, 0) * gramPolynomial (t, m, k, s);
    return sum;
}

std::vector<double> savitzkyGolayWeights (int m, int t, int n, int s)
{
    std::vector<double> w;
    w.reserve ((size_t) (2 * m + 1));
    // Entry j of the result belongs to window offset j - m, so m = 12 gives 25 weights for offsets
    // -12..12.
    for (int i = -m; i <= m; ++i)
        w.push_back (savitzkyGolayWeight (i, t, m, n, s));
    return w;
}

// The divisor is step^s, which is 1 for a smoothing filter (s = 0) at any step.
SavitzkyGolayFilter::SavitzkyGolayFilter (int m, int t, int n, int s, double stepSize)
    : halfWidth (m), evalPoint (t), order (n), derivative (s), step (stepSize),
      weights (savitzkyGolayWeights (m, t, n, s)), divisor (std::pow (stepSize, (double) s))
{
}

namespace
{
    // Least-squares quadratic through the 25 entries from each entry on (the last entry
    // repeated past the end), read at the entry itself.
    template <typename Get>
    std::vector<double> smoothForward (int count, Get get)
    {
        const SavitzkyGolayFilter filter (12, -12, 2, 0, 1.0);
        std::vector<double> r ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            double sum = 0.0;
            // With t = -12, weight j applies to entry i + j. Near the end, std::min repeats the
            // last entry: for count 512 and i = 510, every j >= 1 reads entry 511.
            for (int j = 0; j < (int) filter.weights.size(); ++j)
                sum += filter.weights[(size_t) j] * get (std::min (i + j, count - 1));
            r[(size_t) i] = sum / filter.divisor;
        }
        return r;
    }
}

//==============================================================================
namespace
{
    // Rebuilds a guide as `count` evenly spaced entries read from `source` (the old guide as
    // it is read); positions are whole samples (truncated) for the amplitude guide.
    template <typename Entry, typename Position, typename Value>
    void resampleGuide (std::vector<Entry>& guide, const std::vector<Entry>& source, int count, double length,
                        Position Entry::* position, Value Entry::* value)
    {
        const double spacing = length / count;
        std::vector<float> v ((size_t) count);
        // All values are read before the guide is resized or written, because the amplitude guide
        // passes the same vector as source and target. Example: length 1000 and count 512 give
        // spacing 1.953, so i = 3 reads at 5 and stores position 5.859, or 5 for whole-sample
        // positions.
        for (int i = 0; i < count; ++i)
            v[(size_t) i] = readGuide (source, (double) (int) (i * spacing), position, value);
        guide.resize ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            guide[(size_t) i].*position = (Position) (i * spacing);
            guide[(size_t) i].*value = v[(size_t) i];
        }
    }

    // Repeated three-point moving averages; entries before position 15 keep their value, and
    // the last one becomes `lastValue` (or keeps its own when that is null).
    template <typename Entry, typename Position, typename Value>
    void averageGuide (std::vector<Entry>& guide, int passes, Position Entry::* position, Value Entry::* value, const float* lastValue)
    {
        for (int pass = 0; pass < passes && ! guide.empty(); ++pass)
        {
            const int n = (int) guide.size();
            auto c = [n] (int k) { return (size_t) std::min (std::max (k, 0), n - 1); };
            // Each pass reads only the previous pass's values, so the means do not feed into each
            // other within a pass.
            std::vector<Entry> next (guide);
            for (int j = 0; j < n; ++j)
            {
                // The clamped index makes the first entry (g0 + g0 + g1) / 3 and the last (g[n-2]
                // + 2 g[n-1]) / 3.
                const double sum = (double) (guide[c (j - 1)].*value) + (double) (guide[c (j)].*value) + (double) (guide[c (j + 1)].*value);
                next[(size_t) j].*value = (Value) (sum / 3.0);
            }
            next.back().*value = lastValue != nullptr ? *lastValue : guide.back().*value;
            for (int j = 0; j < n; ++j)
                if ((double) (next[(size_t) j].*position) < 15.0)
                    next[(size_t) j].*value = guide[(size_t) j].*value;
            guide = std::move (next);
        }
    }
}

float T_REFFILE::amplitudeAt (int s) const
{
    return readGuide (ampDots, (double) s, &T_AMP_ENV_DOT::index, &T_AMP_ENV_DOT::peak);
}

float T_REFFILE::pitchAt (int s) const
{
    return readGuide (pitchGuide(), (double) s, &T_ZERO_CROSS::position, &T_ZERO_CROSS::frequency);
}

std::vector<T_REFFILE::T_ZERO_CROSS> T_REFFILE::pitchGuide() const
{
    std::vector<T_ZERO_CROSS> guide (zeroCrossings);
    // Resampled entries already lie at the read positions, so shifting them would move them a
    // second time.
    if (pitchResampled)
        return guide;
    // A crossing's estimate measures the half period that ends at it: it is read at that half
    // period's middle, rate / (4 f) before the crossing. The padded ends stay where they are;
    // after averaged frequencies the order is kept by never stepping back.
    const double fs = rate();
    double previous = guide.empty() ? 0.0 : guide.front().position;
    for (size_t k = 1; k + 1 < guide.size(); ++k)
    {
        auto& z = guide[k];
        if (z.frequency > 0.0f && std::isfinite (z.frequency))
            z.position -= fs / (4.0 * (double) z.frequency);
        z.position = std::max (z.position, previous);
        previous = z.position;
    }
    return guide;
}

void T_REFFILE::resampleAmplitudeGuide (int count)
{
    if (count < 1 || ampDots.size() < 2)
        return;   // "clear guides" leaves nothing to read
    resampleGuide (ampDots, ampDots, count, (double) length, &T_AMP_ENV_DOT::index, &T_AMP_ENV_DOT::peak);
    ampResampled = true;
}

void T_REFFILE::resamplePitchGuide (int count)
{
    if (count < 1 || zeroCrossings.size() < 2)
        return;
    // The source is the shifted copy, so the even grid samples each estimate at its half period's
    // middle.
    resampleGuide (zeroCrossings, pitchGuide(), count, (double) length, &T_ZERO_CROSS::position, &T_ZERO_CROSS::frequency);
    // Setting this flag keeps later reads through pitchGuide from shifting the new grid again.
    pitchResampled = true;
}

void T_REFFILE::smoothAmplitudeGuide()
{
    // With fewer than 2 dots nothing is resampled, and the forward window runs over the dots as
    // they are.
    resampleAmplitudeGuide (512);
    const int n = (int) ampDots.size();
    const auto r = smoothForward (n, [this] (int k) { return (double) ampDots[(size_t) k].peak; });
    // Amplitude is clamped to 0..1. The pitch version below leaves its frequencies unclamped.
    for (int i = 0; i < n; ++i)
        ampDots[(size_t) i].peak = (float) juce::jlimit (0.0, 1.0, r[(size_t) i]);
}

void T_REFFILE::smoothPitchGuide()
{
    resamplePitchGuide (512);
    const int n = (int) zeroCrossings.size();
    const auto r = smoothForward (n, [this] (int k) { return (double) zeroCrossings[(size_t) k].frequency; });
    for (int i = 0; i < n; ++i)
        zeroCrossings[(size_t) i].frequency = (float) r[(size_t) i];
}

void T_REFFILE::averageAmplitudeGuide (int passes)
{
    // Only a guide already resampled (for example the 512 entries left by smoothing) is thinned to
    // 128. A guide of raw dots is averaged as it stands.
    if (ampResampled)
        resampleAmplitudeGuide (128);
    // The amplitude guide's last entry is forced to silence on every pass.
    const float silent = 0.0f;
    averageGuide (ampDots, passes, &T_AMP_ENV_DOT::index, &T_AMP_ENV_DOT::peak, &silent);
}

void T_REFFILE::averagePitchGuide (int passes)
{
    if (pitchResampled)
        resamplePitchGuide (128);
    averageGuide (zeroCrossings, passes, &T_ZERO_CROSS::position, &T_ZERO_CROSS::frequency, nullptr);
}
