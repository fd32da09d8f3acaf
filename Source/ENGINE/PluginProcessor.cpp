#include "ENGINE/PluginProcessor.h"
#include "FILES/EmbeddedResources.h"
#include "ENGINE/EngineRecords.h"

#include <atomic>
#include <utility>

namespace
{
    std::atomic<int> processorInstances { 0 };

    // Set by the first processor's build check: a newer build exists.
    uint8_t newerBuildFlag = 0;

    // Rendered-sound block shared by the sample view and the scope, 40 s at 44.1 kHz; made
    // by its first writer.
    LazyFloats* processRenderBuffer()
    {
        static LazyFloats buffer ((size_t) DataManager::captureLength);
        return &buffer;
    }
}

Quorbel_AudioProcessor::Quorbel_AudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withOutput ("Main1-2", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Sound_1", juce::AudioChannelSet::mono(), true)
                          .withOutput ("Sound_2", juce::AudioChannelSet::mono(), true)
                          .withOutput ("Sound_3", juce::AudioChannelSet::mono(), true)
                          .withOutput ("Sound_4", juce::AudioChannelSet::mono(), true)
                          .withInput ("Input", juce::AudioChannelSet::stereo(), false)),
      engineStorage (std::make_unique<DataManager>()),
      engine (*engineStorage)
{
    hostPosition.resetToDefault();
    heldMidi.ensureSize (heldMidiBytes);

    installRenderCallbacks();
    // The host's program list is filled now, not at the first editor's opening: a host or MIDI
    // program change in a session whose editor is never opened would otherwise load nothing.
    engine.programList.scanFolder (engine.appFolders.pgmFolder);

    // A first launch starts from the template kick, loaded here, before the host parameters take
    // their values and before the host can see the instance: a state or a program the host then
    // restores replaces it, and values or a state the host only hands back are the template's own.
    if (std::exchange (engine.curveEditing.workspace.initSoundRequest, (uint8_t) 0) != 0)
        loadSnpTemplate (engine, "init_kick.snp");

    engine.logMessage ("Initializing Processor Sounds Parameters..");
    HostParams::addSoundParams (*this, engine, hostSoundParams);
    engine.logMessage ("Initializing Processor Master Parameters..");
    HostParams::addMasterParams (*this, engine, hostMasterParams);

    engine.instanceNumber = processorInstances.load();
    engine.instanceCount = ++processorInstances;
    engine.logMessage ("Instances: " + juce::String (engine.instanceCount));

    viewCommandNotice.action = [this] { engine.fireEditor (engine.onViewCommand); };
    // A push to the host waits for the host: while it may not go, its notice is posted again.
    const auto pushWhenAllowed = [this] (MessageThreadNotice& notice, void (Quorbel_AudioProcessor::*push)())
    {
        return [this, &notice, push]
        {
            const std::lock_guard<std::mutex> lock (hostPushLock);
            if (mayPushToHost())
                (this->*push)();
            else
                notice.post();
        };
    };
    hostParamNotice.action = pushWhenAllowed (hostParamNotice, &Quorbel_AudioProcessor::flushPendingHostParams);
    programLoadedNotice.action = [this]
    {
        // The program's name texts, left by the audio thread's load.
        auto& programs = engine.programList;
        if (const int index = programs.currentIndex.load(); index >= 0 && index < programs.size())
            programs.setCurrentFile (programs.fileAt (index));
        engine.fireEditor (engine.onPresetLoaded);
    };
    programShowNotice.action = [this] { quorbel::records::showPendingProgram (engine); };
    engine.postProgramShow = [this] { programShowNotice.post(); };
    filterPageNotice.action = [this] { engine.refreshFilterPage(); };
    engine.postFilterPageRefresh = [this] { filterPageNotice.post(); };
    hostValuesNotice.action = pushWhenAllowed (hostValuesNotice, &Quorbel_AudioProcessor::updateAllHostParams);
    engine.postHostValuesRefresh = [this]
    {
        if (hostValuesPostHold.load (std::memory_order_acquire) == 0)
            hostValuesNotice.post();
    };
    if (hostedByPluginWrapper())
    {
        hostParamNotice.stopTimerDelivery();
        hostValuesNotice.stopTimerDelivery();
        hostPushThread.start();
    }
}

Quorbel_AudioProcessor::~Quorbel_AudioProcessor()
{
    // The push worker may be waiting for the message-manager lock, which whoever deletes the
    // instance may hold: it is told to give up first.
    hostPushStopping = true;
    hostPushMessageLock.abort();
    hostPushThread.stop();
    closing = true;
    engine.instanceCount = --processorInstances;
}

int Quorbel_AudioProcessor::getInstanceCounter() noexcept
{
    return processorInstances.load();
}

void Quorbel_AudioProcessor::installRenderCallbacks()
{
    engine.sharedTables.lookupTables = &LookupTables::get();
    engine.sharedTables.randomTables = &RandomTables::get();
    engine.sharedTables.renderBuffer = processRenderBuffer();
    engine.buildCheckTarget = &newerBuildFlag;
    installOfflineRenderers();
    engine.instanceNumber = processorInstances.load();

    engine.init();
}

//==============================================================================
void Quorbel_AudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const HostCall call (*this);
    if (engine.offlineRendering)
        return;

    engine.logMessage ("_Prepare to play");
    holdHostPushes (false);

    // Host blocks longer than the engine's lanes are processed in pieces of at most
    // maxBlockSize samples (processBlock), so any maximum is taken; the rate always is.
    engine.setBlockSize (juce::jlimit (1, DataManager::maxBlockSize, maximumBlockSize));
    if (sampleRate != engine.timing.sampleRate && sampleRate > 0.0)
    {
        engine.timing.sampleRate = sampleRate;
        engine.prepare();
    }

    engine.logMessage ("_Samplerate: " + juce::String (sampleRate) + " | BlocSize: " + juce::String (maximumBlockSize));
    engine.logMessage (DataManager::logSeparator);
}

void Quorbel_AudioProcessor::deliverHostPushes()
{
    if (! (hostParamNotice.isPending() || hostValuesNotice.isPending()))
        return;
    {
        const std::lock_guard<std::mutex> lock (hostPushLock);
        if (! mayPushToHost())
            return;
    }
    // tryEnter gives up when the destructor aborts the wait (and may give up spuriously). The
    // message lock first, then only a try of the instance lock: a host call holding it may be
    // waiting for the message lock, and the push then waits for a later poll, still pending.
    while (! hostPushStopping.load())
    {
        if (! hostPushMessageLock.tryEnter())
            continue;
        if (const InstanceLock::TryScope own (engine.instanceLock); own)
        {
            hostParamNotice.deliver();
            hostValuesNotice.deliver();
        }
        hostPushMessageLock.exit();
        return;
    }
}

bool Quorbel_AudioProcessor::mayPushToHost()
{
    return ! (hostPushesHeld && hostedByPluginWrapper());
}

void Quorbel_AudioProcessor::holdHostPushes (bool held)
{
    const std::lock_guard<std::mutex> lock (hostPushLock);
    hostPushesHeld = held;
}

void Quorbel_AudioProcessor::releaseResources()
{
    const HostCall call (*this);
    holdHostPushes (true);
    engine.processingActive = false;
    for (auto& ring : engine.soundRenderRings)
        ring.clear();
    std::memset (engine.soundBlocks, 0, sizeof (engine.soundBlocks));
    engine.masterCapture.clear();
}

bool Quorbel_AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.outputBuses.isEmpty())
        return false;
    if (layouts.outputBuses[0].size() != 2)
        return false;

    for (int i = 1; i <= 4 && i < layouts.outputBuses.size(); ++i)
        if (layouts.outputBuses[i].size() == 2)
            return false;

    return true;
}

juce::AudioProcessorEditor* Quorbel_AudioProcessor::createEditor()
{
    // The editor opens on the engine's values with the host's latest writes in them.
    const HostCall call (*this);
    return createQuorbelEditor (*this);
}

//==============================================================================


juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Quorbel_AudioProcessor();
}
