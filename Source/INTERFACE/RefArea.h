#pragma once

#include <JuceHeader.h>
#include "INTERFACE/FramePanel.h"

class T_REFFILE;
class AppFolders;
class DialogService;

// The reference-sound area: its hover help, and the WAV files it takes by drag and drop.
class REF_AREA : public FramePanel, public juce::FileDragAndDropTarget
{
public:
    REF_AREA() : FramePanel ("REF_AREA") {}
    juce::Colour background() const override { return skin->palette.REF.Bg; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    // The first dragged file counts: a ".wav" (any letter case) that is not a folder.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    // Loads the dropped WAV as the reference of the current sound.
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bool hovered = false;
};

// The reference file chooser (the reference area's "load"): starts in the folder of the last
// reference chosen and loads the chosen file as the reference of `soundIndex`. Returns at once.
void chooseReferenceWav (T_REFFILE& reference, int soundIndex, AppFolders& folders, DialogService& dialogs);
