/*
 * Turns parameter values into text, putting a word at one special value; apart from
 * zeroFloorText's <= 0.01, the tests are exact ==, so 9.99 still prints as a number.
 */
#include "PARAMS/ValueTexts.h"
#include "PARAMS/ParamDescriptor.h"

namespace ValueTexts
{
    // Negative values also print as "0".
    std::string zeroFloorText (double v)  { return v <= 0.01 ? "0" : ParamText::fixed (v, 2); }
    std::string infRatioText (double v)   { return v == 10.0 ? "inf " : ParamText::fixed (v, 2); }
    std::string freePhaseText (double v)  { return v == -0.5 ? "free" : ParamText::fixed (v, 1); }
    std::string freePhaseText2 (double v) { return v == -0.5 ? "free" : ParamText::fixed (v, 2); }
    std::string randSeedText (double v)   { return v == 0.0 ? "rand " : ParamText::integer (v); }

    std::string useCvText (double normalised, bool)
    {
        return normalised == 1.0 ? "use cv " : std::string();
    }
}
