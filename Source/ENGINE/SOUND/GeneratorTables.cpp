// The oscillator engine's spectral tables: the FFT kind's single cycle from thirteen recipes,
// the additive kind's summed cycle and the hybrid kind's bank of 256 cycles, with the rules of
// when and on which thread each is rebuilt.

#include "ENGINE/GeneratorBlock.h"
#include "ENGINE/LookupTables.h"
#include "ENGINE/RandomTables.h"

#include <cmath>
#include <cstring>

namespace
{
    // Builds the cycles that the spectral kinds read. The FFT kind's buildWavetable fills a
    // spectrum from one of thirteen recipes, inverse-transforms it, writes the unpublished half of
    // a two-cycle buffer and flips publishedCycle. The additive and hybrid readers only gather
    // amplitudes at a cycle's start and claim a build through postBuild. runPendingBuild then sums
    // a cycle with fillHarmonics and sumHarmonicCycle, or fills the bank through buildHybridBank.
    // building allows one build at a time, and tableChanged is raised only once the result can be
    // read.
    constexpr int N = GeneratorWaveState::cycleLength;
    constexpr int H = GeneratorWaveState::numHarmonics;

    // The basis order of the harmonic sum (sine, triangle, square, saw) in the shape tables
    // (sine, triangle, saw, square).
    constexpr int basisTable[4] = { 0, 1, 3, 2 };

    // Always 0..1: -0.25 gives 0.75.
    double fracOf (double x) noexcept { return x - std::floor (x); }

    // Below this peak a cycle counts as silent: normalising it would raise rounding noise
    // (or divide by zero) to full level.
    constexpr float silentPeak = 1.0e-6f;
}

float Generator::measureInverseScale() noexcept
{
    // The transforms are pinned to x[n] = (1/N) sum over the full spectrum: one harmonic of
    // amplitude a then peaks at 2a/N, whatever the FFT engine's own inverse scaling.
    std::fill (std::begin (wave.spectrum), std::end (wave.spectrum), 0.0f);
    // Bin 1 (indices 2 and 3) set to -i is a sine of amplitude 1, which after the transform peaks
    // a quarter cycle in; comparing that peak with 2/N gives the correction.
    wave.spectrum[2] = 0.0f;
    wave.spectrum[3] = -1.0f;
    fft.performRealOnlyInverseTransform (wave.spectrum);
    const float measured = wave.spectrum[N / 4];
    std::fill (std::begin (wave.spectrum), std::end (wave.spectrum), 0.0f);
    // A near-zero measurement keeps a scale of 1 rather than dividing by it.
    return std::abs (measured) > 1.0e-12f ? (2.0f / (float) N) / measured : 1.0f;
}

void Generator::buildWavetable (int recipe, double x) noexcept
{
    auto& w = wave;
    float* spectrum = w.spectrum;
    // Clears N + 1 complex bins; no recipe sets bin 0, so no cycle gets a DC offset.
    std::fill (spectrum, spectrum + 2 * N + 2, 0.0f);

    // sinePhase gives every harmonic the same angle, 4.712389, the one case 4 uses at x 0, with
    // magnitude a.
    const float sinePhaseCos = std::cos (4.712389f), sinePhaseSin = std::sin (4.712389f);
    const auto setBin = [spectrum] (int j, float re, float im) { spectrum[2 * j] = re; spectrum[2 * j + 1] = im; };
    const auto sinePhase = [&] (int j, double a) { setBin (j, (float) a * sinePhaseCos, (float) a * sinePhaseSin); };
    const auto b6 = [this] (double u) { return (double) evaluateCurveFn (soundIndex, 6, u, false, 0); };
    const auto b7 = [this] (double u) { return (double) evaluateCurveFn (soundIndex, 7, u, false, 0); };
    // Both map harmonic j 1..256 to 0..1 for a curve read; u's exponent below 1 spreads the low
    // harmonics over more of the curve.
    const auto u = [] (int j) { return (double) std::pow ((float) (j - 1) / 255.0f, 0.333f); };
    const auto lin = [] (int j) { return (double) (j - 1) / 255.0; };
    // Tables are offset 64 entries per seed; with no tables each read is 0, so recipe 3 fades to
    // silence as x reaches 1.
    const auto randomAt = [this] (int j)
    {
        if (randomTables == nullptr)
            return 0.0;
        const int index = ((j + 64 * wave.lastSeed) % RandomTables::tableLength + RandomTables::tableLength) % RandomTables::tableLength;
        return randomTables->table (RandomTables::bipolar)[index];
    };

    switch (recipe)
    {
        // Amplitude curve 6 at j's linear position, falling as 1/j.
        case 0:  for (int j = 1; j < H; ++j) sinePhase (j, b6 (lin (j)) / j); break;
        case 1:  for (int j = 1; j < H; ++j) sinePhase (j, b6 (lin (j))); break;
        case 2:
        {
            // Every harmonic gets 1/j at a common phase set by x.
            const double l = (x + 0.75) * juce::MathConstants<double>::twoPi;
            for (int j = 1; j < H; ++j)
                setBin (j, (float) (std::cos (l) / j), (float) (std::sin (l) / j));
            break;
        }
        case 3:
            for (int j = 1; j < H; ++j)
                sinePhase (j, b6 (u (j)) / j * (1.0 - x + x * randomAt (j)));
            break;
        case 4:
            for (int j = 1; j < H; ++j)
            {
                const double a = b6 (u (j)) / j;
                // x blends the fixed phase into a random phase per harmonic.
                const double p = x * juce::MathConstants<double>::twoPi * randomAt (j) + (1.0 - x) * 4.71238899230957;
                setBin (j, (float) (std::cos (p) * a), (float) (std::sin (p) * a));
            }
            break;
        case 5:
        {
            // c = 256^x harmonics (1 at x 0, 16 at x 0.5): the first floor(c) full and the next
            // one scaled by the fraction, so the count changes smoothly.
            const double c = oscillatorPower (256.0f, (float) x);
            const int n = juce::jlimit (0, H - 1, (int) std::floor (c));
            for (int j = 1; j <= n; ++j)
                sinePhase (j, b6 (u (j)) / j);
            if (n + 1 < H)
                sinePhase (n + 1, b6 (u (n + 1)) * fracOf (c) / (n + 1));
            break;
        }
        case 6:
        {
            // Keeps harmonics above t = 192^x with a large gain, the one at floor(t) faded by 1 -
            // frac(t); this recipe skips the peak normalising below.
            const double t = oscillatorPower (192.0f, (float) x);
            const int b = juce::jlimit (1, H, (int) std::floor (t));
            for (int j = H; j > b; --j)
                sinePhase (j, 555.0 * b6 (u (j)) / j);
            sinePhase (b, 555.0 * (1.0 - fracOf (t)) * b6 (std::pow ((t - 1.0) / 255.0, 0.333)) / b);
            break;
        }
        // Odd harmonics only.
        case 7:  for (int j = 1; j < H; j += 2) sinePhase (j, b6 (lin (j)) / j); break;
        // Only powers of two below H, each at its curve amplitude.
        case 8:  for (int j = 1; j < H; j *= 2) sinePhase (j, b6 (lin (j))); break;
        case 9:
        case 10:
            for (int j = 1; j < H; ++j)
            {
                const double a = recipe == 9 ? 1.0 / j : b7 (lin (j)) / j;
                // Curve 6 sets each harmonic's phase; the amplitude is 1/j for recipe 9 or curve 7
                // over j for 10.
                const double p = 6.283185124397278 * b6 (lin (j)) + 1.5707963705062866;
                setBin (j, (float) (std::cos (p) * a), (float) (std::sin (p) * a));
            }
            break;
        case 11: for (int j = 1; j < H; ++j) sinePhase (j, (x * b7 (lin (j)) + (1.0 - x) * b6 (lin (j))) / j); break;
        case 12:
            for (int j = 1; j < H; ++j)
                sinePhase (j, morphCurvesFn (soundIndex, 6, 7, u (j), x, false, false, true, false) / j);
            break;
        default: break;
    }

    // The display is told 256 harmonics, whichever recipe ran.
    w.harmonicCount = 256.0;
    fft.performRealOnlyInverseTransform (spectrum);

    // Built into the copy the audio thread is not reading, then published.
    const int target = 1 - w.publishedCycle.load (std::memory_order_relaxed);
    float* table = w.cycles[target];
    const float scale = w.inverseFftScale;
    for (int i = 0; i < N; ++i)
        table[i] = spectrum[i] * scale;

    // Every recipe but 6 is scaled to peak 1, and near-silent cycles go to zero instead of being
    // amplified.
    if (recipe >= 0 && recipe <= 12 && recipe != 6)
    {
        float peak = 0.0f;
        for (int i = 0; i < N; ++i)
            peak = juce::jmax (peak, std::abs (table[i]));
        const float k = peak > silentPeak ? 1.0f / peak : 0.0f;
        for (int i = 0; i < N; ++i)
            table[i] *= k;
    }
    w.publishedCycle.store (target, std::memory_order_release);
    updateDisplaySpectrum();
    // Set last, so a reader seeing it finds both the new cycle and its display spectrum.
    w.tableChanged.store (true, std::memory_order_release);
}

void Generator::fillHarmonics() noexcept
{
    auto& w = wave;
    // count may be fractional: 3.4 fills indexes 0..3 and scales index 3 by 0.4.
    const double count = juce::jlimit (0.0, (double) H, w.harmonicCount);
    const int n = juce::jmin (H, (int) std::ceil (count));
    for (int i = 0; i < n; ++i)
    {
        double a = 0.0;
        switch (w.recipeSelector)
        {
            case 0:
                if (randomTables != nullptr)
                    a = randomTables->table (RandomTables::bipolar)[((i + 64 * w.lastSeed) % RandomTables::tableLength + RandomTables::tableLength) % RandomTables::tableLength];
                break;
            // Alternating signs over i + 1.
            case 1: a = (i % 2 == 0 ? 1.0 : -1.0) / (i + 1); break;
            // The odd harmonics (indexes 0, 2, 4...) at 1/(i + 1).
            case 2: a = i % 2 == 0 ? 1.0 / (i + 1) : 0.0; break;
            // Index 0 is 1, then even indexes alternate in sign over (i + 1)^2: i 2 gives -1/9, i
            // 4 gives +1/25.
            case 3:
                if (i == 0)
                    a = 1.0;
                else if (i % 2 == 0)
                    a = (((i - 1) / 2) % 2 != 0 ? 1.0 : -1.0) / ((i + 1.0) * (i + 1.0));
                break;
            case 4:
            // Taken from harmonicSources, rounded through float.
            case 5: a = (float) w.harmonicSources[i]; break;
            default: break;
        }
        w.harmonicAmplitudes[i] = a;
    }
    for (int i = n; i < H; ++i)
        w.harmonicAmplitudes[i] = 0.0;
    const int top = (int) std::floor (count);
    // Once count reaches H there is no harmonic left to fade.
    if (top < H)
        w.harmonicAmplitudes[top] *= fracOf (count);
}

void Generator::sumHarmonicCycle (int basis, bool updateDisplay, float* out) noexcept
{
    auto& w = wave;
    // basis 0..3 picks a shape table through basisTable; with no tables every sum is 0 and the
    // cycle is a flat 0.5.
    const double* table = shapeTables != nullptr ? (*shapeTables)[basisTable[juce::jlimit (0, 3, basis)]].bipolar : nullptr;
    float* values = w.scratch;
    float peak = 0.0f;
    const double count = w.harmonicCount;
    // Only the first half is summed; the second half is its negation mirrored, so the cycle is
    // odd-symmetric.
    for (int i = 0; i < N / 2; ++i)
    {
        double s = 0.0;
        if (table != nullptr)
            for (int j = 0; j < H && j < count; ++j)
                s += w.harmonicAmplitudes[j] * table[(int) (((int64_t) i * (int64_t) w.harmonicMultipliers[j] / N) % N)];
        values[i] = (float) s;
        values[N - 1 - i] = (float) -s;
        peak = juce::jmax (peak, std::abs ((float) s));
    }
    for (int i = 0; i < N; ++i)
        out[i] = peak > silentPeak ? 0.5f * values[i] / peak + 0.5f : 0.5f;
    if (updateDisplay)
        updateDisplaySpectrum();
    // The table-changed flag is the callers': set once what was summed here can be read.
}

void Generator::updateDisplaySpectrum() noexcept
{
    auto& w = wave;
    float* buffer = w.spectrum;
    // The frequency-only transform needs 2N floats; the magnitudes are scaled so the largest is 1,
    // and only the first harmonicCount bins are shown.
    std::fill (buffer, buffer + 2 * N, 0.0f);
    std::copy (w.cycle(), w.cycle() + N, buffer);
    fft.performFrequencyOnlyForwardTransform (buffer);
    float largest = 0.0f;
    for (int i = 0; i < N / 2; ++i)
        largest = juce::jmax (largest, buffer[i]);
    std::fill (std::begin (w.displaySpectrum), std::end (w.displaySpectrum), 0.0f);
    const int shown = juce::jlimit (0, H, (int) w.harmonicCount);
    for (int i = 0; i < shown; ++i)
        w.displaySpectrum[i] = largest > 0.0f ? buffer[i] / largest : 0.0f;
}

//==============================================================================
bool Generator::postBuild (int kindOfBuild) noexcept
{
    bool expected = false;
    // Succeeds only when building was false, so at most one build is pending; runPendingBuild
    // clears it once done.
    if (! wave.building.compare_exchange_strong (expected, true, std::memory_order_acq_rel))
        return false;                       // a build runs: the request waits for the next cycle
    wave.pendingBuild.store (kindOfBuild, std::memory_order_release);
    return true;
}

float Generator::readAdditiveTable (double p, bool preview) noexcept
{
    auto& w = wave;
    const int i = ((int) (2048.0 * p)) % N;
    // Only at index 0 of a playing call: amplitudes come from curve 6 or 7, chosen by
    // generatorIndex, at h / count, weighted by 1/(h + 1) when inverseWeighting is set; the
    // summing is left to the worker.
    if (i == 0 && ! preview && w.rebuildRequested.load (std::memory_order_acquire)
        && ! w.building.load (std::memory_order_acquire))
    {
        const double count = (double) juce::jlimit (1, H, w.additiveSize);
        const int curve = generatorIndex == 0 ? 6 : 7;
        for (int h = 0; h < (int) count; ++h)
            w.harmonicAmplitudes[h] = (double) evaluateCurveFn (soundIndex, curve, h / count, false, 0)
                                      * (w.inverseWeighting ? 1.0 / (h + 1) : 1.0);
        for (int h = (int) count; h < H; ++h)
            w.harmonicAmplitudes[h] = 0.0;
        w.harmonicCount = count;
        // If the claim fails the request stays set, so the next cycle start tries again.
        if (postBuild (1))
            w.rebuildRequested.store (false, std::memory_order_release);
    }
    // sumHarmonicCycle already stored this cycle in 0..1.
    return w.cycle()[juce::jlimit (0, N - 1, i)];
}

float Generator::readHybridTable (double s, double p, int waveform, bool preview) noexcept
{
    auto& w = wave;
    if (! preview && w.rebuildRequested.load (std::memory_order_acquire) && ((int) (2048.0 * p)) % N == 0
        && ! w.building.load (std::memory_order_acquire))
    {
        // Waveforms 4 and 5 take amplitude sources from a curve, 4 with 1/(h + 1) weighting; 0..3
        // keep their own amplitudes.
        if (waveform == 4 || waveform == 5)
        {
            const int curve = generatorIndex == 0 ? 6 : 7;
            for (int h = 0; h < H; ++h)
                w.harmonicSources[h] = (double) evaluateCurveFn (soundIndex, curve, h / 256.0, false, 0)
                                       * (waveform == 5 ? 1.0 : 1.0 / (h + 1));
            w.harmonicCount = 256.0;
        }
        w.bankWaveform = waveform;
        if (postBuild (2))
            w.rebuildRequested.store (false, std::memory_order_release);
    }
    return w.bank.read ((float) s, (float) p, w.tableInterpolation);
}

void Generator::buildHybridBank (int waveform) noexcept
{
    auto& w = wave;
    auto& bank = w.bank;
    float* data = generationTable.ensure();   // the worker thread: the bank is made on first build
    if (data == nullptr)
        return;
    // 4 and 5 select the curve-source amplitudes; other waveforms take random amplitudes, with
    // their own number as the basis when in 0..3.
    w.recipeSelector = waveform == 4 ? 4 : waveform == 5 ? 5 : 0;
    w.basisSelector = waveform >= 0 && waveform <= 3 ? waveform : 0;

    bank.setFrameCount (WavetableBank::maxFrames);
    for (int t = 0; t < WavetableBank::maxFrames; ++t)
    {
        // The harmonic count rises across the frames as 255^(t/256): 1 at frame 0, about 16 at
        // frame 128.
        w.harmonicCount = t == 0 ? 1.0 : (double) oscillatorPower (255.0f, (float) t / 256.0f);
        fillHarmonics();
        sumHarmonicCycle (w.basisSelector, false, data + (size_t) t * WavetableBank::frameLength);
    }
    bank.ready.store (true, std::memory_order_release);
    w.tableChanged.store (true, std::memory_order_release);
}

void Generator::runPendingBuild() noexcept
{
    auto& w = wave;
    // The exchange takes the job and clears it, so each posted job runs once; 0 means nothing was
    // posted.
    const int job = w.pendingBuild.exchange (0, std::memory_order_acq_rel);
    if (job == 1)
    {
        const int target = 1 - w.publishedCycle.load (std::memory_order_relaxed);
        // Sums with basis 0 into the unpublished copy and flips it, the same hand-over as
        // buildWavetable.
        sumHarmonicCycle (0, false, w.cycles[target]);
        w.publishedCycle.store (target, std::memory_order_release);
        updateDisplaySpectrum();
        // After the hand-over: a preview drawn on this flag reads the new cycle.
        w.tableChanged.store (true, std::memory_order_release);
    }
    else if (job == 2)
    {
        buildHybridBank (w.bankWaveform);
    }
    if (job != 0)
        w.building.store (false, std::memory_order_release);
}
