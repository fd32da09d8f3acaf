#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <functional>

#include "FILES/PresetFiles.h"

// One folder-based preset kind (program, curve, sound, sequencer): its file pattern, the
// folder scanned for it with the list of its files, the position of the last loaded file,
// the name texts of the current file, and previous / next / the load dialog.
//
// Threads: everything runs on the message thread, except that the program handler's list
// is also read on the audio thread (a MIDI program change) and on the host's thread (a
// host program choice). The list is published as an immutable snapshot: a rescan builds a
// new one beside it, swaps it in and frees the old one only once no reader holds it, so a
// reader never waits, never locks and never sees a list being rebuilt.
class PresetTypeHandler
{
public:
    using MessageCallback = std::function<void (const juce::String& text, bool warning)>;
    using LoadCallback = std::function<void (const juce::File& file, int kind, bool whole)>;
    using SaveCallback = std::function<bool (const juce::File& file, int kind)>;

    // A handler of the given kind (0 curve, 1 sound, 2 sequencer, 3 program). The kind folder
    // is the folder the first previous / next scans and the load dialog changes; the dirty
    // flag is set when the program's name texts change. Any callback may be left empty.
    explicit PresetTypeHandler (int kind = presetProgram);
    ~PresetTypeHandler();

    void setup (int kind, MessageCallback message, std::atomic<bool>* nameDirtyFlag, LoadCallback load,
                juce::File* kindFolder, SaveCallback save);

    int getKind() const noexcept { return kind; }
    const juce::String& getWildcard() const noexcept { return wildcard; }
    const juce::String& getExtension() const noexcept { return extension; }

    //==========================================================================
    // The file list. scanFolder fills it from the folder's files that match the wildcard
    // (not recursive, matched by the framework's directory iterator, which ignores case,
    // sorted by name) and makes the folder the scanned folder.
    void scanFolder (const juce::File& folder);
    // Scans the kind folder.
    void rescan();
    // Follows a loaded file: rescans when the folder is not the scanned folder.
    void setScannedFolder (const juce::File& folder);
    juce::File getScannedFolder() const;

    // Any thread: the number of files, one full path (empty when out of range), all of them.
    int size() const noexcept;
    juce::String fileAt (int index) const;
    juce::StringArray getFiles() const;
    // Any thread: the list position of a file, -1 when it is not in the list.
    int indexOf (const juce::File& file) const;

    // True when the folder itself holds at least one file of the kind.
    bool hasPresets (const juce::File& folder) const;

    //==========================================================================
    // Stepping. Both walk the folders below the scanned folder's parent in pre-order
    // (sub-folders before the next sibling, siblings by name, symbolic links followed unless
    // they lead back up the walk) and return the scanned folder when there is no other.
    juce::File findNextFolder() const;
    juce::File findPreviousFolder() const;

    // Load the previous / next file of the list, moving into the neighbouring folder that
    // holds files of the kind at either end. The flag goes to the load callback (a step into
    // the next folder always passes true).
    void loadPrevious (bool whole);
    void loadNext (bool whole);

    // The load dialog's parts (the toolbars' "L" shows it through the dialog service): where
    // it starts (the current file, else the kind folder), its filter, and the load of the
    // chosen file, after which the file's folder is the kind folder and the scanned folder.
    // Its first step says " loading <extension> preset file..." through the message callback.
    void announceLoadDialog() const;
    juce::File loadDialogStart() const;
    juce::String loadDialogFilter() const;
    void loadChosen (const juce::File& chosen, bool whole);
    // Hands one file to the load callback (the preset browser's click, arrows and wheel).
    void loadFile (const juce::String& path, bool whole) const { load (path, whole); }

    //==========================================================================
    // Current file and its name texts (base name, file name, "| 007 | name.pgm").
    // Setting the current file derives them from its path and the current index.
    void setCurrentFile (const juce::String& path);
    void setCurrentFile (const juce::File& file) { setCurrentFile (file.getFullPathName()); }

    std::atomic<int> currentIndex { -1 };
    juce::String displayText { "INIT" }, currentFileName { "INIT" }, currentName { "INIT" };

    //==========================================================================
    // Program handler services for the host: the file of a host slot (slots past the end
    // repeat the last file), the slot's name, and renaming a slot's file inside the folder.
    juce::File fileForSlot (int index) const;
    juce::String getProgramName (int index) const;
    // Moves the slot's file to newName + the extension in the same folder (a file of that name
    // is replaced); returns the moved file, or no file when nothing was moved.
    juce::File renameProgram (int index, const juce::String& newName);
    // False for a name that is empty or holds a path separator.
    static bool isUsableProgramName (const juce::String& name);

    // A folder's sub-folders (any name, symbolic links included) by name; files by name.
    static juce::Array<juce::File> listSubFolders (const juce::File& folder);
    static void sortByName (juce::Array<juce::File>& files);

    // The folders of a walk's current branch, by their real paths: a symbolic link that leads
    // back to one of them is not entered, so a walk never loops.
    struct FolderBranch
    {
        explicit FolderBranch (const juce::File& root);
        // False (and nothing kept) when the folder is already on the branch.
        bool enter (const juce::File& folder);
        void leave();

    private:
        juce::StringArray realPaths;
    };

private:
    struct FileList
    {
        juce::File folder;
        juce::StringArray paths;
    };

    void publish (std::unique_ptr<FileList> next);
    void message (const juce::String& text, bool warning) const;
    void load (const juce::String& path, bool whole) const;
    // One step of loadPrevious / loadNext.
    void step (bool forward, bool whole);

    int kind = presetProgram;
    juce::String wildcard, extension;
    MessageCallback onMessage;
    LoadCallback onLoad;
    SaveCallback onSave;
    std::atomic<bool>* nameDirty = nullptr;
    juce::File* kindFolder = nullptr;

    // The published list, the one owner of it, and the readers inside it right now.
    std::atomic<const FileList*> published;
    std::unique_ptr<FileList> owned;
    mutable std::atomic<int> readers { 0 };
    juce::CriticalSection writerLock;     // rescans from the message and the host's thread

    JUCE_DECLARE_NON_COPYABLE (PresetTypeHandler)
};

// The kind of a file by its extension (".pgm", ".cvp", ".snp", ".sqp", ".mmp", ".wav",
// compared exactly, with case); anything else is presetOther.
T_Presettype fileTypeFromExtension (const juce::String& extension);

