#pragma once

#include <JuceHeader.h>
#include "INTERFACE/FramePanel.h"

class T_REFFILE;
class AppFolders;
class DialogService;

// The reference-sound area: a click plays or stops the loaded reference (or opens the menu
// when none is loaded), a vertical drag while it plays sets its volume, a right click opens
// its menu. A WAV file dragged over it is taken, and dropping it loads nothing (the menu's
// "load" chooses the reference).
class REF_AREA : public FramePanel, public juce::FileDragAndDropTarget
{
public:
    REF_AREA() : FramePanel ("REF_AREA") { setSize (600, 400); }
    juce::Colour background() const override { return skin->palette.REF.Bg; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The menu at the mouse (through the dialog service); the chosen item goes to applyMenuItem.
    void showMenu();
    // Items 1..16 of the menu; 0 (dismissed) does nothing. Every call sets the editor's
    // refresh request.
    void applyMenuItem (int item);
    static const juce::String& manualText();

    // The first dragged file counts: its name ends in ".wav", letter case included.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    // Does nothing.
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bool hovered = false;
    juce::Rectangle<int> quietBand;      // releases here do nothing
    float dragStartVolume = 1.0f;
    bool volumeDragged = false;
    float fontHeight = 12.0f;
};

// The reference file chooser (the reference area's "load"): starts in the folder of the last
// reference chosen and loads the chosen file as the reference of `soundIndex`. Returns at once.
void chooseReferenceWav (T_REFFILE& reference, int soundIndex, AppFolders& folders, DialogService& dialogs);
