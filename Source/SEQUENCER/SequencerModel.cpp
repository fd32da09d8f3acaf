/*
 * Holds every sound's sequence slot and the sequencer page's selectors, tool grids and XY pads,
 * and ties them to the engine through the callbacks handed to the constructor. Edits never build
 * note lists themselves: post stores a request in the sound's atomic eventRequest. The caller of
 * serviceEventRequests then empties the list or rebuilds it from the pattern current at that
 * moment. advanceSound moves each lane to a block's position and fills its per-sample values.
 * shownRate and shownPattern mirror only the sound that currentSound points at, while redraw and
 * selectorsStale flag repaints for the page.
 */
#include "SEQUENCER/SequencerModel.h"

#include <cmath>

namespace seq
{
    // The three rate tables run in parallel by index: odd indices are the triplet rates, and each
    // shares its beat length with the straight rate before it.
    const char* const rateLabels[numRates] = { "128", "96", "64", "48", "32", "24", "16", "12",
                                               "8", "6", "4", "3", "2", "1.5", "1" };
    const float rateBeatsTable[numRates] = { 0.5f, 0.5f, 1.0f, 1.0f, 2.0f, 2.0f, 4.0f, 4.0f,
                                             8.0f, 8.0f, 16.0f, 16.0f, 32.0f, 32.0f, 64.0f };
    const juce::uint8 rateIsTripletTable[numRates] = { 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0 };
    const char* const patternToolLabels[numPatternTools] = { "Clear", "Fill", "Trig", "Gates", "Vel", "Amp", "Notes", "x2", "Copy",
                                                             "Paste", "to all", "D", "<", ">", "-", "+", "u" };
    const char* const laneToolLabels[numLaneTools] = { "Select", "Reset", "Clear", "Rand", "Blur", "QT", "Norm", "Invert",
                                                       "Copy", "Paste", "to all" };

    namespace
    {
        std::atomic<juce::uint64> lcgState { 0x1234abcd330eULL };
    }

    // Steps a 48-bit linear congruential state and returns its top 32 bits scaled into [0, 1).
    double nextLcg48() noexcept
    {
        constexpr juce::uint64 mask = (1ULL << 48) - 1;
        auto state = lcgState.load (std::memory_order_relaxed);
        const auto next = (state * 25214903917ULL + 11ULL) & mask;
        lcgState.store (next, std::memory_order_relaxed);
        return (double) (juce::uint32) (next >> 16) / 4294967296.0;
    }

    // Draws from JUCE's shared system Random in [0, 1); lane randomising uses this, while gate
    // randomising uses nextLcg48.
    float nextShared() noexcept
    {
        return juce::Random::getSystemRandom().nextFloat();
    }
}

//==============================================================================
void SwingSetting::setGridIndex (float index)
{
    // The index is clamped to 0..8 and truncated, and a non-finite one becomes 0, so 5.7 selects
    // /12. Index 6 has no case and takes the /16 default. buildNoteEvents reads divisor as the
    // number of swing cells across the pattern.
    gridIndex = std::isfinite (index) ? juce::jlimit (0.0f, 8.0f, index) : 0.0f;
    switch ((int) gridIndex)
    {
        case 0:  divisor = 2;  gridLabel = "/2";  break;
        case 1:  divisor = 3;  gridLabel = "/3";  break;
        case 2:  divisor = 4;  gridLabel = "/4";  break;
        case 3:  divisor = 6;  gridLabel = "/6";  break;
        case 4:  divisor = 8;  gridLabel = "/8";  break;
        case 5:  divisor = 12; gridLabel = "/12"; break;
        case 7:  divisor = 24; gridLabel = "/24"; break;
        case 8:  divisor = 32; gridLabel = "/32"; break;
        default: divisor = 16; gridLabel = "/16"; break;
    }
}

void SwingSetting::setAmount (float newAmount)
{
    // amountText shows two decimals of the clamped amount, so 0.6667 reads 0.67, matching reset.
    amount = std::isfinite (newAmount) ? juce::jlimit (0.0f, 1.0f, newAmount) : 0.0f;
    amountText = juce::String (amount, 2);
}

void SwingSetting::reset()
{
    on = 0;
    amount = 0.6667f;
    amountText = "0.67";
    gridIndex = 4.0f;
    divisor = 8.0;
    gridLabel = "/8";
}

void SwingSetting::assign (const SwingSetting& other)
{
    on = other.on;
    amount = other.amount;
    gridIndex = other.gridIndex;
    divisor = other.divisor;
    amountText = other.amountText;
    gridLabel = other.gridLabel;
}

//==============================================================================
void ChainorLane::resetCells()
{
    static const float defaults[seq::numChainCells] = { 0.0f, 0.14285715f, 0.2857143f, 0.42857143f,
                                                        0.5714286f, 0.71428573f, 0.85714287f, 1.0f };
    std::copy (std::begin (defaults), std::end (defaults), cells);
}

void ChainorLane::setBounds (float left, float right, float top, float bottomEdge)
{
    // The range keeps a pointer to the cell count, so the count is static and outlives this call.
    static const int chainCells = seq::numChainCells;
    x0 = left;
    x1 = right;
    y0 = top;
    y1 = bottomEdge;
    // Setting bounds zeroes every cell, so default cells need resetCells afterwards, as the slot
    // constructor does.
    std::fill (std::begin (cells), std::end (cells), 0.0f);
    range.handleWidth = 0.01f;
    range.minimumGap = 0.02f;
    range.setBounds (left, right, top - 0.015f, top, &chainCells);
}

//==============================================================================
SeqSoundSlot::SeqSoundSlot()
{
    std::fill (std::begin (rates), std::end (rates), seq::defaultRate);
    chain.setBounds (0.293f, 0.46f, 0.05f, 0.09f);
    // The loop keeps a pointer to the trigger's stepCount, so it sees the count change when the
    // rate switches mode.
    loop.setBounds (0.035f, 0.55f, 0.955f, 0.99f, &trigger.stepCount);
    trigger.clear();
    volume.fillAll (1.0f);
    pianoRoll.lane = &trigger;
    pianoRoll.setBounds (0.035f, 0.55f, 0.35f, 0.95f);
    // Must follow setBounds above, which zeroes the cells.
    chain.resetCells();
    // layoutLanes zeroes every lane's points, so the 0.5 fill has to come after it.
    layoutLanes();
    for (auto& lane : lanes)
        lane.fillValues (0.5f);
}

// Lanes sit in two columns of four: 0 to 3 on the left, 4 and up shifted 0.21 right, each row
// 0.162 below the last and 0.13 tall. Example: lane 5 spans x 0.82 to 0.98 and y 0.512 to 0.642.
// Each call also resets the lanes' points to 0 through layout.
void SeqSoundSlot::layoutLanes()
{
    for (int j = 0; j < seq::numAutomationLanes; ++j)
    {
        const float d = j < 4 ? 0.0f : 0.21f;
        const float t = 0.35f + 0.162f * (float) (j % 4);
        lanes[j].layout (j, 0.61f + d, 0.77f + d, t, t + 0.13f);
    }
}

void SeqSoundSlot::resetSwingSettings()
{
    for (auto& s : swing)
        s.reset();
}

//==============================================================================
SequencerModel::SequencerModel (int* currentSoundIndex,
                                std::function<void()> laneTargetRefresh,
                                HelpCallback help,
                                std::function<void()> stopAll,
                                std::function<void (int)> soundChanged)
    : onLaneTargetRefresh (std::move (laneTargetRefresh)),
      onStopAll (std::move (stopAll)),
      onSoundChanged (std::move (soundChanged)),
      onHelp (std::move (help)),
      currentSound (currentSoundIndex)
{
    // 2,048 bytes, not 256: a block of one sound may carry 64 note messages (nine bytes each
    // in the buffer), and the audio thread must never grow it.
    midiBuffer.ensureSize (2048);
    // The target list starts with one zero per lane, so collectAutomationTargets can set entries
    // by index.
    automationTargets.insertMultiple (0, 0, seq::numAutomationLanes);
    std::copy (std::begin (seq::rateBeatsTable), std::end (seq::rateBeatsTable), rateBeats);
    // Must run before the wiring below: the XY pads and trigger and piano roll widgets take copies
    // of onCursor, which would be empty if copied earlier.
    bindCallbacks();

    juce::StringArray patternLabels, rates, patternTools, laneTools;
    for (int i = 0; i < seq::numPatterns; ++i)
        patternLabels.add (juce::String (i));
    for (int i = 0; i < seq::selectableRates; ++i)
        rates.add (seq::rateLabels[i]);
    for (auto* l : seq::patternToolLabels)
        patternTools.add (l);
    for (auto* l : seq::laneToolLabels)
        laneTools.add (l);

    patternSelector.insetX = 0.00025f;
    patternSelector.build (&shownPattern, 0.035f, 0.262f, 0.04f, 0.1f, 8, 1, patternLabels,
                           "Patern Selector | Clic on a patern number to play/display/edit |Rclic: affect all sounds", {});
    rateSelector.insetX = 0.0f;
    rateSelector.insetY = 0.001f;
    rateSelector.build (&shownRate, 0.001f, 0.032f, 0.04f, 0.95f, 1, seq::selectableRates, rates, "Rate Selector | Global speed", {});
    patternToolGrid.insetX = 0.00025f;
    // The tool grids call onPatternTool and onLaneTool at press time, so rebinding those members
    // later takes effect; the copies of onCursor in widgets do not follow a rebinding.
    patternToolGrid.build (nullptr, 0.035f, 0.55f, 0.3f, 0.35f, seq::numPatternTools, 1, patternTools, {},
                           [this] (int k, bool right) { if (onPatternTool) onPatternTool (k, right); });
    laneToolGrid.insetX = 0.00025f;
    laneToolGrid.build (nullptr, 0.585f, 0.999f, 0.31f, 0.35f, seq::numLaneTools, 1, laneTools, {},
                        [this] (int k, bool right) { if (onLaneTool) onLaneTool (k, right); });
    scaleGrid.marginY = 0.0f;
    scaleGrid.layoutCells();

    xyPads[0].build (0, { 0.585f, 0.01f, 0.79f, 0.3f }, [this] (int pad, bool pressed, int xl, int yl, float x, float y)
                     { if (onXyPad) onXyPad (pad, pressed, xl, yl, x, y); });
    xyPads[1].build (1, { 0.795f, 0.01f, 1.0f, 0.3f }, [this] (int pad, bool pressed, int xl, int yl, float x, float y)
                     { if (onXyPad) onXyPad (pad, pressed, xl, yl, x, y); });

    // Every widget reaches the help line and the requested cursor through the model.
    auto helpLine = [this] (const juce::String& text, bool warning) { if (onHelp) onHelp (text, warning); };
    for (auto* grid : { &patternSelector, &rateSelector, &patternToolGrid, &laneToolGrid })
        grid->onHelp = helpLine;
    scaleGrid.onHelp = helpLine;
    for (auto& pad : xyPads)
    {
        pad.onHelp = helpLine;
        pad.onCursor = onCursor;
    }
    for (auto& slot : slots)
    {
        slot.loop.onHelp = helpLine;
        slot.chain.range.onHelp = helpLine;
        slot.trigger.onHelp = helpLine;
        slot.trigger.onCursor = onCursor;
        slot.pianoRoll.onHelp = helpLine;
        slot.pianoRoll.onCursor = onCursor;
        slot.pianoRoll.scale = &scaleGrid;
        for (auto& lane : slot.lanes)
            lane.onHelp = helpLine;
    }
}

void SequencerModel::bindCallbacks()
{
    onCursor = [this] (juce::MouseCursor::StandardCursorType type) { requestCursor (type); };
    onPatternTool = [this] (int action, bool right) { applyPatternTool (currentSoundIndex(), action, right); };
    onLaneTool = [this] (int action, bool right) { applyLaneTool (currentSoundIndex(), action, right); };
    onXyPad = [this] (int pad, bool pressed, int xLane, int yLane, float x, float y) { recordXyPad (pad, pressed, xLane, yLane, x, y); };

    for (int s = 0; s < seq::numSounds; ++s)
    {
        auto& trigger = slots[s].trigger;
        // Each lambda captures its own sound index. Trigger and piano roll edits only post a
        // rebuild request, and dropping a sounding note posts one too rather than emptying the
        // list.
        trigger.onRebuildEvents = [this, s] { buildNoteEvents (s); };
        trigger.onDropAndStop = [this, s] { dropSoundingNote (s); };
        auto& roll = slots[s].pianoRoll;
        roll.onRebuildEvents = [this, s] { buildNoteEvents (s); };
        roll.onMarkStale = [this, s] { dropSoundingNote (s); };
    }
}

// A sound's rate is its current pattern's own, since each pattern stores a rate.
int SequencerModel::currentRate (int sound) const noexcept
{
    const auto& slot = slots[seq::clampSound (sound)];
    return seq::clampRate (slot.rates[seq::clampPattern (slot.currentPattern)]);
}

// Posts an empty-list request for every sound, replacing any rebuild still waiting.
void SequencerModel::resetPlayState()
{
    playing = 0;
    for (int s = 0; s < seq::numSounds; ++s)
        post (s, SeqSoundSlot::emptyRequest);
    if (onStopAll)
        onStopAll();
    redraw = 1;
}

void SequencerModel::notifySoundChanged (int sound)
{
    post (seq::clampSound (sound), SeqSoundSlot::emptyRequest);
    if (onSoundChanged)
        onSoundChanged (sound);
}

void SequencerModel::dropSoundingNote (int sound)
{
    // Before or after an edit rebuilt the events, this only asks for a rebuild from the
    // pattern as it is: emptying the list here, as a sound change does, would leave the
    // pattern's other notes silent until the next edit. The player stops the sounding note.
    post (seq::clampSound (sound), -1);
    if (onSoundChanged)
        onSoundChanged (sound);
}

// Pads the list to one entry per lane, then copies the sound's target ids. The returned reference
// is to the shared member, which the next call overwrites.
const juce::Array<int>& SequencerModel::collectAutomationTargets (int sound)
{
    while (automationTargets.size() < seq::numAutomationLanes)
        automationTargets.add (0);
    const auto& slot = slots[seq::clampSound (sound)];
    for (int k = 0; k < seq::numAutomationLanes; ++k)
        automationTargets.set (k, slot.lanes[k].targetId);
    return automationTargets;
}

void SequencerModel::refreshLaneTargetTexts (int sound)
{
    for (auto& lane : slots[seq::clampSound (sound)].lanes)
        lane.updateIdText();
    if (onLaneTargetRefresh)
        onLaneTargetRefresh();
}

//==============================================================================
void SequencerModel::buildNoteEvents (int sound, NoteEventList& list, int pattern) const noexcept
{
    // Each switched-on step writes a note-on and a note-off, with times as fractions of the
    // pattern. With swing on, a step starting in an odd grid cell moves later by half the amount
    // of a cell and loses that much length. Example: divisor 8, amount 0.6667, step 2 of 16 at
    // 0.125 lies in cell 1, so it starts at 0.1667 and is 0.0417 shorter. The off time stays
    // within 0 to 0.999.
    const auto& slot = slots[seq::clampSound (sound)];
    list.count = 0;
    // A negative pattern means the trigger lane's current pattern at build time, not at the time
    // of the request.
    const int p = seq::clampPattern (pattern < 0 ? slot.trigger.currentPattern : pattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, slot.trigger.stepCount);
    const auto& swing = slot.swing[p];
    SeqNoteEvent last = scratch;

    for (int i = 0; i < n; ++i)
    {
        if (slot.trigger.on[p][i] != 1.0f)
            continue;

        double start = (double) i / n;
        double length = slot.trigger.length[p][i];
        // Notes are masked to seven bits. Velocity maps 0..1 to 1..127 by truncating, so 0.5 gives
        // 63, and a non-finite velocity becomes 1, so no note-on carries velocity 0.
        const int note = slot.pianoRoll.notes[p][i] & 0x7f;
        const float vel = slot.trigger.velocity[p][i];
        const auto velocity = (juce::uint8) juce::jlimit (1, 127, std::isfinite (vel) ? (int) (vel * 127.0f) : 1);

        if (swing.on != 0 && swing.divisor > 0.0)
        {
            const double g = swing.divisor, a = swing.amount;
            double x = start * g;
            if (((juce::int64) x) % 2 != 0)
            {
                x += a / 2.0;
                length -= (a / 2.0) / g;
            }
            start = x / g;
        }

        // Stops when a whole on/off pair no longer fits, so the list never ends on a lone note-on.
        if (list.count + 2 > seq::maxNoteEvents)
            break;

        // A note-on keeps whatever start the previous record held.
        auto& onEvent = list.events[(size_t) list.count++];
        onEvent = { 1, note, velocity, start, last.start, length };
        last = onEvent;

        auto& offEvent = list.events[(size_t) list.count++];
        offEvent = { 0, note, velocity, juce::jmin (juce::jmax (start + length, 0.0), 0.999), start, length };
        last = offEvent;
    }
}

// There is one slot per sound: a later post replaces one not yet serviced, so only the last
// request counts.
void SequencerModel::post (int sound, int request) noexcept
{
    slots[seq::clampSound (sound)].eventRequest.store (request, std::memory_order_release);
}

// -1 asks for a rebuild from whichever pattern is current when serviced, and a pattern number is
// clamped.
void SequencerModel::buildNoteEvents (int sound, int pattern)
{
    post (sound, pattern < 0 ? -1 : seq::clampPattern (pattern));
}

void SequencerModel::rebuildAllNoteEvents()
{
    for (int s = 0; s < seq::numSounds; ++s)
        buildNoteEvents (s, -1);
}

void SequencerModel::serviceEventRequest (int sound) noexcept
{
    auto& slot = slots[seq::clampSound (sound)];
    // exchange reads and clears in one step, so a request posted meanwhile waits for the next
    // service and none is handled twice.
    const int request = slot.eventRequest.exchange (SeqSoundSlot::noRequest, std::memory_order_acq_rel);
    if (request == SeqSoundSlot::noRequest)
        return;
    if (request == SeqSoundSlot::emptyRequest)
        slot.events.count = 0;
    else
        buildNoteEvents (sound, slot.events, request);
}

void SequencerModel::serviceEventRequests() noexcept
{
    for (int s = 0; s < seq::numSounds; ++s)
        serviceEventRequest (s);
}

//==============================================================================
void SequencerModel::applyRateMode (int sound)
{
    // Puts the trigger, volume, piano roll and automation lanes into the step and point counts of
    // the current pattern's rate, then posts a rebuild.
    auto& slot = slots[seq::clampSound (sound)];
    const bool triplet = isTriplet (currentRate (sound));

    slot.trigger.setTriplet (triplet);
    slot.volume.setTriplet (triplet);
    slot.pianoRoll.triplet = (juce::uint8) triplet;
    slot.pianoRoll.columnCount = triplet ? seq::tripletSteps : seq::stepsPerPattern;
    for (auto& lane : slot.lanes)
        lane.setTriplet (triplet);

    buildNoteEvents (sound, -1);
    // The loop takes the new step count from where its handles stand.
    slot.loop.computeValues();
}

void SequencerModel::setPatternRate (int sound)
{
    setPatternRate (sound, shownRate);
}

void SequencerModel::setPatternRate (int sound, int rate)
{
    sound = seq::clampSound (sound);
    auto& slot = slots[sound];
    const int p = seq::clampPattern (slot.currentPattern);
    const int newRate = seq::clampRate (rate);
    // The shown rate follows even when the stored rate already matches, so the selector is brought
    // back in line.
    if (currentSound != nullptr && *currentSound == sound)
        shownRate = newRate;
    if (slot.rates[p] == newRate)
        return;

    // A change that stays straight or stays triplet only re-lays the lanes. A switch between the
    // modes also scales every gate of the pattern by the new mode's factor. Since the last post
    // wins, the closing rebuild request replaces notifySoundChanged's empty-list request.
    const bool wasTriplet = isTriplet (slot.rates[p]);
    slot.rates[p] = newRate;
    applyRateMode (sound);

    if (wasTriplet != isTriplet (newRate))
    {
        notifySoundChanged (sound);
        const float factor = isTriplet (newRate) ? 1.333333f : (float) 0.7500187504687618;
        for (auto& len : slot.trigger.length[p])
            len *= factor;
        buildNoteEvents (sound, -1);
    }
}

void SequencerModel::selectPattern (int sound, int pattern, bool rebuild)
{
    sound = seq::clampSound (sound);
    auto& slot = slots[sound];
    const int p = seq::clampPattern (pattern);
    slot.currentPattern = p;
    const int rate = seq::clampRate (slot.rates[p]);

    // For the sound on view the rate selector follows the pattern's rate; a sound off view has its
    // lanes re-laid only when its triplet mode differs.
    if (currentSound != nullptr && *currentSound == sound && rate != shownRate)
    {
        shownRate = rate;
        applyRateMode (sound);
        refreshSelectors();
    }
    else if ((slot.trigger.triplet != 0) != isTriplet (rate))
    {
        // Lanes always match the rate their pattern plays at, on view or not.
        applyRateMode (sound);
    }

    slot.trigger.setPattern (p);
    slot.volume.setPattern (p);
    slot.pianoRoll.currentPattern = p;
    for (auto& lane : slot.lanes)
        lane.setPattern (p);

    if (rebuild)
        buildNoteEvents (sound, -1);
    redraw = 1;
}

void SequencerModel::choosePattern (int sound, int pattern)
{
    sound = seq::clampSound (sound);
    pattern = seq::clampPattern (pattern);
    slots[sound].chain.chainOn = 0;
    selectPattern (sound, pattern, true);
    if (sound == currentSoundIndex())
        shownPattern = pattern;
    patternSelector.refreshAllCells();
    redraw = 1;
}

void SequencerModel::refreshSelectors()
{
    // Selector cells are refreshed only on the message thread holding its lock; from any other
    // thread the work falls to whoever reads selectorsStale.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        rateSelector.refreshAllCells();
        patternSelector.refreshAllCells();
    }
    else
    {
        selectorsStale.store (true, std::memory_order_release);
    }
    redraw = 1;
}

void SequencerModel::selectSoundView (int sound)
{
    shownRate = currentRate (sound);
    rateSelector.refreshAllCells();
    shownPattern = slots[seq::clampSound (sound)].currentPattern;
    patternSelector.refreshAllCells();
    auto& slot = slots[seq::clampSound (sound)];
    // Drops any drag still held on the chain range and loop of the newly shown sound.
    slot.chain.range.mouseUp();
    slot.loop.mouseUp();
    refreshLaneTargetTexts (sound);
    collectAutomationTargets (sound);
}

void SequencerModel::clearSound (int sound)
{
    sound = seq::clampSound (sound);
    auto& slot = slots[sound];
    std::fill (std::begin (slot.rates), std::end (slot.rates), seq::defaultRate);
    // The shown rate is the current sound's: clearing another sound leaves it, or the selector
    // would mark rate 6 while the shown sound plays another rate (and the next rate edit would
    // store 6 in it).
    if (currentSound != nullptr && *currentSound == sound)
        shownRate = seq::defaultRate;

    slot.trigger.clear();
    slot.volume.fillAll (1.0f);
    for (auto& pattern : slot.pianoRoll.notes)
        std::fill (std::begin (pattern), std::end (pattern), (juce::uint8) 69);
    slot.loop.layout();
    slot.chain.resetCells();
    slot.chain.range.layout();

    for (auto& lane : slot.lanes)
    {
        {
            const AutomationLane::EditScope edit (lane);
            for (auto& pattern : lane.values)
                std::fill (std::begin (pattern), std::end (pattern), 0.5f);
        }
        lane.fader.resetLayout();   // minimum and maximum stay
        lane.clearTarget();
        lane.enabled = 0;
        lane.halfClock = 0;
    }
    slot.resetSwingSettings();

    // Lay the lanes out for rate 6 even when the sound was at a triplet rate.
    applyRateMode (sound);
    selectPattern (sound, 0, true);
    // A press on the pattern selector is dropped. Selecting pattern 0 does not move the shown
    // pattern, so it is set here: the selector would otherwise mark the old pattern while
    // pattern 0 plays.
    patternSelector.mouseUp();
    if (currentSound != nullptr && *currentSound == sound)
        shownPattern = 0;
    patternSelector.refreshAllCells();
    rateSelector.refreshAllCells();

    slot.sequencerOn = 0;
    // This empty-list request replaces the rebuild posted by selectPattern above, so the cleared
    // sound plays no events until its next request.
    post (sound, SeqSoundSlot::emptyRequest);
    if (onSoundChanged)
        onSoundChanged (sound);
}

//==============================================================================
void SequencerModel::advanceSound (int sound, double v, double u, int blockLength) noexcept
{
    // Moves one sound to position v, or u for half-clocked lanes, for a block clamped to the block
    // buffers. Example: 16 steps at v = 0.53 give step 8, and onChange is +1 when that step turns
    // the gate on since the last block and -1 when it turns it off.
    sound = seq::clampSound (sound);
    auto& slot = slots[sound];
    const int N = juce::jlimit (0, seq::maxBlock, blockLength);

    // Trigger lane.
    auto& trig = slot.trigger;
    slot.volume.position = v;
    slot.pianoRoll.position = v;
    // Only the trigger lane wraps v to its fraction; the volume, piano roll and automation lanes
    // take v as given.
    const double f = v - (double) (juce::int64) v;
    trig.position = f;
    const int n = juce::jlimit (1, seq::stepsPerPattern, trig.stepCount);
    const int p = seq::clampPattern (trig.currentPattern);
    const int k = (int) (f * n);
    trig.stepDifference = k - trig.previousStep;
    trig.previousStep = k;
    trig.currentStep = juce::jlimit (0, seq::stepsPerPattern - 1, k);
    const float onNow = trig.on[p][trig.currentStep];
    trig.onChange = onNow - trig.onValue;
    trig.onValue = onNow;
    // onAhead reads the step blockAdvance ahead, wrapping round the pattern.
    trig.onAhead = trig.on[p][juce::jlimit (0, n - 1, (int) (seq::frac (f + trig.blockAdvance) * n))];
    // The lastOn values keep the newest switched-on step's gate and velocity while later off steps
    // play.
    if (onNow == 1.0f)
    {
        trig.lastOnStep = trig.currentStep;
        trig.lastOnLength = trig.length[p][trig.currentStep];
        trig.lastOnVelocity = trig.velocity[p][trig.currentStep];
    }

    // Volume lane: constant when every step is full or empty, else the smoothed envelope.
    auto& vol = slot.volume;
    const int vn = juce::jlimit (1, seq::stepsPerPattern, vol.stepCount);
    const int vp = seq::clampPattern (vol.currentPattern);
    vol.currentStep = juce::jlimit (0, vn - 1, (int) (vn * v));
    vol.currentVolume = vol.volume[vp][vol.currentStep];
    float total = 0.0f;
    for (int i = 0; i < vn; ++i)
        total += vol.volume[vp][i];
    // When every step is full (the sum equals the step count, 16 for 16 steps) or every step is
    // empty, the block is filled flat and valueAt's smoother is not stepped. Otherwise valueAt
    // runs once per sample, so its 4% smoothing works at sample rate.
    if (total == (float) vn || total == 0.0f)
        std::fill (vol.blockVolumes, vol.blockVolumes + N, total == 0.0f ? 0.0f : 1.0f);
    else
        for (int i = 0; i < N; ++i)
            vol.blockVolumes[i] = vol.valueAt (seq::frac ((double) i / N * vol.blockAdvance + v));

    // Piano roll.
    auto& roll = slot.pianoRoll;
    const int columns = juce::jlimit (1, seq::stepsPerPattern, roll.columnCount);
    roll.currentColumn = juce::jlimit (0, columns - 1, (int) (n * v));
    // The note is given as an offset from 64.
    roll.currentNoteOffset = (float) roll.notes[seq::clampPattern (roll.currentPattern)][roll.currentColumn] - 64.0f;

    // Automation lanes.
    for (auto& lane : slot.lanes)
        if (lane.enabled != 0)
        {
            // Half-clocked lanes follow u instead of v; disabled lanes keep their last block
            // values.
            lane.position = lane.halfClock != 0 ? u : v;
            lane.computeBlockValues (N);
        }

    // stepChanged is only ever set here, and only when the shown sound's step moves; clearing it
    // is left to its reader.
    if (currentSound != nullptr && *currentSound == sound)
    {
        const int shown = juce::jlimit (0, n - 1, (int) (n * v));
        if (shown != displayedStep)
            stepChanged = 1;
        displayedStep = shown;
    }
}
