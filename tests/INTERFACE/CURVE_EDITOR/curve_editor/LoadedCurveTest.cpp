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

// Oscillator A as "Hybrid" on a bins waveform plays a bank made from its bins curve ("6 Bins A").
// Loading a sound that differs only in that curve, after the bank was made from the one before,
// makes it again: the next note is the one a fresh instance that loaded the sound plays,
// whichever way it came, whatever curve the page shows and with the page hidden. So does
// initialising the curves.
TEST_F (LoadedCurve, ALoadedSoundPlaysItsOwnBinsCurve)
{
    constexpr int noteSamples = 24576;     // past the one-shot's end
    auto& bins = curveOf (0, 6);
    auto& wave = e().sounds[0].generators[0].wave;
    const auto prepare = [] (Quorbel_AudioProcessor& p)
    {
        p.getEngine().appFolders.prefs.fadeAtInit = false;
        p.setPlayConfigDetails (0, 6, 48000.0, 512);
        p.prepareToPlay (48000.0, 512);
        p.forceOwnTransport = true;
        p.getEngine().setTempo (120.0, true);      // the fixture's tempo
    };
    prepare (*processor);
    playCurvesOneShot();
    e().masterParamValues[1] = 0.0f;       // the master limiter off, in the programs too
    e().applyMasterParam (1, false);

    // The note heard once its tables are made: a first note has the oscillator ask for them
    // at its first cycle and the worker make them.
    const auto settledNote = [] (Quorbel_AudioProcessor& p)
    {
        renderNoteFromStart (p, noteSamples);
        auto& w = p.getEngine().sounds[0].generators[0].wave;
        EXPECT_TRUE (waitUntil ([&] { return ! w.rebuildRequested.load() && ! w.building.load() && w.pendingBuild.load() == 0; }));
        return renderNoteFromStart (p, noteSamples);
    };
    const auto largestDifference = [] (const std::vector<float>& a, const std::vector<float>& b)
    {
        float d = 0.0f;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            d = std::max (d, std::abs (a[i] - b[i]));
        return d;
    };

    const ScopedTempFolder programs;
    const auto programFile = programs.folder.getChildFile ("b.pgm");
    const juce::TemporaryFile soundFile (".snp");

    enum class Load { program, sound, hostState, midiProgramChange, initCurves };
    struct View { const char* name; int curve; bool pageShown; };
    const View views[] = { { "curve 6 shown", 6, true }, { "curve 1 shown", 1, true }, { "curve page hidden", 1, false } };
    const std::pair<Load, const char*> loads[] = { { Load::program, "program file" },
                                                   { Load::sound, "sound file" },
                                                   { Load::hostState, "host state" },
                                                   { Load::midiProgramChange, "MIDI program change" },
                                                   { Load::initCurves, "curves initialised" } };

    for (const int waveform : { 4, 5 })
    {
        setParam (101, 3.0);                // "Hybrid"
        setParam (102, (double) waveform);
        setParam (106, 0.75);               // " Shape": a cycle of some 60 harmonics

        // Sound B: curve 6 falls. Saved as a program, a sound and a host state; a fresh
        // instance loads it and plays the reference note.
        layLine (bins, 4, 1.0f, 0.0f);
        ASSERT_TRUE (presets::writePreset (e(), programFile, presetProgram));
        ASSERT_TRUE (presets::writePreset (e(), soundFile.getFile(), presetSound));
        juce::MemoryBlock hostState;
        processor->getStateInformation (hostState);
        e().programList.scanFolder (programs.folder);
        ASSERT_EQ (e().programList.size(), 1);

        const auto freshNote = [&] (bool initCurves)
        {
            auto fresh = std::make_unique<Quorbel_AudioProcessor>();
            prepare (*fresh);
            fresh->setStateInformation (hostState.getData(), (int) hostState.getSize());
            if (initCurves)
                soundops::applyInitChoice (fresh->getEngine(), 3);
            return settledNote (*fresh);
        };
        const auto loaded = freshNote (false), initialised = freshNote (true);
        ASSERT_GT (peakBetween (loaded, 0, loaded.size()), 0.05f) << "waveform " << waveform;

        for (const auto& view : views)
            for (const auto& [load, loadName] : loads)
            {
                const auto how = juce::String ("waveform ") + juce::String (waveform) + ", " + loadName + ", " + view.name;
                const auto& reference = load == Load::initCurves ? initialised : loaded;

                // Sound A: curve 6 drawn flat, its bank made and played.
                showTab (0);
                layLine (bins, 4, 0.5f, 0.5f);
                e().onCurveChanged (6);
                e().setCurrentCurve (view.curve);
                refresh();
                const auto before = settledNote (*processor);
                ASSERT_EQ (wave.bankWaveform, waveform) << how;
                ASSERT_GT (largestDifference (before, reference), 0.01f) << how << ": the bins curves sound alike";
                if (! view.pageShown)
                    showTab (2);
                ASSERT_EQ (e().pageShown[0] != 0, view.pageShown) << how;

                switch (load)
                {
                    case Load::program:   dropFile (programFile); break;
                    case Load::sound:     dropFile (soundFile.getFile()); break;
                    case Load::hostState: processor->setStateInformation (hostState.getData(), (int) hostState.getSize()); break;
                    case Load::midiProgramChange:
                    {
                        std::thread audio ([this]
                        {
                            juce::AudioBuffer<float> buffer (6, 512);
                            juce::MidiBuffer midi;
                            midi.addEvent (juce::MidiMessage::programChange (1, 0), 0);
                            processor->processBlock (buffer, midi);
                        });
                        audio.join();
                        pumpMessages (50);
                        break;
                    }
                    case Load::initCurves: soundops::applyInitChoice (e(), 3); break;
                }
                refresh();
                pumpMessages (5);
                ASSERT_NEAR (bins.y[0], load == Load::initCurves ? curveOf (1, 6).y[0] : 1.0f, 1.0e-3f) << how << ": curve 6 was replaced";

                EXPECT_LT (largestDifference (settledNote (*processor), reference), 1.0e-4f) << how;
            }
    }
}
