// The processor's audio callback: transport, MIDI routing and learn, the per-sample
// output mix, the master limiter and meters, and the processor-load measure.

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/AudioPathIds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr int maxBlock = DataManager::maxBlockSize;

    constexpr int allEvents = std::numeric_limits<int>::max();

    // The events of the window [start, start + length) in buffer order, those numbered first
    // to last - 1 (counting from 0 in that order), with their position in the window.
    template <typename Fn>
    void forEachEventIn (const juce::MidiBuffer& midi, int start, int length, int first, int last, Fn&& fn)
    {
        int index = 0;
        for (auto it = midi.findNextSamplePosition (start); it != midi.cend() && index < last; ++it)
        {
            const auto meta = *it;
            if (meta.samplePosition >= start + length)
                break;
            if (meta.numBytes < 1)
                continue;
            if (index++ >= first)
                fn (meta.samplePosition - start, meta.data, meta.numBytes);
        }
    }

    template <typename Fn>
    void forEachEventIn (const juce::MidiBuffer& midi, int start, int length, Fn&& fn)
    {
        forEachEventIn (midi, start, length, 0, allEvents, std::forward<Fn> (fn));
    }

    bool isProgramChange (const juce::uint8* data) noexcept { return (data[0] & 0xf0) == 0xc0; }

    // The number of the window's first program change from event first on (allEvents: none).
    int nextProgramChange (const juce::MidiBuffer& midi, int start, int length, int first)
    {
        int index = 0, found = allEvents;
        forEachEventIn (midi, start, length, [&] (int, const juce::uint8* d, int)
        {
            if (found == allEvents && index >= first && isProgramChange (d))
                found = index;
            ++index;
        });
        return found;
    }
}

bool Quorbel_AudioProcessor::runsOwnTransport() const noexcept
{
    return forceOwnTransport || wrapperType == wrapperType_Standalone;
}

bool Quorbel_AudioProcessor::hostedByPluginWrapper() const noexcept
{
    return wrapperType != wrapperType_Standalone && wrapperType != wrapperType_Undefined;
}

void Quorbel_AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Nothing in the block calls the editor.
    const DataManager::EditorCallsHold editorCallsHold (engine);

    // An offline render owns the engine: the host hears silence meanwhile, not whatever its
    // buffer held (its input, or an earlier block), which a buffer passed back untouched gives.
    if (engine.offlineRendering)
    {
        buffer.clear();
        return;
    }

    // While a whole program or sound is being copied in the block is skipped (silence), so
    // no block ever renders from a half-written sound. Its MIDI is kept for the next block
    // and the transport goes on.
    const StateGate::BlockScope gate (engine.stateGate);
    if (! gate.entered)
    {
        holdMidi (midi);
        engine.playSampleCounter = (int32_t) ((uint32_t) engine.playSampleCounter + (uint32_t) buffer.getNumSamples());
        buffer.clear();
        return;
    }

    // Host automation of this block, and host writes made on other threads, are applied here,
    // inside the gate.
    applyPendingHostValues();

    const int total = buffer.getNumSamples();
    const int numIn = getTotalNumInputChannels();
    const int numOut = getTotalNumOutputChannels();

    for (int ch = numIn; ch < juce::jmin (numOut, buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, total);

    // Blocks longer than the engine's lanes are processed in pieces of at most 2,048
    // samples, each a block of its own.
    for (int start = 0; start < total; start += maxBlock)
    {
        const int n = juce::jmin (maxBlock, total - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        processPiece (piece, numIn, midi, start);
    }
}

void Quorbel_AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The host goes on handing over its automation before each bypassed block: applied here, the
    // editor follows it, and a value the user then edits is pushed to the host rather than held
    // back behind an older write that would overwrite it when the bypass ends.
    {
        const DataManager::EditorCallsHold editorCallsHold (engine);
        const StateGate::BlockScope gate (engine.stateGate);
        if (gate.entered && ! engine.offlineRendering)
            applyPendingHostValues();
    }
    // As any bypassed plug-in: the input passes to the outputs it shares, the rest is silent.
    juce::AudioProcessor::processBlockBypassed (buffer, midi);
}

void Quorbel_AudioProcessor::processPiece (juce::AudioBuffer<float>& buffer, int numIn, const juce::MidiBuffer& midi, int midiStart)
{
    auto& e = engine;
    const int n = buffer.getNumSamples();
    e.setBlockSize (n);
    const int size = e.timing.blockSize;

    // Input copy.
    if (numIn == 2 && buffer.getNumChannels() >= 2)
    {
        const float* l = buffer.getReadPointer (0);
        const float* r = buffer.getReadPointer (1);
        for (int i = 0; i < n; ++i)
        {
            e.leftInput[i] = l[i];
            e.rightInput[i] = r[i];
            e.monoInput[i] = (l[i] + r[i]) * 0.5f;
        }
        inputChannelsCopied = 2;
    }
    else if (numIn == 0)
    {
        if (inputChannelsCopied != 0)
        {
            std::memset (e.leftInput, 0, sizeof (e.leftInput));
            std::memset (e.rightInput, 0, sizeof (e.rightInput));
            std::memset (e.monoInput, 0, sizeof (e.monoInput));
        }
        inputChannelsCopied = 0;
    }

    loadMeter.begin();
    blockSeconds = 0.0;
    e.instanceCount = getInstanceCounter();

    {
        juce::ScopedNoDenormals noDenormals;

        // Start-up fade-in. A plug-in's host decides when its audio starts, and a bounce of a
        // project just opened must not lose the notes of its first seconds: a hosted instance
        // starts at full level.
        if (! e.appFolders.prefs.audio.fadeAtInit->isOn() || hostedByPluginWrapper())
            fadeGain = 1.0f;
        else if (fadeInActive)
        {
            fadeGain += (float) size * 0.000005f;
            if (fadeGain >= 1.0f)
            {
                fadeGain = 1.0f;
                fadeInActive = false;
            }
        }

        updateTransport (false, midiStart);
        if (e.audioHooks.advanceSequencers)
            e.audioHooks.advanceSequencers();
        computeBeatLanes();

        // A program change put off by an earlier block is loaded before this block's notes
        // are routed, so they play with it.
        if (pendingMidiProgram >= 0)
            changeProgramFromMidi (pendingMidiProgram);
        if (midiStart == 0 && ! heldMidi.isEmpty())
        {
            handleMidiMessages (heldMidi, 0, 1);
            heldMidi.clear();
        }
        handleMidiMessages (midi, midiStart, n);
        // Interface notes, each sound's in the order they were queued (see UiNoteQueue::drainTimed).
        e.uiNotes.drainTimed (size - 1, [&e] (int sound, int position, juce::uint8 status, juce::uint8 d1, juce::uint8 d2)
        {
            if (sound >= 0 && sound < DataManager::numSounds)
                e.sounds[sound].midiPlayer.collectEvent (position, status, d1, d2);
        });
        for (auto& slot : e.sounds)
            slot.midiPlayer.step();

        e.stepLfosAndEnvelopes();
        if (e.audioHooks.renderSound)
            for (int s = 0; s < DataManager::numSounds; ++s)
            {
                e.sounds[s].render.blockSilent = false;   // the sound engine marks a block it clears
                e.audioHooks.renderSound (s);
            }

        renderOutputMix (buffer);

        if (e.masterMute && ! buffer.hasBeenCleared())
            buffer.clear();
    }

    blockSeconds = loadMeter.elapsed();
    LoadMeter::addToHistory (e.cpuLoad, LoadMeter::loadOf (blockSeconds, size, e.timing.sampleRate));

    e.playSampleCounter = (int32_t) ((uint32_t) e.playSampleCounter + (uint32_t) size);
}

void Quorbel_AudioProcessor::holdMidi (const juce::MidiBuffer& midi) noexcept
{
    // Messages of up to three bytes (notes, controllers, programs), at the next block's start,
    // as long as the room made for them lasts: nothing is allocated here.
    for (const auto meta : midi)
    {
        constexpr int eventHeader = (int) (sizeof (int32_t) + sizeof (uint16_t));
        if (meta.numBytes < 1 || meta.numBytes > 3
            || heldMidi.data.size() + eventHeader + meta.numBytes > heldMidiBytes)
            continue;
        heldMidi.addEvent (meta.data, meta.numBytes, 0);
    }
}

//==============================================================================
void Quorbel_AudioProcessor::updateTransport (bool forced, int sampleOffset)
{
    auto& e = engine;
    auto& t = e.timing;
    bool positionRead = false;

    if (forced || runsOwnTransport())
    {
        e.ownTransport = true;
        e.hostTransport = false;
        e.processingActive = true;
    }
    else
    {
        e.ownTransport = false;
        e.hostTransport = true;
        e.processingActive = true;
        // The play state, the position and the tempo are taken only from a position the
        // host gives; without one the transport keeps what it had.
        auto* head = getPlayHead();
        if (const auto pos = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>())
        {
            positionRead = true;
            hostPosition.bpm = pos->getBpm().orFallback (hostPosition.bpm);
            hostPosition.timeInSamples = pos->getTimeInSamples().orFallback (0);
            hostPosition.timeInSeconds = pos->getTimeInSeconds().orFallback (0.0);
            hostPosition.ppqPosition = pos->getPpqPosition().orFallback (0.0);
            hostPosition.ppqPositionOfLastBarStart = pos->getPpqPositionOfLastBarStart().orFallback (0.0);
            hostPosition.isPlaying = pos->getIsPlaying();
            hostPosition.isRecording = pos->getIsRecording();
            hostPosition.isLooping = pos->getIsLooping();
            if (const auto sig = pos->getTimeSignature())
            {
                hostPosition.timeSigNumerator = sig->numerator;
                hostPosition.timeSigDenominator = sig->denominator;
            }

            if (hostPosition.isPlaying != e.hostWasPlaying)
            {
                e.hostWasPlaying = hostPosition.isPlaying;
                const bool disabled = e.appFolders.prefs.audio.disableSequencer->isOn();
                if (hostPosition.isPlaying && ! disabled)
                {
                    if (e.audioHooks.startSequencer)
                        e.audioHooks.startSequencer();
                    else
                    {
                        e.sequencer.playing = 1;
                        e.sequencer.rebuildAllNoteEvents();
                        e.sequencer.redraw = 1;
                    }
                }
                else if (e.audioHooks.resetSequencer)
                    e.audioHooks.resetSequencer();
                else
                    e.sequencer.resetPlayState();
            }
            e.setTempo (hostPosition.bpm, false);
        }
    }

    const double syncBeats = e.scopeSettings.syncValue;
    e.scopeLoopSamples = t.samplesPerBeat * syncBeats;

    const double samplesToBeats = 1.0 / t.sampleRate / t.secondsPerBeat;
    // A block the host gives no position for, while it plays, runs on from the last block
    // rather than repeat the last position the host gave (the sequencer would play that
    // block's notes again and again).
    if (e.hostTransport && e.hostWasPlaying && positionRead)
    {
        e.playSampleCounter = (int32_t) (uint32_t) (hostPosition.timeInSamples + sampleOffset);
        e.playBeats = e.playSampleCounter * samplesToBeats;
    }
    else
    {
        e.playBeats = e.playSampleCounter * samplesToBeats;
        if (e.ownTransport && e.playBeats > 128.0)
        {
            const auto samples = (uint32_t) ((e.playBeats - 128.0) * t.samplesPerBeat);
            e.playBeats = e.wrapBeats = samples * samplesToBeats;
            e.playBar = (int) (samples / t.samplesPerBar);
            e.playSampleCounter = (int32_t) samples;
        }
    }

    // A sync window of no length puts every block at its start.
    scopePhase = syncBeats > 0.0 ? std::fmod (e.playBeats, syncBeats) * t.samplesPerBeat : 0.0;
    e.previousPlayBar = e.playBar;
    e.playBar = (int) (e.playBeats * 0.25);
}

void Quorbel_AudioProcessor::computeBeatLanes()
{
    auto& e = engine;
    const int n = juce::jlimit (0, maxBlock, e.timing.blockSize);
    const double step = n > 0 ? ((double) n / e.timing.samplesPerBeat) / n : 0.0;

    std::memset (e.beatFlagLane, 0, sizeof (e.beatFlagLane));
    std::memset (e.halfBarFlagLane, 0, sizeof (e.halfBarFlagLane));
    std::memset (e.barFlagLane, 0, sizeof (e.barFlagLane));

    for (int i = 0; i < n; ++i)
        e.beatPositionLane[i] = i * step + e.playBeats;
    if (n == 0 || ! (step > 0.0) || ! std::isfinite (e.playBeats))
        return;

    // A sample is flagged when it lies less than a step after a multiple of the period, that
    // is right at or after each multiple the block crosses: only those few are tested. The
    // remainder is taken on the floor (never negative): C's fmod of a negative position, in a
    // host's pre-roll, is negative and so below the step, which would flag every sample there
    // as a beat, a half bar and a bar.
    const auto flagMultiples = [&] (uint8_t* lane, double period)
    {
        const double first = std::floor (e.playBeats / period) * period;
        const double last = e.beatPositionLane[n - 1];
        for (double k = first; k <= last; k += period)
        {
            const int centre = (int) std::floor ((k - e.playBeats) / step);
            for (int i = juce::jmax (0, centre - 1); i <= juce::jmin (n - 1, centre + 2); ++i)
            {
                const double position = e.beatPositionLane[i];
                if (position - period * std::floor (position / period) < step)
                    lane[i] = 1;
            }
        }
    };
    flagMultiples (e.beatFlagLane, 1.0);
    flagMultiples (e.halfBarFlagLane, 2.0);
    flagMultiples (e.barFlagLane, 4.0);
}

//==============================================================================
void Quorbel_AudioProcessor::routeMidi (const juce::MidiBuffer& midi, int start, int length, int first, int last)
{
    auto& e = engine;
    MidiPlayer* players[4] = { &e.sounds[0].midiPlayer, &e.sounds[1].midiPlayer,
                               &e.sounds[2].midiPlayer, &e.sounds[3].midiPlayer };

    if (e.polyActive && e.dispatchCode > 0)
    {
        const int code = e.dispatchCode;
        forEachEventIn (midi, start, length, first, last, [&] (int pos, const juce::uint8* d, int size)
        {
            const uint8_t d1 = size > 1 ? d[1] : 0, d2 = size > 2 ? d[2] : 0;
            if (code == MidiDispatch::perNoteNumber)
                MidiDispatch::byNote (players, pos, d[0], d1, d2);
            else if (code == MidiDispatch::oldest)
                MidiDispatch::oldestNote (players, e.oldestNotes, pos, d[0], d1, d2);
        });
        return;
    }

    forEachEventIn (midi, start, length, first, last, [&] (int pos, const juce::uint8* d, int size)
    {
        const uint8_t d1 = size > 1 ? d[1] : 0, d2 = size > 2 ? d[2] : 0;
        for (int s = 0; s < DataManager::numSounds; ++s)
            if (e.sounds[s].soundOn && ! e.sounds[s].pendingOff)
                players[s]->collectEvent (pos, d[0], d1, d2);
    });
}

void Quorbel_AudioProcessor::handleMidiMessages (const juce::MidiBuffer& midi, int start, int length)
{
    auto& e = engine;

    // The notes are routed before the message loop, as far as the first program change. A
    // program change stops the players as its program loads, which would drop the notes that
    // follow it in the block: those are routed once it has loaded, up to the next one.
    routeMidi (midi, start, length, 0, nextProgramChange (midi, start, length, 0));

    int index = 0;
    forEachEventIn (midi, start, length, [&] (int /*pos*/, const juce::uint8* d, int size)
    {
        const int at = index++;
        // Every message, system-exclusive ones too, is the monitor's last message.
        e.lastMidi.store (d, size, juce::Time::getMillisecondCounterHiRes());
        e.lastMidiMessageNew.store (true, std::memory_order_release);

        const uint8_t status = d[0];
        if (status >= 0xf0)
            return;
        const int type = status & 0xf0;
        const int c = status & 0x0f;
        const uint8_t d1 = size > 1 ? d[1] : 0, d2 = size > 2 ? d[2] : 0;
        const bool soundChannel = c < DataManager::numSounds;

        switch (type)
        {
            case 0xe0:
                if (soundChannel)
                    setSoundParamFromMidi (c, AudioPathIds::globalPitchBend, (float) (d2 * 128 + d1) / 16383.0f);
                break;
            case 0xd0:
                if (soundChannel)
                    e.sounds[c].midiPlayer.aftertouch = (float) d1 / 127.0f;
                break;
            case 0xb0:
                if (soundChannel && d1 == 1)
                {
                    const float value = (float) d2 / 127.0f;
                    e.sounds[c].midiPlayer.modWheel = value;
                    setSoundParamFromMidi (c, AudioPathIds::modWheel, value);
                }
                processMidiLearn (c + 1, d1, d2, d, size);
                break;
            case 0xc0:
                changeProgramFromMidi (d1);
                routeMidi (midi, start, length, at + 1, nextProgramChange (midi, start, length, at + 1));
                break;
            default:
                break;
        }
    });
}

void Quorbel_AudioProcessor::setSoundParamFromMidi (int sound, int id, float value)
{
    auto& e = engine;
    e.soundParamValues[sound][id] = value;
    e.applyParameter (sound, id, false, 0.0, false, true);
    e.hostNotify.lastHostParamId = id;
    e.hostNotify.lastHostParamSound = sound;
    e.hostNotify.hostChangedParam = true;
}

void Quorbel_AudioProcessor::processMidiLearn (int channel, int controller, int value, const juce::uint8* data, int size)
{
    auto& e = engine;

    if (e.midiLearnArmed)
    {
        if (size <= 8)
            e.lastLearntMessage = juce::MidiMessage (data, size, 0.0);
        const MidiLearnEntry entry { 1, (uint8_t) channel, (uint8_t) controller, { 0, 0 } };
        if (e.midiLearnSound < 0)
        {
            if (e.midiLearnId >= 0 && e.midiLearnId < DataManager::numMasterParams)
            {
                e.masterMidiLearn[e.midiLearnId] = entry;
                e.rebuildMasterMidiMap();
            }
        }
        else if (e.midiLearnSound < DataManager::numSounds && e.midiLearnId >= 0 && e.midiLearnId < DataManager::numSoundParams)
        {
            e.sounds[e.midiLearnSound].midiLearn[e.midiLearnId] = entry;
            e.rebuildSoundMidiMap (e.midiLearnSound);
        }
        e.midiLearnMode = false;
        e.midiLearnArmed = false;
        e.paramsChanged = true;
        viewCommandNotice.post();   // the editor hears of it on the message thread
        return;
    }

    const float v = (float) value / 127.0f;
    for (const auto& slot : e.sounds)
        slot.midiLearnList.forEachMatch (channel, controller, [&] (const MidiLearnAssignment& a)
        {
            setHostParameter (a.sound * DataManager::numSoundParams + a.id, v);
        });
    e.masterMidiLearnList.forEachMatch (channel, controller, [&] (const MidiLearnAssignment& a)
    {
        setHostParameter (DataManager::numSounds * DataManager::numSoundParams + a.id, v);
    });
}

void Quorbel_AudioProcessor::setHostParameter (int index, float value)
{
    // Audio thread: the parameter takes the value now, and its valueChanged writes and applies
    // the engine value as a host write does; the host hears of it from the message thread.
    const auto& params = getParameters();
    if (index < 0 || index >= params.size() || index >= numHostParams)
        return;
    params.getUnchecked (index)->setValue (value);
    markHostParamPending (index);
}

void Quorbel_AudioProcessor::markHostParamPending (int index) noexcept
{
    hostParamPending[index].store (true, std::memory_order_release);
    hostParamNotice.post();
}

void Quorbel_AudioProcessor::flushPendingHostParams()
{
    const auto& params = getParameters();
    const int count = juce::jmin (numHostParams, params.size());
    for (int i = 0; i < count; ++i)
        if (hostParamPending[i].load (std::memory_order_relaxed)
            && hostParamPending[i].exchange (false, std::memory_order_acq_rel))
        {
            auto* p = params.getUnchecked (i);
            // The value is already set; this is the host-notifying half of setValueNotifyingHost.
            p->sendValueChangedMessageToListeners (p->getValue());
        }
}

void Quorbel_AudioProcessor::changeProgramFromMidi (int index)
{
    // Loading the program file here is deliberate; the editor and the host hear of the new
    // program from the message thread. While another thread reads the whole program (a host
    // state request, a program saved) the change waits for a later block rather than mix two
    // programs in what that thread reads.
    if (! engine.programHandshake.tryBeginApply())
    {
        pendingMidiProgram = index;
        return;
    }
    pendingMidiProgram = -1;
    const auto file = engine.programList.fileForSlot (index);
    if (file != juce::File())
    {
        bool loaded = false;
        {
            const DataManager::EditorCallsHold hold (engine);
            loaded = loadProgramFile (file, true);
        }
        if (loaded)
            programLoadedNotice.post();
    }
    engine.programHandshake.endApply();
    takeEngineValuesIntoHostParams();
}

void Quorbel_AudioProcessor::takeEngineValuesIntoHostParams()
{
    // updateAllHostParams without the host call: each changed parameter takes the engine value
    // quietly (no echo back into the engine) and is marked pending. As there, the host is
    // handed only the values it may automate, and the tempo, which it reads.
    for (int s = 0; s < HostParams::sounds; ++s)
        for (int i = 0; i < HostParams::soundParams; ++i)
            if (auto* p = hostSoundParams[s][i]; p != nullptr && p->automatable)
            {
                const float v = engine.soundParamValues[s][i];
                if (v == p->get())
                    continue;
                const HostParams::QuietScope quiet;
                static_cast<juce::AudioProcessorParameter*> (p)->setValue (v);
                markHostParamPending (s * HostParams::soundParams + i);
            }

    for (int i = 0; i < quorbel::records::storedMasterValues; ++i)
        if (auto* p = hostMasterParams[i]; p != nullptr && (p->automatable || i == engine.masterParams.tempoIndex))
        {
            const float v = engine.masterParamValues[i];
            if (v == p->get())
                continue;
            const HostParams::QuietScope quiet;
            static_cast<juce::AudioProcessorParameter*> (p)->setValue (v);
            markHostParamPending (HostParams::sounds * HostParams::soundParams + i);
        }
}

//==============================================================================
void Quorbel_AudioProcessor::renderOutputMix (juce::AudioBuffer<float>& buffer)
{
    auto& e = engine;
    const int n = juce::jlimit (0, maxBlock, e.timing.blockSize);
    auto& meters = e.masterMeters;
    meters.beginBlock();

    float* outL = buffer.getNumChannels() > 0 ? buffer.getWritePointer (0) : nullptr;
    float* outR = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    const bool scopeOn = e.scopeSettings.spectrumMode.load (std::memory_order_relaxed) > 0;   // the scope's analyser is shown

    // Each enabled per-sound bus ("Sound_1".."Sound_4") carries its sound after volume and
    // fade, before the pan, only while the sound is taken off the main pair: a host that
    // connects every output to its master would otherwise hear the sound twice.
    float* soundOut[DataManager::numSounds] {};
    for (int s = 0; s < DataManager::numSounds; ++s)
        if (const auto* bus = getBus (false, 1 + s); bus != nullptr && bus->isEnabled() && bus->getNumberOfChannels() > 0)
        {
            const int ch = getChannelIndexInProcessBlockBuffer (false, 1 + s, 0);
            if (ch >= 0 && ch < buffer.getNumChannels())
                soundOut[s] = buffer.getWritePointer (ch);
        }

    // The capture rings are made with the engine (null only when the system refused the memory).
    // A sample is written only where it changes the ring, so pages that only ever held silence
    // are never touched and cost no memory.
    float* const masterRing = e.masterCapture.get();
    float* soundRings[DataManager::numSounds] {};
    bool anyRing = masterRing != nullptr;
    for (int s = 0; s < DataManager::numSounds; ++s)
    {
        soundRings[s] = e.soundCaptures[s].get();
        anyRing = anyRing || soundRings[s] != nullptr;
    }

    // A pan that is not gliding has the same gains all block; a sound that is off or whose
    // block is silent adds nothing, so its samples are not computed. Lanes and matrix rows of
    // the final mix may move "Pan" at any sample: such a sound takes its pan per sample.
    MasterMix::PanGains fixedGains[DataManager::numSounds];
    bool panMoving[DataManager::numSounds] {};
    bool audible[DataManager::numSounds] {};
    bool finalStage[DataManager::numSounds] {};     // lanes or matrix rows act in the final mix
    for (int s = 0; s < DataManager::numSounds; ++s)
    {
        auto& slot = e.sounds[s];
        audible[s] = slot.soundOn && ! e.sounds[s].render.blockSilent;
        finalStage[s] = e.finalMixStageActive (s);
        panMoving[s] = slot.pan.isSmoothing() || finalStage[s];
        if (! panMoving[s])
            fixedGains[s] = MasterMix::equalPowerPan (slot.pan.getTargetValue());
    }
    // A limiter whose detectors have settled to 0 gives 0 for a silent block and stays as it
    // is: such a block skips it.
    const bool limiterSettled = std::none_of (std::begin (audible), std::end (audible), [] (bool a) { return a; })
                                && e.limiterLeft.detector.envelope == 0.0f && e.limiterRight.detector.envelope == 0.0f;

    // Nothing sounds and nothing modulates: the block is silence, and the rings take silence
    // where it replaces sound. A sound whose final mix is modulated counts among the moving pans.
    const bool anyAudible = std::any_of (std::begin (audible), std::end (audible), [] (bool a) { return a; });
    const bool anyActive = std::any_of (std::begin (panMoving), std::end (panMoving), [] (bool a) { return a; });
    if (! anyAudible && ! anyActive && (limiterSettled || ! e.limiterLeft.enabled))
    {
        if (anyRing)
        {
            MasterMix::writeSilence (masterRing, n, scopePhase, e.scopeLoopSamples);
            for (int s = 0; s < DataManager::numSounds; ++s)
                if (e.sounds[s].soundOn)
                    MasterMix::writeSilence (soundRings[s], n, scopePhase, e.scopeLoopSamples);
        }
        if (scopeOn)
            for (int j = 0; j < n; ++j)
                pushScopeSample (e.spectrum, 0.0f);
        for (int s = 0; s < DataManager::numSounds; ++s)
            if (soundOut[s] != nullptr)
                std::fill (soundOut[s], soundOut[s] + n, 0.0f);
        if (outL != nullptr) std::fill (outL, outL + n, 0.0f);
        if (outR != nullptr) std::fill (outR, outR + n, 0.0f);
        e.master.volume.skip (n);
    }
    else
    {
        for (int j = 0; j < n; ++j)
        {
            const uint32_t pos = anyRing ? MasterMix::capturePosition (j, scopePhase, e.scopeLoopSamples) : 0;
            const float v = e.master.volume.getNextValue();
            float L = 0.0f, R = 0.0f;

            for (int s = 0; s < DataManager::numSounds; ++s)
            {
                auto& slot = e.sounds[s];
                if (finalStage[s] && slot.soundOn)
                    e.runFinalMixStage (s, j);

                // A gliding pan moves on every sample; its gains are worked out only for a sound
                // that adds something.
                const float pan = panMoving[s] ? slot.pan.getNextValue() : 0.0f;
                if (! audible[s])
                {
                    if (slot.soundOn)
                        MasterMix::writeCapture (soundRings[s], pos, 0.0f);
                    if (soundOut[s] != nullptr)
                        soundOut[s][j] = 0.0f;
                    continue;
                }
                const auto gains = panMoving[s] ? MasterMix::equalPowerPan (pan) : fixedGains[s];
                const float x = v * e.soundBlocks[s][j] * fadeGain;
                MasterMix::writeCapture (soundRings[s], pos, gains.capture * x);
                if (soundOut[s] != nullptr)
                    soundOut[s][j] = slot.mainOutEnabled ? 0.0f : x;
                if (slot.mainOutEnabled)
                {
                    L += x * gains.left;
                    R += x * gains.right;
                }
            }

            if (e.limiterLeft.enabled && ! limiterSettled)
            {
                const float inL = L, inR = R;
                L = e.limiterLeft.processSample (&inL, &inL);
                R = e.limiterRight.processSample (&inR, &inR);
            }

            meters.addSample (L, R);
            if (outL != nullptr) outL[j] = L;
            if (outR != nullptr) outR[j] = R;

            const float mono = (L + R) * 0.5f;
            MasterMix::writeCapture (masterRing, pos, mono);
            if (scopeOn)
                pushScopeSample (e.spectrum, mono);
        }
    }

    meters.endBlock (n, (uint32_t) e.playSampleCounter);
    e.master.left.peak = juce::jmax (e.master.left.peak, meters.blockPeakLeft);
    e.master.right.peak = juce::jmax (e.master.right.peak, meters.blockPeakRight);
    e.master.left.average = meters.averageLeft;
    e.master.right.average = meters.averageRight;
}
