/*
 * Builds the folder pop-up menu and handles the choice made in it. show fills the engine's
 * FolderMenu record through build. build adds fixed items 1 to 3, then walks the folder with a
 * FolderBranch, adding submenus only for sub-folders that hold a matching file. Each file item
 * takes the next id from nextId, and its path is appended to record.files at the same moment, so
 * ids and paths stay in step. The chosen id comes back later through the record's onResult to
 * handleResult. handleResult loads a file, reopens the menu one folder up, or opens a file
 * chooser.
 */
#include "FILES/FolderMenus.h"
#include "FILES/PresetFiles.h"
#include "FILES/PresetTypeHandler.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/UserRequests.h"

namespace foldermenu
{
    namespace
    {
        constexpr const char* loadFilter = "*.wav, *.cvp, *.snp, *.sqp, *.pgm, *.mmp";
        using Branch = PresetTypeHandler::FolderBranch;

        // The folder's own files are checked before the recursion, so a match near the top ends
        // the walk early.
        bool holdsBelow (const juce::File& folder, const juce::StringArray& patterns, Branch& branch)
        {
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
                if (matches (f.getFileName(), patterns))
                    return true;
            for (const auto& sub : PresetTypeHandler::listSubFolders (folder))
            {
                // enter and leave bracket each step down; a folder the branch refuses is skipped.
                if (! branch.enter (sub))
                    continue;
                const bool found = holdsBelow (sub, patterns, branch);
                // leave is called before the early return, so the caller's branch stays balanced.
                branch.leave();
                if (found)
                    return true;
            }
            return false;
        }

        void addFolderItems (FolderMenu& record, juce::PopupMenu& menu, const juce::File& folder,
                             const juce::StringArray& patterns, Branch& branch)
        {
            for (const auto& sub : PresetTypeHandler::listSubFolders (folder))
            {
                if (! branch.enter (sub))
                    continue;
                // Sub-folders with no matching file anywhere below them get no submenu.
                if (holdsBelow (sub, patterns, branch))
                {
                    juce::PopupMenu subMenu;
                    addFolderItems (record, subMenu, sub, patterns, branch);
                    menu.addSubMenu (sub.getFileName(), subMenu);
                    menu.addSeparator();
                }
                branch.leave();
            }
            menu.addSeparator();

            // By name, where the file system's listing order (arbitrary here) would be taken.
            juce::Array<juce::File> files;
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
                if (matches (f.getFileName(), patterns))
                    files.add (f);
            PresetTypeHandler::sortByName (files);
            for (const auto& f : files)
            {
                const auto path = f.getFullPathName();
                // nextId is post-incremented, so with first file id F the third file gets F + 2
                // and sits at files[2]. The item is ticked when it is the last chosen file.
                menu.addItem (record.nextId++, f.getFileName(), true, path == record.chosenFile);
                record.files.add (path);
            }
        }
    }

    juce::StringArray patternsOf (const juce::String& wildcard)
    {
        juce::StringArray patterns;
        // Example: " *.wav; *.snp,," gives {"*.wav", "*.snp"} after trimming and removing empty
        // entries.
        patterns.addTokens (wildcard, ",;", {});
        patterns.trim();
        patterns.removeEmptyStrings();
        return patterns;
    }

    bool matches (const juce::String& fileName, const juce::StringArray& patterns)
    {
        for (const auto& p : patterns)
            if (fileName.matchesWildcard (p, true))
                return true;
        return false;
    }

    bool holdsMatchingFile (const juce::File& folder, const juce::StringArray& patterns)
    {
        Branch branch (folder);
        // A missing folder gives false without walking.
        return folder.isDirectory() && holdsBelow (folder, patterns, branch);
    }

    void build (FolderMenu& record, const juce::File& folder, int contextValue, const juce::String& wildcard)
    {
        record.wildcard = wildcard;
        record.folder = folder.getFullPathName();
        record.contextValue = contextValue;
        // The ids restart and the file list is cleared together, so the two stay aligned.
        record.nextId = record.firstFileId;
        record.menu.clear();
        record.files.clear();

        auto& menu = record.menu;
        // A root folder has an empty file name, so its full path is shown instead.
        menu.addSectionHeader (folder.getFileName().isNotEmpty() ? folder.getFileName() : folder.getFullPathName());
        menu.addSeparator();
        menu.addItem (1, " --- Cancel --- ");
        menu.addSeparator();
        menu.addItem (2, " --- Load --- ");
        menu.addSeparator();
        menu.addItem (3, " -- go up folder -- ");
        menu.addSeparator();
        // A missing folder still gets the header and the three fixed items.
        if (folder.isDirectory())
        {
            Branch branch (folder);
            addFolderItems (record, menu, folder, patternsOf (wildcard), branch);
        }
    }

    void show (DataManager& e, const juce::File& folder, int contextValue, const juce::String& wildcard)
    {
        auto& record = e.folderMenu;
        build (record, folder, contextValue, wildcard);
        record.isOpen = true;
        // The callback holds the engine by reference and goes through the record's onResult.
        UserRequests::of (e).pickMenuItem (record.menu, [&e] (int id) { e.folderMenu.onResult (id); });
    }

    // A file gone since the menu was built goes to the preset load too, which reports it.
    void loadChosenFile (DataManager& e, const juce::File& file, int contextValue)
    {
        const int kind = fileTypeFromExtension (file.getFileExtension());
        // Every kind other than a sound loads at once with the caller's context value.
        if (kind != presetSound)
        {
            presets::readPreset (e, file, kind, true, contextValue, false);
            return;
        }
        UserRequests::of (e).ask (UserQuestion::yesNoCancel ("Also load seq datas ?", {}, true), [&e, file] (const DialogReply& reply)
        {
            // An answer of 0 (cancel) loads nothing; 1 loads the sound with its sequence; any
            // other answer loads it without.
            if (const int answer = reply.result; answer != 0)
                presets::readPreset (e, file, presetSound, answer == 1, 0, false);
        });
    }

    void handleResult (DataManager& e, int id)
    {
        auto& record = e.folderMenu;
        const int context = record.contextValue;

        if (id == 2)
        {
            UserRequests::of (e).pickFileOverEditor ("Choose  file ", e.appFolders.databaseFolder, loadFilter,
                                                     juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                                     [&e, context] (const juce::File& file)
            {
                // A dismissed chooser gives no file; a folder is not loaded.
                if (file.existsAsFile())
                    loadChosenFile (e, file, context);
            });
        }
        else if (id == 3)
        {
            // One folder up, except from the database folder itself, which stays (compared the
            // way this file system names folders).
            const auto database = e.appFolders.databaseFolder;
            const juce::File folder (record.folder);
            // A File comparison, so the database folder itself never steps up past itself.
            const auto target = folder == database ? database : folder.getParentDirectory();
            // isOpen is cleared before show sets it again; the return skips the clear at the end,
            // which would mark the reopened menu as closed.
            record.isOpen = false;
            show (e, target, context, record.wildcard);
            return;
        }
        else if (id >= record.firstFileId)
        {
            const auto path = record.fileOf (id);
            // An id with no recorded path does nothing.
            if (path.isNotEmpty())
            {
                // The chosen file is remembered so the next build ticks it.
                record.chosenFile = path;
                loadChosenFile (e, juce::File (path), context);
            }
        }
        // Cancel (1), a dismissed menu (0) and the load and file branches all end here with the
        // menu marked closed.
        record.isOpen = false;
    }
}
