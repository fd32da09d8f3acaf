// Engine timing: the sample-rate preparation of every rate-dependent object, the envelopes'
// per-block step with note-ons and note-offs, the tempo and block-size setters, the reaction to
// a changed curve and the curves' time lengths.

#include "ENGINE/DataManager.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int delayMsId = 423;          // "Delay ms"
    constexpr int delaySyncedSpeedId = 427; // "Delay synced speed"

    bool onMessageThread()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm != nullptr && mm->isThisTheMessageThread();
    }
}

//==============================================================================
void DataManager::prepare()
{
    auto& t = timing;
    if (! (t.sampleRate > 0.0))
        t.sampleRate = 44100.0;
    t.updateDerived();

    const double rate = t.sampleRate;
    const double ratio = t.rateRatio;

    for (auto& slot : sounds)
    {
        slot.reverb.sampleRate = (float) rate;
        slot.reverb.prepare (false);

        for (auto& d : slot.dynamics)
        {
            d.sampleRate = (int32_t) rate;
            d.reinitDetector();
        }

        // The filter unit's rate-dependent models (state-variable sections, ladders, VA filters,
        // smooth filter), then the design with the new rate as its first parameter.
        auto& unit = slot.filterUnit;
        unit.prepare (rate);
        if (unit.designHolder.isRequested())
            unit.designHolder.request (unit.designHolder.requestedMode(), unit.designHolder.requestedFamily(), rate);

        // All three equaliser bands follow the rate (a band left at the old rate would sit at
        // the wrong frequency).
        slot.eq.sampleRate = (int32_t) rate;
        for (int band = 1; band <= 3; ++band)
            slot.eq.applyBand (band);

        const double force = slot.effects.dcForce;
        slot.effects.dcPole = 0.999 - 0.2 * std::pow (force, 4.0) / ratio;

        // Every envelope takes the rate, the pitch and extra envelopes too, so their stage
        // times stay in milliseconds at any rate.
        for (auto& e : slot.envelopes)
            e.setSampleRate (rate);

        // The delay lines are sized for the rate, so their longest delays stay the same in ms;
        // audio processing is stopped while this runs, so the rings may be made anew.
        slot.longDelay.prepare (rate);
        slot.shortDelay.prepare (rate);
        slot.modDelay.prepare (rate);

        auto& phaser = slot.phaser;
        phaser.sampleRate = (int32_t) rate;
        phaser.minNorm = phaser.minHz / (float) (phaser.sampleRate / 2);
        phaser.maxNorm = phaser.maxHz / (float) (phaser.sampleRate / 2);
        // A sweeping phaser keeps its rate in Hz; a static one (rate at or below 0.01 Hz, whose
        // rateHz still holds the last sweeping rate) stays static.
        if (phaser.lfoIncrement != 0.0f)
            phaser.setRate (phaser.rateHz);

        slot.spectral.setSampleRate (rate);
        slot.spectral.windowLength = (int) (ratio * 2048.0);
        slot.spectral.windowInverse = 1.0f / (float) juce::jmax (1, slot.spectral.windowLength);

        // The portamento keeps its time in ms: its samples counted at the old rate would
        // glide faster or slower after a rate change.
        slot.midiPlayer.setGlideTime (slot.midiPlayer.glideMs, rate);
        slot.settings.portamentoSamples = (int) (slot.settings.portamentoMs / 1000.0f * (float) (int) rate);

        for (auto& g : slot.generators)
        {
            if (g.syncText.syncMode != GeneratorSyncText::off)
                g.syncText.update();
            if (g.bandFilter.sampleRate != rate)
            {
                g.bandFilter.sampleRate = rate;
                g.bandFilter.reset();
                g.bandFilter.needsDesign = true;
            }
        }

        for (int c = 0; c < SoundSlot::numCurves; ++c)
            slot.curves.slots[c].updateLength();
    }

    for (auto* limiter : { &limiterLeft, &limiterRight })
    {
        limiter->sampleRate = (int32_t) rate;
        limiter->reinitDetector();
    }

    updateDeclick();
}

//==============================================================================
void DataManager::processNoteReleases()
{
    const int n = juce::jlimit (0, maxBlockSize, timing.blockSize);
    for (auto& slot : sounds)
    {
        if (! slot.soundOn)
            continue;
        const auto& player = slot.midiPlayer;
        const bool events = std::any_of (player.triggerLane, player.triggerLane + n, [] (uint8_t t) { return t != 0; })
                            || std::any_of (player.releaseLane, player.releaseLane + n, [] (uint8_t r) { return r != 0; });
        for (auto* env : slot.envelopeList)
        {
            if (! env->enabled)
                continue;
            if (! env->active && ! env->fadingOut && ! events)
            {
                // An envelope at rest stays at rest: its block is silent.
                std::fill (env->output, env->output + n, 0.0f);
                continue;
            }
            if (! events && env->holdSteadyBlock (n))
                continue;
            for (int j = 0; j < n; ++j)
            {
                env->tick (j);
                if (player.triggerLane[j] != 0)
                    env->trigger();
                if (player.releaseLane[j] != 0)
                    env->release();
            }
        }
    }
}

//==============================================================================
void DataManager::setTempo (double x, bool force)
{
    if (x == timing.tempo && ! force)
        return;

    // Kept to range before anything divides by it (0 or a NaN from a host becomes 20 bpm).
    x = std::isfinite (x) ? juce::jlimit (20.0, 300.0, x) : 20.0;

    // The standalone transport counts whole 1/128 samples per beat.
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone)
    {
        const double rate = timing.sampleRate;
        const auto c = (uint32_t) std::llround (7680.0 / x * rate);
        if (c > 0)
            x = 60.0 / ((double) c / (rate * 128.0));
    }

    timing.tempo = juce::jlimit (20.0, 300.0, x);

    if (paramsBuilt)
    {
        const int id = masterParams.tempoIndex;
        if (id >= 0 && id < numMasterParams)
        {
            masterParamValues[id] = (float) juce::jlimit (0.0, 1.0, masterParams[id].toNormalised (timing.tempo));
            applyMasterParam (id, false);
        }
    }

    timing.updateDerived();

    // Tempo-synced delays follow the new beat length. The new times are parameter values the
    // host keeps too (the tempo comes from its play head, on the audio thread): it is told
    // from the message thread.
    if (engineStarted)
    {
        bool delayTimesChanged = false;
        for (int s = 0; s < numSounds; ++s)
        {
            if (soundParamValues[s][delaySyncedSpeedId] <= 0.0f)
                continue;
            const double v = soundParams[delaySyncedSpeedId].fromNormalised (soundParamValues[s][delaySyncedSpeedId]);
            if (! (v > 0.0))
                continue;
            const double ms = timing.samplesPerBeat / v / timing.sampleRate * 1000.0;
            auto& delay = sounds[s].longDelay;
            delay.delayMs = (float) ms;
            const auto value = (float) juce::jlimit (0.0, 1.0, soundParams[delayMsId].toNormalised (ms));
            delayTimesChanged = delayTimesChanged || value != soundParamValues[s][delayMsId];
            soundParamValues[s][delayMsId] = value;
            delay.setDelay();
        }
        if (delayTimesChanged && postHostValuesRefresh)
            postHostValuesRefresh();
    }

    // The sync texts are display strings: rebuilt only where building a string is allowed.
    if (onMessageThread())
        for (auto& slot : sounds)
            for (auto& g : slot.generators)
                if (g.syncText.syncMode != GeneratorSyncText::off)
                    g.syncText.update();

    recomputeTimeLengths (-1);

    // The curve editor's grid counts beats of the shown curve. Off the message thread (the
    // host's tempo in the audio block) the editor's next refresh rebuilds it.
    if (editorState != 0 && currentCurvePtr != nullptr)
    {
        if (isEditorThread())
            currentCurvePtr->rebuildTimeGrid (true, true);
        else
            editorLink.timeGridDirty = true;
    }
    curveChanged = true;
}

void DataManager::setBlockSize (int n)
{
    if (n <= 0 || n > maxBlockSize || n == timing.blockSize)
        return;
    timing.blockSize = n;
    timing.updateDerived();
}

void DataManager::recomputeTimeLengths (int sound)
{
    for (int s = 0; s < numSounds; ++s)
    {
        if (sound >= 0 && s != sound)
            continue;
        for (int c = 0; c < SoundSlot::numCurves; ++c)
            if (c != 4 && c != 5)   // the oscillator wave lanes' x is not time
                sounds[s].curves.slots[c].updateLength();
    }
}

//==============================================================================
void DataManager::onCurveChanged (int n)
{
    const int s = juce::jlimit (0, numSounds - 1, currentSound);
    if (polyActive)
        propagateCurveToLinkedSounds (n, s);

    if (n == 6 || n == 7)
    {
        for (auto& g : sounds[s].generators)
        {
            auto& w = g.wave;
            const int kind = g.generatorKind;
            const int binsCurve = g.generatorIndex == 0 ? 6 : 7;     // "6 Bins A", "7 Bins B"
            // An edit of the other generator's bins curve leaves a rebuild this one still owes:
            // clearing it would keep the harmonics from before an edit of its own curve.
            if (kind == 4 || (kind == 3 && w.bankWaveform >= 4))
            {
                if (n == binsCurve)
                    w.rebuildRequested.store (true);
            }
            else if (kind == 5)
                w.rebuildRequested.store (true);
        }
    }
    // The "Bezier" oscillators play the wave curves: their previews are drawn again, the 3D
    // view built again (its inputs name no curve).
    if (n == 4 || n == 5)
        for (int g = 0; g < 2; ++g)
            if (sounds[s].render.osc[g].kind == 6)
            {
                paramPage.generatorPreviews[g].dirty = true;
                paramPage.previewsChanged = true;
            }
    curveChanged = true;
}

void DataManager::rebuildCurveTables (int s)
{
    if (s < 0 || s >= numSounds)
        return;
    for (int g = 0; g < 2; ++g)
    {
        auto& gen = sounds[s].generators[g];
        const int kind = gen.generatorKind;
        const int waveform = sounds[s].render.osc[g].waveform;
        // The additive kind, the FFT kind and the hybrid kind's bins waveforms read the bins
        // curves when they build; the bank made before would play the previous curves.
        if (kind == 4 || kind == 5 || (kind == 3 && (waveform == 4 || waveform == 5)))
            gen.wave.rebuildRequested.store (true);
        // The "Bezier" kind plays its wave curves live: only its preview is drawn again.
        if (kind == 6 && s == currentSound)
            paramPage.generatorPreviews[g].dirty.store (true);
    }
}
