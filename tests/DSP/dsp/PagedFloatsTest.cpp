// The rings of the delay and reverb lines sit on zeroed pages: a line that never ran costs no
// memory, and clearing it leaves it so.
#include <gtest/gtest.h>
#include <cmath>
#include "AllocationCheck.h"
#include "ResidentPages.h"

#include "DSP/Blocks/ZeroedPages.h"
#include "DSP/Effects/FeedbackDelayLines.h"
#include "DSP/Effects/Reverb.h"

TEST (PagedFloats, UntouchedUntilUsedAndClearedOnlyWhenUsed)
{
    PagedFloats ring;
    ring.resize (100000);   // not a whole number of pages
    const size_t bytes = ring.size() * sizeof (float);
    EXPECT_EQ (residentPages (ring.get(), bytes), 0);
    ring.clear();
    EXPECT_EQ (residentPages (ring.get(), bytes), 0);   // never used: nothing to write

    ring[5] = 1.0f;
    ring[99999] = -0.0f;    // a negative zero still has to go
    EXPECT_EQ (residentPages (ring.get(), bytes), 2);
    float* const before = ring.get();
    {
        AllocationCheck check;
        ring.clear();
        EXPECT_EQ (check.count(), 0);
    }
    EXPECT_EQ (ring[5], 0.0f);
    EXPECT_FALSE (std::signbit (ring[99999]));

    // The same size again clears in place; another size gets fresh pages.
    ring[7] = 2.0f;
    ring.resize (100000);
    EXPECT_EQ (ring.get(), before);
    EXPECT_EQ (ring[7], 0.0f);
    ring.resize (3);
    ASSERT_EQ (ring.size(), 3u);
    EXPECT_EQ (residentPages (ring.get(), 3 * sizeof (float)), 0);
}

TEST (PagedFloats, DelayAndReverbLinesTakeMemoryOnlyOnceTheyRun)
{
    LongDelayLine delay;
    delay.prepare (96000.0);
    CReverb reverb;
    reverb.sampleRate = 96000.0f;
    reverb.prepare (false);
    const auto pagesOf = [] (const PagedFloats& r) { return residentPages (r.get(), r.size() * sizeof (float)); };
    EXPECT_EQ (pagesOf (delay.ring), 0);
    EXPECT_EQ (pagesOf (reverb.preDelay.buffer), 0);

    // Switching a line on clears it: a line that never ran stays untouched.
    delay.clear();
    reverb.prepare (false);
    EXPECT_EQ (pagesOf (delay.ring), 0);
    EXPECT_EQ (pagesOf (reverb.preDelay.buffer), 0);

    delay.delayMs = 10.0f;
    delay.setDelay();
    for (int i = 0; i < 2000; ++i)
        delay.processSample (i == 0 ? 1.0f : 0.0f, 1.0f);
    EXPECT_GT (pagesOf (delay.ring), 0);
    EXPECT_LT (pagesOf (delay.ring), 8);    // the pages written and read in 2,000 samples, of a 2 s ring's 188
}

TEST (PagedFloats, MadeResidentOnRequestKeepingItsContentsAndAtEveryNewSize)
{
    const size_t page = (size_t) sysconf (_SC_PAGESIZE);
    PagedFloats ring;
    ring.resize (100000);
    const auto missingPages = [&ring, page]
    {
        const size_t bytes = ring.size() * sizeof (float);
        return (int) ((bytes + page - 1) / page) - residentPages (ring.get(), bytes);
    };

    ring[70000] = 0.5f;
    EXPECT_FALSE (ring.serviceRequest());        // nothing asked yet
    ring.requestResident();
    EXPECT_FALSE (ring.isResident());
    EXPECT_TRUE (ring.serviceRequest());
    EXPECT_FALSE (ring.serviceRequest());        // taken once
    EXPECT_TRUE (ring.isResident());
    EXPECT_EQ (missingPages(), 0);
    EXPECT_EQ (ring[70000], 0.5f);
    for (size_t i : { (size_t) 0, (size_t) 69999, (size_t) 99999 })
        EXPECT_EQ (ring[i], 0.0f) << i;

    // A resident ring's fresh pages at a new size are in memory too; asking again does nothing.
    ring.resize (200001);
    EXPECT_TRUE (ring.isResident());
    EXPECT_EQ (missingPages(), 0);
    EXPECT_EQ (ring[70000], 0.0f);
    ring.requestResident();
    EXPECT_FALSE (ring.serviceRequest());
}
