// The program chunk through JUCE's own VST3 hosting: saved by one instance of the built
// plug-in, restored into another, saved again byte for byte; a foreign chunk changes nothing.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "HostFixture.h"

namespace host_state_test
{
    struct HostState : hosting::BundleSuite<HostState>
    {
        static constexpr const char* folderPrefix = "quorbel_state_db_";
    };
}
using namespace host_state_test;

TEST_F (HostState, SavedChunkRestoresByteForByteInAnotherInstance)
{
    auto a = load();
    ASSERT_NE (a, nullptr);
    auto params = a->getParameters();
    ASSERT_GT (params.size(), 700);
    // (Not " Seq rate", id 600: loading a sequence writes its pattern's rate into it.)
    for (int index : { 3, 604, 1024 + 77 })
        params[index]->setValueNotifyingHost (0.3125f);

    const auto chunk = stateOf (*a);
    ASSERT_GT (chunk.getSize(), 0u);
    EXPECT_TRUE (stateOf (*a) == chunk);

    auto b = load();
    ASSERT_NE (b, nullptr);
    EXPECT_FALSE (stateOf (*b) == chunk);                  // the changes are in the chunk
    b->setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_TRUE (stateOf (*b) == chunk);
    for (int index : { 3, 604, 1024 + 77 })
        EXPECT_FLOAT_EQ (b->getParameters()[index]->getValue(), params[index]->getValue()) << index;

    // A chunk of something else leaves the restored program as it was.
    const juce::String foreign ("<not a program/>");
    b->setStateInformation (foreign.toRawUTF8(), (int) foreign.getNumBytesAsUTF8());
    EXPECT_TRUE (stateOf (*b) == chunk);
}

// Every state request leaves the user's MIDI map as "default.mmp": also when its folder went
// while the instance ran (the preset writer makes it again).
TEST_F (HostState, AStateRequestWritesTheMidiMapAfterItsFolderWent)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    const auto folder = databaseFolder().getChildFile ("PRESETS").getChildFile ("MMP");
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_FALSE (folder.exists());
    EXPECT_GT (stateOf (*p).getSize(), 0u);
    EXPECT_GT (folder.getChildFile ("default.mmp").getSize(), 0) << "no default.mmp after the state request";
}
