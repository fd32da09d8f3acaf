// The parameter apply as the host, presets and the editor reach it: clamping, routing of the id
// groups to their modules, the rows whose results the Parts pin, and index clamps.

#include "ApplyFixture.h"
#include "AllocationCheck.h"
#include "ENGINE/SequencerStep.h"

#include <functional>
#include <thread>

using ApplyTest = ApplyFixture;

TEST_F (ApplyTest, OffsetsAreClampedAndKeptBesideTheStoredValue)
{
    auto& e = engine();
    auto& volume = e.sounds[0].render.patchVolume;

    e.soundParamValues[0][2] = 0.9f;
    e.applyParameter (0, 2, false, 0.5, true, false);
    const double top = std::pow (10.0, e.soundParams[2].fromNormalised (1.0) / 20.0);
    EXPECT_NEAR (volume.getTargetValue(), top, 1e-4 * top);
    EXPECT_EQ (e.soundParamValues[0][2], 0.9f);          // modulation never overwrites the value
    EXPECT_EQ (e.soundParamMods[0][2], 0.5f);

    e.applyParameter (0, 2, false, -2.0, true, false);
    const double bottom = std::pow (10.0, e.soundParams[2].fromNormalised (0.0) / 20.0);
    EXPECT_NEAR (volume.getTargetValue(), bottom, 1e-6);

    // Ids outside 0..1023 store nothing and reach nothing.
    const float mods = e.soundParamMods[3][1023];
    e.applyParameter (3, 1024, true, 0.25, false, true);
    e.applyParameter (3, -1, true, 0.25, false, true);
    e.applyParameter (4, 2, true, 0.25, false, true);
    EXPECT_EQ (e.soundParamMods[3][1023], mods);
}

TEST_F (ApplyTest, EachIdGroupReachesItsModule)
{
    auto& e = engine();
    auto& slot = e.sounds[1];

    struct Case { int id; double units; std::function<double()> read; double expected; };
    const Case cases[] = {
        { 3,   -2.0, [&] { return slot.totalPitch; },                                  -24.0 },   // global
        { 68,  0.0,  [&] { return slot.filterUnit.cutoff.getTargetValue(); },            0.0 },     // filter
        { 461, 5.0,  [&] { return slot.render.lfos[0].rateHz; },                         5.0 },     // LFO 0 rate
        { 523, 0.5,  [&] { return slot.render.lfos[3].shift; },                          0.5 },     // LFO 3 shift
        { 182, 0.0,  [&] { return (double) slot.generators[0].bandFilter.frequency; },    20.0 },    // osc A filter freq
        { 272, 18500.0, [&] { return (double) slot.generators[1].bandFilter.frequency; }, 18500.0 }, // osc B
        { 326, 1200.0, [&] { return (double) slot.reverb.rt60Ms; },                       1200.0 },  // effects
        { 446, 0.75, [&] { return (double) slot.macroRamps.smoothers[0].getTargetValue(); }, 0.75 },
        { 531, 1.0,  [&] { return (double) e.soundMatrices[1].matrixOn; },                1.0 },     // matrix
        { 606, 1.0,  [&] { return slot.settings.globalHeaderOpen ? 1.0 : 0.0; },          1.0 },
    };
    for (const auto& c : cases)
    {
        set (1, c.id, c.units);
        EXPECT_NEAR (c.read(), c.expected, 1e-3 * std::max (1.0, std::abs (c.expected))) << "id " << c.id;
    }
}

TEST_F (ApplyTest, GlobalRowsKeepTheirRules)
{
    auto& e = engine();
    auto& slot = e.sounds[2];

    set (2, 58, 0.0);                                    // "dft": the sound's own channel
    EXPECT_EQ (slot.midiPlayer.channel, 3);
    set (2, 58, 2.0);
    EXPECT_EQ (slot.midiPlayer.channel, 2);

    set (2, 57, 0.0);
    EXPECT_EQ (slot.decimation.factor, 1);
    EXPECT_FALSE (slot.decimation.enabled);
    set (2, 57, 2.0);
    EXPECT_EQ (slot.decimation.factor, 4);
    EXPECT_EQ (slot.render.oversampling.log2Factor, 2);
    EXPECT_EQ (slot.generators[0].bandFilter.oversampling, 4.0);
    EXPECT_TRUE (slot.generators[1].filterChanged);

    const double bend = slot.settings.bend;
    set (2, 29, 12.0);                                   // a new bend range alone moves nothing
    EXPECT_EQ (slot.settings.bend, bend);

    set (2, 53, 0.7);
    EXPECT_NEAR (e.soundHues[2], 0.7f, 1e-6);
    set (2, 609, 2.0);
    EXPECT_EQ (slot.settings.softClipModes[1], 2);

    // A stored value past a choice list's named entries gives its index as it stands.
    setNormalised (2, 57, 1.0f);                         // 127: factor 1, the switch stays on
    EXPECT_EQ (slot.decimation.factor, 1);
    EXPECT_TRUE (slot.decimation.enabled);
    setNormalised (2, 58, 1.0f);
    EXPECT_EQ (slot.midiPlayer.channel, 16);
    setNormalised (2, 608, 1.0f);
    EXPECT_EQ (slot.settings.softClipModes[0], 0);
    setNormalised (2, 602, 1.0f);
    EXPECT_FALSE (e.phaseRealigns[2].secondFlag);
}

// The sequencer ids of a sound that is not the current one move that sound's own pattern and
// rate; the shown rate stays the current sound's, and " Seq rate" follows the pattern played.
TEST_F (ApplyTest, SequencerIdsOfAnotherSoundLeaveTheShownRateAlone)
{
    auto& e = engine();
    auto& seq = e.sequencer;
    constexpr int deployId = 598, patternId = 599, rateId = 600;
    ASSERT_EQ (e.currentSound, 0);
    const int shown = seq.shownRate;
    ASSERT_EQ (shown, seq.currentRate (0));
    const auto storedRate = [&] (int s) { return e.soundParams[rateId].fromNormalised (e.soundParamValues[s][rateId]); };

    set (2, deployId, 1.0);
    EXPECT_EQ (seq.slots[2].settingsDeployed, 1);
    EXPECT_EQ (seq.slots[0].settingsDeployed, 0);

    // Another rate, then back to the one sound 0 shows: both reach sound 2 only.
    set (2, rateId, 3.0);
    EXPECT_EQ (seq.currentRate (2), 3);
    EXPECT_EQ (seq.shownRate, shown);
    set (2, rateId, (double) shown);
    EXPECT_EQ (seq.currentRate (2), shown);
    EXPECT_EQ (seq.shownRate, shown);
    EXPECT_EQ (seq.currentRate (0), shown);

    // Pattern 4 of sound 2 plays at rate 9: " Seq rate" of sound 2 says so.
    seq.slots[2].rates[4] = 9;
    set (2, patternId, 4.0);
    EXPECT_EQ (seq.slots[2].currentPattern, 4);
    EXPECT_EQ (storedRate (2), 9.0);
    EXPECT_EQ (seq.shownRate, shown);

    // A sequencer record's load re-applies both ids: nothing moves.
    SequencerStep::syncSeqPatternParams (e, 2, true);
    EXPECT_EQ (seq.currentRate (2), 9);
    EXPECT_EQ (seq.shownRate, shown);

    // On the current sound the shown rate follows.
    set (0, rateId, 2.0);
    EXPECT_EQ (seq.currentRate (0), 2);
    EXPECT_EQ (seq.shownRate, 2);
    EXPECT_EQ (seq.currentRate (2), 9);
}

// With the sequencer page shown, a pattern change of the current sound lights its cell in the
// pattern selector at once; another sound's change leaves the selector alone.
TEST_F (ApplyTest, APatternChangeOfTheCurrentSoundRefreshesTheSelector)
{
    auto& e = engine();
    auto& seq = e.sequencer;
    constexpr int patternId = 599;
    const auto chosenCells = [&]
    {
        juce::String lit;
        for (int i = 0; i < seq.patternSelector.cellCount; ++i)
            if (seq.patternSelector.cells[(size_t) i].chosen != 0)
                lit << i;
        return lit;
    };
    ASSERT_EQ (e.currentSound, 0);
    set (0, patternId, 0.0);
    e.editorOpen = true;
    e.pageShown[3] = true;

    set (0, patternId, 5.0);
    EXPECT_EQ (seq.shownPattern, 5);
    EXPECT_EQ (chosenCells(), "5");
    set (1, patternId, 2.0);
    EXPECT_EQ (seq.slots[1].currentPattern, 2);
    EXPECT_EQ (chosenCells(), "5");

    e.pageShown[3] = false;
    e.editorOpen = false;
    set (0, patternId, 0.0);
}

// A sampler's " load " entry: pressed on the page it opens the chooser and the choice returns
// to the channel shown; written by a host or a recall it stays as written.
TEST_F (ApplyTest, ASamplersLoadEntryReturnsOnlyFromThePage)
{
    auto& e = engine();
    constexpr int kindId = 101, waveId = 102;
    const auto& osc = e.sounds[0].render.osc[0];
    const auto storedChoice = [&] { return (int) e.soundParams[waveId].fromNormalised (e.soundParamValues[0][waveId], true); };
    const float loadEntry = (float) e.soundParams[waveId].toNormalised (3.0, true);
    set (0, kindId, 7.0);                       // "Sampler"
    set (0, waveId, 1.0);                       // " L "

    setNormalised (0, waveId, loadEntry);
    EXPECT_EQ (storedChoice(), 3);
    EXPECT_EQ (osc.waveform, 3);

    set (0, waveId, 1.0);
    setNormalised (0, waveId, loadEntry, true); // no editor: the chooser answers "cancel"
    EXPECT_EQ (storedChoice(), 1);
    EXPECT_EQ (osc.waveform, 1);
}

TEST_F (ApplyTest, EffectRowsGiveTheStatedValues)
{
    auto& e = engine();
    auto& slot = e.sounds[0];
    auto& fx = slot.effects;

    set (0, 411, 0.5);
    EXPECT_EQ (slot.spectral.transposeRatio, 1.0f);      // no shift: exactly 1
    set (0, 411, 1.0);
    EXPECT_NEAR (slot.spectral.transposeRatio, 2.0f, 1e-6);

    set (0, 414, 0.0);
    EXPECT_FALSE (fx.bitReductionOn);
    set (0, 414, 1.0);
    EXPECT_TRUE (fx.bitReductionOn);
    EXPECT_EQ (fx.bitStep, 1.0);

    set (0, 390, 1.0);
    EXPECT_NEAR (slot.shortDelay.feedback, 0.995f, 1e-6);
    set (0, 313, 0.0);
    EXPECT_NEAR (slot.waveShaper.outputGain, 1.0f, 1e-4);
    set (0, 347, 1.0);
    EXPECT_NEAR (fx.dcPole, 0.799, 1e-9);

    // "Delay synced speed" at 0 leaves the time alone; a manual time turns the sync off.
    set (0, 423, 250.0);
    set (0, 427, 0.0, true);
    EXPECT_NEAR (slot.longDelay.delayMs, 250.0f, 0.5f);
    set (0, 427, 4.0, true);
    EXPECT_GT (e.soundParamValues[0][427], 0.0f);
    set (0, 423, 100.0, true);
    EXPECT_EQ (e.soundParamValues[0][427], 0.0f);
    EXPECT_NEAR (slot.longDelay.delayMs, 100.0f, 0.5f);
}

TEST_F (ApplyTest, AnEqualDryWetValueLeavesItsGlideRunning)
{
    // A matrix row or a lane applying the value a dry/wet glide already heads for does not
    // start the glide again: the flanger, resonator and delay mixes arrive 256 samples after
    // the change.
    auto& slot = engine().sounds[0];
    struct Case { int id; LinearSmoother* mix; };
    for (const auto& c : { Case { 363, &slot.modDelay.wetMix }, Case { 392, &slot.shortDelay.wetMix },
                           Case { 425, &slot.longDelay.wetMix } })
    {
        const auto run = [&c] (int samples) { for (int i = 0; i < samples; ++i) c.mix->next(); };
        setNormalised (0, c.id, 0.1f);
        run (256);
        setNormalised (0, c.id, 0.9f);
        run (200);
        setNormalised (0, c.id, 0.9f);
        run (56);
        EXPECT_EQ (c.mix->current, c.mix->target) << c.id;
        EXPECT_EQ (c.mix->countdown, 0) << c.id;
    }
}

TEST_F (ApplyTest, HeaderAndSwitchLinks)
{
    auto& e = engine();
    auto& slot = e.sounds[0];

    // Opening the reverb header switches it on; opening it again while on clears nothing.
    set (0, 324, 1.0, true);
    EXPECT_EQ (e.soundParamValues[0][325], 1.0f);
    ASSERT_TRUE (slot.reverb.preDelay.hasBuffer());
    slot.reverb.preDelay.buffer[0] = 0.5f;
    set (0, 324, 1.0, true);
    EXPECT_EQ (slot.reverb.preDelay.buffer[0], 0.5f);

    // Switching the delay off from the interface closes its header; from a preset it does not.
    set (0, 421, 1.0, true);
    ASSERT_EQ (slot.longDelay.on, 1);
    set (0, 422, 0.0, false);
    EXPECT_EQ (e.soundParamValues[0][421], 1.0f);
    set (0, 422, 1.0, false);
    set (0, 422, 0.0, true);
    EXPECT_EQ (e.soundParamValues[0][421], 0.0f);
    EXPECT_FALSE (slot.effects.headerOpen[17]);
}

TEST_F (ApplyTest, IndexValuesStayInTheirRanges)
{
    auto& e = engine();
    auto& slot = e.sounds[3];

    // Every value of every index-like setting, top of its range included.
    for (float n : { 0.0f, 0.3f, 0.7f, 1.0f })
    {
        for (int id : { 285, 296, 297, 319, 401, 463, 174, 601, 605 })
            setNormalised (3, id, n);
        EXPECT_GE (e.altPitchCurve, 0);
        EXPECT_LT (e.altPitchCurve, 16);
        EXPECT_GE (e.dispatchCode, 0);
        EXPECT_LE (e.dispatchCode, 2);
        EXPECT_GE (slot.dynamics[0].sidechainSource, 0);
        EXPECT_LE (slot.dynamics[0].sidechainSource, DataManager::numSounds);
        EXPECT_GE (slot.render.ducking.sourceSound, -1);
        EXPECT_LT (slot.render.ducking.sourceSound, DataManager::numSounds);
        for (int curve : { slot.render.ducking.curve, slot.effects.drivePre.shaperCurve, slot.effects.drivePost.shaperCurve,
                           slot.render.osc[0].ampCurve })
        {
            EXPECT_GE (curve, 0);
            EXPECT_LT (curve, 16);
        }
        EXPECT_GE (slot.render.lfos[0].sourceSound, -1);
        EXPECT_LT (slot.render.lfos[0].sourceSound, DataManager::numSounds);
    }

    // The LFO's source list reaches every sound, sound 3 ("3") included.
    set (3, 453, 4.0);
    EXPECT_EQ (slot.render.lfos[0].sourceSound, 3);
    set (3, 453, 0.0);
    EXPECT_EQ (slot.render.lfos[0].sourceSound, -1);

    // A zero rate stops the phaser and the flanger instead of dividing.
    slot.phaser.rateHz = 0.0f;
    slot.phaser.setRate (0.0f);
    EXPECT_EQ (slot.phaser.lfoIncrement, 0.0f);
    slot.modDelay.rate = 0.0f;
    slot.modDelay.updateRate();
    EXPECT_TRUE (std::isfinite (slot.modDelay.phaseIncrement));
}

TEST_F (ApplyTest, LfoAndFilterHandlers)
{
    auto& e = engine();
    auto& slot = e.sounds[0];
    auto& lfo = slot.render.lfos[1];

    // Loop modes past "envelope" leave both flags as the mode before set them.
    struct Loop { double mode; bool retrigger, oneShot; };
    lfo.retrigger = lfo.oneShot = false;
    for (const auto& c : { Loop { 2, true, true }, Loop { 1, true, false }, Loop { 3, true, false }, Loop { 127, true, false },
                           Loop { 0, false, false }, Loop { 3, false, false } })
    {
        set (0, 475, c.mode);
        EXPECT_EQ (lfo.retrigger, c.retrigger) << c.mode;
        EXPECT_EQ (lfo.oneShot, c.oneShot) << c.mode;
    }

    set (0, 485, 0.99);
    EXPECT_NEAR (lfo.smoothingCoefficient, std::pow (1.0 - 0.75 * 0.99, 10.0), 1e-9);
    set (0, 485, 0.0);
    EXPECT_EQ (lfo.smoothingCoefficient, 1.0);

    // Switched off, the LFO's traces rest at the middle: 0.5 unipolar, 0 bipolar.
    lfo.unipolar[7] = 0.3f;
    set (0, 471, 0.0);
    EXPECT_EQ (lfo.unipolar[7], 0.5f);
    EXPECT_EQ (lfo.bipolar[7], 0.0f);

    // The filter type list keeps its scroller strip whenever its choices are replaced.
    ASSERT_EQ (e.currentSound, 0);
    EXPECT_TRUE (e.soundParams[64].displayFlag (6)) << "after start-up";

    // The filter's on switch clears its models' state whenever it is applied.
    slot.filterUnit.fx.stages[2] = 0.7;
    set (0, 61, 1.0);
    EXPECT_EQ (slot.filterUnit.fx.stages[2], 0.0);
    EXPECT_TRUE (slot.filterUnit.on);
    set (0, 63, 1.0);                                    // the Fx engine
    EXPECT_TRUE (slot.filterUnit.engineSwitches[1]);
    EXPECT_FALSE (slot.filterUnit.engineSwitches[0]);
    EXPECT_EQ (e.soundParams[64].getChoiceText (0), "LP12");
    EXPECT_TRUE (e.soundParams[64].displayFlag (6)) << "after a category change";
}

TEST_F (ApplyTest, ModulationOffTheMessageThreadNeverAllocates)
{
    auto& e = engine();
    int allocations = -1;
    std::thread audio ([&]
    {
        AllocationCheck check;
        for (int id = 0; id < e.soundParams.definedParamCount; ++id)
            e.applyParameter (1, id, false, 0.01, true, false);
        allocations = check.count();
    });
    audio.join();
    EXPECT_EQ (allocations, 0);
}
