#include "ENGINE/DataManager.h"
#include "ENGINE/AudioPathIds.h"

#include <cmath>

void DataManager::linkAudioPath()
{
    for (int s = 0; s < numSounds; ++s)
    {
        auto& slot = sounds[s];
        auto& player = slot.midiPlayer;
        player.soundIndex = s;
        player.setChannelChoice (0);
        player.blockSize = &timing.blockSize;
        player.soundOn = &slot.soundOn;
        player.envelope = &slot.envelopes[0];

        for (auto& g : slot.generators)
        {
            g.monoInput = monoInput;
            g.leftInput = leftInput;
            g.rightInput = rightInput;
            g.syncText.sampleRate = &timing.sampleRate;
        }
    }
    std::memset (beatPositionLane, 0, sizeof (beatPositionLane));
    updateDeclick();

    // The master limiter as start-up sets it: a limiter at -12 dB, instant attack,
    // 1 ms release, no knee or makeup, switched on.
    for (auto* limiter : { &limiterLeft, &limiterRight })
    {
        limiter->processorType = CDynamicsProcessor::limiter;
        limiter->threshold = -12.0f;
        limiter->attackMs = 0.0f;
        limiter->releaseMs = 1.0f;
        limiter->ratio = 10.0f;
        limiter->makeupGainDb = 0.0f;
        limiter->kneeWidth = 0.0f;
        limiter->detectMode = 0;
        limiter->enabled = true;
        limiter->updateDetector();
    }
}

void DataManager::prepareAudioPath()
{
    const double rate = timing.sampleRate;
    for (auto& slot : sounds)
    {
        for (auto& e : slot.envelopes)
            e.setSampleRate (rate);
        slot.midiPlayer.setGlideTime (slot.midiPlayer.glideMs, rate);
        for (auto& g : slot.generators)
        {
            g.bandFilter.sampleRate = rate;
            g.bandFilter.reset();
            g.bandFilter.needsDesign = true;
        }
        slot.spectral.setSampleRate (rate);
        slot.phaser.sampleRate = (int32_t) rate;
        slot.phaser.setRate (slot.phaser.rateHz);
        slot.eq.sampleRate = (int32_t) rate;
    }
    for (auto* limiter : { &limiterLeft, &limiterRight })
    {
        limiter->sampleRate = (int32_t) rate;
        limiter->reinitDetector();
    }
    updateDeclick();
}

void DataManager::updateDeclick()
{
    const int declic = (int) appFolders.prefs.declic.getValue();
    for (auto& slot : sounds)
        applyDeclick (slot.envelopeList, timing.sampleRate, declic);
}

void DataManager::applyAudioPathParameter (int s, int id, double offset)
{
    if (s < 0 || s >= numSounds || id < 0 || id >= numSoundParams)
        return;
    auto& slot = sounds[s];
    const float v = juce::jlimit (0.0f, 1.0f, (float) (soundParamValues[s][id] + offset));

    switch (id)
    {
        case AudioPathIds::patchOnOff:
            slot.soundOn = v >= 0.5f;
            slot.pendingOff = false;
            if (! slot.soundOn)
            {
                auto& amp = slot.envelopes[0];   // reset without a fade
                amp.active = false;
                amp.fadingOut = false;
            }
            break;
        case AudioPathIds::portamentoMode:
            slot.midiPlayer.setPortamentoMode (soundParams[id].getChoiceIndex (v));
            break;
        case AudioPathIds::portamentoTime:
            slot.midiPlayer.setGlideTime ((float) soundParams[id].fromNormalised (v), timing.sampleRate);
            break;
        case AudioPathIds::disableMainOut:
            slot.mainOutEnabled = v < 0.5f;
            break;
        case AudioPathIds::midiChannel:
            slot.midiPlayer.setChannelChoice (soundParams[id].getChoiceIndex (v));
            break;
        case AudioPathIds::modWheel:
            slot.midiPlayer.modWheel = v;
            slot.modWheelRamp.render (v, timing.blockSize);
            break;
        case AudioPathIds::pan:
            slot.pan.setTargetValue (v);
            break;
        case AudioPathIds::dispatch:
            dispatchCode = soundParams[id].getChoiceIndex (v);
            stopAllPlayers();
            break;
        default:
            break;
    }
}

void DataManager::applySoundParameter (int s, int id, bool interactive, double offset, bool isModulation, bool notify)
{
    if (audioHooks.applyParameter)
        audioHooks.applyParameter (s, id, interactive, offset, isModulation, notify);
    else
    {
        applyAudioPathParameter (s, id, offset);
        if (id >= 100 && id < 280)
            applyGeneratorParam (s, id, interactive, offset, isModulation, notify);
        else
            applyRenderParam (s, id, offset, isModulation);
    }
}

void DataManager::applyMasterVolumeAndLimiter (int id)
{
    if (id < 0 || id > 4)
        return;
    // Stored values are normalised; the descriptor gives the gain, switch or time in units.
    const float v = (float) masterParams[id].fromNormalised (masterParamValues[id]);
    switch (id)
    {
        case 0: master.volume.setTargetValue (v); break;
        case 1: limiterLeft.enabled = limiterRight.enabled = v != 0.0f; break;
        case 2: limiterLeft.threshold = limiterRight.threshold = 20.0f * std::log10 (juce::jmax (1.0e-6f, v)); break;
        case 3: limiterLeft.attackMs = limiterRight.attackMs = v; break;
        case 4: limiterLeft.releaseMs = limiterRight.releaseMs = v; break;
        default: break;
    }
    if (id >= 1)
    {
        limiterLeft.updateDetector();
        limiterRight.updateDetector();
    }
}

void DataManager::stopAllPlayers()
{
    for (auto& slot : sounds)
        slot.midiPlayer.stop();
    oldestNotes.clear();
}

void DataManager::rebuildSoundMidiMap (int s)
{
    if (s >= 0 && s < numSounds)
        sounds[s].midiLearnList.rebuild (s, sounds[s].midiLearn);
}

void DataManager::rebuildMasterMidiMap()
{
    masterMidiLearnList.rebuild (-1, masterMidiLearn);
}

void DataManager::stepLfosAndEnvelopes()
{
    for (int s = 0; s < numSounds; ++s)
        fillModulationSources (s);
    if (audioHooks.processLfos)
        audioHooks.processLfos();
    if (audioHooks.processNoteReleases)
        audioHooks.processNoteReleases();
    else
        stepEnvelopes();
}

void DataManager::stepEnvelopes()
{
    const int n = juce::jlimit (0, maxBlockSize, timing.blockSize);
    for (auto& slot : sounds)
    {
        if (! slot.soundOn)
            continue;
        const auto& player = slot.midiPlayer;
        for (auto& env : slot.envelopes)
        {
            if (! env.enabled)
                continue;
            for (int j = 0; j < n; ++j)
            {
                env.tick (j);
                if (player.triggerLane[j] != 0)
                    env.trigger();
                if (player.releaseLane[j] != 0)
                    env.release();
            }
        }
    }
}

void DataManager::setAudioBlockSize (int n)
{
    if (n <= 0 || n > maxBlockSize || n == timing.blockSize)
        return;
    timing.blockSize = n;
    timing.updateDerived();
}

void DataManager::setAudioTempo (double bpm)
{
    bpm = juce::jlimit (20.0, 300.0, bpm);
    if (bpm == timing.tempo)
        return;
    timing.tempo = bpm;
    timing.updateDerived();
}
