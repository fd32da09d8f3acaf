#include "SEQUENCER/SequencerModel.h"

#include <cmath>

namespace seq
{
    const char* const rateLabels[numRates] = { "128", "96", "64", "48", "32", "24", "16", "12",
                                               "8", "6", "4", "3", "2", "1.5", "1" };
    const float rateBeatsTable[numRates] = { 0.5f, 0.5f, 1.0f, 1.0f, 2.0f, 2.0f, 4.0f, 4.0f,
                                             8.0f, 8.0f, 16.0f, 16.0f, 32.0f, 32.0f, 64.0f };
    const juce::uint8 rateIsTripletTable[numRates] = { 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0 };
}

//==============================================================================
void SwingSetting::setGridIndex (float index)
{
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
void RangeFader::setBounds (float newLeft, float newRight, const int* steps)
{
    left = newLeft;
    right = newRight;
    width = right - left;
    if (steps != nullptr)
    {
        stepSource = steps;
        bound = 1;
    }
    layout();
}

void RangeFader::layout()
{
    startPosition = left;
    endPosition = right;
    computeValues();
}

void RangeFader::limitStart()
{
    startPosition = juce::jmin (juce::jmax (startPosition, left), endPosition - handleWidth - handleWidth - minimumGap);
}

void RangeFader::limitEnd()
{
    endPosition = juce::jmax (juce::jmin (endPosition, right), startPosition + handleWidth + handleWidth + minimumGap);
}

void RangeFader::setValues()
{
    auto tidy = [] (float v) { return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f; };
    rawStart = rawStartCopy = tidy (rawStart);
    rawEnd = tidy (rawEnd);
    if (rawEnd == 0.0f)
        rawEnd = 1.0f;
    rawLength = rawEnd - rawStart;

    // The handles show the stored values; the raw values themselves stay as read.
    startPosition = rawStart * width + left;
    endPosition = rawEnd * width + left;
    quantise();
    if (bound)
        snapToSteps();
}

void RangeFader::computeValues()
{
    const double span = (double) right - (double) left;
    if (span <= 0.0)
        return;

    rawStart = (float) (((double) startPosition - left) / span);
    rawEnd = (float) (((double) endPosition - left) / span);
    rawStartCopy = rawStart;
    rawLength = rawEnd - rawStart;
    quantise();
}

void RangeFader::quantise()
{
    if (bound && stepSource != nullptr)
    {
        const int n = juce::jmax (1, *stepSource);
        const float s = std::round ((float) n * rawStart);
        const float e = std::round ((float) n * rawEnd);
        quantStartIndex = (int) s;
        quantEndIndex = (int) e;
        quantStart = s / (float) n;
        quantEnd = e / (float) n;
    }
    else
    {
        quantStart = rawStart;
        quantEnd = rawEnd;
    }
    quantLength = quantEnd - quantStart;
    quantStartPosition = quantStart * width + left;
    quantEndPosition = quantEnd * width + left;
}

void RangeFader::snapToSteps()
{
    startPosition = quantStartPosition;
    limitStart();
    endPosition = quantEndPosition;
    limitEnd();
}

//==============================================================================
void TrigorLane::clear()
{
    for (int p = 0; p < seq::numPatterns; ++p)
        for (int s = 0; s < seq::stepsPerPattern; ++s)
        {
            on[p][s] = 0.0f;
            length[p][s] = 0.03125f;
            velocity[p][s] = 1.0f;
        }
}

void GatorLane::fillAll (float v)
{
    for (auto& pattern : volume)
        for (auto& x : pattern)
            x = v;
    refreshSum();
}

void GatorLane::refreshSum()
{
    float sum = 0.0f;
    const int p = seq::clampPattern (currentPattern);
    for (int s = 0; s < juce::jlimit (0, seq::stepsPerPattern, stepCount); ++s)
        sum += volume[p][s];
    volumeSum = sum;
}

void PianoRoll::fitNoteRange()
{
    const int p = seq::clampPattern (currentPattern);
    int lo = 127, hi = 0;
    for (int s = 0; s < juce::jlimit (0, seq::stepsPerPattern, columnCount); ++s)
    {
        lo = juce::jmin (lo, (int) notes[p][s]);
        hi = juce::jmax (hi, (int) notes[p][s]);
    }
    if (lo > hi)
        lo = hi = 64;
    visibleSpan = juce::jmax (12, hi - lo + 1);
    lowestNote = juce::jlimit (0, juce::jmax (0, 128 - visibleSpan), lo - (visibleSpan - (hi - lo + 1)) / 2);
}

void ChainorLane::resetCells()
{
    static const float defaults[seq::numChainCells] = { 0.0f, 0.14285715f, 0.2857143f, 0.42857143f,
                                                        0.5714286f, 0.71428573f, 0.85714287f, 1.0f };
    std::copy (std::begin (defaults), std::end (defaults), cells);
}

void AutomationLane::fillValues (float v)
{
    for (auto& pattern : values)
        for (auto& x : pattern)
            x = v;
}

void AutomationLane::clearTarget()
{
    enabled = 0;
    automatable = 0;
    targetId = 0;
    idText = "+";
    targetName = {};
    halfClock = 0;
}

//==============================================================================
SeqSoundSlot::SeqSoundSlot()
{
    std::fill (std::begin (rates), std::end (rates), seq::defaultRate);
    static const int chainCells = seq::numChainCells;
    chain.range.setBounds (0.0f, 1.0f, &chainCells);
    loop.setBounds (0.0f, 1.0f, &trigger.stepCount);
    trigger.clear();
    volume.fillAll (1.0f);
    chain.resetCells();
    for (auto& lane : lanes)
        lane.fillValues (0.5f);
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
    midiBuffer.ensureSize (256);
    automationTargets.insertMultiple (0, 0, seq::numAutomationLanes);
    std::copy (std::begin (seq::rateBeatsTable), std::end (seq::rateBeatsTable), rateBeats);
}

int SequencerModel::currentRate (int sound) const noexcept
{
    const auto& slot = slots[juce::jlimit (0, seq::numSounds - 1, sound)];
    return seq::clampRate (slot.rates[seq::clampPattern (slot.currentPattern)]);
}

void SequencerModel::resetPlayState()
{
    playing = 0;
    for (auto& slot : slots)
        slot.eventCount = 0;
    midiBuffer.clear();
    if (onStopAll)
        onStopAll();
    redraw = 1;
}

void SequencerModel::notifySoundChanged (int sound)
{
    slots[juce::jlimit (0, seq::numSounds - 1, sound)].eventCount = 0;
    midiBuffer.clear();
    if (onSoundChanged)
        onSoundChanged (sound);
}

const juce::Array<int>& SequencerModel::collectAutomationTargets (int sound)
{
    while (automationTargets.size() < seq::numAutomationLanes)
        automationTargets.add (0);
    const auto& slot = slots[juce::jlimit (0, seq::numSounds - 1, sound)];
    for (int k = 0; k < seq::numAutomationLanes; ++k)
        automationTargets.set (k, slot.lanes[k].targetId);
    return automationTargets;
}

void SequencerModel::refreshLaneTargetTexts (int sound)
{
    for (auto& lane : slots[juce::jlimit (0, seq::numSounds - 1, sound)].lanes)
        lane.idText = juce::String (lane.targetId);
    if (onLaneTargetRefresh)
        onLaneTargetRefresh();
}

void SequencerModel::buildNoteEvents (int sound, int pattern)
{
    auto& slot = slots[juce::jlimit (0, seq::numSounds - 1, sound)];
    slot.eventCount = 0;
    const int p = seq::clampPattern (pattern < 0 ? slot.trigger.currentPattern : pattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, slot.trigger.stepCount);
    const auto& swing = slot.swing[p];

    for (int i = 0; i < n; ++i)
    {
        if (slot.trigger.on[p][i] != 1.0f)
            continue;

        double start = (double) i / n;
        double length = slot.trigger.length[p][i];
        const int note = slot.pianoRoll.notes[p][i] & 0x7f;
        const auto velocity = (juce::uint8) juce::jlimit (1, 127, (int) (slot.trigger.velocity[p][i] * 127.0f));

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

        if (slot.eventCount + 2 > seq::maxNoteEvents)
            break;

        auto& onEvent = slot.events[(size_t) slot.eventCount++];
        onEvent = { 1, note, velocity, start, scratch.start, length };
        scratch = onEvent;

        auto& offEvent = slot.events[(size_t) slot.eventCount++];
        offEvent = { 0, note, velocity, juce::jmin (juce::jmax (start + length, 0.0), 0.999), start, length };
        scratch = offEvent;
    }
}

void SequencerModel::rebuildAllNoteEvents()
{
    for (int s = 0; s < seq::numSounds; ++s)
        buildNoteEvents (s, -1);
}

void SequencerModel::applyRateMode (int sound)
{
    auto& slot = slots[juce::jlimit (0, seq::numSounds - 1, sound)];
    const bool triplet = isTriplet (currentRate (sound));
    const int steps = triplet ? seq::tripletSteps : seq::stepsPerPattern;
    const int points = triplet ? seq::tripletPoints : seq::pointsPerLane;

    slot.trigger.triplet = slot.volume.triplet = slot.pianoRoll.triplet = (juce::uint8) triplet;
    slot.trigger.stepCount = slot.volume.stepCount = slot.pianoRoll.columnCount = steps;
    slot.volume.refreshSum();
    for (auto& lane : slot.lanes)
    {
        lane.triplet = (juce::uint8) triplet;
        lane.pointCount = points;
    }

    buildNoteEvents (sound, -1);
    // Re-quantise to the new step count; the raw range stays as the user or the record set it.
    slot.loop.quantise();
    slot.loop.snapToSteps();
}

void SequencerModel::setPatternRate (int sound)
{
    auto& slot = slots[juce::jlimit (0, seq::numSounds - 1, sound)];
    const int p = seq::clampPattern (slot.currentPattern);
    const int newRate = seq::clampRate (shownRate);
    if (slot.rates[p] == newRate)
        return;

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
    auto& slot = slots[juce::jlimit (0, seq::numSounds - 1, sound)];
    const int p = seq::clampPattern (pattern);
    slot.currentPattern = p;

    if (currentSound != nullptr && *currentSound == sound && seq::clampRate (slot.rates[p]) != shownRate)
    {
        shownRate = seq::clampRate (slot.rates[p]);
        applyRateMode (sound);
    }

    slot.trigger.currentPattern = slot.volume.currentPattern = slot.pianoRoll.currentPattern = p;
    slot.volume.refreshSum();
    for (auto& lane : slot.lanes)
        lane.currentPattern = p;

    if (rebuild)
        buildNoteEvents (sound, -1);
    redraw = 1;
}

void SequencerModel::selectSoundView (int sound)
{
    shownRate = currentRate (sound);
    shownPattern = slots[juce::jlimit (0, seq::numSounds - 1, sound)].currentPattern;
    refreshLaneTargetTexts (sound);
    collectAutomationTargets (sound);
}

void SequencerModel::clearSound (int sound)
{
    auto& slot = slots[juce::jlimit (0, seq::numSounds - 1, sound)];
    std::fill (std::begin (slot.rates), std::end (slot.rates), seq::defaultRate);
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
        lane.fillValues (0.5f);
        lane.clearTarget();
    }
    slot.resetSwingSettings();
    selectPattern (sound, 0, true);

    slot.sequencerOn = 0;
    slot.eventCount = 0;
    midiBuffer.clear();
    if (onSoundChanged)
        onSoundChanged (sound);
}
