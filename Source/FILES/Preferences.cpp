#include "FILES/Preferences.h"
#include "ENGINE/UserRequests.h"
#include "ENGINE/DataManager.h"
#include "FILES/PresetContainer.h"

CurveEditorViewFlags& CurveEditorViewFlags::get()
{
    static CurveEditorViewFlags flags;
    return flags;
}

namespace Preferences
{
    int versionNumber (const juce::String& text)
    {
        return text.removeCharacters (".").getIntValue();
    }

    namespace
    {
        const char* const scopeSourceLabels[] = { "sum", "layers", "sound", "note" };

        // A value read as a truth value: a non-zero number, "true" or "yes".
        bool truth (const juce::Value& v) { return (bool) v.getValue(); }

        int clampInt (const juce::Value& v, int lo, int hi) { return juce::jlimit (lo, hi, (int) v.getValue()); }

        void setSplitter (SplitterState& s, double value)
        {
            s.position = s.current = juce::jlimit (s.minimum, s.maximum, (float) value);
            s.changed = true;
        }

        // Reads the keys of a parsed file into the values, with defaults and ranges.
        struct Reader
        {
            explicit Reader (DataManager& engine) : e (engine) {}

            DataManager& e;
            AppFolders& set = e.appFolders;
            ConfigValues& v = e.appFolders.prefs;
            const ConfigValues builtIn;

            bool has (const char* key) const { return set.containsKey (key); }
            juce::String text (const char* key) const { return set.getValue (key); }

            void outOfRange (const char* key, const juce::var& keptTo)
            {
                e.logMessage ("_Config value " + juce::String (key) + " out of range: \"" + text (key)
                              + "\", kept to " + keptTo.toString());
            }

            // A value stored exactly as the file gives it.
            void asText (juce::Value& value, const char* key, const juce::Value& fallback)
            {
                value = has (key) ? juce::var (text (key)) : fallback.getValue();
            }

            // Number types: out-of-range numbers are kept to the range and logged; a missing
            // key gives `current`.
            template <typename Number>
            Number keptNumber (const char* key, Number current, Number lo, Number hi)
            {
                if (! has (key))
                    return current;
                Number read;
                if constexpr (std::is_integral_v<Number>)
                    read = text (key).getIntValue();
                else
                    read = text (key).getDoubleValue();
                const Number kept = juce::jlimit (lo, hi, read);
                if (kept != read)
                    outOfRange (key, kept);
                return kept;
            }

            template <typename Number>
            void asNumber (juce::Value& value, const char* key, const juce::Value& fallback, Number lo, Number hi)
            {
                if (has (key))
                    value = keptNumber (key, Number {}, lo, hi);
                else
                    value = fallback.getValue();
            }

            void asInt (juce::Value& value, const char* key, const juce::Value& fallback, int lo, int hi)
            {
                asNumber<int> (value, key, fallback, lo, hi);
            }

            void asDouble (juce::Value& value, const char* key, const juce::Value& fallback, double lo, double hi)
            {
                asNumber<double> (value, key, fallback, lo, hi);
            }

            // An integer of 0..count-1 that becomes `outside` when it lies outside.
            int choice (const char* key, int current, int count, int outside)
            {
                if (! has (key))
                    return current;
                const int read = text (key).getIntValue();
                if (read >= 0 && read < count)
                    return read;
                outOfRange (key, outside);
                return outside;
            }

            // A key missing from the file keeps its built-in value (or, for the scope's, the
            // engine's) rather than reading 0 or an empty text: a file without TUNING would
            // otherwise tune the instrument to 430 Hz, one without TEMPO set 20 bpm, one without
            // FPS or LAST_SIZE_X stop the editor's refresh or shrink it to nothing.
            void read()
            {
                // A file without VERSION reads 0: older than every build that wrote the later group.
                const int version = has ("VERSION") ? versionNumber (text ("VERSION")) : 0;
                const bool laterGroup = version >= laterGroupVersion;

                asInt (v.fps, "FPS", builtIn.fps, 1, 5);
                asInt (v.oscilloscope, "OSCILLOSCOPE", builtIn.oscilloscope, 0, 1);
                asInt (v.keyboard, "KEYBOARD", builtIn.keyboard, 0, 1);
                asInt (v.keyCurrent, "KEY_CURRENT", builtIn.keyCurrent, 0, 1);
                asInt (v.transport, "TRANSPORT", builtIn.transport, 0, 1);
                asInt (v.cvTransport, "CV_TRANSPORT", builtIn.cvTransport, 0, 1);
                asInt (v.waveformInCvEditor, "WAVFORM_IN_CV_EDITOR", builtIn.waveformInCvEditor, 0, 1);
                asInt (v.waveformsInterpolation, "WAVFORMS_INTERPOLATION", builtIn.waveformsInterpolation, 0, 1);
                asInt (v.vuMeters, "VU_METERS", builtIn.vuMeters, 0, 1);
                asDouble (v.vuAttack, "VU_ATTACK", builtIn.vuAttack, 0.0, 1.0);
                asDouble (v.vuRelease, "VU_RELEASE", builtIn.vuRelease, 0.0, 1.0);
                asInt (v.qualityWt, "QUALITY_WT", builtIn.qualityWt, 0, maxWavetableQuality);
                asInt (v.qualitySampler, "QUALITY_SAMPLER", builtIn.qualitySampler, 0, maxSamplerQuality);
                asDouble (v.tuning, "TUNING", builtIn.tuning, minTuning, maxTuning);
                asText (v.disableSequencer, "DISABLE_SEQUENCER", builtIn.disableSequencer);
                asText (v.disableLoadMmpPresets, "DISABLE_LOAD_MMP_PRESETS", builtIn.disableLoadMmpPresets);
                asText (v.disableLoadMasterPresets, "DISABLE_LOAD_MASTER_PRESETS", builtIn.disableLoadMasterPresets);
                asText (v.disableLoadBpm, "DISABLE_LOAD_BPM", builtIn.disableLoadBpm);
                asText (v.showBubble, "SHOW_BUBBLE", builtIn.showBubble);
                asText (v.sendMidiOut, "SEND_MIDI_OUT", builtIn.sendMidiOut);
                asText (v.disableSplash, "DISABLE_SPLASH", builtIn.disableSplash);
                asText (v.checkForUpdates, "CHECK_FOR_UPDATES", builtIn.checkForUpdates);
                asText (v.samplerNormalize, "SAMPLER_NORMALIZE", builtIn.samplerNormalize);
                asText (v.samplerStereoReduceVol, "SAMPLER_STEREO_REDUCE_VOL", builtIn.samplerStereoReduceVol);

                auto& scope = e.scopeSettings;
                scope.syncIndex = choice ("SCOPE_SYNC_CHOICE", scope.syncIndex, ScopeSettings::numSyncChoices, 4);
                scope.syncValue = scope.syncTimes[scope.syncIndex];
                scope.sourceMode = keptNumber ("SCOPE_MODE", scope.sourceMode, 0, 3);
                scope.sourceLabel = scopeSourceLabels[scope.sourceMode];
                if (has ("SCOPE_STYLE"))
                {
                    const int style = keptNumber ("SCOPE_STYLE", 0, 0, 2);
                    scope.styleA = (style == 0 || style == 2) ? 1 : 0;
                    scope.styleB = (style == 1 || style == 2) ? 1 : 0;
                }

                asText (v.scopeHideInfos, "SCOPE_HIDE_INFOS", builtIn.scopeHideInfos);
                asInt (v.paramsDragMode, "PARAMS_DRAG_MODE", builtIn.paramsDragMode, 0, maxDragMode);
                asDouble (v.lastSizeX, "LAST_SIZE_X", builtIn.lastSizeX, minEditorSize, maxEditorSize);
                asDouble (v.lastSizeY, "LAST_SIZE_Y", builtIn.lastSizeY, minEditorSize, maxEditorSize);
                e.lastWidth = (int) (double) v.lastSizeX.getValue();
                e.lastHeight = (int) (double) v.lastSizeY.getValue();
                // The editor takes a stored size other than the default.
                if ((double) v.lastSizeX.getValue() != 1280.0)
                    e.configReloaded = true;

                if (has ("USER_EXPORT_DIR"))
                {
                    const juce::File folder (text ("USER_EXPORT_DIR"));
                    if (text ("USER_EXPORT_DIR").isNotEmpty() && juce::File::isAbsolutePath (text ("USER_EXPORT_DIR"))
                        && folder.isDirectory())
                        set.exportFolderPath = folder.getFullPathName();
                }

                asText (v.gridXChoice, "GRID_X_CHOICE", v.gridXChoice);
                asText (v.gridYChoice, "GRID_Y_CHOICE", v.gridYChoice);
                asText (v.dftLinkTan, "DFT_LINK_TAN", builtIn.dftLinkTan);
                asText (v.dotsData, "DOTS_DATA", builtIn.dotsData);
                if (has ("TEMPO"))
                {
                    asDouble (v.tempo, "TEMPO", v.tempo, 20.0, 300.0);
                    e.setTempo ((double) v.tempo.getValue(), true);
                }
                asText (v.buildCheckUrl, "BUILD_CHECK_URL", v.buildCheckUrl);

                if (laterGroup)
                {
                    asInt (v.showFps, "SHOW_FPS", builtIn.showFps, 0, 1);
                    asText (v.useOpenGlUi, "USE_OPENGL_UI", builtIn.useOpenGlUi);
                    asText (v.fadeAtInit, "FADE_AT_INIT", builtIn.fadeAtInit);
                    asDouble (v.spliterCvParams, "SPLITER_CV_PARAMS", builtIn.spliterCvParams,
                              e.cvParamsSplit.minimum, e.cvParamsSplit.maximum);
                    asDouble (v.spliterScope, "SPLITER_SCOPE", builtIn.spliterScope,
                              e.scopeSplit.minimum, e.scopeSplit.maximum);
                    asInt (v.layoutType, "LAYOUT_TYPE", builtIn.layoutType, 0, 1);
                    asInt (v.lockAspectRatio, "LOCK_ASPECT_RATIO", builtIn.lockAspectRatio, 0, 1);
                    asInt (v.showCvShapes, "SHOW_CV_SHAPES", builtIn.showCvShapes, 0, 1);
                    asInt (v.showMaster, "SHOW_MASTER", builtIn.showMaster, 0, 1);
                    asInt (v.declic, "DECLIC", builtIn.declic, 0, maxDeclic);
                    asText (v.cveExtended, "CVE_EXTENDED", builtIn.cveExtended);
                    asText (v.cveHZoom, "CVE_H_ZOOM", builtIn.cveHZoom);
                    asText (v.cveVZoom, "CVE_V_ZOOM", builtIn.cveVZoom);
                    asText (v.cveSegManager, "CVE_SEG_MANAGER", builtIn.cveSegManager);

                    auto& flags = CurveEditorViewFlags::get();
                    flags.extended = truth (v.cveExtended);
                    flags.horizontalZoom = truth (v.cveHZoom);
                    flags.verticalZoom = truth (v.cveVZoom);
                    flags.segmentManager = truth (v.cveSegManager);
                }
                else
                {
                    v.useOpenGlUi = false;
                }

                // Absent, or present and not 0: the editor starts with the template kick.
                if (has ("FIRST_LAUNCH"))
                    v.firstLaunch = text ("FIRST_LAUNCH").getIntValue();
                if (! has ("FIRST_LAUNCH") || text ("FIRST_LAUNCH").getIntValue() != 0)
                    e.curveEditing.workspace.initSoundRequest = 1;

                applyEngineCopies (e);
            }
        };

        // Through the open editor's dialog service (nothing is shown without an editor).
        void showBox (DataManager& e, bool show, juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
        {
            if (show && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
                UserRequests::of (e).ask (UserQuestion::notice (title, text, icon, "OK"), {});
        }
    }

    void applyEngineCopies (DataManager& e)
    {
        auto& v = e.appFolders.prefs;
        e.tuningA4 = juce::jlimit (minTuning, maxTuning, (double) v.tuning.getValue());
        e.wavetableQuality = (float) clampInt (v.qualityWt, 0, maxWavetableQuality);
        e.samplerQuality = clampInt (v.qualitySampler, 0, maxSamplerQuality);
        e.paramDragMode = clampInt (v.paramsDragMode, 0, maxDragMode);
        e.splashMode = truth (v.disableSplash) ? 0 : 1;
        e.displaySwitches[24] = truth (v.dotsData) ? 1 : 0;
        e.displaySwitches[26] = truth (v.cvTransport) ? 1 : 0;
        e.displaySwitches[27] = truth (v.waveformInCvEditor) ? 1 : 0;
        e.curveEditing.workspace.linkTangentsDefault = truth (v.dftLinkTan) ? 1 : 0;
        setSplitter (e.cvParamsSplit, (double) v.spliterCvParams.getValue());
        setSplitter (e.scopeSplit, (double) v.spliterScope.getValue());
        e.updateDeclick();
    }
}

//==============================================================================
bool DataManager::readConfig (bool showMessages)
{
    appFolders.checkConfigFile();
    const auto path = appFolders.configFile.getFullPathName();
    logMessage (path);

    std::unique_ptr<juce::XmlElement> xml;
    if (appFolders.configFile.existsAsFile())
        xml = juce::XmlDocument::parse (appFolders.configFile);
    if (xml == nullptr)
    {
        Preferences::showBox (*this, showMessages, juce::MessageBoxIconType::WarningIcon, "Error reading config file",
                              "check it exists in:");
        logMessage ("_Error reading above config file: corrupt or doesn't exist");
        return false;
    }

    appFolders.restoreFromXml (*xml);
    Preferences::Reader (*this).read();

    Preferences::showBox (*this, showMessages, juce::MessageBoxIconType::NoIcon, "Config file Loaded OK from:", path);
    logMessage ("_Restored datas from xml SUCCESS");
    return true;
}

bool DataManager::writeConfig (bool showMessages)
{
    auto& v = appFolders.prefs;
    auto& set = appFolders;
    auto put = [&set] (const char* key, const juce::var& value) { set.setValue (key, value); };
    auto putInt = [&put] (const char* key, const juce::Value& value) { put (key, (int) value.getValue()); };

    put ("PRODUCT", "QUORBEL");
    put ("VERSION", Preferences::versionText);
    put ("FPS", v.fps.getValue());
    put ("SHOW_FPS", v.showFps.getValue());
    put ("OSCILLOSCOPE", v.oscilloscope.getValue());
    put ("KEYBOARD", v.keyboard.getValue());
    put ("KEY_CURRENT", v.keyCurrent.getValue());
    put ("TRANSPORT", v.transport.getValue());
    put ("CV_TRANSPORT", v.cvTransport.getValue());
    put ("WAVFORM_IN_CV_EDITOR", v.waveformInCvEditor.getValue());
    put ("WAVFORMS_INTERPOLATION", v.waveformsInterpolation.getValue());
    put ("VU_METERS", v.vuMeters.getValue());
    put ("VU_ATTACK", v.vuAttack.getValue());
    put ("VU_RELEASE", v.vuRelease.getValue());
    put ("QUALITY_WT", v.qualityWt.getValue());
    put ("QUALITY_SAMPLER", v.qualitySampler.getValue());
    put ("TUNING", v.tuning.getValue());
    put ("DISABLE_SEQUENCER", v.disableSequencer.getValue());
    put ("DISABLE_LOAD_MMP_PRESETS", v.disableLoadMmpPresets.getValue());
    put ("DISABLE_LOAD_MASTER_PRESETS", v.disableLoadMasterPresets.getValue());
    put ("DISABLE_LOAD_BPM", v.disableLoadBpm.getValue());
    put ("SHOW_BUBBLE", v.showBubble.getValue());
    put ("USE_OPENGL_UI", v.useOpenGlUi.getValue());
    put ("SEND_MIDI_OUT", v.sendMidiOut.getValue());
    put ("DISABLE_SPLASH", v.disableSplash.getValue());
    put ("CHECK_FOR_UPDATES", v.checkForUpdates.getValue());
    put ("SAMPLER_NORMALIZE", v.samplerNormalize.getValue());
    put ("SAMPLER_STEREO_REDUCE_VOL", v.samplerStereoReduceVol.getValue());
    put ("SCOPE_SYNC_CHOICE", scopeSettings.syncIndex);
    put ("SCOPE_MODE", scopeSettings.sourceMode);
    put ("SCOPE_STYLE", scopeSettings.styleA != 0 && scopeSettings.styleB != 0 ? 2 : scopeSettings.styleB != 0 ? 1 : 0);
    put ("SCOPE_HIDE_INFOS", v.scopeHideInfos.getValue());
    put ("SPLITER_CV_PARAMS", v.spliterCvParams.getValue());
    put ("SPLITER_SCOPE", v.spliterScope.getValue());
    putInt ("LAYOUT_TYPE", v.layoutType);
    putInt ("FADE_AT_INIT", v.fadeAtInit);
    putInt ("LOCK_ASPECT_RATIO", v.lockAspectRatio);
    putInt ("SHOW_CV_SHAPES", v.showCvShapes);
    putInt ("SHOW_MASTER", v.showMaster);
    putInt ("DECLIC", v.declic);

    auto& flags = CurveEditorViewFlags::get();
    v.cveExtended = flags.extended.load();
    v.cveHZoom = flags.horizontalZoom.load();
    v.cveVZoom = flags.verticalZoom.load();
    v.cveSegManager = flags.segmentManager.load();
    put ("CVE_EXTENDED", v.cveExtended.getValue());
    put ("CVE_H_ZOOM", v.cveHZoom.getValue());
    put ("CVE_V_ZOOM", v.cveVZoom.getValue());
    put ("CVE_SEG_MANAGER", v.cveSegManager.getValue());

    put ("PARAMS_DRAG_MODE", v.paramsDragMode.getValue());
    put ("LAST_SIZE_X", lastWidth);
    put ("LAST_SIZE_Y", lastHeight);
    put ("USER_EXPORT_DIR", appFolders.exportFolderPath);
    // The grid choices of an open curve editor; a closed one left them in the values (the
    // engine's choice holds the file's only once an editor has taken it from there).
    if (editorLink.editor != nullptr)
    {
        v.gridXChoice = (int) gridSettings.xIndex;
        v.gridYChoice = (int) gridSettings.yIndex;
    }
    put ("GRID_X_CHOICE", v.gridXChoice.getValue());
    put ("GRID_Y_CHOICE", v.gridYChoice.getValue());
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone)
    {
        v.tempo = timing.tempo;
        put ("TEMPO", v.tempo.getValue());
    }
    v.dftLinkTan = curveEditing.workspace.linkTangentsDefault != 0;
    put ("DFT_LINK_TAN", v.dftLinkTan.getValue());
    v.dotsData = displaySwitches[24] != 0;
    put ("DOTS_DATA", v.dotsData.getValue());
    v.firstLaunch = false;
    put ("FIRST_LAUNCH", 0);
    put ("BUILD_CHECK_URL", v.buildCheckUrl.getValue());

    auto failed = [&] (const juce::String& path)
    {
        logMessage ("_Error writing config file, check write permissions: " + path);
        Preferences::showBox (*this, showMessages, juce::MessageBoxIconType::WarningIcon, "error writting config file",
                              "check write permissions:" + path);
        return false;
    };

    auto xml = appFolders.createXml ("QUORBEL_CONFIG");
    if (xml == nullptr)
    {
        Preferences::showBox (*this, showMessages, juce::MessageBoxIconType::WarningIcon, "error writting settings file", "invalid xml element");
        return false;
    }

    // The database folder: created when it is missing, else nothing is written.
    appFolders.readDatabasePath();
    const auto database = appFolders.databaseFolder;
    if (database.getFullPathName().isEmpty() || (! database.isDirectory() && ! database.createDirectory().wasOk()))
        return failed (database.getFullPathName());

    appFolders.checkConfigFile();
    const auto file = appFolders.configFile;
    const bool writable = file.existsAsFile() ? file.hasWriteAccess()
                                              : (file.getParentDirectory().isDirectory() && file.getParentDirectory().hasWriteAccess());
    if (file == juce::File() || file.isDirectory() || ! writable)
        return failed (file.getFullPathName());

    // A file that already holds these exact bytes is not rewritten.
    juce::MemoryOutputStream text;
    xml->writeTo (text);
    if (! quorbel::presetfiles::fileHolds (file, text.getData(), text.getDataSize()) && ! xml->writeTo (file))
        return failed (file.getFullPathName());

    Preferences::showBox (*this, showMessages, juce::MessageBoxIconType::NoIcon, "Config file was saved to:", file.getFullPathName());
    return true;
}

void DataManager::resetPreferences()
{
    appFolders.prefs.resetToDefaults();
    auto& flags = CurveEditorViewFlags::get();
    flags.extended = false;
    flags.horizontalZoom = true;
    flags.verticalZoom = false;
    flags.segmentManager = false;
    Preferences::applyEngineCopies (*this);
}
