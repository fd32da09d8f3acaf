#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "FILES/PresetTypeHandler.h"

#include <atomic>
#include <thread>

namespace
{
    struct Folder
    {
        juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("quorbel_programs_" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        Folder (std::initializer_list<const char*> names)
        {
            dir.getChildFile ("pgm").createDirectory();
            for (auto* n : names)
                dir.getChildFile ("pgm").getChildFile (n).replaceWithText ("x");
        }
        ~Folder() { dir.deleteRecursively(); }
        juce::File pgm() const { return dir.getChildFile ("pgm"); }
    };
}

TEST (ProgramHandler, NamesOfEveryHostSlot)
{
    Folder f { "a kick.pgm", "b snare.pgm", "c tom.pgm", "d sub.pgm", "e zap.pgm", "notes.txt" };
    PresetTypeHandler list;
    list.scanFolder (f.pgm());
    ASSERT_EQ (list.size(), 5);

    EXPECT_EQ (list.getProgramName (2), "2_c tom");
    EXPECT_EQ (list.getProgramName (100), "100_e zap");
    EXPECT_EQ (list.fileForSlot (200).getFileName(), "e zap.pgm");
    for (int i = 0; i < 128; ++i)
        EXPECT_TRUE (list.getProgramName (i).startsWith (juce::String (i) + "_"));

    Folder one { "only.pgm" };
    PresetTypeHandler single;
    single.scanFolder (one.pgm());
    EXPECT_EQ (single.getProgramName (0), "0_");
    PresetTypeHandler empty;
    EXPECT_EQ (empty.fileForSlot (0), juce::File());
}

// A rescan keeps the current file's place: previous and next step from it in the new list.
TEST (ProgramHandler, RescanKeepsTheCurrentFile)
{
    Folder f { "a.pgm", "c.pgm", "e.pgm" };
    juce::StringArray loaded;
    PresetTypeHandler list;
    list.setup (presetProgram, {}, nullptr, [&loaded] (const juce::File& file, int, bool) { loaded.add (file.getFileName()); },
                nullptr, {});
    list.scanFolder (f.pgm());
    list.currentIndex = list.indexOf (f.pgm().getChildFile ("c.pgm"));
    ASSERT_EQ (list.currentIndex.load(), 1);

    f.pgm().getChildFile ("b.pgm").replaceWithText ("x");
    list.scanFolder (f.pgm());
    EXPECT_EQ (list.currentIndex.load(), 2);
    list.loadPrevious (true);
    list.loadNext (true);
    list.loadNext (true);
    EXPECT_EQ (loaded, juce::StringArray ({ "b.pgm", "c.pgm", "e.pgm" }));

    // A file that left the list leaves no current file.
    f.pgm().getChildFile ("e.pgm").deleteFile();
    list.scanFolder (f.pgm());
    EXPECT_EQ (list.currentIndex.load(), -1);
}

// A host's new name is the file's name as it stands, with the extension added; a name that
// would put the file elsewhere, or leave it nameless, is refused and nothing moves.
TEST (ProgramHandler, RenameTakesTheNameAsItIsInsideTheFolder)
{
    Folder f { "a.pgm", "b.pgm" };
    PresetTypeHandler list;
    list.scanFolder (f.pgm());

    for (const char* name : { "kick #1: \"deep\"? <*|^@,;>", " spaced ", "~home", "..", ".hidden" })
    {
        const auto moved = list.renameProgram (0, name);
        EXPECT_EQ (moved, juce::File (f.pgm().getFullPathName() + "/" + name + ".pgm")) << name;
        EXPECT_TRUE (moved.existsAsFile()) << name;
        list.scanFolder (f.pgm());
    }
    EXPECT_EQ (list.size(), 2);

    for (const char* bad : { "", "../../escaped", "sub/name", "back\\slash" })
        EXPECT_EQ (list.renameProgram (1, bad), juce::File()) << bad;
    EXPECT_EQ (f.pgm().findChildFiles (juce::File::findFilesAndDirectories, true).size(), 2);
    EXPECT_FALSE (f.dir.getChildFile ("escaped.pgm").exists());
    EXPECT_FALSE (f.dir.getParentDirectory().getChildFile ("escaped.pgm").exists());

    EXPECT_EQ (list.renameProgram (-1, "x"), juce::File());
    EXPECT_EQ (list.renameProgram (2, "x"), juce::File());
}

// The program list is read on the audio thread by MIDI program changes while the message
// thread rescans it: a reader only ever sees a whole list, and nothing it holds is freed
// under it (this test runs under AddressSanitizer too).
TEST (ProgramHandler, ReadersNeverSeeARescanInProgress)
{
    Folder f { "a.pgm", "b.pgm", "c.pgm" };
    for (int i = 0; i < 40; ++i)
        f.pgm().getChildFile ("p" + juce::String (i) + ".pgm").replaceWithText ("x");
    PresetTypeHandler list;
    list.scanFolder (f.pgm());

    std::atomic<bool> stop { false };
    std::atomic<int> bad { 0 }, reads { 0 };
    std::thread reader ([&]
    {
        while (! stop)
        {
            for (int slot = 0; slot < 60; ++slot)
            {
                const auto file = list.fileForSlot (slot);
                if (file.getParentDirectory() != f.pgm() || file.getFileExtension() != ".pgm")
                    ++bad;
                const int n = list.size();
                if (n != 43)
                    ++bad;
                ++reads;
            }
        }
    });

    for (int i = 0; i < 300; ++i)
        list.scanFolder (f.pgm());
    while (reads.load() < 1000)
        std::this_thread::yield();
    stop = true;
    reader.join();
    EXPECT_EQ (bad.load(), 0);
}
