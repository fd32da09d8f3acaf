// The key registry and the palette's built-in values.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "INTERFACE/SKIN/Skin.h"

namespace
{
    // This returns the text before the first dot, so "PE.BASE.P_Height" counts under "PE".
    juce::String section (const juce::String& key) { return key.upToFirstOccurrenceOf (".", false, false); }
}

TEST (SkinKeys, NineHundredTwentyOneKeysOfThreeKindsInRegistrationOrder)
{
    TSKIN skin;
    const auto& keys = skin.keys();
    ASSERT_EQ ((int) keys.size(), TSKIN::numKeys);
    EXPECT_EQ (keys.front().key, "BASE_PALETTE.Base_Hue");
    EXPECT_EQ (keys.back().key, "ZOOM.Text");

    std::map<SkinValueType, int> kinds;
    std::set<juce::String> unique;
    // Index 0 counts every key, 1 the numbers and 2 the toggles, and colours are the remainder.
    // For PE that is 262 - 115 - 3 = 144 colours.
    std::map<juce::String, std::array<int, 3>> perSection;   // keys, numbers, switches
    juce::String previousSection;
    std::set<juce::String> sectionsSeen;
    for (const auto& entry : keys)
    {
        ++kinds[entry.type];
        EXPECT_TRUE (unique.insert (entry.key).second) << "twice: " << entry.key;
        const auto s = section (entry.key);
        auto& counts = perSection[s];
        ++counts[0];
        // The bool comparison adds 0 or 1.
        counts[1] += entry.type == SkinValueType::number;
        counts[2] += entry.type == SkinValueType::toggle;
        // Each section's keys are registered together.
        if (s != previousSection)
        {
            // The insert fails only when a section comes back after another section has started,
            // meaning its keys were registered in two separate runs.
            EXPECT_TRUE (sectionsSeen.insert (s).second) << s << " registered in two runs";
        }
        previousSection = s;
    }
    // The three counts add up to 737 + 176 + 8 = 921, so these three kinds cover every key in the
    // registry.
    EXPECT_EQ (kinds[SkinValueType::colour], 737);
    EXPECT_EQ (kinds[SkinValueType::number], 176);
    EXPECT_EQ (kinds[SkinValueType::toggle], 8);

    const std::map<juce::String, std::array<int, 3>> expected {
        { "BASE_PALETTE", { 11, 1, 0 } }, { "BOTTOM_TOOLS", { 7, 0, 0 } }, { "CONSOLE", { 3, 0, 0 } },
        { "CV_SELECTOR", { 12, 7, 0 } }, { "CVE", { 200, 25, 2 } }, { "DRAG_MOD", { 4, 0, 0 } },
        { "KEYB", { 9, 0, 0 } }, { "MIDI_MENU", { 7, 0, 0 } }, { "MIDI_MON", { 3, 0, 0 } },
        { "MSR", { 44, 0, 1 } }, { "MX_SELECTOR", { 5, 0, 0 } }, { "OVERLAY", { 5, 0, 0 } },
        { "PE", { 262, 115, 3 } }, { "PGM", { 8, 0, 0 } }, { "PLAY_NOTE_BT", { 8, 0, 0 } },
        { "PRESETS_LIST", { 30, 4, 0 } }, { "REF", { 4, 0, 0 } }, { "SCOPE", { 32, 11, 0 } },
        { "SEQ", { 176, 3, 1 } }, { "SND_SELECTOR", { 18, 2, 1 } }, { "SQR_TL", { 1, 0, 0 } },
        { "TAB", { 12, 8, 0 } }, { "TOP_BAR", { 6, 0, 0 } }, { "TRACK_FADERS", { 5, 0, 0 } },
        { "TRANSPORT", { 12, 0, 0 } }, { "WIDGETS_LOOK", { 24, 0, 0 } }, { "ZOOM", { 13, 0, 0 } },
    };
    EXPECT_EQ (perSection, expected);
}

// findKey matches exactly: case matters, nothing is trimmed, a section prefix alone does not
// match, and a miss returns -1.
TEST (SkinKeys, LookupIsExactAndKnowsEachKeysKind)
{
    TSKIN skin;
    EXPECT_GE (skin.findKey ("PE.BASE.P_Height"), 0);
    for (auto* miss : { "pe.base.p_height", "PE.BASE.P_Height ", "PE.BASE", "" })
        EXPECT_EQ (skin.findKey (miss), -1) << miss;

    // typeOf uses findKey's result directly as an index, so it is only called with keys known to
    // be registered.
    auto typeOf = [&] (const char* key) { return skin.keys()[(size_t) skin.findKey (key)].type; };
    EXPECT_EQ (typeOf ("SND_SELECTOR.Use_Snd_Hue"), SkinValueType::toggle);
    EXPECT_EQ (typeOf ("SND_SELECTOR.Border_Size"), SkinValueType::number);
    EXPECT_EQ (typeOf ("SND_SELECTOR.Bg_On"), SkinValueType::colour);

    // Registration places SQR_TL between SND_SELECTOR and TAB, sharing the transport's field.
    const int sqr = skin.findKey ("SQR_TL.Container_Border");
    // The neighbours on each side pin down SQR_TL's place in registration order.
    EXPECT_EQ (skin.keys()[(size_t) sqr - 1].key, "SND_SELECTOR.Vu_Fader");
    EXPECT_EQ (skin.keys()[(size_t) sqr + 1].key, "TAB.Border_Alpha_On");
    // parseValue returns true when the value is accepted. Writing through either key changes
    // TRANSPORT.Container_Border, and valueText for either key reads that one field.
    ASSERT_TRUE (skin.parseValue ("SQR_TL.Container_Border", "ff112233"));
    EXPECT_EQ (skin.palette.TRANSPORT.Container_Border.getARGB(), 0xff112233u);
    skin.parseValue ("TRANSPORT.Container_Border", "ff445566");
    EXPECT_EQ (skin.valueText (sqr), "ff445566");
}

TEST (SkinKeys, BuiltInValuesIncludingTheComputedOnes)
{
    TSKIN skin;
    // Colours show as eight hex digits including alpha, numbers in their short decimal form such
    // as "-0.066" or "0.0007", and toggles as 1 or 0. Several keys share Blue_Base's value
    // ff48aada.
    const std::pair<const char*, const char*> values[] = {
        { "BASE_PALETTE.Bg0", "ff252525" },          { "BASE_PALETTE.Blue_Base", "ff48aada" },
        { "TAB.Text_Off", "ff48aada" },              { "TOP_BAR.Patch_Text", "ff48aada" },
        { "TOP_BAR.Product_Text", "ff48aada" },      { "TOP_BAR.Drag_Text", "ff48aada" },
        { "BOTTOM_TOOLS.Border", "ff242e33" },       { "BOTTOM_TOOLS.Text", "ffb22424" },
        { "SND_SELECTOR.Vu_Fader", "ffbf3030" },     { "SND_SELECTOR.Midi_Led_On", "ffb24c4c" },
        { "ZOOM.Text", "ff5b5b5b" },                 { "CVE.CVR.Buttons_Fill", "ff3c3c3c" },
        { "PE.LFO.Bg", "ff3a3535" },                 { "PE.LFO.Stroke", "ffe87c7c" },
        { "TRANSPORT.Stopped", "ff507070" },         { "MSR.LIMITER.Params_Over_Clic", "a0a0a0a0" },
        { "WIDGETS_LOOK.PopupMenu_Bg", "ee303030" }, { "TRACK_FADERS.Fader", "ff314159" },
        { "CVE.CV.Hue_05", "337.5" },                { "CVE.CV.Hue_15", "292.5" },
        { "TAB.Hue_0", "199.8" },                    { "PE.BASE.P_Border_Off_Lum_Offset", "-0.066" },
        { "PE.CURSOR.Width", "0.0007" },             { "CVE.CV.Bezier_Fill_Use_Cv_Hue", "1" },
        { "MSR.TOOLS.Cpu_Use_Global_Hue", "0" },
    };
    for (const auto& [key, text] : values)
        EXPECT_EQ (skin.valueText (skin.findKey (key)), text) << key;

    // Unkeyed values keep their built-in numbers.
    EXPECT_FLOAT_EQ (*skin.valueAfterLumOff5(), -0.12f);
    EXPECT_FLOAT_EQ (*skin.switchHue(), -1.0f);
    EXPECT_FLOAT_EQ (*skin.saturation (ParamSkinValues::saturationFactor3), 0.5f);
}
