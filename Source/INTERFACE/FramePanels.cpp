#include "INTERFACE/FramePanels.h"
#include "ENGINE/DataManager.h"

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
