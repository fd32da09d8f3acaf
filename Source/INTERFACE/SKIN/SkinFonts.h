#pragma once

#include <JuceHeader.h>

// The skin names its faces the way the instrument's own platform does ("Arial"). A face
// that is not installed here is drawn with an installed sans face instead (Liberation Sans,
// metric-compatible with Arial, from the install script), or a fixed-pitch one for a
// fixed-pitch face ("Lucida Console": Liberation Mono), so text never goes missing.
namespace SkinFonts
{
    // The installed family to use for a family name (case-insensitive match first).
    juce::String resolveFamily (const juce::String& family);

    // A font of the given family (resolved), height and juce::Font style flags.
    juce::Font font (const juce::String& family, float height, int styleFlags = juce::Font::plain);
}
