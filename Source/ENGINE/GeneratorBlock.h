#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ENGINE/LazyFloats.h"
#include "ENGINE/SOUND/GeneratorWave.h"

struct RandomTables;
struct LookupTables;
class Curve;

// A generator's own band filter: up to four identical second-order sections in series,
// designed lazily when its mode, frequency, Q or rate changes.
class GeneratorBandFilter
{
public:
    enum Type { lowPass = 0, highPass, bandPass, notch, lowShelf, highShelf, peak, allPass };

    GeneratorBandFilter();

    // " flt mode" choice 0..32: 0 off, then LP, HP, BP, NT, LS, HS, PE, AP with 1..4 stages each.
    void setMode (int choice);
    void design();
    void reset();
    void processBlock (float* samples, int n) noexcept;

    // Shelf and peak gain read from the Q control: 0.25 at Q 0.1, 4.0 at Q 4.0.
    static float shelfGain (float q) noexcept { return (q - 0.1f) * 3.75f / 3.9f + 0.25f; }

    bool enabled = false;
    double sampleRate = 44100.0;
    double oversampling = 1.0;
    int32_t modeChoice = 0;
    int32_t modeChoiceShown = 0;
    int32_t type = lowPass;
    float frequency = 440.0f;
    int32_t stageCount = 4;
    float q = 0.707f;
    float reservedLevel = 0.5f;
    GeneratorBandFilter* filterSet = this;
    int32_t reserved = 0;
    juce::dsp::IIR::Filter<float> filters[4];
    bool needsDesign = true;
};

// Brings an oversampled block back to the output rate: a Butterworth low-pass in up to four
// sections, then every factor-th sample.
class DecimationFilter
{
public:
    DecimationFilter();

    void setSampleRate (double rate);
    void reset();
    // src holds n samples at the oversampled rate and is filtered in place; dst gets n / factor.
    void processBlock (float* src, float* dst, int n) noexcept;

    bool enabled = false;
    int32_t factor = 1;
    int32_t baseRate = 44100;
    double rate = 44100.0;
    float cutoff = 18500.0f;
    int32_t sectionCount = 4;
    int32_t order = 4;
    float q = 0.707f;
    double* ratePointer = &rate;
    int64_t reserved = 0;
    juce::dsp::IIR::Filter<float> filters[4];
};

// Label and value texts of a generator's sync setting.
struct GeneratorSyncText
{
    enum Mode { off = 0, osc = 1, smp = 2, beat = 3, note = 4 };

    void update();

    const double* sampleRate = nullptr;
    int32_t syncMode = off;
    float syncLength = 802.0f;        // samples
    int32_t syncBeat = 0;
    juce::String label, valueText;
};

// The loop-in and loop-out record of a generator's sampler: fractions of the sample's length
// and the frames derived from them by Generator::updateSampleRange.
struct SamplerLoop
{
    int mode = 0;                         // 1: the loop is on
    float loopIn = 0.33f, loopOut = 0.66f;
    double loopInFrame = 0.0, loopOutFrame = 0.0, lastLoopFrame = 0.0;
    float loopSpanRatio = 0.0f;
    double loopLength = 0.0;
    // Loop-in and loop-out relative to the play range, and the width between them.
    float relativeIn = 0.33f, relativeOut = 0.66f, width = 0.33f;
};

struct SamplerServices;
class UserRequests;

// The sampler part of a generator: the chosen file, its range and up to 881,999 frames at
// 44.1 kHz (see Source/ENGINE/SOUND/SamplerFiles.cpp for loading and stepping).
struct SamplerSlot
{
    static constexpr int maxFrames = 882000;          // 20 s at 44.1 kHz
    static constexpr int lastFrameIndex = maxFrames - 1;

    explicit SamplerSlot (SamplerLoop* loop, const int* kind);

    SamplerLoop* samplerLoop;
    const int* generatorKind;
    SamplerServices* services = nullptr;              // the engine's folders, readers and loader
    juce::String folderPath;                          // listed when the folder asked for is missing
    juce::String missingText { "-not found-" };       // label prefix
    juce::String invalidText { "invalid" };           // what resolveSamplerPath gives when it finds nothing
    juce::String defaultFile;                         // reload fallback, relative to the WAVTABLES folder
    juce::Array<juce::File> folderFiles;              // the *.wav files of the current folder
    int32_t fileIndex = -1;                           // the current file's place in folderFiles
    bool loaded = false;
    bool samplerKind = false;                         // set once the generator is a sampler kind
    int32_t lengthFrames = 0;
    int32_t segmentFrames = 0;                        // play span, then the loop span
    double speed = 1.0;                               // span per hundred: length / 100 x span ratio
    float startFraction = 0.0f, endFraction = 1.0f, offsetFraction = 0.0f, segmentFraction = 1.0f;
    double startOffset = 0.0, startPosition = 0.0, endPosition = 1.0, lastFrame = 1.0;
    // Where the sampler last read, as a fraction of the in-out range (beyond 1 once it passed
    // the out point); written by the audio thread, read by the sample editor's play cursor.
    std::atomic<float> playPosition { 0.0f };

    // The frames: mono (the mix of the file's channels), left and right, maxFrames each, in
    // one of two stores. The audio thread reads the live one; a load fills the other off the
    // audio thread and hands it over, then gives the old one's memory back once no block can
    // still be reading it. A store takes memory only when a load first writes it; frames()
    // gives nullptr until then, and the oscillator treats a slot without frames as silent.
    enum Channel { mono = 0, left = 1, right = 2 };
    float* frames (int channel) const noexcept
    {
        auto* all = stores[liveStore.load (std::memory_order_acquire)].get();
        return all != nullptr ? all + (size_t) juce::jlimit (0, 2, channel) * (size_t) maxFrames : nullptr;
    }
    bool ensureFrames() noexcept { return stores[liveStore.load()].ensure() != nullptr; }
    bool hasFrames() const noexcept { return stores[0].isMade() || stores[1].isMade(); }
    // The live frames back to zeros; the memory they held is handed back until written again.
    void clearFrames() noexcept { stores[liveStore.load()].clear(); }

    juce::String filePath;                            // the file last asked for, the one read after a load
    juce::String displayLabel;
    juce::String storedPath;                          // the path a poly-mode copy brought in
    std::atomic<bool> refreshRequested { false };     // set by every load attempt; the editor redraws
    std::mutex loadLock;                              // loads from the message and loader threads

    LazyFloats stores[2] { LazyFloats { (size_t) maxFrames * 3 }, LazyFloats { (size_t) maxFrames * 3 } };
    std::atomic<int> liveStore { 0 };
};

// A sampler file read off the audio thread into the slot's spare store and not yet handed
// over (Generator::readSamplerFile, then Generator::handOverSamplerFile). It keeps the slot's
// load lock from the read to the hand-over, so no other load writes the spare store between.
struct SamplerFileRead
{
    enum class Outcome { missing, unusable, refused, ready };

    std::unique_lock<std::mutex> hold;
    Outcome outcome = Outcome::missing;
    juce::String asked;                       // the path asked for
    juce::String resolved;                    // the file found
    juce::String error;                       // why the file found was refused
    int kind = 0;                             // the generator kind the path was resolved for
    int store = 0;                            // the store holding the frames read
    int32_t length = 0;                       // frames read, after trimming
    juce::Array<juce::File> folderFiles;      // the asked folder's WAV files
};

// What Generator::applyStoredSamplePath does with a sound record's stored path, its file work
// done beforehand (prepareStoredSamplePath), so a record is copied in without reading files.
struct StoredSamplePath
{
    enum class Action { keepPath, notFound, unchanged, load };

    Action action = Action::keepPath;
    juce::String path;
    int kind = 0;
    SamplerFileRead file;                     // for load
};

// One oscillator block of a sound (A or B): construction values, its sampler slot, band
// filter, sync texts and FFT. The sound engine fills in the generation.
class Generator
{
public:
    using EvaluateCurveFn = std::function<float (int sound, int curve, double x, bool useWorkspace, int cacheSelection)>;
    using ShapeSegmentFn = std::function<double (double x, double bend, int shapeMode, int sound)>;
    using MorphCurvesFn = std::function<double (int, int, int, double, double, bool, bool, bool, bool)>;

    static constexpr int tableEntries = 524288;

    Generator();

    // Warp switch S, phase shape choice P, amp shape choice A.
    void updateWarpFlags (bool warpOn, int phaseShape, int ampShape);

    // Each gives 0 until start-up installs the engine's own.
    EvaluateCurveFn evaluateCurveFn = [] (int, int, double, bool, int) { return 0.0f; };
    ShapeSegmentFn shapeSegmentFn = [] (double, double, int, int) { return 0.0; };
    MorphCurvesFn morphCurvesFn = [] (int, int, int, double, double, bool, bool, bool, bool) { return 0.0; };

    const float* monoInput = nullptr;
    const float* leftInput = nullptr;
    const float* rightInput = nullptr;

    std::string statusText;
    int32_t tableSize = tableEntries, tableMask = tableEntries - 1, tableBytes = tableEntries * 4;
    int32_t blockTableSize = 2048, blockTableMask = 2047;
    int32_t smallTableSize = 256, smallTableMask = 255;
    // The wavetable bank (256 frames of 2,048 values): made by whatever first fills it, off
    // the audio thread (generationTable.ensure()); get() is nullptr until then, and a bank
    // that is not there reads as a bank that is not ready.
    LazyFloats generationTable { (size_t) tableEntries };

    double warpFactor = 1.0;
    double phaseScale = 1.0;
    double phaseValues[3] {};
    double phaseGain = 1.0;
    double phaseOffset = 0.0;
    int32_t phaseShape = 0;
    bool phaseWarpActive = false;
    bool ampWarpActive = false;

    juce::LinearSmoothedValue<float> firstLevel;
    int32_t ampShape = 0;
    juce::LinearSmoothedValue<float> secondLevel;

    int generatorKind = 0;
    SamplerLoop samplerLoop;
    SamplerSlot samplerSlot;
    GeneratorBandFilter bandFilter;

    int32_t syncType = 2;
    int32_t syncValue = 802;        // default sync length in samples
    GeneratorSyncText syncText;
    juce::LinearSmoothedValue<float> smoothers[3];
    juce::dsp::FFT fft { 11 };
    bool flag = false;

    //==========================================================================
    // The oscillator engine (Source/ENGINE/SOUND): one sample of the generator at a phase,
    // and the spectral, additive and hybrid tables it reads.

    // Unipolar sample 0..1 (0.5 silence) at `phase` for generator kind 0..10 and its waveform.
    double sampleAt (double phase, int kind, int waveform, double shape, int seed, double phaseStep,
                     bool preview, int sampleIndex, int unusedInt = 0, uint8_t unusedByte = 0) noexcept;

    void buildWavetable (int recipe, double x) noexcept;
    void sumHarmonicCycle (int basis, bool updateDisplay, float* out) noexcept;
    void fillHarmonics() noexcept;
    void buildHybridBank (int waveform) noexcept;
    float readAdditiveTable (double phase, bool preview) noexcept;
    float readHybridTable (double tablePosition, double phase, int waveform, bool preview) noexcept;
    void updateDisplaySpectrum() noexcept;
    double readSampler (double x, int mode) const noexcept;
    double oneShotPosition (double shape, double lengthSamples) const noexcept;
    // Work handed to the engine's table worker (worker thread only).
    void runPendingBuild() noexcept;
    // Hands a build (1 additive cycle, 2 hybrid bank) to the worker unless one runs.
    bool postBuild (int kindOfBuild) noexcept;
    // The factor that pins the FFT's inverse to x[n] = (1/N) sum of the spectrum.
    float measureInverseScale() noexcept;

    //==========================================================================
    // The sampler slot's files (Source/ENGINE/SOUND/SamplerFiles.cpp): the message thread or
    // the engine's sampler loader, never the audio thread (it posts to the loader instead).

    // Loads a file into the slot at 44.1 kHz, trimmed and, by the preferences, reduced and
    // normalised; for the wavetable kind it also becomes the bank. False when nothing loaded:
    // the frames stay as they were; a missing file is shown as not found, a file found but
    // refused is logged and only moves the folder list onto it.
    bool loadSamplerWav (const juce::String& path);
    // loadSamplerWav in two steps: the file work for a generator of `kind` (the file read into
    // the spare store), then the quick hand-over that makes it the slot's.
    SamplerFileRead readSamplerFile (const juce::String& path, int kind);
    bool handOverSamplerFile (SamplerFileRead& read);
    // Every derived frame position from the length and the fractions. Any thread.
    void updateSampleRange() noexcept;
    // Asks for a ".wav" file (from the last sampler folder) and loads the chosen one.
    void chooseSamplerWav (UserRequests& requests);
    void onSamplerFileChosen (const juce::File& chosen);
    void nextSamplerWav();
    void previousSamplerWav();
    void reloadSamplerWav();
    // Loads the path when it is a file here, else the file of that name under the database
    // folder, else only shows the path as not found.
    void loadSamplerPath (const juce::String& path);
    // A sound record's stored path: loaded for the sampler kinds (2, 7, 8), kept otherwise.
    // `prepared` (may be null) is prepareStoredSamplePath's work for this path, made for the
    // kind the generator has now.
    void applyStoredSamplePath (const juce::String& path, StoredSamplePath* prepared = nullptr);
    StoredSamplePath prepareStoredSamplePath (const juce::String& path, int kind);
    juce::String resolveSamplerPath (const juce::String& path) const;
    void setSamplerLabel (const juce::String& text);
    void scanSamplerFolder (const juce::String& folder);
    juce::String nextSamplerFolder() const;
    juce::String previousSamplerFolder() const;
    bool isSamplerKind() const noexcept { return generatorKind == 2 || generatorKind == 7 || generatorKind == 8; }
    int samplerSlotIndex() const noexcept { return soundIndex * 2 + generatorIndex; }

    int soundIndex = 0;
    int generatorIndex = 0;            // 0 A, 1 B
    const RandomTables* randomTables = nullptr;
    const LookupTables* shapeTables = nullptr;
    const double* engineSampleRate = nullptr;
    const Curve* curveA = nullptr;     // the sound's curves 4 and 5, for their lengths
    const Curve* curveB = nullptr;
    double samplerPlayFrames = 0.0;    // frames played since the note start
    GeneratorWaveState wave;

    // Set by the parameter apply when the oversampling factor changed and the generator's
    // filters were reset.
    bool filterChanged = false;

    // The sampler's level strip on the parameters page: 192 bins of the frames from the start
    // offset on, each the largest absolute value in it (at most 1; 0 when a bin is under one
    // frame). Every load and range change asks for it (any thread); the page's refresh hands
    // the request on while it shows the generator, and the table worker computes it
    // (computeSamplerLevels, ENGINE/PAGE/PagePreviews.cpp).
    static constexpr int numLevels = 192;
    std::atomic<float> levels[numLevels] {};
    std::atomic<int32_t> levelsSampleCount { 0 };     // the frame count the levels were made from
    std::atomic<bool> levelsRequested { false };
    std::atomic<bool> levelsPending { false };        // handed to the table worker
    std::atomic<bool> levelsReady { false };          // made since the page last looked
    int32_t levelsSignChanges = 0;                    // sign changes met while making them
};

// Makes the generator's sampler levels when they were handed to the worker; a load holding
// the slot leaves them for the next round. Runs on the table worker's thread, and inside an
// offline render's block loop, which runs the worker's requests itself.
void computeSamplerLevels (Generator& generator) noexcept;
