#include <benchmark/benchmark.h>

#include "CURVES/CurveBank.h"

#include <cmath>

namespace
{
    // 64 points: 21 segments cycling through all sixteen segment types, with handles
    // placed the way the editor leaves them and values wandering over the range.
    void buildMixedCurve (Curve& c)
    {
        constexpr int segments = 21;
        for (int s = 0; s < segments; ++s)
        {
            const float x0 = (float) s / segments, x3 = (float) (s + 1) / segments;
            const float y0 = 0.5f + 0.4f * std::sin ((float) s * 1.7f);
            const float y3 = 0.5f + 0.4f * std::sin ((float) (s + 1) * 1.7f);
            const int type = s % 16;
            const float f = segmentUsesHalfHandles (type) ? 0.5f : 0.333f;
            c.x[3 * s] = x0;
            c.y[3 * s] = y0;
            c.x[3 * s + 1] = x0 + f * (x3 - x0);
            c.y[3 * s + 1] = y0 + 0.3f * (y3 - y0) - 0.05f;
            c.x[3 * s + 2] = x3 - f * (x3 - x0);
            c.y[3 * s + 2] = y3 - 0.3f * (y3 - y0) + 0.05f;
            c.segmentTypes[s] = (uint8_t) type;
        }
        c.x[3 * segments] = 1.0f;
        c.y[3 * segments] = 0.5f + 0.4f * std::sin ((float) segments * 1.7f);
        c.settings.pointCount = 3 * segments + 1;
        c.recountSegments();
    }

    struct MixedCurve
    {
        CurveEditingState state;
        GridSettings grid;
        EngineTiming timing;
        CurveBank bank;

        MixedCurve()
        {
            bank.wire (0, state, grid, timing);
            buildMixedCurve (bank.slots[0]);
            buildMixedCurve (bank.slots[1]);
            for (int i = 0; i < bank.slots[1].settings.pointCount; ++i)
                bank.slots[1].y[i] = 1.0f - bank.slots[1].y[i];
            bank.slots[0].loadWorkspaceInView();
        }
    };

    // One note of 44,100 samples read sample by sample, as a module renderer reads it.
    constexpr int samplesPerNote = 44100;
}

static void BM_EvaluateMixedCurvePerSample (benchmark::State& state)
{
    MixedCurve m;
    const Curve& c = m.bank.slots[0];
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (evaluateCurveData (c, (double) i / samplesPerNote, false));
        if (++i == samplesPerNote)
            i = 0;
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_EvaluateMixedCurvePerSample);

// The editor's read through the workspace: exact solver throughout.
static void BM_EvaluateMixedCurveWorkspace (benchmark::State& state)
{
    MixedCurve m;
    const Curve& c = m.bank.slots[0];
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (evaluateCurveData (c, (double) i / samplesPerNote, true));
        if (++i == samplesPerNote)
            i = 0;
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_EvaluateMixedCurveWorkspace);

// A morph waveform rebuilds its whole target per sample.
static void BM_MorphPerSample (benchmark::State& state)
{
    MixedCurve m;
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (m.bank.morph (0, 1, (double) i / samplesPerNote, 0.37, false, false, false, false));
        if (++i == samplesPerNote)
            i = 0;
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_MorphPerSample);

// Every shape code once per iteration at a moving position and bend.
static void BM_ShapeAllCodes (benchmark::State& state)
{
    MixedCurve m;
    int i = 0;
    for (auto _ : state)
    {
        const double x = (double) i / samplesPerNote;
        for (int code = 1; code <= 57; ++code)
            benchmark::DoNotOptimize (m.bank.shape (x, 0.63, code));
        if (++i == samplesPerNote)
            i = 0;
    }
    state.SetItemsProcessed (state.iterations() * 57);
}
BENCHMARK (BM_ShapeAllCodes);
