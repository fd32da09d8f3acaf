#pragma once

#include "CURVES/CurveBank.h"

#include <initializer_list>
#include <vector>

// A curve wired to its own editing state, grid and timing, as the engine wires it.
struct CurveRig
{
    CurveEditingState state;
    GridSettings grid;
    EngineTiming timing;
    CurveBank bank;
    Curve& curve;
    std::vector<juce::String> messages;
    int changes = 0;

    explicit CurveRig (int index = 0) : curve (bank.slots[index])
    {
        timing.sampleRate = 48000.0;
        timing.tempo = 120.0;
        timing.updateDerived();
        bank.wire (0, state, grid, timing);
        curve.onMessage = [this] (const juce::String& text, bool) { messages.push_back (text); };
        curve.onChanged = [this] (int) { ++changes; };
        curve.reset (false);
    }

    // Sets the curve's points (stored coordinates) and segment types, and loads the
    // workspace in view as the editor does.
    void setPoints (std::initializer_list<CurvePoint> pts, std::initializer_list<int> types = {})
    {
        int i = 0;
        for (auto p : pts)
        {
            curve.x[i] = p.x;
            curve.y[i] = p.y;
            ++i;
        }
        curve.settings.pointCount = i;
        curve.recountSegments();
        int k = 0;
        for (int t : types)
            curve.segmentTypes[k++] = (uint8_t) t;
        curve.loadWorkspaceInView();
    }

    void setPoints (const std::vector<CurvePoint>& pts, const std::vector<int>& types = {})
    {
        for (size_t i = 0; i < pts.size(); ++i)
        {
            curve.x[i] = pts[i].x;
            curve.y[i] = pts[i].y;
        }
        curve.settings.pointCount = (int) pts.size();
        curve.recountSegments();
        for (size_t k = 0; k < types.size(); ++k)
            curve.segmentTypes[k] = (uint8_t) types[k];
        curve.loadWorkspaceInView();
    }

    // A curve of evenly spaced anchors at the heights height (x), handles on the lines.
    template <typename Height>
    static std::vector<CurvePoint> evenCurve (int anchors, Height height)
    {
        std::vector<CurvePoint> pts;
        for (int k = 0; k < anchors; ++k)
        {
            const float x0 = (float) k / (float) (anchors - 1), y0 = (float) height (x0);
            pts.push_back ({ x0, y0 });
            if (k + 1 == anchors)
                break;
            const float x1 = (float) (k + 1) / (float) (anchors - 1), y1 = (float) height (x1);
            pts.push_back ({ x0 + (x1 - x0) / 3.0f, y0 + (y1 - y0) / 3.0f });
            pts.push_back ({ x0 + 2.0f * (x1 - x0) / 3.0f, y0 + 2.0f * (y1 - y0) / 3.0f });
        }
        return pts;
    }

    int count() const { return state.workspace.pointCount; }

    CurvePoint& P (int i) { return state.workspace.viewPoints[(size_t) i]; }

    // One drag step of point i as the editor runs it.
    void drag (int i, float px, float py)
    {
        curve.movePoint (i, px, py, true, true, false);
        curve.constrainPoint (i);
        curve.refreshWorkspaceTables();
    }
};
