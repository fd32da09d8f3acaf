/*
 * Exercises the sample-to-curve conversion: a float range is handed to setRange, simplified into
 * anchors (mainPoints) and Bezier control points (curvePoints, three per segment plus one) by
 * calcCurve, calcBezier, findZeroCrossings or wtGrid, then measured, refined, written as a
 * wavetable or copied into an engine curve slot. Converter keeps the sample buffer next to the
 * converter and gathers every warning as "title message". Refinement needs prepareRefine, then the
 * static refine on the job, then finishRefine. ConversionEngine adds a running editor and a 0.1 s
 * sine file for playback checks.
 */
#include "EditorFixture.h"
#include "TestWavFiles.h"
#include "INTERFACE/SAMPLE/SampleConversion.h"

namespace
{
    // cycles of a sine over n frames, starting at phase `phase`.
    std::vector<float> sine (int n, double cycles, double phase = 0.0)
    {
        // Sample i sits at phase + 2π·cycles·i/n, so the buffer stops one step short of the last
        // whole cycle; n=4, cycles=1 gives 0, π/2, π and 3π/2 past the phase.
        std::vector<float> s ((size_t) n);
        for (int i = 0; i < n; ++i)
            s[(size_t) i] = (float) std::sin (phase + juce::MathConstants<double>::twoPi * cycles * i / n);
        return s;
    }

    struct Converter
    {
        // setRange receives a pointer into this vector, so the buffer is kept in the same object
        // as the converter that reads it.
        std::vector<float> data;
        SampleConversion c;
        std::vector<juce::String> warnings;
        explicit Converter (std::vector<float> d, double offset = 0.0, double in = 0.0, double out = 1.0) : data (std::move (d))
        {
            // Title and message are joined with one space, which is why the checks below search
            // with contains.
            c.warn = [this] (const juce::String& t, const juce::String& m) { warnings.push_back (t + " " + m); };
            c.setRange ({ data.data(), (int) data.size() }, offset, in, out);
        }
    };
}

TEST (SampleConversion, CalcCurveOnALineGivesTwoAnchors)
{
    std::vector<float> line (1000);
    for (int i = 0; i < 1000; ++i)
        line[(size_t) i] = -0.5f + (float) i / 1000.0f;
    // With 1000 samples, in 0.1 and out 0.9 select samples 100 to 899, so the anchors land at x
    // 0.1 and 899/1000 = 0.899.
    Converter t (line, 0.0, 0.1, 0.9);
    ASSERT_TRUE (t.c.calcCurve());
    EXPECT_EQ (t.c.mainPoints.size(), 2u);
    ASSERT_EQ (t.c.curvePoints.size(), 4u);
    EXPECT_NEAR (t.c.curvePoints.front().x, 0.1f, 1.0e-6f);
    EXPECT_NEAR (t.c.curvePoints.back().x, 0.9f - 0.001f, 1.0e-6f);
    // Handles continue the slope of the samples: the curve matches the line closely.
    t.c.updateCurveStats();
    // curveMatch reads as a percentage.
    EXPECT_GT (t.c.curveMatch, 99.0f);
}

TEST (SampleConversion, CalcBezierPutsAnchorsOnEveryPeakWithFlatHandles)
{
    // Four whole cycles, a quarter cycle after a crossing so the range starts off zero.
    Converter t (sine (4000, 4.0, 0.3));
    ASSERT_TRUE (t.c.calcBezier());
    const auto& m = t.c.mainPoints;
    // The ends, the 8 peaks and the largest value of the short rise after the last crossing.
    ASSERT_EQ (m.size(), 11u);
    for (size_t i = 1; i <= 8; ++i)
        EXPECT_NEAR (m[i].y, i % 2 == 1 ? 1.0f : -1.0f, 1.0e-3f) << i;
    const auto& p = t.c.curvePoints;
    // Each of the m−1 segments adds two handles and one anchor to the first anchor.
    ASSERT_EQ (p.size(), 3 * (m.size() - 1) + 1);
    // Interior anchor k sits at 3k; its incoming and outgoing handles at 3k−1 and 3k+1 share its
    // height, giving flat tangents on the peaks.
    for (size_t k = 1; k + 1 < m.size(); ++k)
    {
        EXPECT_FLOAT_EQ (p[3 * k - 1].y, p[3 * k].y) << k;
        EXPECT_FLOAT_EQ (p[3 * k + 1].y, p[3 * k].y) << k;
    }
}

TEST (SampleConversion, RangeLimitsToleranceAndErrors)
{
    // 65,536 samples are sampled, one more is refused and changes nothing.
    Converter big (std::vector<float> (65537, 0.25f));
    // out = 65536/65537 selects exactly 65,536 of the 65,537 samples, the largest count accepted.
    big.c.setRange ({ big.data.data(), 65537 }, 0.0, 0.0, 65536.0 / 65537.0);
    EXPECT_TRUE (big.c.sampleRange());
    EXPECT_EQ (big.c.rangeSamples.size(), 65536u);
    // Known points are planted so the refused calcCurve below can be seen to leave them untouched.
    big.c.curvePoints = { { 0.0f, 0.0f }, { 0.3f, 0.0f }, { 0.6f, 0.0f }, { 1.0f, 0.0f } };
    big.c.setRange ({ big.data.data(), 65537 }, 0.0, 0.0, 1.0);
    EXPECT_FALSE (big.c.calcCurve());
    EXPECT_EQ (big.c.curvePoints.size(), 4u);
    ASSERT_EQ (big.warnings.size(), 1u);
    EXPECT_TRUE (big.warnings[0].contains ("too much samples to convert (65537) max is 65536"));

    // An empty range reports instead of throwing; statistics of a zero span stay finite.
    Converter empty (sine (100, 1.0), 0.0, 0.5, 0.5);
    EXPECT_FALSE (empty.c.calcCurve());
    EXPECT_TRUE (empty.warnings.back().contains ("Not enough points to simplify"));
    empty.c.updateCurveStats();
    EXPECT_TRUE (std::isfinite (empty.c.curveMatch));

    SampleConversion c;
    // "-" (fewer points) is the positive direction.
    c.scaleTolerance (1.0f, false);
    // One step without the flag and one with it give 0.012 then 0.015, so the flagged step
    // multiplies by 1.25.
    EXPECT_FLOAT_EQ (c.tolerance, 0.012f);
    c.scaleTolerance (1.0f, true);
    EXPECT_FLOAT_EQ (c.tolerance, 0.015f);
    for (int i = 0; i < 40; ++i)
        c.scaleTolerance (-1.0f, false);
    // Forty steps down stop at the floor 0.0005/64 and forty steps up at the ceiling 1.0, so
    // scaleTolerance clamps at both ends.
    EXPECT_FLOAT_EQ (c.tolerance, 0.0005f / 64.0f);
    for (int i = 0; i < 40; ++i)
        c.scaleTolerance (1.0f, false);
    EXPECT_FLOAT_EQ (c.tolerance, 1.0f);

    // A noisy range of 60,000 samples simplifies without deep recursion.
    std::vector<float> noise (60000);
    // A fixed seed keeps the noise, and so the anchor count, the same on every run.
    juce::Random r (3);
    for (auto& v : noise)
        v = r.nextFloat() * 2.0f - 1.0f;
    Converter rough (noise);
    rough.c.tolerance = rough.c.minTolerance;
    EXPECT_TRUE (rough.c.calcCurve());
    // At the smallest tolerance nearly every noisy sample survives as an anchor.
    EXPECT_GT (rough.c.mainPoints.size(), 50000u);
}

TEST (SampleConversion, RefinementLowersTheDeviation)
{
    Converter t (sine (2000, 2.0, 0.2));
    t.c.tolerance = 0.2f;
    ASSERT_TRUE (t.c.calcCurve());
    // Straight handles: a poor fit that refinement can improve.
    t.c.makeLinearTangents (false);
    t.c.updateCurveStats();
    const float before = t.c.totalDeviation;

    SampleConversion::RefineJob job;
    // prepareRefine fills the job from the current points; refine works only on the job, and
    // finishRefine copies the result back and updates the statistics.
    ASSERT_TRUE (t.c.prepareRefine (false, job));
    SampleConversion::refine (job, {}, [] { return false; });
    t.c.finishRefine (job, false);
    EXPECT_LT (t.c.totalDeviation, before * 0.9f);
    // 16 % 4 is 0.
    EXPECT_EQ (t.c.refineOrder, 16 % 4);

    // A second run reports "Preparing..." first, then its progress after every segment; the
    // exit test is polled once a pass.
    ASSERT_TRUE (t.c.prepareRefine (false, job));
    // S is the number of segments between anchors.
    const int S = t.c.mainPointCount() - 1;
    ASSERT_GT (S, 1);
    std::vector<std::pair<double, juce::String>> reports;
    int exitPolls = 0;
    // The status callback reads job.status under job.statusLock and progress through an atomic
    // load.
    SampleConversion::refine (job,
        [&job, &reports]
        {
            const juce::ScopedLock sl (job.statusLock);
            reports.push_back ({ job.progress.load(), job.status });
        },
        [&exitPolls] { ++exitPolls; return false; });
    EXPECT_EQ (exitPolls, job.passes);
    // One "Preparing..." report plus one per segment per pass; with S=5 and 16 passes that is 81
    // reports.
    ASSERT_EQ ((int) reports.size(), 1 + S * job.passes);
    EXPECT_EQ (reports[0].first, -1.0);
    EXPECT_EQ (reports[0].second, "Preparing...");
    EXPECT_EQ (reports[1].second, "pass: 0 / 16\r\nsegment: 0 / " + juce::String (S));
    // After the first segment of 16 passes over S segments, progress is 1/(16·S).
    EXPECT_DOUBLE_EQ (reports[2].first, 1.0 / (S * 16.0));
    EXPECT_EQ (reports.back().second, "pass: 15 / 16\r\nsegment: " + juce::String (S - 1) + " / " + juce::String (S));

    SampleConversion none;
    std::vector<juce::String> w;
    none.warn = [&] (const juce::String& title, const juce::String&) { w.push_back (title); };
    // A converter with no points refuses to prepare and warns under the title "warning".
    EXPECT_FALSE (none.prepareRefine (false, job));
    EXPECT_EQ (w, std::vector<juce::String> { "warning" });
}

TEST (SampleConversion, WtGridAndRenderWriteWholeCycles)
{
    // 2.5 cycles starting just after a crossing: crossings 0..4 inside the range.
    Converter t (sine (5000, 2.5, 0.05));
    // true keeps crossings 0, 2 and 4 and false keeps 1 and 3, so the flag picks one crossing
    // direction.
    t.c.findZeroCrossings (true);
    ASSERT_EQ (t.c.mainPoints.size(), 5u);   // start, crossings 0, 2, 4, end
    t.c.findZeroCrossings (false);
    ASSERT_EQ (t.c.mainPoints.size(), 4u);   // start, crossings 1, 3, end
    ASSERT_TRUE (t.c.wtGrid (true));
    EXPECT_TRUE (t.c.wtGridOn);
    // Five anchors give four cycles, each rendered to 2048 samples.
    EXPECT_EQ (t.c.mainPointCount(), 5);

    TestWavFiles files;
    const auto chosen = files.folder.getChildFile ("slices.txt");
    // The chosen name ends in .txt but the file is written as slices.wav.
    ASSERT_TRUE (t.c.writeWavetable (chosen).wasOk());
    const auto written = files.folder.getChildFile ("slices.wav");
    ASSERT_TRUE (written.existsAsFile());
    // A 44-byte header plus 4 cycles × 2048 samples × 4 bytes per sample.
    EXPECT_EQ (written.getSize(), 44 + 4 * 2048 * 4);

    const auto cycles = t.c.renderWavetableSlices();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (written.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 4 * 2048);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    juce::AudioBuffer<float> back (1, 4 * 2048);
    reader->read (&back, 0, 4 * 2048, 0, true, false);
    for (int i = 0; i < 4 * 2048; i += 97)
        EXPECT_EQ (back.getSample (0, i), cycles[(size_t) i]) << i;
    // A cycle from crossing to crossing starts near zero.
    EXPECT_NEAR (cycles[2048], 0.0f, 0.01f);

    // A name in capitals keeps its name; too many anchors refuse instead of writing stale data.
    EXPECT_EQ (SampleConversion::wavetableTarget (files.folder.getChildFile ("A.WAV")).getFileName(), "A.WAV");
    // 3·256+1 points make 256 segments, more than the renderer accepts.
    t.c.curvePoints.assign (3 * 256 + 1, { 0.5f, 0.0f });
    EXPECT_TRUE (t.c.renderWavetableSlices().empty());
    EXPECT_TRUE (t.c.writeWavetable (files.folder.getChildFile ("many.wav")).failed());
    EXPECT_FALSE (files.folder.getChildFile ("many.wav").exists());
    // A single anchor writes a table without frames.
    t.c.curvePoints.resize (2);
    ASSERT_TRUE (t.c.writeWavetable (files.folder.getChildFile ("one.wav")).wasOk());
    EXPECT_EQ (files.folder.getChildFile ("one.wav").getSize(), 44);
}

struct ConversionEngine : EditorFixture
{
    TestWavFiles files;
    juce::File sineFile;
    void SetUp() override
    {
        EditorFixture::SetUp();
        // 4410 samples at 44,100 Hz last 100 ms, matching the in-memory sine used below.
        sineFile = files.write ("sine4.wav", { sine (4410, 4.0, 0.3) }, 44100.0);
    }
    float playNote()
    {
        juce::MidiBuffer midi;
        // Channel 1, note 48, velocity 100 at the start of the block; render returns a level the
        // tests compare with 0.05.
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        return render (12000, midi);
    }
};

TEST_F (ConversionEngine, ToOscCurveFillsCurveFourAndTheLimitHolds)
{
    auto& e = engine();
    std::vector<float> data = sine (4410, 4.0, 0.3);
    SampleConversion c;
    std::vector<juce::String> warnings;
    c.warn = [&] (const juce::String&, const juce::String& m) { warnings.push_back (m); };
    c.setRange ({ data.data(), (int) data.size() }, 0.0, 0.0, 1.0);
    ASSERT_TRUE (c.calcBezier());
    const int n = (int) c.curvePoints.size();
    // Index 0 fills curve slot 4 and index 1 fills slot 5, and the converted slot becomes the
    // current curve.
    ASSERT_TRUE (c.convertToOscCurve (e, 0));
    const auto& curve = e.sounds[e.currentSound].curves.slots[4];
    EXPECT_EQ (curve.pointCount(), n);
    EXPECT_EQ (e.currentCurve, 4);
    EXPECT_FLOAT_EQ (curve.x[0], 0.0f);
    EXPECT_FLOAT_EQ (curve.x[n - 1], 1.0f);
    // 100 ms of source at 44,100 Hz scaled by the engine rate gives 100·48000/44100 ≈ 108.84 ms.
    EXPECT_NEAR (curve.settings.lengthMs, 100.0 * 48000.0 / 44100.0, 0.01);
    EXPECT_EQ (undoEntries ("sample to bezier osc curve"), 1);

    // Oscillator A on its Bezier engine plays the converted curve.
    SampleConversion::setSoundParameter (e, e.currentSound, 101, e.soundParams[101].toNormalised (6.0));
    EXPECT_GT (playNote(), 0.05f);

    // 1,023 points convert; 1,024 are refused with their message and change nothing.
    c.curvePoints.assign (1023, { 0.0f, 0.0f });
    for (int i = 0; i < 1023; ++i)
        c.curvePoints[(size_t) i].x = (float) i / 1022.0f;
    EXPECT_TRUE (c.convertToOscCurve (e, 1));
    EXPECT_EQ (e.sounds[e.currentSound].curves.slots[5].pointCount(), 1023);
    c.curvePoints.push_back ({ 1.0f, 0.0f });
    // 1,024 points exceed the limit; slot 5 still holds the earlier 1,023.
    EXPECT_FALSE (c.convertToOscCurve (e, 1));
    ASSERT_FALSE (warnings.empty());
    EXPECT_EQ (warnings.back(), "too many points to convert to cv, try reducing..\r\n1024 max: 1024");
    EXPECT_EQ (e.sounds[e.currentSound].curves.slots[5].pointCount(), 1023);
}

TEST_F (ConversionEngine, ToOscCurveLengthFollowsTheRangeAndTheEngineRate)
{
    auto& e = engine();
    std::vector<float> data = sine (44100, 4.0, 0.3);
    // Range samples, engine rate, expected length in ms.
    const struct { int frames; double rate; double ms; } cases[] {
        { 4410, 44100.0, 100.0 }, { 4410, 88200.0, 200.0 }, { 441, 44100.0, 10.0 }, { 200, 44100.0, 10.0 } };
    for (const auto& k : cases)
    {
        // The engine rate is changed before each conversion, since the length depends on it.
        processor->prepareToPlay (k.rate, block);
        SampleConversion c;
        c.setRange ({ data.data(), (int) data.size() }, 0.0, 0.0, k.frames / 44100.0);
        c.curvePoints = { { 0.0f, 0.0f }, { 0.01f, 0.5f }, { 0.02f, 0.5f }, { (float) (k.frames / 44100.0), 0.0f } };
        ASSERT_TRUE (c.convertToOscCurve (e, 0));
        const auto& curve = e.sounds[e.currentSound].curves.slots[4];
        EXPECT_NEAR (curve.settings.lengthMs, k.ms, 1.0e-6) << k.frames << " at " << k.rate;
        // lengthSamples truncates ms/1000·rate; 200 ms at 88,200 Hz gives 17,640.
        EXPECT_EQ (curve.settings.lengthSamples, (int) (k.ms / 1000.0 * k.rate)) << k.frames << " at " << k.rate;
    }
}

TEST_F (ConversionEngine, ReloadAsWavetableSwitchesEngineAndSlot)
{
    auto& e = engine();
    const int s = e.currentSound;
    std::vector<float> data = sine (4410, 4.0, 0.3);
    SampleConversion c;
    c.setRange ({ data.data(), (int) data.size() }, 0.0, 0.0, 1.0);
    ASSERT_TRUE (c.wtGrid (true));
    const auto file = files.folder.getChildFile ("table.wav");
    ASSERT_TRUE (c.writeWavetable (file).wasOk());
    ASSERT_TRUE (SampleConversion::reloadAsWavetable (e, s, 0, file));
    // Reloading sets sound parameter 101 to 2, the same number stored as the generator kind, and
    // points the sampler slot at the written file.
    EXPECT_EQ ((int) std::lround (e.soundParams[101].fromNormalised (e.soundParamValues[s][101])), 2);
    EXPECT_EQ (e.sounds[s].generators[0].generatorKind, 2);
    EXPECT_EQ (juce::File (e.sounds[s].generators[0].samplerSlot.filePath), file);
    EXPECT_GT (playNote(), 0.05f);
}
