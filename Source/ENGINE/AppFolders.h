#pragma once

#include <JuceHeader.h>
#include <atomic>

// A preference the audio thread reads. The message thread sets and gets it as a juce::Value;
// each write also stores plain atomic copies, which the audio thread reads without touching
// the var (a var being reassigned on another thread may be freed or half-written under it).
class AudioReadablePref : public juce::Value::ValueSource
{
public:
    juce::var getValue() const override { return value; }
    void setValue (const juce::var& newValue) override
    {
        if (newValue.equalsWithSameType (value))
            return;
        value = newValue;
        flag.store ((bool) newValue, std::memory_order_relaxed);
        number.store ((double) newValue, std::memory_order_relaxed);
        sendChangeMessage (false);
    }

    bool isOn() const noexcept       { return flag.load (std::memory_order_relaxed); }
    double asDouble() const noexcept { return number.load (std::memory_order_relaxed); }

private:
    juce::var value;
    std::atomic<bool> flag { false };
    std::atomic<double> number { 0.0 };
};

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
                lastSizeY, fadeAtInit, firstLaunch, text,
                buildCheckUrl;            // the build check's address; empty: no check

    // The sources of the preferences read on the audio thread, kept alive here even if a
    // Value is pointed elsewhere.
    struct AudioCopies
    {
        juce::ReferenceCountedObjectPtr<AudioReadablePref> fadeAtInit { new AudioReadablePref() },
                                                           disableSequencer { new AudioReadablePref() },
                                                           samplerNormalize { new AudioReadablePref() },
                                                           samplerStereoReduceVol { new AudioReadablePref() };
    } audio;

    ConfigValues();

    // Every value back to its built-in default, except the grid choices, the tempo, the
    // text value and the build check's address; the first-launch value becomes false.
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
    // Where the reference WAV chooser starts: the folder of the last reference chosen (the
    // WAV folder until then); not stored in the preferences.
    juce::File lastReferenceFolder;

    bool folderError = false;
    juce::String folderErrorText;

    ConfigValues prefs;

    static constexpr const char* configFileName = "quorbel_config.xml";
    static constexpr const char* logFileName = "quorbel_log.txt";

private:
    JUCE_DECLARE_NON_COPYABLE (AppFolders)
};
