#pragma once

#include <JuceHeader.h>
#include <functional>

struct AutomationLane;
struct ParamDescriptor;

// The state of the popup menu through which the preset folders are browsed and a file is
// chosen. The engine owns one for its lifetime and hands each chosen item id to its result
// function (item ids 1, 2 and 3 are " --- Cancel --- ", " --- Load --- " and
// " -- go up folder -- "; files start at firstFileId).
struct FolderMenu
{
    explicit FolderMenu (std::function<void (int itemId)> resultFunction)
        : onResult (std::move (resultFunction))
    {
    }

    std::function<void (int itemId)> onResult;
    juce::PopupMenu menu;                // shown through the dialog service, in the skin's look
    int32_t firstFileId = 4;
    int32_t nextId = 4;
    juce::Array<juce::String> files;     // item id k is files[k - firstFileId]
    bool isOpen = false;
    int32_t kind = 0;                    // the preset kind browsed (T_Presettype)
    int32_t contextValue = 0;            // the oscillator (0 A, 1 B) a chosen ".wav" loads into
    juce::String folder;
    juce::String wildcard { "*.*" };
    juce::String chosenFile;

    // The file of a chosen item id; empty for the fixed items and ids outside the list.
    juce::String fileOf (int itemId) const
    {
        const int index = itemId - firstFileId;
        return index >= 0 && index < files.size() ? files[index] : juce::String();
    }
};

namespace AutomationTarget
{
    // Points an automation lane at a parameter: its id, the id text and the name; a parameter
    // that cannot be automated keeps its id but shows "+" and no name.
    void setFromParam (AutomationLane& target, const ParamDescriptor& descriptor);
}
