/*
 * Shows the help text in a bubble window beside the mouse once the pointer has rested. trackMouse
 * restarts the idle clock and hides the bubble on each move; showIfIdle, called repeatedly, shows
 * it after more than 1000 ms of rest.
 */
#include "INTERFACE/HoverBubble.h"
#include "INTERFACE/SKIN/Skin.h"
#include "INTERFACE/SKIN/SkinFonts.h"

HoverBubble::HoverBubble (TSKIN& skin)
{
    bubble.setAllowedPlacement (3);
    bubble.setLookAndFeel (&skin.look);
    bubble.sendLookAndFeelChange();
}

HoverBubble::~HoverBubble()
{
    if (bubble.isOnDesktop())
        bubble.removeFromDesktop();
    // Detached before destruction so the bubble keeps no pointer to the skin's look-and-feel.
    bubble.setLookAndFeel (nullptr);
}

void HoverBubble::trackMouse (juce::Point<int> position, int64_t nowMs)
{
    if (! enabled)
        return;
    // Only a real move restarts the clock, so repeated calls at one position still let the bubble
    // appear.
    if (position != lastPosition)
    {
        lastMoveMs = nowMs;
        hide();
    }
    lastPosition = position;
}

void HoverBubble::showIfIdle (int64_t nowMs)
{
    if (isShowing() || ! enabled || text.isEmpty() || nowMs - lastMoveMs <= 1000)
        return;

    // A window of its own, put on the desktop the first time it shows.
    if (! bubble.isOnDesktop())
    {
        // With no display, nothing shows; a later call retries.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return;
        bubble.addToDesktop (0);
    }

    juce::AttributedString styled;
    styled.append (text, SkinFonts::font ("arial", 13.0f, juce::Font::bold | juce::Font::italic), juce::Colour (0xffaaaaaa));
    // Anchored to a 1x1 rectangle at the mouse. The bubble is removed on a click and is not
    // deleted after use, since this object owns it.
    bubble.showAt (juce::Rectangle<int> (lastPosition.x, lastPosition.y, 1, 1), styled, 40000, true, false);
}

void HoverBubble::hide()
{
    if (bubble.isVisible())
        bubble.setVisible (false);
}

bool HoverBubble::isShowing() const
{
    return bubble.isVisible();
}
