/*
 * Skins the per-sound volume faders and their slider. drawLabel and applySkinColours read the
 * TRACK_FADERS section through the skin pointer, so neither applies skin colours until the owner
 * sets skin. getTypefaceForFont passes each requested family through SkinFonts::resolveFamily
 * before the framework's typeface lookup. OtherSlider changes only mouse handling: a right click
 * resets the value, and a release repaints.
 */
#include "INTERFACE/SKIN/SkinLookAndFeels.h"
#include "INTERFACE/SKIN/Skin.h"
#include "INTERFACE/SKIN/SkinFonts.h"

#include <cmath>

OtherLookAndFeel::~OtherLookAndFeel() = default;

void OtherLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

void OtherLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (skin != nullptr)
    {
        const auto border = skin->palette.TRACK_FADERS.Border;
        // Half the border's alpha, rounded to the nearest integer: an alpha of 200 gives 100, and
        // 255 gives 128.
        const int alpha = juce::jmin (255, (int) std::nearbyint ((float) border.getAlpha() * 0.5f));
        g.setColour (border.withAlpha ((juce::uint8) alpha));
        g.drawRect (label.getLocalBounds(), 2);
    }

    // While the label is being edited, its editor shows the text, so only the outline is drawn.
    if (label.isBeingEdited())
        return;

    const auto font = SkinFonts::font ("arial", 13.0f, juce::Font::italic);
    g.setFont (font);
    g.setColour (label.findColour (juce::Label::textColourId));

    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    // Value text appears only while a mouse button is held on the label; the rest of the time the
    // label is just its outline.
    if (label.isMouseButtonDown (false))
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
}

juce::Typeface::Ptr OtherLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    const auto resolved = SkinFonts::resolveFamily (name);
    // A family that resolves to itself goes straight to the framework. Otherwise a copy of the
    // font, with the resolved family, is looked up, and the caller's font is left unchanged.
    if (resolved == name)
        return LookAndFeel_V4::getTypefaceForFont (font);
    juce::Font mapped (font);
    mapped.setTypefaceName (resolved);
    return LookAndFeel_V4::getTypefaceForFont (mapped);
}

void OtherLookAndFeel::applySkinColours()
{
    if (skin == nullptr)
        return;

    const auto& faders = skin->palette.TRACK_FADERS;
    setColour (juce::Slider::textBoxTextColourId, faders.Text);
    setColour (juce::Slider::thumbColourId, faders.Cursor);
    // The text box outline keeps the border's RGB with alpha 0, so it does not show.
    setColour (juce::Slider::textBoxOutlineColourId, faders.Border.withAlpha ((juce::uint8) 0));

    // The fader darkened by 0.4, then rebuilt with half its saturation and its own alpha.
    const auto dark = faders.Fader.darker (0.4f);
    setColour (juce::Slider::trackColourId,
               juce::Colour (dark.getHue(), juce::jmin (1.0f, dark.getSaturation() * 0.5f), dark.getBrightness(),
                             faders.Fader.getAlpha()));
}

//==============================================================================
OtherSlider::~OtherSlider() = default;

void OtherSlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // Returns before the base class sees the click, so no drag starts; listeners hear of the
        // reset asynchronously.
        setValue (0.0, juce::sendNotificationAsync);
        return;
    }
    juce::Slider::mouseDown (e);
}

void OtherSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    // Repaints the whole slider after the base class has handled the release.
    repaint();
}
