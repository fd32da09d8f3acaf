/*
 * Declares SkinPalette, the store for every skin value, with one field per key and each field
 * holding its default. Each key table included from SkinKeyTable.h is a macro that receives the
 * three field macros below through QSKIN_FIELDS. A number key becomes a float, a colour key a
 * juce::Colour and a switch key a uint8_t, each initialised from the table's default expression.
 * The SkinDefaults helpers let those expressions build computed colours. Sections nest as the keys
 * do, and a few fields declared by hand hold built-in values that no key sets.
 */
#pragma once

#include <JuceHeader.h>
#include <cstdint>
#include "INTERFACE/SKIN/DrawingHelpers.h"

// Builders of the palette's computed defaults.
namespace SkinDefaults
{
    // The framework's colour from hue (0..1), saturation and brightness, opaque.
    inline juce::Colour hsv (float hue, float saturation, float brightness)
    {
        // Alpha 1.0 makes the result opaque. Hue here runs 0..1, not degrees as in hsl below.
        return juce::Colour (hue, saturation, brightness, 1.0f);
    }
    inline juce::Colour brighter04 (juce::Colour c) { return c.brighter (0.4f); }
    inline juce::Colour darker04 (juce::Colour c)   { return c.darker (0.4f); }
    // This overload lets a table default be a 32-bit ARGB literal that is darkened directly.
    inline juce::Colour darker04 (uint32_t argb)    { return juce::Colour (argb).darker (0.4f); }
    // hslToArgb of {alpha, hue in degrees, saturation, lightness}.
    inline juce::Colour hsl (float alpha, float hue, float saturation, float lightness)
    {
        // Goes through hslToArgb from DrawingHelpers.h, which takes alpha first and hue in
        // degrees.
        return juce::Colour (hslToArgb ({ alpha, hue, saturation, lightness }));
    }
    // The framework's colour from hue (0..1), saturation and lightness, opaque.
    inline juce::Colour hslFramework (float hue, float saturation, float lightness)
    {
        // Unlike hsl, this uses the framework's own HSL conversion, with hue in 0..1 and full
        // opacity.
        return juce::Colour::fromHSL (hue, saturation, lightness, 1.0f);
    }
    // Hue 0.555, full saturation and brightness 0.8, then brightened by 0.4.
    inline juce::Colour blueBase() { return brighter04 (hsv (0.555f, 1.0f, 0.8f)); }
    // The sixteen curve hues step round the circle by 67.5 degrees.
    inline float curveHue (int i) { return std::fmod ((float) i * 67.5f, 360.0f); }

    // These two overloads let QSKIN_COLOUR_FIELD accept a default written either as a Colour
    // expression or as a plain ARGB integer.
    inline juce::Colour colour (juce::Colour c) { return c; }
    inline juce::Colour colour (uint32_t argb)  { return juce::Colour (argb); }
}

#include "INTERFACE/SKIN/SkinKeyTable.h"

// Each field macro declares one member with a default member initialiser. The cast lets a table
// write an integer or double default for a float field.
#define QSKIN_NUMBER_FIELD(name, value) float name = (float) (value);
#define QSKIN_COLOUR_FIELD(name, value) juce::Colour name = SkinDefaults::colour (value);
// Switches are single bytes. Painters test them against 0, as the sequencer page does with
// SEQ.BASE.Pat_Number_Use_Global_Hue.
#define QSKIN_SWITCH_FIELD(name, value) uint8_t name = (uint8_t) (value);
// Expanding a table with the three field macros yields that section's member list, and the table
// chooses number, colour or switch for each key.
#define QSKIN_FIELDS(table) table (QSKIN_NUMBER_FIELD, QSKIN_COLOUR_FIELD, QSKIN_SWITCH_FIELD)

// Every skin value, one field per key (SQR_TL.Container_Border is TRANSPORT.Container_Border),
// grouped as the keys are. Painters read the fields directly at paint time.
struct SkinPalette
{
    // Each section is an unnamed struct with one named member, so a field is read as
    // palette.SECTION.Key without spelling any type name.
    struct { QSKIN_FIELDS (QSKIN_BASE_PALETTE) } BASE_PALETTE;
    struct { QSKIN_FIELDS (QSKIN_TRACK_FADERS) } TRACK_FADERS;
    struct { QSKIN_FIELDS (QSKIN_WIDGETS_LOOK) } WIDGETS_LOOK;
    struct { QSKIN_FIELDS (QSKIN_TOP_BAR) } TOP_BAR;
    struct { QSKIN_FIELDS (QSKIN_TAB) } TAB;

    // PE groups the parameters page's sections. Some of its members come from tables and others
    // are declared by hand.
    struct
    {
        struct { QSKIN_FIELDS (QSKIN_PE_BASE) } BASE;
        struct { QSKIN_FIELDS (QSKIN_PE_CURSOR) } CURSOR;
        struct { QSKIN_FIELDS (QSKIN_PE_ONOFF_BUTTONS) } ONOFF_BUTTONS;
        struct
        {
            // Lum_off_6 follows the generated offsets but is never filled from a key.
            QSKIN_FIELDS (QSKIN_PE_LUM_OFFSET)
            float Lum_off_6 = -0.12f;     // no key: keeps its built-in value
        } LUM_OFFSET;
        // No keys: the parameters page's five saturation levels (the first, then factors
        // 1, 2, 4 and 3), rewritten by the saturation override.
        float paramSaturations[5] { 1.0f, 0.1f, 0.2f, 0.25f, 0.5f };
        struct { QSKIN_FIELDS (QSKIN_PE_GROUPS_HUE) } GROUPS_HUE;
        float switchHue = -1.0f;           // no key: the module switches' hue
        struct { QSKIN_FIELDS (QSKIN_PE_MODULATION) } MODULATION;
        struct { QSKIN_FIELDS (QSKIN_PE_AUTOMATED) } AUTOMATED;
        struct { QSKIN_FIELDS (QSKIN_PE_VUS) } VUS;
        struct { QSKIN_FIELDS (QSKIN_PE_LEARN) } LEARN;
        struct { QSKIN_FIELDS (QSKIN_PE_SPECTRA) } SPECTRA;
        struct
        {
            // Unkeyed_Colour sits beside the generated OSC fields with a fixed default that no key
            // can change.
            QSKIN_FIELDS (QSKIN_PE_OSC)
            juce::Colour Unkeyed_Colour { 0xaa056b6b };
        } OSC;
        struct { QSKIN_FIELDS (QSKIN_PE_LFO) } LFO;
        struct { QSKIN_FIELDS (QSKIN_PE_ADSR) } ADSR;
        struct { QSKIN_FIELDS (QSKIN_PE_LB) } LB;
        struct { QSKIN_FIELDS (QSKIN_PE_FILTER) } FILTER;
        struct { QSKIN_FIELDS (QSKIN_PE_EQ) } EQ;
        struct { QSKIN_FIELDS (QSKIN_PE_GROUPS) } GROUPS;
        struct { QSKIN_FIELDS (QSKIN_PE_MAPPER) } MAPPER;
        struct { QSKIN_FIELDS (QSKIN_PE_SAMPLE_EDITOR) } SAMPLE_EDITOR;
        struct { QSKIN_FIELDS (QSKIN_PE_SOUND) } SOUND;
        struct { QSKIN_FIELDS (QSKIN_PE_FX_CHAIN) } FX_CHAIN;
    } PE;

    struct { QSKIN_FIELDS (QSKIN_SCOPE) } SCOPE;
    struct { QSKIN_FIELDS (QSKIN_PRESETS_LIST) } PRESETS_LIST;
    struct { QSKIN_FIELDS (QSKIN_KEYB) } KEYB;
    struct { QSKIN_FIELDS (QSKIN_CONSOLE) } CONSOLE;
    struct { QSKIN_FIELDS (QSKIN_MIDI_MON) } MIDI_MON;
    struct { QSKIN_FIELDS (QSKIN_MIDI_MENU) } MIDI_MENU;
    struct { QSKIN_FIELDS (QSKIN_PGM) } PGM;
    struct { QSKIN_FIELDS (QSKIN_CV_SELECTOR) } CV_SELECTOR;
    struct { QSKIN_FIELDS (QSKIN_SND_SELECTOR) } SND_SELECTOR;

    // MSR nests LIMITER, VOLUME and TOOLS. Only LIMITER carries an extra unkeyed colour.
    struct
    {
        struct
        {
            QSKIN_FIELDS (QSKIN_MSR_LIMITER)
            juce::Colour Unkeyed_Hover_Outline { 0x80808080 };   // no key: the settings' hover outline
        } LIMITER;
        struct { QSKIN_FIELDS (QSKIN_MSR_VOLUME) } VOLUME;
        struct { QSKIN_FIELDS (QSKIN_MSR_TOOLS) } TOOLS;
    } MSR;

    // Each CVE sub-section is filled only by its own QSKIN_CVE_ table.
    struct
    {
        struct { QSKIN_FIELDS (QSKIN_CVE_BASE) } BASE;
        struct { QSKIN_FIELDS (QSKIN_CVE_CV) } CV;
        struct { QSKIN_FIELDS (QSKIN_CVE_DRAG) } DRAG;
        struct { QSKIN_FIELDS (QSKIN_CVE_WAVE) } WAVE;
        struct { QSKIN_FIELDS (QSKIN_CVE_GRID) } GRID;
        struct { QSKIN_FIELDS (QSKIN_CVE_BIRF) } BIRF;
        struct { QSKIN_FIELDS (QSKIN_CVE_Seg) } Seg;
        struct { QSKIN_FIELDS (QSKIN_CVE_SegBar) } SegBar;
        struct { QSKIN_FIELDS (QSKIN_CVE_TRANSPORT) } TRANSPORT;
        struct { QSKIN_FIELDS (QSKIN_CVE_RVF) } RVF;
        struct { QSKIN_FIELDS (QSKIN_CVE_CVR) } CVR;
        struct { QSKIN_FIELDS (QSKIN_CVE_MINMAX) } MINMAX;
        struct { QSKIN_FIELDS (QSKIN_CVE_GRID_SELECTOR) } GRID_SELECTOR;
        struct { QSKIN_FIELDS (QSKIN_CVE_SEL) } SEL;
        struct { QSKIN_FIELDS (QSKIN_CVE_OPTIONS) } OPTIONS;
        struct { QSKIN_FIELDS (QSKIN_CVE_DRAW_MODE) } DRAW_MODE;
        struct { QSKIN_FIELDS (QSKIN_CVE_SHAPES) } SHAPES;
        struct { QSKIN_FIELDS (QSKIN_CVE_DURATION) } DURATION;
        struct { QSKIN_FIELDS (QSKIN_CVE_SEGM) } SEGM;
    } CVE;

    struct { QSKIN_FIELDS (QSKIN_ZOOM) } ZOOM;
    struct { QSKIN_FIELDS (QSKIN_BOTTOM_TOOLS) } BOTTOM_TOOLS;
    struct { QSKIN_FIELDS (QSKIN_REF) } REF;
    // This is the top-level TRANSPORT, separate from CVE.TRANSPORT. SQR_TL keys land here.
    struct { QSKIN_FIELDS (QSKIN_TRANSPORT) } TRANSPORT;
    struct { QSKIN_FIELDS (QSKIN_PLAY_NOTE_BT) } PLAY_NOTE_BT;

    // SEQ holds the sequencer page's sections, which SequencerPage.cpp reads at paint time: BASE,
    // TRIGG, STEPS, CHAINOR, HRFLOOP and the rest.
    struct
    {
        struct { QSKIN_FIELDS (QSKIN_SEQ_BASE) } BASE;
        struct { QSKIN_FIELDS (QSKIN_SEQ_PANIC) } PANIC;
        struct { QSKIN_FIELDS (QSKIN_SEQ_LOOP) } LOOP;
        struct { QSKIN_FIELDS (QSKIN_SEQ_ONOFF) } ONOFF;
        struct { QSKIN_FIELDS (QSKIN_SEQ_SWING) } SWING;
        struct { QSKIN_FIELDS (QSKIN_SEQ_PIANO_ROLL) } PIANO_ROLL;
        struct { QSKIN_FIELDS (QSKIN_SEQ_STEPS) } STEPS;
        struct { QSKIN_FIELDS (QSKIN_SEQ_TRIGG) } TRIGG;
        struct { QSKIN_FIELDS (QSKIN_SEQ_XYPAD) } XYPAD;
        struct { QSKIN_FIELDS (QSKIN_SEQ_LANE) } LANE;
        struct { QSKIN_FIELDS (QSKIN_SEQ_CHAINOR) } CHAINOR;
        struct { QSKIN_FIELDS (QSKIN_SEQ_MX_BUTTONS) } MX_BUTTONS;
        struct { QSKIN_FIELDS (QSKIN_SEQ_HRF) } HRF;
        struct { QSKIN_FIELDS (QSKIN_SEQ_HRFLOOP) } HRFLOOP;
    } SEQ;

    struct { QSKIN_FIELDS (QSKIN_OVERLAY) } OVERLAY;
    struct { QSKIN_FIELDS (QSKIN_MX_SELECTOR) } MX_SELECTOR;
    struct { QSKIN_FIELDS (QSKIN_DRAG_MOD) } DRAG_MOD;
};
