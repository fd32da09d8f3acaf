/*
 * Keeps the process's skin: a registry binding each skin key text to a palette field, plus a hash
 * index built once, through which skin text is read and written. The constructor registers every
 * key, builds the index and colours the look-and-feel. readSkinFile and applySkinText split lines,
 * look each key up and parse the value into the bound field according to its type code. skinText
 * and writeSkinFile walk the registry to produce text. The look-and-feel copies colours from the
 * palette, so it follows a palette change only when applySkinColours runs again, as readSkinFile
 * does.
 */
#include "INTERFACE/SKIN/Skin.h"
#include "INTERFACE/SKIN/SkinFonts.h"

#include <cstdlib>
#include <locale>
#include <sstream>

TSKIN& TSKIN::instance()
{
    // Built once, under the thread-safe guard of a function-local static, and kept until
    // the process ends.
    static TSKIN skin;
    return skin;
}

TSKIN::TSKIN()
{
    // The registry is emptied before registration so the index built next covers exactly what
    // registerKeys adds.
    look.fontScale = 1.0f;
    registry.clear();
    registerKeys();
    // The first entry of a key wins, as in a scan from the front.
    keyIndex.reserve (registry.size());
    for (size_t i = 0; i < registry.size(); ++i)
        keyIndex.emplace (registry[i].key, (int) i);
    // Runs after registration, so the look-and-feel starts from the palette's initial colours
    // before any skin file is read.
    look.applySkinColours (*this);
}

TSKIN::~TSKIN() = default;

//==============================================================================
#define QSKIN_REG_N(name, value) add (SkinValueType::number, #name, &group.name);
#define QSKIN_REG_C(name, value) add (SkinValueType::colour, #name, &group.name);
#define QSKIN_REG_S(name, value) add (SkinValueType::toggle, #name, &group.name);
// Expands one group table. Each N, C or S row adds a number, colour or toggle entry whose key is
// the prefix text followed by the row's name and whose target is that field of palette.member. The
// row's value argument is ignored here. Rows are added in table order, which becomes the order of
// lines in a written file.
#define QSKIN_REGISTER_GROUP(prefixText, member, table)                                        \
    {                                                                                           \
        auto& group = palette.member;                                                           \
        const juce::String prefix (prefixText);                                                 \
        auto add = [this, &prefix] (SkinValueType type, const char* entry, void* target)        \
        { registry.push_back ({ type, prefix + entry, target }); };                             \
        table (QSKIN_REG_N, QSKIN_REG_C, QSKIN_REG_S)                                           \
    }

void TSKIN::registerKeys()
{
    registry.reserve ((size_t) numKeys);
    // The extra entry between the two group lists makes SQR_TL.Container_Border a second key for
    // the transport's container border field. When a file sets both keys, the later line wins, and
    // skinText writes the shared value under both keys.
    QSKIN_GROUPS_BEFORE_SQR_TL (QSKIN_REGISTER_GROUP)
    // The top-left square's border is the transport's container border.
    registry.push_back ({ SkinValueType::colour, "SQR_TL.Container_Border", &palette.TRANSPORT.Container_Border });
    QSKIN_GROUPS_AFTER_SQR_TL (QSKIN_REGISTER_GROUP)
}

#undef QSKIN_REGISTER_GROUP
#undef QSKIN_REG_N
#undef QSKIN_REG_C
#undef QSKIN_REG_S

// Exact, case-sensitive lookup through the hash index: a key with a trailing space or different
// letter case gives -1.
int TSKIN::findKey (const juce::String& key) const
{
    const auto found = keyIndex.find (key);
    return found == keyIndex.end() ? -1 : found->second;
}

//==============================================================================
namespace
{
    // Every hex digit is shifted in from the left, other characters are skipped; of more
    // than eight digits the last eight count (a leading "0x" or "#" changes nothing).
    uint32_t readHexColour (const juce::String& text)
    {
        // Example: "#ff202020" reads as 0xff202020, "12g3" as 0x123, the nine digits "1ff202020"
        // lose the first to give 0xff202020, and text with no hex digits gives 0.
        uint32_t value = 0;
        for (auto c : text)
        {
            const int digit = juce::CharacterFunctions::getHexDigitValue (c);
            if (digit >= 0)
                value = (value << 4) | (uint32_t) digit;
        }
        return value;
    }
}

void TSKIN::parseEntry (const SkinKeyEntry& entry, const juce::String& valueText)
{
    // The target pointer is cast by the entry's type code, so the type a field is registered with
    // must match its real type: float for number, juce::Colour for colour, one byte for toggle.
    switch (entry.type)
    {
        case SkinValueType::number:
            *static_cast<float*> (entry.target) = (float) valueText.getDoubleValue();
            break;

        case SkinValueType::colour:
            *static_cast<juce::Colour*> (entry.target) = juce::Colour (readHexColour (valueText));
            break;

        // strtol in base 10 skips leading spaces and stores 1 for any non-zero integer prefix.
        // Example: "2" gives 1, while "0.9" and "on" give 0.
        case SkinValueType::toggle:
        {
            const auto utf8 = valueText.toStdString();
            *static_cast<uint8_t*> (entry.target) = std::strtol (utf8.c_str(), nullptr, 10) != 0 ? 1 : 0;
            break;
        }
    }
}

bool TSKIN::parseValue (const juce::String& key, const juce::String& valueText)
{
    // An unknown key returns false before any field is touched.
    const int index = findKey (key);
    if (index < 0)
        return false;
    parseEntry (registry[(size_t) index], valueText);
    return true;
}

void TSKIN::applySkinText (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text); // CR LF, LF and CR line ends, in one pass

    for (const auto& line : lines)
    {
        // The key is everything before the first separator and the value everything after the
        // last, so "k = a = b" sets k from "b". A line without the separator serves whole as both
        // key and value, and is skipped unless it spells a key exactly.
        const bool hasSeparator = line.contains (separator);
        const auto key = hasSeparator ? line.upToFirstOccurrenceOf (separator, false, false) : line;
        const auto value = hasSeparator ? line.fromLastOccurrenceOf (separator, false, false) : line;
        // The result is ignored: a line naming no key changes nothing, and a later line for the
        // same key overwrites an earlier one.
        parseValue (key, value);
    }

    // After all lines, whatever the file said, the widget background ends fully transparent.
    palette.WIDGETS_LOOK.Bg = palette.WIDGETS_LOOK.Bg.withAlpha ((uint8_t) 0);
}

void TSKIN::readSkinFile (const juce::File& file)
{
    // A missing file is read as empty text: no key changes, but the background alpha is still
    // cleared and the colours applied again.
    applySkinText (file.existsAsFile() ? file.loadFileAsString() : juce::String());
    look.applySkinColours (*this);
}

juce::String TSKIN::valueText (int index) const
{
    // An out-of-range index gives an empty string.
    if (index < 0 || index >= (int) registry.size())
        return {};

    const auto& entry = registry[(size_t) index];
    switch (entry.type)
    {
        case SkinValueType::number:
        {
            // A standard stream in the classic locale: six significant digits.
            std::ostringstream out;
            // The classic locale keeps the decimal point a dot whatever the user's locale. With
            // the default precision, 200 prints as "200" and 0.1234567 as "0.123457".
            out.imbue (std::locale::classic());
            out << (double) *static_cast<const float*> (entry.target);
            return out.str();
        }
        case SkinValueType::colour:
        {
            char text[16];
            // Lower-case hex without zero padding: 0x0a000000 prints as "a000000", which
            // readHexColour reads back as the same value because leading zeros add nothing.
            std::snprintf (text, sizeof (text), "%x", (unsigned) static_cast<const juce::Colour*> (entry.target)->getARGB());
            return text;
        }
        case SkinValueType::toggle:
            return *static_cast<const uint8_t*> (entry.target) != 0 ? "1" : "0";
    }
    return {};
}

juce::String TSKIN::skinText() const
{
    juce::String text;
    // Reserves about 40 bytes per key to avoid repeated growth while appending; lines end in a
    // bare LF at this stage.
    text.preallocateBytes (40 * registry.size());
    for (size_t i = 0; i < registry.size(); ++i)
        text << registry[i].key << separator << valueText ((int) i) << "\n";
    return text;
}

bool TSKIN::writeSkinFile (const juce::File& file, bool overwrite) const
{
    // Without overwrite, an existing file counts as success and is left untouched.
    if (! overwrite && file.existsAsFile())
        return true;
    // A default-constructed File or a directory cannot be written.
    if (file == juce::File() || file.isDirectory())
        return false;
    // A file that already holds this skin is left as it is ("Save changes to skin" unchanged), as
    // the preferences file is: the bytes would be the same, and a skin file that cannot be
    // written but already holds them is not reported as a failed save.
    const auto text = skinText().replace ("\n", "\r\n");
    // The size check runs first, so a file of another length is never loaded for comparison.
    if (file.existsAsFile() && file.getSize() == (juce::int64) text.getNumBytesAsUTF8() && file.loadFileAsString() == text)
        return true;
    // The text already has CR LF, and the null line-ending argument leaves it as it is; it is
    // written without UTF-16 and without a byte-order header.
    return file.replaceWithText (text, false, false, nullptr);
}

//==============================================================================
float* TSKIN::value (const std::string& key)
{
    const int index = findKey (juce::String (key));
    // Only number entries are handed out as float pointers; a colour or toggle key gives nullptr,
    // like an unknown one.
    if (index < 0 || registry[(size_t) index].type != SkinValueType::number)
        return nullptr;
    return static_cast<float*> (registry[(size_t) index].target);
}

std::string TSKIN::nameOf (const float* setting) const
{
    if (setting == nullptr)
        return {};
    // Searches the number entries linearly by address, so the first registered key for a field is
    // the one named.
    for (const auto& entry : registry)
        if (entry.type == SkinValueType::number && entry.target == setting)
            return entry.key.toStdString();

    // Fields checked after the registry get fixed names; index i of paramSaturations maps to
    // saturationNames[i] as listed.
    static const char* saturationNames[] = { "saturation0", "paramSaturationFactor1", "paramSaturationFactor2",
                                             "paramSaturationFactor4", "paramSaturationFactor3" };
    for (int i = 0; i < 5; ++i)
        if (setting == &palette.PE.paramSaturations[i])
            return saturationNames[i];
    if (setting == &palette.PE.switchHue)
        return "switchHue";
    if (setting == &palette.PE.LUM_OFFSET.Lum_off_6)
        return "afterLumOff5";
    // Any other address gives "?"; a null pointer gave an empty string above.
    return "?";
}

void TSKIN::refreshParamSaturations()
{
    static const float builtIn[5] { 1.0f, 0.1f, 0.2f, 0.25f, 0.5f };
    // Example: with the override on at 0.3, all five become 0.3; with it off they are 1, 0.1, 0.2,
    // 0.25 and 0.5 in order. The values are copied, so they follow the override settings only when
    // this runs again.
    for (int i = 0; i < 5; ++i)
        palette.PE.paramSaturations[i] = saturationOverrideOn() ? saturationOverride() : builtIn[i];
}

//==============================================================================
TSKIN::TJOV_LOOK::TJOV_LOOK() = default;
TSKIN::TJOV_LOOK::~TJOV_LOOK() = default;

juce::Font TSKIN::TJOV_LOOK::getAlertWindowFont()
{
    // Alert windows and popup menus both use an 18-pixel Arial font times fontScale; for example,
    // fontScale 1.5 gives 27.
    return SkinFonts::font ("arial", 18.0f * fontScale);
}

juce::Font TSKIN::TJOV_LOOK::getPopupMenuFont()
{
    return SkinFonts::font ("arial", 18.0f * fontScale);
}

juce::Typeface::Ptr TSKIN::TJOV_LOOK::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    const auto resolved = SkinFonts::resolveFamily (name);
    // When SkinFonts maps the face name to another family, a copy of the font with the resolved
    // name goes to the base class and the caller's font stays unchanged; otherwise the font passes
    // through as given.
    if (resolved != name)
    {
        juce::Font mapped (font);
        mapped.setTypefaceName (resolved);
        return LookAndFeel_V4::getTypefaceForFont (mapped);
    }
    return LookAndFeel_V4::getTypefaceForFont (font);
}

void TSKIN::TJOV_LOOK::applySkinColours (const TSKIN& skin)
{
    const auto& w = skin.palette.WIDGETS_LOOK;
    // The skin's Bg alpha is overridden both ways: windows get the colour opaque, while labels,
    // lists, combo boxes, buttons and property rows get it fully transparent.
    const auto bgOpaque = w.Bg.withAlpha ((uint8_t) 0xff);
    const auto bgClear = w.Bg.withAlpha ((uint8_t) 0);

    const std::pair<int, juce::Colour> skinColours[] = {
        { juce::ResizableWindow::backgroundColourId, bgOpaque },
        { juce::AlertWindow::backgroundColourId, w.Bg_Darker },
        { juce::AlertWindow::outlineColourId, w.AlertWindow_Border },
        { juce::AlertWindow::textColourId, w.Text },
        { juce::TextEditor::backgroundColourId, w.Bg_Darker },
        { juce::TextEditor::outlineColourId, w.TextEditor_Border },
        { juce::TextEditor::highlightedTextColourId, w.TextEditor_Highlighted_Text },
        { juce::TextEditor::textColourId, w.Text },
        { juce::Label::backgroundColourId, bgClear },
        { juce::Label::textColourId, w.Text },
        { juce::ComboBox::backgroundColourId, bgClear },
        { juce::ComboBox::outlineColourId, w.ListBox_Border },
        { juce::ComboBox::textColourId, w.Text },
        { juce::ComboBox::arrowColourId, w.ListBox_Arrow },
        { juce::ListBox::backgroundColourId, bgClear },
        { juce::ListBox::outlineColourId, w.ListBox_Border },
        { juce::ListBox::textColourId, w.Text },
        { juce::PopupMenu::backgroundColourId, w.PopupMenu_Bg },
        { juce::PopupMenu::textColourId, w.PopupMenu_Text },
        { juce::PopupMenu::headerTextColourId, w.PopupMenu_Header_Text },
        { juce::PopupMenu::highlightedBackgroundColourId, w.PopupMenu_Highlighted_Bg },
        { juce::PopupMenu::highlightedTextColourId, w.PopupMenu_Highlighted_Text },
        { juce::TextButton::buttonColourId, bgClear },
        { juce::TextButton::buttonOnColourId, w.TextButtons_Bg_On },
        { juce::TextButton::textColourOffId, w.Text },
        { juce::TextButton::textColourOnId, w.TextButtons_Text_On },
        { juce::ToggleButton::textColourId, w.Text },
        { juce::ToggleButton::tickColourId, w.Toggle_Buttons_Check },
        { juce::ScrollBar::thumbColourId, w.Scrollbar_Cursor },
        { juce::Slider::textBoxOutlineColourId, w.Sliders_TextBox_Border },
        { juce::Slider::textBoxTextColourId, w.Text },
        { juce::Slider::backgroundColourId, w.Sliders_Bg },
        { juce::Slider::textBoxBackgroundColourId, w.Sliders_TextBox_Bg },
        { juce::Slider::trackColourId, w.Sliders_Fader },
        { juce::PropertyComponent::labelTextColourId, w.Text },
        { juce::PropertyComponent::backgroundColourId, bgClear },
        { juce::TextPropertyComponent::backgroundColourId, w.Bg_Darker },
        { juce::TextPropertyComponent::textColourId, w.Text },
        { juce::TextPropertyComponent::outlineColourId, w.Properties_Border },
        { juce::BooleanPropertyComponent::backgroundColourId, bgClear },
        { juce::BooleanPropertyComponent::outlineColourId, w.Properties_Border },
        { juce::BubbleComponent::backgroundColourId, w.Bubbles_Bg },
        { juce::BubbleComponent::outlineColourId, w.Bubbles_Border },
    };

    // Each id gets its colour through the base class's setColour, so calling this again replaces
    // every listed colour with the palette's current one.
    for (const auto& [id, colour] : skinColours)
        setColour (id, colour);
}

//==============================================================================
namespace SkinNames
{
const juce::StringArray& offered()
{
    // Index i is the preferences row's choice i + 1, so "legacy" is choice 1 and "user" is choice
    // 6.
    static const juce::StringArray names { "legacy", "techno", "deepblue", "retro", "snow", "user" };
    return names;
}

bool isOffered (const juce::String& name)
{
    // The comparison is case-sensitive: "Techno" is not offered.
    return offered().contains (name);
}
}
