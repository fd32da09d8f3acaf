#pragma once

// The "Show:" switches of the parameters page: which families of parameters the page shows
// besides the groups that are switched on. Each engine keeps its own set, so a second
// instance (or a second engine built in the same process) never changes this page's view.
// Message thread only (the page's menu writes them, the page layout and mouse read them).
struct PageShowSwitches
{
    bool showFxChain = true;        // "fx chain": the effect-chain strip (read by the page)
    bool showFxAll = false;         // "fx all"
    bool showLfos = false;          // "lfos"
    bool showFilter = false;        // "filter"
    bool showOscAdvanced = false;   // "osc advanced"
    bool showMatrix = false;        // "Matrix"
    bool showSeq = false;           // "Seq"
    bool showAuxAdsr = false;       // "Aux adsr"
    bool showMacros = false;        // "Macros"

    // The page menu's "allow zoom" option: the wheel zooms the page unless it edits a parameter.
    bool allowZoom = true;
    // The page's drawing options: group and edge shadows, darkened cells of switched-off groups.
    bool showShadows = true;
    bool darkenOffGroups = true;
    // "routing wires": wires from the oscillator mix through the switched-on modules.
    bool showRoutingWires = false;

    // "minimal mode", "minimal + chain", "maximal mode".
    void minimalMode() noexcept         { setAll (false); showFxChain = false; }
    void minimalPlusChain() noexcept    { setAll (false); showFxChain = true; }
    void maximalMode() noexcept         { setAll (true); showFxChain = true; }

    // The page menu's items 1..12 ("minimal mode" .. "Macros"): the three modes, then one
    // toggle per switch in the order above. Other ids change nothing.
    void applyMenuItem (int item) noexcept;

private:
    void setAll (bool on) noexcept
    {
        showFxAll = showLfos = showFilter = showOscAdvanced = showMatrix = showSeq = showAuxAdsr = showMacros = on;
    }
};
