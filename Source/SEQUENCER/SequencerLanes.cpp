// The lanes of a sound's sequence as data: the trigger lane's gate fitting, the volume
// lane's envelope and the automation lanes' points and per-block values.

#include "SEQUENCER/SequencerModel.h"

#include <cmath>

//==============================================================================
void TrigorLane::clear()
{
    // Resets every pattern, not only the current one: each step is switched off with a short
    // default gate and full velocity. The dots are then laid out again so their positions match
    // the present step count.
    for (int p = 0; p < seq::numPatterns; ++p)
        for (int s = 0; s < seq::stepsPerPattern; ++s)
        {
            on[p][s] = 0.0f;
            length[p][s] = 0.03125f;
            velocity[p][s] = 1.0f;
        }
    layoutSteps();
}

void TrigorLane::layoutSteps()
{
    // width and stepWidth are cached here and read by spaceAfter, fitGate and the dot positions,
    // so this must run again after x0, x1 or stepCount change. Example: x0 = 0, x1 = 1 and 16
    // steps give stepWidth 0.0625 and dotLeft[1] = 0.0625 + 0.003125.
    width = x1 - x0;
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    stepWidth = width / (float) n;
    // All stepsPerPattern dots are placed, even past the n in use, so an index at or above n still
    // holds a position at or right of x1.
    for (int i = 0; i < seq::stepsPerPattern; ++i)
        dotLeft[i] = x0 + ((float) i / (float) n) * width + 0.05f * stepWidth;
}

void TrigorLane::setTriplet (bool t)
{
    triplet = t ? 1 : 0;
    // Only the flag, the step count and the dots change; stored on, length and velocity values
    // stay at their indices across a rate switch.
    stepCount = t ? seq::tripletSteps : seq::stepsPerPattern;
    layoutSteps();
}

void TrigorLane::setPattern (int p)
{
    currentPattern = seq::clampPattern (p);
}

// Maps a horizontal position to a step by taking the fraction across the lane times n, truncated
// and clamped. A press left of x0 gives step 0 and one right of x1 gives step n - 1.
int TrigorLane::stepAt (float x) const noexcept
{
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    return juce::jlimit (0, n - 1, (int) ((float) n * (x - x0) / (x1 - x0)));
}

// Returns, as a fraction of the lane width, the room from this step's dot to the next switched-on
// step's dot less gap, or to x1 when no later step is on. clampGates and fitGates use it as a
// gate's upper bound.
float TrigorLane::spaceAfter (int step) const noexcept
{
    const int p = seq::clampPattern (currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    float end = x1;
    for (int j = step + 1; j < n; ++j)
        if (on[p][j] == 1.0f)
        {
            end = dotLeft[j] - gap;
            break;
        }
    return (end - dotLeft[juce::jlimit (0, seq::stepsPerPattern - 1, step)]) / width;
}

// Fits step s's gate after a switch-on. A zero velocity or length gets a default, so with 16 steps
// a new gate is 0.9 / 16 = 0.05625. The nearest earlier on step is cut to end at this dot. This
// gate is cut to end at the next on dot, or at x1, but never goes below minimumGate.
void TrigorLane::fitGate (int s)
{
    const int p = seq::clampPattern (currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    if (s < 0 || s >= n)
        return;
    if (velocity[p][s] == 0.0f)
        velocity[p][s] = 1.0f;
    if (length[p][s] == 0.0f)
        length[p][s] = 0.9f / (float) n;

    // Only the nearest earlier on step is shortened, and jmin keeps its gate when it already ends
    // sooner.
    for (int e = s - 1; e >= 0; --e)
        if (on[p][e] == 1.0f)
        {
            length[p][e] = juce::jmin (length[p][e], (dotLeft[s] - dotLeft[e]) / width);
            break;
        }

    float end = x1;
    for (int f = s + 1; f < n; ++f)
        if (on[p][f] == 1.0f)
        {
            end = dotLeft[f];
            break;
        }
    // The minimumGate floor is applied last, so when the next on step lies closer than minimumGate
    // this gate overlaps it.
    length[p][s] = juce::jmax (juce::jmin (length[p][s], (end - dotLeft[s]) / width), minimumGate);
    // The model binds this hook to post a rebuild request for the sound's note events.
    if (onRebuildEvents)
        onRebuildEvents();
}

// end is held at or above first, so reversed bounds give an empty range. Off steps lose their
// gate, and on steps keep theirs unless it runs past the room to the next on step.
void TrigorLane::clampGates (int first, int end)
{
    const int p = seq::clampPattern (currentPattern);
    first = juce::jlimit (0, seq::stepsPerPattern, first);
    end = juce::jlimit (first, seq::stepsPerPattern, end);
    for (int i = first; i < end; ++i)
        length[p][i] = on[p][i] != 0.0f ? juce::jmin (length[p][i], spaceAfter (i)) : 0.0f;
}

// An on step's gate is space * factor when factor is non-zero. Otherwise, with randomise set, it
// is a random share of space plus minimumGate, and failing both it keeps its stored length. The
// result is capped at space, so a draw near 1 ends at the next on step. Off steps get 0.
void TrigorLane::fitGates (int first, int end, bool randomise, float factor)
{
    const int p = seq::clampPattern (currentPattern);
    first = juce::jlimit (0, seq::stepsPerPattern, first);
    end = juce::jlimit (first, seq::stepsPerPattern, end);
    for (int i = first; i < end; ++i)
    {
        if (on[p][i] == 0.0f)
        {
            length[p][i] = 0.0f;
            continue;
        }
        const float space = spaceAfter (i);
        float gate = length[p][i];
        if (randomise)
            gate = space * (float) seq::nextLcg48() + minimumGate;
        if (factor != 0.0f)
            gate = space * factor;
        length[p][i] = juce::jmin (gate, space);
    }
}

// Each call moves fillDensity one place through the six densities: forward, or one place back with
// backwards, since adding 4 + 1 is -1 modulo 6 (density 2 goes to 3 forward and to 1 backward).
// Straight density 3 switches every fourth step on with gate 0.9 * 4 / n. The last triplet density
// has spacing 0 and switches the whole range off.
void TrigorLane::fillCycle (int first, int end, bool backwards)
{
    static const int straight[6] = { 32, 16, 8, 4, 2, 1 };
    static const int triple[6] = { 12, 6, 3, 2, 1, 0 };
    const int p = seq::clampPattern (currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    fillDensity = (fillDensity + 4 * (backwards ? 1 : 0) + 1) % 6;
    const int spacing = triplet ? triple[fillDensity] : straight[fillDensity];

    first = juce::jlimit (0, seq::stepsPerPattern, first);
    end = juce::jlimit (first, seq::stepsPerPattern, end);
    for (int i = first; i < end; ++i)
    {
        // The length is cleared first, so off steps end with gate 0.
        length[p][i] = 0.0f;
        const bool isOn = spacing > 0 && i % spacing == 0;
        on[p][i] = isOn ? 1.0f : 0.0f;
        if (isOn)
            length[p][i] = 0.9f * (float) spacing / (float) n;
    }
}

// Switches every step in use off but gives each a preset gate, which fitGate keeps because it only
// replaces a zero length. The numerator uses 16 for straight and 12 for triplet steps.
void TrigorLane::clearWithGates()
{
    const int p = seq::clampPattern (currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    const float gate = (float) (0.8999999761581421 * (triplet ? 12.0 : 16.0) / n);
    for (int i = 0; i < n; ++i)
    {
        on[p][i] = 0.0f;
        length[p][i] = gate;
    }
}

//==============================================================================
void GatorLane::fillAll (float v)
{
    // Writes v into every step of every pattern, then recomputes the sum and the drawn envelope
    // for the current pattern.
    for (auto& pattern : volume)
        for (auto& x : pattern)
            x = v;
    refresh();
}

// volumeSum covers only the current pattern's first stepCount steps; advanceSound sums the volumes
// itself rather than reading this.
void GatorLane::refreshSum()
{
    float sum = 0.0f;
    const int p = seq::clampPattern (currentPattern);
    for (int s = 0; s < juce::jlimit (0, seq::stepsPerPattern, stepCount); ++s)
        sum += volume[p][s];
    volumeSum = sum;
}

void GatorLane::refresh()
{
    refreshSum();
    rebuildEnvelope();
}

// The rate and the pattern also change on the audio thread (the pattern chain, automation, a
// MIDI program change): these two leave the drawn envelope alone, and the page rebuilds it
// before it paints.
void GatorLane::setTriplet (bool t)
{
    triplet = t ? 1 : 0;
    stepCount = t ? seq::tripletSteps : seq::stepsPerPattern;
    refreshSum();
}

void GatorLane::setPattern (int p)
{
    currentPattern = seq::clampPattern (p);
    refreshSum();
}

// Describes step i as three points in lane fractions (x from 0 to 1): its left edge, middle and
// right edge. A step at 0 or 1 is flat. Any other step reaches its own value at the middle, meets
// a soft neighbour at the average of the two, and jumps to a hard neighbour's value at the shared
// edge. Example, 4 steps with volumes 0.2, 0.6, 1.0 and i = 1: (0.25, 0.4), (0.375, 0.6), (0.5,
// 1.0).
void GatorLane::stepPoints (int i, Point out[3]) const noexcept
{
    const int p = seq::clampPattern (currentPattern);
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    i = juce::jlimit (0, n - 1, i);
    auto hard = [] (float v) { return v == 0.0f || v == 1.0f; };
    const float w = 1.0f / (float) n, g = (float) i * w, m = g + w * 0.5f;
    const float e = volume[p][i];
    const float d = volume[p][(i + 1) % n];

    if (hard (e))
    {
        out[0] = { g, e };
        out[1] = { m, e };
        out[2] = { g + w, e };
        return;
    }
    float start = e;
    // Step 0 has no left neighbour, so it starts at its own value; the last step likewise ends at
    // its own value at x = 1 rather than meeting step 0.
    if (i > 0)
    {
        const float b = volume[p][i - 1];
        start = hard (b) ? b : (b + e) * 0.5f;
    }
    out[0] = { g, start };
    out[1] = { m, e };
    out[2] = i == n - 1 ? Point { 1.0f, e } : Point { g + w, hard (d) ? d : (d + e) * 0.5f };
}

void GatorLane::rebuildEnvelope()
{
    // Counted locally and published once: the count never leads the points written.
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    int count = 0;
    // Each step needs three slots, so the loop stops before a step that would overrun maxPoints,
    // and a cut envelope holds whole steps only.
    for (int i = 0; i < n && count + 3 <= maxPoints; ++i, count += 3)
        stepPoints (i, &envelope[(size_t) count]);
    envelopeCount = count;
}

// pos is the fraction of the pattern: the step is floor(n * pos), and f, the place within it,
// reads linearly from the left point to the middle for f <= 0.5 and from the middle to the right
// after. A pos outside 0..1 aims at 0. Each call moves smoothedGain 4% of the way toward the
// target, so a constant 1 from 0 gives 0.04 and then 0.0784.
float GatorLane::valueAt (double pos) noexcept
{
    const int n = juce::jlimit (1, seq::stepsPerPattern, stepCount);
    const double a = n * pos;
    const double whole = std::floor (a);
    const double f = a - whole;
    float value = 0.0f;
    if (whole >= 0.0 && whole < n)
    {
        Point pts[3];
        stepPoints ((int) whole, pts);
        value = f <= 0.5 ? pts[0].value + (pts[1].value - pts[0].value) * (float) (2.0 * f)
                         : pts[1].value + (pts[2].value - pts[1].value) * (float) (2.0 * (f - 0.5));
    }
    smoothedGain = 0.04f * value + 0.96f * smoothedGain;
    return smoothedGain;
}

//==============================================================================
void AutomationLane::layout (int index, float l, float r, float t, float b)
{
    // Stores the bounds, resets pointCount to the straight count and zeroes the points of every
    // pattern, so any re-layout loses the lane's values. The fader reads minimum and maximum
    // through pointers to these members, and the record strip runs from b to b + recordExtension.
    laneIndex = index;
    left = l;
    right = r;
    top = t;
    bottom = b;
    pointCount = seq::pointsPerLane;
    {
        const EditScope edit (*this);
        for (auto& pattern : values)
            std::fill (std::begin (pattern), std::end (pattern), 0.0f);
    }
    fader.minimum = &minimum;
    fader.maximum = &maximum;
    fader.handleWidth = 0.015;
    fader.inset = 0.03;
    fader.setBounds (l, r, b + 0.001f, b + recordExtension);
    recordFaderY = b;
    recordCursorY = -1.0f;
    layoutBoxes();
}

void AutomationLane::setTriplet (bool t)
{
    triplet = t ? 1 : 0;
    // Only the point count changes; stored values stay at their indices, so points past the
    // triplet count are kept for a return to straight.
    pointCount = t ? seq::tripletPoints : seq::pointsPerLane;
}

void AutomationLane::setPattern (int p)
{
    currentPattern = seq::clampPattern (p);
}

// With allPatterns the whole bank is written, otherwise only the current pattern; the fader is
// re-laid out in both cases.
void AutomationLane::fillValues (float v, bool allPatterns)
{
    {
        const EditScope edit (*this);
        if (allPatterns)
            for (auto& pattern : values)
                std::fill (std::begin (pattern), std::end (pattern), v);
        else
            std::fill (std::begin (values[seq::clampPattern (currentPattern)]), std::end (values[seq::clampPattern (currentPattern)]), v);
    }
    fader.layout();
}

void AutomationLane::clearTarget()
{
    automatable = 0;
    targetId = 0;
    idText = "+";
    targetName = {};
}

void AutomationLane::updateIdText()
{
    idText = juce::String (targetId);
}

// Even points get random values, each odd point the mean of its neighbours, and the last point is
// then set equal to the first so the lane's end meets its start. Example n = 8: points 0, 2, 4 and
// 6 are random, 1, 3 and 5 are midpoints, and 7 copies 0.
void AutomationLane::randomise()
{
    const int n = juce::jlimit (1, seq::pointsPerLane, pointCount);
    auto& v = values[seq::clampPattern (currentPattern)];
    const EditScope edit (*this);
    for (int i = 0; i < n; i += 2)
        v[i] = seq::nextShared();
    for (int i = 1; i < n - 1; i += 2)
        v[i] = (v[i - 1] + v[i + 1]) * 0.5f;
    v[n - 1] = v[0];
}

// memory holds the current pattern's full bank; toggleHalfClock rebuilds the points from it.
void AutomationLane::memoriseValues()
{
    std::copy (std::begin (values[seq::clampPattern (currentPattern)]), std::end (values[seq::clampPattern (currentPattern)]), memory);
}

// Each point takes the value of the first point of its group of k, so k = 4 makes points 4 to 7
// equal point 4. The scan runs upward and a group's first point maps to itself, so it is read
// before anything in its group changes. k <= 0 leaves the lane unchanged.
void AutomationLane::quantise (int k)
{
    if (k <= 0)
        return;
    const int n = juce::jlimit (1, seq::pointsPerLane, pointCount);
    auto& v = values[seq::clampPattern (currentPattern)];
    const EditScope edit (*this);
    for (int i = 0; i < n; ++i)
        v[i] = v[i - i % k];
}

// Reads the point under pos with no interpolation; unlike computeBlockValues it takes no snapshot
// and ignores the loop.
float AutomationLane::valueAt (double pos) const noexcept
{
    return values[seq::clampPattern (currentPattern)][juce::jlimit (0, seq::pointsPerLane - 1, (int) (pointCount * pos))];
}

// Turning half clock on keeps every second point and writes that half-length shape twice. Turning
// it off stretches the first half back out, with kept points on even indices and neighbour means
// on odd ones. Example with 8 points: on turns m0..m7 into m0 m2 m4 m6 m0 m2 m4 m6, and off turns
// a b c d a b c d into a, (a+b)/2, b, ..., d, (d+a)/2.
void AutomationLane::toggleHalfClock()
{
    memoriseValues();
    const int count = juce::jlimit (2, seq::pointsPerLane, pointCount);
    const int n = count / 2;
    auto& v = values[seq::clampPattern (currentPattern)];
    const EditScope edit (*this);
    if (halfClock == 0)
    {
        for (int i = 0; i < n; ++i)
            v[i] = v[n + i] = memory[2 * i];
    }
    else
    {
        for (int i = 0; i < count; ++i)
            v[i] = (i % 2 == 0) ? memory[i / 2] : (memory[i / 2] + memory[(i / 2 + 1) % count]) * 0.5f;
    }
    halfClock = halfClock != 0 ? 0 : 1;
}

void AutomationLane::commitRange()
{
    {
        auto& v = values[seq::clampPattern (currentPattern)];
        const EditScope edit (*this);
        for (auto& x : v)
            x = (float) (minimum + (maximum - minimum) * x);
    }
    fader.layout();
}

// Only the bounds and the fader change; stored points are not rescaled until commitRange.
void AutomationLane::setRange (double newMinimum, double newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
    fader.resetLayout();
}

//==============================================================================
void AutomationLane::takePointSnapshot() noexcept
{
    // Copies the current pattern's points while another thread may be writing them. The copy is
    // kept only when the counter was even before and unchanged after. Otherwise the previous
    // snapshot stays, unless it holds another pattern, in which case the fresh copy replaces it
    // anyway.
    const int p = seq::clampPattern (currentPattern);
    float copy[seq::pointsPerLane];
    const auto before = editCounter.load (std::memory_order_acquire);
    // Acquire loads: had one read a point stored in a later edit, the counter below would show it.
    for (int i = 0; i < seq::pointsPerLane; ++i)
        copy[i] = values[p][i].get (std::memory_order_acquire);
    const auto after = editCounter.load (std::memory_order_relaxed);

    // An edit under way keeps the last whole copy, unless that one is of another pattern.
    if (((before & 1u) == 0 && before == after) || snapshotPattern != p)
    {
        std::copy (std::begin (copy), std::end (copy), snapshot);
        snapshotPattern = p;
    }
}

// Fills one value per sample: the position advances by blockAdvance over the block and wraps
// inside the loop, and each sample blends point j with the next, the last point blending toward
// point 0. Example: N = 16, loop start 0.25, length 0.5, q = 0.9. within = 1.3 wraps to 0.3, so o
// = 16 * 0.4 = 6.4, giving 0.6 of point 6 plus 0.4 of point 7.
void AutomationLane::computeBlockValues (int samples) noexcept
{
    // samples is clamped to blockValues' capacity; 0 skips both the loop and the later fill.
    samples = juce::jlimit (0, seq::maxBlock, samples);
    takePointSnapshot();
    const int N = juce::jlimit (1, seq::pointsPerLane, pointCount);
    const double g = blockAdvance, m = loopStart;
    const double h = loopLength > 0.0 ? loopLength : 1.0;

    for (int i = 0; i < samples; ++i)
    {
        const double q = position + (double) i * g / samples;
        // Wrapped inside the loop, measured from its start (frac (q / h) alone would read
        // another point than the one playing whenever the loop start is no multiple of its length).
        const double within = (q - m) / h;
        const double o = N * (m + h * (within - std::floor (within)));
        const int j = o < 1.0 ? 0 : juce::jmin ((int) o, N - 1);
        const float f = (float) (o - j);
        blockValues[i] = snapshot[j] * (1.0f - f) + snapshot[(j + 1) % N] * f;
    }

    // currentPoint follows the unwrapped position, not the loop-wrapped one, and is the point
    // recording writes to.
    currentPoint = juce::jlimit (0, N - 1, (int) (N * position));
    if (recording)
        recordFaderValue (recordFaderY);
    // A parameter held on the parameters page records its live value into the lane.
    const bool touched = laneTouched;
    if (touched)
    {
        recordValue = std::isfinite (laneLiveValue) ? juce::jlimit (0.0f, 1.0f, laneLiveValue) : 0.0f;
        writeRecordValue (recordValue);
    }

    currentValue = values[seq::clampPattern (currentPattern)][currentPoint];
    if (recording || touched)
        currentValue = recordValue;
    if (xyRecording)
        drawValueAt();
    // While any value is being recorded, the whole block plays that flat value in place of the
    // interpolated points.
    if (recording || xyRecording || touched)
        std::fill (blockValues, blockValues + samples, recordValue);

    previousPoint = currentPoint;
    // valueChange is the step from the previous block's current value to this one's.
    valueChange = currentValue - previousValue;
    previousValue = currentValue;
}

// Clamps the value into 0..1 (non-finite becomes 0) and writes it at the current point. When
// playback skipped points since the previous one, they ramp from the previous point's value:
// previous 2 holding 0.2, current 5 and value 0.8 give 0.2, 0.4, 0.6, 0.8. A backward jump, as at
// a wrap, fills nothing.
void AutomationLane::writeRecordValue (float value) noexcept
{
    value = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
    const int N = juce::jlimit (1, seq::pointsPerLane, pointCount);
    auto& v = values[seq::clampPattern (currentPattern)];
    const int cur = juce::jlimit (0, N - 1, currentPoint);
    const int prev = juce::jlimit (0, N - 1, previousPoint);
    v[cur] = value;
    if (cur - prev > 1)
    {
        const float from = v[prev];
        for (int i = prev; i < cur; ++i)
        {
            const float e = (float) (i - prev) / (float) (cur - prev);
            v[i] = (1.0f - e) * from + e * value;
        }
    }
}

// y is clamped to the lane plus its record strip, with the top edge giving 1 and the strip's
// bottom giving 0. With stopAtLoopEnd set, recording ends once the current point reaches
// stopPoint, after that point's value is written.
void AutomationLane::recordFaderValue (float y) noexcept
{
    const float lowest = bottom + recordExtension;
    y = juce::jlimit (top, lowest, y);
    recordValue = juce::jlimit (0.0f, 1.0f, 1.0f - (y - top) / (lowest - top));
    writeRecordValue (recordValue);
    recordCursorY = y;
    if (stopAtLoopEnd && currentPoint == stopPoint)
        recording = 0;
}

// The XY pad value goes through the same clamp and write as the fader path.
void AutomationLane::drawValueAt() noexcept
{
    recordValue = std::isfinite (xyRecordValue) ? juce::jlimit (0.0f, 1.0f, xyRecordValue) : 0.0f;
    writeRecordValue (recordValue);
}
