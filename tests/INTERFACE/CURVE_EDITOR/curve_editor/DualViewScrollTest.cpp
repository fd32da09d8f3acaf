// The parameters page under the curve editor (the "Dual" tab) is taller than its view: a drag
// on empty background scrolls the view, a drag on a parameter edits it and leaves the view
// where it is, and while the sample editor is open nothing scrolls. A wave curve edited above
// shows in the oscillator previews below. Events go in at the window.
#include "CurvePageFixture.h"
#include "ImageChecks.h"

#include <algorithm>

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

// Oscillator A plays curve 4 on the "Bezier" engine: a point of that curve dragged in the curve
// window shows on the page below at the next refresh, in the trace (the page repaints the
// preview) and in the 3D view (its rows are built again from the edited curve).
TEST_F (DualView, AWaveCurveEditShowsInItsBezierOscillatorsPreviews)
{
    setParam (0, 1.0);
    setParam (100, 1.0);
    setParam (101, 6.0);      // "Bezier"
    setParam (102, 0.0);      // curve 4
    auto& c = e().sounds[0].curves.slots[4];
    for (int i = 0; i < 7; ++i)
    {
        c.x[i] = (float) i / 6.0f;
        c.y[i] = 0.5f;
    }
    c.setPointCount (7);
    e().setCurrentCurve (4);
    refresh();
    ASSERT_EQ (e().sounds[0].render.osc[0].kind, 6);

    std::vector<juce::Rectangle<int>> repaints;
    auto repaint = editor->requestRepaint;
    editor->requestRepaint = [&, repaint] (juce::Component& target, juce::Rectangle<int> area)
    {
        if (&target == &params())
            repaints.push_back (area);
        repaint (target, area);
    };
    const auto box = [this]
    {
        const auto& r = e().paramPage.oscPreviewRects[0];
        const float w = (float) params().getWidth(), h = (float) params().getHeight();
        return juce::Rectangle<float>::leftTopRightBottom (r.left * w, r.top * h, r.right * w, r.bottom * h).toNearestInt();
    };
    ASSERT_FALSE (box().isEmpty());
    const auto shot = [&] { return params().createComponentSnapshot (box(), true, 1.0f); };
    auto& window = page().mainWindow;
    int step = 0;
    // The middle anchor dragged up and down in turn (the window shows y from the top).
    const auto editCurve = [&]
    {
        const float to = ++step % 2 == 1 ? 0.05f : 0.95f;
        drag (at (window, 0.5f, c.y[3]), at (window, 0.5f, to), 12);
        EXPECT_NEAR (c.y[3], to, 0.03f) << "the curve window moved the anchor";
    };

    // The trace: the page repaints the preview.
    editCurve();
    repaints.clear();
    refresh();
    const auto covered = std::any_of (repaints.begin(), repaints.end(), [&] (juce::Rectangle<int> r) { return r.contains (box()); });
    EXPECT_TRUE (covered) << "the trace is drawn again";

    // The 3D view: what it shows after the edit is what a view built from the curve shows.
    setParam (103, 1.0);
    refresh();
    const auto before = shot();
    editCurve();
    refresh();
    const auto after = shot();
    EXPECT_GT (differingPixels (before, after, before.getBounds()), 0) << "the 3D view follows the edit";
    e().paramPage.generatorPreviews[0].dirty = true;
    refresh();
    EXPECT_EQ (differingPixels (after, shot(), after.getBounds()), 0) << "as built from the edited curve";
}
