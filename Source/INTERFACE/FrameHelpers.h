#pragma once

#include <JuceHeader.h>
#include <cstdint>
#include <cstring>
#include <functional>

class DataManager;
class TSKIN;

// Small pieces the frame's panels share: the faders' log scale, the colour rules, the
// section hues, the editor size menu and the value entry dialog. Message thread only.
namespace frame
{
    // The fast base-2 logarithm the master faders use for their scale.
    inline float fastLog2 (float x) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        const uint32_t mantissaBits = (bits & 0x7FFFFFu) | 0x3F000000u;
        float m;
        std::memcpy (&m, &mantissaBits, sizeof (m));
        return (float) bits * 1.1920929e-7f - 124.22552f - 1.4980303f * m - 1.72588f / (0.35208872f + m);
    }

    // Master faders: gain 0.001 (bottom) .. 2.0 (top) on a log scale.
    constexpr float minGain = 0.001f, maxGain = 2.0f;
    inline float faderPositionOfGain (float gain) noexcept
    {
        return fastLog2 (gain / minGain) / fastLog2 (maxGain / minGain);
    }
    inline float faderPositionOfDb (float dB) noexcept { return faderPositionOfGain (std::pow (10.0f, dB / 20.0f)); }

    // Colour rules: each of red, green and blue times 5/7 (darkened), or 255 - (255 - c) x 5/7.
    juce::Colour darkened (juce::Colour c) noexcept;
    juce::Colour lightened (juce::Colour c) noexcept;
    // Brightness (HSV) times the factor, at most 1; fully opaque unless the colour's alpha is 0.
    juce::Colour withBrightnessFactor (juce::Colour c, float factor, bool opaque = false) noexcept;
    // The colour in HSL with its hue replaced (a fraction of a turn), keeping S, L and alpha.
    juce::Colour withHue (juce::Colour c, float hue) noexcept;

    // The hue of a page section (0..4, -1 the current one) as a fraction of a turn.
    float sectionHue (const DataManager& engine, int section);

    // Runs as the standalone program.
    bool isStandalone();

    // The editor sizes of the size menu (items 1..9). Given the union of the displays' user
    // areas, the 3:2 size for an item (empty for a dismissed menu or no display).
    juce::Rectangle<int> sizeForMenuItem (int item, juce::Rectangle<int> displays);
    juce::PopupMenu buildSizeMenu();
    // The union of the user areas of the displays with a positive size; tests replace it.
    extern std::function<juce::Rectangle<int>()> displayUnion;
    // Opens the size menu and applies the choice to the editor's window; the master tools'
    // menu is aimed at the editor.
    void showSizeMenu (DataManager& engine, juce::Component& from, bool aimedAtEditor = false);

    // The master panels' value entry dialog, centred on the top-level window of the panel
    // `from`, its field focused with the text selected: title, the value's text and its
    // range; the typed number (0 for text that is no number) clamped to the range reaches apply.
    void askValue (DataManager& engine, juce::Component& from, const juce::String& title, double current,
                   double minimum, double maximum, std::function<void (double)> apply);

    // The skin's font at a height with style flags.
    juce::Font font (const TSKIN& skin, float height, int styleFlags);
}
