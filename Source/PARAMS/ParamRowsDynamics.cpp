/*
 * Writes the dynamics descriptors from id 348 down to 280, one module at a time in descending id
 * order. Some modules open with a reserved id; each then has its controls, a kind-34 on switch and
 * a group header. Controls are placed with layout(): a 0.49 cell at x 0 starts a row, and a 0.49
 * cell at x 0.51 with row step -1 joins it, so the two cells and a 0.02 gap fill a column of 1.0.
 * Width 1.0 cells take a row alone. Only the reverb rows also point at a skin hue.
 */
#include "PARAMS/ParamRowBuilders.h"
#include "PARAMS/ValueTexts.h"

// Compressor, MIDI sidechain, soft clippers, distortion, drive before the filter,
// reverb, limiter and DC filter. Every module: a group header, its on switch (kind 34),
// its controls and one or two reserved ids that are stored but never shown.
void buildDynamicsRows (ParamTableBuilder& b)
{
    // Reserved row: not automatable, range 0..1, with display flag 2 cleared; the reverb, soft
    // clip post, MIDI sidechain and compressor blocks repeat this pattern.
    b.row (348, "DC-reserved-", "", "", "", 0, 0, 1, 0, false, 0)
        .flag (2, false);
    b.row (347, "DC filter force", " Dcf ", "", "", 0, 0, 1, 0, true, 28)
        .layout (0.49f, 0.0f, 0)
        .help (" force (aka higher frequency) of the DC removal filter");
    // The on switch sets only rowStep -1, which puts it on the previous entry's row, and gives no
    // width of its own.
    b.row (346, "DC filter OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    // Header row: type code 3 with a two-state label pair (" DC blocked" / " DC pass"), not
    // automatable and marked as group header.
    b.row (345, "DC filter", " DC blocked", " DC pass", "", 3, 0, 1, 0, false, 28)
        .groupHeader()
        .help (" Op could generate DC. if DC blocked will remove DC, according to DCF force");
    // Release and attack share one row: release at x 0, attack at x 0.51 with step -1.
    b.row (344, "Limiter Release", " R ", "", " ms", 8, 0.05, 200, 2, true, 26)
        .layout (0.49f, 0.0f, 0)
        .help (" Release");
    b.row (343, "Limiter attack", " A ", "", " ms", 8, 0.01, 20, 0.03, true, 26)
        .layout (0.49f, 0.51f, -1)
        .help (" Limiter attack ms");
    b.row (342, "Limiter threshold", " thr ", "", " db", 0, -24, 0, -0.5, true, 26)
        .layout (0.49f, 0.0f, 0)
        .help (" threshold");
    // Gain-reduction row: full width so it takes a row alone, not automatable, default 0.5, like
    // the compressor's gr row.
    b.row (341, "Limiter GR", "", "", "", 0, 0, 1, 0.5, false, 26)
        .layout (1.0f, 0.0f, 0)
        .help (" GR");
    b.row (340, "Limiter Analog / Digital", " analog", " digital", "", 3, 0, 1, 0, true, 26)
        .layout (0.49f, 0.51f, -1)
        .help (" Analog / digital");
    b.row (339, "Limiter Onoff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (338, "Limiter", "", "", " ", 3, 0, 1, 0, false, 26)
        .groupHeader()
        .help (" Limiter deploy. Rclic to init");
    b.row (337, "Reverb -reserved-", "", "", "", 0, 0, 1, 0, false, 7)
        .flag (2, false);
    // Each reverb control looks up the key PE.GROUPS_HUE.Reverb in the skin and keeps the returned
    // pointer as its hue; the header and reserved row do not.
    b.row (336, "Reverb predelay", " pre", "", "ms", 0, 0, 400, 40, true, 7)
        .decimals (1)
        .layout (0.49f, 0.0f, 0)
        .hue ("PE.GROUPS_HUE.Reverb")
        .help (" reverb pre delay");
    b.row (335, "Reverb HP out", " hp out ", "", " ", 0, 0, 1, 0.23, true, 7)
        .layout (0.49f, 0.0f, 0)
        .hue ("PE.GROUPS_HUE.Reverb")
        .help (" RVB HP");
    b.row (334, "Reverb wet level", " wet ", "", " ", 0, 0, 2, 1, true, 7)
        .layout (1.0f, 0.0f, 0)
        .hue ("PE.GROUPS_HUE.Reverb")
        .help (" RVB wet level");
    b.row (333, "Reverb time mult", " mult ", "", " ", 0, 0.01, 2, 1, true, 7)
        .layout (0.49f, 0.0f, 0)
        .hue ("PE.GROUPS_HUE.Reverb")
        .help (" RVB time mult");
    b.row (332, "Reverb LP out", " lp out ", "", " ", 0, 0, 1, 0.23, true, 7)
        .layout (0.49f, 0.51f, -1)
        .hue ("PE.GROUPS_HUE.Reverb")
        .help (" RVB LP");
    b.row (331, "Reverb APF3", " 3 ", "", " ms", 0, 0, 100, 9.38, true, 7)
        .layout (0.49f, 0.51f, -1)
        .hue ("PE.GROUPS_HUE.Reverb")
        .help (" RVB APF3 delay");
    b.row (330, "Reverb APF2", " 2 ", "", " ms", 0, 0, 100, 28.13, true, 7)
        .layout (0.49f, 0.0f, 0)
        .hue ("PE.GROUPS_HUE.Reverb")
        .help (" RVB APF2 delay");
    b.row (329, "Reverb APF1", " 1 ", "", " ms", 0, 0, 100, 13.28, true, 7)
        .layout (0.49f, 0.51f, -1)
        .hue ("PE.GROUPS_HUE.Reverb")
        .help (" RVB APF1 delay");
    b.row (328, "Reverb LP in", " lp in ", "", "", 0, 0, 1, 0.23, true, 7)
        .layout (0.49f, 0.0f, 0)
        .hue ("PE.GROUPS_HUE.Reverb")
        .help (" RVB LP");
    b.row (327, "Reverb dry level", " dry ", "", "", 0, 0, 2, 1, true, 7)
        .layout (1.0f, 0.0f, 0)
        .hue ("PE.GROUPS_HUE.Reverb")
        .help (" RVB dry level");
    // RT spans 0..2500 with default 1800 and one decimal, like predelay's 0..400 with default 40.
    b.row (326, "Reverb RT", " RT ", "", "", 0, 0, 2500, 1800, true, 7)
        .decimals (1)
        .layout (0.49f, 0.51f, -1)
        .hue ("PE.GROUPS_HUE.Reverb")
        .help (" rvb release time");
    b.row (325, "Reverb OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (324, "Reverb ", "", "", "", 3, 0, 1, 0, false, 7)
        .groupHeader()
        .help (" reverb deploy. Rclic to init");
    b.row (323, "SoftClip Pre Threshold", " thr ", "", "", 0, 0.2, 0.999, 0.999, true, 30)
        .layout (0.49f, 0.0f, 0)
        .help (" Threshold of the Soft Clipper engine");
    // Unlike the other on switches here, this one uses type code 3, automation stage 3 and a help
    // text.
    b.row (322, "Pre Soft Cliper onoff", "", "", "", 3, 0, 1, 0, true, 34)
        .stage (3)
        .rowStep (-1)
        .help (" Performs a soft clipping");
    b.row (321, "SoftClip-pre", " SoftClip-pre", "", "", 3, 0, 1, 0, false, 30)
        .groupHeader()
        .help (" Drive pre deploy. Rclic to init");
    // Both drive volumes span -35..12 dB with default 0; under a linear mapping 0 dB sits at 35/47
    // ≈ 0.745 of the bar, close to the 0.75 bipolar origin.
    b.row (320, "Drive pre input volume", " in", "", " db ", 1, -35, 12, 0, true, 24)
        .bipolar (0.75f)
        .layout (1.0f, 0.0f, 0)
        .help (" pre input volume");
    // Three cells share one row: modes 0.32 wide at x 0, this shaper button 0.1 wide at x 0.33
    // (ending at 0.43), and amount 0.56 wide at x 0.44 (ending at 1.0).
    b.row (319, "Drive PRE shaper CV id", "", "", "", 4, 0, 17, 0, true, 24)
        .choices (Vocabulary::curveIdOrNoneNames, 1)
        .envelopeButton()
        .layout (0.1f, 0.33f, -1)
        .help (" if using a cv type, custom curve id as wavshaper");
    b.row (318, "Drive PRE volume", " out", "", " db ", 1, -35, 12, 0, true, 24)
        .bipolar (0.75f)
        .layout (1.0f, 0.0f, 0)
        .help (" drive volume.");
    b.row (317, "Drive PRE amount", " drive ", "", "", 0, 0, 1, 0.5, true, 24)
        .layout (0.56f, 0.44f, -1)
        .help (" filter pre-drive");
    // Modes take integer values 0..127 with default 1, named from driveModeNames with scroller
    // flag 1.
    b.row (316, "Drive PRE modes", "", "", "", 4, 0, 127, 1, true, 24)
        .choices (Vocabulary::driveModeNames, 1)
        .layout (0.32f, 0.0f, 0)
        .help (" Drive modes");
    b.row (315, "Drive Pre OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (314, "Drive-pre", " Drive-pre", "", " ", 3, 0, 1, 0, false, 24)
        .groupHeader()
        .help (" Drive pre deploy. Rclic to init");
    b.row (313, "Disto out volume", " out", "", " db ", 1, -35, 12, 0, true, 10)
        .bipolar (0.75f)
        .layout (1.0f, 0.0f, 0)
        .help (" disto output volume.");
    // bipolar() with no argument uses origin 0.5, the midpoint of the 0..1 dry-wet range.
    b.row (312, "Disto dry wet", " d/w ", "", "", 0, 0, 1, 0.5, true, 10)
        .bipolar()
        .layout (1.0f, 0.0f, 0)
        .help (" disto dry wet");
    b.row (311, "Disto invert stages", " invert", " normal", "", 3, 0, 1, 0, true, 10)
        .layout (0.49f, 0.0f, 0)
        .help (" Disto inverst stages");
    // Stage count takes values 1..10, default 1.
    b.row (310, "Disto stages", " stages", "", "", 2, 1, 10, 1, true, 10)
        .layout (0.49f, 0.51f, -1)
        .help ("disto number of  stages");
    b.row (309, "Disto Atan-", " Atan-", "", "", 0, 0.001, 20, 0, true, 10)
        .layout (0.49f, 0.51f, -1)
        .help (" Atan-");
    b.row (308, "Disto Atan+", " Atan+", "", "", 0, 0.001, 20, 4, true, 10)
        .layout (0.49f, 0.0f, 0)
        .help (" Atan+");
    b.row (307, "Disto link", " linked", " unlink", "", 3, 0, 1, 1, true, 10)
        .layout (0.49f, 0.0f, 0)
        .help (" Disto link/unlink positive and negative harmonics");
    b.row (306, "Distorsion OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (305, "Distortion ", "", "", "", 3, 0, 1, 0, false, 10)
        .groupHeader()
        .help (" Disto deploy. Rclic to init");
    b.row (304, "Soft Clip -reserved-", "", "", "", 0, 0, 1, 0, false, 31)
        .flag (2, false);
    // Threshold spans 0.2..0.999 with its default at the top, matching the pre clipper's threshold
    // row.
    b.row (303, "Soft Clip Post Threshold", " thr ", "", "", 0, 0.2, 0.999, 0.999, true, 31)
        .layout (0.49f, 0.0f, 0)
        .help (" Threshold of the Soft Clipper engine");
    b.row (302, "Soft Clip Post OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    b.row (301, "Soft Cliper", " soft clip", " soft clip", " ", 3, 0, 1, 0, false, 31)
        .groupHeader()
        .help ("  soft clipping deploy. Rclic to init");
    b.row (300, "Midi SC -reserved-", "", "", "", 0, 0, 1, 0, false, 29)
        .flag (2, false);
    // Gain-reduction preview for the MIDI sidechain: full width, default 0.5, not automatable.
    b.row (299, "Midi vu gr", "", "", "", 0, 0, 1, 0.5, false, 29)
        .layout (1.0f, 0.0f, 0)
        .help ("gain reduction preview. Clic n drag to param to modulate.");
    b.row (298, "Midi Sidechain amt", " amt", "", "", 0, 0, 1, 1, true, 29)
        .layout (0.49f, 0.0f, 0)
        .help ("amount-force of sidechain apply");
    // Curve choice spans 0..16 with default 12 from curveIdNames, where the drive shapers use
    // 0..17 from curveIdOrNoneNames.
    b.row (297, "Midi Shaper CV id", "cv", "", "", 4, 0, 16, 12, false, 29)
        .choices (Vocabulary::curveIdNames, 1)
        .layout (0.49f, 0.51f, -1)
        .help ("used cv for sidechain volume shaping");
    // Source sound index spans 0..5 with default 1; the compressor's sidechain source uses the
    // same list with default 0.
    b.row (296, "Midi Sidechain sound id", " src", "", "", 4, 0, 5, 1, false, 29)
        .choices (Vocabulary::sidechainSoundNames, 1)
        .layout (0.49f, 0.0f, 0)
        .help ("used sound source id for sidechain");
    b.row (295, "Midi Sidechain OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    // Header named "Duck cv" for the MIDI sidechain group, kind 29.
    b.row (294, "Duck cv", "", "", "", 3, 0, 1, 0, false, 29)
        .groupHeader()
        .help (" Midi Sidechain deploy. Rclic to init");
    b.row (293, "Comp -reserved-", "", "", "", 0, 0, 1, 0, false, 9)
        .flag (2, false);
    b.row (292, "Comp dry wet", " d/w ", "", "", 0, 0, 1, 1, true, 9)
        .bipolar()
        .layout (1.0f, 0.0f, 0)
        .help (" comp dry wet");
    // Ratio spans 1..10 with default 6; its displayed text comes from ValueTexts::infRatioText.
    b.row (291, "Comp Ratio", " ratio ", "", "", 0, 1, 10, 6, true, 9)
        .valueText (ValueTexts::infRatioText)
        .layout (0.49f, 0.51f, -1)
        .help (" Ratio");
    b.row (290, "Comp gr", "", "", "", 0, 0, 1, 0.5, false, 9)
        .layout (1.0f, 0.0f, 0)
        .help ("comp gain reduction preview. Clic n drag to param to modulate.");
    b.row (289, "Comp threshold", " thr ", "", " db", 0, -36, 0, -12, true, 9)
        .layout (0.49f, 0.0f, 0)
        .help (" threshold");
    b.row (288, "Comp -reserved-", "", "", "", 0, 0, 1, 0, false, 33)
        .flag (2, false);
    b.row (287, "Comp Analog / Digital", " analog", " digital", "", 3, 0, 1, 0, true, 9)
        .layout (0.49f, 0.0f, 0)
        .help (" Analog / digital");
    // Make-up gain spans -12..12 dB with default 0; the bipolar origin 0.5 is 0 dB under a linear
    // mapping.
    b.row (286, "Comp MakeUp", " G ", "", " db", 0, -12, 12, 0, true, 9)
        .bipolar()
        .layout (1.0f, 0.0f, 0)
        .help (" MakeUp");
    b.row (285, "Comp sidechain sound id", " sc: ", "", "", 4, 0, 5, 0, false, 9)
        .choices (Vocabulary::sidechainSoundNames, 1)
        .layout (0.49f, 0.51f, -1)
        .help ("if a source is set, will be used as sidechain");
    b.row (284, "Comp Knee", " knee ", "", " db", 0, 0, 20, 1, true, 9)
        .layout (0.49f, 0.0f, 0)
        .help (" knee");
    b.row (283, "Comp Release", " R ", "", " ms", 8, 0.05, 200, 4, true, 9)
        .layout (0.49f, 0.51f, -1)
        .help (" Release");
    // Attack spans 0..10 ms with default 2; release spans 0.05..200 ms with default 4.
    b.row (282, "Comp Attack", " A ", "", " ms", 0, 0, 10, 2, true, 9)
        .layout (0.49f, 0.0f, 0)
        .help (" Attack");
    b.row (281, "Compressor OnOff", "", "", "", 0, 0, 1, 0, true, 34)
        .rowStep (-1);
    // Compressor header, the lowest id in this function; "comp" serves as both short and off
    // label.
    b.row (280, "Compressor", "comp", "comp", "", 3, 0, 1, 0, false, 9)
        .groupHeader()
        .help (" Compressor deploy. Rclic to init");
}
