#pragma once

#include <JuceHeader.h>
#include <cstdlib>
#include <utility>
#include <vector>

// How many pixels of the image inside the area lie within `tolerance` of the colour (the sum
// of the red, green and blue differences).
inline int pixelsCloseTo (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                + std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}

// How many pixels inside the area differ between two images (the area is cut to both).
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

// Skin colours set for one test and put back after it, also when an assertion ends it early.
struct ScopedColours
{
    std::vector<std::pair<juce::Colour*, juce::Colour>> kept;
    void set (juce::Colour& c, juce::uint32 value) { kept.emplace_back (&c, c); c = juce::Colour (value); }
    ~ScopedColours()
    {
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            *it->first = it->second;
    }
};
