#pragma once

#include <JuceHeader.h>
#include <array>
#include <cstdint>

// Settings of one FilterDesigner. The reserved members keep the record's order; nothing
// reads them.
struct FilterSettings
{
    enum Type { lowPass = 0, bandPass = 1, highPass = 2, allPass = 3 };
    enum Mode { iirMode = 0, compensatedMode = 1, linearMode = 2 };

    float* responseData = nullptr;     // after a design: the 1,025 taps or impulse values
    double sampleRate = 44100.0;
    bool dirty = false;                // set by the owner when the settings change
    float frequency = 120.0f;          // cut-off or centre, Hz
    int32_t reserved0 = 0;
    int32_t slopeIndex = 3;            // band-pass and all-pass slopes, index into slopeNames
    int32_t reserved1[2] { 2, 0 };
    bool windowEnabled = true;         // allows the tail window of the linear-phase mode
    bool useConvolution = false;       // linear-phase mode through the block convolver
    int32_t reserved2 = 0;
    bool reserved3 = false;
    int32_t mode = linearMode;
    int32_t type = lowPass;
    int32_t sectionCount = 4;          // IIR sections of the last design
    int32_t order = 4;                 // Butterworth order of the low- and high-pass types
    bool computeImpulse = true;        // an IIR design also computes its impulse response
    float gain = 1.0f;                 // input gain of the IIR cascade (set by the design)
    float q = 0.707f;
    juce::StringArray typeNames { "LP", "BP", "HP", "AP" };
    juce::StringArray slopeNames { "-6", "-12", "-18", "-24" };
    juce::StringArray modeNames { "IIR", "Comp", "Linear" };
    juce::StringArray viewNames { "all", "freq resp", "phase resp", "impulse resp", "window" };
    int32_t compensationSamples = 0;   // "Comp" mode: phase delay at the frequency, samples

    // "Linear" unless the type is an all-pass, which always runs as IIR.
    bool isLinearPhase() const noexcept { return mode == linearMode && type != allPass; }
};

// Up to six IIR sections run in series after an input gain.
class IirCascade
{
public:
    static constexpr int maxSections = 6;

    explicit IirCascade (FilterSettings* s) : settings (s) {}

    float processSample (float x) noexcept;
    // Sizes every section's state to its coefficients' order and clears it.
    void reset() noexcept;
    void clearState() noexcept { reset(); }

    FilterSettings* settings;
    juce::dsp::IIR::Filter<float> sections[maxSections];
};

// Runs the linear-phase taps through the framework's convolution engine a block of 512
// samples at a time; its output lags one block more than the direct FIR.
class FirBlockConvolver
{
public:
    static constexpr int blockLength = 512;

    void prepare (double rate);
    // The taps are loaded before the next sample is processed.
    void setPendingTaps (const float* taps, int count, double rate);
    float processSample (float x);

private:
    // Every framework convolution runs a thread of its own, so one is made only for a filter
    // that convolves, when it first needs it (prepared as the last prepare asked).
    juce::dsp::Convolution& engine();

    std::unique_ptr<juce::dsp::Convolution> convolution;
    double preparedRate = 44100.0;
    juce::AudioBuffer<float> block { 1, blockLength };
    juce::AudioBuffer<float> pendingTaps;
    double pendingRate = 44100.0;
    bool tapsPending = false;
    bool prepared = false;
    int position = 0;
};

// A configurable filter: a Butterworth or RBJ cascade of the framework's IIR sections, run
// as plain IIR, as IIR with a phase-delay figure ("Comp"), or as a 1,025-tap linear-phase FIR
// made from the IIR's magnitude response ("Linear"). The reference file cleans its samples
// with two of them. Message thread only.
class FilterDesigner
{
public:
    static constexpr int fftOrder = 10;
    static constexpr int fftSize = 1 << fftOrder;          // 1,024
    static constexpr int tapCount = fftSize + 1;           // 1,025
    static constexpr int tapCentre = 2560;                 // tap 512 sits at work[2560]
    static constexpr int latency = fftSize / 2;            // FIR lag in samples

    FilterDesigner();

    // Stores the rate, resets the state of the path in use and designs.
    void setSampleRate (double fs);
    // Builds the IIR sections and, in the linear-phase mode, the taps.
    void design (double fs);

    // Clears the cascade and FIR state and prepares the block convolver.
    void prepare (double rate, int maximumBlock, int channels);
    // Low-pass at `rate`: resets the path in use and designs.
    void resetAsLowPass (double rate);

    float processSample (float x);

    const float* getTaps() const noexcept { return work.data() + tapCentre - latency; }

    FilterSettings settings;
    IirCascade cascade { &settings };

    // Display values of the response drawing.
    float displaySizes[3] { 200.0f, 100.0f, 50.0f };
    juce::uint32 displayColours[7] { 0x60000000, 0xFF606060, 0xFF009090, 0xFF00AA00,
                                     0xFF009090, 0xFFAA0000, 0xFF202020 };

private:
    void resetActivePath();
    void buildTaps();

    juce::dsp::FFT fft { fftOrder };
    std::array<float, 3074> work {};
    juce::dsp::FIR::Filter<float> fir;
    int firTapCount = 0;
    FirBlockConvolver blockConvolver;
};
