// Poly mode: the four sounds as voices of one instrument. A master's parameter changes and
// curve edits reach its slaves (the follow rule is in the parameter apply); the "Poly mode"
// dialog, the clone of a master into its slaves and the curve copy are here. The poly state is
// this engine's own: two instances in one host never change each other's mode.

#include "ENGINE/DataManager.h"
#include "ENGINE/EngineRecords.h"
#include "ENGINE/UserRequests.h"

namespace
{
    // Three of these ids (patch on-off, MIDI channel, pan) are ones the default link set leaves
    // unlinked, so the clone below sets them per sound.
    constexpr int patchOnOffId = 0;
    constexpr int soundHueId = 53;
    constexpr int midiChannelId = 58;
    constexpr int polyTypeId = 603;
    constexpr int panId = 604;
    constexpr int oscAEngineId = 101, oscAWaveId = 102, oscAFineId = 112, oscAPhaseId = 114;

    // Each line becomes one line of the dialog's message, in this order.
    const char* const polyHelpLines[] = {
        "poly 4: clones sound 0 to 1, 2, 3. 0 becomes the 'master' voice.",
        "so moving a parameter on sound 0 controls all sounds",
        "then on a slave voice, can right clic on a param to (un)link",
        "it from master voice and create a variation for this voice.",
        "01 | 23    : 0 controls 1, 2 controls 3",
        "01 | 2 | 3 : 0 controls 1, 2 and 3 are independent",
        "-----------------------------------------------------------",
        "if didn't init the mode for that patch, need to press clone first",
        "this will copy all params, cv etc from master sound to slaves.",
        "so that at a starting point all voices will be identical to master.",
        "-----------------------------------------------------------",
        "If this patch was already poly or had the parameters synced",
        "already choose just re-link, this will keep current",
        "set variations, different seq sequences etc.. it just",
        "re-engage the parameters link",
        "-----------------------------------------------------------",
        "Use 'make stereo' if have a single mono sound s0 and want to make ",
        "it stereo, it will proceed the init/clone and pan s0 to L, S1 to R",
        "unlink osc fine tune, phase re-trig, and add a bit of spread",
        "as a starting point",
    };

    const juce::String& polyHelpText()
    {
        // Built on the first call only and kept for the process; the static's initialisation runs
        // once even when two threads call first.
        static const juce::String text = []
        {
            juce::String t ("Poly mode: ");
            for (auto* line : polyHelpLines)
                t << "\r\n" << line;
            return t;
        }();
        return text;
    }

    // A normalised value written and applied (not from the interface, no offset).
    void setAndApply (DataManager& e, int sound, int id, float value, bool fromInterface = false)
    {
        // The value is stored in the sound's record before the apply, so the record and the engine
        // agree afterwards; the apply is passed a zero offset.
        e.soundParamValues[sound][id] = value;
        e.applyParameter (sound, id, fromInterface, 0.0, false, true);
    }

    float normalisedOf (const DataManager& e, int id, double units)
    {
        // Units outside the parameter's range still give a value in 0..1, the nearer end.
        return (float) juce::jlimit (0.0, 1.0, e.soundParams[id].toNormalised (units));
    }

    // The sound clipboard is the work record and keeps the master afterwards, as a copy does.
    void storeMaster (DataManager& e, int master)
    {
        // Every clone goes through the clipboard: store a master here, then load it into each of
        // its slaves.
        quorbel::records::storeSound (e, e.clipboardSound, master);
        e.slotFlags.clipboardSoundEmpty = false;
    }

    // Each slave keeps its own sequencer.
    void loadIntoSlave (DataManager& e, int slave)
    {
        quorbel::records::applySound (e, e.clipboardSound, slave, false, false, false);
    }

    void finishSlave (DataManager& e, int s)
    {
        // Sounds 0 to 3 get hues 0, 0.25, 0.5 and 0.75, and names "0" to "3"; the hue is applied
        // as if it came from the interface.
        setAndApply (e, s, soundHueId, (float) s * 0.25f, true);
        e.soundNames[s] = juce::String (s);
        e.fireEditor (e.onSoundChanged);
    }
}

void DataManager::setPolyType (int type)
{
    // Types outside 0..3 are clamped; type 0 means poly off.
    polyType = juce::jlimit (0, 3, type);
    polyActive = polyType > 0;
    matrixPick.polyModeOn = polyActive;
    const float value = normalisedOf (*this, polyTypeId, (double) polyType);
    // Written into every sound's record without an apply, so whichever sound is shown displays the
    // same type.
    for (auto& values : soundParamValues)
        values[polyTypeId] = value;
}

void DataManager::showPolyModeDialog (int type)
{
    // Asked through the editor's dialogs (a plug-in must not run a modal loop); the guard
    // stays set until the answer, which comes at the latest when the editor closes.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    // A request made off the message thread, with no message manager, or while a dialog is waiting
    // for its answer is dropped without asking.
    if (mm == nullptr || ! mm->isThisTheMessageThread() || polyDialogOpen)
        return;

    polyDialogOpen = true;
    UserQuestion box;
    box.title = "Poly mode";
    box.message = polyHelpText();
    box.icon = juce::MessageBoxIconType::InfoIcon;
    box.buttons = { { "cancel", 0 }, { "just re-link", 1 }, { "clone master to slaves", 2 }, { "make stereo", 3 } };
    // The answer comes later, through this callback; the type asked for is captured with it.
    UserRequests::of (*this).ask (std::move (box), [this, type] (const DialogReply& reply) { applyPolyModeChoice (type, reply.result); });
}

void DataManager::applyPolyModeChoice (int a, int result)
{
    switch (result)
    {
        // "just re-link" sets the mode and touches no sound, so existing variations stay.
        case 1:
            polyType = juce::jlimit (0, 3, a);
            polyActive = polyType > 0;
            matrixPick.polyModeOn = polyActive;
            break;

        case 2:
            cloneMasterToSlaves (a);
            break;

        // "make stereo" clones first, then pans sound 0 fully to one side (0.0) and sound 1 to the
        // other (1.0).
        case 3:
            cloneMasterToSlaves (a);
            setAndApply (*this, 0, panId, 0.0f);
            setAndApply (*this, 1, panId, 1.0f);
            // The generator kind is read from sound 0's stored value, turned back into units.
            if (const int kind = (int) soundParams[oscAEngineId].fromNormalised (soundParamValues[0][oscAEngineId]);
                kind == 7 || kind == 8)
            {
                // Wave 1 and 2 of the sampler kinds are the file's left and right channels: the
                // generator plays the channel the wave selects.
                polyLinks[1].setLinked (oscAWaveId, false);
                for (int s = 0; s < 2; ++s)
                {
                    // Set on both the render state and the generator directly, and below in the
                    // records with no apply.
                    sounds[s].render.osc[0].waveform = s + 1;
                    sounds[s].generators[0].wave.samplerChannel = s + 1;
                }
                soundParamValues[0][oscAWaveId] = normalisedOf (*this, oscAWaveId, 1.0);
                soundParamValues[1][oscAWaveId] = normalisedOf (*this, oscAWaveId, 2.0);
            }
            else
            {
                // Only sound 1 is unlinked, so it keeps its own fine tune; 0.35 and 0.65 sit 0.15
                // either side of the middle of the normalised range.
                polyLinks[1].setLinked (oscAFineId, false);
                setAndApply (*this, 0, oscAFineId, 0.35f);
                setAndApply (*this, 1, oscAFineId, 0.65f);
                polyLinks[1].setLinked (oscAPhaseId, false);
                // Sound 1's phase parameter is set to the bottom of its range, unlinked like the
                // fine tune.
                setAndApply (*this, 1, oscAPhaseId, 0.0f);
            }
            break;

        // Cancel, and any result other than 1 to 3, turns poly mode off and redraws the page
        // holding the poly type.
        default:
            setPolyType (0);
            refreshParamPage (polyTypeId);
            break;
    }
    // Reached for every answer, so the dialog guard is always cleared here.
    paramsChanged = true;
    polyDialogOpen = false;
}

void DataManager::cloneMasterToSlaves (int a)
{
    a = juce::jlimit (0, 3, a);
    polyType = a;
    polyActive = a > 0;
    matrixPick.polyModeOn = polyActive;
    soundParamValues[0][polyTypeId] = normalisedOf (*this, polyTypeId, 1.0);

    // MIDI channels 1 and 3 in normalised form, for the pairs below.
    const float channel1 = normalisedOf (*this, midiChannelId, 1.0);
    const float channel3 = normalisedOf (*this, midiChannelId, 3.0);

    // Mode 1: sound 0 is master of 1, 2 and 3; only sounds 0 and 1 are left on, and all four
    // listen on channel 1.
    if (a == 1)
    {
        storeMaster (*this, 0);
        for (int t = 1; t < numSounds; ++t)
            loadIntoSlave (*this, t);
        setAndApply (*this, 1, patchOnOffId, 1.0f);
        setAndApply (*this, 2, patchOnOffId, 0.0f);
        setAndApply (*this, 3, patchOnOffId, 0.0f);
        for (int s = 0; s < numSounds; ++s)
            setAndApply (*this, s, midiChannelId, channel1);
        setPolyType (1);
        for (int s = 0; s < numSounds; ++s)
            finishSlave (*this, s);
    }
    else if (a == 2)
    {
        storeMaster (*this, 0);
        loadIntoSlave (*this, 1);
        // The clipboard is stored again with sound 2 before loading sound 3, so it ends holding
        // sound 2; all four stay on, channel 1 for 0 and 1, channel 3 for 2 and 3.
        storeMaster (*this, 2);
        loadIntoSlave (*this, 3);
        for (int s = 0; s < numSounds; ++s)
            setAndApply (*this, s, patchOnOffId, 1.0f);
        for (int s = 0; s < numSounds; ++s)
            setAndApply (*this, s, midiChannelId, s < 2 ? channel1 : channel3);
        setPolyType (2);
        for (int s = 0; s < numSounds; ++s)
            finishSlave (*this, s);
    }
    else if (a == 3)
    {
        // Mode 3: only the pair 0 to 1; sounds 2 and 3 keep everything they had.
        storeMaster (*this, 0);
        loadIntoSlave (*this, 1);
        setAndApply (*this, 0, patchOnOffId, 1.0f);
        setAndApply (*this, 1, patchOnOffId, 1.0f);
        setAndApply (*this, 0, midiChannelId, channel1);
        setAndApply (*this, 1, midiChannelId, channel1);
        setPolyType (3);
        finishSlave (*this, 0);
        finishSlave (*this, 1);
    }
    // Runs after any clone, including a type clamped to 0 that cloned nothing.
    stopAllPlayersFromAnyThread();
}

void DataManager::propagateCurveToLinkedSounds (int c, int b)
{
    // Nothing is copied while poly mode is off or for a curve or sound out of range.
    if (! polyActive || c < 0 || c >= SoundSlot::numCurves || b < 0 || b >= numSounds)
        return;

    const auto copyTo = [this, c, b] (int t)
    {
        const auto& from = sounds[b].curves.slots[c];
        auto& to = sounds[t].curves.slots[c];
        const CurveEdit edit (curveEdits, &to);   // the slave plays its old curve until the copy is whole
        to.settings = from.settings;
        // The whole curve is copied, settings and every point, whatever the link set says.
        std::copy (std::begin (from.x), std::end (from.x), std::begin (to.x));
        std::copy (std::begin (from.y), std::end (from.y), std::begin (to.y));
        std::copy (std::begin (from.segmentTypes), std::end (from.segmentTypes), std::begin (to.segmentTypes));
    };

    // Only a master's edits spread: in mode 2, sound 0 feeds 1 and sound 2 feeds 3; an edit on a
    // slave stays on that slave.
    if (polyType == 1 && b == 0)
        for (int t = 1; t < numSounds; ++t)
            copyTo (t);
    else if (polyType == 2 && (b == 0 || b == 2))
        copyTo (b + 1);
    else if (polyType == 3 && b == 0)
        copyTo (1);
}
