#include "INTERFACE/PluginEditor.h"
#include "ENGINE/PluginProcessor.h"

Quorbel_AudioProcessorEditor::Quorbel_AudioProcessorEditor (Quorbel_AudioProcessor& p)
    : AudioProcessorEditor (&p), processor (p)
{
    setSize (1280, 800);
}

Quorbel_AudioProcessorEditor::~Quorbel_AudioProcessorEditor() = default;

void Quorbel_AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1f24));
    g.setColour (juce::Colours::white);
    g.setFont (24.0f);
    g.drawFittedText ("QUORBEL", getLocalBounds(), juce::Justification::centred, 1);
}

void Quorbel_AudioProcessorEditor::resized() {}
