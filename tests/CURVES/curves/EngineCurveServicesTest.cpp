/*
 * Drives the engine's curve services end to end: the tool menus, the point limits, undo and redo,
 * fits computed from a reference sound, curve reduction and the reference envelope. EngineRig
 * builds a processor, collects the engine's help, alert and warning texts in string arrays, and
 * makes the fit and reduction workers finish before their calls return. Its setCurve writes points
 * into a slot of the current sound and then selects that slot, which loads the workspace. Each
 * test then calls one engine method and checks point counts, the top undo label, the collected
 * texts, or CurveBytes snapshots compared byte for byte.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "CURVES/CurveTools.h"
#include "CurveTestRig.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"
#include "TestWavFiles.h"

#include <cmath>
#include <cstring>
#include <map>

namespace
{
    // A processor's engine with its warnings collected and its curve workers run inline.
    struct EngineRig
    {
        // The processor is declared before the engine reference, so it is built first and e can
        // bind into it.
        std::unique_ptr<Quorbel_AudioProcessor> processor { std::make_unique<Quorbel_AudioProcessor>() };
        DataManager& e { processor->getEngine() };
        juce::StringArray help, alerts, warnings;

        EngineRig()
        {
            // Tests read the newest entry of each array to see which message an edit produced.
            e.onHelpText = [this] (const juce::String& text, bool) { help.add (text); };
            e.onWarningText = [this] (juce::String text) { warnings.add (text); };
            e.showAlert = [this] (const juce::String& t, const juce::String& m, const juce::String&) { alerts.add (t + "|" + m); };
            // Assertions read fit and reduction results right after the call, so these workers
            // must not run in the background.
            e.curveFit.runSynchronously = true;
            e.curveReduction.runSynchronously = true;
        }

        // Always reads the current sound's slots, so after soundops::selectSound the same index
        // names another sound's curve.
        Curve& curve (int c) { return e.sounds[e.currentSound].curves.slots[c]; }

        // Stores a parameter value of the current sound in units and applies it.
        void setParam (int id, double units)
        {
            // The value is stored normalised through the parameter's own toNormalised, then
            // applied to the current sound.
            e.soundParamValues[e.currentSound][id] = (float) e.soundParams[id].toNormalised (units);
            e.applyParameter (e.currentSound, id, false, 0.0, false, true);
        }

        // The pitch range (parameters 6 and 7) and a transpose (8) the oscillators play with:
        // returns the frequencies at the range's two ends.
        std::pair<double, double> pitchRange (double low, double high, double transpose)
        {
            setParam (6, low);
            setParam (7, high);
            setParam (8, transpose);
            setParam (110, 0.0);   // oscillator A's octave and semitones
            setParam (111, 0.0);
            // The expected ends are A4 scaled by 2^((transpose + end) / 12); with a 440 Hz A4, low
            // -36 and transpose 5 give 2^(-31/12) × 440 ≈ 73.4 Hz, and high 60 gives about 18.8
            // kHz.
            return { e.tuningA4 * std::pow (2.0, (transpose + low) / 12.0), e.tuningA4 * std::pow (2.0, (transpose + high) / 12.0) };
        }

        void setCurve (int c, const std::vector<CurvePoint>& pts, const std::vector<int>& types = {})
        {
            Curve& k = curve (c);
            for (size_t i = 0; i < pts.size(); ++i)
            {
                k.x[i] = pts[i].x;
                k.y[i] = pts[i].y;
            }
            // Clearing first keeps segment types from an earlier curve in this slot out of
            // segments the caller does not set.
            k.clearSegmentTypes();
            for (size_t i = 0; i < types.size(); ++i)
                k.segmentTypes[i] = (uint8_t) types[i];
            // The point count is set before recountSegments, and the curve is selected last, so
            // the workspace loads the finished data.
            k.settings.pointCount = (int) pts.size();
            k.recountSegments();
            e.setCurrentCurve (c);
        }

        // An undo top of -1 means no step is recorded; an empty label then makes label checks fail
        // without indexing slot -1.
        juce::String lastUndoLabel() const { return e.undo.top >= 0 ? e.undo.slots[e.undo.top].label : juce::String(); }
    };

    // What a stored curve carries: points, segment types and the settings block.
    struct CurveBytes
    {
        std::vector<uint8_t> bytes;

        // Whole arrays are copied, points beyond pointCount included, so stale data left past the
        // end also counts as a difference.
        explicit CurveBytes (const Curve& c)
        {
            auto add = [this] (const void* p, size_t n) { auto* b = (const uint8_t*) p; bytes.insert (bytes.end(), b, b + n); };
            add (c.x, sizeof (c.x));
            add (c.y, sizeof (c.y));
            add (c.segmentTypes, sizeof (c.segmentTypes));
            add (&c.settings, sizeof (c.settings));
        }
        bool operator== (const CurveBytes& o) const { return bytes == o.bytes; }
    };

    // Four anchors at x 0, 0.3, 0.6, 1, heights 0.9, 0.2, 0.6, 0.1 (stored y), straight handles.
    const std::vector<CurvePoint> standard {
        { 0.0f, 0.9f }, { 0.1f, 0.6667f }, { 0.2f, 0.4333f }, { 0.3f, 0.2f }, { 0.4f, 0.3333f }, { 0.5f, 0.4667f },
        { 0.6f, 0.6f }, { 0.7333f, 0.4333f }, { 0.8667f, 0.2667f }, { 1.0f, 0.1f } };

    // Anchors sit at every third point, with two handles between each pair; the ten-point standard
    // curve gives indexes 0, 3, 6 and 9.
    std::vector<float> anchorsX (const Curve& c)
    {
        std::vector<float> xs;
        for (int i = 0; i < c.settings.pointCount; i += 3)
            xs.push_back (c.x[i]);
        return xs;
    }
}

// Start-up installs every lane curve's hooks; choosing a curve loads it in the workspace
// and follows the current sound.
TEST (EngineCurveServices, HooksAndTheCurrentCurve)
{
    EngineRig rig;
    // Every sound's lane curves, not only the current sound's, must carry all six hooks and share
    // the engine's single workspace.
    for (auto& slot : rig.e.sounds)
        for (int c = 0; c < SoundSlot::numCurves; ++c)
        {
            const Curve& k = slot.curves.slots[c];
            ASSERT_TRUE (k.onChanged && k.onMessage && k.onResetZoom && k.evaluate && k.onEdit && k.onRefEnvelope) << c;
            EXPECT_EQ (k.workspace, &rig.e.curveEditing.workspace);
        }

    // Five anchors make 3 × 5 − 2 = 13 points, the count the workspace must show.
    rig.setCurve (3, CurveRig::evenCurve (5, [] (float x) { return x; }));
    EXPECT_EQ (rig.e.currentCurvePtr, &rig.curve (3));
    EXPECT_EQ (rig.e.curveEditing.workspace.pointCount, 13);
    EXPECT_EQ (rig.e.curveEditing.workspace.viewPoints[3].x, rig.curve (3).x[3]);

    // Switching sound keeps curve index 3 but moves the current curve, and the workspace, to sound
    // 2's slot.
    soundops::selectSound (rig.e, 2);
    EXPECT_EQ (rig.e.currentCurvePtr, &rig.e.sounds[2].curves.slots[3]);
    EXPECT_EQ (rig.e.curveEditing.workspace.pointCount, rig.e.sounds[2].curves.slots[3].settings.pointCount);

    // The evaluate hook reads the engine's curves.
    EXPECT_EQ (rig.curve (3).evaluate (2, 3, 0.4, false, false), rig.e.sounds[2].curves.evaluate (3, 0.4));
}

// Every entry of both curve tool menus, through the engine: each records " from menu", and
// does what its entry says; the cancel, vectorize and lane ids leave the curve alone.
TEST (EngineCurveServices, EveryCurveToolEntry)
{
    auto points = [] (const Curve& c) { return (int) c.settings.pointCount; };
    using Check = std::function<void (const Curve& before, const Curve& after, EngineRig& rig)>;
    // A byte comparison, so segment types and settings must be untouched as well as the points.
    auto unchanged = [] (const Curve& b, const Curve& a, EngineRig&) { EXPECT_TRUE (CurveBytes (a) == CurveBytes (b)); };
    // Checks a generated shape: its point count and Bezier types on the first four segments.
    auto shape = [points] (int count)
    {
        return [points, count] (const Curve&, const Curve& a, EngineRig&)
        {
            EXPECT_EQ (points (a), count);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ (a.segmentTypes[k], segBezier);
        };
    };
    // Step tools must give m segments of type step with anchor k at k / m; steps (8) expects 25
    // points and anchor 3 at 0.375, heights kept inside 0.01 to 0.99.
    auto steps = [points] (int m)
    {
        return [points, m] (const Curve&, const Curve& a, EngineRig&)
        {
            ASSERT_EQ (points (a), 3 * m + 1);
            for (int k = 0; k < m; ++k)
            {
                EXPECT_EQ (a.segmentTypes[k], segStep);
                EXPECT_NEAR (a.x[3 * k], (float) k / (float) m, 1e-6f);
                EXPECT_TRUE (a.y[3 * k] >= 0.01f && a.y[3 * k] <= 0.99f);
            }
        };
    };
    auto anchorsAt = [] (std::vector<float> xs)
    {
        return [xs] (const Curve&, const Curve& a, EngineRig&)
        {
            const auto got = anchorsX (a);
            ASSERT_EQ (got.size(), xs.size());
            for (size_t k = 0; k < xs.size(); ++k)
                EXPECT_NEAR (got[k], xs[k], 1e-6f) << k;
        };
    };
    // Each of the ten points keeps its order and takes f of its old x; compressing left with x³
    // moves 0.5 to 0.125.
    auto mapsX = [] (float (*f) (float))
    {
        return [f] (const Curve& b, const Curve& a, EngineRig&)
        {
            for (int i = 0; i < 10; ++i)
                EXPECT_NEAR (a.x[i], f (b.x[i]), 1e-6f) << i;
        };
    };

    // Keyed by tool id; an id missing here must leave the curve unchanged, as checked after the
    // loop.
    const std::map<int, Check> checks {
        { toolCancel, unchanged }, { toolVectorize, unchanged }, { toolImportSeqLane, unchanged },
        { toolTwoPoints, [points] (const Curve&, const Curve& a, EngineRig&) {
              // Two anchors with their handles, lying on the diagonal: every y equals its x.
              ASSERT_EQ (points (a), 4);
              EXPECT_NEAR (a.x[1], 0.2083f, 1e-4f);
              EXPECT_NEAR (a.x[2], 0.7917f, 1e-4f);
              for (int i = 0; i < 4; ++i) EXPECT_EQ (a.y[i], a.x[i]); } },
        { toolFlat, [] (const Curve&, const Curve& a, EngineRig&) { for (int i = 0; i < 10; ++i) EXPECT_EQ (a.y[i], 0.5f); } },
        { toolDoubleSize, [points] (const Curve&, const Curve& a, EngineRig&) { EXPECT_EQ (points (a), 22); EXPECT_EQ (a.x[21], 1.0f); } },
        { toolHalfSize, [points] (const Curve&, const Curve& a, EngineRig&) { EXPECT_EQ (points (a), 7); EXPECT_EQ (a.x[6], 1.0f); } },
        { toolRoll50, [points] (const Curve&, const Curve& a, EngineRig&) { EXPECT_EQ (points (a), 13); EXPECT_EQ (a.x[0], 0.0f); EXPECT_EQ (a.x[12], 1.0f); } },
        { toolRoll25, [points] (const Curve&, const Curve& a, EngineRig&) {
              // Rolling by a quarter may change the point count but must keep the 3k + 1 layout
              // and the 0 and 1 ends.
              EXPECT_EQ ((points (a) - 1) % 3, 0); EXPECT_EQ (a.x[0], 0.0f); EXPECT_EQ (a.x[points (a) - 1], 1.0f); } },
        { toolSin3, shape (7) }, { toolTri3, shape (7) }, { toolSaw3, shape (7) }, { toolSqr3, shape (7) },
        { toolSin4, shape (10) }, { toolTri4, shape (10) }, { toolSaw4, shape (10) }, { toolSqr4, shape (10) },
        { toolSin5, shape (13) }, { toolTri5, shape (13) }, { toolSaw5, shape (13) }, { toolSqr5, shape (13) },
        { toolMirrorX, [] (const Curve& b, const Curve& a, EngineRig&) {
              // Point i takes point 9 − i with x reflected: the new x[1] is 1 − 0.8667 = 0.1333,
              // carrying the old y[8].
              for (int i = 0; i < 10; ++i) { EXPECT_NEAR (a.x[i], 1.0f - b.x[9 - i], 1e-6f); EXPECT_EQ (a.y[i], b.y[9 - i]); } } },
        { toolMirrorY, [] (const Curve& b, const Curve& a, EngineRig&) { for (int i = 0; i < 10; ++i) EXPECT_NEAR (a.y[i], 1.0f - b.y[i], 1e-6f); } },
        { toolRandomX, [] (const Curve&, const Curve& a, EngineRig&) {
              // Random x must stay in 0..1 and in order, or segments would run backwards.
              for (int i = 0; i < 10; ++i) EXPECT_TRUE (a.x[i] >= 0.0f && a.x[i] <= 1.0f);
              EXPECT_TRUE (std::is_sorted (a.x, a.x + 10)); } },
        { toolRandomY, [] (const Curve&, const Curve& a, EngineRig&) { for (int i = 0; i < 10; ++i) EXPECT_TRUE (a.y[i] >= 0.0f && a.y[i] <= 1.0f); } },
        { toolXFibonacci, anchorsAt ({ 0.0f, 1.0f / 6.0f, 0.5f, 1.0f }) },
        { toolXHarmonic, anchorsAt ({ 0.0f, 1.0f / 6.0f, 0.5f, 1.0f }) },
        { toolYAlt01, [] (const Curve&, const Curve& a, EngineRig&) {
              // Anchors alternate 0 and 1, and each handle takes the height of its nearer anchor.
              const float ys[10] = { 0, 0, 1, 1, 1, 0, 0, 0, 1, 1 };
              for (int i = 0; i < 10; ++i) EXPECT_EQ (a.y[i], ys[i]) << i; } },
        { toolSteps8, steps (8) }, { toolSteps12, steps (12) }, { toolSteps16, steps (16) }, { toolSteps24, steps (24) },
        { toolSteps32, steps (32) }, { toolSteps48, steps (48) }, { toolSteps64, steps (64) },
        { toolRamp, [] (const Curve&, const Curve& a, EngineRig&) { for (int i = 0; i < 10; i += 3) EXPECT_EQ (a.y[i], a.x[i]); } },
        { toolSubdivide, [points] (const Curve&, const Curve& a, EngineRig&) { EXPECT_EQ (points (a), 19); } },
        { toolEqualX, [] (const Curve&, const Curve& a, EngineRig&) { for (int i = 0; i < 10; ++i) EXPECT_NEAR (a.x[i], i / 9.0f, 1e-6f); } },
        { toolLinTans, [] (const Curve&, const Curve& a, EngineRig&) {
              // Each handle lies on the chord of its segment; for the standard first segment, from
              // (0, 0.9) to (0.3, 0.2), x 0.1 gives 0.9 + (0.1 / 0.3) × (−0.7) = 0.6667.
              for (int k = 0; k < 3; ++k) {
                  const float ax = a.x[3 * k], ay = a.y[3 * k], bx = a.x[3 * k + 3], by = a.y[3 * k + 3];
                  for (int h : { 3 * k + 1, 3 * k + 2 })
                      EXPECT_NEAR (a.y[h], ay + (a.x[h] - ax) / (bx - ax) * (by - ay), 1e-4f); } } },
        { toolFlatTans, [] (const Curve&, const Curve& a, EngineRig&) {
              // Flat tangents give the first handle its left anchor's height and the second its
              // right anchor's.
              for (int k = 0; k < 3; ++k) { EXPECT_EQ (a.y[3 * k + 1], a.y[3 * k]); EXPECT_EQ (a.y[3 * k + 2], a.y[3 * k + 3]); } } },
        { toolGridSlice, [points] (const Curve&, const Curve& a, EngineRig&) { EXPECT_GT (points (a), 10); EXPECT_EQ ((points (a) - 1) % 3, 0); } },
        { toolNormalize, [] (const Curve&, const Curve& a, EngineRig&) {
              // The standard heights span 0.1 to 0.9 and must be stretched to exactly 0 and 1.
              EXPECT_EQ (*std::min_element (a.y, a.y + 10), 0.0f); EXPECT_EQ (*std::max_element (a.y, a.y + 10), 1.0f); } },
        { toolTraceRef, [unchanged] (const Curve& b, const Curve& a, EngineRig& r) {
              // With no reference loaded the trace is refused: the curve stays as it was and the
              // help line says why.
              unchanged (b, a, r); EXPECT_TRUE (r.help.contains ("no ref file currently loaded")); } },
        { toolXCompressLeft, mapsX ([] (float x) { return x * x * x; }) },
        { toolXCompressRight, mapsX ([] (float x) { return std::sqrt (x); }) },
        { toolPasteAfter, [points] (const Curve&, const Curve& a, EngineRig&) {
              // 22 = 3 × 7 + 1 points: both four-anchor copies are kept, the pasted one starting
              // at x 0.5 at point 12 and ending at 1.
              EXPECT_EQ (points (a), 22); EXPECT_EQ (a.x[12], 0.5f); EXPECT_EQ (a.x[21], 1.0f); } },
    };

    // An id no menu uses, 1000, is added to check that unknown ids change nothing.
    auto entries = processMenuEntries();
    entries.insert (entries.end(), shapeMenuEntries().begin(), shapeMenuEntries().end());
    entries.push_back ({ "unknown", 1000 });
    for (const auto& [label, id] : entries)
    {
        // A fresh rig for each entry keeps one tool's edit, undo step or clipboard from reaching
        // the next.
        EngineRig rig;
        rig.setCurve (2, standard, { segBezier, segBezier, segBezier });
        rig.e.copyCurrentCurve();   // the clipboard "Paste after" appends
        Curve before;
        copyCurve (before, rig.curve (2));

        // Every entry, cancel and the unknown id included, must record the same undo label.
        rig.e.applyCurveTool (id);
        EXPECT_EQ (rig.lastUndoLabel(), "cv op  from menu") << label;

        const Curve& after = rig.curve (2);
        const int n = after.settings.pointCount;
        // Rules every tool must keep: the 3k + 1 layout, the workspace in step with the stored
        // count, and finite coordinates.
        EXPECT_EQ ((n - 1) % 3, 0) << label;
        EXPECT_EQ (rig.e.curveEditing.workspace.pointCount, n) << label;
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (std::isfinite (after.x[i]) && std::isfinite (after.y[i])) << label;

        const auto check = checks.find (id);
        if (check == checks.end())
        {
            // Only the unknown id may go unchecked; any menu entry without a check fails the test.
            if (id != 1000)
                ADD_FAILURE() << "no check for " << label;
            EXPECT_TRUE (CurveBytes (after) == CurveBytes (before)) << label;
            continue;
        }
        // The checks run inside lambdas that do not know the label, so it is attached to their
        // failures here.
        SCOPED_TRACE (label);
        check->second (before, after, rig);
    }
}

// The tools' edge cases: "Normalize" on a flat curve, "Half Size" and "Subdivide" at the
// point limit, "Paste after" past it.
TEST (EngineCurveServices, ToolsAtTheirLimits)
{
    EngineRig rig;
    // A flat curve has a zero height range; Normalize must leave it at 0.5 instead of stretching
    // it.
    rig.setCurve (1, CurveRig::evenCurve (4, [] (float) { return 0.5f; }));
    rig.e.applyCurveTool (toolNormalize);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (rig.curve (1).y[i], 0.5f);

    // "X Fibonacci" on long curves (F(93) and beyond): every x stays in 0..1 and in order.
    for (int anchors : { 91, 129, 341 })
    {
        // 91, 129 and 341 anchors give 271, 385 and 1,021 points, the checked 3 × anchors − 2.
        rig.setCurve (1, CurveRig::evenCurve (anchors, [] (float x) { return x; }));
        rig.e.applyCurveTool (toolXFibonacci);
        const Curve& c = rig.curve (1);
        const int n = c.settings.pointCount;
        ASSERT_EQ (n, 3 * anchors - 2);
        EXPECT_EQ (c.x[0], 0.0f) << anchors;
        EXPECT_EQ (c.x[n - 1], 1.0f) << anchors;
        EXPECT_GT (c.x[n - 4], 0.6f) << anchors;   // the anchor before the last at about 1 / 1.618
        EXPECT_TRUE (std::all_of (c.x, c.x + n, [] (float v) { return v >= 0.0f && v <= 1.0f; })) << anchors;
        EXPECT_TRUE (std::is_sorted (c.x, c.x + n)) << anchors;
    }

    rig.setCurve (1, CurveRig::evenCurve (341, [] (float x) { return x; }));   // 1,021 points
    // Halving the largest curve these tests build must still end on an anchor at x 1.
    rig.e.applyCurveTool (toolHalfSize);
    EXPECT_EQ ((rig.curve (1).settings.pointCount - 1) % 3, 0);
    EXPECT_EQ (rig.curve (1).x[rig.curve (1).settings.pointCount - 1], 1.0f);

    // 514 points are 171 segments; subdividing doubles them to 342, which would be 1,027 points,
    // so the curve is refused and kept.
    rig.setCurve (1, CurveRig::evenCurve (172, [] (float x) { return x; }));   // 514 points
    rig.e.applyCurveTool (toolSubdivide);
    EXPECT_EQ (rig.curve (1).settings.pointCount, 514);
    EXPECT_TRUE (rig.help.contains ("would go over max points allowed.."));
    // 511 points are 170 segments; doubling gives 340 segments, 3 × 340 + 1 = 1,021 points, which
    // is allowed.
    rig.setCurve (1, CurveRig::evenCurve (171, [] (float x) { return x; }));   // 511 points
    rig.e.applyCurveTool (toolSubdivide);
    EXPECT_EQ (rig.curve (1).settings.pointCount, 1021);

    // The clipboard takes a ten-point curve, which the menu test shows adds 12 points; 1,018 + 12
    // = 1,030 is refused.
    rig.setCurve (0, CurveRig::evenCurve (4, [] (float x) { return x; }));
    rig.e.copyCurrentCurve();
    rig.setCurve (1, CurveRig::evenCurve (340, [] (float x) { return x; }));   // 1,018 points
    rig.e.applyCurveTool (toolPasteAfter);
    EXPECT_EQ (rig.curve (1).settings.pointCount, 1018);
}

// Insertion and deletion through the engine: the limit and its message reach the engine's
// help line; each edit is one undo step.
TEST (EngineCurveServices, EditLimitsReachTheHelpLine)
{
    EngineRig rig;
    // 340 anchors make 1,018 points; one insertion adds an anchor and two handles, reaching 1,021.
    rig.setCurve (4, CurveRig::evenCurve (340, [] (float x) { return x; }));
    EXPECT_GE (rig.e.insertCurvePoint (0.5005f, 0.2f), 0);
    EXPECT_EQ (rig.lastUndoLabel(), "cv insert point");
    EXPECT_EQ (rig.curve (4).settings.pointCount, 1021);
    // At 1,021 points a second insert returns -1 and leaves its reason on the help line.
    EXPECT_EQ (rig.e.insertCurvePoint (0.6005f, 0.2f), -1);
    ASSERT_FALSE (rig.help.isEmpty());
    EXPECT_TRUE (rig.help[rig.help.size() - 1].contains ("Can't INSERT."));
    const int messages = rig.help.size();
    // A split at the limit also returns -1, but adds no help message of its own.
    EXPECT_EQ (rig.e.splitCurrentCurve (0.7005f), -1);
    EXPECT_EQ (rig.help.size(), messages);

    // Two anchors give a single four-point segment; deleting its last anchor is refused and the
    // count stays 4.
    rig.setCurve (4, CurveRig::evenCurve (2, [] (float x) { return x; }));
    rig.e.deleteCurvePoint (3);
    EXPECT_TRUE (rig.help[rig.help.size() - 1].contains ("Can't DELETE."));
    EXPECT_EQ (rig.curve (4).settings.pointCount, 4);
}

// An edit followed by undo restores the curve byte for byte; redo brings the edit back.
TEST (EngineCurveServices, UndoRestoresTheCurveByteForByte)
{
    EngineRig rig;
    // Three different segment types, so the undo must restore types as well as points.
    rig.setCurve (2, standard, { segBezier, segQuadra, segStep });
    const CurveBytes original (rig.curve (2));

    rig.e.applyCurveTool (toolMirrorY);
    const CurveBytes mirrored (rig.curve (2));
    ASSERT_FALSE (mirrored == original);
    soundops::undo (rig.e);
    EXPECT_TRUE (CurveBytes (rig.curve (2)) == original);
    // Undo also reloads the workspace from the restored curve.
    EXPECT_EQ (rig.e.curveEditing.workspace.viewPoints[1].y, rig.curve (2).y[1]);
    soundops::redo (rig.e);
    EXPECT_TRUE (CurveBytes (rig.curve (2)) == mirrored);

    // A structural edit on another curve, undone after the curve selection moved on.
    rig.setCurve (5, standard);
    const CurveBytes beforeInsert (rig.curve (5));
    // Undo must reselect curve 5 for this step, even though curve 0 is current when it runs.
    rig.e.insertCurvePoint (0.45f, 0.3f);
    rig.e.setCurrentCurve (0);
    soundops::undo (rig.e);
    EXPECT_EQ (rig.e.currentCurve, 5);
    EXPECT_TRUE (CurveBytes (rig.curve (5)) == beforeInsert);
}

// A computed fit into a curve: the point limit, the y mapping of amplitude and pitch, the
// length limit, and the undo step.
TEST (EngineCurveServices, ApplyingAComputedCurve)
{
    EngineRig rig;
    P2CV fit;
    // n points from x 0.2 to 0.7, with y running evenly from y0 to y1.
    auto line = [] (int n, float y0, float y1)
    {
        std::vector<CurvePoint> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back ({ 0.2f + 0.5f * (float) i / (float) (n - 1), y0 + (y1 - y0) * (float) i / (float) (n - 1) });
        return pts;
    };

    // 1,024 points are over the limit: the fit is refused with an alert.
    fit.bezier = line (1024, -1.0f, 1.0f);
    rig.e.applyComputedCurve (fit, 1, 44100, 1);
    EXPECT_EQ (rig.alerts.joinIntoString (","), "warning:|too many points to convert to cv, try reducing..1024 max: 1024");
    // A single point counts as no computed curve; its alert is the second one collected.
    fit.bezier = line (1, 0.0f, 0.0f);
    rig.e.applyComputedCurve (fit, 1, 44100, 1);
    EXPECT_TRUE (rig.alerts[1].endsWith ("No curve currently computed, press calc curve or calc bezier first."));

    // 1,023 points are accepted into curve 1, which becomes current, and x is rescaled from
    // 0.2..0.7 to 0..1.
    fit.bezier = line (1023, -1.0f, 1.0f);
    rig.e.applyComputedCurve (fit, 1, 44100, 1);
    const Curve& amp = rig.curve (1);
    EXPECT_EQ (rig.lastUndoLabel(), "sample to bezier osc curve");
    EXPECT_EQ (rig.e.currentCurve, 1);
    ASSERT_EQ (amp.settings.pointCount, 1023);
    EXPECT_EQ (amp.x[0], 0.0f);
    EXPECT_EQ (amp.x[1022], 1.0f);
    EXPECT_EQ (amp.y[0], 1.0f);      // -1 maps to the bottom
    EXPECT_EQ (amp.y[1022], 0.0f);   // 1 to the top
    EXPECT_NEAR (amp.settings.lengthMs, 1000.0, 1e-9);

    fit.bezier = line (4, 0.0f, 0.0f);
    rig.e.applyComputedCurve (fit, 1, 100, 1);
    EXPECT_EQ (amp.settings.lengthMs, 10.0);

    // Pitch: the top of the sound's range reads 0 (the top), its bottom 1.
    const auto [fmin, fmax] = rig.pitchRange (-36.0, 60.0, 5.0);
    // A guide value is the log position of a frequency between the fit's own minimum and maximum;
    // the engine must remap it so that the sound's fmax lands at stored y 0 and fmin at 1.
    auto guideY = [&fit] (double f) { return (float) (std::log (f / fit.minFrequency) / std::log (fit.maxFrequency / fit.minFrequency)); };
    fit.bezier = { { 0.0f, guideY (fmax) }, { 0.3f, guideY (fmax) }, { 0.6f, guideY (fmin) }, { 1.0f, guideY (fmin) } };
    rig.e.applyComputedCurve (fit, 0, 44100, 1);
    const Curve& pitch = rig.curve (0);
    EXPECT_NEAR (pitch.y[0], 0.0f, 1e-3f);
    EXPECT_NEAR (pitch.y[3], 1.0f, 1e-3f);
    // The amplitude fit follows the pitch fit; with no reference it has no guide.
    EXPECT_TRUE (rig.alerts[rig.alerts.size() - 1].endsWith ("Guide data not loaded"));
}

// A synthetic kick's guides fitted into curves 0 and 1 under 1,024 points track the guides.
TEST (EngineCurveServices, FittedKickTracksItsGuides)
{
    TestWavFiles files;
    // A 0.4-second synthetic kick at 44.1 kHz written to a temporary file.
    const auto wav = files.write ("kick.wav", { TestWavFiles::kick (44100.0, 0.4) }, 44100.0);

    EngineRig rig;
    const auto [fmin, fmax] = rig.pitchRange (-48.0, 48.0, 0.0);   // reaches down to the kick's 50 Hz

    ReferenceSettings request;
    request.path = wav.getFullPathName();
    rig.e.refFile.setReference (request);
    ASSERT_TRUE (rig.e.refFile.loaded);
    // Fits the reference's pitch into curve 0 and its amplitude into curve 1; an empty alert list
    // means neither was refused.
    ASSERT_TRUE (rig.e.fitReferenceToCurves (2));
    EXPECT_TRUE (rig.alerts.isEmpty()) << rig.alerts.joinIntoString (",");

    const auto& ref = rig.e.refFile;
    const Curve& pitch = rig.curve (0);
    const Curve& amp = rig.curve (1);
    ASSERT_GE (pitch.settings.pointCount, 4);
    ASSERT_LT (pitch.settings.pointCount, 1024);
    ASSERT_GE (amp.settings.pointCount, 4);
    ASSERT_LT (amp.settings.pointCount, 1024);
    // The curve's length must match the reference to within two samples.
    EXPECT_NEAR (pitch.settings.lengthSamples, ref.length, 2);

    // Pitch is checked only up to the second-to-last zero crossing, where the reference still has
    // a guide.
    const double lastCrossing = ref.zeroCrossings[ref.zeroCrossings.size() - 2].position;
    for (double x = 0.05; x < lastCrossing / ref.length; x += 0.02)
    {
        const double v = rig.e.sounds[rig.e.currentSound].curves.evaluate (0, x);
        // Curve values map exponentially onto the pitch range: with a 440 Hz A4 the ends are 27.5
        // and 7,040 Hz, and 0.5 gives their geometric mean, 440 Hz.
        const double hz = fmin * std::pow (fmax / fmin, v);
        const double guide = ref.pitchAt ((int) (x * ref.length));
        EXPECT_NEAR (hz, guide, guide * 0.06) << x;
    }
    for (double x = 0.02; x < 0.98; x += 0.02)
    {
        const double v = rig.e.sounds[rig.e.currentSound].curves.evaluate (1, x);
        EXPECT_NEAR (v, ref.amplitudeAt ((int) (x * ref.length)), 0.06) << x;
    }
}

// A 100-point curve reduced within its tolerance; a preview changes nothing but the report.
TEST (EngineCurveServices, ReducingACurve)
{
    EngineRig rig;
    // A decaying sine around 0.5; 34 anchors give 100 points.
    auto wave = [] (float x) { return 0.5f + 0.35f * std::sin (5.0f * x) * std::exp (-x); };
    rig.setCurve (6, CurveRig::evenCurve (34, wave));   // 100 points
    const CurveBytes original (rig.curve (6));
    Curve before;
    // The copy keeps the original shape for comparison after the reduction overwrites the slot.
    copyCurve (before, rig.curve (6));

    // A preview (apply false) must leave the curve's bytes untouched and only fill the report.
    rig.e.reduceCurrentCurve (0.02f, false, true);
    EXPECT_TRUE (CurveBytes (rig.curve (6)) == original);
    const auto preview = rig.e.curveReduction.getReport();
    EXPECT_EQ (preview.sourcePoints, 100);
    EXPECT_LT (preview.bezier.size(), 100u);

    // Applying records one undo step, keeps the 0 and 1 ends and makes every segment Bezier.
    rig.e.reduceCurrentCurve (0.02f, true, true);
    const Curve& reduced = rig.curve (6);
    EXPECT_EQ (rig.lastUndoLabel(), "cv raster");
    EXPECT_LT (reduced.settings.pointCount, 40);
    EXPECT_EQ (reduced.x[0], 0.0f);
    EXPECT_EQ (reduced.x[reduced.settings.pointCount - 1], 1.0f);
    for (int k = 0; k < reduced.settings.segmentCount; ++k)
        EXPECT_EQ (reduced.segmentTypes[k], segBezier);
    // The reduced curve is compared with the original at 201 positions, within 0.03.
    for (double x = 0.0; x <= 1.0; x += 0.005)
        EXPECT_NEAR (evaluateCurveData (reduced, x, false), evaluateCurveData (before, x, false), 0.03) << x;

    soundops::undo (rig.e);
    EXPECT_TRUE (CurveBytes (rig.curve (6)) == original);
}

// The reference's amplitude dots as the current curve: 341 dots fit, 342 do not. Its
// refusals go to the help line only, not over the curve window.
TEST (EngineCurveServices, ReferenceEnvelopeToCurve)
{
    TestWavFiles files;
    const auto wav = files.write ("kick.wav", { TestWavFiles::kick (44100.0, 0.6) }, 44100.0);
    EngineRig rig;
    // Before any reference is loaded the refusal goes to the help line only.
    rig.e.refEnvelopeToCurve();
    ASSERT_FALSE (rig.help.isEmpty());
    EXPECT_EQ (rig.help[rig.help.size() - 1], "no ref file currently loaded");

    ReferenceSettings request;
    request.path = wav.getFullPathName();
    // Unsmoothed amplitude, so the dots are the raw samples the expected heights are computed
    // from.
    request.smoothAmplitude = false;
    rig.e.refFile.setReference (request);
    ASSERT_TRUE (rig.e.refFile.loaded);

    auto& dots = rig.e.refFile.ampDots;
    // 341 dots become 341 anchors, 3 × 340 + 1 = 1,021 points.
    rig.e.refFile.resampleAmplitudeGuide (341);
    rig.setCurve (7, standard);
    rig.e.applyCurveTool (toolTraceRef);
    const Curve& c = rig.curve (7);
    EXPECT_EQ (c.settings.pointCount, 1021);
    EXPECT_EQ (c.x[0], 0.0f);
    // Anchor 100 is point 300; a sample value s is stored as (1 − s) × 0.5, so 1 maps to the top
    // and −1 to the bottom.
    EXPECT_NEAR (c.y[3 * 100], (1.0f - rig.e.refFile.sampleAt (dots[100].index)) * 0.5f, 1e-6f);

    // The curve lasts exactly up to the last dot, however short the envelope.
    EXPECT_EQ (c.settings.lengthSamples, dots.back().index);
    for (const int last : { 13, 300 })
    {
        // Keeps only the first dot and a copy of the second moved to index 13 or 300, giving one
        // four-point segment.
        auto end = dots[1];
        end.index = last;
        dots = { dots.front(), end };
        rig.e.refEnvelopeToCurve();
        EXPECT_EQ (c.settings.pointCount, 4);
        EXPECT_EQ (c.settings.lengthSamples, last);
        // 300 samples at 44.1 kHz give 300 × 1000 / 44100 ≈ 6.80 ms.
        EXPECT_DOUBLE_EQ (c.settings.lengthMs, last * 1000.0 / 44100.0);
    }

    // 342 dots would need 1,024 points: the curve is kept as it was, and the refusal raises no
    // warning.
    rig.e.refFile.resampleAmplitudeGuide (342);
    rig.setCurve (7, standard);
    const CurveBytes kept (rig.curve (7));
    rig.e.refEnvelopeToCurve();
    EXPECT_TRUE (CurveBytes (rig.curve (7)) == kept);
    EXPECT_EQ (rig.help[rig.help.size() - 1], "would go over max allowed points");
    EXPECT_TRUE (rig.warnings.isEmpty()) << rig.warnings.joinIntoString (",");
}
