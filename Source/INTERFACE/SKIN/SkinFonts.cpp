/*
 * Maps a requested font family to an installed one, falling back to an installed fixed-pitch or
 * sans face, and builds fonts from the result. resolveFamily reads the installed typeface names
 * once, then caches each answer under the lower-cased request behind one mutex, so repeated
 * lookups skip the scan and the search. font() only wraps it.
 */
#include "INTERFACE/SKIN/SkinFonts.h"

#include <map>
#include <mutex>

namespace SkinFonts
{
namespace
{
    // Returns the installed spelling of a case-insensitive match, or an empty string when there is
    // none.
    juce::String findInstalled (const juce::StringArray& installed, const juce::String& family)
    {
        for (auto& name : installed)
            if (name.equalsIgnoreCase (family))
                return name;
        return {};
    }

    juce::String installedSansFace (const juce::StringArray& installed)
    {
        // Candidates are tried in list order, and the framework's default sans name is used only
        // when none of them is installed.
        for (auto* candidate : { "Liberation Sans", "Arimo", "DejaVu Sans", "Noto Sans", "FreeSans" })
            if (auto found = findInstalled (installed, candidate); found.isNotEmpty())
                return found;
        return juce::Font::getDefaultSansSerifFontName();
    }

    // Fixed-pitch faces of other platforms: the installed face drawn for them is fixed-pitch too.
    bool isMonospacedFamily (const juce::String& family)
    {
        for (auto* name : { "Lucida Console", "Courier New", "Courier", "Consolas", "Monaco", "Menlo",
                            "Lucida Sans Typewriter", "Andale Mono" })
            if (family.equalsIgnoreCase (name))
                return true;
        return false;
    }

    juce::String installedMonospacedFace (const juce::StringArray& installed)
    {
        for (auto* candidate : { "Liberation Mono", "Cousine", "DejaVu Sans Mono", "Noto Sans Mono", "Noto Mono", "FreeMono" })
            if (auto found = findInstalled (installed, candidate); found.isNotEmpty())
                return found;
        return juce::Font::getDefaultMonospacedFontName();
    }
}

juce::String resolveFamily (const juce::String& family)
{
    // JUCE's own placeholder names are resolved by the look-and-feel.
    if (family.isEmpty() || family.startsWithChar ('<'))
        return family;

    // These statics are shared by every caller and are touched only under the lock taken below, so
    // concurrent first calls still scan once.
    static std::mutex lock;
    static std::map<juce::String, juce::String> resolved;
    static juce::StringArray installed;
    static bool scanned = false;

    const std::lock_guard<std::mutex> guard (lock);
    // The cache is keyed in lower case, so "Arial" and "arial" share one entry.
    if (auto it = resolved.find (family.toLowerCase()); it != resolved.end())
        return it->second;

    if (! scanned)
    {
        installed = juce::Font::findAllTypefaceNames();
        scanned = true;
    }

    auto name = findInstalled (installed, family);
    if (name.isEmpty())
        name = isMonospacedFamily (family) ? installedMonospacedFace (installed) : installedSansFace (installed);

    // A fallback answer is cached too, so a missing face is not searched again, and the scanned
    // list is never refreshed.
    resolved[family.toLowerCase()] = name;
    return name;
}

juce::Font font (const juce::String& family, float height, int styleFlags)
{
    return juce::Font (resolveFamily (family), height, styleFlags);
}
}
