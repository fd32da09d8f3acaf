// The shape template column and the drawing area's grid layer.

#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "ENGINE/DataManager.h"

#include <cmath>

//==============================================================================
CV_SHAPES_SELECTOR::CV_SHAPES_SELECTOR() : FramePanel ("CV_SHAPES_SELECTOR") {}

// The fraction points are scaled to pixels by the component's size and joined by straight lines
// into one closed subpath. An empty list leaves the path empty.
juce::Path CV_SHAPES_SELECTOR::makeThumbnailPath (const std::vector<juce::Point<float>>& points, float width, float height)
{
    juce::Path p;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto q = juce::Point<float> (points[i].x * width, points[i].y * height);
        if (i == 0)
            p.startNewSubPath (q);
        else
            p.lineTo (q);
    }
    p.closeSubPath();
    return p;
}

void CV_SHAPES_SELECTOR::resized()
{
    const int W = getWidth(), H = getHeight();
    // The strip is the top 4% of the height and is the "<<" area that mouseDown treats as a
    // show/hide toggle.
    strip = { 0, 0, W, juce::jmax (0, (int) (0.04f * (float) H)) };
    // The cells start below d, where d = 12/H + 0.025. For example, H 600 gives d 0.045, so the
    // first cell spans y 0.055..0.1115, and each later one is 0.0615 lower.
    const float d = H > 0 ? 12.0f / (float) H + 0.025f : 0.025f;
    for (int i = 0; i < 16; ++i)
    {
        const float y1 = d + 0.01f + 0.0615f * (float) i;
        cells[(size_t) i] = { 0.0f, y1, 0.8f, y1 + 0.0565f };
    }
    // The thumbnails are stored in pixels, so any size change must rebuild them.
    buildThumbnails();
}

void CV_SHAPES_SELECTOR::buildThumbnails()
{
    thumbnails.clear();
    const float W = (float) getWidth(), H = (float) getHeight();
    // A zero-sized component gets no thumbnails, and paint then draws none.
    if (W <= 0.0f || H <= 0.0f)
        return;
    constexpr float pi = juce::MathConstants<float>::pi;
    for (int t = 0; t < 16; ++t)
    {
        const auto& c = cells[(size_t) t];
        // The inset margin shrinks with the template index: the first four templates keep the
        // widest margin, template 4 keeps a quarter of it and the rest a sixteenth.
        const float mx = t < 4 ? 0.0025f : t == 4 ? 0.000625f : 0.00015625f;
        const float my = t < 4 ? 0.005f : t == 4 ? 0.00125f : 0.0003125f;
        const float x1 = c[0] + mx, x2 = c[2] - mx, top = c[1] + my, bottom = c[3] - my;
        // Template coordinates: x 0..1 across the inset box, level 0 (bottom) to 1 (top).
        std::vector<juce::Point<float>> pts;
        // Template levels are turned upside down because y grows downward. For example, a box with
        // top 0.05 and bottom 0.1 maps level 1 to y 0.05 and level 0 to y 0.1.
        const auto add = [&] (float x, float level) { pts.push_back ({ x1 + x * (x2 - x1), bottom - level * (bottom - top) }); };
        // The level equal to 0.01 of the component height. For example, an inset box 0.05 tall
        // gives 0.2. The jmax guard prevents a division by zero on a collapsed box.
        const float floorLevel = (0.01f) / juce::jmax (1.0e-6f, bottom - top);   // 0.01 of the component's height
        // The fractional part turns a rising value into a sawtooth that repeats every whole unit.
        const auto frac = [] (float v) { return v - std::floor (v); };
        switch (t)
        {
            case 0: add (0, 0); add (0, 1); add (1, 0); break;
            case 1: add (0, 0); add (1, 1); add (1, 0); break;
            case 2: add (0, 0); add (0, 1); add (0.5f, 0); add (0.5f, 1); add (1, 0); break;
            case 3: add (0, 0); add (0.5f, 1); add (0.5f, 0); add (1, 1); add (1, 0); break;
            // Thirty-two samples run from right to left through four ramps, and the last one (k
            // 31) gives frac(4) = 0. Case 5 is the same from left to right.
            case 4: add (0, 0); for (int k = 0; k < 32; ++k) add (1.0f - (float) k / 31.0f, frac (4.0f * (float) k / 31.0f)); break;
            case 5: add (0, 0); for (int k = 0; k < 32; ++k) add ((float) k / 31.0f, frac (4.0f * (float) k / 31.0f)); break;
            // One sine cycle, starting from mid-level; case 9 draws four cycles in 32 samples.
            case 6: add (0, 0.5f); for (int k = 0; k < 16; ++k) add ((float) k / 15.0f, (std::sin (2.0f * pi * (float) k / 15.0f) + 1.0f) / 2.0f); break;
            case 7: add (0, 0.2f); add (0, 0.8f); add (0.5f, 0.8f); add (0.5f, 0.5f); add (1, 0.5f); add (1, 0.2f); break;
            case 8: add (0, 0); add (0, 0.8f); add (0.25f, 0.8f); add (0.25f, 0.4f); add (0.5f, 0.4f); add (0.5f, 0.6f);
                    add (0.75f, 0.6f); add (0.75f, 0.25f); add (1, 0.2f); add (1, 0.2f); add (1, 0); break;
            case 9: add (0, 0.5f); for (int k = 0; k < 32; ++k) add ((float) k / 31.0f, (std::sin (8.0f * pi * (float) k / 31.0f) + 1.0f) / 2.0f); break;
            case 10: case 11: case 12: case 13:
            {
                add (0, 0);
                for (int k = 0; k < 16; ++k)
                {
                    const float u = (float) k / 15.0f;
                    // The four curves are fourth powers of u or of 1-u, mirrored by 1 minus the
                    // power. They are lifted above floorLevel, so t 10 at u 1 (shape 0) still sits
                    // at floorLevel rather than at the bottom.
                    const float shape = t == 10 ? std::pow (1.0f - u, 4.0f) : t == 11 ? std::pow (u, 4.0f)
                                      : t == 12 ? 1.0f - std::pow (u, 4.0f) : 1.0f - std::pow (1.0f - u, 4.0f);
                    add (u, floorLevel + (1.0f - floorLevel) * shape);
                }
                add (1, 0);
                break;
            }
            case 14: add (0, 0.2f); add (0.33f, 0.8f); add (0.66f, 0.2f); add (1, 0.8f); add (1, 0.2f); add (1, 0.2f); break;
            default: add (0, 0.2f); add (0, 0.5f); add (1, 0.5f); add (1, 0.2f); break;
        }
        // The path is built in component pixels because the cell fractions are fractions of the
        // whole component.
        thumbnails.add (makeThumbnailPath (pts, W, H));
    }
}

void CV_SHAPES_SELECTOR::paint (juce::Graphics& g)
{
    const auto& pal = skin->palette;
    g.fillAll (pal.BASE_PALETTE.Bg0);
    g.setColour (pal.BASE_PALETTE.Grey3);
    g.drawRect (strip, 1);
    // The font is 60% of the strip height, limited to 8..12.
    g.setFont (curvepage::boldFont (*skin, juce::jlimit (8.0f, 12.0f, (float) strip.getHeight() * 0.6f)));
    g.drawText ("<<", strip, juce::Justification::centred, false);

    const float W = (float) getWidth(), H = (float) getHeight();
    for (int i = 0; i < 16; ++i)
    {
        const auto& c = cells[(size_t) i];
        const auto r = juce::Rectangle<float> (c[0] * W, c[1] * H, (c[2] - c[0]) * W, (c[3] - c[1]) * H).toNearestInt();
        g.setColour (curvepage::darkened (pal.CVE.SHAPES.Bg));
        g.fillRect (r);
        g.setColour (pal.CVE.SHAPES.Border);
        g.drawRect (r, 1);
        // The pressed cell is drawn again over its normal fill and border.
        if (i == pressedTemplate)
        {
            g.setColour (pal.CVE.SHAPES.Bg_On);
            g.fillRect (r);
            g.setColour (pal.CVE.SHAPES.Border_On);
            g.drawRect (r, 1);
        }
    }
    const auto picto = pal.CVE.SHAPES.Picto_Fill;
    // The thumbnail colour is the pictogram fill at half saturation, darkened.
    const auto fill = curvepage::darkened (juce::Colour (picto.getHue(), picto.getSaturation() * 0.5f, picto.getBrightness(), picto.getFloatAlpha()));
    g.setColour (fill);
    // Thumbnails are drawn after every cell, so no cell fill covers them.
    for (const auto& p : thumbnails)
        g.fillPath (p);
    // The hover outline is shown only while the pointer is inside, because mouseExit clears
    // mouseInside.
    if (mouseInside && hoveredTemplate >= 0)
    {
        const auto& c = cells[(size_t) hoveredTemplate];
        g.setColour (pal.CVE.SHAPES.Over);
        g.drawRect (juce::Rectangle<float> (c[0] * W, c[1] * H, (c[2] - c[0]) * W, (c[3] - c[1]) * H).toNearestInt(), 1);
    }
}

void CV_SHAPES_SELECTOR::mouseEnter (const juce::MouseEvent&)
{
    mouseInside = true;
    repaint();
    if (engine != nullptr)
        engine->fireEditor (engine->onHelpText, juce::String ("Cv Shapes preset| quick templates can drag and drop to segments "), false);
}

void CV_SHAPES_SELECTOR::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    repaint();
}

void CV_SHAPES_SELECTOR::mouseMove (const juce::MouseEvent& e)
{
    if (! mouseInside || getHeight() <= 0)
        return;
    // The hover index splits the whole height into 16 equal bands, not the cell layout. For
    // example, H 640 and y 100 give 2.5, which becomes band 2.
    const int hovered = juce::jlimit (0, 15, (int) ((float) (int) e.position.y / (float) getHeight() * 16.0f));
    if (hovered != hoveredTemplate)
    {
        hoveredTemplate = hovered;
        repaint();
    }
}

void CV_SHAPES_SELECTOR::mouseDown (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;
    // A press on the strip flips the show preference and asks the parent to lay out again. The
    // return keeps it from also pressing a template.
    if (strip.contains (e.getPosition()))
    {
        auto& v = engine->appFolders.prefs.showCvShapes;
        v = ! (bool) v.getValue();
        if (auto* page = getParentComponent())
            page->resized();
        return;
    }
    const float W = (float) getWidth(), H = (float) getHeight();
    const float fx = e.position.x / W, fy = e.position.y / H;
    for (int i = 0; i < 16; ++i)
    {
        const auto& c = cells[(size_t) i];
        // The first cell that contains the press fraction becomes the pressed template and starts
        // the page's shape drag.
        if (fx >= c[0] && fx < c[2] && fy >= c[1] && fy < c[3])
        {
            pressedTemplate = i;
            engine->curvePage.shapeDrag.active = true;
            // The cell area is clipped to the component, so the snapshot never asks for pixels
            // outside it.
            const auto area = juce::Rectangle<int> ((int) (W * c[0]), (int) (H * c[1]), (int) ((c[2] - c[0]) * W), (int) ((c[3] - c[1]) * H))
                                  .getIntersection (getLocalBounds());
            if (! area.isEmpty())
            {
                auto snap = createComponentSnapshot (area, true, 1.0f).convertedToFormat (juce::Image::ARGB);
                // The snapshot is doubled in size and recoloured pixel by pixel. Pixels with green
                // at or above 80 get one colour in each picture, and every other pixel a faint
                // one.
                dragPicture = snap.rescaled (snap.getWidth() * 2, snap.getHeight() * 2);
                shadowPicture = dragPicture.createCopy();
                for (int y = 0; y < dragPicture.getHeight(); ++y)
                    for (int x = 0; x < dragPicture.getWidth(); ++x)
                    {
                        const bool lit = dragPicture.getPixelAt (x, y).getGreen() >= 80;
                        dragPicture.setPixelAt (x, y, juce::Colour (lit ? 0x8000AAAAu : 0x20000000u));
                        shadowPicture.setPixelAt (x, y, juce::Colour (lit ? 0x40202020u : 0x20000000u));
                    }
            }
            repaint();
            return;
        }
    }
}

void CV_SHAPES_SELECTOR::mouseUp (const juce::MouseEvent&)
{
    // A release clears the pressed cell and the cursor. The parent is repainted as well.
    pressedTemplate = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

//==============================================================================
juce::String BACKGROUND_N_GRID::noteValueLabel (double beats)
{
    // Positions of a quarter note's parts. 3/8 and 3/4 of a beat are dotted values and are
    // named so ("1/16.", "1/8."), not by the triplet fractions "1/12" and "1/6", which are
    // other positions.
    switch ((int) std::round (beats * 64.0))
    {
        // beats is scaled by 64, so a 1/128 note (1/32 of a beat) is 2. For example, 0.75 beats is
        // 48, which reads "1/8.".
        case 2: return "1/128";
        case 4: return "1/64";
        case 8: return "1/32";
        case 16: return "1/16";
        case 24: return "1/16.";
        case 32: return "1/8";
        case 48: return "1/8.";
        case 64: return "1/4";
        case 128: return "1/2";
        case 256: return "1/1";
        case 512: return "2/1";
        case 1024: return "4/1";
        case 2048: return "8/1";
        case 4096: return "16/1";
        // Any other position returns an empty string, and paintGrid then draws no label for that
        // column.
        default: return {};
    }
}

void BACKGROUND_N_GRID::paint (juce::Graphics& g)
{
    const auto& pal = skin->palette;
    // The background is filled before the engine check, so a page without an engine still shows
    // it.
    g.fillAll (pal.CVE.GRID.Bg);
    if (engine == nullptr)
        return;
    const int W = getWidth(), H = getHeight();
    // This slight scale about the centre shrinks everything painted after it.
    g.addTransform (juce::AffineTransform::scale (0.995f, 0.985f, (float) W / 2.0f, (float) H / 2.0f - 1.0f));

    // e is 4% of the height and f 1% of the width; the shadow bands run along all four edges, with
    // some drawn twice at small offsets.
    const int e = (int) (0.04 * H), f = (int) (0.01 * W);
    g.setColour (pal.CVE.BASE.Shadow);
    for (const auto& r : { juce::Rectangle<int> (0, 0, W, e), { 0, 0, f, H }, { 0, -7, W, e }, { 0, -11, W, e },
                           { 0, H - e, W, e }, { 0, H - e - 4, W, e }, { W - f, 0, f, H }, { W - f - 4, 0, f, H } })
        g.fillRect (r);

    paintGrid (g);

    // The sound and curve indices are clamped to 0..3 and 0..15 before curveNames is indexed.
    const int s = juce::jlimit (0, 3, engine->currentSound), n = juce::jlimit (0, 15, engine->currentCurve);
    g.setColour (pal.CVE.GRID.Cv_Name);
    g.setFont (curvepage::boldFont (*skin, engine->uiScale * 20.0f, true));
    g.drawText (engine->curveNames[s][n] + " ", juce::Rectangle<int> (10, 10, W - 20, H - 20), juce::Justification::bottomLeft, true);
}

void BACKGROUND_N_GRID::paintGrid (juce::Graphics& g)
{
    const auto& pal = skin->palette;
    const auto& grid = engine->curveEditing.timeGrid;
    const auto& settings = engine->gridSettings;
    const auto& view = engine->curveEditing.viewRange;
    const float W = (float) getWidth(), H = (float) getHeight();

    // The stored label height is clamped to 11..13 on every paint.
    labelFontHeight = juce::jlimit (11.0f, 13.0f, labelFontHeight);
    const auto lines = pal.CVE.GRID.Lines;
    const auto lineColour = lines.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (lines.getAlpha() * 0.5f)));
    // An xIndex of 0 turns off the time grid, so the vertical lines, bar shading and column labels
    // are skipped while the rows are still drawn.
    const bool timeGrid = settings.xIndex > 0;
    // The column bounds are clamped to the array capacity before verticalLines is indexed.
    const int first = juce::jlimit (0, TimeGrid::maxColumns, (int) grid.firstColumn);
    const int end = juce::jlimit (0, TimeGrid::maxColumns, (int) grid.endColumn);
    const int step = juce::jmax (1, (int) grid.columnStep);

    if (timeGrid)
        for (int i = first; i < end; ++i)
        {
            if (i % step != 0)
                continue;
            const auto& r = grid.verticalLines[(size_t) i];
            const int x = (int) (W * r[0]);
            g.setColour (lineColour);
            g.fillRect (x, 0, 1, (int) H);
            g.setColour (pal.CVE.GRID.Ruler);
            // Ruler-coloured ticks run from the top down to r[5] and from r[7] to the bottom, over
            // the faint full-height line.
            g.fillRect (x, 0, 1, (int) (H * r[5]));
            const int y7 = (int) (H * r[7]);
            g.fillRect (x, y7, 1, (int) H - y7);
        }

    const int firstRow = juce::jlimit (0, TimeGrid::maxRows, (int) grid.firstRow);
    const int endRow = juce::jlimit (0, TimeGrid::maxRows, (int) grid.endRow);
    for (int j = firstRow; j < endRow; ++j)
    {
        const auto& r = grid.horizontalLines[(size_t) j];
        const int y = (int) (H * r[1]);
        g.setColour (lineColour);
        g.fillRect (0, y, (int) W, 1);
        g.setColour (pal.CVE.GRID.Ruler);
        // The rows get the same ruler ticks, from the left edge to r[4] and from r[6] to the right
        // edge.
        g.fillRect (0, y, (int) (W * r[4]), 1);
        const int x6 = (int) (W * r[6]);
        g.fillRect (x6, y, (int) W - x6, 1);
    }

    g.setFont (juce::Font ("arial", labelFontHeight, juce::Font::plain));
    g.setColour (pal.CVE.GRID.Ruler);
    // A row label goes on every eighth of the row count, twice as often when less than half the
    // height is in view. For example, 64 rows give every 8th row, or every 4th when ySpan is 0.4.
    int rowStep = (int) (grid.rows * 0.125);
    if (view.ySpan < 0.5)
        rowStep /= 2;
    rowStep = juce::jmax (1, rowStep);
    for (int j = firstRow; j < endRow; ++j)
    {
        if (j % rowStep != 0)
            continue;
        const auto& r = grid.horizontalLines[(size_t) j];
        const auto box = juce::Rectangle<float> (0.967f * W, H * r[1], 0.03f * W, H * 0.04f);
        // The label is the row count times r[9], rounded.
        g.drawText (juce::String (juce::roundToInt (grid.rows * r[9])), box, juce::Justification::bottomRight, false);
    }

    if (! timeGrid)
        return;

    // Bar shading over the lines, ticks and row labels: the first half of every group of L
    // columns.
    {
        const bool triplet = settings.xTriplet[juce::jlimit (0, GridSettings::numDivisions - 1, (int) settings.xIndex)];
        // A group is 12 steps long for a triplet grid and 8 otherwise, and its first half is
        // shaded.
        const int L = (triplet ? 12 : 8) * step;
        g.setColour (pal.CVE.GRID.Checker);
        // The loop starts half a group early, so a group that begins before the first visible
        // column is still shaded. For example, with step 1, L 8 and first 10, it starts at 6 and
        // shades columns 8..12.
        for (int i = juce::jlimit (0, TimeGrid::maxColumns, first - L / 2); i < end; ++i)
        {
            if (i % step != 0 || i % L != 0)
                continue;
            const float x1 = W * juce::jlimit (0.0f, 1.0f, grid.verticalLines[(size_t) i][0]);
            const int other = i + L / 2;
            // When the half-group ends past the visible columns, the shading runs to the right
            // edge.
            const float x2 = other >= end || other >= TimeGrid::maxColumns ? W : W * juce::jlimit (0.0f, 1.0f, grid.verticalLines[(size_t) other][0]);
            if (x2 > x1)
                g.fillRect (juce::Rectangle<float> (x1, 0.0f, x2 - x1, H));
        }
    }

    // Column labels.
    g.setColour (pal.CVE.GRID.Text);
    // A column label goes on every sixteenth of the column count, twice as often when less than
    // 0.75 of the width is in view.
    int labelStep = (int) (grid.columns / 16);
    if (view.xSpan < 0.75)
        labelStep /= 2;
    labelStep = juce::jmax (1, labelStep);
    // Curves 4 and 5 show r[9] with two decimals top and bottom; every other curve shows a note
    // name and a time in ms.
    const bool unitAxis = engine->currentCurve == 4 || engine->currentCurve == 5;
    const double msPerBeat = engine->timing.msPerBeat;
    bool shiftedBottom = false;
    for (int i = juce::jlimit (0, TimeGrid::maxColumns, juce::jmax (0, first - 4 * step)); i < end; ++i)
    {
        if (i % step != 0 || i % labelStep != 0)
            continue;
        const auto& r = grid.verticalLines[(size_t) i];
        float a = r[0] + 0.005f;
        float topY1 = 0.01f, topY2 = juce::jmax (0.04f, 15.0f / H);
        // A label that would start at or beyond the right edge is moved left and its top box
        // lowered. shiftedBottom stays set, so this label and every later one raise their bottom
        // boxes.
        if (a >= 1.0f)
        {
            a -= 0.045f;
            topY1 = 0.035f;
            topY2 = juce::jmax (0.04f, 15.0f / H) + 0.025f;
            shiftedBottom = true;
        }
        const float bottomY1 = shiftedBottom ? 0.915f : 0.94f, bottomY2 = shiftedBottom ? 0.975f : 1.0f;
        const auto topBox = juce::Rectangle<float> (a * W, topY1 * H, 0.1f * W, (topY2 - topY1) * H);
        const auto bottomBox = juce::Rectangle<float> (a * W, bottomY1 * H, 0.1f * W, (bottomY2 - bottomY1) * H);
        juce::String top, bottom;
        if (unitAxis)
            top = bottom = juce::String (r[9], 2);
        else
        {
            top = noteValueLabel (r[9]);
            // A column with no note name gets neither its top nor its bottom label.
            if (top.isEmpty())
                continue;
            // The time is beats times msPerBeat. For example, 0.5 beats at 500 ms per beat reads
            // "250 ms".
            bottom = juce::String (juce::roundToInt (r[9] * msPerBeat)) + " ms";
        }
        g.drawText (top, topBox, juce::Justification::bottomLeft, false);
        // The bottom labels are left out while page 2 is shown.
        if (! engine->pageShown[2])
            g.drawText (bottom, bottomBox, juce::Justification::bottomLeft, false);
    }
}
