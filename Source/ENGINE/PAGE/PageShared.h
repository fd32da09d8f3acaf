#pragma once

// Small things the parameters page's files share.

#include <JuceHeader.h>
#include <string>

namespace PageShared
{
    // The first parameter of oscillator A's and oscillator B's rows.
    constexpr int generatorFirst[2] = { 100, 190 };
    constexpr int generatorSpan = 90;          // ids per oscillator

    inline juce::String text (const std::string& s)   { return juce::String::fromUTF8 (s.c_str(), (int) s.size()); }

    // True on a thread that holds the message manager's lock.
    inline bool holdsMessageLock()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm != nullptr && mm->currentThreadHasLockedMessageManager();
    }

    inline bool isOn (const float* values, int id)   { return values[id] >= 0.5f; }
}
