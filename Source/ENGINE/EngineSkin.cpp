// The engine's two skin file steps: the start-up read and the save.

#include "ENGINE/DataManager.h"
#include "INTERFACE/SKIN/Skin.h"
#include "INTERFACE/SKIN/SkinPreferences.h"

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
    const auto file = currentSkinFile (*this);
    SkinSelection::logReadReport (*this, skin->readSkinFile (file));
    if (! file.existsAsFile())
        logMessage ("#info: no skin file " + file.getFullPathName() + ", the built-in skin is used");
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
