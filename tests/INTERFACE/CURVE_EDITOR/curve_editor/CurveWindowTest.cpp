// The curve editing window driven as a user meets it: events injected at the editor's
// window over the drawing area, then the engine's curve, undo ring and status checked.
#include "CurvePageFixture.h"
#include "PARAMS/Vocabulary.h"

#include <atomic>
#include <thread>

namespace curve_window_test
{
    struct CurveWindow : CurvePage
    {
        CV_MAIN_WINDOW& window() { return page().mainWindow; }
        // A point of the drawing area at view fractions.
        juce::Point<float> view (float vx, float vy) { return at (window(), vx, vy); }
        juce::Point<float> pointAt (int i)
        {
            const auto p = e().curveEditing.workspace.viewPoints[(size_t) i];
            return view (p.x, p.y);
        }
        int points() { return curve().pointCount(); }
        juce::String undoLabel() { return e().undo.current >= 0 ? e().undo.slots[e().undo.current].label : juce::String(); }

        // A curve of `anchors` anchors rising evenly from 0.1 to 0.9, straight handles.
        void rampOf (int anchors, int type = segBezier)
        {
            auto& c = curve();
            const int n = 3 * anchors - 2;
            for (int i = 0; i < n; ++i)
            {
                const float x = (float) i / (float) (n - 1);
                c.x[i] = x;
                c.y[i] = 1.0f - (0.1f + 0.8f * x);
            }
            c.setPointCount (n);
            std::fill (std::begin (c.segmentTypes), std::end (c.segmentTypes), (uint8_t) type);
            e().setCurrentCurve (e().currentCurve);
            refresh();
            pumpMessages (5);
        }

        // Oscillator o's kind, source and loop switch, set as the parameters page sets them.
        void oscillatorLoop (int o, int kind, int source, bool loopOn)
        {
            const int base = o == 0 ? 100 : 190;
            setParam (base + 1, kind);
            setParam (base + 2, source);
            setParam (base + 78, loopOn ? 1.0 : 0.0);
            refresh();
        }

        struct Saved
        {
            std::vector<float> x, y;
            std::vector<uint8_t> types;
            bool operator== (const Saved& o) const { return x == o.x && y == o.y && types == o.types; }
        };
        Saved save()
        {
            const auto& c = curve();
            return { { c.x, c.x + c.pointCount() }, { c.y, c.y + c.pointCount() }, { c.segmentTypes, c.segmentTypes + 1024 } };
        }
    };
}
using namespace curve_window_test;

//==============================================================================
// Each row of the gesture table: what the gesture does to the curve, its undo label and
// its status text.
TEST_F (CurveWindow, GestureTableRowByRow)
{
    rampOf (3);
    ASSERT_EQ (points(), 7);

    // Hover over a point.
    move (pointAt (3));
    EXPECT_TRUE (saidHelp (" Over point 3"));
    EXPECT_EQ (e().curveEditing.workspace.hoveredPoint, 3);

    // Left press on a point and drag: the point follows the pointer.
    {
        const auto serial = e().undo.latestSequence;
        drag (pointAt (3), view (0.5f, 0.2f), 12);
        EXPECT_NE (e().undo.latestSequence, serial);
        EXPECT_EQ (undoLabel(), "cv move point");
        EXPECT_TRUE (saidHelp (" Point 3"));
        EXPECT_TRUE (saidHelp ("Setting point 3"));
        EXPECT_NEAR (curve().y[3], 0.2f, 0.01f);
        EXPECT_EQ (e().curvePage.draggedPoint, -1) << "the release ends the drag";
        EXPECT_EQ (e().curveEditing.cursor.mouseHeld, 0);
    }

    // Double click on empty space: a point there.
    {
        doubleClick (view (0.75f, 0.7f));
        EXPECT_EQ (points(), 10);
        EXPECT_EQ (undoLabel(), "cv insert point");
        EXPECT_TRUE (saidHelp (" Insert  point"));
    }

    // Right press on an anchor: deleted.
    {
        click (pointAt (3), Mods::rightButtonModifier);
        EXPECT_EQ (points(), 7);
        EXPECT_EQ (undoLabel(), "cv delete/split");
        EXPECT_TRUE (saidHelp (" Delete  point"));
    }

    // Right press beside the points: the curve is split at the pointer's x.
    {
        click (view (0.25f, 0.95f), Mods::rightButtonModifier);
        EXPECT_EQ (points(), 10);
        EXPECT_TRUE (saidHelp (" Split curve"));
        bool found = false;
        for (int i = 0; i < points(); i += 3)
            found = found || std::abs (curve().x[i] - 0.25f) < 0.01f;
        EXPECT_TRUE (found) << "an anchor at the pointer's x";
    }

    // Middle press on an anchor: its handles level with it, 0.333 of the way to the
    // neighbouring anchors (0.5 on half-handle segments).
    {
        click (pointAt (3), Mods::middleButtonModifier);
        EXPECT_FLOAT_EQ (curve().y[2], curve().y[3]);
        EXPECT_FLOAT_EQ (curve().y[4], curve().y[3]);
        const auto& P = e().curveEditing.workspace.viewPoints;
        const float before = segmentUsesHalfHandles (curve().segmentTypes[0]) ? 0.5f : 0.333f;
        const float after = segmentUsesHalfHandles (curve().segmentTypes[1]) ? 0.5f : 0.333f;
        EXPECT_FLOAT_EQ (P[2].x, P[3].x - (P[3].x - P[0].x) * before);
        EXPECT_FLOAT_EQ (P[4].x, P[3].x + (P[6].x - P[3].x) * after);
    }

    // Left press on empty space and drag: a selection rectangle; the release keeps it with
    // the points inside.
    {
        helpLines.clear();
        drag (view (0.2f, 0.02f), view (0.8f, 0.98f), 12);
        EXPECT_TRUE (saidHelp (" Selection. ctrl: fine moves. shift: restrict axis. Rclic inside to duplicate. Rclic on a point or del to delete all."));
        const auto& sel = e().curveEditing.selection;
        ASSERT_TRUE (sel.hasSelection);
        EXPECT_GE (sel.firstAnchor, 3);
        EXPECT_GE (sel.anchorCount, 2);
    }

    // Press inside the rectangle and drag: the selection moves, one undo step.
    {
        const auto before = save();
        const auto& sel = e().curveEditing.selection;
        const float cx = (sel.viewRect[0] + sel.viewRect[2]) * 0.5f;
        drag (view (cx, 0.35f), view (cx, 0.45f), 12);
        EXPECT_TRUE (saidHelp (" Selection Lock"));
        EXPECT_TRUE (saidHelp (" Selection shift"));
        EXPECT_EQ (undoLabel(), "cv sel shift");
        EXPECT_FALSE (save() == before);
    }

    // Right press inside on empty space: duplicate; on an anchor: delete the selection.
    {
        const int before = points();
        const auto& sel = e().curveEditing.selection;
        ASSERT_TRUE (sel.hasSelection);
        click (view ((sel.viewRect[0] + sel.viewRect[2]) * 0.5f, 0.97f), Mods::rightButtonModifier);
        EXPECT_TRUE (saidHelp (" Duplicate selection")) << helpLines.joinIntoString ("|");
        EXPECT_GT (points(), before);
        // On a fresh curve, select again and delete the selected anchors.
        rampOf (5);
        drag (view (0.3f, 0.01f), view (0.7f, 0.99f), 12);
        ASSERT_TRUE (e().curveEditing.selection.hasSelection);
        const int a = e().curveEditing.selection.firstAnchor;
        const int count = points();
        click (pointAt (a), Mods::rightButtonModifier);
        EXPECT_TRUE (saidHelp (" Delete all points")) << helpLines.joinIntoString ("|");
        EXPECT_LT (points(), count);
        EXPECT_FALSE (e().curveEditing.selection.hasSelection);
    }

    // A click on empty space selects nothing and closes again.
    click (view (0.5f, 0.02f));
    EXPECT_FALSE (e().curveEditing.selection.rectActive);
}

// The pointer moved from a point onto a panel lying over the drawing area (the undo list)
// has left the window: the crosshair, the split preview and the hover marks go.
TEST_F (CurveWindow, APanelOverTheWindowEndsItsHover)
{
    rampOf (3);
    auto& list = editor->undoList;
    list.setVisible (true);
    list.toFront (false);
    const auto overList = list.getBounds().getCentre().toFloat();
    ASSERT_TRUE (editor->getLocalArea (&window(), window().getLocalBounds()).contains (overList.toInt()))
        << "the list lies over the drawing area";

    move (pointAt (3));
    ASSERT_EQ (e().curveEditing.workspace.hoveredPoint, 3);
    ASSERT_EQ (e().curvePage.pointerInside, 1);
    move (overList);
    EXPECT_EQ (e().curvePage.pointerInside, 0);
    EXPECT_EQ (e().curveEditing.workspace.hoveredPoint, -1);
    EXPECT_FALSE (window().hovered);

    // Back over the window the hover returns.
    move (pointAt (3));
    EXPECT_EQ (e().curvePage.pointerInside, 1);
    EXPECT_EQ (e().curveEditing.workspace.hoveredPoint, 3);
    list.setVisible (false);
}

// Shift keeps a selection drag on the axis the pointer mostly follows; the release lets go.
// With CTRL a point moves by a tenth of the pointer's steps, each a fraction of the editor
// (not of the smaller window): 25 steps count, the tracker's first four are still.
TEST_F (CurveWindow, AFineDragStepsInFractionsOfTheEditor)
{
    rampOf (3);
    ASSERT_GT (std::abs ((double) window().getHeight() - (double) editor->getHeight()), 0.05 * editor->getHeight());
    const float before = e().curveEditing.workspace.viewPoints[3].y;
    const float stepPixels = 4.0f;
    juce::ModifierKeys::currentModifiers = Mods::ctrlModifier;
    drag (pointAt (3), pointAt (3) + juce::Point<float> (0.0f, 30.0f * stepPixels), 30, Mods::leftButtonModifier, Mods::ctrlModifier);
    juce::ModifierKeys::currentModifiers = {};
    const double expected = 25.0 * stepPixels / (double) editor->getHeight() * 0.1;
    EXPECT_NEAR ((double) e().curveEditing.workspace.viewPoints[3].y - before, expected, 0.01 * expected);
}

TEST_F (CurveWindow, ShiftRestrictsASelectionDragToItsMainAxis)
{
    for (bool shift : { true, false })
    {
        rampOf (5);
        drag (view (0.3f, 0.01f), view (0.7f, 0.99f), 12);
        ASSERT_TRUE (e().curveEditing.selection.hasSelection);
        const int first = e().curveEditing.selection.firstPoint;
        const auto before = save();
        const auto from = view (0.42f, 0.9f);
        juce::ModifierKeys::currentModifiers = shift ? Mods::shiftModifier : Mods();
        drag (from, from + juce::Point<float> (60.0f, 15.0f), 30, Mods::leftButtonModifier, juce::ModifierKeys::currentModifiers);
        juce::ModifierKeys::currentModifiers = {};
        EXPECT_GT (curve().x[first], before.x[(size_t) first] + 0.01f) << "shift " << shift;
        if (shift)
        {
            EXPECT_FLOAT_EQ (curve().y[first], before.y[(size_t) first]) << "the vertical part is dropped";
        }
        else
        {
            EXPECT_GT (curve().y[first], before.y[(size_t) first] + 0.005f);
        }
        const auto& lock = e().curveEditing.axisLock;
        EXPECT_EQ (lock.allowX + lock.allowY, 2) << "both axes free after the release";
    }
}

// A double click inside a selection adds a point and keeps the selection on the points it
// held, whose indices the insertion moved.
TEST_F (CurveWindow, ADoubleClickKeepsTheSelectionOnItsPoints)
{
    rampOf (5);
    drag (view (0.3f, 0.01f), view (0.7f, 0.99f), 12);
    const auto& sel = e().curveEditing.selection;
    ASSERT_TRUE (sel.hasSelection);
    std::vector<float> selectedX;
    for (int i = 0; i < points(); ++i)
        if (sel.pointFlags[i])
            selectedX.push_back (curve().x[i]);
    ASSERT_GE (selectedX.size(), 4u);
    doubleClick (view (0.42f, 0.15f));
    ASSERT_EQ (points(), 16);
    EXPECT_EQ (undoLabel(), "cv insert point");
    ASSERT_TRUE (sel.hasSelection);
    for (float x : selectedX)
    {
        int i = 0;
        while (i < points() && curve().x[i] != x)
            ++i;
        ASSERT_LT (i, points());
        EXPECT_EQ (sel.pointFlags[i], 1) << "x " << x;
    }
    for (int i = 0; i < points(); ++i)
    {
        if (sel.pointFlags[i])
        {
            EXPECT_TRUE (curve().x[i] >= 0.3f && curve().x[i] <= 0.7f) << i;
        }
    }
}

// The window draws under its own 0.995 x 0.985 scale about its centre, so the page shows at
// its very edge; below 20 pixels high it hides, and shows again when it grows.
TEST_F (CurveWindow, TheWindowsOwnScaleAndItsMinimumHeight)
{
    const auto& palette = TSKIN::instance().palette;
    const auto area = window().getBounds();
    const auto shot = page().createComponentSnapshot (page().getLocalBounds(), true, 1.0f);
    EXPECT_EQ (shot.getPixelAt (area.getX() + 1, area.getCentreY()).getARGB(), palette.BASE_PALETTE.Bg0.getARGB());
    EXPECT_NE (shot.getPixelAt (area.getX() + 5, area.getCentreY()).getARGB(), palette.BASE_PALETTE.Bg0.getARGB());

    window().setSize (area.getWidth(), 15);
    EXPECT_FALSE (window().isVisible());
    window().setSize (area.getWidth(), 30);
    EXPECT_TRUE (window().isVisible());
}

TEST_F (CurveWindow, ShiftDragPansTheZoomedViewAndLeavesThePoint)
{
    rampOf (3);
    page().zoomHorizontal.setVisibleRange (0.25, 0.75);
    curve().refreshView (true, true);
    pumpMessages (5);
    const auto before = save();
    const double start = e().curveEditing.viewRange.xMin;
    juce::ModifierKeys::currentModifiers = Mods::shiftModifier;
    drag (pointAt (3), pointAt (3) + juce::Point<float> (-200.0f, 0.0f), 30, Mods::leftButtonModifier, Mods::shiftModifier);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ (undoLabel(), "cv move point") << "the press still pushed its snapshot";
    EXPECT_TRUE (save() == before);
    EXPECT_GT (e().curveEditing.viewRange.xMin, start) << "dragging left shows later parts";
}

// The first anchor has one handle: a middle press on it moves only point 1.
TEST_F (CurveWindow, AMiddlePressOnTheFirstAnchorMovesOnlyItsHandle)
{
    rampOf (3);
    auto& P = e().curveEditing.workspace.viewPoints;
    curve().y[1] = 0.1f;
    curve().x[1] = 0.2f;
    e().setCurrentCurve (e().currentCurve);
    const auto p0 = P[0], p2 = P[2], p3 = P[3];
    const auto serial = e().undo.latestSequence;
    click (pointAt (0), Mods::middleButtonModifier);
    EXPECT_FLOAT_EQ (P[1].x, p0.x + (p3.x - p0.x) * 0.333f);
    EXPECT_FLOAT_EQ (P[1].y, p0.y);
    EXPECT_FLOAT_EQ (curve().y[1], curve().y[0]);
    EXPECT_EQ (P[0].x, p0.x);
    EXPECT_EQ (P[2].x, p2.x);
    EXPECT_EQ (P[2].y, p2.y);
    EXPECT_EQ (e().undo.latestSequence, serial) << "no undo step";
}

// One wheel notch over the drawing area is one zoom step of the page, centred on the pointer.
TEST_F (CurveWindow, OneWheelNotchIsOneZoomStep)
{
    const auto& range = e().curveEditing.viewRange;
    struct Case { Mods keys; double span; };
    for (const auto& k : { Case { {}, 0.8 }, Case { Mods::ctrlModifier, 0.98 } })
    {
        e().resetCurveZoom();
        refresh();
        wheel (view (0.5f, 0.5f), 1.0f, 1, k.keys);
        EXPECT_NEAR (range.xSpan, k.span, 1.0e-3) << "CTRL " << k.keys.isCtrlDown();
        EXPECT_NEAR (range.xMin, (1.0 - k.span) * 0.5, 1.0e-3);
    }
}

// The "link" button is the stored switch: the first handle drag follows it, and a host's
// state save writes it to the preferences file instead of switching it back.
TEST_F (CurveWindow, TheLinkButtonHoldsForTheFirstHandleDragAndIsSaved)
{
    auto& ws = e().curveEditing.workspace;
    ws.linkTangentsDefault = 0;
    const auto handleDrag = [this]
    {
        rampOf (3);
        const float twin = curve().y[2];
        drag (pointAt (4), pointAt (4) + juce::Point<float> (0.0f, -30.0f), 12);
        return curve().y[2] != twin;
    };
    EXPECT_FALSE (handleDrag()) << "unlinked: the twin handle stays";

    click (toolButton (4));
    ASSERT_EQ (ws.linkTangentsDefault, 1);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    EXPECT_EQ (ws.linkTangentsDefault, 1);
    auto xml = juce::XmlDocument::parse (e().appFolders.configFile);
    ASSERT_NE (xml, nullptr);
    juce::PropertySet file;
    file.restoreFromXml (*xml);
    EXPECT_TRUE (file.getBoolValue ("DFT_LINK_TAN"));
    EXPECT_TRUE (handleDrag()) << "linked: the twin handle turns with the dragged one";
}

TEST_F (CurveWindow, HiddenHandlesPickTheirAnchors)
{
    rampOf (3, segLine);
    // The first handle of a type-9 segment picks the anchor before it; a press there drags
    // that anchor.
    drag (pointAt (1), view (0.0f, 0.5f), 8);
    EXPECT_NEAR (curve().y[0], 0.5f, 0.02f);
    struct Case { int type; int point; int expected; };
    for (const auto& k : { Case { segLine, 1, 0 }, Case { segLine, 2, 3 }, Case { segStep, 1, 0 }, Case { segStep, 5, 6 },
                           Case { segTwoSteps, 2, 3 }, Case { segTwoSteps, 1, 1 }, Case { segBezier, 2, 2 } })
    {
        rampOf (3, k.type);
        const auto p = e().curveEditing.workspace.viewPoints[(size_t) k.point];
        EXPECT_EQ (window().pickAnchor (p.x, p.y), k.expected) << "type " << k.type << " point " << k.point;
    }
    // Two points at equal distance: the lower index; farther than the radius: none.
    EXPECT_EQ (window().findNearestPoint (0.5f, 0.9f), -1);
}

// At the point limit an insert or a split is refused by the curve, which warns; the window
// still pushes its snapshot and sends its status text.
TEST_F (CurveWindow, ARefusedInsertStillPushesItsSnapshotAndText)
{
    rampOf (341);
    ASSERT_EQ (points(), 1021);
    const auto serial = e().undo.latestSequence;
    const auto before = save();
    doubleClick (view (0.501f, 0.2f));
    EXPECT_EQ (points(), 1021);
    EXPECT_TRUE (save() == before);
    EXPECT_EQ (undoLabel(), "cv insert point");
    EXPECT_GT (e().undo.latestSequence, serial);
    EXPECT_TRUE (saidHelp (" Insert  point"));
    EXPECT_FALSE (saidHelp (" Insert  point refused"));
    helpLines.clear();
    click (view (0.2503f, 0.02f), Mods::rightButtonModifier);
    EXPECT_EQ (points(), 1021);
    EXPECT_EQ (undoLabel(), "cv delete/split");
    EXPECT_TRUE (saidHelp (" Split curve"));
}

// A right press sends its status text before the curve operation, so a refusal's warning is
// what the help line is left showing.
TEST_F (CurveWindow, ARefusedDeleteLeavesItsWarningOnTheHelpLine)
{
    rampOf (2);
    helpLines.clear();
    click (pointAt (0), Mods::rightButtonModifier);
    EXPECT_EQ (points(), 4);
    EXPECT_EQ (undoLabel(), "cv delete/split");
    const int status = helpLines.indexOf (" Delete  point"), warning = helpLines.indexOf (juce::String (Vocabulary::curveDeleteWarning));
    ASSERT_GE (status, 0);
    ASSERT_GE (warning, 0);
    EXPECT_GT (warning, status) << helpLines.joinIntoString ("|");
}

TEST_F (CurveWindow, UndoRestoresTheCurveByteForByte)
{
    rampOf (4);
    const auto before = save();
    drag (pointAt (6), view (0.4f, 0.1f), 10);
    doubleClick (view (0.8f, 0.8f));
    ASSERT_FALSE (save() == before);
    soundops::undo (e());
    soundops::undo (e());
    pumpMessages (5);
    EXPECT_TRUE (save() == before);
}

// In draw mode a stroke is one undo step, and the drawn region shows while the button is
// held.
TEST_F (CurveWindow, ADrawStrokeIsOneUndoStepAndShowsWhileDrawing)
{
    rampOf (3);
    e().curvePage.drawMode = 1;
    refresh();
    const auto before = save();
    const auto serial = e().undo.latestSequence;
    auto& overlay = window().overlay;
    const auto from = view (0.2f, 0.95f), to = view (0.3f, 0.3f);
    press (from);
    for (int i = 1; i <= 10; ++i)
        mouse (from + (to - from) * ((float) i / 10.0f), Mods::leftButtonModifier);
    const auto drawing = overlay.createComponentSnapshot (overlay.getLocalBounds(), false);
    release (to);
    const auto released = overlay.createComponentSnapshot (overlay.getLocalBounds(), false);
    int shown = 0;
    for (int y = 0; y < drawing.getHeight(); ++y)
        for (int x = 0; x < drawing.getWidth(); ++x)
            shown += drawing.getPixelAt (x, y) != released.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (shown, 2000) << "the drawn region while drawing";

    EXPECT_FALSE (save() == before);
    EXPECT_EQ (e().undo.latestSequence, serial + 1) << "one step for the stroke";
    EXPECT_EQ (undoLabel(), "cv draw");
    soundops::undo (e());
    pumpMessages (5);
    EXPECT_TRUE (save() == before);
}

// Inserts, deletes and drags through the window while another thread renders a note: the
// output stays finite.
TEST_F (CurveWindow, EditsWhileANoteRendersKeepTheOutputFinite)
{
    e().appFolders.prefs.fadeAtInit = false;
    rampOf (4);
    processor->forceOwnTransport = true;
    std::atomic<bool> running { true }, finite { true };
    std::atomic<int> blocks { 0 };
    std::thread audio = renderWhileRunning (*processor, 200, running, finite, blocks);
    bool ran = true;
    for (int k = 0; k < 20 && ran; ++k)
    {
        doubleClick (view (0.05f + 0.04f * (float) k, 0.3f));
        drag (pointAt (3), view (0.3f, 0.1f + 0.03f * (float) k), 6);
        click (pointAt (3), Mods::rightButtonModifier);
        click (view (0.9f - 0.03f * (float) k, 0.97f), Mods::rightButtonModifier);
        ran = blocksRanBeside (blocks);     // each round's result is played before the next
    }
    running = false;
    audio.join();
    ASSERT_TRUE (ran) << "the audio thread stopped running blocks";
    EXPECT_GT (blocks.load(), 10);
    EXPECT_TRUE (finite.load());
}

// The loop markers over curve 4 move the sampler's loop and write parameters 177 and 179, at
// the tracker's step over the editor's width times the visible span; the press on a marker
// runs the rest of the press as anywhere else.
TEST_F (CurveWindow, LoopMarkerDragsWriteTheLoopParameters)
{
    auto& gen = e().sounds[0].generators[0];
    oscillatorLoop (0, 6, 5, true);     // "Bezier" playing "A oneshot", its loop on
    gen.samplerLoop.loopIn = 0.25f;
    gen.samplerLoop.loopOut = 0.5f;
    e().setCurrentCurve (4);
    rampOf (2);     // no point near the markers
    juce::Array<int> reported;
    auto sink = e().onParamChanged;
    e().onParamChanged = [&] (int s, int id) { reported.add (id); sink (s, id); };
    const float H = (float) window().getHeight();
    const auto startMarker = [this, H]
    {
        window().placeLoopBoxes();
        return at (window(), window().startBox.getCentreX() / (float) window().getWidth(), 10.0f / H);
    };
    // The start marker dragged right past the end: the end follows.
    helpLines.clear();
    drag (startMarker(), startMarker() + juce::Point<float> (0.4f * (float) window().getWidth(), 0.0f), 30);
    EXPECT_GT (gen.samplerLoop.loopIn, 0.5f);
    EXPECT_FLOAT_EQ (gen.samplerLoop.loopOut, gen.samplerLoop.loopIn);
    EXPECT_FLOAT_EQ (e().soundParamValues[0][177], gen.samplerLoop.loopIn);
    EXPECT_FLOAT_EQ (e().soundParamValues[0][179], gen.samplerLoop.loopOut);
    EXPECT_TRUE (reported.contains (177) && reported.contains (179));
    EXPECT_EQ (points(), 4) << "the curve itself is untouched";
    EXPECT_TRUE (saidHelp (" Point -1")) << "the press went on past the marker";
    EXPECT_FALSE (e().curveEditing.selection.rectActive) << "and its empty rectangle closed on release";

    // Zoomed to half the curve: 25 steps of the drag count (the tracker's first four are
    // still), each its pixels over the editor's width times the span 0.5.
    page().zoomHorizontal.setVisibleRange (0.25, 0.75);
    curve().refreshView (true, true);
    gen.samplerLoop.loopIn = 0.3f;
    gen.samplerLoop.loopOut = 0.7f;
    pumpMessages (5);
    const float stepPixels = 4.0f;
    const float before = gen.samplerLoop.loopIn;
    drag (startMarker(), startMarker() + juce::Point<float> (30.0f * stepPixels, 0.0f), 30);
    const double expected = 25.0 * stepPixels / (double) editor->getWidth() * 0.5;
    ASSERT_GT (std::abs ((double) window().getWidth() - (double) editor->getWidth()), 0.05 * editor->getWidth());
    EXPECT_NEAR ((double) gen.samplerLoop.loopIn - before, expected, 0.01 * expected);
}

// The loop window of a one-shot curve over curves 4 and 5: a faint band over the whole
// height between the markers, only while the oscillator is "Bezier" on a one-shot source
// with its loop on.
TEST_F (CurveWindow, TheLoopBandShowsOverAOneShotCurvesLoopOnly)
{
    const struct { int curve, kind, source; bool loopOn, shown; } cases[] = {
        { 4, 6, 5, true,  true  },    // "A oneshot"
        { 4, 6, 6, true,  true  },    // "B oneshot"
        { 5, 6, 6, true,  true  },    // oscillator B over curve 5
        { 4, 6, 5, false, false },    // its loop off
        { 4, 6, 4, true,  false },    // " Morph any" cycles: no window
        { 4, 7, 0, true,  false },    // the sampler's own loop is not drawn over the curve
    };
    window().setSize (1000, 600);
    const auto brightness = [this] (int x0, int x1)
    {
        const auto shot = window().createComponentSnapshot (window().getLocalBounds());
        double sum = 0.0;
        for (int y = 40; y < shot.getHeight() - 40; ++y)
            for (int x = x0; x < x1; ++x)
                sum += shot.getPixelAt (x, y).getBrightness();
        return sum;
    };
    for (const auto& c : cases)
    {
        const int o = c.curve - 4;
        oscillatorLoop (o, c.kind, c.source, false);
        auto& gen = e().sounds[0].generators[o];
        gen.samplerSlot.loaded = true;
        gen.samplerSlot.lengthFrames = 44100;
        gen.samplerLoop.loopIn = 0.25f;
        gen.samplerLoop.loopOut = 0.5f;
        e().setCurrentCurve (c.curve);
        pumpMessages (5);
        const auto& v = e().curveEditing.viewRange;
        const int xs = (int) ((0.25 - v.xMin) / (v.xMax - v.xMin) * 1000.0), xe = (int) ((0.5 - v.xMin) / (v.xMax - v.xMin) * 1000.0);
        ASSERT_GT (xe - xs, 60);
        const double inOff = brightness (xs + 20, xe - 20), outOff = brightness (xe + 20, xe + 60);
        oscillatorLoop (o, c.kind, c.source, c.loopOn);
        ASSERT_EQ (e().sounds[0].render.osc[o].waveform, c.source);
        if (c.shown)
        {
            EXPECT_GT (brightness (xs + 20, xe - 20), inOff + 1.0) << "the band lies between the markers, curve " << c.curve;
            EXPECT_NEAR (brightness (xe + 20, xe + 60), outOff, 1e-9) << "and nowhere else";
        }
        else
        {
            EXPECT_NEAR (brightness (xs + 20, xe - 20), inOff, 1e-9) << "kind " << c.kind << " source " << c.source << " loop " << c.loopOn;
        }
        oscillatorLoop (o, 0, 0, false);
    }
}

// The fill under the curve takes the skin's alpha times 255 to the nearest integer.
TEST_F (CurveWindow, TheFillAlphaIsRounded)
{
    rampOf (3, segLinear);
    window().setSize (1000, 600);
    auto& cv = TSKIN::instance().palette.CVE.CV;
    const float kept = cv.Bezier_Fill_Alpha;
    auto& layer = window().curveLayer;
    for (const auto& [alpha, expected] : { std::pair<float, int> { 0.498f, 127 }, { 0.1f, 26 }, { 1.2f, 255 } })
    {
        cv.Bezier_Fill_Alpha = alpha;
        const auto shot = layer.createComponentSnapshot (layer.getLocalBounds(), false);
        EXPECT_EQ (shot.getPixelAt (250, 570).getAlpha(), expected) << alpha;
    }
    cv.Bezier_Fill_Alpha = kept;
}

// An offscreen shot of a ramp at 1000 x 600: the line and the anchor markers where the
// points are, before and after a drag.
TEST_F (CurveWindow, ScreenshotOfARampBeforeAndAfterADrag)
{
    auto& prefs = e().appFolders.prefs;
    prefs.showCvShapes = false;
    viewFlags().verticalZoom = false;
    rampOf (3, segLinear);
    window().setSize (1000, 600);
    EXPECT_FLOAT_EQ (curveViewAspect, 1.0f) << "whole pixels divided";
    const auto shoot = [this] (const char* name)
    {
        auto shot = window().createComponentSnapshot (window().getLocalBounds());
        const auto file = juce::File (QUORBEL_BINARY_DIR).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (shot, out);
        return shot;
    };
    const auto anchorPixel = [] (float vx, float vy)
    {
        // The layers draw under a 0.995 x 0.985 scale about the centre.
        return juce::Point<int> ((int) std::round (500.0f + (vx * 1000.0f - 500.0f) * 0.995f),
                                 (int) std::round (299.0f + (vy * 600.0f - 299.0f) * 0.985f));
    };
    const auto& cv = TSKIN::instance().palette.CVE.CV;
    auto before = shoot ("curve_window_before.png");
    const auto mid = e().curveEditing.workspace.viewPoints[3];
    auto p = anchorPixel (mid.x, mid.y);
    EXPECT_EQ (before.getPixelAt (p.x, p.y).getARGB(), cv.Points_A.getARGB()) << "the middle anchor's marker";

    window().setBounds (window().getBounds().withSize (1000, 600));
    drag (pointAt (3), view (0.5f, 0.8f), 12);
    move (view (0.02f, 0.02f));
    pumpMessages (10);
    auto after = shoot ("curve_window_after.png");
    const auto moved = e().curveEditing.workspace.viewPoints[3];
    EXPECT_NEAR (moved.y, 0.8f, 0.01f);
    p = anchorPixel (moved.x, moved.y);
    EXPECT_EQ (after.getPixelAt (p.x, p.y).getARGB(), cv.Points_A.getARGB()) << "the marker followed";
    const auto old = anchorPixel (mid.x, mid.y);
    EXPECT_NE (after.getPixelAt (old.x, old.y).getARGB(), cv.Points_A.getARGB()) << "and left its old place";
}

//==============================================================================
namespace curve_window_test
{
    struct SegmentBar : CurveWindow
    {
        SEG_Manager& bar() { return page().segments; }
        juce::Point<float> onBar (float fx, float fy) { return at (bar(), fx, fy); }
        void showBar()
        {
            viewFlags().segmentManager = true;
            page().resized();
            pumpMessages (5);
        }
        // The middle of marker k and of the type box of segment k, on the bar.
        juce::Point<float> marker (int k) { const auto& b = bar().markerBoxes[(size_t) k]; return onBar ((b.x0 + b.x1) * 0.5f, 0.3f); }
        juce::Point<float> barOf (int k) { const auto& b = bar().barBoxes[(size_t) k]; return onBar ((b.x0 + b.x1) * 0.5f, 0.2f); }
        juce::Point<float> typeBox (int k) { const auto& b = bar().typeBoxes[(size_t) k]; return onBar ((b.x0 + b.x1) * 0.5f, 0.85f); }
    };
}

TEST_F (SegmentBar, TypeMenuEntryToAllAndNoChoice)
{
    showBar();
    rampOf (3);
    ASSERT_GT (bar().getHeight(), 0);
    // Press on the type box of segment 1, move over the "Linear" entry, release.
    const auto pressAt = typeBox (1);
    const float px = bar().typeBoxes[1].x0 + 0.03f;
    const float entryX = juce::jlimit (0.0f, 0.92f, px - 0.04f) + 0.04f;
    const float entryY = 1.0f - 0.05f * 10.0f - 0.01f - 0.02f;
    drag (pressAt, view (entryX, entryY), 10);
    EXPECT_EQ (curve().segmentTypes[1], segLinear);
    EXPECT_EQ (curve().segmentTypes[0], segBezier) << "only that segment";
    EXPECT_EQ (undoLabel(), "cv seg type");
    EXPECT_TRUE (saidHelp (" bar open 1"));
    EXPECT_EQ (bar().typeMenuSegment, -1);

    // The "to All" box beside the last entry touched (Step, 14) sets every segment.
    const float stepY = 1.0f - 0.05f * 14.0f - 0.01f - 0.02f;
    const float centre0 = (bar().typeBoxes[0].x0 + bar().typeBoxes[0].x1) * 0.5f;
    const float entry0X = juce::jlimit (0.0f, 0.92f, centre0 - 0.04f) + 0.04f;
    press (typeBox (0));
    for (int i = 1; i <= 6; ++i)
        mouse (typeBox (0) + (view (entry0X, stepY) - typeBox (0)) * ((float) i / 6.0f), Mods::leftButtonModifier);
    for (int i = 1; i <= 4; ++i)
        mouse (view (entry0X + 0.02f * (float) i, stepY), Mods::leftButtonModifier);
    EXPECT_TRUE (bar().typeMenuToAll);
    {
        // While "to All" is touched the bar is covered by the open box's colours.
        auto& openRect = TSKIN::instance().palette.CVE.SEGM.Open_Rect;
        const auto kept = openRect;
        openRect = juce::Colour (0xff20d0a0);
        const auto image = bar().createComponentSnapshot (bar().getLocalBounds(), true, 1.0f);
        openRect = kept;
        EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2), juce::Colour (0xff20d0a0));
    }
    release (view (entry0X + 0.08f, stepY));
    EXPECT_EQ (curve().segmentTypes[0], segStep);
    EXPECT_EQ (curve().segmentTypes[1], segStep);

    // Opened and released without touching an entry: no change.
    const auto before = save();
    click (typeBox (0));
    EXPECT_TRUE (save() == before);
}

TEST_F (SegmentBar, RightPressesDeleteMarkersAndSegments)
{
    showBar();
    rampOf (5);
    click (marker (2), Mods::rightButtonModifier);
    EXPECT_EQ (points(), 10);
    EXPECT_EQ (undoLabel(), "cv delete marker");
    EXPECT_EQ (e().undo.slots[e().undo.previousSlot()].label, "cv marker");
    click (barOf (1), Mods::rightButtonModifier);
    EXPECT_EQ (points(), 4) << "both anchors of the segment";
    EXPECT_EQ (undoLabel(), "cv delete segment");
}

TEST_F (SegmentBar, SpanHandlesScaleAndShiftWithinTheirLimits)
{
    showBar();
    rampOf (3);
    // The start handle dragged far right stops 6 half-widths before the end.
    const auto& sh = bar().startHandle;
    drag (onBar ((sh.x0 + sh.x1) * 0.5f, 0.75f), onBar (1.2f, 0.75f), 20);
    EXPECT_NEAR (curve().x[0], 1.0f - 6.0f * bar().markerHalfWidth, 1.0e-4f);
    EXPECT_FLOAT_EQ (curve().x[6], 1.0f);
    EXPECT_EQ (undoLabel(), "cv start edit");
    // A right click on the start handle puts the first point back at the left edge.
    const auto& sh2 = bar().startHandle;
    click (onBar ((sh2.x0 + sh2.x1) * 0.5f, 0.75f), Mods::rightButtonModifier);
    EXPECT_FLOAT_EQ (curve().x[0], 0.0f);
    EXPECT_FLOAT_EQ (curve().x[6], 1.0f);
    // A shift drag keeps the curve inside the view.
    page().zoomHorizontal.setVisibleRange (0.0, 1.0);
    rampOf (3);
    for (int i = 0; i < 7; ++i)
        curve().x[i] *= 0.5f;
    e().setCurrentCurve (e().currentCurve);
    refresh();
    bar().updateSegments();
    const auto& shift = bar().shiftHandleA;
    drag (onBar ((shift.x0 + shift.x1) * 0.5f, 0.75f), onBar (1.5f, 0.75f), 20);
    EXPECT_EQ (undoLabel(), "cv shift");
    EXPECT_FLOAT_EQ (curve().x[6], 1.0f);
    EXPECT_NEAR (curve().x[0], 0.5f, 1.0e-5f);
}

// A press on a span handle puts the pointer on the handle's centre, so the first drag step
// there leaves the span where it was; while the span is held a strip joins its handles.
TEST_F (SegmentBar, ASpanHandleHoldsThePointerAtItsCentreAndShowsTheStrip)
{
    showBar();
    rampOf (3);
    juce::Point<int> warped { -1, -1 };
    const auto kept = ZoomBar::movePointer;
    ZoomBar::movePointer = [&warped] (juce::Point<int> p) { warped = p; };
    const auto handle = bar().startHandle;
    const auto centre = bar().localPointToGlobal (relativeToPixelRect (handle, bar().getLocalBounds()).getCentre());
    press (onBar (handle.x1 - 0.001f, 0.75f));     // near the handle's right edge
    EXPECT_EQ (warped, centre);
    const float start = curve().x[0];
    mouse (editor->getLocalPoint (nullptr, centre.toFloat()), Mods::leftButtonModifier);
    EXPECT_NEAR (curve().x[0], start, 1.5f / (float) bar().getWidth()) << "no jump by the press offset";

    const auto grey = TSKIN::instance().palette.BASE_PALETTE.Grey5.getARGB();
    const auto stripPixel = [this] { return bar().createComponentSnapshot (bar().getLocalBounds(), true, 1.0f)
                                                 .getPixelAt (bar().getWidth() / 2, bar().getHeight() - 2).getARGB(); };
    EXPECT_EQ (stripPixel(), grey);
    release (editor->getLocalPoint (nullptr, centre.toFloat()));
    EXPECT_NE (stripPixel(), grey);
    ZoomBar::movePointer = kept;
}

// With grid snap a segment dragged up or down moves its anchors from grid line to grid line,
// one line of the grid the window shows at a time, also when the view is zoomed; without
// snap, or with no Y grid, they follow the pointer.
TEST_F (SegmentBar, SnappedBarDragsStepAlongTheGrid)
{
    showBar();
    const auto onGrid = [] (float y) { return std::abs (y * 4.0f - std::round (y * 4.0f)) < 1.0e-4f; };
    const struct { bool snap; int yDivision; bool zoomed, stepsOnGrid; } cases[] = {
        { true,  4, false, true  },
        { false, 4, false, false },
        { true,  4, true,  true  },     // values 0..0.5 shown: a step is half the window
        { true,  0, false, false },     // "off": nothing to step to
    };
    for (const auto& c : cases)
    {
        rampOf (3, segLine);
        if (c.zoomed)
        {
            for (int i = 3; i < 7; ++i)
                curve().y[i] = 0.75f;    // the segment at the value 0.25, mid-window
            e().setCurrentCurve (e().currentCurve);
            page().zoomVertical.setVisibleRange (0.0, 0.5);
            page().zoomVertical.applyHandles();
            bar().updateSegments();
        }
        e().gridSettings.snap = c.snap ? 1 : 0;
        e().gridSettings.setYDivision (c.yDivision);
        const auto& P = e().curveEditing.workspace.viewPoints;
        const float startY = P[3].y;
        const auto from = barOf (1);
        press (from);
        bool alwaysOnGrid = true;
        for (int i = 1; i <= 24; ++i)
        {
            mouse (from + juce::Point<float> (0.0f, 6.0f * (float) i), Mods::leftButtonModifier);
            if (i > 6)
                alwaysOnGrid = alwaysOnGrid && onGrid (curve().y[3]) && onGrid (curve().y[6]);
        }
        release (from + juce::Point<float> (0.0f, 144.0f));
        EXPECT_GT (P[3].y, startY + 0.1f) << "snap " << c.snap << " zoomed " << c.zoomed << ": the segment went down";
        EXPECT_EQ (alwaysOnGrid, c.stepsOnGrid) << "snap " << c.snap << " zoomed " << c.zoomed << " division " << c.yDivision;
        page().zoomVertical.setVisibleRange (0.0, 1.0);
        page().zoomVertical.applyHandles();
    }
}

// With CTRL a marker moves by a tenth of the pointer's steps, each a fraction of the editor
// (25 of 30 steps count, the tracker's first four are still), whatever step a point drag in
// the window left behind.
TEST_F (SegmentBar, ACtrlMarkerDragStepsATenthOfThePointer)
{
    showBar();
    rampOf (3, segLinear);
    drag (pointAt (3), pointAt (3) + juce::Point<float> (0.0f, -40.0f), 10);   // upwards, in the window
    rampOf (3, segLinear);
    const float before = e().curveEditing.workspace.viewPoints[3].y;
    const float stepPixels = 4.0f;
    juce::ModifierKeys::currentModifiers = Mods::ctrlModifier;
    drag (marker (1), marker (1) + juce::Point<float> (0.0f, 30.0f * stepPixels), 30, Mods::leftButtonModifier, Mods::ctrlModifier);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ (undoLabel(), "cv marker");
    const double expected = 25.0 * stepPixels / (double) editor->getHeight() * 0.1;
    EXPECT_NEAR ((double) e().curveEditing.workspace.viewPoints[3].y - before, expected, 0.01 * expected);
    EXPECT_NEAR (1.0 - (double) curve().y[3], 0.5 - expected, 0.01 * expected) << "the anchor's stored value";
}

// The value dialog of an anchor, answered through the dialog service.
TEST_F (SegmentBar, PointValueDialogConversions)
{
    showBar();
    e().setCurrentCurve (0);
    rampOf (3);
    const auto valueAfter = [this] (DialogReply reply)
    {
        answerNext (reply);
        doubleClick (marker (1));
        pumpMessages (20);
        return 1.0f - curve().y[3];
    };
    const auto& request = [this] { return dialogs().requests().back(); };

    // Accepting the values shown leaves the point where it is.
    answerNext (DialogReply::button (1));
    const float before = 1.0f - curve().y[3];
    const float beforeX = curve().x[3];
    doubleClick (marker (1));
    pumpMessages (20);
    ASSERT_FALSE (dialogs().requests().empty());
    EXPECT_EQ (request().title, "Enter point values:");
    ASSERT_EQ (request().fields.size(), 2u);
    const auto shownY = request().fields[0].text, shownX = request().fields[1].text;
    EXPECT_EQ (request().fields[1].label, "X ms value:");
    EXPECT_FLOAT_EQ (1.0f - curve().y[3], before);
    EXPECT_FLOAT_EQ (curve().x[3], beforeX);
    juce::ignoreUnused (shownY, shownX);

    // A typed frequency is measured against 440 Hz: at 440 it is the one the point then has
    // and the dialog shows; at another tuning the point plays it moved by the tuning's ratio
    // (the two conversions are then no longer inverse). "A3" is the tuning reference, the
    // same value as 440 typed, whatever the tuning.
    for (double tuning : { 440.0, 432.0 })
    {
        e().tuningA4 = tuning;
        const float hz = valueAfter (DialogReply::entry (1, { "440", "100" }));
        const float note = valueAfter (DialogReply::entry (3, { "A3", "100" }));
        EXPECT_NEAR (hz, note, 1.0e-6f) << tuning;
        EXPECT_NEAR (e().curveValueToFrequency (0, 0, 3), tuning, 0.01) << "A3 plays the reference";
        valueAfter (DialogReply::entry (1, { "300", "100" }));
        const double heard = 300.0 * tuning / 440.0;
        EXPECT_NEAR (e().curveValueToFrequency (0, 0, 3), heard, 0.01) << tuning;
        valueAfter (DialogReply::button (0));
        EXPECT_EQ (request().fields[0].text, juce::String (heard, 2)) << tuning;
    }
    e().tuningA4 = 440.0;
    // Cancel: nothing moves.
    const auto kept = save();
    valueAfter (DialogReply::entry (0, { "1000", "1" }));
    EXPECT_TRUE (kept == save());
    // A frequency of 0 or below gives the bottom of the range, never NaN.
    EXPECT_FLOAT_EQ (valueAfter (DialogReply::entry (1, { "-5", "100" })), 0.0f);

    // The amplitude curve: -12 dB is 0.2512.
    e().setCurrentCurve (1);
    rampOf (3);
    EXPECT_NEAR (valueAfter (DialogReply::entry (1, { "-12", "100" })), 0.2512f, 1.0e-4f);
    EXPECT_NEAR (valueAfter (DialogReply::entry (2, { "0.5", "100" })), 0.5f, 1.0e-6f);
    EXPECT_EQ (request().buttons.size(), 3u);
}

// While a segment of the bar is dragged up, the overlay shows the segment's column and the
// fader boxes beside its two anchors; sideways it shows their X values instead of faders.
TEST_F (SegmentBar, BarReadoutDuringASegmentDrag)
{
    showBar();
    rampOf (3, segLinear);
    auto& overlay = window().overlay;
    const auto& sk = TSKIN::instance().palette.CVE.SegBar;
    const int W = overlay.getWidth(), H = overlay.getHeight();
    const auto pixel = [&] (float fx, float fy)
    {
        // The overlay draws under the layers' 0.995 x 0.985 scale about the centre.
        return juce::Point<int> ((int) std::round ((float) W * 0.5f + (fx * (float) W - (float) W * 0.5f) * 0.995f),
                                 (int) std::round ((float) H * 0.5f - 1.0f + (fy * (float) H - ((float) H * 0.5f - 1.0f)) * 0.985f));
    };
    const auto centre = [this] (int k) { return (bar().markerBoxes[(size_t) k].x0 + bar().markerBoxes[(size_t) k].x1) * 0.5f; };
    const auto shot = [&] { return overlay.createComponentSnapshot (overlay.getLocalBounds(), false); };
    const float c = centre (1), ex = centre (2);
    const auto inColumn = pixel ((c + ex) * 0.5f, 0.02f), outside = pixel (c * 0.5f, 0.02f);
    ASSERT_EQ (shot().getPixelAt (inColumn.x, inColumn.y).getAlpha(), 0) << "nothing before the press";

    // Up: a vertical drag.
    const auto start = barOf (1);
    press (start);
    for (int i = 1; i <= 12; ++i)
        mouse (start + juce::Point<float> (0.0f, -8.0f * (float) i), Mods::leftButtonModifier);
    ASSERT_TRUE (bar().pressActive);
    ASSERT_EQ (bar().pickedBar, 1);
    auto image = shot();
    EXPECT_GT (image.getPixelAt (inColumn.x, inColumn.y).getAlpha(), 0) << "the segment's column";
    EXPECT_EQ (image.getPixelAt (outside.x, outside.y).getAlpha(), 0) << "nothing beside it";
    const auto vpEnd = e().curveEditing.workspace.viewPoints[6];
    const auto fader = pixel (ex - 0.006f, (vpEnd.y + 0.015f + 1.0f) * 0.5f);
    EXPECT_EQ (image.getPixelAt (fader.x, fader.y).getARGB(), sk.Fader_Rect.getARGB()) << "the end anchor's fader box";
    release (start + juce::Point<float> (0.0f, -96.0f));
    EXPECT_EQ (shot().getPixelAt (inColumn.x, inColumn.y).getAlpha(), 0) << "gone with the release";

    // Sideways: the X values, no fader boxes.
    const auto start2 = barOf (1);
    press (start2);
    for (int i = 1; i <= 12; ++i)
        mouse (start2 + juce::Point<float> (3.0f * (float) i, 0.0f), Mods::leftButtonModifier);
    ASSERT_TRUE (page().dragTracker->horizontal);
    image = shot();
    const float c2 = centre (1), e2 = centre (2);
    const auto vp2 = e().curveEditing.workspace.viewPoints[6];
    const auto fader2 = pixel (e2 - 0.006f, (vp2.y + 0.015f + 1.0f) * 0.5f);
    EXPECT_NE (image.getPixelAt (fader2.x, fader2.y).getARGB(), sk.Fader_Rect.getARGB());
    int text = 0;   // "X: ..." at the top left of the column, in the read-out colour
    const auto topLeft = pixel (c2 + 0.01f, 0.0f);
    for (int y = topLeft.y; y < topLeft.y + (int) (0.04f * (float) H); ++y)
        for (int x = topLeft.x; x < topLeft.x + 60; ++x)
            text += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (text, 5);
    release (start2 + juce::Point<float> (36.0f, 0.0f));
}
