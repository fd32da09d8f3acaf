// Point drags and scale-handle drags through the editor's window while the processor renders
// a note on another thread: every curve the engine reads there is one of the states the
// editor left the curve in after an event, never one caught in the middle of an edit step,
// and no block is skipped for it.
#include "CurvePageFixture.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace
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
            e().appFolders.prefs.cveVZoom = true;   // the scale handles get their width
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

        void noteState() { leftStates.insert (fingerprint (curve().ownPoints())); }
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
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (6, 256);
        int n = 0;
        while (running.load())
        {
            buffer.clear();
            juce::MidiBuffer midi;
            if (n++ % 50 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 127), 0);
            processor->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite = false;
            ++blocks;
            // Between blocks, blocks that only read the curve as the engine does.
            for (int k = 0; k < 20 && seen.size() < seen.capacity(); ++k)
            {
                const StateGate::BlockScope block (e().stateGate);
                if (block.entered)
                    seen.push_back (fingerprint (played.playedPoints()));
            }
        }
    });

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

    running = false;
    audio.join();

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
