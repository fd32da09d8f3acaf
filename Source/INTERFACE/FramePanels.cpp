#include "INTERFACE/FramePanels.h"
#include "ENGINE/DataManager.h"

TOP_BAR::TOP_BAR() : FramePanel ("TOP_BAR")
{
    addAndMakeVisible (pgmTools);
}

TOP_HEADER::TOP_HEADER() : FramePanel ("TOP_HEADER")
{
    setOpaque (true);
    addAndMakeVisible (tabSelector);
    addAndMakeVisible (soundSelector);
    soundSelector.setComponentID ("sound_selector");
}

void TOP_HEADER::resized()
{
    const int W = getWidth(), H = getHeight();
    const int c = (int) ((float) W * 0.52f);
    soundSelector.setBounds (0, 0, c, H);
    tabSelector.setBounds (c, 2, juce::jmax (0, juce::jmax (0, W - 4) - c + 2), juce::jmax (0, H - 4));
}

RIGHT_SIDE::RIGHT_SIDE() : FramePanel ("RIGHT_SIDE")
{
    for (auto* c : std::initializer_list<juce::Component*> { &masterFader, &limiterFader, &limiterParams, &masterTools })
        addAndMakeVisible (c);
}

void OVERLAY::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat());
    g.fillAll (skin->palette.OVERLAY.Sound_Off_Bg);
}

void CV_SELECTOR::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint (hoveredCell);
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText,
                            juce::String ("Cv selector | Clic a cell to display corresponding curve. Drag to param to modulate. Dble clic: name."), false);
}

void CV_SELECTOR::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint (hoveredCell);
}
