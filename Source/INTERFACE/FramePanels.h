#pragma once

#include <JuceHeader.h>
#include <functional>

#include "INTERFACE/FramePanel.h"
#include "INTERFACE/ContextToolbar.h"
#include "INTERFACE/CornerSquares.h"
#include "INTERFACE/EffectOrderStrip.h"
#include "INTERFACE/HeaderPanels.h"
#include "INTERFACE/MasterPanels.h"
#include "INTERFACE/MidiPanels.h"
#include "INTERFACE/OverlayPanels.h"
#include "INTERFACE/SAMPLE/RefArea.h"
#include "INTERFACE/TopBarPanels.h"
#include "INTERFACE/PARAMS_EDITOR/ParamsPage.h"
#include "INTERFACE/PresetBrowser.h"
#include "INTERFACE/CURVE_EDITOR/CurveSelector.h"
#include "INTERFACE/SAMPLE/Scope.h"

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



#undef QUORBEL_PLAIN_PANEL
