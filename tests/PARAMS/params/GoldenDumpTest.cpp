/*
 * Golden-file test for the whole parameter table: both tables are built as at runtime, dumped to
 * text, and compared entry by entry with a stored reference, so any change to a descriptor field
 * shows up by name. Setting QUORBEL_REGENERATE_PARAM_DUMP to 1 rewrites the reference from the
 * current dump and skips the comparison. A second test checks the quoting that keeps blanks in the
 * dumped names.
 */
#include <gtest/gtest.h>

#include "INTERFACE/SKIN/Skin.h"
#include "PARAMS/ParamTableDump.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

// Compares every defined descriptor with the stored reference dump, field by field.
// After an intended change, regenerate the reference with QUORBEL_REGENERATE_PARAM_DUMP=1.

namespace
{
    const std::string referencePath = std::string (QUORBEL_TEST_DATA) + "/param_descriptors.txt";

    // Sound entries come first and master entries after; both tables are built against the same
    // skin.
    std::string currentDump()
    {
        TSKIN skin;
        auto sound = std::make_unique<SoundParamTable>();
        auto master = std::make_unique<MasterParamTable>();
        buildParamTable (*sound, skin);
        buildMasterParamTable (*master);
        auto entries = ParamTableDump::dumpSoundTable (*sound, skin);
        const auto masterEntries = ParamTableDump::dumpMasterTable (*master, skin);
        entries.insert (entries.end(), masterEntries.begin(), masterEntries.end());
        return ParamTableDump::toText (entries);
    }
}

TEST (ParamGoldenDump, MatchesTheStoredReference)
{
    const std::string dump = currentDump();

    // Only a value starting with '1' regenerates; any other value, or none, compares.
    if (const char* regenerate = std::getenv ("QUORBEL_REGENERATE_PARAM_DUMP"); regenerate != nullptr && *regenerate == '1')
    {
        std::ofstream out (referencePath, std::ios::binary);
        out << dump;
        ASSERT_TRUE (out.good()) << "cannot write " << referencePath;
        GTEST_SKIP() << "reference regenerated: " << referencePath;
    }

    std::ifstream in (referencePath, std::ios::binary);
    ASSERT_TRUE (in.good()) << "missing " << referencePath << " (set QUORBEL_REGENERATE_PARAM_DUMP=1 to create it)";
    std::stringstream stored;
    stored << in.rdbuf();

    // Keying by entry name makes the comparison independent of order; a repeated key keeps its
    // last value.
    std::map<std::string, std::string> expected, actual;
    for (const auto& e : ParamTableDump::fromText (stored.str()))
        expected[e.first] = e.second;
    for (const auto& e : ParamTableDump::fromText (dump))
        actual[e.first] = e.second;

    int reported = 0;
    // Failures are capped at 60 messages, but the count keeps rising, so the final check reports
    // the full number.
    auto report = [&reported] (const std::string& message)
    {
        if (++reported <= 60)
            ADD_FAILURE() << message;
    };

    for (const auto& [key, value] : expected)
    {
        const auto it = actual.find (key);
        if (it == actual.end())
            report ("missing " + key + " (expected " + value + ")");
        else if (it->second != value)
            report (key + ": expected " + value + ", got " + it->second);
    }
    for (const auto& [key, value] : actual)
        if (expected.find (key) == expected.end())
            report ("unexpected " + key + "=" + value);

    EXPECT_EQ (reported, 0) << reported << " differences from " << referencePath;
}

TEST (ParamGoldenDump, QuotingKeepsBlanks)
{
    EXPECT_EQ (ParamTableDump::quote ("Pitch  "), "\"Pitch  \"");
    EXPECT_EQ (ParamTableDump::quote ("a\"b\\\n"), "\"a\\\"b\\\\\\n\"");
}
