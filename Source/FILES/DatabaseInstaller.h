#pragma once

#include <JuceHeader.h>

// The installer step: creates the database folder tree and records its path in the
// stored settings, where the engine's folder check finds it.
namespace DatabaseInstaller
{
    // Sub-folders of the database folder, relative, with '/' between levels.
    const juce::StringArray& folderTree();

    // $XDG_DATA_HOME/Quorbel, else ~/.local/share/Quorbel.
    juce::File defaultDatabaseFolder();

    // The folder to install into: the stored path when there is one, else the default.
    juce::File chooseDatabaseFolder();

    // Writes the shipped skin files into the SKIN folder, and the built-in one as the
    // current skin, where they are missing; files already there are left alone.
    juce::Result installSkinFiles (const juce::File& skinFolder);

    // True when every folder of the tree exists under root.
    bool isComplete (const juce::File& root);

    // Creates whatever is missing of the tree under root, installs the skin files and
    // records root as the database path. Existing folders and files are left alone.
    juce::Result install (const juce::File& root);
}
