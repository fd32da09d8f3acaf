/*
 * Keeps the naturally sorted list of ".pgm" files of one folder for the host's program slots.
 * scanFolder replaces the list, and every other method reads the list as it stood at the last
 * scan, so a rename shows up in files only after a rescan.
 */
#include "FILES/ProgramList.h"

void ProgramList::scanFolder (const juce::File& newFolder)
{
    // The folder is stored even when it is not a directory; the list then stays empty.
    folder = newFolder;
    files.clear();
    if (! folder.isDirectory())
        return;

    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + extension))
        files.add (f.getFullPathName());
    // Natural order compares runs of digits by value, so "Lead 2" comes before "Lead 10".
    files.sortNatural();
}

juce::File ProgramList::fileForSlot (int index) const
{
    if (files.isEmpty() || index < 0)
        return {};
    // Clamped at the top: with three files, slot 127 gives the third one.
    return juce::File (files[juce::jmin (index, files.size() - 1)]);
}

juce::String ProgramList::getProgramName (int index) const
{
    juce::String text = juce::String (index) + "_";
    if (files.size() < 2)
        return text;

    const auto path = files[juce::jlimit (0, files.size() - 1, index)];
    const int b = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    const int d = path.lastIndexOfChar ('.');
    // Either separator counts. For "/p/Bass One.pgm" at index 2, b = 2 and d = 11, which gives
    // "2_Bass One".
    if (b + 1 < d)
        return text + path.substring (b + 1, d);
    if (b >= 0)
        return text + path.substring (b + 1);
    return text + path;
}

juce::String ProgramList::cleanProgramName (const juce::String& name)
{
    // Separators go before legalising and leading dots after it, so "../x" becomes "x" and ".."
    // becomes empty and is refused.
    auto clean = juce::File::createLegalFileName (name.removeCharacters ("/\\")).trim();
    while (clean.startsWithChar ('.'))
        clean = clean.substring (1).trim();
    return clean.substring (0, 200);
}

juce::File ProgramList::renameProgram (int index, const juce::String& newName)
{
    if (index < 0 || index >= files.size())
        return {};

    const juce::File source (files[index]);
    const auto stem = cleanProgramName (newName);
    if (stem.isEmpty() || ! source.existsAsFile())
        return {};

    const auto target = source.getParentDirectory().getChildFile (stem + extension);
    // Checks that the cleaned stem still names a direct child of the source's own folder.
    if (target.getParentDirectory() != source.getParentDirectory())
        return {};
    if (target != source)
        source.moveFileTo (target);
    return target;
}

void ProgramList::setCurrentFile (const juce::File& file)
{
    // Matched ignoring case; -1 when the file was not in the last scan.
    currentIndex = files.indexOf (file.getFullPathName(), true);
    currentName = file.getFileNameWithoutExtension();
}
