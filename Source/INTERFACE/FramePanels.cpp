#include "INTERFACE/FramePanels.h"
#include "ENGINE/DataManager.h"

PARAMS_EDITOR::PARAMS_EDITOR() : FramePanel ("PARAMS_EDITOR")
{
    addAndMakeVisible (fxOrder);
    fxOrder.onChanged = [this] { repaint(); };
}

void PARAMS_EDITOR::resized()
{
    fxOrder.setBounds (0, 0, getWidth(), juce::jmax (18, (int) ((float) getHeight() * 0.03f)));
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
