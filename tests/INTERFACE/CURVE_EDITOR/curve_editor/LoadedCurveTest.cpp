// The curve editor after a load: the drawing area shows the loaded curve, whichever way the
// load came (a template, a sound or curve preset, the host's state on the host's thread), and
// a preset load shows it whole; the point selection stays, and a program in poly mode keeps
// every sound's own curves.
#include "CurvePageFixture.h"
#include "FILES/EmbeddedResources.h"
#include "FILES/PresetFiles.h"

#include <algorithm>
#include <functional>
#include <thread>

namespace loaded_curve_test
{
    struct LoadedCurve : CurvePage
    {
        CV_MAIN_WINDOW& window() { return page().mainWindow; }
        Curve& curveOf (int sound, int c) { return e().sounds[sound].curves.slots[c]; }

        // count points on the straight line from value `from` at x 0 to `to` at x 1.
        static void layLine (Curve& c, int count, float from, float to)
        {
            for (int i = 0; i < count; ++i)
            {
                const float f = (float) i / (float) (count - 1);
                c.x[i] = f;
                c.y[i] = from + (to - from) * f;
            }
            c.setPointCount (count);
        }
        // A tab chosen in the top header, as a click does.
        void showTab (int tab)
        {
            auto& tabs = editor->topHeader.tabSelector;
            click (editor->getLocalPoint (&tabs, tabs.tabs[tab].getCentre().toFloat()));
            refresh();
            pumpMessages (5);
        }
        void dropFile (const juce::File& file)
        {
            editor->filesDropped ({ file.getFullPathName() }, 10, 10);
            refresh();
            pumpMessages (5);
        }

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

// A sound loaded over the shown curve keeps the point selection, as a curve preset does: the
// same points of the loaded curve stay marked.
TEST_F (LoadedCurve, ALoadedSoundKeepsThePointSelection)
{
    ASSERT_EQ (e().currentCurve, 1);
    layLine (curve(), 10, 0.0f, 1.0f);
    e().setCurrentCurve (1);
    const juce::TemporaryFile file (".snp");
    ASSERT_TRUE (presets::writePreset (e(), file.getFile(), presetSound));
    layLine (curve(), 10, 0.5f, 0.5f);
    e().setCurrentCurve (1);
    refresh();

    drag (at (window(), 0.3f, 0.01f), at (window(), 0.7f, 0.99f), 12);
    const auto& sel = e().curveEditing.selection;
    ASSERT_TRUE (sel.hasSelection);
    const std::vector<uint8_t> marked (sel.pointFlags, sel.pointFlags + 10);
    ASSERT_EQ (std::count (marked.begin(), marked.end(), (uint8_t) 1), 4);

    dropFile (file.getFile());
    ASSERT_FLOAT_EQ (curve().y[9], 1.0f) << "the sound was loaded";
    EXPECT_FLOAT_EQ (e().curveEditing.workspace.viewPoints[9].y, 1.0f) << "the workspace shows the loaded curve";
    EXPECT_TRUE (sel.hasSelection);
    EXPECT_EQ (std::vector<uint8_t> (sel.pointFlags, sel.pointFlags + 10), marked);
}

// A program in poly mode whose follower's curve differs from its leader's loads both: the curve
// page shows the leader's curve and copies it to no follower, whether it is shown at the load
// or only afterwards.
TEST_F (LoadedCurve, APolyProgramKeepsTheFollowersOwnCurve)
{
    setParam (603, 1.0);      // "Poly type" "poly 4 ": sound 0 leads sounds 1 to 3
    ASSERT_TRUE (e().polyActive);
    ASSERT_EQ (e().currentSound, 0);
    ASSERT_EQ (e().currentCurve, 1);
    layLine (curveOf (0, 1), 7, 0.0f, 1.0f);
    layLine (curveOf (1, 1), 7, 1.0f, 0.0f);
    const juce::TemporaryFile file (".pgm");
    ASSERT_TRUE (presets::writePreset (e(), file.getFile(), presetProgram));

    for (const bool shownAtLoad : { true, false })
    {
        const char* how = shownAtLoad ? "curve page shown" : "curve page shown after the load";
        layLine (curveOf (0, 1), 4, 0.5f, 0.5f);
        layLine (curveOf (1, 1), 4, 0.25f, 0.25f);
        e().setCurrentCurve (1);
        refresh();
        if (! shownAtLoad)
            showTab (2);
        ASSERT_EQ (e().pageShown[0] != 0, shownAtLoad) << how;

        dropFile (file.getFile());
        if (! shownAtLoad)
            showTab (0);
        ASSERT_TRUE (e().pageShown[0]) << how;
        ASSERT_TRUE (e().polyActive) << how;
        ASSERT_EQ (curveOf (0, 1).pointCount(), 7) << how;
        EXPECT_FLOAT_EQ (curveOf (0, 1).y[0], 0.0f) << how;
        EXPECT_FLOAT_EQ (curveOf (0, 1).y[6], 1.0f) << how;
        ASSERT_EQ (curveOf (1, 1).pointCount(), 7) << how;
        EXPECT_FLOAT_EQ (curveOf (1, 1).y[0], 1.0f) << how << ": the follower keeps its own curve";
        EXPECT_FLOAT_EQ (curveOf (1, 1).y[6], 0.0f) << how << ": the follower keeps its own curve";
        EXPECT_FLOAT_EQ (e().curveEditing.workspace.viewPoints[6].y, 1.0f) << how << ": the page shows the leader's curve";
    }
}
