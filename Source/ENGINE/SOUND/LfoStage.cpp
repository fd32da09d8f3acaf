// The LFO stage: once per block, every LFO of every sound that is on, sample by sample, into
// its unipolar and bipolar traces (modulation sources), with the matrix rows and automation
// lanes of the LFOs' own parameters (stage 4) applied at each sample, so LFOs can modulate each
// other. Audio thread; nothing here allocates.

#include "ENGINE/DataManager.h"
#include "ENGINE/SOUND/EngineMaths.h"

#include <cmath>

namespace
{
    constexpr int lfoStage = 4;

    using EngineMaths::frac;
}

void DataManager::processLfos()
{
    const int n = juce::jlimit (0, maxBlockSize, timing.blockSize);
    const double rate = timing.sampleRate > 0.0 ? timing.sampleRate : 44100.0;

    for (int s = 0; s < numSounds; ++s)
    {
        auto& slot = sounds[s];
        if (! slot.soundOn)
            continue;
        const auto& player = slot.midiPlayer;

        // One LFO after the other, each for the whole block: LFO k reads the finished traces
        // of LFOs 0..k-1.
        for (int k = 0; k < 4; ++k)
        {
            auto& l = slot.render.lfos[k];
            if (! l.on)
                continue;
            auto& r = l.run;

            const bool synced = l.speedBars > 0.0;
            if (synced)
            {
                r.scaledRate = 32.0 * l.speedBars;
                r.phaseBase = frac (l.speedBars * playBeats);
                r.period = timing.samplesPerEightBars / r.scaledRate;
                r.syncedStep = r.period > 0.0 ? 1.0 / r.period : 0.0;
            }
            else
            {
                const double hz = juce::jmax (0.0, l.rateHz);
                r.period = hz > 0.0 ? rate / hz : 0.0;
                r.freeStep = hz / rate;
            }
            if (! l.retrigger)
            {
                r.retriggerOffset = 0.0;
                r.oneShotFinished = false;
            }
            const auto wholePeriod = (uint32_t) juce::jlimit (0.0, 4294967295.0, r.period);

            for (int j = 0; j < n; ++j)
            {
                if (slot.soundOn)
                    runModulationStep (s, j, lfoStage);
                ++r.sampleCounter;

                if (l.retrigger && player.triggerLane[j] != 0)
                {
                    if (synced)
                        r.retriggerOffset = 32.0 - (j * r.syncedStep + r.phaseBase);
                    else
                    {
                        r.retriggerOffset = 0.0;
                        r.freePhase = 0.0;
                    }
                    r.cycleCount = 0;
                    r.oneShotFinished = false;
                    r.sampleCounter = 0;
                }

                double raw;
                if (synced)
                    raw = j * r.syncedStep + r.phaseBase;
                else
                {
                    r.freePhase = frac (r.freePhase + r.freeStep);
                    r.phaseBase = raw = r.freePhase;
                }
                r.phase = frac (raw + l.phase + r.retriggerOffset + 64.0);
                r.warpedPhase = slot.curves.shape (r.phase, l.phaseWarp.getNextValue(), l.phaseShape);

                r.cycle = wholePeriod > 0 && r.sampleCounter % wholePeriod == 0;
                if (r.cycle)
                {
                    ++r.cycleCount;
                    if (l.retrigger && l.oneShot && r.cycleCount > 1)
                        r.oneShotFinished = true;
                    // The length modulo and the smoothing are read at each sample: matrix rows and
                    // lanes of this stage rewrite them inside the block.
                    const auto modulo = (uint32_t) juce::jmax (1, l.lengthModulo);
                    r.randomIndex = (l.seed == 0 || l.wave == 8) ? lfoRandom.next()
                                                                 : (int) (r.cycleCount % modulo) + l.seed;
                }

                double out = r.previousOutput;
                if (! r.oneShotFinished)
                {
                    const double c = l.smoothingCoefficient;
                    r.value = lfoWaveform (s, r.warpedPhase, l.wave, r.randomIndex, k, j);
                    const double w = slot.curves.shape (r.value, l.ampWarp.getNextValue(), l.ampShape);
                    out = ((2.0 * w - 1.0) * l.amount + l.shift) * c + (1.0 - c) * r.previousOutput;
                }
                r.previousOutput = out;

                if (l.retrigger)
                {
                    const double attackSamples = l.attack * timing.samplesPerBar;
                    r.attackGain = attackSamples > 0.0 ? juce::jlimit (0.0, 1.0, (double) player.countLane[j] / attackSamples) : 1.0;
                    out *= r.attackGain;
                }

                r.bipolar = out;
                r.unipolar = (out + 1.0) * 0.5;
                if (player.playing)
                {
                    l.bipolar[j] = (float) r.bipolar;
                    l.unipolar[j] = (float) r.unipolar;
                }

                if (lfoDisplayOn && s == currentSound && ((uint32_t) playSampleCounter + (uint32_t) j) % 512u == 0)
                {
                    r.displayIndex = (r.displayIndex + 1) % 64;
                    r.displayHistory[r.displayIndex] = (float) r.unipolar;
                }
            }
        }
    }
}
