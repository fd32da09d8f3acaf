#pragma once

#include <cstdint>

// Multi-stage arctangent shaper with separate drives for the two halves of the wave.
class CWaveShaper
{
public:
    CWaveShaper() = default;
    virtual ~CWaveShaper() = default;

    float processSample (const float* input) const noexcept;

    float mix = 0.5f;
    float outputGain = 1.0f;     // linear
    bool headerOpen = false;     // module switches, read by the renderer
    bool enabled = false;
    bool linked = true;          // both halves use the positive drive
    float positiveDrive = 0.0f;
    float negativeDrive = 0.0f;
    int32_t stages = 1;
    bool alternateInversion = false;
};
