// The overlay's read-outs of values: a segment of the bar being dragged (its column and its
// two anchors' values) and the value labels of every anchor.
#include "INTERFACE/CURVE_EDITOR/CurveEditorPage.h"
#include "INTERFACE/SAMPLE/DragTracker.h"
#include "ENGINE/DataManager.h"
#include "CURVES/Curve.h"

namespace
{

    // Fills a circle of the given diameter centred on the point.
    void dot (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
    }
}

// While a segment of the bar is dragged: its column, its anchors' X (sideways) or Y values,
// and the fader boxes of a vertical drag.
void CURVE_OVERLAY::paintBarReadout (juce::Graphics& g)
{
    // Nothing is drawn without a picked bar, or while a segment's type menu is open.
    if (segmentBar == nullptr || segmentBar->pickedBar < 0 || segmentBar->typeMenuSegment >= 0)
        return;
    const auto& bar = *segmentBar;
    const Curve& c = *engine->currentCurvePtr;
    const auto& ws = engine->curveEditing.workspace;
    // Bounding by both counts keeps every index below valid in the curve and in the cached view
    // points.
    const int n = std::min ((int) ws.pointCount, (int) ws.viewPoints.size());
    // Anchors sit every third point, with two control points between them, so segment b runs from
    // anchor 3b to 3b+3; for b = 2 that is points 6 and 9.
    const int b = bar.pickedBar, first = 3 * b, second = 3 * b + 3;
    // Box b + 1 is read below, so it must exist too.
    if (b + 1 >= SEG_Manager::maxBoxes || second >= n)
        return;   // a segment past the curve's end shows nothing
    const auto& sk = skin->palette.CVE.SegBar;
    const auto text = sk.Manip_Text.getARGB();
    // cx and ex are the segment's left and right edges in the relative units used by the drawing
    // helpers.
    const float cx = centreX (bar.markerBoxes[(size_t) b]), ex = centreX (bar.markerBoxes[(size_t) b + 1]);
    const auto vpFirst = ws.viewPoints[(size_t) first], vpSecond = ws.viewPoints[(size_t) second];
    const auto pixel = [this] (const CurvePoint& p) { return juce::Point<float> (p.x * (float) width, p.y * (float) height); };
    // Without a tracker both flags are false, so the Y read-out is shown and no fader boxes are
    // drawn.
    const bool horizontal = tracker != nullptr && tracker->horizontal != 0;
    const bool vertical = tracker != nullptr && tracker->vertical != 0;

    if (horizontal)
    {
        // Inset by 0.01 on each side so the text stays inside the selection box.
        const RelativeBox box { cx + 0.01f, 0.0f, ex - 0.01f, 1.0f };
        drawRelativeText (g, box, "X: " + juce::String (c.x[first], 3), text, 0.02f, false, false, 1, 1, localBounds);
        drawRelativeText (g, box, "X: " + juce::String (c.x[second], 3), text, 0.02f, false, false, 2, 1, localBounds);
    }
    else
    {
        // Each label is placed 0.1 above its anchor and clamped so it never starts above the
        // overlay's top.
        const auto c01 = [] (float v) { return juce::jlimit (0.0f, 1.0f, v); };
        // The stored y is shown inverted, so a stored 0.25 reads "Y: 0.750".
        drawRelativeText (g, { 0.0f, c01 (vpSecond.y - 0.1f), ex - 0.01f, 1.0f }, "Y: " + juce::String (1.0f - c.y[second], 3),
                          text, 0.02f, false, false, 2, 1, localBounds);
        dot (g, pixel (vpFirst), 10.0f, sk.Points_Hilight);
        dot (g, pixel (vpFirst), 5.0f, sk.Points_Hilight);
        drawRelativeText (g, { 0.0f, c01 (vpFirst.y - 0.1f), cx - 0.01f, 1.0f }, "Y: " + juce::String (1.0f - c.y[first], 3),
                          text, 0.02f, false, false, 2, 1, localBounds);
    }
    // The selection box spans the segment and runs slightly past the top and bottom edges.
    fillRelativeRoundedBox (g, { cx, -0.02f, ex, 1.02f }, sk.Sel_Rect.getARGB(), 0.0f, sk.Sel_Rect_Border.getARGB(), 2.0f, false, localBounds);
    if (vertical)
    {
        // Thin boxes, 0.012 wide, run from just below each anchor down to the bottom, on the inner
        // side of each edge.
        fillRelativeRoundedBox (g, { ex - 0.012f, vpSecond.y + 0.015f, ex, 1.01f }, sk.Fader_Rect.getARGB(), 0.0f,
                                sk.Farder_Rect_Border.getARGB(), 1.0f, false, localBounds);
        fillRelativeRoundedBox (g, { cx, vpFirst.y + 0.015f, cx + 0.012f, 1.01f }, sk.Fader_Rect.getARGB(), 0.0f,
                                sk.Farder_Rect_Border.getARGB(), 1.0f, false, localBounds);
        drawRelativeLine (g, cx, 1.0f, cx, vpFirst.y, sk.Line.getARGB(), 3, false, localBounds);
        drawRelativeLine (g, ex, 1.0f, ex, vpSecond.y, sk.Line.getARGB(), 3, false, localBounds);
        dot (g, pixel (vpSecond), 7.0f, sk.Point_Hilight);
    }
}

// With DOTS_DATA on, every visible anchor carries its value and time, drawn from its stored
// position so the labels read the same whatever the zoom.
void CURVE_OVERLAY::paintPointLabels (juce::Graphics& g)
{
    auto& e = *engine;
    if (! e.displaySwitches[24])
        return;
    const Curve& c = *e.currentCurvePtr;
    const auto& v = e.curveEditing.viewRange;
    const double xSpan = v.xMax - v.xMin, ySpan = v.yMax - v.yMin;
    // The negated tests also reject NaN spans, which would otherwise place every label at NaN.
    if (! (xSpan > 0.0) || ! (ySpan > 0.0))
        return;
    const int s = juce::jlimit (0, DataManager::numSounds - 1, e.currentSound);
    const int curve = e.currentCurve;
    // Curve 0 and the alternate pitch curve lift the value text 0.066 higher than on other curves.
    const float m = curve == 0 || (e.altPitchCurve > 0 && curve == e.altPitchCurve) ? 0.066f : 0.0f;
    const auto colour = skin->palette.CVE.CV.Points_Datas;
    const juce::Font valueFont (skin->fontName, readoutFontHeight * 1.1f, juce::Font::plain);
    const juce::Font timeFont (skin->fontName, readoutFontHeight, juce::Font::plain);
    const float W = (float) width, H = (float) height;
    // Rounds up to count anchors; 7 points give anchors 0, 3 and 6.
    const int anchors = (c.pointCount() + 2) / 3;
    for (int i = 0; i < anchors; ++i)
    {
        const int a = 3 * i;
        const float w = (float) (1.0 - (1.0 - c.y[a] - v.yMin) / ySpan);
        // The label never sits higher than 0.09, so its text is not cut off at the top.
        float cy = std::max (w - 0.01f, 0.09f);
        float d = cy - m;
        // The anchor's x is nudged right by half a percent of the span and capped at 0.95 in curve
        // units before being mapped to the view.
        const float gx = (float) ((std::min (0.95, c.x[a] + 0.005 * v.xSpan) - v.xMin) / xSpan);
        // Anchors outside the view are skipped; written negated so NaN positions are skipped too.
        if (! (gx >= 0.0f && gx < 0.95f && w >= 0.0f && w <= 1.0f))
            continue;
        const float ex = gx + 0.075f;
        // If the time line would fall below the bottom, both lines move up by the overflow. With w
        // = 0.98, k = 1.048, so both lines rise by 0.048.
        const float k = std::max (w + 0.035f, 0.13f) + 0.033f;
        if (k > 1.0f)
        {
            cy -= k - 1.0f;
            d -= k - 1.0f;
        }
        // Labels near the right edge shift left by 1.5 times the overflow. With gx = 0.94, ex =
        // 1.015, which gives lx = 0.9175.
        const float lx = ex > 1.0f ? gx - (ex - 1.0f) * 1.5f : gx;
        const int px = (int) (W * lx);
        const auto value = e.formatCurvePointValue (s, curve, a);
        g.setFont (valueFont);
        // Two black copies, offset 2 pixels diagonally each way, form an outline behind the
        // coloured text drawn after them.
        g.setColour (juce::Colour (0xFF000000));
        g.drawMultiLineText (value, px - 2, (int) (H * d) + 2, 1000);
        g.drawMultiLineText (value, px + 2, (int) (H * d) - 2, 1000);
        g.setColour (colour);
        g.drawMultiLineText (value, px, (int) (H * d), 1000);
        g.setFont (timeFont);
        // The time goes one line below the value, at cy + 0.033, in the slightly smaller font.
        g.drawMultiLineText (e.formatCurvePointTime (s, curve, a), px, (int) (H * (cy + 0.033f)), 1000);
    }
}
