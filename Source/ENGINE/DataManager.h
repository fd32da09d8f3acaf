#pragma once

#include <JuceHeader.h>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "ENGINE/AppFolders.h"
#include "PLATFORM/Platform.h"
#include "ENGINE/AudioPath.h"
#include "ENGINE/EngineTiming.h"
#include "ENGINE/EditorLink.h"
#include "ENGINE/EngineMemberRecords.h"
#include "ENGINE/EngineViewState.h"
#include "ENGINE/InstanceLock.h"
#include "ENGINE/CurvePageState.h"
#include "ENGINE/PAGE/ParamPage.h"
#include "ENGINE/LastMidiMessage.h"
#include "ENGINE/LazyFloats.h"
#include "ENGINE/LogFile.h"
#include "ENGINE/LookupTables.h"
#include "ENGINE/MasterSection.h"
#include "DSP/Blocks/ZeroedPages.h"
#include "DSP/Effects/Dynamics.h"
#include "DSP/FilterTypeRegistry.h"
#include "ENGINE/RandomTables.h"
#include "ENGINE/SoundSlot.h"
#include "ENGINE/SOUND/SoundEngine.h"
#include "ENGINE/SOUND/SamplerFiles.h"
#include "CURVES/CurveEditState.h"
#include "CURVES/CurvePublisher.h"
#include "CURVES/CurveReduction.h"
#include "CURVES/GuideFit.h"
#include "CURVES/ReferenceFile.h"
#include "PARAMS/HostValueInbox.h"
#include "PARAMS/ModMatrix.h"
#include "PARAMS/ParamGroups.h"
#include "PARAMS/ParamVisibility.h"
#include "PARAMS/SoundParamTable.h"
#include "ENGINE/PolyLinkSet.h"
#include "ENGINE/Records.h"
#include "ENGINE/StateGate.h"
#include "ENGINE/UiNoteQueue.h"
#include "ENGINE/UndoRing.h"
#include "FILES/BuildCheck.h"
#include "FILES/PresetTypeHandler.h"
#include "SEQUENCER/SequencerModel.h"

class DataManager;
class TSKIN;
class UserRequests;

// Where a sound's phase should be 0, as a fraction of a beat.
struct PhaseRealign
{
    DataManager* engine = nullptr;
    int soundIndex = 0;
    std::atomic<bool> realignOn { false };    // the renderer reads these three
    std::atomic<bool> secondFlag { false };   // "Keytrack type" is "after marker" (parameter 602)
    std::atomic<double> position { 0.25 };
    int64_t reserved = 0;
    int markerWidth = 20;
    int markerHeight = 15;
    int dragX = 0;
    int dragY = 0;
    std::atomic<int> offsetSamples { 4096 };  // round(position * samples per beat), 0..88,199

    static constexpr int maxOffset = 88199;
    // Off, a quarter of a beat, the offset for that position.
    void reset (double samplesPerBeat) noexcept;
};

// A draggable splitter bar of the editor.
struct SplitterState
{
    float position = 0.5f;
    float minimum = 0.025f;
    float maximum = 0.9f;
    bool dragging = false;
    int64_t dragStart = 0;
    int barThickness = 50;
    int handleLength = 20;
    float current = 0.5f;
    bool changed = false;
};

// Processor load of the last 25 blocks.
struct CpuLoad
{
    int loadPercent = 0;
    int previousLoadPercent = 0;
    bool loadChanged = false;
    int loadHistoryIndex = 0;
    double loadHistory[25] {};
};

// Marks of parameter changes that came from the host.
// Written on whatever thread the host's write is applied on (the audio thread among them).
struct HostNotify
{
    std::atomic<bool> hostChangedParam { false };
    std::atomic<int> lastHostParamId { 0 };
    std::atomic<int> lastHostParamSound { 0 };
    std::atomic<bool> hostChangedMasterParam { false };
    std::atomic<int> lastHostMasterIndex { 0 };
    juce::String lastParamText { "empty" };
    juce::String lastMasterText { "empty" };
    int64_t lastParamTime = 0;
    int64_t lastMasterTime = 0;
};

// Master volume and meters of the main output.
struct MasterState
{
    bool masterDirty = false;
    juce::SmoothedValue<float> volume;    // 256-step linear ramp
    LevelTracker left, right;

    MasterState()
    {
        volume.reset (256);
        volume.setCurrentAndTargetValue (1.0f);
    }
};

// Process-wide pointers the processor hands to each engine before start-up.
struct SharedTables
{
    const LookupTables* lookupTables = nullptr;
    RandomTables* randomTables = nullptr;
    LazyFloats* renderBuffer = nullptr;   // made by its first writer: DataManager::renderBufferData()
};

// Which memories and clipboards hold something.
struct SlotFlags
{
    bool memoryAEmpty = true;
    bool memoryBEmpty = true;
    bool clipboardSoundEmpty = true;
    bool clipboardSequencerEmpty = true;
    bool clipboardCurveEmpty = true;
    bool presetListFlag = false;
};

//==============================================================================
// The engine object: one per processor, holding every sound's data, the master state,
// the preferences and folders, the log and the callbacks to the editor. It is always
// allocated on the heap by its processor.
//
// Threads: the audio thread and the message thread read and write the sound arrays
// directly; nothing here is resized after construction. The large buffers whose content
// may never be used (capture rings, render rings, recording buffers, sampler frames,
// wavetable banks) are LazyFloats: they take memory when something first asks for them,
// off the audio thread, and the audio thread skips one that is not there yet.
class DataManager
{
public:
    static constexpr int numSounds = 4;
    static constexpr int numSoundParams = 1024;
    static constexpr int numMasterParams = 256;
    static constexpr int maxBlockSize = 2048;
    static constexpr int captureLength = 1764000;     // 40 s at 44.1 kHz
    static constexpr int referenceBufferLength = 882000;
    static constexpr const char* buildVersionText = "1.0.3031";
    static constexpr int recordVersion = 103031;

    DataManager();
    ~DataManager();

    // The engine object (about 6 MB) is written whole by its constructors: made on large
    // pages, that takes a few page faults rather than one per small page.
    static void* operator new (size_t bytes);
    static void operator delete (void* p, size_t bytes) noexcept;

    //==========================================================================
    // Start-up: opens the log and brings every part to its initial state. Run once,
    // after sharedTables, instanceNumber and buildCheckTarget are set.
    void init();
    void initAllSounds (bool resetNames);
    void buildRandomTables();
    void initFilters();
    void initAudio();
    void applyMasterParam (int id, bool notify);

    // Writes one line to the log (no time stamp). Message thread only.
    void logMessage (const juce::String& text);
    static constexpr const char* logSeparator = "***************************************";

    // Writes the result lines of a finished build check: the error text after a failed
    // check, the notice when a newer build exists, the up-to-date line only after a
    // successful check.
    void logBuildCheckResult();

    // The build name shown in the log and the title: "QUORBEL Standalone" or "QUORBEL VSTi".
    static juce::String getBuildName();
    // The display form of the running build's version ("1.3.031").
    static juce::String getLocalBuildText();

    // Fires an editor callback only while an editor is open, and never on a thread that holds
    // editor calls back (the audio thread while a MIDI program change loads a program).
    // Editor callbacks run on the message thread (or a thread holding its lock) only: a call
    // from any other thread, the audio thread above all, is dropped (the refresh marks carry
    // what the editor must catch up with).
    template <typename Fn, typename... Args>
    void fireEditor (Fn& callback, Args&&... args)
    {
        if (editorOpen && editorCallsHeldOn.load (std::memory_order_relaxed) != juce::Thread::getCurrentThreadId()
            && isEditorThread())
            callback (std::forward<Args> (args)...);
    }
    static bool isEditorThread() noexcept
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm != nullptr && mm->currentThreadHasLockedMessageManager();
    }
    std::atomic<juce::Thread::ThreadID> editorCallsHeldOn { nullptr };

    // Holds editor calls back on this thread for its life (the audio thread's block).
    struct EditorCallsHold
    {
        explicit EditorCallsHold (DataManager& e) noexcept
            : engine (e), previous (e.editorCallsHeldOn.exchange (juce::Thread::getCurrentThreadId())) {}
        ~EditorCallsHold() { engine.editorCallsHeldOn.store (previous); }
        DataManager& engine;
        juce::Thread::ThreadID previous;
    };

    //==========================================================================
    // Audio input copies of the current block: (L + R) / 2, L and R.
    float monoInput[maxBlockSize];
    float leftInput[maxBlockSize];
    float rightInput[maxBlockSize];

    juce::String curveNames[numSounds][SoundSlot::numCurves];

    // Capture rings of captureLength floats, made at start-up (ensureCaptureRings,
    // ensureRenderRings); their pages take memory once written. Audio code writes a ring only
    // through get(), which stays nullptr if the system refused the memory.
    LazyFloats masterCapture { captureLength };                        // (L + R) / 2 of the main output
    LazyFloats soundCaptures[numSounds] { LazyFloats (captureLength), LazyFloats (captureLength),
                                          LazyFloats (captureLength), LazyFloats (captureLength) };   // each sound after volume and fade
    float soundBlocks[numSounds][maxBlockSize];        // each sound's samples of the current block
    LazyFloats soundRenderRings[numSounds] { LazyFloats (captureLength), LazyFloats (captureLength),
                                            LazyFloats (captureLength), LazyFloats (captureLength) };  // rendered samples, reset at each trigger
    // The oscilloscope's frozen window, this instance's own: one buffer for the process would
    // let a freeze (or a wavetable export, which renders here) in one instance replace what
    // another shows frozen and bounces to a file.
    LazyFloats scopeFreeze { captureLength };

    // Makes the master and the four sound capture rings (the oscilloscope, the editor), and the
    // four render rings (the note capture), where they are not made yet.
    void ensureCaptureRings() noexcept;
    void ensureRenderRings() noexcept;
    // The process-wide render buffer (captureLength floats), made on first use; nullptr
    // only when there is no memory for it.
    float* renderBufferData() noexcept;
    // How many of this engine's on-demand buffers (not the capture rings) have been made so far.
    int lazyBuffersMade() const noexcept;

    // The rings of the delay, reverb, resonator and flanger modules (ModuleRender::EffectModule
    // numbers) take memory when the module is switched on, and are in memory before the audio
    // thread first runs it: made resident at once off the audio thread; on it (a MIDI-learnt
    // switch, a program change) the table worker makes them resident, and the module stays out
    // of the chain until then. Other modules have no rings: ready, nothing to provide (the
    // spectraliser's transposer is made with its sound).
    void provideModuleRings (int sound, int module) noexcept;
    bool moduleRingsReady (int sound, int module) const noexcept;
    void serviceModuleRings() noexcept;                   // the table worker

    // Parameter descriptors: one table shared by the four sounds and one for the master,
    // built by start-up; paramSkin holds the skin settings the descriptors point at.
    SoundParamTable soundParams;
    MasterParamTable masterParams;
    ParamSkinValues* paramSkin = nullptr;
    // The 87 filter types of the filter menu, shared by the four sounds; read-only once built.
    const FilterTypeRegistry filterTypes;
    bool paramsBuilt = false;
    void buildParamTables();

    // Parameter apply of a stored value (no modulation): by default applyParameter. Runs on the
    // thread of the writer (host automation: the audio thread).
    std::function<void (int sound, int id, bool fromInterface, double offset)> applySoundParam =
        [this] (int sound, int id, bool fromInterface, double offset)
        { applyParameter (sound, id, fromInterface, offset, false, true); };

    //==========================================================================
    // Parameter apply (ENGINE/SOUND/ParameterApply*.cpp): the one road by which a sound
    // parameter's stored value (plus a modulation offset) reaches the state of its module.
    // fromInterface: the user's change (dialogs, header links, page refresh, peak reset);
    // modulating: from the LFO stage or the matrix; glide: false from those two.
    void applyParameter (int sound, int id, bool fromInterface, double offset, bool modulating, bool glide);
    void applyFilterParam (int sound, int id, bool edit, double amount);
    void applyLfoParam (int sound, int id, bool edit, double amount, bool modulating);
    // Stores a normalised value and applies it as from the interface; optionally refreshes the page.
    void setParamAndApply (int sound, int id, float value, bool refreshPage);
    // Asks the parameters page to show the new value of `id` (-1: lays the whole page out).
    void refreshParamPage (int id) { refreshParamPage (id < 0, id, false, false); }
    void resetPeakTrackers (int sound);
    // The sound's total pitch from its octave, semitones, fine tune, transpose and bend fields
    // (the sum the pitch rows keep), marked for the render walk.
    void recomputeSoundPitch (int sound);
    // The filter module's engine switches from its on switch and engine; the design build.
    void updateFilterMode (int sound);
    void buildFilterDesigns (int sound);
    void setDesignDefaults (int sound);               // the design renderer, on a new design
    // The response curve of the current sound's design for the parameters page (message thread).
    void fillFilterResponseTable (int sound);
    // The page's type and family lists and shown flags of the current sound's filter; off the
    // audio thread at once, else left pending for refreshFilterPage (the processor's notice).
    void updateFilterPage();
    void refreshFilterPage();
    std::atomic<bool> filterPagePending { false };
    std::function<void()> postFilterPageRefresh;
    // Set by the processor: asks for the host's parameter values to be brought level with the
    // engine's from the message thread, after a whole sound or program was applied (any thread;
    // it only marks a notice).
    std::function<void()> postHostValuesRefresh;
    std::unique_ptr<Dsp::Filter> filterResponseDesign;   // the page's own copy of the design
    int filterResponseKey = -1;
    void computeFilterResponse (int sound);

    // Timing (ENGINE/SOUND/EngineTiming.cpp): everything that depends on the sample rate; the
    // envelopes' step with the block's note-ons and note-offs; the tempo and block-size
    // setters; the reaction to a changed curve; the curves' time lengths.
    void prepare();
    void processNoteReleases();
    void setTempo (double bpm, bool force);
    void setBlockSize (int samples);
    void onCurveChanged (int curve);
    // Every curve of `sound` was replaced (a load, an initialisation): each of its tables built
    // from a curve is asked to be made again. Flags only, so safe on the audio thread; poly
    // followers are not told (they load curves of their own).
    void rebuildCurveTables (int sound);
    void recomputeTimeLengths (int sound);

    // Poly mode (ENGINE/PolyMode.cpp). The poly state belongs to this engine alone, so two
    // instances in one host never change each other's mode.
    void setPolyType (int type);
    void showPolyModeDialog (int type);
    void applyPolyModeChoice (int type, int result);
    void cloneMasterToSlaves (int type);
    void propagateCurveToLinkedSounds (int curve, int sound);
    int polyType = 0;
    bool polyDialogOpen = false;
    bool engineStarted = false;           // set when start-up has finished
    float soundHues[numSounds] { 0.0f, 0.2f, 0.4f, 0.6f };   // "Sound hue/color"

    // Normalised 0..1 values of every parameter of every sound, and of the master.
    float soundParamValues[numSounds][numSoundParams];
    float soundParamMods[numSounds][numSoundParams];
    uint8_t matrixTargetFlags[numSounds][numSoundParams];
    float masterParamValues[numMasterParams];

    PhaseRealign phaseRealigns[numSounds];

    uint8_t* buildCheckTarget = nullptr;
    // The online build check: its result (written by the check's thread under the lock),
    // and the thread. startBuildCheck runs a check on that thread when an address is set
    // (start-up: the first processor, with CHECK_FOR_UPDATES on; the About page: on demand)
    // and returns false when none was started; the result lines reach the log when it ends.
    // Destroying the engine cancels a running check.
    BuildCheck buildCheck;
    juce::CriticalSection buildCheckLock;
    std::unique_ptr<juce::Thread> buildCheckThread;
    bool startBuildCheck();
    void stopBuildCheck();
    BuildCheck getBuildCheckResult() const;

    float displayScaleA = 0.025f, displayScaleB = 1.0f, displayScaleC = 1.0f;
    float uiScale = 1.0f;
    float interfaceTextScale = 1.0f;     // the sequencer page's texts; no control changes it

    // Offline renderers, installed by the processor; skin change, installed by the editor.
    std::function<void (int sound, int generator)> renderWavetableCallback = [] (int, int) {};
    std::function<void (int sound, unsigned length)> bounceCallback = [] (int, unsigned) {};
    std::function<void (int sound, unsigned length, juce::File file)> exportMidiCallback = [] (int, unsigned, juce::File) {};
    std::function<void (int sound, juce::File file)> exportPatternMidiCallback = [] (int, juce::File) {};
    std::function<void()> onSkinChanged = [] {};

    // The process-wide skin (TSKIN::instance). saveSkin writes it to the current skin file
    // of the SKIN folder: overwrite false only creates a missing file, true replaces it (the
    // host's state request, the "Save changes to skin" row). A failed write is logged and
    // reported on the help line; the result tells whether the file now holds the skin.
    TSKIN* skin = nullptr;
    bool saveSkin (bool overwrite);
    // Start-up: reads the current skin file and logs what it could not use.
    void readCurrentSkin();

    // The open editor's answers to the engine's questions, menus and file choices; null
    // while no editor is open. Reach them through UserRequests::of (engine).
    UserRequests* dialogs = nullptr;
    // The open editor and the refresh marks without an older home (EditorLink.h tells
    // how the refresh cycle works).
    EditorLink editorLink;

    bool offlineRendering = false;
    std::atomic<bool> editorOpen { true };     // read by the audio thread too
    int editorState = 0;

    // MIDI learn.
    juce::String midiLearnText;
    juce::MidiMessage midiLearnMessage;
    bool midiLearnMode = false;
    bool midiLearnArmed = false;
    int midiLearnId = 0;
    int midiLearnSound = 0;
    juce::MidiMessage lastLearntMessage;
    bool midiLearnFlag = false;

    // The preset folder menu hands each chosen item id to onFileCommand (no-op until the
    // folder menu's file handling installs its own).
    std::function<void (unsigned itemId)> onFileCommand = [] (unsigned) {};
    FolderMenu folderMenu { [this] (int itemId) { onFileCommand ((unsigned) itemId); } };

    SplitterState cvParamsSplit { 0.5f, 0.1f, 0.9f, false, 0, 50, 20, 0.5f, false };
    SplitterState scopeSplit { 0.2f, 0.03f, 0.5f, false, 0, 50, 20, 0.2f, false };

    juce::String productTag { "quorbel" };
    int64_t startTimeMs = 0;
    bool unusedFlag = false;

    short splashMode = 1;
    int instanceCount = 0;
    int instanceNumber = 0;               // 0 for the first processor of the process

    float wavetableQuality = 1.0f;
    int samplerQuality = 3;
    int64_t qualityScale = 2;
    int64_t qualityReserved = 0;

    SharedTables sharedTables;

    juce::AudioFormatManager audioFormats;
    // Two stereo buffers of captureLength samples; empty until ensureRecordingBuffers().
    juce::AudioBuffer<float> recordingBuffers[2];
    void ensureRecordingBuffers();
    LazyFloats recordingFrames { (size_t) captureLength * 4 };

    //==========================================================================
    // Curves and their analysis (CurveServices.cpp). Message thread only.

    // The reference WAV and its pitch and amplitude guides; its sample store is made when
    // the first reference loads.
    T_REFFILE refFile;
    // The guide fit (reference guides into curves 0 and 1) and the curve reduction; both
    // run their work on a worker thread and apply it here on the message thread.
    P2CV curveFit;
    CV_REDUX curveReduction;
    // The curve clipboard (slotFlags.clipboardCurveEmpty until a copy).
    Curve curveClipboard;
    // The edited curve: curve currentCurve of sound currentSound, loaded in the workspace.
    Curve* currentCurvePtr = nullptr;

    // A warning box of the engine (title, message, button text): logged, and shown without
    // waiting when called on the message thread. Tests replace it to collect the warnings.
    std::function<void (const juce::String&, const juce::String&, const juce::String&)> showAlert;
    // The fit's result hook: (curve, length in samples, unused, option of the next fit).
    std::function<void (int, int, int, short)> onCurveFitDone;
    // Editor: show a progress window for a curve job that has started (no-op until installed).
    std::function<void (CurveJob&)> onCurveJobStarted = [] (CurveJob&) {};

    // Construction: the curves' message hooks, the analysis objects' services.
    void wireCurveServices();
    // Start-up: every lane curve's indices, shared editing state and engine hooks.
    void wireCurveHooks();
    // Makes curve n of the current sound the edited one and loads it in the workspace (with its
    // point selection cleared, or kept for a curve a load replaced).
    void setCurrentCurve (int curve, bool keepSelection = false);
    // The edited curve with the workspace in step with it (re-selected first when the current
    // sound or curve moved under it).
    Curve& editedCurve();
    float evaluateCurve (int sound, int curve, double x, bool useWorkspace, bool cacheSel);
    // Shows the whole current curve.
    void resetCurveZoom();
    // After a record replaced the current sound's curves: the shown curve is loaded into the
    // workspace again (its point selection kept) and its display marked, at once on the
    // message thread while the curve page is shown, else by the editor's next refresh of the
    // curve page. `announce` also reports it as a curve change (poly followers take it): a
    // single sound's load shown at once does; a whole program, or a reload left for the
    // refresh, does not.
    void reloadShownCurve (bool announce);
    // The pitch curves' frame as the oscillators play it: the sound's pitch range in whole
    // semitones (parameters 6 and 7) and an oscillator's pitch offset in semitones (its octave,
    // transpose and fine tune with the sound's global pitch).
    struct PitchCurveFrame { double low, high, offset; };
    PitchCurveFrame pitchCurveFrame (int sound, bool oscB) const;
    // A finished guide fit into curve `curve` of the current sound (undoable); after the
    // pitch curve the amplitude fit follows with `option` as its detail level.
    void applyComputedCurve (const P2CV& fit, int curve, int lengthSamples, short option);
    // The reference's amplitude dots as the current curve.
    void refEnvelopeToCurve();

    // Engine operations of the curve editor on the edited curve, each with its undo step.
    int insertCurvePoint (float x, float y);              // double click
    int splitCurrentCurve (float x);                      // " Split curve" (x = -1: the pointer's x)
    void deleteCurvePoint (int anchor);
    void deleteSelectedCurvePoints();
    void setCurveSegmentType (int segment, int type, bool all);
    void insertCurveShape (int segment, int shape);       // a shape template dropped on a segment
    void duplicateCurveSelection();
    void applyCurveTool (int tool);                       // "Process cv:" and "Shape:" menu entries
    void quantizeCurrentCurve (bool alongX, bool alongY); // "Quantize X", "Quantize Y", "Quantize XY"
    void fuseCurrentCurve();
    void copyCurrentCurve();
    void pasteCurve();                                    // the paste key: "cv paste"; nothing while the clipboard is empty
    // The vectorizer: a preview (apply false) or the result written into the edited curve.
    void reduceCurrentCurve (float tolerance, bool apply, bool cubicFit);
    // "to bezier curves lo/med/hi/very hi": the reference's guides into curves 0 and 1.
    bool fitReferenceToCurves (short level);

    double tuningA4 = 440.0;
    int paramDragMode = 0;                // engine copy of PARAMS_DRAG_MODE (0 XY, 1 X, 2 Y)

    // The preferences file (see FILES/Preferences.h for keys, defaults and ranges). Both
    // return whether the file was read / written; message boxes only with showMessages.
    bool readConfig (bool showMessages);
    bool writeConfig (bool showMessages);
    // Puts every preference key, as this engine holds it, into appFolders (what writeConfig writes).
    void storeConfigValues();
    // Every preference back to its default, and the engine copies with them.
    void resetPreferences();
    std::unique_ptr<SharedFileLogger> logger;
    AppFolders appFolders;
    HostNotify hostNotify;
    // Host parameter writes (sound s id i at s * 1024 + i, master id m at 4,096 + m) made where
    // they may not be applied at once; the processor applies them (applyPendingHostValues).
    HostValueInbox<numSounds * numSoundParams + numMasterParams> hostValueInbox;
    // Whether a host parameter write on this thread is applied now: on the message thread (or a
    // thread holding its lock), or inside a block on the audio thread; anywhere else it waits in
    // the inbox.
    bool appliesHostValuesHere() const noexcept { return isEditorThread() || stateGate.isInBlockOnThisThread(); }
    // Whether a host call on this thread takes the message-manager lock: anywhere but there.
    bool hostCallNeedsMessageLock() const noexcept
    {
        return juce::MessageManager::getInstanceWithoutCreating() != nullptr && ! appliesHostValuesHere();
    }
    void postHostValue (int index, float value) noexcept { hostValueInbox.post (index, value); }
    CpuLoad cpuLoad;

    bool pageShown[4] { true, false, false, false };
    bool pageFlag = false;
    int currentSection = 0;
    int sectionCount = 5;

    int lastWidth = 1280;
    int lastHeight = 853;

    EngineTiming timing;

    // Editor and view state: defaults only; the panels give the fields their meaning.
    ViewSettings viewSettings;
    SpectrumAnalyser spectrum;
    juce::Image previewImage { juce::Image::ARGB, 128, 75, true };
    CurveEditorState curveEditorState;
    CurveEditingState curveEditing;   // the curve model's workspace, selection and grid of time
    CurveToolsState curveTools;
    CurvePageState curvePage;         // the curve editor page's switches and gestures
    PresetStatus presetStatus;
    ScopeSettings scopeSettings;
    MeterState meterStates[2];                    // master fader, sound selector
    uint8_t displaySwitches[28] { 0, 0, 0, 0,  1, 0, 0, 1,  0, 1, 1, 1,  0, 0, 0, 0,
                                  0, 1, 1, 1,  1, 0, 1, 1,  0, 0, 1, 1 };
    LayoutRects layoutRects;
    ParamDragState paramDrag;
    PointEditState pointEdit;
    FilterView filterView;
    FilterResponse filterResponse;
    double viewTransforms[11] { 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1 };
    ParamInteraction paramInteraction;

    //==========================================================================
    // Parameters page services (ENGINE/PAGE): the page data and previews, the mouse handling,
    // and the editing and display services the pages call. Message thread, except where a
    // comment says otherwise.
    ParamPageState paramPage;
    PageShowSwitches& pageSwitches = PageShowSwitches::shared();     // the process's one set

    // Lays out the page of the current sound (all), or the column of a group-header line (id,
    // column flag clear), or rebuilds one entry's colours, bar and texts (id). Only while the
    // parameters page is shown or with force. Any thread: off the message thread it only marks
    // the request, which the editor's refresh makes (runPageRefresh).
    void refreshParamPage (bool all, int id, bool columnFlag, bool force);
    // Rebuilds one parameter's entry (bar, cursor, texts) of the page as laid out for the
    // current sound, asking for no repaint: the editor's refresh repaints only its cell.
    // Message thread; nothing while the page is hidden or waits for a new layout.
    void refreshParamCell (int id);
    void measureParamPage();
    // Every id's page state back to its start values (start-up).
    void initParamPageState();
    // The editor's refresh cycle, while the parameters page is shown: the page refreshes asked
    // for off the message thread, a sound change, and the previews of the current sound.
    // True when something the page draws changed.
    bool runPageRefresh();

    // Mouse events of the parameters page: kind 0 press, 1 release, 2 move or drag, 3 wheel;
    // x and y as fractions of the page; wheelDelta for kind 3.
    void handleParamMouse (int kind, float x, float y, int unused, float wheelDelta);
    bool isPolyFollower (int sound) const noexcept;
    // The sound a follower takes its linked values from: sound 2 for sound 3 under "01 | 23".
    int polyMasterOf (int sound) const noexcept;

    // Previews (ENGINE/PAGE/PagePreviews.cpp).
    void updateGeneratorPreview (int oscillator);
    void refreshShapePreviews (int sound);
    void buildShapePreview (int sound, ShapePreview& preview);

    // Display services.
    void applyTableRowToParams (int row, int sound);
    bool usesSeedSource (int sound, int oscillator) const;
    bool isBinsSource (int sound, int oscillator) const;
    // The texts of a choice as a sound shows it: the oscillators' wave choices list the
    // sources of that sound's generator kind, whatever the shared descriptor holds.
    int choiceIndex (int sound, int id, double normalised) const;
    int lastChoiceIndex (int sound, int id) const;
    juce::String choiceText (int sound, int id, int index) const;
    juce::String valueText (int sound, int id, double normalised) const;

    // Editing services (ENGINE/PAGE/ParamEditing.cpp).
    void showAutomationAssignDialog (int lane, juce::Component* parent);
    void stepOscillatorSource (int sound, int oscillator, int direction);
    void setOscillatorKind (int sound, int oscillator, int kind, bool resetSource);
    void reapplyOscEngineParams();
    void reapplyEnvelopeSwitches();
    void reapplyAfterRecall();
    float getSectionHue (int section) const;
    float getCurveHue (int curve) const;
    void syncOscFilterOversampling (int sound);
    juce::String formatCurvePointTime (int sound, int curve, int point) const;
    juce::String formatCurvePointValue (int sound, int curve, int point) const;
    double curveValueToFrequency (int sound, int curve, int point) const;
    // The frequency of a pitch-curve value (not limited to 0..1) of oscillator A or B.
    double pitchValueToFrequency (int sound, bool useOscB, double value) const;
    double frequencyToCurveValue (int sound, bool useOscB, double hz) const;
    double semitonesToCurveValue (int sound, double semitones) const;
    double updateTimingDerived();
    // The oscillators' sampler files (the wavetable, sampler and cycler kinds): the current
    // file again (or the fallback file), the asynchronous file chooser.
    void reloadSamplerFile (int sound, int oscillator);
    // The drop of a modulation drag (paramPage.modDrag) on parameter `target`: the first free
    // matrix row of the current sound gets the source and target, full amount, and the sound,
    // the matrix and (when asked) the source are switched on; one undo step. False when the
    // target may not be modulated, is the drag's own source, or all 16 rows are in use.
    bool dropModulationOn (int target);
    // Folds every group of the current sound, or unfolds every group that is on; the page is
    // laid out again.
    void toggleMarkedParams();
    void chooseSamplerFile (int sound, int oscillator);

    //==========================================================================
    // Editor callbacks: no-ops until the editor installs its own; fired through
    // fireEditor() so they run only while an editor is open.
    std::function<void (const juce::String&, bool)> onHelpText = [] (const juce::String&, bool) {};
    std::function<void (juce::String)> onWarningText = [] (juce::String) {};
    // A refusal of a curve edit or a sequencer lane: the help line shows it as an error and
    // the editor's warning display over the curve window shows it too (onWarningText,
    // reached through warningDisplay).
    void showWarning (const juce::String& text);
    CallbackHolder warningDisplay;
    std::function<void (int sound, int id)> onParamChanged = [] (int, int) {};
    std::function<void (int sound, int id)> onParamGestureBegin = [] (int, int) {};
    std::function<void (int sound, int id)> onParamGestureEnd = [] (int, int) {};
    std::function<void (int id)> onMasterParamChanged = [] (int) {};
    std::function<void()> onEditorStart = [] {};
    std::function<void()> onEditorNotice = [] {};
    std::function<void()> onEffectOrderChanged = [] {};
    std::function<void()> onViewCommand = [] {};
    std::function<void()> onSoundChanged = [] {};
    std::function<void()> onCurrentSoundRefreshed = [] {};
    std::function<void()> onGridChanged = [] {};
    std::function<void()> onProgramApplied = [] {};
    std::function<void()> onUndoChanged = [] {};
    std::function<void()> onPanelToggle = [] {};
    std::function<void()> onGeneratorChanged = [] {};
    std::function<void()> onCurveComputed = [] {};
    std::function<void()> onParamApplied = [] {};
    std::function<void()> onPresetListRefresh = [] {};
    std::function<void()> onCurveToolsCommand = [] {};     // the curve tools' "Vectorize"

    bool configReloaded = false;
    std::atomic<bool> presetLoaded { false };
    std::atomic<bool> soundApplied { false };

    std::function<void()> onPresetLoaded = [] {};

    std::atomic<bool> paramsChanged { false };
    std::atomic<bool> curveChanged { false };
    int reloadCode = -1;

    MasterState master;

    //==========================================================================
    // Audio path: block processing, transport, MIDI routing and learn, output mix.

    // Links the generators' inputs, the declick and the limiters (construction).
    void linkAudioPath();
    // Start-up: each sound's player gets its sound, block size, envelope and on flag.
    void initMidiPlayers();
    // Master ids 0..4: volume target, limiter on, threshold (gain), attack and release in ms.
    void applyMasterVolumeAndLimiter (int id);
    void updateDeclick();
    void stopAllPlayers();
    void stopAllPlayersFromAnyThread();
    void rebuildSoundMidiMap (int sound);
    void rebuildMasterMidiMap();
    // The modulation stages of one block, in order: the LFOs, then the note releases. It
    // starts each block the sounds render, live or offline, and counts it in blockSerial.
    void stepLfosAndEnvelopes();
    uint32_t blockSerial = 0;

    AudioEngineHooks audioHooks;

    bool processingActive = false;
    bool ownTransport = false;
    bool hostTransport = false;
    bool hostWasPlaying = false;
    int32_t playSampleCounter = 0;
    double playBeats = 0.0;
    double wrapBeats = 0.0;
    int playBar = 0;
    int previousPlayBar = 0;
    double scopeLoopSamples = 0.0;
    double beatPositionLane[maxBlockSize];
    uint8_t beatFlagLane[maxBlockSize] {};
    uint8_t halfBarFlagLane[maxBlockSize] {};
    uint8_t barFlagLane[maxBlockSize] {};
    bool masterMute = false;

    MasterMeters masterMeters;
    CDynamicsProcessor limiterLeft, limiterRight;   // the master limiter: one detector per side
    MidiLearnEntry masterMidiLearn[numMasterParams] {};
    MasterMidiLearnList masterMidiLearnList;

    // Poly mode's note sharing: the dispatch code ("Dispatch") and the held notes of the
    // oldest-note mode, kept per engine (with polyType) so two instances never share them.
    bool polyActive = false;
    int dispatchCode = 0;
    OldestNoteLists oldestNotes;

    // Notes played from the interface, taken by the next block (see UiNoteQueue.h).
    UiNoteQueue uiNotes;

    // The last MIDI message the block received, of any kind (LastMidiMessage.h), and its mark.
    LastMidiMessage lastMidi;
    juce::MidiMessage lastMidiMessage() const { return lastMidi.load(); }
    std::atomic<bool> lastMidiMessageNew { false };

    // While set, an interactive change that unfolds a module group also switches the
    // module on; while the second is set, switching a module off also folds its group.
    bool applyFlags[2] { true, true };

    // Each sound's modulation matrix (rows, switches, stage lists; its target flags are
    // matrixTargetFlags[sound]), the drag-to-target pick of the parameters page, and each
    // sound's on/deployed state of the parameter groups.
    SoundMatrix soundMatrices[numSounds];
    MatrixPick matrixPick;
    ParamGroups::GroupFlags groupFlags[numSounds];

    int hoveredPoint = -1;
    int selectedPoint = -1;
    int boundControlValue = -1;

    int currentCurve = 0;                 // 0..15
    int currentSound = 0;                 // 0..3

    void* editorViewLink = nullptr;

    SlotFlags slotFlags;

    SoundSlot sounds[numSounds];

    DataManager* self = this;

    float soundHueBase = 0.0f;
    float soundHuesA[3] { 0.2f, 0.4f, 0.6f };
    float soundHuesB[3] { 0.2f, 0.4f, 0.6f };

    juce::String soundNameCurrent;
    juce::String soundNames[numSounds] { "0", "1", "2", "3" };
    juce::String soundNameExtraA, soundNameExtraB;

    std::function<void()> gridSettingsChanged;
    GridSettings gridSettings;

    // Sequencer hooks handed to the sequencer model.
    std::function<void (const juce::String&, bool)> sequencerHelpHook;
    std::function<void()> automationTargetsHook = [] {};
    std::function<void()> stopAllPlayersHook = [] {};
    std::function<void (int sound)> stopPlayerHook = [] (int) {};

    // The step sequencer of the four sounds; its hooks call the ones above when they run.
    SequencerModel sequencer { &currentSound,
                               [this] { automationTargetsHook(); },
                               [this] (const juce::String& text, bool warning) { if (sequencerHelpHook) sequencerHelpHook (text, warning); },
                               [this] { stopAllPlayersHook(); },
                               [this] (int sound) { stopPlayerHook (sound); } };

    // Stored state: each sound's poly link set, the undo history, the sound and sequencer
    // clipboards, the program work record and memories A and B, the host's program list, and
    // the gate that keeps the audio thread out of whole-state replacements.
    PolyLinkSet polyLinks[numSounds];
    UndoRing undo;
    quorbel::records::SoundRecord clipboardSound;
    quorbel::records::SqpRecord clipboardSequencer;
    quorbel::records::ProgramRecord programRecords[1];
    // Memories A and B, made with the engine on zeroed pages: a memory never stored costs no
    // memory.
    ZeroedRoom<quorbel::records::ProgramRecord> programMemories[2];
    // Memory A (1) or B (2). Message thread.
    quorbel::records::ProgramRecord& programMemory (int slot)
    {
        return programMemories[juce::jlimit (1, 2, slot) - 1].get();
    }
    StateGate stateGate;
    // Host calls, the host push worker and this instance's own work on the message thread,
    // kept apart from one another (see InstanceLock).
    InstanceLock instanceLock;
    // The engine's loads and saves (presets, templates, records, "Recall original", the A/B
    // memories, init sound) run under the instance lock when made on the message thread; a host
    // call (any thread) holds it already; on the audio thread (a MIDI program change inside a
    // block) nothing is taken. Taken before any state gate of the work it guards.
    class OwnWork
    {
    public:
        explicit OwnWork (DataManager& e)
        {
            if (isEditorThread() && ! e.stateGate.isInBlockOnThisThread()
                && e.editorCallsHeldOn.load (std::memory_order_relaxed) != juce::Thread::getCurrentThreadId())
                scope.emplace (e.instanceLock);
        }

    private:
        std::optional<InstanceLock::Scope> scope;
    };
    // A MIDI program change applied on the audio thread against program, sound and MIDI map
    // reads (storeProgram, storeSound, storeMidiMapRecord, "Recall original") on the others.
    ProgramHandshake programHandshake;
    // The editor's side of a program applied off the message thread (its pages, the undo
    // history), left for the message thread: 1 after a host restore, 2 otherwise. The
    // processor's notice runs it (records::showPendingProgram); postProgramShow asks for it.
    std::atomic<int> programShowPending { 0 };
    std::function<void()> postProgramShow;
    // The editor's in-place curve edits reach the audio thread as whole copies (message thread).
    CurvePublisher curveEdits { stateGate };

    //==========================================================================
    // Sound engine (Source/ENGINE/SOUND): each sound's block is rendered from its two
    // oscillators through its module chain; the modulation stages bring the matrix rows and
    // the automation lanes to the parameters at sample resolution. Audio thread.
    void initSoundEngine();                               // start-up: wiring, tables, worker
    // Sampler slots (SOUND/SamplerEngine.cpp): start-up links and loader; the poly-mode copy
    // of sample paths to the linked sounds; a generator's previous (0) or next (1) file.
    void wireSamplerSlots();
    void syncSamplerSlots (int sound);
    void stepSamplerFile (int sound, int generator, int direction);
    // Loads a file into a generator of the current sound (a WAV preset; -1: oscillator A).
    bool loadWavIntoGenerator (const juce::File& file, int generator);
    void renderSound (int sound);
    bool ampGateShut (int sound) const noexcept;
    bool onlyANoteWakes (int sound) const noexcept;
    bool wakesThisBlock (int sound) const noexcept;
    void updateSleep (int sound) noexcept;
    void catchUpSleep (int sound) noexcept;
    void clearSoundBlock (int sound);
    void takeGeneratorOutput (int sound);
    void runModuleChain (int sound);
    void runModule (int sound, int moduleType);
    void updateCurveBeatLengths (int sound);
    void runModulationStep (int sound, int sample, int stage);
    void applyAutomationLanes (int sound, int sample, int stage);
    void runFinalMixStage (int sound, int sample);        // stage 5 of the per-sample mix
    // Whether the final mix has lanes or matrix rows to apply for the sound this block.
    bool finalMixStageActive (int sound) const noexcept
    {
        return (sequencer.slots[sound].sequencerOn != 0 && sequencer.playing != 0 && sequencer.slots[sound].lanesCurrent)
               || soundMatrices[sound].matrixDeployed != 0;
    }
    float curveSourceValue (int sound, int curve, int sample) const;
    void fillModulationSources (int sound);               // per block, before the sounds render
    double lfoWaveform (int sound, double phase, int type, int step, int lfo, int pos);
    // The LFO stage: every LFO of every sound that is on, for the block, into its traces.
    void processLfos();
    bool lfoDisplayOn = false;            // the LFOs' display history is kept for the current sound
    Platform::CrtRandom lfoRandom;        // the random indexes of unseeded LFOs
    // Oscillator ids 100..279: kind, waveform, pitch, phase, warp, sync, modulator, unison...
    void applyGeneratorParam (int sound, int id, bool fromInterface, double offset, bool modulating, bool glide);

    // Module renderers, one per module type (the filter module picks its engine).
    void renderRingRedux (int sound);
    void renderResonator (int sound);
    void renderDrivePre (int sound);
    void renderFilterModule (int sound);
    void renderFilterDesign (int sound);
    void renderFilterFx (int sound);
    void renderFilterLadder (int sound);
    void renderFilterVa (int sound);
    void renderFilterFormant (int sound);
    void renderFilterFastSvf (int sound);
    void renderAmp (int sound);
    void renderEq (int sound);
    void renderDrivePost (int sound);
    void renderSoftClipPre (int sound);
    void renderDistortion (int sound);
    void renderFlanger (int sound);
    void renderPhaser (int sound);
    void renderCompressor (int sound);
    void renderSmoothFilter (int sound);
    void renderDelay (int sound);
    void renderReverb (int sound);
    void renderDcFilter (int sound);
    void renderLimiter (int sound);
    void renderSoftClipPost (int sound);
    void renderDuck (int sound);
    void renderSpectralizer (int sound);

    // Output stages after the walk.
    void applySoundVolume (int sound);
    void applySwitchOffFade (int sound);
    void measureSoundOutput (int sound);
    void mixReferencePlayback (int sound);

    bool renderEnabled = true;
    int altPitchCurve = 0;                // "Alternative CV id for osc B pitch", engine-wide
    int lfoPatternNumber = 0;             // the LFOs' shared random pattern
    ReferencePlayback reference;
    // Each sound's oscillator mix at the oversampled rate (block size x factor, at most 2,048 x 16).
    // Made at start-up (zeroed pages: only the part that oversampling uses ever costs memory).
    LazyFloats voiceBuffers { (size_t) numSounds * maxBlockSize * 16 };
    float* voiceBuffer (int sound) noexcept { return voiceBuffers.get() + (size_t) sound * maxBlockSize * 16; }
    // Per-block values of the sources without a buffer of their own elsewhere.
    ModulationSourceBlocks modSources[numSounds];
    // Builds the additive and hybrid tables off the audio thread; stopped first at destruction.
    Generator* generatorList[numSounds * 2] {};
    std::unique_ptr<TableBuildWorker> tableWorker;
    // Builds every table a render asked for now, on the calling thread (offline renders).
    void runPendingTableBuilds() noexcept { if (tableWorker != nullptr) tableWorker->runPending(); }

    // The folder-based preset kinds: program, curve, sound and sequencer, in that order
    // (set up by the constructor). The program handler's list is the host's program list.
    PresetTypeHandler presetHandlers[4];
    PresetTypeHandler& programList = presetHandlers[0];
    // The handler of a preset kind (0..3); null for the other kinds.
    PresetTypeHandler* presetHandlerFor (int kind) noexcept;
    void setupPresetHandlers();
    // What the sampler slots link to, with the loader thread; stopped before the generators go.
    SamplerServices samplerServices;

private:
    void writeLogHeader();
    // Creates a missing or incomplete database folder tree as the installer step does, and says
    // in the log what it did or why it could not.
    void installMissingDatabaseTree();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataManager)
};
