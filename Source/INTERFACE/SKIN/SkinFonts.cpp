#include "INTERFACE/SKIN/SkinFonts.h"

#include <map>
#include <mutex>

namespace SkinFonts
{
namespace
{
    juce::String findInstalled (const juce::StringArray& installed, const juce::String& family)
    {
        for (auto& name : installed)
            if (name.equalsIgnoreCase (family))
                return name;
        return {};
    }

    juce::String installedSansFace (const juce::StringArray& installed)
    {
        for (auto* candidate : { "Liberation Sans", "Arimo", "DejaVu Sans", "Noto Sans", "FreeSans" })
            if (auto found = findInstalled (installed, candidate); found.isNotEmpty())
                return found;
        return juce::Font::getDefaultSansSerifFontName();
    }
}

juce::String resolveFamily (const juce::String& family)
{
    // JUCE's own placeholder names are resolved by the look-and-feel.
    if (family.isEmpty() || family.startsWithChar ('<'))
        return family;

    static std::mutex lock;
    static std::map<juce::String, juce::String> resolved;
    static juce::StringArray installed;
    static bool scanned = false;

    const std::lock_guard<std::mutex> guard (lock);
    if (auto it = resolved.find (family.toLowerCase()); it != resolved.end())
        return it->second;

    if (! scanned)
    {
        installed = juce::Font::findAllTypefaceNames();
        scanned = true;
    }

    auto name = findInstalled (installed, family);
    if (name.isEmpty())
        name = installedSansFace (installed);

    resolved[family.toLowerCase()] = name;
    return name;
}

juce::Font font (const juce::String& family, float height, int styleFlags)
{
    return juce::Font (resolveFamily (family), height, styleFlags);
}
}
