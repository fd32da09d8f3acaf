// The spectral module's block engines: the short-time modes and the phase-vocoder modes.

#include "ENGINE/SOUND/FrequencyDomainFx.h"
#include "ENGINE/SOUND/EngineMaths.h"
#include "ENGINE/SOUND/GeneratorWave.h"
#include "ENGINE/LookupTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    using EngineMaths::pi;
    constexpr float piF = juce::MathConstants<float>::pi;

    bool isPowerOfTwo (int n) noexcept { return n > 0 && (n & (n - 1)) == 0; }

    // Bin x of a spectrum of `last` + 1 values: the ends below 0 and above `last`, linear between.
    float lerpBins (const float* v, float x, int last) noexcept
    {
        if (x <= 0.0f)
            return v[0];
        if (x >= (float) last)
            return v[last];
        const int i = (int) x;
        const float t = x - (float) i;
        return v[i] + (v[i + 1] - v[i]) * t;
    }
}

float Spectralizer::CurveHooks::curve (int c, double x) const noexcept
{
    return evaluate ? evaluate (soundIndex, c, x, false, 0) : 0.0f;
}

double Spectralizer::CurveHooks::morphed (double x, double weight) const noexcept
{
    return morphCurvesAt (morph, soundIndex, 0, 0, x, weight);
}

//==============================================================================
SpectralizerShortTime::SpectralizerShortTime()
{
    for (int k = 0; k < frameSize; ++k)
        window[k] = (float) (0.5 - 0.5 * std::cos (2.0 * pi * k / frameSize));
}

void SpectralizerShortTime::fftInPlace1024 (float* buffer, int sign) noexcept
{
    fft.perform (buffer, buffer + 1, sign < 0 ? -2 : 2);
    // The plan's inverse divides by 1,024; this transform does not scale.
    if (sign > 0)
        for (int k = 0; k < 2 * frameSize; ++k)
            buffer[k] *= (float) frameSize;
}

namespace
{
    using ST = SpectralizerShortTime;

    // Output bins of short-time mode m from the analysis bins; w is the bin width in Hz.
    void shortTimeMode (ST& s, int m, float a, float R, float w) noexcept
    {
        const auto X = [] (int k) { return (float) std::pow ((double) k / 511.0, 0.3333); };
        const float U = 1.0f - 2.0f * a;
        float* synMag = s.synMag;
        float* synFreq = s.synFreq;
        const float* anaMag = s.anaMag;
        const float* anaFreq = s.anaFreq;
        const auto& hooks = s.hooks;

        const auto keepFrequencies = [&] { std::copy (anaFreq, anaFreq + ST::bins, synFreq); };
        // A curve mode: bins 0..511 scaled by gain (k), bin 512 removed.
        const auto curveMode = [&] (auto gain)
        {
            keepFrequencies();
            for (int k = 0; k <= 511; ++k)
                synMag[k] = gain (k) * anaMag[k];
            synMag[512] = 0.0f;
        };

        switch (m)
        {
            case 0:   // "ST Pitch shift"
                for (int k = 0; k < ST::bins; ++k)
                {
                    const int j = (int) ((float) k * R);
                    if (j >= 0 && j <= 512)
                    {
                        synMag[j] += anaMag[k];
                        synFreq[j] = anaFreq[k] * R;
                    }
                }
                break;

            case 1:   // "ST Gate": bin 0 has no threshold of its own, it goes for any a > 0
                keepFrequencies();
                for (int k = 0; k < ST::bins; ++k)
                {
                    const bool keep = k == 0 ? a <= 0.0f : anaMag[k] >= 2048.0f * a / (float) k;
                    synMag[k] = keep ? anaMag[k] : 0.0f;
                }
                break;

            case 2:   // "ST harmos"
                keepFrequencies();
                for (int k = 0; k < ST::bins; ++k)
                {
                    const float h = (k % 12 == 0 || isPowerOfTwo (k)) ? 1.0f : 0.0f;
                    synMag[k] = std::max (h, 1.0f - a) * anaMag[k];
                }
                break;

            case 3:   // "ST nth"
            {
                const int g = (int) (23.0f * a + 1.0f);
                for (int k = 0; k < ST::bins; ++k)
                {
                    synMag[k] = k % g == 0 ? anaMag[k] : 0.0f;
                    synFreq[k] = (float) k * w;
                }
                break;
            }

            case 4:   // "ST shift"
            {
                const float o = 64.0f - 128.0f * a;
                const float gain = 2.0f - 1.5f * a;
                for (int k = 0; k < ST::bins; ++k)
                {
                    synMag[k] = gain * lerpBins (anaMag, (float) k + o, 511);
                    synFreq[k] = lerpBins (anaFreq, (float) k + o, 511);
                }
                break;
            }

            case 5:   // "ST reset freq"
                for (int k = 0; k < ST::bins; ++k)
                {
                    synMag[k] = anaMag[k];
                    synFreq[k] = (float) k * w * (2.0f * a + 1.0f);
                }
                break;

            case 6:   // "ST A stetch"
                curveMode ([&] (int k)
                {
                    const float x = a >= 0.5f ? (1.0f - 2.0f * (a - 0.5f)) * X (k) : (1.0f - U) * X (k) + U;
                    return 2.0f * hooks.curve (6, x);
                });
                break;

            case 7:   // "ST A shift"
                curveMode ([&] (int k)
                {
                    const double x = juce::jlimit (0.0, 1.0, (double) k / 511.0 + 0.5 - a);
                    return 2.0f * hooks.curve (6, std::pow (x, 0.3333));
                });
                break;

            case 8:   // "ST A squeez"
            {
                const float S = (float) (0.4900000002235174 * (2.0 * a - 1.0));
                const float lo = a >= 0.5f ? S : -U;
                const float hi = a >= 0.5f ? 1.0f - S : 1.0f + U;
                curveMode ([&] (int k) { return 2.0f * hooks.curve (6, (X (k) - lo) / (hi - lo)); });
                break;
            }

            case 9:   // "ST lerp A-B"
                curveMode ([&] (int k)
                {
                    const double x = X (k);
                    return 2.0f * hooks.curve (6, x) * (1.0f - a) + 2.0f * hooks.curve (7, x) * a;
                });
                break;

            case 10:  // "ST morph A-B"
                curveMode ([&] (int k) { return (float) (2.0 * hooks.morphed (X (k), a)); });
                break;

            default:
                break;
        }
    }

    void processShortTimeFrame (ST& s, int m, float a, float R, double sampleRate) noexcept
    {
        constexpr int N = ST::frameSize;
        const float w = (float) (sampleRate / N);
        const float expect = piF / 2.0f;              // phase advance of bin 1 over one hop
        float* work = s.work;

        for (int k = 0; k < N; ++k)
        {
            work[2 * k] = s.inFifo[k] * s.window[k];
            work[2 * k + 1] = 0.0f;
        }
        s.fftInPlace1024 (work, -1);

        for (int k = 0; k < ST::bins; ++k)
        {
            const float re = work[2 * k], im = work[2 * k + 1];
            const float magnitude = 2.0f * std::sqrt (re * re + im * im);
            const float phase = std::atan2 (im, re);
            float d = phase - s.lastPhase[k];
            s.lastPhase[k] = phase;
            d -= (float) k * expect;
            long q = (long) (d / piF);
            if (q >= 0) q += q & 1;
            else        q -= q & 1;
            d -= piF * (float) q;
            s.anaFreq[k] = ((float) k + (float) ST::overlap * d / (2.0f * piF)) * w;
            s.anaMag[k] = magnitude;
        }

        std::fill (std::begin (s.synMag), std::end (s.synMag), 0.0f);
        std::fill (std::begin (s.synFreq), std::end (s.synFreq), 0.0f);
        shortTimeMode (s, m, a, R, w);

        for (int k = 0; k < ST::bins; ++k)
        {
            const float t = (s.synFreq[k] - (float) k * w) / w * 2.0f * piF / (float) ST::overlap + (float) k * expect;
            s.sumPhase[k] += t;
            work[2 * k] = s.synMag[k] * std::cos (s.sumPhase[k]);
            work[2 * k + 1] = s.synMag[k] * std::sin (s.sumPhase[k]);
        }
        std::fill (work + 2 * ST::bins, work + 2 * N, 0.0f);
        s.fftInPlace1024 (work, 1);

        for (int k = 0; k < N; ++k)
            s.accumulator[k] += s.window[k] * 2.0f * work[2 * k] / (float) (N / 2 * ST::overlap);
        std::copy (s.accumulator, s.accumulator + ST::hop, s.outFifo);
        std::memmove (s.accumulator, s.accumulator + ST::hop, sizeof (float) * (2 * N - ST::hop));
        std::fill (s.accumulator + 2 * N - ST::hop, s.accumulator + 2 * N, 0.0f);
        std::memmove (s.inFifo, s.inFifo + ST::hop, sizeof (float) * ST::fifoStart);
    }
}

void Spectralizer::processShortTimeBlock (SpectralizerShortTime& s, int m, float a, float ratio, int count,
                                          int, int, double sampleRate, const float* input, float* output) noexcept
{
    if (sampleRate <= 0.0)
        sampleRate = 44100.0;
    for (int i = 0; i < count; ++i)
    {
        const float x = input[i];
        s.inFifo[s.position] = x;
        output[i] = s.outFifo[s.position - ST::fifoStart];
        if (++s.position >= ST::frameSize)
        {
            s.position = ST::fifoStart;
            processShortTimeFrame (s, m, a, ratio, sampleRate);
        }
    }
}

//==============================================================================
SpectralizerVocoder::SpectralizerVocoder()
    : shuffleEngine ((std::mt19937::result_type) juce::Random().nextInt())
{
}

namespace
{
    using PV = SpectralizerVocoder;
    constexpr int pvBins = PV::bins;
    constexpr int pvLast = pvBins - 1;

    void copyMagnitudes (PV& s, const float* M) noexcept { std::copy (M, M + pvBins, s.storedMag); }

    // u (n) = (n / 511)^0.3333: the curve position of bin n in the curve modes.
    double curvePosition (int n) noexcept { return std::pow ((double) n / 511.0, 0.3333); }

    void vocoderMode (PV& s, int k, float* M, float* F, float a) noexcept
    {
        const double A = a;
        const float* D = s.storedMag;
        const float R = s.ratio > 0.0f ? s.ratio : 1.0f;
        const auto& hooks = s.hooks;

        // bins 0..511 scaled by gain (n), those above removed
        const auto curveMode = [&] (auto gain)
        {
            for (int n = 0; n <= 511; ++n)
                M[n] *= gain (n);
            std::fill (M + 512, M + pvBins, 0.0f);
        };

        switch (k)
        {
            case 0:   // "PV Pitch shift"
                // M[n] = D (n / R), and F[n] = R times the frequency analysed at n / R, where
                // that magnitude came from. (R times bin n's own frequency put 440 Hz at
                // 648 Hz for R = 1.5: bin n holds another partial's frequency, or none.)
                copyMagnitudes (s, M);
                std::copy (F, F + pvBins, s.storedFreq);
                for (int n = 0; n < pvBins; ++n)
                {
                    M[n] = lerpBins (D, (float) n / R, pvLast);
                    F[n] = lerpBins (s.storedFreq, (float) n / R, pvLast) * R;
                }
                break;

            case 1:   // "PV shift"
            {
                copyMagnitudes (s, M);
                const int shift = (int) (256.0f * a);
                for (int n = 0; n < pvBins; ++n)
                    M[n] = n >= shift ? D[n - shift] : 0.0f;
                break;
            }

            case 2:   // "PV Gate I"
                for (int n = 0; n < pvBins; ++n)
                    if (a > 32.0f * M[n])
                        M[n] = 0.0f;
                break;

            case 3:   // "PV Gate II"
                for (int n = 0; n < pvBins; ++n)
                    if (a > (float) n * M[n])
                        M[n] = 0.0f;
                break;

            case 4:   // "PV Contrast"
            {
                const float e = a > 0.5f ? 6.0f * (a - 0.5f) + 1.0f : 1.6f * a + 0.2f;
                const float g = a > 0.5f ? 1.0f - 1.94f * (a - 0.5f) : 1.5f * a + 0.25f;
                M[0] = 0.0f;
                for (int n = 1; n < pvBins; ++n)
                    M[n] = juce::jlimit (0.0f, 1.0f, std::pow ((float) n * M[n], e) / (float) n * g);
                break;
            }

            case 5:   // "PV LP"
            case 6:   // "PV HP"
            case 7:   // "PV BP"
            {
                const float c = 1024.0f * a;
                for (int n = 0; n < pvBins; ++n)
                {
                    const float x = (float) n;
                    float g;
                    if (k == 5)
                        g = juce::jlimit (0.0f, 1.0f, 1.0f - (x - c) / 4.0f);
                    else if (k == 6)
                        g = juce::jlimit (0.0f, 1.0f, (x - (c - 4.0f)) / 4.0f);
                    else
                        g = juce::jlimit (0.0f, 1.0f, 1.0f - (x - (c + 16.0f)) / 48.0f)
                          * juce::jlimit (0.0f, 1.0f, (x - (c - 64.0f)) / 48.0f);
                    M[n] *= g;
                }
                break;
            }

            case 8:   // "PV Tilt"
                for (int n = 0; n < pvBins; ++n)
                    M[n] *= juce::jlimit (0.0f, 1.0f, (float) n * (4.0f * a - 2.0f) / 256.0f + (2.0f - 2.0f * a));
                break;

            case 9:   // "PV Monster"
            case 10:  // "PV Cartoon"
            {
                copyMagnitudes (s, M);
                const float divisor = k == 9 ? 1.0f - 0.5f * a : a + 1.0f;
                for (int n = 0; n < pvBins; ++n)
                    M[n] = D[juce::jlimit (0, pvLast, (int) ((float) n / divisor))];
                M[0] = 0.0f;
                break;
            }

            case 11:  // "PV Freeze": the output frame becomes the stored frame
                for (int n = 0; n < pvBins; ++n)
                {
                    M[n] = (float) ((1.0 - A) * M[n] + A * s.storedMag[n]);
                    F[n] = (float) (A * s.storedFreq[n] + (1.0 - A) * F[n]);
                }
                std::copy (M, M + pvBins, s.storedMag);
                std::copy (F, F + pvBins, s.storedFreq);
                break;

            case 12:  // "PV Freeze Auto"
            {
                ++s.freezeCounter;
                const uint32_t period = (uint32_t) (int) (6.0 * A + 2.0);
                if ((s.freezeCounter + 1) % period == 0)
                {
                    std::copy (M, M + pvBins, s.storedMag);
                    std::copy (F, F + pvBins, s.storedFreq);
                }
                std::copy (s.storedMag, s.storedMag + pvBins, M);
                std::copy (s.storedFreq, s.storedFreq + pvBins, F);
                break;
            }

            case 13:  // "PV Discard"
                for (int n = 2; n <= 1023; n += 2)
                    M[n] *= 1.0f - 2.0f * a;
                break;

            case 14:  // "PV Octaves"
            case 15:  // "PV Vocode"
            {
                const float up = (float) (1.0 + 2.0 * A);
                const float down = (float) juce::jlimit (0.0, 1.0, 1.0 - 2.0 * A);
                for (int n = 0; n < pvBins; ++n)
                {
                    const bool kept = isPowerOfTwo (n) || (k == 15 && n % 12 == 0);
                    M[n] *= kept ? up : down;
                }
                break;
            }

            case 16:  // "PV Nth"
            {
                const int K = (int) (31.0 * A + 1.0);
                for (int n = 0; n < pvBins; ++n)
                    M[n] = n % K == 0 ? (float) (A + 1.0) * M[n] : 0.0f;
                break;
            }

            case 17:  // "PV Swap": a > 0.5 reverses the spectrum, 0.5 collapses it
            {
                copyMagnitudes (s, M);
                std::fill (M, M + pvBins, 0.0f);
                const int o = (int) (2047.0f * a);
                const int K = (int) (2047.0f - 2047.0f * a) - o;
                for (int n = 0; n < pvBins; ++n)
                    M[juce::jlimit (0, pvLast, (int) ((float) n * (float) K / 2047.0f + (float) o))] = D[n];
                break;
            }

            case 18:  // "PV Shuffle I"
            {
                copyMagnitudes (s, M);
                const int count = juce::jlimit (0, pvBins, (int) (2047.0f * a));
                std::shuffle (s.storedMag, s.storedMag + count, s.shuffleEngine);
                std::copy (s.storedMag, s.storedMag + pvBins, M);
                break;
            }

            case 19:  // "PV Shuffle II"
                copyMagnitudes (s, M);
                std::shuffle (s.storedMag, s.storedMag + pvBins, s.shuffleEngine);
                for (int n = 0; n < pvBins; ++n)
                    if (randomUnit() < a)
                        M[n] = s.storedMag[n];
                break;

            case 20:  // "PV Shift n Scale"
                copyMagnitudes (s, M);
                for (int n = 0; n < pvBins; ++n)
                    M[n] = lerpBins (D, (float) n / R + 128.0f * a - 64.0f, pvLast);
                break;

            case 21:  // "PV Tape stop": later bins overwrite earlier ones at the same place
                copyMagnitudes (s, M);
                std::copy (F, F + pvBins, s.storedFreq);
                std::fill (M, M + pvBins, 0.0f);
                std::fill (F, F + pvBins, 0.0f);
                for (int n = 0; n < pvBins; ++n)
                {
                    const int i = (int) ((float) n * (1.0f - a));
                    if (i >= 1 && i <= pvLast)
                    {
                        M[i] = s.storedMag[n];
                        F[i] = s.storedFreq[n];
                    }
                }
                break;

            case 22:  // "PV Cv Bins A"
            case 23:  // "PV Cv Bins B"
                curveMode ([&] (int n) { return 2.0f * hooks.curve (k == 22 ? 6 : 7, curvePosition (n)) * a + (1.0f - a); });
                break;

            case 24:  // "PV Cv lerp AB "
                curveMode ([&] (int n)
                {
                    const double u = curvePosition (n);
                    return 2.0f * hooks.curve (6, u) * (1.0f - a) + 2.0f * hooks.curve (7, u) * a;
                });
                break;

            case 25:  // "PV Cv morph AB"
                curveMode ([&] (int n) { return (float) (2.0 * hooks.morphed (curvePosition (n), A)); });
                break;

            default:  // no edit: the frame is resynthesised as analysed
                break;
        }
    }
}

void Spectralizer::processVocoderBlock (SpectralizerVocoder& s, spectraltransposer& t, int k,
                                        float* samples, int count, float a) noexcept
{
    if (! t.isInitialised())
        return;
    // The curve modes show bins 0..511, the others 0..1,023, on every call: set only when a
    // frame is edited, the preview would flicker between the two with blocks shorter than a hop.
    s.displayRange = k >= 22 && k <= 25 ? 511 : 1024;

    // The transposer analyses a frame and resynthesises the edited one on the same sample of
    // its hop, so the block is taken in pieces that end at that sample: each frame is edited
    // once, between its analysis and its synthesis. (Edits made after the synthesis were
    // overwritten by the next analysis unheard; "PV Freeze Auto" counts frames, not blocks,
    // so its period no longer depends on the host's block size.)
    while (count > 0)
    {
        const int untilFrame = t.blockSize - t.inputCount;
        const int piece = juce::jmin (count, untilFrame);
        for (int i = 0; i < piece; ++i)
            t.pushSample (samples[i]);
        if (piece == untilFrame)
            vocoderMode (s, k, t.amplitudes.data(), t.frequencies.data(), a);
        for (int i = 0; i < piece; ++i)
            samples[i] = t.pullSample();
        samples += piece;
        count -= piece;
    }
}

//==============================================================================
void SpectralizerModule::setCurveHooks (int sound, const Spectralizer::EvaluateCurveFn& evaluate,
                                        const Spectralizer::MorphCurvesFn& morph)
{
    for (auto* hooks : { &shortTime.hooks, &vocoder.hooks })
    {
        hooks->soundIndex = sound;
        hooks->evaluate = evaluate;
        hooks->morph = morph;
    }
}

//==============================================================================
bool SpectralizerModule::updateDisplay (const spectraltransposer& transposer, int samples) noexcept
{
    displayCountdown -= samples;
    if (displayCountdown > 0)
        return false;
    displayCountdown = 1024;
    // Level above -48 dBFS of a linear amplitude (1 = a full-scale sine).
    const auto level = [] (float amplitude)
    {
        return amplitude > 0.0f ? juce::jlimit (0.0f, 48.0f, 20.0f * std::log10 (amplitude) + 48.0f) : 0.0f;
    };
    if (engineKind == 2)
    {
        // A full-scale sine gives a magnitude of 512 in the 1,024-sample Hann frame.
        for (int j = 0; j < shortTimeDisplaySize; ++j)
            shortTimeDisplay[j] = level (std::max (shortTime.synMag[2 * j], shortTime.synMag[2 * j + 1]) / 512.0f);
        return true;
    }
    if (engineKind == 3 && transposer.isInitialised())
    {
        const int n = juce::jlimit (0, vocoderDisplaySize, std::min (vocoder.displayRange, (int) transposer.amplitudes.size()));
        for (int j = 0; j < n; ++j)
            vocoderDisplay[j] = level (transposer.amplitudes[(size_t) j]) / (48.0f * 32.0f);
        vocoderDisplayCount = n;
        return true;
    }
    return false;
}
