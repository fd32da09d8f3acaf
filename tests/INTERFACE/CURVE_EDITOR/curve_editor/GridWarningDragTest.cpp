// Through the editor's window: the grid choice kept across editors and sessions, the warning
// a refused curve edit writes over the curve window, and the drawing of a curve dragged onto
// a parameter.
#include "CurvePageFixture.h"
#include "ImageChecks.h"

namespace grid_warning_drag_test
{
    struct EditorWindow : CurvePage
    {
        void SetUp() override
        {
            CurvePage::SetUp();
            showSelector();
        }
        void showSelector()
        {
            viewFlags().verticalZoom = true;     // the grid selector gets its width
            page().resized();
            pumpMessages (5);
        }
        void openEditor()
        {
            editor.reset (dynamic_cast<Quorbel_AudioProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            pumpMessages (20);
        }
        GRID_SELECTOR& grid() { return page().gridSelector; }
        juce::Point<float> rowOf (juce::Rectangle<int> r) { return editor->getLocalPoint (&grid(), r.getCentre().toFloat()); }
        juce::Image shot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

        static int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
        {
            return pixelsCloseTo (image, area, colour, tolerance);
        }
    };
}
using namespace grid_warning_drag_test;

using GridChoice = EditorWindow;
using CurveWarnings = EditorWindow;
using DragToParameter = EditorWindow;

//==============================================================================
// A division chosen on the grid selector, from its menus or with the wheel, repaints the curve
// window's background and its curve layer, each of which keeps a picture of its own.
TEST_F (GridChoice, ADivisionChangeRepaintsTheBackgroundAndTheCurveLayer)
{
    // Stands in for a layer's picture: counts what invalidates it and paints the layer as it is.
    struct Picture : juce::CachedComponentImage
    {
        explicit Picture (juce::Component& c) : layer (c) {}
        void paint (juce::Graphics& g) override { layer.paintEntireComponent (g, false); }
        bool invalidateAll() override { ++invalidated; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++invalidated; return true; }
        void releaseResources() override {}
        juce::Component& layer;
        int invalidated = 0;
    };
    auto& window = page().mainWindow;
    auto* background = new Picture (window.background);
    auto* curveLayer = new Picture (window.curveLayer);
    window.background.setCachedComponentImage (background);
    window.curveLayer.setCachedComponentImage (curveLayer);

    auto& g = e().gridSettings;
    const struct { const char* how; std::function<void()> change; } changes[] = {
        { "X menu", [&] { answerNext (DialogReply::button (7)); click (rowOf (grid().xRow)); pumpMessages (5); } },
        { "Y menu", [&] { answerNext (DialogReply::button (3)); click (rowOf (grid().yRow)); pumpMessages (5); } },
        { "X wheel", [&] { wheel (rowOf (grid().xRow), 1.0f, 2); } },
        { "Y wheel", [&] { wheel (rowOf (grid().yRow), 1.0f); } },
    };
    for (const auto& c : changes)
    {
        move (rowOf (grid().snapRow));
        const int x = g.xIndex, y = g.yIndex;
        background->invalidated = curveLayer->invalidated = 0;
        c.change();
        ASSERT_TRUE (g.xIndex != x || g.yIndex != y) << c.how << ": the division changed";
        EXPECT_GT (background->invalidated, 0) << c.how;
        EXPECT_GT (curveLayer->invalidated, 0) << c.how;
    }

    window.background.setCachedComponentImage (nullptr);
    window.curveLayer.setCachedComponentImage (nullptr);
    window.background.setBufferedToImage (true);
    window.curveLayer.setBufferedToImage (true);
}

//==============================================================================
// The X and Y grid choices come from GRID_X_CHOICE and GRID_Y_CHOICE when an editor opens,
// stay when it closes and opens again, and are what a state save writes.
TEST_F (GridChoice, RestoredOnOpenKeptAcrossEditorsAndSaved)
{
    auto& prefs = e().appFolders.prefs;
    editor.reset();
    prefs.gridXChoice = 6;     // "1/16", as a preferences file read at start-up leaves them
    prefs.gridYChoice = 2;     // "2"
    openEditor();
    showSelector();
    auto& g = e().gridSettings;
    EXPECT_EQ (g.xIndex, 6);
    EXPECT_EQ (g.xLabel, "16");
    EXPECT_EQ (g.yIndex, 2);

    // Picked through the selector's menus: "1/32T" (index 7) for X, "12" (index 7) for Y.
    answerNext (DialogReply::button (8));
    click (rowOf (grid().xRow));
    pumpMessages (5);
    answerNext (DialogReply::button (8));
    click (rowOf (grid().yRow));
    pumpMessages (5);
    ASSERT_EQ (g.xIndex, 7);
    ASSERT_EQ (g.yIndex, 7);

    editor.reset();
    openEditor();
    showSelector();
    EXPECT_EQ (e().gridSettings.xIndex, 7);
    EXPECT_EQ (e().gridSettings.yIndex, 7);

    // "1/32" (index 8), then a state save with the editor open writes the preferences; the
    // next session starts from them, and a save made there before any editor opened keeps them.
    answerNext (DialogReply::button (9));
    click (rowOf (grid().xRow));
    pumpMessages (5);
    ASSERT_EQ (e().gridSettings.xIndex, 8);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    editor.reset();
    processor.reset();
    processor = std::make_unique<Quorbel_AudioProcessor>();
    processor->getStateInformation (state);
    openEditor();
    EXPECT_EQ (e().gridSettings.xIndex, 8);
    EXPECT_EQ (e().gridSettings.yIndex, 7);
}

// The grid layer keeps its picture between repaints: a choice made through the selector's
// menu or its wheel redraws it (the window shows what a full redraw would).
TEST_F (GridChoice, AChoiceRedrawsTheGridLayer)
{
    auto& window = page().mainWindow;
    e().gridSettings.setXDivision (10, false);   // "1/64" and "4", whatever earlier tests chose
    e().gridSettings.setYDivision (4);
    window.background.repaint();
    const auto shoot = [&] { return window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f); };
    struct Step { const char* what; std::function<void()> act; };
    const Step steps[] = {
        { "X menu: 1/8", [&] { answerNext (DialogReply::button (5)); click (rowOf (grid().xRow)); } },
        { "Y menu: 16", [&] { answerNext (DialogReply::button (9)); click (rowOf (grid().yRow)); } },
        { "X wheel", [&]
          {
              juce::MouseWheelDetails wheel {};
              wheel.deltaY = 1.0f;
              // Two steps: the first reaches a triplet division, which the straight family skips.
              for (int i = 0; i < 2; ++i)
                  editor->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, rowOf (grid().xRow),
                                                       juce::Time::currentTimeMillis() + i, wheel);
          } },
    };
    for (const auto& step : steps)
    {
        pumpMessages (5);
        const auto before = shoot();
        step.act();
        pumpMessages (5);
        const auto shown = shoot();
        window.background.repaint();
        window.curveLayer.repaint();
        const auto redrawn = shoot();
        EXPECT_GT (differingPixels (before, redrawn, before.getBounds()), 0) << step.what << ": the choice changes the grid";
        EXPECT_EQ (differingPixels (shown, redrawn, shown.getBounds()), 0) << step.what;
    }
}

//==============================================================================
// A curve edit the curve refuses (deleting one of its last two anchors) writes its warning
// over the curve window in the skin's warning colour, beside the help line; it goes after
// a few seconds.
TEST_F (CurveWarnings, ARefusedEditIsWrittenOverTheCurveWindowUntilItTimesOut)
{
    ScopedColours colours;
    colours.set (TSKIN::instance().palette.CVE.BASE.Warnings, 0xff00ffff);
    int64_t now = 5000000;
    editor->clock = [&now] { return now; };

    // Two anchors well inside the window (the range handles sit over its right edge).
    auto& c = curve();
    const float xs[4] = { 0.2f, 0.35f, 0.65f, 0.8f };
    for (int i = 0; i < 4; ++i)
    {
        c.x[i] = xs[i];
        c.y[i] = 0.5f;
    }
    c.setPointCount (4);
    e().setCurrentCurve (e().currentCurve);
    refresh();
    pumpMessages (5);
    auto& window = page().mainWindow;
    const auto area = editor->getLocalArea (&window, window.getLocalBounds());
    const auto warning = juce::Colour (0xff00ffff);
    ASSERT_LT (pixelsNear (shot(), area, warning), 5);

    const auto anchor = e().curveEditing.workspace.viewPoints[3];
    click (at (window, anchor.x, anchor.y), Mods::rightButtonModifier);
    ASSERT_EQ (curve().pointCount(), 4) << "the delete is refused";
    const juce::String text = "!! Line must be of at least 2 points !! \n Can't DELETE.";
    EXPECT_EQ (editor->warningText, text);
    EXPECT_TRUE (saidHelp (text));
    EXPECT_GT (pixelsNear (shot(), area, warning), 40);

    now += Quorbel_AudioProcessorEditor::warningShowMs - 100;
    refresh();
    EXPECT_EQ (editor->warningText, text);
    now += 100;
    refresh();
    EXPECT_TRUE (editor->warningText.isEmpty());
    EXPECT_LT (pixelsNear (shot(), area, warning), 5);
}

//==============================================================================
// A curve dragged from the curve selector onto a parameter: while the button is held the
// editor draws the source's box where the drag began (shadow, box, label), a wire to the
// pointer and the outline of the parameter that takes the drop, all in the skin's DRAG_MOD
// colours; the release clears them.
TEST_F (DragToParameter, TheDragDrawsBoxWireAndTargetInTheSkinsColours)
{
    ScopedColours colours;
    auto& dm = TSKIN::instance().palette.DRAG_MOD;
    colours.set (dm.Bg, 0xff10e090);
    colours.set (dm.Shadow, 0xffe01080);
    colours.set (dm.Wire, 0xff2040f0);
    colours.set (dm.Text, 0xfff0f0f0);

    frame::applyPage (e(), 1);     // Dual: the curve window over the parameters page
    refresh();
    pumpMessages (5);
    auto& params = editor->paramsEditor;
    constexpr int abMix = 49;
    e().refreshParamPage (true, -1, false, false);
    const auto r = e().layoutRects.paramControls[abMix];
    const auto cell = editor->getLocalArea (&params, juce::Rectangle<float>::leftTopRightBottom (r.left * (float) params.getWidth(),
        r.top * (float) params.getHeight(), r.right * (float) params.getWidth(), r.bottom * (float) params.getHeight()).toNearestInt());
    const auto target = cell.getCentre().toFloat();
    ASSERT_EQ (editor->getComponentAt (target.roundToInt()), &params);

    auto& strip = editor->cvSelector;
    const auto source = editor->getLocalArea (&strip, strip.cells[7]);
    const auto from = source.getCentre().toFloat();
    press (from);
    for (int i = 1; i <= 10; ++i)
        mouse (from + (target - from) * ((float) i / 10.0f), Mods::leftButtonModifier);
    ASSERT_TRUE (e().paramPage.modDrag.moved);

    const auto held = shot();
    // The label centred on the pointer, its shadow 3 pixels right and down; nothing of it
    // left at the cell the drag began from.
    const auto label = source.withCentre (target.roundToInt());
    EXPECT_GT (pixelsNear (held, label, dm.Bg, 6), label.getWidth() * label.getHeight() / 2);
    EXPECT_GT (pixelsNear (held, { label.getRight(), label.getY() + 3, 3, label.getHeight() }, dm.Shadow, 6), label.getHeight());
    EXPECT_LT (pixelsNear (held, source, dm.Bg, 6), source.getWidth() * source.getHeight() / 8);
    // The wire from where the drag began, halfway to the pointer.
    const auto middle = ((from + target) * 0.5f).roundToInt();
    EXPECT_GT (pixelsNear (held, juce::Rectangle<int> (middle.x - 2, middle.y - 2, 5, 5), dm.Wire, 60), 0);
    // The target's outline along the cell's top edge.
    EXPECT_GT (pixelsNear (held, { cell.getX(), cell.getY(), cell.getWidth(), 2 }, dm.Wire, 6), cell.getWidth() / 2);

    release (target);
    EXPECT_EQ (e().soundMatrices[e().currentSound].rows[0].target, abMix);
    const auto after = shot();
    EXPECT_EQ (pixelsNear (after, label, dm.Bg, 6), 0);
    EXPECT_EQ (pixelsNear (after, { cell.getX(), cell.getY(), cell.getWidth(), 2 }, dm.Wire, 6), 0);
}
