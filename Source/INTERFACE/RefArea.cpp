/*
 * Gives the reference area its hover help and accepts dropped WAV files. A dropped file is loaded
 * as the reference of the current sound, and on a successful load its folder is remembered.
 * chooseReferenceWav opens the dialog service's file chooser and loads the picked file later, from
 * the chooser's callback.
 */
#include "INTERFACE/RefArea.h"
#include "INTERFACE/DialogService.h"
#include "ENGINE/DataManager.h"

void REF_AREA::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
    // Without an engine the hover still repaints, but no help text is sent.
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            juce::String ("Ref Sound | clic to load and play/stop a reference sound, Rclic for menu, Drag Y for volume "), false);
}

void REF_AREA::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

bool REF_AREA::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;
    // The name after the last separator of either kind; its extension in any letter case.
    const auto& path = files[0];
    // Stripping both kinds of separator reduces Windows and POSIX paths alike to the bare name.
    // For example, "C:\a/b\kick.WAV" gives "kick.WAV".
    const auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    // The extension is taken with its dot, so "kick.WAV" gives ".WAV" and matches without regard
    // to case. A name with no dot is refused, and so is a folder named like "x.wav".
    return name.contains (".") && name.fromLastOccurrenceOf (".", true, false).equalsIgnoreCase (".wav")
           && ! juce::File::createFileWithoutCheckingPath (path).isDirectory();
}

void REF_AREA::filesDropped (const juce::StringArray& files, int, int)
{
    if (engine == nullptr || ! isInterestedInFileDrag (files))
        return;
    const juce::File file (files[0]);
    // The drag test looks only at the name, so a path that does not exist is stopped here.
    if (! file.existsAsFile())
        return;
    auto& e = *engine;
    // The current sound is clamped to 0..numSounds-1 before it becomes the reference's owner.
    e.refFile.ownerSound = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    // The folder is remembered only when loadWav reports success.
    if (e.refFile.loadWav (file.getFullPathName(), false))
        e.appFolders.lastReferenceFolder = file.getParentDirectory();
    repaint();
}

void chooseReferenceWav (T_REFFILE& reference, int soundIndex, AppFolders& folders, DialogService& dialogs)
{
    reference.ownerSound = soundIndex;
    const auto start = folders.lastReferenceFolder.isDirectory() ? folders.lastReferenceFolder : folders.wavFolder;
    // The callback runs after this function has returned, so the reference and the folders must
    // outlive the chooser.
    auto* ref = &reference;
    auto* appFolders = &folders;
    dialogs.chooseFile ("Choose wav ref file: ", start, "*.wav",
                        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                        [ref, appFolders] (const juce::File& file)
    {
        // A cancelled chooser gives an empty path and changes nothing.
        if (file.getFullPathName().isEmpty() || file.isDirectory() || ! file.existsAsFile())
            return;
        // The folder is remembered before loading, whatever loadWav then returns.
        appFolders->lastReferenceFolder = file.getParentDirectory();
        ref->loadWav (file.getFullPathName(), false);
    });
}
