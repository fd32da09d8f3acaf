/*
 * Turns the sound and master descriptor tables into ordered key/value pairs, and turns those pairs
 * into text and back. Each descriptor goes through `dumpDescriptor` under a prefix such as
 * "sound.0042.". It always writes the identity fields, writes every other field only when it
 * differs from a default-constructed descriptor, and then adds the value texts at fixed normalised
 * positions. Numbers print with enough digits to read back exactly, and strings go through
 * `quote`. `toText` writes one key=value line per entry, and `fromText` splits the lines again at
 * the first '='.
 */
#include "PARAMS/ParamTableDump.h"

#include <cstdio>
#include <sstream>

namespace ParamTableDump
{
    namespace
    {
        // %.17g prints enough significant digits for any double to read back to the same value, so
        // 0.1 becomes "0.10000000000000001". Whole values drop the point, so 1.0 prints as "1".
        std::string number (double v)
        {
            char buffer[64];
            std::snprintf (buffer, sizeof (buffer), "%.17g", v);
            return buffer;
        }

        // Floats use %.9g, the digit count that reads back to the same float, so 0.1f prints as
        // "0.100000001" rather than a longer double expansion.
        std::string number (float v)
        {
            char buffer[64];
            std::snprintf (buffer, sizeof (buffer), "%.9g", (double) v);
            return buffer;
        }

        // Null pointers print as "null". Any other address goes to the skin, whose `nameOf` turns
        // it back into a setting name.
        std::string skinName (const ParamSkinValues& skin, const float* p)
        {
            return p == nullptr ? "null" : skin.nameOf (p);
        }

        void dumpDescriptor (Entries& out, const std::string& prefix, const ParamDescriptor& d,
                             const ParamSkinValues& skin)
        {
            // Baseline for the optional fields, built once with the descriptor's constructor
            // values, so a field is dumped only when something changed it.
            static const ParamDescriptor fresh;
            // `add` builds each key as prefix plus field name. `addIf` adds only when its first
            // argument is true, though the value text is computed either way.
            auto add = [&] (const char* field, const std::string& value) { out.emplace_back (prefix + field, value); };
            auto addIf = [&] (bool differs, const char* field, const std::string& value) { if (differs) add (field, value); };

            // Identity fields are added unconditionally, so every dumped descriptor has at least
            // these nine lines plus the six value texts.
            add ("id", std::to_string (d.id));
            add ("name", quote (d.name));
            add ("type", std::to_string (d.typeCode));
            add ("min", number (d.minValue));
            add ("max", number (d.maxValue));
            add ("default", number (d.defaultValue));
            add ("defaultNormalised", number (d.defaultNormalised));
            add ("automatable", std::to_string ((int) d.automatable));
            add ("groupKind", std::to_string (d.groupKind));

            addIf (d.shortLabel != fresh.shortLabel, "shortLabel", quote (d.shortLabel));
            addIf (d.offLabel != fresh.offLabel, "offLabel", quote (d.offLabel));
            addIf (d.unitLabel != fresh.unitLabel, "unitLabel", quote (d.unitLabel));
            addIf (d.helpText != fresh.helpText, "helpText", quote (d.helpText));
            // Function members are compared only on whether they are set, since their targets
            // cannot be printed.
            addIf ((bool) d.valueToText, "valueToText", "set");
            addIf ((bool) d.customText, "customText", "set");
            addIf (d.automationStage != fresh.automationStage, "automationStage", std::to_string (d.automationStage));
            addIf (d.pageColumn != fresh.pageColumn, "pageColumn", std::to_string (d.pageColumn));
            addIf (d.usesSwitchColours != fresh.usesSwitchColours, "usesSwitchColours", std::to_string ((int) d.usesSwitchColours));
            addIf (d.barOrigin != fresh.barOrigin, "barOrigin", number (d.barOrigin));

            // The flag string joins each flag's integer value without separators, so flags true,
            // false, true give "101". It is always built but only added when the flags differ from
            // the baseline.
            std::string flags;
            for (auto f : d.displayFlags)
                flags += std::to_string ((int) f);
            addIf (d.displayFlags != fresh.displayFlags, "displayFlags", flags);

            addIf (d.decimals != fresh.decimals, "decimals", std::to_string (d.decimals));
            addIf (d.columnOverride != fresh.columnOverride, "columnOverride", std::to_string (d.columnOverride));
            addIf (d.rowOverride != fresh.rowOverride, "rowOverride", std::to_string (d.rowOverride));
            addIf (d.headerStyle != fresh.headerStyle, "headerStyle", std::to_string ((int) d.headerStyle));
            addIf (d.groupHeader != fresh.groupHeader, "groupHeader", std::to_string ((int) d.groupHeader));
            addIf (d.pageFlag != fresh.pageFlag, "pageFlag", std::to_string ((int) d.pageFlag));
            addIf (d.labelFontStyle != fresh.labelFontStyle, "labelFontStyle", std::to_string (d.labelFontStyle));
            addIf (d.textJustification != fresh.textJustification, "textJustification", std::to_string (d.textJustification));
            addIf (d.springsBack != fresh.springsBack, "springsBack", std::to_string ((int) d.springsBack));
            addIf (d.dragScale != fresh.dragScale, "dragScale", number (d.dragScale));
            addIf (d.choiceCount != fresh.choiceCount, "choiceCount", std::to_string (d.choiceCount));
            addIf (d.lastChoiceIndex != fresh.lastChoiceIndex, "lastChoiceIndex", std::to_string (d.lastChoiceIndex));
            // Empty choice slots are skipped, but the index stays in the key, so "choice3" still
            // means slot 3.
            for (size_t i = 0; i < d.choices.size(); ++i)
                if (! d.choices[i].empty())
                    add (("choice" + std::to_string (i)).c_str(), quote (d.choices[i]));
            // Choice values are read only when flagged and present, and exactly `choiceCount` of
            // them, so that array must hold at least `choiceCount` entries.
            if (d.hasChoiceValues && d.choiceValues != nullptr)
                for (int i = 0; i < d.choiceCount; ++i)
                    add (("choiceValue" + std::to_string (i)).c_str(), number (d.choiceValues[i]));
            // Skin references compare by address and print as the setting name the skin reports.
            addIf (d.hueRef != fresh.hueRef, "hueRef", skinName (skin, d.hueRef));
            addIf (d.lightnessOffsetRef != fresh.lightnessOffsetRef, "lightnessOffsetRef", skinName (skin, d.lightnessOffsetRef));
            addIf (d.saturationFactorRef != fresh.saturationFactorRef, "saturationFactorRef", skinName (skin, d.saturationFactorRef));
            addIf (d.barLightness != fresh.barLightness, "barLightness", number (d.barLightness));
            addIf (d.pageOffsetA != fresh.pageOffsetA, "pageOffsetA", number (d.pageOffsetA));
            addIf (d.pageOffsetB != fresh.pageOffsetB, "pageOffsetB", number (d.pageOffsetB));
            addIf (d.bipolarBar != fresh.bipolarBar, "bipolarBar", std::to_string ((int) d.bipolarBar));
            addIf (d.envelopeButtonStyle != fresh.envelopeButtonStyle, "envelopeButtonStyle", std::to_string ((int) d.envelopeButtonStyle));
            addIf (d.layoutHeight != fresh.layoutHeight, "layoutHeight", number (d.layoutHeight));
            addIf (d.layoutWidth != fresh.layoutWidth, "layoutWidth", number (d.layoutWidth));
            addIf (d.layoutX != fresh.layoutX, "layoutX", number (d.layoutX));
            addIf (d.layoutRowStep != fresh.layoutRowStep, "layoutRowStep", std::to_string (d.layoutRowStep));

            static const double probes[] = { 0.0, 0.25, 0.5, 0.75, 1.0 };
            for (double x : probes)
                add (("text@" + number (x)).c_str(), quote (d.getValueText (x, false)));
            add ("text@default", quote (d.getValueText (d.defaultNormalised, false)));
        }

        // Zero-pads to four digits, so 42 becomes "0042" and keys for ids below 10000 sort in id
        // order as text.
        std::string fourDigits (int id)
        {
            char buffer[16];
            std::snprintf (buffer, sizeof (buffer), "%04d", id);
            return buffer;
        }
    }

    // Only backslash, double quote, newline, carriage return and tab are escaped, and other bytes
    // are copied as they are. Escaping newlines keeps each entry on one line of `toText`'s output.
    std::string quote (const std::string& text)
    {
        std::string out = "\"";
        for (char c : text)
        {
            switch (c)
            {
                case '\\': out += "\\\\"; break;
                case '"':  out += "\\\""; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:   out += c; break;
            }
        }
        return out + "\"";
    }

    Entries dumpSoundTable (const SoundParamTable& t, const ParamSkinValues& skin)
    {
        Entries out;
        // The defined count comes first, so a change in it shows even when no descriptor differs.
        out.emplace_back ("sound.definedParamCount", std::to_string (t.definedParamCount));
        // Ids below `definedParamCount` are always dumped, even when blank. Past it, an id is
        // skipped only when it has no name, type 0 and group kind 0 together.
        for (int id = 0; id < ParamCounts::soundParams; ++id)
        {
            const auto& d = t.descriptors[id];
            // Undefined ids are dumped only when something wrote to them.
            if (id >= t.definedParamCount && d.name.empty() && d.typeCode == 0 && d.groupKind == 0)
                continue;
            dumpDescriptor (out, "sound." + fourDigits (id) + ".", d, skin);
        }
        // Header ids and last ids are paired by index, so both lists must have the same length.
        // Each line reads "<header id> last <last id>".
        for (size_t i = 0; i < t.groupHeaderIds.size(); ++i)
            out.emplace_back ("sound.groupHeader" + std::to_string (i),
                              std::to_string (t.groupHeaderIds[i]) + " last " + std::to_string (t.groupLastIds[i]));
        return out;
    }

    Entries dumpMasterTable (const MasterParamTable& t, const ParamSkinValues& skin)
    {
        Entries out;
        // Every master descriptor is dumped, with no skipping of untouched ones.
        for (int i = 0; i < ParamCounts::masterParams; ++i)
            dumpDescriptor (out, "master." + fourDigits (i) + ".", t.descriptors[i], skin);
        return out;
    }

    std::string toText (const Entries& entries)
    {
        std::string text;
        // Nothing is escaped here, so keys must hold no '=' and values no newline for `fromText`
        // to read them back.
        for (const auto& e : entries)
            text += e.first + "=" + e.second + "\n";
        return text;
    }

    Entries fromText (const std::string& text)
    {
        Entries out;
        std::istringstream in (text);
        std::string line;
        while (std::getline (in, line))
        {
            // Splitting at the first '=' keeps any '=' that appears inside a value, such as in
            // quoted text.
            const auto eq = line.find ('=');
            // Blank lines and lines without '=' are dropped rather than reported.
            if (eq == std::string::npos)
                continue;
            out.emplace_back (line.substr (0, eq), line.substr (eq + 1));
        }
        return out;
    }
}
