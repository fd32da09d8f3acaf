/*
 * Builds one oscillator's block of rows, each id written as base plus a fixed offset so that both
 * oscillators share one layout. Offsets 0–15 hold the main controls, and five sections follow,
 * each opened by a header row and a kind-34 switch: warp, sync, modulator, extra voices and
 * individual amp envelope. After these come volume, loop points, filter and reserved slots. Once
 * every row exists, b.each passes restyle and reflag rows by offset, and the function finally
 * records role ids and section switch ids in per-oscillator tables indexed by osc.
 */
#include "PARAMS/ParamRowBuilders.h"
#include "PARAMS/ValueTexts.h"

// One oscillator block of 90 ids: A at 100, B at 190. The two differ only in their ids,
// the name prefix and their group kinds (B's kinds are A's plus one; module switches and
// ungrouped ids keep 34 and 0).
void buildOscillatorParams (ParamTableBuilder& b, const int base, const std::string& prefix, int, const int oscillator)
{
    // Any nonzero oscillator number collapses to 1, so osc is always 0 or 1. That keeps the [osc]
    // indexes into generatorParamIds and oscSectionSwitchIds within two entries.
    const int osc = oscillator == 0 ? 0 : 1;
    // Chooses the group kind for the current oscillator. For example, kind (43, 44) yields 43 for
    // oscillator 0 and 44 for any other.
    auto kind = [osc] (int kindA, int kindB) { return osc == 0 ? kindA : kindB; };

    // Bar origin of the dB controls: where 0 dB sits on -35..12 dB.
    ParamDescriptor decibels;
    // This descriptor exists only to run toNormalised. Its -35..12 range must stay equal to the dB
    // rows that use zeroDbOrigin (pre gain, unison vol, volume), or their bar origin will no
    // longer sit at 0 dB.
    decibels.typeCode = (int32_t) ParamType::Decibel;
    decibels.minValue = -35.0;
    decibels.maxValue = 12.0;
    const float zeroDbOrigin = (float) decibels.toNormalised (0.0);

    // The oscillator switch defaults to 1, so a fresh oscillator starts on.
    b.row (base + 0, prefix + " OnOff", "", "", "", 3, 0, 1, 1, false, kind (1, 2))
        .groupHeader()
        .height (6.0f)
        .help (" if OSC is on. modwheel to scroll waves. Rclic to init. Clic n drag to param to modulate.");
    // Engine and Wave are choice rows indexed 0..127 over vocabulary name lists.
    b.row (base + 1, prefix + " Engine", "", "", "", 4, 0, 127, 0, false, kind (1, 2))
        .choices (Vocabulary::generatorKindNames, 1)
        .font (3)
        .width (0.49f)
        .help (" Oscillator Engine Type");
    b.row (base + 2, prefix + " Wave", " ", "", "", 4, 0, 127, 0, false, kind (1, 2))
        .choices (Vocabulary::mathsWaveNames, 1)
        .font (3)
        .width (0.5f)
        .x (0.51f)
        .rowStep (-1)
        .help (" Oscillator Wavform");
    b.row (base + 3, prefix + " 2D-3D", "  3d", "  2d", "", 3, 0, 1, 0, false, kind (1, 2))
        .font (2)
        .justify (36)
        .width (0.49f)
        .help (" change view type ");
    b.row (base + 4, prefix + " prev", " < ", " < ", "", 3, 0, 1, 0, false, kind (1, 2))
        .headerStyle()
        .font (2)
        .justify (36)
        .width (0.24f)
        .x (0.52f)
        .rowStep (-1)
        .help (" load prev file ");
    b.row (base + 5, prefix + " next", " > ", " > ", "", 3, 0, 1, 0, false, kind (1, 2))
        .headerStyle()
        .font (2)
        .justify (36)
        .width (0.24f)
        .x (0.77f)
        .rowStep (-1)
        .help (" load next file ");
    // Shape is the first automatable row in the block; the header and browsing rows above it pass
    // false.
    b.row (base + 6, prefix + " Shape", "  shape", "", "", 0, 0, 1, 0, true, kind (1, 2))
        .rowStep (1)
        .help (" Controls Shape depending on engine, ie WT position for wavtable");
    b.row (base + 7, prefix + " sample in out offset", "offset", "", "", 0, 0, 1, 0, true, kind (45, 46))
        .font (3)
        .dragScale (0.5)
        .help (" shifts sample in out");
    b.row (base + 8, prefix + " sample in point", "in", "", "", 0, 0, 1, 0, true, kind (45, 46))
        .font (3)
        .dragScale (0.5)
        .width (0.45f)
        .help (" defines sample loop start position");
    // The out point defaults to 1 while the in point defaults to 0, so the initial span covers the
    // whole sample.
    b.row (base + 9, prefix + " sample out point", "out", "", "", 0, 0, 1, 1, true, kind (45, 46))
        .font (3)
        .dragScale (0.5)
        .width (0.45f)
        .x (0.55f)
        .rowStep (-1)
        .help (" defines sample loop end position");
    b.row (base + 10, prefix + " octave", " 𝄘 ", "", " ", 2, -8, 8, 0, true, kind (1, 2))
        .width (0.2f)
        .rowStep (1)
        .help (" controls base octave of oscillator ");
    b.row (base + 11, prefix + " semitones", "  ♪", "", "", 2, -12, 12, 0, true, kind (1, 2))
        .width (0.4f)
        .x (0.23333f)
        .rowStep (-1)
        .help (" Oscillator base transpose in semitones");
    b.row (base + 12, prefix + " fine pitch", " ± ", "", "", 0, -0.5, 0.5, 0, true, kind (1, 2))
        .font (0)
        .width (0.333333f)
        .x (0.66666f)
        .rowStep (-1)
        .help (" Fine pitch (cents) offset applied to base pitch ");
    // The range runs from 1 to -1 in that order, with a default of 1. The switch's two ends are
    // therefore the values +1 and -1.
    b.row (base + 13, prefix + " Phase invert", "-", "+", "", 3, 1, -1, 1, true, kind (1, 2))
        .justify (36)
        .width (0.2f)
        .help (" Switch/invert polarity/phase ");
    // Phase spans -0.5..0.5 and is shown through freePhaseText2 rather than as a plain number.
    b.row (base + 14, prefix + " Phase", " ϕ", "", " ", 0, -0.5, 0.5, 0, true, kind (1, 2))
        .valueText (ValueTexts::freePhaseText2)
        .width (0.4f)
        .x (0.23333f)
        .rowStep (-1)
        .help (" Controls the phase of the oscillator, if at -0.5, phase won't rettrig ");
    b.row (base + 15, prefix + " Phase Random", " r ", "", " ", 0, 0, 1, 0, true, kind (1, 2))
        .font (0)
        .width (0.333333f)
        .x (0.666666f)
        .rowStep (-1)
        .help (" Applies random amount phase start each new note");
    // The section header names carry no prefix, so both oscillators' warp headers are named " Warp
    // ". The same holds for Sync, Modulator, Extra voices and Osc amp cv.
    b.row (base + 16, " Warp ", "", "", "", 3, 0, 1, 0, false, kind (43, 44))
        .groupHeader()
        .width (0.2f)
        .rowStep (1)
        .help (" if warp osc settings deployed. Rclic to init");
    // The section switch uses kind 34 for both oscillators and is later recorded as
    // sectionSwitchOffsets entry 0.
    b.row (base + 17, prefix + " Warp onoff ", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (base + 18, prefix + " Phase shape", "", "", " ", 4, 0, 127, 0, true, kind (43, 44))
        .choices (Vocabulary::curveShapeNames, 0)
        .width (0.49f)
        .help (" Phase warping/distorsion mode");
    b.row (base + 19, prefix + " Amp shape", "", "", " ", 4, 0, 127, 0, true, kind (43, 44))
        .choices (Vocabulary::curveShapeNames, 0)
        .width (0.49f)
        .x (0.51f)
        .rowStep (-1)
        .help (" Amp warping/distorsion mode");
    // Reserved rows fill unused offsets so that the later offsets and the role tables keep their
    // positions. A later pass clears flag 2 on offsets 20, 35, 80 and 85–89.
    b.row (base + 20, prefix + " -reserved-", "", "", "", 0, 0, 1, 0, false, 0);
    b.row (base + 21, prefix + " Phase modulation", "", "", " ", 0, -1, 1, 0, true, kind (43, 44))
        .height (2.0f)
        .width (0.49f)
        .help (" Phase distorstion amount");
    b.row (base + 22, prefix + " Amp modulation", "", "", " ", 0, -1, 1, 0, true, kind (43, 44))
        .height (2.0f)
        .width (0.49f)
        .x (0.51f)
        .rowStep (-2)
        .help (" Amp warping/distortion amount");
    // Cycles is an integer-typed multiplier from 1 to 32 that defaults to 1.
    b.row (base + 23, prefix + " Cycles", " cycles", "", "", 2, 1, 32, 1, true, kind (43, 44))
        .font (2)
        .width (0.49f)
        .help (" Phase extra speed multiplier, aka pitch/sync before hitting phase warper");
    b.row (base + 24, prefix + " OSC window", " x-window", "", "", 0, 0, 0.5, 0, true, kind (1, 2))
        .font (2)
        .width (0.75f)
        .help (" Apply Osc windowing aka fade IO for smooth cycling");
    // The pre gain bar starts at zeroDbOrigin, so its fill grows in either direction from 0 dB
    // instead of from -35 dB.
    b.row (base + 25, prefix + " Pre gain", "", "", " db ", 1, -35, 12, 0, true, kind (43, 44))
        .bipolar (zeroDbOrigin)
        .font (2)
        .width (0.49f)
        .x (0.5f)
        .rowStep (-1)
        .help (" Pre gain before hitting wavshaper");
    b.row (base + 26, "Sync ", "", "", "", 3, 0, 1, 0, false, kind (35, 36))
        .groupHeader()
        .width (0.2f)
        .help (" if sync setting deployed. Rclic to init");
    b.row (base + 27, prefix + " sync OnOff ", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (base + 28, prefix + " Sync type", " sync ", "", "", 4, 0, 127, 0, true, kind (35, 36))
        .choices (Vocabulary::syncTypeNames, 1)
        .font (2)
        .width (0.49f)
        .help (" OSC sync type");
    // The sample count spans 256..2048 and defaults to 802.
    b.row (base + 29, prefix + " Sync value", " Smp: ", "", "", 2, 256, 2048, 802, true, kind (35, 36))
        .font (2)
        .width (0.49f)
        .x (0.51f)
        .rowStep (-1)
        .help (" if user sync mode, controls the samples duration of the osc cycle");
    b.row (base + 30, prefix + " OSC Seed", "  seed", "", "", 2, 0, 128, 0, true, kind (56, 57))
        .font (2)
        .help (" Oscillator Seed. For random using modes, shifts the random read position");
    b.row (base + 31, " Modulator ", "", "", "", 3, 0, 1, 0, false, kind (11, 12))
        .groupHeader()
        .width (0.2f)
        .help (" if modulator is deployed. Rclic to init");
    // This is the modulator section's switch, sectionSwitchOffsets entry 2.
    b.row (base + 32, prefix + " Molulator OnOff ", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (base + 33, prefix + " Modulator Wave", "", "", "", 4, 0, 127, 0, true, kind (11, 12))
        .choices (Vocabulary::modulatorWaveNames, 1)
        .font (2)
        .width (0.39f)
        .help (" Modulator Wavform");
    b.row (base + 34, prefix + " Mod amount", " amt", "", "", 0, -1, 1, 1, true, kind (11, 12))
        .bipolar()
        .font (2)
        .width (0.56f)
        .x (0.43f)
        .rowStep (-1)
        .help (" Global modulation amount");
    b.row (base + 35, prefix + " -reserved-", "", "", "", 0, 0, 1, 0, false, 0);
    b.row (base + 36, prefix + " Mod sync ", "  sync", " ", "", 3, 0, 1, 0, true, kind (13, 14))
        .font (2)
        .width (0.23f)
        .help (" modulator sync, if on phase rettiggs on main phase re-start");
    b.row (base + 37, prefix + " Mod octave", " oct", "", "", 2, -8, 8, 0, true, kind (13, 14))
        .bipolar()
        .font (2)
        .width (0.33f)
        .x (0.25f)
        .rowStep (-1)
        .help (" Modulator A octave shift");
    b.row (base + 38, prefix + " Mod semis", " s", "", "", 0, -12, 12, 0, true, kind (13, 14))
        .bipolar()
        .font (2)
        .width (0.38f)
        .x (0.62f)
        .rowStep (-1)
        .help (" shift in semitones");
    b.row (base + 39, prefix + " Mod Phase Warp Mode", "", "", " ", 4, 0, 127, 0, true, kind (13, 14))
        .choices (Vocabulary::curveShapeNames, 1)
        .font (2)
        .width (0.33f)
        .help (" Phase warping/distorsion mode");
    b.row (base + 40, prefix + " Mod Phase warp", " warp", "", "", 0, -1, 1, 0, true, kind (13, 14))
        .bipolar()
        .font (2)
        .width (0.45f)
        .x (0.33f)
        .rowStep (-1)
        .help (" Modulator ¨Phase Warp");
    b.row (base + 41, prefix + " Mod Phase", "", "", "", 0, -0.5, 0.5, 0, true, kind (13, 14))
        .bipolar()
        .font (2)
        .width (0.2f)
        .x (0.8f)
        .rowStep (-1)
        .help (" phase offset amount");
    b.row (base + 42, prefix + " FM", " FM", "", "", 0, -1, 1, 0, true, kind (11, 12))
        .bipolar()
        .font (2)
        .width (0.48f)
        .rowStep (1)
        .help (" Frequency modulation amount.");
    b.row (base + 43, prefix + " FM type", " type", "", "", 4, 0, 127, 0, true, kind (11, 12))
        .choices (Vocabulary::fmTypeNames, 1)
        .font (2)
        .width (0.5f)
        .x (0.5f)
        .rowStep (-1)
        .help (" different FM alorithms");
    b.row (base + 44, prefix + " RM-AM", " RM-AM", "", "", 0, -1, 1, 0, true, kind (11, 12))
        .bipolar()
        .font (2)
        .width (0.48f)
        .help (" if - Ring Modulation, if + Amplitude Modulation amount");
    b.row (base + 45, prefix + " PWM", " PWM", "", "", 0, -1, 1, 0, true, kind (11, 12))
        .bipolar()
        .font (2)
        .width (0.5f)
        .x (0.5f)
        .rowStep (-1)
        .help (" Pulse width modulation amount (not mod)");
    b.row (base + 46, prefix + " Mod Wp", " Wp", "", "", 0, -1, 1, 0, true, kind (11, 12))
        .bipolar()
        .font (2)
        .width (0.48f)
        .help (" How modulator will warp osc Phase if main phase warp is on");
    b.row (base + 47, prefix + " Mod Wa", " Wa", "", "", 0, -1, 1, 0, true, kind (11, 12))
        .bipolar()
        .font (2)
        .width (0.5f)
        .x (0.5f)
        .rowStep (-1)
        .help (" How modulator will  warp osc Amp if main amp warp is on");
    b.row (base + 48, prefix + " Mod Wp+-", " Wp+-", "", "", 0, -1, 1, 0, true, kind (11, 12))
        .bipolar()
        .font (2)
        .width (0.48f)
        .help (" Warp phase bipolar amount if main phase warp is on");
    b.row (base + 49, prefix + " Mod Wa+-", " Wa+-", "", "", 0, -1, 1, 0, true, kind (11, 12))
        .bipolar()
        .font (3)
        .width (0.5f)
        .x (0.5f)
        .rowStep (-1)
        .help (" Warp amp bipolar amount if main amp warp is on");
    b.row (base + 50, " Extra voices ", "", "", "", 3, 0, 1, 0, false, kind (15, 16))
        .groupHeader()
        .width (0.2f)
        .help (" if unisson is deployed. Rclic to init");
    b.row (base + 51, prefix + " Unisson1 OnOff ", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (base + 52, prefix + " Extra Wave", "", "", "", 4, 0, 127, 0, true, kind (15, 16))
        .choices (Vocabulary::extraWaveNames, 1)
        .font (2)
        .width (0.49f)
        .help (" extra voices Wavform");
    b.row (base + 53, prefix + " u crossfade", " mix ", "", "", 0, 0, 1, 0.5, true, kind (15, 16))
        .bipolar()
        .font (2)
        .width (0.46f)
        .x (0.53f)
        .rowStep (-1)
        .help (" dry / unisson crossfade");
    // The three unison voices: on, phase invert, phase offset, pitch and level, five ids each.
    for (int v = 1; v <= 3; ++v)
    {
        // Each voice takes five consecutive offsets: voice 1 uses 54–58, voice 2 uses 59–63 and
        // voice 3 uses 64–68. Offset 69 then continues right after the last voice.
        const int id = base + 54 + 5 * (v - 1);
        const std::string u = " u" + std::to_string (v);
        const std::string n = " " + std::to_string (v);
        // Only voice 1 defaults to active; voices 2 and 3 start off.
        b.row (id, prefix + u + " active", n, n, " ", 3, 0, 1, v == 1 ? 1 : 0, true, kind (15, 16))
            .font (2)
            .width (0.1f)
            .help (" if unisson voice is on ");
        // Invert uses the same reversed 1..-1 range as Phase invert, but with a default of 0.
        b.row (id + 1, prefix + u + " invert", " i", " i", " ", 3, 1, -1, 0, true, kind (15, 16))
            .font (2)
            .width (0.1f)
            .x (0.1f)
            .rowStep (-1)
            .help (" if unisson voice is phase inverted");
        b.row (id + 2, prefix + u + " Phase offset", "", "", "", 0, -0.5, 0.5, 0, true, kind (15, 16))
            .valueText (ValueTexts::freePhaseText)
            .decimals (1)
            .font (2)
            .width (0.2f)
            .x (0.2f)
            .rowStep (-1)
            .help (" voice phase offset ");
        b.row (id + 3, prefix + u + " pitch", " ", "", "", 0, -24, 24, 0, true, kind (15, 16))
            .decimals (1)
            .bipolar()
            .font (2)
            .width (0.3f)
            .x (0.4f)
            .rowStep (-1)
            .help (" xtra voice " + std::to_string (v) + " pitch");
        // Voice level shares the -35..12 dB range with the volume row and also draws its bar from
        // zeroDbOrigin.
        b.row (id + 4, prefix + u + " vol", "", "", "", 1, -35, 12, 0, true, kind (15, 16))
            .decimals (1)
            .bipolar (zeroDbOrigin)
            .font (2)
            .width (0.3f)
            .x (0.7f)
            .rowStep (-1)
            .help (" Voice vol");
    }
    b.row (base + 69, prefix + " Uni Rettrigg ", " rt", " rt", "", 3, 0, 1, 1, true, kind (15, 16))
        .font (2)
        .justify (36)
        .width (0.2f)
        .help (" unisson sync, if on phase rettiggs on main phase re-start");
    b.row (base + 70, prefix + " Uni Warp ", "warp", "warp", "", 3, 0, 1, 0, true, kind (15, 16))
        .font (2)
        .width (0.2f)
        .x (0.2f)
        .rowStep (-1)
        .help (" if unisson voice use phase warp");
    b.row (base + 71, prefix + " Uni detune", " detune", "", " s", 0, -0.5, 0.5, 0, true, kind (15, 16))
        .bipolar()
        .font (2)
        .width (0.6f)
        .x (0.4f)
        .rowStep (-1)
        .help (" global unisson detune");
    b.row (base + 72, "Osc amp cv ", "", "", "", 3, 0, 1, 0, false, kind (37, 38))
        .groupHeader()
        .width (0.2f)
        .help (" if individual amp env deployed. Rclic to init");
    b.row (base + 73, prefix + " Individual amp env ", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1)
        .help (" if osc use a different amp envelope");
    b.row (base + 74, prefix + " extra amp CV id", "", "", "", 4, 0, 16, 12, true, kind (37, 38))
        .choices (Vocabulary::curveIdNames, 1)
        .envelopeButton()
        .font (0)
        .width (0.49f);
    // The length spans 5..10000 ms and defaults to the maximum 10000. Values are rendered through
    // useCvText instead of the plain millisecond text.
    b.row (base + 75, prefix + " extra amp env length in ms. if full right use source cv ms.", "", "", " ms  ", 8, 5, 10000, 10000, true, kind (37, 38))
        .customText (ValueTexts::useCvText)
        .decimals (1)
        .font (2)
        .width (0.48f)
        .x (0.52f)
        .rowStep (-1)
        .help (" env length");
    b.row (base + 76, prefix + " volume", " vol", "", " db ", 1, -35, 12, 0, true, kind (1, 2))
        .bipolar (zeroDbOrigin)
        .font (3)
        .rowStep (1)
        .help (" Oscillator Volume");
    // The loop in and loop out points default to 0.33 and 0.66, so a fresh loop covers roughly the
    // middle third of the sample.
    b.row (base + 77, prefix + " loop in", " [", "", "", 0, 0, 1, 0.33, true, kind (61, 62))
        .dragScale (0.5)
        .width (0.3f)
        .help (" defines sample loop start position");
    b.row (base + 78, prefix + " loop on", "loop", "loop", "", 3, 0, 1, 0, true, kind (61, 62))
        .justify (36)
        .dragScale (0.5)
        .width (0.3f)
        .x (0.33f)
        .rowStep (-1)
        .help (" defines if sampler uses loop");
    b.row (base + 79, prefix + " loop out", "]", "", "", 0, 0, 1, 0.66, true, kind (61, 62))
        .justify (34)
        .dragScale (0.5)
        .width (0.3f)
        .x (0.66f)
        .rowStep (-1)
        .help (" defines sample loop end position");
    b.row (base + 80, prefix + " -reserved-", "", "", "", 0, 0, 1, 0, false, 0);
    b.row (base + 81, prefix + " flt mode", "", "", "", 4, 0, 127, 0, false, kind (1, 2))
        .choices (Vocabulary::oscFilterModeNames, 1)
        .width (0.3f);
    // Filter frequency spans 20..18500 Hz with 440 as default and is shown with no decimals. Q
    // spans 0.1..4 with 0.707 as default.
    b.row (base + 82, prefix + " flt freq", "", "", " hz", 5, 20, 18500, 440, true, kind (64, 65))
        .decimals (0)
        .width (0.48f)
        .x (0.31f)
        .rowStep (-1);
    b.row (base + 83, prefix + " flt Q", "", "", "", 6, 0.1, 4, 0.707, true, kind (64, 65))
        .width (0.2f)
        .x (0.8f)
        .rowStep (-1);
    b.row (base + 84, prefix + " -reserved-", "", "", "", 3, 0, 1, 0, false, kind (1, 2))
        .height (0.25f)
        .width (0.01f);
    // Unlike the other reserved rows, this one is a type-3 row with a group kind and a tiny
    // footprint, and it also takes part in the styling and flag passes below.
    b.row (base + 85, prefix + " -reserved-", "", "", "", 0, 0, 1, 0, false, 0);
    b.row (base + 86, prefix + " -reserved-", "", "", "", 0, 0, 1, 0, false, 0);
    b.row (base + 87, prefix + " -reserved-", "", "", "", 0, 0, 1, 0, false, 0);
    b.row (base + 88, prefix + " -reserved-", "", "", "", 0, 0, 1, 0, false, 0);
    b.row (base + 89, prefix + " -reserved-", "", "", "", 0, 0, 1, 0, false, 0);

    // Page appearance.
    using Sat = ParamSkinValues::Saturation;
    // Each braced entry is an offset, or a pair giving a span of offsets, and b.each adds base to
    // it before calling the lambda on the row. These passes run after every row above exists and
    // address rows purely by offset, so moving a row means updating its offset in every list.
    b.each ({ { 43 } }, [] (ParamRow& r) { r.lum (0); }, base);
    b.each ({ { 18 }, { 19 }, { 28, 30 }, { 33 }, { 39 } }, [] (ParamRow& r) { r.lum (1); }, base);
    b.each ({ { 3, 6 }, { 21 }, { 52 }, { 54 }, { 55 }, { 58, 60 }, { 63, 71 }, { 81, 83 } }, [] (ParamRow& r) { r.lum (2); }, base);
    b.each ({ { 22 }, { 36 }, { 38 }, { 40 }, { 42 }, { 44, 49 }, { 56 }, { 57 }, { 61 }, { 62 } }, [] (ParamRow& r) { r.lum (3); }, base);
    b.each ({ { 1 }, { 7, 9 }, { 24 }, { 34 }, { 37 }, { 41 }, { 53 }, { 75 }, { 77, 79 } }, [] (ParamRow& r) { r.lum (4); }, base);
    b.each ({ { 2 }, { 10, 15 }, { 23 }, { 25 } }, [] (ParamRow& r) { r.lum (5); }, base);
    // The volume row takes its luminance and hue from named skin keys, and its page flag is
    // cleared.
    b.at (base + 76).lumKey ("PE.LUM_OFFSET.Vols").hue ("PE.GROUPS_HUE.Vol_Hue").pageFlag (false);
    // The envelope choice row takes its luminance reference from the skin value returned by
    // valueAfterLumOff5.
    b.at (base + 74).lumRef (b.skin.valueAfterLumOff5());

    b.each ({ { 1, 16 }, { 24 }, { 28, 30 }, { 46, 49 }, { 77, 84 } }, [] (ParamRow& r) { r.sat (Sat::saturationFactor1); }, base);
    b.each ({ { 34 }, { 37 }, { 40, 42 }, { 44 }, { 45 } }, [] (ParamRow& r) { r.sat (Sat::saturationFactor2); }, base);

    b.each ({ { 0, 2 }, { 6, 9 }, { 24 }, { 36 }, { 74, 79 }, { 81, 83 } }, [] (ParamRow& r) { r.barLightness (0.1f); }, base);
    b.each ({ { 3, 5 } }, [] (ParamRow& r) { r.barLightness (0.2f); }, base);
    b.each ({ { 6, 9 }, { 77, 79 } }, [] (ParamRow& r) { r.offsetA (0.2f); }, base);
    // The offsets in the next pass are the five section headers, namely warp, sync, modulator,
    // extra voices and amp cv. They all get the same header offset.
    const float headerOffset = *b.lum (0);   // a copy of the skin value at build time
    b.each ({ { 16 }, { 26 }, { 31 }, { 50 }, { 72 } }, [headerOffset] (ParamRow& r) { r.offsetB (headerOffset); }, base);
    // The window row gets its own offsetB of -0.1 instead of a shared value.
    b.at (base + 24).offsetB (-0.1f);
    // The page flag is also cleared on the oscillator switch and the engine row.
    b.each ({ { 0, 1 } }, [] (ParamRow& r) { r.pageFlag (false); }, base);

    // The flag passes give per-row overrides by flag index. Each list names offsets within 0..89
    // of this block only.
    b.each ({ { 0, 12 }, { 14 }, { 15 }, { 18 }, { 19 }, { 21 }, { 22 }, { 24 }, { 28, 30 }, { 33 }, { 37 }, { 39 }, { 41 }, { 43 }, { 52 }, { 56 }, { 61 }, { 66 }, { 74 }, { 75 }, { 77 }, { 79 }, { 81, 84 } }, [] (ParamRow& r) { r.flag (1, false); }, base);
    b.each ({ { 20 }, { 35 }, { 80 }, { 85, 89 } }, [] (ParamRow& r) { r.flag (2, false); }, base);
    b.each ({ { 1, 6 }, { 24 }, { 74 }, { 75 }, { 81, 83 } }, [] (ParamRow& r) { r.flag (3, false); }, base);
    b.each ({ { 0, 5 }, { 13 }, { 16 }, { 18 }, { 19 }, { 21 }, { 22 }, { 26 }, { 28 }, { 31 }, { 33 }, { 36 }, { 37 }, { 39 }, { 41 }, { 43 }, { 50 }, { 52 }, { 54 }, { 55 }, { 59 }, { 60 }, { 64 }, { 65 }, { 69 }, { 70 }, { 72 }, { 74 }, { 78 }, { 81 }, { 84 } }, [] (ParamRow& r) { r.flag (4, false); }, base);
    b.each ({ { 1, 6 }, { 24 }, { 36 }, { 74, 76 }, { 81, 83 } }, [] (ParamRow& r) { r.flag (5, true); }, base);
    b.each ({ { 1 }, { 2 }, { 28 }, { 33 }, { 39 }, { 43 }, { 52 }, { 74 }, { 81 } }, [] (ParamRow& r) { r.flag (6, true); }, base);
    b.each ({ { 0 }, { 3 }, { 21 }, { 22 }, { 36 }, { 77 }, { 79 }, { 84 } }, [] (ParamRow& r) { r.flag (7, false); }, base);
    b.each ({ { 4, 5 } }, [] (ParamRow& r) { r.flag (10, false); }, base);

    // Key parameters by role, and the five section switches (warp, sync, modulator,
    // extra voices, extra amplitude envelope).
    static const int roleOffsets[26] = { 0, 0, 0, 89, -1, 21, 22, 18, 19, -1, 2, 4, 5,
                                         32, 51, 73, 27, 17, 28, 29, 30, 14, 6, 76, 25, 1 };
    // Slots holding -1 (slots 4 and 9) are left untouched. Slots 0–2 all point at the oscillator
    // switch. For oscillator B at base 190, slot 23 becomes 190 + 76 = 266, which is the volume
    // row.
    for (int slot = 0; slot < 26; ++slot)
        if (roleOffsets[slot] >= 0)
            b.table.generatorParamIds[osc][slot] = base + roleOffsets[slot];

    // These are the same five offsets that hold the kind-34 switches, and roleOffsets slots 13–17
    // also refer to them, in a different order.
    static const int sectionSwitchOffsets[5] = { 17, 27, 32, 51, 73 };
    for (int s = 0; s < 5; ++s)
        b.table.oscSectionSwitchIds[osc][s] = base + sectionSwitchOffsets[s];
}
