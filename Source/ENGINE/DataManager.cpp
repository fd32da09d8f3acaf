#include "ENGINE/DataManager.h"
#include "ENGINE/SequencerStep.h"
#include "PARAMS/Vocabulary.h"
#include "PARAMS/ModMatrixEngine.h"
#include "PLATFORM/Platform.h"
#include "FILES/DatabaseInstaller.h"
#include "DSP/Blocks/ZeroedPages.h"
#include "INTERFACE/SKIN/Skin.h"
#include "ENGINE/SoundOperations.h"

#include <cstring>

DataManager::DataManager()
    : gridSettingsChanged ([this] {
          gridSettings.xIndex = juce::jlimit (0, GridSettings::numDivisions - 1, (int) gridSettings.xIndex);
          gridSettings.xValue = gridSettings.xValues[gridSettings.xIndex];
          if (currentCurvePtr != nullptr)
          {
              currentCurvePtr->setGridColumns();
              currentCurvePtr->applyGridChoice (-48, 48);
          }
          fireEditor (onGridChanged);
      }),
      gridSettings (gridSettingsChanged)
{
    skin = &TSKIN::instance();
    paramSkin = skin;
    // Every engine built brings the page's shared "Show:" switches back to "minimal + chain".
    pageSwitches.minimalPlusChain();

    for (int s = 0; s < numSounds; ++s)
    {
        sounds[s].soundIndex = s;
        phaseRealigns[s].engine = this;
        phaseRealigns[s].soundIndex = s;

        for (int c = 0; c < SoundSlot::numCurves; ++c)
            curveNames[s][c] = Vocabulary::laneNames[(size_t) c];

        soundMatrices[s].attachTargetFlags (matrixTargetFlags[s]);

        // A changed lane curve reaches the engine's curve-change handling.
        for (int c = 0; c < SoundSlot::numCurves; ++c)
            sounds[s].curves.slots[c].onChanged = [this] (int curve) { onCurveChanged (curve); };
    }

    // The value tables are written by start-up; until then they read as zero rather
    // than as whatever the allocation held.
    std::memset (soundParamValues, 0, sizeof (soundParamValues));
    std::memset (soundParamMods, 0, sizeof (soundParamMods));
    std::memset (matrixTargetFlags, 0, sizeof (matrixTargetFlags));
    std::memset (masterParamValues, 0, sizeof (masterParamValues));

    warningDisplay.function = [this] (juce::String text) { fireEditor (onWarningText, text); };
    sequencerHelpHook = [this] (const juce::String& text, bool warning)
    {
        if (warning)
            showWarning (text);
        else
            fireEditor (onHelpText, text, false);
    };
    wireCurveServices();

    std::memset (leftInput, 0, sizeof (leftInput));
    std::memset (rightInput, 0, sizeof (rightInput));
    std::memset (monoInput, 0, sizeof (monoInput));

    linkAudioPath();
    setupPresetHandlers();
}

void* DataManager::operator new (size_t bytes)
{
    if (auto* p = ZeroedPages::allocateLarge (bytes))
        return p;
    throw std::bad_alloc();
}

void DataManager::operator delete (void* p, size_t bytes) noexcept
{
    ZeroedPages::release (p, bytes);
}

DataManager::~DataManager()
{
    if (tableWorker != nullptr)
        tableWorker->stop();
    stopBuildCheck();
}

//==============================================================================
void DataManager::logMessage (const juce::String& text)
{
    if (logger != nullptr)
        logger->logMessage (text);
}

juce::String DataManager::getBuildName()
{
    return juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone
               ? "QUORBEL Standalone"
               : "QUORBEL VSTi";
}

juce::String DataManager::getLocalBuildText()
{
    // "1.0.3031" -> "1.3.031"
    return formatBuildText (buildVersionText, 9999);
}

void DataManager::logBuildCheckResult()
{
    const auto check = getBuildCheckResult();
    // A failed check logs its error and no verdict: "running latest version" after a failure
    // would report the failure as a success.
    if (check.errorFlag)
    {
        logMessage (check.errorText);
        return;
    }

    if (check.newerFound)
        logMessage ("#info: A new quorbel version exists (" + check.buildText + ") can go to web site to download.");
    else
        logMessage ("Quorbel is running latest version :)");
}

//==============================================================================
void DataManager::writeLogHeader()
{
    const auto logPath = appFolders.openLogFile();
    // The log is shared with the other instances that write it, in this process and in others
    // (a host and the standalone, a host's scanner): opening keeps its last 128 KB rather than
    // emptying it, so an instance that starts never deletes the lines of one already running.
    // The splash replays only this run's part (SharedFileLogger::readThisRun).
    logger = std::make_unique<SharedFileLogger> (juce::File (logPath), 128 * 1024);

    logMessage (logSeparator);
    logMessage ("Welcome to " + getBuildName());
    logMessage ("LOG started on " + juce::Time::getCurrentTime().toString (true, true));
    logMessage (logSeparator);
    startTimeMs = juce::Time::currentTimeMillis();

    logMessage ("Build: " + getLocalBuildText() + "  | Released: " + juce::String (__DATE__));
    logMessage ("Build Status:   | " + juce::String ("Release"));

    auto cut = [] (const juce::String& s, int maxLength) { return s.substring (0, maxLength); };
    logMessage (cut (cut (Platform::getComputerName(), 127) + " | ", 50)
                + cut (Platform::getOperatingSystemName() + " | ", 50)
                + cut (Platform::getArchitectureName() + " | ", 20)
                + cut (Platform::getProgramFileName(), 100));
}

void DataManager::installMissingDatabaseTree()
{
    // The instrument plays from its built-in templates without the tree, but with no installer
    // on Linux nothing else makes it, and every preset, skin and preferences save would fail.
    // The installer step's tree goes into the recorded folder, or the default one when none is
    // recorded; once there, later starts find it complete.
    const auto root = DatabaseInstaller::chooseDatabaseFolder();
    if (DatabaseInstaller::isComplete (root))
        return;

    const auto result = DatabaseInstaller::install (root);
    if (result.failed())
    {
        logMessage ("_Error cannot create the database folder tree in " + root.getFullPathName()
                    + ": " + result.getErrorMessage());
        return;
    }
    logMessage ("_Created the database folder tree in " + root.getFullPathName());
    appFolders.readDatabasePath();     // the folders, derived again from the new tree
}

void DataManager::init()
{
    // 1. Identity module order.
    for (auto& slot : sounds)
        for (int i = 0; i < SoundSlot::moduleOrderLength; ++i)
            slot.moduleOrder[i] = i;

    // 2..8. Log file and header.
    writeLogHeader();

    // 9. Database folder.
    logMessage (logSeparator);
    logMessage ("Checking DATABASE dir:");
    logMessage (appFolders.databaseFolder.getFullPathName());
    if (appFolders.folderError)
        logMessage (appFolders.folderErrorText);
    installMissingDatabaseTree();

    // 10. Preferences file.
    logMessage ("- INIT START - Checking config file...");
    appFolders.checkConfigFile();
    logMessage (logSeparator);

    logMessage ("_Initializing Vectors");
    for (auto& points : curveEditorState.pointLists)
    {
        points.clear();
        points.resize (1024);
    }
    audioFormats.registerBasicFormats();
    wireCurveHooks();

    logMessage ("_Initializing Skin");
    readCurrentSkin();

    logMessage ("_Initializing Params");
    buildParamTables();
    initParamPageState();
    setTempo (timing.tempo, true);   // every timing value from the start tempo, rate and block size
    readConfig (false);
    {
        const auto& config = appFolders.configPath;
        if (config.isEmpty() || juce::File (config).isDirectory() || ! juce::File (config).exists())
        {
            logMessage ("_Config file error, will attempt to create new on exist..");
            // No preferences file yet counts as a first launch, which starts from the template
            // kick: where the installer step never ran (a host's machine), no file marks it, and
            // without this such a user would never get the starting sound.
            curveEditing.workspace.initSoundRequest = 1;
        }
    }

    logMessage ("_Initializing Filters");
    initFilters();

    logMessage ("_Initializing Midi Players");
    initMidiPlayers();

    logMessage ("_Initializing PGM to DFT");
    initAllSounds (false);

    logMessage ("_Initializing LUTS");
    buildRandomTables();

    logMessage ("_Initializing AUDIO");
    initAudio();

    logMessage ("_Initializing OTHER-UI");
    for (auto& slot : sounds)
    {
        slot.render.lfos[0].sourceIndex = 12;
        slot.render.lfos[1].sourceIndex = 13;
    }
    slotFlags.memoryAEmpty = true;
    slotFlags.memoryBEmpty = true;
    updateFilterMode (currentSound);
    sequencer.initLayout();

    logMessage ("_Initializing MATRIX POINTERS");
    MatrixEngine::initMatrices (*this);

    // The online build check runs when asked for, an address is set and this is the first
    // processor of the process, on a thread of its own: start-up never waits for it.
    if ((bool) appFolders.prefs.checkForUpdates.getValue() && instanceNumber == 0
        && ! BuildCheck::endpointFor (appFolders.prefs.buildCheckUrl.getValue().toString()).isEmpty())
    {
        logMessage (logSeparator);
        logMessage ("Checking for available updates...");
        startBuildCheck();
    }

    // Sound 0, curve 0, loaded into the curve editor's workspace.
    currentCurve = 0;
    currentSound = 0;
    {
        auto& curve = sounds[0].curves.slots[0];
        curve.syncCountsToWorkspace();
        curve.loadWorkspace();
    }
    soundNameCurrent = soundNames[currentSound];

    logMessage (logSeparator);
    logMessage ("* END OF DATA MANAGER INIT SUCESS *");
    logMessage (logSeparator);

    // The sequencer: every sound's sequence cleared, its stepping wired into the block (the
    // standalone program starts it on its own transport).
    SequencerStep::install (*this);
    sequencer.redraw = 1;
    engineStarted = true;

    // The help bubble belongs to the editor, which puts it on the desktop when it first shows.
    // Not made here: a plug-in's engine starts on the thread the host builds it on, while a
    // desktop window is made on the message thread only; and an instance whose editor never
    // opens (a plug-in scan, a render with no display) would hold a window for nothing.
}

void DataManager::initAllSounds (bool resetNames)
{
    // Each sound with everything selected: curves, parameters (hue by sound, oscillator B off)
    // and sequencer.
    for (int s = 0; s < numSounds; ++s)
    {
        soundops::initSound (*this, s, true, resetNames, true);
        if (resetNames)
        {
            soundNames[s] = juce::String (Vocabulary::defaultSoundNames[(size_t) s]);
            fireEditor (onSoundChanged);
        }
    }

    for (int id = 0; id < numMasterParams; ++id)
    {
        masterParamValues[id] = (float) masterParams[id].getDefaultNormalised();
        applyMasterParam (id, false);
        fireEditor (onMasterParamChanged, id);
    }

    // Only sound 0 starts switched on.
    for (int s = 1; s < numSounds; ++s)
    {
        soundParamValues[s][0] = 0.0f;
        applySoundParam (s, 0, false, 0.0);
    }

    // Clearing the sequences emptied the four sounds' note events. The page's redraw flag is
    // cleared as well: selecting sound 0 below redraws a shown sequencer page (and re-reads
    // the lane targets the cleared sequences left). The sequencer's refresh hook stops every player.
    sequencer.redraw = 0;
    if (sequencer.onStopAll)
        sequencer.onStopAll();
    soundops::selectSound (*this, 0);
    reloadCode = 0;
}

void DataManager::buildRandomTables()
{
    auto* tables = sharedTables.randomTables != nullptr ? sharedTables.randomTables : &RandomTables::get();
    if (tables->buildOnce())
        logMessage ("  Generated all Random Arrays LUTS ");
    else
        logMessage ("  Already created by previous instance, skipping...");
}

void DataManager::initAudio()
{
    for (auto* meter : { &master.left, &master.right })
        *meter = LevelTracker();

    std::memset (soundBlocks, 0, sizeof (soundBlocks));
    for (auto& ring : soundRenderRings)
        ring.clear();
    masterCapture.clear();
    // The capture rings are there from the start, so the first note and the scope find them
    // filled whenever they first look; their pages take memory only once written.
    ensureCaptureRings();
    ensureRenderRings();

    // Both generators of every sound read that sound's curves.
    for (auto& slot : sounds)
    {
        for (auto& generator : slot.generators)
        {
            generator.evaluateCurveFn = [this] (int sound, int curve, double x, bool useWorkspace, int cacheSel)
            {
                return sounds[juce::jlimit (0, numSounds - 1, sound)].curves.evaluate (curve, x, useWorkspace, cacheSel != 0);
            };
            generator.shapeSegmentFn = [this] (double x, double bend, int shapeMode, int sound)
            {
                return sounds[juce::jlimit (0, numSounds - 1, sound)].curves.shape (x, bend, shapeMode);
            };
            generator.morphCurvesFn = [this] (int sound, int a, int b, double x, double weight, bool f, bool g, bool h, bool l)
            {
                return sounds[juce::jlimit (0, numSounds - 1, sound)].curves.morph (a, b, x, weight, f, g, h, l);
            };
        }
        slot.spectral.module.setCurveHooks (slot.soundIndex, slot.generators[0].evaluateCurveFn, slot.generators[0].morphCurvesFn);
    }
    initSoundEngine();

    // Each sound's output dynamics (the "LIMIT" module) starts as a limiter at 0 dB.
    for (auto& slot : sounds)
    {
        auto& d = slot.dynamics[1];
        d.processorType = CDynamicsProcessor::limiter;
        d.ratio = 10.0f;
        d.makeupGainDb = 0.0f;
        d.threshold = d.kneeWidth = d.attackMs = d.releaseMs = 0.0f;
        d.updateDetector();
    }
}

void DataManager::applyMasterParam (int id, bool notify)
{
    if (id < 0 || id >= numMasterParams)
        return;

    if (id <= 4)
        applyMasterVolumeAndLimiter (id);

    if (id <= 4)
    {
        for (auto* meter : { &master.left, &master.right })
        {
            meter->heldPeak = meter->peak;
            meter->heldAverage = meter->average;
            meter->peak = 0.001;
        }
    }

    if (notify)
        fireEditor (onMasterParamChanged, id);
    master.masterDirty = true;
}

void DataManager::buildParamTables()
{
    buildParamTable (soundParams, *paramSkin);
    buildMasterParamTable (masterParams);
    paramsBuilt = true;
}
