// Small services on the engine's member records.

#include "ENGINE/EngineMemberRecords.h"
#include "ENGINE/DataManager.h"

namespace AutomationTarget
{
    void setFromParam (AutomationLane& target, const ParamDescriptor& d)
    {
        target.targetId = (int) d.id;
        // Any nonzero automatable flag counts as 1, and the id text and name below depend on it,
        // so it is set first.
        target.automatable = d.automatable != 0 ? 1 : 0;
        target.idText = target.automatable ? juce::String (target.targetId) : juce::String ("+");
        target.targetName = target.automatable ? juce::String::fromUTF8 (d.name.c_str(), (int) d.name.size()) : juce::String();
    }
}

void PhaseRealign::reset (double samplesPerBeat) noexcept
{
    realignOn = secondFlag = false;
    position = 0.25;
    reserved = 0;
    // A quarter of a beat, rounded: at 16384 samples per beat the offset is 4096, then held within
    // 0..maxOffset.
    offsetSamples = juce::jlimit (0, maxOffset, (int) std::lround (0.25 * samplesPerBeat));
}
