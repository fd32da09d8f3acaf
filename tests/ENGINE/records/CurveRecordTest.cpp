/*
 * Checks that a Curve stored into a CurveRecord and applied back stores again to the same bytes,
 * and pins the record's little-endian field offsets. It also checks toUnit16's scaling and
 * clamping, which version numbers return the stored name, and how applyCurveRecord clamps corrupt
 * counts, lengths and segment types.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "CURVES/Curve.h"
#include "ENGINE/RecordStore.h"

using namespace quorbel::records;

namespace
{
    void fillCurve (Curve& c, int seed)
    {
        juce::Random rng (seed);
        // 61 points fit 21 anchors, as (61 + 2) / 3 = 21, and 20 segments between them.
        c.settings.pointCount = 3 * 20 + 1;
        c.settings.anchorCount = 21;
        c.settings.segmentCount = 20;
        c.settings.lengthMs = 1234.5;
        c.settings.lengthSamples = 54444;
        c.settings.beatLoop = 1;
        c.settings.lengthBeats = 2.5;
        c.settings.lengthUnit = lengthInBeats;
        c.header.reservedB[3] = 0x5a;                 // carried unchanged
        c.settings.rest[100] = 0x33;
        // Every one of the 1024 slots is filled, not only the 61 in use, so the byte comparison
        // also covers unused slots.
        for (int i = 0; i < 1024; ++i)
        {
            // Values are drawn on the 1/65535 grid that toUnit16 stores them at.
            c.x[i] = (float) rng.nextInt (65536) / 65535.0f;
            c.y[i] = (float) rng.nextInt (65536) / 65535.0f;
            c.segmentTypes[i] = (uint8_t) rng.nextInt (16);
        }
    }
}

TEST (CurveRecord, StoreApplyStoreIsByteIdentical)
{
    Curve a, b;
    fillCurve (a, 1);
    CurveRecord first, second;
    storeCurve (a, "Kick body", first);

    const auto* bytes = reinterpret_cast<const uint8_t*> (&first);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 0), currentVersion);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), 1024u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 8), 4160u);
    EXPECT_EQ (bytes[19], 0x5a);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 32), 61u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 60), 1u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 72), 1u);                        // set in beats
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes + 84), 8), "Kick bod");   // 8 bytes, no terminator
    EXPECT_EQ (bytes[92 + 100], 0x33);
    // x is stored as 16-bit units, point 7 at 4168 + 2 * 7 = 4182.
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (bytes + 4168 + 2 * 7), toUnit16 (a.x[7]));
    EXPECT_EQ (bytes[8264 + 9], a.segmentTypes[9]);

    // The returned name is cut to the 8 stored bytes, and the length unit stored as 1 at offset 72
    // makes the curve follow the tempo.
    EXPECT_EQ (applyCurveRecord (first, b, 3), "Kick bod");
    EXPECT_TRUE (b.lengthFollowsTempo());
    // Filling with 0xee first makes any byte storeCurve leaves unwritten show up as a mismatch.
    std::memset (static_cast<void*> (&second), 0xee, sizeof (second));
    storeCurve (b, "Kick bod", second);
    const auto* x = reinterpret_cast<const uint8_t*> (&second);
    for (size_t i = 0; i < sizeof (first); ++i)
        ASSERT_EQ (bytes[i], x[i]) << "offset " << i;
}

TEST (CurveRecord, PointValuesNamesAndOlderVersions)
{
    // Scaled by 65535 and truncated, 0.5 gives 32767; out-of-range values clamp to 0 or 65535, and
    // NaN gives 0.
    EXPECT_EQ (toUnit16 (0.5f), 32767);
    EXPECT_EQ (toUnit16 (-0.2f), 0);
    EXPECT_EQ (toUnit16 (1.7f), 65535);
    EXPECT_EQ (toUnit16 (std::nanf ("")), 0);

    Curve c;
    CurveRecord r;
    initialise (r);
    writeFixedText (r.settings.name, 8, juce::String ("Abc"));
    EXPECT_EQ (applyCurveRecord (r, c, 1), "Abc");
    // At this older version number the stored name is not returned; "1 Ampl" is expected instead.
    r.header.version = 102699;
    EXPECT_EQ (applyCurveRecord (r, c, 1), "1 Ampl");
    r.header.version = 0xffffffffu;                   // a newer writer reads like this one
    EXPECT_EQ (applyCurveRecord (r, c, 1), "Abc");
}

TEST (CurveRecord, CorruptCountsAndTypesAreBroughtIntoRange)
{
    struct Case { int32_t stored; int32_t points; };
    // Expected counts are all of the form 3n + 1: 0 and -5 rise to 4, 5000 is capped at 1024, and
    // 62 falls to 61.
    for (const auto& k : { Case { 61, 61 }, Case { 0, 4 }, Case { -5, 4 }, Case { 5000, 1024 }, Case { 62, 61 } })
    {
        Curve c;
        CurveRecord r;
        initialise (r);
        r.settings.pointCount = k.stored;
        // The stored anchor count is ignored and recomputed from the points, a NaN length becomes
        // 400 ms, and type 200 is brought below numCurveSegmentTypes.
        r.settings.anchorCount = 99999;
        r.settings.lengthMs = std::numeric_limits<double>::quiet_NaN();
        r.segmentTypes[0] = 200;
        applyCurveRecord (r, c, 0);
        EXPECT_EQ (c.settings.pointCount, k.points) << k.stored;
        EXPECT_EQ (c.settings.anchorCount, (k.points + 2) / 3);
        EXPECT_EQ (c.settings.segmentCount, c.settings.anchorCount - 1);
        EXPECT_EQ (c.settings.lengthMs, 400.0);
        EXPECT_LT (c.segmentTypes[0], numCurveSegmentTypes);
    }
}
