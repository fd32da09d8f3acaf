/*
 * Sets the preference defaults and finds the database folder tree, the preferences file and the
 * log file, recording any folder problem as an error flag and text rather than failing outright.
 * readDatabasePath is the shared first step: it checks the stored path, then checkFolderTree
 * derives each subfolder from it and tests that it exists. checkConfigFile and openLogFile each
 * call readDatabasePath first, so each call derives the whole tree again. openLogFile falls back
 * to the temporary folder whenever the database folder cannot hold a writable log.
 */
#include "ENGINE/AppFolders.h"
#include "PLATFORM/Platform.h"

// The build check's address built in; empty unless the build sets one.
#ifndef QUORBEL_BUILD_CHECK_URL
 #define QUORBEL_BUILD_CHECK_URL ""
#endif

ConfigValues::ConfigValues()
{
    // Each of these Values shares its AudioReadablePref source, so every later write, the defaults
    // included, also updates the atomic copies the audio thread reads; this must come before
    // resetToDefaults.
    fadeAtInit.referTo (juce::Value (audio.fadeAtInit.get()));
    disableSequencer.referTo (juce::Value (audio.disableSequencer.get()));
    samplerNormalize.referTo (juce::Value (audio.samplerNormalize.get()));
    samplerStereoReduceVol.referTo (juce::Value (audio.samplerStereoReduceVol.get()));
    // resetToDefaults leaves these four untouched and sets firstLaunch false, so they are set
    // after it, and firstLaunch is put back to true for a new object.
    resetToDefaults();
    gridXChoice = 12;
    gridYChoice = 8;
    tempo = 150.0;
    text = juce::String();
    buildCheckUrl = juce::String (QUORBEL_BUILD_CHECK_URL);
    firstLaunch = true;
}

void ConfigValues::resetToDefaults()
{
    fps = 2;
    showFps = false;
    oscilloscope = true;
    keyboard = false;
    keyCurrent = true;
    transport = true;
    cvTransport = false;
    waveformInCvEditor = true;
    waveformsInterpolation = true;
    vuMeters = true;
    vuAttack = 0.1;
    vuRelease = 0.8;
    tuning = 440.0;
    qualityWt = 4;
    qualitySampler = 2;
    disableSequencer = false;
    disableLoadMmpPresets = true;
    disableLoadMasterPresets = false;
    disableLoadBpm = false;
    showBubble = true;
    useOpenGlUi = false;
    sendMidiOut = false;
    disableSplash = false;
    checkForUpdates = false;
    samplerNormalize = true;
    samplerStereoReduceVol = true;
    paramsDragMode = 0;
    scopeHideInfos = false;
    spliterCvParams = 0.7;
    spliterScope = 0.2;
    layoutType = 0;
    lockAspectRatio = false;
    showCvShapes = false;
    showMaster = true;
    declic = 48;
    cveExtended = false;
    cveHZoom = true;
    cveVZoom = false;
    cveSegManager = false;
    dftLinkTan = false;
    dotsData = false;
    lastSizeX = 1280.0;
    // Taken through float, so it holds float's rounding of 853.333…, not the nearest double.
    lastSizeY = (double) 853.3333f;
    fadeAtInit = true;
    firstLaunch = false;
}

//==============================================================================
bool AppFolders::readDatabasePath()
{
    auto stored = Platform::readDatabasePathSetting();
    // The platform reader's "error" result means the setting could not be read, which is told
    // apart from a path that names nothing.
    if (stored == "error")
    {
        setError ("_Error invalid key in windows registry, re-install with admin privileges");
        return false;
    }

    // A relative or empty stored path gives the default File, which the next test rejects, so only
    // an absolute path to an existing folder gets past this point.
    databaseFolder = juce::File::isAbsolutePath (stored) ? juce::File (Platform::toNativePath (stored)) : juce::File();
    if (stored.isEmpty() || databaseFolder == juce::File() || ! databaseFolder.exists())
    {
        setError ("_Error invalid folder path provided by registry, re-install with admin privileges");
        return false;
    }

    // Missing subfolders set the error here but do not change the true result.
    checkFolderTree();
    return true;
}

void AppFolders::checkFolderTree()
{
    auto root = databaseFolder.getFullPathName();
    auto sub = [&root] (const char* name) { return juce::File (Platform::joinPath (root, name)); };

    // Derived again on every call (the preferences reader and writer, maybe on the host's
    // thread); a value that stays the same is not reassigned under a thread copying it.
    auto set = [] (auto& field, const auto& value) { if (field != value) field = value; };
    set (presetsFolder,    sub ("PRESETS"));
    set (cvpFolder,        presetsFolder.getChildFile ("CVP"));
    set (pgmFolder,        presetsFolder.getChildFile ("PGM"));
    set (snpFolder,        presetsFolder.getChildFile ("SNP"));
    set (sqpFolder,        presetsFolder.getChildFile ("SQP"));
    set (mmpFolder,        presetsFolder.getChildFile ("MMP"));
    set (wavFolder,        sub ("WAV"));
    set (wavetablesFolder, sub ("WAVTABLES"));
    set (tempFolder,       sub ("TEMP"));
    set (skinFolder,       sub ("SKIN"));

    set (wavFolderPath,        wavFolder.getFullPathName());
    set (wavetablesFolderPath, wavetablesFolder.getFullPathName());
    set (exportFolderPath,     tempFolder.getFullPathName());

    struct Check { const juce::File* folder; const char* message; };
    // Each missing folder calls setError, which overwrites the text, so with several missing only
    // the last one's message remains; listed last, the PRESETS message wins when that whole folder
    // is gone.
    const Check checks[] = {
        { &cvpFolder,        "_Error \\Quorbel\\PRESETS\\CVP folder doesn't exist" },
        { &pgmFolder,        "_Error \\Quorbel\\PRESETS\\PGM folder doesn't exist" },
        { &snpFolder,        "_Error \\Quorbel\\PRESETS\\SNP folder doesn't exist" },
        { &sqpFolder,        "_Error \\Quorbel\\PRESETS\\SQP folder doesn't exist" },
        { &mmpFolder,        "_Error \\Quorbel\\PRESETS\\MMP folder doesn't exist" },
        { &wavFolder,        "_Error \\Quorbel\\WAV folder doesn't exist" },
        { &wavetablesFolder, "_Error \\Quorbel\\WAVTABLES folder doesn't exist" },
        { &tempFolder,       "_Error \\Quorbel\\TEMP folder doesn't exist" },
        { &skinFolder,       "_Error \\Quorbel\\SKIN folder doesn't exist" },
        { &presetsFolder,    "_Error \\Quorbel\\PRESETS\\ folder doesn't exist" },
    };

    for (auto& c : checks)
        if (c.folder->getFullPathName().isEmpty() || ! c.folder->exists())
            setError (c.message);
}

bool AppFolders::checkConfigFile()
{
    if (! readDatabasePath())
        return false;

    // On a failed path check this is skipped, and configPath and configFile keep whatever they
    // held before.
    configPath = Platform::joinPath (databaseFolder.getFullPathName(), configFileName);
    configFile = juce::File (configPath);
    if (configFile.existsAsFile())
        return true;

    setError ("_Error problem getting xml config file - doesnt exists");
    return false;
}

juce::String AppFolders::openLogFile()
{
    if (readDatabasePath())
    {
        logPath = Platform::joinPath (databaseFolder.getFullPathName(), logFileName);
        logFile = juce::File (logPath);
        // A log there that cannot be written is taken as missing: its lines would be lost.
        if (logFile.existsAsFile() && logFile.hasWriteAccess())
            return logFile.getFullPathName();

        // An existing log without write access is not created again here, so it falls through to
        // the error and then to the temporary folder.
        if (! logFile.existsAsFile() && logFile.create().wasOk())
            return logFile.getFullPathName();

        setError ("_Error log file - check write permissions: " + logPath);
    }

    // Reached both on an invalid database path and on an unusable log there; this file is not
    // created here.
    logFile = Platform::getTempFolder().getChildFile (logFileName);
    logPath = logFile.getFullPathName();
    return logPath;
}

void AppFolders::setError (const juce::String& text)
{
    // The flag is only ever set here; nothing shown clears it, so one failure stays recorded
    // through later successful checks.
    folderError = true;
    folderErrorText = text;
}
