/*
 * Defines the ParamRow setters that resolve skin references and the ParamTableBuilder calls that
 * hand out rows. row() fills the shared columns of one descriptor and each() walks id spans; every
 * ParamRow returned writes straight into the table's descriptor.
 */
#include "PARAMS/ParamRowBuilder.h"

ParamRow& ParamRow::lum (int n)
{
    // Stores the pointer the skin returns for this numbered key, not a copy of its value.
    desc.lightnessOffsetRef = builder.lum (n);
    return *this;
}

ParamRow& ParamRow::lumKey (const std::string& key)
{
    desc.lightnessOffsetRef = builder.skin.value (key);
    return *this;
}

ParamRow& ParamRow::sat (ParamSkinValues::Saturation which)
{
    desc.saturationFactorRef = builder.skin.saturation (which);
    return *this;
}

ParamRow& ParamRow::hue (const std::string& key)
{
    desc.hueRef = builder.skin.value (key);
    return *this;
}

ParamRow ParamTableBuilder::row (int id, const std::string& name, const std::string& shortLabel,
                                 const std::string& offLabel, const std::string& unitLabel, int typeCode,
                                 double minValue, double maxValue, double defaultValue, bool automatable,
                                 int groupKind)
{
    // Only these columns are written, so fields set earlier on the same id keep their values.
    auto& d = table.descriptors[id];
    d.id = id;
    d.name = name;
    d.shortLabel = shortLabel;
    d.offLabel = offLabel;
    d.unitLabel = unitLabel;
    d.typeCode = typeCode;
    d.minValue = minValue;
    d.maxValue = maxValue;
    d.defaultValue = defaultValue;
    d.automatable = automatable ? 1 : 0;
    d.groupKind = groupKind;
    return ParamRow (d, *this);
}

void ParamTableBuilder::each (std::initializer_list<Span> spans, const std::function<void (ParamRow&)>& fn, int base)
{
    for (const auto& span : spans)
    {
        for (int id = span.first; id <= span.last; ++id)
        {
            // Example: span {13, 18} with base 450 visits ids 463 to 468, while a span whose last
            // is below its first visits none.
            ParamRow r (table.descriptors[base + id], *this);
            fn (r);
        }
    }
}
