#pragma once

#include "DSP/Blocks/ZeroedPages.h"

#include <cstdint>

// A fractional delay line on a ring of floats. The owner allocates the ring with init, writes
// the settings and runs updateDelay (the ring's pages cost memory once the line runs); the delay is held inside the ring, so a setting longer than
// the ring (or a rate higher than the one it was sized for) gives the longest delay the ring has.
class CDelay
{
public:
    CDelay() noexcept { updateDelay(); }
    virtual ~CDelay() = default;

    CDelay (const CDelay&) = delete;
    CDelay& operator= (const CDelay&) = delete;

    void init (int n);
    void reset() noexcept;
    void updateDelay() noexcept;
    void setDelayMs (float ms) noexcept          { delayMs = ms; updateDelay(); }
    void setAttenuationDb (float db) noexcept    { attenuationDb = db; updateDelay(); }

    float readDelay() const noexcept;
    void writeDelayAndAdvance (float x) noexcept;
    bool process (float in, float& out) noexcept;

    bool hasBuffer() const noexcept { return buffer.get() != nullptr && bufferSize > 0; }

    float delayInSamples = 0.0f;
    float attenuation = 1.0f;
    PagedFloats buffer;
    int32_t readIndex = 0;
    int32_t writeIndex = 0;
    int32_t bufferSize = 0;
    int32_t sampleRate = 44100;
    float delayMs = 0.0f;
    float attenuationDb = 0.0f;

protected:
    void advance() noexcept;
};

// Feedback comb: the delayed signal, fed back with gain g.
class CCombFilter : public CDelay
{
public:
    bool process (float in, float& out) noexcept;
    float g = 0.0f;
};

// Schroeder all-pass built on the delay line.
class CDelayAPF : public CDelay
{
public:
    bool process (float in, float& out) noexcept;
    float g = 0.0f;
};
