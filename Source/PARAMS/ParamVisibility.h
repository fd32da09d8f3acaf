#pragma once

#include <atomic>
#include <cstdint>

// The "Show:" switches of the parameters page: which families of parameters the page shows
// besides the groups that are switched on, and the page's drawing options. One set for the
// whole process, shared by every instance's page and never saved: every engine built sets
// the eight family switches off and "fx chain" on ("minimal + chain"); the drawing options
// keep what they were. The page's menu writes them and the page layout and mouse read them,
// on the message thread; atomics, since a host may build an engine on another thread.
struct PageShowSwitches
{
    // The process's one set.
    static PageShowSwitches& shared() noexcept;

    std::atomic<bool> showFxChain { true };        // "fx chain": the effect-chain strip (read by the page)
    std::atomic<bool> showFxAll { false };         // "fx all"
    std::atomic<bool> showLfos { false };          // "lfos"
    std::atomic<bool> showFilter { false };        // "filter"
    std::atomic<bool> showOscAdvanced { false };   // "osc advanced"
    std::atomic<bool> showMatrix { false };        // "Matrix"
    std::atomic<bool> showSeq { false };           // "Seq"
    std::atomic<bool> showAuxAdsr { false };       // "Aux adsr"
    std::atomic<bool> showMacros { false };        // "Macros"

    // The page menu's "allow zoom" option: the wheel zooms the page unless it edits a parameter.
    std::atomic<bool> allowZoom { true };
    // The page's drawing options: group and edge shadows, darkened cells of switched-off groups.
    std::atomic<bool> showShadows { true };
    std::atomic<bool> darkenOffGroups { true };
    // "routing wires": wires from the oscillator mix through the switched-on modules.
    std::atomic<bool> showRoutingWires { false };

    // Counts the changes, so that a page laid out with an older set lays itself out again.
    std::atomic<uint32_t> changeCount { 0 };
    void changed() noexcept { changeCount.fetch_add (1, std::memory_order_relaxed); }

    // The values the process starts with.
    void restoreStartValues() noexcept
    {
        minimalPlusChain();
        allowZoom = showShadows = darkenOffGroups = true;
        showRoutingWires = false;
    }

    // "minimal mode", "minimal + chain", "maximal mode".
    void minimalMode() noexcept         { setAll (false); showFxChain = false; changed(); }
    void minimalPlusChain() noexcept    { setAll (false); showFxChain = true; changed(); }
    void maximalMode() noexcept         { setAll (true); showFxChain = true; changed(); }

    // The page menu's items 1..12 ("minimal mode" .. "Macros"): the three modes, then one
    // toggle per switch in the order above. Other ids change nothing.
    void applyMenuItem (int item) noexcept;

private:
    void setAll (bool on) noexcept
    {
        for (auto* option : { &showFxAll, &showLfos, &showFilter, &showOscAdvanced, &showMatrix, &showSeq, &showAuxAdsr, &showMacros })
            option->store (on);
    }
};
