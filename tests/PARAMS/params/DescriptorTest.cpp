/*
 * Unit tests for ParamDescriptor's conversions between units, normalised 0..1 positions and
 * display text, for each type code, choice lists and custom text hooks, plus spot checks of the
 * fixed-point helpers, the ValueTexts formatters and the Vocabulary name lists. Each test sets a
 * descriptor's public fields or calls setChoices and setChoiceValues directly, then checks the
 * results against worked values.
 */
#include <gtest/gtest.h>

#include "PARAMS/ParamDescriptor.h"
#include "PARAMS/ValueTexts.h"
#include "PARAMS/Vocabulary.h"

#include <cmath>
#include <vector>

namespace
{
    // One table row: the descriptor setup, one units value and one normalised value with their
    // expected conversions and text, and the tolerance for both numeric checks (0 means exact).
    struct TypeCase
    {
        int type;
        double lo, hi;
        int decimals;
        double units, expectedNormalised;      // toNormalised (units)
        double normalised, expectedUnits;      // fromNormalised (normalised)
        const char* expectedText;              // getValueText (normalised)
        double tolerance;
    };

    // Copies only the numeric fields; the loop sets the labels, which the type 3 rows show as "on"
    // and "off".
    void configure (ParamDescriptor& d, const TypeCase& c)
    {
        d.typeCode = c.type;
        d.minValue = c.lo;
        d.maxValue = c.hi;
        d.decimals = (int16_t) c.decimals;
    }
}

TEST (ParamDescriptor, EveryTypeConvertsBothWaysAndFormats)
{
    // Linear types trace directly: type 0 over -1..1 puts units 0 at (0 + 1) / 2 = 0.5 and turns
    // 0.25 into -1 + 0.25 * 2 = -0.5. For type 2 over -4..4, 0.5625 gives 0.5, which
    // fromNormalised itself rounds away from zero to 1. Type 5 over 0.1..1000 is logarithmic:
    // units 1 sits at log(10) / log(10000) = 0.25, and 0.5 returns 0.1 * 100 = 10. Type 13 has no
    // mapping of its own and acts as linear: 0.25 of 0..10 is 2.5.
    const std::vector<TypeCase> cases = {
        // type lo     hi      dec  units      ->norm           norm        ->units          text
        { 0,  -1,     1,      2,   0.0,       0.5,             0.25,       -0.5,            "-0.50",   1e-12 },
        { 0,  -1,     1,      2,   3.0,       1.0,             1.0,        1.0,             "1.00",    1e-12 },  // clamped
        { 1,  -35,    12,     2,   0.0,       35.0 / 47.0,     35.0 / 47.0, 0.0,            "0.00",    1e-9 },   // near 0 dB snaps to 0
        { 1,  -35,    12,     2,   12.0,      1.0,             1.0,        12.0,            "12.00",   1e-9 },
        { 1,  -35,    12,     2,   -60.0,     0.0,             0.5,        -11.5,           "-11.50",  1e-9 },   // below range -> 0
        { 2,  -4,     4,      2,   0.0,       0.5,             0.5625,     1.0,             "1",       1e-12 },  // 0.5 rounds away from 0
        { 2,  -4,     4,      2,   -4.0,      0.0,             0.4375,     -1.0,            "-1",      1e-12 },
        { 3,  0,      1,      2,   1.0,       1.0,             0.5,        0.0,             "off",     0 },
        { 3,  0,      1,      2,   0.0,       0.0,             0.51,       1.0,             "on",      0 },
        { 5,  0.1,    1000,   0,   1.0,       0.25,            0.5,        10.0,            "10",      1e-9 },
        { 5,  0.1,    1000,   2,   0.01,      0.0,             0.25,       1.0,             "1.00",    1e-9 },   // below base -> 0
        { 6,  0,      8,      2,   1.0,       0.5,             0.5,        1.0,             "1.00",    1e-6 },
        { 7,  0,      1,      2,   6.02,      1.0,             0.25,       0.25,            "0.25",    1e-6 },
        { 8,  1,      1000,   2,   std::sqrt (1000.0), 0.5,    0.5,        std::sqrt (1000.0), "31.62", 2e-3 },
        { 9,  10,     10000,  2,   100.0,     1.0 / 3.0,       0.5,        316.0,           "316.00",  1e-9 },
        { 10, 0,      32,     2,   1.0,       0.5,             0.5,        1.0,             "1",       1e-6 },
        { 11, 0.001,  2,      2,   1.0,       std::log (1000.0) / std::log (2000.0), 1.0, 2.0, "6.02", 1e-9 },
        { 11, 0.001,  2,      2,   0.0005,    -std::log (2.0) / std::log (2000.0),   0.0, 0.0, "-inf", 1e-9 },  // unclamped; 0 -> 0
        { 12, 0,      12,     2,   6.0,       0.5,             0.5,        6.0,             "6",       1e-12 },
        { 13, 0,      10,     1,   5.0,       0.5,             0.25,       2.5,             "2.5",     1e-12 },  // unknown code acts as linear
    };

    for (const auto& c : cases)
    {
        ParamDescriptor d;
        configure (d, c);
        d.shortLabel = "on";
        d.offLabel = "off";
        SCOPED_TRACE ("type " + std::to_string (c.type) + " units " + std::to_string (c.units));
        EXPECT_NEAR (d.toNormalised (c.units), c.expectedNormalised, c.tolerance);
        EXPECT_NEAR (d.fromNormalised (c.normalised), c.expectedUnits, c.tolerance);
        EXPECT_EQ (d.getValueText (c.normalised), c.expectedText);
    }
}

// Normalised 0 must give a finite value at or below decibelSilenceFloor, whose gain 10^(units /
// 20) is under 1e-9, yet it reads "-inf" and maps back to exactly 0; just above 0 the curve
// resumes at the range's bottom, -35.
TEST (ParamDescriptor, DecibelAtZeroIsSilenceButNeverInfinite)
{
    ParamDescriptor d;
    d.typeCode = 1;
    d.minValue = -35.0;
    d.maxValue = 12.0;

    const double units = d.fromNormalised (0.0);
    EXPECT_TRUE (std::isfinite (units));
    EXPECT_LE (units, ParamDescriptor::decibelSilenceFloor);
    EXPECT_LT (std::pow (10.0, units / 20.0), 1e-9);           // effectively zero gain
    EXPECT_EQ (d.getValueText (0.0), "-inf");
    EXPECT_DOUBLE_EQ (d.toNormalised (units), 0.0);             // round trip stays at the bottom
    EXPECT_NEAR (d.fromNormalised (1e-9), -35.0, 1e-3);         // just above 0 is the range's bottom
}

// The table's type 11 rows fit log(units / 0.001) / log(2000), which has no finite value at units
// 0 or below; those inputs give normalised 0 instead, and normalised 0 gives units 0 rather than
// the 0.001 bound.
TEST (ParamDescriptor, ExponentialZeroNeverGivesInfiniteNormalised)
{
    ParamDescriptor d;
    d.typeCode = 11;
    d.minValue = 0.001;
    d.maxValue = 2.0;
    EXPECT_DOUBLE_EQ (d.toNormalised (0.0), 0.0);
    EXPECT_DOUBLE_EQ (d.toNormalised (-1.0), 0.0);
    EXPECT_DOUBLE_EQ (d.fromNormalised (0.0), 0.0);
}

// With 128 slots, maxValue is the last slot index (127) and lastChoiceIndex stops just before the
// "---" at slot 3. 1.5/128 lands in slot 1, while any position past the marker, up to 1.0, is
// clamped to slot 2. getChoiceText gives "---" for indices outside 0..127 as well as for the
// marker.
TEST (ParamDescriptor, ChoiceListsStopAtTheEndMarker)
{
    std::array<std::string, 128> list {};
    list[0] = "a"; list[1] = "b"; list[2] = "c"; list[3] = "---";

    ParamDescriptor d;
    d.setChoices (list, 1);
    EXPECT_EQ (d.typeCode, 4);
    EXPECT_EQ (d.choiceCount, 128);
    EXPECT_DOUBLE_EQ (d.maxValue, 127.0);
    EXPECT_EQ (d.lastChoiceIndex, 2);
    EXPECT_FALSE (d.displayFlag (1));
    EXPECT_FALSE (d.displayFlag (4));
    EXPECT_TRUE (d.displayFlag (6));

    EXPECT_EQ (d.getValueText (0.0), "a");
    EXPECT_EQ (d.getValueText (1.5 / 128.0), "b");
    EXPECT_EQ (d.getValueText (3.5 / 128.0), "c");   // slot 3 is the marker: clamped to 2
    EXPECT_EQ (d.getValueText (1.0), "c");
    EXPECT_EQ (d.getChoiceIndex (1.0), 2);
    EXPECT_EQ (d.getChoiceIndex (1.5 / 128.0), 1);
    EXPECT_EQ (d.getChoiceText (-1), "---");
    EXPECT_EQ (d.getChoiceText (128), "---");
    EXPECT_EQ (d.getChoiceText (3), "---");
}

// setChoices takes lastChoiceIndex from the entries it is given: the index before the first "---",
// never below 0, or the last given index when none is marked. getLastChoiceIndex scans all slots,
// so without a marker it reaches 127 even though only three entries were passed.
TEST (ParamDescriptor, EndMarkerPositionsAndMissingMarker)
{
    struct Case { std::vector<std::string> entries; int fromSetChoices; int fromScan; };
    const std::vector<Case> cases = {
        { { "---", "a", "b" }, 0, 0 },
        { { "a", "---", "b" }, 0, 0 },
        { { "a", "b", "c" }, 2, 127 },
    };
    for (const auto& c : cases)
    {
        ParamDescriptor d;
        d.setChoices (c.entries.data(), (int16_t) c.entries.size(), 0);
        EXPECT_EQ (d.lastChoiceIndex, c.fromSetChoices);
        EXPECT_EQ (d.getLastChoiceIndex(), c.fromScan);
    }

    ParamDescriptor empty;
    empty.setChoices (Vocabulary::emptyChoiceList, 0);
    EXPECT_EQ (empty.lastChoiceIndex, 0);
    EXPECT_EQ (empty.getValueText (0.7), "---");
}

// setChoiceValues gives each slot a units value. toNormalised finds 2.0 at slot 2, so 2/3 of
// maxValue 3, and gives 0 for a value not in the list. Normalised 0.3 selects slot 1, whose value
// is 4.0 and whose name is "x4"; the trailing true flag switches to plain index mapping, so
// fromNormalised returns the index.
TEST (ParamDescriptor, ChoiceValuesAndOutOfRangeChoices)
{
    static const double values[] = { 0.0, 4.0, 2.0, 1.0 };
    const std::array<std::string, 4> names { "free", "x4", "x2", "x1" };

    ParamDescriptor d;
    d.setChoices (names, 0);
    d.setChoiceValues (values, 4);
    EXPECT_DOUBLE_EQ (d.maxValue, 3.0);
    EXPECT_DOUBLE_EQ (d.toNormalised (2.0), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ (d.toNormalised (3.0), 0.0);                 // not among the values
    EXPECT_DOUBLE_EQ (d.toNormalised (2.0, true), 2.0 / 3.0);     // flag: plain index mapping
    EXPECT_DOUBLE_EQ (d.fromNormalised (0.3), 4.0);
    EXPECT_DOUBLE_EQ (d.fromNormalised (0.3, true), 1.0);
    EXPECT_EQ (d.getValueText (0.3), "4.00");
    EXPECT_EQ (d.getValueText (0.3, true), "x4");

    ParamDescriptor none;
    none.typeCode = 4;                                             // no slots at all
    EXPECT_DOUBLE_EQ (none.fromNormalised (0.2), 0.5);
    EXPECT_EQ (none.getValueText (0.2), "--");
}

// A switch chooses its label by the normalised side, not by units: with min 1 and max -1, 0 still
// shows offLabel. In the table rows 0.5 counts as off and 0.51 as on.
TEST (ParamDescriptor, SwitchTextAndCustomTextFallback)
{
    ParamDescriptor d;
    d.typeCode = 3;
    d.minValue = 1.0;
    d.maxValue = -1.0;
    d.shortLabel = "-";
    d.offLabel = "+";
    EXPECT_EQ (d.getValueText (0.0), "+");
    EXPECT_EQ (d.getValueText (1.0), "-");

    ParamDescriptor c;
    c.minValue = 0.0;
    c.maxValue = 100.0;
    c.decimals = 1;
    // customText is asked first; when it returns empty, as at 0.5, getValueText uses valueToText
    // if set, otherwise the number with the descriptor's decimals: 0.5 * 100 gives "50.0".
    c.customText = ValueTexts::useCvText;
    EXPECT_EQ (c.getValueText (1.0), "use cv ");
    EXPECT_EQ (c.getValueText (0.5), "50.0");                      // empty custom text falls back
    c.valueToText = [] (double v) { return "v" + std::to_string ((int) v); };
    EXPECT_EQ (c.getValueText (0.5), "v50");
}

// fixed rounds halves away from zero (0.125 gives 0.13, -2.5 gives -3) and keeps the minus sign of
// a value that rounds to zero; integer truncates toward zero.
TEST (ParamDescriptor, FixedPointText)
{
    EXPECT_EQ (ParamText::fixed (-0.04, 1), "-0.0");
    EXPECT_EQ (ParamText::fixed (0.125, 2), "0.13");
    EXPECT_EQ (ParamText::fixed (2.5, 0), "3");
    EXPECT_EQ (ParamText::fixed (-2.5, 0), "-3");
    EXPECT_EQ (ParamText::fixed (1234.5678, 3), "1234.568");
    EXPECT_EQ (ParamText::integer (-3.9), "-3");
}

// Inputs are float literals widened to double, so thresholds hold at float precision: 0.01f shows
// as "0" but 0.02f as "0.02". Trailing blanks are part of the expected texts.
TEST (ValueTexts, SpecialValuesAndNumbers)
{
    struct Case { std::string (*fn) (double); double v; const char* text; };
    const Case cases[] = {
        { ValueTexts::zeroFloorText, (double) 0.01f, "0" },
        { ValueTexts::zeroFloorText, (double) 0.02f, "0.02" },
        { ValueTexts::infRatioText, 10.0, "inf " },
        { ValueTexts::infRatioText, 9.5, "9.50" },
        { ValueTexts::freePhaseText2, -0.5, "free" },
        { ValueTexts::freePhaseText2, (double) -0.49f, "-0.49" },
        { ValueTexts::freePhaseText, (double) -0.49f, "-0.5" },
        { ValueTexts::freePhaseText, (double) -0.04f, "-0.0" },
        { ValueTexts::randSeedText, 0.0, "rand " },
        { ValueTexts::randSeedText, 64.0, "64" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.fn (c.v), c.text) << c.v;

    EXPECT_EQ (ValueTexts::useCvText (1.0, false), "use cv ");
    EXPECT_EQ (ValueTexts::useCvText (0.999, false), "");
}

// Name lists must keep their blank padding and "---" markers at fixed indices, modSourceName must
// still name indices outside its list, and the lookup helpers must return the shared lists
// themselves, compared by address.
TEST (Vocabulary, CodesKeepTheirBlanksAndMarkers)
{
    using namespace Vocabulary;
    EXPECT_EQ (softClipModeNames[1], "hard ");
    EXPECT_EQ (curveToolNames[28], " ");
    EXPECT_EQ (curveShapeNames[42], "cv-0 ");
    EXPECT_EQ (curveShapeNames[58], "---");
    EXPECT_EQ (lfoWaveNames[12], "cv-0");
    EXPECT_EQ (modSourceNames[34], "cv-0");
    EXPECT_EQ (spectralModeNames[39], "---");
    EXPECT_EQ (spectralModeNames[37], "PV Cv lerp AB ");
    EXPECT_EQ (polyTypeNames[3], "01 | 2 | 3 |");
    EXPECT_EQ (fxOrderNames[31], "31");
    EXPECT_EQ (modSourceName (99), "Comp sc");
    EXPECT_EQ (modSourceName (-3), "Lfo 0");
    EXPECT_EQ (&sourceNamesForKind (12), &mathsWaveNames);
    EXPECT_EQ (&sourceNamesForKind (8), &sampleSourceNames);
    EXPECT_EQ (&filterModeNamesForCategory (6), &emptyChoiceList);

    // lastChoiceIndex (4) marks the last named entry, while maxValue (16) follows the list's slot
    // count.
    ParamDescriptor midi;
    midi.setChoices (midiChannelNames, 0);
    EXPECT_EQ (midi.lastChoiceIndex, 4);
    EXPECT_DOUBLE_EQ (midi.maxValue, 16.0);
}
