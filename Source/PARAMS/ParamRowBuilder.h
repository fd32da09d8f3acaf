#pragma once

#include "PARAMS/SoundParamTable.h"
#include "PARAMS/Vocabulary.h"

#include <functional>
#include <initializer_list>
#include <string>

class ParamTableBuilder;

// One descriptor being written. Every setter returns the row, so a table line reads
//
//   b.row (2, "Patch volume", " vol", "", " db ", 1, -35, 12, 0, true, 0).stage (2).bipolar (0.75f);
//
// Only the fields a row names are written; the rest keep the descriptor's constructor values.
class ParamRow
{
public:
    ParamRow (ParamDescriptor& d, ParamTableBuilder& b) : desc (d), builder (b) {}

    ParamDescriptor& descriptor() { return desc; }

    ParamRow& help (const std::string& text)            { desc.helpText = text; return *this; }
    ParamRow& stage (int automationStage)               { desc.automationStage = automationStage; return *this; }
    ParamRow& decimals (int n)                          { desc.decimals = (int16_t) n; return *this; }
    ParamRow& bipolar (float origin = 0.5f)             { desc.bipolarBar = 1; desc.barOrigin = origin; return *this; }
    ParamRow& springsBack()                             { desc.springsBack = 1; return *this; }
    ParamRow& groupHeader()                             { desc.groupHeader = 1; return *this; }
    ParamRow& headerStyle()                             { desc.headerStyle = 1; return *this; }
    ParamRow& envelopeButton()                          { desc.envelopeButtonStyle = 1; return *this; }
    ParamRow& switchColours()                           { desc.usesSwitchColours = 1; return *this; }
    ParamRow& notAutomatable()                          { desc.automatable = 0; return *this; }

    // Choice list from a vocabulary table (its slot count is the table's size); the row's
    // default stays the one given to row().
    template <size_t N>
    ParamRow& choices (const std::array<std::string, N>& list, uint8_t scrollerFlag = 0)
    {
        desc.setChoices (list, scrollerFlag);
        return *this;
    }
    ParamRow& choiceValues (const double* values, int count) { desc.setChoiceValues (values, (int16_t) count); return *this; }
    ParamRow& valueText (ParamDescriptor::ValueToText fn)    { desc.valueToText = std::move (fn); return *this; }
    ParamRow& customText (ParamDescriptor::CustomText fn)    { desc.customText = std::move (fn); return *this; }

    // Page layout: width and x as fractions of a column, row step (-1: same row as the previous).
    ParamRow& layout (float width, float x = 0.0f, int rowStep = 0)
    {
        desc.layoutWidth = width; desc.layoutX = x; desc.layoutRowStep = (int16_t) rowStep; return *this;
    }
    ParamRow& width (float w)                          { desc.layoutWidth = w; return *this; }
    ParamRow& x (float value)                          { desc.layoutX = value; return *this; }
    ParamRow& rowStep (int step)                       { desc.layoutRowStep = (int16_t) step; return *this; }
    ParamRow& height (float rows)                      { desc.layoutHeight = rows; return *this; }
    ParamRow& font (int style)                         { desc.labelFontStyle = style; return *this; }
    ParamRow& justify (int flags)                      { desc.textJustification = flags; return *this; }
    ParamRow& dragScale (double scale)                 { desc.dragScale = scale; return *this; }
    ParamRow& column (int c)                           { desc.pageColumn = c; return *this; }
    ParamRow& cell (int col, int row)                  { desc.columnOverride = (int16_t) col; desc.rowOverride = (int16_t) row; return *this; }
    ParamRow& pageFlag (bool on)                       { desc.pageFlag = on ? 1 : 0; return *this; }
    ParamRow& barLightness (float value)               { desc.barLightness = value; return *this; }
    ParamRow& offsetA (float value)                    { desc.pageOffsetA = value; return *this; }
    ParamRow& offsetB (float value)                    { desc.pageOffsetB = value; return *this; }

    // Display flags, numbered 1..10.
    ParamRow& flag (int number, bool on)               { desc.setDisplayFlag (number, on); return *this; }
    ParamRow& flagsOn (std::initializer_list<int> numbers)  { for (int n : numbers) desc.setDisplayFlag (n, true); return *this; }
    ParamRow& flagsOff (std::initializer_list<int> numbers) { for (int n : numbers) desc.setDisplayFlag (n, false); return *this; }

    // Skin references.
    ParamRow& lum (int n);                             // "PE.LUM_OFFSET.Lum_off_<n>"
    ParamRow& lumKey (const std::string& key);         // any keyed lightness offset ("PE.LUM_OFFSET.Vols")
    ParamRow& lumRef (const float* setting)            { desc.lightnessOffsetRef = setting; return *this; }
    ParamRow& sat (ParamSkinValues::Saturation which);
    ParamRow& hue (const std::string& key);

private:
    ParamDescriptor& desc;
    ParamTableBuilder& builder;
};

// What every row function receives: the table being built and the skin it points into.
class ParamTableBuilder
{
public:
    ParamTableBuilder (SoundParamTable& t, ParamSkinValues& s) : table (t), skin (s) {}

    // Writes the columns every row table has: id, names, type code, range and default in units,
    // whether it stays automatable, and its group kind.
    ParamRow row (int id, const std::string& name, const std::string& shortLabel, const std::string& offLabel,
                  const std::string& unitLabel, int typeCode, double minValue, double maxValue, double defaultValue,
                  bool automatable, int groupKind);

    // An already written descriptor, to add fields.
    ParamRow at (int id) { return ParamRow (table.descriptors[id], *this); }

    // Inclusive id spans: {5} or {13, 18}. each() visits base + id for every id of the spans.
    struct Span
    {
        Span (int single) : first (single), last (single) {}
        Span (int from, int to) : first (from), last (to) {}
        int first, last;
    };
    void each (std::initializer_list<Span> spans, const std::function<void (ParamRow&)>& fn, int base = 0);

    float* lum (int n) { return skin.value ("PE.LUM_OFFSET.Lum_off_" + std::to_string (n)); }

    SoundParamTable& table;
    ParamSkinValues& skin;
};
