// Oscillator settings as a held note hears them: the warp's cycle multiplier, the pre gain's
// glide, a new noise colour starting from a clear filter, and unison switched on mid-note.
#include <gtest/gtest.h>
#include "SoundTestRig.h"
#include "ENGINE/EngineRecords.h"

using namespace soundtest;

namespace
{
    constexpr int warpSwitchA = oscId (0, 17), cyclesA = oscId (0, 23), ampShapeA = oscId (0, 19), preGainA = oscId (0, 25);

    // Sound 0 as a plain sine on oscillator A (B off).
    void sineOnA (Rig& rig)
    {
        rig.set (0, oscId (1, 0), 0.0);
    }
}

// "Cycles" 3 plays three cycles per period while the warp is on; switching the warp off, or
// loading a sound whose warp is off, brings the note back to its own pitch.
TEST (OscillatorSettings, TheCycleMultiplierHoldsOnlyWhileTheWarpIsOn)
{
    Rig rig (48000.0, 512);
    sineOnA (rig);
    auto plain = std::make_unique<quorbel::records::SoundRecord>();
    quorbel::records::storeSound (rig.e, *plain, 0);

    rig.set (0, cyclesA, 3.0);
    rig.set (0, warpSwitchA, 1.0);
    auto out = rig.play (24000);
    EXPECT_NEAR (measureFrequency (out, 48000.0, 2400, 24000), 1320.0, 1.0);

    rig.set (0, warpSwitchA, 0.0);
    out = rig.play (24000);
    EXPECT_NEAR (measureFrequency (out, 48000.0, 2400, 24000), 440.0, 0.5);

    rig.set (0, warpSwitchA, 1.0);
    out = rig.play (24000);
    ASSERT_NEAR (measureFrequency (out, 48000.0, 2400, 24000), 1320.0, 1.0);
    quorbel::records::applySound (rig.e, *plain, 0, false, false, true);
    out = rig.play (24000);
    EXPECT_NEAR (measureFrequency (out, 48000.0, 2400, 24000), 440.0, 0.5);
}

// A new "Pre gain" glides over 256 steps, as the page's drag or the host moves it on a held
// note: the first cycle after the change is still near its old level, later ones at the new.
TEST (OscillatorSettings, PreGainGlidesToItsNewValue)
{
    const auto playWithPreGainChange = [] (bool change)
    {
        Rig rig (48000.0, 512);
        sineOnA (rig);
        rig.set (0, warpSwitchA, 1.0);
        rig.set (0, ampShapeA, 1.0);      // amp warp active, its bend 0 leaves the wave as it is
        rig.play (4800);
        if (change)
            rig.set (0, preGainA, -20.0);
        return rig.play (960, -1);
    };
    const auto still = playWithPreGainChange (false);
    const auto moved = playWithPreGainChange (true);
    const float level = peakOf (still, 0, 960);
    ASSERT_GT (level, 0.1f);
    EXPECT_GT (peakOf (moved, 0, 109), 0.5f * peakOf (still, 0, 109));
    EXPECT_NEAR (peakOf (moved, 400, 960) / peakOf (still, 400, 960), 0.1f, 0.005f);
}

// " OSC window" fades the ends of every cycle toward the centre, with "Cycles" at 1 as well: a
// square loses a quarter of its mean level under a window of 0.25.
TEST (OscillatorSettings, TheOscWindowFadesEachCycle)
{
    const auto meanLevel = [] (double window)
    {
        Rig rig (48000.0, 512);
        sineOnA (rig);
        rig.set (0, oscId (0, 2), 3.0);        // "Saw-Sqr"
        rig.set (0, oscId (0, 6), 1.0);        // at shape 1: the square
        rig.set (0, oscId (0, 24), window);
        const auto out = rig.play (9600);
        double sum = 0.0;
        for (size_t i = 2400; i < out.size(); ++i)
            sum += std::abs (out[i]);
        return sum / (double) (out.size() - 2400);
    };
    const double plain = meanLevel (0.0);
    ASSERT_GT (plain, 0.05);
    EXPECT_NEAR (meanLevel (0.25) / plain, 0.75, 0.02);
}

// Choosing another noise colour clears the pink filter the noises share.
TEST (OscillatorSettings, ANewNoiseStartsFromAClearFilter)
{
    Rig rig (48000.0, 512);
    sineOnA (rig);
    rig.set (0, oscId (0, 1), 1.0);      // "Noises"
    rig.set (0, oscId (0, 2), 1.0);      // "Pink"
    rig.play (2400);
    const auto& pink = rig.e.sounds[0].generators[0].wave.pink[0];
    ASSERT_NE (pink.b[0], 0.0);
    rig.set (0, oscId (0, 2), 2.0);      // "Brown"
    for (double b : pink.b)
        EXPECT_EQ (b, 0.0);
}

// The extra unison voices step while unison is off and restart at each note start with
// "Uni Rettrigg": switched on in the middle of a note, they come in as if on all along.
TEST (OscillatorSettings, UnisonSwitchedOnMidNoteSoundsAsIfOnAllAlong)
{
    const auto play = [] (bool offForTheSecondNote)
    {
        Rig rig (48000.0, 512);
        sineOnA (rig);
        rig.set (0, 35, 0.0);                   // no amp envelope, note ends ignored, no module:
        rig.set (0, 52, 1.0);                   // the block is the oscillators' mix
        for (int k = 0; k < 20; ++k)
            rig.e.sounds[0].moduleOrder[k] = 20;
        rig.set (0, oscId (0, 51), 1.0);        // unison
        rig.set (0, oscId (0, 54), 1.0);        // voice 1 on, a fifth up, detuned
        rig.set (0, oscId (0, 57), 7.0);
        rig.set (0, oscId (0, 71), 0.3);
        rig.play (4800);
        if (offForTheSecondNote)
            rig.set (0, oscId (0, 51), 0.0);
        rig.play (2400);                        // the second note starts
        rig.set (0, oscId (0, 51), 1.0);
        return rig.play (4800, -1);
    };
    const auto allAlong = play (false);
    const auto switchedOn = play (true);
    ASSERT_GT (peakOf (allAlong, 0, allAlong.size()), 0.1f);
    for (size_t i = 0; i < allAlong.size(); i += 7)
        ASSERT_NEAR (switchedOn[i], allAlong[i], 1.0e-5f) << i;
}
