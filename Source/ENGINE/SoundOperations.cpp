/*
 * Carries out the editor's operations on the sound being edited: undo snapshots, sound and section
 * selection, clipboard store and paste of a sound or its sequencer, init and reset, and lookups
 * used by the parameter page. pushUndo fills the ring's working snapshot with one kind of data and
 * commits it; undo and redo move the ring and applyUndoSnapshot writes the working snapshot back
 * into the engine. The pageShown flags are shared state: setSectionFlags sets them, and
 * selectSound and refreshCurrentSound do only the refresh work for the pages they mark shown.
 * Writes that replace curve or parameter data the audio thread reads are made inside a
 * StateGate::ReplaceScope.
 */
#include "ENGINE/SoundOperations.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/EngineRecords.h"
#include "CURVES/Curve.h"
#include "PARAMS/ModMatrixEngine.h"
#include "ENGINE/UserRequests.h"

#include <cmath>

namespace soundops
{
    namespace
    {
        // initSound takes this id's value from defaultHues, indexed by sound, instead of the table
        // default, so the four sounds start at 0.0, 0.2, 0.4 and 0.6.
        constexpr int soundHueId = 53;
        constexpr int oscBSwitchId = 190;
        constexpr int firstMatrixTargetId = 535;
        constexpr int numMatrixRows = 16;
        const float defaultHues[DataManager::numSounds] = { 0.0f, 0.2f, 0.4f, 0.6f };

        int clampSound (int s) noexcept { return juce::jlimit (0, DataManager::numSounds - 1, s); }
        int clampCurve (int c) noexcept { return juce::jlimit (0, SoundSlot::numCurves - 1, c); }

        Curve& curveOf (DataManager& e, int sound, int c) { return e.sounds[clampSound (sound)].curves.slots[clampCurve (c)]; }

        void warn (DataManager& e, const juce::String& text) { e.fireEditor (e.onHelpText, text, true); }

        // Clears every page flag and pageFlag before setting the ones for the section, so no page
        // of an earlier section stays marked. Section 1 shows pages 0, 1 and 2 together; any value
        // outside 0 to 3 sets only pageFlag.
        void setSectionFlags (DataManager& e, int section)
        {
            for (auto& f : e.pageShown)
                f = false;
            e.pageFlag = false;
            e.currentSection = section;
            switch (section)
            {
                case 0: e.pageShown[0] = true; break;
                case 1: e.pageShown[0] = e.pageShown[1] = e.pageShown[2] = true; break;
                case 2: e.pageShown[1] = true; break;
                case 3: e.pageShown[3] = true; break;
                default: e.pageFlag = true; break;
            }
        }

        void setCurrentCurve (DataManager& e, int c) { e.setCurrentCurve (c); }
    }

    //==============================================================================
    void pushUndo (DataManager& e, int kind, const juce::String& label)
    {
        // The snapshot is built in the working slot. All four has-flags are cleared first so that
        // only the chosen kind's data counts as present when it is applied.
        auto& ring = e.undo;
        auto& w = ring.working;
        const int s = clampSound (e.currentSound);
        w.curve = e.currentCurve;
        w.sound = s;
        w.kind = kind;
        w.label = label;
        w.hasCurve = w.hasParams = w.hasSequencer = w.hasMaster = false;

        switch (kind)
        {
            // The sound is the clamped current sound, but the curve is stored as e.currentCurve
            // unclamped; applyUndoSnapshot clamps it when reading.
            case UndoSnapshot::curveKind:
                copyCurve (w.curveStorage(), curveOf (e, s, e.currentCurve));
                w.hasCurve = true;
                break;
            case UndoSnapshot::paramsKind:
                std::memcpy (w.params, e.soundParamValues[s], sizeof (w.params));
                std::memcpy (w.moduleOrder, e.sounds[s].moduleOrder, sizeof (w.moduleOrder));
                w.hasParams = true;
                break;
            case UndoSnapshot::sequencerKind:
                quorbel::records::storeSequencerRecord (e, w.sequencer, s);
                w.hasSequencer = true;
                break;
            case UndoSnapshot::masterKind:
                std::memcpy (w.masterValues, e.masterParamValues, sizeof (w.masterValues));
                w.hasMaster = true;
                break;
            // An unknown kind tells the editor but commits nothing, so the ring keeps its earlier
            // contents.
            default:
                e.fireEditor (e.onUndoChanged);
                return;
        }

        ring.commit();
        e.fireEditor (e.onUndoChanged);
    }

    void undo (DataManager& e)
    {
        auto& ring = e.undo;
        if (! ring.canUndo())
        {
            warn (e, "cannot undo");
            return;
        }

        // Before the first step back, the present state is pushed as a snapshot of the same kind
        // as the last one, its label marked " -before undo-", and atTop is cleared.
        if (ring.mustSaveBeforeUndo())
        {
            pushUndo (e, ring.working.kind, ring.working.label + " -before undo-");
            ring.atTop = false;
        }

        // stepBack can fail even when canUndo allowed it; the editor hears of the ring either way.
        if (ring.stepBack())
            applyUndoSnapshot (e);
        else
            warn (e, "no datas in prev slot");
        e.fireEditor (e.onUndoChanged);
    }

    void redo (DataManager& e)
    {
        auto& ring = e.undo;
        if (! ring.canRedo())
        {
            warn (e, "cannot redo");
            return;
        }

        if (ring.stepForward())
            applyUndoSnapshot (e);
        else
            warn (e, "no datas in next slot");
        e.fireEditor (e.onUndoChanged);
    }

    // Each branch selects the snapshot's sound before writing so the views follow it. recalled
    // holds the section that shows the recalled data: 0 for a curve, 2 for parameters, 3 for the
    // sequencer. The master branch returns at once, without help text, section switch or undo
    // notification.
    void applyUndoSnapshot (DataManager& e)
    {
        auto& w = e.undo.working;
        const int s = clampSound (w.sound);
        const int c = clampCurve (w.curve);
        int recalled = -1;

        if (w.kind == UndoSnapshot::curveKind && w.hasCurve && w.curveCopy != nullptr)
        {
            selectSound (e, s);
            setCurrentCurve (e, c);
            e.curveEditing.selection.clear();
            e.resetCurveZoom();
            auto& target = curveOf (e, s, c);
            {
                // The snapshot's data, the target's own place in the engine; the audio
                // thread never reads the curve half copied.
                const StateGate::ReplaceScope replace (e.stateGate);
                // copyCurve also overwrites the curve's index and sound, which are put back so the
                // curve keeps its place in the engine while taking the snapshot's data.
                const int index = target.index, sound = target.sound;
                copyCurve (target, *w.curveCopy);
                target.index = index;
                target.sound = sound;
            }
            // The workspace loads run after the gate is released, on the curve already complete.
            target.loadWorkspace();
            target.loadWorkspaceInView();
            e.onCurveChanged (c);
            recalled = 0;
        }
        else if (w.kind == UndoSnapshot::paramsKind && w.hasParams)
        {
            selectSound (e, s);
            setCurrentCurve (e, c);
            std::memcpy (e.sounds[s].moduleOrder, w.moduleOrder, sizeof (w.moduleOrder));
            e.fireEditor (e.onEffectOrderChanged);
            for (int id = 0; id < UndoSnapshot::storedParams; ++id)
            {
                // Only ids whose stored value differs from the present one are written and
                // applied, so an unchanged parameter is not applied again.
                const float stored = w.params[id], present = e.soundParamValues[s][id];
                if (stored != present || std::isnan (stored) || std::isnan (present))
                {
                    e.soundParamValues[s][id] = stored;
                    e.applySoundParam (s, id, false, 0.0);
                }
            }
            if (e.pageShown[1])
                e.refreshParamPage (-1);     // the page shows the recalled values
            e.paramsChanged = true;
            e.fireEditor (e.onParamChanged, 0, -2);
            recalled = 2;
        }
        else if (w.kind == UndoSnapshot::sequencerKind && w.hasSequencer)
        {
            selectSound (e, s);
            quorbel::records::applySequencerRecord (e, w.sequencer, s, false);
            e.sequencer.redraw = 1;
            recalled = 3;
        }
        else if (w.kind == UndoSnapshot::masterKind && w.hasMaster)
        {
            std::memcpy (e.masterParamValues, w.masterValues, sizeof (w.masterValues));
            for (int id = 0; id < DataManager::numMasterParams; ++id)
                e.applyMasterParam (id, true);
            return;
        }
        else
        {
            if (e.editorOpen)
            {
                warn (e, "reached max undo apply");
                e.onUndoChanged();
            }
            return;
        }

        // The number shown is the snapshot's sequence number minus the latest one; a snapshot
        // numbered 7 with latest 9 reads "-2".
        e.fireEditor (e.onHelpText, "recalled from undo slot " + juce::String (w.sequenceNumber - e.undo.latestSequence), false);
        if (e.currentSound != s)
            selectSound (e, s);
        if (e.currentCurve != c)
            setCurrentCurve (e, c);

        // The section changes unless it already shows the data. Section 1 shows pages 0, 1 and 2,
        // so a curve (0) or parameter (2) recall made there stays in section 1, while a sequencer
        // recall (3) switches to section 3.
        const int m = e.currentSection;
        if (recalled != m && ! (m == 1 && (recalled == 0 || recalled == 2)))
        {
            setSectionFlags (e, recalled);
            refreshCurrentSound (e);
        }
        e.fireEditor (e.onUndoChanged);
    }

    //==============================================================================
    void selectSound (DataManager& e, int sound)
    {
        // The sound index is clamped before it indexes soundNames. The parameter-page work runs
        // only when page 1 is shown and the piano roll's note range is fitted only with page 3.
        // The sequencer view and the current curve are set for the new sound in every case.
        e.currentSound = clampSound (sound);
        e.soundNameCurrent = e.soundNames[e.currentSound];
        if (e.pageShown[1])
        {
            e.reapplyEnvelopeSwitches();
            e.reapplyOscEngineParams();
            e.updateFilterMode (e.currentSound);
            e.computeFilterResponse (e.currentSound);
            e.refreshParamPage (-1);
        }
        if (e.pageShown[3])
            e.sequencer.slots[e.currentSound].pianoRoll.fitNoteRange();
        e.sequencer.selectSoundView (e.currentSound);
        e.setCurrentCurve (e.currentCurve);
        e.paramsChanged = true;
        e.fireEditor (e.onSoundChanged);
    }

    void refreshCurrentSound (DataManager& e)
    {
        // Page 1 or page 2 shown clears the curve selection as well as reapplying the parameter
        // state.
        if (e.pageShown[1] || e.pageShown[2])
        {
            e.curveEditing.selection.clear();
            e.reapplyEnvelopeSwitches();
            e.reapplyOscEngineParams();
            e.updateFilterMode (clampSound (e.currentSound));
            e.refreshParamPage (-1);
        }
        if (e.pageShown[0])
            e.setCurrentCurve (e.currentCurve);
        if (e.pageShown[3])
            e.sequencer.slots[clampSound (e.currentSound)].pianoRoll.fitNoteRange();
        e.paramsChanged = true;
        e.curveChanged = true;
        e.fireEditor (e.onCurrentSoundRefreshed);
    }

    void showSection (DataManager& e, int sound, int curve, int section)
    {
        // Sound and curve are switched first, so they change even when the section stays.
        if (sound != e.currentSound)
            selectSound (e, sound);
        if (curve != e.currentCurve)
            setCurrentCurve (e, curve);

        // The same skip rule as after an undo recall; the test uses section before it is clamped
        // to 0 to 4, where 4 sets only pageFlag.
        if (section == e.currentSection || (e.currentSection == 1 && section >= 0 && section <= 2))
            return;
        setSectionFlags (e, juce::jlimit (0, 4, section));
        refreshCurrentSound (e);
    }

    //==============================================================================
    void storeCurrentSound (DataManager& e)
    {
        quorbel::records::storeSound (e, e.clipboardSound, e.currentSound);
        e.slotFlags.clipboardSoundEmpty = false;
    }

    void pasteSound (DataManager& e, bool withSequencer)
    {
        // With an empty clipboard nothing happens and the editor is not told.
        if (e.slotFlags.clipboardSoundEmpty)
            return;
        quorbel::records::applySound (e, e.clipboardSound, e.currentSound, true, withSequencer, false);
        selectSound (e, e.currentSound);
    }

    void storeCurrentSequencer (DataManager& e)
    {
        quorbel::records::storeSequencerRecord (e, e.clipboardSequencer, e.currentSound);
        e.slotFlags.clipboardSequencerEmpty = false;
    }

    void pasteSequencer (DataManager& e)
    {
        if (e.slotFlags.clipboardSequencerEmpty)
            return;
        quorbel::records::applySequencerRecord (e, e.clipboardSequencer, e.currentSound, false);
        selectSound (e, e.currentSound);
    }

    //==============================================================================
    void initSound (DataManager& e, int sound, bool withSequencer, bool notify, bool curves)
    {
        // The OwnWork and the gate are held for the whole init. The undo ring is cleared, which is
        // why the dialog warns that init cannot be undone, and the sound's player is stopped
        // before its data changes.
        const DataManager::OwnWork own (e);
        sound = clampSound (sound);
        StateGate::ReplaceScope replace (e.stateGate);
        e.undo.clear();
        e.sounds[sound].midiPlayer.stop();

        if (curves)
            for (int c = 0; c < SoundSlot::numCurves; ++c)
                curveOf (e, sound, c).reset (false);

        // Clamped to the table size, so a larger defined count cannot index past the value rows.
        const int defined = juce::jlimit (0, DataManager::numSoundParams, e.soundParams.definedParamCount);
        // Every default first, then every apply, as a stored sound is applied: rows that write
        // another id's value (a synced LFO's rate, the filter's CV switch) leave the same
        // values as a reload of the sound would.
        for (int id = 0; id < defined; ++id)
            e.soundParamValues[sound][id] = id == soundHueId ? defaultHues[sound]
                                                             : (float) e.soundParams[id].getDefaultNormalised();
        for (int id = 0; id < defined; ++id)
            e.applySoundParam (sound, id, false, 0.0);

        if (withSequencer)
            e.sequencer.clearSound (sound);

        // Set to 0 and applied after the defaults, whatever that id's table default is.
        e.soundParamValues[sound][oscBSwitchId] = 0.0f;
        e.applySoundParam (sound, oscBSwitchId, false, 0.0);
        if (curves)
            e.rebuildCurveTables (sound);

        e.phaseRealigns[sound].reset (e.timing.samplesPerBeat);
        // The module order becomes the identity order 0, 1, 2 and so on, up to moduleOrderRead
        // entries.
        for (int i = 0; i < quorbel::records::moduleOrderRead; ++i)
            e.sounds[sound].moduleOrder[i] = i;

        if (notify)
            e.fireEditor (e.onEffectOrderChanged);
        // The page is laid out again for the groups the defaults fold or open.
        if (e.pageShown[1] && sound == e.currentSound)
            e.refreshParamPage (-1);
        e.paramsChanged = true;
        e.fireEditor (e.onParamChanged, 0, -2);
        e.editorLink.flashCounter = 0;
    }

    // The choice values match the dialog's buttons. Cancel (0) and any value not listed do
    // nothing. Choice 3 resets only the curves, under the gate and with the undo ring cleared;
    // choice 5 clears only the sequencer and leaves the undo ring as it is.
    void applyInitChoice (DataManager& e, int choice)
    {
        const DataManager::OwnWork own (e);
        const int s = clampSound (e.currentSound);
        switch (choice)
        {
            case 1: initSound (e, s, true, true, true); break;
            case 2: initSound (e, s, false, true, true); break;
            case 3:
            {
                StateGate::ReplaceScope replace (e.stateGate);
                e.undo.clear();
                for (int c = 0; c < SoundSlot::numCurves; ++c)
                    curveOf (e, s, c).reset (false);
                e.rebuildCurveTables (s);
                e.curveChanged = true;
                break;
            }
            case 4: initSound (e, s, false, true, false); break;
            case 5:
                e.sounds[s].midiPlayer.stop();
                e.sequencer.clearSound (s);
                break;
            default: break;
        }
    }

    void showInitSoundDialog (DataManager& e, juce::Component* over)
    {
        UserQuestion question;
        question.title = "What do you want to init on this sound?";
        question.message = "ALL: curves + params + seq datas.\r\n\r\n( ! this operation cannot be undone )";
        question.icon = juce::MessageBoxIconType::QuestionIcon;
        question.buttons = { { "All", 1 }, { "Curves and params", 2 }, { "Curves only", 3 }, { "Params only", 4 },
                             { "Seq only", 5 }, { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };
        question.over = over;
        // The reply callback holds e by reference, so the DataManager must outlive the open
        // dialog.
        UserRequests::of (e).ask (std::move (question), [&e] (const DialogReply& reply) { applyInitChoice (e, reply.result); });
    }

    void resetMasterValues (DataManager& e)
    {
        for (int id = 0; id < DataManager::numMasterParams; ++id)
        {
            const auto& d = e.masterParams[id];
            // Each default is converted to its normalised form and clamped to 0 to 1 before it is
            // applied, and the editor is told of each id one by one.
            e.masterParamValues[id] = (float) juce::jlimit (0.0, 1.0, d.toNormalised (d.defaultValue));
            e.applyMasterParam (id, false);
            e.fireEditor (e.onMasterParamChanged, id);
        }
    }

    void clearSequencer (DataManager& e, int sound)
    {
        e.sequencer.clearSound (clampSound (sound));
    }

    void setParamValue (DataManager& e, int sound, int id, float value)
    {
        if (id >= 0 && id < DataManager::numSoundParams)
            e.soundParamValues[clampSound (sound)][id] = value;
    }

    void refreshAutomationTargets (DataManager& e)
    {
        // The lane's target id is clamped into the table, so an id out of range takes the first or
        // last parameter's settings.
        for (auto& lane : e.sequencer.slots[clampSound (e.currentSound)].lanes)
            AutomationTarget::setFromParam (lane, e.soundParams[juce::jlimit (0, DataManager::numSoundParams - 1, lane.targetId)]);
    }

    void resetMarkedParamGroups (DataManager& e)
    {
        const int s = clampSound (e.currentSound);
        // With the sound on, only groups whose header row marks them as not deployed are reset;
        // with it off the whole sound, sequencer and curves included, is initialised without an
        // effect-order notification.
        if (e.sounds[s].soundOn)
        {
            const int defined = juce::jlimit (0, DataManager::numSoundParams, e.soundParams.definedParamCount);
            for (int id = 0; id < defined; ++id)
                if (e.soundParams[id].groupHeader != 0 && ! GroupEngine::isGroupDeployed (e, e.soundParams[id].groupKind))
                    GroupEngine::resetGroupParams (e, s, id);
        }
        else
        {
            initSound (e, s, true, false, true);
        }
        e.refreshParamPage (-1);
    }

    void resetCurveZoom (DataManager& e)
    {
        auto& view = e.curveEditing.viewRange;
        // Restores the default view range and redraws the current curve in it.
        view = CurveViewRange();
        curveOf (e, e.currentSound, e.currentCurve).refreshView (true, true);
        e.curveChanged = true;
    }

    int findParamAt (const DataManager& e, float x, float y)
    {
        // Edges count as inside. Where rectangles overlap the lowest id wins, and -1 means no
        // control is under the point.
        const int defined = juce::jlimit (0, DataManager::numSoundParams, e.soundParams.definedParamCount);
        for (int id = 0; id < defined; ++id)
        {
            const auto& r = e.layoutRects.paramControls[id];
            if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom)
                return id;
        }
        return -1;
    }

    int lastActiveMatrixRow (const DataManager& e, int sound)
    {
        const auto* values = e.soundParamValues[clampSound (sound)];
        // Rows are scanned from the last one down, each checking the value at 535 + 4k; the first
        // non-zero one is returned. With rows 2 and 5 non-zero the result is 5.
        for (int k = numMatrixRows - 1; k >= 0; --k)
            if (values[firstMatrixTargetId + 4 * k] != 0.0f)
                return k;
        return -1;
    }

    int nextMatrixRowParam (const DataManager& e, int sound)
    {
        // The id after the last active row: with row 2 last it is 537 + 4 * 3 = 549, with no row
        // active (-1) it is 537, and with row 15 active it is 601.
        const int k = lastActiveMatrixRow (e, sound);
        return k == numMatrixRows - 1 ? 601 : 537 + 4 * (k + 1);
    }
}
