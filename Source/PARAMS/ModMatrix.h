#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <cstdint>
#include <functional>

// Per-sound modulation matrix: 16 rows, each adding (source x amount) to the
// normalised value of one target parameter of the same sound.

namespace MatrixLayout
{
    constexpr int rowCount       = 16;
    constexpr int sourceCount    = 53;   // source codes 0..52
    constexpr int maxSourceCode  = 52;
    constexpr int stageCount     = 6;    // automation stages 0..5
    constexpr int firstId        = 530;  // deploy switch (group header)
    constexpr int onId           = 531;
    constexpr int clearId        = 532;
    constexpr int rateId         = 533;
    constexpr int firstSlotId    = 534;  // row r: source 534+4r, target +1, bipolar +2, amount +3
    constexpr int lastId         = 597;
    constexpr int paramCount     = lastId - firstId + 1;   // 68
    constexpr int maxTargetId    = 1023;

    constexpr int sourceId (int row) noexcept  { return firstSlotId + 4 * row; }
    constexpr int targetId (int row) noexcept  { return firstSlotId + 4 * row + 1; }
    constexpr int bipolarId (int row) noexcept { return firstSlotId + 4 * row + 2; }
    constexpr int amountId (int row) noexcept  { return firstSlotId + 4 * row + 3; }

    // Source codes read as curves of the sound, and those held for a whole block.
    constexpr bool isCurveSource (int code) noexcept { return code >= 34 && code <= 49; }
    constexpr bool isBlockSource (int code) noexcept { return code >= 17 && code <= 19; }
}

// The 36 ids every sound slot keeps: first, on, last, first slot, 16 sources, 16 targets.
struct MatrixIds
{
    std::int32_t first = MatrixLayout::firstId;
    std::int32_t onSwitch = MatrixLayout::onId;
    std::int32_t last = MatrixLayout::lastId;
    std::int32_t firstSlot = MatrixLayout::firstSlotId;
    std::int32_t sources[MatrixLayout::rowCount] {};
    std::int32_t targets[MatrixLayout::rowCount] {};

    static MatrixIds standard() noexcept;
};
static_assert (sizeof (MatrixIds) == 36 * 4, "MatrixIds holds 36 int32");

struct MatrixRow
{
    std::int32_t source = 0;          // 0..52
    std::int32_t target = 0;          // parameter id, 0 none
    std::uint8_t bidirectional = 0;   // source mapped from 0..1 to -1..1
    float amount = 0.0f;              // -1..1
    juce::String sourceName;
    juce::String targetName { "+" };
    std::uint8_t active = 0;          // target > 0
    float lastContribution = 0.0f;
    std::uint8_t reserved[32] {};
};

// Drag-to-target pick state shared with the parameters page mouse handling, and the
// two outside states the matrix apply reads: the page gesture's button and poly mode.
struct MatrixPick
{
    std::uint8_t pickActive = 0;
    int pickTargetParam = 0;
    int pickAmountParam = 0;
    float pickDelta = 0.0f;

    bool pageRightButton = false;   // the page gesture in progress uses the right button
    bool polyModeOn = false;        // in poly mode sounds 1..3 take source/target clicks as values
};

// One consistent set of stage target lists. Fixed capacity: 16 rows give at most
// 16 distinct targets, so nothing here ever grows.
struct MatrixTargetLists
{
    int stageCount[MatrixLayout::stageCount] {};
    std::int16_t stageIds[MatrixLayout::stageCount][MatrixLayout::rowCount] {};
    std::uint16_t stageMasks[MatrixLayout::stageCount][MatrixLayout::rowCount] {};
    std::uint8_t stageAutomatable[MatrixLayout::stageCount][MatrixLayout::rowCount] {};
    int targetCount = 0;
    std::int16_t targetList[MatrixLayout::rowCount] {};

    bool stageContains (int stage, int id) const noexcept;
    std::uint16_t maskOf (int stage, int id) const noexcept;
};

// What the matrix needs from the engine around it: the descriptor table, the
// value table, the parameter apply and the editor side effects.
class MatrixHost
{
public:
    virtual ~MatrixHost() = default;

    virtual int definedParamCount() const = 0;
    virtual double fromNormalised (int id, double normalised) const = 0;
    virtual double toNormalised (int id, double value) const = 0;
    virtual bool isAutomatable (int id) const = 0;
    virtual int automationStage (int id) const = 0;
    // Must stay referenced elsewhere for the engine's lifetime: rows copy it by reference count.
    virtual const juce::String& paramName (int id) const = 0;

    virtual float getValue (int sound, int id) const = 0;
    virtual void setValue (int sound, int id, float normalised) = 0;
    virtual void applyParameter (int sound, int id, bool interactive, double delta) = 0;

    virtual bool unfoldSwitchesOn() const = 0;     // first apply flag
    virtual bool switchOffFolds() const = 0;       // second apply flag
    virtual bool isPolyFollower (int sound) const = 0;
    virtual bool pageRightButton() const = 0;
    virtual MatrixPick& pick() = 0;

    virtual void resetGroupParams (int sound, int headerId) = 0;
    virtual void refreshParamPage (int id) = 0;    // -1: the whole page
    virtual void notifyParamChanged (int sound, int id) = 0;
    virtual void openSourceMenu (int row, int sourceParam) = 0;
};

// Source names as framework strings, built once, so that a row takes its name by
// reference count and never allocates on the audio thread.
const juce::String& matrixSourceName (int code);
// The target name of a row without a target, "+".
const juce::String& noTargetName();

// The matrix state of one sound.
class SoundMatrix
{
public:
    SoundMatrix();

    MatrixIds ids;

    // The sound's modulation sources: one block buffer per source code (null reads 0),
    // filled at start-up; curve sources (codes 34..49) are read through curveSource.
    const float* sourceBuffers[MatrixLayout::sourceCount] {};
    std::function<float (int curve, int sample)> curveSource;

    std::uint8_t matrixDeployed = 0;
    std::uint8_t matrixOn = 0;
    std::int32_t matrixRefreshRate = 1;
    MatrixRow rows[MatrixLayout::rowCount];

    // A matrix parameter (530..597) of `sound` was applied.
    void applyParam (MatrixHost& host, int sound, int id, bool interactive, double delta);

    // Rebuilds the target flags and the stage lists. Safe to call from the message
    // thread and the audio thread while the audio thread runs passes: lists are built
    // aside and published with one atomic exchange, nothing is allocated or freed.
    void rebuildTargets (MatrixHost& host);

    // Re-applies the target of one row (or of all rows) without modulation.
    void reapplyTargets (MatrixHost& host, int sound, int row, bool all);

    // Returns to the state of a new sound: folded, off, rate 1, empty rows and lists.
    void reset();

    // The sound's row of the engine's 1,024 modulated-parameter flags (may be null).
    void attachTargetFlags (std::uint8_t* flags) noexcept { modulatedFlags = flags; }

    // Audio thread: the newest published lists (the one reader of the lists).
    const MatrixTargetLists& listsForAudio() noexcept;

    // One pass of stage `stage` at `sample`. source (code, sample) -> float;
    // apply (id, delta) is called for automatable targets only.
    template <typename SourceFn, typename ApplyFn>
    void runPass (int stage, int sample, SourceFn&& source, ApplyFn&& apply) noexcept
    {
        if (matrixOn == 0 || stage < 0 || stage >= MatrixLayout::stageCount)
            return;
        const int rate = matrixRefreshRate > 0 ? matrixRefreshRate : 1;
        if (sample % rate != 0)
            return;

        const auto& lists = listsForAudio();
        for (int i = 0; i < lists.stageCount[stage]; ++i)
        {
            const std::uint16_t mask = lists.stageMasks[stage][i];
            double sum = 0.0;
            for (int r = 0; r < MatrixLayout::rowCount; ++r)
            {
                if ((mask & (1u << r)) == 0)
                    continue;
                auto& row = rows[r];
                float v = source (juce::jlimit (0, MatrixLayout::maxSourceCode, (int) row.source), sample);
                if (row.bidirectional != 0)
                    v = 2.0f * v - 1.0f;
                const float contribution = v * row.amount;
                row.lastContribution = contribution;
                sum += contribution;
            }
            if (lists.stageAutomatable[stage][i] != 0)
                apply ((int) lists.stageIds[stage][i], sum);
        }
    }

private:
    void publishLists (MatrixHost& host);

    std::uint8_t* modulatedFlags = nullptr;

    MatrixTargetLists buffers[3];
    int writeIndex = 1;                   // owned by whichever thread holds `writing`
    int readIndex = 0;                    // owned by the audio thread
    std::atomic<int> middle { 2 };        // buffer index | newBit
    std::atomic<bool> writing { false };
    std::atomic<bool> rebuildPending { false };
    static constexpr int newBit = 4;
};

// Reads source `code` at `sample` from the sound's 53 block buffers; curve sources
// go through curveValue (curveIndex, sample).
template <typename CurveFn>
inline float readMatrixSource (const float* const* buffers, int code, int sample, CurveFn&& curveValue) noexcept
{
    code = juce::jlimit (0, MatrixLayout::maxSourceCode, code);
    if (MatrixLayout::isCurveSource (code))
        return (float) curveValue (code - 34, sample);
    const float* b = buffers[code];
    if (b == nullptr)
        return 0.0f;
    return MatrixLayout::isBlockSource (code) ? b[0] : b[sample];
}

// The source pop-up menu: a section header, then nine sub-menus of the 53 sources,
// item id = code + 1, the current source coloured.
juce::PopupMenu buildMatrixSourceMenu (int currentCode);

// The nine sub-menu titles, and the sub-menu of a source code.
extern const char* const matrixSourceMenuTitles[9];
int matrixSourceMenuGroup (int code);
