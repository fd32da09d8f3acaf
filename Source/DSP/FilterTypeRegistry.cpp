/*
 * Fills the filter-type registry from a static row table and answers id and category lookups over
 * it. typeRows is in id order, and categoryRuns gives each category's id range; the runs cover ids
 * 1 to 87 without gaps and match the blocks of rows. fill copies row i into entry i with id i + 1,
 * findEntry turns a menu result back into an entry, and createFilterTypeMenu builds the menu by
 * walking each run, so adding a row means shifting every later run.
 */
#include "DSP/FilterTypeRegistry.h"

#include <JuceHeader.h>

namespace
{
struct TypeRow
{
    // set copies only this pointer, so each entry shares the row's literal.
    const char* name;
    // engine takes FilterEngine codes 0 to 5; design is nonzero only on engine 0 rows.
    int32_t engine, mode, design;
};

// In id order (id = row index + 1); the categories hold consecutive runs (see categoryRuns).
const TypeRow typeRows[FilterTypeRegistry::numTypes] = {
    // LP
    { "DSP biquad",       0, 0, 0 }, { "DSP butterworth",  0, 0, 1 }, { "DSP chebyshev I", 0, 0, 2 },
    { "DSP chebyshev II", 0, 0, 3 }, { "DSP elliptic",     0, 0, 4 }, { "DSP bessel",      0, 0, 5 },
    { "DSP legendre",     0, 0, 6 }, { "Fx LP12",          1, 0, 0 }, { "Fx LP24",         1, 1, 0 },
    { "MG 0",             2, 0, 0 }, { "MG 1",             2, 1, 0 }, { "MG 2",            2, 2, 0 },
    { "MG 3",             2, 3, 0 }, { "MG 4",             2, 4, 0 }, { "MG 5",            2, 5, 0 },
    { "MG 6",             2, 6, 0 }, { "sem LP",           3, 0, 0 }, { "korg LP",         3, 5, 0 },
    { "diode LP4",        3, 7, 0 }, { "mgl LP2",          3, 8, 0 }, { "mgl LP4",         3, 9, 0 },
    { "fast svf LP12",    5, 0, 0 }, { "fast svf LP24",    5, 1, 0 },
    // HP
    { "DSP biquad",       0, 1, 0 }, { "DSP butterworth",  0, 1, 1 }, { "DSP chebyshev I", 0, 1, 2 },
    { "DSP chebyshev II", 0, 1, 3 }, { "DSP elliptic",     0, 1, 4 }, { "DSP bessel",      0, 1, 5 },
    { "DSP legendre",     0, 1, 6 }, { "Fx HP I",          1, 2, 0 }, { "Fx HP II",        1, 3, 0 },
    { "sem HP",           3, 1, 0 }, { "korg HP",          3, 6, 0 }, { "mgl HP2",         3, 10, 0 },
    { "mgl HP4",          3, 11, 0 }, { "fast svf HP12",   5, 2, 0 }, { "fast svf HP24",   5, 3, 0 },
    // BP
    { "DSP biquad",       0, 2, 0 }, { "DSP biquad II",    0, 3, 0 }, { "DSP butterworth", 0, 2, 1 },
    { "DSP chebyshev I",  0, 2, 2 }, { "DSP chebyshev II", 0, 2, 3 }, { "DSP elliptic",    0, 2, 4 },
    { "DSP bessel",       0, 2, 5 }, { "DSP legendre",     0, 2, 6 }, { "Fx BP I",         1, 4, 0 },
    { "Fx BP II",         1, 5, 0 }, { "sem BP",           3, 2, 0 }, { "mgl BP2",         3, 12, 0 },
    { "mgl BP4",          3, 13, 0 }, { "fast svf BP12",   5, 4, 0 }, { "fast svf BP24",   5, 5, 0 },
    // Band stop
    { "DSP biquad",       0, 4, 0 }, { "DSP butterworth",  0, 4, 1 }, { "DSP chebyshev I", 0, 4, 2 },
    { "DSP chebyshev II", 0, 4, 3 }, { "DSP elliptic",     0, 4, 4 }, { "DSP bessel",      0, 4, 5 },
    { "DSP legendre",     0, 4, 6 }, { "sem BS",           3, 3, 0 }, { "sem BS II",       3, 4, 0 },
    // Low shelf
    { "DSP biquad",       0, 5, 0 }, { "DSP butterworth",  0, 5, 1 }, { "DSP chebyshev I", 0, 5, 2 },
    { "DSP chebyshev II", 0, 5, 3 },
    // Hi shelf
    { "DSP biquad",       0, 6, 0 }, { "DSP butterworth",  0, 6, 1 }, { "DSP chebyshev I", 0, 6, 2 },
    { "DSP chebyshev II", 0, 6, 3 },
    // Band shelf
    { "DSP biquad",       0, 7, 0 }, { "DSP butterworth",  0, 7, 1 }, { "DSP chebyshev I", 0, 7, 2 },
    { "DSP chebyshev II", 0, 7, 3 }, { "Fx Notch I",       1, 6, 0 }, { "Fx Notch II",     1, 7, 0 },
    // Formant
    { "AEIOU",            4, 0, 0 }, { "A-E",              4, 1, 0 }, { "A-I",             4, 2, 0 },
    { "E-I",              4, 3, 0 }, { "E-O",              4, 4, 0 }, { "I-O",             4, 5, 0 },
    { "I-U",              4, 6, 0 }, { "O-U",              4, 7, 0 }, { "E-U",             4, 8, 0 },
    { "A-O",              4, 9, 0 },
    // All pass
    { "DSP biquad",       0, 8, 0 },
};

struct CategoryRun
{
    const char* name;
    int firstId, lastId;
};

// Each run's length must equal its block of rows: LP holds 23 rows, ids 1 to 23, so HP starts at
// 24.
const CategoryRun categoryRuns[FilterTypeRegistry::numCategories] = {
    { "LP", 1, 23 },         { "HP", 24, 38 },       { "BP", 39, 53 },
    { "Band stop", 54, 62 }, { "Low shelf", 63, 66 }, { "Hi shelf", 67, 70 },
    { "Band shelf", 71, 76 }, { "Formant", 77, 86 },  { "All pass", 87, 87 },
};
}

void FilterTypeRegistry::fill() noexcept
{
    for (int i = 0; i < numTypes; ++i)
    {
        const auto& row = typeRows[i];
        // Row 0 becomes id 1 (the LP biquad), and row 23 becomes id 24 (the HP biquad).
        entries[(size_t) i].set (i + 1, row.name, row.engine, row.mode, row.design);
    }
}

const FilterTypeEntry* FilterTypeRegistry::findEntry (int itemId) const noexcept
{
    // A dismissed JUCE pop-up menu returns 0, which maps to nullptr here.
    if (itemId <= 0)
        return nullptr;
    // Ids above 87 clamp to the last row, so 100 gives index 86, the all-pass biquad.
    const int index = itemId - 1 < numTypes ? itemId - 1 : numTypes - 1;
    return &entries[(size_t) index];
}

const char* FilterTypeRegistry::categoryName (int category) noexcept
{
    return category >= 0 && category < numCategories ? categoryRuns[category].name : "";
}

int FilterTypeRegistry::firstIdOf (int category) noexcept
{
    // An unknown category gives 0 here and -1 from lastIdOf, so a loop from one to the other runs
    // zero times.
    return category >= 0 && category < numCategories ? categoryRuns[category].firstId : 0;
}

int FilterTypeRegistry::lastIdOf (int category) noexcept
{
    return category >= 0 && category < numCategories ? categoryRuns[category].lastId : -1;
}

int FilterTypeRegistry::categoryOf (int id) noexcept
{
    // Scans the nine runs in order; ids outside 1 to 87 give -1.
    for (int c = 0; c < numCategories; ++c)
        if (id >= categoryRuns[c].firstId && id <= categoryRuns[c].lastId)
            return c;
    return -1;
}

juce::PopupMenu createFilterTypeMenu (const FilterTypeRegistry& registry)
{
    juce::PopupMenu root;
    for (int c = 0; c < FilterTypeRegistry::numCategories; ++c)
    {
        juce::PopupMenu sub;
        for (int id = FilterTypeRegistry::firstIdOf (c); id <= FilterTypeRegistry::lastIdOf (c); ++id)
        {
            // Ids taken from the runs stay within 1 to 87, so id - 1 is a valid index into the
            // entries.
            const auto& e = registry.entry (id - 1);
            // The item id equals the entry id and the item is enabled and unticked, so the menu's
            // result can go straight to findEntry.
            sub.addItem (e.id, e.name, true, false);
        }
        // Sub-menus appear in category order, under the names in categoryRuns.
        root.addSubMenu (FilterTypeRegistry::categoryName (c), sub);
    }
    return root;
}
