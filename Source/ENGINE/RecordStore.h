#pragma once

#include <JuceHeader.h>

#include "ENGINE/Records.h"
#include "ENGINE/PolyLinkSet.h"

class Curve;
class DataManager;

// Building the stored records from the engine's live data and applying them back.
namespace quorbel::records
{
    //==============================================================================
    // Curves.

    // Fills the record from the curve; the name (its first 8 UTF-8 bytes) is written into
    // the curve's settings block first, as the block is stored whole.
    void storeCurve (Curve& curve, const juce::String& name, CurveRecord& record) noexcept;

    // Loads the record into the curve and returns the curve's name: from the record, or for
    // records older than names the built-in lane name of the curve's index. Counts and
    // lengths that no curve can have are brought into range, so a corrupt record cannot make
    // a reader walk past the point arrays.
    juce::String applyCurveRecord (const CurveRecord& record, Curve& curve, int curveIndex);

    // The built-in name of lane curve c ("0 Pitch", ...).
    juce::String laneCurveName (int curveIndex);

    //==============================================================================
    // Text fields.
    juce::String readFixedText (const char* field, size_t fieldSize);
    void writeFixedText (char* field, size_t fieldSize, const juce::String& text) noexcept;
}
