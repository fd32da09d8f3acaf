/*
 * Holds the fixed texts of the reference-file drop: the choices of the editor's drop overlay with
 * their help texts, the pre-filter and split-frequency choice lists, the suffixes for derived file
 * names, and the warning shown before a kick import. All of them are compile-time constants shared
 * by every includer.
 */
#pragma once

// Texts of the reference-file drop: the editor's drop overlay and the import steps read them.
namespace ReferenceDropTexts
{
    // Parallel to referenceDropHelps: help i explains choice i, and both arrays must keep 7
    // entries in the same order.
    inline constexpr const char* referenceDropChoices[7] {
        "Load ref file", "Gen Kick", "Split OSC", "Split Layers", "Linear Phase", "Load osc A", "Load osc B"
    };
    inline constexpr const char* referenceDropHelps[7] {
        "Simply loads a reference file, \n\n(can then toggle between ref file and current patch via the ref button, bottom right under master vu)",
        "Load file and tries to extract pitch and amplitude to bezier curves, \n then re-synthesis a kick with a sin osc.\n (typically good for 'sin' clean psy kicks)",
        "splits ref in 2 parts: \n _re-synth sin sub to osc 0, \n _sampler to osc 1 with an IIR Hi-pass filter \n that can preserve mostly attack/amb/noisy characteristics, \n this can then be re-adjusted on osc filter",
        "same as prev but: \n does split on 2 separate sounds: \n _S0 contains sub sin, \n _S1 contains sample mid-his.\n can give more control as each layer can have own effect chain for ex, and visualize the two waves in layer mode.",
        "same as prev but: \n uses a linear phase filter, \n generates an hi-passed version of the wav file \n to avoid/remove FIR latency, \n can be cleaner, but less tweak-able as filter is done 'offline'.",
        "load file to current sound \n osc A sampler engine",
        "load file to current sound \n osc B sampler engine"
    };
    // The pre-filter and split-frequency lists each have 7 entries, shown in this order.
    inline constexpr const char* preFilterChoices[7] { "no pre-filter", "10k", "8k", "6k -*-", "4k", "2k", "1k" };
    inline constexpr const char* splitFrequencyChoices[7] { "800 hz", "600 hz", "400 Hz", "250 Hz -*-", "120 Hz", "80 Hz", "60 Hz" };
    // Added to a WAV file's name (without its extension) for the default names of its cropped
    // copy and of its high-passed layer.
    inline constexpr const char* cropSuffix = "_crop";
    // For example, "kick.wav" gives the default names "kick_crop" and "kick_layer_his".
    inline constexpr const char* layerSuffix = "_layer_his";
    inline constexpr const char* kickImportWarning =
        "Import Kick menu - this will override current sounds 0 and 1. save work prior import if needed -";
}
