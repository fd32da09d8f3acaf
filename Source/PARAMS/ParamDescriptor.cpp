/*
 * Converts parameter values between their units and the normalised 0..1 form stored everywhere,
 * and formats them as text. Each descriptor's typeCode selects a pair of mappings: toNormalised
 * and fromNormalised are meant as inverses, and snapNormalised runs one after the other.
 * getValueText first tries the descriptor's own text callbacks, then formats by type through the
 * ParamText helpers. setChoices and setChoiceValues turn a descriptor into a choice list and set
 * its range to the indices 0..count-1, which the choice cases of the mappings then read.
 */
#include "PARAMS/ParamDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // Clamps to 0..1; NaN maps to 0 rather than passing through the comparisons unchanged.
    double limitUnit (double x)
    {
        if (std::isnan (x))
            return 0.0;
        return std::min (1.0, std::max (0.0, x));
    }

    // Example: lo 0, hi 10, v 2.5 gives 0.25.
    double linearTo (double v, double lo, double hi)
    {
        return limitUnit ((v - lo) / (hi - lo));
    }

    double linearFrom (double x, double lo, double hi)
    {
        return lo + (hi - lo) * x;
    }

    // Base of the exponential kinds: max(min, 0.00001).
    double expBase (double lo)
    {
        // Keeps the logarithms defined when the minimum is zero or negative: lo 0 gives a base of
        // 0.00001.
        return std::max (lo, 0.00001);
    }

    double expTo (double v, double lo, double hi)
    {
        const double d = expBase (lo);
        // Ratio of logs of the value and the maximum over the base. Example: lo 20, hi 20000, v
        // 632.5 gives log(31.6)/log(1000), about 0.5. Values under the base give a negative r,
        // which is pinned to 0.
        const double r = std::log (v / d) / std::log (hi / d);
        return limitUnit (r < 0.0 ? 0.0 : r);
    }

    double expFrom (double x, double lo, double hi)
    {
        const double d = expBase (lo);
        return std::exp (std::log (hi / d) * x) * d;
    }

    double powerTo (double v, double lo, double hi, double exponent)
    {
        // The power is taken after clamping, so a value outside the range cannot give a negative
        // or NaN base.
        const double base = limitUnit ((v - lo) / (hi - lo));
        return limitUnit (std::pow (base, exponent));
    }
}

namespace ParamText
{
    std::string fixed (double value, int decimals)
    {
        if (std::isnan (value))
            return "nan";
        if (std::isinf (value))
            return value < 0 ? "-inf" : "inf";

        decimals = std::max (0, decimals);
        const double scale = std::pow (10.0, decimals);
        // Rounds half away from zero on the magnitude; the sign is added separately below.
        const double digits = std::floor (std::abs (value) * scale + 0.5);
        // Magnitudes that do not fit the integer path below fall back to printf formatting.
        if (! std::isfinite (digits) || digits > 9.0e18)
        {
            char buffer[64];
            std::snprintf (buffer, sizeof (buffer), "%.*f", decimals, value);
            return buffer;
        }

        const auto whole = (unsigned long long) digits;
        const auto divisor = (unsigned long long) scale;
        std::string text = value < 0.0 ? "-" : "";
        text += std::to_string (whole / divisor);
        if (decimals > 0)
        {
            std::string fraction = std::to_string (whole % divisor);
            // Pads the fraction with leading zeros. Example: 1.05 with 2 decimals gives 105, whole
            // part 1, fraction "5" padded to "05", text "1.05".
            text += "." + std::string ((size_t) decimals - fraction.size(), '0') + fraction;
        }
        return text;
    }

    std::string integer (double value)
    {
        if (std::isnan (value))
            return "0";
        // Clamped to the int32 range first so the cast cannot overflow; the cast then truncates
        // towards zero.
        const double limited = std::max ((double) std::numeric_limits<int32_t>::min(),
                                         std::min ((double) std::numeric_limits<int32_t>::max(), value));
        return std::to_string ((int32_t) limited);
    }

    float fastLog (float value)
    {
        uint32_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        // Builds a float from the input's mantissa bits with a fixed exponent, then combines it
        // with the raw bit pattern read as an integer to approximate ln in single precision.
        const uint32_t mantissaBits = (bits & 0x7FFFFFu) | 0x3F000000u;
        float m = 0.0f;
        std::memcpy (&m, &mantissaBits, sizeof (m));
        const float y = (float) bits * 1.1920928955078125e-07f;
        return (y - 124.22551727294922f - 1.4980303049087524f * m
                - 1.7258800268173218f / (m + 0.35208871960639954f)) * 0.6931471824645996f;
    }
}

double ParamDescriptor::toNormalised (double v, bool flag) const
{
    const double lo = minValue, hi = maxValue;

    switch (typeCode)
    {
        case 1:
        {
            // Works on the gain ratios of the dB values. Example: lo -60, hi 0, v -30: d is 0.001
            // and r is log(31.6)/log(1000), about 0.5.
            const double d = std::max (std::pow (10.0, lo / 20.0), 0.00001);
            const double r = std::log (std::pow (10.0, v / 20.0) / d) / std::log (std::pow (10.0, hi / 20.0) / d);
            return limitUnit (r < 0.0 ? 0.0 : r);
        }

        case 4:
            if (hasChoiceValues && ! flag && choiceValues != nullptr)
            {
                // Exact equality search; a value not in the list maps to 0. A found index i maps
                // over lo..hi, which setChoiceValues sets to 0..count-1.
                for (int i = 0; i < choiceCount; ++i)
                    if (choiceValues[i] == v)
                        return linearTo ((double) i, lo, hi);
                return 0.0;
            }
            return linearTo (v, lo, hi);

        case 5:
        case 9:
            return expTo (v, lo, hi);

        case 6:
            // Cube root, the inverse of the cube in fromNormalised; type 10 pairs a fifth root
            // with a fifth power the same way.
            return powerTo (v, lo, hi, 0.3333333432674408);

        case 7:
        {
            // Example: v 6.02 gives g 2, which halves to 1.0. Gains under 1 take a cube root
            // before halving.
            float g = 2.0f * std::pow (10.0f, ((float) v - 6.02f) / 20.0f);
            if (g < 1.0f)
                g = std::pow (g, 1.0f / 3.0f);
            return limitUnit (0.5 * (double) g);
        }

        case 8:
        {
            const double d = expBase (lo);
            // Single-precision approximation, while fromNormalised uses the exact exponential, so
            // a round trip only comes back approximately.
            const float r = ParamText::fastLog ((float) (v / d)) / ParamText::fastLog ((float) (hi / d));
            return limitUnit (r < 0.0f ? 0.0 : (double) r);
        }

        case 10:
            return powerTo (v, lo, hi, 0.20000000298023224);

        case 11:
        {
            // Unclamped on purpose: a value below the range gives a negative normalised value.
            // Zero gain (and below) maps back to 0, the inverse of fromNormalised(0).
            if (! (v > 0.0))
                return 0.0;
            const double d = expBase (lo);
            return std::log (v / d) / std::log (hi / d);
        }

        default:
            return linearTo (v, lo, hi);
    }
}

double ParamDescriptor::fromNormalised (double x, bool flag) const
{
    const double lo = minValue, hi = maxValue;

    switch (typeCode)
    {
        case 1:
        {
            if (x == 0.0)
                return decibelSilenceFloor;     // finite: minus infinity turns to NaN once smoothed
            const double d = std::max (std::pow (10.0, lo / 20.0), 0.00001);
            // Inverse of case 1 of toNormalised: interpolates the gain ratio exponentially and
            // converts back to dB. Example: lo -60, hi 0, x 0.5 gives -30.
            const double r = 20.0 * std::log10 (std::exp (std::log (std::pow (10.0, hi / 20.0) / d) * x) * d);
            // Results within 0.0001 of zero become exactly 0, so the top of the range prints
            // "0.00" instead of a "-" from ParamText::fixed.
            return std::abs (r) < 0.0001 ? 0.0 : r;
        }

        case 2:
        case 12:
            return std::round (linearFrom (x, lo, hi));

        case 3:
            return x > 0.5 ? hi : lo;

        case 4:
        {
            // Example: 4 choices, x 0.5 gives index 2; x 1.0 gives 4, clamped to 3.
            const int i = std::min ((int) std::floor ((double) choiceCount * x), choiceCount - 1);
            // Negative x, or a list with no choices, lands here and returns 0.5.
            if (i < 0 || i >= choiceCount)
                return 0.5;
            if (! hasChoiceValues || flag || choiceValues == nullptr)
                return (double) i;
            return choiceValues[i];
        }

        case 5:
        case 8:
            return expFrom (x, lo, hi);

        case 6:
            return linearFrom (std::pow (x, 3.0), lo, hi);

        case 9:
            return std::round (expFrom (x, lo, hi));

        case 10:
            return linearFrom (std::pow (x, 5.0), lo, hi);

        case 11:
            return x == 0.0 ? 0.0 : expFrom (x, lo, hi);

        default:
            return linearFrom (x, lo, hi);
    }
}

std::string ParamDescriptor::getValueText (double x, bool flag) const
{
    if (customText)
    {
        auto text = customText (x, flag);
        if (! text.empty())
            return text;
    }

    // Goes through float, so valueToText and the built-in texts see single-precision values.
    const float v = (float) fromNormalised (x, false);

    if (valueToText)
        return valueToText ((double) v);

    switch (typeCode)
    {
        case 2:
        case 10:
        case 12:
            return ParamText::integer (v);

        case 3:
            return (double) v == minValue ? offLabel : shortLabel;

        case 4:
        {
            int i = std::min ((int) std::floor ((double) choiceCount * x), choiceCount - 1);
            // Also capped at the last index before a "---" entry.
            i = std::min (i, getLastChoiceIndex());
            if (i < 0 || i >= choiceCount)
                return "--";
            if (hasChoiceValues && ! flag && choiceValues != nullptr)
                return ParamText::fixed (choiceValues[i], 2);
            return choices[(size_t) i];
        }

        case 1:
            if ((double) v <= decibelSilenceFloor)
                return "-inf";
            return ParamText::fixed (v, decimals);

        case 5:
            if (decimals == 0)
                return ParamText::integer (std::round (v));
            return ParamText::fixed (v, decimals);

        case 11:
            // Type 11 stores a gain; its text is that gain in dB with 2 decimals.
            return ParamText::fixed (20.0 * std::log10 ((double) v), 2);

        default:
            return ParamText::fixed (v, decimals);
    }
}

int ParamDescriptor::getChoiceIndex (double x) const
{
    // Uses the stored lastChoiceIndex, which setChoices sets, rather than scanning the texts as
    // getLastChoiceIndex does.
    return (int) std::min (std::floor ((double) choiceCount * x), (double) lastChoiceIndex);
}

int ParamDescriptor::getLastChoiceIndex() const
{
    for (int i = 0; i < maxChoices; ++i)
        if (choices[(size_t) i] == "---")
            return i >= 2 ? i - 1 : 0;
    return 127;
}

std::string ParamDescriptor::getChoiceText (int index) const
{
    if (index < 0 || index >= choiceCount)
        return "---";
    return choices[(size_t) index];
}

void ParamDescriptor::setChoices (const std::string* list, int16_t count, uint8_t scrollerFlag)
{
    // Counts are clamped to 0..128 before they size the range and the copy.
    count = (int16_t) std::max (0, std::min ((int) count, maxChoices));
    choiceCount = count;
    minValue = 0.0;
    typeCode = (int32_t) ParamType::Choice;
    setDisplayFlag (1, false);
    setDisplayFlag (4, false);
    // Display flag 6 (index 5) takes the scroller flag as given.
    displayFlags[5] = scrollerFlag;
    maxValue = (double) (float) (count - 1);
    lastChoiceIndex = (int32_t) maxValue;

    for (int i = 0; i < count; ++i)
        choices[(size_t) i] = list[i];

    for (int i = 0; i < count; ++i)
    {
        if (list[i] == "---")
        {
            lastChoiceIndex = i >= 2 ? i - 1 : 0;
            break;
        }
    }
}

void ParamDescriptor::setChoiceValues (const double* values, int16_t count)
{
    hasChoiceValues = 1;
    choiceCount = (int16_t) std::max (0, std::min ((int) count, maxChoices));
    minValue = 0.0;
    typeCode = (int32_t) ParamType::Choice;
    // Keeps the pointer only; the array must outlive the descriptor. The texts and lastChoiceIndex
    // are left as they were.
    choiceValues = values;
    maxValue = (double) (choiceCount - 1);
}

double ParamDescriptor::snapNormalised (double x) const
{
    // Example: Integer 0..10, x 0.33 gives 3.3, rounded to 3, back to 0.3.
    return toNormalised (fromNormalised (x, false), false);
}

double ParamDescriptor::getDefaultNormalised() const
{
    // Derived from defaultValue; the defaultNormalised field is not read.
    return toNormalised (defaultValue, false);
}
