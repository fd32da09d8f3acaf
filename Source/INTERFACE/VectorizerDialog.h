#pragma once

#include <JuceHeader.h>

// The vectorizer dialog's process-wide state: the tolerance slider (it keeps its value from
// one opening to the next), the algorithm chosen last, and whether the dialog is open.
namespace vectorizer
{
    juce::Slider& toleranceSlider();
    int lastAlgorithm();
    bool isOpen();
    const juce::StringArray& algorithmNames();
}
