/*
 * Converts one typed value into another unit for the converter dialog. itemText names the 30 menu
 * items from two parallel word tables indexed alike. convert clamps the item, parses the text both
 * as a number and as a note name, picks one formula by item, and builds the message from the echo,
 * both unit words and the result. runUnitsConverter builds the text-entry dialog; its reply feeds
 * convert with the engine's sample rate, ms per beat and A4 tuning, and the message then shows in
 * a box.
 */
#include "INTERFACE/UnitsConverter.h"
#include "INTERFACE/DialogService.h"
#include "ENGINE/DataManager.h"
#include "ENGINE/MathsHelpers.h"
#include <cmath>
#include <sstream>

namespace
{
    // Indexed by menu item, in step with toWords: each block of five items shares one source unit.
    const char* const fromWords[units::numItems] {
        "ms", "ms", "ms", "ms", "ms", "beats", "beats", "beats", "beats", "beats",
        "Hz", "Hz", "Hz", "Hz", "Hz", "samples", "samples", "samples", "samples", "samples",
        "note name", "note name", "note name", "note name", "note name", "midi", "midi", "midi", "midi", "midi" };
    const char* const toWords[units::numItems] {
        "Hz", "beats", "samples", "note", "midi", "ms", "Hz", "samples", "note", "midi",
        "ms", "samples", "beats", "note", "midi", "ms", "Hz", "beats", "note", "midi",
        "Hz", "ms", "samples", "beats", "midi", "note name", "hz", "ms", "samples", "beats" };

    constexpr double semitone = 1.0594630943592953;

    // The standard stream's text of a double: 6 significant digits, "inf", "-inf" or "nan".
    juce::String general (double v)
    {
        // Used where a formula has no fixed decimal count, such as items 20 to 24, so a value like
        // 440 reads "440" and not "440.000".
        std::ostringstream s;
        s << v;
        return s.str();
    }
    // A division by a zero (or by a text that is no number) shows the stream's infinity text.
    juce::String fixed (double v, int decimals)
    {
        return std::isfinite (v) ? juce::String (v, decimals) : general (v);
    }
    // A result that is no finite number (a division by zero) shows "-" where it would be
    // cast to an integer or a note name: that cast is undefined and gives garbage.
    juce::String truncated (double v)
    {
        // The int cast truncates toward zero, so m(4 Hz), about -12.4, reads "-12". The 2e9 bound
        // keeps the cast inside the int range.
        return std::isfinite (v) && std::abs (v) < 2.0e9 ? juce::String ((int) v) : juce::String ("-");
    }
    juce::String noteText (double nameNumber)
    {
        return std::isfinite (nameNumber) ? NoteMaths::noteNumberToName (nameNumber) : juce::String ("-");
    }
}

namespace units
{
    juce::String itemText (int item)
    {
        // An out-of-range index reads as the nearest end item rather than indexing past the
        // tables.
        item = juce::jlimit (0, numItems - 1, item);
        return juce::String (fromWords[item]) + " to " + toWords[item];
    }

    juce::String convert (int i, const juce::String& text, const Context& c)
    {
        i = juce::jlimit (0, numItems - 1, i);
        // A note name such as a text with letters parses to 0 or a partial number here; only items
        // 20 to 24 ignore v and read k instead.
        const double v = text.getDoubleValue();
        const double R = c.sampleRate, B = c.msPerBeat, T = c.tuning;
        // MIDI number of a frequency (A at 440 Hz, as the engine's own note helpers read it),
        // and the name number (MIDI - 24); only conversions from names and MIDI numbers use T.
        auto m = [] (double f) { return 12.0 * std::log2 (f / 440.0) + 69.0; };
        auto n = [&m] (double f) { return m (f) - 24.0; };
        // Worked out for every item, though only items 20 to 24 use k and fromName, and only items
        // 26 to 29 use fromMidi.
        const int k = NoteMaths::noteNameToNumber (text);
        const double fromName = std::pow (semitone, k - 69) * T;
        const double fromMidi = std::pow (semitone, v - 69.0) * T;

        juce::String result;
        switch (i)
        {
            // Items 0 (ms to Hz) and 10 (Hz to ms) share one formula: 250 gives 4.000 either way.
            case 0: case 10: result = fixed (1000.0 / v, 3); break;
            case 1:  result = fixed (v / B, 3); break;
            // With R = 44100, 10 ms gives 441.000 samples.
            case 2:  result = fixed (v * 0.001 * R, 3); break;
            case 3:  result = noteText (n (1000.0 / v)); break;
            case 4:  result = truncated (m (1000.0 / v)); break;
            // With B = 500, 2 beats gives 1000.000 ms.
            case 5:  result = fixed (B * v, 3); break;
            case 6:  result = fixed (1000.0 / (B * v), 3); break;
            case 7:  result = fixed (B * v * 0.001 * R, 3); break;
            case 8:  result = noteText (n (1000.0 / (B * v))); break;
            case 9:  result = truncated (m (1000.0 / (B * v))); break;
            case 11: result = fixed (R / v, 3); break;
            case 12: result = fixed ((1000.0 / v) / B, 3); break;
            case 13: result = noteText (n (v)); break;
            case 14: result = truncated (m (v)); break;
            case 15: result = fixed (v / R * 1000.0, 3); break;
            case 16: result = fixed (1.0 / (v / R), 3); break;
            case 17: result = fixed (v / R * 1000.0 / B, 3); break;
            case 18: result = noteText (n (1.0 / (v / R))); break;
            case 19: result = truncated (m (1.0 / (v / R))); break;
            case 20: result = general (fromName); break;
            case 21: result = general (1000.0 / fromName); break;
            case 22: result = general (1.0 / fromName * R); break;
            case 23: result = general (1000.0 / fromName / B); break;
            case 24: result = general ((double) k); break;
            // The name number is the MIDI number less 24, as in n.
            case 25: result = noteText (v - 24.0); break;
            case 26: result = fixed (fromMidi, 2); break;
            case 27: result = fixed (1000.0 / fromMidi, 2); break;
            case 28: result = fixed (R / fromMidi, 2); break;
            case 29: result = fixed (1000.0 / fromMidi / B, 5); break;
            default: break;
        }
        // Items 20 to 24 take a note name, whose numeric parse would be meaningless, so the typed
        // text is echoed; all others echo v with three decimals, as in "250.000 ms\r\n is
        // \r\n4.000 Hz".
        const auto echo = (i >= 20 && i <= 24) ? text : juce::String (v, 3);
        return echo + " " + fromWords[i] + "\r\n is \r\n" + result + " " + toWords[i];
    }

    void runUnitsConverter (DataManager& e)
    {
        DialogRequest r;
        r.kind = DialogKind::textEntry;
        r.title = "Converter";
        r.message = "Units Converter ";
        juce::StringArray items;
        for (int i = 0; i < numItems; ++i)
            items.add (itemText (i));
        // combosFirst puts this chooser above the value field.
        r.combos = { { "option", items, 0, "convert function:" } };
        r.fields = { { "text", {}, "value:" } };
        r.combosFirst = true;
        r.buttons = { { "OK", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                      { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };
        // Focus goes to the value field so typing lands there although the combo box comes first.
        r.customise = [] (juce::AlertWindow& window)
        {
            if (auto* field = window.getTextEditor ("text"))
            {
                field->toFront (true);
                field->grabKeyboardFocus();
            }
        };
        auto* engine = &e;
        DialogService::of (e).open (std::move (r), [engine] (const DialogReply& reply)
        {
            // 0 is the Cancel button, also bound to Escape.
            if (reply.result == 0)
                return;
            const Context context { engine->timing.sampleRate, engine->timing.msPerBeat, engine->tuningA4 };
            // With no choice in the reply, item 0 (ms to Hz) is used.
            const auto message = convert (reply.choices.isEmpty() ? 0 : reply.choice(), reply.text(), context);
            DialogService::of (*engine).showMessage (" ", message, juce::MessageBoxIconType::NoIcon, "ok");
        });
    }
}
