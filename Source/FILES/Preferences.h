#pragma once

#include <JuceHeader.h>
#include <atomic>

class DataManager;

// The user's preferences: one juce::Value per key in AppFolders::prefs (ConfigValues), a few
// engine copies, and the file "quorbel_config.xml" in the database folder.
//
// The file is juce::PropertySet XML: root "QUORBEL_CONFIG", one <VALUE name="KEY" val="text"/>
// per key, UTF-8, "\r\n" line ends. Keys match with case. Keys the program does not know are
// kept and written back. A key missing from the file reads as the empty text (0, false), except
// where noted; a file without VERSION counts as older than 1.0.3012.
//
// Keys (ConfigValues member), default, how the file is read, engine copy. "text": stored as
// the file gives it; "int"/"number": the number its leading digits give.
//   FPS (fps)                         2        text
//   SHOW_FPS (showFps)                false    int          read only from files of build 1.0.3012 on
//   OSCILLOSCOPE, KEYBOARD, KEY_CURRENT, TRANSPORT              true, false, true, true   int
//   CV_TRANSPORT (cvTransport)        false    int          displaySwitches[26]
//   WAVFORM_IN_CV_EDITOR              true     int          displaySwitches[27]
//   WAVFORMS_INTERPOLATION, VU_METERS true, true int
//   VU_ATTACK, VU_RELEASE             0.1, 0.8 text, kept to 0..1
//   QUALITY_WT (qualityWt)            4        int          DataManager::wavetableQuality
//   QUALITY_SAMPLER (qualitySampler)  2        int          DataManager::samplerQuality
//   TUNING (tuning)                   440.0    number; missing: 440     DataManager::tuningA4, 430..450
//   DISABLE_SEQUENCER                 false    text         (audio copy in prefs.audio)
//   DISABLE_LOAD_MMP_PRESETS          true     text
//   DISABLE_LOAD_MASTER_PRESETS, DISABLE_LOAD_BPM               false, false   text
//   SHOW_BUBBLE                       true     text
//   USE_OPENGL_UI                     false    text         forced false for files before 1.0.3012
//   SEND_MIDI_OUT                     false    text
//   DISABLE_SPLASH                    false    text         DataManager::splashMode = ! value (reader only)
//   CHECK_FOR_UPDATES                 false    text         the build check runs at start-up when
//                                                           on and BUILD_CHECK_URL is set
//   SAMPLER_NORMALIZE, SAMPLER_STEREO_REDUCE_VOL                true, true   text; missing: true
//   SCOPE_SYNC_CHOICE                 (engine) int, outside 0..9: 4        scopeSettings.syncIndex / syncValue
//   SCOPE_MODE                        (engine) int kept to 0..3            scopeSettings.sourceMode / sourceLabel
//   SCOPE_STYLE                       (engine) int kept to 0..2            scopeSettings.styleA / styleB
//   SCOPE_HIDE_INFOS                  false    text
//   SPLITER_CV_PARAMS, SPLITER_SCOPE  0.7, 0.2 number; missing: 0.7, 0.2  cvParamsSplit / scopeSplit,
//                                                           kept to the splitter's limits
//   LAYOUT_TYPE                       0        int
//   FADE_AT_INIT                      true     text         (audio copy in prefs.audio)
//   LOCK_ASPECT_RATIO, SHOW_CV_SHAPES, SHOW_MASTER               false, false, true   int
//   DECLIC (declic)                   48       int kept to 0..256      DataManager::updateDeclick
//   CVE_EXTENDED, CVE_H_ZOOM, CVE_V_ZOOM, CVE_SEG_MANAGER        false, true, false, false   text
//                                                           CurveEditorViewFlags (process-wide)
//   PARAMS_DRAG_MODE (paramsDragMode) 0        int kept to 0..2        DataManager::paramDragMode
//   LAST_SIZE_X, LAST_SIZE_Y          1280, 853.33  text, kept to 320..8192; missing: the default
//                                                           DataManager::lastWidth / lastHeight
//   USER_EXPORT_DIR                   (engine)                 AppFolders::exportFolderPath when it
//                                                              names an existing folder
//   GRID_X_CHOICE, GRID_Y_CHOICE      12, 8 (not reset)  text  the curve editor's grid choice
//   TEMPO (tempo)                     150.0 (not reset) number; missing: the tempo stays; written
//                                                           by the standalone only
//   DFT_LINK_TAN (dftLinkTan)         false    text         curve workspace linkTangentsDefault
//   DOTS_DATA (dotsData)              false    text         displaySwitches[24]
//   FIRST_LAUNCH (firstLaunch)        true (reset: false)      absent or on: the curve workspace's
//                                                              initSoundRequest; always written 0
//   BUILD_CHECK_URL (buildCheckUrl)   "" (not reset)           the build check's address (https, or
//                                                              http on this computer); empty: off
//
// The engine copies marked "reader only", the display switches, the tangent link, the
// splitters and the view flags follow the file only when it is read. The preferences page's
// change handlers set a Value and then call applyEngineCopies, which copies the tuning, the
// two qualities, the drag mode and the declick; DataManager::resetPreferences puts every value
// back to its default and does the same.
namespace Preferences
{
    // The version of the running build as written under VERSION, and the first version
    // whose files hold the later group of keys.
    constexpr const char* versionText = "1.0.3031";
    constexpr int laterGroupVersion = 103012;

    // Copies the tuning (kept to 430..450), the wavetable and sampler qualities and the drag
    // mode into the engine's fields and applies the declick (the Values are not changed).
    void applyEngineCopies (DataManager& engine);

    // The installer's preferences file: the built-in values with FIRST_LAUNCH on, so that the
    // first start reads a file and begins from the template kick. An existing file is never
    // overwritten (ok, nothing written).
    juce::Result installFirstLaunchFile (const juce::File& file);

    // Number of a version text: the digits with the points removed ("1.0.3031" -> 103031).
    int versionNumber (const juce::String& text);

    constexpr double minTuning = 430.0, maxTuning = 450.0;
    constexpr int maxWavetableQuality = 4, maxSamplerQuality = 2, maxDragMode = 2, maxDeclic = 256;
    constexpr int minEditorSize = 320, maxEditorSize = 8192;
}

// The curve editor's view switches, shared by every editor of the process.
struct CurveEditorViewFlags
{
    std::atomic<bool> extended { false }, horizontalZoom { true }, verticalZoom { false }, segmentManager { false };
    static CurveEditorViewFlags& get();
};
