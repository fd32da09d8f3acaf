#pragma once

#include <JuceHeader.h>
#include <cstdint>

// The few services that differ between operating systems: the stored database path,
// the temporary folder, the machine's identity for the log, a monotonic clock, paths
// and the C runtime's random generator. Everything else uses JUCE directly.
namespace Platform
{
    //==========================================================================
    // Stored settings (the installer's record of the database folder).

    // Environment variable that overrides the stored database path (used by tests).
    inline constexpr const char* databasePathEnvVar = "QUORBEL_DATABASE_PATH";
    // Environment variable that moves the settings file (used by tests).
    inline constexpr const char* settingsFileEnvVar = "QUORBEL_SETTINGS_FILE";

    // The settings file: $QUORBEL_SETTINGS_FILE, else $XDG_CONFIG_HOME/Quorbel/quorbel.settings,
    // else ~/.config/Quorbel/quorbel.settings.
    juce::File getSettingsFile();

    // The stored "DatabasePath" value, or "error" when it is missing. The environment
    // override wins over the file when it is set and not empty.
    juce::String readDatabasePathSetting();

    // Records the database folder in the settings file; false when it cannot be written.
    bool writeDatabasePathSetting (const juce::String& path);

    //==========================================================================
    // Machine identity and folders.

    juce::File getTempFolder();
    juce::String getComputerName();
    juce::String getOperatingSystemName();
    juce::String getArchitectureName();      // "x64", "arm64", ...
    juce::String getProgramFileName();       // the running program's file name, no folder, no extension

    //==========================================================================
    // Files that several writers share, in this process and in others (the log). Each call
    // holds the file's exclusive lock while it works, so lines from two writers never mix
    // and a trim never loses a line being appended.

    // Appends the text to the file (made when missing) in one write; false on failure. When
    // writtenAt is given it receives the offset in bytes at which the text begins.
    bool appendToSharedFile (const juce::File& file, const juce::String& text, int64_t* writtenAt = nullptr);

    // Cuts a file longer than maxBytes to its last maxBytes, from the first line that starts
    // within them. Files not longer are left alone.
    void trimSharedFile (const juce::File& file, int64_t maxBytes);

    //==========================================================================
    // Whether an existing file may be opened for writing, as the system decides it (the user,
    // the file's mode, a read-only mount). The file is opened and closed, never written.
    bool canOpenForWriting (const juce::File& file);

    //==========================================================================
    // Monotonic clock (never goes backwards, unaffected by clock changes).

    int64_t monotonicTicks() noexcept;
    int64_t monotonicTicksPerSecond() noexcept;
    double ticksToSeconds (int64_t ticks) noexcept;

    //==========================================================================
    // Paths. Stored relative paths may use either separator; they are read with the
    // platform's own.

    juce::juce_wchar separator() noexcept;
    juce::String separatorString();

    // a + separator + b, with exactly one separator between them.
    juce::String joinPath (const juce::String& a, const juce::String& b);

    // Turns every '\' and '/' of a stored path into the platform separator.
    juce::String toNativePath (const juce::String& storedPath);

    // Turns every separator into '\', the form kept inside stored records.
    juce::String toStoredPath (const juce::String& nativePath);

    // The parts of a path between separators (either kind), empty parts dropped.
    juce::StringArray splitPath (const juce::String& path);

    //==========================================================================
    // The C runtime's linear congruential generator, bit-exact on every platform:
    // state = state * 214013 + 2531011 (mod 2^32), result = (state >> 16) & 32767.
    class CrtRandom
    {
    public:
        static constexpr int maxValue = 32767;

        explicit CrtRandom (uint32_t seed = 1) noexcept : state (seed) {}

        void seed (uint32_t newSeed) noexcept   { state = newSeed; }

        int next() noexcept
        {
            state = state * 214013u + 2531011u;
            return (int) ((state >> 16) & 0x7fffu);
        }

    private:
        uint32_t state;
    };
}
