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
        slot.trigger.layoutSteps();
        slot.volume.refresh();
        slot.pianoRoll.fitNoteRange();
        slot.loop.layout();
        slot.chain.range.layout();
        for (auto& lane : slot.lanes)
            lane.fader.layout();
        slot.layoutDone = true;
    }
    redraw = 1;
}
