// The first-launch template kick played under a running host transport at several tempos and
// rates: curves set in milliseconds sound the same at every tempo and rate; curves set in
// beats stretch with the tempo; presets stored at one rate play the same at another.
#include <gtest/gtest.h>
#include "SoundTestRig.h"
#include "FILES/EmbeddedResources.h"
#include "FILES/PresetFiles.h"

using namespace soundtest;

namespace
{
    struct HostClock : juce::AudioPlayHead
    {
        PositionInfo info;
        juce::Optional<PositionInfo> getPosition() const override { return info; }
    };

    // What is heard of one kick: its pitch and level every `step` ms.
    struct Heard
    {
        double rate = 0.0;
        std::vector<float> out;

        double hzAt (double ms, double windowMs) const
        {
            const auto from = (size_t) (ms * rate / 1000.0);
            return measureFrequency (out, rate, from, from + (size_t) (windowMs * rate / 1000.0));
        }
        float levelAt (double ms, double windowMs) const
        {
            const auto from = (size_t) (ms * rate / 1000.0);
            return peakOf (out, from, from + (size_t) (windowMs * rate / 1000.0));
        }
        // The first time (ms) after which the kick stays below `level`.
        double endBelow (float level) const
        {
            size_t i = out.size();
            while (i > 0 && std::abs (out[i - 1]) < level)
                --i;
            return (double) i * 1000.0 / rate;
        }
    };

    Heard listen (Rig& rig, double seconds)
    {
        Heard h;
        h.rate = rig.rate;
        h.out = rig.play ((int) (seconds * rig.rate), 69);
        EXPECT_TRUE (allFinite (h.out));
        return h;
    }

    // The template kick on sound 0, its pitch and level curves set in beats when asked, then
    // one note with the host playing at `bpm`.
    Heard playKick (double rate, double bpm, double curveBeats = 0.0, double seconds = 1.0)
    {
        Rig rig (rate, 256);
        rig.processor->forceOwnTransport = false;
        HostClock clock;
        clock.info.setBpm (bpm);
        clock.info.setIsPlaying (true);
        clock.info.setTimeInSamples (0);
        rig.processor->setPlayHead (&clock);

        EXPECT_TRUE (loadSnpTemplate (rig.e, "init_kick.snp"));
        if (curveBeats > 0.0)
            for (int c : { 0, 1 })
                rig.e.sounds[0].curves.slots[c].setLengthFromBeats (curveBeats);

        Heard h = listen (rig, seconds);
        rig.processor->setPlayHead (nullptr);
        EXPECT_DOUBLE_EQ (rig.e.timing.tempo, bpm);
        return h;
    }
}

TEST (TempoLength, AKickSetInMillisecondsSoundsTheSameAtEveryTempoAndRate)
{
    const Heard reference = playKick (48000.0, 60.0);
    // The template kick: a fall from 300 Hz over its 450 ms, silent after it.
    EXPECT_GT (reference.hzAt (5.0, 10.0), 150.0);
    EXPECT_NEAR (reference.endBelow (1.0e-3f), 450.0, 15.0);

    struct Case { double rate, bpm; };
    for (const auto& c : { Case { 48000.0, 240.0 }, Case { 44100.0, 120.0 }, Case { 96000.0, 60.0 } })
    {
        const Heard h = playKick (c.rate, c.bpm);
        for (double ms = 10.0; ms < 420.0; ms += 10.0)
        {
            const double want = reference.hzAt (ms, 25.0);
            EXPECT_NEAR (h.hzAt (ms, 25.0), want, want * 0.01) << c.rate << " Hz, " << c.bpm << " bpm, pitch at " << ms << " ms";
            const float level = reference.levelAt (ms, 25.0);
            EXPECT_NEAR (h.levelAt (ms, 25.0), level, juce::jmax (level * 0.01f, 1.0e-4f)) << c.rate << " Hz, " << c.bpm << " bpm, level at " << ms << " ms";
        }
        EXPECT_NEAR (h.endBelow (1.0e-3f), reference.endBelow (1.0e-3f), 5.0) << c.rate << " Hz, " << c.bpm << " bpm";
    }
}

TEST (TempoLength, AKickSetInBeatsStretchesWithTheTempo)
{
    // Two beats: 2,000 ms at 60 bpm, 500 ms at 240 bpm.
    const Heard slow = playKick (48000.0, 60.0, 2.0, 2.5);
    const Heard fast = playKick (48000.0, 240.0, 2.0);
    EXPECT_NEAR (fast.endBelow (1.0e-3f), 500.0, 25.0);
    EXPECT_NEAR (slow.endBelow (1.0e-3f) / fast.endBelow (1.0e-3f), 4.0, 0.05);
    // The same pitch course four times slower: the average pitch over a window four times longer
    // at four times the time.
    int compared = 0;
    for (double ms = 40.0; ms < 400.0; ms += 20.0)
    {
        const double a = fast.hzAt (ms, 25.0), b = slow.hzAt (4.0 * ms, 100.0);
        if (a > 0.0 && b > 0.0)
        {
            EXPECT_NEAR (b, a, a * 0.03) << "pitch at " << ms << " ms of the fast kick";
            ++compared;
        }
    }
    EXPECT_GT (compared, 10);
}

TEST (TempoLength, PresetsStoredAt44kPlayTheirCurvesAt48kInTheSameMilliseconds)
{
    const juce::TemporaryFile soundFile (".snp"), curveFile (".cvp");
    Heard stored;
    {
        Rig at44 (44100.0);
        ASSERT_TRUE (loadSnpTemplate (at44.e, "init_kick.snp"));
        at44.e.setCurrentCurve (1);
        ASSERT_TRUE (presets::writePreset (at44.e, soundFile.getFile(), presetSound));
        ASSERT_TRUE (presets::writePreset (at44.e, curveFile.getFile(), presetCurve));
        stored = listen (at44, 1.0);
    }
    EXPECT_NEAR (stored.endBelow (1.0e-3f), 450.0, 15.0);

    for (const int kind : { presetSound, presetCurve })
    {
        Rig at48 (48000.0);
        if (kind == presetCurve)
        {
            ASSERT_TRUE (loadSnpTemplate (at48.e, "init_kick.snp"));
            at48.e.setCurrentCurve (1);             // the amplitude curve
        }
        ASSERT_TRUE (presets::readPreset (at48.e, (kind == presetSound ? soundFile : curveFile).getFile(), kind, false, -1, false));
        const Heard h = listen (at48, 1.0);
        EXPECT_NEAR (h.endBelow (1.0e-3f), stored.endBelow (1.0e-3f), 3.0) << "preset kind " << kind;
        for (double ms = 10.0; ms < 420.0; ms += 30.0)
        {
            const double want = stored.hzAt (ms, 25.0);
            EXPECT_NEAR (h.hzAt (ms, 25.0), want, want * 0.01) << "preset kind " << kind << ", pitch at " << ms << " ms";
            const float level = stored.levelAt (ms, 25.0);
            EXPECT_NEAR (h.levelAt (ms, 25.0), level, juce::jmax (level * 0.01f, 1.0e-4f)) << "preset kind " << kind << ", level at " << ms << " ms";
        }
    }
}
