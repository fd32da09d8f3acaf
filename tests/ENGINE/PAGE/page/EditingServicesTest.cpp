// The editing and display services: curve time lengths, point texts and pitch conversions,
// oscillator source stepping and per-sound source lists, the automation assign dialog, the
// filter-type row transfer and the seed and bins tests, and the small member records.

#include "PageFixture.h"
#include "../../SOUND/sound/SoundTestRig.h"
#include "DSP/FilterTypeRegistry.h"
#include "ENGINE/MathsHelpers.h"
#include "INTERFACE/DialogService.h"
#include "PARAMS/ModMatrixEngine.h"
#include "PARAMS/Vocabulary.h"

using EditingServices = PageFixture;

TEST_F (EditingServices, CurveLengthsFollowTheTempoWithinTheirLimits)
{
    auto& e = engine();
    auto& curve = e.sounds[0].curves.slots[2];
    struct Case { double beats, bpm, ms; };
    const Case cases[] = { { 2.0, 150.0, 800.0 }, { 2.0, 20.0, 6000.0 }, { 0.01, 300.0, 10.0 } };
    for (const auto& c : cases)
    {
        curve.settings.lengthBeats = c.beats;
        e.setTempo (c.bpm, true);
        e.recomputeTimeLengths (0);
        EXPECT_NEAR (curve.settings.lengthMs, c.ms, 1e-6) << c.beats << " beats at " << c.bpm;
        EXPECT_EQ (curve.settings.lengthSamples, (int) (c.ms / 1000.0 * e.timing.sampleRate));
    }
    e.setTempo (150.0, true);
}

TEST_F (EditingServices, PointTextsOfThePitchCurve)
{
    auto& e = engine();
    set (0, 6, -48.0);
    set (0, 7, 48.0);
    auto& curve = e.sounds[0].curves.slots[0];
    curve.y[1] = 0.5f;          // semitone 0 in the range -48..48
    curve.x[1] = 0.5f;

    const auto lines = juce::StringArray::fromLines (e.formatCurvePointValue (0, 0, 1));
    EXPECT_EQ (lines[0], " " + NoteMaths::noteNumberToName (45.0));
    EXPECT_EQ (lines[1], " +0.00");
    EXPECT_EQ (lines[2], " 440 hz");
    curve.y[1] = 1.0f - 39.0f / 96.0f;     // semitone -9: middle C, in whole hertz
    EXPECT_EQ (juce::StringArray::fromLines (e.formatCurvePointValue (0, 0, 1))[2], " 262 hz");
    curve.y[1] = 0.5f;

    EXPECT_EQ (e.formatCurvePointTime (0, 0, 1), " " + juce::String (0.5 * curve.settings.lengthMs, 1) + " ms\n");
    EXPECT_EQ (e.formatCurvePointTime (0, 4, 1), " X: " + juce::String ((double) e.sounds[0].curves.slots[4].x[1], 2) + "\n");

    // The amplitude curve in decibels, other curves as plain values.
    e.sounds[0].curves.slots[1].y[1] = 0.5f;
    EXPECT_EQ (e.formatCurvePointValue (0, 1, 1), "-6.0 db\n");
    e.sounds[0].curves.slots[3].y[1] = 0.25f;
    EXPECT_EQ (e.formatCurvePointValue (0, 3, 1), "0.75\n");
}

TEST_F (EditingServices, PitchConversionsOfThePitchCurve)
{
    auto& e = engine();
    set (0, 6, -48.0);
    set (0, 7, 48.0);
    e.tuningA4 = 432.0;
    auto& curve = e.sounds[0].curves.slots[0];
    curve.y[1] = 0.25f;         // 0.75 of the range: semitone 24

    // Oscillator A's semitones and fine pitch and the global transpose: a point's frequency
    // counts their sum in whole semitones, a typed frequency their exact sum.
    struct Case { double semitones, fine, transpose, whole, heard; };
    const Case cases[] = {
        { 2.0, 0.3, 0.0, 2.0, 2.3 },
        { 2.0, 0.0, -7.0, -5.0, -5.0 },     // -7 is stored as -6.99999
        { 0.0, -0.4, 0.0, 0.0, -0.4 },
    };
    for (const auto& c : cases)
    {
        set (0, 111, c.semitones);
        set (0, 112, c.fine);
        set (0, 8, c.transpose);
        EXPECT_NEAR (e.curveValueToFrequency (0, 0, 1), 432.0 * std::pow (2.0, (24.0 + c.whole) / 12.0), 1e-6) << c.transpose;
        // A typed frequency is measured against 440 Hz whatever the tuning.
        EXPECT_NEAR (e.frequencyToCurveValue (0, false, 440.0 * std::pow (2.0, (24.0 + c.heard) / 12.0)), 0.75, 1e-5) << c.transpose;
    }
    EXPECT_EQ (e.frequencyToCurveValue (0, false, 1.0e6), 1.0);
    EXPECT_EQ (e.frequencyToCurveValue (0, false, 0.0), 0.0);
    EXPECT_NEAR (e.semitonesToCurveValue (0, 12.0), 60.0 / 96.0, 1e-9);
    e.tuningA4 = 440.0;
}

TEST_F (EditingServices, SourceSteppingStopsAtTheEnds)
{
    auto& e = engine();
    constexpr int wave = 102;
    const auto& d = e.soundParams[wave];
    const auto index = [&] { return (int) d.fromNormalised (value (0, wave), true); };

    setNormalised (0, wave, 0.0f);
    e.stepOscillatorSource (0, 0, 0);
    EXPECT_EQ (index(), 0);
    e.stepOscillatorSource (0, 0, 1);
    EXPECT_EQ (index(), 1);

    int last = 0;
    while (Vocabulary::mathsWaveNames[(size_t) last + 1] != "---")
        ++last;
    setNormalised (0, wave, (float) d.toNormalised ((double) last, true));
    e.stepOscillatorSource (0, 0, 1);
    EXPECT_EQ (index(), last);
}

TEST_F (EditingServices, EachSoundShowsItsOwnSourceList)
{
    auto& e = engine();
    constexpr int kind = 101, wave = 102;
    set (0, kind, 1.0);         // sound 0: noise
    set (1, kind, 0.0);         // sound 1: maths waves
    const float n = (float) e.soundParams[wave].toNormalised (5.0, true);
    value (0, wave) = value (1, wave) = n;

    EXPECT_EQ (e.valueText (0, wave, n), juce::String (Vocabulary::noiseSourceNames[5]));
    EXPECT_EQ (e.valueText (1, wave, n), juce::String (Vocabulary::mathsWaveNames[5]));

    e.refreshParamPage (true, -1, false, false);
    EXPECT_EQ (e.paramPage.valueTexts[wave], juce::String (Vocabulary::noiseSourceNames[5]) + "   ");
}

TEST_F (EditingServices, ASourceChosenFromTheMenuShowsOnThePage)
{
    auto& e = engine();
    set (0, MatrixLayout::firstId, 1.0);     // the matrix deployed and on
    set (0, MatrixLayout::onId, 1.0);
    const int source = MatrixLayout::sourceId (0);
    MatrixEngine::takeSourceMenuChoice (e, source, 1);
    e.refreshParamPage (true, -1, false, false);
    ASSERT_EQ (e.paramPage.nameTexts[source], "Lfo 0");

    MatrixEngine::takeSourceMenuChoice (e, source, 2);
    EXPECT_EQ (e.soundMatrices[0].rows[0].sourceName, "Lfo 1");
    EXPECT_EQ (e.paramPage.nameTexts[source], "Lfo 1");
}

TEST (DeployAllGroups, LeavesTheRunningEffectsPlayingAsTheyWere)
{
    // Two instances play the same held note through the phaser, the equaliser and the DC
    // filter; one of them deploys and folds every group meanwhile. Both must sound the same.
    soundtest::Rig plain, toggled;
    for (auto* rig : { &plain, &toggled })
        for (int id : { 350, 372, 346 })
            rig->set (0, id, 1.0);

    const auto before = plain.play (4096);
    ASSERT_EQ (toggled.play (4096), before);

    toggled.e.toggleMarkedParams();
    toggled.e.toggleMarkedParams();
    EXPECT_TRUE (toggled.e.applyFlags[0] && toggled.e.applyFlags[1]);
    EXPECT_EQ (toggled.play (4096, -1), plain.play (4096, -1));
}

TEST_F (EditingServices, AssignDialogAnsweredThroughTheDialogService)
{
    auto& e = engine();
    auto& lane = e.sequencer.slots[0].lanes[3];
    auto& dialogs = DialogService::of (e);
    e.paramInteraction.lastTouchedParam = 49;

    // Apply with the last touched parameter selected.
    dialogs.scriptReply ({});
    e.showAutomationAssignDialog (3, nullptr);
    const auto& asked = dialogs.requests().back();
    EXPECT_EQ (asked.title, "Target ID, last touched: AB mix");
    ASSERT_EQ (asked.combos.size(), 1u);
    EXPECT_EQ (asked.combos[0].name, "param_list");
    const int selected = asked.combos[0].selected;
    ASSERT_GE (selected, 0);
    EXPECT_EQ (asked.combos[0].items[selected], "49 - AB mix");
    ASSERT_EQ (asked.buttons.size(), 3u);
    EXPECT_EQ (asked.buttons[2].text, "Clear assign");
    pumpMessages();
    EXPECT_EQ (lane.targetId, 0);       // dismissed: nothing changes

    DialogReply apply = DialogReply::button (1);
    apply.choices.add (selected);
    dialogs.scriptReply (apply);
    e.showAutomationAssignDialog (3, nullptr);
    pumpMessages();
    EXPECT_EQ (lane.targetId, 49);
    EXPECT_EQ (lane.idText, "49");
    EXPECT_EQ (lane.targetName, "AB mix");

    // Apply with nothing selected reaches parameter 0, which cannot be automated.
    DialogReply none = DialogReply::button (1);
    none.choices.add (-1);
    dialogs.scriptReply (none);
    e.showAutomationAssignDialog (3, nullptr);
    pumpMessages();
    EXPECT_EQ (lane.targetId, 49);

    dialogs.scriptReply (DialogReply::button (2));
    e.showAutomationAssignDialog (3, nullptr);
    pumpMessages();
    EXPECT_EQ (lane.targetId, 0);
    EXPECT_EQ (lane.idText, "+");
}

TEST_F (EditingServices, FilterTypeRowReachesTheSoundItNames)
{
    auto& e = engine();
    const FilterTypeRegistry registry;
    const auto values = [&e] (int s) { return std::vector<float> { e.soundParamValues[s][63], e.soundParamValues[s][64], e.soundParamValues[s][65] }; };

    const auto before = values (2);
    e.applyTableRowToParams (0, 2);
    e.applyTableRowToParams (-3, 2);
    EXPECT_EQ (values (2), before);

    // A row past the registry takes its last entry; sound 2 gets it though sound 0 is current.
    e.applyTableRowToParams (500, 2);
    const auto& last = registry.entry (FilterTypeRegistry::numTypes - 1);
    EXPECT_NEAR (e.soundParams[63].fromNormalised (e.soundParamValues[2][63]), last.engine, 1e-9);
    EXPECT_NEAR (e.soundParams[64].fromNormalised (e.soundParamValues[2][64]), last.mode, 1e-9);
    EXPECT_EQ (e.sounds[2].filterUnit.mode, last.mode);
    EXPECT_EQ (e.sounds[2].filterUnit.engine, last.engine);
}

TEST_F (EditingServices, SeedAndBinsSources)
{
    auto& e = engine();
    struct Case { int kindA, sourceA, kindB, sourceB; bool seedA, binsA; };
    const Case cases[] = {
        { 1, 5, 0, 0, true, false },     // noise "Static sd"
        { 0, 0, 5, 10, false, true },    // B combines both oscillators' bins
        { 4, 0, 0, 0, false, true },     // additive: bins, never seeded
        { 5, 3, 0, 0, true, true },      // "Rand amp sd bins"
        { 2, 0, 0, 0, false, false },    // wavetable
    };
    for (const auto& c : cases)
    {
        set (0, 101, c.kindA);
        set (0, 102, c.sourceA);
        set (0, 191, c.kindB);
        set (0, 192, c.sourceB);
        EXPECT_EQ (e.usesSeedSource (0, 0), c.seedA) << c.kindA << "/" << c.sourceA;
        EXPECT_EQ (e.isBinsSource (0, 0), c.binsA) << c.kindA << "/" << c.sourceA;
    }
}

TEST_F (EditingServices, MemberRecords)
{
    auto& e = engine();
    // The realign marker's reset: a quarter beat at 44.1 kHz and 150 bpm.
    auto& realign = e.phaseRealigns[1];
    realign.realignOn = true;
    realign.position = 0.8;
    realign.reset (17640.0);
    EXPECT_FALSE (realign.realignOn);
    EXPECT_EQ (realign.position, 0.25);
    EXPECT_EQ (realign.offsetSamples, 4410);

    // The page view's scroll limits.
    ParamPageView view;
    view.scrollBy (0.3f, 0.0f);
    EXPECT_EQ (view.scrollX, 0.0f);                  // zoom 1: no horizontal room
    view.zoom = 2.0f;
    view.scrollBy (5.0f, 0.0f);
    EXPECT_NEAR (view.scrollX, 0.925f, 1e-6f);
    view.contentExtent = 0.5f;
    view.scrollBy (0.0f, 0.4f);
    EXPECT_EQ (view.scrollY, 0.0f);                  // the content ends above 0.9
    view.contentExtent = 1.5f;
    view.scrollBy (0.0f, 0.4f);
    EXPECT_NEAR (view.scrollY, 0.4f, 1e-6f);
    view.contentExtent = 0.5f;
    view.scrollBy (0.0f, -1.0f);
    EXPECT_EQ (view.scrollY, 0.0f);
    EXPECT_EQ (view.zoomApplied, 2.0f);

    // A lane pointed at a parameter that cannot be automated keeps the id but shows "+".
    AutomationLane lane;
    AutomationTarget::setFromParam (lane, e.soundParams[0]);
    EXPECT_EQ (lane.targetId, 0);
    EXPECT_EQ (lane.idText, "+");
    AutomationTarget::setFromParam (lane, e.soundParams[532]);
    EXPECT_EQ (lane.targetId, 532);
    EXPECT_EQ (lane.idText, "+");
    EXPECT_TRUE (lane.targetName.isEmpty());

    // The sequencer page was laid out at start-up.
    for (const auto& slot : e.sequencer.slots)
        EXPECT_TRUE (slot.layoutDone);
    for (const auto& cell : e.sequencer.patternSelector.cells)
        EXPECT_EQ (cell.grid, &e.sequencer.patternSelector);
}
