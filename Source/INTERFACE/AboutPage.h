#pragma once

#include <JuceHeader.h>
#include <functional>
#include "INTERFACE/FramePanels.h"

// The about page: the About rows on the left, the preferences (seven sections of rows bound
// to the preference values and the skin's numbers) on the right, and seven maintenance
// buttons along the top: "updates", "reset", "show Help", "show Log", "database", "read xml",
// "write xml".
class ABOUT : public FramePanel, private juce::Timer
{
public:
    ABOUT();
    ~ABOUT() override;

    // Wiring: builds the preference rows once the engine is known (once per editor).
    void buildPreferencesPanel (DataManager& engine);

    // Reads a skin by name and makes it the current skin (the "Skin " row and "Reload").
    void selectSkin (const juce::String& name);
    // Re-colours the rows from the skin, makes the skin's look-and-feel the default again,
    // and nudges the editor's size by 3 pixels (every panel lays out with the new skin).
    void applySkinToPreferences();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    // The build text: "1.0.4321" gives "1.4.321".
    static juce::String getBuildVersionText (const juce::String& literal);

    // The button actions.
    void writeXml();
    void readXml();
    void chooseDatabasePath();
    void storeDatabasePath (const juce::File& folder);
    void openLogFile();
    void openManual();
    void resetPreferences();
    void showUpdateDialog();

    // Opens a file with the desktop's handler; tests replace it.
    std::function<bool (const juce::File&)> openWithSystem = [] (const juce::File& f) { return f.startAsProcess(); };
    // Opens a web address in the browser; tests replace it.
    std::function<bool (const juce::URL&)> openWebPage = [] (const juce::URL& u) { return u.launchInDefaultBrowser(); };

    std::function<void()> onLayoutChanged = [] {};
    std::function<void()> onParamsPageColoursChanged = [] {};   // the parameters page's colours

    // True while the OpenGL context is attached to the editor (it renders once the editor shows).
    bool isOpenGlAttached() const { return glContext.getTargetComponent() != nullptr; }

    juce::ComboBox* skinChooser = nullptr;      // inside the "Skin " row
    juce::TextButton writeButton { "write xml" }, readButton { "read xml" }, databaseButton { "database" },
                     logButton { "show Log" }, helpButton { "show Help" }, resetButton { "reset" }, updatesButton { "updates" };
    juce::ConcertinaPanel aboutPanel, preferencesPanel;
    juce::PropertyPanel* aboutProperties = nullptr;       // owned by aboutPanel
    juce::PropertyPanel* preferences = nullptr;           // owned by preferencesPanel
    juce::Array<juce::PropertyComponent*> aboutRows;
    juce::Rectangle<int> backgroundRect, titleRect;

    // The section titles, in order.
    static const juce::StringArray sectionNames;

private:
    // The rows' own handlers. A switch's runs on its click only, not when its value is set from
    // outside ("reset", "read xml"); a choice row's runs when its box changes, which such a
    // value also does (the box follows its value).
    void repaintEditor();
    void switchRenderer();              // "Use openGL"
    void applySequencerSwitch();        // "Disable sequencer in vst"

    void timerCallback() override;      // waits for the update check to end
    void showVersions();                // the update dialog with the check's result

    juce::OpenGLContext glContext;      // attached to the editor while "Use openGL" is on
    bool updateCheckRunning = false;
};
