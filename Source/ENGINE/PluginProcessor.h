#pragma once

#include <JuceHeader.h>
#include "ENGINE/DataManager.h"
#include "PARAMS/HostParams.h"
#include "PLATFORM/HeapReserve.h"
#include "PLATFORM/BoundedMessageLock.h"
#include "PLATFORM/PollingThread.h"
#include <atomic>
#include <mutex>
#include <optional>

class Quorbel_AudioProcessor : public juce::AudioProcessor
{
    // Made before anything else of the instance: room on the heap for the records the
    // framework keeps of the 4,352 host parameters, about 3.5 kB each on the plug-in's side
    // and the host's, made right after construction on the same thread.
    HeapReserve::Room heapRoom { (size_t) 16 << 20 };

public:
    Quorbel_AudioProcessor();
    ~Quorbel_AudioProcessor() override;

    const juce::String getName() const override { return "QUORBEL"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    // A block while the host bypasses the instrument: its input passes (the input pair to the
    // main pair when the input is enabled), every other output is silent, its MIDI is left
    // unplayed, and the host's parameter writes waiting in the inbox are applied, as a block's
    // start applies them.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }

    // The interface's editor (made by createQuorbelEditor, below).
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 128; }
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Points the engine at the process-wide tables, installs the offline renderers and
    // runs the engine's start-up.
    void installRenderCallbacks();

    DataManager& getEngine() noexcept { return engine; }

    // Host state and programs: restoreProgramChunk returns whether the chunk was taken;
    // loadProgramFile reads a ".pgm" file into the work record and applies it.
    bool restoreProgramChunk (const void* data, int sizeInBytes);
    bool loadProgramFile (const juce::File& file, bool quiet);
    void updateAllHostParams();
    juce::File defaultMidiMapFile() const;

    // Offline renderers, reached through the engine's render callbacks. The caller sets
    // offlineRendering first; each renderer clears it when it is done.
    void renderSoundToWavetable (int sound, int generator);
    void bounceSound (int sound, unsigned length);
    void exportSoundMidi (int sound, unsigned length, juce::File file);
    // One pass of the sound's current pattern alone (its chain held off), cut at the pattern's
    // end: notes still sounding there end with it.
    void exportPatternMidi (int sound, juce::File file);
    void writeSoundMidi (int sound, unsigned length, const juce::File& file, bool patternOnly);

    // Processors alive in this process.
    static int getInstanceCounter() noexcept;

    //==========================================================================
    // Block processing. The transport step (forced: run the own transport, as the offline
    // renderers do; sampleOffset: where this piece starts inside the host's block) and the
    // beat lanes of the block.
    void updateTransport (bool forced, int sampleOffset = 0);
    void computeBeatLanes();
    // MIDI learn of one controller message: learns it while a target is armed, otherwise
    // sets every host parameter bound to (channel 1..16, controller) to value / 127.
    void processMidiLearn (int channel, int controller, int value, const juce::uint8* data, int size);

    // The own transport runs in the standalone program, or when a test or renderer asks.
    bool forceOwnTransport = false;
    bool runsOwnTransport() const noexcept;
    // Made by a plug-in format's wrapper (VST3), not the standalone program or a test.
    bool hostedByPluginWrapper() const noexcept;

    // Block timing; the clock can be replaced to measure with a known time base.
    LoadMeter loadMeter;

    //==========================================================================
    double scopePhase = 0.0;
    bool closing = false;
    bool fadeInActive = true;
    float fadeGain = 0.0f;

private:
    std::unique_ptr<DataManager> engineStorage;

public:
    DataManager& engine;

    // The parameters the host sees, [sound][id] and [master id]; owned by the parameter list.
    JovParam* hostSoundParams[HostParams::sounds][HostParams::soundParams] {};
    JovMasterParam* hostMasterParams[HostParams::masterParams] {};

    // Engine -> host for one id, every id of a sound (id < 0), or all sounds (sound < 0).
    // Message thread (the editor's refresh, under the message-manager lock).
    void updateHostParams (int sound, int id) { HostParams::updateFromEngine (hostSoundParams, sound, id); }

    double blockSeconds = 0.0;
    int inputChannelsCopied = 0;
    juce::AudioPlayHead::CurrentPositionInfo hostPosition;

    // Editor notice of a learnt controller, delivered on the message thread.
    MessageThreadNotice viewCommandNotice { engine.instanceLock };

    // Host parameters set on the audio thread (MIDI learn, a MIDI program change) take their
    // value there at once; telling the host takes the parameter's listener lock, so that is
    // left to the message thread: the index is marked pending and the notice's timer pushes it.
    static constexpr int numHostParams = HostParams::sounds * HostParams::soundParams + HostParams::masterParams;
    std::atomic<bool> hostParamPending[numHostParams] {};
    MessageThreadNotice hostParamNotice { engine.instanceLock };
    // Message thread: sends every pending parameter's value to the host and its listeners.
    void flushPendingHostParams();
    // Editor notice of a program loaded by a MIDI program change.
    MessageThreadNotice programLoadedNotice { engine.instanceLock };
    // The editor's side (pages, undo history) of a program applied off the message thread.
    MessageThreadNotice programShowNotice { engine.instanceLock };
    // The filter page's lists and flags after a filter change made off the message thread.
    MessageThreadNotice filterPageNotice { engine.instanceLock };
    // The host's values of every sound and the master, after a sound or program was applied
    // by whatever path (editor, template, MIDI program change): updateAllHostParams.
    MessageThreadNotice hostValuesNotice { engine.instanceLock };
    // Applies every host parameter write waiting in the engine's inbox: at the start of each
    // block (inside the state gate) and at each host call (HostCall, under the message-manager
    // lock). Nothing else applies them, so they never meet a whole-state replacement or the
    // message thread's work.
    void applyPendingHostValues();

    // A host call (state, program changes and renames, preparation, the editor's creation), on
    // any thread. It holds the engine's instance lock for its whole length, so no two host calls
    // run at once and none runs beside the instrument's own work on the message thread (its
    // timers and notices skip their tick, its loads and saves wait). Made off the message thread,
    // it then holds the message-manager lock too: under a plug-in wrapper on Linux with no editor
    // open, the framework serves the instrument's timers on a message thread of its own while the
    // host calls from another, and nothing that thread touches changes or is read under the call.
    // On the message thread, or on a thread already holding that lock, it takes no message lock;
    // inside a block on the audio thread it takes nothing and never waits. The message lock is
    // waited for at most hostCallLockWait: with an editor open the message thread is the host's
    // UI thread, and a host that blocks it while it calls from another thread would otherwise
    // never get the call back. It first applies the host's writes still waiting in the inbox, so
    // the call sees them in the order the host made them.
    class HostCall
    {
    public:
        explicit HostCall (Quorbel_AudioProcessor& processor);

    private:
        std::optional<InstanceLock::Scope> own;
        std::optional<BoundedMessageLock> lock;
    };
    // The call already holds the instance lock when it waits for the message lock, so a message
    // thread that does not grant it within this time is in none of the instrument's timers,
    // notices, loads or saves: it is blocked outside the instrument (a host's UI thread waiting on
    // this call, or on its own lock for it) or waiting for the instance lock itself. The call then goes on without the message
    // lock: half a second lost, not the session.
    static constexpr std::chrono::milliseconds hostCallLockWait { 500 };

private:
    // Before the first prepareToPlay (the host may still be setting the instance up) and
    // between the host's releaseResources and the next prepareToPlay (it may be tearing the
    // instance down) nothing is pushed to a plug-in wrapper's host, and a push under way is
    // waited for. Pending values stay pending until then.
    std::mutex hostPushLock;
    bool hostPushesHeld = true;
    bool mayPushToHost();
    void holdHostPushes (bool held);
    // Under a plug-in wrapper the pushes to the host (hostParamNotice, hostValuesNotice) are
    // delivered by a worker of this instance holding the message-manager lock, not by the
    // message thread: on Linux with no editor open the message thread is the framework's own,
    // and a push from it would write the wrapper's edit-controller values while the host's
    // thread calls the edit controller. From the worker the wrapper queues the values for the
    // host's next process call instead, and the lock keeps the push apart from the message
    // thread and from the host calls, which take it too.
    void deliverHostPushes();
    juce::MessageManager::Lock hostPushMessageLock;
    std::atomic<bool> hostPushStopping { false };
    PollingThread hostPushThread { "Quorbel pushes", 20, [this] { deliverHostPushes(); } };
    // Loads made inside a host call (a restored state, a host's program change) bring the host's
    // values level themselves before returning; they post no later push.
    std::atomic<int> hostValuesPostHold { 0 };
    struct HostValuesPostHold
    {
        explicit HostValuesPostHold (Quorbel_AudioProcessor& p) : processor (p) { ++processor.hostValuesPostHold; }
        ~HostValuesPostHold() { --processor.hostValuesPostHold; }
        Quorbel_AudioProcessor& processor;
    };

    void processPiece (juce::AudioBuffer<float>& buffer, int numInputChannels, const juce::MidiBuffer& midi, int midiStart);
    // The MIDI of blocks skipped while a sound or program is copied in, played at the start of
    // the next block that runs (room for 512 short messages, made with the processor).
    static constexpr int heldMidiBytes = 512 * 9;
    juce::MidiBuffer heldMidi;
    void holdMidi (const juce::MidiBuffer& midi) noexcept;
    // The note events numbered first to last - 1 of the window to the players.
    void routeMidi (const juce::MidiBuffer& midi, int start, int length, int first, int last);
    // Routes the window's notes to the players and runs its messages (program changes,
    // controllers, MIDI learn, pitch bend, pressure).
    void handleMidiMessages (const juce::MidiBuffer& midi, int start, int length);
    void setSoundParamFromMidi (int sound, int id, float value);
    void setHostParameter (int index, float value);
    void markHostParamPending (int index) noexcept;
    void changeProgramFromMidi (int index);
    // A MIDI program change put off while another thread read the whole program (audio thread).
    int pendingMidiProgram = -1;
    void takeEngineValuesIntoHostParams();
    void renderOutputMix (juce::AudioBuffer<float>& buffer);

    void installOfflineRenderers();
    void startOfflineTransport();
    void resetOfflineTransport();
    void silencePlayer (int sound);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Quorbel_AudioProcessor)
};

// Makes the instrument's editor for a processor. Defined with the editor (INTERFACE), so the
// engine names no interface header.
juce::AudioProcessorEditor* createQuorbelEditor (Quorbel_AudioProcessor& processor);
