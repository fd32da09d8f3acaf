#pragma once

#include <JuceHeader.h>

#include "INTERFACE/SKIN/Skin.h"

class DataManager;

// A panel of the editor's frame: it takes the skin when it is built and the engine pointer
// from the editor's wiring; while that pointer is unset it paints only its background.
class FramePanel : public juce::Component
{
public:
    explicit FramePanel (const juce::String& name) : juce::Component (name) {}

    void paint (juce::Graphics& g) override { g.fillAll (background()); }
    virtual juce::Colour background() const { return skin->palette.BASE_PALETTE.Bg0; }

    TSKIN* skin = &TSKIN::instance();
    DataManager* engine = nullptr;
};

namespace frame
{
    // The index of the first of a panel's cells that holds p, -1 for none.
    template <size_t N>
    int cellIndexAt (const juce::Rectangle<int> (&cells)[N], juce::Point<int> p) noexcept
    {
        for (int i = 0; i < (int) N; ++i)
            if (cells[i].contains (p))
                return i;
        return -1;
    }
}
