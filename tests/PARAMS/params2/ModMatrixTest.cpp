/*
 * Tests for SoundMatrix, run against FakeHost, a MatrixHost that keeps values, stages, automatable
 * flags and names ("P" plus the id) in arrays and logs every apply. MatrixFixture attaches a
 * target flag array and switches the matrix on. It also points each source at its own 64-sample
 * buffer. run() calls runPass sample by sample, reads sources through readMatrixSource with a
 * curve reader that always returns 0.25, and collects what is applied. The tests cover summing
 * rows, bipolar sources, refresh rates, the kinds of source read, switching off, clamping and
 * naming, clicks, the source menu, and lists published while another thread reads them.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <map>
#include <thread>
#include <vector>
#include "PARAMS/ModMatrix.h"
#include "TestEnvironment.h"

namespace mod_matrix_test
{
// A small engine stand-in: a value table, a stage and an automatable flag per id,
// and a log of every parameter apply.
struct FakeHost : MatrixHost
{
    // Values for four sounds. The helpers below only write sound 0.
    float values[4][1024] {};
    int stages[1024] {};
    // Not zero-initialised. The constructor fills it with true, and tests clear single entries.
    bool automatable[1024];
    std::vector<juce::String> names;
    struct Apply { int sound, id; bool interactive; double delta; };
    std::vector<Apply> applies;
    MatrixPick pickState;
    bool rightButton = false, follower = false;
    int menuRow = -1, resetHeader = -1;

    FakeHost()
    {
        std::fill (std::begin (automatable), std::end (automatable), true);
        for (int i = 0; i < 1024; ++i)
            names.push_back ("P" + juce::String (i));
    }

    int definedParamCount() const override { return 610; }
    // Matrix ids: source/target are integers 0..127 / 0..1024, rate has choice values.
    double fromNormalised (int id, double x) const override
    {
        if (id == MatrixLayout::rateId)
        {
            static const double rates[] = { 1, 2, 4, 8, 16, 32, 64, 128, 256 };
            return rates[juce::jmin (8, (int) std::floor (9 * x))];
        }
        const int role = (id - MatrixLayout::firstSlotId) % 4;
        if (id >= MatrixLayout::firstSlotId && role == 0) return std::round (127 * x);
        if (id >= MatrixLayout::firstSlotId && role == 1) return std::round (1024 * x);
        if (id >= MatrixLayout::firstSlotId && role == 3) return -1 + 2 * x;
        return x > 0.5 ? 1.0 : 0.0;
    }
    // Identity, so stored values are always the normalised numbers the tests write.
    double toNormalised (int, double v) const override { return v; }
    bool isAutomatable (int id) const override { return automatable[id]; }
    int automationStage (int id) const override { return stages[id]; }
    const juce::String& paramName (int id) const override { return names[(size_t) id]; }
    float getValue (int s, int id) const override { return values[s][id]; }
    void setValue (int s, int id, float v) override { values[s][id] = v; }
    void applyParameter (int s, int id, bool interactive, double delta) override { applies.push_back ({ s, id, interactive, delta }); }
    bool unfoldSwitchesOn() const override { return true; }
    bool switchOffFolds() const override { return true; }
    bool isPolyFollower (int) const override { return follower; }
    bool pageRightButton() const override { return rightButton; }
    MatrixPick& pick() override { return pickState; }
    void resetGroupParams (int, int header) override { resetHeader = header; }
    void refreshParamPage (int) override {}
    void notifyParamChanged (int, int) override {}
    void openSourceMenu (int row, int) override { menuRow = row; }

    // Sets a matrix parameter from a value in units, as a preset or the host would.
    void set (SoundMatrix& m, int id, double normalised)
    {
        // Writes sound 0 only, then applies as a non-interactive change with delta 0.
        values[0][id] = (float) normalised;
        m.applyParam (*this, 0, id, false, 0.0);
    }
    // Encodes each setting so fromNormalised gives it back. An amount of 0.5 is stored as 0.75,
    // which reads back as -1 + 1.5 = 0.5. A target of 68 is stored as 68/1024.
    void setRow (SoundMatrix& m, int row, int source, int target, bool bipolar, float amount)
    {
        set (m, MatrixLayout::sourceId (row), source / 127.0);
        set (m, MatrixLayout::targetId (row), target / 1024.0);
        set (m, MatrixLayout::bipolarId (row), bipolar ? 1.0 : 0.0);
        set (m, MatrixLayout::amountId (row), (amount + 1.0) / 2.0);
    }
};

struct MatrixFixture : ::testing::Test
{
    FakeHost host;
    SoundMatrix matrix;
    std::uint8_t flags[1024] {};
    float sources[MatrixLayout::sourceCount][64] {};
    const float* sourcePtrs[MatrixLayout::sourceCount];

    void SetUp() override
    {
        // Attached before the matrix is switched on, so every target flag change reaches this
        // array.
        matrix.attachTargetFlags (flags);
        for (int c = 0; c < MatrixLayout::sourceCount; ++c)
            sourcePtrs[c] = sources[c];
        // Every test starts with the matrix on.
        host.set (matrix, MatrixLayout::onId, 1.0);
    }

    // Runs stage `stage` over n samples; returns the applied (sample, id, delta) triples.
    std::vector<std::tuple<int, int, double>> run (int stage, int n)
    {
        std::vector<std::tuple<int, int, double>> out;
        for (int j = 0; j < n; ++j)
            matrix.runPass (stage, j,
                            [&] (int code, int sample) { return readMatrixSource (sourcePtrs, code, sample, [] (int, int) { return 0.25f; }); },
                            [&] (int id, double delta) { out.emplace_back (j, id, delta); });
        return out;
    }
};
} // namespace
using namespace mod_matrix_test;

// Row 0 gives 0.5 × 0.5 = 0.25 and row 3 gives 1 × -0.25 = -0.25. The single apply on 68 carries
// their sum, 0. The stage mask has bits 0 and 3 set.
TEST_F (MatrixFixture, TwoRowsOnOneTargetSumTheirContributions)
{
    host.stages[68] = 1;
    for (auto& v : sources[0]) v = 0.5f;   // Lfo 0
    for (auto& v : sources[1]) v = 1.0f;   // Lfo 1
    host.setRow (matrix, 0, 0, 68, false, 0.5f);
    host.setRow (matrix, 3, 1, 68, false, -0.25f);

    const auto& lists = matrix.listsForAudio();
    ASSERT_EQ (lists.stageCount[1], 1);
    EXPECT_EQ (lists.maskOf (1, 68), (1u << 0) | (1u << 3));
    EXPECT_EQ (flags[68], 1);

    auto applied = run (1, 1);
    ASSERT_EQ (applied.size(), 1u);
    EXPECT_EQ (std::get<1> (applied[0]), 68);
    EXPECT_NEAR (std::get<2> (applied[0]), 0.5 * 0.5 - 0.25, 1e-6);
    EXPECT_FLOAT_EQ (matrix.rows[0].lastContribution, 0.25f);
    EXPECT_FLOAT_EQ (matrix.rows[3].lastContribution, -0.25f);
}

// A bipolar source at 0.5 sits at the centre, so at full amount it still adds 0.
TEST_F (MatrixFixture, BipolarSourceAtHalfContributesNothing)
{
    host.stages[400] = 3;
    for (auto& v : sources[14]) v = 0.5f;
    host.setRow (matrix, 0, 14, 400, true, 1.0f);
    auto applied = run (3, 1);
    ASSERT_EQ (applied.size(), 1u);
    EXPECT_DOUBLE_EQ (std::get<2> (applied[0]), 0.0);
}

// Rate 8 over 64 samples gives 8 applies at samples 0, 8, …, 56. Each apply reads the source at
// its own sample, so the fourth apply (i = 3) is at sample 24 and carries 24/64 = 0.375.
TEST_F (MatrixFixture, RefreshRateEightAppliesOnEveryEighthSample)
{
    host.stages[2] = 2;
    for (int j = 0; j < 64; ++j) sources[0][j] = (float) j / 64.0f;
    host.setRow (matrix, 0, 0, 2, false, 1.0f);
    host.set (matrix, MatrixLayout::rateId, 3.0 / 9.0 + 0.01);   // choice "8"
    ASSERT_EQ (matrix.matrixRefreshRate, 8);

    auto applied = run (2, 64);
    ASSERT_EQ (applied.size(), 8u);
    for (size_t i = 0; i < applied.size(); ++i)
    {
        EXPECT_EQ (std::get<0> (applied[i]), (int) i * 8);
        EXPECT_NEAR (std::get<2> (applied[i]), (double) i * 8 / 64.0, 1e-6);   // the source at that very sample
    }
}

TEST_F (MatrixFixture, SourcesAreReadPerSamplePerBlockOrFromCurves)
{
    host.stages[10] = 5;
    sources[18][0] = 0.75f; sources[18][5] = 0.0f;   // pitch bend: element 0 for the block
    host.setRow (matrix, 0, 18, 10, false, 1.0f);
    host.setRow (matrix, 1, 34, 10, false, 1.0f);    // cv-0: the curve reader's 0.25
    auto applied = run (5, 6);
    ASSERT_EQ (applied.size(), 6u);
    EXPECT_NEAR (std::get<2> (applied[5]), 1.0, 1e-6);
}

TEST_F (MatrixFixture, SwitchingOffEmptiesListsAndReappliesTargets)
{
    host.stages[68] = 1;
    host.stages[400] = 3;
    host.automatable[400] = false;
    host.setRow (matrix, 0, 0, 68, false, 1.0f);
    host.setRow (matrix, 1, 0, 400, false, 1.0f);
    // Both targets are listed, including the non-automatable 400.
    ASSERT_EQ (matrix.listsForAudio().targetCount, 2);

    host.applies.clear();
    host.set (matrix, MatrixLayout::onId, 0.0);

    const auto& lists = matrix.listsForAudio();
    EXPECT_EQ (lists.targetCount, 0);
    for (int s = 0; s < MatrixLayout::stageCount; ++s)
        EXPECT_EQ (lists.stageCount[s], 0);
    EXPECT_EQ (flags[68], 0);
    ASSERT_EQ (host.applies.size(), 1u);               // only the automatable target
    EXPECT_EQ (host.applies[0].id, 68);
    EXPECT_EQ (host.applies[0].delta, 0.0);
    EXPECT_FALSE (host.applies[0].interactive);
    // With the matrix off, a pass applies nothing.
    EXPECT_TRUE (run (1, 4).empty());
}

// Target 15 sits in stage 0's list, but a pass never applies it.
TEST_F (MatrixFixture, NonAutomatableTargetsAreListedButNeverModulated)
{
    host.stages[15] = 0;
    host.automatable[15] = false;
    host.setRow (matrix, 0, 0, 15, false, 1.0f);
    EXPECT_TRUE (matrix.listsForAudio().stageContains (0, 15));
    EXPECT_TRUE (run (0, 4).empty());
}

TEST_F (MatrixFixture, RowSettingsAreClampedAndNamed)
{
    // Source 60 is clamped to 52, the last code, named "Comp sc".
    host.set (matrix, MatrixLayout::sourceId (0), 60.0 / 127.0);
    EXPECT_EQ (matrix.rows[0].source, 52);
    EXPECT_EQ (matrix.rows[0].sourceName, "Comp sc");

    host.set (matrix, MatrixLayout::targetId (0), 68.0 / 1024.0);
    EXPECT_EQ (matrix.rows[0].targetName, "P68");
    EXPECT_EQ (matrix.rows[0].active, 1);

    host.set (matrix, MatrixLayout::amountId (0), 1.0);
    // A target of 0 makes the row inactive, names it "+" and leaves no targets in the lists.
    host.set (matrix, MatrixLayout::targetId (0), 0.0);
    EXPECT_EQ (matrix.rows[0].active, 0);
    EXPECT_EQ (matrix.rows[0].targetName, "+");
    EXPECT_EQ (matrix.listsForAudio().targetCount, 0);   // a target of 0 feeds nothing
}

// An interactive click on a target slot starts a pick on that slot, with the amount slot two ids
// further on, but leaves the row's target at 68. A click with the right button down ends the pick
// instead, clears the target and zeroes the stored value.
TEST_F (MatrixFixture, InteractiveTargetClickTogglesThePickAndRightButtonClears)
{
    host.setRow (matrix, 2, 0, 68, false, 1.0f);
    const int t = MatrixLayout::targetId (2);
    host.values[0][t] = 0.0001f;
    matrix.applyParam (host, 0, t, true, 0.0);
    EXPECT_EQ (host.pickState.pickActive, 1);
    EXPECT_EQ (host.pickState.pickTargetParam, t);
    EXPECT_EQ (host.pickState.pickAmountParam, t + 2);
    EXPECT_EQ (matrix.rows[2].target, 68);               // a click does not set the target

    host.rightButton = true;
    matrix.applyParam (host, 0, t, true, 0.0);
    EXPECT_EQ (host.pickState.pickActive, 0);
    EXPECT_EQ (matrix.rows[2].target, 0);
    EXPECT_EQ (host.values[0][t], 0.0f);
}

// An interactive click on a source opens the menu for row 1 and leaves the source at 0. When the
// host reports a poly follower, the stored value is taken directly as source 5 and no menu opens.
TEST_F (MatrixFixture, InteractiveSourceClickOpensTheMenuUnlessPolyFollower)
{
    const int s = MatrixLayout::sourceId (1);
    host.values[0][s] = 5.0f / 127.0f;
    matrix.applyParam (host, 0, s, true, 0.0);
    EXPECT_EQ (host.menuRow, 1);
    EXPECT_EQ (matrix.rows[1].source, 0);

    host.menuRow = -1;
    host.follower = true;
    matrix.applyParam (host, 0, s, true, 0.0);
    EXPECT_EQ (host.menuRow, -1);
    EXPECT_EQ (matrix.rows[1].source, 5);
}

TEST_F (MatrixFixture, ListsRebuiltWhileTheAudioSideReadsStayConsistent)
{
    // The audio side holds its lists until it asks again; a rebuild never writes into them.
    host.stages[68] = 1;
    host.setRow (matrix, 0, 0, 68, false, 1.0f);
    // A reference to the lists published at this point. The rebuilds below must not write into it.
    const auto& held = matrix.listsForAudio();
    ASSERT_EQ (held.stageCount[1], 1);

    for (int i = 0; i < 5; ++i)
        host.set (matrix, MatrixLayout::targetId (0), (i % 2 == 0 ? 0 : 68) / 1024.0);
    EXPECT_EQ (held.stageCount[1], 1);
    EXPECT_EQ (held.stageIds[1][0], 68);
    EXPECT_EQ (matrix.listsForAudio().stageCount[1], 0);   // the newest published state
}

// Sources map to menu groups by code, from group 0 for code 3 up to group 8 for code 52.
TEST (MatrixSourceMenu, GroupsTheFiftyThreeSources)
{
    EXPECT_EQ (matrixSourceMenuGroup (3), 0);
    EXPECT_EQ (matrixSourceMenuGroup (17), 3);
    EXPECT_EQ (matrixSourceMenuGroup (33), 6);
    EXPECT_EQ (matrixSourceMenuGroup (49), 7);
    EXPECT_EQ (matrixSourceMenuGroup (52), 8);

    auto menu = buildMatrixSourceMenu (21);
    juce::PopupMenu::MenuItemIterator it (menu, true);
    int items = 0;
    juce::String current;
    while (it.next())
    {
        auto& item = it.getItem();
        // Counts leaf items only: submenu entries and items with id 0 or below are skipped. The
        // current source, 21, is the one drawn in the highlight colour.
        if (item.subMenu == nullptr && item.itemID > 0)
        {
            ++items;
            if (item.colour == juce::Colour (0xFF00FF80))
                current = item.text;
        }
    }
    EXPECT_EQ (items, 53);
    EXPECT_EQ (current, "Macro 0");
    EXPECT_EQ (matrixSourceName (0), "Lfo 0");
    // Code 99 reads as the last source's name, as with clamping.
    EXPECT_EQ (matrixSourceName (99), "Comp sc");
}

TEST_F (MatrixFixture, AudioSideNeverSeesAHalfBuiltList)
{
    // The writer flips between two row set-ups; every list the audio side takes must be
    // exactly one of the two, never a mixture or a list being written.
    host.stages[68] = 1;
    host.stages[2] = 2;
    host.stages[400] = 3;

    // Setup A: both rows on 68, giving one target in stage 1 with mask 0x3.
    auto isSetupA = [] (const MatrixTargetLists& l)
    {
        return l.targetCount == 1 && l.stageCount[1] == 1 && l.stageIds[1][0] == 68 && l.stageMasks[1][0] == 0x3
               && l.stageCount[2] == 0 && l.stageCount[3] == 0;
    };
    // Setup B: row 0 on 2 in stage 2 (mask 0x1) and row 1 on 400 in stage 3 (mask 0x2), giving two
    // targets.
    auto isSetupB = [] (const MatrixTargetLists& l)
    {
        return l.targetCount == 2 && l.stageCount[1] == 0 && l.stageCount[2] == 1 && l.stageIds[2][0] == 2
               && l.stageMasks[2][0] == 0x1 && l.stageCount[3] == 1 && l.stageIds[3][0] == 400 && l.stageMasks[3][0] == 0x2;
    };

    // Setup A: rows 0 and 1 on 68. Setup B: row 0 on 2, row 1 on 400. The rows change
    // with the lists briefly off, so a list is only ever built from one whole setup.
    auto setup = [this] (bool a)
    {
        // Writes the rows directly, then publishes once through rebuildTargets, so each published
        // list comes from one whole setup.
        matrix.rows[0].target = a ? 68 : 2;
        matrix.rows[1].target = a ? 68 : 400;
        matrix.rebuildTargets (host);
    };
    setup (true);

    std::atomic<bool> done { false };
    std::atomic<int> bad { 0 }, seen { 0 };
    std::thread audio ([&]
    {
        while (! done.load())
        {
            // Takes the lists afresh each pass, as the audio side does, and counts any that match
            // neither setup.
            const auto& l = matrix.listsForAudio();
            if (! isSetupA (l) && ! isSetupB (l))
                bad.fetch_add (1);
            seen.fetch_add (1);
        }
    });

    // The rebuilds overlap reads whatever the scheduler does: they start once the audio side
    // reads, and go on until it has taken lists beside them (the guard only catches a hang).
    const bool reading = waitUntil ([&] { return seen.load() > 0; });
    const int before = seen.load();
    const auto guard = juce::Time::getMillisecondCounter() + (juce::uint32) hangGuardMs;
    // Runs at least 200000 rebuilds. It then keeps going until the reader has taken 1000 more
    // lists since rebuilding began, or until hangGuardMs has passed.
    for (int i = 0; reading && (i < 200000 || (seen.load() < before + 1000 && juce::Time::getMillisecondCounter() < guard)); ++i)
        setup (i % 2 == 1);
    done.store (true);
    audio.join();

    ASSERT_TRUE (reading) << "the audio side never read";
    EXPECT_EQ (bad.load(), 0);
    // Proves the reads really overlapped the rebuilds, not just ran before or after them.
    EXPECT_GE (seen.load(), before + 1000);
}
