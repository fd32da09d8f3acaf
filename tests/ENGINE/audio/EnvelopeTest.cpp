#include <JuceHeader.h>
#include <gtest/gtest.h>
#include "ENGINE/Envelope.h"

namespace
{
    // Sets a smoother straight to a value (no ramp), as a settled parameter would be.
    void settle (juce::LinearSmoothedValue<float>& s, float v) { s.setCurrentAndTargetValue (v); }

    void configure (Envelope& e, double rate, float a, float h, float d, float r,
                    float initial, float peak, float sustain, float releaseLevel)
    {
        e.setSampleRate (rate);
        settle (e.timeScale, 1.0f);
        settle (e.attackMs, a);
        settle (e.holdMs, h);
        settle (e.decayMs, d);
        settle (e.releaseMs, r);
        settle (e.initialLevel, initial);
        settle (e.peakLevel, peak);
        settle (e.sustainLevel, sustain);
        settle (e.releaseLevel, releaseLevel);
        e.updateStageLengths();
    }
}

TEST (Envelope, StageBoundariesFollowTheSampleRate)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        Envelope e;
        configure (e, rate, 10.0f, 5.0f, 20.0f, 50.0f, 0.0f, 1.0f, 0.5f, 0.0f);
        const double perMs = rate / 1000.0;
        EXPECT_DOUBLE_EQ (e.attackEnd, 10.0 * perMs);
        EXPECT_DOUBLE_EQ (e.holdEnd, 15.0 * perMs);
        EXPECT_DOUBLE_EQ (e.decayEnd, 35.0 * perMs);

        e.trigger();
        e.tick (0);
        EXPECT_TRUE (e.attackMarks[0]);
        e.position = 0;
        std::vector<int> stageAt;
        const int total = (int) (40.0 * perMs);
        for (int n = 0; n < total; ++n)
        {
            e.tick (n % Envelope::maxBlock);
            stageAt.push_back (e.stage);
        }
        const int attackEnd = (int) std::ceil (e.attackEnd);
        EXPECT_EQ (stageAt[0], Envelope::stageAttack);
        EXPECT_EQ (stageAt[(size_t) attackEnd - 1], Envelope::stageAttack) << rate;
        EXPECT_EQ (stageAt[(size_t) attackEnd], Envelope::stageHold) << rate;
        EXPECT_EQ (stageAt[(size_t) std::ceil (e.holdEnd)], Envelope::stageDecay) << rate;
        EXPECT_EQ (stageAt[(size_t) std::ceil (e.decayEnd)], Envelope::stageSustain) << rate;
        EXPECT_NEAR (e.output[(total - 1) % Envelope::maxBlock], 0.5f, 1e-6);

        // Release over 50 ms down to the release level, which is then held.
        e.release();
        const int releaseSamples = (int) (50.0 * perMs) + 3;
        for (int n = 0; n < releaseSamples; ++n)
            e.tick (0);
        EXPECT_EQ (e.stage, Envelope::stageEnded);
        EXPECT_FLOAT_EQ (e.output[0], 0.0f);
    }
}

TEST (Envelope, ZeroTimesGoStraightToSustainAndHoldReleaseLevel)
{
    Envelope e;
    configure (e, 44100.0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.6f, 0.25f);
    e.trigger();
    EXPECT_NEAR (e.tick (0), 0.6f, 1e-6);
    EXPECT_EQ (e.stage, Envelope::stageSustain);
    e.tick (1);
    e.tick (2);
    e.release();   // position 3, release length 0
    e.tick (3);
    e.tick (4);
    EXPECT_EQ (e.stage, Envelope::stageEnded);
    EXPECT_NEAR (e.output[4], 0.25f, 1e-6);   // the release level, not 0
}

// Note events as the engine applies them, after the step of their sample: a release at the
// trigger's own sample is the previous note's note-off and is ignored; a later one, even at the
// next sample or within the de-click fade of a retrigger, releases the note.
TEST (Envelope, AReleaseAfterItsTriggersSampleIsNeverLost)
{
    struct Case { const char* name; bool sounding; int releaseAt; bool released; };
    for (const auto& c : { Case { "at the trigger's sample", false, 0, false },
                           Case { "at the next sample", false, 1, true },
                           Case { "two samples on", false, 2, true },
                           Case { "retriggered, at the trigger's sample", true, 0, false },
                           Case { "retriggered, within the de-click fade", true, 10, true } })
    {
        Envelope e;
        configure (e, 44100.0, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f);
        e.retriggerFadeLength = 48;
        if (c.sounding)
        {
            e.trigger();
            for (int j = 0; j < 200; ++j)
                e.tick (j);
        }
        for (int j = 0; j < 400; ++j)
        {
            e.tick (j);
            if (j == 0)
                e.trigger();
            if (j == c.releaseAt)
                e.release();
        }
        EXPECT_EQ (e.released, c.released) << c.name;
        EXPECT_EQ (e.stage, c.released ? Envelope::stageEnded : Envelope::stageSustain) << c.name;
        EXPECT_FLOAT_EQ (e.output[399], c.released ? 0.0f : 1.0f) << c.name;
    }
}

TEST (Envelope, RetriggerFadesToZeroOverTheDeclickLength)
{
    Envelope e;
    configure (e, 44100.0, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 1.0f, 0.8f, 0.0f);
    e.retriggerFadeLength = 48;
    e.trigger();
    for (int i = 0; i < 100; ++i)
        e.tick (i);
    e.trigger();
    EXPECT_TRUE (e.retriggerFading);
    for (int i = 0; i < 48; ++i)
        e.tick (i);
    EXPECT_NEAR (e.output[0], 0.8f * (1.0f - 1.0f / 48.0f), 1e-5);
    EXPECT_NEAR (e.output[23], 0.8f * (1.0f - 24.0f / 48.0f), 1e-5);
    EXPECT_NEAR (e.output[47], 0.0f, 1e-6);
    e.tick (48);   // the fade ends, the envelope restarts
    EXPECT_FALSE (e.retriggerFading);
    EXPECT_EQ (e.position, 0);
    e.tick (49);
    EXPECT_NEAR (e.output[49], 0.8f, 1e-6);
}

TEST (Envelope, ZeroFadeLengthsNeverDivideByZero)
{
    Envelope e;
    configure (e, 44100.0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    e.trigger();
    e.tick (0);
    e.startFadeOut (0);
    EXPECT_EQ (e.tick (1), 0.0f);
    EXPECT_FALSE (e.fadingOut);

    // A de-click length set to 0 while a retrigger fade runs ends the fade at once.
    e.trigger();
    e.tick (0);
    e.retriggerFadeLength = 48;
    e.trigger();
    e.retriggerFadeLength = 0;
    const float v = e.tick (1);
    EXPECT_TRUE (std::isfinite (v));
    EXPECT_FALSE (e.retriggerFading);
}

TEST (Envelope, ShapeCurveAndDeclickLengths)
{
    EXPECT_DOUBLE_EQ (Envelope::shapeCurve (0.0, 0.37), 0.37);
    EXPECT_NEAR (Envelope::shapeCurve (1.0, 0.5), 4.54e-5, 1e-7);
    EXPECT_NEAR (Envelope::shapeCurve (-0.7, 1.0), 1.0, 1e-12);
    EXPECT_NEAR (Envelope::shapeCurve (0.7, 0.0), 0.0, 1e-12);

    struct Case { double rate; int pref; int expected; };
    for (auto c : { Case { 44100.0, 48, 48 }, Case { 96000.0, 48, 104 }, Case { 48000.0, 48, 52 },
                    Case { 192000.0, 256, 256 }, Case { 44100.0, -5, 0 }, Case { 44100.0, 999, 256 } })
        EXPECT_EQ (declickLength (c.rate, c.pref), c.expected) << c.rate << " " << c.pref;

    Envelope env[4];
    Envelope* ptrs[4] = { &env[0], &env[1], &env[2], &env[3] };
    applyDeclick (ptrs, 96000.0, 48);
    EXPECT_EQ (env[0].retriggerFadeLength, 104);
    EXPECT_EQ (env[1].retriggerFadeLength, 0);
    EXPECT_EQ (env[2].retriggerFadeLength, 104);
    EXPECT_EQ (env[3].retriggerFadeLength, 0);
}

TEST (Envelope, ASteadyBlockWrittenAtOnceEqualsTickingIt)
{
    // Two envelopes through one note; one takes the steady-block shortcut wherever it can.
    Envelope ticked, held;
    for (auto* e : { &ticked, &held })
    {
        configure (*e, 48000.0, 2.0f, 1.0f, 3.0f, 4.0f, 0.1f, 1.0f, 0.6f, 0.2f);
        e->trigger();
    }
    constexpr int block = 64;
    int shortcuts = 0;
    for (int b = 0; b < 40; ++b)
    {
        if (b == 20)
            for (auto* e : { &ticked, &held })
                e->release();
        for (int j = 0; j < block; ++j)
            ticked.tick (j);
        if (held.holdSteadyBlock (block))
            ++shortcuts;
        else
            for (int j = 0; j < block; ++j)
                held.tick (j);
        for (int j = 0; j < block; ++j)
            ASSERT_EQ (held.output[j], ticked.output[j]) << "block " << b << ", sample " << j;
        ASSERT_EQ (held.position, ticked.position);
        ASSERT_EQ (held.stage, ticked.stage);
        ASSERT_EQ (held.value, ticked.value);
    }
    EXPECT_GT (shortcuts, 20);   // sustain before the release and the held release level after it

    // A sustain level on its way somewhere, or a time control set straight to a new value,
    // takes the ticking path; the new lengths then apply.
    Envelope e;
    configure (e, 48000.0, 1.0f, 0.0f, 1.0f, 4.0f, 0.0f, 1.0f, 0.6f, 0.0f);
    e.trigger();
    for (int j = 0; j < 200; ++j)
        e.tick (j);
    EXPECT_TRUE (e.holdSteadyBlock (block));
    e.sustainLevel.setTargetValue (0.3f);
    EXPECT_FALSE (e.holdSteadyBlock (block));
    e.sustainLevel.setCurrentAndTargetValue (0.3f);
    e.attackMs.setCurrentAndTargetValue (500.0f);
    EXPECT_FALSE (e.holdSteadyBlock (block));
    e.tick (0);
    EXPECT_DOUBLE_EQ (e.attackEnd, 500.0 * 48.0);
}
