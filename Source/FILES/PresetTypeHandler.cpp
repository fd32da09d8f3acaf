/*
 * Keeps, for each preset kind, a name-sorted list of that kind's files in one folder, and steps
 * through it and into neighbouring folders, loading files through the callbacks that setup
 * installs. A scan builds a fresh FileList and, under writerLock, publish swaps it in. Readers
 * raise the readers count around each use of the published pointer, and publish frees the old list
 * only once that count is back to zero. When step runs past either end of the list,
 * neighbourPresetFolder walks the parent folder's tree, using FolderBranch to skip links back to
 * an ancestor, and the chosen folder is scanned in place of the old one. The program kind also
 * gives host-facing names, per-slot files and renames.
 */
#include "FILES/PresetTypeHandler.h"
#include "FILES/NeighbourFolder.h"

#include <filesystem>
#include <thread>

namespace
{
    // setup clamps the kind to presetCurve..presetProgram, so a midi-map or WAV kind arrives here
    // as program and gets ".pgm".
    const char* extensionOf (int kind) noexcept
    {
        switch (kind)
        {
            case presetCurve:     return ".cvp";
            case presetSound:     return ".snp";
            case presetSequencer: return ".sqp";
            default:              return ".pgm";
        }
    }

    // Compared the way this file system names folders: with case here, since two paths that
    // differ only in case are two folders, and taking one for the other would list the wrong files.
    bool sameFolder (const juce::File& a, const juce::File& b)
    {
        return a == b;
    }

    // Lists are sorted by name, where the file system's own listing order would be taken: on
    // this system that order is arbitrary, and a list that changed order between two scans
    // would make previous and next jump.
    void sortByName (juce::Array<juce::File>& files)
    {
        struct ByName
        {
            static int compareElements (const juce::File& a, const juce::File& b)
            {
                // Natural order compares runs of digits by value, so "p2.pgm" sorts before
                // "p10.pgm"; compareNatural ignores case by default.
                return a.getFileName().compareNatural (b.getFileName());
            }
        } byName;
        files.sort (byName);
    }

    // A folder's sub-folders, any name, symbolic links to folders included, by name.
    juce::Array<juce::File> subFolders (const juce::File& folder)
    {
        auto result = folder.findChildFiles (juce::File::findDirectories, false);
        sortByName (result);
        return result;
    }

    // Visits every folder below root in pre-order until the visitor returns true.
    bool walkFolders (const juce::File& root, PresetTypeHandler::FolderBranch& branch,
                      const std::function<bool (const juce::File&)>& visit)
    {
        // Pre-order: a folder is visited before its children, and walking stops as soon as the
        // visitor or a deeper level returns true.
        for (const auto& child : subFolders (root))
        {
            // enter refuses a folder whose real path is already on the current branch (a link back
            // to an ancestor), which keeps the recursion finite.
            if (! branch.enter (child))
                continue;
            const bool stop = visit (child) || walkFolders (child, branch, visit);
            // leave runs on the stopping path too, so the branch stays balanced with its enter.
            branch.leave();
            if (stop)
                return true;
        }
        return false;
    }

    juce::String realPathOf (const juce::File& folder)
    {
        std::error_code error;
        // canonical resolves symbolic links and "." or ".." parts, so two routes to one folder
        // give one text.
        const auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
        // On any error (missing folder, no permission) the plain full path stands in, so the loop
        // check still compares by text.
        return error ? folder.getFullPathName() : juce::String (real.string());
    }

    // The text after the last separator of either kind (the whole text when there is none).
    int lastSeparator (const juce::String& path)
    {
        // Returns the index of the last '\\' or '/', or -1 when there is neither; callers take
        // substring (b + 1), so -1 keeps the whole text. Example: "C:\\a/b.pgm" gives 4, and
        // substring (5) is "b.pgm".
        return juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    }
}

//==============================================================================
juce::Array<juce::File> PresetTypeHandler::listSubFolders (const juce::File& folder) { return subFolders (folder); }
void PresetTypeHandler::sortByName (juce::Array<juce::File>& files) { ::sortByName (files); }

PresetTypeHandler::FolderBranch::FolderBranch (const juce::File& root)
{
    // The root's entry sits at the bottom, and leave never removes it because it only pops while
    // more than one entry remains.
    realPaths.add (realPathOf (root));
}

bool PresetTypeHandler::FolderBranch::enter (const juce::File& folder)
{
    const auto real = realPathOf (folder);
    // Case is ignored only where the file system ignores it, matching how folder paths compare
    // there.
    if (realPaths.contains (real, ! juce::File::areFileNamesCaseSensitive()))
        return false;
    realPaths.add (real);
    return true;
}

void PresetTypeHandler::FolderBranch::leave()
{
    if (realPaths.size() > 1)
        realPaths.remove (realPaths.size() - 1);
}

PresetTypeHandler::PresetTypeHandler (int k)
    : owned (std::make_unique<FileList>())
{
    // The constructor publishes an empty list first, so published is never null and readers can
    // dereference it at once.
    published.store (owned.get());
    setup (k, {}, nullptr, {}, nullptr, {});
}

PresetTypeHandler::~PresetTypeHandler() = default;

void PresetTypeHandler::setup (int k, MessageCallback messageFn, std::atomic<bool>* nameDirtyFlag, LoadCallback loadFn,
                               juce::File* folder, SaveCallback saveFn)
{
    // Example: kind 4 (midi map) becomes 3 (program).
    kind = juce::jlimit ((int) presetCurve, (int) presetProgram, k);
    extension = extensionOf (kind);
    wildcard = "*" + extension;
    onMessage = std::move (messageFn);
    nameDirty = nameDirtyFlag;
    onLoad = std::move (loadFn);
    kindFolder = folder;
    onSave = std::move (saveFn);
}

void PresetTypeHandler::message (const juce::String& text, bool warning) const
{
    if (onMessage)
        onMessage (text, warning);
}

void PresetTypeHandler::load (const juce::String& path, bool whole) const
{
    if (onLoad && path.isNotEmpty())
        onLoad (juce::File (path), kind, whole);
}

//==============================================================================
void PresetTypeHandler::publish (std::unique_ptr<FileList> next)
{
    std::unique_ptr<FileList> old (std::move (owned));
    // The new pointer is stored before the wait, so a reader that arrives afterwards sees the new
    // list. A reader that took the old pointer raised readers before loading it, so the wait
    // covers it.
    owned = std::move (next);
    published.store (owned.get());
    // A reader that took the old list before the swap has counted itself in first.
    while (readers.load() != 0)
        std::this_thread::yield();
    // The old list is freed only after no reader is counted; callers hold writerLock, so only one
    // publish runs at a time.
    old.reset();
}

void PresetTypeHandler::scanFolder (const juce::File& folder)
{
    auto next = std::make_unique<FileList>();
    next->folder = folder;

    if (folder.isDirectory())
    {
        // The framework's own wildcard match (it ignores case, on this system too).
        auto files = folder.findChildFiles (juce::File::findFiles, false, wildcard);
        sortByName (files);
        for (const auto& f : files)
            next->paths.add (f.getFullPathName());
    }

    const int count = next->paths.size();
    {
        const juce::ScopedLock sl (writerLock);
        // The current file keeps its place: previous and next step from it in the new list.
        const auto current = owned->paths[currentIndex.load()];
        currentIndex = current.isEmpty() ? -1 : next->paths.indexOf (current, ! juce::File::areFileNamesCaseSensitive());
        publish (std::move (next));
    }

    // Sent with warning false, so DataManager's message callback drops it.
    message (" Found " + juce::String (count) + " " + extension + " files in | "
                 + folder.getFullPathName() + juce::File::getSeparatorString(), false);
}

void PresetTypeHandler::rescan()
{
    scanFolder (kindFolder != nullptr ? *kindFolder : juce::File());
}

void PresetTypeHandler::setScannedFolder (const juce::File& folder)
{
    // Loading another file of the scanned folder does not rescan, which leaves currentIndex as it
    // was.
    if (! sameFolder (folder, getScannedFolder()))
        scanFolder (folder);
}

juce::File PresetTypeHandler::getScannedFolder() const
{
    // Each reader raises readers before loading published and lowers it after copying what it
    // needs, which holds off publish from freeing the list in between.
    ++readers;
    juce::File folder = published.load()->folder;
    --readers;
    return folder;
}

int PresetTypeHandler::size() const noexcept
{
    ++readers;
    const int n = published.load()->paths.size();
    --readers;
    return n;
}

juce::String PresetTypeHandler::fileAt (int index) const
{
    ++readers;
    juce::String path = published.load()->paths[index];
    --readers;
    return path;
}

juce::StringArray PresetTypeHandler::getFiles() const
{
    ++readers;
    juce::StringArray paths = published.load()->paths;
    --readers;
    return paths;
}

int PresetTypeHandler::indexOf (const juce::File& file) const
{
    const auto path = file.getFullPathName();
    ++readers;
    const int index = published.load()->paths.indexOf (path, ! juce::File::areFileNamesCaseSensitive());
    --readers;
    return index;
}

bool PresetTypeHandler::hasPresets (const juce::File& folder) const
{
    if (! folder.isDirectory())
        return false;
    // Returns at the first matching entry; existsAsFile makes sure the match is a file.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, wildcard, juce::File::findFiles))
        if (entry.getFile().existsAsFile())
            return true;
    return false;
}

//==============================================================================
namespace
{
    juce::File neighbourPresetFolder (const PresetTypeHandler& handler, bool forward)
    {
        const auto scanned = handler.getScannedFolder();
        const auto parent = scanned.getParentDirectory();
        // With no scanned folder, at a file-system root (whose parent is itself), or with a
        // missing parent, the scanned folder comes back unchanged, and step then reports that no
        // more files were found.
        if (scanned == juce::File() || parent == scanned || ! parent.isDirectory())
            return scanned;
        const auto found = neighbourFolder (parent, forward,
                                            [&parent] (const auto& visit)
                                            {
                                                PresetTypeHandler::FolderBranch branch (parent);
                                                // The walk covers the whole tree below parent. The
                                                // visitor is negated because walkFolders stops on
                                                // true, while the walk here ends when
                                                // neighbourFolder's visitor returns false.
                                                walkFolders (parent, branch, [&visit] (const juce::File& folder) { return ! visit (folder); });
                                            },
                                            [&scanned] (const juce::File& folder) { return sameFolder (folder, scanned); },
                                            [&handler] (const juce::File& folder) { return handler.hasPresets (folder); });
        // When no folder is found, the scanned folder is returned, which step reads as the end of
        // the folders.
        return found.value_or (scanned);
    }
}

juce::File PresetTypeHandler::findNextFolder() const
{
    return neighbourPresetFolder (*this, true);
}

juce::File PresetTypeHandler::findPreviousFolder() const
{
    return neighbourPresetFolder (*this, false);
}

void PresetTypeHandler::loadPrevious (bool whole)
{
    step (false, whole);
}

void PresetTypeHandler::loadNext (bool whole)
{
    step (true, whole);
}

void PresetTypeHandler::step (bool forward, bool whole)
{
    // An empty list first rescans the kind's folder, so the first step after start-up has files to
    // step through.
    if (size() <= 0)
        rescan();
    const int count = size();
    if (count <= 0)
        return;

    // The index is pinned at count or -1. Example: with count 5, a forward step from 4 gives 5
    // (past the end), and a backward step from 0 gives -1, so repeated steps at an end do not
    // drift further.
    const int index = forward ? juce::jmin (count, currentIndex.load() + 1) : juce::jmax (-1, currentIndex.load() - 1);
    currentIndex = index;
    if (forward ? index < count : index >= 0)
    {
        load (fileAt (index), whole);
        return;
    }

    const auto folder = forward ? findNextFolder() : findPreviousFolder();
    // When no other folder with presets exists, currentIndex stays past the end, so the next step
    // tries the folder search again.
    if (sameFolder (folder, getScannedFolder()))
    {
        message (forward ? " no more valid files in next folder" : " no more valid files in prev folder", true);
        return;
    }
    // After the scan currentIndex is -1, because the old file is not in the new folder. Through
    // DataManager's load callback, readPreset then sets it to the loaded file's index.
    scanFolder (folder);
    if (forward)
        load (fileAt (0), true);
    else
        load (fileAt (size() - 1), whole);
}

void PresetTypeHandler::announceLoadDialog() const
{
    message (" loading " + extension + " preset file...", false);
}

juce::File PresetTypeHandler::loadDialogStart() const
{
    juce::File start;
    const int index = currentIndex.load();
    // The dialog starts at the current file when it still exists, else at the kind's folder, else
    // at a default File.
    if (index >= 0 && index < size())
        start = juce::File (fileAt (index));
    if (start == juce::File() || start.isDirectory() || ! start.existsAsFile())
        start = kindFolder != nullptr ? *kindFolder : juce::File();
    return start;
}

juce::String PresetTypeHandler::loadDialogFilter() const
{
    return wildcard.trim().isEmpty() ? juce::String ("*") : wildcard;
}

void PresetTypeHandler::loadChosen (const juce::File& chosen, bool whole)
{
    if (chosen == juce::File() || chosen.isDirectory() || ! chosen.existsAsFile())
        return;
    // Loads first; then the chosen file's folder becomes the kind's folder, and the rescan carries
    // the current path over into the fresh list.
    load (chosen.getFullPathName(), whole);
    if (kindFolder != nullptr)
        *kindFolder = chosen.getParentDirectory();
    scanFolder (chosen.getParentDirectory());
}

//==============================================================================
void PresetTypeHandler::setCurrentFile (const juce::String& path)
{
    const int b = lastSeparator (path);
    const int d = path.lastIndexOfChar ('.');
    currentFileName = path.substring (b + 1);
    // Example: "C:\\p\\Bass 01.pgm" gives currentName "Bass 01" and currentFileName "Bass 01.pgm".
    // A file name that starts with its only dot, such as ".pgm", keeps the whole file name as
    // currentName.
    currentName = d > b + 1 ? path.substring (b + 1, d) : currentFileName;
    displayText = "| " + juce::String (currentIndex.load()).paddedLeft ('0', 3) + " | " + currentFileName;

    // nameDirty is the flag that setupPresetHandlers passes in, and only the program kind raises
    // it.
    if (kind == presetProgram && nameDirty != nullptr)
        *nameDirty = true;
}

juce::File PresetTypeHandler::fileForSlot (int index) const
{
    if (index < 0)
        return {};
    ++readers;
    const auto& paths = published.load()->paths;
    // An index past the end maps to the last file. The path is copied while the count is still
    // held, because paths refers into the published list.
    const juce::String path = paths.isEmpty() ? juce::String() : paths[juce::jmin (index, paths.size() - 1)];
    --readers;
    return path.isEmpty() ? juce::File() : juce::File (path);
}

juce::String PresetTypeHandler::getProgramName (int index) const
{
    juce::String text = juce::String (index) + "_";
    const auto paths = getFiles();
    // With fewer than two files the name is just the index, for example "3_".
    if (paths.size() < 2)
        return text;

    // The index is clamped into the list. Example: index 3 with path ".../Bass.pgm" gives
    // "3_Bass"; a file name without a dot is kept whole.
    const auto path = paths[juce::jlimit (0, paths.size() - 1, index)];
    const int b = lastSeparator (path);
    const int d = path.lastIndexOfChar ('.');
    if (b + 1 < d)
        return text + path.substring (b + 1, d);
    if (b >= 0)
        return text + path.substring (b + 1);
    return text + path;
}

bool PresetTypeHandler::isUsableProgramName (const juce::String& name)
{
    // The name becomes a file name as it is, except one that would put the file in another
    // folder (a path separator) or leave it without a name: those are refused.
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\");
}

juce::File PresetTypeHandler::renameProgram (int index, const juce::String& newName)
{
    if (index < 0 || index >= size() || ! isUsableProgramName (newName))
        return {};

    const juce::File source (fileAt (index));
    const auto folder = source.getParentDirectory();
    // Joined as text: getChildFile would read a leading "~" or "." as a path of its own.
    const juce::File target (folder.getFullPathName() + juce::File::getSeparatorString() + newName + extension);
    // Any name whose joined path resolves to a different folder is refused.
    if (target.getParentDirectory() != folder)
        return {};
    // A move that fails leaves the file and its shown name as they were: the host is not shown
    // a name that no file has.
    if (target != source && ! source.moveFileTo (target))
        return {};
    // A new name equal to the old one returns the target without moving anything.
    return target;
}

//==============================================================================
T_Presettype fileTypeFromExtension (const juce::String& extension)
{
    struct Entry { const char* text; T_Presettype kind; };
    static constexpr Entry entries[] = {
        { ".pgm", presetProgram }, { ".cvp", presetCurve }, { ".snp", presetSound },
        { ".sqp", presetSequencer }, { ".mmp", presetMidiMap }, { ".wav", presetWav },
    };
    for (const auto& e : entries)
        if (extension == e.text)
            return e.kind;
    return presetOther;
}

