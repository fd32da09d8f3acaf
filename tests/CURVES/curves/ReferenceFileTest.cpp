#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "CURVES/ReferenceFile.h"
#include "TestWavFiles.h"

#include <cmath>

namespace
{
    // A reference file at 44.1 kHz that records its log lines and warnings.
    struct ReferenceRig
    {
        double rate = 44100.0;
        T_REFFILE ref;
        juce::StringArray log, alerts;

        ReferenceRig()
        {
            ref.sampleRate = &rate;
            ref.log = [this] (const juce::String& line) { log.add (line); };
            ref.alert = [this] (const juce::String& title, const juce::String& message) { alerts.add (title + "|" + message); };
        }
    };

    // Frequency of the crossing nearest to a position.
    const T_REFFILE::T_ZERO_CROSS& crossingNear (const std::vector<T_REFFILE::T_ZERO_CROSS>& guide, double position)
    {
        size_t best = 0;
        for (size_t i = 0; i < guide.size(); ++i)
            if (std::abs (guide[i].position - position) < std::abs (guide[best].position - position))
                best = i;
        return guide[best];
    }
}

// The synthetic kick's pitch guide falls from about 150 Hz to about 50 Hz and its amplitude
// guide decays; the pre-filter's delay is taken out of the crossing positions.
TEST (ReferenceFile, KickGivesFallingPitchAndDecayingAmplitude)
{
    TestWavFiles files;
    const auto wav = files.write ("kick.wav", { TestWavFiles::kick (44100.0, 0.6) }, 44100.0);

    ReferenceRig rig;
    EXPECT_FALSE (rig.ref.hasStorage());   // nothing is allocated before a reference loads

    ReferenceSettings request;
    request.path = wav.getFullPathName();
    request.smoothAmplitude = false;
    rig.ref.setReference (request);
    ASSERT_TRUE (rig.ref.loaded);
    EXPECT_TRUE (rig.ref.hasStorage());
    EXPECT_GT (rig.ref.length, 25000);

    const auto& pitch = rig.ref.zeroCrossings;
    ASSERT_GT (pitch.size(), 20u);
    EXPECT_EQ (pitch.front().position, 0.0);
    EXPECT_EQ (pitch.back().position, (double) rig.ref.length);
    // The first crossing measures its gap from the pre-filter's ringing before the onset;
    // from the second on, the estimates follow the sweep down.
    float highest = 0.0f;
    for (auto& z : pitch)
        highest = std::max (highest, z.frequency);
    EXPECT_NEAR (highest, 135.0, 15.0);
    EXPECT_NEAR (pitch[2].frequency, highest, 1.0e-3f);
    EXPECT_NEAR (pitch.back().frequency, 52.0, 6.0);
    for (size_t i = 3; i < pitch.size(); ++i)
        EXPECT_LE (pitch[i].frequency, pitch[i - 1].frequency * 1.05f) << i;

    const auto& amp = rig.ref.ampDots;
    ASSERT_GT (amp.size(), 20u);
    EXPECT_GT (rig.ref.amplitudeAt (1000), 0.8f);
    EXPECT_LT (rig.ref.amplitudeAt (rig.ref.length / 2), 0.35f);
    EXPECT_LT (rig.ref.amplitudeAt (rig.ref.length - 2000), 0.1f);

    // Without the pre-filter the crossings land where the filtered analysis put them.
    const auto filtered = pitch;
    request.preFilter = false;
    rig.ref.setReference (request);
    for (double at : { 2000.0, 4410.0, 8000.0 })
        EXPECT_NEAR (crossingNear (rig.ref.zeroCrossings, at).position, crossingNear (filtered, at).position, 3.0) << at;

    // Smoothing resamples both guides to 512 entries; amplitudes stay within 0..1.
    rig.ref.smoothAmplitudeGuide();
    rig.ref.smoothPitchGuide();
    ASSERT_EQ (rig.ref.ampDots.size(), 512u);
    ASSERT_EQ (rig.ref.zeroCrossings.size(), 512u);
    for (auto& d : rig.ref.ampDots)
        EXPECT_TRUE (d.peak >= 0.0f && d.peak <= 1.0f);
    EXPECT_GT (rig.ref.ampDots[10].peak, rig.ref.ampDots[300].peak);
    EXPECT_GT (rig.ref.zeroCrossings[5].frequency, rig.ref.zeroCrossings[400].frequency);

    // After a Savitzky-Golay smoothing a moving average works on 128 entries.
    rig.ref.averagePitchGuide (2);
    EXPECT_EQ (rig.ref.zeroCrossings.size(), 128u);
}

// A path that names no file changes nothing. Any other file first clears the loaded
// reference, once no audio block may still read its samples: a file of another format or one
// too long leaves no reference, a silent one loads with length 0 and boundary guides only.
TEST (ReferenceFile, BadInputClearsOrKeepsTheReference)
{
    TestWavFiles files;
    const auto good = files.write ("good.wav", { TestWavFiles::kick (44100.0, 0.3) }, 44100.0);
    const auto silent = files.write ("silent.wav", { std::vector<float> (4000, 0.0f) }, 44100.0);
    const auto foreign = files.folder.getChildFile ("notes.wav");
    foreign.replaceWithText ("this is a text file, not a wave file");

    ReferenceRig rig;
    ReferenceSettings request;
    auto loadGood = [&]
    {
        request.path = good.getFullPathName();
        rig.ref.setReference (request);
        ASSERT_TRUE (rig.ref.loaded);
        rig.ref.playing = true;
    };
    loadGood();
    const int length = rig.ref.length;
    const auto crossings = rig.ref.zeroCrossings.size();
    const auto dots = rig.ref.ampDots.size();
    const std::vector<float> samples (rig.ref.getSamples(), rig.ref.getSamples() + length);

    // Nothing to read: the reference plays on, guides and all.
    int waits = 0;
    bool quietWhenWaited = true, intactWhenWaited = true;
    rig.ref.waitForAudio = [&]
    {
        ++waits;
        quietWhenWaited = quietWhenWaited && ! rig.ref.loaded && ! rig.ref.playing;
        intactWhenWaited = intactWhenWaited && rig.ref.getSamples()[100] == samples[100];
    };
    struct Kept { juce::String path; juce::String logged; };
    const Kept kept[] = {
        { files.folder.getChildFile ("missing.wav").getFullPathName(), "_Error reference file not found" },
        { files.folder.getFullPathName(), "_Error reference file not found" },
        { "", "_Error reference file: no file given" },
    };
    for (const auto& c : kept)
    {
        rig.log.clear();
        request.path = c.path;
        rig.ref.setReference (request);
        ASSERT_FALSE (rig.log.isEmpty()) << c.path;
        EXPECT_TRUE (rig.log[0].startsWith (c.logged)) << rig.log[0];
        EXPECT_TRUE (rig.ref.loaded && rig.ref.playing) << c.path;
        EXPECT_EQ (rig.ref.length, length);
        EXPECT_EQ (rig.ref.zeroCrossings.size(), crossings);
        EXPECT_EQ (rig.ref.ampDots.size(), dots);
        EXPECT_TRUE (std::equal (samples.begin(), samples.end(), rig.ref.getSamples())) << c.path;
    }
    EXPECT_EQ (waits, 0);
    EXPECT_TRUE (rig.alerts.isEmpty());

    // A file of another format: cleared, nothing loaded, and the analysis says so.
    rig.log.clear();
    request.path = foreign.getFullPathName();
    rig.ref.setReference (request);
    EXPECT_TRUE (rig.log[0].startsWith ("_Error reference file is not a readable audio file")) << rig.log[0];
    EXPECT_EQ (waits, 1);
    EXPECT_TRUE (quietWhenWaited && intactWhenWaited);
    EXPECT_FALSE (rig.ref.loaded || rig.ref.playing);
    EXPECT_EQ (rig.ref.length, 0);
    EXPECT_TRUE (rig.ref.zeroCrossings.empty() && rig.ref.ampDots.empty());
    EXPECT_TRUE (std::all_of (rig.ref.getSamples(), rig.ref.getSamples() + length, [] (float v) { return v == 0.0f; }));
    EXPECT_EQ (rig.alerts.joinIntoString (","), "Mmmm..|no reference file currently loaded");

    // Too long (here an empty crop range): the length warning, and no reference.
    loadGood();
    rig.alerts.clear();
    rig.ref.cropStart = rig.ref.cropEnd = 0.5f;
    EXPECT_FALSE (rig.ref.loadWav (good.getFullPathName(), true));
    EXPECT_EQ (rig.alerts.joinIntoString (","), "error|File is too long.. \n max allowed size is 882000 samples ~ 20 seconds @44k");
    EXPECT_FALSE (rig.ref.loaded);
    EXPECT_EQ (rig.ref.length, 0);
    EXPECT_TRUE (rig.ref.zeroCrossings.empty());
    rig.ref.cropStart = 0.0f;
    rig.ref.cropEnd = 1.0f;

    // Silent: loaded with length 0; the guides hold their boundary entries only.
    loadGood();
    request.path = silent.getFullPathName();
    request.smoothAmplitude = false;
    rig.ref.setReference (request);
    EXPECT_TRUE (rig.ref.loaded);
    EXPECT_FALSE (rig.ref.playing);
    EXPECT_EQ (rig.ref.length, 0);
    EXPECT_EQ (rig.ref.fileLength, 4000);
    EXPECT_EQ (rig.ref.getSamples()[100], 0.0f);
    EXPECT_EQ (rig.ref.zeroCrossings.size(), 2u);
    EXPECT_EQ (rig.ref.ampDots.size(), 2u);

    // Analysis without a reference warns and keeps the (empty) guides.
    T_REFFILE empty;
    juce::StringArray warnings;
    empty.alert = [&] (const juce::String& t, const juce::String& m) { warnings.add (t + "|" + m); };
    empty.analyse();
    EXPECT_EQ (warnings.joinIntoString (","), "Mmmm..|no reference file currently loaded");
}

// An all-zero file as the first reference: loaded with length 0, and its analysis yields the
// four boundary entries, with or without the pre-filter.
TEST (ReferenceFile, SilentFirstReferenceAnalysesToItsBoundaries)
{
    TestWavFiles files;
    const auto silent = files.write ("silent.wav", { std::vector<float> (4000, 0.0f) }, 44100.0);
    for (bool preFilter : { true, false })
    {
        ReferenceRig rig;
        ReferenceSettings request;
        request.path = silent.getFullPathName();
        request.preFilter = preFilter;
        request.smoothAmplitude = false;
        rig.ref.setReference (request);
        EXPECT_TRUE (rig.alerts.isEmpty()) << rig.alerts.joinIntoString (",");
        EXPECT_TRUE (rig.ref.loaded);
        EXPECT_EQ (rig.ref.length, 0);
        ASSERT_EQ (rig.ref.zeroCrossings.size(), 2u) << preFilter;
        ASSERT_EQ (rig.ref.ampDots.size(), 2u) << preFilter;
        for (const auto& z : rig.ref.zeroCrossings)
            EXPECT_TRUE (z.position == 0.0 && z.frequency == 0.0f && ! z.rising);
        for (const auto& d : rig.ref.ampDots)
            EXPECT_TRUE (d.index == 0 && d.peak == 0.0f && d.value == 0.0f);
    }
}

// A steady 100 Hz sine crosses zero every 220.5 samples: the crossings are stored where the
// signal crosses, and the pitch guide reads each estimate at the middle of the half period
// it measured, a quarter period earlier. A resampled guide is read where it stands.
TEST (ReferenceFile, CrossingsStoredWhereTheyLie)
{
    TestWavFiles files;
    std::vector<float> tone (22050);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) std::sin (juce::MathConstants<double>::twoPi * 100.0 * (double) i / 44100.0);

    ReferenceRig rig;
    ReferenceSettings request;
    request.path = files.write ("tone.wav", { tone }, 44100.0).getFullPathName();
    request.preFilter = false;
    request.smoothAmplitude = false;
    rig.ref.setReference (request);
    const auto& stored = rig.ref.zeroCrossings;
    ASSERT_GT (stored.size(), 90u);
    const auto read = rig.ref.pitchGuide();
    ASSERT_EQ (read.size(), stored.size());
    EXPECT_EQ (read.front().position, 0.0);
    EXPECT_EQ (read.back().position, stored.back().position);
    for (size_t k = 1; k + 1 < stored.size(); ++k)
    {
        EXPECT_NEAR (stored[k].position, 220.5 * std::round (stored[k].position / 220.5), 0.05) << k;
        EXPECT_NEAR (stored[k].frequency, 100.0f, 0.05f) << k;
        EXPECT_NEAR (read[k].position, stored[k].position - 110.25, 0.01) << k;
    }

    rig.ref.resamplePitchGuide (64);
    const auto resampled = rig.ref.pitchGuide();
    for (size_t k = 0; k < resampled.size(); ++k)
        EXPECT_EQ (resampled[k].position, rig.ref.zeroCrossings[k].position) << k;
}

// A stereo file at another rate is summed and resampled channel by channel: the second
// channel does not start from what the first one left in the interpolator.
TEST (ReferenceFile, StereoFileAtAnotherRateIsSummedChannelByChannel)
{
    TestWavFiles files;
    const int n = 4800;
    std::vector<float> left ((size_t) n, 0.5f), right ((size_t) n, 0.0f);
    for (int i = 0; i < 400; ++i)   // a smooth start, so the interpolator does not overshoot
        left[(size_t) i] = 0.25f * (1.0f - std::cos (juce::MathConstants<float>::pi * (float) i / 400.0f));
    const auto wav = files.write ("stereo48k.wav", { left, right }, 48000.0);

    ReferenceRig rig;
    ASSERT_TRUE (rig.ref.loadWav (wav.getFullPathName(), false));
    // ceil (4800 x 44100 / 48000) = 4410 samples: silent at the start (the right channel
    // holds nothing of the left one's end), the steady level is the peak.
    const float* s = rig.ref.getSamples();
    for (int i = 0; i < 3; ++i)
        EXPECT_LT (std::abs (s[i]), 0.01f) << i;
    EXPECT_NEAR (s[2000], 1.0f, 1.0e-3f);
    EXPECT_EQ (s[4410], 0.0f);
}

// A reference shorter than 512 samples smooths and averages to finite guides, however
// often the smoothing is repeated.
TEST (ReferenceFile, ShortReferenceSmoothsToFiniteGuides)
{
    TestWavFiles files;
    std::vector<float> burst (240, 0.0f);
    for (size_t i = 0; i < 200; ++i)
        burst[i] = (float) (std::sin (0.3 * (double) i) * std::exp (-(double) i / 120.0));
    burst[200] = 0.5f;   // the reference is 200 samples long: its resampled guides repeat indices
    const auto wav = files.write ("short.wav", { burst }, 44100.0);

    ReferenceRig rig;
    ReferenceSettings request;
    request.path = wav.getFullPathName();
    request.preFilter = false;
    rig.ref.setReference (request);
    ASSERT_TRUE (rig.ref.loaded);
    ASSERT_EQ (rig.ref.length, 200);

    for (int round = 0; round < 3; ++round)
    {
        rig.ref.smoothAmplitudeGuide();
        rig.ref.smoothPitchGuide();
    }
    rig.ref.averageAmplitudeGuide (2);
    rig.ref.averagePitchGuide (2);
    for (auto& d : rig.ref.ampDots)
        EXPECT_TRUE (std::isfinite (d.peak));
    for (auto& z : rig.ref.zeroCrossings)
        EXPECT_TRUE (std::isfinite (z.frequency));
    for (int s = 0; s <= rig.ref.length + 10; ++s)
        ASSERT_TRUE (std::isfinite (rig.ref.amplitudeAt (s)) && std::isfinite (rig.ref.pitchAt (s))) << s;
}

// Analysis edge cases: a signal that never changes sign, the running-peak threshold, the
// guides' boundary entries and the two passes of moving average.
TEST (ReferenceFile, AnalysisBoundariesAndAverages)
{
    TestWavFiles files;
    ReferenceRig rig;
    ReferenceSettings request;
    request.preFilter = false;
    request.smoothAmplitude = false;

    std::vector<float> positive (3000);
    for (size_t i = 0; i < positive.size(); ++i)
        positive[i] = (float) (0.2 + 0.8 * std::exp (-(double) i / 800.0));
    request.path = files.write ("positive.wav", { positive }, 44100.0).getFullPathName();
    rig.ref.setReference (request);
    const double L = rig.ref.length;
    ASSERT_EQ (rig.ref.zeroCrossings.size(), 2u);
    EXPECT_EQ (rig.ref.zeroCrossings[0].position, 0.0);
    EXPECT_EQ (rig.ref.zeroCrossings[0].frequency, 0.0f);
    EXPECT_EQ (rig.ref.zeroCrossings[1].position, L);
    ASSERT_EQ (rig.ref.ampDots.size(), 2u);
    EXPECT_EQ (rig.ref.ampDots[1].index, (int) L);

    // Half-cycles below 0.25 give amplitude dots but no crossings.
    std::vector<float> quiet (6000);
    for (size_t i = 0; i < quiet.size(); ++i)
        quiet[i] = (float) ((i < 2000 ? 1.0 : 0.1) * std::sin (juce::MathConstants<double>::twoPi * 100.0 * (double) i / 44100.0));
    request.path = files.write ("quiet.wav", { quiet }, 44100.0).getFullPathName();
    rig.ref.setReference (request);
    EXPECT_GT (rig.ref.ampDots.size(), rig.ref.zeroCrossings.size() + 10);

    // Two passes of the moving average on a fresh guide: last peak 0, first one untouched.
    const float first = rig.ref.ampDots.front().peak;
    rig.ref.averageAmplitudeGuide (2);
    EXPECT_EQ (rig.ref.ampDots.back().peak, 0.0f);
    EXPECT_EQ (rig.ref.ampDots.front().peak, first);
}

// The Savitzky-Golay weights of the smoothing sum to 1 and pass a quadratic unchanged.
TEST (ReferenceFile, SavitzkyGolayWeights)
{
    const SavitzkyGolayFilter f (12, -12, 2, 0, 1.0);
    ASSERT_EQ (f.weights.size(), 25u);
    double sum = 0.0, value = 0.0;
    for (int j = 0; j < 25; ++j)
    {
        sum += f.weights[(size_t) j];
        const double x = j;
        value += f.weights[(size_t) j] * (3.0 - 0.5 * x + 0.02 * x * x);
    }
    EXPECT_NEAR (sum, 1.0, 1e-9);
    EXPECT_NEAR (value, 3.0, 1e-9);   // the quadratic read at its first window position
    EXPECT_EQ (generalizedFactorial (5, 0), 1.0);
    EXPECT_EQ (generalizedFactorial (5, 3), 60.0);
}
