// Rows of the parameter apply for the effect modules (ids 280..449): header and on/off links,
// the modules' settings, the auxiliary envelope and the four macros.

#include "ENGINE/DataManager.h"
#include "ENGINE/SOUND/EngineMaths.h"
#include "ENGINE/SOUND/ParameterApplyRows.h"

#include <cmath>

namespace
{
    using ParameterApply::Call;
    using ParameterApply::End;

    // Module indexes, in the same order as the rows of modules below; each m used to index
    // slot.effects.headerOpen and slot.effects.on is one of these values.
    enum Module
    {
        compressor = 0, midiSidechain, softClipPost, distortion, drivePre, softClipPre, reverb, limiter,
        dcFilter, phaser, flanger, equaliser, resonator, drivePost, smoothFilter, spectraliser, ringRedux,
        delay, auxEnvelope, numModules
    };

    // How a header row may switch its module on, as tested in headerLinkHolds: atLeastOne needs a
    // value of 1 or more, aboveZero any positive value, nonZeroWhileOff a non-zero value while the
    // module is off, and resonatorRule a value of 1 or more while the switch's stored value is 0;
    // special never links there.
    enum class Link { atLeastOne, aboveZero, nonZeroWhileOff, resonatorRule, special };

    // Parameter ids of a module's header row and of its on/off switch row, with the rule that
    // links the two.
    struct ModuleIds { int header, onOff; Link link; };

    // In each row the switch id follows the header id. moduleOfHeader and moduleOfSwitch search
    // this table from the top and return the first match, so an id listed twice would only ever
    // reach its first module.
    constexpr ModuleIds modules[numModules] = {
        { 280, 281, Link::atLeastOne },      { 294, 295, Link::atLeastOne },
        { 301, 302, Link::atLeastOne },      { 305, 306, Link::atLeastOne },
        { 314, 315, Link::atLeastOne },      { 321, 322, Link::aboveZero },
        { 324, 325, Link::nonZeroWhileOff }, { 338, 339, Link::atLeastOne },
        { 345, 346, Link::atLeastOne },      { 349, 350, Link::atLeastOne },
        { 359, 360, Link::atLeastOne },      { 371, 372, Link::atLeastOne },
        { 388, 389, Link::resonatorRule },   { 396, 397, Link::atLeastOne },
        { 403, 404, Link::atLeastOne },      { 408, 409, Link::atLeastOne },
        { 412, 413, Link::atLeastOne },      { 421, 422, Link::nonZeroWhileOff },
        { 430, 431, Link::special },
    };

    // Index in slot.envelopes of the envelope driven by rows 433..444.
    constexpr int auxEnvelopeIndex = 3;
    // Ids that other rows reach directly: a sync value rewrites the delay time (423), a new ring
    // mode re-applies the ring amount (417), and row 432 mirrors the aux switch 431.
    constexpr int delayMsId = 423, delaySyncId = 427, ringAmountId = 417, auxSwitchId = 432;
    // Lane curve choices are clamped to 0..15 before use, because they index arrays.
    constexpr int numLaneCurves = 16;

    using EngineMaths::dbGain;

    // Linear search over the header ids; -1 means the id heads no module, and applyEffectRow then
    // tries the switch lookup.
    int moduleOfHeader (int id)
    {
        for (int m = 0; m < numModules; ++m)
            if (modules[m].header == id)
                return m;
        return -1;
    }

    // Same search over the switch ids; -1 sends the call on to the settings switch in
    // applyEffectRow.
    int moduleOfSwitch (int id)
    {
        for (int m = 0; m < numModules; ++m)
            if (modules[m].onOff == id)
                return m;
        return -1;
    }

    // The module's DSP objects follow its header and on flags.
    void mirrorFlags (SoundSlot& slot, int m)
    {
        // Only the compressor, limiter and distortion also take the header flag. Modules without a
        // case here keep their state in slot.effects alone.
        const bool open = slot.effects.headerOpen[m], on = slot.effects.on[m];
        switch (m)
        {
            case compressor:   slot.dynamics[0].headerOpen = open; slot.dynamics[0].enabled = on; break;
            case midiSidechain: slot.render.ducking.on = on; break;
            case limiter:      slot.dynamics[1].headerOpen = open; slot.dynamics[1].enabled = on; break;
            case distortion:   slot.waveShaper.headerOpen = open; slot.waveShaper.enabled = on; break;
            case flanger:      slot.modDelay.on = on ? 1 : 0; break;
            case resonator:    slot.shortDelay.on = on ? 1 : 0; break;
            case delay:        slot.longDelay.on = on ? 1 : 0; break;
            case smoothFilter: slot.filterUnit.smoothFilter.on = on; break;
            default: break;
        }
    }

    // c.v is the header row's value in units. For example, a reverb header set to 1 switches the
    // reverb on only if fx.on[reverb] is still false.
    bool headerLinkHolds (const DataManager& e, const Call& c, int m)
    {
        const auto& fx = e.sounds[c.sound].effects;
        switch (modules[m].link)
        {
            case Link::atLeastOne:      return c.v >= 1.0;
            case Link::aboveZero:       return c.v > 0.0;
            case Link::nonZeroWhileOff: return c.v != 0.0 && ! fx.on[m];
            // The resonator's check reads the stored value of its switch row rather than fx.on, so
            // it follows what the switch row holds at that moment.
            case Link::resonatorRule:   return c.v >= 1.0 && e.soundParamValues[c.sound][modules[m].onOff] == 0.0f;
            case Link::special:         break;
        }
        // Reached only by Link::special.
        return false;
    }

    // What switching a module on or off clears, whatever the source of the call.
    void clearOnSwitch (DataManager& e, SoundSlot& slot, int m)
    {
        switch (m)
        {
            // A reverb switch, on or off, re-prepares the reverb with false.
            case reverb:
                slot.reverb.prepare (false);
                break;
            case dcFilter:
                // The DC filter's running state is zeroed, so the next pass does not continue from
                // samples held before the switch.
                std::fill (std::begin (slot.effects.dcState), std::end (slot.effects.dcState), 0.0);
                break;
            case phaser:
                slot.phaser.lfoPhase = 0.0f;
                slot.phaser.lastOutput = 0.0f;
                // Every phaser stage returns to its default state, together with the LFO phase and
                // the last output.
                for (auto& stage : slot.phaser.stages)
                    stage = {};
                break;
            case flanger:
                slot.modDelay.clear();
                slot.modDelay.firstTapValue = slot.modDelay.secondTapValue = slot.modDelay.lastOutput = 0.0f;
                break;
            case equaliser:
                // Besides asking the filter unit to clear its EQ state, the equaliser marks its
                // response dirty and recomputes it right away.
                slot.filterUnit.requestEqClear();
                e.sounds[slot.soundIndex].effects.eqResponseDirty = true;
                e.computeFilterResponse (slot.soundIndex);
                break;
            case resonator:
                slot.shortDelay.clear();
                slot.shortDelay.lastDelayed = slot.shortDelay.lastOutput = 0.0f;
                slot.shortDelay.lastFilteredDelayed = slot.shortDelay.lastHighPassed = 0.0f;
                break;
            case smoothFilter:
                slot.filterUnit.smoothFilter.clear();
                break;
            default:
                break;
        }
    }

    // The header flag is stored and mirrored on every call. The equaliser's response is recomputed
    // because it depends on the header. Calls that don't come from the interface end here with
    // noTail. Interface calls can also switch the module on, when applyFlags[0] is set and the
    // module's link rule holds.
    End applyHeader (DataManager& e, const Call& c, int m)
    {
        auto& slot = e.sounds[c.sound];
        slot.effects.headerOpen[m] = c.flag();
        mirrorFlags (slot, m);
        if (m == equaliser)
            e.computeFilterResponse (c.sound);
        if (! c.fromInterface)
            return End::noTail;
        if (e.applyFlags[0] && headerLinkHolds (e, c, m))
        {
            // The switch's stored value is set to 1 before applyParameter runs on it, so the
            // switch row is applied as on.
            e.soundParamValues[c.sound][modules[m].onOff] = 1.0f;
            e.applyParameter (c.sound, modules[m].onOff, true, 0.0, false, true);
        }
        return End::tail;
    }

    // Switching on first calls provideModuleRings. Any switch, on or off, then clears the module's
    // running state, before the flag is stored and mirrored. The delay only has its buffer
    // cleared; every other module goes through clearOnSwitch.
    End applySwitch (DataManager& e, const Call& c, int m)
    {
        auto& slot = e.sounds[c.sound];
        if (c.flag())
            e.provideModuleRings (c.sound, m);
        if (m == delay)
            slot.longDelay.clear();
        else
            clearOnSwitch (e, slot, m);

        slot.effects.on[m] = c.flag();
        mirrorFlags (slot, m);

        if (! c.fromInterface)
            return End::noTail;
        // From the interface, switching the delay on re-applies the sync row 427. Switching any
        // module off (including the delay) while applyFlags[1] is set also closes its header,
        // through setParamAndApply.
        if (m == delay && c.flag())
            e.applyParameter (c.sound, delaySyncId, true, 0.0, false, true);
        else if (c.v == 0.0 && e.applyFlags[1])
            e.setParamAndApply (c.sound, modules[m].header, 0.0f, true);
        return End::tail;
    }

    // Handles ids 430..444 for the auxiliary envelope: 430 is the header, 431 the switch, 432 a
    // second switch row, and 433..444 the envelope rows. The header links to the switch with a
    // plain value of 1 or more, outside headerLinkHolds.
    End applyAuxEnvelope (DataManager& e, const Call& c)
    {
        auto& slot = e.sounds[c.sound];
        auto& fx = slot.effects;
        switch (c.id)
        {
            case 430:
                fx.headerOpen[auxEnvelope] = c.flag();
                if (e.applyFlags[0] && c.fromInterface && c.v >= 1.0)
                {
                    e.soundParamValues[c.sound][431] = 1.0f;
                    e.applyParameter (c.sound, 431, true, 0.0, false, true);
                }
                // soundParams is indexed by id alone, so this layout height of row 432 is set on
                // every header call and is not per sound.
                e.soundParams[auxSwitchId].layoutHeight = 3.0f;
                // Closing the header (value 0) zeroes the envelope's output buffer, so its last
                // output is not left held.
                if (c.v == 0.0)
                    std::fill (std::begin (slot.envelopes[auxEnvelopeIndex].output),
                               std::end (slot.envelopes[auxEnvelopeIndex].output), 0.0f);
                return End::tail;

            case 431:
                fx.on[auxEnvelope] = c.flag();
                // Row 432's stored value copies the switch value, so both rows hold the same
                // state.
                e.soundParamValues[c.sound][auxSwitchId] = (float) c.v;
                if (c.fromInterface && c.v == 0.0 && e.applyFlags[1])
                    e.setParamAndApply (c.sound, 430, 0.0f, true);
                return End::tail;

            case 432:
                if (! c.fromInterface)
                    return End::tail;
                // While a matrix pick is active, a press on 432 returns End::stop and nothing is
                // switched.
                if (e.matrixPick.pickActive != 0)
                    return End::stop;
                // Otherwise the press switches the envelope off through 431, and notifies the
                // editor about row 432. Switching off through 431 also closes the header when
                // applyFlags[1] is set.
                e.setParamAndApply (c.sound, 431, 0.0f, true);
                e.fireEditor (e.onParamChanged, c.sound, auxSwitchId);
                return End::tail;

            default:
                // Rows 433..444 become envelope rows 0..11. c.n and c.v take the places that the
                // filter envelope's call gives to its normalised and unit values.
                ParameterApply::applyEnvelopeRow (slot.envelopes[auxEnvelopeIndex], c.id - 433, c.n, c.v);
                return End::tail;
        }
    }

    // Bands are 1-based. Each EQ row re-applies one band and marks the response dirty.
    void bandUpdate (SoundSlot& slot, int band)
    {
        slot.eq.applyBand (band);
        slot.effects.eqResponseDirty = true;
    }

    // Turns a sync division into milliseconds. For example, 24000 samples per beat at 48000 Hz
    // with v = 2 gives 24000 / 2 / 48000 * 1000 = 250 ms. A zero, negative or NaN v or sample rate
    // returns with nothing changed; the negated comparisons also catch NaN.
    void setDelayFromSync (DataManager& e, SoundSlot& slot, int s, double v)
    {
        if (! (v > 0.0) || ! (e.timing.sampleRate > 0.0))
            return;
        const double ms = e.timing.samplesPerBeat / v / e.timing.sampleRate * 1000.0;
        // Row 423 only gets its stored value, clamped to 0..1; it is not applied. The DSP delay
        // time is set directly on the next lines.
        e.soundParamValues[s][delayMsId] = (float) juce::jlimit (0.0, 1.0, e.soundParams[delayMsId].toNormalised (ms));
        slot.longDelay.delayMs = (float) ms;
        slot.longDelay.setDelay();
    }
}

// Dispatch order: first the aux envelope range, then header ids, then switch ids, then the
// settings switch keyed by id. Ids with no case fall through unchanged and still return End::tail.
ParameterApply::End ParameterApply::applyEffectRow (DataManager& e, const Call& c)
{
    const int s = c.sound;
    auto& slot = e.sounds[s];
    auto& fx = slot.effects;
    const double v = c.v, n = c.n;
    // A rate ratio that is zero or negative is treated as 1, so the DC pole and the reverb
    // low-pass never divide by it or scale by it.
    const double ratio = e.timing.rateRatio > 0.0 ? e.timing.rateRatio : 1.0;

    if (c.id >= 430 && c.id <= 444)
        return applyAuxEnvelope (e, c);
    if (const int m = moduleOfHeader (c.id); m >= 0)
        return applyHeader (e, c, m);
    if (const int m = moduleOfSwitch (c.id); m >= 0)
        return applySwitch (e, c, m);

    auto& comp = slot.dynamics[0];
    auto& lim = slot.dynamics[1];
    auto& rv = slot.reverb;
    // Normalised so that n * ratio = 1 gives 0.995 and n = 0 gives 0. For example, n = 0.5 at
    // ratio 1 gives 0.995 * (1 - e^-3) / (1 - e^-6), about 0.948.
    const auto reverbLowPass = [n, ratio] { return (float) (0.995 * (1.0 - std::exp (-6.0 * n * ratio)) / (1.0 - std::exp (-6.0))); };

    // Sound and curve numbers (285, 296, 297, 319, 401) are kept to the sounds and curves there
    // are: a choice list's slots past its named entries name none, and these index arrays.
    switch (c.id)
    {
        // Compressor.
        case 282: comp.attackMs = (float) v; comp.updateDetector(); break;
        case 283: comp.releaseMs = (float) v; comp.updateDetector(); break;
        case 284: comp.kneeWidth = (float) v; break;
        case 285: comp.sidechainSource = juce::jlimit (0, DataManager::numSounds, c.integer()); break;
        case 286: comp.makeupGainDb = (float) v; break;
        case 287: comp.analog = c.integer(); comp.updateDetector(); break;
        case 289: comp.threshold = (float) v; break;
        case 291: comp.ratio = (float) v; break;
        case 292: comp.mix = (float) v; break;

        // MIDI sidechain: the source is another sound (1..4 in units, 0 none).
        case 296: slot.render.ducking.sourceSound = juce::jlimit (-1, DataManager::numSounds - 1, c.integer() - 1); break;
        case 297: slot.render.ducking.curve = juce::jlimit (0, numLaneCurves - 1, c.integer()); break;
        case 298: slot.render.ducking.depth = juce::jlimit (0.0, 1.0, v); break;

        // Soft clippers, distortion and drives.
        case 303: fx.softClipPostThreshold = v; break;
        case 323: fx.softClipPreThreshold = v; break;
        case 307: slot.waveShaper.linked = c.flag(); break;
        case 308: slot.waveShaper.positiveDrive = (float) v; break;
        case 309: slot.waveShaper.negativeDrive = (float) v; break;
        case 310: slot.waveShaper.stages = c.integer(); break;
        case 311: slot.waveShaper.alternateInversion = c.flag(); break;
        case 312: slot.waveShaper.mix = (float) v; break;
        case 313: slot.waveShaper.outputGain = (float) dbGain (v); break;
        case 316: fx.drivePre.mode = c.integer(); break;
        case 317: fx.drivePre.amount.setTarget ((float) v); break;
        case 318: fx.drivePre.outputGain.setTarget ((float) dbGain (v)); break;
        // The curve number is v - 1, floored at 0 and clamped to 15. For example, v = 3 picks
        // curve 2, any v up to 1 picks curve 0, and v = 20 picks curve 15.
        case 319: fx.drivePre.shaperCurve = juce::jlimit (0, numLaneCurves - 1, (int) juce::jmax (0.0, v - 1.0)); break;
        case 320: fx.drivePre.inputGain.setTarget ((float) dbGain (v)); break;
        case 398: fx.drivePost.mode = c.integer(); break;
        case 399: fx.drivePost.amount.setTarget ((float) v); break;
        case 400: fx.drivePost.outputGain.setTarget ((float) dbGain (v)); break;
        case 401: fx.drivePost.shaperCurve = juce::jlimit (0, numLaneCurves - 1, (int) juce::jmax (0.0, v - 1.0)); break;
        case 402: fx.drivePost.inputGain.setTarget ((float) dbGain (v)); break;

        // Reverb.
        case 326: rv.rt60Ms = (float) v; rv.updateDelaysAndGains(); break;
        case 327: rv.dryGain = (float) v; break;
        case 328: rv.inputLPF = reverbLowPass(); rv.updateDelaysAndGains(); break;
        case 329: rv.apf1DelayMs = (float) v; rv.updateDelaysAndGains(); break;
        // For example, units 3 become sound index 2, and 0 becomes -1.
        case 330: rv.apf2DelayMs = (float) v; rv.updateDelaysAndGains(); break;
        case 331: rv.outputAPFDelayMs = (float) v; rv.updateDelaysAndGains(); break;
        case 332: rv.outputLPF = reverbLowPass(); rv.updateDelaysAndGains(); break;
        case 333: rv.combDelayScale = (float) v; rv.updateDelaysAndGains(); break;
        case 334: rv.wetGain = (float) v; break;
        case 335: rv.outputHighPass.c = (float) onePoleCoefficient (n); break;
        case 336: rv.preDelayMs = (float) v; rv.updateDelaysAndGains(); break;

        // Limiter.
        case 340: lim.analog = c.integer(); lim.updateDetector(); break;
        case 342: lim.threshold = (float) v; break;
        case 343: lim.attackMs = (float) v; lim.updateDetector(); break;
        case 344: lim.releaseMs = (float) v; lim.updateDetector(); break;

        // DC filter.
        case 347:
            fx.dcForce = v;
            // For example, v = 1 at ratio 1 gives a pole of 0.799, and v = 0.5 gives 0.999 -
            // 0.0125 = 0.9865. A higher rate ratio pulls the pole back toward 0.999.
            fx.dcPole = 0.999 - 0.2 * std::pow (v, 4.0) / ratio;
            break;

        // Phaser: frequencies normalised by half the phaser's own rate.
        case 351: slot.phaser.depth = (float) v; break;
        case 352:
            slot.phaser.minHz = (float) v;
            // jmax guards a sample rate of 0 or 1 against dividing by zero. For example, 1200 Hz
            // at 48000 Hz gives 1200 / 24000 = 0.05.
            slot.phaser.minNorm = (float) v / (float) juce::jmax (1, slot.phaser.sampleRate / 2);
            break;
        case 353:
            slot.phaser.maxHz = (float) v;
            slot.phaser.maxNorm = (float) v / (float) juce::jmax (1, slot.phaser.sampleRate / 2);
            break;
        case 354: slot.phaser.setRate ((float) v); break;
        case 355: slot.phaser.stageCount = juce::jlimit (1, 16, c.integer()); break;
        case 356: slot.phaser.feedback = (float) v; break;
        case 357: slot.phaser.level.setTargetValue ((float) v); break;
        case 358: slot.phaser.staticMode = c.flag(); break;

        // Flanger.
        case 361: slot.modDelay.rate = (float) v; slot.modDelay.updateRate(); break;
        case 362: slot.modDelay.inputHighPass.c = (float) onePoleCoefficient (n); break;
        case 363: slot.modDelay.wetMix.setTarget ((float) v); break;
        case 365: slot.modDelay.feedback = (float) v; break;
        case 366: slot.modDelay.returnSign = (float) v; break;
        case 367: slot.modDelay.dualMode = c.flag(); break;
        case 368: slot.modDelay.shortDelayMs = (float) v; slot.modDelay.updateRate(); break;
        case 369: slot.modDelay.longDelayMs = (float) v; slot.modDelay.updateRate(); break;

        // Equaliser.
        case 374: fx.eqPostGain.setTarget ((float) dbGain (v)); break;
        case 375: case 379: case 383:
        {
            // Ids come in steps of 4 per band. For example, 379 gives (379 - 375) / 4 + 1 = band
            // 2.
            const int band = (c.id - 375) / 4 + 1;
            fx.eqBandOn[band - 1] = c.flag();
            bandUpdate (slot, band);
            break;
        }
        case 376: case 380: case 384:
        {
            const int band = (c.id - 376) / 4 + 1;
            slot.eq.bands[band - 1].frequency = v;
            bandUpdate (slot, band);
            break;
        }
        case 377: case 381: case 385:
        {
            const int band = (c.id - 377) / 4 + 1;
            slot.eq.bands[band - 1].gainDb = v;
            bandUpdate (slot, band);
            break;
        }
        case 378: case 382: case 386:
        {
            const int band = (c.id - 378) / 4 + 1;
            slot.eq.bands[band - 1].widthControl = v;
            bandUpdate (slot, band);
            break;
        }

        // Resonator.
        case 390: slot.shortDelay.feedback = (float) juce::jlimit (-0.995, 0.995, v); break;
        // For example, n = 1 gives (1 - e^-1.5) / (1 - e^-6), about 0.779; n = 0 gives 0.
        case 391: slot.shortDelay.feedbackLowPass.c = (float) ((1.0 - std::exp (-1.5 * n)) / (1.0 - std::exp (-6.0))); break;
        case 392: slot.shortDelay.wetMix.setTarget ((float) v); break;
        case 393:
            // The delay ratio halves per unit of v. For example, v = 1 gives 0.5 and v = -1 gives
            // 2.
            fx.resonatorDelayRatio = (float) std::pow (2.0, -v);
            slot.shortDelay.tuningRatio = fx.resonatorDelayRatio;
            break;
        case 394: slot.shortDelay.inputHighPass.c = (float) onePoleCoefficient (n); break;

        // Smooth filter.
        case 405: slot.filterUnit.smoothFilter.mode = c.integer(); break;
        case 406:
            slot.filterUnit.smoothFilter.cutoff.setTargetValue ((float) v);
            // Without glide, the cutoff smoother is skipped ahead 256 steps, so the new cutoff
            // lands almost at once.
            if (! c.glide)
                slot.filterUnit.smoothFilter.cutoff.skip (256);
            break;
        case 407: slot.filterUnit.smoothFilter.q = v; break;

        // Spectraliser.
        case 410: fx.spectralMode = c.integer(); slot.spectral.mode = fx.spectralMode; break;
        case 411:
        {
            fx.spectralFactor.setTarget ((float) v);
            // The value maps to plus or minus 12 semitones. For example, v = 0.5 gives shift 0 and
            // a ratio of exactly 1, v = 1 gives 2.0, and v = 0 gives 0.5.
            const double shift = 24.0 * v - 12.0;
            slot.spectral.transposeRatio = shift == 0.0 ? 1.0f : (float) std::pow (2.0, shift / 12.0);
            break;
        }

        // Ring modulation and reducer.
        case 414:
            fx.bitReductionOn = n > 0.0;
            // The step is 1 at n = 1 and 50 at n = 0. For example, n = 0.5 gives 50 * (1 -
            // 0.5^0.2), about 6.47.
            fx.bitStep = juce::jmax (1.0, 50.0 * (1.0 - std::pow (n, 0.2)));
            break;
        case 415:
            fx.rateReductionOn = n > 0.0;
            // Any positive n turns rate reduction on; the hold count comes from the row's integer
            // value.
            fx.holdCount = c.integer();
            break;
        case 416:
            fx.ringMode = c.integer();
            if (c.fromInterface)
            {
                // The amount follows the new mode; the call ends with the peak-tracker reset,
                // so the linked sounds keep their own mode.
                e.applyParameter (s, ringAmountId, true, 0.0, false, true);
                e.refreshParamPage (ringAmountId);
                e.resetPeakTrackers (s);
                return End::stop;
            }
            break;
        case 417:
            fx.ringAmount.setTarget ((float) n);
            fx.ringAmountValue = v;
            // Mode 1 spans plus or minus 500 Hz and mode 2 plus or minus 5000 Hz. For example, n =
            // 0.75 gives 250 Hz in mode 1. Other modes keep the offset they had.
            if (fx.ringMode == 1)
                fx.ringOffsetHz = 1000.0 * n - 500.0;
            else if (fx.ringMode == 2)
                fx.ringOffsetHz = 10000.0 * n - 5000.0;
            break;
        case 418: fx.ringPhaseRetrigger = c.flag(); break;
        case 419: fx.reclean = v; break;

        // Delay.
        case delayMsId:
            slot.longDelay.delayMs = (float) v;
            slot.longDelay.setDelay();
            // Only interface edits made while sync is on switch sync off. Applying 427 with the
            // value 0 leaves the time alone, because setDelayFromSync needs a non-zero value.
            if (c.fromInterface && e.soundParamValues[s][delaySyncId] != 0.0f)
            {
                // A manual time turns tempo sync off.
                e.soundParamValues[s][delaySyncId] = 0.0f;
                e.applyParameter (s, delaySyncId, true, 0.0, false, true);
                e.refreshParamPage (delaySyncId);
                e.fireEditor (e.onParamChanged, s, delaySyncId);
            }
            break;
        case 424: slot.longDelay.feedback = (float) v; break;
        case 425: slot.longDelay.wetMix.setTarget ((float) v); break;
        case 426: slot.longDelay.inputHighPass.c = (float) onePoleCoefficient (n); break;
        case delaySyncId:
            // Only interface calls with a non-zero value recompute the time; the guards inside
            // setDelayFromSync still apply.
            if (c.fromInterface && n != 0.0)
                setDelayFromSync (e, slot, s, v);
            break;

        // Macros.
        case 445: fx.macrosHeaderOpen = c.flag(); break;
        case 446: case 447: case 448: case 449:
            // For example, id 448 renders macro ramp 2 toward v, over one block of
            // e.timing.blockSize samples.
            slot.macroRamps.render (c.id - 446, (float) v, e.timing.blockSize);
            break;

        default:
            break;
    }
    return End::tail;
}
