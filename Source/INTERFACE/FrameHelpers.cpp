/*
 * Implements the frame's shared helpers: per-channel colour scaling, HSV and HSL rewrites, page
 * hues read from the skin palette, the editor size menu and a numeric entry dialog. The size
 * menu's callback reads the display union through the replaceable displayUnion, turns the chosen
 * item into a 3:2 size with sizeForMenuItem and resizes either the standalone window or the
 * editor. Both dialogs answer later through the engine's DialogService, so they hold SafePointers
 * to the component they started from and return quietly once it is gone.
 */
#include "INTERFACE/FrameHelpers.h"
#include "INTERFACE/DialogService.h"
#include "INTERFACE/SKIN/Skin.h"
#include "INTERFACE/SKIN/SkinFonts.h"
#include "ENGINE/DataManager.h"

namespace frame
{
    juce::Colour darkened (juce::Colour c) noexcept
    {
        // The product truncates toward zero, so 200 becomes 142 (200 x 5/7 = 142.86).
        auto f = [] (juce::uint8 v) { return (juce::uint8) ((float) v * 0.71428573f); };
        return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
    }

    juce::Colour lightened (juce::Colour c) noexcept
    {
        // Scales each channel's distance from 255 instead, so 200 becomes 215 (255 - 55 x 5/7 =
        // 215.7, truncated).
        auto f = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.71428573f); };
        return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
    }

    juce::Colour withBrightnessFactor (juce::Colour c, float factor, bool opaque) noexcept
    {
        const float alpha = opaque ? (c.getAlpha() == 0 ? 0.0f : 1.0f) : c.getFloatAlpha();
        return juce::Colour::fromHSV (c.getHue(), c.getSaturation(), juce::jmin (1.0f, c.getBrightness() * factor), alpha);
    }

    juce::Colour withHue (juce::Colour c, float hue) noexcept
    {
        // The fractional part wraps any hue into 0..1: 1.25 gives 0.25 and -0.25 gives 0.75.
        return juce::Colour::fromHSL (hue - std::floor (hue), c.getSaturationHSL(), c.getLightness(), c.getFloatAlpha());
    }

    float sectionHue (const DataManager& e, int section)
    {
        // The palette holds hues in degrees, so each case divides by 360; sections 1 and 2 share
        // Hue_1, and a section beyond 4, or a negative current section, gives hue 0.
        const auto& tab = TSKIN::instance().palette.TAB;
        if (section < 0)
            section = e.currentSection;
        switch (section)
        {
            case 0:  return tab.Hue_0 / 360.0f;
            case 1:
            case 2:  return tab.Hue_1 / 360.0f;
            case 3:  return tab.Hue_2 / 360.0f;
            case 4:  return tab.Hue_3 / 360.0f;
            default: return 0.0f;
        }
    }

    bool isStandalone()
    {
        return juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone;
    }

    //==========================================================================
    std::function<juce::Rectangle<int>()> displayUnion = []
    {
        juce::Rectangle<int> area;
        // Displays with no width or height are skipped, and the first usable user area seeds the
        // union.
        for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
            if (d.userArea.getWidth() > 0 && d.userArea.getHeight() > 0)
                area = area.isEmpty() ? d.userArea : area.getUnion (d.userArea);
        return area;
    };

    juce::Rectangle<int> sizeForMenuItem (int item, juce::Rectangle<int> displays)
    {
        static const int widths[] { 1080, 1280, 1408, 1600, 1702, 1920, 2240, 2560, 3840 };
        // Item 0, as a dismissed menu reports, and anything above 9 give an empty rectangle, which
        // the caller treats as no change.
        if (item < 1 || item > 9)
            return {};
        // No display with an area: the size as asked.
        if (displays.getWidth() <= 0 || displays.getHeight() <= 0)
            displays = { 0, 0, 3840, 2160 };
        // The item's width, cut to the displays' width, becomes a height through the 3:2 ratio;
        // that height is cut to the displays' height and the width rebuilt from it. On 1920 x
        // 1080, item 2 (1280) gives 1279 x 853, and item 9 gives a height of 1280 cut to 1080, so
        // 1620 x 1080.
        const float x = (float) juce::jmin (displays.getWidth(), widths[item - 1]) / 1.5f;
        const int h = juce::jmin (displays.getHeight(), (int) x);
        return { 0, 0, (int) ((float) h * 1.5f), h };
    }

    juce::PopupMenu buildSizeMenu()
    {
        juce::PopupMenu menu;
        menu.addSectionHeader ("Size:");
        const char* items[] { "min", "defaut", "110%", "125%", "133%", "150%", "175%", "200%", "max" };
        for (int i = 0; i < 9; ++i)
            menu.addItem (i + 1, items[i]);
        return menu;
    }

    void showSizeMenu (DataManager& engine, juce::Component& from, bool aimedAtEditor)
    {
        // The menu answers asynchronously, so the component is held by SafePointer and the
        // callback does nothing once it has been deleted.
        juce::Component::SafePointer<juce::Component> safe (&from);
        DialogService::of (engine).showMenu (buildSizeMenu(), [safe] (int item)
        {
            auto* c = safe.getComponent();
            if (c == nullptr)
                return;
            const auto displays = displayUnion();
            const auto size = sizeForMenuItem (item, displays);
            if (size.isEmpty())
                return;
            auto* top = c->getTopLevelComponent();
            if (top == nullptr)
                return;
            // A standalone window on the desktop is resized itself, centred on the display under
            // the mouse, and pinned to that display's top-right corner when its own top-right
            // corner falls outside the displays' union.
            if (isStandalone() && top->isOnDesktop())
            {
                top->setSize (size.getWidth(), size.getHeight());
                const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
                if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (mouse))
                {
                    top->setCentrePosition (display->userArea.getCentre());
                    if (! displays.contains (top->getBounds().getTopRight()))
                        top->setTopLeftPosition (display->userArea.getRight() - top->getWidth(), display->userArea.getY());
                }
            }
            else
            {
                // The editor: the top-level component's first child inside a host window.
                auto* editor = top->getNumChildComponents() > 0 && top->isOnDesktop() && dynamic_cast<juce::AudioProcessorEditor*> (top) == nullptr
                                   ? top->getChildComponent (0) : top;
                editor->setSize (size.getWidth(), size.getHeight());
            }
        }, aimedAtEditor ? MenuAnchor::editorTarget : MenuAnchor::insideEditor);
    }

    //==========================================================================
    void askValue (DataManager& engine, juce::Component& from, const juce::String& title, double current,
                   double minimum, double maximum, std::function<void (double)> apply)
    {
        DialogRequest r;
        r.kind = DialogKind::textEntry;
        r.title = title;
        r.fields = { { "text", juce::String (current), "value: " + juce::String (minimum, 2) + "-" + juce::String (maximum, 2) } };
        r.buttons = { { "Apply", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                      { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };
        juce::Component::SafePointer<juce::Component> panel (&from);
        // Moves every text button 5 pixels down and makes it 10 pixels shorter (never below zero
        // height), then centres the window on the panel's top-level window while the panel still
        // exists.
        r.customise = [panel] (juce::AlertWindow& window)
        {
            for (auto* child : window.getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child))
                    button->setBounds (button->getBounds().translated (0, 5).withHeight (juce::jmax (0, button->getHeight() - 10)));
            if (auto* top = panel != nullptr ? panel->getTopLevelComponent() : nullptr)
                window.centreAroundComponent (top, window.getWidth(), window.getHeight());
        };
        DialogService::of (engine).open (std::move (r), [apply, minimum, maximum] (const DialogReply& reply)
        {
            // Only the Apply button (result 1, also Return) applies; Cancel, Escape and any other
            // result leave the value alone. The number is clamped, so on a 0..2 range "5" becomes
            // 2.
            if (reply.result != 1)
                return;
            apply (juce::jlimit (minimum, maximum, reply.text().getDoubleValue()));
        });
    }

    juce::Font font (const TSKIN& skin, float height, int styleFlags)
    {
        return SkinFonts::font (skin.fontName, height, styleFlags);
    }
}
