#pragma once

#include <JuceHeader.h>

#include "TestEnvironment.h"

// Runs the message loop of the test's (message) thread for at least the given time and then
// until no message is waiting: whatever was posted before the call, and whatever that posts
// in turn, is delivered however slowly the machine runs. Timers and other threads may need
// longer: wait for what they do with pumpUntil.
inline void pumpMessages (int milliseconds = 50)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    for (;;)
    {
        if (juce::dispatchNextMessageOnSystemQueue (true))
            continue;
        if (juce::Time::getMillisecondCounter() >= end)
            return;
        juce::Thread::sleep (1);
    }
}

// Runs the message loop until the condition holds; false only when it still does not after
// the guard (a hang).
template <typename Condition>
bool pumpUntil (Condition done, int guardMs = hangGuardMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) guardMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return done();
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}
