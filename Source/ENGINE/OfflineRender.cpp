// The processor's offline renderers: one note of a sound into a wavetable, a sound with its
// sequencer into the process-wide render buffer, and a sound's sequenced notes as a MIDI file.
// Each runs the block steps on the own transport at 2,048 samples, outside the audio callback;
// its caller sets offlineRendering first and the renderer clears it. Tables that a block asked
// for are built before the next block, so a render does not depend on the worker's timing.

#include "ENGINE/PluginProcessor.h"

namespace
{
    constexpr int renderBlock = 2048;
    constexpr unsigned maxBounceSamples = 1761951;
    constexpr int wavetableBlocks = 256;
    constexpr double wavetableTempo = 161.4990234375;
    constexpr int wavetableNote = 17;
    constexpr double wavetableFineSemitones = -0.234423;
    constexpr int ticksPerQuarter = 960;

    // Sound parameter ids read here.
    constexpr int midiSidechainOnId = 295, midiSidechainSoundId = 296;
    constexpr int compressorOnId = 281, compressorSidechainSoundId = 285;

    unsigned bounceBlocks (unsigned length) noexcept
    {
        return juce::jmin (length, maxBounceSamples) / (unsigned) renderBlock + 1;
    }
}

void Quorbel_AudioProcessor::startOfflineTransport()
{
    auto& e = engine;
    e.ownTransport = true;
    e.hostTransport = false;
    e.hostWasPlaying = false;
    e.processingActive = true;
}

void Quorbel_AudioProcessor::resetOfflineTransport()
{
    auto& e = engine;
    e.playSampleCounter = 0;
    e.playBeats = e.wrapBeats = 0.0;
    e.playBar = e.previousPlayBar = 0;
}

void Quorbel_AudioProcessor::silencePlayer (int sound)
{
    if (auto* env = engine.sounds[sound].midiPlayer.envelope)
    {
        env->active = false;
        env->fadingOut = true;
        env->fadeLength = 0;
        env->fadeCount = 0;
    }
}

void Quorbel_AudioProcessor::renderSoundToWavetable (int sound, int generator)
{
    auto& e = engine;
    const StateGate::ReplaceScope replace (e.stateGate);   // a block already running ends first
    const int s = juce::jlimit (0, DataManager::numSounds - 1, sound);
    const int g = juce::jlimit (0, 1, generator);

    e.sequencer.resetPlayState();
    e.ensureRenderRings();   // the note is rendered into its ring, then copied from there
    startOfflineTransport();
    resetOfflineTransport();
    const double tempo = e.timing.tempo;
    e.setTempo (wavetableTempo, false);
    e.setBlockSize (renderBlock);

    // Pitch to MIDI note 17 with a period of exactly 2,048 samples at 44.1 kHz, set in the
    // sound's pitch fields and restored after: the parameter apply would copy the values into
    // the linked sounds in poly mode.
    auto& slot = e.sounds[s];
    auto& pitch = slot.settings;
    auto& osc = slot.render.osc[g];
    const int keptOctave = pitch.octave;
    const double keptSemitones = pitch.semitones, keptFine = pitch.fineTune;
    const double keptGenerator[3] = { osc.octave, osc.semitones, osc.finePitch };
    pitch.octave = 0;
    pitch.semitones = 0.0;
    pitch.fineTune = wavetableFineSemitones;
    e.recomputeSoundPitch (s);
    osc.octave = osc.semitones = osc.finePitch = 0.0;

    auto& player = slot.midiPlayer;
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (juce::jlimit (1, 16, player.channel), wavetableNote, (juce::uint8) 127), 0);

    for (int k = 0; k < wavetableBlocks; ++k)
    {
        updateTransport (true);
        computeBeatLanes();
        if (k == 0)
            player.collectNotes (note);
        player.step();
        e.stepLfosAndEnvelopes();
        if (e.audioHooks.renderSound)
            e.audioHooks.renderSound (s);
        e.runPendingTableBuilds();
        e.playSampleCounter += renderBlock;
    }

    if (auto* target = e.renderBufferData())
        if (const auto* ring = e.soundRenderRings[s].get())
            std::memcpy (target, ring, sizeof (float) * (size_t) (wavetableBlocks * renderBlock));

    e.setTempo (tempo, false);
    pitch.octave = keptOctave;
    pitch.semitones = keptSemitones;
    pitch.fineTune = keptFine;
    e.recomputeSoundPitch (s);
    osc.octave = keptGenerator[0];
    osc.semitones = keptGenerator[1];
    osc.finePitch = keptGenerator[2];
    e.offlineRendering = false;
}

void Quorbel_AudioProcessor::bounceSound (int sound, unsigned length)
{
    auto& e = engine;
    const StateGate::ReplaceScope replace (e.stateGate);   // a block already running ends first
    float* const target = e.renderBufferData();
    if (e.sharedTables.renderBuffer != nullptr)
        e.sharedTables.renderBuffer->clear();

    const unsigned blocks = bounceBlocks (length);
    startOfflineTransport();
    const int s = juce::jlimit (0, DataManager::numSounds - 1, sound);
    silencePlayer (s);
    std::fill (std::begin (e.soundBlocks[s]), std::end (e.soundBlocks[s]), 0.0f);
    e.setBlockSize (renderBlock);
    resetOfflineTransport();

    // The sound, then the sources its side-chains listen to, in ascending order.
    juce::Array<int> list { s };
    const auto& v = e.soundParamValues[s];
    auto addSource = [&] (int onId, int sourceId)
    {
        if (v[onId] < 0.5f)
            return;
        const int source = e.soundParams[sourceId].getChoiceIndex (v[sourceId]) - 1;
        if (source >= 0 && source < DataManager::numSounds)
            list.addIfNotAlreadyThere (source);
    };
    addSource (midiSidechainOnId, midiSidechainSoundId);
    addSource (compressorOnId, compressorSidechainSoundId);
    list.sort();

    for (unsigned k = 0; k < blocks; ++k)
    {
        updateTransport (true);
        if (e.audioHooks.advanceSequencers)
            e.audioHooks.advanceSequencers();
        computeBeatLanes();
        for (int t : list)
            e.sounds[t].midiPlayer.step();
        e.stepLfosAndEnvelopes();
        if (e.audioHooks.renderSound)
            for (int t : list)
                e.audioHooks.renderSound (t);
        e.runPendingTableBuilds();

        if (target != nullptr)
        {
            const size_t at = (size_t) k * renderBlock;
            if (at + renderBlock <= (size_t) DataManager::captureLength)
                std::memcpy (target + at, e.soundBlocks[s], sizeof (float) * renderBlock);
        }
        e.playSampleCounter += renderBlock;
    }
    e.offlineRendering = false;
}

void Quorbel_AudioProcessor::exportSoundMidi (int sound, unsigned length, juce::File file)
{
    writeSoundMidi (sound, length, file, false);
}

void Quorbel_AudioProcessor::exportPatternMidi (int sound, juce::File file)
{
    auto& m = engine.sequencer;
    auto& chain = m.slots[juce::jlimit (0, DataManager::numSounds - 1, sound)].chain;
    const auto chainWas = chain.chainOn;
    const StateGate::ReplaceScope replace (engine.stateGate);   // no block sees the chain held off
    chain.chainOn = 0;
    const double beats = m.rateBeats[m.currentRate (sound)];
    writeSoundMidi (sound, (unsigned) std::ceil (beats * engine.timing.samplesPerBeat), file, true);
    chain.chainOn = chainWas;
}

void Quorbel_AudioProcessor::writeSoundMidi (int sound, unsigned length, const juce::File& file, bool patternOnly)
{
    auto& e = engine;
    const StateGate::ReplaceScope replace (e.stateGate);   // a block already running ends first
    const unsigned blocks = bounceBlocks (length);
    startOfflineTransport();
    const int s = juce::jlimit (0, DataManager::numSounds - 1, sound);
    silencePlayer (s);
    e.setBlockSize (renderBlock);
    resetOfflineTransport();

    auto& player = e.sounds[s].midiPlayer;
    // The factor by which the pattern's steps run against the beat: 1 at "16" (four beats a
    // pattern), 2 at "32", 0.5 at "8". Taken once, from the pattern current as the export
    // starts, not at each sample: a time is the transport's beat times this factor, so a chain
    // moving on to a pattern of another rate would send times backwards and the sort would
    // mix the two patterns' notes.
    const double speed = e.sequencer.rateBeats[e.sequencer.currentRate (s)] > 0.0f
                             ? 4.0 / e.sequencer.rateBeats[e.sequencer.currentRate (s)] : 1.0;
    juce::MidiMessageSequence sequence;
    double endTime = 0.0;

    for (unsigned k = 0; k < blocks; ++k)
    {
        updateTransport (true);
        if (e.audioHooks.advanceSequencers)
            e.audioHooks.advanceSequencers();
        computeBeatLanes();
        player.step();

        for (int i = 0; i < renderBlock; ++i)
        {
            if (patternOnly && (unsigned) k * renderBlock + (unsigned) i >= length)
                break;
            const double t = speed * e.beatPositionLane[i] * ticksPerQuarter;
            endTime = t;
            const int noteNumber = ((int) player.noteLane[i]) & 0x7f;
            const auto vel = (juce::uint8) juce::jmin (player.velocityLane[i] & 0xff, 127);
            if (player.triggerLane[i] != 0)
                sequence.addEvent (juce::MidiMessage::noteOn (1, noteNumber, vel), t);
            if (player.releaseLane[i] != 0)
                sequence.addEvent (juce::MidiMessage::noteOff (1, noteNumber, vel), t);
        }
        e.playSampleCounter += renderBlock;
    }

    sequence.updateMatchedPairs();
    if (patternOnly)
    {
        // A note still sounding at the pattern's end ends there.
        for (int i = sequence.getNumEvents(); --i >= 0;)
            if (auto* event = sequence.getEventPointer (i); event->message.isNoteOn() && event->noteOffObject == nullptr)
                sequence.addEvent (juce::MidiMessage::noteOff (1, event->message.getNoteNumber()), juce::jmax (endTime, event->message.getTimeStamp()));
        sequence.updateMatchedPairs();
    }
    sequence.sort();
    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarter);
    midiFile.addTrack (sequence);

    if (auto out = file.createOutputStream())
    {
        out->setPosition (0);
        out->truncate();
        midiFile.writeTo (*out, 1);
    }
    e.offlineRendering = false;
}

void Quorbel_AudioProcessor::installOfflineRenderers()
{
    engine.renderWavetableCallback = [this] (int sound, int generator) { renderSoundToWavetable (sound, generator); };
    engine.bounceCallback = [this] (int sound, unsigned length) { bounceSound (sound, length); };
    engine.exportMidiCallback = [this] (int sound, unsigned length, juce::File file) { exportSoundMidi (sound, length, file); };
    engine.exportPatternMidiCallback = [this] (int sound, juce::File file) { exportPatternMidi (sound, file); };
}
