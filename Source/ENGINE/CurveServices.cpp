#include "ENGINE/DataManager.h"

// The engine's services around curves: the analysis objects' wiring.

void DataManager::wireCurveAnalysis()
{
    showAlert = [this] (const juce::String& title, const juce::String& message)
    {
        logMessage ("#info: " + title + " " + message.replace ("\n", " "));
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm != nullptr && mm->isThisTheMessageThread())
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "ok");
    };

    refFile.sampleRate = &timing.sampleRate;
    refFile.log = [this] (const juce::String& line) { logMessage (line); };
    refFile.alert = [this] (const juce::String& title, const juce::String& message) { showAlert (title, message); };
}
