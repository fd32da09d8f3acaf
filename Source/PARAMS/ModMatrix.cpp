/*
 * Implements the per-sound modulation matrix: parameter applies for ids 530..597 update the
 * sixteen rows, and each change of source, target, on switch or clear ends in rebuildTargets,
 * which builds per-stage target lists and hands them to the audio thread through a three-buffer
 * swap. A writer fills buffers[writeIndex] and exchanges that index into middle with newBit set,
 * while the audio thread's listsForAudio trades its readIndex for the buffer in middle only when
 * newBit is present. Because the three indices stay a permutation of 0, 1 and 2, neither side ever
 * touches the buffer the other holds. Source names and the grouped source pop-up menu are also
 * built here.
 */
#include "PARAMS/ModMatrix.h"
#include "PARAMS/Vocabulary.h"

#include <array>

// Fills sources and targets from MatrixLayout, so row r gets ids 534+4r and 535+4r, and the four
// scalar fields keep their defaults.
MatrixIds MatrixIds::standard() noexcept
{
    MatrixIds m;
    for (int r = 0; r < MatrixLayout::rowCount; ++r)
    {
        m.sources[r] = MatrixLayout::sourceId (r);
        m.targets[r] = MatrixLayout::targetId (r);
    }
    return m;
}

// Linear search over the filled part of one stage; a stage outside 0..5 counts as empty.
bool MatrixTargetLists::stageContains (int stage, int id) const noexcept
{
    if (stage < 0 || stage >= MatrixLayout::stageCount)
        return false;
    for (int i = 0; i < stageCount[stage]; ++i)
        if (stageIds[stage][i] == id)
            return true;
    return false;
}

// Returns the row mask stored beside id in that stage, or 0, which also means no rows, when the
// stage is out of range or does not list id.
std::uint16_t MatrixTargetLists::maskOf (int stage, int id) const noexcept
{
    if (stage < 0 || stage >= MatrixLayout::stageCount)
        return 0;
    for (int i = 0; i < stageCount[stage]; ++i)
        if (stageIds[stage][i] == id)
            return stageMasks[stage][i];
    return 0;
}

const juce::String& matrixSourceName (int code)
{
    // A function-local static, so C++ builds it exactly once even across threads; the SoundMatrix
    // constructor triggers this early.
    static const auto names = []
    {
        std::array<juce::String, MatrixLayout::sourceCount> n;
        for (int c = 0; c < MatrixLayout::sourceCount; ++c)
            n[(size_t) c] = juce::String (Vocabulary::modSourceNames[(size_t) c]);
        return n;
    }();
    // Codes outside 0..52 are clamped, so -1 reads name 0 and 99 reads name 52.
    return names[(size_t) juce::jlimit (0, MatrixLayout::maxSourceCode, code)];
}

const juce::String& noTargetName()
{
    // One shared string, so every row without a target copies it by reference count.
    static const juce::String plus ("+");
    return plus;
}

SoundMatrix::SoundMatrix()
{
    ids = MatrixIds::standard();
    // Build the shared names now, on the constructing thread, not on first use by the audio thread.
    for (auto& row : rows)
        row.targetName = noTargetName();
    matrixSourceName (0);
}

void SoundMatrix::reset()
{
    matrixDeployed = 0;
    matrixOn = 0;
    matrixRefreshRate = 1;
    for (auto& row : rows)
    {
        row.source = 0;
        row.target = 0;
        row.bidirectional = 0;
        row.amount = 0.0f;
        row.sourceName = juce::String();
        row.targetName = noTargetName();
        row.active = 0;
        row.lastContribution = 0.0f;
    }
    // The 1,024 entries cover every target id from 0 to maxTargetId. The published lists are not
    // touched here and change only on the next rebuildTargets.
    if (modulatedFlags != nullptr)
        std::fill (modulatedFlags, modulatedFlags + 1024, (std::uint8_t) 0);
}

const MatrixTargetLists& SoundMatrix::listsForAudio() noexcept
{
    // newBit marks a buffer published since the last read. The exchange puts the reader's old
    // index, without newBit, back into middle so the writer may reuse it, and & 3 strips the bit
    // from the taken index.
    if ((middle.load (std::memory_order_acquire) & newBit) != 0)
        readIndex = middle.exchange (readIndex, std::memory_order_acq_rel) & 3;
    return buffers[readIndex];
}

void SoundMatrix::rebuildTargets (MatrixHost& host)
{
    // Writers may be the message thread and the audio thread (host automation, presets).
    // A writer that finds another one at work leaves a request that the other picks up.
    rebuildPending.store (true);
    // The request is set before writing is tried, so a writer that loses the exchange still leaves
    // work behind; the holder clears the request before publishing and loops again if it was set
    // meanwhile.
    while (rebuildPending.load())
    {
        bool expected = false;
        if (! writing.compare_exchange_strong (expected, true))
            return;
        rebuildPending.store (false);
        publishLists (host);
        writing.store (false);
    }
}

void SoundMatrix::publishLists (MatrixHost& host)
{
    // Built entirely in the writer's own buffer, which the reader cannot see until the exchange at
    // the end.
    auto& out = buffers[writeIndex];
    out = MatrixTargetLists();

    if (modulatedFlags != nullptr)
        std::fill (modulatedFlags, modulatedFlags + 1024, (std::uint8_t) 0);

    // With the matrix off, the published lists stay empty and every flag stays zero.
    if (matrixOn != 0)
    {
        for (int r = 0; r < MatrixLayout::rowCount; ++r)
        {
            const int t = rows[r].target;
            // Target 0 means the row has no target; ids above 1023 would fall outside the flag
            // array.
            if (t <= 0 || t > MatrixLayout::maxTargetId)
                continue;
            if (modulatedFlags != nullptr)
                modulatedFlags[t] = 1;

            // targetList keeps each distinct target once, and 16 rows can never overflow its 16
            // entries.
            bool listed = false;
            for (int i = 0; i < out.targetCount; ++i)
                listed = listed || out.targetList[i] == t;
            if (! listed)
                out.targetList[out.targetCount++] = (std::int16_t) t;

            const int stage = host.automationStage (t);
            // A target whose stage is outside 0..5 is still flagged and listed but is never run.
            // One already present in its stage is skipped, so rows that share a target share one
            // entry.
            if (stage < 0 || stage >= MatrixLayout::stageCount || out.stageContains (stage, t))
                continue;
            const int n = out.stageCount[stage]++;
            out.stageIds[stage][n] = (std::int16_t) t;
            out.stageAutomatable[stage][n] = host.isAutomatable (t) ? 1 : 0;
        }

        // Second pass: each stage entry gets bit r for every row r that aims at it. For example,
        // if rows 2 and 5 both target id 600 in stage 1, that stage gets one entry 600 with mask
        // 0x24.
        for (int s = 0; s < MatrixLayout::stageCount; ++s)
            for (int i = 0; i < out.stageCount[s]; ++i)
            {
                std::uint16_t mask = 0;
                for (int r = 0; r < MatrixLayout::rowCount; ++r)
                    if (rows[r].target == out.stageIds[s][i])
                        mask = (std::uint16_t) (mask | (1u << r));
                out.stageMasks[s][i] = mask;
            }
    }

    // Publishes this buffer with newBit set and takes the index that was in middle, stripped of
    // its bit, as the next buffer to write.
    writeIndex = middle.exchange (writeIndex | newBit, std::memory_order_acq_rel) & 3;
}

void SoundMatrix::reapplyTargets (MatrixHost& host, int sound, int row, bool all)
{
    // When all is false only row is used, clamped to 0..15.
    const int from = all ? 0 : juce::jlimit (0, MatrixLayout::rowCount - 1, row);
    const int to = all ? MatrixLayout::rowCount - 1 : from;
    for (int r = from; r <= to; ++r)
    {
        const int t = rows[r].target;
        // Applying with delta 0 restores the plain, unmodulated value; unset, undefined or
        // non-automatable targets are skipped.
        if (t > 0 && t < host.definedParamCount() && host.isAutomatable (t))
            host.applyParameter (sound, t, false, 0.0);
    }
}

void SoundMatrix::applyParam (MatrixHost& host, int a, int b, bool interactive, double delta)
{
    if (b < 0 || b >= host.definedParamCount())
        return;
    // k is the offset inside the matrix block: 0..3 are the switches and the rate, and 4..67 are
    // the row slots.
    const int k = b - MatrixLayout::firstId;
    if (k < 0 || k >= MatrixLayout::paramCount)
        return;

    // e is the normalised value after delta, kept in 0..1, and g is its plain value through the
    // descriptor.
    const double e = juce::jlimit (0.0, 1.0, (double) host.getValue (a, b) + delta);
    const double g = host.fromNormalised (b, e);

    switch (k)
    {
        case 0:   // deploy
            matrixDeployed = g != 0.0 ? 1 : 0;
            // Deploying from the editor also switches the matrix on when the host's first apply
            // flag asks for it; the on switch is the next id.
            if (host.unfoldSwitchesOn() && interactive && g >= 1.0)
            {
                host.setValue (a, b + 1, 1.0f);
                host.applyParameter (a, b + 1, true, 0.0);
            }
            return;

        case 1:   // on
            matrixOn = g != 0.0 ? 1 : 0;
            // Targets are re-applied first so that they drop their last modulation, and then the
            // rebuild publishes empty lists.
            if (g == 0.0)
                reapplyTargets (host, a, 0, true);
            rebuildTargets (host);
            // Switching off from the editor can also fold the group, since the deploy switch is
            // the previous id.
            if (interactive && host.switchOffFolds() && g == 0.0)
            {
                host.setValue (a, b - 1, 0.0f);
                host.applyParameter (a, b - 1, true, 0.0);
                host.refreshParamPage (b - 1);
            }
            return;

        case 2:   // clear
            // Only an editor click clears. The group reset re-applies ids with interactive false,
            // so if it reaches this id again, this case does nothing.
            if (interactive)
            {
                reapplyTargets (host, a, 0, true);
                host.resetGroupParams (a, MatrixLayout::firstId);
                host.refreshParamPage (-1);
                rebuildTargets (host);
            }
            return;

        case 3:   // refresh rate in samples; a rate below 1 would stop the pass dividing
            matrixRefreshRate = juce::jmax (1, (int) g);
            return;

        default:
            break;
    }

    // Example: id 541 gives k 11, so m is row 1 and role 3 is its amount.
    const int m = (k - 4) / 4;
    const int role = (k - 4) % 4;
    auto& row = rows[m];

    switch (role)
    {
        case 0:   // source
            // Values from presets, automation or a poly follower are stored directly. An editor
            // click on any other sound opens the menu instead, and the choice returns later as a
            // non-interactive apply.
            if (! interactive || host.isPolyFollower (a))
            {
                const int code = (int) juce::jlimit (0.0, (double) MatrixLayout::maxSourceCode, g);
                row.source = code;
                row.sourceName = matrixSourceName (code);
                rebuildTargets (host);
                return;
            }
            host.openSourceMenu (m, b);
            host.refreshParamPage (b);
            host.notifyParamChanged (a, b);
            rebuildTargets (host);
            return;

        case 1:   // target
            if (! interactive || host.isPolyFollower (a))
            {
                const int t = (int) juce::jlimit (0.0, (double) MatrixLayout::maxTargetId, g);
                row.target = t;
                row.active = t > 0 ? 1 : 0;
                if (t > 0)
                    row.targetName = host.paramName (t);
                else
                    row.targetName = noTargetName();
                rebuildTargets (host);
                return;
            }
            // An editor click first restores the row's current target to its plain value, then
            // toggles the drag pick. b + 2 is the row's amount id, because the target is slot +1
            // and the amount is slot +3.
            reapplyTargets (host, a, m, false);
            if (e != 0.0)
            {
                auto& p = host.pick();
                if (p.pickActive != 0)
                {
                    p.pickActive = 0;
                }
                else
                {
                    p.pickActive = 1;
                    p.pickTargetParam = b;
                    p.pickAmountParam = b + 2;
                    p.pickDelta = 0.0f;
                }
            }
            // A right-button gesture clears the row: target 0, stored value 0 and the "+" name.
            if (! host.pageRightButton())
            {
                rebuildTargets (host);
                return;
            }
            host.setValue (a, b, 0.0f);
            row.active = 0;
            row.target = 0;
            row.targetName = noTargetName();
            host.refreshParamPage (-1);
            host.notifyParamChanged (a, b);
            rebuildTargets (host);
            return;

        case 2:
            // Neither the bipolar switch nor the amount changes which rows hit which targets, so
            // no rebuild is needed; runPass reads both from the rows on every pass.
            row.bidirectional = g != 0.0 ? 1 : 0;
            return;

        default:
            row.amount = (float) g;
            return;
    }
}

const char* const matrixSourceMenuTitles[9] = { "Lfo", "Eg", "Audio", "Midi", "CC", "Macro", "Seq", "Cv", "Sidechain" };

int matrixSourceMenuGroup (int code)
{
    // The first code of each of the nine groups, in ascending order; a code belongs to the last
    // group whose first code it reaches. For example, 20 gives group 4, "CC", because 18 <= 20 <
    // 21.
    static constexpr int firstCodes[9] = { 0, 4, 8, 11, 18, 21, 25, 34, 50 };
    code = juce::jlimit (0, MatrixLayout::maxSourceCode, code);
    int group = 0;
    for (int g = 0; g < 9; ++g)
        if (code >= firstCodes[g])
            group = g;
    return group;
}

juce::PopupMenu buildMatrixSourceMenu (int currentCode)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Mod Src: (" + juce::String (MatrixLayout::sourceCount) + ")");
    menu.addSeparator();

    juce::PopupMenu subMenus[9];
    // Item ids are code + 1, because a dismissed JUCE pop-up menu returns 0, which would otherwise
    // read as code 0.
    for (int c = 0; c < MatrixLayout::sourceCount; ++c)
    {
        auto& sub = subMenus[matrixSourceMenuGroup (c)];
        if (c == currentCode)
            sub.addColouredItem (c + 1, matrixSourceName (c), juce::Colour (0xFF00FF80), true, false);
        else
            sub.addItem (c + 1, matrixSourceName (c), true, false);
    }
    for (int g = 0; g < 9; ++g)
        menu.addSubMenu (matrixSourceMenuTitles[g], subMenus[g]);
    return menu;
}
