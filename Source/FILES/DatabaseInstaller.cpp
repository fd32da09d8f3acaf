/*
 * Sets up the database folder on disk. chooseDatabaseFolder picks the stored path, or the XDG data
 * folder when there is none. install creates each folder of folderTree under the chosen root,
 * writes the built-in skin files into SKIN, and stores the root path through Platform. isComplete
 * checks the same tree, so an entry added to folderTree is covered by both install and the check.
 * Files and folders that already exist are never overwritten.
 */
#include "FILES/DatabaseInstaller.h"
#include "PLATFORM/Platform.h"
#include "SkinFiles.h"

namespace DatabaseInstaller
{
const juce::StringArray& folderTree()
{
    // Entries use '/' between levels, and getChildFile resolves them under the root.
    static const juce::StringArray tree {
        "PRESETS", "PRESETS/CVP", "PRESETS/PGM", "PRESETS/SNP", "PRESETS/SQP", "PRESETS/MMP",
        "SKIN", "TEMP", "WAV", "WAVTABLES", "HELP", "ZOVI"
    };
    return tree;
}

juce::File defaultDatabaseFolder()
{
    juce::String dataHome;
    // If the variable is unset or holds a relative path, the default falls back to ~/.local/share.
    if (auto* v = std::getenv ("XDG_DATA_HOME"))
        dataHome = juce::String::fromUTF8 (v);

    juce::File base = juce::File::isAbsolutePath (dataHome)
                          ? juce::File (dataHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return base.getChildFile ("Quorbel");
}

juce::File chooseDatabaseFolder()
{
    const auto stored = Platform::readDatabasePathSetting();
    // A stored value of "error", or a path that is not absolute, falls back to the default folder.
    if (stored != "error" && juce::File::isAbsolutePath (stored))
        return juce::File (Platform::toNativePath (stored));
    return defaultDatabaseFolder();
}

juce::Result installSkinFiles (const juce::File& skinFolder)
{
    // The built-in skin doubles as the first current skin.
    const char* defaultSkin = "techno.skin";
    const char* currentSkin = "current.skin";

    for (int i = 0; i < SkinFiles::namedResourceListSize; ++i)
    {
        const juce::String fileName (SkinFiles::originalFilenames[i]);
        int size = 0;
        const char* data = SkinFiles::getNamedResource (SkinFiles::namedResourceList[i], size);
        // Only resources that have data and a name ending in ".skin" are written.
        if (data == nullptr || ! fileName.endsWith (".skin"))
            continue;

        // Each skin gets two names to write: its own, and for techno.skin also current.skin. The
        // empty second name of every other skin is skipped.
        for (const auto& name : { fileName, juce::String (fileName == defaultSkin ? currentSkin : "") })
        {
            if (name.isEmpty())
                continue;
            const auto target = skinFolder.getChildFile (name);
            // An existing file, such as a current.skin the user already chose, is left as it is.
            if (target.exists())
                continue;
            // The first failed write stops the install; files written before it stay on disk.
            if (! target.replaceWithData (data, (size_t) size))
                return juce::Result::fail ("Cannot write " + target.getFullPathName());
        }
    }
    return juce::Result::ok();
}

bool isComplete (const juce::File& root)
{
    if (! root.isDirectory())
        return false;
    for (auto& sub : folderTree())
        if (! root.getChildFile (sub).isDirectory())
            return false;
    return true;
}

juce::Result install (const juce::File& root)
{
    // A default-constructed File has an empty path, meaning no folder was given.
    if (root == juce::File())
        return juce::Result::fail ("No database folder given");

    // A plain file at the root path is rejected before any folder is created under it.
    if (root.existsAsFile())
        return juce::Result::fail ("Not a folder: " + root.getFullPathName());

    for (auto& sub : folderTree())
    {
        auto folder = root.getChildFile (sub);
        if (! folder.isDirectory())
        {
            auto created = folder.createDirectory();
            if (created.failed())
                return juce::Result::fail ("Cannot create " + folder.getFullPathName() + ": " + created.getErrorMessage());
        }
    }

    if (auto skins = installSkinFiles (root.getChildFile ("SKIN")); skins.failed())
        return skins;

    // The setting is written only when it differs from the stored path; a failed write names the
    // settings file.
    if (Platform::readDatabasePathSetting() != root.getFullPathName()
        && ! Platform::writeDatabasePathSetting (root.getFullPathName()))
        return juce::Result::fail ("Cannot write " + Platform::getSettingsFile().getFullPathName());

    return juce::Result::ok();
}
}
