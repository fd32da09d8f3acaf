// quorbel_install [folder] [--vst3 vst3-folder]: creates the database folder tree (in the
// given folder, the one already recorded, or ~/.local/share/Quorbel), records its path and
// writes the preferences file of a first launch where there is none; then puts the built VST3
// bundle where Linux hosts look for plug-ins (~/.vst3, or the folder given), replacing an older
// copy. Does nothing more to the database folder when everything is in place.
#include <JuceHeader.h>
#include <iostream>
#include "FILES/DatabaseInstaller.h"
#include "FILES/Preferences.h"
#include "ENGINE/AppFolders.h"

namespace
{
    // The bundle folder (QUORBEL.vst3) around the built plug-in binary.
    juce::File builtBundle()
    {
        auto f = juce::File (QUORBEL_VST3_BINARY);
        while (f != f.getParentDirectory() && ! f.hasFileExtension ("vst3"))
            f = f.getParentDirectory();
        return f;
    }

    // Copies the bundle into folder through a temporary name, so a host scanning the folder
    // never finds half a bundle, and replaces what was there.
    juce::Result installBundle (const juce::File& bundle, const juce::File& folder)
    {
        if (! bundle.isDirectory())
            return juce::Result::fail ("no built VST3 bundle at " + bundle.getFullPathName());
        if (! folder.createDirectory())
            return juce::Result::fail ("cannot create " + folder.getFullPathName());

        const auto target = folder.getChildFile (bundle.getFileName());
        const auto partial = folder.getChildFile (bundle.getFileName() + ".partial");
        partial.deleteRecursively();
        if (! bundle.copyDirectoryTo (partial))
        {
            partial.deleteRecursively();
            return juce::Result::fail ("cannot copy the VST3 bundle into " + folder.getFullPathName());
        }
        if (target.exists() && ! target.deleteRecursively())
        {
            partial.deleteRecursively();
            return juce::Result::fail ("cannot replace " + target.getFullPathName());
        }
        if (! partial.moveFileTo (target))
            return juce::Result::fail ("cannot move the VST3 bundle to " + target.getFullPathName());
        return juce::Result::ok();
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    juce::File root, vst3Folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
    for (int i = 1; i < argc; ++i)
    {
        const auto arg = juce::String::fromUTF8 (argv[i]);
        if (arg == "--vst3")
        {
            if (++i >= argc)
            {
                std::cerr << "usage: quorbel_install [folder] [--vst3 vst3-folder]" << std::endl;
                return 2;
            }
            vst3Folder = cwd.getChildFile (juce::String::fromUTF8 (argv[i]));
        }
        else
        {
            root = cwd.getChildFile (arg);
        }
    }
    if (root == juce::File())
        root = DatabaseInstaller::chooseDatabaseFolder();

    const auto result = DatabaseInstaller::install (root);
    if (result.failed())
    {
        std::cerr << "Quorbel database folder: " << result.getErrorMessage() << std::endl;
        return 1;
    }
    std::cout << "Quorbel database folder: " << root.getFullPathName() << std::endl;

    const auto preferences = Preferences::installFirstLaunchFile (root.getChildFile (AppFolders::configFileName));
    if (preferences.failed())
    {
        std::cerr << "Quorbel preferences: " << preferences.getErrorMessage() << std::endl;
        return 1;
    }

    const auto bundle = builtBundle();
    const auto copied = installBundle (bundle, vst3Folder);
    if (copied.failed())
    {
        std::cerr << "Quorbel VST3: " << copied.getErrorMessage() << std::endl;
        return 1;
    }
    std::cout << "Quorbel VST3: " << vst3Folder.getChildFile (bundle.getFileName()).getFullPathName() << std::endl;
    return 0;
}
