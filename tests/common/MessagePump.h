#pragma once

#include <JuceHeader.h>

#include "TestEnvironment.h"

// Runs the message loop of the test's (message) thread for a while: asynchronous replies,
// callAsync and timers are delivered.
inline void pumpMessages (int milliseconds = 50)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
