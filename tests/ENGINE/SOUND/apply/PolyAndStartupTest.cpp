// Poly mode (propagation, the poly type's own rules, one engine's state per processor), the
// state a fresh processor starts in, and the sound operations around the parameters page.

#include "ApplyFixture.h"
#include "ENGINE/SoundOperations.h"

using PolyTest = ApplyFixture;

namespace
{
    constexpr int oscAFine = 112, panId = 604, polyTypeId = 603, dispatchId = 605;
}

TEST_F (PolyTest, ChangesReachTheLinkedSoundsOfEachPolyType)
{
    auto& e = engine();
    struct Case { int type, sound; bool reached[4]; };
    const Case cases[] = {
        { 1, 0, { true, true, true, true } },
        { 1, 3, { false, false, false, true } },         // a slave's change stays on the slave
        { 2, 1, { false, true, false, false } },
        { 2, 2, { false, false, true, true } },
        { 3, 0, { true, true, false, false } },
        { 0, 0, { true, false, false, false } },
    };
    for (const auto& c : cases)
    {
        e.setPolyType (c.type);
        for (int s = 0; s < 4; ++s)
            e.soundParamValues[s][oscAFine] = 0.1f;
        setNormalised (c.sound, oscAFine, 0.8f);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ (e.soundParamValues[s][oscAFine] == 0.8f, c.reached[s]) << "type " << c.type << " from " << c.sound << " to " << s;
    }

    // Pan, Patch on-off, Midi channel and Max Peak reset never follow with the default link
    // set, nor the oscillators' file buttons, nor the sequencer's pattern and rate (each sound
    // plays its own); a slave that unlinks an id keeps its value.
    e.setPolyType (1);
    const int slavePattern = e.sequencer.slots[1].currentPattern;
    for (int id : { panId, 0, 58, 54, 104, 195, 599, 600 })
    {
        e.soundParamValues[1][id] = 0.25f;
        setNormalised (0, id, 0.9f);
        EXPECT_EQ (e.soundParamValues[1][id], 0.25f) << id;
    }
    EXPECT_NE (e.sequencer.slots[0].currentPattern, slavePattern);
    EXPECT_EQ (e.sequencer.slots[1].currentPattern, slavePattern);
    e.polyLinks[2].setLinked (oscAFine, false);
    e.soundParamValues[2][oscAFine] = 0.3f;
    setNormalised (0, oscAFine, 0.6f);
    EXPECT_EQ (e.soundParamValues[1][oscAFine], 0.6f);
    EXPECT_EQ (e.soundParamValues[2][oscAFine], 0.3f);
    e.polyLinks[2].resetToDefault();
}

TEST_F (PolyTest, InterfaceEditsOfTheMasterReachItsFollowersAsTheirRowsSay)
{
    auto& e = engine();
    e.setPolyType (1);

    // "Patch on-off" from the page while the master plays nothing runs the immediate path,
    // which passes on: a follower linked on it stops at once, though it plays a note.
    e.polyLinks[1].setLinked (0, true);
    setNormalised (1, 0, 1.0f);
    e.sounds[0].midiPlayer.playing = false;
    e.sounds[1].midiPlayer.playing = true;
    e.setParamAndApply (0, 0, 0.0f, false);
    EXPECT_FALSE (e.sounds[0].soundOn);
    EXPECT_FALSE (e.sounds[1].soundOn) << "the follower fades instead of stopping";
    e.polyLinks[1].resetToDefault();

    // "BRM Ring modulation mode" from the page ends with the peak-tracker reset: the
    // followers keep their own mode. From a preset or the host it reaches them.
    constexpr int ringModeId = 416;
    set (1, ringModeId, 1.0);
    set (0, ringModeId, 2.0, true);
    EXPECT_EQ (e.sounds[0].effects.ringMode, 2);
    EXPECT_EQ (e.sounds[1].effects.ringMode, 1);
    set (0, ringModeId, 3.0);
    EXPECT_EQ (e.sounds[1].effects.ringMode, 3);

    // "preset" asks the editor for the preset list once, not once more for each follower.
    int listRequests = 0;
    e.onPresetListRefresh = [&listRequests] { ++listRequests; };
    e.editorOpen = true;
    setNormalised (0, 607, 1.0f, true);
    e.editorOpen = false;
    e.onPresetListRefresh = [] {};
    EXPECT_EQ (listRequests, 1);
}

TEST_F (PolyTest, PolyTypeValuesSwitchTheModeAndAreNeverPropagated)
{
    auto& e = engine();

    set (2, polyTypeId, 1.0);                            // not sound 0, not the interface: value only
    EXPECT_FALSE (e.polyActive);
    set (0, polyTypeId, 2.0);                            // sound 0 from a preset: switches silently
    EXPECT_TRUE (e.polyActive);
    EXPECT_EQ (e.polyType, 2);
    EXPECT_TRUE (e.matrixPick.polyModeOn);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ (e.soundParamValues[s][polyTypeId], e.soundParamValues[0][polyTypeId]);

    set (3, polyTypeId, 0.0);                            // "4x unlink " from any sound: off
    EXPECT_FALSE (e.polyActive);
    EXPECT_EQ (e.polyType, 0);

    // Dispatch keeps its code (its players stop at the next block: ProcessBlockTest).
    set (0, dispatchId, 2.0);
    EXPECT_EQ (e.dispatchCode, 2);
}

TEST_F (PolyTest, CloneAndCurvesFollowTheMaster)
{
    auto& e = engine();
    e.cloneMasterToSlaves (1);
    EXPECT_TRUE (e.polyActive);
    EXPECT_EQ (e.polyType, 1);
    EXPECT_TRUE (e.sounds[1].soundOn);
    EXPECT_FALSE (e.sounds[2].soundOn);
    EXPECT_FALSE (e.sounds[3].soundOn);
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ (e.soundNames[s], juce::String (s));
        EXPECT_NEAR (e.soundHues[s], 0.25f * (float) s, 1e-4) << s;
    }

    // The sound clipboard keeps the master, ready to paste.
    EXPECT_FALSE (e.slotFlags.clipboardSoundEmpty);
    EXPECT_EQ (e.clipboardSound.params[oscAFine], e.soundParamValues[0][oscAFine]);

    // A curve edit on the master reaches the slaves; one on sound 3 goes nowhere.
    e.currentSound = 0;
    e.sounds[0].curves.slots[5].y[1] = 0.123f;
    e.onCurveChanged (5);
    EXPECT_EQ (e.sounds[3].curves.slots[5].y[1], 0.123f);
    e.currentSound = 3;
    e.sounds[3].curves.slots[5].y[1] = 0.9f;
    e.onCurveChanged (5);
    EXPECT_EQ (e.sounds[0].curves.slots[5].y[1], 0.123f);
    e.currentSound = 0;
}

TEST_F (PolyTest, DialogAnswersCancelAndMakeStereo)
{
    auto& e = engine();

    // "cancel": poly mode off, "4x unlink " on all four sounds.
    for (int s = 0; s < 4; ++s)
        e.soundParamValues[s][polyTypeId] = 0.5f;
    e.polyDialogOpen = true;
    e.applyPolyModeChoice (1, 0);
    EXPECT_FALSE (e.polyActive);
    EXPECT_FALSE (e.polyDialogOpen);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ (e.soundParams[polyTypeId].fromNormalised (e.soundParamValues[s][polyTypeId]), 0.0) << s;

    // "just re-link" touches no sound.
    e.soundParamValues[1][oscAFine] = 0.2f;
    e.applyPolyModeChoice (2, 1);
    EXPECT_TRUE (e.polyActive);
    EXPECT_EQ (e.polyType, 2);
    EXPECT_EQ (e.soundParamValues[1][oscAFine], 0.2f);

    // "make stereo" on oscillator A of a kind other than the samplers: sound 0 left and
    // detuned down, sound 1 right and detuned up with its phase at 0, both unlinked.
    constexpr int oscAPhase = 114;
    e.applyPolyModeChoice (1, 3);
    EXPECT_EQ (e.polyType, 1);
    EXPECT_EQ (e.soundParamValues[0][oscAFine], 0.35f);
    EXPECT_EQ (e.soundParamValues[1][oscAFine], 0.65f);
    EXPECT_EQ (e.soundParamValues[0][panId], 0.0f);
    EXPECT_EQ (e.soundParamValues[1][panId], 1.0f);
    EXPECT_EQ (e.soundParamValues[1][oscAPhase], 0.0f);
    EXPECT_FALSE (e.polyLinks[1].isLinked (oscAFine));
    EXPECT_FALSE (e.polyLinks[1].isLinked (oscAPhase));
    EXPECT_NEAR (e.sounds[1].render.osc[0].finePitch, 0.15, 1e-6);
    EXPECT_NEAR (e.sounds[0].render.osc[0].finePitch, -0.15, 1e-6);
    for (int s = 1; s < 4; ++s)
        e.polyLinks[s].resetToDefault();
}

TEST (PolyEngines, TwoProcessorsKeepTheirOwnPolyModeAndDispatch)
{
    Quorbel_AudioProcessor first, second;
    auto& a = first.getEngine();
    auto& b = second.getEngine();
    a.editorOpen = b.editorOpen = false;

    a.soundParamValues[0][polyTypeId] = (float) a.soundParams[polyTypeId].toNormalised (1.0);
    a.applyParameter (0, polyTypeId, false, 0.0, false, true);
    a.soundParamValues[0][dispatchId] = (float) a.soundParams[dispatchId].toNormalised (1.0);
    a.applyParameter (0, dispatchId, false, 0.0, false, true);
    ASSERT_TRUE (a.polyActive);
    ASSERT_EQ (a.dispatchCode, 1);

    EXPECT_FALSE (b.polyActive);
    EXPECT_EQ (b.polyType, 0);
    EXPECT_EQ (b.dispatchCode, 0);
    EXPECT_FALSE (b.polyDialogOpen);
}

TEST (Startup, AFreshProcessorStartsAsSpecified)
{
    Quorbel_AudioProcessor p;
    auto& e = p.getEngine();

    EXPECT_TRUE (e.engineStarted);
    EXPECT_EQ (e.currentSound, 0);
    EXPECT_EQ (e.currentCurve, 0);
    EXPECT_EQ (e.soundNameCurrent, "0");
    const float hues[4] = { 0.0f, 0.2f, 0.4f, 0.6f };
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_NEAR (e.soundParamValues[s][53], hues[s], 1e-6) << s;
        EXPECT_NEAR (e.soundHues[s], hues[s], 1e-6) << s;
        EXPECT_EQ (e.soundParamValues[s][190], 0.0f) << s;   // oscillator B off
        EXPECT_FALSE (e.sounds[s].render.osc[1].on) << s;
        EXPECT_EQ (e.sounds[s].soundOn, s == 0) << s;
        for (int c = 0; c < SoundSlot::numCurves; ++c)
        {
            const auto& curve = e.sounds[s].curves.slots[c];
            EXPECT_EQ (curve.settings.lengthBeats, 1.0);
            EXPECT_NEAR (curve.settings.lengthMs, e.timing.msPerBeat, 1e-9);
            EXPECT_EQ (curve.settings.lengthSamples, (int32_t) (e.timing.msPerBeat / 1000.0 * e.timing.sampleRate));
        }
        EXPECT_EQ (e.sequencer.slots[s].currentPattern, 0);
        EXPECT_EQ (e.sounds[s].render.lfos[0].sourceIndex, 12);
        EXPECT_EQ (e.sounds[s].render.lfos[1].sourceIndex, 13);
        // The matrix reads the sound's own sources.
        EXPECT_EQ (e.soundMatrices[s].sourceBuffers[5], e.sounds[s].envelopes[0].output);
        EXPECT_EQ (e.soundMatrices[s].sourceBuffers[26], e.sequencer.slots[s].lanes[0].blockValues);
    }
    EXPECT_NEAR (e.timing.msPerBeat, 400.0, 1e-9);       // 150 bpm
    EXPECT_EQ (e.curveEditing.workspace.pointCount, 4);

    // The master limiter heard is the one the master strip shows: on, at the threshold,
    // attack and release of master values 1 to 4.
    const auto units = [&e] (int id) { return (float) e.masterParams[id].fromNormalised (e.masterParamValues[id]); };
    for (const auto* limiter : { &e.limiterLeft, &e.limiterRight })
    {
        EXPECT_TRUE (limiter->enabled);
        EXPECT_NEAR (limiter->threshold, 20.0f * std::log10 (units (2)), 1.0e-4f);
        EXPECT_NEAR (limiter->attackMs, units (3), 1.0e-6f);
        EXPECT_NEAR (limiter->releaseMs, units (4), 1.0e-6f);
        EXPECT_EQ (limiter->ratio, 10.0f);
    }

    // A grid change on the pitch curve spans -48..48 whatever the sound's pitch range.
    e.sounds[0].render.pitchEnvMin = -24.0;
    e.sounds[0].render.pitchEnvMax = 96.0;
    e.gridSettings.setXDivision (4, false);
    EXPECT_EQ (e.gridSettings.span, 96);
}

TEST_F (PolyTest, PageAndMeterServices)
{
    auto& e = engine();

    auto& r = e.layoutRects.paramControls[40];
    r = { 0.1f, 0.2f, 0.3f, 0.4f };
    EXPECT_EQ (soundops::findParamAt (e, 0.3f, 0.4f), 40);   // the edge belongs to the rectangle
    EXPECT_EQ (soundops::findParamAt (e, 0.31f, 0.4f), -1);
    r = {};

    // A sound's held peak is the one its renderer keeps.
    e.sounds[2].render.peakHold = 0.8;
    e.master.left.peak = 0.6;
    e.resetPeakTrackers (2);
    EXPECT_EQ (e.sounds[2].level.heldPeak, 0.8);
    EXPECT_EQ (e.sounds[2].render.peakHold, 0.001);
    EXPECT_EQ (e.sounds[2].level.peak, 0.001);
    EXPECT_EQ (e.master.left.heldPeak, 0.6);

    // Max Peak reset: the value returns to 0.
    setNormalised (1, 54, 1.0f);
    EXPECT_EQ (e.soundParamValues[1][54], 0.0f);

    e.curveEditing.viewRange.xMin = 0.4;
    soundops::resetCurveZoom (e);
    EXPECT_EQ (e.curveEditing.viewRange.xMin, 0.0);
    EXPECT_EQ (e.curveEditing.viewRange.xMax, 1.0);

    // With the sound off, resetting the marked groups initialises the whole sound.
    e.currentSound = 3;
    e.soundParamValues[3][2] = 0.123f;
    ASSERT_FALSE (e.sounds[3].soundOn);
    soundops::resetMarkedParamGroups (e);
    EXPECT_EQ (e.soundParamValues[3][2], (float) e.soundParams[2].getDefaultNormalised());
    e.currentSound = 0;
}
