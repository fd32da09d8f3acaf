// Oscillator voice stepping: what the render does for oscillators A and B at the block start,
// at a note start, at every base-rate sample (pitch) and at every oversampled step (phase,
// then output).

#include "ENGINE/SOUND/OscillatorVoice.h"
#include "ENGINE/SOUND/EngineMaths.h"
#include "ENGINE/DataManager.h"

#include <cmath>

namespace
{
    // 44,100 / f for C1 to B1: the sync period of each pitch class.
    constexpr int pitchClassPeriods[12] = { 1348, 1273, 1201, 1134, 1070, 1010, 954, 900, 849, 802, 757, 714 };

    using EngineMaths::frac;
    // Equal-tempered ratio: +12 gives 2, -12 gives 0.5 and 7 about 1.498.
    double semitonesToRatio (double st) noexcept { return std::exp2 (st / 12.0); }
    // Returns -1, 0 or 1. Zero maps to 0, so the FM type-1 offset vanishes at m = 0.
    double sign (double x) noexcept { return x < 0.0 ? -1.0 : x > 0.0 ? 1.0 : 0.0; }

    double shape (OscillatorContext& c, double x, double bend, int code) noexcept
    {
        return c.slot.curves.shape (x, bend, code);
    }

    // The position of a curve read at the oscillator's step counter: in samples (stretched by
    // the oversampling factor) or, for a beat-looped curve, the fraction of its beat length.
    double curvePosition (OscillatorContext& c, int curve, int n) noexcept
    {
        const auto* cv = c.slot.curves.find (curve);
        if (cv == nullptr)
            return 0.0;
        if (cv->settings.beatLoop != 0)
            return EngineMaths::beatLoopPosition (c.engine.beatPositionLane[n], cv->settings.lengthBeats);
        // For a curve of 1,000 samples at factor 4, the position reaches 1 after 4,000 steps.
        const double length = (double) cv->settings.lengthSamples * c.factor;
        return length > 0.0 ? (double) c.render.stepCounter / length : 0.0;
    }

    // Per-block modulator depths, each scaled by modAmount, so an amount of 0 zeroes every FM,
    // ring and warp depth. mu 0 and oneMinusMu 1 are the values that stand while the modulator is
    // off. With the modulator on, updatePitch calls this again at every base-rate sample.
    void prepareModulator (OscillatorState& v) noexcept
    {
        // Octave 1 and 7 semitones give 2^(19/12), about 3.0.
        v.modRatio = semitonesToRatio (12.0 * v.modOctave + v.modSemitones);
        v.amountCopy = v.modAmount;
        v.fmDepth = v.modAmount * v.fmShaped;
        // rmDepth + rmDry is 1, so stepOutput's ring mix keeps the gain at 1 when the modulation
        // value is 1.
        v.rmDepth = std::abs (v.rmAm) * std::abs (v.modAmount);
        v.rmDry = 1.0 - v.rmDepth;
        v.wpDepth = v.modWp * v.modAmount;
        v.waDepth = v.modWa * v.modAmount;
        v.wpBiDepth = v.modWpBi * v.modAmount;
        v.waBiDepth = v.modWaBi * v.modAmount;
        v.mu = 0.0;
        v.oneMinusMu = 1.0;
        v.frequencyFactor = 1.0;
        v.warpedModPhase = 0.0;
    }

    void preparePitchBase (OscillatorContext& c, OscillatorState& v) noexcept
    {
        // Removes the oversampling octaves, truncating toward zero: octave 3 with log2Factor 2
        // gives 1, and octave 0.5 with log2Factor 1 gives 0.
        v.wholeOctave = (int) std::trunc (v.octave - c.render.oversampling.log2Factor);
        v.octaveSemitones = 12.0 * v.wholeOctave + v.finePitch;
        // The note number is not in pitchBase: updatePitch adds it as note - 69 when keytracking.
        v.pitchBase = v.semitones + c.slot.totalPitch;
    }

    void setPitch (OscillatorContext& c, OscillatorState& v, double pitch) noexcept
    {
        v.pitch = pitch;
        const double total = v.octaveSemitones + v.pitch;
        // The same pitch as the previous sample keeps its frequency (no exp2 per sample).
        if (total != v.totalSemitones || c.tuning != v.frequencyTuning)
        {
            // With tuning 440 and a total of 12 semitones, frequency is 880.
            v.totalSemitones = total;
            v.frequencyTuning = c.tuning;
            v.frequency = c.tuning * semitonesToRatio (total);
        }
        // stepPhase reads preparedFrequency; updatePitch may replace it with the pitch-envelope
        // frequency.
        v.preparedFrequency = v.frequency;
    }

    bool keytracks (OscillatorContext& c, const OscillatorState& v) noexcept
    {
        return c.render.keytrackOn && v.keytrackAffects;
    }

    // Phase advance of the main voice (and the voices) by frequency f, with or without wrapping.
    void advance (OscillatorContext& c, OscillatorState& v, double f, bool noteStartStep, bool wrap) noexcept
    {
        v.frequencyInUse = f;
        // On the note-start step the increment is 0, so the main voice holds its retriggered phase
        // for that step.
        v.increment = noteStartStep ? 0.0 : f / c.sampleRate;
        v.accumulatedPhase += v.increment;
        // With wrap off (FM type 4) the phase grows past 1; the caller wraps the product it forms
        // from it.
        v.phase = wrap ? frac (v.phase + v.increment) : v.phase + v.increment;
    }

    // The extra voices advance on the note-start step too (only the main voice holds there),
    // and while unison is off: switched on mid-note they come in where they would have been.
    void advanceVoices (OscillatorContext& c, OscillatorState& v, double factor, double offset, bool wrap) noexcept
    {
        for (auto& voice : v.voices)
            if (voice.active)
            {
                // Each voice follows the main voice's current frequency through its detune ratio,
                // with the same FM factor and Hz offset: ratio 1.01 at 440 Hz gives 444.4 Hz.
                voice.frequency = v.currentFrequency * voice.ratio * factor + offset;
                const double step = voice.frequency / c.sampleRate;
                voice.phase = wrap ? frac (voice.phase + step) : voice.phase + step;
            }
    }

    bool syncsNow (OscillatorContext& c, int osc, OscillatorState& v, int n) noexcept
    {
        const auto& other = c.render.osc[1 - osc];
        const int64_t steps = c.render.stepCounter;
        switch (v.syncType)
        {
            // An oscillator switched off keeps its last wrap flag: it syncs nothing, or this
            // one would restart at every step.
            case 1: return other.on && other.wrapped;
            // Counts are in base-rate samples: syncValue 100 fires at note counts 0, 100, 200.
            case 2: return v.syncValue > 0 && c.slot.midiPlayer.countLane[n] % v.syncValue == 0;
            case 3:
            {
                // userSamples 100 at factor 4 fires every 400 steps.
                const int64_t period = (int64_t) v.userSamples * c.factor;
                return period > 0 && steps >= 0 && steps % period == 0;
            }
            case 4: return v.syncPeriod > 0 && steps >= 0 && steps % v.syncPeriod == 0;
            default: return v.syncNow;
        }
    }
}

namespace OscillatorVoice
{
void prepareBlock (OscillatorContext& c, int osc)
{
    auto& v = c.render.osc[osc];
    // One correction only: a sum of -0.2 gives 0.8, but a sum below -1 stays negative.
    v.startPhase = v.phaseSetting + v.randomOffset;
    if (v.startPhase < 0.0)
        v.startPhase += 1.0;

    // Voice 0 is detuned up, voice 1 down by the same amount and voice 2 up by half of it, each on
    // top of its own pitch.
    v.voices[0].ratio = semitonesToRatio (v.detune + v.voices[0].pitch);
    v.voices[1].ratio = semitonesToRatio (v.voices[1].pitch - v.detune);
    v.voices[2].ratio = semitonesToRatio (v.voices[2].pitch + v.detune / 2.0);

    preparePitchBase (c, v);
    // The fixed pitch is also set while keytracking until a frequency exists, so the first block
    // never starts at 0 Hz.
    if (! keytracks (c, v) || v.preparedFrequency <= 0.0)
    {
        setPitch (c, v, v.pitchBase);
        // Pitch 0 (note 69 when keytracked) lands on index 9, 802 samples (A, 55 Hz); pitch 3
        // lands on index 0, 1,348 samples. The +120 and the second modulo keep the index in 0..11
        // for negative pitches.
        if (v.syncOn)
            v.syncPeriod = pitchClassPeriods[(((int) std::trunc (v.pitch + 9.0 + 120.0 + v.syncShift)) % 12 + 12) % 12];
    }
    prepareModulator (v);
}

void startNote (OscillatorContext& c, int osc)
{
    auto& v = c.render.osc[osc];
    v.noteHeld[0] = v.noteHeld[1] = true;
    auto& gen = c.slot.generators[osc];
    gen.wave.noteHeld[0] = gen.wave.noteHeld[1] = true;
    gen.wave.oneShotPosition = 0.0;
    gen.samplerPlayFrames = 0.0;
    v.displayRefresh = true;
    c.engine.editorLink.pitchReadoutDirty[c.sound].store (true, std::memory_order_relaxed);

    if (v.phaseRetrigger)
    {
        v.phase = v.startPhase;
        auto& marker = c.engine.phaseRealigns[c.sound];
        if (osc == 0 && marker.realignOn)
        {
            // 0.5 beats at 22,050 samples per beat gives 11,025 samples. While the marker's second
            // flag is set, updatePitch holds the keytrack offset at 0 for note counts below this.
            marker.offsetSamples = juce::jlimit (0, 88199, (int) std::round (marker.position * c.engine.timing.samplesPerBeat));
            v.phase += c.render.markerPhaseOffset;
        }
        // A modPhaseSetting of exactly -0.5 leaves the modulator phase running; any other value
        // restarts it at the main phase.
        if (v.modPhaseSetting != -0.5)
            v.modPhase = v.phase;
        v.currentFrequency = v.frequencyInUse = 0.0;
        // Voices restart at the main phase plus their offset, and the +1 keeps offsets down to -1
        // positive; an offset of exactly -0.5 leaves that voice's phase as it is.
        if (v.unisonOn)
            for (auto& voice : v.voices)
                if (voice.phaseOffset != -0.5)
                    voice.phase = v.phase + voice.phaseOffset + 1.0;
    }

    // The offset drawn here enters startPhase at the next prepareBlock; the retrigger above used
    // the previous draw.
    v.randomOffset = randomUnit() * v.phaseRandom;
    v.accumulatedPhase = v.phase;
}

// Runs once per base-rate sample n, before the oversampled steps of that sample.
void updatePitch (OscillatorContext& c, int n)
{
    auto& r = c.render;
    auto& player = c.slot.midiPlayer;
    for (auto& v : r.osc)
    {
        // Cleared here, so after a sync the frequency stays 0 only for the remaining oversampled
        // steps of that base sample.
        v.syncHold = false;
        if (! v.on)
            continue;
        if (v.modOn)
            prepareModulator (v);
        if (keytracks (c, v))
        {
            preparePitchBase (c, v);
            // Offset from note 69: note 81 gives +12, one octave up.
            double k = (double) player.noteLane[n] - 69.0;
            const auto& marker = c.engine.phaseRealigns[c.sound];
            if (marker.secondFlag.load (std::memory_order_relaxed) && player.countLane[n] < marker.offsetSamples)
                k = 0.0;
            setPitch (c, v, v.pitchBase + k);
            // Type-4 sync follows the tracked pitch: 440 Hz at a rate of 44,100 gives trunc
            // (100.2) = 100 steps.
            if (v.syncOn && v.syncType == 4)
            {
                const double f = c.tuning * semitonesToRatio (v.totalSemitones + v.syncShift);
                v.syncPeriod = f > 0.0 ? (int) std::trunc (c.sampleRate / f) : 0;
            }
        }
        v.preparedFrequency = v.frequency;
    }

    // The rest runs only when the pitch envelope is on and at least one oscillator that is on
    // takes it.
    const bool anyAffected = (r.osc[0].on && r.osc[0].pitchEnvAffects) || (r.osc[1].on && r.osc[1].pitchEnvAffects);
    if (! r.pitchEnvelopeOn || ! anyAffected)
        return;

    double e, eB;
    if (r.pitchFromEnvelope)
    {
        e = c.slot.envelopes[2].output[n];
        // On the envelope path B reuses the last alternate-curve value, which only the curve path
        // below refreshes.
        eB = c.engine.altPitchCurve != 0 ? r.lastAltPitchValue : e;
    }
    else
    {
        e = c.slot.curves.evaluate (0, curvePosition (c, 0, n));
        eB = e;
        const int alt = c.engine.altPitchCurve;
        // Oscillator B reads alternate curve 1..15 when one is set; otherwise it takes A's value.
        if (alt > 0 && alt < 16)
            eB = r.lastAltPitchValue = c.slot.curves.evaluate (alt, curvePosition (c, alt, n));
    }

    // The range is truncated to whole semitones: with -12..12, a value of 0.75 adds +6 to the
    // oscillator's total.
    const double lo = std::trunc (r.pitchEnvMin), hi = std::trunc (r.pitchEnvMax);
    for (int o = 0; o < 2; ++o)
    {
        auto& v = r.osc[o];
        if (! v.on || ! v.pitchEnvAffects)
            continue;
        v.pitchWithEnvelope = (o == 0 ? e : eB) * (hi - lo) + lo + v.totalSemitones;
        // Tuning 440 and an enveloped pitch of 12 give 880 Hz.
        v.preparedFrequency = c.tuning * semitonesToRatio (v.pitchWithEnvelope);
    }
}

void stepPhase (OscillatorContext& c, int osc, bool noteStartStep)
{
    auto& v = c.render.osc[osc];
    const int n = c.currentSample;

    // The modulator restarts when the previous step's sync phase wrapped.
    if (v.modOn && v.modSync && v.syncPhaseWrapped)
        v.modPhase = 0.0;

    // The +2 keeps restarted voice phases positive for offsets above -2 - startPhase.
    if (noteStartStep && v.unisonRetrigger)
        for (auto& voice : v.voices)
            voice.phase = voice.phaseOffset + 2.0 + v.startPhase;

    v.currentFrequency = v.syncHold ? 0.0 : v.preparedFrequency;
    const double f = v.currentFrequency;

    if (! v.modOn)
    {
        // A modulator switched off adds nothing to the warps (its last output would hold them bent).
        v.m = v.mu = 0.0;
        advance (c, v, f, noteStartStep, true);
        advanceVoices (c, v, 1.0, 0.0, true);
    }
    else
    {
        // The sync phase runs at the carrier frequency; its wrap (a negative delta) resets
        // modPhase on the next step.
        if (v.modSync)
        {
            if (noteStartStep)
                v.syncPhase = 0.0;
            else
                v.syncPhase = frac (v.syncPhase + f / c.sampleRate);
            v.syncDelta = v.syncPhase - v.syncPrevious;
            v.syncPhaseWrapped = v.syncDelta < 0.0;
            v.syncPrevious = v.syncPhase;
        }
        v.modFrequency = f * v.modRatio;
        v.modPhase = frac (v.modPhase + v.modFrequency / c.sampleRate);
        // The +1 keeps the offset phase positive for settings above -1 before the warp.
        v.warpedModPhase = shape (c, frac (v.modPhaseSetting + v.modPhase + 1.0), v.modPhaseWarp, v.modWarpMode);
        auto& genA = c.slot.generators[0];
        // The modulator is always read from generator A and mapped to -1..1; mu is its 0..1 form.
        v.m = 2.0 * genA.sampleAt (v.warpedModPhase, v.modKind, v.modWave, 4.0, 0, v.phaseDelta, false, 0, v.seed) - 1.0;
        v.mu = (v.m + 1.0) * 0.5;
        v.oneMinusMu = 1.0 - v.mu;
    }

    if (v.syncOn)
    {
        v.syncNow = syncsNow (c, osc, v, n);
        if (v.syncNow)
        {
            // The zero frequency and syncHold keep the oscillator at phase 0 until the next
            // updatePitch.
            v.phase = v.previousPhase = v.accumulatedPhase = 0.0;
            v.currentFrequency = v.frequencyInUse = 0.0;
            v.syncHold = true;
        }
    }

    // The Cycles value is latched into the generator only when the previous step wrapped, so a
    // change takes effect at a cycle start.
    if (v.wrapped && v.cyclesOn)
        c.slot.generators[osc].warpFactor = v.cycles;

    v.modulatedPhase = v.phase;
    if (v.unisonOn)
        for (auto& voice : v.voices)
            voice.modulatedPhase = voice.phase;

    if (v.modOn)
    {
        const double cur = v.currentFrequency;
        const double a = v.fmDepth;
        const double overs = (double) c.factor;
        // FM depth 0 or an unknown type gives a plain advance; with the modulator off, the phase
        // already advanced above.
        if (v.fmShaped == 0.0 || v.fmType > 5 || v.fmType < 0)
        {
            advance (c, v, cur, noteStartStep, true);
            advanceVoices (c, v, 1.0, 0.0, true);
            v.modulatedPhase = v.phase;
            for (auto& voice : v.voices)
                voice.modulatedPhase = voice.phase;
        }
        else
        {
            switch (v.fmType)
            {
                case 0:
                case 1:
                {
                    double offset;
                    // Type 0 is linear FM in Hz: depth 0.1, m 1 and factor 1 give +2,205 Hz.
                    if (v.fmType == 0)
                        offset = a * v.m * 22050.0 / overs;
                    else
                    {
                        const double am = std::abs (v.m);
                        double s = std::pow (10.0, 2.0 * am - 2.0);
                        // s = 10^(2|m| - 2) runs from 0.01 to 1. Below |m| 0.2 it is scaled by
                        // 5|m| so it reaches 0 at m 0 and joins the curve at 0.2: |m| 0.1 gives
                        // about 0.008.
                        s = am > 0.2 ? juce::jlimit (0.0, 1.0, s) : s * 5.0 * am;
                        offset = v.modAmount * v.fm * sign (v.m) * s * 22050.0 / overs;
                    }
                    advance (c, v, cur + offset, noteStartStep, true);
                    advanceVoices (c, v, 1.0, offset, true);
                    break;
                }
                case 2:
                {
                    const double r = a * v.m * 95.0;
                    // r 1 doubles the frequency and r -1 halves it, so the factor is always
                    // positive.
                    const double factor = r <= 0.0 ? 1.0 / (1.0 - r) : r + 1.0;
                    advance (c, v, cur * factor, noteStartStep, true);
                    advanceVoices (c, v, factor, 0.0, true);
                    break;
                }
                case 3:
                {
                    advance (c, v, cur, noteStartStep, true);
                    advanceVoices (c, v, 1.0, 0.0, true);
                    // Type 3 crossfades the phase toward mu by |depth|: at depth 1 the phase is mu
                    // itself.
                    const double w = std::abs (a);
                    v.modulatedPhase = (1.0 - w) * v.phase + w * v.mu;
                    for (auto& voice : v.voices)
                        voice.modulatedPhase = (1.0 - w) * voice.phase + w * v.mu;
                    break;
                }
                case 4:
                {
                    advance (c, v, cur, noteStartStep, false);
                    advanceVoices (c, v, 1.0, 0.0, false);
                    // Multiplies the unwrapped phase by 32 depth mu: depth 0.5 and mu 0.5 give a
                    // multiplier of 8.
                    v.modulatedPhase = frac (32.0 * a * v.mu * v.phase);
                    for (auto& voice : v.voices)
                        voice.modulatedPhase = frac (32.0 * a * v.mu * voice.phase);
                    break;
                }
                case 5:
                {
                    advance (c, v, cur, noteStartStep, true);
                    advanceVoices (c, v, 1.0, 0.0, false);
                    const double lo = -96.0 * a;
                    // The phase multiplier spans -96a..+96a semitones by mu: a 0.125 and mu 1 give
                    // +12, ratio 2.
                    const double ratio = semitonesToRatio (((96.0 * a - lo) * v.mu + lo));
                    v.modulatedPhase = frac (ratio * v.phase);
                    for (auto& voice : v.voices)
                        voice.modulatedPhase = frac (ratio * voice.phase);
                    break;
                }
                default: break;
            }
        }
        if (v.pwm != 0.0)
        {
            const double bend = v.modAmount * v.pwm;
            // Shape code 15 with bend modAmount × pwm; the voices are wrapped before the bend.
            v.modulatedPhase = shape (c, v.modulatedPhase, bend, 15);
            for (auto& voice : v.voices)
                if (voice.active)
                    voice.modulatedPhase = shape (c, frac (voice.modulatedPhase), bend, 15);
        }
    }

    if (v.phaseWarpOn)
    {
        const double b = v.phaseMod.getNextValue();
        // Bipolar depth × m plus unipolar depth × mu plus the smoothed warp value, limited to
        // -1..1.
        const double w = juce::jlimit (-1.0, 1.0, v.m * v.wpBiDepth + v.mu * v.wpDepth + b);
        v.warpedPhase = shape (c, v.modulatedPhase, w, v.phaseShape);
        for (auto& voice : v.voices)
            voice.warpedPhase = v.unisonWarp ? shape (c, frac (voice.modulatedPhase), w, v.phaseShape) : voice.modulatedPhase;
    }
    else
    {
        v.warpedPhase = v.modulatedPhase;
        if (v.unisonOn)
            for (auto& voice : v.voices)
                voice.warpedPhase = voice.modulatedPhase;
    }

    v.phaseDelta = v.phase - v.previousPhase;
    v.previousPhase = v.phase;
    // A negative delta marks a wrap or a sync reset. Type-4 FM never wraps its phase, so only a
    // sync sets the flag there; type-1 sync and the Cycles latch read it.
    v.wrapped = v.phaseDelta < 0.0;
}

double stepOutput (OscillatorContext& c, int osc, int n)
{
    auto& v = c.render.osc[osc];
    if (! v.on)
        return v.output = 0.0;

    auto& gen = c.slot.generators[osc];
    // The smoothed shape value goes to sampleAt as its shape argument.
    const double s = v.shape.getNextValue();

    // The latched cycle multiplier; with the warp off it is 1 whatever a late latch wrote.
    const double cycles = v.cyclesOn ? gen.warpFactor : 1.0;
    // The unison voices' warped phases are multiplied in place.
    double warped = v.warpedPhase * cycles;
    if (v.unisonOn)
        for (auto& voice : v.voices)
            voice.warpedPhase *= cycles;

    // Read within one cycle: the waveforms are defined on 0..1, the multiplied phase runs to Cycles.
    double out = 2.0 * gen.sampleAt (frac (warped), v.kind, v.waveform, s, v.seed, v.phaseDelta, false, n, 4) - 1.0;

    // A negative rmAm rings with the bipolar m; a positive one uses mu (amplitude modulation). At
    // amount 1 and rmAm 1, the output is out × mu.
    if (v.modOn && v.rmAm != 0.0)
        out = out * v.rmDry + out * v.rmDepth * (v.rmAm < 0.0 ? v.m : v.mu);

    if (v.unisonOn)
    {
        // The main voice is scaled by 1 - x and each active voice is added at x: x 0.5 weights
        // them equally.
        const double x = (float) v.crossfade;
        out *= 1.0 - x;
        // With extraWave set, the voices read kind 10, waveform extraWave - 1, at sample index 0.
        const bool extra = v.extraWave != 0;
        for (auto& voice : v.voices)
        {
            if (! voice.active)
                continue;
            double y = 2.0 * gen.sampleAt (frac (voice.warpedPhase), extra ? 10 : v.kind, extra ? v.extraWave - 1 : v.waveform,
                                           s, v.seed, v.phaseDelta, false, extra ? 0 : n, 4) - 1.0;
            y *= voice.volume * voice.polarity;
            // On the voices a negative rmAm uses oneMinusMu, not m as on the main voice.
            if (v.modOn)
                y = y * v.rmDry + y * v.rmDepth * (v.rmAm < 0.0 ? v.oneMinusMu : v.mu);
            voice.output = y;
            out += y * x;
        }
    }

    if (v.ampWarpOn)
    {
        const double g = v.preGain.getNextValue();
        // Maps the output to 0..1 through the pre-gain, shapes it, then maps it back: gain 1 and
        // out -1 give 0.
        const double y = g * out * 0.5 + 0.5;
        const double a = v.ampMod.getNextValue();
        const double w = juce::jlimit (-1.0, 1.0, v.m * v.waBiDepth + v.mu * v.waDepth + a);
        out = 2.0 * shape (c, y, w, v.ampShape) - 1.0;
    }
    if (v.window != 0.0 && cycles != 1.0)
    {
        // Ramps over the first and last quarter of the unmultiplied phase: p 0.125 and p 0.875
        // both give a gain of 0.5.
        const double p = frac (v.phase);
        if (p < 0.25)
            out *= 4.0 * p;
        else if (p > 0.75)
            out *= 1.0 - 4.0 * (p - 0.75);
    }

    auto& filter = gen.bandFilter;
    if (filter.enabled)
    {
        // The band filter is redesigned when the oversampling factor changes or a design is
        // requested.
        if (filter.oversampling != (double) c.factor || filter.needsDesign)
        {
            filter.oversampling = (double) c.factor;
            filter.design();
            filter.needsDesign = false;
        }
        float y = (float) out;
        const int stages = juce::jlimit (0, 4, (int) filter.stageCount);
        for (int k = 0; k < stages; ++k)
            y = filter.filters[k].processSample (y);
        out = y;
        // Once every 4,097 steps, snapToZero runs on each of the four filters.
        if (++v.filterStepCount >= 4097)
        {
            for (auto& f : filter.filters)
                f.snapToZero();
            v.filterStepCount = 0;
        }
    }

    out = v.volume.getNextValue() * out * v.polarity;

    if (v.ampCurveOn)
    {
        const auto* curve = c.slot.curves.find (juce::jlimit (0, 15, v.ampCurve));
        double length = 0.0;
        // With the length setting at 1 or more, the curve keeps its own length; otherwise the
        // length comes from milliseconds: 50 ms at 44,100 gives 2,205 samples.
        if (curve != nullptr)
            length = v.ampCurveLengthNorm >= 1.0f ? (double) curve->settings.lengthSamples
                                                   : v.ampCurveLengthMs * c.sampleRate / 1000.0;
        // Positioned by the note's base-rate count; a zero length or a missing curve reads
        // position 0.
        const double x = length > 0.0 ? (double) c.slot.midiPlayer.countLane[n] / length : 0.0;
        out *= c.slot.curves.evaluate (juce::jlimit (0, 15, v.ampCurve), x);
    }

    return v.output = out;
}
}
