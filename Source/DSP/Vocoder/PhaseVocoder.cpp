/*
 * Runs audio through a 4,096-point short-time Fourier analysis that reports each bin as an
 * amplitude and a frequency in Hz, and rebuilds audio from such frames by overlap-add. init sizes
 * and clears the rings, buffers and phases once, and fetches a window pair shared across the
 * process. analyse writes new samples into the input ring, folds the windowed samples around frame
 * time nI into one frame and measures each bin's phase step since the last frame. synthesise
 * accumulates frequencies back into phases, inverts the transform and overlap-adds around output
 * time nO, handing out only samples no later frame can still change. Both calls advance nO, and
 * updateReadyCount derives from it how many samples the next synthesise emits.
 */
#include "DSP/Vocoder/PhaseVocoder.h"
#include "DSP/Blocks/Pi.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <new>

namespace
{
constexpr float kTwoPiF = 6.283185307179586f;
constexpr float kPiF = 3.14159265358979f;

// C++ % keeps the sign of the dividend, so a negative remainder is moved up by size: wrapIndex(-1,
// 4096) is 4095. size must be positive.
inline int wrapIndex (int value, int size) noexcept
{
    const int r = value % size;
    return r < 0 ? r + size : r;
}

// Unnormalised sin(u)/u, with the removable point u = 0 set to 1 instead of computing 0/0.
inline double sinc (double u) noexcept
{
    return u == 0.0 ? 1.0 : std::sin (u) / u;
}
} // namespace

void interleaveComplex (float* destination, const float* first, const float* second, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        destination[2 * k] = first[k];
        destination[2 * k + 1] = second[k];
    }
}

void deinterleaveComplex (const float* source, float* first, float* second, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        first[k] = source[2 * k];
        second[k] = source[2 * k + 1];
    }
}

// Writes h + 1 taps of one half of a Hamming window, centre first. In the even form taps sit at
// half-sample offsets (i + 0.5), falling to about 0.08 at i = h - 1, and the last tap is forced to
// 0. In the odd form taps sit on whole samples, from exactly 1 down to 0.08 at i = h.
void makeHammingHalf (float* values, int h, bool even) noexcept
{
    if (even)
    {
        for (int i = 0; i < h; ++i)
            values[i] = (float) (0.54 + 0.46 * std::cos (kPi * ((double) i + 0.5) / (double) h));
        values[h] = 0.0f;
    }
    else
    {
        values[0] = 1.0f;
        for (int i = 1; i <= h; ++i)
            values[i] = (float) (0.54 + 0.46 * std::cos (kPi * (double) i / (double) h));
    }
}

// Same layout as makeHammingHalf with Hann weights, so the odd form reaches exactly 0 at i = h.
void makeHannHalf (float* values, int h, bool even) noexcept
{
    if (even)
    {
        for (int i = 0; i < h; ++i)
            values[i] = (float) (0.5 + 0.5 * std::cos ((double) kPiF * ((double) i + 0.5) / (double) h));
        values[h] = 0.0f;
    }
    else
    {
        values[0] = 1.0f;
        for (int i = 1; i <= h; ++i)
            values[i] = (float) (0.5 + 0.5 * std::cos ((double) kPiF * (double) i / (double) h));
    }
}

//==============================================================================
bool phasevocoder::init (float sampleRate, int /*frameSize*/, int decimation)
{
    // A decimation of 0 passes: phaseToFrequency becomes 0 and the frame times never move.
    if (decimation < 0)
        return false;

    try
    {
        // The buffers and the FFT plan are made only on the first call; later calls reuse them and
        // only reset state.
        if (inputRing.empty())
        {
            inputRing.resize (kRingSize);
            outputRing.resize (kRingSize);
            analysisBuffer.resize (kFrameSize + 2);
            synthesisBuffer.resize (kFrameSize + 2);
            previousPhase.resize (kBins);
            accumulatedPhase.resize (kBins);
            // The 4,096-point real transform runs as a 2,048-point complex one plus the real
            // split, so the plan is for half the frame.
            if (fft.prepare (kFrameSize / 2) != MixedRadixFft::Result::ok)
                return false;
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    R = sampleRate;
    D = decimation;
    I = decimation;
    // At 44,100 Hz with a hop of 2,048, binSpacing is about 10.77 Hz per bin and phaseToFrequency
    // about 3.43 Hz per radian of phase step.
    binSpacing = R / (float) kFrameSize;
    phaseToFrequency = D > 0 ? R / (kTwoPiF * (float) D) : 0.0f;
    frequencyToPhase = kTwoPiF * (float) I / R;

    std::fill (inputRing.begin(), inputRing.end(), 0.0f);
    std::fill (outputRing.begin(), outputRing.end(), 0.0f);
    std::fill (analysisBuffer.begin(), analysisBuffer.end(), 0.0f);
    std::fill (synthesisBuffer.begin(), synthesisBuffer.end(), 0.0f);
    std::fill (previousPhase.begin(), previousPhase.end(), 0.0f);
    std::fill (accumulatedPhase.begin(), accumulatedPhase.end(), 0.0f);
    inputWrite = outputRead = 0;
    ready = 0;
    // Both frame times start about one frame before time 0: with D = 2,048 at -4,096, with D =
    // 3,000 at 1,096 - 4,096 = -3,000.
    nI = nO = (D > 0 ? kFrameSize % D : 0) - kFrameSize;

    try
    {
        windows = windowsFor (windowKind, I);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

std::shared_ptr<const phasevocoder::Windows> phasevocoder::windowsFor (int kind, int interpolation)
{
    // made keeps every pair ever built; the lock makes lookup and building one step, so concurrent
    // callers build a pair once. Any kind other than hann is filed as hamming.
    static std::mutex lock;
    static std::map<std::pair<int, int>, std::shared_ptr<const Windows>> made;
    const std::lock_guard<std::mutex> hold (lock);
    auto& entry = made[{ kind == hann ? hann : hamming, interpolation }];
    if (entry != nullptr)
        return entry;

    auto w = std::make_shared<Windows>();
    w->analysis.assign (kWindowTaps, 0.0f);
    w->synthesis.assign (kWindowTaps, 0.0f);
    float* A = w->analysis.data() + kHalfWindow;
    float* S = w->synthesis.data() + kHalfWindow;

    if (kind == hann)
        makeHannHalf (A, kHalfWindow, true);
    else
        makeHammingHalf (A, kHalfWindow, true);

    // The untapered half is copied first, so the synthesis window starts from the same shape as
    // the analysis one.
    for (int i = 0; i <= kHalfWindow; ++i)
        S[i] = A[i];

    for (int i = 0; i <= kHalfWindow; ++i)
        A[i] = (float) (A[i] * sinc (kPi * ((double) i + 0.5) / (double) kFrameSize));
    // Mirroring with A[-i] = A[i - 1] makes taps -1 and 0 equal, so the window is symmetric about
    // -0.5, matching the half-sample offsets.
    for (int i = 1; i <= kHalfWindow; ++i)
        A[-i] = A[i - 1];

    // The sum covers all 8,193 tapered taps; scaling by 2 / sum makes the analysis taps add up to
    // 2, and a zero sum zeroes every tap.
    double sum = 0.0;
    for (int i = -kHalfWindow; i <= kHalfWindow; ++i)
        sum += A[i];

    const double analysisScale = sum != 0.0 ? 2.0 / sum : 0.0;
    for (int i = -kHalfWindow; i <= kHalfWindow; ++i)
        A[i] = (float) (A[i] * analysisScale);

    // This sinc's zeros fall at i + 0.5 equal to multiples of I; an interpolation of 0 or less
    // uses a spacing of 1.
    const double spacing = interpolation > 0 ? (double) interpolation : 1.0;
    for (int i = 0; i <= kHalfWindow; ++i)
        S[i] = (float) (S[i] * sinc (kPi * ((double) i + 0.5) / spacing));
    for (int i = 1; i <= kHalfWindow; ++i)
        S[-i] = S[i - 1];

    // sum * 0.5 is the reciprocal of analysisScale, undoing the analysis gain on resynthesis.
    const double synthesisScale = sum * 0.5;
    for (int i = -kHalfWindow; i <= kHalfWindow; ++i)
        S[i] = (float) (S[i] * synthesisScale);

    entry = std::move (w);
    return entry;
}

//==============================================================================
int phasevocoder::analyse (const float* source, float* destination, int count) noexcept
{
    if (inputRing.empty())
        return D;

    // At most one ring's worth is taken; a negative count takes none.
    count = std::clamp (count, 0, kRingSize);
    for (int i = 0; i < count; ++i)
    {
        inputRing[(size_t) inputWrite] = source[i];
        inputWrite = (inputWrite + 1) % kRingSize;
    }

    // Once frames lie past time 0, a short call is padded with zeros to a full hop, so the write
    // position keeps moving by D per frame.
    if (nI > 0 && count < D)
        for (int i = count; i < D; ++i)
        {
            inputRing[(size_t) inputWrite] = 0.0f;
            inputWrite = (inputWrite + 1) % kRingSize;
        }

    std::fill (analysisBuffer.begin(), analysisBuffer.end(), 0.0f);

    // fold the 8,193 windowed samples around time nI into N points, rotated to the frame's time origin
    const float* A = windows->analysis.data() + kHalfWindow;
    // Tap i goes to ring slot (nI + i) mod kRingSize and frame point (nI + i) mod N: with nI = 0,
    // taps -4,096, 0 and 4,096 all add to point 0. Placing samples by absolute time keeps a
    // sinusoid at a bin centre at the same phase in every frame.
    int j = wrapIndex (kRingSize + nI - kHalfWindow - 1, kRingSize);
    int k = wrapIndex (nI - kHalfWindow - 1, kFrameSize);
    for (int i = -kHalfWindow; i <= kHalfWindow; ++i)
    {
        j = (j + 1) % kRingSize;
        k = (k + 1) % kFrameSize;
        analysisBuffer[(size_t) k] += inputRing[(size_t) j] * A[i];
    }

    fft.forwardReal (analysisBuffer.data());

    for (int bin = 0; bin < kBins; ++bin)
    {
        float& re = analysisBuffer[(size_t) (2 * bin)];
        float& im = analysisBuffer[(size_t) (2 * bin + 1)];
        const float magnitude = std::sqrt (re * re + im * im);
        float delta = 0.0f;

        // Below the threshold the phase is treated as undefined: delta stays 0, previousPhase
        // keeps its value and the bin reports its centre frequency.
        if (magnitude >= 1e-10f)
        {
            const float phase = std::atan2 (im, re);
            delta = phase - previousPhase[(size_t) bin];
            previousPhase[(size_t) bin] = phase;
        }

        // Both phases lie in -pi..pi, so their difference needs at most one 2 pi correction.
        if (delta > kPiF)
            delta -= kTwoPiF;
        else if (delta < -kPiF)
            delta += kTwoPiF;

        re = magnitude;
        // At 44,100 Hz with D = 2,048, bin 10 with delta 0.5 gives 107.7 + 1.7, about 109.4 Hz.
        im = (float) bin * binSpacing + delta * phaseToFrequency;
    }

    std::copy (analysisBuffer.begin(), analysisBuffer.end(), destination);

    nO += I;
    nI += D;
    updateReadyCount();
    return D;
}

int phasevocoder::synthesise (const float* source, float* destination) noexcept
{
    if (outputRing.empty())
        return 0;

    std::copy (source, source + kFrameSize + 2, synthesisBuffer.begin());

    for (int bin = 0; bin < kBins; ++bin)
    {
        float& first = synthesisBuffer[(size_t) (2 * bin)];
        float& second = synthesisBuffer[(size_t) (2 * bin + 1)];
        const float magnitude = first;
        // Only the deviation from the bin centre is summed, in Hz; the centre part returns through
        // the absolute-time unfold below. frequencyToPhase turns the sum into radians, so an
        // unedited frame reproduces the analysed phase steps.
        accumulatedPhase[(size_t) bin] += second - (float) bin * binSpacing;
        const float phase = accumulatedPhase[(size_t) bin] * frequencyToPhase;
        first = magnitude * std::cos (phase);
        second = magnitude * std::sin (phase);
    }

    fft.inverseReal (synthesisBuffer.data());

    const float* S = windows->synthesis.data() + kHalfWindow;
    int j = wrapIndex (nO - kHalfWindow - 1, kRingSize);
    int k = wrapIndex (nO - kHalfWindow - 1, kFrameSize);
    for (int i = -kHalfWindow; i <= kHalfWindow; ++i)
    {
        j = (j + 1) % kRingSize;
        k = (k + 1) % kFrameSize;
        outputRing[(size_t) j] += synthesisBuffer[(size_t) k] * S[i];
    }

    // Emits what the previous call counted ready; each slot is zeroed after reading so it can take
    // later overlap-adds.
    const int emitted = ready;
    for (int i = 0; i < emitted; ++i)
    {
        destination[i] = outputRing[(size_t) outputRead];
        outputRing[(size_t) outputRead] = 0.0f;
        outputRead = (outputRead + 1) % kRingSize;
    }

    nO += I;
    updateReadyCount();
    return emitted;
}

// Samples before nO - kHalfWindow can receive no more overlap-add, capped at one hop. With D = I =
// 2,048 and only synthesise called, nO after calls one to five is -2,048, 0, 2,048, 4,096 and
// 6,144, so calls one to five emit nothing and the sixth emits times 0..2,047.
void phasevocoder::updateReadyCount() noexcept
{
    if (kHalfWindow + I < nO)
        ready = I;
    else if (kHalfWindow < nO)
        ready = nO - kHalfWindow;
    else
    {
        // nothing reaches time 0 yet: what was added before it is discarded
        ready = 0;
        // Negative times wrap to the top of the ring; zeroing from kHalfWindow + nO (at least 1)
        // to the end removes them and keeps the slots below, which hold times from 0: after the
        // first call at a hop of 2,048 the clear starts at slot 2,048.
        for (int i = std::max (kHalfWindow + nO, 1); i < kRingSize; ++i)
            outputRing[(size_t) i] = 0.0f;
    }
}
