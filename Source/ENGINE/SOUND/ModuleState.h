#pragma once

#include <cstdint>

// Working values of the module renderers and of the LFO stage that no parameter sets: the
// renderers keep them from block to block. Audio thread.

// The ring modulator's oscillator, its "DC sin" high-pass and the rate reduction's hold.
struct RingModState
{
    double phase = 0.0;               // 0..1
    double dcCoefficient = 0.999;     // R of the "DC sin" high-pass
    double dcPreviousInput = 0.0;
    double dcPreviousOutput = 0.0;
    int64_t holdCounter = 0;
    double heldValue = 0.0;
};

// What the LFO stage computes for one LFO.
struct LfoRunState
{
    double period = 1.0;              // samples per cycle
    double syncedStep = 0.0;          // cycles per sample
    double retriggerOffset = 0.0;
    double phase = 0.0;
    bool cycle = false;
    double freePhase = 0.0;
    double freeStep = 0.0;
    uint32_t sampleCounter = 0;
    double phaseBase = 0.0;
    double warpedPhase = 0.0;
    int randomIndex = 0;
    double value = 0.0;
    double unipolar = 0.0;
    double bipolar = 0.0;
    double previousOutput = 0.0;
    uint32_t cycleCount = 0;
    bool oneShotFinished = false;
    double attackGain = 1.0;
    double scaledRate = 0.0;          // 32 x the synced rate
    int displayIndex = 0;
    float displayHistory[64] {};
};
