/*
 * Builds the curve editor page: colour, font and duration helpers for its panels, the option
 * strip's layout, the hover fade and help lines of the fading bars, and the CV_EDITOR page. The
 * page's constructor adds its panels and chains their onChanged callbacks into repaints, but
 * nothing reaches the engine until wire() hands the engine and drag tracker to every panel; until
 * then the page's handlers return early. The page listens to the mouse events of all its children.
 * A shape drag runs as mouseDown (box placed), mouseDrag (engine's shapeDrag filled in, overlay
 * picks a target), mouseUp (shape inserted, drag reset); middle-button drags pan and the wheel
 * zooms.
 */
#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "ENGINE/DataManager.h"
#include "FILES/Preferences.h"
#include "INTERFACE/SAMPLE/DragTracker.h"

#include <cmath>

//==============================================================================
namespace curvepage
{
    // Any negative index means the engine's current curve, and the index is clamped to the skin's
    // 16 hues. fmod wraps hues given past a full turn, so 400 degrees gives 40/360, about 0.111.
    float curveHue (const DataManager& engine, int curve)
    {
        const auto& cv = TSKIN::instance().palette.CVE.CV;
        const float hues[16] { cv.Hue_00, cv.Hue_01, cv.Hue_02, cv.Hue_03, cv.Hue_04, cv.Hue_05, cv.Hue_06, cv.Hue_07,
                               cv.Hue_08, cv.Hue_09, cv.Hue_10, cv.Hue_11, cv.Hue_12, cv.Hue_13, cv.Hue_14, cv.Hue_15 };
        const int n = juce::jlimit (0, 15, curve < 0 ? engine.currentCurve : curve);
        return std::fmod (hues[n], 360.0f) / 360.0f;
    }

    // Hue, saturation and alpha are kept; brightness is capped at 1, so 0.8 times 1.5 gives 1.0,
    // not 1.2.
    juce::Colour withBrightness (juce::Colour c, float factor)
    {
        return juce::Colour (c.getHue(), c.getSaturation(), juce::jmin (1.0f, c.getBrightness() * factor), c.getFloatAlpha());
    }

    // 0.71428573 is 5/7 and the cast truncates: a channel of 140 becomes 100.
    juce::Colour darkened (juce::Colour c)
    {
        const auto k = [] (juce::uint8 v) { return (juce::uint8) ((float) v * 0.71428573f); };
        return juce::Colour (k (c.getRed()), k (c.getGreen()), k (c.getBlue()), c.getAlpha());
    }

    // Shrinks each channel's distance from 255 by 5/7: a channel of 45 is 210 below white, becomes
    // 150 below, giving 105.
    juce::Colour lightened (juce::Colour c)
    {
        const auto k = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.71428573f); };
        return juce::Colour (k (c.getRed()), k (c.getGreen()), k (c.getBlue()), c.getAlpha());
    }

    juce::Font boldFont (const TSKIN& skin, float height, bool italic)
    {
        return juce::Font (skin.fontName, height, juce::Font::bold | (italic ? juce::Font::italic : 0));
    }

    // Each entry is named by the length it sets: the dotted lengths are called dotted
    // ("1/16." is one and a half sixteenths, button "16." the same) rather than by a triplet
    // fraction ("1/12", button "12") that would name another length. The exact fractions
    // ("1/96", "1/48") keep theirs.
    const NamedLength durationMenu[23] = {
        { "1/128", 0.125 }, { "1/96", 1.0 / 6.0 }, { "1/64", 0.25 }, { "1/48", 1.0 / 3.0 }, { "1/32", 0.5 },
        { "1/32.", 0.75 }, { "1/16", 1.0 }, { "1/16.", 1.5 }, { "1/8", 2.0 }, { "1/8.", 3.0 }, { "1/4", 4.0 },
        { "1/4.", 6.0 }, { "1/2", 8.0 }, { "1/2.", 12.0 }, { "bar", 16.0 }, { "1.5 bars", 24.0 }, { "2 bars", 32.0 },
        { "3 bars", 48.0 }, { "4 bars", 64.0 }, { "6 bars", 96.0 }, { "8 bars", 128.0 }, { "12 bars", 192.0 },
        { "16 bars", 256.0 } };
    // Lengths in sixteenths, like the menu: "16." is 1.5, "8" is 2, "4" is 4.
    const NamedLength durationButtons[4] = { { "16", 1.0 }, { "16.", 1.5 }, { "8", 2.0 }, { "4", 4.0 } };
}

//==============================================================================
CV_OPTIONS::CV_OPTIONS() : FramePanel ("CV_OPTIONS")
{
    // Opaque; painting stays clipped, as every panel fills its whole area.
    minMax.setSize (600, 400);
    minMax.setOpaque (true);
    setOpaque (true);
    // All four panels are children of the strip; resized() places them left to right.
    for (auto* c : std::initializer_list<juce::Component*> { &fader, &durationButtons, &tools, &minMax })
        addAndMakeVisible (c);
    // The duration buttons hand their lengths to this fader, so the pointer is set before any
    // press.
    durationButtons.fader = &fader;
}

// Left to right: fader on a quarter of the width, duration buttons on 12.7%, the pitch range on
// 12.5% at full height, tools on the rest. With W = 800 and H = 30: fader x 1 width 198, buttons x
// 201 width 99, range x 300 width 100, tools x 400 width 399.
void CV_OPTIONS::resized()
{
    const int W = getWidth(), H = getHeight();
    // A 1-pixel top and bottom margin only when there is room for it.
    const int m = H >= 20 ? 1 : 0;
    const int q = juce::jmin (W, (int) (0.25 * W));
    const auto nonNeg = [] (int v) { return juce::jmax (0, v); };
    fader.setBounds (1, m, nonNeg (q - 2), nonNeg (H - 2 * m));
    durationButtons.setBounds (q + 1, m, nonNeg ((int) (0.127 * W) - 2), nonNeg (H - 2 * m));
    minMax.setBounds (durationButtons.getRight(), 0, nonNeg ((int) (0.125 * W)), H);
    // Clamped to W - 1 so the tools' width can never come out negative on a narrow strip.
    const int toolsLeft = juce::jmin (minMax.getRight(), W - 1);
    tools.setBounds (toolsLeft, m, nonNeg (W - 1 - toolsLeft), nonNeg (H - 2 * m));
}

//==============================================================================
void FadingBar::mouseEnter (const juce::MouseEvent&)
{
    // Only bars that keep the hover flag repaint for hover; the help line goes through the bar's
    // own callback when it asks for that, else through the engine once wired.
    if (keepsHoverFlag())
    {
        hovered = true;
        repaint();
    }
    if (sendsThroughCallback())
        onHelpText (helpLine());
    else if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, helpLine(), false);
    setAlpha (1.0f);
}

void FadingBar::mouseExit (const juce::MouseEvent&)
{
    if (keepsHoverFlag())
    {
        hovered = false;
        repaint();
    }
    // Fades to a quarter until the mouse comes back.
    setAlpha (0.25f);
}

// The help text sent by FadingBar::mouseEnter while the mouse is over this bar.
juce::String BIRF::helpLine() const
{
    return "RangeFader | left part to scale/shift, right part to place first. rightclic = reset. middle bar + LR ";
}

juce::String GRID_SELECTOR::helpLine() const
{
    return "Snap Grid Selector |  clic to enable/disable snap and set grid settings (can also use ALT)";
}

juce::String CV_ZOOM_HORIZONTAL::helpLine() const
{
    return "Cv ZoomH |  clic+updwn or wheel = zoom ,LR = scroll, dbleclic or rightclic = reset ";
}

juce::String CV_ZOOM_VERTICAL::helpLine() const
{
    return "Cv ZoomV |  clic+LR or wheel = zoom , updwn = scroll, dbleclic or rightclic = reset ";
}

//==============================================================================
CV_EDITOR::CV_EDITOR() : FramePanel ("CV_EDITOR")
{
    // The horizontal zoom body never gets shorter than 8 pixels.
    zoomHorizontal.minimumHandleWidth = 8;

    setOpaque (true);
    setPaintingIsUnclipped (false);
    setBufferedToImage (false);

    // Every panel fills its whole area, so each is opaque, and its painting stays clipped
    // (an unclipped fill would cover its neighbours).
    for (auto* c : std::initializer_list<juce::Component*> { &mainWindow, &segments, &zoomVertical, &zoomHorizontal,
                                                            &rangeHandles, &options, &gridSelector, &shapes })
    {
        addAndMakeVisible (c);
        c->setOpaque (true);
        c->setBufferedToImage (false);
    }

    // Shared by the zoom and grid callbacks: the grid and the curve both depend on the visible
    // range.
    auto repaintLayers = [this] { mainWindow.background.repaint(); mainWindow.curveLayer.repaint(); };
    // A horizontal zoom changes the visible time span, so the segment bar recomputes its segments
    // as well as repainting.
    zoomHorizontal.onChanged = [this, repaintLayers] { repaintLayers(); segments.updateSegments(); segments.repaint(); };
    zoomVertical.onChanged = [this, repaintLayers] { repaintLayers(); repaint(); };
    gridSelector.onChanged = repaintLayers;
    rangeHandles.onChanged = [this] { mainWindow.curveLayer.repaint(); mainWindow.overlay.repaint(); };
    segments.onChanged = [this] { mainWindow.curveLayer.repaint(); mainWindow.overlay.repaint(); };
    // A new duration is copied to the sounds linked to the current curve, only once wired.
    options.fader.onChanged = [this]
    {
        if (engine != nullptr)
            engine->propagateCurveToLinkedSounds (engine->currentCurve, engine->currentSound);
        mainWindow.background.repaint();
    };
    options.tools.onChanged = [this] { mainWindow.overlay.repaint(); };

    // With nested set, this page's mouse handlers also see every event of its child panels; the
    // destructor removes the listener.
    addMouseListener (this, true);
}

CV_EDITOR::~CV_EDITOR()
{
    removeMouseListener (this);
}

// Call after construction and before use: each panel, including the drawing area's three layers
// and the option strip's four panels, gets the same engine.
void CV_EDITOR::wire (DataManager* e, DragTracker* tracker)
{
    engine = e;
    dragTracker = tracker;
    options.fader.dragTracker = tracker;
    for (auto* p : std::initializer_list<FramePanel*> { &mainWindow, &mainWindow.background, &mainWindow.curveLayer,
                                                        &mainWindow.overlay, &zoomHorizontal, &zoomVertical, &rangeHandles,
                                                        &options, &options.fader, &options.durationButtons, &options.tools,
                                                        &options.minMax, &gridSelector, &shapes, &segments })
        p->engine = e;
    // Called only after the engine pointer has been handed out.
    options.tools.bindEngineFlags();

    mainWindow.tracker = tracker;
    mainWindow.overlay.tracker = tracker;
    rangeHandles.tracker = tracker;
    segments.tracker = tracker;
    // Segment bar, drawing area and overlay point at each other for the segment and scale handle
    // state.
    segments.curveWindow = &mainWindow;
    mainWindow.segmentBar = &segments;
    mainWindow.overlay.segmentBar = &segments;
    mainWindow.overlay.scaleHandles = &rangeHandles;
    // The engine is captured by value and checked on each call, so a null engine drops the status
    // text.
    mainWindow.onStatusText = [e] (const juce::String& text)
    {
        if (e != nullptr)
            e->fireEditor (e->onHelpText, text, false);
    };
    segments.onStatusText = mainWindow.onStatusText;
}

// The pitch range panel is only shown for curve 0.
void CV_EDITOR::curveViewChanged()
{
    if (engine == nullptr)
        return;
    options.minMax.setVisible (engine->currentCurve == 0);
    options.fader.rebind();
    mainWindow.background.repaint();
    mainWindow.curveLayer.repaint();
    segments.updateSegments();
    segments.repaint();
    zoomHorizontal.followRange();
    zoomVertical.followRange();
}

void CV_EDITOR::paint (juce::Graphics& g)
{
    g.fillAll (skin->palette.BASE_PALETTE.Bg0);
}

// Only during a shape drag: draws the dragged picture over all panels, with its shadow 10 pixels
// right and down of it, both 20 pixels larger than the 20-pixel drag box; with no picture, a plain
// box.
void CV_EDITOR::paintOverChildren (juce::Graphics& g)
{
    if (engine == nullptr || ! engine->curvePage.shapeDrag.active)
        return;
    const auto box = dragBox.toFloat();
    if (shapes.dragPicture.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::centred);
        g.drawImage (shapes.shadowPicture, juce::Rectangle<float> (box.getX() + 5, box.getY() - 15, box.getWidth() + 20, box.getHeight() + 20), placement);
        g.drawImage (shapes.dragPicture, juce::Rectangle<float> (box.getX() - 5, box.getY() - 25, box.getWidth() + 20, box.getHeight() + 20), placement);
    }
    else
    {
        g.setColour (skin->palette.CVE.DRAG.Picto);
        g.fillRect (dragBox);
    }
}

// The size is recorded even before wiring; layout needs the engine's preferences.
void CV_EDITOR::resized()
{
    const int W = getWidth(), H = getHeight();
    lastWidth = W;
    lastHeight = H;
    if (engine == nullptr)
        return;

    auto& prefs = engine->appFolders.prefs;
    const auto& viewFlags = CurveEditorViewFlags::get();   // shared by every editor of the process
    const bool legacy = (int) prefs.layoutType.getValue() == 1;
    const bool dual = engine->pageShown[2];
    // The editor bar's height is taken off only in the non-legacy layout and only in section 0.
    const int b = legacy ? 0 : (engine->currentSection == 0 ? engine->editorLink.editorBarHeight : 0);

    // Zoom bar 5%, segment bar 7%, option strip 4% of the height, rescaled on the dual page, then
    // clamped. H = 400 gives 20, 28, 16, clamped to 20, 25, 16; on the dual page 15, 35, 27,
    // clamped to 15, 25, 20.
    int hZ = (int) (0.05 * H), hS = (int) (0.07 * H), hO = (int) (0.04 * H);
    if (dual)
    {
        hO = (int) (1.7 * hO);
        hZ = (int) (0.75 * hZ);
        hS = (int) (1.25 * hS);
    }
    hZ = juce::jlimit (12, 20, hZ);
    hO = juce::jlimit (12, 20, hO);
    hS = juce::jlimit (12, 25, hS);
    // A bar switched off in the shared view flags gets zero size rather than being hidden.
    if (! viewFlags.horizontalZoom.load())
        hZ = 0;
    if (! viewFlags.segmentManager.load())
        hS = 0;
    const int wV = viewFlags.verticalZoom.load() ? (int) (0.02 * W) : 0;
    // hB is where the vertical bars end and the grid selector's corner begins.
    const int hB = legacy ? H - hS - hZ : H - hS - hZ - b;

    // A 2-pixel strip when the shapes are hidden; otherwise 3.5% of the width, with the column 16
    // cells of 0.7 its width tall: W = 1000 gives width 35, height 392, capped at H.
    int wC = 2;
    const bool showShapes = (bool) prefs.showCvShapes.getValue();
    shapes.setVisible (showShapes);
    if (showShapes)
        wC = (int) (0.035 * W);
    const int c = wC;
    wC = juce::jmin (W, wC);
    shapes.setBounds (0, 0, wC, (int) juce::jmin ((double) H, (double) c * 16.0 * 0.7));

    zoomVertical.setBounds (W - wV, hO, wV, juce::jmax (0, hB - hO));
    rangeHandles.setBounds (W - 2 * wV, hO, wV, juce::jmax (0, hB - hO));
    const int wD = juce::jmax (0, W - wC - 2 * wV);

    // Stacks the height that remains: options at the top, the zoom bar at the bottom, the segment
    // bar above it, and the drawing area takes the rest; each jmin keeps a short page from giving
    // negative sizes.
    int V = H - b;
    const int y0 = 0;
    const int o = juce::jmin (V, hO);
    options.setBounds (wC, y0, juce::jmax (0, W - wC), o);
    V -= o;
    const int hz = juce::jmin (V, hZ);
    zoomHorizontal.setBounds (wC, y0 + o + V - hz, wD, hz);
    V -= hz;
    const int hs = juce::jmin (V, hS);
    segments.setBounds (wC, y0 + o + V - hs, wD, hs);
    V -= hs;
    mainWindow.setBounds (wC, y0 + o, wD, V);

    // The grid selector fills the corner right of the drawing area and below hB.
    gridSelector.setBounds (mainWindow.getRight(), hB, juce::jmax (0, W - mainWindow.getRight()),
                            juce::jmax (0, (legacy ? H : H - b) - hB));

    // Extended view hides and disables all five bars and gives the drawing area the full width
    // below the options.
    const bool extended = viewFlags.extended.load();
    for (auto* bar : std::initializer_list<juce::Component*> { &zoomHorizontal, &segments, &rangeHandles, &zoomVertical, &gridSelector })
    {
        bar->setVisible (! extended);
        bar->setEnabled (! extended);
    }
    if (extended)
    {
        if (legacy)
            mainWindow.setBounds (wC, juce::jmin (H, hO), juce::jmax (0, W - wC), juce::jmax (0, H - hO));
        else
            mainWindow.setBounds (wC, hO, juce::jmax (0, W - wC), juce::jmax (0, H - b - hO));
    }
}

//==============================================================================
float CV_EDITOR::toMainWindowFraction (float x) const
{
    // A zero-width drawing area gives 0 instead of dividing by zero.
    const auto area = mainWindow.getBounds();
    return area.getWidth() > 0 ? (x - (float) area.getX()) / (float) area.getWidth() : 0.0f;
}

void CV_EDITOR::mouseDown (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    // Only a press on a shape template places the drag box, centred on the pointer.
    if (event.eventComponent == &shapes && shapes.pressedTemplate >= 0)
    {
        const auto p = event.getEventRelativeTo (this).getPosition();
        dragBox.setCentre (p);
        repaint();
    }
}

void CV_EDITOR::mouseDrag (const juce::MouseEvent& event)
{
    if (engine == nullptr)
        return;
    const auto p = event.getEventRelativeTo (this).getPosition();

    // The drag box is centred on the pointer; the drop X is the box's left edge as a fraction of
    // the drawing area, with Y fixed at the middle. The overlay then updates the target that
    // mouseUp reads as targetSegment.
    if (shapes.pressedTemplate >= 0)
    {
        auto& drag = engine->curvePage.shapeDrag;
        drag.active = true;
        drag.shape = shapes.pressedTemplate;
        dragBox.setPosition (p.x - 10, p.y - 10);
        dropPosition = toMainWindowFraction ((float) dragBox.getX());
        drag.overWindow = mainWindow.getBounds().contains (p);
        drag.dropX = dropPosition;
        drag.dropY = 0.5f;
        mainWindow.overlay.updateShapeTarget();
        repaint();
        mainWindow.overlay.repaint();
        segments.repaint();
        return;
    }

    // A middle-button drag pans; mouseUp clears both panning flags and the cursor.
    if (event.mods.isMiddleButtonDown())
    {
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        mainWindow.panning = true;
        engine->curvePage.panning = true;
        panView();
    }
}

// The tracker's pixel steps become view offsets scaled by the visible span, so panning feels the
// same at any zoom. Width 1000, dx = 10, xSpan 0.5 gives c = -0.005. An axis moves only when not
// already at the edge it is heading for.
void CV_EDITOR::panView()
{
    if (! mainWindow.panning || engine == nullptr || dragTracker == nullptr)
        return;
    auto& v = engine->curveEditing.viewRange;
    const double dx = dragTracker->dx, dy = dragTracker->dy;
    if ((v.xMin > 0.0 || dx < 0.0) && (v.xMax < 1.0 || dx > 0.0) && getWidth() > 0)
    {
        const double c = -dx / getWidth() * v.xSpan;
        zoomHorizontal.setVisibleRange (v.xMin + c, v.xMax + c);
    }
    if ((v.yMin > 0.0 || dy > 0.0) && (v.yMax < 1.0 || dy < 0.0) && getHeight() > 0)
    {
        const double e = dy / getHeight() * v.ySpan;
        zoomVertical.setVisibleRange (v.yMin + e, v.yMax + e);
    }
    engine->editedCurve().refreshView (true, true);
    for (auto* c : std::initializer_list<juce::Component*> { &mainWindow.background, &mainWindow.curveLayer, &mainWindow,
                                                            &segments, &zoomVertical, &zoomHorizontal })
        c->repaint();
}

// Ends any pan, then any shape drag: the selection is cleared, the shape is inserted only when a
// target segment was found, and the drag always returns to idle.
void CV_EDITOR::mouseUp (const juce::MouseEvent&)
{
    if (engine == nullptr)
        return;
    if (mainWindow.panning)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    mainWindow.panning = false;
    engine->curvePage.panning = false;

    auto& drag = engine->curvePage.shapeDrag;
    if (drag.active)
    {
        engine->curveEditing.selection.clear();
        if (drag.targetSegment >= 0)
        {
            engine->insertCurveShape (drag.targetSegment, drag.shape);
            mainWindow.overlay.repaint();
            mainWindow.curveLayer.repaint();
            segments.updateSegments();
            segments.repaint();
        }
        drag.resetToIdle();
        repaint();
    }
}

// Zooms about the pointer: e = -deltaY * 0.2 * (xSpan / 2 + 0.5), a tenth with Ctrl. deltaY 0.5,
// xSpan 1 and the pointer a quarter across give e = -0.1, so xMin rises 0.025 and xMax falls
// 0.075.
void CV_EDITOR::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (engine == nullptr)
        return;
    // One zoom step per event: the page sees it as the listener of every panel, and the
    // drawing area's layers do not pass it up as well.
    const auto p = event.getEventRelativeTo (&mainWindow).position;
    if (! mainWindow.getLocalBounds().toFloat().contains (p))
        return;
    auto& v = engine->curveEditing.viewRange;
    float e = (float) (-wheel.deltaY * 0.2 * (v.xSpan * 0.5 + 0.5));
    if (event.mods.isCtrlDown())
        e *= 0.1f;
    // Zooming in is refused once the zoom body is at its shortest.
    if (e < 0.0f && zoomHorizontal.atMinimumWidth())
        return;
    const float f = mainWindow.getWidth() > 0 ? p.x / (float) mainWindow.getWidth() : 0.5f;
    zoomHorizontal.setVisibleRange (v.xMin - f * e, v.xMax + (1.0f - f) * e);
    engine->editedCurve().refreshView (true, true);
    zoomHorizontal.repaint();
    mainWindow.background.repaint();
    mainWindow.curveLayer.repaint();
}
