// The sound render walk: one sound's block from its two oscillators at the oversampled rate,
// their A/B mix, the decimation to the base rate, the walk over the module order, and the
// output stages after it (patch volume, switch-off fade, meters and capture, reference).

#include "ENGINE/DataManager.h"
#include "ENGINE/SOUND/EngineMaths.h"
#include "ENGINE/SOUND/ModuleRenderers.h"
#include "ENGINE/SOUND/OscillatorVoice.h"
#include "PARAMS/ModMatrixEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr double halfPi = juce::MathConstants<double>::halfPi;

    using EngineMaths::frac;

    // The weights of a and b of the crossfading modes 0..3 (any other mode outside 4..9 is 0).
    struct CrossfadeGains { double a, b; };
    CrossfadeGains crossfadeGains (int mode, double x) noexcept
    {
        const double c = juce::jlimit (0.0, 1.0, x);
        switch (mode)
        {
            case 1: return { 1.0 - x, x };
            case 2: return { juce::jlimit (0.0, 1.0, 2.0 - 2.0 * x), juce::jlimit (0.0, 1.0, 2.0 * x) };
            case 3: return { juce::jlimit (0.0, 1.0, std::pow (2.0 - 2.0 * x, 5.0)), juce::jlimit (0.0, 1.0, std::pow (2.0 * x, 5.0)) };
            default: return { std::sin ((1.0 - c) * halfPi), std::sin (c * halfPi) };
        }
    }

    // The mixed sample of oscillator outputs a and b at mix position x for A/B mode `mode`.
    double mixAB (int mode, double x, double a, double b) noexcept
    {
        if (mode >= 4 && mode <= 9)
        {
            const double d = 1.0 - 2.0 * std::abs (0.5 - x);
            const double side = x < 0.5 ? (1.0 - d) * a : (1.0 - d) * b;
            double m;
            switch (mode)
            {
                case 4: m = a * b; break;
                case 5: m = std::abs (b) * a; break;
                case 6: m = a * (b + 1.0) * 0.5; break;
                case 7: m = b * (a + 1.0) * 0.5; break;
                case 8:
                    if ((a >= 0.0) == (b >= 0.0))
                        m = std::abs (a) > std::abs (b) ? a : b;
                    else
                        m = a + b;
                    break;
                default: m = std::abs (a) > std::abs (b) ? a : b; break;
            }
            return side + d * m;
        }
        const auto g = crossfadeGains (mode, x);
        return g.a * a + g.b * b;
    }

    int blockLength (const DataManager& e) noexcept { return juce::jlimit (0, DataManager::maxBlockSize, e.timing.blockSize); }
}

double abMixSample (int mode, double x, double a, double b) noexcept { return mixAB (mode, x, a, b); }

//==============================================================================
void DataManager::clearSoundBlock (int s)
{
    // A block cleared before stays clear: the mix skips it without reading it.
    auto& r = sounds[s].render;
    if (! r.blockCleared)
        std::fill (std::begin (soundBlocks[s]), std::end (soundBlocks[s]), 0.0f);
    r.blockCleared = r.blockSilent = true;
}

void DataManager::renderSound (int s)
{
    if (s < 0 || s >= numSounds)
        return;
    auto& slot = sounds[s];
    auto& r = slot.render;
    auto& player = slot.midiPlayer;
    if (! slot.soundOn || ! player.playing || ! renderEnabled || voiceBuffers.get() == nullptr)
    {
        clearSoundBlock (s);
        return;
    }

    if (r.asleep)
    {
        if (! wakesThisBlock (s))
        {
            // Asleep it plays silence: the meters and the note capture take the silent block,
            // so the capture goes on growing past the note's tail, and the amp curve's count
            // goes on as the amp stage would take it.
            clearSoundBlock (s);
            measureSoundOutput (s);
            if (r.ampUseCurve && r.ampCurveCounter < std::numeric_limits<int>::max() - DataManager::maxBlockSize)
                r.ampCurveCounter += blockLength (*this);
            r.sleptSamples += blockLength (*this);
            ++r.sleptBlocks;
            return;
        }
        r.asleep = false;
        r.silentSamples = 0;
        catchUpSleep (s);
    }

    updateCurveBeatLengths (s);

    const int n = blockLength (*this);
    const int log2Factor = juce::jlimit (0, 4, r.oversampling.log2Factor);
    const int factor = 1 << log2Factor;
    OscillatorContext c { *this, s, slot, r, timing.sampleRate, factor, tuningA4 };
    for (int o = 0; o < 2; ++o)
        OscillatorVoice::prepareBlock (c, o);

    auto& amp = slot.envelopes[0];
    const bool envelopeMarks = amp.enabled;
    auto& marker = phaseRealigns[s];
    float* voice = voiceBuffer (s);
    int previous = -1;
    // The crossfade weights change only while the mix glides.
    const int mode = r.abMode;
    const bool crossfade = mode < 4 || mode > 9;
    double lastX = std::numeric_limits<double>::quiet_NaN();
    CrossfadeGains gains { 0.0, 0.0 };

    for (int i = 0; i < n * factor; ++i)
    {
        const int j = i >> log2Factor;
        const bool first = j != previous;
        bool noteStartStep = false;
        c.currentSample = j;

        if (first)
        {
            previous = j;
            const bool noteStart = envelopeMarks ? amp.attackMarks[j] : player.triggerLane[j] != 0;
            if (noteStart)
            {
                r.stepCounter = 0;
                r.noteDcValue = r.meanCount > 0 ? r.meanSum / r.meanCount : 0.0;
                r.meanSum = 0.0;
                r.meanCount = 0;
                for (int o = 0; o < 2; ++o)
                    if (r.osc[o].on)
                        OscillatorVoice::startNote (c, o);
                noteStartStep = true;
            }
            else
            {
                ++r.stepCounter;
            }
            runModulationStep (s, j, 0);
            OscillatorVoice::updatePitch (c, j);
            for (auto& g : slot.generators)
                g.wave.oneShotPosition = (double) player.countLane[j];
        }
        else
        {
            ++r.stepCounter;
        }

        for (int o = 0; o < 2; ++o)
            if (r.osc[o].on)
                OscillatorVoice::stepPhase (c, o, noteStartStep);

        if (first)
        {
            if (player.countLane[j] == marker.offsetSamples)
            {
                r.markerLastPhase = r.osc[0].warpedPhase;
                r.markerPhaseOffset = (float) frac (1.0 - r.markerLastPhase + r.markerPhaseOffset);
            }
            if (player.releaseLane[j] != 0)
                for (int o = 0; o < 2; ++o)
                {
                    r.osc[o].noteHeld[0] = r.osc[o].noteHeld[1] = false;
                    slot.generators[o].wave.noteHeld[0] = slot.generators[o].wave.noteHeld[1] = false;
                }
        }

        for (int o = 0; o < 2; ++o)
            if (r.osc[o].kind == 7)   // the sampler plays 44.1 kHz frames at the oscillator's pitch (A4: as recorded)
                slot.generators[o].samplerPlayFrames = r.osc[o].accumulatedPhase * 44100.0 / juce::jmax (1.0, tuningA4);
        const double a = OscillatorVoice::stepOutput (c, 0, j);
        const double b = OscillatorVoice::stepOutput (c, 1, j);

        if (first)
        {
            const double ua = (a + 1.0) * 0.5, ub = (b + 1.0) * 0.5;
            r.oscTraces[0][j] = (float) ua;
            r.oscTraces[1][j] = (float) ub;
            for (int o = 0; o < 2; ++o)
            {
                r.osc[o].crossModulation = o == 0 ? ua : ub;
                slot.generators[o].wave.storedValues[0] = ua;
                slot.generators[o].wave.storedValues[1] = ub;
            }
        }

        const double x = r.abMix.getNextValue();
        if (crossfade)
        {
            if (x != lastX)
            {
                gains = crossfadeGains (mode, x);
                lastX = x;
            }
            voice[i] = (float) (gains.a * a + gains.b * b);
        }
        else
        {
            voice[i] = (float) mixAB (mode, x, a, b);
        }
    }

    takeGeneratorOutput (s);
    runModuleChain (s);
    updateSleep (s);
}

//==============================================================================
// A released sound whose output stayed below -120 dB for two seconds stops rendering (its
// block reads as cleared) until a note starts, but only while nothing but a note can make it
// audible again: its amp stage holds the gate shut (an amp curve ended at 0, an envelope at
// rest at 0, or the released note's gate with note ends heeded), no module before that stage
// keeps a tail that would wait out the sleep, and no matrix row, automation lane, audio input,
// reference or switch-off fade can move it, and it neither listens to another sound nor feeds
// one (side chains, ducking, LFOs playing its oscillators): asleep, nothing can tell it from a
// sound rendering its silence. Whatever else could bring it back, or tell, keeps it awake, and
// wakes it at once when it turns up.
namespace
{
    constexpr float sleepLevel = 1.0e-6f;
    constexpr double sleepSeconds = 2.0;
    constexpr int audioInKind = 9;          // the oscillator kind "Audio IN"
    constexpr int ampModule = 4;

    bool playsAudioInput (const SoundSlot& slot) noexcept
    {
        for (const auto& osc : slot.render.osc)
            if (osc.on && osc.kind == audioInKind)
                return true;
        return false;
    }

    // A matrix row with a target: an LFO, a curve, the wheel or any other source may move it.
    bool matrixRowsRun (const SoundMatrix& matrix) noexcept
    {
        if (matrix.matrixOn == 0)
            return false;
        for (const auto& row : matrix.rows)
            if (row.target > 0 && row.amount != 0.0f)
                return true;
        return false;
    }

    bool automationLanesRun (const DataManager& e, int s) noexcept
    {
        const auto& slot = e.sequencer.slots[s];
        if (slot.sequencerOn == 0 || e.sequencer.playing == 0)
            return false;
        for (const auto& lane : slot.lanes)
            if (lane.enabled != 0)
                return true;
        return false;
    }

    // The sound a compressor's side chain listens to (-1: its own signal).
    int sidechainSound (const SoundSlot& slot) noexcept
    {
        if (! ModuleRender::isOn (slot, ModuleRender::compressor))
            return -1;
        return juce::jlimit (0, DataManager::numSounds, (int) slot.dynamics[0].sidechainSource) - 1;
    }

    // Whether what sound s renders listens to another sound, or feeds another sound's render:
    // its compressor keyed from another sound or its ducking module (whose detector and meters
    // follow the other sound while this one is silent), another sound's compressor keyed from
    // it, or an LFO playing its oscillators ("OscA", "OscB"), which reads the traces its
    // render writes each block.
    bool linkedToOtherSounds (const DataManager& e, int s) noexcept
    {
        const auto& slot = e.sounds[s];
        const int own = sidechainSound (slot);
        if ((own >= 0 && own != s) || slot.render.ducking.on)
            return true;
        for (int t = 0; t < DataManager::numSounds; ++t)
        {
            if (t != s && sidechainSound (e.sounds[t]) == s)
                return true;
            for (const auto& lfo : e.sounds[t].render.lfos)
            {
                const int read = lfo.sourceSound >= 0 && lfo.sourceSound < DataManager::numSounds ? lfo.sourceSound : t;
                if (lfo.on && (lfo.wave == 32 || lfo.wave == 33) && read == s)
                    return true;
            }
        }
        return false;
    }
}

bool DataManager::ampGateShut (int s) const noexcept
{
    namespace fx = ModuleRender;
    const auto& slot = sounds[s];
    const auto& order = slot.moduleOrder;
    const auto amp = std::find (std::begin (order), std::end (order), ampModule);
    if (amp == std::end (order))
        return false;
    // A delay, reverb, flanger, resonator or spectral module before the gate holds a tail the
    // next note would hear: asleep, it would not decay.
    for (auto k = std::begin (order); k != amp; ++k)
        if ((*k == 1 && fx::isOn (slot, fx::resonator)) || (*k == 9 && fx::isOn (slot, fx::flanger))
            || (*k == 13 && fx::isOn (slot, fx::delay)) || (*k == 14 && fx::isOn (slot, fx::reverb))
            || (*k == 19 && fx::isOn (slot, fx::spectraliser)))
            return false;
    // Past its end the amp curve holds its last point: one that ends at 0 silences the sound
    // until a note starts it again (a curve following the beat comes round by itself).
    const auto& r = slot.render;
    if (const auto* curve = slot.curves.find (1); r.ampUseCurve && curve != nullptr && curve->settings.beatLoop == 0)
    {
        const int length = curve->settings.lengthSamples;
        if (length > 0 && r.ampCurveCounter >= length && slot.curves.evaluate (1, (double) r.ampCurveCounter / length) == 0.0f)
            return true;
    }
    const int n = blockLength (*this);
    const auto silent = [n] (const float* lane) { return std::all_of (lane, lane + n, [] (float g) { return g == 0.0f; }); };
    const auto& env = slot.envelopes[0];
    if (env.enabled)
        return ((! env.active && ! env.fadingOut) || env.stage == Envelope::stageEnded) && silent (env.output);
    return ! r.ampIgnoresNoteEnd && silent (slot.midiPlayer.gateLane);
}

bool DataManager::onlyANoteWakes (int s) const noexcept
{
    const auto& slot = sounds[s];
    const bool referenceHere = refFile.loaded.load (std::memory_order_acquire) && s == reference.playSound
                               && (refFile.playing.load (std::memory_order_relaxed)
                                   || reference.playToggled.load (std::memory_order_relaxed));
    return ! referenceHere && ! slot.pendingOff && ! slot.render.fade.active && slot.midiPlayer.heldNoteCount() == 0
           && ! playsAudioInput (slot) && ! matrixRowsRun (soundMatrices[s]) && ! automationLanesRun (*this, s)
           && ! linkedToOtherSounds (*this, s) && ampGateShut (s);
}

bool DataManager::wakesThisBlock (int s) const noexcept
{
    if (! onlyANoteWakes (s))
        return true;
    const auto& slot = sounds[s];
    const auto& player = slot.midiPlayer;
    const auto& amp = slot.envelopes[0];
    const int n = blockLength (*this);
    for (int j = 0; j < n; ++j)
        if (player.triggerLane[j] != 0 || (amp.enabled && amp.attackMarks[j]))
            return true;
    return false;
}

void DataManager::updateSleep (int s) noexcept
{
    auto& slot = sounds[s];
    auto& r = slot.render;
    const int n = blockLength (*this);
    const auto range = juce::FloatVectorOperations::findMinAndMax (soundBlocks[s], n);
    const bool quiet = n > 0 && range.getStart() > -sleepLevel && range.getEnd() < sleepLevel && onlyANoteWakes (s);
    r.silentSamples = quiet ? r.silentSamples + n : 0;
    if (r.silentSamples >= (int64_t) (sleepSeconds * timing.sampleRate))
    {
        r.asleep = true;
        r.blockPeak = 0.0;
        slot.level.peak = 0.0;
    }
}

// Waking, a sound starts as it would have if it had rendered the silence it slept through:
// every ramp its render steps takes the steps it missed, and the free-running phases (the
// oscillators' with their unison voices, modulators and sync phases, the ring modulator's, the
// frequency shifters', the phaser's and the flanger's sweeps) move on by the samples slept, at
// the frequencies they last ran at (a frequency-modulated phase at its carrier's). Filter and
// delay states keep what they held when the sound fell asleep. The players, envelopes and LFOs
// ran on meanwhile. A handful of steps, whatever the time slept.
void DataManager::catchUpSleep (int s) noexcept
{
    namespace fx = ModuleRender;
    auto& slot = sounds[s];
    auto& r = slot.render;
    const int64_t slept = r.sleptSamples, blocks = r.sleptBlocks;
    r.sleptSamples = r.sleptBlocks = 0;
    if (slept <= 0)
        return;

    const double rate = timing.sampleRate > 0.0 ? timing.sampleRate : 44100.0;
    const int64_t steps = slept << juce::jlimit (0, 4, r.oversampling.log2Factor);   // oversampled
    const auto skip = [] (juce::LinearSmoothedValue<float>& ramp, int64_t n)
    {
        ramp.skip ((int) std::min<int64_t> (n, std::numeric_limits<int>::max()));
    };
    // A phase moved on by a number of cycles (its whole cycles dropped first, for precision).
    const auto turn = [] (double phase, double cycles) { return frac (phase + frac (cycles)); };

    skip (r.patchVolume, slept);
    skip (r.abMix, steps);
    r.stepCounter += steps;

    for (int o = 0; o < 2; ++o)
    {
        auto& v = r.osc[o];
        if (! v.on)
            continue;
        for (auto* ramp : { &v.shape, &v.volume })
            skip (*ramp, steps);
        if (v.phaseWarpOn)
            skip (v.phaseMod, steps);
        if (v.ampWarpOn)
            for (auto* ramp : { &v.preGain, &v.ampMod })
                skip (*ramp, steps);

        // FM types 4 and 5 let the phase (4) and the voices' phases (4, 5) run on unwrapped.
        const bool fm = v.modOn && v.fmShaped != 0.0 && v.fmType >= 0 && v.fmType <= 5;
        const bool phaseUnwrapped = fm && v.fmType == 4;
        const bool voicesUnwrapped = fm && v.fmType >= 4;
        const double cycles = v.preparedFrequency / rate * (double) steps;
        v.phase = phaseUnwrapped ? v.phase + cycles : turn (v.phase, cycles);
        v.previousPhase = v.phase;
        v.accumulatedPhase += cycles;
        for (auto& voice : v.voices)
            if (voice.active)
                voice.phase = voicesUnwrapped ? voice.phase + cycles * voice.ratio : turn (voice.phase, cycles * voice.ratio);
        if (v.modOn)
        {
            v.modPhase = turn (v.modPhase, cycles * v.modRatio);
            if (v.modSync)
                v.syncPhase = v.syncPrevious = turn (v.syncPhase, cycles);
        }
        if (v.cyclesOn && cycles >= 1.0)
            slot.generators[o].warpFactor = v.cycles;   // latched at a wrap it slept through
    }

    auto& effects = slot.effects;
    if (fx::isOn (slot, fx::ringRedux))
    {
        skip (effects.ringAmount, slept);
        const double amount = effects.ringAmount.getCurrentValue();
        const int mode = effects.ringMode;
        if (mode > 0)
        {
            const double hz = mode == 1 || mode == 2 ? amount : 4999.0 * amount + 1.0;
            r.ringMod.phase = turn (r.ringMod.phase, hz / rate * (double) slept);
            const double shift = mode == 1 ? 1000.0 * amount - 500.0 : mode == 2 ? 10000.0 * amount - 5000.0
                               : mode == 3 ? hz : -hz;
            if (mode <= 4)
                slot.frequencyShifter.advance (shift, rate, slept);
        }
        if (effects.rateReductionOn)
            r.ringMod.holdCounter += slept;
    }
    if (fx::isOn (slot, fx::phaser))
    {
        skip (slot.phaser.level, slept);
        slot.phaser.advanceSweep (slept);
    }
    if (fx::isOn (slot, fx::flanger))
    {
        slot.modDelay.wetMix.skip (slept);
        slot.modDelay.advanceSweep (slept);
    }
    if (fx::isOn (slot, fx::delay))
        slot.longDelay.wetMix.skip (slept);
    if (fx::isOn (slot, fx::resonator))
        slot.shortDelay.wetMix.skip (slept);
    for (auto [module, drive] : { std::pair { fx::drivePre, &effects.drivePre }, std::pair { fx::drivePost, &effects.drivePost } })
        if (fx::isOn (slot, module))
            for (auto* ramp : { &drive->inputGain, &drive->amount, &drive->outputGain })
                skip (*ramp, slept);
    auto& unit = slot.filterUnit;
    if (fx::isOn (slot, fx::equaliser))
    {
        skip (effects.eqPostGain, slept);
        for (int b = 0; b < 3; ++b)
        {
            unit.takeEqBand (b + 1);
            if (effects.eqBandOn[b] && unit.eqBands[b] != nullptr)
                unit.eqBands[b]->skipSamples (slept);
        }
    }
    if (fx::isOn (slot, fx::smoothFilter))
        skip (unit.smoothFilter.cutoff, slept);
    if (fx::isOn (slot, fx::spectraliser))
    {
        auto& factor = effects.spectralFactor;
        const int mode = effects.spectralMode;
        skip (factor, mode <= 1 ? slept : 256 * blocks);   // the block engines take 256 steps a block
        if (mode <= 0)
            slot.spectral.shifter.advance (1000.0 * factor.getCurrentValue() - 500.0, rate, slept);
    }
    if (unit.on && std::any_of (std::begin (unit.engineSwitches), std::end (unit.engineSwitches), [] (bool b) { return b; }))
    {
        skip (unit.envelopeAmount, slept);
        if (unit.engineSwitches[0])
        {
            for (auto* ramp : { &unit.cutoff, &unit.qUnits, &unit.slope, &unit.gain, &unit.rolloff, &unit.stopband,
                                &unit.ripple, &unit.bandwidth })
                skip (*ramp, slept);
        }
        else
        {
            // The other engines step cutoff and resonance on every second sample of a block.
            for (auto* ramp : { &unit.cutoff, &unit.qNormalised })
                skip (*ramp, blocks * ((blockLength (*this) + 1) / 2));
        }
    }
}

void DataManager::takeGeneratorOutput (int s)
{
    auto& slot = sounds[s];
    const auto& os = slot.render.oversampling;
    const int n = blockLength (*this);
    float* voice = voiceBuffer (s);
    slot.render.blockCleared = false;
    const int factor = 1 << juce::jlimit (0, 4, os.log2Factor);
    // On at any factor: a stored choice past "16X" runs at factor 1, still through the 18.5 kHz filter.
    if (os.on)
    {
        slot.decimation.factor = factor;
        slot.decimation.processBlock (voice, soundBlocks[s], n * factor);
    }
    else
    {
        std::copy (voice, voice + n, soundBlocks[s]);
    }
}

void DataManager::updateCurveBeatLengths (int s)
{
    // Every curve's beats are its milliseconds at the running tempo. A curve set in beats had
    // its milliseconds recomputed by the tempo setter, so it keeps its beats unless they ran
    // past 40 s; the oscillator wave lanes keep their milliseconds.
    const double msPerBeat = timing.tempo > 0.0 ? 60000.0 / timing.tempo : 0.0;
    for (int k = 0; k < SoundSlot::numCurves; ++k)
        if (auto* curve = sounds[s].curves.find (k))
            curve->settings.lengthBeats = msPerBeat > 0.0 ? curve->settings.lengthMs / msPerBeat : 0.0;
}

//==============================================================================
void DataManager::runModuleChain (int s)
{
    const auto& order = sounds[s].moduleOrder;
    for (int k = 0; k < ParamCounts::moduleTypes; ++k)
    {
        const int type = order[k];
        if ((unsigned) type <= 19u)
            runModule (s, type);
    }

    applySoundVolume (s);
    applySwitchOffFade (s);
    if (sounds[s].soundOn)
        measureSoundOutput (s);
    mixReferencePlayback (s);
}

void DataManager::runModule (int s, int type)
{
    switch (type)
    {
        case 0:  renderRingRedux (s); break;
        case 1:  renderResonator (s); break;
        case 2:  renderDrivePre (s); break;
        case 3:  renderFilterModule (s); break;
        case 4:  renderAmp (s); break;
        case 5:  renderEq (s); break;
        case 6:  renderDrivePost (s); break;
        case 7:  renderSoftClipPre (s); break;
        case 8:  renderDistortion (s); break;
        case 9:  renderFlanger (s); break;
        case 10: renderPhaser (s); break;
        case 11: renderCompressor (s); break;
        case 12: renderSmoothFilter (s); break;
        case 13: renderDelay (s); break;
        case 14: renderReverb (s); break;
        case 15: renderDcFilter (s); break;
        case 16: renderLimiter (s); break;
        case 17: renderSoftClipPost (s); break;
        case 18: renderDuck (s); break;
        case 19: renderSpectralizer (s); break;
        default: break;
    }
}

void DataManager::renderFilterModule (int s)
{
    const auto& unit = sounds[s].filterUnit;
    if (! unit.on)
        return;
    // The engine switches in walk order: design, Fx, ladder, formant, hardware, state-variable.
    if (unit.engineSwitches[0])      renderFilterDesign (s);
    else if (unit.engineSwitches[1]) renderFilterFx (s);
    else if (unit.engineSwitches[2]) renderFilterLadder (s);
    else if (unit.engineSwitches[3]) renderFilterFormant (s);
    else if (unit.engineSwitches[4]) renderFilterVa (s);
    else if (unit.engineSwitches[5]) renderFilterFastSvf (s);
}

void DataManager::renderAmp (int s)
{
    auto& slot = sounds[s];
    auto& r = slot.render;
    const auto& player = slot.midiPlayer;
    const auto& env = slot.envelopes[0];
    const int n = blockLength (*this);
    const bool envelopeOn = env.enabled;
    const bool useCurve = r.ampUseCurve;
    const bool lanes = sequencer.slots[s].sequencerOn != 0 && sequencer.playing != 0;
    const auto* ampCurve = slot.curves.find (1);
    const float* seqVolume = sequencer.slots[s].volume.blockVolumes;
    float* buffer = soundBlocks[s];

    for (int i = 0; i < n; ++i)
    {
        runModulationStep (s, i, 2);
        const double w = r.velocityWeight;
        double gain = (double) player.velocityNormLane[i] * w + (1.0 - w);
        if (lanes && r.ampUseSeqVolume)
            gain *= seqVolume[i];
        if (useCurve && ampCurve != nullptr)
        {
            double x;
            if (ampCurve->settings.beatLoop != 0)
                x = EngineMaths::beatLoopPosition (beatPositionLane[i], ampCurve->settings.lengthBeats);
            else
            {
                ++r.ampCurveCounter;
                if (player.triggerLane[i] != 0)
                    r.ampCurveCounter = 0;
                x = ampCurve->settings.lengthSamples > 0 ? (double) r.ampCurveCounter / ampCurve->settings.lengthSamples : 0.0;
            }
            gain *= slot.curves.evaluate (1, x);
        }
        float y = (float) (buffer[i] * gain);
        if (envelopeOn)
            y *= env.output[i];
        else if (! r.ampIgnoresNoteEnd)
            y *= player.gateLane[i];
        buffer[i] = y;
    }
}

void DataManager::renderDuck (int s)
{
    auto& duck = sounds[s].render.ducking;
    if (! duck.on)
        return;
    const int n = blockLength (*this);
    float* buffer = soundBlocks[s];
    const int source = duck.sourceSound;
    if (source < 0 || source >= numSounds)
        return;
    const auto& player = sounds[source].midiPlayer;
    const int curveIndex = juce::jlimit (0, 15, duck.curve);
    const auto* curve = sounds[s].curves.find (curveIndex);
    const double length = curve != nullptr ? (double) curve->settings.lengthSamples : 0.0;

    for (int j = 0; j < n; ++j)
    {
        double gain = 1.0;
        if (player.playing)
        {
            // A curve of no length reads its first point.
            const double x = length > 0.0 ? (double) player.countLane[j] / length : 0.0;
            const double v = sounds[s].curves.evaluate (curveIndex, x);
            duck.trace[j] = (float) (1.0 - v);
            gain = 1.0 - duck.depth + duck.depth * v;
        }
        else
        {
            duck.trace[j] = 0.0f;
        }
        duck.gain = (float) gain;
        buffer[j] = (float) (buffer[j] * gain);
    }
}

//==============================================================================
void DataManager::applySoundVolume (int s)
{
    auto& volume = sounds[s].render.patchVolume;
    const int n = blockLength (*this);
    float* buffer = soundBlocks[s];
    for (int i = 0; i < n; ++i)
        buffer[i] = (float) (buffer[i] * (double) volume.getNextValue());
}

void DataManager::applySwitchOffFade (int s)
{
    auto& slot = sounds[s];
    auto& fade = slot.render.fade;
    if (slot.pendingOff && ! fade.active)
    {
        fade.active = true;
        fade.count = 0;
    }
    if (! fade.active)
        return;

    const int n = blockLength (*this);
    const uint32_t length = juce::jmax (1u, fade.length);
    float* buffer = soundBlocks[s];
    for (int i = 0; i < n; ++i)
    {
        ++fade.count;
        buffer[i] = (float) (buffer[i] * (1.0 - (double) fade.count / (double) length));
        if (fade.count >= length)
        {
            fade.active = false;
            slot.pendingOff = false;
            auto& env = slot.envelopes[0];
            env.fadeStart = env.output[i];
            env.active = false;
            env.fadingOut = false;
            // The rest of the block is silent: left unscaled it would come back at full level
            // for the block's remaining samples, a click at the fade's end.
            std::fill (buffer + i, buffer + n, 0.0f);
            soundParamValues[s][0] = 0.0f;
            applyParameter (s, 0, false, 0.0, false, true);
            paramsChanged = true;
            break;
        }
    }
}

void DataManager::measureSoundOutput (int s)
{
    auto& slot = sounds[s];
    auto& r = slot.render;
    const auto& player = slot.midiPlayer;
    const int n = blockLength (*this);
    const float* buffer = soundBlocks[s];

    // Four samples a step, then the tail; the sum keeps the samples' order.
    double peak = 0.0, sum = 0.0;
    int quads = 0;
    for (; quads + 4 <= n; quads += 4)
    {
        const float* q = buffer + quads;
        peak = juce::jmax (peak, (double) juce::jmax (std::abs (q[0]), std::abs (q[1]), std::abs (q[2]), std::abs (q[3])));
        sum += q[0];
        sum += q[1];
        sum += q[2];
        sum += q[3];
    }
    for (int j = quads; j < n; ++j)
    {
        peak = juce::jmax (peak, (double) std::abs (buffer[j]));
        sum += buffer[j];
    }
    r.blockPeak = peak;
    slot.level.peak = peak;
    if (s == currentSound && n > 0)
    {
        r.peakHold = juce::jmax (r.peakHold, peak);
        r.blockMean = (float) (sum / n);
        r.meanSum += r.blockMean;
        ++r.meanCount;
        r.dcEstimate.store ((float) (r.meanSum / r.meanCount), std::memory_order_relaxed);
    }

    constexpr float capture = 0.70710677f;
    constexpr int lastCapture = captureLength - 1;
    // The ring is made with the engine (null only when the system refused the memory). A sample
    // is written only where it changes the ring, and silence past the furthest sound it ever
    // held is not even looked at: pages never written stay untouched and cost no memory.
    float* ring = soundRenderRings[s].get();
    const auto write = [ring, &r] (int k, float v)
    {
        if (v != 0.0f)
            r.captureHighWater = juce::jmax (r.captureHighWater, k + 1);
        else if (k >= r.captureHighWater)
            return;
        if (ring[k] != v)
            ring[k] = v;
    };
    for (int i = 0; ring != nullptr && i < n; ++i)
    {
        // The count stops at the end of the ring, so a note held for hours never wraps it.
        if (r.captureCount < lastCapture)
            ++r.captureCount;
        if (player.triggerLane[i] != 0)
        {
            r.captureCount = 0;
            write (0, buffer[i] * capture);
        }
        else if (r.captureCount < lastCapture)
        {
            write (r.captureCount, buffer[i] * capture);
        }
    }
}

void DataManager::mixReferencePlayback (int s)
{
    auto& ref = refFile;
    if (reference.fadedOut && reference.fadedOutBlock != blockSerial)
        reference.fadedOut = false;
    const bool playing = ref.playing.load (std::memory_order_relaxed);
    const bool toggled = reference.playToggled.load (std::memory_order_relaxed);
    const bool fadingOutThisBlock = reference.fadedOut;
    if (! ref.loaded.load (std::memory_order_acquire) || (! playing && ! toggled && ! fadingOutThisBlock))
        return;
    const int n = blockLength (*this);
    float* buffer = soundBlocks[s];
    if (s != reference.playSound)
    {
        std::fill (buffer, buffer + n, 0.0f);
        return;
    }
    if (! playing && ! toggled)
        return;
    const auto& player = sounds[s].midiPlayer;
    const float* samples = ref.getSamples();
    const int length = juce::jlimit (0, T_REFFILE::capacity, (int) ref.length);
    const int start = (int) ((float) length * ref.cropStart);
    // The last index read is the file's last sample (a crop end of 1 would reach one past it,
    // beyond the buffer for a file of the full 882,000 samples).
    const int end = juce::jmin ((int) ((float) length * ref.cropEnd), length - 1);
    for (int i = 0; i < n; ++i)
    {
        const int p = player.countLane[i];
        float g = 0.0f;
        if (samples != nullptr && p >= 0 && p < captureLength - 1)
        {
            const int k = start + p;
            if (k <= end && k >= 0)
                g = samples[k] * ref.volume;
        }
        double d = 1.0;
        if (toggled)
        {
            const double e = n > 1 ? (double) i / (n - 1) : 1.0;
            d = playing ? e : 1.0 - e;
        }
        buffer[i] = (float) ((1.0 - d) * buffer[i] + d * g);
    }
    if (toggled && ! playing)
    {
        reference.fadedOut = true;
        reference.fadedOutBlock = blockSerial;
    }
    reference.playToggled.store (false, std::memory_order_relaxed);
}
