#pragma once

#include <JuceHeader.h>
#include <atomic>

class DataManager;

// The user's preferences: one juce::Value per key in AppFolders::prefs (ConfigValues), a few
// engine copies, and the file "quorbel_config.xml" in the database folder.
//
// The file is juce::PropertySet XML: root "QUORBEL_CONFIG", one <VALUE name="KEY" val="text"/>
// per key, UTF-8, "\r\n" line ends. Keys match with case. Keys the program does not know are
// kept and written back. A key missing from the file takes its default; a file without
// VERSION counts as older than 1.0.3012.
//
// Keys (ConfigValues member), default, range kept on reading, engine copy:
//   FPS (fps)                         2        1..5
//   SHOW_FPS (showFps)                false                    read only from files of build 1.0.3012 on
//   OSCILLOSCOPE, KEYBOARD, KEY_CURRENT, TRANSPORT              true, false, true, true
//   CV_TRANSPORT (cvTransport)        false                    displaySwitches[26]
//   WAVFORM_IN_CV_EDITOR              true                     displaySwitches[27]
//   WAVFORMS_INTERPOLATION, VU_METERS true, true
//   VU_ATTACK, VU_RELEASE             0.1, 0.8 0..1
//   QUALITY_WT (qualityWt)            4        0..4            DataManager::wavetableQuality
//   QUALITY_SAMPLER (qualitySampler)  2        0..2            DataManager::samplerQuality
//   TUNING (tuning)                   440.0    430..450        DataManager::tuningA4
//   DISABLE_SEQUENCER                 false                    (audio copy in prefs.audio)
//   DISABLE_LOAD_MMP_PRESETS          true
//   DISABLE_LOAD_MASTER_PRESETS, DISABLE_LOAD_BPM               false, false
//   SHOW_BUBBLE                       true
//   USE_OPENGL_UI                     false                    forced false for files before 1.0.3012
//   SEND_MIDI_OUT                     false
//   DISABLE_SPLASH                    false                    DataManager::splashMode = ! value
//   CHECK_FOR_UPDATES                 false                    the build check runs at start-up when
//                                                              on and BUILD_CHECK_URL is set
//   SAMPLER_NORMALIZE, SAMPLER_STEREO_REDUCE_VOL                true, true
//   SCOPE_SYNC_CHOICE                 (engine) 0..9, else 4    scopeSettings.syncIndex / syncValue
//   SCOPE_MODE                        (engine) 0..3            scopeSettings.sourceMode / sourceLabel
//   SCOPE_STYLE                       (engine) 0..2            scopeSettings.styleA / styleB
//   SCOPE_HIDE_INFOS                  false
//   SPLITER_CV_PARAMS, SPLITER_SCOPE  0.7, 0.2 the splitter's limits   cvParamsSplit / scopeSplit
//   LAYOUT_TYPE                       0        0..1
//   FADE_AT_INIT                      true                     (audio copy in prefs.audio)
//   LOCK_ASPECT_RATIO, SHOW_CV_SHAPES, SHOW_MASTER               false, false, true
//   DECLIC (declic)                   48       0..256          DataManager::updateDeclick
//   CVE_EXTENDED, CVE_H_ZOOM, CVE_V_ZOOM, CVE_SEG_MANAGER        false, true, false, false
//                                                              CurveEditorViewFlags (process-wide)
//   PARAMS_DRAG_MODE (paramsDragMode) 0        0..2            DataManager::paramDragMode
//   LAST_SIZE_X, LAST_SIZE_Y          1280, 853.33  320..8192  DataManager::lastWidth / lastHeight
//   USER_EXPORT_DIR                   (engine)                 AppFolders::exportFolderPath when it
//                                                              names an existing folder
//   GRID_X_CHOICE, GRID_Y_CHOICE      12, 8 (not reset)        kept by the curve editor's grid choice
//   TEMPO (tempo)                     150.0 (not reset) 20..300, written by the standalone only
//   DFT_LINK_TAN (dftLinkTan)         false                    curve workspace linkTangentsDefault
//   DOTS_DATA (dotsData)              false                    displaySwitches[24]
//   FIRST_LAUNCH (firstLaunch)        true (reset: false)      absent or on: the curve workspace's
//                                                              initSoundRequest; always written 0
//   BUILD_CHECK_URL (buildCheckUrl)   "" (not reset)           the build check's address (https, or
//                                                              http on this computer); empty: off
//
// Change handlers of the preferences page set a Value and then call applyEngineCopies;
// DataManager::resetPreferences puts every value back to its default and does the same.
namespace Preferences
{
    // The version of the running build as written under VERSION, and the first version
    // whose files hold the later group of keys.
    constexpr const char* versionText = "1.0.3031";
    constexpr int laterGroupVersion = 103012;

    // Copies the preference values into the engine fields that the engine reads, keeping
    // each to its range (the Values themselves are not changed).
    void applyEngineCopies (DataManager& engine);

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
