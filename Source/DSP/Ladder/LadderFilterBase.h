#pragma once

#include <cstdint>

// A four-pole transistor-ladder low-pass model. Each model keeps its own rate, cutoff and resonance,
// filters float samples in place and can be reset to silence without touching its settings.
class LadderFilterBase
{
public:
    explicit LadderFilterBase (float rate) noexcept : sampleRate (rate) {}
    virtual ~LadderFilterBase() = default;

    virtual void process (float* samples, uint32_t count) noexcept = 0;
    virtual void setResonance (float r) noexcept = 0;
    virtual void setCutoff (float c) noexcept = 0;
    virtual void reset() noexcept {}

    float getCutoff() const noexcept    { return cutoff; }
    float getResonance() const noexcept { return resonance; }

    float sampleRate;       // Hz; the next setCutoff uses it
    float cutoff = 0.0f;    // Hz for most models, a derived coefficient for some
    float resonance = 0.0f;
};
