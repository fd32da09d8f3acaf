#pragma once

// Descriptors of the design parameters: range, default, control mapping and display text.

#include <string>

namespace Dsp
{
enum ParamId
{
    idSampleRate = 0,
    idFrequency = 1,
    idQ = 2,
    idBandwidthOctaves = 3,
    idBandwidthHz = 4,
    idGain = 5,
    idSlope = 6,
    idOrder = 7,
    idRipple = 8,
    idStopBand = 9,
    idTransitionWidth = 10
};

struct ParamInfo
{
    using ToControl = double (*) (const ParamInfo&, double nativeValue);
    using ToNative = double (*) (const ParamInfo&, double controlPosition);
    using ToText = std::string (*) (const ParamInfo&, double nativeValue);

    int id = 0;
    const char* label = "";
    const char* name = "";
    double minimum = 0.0; // in the domain of the conversion (an exponent for base 2)
    double maximum = 1.0;
    double defaultValue = 0.0; // native value
    ToControl normalise = nullptr;
    ToNative denormalise = nullptr;
    ToText describe = nullptr;

    double toControl (double nativeValue) const { return normalise (*this, nativeValue); }
    double toNative (double controlPosition) const { return denormalise (*this, controlPosition); }
    std::string toText (double nativeValue) const { return describe (*this, nativeValue); }
};

// The standard descriptor of a kind id (0..10). The frequency descriptor is the cutoff one;
// the order descriptor has maximum 12.
ParamInfo standardParamInfo (int id);
ParamInfo cutoffFrequencyInfo();
ParamInfo centreFrequencyInfo();
ParamInfo orderInfo (int maximumOrder);

// Raises std::logic_error("invalid usage of ParamInfo").
[[noreturn]] void throwInvalidParamInfo();

} // namespace Dsp
