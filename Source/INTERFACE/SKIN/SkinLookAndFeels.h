#pragma once

#include <JuceHeader.h>

class TSKIN;

// The per-sound volume faders' look: slider colours from TRACK_FADERS, a label drawn as a
// thin outline whose value text shows only while the mouse is held on it, and text
// editors without an outline.
class OtherLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OtherLookAndFeel() = default;
    ~OtherLookAndFeel() override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    // Slider colours from the skin's TRACK_FADERS section (needs skin set).
    void applySkinColours();

    TSKIN* skin = nullptr;     // set by the owner right after construction; not owned
};

// A slider that a right click sets to 0 (without starting a drag) and that repaints whole
// when the mouse is released.
class OtherSlider : public juce::Slider
{
public:
    OtherSlider() = default;
    ~OtherSlider() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};
