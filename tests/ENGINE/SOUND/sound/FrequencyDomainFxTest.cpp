// The spectral module: its block engines rebuild the input after their latency, every mode
// stays finite on noise through the processor, the pitch modes move the pitch they should,
// the curve modes read the sound's curves, and the block engines never allocate.
#include <gtest/gtest.h>
#include "AllocationCheck.h"
#include "SoundTestRig.h"

#include "ENGINE/SOUND/FrequencyDomainFx.h"

using namespace soundtest;

namespace
{
    constexpr int spectralOn = 409, spectralMode = 410, spectralFactor = 411;
    constexpr int spectraliserModule = 15;   // its place in the effect settings' module order
    constexpr int shortTimeLatency = SpectralizerShortTime::delay;          // 1,024
    constexpr int vocoderLatency = 6 * spectraltransposer::kBlockSize + 1;  // the transposer's

    // Two partials and, when asked, a DC offset (bin 0 of both engines).
    std::vector<float> testSignal (int n, double rate, float dc)
    {
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = dc + (float) (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate)
                                          + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 1234.5 * i / rate));
        return x;
    }

    // One engine run over the whole signal in blocks of `block` samples.
    std::vector<float> runShortTime (int mode, float a, float ratio, const std::vector<float>& in, int block, double rate)
    {
        auto state = std::make_unique<SpectralizerShortTime>();
        std::vector<float> out (in.size());
        for (size_t start = 0; start < in.size(); start += (size_t) block)
        {
            const int n = (int) std::min ((size_t) block, in.size() - start);
            Spectralizer::processShortTimeBlock (*state, mode, a, ratio, n, 1024, 4, rate, in.data() + start, out.data() + start);
        }
        return out;
    }

    std::vector<float> runVocoder (int mode, float a, const std::vector<float>& in, int block, int rate)
    {
        auto state = std::make_unique<SpectralizerVocoder>();
        auto transposer = std::make_unique<spectraltransposer>();
        EXPECT_TRUE (transposer->init (rate));
        std::vector<float> out (in);
        for (size_t start = 0; start < out.size(); start += (size_t) block)
            Spectralizer::processVocoderBlock (*state, *transposer, mode, out.data() + start,
                                               (int) std::min ((size_t) block, out.size() - start), a);
        return out;
    }

    // Energy of out - gain x in (delayed by lag) over the settled part, relative to the input's.
    double mismatch (const std::vector<float>& in, const std::vector<float>& out, int lag, double gain, size_t from)
    {
        double error = 0.0, energy = 0.0;
        for (size_t i = from; i < out.size(); ++i)
        {
            const double want = gain * in[i - (size_t) lag];
            error += (out[i] - want) * (out[i] - want);
            energy += want * want;
        }
        return error / energy;
    }

    // The strongest frequency of the last 16,384 samples (Hann window, parabolic peak).
    double peakFrequency (const std::vector<float>& x, double rate)
    {
        constexpr int order = 14, size = 1 << order;
        std::vector<float> buffer (2 * size, 0.0f);
        const size_t from = x.size() - size;
        for (int i = 0; i < size; ++i)
            buffer[(size_t) i] = x[from + (size_t) i] * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / size));
        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (buffer.data());
        int best = 1;
        for (int i = 2; i < size / 2 - 1; ++i)
            if (buffer[(size_t) i] > buffer[(size_t) best])
                best = i;
        const double a = buffer[(size_t) best - 1], b = buffer[(size_t) best], c = buffer[(size_t) best + 1];
        const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
        return (best + offset) * rate / size;
    }

    // The processor playing a held note on sound 0 through the spectral module alone.
    void spectralOnly (Rig& rig, int mode, double factor)
    {
        rig.set (0, oscId (1, 0), 0.0);      // oscillator B off
        rig.set (0, spectralOn, 1.0);
        rig.set (0, spectralMode, mode);
        rig.set (0, spectralFactor, factor);
        rig.e.sounds[0].effects.spectralFactor.setCurrentAndTargetValue ((float) factor);
    }
}

TEST (Spectralizer, BlockEnginesRebuildTheInputAfterTheirLatency)
{
    constexpr double rate = 48000.0;
    const auto in = testSignal (vocoderLatency + 8 * 2048, rate, 0.0f);

    // Short-time: "ST Pitch shift" at ratio 1, delayed by a frame and scaled by the overlap-add
    // gain of its two Hann windows at four-fold overlap (1.5).
    const auto st = runShortTime (0, 0.5f, 1.0f, in, 300, rate);
    EXPECT_LT (mismatch (in, st, shortTimeLatency, 1.5, 4096), 1e-4);
    EXPECT_LT (mismatch (in, st, shortTimeLatency, 1.5, 4096), mismatch (in, st, shortTimeLatency - 1, 1.5, 4096) / 10.0);

    // Phase vocoder: a mode past the table leaves the frames alone; the transposer's latency.
    const auto pv = runVocoder (30, 0.3f, in, 300, (int) rate);
    for (int i = 0; i < 6 * 2048; ++i)
        ASSERT_EQ (pv[(size_t) i], 0.0f) << i;
    EXPECT_LT (mismatch (in, pv, vocoderLatency, 1.0, vocoderLatency + 2048), 0.02);
    EXPECT_LT (mismatch (in, pv, vocoderLatency, 1.0, vocoderLatency + 2048),
               mismatch (in, pv, vocoderLatency - 1, 1.0, vocoderLatency + 2048));
}

TEST (Spectralizer, PassThroughSettingsLeaveTheFramesAsAnalysed)
{
    // Each setting below must give exactly what the unedited engine gives, DC included (an
    // "ST Gate" at 0 once took bin 0 away through a 0/0 threshold).
    constexpr double rate = 44100.0;
    const auto in = testSignal (vocoderLatency + 4 * 2048, rate, 0.2f);

    const auto stReference = runShortTime (0, 0.5f, 1.0f, in, 333, rate);
    struct StCase { const char* name; int mode; float a; };
    for (const auto& c : { StCase { "ST Gate at 0", 1, 0.0f }, StCase { "ST harmos at 0", 2, 0.0f } })
    {
        const auto out = runShortTime (c.mode, c.a, 1.0f, in, 333, rate);
        EXPECT_TRUE (out == stReference) << c.name;
    }

    const auto pvReference = runVocoder (30, 0.0f, in, 333, (int) rate);
    struct PvCase { const char* name; int mode; float a; };
    const PvCase pvCases[] = {
        { "PV Pitch shift at ratio 1", 0, 0.5f }, { "PV shift at 0", 1, 0.0f }, { "PV Gate I at 0", 2, 0.0f },
        { "PV Tilt at 0.5", 8, 0.5f }, { "PV Discard at 0", 13, 0.0f }, { "PV Nth at 0", 16, 0.0f },
        { "PV Swap at 0", 17, 0.0f },
    };
    for (const auto& c : pvCases)
    {
        const auto out = runVocoder (c.mode, c.a, in, 333, (int) rate);
        EXPECT_TRUE (out == pvReference) << c.name;
    }
}

TEST (Spectralizer, EveryModeStaysFiniteOnNoiseThroughTheProcessor)
{
    Rig rig (48000.0, 480);
    rig.set (0, oscId (0, 1), 1.0);          // oscillator A: white noise
    for (int mode = 0; mode <= 39; ++mode)   // 39 is past the table: an unedited vocoder
        for (double factor : { 0.0, 0.37, 1.0 })
        {
            spectralOnly (rig, mode, factor);
            const auto out = rig.play (16000, 60);
            ASSERT_TRUE (allFinite (out)) << "mode " << mode << " factor " << factor;
        }
}

TEST (Spectralizer, PitchModesMoveThePitch)
{
    struct Case { int mode; double factor; double hz; const char* name; };
    const Case cases[] = {
        { 0, 0.5, 440.0, "Hilbert Fshift, no shift" },
        { 0, 1.0, 940.0, "Hilbert Fshift, +500 Hz" },
        { 1, 0.5, 440.0, "Grain Pitch, no shift" },
        { 2, 1.0, 880.0, "ST Pitch shift, an octave up" },
        // Bin n takes the magnitude and the frequency analysed at n / R, that frequency times
        // R. Scaling bin n's own frequency instead played 440 Hz at R = 1.5 as 648 Hz, the
        // octave up at 903 Hz and the octave down at 232 Hz.
        { 13, 0.5 + std::log2 (1.5) / 2.0, 660.0, "PV Pitch shift, ratio 1.5" },
        { 13, 1.0, 880.0, "PV Pitch shift, an octave up" },
        { 13, 0.0, 220.0, "PV Pitch shift, an octave down" },
        { 13, 0.75, 622.254, "PV Pitch shift, a tritone up" },
        { 13, 0.5 - 7.0 / 24.0, 293.665, "PV Pitch shift, a fifth down" },
    };
    for (const auto& c : cases)
    {
        Rig rig (48000.0, 512);
        spectralOnly (rig, c.mode, c.factor);
        const int n = 48000;
        const auto out = rig.play (n, 69);
        ASSERT_GT (peakOf (out, (size_t) n / 2, (size_t) n), 0.01f) << c.name;
        EXPECT_NEAR (peakFrequency (out, 48000.0), c.hz, c.hz * 0.005) << c.name;
    }
}

TEST (Spectralizer, CurveModesReadTheSoundsCurveSix)
{
    // "PV Cv Bins A" at factor 1 scales bins by twice curve 6: flat at 0 it silences the
    // sound, flat at 1 it plays it louder.
    float peaks[2] {};
    for (int level = 0; level < 2; ++level)
    {
        Rig rig (48000.0, 512);
        spectralOnly (rig, 35, 1.0);
        auto& curve = *rig.e.sounds[0].curves.find (6);
        const float y = level == 0 ? 1.0f : 0.0f;            // stored inverted
        ASSERT_TRUE (curve.takeFittedPoints ({ { 0.0f, y }, { 1.0f, y }, { 2.0f, y }, { 3.0f, y } }, 48000.0));
        ASSERT_NEAR (rig.e.sounds[0].curves.evaluate (6, 0.5), (float) level, 1e-3f);
        const auto out = rig.play (36000, 69);
        peaks[level] = peakOf (out, 20000, 36000);
    }
    EXPECT_LT (peaks[0], 1e-3f);
    EXPECT_GT (peaks[1], 0.2f);
}

TEST (Spectralizer, TheCurveModesShowTheirBinsAfterEveryBlock)
{
    // The spectrum preview draws as many bins as the display range: 511 in the four curve
    // modes, 1,024 in the others, after every block, whether or not it ended a frame.
    const auto in = testSignal (4 * spectraltransposer::kBlockSize, 48000.0, 0.0f);
    for (int k : { 5, 22, 23, 24, 25 })
    {
        auto state = std::make_unique<SpectralizerVocoder>();
        auto transposer = std::make_unique<spectraltransposer>();
        ASSERT_TRUE (transposer->init (48000));
        std::vector<float> block (64);
        for (size_t start = 0; start + block.size() <= in.size(); start += block.size())
        {
            std::copy (in.begin() + (long) start, in.begin() + (long) (start + block.size()), block.begin());
            Spectralizer::processVocoderBlock (*state, *transposer, k, block.data(), (int) block.size(), 0.5f);
            ASSERT_EQ (state->displayRange, k >= 22 ? 511 : 1024) << "mode " << k << " at " << start;
        }
    }
}

TEST (Spectralizer, FreezeAutoPlaysTheSameForEverySoundAndBlockSize)
{
    // "PV Freeze Auto" refreshes its held frame every few frames. It once counted calls with a
    // counter shared by the whole process: its period followed the host's block size (at 512
    // samples and a period of two it never caught a frame and stayed silent) and two sounds
    // shifted each other's count. Two sounds side by side, at several block sizes, all play
    // what one sound plays in blocks of a whole hop.
    const auto in = testSignal (12 * 2048, 44100.0, 0.0f);
    const auto reference = runVocoder (12, 0.1f, in, 2048, 44100);
    EXPECT_GT (peakOf (reference, 8 * 2048, reference.size()), 0.1f);

    for (int block : { 512, 300, 64 })
    {
        SpectralizerVocoder states[2];
        spectraltransposer transposers[2];
        std::vector<float> out[2] { in, in };
        for (auto& t : transposers)
            ASSERT_TRUE (t.init (44100));
        for (size_t start = 0; start < in.size(); start += (size_t) block)
            for (int s = 0; s < 2; ++s)
                Spectralizer::processVocoderBlock (states[s], transposers[s], 12, out[s].data() + start,
                                                   (int) std::min ((size_t) block, in.size() - start), 0.1f);
        EXPECT_TRUE (out[0] == reference) << block;
        EXPECT_TRUE (out[1] == reference) << block;
    }
}

TEST (Spectralizer, BlockModesTakeTheFactorInStridesOf256)
{
    // A glide of 1,024 steps reaches its target after four blocks whatever their size; the
    // per-sample modes take one step a sample.
    for (int block : { 64, 512, 2048 })
    {
        Rig rig (44100.0, block);
        auto& e = rig.e;
        e.timing.blockSize = block;
        auto& fx = e.sounds[0].effects;
        fx.on[spectraliserModule] = true;
        fx.spectralMode = 7;
        auto& factor = fx.spectralFactor;
        factor.reset (1024);
        factor.setCurrentAndTargetValue (0.0f);
        factor.setTargetValue (1.0f);
        for (int k = 0; k < 3; ++k)
            e.renderSpectralizer (0);
        EXPECT_TRUE (factor.isSmoothing()) << block;
        e.renderSpectralizer (0);
        EXPECT_FALSE (factor.isSmoothing()) << block;
        EXPECT_EQ (e.sounds[0].spectral.module.engineKind, 2);
    }
}

TEST (Spectralizer, NoModeAllocatesInTheBlock)
{
    Rig rig (44100.0, 512);
    auto& e = rig.e;
    e.timing.blockSize = 512;
    e.currentSound = 0;
    e.lfoDisplayOn = true;     // the page's display tables are filled in the block too
    auto& fx = e.sounds[0].effects;
    fx.on[spectraliserModule] = true;
    juce::Random random (7);
    for (int mode = 0; mode <= 39; ++mode)
    {
        fx.spectralMode = mode;
        for (int b = 0; b < 6; ++b)
        {
            for (auto& x : e.soundBlocks[0])
                x = random.nextFloat() * 2.0f - 1.0f;
            AllocationCheck check;
            e.renderSpectralizer (0);
            ASSERT_EQ (check.count(), 0) << "mode " << mode;
        }
    }
    EXPECT_TRUE (e.editorLink.spectralDisplayDirty.load());
}
