/*
 * Checks the filter-type registry as a flat table of 87 entries with ids 1 to 87, grouped into
 * nine category runs that follow one another without gaps. It then spot-checks chosen ids for
 * their engine, mode and design numbers, and checks how findEntry handles ids out of range.
 * Finally it checks that the popup menu built by createFilterTypeMenu mirrors the same categories,
 * ids and names.
 */
#include "DSP/FilterTypeRegistry.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <string>

TEST (FilterTypeRegistry, EightySevenRowsInConsecutiveCategoryRuns)
{
    FilterTypeRegistry registry;
    ASSERT_EQ (registry.size(), 87);

    int biquads = 0;
    for (int i = 0; i < registry.size(); ++i)
    {
        const auto& e = registry.entry (i);
        // entry() takes a zero-based index while ids start at 1, so entry i must carry id i + 1.
        EXPECT_EQ (e.id, i + 1);
        EXPECT_STRNE (e.name, "");
        EXPECT_GE (e.engine, 0);
        EXPECT_LE (e.engine, 5);
        // Only engine 0 rows carry a design number; a row of any other engine must leave design at
        // 0. The streamed name identifies the failing row.
        if (e.engine != 0)
        {
            EXPECT_EQ (e.design, 0) << e.name;
        }
        // Eight rows share the name "DSP biquad", so names are not unique and only ids identify a
        // row.
        biquads += std::string (e.name) == "DSP biquad" ? 1 : 0;
    }
    EXPECT_EQ (biquads, 8);

    const char* names[] = { "LP", "HP", "BP", "Band stop", "Low shelf", "Hi shelf", "Band shelf", "Formant", "All pass" };
    // The run lengths sum to the table size: 23+15+15+9+4+4+6+10+1 = 87.
    const int counts[] = { 23, 15, 15, 9, 4, 4, 6, 10, 1 };
    // next holds one past the previous run's last id, so each category must start exactly where
    // the one before ended.
    int next = 1;
    for (int c = 0; c < FilterTypeRegistry::numCategories; ++c)
    {
        EXPECT_STREQ (FilterTypeRegistry::categoryName (c), names[c]);
        EXPECT_EQ (FilterTypeRegistry::firstIdOf (c), next);
        EXPECT_EQ (FilterTypeRegistry::lastIdOf (c) - FilterTypeRegistry::firstIdOf (c) + 1, counts[c]) << names[c];
        next = FilterTypeRegistry::lastIdOf (c) + 1;
    }
    // After the nine runs, next must be one past id 87, so the runs cover every id.
    EXPECT_EQ (next, 88);
}

TEST (FilterTypeRegistry, ChoicesMapToEngineModeAndDesign)
{
    FilterTypeRegistry registry;
    struct Row { int id; const char* name; int engine, mode, design; };
    const Row rows[] = {
        { 1,  "DSP biquad",      0, 0, 0 },
        { 5,  "DSP elliptic",    0, 0, 4 },
        { 18, "korg LP",         3, 5, 0 },
        { 30, "DSP legendre",    0, 1, 6 },
        { 39, "DSP biquad",      0, 2, 0 },
        { 40, "DSP biquad II",   0, 3, 0 },
        { 53, "fast svf BP24",   5, 5, 0 },
        { 62, "sem BS II",       3, 4, 0 },
        { 66, "DSP chebyshev II",0, 5, 3 },
        { 76, "Fx Notch II",     1, 7, 0 },
        { 86, "A-O",             4, 9, 0 },
        { 87, "DSP biquad",      0, 8, 0 },
    };
    for (const auto& r : rows)
    {
        const auto* e = registry.findEntry (r.id);
        ASSERT_NE (e, nullptr);
        EXPECT_STREQ (e->name, r.name);
        EXPECT_EQ (e->engine, r.engine) << r.id;
        EXPECT_EQ (e->mode, r.mode) << r.id;
        EXPECT_EQ (e->design, r.design) << r.id;
    }

    EXPECT_EQ (registry.findEntry (0), nullptr);  // dismissed
    // Zero and negative ids give no entry.
    EXPECT_EQ (registry.findEntry (-3), nullptr);
    // Ids above 87 are not rejected; findEntry clamps them to the last entry.
    EXPECT_EQ (registry.findEntry (500)->id, 87);
}

TEST (FilterTypeRegistry, MenuShowsNineCategoriesWithTheTypeIds)
{
    FilterTypeRegistry registry;
    const auto menu = createFilterTypeMenu (registry);

    const int counts[] = { 23, 15, 15, 9, 4, 4, 6, 10, 1 };
    int category = 0;
    // Each top-level item is one category submenu, in category order, and category counts them.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++category)
    {
        const auto& item = it.getItem();
        ASSERT_NE (item.subMenu, nullptr);
        EXPECT_EQ (item.text, juce::String (FilterTypeRegistry::categoryName (category)));

        // expectedId climbs from the category's first id. Each item's text comes from entry
        // (expectedId - 1) because entries are zero-based.
        int expectedId = FilterTypeRegistry::firstIdOf (category), count = 0;
        for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next(); ++count, ++expectedId)
        {
            EXPECT_EQ (sub.getItem().itemID, expectedId);
            EXPECT_EQ (sub.getItem().text, juce::String (registry.entry (expectedId - 1).name));
            EXPECT_TRUE (sub.getItem().isEnabled);
            EXPECT_FALSE (sub.getItem().isTicked);
        }
        EXPECT_EQ (count, counts[category]);
    }
    EXPECT_EQ (category, 9);
}
