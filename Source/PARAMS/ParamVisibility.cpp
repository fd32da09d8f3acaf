// The parameters page's visibility filter: which descriptors the "Show:" switches hide.

#include "PARAMS/ParamVisibility.h"
#include "PARAMS/ParamDescriptor.h"

#include <algorithm>
#include <iterator>

namespace
{
    // Linear search over a fixed-size array. The size is deduced from the array type, so the lists
    // below can grow without a separate count.
    template <size_t N>
    bool contains (const int (&list)[N], int value) noexcept
    {
        return std::find (std::begin (list), std::end (list), value) != std::end (list);
    }

    // The effect modules' on/off switches, whose group kind is the switch kind 34.
    const int effectSwitchIds[] = { 281, 295, 302, 306, 315, 322, 325, 339, 346, 350, 360, 372, 389, 397, 404, 409, 413, 422 };
    // Group kinds whose parameters count as effect parameters and are hidden together by "fx all".
    const int effectKinds[] = { 7, 8, 9, 10, 18, 19, 24, 25, 26, 28, 29, 30, 31, 32, 33, 39, 42, 58 };

    // Ids shown and hidden with the lfos family even though their group kind lies outside 3 to 6.
    const int lfoIds[] = { 451, 471, 491, 511 };
    const int advancedOscKinds[] = { 11, 12, 13, 14, 15, 16, 35, 36, 37, 38, 43, 44, 56, 57 };
    const int advancedOscIds[] = { 117, 127, 132, 151, 173, 207, 217, 222, 241, 263 };
}

PageShowSwitches& PageShowSwitches::shared() noexcept
{
    // Initialised once, on the first call, even if several threads make that first call at once.
    static PageShowSwitches switches;
    return switches;
}

void PageShowSwitches::applyMenuItem (int item) noexcept
{
    switch (item)
    {
        case 1:  minimalMode(); break;
        case 2:  minimalPlusChain(); break;
        case 3:  maximalMode(); break;
        case 4:  showFxChain = ! showFxChain; break;
        case 5:  showFxAll = ! showFxAll; break;
        case 6:  showLfos = ! showLfos; break;
        case 7:  showFilter = ! showFilter; break;
        case 8:  showOscAdvanced = ! showOscAdvanced; break;
        case 9:  showMatrix = ! showMatrix; break;
        case 10: showSeq = ! showSeq; break;
        case 11: showAuxAdsr = ! showAuxAdsr; break;
        case 12: showMacros = ! showMacros; break;
        // Unknown items return before `changed()`, so they do not make a page lay itself out
        // again.
        default: return;
    }
    changed();
}

// A descriptor counts as an effect parameter by its group kind or, for the module switches of kind
// 34, by its id.
bool ParamDescriptor::isEffectParam() const noexcept
{
    return contains (effectKinds, groupKind) || contains (effectSwitchIds, id);
}

// Each family switch that is off hides its kinds and listed ids, and the first match decides. A
// descriptor outside every family is always shown, and "fx chain" is not consulted here. Example:
// a kind-4 descriptor returns false with lfos off; with lfos on it returns true unless another
// family claims it.
bool ParamDescriptor::isShownOnPage (const PageShowSwitches& show) const noexcept
{
    const int k = groupKind, n = id;
    if (! show.showFxAll && isEffectParam())
        return false;
    if (! show.showLfos && ((k >= 3 && k <= 6) || contains (lfoIds, n)))
        return false;
    if (! show.showFilter && (k == 17 || k == 21 || n == 61))
        return false;
    if (! show.showOscAdvanced && (contains (advancedOscKinds, k) || contains (advancedOscIds, n)))
        return false;
    if (! show.showMatrix && (k == 47 || k == 49 || k == 50 || n == 531))
        return false;
    if (! show.showSeq && k == 59)
        return false;
    if (! show.showAuxAdsr && (k == 22 || n == 431))
        return false;
    if (! show.showMacros && k == 51)
        return false;
    return true;
}
