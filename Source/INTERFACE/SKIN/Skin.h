#pragma once

#include <JuceHeader.h>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "INTERFACE/SKIN/SkinPalette.h"
#include "PARAMS/ParamSkinValues.h"

// Type code of a skin key's value.
enum class SkinValueType : int32_t
{
    number = 0,     // 32-bit float
    colour = 4,     // 32-bit ARGB
    toggle = 5      // one byte, 0 or 1
};

// One skin key: its value type, its text ("PE.BASE.P_Height") and the palette field it names.
struct SkinKeyEntry
{
    SkinValueType type = SkinValueType::number;
    juce::String key;
    void* target = nullptr;
};

//==============================================================================
// The look of the whole interface: every skin value (palette), the skin file names, the
// look-and-feel of the framework's widgets and the key registry. One per process, from
// instance(); every processor and editor shares it, and it lives until the process ends.
//
// Threads: the start-up read runs in a processor's constructor; everything else (file
// reads, preference sliders, painters) on the message thread. Nothing is locked.
class TSKIN : public ParamSkinValues
{
public:
    // The framework's fourth look-and-feel in the skin's colours.
    class TJOV_LOOK : public juce::LookAndFeel_V4
    {
    public:
        TJOV_LOOK();
        ~TJOV_LOOK() override;

        juce::Font getAlertWindowFont() override;
        juce::Font getPopupMenuFont() override;
        // Skin faces missing on this system are drawn with an installed sans face.
        juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

        // The framework widgets' colours from the skin's WIDGETS_LOOK section.
        void applySkinColours (const TSKIN& skin);

        float fontScale = 1.0f;
    };

    static TSKIN& instance();

    // The product uses instance(); a test may build a skin of its own.
    TSKIN();
    ~TSKIN() override;

    //==========================================================================
    const juce::String separator { " = " };
    juce::String currentSkinFileName { "current.skin" };
    juce::String defaultSkinFileName { "techno.skin" };
    juce::String fontName { "Arial" };

    SkinPalette palette;
    TJOV_LOOK look;

    //==========================================================================
    // Key registry, in registration order.
    static constexpr int numKeys = 921;
    const std::vector<SkinKeyEntry>& keys() const noexcept { return registry; }
    // Index of the entry whose key equals the text exactly, or -1.
    int findKey (const juce::String& key) const;

    //==========================================================================
    // Skin files: one "key = value" line per key.
    // Applies a file: missing keys keep their values; WIDGETS_LOOK.Bg ends transparent and
    // the look-and-feel takes the colours again. Lines naming no key (comments, blank lines,
    // misspelt keys) are skipped without a word; a value that does not read stores 0.
    void readSkinFile (const juce::File& file);
    // Reads skin text as a file would be read (without touching the look-and-feel).
    void applySkinText (const juce::String& text);
    // Writes every key in registry order with CR LF line ends, replacing the file in one
    // step, when overwrite is set or the file does not exist as a plain file. False when
    // the file could not be written (the old file is then left as it was).
    bool writeSkinFile (const juce::File& file, bool overwrite) const;
    // The whole palette as skin file text.
    juce::String skinText() const;
    // Sets one key from its value text; false for an unregistered key.
    bool parseValue (const juce::String& key, const juce::String& valueText);
    // The value text of one registry entry ("200", "ff202020", "1").
    juce::String valueText (int index) const;

    //==========================================================================
    // The settings the parameter descriptors point at.
    float* value (const std::string& key) override;
    float* saturation (Saturation which) override { return &palette.PE.paramSaturations[which]; }
    float* switchHue() override { return &palette.PE.switchHue; }
    float* valueAfterLumOff5() override { return &palette.PE.LUM_OFFSET.Lum_off_6; }
    bool saturationOverrideOn() override { return palette.PE.BASE.Params_Sat_Override_Use != 0; }
    float saturationOverride() override { return palette.PE.BASE.Params_Sat_Override; }
    std::string nameOf (const float* setting) const override;

    // The parameters page's five saturation levels: all the override while it is on,
    // otherwise their built-in values.
    void refreshParamSaturations();

private:
    void registerKeys();
    void parseEntry (const SkinKeyEntry& entry, const juce::String& valueText);

    std::vector<SkinKeyEntry> registry;
    std::unordered_map<juce::String, int> keyIndex; // key text -> registry index

    JUCE_DECLARE_NON_COPYABLE (TSKIN)
};

// The skin names offered by the preferences page, as the choices 1 to 6 of its "Skin " row.
namespace SkinNames
{
    const juce::StringArray& offered();     // legacy, techno, deepblue, retro, snow, user
    bool isOffered (const juce::String& name);
}
