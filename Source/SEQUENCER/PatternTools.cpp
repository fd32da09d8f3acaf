// The pattern tools: clear, rhythm and gate generators, random velocities, volumes and
// notes, doubling, copy and paste, tiling the loop section, rotation and transposition.

#include "SEQUENCER/SequencerModel.h"

#include <cmath>

namespace
{
    // 25 rhythm rows of 16 values; each lists the positions that hold 1.
    const std::vector<std::vector<int>>& rhythmRows()
    {
        static const std::vector<std::vector<int>> rows {
            { 0, 1, 2, 4, 5, 6, 12, 14 }, { 4, 5, 6, 12, 14 }, { 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 14 },
            { 0, 2, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14 }, { 0, 1, 4, 5, 7, 8, 9, 10, 12, 13 },
            { 0, 1, 2, 4, 5, 8, 10, 12, 13, 14, 15 }, { 4, 5, 6, 12, 14 }, { 0, 1, 2, 4, 5, 8, 9, 10, 12, 13 },
            { 0, 2, 4, 6, 8, 9, 10, 12, 13, 14 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 },
            { 8, 9, 10, 11, 12, 13 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 },
            { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, { 0, 1, 2, 3, 4, 5, 6, 7 }, { 0, 1, 2, 3, 8, 9, 10, 11 },
            { 0, 1, 2, 8, 9, 10 }, { 0, 1, 4, 5, 8, 9, 12, 13 }, { 0, 1, 4, 5, 8, 9 },
            { 0, 2, 4, 6, 8, 10, 12, 14 }, { 0, 2, 4, 6 }, { 0, 2, 4, 5, 6, 8, 10, 12, 13, 14 },
            { 0, 2, 4, 6, 8 }, { 0, 1, 2, 4, 5, 6, 8, 9, 10 }, { 8, 9, 10, 12, 13, 14 }, {}
        };
        return rows;
    }

    // Two row draws: the first for steps 0..15, the second for steps 16..31.
    void drawRhythm (float out[seq::stepsPerPattern])
    {
        const auto& rows = rhythmRows();
        for (int half = 0; half < 2; ++half)
        {
            // The draw is scaled by 25 and clamped, so the row index stays in 0..24 whatever
            // nextShared returns. Row 24 is empty and silences that half. Each half draws its row
            // independently.
            const auto& row = rows[(size_t) juce::jlimit (0, 24, (int) (seq::nextShared() * 25.0f))];
            // The half is zeroed first so positions not listed in the row read 0.
            for (int k = 0; k < 16; ++k)
                out[half * 16 + k] = 0.0f;
            for (int k : row)
                out[half * 16 + k] = 1.0f;
        }
    }

    // One step's trigger on, length and velocity, its volume and its note, moved together so that
    // shifts and copies never split them.
    struct StepCopy
    {
        float on, length, velocity, volume;
        juce::uint8 note;
    };

    StepCopy readStep (const SeqSoundSlot& slot, int p, int i)
    {
        return { slot.trigger.on[p][i], slot.trigger.length[p][i], slot.trigger.velocity[p][i],
                 slot.volume.volume[p][i], slot.pianoRoll.notes[p][i] };
    }

    void writeStep (SeqSoundSlot& slot, int p, int i, const StepCopy& c)
    {
        slot.trigger.on[p][i] = c.on;
        slot.trigger.length[p][i] = c.length;
        slot.trigger.velocity[p][i] = c.velocity;
        slot.volume.volume[p][i] = c.volume;
        slot.pianoRoll.notes[p][i] = c.note;
    }
}

juce::String patternToolHelpText (int cell)
{
    static const char* const texts[seq::numPatternTools] = {
        "Clears /reset to empy pattern",
        "Cycle to fill 0x 2x 4x 8x ect tiggers each new clic | decrement if Rclic",
        "Randomize Triggers | Reset if rightclic",
        "Randomize Gates | Reset if rightclic",
        "Randomize Velocities | Reset if rightclic",
        "Randomize Amp lane | Reset if rightclic",
        "Randomize Notes, in zoom range | Reset if rightclic",
        "Double pattern duration | R clic = don't affect lanes.",
        "Copy patern",
        "Paste Patern. R clic = don't affect lanes",
        "Copy this patern to all patterns. R clic = don't affect lanes",
        "Duplicate loop section to all patern length. R clic = don't affect lanes",
        "Shift Sequence Left. (Left Key)",
        "Shift sequence right. (Right Key)",
        "Shifts note dwn, mouse Right is 12 semitones. (Dwn Key, CTRL)",
        "Shifts notes up, mouse Right is 12 semitones. (Up key, CTRL)",
        "Unpack/remove overlapping gates"
    };
    // Cell indices follow the action numbers of applyPatternTool. An index outside
    // 0..numPatternTools-1 returns an empty string.
    return cell >= 0 && cell < seq::numPatternTools ? juce::String (texts[cell]) : juce::String();
}

// Only the first n steps are copied, where n is stepCount clamped to 1..stepsPerPattern. Clipboard
// steps past n keep whatever they held before. A trigger counts as on only when it is exactly 1.0.
// Every lane point and the pattern's swing are copied in full.
void SequencerModel::copyPatternToClipboard (int sound, int p)
{
    const auto& slot = slots[seq::clampSound (sound)];
    const int n = juce::jlimit (1, seq::stepsPerPattern, slot.volume.stepCount);
    for (int i = 0; i < n; ++i)
    {
        clipboard.on[i] = slot.trigger.on[p][i] == 1.0f ? 1 : 0;
        clipboard.lengths[i] = slot.trigger.length[p][i];
        clipboard.velocities[i] = slot.trigger.velocity[p][i];
        clipboard.volumes[i] = slot.volume.volume[p][i];
        clipboard.notes[i] = slot.pianoRoll.notes[p][i];
    }
    for (int k = 0; k < seq::numAutomationLanes; ++k)
        std::copy (std::begin (slot.lanes[k].values[p]), std::end (slot.lanes[k].values[p]), clipboard.laneValues[k]);
    clipboard.swing.assign (slot.swing[p]);
}

// Example with n = 8, a = 2, b = 4: steps 4,5,6,7,0,1,2,3 are written from sources
// 2,3,2,3,2,3,2,3. The pattern becomes the section repeated, and the section itself is rewritten
// from its own unchanged values last.
void SequencerModel::tileLoopSection (SeqSoundSlot& slot, int p, int n, int a, int b, bool lanesToo)
{
    // Repeats [a, b) from b onwards around the pattern, reading each source as it is then.
    const int L = b - a;
    if (L <= 0 || n <= 0)
        return;
    for (int k = 0; k < n; ++k)
        writeStep (slot, p, (b + k) % n, readStep (slot, p, a + k % L));

    if (! lanesToo)
        return;
    for (auto& lane : slot.lanes)
    {
        const int P = juce::jlimit (1, seq::pointsPerLane, lane.pointCount);
        // Lane points run two per step, so the section maps to points [2a, 2b) clipped to P. A
        // section lying past the lane's points leaves that lane unchanged.
        const int la = juce::jlimit (0, P, 2 * a), lb = juce::jlimit (0, P, 2 * b);
        if (lb - la <= 0)
            continue;
        const AutomationLane::EditScope edit (lane);
        for (int k = 0; k < P; ++k)
            lane.values[p][(lb + k) % P] = lane.values[p][la + k % (lb - la)];
    }
}

// Most tools act only on the loop section [a, b) of the volume lane's current pattern. The clamps
// keep 0 <= a <= b <= n. Afterwards, note events are rebuilt unless rebuild was cleared, and
// onSoundChanged is called. Clear and the right-click note reset return before that tail.
void SequencerModel::applyPatternTool (int sound, int action, bool right)
{
    sound = seq::clampSound (sound);
    auto& slot = slots[sound];
    auto& trig = slot.trigger;
    const int p = seq::clampPattern (slot.volume.currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, slot.volume.stepCount);
    const int a = juce::jlimit (0, n, slot.loop.quantStartIndex);
    const int b = juce::jlimit (a, n, slot.loop.quantEndIndex);
    bool rebuild = true;

    switch (action)
    {
        case 0:   // Clear
            // The first n notes are set to 69 and the view is refitted. Every volume is set to 1,
            // and events are rebuilt and announced here, because of the early return.
            trig.clearWithGates();
            for (int i = 0; i < n; ++i)
                slot.pianoRoll.notes[p][i] = 69;
            slot.pianoRoll.fitNoteRange();
            slot.volume.fillAll (1.0f);
            buildNoteEvents (sound, -1);
            notifySoundChanged (sound);
            return;

        case 1:   // Fill
            // After the fill cycle, every step of the section gets full velocity.
            trig.fillCycle (a, b, right);
            for (int i = a; i < b; ++i)
                trig.velocity[p][i] = 1.0f;
            break;

        case 2:   // Trig
        {
            // Right click turns every section step on. Left click takes the section's slice of a
            // 32-step rhythm draw, indexed by absolute step, then clears odd steps so only even
            // steps can trigger.
            if (right)
                for (int i = a; i < b; ++i)
                    trig.on[p][i] = 1.0f;
            else
            {
                float rhythm[seq::stepsPerPattern];
                drawRhythm (rhythm);
                for (int i = a; i < b; ++i)
                    trig.on[p][i] = rhythm[i];
                for (int i = a; i < b; ++i)
                    if (i % 2 != 0)
                        trig.on[p][i] = 0.0f;
            }
            trig.fitGates (a, b, ! right, right ? 1.0f : 0.0f);
            break;
        }

        case 3:   // Gates
            trig.fitGates (a, b, ! right, right ? 1.0f : 0.0f);
            break;

        case 4:   // Vel
            // Right click resets velocities to 1; otherwise each step gets its own random value.
            for (int i = a; i < b; ++i)
                trig.velocity[p][i] = right ? 1.0f : seq::nextShared();
            break;

        case 5:   // Amp
        {
            // rhythm is filled only on left click; right click never reads it. Volumes become 0 or
            // 1 per step. Only the volume lane is refreshed, since note events are not rebuilt for
            // this tool.
            float rhythm[seq::stepsPerPattern];
            if (! right)
                drawRhythm (rhythm);
            for (int i = a; i < b; ++i)
                slot.volume.volume[p][i] = right ? 1.0f : rhythm[i];
            slot.volume.refresh();
            rebuild = false;
            break;
        }

        case 6:   // Notes
        {
            if (right)
            {
                for (int i = a; i < b; ++i)
                    slot.pianoRoll.notes[p][i] = 69;
                buildNoteEvents (sound, -1);
                return;
            }
            // Notes are drawn from the piano roll's visible range low..high.
            const int low = slot.pianoRoll.lowestNote;
            const int high = low + slot.pianoRoll.visibleSpan - 1;
            // With the scale on, the check covers low..high-1. If no note there is allowed, the
            // loop below stops at its first step and leaves the notes unchanged.
            bool anyAllowed = ! scaleGrid.scaleOn;
            for (int note = low; note < high && ! anyAllowed; ++note)
                anyAllowed = scaleGrid.allows (note);

            int last = 69;
            for (int i = a; i < b; ++i)
            {
                // A new note is drawn at the section start and at every fourth step, and held on
                // the steps between.
                if (i == a || i % 4 == 0)
                {
                    if (! anyAllowed)
                        break;
                    // Example: low 60 and high 71 with a draw of 0.5 gives round(65.5) = 66. With
                    // the scale on, a disallowed result is redrawn up to 100000 times.
                    auto draw = [&] { return juce::jlimit (0, 127, (int) std::round (seq::nextShared() * (float) (high - low) + (float) low)); };
                    last = draw();
                    for (int tries = 0; scaleGrid.scaleOn && ! scaleGrid.allows (last) && tries < 100000; ++tries)
                        last = draw();
                }
                slot.pianoRoll.notes[p][i] = (juce::uint8) last;
            }
            break;
        }

        case 7:   // x2
        {
            // Step k takes source step (2k) % n with half its length. With n = 8, steps 0..3 and
            // 4..7 both get sources 0,2,4,6, so the content plays twice. Unless right-clicked,
            // lane points are compressed the same way over P points. The shown rate then moves two
            // entries up, capped at the last selectable rate, and is applied to the sound.
            copyPatternToClipboard (sound, p);
            for (int k = 0; k < n; ++k)
            {
                const int src = (2 * k) % n;
                writeStep (slot, p, k, { (float) clipboard.on[src], clipboard.lengths[src] * 0.5f, clipboard.velocities[src],
                                         clipboard.volumes[src], clipboard.notes[src] });
            }
            if (! right)
                for (int k = 0; k < seq::numAutomationLanes; ++k)
                {
                    auto& lane = slot.lanes[k];
                    const int P = juce::jlimit (1, seq::pointsPerLane, lane.pointCount);
                    const AutomationLane::EditScope edit (lane);
                    for (int j = 0; j < P; ++j)
                        lane.values[p][j] = clipboard.laneValues[k][(2 * j) % P];
                }
            slot.volume.refresh();
            shownRate = juce::jmin (shownRate + 2, seq::selectableRates - 1);
            rateSelector.refreshAllCells();
            setPatternRate (sound);
            break;
        }

        case 8:   // Copy
            copyPatternToClipboard (sound, p);
            rebuild = false;
            break;

        case 9:   // Paste
            // Paste writes only the loop section, from the same clipboard indices. Lanes get
            // points 2a..2b-1, capped at pointsPerLane, unless right-clicked. Swing is pasted
            // whole, even on right click.
            for (int i = a; i < b; ++i)
                writeStep (slot, p, i, { (float) clipboard.on[i], clipboard.lengths[i], clipboard.velocities[i],
                                         clipboard.volumes[i], clipboard.notes[i] });
            if (! right)
                for (int k = 0; k < seq::numAutomationLanes; ++k)
                {
                    auto& lane = slot.lanes[k];
                    const AutomationLane::EditScope edit (lane);
                    for (int j = juce::jmin (2 * a, seq::pointsPerLane); j < juce::jmin (2 * b, seq::pointsPerLane); ++j)
                        lane.values[p][j] = clipboard.laneValues[k][j];
                }
            slot.swing[p].assign (clipboard.swing);
            slot.volume.refresh();
            break;

        case 10:  // to all
            // All stepsPerPattern steps are copied, not only the first n, along with the swing.
            // Lane points are copied too unless right-clicked.
            for (int q = 0; q < seq::numPatterns; ++q)
            {
                if (q == p)
                    continue;
                for (int i = 0; i < seq::stepsPerPattern; ++i)
                    writeStep (slot, q, i, readStep (slot, p, i));
                if (! right)
                    for (auto& lane : slot.lanes)
                    {
                        const AutomationLane::EditScope edit (lane);
                        std::copy (std::begin (lane.values[p]), std::end (lane.values[p]), lane.values[q]);
                    }
                slot.swing[q].assign (slot.swing[p]);
            }
            rebuild = false;
            break;

        case 11:  // D
            // Left click tiles the lanes too; right click leaves them.
            tileLoopSection (slot, p, n, a, b, ! right);
            slot.volume.refresh();
            break;

        case 12:  // <
        case 13:  // >
        {
            // A snapshot is needed because rotating in place would read steps already overwritten.
            StepCopy before[seq::stepsPerPattern];
            for (int i = 0; i < seq::stepsPerPattern; ++i)
                before[i] = readStep (slot, p, i);
            // Shift 1 gives step i the old step i+1, rotating left. stepsPerPattern - 1 gives it
            // the old step i-1, rotating right. The rotation covers all stepsPerPattern steps, not
            // only n.
            const int shift = action == 12 ? 1 : seq::stepsPerPattern - 1;
            for (int i = 0; i < seq::stepsPerPattern; ++i)
                writeStep (slot, p, i, before[(i + shift) % seq::stepsPerPattern]);
            slot.volume.refresh();
            break;
        }

        case 14:  // -
        case 15:  // +
        {
            const int d = right ? 12 : 1;
            const auto& roll = slot.pianoRoll;
            // Transposition covers the piano roll's selection when there is one, else the loop
            // section.
            const int first = roll.hasSelection ? juce::jlimit (0, seq::stepsPerPattern, roll.selectionFirst) : a;
            const int end = roll.hasSelection ? juce::jlimit (first, seq::stepsPerPattern, roll.selectionEnd) : b;
            for (int i = first; i < end; ++i)
            {
                auto& note = slot.pianoRoll.notes[p][i];
                // Each note is clamped to 0..127 individually: note 5 moved down 12 becomes 0, not
                // a wrapped value.
                note = (juce::uint8) (action == 14 ? juce::jmax ((int) note - d, 0) : juce::jmin ((int) note + d, 127));
            }
            break;
        }

        case 16:  // u
            // Gates are clamped over all n steps, ignoring the loop section.
            trig.clampGates (0, n);
            break;

        default:
            break;
    }

    if (rebuild)
        buildNoteEvents (sound, -1);
    if (onSoundChanged)
        onSoundChanged (sound);
}
