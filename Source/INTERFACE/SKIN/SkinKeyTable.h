/*
 * Declares every skin key once as an X-macro table. Each group macro takes three macro names and
 * expands to one call per row, so the caller decides what a row becomes by what it passes for N, C
 * and S. The two group lists then pair each table with its key prefix and its palette member path,
 * split around the SQR_TL key. Rows and groups must keep their order, because registration follows
 * it.
 */
#pragma once

// The skin's keyed values, one table per key group, in registration order within each
// group. Each row is N (number, float), C (colour, ARGB) or S (switch, 0 or 1) with the
// entry name and its built-in default. SkinPalette.h turns the tables into the palette's
// fields and Skin.cpp into the key registry, so each key is written once.
//
// Colour defaults are AARRGGBB constants or one of the builders in SkinDefaults:
// hsv (the framework's hue/saturation/brightness colour), brighter04 and darker04 (the
// framework's brighter and darker by 0.4), hsl (hslToArgb) and hslFramework.

#define QSKIN_BASE_PALETTE(N, C, S) \
    N (Base_Hue, 200.0f) \
    C (Bg_Border, 0xff202020) \
    C (Bg0, 0xff252525) \
    C (Bg1, 0xff303030) \
    C (Blue_Base, SkinDefaults::blueBase()) \
    C (Grey0, 0xff2a2a2a) \
    C (Grey1, 0xff353535) \
    C (Grey2, 0xff3b3b3b) \
    C (Grey3, 0xff404040) \
    C (Grey4, 0xff888888) \
    C (Grey5, 0xffaaaaaa)

// Border and Text come from hsv with fractional arguments. Over is white at alpha 0x40 (64/255,
// about a quarter opaque), so it only tints what lies under it.
#define QSKIN_BOTTOM_TOOLS(N, C, S) \
    C (Bg, 0xff2a2a2a) \
    C (Border, SkinDefaults::hsv (0.555f, 0.3f, 0.2f)) \
    C (Info_Text, 0xff808080) \
    C (Over, 0x40ffffff) \
    C (Over_Border, 0xff48aada) \
    C (Shadow, 0x80000000) \
    C (Text, SkinDefaults::hsv (0.0f, 0.8f, 0.7f))

// These rows are keyed under "CONSOLE.". An entry name is both its key suffix and its palette
// field, so it must be a valid identifier that is unique within the group.
#define QSKIN_CONSOLE(N, C, S) \
    C (Bg, 0xff1e1e1e) \
    C (Text_Error, 0xffe05050) \
    C (Text_Normal, 0xff7fa8b8)

// The N rows give alpha, lum and sat as separate numbers for the selected state and for the text.
// Every one of their defaults lies between 0.5 and 1.0.
#define QSKIN_CV_SELECTOR(N, C, S) \
    C (Buttons_Bg, 0xff2a2a2a) \
    C (Buttons_Border, 0xff202020) \
    C (Buttons_Over_Border, 0xff808080) \
    C (Container_Bg, 0xff252525) \
    C (Container_Border, 0xff202020) \
    N (Selected_Alpha, 1.0f) \
    N (Selected_Border_Size, 1.0f) \
    N (Selected_Lum, 0.85f) \
    N (Selected_Sat, 0.8f) \
    N (Text_Alpha, 1.0f) \
    N (Text_Lum, 0.55f) \
    N (Text_Sat, 0.5f)

// First of the CVE groups. Its palette member is the nested path CVE.BASE, which mirrors the
// dotted prefix "CVE.BASE.".
#define QSKIN_CVE_BASE(N, C, S) \
    C (Border, 0xff202020) \
    C (Corned_Ring, 0xff404040) \
    C (DC_Infos, 0xffd0a040) \
    C (Panning_Info, 0xff60a0c0) \
    C (Shadow, 0x80000000) \
    C (Sidechain_Text, 0xff80a080) \
    C (Warnings, 0xffff6040)

// Container_L_On and Container_R_On share one default, as do several borders, but each is still
// its own key and can be skinned apart.
#define QSKIN_CVE_BIRF(N, C, S) \
    C (Bt_Border, 0xff202020) \
    C (Bt_Off, 0xff353535) \
    C (Bt_On, 0xff48aada) \
    C (BtM_Border, 0xff202020) \
    C (BtM_Off, 0xff303030) \
    C (BtM_On, 0xff5a8aa0) \
    C (Container, 0xff2a2a2a) \
    C (Container_Bg, 0xff252525) \
    C (Container_Border, 0xff202020) \
    C (Container_L_On, 0xff3a6070) \
    C (Container_LR_Border, 0xff404040) \
    C (Container_LR_Off, 0xff303030) \
    C (Container_R_On, 0xff3a6070) \
    C (Line_Separation, 0xff404040)

// Hue_00 to Hue_15 pass curveHue the index written in their own name, so inserting a hue row means
// renumbering both. The two S rows default to 1.
#define QSKIN_CVE_CV(N, C, S) \
    N (Bezier_Fill_Alpha, 0.475f) \
    N (Bezier_Fill_Hue, 0.555f) \
    N (Bezier_Fill_Lum, 0.325f) \
    N (Bezier_Fill_Sat, 0.225f) \
    S (Bezier_Fill_Use_Cv_Hue, 1) \
    C (Bezier_Line, 0xff48aada) \
    S (Bezier_Line_Use_Cv_Hue, 1) \
    N (Bezier_Width, 2.0f) \
    C (Bins_Border, 0xff404040) \
    C (Bins_Fill, 0x40808080) \
    N (Ctrl_Points_Radius, 4.5f) \
    N (Hue_00, SkinDefaults::curveHue (0)) \
    N (Hue_01, SkinDefaults::curveHue (1)) \
    N (Hue_02, SkinDefaults::curveHue (2)) \
    N (Hue_03, SkinDefaults::curveHue (3)) \
    N (Hue_04, SkinDefaults::curveHue (4)) \
    N (Hue_05, SkinDefaults::curveHue (5)) \
    N (Hue_06, SkinDefaults::curveHue (6)) \
    N (Hue_07, SkinDefaults::curveHue (7)) \
    N (Hue_08, SkinDefaults::curveHue (8)) \
    N (Hue_09, SkinDefaults::curveHue (9)) \
    N (Hue_10, SkinDefaults::curveHue (10)) \
    N (Hue_11, SkinDefaults::curveHue (11)) \
    N (Hue_12, SkinDefaults::curveHue (12)) \
    N (Hue_13, SkinDefaults::curveHue (13)) \
    N (Hue_14, SkinDefaults::curveHue (14)) \
    N (Hue_15, SkinDefaults::curveHue (15)) \
    C (Line_Main_Dots, 0xff808080) \
    C (Monotan_Circle, 0xffffcc00) \
    C (Mouse_Cross, 0x60ffffff) \
    C (Mouse_Datas, 0xffd0d0d0) \
    C (Mouse_Datas_BG, 0xc0202020) \
    C (Mouse_Datas_Text_Shadow, 0xff000000) \
    C (Point_Edited_A, 0xffffff00) \
    C (Point_Edited_B, 0xffffa000) \
    C (Point_Nearest, 0xffffffff) \
    C (Points_A, 0xffd0d0d0) \
    C (Points_B, 0xff909090) \
    C (Points_Datas, 0xffa0a0a0) \
    C (Points_Shadow, 0x80000000) \
    C (Split_Line, 0xffff4040) \
    C (Split_Point, 0xffff8080) \
    C (Tan_A, 0xff60c0ff) \
    C (Tan_B, 0xff40a0e0) \
    C (Tan_Line, 0xff808080) \
    C (Tan_Line_A, 0xffa0a0a0) \
    C (Tan_Line_Shadow, 0x60000000) \
    C (Tan_Text, 0xffb0b0b0) \
    N (Tan_Width, 2.0f)

// Buttons_Fill is darker04 applied to 0xff555555, so its stored default follows whatever darker04
// computes and is not a literal.
#define QSKIN_CVE_CVR(N, C, S) \
    C (Bg, 0xff252525) \
    C (BtM_Off, 0xff303030) \
    C (BtM_On, 0xff48aada) \
    C (Buttons_Border, 0xff202020) \
    C (Buttons_Fill, SkinDefaults::darker04 (0xff555555))

// Shape_Over has the same RGB as Shape_Over_Border at alpha 0x40, so fill and border share one hue
// and the fill stays see-through.
#define QSKIN_CVE_DRAG(N, C, S) \
    C (Picto, 0xffa0a0a0) \
    C (Shape_Over, 0x4048aada) \
    C (Shape_Over_Border, 0xff48aada)

// Path_Fill and Path_Stroke repeat the translucent-fill and opaque-stroke pair from CVE.DRAG. Each
// _On row here has a plain counterpart in the same group.
#define QSKIN_CVE_DRAW_MODE(N, C, S) \
    C (Path_Fill, 0x4048aada) \
    C (Path_Stroke, 0xff48aada) \
    C (Points_Hi, 0xffffff00) \
    C (Rect, 0xff303030) \
    C (Rect_Border, 0xff404040) \
    C (Rect_Border_On, 0xff48aada) \
    C (Rect_On, 0xff2a4a5a)

// Apart from CVE.CV, this is the only CVE group with N rows: Lum 0.6 and Sat 0.4.
#define QSKIN_CVE_DURATION(N, C, S) \
    C (Buttons, 0xff303030) \
    C (Buttons_Border, 0xff202020) \
    C (Buttons_Text, 0xffa0a0a0) \
    C (Container_Off, 0xff252525) \
    C (Container_On, 0xff2a3a40) \
    C (Hi, 0xff48aada) \
    N (Lum, 0.6f) \
    N (Sat, 0.4f)

// Checker is white at alpha 0x08, about 3% opaque, and Cv_Name is white at 0x60, so both depend on
// what is drawn beneath them.
#define QSKIN_CVE_GRID(N, C, S) \
    C (Bg, 0xff202020) \
    C (Checker, 0x08ffffff) \
    C (Cv_Name, 0x60ffffff) \
    C (Lines, 0xff303030) \
    C (Ruler, 0xff353535) \
    C (Text, 0xff707070)

// Every row here is C, so the N and S arguments go unused when this table is expanded.
#define QSKIN_CVE_GRID_SELECTOR(N, C, S) \
    C (Bg_Off, 0xff2a2a2a) \
    C (Bg_On, 0xff2a4a5a) \
    C (Border_Off, 0xff202020) \
    C (Border_On, 0xff48aada) \
    C (Over, 0x40ffffff) \
    C (Text_Off, 0xff808080) \
    C (Text_On, 0xffd0d0d0)

// Text_Off and Text_On have the same defaults as in CVE.GRID_SELECTOR, 0xff808080 and 0xffd0d0d0,
// but they are separate keys, so changing one group leaves the other alone.
#define QSKIN_CVE_MINMAX(N, C, S) \
    C (Bg, 0xff2a2a2a) \
    C (Over, 0x40ffffff) \
    C (Text_Off, 0xff808080) \
    C (Text_On, 0xffd0d0d0)

// The Bt_ rows come as Off/On pairs for fill, border and text. Over has no pair.
#define QSKIN_CVE_OPTIONS(N, C, S) \
    C (Bt_Border_Off, 0xff202020) \
    C (Bt_Border_On, 0xff48aada) \
    C (Bt_Off, 0xff2a2a2a) \
    C (Bt_On, 0xff2a4a5a) \
    C (Bt_Text_Off, 0xff808080) \
    C (Bt_Text_On, 0xffd0d0d0) \
    C (Over, 0x40ffffff)

// Darken_Fill is black at alpha 0x80 (128/255), so when blended normally it roughly halves the
// brightness of what lies under it.
#define QSKIN_CVE_RVF(N, C, S) \
    C (Darken_Border, 0xff202020) \
    C (Darken_Fill, 0x80000000) \
    C (Lines, 0xff505050)

// The group keeps its mixed case in both the macro name and the prefix "CVE.Seg.", because keys
// are spelled exactly as written here.
#define QSKIN_CVE_Seg(N, C, S) \
    C (Extr_Line, 0xff808080) \
    C (Extr_Rect, 0xff303030) \
    C (Extr_Rect_Border, 0xff505050) \
    C (Extr_Text, 0xffa0a0a0) \
    C (Hilight_Point_A, 0xffffff00) \
    C (Hilight_Point_B, 0xffffa000) \
    C (Open_Darken, 0x80000000) \
    C (Open_Green_Rect, 0xff306030) \
    C (Open_Green_Rect_Border, 0xff60a060) \
    C (Point_Fader_Y, 0xff48aada) \
    C (Point_Lines, 0xff505050) \
    C (Point_XY_values, 0xffd0d0d0) \
    C (Type, 0xff303030) \
    C (Type_Border, 0xff202020) \
    C (Type_Border_Current, 0xffffffff) \
    C (Type_Border_On, 0xff48aada) \
    C (Type_On, 0xff2a4a5a) \
    C (Type_Text, 0xffa0a0a0)

// Entry names become keys and fields exactly as spelled, Farder_Rect_Border included, so renaming
// a row changes the key it is registered under.
#define QSKIN_CVE_SegBar(N, C, S) \
    C (Fader_Rect, 0xff303030) \
    C (Farder_Rect_Border, 0xff505050) \
    C (Line, 0xff404040) \
    C (Manip_Text, 0xffd0d0d0) \
    C (Point_Hilight, 0xffffff00) \
    C (Points_Hilight, 0xffffa000) \
    C (Sel_Rect, 0x4048aada) \
    C (Sel_Rect_Border, 0xff48aada)

// With 28 rows this is the largest colour-only CVE group. Locked_Overlay has alpha 0xa0 (160/255),
// so some of the colour beneath it still shows through.
#define QSKIN_CVE_SEGM(N, C, S) \
    C (Bars, 0xff303030) \
    C (Bars_Border, 0xff202020) \
    C (Container, 0xff252525) \
    C (Container_Border, 0xff202020) \
    C (Drag_Fill, 0x4048aada) \
    C (Drag_Stroke, 0xff48aada) \
    C (Extr_Bt, 0xff303030) \
    C (Extr_Bt_Border, 0xff505050) \
    C (Extr_Bt_Text, 0xffa0a0a0) \
    C (Extr_Lines_Clic, 0xffffff00) \
    C (Green_Bar, 0xff306030) \
    C (Green_Bar_Border, 0xff60a060) \
    C (Locked_Overlay, 0xa0202020) \
    C (Locked_Text, 0xffe08040) \
    C (Open, 0xff2a2a2a) \
    C (Open_Border, 0xff404040) \
    C (Open_Clicked, 0xff2a4a5a) \
    C (Open_Clicked_Border, 0xff48aada) \
    C (Open_Rect, 0xff303030) \
    C (Open_Rect_Border, 0xff505050) \
    C (Open_Text, 0xff909090) \
    C (Open_Text_On, 0xffffffff) \
    C (Selected_Bar, 0xff2a4a5a) \
    C (Selected_Bar_Border, 0xff48aada) \
    C (Selected_Square, 0xff48aada) \
    C (Selected_Square_Border, 0xffffffff) \
    C (Squares, 0xff404040) \
    C (Squares_Border, 0xff202020)

// Fill and Fill_Hi share Border's RGB and differ only in alpha, 0x20 against 0x40, so the
// highlighted fill is twice as opaque.
#define QSKIN_CVE_SEL(N, C, S) \
    C (Border, 0xff48aada) \
    C (Border_Hi, 0xffffffff) \
    C (Clone, 0xff306030) \
    C (Clone_Border, 0xff60a060) \
    C (Close, 0xff603030) \
    C (Close_Border, 0xffa06060) \
    C (Close_Text, 0xffffffff) \
    C (Fill, 0x2048aada) \
    C (Fill_Hi, 0x4048aada) \
    C (Points_A, 0xffffff00) \
    C (Points_B, 0xffffa000)

// Bg_On and Border_On reuse defaults that appear in other groups' on states, but every key here is
// separate.
#define QSKIN_CVE_SHAPES(N, C, S) \
    C (Bg, 0xff2a2a2a) \
    C (Bg_On, 0xff2a4a5a) \
    C (Border, 0xff202020) \
    C (Border_On, 0xff48aada) \
    C (Over, 0x40ffffff) \
    C (Picto_Fill, 0xff909090)

// Gradient_end has Line's RGB at alpha 00, fully transparent, and Trail_Base has the same RGB at
// 0x80, so a blend between any of them keeps one hue.
#define QSKIN_CVE_TRANSPORT(N, C, S) \
    C (Big_Dot, 0xffffffff) \
    C (Gradient_end, 0x0048aada) \
    C (Line, 0xff48aada) \
    C (Small_Dot, 0xffa0d0f0) \
    C (Trail_Base, 0x8048aada)

// Wave and Wave_Ref both have alpha 0x60, which is 96/255 or about 38% opaque.
#define QSKIN_CVE_WAVE(N, C, S) \
    C (Extracted_Amp, 0xffe0a040) \
    C (Extracted_Pitch, 0xff40e0a0) \
    C (Wave, 0x60a0a0a0) \
    C (Wave_Ref, 0x60e08080)

// Bg has alpha 0xe0 (224/255) and is not fully opaque. Shadow is the black-at-0x80 value repeated
// across many groups.
#define QSKIN_DRAG_MOD(N, C, S) \
    C (Bg, 0xe0303030) \
    C (Shadow, 0x80000000) \
    C (Text, 0xffd0d0d0) \
    C (Wire, 0xffffff00)

// A table with only C rows still takes N, C and S, because every table is expanded through the
// same three-argument call.
#define QSKIN_KEYB(N, C, S) \
    C (Black_Notes, 0xff202020) \
    C (Border, 0xff101010) \
    C (Clic_Free, 0xff48aada) \
    C (Clic_Lock, 0xffe08040) \
    C (Current_Border, 0xffffff00) \
    C (Current_Text, 0xff202020) \
    C (Infos_Text, 0xff808080) \
    C (Octaves_Text, 0xff606060) \
    C (White_Notes, 0xffc8c8c8)

// Snd_Overlay is black at alpha 0x30 (48/255), which gives only a light darkening.
#define QSKIN_MIDI_MENU(N, C, S) \
    C (Cell_Border, 0xff404040) \
    C (Desc_Text, 0xff808080) \
    C (Snd_Overlay, 0x30000000) \
    C (Text_Assignated, 0xff60c060) \
    C (Text_Automatable, 0xffa0a0a0) \
    C (Text_Count, 0xff48aada) \
    C (Text_Non_Automatable, 0xff606060)

// Entry case varies (Grey_text, Menu_open) and must be kept as written, because the entry name is
// part of the key.
#define QSKIN_MIDI_MON(N, C, S) \
    C (Grey_text, 0xff808080) \
    C (Menu_open, 0xff48aada) \
    C (Message, 0xff60c060)

// Params_Over_Clic puts alpha 0xa0 on a grey. Params_Lines_On and Params_Value_On share the
// 0xff48aada default but stay separate keys.
#define QSKIN_MSR_LIMITER(N, C, S) \
    C (Bg, 0xff252525) \
    C (Border, 0xff202020) \
    C (Gr, 0xffe04040) \
    C (Line, 0xff808080) \
    C (Line_0Db, 0xffa04040) \
    C (Line_H, 0xff404040) \
    C (Line_Off, 0xff505050) \
    C (Params_Area_Border, 0xff404040) \
    C (Params_Bt, 0xff303030) \
    C (Params_Lines_Off, 0xff404040) \
    C (Params_Lines_On, 0xff48aada) \
    C (Params_Over_Clic, 0xa0a0a0a0) \
    C (Params_Text_Off, 0xff707070) \
    C (Params_Text_On, 0xffd0d0d0) \
    C (Params_Value_On, 0xff48aada)

// Cpu_Use_Global_Hue is the one S row here and defaults to 0. Switch rows hold only 0 or 1.
#define QSKIN_MSR_TOOLS(N, C, S) \
    C (Bg, 0xff252525) \
    C (Buttons_Bg, 0xff303030) \
    C (Buttons_Border, 0xff202020) \
    S (Cpu_Use_Global_Hue, 0) \
    C (Mute_On, 0xffe04040) \
    C (Over, 0x40ffffff) \
    C (Text_Off, 0xff808080)

// Vu_Grad_A to D and Vu_Clip_Grad_A to D are two four-stop sets, each running from brightest at A
// to darkest at D. The letter order is also their registration order.
#define QSKIN_MSR_VOLUME(N, C, S) \
    C (Bg, 0xff252525) \
    C (Border, 0xff202020) \
    C (Checker_A, 0xff282828) \
    C (Checker_B, 0xff2c2c2c) \
    C (Cursor, 0xffd0d0d0) \
    C (Cursor_Shadow, 0x80000000) \
    C (Fader, 0xff404040) \
    C (Grid, 0xff353535) \
    C (Grid_Values, 0xff707070) \
    C (Value_Cursor, 0xffffffff) \
    C (Value_Cursor_Bg, 0xc0202020) \
    C (Value_Db, 0xffa0a0a0) \
    C (Value_Max_Peak, 0xff60c060) \
    C (Value_Max_Peak_Clip, 0xffff4040) \
    C (Vu_Clip_Grad_A, 0xffff4040) \
    C (Vu_Clip_Grad_B, 0xffc02020) \
    C (Vu_Clip_Grad_C, 0xff802020) \
    C (Vu_Clip_Grad_D, 0xff401010) \
    C (Vu_Grad_A, 0xff60e060) \
    C (Vu_Grad_B, 0xff40b040) \
    C (Vu_Grad_C, 0xff308030) \
    C (Vu_Grad_D, 0xff204020)

// Hi uses the 0xff48aada accent that recurs through these tables, and each occurrence is an
// independent default.
#define QSKIN_MX_SELECTOR(N, C, S) \
    C (Bg, 0xff2a2a2a) \
    C (Border, 0xff202020) \
    C (Container, 0xff252525) \
    C (Hi, 0xff48aada) \
    C (Text, 0xffa0a0a0)

// Sound_Off_Checker_A and B are black and white, both at alpha 0x20, so the checker only shades
// what lies beneath it.
#define QSKIN_OVERLAY(N, C, S) \
    C (Sound_Off_Bg, 0x80101010) \
    C (Sound_Off_Button, 0xff303030) \
    C (Sound_Off_Button_Border, 0xff48aada) \
    C (Sound_Off_Checker_A, 0x20000000) \
    C (Sound_Off_Checker_B, 0x20ffffff)

// Hue numbers here go up to 200.0f, while CVE.CV's Bezier_Fill_Hue is 0.555f, so the defaults use
// two scales. Check which scale a hue key's neighbours use before giving it a default.
#define QSKIN_PE_ADSR(N, C, S) \
    N (Alpha_Fill, 0.2f) \
    N (Alpha_Stroke, 0.7f) \
    C (Bg, 0xff2a2a2a) \
    N (Hue_Amp, 90.0f) \
    N (Hue_Aux, 90.0f) \
    N (Hue_Filter, 200.0f) \
    N (Hue_Pitch, 0.0f) \
    C (Lines, 0xff404040) \
    N (Lum_Fill, 0.6f) \
    N (Lum_Stroke, 0.7f) \
    N (Sat_Base, 0.4f) \
    C (Text, 0xffa0a0a0)

// Rec_Line_A and Rec_Line_B are two reds, with A lighter than B.
#define QSKIN_PE_AUTOMATED(N, C, S) \
    C (Fader, 0xffe0a040) \
    C (Rec_Line_A, 0xffff4040) \
    C (Rec_Line_B, 0xffa02020)

// Several numeric defaults here are not colours. P_Border_Off_Lum_Offset is negative, and
// Params_Sat_Override sits next to the switch Params_Sat_Override_Use, which defaults to 0.
#define QSKIN_PE_BASE(N, C, S) \
    C (Container, 0xff252525) \
    C (Deploy_Bar, 0xff303030) \
    C (Deploy_Bt, 0xff353535) \
    C (Deploy_Text, 0xffa0a0a0) \
    N (Global_Lum_Mult_Text, 1.1f) \
    N (Global_Sat_Mult, 1.25f) \
    C (Occlusion, 0xa0202020) \
    C (Over_Border, 0xffd0d0d0) \
    C (Over_Fill, 0x20ffffff) \
    N (P_Border_Lum, 0.7f) \
    N (P_Border_Off_Lum_Offset, -0.066f) \
    N (P_Border_Sat, 0.4f) \
    N (P_Height, 0.024f) \
    N (P_X_Gap, 0.01f) \
    N (P_Y_Gap, 0.0036f) \
    N (P_Y_Start, 0.015f) \
    C (Param_base_off, 0xff2a2a2a) \
    C (Param_base_on, 0xff303030) \
    N (Params_Sat_Override, 0.0f) \
    S (Params_Sat_Override_Use, 0) \
    C (Pitch_Info_Bg, 0xc0202020) \
    C (Pitch_Info_Text, 0xffd0d0d0) \
    C (Scroller_add, 0x20ffffff) \
    C (Shadow, 0x80000000) \
    C (Zoom_Info_Text, 0xff808080)

// Only N rows. Width, at 0.0007f, is the smallest positive default in these tables.
#define QSKIN_PE_CURSOR(N, C, S) \
    N (Lum_Off_Offset, 0.15f) \
    N (Lum_On, 0.7f) \
    N (Sat, 0.4f) \
    N (Width, 0.0007f) \
    N (Y_Redux, 0.0025f)

// B1_Hue, B2_Hue and B3_Hue default to 0, 90 and 200, the same numbers as PE.GROUPS_HUE's
// Eq_Band_1 to Eq_Band_3, yet they are separate keys.
#define QSKIN_PE_EQ(N, C, S) \
    N (Alpha, 0.45f) \
    N (B1_Hue, 0.0f) \
    N (B2_Hue, 90.0f) \
    N (B3_Hue, 200.0f) \
    C (Bg, 0xff252525) \
    C (Border, 0xff202020) \
    N (Lum, 0.4f) \
    N (Sat, 0.2f) \
    C (Sum, 0xffd0d0d0) \
    C (Text, 0xff909090)

// Freq_Fill is Freq_Stroke's RGB at alpha 0x40. Phase_Stroke uses a different colour, so the two
// strokes differ by default.
#define QSKIN_PE_FILTER(N, C, S) \
    C (Bg, 0xff252525) \
    C (Border, 0xff202020) \
    C (Border2, 0xff404040) \
    C (Freq_Fill, 0x4048aada) \
    C (Freq_Stroke, 0xff48aada) \
    C (Info_Text, 0xff909090) \
    C (Over_Border, 0xffd0d0d0) \
    C (Phase_Stroke, 0xffe0a040)

// Text colour is given as alpha, lum and sat numbers with Off and On variants (lum 0.35 and 0.75,
// sat 0.15 and 0.75) and not as a C row.
#define QSKIN_PE_FX_CHAIN(N, C, S) \
    C (Bg, 0xff252525) \
    C (Border, 0xff202020) \
    C (Cell, 0xff303030) \
    C (Cell_Border, 0xff202020) \
    C (Cell_Selected_Border, 0xff48aada) \
    C (Line_A, 0xff404040) \
    C (Over, 0x40ffffff) \
    N (Text_Alpha, 1.0f) \
    N (Text_Lum_Off, 0.35f) \
    N (Text_Lum_On, 0.75f) \
    N (Text_Sat_Off, 0.15f) \
    N (Text_Sat_On, 0.75f)

// Corner_Size is a number among the colours, Show_Grad_Borders is a switch defaulting to 0, and
// the Grad_ rows come in A/B pairs.
#define QSKIN_PE_GROUPS(N, C, S) \
    C (Bg_Shadow, 0x60000000) \
    N (Corner_Size, 3.0f) \
    C (Grad_A, 0xff2e2e2e) \
    C (Grad_B, 0xff262626) \
    C (Grad_Border_A, 0xff3a3a3a) \
    C (Grad_Border_B, 0xff202020) \
    C (Grad_Local_Under_A, 0x10ffffff) \
    C (Grad_Local_Under_B, 0x00ffffff) \
    S (Show_Grad_Borders, 0)

// There are 41 N rows here with hue values from 0.0f to 340.0f. Registration follows this order,
// so moving a row moves its key.
#define QSKIN_PE_GROUPS_HUE(N, C, S) \
    N (Amp, 30.0f) \
    N (Bgrm, 270.0f) \
    N (Compressor, 0.0f) \
    N (Dc, 120.0f) \
    N (Delay, 120.0f) \
    N (Distorsion, 90.0f) \
    N (Drive_Post, 90.0f) \
    N (Drive_Pre, 90.0f) \
    N (Eq_Band_1, 0.0f) \
    N (Eq_Band_2, 90.0f) \
    N (Eq_Band_3, 200.0f) \
    N (Filter, 200.0f) \
    N (Filter_Smooth, 200.0f) \
    N (Flanger, 0.0f) \
    N (Lfo_A, 200.0f) \
    N (Lfo_B, 30.0f) \
    N (Lfo_C, 130.0f) \
    N (Lfo_D, 340.0f) \
    N (Limiter, 90.0f) \
    N (Macros, 0.0f) \
    N (Matrix, 200.0f) \
    N (Midi_Sc, 200.0f) \
    N (Osc_A, 200.0f) \
    N (Osc_B, 200.0f) \
    N (Osc_Extra_Amp, 60.0f) \
    N (Osc_Mod, 300.0f) \
    N (Osc_Seed, 200.0f) \
    N (Osc_Sub, 200.0f) \
    N (Osc_Sync, 200.0f) \
    N (Osc_Uni, 0.0f) \
    N (Osc_Warp, 200.0f) \
    N (Patch_OnOff_Bt, 60.0f) \
    N (Phaser, 180.0f) \
    N (Pitch, 0.0f) \
    N (Resonator, 120.0f) \
    N (Reverb, 200.0f) \
    N (Seq, 0.0f) \
    N (Soft_Clip_Post, 90.0f) \
    N (Soft_Clip_Pre, 90.0f) \
    N (Spectralyser, 120.0f) \
    N (Vol_Hue, 200.0f)

// Over_Fill is white at 0x20 (about 13% opaque), and Shadow is black at 0x80.
#define QSKIN_PE_LB(N, C, S) \
    C (Border, 0xff404040) \
    C (Cell, 0xff2a2a2a) \
    C (Current_Border, 0xff48aada) \
    C (Over_Border, 0xffd0d0d0) \
    C (Over_Fill, 0x20ffffff) \
    C (Shadow, 0x80000000) \
    C (Text, 0xffa0a0a0)

// The Midi_ and Mx_ rows form two parallel sets. Both Unavailable rows are a dark grey at alpha
// 0x80.
#define QSKIN_PE_LEARN(N, C, S) \
    C (Midi_A, 0xff48aada) \
    C (Midi_B, 0xff2a6a8a) \
    C (Midi_Learn_Text, 0xff48aada) \
    C (Midi_Unavailable, 0x80202020) \
    C (Mx_Amt_Fader, 0xffe0a040) \
    C (Mx_Border, 0xff48aada) \
    C (Mx_Fill, 0x4048aada) \
    C (Mx_Learn_Text, 0xff48aada) \
    C (Mx_Tgt_Border, 0xff60c0ff) \
    C (Mx_Unavailable, 0x80202020)

// Bg and Stroke are built by hsl with four arguments, so their stored values depend on hslToArgb
// and not on a literal.
#define QSKIN_PE_LFO(N, C, S) \
    C (Bg, SkinDefaults::hsl (1.0f, 0.0f, 0.05f, 0.22f)) \
    C (Border, 0xff202020) \
    C (Fader, 0xff404040) \
    C (Fill, 0x40e87c7c) \
    C (Head_Dot, 0xffffffff) \
    C (Off, 0xff2a2a2a) \
    C (Off_Text, 0xff606060) \
    C (Over_Border, 0xffd0d0d0) \
    C (Over_Fill, 0x20ffffff) \
    C (Stroke, SkinDefaults::hsl (1.0f, 0.0f, 0.7f, 0.7f))

// Only N rows, and some of these offsets are negative. Lum_off_0 to Lum_off_5 grow more negative
// with the index, from -0.01 to -0.1.
#define QSKIN_PE_LUM_OFFSET(N, C, S) \
    N (Env_Buttons, -0.05f) \
    N (Fader, 0.1f) \
    N (Fader_On, 0.15f) \
    N (Lum_off_0, -0.01f) \
    N (Lum_off_1, -0.025f) \
    N (Lum_off_2, -0.05f) \
    N (Lum_off_3, -0.06f) \
    N (Lum_off_4, -0.08f) \
    N (Lum_off_5, -0.1f) \
    N (Text, 0.3f) \
    N (Text_On, 0.4f) \
    N (Vols, -0.08f)

// Hi uses the recurring 0xff48aada accent, and Over is white at alpha 0x40.
#define QSKIN_PE_MAPPER(N, C, S) \
    C (Bg, 0xff252525) \
    C (Dots, 0xffd0d0d0) \
    C (Hi, 0xff48aada) \
    C (Off, 0xff2a2a2a) \
    C (Over, 0x40ffffff) \
    C (Over_Border, 0xffd0d0d0) \
    C (Value_Text, 0xffa0a0a0)

// The Mx_Line colour is given as numbers, alpha 1.0, lum 0.7 and sat 0.7, and not as a C row.
#define QSKIN_PE_MODULATION(N, C, S) \
    C (Cross_Bg, 0xc0202020) \
    C (Cross_Text, 0xffd0d0d0) \
    C (Fader, 0xffe0a040) \
    N (Mx_Line_Alpha, 1.0f) \
    N (Mx_Line_Lum, 0.7f) \
    N (Mx_Line_Sat, 0.7f)

// Off is a neutral grey and On is the 0xff48aada accent, so the two differ in hue as well as
// lightness.
#define QSKIN_PE_ONOFF_BUTTONS(N, C, S) \
    C (Border, 0xff202020) \
    C (Off, 0xff303030) \
    C (On, 0xff48aada)

// This group mixes hues (A_Hue 145, B_Hue 200), gradient and picto alpha/lum/sat numbers, and
// colours. Every entry name, Pito_Lum included, is used as written.
#define QSKIN_PE_OSC(N, C, S) \
    N (A_Hue, 145.0f) \
    N (B_Hue, 200.0f) \
    C (Bg, 0xff252525) \
    C (Bins, 0xff48aada) \
    C (Border, 0xff202020) \
    N (Grad_Alpha, 0.33f) \
    N (Grad_Lum, 0.45f) \
    N (Grad_Sat, 0.15f) \
    C (Info_Text, 0xff909090) \
    C (Infos_Bg, 0xc0202020) \
    C (Morph_Warning_Bg, 0xc0402020) \
    C (Morph_Warning_Text, 0xffff8060) \
    C (Off, 0xff2a2a2a) \
    C (Off_Border, 0xff202020) \
    C (Off_Text, 0xff606060) \
    C (Open_Editor_Bg, 0xff303030) \
    C (Open_Editor_Text, 0xffa0a0a0) \
    N (Picto_Alpha, 1.0f) \
    N (Picto_Sat, 0.4f) \
    N (Pito_Lum, 0.45f) \
    C (Stroke, 0xffd0d0d0) \
    C (Wt_Info_Text, 0xff909090)

// This group has 39 rows. Its Fill_ and Stroke_ numbers repeat SCOPE's defaults (0.4, 0.4, 0.3 and
// 1.0, 0.6, 0.95, 1.25) under separate keys.
#define QSKIN_PE_SAMPLE_EDITOR(N, C, S) \
    C (Bezier_Path, 0xffffa040) \
    C (Bezier_Point, 0xffffff00) \
    C (Bezier_Tans, 0xff60c0ff) \
    C (Bg, 0xff202020) \
    C (Bg_Grad, 0xff2a2a2a) \
    C (Bg_Pre, 0xff252525) \
    C (Border, 0xff404040) \
    C (Buttons_Area_Bg, 0xff252525) \
    C (Buttons_Bg, 0xff303030) \
    C (Buttons_Border, 0xff202020) \
    C (Buttons_Text, 0xffa0a0a0) \
    C (Cursor_Darken, 0x80000000) \
    C (Cursor_Green, 0xff40e040) \
    C (Datas_Bg, 0xc0202020) \
    C (Datas_Text, 0xffd0d0d0) \
    C (Db_Text, 0xff707070) \
    C (File_Text, 0xff909090) \
    N (Fill_Alpha, 0.4f) \
    N (Fill_Lum, 0.4f) \
    N (Fill_Sat, 0.3f) \
    C (Loop_A, 0xff48aada) \
    C (Loop_B, 0xff2a6a8a) \
    C (Loop_Clic, 0xffffff00) \
    C (Loop_Darken, 0x60000000) \
    C (Median_Line, 0xff404040) \
    C (Mouse_Line, 0x80ffffff) \
    C (Mouse_Line_B, 0x40ffffff) \
    C (Play_Pos, 0xff40e040) \
    C (Point_Move, 0xffffff00) \
    C (Point_Over, 0xffffffff) \
    C (Shadow, 0x80000000) \
    N (Stroke_Alpha, 1.0f) \
    N (Stroke_Lum, 0.6f) \
    N (Stroke_Sat, 0.95f) \
    N (Stroke_Width, 1.25f) \
    C (Warnings, 0xffff6040) \
    C (Wt_Grid, 0xff404040) \
    C (Zero_Cross_Lines, 0x40e0a040) \
    C (ZeroDb_Lines, 0xff505050)

// The Overlay_ rows hold alpha, lum and sat numbers. Overlay_Alpha is 0.06, far below
// Overlay_Border_Alpha at 0.7.
#define QSKIN_PE_SOUND(N, C, S) \
    C (Name_Bg, 0xff202020) \
    C (Name_Border, 0xff404040) \
    C (Name_Text, 0xff48aada) \
    N (Overlay_Alpha, 0.06f) \
    N (Overlay_Border_Alpha, 0.7f) \
    N (Overlay_Border_Lum, 0.6f) \
    N (Overlay_Border_Sat, 0.8f) \
    N (Overlay_Lum, 0.3f) \
    N (Overlay_Sat, 0.5f)

// Bins_A and Bins_B default to two different accents.
#define QSKIN_PE_SPECTRA(N, C, S) \
    C (Bg, 0xff202020) \
    C (Bins_A, 0xff48aada) \
    C (Bins_B, 0xffe0a040) \
    C (Text, 0xff909090)

// Vol_Db_Lum_Mult and Vol_Db_Sat_Mult default to 1.0, and Peak_Use_Global_Hue is a switch
// defaulting to 0.
#define QSKIN_PE_VUS(N, C, S) \
    C (Gr, 0xffe04040) \
    S (Peak_Use_Global_Hue, 0) \
    C (Vol_Bg, 0xff202020) \
    C (Vol_Db_Bg, 0xff252525) \
    N (Vol_Db_Lum_Mult, 1.0f) \
    N (Vol_Db_Sat_Mult, 1.0f) \
    C (Vol_Vu, 0xff60c060) \
    C (Vol_Vu_Clip, 0xffff4040)

// Cell_Show and Cell_Store default to a green and a red, and Cell_Over is white at alpha 0x40.
#define QSKIN_PGM(N, C, S) \
    C (Cell_Bg_Off, 0xff2a2a2a) \
    C (Cell_Bg_On, 0xff2a4a5a) \
    C (Cell_Border_On, 0xff48aada) \
    C (Cell_Over, 0x40ffffff) \
    C (Cell_Over_Border, 0xffd0d0d0) \
    C (Cell_Show, 0xff306030) \
    C (Cell_Store, 0xff603030) \
    C (Container_Bg, 0xff252525)

// Background, note and text each come as an Off/On pair. Mouse_Line and Over are translucent white
// at 0x80 and 0x40.
#define QSKIN_PLAY_NOTE_BT(N, C, S) \
    C (Bg_Off, 0xff2a2a2a) \
    C (Bg_On, 0xff306030) \
    C (Mouse_Line, 0x80ffffff) \
    C (Note_Off, 0xff808080) \
    C (Note_On, 0xffffffff) \
    C (Over, 0x40ffffff) \
    C (Text_Off, 0xff808080) \
    C (Text_On, 0xff80ff80)

// This group has 30 rows. The four List_Text_ numbers, including a hue of 170.0f, are its only N
// rows.
#define QSKIN_PRESETS_LIST(N, C, S) \
    C (Cell_Bg, 0xff2a2a2a) \
    C (Cell_Bg_Nb, 0xff252525) \
    C (Cell_Border, 0xff202020) \
    C (Cell_Border_Nb, 0xff202020) \
    C (Cell_Shadow, 0x60000000) \
    C (Cell_Text_Shadow, 0x80000000) \
    C (Change_Folder, 0xff303030) \
    C (Change_Folder_Border, 0xff404040) \
    C (Change_Folder_Border_Hi, 0xff48aada) \
    C (Current_Folder_Text, 0xff48aada) \
    C (Dir_Cell, 0xff2a2a2a) \
    C (Dir_Cell_Mouse_Border, 0xffd0d0d0) \
    C (Dir_Cell_Top, 0xff303030) \
    C (Dirs_Bg, 0xff222222) \
    C (Dirs_Cell_Border, 0xff202020) \
    C (Dirs_Cell_Text, 0xffa0a0a0) \
    C (Dirs_Scroller_Bg, 0xff252525) \
    C (Dirs_Scroller_Border, 0xff202020) \
    C (Dirs_Scroller_Button_Off, 0xff353535) \
    C (Dirs_Scroller_Button_On, 0xff48aada) \
    C (Dirs_Shadow, 0x80000000) \
    C (Info_Text, 0xff808080) \
    C (List_Bg, 0xff202020) \
    C (List_Header_Bg, 0xff2a2a2a) \
    C (List_Header_Border, 0xff404040) \
    N (List_Text_Alpha, 1.0f) \
    N (List_Text_Lum, 0.45f) \
    N (List_Text_Pgm_Hue, 170.0f) \
    N (List_Text_Sat, 0.6f) \
    C (List_Top_Line, 0xff48aada)

// File_Off and File_On differ in hue, a grey against a green.
#define QSKIN_REF(N, C, S) \
    C (Bg, 0xff2a2a2a) \
    C (File_Off, 0xff808080) \
    C (File_On, 0xff60c060) \
    C (Over, 0x40ffffff)

// This group has 32 rows mixing colours with Fill_, Stroke_ and spectrum numbers. Sum_Hue, at
// 199.8f, matches TAB's Hue_0 and Hue_3 but is its own key.
#define QSKIN_SCOPE(N, C, S) \
    C (Bg, 0xff1c1c1c) \
    C (Buttons_Bg, 0xff2a2a2a) \
    C (Buttons_Over_Border, 0xffd0d0d0) \
    C (Cursor, 0xffffff00) \
    C (Cursor_Bg, 0xc0202020) \
    N (Fill_Alpha, 0.4f) \
    N (Fill_Lum, 0.4f) \
    N (Fill_Sat, 0.3f) \
    C (Grid, 0xff2a2a2a) \
    C (H_Line, 0xff404040) \
    C (H_Line_Value, 0xff808080) \
    C (Infos_A, 0xff909090) \
    C (Infos_B, 0xff48aada) \
    C (Measure_Bg, 0xc0202020) \
    C (Measure_Text, 0xffd0d0d0) \
    C (Median_Line, 0xff353535) \
    C (Over_0db, 0xffff4040) \
    C (Play_Pos, 0xff40e040) \
    C (Spectro_Freqs_Bg, 0xc0202020) \
    N (Spectro_Freqs_Sat, 0.5f) \
    N (Spectro_Hue, 40.0f) \
    C (Spectrogram_Bg, 0xff101010) \
    N (Spectrogram_Sat, 1.0f) \
    N (Stroke_Alpha, 1.0f) \
    N (Stroke_Lum, 0.6f) \
    N (Stroke_Sat, 0.95f) \
    N (Stroke_Width, 1.25f) \
    N (Sum_Hue, 199.8f) \
    C (Text_Off, 0xff707070) \
    C (Text_On, 0xffd0d0d0) \
    C (Warnings, 0xffff6040) \
    C (Zero_Db_Lines, 0xff505050)

// First SEQ group. Pat_Number_Use_Global_Hue is a switch that defaults to 0.
#define QSKIN_SEQ_BASE(N, C, S) \
    C (Container, 0xff252525) \
    C (Info_Text, 0xff808080) \
    S (Pat_Number_Use_Global_Hue, 0) \
    C (Sections_Text, 0xff909090) \
    C (Sound_Name, 0xff48aada)

#define QSKIN_SEQ_CHAINOR(N, C, S) \
    C (Bg, 0xff252525) \
    C (Bg_Border, 0xff202020) \
    C (BT_Off, 0xff2a2a2a) \
    C (BT_On, 0xff306030) \
    C (BT_Text_Off, 0xff808080) \
    C (BT_Text_On, 0xff80ff80) \
    C (Cursor, 0xffffff00) \
    C (Grid_Steps_Border, 0xff202020) \
    C (Hi, 0xff48aada) \
    C (Hi_Bg, 0xff2a4a5a) \
    C (Hi_Border, 0xff48aada) \
    C (Mod4, 0xff333333) \
    C (Mod4_Bg, 0xff2c2c2c) \
    C (Mod8, 0xff3a3a3a) \
    C (Mod8_Bg, 0xff303030) \
    C (Progress_Bar, 0xff48aada) \
    C (Progress_Bar_Border, 0xff202020) \
    C (Step_Base, 0xff2a2a2a) \
    C (Step_Border_Base, 0xff202020) \
    C (Step_Current_Border, 0xffffffff) \
    C (Text_Boost_Current, 0xffffffff) \
    C (Text_Off, 0xff707070) \
    C (Text_On, 0xffd0d0d0)

// Border and fill come as Off/On pairs, plus a Bt_Border row.
#define QSKIN_SEQ_HRF(N, C, S) \
    C (Border_Off, 0xff202020) \
    C (Border_On, 0xff48aada) \
    C (Bt_Border, 0xff404040) \
    C (Container, 0xff252525) \
    C (Container_Border, 0xff202020) \
    C (Off, 0xff2a2a2a) \
    C (On, 0xff2a4a5a)

// This group has the same row names as SEQ.HRF except Bt_Border, with different Border_On and On
// defaults.
#define QSKIN_SEQ_HRFLOOP(N, C, S) \
    C (Border_Off, 0xff202020) \
    C (Border_On, 0xffe0a040) \
    C (Container, 0xff252525) \
    C (Container_Border, 0xff202020) \
    C (Off, 0xff2a2a2a) \
    C (On, 0xff5a4a2a)

// With 40 rows this is the largest SEQ group. Dot_Hue, Dot_Hue_Rec and Dot_Sat are its only
// numbers, and each _Rec row has a partner without the suffix.
#define QSKIN_SEQ_LANE(N, C, S) \
    C (Bg, 0xff252525) \
    C (Bt, 0xff303030) \
    C (Cursor, 0xffffff00) \
    N (Dot_Hue, 90.0f) \
    N (Dot_Hue_Rec, 0.0f) \
    N (Dot_Sat, 0.6f) \
    C (Fader_Bg, 0xff202020) \
    C (Fader_Border, 0xff404040) \
    C (Fader_Border_Rec, 0xffa04040) \
    C (Fader_Cursor, 0xff48aada) \
    C (Fader_Cursor_Border, 0xff202020) \
    C (Fader_Cursor_Border_Rec, 0xff602020) \
    C (Fader_Cursor_Rec, 0xffe04040) \
    C (Gate_Lane_Bg, 0x40222222) \
    C (Gate_Lane_Border, 0xff202020) \
    C (Gate_Lane_Text, 0xff808080) \
    C (Hi_Border, 0xffd0d0d0) \
    C (Id_Text, 0xff909090) \
    C (Mid_Line, 0xff404040) \
    C (Mouse_Reset_Text, 0xffe0a040) \
    C (Off, 0xff2a2a2a) \
    C (Off_Darken, 0x80000000) \
    C (Off_Darken_Border, 0xff202020) \
    C (ONOFF_Off, 0xff303030) \
    C (ONOFF_On, 0xff306030) \
    C (Path, 0xff48aada) \
    C (Path_Rec, 0xffe04040) \
    C (Progress_Bar, 0xff48aada) \
    C (Rec_Bar, 0xffe04040) \
    C (Rec_Over, 0x40ff4040) \
    C (Rec_Over_Border, 0xffff6060) \
    C (Rec_Start, 0xffff4040) \
    C (Selected_Off, 0xff2a2a2a) \
    C (Selected_On, 0xff2a4a5a) \
    C (Speed_Normal, 0xff909090) \
    C (Speed_Slow, 0xffe0a040) \
    C (Text, 0xffa0a0a0) \
    C (Tgt_Id, 0xff303030) \
    C (Tgt_Id_Border, 0xff404040) \
    C (Tgt_Id_Text, 0xffd0d0d0)

// Darken is black at 0x60 and Lighten is white at 0x10, one shading overlay and one brightening
// overlay.
#define QSKIN_SEQ_LOOP(N, C, S) \
    C (Darken, 0x60000000) \
    C (Lighten, 0x10ffffff) \
    C (Lines, 0xffe0a040)

// The Cell_ rows come in Off/On pairs for fill, border and text, and Hi is white at alpha 0x40.
#define QSKIN_SEQ_MX_BUTTONS(N, C, S) \
    C (Cell_Border_Off, 0xff202020) \
    C (Cell_Border_On, 0xff48aada) \
    C (Cell_Off, 0xff2a2a2a) \
    C (Cell_On, 0xff2a4a5a) \
    C (Cell_Text_Off, 0xff808080) \
    C (Cell_Text_On, 0xffd0d0d0) \
    C (Hi, 0x40ffffff)

// BG_Off and BG_On keep their upper-case prefix, which is part of their keys.
#define QSKIN_SEQ_ONOFF(N, C, S) \
    C (BG_Off, 0xff2a2a2a) \
    C (BG_On, 0xff306030) \
    C (Border_Off, 0xff202020) \
    C (Border_On, 0xff60a060) \
    C (Text, 0xffd0d0d0)

// The only one-row table, so its single row has no trailing backslash.
#define QSKIN_SEQ_PANIC(N, C, S) \
    C (BT_Border, 0xffa04040)

// This group has 27 rows, with Mod16 registered before Mod4 and Mod8 and none of them having a _Bg
// partner. Keys_Scalor_Add is white at alpha 0x20.
#define QSKIN_SEQ_PIANO_ROLL(N, C, S) \
    C (Bg, 0xff222222) \
    C (Border, 0xff202020) \
    C (Cursor, 0xffffff00) \
    C (Cursor_Line, 0x80ffff00) \
    C (Grid_Border, 0xff2a2a2a) \
    C (Hi, 0x2048aada) \
    C (Info_Text, 0xff808080) \
    C (Keys_Black, 0xff202020) \
    C (Keys_Scalor_Add, 0x20ffffff) \
    C (Keys_White, 0xffb0b0b0) \
    C (Median_Border, 0xff404040) \
    C (Mod16, 0xff383838) \
    C (Mod4, 0xff2c2c2c) \
    C (Mod8, 0xff323232) \
    C (Note_Current, 0xff48aada) \
    C (Note_Current_Border, 0xffffffff) \
    C (Note_Msdwn, 0xffe0a040) \
    C (Note_Msdwn_Border, 0xffffffff) \
    C (Note_Name, 0xff202020) \
    C (Off_Darken, 0x80000000) \
    C (Off_Darken_Border, 0xff202020) \
    C (Scroller_Bg, 0xff252525) \
    C (Scroller_Cursor_Off, 0xff404040) \
    C (Scroller_Cursor_On, 0xff48aada) \
    C (Selection, 0x3048aada) \
    C (Selection_Border, 0xff48aada) \
    C (Step_Base, 0xff282828)

// This group has 17 rows and shares row names such as Cursor, Hi_Bg and Mod8_Bg with SEQ.TRIGG,
// but each group's rows are separate fields.
#define QSKIN_SEQ_STEPS(N, C, S) \
    C (Bg, 0xff252525) \
    C (Bg_Border, 0xff202020) \
    C (Cursor, 0xffffff00) \
    C (Grid_Border, 0xff202020) \
    C (Hi, 0xff48aada) \
    C (Hi_Bg, 0xff2a4a5a) \
    C (Hi_Border, 0xff48aada) \
    C (Mod4, 0xff333333) \
    C (Mod4_Bg, 0xff2c2c2c) \
    C (Mod8, 0xff3a3a3a) \
    C (Mod8_Bg, 0xff303030) \
    C (Off_Darken, 0x80000000) \
    C (Off_Darken_Border, 0xff202020) \
    C (Path_Fill, 0x4048aada) \
    C (Path_Stroke, 0xff48aada) \
    C (Step_Base, 0xff2a2a2a) \
    C (Step_Border_Base, 0xff202020)

// BT_Border_On_BT_On is a single entry, and its whole name is part of the key.
#define QSKIN_SEQ_SWING(N, C, S) \
    C (BT_Border_Off, 0xff202020) \
    C (BT_Border_On_BT_On, 0xff48aada) \
    C (BT_Off, 0xff2a2a2a) \
    C (Value_Off, 0xff707070) \
    C (Value_On, 0xffd0d0d0)

// This group has 20 rows. Only it and SEQ.PIANO_ROLL have Mod16 rows, and here Mod16 also has a
// _Bg partner.
#define QSKIN_SEQ_TRIGG(N, C, S) \
    C (Bg, 0xff252525) \
    C (Bg_Border, 0xff202020) \
    C (Cursor, 0xffffff00) \
    C (Dot_Current, 0xffffffff) \
    C (Flash, 0xffffff80) \
    C (Grid_Border, 0xff202020) \
    C (Hi, 0xff48aada) \
    C (Hi_Bg, 0xff2a4a5a) \
    C (Hi_Border, 0xff48aada) \
    C (Mod16, 0xff3e3e3e) \
    C (Mod16_Bg, 0xff343434) \
    C (Mod4, 0xff333333) \
    C (Mod4_Bg, 0xff2c2c2c) \
    C (Mod8, 0xff3a3a3a) \
    C (Mod8_Bg, 0xff303030) \
    C (Off_Darken, 0x80000000) \
    C (Off_Darken_Border, 0xff202020) \
    C (Step_Base, 0xff2a2a2a) \
    C (Step_Border_Base, 0xff202020) \
    C (Text, 0xffa0a0a0)

// Ball, background, border and line each come as an Off/On pair, plus Over_Border and Text.
#define QSKIN_SEQ_XYPAD(N, C, S) \
    C (Ball_Off, 0xff808080) \
    C (Ball_On, 0xff48aada) \
    C (Bg_Border_Off, 0xff202020) \
    C (Bg_Border_On, 0xff48aada) \
    C (Bg_Off, 0xff252525) \
    C (Bg_On, 0xff2a3a40) \
    C (Line_Off, 0xff404040) \
    C (Line_On, 0xff48aada) \
    C (Over_Border, 0xffd0d0d0) \
    C (Text, 0xffa0a0a0)

// This group mixes border-size numbers (1.0 and 2.0), the switch Use_Snd_Hue (on by default), and
// colours built by hslFramework and hsv.
#define QSKIN_SND_SELECTOR(N, C, S) \
    C (Bg_Off, 0xff2a2a2a) \
    C (Bg_On, 0xff303030) \
    C (Border_Off, 0xff202020) \
    C (Border_On, 0xff404040) \
    C (Border_On_Selected, 0xff48aada) \
    N (Border_Size, 1.0f) \
    N (Border_Size_Selected, 2.0f) \
    C (Container_Bg, 0xff252525) \
    C (Drag_Border, 0xffffff00) \
    C (Drag_Fill, 0x40ffff00) \
    C (Midi_Led_Off, 0xff3a2020) \
    C (Midi_Led_On, SkinDefaults::hslFramework (0.0f, 0.4f, 0.5f)) \
    C (Over, 0x40ffffff) \
    C (Switch_On, 0xff60c060) \
    C (Text_Off, 0xff808080) \
    S (Use_Snd_Hue, 1) \
    C (Vu_Bg, 0xff202020) \
    C (Vu_Fader, SkinDefaults::hsv (0.0f, 0.75f, 0.75f))

// Hue_0 to Hue_3 default to 199.8, 144, 36 and 199.8. Text_Off uses blueBase() like
// BASE_PALETTE.Blue_Base, so both change together if that builder changes.
#define QSKIN_TAB(N, C, S) \
    N (Border_Alpha_On, 1.0f) \
    N (Border_Lum_On, 0.95f) \
    C (Border_Off, 0xff252525) \
    N (Border_Sat_On, 0.95f) \
    C (Buttons_Bg, 0xff3b3b3b) \
    N (Hue_0, 199.8f) \
    N (Hue_1, 144.0f) \
    N (Hue_2, 36.0f) \
    N (Hue_3, 199.8f) \
    C (Over, 0x80808080) \
    N (Round_Size, 3.0f) \
    C (Text_Off, SkinDefaults::blueBase())

// Three of the six colours come from blueBase(), and the other three are constants.
#define QSKIN_TOP_BAR(N, C, S) \
    C (Drag_Text, SkinDefaults::blueBase()) \
    C (Patch_Bg, 0xff252525) \
    C (Patch_Over, 0x60606060) \
    C (Patch_Text, SkinDefaults::blueBase()) \
    C (Product_Bg, 0xff353535) \
    C (Product_Text, SkinDefaults::blueBase())

// All five rows are constant colours.
#define QSKIN_TRACK_FADERS(N, C, S) \
    C (Border, 0xff202020) \
    C (Container_Bg, 0xff252525) \
    C (Cursor, 0xff404040) \
    C (Fader, 0xff314159) \
    C (Text, 0xff4c8099)

// Container_Border is also the target of the SQR_TL key, so renaming or removing it affects that
// key too. Line and Green are near-identical greens kept as separate keys.
#define QSKIN_TRANSPORT(N, C, S) \
    C (Container_Bg, 0xff353535) \
    C (Container_Border, 0xff202020) \
    C (Cyan, 0xff609090) \
    C (Cyan_Hi, 0xff90c0c0) \
    C (Green, 0xff00dd00) \
    C (Green_Hi, 0xff310d30) \
    C (Line, 0xff00ff00) \
    C (Over, 0x80808080) \
    C (Play_Off, 0xff402020) \
    C (Play_On, 0xff00aa00) \
    C (Segments, 0xff202020) \
    C (Stopped, 0xff507070)

// This group has 24 colours. Some are not fully opaque, such as PopupMenu_Bg and Bubbles_Bg at
// alpha 0xee.
#define QSKIN_WIDGETS_LOOK(N, C, S) \
    C (AlertWindow_Border, 0xff151515) \
    C (Bg, 0xff303030) \
    C (Bg_Darker, 0xff252525) \
    C (Bubbles_Bg, 0xee454545) \
    C (Bubbles_Border, 0xff252525) \
    C (ListBox_Arrow, 0xff808080) \
    C (ListBox_Border, 0xff555555) \
    C (PopupMenu_Bg, 0xee303030) \
    C (PopupMenu_Header_Text, 0xff808000) \
    C (PopupMenu_Highlighted_Bg, 0xff252525) \
    C (PopupMenu_Highlighted_Text, 0xff00ff50) \
    C (PopupMenu_Text, 0xffa0a0a0) \
    C (Properties_Border, 0xff555555) \
    C (Scrollbar_Cursor, 0xff505050) \
    C (Sliders_Bg, 0xff202020) \
    C (Sliders_Fader, 0xff404040) \
    C (Sliders_TextBox_Bg, 0xff202020) \
    C (Sliders_TextBox_Border, 0xff454545) \
    C (Text, 0xffa0a0a0) \
    C (TextButtons_Bg_On, 0xff306030) \
    C (TextButtons_Text_On, 0xff80aa80) \
    C (TextEditor_Border, 0xff555555) \
    C (TextEditor_Highlighted_Text, 0xffbbbbbb) \
    C (Toggle_Buttons_Check, 0xff808080)

// The last table. Its Text default is built with darker04, and ZOOM is also the last group in the
// registration lists.
#define QSKIN_ZOOM(N, C, S) \
    C (BTLR_Border_Off, 0xff202020) \
    C (BTLR_Border_On, 0xff48aada) \
    C (BTLR_Off, 0xff2a2a2a) \
    C (BTLR_On, 0xff2a4a5a) \
    C (BTM_Border_Off, 0xff202020) \
    C (BTM_Border_On, 0xff48aada) \
    C (BTM_Off, 0xff303030) \
    C (BTM_On, 0xff3a5a6a) \
    C (Container_Bg, 0xff252525) \
    C (Container_Border, 0xff202020) \
    C (Container_Shadow, 0x60000000) \
    C (Slice, 0xff404040) \
    C (Text, SkinDefaults::darker04 (0xff808080))

// Every key group in registration order: (key prefix, palette member, table). SQR_TL has no
// table: its one key names TRANSPORT.Container_Border and is registered between
// SND_SELECTOR and TAB by the registry itself.
#define QSKIN_GROUPS_BEFORE_SQR_TL(G) \
    G ("BASE_PALETTE.", BASE_PALETTE, QSKIN_BASE_PALETTE) \
    G ("BOTTOM_TOOLS.", BOTTOM_TOOLS, QSKIN_BOTTOM_TOOLS) \
    G ("CONSOLE.", CONSOLE, QSKIN_CONSOLE) \
    G ("CV_SELECTOR.", CV_SELECTOR, QSKIN_CV_SELECTOR) \
    G ("CVE.BASE.", CVE.BASE, QSKIN_CVE_BASE) \
    G ("CVE.BIRF.", CVE.BIRF, QSKIN_CVE_BIRF) \
    G ("CVE.CV.", CVE.CV, QSKIN_CVE_CV) \
    G ("CVE.CVR.", CVE.CVR, QSKIN_CVE_CVR) \
    G ("CVE.DRAG.", CVE.DRAG, QSKIN_CVE_DRAG) \
    G ("CVE.DRAW_MODE.", CVE.DRAW_MODE, QSKIN_CVE_DRAW_MODE) \
    G ("CVE.DURATION.", CVE.DURATION, QSKIN_CVE_DURATION) \
    G ("CVE.GRID.", CVE.GRID, QSKIN_CVE_GRID) \
    G ("CVE.GRID_SELECTOR.", CVE.GRID_SELECTOR, QSKIN_CVE_GRID_SELECTOR) \
    G ("CVE.MINMAX.", CVE.MINMAX, QSKIN_CVE_MINMAX) \
    G ("CVE.OPTIONS.", CVE.OPTIONS, QSKIN_CVE_OPTIONS) \
    G ("CVE.RVF.", CVE.RVF, QSKIN_CVE_RVF) \
    G ("CVE.Seg.", CVE.Seg, QSKIN_CVE_Seg) \
    G ("CVE.SegBar.", CVE.SegBar, QSKIN_CVE_SegBar) \
    G ("CVE.SEGM.", CVE.SEGM, QSKIN_CVE_SEGM) \
    G ("CVE.SEL.", CVE.SEL, QSKIN_CVE_SEL) \
    G ("CVE.SHAPES.", CVE.SHAPES, QSKIN_CVE_SHAPES) \
    G ("CVE.TRANSPORT.", CVE.TRANSPORT, QSKIN_CVE_TRANSPORT) \
    G ("CVE.WAVE.", CVE.WAVE, QSKIN_CVE_WAVE) \
    G ("DRAG_MOD.", DRAG_MOD, QSKIN_DRAG_MOD) \
    G ("KEYB.", KEYB, QSKIN_KEYB) \
    G ("MIDI_MENU.", MIDI_MENU, QSKIN_MIDI_MENU) \
    G ("MIDI_MON.", MIDI_MON, QSKIN_MIDI_MON) \
    G ("MSR.LIMITER.", MSR.LIMITER, QSKIN_MSR_LIMITER) \
    G ("MSR.TOOLS.", MSR.TOOLS, QSKIN_MSR_TOOLS) \
    G ("MSR.VOLUME.", MSR.VOLUME, QSKIN_MSR_VOLUME) \
    G ("MX_SELECTOR.", MX_SELECTOR, QSKIN_MX_SELECTOR) \
    G ("OVERLAY.", OVERLAY, QSKIN_OVERLAY) \
    G ("PE.ADSR.", PE.ADSR, QSKIN_PE_ADSR) \
    G ("PE.AUTOMATED.", PE.AUTOMATED, QSKIN_PE_AUTOMATED) \
    G ("PE.BASE.", PE.BASE, QSKIN_PE_BASE) \
    G ("PE.CURSOR.", PE.CURSOR, QSKIN_PE_CURSOR) \
    G ("PE.EQ.", PE.EQ, QSKIN_PE_EQ) \
    G ("PE.FILTER.", PE.FILTER, QSKIN_PE_FILTER) \
    G ("PE.FX_CHAIN.", PE.FX_CHAIN, QSKIN_PE_FX_CHAIN) \
    G ("PE.GROUPS.", PE.GROUPS, QSKIN_PE_GROUPS) \
    G ("PE.GROUPS_HUE.", PE.GROUPS_HUE, QSKIN_PE_GROUPS_HUE) \
    G ("PE.LB.", PE.LB, QSKIN_PE_LB) \
    G ("PE.LEARN.", PE.LEARN, QSKIN_PE_LEARN) \
    G ("PE.LFO.", PE.LFO, QSKIN_PE_LFO) \
    G ("PE.LUM_OFFSET.", PE.LUM_OFFSET, QSKIN_PE_LUM_OFFSET) \
    G ("PE.MAPPER.", PE.MAPPER, QSKIN_PE_MAPPER) \
    G ("PE.MODULATION.", PE.MODULATION, QSKIN_PE_MODULATION) \
    G ("PE.ONOFF_BUTTONS.", PE.ONOFF_BUTTONS, QSKIN_PE_ONOFF_BUTTONS) \
    G ("PE.OSC.", PE.OSC, QSKIN_PE_OSC) \
    G ("PE.SAMPLE_EDITOR.", PE.SAMPLE_EDITOR, QSKIN_PE_SAMPLE_EDITOR) \
    G ("PE.SOUND.", PE.SOUND, QSKIN_PE_SOUND) \
    G ("PE.SPECTRA.", PE.SPECTRA, QSKIN_PE_SPECTRA) \
    G ("PE.VUS.", PE.VUS, QSKIN_PE_VUS) \
    G ("PGM.", PGM, QSKIN_PGM) \
    G ("PLAY_NOTE_BT.", PLAY_NOTE_BT, QSKIN_PLAY_NOTE_BT) \
    G ("PRESETS_LIST.", PRESETS_LIST, QSKIN_PRESETS_LIST) \
    G ("REF.", REF, QSKIN_REF) \
    G ("SCOPE.", SCOPE, QSKIN_SCOPE) \
    G ("SEQ.BASE.", SEQ.BASE, QSKIN_SEQ_BASE) \
    G ("SEQ.CHAINOR.", SEQ.CHAINOR, QSKIN_SEQ_CHAINOR) \
    G ("SEQ.HRF.", SEQ.HRF, QSKIN_SEQ_HRF) \
    G ("SEQ.HRFLOOP.", SEQ.HRFLOOP, QSKIN_SEQ_HRFLOOP) \
    G ("SEQ.LANE.", SEQ.LANE, QSKIN_SEQ_LANE) \
    G ("SEQ.LOOP.", SEQ.LOOP, QSKIN_SEQ_LOOP) \
    G ("SEQ.MX_BUTTONS.", SEQ.MX_BUTTONS, QSKIN_SEQ_MX_BUTTONS) \
    G ("SEQ.ONOFF.", SEQ.ONOFF, QSKIN_SEQ_ONOFF) \
    G ("SEQ.PANIC.", SEQ.PANIC, QSKIN_SEQ_PANIC) \
    G ("SEQ.PIANO_ROLL.", SEQ.PIANO_ROLL, QSKIN_SEQ_PIANO_ROLL) \
    G ("SEQ.STEPS.", SEQ.STEPS, QSKIN_SEQ_STEPS) \
    G ("SEQ.SWING.", SEQ.SWING, QSKIN_SEQ_SWING) \
    G ("SEQ.TRIGG.", SEQ.TRIGG, QSKIN_SEQ_TRIGG) \
    G ("SEQ.XYPAD.", SEQ.XYPAD, QSKIN_SEQ_XYPAD) \
    G ("SND_SELECTOR.", SND_SELECTOR, QSKIN_SND_SELECTOR)

// Groups in this list register after the SQR_TL key, and those in the list above register before
// it, so moving a group between lists moves it across that key. Each G call receives the prefix
// string, the palette member path and the table macro, and the caller chooses how the table is
// expanded.
#define QSKIN_GROUPS_AFTER_SQR_TL(G) \
    G ("TAB.", TAB, QSKIN_TAB) \
    G ("TOP_BAR.", TOP_BAR, QSKIN_TOP_BAR) \
    G ("TRACK_FADERS.", TRACK_FADERS, QSKIN_TRACK_FADERS) \
    G ("TRANSPORT.", TRANSPORT, QSKIN_TRANSPORT) \
    G ("WIDGETS_LOOK.", WIDGETS_LOOK, QSKIN_WIDGETS_LOOK) \
    G ("ZOOM.", ZOOM, QSKIN_ZOOM)
