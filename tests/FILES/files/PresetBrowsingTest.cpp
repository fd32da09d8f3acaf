#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "ENGINE/PluginProcessor.h"
#include "ENGINE/EngineMemberRecords.h"
#include "FILES/FolderMenus.h"
#include "FILES/PresetFiles.h"
#include "FILES/PresetTypeHandler.h"
#include "FilesTestSupport.h"

namespace
{
    // A sound preset folder tree below SNP, with a symbolic link back to SNP (a loop the walks
    // must not go round) and one to a folder of presets (which they follow):
    //   SNP: x.snp   SNP/A: a1.snp a2.snp   SNP/A/sub: s1.snp   SNP/B: (none)
    //   SNP/B/deep: d1.snp   SNP/C: c1.snp c2.SNP, C/loop -> SNP   SNP/Z -> SNP/A
    struct Tree
    {
        TempDatabase db;
        std::unique_ptr<Quorbel_AudioProcessor> processor = std::make_unique<Quorbel_AudioProcessor>();
        DataManager& e = processor->engine;
        PresetTypeHandler& sounds = *e.presetHandlerFor (presetSound);
        juce::File snp = db.root.getChildFile ("PRESETS/SNP");
        juce::StringArray messages;

        Tree()
        {
            e.editorOpen = true;
            e.onHelpText = [this] (const juce::String& text, bool) { messages.add (text); };
            int n = 0;
            for (auto* path : { "x.snp", "A/a1.snp", "A/a2.snp", "A/sub/s1.snp", "B/deep/d1.snp", "C/c1.snp", "C/c2.SNP" })
            {
                // Each file sets one parameter to its own value, so a load shows which file it was.
                e.soundParamValues[0][222] = 0.05f * (float) ++n;
                const auto file = snp.getChildFile (path);
                file.getParentDirectory().createDirectory();
                EXPECT_TRUE (presets::writePreset (e, file, presetSound)) << path;
            }
            EXPECT_EQ (::symlink (snp.getFullPathName().toRawUTF8(), snp.getChildFile ("C/loop").getFullPathName().toRawUTF8()), 0);
            EXPECT_EQ (::symlink (snp.getChildFile ("A").getFullPathName().toRawUTF8(), snp.getChildFile ("Z").getFullPathName().toRawUTF8()), 0);
            e.currentSound = 0;
            messages.clear();
        }

        // The file the last step loaded, by the parameter it set ("" when it was none of them).
        juce::String loaded() const
        {
            const int n = juce::roundToInt (e.soundParamValues[0][222] / 0.05f);
            const char* names[] = { "", "x", "a1", "a2", "s1", "d1", "c1", "c2" };
            return n >= 0 && n <= 7 ? names[n] : "?";
        }
        void forget() { e.soundParamValues[0][222] = 0.0f; }
    };
}

// Previous and next step through a folder and on into the neighbouring folders that hold
// presets: sub-folders first, the parent when it holds presets, through a symbolic link but
// never round a loop; the framework's wildcard match takes the extension in any case.
TEST (PresetBrowsing, PreviousAndNextWalkTheFolderTree)
{
    Tree t;
    auto& h = t.sounds;

    auto next = [&] { t.forget(); h.loadNext (false); return t.loaded(); };
    auto previous = [&] { t.forget(); h.loadPrevious (false); return t.loaded(); };

    // Never scanned: the first next scans the kind folder and loads its first file.
    EXPECT_EQ (next(), "x");
    EXPECT_EQ (h.getScannedFolder(), t.snp);
    EXPECT_EQ (h.currentIndex.load(), 0);
    EXPECT_TRUE (t.messages.contains ("SNP Preset:  x.snp | successfully loaded "));

    EXPECT_EQ (next(), "a1");                               // its sub-folder A comes next
    EXPECT_EQ (h.getScannedFolder(), t.snp.getChildFile ("A"));
    EXPECT_EQ (next(), "a2");
    EXPECT_EQ (next(), "s1");                               // A/sub before A's next sibling
    EXPECT_EQ (h.currentIndex.load(), 0);

    // Nothing after A/sub below A: the message, again on the next press; previous then
    // reloads the folder's last file.
    EXPECT_EQ (next(), "");
    EXPECT_EQ (t.messages.strings.getLast(), " no more valid files in next folder");
    EXPECT_EQ (h.currentIndex.load(), 1);
    EXPECT_EQ (next(), "");
    EXPECT_EQ (t.messages.strings.getLast(), " no more valid files in next folder");
    EXPECT_EQ (previous(), "s1");

    // Previous from the first qualifying folder below A goes to A itself (it holds presets).
    EXPECT_EQ (previous(), "a2");
    EXPECT_EQ (h.getScannedFolder(), t.snp.getChildFile ("A"));

    // C lists c1.snp and c2.SNP; C/loop leads back to SNP and is left out, so after C comes
    // Z, the link to A, and after Z's files nothing (Z/sub is A/sub again, then the end).
    t.forget();
    presets::readPreset (t.e, t.snp.getChildFile ("C/c1.snp"), presetSound, false, -1, false);
    EXPECT_EQ (t.loaded(), "c1");
    EXPECT_EQ (h.size(), 2);
    EXPECT_EQ (h.currentIndex.load(), 0);
    EXPECT_EQ (h.findNextFolder(), t.snp.getChildFile ("Z"));
    EXPECT_EQ (next(), "c2");
    EXPECT_EQ (next(), "a1");
    EXPECT_EQ (h.getScannedFolder(), t.snp.getChildFile ("Z"));
    EXPECT_EQ (next(), "a2");
    EXPECT_EQ (next(), "s1");
    EXPECT_EQ (h.getScannedFolder(), t.snp.getChildFile ("Z/sub"));
    EXPECT_EQ (next(), "");
    EXPECT_EQ (t.messages.strings.getLast(), " no more valid files in next folder");
    // Previous from C: the last folder with presets before it, B/deep (B has none itself).
    presets::readPreset (t.e, t.snp.getChildFile ("C/c1.snp"), presetSound, false, -1, false);
    EXPECT_EQ (previous(), "d1");
    EXPECT_EQ (h.getScannedFolder(), t.snp.getChildFile ("B/deep"));
    EXPECT_EQ (h.findPreviousFolder(), t.snp.getChildFile ("B/deep"));
}

TEST (PresetBrowsing, FirstPreviousGoesToThePreviousFolderAndAnEmptyKindSaysNothing)
{
    Tree t;
    auto& h = t.sounds;
    h.setScannedFolder (t.snp.getChildFile ("A/sub"));
    EXPECT_EQ (h.currentIndex.load(), -1);
    h.loadPrevious (false);                                   // -1 - 1 is below 0: previous folder
    EXPECT_EQ (t.loaded(), "a2");

    auto& sequences = *t.e.presetHandlerFor (presetSequencer);
    t.messages.clear();
    sequences.loadNext (false);
    sequences.loadPrevious (false);
    EXPECT_EQ (sequences.size(), 0);
    for (auto& m : t.messages)
        EXPECT_FALSE (m.contains ("no more")) << m;
}

// Loading a preset of a kind makes its folder the one the kind steps through and sets the
// position; a curve, a sequencer and a program do the same as a sound.
TEST (PresetBrowsing, LoadingFollowsTheFilesFolder)
{
    TempDatabase db;
    Quorbel_AudioProcessor processor;
    auto& e = processor.engine;
    const auto folder = db.root.getChildFile ("mine");
    folder.createDirectory();

    struct Kind { int kind; const char* ext; };
    for (const auto& k : { Kind { presetCurve, "cvp" }, Kind { presetSequencer, "sqp" }, Kind { presetProgram, "pgm" },
                           Kind { presetSound, "snp" } })
    {
        for (auto* name : { "one.", "two." })
            ASSERT_TRUE (presets::writePreset (e, folder.getChildFile (name + juce::String (k.ext)), k.kind));
        auto& h = *e.presetHandlerFor (k.kind);
        ASSERT_TRUE (presets::readPreset (e, folder.getChildFile ("two." + juce::String (k.ext)), k.kind, true, -1, false)) << k.ext;
        EXPECT_EQ (h.getScannedFolder(), folder) << k.ext;
        EXPECT_EQ (h.size(), 2) << k.ext;
        EXPECT_EQ (h.currentIndex.load(), 1) << k.ext;
        // An invalid file still moves the folder, and is not in the new list.
        const auto other = db.root.getChildFile ("other");
        other.createDirectory();
        other.getChildFile ("bad." + juce::String (k.ext)).replaceWithText ("not a preset");
        EXPECT_FALSE (presets::readPreset (e, other.getChildFile ("bad." + juce::String (k.ext)), k.kind, true, -1, false));
        EXPECT_EQ (h.getScannedFolder(), other);
        other.deleteRecursively();
    }

    auto& programs = e.programList;
    ASSERT_TRUE (presets::readPreset (e, folder.getChildFile ("two.pgm"), presetProgram, true, -1, false));
    EXPECT_EQ (programs.currentName, "two");
    EXPECT_EQ (programs.displayText, "| 001 | two.pgm");
}

// The host's and a MIDI program change's program choice never rescans the list it indexes.
TEST (PresetBrowsing, HostProgramChoiceNeverRescansTheList)
{
    TempDatabase db;
    Quorbel_AudioProcessor processor;
    auto& e = processor.engine;
    const auto folder = db.root.getChildFile ("PRESETS/PGM");
    for (auto* name : { "a.pgm", "b.pgm" })
        ASSERT_TRUE (presets::writePreset (e, folder.getChildFile (name), presetProgram));
    e.programList.scanFolder (folder);
    ASSERT_TRUE (presets::writePreset (e, folder.getChildFile ("c.pgm"), presetProgram));

    processor.setCurrentProgram (1);
    EXPECT_EQ (e.programList.size(), 2);
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_EQ (e.programList.currentName, "b");
}

TEST (PresetTypeHandler, NameTextsAndKinds)
{
    PresetTypeHandler h;
    struct Case { const char* path; int index; const char* base; const char* file; const char* display; };
    const Case cases[] = {
        { "/p/kick.pgm", 7, "kick", "kick.pgm", "| 007 | kick.pgm" },
        { "C:\\presets\\sub bass.pgm", 1234, "sub bass", "sub bass.pgm", "| 1234 | sub bass.pgm" },
        { "/p/noext", -1, "noext", "noext", "| 0-1 | noext" },
        { "/p/.hidden", 0, ".hidden", ".hidden", "| 000 | .hidden" },
    };
    for (const auto& c : cases)
    {
        h.currentIndex = c.index;
        h.setCurrentFile (juce::String (c.path));
        EXPECT_EQ (h.currentName, c.base) << c.path;
        EXPECT_EQ (h.currentFileName, c.file) << c.path;
        EXPECT_EQ (h.displayText, c.display) << c.path;
    }

    // Extensions compared exactly, with case.
    struct Kind { const char* extension; T_Presettype kind; };
    for (const auto& k : { Kind { ".pgm", presetProgram }, Kind { ".cvp", presetCurve }, Kind { ".snp", presetSound },
                           Kind { ".sqp", presetSequencer }, Kind { ".mmp", presetMidiMap }, Kind { ".wav", presetWav },
                           Kind { ".PGM", presetOther }, Kind { ".Wav", presetOther }, Kind { "snp", presetOther },
                           Kind { ".txt", presetOther }, Kind { "", presetOther } })
        EXPECT_EQ (fileTypeFromExtension (k.extension), k.kind) << k.extension;
}

// The preset-list parameter touched in the interface fills an empty sound preset list from
// the kind folder before the browser opens; a host write of it does neither.
TEST (PresetBrowsing, PresetListParameterFillsAnEmptySoundList)
{
    Tree t;
    int opened = 0;
    t.e.onPresetListRefresh = [&] { ++opened; };
    t.sounds.scanFolder (t.db.root.getChildFile ("PRESETS/none"));
    ASSERT_EQ (t.sounds.size(), 0);

    t.e.applyParameter (0, 607, false, 0.0, false, true);
    EXPECT_EQ (t.sounds.size(), 0);
    EXPECT_EQ (opened, 0);

    t.e.applyParameter (0, 607, true, 0.0, false, true);
    EXPECT_EQ (t.sounds.getFiles(), juce::StringArray (t.snp.getChildFile ("x.snp").getFullPathName()));
    EXPECT_EQ (opened, 1);
}

// Through the engine's handlers: a scan's report stays off the help line while the end of
// the folders reaches it; a preset loaded through a handler, a curve too, raises the
// parameter-views refresh once the load returns.
TEST (PresetBrowsing, HandlerMessagesAndTheRefreshAfterALoad)
{
    Tree t;
    auto& curves = *t.e.presetHandlerFor (presetCurve);
    const auto folder = t.db.root.getChildFile ("PRESETS/CVP");
    ASSERT_TRUE (presets::writePreset (t.e, folder.getChildFile ("lane.cvp"), presetCurve));
    t.messages.clear();

    t.e.paramsChanged = false;
    curves.loadNext (true);
    EXPECT_EQ (curves.getScannedFolder(), folder);
    EXPECT_TRUE (t.e.paramsChanged);
    EXPECT_TRUE (t.messages.contains ("CVP Preset: | lane.cvp | successfully loaded ")) << t.messages.joinIntoString ("\n");
    for (auto& m : t.messages)
        EXPECT_FALSE (m.startsWith (" Found ")) << m;

    curves.loadNext (true);
    EXPECT_EQ (t.messages.strings.getLast(), " no more valid files in next folder");
}

// Folder walks have no depth limit: a preset forty folders down is the next folder's, and the
// folder menu lists the branch that leads to it.
TEST (PresetBrowsing, WalksReachPresetsAtAnyDepth)
{
    Tree t;
    auto deepest = t.snp.getChildFile ("B/deep");
    for (int level = 0; level < 40; ++level)
        deepest = deepest.getChildFile ("d");
    ASSERT_TRUE (deepest.createDirectory());
    t.e.soundParamValues[0][222] = 0.5f;
    ASSERT_TRUE (presets::writePreset (t.e, deepest.getChildFile ("bottom.snp"), presetSound));
    t.snp.getChildFile ("B/deep/d1.snp").deleteFile();

    auto& h = t.sounds;
    h.scanFolder (t.snp.getChildFile ("B/deep"));
    EXPECT_EQ (h.findNextFolder(), deepest);
    EXPECT_TRUE (foldermenu::holdsMatchingFile (t.snp.getChildFile ("B"), foldermenu::patternsOf ("*.snp")));

    FolderMenu menu ([] (int) {});
    foldermenu::build (menu, t.snp.getChildFile ("B"), 0, "*.snp");
    ASSERT_EQ (menu.files.size(), 1);
    EXPECT_EQ (menu.files[0], deepest.getChildFile ("bottom.snp").getFullPathName());
}
