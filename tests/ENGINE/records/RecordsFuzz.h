#pragma once

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <vector>

namespace recordsfuzz
{
    // One preset kind: a valid record of it, how many mutations to try, and how a decoded
    // record is applied (empty when it is only decoded).
    struct Kind
    {
        juce::String name;
        juce::MemoryBlock validRecord;
        int iterations = 0;
        std::function<void (const juce::MemoryBlock&)> apply;
        std::shared_ptr<void> keepAlive;
    };

    std::vector<Kind> makeKinds();
}
