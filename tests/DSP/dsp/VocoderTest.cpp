/*
 * Tests the vocoder's signal path from the FFT upward. The mixed-radix FFT is compared with a
 * naive DFT for complex and real transforms, under the plan's default kernels and again under each
 * kernel set the processor offers, and both transforms must round-trip. Misuse must return error
 * codes and exact error text without touching the data, and factorisation must return the expected
 * factor lists. The phase vocoder must report bin-centre frequencies for a steady sine and for
 * silence. The spectral transposer must reproduce its input after a fixed latency and must rebuild
 * its bin frequencies when re-initialised for a new rate.
 */
#include <gtest/gtest.h>

#include "DSP/Vocoder/MixedRadixFft.h"
#include "DSP/Vocoder/PhaseVocoder.h"
#include "DSP/Vocoder/Transposer.h"
#include "DspTestSignals.h"

#include <complex>
#include <functional>
#include <vector>

using namespace dsptest;

namespace
{
// Every plan the way the product makes it, and the power-of-two plans once more on each set of
// vectorised kernels this processor can run.
std::vector<const FftKernel::Functions*> kernelSets()
{
    // A null entry means the plan keeps the kernels it picked itself. The baseline set is always
    // added, and the AVX2 set only when avx2Functions returns one.
    std::vector<const FftKernel::Functions*> sets { nullptr, FftKernel::baselineFunctions() };
    if (auto* avx2 = FftKernel::avx2Functions())
        sets.push_back (avx2);
    return sets;
}

// Reference O(n²) transform. sign -1 gives the forward direction. All n roots are computed once
// and indexed by (j·k) mod n; for n = 4, j = 3, k = 2, that is roots[2].
std::vector<std::complex<double>> naiveDft (const std::vector<std::complex<double>>& x, int sign)
{
    const size_t n = x.size();
    std::vector<std::complex<double>> X (n), roots (n);
    for (size_t j = 0; j < n; ++j)
        roots[j] = std::polar (1.0, sign * 2.0 * kPi * (double) j / (double) n);
    for (size_t k = 0; k < n; ++k)
        for (size_t j = 0; j < n; ++j)
            X[k] += x[j] * roots[(j * k) % n];
    return X;
}
} // namespace

TEST (MixedRadixFft, MatchesANaiveDftBothWays)
{
    for (auto* kernels : kernelSets())
    for (int n : { 2, 3, 5, 7, 12, 60, 64, 128, 1024, 2048 })
    {
        SCOPED_TRACE (n);
        SCOPED_TRACE (kernels == nullptr ? "default kernels" : "chosen kernels");
        Noise noise;
        std::vector<std::complex<double>> x ((size_t) n);
        // The same values, as float re,im pairs, for the interleaved call.
        std::vector<float> interleaved ((size_t) (2 * n));
        for (int k = 0; k < n; ++k)
        {
            x[(size_t) k] = { noise.next(), noise.next() };
            interleaved[(size_t) (2 * k)] = (float) x[(size_t) k].real();
            interleaved[(size_t) (2 * k + 1)] = (float) x[(size_t) k].imag();
        }

        MixedRadixFft plan (n);
        if (kernels != nullptr)
            plan.setKernels (*kernels);
        // separate real and imaginary arrays (stride 1) take the same transform
        std::vector<float> re ((size_t) n), im ((size_t) n);
        for (int k = 0; k < n; ++k)
        {
            re[(size_t) k] = interleaved[(size_t) (2 * k)];
            im[(size_t) k] = interleaved[(size_t) (2 * k + 1)];
        }
        // The last argument's magnitude is the element stride: 2 for interleaved pairs, 1 for
        // separate arrays. Its sign gives the direction, negative forward and positive inverse.
        ASSERT_EQ (plan.perform (interleaved.data(), interleaved.data() + 1, -2), MixedRadixFft::Result::ok);
        ASSERT_EQ (plan.perform (re.data(), im.data(), -1), MixedRadixFft::Result::ok);

        const auto X = naiveDft (x, -1);
        // The tolerance grows with n as float error builds up. At n = 2048 it allows 0.02.
        const double tolerance = 1e-5 * n;
        for (int k = 0; k < n; ++k)
        {
            ASSERT_NEAR (interleaved[(size_t) (2 * k)], X[(size_t) k].real(), tolerance) << "bin " << k;
            ASSERT_NEAR (interleaved[(size_t) (2 * k + 1)], X[(size_t) k].imag(), tolerance) << "bin " << k;
            ASSERT_NEAR (re[(size_t) k], X[(size_t) k].real(), tolerance) << "bin " << k;
            ASSERT_NEAR (im[(size_t) k], X[(size_t) k].imag(), tolerance) << "bin " << k;
        }

        // the inverse is scaled by 1/n and returns the input
        ASSERT_EQ (plan.perform (interleaved.data(), interleaved.data() + 1, 2), MixedRadixFft::Result::ok);
        for (int k = 0; k < n; ++k)
        {
            // After the 1/n scaling, the inverse must give back each input value to within 1e-5.
            ASSERT_NEAR (interleaved[(size_t) (2 * k)], x[(size_t) k].real(), 1e-5);
            ASSERT_NEAR (interleaved[(size_t) (2 * k + 1)], x[(size_t) k].imag(), 1e-5);
        }
    }
}

TEST (MixedRadixFft, RealTransformMatchesANaiveDftAndRoundTrips)
{
    for (auto* kernels : kernelSets())
    for (int n : { 6, 30, 64, 128, 2048 })   // complex length; the real signal has 2n samples
    {
        SCOPED_TRACE (n);
        Noise noise;
        std::vector<std::complex<double>> x ((size_t) (2 * n));
        std::vector<float> frame ((size_t) (2 * n + 2));
        for (int k = 0; k < 2 * n; ++k)
        {
            x[(size_t) k] = noise.next();
            frame[(size_t) k] = (float) x[(size_t) k].real();
        }
        // A copy of the samples, taken because the frame is transformed in place.
        const std::vector<float> original (frame.begin(), frame.begin() + 2 * n);

        MixedRadixFft plan (n);
        if (kernels != nullptr)
            plan.setKernels (*kernels);
        ASSERT_EQ (plan.forwardReal (frame.data()), MixedRadixFft::Result::ok);
        const auto X = naiveDft (x, -1);
        // k runs up to n inclusive, so the Nyquist bin is checked too.
        for (int k = 0; k <= n; ++k)
        {
            ASSERT_NEAR (frame[(size_t) (2 * k)], X[(size_t) k].real(), 1e-4 * n) << "bin " << k;
            ASSERT_NEAR (frame[(size_t) (2 * k + 1)], X[(size_t) k].imag(), 1e-4 * n) << "bin " << k;
        }

        ASSERT_EQ (plan.inverseReal (frame.data()), MixedRadixFft::Result::ok);
        for (int k = 0; k < 2 * n; ++k)
            ASSERT_NEAR (frame[(size_t) k], original[(size_t) k], 1e-5);
    }
}

TEST (MixedRadixFft, OnesGiveOnlyADcBin)
{
    // 4098 floats is 2·2048+2: 4096 real samples plus room for bins 0 to 2048.
    std::vector<float> frame (4098, 1.0f);
    MixedRadixFft plan (2048);
    plan.forwardReal (frame.data());
    // The DC bin is the sum of 4096 ones. Every other float, including the DC imaginary part and
    // the Nyquist bin, must be near zero.
    EXPECT_FLOAT_EQ (frame[0], 4096.0f);
    for (size_t i = 1; i < frame.size(); ++i)
        ASSERT_NEAR (frame[i], 0.0f, 1e-2f) << i;
}

TEST (MixedRadixFft, MisuseIsReportedAndLeavesTheDataAlone)
{
    // The one-off transforms also write what was wrong to the standard error stream.
    float a[4] = { 1, 2, 3, 4 };
    // Each case pairs a one-off call with its expected result and the exact text it must print. A
    // length of 1 succeeds silently even when the last argument is 0.
    const struct { std::function<MixedRadixFft::Result()> call; MixedRadixFft::Result result; const char* text; } cases[] = {
        { [&] { return mixedRadixFft (a, a + 1, 1, -2); }, MixedRadixFft::Result::ok, "" },
        { [&] { return mixedRadixFft (a, a + 1, 1, 0); }, MixedRadixFft::Result::ok, "" },
        { [&] { return mixedRadixFft (a, a + 1, 0, -2); }, MixedRadixFft::Result::zeroParameter, "\nerror - zero in fft parameters 1 0 0 -2" },
        { [&] { return mixedRadixFft (a, a + 1, -2, 0); }, MixedRadixFft::Result::zeroParameter, "\nerror - zero in fft parameters 1 -2 2 0" },
        { [&] { return mixedRadixFft (a, a + 1, 43046721, -2); }, MixedRadixFft::Result::tooManyFactors,   // 3^16: sixteen factors
          "\nerror - fft parameter n has more than 15 factors : 43046721" },
        { [&] { return realFftSplit (a, a + 1, 0, 2); }, MixedRadixFft::Result::zeroParameter, "\nerror - zero in reals parameters : 0 : 2 " },
        { [&] { return realFftSplit (a, a + 1, 1, 0); }, MixedRadixFft::Result::zeroParameter, "\nerror - zero in reals parameters : 1 : 0 " },
    };
    for (const auto& c : cases)
    {
        // The standard error stream is captured around each call, so its text can be compared
        // exactly.
        testing::internal::CaptureStderr();
        const auto result = c.call();
        EXPECT_EQ (testing::internal::GetCapturedStderr(), c.text);
        EXPECT_EQ (result, c.result) << c.text;
    }
    // The first and last floats of a still hold their starting values after all the failed and
    // trivial calls.
    EXPECT_EQ (a[0], 1.0f);
    EXPECT_EQ (a[3], 4.0f);

    MixedRadixFft plan;
    // A default-constructed plan refuses to run. A prepare that fails on too many factors leaves
    // the plan unprepared.
    EXPECT_EQ (plan.perform (a, a + 1, -2), MixedRadixFft::Result::notPrepared);
    EXPECT_EQ (plan.prepare (43046721), MixedRadixFft::Result::tooManyFactors);   // 3^16: sixteen factors
    EXPECT_FALSE (plan.isPrepared());

    int factors[16];
    // factorise returns the factor count and fills the array. 65536 = 4^8 gives eight factors.
    // 2048 gives seven, ordered 4,4,2,2,2,4,4, with the product 16·8·16.
    EXPECT_EQ (MixedRadixFft::factorise (65536, factors, 16), 8);
    EXPECT_EQ (MixedRadixFft::factorise (2048, factors, 16), 7);
    const int expected[] = { 4, 4, 2, 2, 2, 4, 4 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (factors[i], expected[i]);
}

//==============================================================================
TEST (PhaseVocoder, SteadySineReportsItsBinCentreFrequency)
{
    const float rate = 48000.0f;
    phasevocoder pv;
    // Frames come back as 4098 floats: an amplitude-frequency pair for each of bins 0 to 2048.
    ASSERT_TRUE (pv.init (rate, 4096, 2048));

    std::vector<float> block (2048), frame (4098);
    // The sine sits exactly on the centre of bin 100: 100·48000/4096 = 1171.875 Hz.
    const double freq = 100.0 * rate / 4096.0;
    long t = 0;
    for (int f = 1; f <= 7; ++f)
    {
        for (auto& s : block)
            s = (float) std::sin (2.0 * kPi * freq * (double) t++ / rate);
        pv.analyse (block.data(), frame.data(), 2048);
        // Only frames 6 and 7 are checked, after five blocks of the steady sine have gone in.
        if (f >= 6)
        {
            EXPECT_NEAR (frame[201], freq, 1e-2) << "frame " << f;
        }
    }
    // Bin 100's amplitude, at index 200, shows the sine was actually detected.
    EXPECT_GT (frame[200], 0.5f);
}

TEST (PhaseVocoder, SilentBinReportsItsCentreFrequency)
{
    phasevocoder pv;
    ASSERT_TRUE (pv.init (44100.0f, 4096, 2048));
    std::vector<float> block (2048, 0.0f), frame (4098);
    pv.analyse (block.data(), frame.data(), 2048);
    // A silent bin reports its own centre. Bin 37 reports 37·44100/4096 ≈ 398.3 Hz.
    EXPECT_FLOAT_EQ (frame[2 * 37 + 1], 37.0f * 44100.0f / 4096.0f);
}

// An unedited round trip through the transposer returns the input after a fixed latency:
// six blocks of 2,048 plus the one-sample offset of its first analysed block. The window pair
// does not overlap-add to a flat sum, so the level ripples between about -1.4 dB and 0 dB
// with the position inside the 2,048-sample hop.
TEST (SpectralTransposer, UneditedRoundTripReturnsTheInputAfterItsLatency)
{
    // 6·2048+1 = 12289 samples.
    constexpr int latency = 6 * 2048 + 1;

    for (double r : kRates)
    {
        const int rate = (int) r;
        SCOPED_TRACE (rate);
        spectraltransposer st;
        ASSERT_TRUE (st.init (rate));

        std::vector<float> in, out;
        // Eight hops of output are collected after the latency.
        const int total = latency + 8 * 2048;
        for (int i = 0; i < total; ++i)
        {
            const float x = (float) (0.5 * std::sin (2.0 * kPi * 440.0 * i / rate) + 0.3 * std::sin (2.0 * kPi * 1234.5 * i / rate));
            in.push_back (x);
            st.pushSample (x);
            out.push_back (st.pullSample());
        }

        // Every output before the first 12288 samples is exactly zero.
        for (int i = 0; i < 6 * 2048; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << i;

        // Squared error against the input delayed by lag, divided by the signal energy. The first
        // hop after the latency is skipped. A result of 0.02 is an error about 17 dB below the
        // signal.
        auto mismatch = [&] (int lag)
        {
            double error = 0.0, energy = 0.0;
            for (int i = latency + 2048; i < total; ++i)
            {
                const double d = out[(size_t) i] - in[(size_t) (i - lag)];
                error += d * d;
                energy += (double) in[(size_t) (i - lag)] * in[(size_t) (i - lag)];
            }
            return error / energy;
        };

        EXPECT_LT (mismatch (latency), 0.02);
        // The error must be smallest at exactly the latency, which pins the delay to the sample.
        EXPECT_LT (mismatch (latency), mismatch (latency - 1));
        EXPECT_LT (mismatch (latency), mismatch (latency + 1));
    }

    // an impulse comes back as an impulse, at the latency, with its level inside the ripple
    spectraltransposer st;
    ASSERT_TRUE (st.init (48000));
    std::vector<float> out;
    for (int i = 0; i < latency + 10000; ++i)
    {
        // A single unit impulse at sample 5000, with silence on either side.
        st.pushSample (i == 5000 ? 1.0f : 0.0f);
        out.push_back (st.pullSample());
    }
    // The lower bound of 0.84 sits just under the -1.4 dB edge of the ripple, which is about 0.85.
    EXPECT_GT (out[(size_t) (5000 + latency)], 0.84f);
    EXPECT_LE (out[(size_t) (5000 + latency)], 1.0f);
    EXPECT_NEAR (out[(size_t) (5000 + latency - 1)], 0.0f, 1e-3f);
    EXPECT_NEAR (out[(size_t) (5000 + latency + 1)], 0.0f, 1e-3f);
}

TEST (SpectralTransposer, ReinitialisingForANewRateMovesTheBinFrequencies)
{
    spectraltransposer st;
    ASSERT_TRUE (st.init (44100));
    // Repeating the current rate, or passing 0, returns false and leaves sampleRate at 44100.
    EXPECT_FALSE (st.init (44100));
    EXPECT_FALSE (st.init (0));
    EXPECT_EQ (st.sampleRate, 44100);

    ASSERT_TRUE (st.init (96000));
    EXPECT_EQ (st.sampleRate, 96000);
    // At 96 kHz each bin is 48000/2048 = 23.4375 Hz wide, the same as 96000/4096.
    EXPECT_FLOAT_EQ (st.binWidth, 48000.0f / 2048.0f);

    // After 2049 silent samples, the silent bin 10 must report 10·96000/4096 = 234.375 Hz, the
    // centre at the new rate.
    for (int i = 0; i < 2049; ++i)
        st.pushSample (0.0f);
    EXPECT_FLOAT_EQ (st.frequencies[10], 10.0f * 96000.0f / 4096.0f);
}
