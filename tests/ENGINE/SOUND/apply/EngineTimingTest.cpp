// Engine timing: the sample-rate preparation, the envelopes' note-ons, declick ramps and
// releases at several rates, the tempo and block-size setters and the curves' lengths.

#include "ApplyFixture.h"
#include "ENGINE/SOUND/EngineMaths.h"

using TimingTest = ApplyFixture;

namespace
{
    constexpr int ampAttackId = 37;   // attack, hold, decay, sustain, release, ..., release value (48)

    void prepareAt (DataManager& e, double rate)
    {
        e.timing.sampleRate = rate;
        e.prepare();
    }
}

TEST_F (TimingTest, PrepareAt48kDerivesEveryRateValue)
{
    auto& e = engine();
    e.appFolders.prefs.declic = 64;
    prepareAt (e, 48000.0);

    EXPECT_NEAR (e.timing.rateRatio, 1.0884, 1e-4);
    EXPECT_NEAR (e.timing.samplesPerBeat, 48000.0 * 60.0 / 150.0, 1e-9);
    for (auto& slot : e.sounds)
    {
        EXPECT_EQ (slot.spectral.windowLength, 2229);
        EXPECT_EQ (slot.envelopes[0].retriggerFadeLength, 69);
        EXPECT_EQ (slot.envelopes[2].retriggerFadeLength, 69);
        EXPECT_EQ (slot.envelopes[1].retriggerFadeLength, 0);
        EXPECT_EQ (slot.envelopes[3].retriggerFadeLength, 0);
        for (auto& env : slot.envelopes)                 // the pitch and extra envelopes too
            EXPECT_EQ (env.sampleRate, 48000.0);
        // All three equaliser bands are redesigned; the last one handed over is band 3.
        EXPECT_EQ (slot.eq.sampleRate, 48000);
        EXPECT_EQ (slot.eq.params[0], 48000.0);
        EXPECT_EQ (slot.eq.params[1], slot.eq.bands[2].frequency);
        EXPECT_EQ (slot.longDelay.sampleRate, 48000);
        EXPECT_EQ (slot.reverb.sampleRate, 48000.0f);
    }
    EXPECT_EQ (e.limiterLeft.sampleRate, 48000);

    struct Case { double rate; int declic; int length; };
    for (const auto& c : { Case { 44100.0, 300, 256 }, Case { 96000.0, 300, 256 }, Case { 96000.0, 48, 104 } })
    {
        e.appFolders.prefs.declic = c.declic;
        prepareAt (e, c.rate);
        EXPECT_EQ (e.sounds[1].envelopes[0].retriggerFadeLength, c.length) << c.rate << " " << c.declic;
    }
    e.appFolders.prefs.declic = 48;
}

TEST_F (TimingTest, EnvelopesRestartDeclickAndReleaseOnTimeAtEveryRate)
{
    auto& e = engine();
    auto& slot = e.sounds[0];
    auto& env = slot.envelopes[0];
    auto& player = slot.midiPlayer;

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        prepareAt (e, rate);
        e.setBlockSize (256);
        // Attack 10 ms, no hold or decay, sustain 1, release 20 ms to 0, straight shapes.
        const double settings[12] = { 10.0, 0.01, 1.0, 1.0, 20.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0 };
        for (int k = 0; k < 12; ++k)
            set (0, ampAttackId + k, settings[k]);
        for (auto* s : { &env.attackMs, &env.holdMs, &env.decayMs, &env.sustainLevel, &env.releaseMs, &env.attackShape,
                         &env.peakLevel, &env.decayShape, &env.releaseShape, &env.initialLevel, &env.timeScale, &env.releaseLevel })
            s->skip (Envelope::rampSteps);
        env.active = false;

        // Steps one block with a note-on or note-off at sample `at` and returns its values.
        std::vector<float> out;
        const auto block = [&] (int noteOnAt, int noteOffAt)
        {
            std::fill (std::begin (player.triggerLane), std::end (player.triggerLane), 0);
            std::fill (std::begin (player.releaseLane), std::end (player.releaseLane), 0);
            if (noteOnAt >= 0) player.triggerLane[noteOnAt] = 1;
            if (noteOffAt >= 0) player.releaseLane[noteOffAt] = 1;
            e.processNoteReleases();
            out.insert (out.end(), env.output, env.output + e.timing.blockSize);
        };

        const auto firstAtOrAbove = [&] (float level, size_t from)
        {
            for (size_t i = from; i < out.size(); ++i)
                if (out[i] >= level) return (int) i;
            return -1;
        };
        const auto firstAtOrBelow = [&] (float level, size_t from)
        {
            for (size_t i = from; i < out.size(); ++i)
                if (out[i] <= level) return (int) i;
            return -1;
        };

        const int attack = (int) (10.0 * rate / 1000.0);
        const int release = (int) (20.0 * rate / 1000.0);
        const int declick = declickLength (rate, 48);

        block (0, 0);                                    // a note-off at the note's own sample (the previous note's) is ignored
        for (int b = 0; b < 16; ++b)
            block (-1, -1);
        EXPECT_NEAR (firstAtOrAbove (0.999f, 0), attack, 2) << rate;
        EXPECT_EQ (out.back(), 1.0f) << rate;

        // A new note while sounding ramps to 0 over the declick length, then restarts.
        const size_t retrigger = out.size();
        block (0, -1);
        block (-1, -1);
        EXPECT_NEAR (out[retrigger + (size_t) declick / 2], 0.5f, 0.05f) << rate;
        EXPECT_NEAR (firstAtOrBelow (0.0f, retrigger) - (int) retrigger, declick, 1) << rate;
        EXPECT_LT (out[retrigger + (size_t) declick + 2], 0.1f) << rate;   // restarted from the initial level

        // A release falls to 0 over the release time.
        for (int b = 0; b < 8; ++b)
            block (-1, -1);
        const size_t off = out.size();
        block (-1, 0);
        for (int b = 0; b < 16; ++b)
            block (-1, -1);
        EXPECT_NEAR (firstAtOrBelow (0.001f, off), (int) off + release, 2) << rate;

        // A sound that is off keeps its envelope where it stood.
        slot.soundOn = false;
        const int32_t position = env.position;
        block (0, -1);
        EXPECT_EQ (env.position, position);
        slot.soundOn = true;
    }
    prepareAt (e, 44100.0);
}

TEST_F (TimingTest, TempoAndBlockSizeSetters)
{
    auto& e = engine();
    struct Case { double asked, tempo; };
    for (const auto& c : { Case { 10, 20 }, Case { 400, 300 }, Case { 0, 20 }, Case { -5, 20 },
                           Case { std::numeric_limits<double>::quiet_NaN(), 20 }, Case { 120, 120 } })
    {
        e.setTempo (c.asked, false);
        EXPECT_EQ (e.timing.tempo, c.tempo) << c.asked;
        EXPECT_TRUE (std::isfinite (e.timing.samplesPerBeat));
        EXPECT_NEAR (e.timing.msPerBeat, 60000.0 / c.tempo, 1e-9);
    }
    const int tempoId = e.masterParams.tempoIndex;
    EXPECT_NEAR (e.masterParams[tempoId].fromNormalised (e.masterParamValues[tempoId]), 120.0, 0.01);

    e.curveChanged = false;
    e.setTempo (120.0, false);                           // unchanged and not forced: nothing
    EXPECT_FALSE (e.curveChanged);
    e.setTempo (120.0, true);
    EXPECT_TRUE (e.curveChanged);

    e.setBlockSize (512);
    e.setBlockSize (4096);                               // too long: ignored
    EXPECT_EQ (e.timing.blockSize, 512);
    EXPECT_NEAR (e.timing.blocksPerBar, e.timing.samplesPerBar / 512.0, 1e-9);

    // A tempo-synced delay follows the tempo.
    set (0, 427, 4.0, true);
    const float before = e.sounds[0].longDelay.delayMs;
    e.setTempo (60.0, false);
    EXPECT_NEAR (e.sounds[0].longDelay.delayMs, before * 2.0f, 0.01f);
}

TEST_F (TimingTest, CurveLengthsFollowRateAndTempo)
{
    auto& e = engine();
    auto& curves = e.sounds[2].curves;

    // At start-up every lane curve is one beat: 400 ms at 150 bpm.
    EXPECT_NEAR (curves.slots[1].settings.lengthMs, 400.0, 1e-9);
    EXPECT_EQ (curves.slots[1].settings.lengthSamples, 17640);

    prepareAt (e, 48000.0);
    EXPECT_EQ (curves.slots[1].settings.lengthSamples, 19200);

    curves.slots[1].setLengthFromBeats (2.0);
    curves.slots[3].setLengthFromBeats (0.01);
    e.setTempo (20.0, false);
    EXPECT_NEAR (curves.slots[1].settings.lengthMs, 6000.0, 1e-9);
    EXPECT_EQ (curves.slots[1].settings.lengthSamples, 288000);
    e.setTempo (300.0, false);
    EXPECT_NEAR (curves.slots[3].settings.lengthMs, 10.0, 1e-9);   // the lower limit, not 2 ms
    EXPECT_NEAR (curves.slots[4].settings.lengthMs, 400.0, 1e-9);  // the wave lanes' x is not time

    // Set in milliseconds: the duration stays at any tempo and rate, the beats follow, and the
    // editor's grid (columns per beat) is rebuilt over the shown curve's beats.
    curves.slots[2].setLengthMs (500.0);
    e.currentSound = 2;
    e.setCurrentCurve (2);
    const auto& grid = e.curveEditing.timeGrid;
    const size_t halfBeat = (size_t) grid.columns / 2;
    e.setTempo (120.0, false);
    EXPECT_NEAR (grid.verticalLines[halfBeat][0], 0.5f, 1e-6f);    // 500 ms is one beat
    e.setTempo (60.0, false);
    EXPECT_NEAR (grid.verticalLines[halfBeat][0], 1.0f, 1e-6f);    // and now half a beat
    prepareAt (e, 44100.0);
    EXPECT_NEAR (curves.slots[2].settings.lengthMs, 500.0, 1e-9);
    EXPECT_EQ (curves.slots[2].settings.lengthSamples, 22050);
    EXPECT_NEAR (curves.slots[2].settings.lengthBeats, 0.5, 1e-9);
    EXPECT_NEAR (curves.slots[1].settings.lengthMs, 2000.0, 1e-9); // 2 beats at 60 bpm
    e.currentSound = 0;
}

TEST_F (TimingTest, CurveChangesAndEngineMaths)
{
    auto& e = engine();
    auto& generator = e.sounds[0].generators[0];
    e.currentSound = 0;
    generator.generatorKind = 4;                         // additive: reads bins curve 6
    generator.wave.rebuildRequested = false;
    e.onCurveChanged (7);
    EXPECT_FALSE (generator.wave.rebuildRequested);
    e.onCurveChanged (6);
    EXPECT_TRUE (generator.wave.rebuildRequested);
    generator.generatorKind = 5;                         // "FFT": either bins curve
    generator.wave.rebuildRequested = false;
    e.onCurveChanged (7);
    EXPECT_TRUE (generator.wave.rebuildRequested);
    generator.generatorKind = 0;
    generator.wave.rebuildRequested = false;

    // A changed lane curve reaches the engine through the curve's own hook.
    e.curveChanged = false;
    e.sounds[0].curves.slots[2].reset (true);
    EXPECT_TRUE (e.curveChanged);

    using EngineMaths::faderToGain;
    EXPECT_EQ (faderToGain (0.0f), 0.0f);
    EXPECT_NEAR (faderToGain (0.1f), std::pow (10.0, -1.8) * 0.5, 1e-7);
    EXPECT_NEAR (faderToGain (0.2f), 0.0251, 1e-4);
    EXPECT_NEAR (faderToGain (0.5f), 0.1f, 1e-6);
    EXPECT_EQ (faderToGain (1.0f), 1.0f);
}
