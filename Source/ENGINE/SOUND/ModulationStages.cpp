// The modulation stages: the automation lanes and the matrix rows that reach the parameters
// of one group of modules at sample resolution, the sources the rows read, and the curve
// sources read at the note position.

#include "ENGINE/DataManager.h"
#include "ENGINE/SOUND/EngineMaths.h"
#include "PARAMS/ModMatrixEngine.h"

#include <cmath>

namespace
{
    // The lanes act while the sound's sequencer and the sequencer run, and only when the
    // stepping gave them this block's values.
    bool lanesRun (const DataManager& e, int s) noexcept
    {
        const auto& slot = e.sequencer.slots[s];
        return slot.sequencerOn != 0 && e.sequencer.playing != 0 && slot.lanesCurrent;
    }
}

void DataManager::applyAutomationLanes (int s, int j, int stage)
{
    if (s < 0 || s >= numSounds || j < 0 || j >= maxBlockSize)
        return;
    for (auto& lane : sequencer.slots[s].lanes)
    {
        if (lane.enabled == 0)
            continue;
        const int target = lane.targetId;
        if (target < 0 || target >= soundParams.definedParamCount)
            continue;
        const auto& d = soundParams[target];
        if (d.automatable == 0 || d.automationStage != stage)
            continue;
        const float e = (float) (lane.minimum + lane.blockValues[j] * (lane.maximum - lane.minimum));
        if (soundParamValues[s][target] != e || lane.force != 0)
        {
            soundParamValues[s][target] = juce::jlimit (0.0f, 1.0f, e);
            applyParameter (s, target, false, 0.0, false, true);
            // The open editor's refresh reads the mark (and rebuilds the target's cell). The
            // editor-open flag stands for the view refresh, which only undo applies would raise:
            // the page would never follow a lane. A new editor draws every cell anyway.
            if (s == currentSound && editorOpen.load (std::memory_order_relaxed))
                lane.changed = 1;
        }
    }
}

void DataManager::runModulationStep (int s, int j, int stage)
{
    if (! sounds[s].soundOn)
        return;
    const bool lanes = lanesRun (*this, s);
    const auto& matrix = soundMatrices[s];
    if (matrix.matrixOn == 0)
    {
        if (lanes)
            applyAutomationLanes (s, j, stage);
        return;
    }
    const int rate = juce::jmax (1, (int) matrix.matrixRefreshRate);
    if (j % rate != 0)
        return;
    if (lanes)
        applyAutomationLanes (s, j, stage);
    MatrixEngine::runMatrixStage (*this, s, stage, j);
}

void DataManager::runFinalMixStage (int s, int j)
{
    const bool lanes = lanesRun (*this, s);
    const auto& matrix = soundMatrices[s];
    if (matrix.matrixDeployed == 0)
    {
        if (lanes)
            applyAutomationLanes (s, j, 5);
        return;
    }
    if (j % juce::jmax (1, (int) matrix.matrixRefreshRate) != 0)
        return;
    if (lanes)
        applyAutomationLanes (s, j, 5);
    MatrixEngine::runMatrixStage (*this, s, 5, j);
}

float DataManager::curveSourceValue (int s, int curve, int j) const
{
    if (s < 0 || s >= numSounds || curve < 0 || curve >= SoundSlot::numCurves)
        return 0.0f;
    const auto* c = sounds[s].curves.find (curve);
    if (c == nullptr)
        return 0.0f;
    const int sample = juce::jlimit (0, maxBlockSize - 1, j);
    double x = 0.0;
    if (c->settings.beatLoop != 0)
    {
        x = EngineMaths::beatLoopPosition (beatPositionLane[sample], c->settings.lengthBeats);
    }
    else if (c->settings.lengthSamples > 0)
    {
        x = (float) sounds[s].midiPlayer.countLane[sample] / (float) c->settings.lengthSamples;
    }
    return sounds[s].curves.evaluate (curve, x);
}

void DataManager::fillModulationSources (int s)
{
    auto& blocks = modSources[s];
    auto& slot = sounds[s];
    const auto& player = slot.midiPlayer;
    const int n = juce::jlimit (0, maxBlockSize, timing.blockSize);
    if (! slot.soundOn)
        return;
    // The wheel and macro ramps go on from block to block, not only when their parameter is
    // applied: a block written once would replay its ramp from the old value in every later block.
    slot.modWheelRamp.carryOn (n);
    slot.macroRamps.carryOn (n);
    const float perSample = (float) (1.0 / (timing.sampleRate > 0.0 ? timing.sampleRate : 44100.0));
    for (int j = 0; j < n; ++j)
    {
        blocks.audio[j] = monoInput[j];
        blocks.noteLength[j] = juce::jmin (1.0f, (float) player.countLane[j] * perSample);
    }
    blocks.pitchBend[0] = soundParamValues[s][28];
    blocks.aftertouch[0] = player.aftertouch;
}

// Points every source code of every sound's matrix at its block buffer (once, at start-up).
void wireModulationSources (DataManager& e)
{
    for (int s = 0; s < DataManager::numSounds; ++s)
    {
        auto& slot = e.sounds[s];
        auto& src = e.soundMatrices[s].sourceBuffers;
        auto& player = slot.midiPlayer;
        auto& blocks = e.modSources[s];
        std::fill (std::begin (src), std::end (src), nullptr);

        for (int k = 0; k < 4; ++k)
            src[k] = slot.render.lfos[k].unipolar;
        src[4] = slot.envelopes[2].output;
        src[5] = slot.envelopes[0].output;
        src[6] = slot.envelopes[1].output;
        src[7] = slot.envelopes[3].output;
        src[8] = slot.render.oscTraces[0];
        src[9] = slot.render.oscTraces[1];
        src[10] = blocks.audio;
        src[11] = player.velocityNormLane;
        src[12] = player.gateLane;
        src[13] = player.noteNormLane;
        src[14] = player.random1Lane;
        src[15] = player.random2Lane;
        src[16] = player.alternateLane;
        src[17] = blocks.constant;
        src[18] = blocks.pitchBend;
        src[19] = blocks.aftertouch;
        src[20] = slot.modWheelRamp.block;
        for (int k = 0; k < 4; ++k)
            src[21 + k] = slot.macroRamps.blocks[k];
        src[25] = player.seqCvLane;
        for (int k = 0; k < 8; ++k)
            src[26 + k] = e.sequencer.slots[s].lanes[k].blockValues;
        src[50] = blocks.noteLength;
        src[51] = slot.render.ducking.trace;
        src[52] = blocks.compressorGainReduction;

        auto* engine = &e;
        e.soundMatrices[s].curveSource = [engine, s] (int curve, int sample) { return engine->curveSourceValue (s, curve, sample); };
    }
}
