#include "CURVES/ReferenceFile.h"
#include "CURVES/CurveMaths.h"

#include <algorithm>
#include <cmath>

//==============================================================================
double generalizedFactorial (int a, int b)
{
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
    const double den = (double) k * (double) (2 * m - k + 1);
    return (4.0 * k - 2.0) / den * ((double) i * gramPolynomial (i, m, k - 1, s) + (double) s * gramPolynomial (i, m, k - 1, s - 1))
         - ((double) (k - 1) * (double) (2 * m + k)) / den * gramPolynomial (i, m, k - 2, s);
}

double savitzkyGolayWeight (int i, int t, int m, int n, int s)
{
    double sum = 0.0;
    for (int k = 0; k <= n; ++k)
        sum += (2.0 * k + 1.0) * generalizedFactorial (2 * m, k) / generalizedFactorial (2 * m + k + 1, k + 1)
               * gramPolynomial (i, m, k, 0) * gramPolynomial (t, m, k, s);
    return sum;
}

std::vector<double> savitzkyGolayWeights (int m, int t, int n, int s)
{
    std::vector<double> w;
    w.reserve ((size_t) (2 * m + 1));
    for (int i = -m; i <= m; ++i)
        w.push_back (savitzkyGolayWeight (i, t, m, n, s));
    return w;
}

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
            for (int j = 0; j < (int) filter.weights.size(); ++j)
                sum += filter.weights[(size_t) j] * get (std::min (i + j, count - 1));
            r[(size_t) i] = sum / filter.divisor;
        }
        return r;
    }
}

//==============================================================================
float T_REFFILE::amplitudeAt (int s) const
{
    if (ampDots.empty())
        return 0.0f;
    size_t b = 0;
    while (b < ampDots.size() && ampDots[b].index <= s)
        ++b;
    if (b == ampDots.size())
        b = ampDots.size() - 1;
    const size_t a = b > 0 ? b - 1 : 0;
    return lerpThrough ((float) s, (float) ampDots[a].index, ampDots[a].peak, (float) ampDots[b].index, ampDots[b].peak);
}

float T_REFFILE::pitchAt (int s) const
{
    if (zeroCrossings.empty())
        return 0.0f;
    size_t b = 0;
    while (b < zeroCrossings.size() && zeroCrossings[b].position <= (double) s)
        ++b;
    if (b == zeroCrossings.size())
        b = zeroCrossings.size() - 1;
    const size_t a = b > 0 ? b - 1 : 0;
    return lerpThrough ((float) s, (float) zeroCrossings[a].position, zeroCrossings[a].frequency,
                        (float) zeroCrossings[b].position, zeroCrossings[b].frequency);
}

void T_REFFILE::resampleAmplitudeGuide (int count)
{
    if (count < 1)
        return;
    const double spacing = (double) length / count;
    std::vector<float> v ((size_t) count);
    for (int i = 0; i < count; ++i)
        v[(size_t) i] = amplitudeAt ((int) (i * spacing));
    ampDots.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        ampDots[(size_t) i].index = (int32_t) (i * spacing);
        ampDots[(size_t) i].peak = v[(size_t) i];
    }
    ampResampled = true;
}

void T_REFFILE::resamplePitchGuide (int count)
{
    if (count < 1)
        return;
    const double spacing = (double) length / count;
    std::vector<float> v ((size_t) count);
    for (int i = 0; i < count; ++i)
        v[(size_t) i] = pitchAt ((int) (i * spacing));
    zeroCrossings.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        zeroCrossings[(size_t) i].position = i * spacing;
        zeroCrossings[(size_t) i].frequency = v[(size_t) i];
    }
    pitchResampled = true;
}

void T_REFFILE::smoothAmplitudeGuide()
{
    resampleAmplitudeGuide (512);
    const int n = (int) ampDots.size();
    const auto r = smoothForward (n, [this] (int k) { return (double) ampDots[(size_t) k].peak; });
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
    if (ampResampled)
        resampleAmplitudeGuide (128);
    for (int pass = 0; pass < passes && ! ampDots.empty(); ++pass)
    {
        const int n = (int) ampDots.size();
        auto c = [n] (int k) { return (size_t) std::min (std::max (k, 0), n - 1); };
        std::vector<T_AMP_ENV_DOT> next ((size_t) n);
        for (int j = 0; j < n; ++j)
        {
            const double sum = (double) ampDots[c (j - 1)].peak + (double) ampDots[c (j)].peak + (double) ampDots[c (j + 1)].peak;
            next[(size_t) j] = { ampDots[(size_t) j].index, (float) (sum / 3.0), ampDots[(size_t) j].value };
        }
        next.back().peak = 0.0f;
        for (int j = 0; j < n; ++j)
            if (next[(size_t) j].index < 15)
                next[(size_t) j].peak = ampDots[(size_t) j].peak;
        ampDots = std::move (next);
    }
}

void T_REFFILE::averagePitchGuide (int passes)
{
    if (pitchResampled)
        resamplePitchGuide (128);
    for (int pass = 0; pass < passes && ! zeroCrossings.empty(); ++pass)
    {
        const int n = (int) zeroCrossings.size();
        auto c = [n] (int k) { return (size_t) std::min (std::max (k, 0), n - 1); };
        std::vector<T_ZERO_CROSS> next ((size_t) n);
        for (int j = 0; j < n; ++j)
        {
            const double sum = (double) zeroCrossings[c (j - 1)].frequency + (double) zeroCrossings[c (j)].frequency
                             + (double) zeroCrossings[c (j + 1)].frequency;
            next[(size_t) j] = { zeroCrossings[(size_t) j].position, (float) (sum / 3.0), zeroCrossings[(size_t) j].rising };
        }
        next.back().frequency = zeroCrossings.back().frequency;
        for (int j = 0; j < n; ++j)
            if (next[(size_t) j].position < 15.0)
                next[(size_t) j].frequency = zeroCrossings[(size_t) j].frequency;
        zeroCrossings = std::move (next);
    }
}
