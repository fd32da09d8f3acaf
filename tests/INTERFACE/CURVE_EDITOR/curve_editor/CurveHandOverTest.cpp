// Curve changes through the editor while the processor renders a note on another thread:
// every curve the engine reads there is one of the states the editor left the curve in
// after an event, never one caught in the middle of an edit, and no block is skipped for
// it. Once a gesture is over, whatever ended it, the engine plays the curve itself again.
#include "CurvePageFixture.h"
#include "FILES/PresetFiles.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace curve_hand_over_test
{
    uint64_t fingerprint (const CurvePointsView& v)
    {
        const int n = juce::jlimit (1, maxCurvePoints, (int) v.pointCount);
        uint64_t h = 1469598103934665603ull;
        const auto mix = [&h] (const void* data, size_t bytes)
        {
            const auto* p = static_cast<const uint8_t*> (data);
            for (size_t i = 0; i < bytes; ++i)
                h = (h ^ p[i]) * 1099511628211ull;
        };
        mix (&v.pointCount, sizeof (v.pointCount));
        mix (&v.anchorCount, sizeof (v.anchorCount));
        mix (v.x, sizeof (float) * (size_t) n);
        mix (v.y, sizeof (float) * (size_t) n);
        mix (v.segmentTypes, (size_t) anchorsForPoints (n));
        return h;
    }

    struct CurveHandOver : CurvePage
    {
        std::set<uint64_t> leftStates;   // the curve after each injected event

        void SetUp() override
        {
            CurvePage::SetUp();
            viewFlags().verticalZoom = true;   // the scale handles get their width
            e().appFolders.prefs.fadeAtInit = false;
            page().resized();
            pumpMessages (5);
        }

        // 341 anchors rising from 0.1 to 0.9 with straight handles: 1,021 points.
        void fullRamp()
        {
            auto& c = curve();
            const int n = Curve::insertLimit;
            for (int i = 0; i < n; ++i)
            {
                const float x = (float) i / (float) (n - 1);
                c.x[i] = x;
                c.y[i] = 1.0f - (0.1f + 0.8f * x);
            }
            c.setPointCount (n);
            for (int s = 0; s < (n - 1) / 3; ++s)
                c.segmentTypes[s] = (uint8_t) (s % 2 == 0 ? segLine : segBezier);
            e().setCurrentCurve (e().currentCurve);
            refresh();
            pumpMessages (5);
        }

        // While the test's audio thread runs, each state the editor leaves is played by a block
        // before the next event comes.
        std::atomic<int>* audioBlocks = nullptr;
        bool audioStalled = false;
        void letABlockPlay()
        {
            if (audioBlocks != nullptr && ! audioStalled)
                audioStalled = ! blocksRanBeside (*audioBlocks);
        }

        void noteState() { leftStates.insert (fingerprint (curve().ownPoints())); letABlockPlay(); }
        void step (juce::Point<float> p, Mods buttons) { mouse (p, buttons); noteState(); }

        // A drag whose every event leaves a state the engine may read.
        void dragNoting (juce::Point<float> a, juce::Point<float> b, int steps)
        {
            move (a);
            step (a, Mods::leftButtonModifier);
            for (int i = 1; i <= steps; ++i)
                step (a + (b - a) * ((float) i / (float) steps), Mods::leftButtonModifier);
            step (b, {});
            time += 600;
        }

        juce::Point<float> pointAt (int i)
        {
            const auto p = e().curveEditing.workspace.viewPoints[(size_t) i];
            return at (page().mainWindow, p.x, p.y);
        }
        juce::Point<float> onHandles (float fx, float fy) { return at (page().rangeHandles, fx, fy); }
    };
}
using namespace curve_hand_over_test;

TEST_F (CurveHandOver, TheEngineReadsOnlyWholeCurvesWhileDragsPlay)
{
    fullRamp();
    ASSERT_GT (page().rangeHandles.getHeight(), 40);
    noteState();
    const Curve& played = curve();
    const int skippedBefore = e().stateGate.getSkippedBlocks();

    processor->forceOwnTransport = true;
    std::atomic<bool> running { true }, finite { true };
    std::atomic<int> blocks { 0 };
    std::vector<uint64_t> seen;
    seen.reserve (1 << 20);
    // Between blocks, blocks that only read the curve as the engine does.
    std::thread audio = renderWhileRunning (*processor, 50, running, finite, blocks, [&]
    {
        for (int k = 0; k < 20 && seen.size() < seen.capacity(); ++k)
        {
            const StateGate::BlockScope block (e().stateGate);
            if (block.entered)
                seen.push_back (fingerprint (played.playedPoints()));
        }
    });
    audioBlocks = &blocks;

    for (int round = 0; round < 8; ++round)
    {
        // A point drag: anchor 510 up and down with some travel along x.
        const float dy = round % 2 == 0 ? -0.3f : 0.3f;
        const auto from = pointAt (510);
        dragNoting (from, from + juce::Point<float> (0.02f * (float) page().mainWindow.getWidth(), dy * (float) page().mainWindow.getHeight()), 40);

        // A scale-handle drag on the left half: the top handle down, then back up.
        const float top = page().rangeHandles.rangeTop;
        const float target = round % 2 == 0 ? 0.45f : -1.0f;
        dragNoting (onHandles (0.25f, 1.0f - top + 0.02f), onHandles (0.25f, target), 40);
    }

    audioBlocks = nullptr;
    running = false;
    audio.join();

    ASSERT_FALSE (audioStalled) << "the audio thread stopped running blocks";
    EXPECT_GT (blocks.load(), 10);
    EXPECT_TRUE (finite.load());
    EXPECT_EQ (e().stateGate.getSkippedBlocks(), skippedBefore) << "a drag step never silences a block";
    ASSERT_GT (seen.size(), 100u);
    EXPECT_GT (leftStates.size(), 200u) << "the drags changed the curve step by step";

    std::set<uint64_t> distinctSeen (seen.begin(), seen.end());
    EXPECT_GT (distinctSeen.size(), 10u) << "the engine heard the edits as they went";
    int torn = 0;
    for (auto h : distinctSeen)
        if (leftStates.count (h) == 0)
            ++torn;
    EXPECT_EQ (torn, 0) << "states read that the editor never left the curve in";

    // After the release the engine reads the curve itself again.
    EXPECT_EQ (played.published.load(), nullptr);
    EXPECT_FALSE (e().curveEdits.isEditing());
}

//==============================================================================
namespace curve_hand_over_test
{
    // Sound 0 as one plain oscillator whose level follows curve 1.
    struct FollowingNote : CurveHandOver
    {
        void SetUp() override
        {
            CurveHandOver::SetUp();
            playCurvesOneShot();
            viewFlags().segmentManager = true;
            page().resized();
            processor->setPlayConfigDetails (0, 6, 48000.0, 512);
            processor->prepareToPlay (48000.0, 512);
            processor->forceOwnTransport = true;
        }

        // Curve 1 falling straight from 1 to 0 over 400 ms: the note fades out.
        void fadingRamp()
        {
            auto& c = curve();
            const float xs[7] = { 0.0f, 0.1f, 0.2f, 0.5f, 0.6f, 0.9f, 1.0f };
            for (int i = 0; i < 7; ++i)
            {
                c.x[i] = xs[i];
                c.y[i] = xs[i];
            }
            c.setPointCount (7);
            std::fill (std::begin (c.segmentTypes), std::end (c.segmentTypes), (uint8_t) segLinear);
            c.setLengthMs (400.0);
            e().setCurrentCurve (1);
            refresh();
            pumpMessages (5);
        }

        // The peaks of a note's first and last fifths of the curve's 400 ms.
        std::pair<float, float> renderNote()
        {
            const auto out = renderNoteFromStart (*processor, 48000 * 2 / 5);
            const auto peak = [&out] (double from, double to)
            {
                return peakBetween (out, (size_t) (from * 19200.0), (size_t) (to * 19200.0));
            };
            return { peak (0.05, 0.2), peak (0.75, 0.9) };
        }
    };
}

// A double click arrives after its release. Whether it inserts a point in the window, opens
// the segment bar's value dialog or selects with the scale handles' middle bar, a tools-menu
// edit after it is what the next note plays.
TEST_F (FollowingNote, AfterADoubleClickTheNoteFollowsTheNextEdit)
{
    struct Case
    {
        const char* name;
        std::function<void()> doubleClickIt;
    };
    const Case cases[] = {
        { "insert in the window", [this] { doubleClick (at (page().mainWindow, 0.35f, 0.2f)); } },
        { "segment bar value dialog", [this]
          {
              answerNext (DialogReply::button (1));
              const auto& b = page().segments.markerBoxes[1];
              doubleClick (at (page().segments, (b.x0 + b.x1) * 0.5f, 0.3f));
          } },
        { "scale handles' middle bar", [this] { doubleClick (onHandles (0.25f, 0.5f)); } },
    };
    for (const auto& k : cases)
    {
        fadingRamp();
        const auto [early, late] = renderNote();
        ASSERT_GT (early, 0.05f) << k.name;
        ASSERT_LT (late, 0.4f * early) << k.name << ": the ramp fades the note";

        const int pointsBefore = curve().pointCount();
        k.doubleClickIt();
        pumpMessages (20);
        if (juce::String (k.name).startsWith ("insert"))
        {
            EXPECT_GT (curve().pointCount(), pointsBefore) << "the double click inserted";
        }
        EXPECT_EQ (curve().published.load(), nullptr) << k.name << ": nothing stays published after the gesture";
        EXPECT_FALSE (e().curveEdits.isEditing (curve())) << k.name;

        // "Flat" from the process menu: the whole note at one level.
        answerNext (DialogReply::button (2));
        click (toolButton (10));
        pumpMessages (20);
        ASSERT_FLOAT_EQ (curve().y[0], 0.5f) << k.name;
        const auto [earlyFlat, lateFlat] = renderNote();
        EXPECT_GT (earlyFlat, 0.02f) << k.name;
        EXPECT_GT (lateFlat, 0.8f * earlyFlat) << k.name << ": the note follows the flat curve";
    }
}

//==============================================================================
namespace curve_hand_over_test
{
    struct EveryPath : CurveHandOver
    {
        // Sound 0's curves 0 and 1 and their copies in sound 1, the poly slave.
        std::vector<const Curve*> watched;
        std::vector<std::set<uint64_t>> left;

        void SetUp() override
        {
            CurveHandOver::SetUp();
            e().polyActive = true;
            e().polyType = 1;
            for (int s : { 0, 1 })
                for (int c : { 0, 1 })
                    watched.push_back (&e().sounds[s].curves.slots[c]);
            left.resize (watched.size());
            // A change may tell the engine more than once (each anchor fused, say), and each
            // time the slave takes a copy: those states are left too.
            for (int c : { 0, 1 })
            {
                auto& slot = e().sounds[0].curves.slots[c];
                slot.onChanged = [this, told = slot.onChanged] (int n)
                {
                    if (told)
                        told (n);
                    noteLeft();
                };
            }
            e().appFolders.prefs.showCvShapes = true;
            page().resized();
            pumpMessages (5);
        }

        void noteLeft()
        {
            for (size_t k = 0; k < watched.size(); ++k)
                left[k].insert (fingerprint (watched[k]->ownPoints()));
        }
        void noteAll()
        {
            noteLeft();
            letABlockPlay();
        }

        // A 1,021-point ramp on the current curve, written the way the product writes.
        void bigRamp (float top)
        {
            {
                const CurveEdit edit (e().curveEdits, &curve());
                auto& c = curve();
                const int n = Curve::insertLimit;
                for (int i = 0; i < n; ++i)
                {
                    const float x = (float) i / (float) (n - 1);
                    c.x[i] = x;
                    c.y[i] = 1.0f - (0.1f + top * x);
                }
                c.setPointCount (n);
                for (int s = 0; s < (n - 1) / 3; ++s)
                    c.segmentTypes[s] = (uint8_t) (s % 2 == 0 ? segLine : segBezier);
            }
            e().onCurveChanged (e().currentCurve);
            e().setCurrentCurve (e().currentCurve);
            refresh();
            pumpMessages (2);
            noteAll();
        }
        void menu (int button, int entry)
        {
            answerNext (DialogReply::button (entry));
            click (toolButton (button));
            pumpMessages (5);
            noteAll();
        }
    };
}

// The tools and shape menus, fuse, quantize, a template drop, the locked duration fader, the
// SHIFT pitch re-map and a curve preset load, each while a note plays, in poly mode so that
// every change is copied into the slave sound as well.
TEST_F (EveryPath, EveryCurveChangeHandsTheCurveOverWhole)
{
    const auto preset = folders.temp.folder.getChildFile ("ramp.cvp");
    bigRamp (0.5f);
    ASSERT_TRUE (presets::writePreset (e(), preset, presetCurve));
    const int skippedBefore = e().stateGate.getSkippedBlocks();

    processor->forceOwnTransport = true;
    std::atomic<bool> running { true }, finite { true };
    std::atomic<int> blocks { 0 };
    std::vector<std::pair<int, uint64_t>> seen;
    seen.reserve (1 << 20);
    std::thread audio = renderWhileRunning (*processor, 50, running, finite, blocks, [&]
    {
        for (int k = 0; k < 20 && seen.size() + 4 < seen.capacity(); ++k)
        {
            const StateGate::BlockScope block (e().stateGate);
            if (block.entered)
                for (int w = 0; w < (int) watched.size(); ++w)
                    seen.emplace_back (w, fingerprint (watched[(size_t) w]->playedPoints()));
        }
    });
    audioBlocks = &blocks;

    for (int round = 0; round < 3; ++round)
    {
        e().setCurrentCurve (1);
        refresh();
        bigRamp (0.8f);
        for (int entry : { 16, 10, 17, 5, 37 })         // MirrorY, MirrorX, RandomY, Roll50, Normalize
            menu (10, entry);
        menu (6, 4);                                     // grid: quantize XY
        menu (7, 0);                                     // fuse
        bigRamp (0.6f);
        menu (8, 12);                                    // shape: sin 4

        // A template dropped onto a segment.
        const auto cell = page().shapes.cells[0];
        drag (at (page().shapes, 0.4f, (cell[1] + cell[3]) * 0.5f), at (page().mainWindow, 0.5f, 0.5f), 10);
        noteAll();

        // The locked fader dragged along its track, then released (its cut at 1).
        bigRamp (0.7f);
        e().curvePage.durationLocked = 1;
        move (track (0.5f));
        mouse (track (0.5f), Mods::leftButtonModifier);
        noteAll();
        for (int i = 1; i <= 20; ++i)
        {
            mouse (track (0.5f + 0.01f * (float) (round % 2 == 0 ? i : -i)), Mods::leftButtonModifier);
            noteAll();
        }
        release (track (0.5f));
        noteAll();
        e().curvePage.durationLocked = 0;

        // A curve preset over the current curve.
        ASSERT_TRUE (presets::readPreset (e(), preset, presetCurve, true, -1, false));
        noteAll();

        // The pitch range widened with SHIFT on curve 0: its points re-mapped.
        e().setCurrentCurve (0);
        refresh();
        bigRamp (0.4f);
        const auto minMax = at (page().options.minMax, 0.75f, 0.5f);
        move (minMax);
        for (int i = 0; i < 6; ++i)
        {
            wheel (minMax, round % 2 == 0 ? 1.0f : -1.0f, 1, Mods::shiftModifier);
            noteAll();
        }
    }

    audioBlocks = nullptr;
    running = false;
    audio.join();

    ASSERT_FALSE (audioStalled) << "the audio thread stopped running blocks";
    EXPECT_GT (blocks.load(), 10);
    EXPECT_TRUE (finite.load());
    EXPECT_EQ (e().stateGate.getSkippedBlocks(), skippedBefore) << "no change silences a block";
    ASSERT_GT (seen.size(), 100u);
    std::set<std::pair<int, uint64_t>> distinct (seen.begin(), seen.end());
    std::set<uint64_t> slaveStates;
    int torn = 0;
    for (const auto& [w, h] : distinct)
    {
        if (left[(size_t) w].count (h) == 0)
            ++torn;
        if (w >= 2)
            slaveStates.insert (h);
    }
    EXPECT_GT (slaveStates.size(), 5u) << "the slave sound heard the copies";
    EXPECT_EQ (torn, 0) << "states read that the editor never left a curve in";
    for (const auto* c : watched)
        EXPECT_EQ (c->published.load(), nullptr);
    EXPECT_FALSE (e().curveEdits.isEditing());
}
