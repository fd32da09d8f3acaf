// quorbel_install [folder]: creates the database folder tree (in the given folder, the
// one already recorded, or ~/.local/share/Quorbel) and records its path. Does nothing
// more when everything is in place.
#include <JuceHeader.h>
#include <iostream>
#include "FILES/DatabaseInstaller.h"

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::File root;
    if (argc > 1)
    {
        const auto given = juce::String::fromUTF8 (argv[1]);
        root = juce::File::getCurrentWorkingDirectory().getChildFile (given);
    }
    else
    {
        root = DatabaseInstaller::chooseDatabaseFolder();
    }

    const auto result = DatabaseInstaller::install (root);
    if (result.failed())
    {
        std::cerr << "Quorbel database folder: " << result.getErrorMessage() << std::endl;
        return 1;
    }

    std::cout << "Quorbel database folder: " << root.getFullPathName() << std::endl;
    return 0;
}
