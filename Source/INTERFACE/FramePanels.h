#pragma once

#include <JuceHeader.h>
#include <functional>

#include "INTERFACE/SKIN/Skin.h"

class DataManager;

// A panel of the editor's frame: it takes the skin when it is built and the engine pointer
// from the editor's wiring; while that pointer is unset it paints only its background.
class FramePanel : public juce::Component
{
public:
    explicit FramePanel (const juce::String& name) : juce::Component (name) {}

    void paint (juce::Graphics& g) override { g.fillAll (background()); }
    virtual juce::Colour background() const { return skin->palette.BASE_PALETTE.Bg0; }

    TSKIN* skin = &TSKIN::instance();
    DataManager* engine = nullptr;
};

//==============================================================================
// The panels below are the frame's components whose own drawing and handling are not built
// yet: each is its final class, placed, stacked and wired by the editor, painting its skin
// background. A panel's builder replaces its block here with the real class (keeping the
// name, the callbacks the editor installs and the page-state it reads).
#define QUORBEL_PLAIN_PANEL(ClassName, colourExpression)                                           \
    class ClassName : public FramePanel                                                            \
    {                                                                                              \
    public:                                                                                        \
        ClassName() : FramePanel (#ClassName) {}                                                   \
        juce::Colour background() const override { return colourExpression; }                      \
    };

// The curve selector (its cells are not built yet): its hover sends the help line.
class CV_SELECTOR : public FramePanel
{
public:
    CV_SELECTOR() : FramePanel ("CV_SELECTOR") {}
    juce::Colour background() const override { return skin->palette.CV_SELECTOR.Container_Bg; }
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    bool hovered = false;
    juce::Rectangle<int> hoveredCell;
};

// Oscilloscope (its layout callback reaches the editor's layout).
class SCOPE : public FramePanel
{
public:
    SCOPE() : FramePanel ("SCOPE") {}
    juce::Colour background() const override { return skin->palette.SCOPE.Bg; }
    std::function<void()> onLayoutChanged = [] {};
};

QUORBEL_PLAIN_PANEL (REF_AREA, skin->palette.REF.Bg)
QUORBEL_PLAIN_PANEL (PARAMS_EDITOR, skin->palette.PE.BASE.Container)
QUORBEL_PLAIN_PANEL (SEQUENCER, skin->palette.SEQ.BASE.Container)
QUORBEL_PLAIN_PANEL (MIDI_MENU, skin->palette.BASE_PALETTE.Bg1)
QUORBEL_PLAIN_PANEL (SQUARE_TOP_LEFT, skin->palette.TRANSPORT.Container_Bg)
QUORBEL_PLAIN_PANEL (SQUARE_TOP_RIGHT, skin->palette.PLAY_NOTE_BT.Bg_Off)
QUORBEL_PLAIN_PANEL (MASTER_FADER, skin->palette.MSR.VOLUME.Bg)
QUORBEL_PLAIN_PANEL (LIMITER_FADER, skin->palette.MSR.LIMITER.Bg)
QUORBEL_PLAIN_PANEL (LIMITER_PARAMS, skin->palette.MSR.LIMITER.Bg)
QUORBEL_PLAIN_PANEL (TAB_SELECTOR, skin->palette.BASE_PALETTE.Bg0)

// Preset browser: shown over the content area while open.
class LIST_PRESETS : public FramePanel
{
public:
    LIST_PRESETS() : FramePanel ("LIST_PRESETS") {}
    juce::Colour background() const override { return skin->palette.PRESETS_LIST.List_Bg; }
    bool programMode = false;
    bool rescanPending = false;
};

class PGM_TOOLS : public FramePanel
{
public:
    PGM_TOOLS() : FramePanel ("PGM_TOOLS") {}
    juce::Colour background() const override { return skin->palette.PGM.Container_Bg; }
    std::function<void (const juce::String&)> onHelpLine = [] (const juce::String&) {};
    std::function<void()> onShowPresetList = [] {};
    std::function<void()> onLayoutChanged = [] {};
};

class TOP_BAR : public FramePanel
{
public:
    TOP_BAR();
    juce::Colour background() const override { return skin->palette.TOP_BAR.Product_Bg; }
    std::function<void()> onShowPresetList = [] {};
    PGM_TOOLS pgmTools;
};

class SOUND_SELECTOR : public FramePanel
{
public:
    SOUND_SELECTOR() : FramePanel ("SOUND_SELECTOR") {}
    juce::Colour background() const override { return skin->palette.SND_SELECTOR.Container_Bg; }
    std::function<void()> onShowPresetList = [] {};
};

// The strip with the sound selector and the page tabs.
class TOP_HEADER : public FramePanel
{
public:
    TOP_HEADER();
    void resized() override;
    TAB_SELECTOR tabSelector;
    SOUND_SELECTOR soundSelector;
};

class KEYBOARD : public FramePanel
{
public:
    KEYBOARD() : FramePanel ("KEYBOARD") {}
    juce::Colour background() const override { return skin->palette.KEYB.White_Notes; }
    std::function<void (int note)> onKeyPressed = [] (int) {};
};

class MIDIMON : public FramePanel
{
public:
    MIDIMON() : FramePanel ("MIDIMON") {}
    std::function<void (bool show)> onShowMidiMap = [] (bool) {};
};

class MASTER_TOOLS : public FramePanel
{
public:
    MASTER_TOOLS() : FramePanel ("MASTER_TOOLS") {}
    juce::Colour background() const override { return skin->palette.MSR.TOOLS.Bg; }
    std::function<void (const juce::MouseEvent&)> onFullscreen = [] (const juce::MouseEvent&) {};
};

// The master section along the right edge.
class RIGHT_SIDE : public FramePanel
{
public:
    RIGHT_SIDE();
    MASTER_FADER masterFader;
    LIMITER_FADER limiterFader;
    LIMITER_PARAMS limiterParams;
    MASTER_TOOLS masterTools;
};

class CVP_TOOLS : public FramePanel
{
public:
    CVP_TOOLS() : FramePanel ("CVP_TOOLS") {}
    juce::Colour background() const override { return skin->palette.BOTTOM_TOOLS.Bg; }
    std::function<void()> onShowPresetList = [] {};
};

// The start-up log replay; hidden while the editor does not show it.
class SPLASH : public FramePanel
{
public:
    SPLASH() : FramePanel ("SPLASH") {}
};

// Covers the page area while the current sound is off, over a blurred picture of it.
class OVERLAY : public FramePanel
{
public:
    OVERLAY() : FramePanel ("OVERLAY") {}
    void paint (juce::Graphics& g) override;
    juce::Image backgroundImage;
};

class UNDO_LIST : public FramePanel
{
public:
    UNDO_LIST() : FramePanel ("UNDO_LIST") {}
    juce::Colour background() const override { return juce::Colour (0x80303030); }
};

#undef QUORBEL_PLAIN_PANEL
