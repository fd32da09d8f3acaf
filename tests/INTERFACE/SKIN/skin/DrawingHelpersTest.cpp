// Colours from hue, saturation and lightness, and the relative drawing helpers painted into
// an offscreen image.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "INTERFACE/SKIN/DrawingHelpers.h"

TEST (Hsl, ConversionExamplesWrapsAndClamps)
{
    struct Case { HslColour in; uint32_t argb; };
    const Case cases[] = {
        { { 1.0f, 0.0f, 1.0f, 0.5f }, 0xffff0000 },
        { { 1.0f, 120.0f, 1.0f, 0.25f }, 0xff007f00 },
        { { 1.0f, 77.0f, 0.0f, 0.5f }, 0xff7f7f7f },
        { { 0.5f, -30.0f, 1.0f, 0.5f }, 0x7fff007f },
        { { 1.0f, 200.0f, 0.5f, 0.75f }, 0xff9fc9df },
        { { 1.0f, 720.0f, 1.0f, 0.5f }, 0xffff0000 },           // brought down to 360, as 0
        { { 1.0f, 33.0f, 0.7f, 1.0f }, 0xffffffff },            // lightness 1: white
        { { 1.0f, 33.0f, 0.7f, 0.0f }, 0xff000000 },            // lightness 0: black
        // Alpha, saturation and lightness above 1 stay within their bytes.
        { { 1.7f, 0.0f, 1.0f, 0.5f }, 0xffff0000 },
        { { 1.0f, 0.0f, 3.0f, 0.5f }, 0xffff0000 },
        { { 1.0f, 120.0f, 1.0f, 1.8f }, 0xffffffff },
        // A negative saturation is taken as given: red turns to its complement's side.
        { { 1.0f, 0.0f, -0.5f, 0.5f }, 0xff3fbfbf },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hslToArgb (c.in), c.argb) << "hue " << c.in.hue << " s " << c.in.saturation << " l " << c.in.lightness;

    EXPECT_EQ (hslaToArgb (-30.0f, 1.0f, 0.5f, 1.0f), hslaToArgb (330.0f, 1.0f, 0.5f, 1.0f));
    HslColour wrapped { 1.0f, -30.0f, 1.0f, 0.5f };
    hslToRgbFloats (wrapped);
    EXPECT_FLOAT_EQ (wrapped.hue, 330.0f);
}

namespace
{
    // A 100 x 100 image on black, drawn through the helpers with the image as the area.
    struct Canvas
    {
        juce::Image image { juce::Image::ARGB, 100, 100, true };
        juce::Rectangle<int> area { 0, 0, 100, 100 };

        template <typename Draw> Canvas& draw (Draw&& d)
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            d (g);
            return *this;
        }
        uint32_t at (int x, int y) const { return image.getPixelAt (x, y).getARGB(); }
        int litPixels() const
        {
            int n = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    n += image.getPixelAt (x, y).getBrightness() > 0.1f;
            return n;
        }
        juce::Rectangle<int> litBounds() const
        {
            juce::Rectangle<int> r;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    if (image.getPixelAt (x, y).getBrightness() > 0.1f)
                        r = r.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : r.getUnion ({ x, y, 1, 1 });
            return r;
        }
    };
    constexpr uint32_t white = 0xffffffff, red = 0xffff0000;
}

TEST (DrawingHelpers, BoxesKeepTheirSizeGateRoundingAndOutlines)
{
    Canvas c;
    // 0.5 pixels wide: nothing, not even the outline.
    c.draw ([&] (auto& g) { fillRelativeBox (g, { 0.1f, 0.1f, 0.105f, 0.5f }, white, red, 1.0f, true, c.area); });
    EXPECT_EQ (c.litPixels(), 0);
    // Right edge left of the left edge: nothing.
    c.draw ([&] (auto& g) { fillRelativeBox (g, { 0.5f, 0.1f, 0.2f, 0.5f }, white, 0, 1.0f, true, c.area); });
    EXPECT_EQ (c.litPixels(), 0);

    // Integer mode: 10.5 .. 13.7 pixels fills from pixel 10 (halves to even), 3 wide.
    c.draw ([&] (auto& g) { fillRelativeBox (g, { 0.105f, 0.2f, 0.137f, 0.6f }, white, 0, 1.0f, false, c.area); });
    EXPECT_EQ (c.litBounds(), juce::Rectangle<int> (10, 20, 3, 40));

    // Integer mode outline of thickness 1.7: a one-pixel ring; a corner size is ignored.
    c.draw ([&] (auto& g) { fillRelativeRoundedBox (g, { 0.2f, 0.2f, 0.8f, 0.8f }, 0xff000080, 4.0f, red, 1.7f, false, c.area); });
    EXPECT_EQ (c.at (20, 50), red);
    EXPECT_EQ (c.at (21, 50), 0xff000080u);
    EXPECT_EQ (c.at (20, 20), red);           // square corner

    // A zero outline colour draws no outline.
    c.draw ([&] (auto& g) { fillRelativeBox (g, { 0.2f, 0.2f, 0.8f, 0.8f }, 0xff000080, 0, 3.0f, false, c.area); });
    EXPECT_EQ (c.at (20, 50), 0xff000080u);

    EXPECT_EQ (relativeToPixelRect ({ 0.7f, 0.105f, 0.2f, 0.3f }, 100.0f, 100.0f), juce::Rectangle<int> (20, 10, 0, 20));
}

TEST (DrawingHelpers, LinesInBothModes)
{
    Canvas c;
    // Free mode: an end point above one pixel down draws nothing; lower down it draws.
    c.draw ([&] (auto& g) { drawRelativeLine (g, 0.2f, 0.0f, 0.8f, 0.0f, white, 1, false, c.area); });
    EXPECT_EQ (c.litPixels(), 0);
    c.draw ([&] (auto& g) { drawRelativeLine (g, 0.2f, 0.5f, 0.8f, 0.5f, white, 1, false, c.area); });
    EXPECT_GT (c.litPixels(), 50);

    // Pixel-snapped: a vertical runs down one column; upwards or diagonal draws nothing.
    c.draw ([&] (auto& g) { drawRelativeLine (g, 0.305f, 0.1f, 0.305f, 0.4f, white, 5, true, c.area); });
    EXPECT_EQ (c.litBounds(), juce::Rectangle<int> (30, 10, 1, 30));
    c.draw ([&] (auto& g) { drawRelativeLine (g, 0.3f, 0.4f, 0.3f, 0.1f, white, 1, true, c.area); });
    EXPECT_EQ (c.litPixels(), 0);
    c.draw ([&] (auto& g) { drawRelativeHairline (g, 0.1f, 0.1f, 0.5f, 0.5f, white, true, c.area); });
    EXPECT_EQ (c.litPixels(), 0);

    // Markers: a negative size draws nothing visible.
    c.draw ([&] (auto& g) { drawRelativeMarker (g, { 0.5f, 0.5f }, white, -4.0f, true, c.area); });
    EXPECT_EQ (c.litPixels(), 0);
    c.draw ([&] (auto& g) { drawRelativeMarker (g, { 0.5f, 0.5f }, white, 10.0f, false, c.area); });
    EXPECT_EQ (c.litBounds(), juce::Rectangle<int> (45, 45, 10, 10));
}

TEST (DrawingHelpers, TextPlacementAndEmptyBoxes)
{
    Canvas c;
    auto textTop = [&] (bool caption)
    {
        c.draw ([&] (auto& g)
        {
            const RelativeBox box { 0.0f, 0.0f, 1.0f, 1.0f };
            if (caption)
                drawRelativeCaption (g, box, "Kick", white, 0.1f, true, false, 0, 2, c.area);
            else
                drawRelativeText (g, box, "Kick", white, 0.1f, true, false, 0, 2, c.area);
        });
        return c.litBounds();
    };
    const auto bottom = textTop (false);
    const auto centred = textTop (true);
    ASSERT_FALSE (bottom.isEmpty());
    ASSERT_FALSE (centred.isEmpty());
    EXPECT_GT (bottom.getY(), 60);                      // vertical 2: at the bottom
    EXPECT_NEAR (centred.getCentreY(), 50, 8);          // the caption centres it

    c.draw ([&] (auto& g) { drawRelativeText (g, { 0.1f, 0.5f, 0.9f, 0.5f }, "Kick", white, 0.1f, false, false, 0, 0, c.area); });
    EXPECT_EQ (c.litPixels(), 0);
}
