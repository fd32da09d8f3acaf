#pragma once

class DataManager;

// The modulation matrix and the parameter groups on the engine object: the matrix
// parameter apply, the target lists, the per-sample pass of a render stage, the source
// menu, and the group services on the current sound.
namespace MatrixEngine
{
    // Start-up, after the parameter tables and the sounds' values are in place: builds the
    // shared target names and brings every sound's matrix in line with its stored values.
    void initMatrices (DataManager& engine);

    // A matrix parameter (530..597) of `sound` was applied; the parameter apply routes
    // these ids here.
    void applyMatrixParam (DataManager& engine, int sound, int id, bool interactive, double delta);
    void rebuildMatrixTargets (DataManager& engine, int sound);
    void reapplyMatrixTargets (DataManager& engine, int sound, int row, bool all);

    // The pass of render stage `stage` (0..5) for `sound` at `sample` of the block:
    // applies each modulated target with the sum of its rows. Audio thread; no allocation.
    void runMatrixStage (DataManager& engine, int sound, int stage, int sample) noexcept;

    // The source pop-up menu of `row` for source parameter `sourceParam`, current sound.
    // Message thread.
    void showSourceMenu (DataManager& engine, int row, int sourceParam);
    // What choosing menu item `itemId` does (0: dismissed).
    void takeSourceMenuChoice (DataManager& engine, int sourceParam, int itemId);
}

namespace GroupEngine
{
    bool isParamGroupOn (const DataManager& engine, int id);
    bool isGroupOn (const DataManager& engine, int kind);
    bool isGroupDeployed (const DataManager& engine, int kind);
    int getParentGroupKind (const DataManager& engine, int id, bool ownWhenNone);
    bool isTopLevelParam (const DataManager& engine, int id);
    int lastShownParamOfGroup (const DataManager& engine, int kind);

    // Refreshes the engine's on/deployed cache of one sound.
    void refreshGroupFlags (DataManager& engine, int sound);

    // Resets the group of header `headerId` of `sound` to its defaults and applies them.
    void resetGroupParams (DataManager& engine, int sound, int headerId);

    // One level-meter step with the preferences' coefficients, and the master meter reset.
    // The meters pass their new input level first and their displayed level second, so a
    // rising display keeps "Vu attack" of itself and a falling one "Vu release".
    float vuMeterStep (const DataManager& engine, float level, float input);
    void resetMasterMeters (DataManager& engine);
}
