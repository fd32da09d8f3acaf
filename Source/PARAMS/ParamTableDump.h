#pragma once

#include "PARAMS/SoundParamTable.h"

#include <string>
#include <utility>
#include <vector>

// A text dump of the descriptor tables: one "key=value" line per field that differs from a
// freshly constructed descriptor (the identity fields always), plus value texts at a few
// normalised values. Used to check the tables against a stored reference field by field.
namespace ParamTableDump
{
    using Entries = std::vector<std::pair<std::string, std::string>>;

    Entries dumpSoundTable (const SoundParamTable& table, const ParamSkinValues& skin);
    Entries dumpMasterTable (const MasterParamTable& table, const ParamSkinValues& skin);

    std::string toText (const Entries& entries);
    // Parses toText's output; lines without '=' are ignored.
    Entries fromText (const std::string& text);

    // Text in double quotes with \, " and control characters escaped, so spaces stay visible.
    std::string quote (const std::string& text);
}
