#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <cstdint>

#include "ENGINE/LazyFloats.h"

// The oscillator engine's small helpers: the wavetable bank reader, cubic interpolation and
// the three noise-colouring filters. Per-sample code: no allocation, no lock.

float cubicInterpolate (float t, float y0, float y1, float y2, float y3) noexcept;

// Step 0..15 of gate pattern 0..24 (the noise kind's "Patern sd" and the LFOs' patterns).
bool gatePatternStep (int pattern, int step) noexcept;
// 1,024 values 0 or 1: the period-1,023 maximum-length sequence, then its first value again.
const float* maximumLengthSequence() noexcept;

// A generator's bank of single-cycle frames of 2,048 values (0..1), one after another:
// a loaded wavetable file or the hybrid kind's generated bank.
struct WavetableBank
{
    static constexpr int maxFrames = 256;
    static constexpr int frameLength = 2048;

    std::atomic<bool> ready { false };
    int frameSize = frameLength;
    int frameMask = frameLength - 1;
    int frameCount = 1;
    int lastFrame = 0;
    int total = frameLength;
    int lastIndex = frameLength - 1;
    int capacity = maxFrames * frameLength * (int) sizeof (float);
    const LazyFloats* store = nullptr; // maxFrames x frameLength floats, owned by the generator

    // Sets the header for `frames` frames of 2,048 values.
    void setFrameCount (int frames) noexcept;

    float linearAt (int s, float t, int frame) const noexcept;
    float cubicAt (int s, float t, int frame) const noexcept;
    // Frame position p and phase x in 0..1; mode 0 nearest, 1 between frames, 2 linear,
    // 3 cubic inside frames, 4 cubic inside and between frames. 0.5 while not ready.
    float read (float p, float x, int mode) const noexcept;
};

// Difference ("hiss") filter: y = x - y[n-3] up to 48 kHz, x - y[n-6] from 88.2 kHz, limited
// to -1..1; the rates between take a delay of the same length in time (4 or 5 samples).
struct NoiseDifferenceFilter
{
    double history[6] {};
    double process (double x, double sampleRate) noexcept;
};

// Refined pink filter: six one-pole sections and a direct term.
struct PinkNoiseFilter
{
    double b[7] {};
    double process (double x) noexcept;
};

// Economy pink filter: three one-pole sections.
struct LightPinkNoiseFilter
{
    double b[3] {};
    double process (double x) noexcept;
};

// The blend (1 - weight) curve 6 + weight curve 7 of a sound at x, through the engine's morph
// function (which also writes it into the sound's third morph curve); 0 when none is set.
double morphCurvesAt (const std::function<double (int, int, int, double, double, bool, bool, bool, bool)>& morph,
                      int sound, int, int, double x, double weight) noexcept;

// a^s for a > 0 the way the oscillator engine computes its powers: fastExp (s ln a) in float.
float oscillatorPower (float a, float s) noexcept;

// The spectral, additive and hybrid tables of one generator and their rebuild state.
struct GeneratorWaveState
{
    static constexpr int cycleLength = 2048;
    static constexpr int numHarmonics = 256;

    // Single cycle: two copies, the audio thread reads the published one while a worker
    // writes the other (the FFT kind builds in place on the audio thread).
    float cycles[2][cycleLength] {};
    std::atomic<int> publishedCycle { 0 };
    float* cycle() noexcept { return cycles[publishedCycle.load (std::memory_order_acquire)]; }

    double harmonicCount = 256.0;
    double harmonicAmplitudes[numHarmonics] {};
    double harmonicSources[numHarmonics] {};
    double harmonicMultipliers[numHarmonics] {};

    float spectrum[2 * 2 * cycleLength] {};   // complex buffer for the 2,048-point transforms
    float scratch[cycleLength] {};
    float displaySpectrum[numHarmonics] {};
    float inverseFftScale = 1.0f;

    WavetableBank bank;
    int tableInterpolation = 2;
    int samplerInterpolation = 1;
    int samplerChannel = 0;           // 0 mono, 1 left, 2 right

    // Rebuild flags: requested by parameter and curve changes, cleared at the cycle start
    // of the reading kind; changed after every build (read by the editor).
    std::atomic<bool> rebuildRequested { false };
    std::atomic<bool> tableChanged { false };
    bool inverseWeighting = true;     // 1/n weighting (" bins Log")
    int recipeSelector = 0;
    int basisSelector = 0;
    int bankWaveform = 0;
    int lastSeed = 0, lastWaveform = -1, lastKind = -1;
    int additiveSize = 256;

    // Hand-over to the engine's table worker: 0 none, 1 additive cycle, 2 hybrid bank.
    std::atomic<int> pendingBuild { 0 };
    std::atomic<bool> building { false };

    // Noise states (audio and preview), one-shot and kind-10 values, the edge window.
    PinkNoiseFilter pink[2];
    LightPinkNoiseFilter lightPink[2];
    PinkNoiseFilter brownSecond[2];
    NoiseDifferenceFilter hiss[2];
    double oneShotPosition = 0.0;
    double storedValues[2] { 0.5, 0.5 };
    double edgeWindow = 0.0;
    bool noteHeld[2] {};
};
