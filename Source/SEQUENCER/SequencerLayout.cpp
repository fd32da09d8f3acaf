// The sequencer page's default layout, given once by the engine's start-up.

#include "SEQUENCER/SequencerModel.h"

void SequencerModel::initLayout()
{
    for (auto* grid : { &patternToolGrid, &laneToolGrid, &rateSelector, &patternSelector })
    {
        grid->layoutCells();
        grid->refreshAllCells();
    }
    scaleGrid.layoutCells();

    for (auto& slot : slots)
    {
        // A new sequence's steps: off, with no gate and full velocity, so a step first
        // switched on takes the gate of a new step.
        auto& trigger = slot.trigger;
        for (auto& pattern : trigger.on)
            std::fill (std::begin (pattern), std::end (pattern), 0.0f);
        for (auto& pattern : trigger.length)
            std::fill (std::begin (pattern), std::end (pattern), 0.0f);
        for (auto& pattern : trigger.velocity)
            std::fill (std::begin (pattern), std::end (pattern), 1.0f);
        trigger.layoutSteps();
        slot.volume.refresh();
        // A new sequence's notes are 64, its lanes' points 0 and every chain cell plays pattern 0.
        slot.pianoRoll.setBounds (0.035f, 0.55f, 0.35f, 0.95f);
        slot.loop.layout();
        slot.layoutLanes();
        slot.chain.setBounds (0.293f, 0.46f, 0.05f, 0.09f);
        slot.layoutDone = true;
    }
    redraw = 1;
}
