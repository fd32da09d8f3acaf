// The parameter apply: routing of the id groups to their handlers, the rows of the global,
// pitch, amplitude, oversampling, poly, sequencer and preset ids, the common tail and the poly
// propagation. The effect rows are in ParameterApplyEffects.cpp, the group handlers in
// ParameterApplyHandlers.cpp.

#include "ENGINE/DataManager.h"
#include "ENGINE/SOUND/EngineMaths.h"
#include "ENGINE/SequencerStep.h"
#include "ENGINE/SoundOperations.h"
#include "ENGINE/SOUND/ParameterApplyRows.h"
#include "FILES/PresetFiles.h"
#include "PARAMS/ModMatrixEngine.h"

#include <cmath>

namespace
{
    using ParameterApply::Call;
    using ParameterApply::End;

    // Group ranges of every sound (the same for all four).
    constexpr int filterFirst = 60, filterLast = 99;
    constexpr int generatorFirst = 100, generatorLast = 279;
    constexpr int effectFirst = 280, effectLast = 449;
    using ParameterApply::lfoFirst;
    constexpr int lfoLast = 529;
    constexpr int matrixFirst = 530, matrixLast = 597;

    constexpr int pitchEnvelopeFirst = 16;   // "Pitch AHDSR attack"
    constexpr int ampEnvelopeFirst = 37;     // "Amp AHDSR attack"

    constexpr int ampEnvelope = 0, pitchEnvelope = 2;

    using EngineMaths::dbGain;

    void updatePitchTotal (SoundSlot& slot)
    {
        auto& p = slot.settings;
        slot.pitchOffsetA = p.semitones;
        slot.pitchOffsetB = p.bend;
        slot.totalPitch = p.octave * 12.0 + p.semitones + p.fineTune + p.transpose + p.bend;
        p.pitchDirty = true;
    }

    // Keytrack and pitch envelope are in use when on and followed by at least one oscillator.
    void updateKeytrack (SoundSlot& slot)
    {
        const auto& r = slot.render;
        slot.settings.keytrackUsed = r.keytrackOn && (r.osc[0].keytrackAffects || r.osc[1].keytrackAffects);
        slot.settings.pitchEnvUsed = r.pitchEnvelopeOn && (r.osc[0].pitchEnvAffects || r.osc[1].pitchEnvAffects);
    }

    // A target equal to the current target (within float tolerance) changes nothing.
    void setTarget (juce::LinearSmoothedValue<float>& smoother, float target)
    {
        if (std::abs (target - smoother.getTargetValue()) > 1.0e-7f * juce::jmax (1.0f, std::abs (target)))
            smoother.setTargetValue (target);
    }

    // The sound's meters start again from -60 dB; the scope's glide starts from the peak the
    // renderer held.
    void restartSoundPeak (SoundSlot& slot)
    {
        auto& level = slot.level;
        level.heldPeak = slot.render.peakHold;
        slot.render.peakHold = 0.001;
        level.peak = level.average = 0.001;
        level.heldAverage = 0.0;
    }

    void clearDisplay (Envelope& e)
    {
        std::fill (std::begin (e.output), std::end (e.output), 0.0f);
    }

    // "Patch on-off" on its immediate path: off puts the player's voice back to idle and the
    // sound out at once; on switches the sound on.
    void switchSoundNow (SoundSlot& slot, bool on)
    {
        slot.soundOn = on;
        slot.pendingOff = false;
        slot.render.fade.active = false;
        if (! on)
        {
            auto& player = slot.midiPlayer;
            player.noteActive = false;
            player.gate = 0.0f;
            // The amplitude envelope stops too: left where it stood it would sound again,
            // without a note, as soon as the sound is switched back on.
            auto& amp = slot.envelopes[ampEnvelope];
            amp.active = false;
            amp.fadingOut = false;
        }
    }

    // Oversampling factor k (0 off, 1..4 give 2, 4, 8, 16; larger runs at 1 with the switch on).
    void applyOversampling (DataManager& e, SoundSlot& slot, int k)
    {
        auto& unit = slot.render.oversampling;
        auto& decimation = slot.decimation;
        unit.on = decimation.enabled = k > 0;
        if (k <= 0)
        {
            unit.factor = decimation.factor = 1;
            unit.log2Factor = 0;
            return;
        }

        const int rate = (int) e.timing.sampleRate;
        if (unit.rateInt != rate)
        {
            unit.rateInt = decimation.baseRate = rate;
            unit.rate = e.timing.sampleRate;
            unit.cutoff = decimation.cutoff = (float) (e.timing.sampleRate * 0.41950113378684806);
            decimation.reset();
        }

        unit.log2Factor = k <= 4 ? k : 0;
        unit.factor = decimation.factor = 1 << unit.log2Factor;
        decimation.setSampleRate (decimation.factor * e.timing.sampleRate);

        for (auto& g : slot.generators)
        {
            if (g.bandFilter.oversampling != (double) decimation.factor)
            {
                g.bandFilter.oversampling = (double) decimation.factor;
                g.bandFilter.reset();
                g.bandFilter.needsDesign = true;
                g.filterChanged = true;
            }
        }
    }

    End applyPolyType (DataManager& e, const Call& c)
    {
        const int t = c.integer();
        if (c.fromInterface && t > 0)
        {
            if (! e.polyDialogOpen)
                e.showPolyModeDialog (t);
        }
        else if (! c.fromInterface && c.sound != 0)
        {
            if (t <= 0)
                e.setPolyType (0);
        }
        else if (c.fromInterface)
        {
            e.setPolyType (0);
        }
        else
        {
            e.setPolyType (t);
        }
        e.paramsChanged = true;
        return End::stop;
    }

    // The sequencer and preset ids.
    End applySequencerRow (DataManager& e, const Call& c)
    {
        auto& seq = e.sequencer;
        auto& slot = seq.slots[c.sound];
        switch (c.id)
        {
            case 598:
                slot.settingsDeployed = c.flag() ? 1 : 0;
                return End::tail;

            case 599:
            {
                const int pattern = juce::jlimit (0, seq::numPatterns - 1, c.integer());
                if (pattern != slot.currentPattern)
                {
                    e.stopPlayerHook (c.sound);      // the player stops at its next block
                    seq.selectPattern (c.sound, pattern, true);
                    // " Seq rate" keeps the rate of the pattern now playing, shown or not, so a
                    // sound stored now carries that rate and a later apply of it changes nothing.
                    const int rateId = e.soundParams.roleIds[ParamRole::seqRate];
                    const bool rateKnown = rateId > 0 && rateId < DataManager::numSoundParams;
                    if (rateKnown)
                        e.soundParamValues[c.sound][rateId] = (float) juce::jlimit (
                            0.0, 1.0, e.soundParams[rateId].toNormalised ((double) seq.currentRate (c.sound)));
                    if (c.sound == e.currentSound)
                    {
                        seq.shownPattern = pattern;
                        seq.redraw = 1;
                        e.paramsChanged = true;
                        if (e.editorOpen && e.pageShown[3])
                            seq.refreshSelectors();
                        if (e.editorOpen && e.pageShown[1] && rateKnown)
                        {
                            SequencerStep::syncSeqPatternParams (e, c.sound, false);
                            e.refreshParamPage (rateId);
                        }
                    }
                }
                return End::tail;
            }

            case 600:
            {
                // Compared with the sound's own pattern rate: the shown rate is the current
                // sound's, and another sound's rate never touches it.
                const int rate = seq::clampRate (c.integer());
                const bool current = c.sound == e.currentSound;
                if (rate != seq.currentRate (c.sound) || (current && rate != seq.shownRate))
                {
                    seq.setPatternRate (c.sound, rate);
                    if (e.editorOpen && e.pageShown[3] && current)
                    {
                        seq.refreshSelectors();
                    }
                }
                return End::tail;
            }

            case 607:
                if (! c.fromInterface)
                    return End::stop;
                // The sound presets' list is filled before the browser shows it.
                if (auto* sounds = e.presetHandlerFor (presetSound); sounds != nullptr && sounds->size() == 0)
                    sounds->rescan();
                e.fireEditor (e.onPresetListRefresh);
                e.resetPeakTrackers (c.sound);
                // The list is opened (or refreshed when open), not toggled, and the id is not
                // passed on to the linked sounds in poly mode: a toggle repeated on each linked
                // sound would close the list it just opened, and "preset" would show nothing.
                return End::stop;

            default:
                return End::tail;
        }
    }

    End applyGlobalRow (DataManager& e, const Call& c)
    {
        const int s = c.sound;
        auto& slot = e.sounds[s];
        auto& p = slot.settings;
        auto& r = slot.render;
        const double v = c.v;

        if (c.id >= pitchEnvelopeFirst && c.id < pitchEnvelopeFirst + 12)
        {
            ParameterApply::applyEnvelopeRow (slot.envelopes[pitchEnvelope], c.id - pitchEnvelopeFirst, c.n, v);
            return End::tail;
        }
        if (c.id >= ampEnvelopeFirst && c.id < ampEnvelopeFirst + 12)
        {
            ParameterApply::applyEnvelopeRow (slot.envelopes[ampEnvelope], c.id - ampEnvelopeFirst, c.n, v);
            return End::tail;
        }

        switch (c.id)
        {
            case 0:
                if (! c.fromInterface)
                {
                    switchSoundNow (slot, v != 0.0);
                }
                else if (! slot.midiPlayer.playing)
                {
                    // Applied again as not from the interface: the immediate path, which also
                    // reaches the linked sounds in poly mode.
                    e.applyParameter (s, 0, false, c.offset, c.modulating, c.glide);
                }
                else if (v == 0.0)
                {
                    slot.pendingOff = true;          // the render fades the sound out, then switches it off
                    r.fade.count = 0;
                }
                else
                {
                    slot.soundOn = true;
                    slot.pendingOff = false;
                    r.fade.active = false;
                }
                break;

            case 1:  p.pitchHeaderOpen = c.flag(); p.pitchDirty = true; break;
            case 2:  p.volumeDb = v; setTarget (r.patchVolume, (float) dbGain (v)); break;
            case 3:  p.octave = c.integer(); updatePitchTotal (slot); break;
            case 4:  p.semitones = v; updatePitchTotal (slot); break;
            case 5:  p.fineTune = v; updatePitchTotal (slot); break;
            case 6:  r.pitchEnvMin = v; p.pitchDirty = true; break;
            case 7:  r.pitchEnvMax = v; p.pitchDirty = true; break;
            case 8:  p.transpose = v; updatePitchTotal (slot); break;

            case 9:  r.keytrackOn = c.flag(); updateKeytrack (slot); p.pitchDirty = true; break;
            case 10: r.osc[0].keytrackAffects = c.flag(); updateKeytrack (slot); break;
            case 11: r.osc[1].keytrackAffects = c.flag(); updateKeytrack (slot); break;
            case 12: r.pitchEnvelopeOn = c.flag(); updateKeytrack (slot); break;
            case 13: r.osc[0].pitchEnvAffects = c.flag(); updateKeytrack (slot); break;
            case 14: r.osc[1].pitchEnvAffects = c.flag(); updateKeytrack (slot); break;

            case 15:
                r.pitchFromEnvelope = c.flag();
                slot.envelopes[pitchEnvelope].enabled = r.pitchFromEnvelope;
                if (s == e.currentSound)
                    e.soundParams[15].layoutHeight = v == 1.0 ? 3.0f : 1.0f;
                if (! r.pitchFromEnvelope)
                    clearDisplay (slot.envelopes[pitchEnvelope]);
                break;

            case 28:
                p.bend = v < 0.0 ? std::abs (v) * p.bendRangeDown : v * p.bendRangeUp;
                updatePitchTotal (slot);
                break;
            case 29: p.bendRangeDown = v; break;
            case 30: p.bendRangeUp = v; break;

            case 31:
                p.portamentoOn = v >= 1.0;
                p.glideStepped = v == 2.0;
                slot.midiPlayer.setPortamentoMode (c.integer());
                break;
            case 32:
                p.portamentoMs = (float) v;
                p.portamentoSamples = (int) (p.portamentoMs / 1000.0f * (float) (int) e.timing.sampleRate);
                slot.midiPlayer.setGlideTime (p.portamentoMs, e.timing.sampleRate);
                break;

            case 33: p.ampHeaderOpen = c.flag(); break;
            case 34: r.velocityWeight = v; break;

            case 35:
                r.ampEnvelopeOn = c.flag();
                slot.envelopes[ampEnvelope].enabled = r.ampEnvelopeOn;
                if (s == e.currentSound)
                    e.soundParams[35].layoutHeight = r.ampEnvelopeOn ? 3.0f : 1.0f;
                if (c.fromInterface)
                {
                    e.refreshParamPage (35);
                    e.paramsChanged = true;
                }
                if (! r.ampEnvelopeOn)
                    clearDisplay (slot.envelopes[ampEnvelope]);
                break;

            case 36: r.ampUseCurve = c.flag(); break;

            case 49:
                setTarget (r.abMix, (float) v);
                if (c.modulating)
                    r.abMix.skip (256);
                break;
            case 50: r.abMode = c.integer(); break;
            case 51: slot.mainOutEnabled = v < 0.5; break;
            case 52: r.ampIgnoresNoteEnd = c.flag(); break;
            case 53: e.soundHues[s] = (float) v; break;

            case 54:
                e.soundParamValues[s][54] = 0.0f;
                restartSoundPeak (slot);
                break;

            case 55:
                if (c.fromInterface)
                {
                    soundops::showInitSoundDialog (e, nullptr);
                    e.resetPeakTrackers (s);
                }
                break;

            case 56: r.ampUseSeqVolume = c.flag(); break;
            case 57: applyOversampling (e, slot, c.integer()); break;
            case 58: slot.midiPlayer.setChannelChoice (v < 1.0 ? 0 : c.integer()); break;

            case 59:
                slot.midiPlayer.modWheel = (float) v;
                slot.modWheelRamp.render ((float) v, e.timing.blockSize);
                break;

            case 598: case 599: case 600: case 607:
                return applySequencerRow (e, c);

            case 601:   // kept to the 16 curves: the list's last slot names no curve
                e.altPitchCurve = juce::jlimit (0, 15, c.integer());
                break;
            case 602: e.phaseRealigns[s].secondFlag = v == 1.0; break;   // stored with the realign marker
            case 603: return applyPolyType (e, c);
            case 604: slot.pan.setTargetValue ((float) v); break;

            case 605:
                // Kept to the named modes, as the page shows it: a code past them would give
                // live notes to no sound at all in poly mode.
                e.dispatchCode = juce::jlimit ((int) MidiDispatch::perMidiChannel, (int) MidiDispatch::oldest, c.integer());
                e.stopAllPlayersFromAnyThread();
                break;

            case 606: p.globalHeaderOpen = c.flag(); break;
            case 608: p.softClipModes[0] = (c.integer() >= 0 && c.integer() <= 3) ? c.integer() : 0; break;
            case 609: p.softClipModes[1] = (c.integer() >= 0 && c.integer() <= 3) ? c.integer() : 0; break;
            default: break;
        }
        return End::tail;
    }
}

namespace ParameterApply
{
    void applyEnvelopeRow (Envelope& env, int k, double n, double v)
    {
        Envelope::Smoothed* const controls[12] = { &env.attackMs, &env.holdMs, &env.decayMs, &env.sustainLevel,
                                                   &env.releaseMs, &env.attackShape, &env.peakLevel, &env.decayShape,
                                                   &env.releaseShape, &env.initialLevel, &env.timeScale, &env.releaseLevel };
        if (k < 0 || k >= 12)
            return;
        controls[k]->setTargetValue ((float) v);

        const bool isShape = k == 5 || k == 7 || k == 8;
        if (k != 10)
            env.paramMirror[k] = (float) (isShape ? v : n);

        const bool isTime = k == 0 || k == 1 || k == 2 || k == 4 || k == 10;
        if (isTime)
            env.updateStageLengths();
    }

    double onePoleCoefficient (double n) noexcept
    {
        return 0.995 * (1.0 - std::exp (-6.0 * (1.0 - n))) / (1.0 - std::exp (-6.0));
    }
}

//==============================================================================
void DataManager::applyParameter (int s, int id, bool fromInterface, double offset, bool modulating, bool glide)
{
    if (s < 0 || s >= numSounds || id < 0 || id >= numSoundParams)
        return;

    soundParamMods[s][id] = (float) offset;

    End end = End::tail;
    if (id >= generatorFirst && id <= generatorLast)
    {
        applyGeneratorParam (s, id, fromInterface, offset, modulating, glide);
        end = End::noTail;
    }
    else if (id >= filterFirst && id <= filterLast)
    {
        applyFilterParam (s, id, fromInterface, offset);
        end = End::noTail;
    }
    else if (id >= lfoFirst && id <= lfoLast)
    {
        applyLfoParam (s, id, fromInterface, offset, modulating);
        end = End::noTail;
    }
    else if (id >= matrixFirst && id <= matrixLast)
    {
        MatrixEngine::applyMatrixParam (*this, s, id, fromInterface, offset);
        end = End::noTail;
    }
    else
    {
        Call c;
        c.sound = s;
        c.id = id;
        c.fromInterface = fromInterface;
        c.modulating = modulating;
        c.glide = glide;
        c.offset = offset;
        const double stored = (double) soundParamValues[s][id] + offset;
        c.n = std::isnan (stored) ? 0.0 : juce::jlimit (0.0, 1.0, stored);
        c.v = soundParams[id].fromNormalised (c.n);   // a choice past its named entries keeps its index

        if (id >= effectFirst && id <= effectLast)
            end = ParameterApply::applyEffectRow (*this, c);
        else if (id < soundParams.definedParamCount)
            end = applyGlobalRow (*this, c);
    }

    if (end == End::stop)
        return;
    if (end == End::tail && fromInterface)
        resetPeakTrackers (s);

    // Poly propagation: a master's change reaches its linked slaves, one level deep.
    if (! polyActive)
        return;

    int first = 0, last = -1;
    if (polyType == 1 && s == 0)       { first = 1; last = 3; }
    else if (polyType == 2 && (s == 0 || s == 2)) { first = last = s + 1; }
    else if (polyType == 3 && s == 0)  { first = last = 1; }

    if (! soundParams[id].displayFlag (10))
        return;
    for (int t = first; t <= last; ++t)
    {
        if (! polyLinks[t].isLinked (id))
            continue;
        soundParamValues[t][id] = soundParamValues[s][id];
        applyParameter (t, id, fromInterface, offset, modulating, glide);
    }
}

void DataManager::setParamAndApply (int s, int id, float value, bool refreshPage)
{
    if (s < 0 || s >= numSounds || id < 0 || id >= numSoundParams)
        return;
    soundParamValues[s][id] = value;
    applyParameter (s, id, true, 0.0, false, true);
    if (refreshPage)
        refreshParamPage (id);
}

void DataManager::recomputeSoundPitch (int s)
{
    if (s >= 0 && s < numSounds)
        updatePitchTotal (sounds[s]);
}

void DataManager::resetPeakTrackers (int s)
{
    if (s >= 0 && s < numSounds)
    {
        restartSoundPeak (sounds[s]);
        sounds[s].level.steps = 0;
    }
    for (auto* tracker : { &master.left, &master.right })
    {
        tracker->heldPeak = tracker->peak;
        tracker->peak = tracker->average = 0.001;
        tracker->heldAverage = 0.0;
        tracker->steps = 0;
    }
}
