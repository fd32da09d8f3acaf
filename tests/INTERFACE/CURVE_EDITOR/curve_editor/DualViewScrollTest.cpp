// The parameters page under the curve editor (the "Dual" tab) is taller than its view: a drag
// on empty background scrolls the view, a drag on a parameter edits it and leaves the view
// where it is, and while the sample editor is open nothing scrolls. Events go in at the window.
#include "CurvePageFixture.h"

namespace dual_view_scroll_test
{
    struct DualView : CurvePage
    {
        void SetUp() override
        {
            CurvePage::SetUp();
            auto& tabs = editor->topHeader.tabSelector;
            click (editor->getLocalPoint (&tabs, tabs.tabs[1].getCentre().toFloat()));
            refresh();
            ASSERT_TRUE (e().pageShown[2]);
            ASSERT_TRUE (params().isShowing());
            ASSERT_GT (params().getHeight(), view().getHeight()) << "nothing to scroll";
        }
        PARAMS_EDITOR& params() { return editor->paramsEditor; }
        juce::Viewport& view() { return editor->jovView; }
        int viewY() { return view().getViewPositionY(); }

        // A point of the page, in the window, that shows in the view.
        juce::Point<float> inWindow (juce::Point<float> pagePoint) { return editor->getLocalPoint (&params(), pagePoint); }
        bool showing (juce::Point<float> pagePoint)
        {
            return view().getBounds().reduced (4).contains (inWindow (pagePoint).toInt());
        }
        // The first parameter cell centre, then the first empty point, that the view shows.
        juce::Point<float> visibleCell (int& id)
        {
            const float w = (float) params().getWidth(), h = (float) params().getHeight();
            for (id = 0; id < e().soundParams.definedParamCount; ++id)
            {
                const auto& r = e().layoutRects.paramControls[id];
                const juce::Point<float> c { (r.left + r.right) * 0.5f * w, (r.top + r.bottom) * 0.5f * h };
                if (r.right - r.left > 0.02f && soundops::findParamAt (e(), c.x / w, c.y / h) == id && showing (c)
                    && e().soundParams[id].typeCode != (int) ParamType::Switch && ! e().soundParams[id].groupHeader)
                    return c;
            }
            return {};
        }
        juce::Point<float> visibleEmpty()
        {
            const float w = (float) params().getWidth(), h = (float) params().getHeight();
            for (float y = h * 0.05f; y < h; y += 3.0f)
                for (float x = 4.0f; x < w * 0.25f; x += 3.0f)
                    if (showing ({ x, y }) && soundops::findParamAt (e(), x / w, y / h) == -1)
                        return { x, y };
            return {};
        }
    };
}
using namespace dual_view_scroll_test;

TEST_F (DualView, DragsScrollOverEmptySpaceOnlyAndNeverUnderTheSampleEditor)
{
    int id = -1;
    const auto cell = visibleCell (id);
    const auto empty = visibleEmpty();
    ASSERT_FALSE (cell.isOrigin());
    ASSERT_FALSE (empty.isOrigin());
    ASSERT_EQ (viewY(), 0);

    // On a parameter the drag edits it; the view stays.
    const int s = e().currentSound;
    const float before = e().soundParamValues[s][id];
    drag (inWindow (cell), inWindow (cell) + juce::Point<float> (0.0f, -60.0f), 12);
    EXPECT_EQ (viewY(), 0);
    EXPECT_NE (e().soundParamValues[s][id], before) << id;

    // On empty space it scrolls the page up in its view.
    drag (inWindow (empty), inWindow (empty) + juce::Point<float> (0.0f, -60.0f), 12);
    pumpMessages (50);
    EXPECT_GT (viewY(), 20);

    // The sample editor takes the page back to its top, and drags on it or beside it never
    // scroll, even after a new layout of the view.
    params().openSampleEditor (0);
    EXPECT_EQ (viewY(), 0);
    editor->setSize (editor->getWidth() + 8, editor->getHeight());
    refresh();
    auto& sampleView = params().sampleEditor.view;
    ASSERT_TRUE (sampleView.isShowing());
    const auto onSample = editor->getLocalPoint (&sampleView, sampleView.getLocalBounds().getCentre().toFloat());
    drag (onSample, onSample + juce::Point<float> (0.0f, -60.0f), 12);
    pumpMessages (50);
    EXPECT_EQ (viewY(), 0);
    const auto beside = editor->getLocalPoint (&params(), juce::Point<float> (4.0f, (float) params().sampleEditor.getBottom() + 6.0f));
    if (view().getBounds().contains (beside.toInt()))
    {
        drag (beside, beside + juce::Point<float> (0.0f, -60.0f), 12);
        pumpMessages (50);
        EXPECT_EQ (viewY(), 0);
    }

    // Closed again: empty space scrolls as before.
    params().sampleEditor.close();
    const auto again = visibleEmpty();
    drag (inWindow (again), inWindow (again) + juce::Point<float> (0.0f, -60.0f), 12);
    pumpMessages (50);
    EXPECT_GT (viewY(), 20);
}
