#pragma once

#include <JuceHeader.h>
#include <functional>

class DataManager;

// The preferences page's rows for numbers and skin actions, the skin choice, and the
// About section's rows.

// A slider row bound to a preference value and, optionally, to a number of the skin.
// Each change stores the new value in the skin number, then calls onChange with it.
class JovConfigSlider : public juce::SliderPropertyComponent
{
public:
    JovConfigSlider (const juce::Value& valueToControl, const juce::String& name, double minimum, double maximum,
                     double interval, float* skinNumber = nullptr);
    ~JovConfigSlider() override;

    // Sets the slider with an asynchronous change notification.
    void setValue (double newValue) override;

    std::function<void (double)> onChange = [] (double) {};

private:
    float* skinNumber = nullptr;     // not owned; the skin outlives every row
};

// "Save changes to skin": writes the skin as it stands into the current skin file.
class JovApplyToSkinButton : public juce::ButtonPropertyComponent
{
public:
    JovApplyToSkinButton (const juce::String& name, DataManager* engine);
    ~JovApplyToSkinButton() override;

    void buttonClicked() override;
    juce::String getButtonText() const override { return "Save changes to skin"; }

private:
    DataManager* engine;
};

// "Reload skin": runs the owner's callback (which reads the chosen skin again).
class JovReloadSkinButton : public juce::ButtonPropertyComponent
{
public:
    explicit JovReloadSkinButton (const juce::String& name);
    ~JovReloadSkinButton() override;

    void buttonClicked() override;
    juce::String getButtonText() const override { return "Reload skin"; }

    std::function<void()> onReload;
    DataManager* engine = nullptr;
};

namespace SkinSelection
{
    // Makes an offered skin (SkinNames::offered) the current skin: its file replaces the
    // current skin file (through a temporary copy, so a failed copy leaves the current file
    // whole and is reported), the skin's own file is read, the editor re-colours itself
    // (onSkinChanged), then applyToPreferences runs. An empty name reads nothing but still
    // re-colours. A name outside the offered list is refused: it never becomes part of a
    // path. Message thread.
    void selectSkin (DataManager& engine, const juce::String& name, std::function<void()> applyToPreferences = {});
}

// The About section: read-only text rows (product, build, status, release date, author,
// thanks). The caller owns the returned rows.
juce::Array<juce::PropertyComponent*> buildAboutProperties();
