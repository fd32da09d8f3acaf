/*
 * Turns hue-saturation-lightness colours into packed ARGB values, and paints boxes, text, lines
 * and markers whose coordinates are fractions of an area's width and height. Each painter
 * multiplies the fractions by the area's size, sets its colour on the graphics context and then
 * draws. The helpers in the anonymous namespace hold the shared size gate, justification table,
 * line checks and rounding. hslToRgbFloats is the single colour path: hslToArgb, hslaToArgb and
 * hslaToColour all pass through it and then through argbFromFloats.
 */
#include "INTERFACE/SKIN/DrawingHelpers.h"
#include "INTERFACE/SKIN/SkinFonts.h"

#include <cmath>

namespace
{
    // Clamps to 0..1; used for lightness and for the alpha returned by the conversion.
    float unitLimited (float v) { return juce::jlimit (0.0f, 1.0f, v); }

    // Scaled by 255 and truncated toward zero; kept within one byte, so a channel out of
    // range never carries into its neighbour or turns negative.
    uint32_t toByte (float v)
    {
        const auto scaled = (int) (v * 255.0f);
        return (uint32_t) juce::jlimit (0, 255, scaled);
    }

    // Nearest integer, halves to even (the default rounding mode).
    int roundHalfEven (float v) { return (int) std::nearbyint (v); }

    // A box is drawn only when its pixel width and height both lie strictly between 0.5 and 2048.
    // A reversed box (x1 < x0) gives a negative width and fails, and so does a NaN. Example: on an
    // area 800 wide, x 0.1..0.2 gives 80 pixels and passes, while x 0.2..0.1 gives -80 and is
    // skipped.
    bool boxPassesSizeGate (float width, float height)
    {
        return width > 0.5f && width < 2048.0f && height > 0.5f && height < 2048.0f;
    }

    // Maps the horizontal code (0 centre, 1 left, 2 right) and the vertical code (0 centre, 1 top,
    // 2 bottom) to a JUCE justification. Codes outside those values, and horizontal 0 with
    // vertical 0, give centred. Example: horizontal 2 with vertical 1 gives topRight.
    juce::Justification textJustification (int horizontal, int vertical, bool caption)
    {
        using J = juce::Justification;
        // Captions treat a bottom placement as centred whatever the horizontal code, so horizontal
        // 1 with vertical 2 is centred, not bottomLeft.
        if (caption && vertical == 2)
            return J::centred;

        switch (horizontal)
        {
            case 0:
                if (vertical == 1) return J::centredTop;
                if (vertical == 2) return J::centredBottom;
                return J::centred;
            case 1:
                if (vertical == 0) return J::centredLeft;
                if (vertical == 1) return J::topLeft;
                if (vertical == 2) return J::bottomLeft;
                return J::centred;
            case 2:
                if (vertical == 0) return J::centredRight;
                if (vertical == 1) return J::topRight;
                if (vertical == 2) return J::bottomRight;
                return J::centred;
            default:
                return J::centred;
        }
    }

    // Shared body of text and caption drawing: converts the box to pixels, picks an Arial font in
    // the requested style and draws one line of text into the box.
    void drawTextLine (juce::Graphics& g, const RelativeBox& box, const juce::String& text, uint32_t colour,
                       float relativeTextHeight, bool bold, bool italic, juce::Justification justification,
                       const juce::Rectangle<int>& area)
    {
        const float W = (float) area.getWidth(), H = (float) area.getHeight();
        const float x = box.x0 * W, y = box.y0 * H;
        const float w = (box.x1 - box.x0) * W, h = (box.y1 - box.y0) * H;
        // Written as a negated positive test so that a NaN width or height is rejected too;
        // zero-size or reversed boxes draw nothing.
        if (! (w > 0.0f && h > 0.0f) || std::isnan (x) || std::isnan (y))
            return;

        g.setColour (juce::Colour (colour));
        // The font height is twice the relative height times the area height, computed in double,
        // and does not depend on the box's own height. Example: relative height 0.02 on a
        // 500-pixel-tall area gives a 20-pixel font.
        const auto height = (float) (2.0 * (double) relativeTextHeight * (double) H);
        int style = juce::Font::plain;
        if (bold)   style |= juce::Font::bold;
        if (italic) style |= juce::Font::italic;
        g.setFont (SkinFonts::font ("arial", height, style));
        // The final true makes drawText shorten text that does not fit the box with an ellipsis
        // instead of letting it overflow.
        g.drawText (text, juce::Rectangle<float> (x, y, w, h), justification, true);
    }

    // The two straight cases of a pixel-snapped line; anything else draws nothing.
    void drawSnappedLine (juce::Graphics& g, float x0, float y0, float x1, float y1, float W, float H)
    {
        // Vertical case: a 1-pixel-wide column at the truncated x, filled only when y1 lies below
        // y0, so an upward or zero-length line draws nothing. Thickness plays no part here.
        // Example: x 0.5 on an area 301 wide fills from x 150.
        if (x0 == x1)
        {
            const float top = y0 * H, bottom = y1 * H;
            if (bottom > top)
                g.fillRect (juce::Rectangle<float> (std::trunc (x0 * W), top, 1.0f, bottom - top));
        }
        else if (y0 == y1)
        {
            // Mirrors the vertical case: only left-to-right lines are drawn, as a 1-pixel row at
            // the truncated y.
            const float left = x0 * W, right = x1 * W;
            if (right > left)
                g.fillRect (juce::Rectangle<float> (left, std::trunc (y0 * H), right - left, 1.0f));
        }
    }

    // Common body of drawRelativeLine and drawRelativeHairline. Snapped lines go to
    // drawSnappedLine with no range check. Unsnapped lines are drawn only when both ends lie
    // inside the area, and at least 1 pixel thick, so a thickness of 0 or less still gives a
    // 1-pixel line.
    void drawLineChecked (juce::Graphics& g, float x0, float y0, float x1, float y1, uint32_t colour,
                          int thickness, bool pixelSnapped, const juce::Rectangle<int>& area)
    {
        const float W = (float) area.getWidth(), H = (float) area.getHeight();
        g.setColour (juce::Colour (colour));
        if (pixelSnapped)
        {
            drawSnappedLine (g, x0, y0, x1, y1, W, H);
            return;
        }

        const float X0 = x0 * W, Y0 = y0 * H, X1 = x1 * W, Y1 = y1 * H;
        // The end point's y must lie at least one pixel down.
        if (X0 >= 0.0f && X0 <= W && X1 >= 0.0f && X1 <= W && Y0 >= 0.0f && Y0 <= H && Y1 >= 1.0f && Y1 <= H)
            g.drawLine (X0, Y0, X1, Y1, (float) juce::jmax (1, thickness));
    }
}

//==============================================================================
ArgbFloats hslToRgbFloats (HslColour& colour)
{
    // The hue is wrapped into 0..360 by whole turns; for example, -30 becomes 330 and 725 becomes
    // 5. Exactly 360 is kept, and in the last branch below it gives the same colour as 0.
    float h = colour.hue;
    // A hue that is not a finite number would never come into range.
    if (std::isfinite (h))
    {
        while (h < 0.0f)   h += 360.0f;
        while (h > 360.0f) h -= 360.0f;
    }
    // The wrapped hue is stored back into the caller's colour, which is why the parameter is a
    // non-const reference.
    colour.hue = h;

    float r, gr, b;
    // Each third of the circle ramps two channels, one falling from 2 to 0 and one rising from 0
    // to 2 over 120 degrees, then clipped to 1 below. Example: hue 60 gives red 1, green 1, blue
    // 0; hue 180 gives red 0, green 1, blue 1.
    if (h < 120.0f)      { r = (120.0f - h) / 60.0f; gr = h / 60.0f;            b = 0.0f; }
    else if (h < 240.0f) { r = 0.0f;                 gr = (240.0f - h) / 60.0f; b = (h - 120.0f) / 60.0f; }
    else                 { r = (h - 240.0f) / 60.0f; gr = 0.0f;                 b = (360.0f - h) / 60.0f; }
    r = juce::jmin (r, 1.0f);
    gr = juce::jmin (gr, 1.0f);
    b = juce::jmin (b, 1.0f);

    // Saturation at most 1 and lightness within 0..1: painters scale them by skin multipliers
    // (the parameters page's saturation multiplier goes up to 3), and past them a channel
    // leaves 0..1. A negative saturation is taken as given: it makes a valid colour.
    const float s = juce::jmin (colour.saturation, 1.0f);
    const float l = unitLimited (colour.lightness);
    // saturate moves a channel between grey (1 when s is 0) and twice its value (when s is 1).
    // lighten then maps 0..2 onto black..channel below lightness 0.5 and onto channel..white above
    // it. Example: hue 60, s 1, l 0.5 gives 1, 1, 0, and with l 0.25 it gives 0.5, 0.5, 0. With s
    // 0 every channel equals l.
    auto saturate = [s] (float c) { return 2.0f * s * c + (1.0f - s); };
    auto lighten = [l] (float c) { return l < 0.5f ? c * l : c * (1.0f - l) + 2.0f * l - 1.0f; };

    // Only alpha is clamped here; the colour channels are returned as computed and are brought to
    // byte range in argbFromFloats.
    return { unitLimited (colour.alpha), lighten (saturate (r)), lighten (saturate (gr)), lighten (saturate (b)) };
}

uint32_t argbFromFloats (float alpha, float red, float green, float blue)
{
    // Each byte comes from toByte, so 0.5 becomes 127 and 1.2 becomes 255; since no byte exceeds
    // 255, the additions never overlap.
    return (toByte (alpha) << 24) + (toByte (red) << 16) + (toByte (green) << 8) + toByte (blue);
}

uint32_t hslToArgb (const HslColour& colour)
{
    // Converts a copy, because hslToRgbFloats writes the wrapped hue back into its argument.
    HslColour c = colour;
    const auto f = hslToRgbFloats (c);
    return argbFromFloats (f.alpha, f.red, f.green, f.blue);
}

uint32_t hslaToArgb (float hue, float saturation, float lightness, float alpha)
{
    // The brace order follows HslColour's fields (alpha, hue, saturation, lightness), not this
    // function's parameter order.
    return hslToArgb ({ alpha, hue, saturation, lightness });
}

juce::Colour hslaToColour (float hue, float saturation, float lightness, float alpha)
{
    return juce::Colour (hslaToArgb (hue, saturation, lightness, alpha));
}

//==============================================================================
void fillRelativeRoundedBox (juce::Graphics& g, const RelativeBox& box, uint32_t fill, float cornerSize,
                             uint32_t outline, float outlineThickness, bool floatMode, const juce::Rectangle<int>& area)
{
    // The box is scaled to pixels first; the size gate then rejects empty, reversed, tiny or
    // oversized boxes before any colour is set.
    const float W = (float) area.getWidth(), H = (float) area.getHeight();
    const float X = box.x0 * W, Y = box.y0 * H;
    const float BW = (box.x1 - box.x0) * W, BH = (box.y1 - box.y0) * H;
    if (! boxPassesSizeGate (BW, BH))
        return;

    g.setColour (juce::Colour (fill));
    // Float mode draws at exact fractional positions and honours cornerSize; a corner size of 0 or
    // less gives square corners.
    if (floatMode)
    {
        const juce::Rectangle<float> r (X, Y, BW, BH);
        if (cornerSize > 0.0f)
            g.fillRoundedRectangle (r, cornerSize);
        else
            g.fillRect (r);

        // An outline colour of 0 skips the outline; any other colour is drawn after the fill, over
        // the same rectangle.
        if (outline != 0)
        {
            g.setColour (juce::Colour (outline));
            if (cornerSize > 0.0f)
                g.drawRoundedRectangle (r, cornerSize, outlineThickness);
            else
                g.drawRect (r, outlineThickness);
        }
        return;
    }

    // Integer mode rounds position and size each on its own, halves to even, and ignores
    // cornerSize. Example: X 10.5 with width 20.5 gives x 10 and width 20, while X 11.5 gives 12.
    const juce::Rectangle<int> r (roundHalfEven (X), roundHalfEven (Y), roundHalfEven (BW), roundHalfEven (BH));
    g.fillRect (r);
    if (outline != 0)
    {
        g.setColour (juce::Colour (outline));
        // The outline thickness is truncated to whole pixels here, so 1.9 draws 1 pixel.
        g.drawRect (r, (int) outlineThickness);
    }
}

void fillRelativeBox (juce::Graphics& g, const RelativeBox& box, uint32_t fill, uint32_t outline,
                      float outlineThickness, bool floatMode, const juce::Rectangle<int>& area)
{
    // A plain box is a rounded box with corner size 0.
    fillRelativeRoundedBox (g, box, fill, 0.0f, outline, outlineThickness, floatMode, area);
}

void drawRelativeText (juce::Graphics& g, const RelativeBox& box, juce::String text, uint32_t colour,
                       float relativeTextHeight, bool bold, bool italic, int horizontal, int vertical,
                       const juce::Rectangle<int>& area)
{
    drawTextLine (g, box, text, colour, relativeTextHeight, bold, italic,
                  textJustification (horizontal, vertical, false), area);
}

void drawRelativeCaption (juce::Graphics& g, const RelativeBox& box, juce::String text, uint32_t colour,
                          float relativeTextHeight, bool bold, bool italic, int horizontal, int vertical,
                          const juce::Rectangle<int>& area)
{
    // Differs from drawRelativeText only in passing true, which turns a bottom placement into
    // centred.
    drawTextLine (g, box, text, colour, relativeTextHeight, bold, italic,
                  textJustification (horizontal, vertical, true), area);
}

void drawRelativeLine (juce::Graphics& g, float x0, float y0, float x1, float y1, uint32_t colour,
                       int thickness, bool pixelSnapped, const juce::Rectangle<int>& area)
{
    drawLineChecked (g, x0, y0, x1, y1, colour, thickness, pixelSnapped, area);
}

void drawRelativeHairline (juce::Graphics& g, float x0, float y0, float x1, float y1, uint32_t colour,
                           bool pixelSnapped, const juce::Rectangle<int>& area)
{
    // A hairline is a line of thickness 1 through the same bounds checks.
    drawLineChecked (g, x0, y0, x1, y1, colour, 1, pixelSnapped, area);
}

void drawRelativeSegment (juce::Graphics& g, RelativeXY a, RelativeXY b, uint32_t colour,
                          int thickness, bool pixelSnapped, const juce::Rectangle<int>& area)
{
    // Unlike drawRelativeLine, unsnapped segments are drawn without checking that their ends lie
    // inside the area.
    const float W = (float) area.getWidth(), H = (float) area.getHeight();
    g.setColour (juce::Colour (colour));
    if (pixelSnapped)
        drawSnappedLine (g, a.x, a.y, b.x, b.y, W, H);
    else
        g.drawLine (a.x * W, a.y * H, b.x * W, b.y * H, (float) juce::jmax (1, thickness));
}

void drawRelativeMarker (juce::Graphics& g, RelativeXY centre, uint32_t colour, float size, bool round,
                         const juce::Rectangle<int>& area)
{
    // Negative sizes clamp to 0. The size is in pixels, not a fraction, and the shape is centred
    // on the point.
    const float s = juce::jmax (0.0f, size);
    const float cx = centre.x * (float) area.getWidth(), cy = centre.y * (float) area.getHeight();
    g.setColour (juce::Colour (colour));
    if (round)
        g.fillEllipse ((float) ((double) cx - s / 2.0), (float) ((double) cy - s / 2.0), s, s);
    else
        g.fillRect (juce::Rectangle<float> (cx - s / 2.0f, cy - s / 2.0f, s, s));
}

void fillRelativeSquare (juce::Graphics& g, float x, float y, uint32_t colour, float side,
                         const juce::Rectangle<int>& area)
{
    g.setColour (juce::Colour (colour));
    // The side is in pixels and, unlike the marker's size, is not clamped.
    g.fillRect (juce::Rectangle<float> (x * (float) area.getWidth() - side / 2.0f,
                                        y * (float) area.getHeight() - side / 2.0f, side, side));
}

void drawRelativeCircle (juce::Graphics& g, RelativeXY centre, float diameter, float thickness,
                         uint32_t colour, const juce::Rectangle<int>& area)
{
    const float W = (float) area.getWidth(), H = (float) area.getHeight();
    // The diameter is a fraction of the area's width only, so the ring stays circular on a
    // non-square area. Example: 0.1 on an area 400 wide gives 40 pixels.
    const float s = diameter * W;
    g.setColour (juce::Colour (colour));
    g.drawEllipse (centre.x * W - s / 2.0f, centre.y * H - s / 2.0f, s, s, thickness);
}

void drawDebugDot (juce::Graphics& g, RelativeXY centre, float diameter, const juce::Rectangle<int>& area)
{
    // The diameter is in pixels and clamps at 0; the colour is fixed, so it ignores the skin.
    const float s = juce::jmax (0.0f, diameter);
    g.setColour (juce::Colour (0xaa00ffffu));
    g.fillEllipse (centre.x * (float) area.getWidth() - s / 2.0f, centre.y * (float) area.getHeight() - s / 2.0f, s, s);
}

//==============================================================================
juce::Rectangle<float> relativeToFloatRect (const RelativeBox& box, float W, float H)
{
    // Left and top take the smaller ends, but width and height run from them to x1 and y1, so a
    // reversed extent gets 0. Example: with W 400, x0 0.25 and x1 0.5 give left 100 and width 100;
    // swapped, they give left 100 and width 0.
    const float left = juce::jmin (box.x0 * W, box.x1 * W);
    const float top = juce::jmin (box.y0 * H, box.y1 * H);
    return { left, top, box.x1 * W - left, box.y1 * H - top };
}

juce::Rectangle<int> relativeToPixelRect (const RelativeBox& box, float W, float H)
{
    const auto r = relativeToFloatRect (box, W, H);
    // x, y, width and height are rounded one by one, so the right edge can land one pixel away
    // from rounding that edge directly.
    return { roundHalfEven (r.getX()), roundHalfEven (r.getY()), roundHalfEven (r.getWidth()), roundHalfEven (r.getHeight()) };
}

juce::Rectangle<int> relativeToPixelRect (const RelativeBox& box, const juce::Rectangle<int>& area)
{
    return relativeToPixelRect (box, (float) area.getWidth(), (float) area.getHeight());
}

RelativeBox pixelToRelativeBox (const juce::Rectangle<float>& r, float W, float H)
{
    // Inverse of relativeToFloatRect for a rectangle of non-negative size. Example: x 100 and
    // width 100 on W 400 give x0 0.25 and x1 0.5.
    return { r.getX() / W, r.getY() / H, (r.getX() + r.getWidth()) / W, (r.getY() + r.getHeight()) / H };
}
