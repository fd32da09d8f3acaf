/*
 * Builds ParamInfo records for the standard parameter ids. Each record holds a range, a default
 * and three function pointers: one maps a native value to a 0..1 control position, one maps back,
 * and one formats text. Scales are linear, base-2 (with minimum and maximum stored as exponents)
 * and logarithmic between native bounds. centreFrequencyInfo and orderInfo adjust a standard
 * record, and unknown ids throw std::logic_error.
 */
#include "DSP/Dsp/ParamInfo.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Dsp
{
namespace
{
    double linearToControl (const ParamInfo& d, double v) { return (v - d.minimum) / (d.maximum - d.minimum); }
    double linearToNative (const ParamInfo& d, double c) { return d.minimum + c * (d.maximum - d.minimum); }

    double base2ToControl (const ParamInfo& d, double v)
    {
        // minimum and maximum are exponents here. Q spans -4..4, and v = 1 gives log2 = 0, so the
        // control is (0 + 4) / 8 = 0.5.
        return (std::log (v) / std::log (2.0) - d.minimum) / (d.maximum - d.minimum);
    }
    double base2ToNative (const ParamInfo& d, double c) { return std::pow (2.0, d.minimum + c * (d.maximum - d.minimum)); }

    double log15 (double x) { return std::log (x) / std::log (1.5); }
    // The base cancels in the ratio, so this is a plain logarithmic scale: for 10..22040 Hz, 470
    // Hz sits near control 0.5.
    double base15ToControl (const ParamInfo& d, double v)
    {
        return (log15 (v) - log15 (d.minimum)) / (log15 (d.maximum) - log15 (d.minimum));
    }
    double base15ToNative (const ParamInfo& d, double c)
    {
        return std::pow (1.5, log15 (d.minimum) + c * (log15 (d.maximum) - log15 (d.minimum)));
    }

    // Rounds half up: an order range of 1..12 at c = 0.5 gives floor(7.0) = 7.
    double integerToNative (const ParamInfo& d, double c) { return std::floor (d.minimum + c * (d.maximum - d.minimum) + 0.5); }

    std::string format (const char* pattern, double v)
    {
        char text[64];
        std::snprintf (text, sizeof (text), pattern, v);
        return text;
    }

    std::string truncated (double v)
    {
        char text[64];
        // The cast drops the fraction toward zero, so 440.9 becomes "440".
        std::snprintf (text, sizeof (text), "%lld", (long long) v);
        return text;
    }

    std::string hertzText (const ParamInfo&, double v) { return truncated (v) + " Hz"; }
    std::string integerText (const ParamInfo&, double v) { return truncated (v); }
    std::string threeDecimalsText (const ParamInfo&, double v) { return format ("%.3f", v); }
    std::string decibelText (const ParamInfo&, double v)
    {
        const double m = std::fabs (v);
        // Precision shrinks as magnitude grows: 0.5 prints "0.500 dB", 6 prints "6.00 dB" and -12
        // prints "-12.0 dB".
        return format (m < 1.0 ? "%.3f dB" : m < 10.0 ? "%.2f dB" : "%.1f dB", v);
    }

    ParamInfo make (int id, const char* label, const char* name, double lo, double hi, double def,
                    ParamInfo::ToControl n, ParamInfo::ToNative d, ParamInfo::ToText t)
    {
        ParamInfo info;
        info.id = id;
        info.label = label;
        info.name = name;
        info.minimum = lo;
        info.maximum = hi;
        info.defaultValue = def;
        info.normalise = n;
        info.denormalise = d;
        info.describe = t;
        return info;
    }
}

ParamInfo standardParamInfo (int id)
{
    switch (id)
    {
        case idSampleRate:       return make (id, "Fs", "Sample Rate", 11025, 192000, 44100, linearToControl, linearToNative, hertzText);
        case idFrequency:        return make (id, "Fc", "Cutoff Frequency", 10, 22040, 2000, base15ToControl, base15ToNative, hertzText);
        case idQ:                return make (id, "Q", "Resonance", -4, 4, 1, base2ToControl, base2ToNative, threeDecimalsText);
        case idBandwidthOctaves: return make (id, "BW", "Bandwidth (Octaves)", -4, 4, 1, base2ToControl, base2ToNative, threeDecimalsText);
        case idBandwidthHz:      return make (id, "BW", "Bandwidth (Hz)", 10, 22040, 1720, base15ToControl, base15ToNative, hertzText);
        case idGain:             return make (id, "Gain", "Gain", -24, 24, -6, linearToControl, linearToNative, decibelText);
        case idSlope:            return make (id, "Slope", "Slope", -2, 2, 1, base2ToControl, base2ToNative, threeDecimalsText);
        // orderInfo replaces this maximum of 12 with each design's own maximum order.
        case idOrder:            return make (id, "Order", "Order", 1, 12, 2, linearToControl, integerToNative, integerText);
        case idRipple:           return make (id, "Ripple", "Ripple dB", 0.001, 12, 0.01, linearToControl, linearToNative, decibelText);
        case idStopBand:         return make (id, "Stop", "Stopband dB", 3, 60, 48, linearToControl, linearToNative, decibelText);
        case idTransitionWidth:  return make (id, "W", "Transition Width", -16, 4, 0, linearToControl, linearToNative, threeDecimalsText);
        // throwInvalidParamInfo always throws, so no return follows.
        default:                 throwInvalidParamInfo();
    }
}

ParamInfo cutoffFrequencyInfo() { return standardParamInfo (idFrequency); }

ParamInfo centreFrequencyInfo()
{
    auto info = standardParamInfo (idFrequency);
    // Only the name differs from the cutoff record, so range, default and scaling stay the same.
    info.name = "Center Frequency";
    return info;
}

ParamInfo orderInfo (int maximumOrder)
{
    auto info = standardParamInfo (idOrder);
    info.maximum = maximumOrder;
    return info;
}

void throwInvalidParamInfo()
{
    throw std::logic_error ("invalid usage of ParamInfo");
}

} // namespace Dsp
