/*
 * Builds the shared wave tables once, keeps the curve editor's grid index, value and label in
 * step, and supplies a per-thread random generator and a single-precision power approximation.
 * GridSettings copies the constant division tables into its own arrays at construction, and every
 * later choice reads those arrays. nudgeYDivision goes through setYDivision but keeps its own
 * fractional position.
 */
#include "ENGINE/LookupTables.h"

#include <atomic>
#include <cstring>

namespace
{

    float floatFromBits (uint32_t bits) noexcept
    {
        float f;
        // memcpy reinterprets the bits without the undefined behaviour of a pointer cast.
        std::memcpy (&f, &bits, sizeof f);
        return f;
    }

    uint32_t bitsFromFloat (float f) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &f, sizeof bits);
        return bits;
    }

    // splitmix64: a small, allocation-free generator for one thread's draws.
    uint64_t splitMix (uint64_t& state) noexcept
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
}

const LookupTables& LookupTables::get()
{
    // A function-local static is constructed once, thread-safely, on the first call.
    static const LookupTables tables;
    return tables;
}

namespace
{
    // Fills the tables during static initialisation, before any processor exists.
    [[maybe_unused]] const LookupTables& filledAtLoad = LookupTables::get();
}

//==============================================================================
namespace
{
    // The X label as the grid selector shows it: the part after its "/" ("1/16T" gives "16T").
    juce::String xLabelText (const juce::String& label)
    {
        return label.containsChar ('/') ? label.fromFirstOccurrenceOf ("/", false, false) : label;
    }
}

GridSettings::GridSettings (std::function<void()> changeFunction)
{
    for (int i = 0; i < numDivisions; ++i)
    {
        xLabels[i] = xDivisions[i].label;
        xValues[i] = xDivisions[i].value;
        xTriplet[i] = xDivisions[i].triplet;
        yLabels[i] = yDivisions[i].label;
        yValues[i] = yDivisions[i].value;
    }
    // The starting choices come from the copied arrays: xIndex 10 gives value 64 and label "64"
    // from "1/64".
    xValue = xValues[xIndex];
    yValue = yValues[yIndex];
    xLabel = xLabelText (xLabels[xIndex]);
    yLabel = yLabels[yIndex];
    onChange = std::move (changeFunction);
}

void GridSettings::setXDivision (int index, bool keepFamily)
{
    const int i = juce::jlimit (0, numDivisions - 1, index);
    // Without keepFamily, the family first follows the division being left, and below it is
    // replaced by the new division's family when the index is above 1.
    if (! keepFamily)
        straightFamily = ! xTriplet[juce::jlimit (0, numDivisions - 1, (int) xIndex)];
    if (i == xIndex)
        return;
    // A step into the other family is refused: while straightFamily is true, index 5 ("1/16T",
    // triplet) returns here. Indices 0 and 1 skip this check.
    if (keepFamily && i > 1 && xTriplet[i] == straightFamily)
        return;

    xIndex = i;
    xIndexF = (float) i;
    xValue = xValues[i];
    xLabel = xLabelText (xLabels[i]);
    if (i > 1)
        straightFamily = ! xTriplet[i];
    if (onChange)
        onChange();
}

void GridSettings::setYDivision (int index)
{
    const int i = juce::jlimit (0, numDivisions - 1, index);
    if (i != yIndex)
    {
        yIndex = i;
        yIndexF = (float) i;
        yValue = yValues[i];
        yLabel = yLabels[i];
    }
    if (onChange)
        onChange();
}

void GridSettings::nudgeYDivision (float delta)
{
    // Clamping the running position first keeps the int cast within 0..16.
    yIndexF = juce::jlimit (0.0f, (float) (numDivisions - 1), yIndexF + delta);
    const float kept = yIndexF;
    setYDivision ((int) kept);
    yIndexF = kept;   // the running position keeps its fraction
}

//==============================================================================
double randomUnit() noexcept
{
    // The shared atomic only seeds: each thread takes a different value from it, so two threads
    // seeded in the same tick still differ.
    static std::atomic<uint64_t> seedSource { (uint64_t) juce::Time::getHighResolutionTicks() };
    thread_local uint64_t state = 0;
    thread_local bool seeded = false;

    if (! seeded)
    {
        state = seedSource.fetch_add (0x632be59bd9b4e019ull) ^ (uint64_t) juce::Time::getHighResolutionTicks();
        seeded = true;
    }
    // 53 random bits -> [0, 1)
    return (double) (splitMix (state) >> 11) * (1.0 / 9007199254740992.0);
}

double fastPow (double a, double b) noexcept
{
    const uint32_t v = bitsFromFloat ((float) a);
    // The mask keeps the mantissa bits and sets an exponent that puts m in [0.5, 1); the next line
    // estimates log2 of a from the raw bits with a rational correction in m.
    const float m = floatFromBits ((v & 0x007FFFFFu) | 0x3F000000u);

    const float log2a = (float) v * 1.1920928955078125e-7f
                        - 124.22551499f
                        - 1.498030302f * m
                        - 1.72587999f / (0.3520887068f + m);

    const float lnA = log2a * 0.69314718f;
    // p is b times log2 a, the power of two the result must be.
    const float p = (float) ((double) lnA * b) * 1.44269504f;

    const float offset = p < 0.0f ? 1.0f : 0.0f;
    // p is clipped at -126 so the rebuilt bit pattern stays in range. The int cast truncates
    // toward zero, so offset makes z the fractional part when p is negative.
    const float clipped = p < -126.0f ? -126.0f : p;
    const int w = (int) clipped;
    const float z = clipped - (float) w + offset;

    const uint32_t bits = (uint32_t) ((clipped + 121.2740575f + 27.7280233f / (4.84252568f - z) - 1.49012907f * z)
                                      * 8388608.0f);
    return (double) floatFromBits (bits);
}

