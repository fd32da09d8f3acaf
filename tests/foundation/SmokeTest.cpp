/*
 * Checks the processor's bus layout: five output buses from the main pair to the last sound bus,
 * and one input bus that is off by default.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include "ENGINE/PluginProcessor.h"

TEST (Processor, DeclaresItsBuses)
{
    Quorbel_AudioProcessor p;
    EXPECT_EQ (p.getBusCount (false), 5);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Main1-2");
    EXPECT_EQ (p.getBus (false, 4)->getName(), "Sound_4");
    EXPECT_EQ (p.getBusCount (true), 1);
    EXPECT_FALSE (p.getBus (true, 0)->isEnabledByDefault());
}
