#pragma once

#include <string>

// Value-to-text functions that show a word at one special value and a number elsewhere.
namespace ValueTexts
{
    std::string zeroFloorText (double v);    // v <= 0.01: "0", else 2 decimals
    std::string infRatioText (double v);     // v == 10: "inf ", else 2 decimals
    std::string freePhaseText (double v);    // v == -0.5: "free", else 1 decimal
    std::string freePhaseText2 (double v);   // v == -0.5: "free", else 2 decimals
    std::string randSeedText (double v);     // v == 0: "rand ", else integer
    // Custom text: normalised 1 gives "use cv ", anything else the empty text.
    std::string useCvText (double normalised, bool flag);
}
