/*
 * Fills a ParamTableBuilder with the descriptions of the per-sound global parameters. Each id gets
 * one row() call, followed by chained calls that add help text, layout, display and choice
 * settings. Each row() takes an id, a name, three short texts, a code, a minimum, a maximum, a
 * default, a flag and a number shared by related rows: 41 on pitch rows, 40 on amp rows, and 27
 * and 20 on the two envelopes. Every row with code 4 here is given a Vocabulary choice list. The
 * two envelope blocks, ids 16..27 and 37..48, get their knob layout and style from one helper,
 * called after their rows are defined.
 */
#include "PARAMS/ParamRowBuilders.h"

// Global sound parameters: ids 0..59 (patch, pitch, amplitude, oscillator mix, sound settings)
// and 598..609 (sequencer, poly and dispatch, pan, global header, preset button, clip modes).

void layoutEnvelopeKnobs (ParamTableBuilder& b, int attackId)
{
    // Ids from attackId: attack, hold, decay, sustain, release, attack shape, peak value,
    // decay shape, release shape, initial value, global multiplier, release value. The first
    // row (the five times, sustain among them) takes the time style; the other rows the level style.
    struct Knob { int offset; float width, x; int rowStep; bool time; };
    // Built once and shared by both calls. Knobs in a row sit 0.206 apart, a 0.176 width plus a
    // 0.03 gap, so five fill the width exactly: 0.824 + 0.176 = 1.0. The second row leaves the
    // 0.618 slot empty. The third row's 0.588 knob covers three slots, 0.206 to 0.794, keeping the
    // same 0.03 gap before the knob at 0.824.
    static const Knob knobs[] = {
        { 0, 0.176f, 0.0f, 0, true }, { 1, 0.176f, 0.206f, -1, true }, { 2, 0.176f, 0.412f, -1, true },
        { 3, 0.176f, 0.618f, -1, true }, { 4, 0.176f, 0.824f, -1, true },
        { 5, 0.176f, 0.0f, 0, false }, { 6, 0.176f, 0.206f, -1, false }, { 7, 0.176f, 0.412f, -1, false },
        { 8, 0.176f, 0.824f, -1, false },
        { 9, 0.176f, 0.0f, 0, false }, { 10, 0.588f, 0.206f, -1, false }, { 11, 0.176f, 0.824f, -1, false },
    };
    for (const auto& k : knobs)
    {
        // Offsets are relative, so the table serves any envelope whose twelve ids are consecutive:
        // with attackId 16, offset 11 lands on 27; with 37, on 48.
        auto r = b.at (attackId + k.offset);
        // Each row's first knob passes a row step of 0 and the rest pass -1, the same pattern the
        // octave, semitone and fine-tune rows use to share one line.
        r.layout (k.width, k.x, k.rowStep);
        // Only offsets 0..4 take the time style; the shapes, levels and multiplier take the level
        // style with flag 4 set.
        if (k.time)
            r.font (3).lum (3);
        else
            r.lum (4).flag (4, true);
    }
}

// Writes ids 0..59 in order, each once. The envelope rows 16..27 and 37..48 carry no layout of
// their own, because the helper supplies it at the end.
void buildGlobalSoundRows (ParamTableBuilder& b)
{
    b.row (  0, "Patch on-off", "", "", "", 3, 0, 1, 1, false, 60)
        .help (" Controls the global sound patch on-off. (switching off save CPU) ");
    b.row (  1, "Pitch             ", "", "", "", 3, 0, 1, 1, true, 41)
        .groupHeader()
        .help (" pitch settings deployed. Rclic to init");
    // Range -35..12 dB with a default of 0 dB, 35 dB above the minimum and 12 below the maximum.
    // Only this row and pan at 604 call stage().
    b.row (  2, "Patch volume", " vol", "", " db ", 1, -35, 12, 0, true, 0)
        .stage (2)
        .bipolar (0.75f)
        .help (" Controls the global sound/patch final volume.");
    // Octave, semitones and fine tune share one line: widths 0.32, 0.32 and 0.33 at x 0, 0.33 and
    // 0.67, the last one reaching 1.0.
    b.row (  3, "Global Octave", " ≡", "", "", 2, -4, 4, 0, true, 41)
        .layout (0.32f, 0.0f, 0)
        .help (" global patch octave");
    b.row (  4, "Global Semis", "  ♪", "", "", 2, -12, 12, 0, true, 41)
        .layout (0.32f, 0.33f, -1)
        .help (" global patch semitones");
    b.row (  5, "Global Fine tune", " ±", "", "", 0, -0.5, 0.5, 0, true, 41)
        .bipolar()
        .layout (0.33f, 0.67f, -1)
        .help (" global patch fine tune");
    // The minimum and maximum mirror each other around 0, -96..0 and 0..96 semitones, with
    // defaults of -48 and 48 halfway into each.
    b.row (  6, "Pitch env MIN", " min", "", "", 2, -96, 0, -48, true, 41)
        .help (" Minimum shift semitone value of the pitch envelope ");
    b.row (  7, "Pitch env MAX", " max", "", "", 2, 0, 96, 48, true, 41)
        .help (" Maximum shift semitone value of the pitch envelope ");
    b.row (  8, "Global Transpose", "", "", "", 0, -48, 48, 0, true, 41)
        .decimals (1)
        .bipolar()
        .help (" coarse pitch (mostly for modulations-automations). snap to integers if using SHIFT ");
    // The keytrack switch takes the left 0.49, and the A and B switches take 0.24 each at 0.51 and
    // 0.76, ending at 1.0. Ids 12..14 repeat the same split.
    b.row (  9, "Keytrack OnOff", " keytrack", " fixed", "", 3, 0, 1, 1, true, 41)
        .layout (0.49f, 0.0f, 0)
        .help (" if using input keytrack, or fixed note (A3 reference).");
    b.row ( 10, "KT affect A", " A", " A", "", 3, 0, 1, 1, true, 41)
        .layout (0.24f, 0.51f, -1)
        .help (" if keytrack will affect osc A");
    b.row ( 11, "KT affect B", " B", " B", "", 3, 0, 1, 1, true, 41)
        .layout (0.24f, 0.76f, -1)
        .help (" if keytrack will affect osc B");
    b.row ( 12, "Pitch env OnOff", " env ", " env ", " pitch env", 3, 0, 1, 0, true, 41)
        .layout (0.49f, 0.0f, 0)
        .help (" if pitch env is on");
    b.row ( 13, "Pitch Env affect A", " A", " A", "", 3, 0, 1, 0, true, 41)
        .layout (0.24f, 0.51f, -1)
        .help (" if pitch enveloppe will affect osc A");
    b.row ( 14, "Pitch Env affect B", " B", " B", "", 3, 0, 1, 0, true, 41)
        .layout (0.24f, 0.76f, -1)
        .help (" if pitch enveloppe will affect osc B");
    b.row ( 15, "Pitch Cv-AHDSR", "", "     using cv | ", "", 3, 0, 1, 0, false, 41)
        .height (4.0f)
        .help (" toggle using pitch cv or AHDSR. Click n drag cross to param to modulate.");
    // Pitch envelope ids 16..27 follow the helper's offset order. Times use code 8; attack and
    // hold go down to 0.01 ms, while decay and release start at 1 ms.
    b.row ( 16, "Pitch AHDSR attack", "a ", "", "ms", 8, 0.01, 1000, 0.1, true, 27)
        .help (" attack time in ms");
    b.row ( 17, "Pitch AHDSR hold", "h ", "", "ms", 8, 0.01, 1000, 0.05, true, 27)
        .help (" hold time in ms");
    b.row ( 18, "Pitch AHDSR decay", "d ", "", "ms", 8, 1, 1000, 100, true, 27)
        .help (" decay time in ms");
    b.row ( 19, "Pitch AHDSR sustain", "s ", "", "", 0, 0, 1, 0.5, true, 27)
        .help (" sustain value");
    b.row ( 20, "Pitch AHDSR release", "r ", "", "ms", 8, 1, 1000, 5, true, 27)
        .help (" release time in ms");
    b.row ( 21, "Pitch AHDSR attack shape", "", "", "", 0, -1, 1, -0.15, true, 27)
        .help (" attack shape exp/lin/log");
    b.row ( 22, "Pitch AHDSR peak value", "", "", "", 0, 0, 1, 1, true, 27)
        .help (" decay initial volume");
    b.row ( 23, "Pitch AHDSR decay shape", "", "", "", 0, -1, 1, -0.15, true, 27)
        .help (" decay shape");
    b.row ( 24, "Pitch AHDSR release shape", "", "", "", 0, -1, 1, -0.15, true, 27)
        .help (" release shape");
    b.row ( 25, "Pitch AHDSR initial value", "", "", "", 0, 0, 1, 0, true, 27)
        .help (" attack initial volume");
    b.row ( 26, "Pitch AHDSR global multiplier", "x ", "", "", 8, 0.1, 10, 1, true, 27)
        .help (" global adsr time multiplier");
    b.row ( 27, "Pitch AHDSR release value", "", "", "", 0, 0, 1, 0, true, 27)
        .help (" release volume");
    b.row ( 28, "Global Pitch bend", "     PB ", "", " ", 0, -1, 1, 0, true, 41)
        .springsBack()
        .bipolar()
        .help (" patch pitch bend. Clic n drag cross to param to modulate.");
    // The down and up ranges share -24..24 and default to -7 and 7, symmetric around zero.
    b.row ( 29, "Global Pitch bend range dwn", " ", "", " ", 2, -24, 24, -7, true, 41)
        .help (" patch pitch bend range dwn");
    b.row ( 30, "Global Pitch bend range up", " ", "", " ", 2, -24, 24, 7, true, 41)
        .help (" patch pitch bend range up");
    b.row ( 31, "Portamento mode", "", "", "", 4, 0, 3, 0, true, 41)
        .choices (Vocabulary::portamentoModeNames)
        .help (" if portamento is off, on (smooth), or glide (stepped)");
    b.row ( 32, "Portamento Time", " porta", "", " ms", 9, 10, 10000, 100, true, 41)
        .decimals (0)
        .help (" portamento time in ms ");
    b.row ( 33, "Amp             ", "", "", "", 3, 0, 1, 1, false, 40)
        .groupHeader()
        .help (" show Amp settings. Rclic to init");
    b.row ( 34, "Amp Vel->vol weight", "    vel ", "", " ", 0, 0, 1, 0.7, true, 40)
        .help (" velocity volume weight. Clic n drag cross to param to modulate.");
    // The only row with an empty name; its help text is the only text describing it, and its
    // height of 4 matches the pitch toggle at id 15.
    b.row ( 35, "", "", "", "", 3, 0, 1, 1, true, 40)
        .height (4.0f)
        .help (" toggle amp AHDSR on/off. Click n drag cross to param to modulate.");
    b.row ( 36, "Amp use Cv", " amp cv", " cv off", "", 3, 0, 1, 0, true, 40)
        .help (" if amp curve affects amplitude ");
    b.row ( 37, "Amp AHDSR attack", "a ", "", "ms", 8, 0.01, 1000, 0.1, true, 20)
        .help (" attack time in  ms");
    b.row ( 38, "Amp AHDSR hold", "h ", "", "ms", 8, 0.01, 1000, 0.05, true, 20)
        .help (" hold time in ms");
    b.row ( 39, "Amp AHDSR decay", "d ", "", "ms", 8, 1, 1000, 100, true, 20)
        .help (" decay time in ms");
    b.row ( 40, "Amp AHDSR sustain", "s ", "", "", 0, 0, 1, 0.5, true, 20)
        .help (" sustain volume");
    // The amp envelope at 37..48 uses the same ranges and defaults as the pitch one at 16..27,
    // shifted by 21 ids, so one helper can lay out both.
    b.row ( 41, "Amp AHDSR release", "r ", "", "ms", 8, 1, 1000, 5, true, 20)
        .help (" release time in ms");
    b.row ( 42, "Amp AHDSR attack shape", "", "", "", 0, -1, 1, -0.15, true, 20)
        .help (" attack shape exp/lin/log");
    b.row ( 43, "Amp AHDSR peak value", "", "", "", 0, 0, 1, 1, true, 20)
        .help (" decay initial volume");
    b.row ( 44, "Amp AHDSR decay shape", "", "", "", 0, -1, 1, -0.15, true, 20)
        .help (" decay shape");
    b.row ( 45, "Amp AHDSR release shape", "", "", "", 0, -1, 1, -0.15, true, 20)
        .help (" release shape");
    b.row ( 46, "Amp AHDSR initial value", "", "", "", 0, 0, 1, 0, true, 20)
        .help (" attack initial volume");
    b.row ( 47, "Amp AHDSR global multiplier", "x ", "", "", 8, 0.1, 10, 1, true, 20)
        .help (" global adsr time multiplier");
    b.row ( 48, "Amp AHDSR release value", "", "", "", 0, 0, 1, 0, true, 20)
        .help (" release volume");
    b.row ( 49, "AB mix", " A-B", "", " ", 0, 0, 1, 0.5, true, 0)
        .bipolar()
        .help (" Depending on mode, will mix/crossfade, or adjust AM/RM ect ratio between A and B ");
    b.row ( 50, "AB Mode", "", "", " ", 4, 0, 127, 0, true, 0)
        .choices (Vocabulary::abModeNames)
        .help (" Oscillator Mode. MIX: crossfade AB AM: B->A amplitude. Min_Max: higher wins");
    b.row ( 51, " disable main out", " main off", " main on", "", 3, 0, 1, 0, false, 63)
        .help (" If sound will be heard in 1-2 main output bus sum, or only in its separated output bus.");
    b.row ( 52, "Amp ignores notes end", "infinite", "gated", "", 3, 0, 1, 0, true, 40)
        .help (" bypass notes off, making infinite sustain. (better when amp fully controlled by cv) ");
    b.row ( 53, "Sound hue/color", "color", "", "", 0, 0, 1, 0, false, 0)
        .help (" sound hue, use this to change sound color by dragging mouse Y");
    b.row ( 54, "Max Peak reset", "", "", "", 3, 0, 1, 0, false, 0)
        .help (" Max Peak and Dc measured, clic to reset");
    b.row ( 55, "Init patch", " init", " init", "", 3, 0, 0, 0, false, 0)
        .help (" Initialize this sound patch to default ");
    b.row ( 56, "Amp use seq vol", "seq vol", "seq vol", "", 3, 0, 1, 1, true, 40)
        .help (" If seq Line affects volume. if off can be used for others thing as mx source. Clic n drag cross to param to modulate.");
    b.row ( 57, "Osc Oversampling", "over", "", "", 4, 0, 127, 0, false, 63)
        .choices (Vocabulary::oversamplingNames)
        .help (" Performs oversampling to reduce aliasing. ! can lead to high CPU usage !");
    b.row ( 58, "Midi channel", " midi", "", "", 4, 0, 16, 0, false, 63)
        .choices (Vocabulary::midiChannelNames)
        .help (" what midi channel sound will respond to. default = part number 1,2,3,4");
    b.row ( 59, "Mod wheel", "    Mod wheel", "", "", 0, 0, 1, 0, true, 51)
        .help (" Clic n drag cross to param to modulate.");
    // Must follow the row() calls for both envelopes, so that the helper's at() calls reach ids
    // already defined; 16 and 37 are the two attack ids.
    layoutEnvelopeKnobs (b, 16);
    layoutEnvelopeKnobs (b, 37);
}

// Writes ids 598..609 on its own, without depending on buildGlobalSoundRows. Neither function
// writes ids 60..597.
void buildSequencerGlobalRows (ParamTableBuilder& b)
{
    b.row (598, "Seq ", "", "", "", 3, 0, 1, 0, false, 59)
        .groupHeader()
        .help (" Seq settings deployed. Rclic to init");
    // Each sound plays its own pattern at its own rate: neither follows a poly master.
    b.row (599, " Seq pattern", " Seq pattern", "", "", 2, 0, 7, 0, true, 59)
        .flag (10, false)
        .help (" controls current playing seq pattern");
    // Pattern spans 0..7, eight values with default 0; rate spans 0..12 with its default of 6 in
    // the middle.
    b.row (600, " Seq rate", " Seq rate", "", "", 2, 0, 12, 6, true, 59)
        .flag (10, false)
        .help (" controls current playing seq rate");
    b.row (601, "Alternative CV id for osc B pitch", " B cv", "", "", 4, 0, 16, 0, false, 41)
        .choices (Vocabulary::curveIdNames)
        .help ("alt used cv for osc B pitch");
    b.row (602, "Keytrack type", " kt type", "", "", 4, 0, 127, 0, false, 41)
        .choices (Vocabulary::keytrackTypeNames)
        .help ("Keytrack modes. full is always. otherwise  will occur only after marker, keeping start static");
    b.row (603, "Poly type", "", "", "", 4, 0, 127, 0, false, 63)
        .choices (Vocabulary::polyTypeNames)
        .help ("Poly modes.");
    // The pan default of 0.5 is the centre of 0..1, and the row is marked bipolar like the AB mix
    // at id 49.
    b.row (604, "Pan", " pan", "", "", 0, 0, 1, 0.5, true, 0)
        .stage (5)
        .bipolar()
        .help ("Final pan at the end of chain");
    b.row (605, "Dispatch", " dispatcher", "", "", 4, 0, 127, 0, false, 63)
        .choices (Vocabulary::dispatchModeNames)
        .help ("how voices are dispatched");
    // A second group header, for the global block. Like the seq header at 598 it defaults to 0,
    // while the pitch and amp headers default to 1.
    b.row (606, "Global ", "", "", "", 3, 0, 1, 0, false, 63)
        .groupHeader()
        .help (" Global patch parameters.");
    b.row (607, "preset", " preset", " preset", "", 3, 0, 0, 0, false, 0)
        .help (" Initialize this sound patch to some template, ie base kick ");
    // Ids 608 and 609 are identical except for the last number, 30 versus 31, so each has its own
    // soft clip choice.
    b.row (608, "Soft clip mode", "", "", "", 4, 0, 127, 0, false, 30)
        .choices (Vocabulary::softClipModeNames)
        .help ("Soft clip mode");
    b.row (609, "Soft clip mode", "", "", "", 4, 0, 127, 0, false, 31)
        .choices (Vocabulary::softClipModeNames)
        .help ("Soft clip mode");
}
