#pragma once

#include <JuceHeader.h>
#include "INTERFACE/FramePanels.h"

// The about and preferences page: the About rows and the skin's preference rows (skin
// choice, reload, the live skin numbers and the two "Save changes to skin" rows).
class ABOUT : public FramePanel
{
public:
    ABOUT();
    ~ABOUT() override;

    // Wiring: builds the rows once the engine is known.
    void buildPreferencesPanel (DataManager& engine);

    // Reads a skin by name and makes it the current skin (the "Skin " row and "Reload").
    void selectSkin (const juce::String& name);
    // Re-colours the rows from the skin and makes the skin's look-and-feel the default again.
    void applySkinToPreferences();

    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    std::function<void()> onLayoutChanged = [] {};
    std::function<void()> onParamsPageColoursChanged = [] {};   // the parameters page's rows

    juce::PropertyPanel panel;
    juce::ComboBox* skinChooser = nullptr;      // inside the "Skin " row

private:
    juce::Value unboundSkinNumber;
};
