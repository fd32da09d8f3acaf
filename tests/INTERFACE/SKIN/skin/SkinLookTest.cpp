// The two look-and-feels, the volume fader and the preference rows.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "INTERFACE/SKIN/Skin.h"
#include "INTERFACE/SKIN/SkinFonts.h"
#include "INTERFACE/SKIN/SkinLookAndFeels.h"
#include "INTERFACE/SKIN/SkinPreferences.h"

TEST (SkinLook, WidgetsTakeTheSkinsColoursAndFont)
{
    TSKIN skin;
    auto& look = skin.look;
    // The popup background ee303030 equals the built-in WIDGETS_LOOK.PopupMenu_Bg, and the
    // highlighted background ff252525 equals the built-in BASE_PALETTE.Bg0.
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId).getARGB(), 0xffa0a0a0u);
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xee303030u);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), 0xff00ff50u);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xff252525u);

    const auto font = look.getPopupMenuFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 18.0f);
    // The expected face goes through resolveFamily, so the check holds whatever face the platform
    // maps "arial" to.
    EXPECT_EQ (font.getTypefaceName(), SkinFonts::resolveFamily ("arial"));

    // Labels, buttons and property rows stay transparent whatever alpha the skin gives the
    // background; a window's background is that colour made opaque.
    skin.applySkinText ("WIDGETS_LOOK.Bg = ff405060");
    skin.look.applySkinColours (skin);
    for (int id : { (int) juce::Label::backgroundColourId, (int) juce::TextButton::buttonColourId,
                    (int) juce::PropertyComponent::backgroundColourId })
        EXPECT_EQ (look.findColour (id).getAlpha(), 0) << std::hex << id;
    EXPECT_EQ (look.findColour (juce::ResizableWindow::backgroundColourId).getARGB(), 0xff405060u);
}

TEST (SkinLook, VolumeFadersLookAndRightClick)
{
    OtherLookAndFeel look;
    // The skin pointer is set to the process-wide instance before applySkinColours is called.
    look.skin = &TSKIN::instance();
    look.applySkinColours();
    EXPECT_EQ (look.findColour (juce::Slider::textBoxOutlineColourId).getAlpha(), 0);
    EXPECT_EQ (look.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xff4c8099u);

    // The label: a 2-pixel outline in the border colour at half alpha, no text while idle.
    juce::Label label ("fader", "-12.0 dB");
    label.setSize (60, 20);
    label.setLookAndFeel (&look);
    // The image starts fully transparent, so any pixel the label leaves alone keeps alpha 0. That
    // is what the check at x 30 relies on.
    juce::Image image (juce::Image::ARGB, 60, 20, true);
    {
        juce::Graphics g (image);
        look.drawLabel (g, label);
    }
    // Columns 0 and 1 make up the 2-pixel outline at the left edge.
    for (int x : { 0, 1 })
    {
        const auto pixel = image.getPixelAt (x, 10);       // the image stores premultiplied colour
        EXPECT_EQ (pixel.getAlpha(), 0x80);
        EXPECT_NEAR (pixel.getRed(), 0x20, 1);
    }
    EXPECT_EQ (image.getPixelAt (30, 10).getAlpha(), 0);
    // This clears the label's reference to the look before either object is destroyed.
    label.setLookAndFeel (nullptr);

    OtherSlider slider;
    slider.setRange (-30.0, 12.0);
    slider.setValue (6.0);
    slider.setSize (100, 20);
    const auto now = juce::Time::getCurrentTime();
    // A right-button press at the slider's centre, built with the slider as both the event
    // component and its originator.
    const juce::MouseEvent rightClick (juce::Desktop::getInstance().getMainMouseSource(), { 50.0f, 10.0f },
                                       juce::ModifierKeys::rightButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       &slider, &slider, now, { 50.0f, 10.0f }, now, 1, false);
    slider.mouseDown (rightClick);
    // The value goes to 0 rather than to the clicked spot. On a linear -30 to 12 range, x 50 of
    // 100 would give -30 + 0.5 * 42 = -9.
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);
}

TEST (SkinPreferences, SliderRowsWriteTheirSkinNumberAndPreference)
{
    auto& skin = TSKIN::instance();
    const float before = skin.palette.SCOPE.Sum_Hue;
    juce::Value unbound;
    // Given a pointer to a palette float, the row writes the slider's value into that float and
    // reports each change through onChange.
    JovConfigSlider hue (unbound, "Sum hue ", 0.0, 360.0, 0.01, &skin.palette.SCOPE.Sum_Hue);
    std::vector<double> seen;
    hue.onChange = [&] (double v) { seen.push_back (v); };
    EXPECT_EQ (&hue.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&skin.look));

    juce::Slider* slider = nullptr;
    // The row's slider is found as its first juce::Slider child.
    for (auto* child : hue.getChildren())
        if ((slider = dynamic_cast<juce::Slider*> (child)) != nullptr)
            break;
    ASSERT_NE (slider, nullptr);
    // The slider starts at the palette's current value.
    EXPECT_NEAR (slider->getValue(), before, 0.01);
    slider->setValue (120.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (skin.palette.SCOPE.Sum_Hue, 120.0f);
    EXPECT_EQ (seen, std::vector<double> { 120.0 });
    // The process-wide skin is restored so that later tests see the built-in hue.
    skin.palette.SCOPE.Sum_Hue = before;

    // A row bound only to a preference changes the preference.
    juce::Value attack (0.1);
    // Without a float pointer, the row writes only the bound juce::Value; the palette hue is
    // checked to stay put.
    JovConfigSlider vu (attack, "Vu attack ", 0.0, 1.0, 0.01);
    for (auto* child : vu.getChildren())
        if (auto* s = dynamic_cast<juce::Slider*> (child))
            s->setValue (0.5, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ ((double) attack.getValue(), 0.5);
    EXPECT_FLOAT_EQ (skin.palette.SCOPE.Sum_Hue, before);
}

TEST (SkinPreferences, AboutRowsAreReadOnlyText)
{
    auto rows = buildAboutProperties();
    // The OwnedArray takes the returned components, so they are deleted when the test ends.
    juce::OwnedArray<juce::PropertyComponent> owner;
    owner.addArray (rows);
    ASSERT_EQ (owner.size(), 6);
    const char* names[] = { "Product:", "Build:", "Status:", "Release date:", "Author:", "Special thanks to:" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (owner[i]->getName(), names[i]);
        auto* text = dynamic_cast<juce::TextPropertyComponent*> (owner[i]);
        ASSERT_NE (text, nullptr);
        // Every Label inside each row is checked, so no about field can be edited.
        for (auto* child : text->getChildren())
            if (auto* field = dynamic_cast<juce::Label*> (child))
            {
                EXPECT_FALSE (field->isEditable());
            }
    }
    EXPECT_EQ (dynamic_cast<juce::TextPropertyComponent*> (owner[0])->getText(), "QUORBEL");
}
