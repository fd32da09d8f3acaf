/*
 * Writes the effect descriptors from id 445 down to 349 in descending order, module by module, and
 * the four macro knobs at ids 446..449. Module blocks follow the dynamics pattern of optional
 * reserved ids, controls, a kind-34 on switch and a header. The aux envelope rows set no layout;
 * layoutEnvelopeKnobs(b, 433) places ids 433..444 after all of them are written. The
 * delaySyncRepeats table gives the synced delay choice its per-index values through choiceValues.
 */
#include "PARAMS/ParamRowBuilders.h"
#include "PARAMS/ValueTexts.h"

#include <cmath>

namespace
{
    // Delay repeats per quarter note of each synced speed; 0 is the free rate.
    const double delaySyncRepeats[15] = { 0, 32, 24, 16, 12, 8, 6, 4, 3, 2, 1.5, 1, 0.75, 0.5, 0.25 };
}

// Phaser, flanger, equaliser, resonator, drive after the filter, smooth filter,
// spectral processor, bit and ring reduction, delay, auxiliary envelope, macro header.
void buildEffectRows (ParamTableBuilder& b)
{
    // The macro header shares group kind 51 with the four macro knobs written by buildMacroRows.
    b.row (445, "Macros", "", "", " ", 3, 0, 1, 0, false, 51)
        .groupHeader()
        .help (" macros deploy. Rclic to init");
    // Aux envelope ids 444 down to 433 match the order layoutEnvelopeKnobs expects from attackId
    // 433: 433 is attack, 437 release, 444 release value.
    b.row (444, "X AHDSR release value", "", "", "", 0, 0, 1, 0, true, 22)
        .help (" release volume");
    // Global multiplier spans 0.1..10 with default 1 and shares type code 8 with the envelope time
    // rows.
    b.row (443, "X AHDSR global multiplier", "x ", "", "", 8, 0.1, 10, 1, true, 22)
        .help (" global adsr time multiplier");
    b.row (442, "X AHDSR initial value", "", "", "", 0, 0, 1, 0, true, 22)
        .help (" attack initial volume");
    // All three shape rows span -1..1 with default -0.15.
    b.row (441, "X AHDSR release shape", "", "", "", 0, -1, 1, -0.15, true, 22)
        .help (" release shape");
    b.row (440, "X AHDSR decay shape", "", "", "", 0, -1, 1, -0.15, true, 22)
        .help (" decay shape");
    b.row (439, "X AHDSR peak value", "", "", "", 0, 0, 1, 1, true, 22)
        .help (" decay initial volume");
    b.row (438, "X AHDSR attack shape", "", "", "", 0, -1, 1, -0.15, true, 22)
        .help (" attack shape exp/lin/log");
    b.row (437, "X AHDSR release", "r ", "", "ms", 8, 1, 1000, 100, true, 22)
        .help (" release time in ms");
    b.row (436, "X AHDSR sustain", "s ", "", "", 0, 0, 1, 0.5, true, 22)
        .help (" sustain value");
    b.row (435, "X AHDSR decay", "d ", "", "ms", 8, 1, 1000, 100, true, 22)
        .help (" decay time in ms");
    // Hold and attack reach down to 0.01 ms, decay and release only to 1 ms; all four top out at
    // 1000 ms.
    b.row (434, "X AHDSR hold", "h ", "", "ms", 8, 0.01, 1000, 0.05, true, 22)
        .help (" hold time in ms");
    b.row (433, "X AHDSR attack", "a ", "", "ms", 8, 0.01, 1000, 0.1, true, 22)
        .help (" attack time in  ms");
    // This on-off is a separate, non-automatable type-3 control that defaults to 1 and is four
    // rows tall; the kind-34 switch at 431 defaults to 0.
    b.row (432, "X AHDSR OnOff", "", "", "", 3, 0, 1, 1, false, 22)
        .height (4.0f)
        .help (" toggle amp AHDSR on/off. Clic n drag to param to modulate.");
    b.row (431, "Extra AHDSR OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (430, " Aux AHDSR ", "", "", " ", 3, 0, 1, 0, false, 22)
        .groupHeader()
        .help (" Aux ahdsr deploy. Rclic to init. Clic n drag to param to modulate.");
    layoutEnvelopeKnobs (b, 433);
    // Two reserved delay ids, 429 and 428, each with display flag 2 cleared.
    b.row (429, "Delay -reserved-", "", "", "", 0, 0, 1, 0, false, 8)
        .flag (2, false);
    b.row (428, "Delay -reserved-", "", "", "", 0, 0, 1, 0, false, 8)
        .flag (2, false);
    // Synced speed is an index 0..14, fifteen entries that match the fifteen values passed to
    // choiceValues; the default index 4 maps to 12 repeats per quarter note, index 11 to 1, and
    // index 0 to the free rate.
    b.row (427, "Delay synced speed", "", "", "", 4, 0, 14, 4, true, 8)
        .choices (Vocabulary::delaySyncNames, 1)
        .choiceValues (delaySyncRepeats, 15)
        .layout (0.49f, 0.0f, 0)
        .help (" Delay speed if synced");
    // HP defaults to 0.23, the same default as the reverb, resonator and flanger HP and LP rows.
    b.row (426, "Delay HP", " hp ", "", " ", 0, 0, 1, 0.23, true, 8)
        .layout (0.49f, 0.0f, 0)
        .help (" DDL HP");
    // Dry-wet defaults to 0.25, with the bar origin at the 0.5 midpoint.
    b.row (425, "Delay dry wet", " dry wet ", "", " ", 0, 0, 1, 0.25, true, 8)
        .bipolar()
        .layout (1.0f, 0.0f, 0)
        .help (" delay dry wet");
    // Feedback spans -1..1 with default 0.667; the default origin 0.5 is the value 0 under a
    // linear mapping, since (0 - (-1)) / 2 = 0.5.
    b.row (424, "Delay feedback", " fbk ", "", " ", 0, -1, 1, 0.667, true, 8)
        .bipolar()
        .layout (1.0f, 0.0f, 0)
        .help (" delay feedback");
    b.row (423, "Delay ms", " ms ", "", " ", 0, 1, 2000, 30, true, 8)
        .layout (0.49f, 0.51f, -1)
        .help (" delay duration in ms");
    b.row (422, "Delay OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (421, "Delay ", "", "", "", 3, 0, 1, 0, false, 8)
        .groupHeader()
        .help (" delay deploy. Rclic to init");
    b.row (420, "BRM -reserved-", "", "", "", 0, 0, 1, 0, false, 18)
        .flag (2, false);
    // Reclean takes a full-width row; phase retrig, ring mode and rate start rows at x 0, while
    // amount and bits join at x 0.51.
    b.row (419, "BRM Reclean", " reclean", "", " ", 0, 0, 1, 0, true, 18)
        .layout (1.0f, 0.0f, 0)
        .help (" dry-wet / Recleans the signal");
    b.row (418, "Ring Mod phase retrig", " r", " r ", "", 3, 0, 1, 0, true, 18)
        .layout (0.49f, 0.0f, 0)
        .help (" Ring modulator phase retrig");
    // The default sqrt(5000) ≈ 70.7 Hz is the geometric mean of the range ends 1 and 5000.
    b.row (417, "BRM Ring Mod amt", "", "", " hz", 5, 1, 5000, std::sqrt (5000.0), true, 18)
        .layout (0.49f, 0.51f, -1)
        .help (" Ring modulator amount");
    b.row (416, "BRM Ring modulation mode", "", "", "", 4, 0, 15, 0, true, 18)
        .choices (Vocabulary::ringModModeNames, 1)
        .layout (0.49f, 0.0f, 0)
        .help (" selects one of the different ring modulation modes");
    // Rate reduction factor spans 1..400, default 1.
    b.row (415, "BRM Rate", " rate ", "", "", 2, 1, 400, 1, true, 18)
        .layout (0.49f, 0.0f, 0)
        .help (" rate redux");
    b.row (414, "BRM Bits", " bits ", "", "", 0, 0, 1, 0, true, 18)
        .layout (0.49f, 0.51f, -1)
        .help (" bit redux");
    b.row (413, "BRM OnOff ", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    // The header carries distinct short and off labels, "BRM bits sr " and "RM bits sr  ".
    b.row (412, "RM-Redux", "BRM bits sr ", "RM bits sr  ", "", 3, 0, 1, 0, false, 18)
        .groupHeader()
        .help (" PBRM deploy. Rclic to init");
    // Factor carries automation stage 3 and a bipolar bar; it joins the mode row at x 0.51.
    b.row (411, "Spectralizer factor", " factor", "", "", 0, 0, 1, 0.5, true, 58)
        .stage (3)
        .bipolar()
        .layout (0.49f, 0.51f, -1)
        .help (" spectralizer factor, acts differently depending on mode.");
    b.row (410, "Spectralizer Mode", " Mode: ", "", "", 4, 0, 127, 0, true, 58)
        .choices (Vocabulary::spectralModeNames, 1)
        .layout (0.49f, 0.0f, 0)
        .help ("  frequency domain processing.");
    b.row (409, "Spectralizer OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (408, "Spectralizer ", "Spectralizer ", "Spectralizer ", "", 3, 0, 1, 0, false, 58)
        .groupHeader()
        .help (" Spectralizer deploy. Rclic to init");
    // Q spans 0.1..10 with default 0.7; cutoff spans 0..1 with default 1.
    b.row (407, "Smooth Q", " Q", "", " ", 6, 0.1, 10, 0.7, true, 19)
        .layout (0.49f, 0.0f, 0)
        .help (" Smooth Filter Q factor;");
    b.row (406, "Smooth cutoff", " cutoff", "", " ", 0, 0, 1, 1, true, 19)
        .layout (0.49f, 0.51f, -1)
        .help (" Smooth  Filter Cutoff");
    b.row (405, "Smooth mode", " Mode", "", "", 4, 0, 127, 0, true, 19)
        .choices (Vocabulary::smoothFilterModeNames, 1)
        .layout (0.49f, 0.0f, 0)
        .help (" Smooth Filter Mode");
    b.row (404, "Smooth Filters OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (403, "Smooth filter ", "Smooth filter ", "Smooth filter ", "", 3, 0, 1, 0, false, 19)
        .groupHeader()
        .help (" smooth filter deploy. Rclic to init");
    b.row (402, "Drive post input volume", " in", "", " db ", 1, -35, 12, 0, true, 25)
        .bipolar (0.75f)
        .layout (1.0f, 0.0f, 0)
        .help (" post input volume");
    // Same three-cell row as the pre-filter drive: modes at x 0 (0.32 wide), shaper button at 0.33
    // (0.1 wide), amount at 0.44 (0.56 wide).
    b.row (401, "Drive post shaper cv", "", "", "", 4, 0, 17, 0, false, 25)
        .choices (Vocabulary::curveIdOrNoneNames, 1)
        .envelopeButton()
        .layout (0.1f, 0.33f, -1)
        .help (" if using a cv type, custom curve id as wavshaper");
    b.row (400, "Drive post volume", " out", "", " db ", 1, -35, 12, 0, true, 25)
        .bipolar (0.75f)
        .layout (1.0f, 0.0f, 0)
        .help (" post volume");
    b.row (399, "Drive post amount", " drive ", "", " ", 0, 0, 1, 0.5, true, 25)
        .layout (0.56f, 0.44f, -1)
        .help (" filter post-drive");
    b.row (398, "Drive post modes", "", "", "", 4, 0, 127, 1, true, 25)
        .choices (Vocabulary::driveModeNames, 1)
        .layout (0.32f, 0.0f, 0)
        .help (" Drive modes");
    b.row (397, "Drive post OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (396, "Drive-post", " Drive-post", " Drive Off", "", 3, 0, 1, 0, false, 25)
        .groupHeader()
        .help (" Drive post deploy. Rclic to init");
    b.row (395, "Resonator  -reserved-", "", "", "", 0, 0, 1, 0, false, 39)
        .flag (2, false);
    b.row (394, "Resonator HP", " hp ", "", " ", 0, 0, 1, 0.23, true, 39)
        .layout (0.49f, 0.51f, -1)
        .help (" resonator HP input");
    // Octave shift spans -4..4, default -1.
    b.row (393, "Resonator Octave shift", " oct ", "", " ", 2, -4, 4, -1, true, 39)
        .layout (0.49f, 0.0f, 0)
        .help (" resonator octave shift");
    b.row (392, "Resonator dry wet", " dry wet ", "", " ", 0, 0, 1, 0.75, true, 39)
        .bipolar()
        .layout (1.0f, 0.0f, 0)
        .help (" resonator dry wet");
    b.row (391, "Resonator FB LP", " lp ", "", " ", 0, 0, 1, 0.23, true, 39)
        .layout (0.49f, 0.0f, 0)
        .help (" Resonator feedback LP");
    // Feedback spans -1..1 with default 0.9 and a bipolar bar, like the delay feedback.
    b.row (390, "Resonator feedback", " fbk ", "", " ", 0, -1, 1, 0.9, true, 39)
        .bipolar()
        .layout (1.0f, 0.0f, 0)
        .help (" resonator feedback");
    b.row (389, "Resonator OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (388, "Resonator", " resonator ", "", " ", 3, 0, 1, 0, false, 39)
        .groupHeader()
        .help (" Karplus Strong resonator ");
    b.row (387, "EQ -reserved-", "", "", "", 0, 0, 1, 0, false, 42)
        .flag (2, false);
    // The three bands are columns 0.32 wide: band 1 at x 0 starts each row, and band 2 at x 0.34
    // and band 3 at x 0.68 join it with step -1, leaving 0.02 gaps and ending at 1.0. Each band's
    // four rows point at their own hue key.
    b.row (386, "EQ_Q3", "Q", "", "", 0, 0, 1, 0.5, true, 42)
        .layout (0.32f, 0.68f, -1)
        .hue ("PE.GROUPS_HUE.Eq_Band_3")
        .help (" Eq band Q");
    // Gain spans ±24 dB with one decimal; the bipolar origin 0.5 is 0 dB under a linear mapping.
    b.row (385, "EQ_G3", "", "", " db ", 0, -24, 24, 0, true, 42)
        .decimals (1)
        .bipolar()
        .layout (0.32f, 0.68f, -1)
        .hue ("PE.GROUPS_HUE.Eq_Band_3")
        .help (" Eq band Gain ");
    // Frequency spans 20..18500 Hz; the defaults 60, 250 and 1500 spread bands 1 to 3 from low to
    // high.
    b.row (384, "EQ_F3", "", "", "", 5, 20, 18500, 1500, true, 42)
        .decimals (1)
        .layout (0.32f, 0.68f, -1)
        .hue ("PE.GROUPS_HUE.Eq_Band_3")
        .help (" Eq band Frequency ");
    b.row (383, "EQ_B3", "III", "III", "", 3, 0, 1, 0, true, 42)
        .layout (0.32f, 0.68f, -1)
        .hue ("PE.GROUPS_HUE.Eq_Band_3")
        .help (" Eq band 3 on ");
    b.row (382, "EQ_Q2", "Q", "", "", 0, 0, 1, 0.5, true, 42)
        .layout (0.32f, 0.34f, -1)
        .hue ("PE.GROUPS_HUE.Eq_Band_2")
        .help (" Eq band Q");
    b.row (381, "EQ_G2", "", "", " db ", 0, -24, 24, 0, true, 42)
        .decimals (1)
        .bipolar()
        .layout (0.32f, 0.34f, -1)
        .hue ("PE.GROUPS_HUE.Eq_Band_2")
        .help (" Eq band Gain ");
    b.row (380, "EQ_F2", "", "", "", 5, 20, 18500, 250, true, 42)
        .decimals (1)
        .layout (0.32f, 0.34f, -1)
        .hue ("PE.GROUPS_HUE.Eq_Band_2")
        .help (" Eq band Frequency ");
    b.row (379, "EQ_B2", "II", "II", "", 3, 0, 1, 0, true, 42)
        .layout (0.32f, 0.34f, -1)
        .hue ("PE.GROUPS_HUE.Eq_Band_2")
        .help (" Eq band 2 on ");
    b.row (378, "EQ_Q1", "Q", "", "", 0, 0, 1, 0.5, true, 42)
        .layout (0.32f, 0.0f, 0)
        .hue ("PE.GROUPS_HUE.Eq_Band_1")
        .help (" Eq band Q");
    b.row (377, "EQ_G1", "", "", " db ", 0, -24, 24, 0, true, 42)
        .decimals (1)
        .bipolar()
        .layout (0.32f, 0.0f, 0)
        .hue ("PE.GROUPS_HUE.Eq_Band_1")
        .help (" Eq band Gain ");
    b.row (376, "EQ_F1", "", "", "", 5, 20, 18500, 60, true, 42)
        .decimals (1)
        .layout (0.32f, 0.0f, 0)
        .hue ("PE.GROUPS_HUE.Eq_Band_1")
        .help (" Eq band Frequency ");
    b.row (375, "EQ_B1", "I", "I", "", 3, 0, 1, 0, true, 42)
        .layout (0.32f, 0.0f, 0)
        .hue ("PE.GROUPS_HUE.Eq_Band_1")
        .help (" Eq band 1 on ");
    // EQ output volume reuses the -35..12 dB range and 0.75 origin of the drive volumes.
    b.row (374, "EQ volume", " vol", "", " db ", 1, -35, 12, 0, true, 42)
        .bipolar (0.75f)
        .layout (1.0f, 0.0f, 0)
        .help (" post volume");
    // Response preview: full width, four rows tall, not automatable.
    b.row (373, "EQ response", "", "", "", 0, 0, 1, 0, false, 42)
        .layout (1.0f, 0.0f, 0)
        .height (4.0f)
        .help (" Eq preview");
    b.row (372, "Eq OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (371, "Eq", " Eq", " Eq", " ", 3, 0, 1, 0, false, 42)
        .groupHeader()
        .help (" Eq deploy. Rclic to init");
    b.row (370, "Flanger -reserved", "", "", "", 0, 0, 1, 0, false, 32)
        .flag (2, false);
    // Max and min delay times both span 0.1..50 ms, defaulting to 20 and 1.
    b.row (369, "Flanger ms max", " + ", "", " ms", 8, 0.1, 50, 20, true, 32)
        .layout (0.49f, 0.0f, 0)
        .help (" flanger max ms");
    b.row (368, "Flanger ms min", " - ", "", " ms", 8, 0.1, 50, 1, true, 32)
        .layout (0.49f, 0.51f, -1)
        .help (" flanger min ms");
    b.row (367, "Flanger mode", " Fx dual ", " single ", "", 3, 0, 1, 0, true, 32)
        .layout (0.49f, 0.0f, 0)
        .help (" flanger dual mode");
    // Pos-neg is a two-state row over -1..1 with default 1, labelled " + " and " - ".
    b.row (366, "Flanger pos-neg", " + ", " - ", " ", 3, -1, 1, 1, true, 32)
        .layout (0.49f, 0.51f, -1)
        .help (" flanger pos-neg return signal");
    b.row (365, "Flanger feedback", " fbk ", "", " ", 0, -0.99, 0.99, 0.75, true, 32)
        .bipolar()
        .layout (1.0f, 0.0f, 0)
        .help (" flanger feedback");
    // A second reserved flanger id, 364, sits between the controls rather than at the block's
    // start.
    b.row (364, "Flanger -reserved", "", "", "", 0, 0, 1, 0, false, 32)
        .flag (2, false);
    b.row (363, "Flanger dry wet", " d/w ", "", "", 0, 0, 1, 0.5, true, 32)
        .bipolar()
        .layout (1.0f, 0.0f, 0)
        .help (" flanger dry wet");
    b.row (362, "Flanger HP", " HP: ", "", "", 0, 0, 1, 0.23, true, 32)
        .layout (0.49f, 0.51f, -1)
        .help (" flanger HP");
    // Rate text comes from ValueTexts::zeroFloorText, as it does for the phaser rate.
    b.row (361, "Flanger rate", " rate: ", "", "", 5, 0.01, 20, 0.2, true, 32)
        .valueText (ValueTexts::zeroFloorText)
        .layout (0.49f, 0.0f, 0)
        .help (" flanger rate");
    b.row (360, "Flanger OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (359, "Flanger ", "", "", "", 3, 0, 1, 0, false, 32)
        .groupHeader()
        .help (" flanger deploy. Rclic to init");
    // The phaser block has no reserved id; its header at 349 is the lowest id written here.
    b.row (358, "Phaser mode", "APF stack mode", "Phaser mode", "", 3, 0, 1, 0, true, 33)
        .layout (0.49f, 0.0f, 0)
        .help (" Phaser mode. normal modulated phaser or stack of static APF phase shifter");
    b.row (357, "Phaser dry wet", " d/w ", "", "", 0, 0, 1, 0.5, true, 33)
        .bipolar()
        .layout (1.0f, 0.0f, 0)
        .help (" phaser dry wet");
    b.row (356, "Phaser feedback", " fbk: ", "", "", 0, -0.99, 0.99, 0.8, true, 33)
        .bipolar()
        .layout (1.0f, 0.0f, 0)
        .help (" phaser feedback");
    // Stage count spans 1..16, default 8.
    b.row (355, "Phaser stages", " stages ", "", "", 2, 1, 16, 8, true, 33)
        .layout (0.49f, 0.0f, 0)
        .help (" phaser nb of stages");
    b.row (354, "Phaser rate", " rate ", "", "", 5, 0.01, 50, 0.1, true, 33)
        .valueText (ValueTexts::zeroFloorText)
        .layout (0.49f, 0.51f, -1)
        .help (" phaser rate. If at minimum, acts as a stack of Allpass filters phase shifters");
    // Max and min frequency share the range 20..18500 Hz, defaulting to 1600 and 400.
    b.row (353, "Phaser max freq", " + ", "", " hz", 5, 20, 18500, 1600, true, 33)
        .layout (0.49f, 0.0f, 0)
        .help (" phaser max freq");
    b.row (352, "Phaser min freq", " - ", "", " hz", 5, 20, 18500, 400, true, 33)
        .layout (0.49f, 0.51f, -1)
        .help (" phaser min freq");
    b.row (351, "Phaser depth", " depth ", "", " ", 0, 0, 1, 0.5, true, 33)
        .layout (0.49f, 0.0f, 0)
        .help (" phaser depth");
    b.row (350, "Phaser OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (349, "Phaser | APF ", "", "", "", 3, 0, 1, 0, false, 33)
        .groupHeader()
        .help (" phaser deploy. Rclic to init");
}

// The four macros, linear 0..1 and automatable; odd ones share the row of the previous.
void buildMacroRows (ParamTableBuilder& b)
{
    // k = 0..3 gives ids 446..449 and names "    M0" to "    M3", four leading spaces included,
    // used as both name and short label.
    for (int k = 0; k < 4; ++k)
    {
        const std::string name = "    M" + std::to_string (k);
        // Even k start a row at x 0 and odd k join it at x 0.51, so 446 pairs with 447 and 448
        // with 449; width 0.48 puts the cells at 0..0.48 and 0.51..0.99. All four get automation
        // stage 0 and label font style 3.
        b.row (446 + k, name, name, "", "", 0, 0, 1, 0, true, 51)
            .stage (0)
            .layout (0.48f, k % 2 == 0 ? 0.0f : 0.51f, k % 2 == 0 ? 0 : -1)
            .font (3)
            .help ("Maro. Clic n drag cross to param to modulate.");
    }
}
