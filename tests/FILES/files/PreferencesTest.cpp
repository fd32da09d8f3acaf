#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/PluginProcessor.h"
#include "FILES/Preferences.h"
#include "ENGINE/UserRequests.h"
#include "FilesTestSupport.h"

namespace
{
    void resetViewFlags()
    {
        auto& f = CurveEditorViewFlags::get();
        f.extended = false;
        f.horizontalZoom = true;
        f.verticalZoom = false;
        f.segmentManager = false;
    }

    struct Pref { const char* key; juce::Value ConfigValues::* value; juce::var changed; };

    // Every preference the file carries from its Value, with a value other than its default.
    const Pref changedPrefs[] = {
        { "FPS", &ConfigValues::fps, 4 },
        { "SHOW_FPS", &ConfigValues::showFps, true },
        { "OSCILLOSCOPE", &ConfigValues::oscilloscope, false },
        { "KEYBOARD", &ConfigValues::keyboard, true },
        { "KEY_CURRENT", &ConfigValues::keyCurrent, false },
        { "TRANSPORT", &ConfigValues::transport, false },
        { "CV_TRANSPORT", &ConfigValues::cvTransport, true },
        { "WAVFORM_IN_CV_EDITOR", &ConfigValues::waveformInCvEditor, false },
        { "WAVFORMS_INTERPOLATION", &ConfigValues::waveformsInterpolation, false },
        { "VU_METERS", &ConfigValues::vuMeters, false },
        { "VU_ATTACK", &ConfigValues::vuAttack, 0.35 },
        { "VU_RELEASE", &ConfigValues::vuRelease, 0.55 },
        { "QUALITY_WT", &ConfigValues::qualityWt, 2 },
        { "QUALITY_SAMPLER", &ConfigValues::qualitySampler, 1 },
        { "TUNING", &ConfigValues::tuning, 432.5 },
        { "DISABLE_SEQUENCER", &ConfigValues::disableSequencer, true },
        { "DISABLE_LOAD_MMP_PRESETS", &ConfigValues::disableLoadMmpPresets, false },
        { "DISABLE_LOAD_MASTER_PRESETS", &ConfigValues::disableLoadMasterPresets, true },
        { "DISABLE_LOAD_BPM", &ConfigValues::disableLoadBpm, true },
        { "SHOW_BUBBLE", &ConfigValues::showBubble, false },
        { "USE_OPENGL_UI", &ConfigValues::useOpenGlUi, true },
        { "SEND_MIDI_OUT", &ConfigValues::sendMidiOut, true },
        { "DISABLE_SPLASH", &ConfigValues::disableSplash, true },
        { "CHECK_FOR_UPDATES", &ConfigValues::checkForUpdates, true },
        { "SAMPLER_NORMALIZE", &ConfigValues::samplerNormalize, false },
        { "SAMPLER_STEREO_REDUCE_VOL", &ConfigValues::samplerStereoReduceVol, false },
        { "SCOPE_HIDE_INFOS", &ConfigValues::scopeHideInfos, true },
        { "SPLITER_CV_PARAMS", &ConfigValues::spliterCvParams, 0.6 },
        { "SPLITER_SCOPE", &ConfigValues::spliterScope, 0.3 },
        { "LAYOUT_TYPE", &ConfigValues::layoutType, 1 },
        { "FADE_AT_INIT", &ConfigValues::fadeAtInit, false },
        { "LOCK_ASPECT_RATIO", &ConfigValues::lockAspectRatio, true },
        { "SHOW_CV_SHAPES", &ConfigValues::showCvShapes, true },
        { "SHOW_MASTER", &ConfigValues::showMaster, false },
        { "DECLIC", &ConfigValues::declic, 96 },
        { "PARAMS_DRAG_MODE", &ConfigValues::paramsDragMode, 2 },
        { "GRID_X_CHOICE", &ConfigValues::gridXChoice, 7 },
        { "GRID_Y_CHOICE", &ConfigValues::gridYChoice, 3 },
    };
}

// A file written by this build and read at the next start restores every value and engine
// copy; a key the program does not know survives the save.
TEST (Preferences, RoundTripRestoresEveryValueAndKeepsUnknownKeys)
{
    TempDatabase db;
    db.config().replaceWithText (configText ({ { "MY_OWN_KEY", "kept" }, { "FPS", "3" } }));
    {
        auto a = TempDatabase::startEngine();
        for (const auto& p : changedPrefs)
            a->appFolders.prefs.*(p.value) = p.changed;
        a->scopeSettings.syncIndex = 7;
        a->scopeSettings.sourceMode = 2;
        a->scopeSettings.styleA = 1;
        a->scopeSettings.styleB = 1;
        a->lastWidth = 1500;
        a->lastHeight = 900;
        a->displaySwitches[24] = 1;
        a->curveEditing.workspace.linkTangentsDefault = 1;
        CurveEditorViewFlags::get().extended = true;
        CurveEditorViewFlags::get().horizontalZoom = false;
        ASSERT_TRUE (a->writeConfig (false));
    }
    resetViewFlags();

    auto b = TempDatabase::startEngine();
    EXPECT_TRUE (db.logLines().contains ("_Restored datas from xml SUCCESS"));
    for (const auto& p : changedPrefs)
        EXPECT_EQ ((b->appFolders.prefs.*(p.value)).getValue().toString(), p.changed.toString()) << p.key;

    EXPECT_EQ (b->appFolders.getValue ("MY_OWN_KEY"), "kept");
    EXPECT_EQ (b->appFolders.getAllProperties().getAllKeys()[0], "MY_OWN_KEY");   // keeps its place
    EXPECT_DOUBLE_EQ (b->tuningA4, 432.5);
    EXPECT_EQ (b->wavetableQuality, 2.0f);
    EXPECT_EQ (b->samplerQuality, 1);
    EXPECT_EQ (b->paramDragMode, 2);
    EXPECT_EQ (b->splashMode, 0);
    EXPECT_FLOAT_EQ (b->cvParamsSplit.position, 0.6f);
    EXPECT_FLOAT_EQ (b->scopeSplit.position, 0.3f);
    EXPECT_EQ (b->scopeSettings.syncIndex, 7);
    EXPECT_EQ (b->scopeSettings.syncValue, b->scopeSettings.syncTimes[7]);
    EXPECT_EQ (b->scopeSettings.sourceLabel, "sound");
    EXPECT_EQ (b->scopeSettings.styleA + b->scopeSettings.styleB, 2);
    EXPECT_EQ (b->lastWidth, 1500);
    EXPECT_EQ (b->lastHeight, 900);
    EXPECT_TRUE (b->configReloaded);
    EXPECT_EQ (b->displaySwitches[24], 1);
    EXPECT_EQ (b->displaySwitches[26], 1);
    EXPECT_EQ (b->displaySwitches[27], 0);
    EXPECT_EQ (b->curveEditing.workspace.linkTangentsDefault, 1);
    EXPECT_TRUE (CurveEditorViewFlags::get().extended.load());
    EXPECT_FALSE (CurveEditorViewFlags::get().horizontalZoom.load());
    EXPECT_FALSE (b->appFolders.prefs.audio.fadeAtInit->isOn());
    EXPECT_TRUE (b->appFolders.prefs.audio.disableSequencer->isOn());
    // The file was written once, so this is no first launch.
    EXPECT_EQ (b->curveEditing.workspace.initSoundRequest, 0);
    resetViewFlags();
}

// A key the file lacks, or holds in another case, reads as the empty text, 0 or false, also
// over a value read before; only the tuning, the tempo, the window size, the splitters and the
// sampler switches keep a value of their own. A value read as text is kept as the file gives it.
TEST (Preferences, MissingKeysReadAsEmptyAndTextValuesAsGiven)
{
    TempDatabase db;
    db.config().replaceWithText (configText ({ { "VERSION", "1.0.3031" }, { "TUNING", "445" }, { "QUALITY_WT", "1" },
                                               { "FPS", "03" }, { "VU_ATTACK", "0.250" }, { "LAST_SIZE_X", "1500" },
                                               { "OSCILLOSCOPE", "2" }, { "SAMPLER_NORMALIZE", "0" }, { "SPLITER_SCOPE", "0.4" },
                                               { "DECLIC", "64" }, { "FIRST_LAUNCH", "0" } }));
    auto e = TempDatabase::startEngine();
    auto& v = e->appFolders.prefs;
    EXPECT_DOUBLE_EQ (e->tuningA4, 445.0);
    EXPECT_EQ (e->wavetableQuality, 1.0f);
    EXPECT_EQ (e->curveEditing.workspace.initSoundRequest, 0);
    for (const auto& [value, text] : { std::pair { &v.fps, "03" }, std::pair { &v.vuAttack, "0.250" }, std::pair { &v.lastSizeX, "1500" } })
    {
        EXPECT_TRUE (value->getValue().isString()) << text;
        EXPECT_EQ (value->getValue().toString(), text);
    }
    EXPECT_EQ (e->lastWidth, 1500);
    EXPECT_EQ ((int) v.oscilloscope.getValue(), 2);

    const double tempo = e->timing.tempo;
    e->scopeSettings.syncIndex = 7;
    CurveEditorViewFlags::get().horizontalZoom = true;
    db.config().replaceWithText (configText ({ { "VERSION", "1.0.3031" }, { "tuning", "445" } }));
    ASSERT_TRUE (e->readConfig (false));

    // Read as empty: switches off, numbers 0, texts empty.
    for (auto* value : { &v.fps, &v.vuAttack, &v.vuRelease, &v.disableLoadMmpPresets, &v.showBubble, &v.gridXChoice,
                         &v.gridYChoice, &v.cveHZoom, &v.useOpenGlUi, &v.fadeAtInit })
        EXPECT_EQ (value->getValue().toString(), "");
    for (auto* value : { &v.oscilloscope, &v.keyCurrent, &v.transport, &v.waveformInCvEditor, &v.vuMeters, &v.qualityWt,
                         &v.qualitySampler, &v.showMaster, &v.declic, &v.paramsDragMode, &v.layoutType })
        EXPECT_EQ ((int) value->getValue(), 0);
    EXPECT_EQ (e->wavetableQuality, 0.0f);
    EXPECT_EQ (e->samplerQuality, 0);
    EXPECT_EQ (e->displaySwitches[27], 0);
    EXPECT_FALSE (CurveEditorViewFlags::get().horizontalZoom.load());
    EXPECT_EQ (e->scopeSettings.syncIndex, 0);
    EXPECT_EQ (e->scopeSettings.styleA, 1);
    EXPECT_EQ (e->scopeSettings.styleB, 0);
    EXPECT_FALSE (db.logLines().joinIntoString ("\n").contains ("out of range")) << "an empty key is no bad value";

    // Kept: the tuning, the tempo, the window size, the splitters, the sampler switches.
    EXPECT_DOUBLE_EQ (e->tuningA4, 440.0);
    EXPECT_DOUBLE_EQ ((double) v.tuning.getValue(), 440.0);
    EXPECT_EQ (e->timing.tempo, tempo);
    EXPECT_EQ (e->lastWidth, 1280);
    EXPECT_EQ (e->lastHeight, 853);
    EXPECT_FLOAT_EQ (e->cvParamsSplit.position, 0.7f);
    EXPECT_FLOAT_EQ (e->scopeSplit.position, 0.2f);
    EXPECT_TRUE ((bool) v.samplerNormalize.getValue());
    EXPECT_TRUE ((bool) v.samplerStereoReduceVol.getValue());
    EXPECT_EQ (e->curveEditing.workspace.initSoundRequest, 1); // no FIRST_LAUNCH: first launch
    resetViewFlags();
}

// Numbers outside their range are kept to it; the tuning and the splitters are kept in the
// engine's copies while their values hold the number read.
TEST (Preferences, OutOfRangeValuesAreKeptToTheirRange)
{
    TempDatabase db;
    db.config().replaceWithText (configText ({ { "VERSION", "1.0.3031" }, { "SCOPE_SYNC_CHOICE", "12" }, { "SCOPE_MODE", "7" },
                                               { "SCOPE_STYLE", "-3" },
                                               { "DECLIC", "1000" }, { "PARAMS_DRAG_MODE", "-1" }, { "TUNING", "0" },
                                               { "TEMPO", "10" }, { "VU_RELEASE", "3" },
                                               { "SPLITER_CV_PARAMS", "7" }, { "LAST_SIZE_X", "0" }, { "FPS", "abc" } }));
    auto e = TempDatabase::startEngine();
    auto& v = e->appFolders.prefs;

    EXPECT_EQ (e->scopeSettings.syncIndex, 4);
    EXPECT_EQ (e->scopeSettings.sourceMode, 3);
    EXPECT_EQ (e->scopeSettings.sourceLabel, "note");
    EXPECT_EQ (e->scopeSettings.styleA, 1);                   // style 0: the first drawing flag only
    EXPECT_EQ (e->scopeSettings.styleB, 0);
    EXPECT_EQ ((int) v.declic.getValue(), 256);
    EXPECT_EQ (e->paramDragMode, 0);
    EXPECT_DOUBLE_EQ (e->tuningA4, 430.0);
    EXPECT_DOUBLE_EQ ((double) v.tuning.getValue(), 0.0);
    EXPECT_DOUBLE_EQ (e->timing.tempo, 20.0);
    EXPECT_DOUBLE_EQ ((double) v.vuRelease.getValue(), 1.0);
    EXPECT_FLOAT_EQ (e->cvParamsSplit.position, e->cvParamsSplit.maximum);
    EXPECT_DOUBLE_EQ ((double) v.spliterCvParams.getValue(), 7.0);
    EXPECT_EQ (e->lastWidth, Preferences::minEditorSize);
    EXPECT_EQ ((int) v.lastSizeX.getValue(), Preferences::minEditorSize);
    EXPECT_EQ (v.fps.getValue().toString(), "abc");

    // Only the meter shares and the editor size, kept where the file's own rules keep nothing,
    // are logged; the file's own limits keep their values silently.
    const auto log = db.logLines().joinIntoString ("\n");
    struct Logged { const char* key; bool logged; };
    for (const auto& k : { Logged { "VU_RELEASE", true }, Logged { "LAST_SIZE_X", true }, Logged { "SCOPE_SYNC_CHOICE", false },
                           Logged { "SCOPE_MODE", false }, Logged { "SCOPE_STYLE", false }, Logged { "DECLIC", false },
                           Logged { "PARAMS_DRAG_MODE", false }, Logged { "TUNING", false }, Logged { "TEMPO", false },
                           Logged { "SPLITER_CV_PARAMS", false } })
        EXPECT_EQ (log.contains ("_Config value " + juce::String (k.key) + " out of range"), k.logged) << k.key;
}

// A file of an older build, or one without VERSION, leaves the later group as it was and
// turns OpenGL off; the root element's name is not examined.
TEST (Preferences, OlderFileLeavesTheLaterGroupAlone)
{
    TempDatabase db;
    auto e = TempDatabase::startEngine();
    auto& v = e->appFolders.prefs;

    for (const char* version : { "1.0.3011", "" })
    {
        v.showFps = true;
        v.declic = 96;
        v.layoutType = 1;
        v.useOpenGlUi = true;
        v.keyboard = false;
        const auto text = juce::String (version).isEmpty()
            ? configText ({ { "SHOW_FPS", "0" }, { "DECLIC", "32" }, { "LAYOUT_TYPE", "0" }, { "USE_OPENGL_UI", "1" },
                            { "KEYBOARD", "1" } }, "OLD_ROOT")
            : configText ({ { "VERSION", version }, { "SHOW_FPS", "0" }, { "DECLIC", "32" }, { "LAYOUT_TYPE", "0" },
                            { "USE_OPENGL_UI", "1" }, { "KEYBOARD", "1" } }, "OLD_ROOT");
        db.config().replaceWithText (text);
        ASSERT_TRUE (e->readConfig (false));
        EXPECT_TRUE ((bool) v.showFps.getValue()) << version;
        EXPECT_EQ ((int) v.declic.getValue(), 96) << version;
        EXPECT_EQ ((int) v.layoutType.getValue(), 1) << version;
        EXPECT_FALSE ((bool) v.useOpenGlUi.getValue()) << version;
        EXPECT_TRUE ((bool) v.keyboard.getValue()) << version;
    }
}

namespace
{
    // The questions the engine asks while no editor is open.
    struct RecordedRequests : UserRequests
    {
        std::vector<UserQuestion> questions;
        void ask (UserQuestion q, std::function<void (const DialogReply&)> answered) override
        {
            questions.push_back (q);
            if (answered)
                answered (DialogReply::dismissal());
        }
        void pickMenuItem (juce::PopupMenu, std::function<void (int)> chosen) override { if (chosen) chosen (0); }
        void pickFile (const juce::String&, const juce::File&, const juce::String&, int,
                       std::function<void (const juce::File&)> chosen) override { if (chosen) chosen ({}); }
    };
}

// The scope's mode and style are kept to their ranges from either side; only a stored width
// other than 1280 asks the editor for the stored size; an unreadable file's box names no path
// (the log line before it does).
TEST (Preferences, ScopeRangesStoredSizeAndTheReadErrorBox)
{
    TempDatabase db;
    auto e = TempDatabase::startEngine();
    auto& scope = e->scopeSettings;

    struct Case { const char* mode; const char* style; int sourceMode; const char* label; int styleA, styleB; };
    for (const auto& c : { Case { "-1", "5", 0, "sum", 1, 1 }, Case { "2", "1", 2, "sound", 0, 1 }, Case { "9", "-4", 3, "note", 1, 0 } })
    {
        db.config().replaceWithText (configText ({ { "VERSION", "1.0.3031" }, { "SCOPE_MODE", c.mode }, { "SCOPE_STYLE", c.style } }));
        ASSERT_TRUE (e->readConfig (false));
        EXPECT_EQ (scope.sourceMode, c.sourceMode) << c.mode;
        EXPECT_EQ (scope.sourceLabel, c.label) << c.mode;
        EXPECT_EQ (scope.styleA, c.styleA) << c.style;
        EXPECT_EQ (scope.styleB, c.styleB) << c.style;
    }

    for (const auto& [width, resize] : { std::pair { "1280", false }, std::pair { "1500", true }, std::pair { "1280.0", false } })
    {
        e->configReloaded = false;
        db.config().replaceWithText (configText ({ { "VERSION", "1.0.3031" }, { "LAST_SIZE_X", width } }));
        ASSERT_TRUE (e->readConfig (false));
        EXPECT_EQ (e->configReloaded, resize) << width;
    }

    RecordedRequests requests;
    UserRequests::setNoEditorRequests (&requests);
    db.config().replaceWithText ("<QUORBEL_CONFIG><VALUE name=\"TUNING\" val=\"435\"");
    EXPECT_FALSE (e->readConfig (true));
    UserRequests::forgetNoEditorRequests (&requests);
    ASSERT_EQ (requests.questions.size(), 1u);
    EXPECT_EQ (requests.questions[0].title, "Error reading config file");
    EXPECT_EQ (requests.questions[0].message, "check it exists in:");
    EXPECT_EQ (requests.questions[0].icon, juce::MessageBoxIconType::WarningIcon);
    const auto lines = db.logLines();
    const int at = lines.indexOf ("_Error reading above config file: corrupt or doesn't exist");
    ASSERT_GT (at, 0);
    EXPECT_EQ (lines[at - 1], db.config().getFullPathName());
}

TEST (Preferences, WrittenFileFormat)
{
    TempDatabase db;
    auto e = TempDatabase::startEngine();
    ASSERT_TRUE (e->writeConfig (false));

    const auto text = db.config().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QUORBEL_CONFIG>\r\n")) << text;
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    juce::StringArray keys;
    for (auto* child : xml->getChildWithTagNameIterator ("VALUE"))
        keys.add (child->getStringAttribute ("name"));
    const juce::StringArray first { "PRODUCT", "VERSION", "FPS", "SHOW_FPS", "OSCILLOSCOPE" };
    for (int i = 0; i < first.size(); ++i)
        EXPECT_EQ (keys[i], first[i]);
    EXPECT_EQ (keys.indexOf ("FIRST_LAUNCH"), keys.indexOf ("DOTS_DATA") + 1);
    EXPECT_FALSE (keys.contains ("TEMPO"));                   // the plug-in leaves the tempo to its host
    EXPECT_EQ (xml->getChildByAttribute ("name", "VERSION")->getStringAttribute ("val"), "1.0.3031");
    EXPECT_EQ (xml->getChildByAttribute ("name", "OSCILLOSCOPE")->getStringAttribute ("val"), "1");
    EXPECT_EQ (xml->getChildByAttribute ("name", "FIRST_LAUNCH")->getStringAttribute ("val"), "0");
}

// An unreadable file changes nothing; a write that fails says so and leaves no success message.
TEST (Preferences, FailuresChangeNothingAndAreReported)
{
    TempDatabase db;
    auto e = TempDatabase::startEngine();
    e->appFolders.prefs.tuning = 444.0;
    e->tuningA4 = 444.0;

    db.config().replaceWithText ("<QUORBEL_CONFIG><VALUE name=\"TUNING\" val=\"435\"");
    EXPECT_FALSE (e->readConfig (false));
    EXPECT_DOUBLE_EQ (e->tuningA4, 444.0);
    EXPECT_TRUE (db.logLines().contains ("_Error reading above config file: corrupt or doesn't exist"));

    // The preferences path taken by a folder: nothing is written there, and the log says so.
    const juce::String error ("_Error writing config file, check write permissions: " + db.config().getFullPathName());
    db.config().deleteFile();
    db.config().getChildFile ("inside").createDirectory();
    EXPECT_FALSE (e->writeConfig (false));
    EXPECT_TRUE (db.config().getChildFile ("inside").isDirectory());
    EXPECT_TRUE (db.logLines().contains (error));

    db.config().deleteRecursively();
    db.root.getChildFile ("quorbel_log.txt").deleteFile();
    EXPECT_TRUE (e->writeConfig (false));
    EXPECT_FALSE (db.logLines().contains (error));
    EXPECT_TRUE (db.config().existsAsFile());

    // A database folder that cannot be created (its parent is a file): the box names the
    // preferences file that folder would hold.
    {
        const auto blocker = db.temp.folder.getChildFile ("blocker");
        ASSERT_TRUE (blocker.replaceWithText ("x"));
        const auto moved = blocker.getChildFile ("Quorbel");
        ScopedEnv movedPath { Platform::databasePathEnvVar, moved.getFullPathName() };
        RecordedRequests requests;
        UserRequests::setNoEditorRequests (&requests);
        EXPECT_FALSE (e->writeConfig (true));
        UserRequests::forgetNoEditorRequests (&requests);
        ASSERT_EQ (requests.questions.size(), 1u);
        EXPECT_EQ (requests.questions[0].title, "error writting config file");
        EXPECT_EQ (requests.questions[0].message,
                   "check write permissions:" + moved.getChildFile ("quorbel_config.xml").getFullPathName());
        EXPECT_EQ (requests.questions[0].icon, juce::MessageBoxIconType::WarningIcon);
    }
}

TEST (Preferences, ResetPutsValuesAndEngineCopiesBack)
{
    TempDatabase db;
    auto e = TempDatabase::startEngine();
    auto& v = e->appFolders.prefs;
    v.tuning = 431.0;
    v.qualitySampler = 0;
    v.gridXChoice = 3;
    v.declic = 0;
    Preferences::applyEngineCopies (*e);
    EXPECT_DOUBLE_EQ (e->tuningA4, 431.0);
    EXPECT_EQ (e->samplerQuality, 0);

    e->resetPreferences();
    EXPECT_DOUBLE_EQ (e->tuningA4, 440.0);
    EXPECT_EQ (e->samplerQuality, 2);
    EXPECT_EQ ((int) v.declic.getValue(), 48);
    EXPECT_EQ ((int) v.gridXChoice.getValue(), 3);            // not reset
    EXPECT_FALSE ((bool) v.firstLaunch.getValue());
}

// The host's state request also saves the preferences and the MIDI map "default.mmp".
TEST (Preferences, HostStateRequestSavesThePreferencesAndTheMidiMap)
{
    TempDatabase db;
    Quorbel_AudioProcessor processor;
    processor.engine.appFolders.prefs.tuning = 447.0;
    processor.engine.sounds[2].midiLearn[9] = { 1, 5, 64, { 0, 0 } };

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    EXPECT_GT (state.getSize(), 0u);
    const auto xml = juce::parseXML (db.config());
    ASSERT_NE (xml, nullptr);
    EXPECT_DOUBLE_EQ (xml->getChildByAttribute ("name", "TUNING")->getDoubleAttribute ("val"), 447.0);
    EXPECT_TRUE (db.root.getChildFile ("PRESETS/MMP/default.mmp").existsAsFile());

    Quorbel_AudioProcessor next;
    EXPECT_DOUBLE_EQ (next.engine.tuningA4, 447.0);
}

// Hosts ask for the state at every save: the preferences and "default.mmp" are rewritten only
// when what they would hold changed.
TEST (Preferences, HostStateRequestRewritesOnlyChangedFiles)
{
    TempDatabase db;
    Quorbel_AudioProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    const auto config = processor.engine.appFolders.configFile;
    const auto mmp = db.root.getChildFile ("PRESETS/MMP/default.mmp");
    ASSERT_TRUE (config.existsAsFile());
    ASSERT_TRUE (mmp.existsAsFile());
    const auto old = juce::Time (2001, 0, 1, 0, 0);
    const auto ageBoth = [&] { return config.setLastModificationTime (old) && mmp.setLastModificationTime (old); };
    ASSERT_TRUE (ageBoth());

    processor.getStateInformation (state);
    EXPECT_EQ (config.getLastModificationTime(), old);
    EXPECT_EQ (mmp.getLastModificationTime(), old);

    // A changed MIDI map and a changed preference are written, and read back.
    processor.engine.sounds[1].midiLearn[4] = { 1, 2, 74, { 0, 0 } };
    processor.engine.appFolders.prefs.tuning = 443.0;
    processor.getStateInformation (state);
    EXPECT_NE (config.getLastModificationTime(), old);
    EXPECT_NE (mmp.getLastModificationTime(), old);
    const auto xml = juce::parseXML (db.config());
    ASSERT_NE (xml, nullptr);
    EXPECT_DOUBLE_EQ (xml->getChildByAttribute ("name", "TUNING")->getDoubleAttribute ("val"), 443.0);

    // A file changed behind the instance's back is written again.
    ASSERT_TRUE (ageBoth());
    ASSERT_TRUE (mmp.replaceWithText ("not a map"));
    ASSERT_TRUE (mmp.setLastModificationTime (old));
    processor.getStateInformation (state);
    EXPECT_EQ (config.getLastModificationTime(), old);
    EXPECT_GT (mmp.getSize(), 9);
}
