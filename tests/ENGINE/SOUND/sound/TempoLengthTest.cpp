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

namespace
{
    // A plain sine on sound 0 with the host's play head holding still at `beat` (its samples at the
    // tempo), row 0 of the matrix feeding curve `curve` into oscillator A's semitones at half
    // depth: a curve value v plays 12 v semitones above A4, in whole semitones.
    struct HeldHost
    {
        Rig rig { 48000.0, 512 };
        HostClock clock;

        HeldHost (double bpm, double beat, int curve)
        {
            rig.processor->forceOwnTransport = false;
            clock.info.setBpm (bpm);
            clock.info.setIsPlaying (true);
            clock.info.setTimeInSamples ((int64_t) std::llround (beat * 60.0 / bpm * rig.rate));
            rig.processor->setPlayHead (&clock);

            rig.set (0, oscId (1, 0), 0.0);
            rig.set (0, MatrixLayout::onId, 1.0);
            rig.set (0, MatrixLayout::rateId, 1);
            rig.set (0, MatrixLayout::sourceId (0), 34 + curve);
            rig.set (0, MatrixLayout::targetId (0), oscId (0, 11));
            rig.set (0, MatrixLayout::amountId (0), 0.5);
        }
        ~HeldHost() { rig.processor->setPlayHead (nullptr); }

        // The curve falling from 1 to 0 over its length, read by beats.
        Curve& fallingBeatLoop (int curve)
        {
            auto& c = rig.e.sounds[0].curves.slots[curve];
            c.reset (false);
            c.settings.beatLoop = 1;
            return c;
        }
    };
}

// A curve set in beats never runs longer than 40 s: set to 250 beats at 300 bpm (50 s) it
// loops every 200 beats. At beat 210 it reads 5 % in (value 0.95, 11 semitones up), not 84 %
// (0.16, 2 semitones up).
TEST (TempoLength, ACurveSetInBeatsLoopsWithinTheLengthLimit)
{
    HeldHost host (300.0, 210.0, 3);
    host.rig.e.setTempo (300.0, false);
    auto& curve = host.fallingBeatLoop (3);
    curve.setLengthFromBeats (250.0);
    EXPECT_EQ (curve.settings.lengthMs, 40000.0);

    const auto out = host.rig.play (9600);
    const double v = 2.0 - (210.0 + 511.0 / 9600.0) / 200.0;
    EXPECT_NEAR (host.rig.e.soundMatrices[0].rows[0].lastContribution, 0.5 * v, 1e-4);
    const double semitones = host.rig.e.soundParams[oscId (0, 11)].fromNormalised (0.5 + 0.5 * v);
    EXPECT_NEAR (measureFrequency (out, 48000.0, 2400, 9600), 440.0 * std::pow (2.0, semitones / 12.0), 1.0);
    EXPECT_NEAR (curve.settings.lengthBeats, 200.0, 1e-9);
}

// The oscillator wave lanes keep their milliseconds at a tempo change, so their beats follow
// the tempo: one beat at 150 bpm (400 ms) is 0.4 beats at 60 bpm.
TEST (TempoLength, TheWaveLanesKeepTheirMillisecondsAtATempoChange)
{
    for (const int lane : { 4, 5 })
    {
        HeldHost host (60.0, 0.3, lane);
        host.rig.e.setTempo (150.0, false);
        auto& curve = host.fallingBeatLoop (lane);
        curve.setLengthFromBeats (1.0);
        EXPECT_EQ (curve.settings.lengthMs, 400.0);

        host.rig.play (512);                 // the host's 60 bpm arrives with the block
        EXPECT_EQ (curve.settings.lengthMs, 400.0) << lane;
        EXPECT_NEAR (curve.settings.lengthBeats, 0.4, 1e-12) << lane;
        // At beat 0.3 + 511 samples the lane reads 3/4 of its 0.4 beats and a little more.
        const double q = (0.3 + 511.0 / 48000.0) / 0.4;
        EXPECT_NEAR (host.rig.e.soundMatrices[0].rows[0].lastContribution, 0.5 * (1.0 - q), 1e-4) << lane;
    }
}

// Before the host's transport reaches its start a beat-looped amplitude curve holds its first
// value (the part after the point of a negative position is negative), as at the start itself.
TEST (TempoLength, ABeatLoopedAmplitudeCurveHoldsItsStartInThePreRoll)
{
    const auto levelAt = [] (double beat)
    {
        HeldHost host (120.0, beat, 3);
        host.rig.set (0, MatrixLayout::onId, 0.0);
        host.rig.set (0, 35, 0.0);           // no amplitude envelope: the curve alone
        host.rig.set (0, 36, 1.0);
        host.fallingBeatLoop (1).setLengthFromBeats (1.0);
        const auto out = host.rig.play (4800);
        return peakOf (out, 2400, 4800);
    };
    const float start = levelAt (0.0);
    EXPECT_GT (start, 0.1f);
    EXPECT_NEAR (levelAt (-0.25), start, start * 0.01f);
}
