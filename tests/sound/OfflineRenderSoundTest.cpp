// The offline renderers render the sound engine's real audio.
#include <gtest/gtest.h>
#include "SoundTestRig.h"

using namespace soundtest;

TEST (OfflineRenderSound, TheWavetableRenderHoldsNoteSeventeenAtAPeriodOf2048)
{
    Rig rig (44100.0, 512);
    auto& e = rig.e;
    e.editorOpen = false;
    rig.set (0, oscId (1, 0), 0.0);
    // The flag is raised by hand; the render must clear it before returning, as the assertion
    // checks.
    e.offlineRendering = true;
    e.renderWavetableCallback (0, 0);
    ASSERT_FALSE (e.offlineRendering);

    const float* rendered = e.renderBufferData();
    ASSERT_NE (rendered, nullptr);
    // The rendered buffer is read as 256 periods of 2048 samples each.
    std::vector<float> out (rendered, rendered + 256 * 2048);
    EXPECT_TRUE (allFinite (out));
    EXPECT_GT (peakOf (out, 0, out.size()), 0.05f);
    // At 44100 Hz a 2048-sample period is 44100 / 2048 ≈ 21.53 Hz, which the measurement must
    // match within 0.05 Hz.
    EXPECT_NEAR (measureFrequency (out, 44100.0, 20000, out.size()), 44100.0 / 2048.0, 0.05);
}
