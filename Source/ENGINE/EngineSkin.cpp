// The engine's two skin file steps: the start-up read and the save.

#include "ENGINE/DataManager.h"
#include "INTERFACE/SKIN/Skin.h"

namespace
{
    // The current skin file, or nothing while there is no SKIN folder.
    juce::File currentSkinFile (const DataManager& engine)
    {
        const auto folder = engine.appFolders.skinFolder;
        return folder == juce::File() ? juce::File() : folder.getChildFile (engine.skin->currentSkinFileName);
    }
}

void DataManager::readCurrentSkin()
{
    // A missing file reads as no lines: the built-in values stay.
    skin->readSkinFile (currentSkinFile (*this));
}

bool DataManager::saveSkin (bool overwrite)
{
    const auto file = currentSkinFile (*this);
    if (skin->writeSkinFile (file, overwrite))
        return true;

    // Said on the help line and in the log: a user saving the skin would otherwise take it
    // for saved.
    const auto text = "_Error: cannot write skin file " + file.getFullPathName();
    logMessage (text);
    fireEditor (onHelpText, text, true);
    return false;
}
