#include "INTERFACE/HoverBubble.h"
#include "INTERFACE/SKIN/Skin.h"
#include "INTERFACE/SKIN/SkinFonts.h"

HoverBubble::HoverBubble (TSKIN& skin)
{
    bubble.setAllowedPlacement (3);
    bubble.setLookAndFeel (&skin.look);
    bubble.sendLookAndFeelChange();
    // A window of its own, when there is a display to put it on.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        bubble.addToDesktop (0);
}

HoverBubble::~HoverBubble()
{
    if (bubble.isOnDesktop())
        bubble.removeFromDesktop();
    bubble.setLookAndFeel (nullptr);
}

void HoverBubble::trackMouse (juce::Point<int> position, int64_t nowMs)
{
    if (! enabled)
        return;
    if (position != lastPosition)
    {
        lastMoveMs = nowMs;
        hide();
    }
    lastPosition = position;
}

void HoverBubble::showIfIdle (int64_t nowMs)
{
    if (isShowing() || ! enabled || text.isEmpty() || nowMs - lastMoveMs <= 1000 || ! bubble.isOnDesktop())
        return;

    juce::AttributedString styled;
    styled.append (text, SkinFonts::font ("arial", 13.0f, juce::Font::bold | juce::Font::italic), juce::Colour (0xffaaaaaa));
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
