#include <JuceHeader.h>
#include <gtest/gtest.h>

void skipOtherProgramsVanishedWindows();

// Every test program runs with JUCE initialised, so message-thread classes work.
int main (int argc, char** argv)
{
    skipOtherProgramsVanishedWindows();
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
