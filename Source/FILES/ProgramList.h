#pragma once

#include <JuceHeader.h>

// The host's view of the program preset folder: the ".pgm" files in scan order, the one
// loaded last and the names the host shows for its 128 program slots.
class ProgramList
{
public:
    static constexpr const char* extension = ".pgm";

    // Lists the program files of the folder, sorted by name (case-insensitive).
    void scanFolder (const juce::File& folder);

    int size() const noexcept { return files.size(); }
    // The file of slot i: slots past the end repeat the last file; none when the list is empty.
    juce::File fileForSlot (int index) const;

    // "i_" followed by the program's file name without folder and extension; just "i_" while
    // the list holds fewer than two files.
    juce::String getProgramName (int index) const;

    // Renames the file of slot i to newName + ".pgm" in the same folder. A name that would
    // leave the folder (separators, "..") or is empty after cleaning is refused. Returns the
    // file moved to, or none when nothing was done.
    juce::File renameProgram (int index, const juce::String& newName);

    // Makes the file the current entry: its index in the list and its name.
    void setCurrentFile (const juce::File& file);

    // A host-supplied name made safe as the stem of a file in the folder; empty when unusable.
    static juce::String cleanProgramName (const juce::String& name);

    juce::File folder;
    juce::StringArray files;            // full paths
    int currentIndex = -1;
    juce::String currentName { "INIT" };
};
