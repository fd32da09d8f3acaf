// Parameter values into the sound engine's state: the oscillator ids 100..279 (the generator
// handler of the parameter apply).

#include "ENGINE/DataManager.h"
#include "ENGINE/SOUND/EngineMaths.h"

#include <cmath>

namespace
{
    constexpr int firstGeneratorId = 100;
    constexpr int generatorBlock = 90;

    double dbToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }

    void setSmoothed (SmoothedFloat& s, float target, bool jump) noexcept
    {
        if (jump)
            s.setCurrentAndTargetValue (target);
        else
            s.setTargetValue (target);
    }

    // The generator's warp flags, and the render's copies of them; switching the warp off
    // puts the cycle multiplier back to 1.
    void updateWarp (OscillatorState& v, Generator& gen, bool warpOn) noexcept
    {
        v.cyclesOn = warpOn;
        gen.updateWarpFlags (warpOn, v.phaseShape, v.ampShape);
        v.phaseWarpOn = gen.phaseWarpActive;
        v.ampWarpOn = gen.ampWarpActive;
    }

    // Play and loop ranges of a sampler slot in frames, from its fractions.
    void updateSampleRange (Generator& g) noexcept { g.updateSampleRange(); }
}

void DataManager::applyGeneratorParam (int s, int id, bool fromInterface, double offset, bool modulating, bool)
{
    if (s < 0 || s >= numSounds || id < firstGeneratorId || id >= firstGeneratorId + 2 * generatorBlock
        || id >= soundParams.definedParamCount)
        return;
    const int g = id < firstGeneratorId + generatorBlock ? 0 : 1;
    const int o = id - firstGeneratorId - g * generatorBlock;
    auto& slot = sounds[s];
    auto& v = slot.render.osc[g];
    auto& gen = slot.generators[g];

    auto& stored = soundParamValues[s][id];
    stored = juce::jlimit (0.0f, 1.0f, stored);
    const double n = juce::jlimit (0.0, 1.0, (double) stored + offset);
    const double value = soundParams[id].fromNormalised (n);
    const bool on = value != 0.0;
    const int whole = (int) value;
    const bool jump = ! modulating;

    const auto rebuildRule = [&] (bool kindChanged, bool waveChanged)
    {
        auto& w = gen.wave;
        if (v.kind == 5)
            w.rebuildRequested.store (true);
        else if (v.kind == 4)
        {
            const float sh = v.shape.getCurrentValue();
            const int size = juce::jmax (1, (int) (256.0f * sh * sh * sh));
            if (size != w.additiveSize || kindChanged || waveChanged)
                w.rebuildRequested.store (true);
            w.additiveSize = size;
            w.inverseWeighting = v.waveform == 0;
        }
        else if (v.kind == 3)
        {
            if (w.lastSeed != v.seed || waveChanged || kindChanged)
                w.rebuildRequested.store (true);
        }
        w.lastSeed = v.seed;
    };

    // The following switch parameter follows an interactive "on" of a group header, and the
    // group header follows an interactive "off" of its module switch.
    const auto linkNext = [&]
    {
        if (fromInterface && value >= 1.0 && applyFlags[0])
        {
            soundParamValues[s][id + 1] = 1.0f;
            applyParameter (s, id + 1, true, 0.0, false, true);
        }
    };
    const auto unlinkPrevious = [&]
    {
        if (fromInterface && ! on && applyFlags[1])
        {
            soundParamValues[s][id - 1] = 0.0f;
            applyParameter (s, id - 1, true, 0.0, false, true);
            refreshParamPage (id - 1);
        }
    };

    switch (o)
    {
        case 0:  v.on = on; break;
        case 1:
        {
            const bool changed = v.kind != whole;
            v.kind = whole;
            setOscillatorKind (s, g, whole, false);
            rebuildRule (changed, false);
            // A sampler kind chosen on the page plays its file (or the fallback file). The kind
            // alone would not: a sound recalled while the oscillator was of another kind keeps
            // only the file's name, and the wavetable bank is made only by a load, so the
            // label would name a file that is not heard.
            if (changed && fromInterface && s == currentSound && gen.isSamplerKind())
            {
                gen.reloadSamplerWav();
                if (polyActive)
                    syncSamplerSlots (s);
            }
            break;
        }
        case 2:
        {
            const int previous = v.waveform;
            const bool changed = previous != whole;
            v.waveform = whole;
            if ((v.kind == 7 || v.kind == 8) && whole < 3)
                gen.wave.samplerChannel = whole;
            // A new noise starts from a clear pink filter (its seven doubles). Not the sampler
            // slot's speed, fractions and positions: zeroed, they would lose the in, out and
            // offset points the page shows, and a sampler chosen later would play the whole
            // file. The additive kind rebuilds for its weighting.
            if (v.kind == 1)
                gen.wave.pink[0] = {};
            if (v.kind == 4)
            {
                gen.wave.inverseWeighting = whole == 0;
                gen.wave.rebuildRequested.store (true);
            }
            // From the page, the wavetable kind's sources and the samplers' "load" entry open
            // the chooser (asynchronous); the samplers' choice then returns to the channel it
            // showed. Recalls and hosts apply without the interface flag, so a value loaded
            // or automated stays as it came.
            const bool samplerLoad = (v.kind == 7 || v.kind == 8) && whole == 3;
            if (fromInterface && (v.kind == 2 || samplerLoad))
            {
                if (! polyActive || s == 0)
                    chooseSamplerFile (s, g);
                if (samplerLoad)
                {
                    v.waveform = previous;
                    stored = (float) juce::jlimit (0.0, 1.0, soundParams[id].toNormalised ((double) previous, true));
                    refreshParamPage (id);
                }
            }
            rebuildRule (false, changed);
            break;
        }
        case 4:
        case 5:
            // The page toggles the button's value on each press: every interactive press steps.
            if (fromInterface)
                stepOscillatorSource (s, g, o == 5 ? 1 : 0);
            break;
        case 6:
            setSmoothed (v.shape, (float) value, true);
            rebuildRule (false, false);
            break;
        case 7:
            gen.samplerSlot.offsetFraction = (float) value;
            updateSampleRange (gen);
            if (fromInterface)
                fireEditor (onGeneratorChanged);
            break;
        case 8:  gen.samplerSlot.startFraction = (float) value; updateSampleRange (gen); break;
        case 9:  gen.samplerSlot.endFraction = (float) value; updateSampleRange (gen); break;
        case 10: v.octave = value; break;
        case 11: v.semitones = value; break;
        case 12: v.finePitch = value; break;
        case 13: v.polarity = value; break;
        case 14: v.phaseSetting = value; v.phaseRetrigger = value != -0.5; break;
        case 15: v.phaseRandom = value; break;
        case 16: case 26: case 31: case 50: case 72: linkNext(); break;
        case 17: updateWarp (v, gen, on); unlinkPrevious(); break;
        case 27: v.syncOn = on; unlinkPrevious(); break;
        case 32:
            v.modOn = on;
            if (! on)
                v.modPhase = v.m = v.mu = v.syncPhase = v.syncPrevious = 0.0;
            unlinkPrevious();
            break;
        case 51: v.unisonOn = on; unlinkPrevious(); break;
        case 73: v.ampCurveOn = on; unlinkPrevious(); break;
        case 18:
        case 19:
        {
            (o == 18 ? v.phaseShape : v.ampShape) = whole;
            const int warpId = id - o + 17;
            updateWarp (v, gen, soundParams[warpId].fromNormalised (soundParamValues[s][warpId] + soundParamMods[s][warpId]) != 0.0);
            break;
        }
        case 21: setSmoothed (v.phaseMod, (float) value, jump); break;
        case 22: setSmoothed (v.ampMod, (float) value, jump); break;
        case 23: v.cycles = juce::jmax (1.0, value); break;
        case 24: v.window = gen.wave.edgeWindow = value; break;
        case 25: setSmoothed (v.preGain, (float) dbToGain (value), false); break;
        case 58: v.voices[0].volume = dbToGain (value); break;
        case 63: v.voices[1].volume = dbToGain (value); break;
        case 68: v.voices[2].volume = dbToGain (value); break;
        case 76: setSmoothed (v.volume, (float) dbToGain (value), jump); break;
        case 28: v.syncType = whole; gen.syncText.syncMode = whole; break;
        case 29:
            v.syncValue = juce::jmax (1, whole);
            gen.syncText.syncBeat = whole;
            gen.syncText.syncLength = (float) v.syncValue;
            v.syncShift = (int) (n * 24.0 - 12.0);
            v.userCycleFactor = (int) (n * 7.0 + 1.0);
            if (gen.samplerSlot.lengthFrames > 0)
                v.userSamples = (int) (gen.samplerSlot.lengthFrames / 64.0 * v.userCycleFactor);
            break;
        case 30: v.seed = juce::jmax (0, whole); rebuildRule (false, false); break;
        case 33: v.modWave = whole; break;
        case 34: v.modAmount = value; break;
        case 36: v.modSync = on; break;
        case 37: v.modOctave = value; break;
        case 38: v.modSemitones = value; break;
        case 39: v.modWarpMode = whole; break;
        case 40: v.modPhaseWarp = value; break;
        case 41: v.modPhaseSetting = value; break;
        case 42: v.fm = value; v.fmShaped = (value < 0.0 ? -1.0 : 1.0) * EngineMaths::faderToGain ((float) std::abs (value)); break;
        case 43: v.fmType = whole; break;
        case 44: v.rmAm = value; break;
        case 45: v.pwm = value; break;
        case 46: v.modWp = value; break;
        case 47: v.modWa = value; break;
        case 48: v.modWpBi = value; break;
        case 49: v.modWaBi = value; break;
        case 52: v.extraWave = whole; break;
        case 53: v.crossfade = value; break;
        case 54: v.voices[0].active = on; break;
        case 59: v.voices[1].active = on; break;
        case 64: v.voices[2].active = on; break;
        case 55: v.voices[0].polarity = value; break;
        case 60: v.voices[1].polarity = value; break;
        case 65: v.voices[2].polarity = value; break;
        case 56: v.voices[0].phaseOffset = value; break;
        case 61: v.voices[1].phaseOffset = value; break;
        case 66: v.voices[2].phaseOffset = value; break;
        case 57: v.voices[0].pitch = value; break;
        case 62: v.voices[1].pitch = value; break;
        case 67: v.voices[2].pitch = value; break;
        case 69: v.unisonRetrigger = on; break;
        case 70: v.unisonWarp = on; break;
        case 71: v.detune = value; break;
        case 74: v.ampCurve = juce::jlimit (0, 15, whole); break;
        case 75: v.ampCurveLengthMs = value; v.ampCurveLengthNorm = (float) n; break;
        case 77: gen.samplerLoop.loopIn = (float) value; updateSampleRange (gen); break;
        case 78: gen.samplerLoop.mode = on ? 1 : 0; updateSampleRange (gen); break;
        case 79: gen.samplerLoop.loopOut = (float) value; updateSampleRange (gen); break;
        case 81: gen.bandFilter.setMode (whole); break;
        case 82: gen.bandFilter.frequency = (float) juce::jlimit (20.0, 18500.0, value); gen.bandFilter.needsDesign = true; break;
        case 83: gen.bandFilter.q = (float) juce::jlimit (0.1, 4.0, value); gen.bandFilter.needsDesign = true; break;
        default: break;
    }
    gen.flag = true;
}
