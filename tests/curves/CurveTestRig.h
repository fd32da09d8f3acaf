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

    CurvePoint& P (int i) { return state.workspace.viewPoints[(size_t) i]; }

    // One drag step of point i as the editor runs it.
    void drag (int i, float px, float py)
    {
        curve.movePoint (i, px, py, true, true, false);
        curve.constrainPoint (i);
        curve.refreshWorkspaceTables();
    }
};
