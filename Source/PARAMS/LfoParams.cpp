/*
 * Fills twenty consecutive parameter rows, base+0 to base+19, that describe one LFO, then sets
 * their colours and display flags, and finally records eleven of those ids in the table's per-LFO
 * slot list. Rows 3, 6 to 9 and 12 to 18 go into the "more" sub-group (52 + lfo), the OnOff row
 * into group 34, and the rest into g. Row 10 pairs its 23 named choices with lfoRateValues, index
 * for index, and row 11 holds the rate used when that choice is 0.
 */
#include "PARAMS/ParamRowBuilders.h"
#include "PARAMS/ValueTexts.h"

namespace
{
    // Cycles per quarter note of each "speed (bars)" entry; 0 is the free rate.
    const double lfoRateValues[23] = {
        0.0, 32.0, 24.0, 16.0, 12.0, 8.0, 6.0, 4.0, 3.0, 2.0, 1.5, 1.0,
        0.75, 0.5, 0.25, 0.1875, 0.125, 0.09375, 0.0625, 0.046875, 0.03125, 0.0234375, 0.015625,
    };
}

// base is the first of the twenty ids, p the prefix most row names start with, g the LFO's own
// group, and lfo both the row of lfoParamIds written at the end and the offset of the "more" group
// number.
void buildLfoParams (ParamTableBuilder& b, int base, const std::string& p, int g, int lfo)
{
    const int more = 52 + lfo;   // the "more" group, child of g
    // Read once, before any row is styled, so that rows 5 and 11 can take a half and a double of
    // the same offset further down.
    const float lumOff2 = *b.lum (2);
    using S = ParamSkinValues;

    // Offset 0 heads group g; it is also the only row given flag 9 and is stored as slot 0 of the
    // per-LFO ids.
    b.row (base +  0, p, p + " deploy", " Lfo off", "", 3, 0, 1, 0, false, g).groupHeader().layout (0.49f, 0.0f, 1)
        .help ("lfo deploy. Rclic to init. Clic n drag to param to modulate.");
    // The on/off switch belongs to neither g nor the "more" group, and it is the only row given
    // rowStep (-1).
    b.row (base +  1, p + " OnOff", "", "", "", 0, 0, 1, 0, true, 34).rowStep (-1);
    b.row (base +  2, p + " Wave", "", "", "", 4, 0, 127, 0, true, g).choices (Vocabulary::lfoWaveNames).width (0.49f)
        .help ("operating mode/waveform of LFO");
    // Unlike most rows this name has no p prefix, so every LFO built here gets the same "src snd"
    // name.
    b.row (base +  3, "src snd", " src ", "", "", 4, 0, 5, 0, true, more).choices (Vocabulary::lfoSourceSoundNames)
        .layout (0.49f, 0.51f, -1)
        .help ("If LFO wave is set to CV, controls which sound number to get cv from");
    b.row (base +  4, p + " BG", "", "", "", 3, 0, 1, 0, false, g).height (3.0f).width (0.47f)
        .help ("Toggle on/off. wheel to change wave. Clic n drag to param to modulate.");
    b.row (base +  5, p + " loop mode", "", "", "", 4, 0, 127, 0, true, g).choices (Vocabulary::lfoLoopModeNames)
        .layout (0.49f, 0.5f, -4)
        .help (" retrigg: phase restart each new note. enveloppe: act as 1 shot.");
    b.row (base +  6, p + " phase shape", "", "", "", 4, 0, 127, 0, true, more).choices (Vocabulary::curveShapeNames)
        .justify (36).layout (0.245f, 0.5f, -3)
        .help (" LFO phase warp/distorsion shape");
    b.row (base +  7, p + " amp shape", "", "", " ", 4, 0, 127, 0, true, more).choices (Vocabulary::curveShapeNames)
        .layout (0.245f, 0.76f, -1)
        .help (" LFO amp warp/distorsion shape");
    b.row (base +  8, p + " phase mod", "", "", " ", 0, -1, 1, 0, true, more).height (2.0f).layout (0.24f, 0.5f)
        .help (" LFO phase warp/distorsion amount");
    b.row (base +  9, p + " amp mod", "", "", " ", 0, -1, 1, 0, true, more).height (2.0f).layout (0.24f, 0.76f, -2)
        .help (" LFO amp warp/distorsion amount");
    // The range 0..22 matches the 23 entries of lfoRateValues passed just below, so every index
    // has a value.
    b.row (base + 10, p + " speed (bars)", "", "", "", 4, 0, 22, 0.5, true, g).choices (Vocabulary::lfoRateNames)
        .choiceValues (lfoRateValues, 23).layout (0.49f, 0.5f);
    // The rate this row holds is the one used when the speed choice is index 0, whose
    // lfoRateValues entry is 0.
    b.row (base + 11, p + " rate", " hz ", "", " ", 5, 0.1, 1000, 0.5, true, g).layout (0.49f, 0.51f)
        .help (" Speed/Rate of the LFO if in free rate mode");
    b.row (base + 12, "more", "more", "more", "", 3, 0, 1, 0, false, more).groupHeader().x (0.2f)
        .help ("lfo more options. Rclic to init");
    b.row (base + 13, p + " shift", " shift", "", "", 0, -1, 1, 0, true, more).bipolar().font (2).width (0.49f)
        .help (" Shifts the output of the LFO up or down");
    b.row (base + 14, p + " phase", " phase", "", "", 0, -0.5, 0.5, 0, true, more).bipolar().font (2)
        .layout (0.49f, 0.52f, -1)
        .help (" Phase offset of the LFO");
    b.row (base + 15, p + " smooth", " smth", "", "", 0, 0, 0.99, 0, true, more).font (2).width (0.45f)
        .help (" Smooth/time averages the lfo results curve ");
    b.row (base + 16, p + " attack", " atk", "", "", 0, 0, 1, 0, true, more).font (2).width (0.49f)
        .help (" if on one shot, attack time of LFO ");
    // Range 0..128, where the help text gives 0 the meaning of a fresh seed; randSeedText formats
    // the shown value.
    b.row (base + 17, p + " seed value", " seed", "", "", 2, 0, 128, 0, true, more).valueText (ValueTexts::randSeedText)
        .font (2).width (0.49f)
        .help (" For Randoms/paterns modes , controls the seed/paten. if 0 a new random seed will be automatically generated each call");
    // Minimum 1 and default 8, so the pattern length never reaches zero.
    b.row (base + 18, p + " len modulo", " len", "", "", 2, 1, 32, 8, true, more).font (2).width (0.49f)
        .help (" For Randoms modes , controls the patern modulo/length");
    b.row (base + 19, p + " amount", "", "", "", 0, -1, 1, 1, true, g).bipolar().layout (0.49f, 0.51f)
        .help (" Global amplitude amount of the LFO");

    // Colours and display switches.
    b.each ({ 4, 10, 19 }, [&] (ParamRow& r) { r.lum (1); }, base);
    // The offsets in these lists are relative to base, which each call receives as its last
    // argument.
    b.each ({ 2, 5 }, [&] (ParamRow& r) { r.lum (3); }, base);
    b.each ({ 6, 7 }, [&] (ParamRow& r) { r.lum (4); }, base);
    b.each ({ 3, 11, { 13, 18 } }, [&] (ParamRow& r) { r.lum (5); }, base);
    // Rows in this entry get a saturation factor and the full lumOff2 offset; rows 5 and 11 get
    // scaled copies of it below.
    b.each ({ { 13, 18 } }, [&] (ParamRow& r) { r.sat (S::saturationFactor2).offsetB (lumOff2); }, base);
    b.at (base + 3).sat (S::saturationFactor4);
    b.at (base + 19).barLightness (0.1f).offsetB (-0.1f);
    b.at (base + 5).offsetB (lumOff2 * 0.5f);
    b.at (base + 11).offsetB (lumOff2 * 2.0f);

    b.each ({ { 2, 12 }, 17, 18 }, [] (ParamRow& r) { r.flag (1, false); }, base);
    b.each ({ 0, { 2, 10 }, 12 }, [] (ParamRow& r) { r.flag (4, false); }, base);
    b.each ({ 4, 10, 19 }, [] (ParamRow& r) { r.flag (5, true); }, base);
    b.each ({ 2, 3, 5, 10 }, [] (ParamRow& r) { r.flag (6, true); }, base);
    b.each ({ 8, 9 }, [] (ParamRow& r) { r.flag (7, false); }, base);
    b.at (base + 0).flag (9, true);

    // Slot order used by the per-LFO lookups: for example slot 3 is base+4 (BG) and slot 8 is
    // base+2 (Wave), while slots 2 and 6 both point at the amount row, base+19.
    const int slotOffsets[11] = { 0, 1, 19, 4, 8, 9, 19, 17, 2, 10, 11 };
    for (int slot = 0; slot < 11; ++slot)
        b.table.lfoParamIds[lfo][slot] = base + slotOffsets[slot];
}
