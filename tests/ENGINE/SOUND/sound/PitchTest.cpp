// A MIDI note through the processor: the pitch heard at every rate and oversampling factor,
// keytracking, the pitch curve, and the silence after the release.
#include <gtest/gtest.h>
#include "SoundTestRig.h"
#include "ENGINE/EngineRecords.h"

using namespace soundtest;

namespace
{
    // Sound 0 as a plain sine on oscillator A: B off, amp AHDSR with a short release.
    void plainSine (Rig& rig)
    {
        rig.set (0, oscId (1, 0), 0.0);
        rig.set (0, 41, 5.0);    // amp release, ms
    }
}

TEST (Pitch, NoteSixtyNineIsA440AtEveryRateAndOversampling)
{
    struct Case { double rate; int oversampling; int note; double hz; };
    const Case cases[] = {
        { 44100.0, 0, 69, 440.0 }, { 48000.0, 0, 69, 440.0 }, { 96000.0, 0, 69, 440.0 },
        { 44100.0, 2, 69, 440.0 }, { 48000.0, 2, 69, 440.0 }, { 96000.0, 2, 69, 440.0 },
        { 48000.0, 0, 81, 880.0 }, { 48000.0, 4, 81, 880.0 }, { 44100.0, 1, 57, 220.0 },
    };
    for (const auto& c : cases)
    {
        Rig rig (c.rate, 512);
        plainSine (rig);
        rig.set (0, 57, c.oversampling);
        const int n = (int) c.rate;
        auto out = rig.play (n, c.note);
        ASSERT_TRUE (allFinite (out));
        EXPECT_GT (peakOf (out, (size_t) n / 2, (size_t) n), 0.1f) << c.rate;
        EXPECT_NEAR (measureFrequency (out, c.rate, (size_t) n / 10, (size_t) n), c.hz, c.hz * 1.0e-3)
            << c.rate << " Hz, oversampling choice " << c.oversampling << ", note " << c.note;
    }
}

TEST (Pitch, TheSoundsGlobalPitchMovesBothOscillators)
{
    Rig rig (48000.0, 512);
    plainSine (rig);
    rig.set (0, 3, 1.0);       // global octave +1
    rig.set (0, 4, -12.0);     // global semitones -12
    rig.set (0, 8, 7.0);       // transpose +7
    auto out = rig.play (24000, 69);
    EXPECT_NEAR (measureFrequency (out, 48000.0, 2400, 24000), 440.0 * std::exp2 (7.0 / 12.0), 0.5);
}

TEST (Pitch, KeytrackOffHoldsThePitch)
{
    Rig rig (48000.0, 256);
    plainSine (rig);
    rig.set (0, 9, 0.0);
    auto out = rig.play (24000, 81);
    EXPECT_NEAR (measureFrequency (out, 48000.0, 2400, 24000), 440.0, 0.5);
}

TEST (Pitch, KeytrackAfterTheMarkerAndTheRecordByteThatCarriesIt)
{
    Rig rig (48000.0, 256);
    plainSine (rig);
    auto& marker = rig.e.phaseRealigns[0];
    constexpr int offset = 12000;
    marker.position = offset / rig.e.timing.samplesPerBeat;
    marker.offsetSamples = offset;
    rig.set (0, 602, 1.0);                 // "Keytrack type": "after marker"

    auto check = [&rig] (const char* what)
    {
        auto out = rig.play (36000, 81);
        EXPECT_NEAR (measureFrequency (out, 48000.0, 1200, offset - 1000), 440.0, 1.0) << what << ": before the marker";
        EXPECT_NEAR (measureFrequency (out, 48000.0, offset + 2000, 36000), 880.0, 1.0) << what << ": after the marker";
    };
    check ("set");

    // The sound's record stores the flag 602 drives in its realign byte and loads it back.
    auto record = std::make_unique<quorbel::records::SoundRecord>();
    quorbel::records::storeSound (rig.e, *record, 0);
    EXPECT_EQ (record->realignSecond, 1);
    rig.set (0, 602, 0.0);
    EXPECT_NEAR (measureFrequency (rig.play (24000, 81), 48000.0, 1200, 11000), 880.0, 1.0) << "\"full\" tracks from the start";
    quorbel::records::applySound (rig.e, *record, 0, false, false, true);
    check ("loaded");
}

TEST (Pitch, AFallingPitchCurveGivesAFallingPitch)
{
    Rig rig (48000.0, 512);
    plainSine (rig);
    // Pitch envelope from curve 0 over -12..+24 semitones, the curve falling over 0.5 s.
    auto& curve = *rig.e.sounds[0].curves.find (0);
    ASSERT_TRUE (curve.takeFittedPoints ({ { 0.0f, 0.1f }, { 1.0f, 0.3667f }, { 2.0f, 0.6333f }, { 3.0f, 0.9f } }, 24000.0));   // anchor, two handles, anchor
    const float start = rig.e.sounds[0].curves.evaluate (0, 0.0), end = rig.e.sounds[0].curves.evaluate (0, 1.0);
    ASSERT_GT (start, end + 0.5f);
    rig.set (0, 6, -12.0);
    rig.set (0, 7, 24.0);
    rig.set (0, 12, 1.0);
    rig.set (0, 13, 1.0);

    auto out = rig.play (48000);
    const double early = measureFrequency (out, 48000.0, 480, 4800);
    const double late = measureFrequency (out, 48000.0, 30000, 48000);
    EXPECT_GT (early, 2.0 * late);
    // After the curve's end its last value holds: -12 + 36 x end semitones from A4.
    EXPECT_NEAR (late, 440.0 * std::exp2 ((-12.0 + 36.0 * end) / 12.0), 2.0);
}

TEST (Pitch, SilenceAfterTheRelease)
{
    Rig rig (48000.0, 512);
    plainSine (rig);
    auto out = rig.play (48000, 69, 1, 12000);
    EXPECT_GT (peakOf (out, 6000, 12000), 0.1f);
    EXPECT_EQ (peakOf (out, 24000, 48000), 0.0f);
}
