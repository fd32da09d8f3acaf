#pragma once

#include <JuceHeader.h>
#include <atomic>

struct DragTracker;

//==============================================================================
// What the engine keeps for its editor, and the marks that drive the editor's refresh.
//
// THE REFRESH CYCLE. The editor never polls the engine from panel timers. On every display
// frame (at most 125 a second, thinned by the FPS preference) it runs one refresh that reads
// the marks below, repaints what they mark, and clears them. Anyone may set a mark (engine
// routines, panels, host parameter objects, the audio thread); only the refresh clears one.
// A mark set between the refresh's test and its clear waits for the next set: harmless.
// To make your page follow the engine, set a mark where the data changes and add the
// repaint to Quorbel_AudioProcessorEditor::refresh (EditorRefresh.cpp), in its step order.
//
//   mark (owner)                          set by                         refresh repaints
//   configReloaded (DataManager)          preferences reader             editor size from LAST_SIZE_X/Y
//   paramsChanged (DataManager)           parameter edits, loads, audio  SOUND_SELECTOR, PARAMS_EDITOR
//   soundApplied (DataManager)            a sound record applied         SOUND_SELECTOR
//   master.masterDirty (DataManager)      master values applied          RIGHT_SIDE
//   presetLoaded (DataManager)            a preset file read             TOP_BAR (PGM_TOOLS)
//   lastMidiMessageNew (DataManager)      audio thread, any MIDI         LEFT_SIDE's MIDIMON
//   cpuLoad.loadChanged (DataManager)     audio thread, load % changed   RIGHT_SIDE's MASTER_TOOLS
//   curveChanged (DataManager)            curve, length or tempo change  CV_EDITOR (curve page shown)
//   hostNotify.hostChangedParam, each     host automation                the volume faders and
//     JovParam::hostTouched                                               PARAMS_EDITOR cells
//   hostNotify.hostChangedMasterParam     host automation of master 0..4 RIGHT_SIDE
//   sequencer.redraw / stepChanged        sequencer model, audio thread  SEQUENCER (sequencer shown)
//   curveEditing.initSoundRequest         preferences reader (first run) loads "init_kick.snp"
//   editorLink.flashCounter >= 0          loads and initialisations      the load flash (16 frames)
//   editorLink.paramDisplayDirty[s]       sound s's displays changed     curve overlay, pitch range
//   editorLink.pitchReadoutDirty[s]       note starts (audio thread),    the parameters page's pitch
//                                         the page's layout              read-out of sound s
//   editorLink.editorRefreshRequest       curve editor panels            the curve editor page
//   editorLink.scopeLockChanged           the scope's curve lock         the view beside the scope
//   editorLink.spectralDisplayDirty       audio thread, spectral module  PARAMS_EDITOR
//   each automation lane's changed        audio thread, a lane of the    PARAMS_EDITOR: the target's
//                                         current sound wrote its target  cell (its entry rebuilt)
//   editorLink.timeGridDirty              tempo set off message thread   CV_EDITOR's time grid (rebuilt)
//   editorLink.shownCurveReloadRequest    sound applied off message      CV_EDITOR's shown curve (reloaded,
//                                           thread or page hidden          curve page shown)
//
// Engine callbacks (DataManager::on...) are the other way in: the editor installs them when
// it opens and puts the no-op defaults back when it closes; fireEditor() runs them only on
// the message thread (or a thread holding its lock), never on the audio thread, and only
// while an editor is open. The engine's questions to the user go through
// UserRequests::of (engine) (ENGINE/UserRequests.h), which the editor's dialog service answers.
//==============================================================================
struct EditorLink
{
    juce::Component* editor = nullptr;       // the open editor, parent of dialogs; null when closed
    DragTracker* dragTracker = nullptr;      // the open editor's drag tracker; null when closed
    int creationCount = 0;                   // editors this processor has made
    int editorBarHeight = 15;                // written by the editor's layout

    std::atomic<int> flashCounter { -1 };    // -1 idle; 0 starts the load flash
    bool paramDisplayDirty[4] {};
    std::atomic<bool> pitchReadoutDirty[4] {};
    std::atomic<bool> editorRefreshRequest { false };
    std::atomic<bool> scopeLockChanged { false };
    std::atomic<bool> spectralDisplayDirty { false };
    std::atomic<bool> timeGridDirty { false };
    std::atomic<bool> shownCurveReloadRequest { false };

    // The last exported ".wav" or ".mid" file ("empty" until one is made) and every file
    // exported so far: the top bar offers them for dragging out.
    juce::String lastGeneratedFile { "empty" };
    juce::StringArray generatedFiles;

    // Reads and clears an atomic mark.
    static bool take (std::atomic<bool>& mark) noexcept { return mark.load (std::memory_order_relaxed) && mark.exchange (false); }
};
