// The hand-over of an edited curve to the audio thread: the engine reads a whole published
// copy while the editor writes the curve in place, and a copy a running block may hold is
// not written again before that block ends.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "CURVES/CurveBank.h"
#include "CURVES/CurvePublisher.h"

#include <atomic>
#include <thread>

namespace
{
    void ramp (Curve& c, float top)
    {
        for (int i = 0; i < 7; ++i)
        {
            c.x[i] = (float) i / 6.0f;
            c.y[i] = 1.0f - top * (float) i / 6.0f;
        }
        c.setPointCount (7);
        std::fill (std::begin (c.segmentTypes), std::end (c.segmentTypes), (uint8_t) segLine);
    }

    // A block on another thread that reads the curve as the engine does, then holds on until
    // released; `readAgain` is what it reads from the same view at the end.
    struct HeldBlock
    {
        StateGate& gate;
        const Curve& curve;
        std::atomic<bool> inside { false }, release { false }, left { false };
        float first = -1.0f, readAgain = -1.0f;
        std::thread thread;

        HeldBlock (StateGate& g, const Curve& c) : gate (g), curve (c)
        {
            thread = std::thread ([this]
            {
                {
                    const StateGate::BlockScope block (gate);
                    const auto view = curve.playedPoints();
                    first = view.y[6];
                    inside = true;
                    while (! release.load())
                        std::this_thread::yield();
                    readAgain = view.y[6];
                    left = true;
                }
            });
            while (! inside.load())
                std::this_thread::yield();
        }
        ~HeldBlock() { release = true; thread.join(); }
    };
}

TEST (CurvePublisher, TheEngineReadsThePublishedCopyUntilTheEditEnds)
{
    StateGate gate;
    CurvePublisher publisher (gate);
    CurveBank bank;
    Curve& c = bank.slots[1];
    ramp (c, 0.6f);
    EXPECT_NEAR (bank.evaluate (1, 1.0), 0.6f, 1.0e-6f);

    publisher.begin (c);
    ASSERT_NE (c.published.load(), nullptr);
    c.y[6] = 1.0f - 0.9f;                          // written in place, not yet published
    EXPECT_NEAR (bank.evaluate (1, 1.0), 0.6f, 1.0e-6f) << "the engine plays the copy";
    EXPECT_NEAR (evaluateCurveData (c, 1.0, false), 0.9f, 1.0e-6f) << "the editor reads its own";
    EXPECT_NEAR (bank.shape (1.0, 1.0, 42 + 1), 0.6, 1.0e-6) << "shapes read curves as played";

    publisher.publish();
    EXPECT_NEAR (bank.evaluate (1, 1.0), 0.9f, 1.0e-6f);

    // A structural change is seen only with its counts.
    c.setPointCount (4);
    c.y[3] = 1.0f - 0.3f;
    EXPECT_NEAR (bank.evaluate (1, 1.0), 0.9f, 1.0e-6f);
    publisher.publish();
    EXPECT_NEAR (bank.evaluate (1, 1.0), 0.3f, 1.0e-6f);
    EXPECT_EQ (c.playedPoints().pointCount, 4);

    publisher.end();
    EXPECT_EQ (c.published.load(), nullptr);
    EXPECT_NEAR (bank.evaluate (1, 1.0), 0.3f, 1.0e-6f);

    // A copied curve never carries the publication along.
    publisher.begin (c);
    Curve copy;
    copyCurve (copy, c);
    EXPECT_EQ (copy.published.load(), nullptr);
    publisher.end();
}

// The frame a block read stays as it was until that block ends; the editor goes on writing
// the other frame meanwhile, and no block is skipped.
TEST (CurvePublisher, AFrameABlockMayHoldIsNotWrittenBeforeTheBlockEnds)
{
    StateGate gate;
    CurvePublisher publisher (gate);
    Curve c;
    ramp (c, 0.6f);
    publisher.begin (c);

    std::atomic<bool> thirdPublished { false };
    {
        HeldBlock block (gate, c);                 // reads frame A (0.6)
        c.y[6] = 1.0f - 0.7f;
        publisher.publish();                       // frame B: no wait
        EXPECT_FALSE (block.left.load());
        EXPECT_NEAR (1.0f - c.playedPoints().y[6], 0.7f, 1.0e-6f);

        c.y[6] = 1.0f - 0.8f;
        std::thread editor ([&] { publisher.publish(); thirdPublished = true; });   // needs frame A
        for (int i = 0; i < 200 && ! thirdPublished.load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        EXPECT_FALSE (thirdPublished.load()) << "frame A was written while a block held it";
        block.release = true;
        editor.join();
        EXPECT_TRUE (block.left.load());
        EXPECT_FLOAT_EQ (block.readAgain, block.first);
    }
    EXPECT_NEAR (1.0f - c.playedPoints().y[6], 0.8f, 1.0e-6f);
    EXPECT_EQ (gate.getSkippedBlocks(), 0);
    publisher.end();
}

// Opening an edit waits for the block running now: it may read the curve's own arrays,
// which the edit is about to write.
TEST (CurvePublisher, BeginWaitsForTheBlockReadingTheCurveItself)
{
    StateGate gate;
    CurvePublisher publisher (gate);
    Curve c;
    ramp (c, 0.6f);
    HeldBlock block (gate, c);
    ASSERT_EQ (c.published.load(), nullptr);
    std::atomic<bool> begun { false };
    std::thread editor ([&] { publisher.begin (c); begun = true; });
    for (int i = 0; i < 200 && ! begun.load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_FALSE (begun.load());
    block.release = true;
    editor.join();
    EXPECT_TRUE (block.left.load());
    publisher.end();
}

// Held changes: the curve as it was plays until the outermost change ends; inside a gesture
// on the same curve the change is published and the gesture stays open; a change of another
// curve leaves the gesture alone.
TEST (CurvePublisher, HeldChangesNestAndMeetGestures)
{
    StateGate gate;
    CurvePublisher publisher (gate);
    CurveBank bank;
    Curve& a = bank.slots[1];
    Curve& b = bank.slots[2];
    ramp (a, 0.6f);
    ramp (b, 0.6f);
    const auto played = [&bank] (int id) { return bank.evaluate (id, 1.0); };

    {
        const CurveEdit outer (publisher, &b);
        b.y[6] = 1.0f - 0.7f;
        {
            const CurveEdit inner (publisher, &b);
            b.y[6] = 1.0f - 0.8f;
        }
        EXPECT_NEAR (played (2), 0.6f, 1.0e-6f) << "the inner end hands nothing back";
        EXPECT_TRUE (publisher.isEditing (b));
    }
    EXPECT_EQ (b.published.load(), nullptr);
    EXPECT_NEAR (played (2), 0.8f, 1.0e-6f);

    publisher.begin (a);
    a.y[6] = 1.0f - 0.9f;
    {
        const CurveEdit other (publisher, &b);
        b.y[6] = 1.0f - 0.5f;
        EXPECT_NEAR (played (2), 0.8f, 1.0e-6f);
    }
    EXPECT_NEAR (played (2), 0.5f, 1.0e-6f);
    EXPECT_TRUE (publisher.isEditing()) << "the gesture on the other curve goes on";
    EXPECT_NEAR (played (1), 0.6f, 1.0e-6f) << "and its curve is not handed back";
    {
        const CurveEdit joined (publisher, &a);
        a.y[6] = 1.0f - 0.4f;
    }
    EXPECT_NEAR (played (1), 0.4f, 1.0e-6f) << "a change inside the gesture is heard";
    EXPECT_NE (a.published.load(), nullptr);
    publisher.end();
    EXPECT_EQ (a.published.load(), nullptr);
    EXPECT_FALSE (publisher.isEditing (a));
    EXPECT_EQ (gate.getSkippedBlocks(), 0);
}
