// The lane tools over a sound's selected automation lanes, and the XY pads' recording.

#include "SEQUENCER/SequencerModel.h"

#include <cmath>

juce::String laneToolHelpText (int cell)
{
    static const char* const texts[seq::numLaneTools] = {
        "Select / Unselect lanes to be affected by tools. L= All. R = None.",
        "Unassign all selected lanes and reset all their datas on all patterns",
        "Clear all selected lanes on this pattern",
        "Randomize all selected lanes on this pattern",
        "Blur/Smooth selected lanes",
        "Quantize/Stepify selected lanes, L clic = 16. R clic = 8",
        "Normalize all selected lanes",
        "Invert all selected lanes. Rclic = reverse.",
        "Copy all lanes from this pattern",
        "Paste mem on all selected lanes, on this pattern",
        "Paste mem on all selected lanes that, on all patterns"
    };
    return cell >= 0 && cell < seq::numLaneTools ? juce::String (texts[cell]) : juce::String();
}

// Actions 0 and 8 act on the whole slot and return early. All other actions loop over the slot's
// selected lanes only. Blur, normalise, invert, reverse and both pastes work on the shown pattern.
// Clear and quantise work on each lane's own current pattern instead.
void SequencerModel::applyLaneTool (int sound, int action, bool right)
{
    auto& slot = slots[seq::clampSound (sound)];
    const int shown = seq::clampPattern (shownPattern);

    if (action == 0)
    {
        // Left click selects every lane and right click deselects every lane.
        for (auto& lane : slot.lanes)
            lane.selected = right ? 0 : 1;
        return;
    }
    if (action == 8)
    {
        // Copy ignores selection: each lane's shown-pattern points go to its own clipboard row, to
        // be read back by actions 9 and 10.
        for (int k = 0; k < seq::numAutomationLanes; ++k)
            std::copy (std::begin (slot.lanes[k].values[shown]), std::end (slot.lanes[k].values[shown]), clipboard.laneValues[k]);
        return;
    }

    for (int k = 0; k < seq::numAutomationLanes; ++k)
    {
        auto& lane = slot.lanes[k];
        if (lane.selected == 0)
            continue;
        const int own = seq::clampPattern (lane.currentPattern);
        // P bounds the loops to the lane's active points. A pointCount of 0 or less still yields
        // 1, so v[0] is always a valid range.
        const int P = juce::jlimit (1, seq::pointsPerLane, lane.pointCount);
        // This lane's clipboard row is read by the pastes. Reverse also uses it as scratch,
        // overwriting what Copy stored there.
        auto& row = clipboard.laneValues[k];

        switch (action)
        {
            case 1:   // Reset
                lane.clearTarget();
                // Reset returns every point of the lane to 0.5 and disables the lane.
                lane.fillValues (0.5f, true);
                lane.enabled = 0;
                break;

            case 2:   // Clear
            {
                const AutomationLane::EditScope edit (lane);
                // Clear writes all pointsPerLane entries, not only the first P, and targets the
                // lane's own pattern rather than the shown one.
                std::fill (std::begin (lane.values[own]), std::end (lane.values[own]), 0.5f);
                break;
            }

            case 3:   // Rand
                lane.randomise();
                break;

            case 4:   // Blur: a ring of 64 points, each result written back before the next
            {
                auto& v = lane.values[shown];
                const AutomationLane::EditScope edit (lane);
                for (int i = 0; i < seq::pointsPerLane; ++i)
                {
                    auto at = [&] (int j) { return v[(j + seq::pointsPerLane) % seq::pointsPerLane]; };
                    // The weights 1,2,3,2,1 sum to 9, so a flat lane stays flat (all 0.5 gives
                    // 4.5/9 = 0.5). Because v[i] is overwritten in place, the two left neighbours
                    // are already smoothed. Near the end, the wrap reads the already smoothed v[0]
                    // and v[1].
                    v[i] = (at (i - 2) + 2.0f * at (i - 1) + 3.0f * v[i] + 2.0f * at (i + 1) + at (i + 2)) / 9.0f;
                }
                break;
            }

            case 5:   // QT
            {
                // Each run of group points takes the value of its first point. With group 4, v[5],
                // v[6] and v[7] all become v[4]. The read index is never above i, so it has
                // already been settled.
                const int group = right ? 8 : 4;
                auto& v = lane.values[own];
                const AutomationLane::EditScope edit (lane);
                for (int i = 0; i < P; ++i)
                    v[i] = v[i - i % group];
                break;
            }

            case 6:   // Norm
            {
                auto& v = lane.values[shown];
                // lo and hi span only the first P points. A flat lane (hi == lo) is left
                // untouched, avoiding a divide by zero. Otherwise lo maps to 0 and hi to 1: with
                // lo 0.2 and hi 0.6, a point of 0.4 becomes 0.5.
                float lo = v[0], hi = v[0];
                for (int i = 1; i < P; ++i)
                {
                    lo = juce::jmin (lo, (float) v[i]);
                    hi = juce::jmax (hi, (float) v[i]);
                }
                if (hi > lo)
                {
                    const AutomationLane::EditScope edit (lane);
                    for (int i = 0; i < P; ++i)
                        v[i] = (v[i] - lo) / (hi - lo);
                }
                break;
            }

            case 7:   // Invert, or reverse through the lane memory
            {
                auto& v = lane.values[shown];
                const AutomationLane::EditScope edit (lane);
                // Left click maps v to 1 - v. Right click saves the first P points into the
                // clipboard row, then reads them back last-to-first.
                if (! right)
                    for (int i = 0; i < P; ++i)
                        v[i] = 1.0f - v[i];
                else
                {
                    std::copy (v, v + P, row);
                    for (int i = 0; i < P; ++i)
                        v[i] = row[P - 1 - i];
                }
                break;
            }

            case 9:   // Paste
            {
                const AutomationLane::EditScope edit (lane);
                // The whole row is pasted, including points beyond the lane's pointCount.
                std::copy (std::begin (row), std::end (row), lane.values[shown]);
                break;
            }

            case 10:  // to all
            {
                const AutomationLane::EditScope edit (lane);
                // Every pattern of the lane gets the same row.
                for (auto& pattern : lane.values)
                    std::copy (std::begin (row), std::end (row), pattern);
                break;
            }

            default:
                break;
        }
    }
}

// The pad index is unused. Both lanes come from the current sound, with indices clamped into
// range. Pressing or releasing sets the lanes' recording flags. Only a press enables the lanes and
// writes a value.
void SequencerModel::recordXyPad (int /*pad*/, bool pressed, int xLane, int yLane, float x, float y)
{
    auto& slot = slots[currentSoundIndex()];
    auto& laneX = slot.lanes[juce::jlimit (0, seq::numAutomationLanes - 1, xLane)];
    auto& laneY = slot.lanes[juce::jlimit (0, seq::numAutomationLanes - 1, yLane)];
    laneX.xyRecording = laneY.xyRecording = pressed ? 1 : 0;
    if (! pressed)
        return;

    laneX.enabled = laneY.enabled = 1;
    laneX.xyRecordValue = x;
    laneY.xyRecordValue = y;   // the same lane for both keeps y
    // Each lane gets its xyRecordValue before drawValueAt runs for it. When xLane equals yLane,
    // the lane is visited twice with the same value.
    for (auto* lane : { &laneX, &laneY })
    {
        const AutomationLane::EditScope edit (*lane);
        lane->drawValueAt();
    }
}
