// The editor's own painting, its two layouts and splitters, its mouse handling and the
// files dropped on it.

#include "INTERFACE/PluginEditor.h"
#include "INTERFACE/VectorizerDialog.h"
#include "INTERFACE/SAMPLE/ReferenceDropTexts.h"
#include "INTERFACE/SKIN/SkinFonts.h"
#include "ENGINE/PluginProcessor.h"
#include "ENGINE/SoundOperations.h"
#include "FILES/PresetFiles.h"

namespace
{
    // Reads a preference Value as a bool.
    bool isOn (const juce::Value& v) { return (bool) v.getValue(); }
    // Height in pixels of the params splitter. layoutSplit also uses it to cap the split ratio.
    constexpr int splitterHeight = 20;

    // Each of red, green and blue c becomes 255 - (255 - c) x 5/7.
    juce::Colour lightened (juce::Colour c)
    {
        // 0.71428573 is 5/7 in float. Traced: 100 becomes 255 - 155 x 5/7 = 144.3, cast to 144;
        // 255 stays 255, and 0 becomes 72. Alpha is kept.
        auto f = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.71428573f); };
        return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
    }

    // The preset kind of a file name's extension ("" or any other: 6).
    int presetKindOfExtension (const juce::String& extension)
    {
        // The kind is the index in this list, from ".cvp" 0 to ".wav" 5. The test is
        // case-sensitive, so ".WAV" falls to presetOther.
        const char* extensions[] { ".cvp", ".snp", ".sqp", ".pgm", ".mmp", ".wav" };
        for (int kind = 0; kind < 6; ++kind)
            if (extension == extensions[kind])
                return kind;
        return presetOther;
    }

    // The text from the last point, when that point follows the last folder separator.
    juce::String extensionOf (const juce::String& path)
    {
        // Traced: "dir/a.wav" gives ".wav". "a.b/file" gives "", since its only point comes before
        // the last separator. With no point at all, -1 is not above the separator index, so the
        // result is "" too.
        const int dot = path.lastIndexOfChar ('.');
        const int separator = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
        return dot > separator ? path.substring (dot) : juce::String();
    }
}

//==============================================================================
void Quorbel_AudioProcessorEditor::resized()
{
    auto& e = *engine;
    auto& prefs = e.appFolders.prefs;
    const int W = getWidth(), H = getHeight();

    // Records the size; the standalone app also stores it in the preferences and the engine.
    storedWidth = W;
    storedHeight = H;
    fullRect = getLocalBounds();
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone)
    {
        prefs.lastSizeX = W;
        prefs.lastSizeY = H;
        e.lastWidth = W;
        e.lastHeight = H;
    }
    // uiScale is the height over 720, so 900 gives 1.25. With the aspect-ratio preference on,
    // resizes keep a width-to-height ratio of 1.5, and 0.0 removes the fixed ratio.
    e.uiScale = (float) H / 720.0f;
    if (auto* sizeLimits = getConstrainer())
        sizeLimits->setFixedAspectRatio (isOn (prefs.lockAspectRatio) ? 1.5 : 0.0);
    // The bar is 3 percent of the height, clamped to 15..25. A height of 720 gives 21; 400 gives
    // 12, which becomes 15.
    e.editorLink.editorBarHeight = juce::jlimit (15, 25, (int) ((float) H * 0.03f));

    // A layout value other than 0 or 1 places no panels, and they keep their last bounds.
    const int layout = (int) prefs.layoutType.getValue();
    if (layout == 0)
        layoutNew();
    else if (layout == 1)
        layoutLegacy();
    // The curve editor's bars depend on the page shown as well as on its size: a page change
    // or a resize on another page leaves its bounds alone, and so would leave its bars placed
    // for the other page.
    cvEditor.resized();

    const int bar = e.editorLink.editorBarHeight;
    // The curve selector strip is one bar high. In the new layout it sits above the header, which
    // lies low in that layout. In the legacy layout it sits just under the header, and otherwise
    // at the curve editor's top.
    const int y = layout == 0 ? topHeader.getY() - bar : layout == 1 ? topHeader.getBottom() : cvEditor.getY();
    cvSelector.setBounds (cvEditor.getX(), y, cvEditor.getWidth(), bar);
    // Runs last because it reads the scope bounds the layout just set.
    placeScopeSplitter();
}

namespace
{
    // Sizes both layouts share (integers truncated).
    struct FrameSizes
    {
        // cw is the width inside the 6-pixel margins. header, strip and bar are heights. side is
        // the width the side columns use, master and left are the widths actually given to the
        // right and left columns, and scopeH is the scope height.
        int cw, header, strip, bar, side, master, left, scopeH;
        bool showMaster;
    };

    // Traced with W = 1512 and H = 1000: cw is 1500, header 45, strip 30, bar 25 and side 60. Side
    // is rounded up to even, so a cw of 1125 gives 45 and then 46. A hidden master column gets 0,
    // and a hidden keyboard leaves a 1-pixel left column.
    FrameSizes frameSizes (DataManager& e, int W, int H)
    {
        auto& prefs = e.appFolders.prefs;
        FrameSizes s {};
        s.cw = juce::jmax (0, W - 12);
        s.header = (int) ((float) H * 0.045f);
        s.strip = (int) ((float) H * 0.03f);
        s.bar = (int) ((float) H * 0.025f);
        s.side = juce::roundToInt ((float) s.cw * 0.04f);
        if (s.side % 2 != 0)
            ++s.side;
        s.showMaster = isOn (prefs.showMaster);
        s.master = s.showMaster ? s.side : 0;
        s.left = isOn (prefs.keyboard) ? s.side : 1;

        auto& split = e.scopeSplit;
        // The scope ratio is clamped and written back to the preferences, so a stored value out of
        // range is corrected on the next layout. At H = 1000, a ratio of 0.25 gives a 250-pixel
        // scope; a hidden scope gets 1 pixel.
        split.current = juce::jlimit (split.minimum, split.maximum, split.current);
        prefs.spliterScope = split.current;
        s.scopeH = isOn (prefs.oscilloscope) ? (int) ((float) H * split.current) : 1;
        return s;
    }
}

// Stacks the frame from the bottom edge up: the top bar at the very bottom, the bottom strip over
// it and the header over that, each capped by the height still left. The scope takes the top, the
// content area fills the space down to the header, and the side columns run beside it.
void Quorbel_AudioProcessorEditor::layoutNew()
{
    auto& prefs = engine->appFolders.prefs;
    const int W = getWidth(), H = getHeight();
    const auto f = frameSizes (*engine, W, H);
    rightSide.setVisible (f.showMaster);

    splash.setBounds (0, 0, W, H);
    int y = H;
    const int t = juce::jmin (f.bar, y);
    y -= t;
    // The top bar stops short of the right edge by 5.2 percent of the height.
    topBar.setBounds (6, y, juce::jmax (f.cw - (int) ((float) H * 0.052f), 0), t);
    const int b = juce::jmin (f.strip, y);
    y -= b;
    bottomSide.setBounds (6, y, f.cw, b);
    const int g = juce::jmin (f.header, y);
    y -= g;
    // The header's right edge is cw less 3.75 percent of cw and the master column. For cw 1500 and
    // master 60, that is 1500 - (int) (56.25 + 60) = 1384.
    const int hr = f.cw - (int) ((float) f.cw * 0.05f * 0.75f + (float) f.master);
    const float leftOffset = isOn (prefs.keyboard) ? (float) f.side + (float) f.cw * 0.05f : (float) f.cw * 0.05f;
    // The header's left edge is 5 percent of cw, plus the side width when the keyboard shows, plus
    // the margin, never past the right edge. With the numbers above, that is 75 + 60 + 6 = 141.
    const int hx = juce::jmin ((int) leftOffset + 6, hr);
    topHeader.setBounds (hx, y, hr - hx, g);
    const int headerTop = y;

    // The scope is never taller than the space above the header, and a is what remains for the
    // content.
    const int s = juce::jmin (y, f.scopeH);
    const int a = y - s;
    const int v = juce::jmin (f.cw, f.master);
    // The master column runs from the window top down to the header's top.
    rightSide.setBounds (f.cw - v + 6, 0, v, juce::jmax (headerTop, 0));
    scope.setBounds (6, 0, juce::jmax (f.cw - f.master, 0), s);

    const int n = juce::jmin (f.cw - v, f.left);
    leftSide.setBounds (6, s, n, a);
    // contentRect lies between the left and right columns. The preset list covers it, the
    // sequencer page sits 2 pixels inside it, and the about panel and the overlay copy the
    // sequencer's bounds.
    contentRect = { n + 6, s, f.cw - v - n, a };
    listPresets.setBounds (contentRect);
    sequencerPage.setBounds (n + 8, s + 2, juce::jmax (f.cw - v - n - 4, 0), juce::jmax (a - 4, 0));
    about.setBounds (sequencerPage.getBounds());
    // The MIDI map panel spans from the left column's right edge to the window's right edge, at
    // full height.
    midiMenu.setBounds (leftSide.getRight(), 0, W - leftSide.getRight(), H);

    const int sx = juce::jmin (hx, f.left + 6);
    squareTopLeft.setBounds (sx, headerTop, hx - sx, g);
    // Traced with the numbers above: x0 is 1384 and m is 1446 - 1384 - 2 = 60. So the right square
    // is 60 wide from 1385, and refArea starts at 1447 and is 59 wide.
    const int x0 = juce::jmin (f.cw - f.master + 6, hr);
    const int m = juce::jmax (f.cw - f.master + 6 - x0 - 2, 0);
    squareTopRight.setBounds (x0 + 1, headerTop + 2, m, juce::jmax (g - 4, 0));
    refArea.setBounds (x0 + m + 3, headerTop + 2, juce::jmax (f.cw - x0 - m + 3, 0), juce::jmax (g - 4, 0));

    // The left side reaches down to the window's bottom; the bottom strip starts at its edge.
    stretchLeftSide (f.left);

    overlay.setBounds (sequencerPage.getBounds());
    // placeUndoList reads the sequencer page's bounds and layoutSplit reads contentRect, so both
    // run after those are set.
    placeUndoList();
    layoutSplit();
}

// Stacks the frame from the top down: the top bar, then the scope under it, then the header. The
// bottom strip sits at the window's bottom and the master column runs the full height. Each height
// is capped by what is still left.
void Quorbel_AudioProcessorEditor::layoutLegacy()
{
    const int W = getWidth(), H = getHeight();
    const auto f = frameSizes (*engine, W, H);
    const int barHeight = engine->editorLink.editorBarHeight;
    rightSide.setVisible (f.showMaster);

    splash.setBounds (6, 0, f.cw, H);
    const int mw = juce::jmin (f.cw, f.master);
    rightSide.setBounds (f.cw - mw + 6, 0, mw, H);
    const int c = f.cw - mw;
    const int b = juce::jmin (H, f.strip);
    bottomSide.setBounds (6, H - b, c, b);
    const int t = juce::jmin (H - b, f.bar);
    topBar.setBounds (6, 0, c, t);
    const int s = juce::jmin (H - b - t, f.scopeH);
    scope.setBounds (6, t, c, s);

    const int g = juce::jmin (H - b - t - s, f.header);
    // The same right edge as in the new layout, 30 pixels further left.
    const int right = f.cw - (int) ((float) f.cw * 0.05f * 0.75f + (float) f.master) - 30;
    // The left edge is 6 percent of cw plus the left column and the margin, capped by the right
    // edge.
    const int hx = juce::jmin (right, (int) ((float) f.cw * 0.06f) + f.left + 6);
    topHeader.setBounds (hx, t + s, right - hx, g);

    const int n = juce::jmin (c, f.left);
    // The left column's top and height use the uncapped scope and bar sizes; stretchLeftSide then
    // extends it to the window's bottom.
    leftSide.setBounds (6, f.scopeH + f.bar, n, juce::jmax (H - f.strip - f.bar - f.scopeH, 0));
    const int d = juce::jmax (0, H - b - t - s - g);
    listPresets.setBounds (n + 6, t + s + g, c - n, d);
    sequencerPage.setBounds (n + 8, t + s + g + 2, juce::jmax (c - n - 4, 0), juce::jmax (d - 4, 0));
    about.setBounds (sequencerPage.getBounds());
    // contentRect starts one bar lower than the preset list and sequencer, because resized puts
    // the curve selector in that bar, right under the header.
    contentRect = { n + 6, t + s + g + barHeight, c - n, juce::jmax (d - barHeight, 0) };

    midiMenu.setBounds (leftSide.getRight(), 0, W - leftSide.getRight(), H);
    const int sx = juce::jmin (hx, f.left + 6);
    squareTopLeft.setBounds (sx, topHeader.getY(), hx - sx, g);
    const int gap = rightSide.getX() - topHeader.getRight();
    // The right square takes half the gap between the header and the master column, less 2.
    // refArea takes the rest, up to 2 pixels before the column.
    squareTopRight.setBounds (topHeader.getRight() + 1, topHeader.getY() + 2, juce::jmax (gap / 2 - 2, 0), juce::jmax (g - 4, 0));
    const int refX = squareTopRight.getRight() + 1;
    refArea.setBounds (refX, topHeader.getY() + 2, juce::jmax (rightSide.getX() - 2 - refX, 0), juce::jmax (g - 4, 0));

    stretchLeftSide (f.left);

    overlay.setBounds (sequencerPage.getBounds());
    placeUndoList();
    layoutSplit();
}

// The undo list: x at 0.71 and width 0.25 of the editor (rounded), beside the sequencer's
// top and height.
void Quorbel_AudioProcessorEditor::placeUndoList()
{
    const float W = (float) getWidth();
    // Traced for a 1000-pixel-wide editor: x is 710 and the width is 250.
    undoList.setBounds (juce::roundToInt (W * 0.71f), sequencerPage.getY(), juce::roundToInt (W * 0.25f), sequencerPage.getHeight());
}

void Quorbel_AudioProcessorEditor::stretchLeftSide (int left)
{
    // The left column keeps its top and reaches the window's bottom. Its x becomes the lesser of
    // left and its current x, and its width is left minus that x. With left 60 and x 6, that gives
    // x 6 and width 54; with the keyboard off, left is 1, giving x 1 and width 0. The bottom
    // strip's left edge moves to left unless that would pass its right edge.
    const int lx = juce::jmin (left, leftSide.getX());
    leftSide.setBounds (lx, leftSide.getY(), left - lx, getHeight() - leftSide.getY());
    bottomSide.setBounds (bottomSide.getBounds().withLeft (juce::jmin (left, bottomSide.getRight())));
}

void Quorbel_AudioProcessorEditor::layoutSplit()
{
    auto& split = engine->cvParamsSplit;
    // The ratio is clamped with the previous maximum. The maximum is then recomputed so that the
    // 20-pixel splitter fits under the curve editor, and the new cap applies from the next clamp.
    // Traced: content 500 high with a bar of 20 gives h 480 and a maximum of 1 - 20/480 = 0.958.
    // At a ratio of 0.5, the curve editor is 240 pixels high over the viewport.
    split.current = juce::jlimit (split.minimum, split.maximum, split.current);
    const int barHeight = engine->editorLink.editorBarHeight;
    const int h = contentRect.getHeight() - barHeight;
    if (h > 0)
        split.maximum = 1.0f - (float) splitterHeight / (float) h;

    const bool dual = engine->pageShown[2];
    if (dual)
    {
        const int c = juce::jmin (contentRect.getHeight(), (int) ((float) h * split.current));
        cvEditor.setBounds (contentRect.withHeight (juce::jmax (0, c)));
        jovView.setBounds (contentRect.withTrimmedTop (juce::jmax (0, c)));
    }
    else
    {
        // Outside page 2 both panels share the whole content area, and pageRefresh decides which
        // one is visible.
        cvEditor.setBounds (contentRect);
        jovView.setBounds (contentRect);
    }

    // On page 2 the parameters page gives up 4.5 percent of the window width to the splitter's
    // column. Its height is always 80 percent of the window height, whatever the content area's
    // height.
    const int u = dual ? (int) ((float) storedWidth * 0.045f) : 0;
    paramsEditor.setSize (juce::jmax (contentRect.getWidth() - u, 0), (int) ((float) storedHeight * 0.8f));
    if (dual)
        paramsSplitterRect = { contentRect.getRight() - u, cvEditor.getBottom(), u, splitterHeight };
}

void Quorbel_AudioProcessorEditor::placeScopeSplitter()
{
    // The scope's own size handle, in this editor's coordinates.
    const auto handle = getLocalArea (&scope, scope.sizeHandle);
    // Converts the scope's size handle into editor coordinates. With the scope off, only the y is
    // updated and the rest of the last rect stays.
    if (isOn (engine->appFolders.prefs.oscilloscope))
        scopeSplitterRect = handle;
    scopeSplitterRect.setY (handle.getY());
}

//==============================================================================
void Quorbel_AudioProcessorEditor::paint (juce::Graphics& g)
{
    // The start time feeds the paint-time reading in the FPS read-out of paintOverChildren.
    if (isOn (engine->appFolders.prefs.showFps))
        paintStartMs = juce::Time::getMillisecondCounterHiRes();
    const auto bg = skin->palette.BASE_PALETTE.Bg0;
    // The background is the skin's Bg0 at 90 percent of its brightness.
    g.fillAll (bg.withBrightness (juce::jmin (1.0f, bg.getBrightness() * 0.9f)));
}

// The dragged source's label centred on the pointer, a wire to it from where the drag began
// and, under the pointer, the outline of a parameter that takes the drop.
void Quorbel_AudioProcessorEditor::paintModulationDrag (juce::Graphics& g)
{
    const auto& drag = engine->paramPage.modDrag;
    // The flag remembers that a drag picture was drawn, so mouseDrag and mouseUp repaint once more
    // to remove it after the drag ends.
    modDragDrawn = drag.moved && drag.labelVisible;
    if (! modDragDrawn)
        return;
    const auto& colours = skin->palette.DRAG_MOD;
    // The label box and the origin are held in the parameters page's coordinates.
    const auto box = getLocalArea (&paramsEditor, drag.label);
    const auto origin = getLocalPoint (&paramsEditor, drag.origin);

    g.setColour (colours.Wire);
    g.drawLine (juce::Line<float> (origin.toFloat(), box.getCentre().toFloat()), 2.0f);
    g.setColour (colours.Shadow);
    g.fillRect (box.translated (3, 3));
    g.setColour (colours.Bg);
    g.fillRect (box);
    g.setColour (colours.Text);
    g.setFont (SkinFonts::font (skin->fontName, juce::jmax (10.0f, engine->uiScale * 11.0f), juce::Font::bold));
    g.drawText (drag.name, box.reduced (2, 1), juce::Justification::topLeft, true);

    const float W = (float) paramsEditor.getWidth(), H = (float) paramsEditor.getHeight();
    if (W > 0.0f && H > 0.0f && engine->pageShown[1])
    {
        // The pointer is normalised by the page's size before the lookup. A hit is outlined only
        // when it is not the drag's source and is automatable. The cell edges in layoutRects are
        // fractions of the page size, so they are scaled back up before conversion.
        const int target = soundops::findParamAt (*engine, (float) drag.pointer.x / W, (float) drag.pointer.y / H);
        if (target >= 0 && target != drag.sourceParam && engine->soundParams[target].automatable != 0)
        {
            const auto& r = engine->layoutRects.paramControls[target];
            const auto cell = juce::Rectangle<float>::leftTopRightBottom (r.left * W, r.top * H, r.right * W, r.bottom * H);
            g.setColour (colours.Wire);
            g.drawRect (getLocalArea (&paramsEditor, cell.toNearestInt()), 2);
        }
    }
}

// The last refusal of a curve edit, centred over the curve window on a shaded box.
void Quorbel_AudioProcessorEditor::paintWarning (juce::Graphics& g)
{
    if (warningText.isEmpty() || ! engine->pageShown[0] || ! cvEditor.isVisible())
        return;
    const auto window = getLocalArea (&cvEditor, cvEditor.mainWindow.getBounds());
    if (window.isEmpty())
        return;
    // The font is 16 times uiScale, kept between 12 and 24, so a uiScale of 1.25 gives 20.
    const auto font = SkinFonts::font (skin->fontName, juce::jlimit (12.0f, 24.0f, engine->uiScale * 16.0f), juce::Font::bold);
    juce::StringArray lines;
    lines.addLines (warningText);
    lines.trim();
    lines.removeEmptyStrings();
    int textWidth = 0;
    for (const auto& line : lines)
        textWidth = juce::jmax (textWidth, font.getStringWidth (line));
    const int lineHeight = (int) std::ceil (font.getHeight() * 1.2f);
    // The box is as wide as the widest line plus 24, and as tall as the line count times 1.2 font
    // heights plus 16. It is centred on the window and clipped to it.
    const auto box = juce::Rectangle<int> (textWidth + 24, lineHeight * lines.size() + 16)
                         .withCentre (window.getCentre())
                         .getIntersection (window);
    g.setColour (skin->palette.CVE.BASE.Shadow);
    g.fillRoundedRectangle (box.toFloat(), 6.0f);
    g.setColour (skin->palette.CVE.BASE.Warnings);
    g.setFont (font);
    g.drawFittedText (lines.joinIntoString ("\n"), box.reduced (12, 8), juce::Justification::centred, lines.size());
}

juce::String Quorbel_AudioProcessorEditor::learnBannerText() const
{
    const auto& e = *engine;
    const auto& drag = e.paramPage.modDrag;
    // A moving drag outranks learn mode, and a negative sourceParam picks the curve wording.
    if (drag.moved)
        return drag.sourceParam < 0 ? "Drag curve to a blue param to remote it. " : "Drag mod src to a blue param to remote it. ";
    if (e.matrixPick.pickActive != 0)
        return "LEARN MODE, clic a blue param, then move up/dwn ";
    return {};
}

void Quorbel_AudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // Later layers here cover earlier ones, and all of them cover the children.
    auto& e = *engine;

    // 1. The params splitter of the Dual page.
    if (e.pageShown[2])
    {
        const bool dragging = e.cvParamsSplit.dragging;
        auto fill = skin->palette.BASE_PALETTE.Grey0;
        // A hovered splitter gets a lighter outline; while it is dragged, both fill and outline
        // are lightened.
        auto outline = juce::Colour (paramsSplitterHover ? 0xff5f5f5f : 0xff202020);
        if (dragging)
        {
            fill = lightened (fill);
            outline = lightened (outline);
        }
        g.setColour (fill);
        g.fillRect (paramsSplitterRect);
        g.setColour (outline);
        g.drawRect (paramsSplitterRect, 1);
        const int mid = paramsSplitterRect.getCentreY();
        g.drawHorizontalLine (mid, (float) paramsSplitterRect.getX() + 1.0f, (float) paramsSplitterRect.getRight() - 1.0f);
    }

    // 2. A curve or modulation source dragged onto a parameter.
    paintModulationDrag (g);
    paintWarning (g);

    // 3. The learn banner over the parameters page while a target is being picked.
    //    In the page's own bounds: scrolled, the banner goes up with the page's top.
    if (const auto banner = learnBannerText(); banner.isNotEmpty() && engine->pageShown[1] && paramsEditor.isVisible())
    {
        const auto area = getLocalArea (&paramsEditor, paramsEditor.getLocalBounds());
        g.setFont (SkinFonts::font (skin->fontName, 18.0f));
        g.setColour (juce::Colour (0x80202020));
        // The banner is drawn twice: a dark copy shifted left and down, then the skin's learn
        // colour over it.
        g.drawText (banner, area.translated (-2, 2), juce::Justification::topRight, false);
        g.setColour (skin->palette.PE.LEARN.Mx_Learn_Text);
        g.drawText (banner, area, juce::Justification::topRight, false);
    }

    // 4. The drop zones while a file is dragged over the window.
    if (fileDragActive)
    {
        g.setColour (juce::Colour (0xff008000));
        g.drawRect (getLocalBounds(), 2);
        // The green frame shows for any file drag. The zones show only on pages 0 and 1, and not
        // while an earlier drop is still processing.
        if ((e.pageShown[0] || e.pageShown[1]) && ! dropProcessing)
        {
            g.setColour (juce::Colour (0xff808000));
            g.setFont (SkinFonts::font ("arial", 18.0f, juce::Font::bold | juce::Font::italic));
            g.drawText (ReferenceDropTexts::kickImportWarning, cvEditor.getBounds().reduced (50), juce::Justification::centredTop, true);

            for (int i = 0; i < 7; ++i)
            {
                const auto zone = dropZoneBounds (i);
                const bool hovered = dropZone == i;
                // Frequency cells show only for the hovered zone, and only when its first cell has
                // an area. The help text then stops 6 pixels short of them.
                const bool cells = hovered && ! dropFrequencyCellBounds (i, 0).isEmpty();
                g.setColour (juce::Colour (0x60000000));
                g.fillRoundedRectangle (zone.translated (3.0f, 3.0f), 10.0f);
                g.setColour (juce::Colour (hovered ? 0xaa404040 : 0xaa202020));
                g.fillRoundedRectangle (zone, 10.0f);
                g.setColour (juce::Colour (hovered ? 0xff20bbbb : 0xff20aaaa));
                g.setFont (SkinFonts::font ("arial", 18.0f, juce::Font::bold));
                g.drawText (ReferenceDropTexts::referenceDropChoices[i], zone.reduced (10.0f).withHeight (24.0f), juce::Justification::centredLeft, true);
                g.setFont (SkinFonts::font ("arial", 13.0f));
                auto helpArea = zone.reduced (10.0f).withTrimmedTop (28.0f);
                if (cells)
                    helpArea.setRight (dropFrequencyCellBounds (i, 0).getX() - 6.0f);
                g.drawFittedText (ReferenceDropTexts::referenceDropHelps[i], helpArea.toNearestInt(), juce::Justification::topLeft, 8);

                // The frequency cells of the hovered zone: where the file lands on them.
                if (cells)
                {
                    const auto first = dropFrequencyCellBounds (i, 0);
                    g.setColour (juce::Colour (0xff00aaaa));
                    g.setFont (SkinFonts::font ("arial", 16.0f));
                    // Zone 1 offers the pre-filter choices; the other zones offer split
                    // frequencies.
                    g.drawText (i == 1 ? "  up to frequency start:" : "  split frequency:",
                                first.withY (first.getY() - 24.0f).withHeight (22.0f), juce::Justification::centredLeft, true);
                    for (int k = 0; k < 7; ++k)
                    {
                        const auto cell = dropFrequencyCellBounds (i, k);
                        // The chosen cell is brighter while the pointer is on a cell.
                        g.setColour (juce::Colour (dropOnCell && dropChoice == k ? 0x60ffffff : 0x30ffffff));
                        g.fillRect (cell);
                        g.setColour (juce::Colour (0xff00aaaa));
                        g.drawText (i == 1 ? ReferenceDropTexts::preFilterChoices[k] : ReferenceDropTexts::splitFrequencyChoices[k],
                                    cell.reduced (4.0f, 0.0f), juce::Justification::centredLeft, true);
                    }
                }
            }
        }
    }

    // 5. The vectorizer's report over the curve layer (the curve it approximates) while its
    //    dialog is open, on whichever page it was opened.
    if (vectorizer::isOpen())
    {
        auto& layer = cvEditor.mainWindow.curveLayer;
        drawReductionReport (e.curveReduction, g, getLocalArea (&layer, layer.getLocalBounds()));
    }

    // 6. The load flash.
    if (listPresets.isVisible())
        e.editorLink.flashCounter = -1;
    if (const int n = e.editorLink.flashCounter.load(); n >= 0)
    {
        e.editorLink.flashCounter = n + 1;
        // Each paint advances the counter. Alpha fades from 0.25 at n = 0 to 0.15 at n = 6 and 0
        // at n = 15, drawn over alternating dark and tinted rows.
        const float alpha = 0.25f * juce::jlimit (0.0f, 1.0f, 1.0f - (float) n / 15.0f);
        const auto hue = juce::Colour (0.55f, 0.8f, 0.9f, alpha);
        for (int y = 0; y < getHeight(); ++y)
        {
            g.setColour (y % 2 == 0 ? juce::Colours::black.withAlpha (alpha) : hue);
            g.fillRect (0, y, getWidth(), 1);
        }
        g.setColour (hue.withAlpha (juce::jmin (1.0f, alpha * 4.0f)));
        g.drawRect (getLocalBounds(), 3);
        // The paint with n = 15 ends the flash, so it lasts 16 paints and moves forward only when
        // the editor repaints.
        if (n + 1 >= 16)
        {
            // The parameters page draws the current sound's filter display and both
            // oscillator previews again from what was loaded.
            const int sound = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
            e.sounds[sound].filterUnit.responseChanged = true;
            for (auto& preview : e.paramPage.generatorPreviews)
                preview.dirty = true;
            e.editorLink.flashCounter = -1;
            repaintAll (*this);
        }
    }

    // 7. The FPS read-out.
    if (isOn (e.appFolders.prefs.showFps))
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        // Both readings are smoothed with a factor of 0.08, so a smoothed 60 FPS meeting an
        // instant 50 becomes 59.2. When the stamps don't advance, the instant value is 0.
        paintSmoothed += ((now - paintStartMs) - paintSmoothed) * 0.08;
        fpsSmoothed += ((now > lastPaintMs ? 1000.0 / (now - lastPaintMs) : 0.0) - fpsSmoothed) * 0.08;
        lastPaintMs = now;
        const auto text = juce::String ((int) fpsSmoothed).paddedLeft ('0', 3) + " FPS ";
        const auto font = SkinFonts::font ("arial", 12.0f);
        g.setFont (font);
        const juce::Rectangle<int> area (0, -15, getWidth() - 10, getHeight());
        const int textW = font.getStringWidth (text);
        const juce::Rectangle<int> textBox (area.getRight() - textW, area.getBottom() - (int) font.getHeight(), textW, (int) font.getHeight());
        // fpsRect pads the text by 4 pixels on each side and 2 above and below. The area ends 10
        // pixels from the right and 15 from the bottom.
        fpsRect = textBox.withTrimmedLeft (-4).withTrimmedTop (-2).withWidth (textW + 8).withHeight ((int) font.getHeight() + 4);
        g.setColour (juce::Colour (0xff202020));
        g.fillRect (fpsRect);
        g.setColour (juce::Colour (0xffffff00));
        g.drawText (text, area, juce::Justification::bottomRight, false);
    }
}

// Without OpenGL the window asks its peer for its second rendering engine, where it has one.
void Quorbel_AudioProcessorEditor::parentHierarchyChanged()
{
    // A null engine ends the call.
    if (engine == nullptr || isOn (engine->appFolders.prefs.useOpenGlUi))
        return;
    if (auto* peer = getPeer(); peer != nullptr && peer->getAvailableRenderingEngines().size() > 1)
        peer->setCurrentRenderingEngine (1);
}

//==============================================================================
void Quorbel_AudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    mouseInside = true;
    bubble.enabled = true;
}

void Quorbel_AudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    // isMouseOver (true) counts children, so moving onto a child panel is not treated as leaving.
    if (isMouseOver (true))
        return;
    mouseInside = false;
    bubble.enabled = false;     // a bubble up stays to its timeout or the next move inside
}

void Quorbel_AudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    const auto p = e.getPosition();
    // A splitter that is not shown (params off the Dual page, scope switched off) takes no
    // press: its last hit area lies over other panels, and a drag there would move the
    // hidden ratio under the user's hand.
    if (engine->pageShown[2] && paramsSplitterRect.contains (p))
    {
        engine->cvParamsSplit.dragging = true;
        requestRepaint (*this, paramsSplitterRect);
    }
    if (isOn (engine->appFolders.prefs.oscilloscope) && scopeSplitterRect.contains (p))
    {
        engine->scopeSplit.dragging = true;
        requestRepaint (*this, scopeSplitterRect);
    }
    mouseIsDown = true;
    // The tracker starts from the press point, so later drag steps are measured from here.
    dragTracker.reset (e.position.x, e.position.y);
}

void Quorbel_AudioProcessorEditor::mouseDrag (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    dragTracker.update (e.position.x, e.position.y, storedWidth, storedHeight);
    auto& prefs = engine->appFolders.prefs;

    // The params splitter moves only on drags delivered to the editor itself; the scope splitter
    // moves on any drag. Both add the tracker's normalised vertical step and clamp, so a ratio of
    // 0.5 with a step of 0.02 becomes 0.52. The params split needs only layoutSplit, but the scope
    // ratio changes every frame size, so it needs resized.
    if (engine->cvParamsSplit.dragging && event.eventComponent == this)
    {
        auto& split = engine->cvParamsSplit;
        split.current = juce::jlimit (split.minimum, split.maximum, split.current + (float) dragTracker.normalisedDy);
        prefs.spliterCvParams = split.current;
        layoutSplit();
        repaintAll (*this);
    }
    else if (engine->scopeSplit.dragging)
    {
        auto& split = engine->scopeSplit;
        split.current = juce::jlimit (split.minimum, split.maximum, split.current + (float) dragTracker.normalisedDy);
        prefs.spliterScope = split.current;
        resized();
    }
    else if (isOn (prefs.showBubble))
    {
        bubble.trackMouse (e.getScreenPosition(), clock());
    }
    // The drag's wire runs across panels.
    if (engine->paramPage.modDrag.moved || modDragDrawn)
        repaintAll (*this);
}

void Quorbel_AudioProcessorEditor::mouseMove (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    if (isOn (engine->appFolders.prefs.showBubble))
        bubble.trackMouse (e.getScreenPosition(), clock());

    // Hovering shows the resize cursor and a help line. Leaving the splitter restores the cursor
    // once.
    if (event.eventComponent == this && engine->pageShown[2] && paramsSplitterRect.contains (e.getPosition()))
    {
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        paramsSplitterHover = true;
        requestRepaint (*this, paramsSplitterRect);
        engine->fireEditor (engine->onHelpText, "Splitter - adjust ratio between curve editor and params editor.", false);
    }
    else if (paramsSplitterHover)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        paramsSplitterHover = false;
        requestRepaint (*this, paramsSplitterRect);
    }
}

void Quorbel_AudioProcessorEditor::mouseUp (const juce::MouseEvent& event)
{
    const auto p = event.getEventRelativeTo (this).getPosition();
    mouseIsDown = false;
    // A modulation drag started outside the parameters page (the curve selector) drops here.
    if (engine->paramPage.modDrag.moved)
        paramsEditor.dropModulation (event.getEventRelativeTo (&paramsEditor).position);
    if (modDragDrawn)
        repaintAll (*this);
    // Both splitter drags end on release, and the hover state is dropped if the release happens
    // off the splitter.
    if (engine->cvParamsSplit.dragging)
    {
        engine->cvParamsSplit.dragging = false;
        requestRepaint (*this, paramsSplitterRect);
    }
    if (paramsSplitterHover && ! paramsSplitterRect.contains (p))
    {
        paramsSplitterHover = false;
        requestRepaint (*this, paramsSplitterRect);
    }
    if (engine->scopeSplit.dragging)
    {
        engine->scopeSplit.dragging = false;
        requestRepaint (*this, scopeSplitterRect);
    }
}

//==============================================================================
void Quorbel_AudioProcessorEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    // Only the first file counts. Its name is the text after the last backslash or slash.
    fileDragActive = true;
    fileDragPath = files[0];
    fileDragName = fileDragPath.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
    repaintAll (*this);
}

void Quorbel_AudioProcessorEditor::fileDragMove (const juce::StringArray&, int x, int y)
{
    // The import zone under the mouse and, on its frequency cells, the frequency choice;
    // frozen while the range dialog of a previous drop is up.
    if (dropProcessing)
        return;
    // Each move resets to no zone, choice 3 and not on a cell. The first zone that contains the
    // point wins, and only that zone's cells are tested.
    dropZone = -1;
    dropChoice = 3;
    dropOnCell = false;
    if (engine->pageShown[0] || engine->pageShown[1])
    {
        const juce::Point<float> p ((float) x, (float) y);
        for (int zone = 0; zone < 7 && dropZone < 0; ++zone)
            if (dropZoneBounds (zone).contains (p))
                dropZone = zone;
        for (int cell = 0; cell < 7 && dropZone >= 0; ++cell)
            if (dropFrequencyCellBounds (dropZone, cell).contains (p))
            {
                dropChoice = cell;
                dropOnCell = true;
                break;
            }
    }
    // On the parameters page: over the preview of oscillator A or B of the current sound.
    // A WAV dropped there still goes to the import zone under it, if any; other files (and
    // a WAV outside the zones) load into that oscillator.
    fileDragOverGenerator = false;
    const float W = (float) paramsEditor.getWidth(), H = (float) paramsEditor.getHeight();
    if (engine->pageShown[1] && W > 0.0f && H > 0.0f && jovView.getBounds().contains (x, y))
    {
        const auto p = paramsEditor.getLocalPoint (this, juce::Point<float> ((float) x, (float) y));
        for (int g = 0; g < 2 && ! fileDragOverGenerator; ++g)
        {
            // Preview rectangles are fractions of the page size, and empty ones are skipped.
            // Oscillator A is tested before B, and the first hit wins.
            const auto& r = engine->paramPage.oscPreviewRects[g];
            if (r.right > r.left && r.bottom > r.top && p.x >= r.left * W && p.x <= r.right * W && p.y >= r.top * H
                && p.y <= r.bottom * H)
            {
                fileDragOverGenerator = true;
                fileDragGenerator = g;
            }
        }
    }
    repaintAll (*this);
}

void Quorbel_AudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    // Leaving the window clears the drag and its zone.
    fileDragActive = false;
    dropZone = -1;
    repaintAll (*this);
}

void Quorbel_AudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first file is used. A ".wav" over a zone goes to the sample import; the test is
    // case-sensitive, so ".WAV" does not. Anything else is read as a preset of the kind its
    // extension gives, into the oscillator under the pointer, or oscillator 0.
    const auto path = files[0];
    const auto extension = extensionOf (path);
    const juce::File file (path);

    // A drop while the range dialog of the previous one is up is ignored: both would import
    // into the same sounds.
    if (extension == ".wav" && dropZone != -1 && ! dropProcessing)
        importKickFromSample (file.getFullPathName());
    else if (! dropProcessing)
        presets::readPreset (*engine, file, presetKindOfExtension (extension), true, fileDragOverGenerator ? fileDragGenerator : 0, false);

    // The drag state is cleared even when the drop was ignored.
    fileDragActive = false;
    dropZone = -1;
    repaintAll (*this);
}
