#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ENGINE/FilterDesigner.h"
#include "ENGINE/LazyFloats.h"

// How a reference was last requested.
struct ReferenceSettings
{
    juce::String path;
    bool writeResidual = false;     // write the residual WAV during analysis
    bool preFilter = true;          // low-pass the samples before the zero-crossing scan
    bool attackCrossfade = true;    // 600 Hz main pre-filter, faded in from the attack one over 30 ms
    bool smoothAmplitude = true;    // smooth the amplitude guide after analysis
    bool useCropRange = false;      // read only cropStart..cropEnd of the file
    float cutoffHz = 120.0f;        // pre-filter cut-off
};

// Savitzky-Golay smoothing weights for one window (Gram polynomial method).
struct SavitzkyGolayFilter
{
    SavitzkyGolayFilter (int m, int t, int n, int s, double step);

    int halfWidth;                  // m: the window has 2m + 1 samples
    int evalPoint;                  // t: where the fitted polynomial is read, -m..m
    int order;                      // n
    int derivative;                 // s
    double step;
    std::vector<double> weights;    // window positions -m..m
    double divisor;                 // step^s
};

double generalizedFactorial (int a, int b);
double gramPolynomial (int i, int m, int k, int s);
double savitzkyGolayWeight (int i, int t, int m, int n, int s);
std::vector<double> savitzkyGolayWeights (int m, int t, int n, int s);

// The reference WAV: mono, peak-normalised samples of a sound to compare with or to turn
// into curves, and its two guides: the zero crossings with a frequency estimate each (pitch)
// and the half-cycle peaks (amplitude).
//
// Message thread only. The sample store is made at the first successful load and kept for
// the object's life (the audio thread may read it while `playing`); it is never reallocated.
class T_REFFILE
{
public:
    static constexpr int capacity = 882000;           // 20 s at 44.1 kHz
    static constexpr int maxLength = capacity - 1;    // longest file accepted
    static constexpr int maxSignChanges = 1023;

    struct T_ZERO_CROSS
    {
        double position = 0.0;      // samples from the start, interpolated
        float frequency = 0.0f;     // Hz
        bool rising = false;
    };

    struct T_AMP_ENV_DOT
    {
        int32_t index = 0;          // sample index of the peak
        float peak = 0.0f;          // magnitude, 0..1
        float value = 0.0f;         // signed sample value at the peak
    };

    T_REFFILE();
    ~T_REFFILE();

    // Loads, analyses and (when asked) smooths the amplitude guide.
    void setReference (const ReferenceSettings& request);
    // Loads and normalises a file; true when it was loaded (a silent one loads with length 0).
    // A missing file or folder leaves the loaded reference as it was; any other file first
    // clears it, so one that cannot be read or is too long leaves no reference. Each refusal
    // is logged.
    bool loadWav (const juce::String& path, bool useCropRange);
    // Rebuilds both guides from the samples.
    void analyse();
    void configurePreFilters (float attackCutoff, float mainCutoff);

    // "clear" and "clear guides" of the reference area; clear() stops the playback and waits
    // for the audio block in flight before it lets the samples go.
    void clear();
    void clearGuides();

    // Guides read at a sample position, resampled, smoothed and averaged.
    float amplitudeAt (int sampleIndex) const;
    float pitchAt (int samplePosition) const;
    // The pitch guide as every reader takes it (pitchAt, the fits, the drawing): the crossings
    // hold where the signal crosses zero, while each one's frequency belongs to the middle of
    // the half period that ends there, which is where it is read. A resampled guide and the
    // padded first and last entries are read where they stand.
    std::vector<T_ZERO_CROSS> pitchGuide() const;
    void resampleAmplitudeGuide (int count);
    void resamplePitchGuide (int count);
    void smoothAmplitudeGuide();
    void smoothPitchGuide();
    void averageAmplitudeGuide (int passes);
    void averagePitchGuide (int passes);

    // The sample store (null before the first load) and the value at an index (0 outside it).
    const float* getSamples() const noexcept { return sampleStore.get(); }
    float sampleAt (int i) const noexcept;
    bool hasStorage() const noexcept { return getSamples() != nullptr; }
    // The residual of the last analysis that wrote one (null until then).
    const float* getResidual() const noexcept { return residualStore.get(); }

    //==============================================================================
    const double* sampleRate = nullptr;       // the engine's rate; 44,100 when null
    juce::Component* alertParent = nullptr;
    ReferenceSettings settings;
    FilterDesigner mainPreFilter;
    FilterDesigner attackPreFilter;
    float cropStart = 0.0f, cropEnd = 1.0f;
    juce::String loadedPath;
    juce::String residualPath;
    bool residualWritten = false;              // the last analysis wrote residualPath
    int ownerSound = 0;                        // the sound the reference was chosen for
    bool showGuides = true;
    float volume = 0.75f;
    std::atomic<bool> loaded { false };
    std::atomic<bool> playing { false };
    juce::AudioFormatManager formatManager;
    juce::AudioBuffer<float> fileBuffer;
    int32_t length = 0;
    int32_t fileLength = 0;
    bool ampResampled = false, pitchResampled = false;
    bool alignToMain = false;
    std::vector<T_ZERO_CROSS> zeroCrossings;
    std::vector<T_AMP_ENV_DOT> ampDots;
    std::function<bool (const T_AMP_ENV_DOT&)> dropAmpDot = [] (const T_AMP_ENV_DOT& d) { return d.index < 0; };
    std::function<bool (const T_ZERO_CROSS&)> dropZeroCrossing = [] (const T_ZERO_CROSS& z) { return z.position < 0.0; };

    // Engine services: a warning box (title, message), the log, and a wait until no audio
    // block that may read the samples is still running.
    std::function<void (const juce::String&, const juce::String&)> alert;
    std::function<void (const juce::String&)> log;
    std::function<void()> waitForAudio;

private:
    double rate() const noexcept { return sampleRate != nullptr && *sampleRate > 0.0 ? *sampleRate : 44100.0; }
    void report (const juce::String& line) const;
    void showAlert (const juce::String& title, const juce::String& message) const;

    LazyFloats sampleStore { (size_t) capacity };
    LazyFloats residualStore { (size_t) capacity };

    JUCE_DECLARE_NON_COPYABLE (T_REFFILE)
};
