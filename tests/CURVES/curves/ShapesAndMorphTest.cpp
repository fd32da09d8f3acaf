/*
 * Exercises the bank's segment shaping and its morphing of two curves. A shape takes a position, a
 * bend and a code: codes 1 to 57 are swept for finite output and for bend 0 returning the position
 * unchanged, and a few codes are checked against closed forms. Codes 42 plus a slot read that
 * slot's curve. A morph blends two slots point by point into a target curve: -1 for audio, -2 and
 * -3 for the other flag combinations.
 */
#include <gtest/gtest.h>

#include "CurveTestRig.h"

#include <cmath>

TEST (SegmentShapes, EveryCodeStaysFiniteAndBendZeroIsTheIdentity)
{
    CurveRig rig;
    // Every lane curve is reset first, so codes that read a slot's curve (42 + 3 reads slot 3 in a
    // later test) see reset curves during the sweep.
    for (int c = 0; c < CurveBank::numLaneCurves; ++c)
        rig.bank.slots[c].reset (false);

    for (int code = 1; code <= 57; ++code)
    {
        for (double bend : { -1.0, -0.5, 0.5, 1.0 })
            for (int i = 0; i <= 512; ++i)
            {
                const double x = i / 512.0;
                const double v = rig.bank.shape (x, bend, code);
                EXPECT_TRUE (std::isfinite (v)) << "code " << code << " bend " << bend << " x " << x;
            }
        // Bend 0 must give the identity even for positions outside 0..1, such as -0.75 and 2.5.
        for (double x : { -0.75, 0.0, 0.3, 1.0, 2.5 })
            EXPECT_EQ (rig.bank.shape (x, 0.0, code), x) << "code " << code;
    }
    // Codes outside 1..57 and bends beyond +-1 behave.
    EXPECT_EQ (shapeSegment (0.3, 0.7, 0, nullptr), 0.3);
    EXPECT_EQ (shapeSegment (0.3, 0.7, 58, nullptr), 0.3);
    // A bend of 5 is expected to give exactly the value of bend 1.
    EXPECT_EQ (shapeSegment (0.3, 5.0, 13, nullptr), shapeSegment (0.3, 1.0, 13, nullptr));
}

TEST (SegmentShapes, DocumentedValues)
{
    // Circle at full bend: 1 - sqrt(1 - x^2).
    EXPECT_NEAR (shapeSegment (0.0, 1.0, 13, nullptr), 0.0, 1e-12);
    EXPECT_NEAR (shapeSegment (1.0, 1.0, 13, nullptr), 1.0, 1e-12);
    EXPECT_NEAR (shapeSegment (0.5, 1.0, 13, nullptr), 1.0 - std::sqrt (0.75), 1e-12);

    // Chebyshev at bend 1/8 is the second polynomial, (T2(u) + 1) / 2.
    for (double x = 0.0; x <= 1.0; x += 0.05)
    {
        const double u = 2.0 * x - 1.0;
        // Worked example: x = 0.25 gives u = -0.5 and T2(u) = 2 * 0.25 - 1 = -0.5, so the expected
        // value is (-0.5 + 1) / 2 = 0.25.
        EXPECT_NEAR (shapeSegment (x, 0.125, 34, nullptr), (2.0 * u * u - 1.0 + 1.0) / 2.0, 1e-12) << x;
    }

    // Code 2 stays below 0.9999 for negative and positive bends alike, up to x = 1.
    for (double bend : { -1.0, -0.3, 0.4, 1.0 })
        for (double x = 0.0; x <= 1.0; x += 0.01)
            EXPECT_LE (shapeSegment (x, bend, 2, nullptr), 0.9999);

    // Folds 37 and 38 at full bend reach their reflection limit near the ends.
    EXPECT_FLOAT_EQ ((float) shapeSegment (0.999, 1.0, 37, nullptr), 0.85f);
    EXPECT_FLOAT_EQ ((float) shapeSegment (0.001, 1.0, 37, nullptr), 0.15f);
    EXPECT_DOUBLE_EQ (shapeSegment (0.999, 1.0, 38, nullptr), 0.75);
    EXPECT_DOUBLE_EQ (shapeSegment (0.001, 1.0, 38, nullptr), 0.25);

    // Sine-saw and tri-saw at bend -1 meet in the middle instead of falling to 0.
    EXPECT_DOUBLE_EQ (shapeSegment (0.5, -1.0, 32, nullptr), 0.5);
    EXPECT_NEAR (shapeSegment (0.5, -1.0, 31, nullptr), 0.5, 1e-12);
}

TEST (SegmentShapes, CurveCodesFollowTheSoundsCurves)
{
    CurveRig rig;
    Curve& c3 = rig.bank.slots[3];
    c3.x[0] = 0.0f; c3.y[0] = 0.9f; c3.x[1] = 0.3f; c3.y[1] = 0.6f;
    c3.x[2] = 0.6f; c3.y[2] = 0.3f; c3.x[3] = 1.0f; c3.y[3] = 0.1f;
    c3.settings.pointCount = 4;
    c3.recountSegments();
    c3.segmentTypes[0] = segLine;
    for (double x = 0.0; x <= 1.0; x += 0.1)
    {
        const double curve = evaluateCurveData (c3, x, false);
        // Bend -1 reads the slot's curve upside down as 1 - curve. Bend 1 reads it as is. The
        // first segment is set to a line so both are compared against a known evaluation.
        EXPECT_NEAR (rig.bank.shape (x, -1.0, 42 + 3), 1.0 - curve, 1e-12) << x;
        EXPECT_NEAR (rig.bank.shape (x, 1.0, 42 + 3), curve, 1e-12) << x;
    }
}

namespace
{
    // Places four evenly spaced points at x = 0, 1/3, 2/3 and 1, with y moving linearly from fromY
    // to toY. Only the first segment's type is set.
    void setLine (Curve& c, float fromY, float toY, int type = segBezier)
    {
        for (int i = 0; i < 4; ++i)
        {
            c.x[i] = i / 3.0f;
            c.y[i] = fromY + (toY - fromY) * (float) i / 3.0f;
        }
        c.settings.pointCount = 4;
        c.recountSegments();
        c.segmentTypes[0] = (uint8_t) type;
    }
}

TEST (CurveMorph, BlendsTwoCurvesPointByPoint)
{
    CurveRig rig;
    CurveBank& bank = rig.bank;
    setLine (bank.slots[4], 1.0f, 0.0f, segLine);   // rising value
    setLine (bank.slots[5], 0.0f, 1.0f, segLine);   // falling value

    for (double x = 0.0; x <= 1.0; x += 0.125)
    {
        EXPECT_DOUBLE_EQ (bank.morph (4, 5, x, 0.0, false, false, false, false), bank.evaluate (4, x));
        EXPECT_DOUBLE_EQ (bank.morph (4, 5, x, 1.0, false, false, false, false), bank.evaluate (5, x));
        // The lines y = 1 - x and y = x average to 0.5 everywhere; at x = 0.25, (0.75 + 0.25) / 2
        // = 0.5.
        EXPECT_NEAR (bank.morph (4, 5, x, 0.5, false, false, false, false), 0.5, 1e-6) << x;
    }
    // The audio target is -1 and keeps A's segment types.
    EXPECT_EQ (bank.find (-1)->segmentTypes[0], segLine);

    // h clears the target's types and blends even at weight 0; previews use -2, l uses -3.
    bank.morph (4, 5, 0.3, 0.0, false, true, true, false);
    EXPECT_EQ (bank.find (-2)->segmentTypes[0], segBezier);
    EXPECT_EQ (bank.find (-2)->x[1], bank.slots[4].x[1]);
    bank.morph (4, 5, 0.3, 0.25, false, false, true, true);
    // Slot 4 ends at y 0 and slot 5 at y 1, so weight 0.25 gives 0 + 0.25 * (1 - 0) = 0.25.
    EXPECT_FLOAT_EQ (bank.find (-3)->y[3], 0.25f);
    EXPECT_EQ (bank.find (-3)->settings.segmentCount, 1);
}

TEST (CurveMorph, ShorterSecondCurveBlendsItsStoredPoints)
{
    CurveRig rig;
    CurveBank& bank = rig.bank;
    Curve& a = bank.slots[0];
    Curve& b = bank.slots[1];
    for (int i = 0; i < 7; ++i)
    {
        a.x[i] = i / 6.0f; a.y[i] = 0.2f;
        b.x[i] = i / 6.0f; b.y[i] = 0.6f;   // entries 4..6 lie beyond b's count
    }
    a.settings.pointCount = 7; a.recountSegments();
    b.settings.pointCount = 4; b.recountSegments();
    bank.morph (0, 1, 0.5, 0.5, false, false, false, false);
    const Curve& t = *bank.find (-1);
    EXPECT_EQ (t.settings.pointCount, 7);
    EXPECT_EQ (t.settings.anchorCount, 3);
    // Entry 6 lies beyond b's count, yet its stored 0.6 still blends: 0.2 + 0.5 * (0.6 - 0.2) =
    // 0.4.
    EXPECT_FLOAT_EQ (t.y[6], 0.4f);
    // Naming a morph target as source yields 0.
    EXPECT_EQ (bank.morph (-1, 1, 0.5, 0.5, false, false, false, false), 0.0);   // morph curves are not sources
}
