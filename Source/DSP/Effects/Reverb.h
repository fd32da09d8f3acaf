#pragma once

#include "DSP/Blocks/OnePole.h"
#include "DSP/Effects/DelayLine.h"

#include <cstdint>

// A Schroeder-style reverb: pre-delay, two input all-passes, an input low-pass, four parallel
// combs tuned to one RT60, an output low-pass, an output all-pass and an output high-pass that
// takes what it removes as the wet signal. The ring sizes follow the rate given to prepare.
class CReverb
{
public:
    CReverb();
    virtual ~CReverb() = default;

    float processSample (const float* frame) noexcept;

    // (Re)starts the reverb at its sample rate: clears every line and filter and recomputes the
    // delays. With allocate set, or when the rings are too short for the rate, the rings are
    // (re)allocated for it (2 s of pre-delay, 100 ms for every other line).
    void prepare (bool allocate);
    void updateDelaysAndGains() noexcept;

    // signal path
    CDelay preDelay;
    CDelayAPF inputAPF1, inputAPF2;
    OnePoleLowPass inputLowPass { 0.5f };
    CCombFilter combs[4];
    OnePoleLowPass outputLowPass { 0.6f };
    CDelayAPF outputAPF;
    OnePoleHighPass outputHighPass;

    // settings
    float dryGain = 1.0f;
    float wetGain = 1.0f;
    float sampleRate = 44100.0f;
    int32_t channels = 1;
    float combDelayScale = 1.0f;
    float preDelayMs = 40.0f;
    float preDelayAttenuationDb = 0.0f;
    float inputLPF = 0.5f;
    float apf1DelayMs = 13.28f, apf1G = 0.7f;
    float apf2DelayMs = 28.13f, apf2G = -0.7f;
    float rt60Ms = 1800.0f;
    float combDelayMs[4] = { 31.71f, 37.11f, 40.23f, 44.14f };
    float outputLPF = 0.6f;
    float outputAPFDelayMs = 9.38f, outputAPFG = -0.6f;

private:
    template <typename Fn> void forEachLine (Fn&& fn);
};
