/*
 * Holds the skin's float settings in `values`, keyed by name and filled from a table of starting
 * values at construction, and hands out addresses into it that parameter descriptors keep. `value`
 * returns the address of a keyed entry, and `nameOf` maps an address back to a key or to one of
 * the unkeyed members so that dumps can print it.
 */
#include "PARAMS/ParamSkinValues.h"

LocalParamSkinValues::LocalParamSkinValues()
{
    // Every key listed here exists from construction on, so a later `value` call with one of these
    // keys finds it instead of creating it.
    static const std::pair<const char*, float> defaults[] = {
        { "BASE_PALETTE.Base_Hue", 200.0f },
        { "PE.GROUPS_HUE.Amp", 30.0f }, { "PE.GROUPS_HUE.Bgrm", 270.0f }, { "PE.GROUPS_HUE.Compressor", 0.0f },
        { "PE.GROUPS_HUE.Dc", 120.0f }, { "PE.GROUPS_HUE.Delay", 120.0f }, { "PE.GROUPS_HUE.Distorsion", 90.0f },
        { "PE.GROUPS_HUE.Drive_Post", 90.0f }, { "PE.GROUPS_HUE.Drive_Pre", 90.0f }, { "PE.GROUPS_HUE.Eq_Band_1", 0.0f },
        { "PE.GROUPS_HUE.Eq_Band_2", 90.0f }, { "PE.GROUPS_HUE.Eq_Band_3", 200.0f }, { "PE.GROUPS_HUE.Filter", 200.0f },
        { "PE.GROUPS_HUE.Filter_Smooth", 200.0f }, { "PE.GROUPS_HUE.Flanger", 0.0f }, { "PE.GROUPS_HUE.Lfo_A", 200.0f },
        { "PE.GROUPS_HUE.Lfo_B", 30.0f }, { "PE.GROUPS_HUE.Lfo_C", 130.0f }, { "PE.GROUPS_HUE.Lfo_D", 340.0f },
        { "PE.GROUPS_HUE.Limiter", 90.0f }, { "PE.GROUPS_HUE.Macros", 0.0f }, { "PE.GROUPS_HUE.Matrix", 200.0f },
        { "PE.GROUPS_HUE.Midi_Sc", 200.0f }, { "PE.GROUPS_HUE.Osc_A", 200.0f }, { "PE.GROUPS_HUE.Osc_B", 200.0f },
        { "PE.GROUPS_HUE.Osc_Extra_Amp", 60.0f }, { "PE.GROUPS_HUE.Osc_Mod", 300.0f }, { "PE.GROUPS_HUE.Osc_Seed", 200.0f },
        { "PE.GROUPS_HUE.Osc_Sub", 200.0f }, { "PE.GROUPS_HUE.Osc_Sync", 200.0f }, { "PE.GROUPS_HUE.Osc_Uni", 0.0f },
        { "PE.GROUPS_HUE.Osc_Warp", 200.0f }, { "PE.GROUPS_HUE.Patch_OnOff_Bt", 60.0f }, { "PE.GROUPS_HUE.Phaser", 180.0f },
        { "PE.GROUPS_HUE.Pitch", 0.0f }, { "PE.GROUPS_HUE.Resonator", 120.0f }, { "PE.GROUPS_HUE.Reverb", 200.0f },
        { "PE.GROUPS_HUE.Seq", 0.0f }, { "PE.GROUPS_HUE.Soft_Clip_Post", 90.0f }, { "PE.GROUPS_HUE.Soft_Clip_Pre", 90.0f },
        { "PE.GROUPS_HUE.Spectralyser", 120.0f }, { "PE.GROUPS_HUE.Vol_Hue", 200.0f },
        { "PE.LUM_OFFSET.Env_Buttons", -0.05f }, { "PE.LUM_OFFSET.Fader", 0.1f }, { "PE.LUM_OFFSET.Fader_On", 0.15f },
        { "PE.LUM_OFFSET.Lum_off_0", -0.01f }, { "PE.LUM_OFFSET.Lum_off_1", -0.025f }, { "PE.LUM_OFFSET.Lum_off_2", -0.05f },
        { "PE.LUM_OFFSET.Lum_off_3", -0.06f }, { "PE.LUM_OFFSET.Lum_off_4", -0.08f }, { "PE.LUM_OFFSET.Lum_off_5", -0.1f },
        { "PE.LUM_OFFSET.Text", 0.3f }, { "PE.LUM_OFFSET.Text_On", 0.4f }, { "PE.LUM_OFFSET.Vols", -0.08f },
        { "PE.BASE.Params_Sat_Override", 0.0f },
    };
    // Assigning through the index operator creates each entry with its starting value.
    for (const auto& entry : defaults)
        values[entry.first] = entry.second;
}

float* LocalParamSkinValues::value (const std::string& key)
{
    // Indexing creates a zero-valued entry for an unknown key instead of failing, so the result is
    // never null. Descriptors keep this address, which depends on map entries staying in place
    // when others are inserted.
    return &values[key];
}

std::string LocalParamSkinValues::nameOf (const float* setting) const
{
    // A null pointer names nothing and yields the empty string.
    if (setting == nullptr)
        return {};
    // The map is keyed by name, not by address, so finding an address means scanning every entry.
    for (const auto& entry : values)
        if (&entry.second == setting)
            return entry.first;
    // Names follow the `Saturation` enum order, so index i names `saturations[i]`. Factor 4 comes
    // before factor 3 in both.
    static const char* saturationNames[] = { "saturation0", "paramSaturationFactor1", "paramSaturationFactor2",
                                             "paramSaturationFactor4", "paramSaturationFactor3" };
    for (int i = 0; i < 5; ++i)
        if (setting == &saturations[i])
            return saturationNames[i];
    if (setting == &switchHueValue)
        return "switchHue";
    if (setting == &afterLumOff5)
        return "afterLumOff5";
    // "?" marks an address that matches none of the settings, such as a float outside this object.
    return "?";
}
