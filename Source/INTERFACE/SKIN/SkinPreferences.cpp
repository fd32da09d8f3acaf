/*
 * Implements the preferences rows that edit, save and reload the skin, plus the skin selection
 * routine and the About rows. JovConfigSlider writes each slider change into an optional skin
 * number before calling onChange, and uses the skin's shared look-and-feel until it is destroyed.
 * selectSkin checks the name, copies the chosen .skin file over the current skin file through a
 * temporary file, reads the chosen file, fires onSkinChanged and then runs the caller's callback.
 * buildAboutProperties returns heap-allocated read-only text rows that the caller takes over.
 */
#include "INTERFACE/SKIN/SkinPreferences.h"
#include "INTERFACE/SKIN/Skin.h"
#include "INTERFACE/DialogService.h"
#include "ENGINE/DataManager.h"

JovConfigSlider::JovConfigSlider (const juce::Value& valueToControl, const juce::String& name, double minimum,
                                  double maximum, double interval, float* number)
    : juce::SliderPropertyComponent (valueToControl, name, minimum, maximum, interval, 1.0, false)
{
    // The handler is installed before the initial setValue below, so the starting value, when it
    // differs, also goes through it.
    slider.onValueChange = [this]
    {
        // The skin number is stored before the change function runs: that function rebuilds
        // the parameters page from it, which would otherwise show the previous value.
        const double v = slider.getValue();
        if (skinNumber != nullptr)
            *skinNumber = (float) v;
        if (onChange)
            onChange (v);
    };

    auto& look = TSKIN::instance().look;
    // The shared look is set only if it is not already in use.
    if (&getLookAndFeel() != &look)
        setLookAndFeel (&look);

    if (number != nullptr)
    {
        skinNumber = number;
        // The skin number overrides the bound value. Because notification is asynchronous,
        // onChange runs later on the message thread, so a handler assigned after construction
        // still receives this initial value.
        slider.setValue ((double) *number, juce::sendNotificationAsync);
    }
}

JovConfigSlider::~JovConfigSlider()
{
    // Detaches from the skin's shared look before the component goes away.
    setLookAndFeel (nullptr);
}

void JovConfigSlider::setValue (double newValue)
{
    // Asynchronous like the constructor: onChange runs after this call returns, not inside it.
    slider.setValue (newValue, juce::sendNotificationAsync);
}

//==============================================================================
JovApplyToSkinButton::JovApplyToSkinButton (const juce::String& name, DataManager* e)
    : juce::ButtonPropertyComponent (name, false), engine (e)
{
    // refresh takes the button's text from getButtonText.
    refresh();
}

JovApplyToSkinButton::~JovApplyToSkinButton() = default;

void JovApplyToSkinButton::buttonClicked()
{
    // Without an engine, a click does nothing.
    if (engine != nullptr)
        engine->saveSkin (true);
}

JovReloadSkinButton::JovReloadSkinButton (const juce::String& name) : juce::ButtonPropertyComponent (name, false)
{
    refresh();
}

JovReloadSkinButton::~JovReloadSkinButton() = default;

void JovReloadSkinButton::buttonClicked()
{
    // Without a callback set, a click does nothing.
    if (onReload)
        onReload();
}

//==============================================================================
namespace SkinSelection
{
namespace
{
    // Each error goes both to the log and to the editor's help text.
    void reportError (DataManager& engine, const juce::String& text)
    {
        engine.logMessage (text);
        engine.fireEditor (engine.onHelpText, text, true);
    }
}

void selectSkin (DataManager& engine, const juce::String& name, std::function<void()> applyToPreferences)
{
    // Nothing chosen ("Reload skin file" before a choice) reads no file: the look-and-feel
    // takes the palette's colours again and the editor re-colours itself.
    if (name.isNotEmpty() && ! SkinNames::isOffered (name))
    {
        // A non-empty name outside the offered list stops here, before it is used to build any
        // path.
        reportError (engine, "_Error: no skin named \"" + name + "\"");
        return;
    }

    auto& skin = *engine.skin;
    const auto folder = engine.appFolders.skinFolder;
    // A default-constructed File means no skin folder is known, so nothing is copied or read.
    if (folder == juce::File())
    {
        reportError (engine, "_Error: no SKIN folder, the skin cannot be changed");
        return;
    }

    // For an empty name this is a file named ".skin". It is not used, because both the copy and
    // the read below check for an empty name first.
    const auto source = folder.getChildFile (name + ".skin");
    const auto target = folder.getChildFile (skin.currentSkinFileName);

    // The copy is skipped for an empty name, for a missing source file, or when the chosen file
    // already is the current file.
    if (name.isNotEmpty() && source.existsAsFile() && source != target)
    {
        // Copied beside the target first: the current file is replaced only by a whole copy.
        juce::TemporaryFile temp (target);
        // A failed copy is reported and execution continues: the chosen file is still read below.
        if (! (source.copyFileTo (temp.getFile()) && temp.overwriteTargetFileWithTemporary()))
            reportError (engine, "_Error: cannot copy " + source.getFullPathName() + " to " + target.getFullPathName());
    }

    // Reads the chosen file itself, not the copy. An empty name passes an empty File.
    skin.readSkinFile (name.isEmpty() ? juce::File() : source);
    // Fired after the read so that listeners see the new palette. The preferences callback runs
    // after that.
    engine.fireEditor (engine.onSkinChanged);
    if (applyToPreferences)
        applyToPreferences();

    // Choosing "user" when no user.skin exists shows how to create one, after the reload above.
    if (name == "user" && ! source.existsAsFile())
        DialogService::of (engine).showMessage ("User Skin",
            "To create an user skin, copy another .skin file in quorbel skin sub folder and rename it to user.skin",
            juce::MessageBoxIconType::NoIcon, "OK");
}
}

//==============================================================================
juce::Array<juce::PropertyComponent*> buildAboutProperties()
{
    // __DATE__ is "Mmm dd yyyy" (a day below 10 has a leading blank).
    const auto releaseDate = juce::String (__DATE__).replace ("  ", " ");

    // Each row becomes a read-only, single-line text row limited to 100 characters.
    const std::pair<const char*, juce::String> rows[] = {
        { "Product:", "QUORBEL" },
        { "Build:", DataManager::getLocalBuildText() },
        { "Status:", "Release" },
        { "Release date:", releaseDate },
        { "Author:", "The Quorbel developers" },
    };

    juce::Array<juce::PropertyComponent*> result;
    for (const auto& [rowName, text] : rows)
        result.add (new juce::TextPropertyComponent (juce::Value (juce::var (text)), rowName, 100, false, false));

    const juce::String thanks =
        "Everyone who designs kick drums by ear and tells us what they hear,\n"
        "the makers of the JUCE framework,\n"
        "and the authors of the filter and DSP literature this instrument learns from.";
    // The thanks row is multi-line, read-only and limited to 200 characters.
    result.add (new juce::TextPropertyComponent (juce::Value (juce::var (thanks)), "Special thanks to:", 200, true, false));
    // The rows are created with new and returned as raw pointers, so the caller must take them
    // over or delete them.
    return result;
}
