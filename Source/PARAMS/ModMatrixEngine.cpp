/*
 * Connects each sound's SoundMatrix to the engine: EngineMatrixHost adapts DataManager to
 * MatrixHost and is built on the stack for each call. Matrix ids are routed to the matrix and all
 * other ids to the engine's own apply, so applies that the matrix issues through its host pass
 * back through the same router. runMatrixStage feeds a stage pass with the sound's source buffers
 * and curves and sends each sum back as a parameter apply. The source menu is shown
 * asynchronously, and its choice arrives as a non-interactive apply. GroupEngine wraps the shared
 * group helpers for one sound, plus the meter step and reset.
 */
#include "PARAMS/ModMatrixEngine.h"
#include "ENGINE/DataManager.h"

#include <array>
#include <mutex>
#include "ENGINE/UserRequests.h"

namespace
{
    // Descriptor names as framework strings, built once per process: rows take them by
    // reference count, so setting a target on the audio thread never allocates. The names
    // are the same in every engine of the process.
    const juce::String& cachedParamName (const SoundParamTable& table, int id)
    {
        // call_once fills the array from whichever table arrives first, and later tables are never
        // read; ids are clamped into the table's range.
        static std::array<juce::String, ParamCounts::soundParams> names;
        static std::once_flag built;
        std::call_once (built, [&table]
        {
            for (int i = 0; i < ParamCounts::soundParams; ++i)
                names[(size_t) i] = juce::String::fromUTF8 (table.descriptors[i].name.c_str());
        });
        return names[(size_t) juce::jlimit (0, ParamCounts::soundParams - 1, id)];
    }

    bool validSound (int sound) { return sound >= 0 && sound < DataManager::numSounds; }

    // The parameter apply, with the matrix's own ids handled here.
    void applyParam (DataManager& engine, int sound, int id, bool interactive, double delta)
    {
        // Ids 530..597 go to the matrix, so a deploy apply that switches on through the host lands
        // back in the matrix.
        if (id >= MatrixLayout::firstId && id <= MatrixLayout::lastId)
            MatrixEngine::applyMatrixParam (engine, sound, id, interactive, delta);
        else
            engine.applySoundParam (sound, id, interactive, delta);
    }

    class EngineMatrixHost final : public MatrixHost
    {
    public:
        // Holds only the engine reference and keeps no state of its own.
        explicit EngineMatrixHost (DataManager& e) : engine (e) {}

        int definedParamCount() const override                 { return engine.soundParams.definedParamCount; }
        double fromNormalised (int id, double x) const override { return engine.soundParams[id].fromNormalised (x); }
        double toNormalised (int id, double v) const override   { return engine.soundParams[id].toNormalised (v); }
        bool isAutomatable (int id) const override              { return engine.soundParams[id].automatable != 0; }
        int automationStage (int id) const override             { return engine.soundParams[id].automationStage; }
        const juce::String& paramName (int id) const override   { return cachedParamName (engine.soundParams, id); }

        float getValue (int sound, int id) const override       { return engine.soundParamValues[sound][id]; }
        void setValue (int sound, int id, float v) override     { engine.soundParamValues[sound][id] = v; }
        void applyParameter (int sound, int id, bool interactive, double delta) override
        {
            applyParam (engine, sound, id, interactive, delta);
        }

        bool unfoldSwitchesOn() const override     { return engine.applyFlags[0]; }
        bool switchOffFolds() const override       { return engine.applyFlags[1]; }
        // Only sounds other than 0 follow in poly mode, so sound 0 still opens the menu and starts
        // picks.
        bool isPolyFollower (int sound) const override { return engine.matrixPick.polyModeOn && sound != 0; }
        bool pageRightButton() const override      { return engine.matrixPick.pageRightButton; }
        MatrixPick& pick() override                { return engine.matrixPick; }

        void resetGroupParams (int sound, int headerId) override { GroupEngine::resetGroupParams (engine, sound, headerId); }
        void refreshParamPage (int id) override    { engine.refreshParamPage (id); }
        void notifyParamChanged (int sound, int id) override { engine.fireEditor (engine.onParamChanged, sound, id); }
        void openSourceMenu (int row, int sourceParam) override { MatrixEngine::showSourceMenu (engine, row, sourceParam); }

    private:
        DataManager& engine;
    };

    ParamGroups::SoundView viewOf (const DataManager& engine, int sound)
    {
        return { &engine.soundParams, engine.soundParamValues[juce::jlimit (0, DataManager::numSounds - 1, sound)] };
    }
}

namespace MatrixEngine
{
void initMatrices (DataManager& engine)
{
    // Fills the name cache before any target apply on the audio thread can need it.
    cachedParamName (engine.soundParams, 0);
    // Applies every matrix id of every sound non-interactively in ascending order, so the on
    // switch (531) is set before the rows, and each row's source and target apply rebuilds the
    // lists with that switch already in place.
    for (int s = 0; s < DataManager::numSounds; ++s)
        for (int id = MatrixLayout::firstId; id <= MatrixLayout::lastId; ++id)
            applyMatrixParam (engine, s, id, false, 0.0);

}

void applyMatrixParam (DataManager& engine, int sound, int id, bool interactive, double delta)
{
    if (! validSound (sound))
        return;
    // A temporary host is enough, because SoundMatrix keeps no reference to it after the call.
    EngineMatrixHost host (engine);
    engine.soundMatrices[sound].applyParam (host, sound, id, interactive, delta);
}

void rebuildMatrixTargets (DataManager& engine, int sound)
{
    if (! validSound (sound))
        return;
    EngineMatrixHost host (engine);
    engine.soundMatrices[sound].rebuildTargets (host);
}

void reapplyMatrixTargets (DataManager& engine, int sound, int row, bool all)
{
    if (! validSound (sound))
        return;
    EngineMatrixHost host (engine);
    engine.soundMatrices[sound].reapplyTargets (host, sound, row, all);
}

void runMatrixStage (DataManager& engine, int sound, int stage, int sample) noexcept
{
    // sample indexes the source buffers, so it must lie inside one block.
    if (! validSound (sound) || sample < 0 || sample >= DataManager::maxBlockSize)
        return;
    auto& matrix = engine.soundMatrices[sound];
    matrix.runPass (stage, sample,
                    [&matrix] (int code, int j)
                    {
                        // Curve codes 34..49 are read from curveSource when one is set, and read
                        // as 0 otherwise.
                        return readMatrixSource (matrix.sourceBuffers, code, j, [&matrix] (int curve, int jj)
                        {
                            return matrix.curveSource ? matrix.curveSource (curve, jj) : 0.0f;
                        });
                    },
                    [&engine, sound] (int id, double sum) { engine.applyParameter (sound, id, false, sum, true, false); });
}

void takeSourceMenuChoice (DataManager& engine, int sourceParam, int itemId)
{
    // An itemId of 0 or below means the menu was dismissed; otherwise the item id is code + 1.
    if (itemId <= 0 || sourceParam < MatrixLayout::firstSlotId || sourceParam > MatrixLayout::lastId)
        return;
    // The sound is read when the choice arrives, not when the menu was opened.
    const int sound = juce::jlimit (0, DataManager::numSounds - 1, engine.currentSound);
    const int code = juce::jlimit (0, MatrixLayout::maxSourceCode, itemId - 1);
    // Stores the code as the normalised value first, then applies it non-interactively so the
    // matrix takes the value instead of reopening the menu.
    engine.soundParamValues[sound][sourceParam] = (float) engine.soundParams[sourceParam].toNormalised ((double) code);
    applyMatrixParam (engine, sound, sourceParam, false, 0.0);
    engine.refreshParamPage (sourceParam);
    engine.paramsChanged = true;
    engine.fireEditor (engine.onHelpText, "src set to: " + matrixSourceName (code), false);
}

void showSourceMenu (DataManager& engine, int row, int sourceParam)
{
    const int sound = juce::jlimit (0, DataManager::numSounds - 1, engine.currentSound);
    const int current = engine.soundMatrices[sound].rows[juce::jlimit (0, MatrixLayout::rowCount - 1, row)].source;
    auto menu = buildMatrixSourceMenu (current);

    // Asynchronous: a plug-in must not run a modal loop. The choice lands on the message thread.
    auto* engineRef = &engine;
    // current + 1 is the menu item id of the current source. The callback captures an engine
    // pointer and the parameter id, not the row.
    UserRequests::of (engine).pickMenuItemShowing (menu, current + 1, [engineRef, sourceParam] (int itemId)
    {
        takeSourceMenuChoice (*engineRef, sourceParam, itemId);
    });
}
}

namespace GroupEngine
{
bool isParamGroupOn (const DataManager& e, int id)       { return ParamGroups::isParamGroupOn (viewOf (e, e.currentSound), id); }
bool isGroupOn (const DataManager& e, int kind)          { return ParamGroups::isGroupOn (viewOf (e, e.currentSound), kind); }
bool isGroupDeployed (const DataManager& e, int kind)    { return ParamGroups::isGroupDeployed (viewOf (e, e.currentSound), kind); }
int getParentGroupKind (const DataManager& e, int id, bool ownWhenNone)
{
    // Out-of-range ids report kind 0, the same answer a top-level parameter gets.
    if (id < 0 || id >= ParamCounts::soundParams)
        return 0;
    return e.soundParams.parentGroupKind (id, ownWhenNone);
}
bool isTopLevelParam (const DataManager& e, int id)      { return getParentGroupKind (e, id, false) == 0; }
int lastShownParamOfGroup (const DataManager& e, int kind) { return e.soundParams.lastShownParamOfGroup (kind); }

void refreshGroupFlags (DataManager& e, int sound)
{
    if (validSound (sound))
        ParamGroups::computeGroupFlags (viewOf (e, sound), e.groupFlags[sound]);
}

void resetGroupParams (DataManager& e, int sound, int headerId)
{
    if (! validSound (sound) || headerId < 0 || headerId >= ParamCounts::soundParams)
        return;
    const int kind = e.soundParams[headerId].groupKind;
    e.fireEditor (e.onHelpText, juce::String (kind), false);
    // Kind 0 means headerId heads no group, so nothing is reset.
    if (kind == 0)
        return;

    // Each reset id goes through the routing apply with interactive false, so matrix ids reset
    // here cannot open menus or fold switches.
    ParamGroups::resetGroupParams (e.soundParams, e.soundParamValues[sound], headerId,
                                   [&e, sound] (int id) { applyParam (e, sound, id, false, 0.0); });
    // Group flags are recomputed only after every value has been reset.
    refreshGroupFlags (e, sound);
    e.paramsChanged = true;
    e.fireEditor (e.onHelpText, juce::String ("All group params have been reset to default values."), false);
}

float vuMeterStep (const DataManager& e, float level, float input)
{
    // Called with the new level first and the shown one second: a rising meter keeps
    // "Vu attack" (0.1) of the level it showed, a falling one "Vu release" (0.8).
    return ParamGroups::vuMeterStep (level, input, (double) e.appFolders.prefs.vuAttack.getValue(),
                                     (double) e.appFolders.prefs.vuRelease.getValue());
}

void resetMasterMeters (DataManager& e)
{
    for (auto* tracker : { &e.master.left, &e.master.right })
    {
        // The current readings are kept as held values before both trackers restart from 0.001
        // with a zero step count.
        tracker->heldPeak = tracker->peak;
        tracker->heldAverage = tracker->average;
        tracker->peak = 0.001;
        tracker->average = 0.001;
        tracker->steps = 0;
    }
}
}
