// quorbel_make_skins folder: writes the shipped skin files. "techno" is the built-in palette;
// the others are palettes of their own, derived from it by moving every colour in hue,
// saturation and lightness so that each keeps the built-in one's contrasts:
//   legacy   - muted, warm greys;  deepblue - blue-tinted greys, cyan accents;
//   retro    - brown greys, amber accents;  snow - light greys with dark text.
#include <JuceHeader.h>
#include <cmath>
#include <iostream>
#include "INTERFACE/SKIN/Skin.h"

namespace
{
    using Transform = std::function<juce::Colour (juce::Colour)>;

    // A hue h (0..1) pulled toward a centre by a factor (0 = all to the centre).
    float pullHue (float h, float centre, float keep)
    {
        // The signed distance from the centre, taken before wrapping.
        float d = h - centre;
        // Subtracting the nearest whole turn keeps the shorter way round the hue circle. For
        // example, h 0.95 and centre 0.09 give d 0.86, which becomes -0.14.
        d -= std::round (d);                       // shortest way round, -0.5..0.5
        // Scaling by keep pulls the hue toward the centre. For example, keep 0.25 gives r = 0.09 -
        // 0.035 = 0.055.
        float r = centre + d * keep;
        // Wraps r back into 0..1, so a result of -0.05 becomes 0.95.
        return r - std::floor (r);
    }

    // HSL saturation below 0.2 counts as grey. Greys get a new hue and saturation, while every
    // other colour keeps its own hue more or less.
    bool isGrey (juce::Colour c) { return c.getSaturationHSL() < 0.2f; }

    juce::Colour legacy (juce::Colour c)
    {
        if (isGrey (c))
            return juce::Colour::fromHSL (0.11f, 0.06f, c.getLightness(), c.getFloatAlpha());
        return juce::Colour::fromHSL (c.getHue(), c.getSaturationHSL() * 0.45f, c.getLightness(), c.getFloatAlpha());
    }

    juce::Colour deepBlue (juce::Colour c)
    {
        if (isGrey (c))
            return juce::Colour::fromHSL (0.6f, 0.35f, c.getLightness() * 0.95f, c.getFloatAlpha());
        // Saturation is raised by a tenth and capped at 1, so a colour at 0.95 ends at 1, not
        // 1.045.
        return juce::Colour::fromHSL (pullHue (c.getHue(), 0.55f, 0.45f), juce::jmin (1.0f, c.getSaturationHSL() * 1.1f),
                                      c.getLightness(), c.getFloatAlpha());
    }

    juce::Colour retro (juce::Colour c)
    {
        if (isGrey (c))
            return juce::Colour::fromHSL (0.08f, 0.25f, c.getLightness(), c.getFloatAlpha());
        return juce::Colour::fromHSL (pullHue (c.getHue(), 0.09f, 0.25f), c.getSaturationHSL() * 0.85f,
                                      c.getLightness(), c.getFloatAlpha());
    }

    juce::Colour snow (juce::Colour c)
    {
        // Lightness is mirrored, so dark greys become light ones: 0.1 gives 0.88 and 0.9 gives
        // 0.16.
        if (isGrey (c))
            return juce::Colour::fromHSL (0.58f, c.getSaturationHSL() * 0.5f, 0.97f - 0.9f * c.getLightness(), c.getFloatAlpha());
        // Accents are capped at lightness 0.42, so they stay dark against the light greys.
        return juce::Colour::fromHSL (c.getHue(), c.getSaturationHSL(), juce::jmin (c.getLightness(), 0.42f), c.getFloatAlpha());
    }

    void setNumber (TSKIN& skin, const char* key, float v)
    {
        // A key that value() does not find is skipped without any error.
        if (auto* p = skin.value (key))
            *p = v;
    }

    bool write (TSKIN& skin, const juce::File& folder, const char* name, Transform transform,
                std::initializer_list<std::pair<const char*, float>> numbers)
    {
        // A fresh skin receives the transformed colours, so the passed skin is only read.
        TSKIN copy;
        for (size_t i = 0; i < skin.keys().size(); ++i)
        {
            const auto& entry = skin.keys()[i];
            // Entry i of both skins is paired by index, which relies on the two key lists having
            // the same order.
            const auto& target = copy.keys()[i];
            // With an empty transform, as for techno, the copy keeps the colours it was
            // constructed with.
            if (entry.type == SkinValueType::colour && transform)
                *static_cast<juce::Colour*> (target.target) = transform (*static_cast<const juce::Colour*> (entry.target));
        }
        // Number overrides come after the colours, so they win over anything the transform
        // touched.
        for (const auto& [key, v] : numbers)
            setNumber (copy, key, v);
        return copy.writeSkinFile (folder.getChildFile (juce::String (name) + ".skin"), true);
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    if (argc < 2)
    {
        std::cerr << "usage: quorbel_make_skins folder" << std::endl;
        return 2;
    }

    // A relative argument is resolved against the working directory.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    // The result is not checked here; a folder that cannot be made shows up as failed writes.
    folder.createDirectory();
    TSKIN skin;

    // Putting write before && ok means every later skin is still attempted after an earlier one
    // fails.
    bool ok = write (skin, folder, "techno", {}, {});
    ok = write (skin, folder, "legacy", legacy, { { "BASE_PALETTE.Base_Hue", 40.0f }, { "SCOPE.Sum_Hue", 45.0f } }) && ok;
    ok = write (skin, folder, "deepblue", deepBlue,
                { { "BASE_PALETTE.Base_Hue", 215.0f }, { "SCOPE.Sum_Hue", 210.0f }, { "TAB.Hue_0", 210.0f },
                  { "TAB.Hue_1", 190.0f }, { "TAB.Hue_2", 235.0f }, { "TAB.Hue_3", 210.0f } }) && ok;
    ok = write (skin, folder, "retro", retro,
                { { "BASE_PALETTE.Base_Hue", 35.0f }, { "SCOPE.Sum_Hue", 35.0f }, { "SCOPE.Spectro_Hue", 30.0f },
                  { "TAB.Hue_0", 35.0f }, { "TAB.Hue_1", 20.0f }, { "TAB.Hue_2", 50.0f }, { "TAB.Hue_3", 35.0f },
                  { "PE.OSC.A_Hue", 30.0f }, { "PE.OSC.B_Hue", 45.0f } }) && ok;
    ok = write (skin, folder, "snow", snow,
                { { "PE.BASE.Global_Lum_Mult_Text", 0.6f }, { "SCOPE.Stroke_Lum", 0.4f }, { "SCOPE.Fill_Lum", 0.6f } }) && ok;

    std::cout << (ok ? "skins written to " : "could not write skins to ") << folder.getFullPathName() << std::endl;
    // Returns 0 when all skins were written, 1 on any failure and 2 for a usage error.
    return ok ? 0 : 1;
}
