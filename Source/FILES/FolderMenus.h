#pragma once

#include <JuceHeader.h>

class DataManager;
struct FolderMenu;

// The folder menu: a folder of the database shown as a pop-up tree (sub-folders that hold
// matching files as submenus, the folder's own matching files as items), with three fixed
// items: cancel (1), load through a file chooser (2) and go up one folder (3). Choosing a
// file loads it by its kind (a sound after asking whether its sequence comes too; a ".wav"
// into the oscillator the caller named). The state lives in the engine's FolderMenu record;
// the menu goes through the dialog service, so nothing here waits.
//
// Folder walks go to any depth and follow symbolic links, except one leading back up the
// branch walked; "go up" from the database folder stays there.
// Message thread only.
namespace foldermenu
{
    // The patterns of a wildcard text: separated by commas or semicolons, spaces ignored.
    juce::StringArray patternsOf (const juce::String& wildcard);
    // True when a file name matches one of the patterns (case ignored, as the framework's
    // directory iterator and file choosers match wildcards).
    bool matches (const juce::String& fileName, const juce::StringArray& patterns);
    // True when a matching file lies in the folder or anywhere below it.
    bool holdsMatchingFile (const juce::File& folder, const juce::StringArray& patterns);

    // Rebuilds the record's menu and file list for the folder: the header, the fixed items,
    // then the tree, file ids running depth-first from the record's first file id.
    void build (FolderMenu& record, const juce::File& folder, int contextValue, const juce::String& wildcard);

    // Builds the engine's folder menu and shows it; the chosen id (0 when dismissed) goes to
    // the record's result function, which the engine binds to handleResult.
    // contextValue: the oscillator (0 A, 1 B) a chosen ".wav" loads into.
    void show (DataManager& engine, const juce::File& folder, int contextValue, const juce::String& wildcard);
    void handleResult (DataManager& engine, int itemId);

    // Loads a file by the kind of its extension, as a choice from the menu does.
    void loadChosenFile (DataManager& engine, const juce::File& file, int contextValue);
}
