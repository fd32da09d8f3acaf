#pragma once

#include <JuceHeader.h>
#include <cstdint>

// Colours from hue, saturation and lightness, and drawing in coordinates that are fractions
// of an area's width and height, so a panel's painting follows its size. Message thread
// only (they run inside paint routines); none keeps state between calls.

// Alpha 0..1, hue in degrees (any value, wrapped), saturation 0..1, lightness 0..1.
struct HslColour
{
    float alpha = 1.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    float lightness = 0.0f;
};

// Left, top, right, bottom as fractions of an area (0 = left or top edge, 1 = right or bottom).
struct RelativeBox
{
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

inline float centreX (const RelativeBox& b) noexcept   { return (b.x0 + b.x1) * 0.5f; }

struct RelativeXY
{
    float x = 0.0f, y = 0.0f;
};

// Colour conversion. Alpha, saturation and lightness are kept within 0..1, so no channel
// spills into its neighbour byte.
uint32_t hslToArgb (const HslColour& colour);
uint32_t hslaToArgb (float hue, float saturation, float lightness, float alpha);
juce::Colour hslaToColour (float hue, float saturation, float lightness, float alpha);
uint32_t argbFromFloats (float alpha, float red, float green, float blue);

struct ArgbFloats
{
    float alpha = 0.0f, red = 0.0f, green = 0.0f, blue = 0.0f;
};
// The unscaled channel values of the conversion; a wrapped hue is written back.
ArgbFloats hslToRgbFloats (HslColour& colour);

// Drawing. Only the area's width and height are used; coordinates are measured from the
// graphics context's origin. An outline colour of 0 means no outline.
void fillRelativeBox (juce::Graphics& g, const RelativeBox& box, uint32_t fill, uint32_t outline,
                      float outlineThickness, bool floatMode, const juce::Rectangle<int>& area);
void fillRelativeRoundedBox (juce::Graphics& g, const RelativeBox& box, uint32_t fill, float cornerSize,
                             uint32_t outline, float outlineThickness, bool floatMode, const juce::Rectangle<int>& area);

// Horizontal placement 0 centre, 1 left, 2 right; vertical 0 centre, 1 top, 2 bottom.
void drawRelativeText (juce::Graphics& g, const RelativeBox& box, juce::String text, uint32_t colour,
                       float relativeTextHeight, bool bold, bool italic, int horizontal, int vertical,
                       const juce::Rectangle<int>& area);
// The same with vertical placements 0 and 1 only (2 centres).
void drawRelativeCaption (juce::Graphics& g, const RelativeBox& box, juce::String text, uint32_t colour,
                          float relativeTextHeight, bool bold, bool italic, int horizontal, int vertical,
                          const juce::Rectangle<int>& area);

void drawRelativeLine (juce::Graphics& g, float x0, float y0, float x1, float y1, uint32_t colour,
                       int thickness, bool pixelSnapped, const juce::Rectangle<int>& area);
void drawRelativeHairline (juce::Graphics& g, float x0, float y0, float x1, float y1, uint32_t colour,
                           bool pixelSnapped, const juce::Rectangle<int>& area);
void drawRelativeSegment (juce::Graphics& g, RelativeXY a, RelativeXY b, uint32_t colour,
                          int thickness, bool pixelSnapped, const juce::Rectangle<int>& area);

void drawRelativeMarker (juce::Graphics& g, RelativeXY centre, uint32_t colour, float size, bool round,
                         const juce::Rectangle<int>& area);
void fillRelativeSquare (juce::Graphics& g, float x, float y, uint32_t colour, float side,
                         const juce::Rectangle<int>& area);
void drawRelativeCircle (juce::Graphics& g, RelativeXY centre, float diameter, float thickness,
                         uint32_t colour, const juce::Rectangle<int>& area);
void drawDebugDot (juce::Graphics& g, RelativeXY centre, float diameter, const juce::Rectangle<int>& area);

// Relative box to pixels: left and top the smaller ends, a reversed extent gives 0; rounded
// to the nearest integer, halves to even.
juce::Rectangle<int> relativeToPixelRect (const RelativeBox& box, float width, float height);
juce::Rectangle<int> relativeToPixelRect (const RelativeBox& box, const juce::Rectangle<int>& area);
juce::Rectangle<float> relativeToFloatRect (const RelativeBox& box, float width, float height);
RelativeBox pixelToRelativeBox (const juce::Rectangle<float>& rect, float width, float height);
