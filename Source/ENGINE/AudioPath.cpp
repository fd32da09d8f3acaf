#include "ENGINE/DataManager.h"
#include "ENGINE/AudioPathIds.h"
#include "PARAMS/ModMatrixEngine.h"

#include <cmath>

void DataManager::initMidiPlayers()
{
    // Their note lists are fixed arrays, made with the players: nothing to make room for.
    for (int s = 0; s < numSounds; ++s)
    {
        auto& slot = sounds[s];
        auto& player = slot.midiPlayer;
        player.soundIndex = s;
        player.setChannelChoice (0);
        player.blockSize = &timing.blockSize;
        player.soundOn = &slot.soundOn;
        player.envelope = &slot.envelopes[0];
        player.clearLanes();
    }
}

void DataManager::linkAudioPath()
{
    for (auto& slot : sounds)
    {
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

    // The master limiter's fixed settings: a limiter with ratio 10, no knee or makeup. Its
    // switch, threshold, attack and release (-12 dB, 0 ms and 1 ms until then) are master
    // parameters 1 to 4, which start-up's initAllSounds applies from their defaults after this,
    // and start-up leaves them so: setting -12 dB / 0 ms / 1 ms once more after the defaults
    // would make the heard limiter differ from the "Limit" the master strip shows.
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

void DataManager::updateDeclick()
{
    const int declic = (int) appFolders.prefs.declic.getValue();
    for (auto& slot : sounds)
        applyDeclick (slot.envelopeList, timing.sampleRate, declic);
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
        // A threshold value of 0 (the bottom of the strip) is held at -120 dB, not 20 log10 (0),
        // minus infinity: the limit is as good as silence either way, and the limiter panel and
        // its value dialog show and take a number.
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
    // The held notes of the oldest-note sharing go with the players' own: left behind, a
    // later note-off would be sent to a sound that no longer holds its note.
    oldestNotes.clear();
}

void DataManager::stopAllPlayersFromAnyThread()
{
    // The players belong to the audio thread: asked from another thread (the page, a host
    // write before the block), they stop at the start of the next block, before its notes.
    if (stateGate.isInBlockOnThisThread())
        stopAllPlayers();
    else
        stopAllPlayersHook();
}

void DataManager::rebuildSoundMidiMap (int s)
{
    if (s < 0 || s >= numSounds)
        return;
    sounds[s].midiLearnList.rebuild (s, sounds[s].midiLearn);
    stateGate.waitForRunningBlock();   // the replaced list is no longer read
}

void DataManager::rebuildMasterMidiMap()
{
    masterMidiLearnList.rebuild (-1, masterMidiLearn);
    stateGate.waitForRunningBlock();
}

void DataManager::stepLfosAndEnvelopes()
{
    ++blockSerial;
    for (int s = 0; s < numSounds; ++s)
        fillModulationSources (s);
    if (audioHooks.processLfos)
        audioHooks.processLfos();
    processNoteReleases();
}
