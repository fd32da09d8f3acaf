// The offline renderers render the sound engine's real audio.
#include <gtest/gtest.h>
#include "SoundTestRig.h"
#include "ENGINE/SequencerStep.h"

using namespace soundtest;

TEST (OfflineRenderSound, TheWavetableRenderHoldsNoteSeventeenAtAPeriodOf2048)
{
    Rig rig (44100.0, 512);
    auto& e = rig.e;
    e.editorOpen = false;
    rig.set (0, oscId (1, 0), 0.0);
    // The callback is expected to clear the flag before it returns, so the render itself ends the
    // offline state.
    e.offlineRendering = true;
    e.renderWavetableCallback (0, 0);
    ASSERT_FALSE (e.offlineRendering);

    const float* rendered = e.renderBufferData();
    ASSERT_NE (rendered, nullptr);
    // The buffer holds 256 frames of 2048 samples, 524,288 floats in all.
    std::vector<float> out (rendered, rendered + 256 * 2048);
    EXPECT_TRUE (allFinite (out));
    EXPECT_GT (peakOf (out, 0, out.size()), 0.05f);
    // Skipping the first 20000 samples, the period must be 2048 samples, 44100 / 2048 ≈ 21.53 Hz.
    EXPECT_NEAR (measureFrequency (out, 44100.0, 20000, out.size()), 44100.0 / 2048.0, 0.05);
}

TEST (OfflineRenderSound, TheBouncePlaysWhatTheSoundsSequencerGivesIt)
{
    Rig rig (48000.0, 512);
    auto& e = rig.e;
    e.editorOpen = false;
    // Sound index 1 is the second sound.
    rig.set (1, 0, 1.0);   // sound 2 on
    const auto bounce = [&]
    {
        e.offlineRendering = true;
        e.bounceCallback (1, 48000);
        EXPECT_FALSE (e.offlineRendering);
        const float* rendered = e.renderBufferData();
        // A null buffer yields an empty vector, which the size assertions then reject.
        return rendered != nullptr ? std::vector<float> (rendered, rendered + 48000) : std::vector<float>();
    };

    // No sequenced note: nothing is injected, the bounce is silent.
    auto quiet = bounce();
    ASSERT_EQ (quiet.size(), 48000u);
    EXPECT_EQ (peakOf (quiet, 0, quiet.size()), 0.0f);

    // A step at the pattern start: the sound's own note renders into the buffer.
    auto& slot = e.sequencer.slots[1];
    slot.sequencerOn = 1;
    slot.trigger.on[0][0] = 1.0f;
    slot.trigger.length[0][0] = 0.5f;
    slot.trigger.velocity[0][0] = 1.0f;
    // Note events are built from the step grid before the transport starts, so the bounce finds
    // the step at the pattern start.
    e.sequencer.buildNoteEvents (1);
    SequencerStep::startOwnTransport (e);
    auto heard = bounce();
    ASSERT_EQ (heard.size(), 48000u);
    EXPECT_TRUE (allFinite (heard));
    // Only the first 4800 samples, a tenth of a second, are checked.
    EXPECT_GT (peakOf (heard, 0, 4800), 0.05f);
}
