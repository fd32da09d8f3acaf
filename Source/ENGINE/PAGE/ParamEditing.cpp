// Editing and display services the parameter apply, the record loaders and the pages call:
// the automation assign dialog, the oscillators' source stepping and kind lists, re-applying
// groups after a recall, section and curve hues, curve point texts and pitch conversions,
// the filter-type menu's row transfer, and the seed and bins tests of an oscillator's source.

#include "ENGINE/DataManager.h"
#include "ENGINE/PAGE/PageShared.h"
#include "DSP/FilterTypeRegistry.h"
#include "ENGINE/MathsHelpers.h"
#include "ENGINE/UserRequests.h"
#include "INTERFACE/SKIN/Skin.h"
#include "PARAMS/ModMatrixEngine.h"
#include "PARAMS/Vocabulary.h"

#include <cmath>

namespace
{
    using PageShared::generatorFirst;
    constexpr int waveOffset = 2, engineOffset = 1;
    constexpr int altPitchCurveId = 601;

    using PageShared::text;

    int oscillatorOfWaveId (int id) { return id == generatorFirst[0] + waveOffset ? 0 : id == generatorFirst[1] + waveOffset ? 1 : -1; }

    // The last selectable entry of a 128-slot list: the one before its "---" end marker.
    int lastSelectable (const Vocabulary::Table<128>& list)
    {
        for (int i = 0; i < 128; ++i)
            if (list[(size_t) i] == "---")
                return i >= 2 ? i - 1 : 0;
        return 127;
    }

    ParamGroups::SoundView viewOf (const DataManager& e, int sound)
    {
        return { &e.soundParams, e.soundParamValues[juce::jlimit (0, DataManager::numSounds - 1, sound)] };
    }

    // Fixed notation with exactly `decimals` digits after the point; none (and no point) for 0.
    juce::String fixed (double v, int decimals)
    {
        return decimals > 0 ? juce::String (v, decimals) : juce::String ((juce::int64) std::llround (v));
    }
}

//==============================================================================
// Per-sound choice texts.

int DataManager::choiceIndex (int sound, int id, double n) const
{
    const auto& d = soundParams[juce::jlimit (0, numSoundParams - 1, id)];
    const int g = oscillatorOfWaveId (id);
    if (g < 0)
        return d.getChoiceIndex (n);
    const auto& list = Vocabulary::sourceNamesForKind (ParamGroups::oscillatorKind (viewOf (*this, sound), g));
    const int i = (int) std::min (std::floor ((double) d.choiceCount * n), (double) d.choiceCount - 1.0);
    return juce::jlimit (0, 127, std::min (i, lastSelectable (list)));
}

int DataManager::lastChoiceIndex (int sound, int id) const
{
    const auto& d = soundParams[juce::jlimit (0, numSoundParams - 1, id)];
    const int g = oscillatorOfWaveId (id);
    if (g < 0)
        return d.getLastChoiceIndex();
    return lastSelectable (Vocabulary::sourceNamesForKind (ParamGroups::oscillatorKind (viewOf (*this, sound), g)));
}

juce::String DataManager::choiceText (int sound, int id, int index) const
{
    const auto& d = soundParams[juce::jlimit (0, numSoundParams - 1, id)];
    const int g = oscillatorOfWaveId (id);
    if (g < 0)
        return text (d.getChoiceText (index));
    if (index < 0 || index >= d.choiceCount || index >= 128)
        return "---";
    return text (Vocabulary::sourceNamesForKind (ParamGroups::oscillatorKind (viewOf (*this, sound), g))[(size_t) index]);
}

juce::String DataManager::valueText (int sound, int id, double n) const
{
    const auto& d = soundParams[juce::jlimit (0, numSoundParams - 1, id)];
    if (oscillatorOfWaveId (id) < 0)
        return text (d.getValueText (n));
    return choiceText (sound, id, choiceIndex (sound, id, n));
}

//==============================================================================
void DataManager::showAutomationAssignDialog (int lane, juce::Component* parent)
{
    const int defined = juce::jlimit (1, numSoundParams, soundParams.definedParamCount);
    const int touched = juce::jlimit (0, defined - 1, juce::jmax (0, paramInteraction.lastTouchedParam));
    const auto& t = soundParams[touched];

    UserQuestion request;
    request.title = "Target ID, last touched: " + text (t.name);
    request.message = t.automatable
        ? "this param can be automated, click apply to assign. can also pick in list, but easier is to move wanted param in params tab"
        : "this param can't be automated. go to params tab and move another parameter wanna automate, or pick in the list ";
    request.over = parent;
    request.buttons = { { "Apply", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                        { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) },
                        { "Clear assign", 2, {} } };

    // One item per automatable parameter, in id order.
    auto ids = std::make_shared<juce::Array<int>>();
    DialogCombo list { "param_list", {}, -1, "list:" };
    for (int i = 0; i < defined; ++i)
        if (soundParams[i].automatable)
        {
            if (i == touched)
                list.selected = ids->size();
            ids->add (i);
            list.items.add (juce::String (i) + " - " + text (soundParams[i].name));
        }
    request.combos.push_back (list);

    const int sound = juce::jlimit (0, numSounds - 1, currentSound);
    const int laneIndex = juce::jlimit (0, seq::numAutomationLanes - 1, lane);
    // Asked through the editor's dialogs, not a modal loop (a plug-in must not run one): the
    // answer lands later on the message thread and redraws the lane and the page itself.
    UserRequests::of (*this).ask (std::move (request), [this, sound, laneIndex, ids] (const DialogReply& reply)
    {
        auto& target = sequencer.slots[sound].lanes[laneIndex];
        if (reply.result == 2)
        {
            target.clearTarget();
        }
        else if (reply.result == 1)
        {
            const int chosen = reply.choices.isEmpty() ? -1 : reply.choices[0];
            const int m = chosen >= 0 && chosen < ids->size() ? (*ids)[chosen] : 0;
            if (! soundParams[m].automatable)
                return;
            AutomationTarget::setFromParam (target, soundParams[m]);
        }
        else
        {
            return;
        }
        sequencer.redraw = 1;
        paramsChanged = true;
    });
}

//==============================================================================
void DataManager::stepOscillatorSource (int s, int o, int direction)
{
    if (s < 0 || s >= numSounds || o < 0 || o > 1)
        return;
    const int kind = ParamGroups::oscillatorKind (viewOf (*this, s), o);
    if (kind == 2 || kind == 7 || kind == 8)
    {
        stepSamplerFile (s, o, direction);
        return;
    }

    const int p = generatorFirst[o] + waveOffset;
    auto* values = soundParamValues[s];
    // Only a poly follower copies, and from the sound it follows: sounds that follow no one
    // (2 and 3 under "01 | 2 | 3 |", 2 under "01 | 23") keep their link bits, and copying
    // sound 0's wave would stop their buttons from stepping.
    if (isPolyFollower (s) && polyLinks[s].isLinked (p))
    {
        values[p] = soundParamValues[polyMasterOf (s)][p];
        applyParameter (s, p, true, 0.0, false, true);
        refreshParamPage (p);
        return;
    }

    // Past either end the first or the last selectable choice stays; "---" is never chosen.
    const auto& d = soundParams[p];
    int i = (int) d.fromNormalised ((double) values[p], true);
    if (direction == 0)
    {
        --i;
        if (i < 0 || i >= d.choiceCount || choiceText (s, p, i) == "---")
            i = 0;
    }
    else if (choiceText (s, p, i + 1) != "---")
    {
        ++i;
    }
    values[p] = (float) juce::jlimit (0.0, 1.0, d.toNormalised ((double) i, true));
    applyParameter (s, p, true, 0.0, false, true);
    refreshParamPage (p);
    fireEditor (onParamChanged, s, p);
}

void DataManager::setOscillatorKind (int s, int o, int kind, bool resetSource)
{
    if (s < 0 || s >= numSounds || o < 0 || o > 1)
        return;
    auto& gen = sounds[s].generators[o];
    gen.generatorKind = kind;
    if (s != currentSound)
        return;

    // The wave choice's texts follow the kind through choiceText, per sound: the shared
    // descriptor is not rewritten, so no other sound (nor the host) shows this sound's list.
    if (kind == 1)
        gen.wave.pink[0] = {};      // the noises' pink filter state, seven values

    if (! resetSource)
        return;
    const int p = generatorFirst[o] + waveOffset;
    soundParamValues[s][p] = 0.0f;
    applyParameter (s, p, false, 0.0, false, true);
    refreshParamPage (p);
    if (kind == 2 || kind == 7 || kind == 8)
        reloadSamplerFile (s, o);
}

void DataManager::reloadSamplerFile (int s, int o)
{
    if (s < 0 || s >= numSounds || o < 0 || o > 1)
        return;
    auto& gen = sounds[s].generators[o];
    if (! gen.isSamplerKind())
        return;
    gen.reloadSamplerWav();
    if (polyActive)
        syncSamplerSlots (s);
}

void DataManager::chooseSamplerFile (int s, int o)
{
    if (s < 0 || s >= numSounds || o < 0 || o > 1)
        return;
    sounds[s].generators[o].chooseSamplerWav (UserRequests::of (*this));
}

//==============================================================================
void DataManager::reapplyOscEngineParams()
{
    const int s = juce::jlimit (0, numSounds - 1, currentSound);
    for (int g = 0; g < 2; ++g)
        applyParameter (s, generatorFirst[g] + engineOffset, false, 0.0, false, true);
}

void DataManager::reapplyEnvelopeSwitches()
{
    const int s = juce::jlimit (0, numSounds - 1, currentSound);
    const auto& roles = soundParams.roleIds;
    for (int id : { roles[ParamRole::ampEnvelopeSwitch], roles[ParamRole::auxEnvelopeSwitch], roles[ParamRole::pitchEnvelopeSwitch],
                    soundParams.filterParamIds[4], soundParams.filterParamIds[5] })
        if (id > 0)
            applyParameter (s, id, false, 0.0, false, true);
}

void DataManager::reapplyAfterRecall()
{
    reapplyEnvelopeSwitches();
    reapplyOscEngineParams();
    updateFilterMode (juce::jlimit (0, numSounds - 1, currentSound));
}

float DataManager::getSectionHue (int section) const
{
    if (section < 0)
        section = currentSection;
    const char* key = section == 0 ? "TAB.Hue_0" : section == 1 || section == 2 ? "TAB.Hue_1"
                    : section == 3 ? "TAB.Hue_2" : section == 4 ? "TAB.Hue_3" : nullptr;
    if (key == nullptr || skin == nullptr)
        return 0.0f;
    const float* hue = skin->value (key);
    return hue != nullptr ? *hue / 360.0f : 0.0f;
}

float DataManager::getCurveHue (int curve) const
{
    if (curve < 0)
        curve = currentCurve;
    if (curve < 1 || curve > 15)
        curve = 0;
    if (skin == nullptr)
        return 0.0f;
    const float* hue = skin->value ("CVE.CV.Hue_" + juce::String (curve).paddedLeft ('0', 2).toStdString());
    return hue != nullptr ? *hue / 360.0f : 0.0f;
}

void DataManager::syncOscFilterOversampling (int s)
{
    if (s < 0 || s >= numSounds)
        return;
    const double factor = (double) sounds[s].decimation.factor;
    for (auto& g : sounds[s].generators)
    {
        auto& filter = g.bandFilter;
        if (filter.oversampling == factor)
            continue;
        filter.oversampling = factor;
        filter.reset();
        filter.needsDesign = true;
    }
}

double DataManager::updateTimingDerived()
{
    auto& t = timing;
    t.samplesPerBeat = t.sampleRate * t.secondsPerBeat;
    t.samplesPerEightBars = t.sampleRate * t.eightBarSeconds;
    t.samplesPerBar = t.samplesPerEightBars / 8.0;
    t.blocksPerBar = t.blockSize > 0 ? t.samplesPerBar / t.blockSize : 0.0;
    t.barsPerBlock = t.blocksPerBar > 0.0 ? 1.0 / t.blocksPerBar : 0.0;
    return t.barsPerBlock;
}

//==============================================================================
// Curve point texts and pitch conversions of the pitch curves.

namespace
{
    struct PitchFrame
    {
        double lo = -24.0, hi = 96.0, offset = 0.0;
    };

    // The offset in whole semitones, as the point texts and the guide show it. An offset within
    // 1e-4 of a whole number counts as that number: a stored transpose of -7 reads back as
    // -6.99999, which a plain truncation would show a semitone high.
    double wholeSemitones (double offset)
    {
        const double nearest = std::round (offset);
        return std::abs (offset - nearest) < 1.0e-4 ? nearest : std::trunc (offset);
    }

    PitchFrame pitchFrame (const DataManager& e, int s, bool oscB)
    {
        const auto f = e.pitchCurveFrame (s, oscB);
        return { f.low, f.high, f.offset };
    }

    const Curve* curveOf (const DataManager& e, int s, int c)
    {
        if (s < 0 || s >= DataManager::numSounds)
            return nullptr;
        return e.sounds[s].curves.find (c);
    }

    bool validPoint (const Curve* curve, int i) { return curve != nullptr && i >= 0 && i < maxCurvePoints; }
}

juce::String DataManager::formatCurvePointTime (int s, int c, int i) const
{
    const auto* curve = curveOf (*this, s, c);
    if (! validPoint (curve, i))
        return "\n";
    const double x = curve->x[i];
    if (c == 4 || c == 5)
        return " X: " + fixed (x, 2) + "\n";
    return " " + fixed ((double) ((float) x * (float) curve->settings.lengthMs), 1) + " ms\n";
}

juce::String DataManager::formatCurvePointValue (int s, int c, int i) const
{
    const auto* curve = curveOf (*this, s, c);
    if (! validPoint (curve, i))
        return "\n";
    const double v = 1.0 - (double) curve->y[i];
    const bool pitchCurve = c == 0 || (altPitchCurve > 0 && c == altPitchCurve);
    if (! pitchCurve)
    {
        if (c == 1)
            return fixed (20.0 * std::log10 (v), 1) + " db\n";
        return fixed (v, 2) + "\n";
    }

    const auto frame = pitchFrame (*this, s, c != 0);
    const float f = (float) (frame.lo + (frame.hi - frame.lo) * v);
    const double n = wholeSemitones (frame.offset) + (double) f;
    const double hz = tuningA4 * std::pow (2.0, n / 12.0);
    juce::String out;
    out << " " << NoteMaths::noteNumberToName (n + 45.0) << "\n";
    out << (f >= 0.0f ? " +" : " ") << fixed ((double) f, 2) << "\n";
    if (hz > 1000.0)
        out << " " << fixed (hz / 1000.0, 1) << " k\n";
    else if (hz > 100.0)
        out << " " << fixed (hz, 0) << " hz\n";
    else
        out << " " << fixed (hz, 1) << " Hz\n";
    return out;
}

// A point's frequency counts the oscillator's offset in whole semitones; a frequency turned
// into a curve value takes the whole offset, fine pitch included, as the oscillator plays it.
double DataManager::curveValueToFrequency (int s, int c, int i) const
{
    const auto* curve = curveOf (*this, s, c);
    if (! validPoint (curve, i))
        return tuningA4;
    return pitchValueToFrequency (s, c != 0, 1.0 - (double) curve->y[i]);
}

double DataManager::pitchValueToFrequency (int s, bool useOscB, double v) const
{
    const auto frame = pitchFrame (*this, s, useOscB);
    return tuningA4 * std::pow (2.0, (frame.lo + v * (frame.hi - frame.lo) + wholeSemitones (frame.offset)) / 12.0);
}

double DataManager::frequencyToCurveValue (int s, bool useOscB, double hz) const
{
    const auto frame = pitchFrame (*this, s, useOscB);
    if (! (hz > 0.0) || frame.hi == frame.lo)
        return 0.0;
    // Measured against a fixed 440 Hz, as the pitch range's dialog measures typed frequencies;
    // at another tuning this is not the inverse of curveValueToFrequency.
    return juce::jlimit (0.0, 1.0, (12.0 * std::log2 (hz / 440.0) - frame.offset - frame.lo) / (frame.hi - frame.lo));
}

double DataManager::semitonesToCurveValue (int s, double semitones) const
{
    const auto frame = pitchFrame (*this, s, false);
    if (frame.hi == frame.lo)
        return 0.0;
    return juce::jlimit (0.0, 1.0, (semitones - frame.lo) / (frame.hi - frame.lo));
}

//==============================================================================
// Display services.

void DataManager::applyTableRowToParams (int row, int s)
{
    if (row <= 0 || s < 0 || s >= numSounds)
        return;
    const auto* found = filterTypes.findEntry (row);    // a row past the last gives the last entry
    if (found == nullptr)
        return;
    const auto& entry = *found;

    const int ids[3] = { 63, 64, 65 };
    const int codes[3] = { entry.engine, entry.mode, entry.design };
    for (int k = 0; k < 3; ++k)
    {
        // Each of the three is stored and applied for the sound argument.
        soundParamValues[s][ids[k]] = (float) juce::jlimit (0.0, 1.0, soundParams[ids[k]].toNormalised ((double) codes[k]));
        applyParameter (s, ids[k], true, 0.0, false, true);
    }
    refreshParamPage (-1);
    paramsChanged = true;     // the editor's next refresh repaints the page
}

bool DataManager::usesSeedSource (int s, int o) const
{
    const auto view = viewOf (*this, s);
    return ParamGroups::usesSeedSource (ParamGroups::oscillatorKind (view, o), ParamGroups::oscillatorSource (view, o));
}

bool DataManager::isBinsSource (int s, int o) const
{
    return ParamGroups::isBinsSource (viewOf (*this, s), o);
}

//==============================================================================
bool DataManager::dropModulationOn (int target)
{
    auto& drag = paramPage.modDrag;
    const int s = juce::jlimit (0, numSounds - 1, currentSound);
    if (target < 0 || target >= soundParams.definedParamCount || soundParams[target].automatable == 0
        || target == drag.sourceParam || (target >= MatrixLayout::firstId && target <= MatrixLayout::lastId))
        return false;

    auto* values = soundParamValues[s];
    int row = -1;
    for (int r = 0; r < MatrixLayout::rowCount && row < 0; ++r)
        if (soundMatrices[s].rows[r].target <= 0)
            row = r;
    if (row < 0)
        return false;

    const auto set = [&] (int id, double normalised)
    {
        // Applied as the host would: a matrix row's source or target taken from the page
        // itself would start the row's own pick.
        values[id] = (float) juce::jlimit (0.0, 1.0, normalised);
        applyParameter (s, id, false, 0.0, false, true);
        fireEditor (onParamChanged, s, id);
    };
    set (MatrixLayout::sourceId (row), soundParams[MatrixLayout::sourceId (row)].toNormalised ((double) drag.sourceIndex));
    set (MatrixLayout::targetId (row), soundParams[MatrixLayout::targetId (row)].toNormalised ((double) target));
    set (MatrixLayout::amountId (row), 1.0);
    set (0, 1.0);
    set (MatrixLayout::onId, 1.0);
    if (drag.switchOn && drag.sourceParam >= 0)
        set (drag.sourceParam, 1.0);
    refreshParamPage (-1);
    paramsChanged = true;
    return true;
}

void DataManager::toggleMarkedParams()
{
    const int s = juce::jlimit (0, numSounds - 1, currentSound);

    // Without the group links for the bulk change: a header opened here would switch its
    // running module on again, and a module switched on again restarts its state.
    const bool savedFlags[2] { applyFlags[0], applyFlags[1] };
    applyFlags[0] = applyFlags[1] = false;
    ::toggleMarkedParams (soundParams, soundParamValues[s],
                          [this] (int kind) { return GroupEngine::isGroupOn (*this, kind); },
                          [this, s] (int id) { applyParameter (s, id, true, 0.0, false, true); fireEditor (onParamChanged, s, id); });
    refreshParamPage (-1);
    paramsChanged = true;
    applyFlags[0] = savedFlags[0];
    applyFlags[1] = savedFlags[1];
}
