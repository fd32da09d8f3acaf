/*
 * Tests for MatrixEngine and GroupEngine run against a full DataManager. The fixture builds the
 * parameter tables, sets every sound value to its default and records each call reaching
 * applySoundParam. It also points source 0 of sound 0's matrix at a local LFO buffer. set() stores
 * a value and applies it the way a preset would, so matrix state, target flags and audio lists
 * follow. The tests cover per-sample stage runs, switching off, clearing, the source menu, group
 * reset and meters, start-up initialisation and the final mix.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ENGINE/DataManager.h"
#include "PARAMS/ModMatrixEngine.h"

#include <memory>
#include <vector>

namespace matrix_engine_test
{
    // An engine with its parameter tables, every value at its default, and a parameter
    // apply that records what reaches it.
    struct EngineFixture : ::testing::Test
    {
        // One recorded call to the engine's parameter apply.
        struct Apply { int sound, id; bool interactive; double delta; };
        std::unique_ptr<DataManager> engine = std::make_unique<DataManager>();
        std::vector<Apply> applies;
        // Zeroed sample buffer that the fixture wires to matrix source 0 (Lfo 0) of sound 0. Tests
        // fill it before running stages.
        float lfo0[DataManager::maxBlockSize] {};

        void SetUp() override
        {
            // Must come first, because the defaults written just below are read from soundParams.
            engine->buildParamTables();
            for (int s = 0; s < DataManager::numSounds; ++s)
                for (int id = 0; id < DataManager::numSoundParams; ++id)
                    engine->soundParamValues[s][id] = (float) engine->soundParams[id].defaultNormalised;
            // Replaces the engine's apply, so calls are logged rather than acted on.
            engine->applySoundParam = [this] (int s, int id, bool interactive, double delta)
            {
                applies.push_back ({ s, id, interactive, delta });
            };
            engine->soundMatrices[0].sourceBuffers[0] = lfo0;
        }

        // Stores a matrix setting in units and applies it as a preset or the host would.
        void set (int sound, int id, double units)
        {
            // Goes through toNormalised, so callers pass values in units, such as 68 for a target
            // id.
            engine->soundParamValues[sound][id] = (float) engine->soundParams[id].toNormalised (units);
            MatrixEngine::applyMatrixParam (*engine, sound, id, false, 0.0);
        }
    };
}
using namespace matrix_engine_test;

// Two rows drive target 68 from Lfo 0 with amounts 0.5 and 0.25 at rate 1. Each sample, the offset
// must equal 0.75 × the source, so sample 8 gives 0.75 × 8/16 = 0.375.
TEST_F (EngineFixture, RowsApplyAtSampleResolutionThroughTheParameterApply)
{
    set (0, MatrixLayout::onId, 1);
    set (0, MatrixLayout::rateId, 1);                  // every sample
    set (0, MatrixLayout::sourceId (0), 0);            // Lfo 0
    set (0, MatrixLayout::targetId (0), 68);           // FLT cutoff, stage 1
    set (0, MatrixLayout::amountId (0), 0.5);
    set (0, MatrixLayout::sourceId (1), 0);
    set (0, MatrixLayout::targetId (1), 68);
    set (0, MatrixLayout::amountId (1), 0.25);
    ASSERT_EQ (engine->soundMatrices[0].matrixRefreshRate, 1);
    EXPECT_EQ (engine->matrixTargetFlags[0][68], 1);
    EXPECT_EQ (engine->soundMatrices[0].rows[0].targetName, "FLT cutoff");

    for (int j = 0; j < 16; ++j)
        lfo0[j] = (float) j / 16.0f;

    // The matrix applies through the engine's parameter apply, which keeps each call's
    // modulation offset: only stage 1 holds the target, and it sums both rows per sample.
    auto& offset = engine->soundParamMods[0][68];
    for (int j = 0; j < 16; ++j)
    {
        // The -1 sentinel shows whether a stage wrote the offset at all.
        offset = -1.0f;
        for (int stage = 0; stage < MatrixLayout::stageCount; ++stage)
            if (stage != 1)
                MatrixEngine::runMatrixStage (*engine, 0, stage, j);
        EXPECT_EQ (offset, -1.0f) << j;
        MatrixEngine::runMatrixStage (*engine, 0, 1, j);
        EXPECT_NEAR (offset, 0.75 * j / 16.0, 1e-6) << j;
    }
}

// Turning the matrix off reapplies target 2 once with delta 0, which removes its modulation.
// Target 15 is not reapplied because it is not automatable. The flags and audio lists are then
// empty.
TEST_F (EngineFixture, SwitchingTheMatrixOffReappliesTargetsAndClearsFlags)
{
    set (0, MatrixLayout::onId, 1);
    set (0, MatrixLayout::targetId (0), 2);            // Patch volume
    set (0, MatrixLayout::targetId (1), 15);           // not automatable: listed, never applied
    applies.clear();

    set (0, MatrixLayout::onId, 0);
    ASSERT_EQ (applies.size(), 1u);
    EXPECT_EQ (applies[0].id, 2);
    EXPECT_EQ (applies[0].delta, 0.0);
    EXPECT_EQ (engine->matrixTargetFlags[0][2], 0);
    EXPECT_EQ (engine->soundMatrices[0].listsForAudio().targetCount, 0);
}

// Clear resets row 3 to target 0 and amount 0 and drops target 68's flag. matrixOn stays 1, and
// paramsChanged is raised.
TEST_F (EngineFixture, ClearResetsTheRowsButKeepsTheMatrixOn)
{
    set (0, MatrixLayout::onId, 1);
    set (0, MatrixLayout::targetId (3), 68);
    set (0, MatrixLayout::amountId (3), 1.0);

    engine->soundParamValues[0][MatrixLayout::clearId] = 1.0f;
    MatrixEngine::applyMatrixParam (*engine, 0, MatrixLayout::clearId, true, 0.0);

    EXPECT_EQ (engine->soundMatrices[0].rows[3].target, 0);
    EXPECT_EQ (engine->soundMatrices[0].rows[3].amount, 0.0f);
    EXPECT_EQ (engine->soundMatrices[0].matrixOn, 1);
    EXPECT_EQ (engine->matrixTargetFlags[0][68], 0);
    EXPECT_TRUE (engine->paramsChanged);
}

TEST_F (EngineFixture, SourceMenuChoiceSetsTheCurrentSoundsRow)
{
    engine->currentSound = 2;
    // Menu item ids are one above the source codes, so item 22 selects code 21. Item 0 means the
    // menu was dismissed and leaves the row as it was.
    MatrixEngine::takeSourceMenuChoice (*engine, MatrixLayout::sourceId (4), 22);   // item 22: code 21
    EXPECT_EQ (engine->soundMatrices[2].rows[4].source, 21);
    EXPECT_EQ (engine->soundMatrices[2].rows[4].sourceName, "Macro 0");
    MatrixEngine::takeSourceMenuChoice (*engine, MatrixLayout::sourceId (4), 0);    // dismissed
    EXPECT_EQ (engine->soundMatrices[2].rows[4].source, 21);
}

// The group services read currentSound, here 1. Setting ids 60 and 61 to 1 makes group 17 on and
// deployed, and id 81 belongs to group 17.
TEST_F (EngineFixture, GroupResetAppliesDefaultsAndGroupServicesReadTheCurrentSound)
{
    engine->currentSound = 1;
    engine->soundParamValues[1][60] = 1.0f;
    engine->soundParamValues[1][61] = 1.0f;
    engine->soundParamValues[1][68] = 0.9f;
    EXPECT_TRUE (GroupEngine::isGroupOn (*engine, 17));
    EXPECT_TRUE (GroupEngine::isGroupDeployed (*engine, 17));
    EXPECT_FALSE (GroupEngine::isGroupOn (*engine, 9));
    EXPECT_EQ (GroupEngine::getParentGroupKind (*engine, 81, false), 17);

    applies.clear();
    // Resetting the group headed by 60 puts id 68 back to its default and routes applies for sound
    // 1. The header value itself and the deployed flag stay as they were.
    GroupEngine::resetGroupParams (*engine, 1, 60);
    EXPECT_FLOAT_EQ (engine->soundParamValues[1][68], (float) engine->soundParams[68].defaultNormalised);
    EXPECT_EQ (engine->soundParamValues[1][60], 1.0f);
    ASSERT_FALSE (applies.empty());
    EXPECT_EQ (applies.front().sound, 1);
    EXPECT_EQ (engine->groupFlags[1].deployed[17], 1);

    // "Vu release" 0.8 of the way up, "Vu attack" 0.1 of the way down.
    EXPECT_FLOAT_EQ (GroupEngine::vuMeterStep (*engine, 0.5f, 1.0f), 0.9f);
    // Falling from 0.5 towards 0, 0.1 of the gap is 0.05, giving 0.45. Rising towards 1, 0.8 of
    // the gap gives 0.9.
    EXPECT_FLOAT_EQ (GroupEngine::vuMeterStep (*engine, 0.5f, 0.0f), 0.45f);

    // The master meter reset holds the last peaks and restarts the trackers, glide included.
    for (auto* tracker : { &engine->master.left, &engine->master.right })
    {
        tracker->peak = 0.8;
        tracker->average = 0.3;
        tracker->steps = 7;
    }
    // Each tracker's peak moves into heldPeak (0.8). Peak and average restart at 0.001, and steps
    // restarts at 0.
    GroupEngine::resetMasterMeters (*engine);
    for (auto* tracker : { &engine->master.left, &engine->master.right })
    {
        EXPECT_DOUBLE_EQ (tracker->heldPeak, 0.8);
        EXPECT_DOUBLE_EQ (tracker->peak, 0.001);
        EXPECT_DOUBLE_EQ (tracker->average, 0.001);
        EXPECT_EQ (tracker->steps, 0);
    }
}

// Values are only stored here, not applied. initMatrices must bring sound 3's matrix up to date
// from them: on, rate 8, source 34 named "cv-0" and target 400 with its flag set. Sound 0 stays
// off with its default rate.
TEST_F (EngineFixture, StartUpBringsEveryMatrixInLineWithItsStoredValues)
{
    auto store = [this] (int s, int id, double units)
    {
        engine->soundParamValues[s][id] = (float) engine->soundParams[id].toNormalised (units);
    };
    store (3, MatrixLayout::onId, 1);
    store (3, MatrixLayout::sourceId (2), 34);
    store (3, MatrixLayout::targetId (2), 400);
    store (3, MatrixLayout::rateId, 8);

    MatrixEngine::initMatrices (*engine);

    const auto& m = engine->soundMatrices[3];
    EXPECT_EQ (m.matrixOn, 1);
    EXPECT_EQ (m.matrixRefreshRate, 8);
    EXPECT_EQ (m.rows[2].source, 34);
    EXPECT_EQ (m.rows[2].sourceName, "cv-0");
    EXPECT_EQ (m.rows[2].targetName, "Drive post volume");
    EXPECT_EQ (engine->matrixTargetFlags[3][400], 1);
    EXPECT_EQ (engine->soundMatrices[0].matrixOn, 0);
    EXPECT_EQ (engine->soundMatrices[0].matrixRefreshRate, 4);   // the default, once 533 is applied
}

// Id firstId set to 1 deploys the matrix, so the final mix runs its rows. With rate 2, only
// samples 0 and 2 apply. With the bipolar Lfo 0 held at 1 and amount 0.5, the pan offset is 0.5 on
// those samples.
TEST_F (EngineFixture, TheFinalMixRunsTheRowsOfADeployedMatrix)
{
    auto store = [this] (int id, double units)
    {
        engine->soundParamValues[0][id] = (float) engine->soundParams[id].toNormalised (units);
    };
    store (MatrixLayout::firstId, 1);
    store (MatrixLayout::onId, 1);
    store (MatrixLayout::rateId, 2);
    store (MatrixLayout::sourceId (0), 0);
    store (MatrixLayout::targetId (0), 604);          // Pan, a final-mix parameter
    store (MatrixLayout::bipolarId (0), 1);
    store (MatrixLayout::amountId (0), 0.5);
    MatrixEngine::initMatrices (*engine);

    for (int j = 0; j < 4; ++j)
        lfo0[j] = 1.0f;
    auto& offset = engine->soundParamMods[0][604];
    for (int j = 0; j < 4; ++j)
    {
        offset = -1.0f;
        engine->runFinalMixStage (0, j);
        if (j % 2 == 0)                                // rate 2: samples 0 and 2
            EXPECT_NEAR (offset, 0.5, 1e-6) << j;      // bipolar 1 -> 1, times 0.5
        else
            EXPECT_EQ (offset, -1.0f) << j;
    }

    // Folded, the matrix leaves the final mix alone.
    engine->soundParamValues[0][MatrixLayout::firstId] = 0.0f;
    // Folding is applied like any other matrix parameter, after which runFinalMixStage must leave
    // the pan offset untouched.
    MatrixEngine::applyMatrixParam (*engine, 0, MatrixLayout::firstId, false, 0.0);
    offset = -1.0f;
    engine->runFinalMixStage (0, 0);
    EXPECT_EQ (offset, -1.0f);
}
