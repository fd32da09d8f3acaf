/*
 * Tests for the sound parameter table and the master table, which buildParamTable and
 * buildMasterParamTable fill from a skin. Most tests read one shared BuiltTables instance from
 * tables(). It is built on first use and then kept for the rest of the run, so the tests must
 * leave it unchanged. The saturation test builds its own skin and table, because it changes skin
 * settings. The checks cover display order, ids past the defined count, automatable spans, value
 * texts at edge values, how the LFO blocks mirror each other, group headers and roles, colours,
 * master rows, header toggling and whether every value is finite.
 */
#include <gtest/gtest.h>

#include "INTERFACE/SKIN/Skin.h"
#include "PARAMS/SoundParamTable.h"
#include "PARAMS/ParamRowBuilders.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace
{
    // The constructor body builds the sound table from skin. That works because skin is declared
    // before sound and master, so it is already constructed when the body runs.
    struct BuiltTables
    {
        BuiltTables()
        {
            buildParamTable (sound, skin);
            buildMasterParamTable (master);
        }
        TSKIN skin;
        SoundParamTable sound;
        MasterParamTable master;
    };

    // A function-local static, built on the first call and shared by every later test in the
    // process. A test that wrote through it would change what all following tests see.
    const BuiltTables& tables()
    {
        static const auto built = std::make_unique<BuiltTables>();
        return *built;
    }

    // Bounds are inclusive on both ends, so { 53, 55 } matches 53, 54 and 55. An empty list
    // matches nothing.
    bool inSpans (int id, std::initializer_list<std::pair<int, int>> spans)
    {
        for (const auto& s : spans)
            if (id >= s.first && id <= s.second)
                return true;
        return false;
    }
}

// The set has 1024 members, with minimum 0 and maximum 1023, so displayOrder holds each id exactly
// once. displayPosition must be its inverse. For example, id 607 is shown first, id 0 sits at
// position 502, and the last slot keeps id 1023.
TEST (SoundParamTable, DisplayOrderIsAPermutation)
{
    const auto& t = tables().sound;
    std::set<int> seen (std::begin (t.displayOrder), std::end (t.displayOrder));
    EXPECT_EQ (seen.size(), 1024u);
    EXPECT_EQ (*seen.begin(), 0);
    EXPECT_EQ (*seen.rbegin(), 1023);
    for (int i = 0; i < 1024; ++i)
        EXPECT_EQ (t.displayPosition[t.displayOrder[i]], i);
    EXPECT_EQ (t.displayPosition[607], 0);
    EXPECT_EQ (t.displayPosition[0], 502);
    EXPECT_EQ (t.displayOrder[1023], 1023);
}

// Ids from definedParamCount (610) up to 1023 must keep what a fresh ParamDescriptor holds. The
// hue reference is the exception: it points at the skin's base hue.
TEST (SoundParamTable, UndefinedIdsKeepConstructorValues)
{
    // Casts away const so the skin's value lookup can be called. This test only compares the
    // result and writes nothing.
    auto& built = const_cast<BuiltTables&> (tables());
    const auto& t = built.sound;
    const ParamDescriptor fresh;
    EXPECT_EQ (t.definedParamCount, 610);
    for (int id = 610; id < 1024; ++id)
    {
        const auto& d = t.descriptors[id];
        EXPECT_FALSE (d.displayFlag (2));
        EXPECT_EQ (d.hueRef, built.skin.value ("BASE_PALETTE.Base_Hue"));
        EXPECT_EQ (d.automationStage, 0);
        EXPECT_TRUE (d.name.empty());
        EXPECT_EQ (d.typeCode, 0);
        EXPECT_EQ (d.automatable, 1);
        EXPECT_DOUBLE_EQ (d.defaultNormalised, fresh.defaultNormalised);
    }
}

// Only ids in 0..59 and 598..609 are checked. Within them, every id in the second list must be
// non-automatable and every other id automatable. For example, 56 is automatable and 57 is not.
TEST (SoundParamTable, AutomatableIdsOfTheGlobalRange)
{
    const auto& t = tables().sound;
    for (int id = 0; id < 610; ++id)
    {
        if (! inSpans (id, { { 0, 59 }, { 598, 609 } }))
            continue;
        const bool expected = ! inSpans (id, { { 0, 1 }, { 15, 15 }, { 33, 33 }, { 51, 51 }, { 53, 55 }, { 57, 58 },
                                               { 598, 598 }, { 601, 603 }, { 605, 609 } });
        EXPECT_EQ (t.descriptors[id].automatable != 0, expected) << "id " << id;
    }
}

TEST (SoundParamTable, GlobalParametersEdgeValues)
{
    const auto& t = tables().sound;

    // Ids 55 and 607 read 0 in units at every probe and always show their off label. So the texts
    // expected at 1.0 just below are those off labels.
    for (int id : { 55, 607 })
    {
        const auto& d = t.descriptors[id];
        for (double x : { 0.0, 0.4, 1.0 })
        {
            EXPECT_DOUBLE_EQ (d.fromNormalised (x), 0.0);
            EXPECT_EQ (d.getValueText (x), d.offLabel);
        }
    }
    EXPECT_EQ (t.descriptors[55].getValueText (1.0), " init");
    EXPECT_EQ (t.descriptors[607].getValueText (1.0), " preset");

    // Seventeen choices, and 1.0 maps to 16 in units. Even so, the choice index and the text at
    // 1.0 are 4, and 0.0 reads "dft".
    const auto& midi = t.descriptors[58];
    EXPECT_EQ (midi.choiceCount, 17);
    EXPECT_DOUBLE_EQ (midi.fromNormalised (1.0), 16.0);
    EXPECT_EQ (midi.getChoiceIndex (1.0), 4);
    EXPECT_EQ (midi.getValueText (1.0), "4");
    EXPECT_EQ (midi.getValueText (0.0), "dft");

    // Volume defaults to 35/47 of its range. At 0 its text is "-inf", yet the value in units must
    // stay finite.
    const auto& volume = t.descriptors[2];
    EXPECT_NEAR (volume.defaultNormalised, 35.0 / 47.0, 1e-12);
    EXPECT_EQ (volume.getValueText (0.0), "-inf");
    EXPECT_TRUE (std::isfinite (volume.fromNormalised (0.0)));
    EXPECT_EQ (volume.automationStage, 2);
    EXPECT_FLOAT_EQ (volume.barOrigin, 0.75f);

    EXPECT_EQ (t.descriptors[28].springsBack, 1);
    EXPECT_EQ (t.descriptors[1].name, "Pitch             ");
    EXPECT_EQ (t.descriptors[15].offLabel, "     using cv | ");
    EXPECT_EQ (t.descriptors[603].getValueText (1.0), "01 | 2 | 3 |");
    EXPECT_EQ (t.descriptors[604].automationStage, 5);
    EXPECT_EQ (t.descriptors[35].name, "");
    EXPECT_FLOAT_EQ (t.descriptors[35].layoutHeight, 4.0f);

    // Group headers lose their labels and are styled by the finishing pass.
    for (int id : { 1, 33, 598, 606 })
    {
        // Each header is styled 1, loses both labels and gets width 0.175.
        const auto& d = t.descriptors[id];
        EXPECT_EQ (d.headerStyle, 1) << id;
        EXPECT_TRUE (d.shortLabel.empty() && d.offLabel.empty()) << id;
        EXPECT_FLOAT_EQ (d.layoutWidth, 0.175f) << id;
    }
}

// Each LFO takes a block of 20 ids starting at 450. Block k (1..3) begins at 450 + 20k and must
// match block 0 field by field. The only differences allowed are the id, an "Lfo 0" name prefix,
// and the group kinds 3 and 52. Every block sits in page column 4.
TEST (SoundParamTable, LfoBlocksDifferOnlyByIdPrefixAndKinds)
{
    const auto& t = tables().sound;
    for (int k = 1; k < 4; ++k)
    {
        for (int o = 0; o < 20; ++o)
        {
            const auto& a = t.descriptors[450 + o];
            const auto& b = t.descriptors[450 + 20 * k + o];
            SCOPED_TRACE ("lfo " + std::to_string (k) + " offset " + std::to_string (o));
            EXPECT_EQ (b.id, a.id + 20 * k);
            std::string expectedName = a.name;
            // rfind with position 0 is a prefix test. Only names that start with "Lfo 0" are
            // rewritten, for example "Lfo 0 OnOff" becomes "Lfo 2 OnOff" when k is 2.
            if (expectedName.rfind ("Lfo 0", 0) == 0)
                expectedName.replace (0, 5, "Lfo " + std::to_string (k));
            EXPECT_EQ (b.name, expectedName);
            // Kinds 3 and 52 shift by k, so for k = 2 they become 5 and 54. Every other kind stays
            // the same.
            const int expectedKind = a.groupKind == 3 ? 3 + k : a.groupKind == 52 ? 52 + k : a.groupKind;
            EXPECT_EQ (b.groupKind, expectedKind);
            EXPECT_EQ (b.typeCode, a.typeCode);
            EXPECT_EQ (b.minValue, a.minValue);
            EXPECT_EQ (b.maxValue, a.maxValue);
            EXPECT_EQ (b.defaultNormalised, a.defaultNormalised);
            EXPECT_EQ (b.automatable, a.automatable);
            EXPECT_EQ (b.displayFlags, a.displayFlags);
            EXPECT_EQ (b.helpText.empty(), a.helpText.empty());
            EXPECT_EQ (b.getValueText (0.3), a.getValueText (0.3));
            EXPECT_EQ (b.pageColumn, 4);
        }
        // Entry 2 of lfoParamIds is the last id of each block, 469 for block 0. So block 3 gives
        // 529.
        EXPECT_EQ (t.lfoParamIds[k][2], 469 + 20 * k);
    }
}

TEST (SoundParamTable, LfoSpeedSeedSourceAndSwitch)
{
    const auto& t = tables().sound;

    // Speed has 23 choices. fromNormalised on the middle of choice 13 gives 0.5 by default, but
    // gives the choice number 13 itself when its second argument is true. At 1.0 it gives
    // 0.015625.
    const auto& speed = t.descriptors[460];
    EXPECT_EQ (speed.choiceCount, 23);
    EXPECT_DOUBLE_EQ (speed.maxValue, 22.0);
    EXPECT_NEAR (speed.defaultNormalised, 13.0 / 22.0, 1e-12);
    EXPECT_DOUBLE_EQ (speed.fromNormalised (13.5 / 23.0), 0.5);
    EXPECT_DOUBLE_EQ (speed.fromNormalised (13.5 / 23.0, true), 13.0);
    EXPECT_DOUBLE_EQ (speed.fromNormalised (1.0), 0.015625);
    EXPECT_EQ (speed.getValueText (13.5 / 23.0, true), "1/2");

    EXPECT_EQ (t.descriptors[467].getValueText (0.0), "rand ");
    EXPECT_EQ (t.descriptors[467].getValueText (0.5), "64");

    // The maximum in units is 5, but the last choice index is 4 and the text at 1.0 is "3".
    const auto& source = t.descriptors[453];
    EXPECT_DOUBLE_EQ (source.maxValue, 5.0);
    EXPECT_EQ (source.lastChoiceIndex, 4);
    EXPECT_EQ (source.getValueText (1.0), "3");

    EXPECT_DOUBLE_EQ (t.descriptors[465].maxValue, 0.99);

    // A switch (type 3): not automatable, defaults to 0, and uses the switch colours.
    const auto& sw = t.descriptors[451];
    EXPECT_EQ (sw.typeCode, 3);
    EXPECT_EQ (sw.automatable, 0);
    EXPECT_DOUBLE_EQ (sw.defaultValue, 0.0);
    EXPECT_EQ (sw.helpText, "Lfo 0 OnOff ON-OFF");
    EXPECT_EQ (sw.usesSwitchColours, 1);

    // LFO 0 stage 4 for its main kind, 0 for its "more" kind.
    EXPECT_EQ (t.descriptors[452].automationStage, 4);
    EXPECT_EQ (t.descriptors[463].automationStage, 0);
}

TEST (SoundParamTable, GroupHeaderListsAndRoles)
{
    const auto& t = tables().sound;
    // The two lists run in parallel, one last id per header.
    ASSERT_EQ (t.groupHeaderIds.size(), t.groupLastIds.size());

    // Header -> last id in page order, for the complete table; a header that is not built yet
    // is simply absent.
    const std::pair<int, int> expected[] = {
        { 1, 601 }, { 33, 52 }, { 60, 90 }, { 100, 181 }, { 190, 271 }, { 280, 292 }, { 294, 299 }, { 301, 303 },
        { 305, 313 }, { 314, 318 }, { 321, 323 }, { 324, 334 }, { 338, 341 }, { 345, 347 }, { 349, 358 },
        { 359, 363 }, { 371, 386 }, { 388, 392 }, { 396, 400 }, { 403, 407 }, { 408, 411 }, { 412, 419 },
        { 421, 425 }, { 430, 444 }, { 445, 59 }, { 450, 469 }, { 470, 489 }, { 490, 509 }, { 510, 529 },
        { 530, 597 }, { 598, 600 }, { 606, 57 },
    };
    // Headers must rise strictly, and each one in the table must appear in expected with the same
    // last id. A last id can be lower than its header, as with 445 → 59 and 606 → 57, because it
    // is last in page order, not in id order. An expected header missing from the table does not
    // fail here.
    for (size_t i = 0; i < t.groupHeaderIds.size(); ++i)
    {
        const int header = t.groupHeaderIds[i];
        if (i > 0)
        {
            EXPECT_LT (t.groupHeaderIds[i - 1], header);
        }
        bool known = false;
        for (const auto& e : expected)
        {
            if (e.first == header)
            {
                known = true;
                EXPECT_EQ (t.groupLastIds[i], e.second) << "header " << header;
            }
        }
        EXPECT_TRUE (known) << "unexpected header " << header;
    }
    // These eight headers must be present in any case.
    for (int header : { 1, 33, 450, 470, 490, 510, 598, 606 })
        EXPECT_NE (std::find (t.groupHeaderIds.begin(), t.groupHeaderIds.end(), header), t.groupHeaderIds.end()) << header;
    // LFO "more" headers have a parent group: styled, but not listed.
    EXPECT_EQ (std::find (t.groupHeaderIds.begin(), t.groupHeaderIds.end(), 462), t.groupHeaderIds.end());
    EXPECT_EQ (t.descriptors[462].headerStyle, 1);

    // Role and switch lookups: a module with no switch holds -1.
    EXPECT_EQ (t.roleIds[ParamRole::compThreshold], 289);
    EXPECT_EQ (t.roleIds[ParamRole::patchOnOff], 0);
    EXPECT_EQ (t.roleIds[ParamRole::pan], 604);
    EXPECT_EQ (t.moduleSwitchIds[19], 409);
    EXPECT_EQ (t.moduleSwitchIds[4], -1);
    EXPECT_EQ (t.ampEnvelopeLevelIds[3], 48);
    EXPECT_EQ (t.pitchEnvelopeLevelIds[0], 19);

    // Fixed cells of the column heads.
    EXPECT_EQ (t.descriptors[0].columnOverride, 7);
    EXPECT_FLOAT_EQ (t.descriptors[0].layoutX, 0.81f);      // at the right end of the "Global " cell
    EXPECT_FLOAT_EQ (t.descriptors[0].layoutWidth, 0.19f);
    // Id 53 uses text justification 36.
    EXPECT_EQ (t.descriptors[53].textJustification, 36);
    EXPECT_EQ (t.descriptors[450].columnOverride, 4);
    EXPECT_EQ (t.descriptors[50].columnOverride, 1);
}

// groupColourRef maps kind 45 to the base hue, 53 to the Lfo_B hue and 42 to the switch hue. Id
// 452 takes the Lfo_A hue, while its header 450 keeps the base hue. parentGroupKind gives 3 for
// 463, 34 for 451 when asked with true, and 41 for 16.
TEST (SoundParamTable, GroupColoursAndParents)
{
    auto& built = const_cast<BuiltTables&> (tables());
    auto& skin = built.skin;
    EXPECT_EQ (groupColourRef (skin, 45), skin.value ("BASE_PALETTE.Base_Hue"));
    EXPECT_EQ (groupColourRef (skin, 53), skin.value ("PE.GROUPS_HUE.Lfo_B"));
    EXPECT_EQ (groupColourRef (skin, 42), skin.switchHue());
    EXPECT_EQ (built.sound.descriptors[452].hueRef, skin.value ("PE.GROUPS_HUE.Lfo_A"));
    EXPECT_EQ (built.sound.descriptors[450].hueRef, skin.value ("BASE_PALETTE.Base_Hue"));

    EXPECT_EQ (built.sound.parentGroupKind (463, false), 3);
    EXPECT_EQ (built.sound.parentGroupKind (451, true), 34);
    EXPECT_EQ (built.sound.parentGroupKind (16, false), 41);
}

// Uses its own skin and table so the shared one is untouched. With the override enabled at 0.6,
// building the table must leave all five saturation slots at 0.6.
TEST (SoundParamTable, SaturationOverrideReachesAllFiveValues)
{
    TSKIN skin;
    skin.palette.PE.BASE.Params_Sat_Override_Use = 1;
    *skin.value ("PE.BASE.Params_Sat_Override") = 0.6f;
    auto table = std::make_unique<SoundParamTable>();
    buildParamTable (*table, skin);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (*skin.saturation ((ParamSkinValues::Saturation) i), 0.6f);
}

// The master table uses fixed indices: volume 0, limiter threshold 2, tempo 5.
TEST (MasterParamTable, RowsRangesAndTexts)
{
    const auto& m = tables().master;
    EXPECT_EQ (m.descriptors[0].name, "msr vol");
    EXPECT_EQ (m.descriptors[4].name, "Mlimiter relase");
    EXPECT_EQ (m.volumeIndex, 0);
    EXPECT_EQ (m.tempoIndex, 5);
    EXPECT_EQ (m.limiterThresholdIndex, 2);

    const auto& volume = m.descriptors[0];
    // Volume maps 0 to exactly 0. Its default reads "0.00" and its top reads "6.02".
    EXPECT_DOUBLE_EQ (volume.fromNormalised (0.0), 0.0);           // silence, not 0.001
    EXPECT_EQ (volume.getValueText (volume.defaultNormalised), "0.00");
    EXPECT_EQ (volume.getValueText (1.0), "6.02");

    const auto& threshold = m.descriptors[2];
    EXPECT_NEAR (threshold.fromNormalised (threshold.defaultNormalised), 0.99, 1e-12);

    EXPECT_EQ (m.descriptors[1].getValueText (1.0), "on");
    EXPECT_EQ (m.descriptors[1].getValueText (0.0), "off");
    // Row 1 is an on/off switch whose display flag 4 is clear.
    EXPECT_FALSE (m.descriptors[1].displayFlag (4));

    const auto& tempo = m.descriptors[5];
    EXPECT_EQ (tempo.automatable, 0);
    EXPECT_NEAR (tempo.fromNormalised (tempo.defaultNormalised), 150.0, 1e-9);
    EXPECT_EQ (tempo.unitLabel, " bpm");

    // Rows past the six defined ones stay non-automatable with default 0.
    for (int i = 6; i < 256; ++i)
    {
        EXPECT_EQ (m.descriptors[i].automatable, 0);
        EXPECT_DOUBLE_EQ (m.descriptors[i].defaultNormalised, 0.0);
    }
}

// groupsDeployed is state shared across calls, so this test checks that it starts folded and ends
// folded. The first call deploys and returns true. It sets each marked header to 1 when isOn
// accepts its kind and to 0 otherwise, leaves the oscillator switches and non-headers alone, and
// passes headers such as 598 to apply. The second call folds, returns false and sets those headers
// back to 0.
TEST (SoundParamTable, ToggleMarkedParamsDeploysThenFolds)
{
    const auto& t = tables().sound;
    std::vector<float> values (1024, 0.5f);
    std::vector<int> applied;
    // Kind 41 is the pitch group and kind 3 is LFO 0, matching the headers at 1 and 450 checked
    // below.
    auto isOn = [] (int kind) { return kind == 41 || kind == 3; };   // pitch and LFO 0 on
    auto apply = [&applied] (int id) { applied.push_back (id); };

    ASSERT_FALSE (groupsDeployed());
    EXPECT_TRUE (toggleMarkedParams (t, values.data(), isOn, apply));
    EXPECT_FLOAT_EQ (values[1], 1.0f);     // pitch header: on
    EXPECT_FLOAT_EQ (values[450], 1.0f);   // LFO 0 header: on
    EXPECT_FLOAT_EQ (values[470], 0.0f);   // LFO 1 header: off
    EXPECT_FLOAT_EQ (values[33], 0.0f);
    EXPECT_FLOAT_EQ (values[100], 0.5f);   // the oscillator switches are left alone
    EXPECT_FLOAT_EQ (values[190], 0.5f);
    EXPECT_FLOAT_EQ (values[2], 0.5f);     // not a header
    EXPECT_NE (std::find (applied.begin(), applied.end(), 598), applied.end());
    EXPECT_EQ (std::find (applied.begin(), applied.end(), 100), applied.end());

    EXPECT_FALSE (toggleMarkedParams (t, values.data(), isOn, apply));
    EXPECT_FLOAT_EQ (values[1], 0.0f);
    EXPECT_FLOAT_EQ (values[450], 0.0f);
    EXPECT_FALSE (groupsDeployed());
}

// Every defined sound id and all 256 master rows must stay finite in units and on the way back to
// normalised. Each needs a finite default and a non-empty text at each probe, including 1e-9 just
// above zero.
TEST (SoundParamTable, EveryDefinedValueIsFiniteInUnits)
{
    const auto& t = tables().sound;
    const auto& m = tables().master;
    const double probes[] = { 0.0, 1e-9, 0.25, 0.5, 0.999, 1.0 };
    auto check = [&probes] (const ParamDescriptor& d, const char* table, int id)
    {
        for (double x : probes)
        {
            const double v = d.fromNormalised (x);
            EXPECT_TRUE (std::isfinite (v)) << table << " " << id << " at " << x;
            const double back = d.toNormalised (v);
            EXPECT_TRUE (std::isfinite (back)) << table << " " << id << " at " << x;
            // Switches (type 3) are the only descriptors allowed to show an empty text.
            EXPECT_FALSE (d.getValueText (x).empty() && d.typeCode != 3) << table << " " << id << " at " << x;
        }
        EXPECT_TRUE (std::isfinite (d.defaultNormalised)) << table << " " << id;
    };
    for (int id = 0; id < t.definedParamCount; ++id)
        check (t.descriptors[id], "sound", id);
    for (int i = 0; i < 256; ++i)
        check (m.descriptors[i], "master", i);
}
