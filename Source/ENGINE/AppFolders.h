#pragma once

#include <JuceHeader.h>

// The user's preferences, one juce::Value each, in the order of the preferences file.
struct ConfigValues
{
    juce::Value fps, showFps, oscilloscope, keyboard, keyCurrent, transport, cvTransport,
                waveformInCvEditor, waveformsInterpolation, vuMeters, vuAttack, vuRelease, tuning,
                qualityWt, qualitySampler, disableSequencer, disableLoadMmpPresets,
                disableLoadMasterPresets, disableLoadBpm, showBubble, useOpenGlUi, sendMidiOut,
                disableSplash, checkForUpdates, samplerNormalize, samplerStereoReduceVol,
                paramsDragMode, scopeHideInfos, spliterCvParams, spliterScope, layoutType,
                lockAspectRatio, showCvShapes, showMaster, declic, cveExtended, cveHZoom, cveVZoom,
                cveSegManager, dftLinkTan, dotsData, gridXChoice, gridYChoice, tempo, lastSizeX,
                lastSizeY, fadeAtInit, firstLaunch, text;

    ConfigValues();

    // Every value back to its built-in default, except the grid choices, the tempo and
    // the text value; the first-launch value becomes false.
    void resetToDefaults();
};

// The database folder tree, the preferences and log file paths, and the last folder
// error. Each engine object holds one.
class AppFolders : public juce::PropertySet
{
public:
    AppFolders() = default;

    // Reads the stored database path, makes it the database folder and checks the
    // tree. False (with an error recorded) when the value is missing or names nothing.
    bool readDatabasePath();

    // Derives every folder of the tree and records an error for each missing one.
    void checkFolderTree();

    // Derives the preferences file; true when it exists as a file.
    bool checkConfigFile();

    // Derives the log file (database folder, else the temporary folder), creating it
    // when needed; returns its full path.
    juce::String openLogFile();

    void setError (const juce::String& text);

    juce::String configPath, logPath;

    juce::File configFile, logFile, databaseFolder, presetsFolder, skinFolder,
               cvpFolder, pgmFolder, snpFolder, sqpFolder, wavFolder, mmpFolder,
               wavetablesFolder, tempFolder;

    juce::String wavFolderPath, wavetablesFolderPath, exportFolderPath;

    bool folderError = false;
    juce::String folderErrorText;

    ConfigValues prefs;

    static constexpr const char* configFileName = "quorbel_config.xml";
    static constexpr const char* logFileName = "quorbel_log.txt";

private:
    JUCE_DECLARE_NON_COPYABLE (AppFolders)
};
