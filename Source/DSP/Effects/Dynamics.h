#pragma once

#include <cstdint>

// Attack/release envelope follower with peak, mean-square and RMS modes; output in dB (-96 floor).
class CLevelDetector
{
public:
    enum Mode { peak = 0, meanSquare = 1, rms = 2 };

    void init (float rate, float attack, float release, bool isAnalog, int mode) noexcept;
    void setAttackMs (float ms) noexcept;
    void setReleaseMs (float ms) noexcept;
    void setAnalog (bool flag) noexcept;
    float detect (float x) noexcept;

    float digitalTimeConstant = -4.605f;     // ln(0.01): 99 % of the way in the set time
    float analogTimeConstant = -1.0023935f;  // 63.2 % of the way, like an RC circuit
    float attackMs = 0.0f;
    float releaseMs = 0.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float sampleRate = 44100.0f;
    float envelope = 0.0f;
    int32_t detectMode = peak;
    bool analog = false;
    bool outputInDb = false;

private:
    float timeConstant() const noexcept { return analog ? analogTimeConstant : digitalTimeConstant; }
    float coefficientFor (float ms) const noexcept;
};

// Feed-forward compressor/limiter with a soft knee, makeup gain and dry/wet mix.
class CDynamicsProcessor
{
public:
    enum Type { compressor = 0, limiter = 1 };

    CDynamicsProcessor() noexcept;
    virtual ~CDynamicsProcessor() = default;

    void updateDetector() noexcept;
    void reinitDetector() noexcept;

    // Linear gain for a level x (dB): slope 1 - 1/R above threshold T, ramped in across the
    // knee W (whose top end never exceeds 0 dB); a limiter uses the full slope.
    float computeGain (float x, float T, float R, float W, bool isLimiter) const noexcept;

    float processSample (const float* input, const float* sidechain) noexcept;

    CLevelDetector detector;
    bool headerOpen = false;     // module switches, read by the renderers
    bool enabled = false;
    float mix = 1.0f;
    int32_t sampleRate = 44100;
    int32_t detectMode = 0;
    float threshold = 0.0f;      // dB
    float attackMs = 1.0f;
    float releaseMs = 2.0f;
    float ratio = 10.0f;
    float makeupGainDb = 0.0f;
    float makeupFromDb = 0.0f, makeupGain = 1.0f;   // the gain of makeupGainDb, kept in step by processSample
    float kneeWidth = 2.0f;      // dB
    int32_t processorType = compressor;
    int32_t analog = 0;
    float gainReduction = 0.0f;  // 1 - gain, for display
    float detectorOutput = 0.0f; // dB
    float lastOutput = 0.0f;
    int32_t sidechainSource = 0;
    float limitRatio = 10.0f;    // a ratio equal to this acts as a limiter
};
