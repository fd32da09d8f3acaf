// The curve editor after a load: the drawing area shows the loaded curve, whichever way the
// load came (a template, a sound or curve preset, the host's state on the host's thread), and
// a preset load shows it whole.
#include "CurvePageFixture.h"
#include "FILES/EmbeddedResources.h"
#include "FILES/PresetFiles.h"

#include <functional>
#include <thread>

namespace loaded_curve_test
{
    struct LoadedCurve : CurvePage
    {
        CV_MAIN_WINDOW& window() { return page().mainWindow; }

        // A copy of what a curve holds, to compare with the page after the curve was replaced.
        struct Points
        {
            std::vector<float> x, y;
        };
        Points pointsOf (const Curve& c) { return { { c.x, c.x + c.pointCount() }, { c.y, c.y + c.pointCount() } }; }

        // The page shows `want` whole: the workspace holds its points and the drawing area has
        // an anchor marker on each of its anchors past the crowded start.
        void expectShown (const Points& want, const juce::String& how)
        {
            const auto& view = e().curveEditing.viewRange;
            EXPECT_EQ (view.xMin, 0.0) << how;
            EXPECT_EQ (view.xMax, 1.0) << how;
            const auto& ws = e().curveEditing.workspace;
            ASSERT_EQ ((size_t) ws.pointCount, want.x.size()) << how;
            ASSERT_GE (ws.viewPoints.size(), want.x.size()) << how;
            for (size_t i = 0; i < want.x.size(); ++i)
            {
                EXPECT_FLOAT_EQ (ws.viewPoints[i].x, want.x[i]) << how << ", point " << i;
                EXPECT_FLOAT_EQ (ws.viewPoints[i].y, want.y[i]) << how << ", point " << i;
            }

            const auto shot = window().createComponentSnapshot (window().getLocalBounds());
            const auto marker = TSKIN::instance().palette.CVE.CV.Points_A.getARGB();
            int anchorsSeen = 0;
            for (size_t i = 0; i < want.x.size(); i += 3)
            {
                if (want.x[i] < 0.1f || want.x[i] > 0.95f)
                    continue;
                // The layers draw under a 0.995 x 0.985 scale about the centre of 1000 x 600.
                const int px = (int) std::round (500.0f + (want.x[i] * 1000.0f - 500.0f) * 0.995f);
                const int py = (int) std::round (299.0f + (want.y[i] * 600.0f - 299.0f) * 0.985f);
                EXPECT_EQ (shot.getPixelAt (px, py).getARGB(), marker) << how << ", anchor " << i / 3;
                ++anchorsSeen;
            }
            EXPECT_GE (anchorsSeen, 3) << how;
        }
    };
}
using namespace loaded_curve_test;

TEST_F (LoadedCurve, ThePageShowsTheCurveJustLoaded)
{
    auto& prefs = e().appFolders.prefs;
    prefs.showCvShapes = false;
    viewFlags().verticalZoom = false;
    window().setSize (1000, 600);

    // Files made from other templates: the sub kick as a sound preset, its amplitude curve as a
    // curve preset, and the mid layer as the host's state.
    const juce::TemporaryFile soundFile (".snp"), curveFile (".cvp");
    ASSERT_TRUE (loadSnpTemplate (e(), "init_kick_sub.snp"));
    ASSERT_TRUE (presets::writePreset (e(), soundFile.getFile(), presetSound));
    ASSERT_TRUE (presets::writePreset (e(), curveFile.getFile(), presetCurve));
    ASSERT_TRUE (loadSnpTemplate (e(), "init_kick_mid.snp"));
    juce::MemoryBlock hostState;
    processor->getStateInformation (hostState);
    ASSERT_TRUE (loadSnpTemplate (e(), "init_kick_dual_osc.snp"));
    refresh();

    struct Load
    {
        const char* how;
        bool zoomedBefore;
        std::function<void()> run;
    };
    const Load loads[] = {
        { "sound preset", true, [&] { presets::readPreset (e(), soundFile.getFile(), presetSound, false, -1, false); } },
        { "template", false, [&] { loadSnpTemplate (e(), "init_kick_sub_only.snp"); } },
        { "host state on the host's thread", false, [&]
          {
              // The message thread goes on running meanwhile, as it does beside a host.
              std::atomic<bool> restored { false };
              std::thread host ([&] { processor->setStateInformation (hostState.getData(), (int) hostState.getSize()); restored = true; });
              EXPECT_TRUE (pumpUntil ([&] { return restored.load(); }));
              host.join();
          } },
        { "curve preset", true, [&] { presets::readPreset (e(), curveFile.getFile(), presetCurve, false, -1, false); } },
    };
    for (const auto& load : loads)
    {
        if (load.zoomedBefore)
        {
            auto& view = e().curveEditing.viewRange;
            view.xMin = view.xMinCopy = 0.25;
            view.xMax = 0.75;
            view.xSpan = 0.5;
            e().editedCurve().refreshView (true, true);
        }
        const auto& shown = e().curveEditing.workspace.viewPoints;
        const std::vector<float> shownY { shown[3].y, shown[6].y, shown[9].y };
        load.run();
        const Points loaded = pointsOf (curve());
        // The templates share their anchors' times, not their values: each load brings others.
        ASSERT_NE (shownY, (std::vector<float> { loaded.y[3], loaded.y[6], loaded.y[9] })) << load.how;
        refresh();
        pumpMessages (5);
        expectShown (loaded, load.how);
    }
}
