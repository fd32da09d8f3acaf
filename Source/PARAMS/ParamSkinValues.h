#pragma once

#include <string>

// The skin settings that parameter descriptors point at (hues, lightness offsets, saturation
// factors). The skin (TSKIN) owns them for the life of the process and implements this view;
// descriptors keep their addresses. The parameter tables need only this narrow view.
class ParamSkinValues
{
public:
    // The five unkeyed saturation floats, in the order the skin holds them.
    enum Saturation { saturationFirst = 0, saturationFactor1, saturationFactor2, saturationFactor4, saturationFactor3 };

    virtual ~ParamSkinValues() = default;

    // A keyed float setting such as "PE.GROUPS_HUE.Osc_A"; never null for the keys the builders use.
    virtual float* value (const std::string& key) = 0;
    virtual float* saturation (Saturation which) = 0;
    // The unkeyed switch hue (shared by module switches and the equaliser group).
    virtual float* switchHue() = 0;
    // The unkeyed float that follows "PE.LUM_OFFSET.Lum_off_5".
    virtual float* valueAfterLumOff5() = 0;
    // "PE.BASE.Params_Sat_Override_Use" and "PE.BASE.Params_Sat_Override".
    virtual bool saturationOverrideOn() = 0;
    virtual float saturationOverride() = 0;

    // Name of the setting a pointer refers to, for dumps and diagnostics ("" when unknown).
    virtual std::string nameOf (const float* setting) const { (void) setting; return {}; }
};
