// The filter module's set-up: which of the six engines runs, the design build for a mode and
// family, what the parameters page shows for the chosen type, the response curve it draws, and
// the engine's filter initialisation (first designs and the equaliser's band designs).
//
// The design object itself is built by the design renderer on the audio thread (DesignHolder):
// the calls here only ask for it, so they may run on any thread.

#include "ENGINE/DataManager.h"
#include "CURVES/CurveMaths.h"
#include "PARAMS/Vocabulary.h"

#include <cmath>

namespace
{
    enum FilterIds
    {
        idFamily = 65, idType = 64, idOrder = 66, idQ = 67, idCutoff = 68, idBandwidth = 69, idStop = 70,
        idRolloff = 71, idRipple = 72, idGain = 73, idSlope = 74, idEnvelopeAmount = 75, idSaturation = 91
    };

    constexpr int shownFlag = 2;         // the control takes its place on the page

    // Modes whose design takes at most order 5: band pass, band stop, band shelf.
    bool isBandMode (int mode) noexcept { return mode == 2 || mode == 4 || mode == 7; }

    // The page's lists and flags belong to the message thread (or to whoever runs before
    // there is one).
    bool onPageThread()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm == nullptr || mm->isThisTheMessageThread();
    }

    void showParam (DataManager& e, int id, bool shown) { e.soundParams[id].setDisplayFlag (shownFlag, shown); }

    // The family list of parameter 65 for a design mode: one family for the second band pass and
    // the all pass, the first four for the shelves, all seven otherwise.
    void setFamilyChoices (DataManager& e, int mode)
    {
        std::array<std::string, 7> list { " Bi-quad ", " Butterworth ", " ChebyshevI ", " Chebishev II ",
                                          " Elliptic ", " Bessel ", " Legendre " };
        const int kept = (mode == 3 || mode == 8) ? 1 : (mode >= 5 && mode <= 7 ? 4 : 7);
        for (int i = kept; i < 7; ++i)
            list[(size_t) i] = "---";
        e.soundParams[idFamily].setChoices (list, 0);
    }
}

//==============================================================================
void DataManager::updateFilterMode (int s)
{
    if (s < 0 || s >= numSounds)
        return;
    auto& unit = sounds[s].filterUnit;
    // Design, Fx, ladder, formant, hardware emulation, state-variable: engines 0, 1, 2, 4, 3, 5.
    const int engineOfSwitch[6] = { 0, 1, 2, 4, 3, 5 };
    for (int i = 0; i < 6; ++i)
        unit.engineSwitches[i] = unit.on && unit.engine == engineOfSwitch[i];

    if (s != currentSound)
        return;

    // The page's lists and flags are the editor's: the audio thread (automation, a MIDI program
    // change) and any other thread leave them to the message thread.
    if (! onPageThread())
    {
        filterPagePending.store (true, std::memory_order_release);
        if (postFilterPageRefresh)
            postFilterPageRefresh();
        return;
    }
    updateFilterPage();
}

void DataManager::updateFilterPage()
{
    filterPagePending.store (false, std::memory_order_release);
    const int s = juce::jlimit (0, numSounds - 1, currentSound);
    const auto& unit = sounds[s].filterUnit;

    soundParams[idType].setChoices (Vocabulary::filterModeNamesForCategory (unit.engine), 1);   // keeps its scroller strip
    // The design list follows the shown sound's mode, not the last sound whose design was built:
    // a design built for a sound in the background would leave the page offering the families
    // of another sound's mode.
    if (unit.engine == (int32_t) FilterEngine::DspDesign)
        setFamilyChoices (*this, unit.mode);

    for (int id : { idType, idFamily, idEnvelopeAmount })
        showParam (*this, id, true);

    const int others[] = { idOrder, idBandwidth, idRipple, idStop, idRolloff, idGain, idSlope, idSaturation };
    if (unit.engineSwitches[0])
    {
        const auto has = [&unit] (int slot) { return unit.designParamPresent[slot]; };
        showParam (*this, idCutoff, true);
        showParam (*this, idQ, has (slotQ));
        showParam (*this, idOrder, has (slotOrder));
        showParam (*this, idBandwidth, has (slotBandwidth));
        showParam (*this, idRipple, has (slotRipple) && unit.mode < 5);
        showParam (*this, idStop, has (slotStopband) && ! (unit.mode >= 5 && unit.designFamily == 3));
        showParam (*this, idRolloff, has (slotRolloff));
        showParam (*this, idGain, has (slotGain));
        showParam (*this, idSlope, has (slotSlope));
        showParam (*this, idSaturation, false);
    }
    else if (unit.on && unit.engine >= 1 && unit.engine <= 5)
    {
        showParam (*this, idFamily, false);
        showParam (*this, idCutoff, true);
        showParam (*this, idQ, true);
        for (int id : others)
            showParam (*this, id, id == idSaturation && unit.engine == (int32_t) FilterEngine::HardwareEmu);
    }
    else
    {
        showParam (*this, idEnvelopeAmount, false);
        showParam (*this, idCutoff, false);
        showParam (*this, idQ, false);
        for (int id : others)
            showParam (*this, id, false);
    }
}

void DataManager::refreshFilterPage()
{
    if (filterPagePending.load (std::memory_order_acquire))
        updateFilterPage();
}

//==============================================================================
void DataManager::buildFilterDesigns (int s)
{
    if (s < 0 || s >= numSounds)
        return;
    auto& unit = sounds[s].filterUnit;
    const int mode = juce::jlimit (0, 8, (int) unit.mode);
    const int family = juce::jlimit (0, 6, (int) unit.designFamily);
    unit.mode = mode;
    unit.designFamily = family;
    if (isBandMode (mode) && unit.order > 5)
        unit.order = 5;

    // The second band pass and the all pass are RBJ only; the shelves have no elliptic, Bessel
    // or Legendre design: the family parameter returns to " Bi-quad " (stored, not applied).
    if (Dsp::effectiveFamily (mode, family) != family)
    {
        unit.designFamily = 0;
        soundParamValues[s][idFamily] = 0.0f;
        if (onPageThread())
            refreshParamPage (idFamily);
        else
            paramsChanged = true;
    }

    designParamPositionsFor (mode, unit.designFamily, unit.designParamPositions);
    for (int k = 0; k < numDesignParamSlots; ++k)
        unit.designParamPresent[k] = unit.designParamPositions[k] > 0;

    unit.designHolder.request (mode, unit.designFamily, timing.sampleRate);
    updateFilterMode (s);
}

void DataManager::setDesignDefaults (int s)
{
    auto& unit = sounds[s].filterUnit;
    auto& holder = unit.designHolder;
    writeDesignDefaults (unit, holder.family, holder.sampleRate, holder.positions, holder.parameters);
    if (auto* design = holder.get())
        design->setParameters (holder.parameters);
}

//==============================================================================
void DataManager::fillFilterResponseTable (int s)
{
    if (s < 0 || s >= numSounds || s != currentSound || ! filterView.responseDisplayActive)
        return;
    const auto& unit = sounds[s].filterUnit;
    const auto& holder = unit.designHolder;
    if (! holder.isRequested())
        return;

    // The page's own copy of the design, never the one the audio thread runs.
    const int mode = holder.requestedMode(), family = holder.requestedFamily();
    const int key = mode * 16 + family;
    if (filterResponseDesign == nullptr || filterResponseKey != key)
    {
        filterResponseDesign = Dsp::createDesign (mode, family);
        filterResponseKey = key;
    }
    Dsp::FilterParameters p {};
    if (! holder.latestParameters (p))
    {
        int32_t positions[numDesignParamSlots];
        designParamPositionsFor (mode, family, positions);
        writeDesignDefaults (unit, family, timing.sampleRate, positions, p);
    }
    filterResponseDesign->setParameters (p);

    auto& view = filterView;
    const float lnRange = fastLn (925.0f);
    if (view.rebuildAxis)
    {
        for (int i = 0; i < 128; ++i)
        {
            const float q = (float) i / 128.0f;
            const float x = juce::jlimit (0.0f, 1.0f, 1.1f * q - 0.1f);
            view.magnitude[i].x = view.phase[i].x = x;
            view.frequencies[i] = (float) ((20.0 * std::exp ((double) lnRange * q) - 20.0) / 18480.0);
        }
        view.rebuildAxis = false;
    }
    for (int i = 0; i < 128; ++i)
    {
        const auto h = filterResponseDesign->frequencyResponse (0.5 * view.frequencies[i]);
        const double db = 20.0 * std::log10 (juce::jmax (1.0e-12, std::abs (h)));
        view.magnitude[i].y = (float) juce::jlimit (0.0, 1.0, (db + 60.0) / 87.0);
        view.phase[i].y = (float) ((std::atan2 (h.imag(), h.real()) / juce::MathConstants<double>::pi + 1.0) * 0.5);
    }
    view.filterViewDirty = true;
}

//==============================================================================
void DataManager::initFilters()
{
    for (int s = 0; s < numSounds; ++s)
    {
        auto& unit = sounds[s].filterUnit;
        unit.designHolder.channel = &unit.designHolder.channelSample;
        buildFilterDesigns (s);
    }

    for (int i = 0; i < 128; ++i)
        filterView.magnitude[i] = filterView.phase[i] = {};

    // The equaliser's three band designs (RBJ band shelves gliding over 64 samples). Each band
    // update of the parameter apply reaches them through the unit's hand-over.
    for (auto& slot : sounds)
    {
        auto& unit = slot.filterUnit;
        for (int b = 0; b < 3; ++b)
        {
            if (unit.eqBands[b] == nullptr)
                unit.eqBands[b] = std::make_unique<Dsp::SmoothedBandShelf> (64);
            slot.eq.bandFilters[b] = unit.eqBands[b].get();
        }
        slot.eq.setBandContext = &unit;
        slot.eq.setBandParams = [] (void* context, int band, const double* params)
        {
            static_cast<VoiceFilterUnit*> (context)->handOverEqBand (band, params);
        };
        slot.eq.sampleRate = (int32_t) timing.sampleRate;
        for (int band = 1; band <= 3; ++band)
            slot.eq.applyBand (band);
    }
}
