/*
 * Tests how ParamGroups decides whether a group is on and whether it is deployed, how it resets a
 * group's parameters, and how its level meter steps. All tests share one SoundParamTable, built on
 * first use from a default TSKIN. The fixture keeps 1024 normalised values that a SoundView reads,
 * and SetUp resets them to each descriptor's default. A table of cases checks that the per-kind
 * queries agree with the bulk computeGroupFlags. Other tests cover isParamGroupOn,
 * parentGroupKind, resetGroupParams and vuMeterStep.
 */
#include <gtest/gtest.h>

#include "INTERFACE/SKIN/Skin.h"
#include "PARAMS/ParamGroups.h"
#include "PARAMS/SoundParamTable.h"

#include <memory>
#include <vector>

namespace param_groups_test
{
    struct GroupFixture : ::testing::Test
    {
        // The skin and the table are function-local statics, so both are built once on the first
        // call and then shared by every test. The skin, being static as well, lives as long as the
        // table built from it.
        static SoundParamTable& table()
        {
            static TSKIN skin;
            static std::unique_ptr<SoundParamTable> t = []
            {
                auto built = std::make_unique<SoundParamTable>();
                buildParamTable (*built, skin);
                return built;
            }();
            return *t;
        }

        float values[1024] {};
        // The view is declared after values, so the array already exists when the view takes its
        // address.
        ParamGroups::SoundView view { &table(), values };

        void SetUp() override
        {
            // Reads descriptors 0 to 1023, so the table must hold at least that many rows.
            for (int i = 0; i < 1024; ++i)
                values[i] = (float) table().descriptors[i].defaultNormalised;
        }

        // Sets a parameter from a value in units (a choice index for choices).
        void set (int id, double units)
        {
            values[id] = (float) table().descriptors[id].toNormalised (units, true);
        }
    };

    // One row of the case table. Each (id, units) pair in settings is applied over the defaults,
    // and on and deployed are the expected answers for group kind kind.
    struct GroupCase
    {
        const char* what;
        std::vector<std::pair<int, double>> settings;
        int kind;
        bool on, deployed;
    };
}
using namespace param_groups_test;

TEST_F (GroupFixture, OnAndDeployedFollowTheGroupTable)
{
    const std::vector<GroupCase> cases = {
        { "filter folded but on",        { { 60, 0 }, { 61, 1 } },                      17, true,  false },
        { "filter deployed and on",      { { 60, 1 }, { 61, 1 } },                      17, true,  true },
        { "filter envelope needs CV sw", { { 60, 1 }, { 61, 1 }, { 76, 0 } },           21, false, false },
        { "filter envelope",             { { 60, 1 }, { 61, 1 }, { 76, 1 } },           21, true,  true },
        { "LFO 1",                       { { 470, 1 }, { 471, 0 } },                    4,  false, true },
        { "LFO 1 more, folded",          { { 470, 0 }, { 471, 1 }, { 482, 1 } },        53, true,  false },
        { "modulator, osc off",          { { 100, 0 }, { 131, 1 }, { 132, 1 } },        11, false, false },
        { "modulator",                   { { 100, 1 }, { 131, 1 }, { 132, 1 } },        11, true,  true },
        { "mod pitch with Sqr wave",     { { 100, 1 }, { 131, 1 }, { 132, 1 }, { 133, 3 } }, 13, true, true },
        { "mod pitch with oscA wave",    { { 100, 1 }, { 131, 1 }, { 132, 1 }, { 133, 4 } }, 13, false, false },
        { "sync uses its header for on", { { 190, 1 }, { 216, 1 }, { 217, 0 } },        36, true,  true },
        { "sample points, sampler",      { { 101, 7 } },                                45, true,  true },
        { "sample points, maths",        { { 101, 0 } },                                45, true,  false },
        { "B bezier one-shot loops",     { { 190, 1 }, { 191, 6 }, { 192, 5 } },        62, true,  true },
        { "B bezier mix does not",       { { 190, 1 }, { 191, 6 }, { 192, 2 } },        62, false, false },
        { "seeded noise source",         { { 101, 1 }, { 102, 5 } },                    56, true,  true },
        { "unseeded noise source",       { { 101, 1 }, { 102, 0 } },                    56, true,  false },
        { "osc filter mode set",         { { 100, 1 }, { 181, 3 } },                    64, true,  true },
        { "osc filter off",              { { 100, 1 }, { 181, 0 } },                    64, false, false },
        { "matrix targets",              { { 530, 1 }, { 531, 0 } },                    49, false, true },
        { "amplitude envelope",          { { 33, 1 }, { 35, 1 } },                      20, true,  true },
        { "module switches always",      { },                                           34, true,  true },
        { "unused kind",                 { },                                           48, true,  true },
    };

    for (const auto& c : cases)
    {
        // Every case runs on the same fixture instance, so SetUp is called by hand to restore the
        // defaults. Without it, one case's settings would carry into the next.
        SetUp();
        for (auto [id, units] : c.settings)
            set (id, units);
        SCOPED_TRACE (c.what);
        EXPECT_EQ (ParamGroups::isGroupOn (view, c.kind), c.on);
        EXPECT_EQ (ParamGroups::isGroupDeployed (view, c.kind), c.deployed);

        // Fills the flags for every kind in one pass. The checks below require it to agree with
        // the two per-kind queries above.
        ParamGroups::GroupFlags flags;
        ParamGroups::computeGroupFlags (view, flags);
        EXPECT_EQ (flags.on[c.kind] != 0, c.on);
        EXPECT_EQ (flags.deployed[c.kind] != 0, c.deployed);
    }
}

// 61 is the filter's on switch and 68 a filter member. The switch answers with its own value, and
// 68 answers with group 17's state, which here follows 61 even while the header 60 is folded.
TEST_F (GroupFixture, ASwitchAnswersForItselfOthersForTheirGroup)
{
    set (60, 0);
    set (61, 1);
    EXPECT_TRUE (ParamGroups::isParamGroupOn (view, 61));
    EXPECT_TRUE (ParamGroups::isParamGroupOn (view, 68));
    set (61, 0);
    EXPECT_FALSE (ParamGroups::isParamGroupOn (view, 61));
    EXPECT_FALSE (ParamGroups::isParamGroupOn (view, 68));

    // 81 belongs to filter kind 17 and 127 to kind 1. 61 reports kind 34 when the second argument
    // is true.
    EXPECT_EQ (table().parentGroupKind (81, false), 17);
    EXPECT_EQ (table().parentGroupKind (61, true), 34);
    EXPECT_EQ (table().parentGroupKind (127, false), 1);
}

// Sets every filter row to 0.9 and also 300, which lies outside the group, to show that the reset
// stays inside the group.
TEST_F (GroupFixture, ResettingTheFilterRestoresItsGroupAndEnvelope)
{
    for (int id = 60; id <= 99; ++id)
        values[id] = 0.9f;
    values[300] = 0.9f;

    std::vector<int> applied;
    // The callback records each id that the reset writes, in the order they come.
    const int kind = ParamGroups::resetGroupParams (table(), values, 60, [&] (int id) { applied.push_back (id); });
    EXPECT_EQ (kind, 17);

    EXPECT_EQ (values[60], 0.9f);                    // the header keeps its value: the group stays deployed
    EXPECT_EQ (values[300], 0.9f);
    for (int id = 62; id <= 99; ++id)
        EXPECT_FLOAT_EQ (values[id], (float) table().descriptors[id].defaultNormalised) << id;
    // The on switch is of kind 34 with no parent group, so it is not part of the reset.
    EXPECT_EQ (values[61], 0.9f);
    ASSERT_FALSE (applied.empty());
    EXPECT_TRUE (std::is_sorted (applied.begin(), applied.end()));
    EXPECT_EQ (applied.front(), 62);
}

// Resetting from header 100 with a null callback reaches the rows of kind 1 and the rows whose
// parent is kind 1, such as kind 11. Kind 13, whose parent is 11, keeps its value.
TEST_F (GroupFixture, ResettingAnOscillatorReachesOneLevelDown)
{
    for (int id = 100; id <= 189; ++id)
        values[id] = 0.9f;
    ParamGroups::resetGroupParams (table(), values, 100, nullptr);

    auto isDefault = [this] (int id) { return values[id] == (float) table().descriptors[id].defaultNormalised; };
    EXPECT_TRUE (isDefault (101));   // kind 1
    EXPECT_TRUE (isDefault (134));   // modulator, kind 11
    EXPECT_TRUE (isDefault (117));   // warp switch, parent 1
    EXPECT_TRUE (isDefault (173));   // extra amp env switch, parent 1
    EXPECT_FALSE (isDefault (137));  // modulator octave, kind 13 (parent 11)
    EXPECT_EQ (values[100], 0.9f);
}

TEST (LevelMeter, TakesTheReleaseShareRisingAndTheAttackShareFalling)
{
    // new = level + (input - level) x k: k the release at or above the level, the attack below.
    struct Case { float level, input; double attack, release; float expected; };
    // For example, the first row gives 0.5 + (1.0 - 0.5) x 0.8 = 0.9, and the second gives 0.5 +
    // (0.0 - 0.5) x 0.1 = 0.45.
    const Case cases[] = {
        { 0.5f, 1.0f, 0.1, 0.8, 0.9f },     // defaults, rising
        { 0.5f, 0.0f, 0.1, 0.8, 0.45f },    // defaults, falling
        { 0.4f, 0.4f, 0.3, 0.6, 0.4f },     // equal: stays
        { 0.2f, 0.9f, 0.0, 1.0, 0.9f },     // release 1: rises to the input at once
        { 0.9f, 0.2f, 0.0, 1.0, 0.9f },     // attack 0: never falls
        { 0.9f, 0.2f, 1.0, 0.0, 0.2f },     // attack 1: falls to the input at once
    };
    // The float comparison allows a few units of rounding, because the factors are doubles applied
    // to float levels.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (ParamGroups::vuMeterStep (c.level, c.input, c.attack, c.release), c.expected)
            << c.level << " -> " << c.input << " attack " << c.attack << " release " << c.release;
}
