// Group handlers of the parameter apply: the filter module (ids 60..99) with its type menu and
// the four LFOs (450..529). The oscillators' handler is in GeneratorApply.cpp.

#include "ENGINE/DataManager.h"
#include "ENGINE/SOUND/ParameterApplyRows.h"
#include "ENGINE/UserRequests.h"

#include <cmath>

namespace
{
    // Index in slot.envelopes of the filter's envelope, which rows 77..88 drive.
    constexpr int filterEnvelope = 1;
    using ParameterApply::lfoFirst;
    // Each LFO owns 20 consecutive ids starting at lfoFirst; k is an id's offset within its LFO's
    // span.
    constexpr int numLfos = 4, lfoSpan = 20;

    // Returns false when no MessageManager exists yet, as well as on other threads. The filter
    // type menu and the shape previews run only when this is true.
    bool onMessageThread()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm != nullptr && mm->isThisTheMessageThread();
    }

    // What a choice in the filter type menu does: the entry's engine, mode and design reach
    // parameters 63, 64 and 65 of the sound, and of sounds 1..3 when poly mode was on.
    void takeFilterTypeChoice (DataManager& e, int sound, bool polyWasOn, int itemId)
    {
        // The chosen item's table row is written to this sound. When poly mode was on when the
        // menu opened, it is also written to sounds 1..numSounds-1.
        e.applyTableRowToParams (itemId, sound);
        if (polyWasOn)
            for (int s = 1; s < DataManager::numSounds; ++s)
                e.applyTableRowToParams (itemId, s);
    }
}

//==============================================================================
void DataManager::applyFilterParam (int s, int id, bool edit, double amount)
{
    // Sound and id outside their ranges are ignored, as in applyLfoParam.
    if (s < 0 || s >= numSounds || id < 0 || id >= soundParams.definedParamCount)
        return;

    auto& slot = sounds[s];
    auto& unit = slot.filterUnit;
    const double stored = (double) soundParamValues[s][id] + amount;
    // The stored value plus amount is clamped to 0..1, and NaN becomes 0. For example, 0.9 + 0.3
    // gives 1.0.
    const double v = std::isnan (stored) ? 0.0 : juce::jlimit (0.0, 1.0, stored);
    const double u = soundParams[id].fromNormalised (v);   // a choice past its named entries keeps its index
    const bool on = u != 0.0;

    switch (id)
    {
        case 60:
            unit.shown = on;
            // With an edit and applyFlags[0] set, opening the header switches the filter on unless
            // its stored switch value is already 1. The switch is then applied with edit false.
            if (edit && applyFlags[0] && on && soundParamValues[s][61] != 1.0f)
            {
                soundParamValues[s][61] = 1.0f;
                applyParameter (s, 61, false, 0.0, false, true);
            }
            break;
        case 61:
            unit.on = on;
            // Every switch, on or off, clears the unit's running state.
            unit.clearOnSwitchState();
            break;
        case 63: unit.engine = (int32_t) u; break;
        case 64: unit.mode = (int32_t) u; break;
        case 65: unit.designFamily = (int32_t) u; break;
        case 66: unit.order = (int32_t) u; break;
        case 67: unit.qUnits.setTargetValue ((float) u); unit.qNormalised.setTargetValue ((float) v); break;
        // The cutoff smooths toward the normalised value v; the other smoothed rows here take
        // units.
        case 68: unit.cutoff.setTargetValue ((float) v); break;
        case 69: unit.bandwidth.setTargetValue ((float) u); break;
        case 70: unit.stopband.setTargetValue ((float) u); break;
        case 71: unit.rolloff.setTargetValue ((float) u); break;
        case 72: unit.ripple.setTargetValue ((float) u); break;
        case 73: unit.gain.setTargetValue ((float) u); break;
        case 74: unit.slope.setTargetValue ((float) u); break;
        case 75: unit.envelopeAmount.setTargetValue ((float) u); break;

        case 76:
            slot.settings.filterAhdsrOn = on;
            // Row 89 is kept the opposite of the AHDSR switch: AHDSR on stores 0 and applies it,
            // off stores 1.
            soundParamValues[s][89] = on ? 0.0f : 1.0f;
            applyParameter (s, 89, false, 0.0, false, true);
            // Only for the sound being shown: row 76 gets height 3 when u is 1 and 1 otherwise,
            // then the page and view are refreshed.
            if (s == currentSound)
            {
                soundParams[76].layoutHeight = u == 1.0 ? 3.0f : 1.0f;
                refreshParamPage (76);
                fireEditor (onViewCommand);
            }
            // u = 0 zeroes the filter envelope's output, so no held output is left behind.
            if (u == 0.0)
                std::fill (std::begin (slot.envelopes[filterEnvelope].output), std::end (slot.envelopes[filterEnvelope].output), 0.0f);
            break;

        case 89: slot.settings.filterUsesCv = on; break;
        case 90: unit.resetOnRetrigger = on; break;
        case 91: unit.saturation = (float) u; break;

        case 92:
            // The menu opens only for an edit on the message thread, and in poly mode only from
            // sound 0. The callback captures the engine pointer, the sound and the poly state from
            // when the menu opened, so a later choice follows that state.
            if (edit && (! polyActive || s == 0) && onMessageThread())
            {
                auto* engine = this;
                const bool polyWasOn = polyActive;
                UserRequests::of (*this).pickMenuItem (createFilterTypeMenu (filterTypes),
                                                       [engine, s, polyWasOn] (int itemId) { takeFilterTypeChoice (*engine, s, polyWasOn, itemId); });
            }
            break;

        default:
            // Ids 77..88 become filter envelope rows 0..11.
            if (id >= 77 && id <= 88)
                ParameterApply::applyEnvelopeRow (slot.envelopes[filterEnvelope], id - 77, v, u);
            break;
    }

    // Band pass, band stop and band shelf designs take at most order 5, and the page shows it.
    const auto limitBandOrder = [&]
    {
        if ((unit.mode == 2 || unit.mode == 4 || unit.mode == 7) && unit.order > 5)
        {
            unit.order = 5;
            soundParamValues[s][66] = (float) juce::jlimit (0.0, 1.0, soundParams[66].toNormalised (5.0));
        }
    };
    // For example, order 8 in mode 4 drops to 5, and row 66's stored value is rewritten to match.
    if (id == 66)
        limitBandOrder();
    // A change of switch, engine, mode or design updates the filter mode. Only when
    // engineSwitches[0] is set afterward are the order limited and the designs rebuilt.
    if (id == 61 || id == 63 || id == 64 || id == 65)
    {
        updateFilterMode (s);
        if (unit.engineSwitches[0])
        {
            limitBandOrder();
            buildFilterDesigns (s);
        }
    }
    // Set on every call that passes the range guard, including ids with no case.
    unit.responseChanged = true;
}

//==============================================================================
void DataManager::applyLfoParam (int s, int id, bool edit, double amount, bool modulating)
{
    if (s < 0 || s >= numSounds || id < 0 || id >= soundParams.definedParamCount)
        return;

    // The spans don't overlap, so at most one k matches. For example, lfoFirst + 45 gives LFO 2
    // with k = 5. An id outside every span leaves lfo at 0, and the k check below returns.
    int lfo = 0;
    for (int k = 0; k < numLfos; ++k)
        if (id >= lfoFirst + lfoSpan * k && id < lfoFirst + lfoSpan * (k + 1))
            lfo = k;
    const int first = lfoFirst + lfoSpan * lfo;
    const int k = id - first;
    if (k < 0 || k >= lfoSpan)
        return;

    auto& l = sounds[s].render.lfos[lfo];
    auto* values = soundParamValues[s];
    const double stored = (double) values[id] + amount;
    const double v = std::isnan (stored) ? 0.0 : juce::jlimit (0.0, 1.0, stored);
    const double u = soundParams[id].fromNormalised (v);   // a choice past its named entries keeps its index
    const bool on = u != 0.0;

    switch (k)
    {
        case 0:
            l.unfolded = on;
            // An edit that unfolds the header with applyFlags[0] set stores 1 for the LFO's switch
            // and applies it.
            if (applyFlags[0] && edit && u >= 1.0)
            {
                values[first + 1] = 1.0f;
                applyParameter (s, first + 1, true, 0.0, false, true);
            }
            break;

        case 1:
            l.on = on;
            // Switching off rests the traces. With an edit and applyFlags[1] set, it also folds
            // the header.
            if (! on)
            {
                // The traces rest at the middle: 0.5 unipolar, 0 bipolar.
                std::fill (std::begin (l.unipolar), std::end (l.unipolar), 0.5f);
                std::fill (std::begin (l.bipolar), std::end (l.bipolar), 0.0f);
                if (edit && applyFlags[1])
                {
                    values[first] = 0.0f;
                    applyParameter (s, first, true, 0.0, false, true);
                    refreshParamPage (first);
                }
            }
            break;

        case 2: l.wave = (int) u; break;
        // Source sound: "self" or sound 0..3 (all four reachable).
        case 3: l.sourceSound = juce::jlimit (0, numSounds, (int) u) - 1; break;

        case 4:
            if (edit && matrixPick.pickActive == 0)
            {
                // Toggles the LFO: both the switch and the header get the opposite of the switch's
                // stored value. For example, a switch at 1 sets both to 0. Nothing happens while a
                // matrix pick is active.
                const float inverse = values[first + 1] == 0.0f ? 1.0f : 0.0f;
                values[first + 1] = inverse;
                values[first] = inverse;
                applyParameter (s, first + 1, true, 0.0, false, true);
                applyParameter (s, first, true, 0.0, false, true);
                refreshParamPage (first + 1);
                refreshParamPage (first);
                fireEditor (onViewCommand);
            }
            break;

        case 5:
            // Values other than 0, 1 and 2 leave both flags as they were.
            if (u == 0.0)      { l.retrigger = false; l.oneShot = false; }
            else if (u == 1.0) { l.retrigger = true;  l.oneShot = false; }
            else if (u == 2.0) { l.retrigger = true;  l.oneShot = true; }
            break;

        case 6: l.phaseShape = (int) u; l.phaseShapeChanged = true; break;
        case 7: l.ampShape = (int) u; l.ampShapeChanged = true; break;

        case 8:
        case 9:
        {
            auto& warp = k == 8 ? l.phaseWarp : l.ampWarp;
            warp.setTargetValue ((float) u);
            // While modulating, the warp jumps 256 smoothing steps instead of gliding.
            if (modulating)
                warp.skip (256);
            (k == 8 ? l.phaseWarpChanged : l.ampWarpChanged) = true;
            if (edit && u != 0.0 && onMessageThread())   // the page's previews are the editor's
                refreshShapePreviews (s);
            break;
        }

        case 10:
            l.speedBars = u;
            // Only a tempo speed sets the period and the rate: "free rate" (speed 0, also
            // reached by a value just above 0) would divide by 0, giving an infinite period
            // and writing the rate parameter down to its bottom.
            if (v != 0.0 && u > 0.0)
            {
                // For example, u = 0.25 gives scaled 8, so the period is one bar. With 768000
                // samples per eight bars at 48000 Hz, that is 96000 samples and a rate of 0.5 Hz.
                const double scaled = u * 32.0;
                l.period = timing.samplesPerEightBars / scaled;
                l.syncedRate = l.period > 0.0 ? timing.sampleRate / l.period : 0.0;
                // Only the stored value of the rate row is written; row first + 11 is not applied.
                values[first + 11] = (float) juce::jlimit (0.0, 1.0, soundParams[first + 11].toNormalised (l.syncedRate));
            }
            break;

        case 11:
            l.rateHz = u;
            // A manual rate edit made while a tempo speed is set stores 0 for the speed and
            // applies it. Applying speed 0 skips the period update in case 10.
            if (edit && values[first + 10] != 0.0f)
            {
                values[first + 10] = 0.0f;
                applyParameter (s, first + 10, true, 0.0, false, true);
                refreshParamPage (first + 10);
                fireEditor (onParamChanged, s, first + 10);
            }
            break;

        case 12: l.moreOptions = on; break;
        case 13: l.shift = u; break;
        case 14: l.phase = u; break;
        // For example, u = 0 gives 1, u = 0.5 gives 0.625^10 (about 0.0091), and u = 1 gives
        // 0.25^10 (about 9.5e-7).
        case 15: l.smoothing = u; l.smoothingCoefficient = std::pow (1.0 - 0.75 * u, 10.0); break;
        case 16: l.attack = u; break;
        case 17: l.seed = (int) u; break;
        case 18: l.lengthModulo = (int) u; break;
        case 19: l.amount = u; break;
        default: break;
    }
}
