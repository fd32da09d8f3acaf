/*
 * Paints and lays out the frame's edge strips: the console line, the left strip with keyboard and
 * MIDI monitor, the bottom strip with console and context toolbar, and the viewport that holds the
 * parameters page. Each resized derives child bounds from fractions of the current size, clamped
 * so no width or height goes negative.
 */
#include "INTERFACE/FrameSides.h"
#include "INTERFACE/SKIN/SkinFonts.h"
#include "ENGINE/DataManager.h"

namespace
{
    juce::Colour scaledRgb (juce::Colour c, float factor)
    {
        // Truncates each channel after scaling and keeps alpha; a factor of 5/7 turns 140 into
        // 100.
        return juce::Colour ((juce::uint8) ((float) c.getRed() * factor), (juce::uint8) ((float) c.getGreen() * factor),
                             (juce::uint8) ((float) c.getBlue() * factor), c.getAlpha());
    }

    void paintStrip (juce::Graphics& g, juce::Component& c, const TSKIN& skin)
    {
        g.fillAll (skin.palette.BASE_PALETTE.Bg0);
        g.setColour (skin.palette.BASE_PALETTE.Bg_Border);
        g.drawRect (c.getLocalBounds(), 1);
    }
}

//==============================================================================
void CONSOLE::setHelpText (const juce::String& text, bool error)
{
    helpText = text;
    errorFlag = error;
    repaint();
}

void CONSOLE::setSecondText (const juce::String& text)
{
    secondText = text;
    repaint();
}

void CONSOLE::paint (juce::Graphics& g)
{
    const auto& p = skin->palette.CONSOLE;
    g.setColour (p.Bg);
    g.fillRect (area);
    // The border is the background with each channel at 5/7, one pixel wide.
    g.setColour (scaledRgb (p.Bg, 0.71428573f));
    g.drawRect (area, 1);

    // The normal text colour is brightened by 10%, capped at 1, and is chosen again on every paint
    // from errorFlag.
    textColour = errorFlag ? p.Text_Error
                           : p.Text_Normal.withBrightness (juce::jmin (1.0f, p.Text_Normal.getBrightness() * 1.1f));
    g.setColour (textColour);

    const float scale = engine != nullptr ? engine->uiScale : 1.0f;
    // Without an engine the scale is 1; the height is 12 x scale clamped to 11.5..15, so scale 1.5
    // gives 15 rather than 18.
    g.setFont (SkinFonts::font (skin->fontName, juce::jlimit (11.5f, 15.0f, scale * 12.0f), juce::Font::bold | juce::Font::italic));
    g.drawText (helpText, area, juce::Justification::centredLeft, true);
    g.drawText (secondText, getLocalBounds(), juce::Justification::centredBottom, true);
}

//==============================================================================
LEFT_SIDE::LEFT_SIDE() : FramePanel ("LEFT_SIDE")
{
    addAndMakeVisible (keyboard);
    addAndMakeVisible (midiMonitor);
}

void LEFT_SIDE::paint (juce::Graphics& g) { paintStrip (g, *this, *skin); }

void LEFT_SIDE::resized()
{
    const int w = getWidth(), h = getHeight();
    // The monitor takes 5.5% of the height at the bottom and the keyboard the rest, inset 2
    // pixels: at height 600 the monitor is 33 high and the keyboard 563.
    const int m = juce::jmin ((int) ((float) h * 0.055f), h);
    midiMonitor.setBounds (0, h - m, w, m);
    keyboard.setBounds (2, 2, juce::jmax (w - 4, 0), juce::jmax (h - m - 4, 0));
}

BOTTOM_SIDE::BOTTOM_SIDE() : FramePanel ("BOTTOM_SIDE")
{
    addAndMakeVisible (console);
    addAndMakeVisible (contextTools);
}

void BOTTOM_SIDE::paint (juce::Graphics& g) { paintStrip (g, *this, *skin); }

void BOTTOM_SIDE::resized()
{
    const int w = getWidth(), h = getHeight();
    // At 1000 x 50 the console is 593 x 41 at (5, 2), and the toolbar spans x 599 to 962 (96.25%
    // of the width) over the full height.
    const int cw = juce::jmax (juce::jmax ((int) ((float) w * 0.6f) - 4, 0) - 3, 0);
    const int ch = juce::jmax ((int) ((float) h * 0.9f) - 4, 0);
    console.setBounds (5, 2, cw, ch);
    const int e = (int) ((float) w * 0.9625f);
    const int x = juce::jmin (e, cw + 6);
    contextTools.setBounds (x, 0, e - x, h);
}

//==============================================================================
void JovView::paint (juce::Graphics& g)
{
    if (skin == nullptr)
        return;
    const auto bg = skin->palette.BASE_PALETTE.Bg0;
    const auto colour = juce::Colour::fromHSL (bg.getHue(), bg.getSaturationHSL(),
                                               juce::jmin (1.0f, bg.getLightness() * 0.9f), bg.getAlpha() == 0 ? 0.0f : 1.0f);
    g.setColour (colour);
    g.fillRect (localArea);
}

void JovView::resized()
{
    localArea = getLocalBounds();
    lastWidth = getWidth();
    lastHeight = getHeight();
    // Drag scrolling and the hidden bars are set again on every resize; only vertical scrolling
    // without a bar is allowed.
    setScrollOnDragMode (ScrollOnDragMode::all);
    setScrollBarsShown (false, false, true, false);
}
