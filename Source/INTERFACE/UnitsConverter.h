#pragma once

#include <JuceHeader.h>

class DataManager;

// The units converter: one value between milliseconds, beats, Hertz, samples, note names and
// MIDI note numbers, at the engine's sample rate, tempo and tuning.
namespace units
{
    constexpr int numItems = 30;
    // "ms to Hz" ... "midi to beats", in menu order.
    juce::String itemText (int item);

    struct Context
    {
        double sampleRate = 44100.0;   // R
        double msPerBeat = 500.0;      // B
        double tuning = 440.0;         // T, the frequency of A (MIDI note 69)
    };

    // The result box's message for menu item `item` and the typed text: the echo and the
    // unit, " is ", the result and the unit. A division by a zero (or by a text that is no
    // number) shows "inf"; a non-finite note number or MIDI number reads "-".
    juce::String convert (int item, const juce::String& text, const Context& context);

    // Opens the converter over the engine's editor (through its dialog service); the result
    // follows in a message box.
    void runUnitsConverter (DataManager& engine);
}
