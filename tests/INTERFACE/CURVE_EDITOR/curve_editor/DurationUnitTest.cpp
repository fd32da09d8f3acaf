// The duration fader and buttons set a curve's length in the unit the user gave it: musical
// lengths (the buttons, the one-beat reset, 16th, beats and bars typed) follow a later tempo
// change; lengths dragged, wheeled or typed in ms keep their duration.
#include "CurvePageFixture.h"

#include <functional>

TEST_F (CurvePage, DurationsKeepTheUnitTheyWereGivenIn)
{
    auto& c = curve();
    struct Gesture
    {
        const char* what;
        std::function<void()> run;
        bool followsTempo;
    };
    const Gesture gestures[] = {
        { "the beat button", [&] { click (durationButton (3)); }, true },
        { "a right press (one beat)", [&] { click (track(), Mods::rightButtonModifier); }, true },
        { "2 typed in bars", [&] { answerNext (DialogReply::entry (4, { "2" })); doubleClick (track()); }, true },
        { "a drag", [&] { drag (track (0.4f), track (0.4f) + juce::Point<float> (40.0f, 0.0f), 12); }, false },
        { "a wheel step", [&] { wheel (track(), 1.0f, 1); }, false },
        { "700 typed in ms", [&] { answerNext (DialogReply::entry (1, { "700" })); doubleClick (track()); }, false },
    };
    for (const auto& g : gestures)
    {
        e().setTempo (120.0, true);
        c.setLengthMs (1000.0);
        refresh();
        g.run();
        pumpMessages (40);
        const double ms = c.settings.lengthMs;
        ASSERT_NE (ms, 1000.0) << g.what;

        e().setTempo (60.0, false);
        EXPECT_NEAR (c.settings.lengthMs, g.followsTempo ? 2.0 * ms : ms, 1e-3) << g.what;
        EXPECT_EQ (c.settings.lengthSamples, (int) (c.settings.lengthMs / 1000.0 * 48000.0)) << g.what;
        EXPECT_NEAR (c.settings.lengthBeats, c.settings.lengthMs / 1000.0, 1e-6) << g.what;
    }
}
