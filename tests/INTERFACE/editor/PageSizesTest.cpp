// The pages as a musician meets them at every window size of the size menu: the parameters
// page (alone and in Dual) lays its cells and group headers out without overlaps, and every
// page renders and leaves a screenshot beside the build to look at.
#include "EditorFixture.h"
#include "INTERFACE/FrameHelpers.h"

#include <vector>

namespace page_sizes_test
{
    enum Tab { curvePage, dualPage, paramsPage, sequencerPage, aboutPage };
    const char* const tabNames[] = { "curve_editor", "dual", "parameters", "sequencer", "about" };

    struct Drawn
    {
        juce::String what;
        juce::Rectangle<int> area;
        int id = -1;
    };

    // "Patch on-off" shares the "Global " header's cell, at 0.81 of the column: it ends that
    // header's band by design.
    bool sharesItsCell (const Drawn& a, const Drawn& b)
    {
        return (a.id == 0 && b.id == 606) || (a.id == 606 && b.id == 0);
    }

    // A box takes its rounded corner and its rounded size, so neighbours that share an edge
    // may share its row or column of pixels: only a wider common part is an overlap.
    std::vector<juce::String> overlapsOf (const std::vector<Drawn>& items)
    {
        std::vector<juce::String> found;
        const auto overlap = [] (const Drawn& a, const Drawn& b)
        {
            const auto common = a.area.getIntersection (b.area);
            return common.getWidth() > 1 && common.getHeight() > 1;
        };
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j)
                if (overlap (items[i], items[j]) && ! sharesItsCell (items[i], items[j]))
                    found.push_back (items[i].what + " " + items[i].area.toString() + " over "
                                     + items[j].what + " " + items[j].area.toString());
        return found;
    }

    struct PageSizes : EditorFixture
    {
        PARAMS_EDITOR& page() { return editor->paramsEditor; }

        // The window sizes of the size menu on a 4K display.
        static std::vector<juce::Rectangle<int>> menuSizes()
        {
            std::vector<juce::Rectangle<int>> sizes;
            for (int item = 1; item <= 9; ++item)
                sizes.push_back (frame::sizeForMenuItem (item, { 0, 0, 3840, 2160 }));
            return sizes;
        }

        void show (juce::Rectangle<int> size, Tab tab)
        {
            editor->refresh();   // the first frame takes the stored size; the menu's size comes after
            editor->setSize (size.getWidth(), size.getHeight());
            auto& tabs = editor->topHeader.tabSelector;
            click (tabs, centreOf (tabs.tabs[tab]));
            engine().refreshParamPage (true, -1, false, false);
        }

        // Every group unfolded and switched on, every family shown: the fullest page.
        void unfoldEverything()
        {
            auto& e = engine();
            e.pageSwitches.maximalMode();
            for (int id = 0; id < e.soundParams.definedParamCount; ++id)
                if (e.soundParams[id].groupHeader || e.soundParams[id].groupKind == 34)
                {
                    e.soundParamValues[0][id] = 1.0f;
                    e.applyParameter (0, id, false, 0.0, false, true);
                }
        }

        // What the grid painter fills for every parameter on the page, in page pixels: a group
        // header's band (its fold button included), any other parameter's cell.
        std::vector<Drawn> drawnCells()
        {
            auto& e = engine();
            const auto& pg = e.paramPage;
            std::vector<Drawn> out;
            for (int id = 0; id < e.soundParams.definedParamCount; ++id)
            {
                const auto& d = e.soundParams[id];
                const auto& r = e.layoutRects.paramControls[id];
                if (pg.hidden[id] || r.right <= r.left || r.bottom <= r.top)
                    continue;
                auto area = page().pixels (r.left, r.top, r.right, r.bottom);
                if (d.headerStyle && d.groupHeader && d.groupKind != 34)
                    area = area.getUnion (page().pixels (r.left, r.top, r.left + 0.825f * pg.columnWidth, r.bottom));
                out.push_back ({ juce::String (id) + " \"" + juce::String (d.name).trim() + "\"", area, id });
            }
            return out;
        }
    };
}
using namespace page_sizes_test;

TEST_F (PageSizes, NoCellOrGroupHeaderOfTheParametersPageOverlapsAnother)
{
    for (bool full : { false, true })
    {
        if (full)
            unfoldEverything();
        for (const auto& size : menuSizes())
            for (Tab tab : { paramsPage, dualPage })
            {
                SCOPED_TRACE (size.toString() + " " + tabNames[tab] + (full ? ", everything unfolded" : ", a fresh sound"));
                show (size, tab);
                const auto cells = drawnCells();
                ASSERT_GT (cells.size(), full ? 300u : 40u);
                for (const auto& overlap : overlapsOf (cells))
                    ADD_FAILURE() << overlap;
            }
        // A look at the default size, as the musician first meets it.
        show (menuSizes()[1], paramsPage);
        screenshot (page(), full ? "parameters_page_unfolded" : "parameters_page");
    }
}

TEST_F (PageSizes, EveryPageRendersAtEverySize)
{
    unfoldEverything();
    const auto sizes = menuSizes();
    for (size_t i = 0; i < sizes.size(); ++i)
        for (Tab tab : { curvePage, dualPage, paramsPage, sequencerPage, aboutPage })
        {
            SCOPED_TRACE (sizes[i].toString() + " " + tabNames[tab]);
            show (sizes[i], tab);
            editor->refresh();
            juce::Component* const pages[] = { &editor->cvEditor, &editor->paramsEditor, &editor->paramsEditor,
                                                &editor->sequencerPage, &editor->about };
            auto& shown = *pages[tab];
            ASSERT_TRUE (shown.isVisible());
            ASSERT_GT (shown.getWidth(), sizes[i].getWidth() / 2);
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            EXPECT_EQ (image.getWidth(), sizes[i].getWidth());
            if (i == 0 || i == 1 || i + 1 == sizes.size())
                screenshot (*editor, juce::String ("page_") + tabNames[tab] + "_" + juce::String (sizes[i].getWidth()));
        }
}
