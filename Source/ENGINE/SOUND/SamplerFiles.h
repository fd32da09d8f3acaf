#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <cstdint>
#include <functional>

#include "PLATFORM/PollingThread.h"

class AppFolders;
class Generator;
class StateGate;

// The sampler slots' files: what every slot links to (folders, preferences, the audio format
// readers, the state gate and the log), the folder walks, and the loader thread that takes
// the loads asked for where no file may be read.

// True when at least one *.wav file lies directly in the folder.
bool folderHasWavFiles (const juce::File& folder);

// Every folder below `root` (not the root itself), depth first, each folder's subfolders in
// name order; symbolic links are followed, except one leading back up the branch walked, so a
// link cannot make the walk loop. The visitor returns false to stop the walk.
void walkSubfolders (const juce::File& root, const std::function<bool (const juce::File&)>& visit);

// The *.wav files directly in a folder, in name order.
juce::Array<juce::File> wavFilesIn (const juce::File& folder);

// The file name part of a stored path, written on this system or on Windows (after the last
// backslash or slash).
juce::String storedFileName (const juce::String& path);

// A path this system can open (absolute here); Windows-style paths are not.
bool isLocalPath (const juce::String& path);

// Sample loads asked for on the audio thread (a MIDI program change recalls its sounds there):
// each generator has a mailbox that takes the stored path without allocating or locking, and
// the loader thread reads the files. The audio thread keeps playing what was loaded until the
// new frames are handed over.
class SamplerLoader
{
public:
    static constexpr int maxSlots = 8;          // four sounds, two generators each
    static constexpr int pathBytes = 256;       // as stored in a sound record

    enum class Request { storedPath = 0, reload = 1 };

    SamplerLoader();
    ~SamplerLoader();

    void setGenerators (Generator* const* list, int count);
    void start();
    void stop();

    // Any thread, the audio thread included: copies the UTF-8 path (at most 255 bytes) into
    // the generator's mailbox. A newer request replaces one not yet taken.
    void post (int slot, const char* utf8Path, Request request) noexcept;

    // Takes every waiting request now and returns how many (the loader thread; tests and
    // offline renders call it to finish the loads before going on).
    int runPending();
    bool hasPending() const noexcept;

private:
    struct Mailbox
    {
        std::atomic<char> path[pathBytes] {};
        std::atomic<int> request { 0 };
        std::atomic<uint32_t> sequence { 0 };   // odd while a post writes
        uint32_t taken = 0;
    };

    Mailbox boxes[maxSlots];
    Generator* generators[maxSlots] {};
    int generatorCount = 0;
    juce::CriticalSection runLock;
    PollingThread thread { "Quorbel sampler loader", 20, [this] { runPending(); } };
};

// What every sampler slot of an engine links to.
struct SamplerServices
{
    AppFolders* folders = nullptr;
    juce::AudioFormatManager* formats = nullptr;
    StateGate* gate = nullptr;
    std::function<void (const juce::String&)> log;

    // The last sampler folder: the chooser's start, written by every successful load.
    juce::String lastFolder() const;
    void setLastFolder (const juce::String& folder);

    // Sampler preferences, read at every load (atomic copies, any thread).
    bool normalise() const;
    bool reduceStereoVolume() const;

    juce::File databaseFolder() const;
    juce::File wavFolder() const;
    juce::File wavetablesFolder() const;

    void report (const juce::String& text) const { if (log) log (text); }

    // True on the audio thread inside a block, where no file may be read.
    bool onAudioThread() const noexcept;

    SamplerLoader loader;

private:
    juce::CriticalSection lock;
    juce::String lastSamplerFolder;
};
