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

        // Reads the keys of a parsed file into the values. Every lookup defaults to the empty
        // text, so a key the file lacks reads as an empty text, 0 or false; the few kept
        // otherwise say why where they are read.
        struct Reader
        {
            explicit Reader (DataManager& engine) : e (engine) {}

            DataManager& e;
            AppFolders& set = e.appFolders;
            ConfigValues& v = e.appFolders.prefs;
            const ConfigValues builtIn;

            bool has (const char* key) const { return set.containsKey (key); }
            juce::String text (const char* key) const { return set.getValue (key); }
            int integer (const char* key) const { return text (key).getIntValue(); }
            double number (const char* key) const { return text (key).getDoubleValue(); }

            // The number kept to lo..hi, with a log line naming the key when it lay outside. Only
            // for the limits the file's own rules do not set (the meter shares, the editor size):
            // those it sets keep their numbers silently.
            template <typename Number>
            Number keptAndLogged (const char* key, Number read, Number lo, Number hi)
            {
                const Number inRange = juce::jlimit (lo, hi, read);
                if (inRange != read)
                    e.logMessage ("_Config value " + juce::String (key) + " out of range: \"" + text (key)
                                  + "\", kept to " + juce::var (inRange).toString());
                return inRange;
            }

            int keptInt (const char* key, int lo, int hi) { return juce::jlimit (lo, hi, integer (key)); }

            // The engine's splitter at the value, kept to its limits (the value as read).
            static void setSplitter (SplitterState& s, const juce::Value& value)
            {
                s.position = s.current = juce::jlimit (s.minimum, s.maximum, (float) (double) value.getValue());
                s.changed = true;
            }

            // A meter's share of its previous level, stored as the file gives it. Kept to 0..1:
            // a share above 1 overshoots the level at every update and can run away without bound.
            void meterShare (juce::Value& value, const char* key)
            {
                const double read = number (key);
                if (read >= 0.0 && read <= 1.0)
                    value = text (key);
                else
                    value = keptAndLogged (key, read, 0.0, 1.0);
            }

            // The stored editor size, as the file gives it. A missing key keeps the built-in
            // size and a number outside 320..8192 is kept to it: read as 0 the editor would open
            // one pixel wide, read as a huge number it would allocate a window no display holds.
            double windowSide (juce::Value& value, const char* key, const juce::Value& fallback)
            {
                if (! has (key))
                    value = fallback.getValue();
                else if (const double read = number (key); read >= minEditorSize && read <= maxEditorSize)
                    value = text (key);
                else
                    value = keptAndLogged (key, read, (double) minEditorSize, (double) maxEditorSize);
                return (double) value.getValue();
            }

            void read()
            {
                // A file without VERSION reads 0: older than every build that wrote the later group.
                const bool laterGroup = versionNumber (text ("VERSION")) >= laterGroupVersion;

                // Missing, FPS reads 0: the refresh then runs at every display frame.
                v.fps = text ("FPS");
                v.oscilloscope = integer ("OSCILLOSCOPE");
                v.keyboard = integer ("KEYBOARD");
                v.keyCurrent = integer ("KEY_CURRENT");
                v.transport = integer ("TRANSPORT");
                v.cvTransport = integer ("CV_TRANSPORT");
                v.waveformInCvEditor = integer ("WAVFORM_IN_CV_EDITOR");
                v.waveformsInterpolation = integer ("WAVFORMS_INTERPOLATION");
                v.vuMeters = integer ("VU_METERS");
                meterShare (v.vuAttack, "VU_ATTACK");
                meterShare (v.vuRelease, "VU_RELEASE");
                v.qualityWt = integer ("QUALITY_WT");
                v.qualitySampler = integer ("QUALITY_SAMPLER");
                // A file without TUNING keeps 440 Hz: read as 0 it would tune the instrument to
                // 430 Hz. The engine's copy keeps a number outside 430..450 to that range.
                v.tuning = has ("TUNING") ? number ("TUNING") : (double) builtIn.tuning.getValue();
                v.disableSequencer = text ("DISABLE_SEQUENCER");
                v.disableLoadMmpPresets = text ("DISABLE_LOAD_MMP_PRESETS");
                v.disableLoadMasterPresets = text ("DISABLE_LOAD_MASTER_PRESETS");
                v.disableLoadBpm = text ("DISABLE_LOAD_BPM");
                v.showBubble = text ("SHOW_BUBBLE");
                v.sendMidiOut = text ("SEND_MIDI_OUT");
                v.disableSplash = text ("DISABLE_SPLASH");
                v.checkForUpdates = text ("CHECK_FOR_UPDATES");
                v.samplerNormalize = has ("SAMPLER_NORMALIZE") ? juce::var (text ("SAMPLER_NORMALIZE")) : juce::var (true);
                v.samplerStereoReduceVol = has ("SAMPLER_STEREO_REDUCE_VOL") ? juce::var (text ("SAMPLER_STEREO_REDUCE_VOL"))
                                                                             : juce::var (true);

                auto& scope = e.scopeSettings;
                const int sync = integer ("SCOPE_SYNC_CHOICE");
                scope.syncIndex = sync >= 0 && sync < ScopeSettings::numSyncChoices ? sync : 4;
                scope.syncValue = scope.syncTimes[scope.syncIndex];
                scope.sourceMode = keptInt ("SCOPE_MODE", 0, 3);
                scope.sourceLabel = scopeSourceLabels[scope.sourceMode];
                const int style = keptInt ("SCOPE_STYLE", 0, 2);
                scope.styleA = (style == 0 || style == 2) ? 1 : 0;
                scope.styleB = (style == 1 || style == 2) ? 1 : 0;

                v.scopeHideInfos = text ("SCOPE_HIDE_INFOS");
                v.paramsDragMode = keptInt ("PARAMS_DRAG_MODE", 0, maxDragMode);
                const double width = windowSide (v.lastSizeX, "LAST_SIZE_X", builtIn.lastSizeX);
                const double height = windowSide (v.lastSizeY, "LAST_SIZE_Y", builtIn.lastSizeY);
                // The size read is also the one written back, so an instance whose editor never
                // opens keeps the stored size instead of writing 1280 x 853 over it.
                e.lastWidth = (int) width;
                e.lastHeight = (int) height;
                // The editor takes a stored size other than the default.
                if (width != 1280.0)
                    e.configReloaded = true;

                if (has ("USER_EXPORT_DIR"))
                {
                    const juce::File folder (text ("USER_EXPORT_DIR"));
                    if (text ("USER_EXPORT_DIR").isNotEmpty() && juce::File::isAbsolutePath (text ("USER_EXPORT_DIR"))
                        && folder.isDirectory())
                        set.exportFolderPath = folder.getFullPathName();
                }

                v.gridXChoice = text ("GRID_X_CHOICE");
                v.gridYChoice = text ("GRID_Y_CHOICE");
                v.dftLinkTan = text ("DFT_LINK_TAN");
                v.dotsData = text ("DOTS_DATA");
                // A file without TEMPO leaves the tempo as it is: read as 0 it would set 20 bpm,
                // and the plug-in never writes the key.
                if (has ("TEMPO"))
                {
                    v.tempo = number ("TEMPO");
                    e.setTempo (number ("TEMPO"), true);
                }
                if (has ("BUILD_CHECK_URL"))
                    v.buildCheckUrl = text ("BUILD_CHECK_URL");

                if (laterGroup)
                {
                    v.showFps = integer ("SHOW_FPS");
                    v.useOpenGlUi = text ("USE_OPENGL_UI");
                    v.fadeAtInit = text ("FADE_AT_INIT");
                    v.spliterCvParams = has ("SPLITER_CV_PARAMS") ? number ("SPLITER_CV_PARAMS") : 0.7;
                    v.spliterScope = has ("SPLITER_SCOPE") ? number ("SPLITER_SCOPE") : 0.2;
                    setSplitter (e.cvParamsSplit, v.spliterCvParams);
                    setSplitter (e.scopeSplit, v.spliterScope);
                    v.layoutType = integer ("LAYOUT_TYPE");
                    v.lockAspectRatio = integer ("LOCK_ASPECT_RATIO");
                    v.showCvShapes = integer ("SHOW_CV_SHAPES");
                    v.showMaster = integer ("SHOW_MASTER");
                    v.declic = keptInt ("DECLIC", 0, maxDeclic);
                    v.cveExtended = text ("CVE_EXTENDED");
                    v.cveHZoom = text ("CVE_H_ZOOM");
                    v.cveVZoom = text ("CVE_V_ZOOM");
                    v.cveSegManager = text ("CVE_SEG_MANAGER");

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
                    v.firstLaunch = integer ("FIRST_LAUNCH");
                if (! has ("FIRST_LAUNCH") || integer ("FIRST_LAUNCH") != 0)
                    e.curveEditing.workspace.initSoundRequest = 1;

                // The engine fields that follow the file only when it is read.
                e.splashMode = truth (v.disableSplash) ? 0 : 1;
                e.displaySwitches[24] = truth (v.dotsData) ? 1 : 0;
                e.displaySwitches[26] = truth (v.cvTransport) ? 1 : 0;
                e.displaySwitches[27] = truth (v.waveformInCvEditor) ? 1 : 0;
                e.curveEditing.workspace.linkTangentsDefault = truth (v.dftLinkTan) ? 1 : 0;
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
        e.wavetableQuality = (float) (int) v.qualityWt.getValue();
        e.samplerQuality = (int) v.qualitySampler.getValue();
        e.paramDragMode = (int) v.paramsDragMode.getValue();
        e.updateDeclick();
        // The generators read with the two qualities. A mode outside the lists (a hand-edited
        // file) would read every sample as silence: it takes the nearest listed one.
        for (auto& sound : e.sounds)
            for (auto& generator : sound.generators)
            {
                generator.wave.tableInterpolation = juce::jlimit (0, maxWavetableQuality, (int) e.wavetableQuality);
                generator.wave.samplerInterpolation = juce::jlimit (0, maxSamplerQuality, e.samplerQuality);
            }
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

void DataManager::storeConfigValues()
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
}

bool DataManager::writeConfig (bool showMessages)
{
    storeConfigValues();

    auto failed = [&] (const juce::String& path)
    {
        // Logged also with messages off (a host's state save): it is the only trace of a
        // failed write, and the preferences the user set would otherwise vanish unnoticed.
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
        return failed (Platform::joinPath (database.getFullPathName(), AppFolders::configFileName));   // the file it would hold

    appFolders.checkConfigFile();
    const auto file = appFolders.configFile;
    const bool writable = file.existsAsFile() ? file.hasWriteAccess()
                                              : (file.getParentDirectory().isDirectory() && file.getParentDirectory().hasWriteAccess());
    if (file == juce::File() || file.isDirectory() || ! writable)
        return failed (file.getFullPathName());

    // A file that already holds these exact bytes is not rewritten.
    juce::MemoryOutputStream text;
    xml->writeTo (text);
    // A write that fails shows the warning, not the saved box.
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

juce::Result Preferences::installFirstLaunchFile (const juce::File& file)
{
    if (file.exists())
        return juce::Result::ok();

    // A fresh engine holds every built-in value; it is only asked for its keys.
    auto engine = std::make_unique<DataManager>();
    engine->storeConfigValues();
    engine->appFolders.setValue ("FIRST_LAUNCH", 1);
    const auto xml = engine->appFolders.createXml ("QUORBEL_CONFIG");
    if (xml == nullptr || ! xml->writeTo (file))
        return juce::Result::fail ("Cannot write " + file.getFullPathName());
    return juce::Result::ok();
}
