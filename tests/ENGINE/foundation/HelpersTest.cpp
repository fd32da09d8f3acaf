/*
 * Pins the exact output of the engine's shared numeric helpers: the seeded generator and the
 * random tables built from it, the unit random draw under several threads, the power
 * approximation, the wave lookup tables, grid divisions, note-name conversion, geometry and
 * sequence maths, and the sound-name input filter. Most checks compare exact values, so any change
 * to the arithmetic behind these helpers, even in the last bit, fails here. The random-table test
 * reuses the three draws the first test fixes.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstring>

#include "ENGINE/LookupTables.h"
#include "ENGINE/MathsHelpers.h"
#include "ENGINE/RandomTables.h"
#include "ENGINE/SourceStatics.h"
#include "PLATFORM/Platform.h"

TEST (CrtRandom, FirstDrawsFromSeedZero)
{
    // These three draws are the integers the random tables divide by 32767, so they fix the first
    // entries of those tables.
    Platform::CrtRandom random (0);
    EXPECT_EQ (random.next(), 38);
    EXPECT_EQ (random.next(), 7719);
    EXPECT_EQ (random.next(), 21238);
}

TEST (RandomTables, BuiltFromSeedZeroWithBlendedEnds)
{
    auto& tables = RandomTables::get();
    tables.buildOnce();
    ASSERT_TRUE (tables.isCreated());
    EXPECT_EQ (reinterpret_cast<const unsigned char*> (tables.entries)[0], 1);

    const double* uniform = tables.table (RandomTables::uniform);
    const double* bipolar = tables.table (RandomTables::bipolar);
    const double* stepped = tables.table (RandomTables::stepped);
    // Uniform entries are draw / 32767 and bipolar ones 2 * draw / 32767 - 1, both taken from the
    // same draw sequence: the third draw, 21238, gives about 0.648 uniform and 0.296 bipolar.
    EXPECT_DOUBLE_EQ (uniform[0], 38.0 / 32767.0);
    EXPECT_DOUBLE_EQ (uniform[1], 7719.0 / 32767.0);
    EXPECT_DOUBLE_EQ (bipolar[2], 2.0 * 21238.0 / 32767.0 - 1.0);
    // Entry 511 still carries the first uniform value while entry 512 takes uniform[512], which
    // pins where the stepped table's first step ends.
    EXPECT_EQ (stepped[511], uniform[0]);
    EXPECT_EQ (stepped[512], uniform[512]);

    // Both smoothed tables start at exactly 0.5 at their blended ends, stay within 0..1 and still
    // span more than 0.3, so smoothing neither clips nor flattens the noise.
    for (auto t : { RandomTables::smooth, RandomTables::smoothed })
    {
        const double* table = tables.table (t);
        EXPECT_DOUBLE_EQ (table[0], 0.5) << "first entry fully blended";
        double lo = 1.0, hi = 0.0;
        for (int i = 0; i < RandomTables::tableLength; ++i)
        {
            lo = std::min (lo, table[i]);
            hi = std::max (hi, table[i]);
        }
        EXPECT_GE (lo, 0.0);
        EXPECT_LE (hi, 1.0);
        EXPECT_GT (hi - lo, 0.3) << "still noise, not a constant";
    }

    // Every random modulation reads these tables: they must come out the same, bit for
    // bit, on every build.
    std::uint64_t hash = 1469598103934665603ull;
    // Each entry's 64 bits are xored in and then multiplied, so a change in any bit of any entry
    // alters the result; the loop starts at entry 1 and leaves out the entry whose first byte is
    // checked above.
    for (int i = 1; i < RandomTables::totalEntries; ++i)
    {
        std::uint64_t bits;
        std::memcpy (&bits, tables.entries + i, sizeof (bits));
        hash = (hash ^ bits) * 1099511628211ull;
    }
    EXPECT_EQ (hash, 5679795687062697694ull);

    // A second build request changes nothing.
    const double before = tables.table (RandomTables::smooth)[1000];
    // buildOnce returns false when the tables already exist and leaves their values as they were.
    EXPECT_FALSE (tables.buildOnce());
    EXPECT_EQ (tables.table (RandomTables::smooth)[1000], before);
}

TEST (RandomUnit, InRangeFromSeveralThreadsAtOnce)
{
    std::atomic<int> outOfRange { 0 };
    std::vector<std::thread> threads;
    // Four threads draw at once, and any value outside [0, 1) is counted, NaN included, since
    // every comparison with NaN is false.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&outOfRange] {
            for (int i = 0; i < 100000; ++i)
            {
                const double r = randomUnit();
                if (! (r >= 0.0 && r < 1.0))
                    ++outOfRange;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (outOfRange.load(), 0);

    // A mean within 0.02 of 0.5 over 10000 draws catches draws stuck near one end of the range.
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i)
        sum += randomUnit();
    EXPECT_NEAR (sum / 10000.0, 0.5, 0.02);
}

TEST (FastPow, ExactValues)
{
    struct Case { double a, b, expected; };
    const Case cases[] = {
        { 2.0, 0.0, 1.0 },
        { 1.0, 1.0, 1.0000152587890625 },
        { 2.0, 3.0, 8.0001220703125 },
        { 10.0, 2.0, 99.990234375 },
        { 2.0, -200.0, 1.1755177525066417e-38 },
    };
    // Results are compared exactly, so the approximation's error is pinned: 2^3 gives 8 + 2^-13
    // and 1^1 gives 1 + 2^-16, while an exponent of 0 returns exactly 1.
    for (auto& c : cases)
        EXPECT_EQ (fastPow (c.a, c.b), c.expected) << c.a << "^" << c.b;
}

TEST (LookupTables, ShapesAndEdges)
{
    const auto& lut = LookupTables::get();
    const auto& sine = lut[LookupTables::sine];
    const auto& tri = lut[LookupTables::arcsineOfSine];
    const auto& ramp = lut[LookupTables::ramp];
    const auto& square = lut[LookupTables::square];

    // With size 2048 and mask 2047, an index wraps by and-ing it with the mask; a quarter cycle is
    // 512 entries, so the sine peaks at 512 and its unipolar copy, (bipolar + 1) / 2, reaches 0 at
    // 1536.
    EXPECT_EQ (sine.size, 2048);
    EXPECT_EQ (sine.mask, 2047);
    EXPECT_DOUBLE_EQ (sine.bipolar[512], 1.0);
    EXPECT_DOUBLE_EQ (sine.unipolar[1536], 0.0);

    // The ramp rises from -1 by 2 / 2048 per entry, so its last entry is -1 + 2 * 2047 / 2048 =
    // 0.9990234375; the square switches from -1 to +1 at the half-way entry 1024.
    EXPECT_EQ (ramp.bipolar[2047], 0.9990234375);
    EXPECT_EQ (ramp.bipolar[0], -1.0);

    EXPECT_EQ (square.bipolar[1023], -1.0);
    EXPECT_EQ (square.bipolar[1024], 1.0);

    // The arcsine of the sine peaks at +-pi/2, not rescaled: its unipolar copy leaves 0..1.
    const double halfPi = juce::MathConstants<double>::halfPi;
    EXPECT_NEAR (tri.bipolar[512], halfPi, 1e-12);
    EXPECT_NEAR (tri.bipolar[1536], -halfPi, 1e-12);
    // At an eighth of a cycle the sine is sin(pi/4), so its arcsine is pi/4, half the peak.
    EXPECT_NEAR (tri.bipolar[256], halfPi / 2.0, 1e-12);
    EXPECT_NEAR (tri.unipolar[512], (1.0 + halfPi) / 2.0, 1e-12);
    EXPECT_NEAR (tri.unipolar[1536], (1.0 - halfPi) / 2.0, 1e-12);
}

TEST (GridSettings, DefaultsAndDivisionTables)
{
    int changes = 0;
    // onChange runs the callback given to the constructor, and the counter shows one run per call.
    GridSettings grid ([&changes] { ++changes; });

    EXPECT_EQ (grid.xIndex, 10);
    EXPECT_EQ (grid.xValue, 64);
    EXPECT_EQ (grid.xLabel, "64") << "shown after its \"/\", as every other division";
    EXPECT_EQ (grid.yIndex, 4);
    EXPECT_EQ (grid.yValue, 4);
    EXPECT_EQ (grid.yLabel, "4");
    EXPECT_TRUE (grid.straightFamily);

    // "off" and "cv" disable snapping on both axes.
    for (int i : { 0, 1 })
    {
        EXPECT_EQ (grid.xValues[i], 1);
        EXPECT_EQ (grid.yValues[i], 1);
    }

    // Each triplet division is three quarters of the straight one after it.
    for (int i = 3; i < GridSettings::numDivisions; i += 2)
    {
        EXPECT_TRUE (grid.xTriplet[i]) << grid.xLabels[i];
        EXPECT_FALSE (grid.xTriplet[i + 1]);
        EXPECT_EQ (grid.xValues[i] * 4, grid.xValues[i + 1] * 3);
    }
    EXPECT_EQ (grid.xLabels[15], "1/512T");

    grid.onChange();
    EXPECT_EQ (changes, 1);
}

TEST (NoteMaths, NumberToName)
{
    struct Case { double number; const char* name; };
    // A number rounds to the nearest note and the remainder is shown in cents: 45.7 rounds to 46,
    // A#3 -30; -71.6 rounds to -72 and gives nan as -72 does, while -71.4 rounds to -71, C#-5 -40.
    const Case cases[] = {
        { 45.0, "A_3" }, { 45.3, "A_3 30" }, { 45.7, "A#3 -30" }, { 36.0, "C_3" },
        { -1.0, "B_0" }, { -72.0, "nan" }, { -71.6, "nan" }, { -71.4, "C#-5 -40" }, { 61.0, "C#5" },
    };
    for (auto& c : cases)
        EXPECT_EQ (NoteMaths::noteNumberToName (c.number), c.name) << c.number;

    // The frequencies of no length and of a reversed range (infinite, negative) have no note.
    EXPECT_EQ (NoteMaths::frequencyToNoteName (std::numeric_limits<double>::infinity()), "nan");
    EXPECT_EQ (NoteMaths::frequencyToNoteName (-40.0), "nan");
}

TEST (NoteMaths, NameToNumberReadsEveryLetterInItsOwnOctave)
{
    struct Case { const char* name; int midi; };
    // Lower-case letters are accepted, octaves may be negative, and an unreadable name such as
    // toolong gives 0.
    const Case cases[] = {
        { "A_3", 69 }, { "a#3", 70 }, { "B_3", 71 }, { "C_3", 60 }, { "G_3", 67 },
        { "C_4", 72 }, { "A_-1", 21 }, { "C#-2", 1 }, { "toolong", 0 },
    };
    for (auto& c : cases)
        EXPECT_EQ (NoteMaths::noteNameToNumber (c.name), c.midi) << c.name;

    // Parsing a formatted name gives back the note it came from.
    for (int midi = 24; midi < 128; ++midi)
        EXPECT_EQ (NoteMaths::noteNameToNumber (NoteMaths::midiToNoteName (midi)), midi) << midi;

    // A_3 is note 69, so its period at a 440 Hz reference is 1000 / 440, about 2.27 ms, and note
    // 81, one octave higher, is 880 Hz.
    EXPECT_NEAR (NoteMaths::noteNameToPeriodMs ("A_3", 440.0), 1000.0 / 440.0, 1e-12);
    EXPECT_NEAR (NoteMaths::noteToHz (81.0, 440.0), 880.0, 1e-9);
    EXPECT_EQ (NoteMaths::frequencyToNoteName (440.0), "A_3");
}

TEST (GeometryMaths, EdgesAndSequences)
{
    GeometryMaths::Rect r { 0.0f, 0.0f, 1.0f, 1.0f };
    // Containment is half-open: the corner (0, 0) is inside, while points on the edge x = 1 or the
    // edge y = 1 are not.
    EXPECT_TRUE (GeometryMaths::rectContains (r, 0.0f, 0.0f));
    EXPECT_FALSE (GeometryMaths::rectContains (r, 1.0f, 0.5f));
    EXPECT_FALSE (GeometryMaths::rectContains (r, 0.5f, 1.0f));

    // x maps as left + u * width, so 10 + 0.25 * 100 = 35, and y = 1 lands on the rect's top edge,
    // 20.
    auto p = GeometryMaths::mapToRect ({ 0.25f, 1.0f }, { 10, 20, 100, 50 });
    EXPECT_FLOAT_EQ (p.x, 35.0f);
    EXPECT_FLOAT_EQ (p.y, 20.0f);   // y grows upward

    EXPECT_EQ (SequenceMaths::fibonacci (10), 55);
    EXPECT_EQ (SequenceMaths::fibonacci (1), 1);
    EXPECT_EQ (SequenceMaths::fibonacci (0), 0);

    const float values[] = { 1.0f, -2.0f, 3.0f, -4.0f, 5.0f };
    // The mean keeps the signs, (1 - 2 + 3 - 4 + 5) / 5 = 0.6, while the maximum takes magnitudes
    // and is 0 for a count of 0.
    EXPECT_FLOAT_EQ (SequenceMaths::arrayMean (values, 5), 0.6f);
    EXPECT_FLOAT_EQ (SequenceMaths::arrayMaxAbs (values, 5), 5.0f);
    EXPECT_FLOAT_EQ (SequenceMaths::arrayMaxAbs (values, 0), 0.0f);
}

TEST (SoundName, FieldKeepsEightAllowedCharacters)
{
    struct Case { const char* typed; const char* kept; };
    const Case cases[] = {
        { "Kick-01.a b", "Kick-01." },       // eleven allowed characters: cut to eight
        { "a#b\tc", "abc" },                 // number sign and tab dropped
        { "x+y_z", "x+y_z" },
    };
    for (auto& c : cases)
    {
        juce::TextEditor editor;
        // Each case gets a fresh editor, so no text carries over, and the filter acts on text as
        // it is inserted at the caret.
        editor.setInputFilter (makeSoundNameFilter(), true);
        editor.insertTextAtCaret (juce::String::fromUTF8 (c.typed));
        EXPECT_EQ (editor.getText(), c.kept) << c.typed;
    }

    juce::TextEditor editor;
    editor.setInputFilter (makeSoundNameFilter(), true);
    // The accented letter is one character encoded as two UTF-8 bytes, and the filter drops it
    // whole.
    editor.insertTextAtCaret (juce::CharPointer_UTF8 ("ab\xc3\xa9""cd"));
    EXPECT_EQ (editor.getText(), "abcd") << "accented letter dropped";
    EXPECT_EQ (allowedNameChars.length(), 67);
}
