#pragma once

#include <map>
#include <memory>
#include <string>

// The skin settings that parameter descriptors point at (hues, lightness offsets, saturation
// factors). The skin owns them for the life of the process; descriptors keep their addresses.
// The parameter tables only need this narrow view, so the table build and its tests do not
// depend on the skin's files or drawing code.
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

// A self-contained set of the settings with the default skin's values. Used by tests and by an
// engine that has no skin attached. Addresses stay stable for the object's life.
class LocalParamSkinValues : public ParamSkinValues
{
public:
    LocalParamSkinValues();

    float* value (const std::string& key) override;
    float* saturation (Saturation which) override { return &saturations[which]; }
    float* switchHue() override { return &switchHueValue; }
    float* valueAfterLumOff5() override { return &afterLumOff5; }
    bool saturationOverrideOn() override { return overrideOn; }
    float saturationOverride() override { return *value ("PE.BASE.Params_Sat_Override"); }
    std::string nameOf (const float* setting) const override;

    bool overrideOn = false;

private:
    std::map<std::string, float> values;   // node addresses are stable
    float saturations[5] { 1.0f, 0.1f, 0.2f, 0.25f, 0.5f };
    float switchHueValue = 0.0f;
    float afterLumOff5 = 0.0f;
};
