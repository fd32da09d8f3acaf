/*
 * Checks the rows of the SoundParamTable built from a default TSKIN. Oscillator block B (ids 190
 * to 279) must mirror block A (ids 100 to 189) field by field. The id tables for the generators,
 * the filter, the matrix and the group headers are compared with fixed lists. Chosen rows are
 * checked for their defaults, choice texts, value texts and flags. A single table, built on first
 * use, is shared by all tests; at() reads a descriptor by id, and idSet expands inclusive spans
 * into a set of ids.
 */
#include <gtest/gtest.h>

#include "INTERFACE/SKIN/Skin.h"
#include "PARAMS/SoundParamTable.h"
#include "PARAMS/ModMatrix.h"

#include <cmath>
#include <memory>
#include <algorithm>
#include <set>

namespace
{
    // Members are built in declaration order, so the skin exists before the constructor builds the
    // table from it. Both then live together in one static object.
    struct BuiltTable
    {
        TSKIN skin;
        std::unique_ptr<SoundParamTable> table = std::make_unique<SoundParamTable>();
        BuiltTable() { buildParamTable (*table, skin); }
    };

    const SoundParamTable& table()
    {
        static BuiltTable built;
        return *built.table;
    }

    const ParamDescriptor& at (int id) { return table().descriptors[id]; }

    // Spans are inclusive, so {285, 285} gives a single id and {280, 281} gives two. Spans that
    // overlap merge, because the result is a set.
    std::set<int> idSet (std::initializer_list<std::pair<int, int>> spans)
    {
        std::set<int> s;
        for (auto [a, b] : spans)
            for (int i = a; i <= b; ++i)
                s.insert (i);
        return s;
    }
}

TEST (OscillatorRows, BlockBMirrorsBlockA)
{
    // Offsets 0 to 89 pair each block A row 100 + o with block B row 190 + o.
    for (int o = 0; o < 90; ++o)
    {
        SCOPED_TRACE ("offset " + std::to_string (o));
        const auto& a = at (100 + o);
        const auto& b = at (190 + o);
        EXPECT_EQ (a.id + 90, b.id);
        // rfind at position 0 tests for a prefix. "Osc A" is five characters, so substr(5) keeps
        // the rest; "Osc A Individual amp env" becomes "Osc B Individual amp env".
        if (a.name.rfind ("Osc A", 0) == 0)
            EXPECT_EQ ("Osc B" + a.name.substr (5), b.name);
        else
            EXPECT_EQ (a.name, b.name);
        // Kinds 34 and 0 are shared by both blocks, and every other kind is one higher in block B.
        // For example, kind 1 becomes 2, which matches parentGroupKind giving 1 for 127 and 2 for
        // 263.
        const int expectedKind = (a.groupKind == 34 || a.groupKind == 0) ? a.groupKind : a.groupKind + 1;
        EXPECT_EQ (b.groupKind, expectedKind);
        EXPECT_EQ (a.shortLabel, b.shortLabel);
        EXPECT_EQ (a.offLabel, b.offLabel);
        EXPECT_EQ (a.unitLabel, b.unitLabel);
        EXPECT_EQ (a.typeCode, b.typeCode);
        EXPECT_EQ (a.minValue, b.minValue);
        EXPECT_EQ (a.maxValue, b.maxValue);
        EXPECT_EQ (a.defaultValue, b.defaultValue);
        EXPECT_EQ (a.automatable, b.automatable);
        EXPECT_EQ (a.choiceCount, b.choiceCount);
        EXPECT_EQ (a.displayFlags, b.displayFlags);
        EXPECT_EQ (a.layoutWidth, b.layoutWidth);
        EXPECT_EQ (a.layoutRowStep, b.layoutRowStep);
        // Help texts are compared after their first five characters. The length is clamped with
        // min, so a shorter text yields an empty string instead of throwing out_of_range.
        EXPECT_EQ (a.helpText.substr (std::min<size_t> (a.helpText.size(), 5)),
                   b.helpText.substr (std::min<size_t> (b.helpText.size(), 5)));
    }
}

TEST (OscillatorRows, IdTablesAndSpecialValues)
{
    const auto& t = table();
    // Oscillator A's 26 generator slots, where 0 marks a slot with no row. B's slot is A's id plus
    // 90, but a 0 stays 0.
    const int expectedA[26] = { 100, 100, 100, 189, 0, 121, 122, 118, 119, 0, 102, 104, 105,
                                132, 151, 173, 127, 117, 128, 129, 130, 114, 106, 176, 125, 101 };
    for (int slot = 0; slot < 26; ++slot)
    {
        EXPECT_EQ (t.generatorParamIds[0][slot], expectedA[slot]) << slot;
        EXPECT_EQ (t.generatorParamIds[1][slot], expectedA[slot] == 0 ? 0 : expectedA[slot] + 90) << slot;
    }
    EXPECT_EQ (t.parentGroupKind (127, false), 1);
    EXPECT_EQ (t.parentGroupKind (263, false), 2);

    // Phase invert runs from 1 down to -1: default normalised 0, "+" until switched.
    EXPECT_DOUBLE_EQ (at (113).defaultNormalised, 0.0);
    EXPECT_EQ (at (113).getValueText (0.0), "+");
    EXPECT_EQ (at (113).getValueText (1.0), "-");
    // A unison invert defaults to 0 in units: normalised 0.5, read back as 1 (not inverted).
    EXPECT_DOUBLE_EQ (at (155).defaultNormalised, 0.5);
    EXPECT_EQ (at (155).fromNormalised (0.5), 1.0);

    // -0.5 is shown as "free", while -0.49, just above it, is shown as a number.
    EXPECT_EQ (at (114).getValueText (at (114).toNormalised (-0.5)), "free");
    EXPECT_EQ (at (114).getValueText (at (114).toNormalised (-0.49)), "-0.49");
    EXPECT_EQ (at (156).getValueText (at (156).toNormalised (-0.5)), "free");
    EXPECT_EQ (at (175).getValueText (1.0), "use cv ");
    EXPECT_NE (at (175).getValueText (0.5), "use cv ");

    // The choice count and the last choice index are separate fields, and this row holds 17 and
    // 15.
    EXPECT_EQ (at (174).choiceCount, 17);
    EXPECT_EQ (at (174).lastChoiceIndex, 15);
    EXPECT_EQ (at (174).defaultValue, 12.0);
    EXPECT_EQ (at (129).defaultValue, 802.0);
    EXPECT_EQ (at (129).typeCode, 2);
    EXPECT_NEAR (at (125).barOrigin, 35.0f / 47.0f, 1e-6);
    EXPECT_EQ (at (173).helpText, "Osc A Individual amp env  ON-OFF");
    EXPECT_EQ (at (100).layoutWidth, 1.0f);    // the oscillator switches keep their width
    EXPECT_EQ (at (116).layoutWidth, 0.175f);
    EXPECT_EQ (at (176).pageColumn, 1);
    EXPECT_EQ (at (266).pageColumn, 2);
    // Ids 120, 135, 180 and 185 to 189 have display flag 2 cleared.
    for (int o : { 20, 35, 80, 85, 86, 87, 88, 89 })
        EXPECT_FALSE (at (100 + o).displayFlag (2)) << o;
}

TEST (FilterRows, IdTableDefaultsAndChoices)
{
    const auto& t = table();
    // The filter's 22 slots. Slot 20 holds 0, so it has no row.
    const int expected[22] = { 60, 60, 61, 99, 62, 76, 89, 64, 65, 68, 67, 69, 75, 72, 63, 70, 71, 66, 73, 74, 0, 91 };
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ (t.filterParamIds[i], expected[i]) << i;
    EXPECT_EQ (t.moduleSwitchIds[3], 61);

    EXPECT_EQ (at (61).defaultValue, 0.0);
    EXPECT_EQ (at (90).defaultValue, 1.0);
    EXPECT_EQ (at (66).defaultValue, 4.0);
    EXPECT_EQ (at (67).defaultValue, 0.7);
    // The normalised default is log(22) / log(925), about 0.4526.
    EXPECT_NEAR (at (68).defaultNormalised, std::log (22.0) / std::log (925.0), 1e-9);
    // The default is stored from a float, so it is compared with -0.15f widened to double. A plain
    // -0.15 would differ in its low bits.
    EXPECT_EQ (at (82).defaultValue, (double) -0.15f);
    EXPECT_EQ (at (65).choiceCount, 7);
    EXPECT_EQ (at (65).getChoiceText (0), " Bi-quad ");
    // Index 7 lies past the 7 choices and reads "---", while normalised 1.0 maps to index 6, the
    // last choice.
    EXPECT_EQ (at (65).getChoiceText (7), "---");
    EXPECT_EQ (at (65).getChoiceIndex (1.0), 6);      // never a design past the list
    EXPECT_EQ (at (63).getChoiceText (0), "DSP");
    EXPECT_EQ (at (63).lastChoiceIndex, 5);
    EXPECT_EQ (at (64).getChoiceText (0), "LP");
    for (int id = 60; id <= 99; ++id)
        EXPECT_EQ (at (id).automationStage, 1) << id;
    // Rows 93 to 99 are hidden: display flag 2 is clear, they are not automatable and they have no
    // help text.
    for (int id = 93; id <= 99; ++id)
    {
        EXPECT_FALSE (at (id).displayFlag (2));
        EXPECT_EQ (at (id).automatable, 0);
        EXPECT_TRUE (at (id).helpText.empty());
    }
}

TEST (EffectRows, ValueTextsChoicesAndDefaults)
{
    // At normalised 1 the text reads "inf ". Elsewhere values are shown with two decimals, so 9.5
    // reads "9.50".
    EXPECT_EQ (at (291).getValueText (1.0), "inf ");
    EXPECT_EQ (at (291).getValueText (at (291).toNormalised (9.5)), "9.50");
    EXPECT_EQ (at (354).getValueText (0.0), "0");
    EXPECT_EQ (at (297).defaultValue, 12.0);
    EXPECT_EQ (at (297).getChoiceText (12), "12");
    EXPECT_EQ (at (296).getChoiceText ((int) at (296).defaultValue), "0");

    // The delay's synced speed stores repeats per quarter: "1/16" is index 7, value 4.
    EXPECT_DOUBLE_EQ (at (427).defaultNormalised, 0.5);
    // With true the result is the choice index, and with false it is the stored value for that
    // choice.
    EXPECT_EQ (at (427).fromNormalised (0.5, true), 7.0);
    EXPECT_EQ (at (427).fromNormalised (0.5, false), 4.0);
    EXPECT_EQ (at (427).getChoiceText (7), "1/16");

    // Normalised 0.5 maps to about 70.7107, and the default sits at exactly that midpoint.
    EXPECT_NEAR (at (417).fromNormalised (0.5), 70.7107, 1e-4);
    EXPECT_NEAR (at (417).defaultNormalised, 0.5, 1e-12);
    EXPECT_EQ (at (366).getValueText (1.0), " + ");
    EXPECT_EQ (at (366).getValueText (0.0), " - ");
    EXPECT_EQ (at (322).typeCode, 3);
    EXPECT_EQ (at (410).lastChoiceIndex, 38);
    EXPECT_EQ (at (349).name, "Phaser | APF ");
    EXPECT_EQ (at (447).name, "    M1");
    EXPECT_EQ (at (447).layoutX, 0.51f);
    EXPECT_NEAR (at (318).defaultNormalised, 35.0 / 47.0, 1e-6);
    for (int id : { 288, 293, 300, 304, 337, 348 })
    {
        EXPECT_EQ (at (id).automatable, 0) << id;
        EXPECT_TRUE (at (id).helpText.empty()) << id;
        EXPECT_FALSE (at (id).displayFlag (2)) << id;
    }
    EXPECT_EQ (at (281).helpText, "Compressor OnOff ON-OFF");
}

TEST (EffectRows, ExactlyTheListedIdsAreNotAutomatable)
{
    const auto fixed = idSet ({ { 280, 281 }, { 285, 285 }, { 288, 288 }, { 290, 290 }, { 293, 297 }, { 299, 302 },
                                { 304, 306 }, { 314, 315 }, { 321, 322 }, { 324, 325 }, { 337, 339 }, { 341, 341 },
                                { 345, 346 }, { 348, 350 }, { 359, 360 }, { 364, 364 }, { 370, 373 }, { 387, 389 },
                                { 395, 397 }, { 401, 401 }, { 403, 404 }, { 408, 409 }, { 412, 413 }, { 420, 422 },
                                { 428, 432 }, { 445, 445 } });
    // Both directions are checked across 280 to 449: every listed id is not automatable, and every
    // other id is automatable.
    for (int id = 280; id <= 449; ++id)
        EXPECT_EQ (at (id).automatable == 0, fixed.count (id) == 1) << id;
}

TEST (MatrixRows, DescriptorsAndIds)
{
    const auto& t = table();
    EXPECT_EQ (t.matrixIds[0], 530);
    EXPECT_EQ (t.matrixIds[3], 534);
    EXPECT_EQ (t.matrixIds[4 + 15], 594);
    EXPECT_EQ (t.matrixIds[20 + 15], 595);

    EXPECT_EQ (at (534).name, "Matrix  slot0 source");
    EXPECT_EQ (at (597).name, "Matrix  slot15 amount");
    EXPECT_EQ (at (533).fromNormalised (at (533).defaultNormalised), 4.0);
    EXPECT_EQ (at (533).fromNormalised (3.0 / 9.0 + 0.01), 8.0);
    EXPECT_EQ (at (536).fromNormalised (at (536).defaultNormalised), 0.0);
    // Normalised 68 / 1024 reads back as exactly 68.
    EXPECT_EQ (at (535).fromNormalised (68.0 / 1024.0), 68.0);
    // No matrix row is automatable, and both its page flag and its automation stage are 0.
    for (int id = 530; id <= 597; ++id)
    {
        EXPECT_EQ (at (id).automatable, 0) << id;
        EXPECT_EQ (at (id).pageFlag, 0) << id;
        EXPECT_EQ (at (id).automationStage, 0) << id;
    }
}

TEST (GroupHeaders, ThirtyTwoTopLevelHeadersWithTheirLastShownMember)
{
    // A header's last shown member can have a lower id than the header, as with 445 and 59 or 606
    // and 57, so the pair does not mark an id range.
    const std::pair<int, int> expected[32] = {
        { 1, 601 },   { 33, 52 },   { 60, 90 },   { 100, 181 }, { 190, 271 }, { 280, 292 }, { 294, 299 }, { 301, 303 },
        { 305, 313 }, { 314, 318 }, { 321, 323 }, { 324, 334 }, { 338, 341 }, { 345, 347 }, { 349, 358 }, { 359, 363 },
        { 371, 386 }, { 388, 392 }, { 396, 400 }, { 403, 407 }, { 408, 411 }, { 412, 419 }, { 421, 425 }, { 430, 444 },
        { 445, 59 },  { 450, 469 }, { 470, 489 }, { 490, 509 }, { 510, 529 }, { 530, 597 }, { 598, 600 }, { 606, 57 },
    };
    const auto& t = table();
    ASSERT_EQ (t.groupHeaderIds.size(), 32u);
    ASSERT_EQ (t.groupLastIds.size(), 32u);
    for (size_t i = 0; i < 32; ++i)
    {
        EXPECT_EQ (t.groupHeaderIds[i], expected[i].first) << i;
        EXPECT_EQ (t.groupLastIds[i], expected[i].second) << i;
    }
    // A second-level header (an LFO's "more" group) is styled but not listed.
    EXPECT_EQ (at (462).headerStyle, 1);
    // 462 is styled as a header, yet it never appears among the 32 listed headers.
    EXPECT_EQ (std::count (t.groupHeaderIds.begin(), t.groupHeaderIds.end(), 462), 0);
}
