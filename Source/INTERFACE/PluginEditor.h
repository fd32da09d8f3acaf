#pragma once

#include <JuceHeader.h>

class Quorbel_AudioProcessor;

class Quorbel_AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit Quorbel_AudioProcessorEditor (Quorbel_AudioProcessor&);
    ~Quorbel_AudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    Quorbel_AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Quorbel_AudioProcessorEditor)
};
