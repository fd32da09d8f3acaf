#pragma once

#include <JuceHeader.h>
#include <optional>

// The folder that holds files of a kind next to the current one, for stepping on past a
// folder's first or last file. The walk visits every folder below the current folder's
// parent in order (depth first, by name) and goes on while its visitor returns true.
// Forward: the first folder after the current one that holds files. Backward: the last one
// before it, else the parent itself when it holds files. Nothing when there is none.
template <typename Walk, typename IsCurrent, typename HoldsFiles>
std::optional<juce::File> neighbourFolder (const juce::File& parent, bool forward, Walk&& walk, IsCurrent&& isCurrent,
                                           HoldsFiles&& holdsFiles)
{
    std::optional<juce::File> found;
    if (! forward && holdsFiles (parent))
        found = parent;
    bool metCurrent = false;
    walk ([&] (const juce::File& folder)
    {
        if (isCurrent (folder))
        {
            metCurrent = true;
            return forward;
        }
        if (forward ? metCurrent && holdsFiles (folder) : holdsFiles (folder))
        {
            found = folder;
            return ! forward;
        }
        return true;
    });
    return found;
}
