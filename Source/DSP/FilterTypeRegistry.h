#pragma once

// The 87 selectable filter types (engine, mode and design family per type) and their grouping
// into nine menu categories. The table is plain data, immutable after construction and free of
// framework objects, so it can be read from any thread and used headless; the pop-up menu is
// built from it on demand by createFilterTypeMenu.

#include <array>
#include <cstddef>
#include <cstdint>

namespace juce
{
class PopupMenu;
}

// The engines of a sound's filter module; None is the state before any engine is chosen.
enum class FilterEngine : int32_t
{
    DspDesign = 0,
    Fx = 1,
    MoogLadder = 2,
    HardwareEmu = 3,
    Formant = 4,
    FastSvf = 5,
    None = 6
};

// Menu categories, in menu order.
enum class FilterCategory : int32_t
{
    LP = 0,
    HP,
    BP,
    BandStop,
    LowShelf,
    HiShelf,
    BandShelf,
    Formant,
    AllPass
};

struct FilterTypeEntry
{
    int32_t id = 0;         // 1..87, also the menu item id
    const char* name = "";  // menu text (shared, never copied)
    int32_t engine = 0;     // FilterEngine code
    int32_t mode = 0;       // mode within the engine
    int32_t design = 0;     // design family for engine 0 (0 RBJ .. 6 Legendre), else 0

    void set (int32_t newId, const char* newName, int32_t newEngine, int32_t newMode, int32_t newDesign) noexcept
    {
        id = newId;
        name = newName;
        engine = newEngine;
        mode = newMode;
        design = newDesign;
    }
};

class FilterTypeRegistry
{
public:
    static constexpr int numTypes = 87;
    static constexpr int numCategories = 9;

    FilterTypeRegistry() noexcept { fill(); }

    void fill() noexcept;

    int size() const noexcept { return numTypes; }
    const FilterTypeEntry& entry (int index) const noexcept { return entries[(std::size_t) index]; }

    // The entry of a menu result: nullptr for 0 or less (menu dismissed), otherwise the
    // entry of id itemId, clamped to the table.
    const FilterTypeEntry* findEntry (int itemId) const noexcept;

    static const char* categoryName (int category) noexcept;
    // First and last id of a category's consecutive run.
    static int firstIdOf (int category) noexcept;
    static int lastIdOf (int category) noexcept;
    static int categoryOf (int id) noexcept;

private:
    std::array<FilterTypeEntry, numTypes> entries {};
};

// The root menu: one sub-menu per category (under its name) holding that category's types,
// each with its id as the item id and its name as the text.
juce::PopupMenu createFilterTypeMenu (const FilterTypeRegistry& registry);
