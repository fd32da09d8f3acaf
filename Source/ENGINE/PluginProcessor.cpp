#include "ENGINE/PluginProcessor.h"
#include "INTERFACE/PluginEditor.h"

Quorbel_AudioProcessor::Quorbel_AudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withOutput ("Main1-2", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Sound_1", juce::AudioChannelSet::stereo(), false)
                          .withOutput ("Sound_2", juce::AudioChannelSet::stereo(), false)
                          .withOutput ("Sound_3", juce::AudioChannelSet::stereo(), false)
                          .withOutput ("Sound_4", juce::AudioChannelSet::stereo(), false)
                          .withInput ("Input", juce::AudioChannelSet::stereo(), false))
{
}

Quorbel_AudioProcessor::~Quorbel_AudioProcessor() = default;

void Quorbel_AudioProcessor::prepareToPlay (double, int) {}
void Quorbel_AudioProcessor::releaseResources() {}

bool Quorbel_AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void Quorbel_AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

juce::AudioProcessorEditor* Quorbel_AudioProcessor::createEditor()
{
    return new Quorbel_AudioProcessorEditor (*this);
}

void Quorbel_AudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void Quorbel_AudioProcessor::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Quorbel_AudioProcessor();
}
