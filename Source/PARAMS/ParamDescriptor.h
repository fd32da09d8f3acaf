#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Mapping kinds of a parameter descriptor. Codes are stored in no file but are compared
// by number all over the engine, so they keep their values.
struct PageShowSwitches;

enum class ParamType : int32_t
{
    Linear             = 0,
    Decibel            = 1,
    Integer            = 2,
    Switch             = 3,
    Choice             = 4,
    Exponential        = 5,
    Cubic              = 6,
    GainCurve          = 7,
    FastExponential    = 8,
    IntegerExponential = 9,
    FifthPower         = 10,
    ExponentialZero    = 11,
    Integer2           = 12
};

// A descriptor's choice texts: indices 0..127, empty until set. Only the texts set take
// memory (a table of over a thousand descriptors stays small).
class ChoiceTexts
{
public:
    static constexpr size_t capacity = 128;

    size_t size() const noexcept { return capacity; }
    const std::string& operator[] (size_t i) const noexcept
    {
        static const std::string none;
        return i < texts.size() ? texts[i] : none;
    }
    std::string& operator[] (size_t i)
    {
        if (i >= texts.size())
            texts.resize (i + 1);
        return texts[i];
    }

private:
    std::vector<std::string> texts;
};

// One parameter id described: names, range, default, normalised <-> units mapping, value
// text, choice list and the values that place and colour its control on the parameters page.
// All values are stored and exchanged as normalised floats 0..1; only the descriptor knows units.
// Descriptors live in place in the engine's tables and are never copied.
struct ParamDescriptor
{
    static constexpr int maxChoices = 128;
    static constexpr int displayFlagCount = 10;

    // Decibel (type 1) at normalised 0 means silence. Rather than minus infinity, which turns into
    // NaN as soon as it is smoothed or interpolated, the silence value is this finite floor
    // (a gain of 1e-10); its value text reads "-inf".
    static constexpr double decibelSilenceFloor = -200.0;

    using ValueToText = std::function<std::string (double valueInUnits)>;
    using CustomText  = std::function<std::string (double normalised, bool flag)>;

    ParamDescriptor() = default;
    ParamDescriptor (const ParamDescriptor&) = delete;
    ParamDescriptor& operator= (const ParamDescriptor&) = delete;

    // Conversions. The flag only matters for choices (true: ignore choiceValues, work on the index).
    double toNormalised (double valueInUnits, bool flag = false) const;
    double fromNormalised (double normalised, bool flag = false) const;
    std::string getValueText (double normalised, bool flag = false) const;

    int getChoiceIndex (double normalised) const;
    int getLastChoiceIndex() const;
    std::string getChoiceText (int index) const;

    void setChoices (const std::string* list, int16_t count, uint8_t scrollerFlag);
    template <size_t N>
    void setChoices (const std::array<std::string, N>& list, uint8_t scrollerFlag)
    {
        setChoices (list.data(), (int16_t) N, scrollerFlag);
    }
    void setChoiceValues (const double* values, int16_t count);

    double snapNormalised (double normalised) const;
    double getDefaultNormalised() const;

    ParamType type() const noexcept { return (ParamType) typeCode; }

    // The parameters page's visibility filter (ParamVisibility.cpp): an effect module's
    // parameter, and whether the page shows this parameter under the given "Show:" switches.
    bool isEffectParam() const noexcept;
    bool isShownOnPage (const PageShowSwitches& show) const noexcept;
    bool displayFlag (int number) const noexcept { return displayFlags[(size_t) (number - 1)] != 0; }
    void setDisplayFlag (int number, bool on) noexcept { displayFlags[(size_t) (number - 1)] = on ? 1 : 0; }

    // Fields, in their fixed order.
    ValueToText valueToText;                 // replaces the built-in formatting when set
    CustomText customText;                   // tried first; a non-empty result wins
    int32_t automationStage = 0;             // 1 filter, 2 amp/envelopes, 3 effects, 4 LFO, 5 final mix
    int32_t pageColumn = 0;
    uint8_t usesSwitchColours = 0;
    float barOrigin = 0.5f;
    int32_t id = 0;
    std::string shortLabel;                  // for a switch: text when the value differs from minValue
    std::string offLabel;                    // for a switch: text when the value equals minValue
    std::string unitLabel;                   // also the host label
    std::string name;                        // source of the host name
    std::string helpText;
    double minValue = 0.0;
    double maxValue = 1.0;
    double defaultNormalised = 0.5;
    double defaultValue = 0.0;
    std::array<uint8_t, displayFlagCount> displayFlags { 1, 1, 1, 1, 0, 0, 1, 0, 0, 1 };
    int16_t decimals = 2;
    int32_t typeCode = 0;
    uint8_t automatable = 1;
    int32_t groupKind = 0;
    int16_t columnOverride = -1;
    int16_t rowOverride = -1;
    uint8_t headerStyle = 0;
    uint8_t groupHeader = 0;
    uint8_t pageFlag = 1;
    int32_t labelFontStyle = 1;              // 0 plain, 1 bold, 2 italic, 3 bold italic
    int32_t textJustification = 33;         // framework justification flags: 33 left, 34 right, 36 centred
    uint8_t springsBack = 0;
    double dragScale = 1.0;
    int16_t choiceCount = 0;
    ChoiceTexts choices;
    int32_t lastChoiceIndex = 127;
    const double* choiceValues = nullptr;    // static array, not owned
    uint8_t hasChoiceValues = 0;
    const float* hueRef = nullptr;           // skin values, not owned
    const float* lightnessOffsetRef = nullptr;
    const float* saturationFactorRef = nullptr;
    float barLightness = 0.0f;
    float pageOffsetA = 0.0f;
    float pageOffsetB = 0.0f;
    uint8_t bipolarBar = 0;
    uint8_t envelopeButtonStyle = 0;
    float layoutHeight = 1.0f;
    float layoutWidth = 1.0f;
    float layoutX = 0.0f;
    int16_t layoutRowStep = 0;
};

namespace ParamText
{
    // Fixed-point text with exactly n digits after the point; "-" for any negative value,
    // even one whose digits are all zero.
    std::string fixed (double value, int decimals);
    // The value truncated towards zero to a 32-bit integer.
    std::string integer (double value);
    // ln by the fast approximation used by FastExponential (single precision).
    float fastLog (float value);
}
