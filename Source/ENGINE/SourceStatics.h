#pragma once

#include <JuceHeader.h>
#include <string>

// Characters a user may type into a sound name: letters, digits, "-", "+", "_", "." and blank.
inline const juce::String allowedNameChars {
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-+_. " };

// Longest sound name, in characters.
inline constexpr int maxSoundNameLength = 8;

// Pitch-class names counted from C.
inline const std::string noteNames[12] = { "C_", "C#", "D_", "D#", "E_", "F_", "F#", "G_", "G#", "A_", "A#", "B_" };

// The input filter both sound-name fields attach: at most 8 characters, all from
// allowedNameChars. The text editor takes ownership.
inline juce::TextEditor::InputFilter* makeSoundNameFilter()
{
    return new juce::TextEditor::LengthAndCharacterRestriction (maxSoundNameLength, allowedNameChars);
}
